#include "platform/ui/Application.h"

#include "platform/rtl/Abort.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/testing/ScriptFailure.h"

#include <QApplication>
#include <QCursor>
#include <QLibraryInfo>
#include <QTranslator>
#include <QtDebug>

namespace ui {

namespace {

void showErrorMessage(std::exception_ptr error)
{
    MessageDlg(exceptionText(error), mtError, mbOK);
}

Application::ExceptionHook& hookSlot()
{
    static Application::ExceptionHook hook;
    return hook;
}

QString& titleSlot()
{
    static QString title;
    return title;
}

} // namespace

Application::ExceptionHook Application::setExceptionHook(ExceptionHook hook)
{
    return std::exchange(hookSlot(), std::move(hook));
}

void Application::handleException(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const rtl::AbortException&) {
        return;
    } catch (const testing::ScriptFailure&) {
        // Already reported to the test; it is no error of the application.
        return;
    } catch (...) {
    }
    try {
        if (hookSlot())
            hookSlot()(error);
        else
            showErrorMessage(error);
    } catch (const testing::ScriptFailure&) {
    } catch (...) {
        qCritical("Exception hook failed: %s", qUtf8Printable(exceptionText(std::current_exception())));
    }
}

void Application::ProcessMessages()
{
    QCoreApplication::processEvents();
}

QString Application::title()
{
    if (!titleSlot().isEmpty())
        return titleSlot();
    return QCoreApplication::applicationName();
}

void Application::setTitle(const QString& title)
{
    titleSlot() = title;
}

QString exceptionText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Erro desconhecido");
    }
}

HourglassCursor::HourglassCursor()
{
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

HourglassCursor::~HourglassCursor()
{
    QApplication::restoreOverrideCursor();
}

bool installQtTranslations()
{
    static QTranslator* translator = nullptr;
    if (translator)
        return true;
    auto* loaded = new QTranslator(qApp);
    if (!loaded->load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete loaded;
        return false;
    }
    QCoreApplication::installTranslator(loaded);
    translator = loaded;
    return true;
}

} // namespace ui
