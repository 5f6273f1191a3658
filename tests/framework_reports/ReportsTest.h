#pragma once

#include "platform/ui/Application.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << list.join(QStringLiteral(" | ")).toStdString();
}

// Collects what reaches the application's exception hook, and gives each
// test a folder of its own.
class ReportsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousHook = ui::Application::setExceptionHook(
            [this](std::exception_ptr e) { errors << ui::exceptionText(e); });
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override { ui::Application::setExceptionHook(m_previousHook); }

    QString path(const QString& name) const { return dir.filePath(name); }

    QStringList errors;
    QTemporaryDir dir;

private:
    ui::Application::ExceptionHook m_previousHook;
};

// The text of a PDF file as pdftotext reads it (layout kept).
QString pdfText(const QString& fileName);
// Page count by pdfinfo; -1 when it cannot be read.
int pdfPages(const QString& fileName);
