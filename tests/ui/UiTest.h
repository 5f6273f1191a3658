#pragma once

#include "platform/ui/Application.h"
#include "platform/ui/testing/GTest.h"

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <ostream>
#include <utility>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << list.join(QStringLiteral(" | ")).toStdString();
}

// Collects what reaches the application's exception hook.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousHook = ui::Application::setExceptionHook(
            [this](std::exception_ptr e) { errors << ui::exceptionText(e); });
    }
    void TearDown() override { ui::Application::setExceptionHook(m_previousHook); }

    // Shows a window and makes it the active one, so focus works offscreen.
    static void showActive(QWidget* window)
    {
        window->show();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    QStringList errors;

private:
    ui::Application::ExceptionHook m_previousHook;
};

// Qt's own complaints that contain a word, while it lives (an editor a
// view lost, a painter that could not begin).
class QtMessages {
public:
    explicit QtMessages(QString word)
        : m_word(std::move(word))
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&QtMessages::keep);
    }
    ~QtMessages()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    QtMessages(const QtMessages&) = delete;
    QtMessages& operator=(const QtMessages&) = delete;

    QStringList messages;

private:
    static void keep(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (s_current && text.contains(s_current->m_word))
            s_current->messages << text;
        else if (s_current && s_current->m_previous)
            s_current->m_previous(type, context, text);
    }
    static inline QtMessages* s_current = nullptr;
    QString m_word;
    QtMessageHandler m_previous = nullptr;
};

// Captures script failures instead of failing the test, for tests of the
// script itself.
class CapturedFailures {
public:
    CapturedFailures()
        : m_previous(ui::testing::setFailureReporter([this](const QString& m) { messages << m; }))
    {
    }
    ~CapturedFailures() { ui::testing::setFailureReporter(m_previous); }
    CapturedFailures(const CapturedFailures&) = delete;
    CapturedFailures& operator=(const CapturedFailures&) = delete;

    QStringList messages;

private:
    ui::testing::FailureReporter m_previous;
};
