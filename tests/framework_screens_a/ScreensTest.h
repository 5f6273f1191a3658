#pragma once

#include "platform/ui/Application.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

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

// A key as the user presses it: it reaches the focused control of the window
// (the form previews it from there).
inline void tecla(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, key, modifiers);
}

// Collects what reaches the application's exception hook (the error dialog).
class ScreensTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousHook = ui::Application::setExceptionHook(
            [this](std::exception_ptr e) { errors << ui::exceptionText(e); });
    }
    void TearDown() override { ui::Application::setExceptionHook(m_previousHook); }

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
