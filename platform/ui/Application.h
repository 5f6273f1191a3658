#pragma once

#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace ui {

// The application object of the screens: the one exception hook every
// handler reports to, the application title, and message processing.
// Qt catches nothing by itself, so every handler runs through guard().
class Application {
public:
    using ExceptionHook = std::function<void(std::exception_ptr)>;

    // Installs the hook that receives every exception escaping a handler
    // (the error dialog). Returns the previous hook. An empty hook restores
    // the default, which shows the exception's text in an error message.
    static ExceptionHook setExceptionHook(ExceptionHook hook);

    // Delivers an exception to the hook (Delphi's Application.HandleException).
    // The silent abort is swallowed here; a failing hook is logged, never thrown.
    static void handleException(std::exception_ptr error);

    // Lets pending events run (Application.ProcessMessages).
    static void ProcessMessages();

    // Caption of dialogs that carry no title of their own (ShowMessage).
    static QString title();
    static void setTitle(const QString& title);
};

// Loads Qt's own Brazilian Portuguese texts (file and print dialogs, standard
// buttons) into the application. Returns false when they are not installed.
bool installQtTranslations();

// The text of an exception as the user reads it (what() as UTF-8).
QString exceptionText(std::exception_ptr error);

// Runs a handler; an escaping exception goes to the application's hook, the
// silent abort is swallowed. Returns true when the handler ended normally.
template <class F> bool guard(F&& handler) noexcept
{
    try {
        std::forward<F>(handler)();
        return true;
    } catch (...) {
        Application::handleException(std::current_exception());
        return false;
    }
}

// Wraps a callable so that each call runs through guard(); arguments pass on.
template <class F> auto guarded(F handler)
{
    return [handler = std::move(handler)](auto&&... args) mutable {
        guard([&] { handler(std::forward<decltype(args)>(args)...); });
    };
}

// connect() whose slot runs through guard(): the only way module code should
// connect a signal to a handler.
template <class Sender, class Signal, class F>
QMetaObject::Connection connectGuarded(Sender* sender, Signal signal, const QObject* context, F handler)
{
    return QObject::connect(sender, signal, context, guarded(std::move(handler)));
}

// The hourglass cursor while the scope lives (Screen.Cursor := crHourGlass
// ... finally crDefault). Scopes nest.
class HourglassCursor {
public:
    HourglassCursor();
    ~HourglassCursor();
    HourglassCursor(const HourglassCursor&) = delete;
    HourglassCursor& operator=(const HourglassCursor&) = delete;
};

} // namespace ui
