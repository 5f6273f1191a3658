#pragma once

#include "PrintQt.h"

#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"

#include "hostdb/HostDb.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A fresh in-memory host database handed to the module, user DEMO.
class BancoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        run([&] { banco = hostdb::createDatabase(QStringLiteral(":memory:")); });
        ASSERT_TRUE(banco);
        if (!DataModule_Library)
            IniciaBiblioteca();
        run([&] { DBSync(nullptr, banco->Handle(), nullptr); });
        db::dialect::setSessionUser(static_cast<sqlite3*>(banco->Handle()), QStringLiteral("DEMO"), 100);
    }

    void TearDown() override { LibExit(); }

    void exec(const QString& sql)
    {
        run([&] { banco->Execute(sql); });
    }
    void exec(const char* sql) { exec(QString::fromUtf8(sql)); }

    // The first column of the first row ("" when none).
    QString scalar(const QString& sql)
    {
        QString valor;
        run([&] {
            db::Query q(banco.get());
            q.SQL.Add(sql);
            q.Open();
            valor = q.IsEmpty() ? QString() : q.Fields(0).AsString();
        });
        return valor;
    }
    QString scalar(const char* sql) { return scalar(QString::fromUtf8(sql)); }

    // The module's database object: its transaction is the one the
    // autonomous writes wait on.
    static db::Database& modulo() { return BancoPorAlias(QStringLiteral("Data_Base")); }

    static void run(const std::function<void()>& work)
    {
        try {
            work();
        } catch (const db::DbError& e) {
            FAIL() << e.text().toStdString() << " | " << e.detail().toStdString();
        }
    }

    std::unique_ptr<db::Database> banco;
};
