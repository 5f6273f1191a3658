#pragma once

#include "hostdb/DemoData.h"
#include "hostdb/HostDb.h"
#include "hostdb/InvoiceDemoData.h"
#include "hostdb/InvoiceRoutines.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/invoice_entry/Ex_Nota_Entrada.h"
#include "module/invoice_entry/U_Nota_Entrada_Novo.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Routines.h"
#include "platform/ui/Application.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"

#include <QApplication>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

// The demo's invoices of the customers' print layouts are numbered from
// here on; the workspace's own cases are the invoices below.
inline constexpr int kNotasDeImpressao = 95000;

// Numbers in a text list, in ascending order, without the print layouts'
// invoices.
inline QStringList Ordenadas(QStringList l)
{
    l.removeIf([](const QString& n) { return n.toInt() >= kNotasDeImpressao; });
    std::sort(l.begin(), l.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    return l;
}

// The host's side: the demo database (companies 1 and 2, invoices in every
// situation) handed to the module by DBSync, the user DEMO in company 1;
// exceptions that reach the application's hook are collected.
class WorkspaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The whole demo database, as scripts/demo opens it.
        hostdb::registerDemoData();
        banco = hostdb::createDatabase(QStringLiteral(":memory:"), true);
        if (!DataModule_Library)
            IniciaBiblioteca();
        DBSync(nullptr, banco->Handle(), nullptr);
        db::dialect::setSessionUser(sqlite(), QStringLiteral("DEMO"), 100);
        std::vector<rtl::Variant> args{rtl::Variant(1)};
        db::routines::callRoutine(sqlite(), QStringLiteral("KORDA.PKG_KORDA.SET_EMPRESA"), args);
        hook = ui::Application::setExceptionHook(
            [this](std::exception_ptr e) { errors << ui::exceptionText(e); });
    }

    void TearDown() override
    {
        delete F_Nota_Entrada_Novo;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui::Application::setExceptionHook(hook);
        LibExit();
    }

    sqlite3* sqlite() const { return static_cast<sqlite3*>(banco->Handle()); }

    void exec(const QString& sql) { banco->Execute(sql); }

    QString scalar(const QString& sql)
    {
        db::Query q(banco.get());
        q.SQL.Add(sql);
        q.Open();
        return q.IsEmpty() ? QString() : q.Fields(0).AsString();
    }

    // The sequence numbers of the listed invoices, in list order.
    static QStringList Listadas(db::Query& q)
    {
        QStringList r;
        for (q.First(); !q.Eof(); q.Next())
            r << q.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsString();
        q.First();
        return r;
    }

    // A workspace created and shown as the host does it (not modal).
    TF_Nota_Entrada_Novo& Abre()
    {
        F_Nota_Entrada_Novo = new TF_Nota_Entrada_Novo();
        F_Nota_Entrada_Novo->show();
        QApplication::processEvents();
        return *F_Nota_Entrada_Novo;
    }

    std::unique_ptr<db::Database> banco;
    ui::Application::ExceptionHook hook;
    QStringList errors;
};
