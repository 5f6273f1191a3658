#pragma once

#include "hostdb/HostDb.h"
#include "module/framework/U_RotinasGlobais_Acesso.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

// A fresh in-memory host database per test, made the routines' database.
class BancoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        try {
            banco = hostdb::createDatabase(QStringLiteral(":memory:"));
        } catch (const db::DbError& e) {
            FAIL() << e.text().toStdString() << " | " << e.detail().toStdString();
        }
        DefineBancoDadosRotinas(banco.get());
    }
    void TearDown() override { DefineBancoDadosRotinas(nullptr); }

    // Fixture rows; fails the test with the database's text.
    void exec(const char* sql)
    {
        try {
            banco->Execute(QString::fromUtf8(sql));
        } catch (const db::DbError& e) {
            ADD_FAILURE() << sql << ": " << e.text().toStdString();
        }
    }
    void exec(std::initializer_list<const char*> sqls)
    {
        for (const char* sql : sqls)
            exec(sql);
    }

    std::unique_ptr<db::Database> banco;
};
