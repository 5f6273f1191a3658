#pragma once

#include "hostdb/HostDb.h"
#include "hostdb/standins/ScreenStandIns.h"
#include "module/framework/U_BancoFramework.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << list.join(QStringLiteral(" | ")).toStdString();
}

// A fresh in-memory host database per test, shared by the framework's
// dialogs; exceptions reaching the application's hook are collected.
class ScreensTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        database = hostdb::createDatabase(QStringLiteral(":memory:"));
        DefineBancoFramework(database.get());
        previousHook = ui::Application::setExceptionHook(
            [this](std::exception_ptr e) { errors << ui::exceptionText(e); });
    }
    void TearDown() override
    {
        ui::Application::setExceptionHook(previousHook);
        DefineBancoFramework(nullptr);
    }

    void exec(const QString& sql)
    {
        try {
            database->Execute(sql);
        } catch (const std::exception& e) {
            FAIL() << e.what() << "\n" << sql.toStdString();
        }
    }
    int count(const QString& table)
    {
        db::Query q(database.get());
        q.SQL.Add(QStringLiteral("SELECT COUNT(*) N FROM ") + table);
        q.Open();
        return int(q.FieldByName(QStringLiteral("N")).AsInteger());
    }

    std::unique_ptr<db::Database> database;
    ui::Application::ExceptionHook previousHook;
    QStringList errors;
};
