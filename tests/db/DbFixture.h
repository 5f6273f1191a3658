/*
 * Shared fixture for the database tests: SetUp opens a connection and fills three products whose
 * differing values and NULLs the tests count on. Helpers run statements or fetch a single value,
 * and run turns a database error into a test failure.
 */
#pragma once

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

#include <gtest/gtest.h>

#include <functional>

// A fresh in-memory database per test, with a small table of products.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.DatabaseName = QStringLiteral("Data_Base");
        db.Params.Add(QStringLiteral("PATH=:memory:"));
        db.Open();
        exec("CREATE TABLE KORDA.PRODUTO (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(40) NOT NULL, "
             "PRECO NUMBER(15,2), CADASTRO DATE, CODIGO VARCHAR2(10) UNIQUE)");
        exec("INSERT INTO KORDA.PRODUTO VALUES (1, 'Parafuso', 1.5, 45000, 'P1')");
        exec("INSERT INTO KORDA.PRODUTO VALUES (2, 'Porca', 0.25, 45001.5, 'P2')");
        exec("INSERT INTO KORDA.PRODUTO VALUES (3, 'Arruela', NULL, NULL, 'A1')");
    }

    void exec(const char* sql) {
        run([&] { db.Execute(QString::fromUtf8(sql)); });
    }

    // Runs database work and fails with the database's own text.
    static void run(const std::function<void()>& work) {
        // FAIL leaves just this function, which must return void for it, so the calling test goes
        // on after a failed step.
        try {
            work();
        } catch (const db::DbError& e) {
            FAIL() << e.text().toStdString() << " | " << e.detail().toStdString();
        }
    }

    // First field of the first row as text; a DbError goes through to the caller.
    QString scalar(const QString& sql) {
        db::Query q(&db);
        q.SQL.Add(sql);
        q.Open();
        return q.Fields(0).AsString();
    }

    db::Database db;
};
