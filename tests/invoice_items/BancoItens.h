#pragma once

#include "hostdb/HostDb.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/invoice_entry/U_Nota_Entrada_SQL.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Params.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>

// A new schema without demo rows, adopted by the module as its shared
// database, with one entry day (a day number, noon) for the rule lookups.
class BancoItensTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        banco = hostdb::createDatabase(QStringLiteral(":memory:"));
        if (!DataModule_Library)
            IniciaBiblioteca();
        DBSync(nullptr, banco->Handle(), nullptr);
        db::dialect::setSessionUser(static_cast<sqlite3*>(banco->Handle()), QStringLiteral("DEMO"), 100);
    }

    void TearDown() override
    {
        LibExit();
        banco.reset();
    }

    void Executa(const QString& sql, std::initializer_list<rtl::Variant> valores = {})
    {
        db::Params p;
        p.ParseSQL(sql);
        int i = 0;
        for (const rtl::Variant& v : valores)
            p[i++].SetValue(v);
        banco->Execute(sql, p);
    }
    void Executa(const char* sql, std::initializer_list<rtl::Variant> valores = {})
    {
        Executa(QString::fromUtf8(sql), valores);
    }
    rtl::Variant Valor(const char* sql) { return ValorSQL(*banco, QString::fromUtf8(sql)); }

    static constexpr double kEntrada = 46000.5; // a day at noon

    std::unique_ptr<db::Database> banco;
};
