#pragma once

#include "hostdb/CategoriaDemoData.h"
#include "hostdb/HostDb.h"
#include "hostdb/InvoiceDemoData.h"
#include "hostdb/InvoiceRoutines.h"
#include "module/invoice_entry/U_Nota_Entrada_SQL.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"

#include <gtest/gtest.h>

#include <memory>

// A fresh in-memory demo database (invoice and category rows) for the user DEMO.
class BancoCategoriaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        hostdb::registerInvoiceRoutines();
        try {
            banco = hostdb::createDatabase(QStringLiteral(":memory:"));
            db::dialect::setSessionUser(static_cast<sqlite3*>(banco->Handle()), QStringLiteral("DEMO"));
            hostdb::fillInvoiceDemoData(*banco);
            hostdb::fillCategoriaDemoData(*banco);
        } catch (const db::DbError& e) {
            FAIL() << e.text().toStdString() << " | " << e.detail().toStdString();
        }
    }

    void exec(const char* sql) { banco->Execute(QString::fromUtf8(sql)); }
    rtl::Variant valor(const char* sql) { return ValorSQL(*banco, QString::fromUtf8(sql)); }

    std::unique_ptr<db::Database> banco;
};
