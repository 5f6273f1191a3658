/*
 * Runs tests against an in-memory database filled with the demo data. SetUp registers that data,
 * creates the database, attaches the library and the session user to its handle and selects
 * company 1. From then on exceptions reaching the application are gathered as text in errors,
 * where a test can inspect them, until TearDown restores the former hook.
 */
#pragma once

#include "hostdb/DemoData.h"
#include "hostdb/HostDb.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/db/Routines.h"
#include "platform/ui/Application.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

using namespace Qt::StringLiterals;

// The demo database as the host hands it over (companies 1 and 2, user
// DEMO in company 1); exceptions that reach the application are collected.
class BancoDemoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        hostdb::registerDemoData();
        banco = hostdb::createDatabase(QStringLiteral(":memory:"), true);
        if (!DataModule_Library)
            IniciaBiblioteca();
        DBSync(nullptr, banco->Handle(), nullptr);
        db::dialect::setSessionUser(static_cast<sqlite3*>(banco->Handle()), QStringLiteral("DEMO"), 100);
        std::vector<rtl::Variant> args{rtl::Variant(1)};
        db::routines::callRoutine(static_cast<sqlite3*>(banco->Handle()),
                                  QStringLiteral("KORDA.PKG_KORDA.SET_EMPRESA"), args);
        // The call returns the hook that was active before, kept for TearDown. The new one
        // captures this fixture, so it must be removed before the fixture is destroyed.
        hook = ui::Application::setExceptionHook(
            [this](std::exception_ptr e) { errors << ui::exceptionText(e); });
    }

    void TearDown() override
    {
        ui::Application::setExceptionHook(hook);
        LibExit();
        banco.reset();
    }

    // Parameters are filled by position, in the order ParseSQL lists them.
    void Executa(const char* sql, std::initializer_list<rtl::Variant> valores = {})
    {
        const QString texto = QString::fromUtf8(sql);
        db::Params p;
        p.ParseSQL(texto);
        int i = 0;
        for (const rtl::Variant& v : valores)
            p[i++].SetValue(v);
        banco->Execute(texto, p);
    }

    // Reads the first column of the first row; a query without rows gives an empty string rather
    // than an error.
    QString Valor(const char* sql)
    {
        db::Query q(banco.get());
        q.SQL.Add(QString::fromUtf8(sql));
        q.Open();
        return q.IsEmpty() ? QString() : q.Fields(0).AsString();
    }

    std::unique_ptr<db::Database> banco;
    ui::Application::ExceptionHook hook;
    QStringList errors;
};
