#pragma once

#include "hostdb/HostDb.h"
#include "hostdb/StandIns.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/ui/Application.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"
#include "tests/main/FixtureSql.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <variant>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << list.join(QStringLiteral(" | ")).toStdString();
}

// An empty host database handed to the module, a dialog script and the
// errors that reach the application's exception hook (the error dialog).
class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        hostdb::registerStandIns();
        banco = hostdb::createDatabase(QStringLiteral(":memory:"));
        if (!DataModule_Library)
            IniciaBiblioteca();
        DBSync(nullptr, banco->Handle(), nullptr);
        db::dialect::setSessionUser(static_cast<sqlite3*>(banco->Handle()), QStringLiteral("DEMO"));
        m_previousHook = ui::Application::setExceptionHook(
            [this](std::exception_ptr e) { errors << ui::exceptionText(e); });
    }

    void TearDown() override
    {
        ui::Application::setExceptionHook(m_previousHook);
        LibExit();
    }

    void exec(const QString& sql) { teste::executa(*banco, sql); }

    // The first column of the first row; Null when there is none.
    rtl::Variant valor(const QString& sql)
    {
        db::Query q(banco.get());
        q.SQL.SetText(sql);
        q.Open();
        return q.IsEmpty() ? rtl::Variant() : q.Fields(0).Value();
    }

    // Every text a generated report placed, in order, one per line.
    static QString textos(const report::Document& documento)
    {
        QStringList linhas;
        for (const report::Page& pagina : documento.pages)
            for (const report::PageItem& item : pagina.items)
                if (const auto* t = std::get_if<report::TextItem>(&item))
                    linhas << t->text;
        return linhas.join(u'\n');
    }

    std::unique_ptr<db::Database> banco;
    ui::testing::DialogScript script;
    QStringList errors;

private:
    ui::Application::ExceptionHook m_previousHook;
};
