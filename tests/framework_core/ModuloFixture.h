#pragma once

#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"

#include "hostdb/HostDb.h"
#include "hostdb/standins/KordaStandIns.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Routines.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The host's side of a test: a fresh in-memory host database with the
// stand-in routines, its session user DEMO, handed to the module by DBSync.
class ModuloTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        run([&] { banco = hostdb::createDatabase(QStringLiteral(":memory:")); });
        ASSERT_TRUE(banco);
        if (!DataModule_Library)
            IniciaBiblioteca(); // released by an earlier test of this program
        run([&] { DBSync(nullptr, banco->Handle(), nullptr); });
        // Adopting the handle renews the dialect's session of the connection,
        // so the session user is set after DBSync.
        db::dialect::setSessionUser(sqlite(), QStringLiteral("DEMO"), 100);
    }

    void TearDown() override { LibExit(); }

    sqlite3* sqlite() const { return static_cast<sqlite3*>(banco->Handle()); }

    void exec(const QString& sql)
    {
        run([&] { banco->Execute(sql); });
    }
    void exec(const char* sql) { exec(QString::fromUtf8(sql)); }

    // The first column of the first row on the host's connection ("" when none).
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

    void selectCompany(int empresa)
    {
        std::vector<rtl::Variant> args{rtl::Variant(empresa)};
        db::routines::callRoutine(sqlite(), QStringLiteral("KORDA.PKG_KORDA.SET_EMPRESA"), args);
    }

    // Runs database work and fails with the database's own text.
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
