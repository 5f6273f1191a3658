// korda-host: plays the ERP host around the module library.
//
//   korda-host [DATABASE] [--user NAME] [--company N] [--language N]
//              [--module LIB] [--workspace [--edit-first] | --host-only]
//              [--screenshot FILE]
//              [--print EXPORT [--invoice KEY] [--print-to FILE.pdf|.txt|.prn]]
//
// Without DATABASE it runs on a new in-memory demo database. The host's
// window is shown in every case; --workspace opens the workspace over it.
#include "host/DemoPeers.h"
#include "host/HostCommand.h"
#include "host/HostPrint.h"
#include "host/HostSession.h"
#include "host/HostWindow.h"
#include "host/LeaveWithoutStoring.h"
#include "host/ModuleLibrary.h"
#include "platform/charprint/Printer.h"
#include "platform/db/DbError.h"
#include "platform/ui/Application.h"
#include "platform/ui/ReadOnlyLook.h"
#include "platform/ui/Screenshot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>
#include <QTimer>

#include <cstdlib>
#include <cstring>

namespace {

int fail(const QString& message)
{
    QTextStream(stderr) << "korda-host: " << message << Qt::endl;
    return 1;
}

// Without a display, a window cannot be shown.
void choosePlatform(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return;
    // A screenshot and a print into a file need no display.
    bool screenshot = false;
    for (int i = 1; i < argc; ++i)
        screenshot = screenshot || std::strncmp(argv[i], "--screenshot", 12) == 0 ||
                     std::strncmp(argv[i], "--print-to", 10) == 0;
    const bool display = qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
    if (screenshot || !display)
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    if (!screenshot && !display) {
        QTextStream(stderr) << "korda-host: sem display (DISPLAY); use --screenshot ARQUIVO para ver a janela"
                            << Qt::endl;
        std::exit(2);
    }
}

// The module's last visible window other than the host's and `besides`.
QWidget* moduleWindow(QWidget& host, QWidget* besides = nullptr)
{
    QWidget* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != &host && w != besides && w->isVisible())
            found = w;
    return found;
}

// The module's windows go before LibExit frees what they use.
void closeModuleWindows(QWidget& host)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != &host && w->isVisible())
            w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

int main(int argc, char** argv)
{
    choosePlatform(argc, argv);
    QApplication app(argc, argv);
    ui::installQtTranslations();
    ui::installReadOnlyLook();
    QCoreApplication::setApplicationName(QStringLiteral("korda-host"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Abre o módulo de notas fiscais de entrada sobre o banco indicado ou, sem ele, "
                       "sobre um banco de demonstração em memória."));
    parser.addHelpOption();
    addHostOptions(parser);
    parser.process(app);
    QString wrong;
    const std::optional<HostCommand> command = readHostCommand(parser, wrong);
    if (!command)
        return fail(wrong);
    const HostOptions& options = command->options;

    DemoPeers peers;
    if (options.databasePath.isEmpty())
        peers.start();
    HostSession session(options);
    ModuleLibrary library;
    try {
        session.open();
        const QString path =
            command->modulePath.isEmpty() ? ModuleLibrary::defaultPath() : command->modulePath;
        if (!library.load(path))
            return fail(library.error());
        session.leaveHandOver();
        library.dbSync(nullptr, session.handle(), nullptr);
        // Adopting the handle renews the dialect's session of the connection.
        session.logIn();
    } catch (const db::DbError& e) {
        return fail(e.text());
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }

    int status = 0;
    // The host's character-mode print component, handed to the print entries.
    charprint::Printer printer;
    {
        HostWindow window(library, session.handOverLines());
        // The host's window stays behind the workspace: its menus open the
        // other screens, its button the workspace again.
        window.show();
        if (command->workspace) {
            auto open =
                reinterpret_cast<ModuleLibrary::WorkspaceFn>(library.symbol("Ex_F_Nota_Entrada_Novo"));
            if (!open) {
                library.libExit();
                return fail(QStringLiteral("o módulo não exporta Ex_F_Nota_Entrada_Novo"));
            }
            open(nullptr, 0);
        }
        if (command->print) {
            // The workspace, when open, owns the print.
            QString error;
            status = runHostPrint(library, printer, *command->print,
                                  command->workspace ? moduleWindow(window) : nullptr, error);
            if (status != 0)
                fail(error);
        } else if (command->editFirst) {
            // The editor runs modally: the picture is taken from inside its
            // loop, then the editor is closed and the program goes on.
            QWidget* list = moduleWindow(window);
            auto* change = list ? list->findChild<QAbstractButton*>(QStringLiteral("B_Altera")) : nullptr;
            if (!change || !change->isEnabled()) {
                closeModuleWindows(window);
                library.libExit();
                return fail(QStringLiteral("a lista de notas não está aberta ou não há nota para alterar"));
            }
            bool taken = false;
            if (!command->screenshot.isEmpty())
                QTimer::singleShot(0, &app, [&] {
                    QWidget* editor = moduleWindow(window, list);
                    if (!editor)
                        return;
                    taken = true;
                    QString error;
                    if (!ui::grabToPng(editor, command->screenshot, &error))
                        status = fail(error);
                    // Nobody is there to answer the editor's questions on
                    // the way out: the run leaves without storing.
                    const LeaveWithoutStoring quietly;
                    editor->close();
                    if (editor->isVisible())
                        status = fail(QStringLiteral("o editor não fechou"));
                });
            change->click();
            if (command->screenshot.isEmpty())
                status = app.exec();
            else if (!taken && status == 0)
                status = fail(QStringLiteral("o editor não abriu"));
        } else if (!command->screenshot.isEmpty()) {
            QApplication::processEvents();
            QWidget* shown = moduleWindow(window);
            QString error;
            if (!ui::grabToPng(shown ? shown : &window, command->screenshot, &error))
                status = fail(error);
        } else {
            status = app.exec();
        }
        closeModuleWindows(window);
    }
    library.libExit();
    return status;
}
