// korda-host: plays the ERP host around the module library.
//
//   korda-host [DATABASE] [--user NAME] [--company N] [--language N]
//              [--module LIB] [--workspace] [--screenshot FILE]
//
// Without DATABASE it runs on a new in-memory demo database.
#include "host/HostSession.h"
#include "host/HostWindow.h"
#include "host/ModuleLibrary.h"
#include "platform/db/DbError.h"
#include "platform/ui/Screenshot.h"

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

// A screenshot needs no display; without one, a window cannot be shown.
void choosePlatform(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return;
    bool screenshot = false;
    for (int i = 1; i < argc; ++i)
        screenshot = screenshot || std::strncmp(argv[i], "--screenshot", 12) == 0;
    const bool display = qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
    if (screenshot || !display)
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    if (!screenshot && !display) {
        QTextStream(stderr) << "korda-host: sem display (DISPLAY); use --screenshot ARQUIVO para ver a janela"
                            << Qt::endl;
        std::exit(2);
    }
}

} // namespace

int main(int argc, char** argv)
{
    choosePlatform(argc, argv);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korda-host"));
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("database"),
                                 QStringLiteral("arquivo do banco (padrão: demonstração em memória)"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("usuário do banco"),
                                  QStringLiteral("nome"), QStringLiteral("DEMO"));
    const QCommandLineOption company(QStringLiteral("company"), QStringLiteral("empresa"),
                                     QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption language(QStringLiteral("language"), QStringLiteral("idioma (1, 2, 3)"),
                                      QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption module(QStringLiteral("module"), QStringLiteral("biblioteca do módulo"),
                                    QStringLiteral("arquivo"));
    const QCommandLineOption workspace(QStringLiteral("workspace"),
                                       QStringLiteral("abre as notas de entrada"));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("grava a janela em PNG e sai"),
                                        QStringLiteral("arquivo"));
    parser.addOptions({user, company, language, module, workspace, screenshot});
    parser.process(app);

    HostOptions options;
    if (!parser.positionalArguments().isEmpty())
        options.databasePath = parser.positionalArguments().first();
    options.user = parser.value(user);
    options.company = parser.value(company).toInt();
    options.language = parser.value(language).toInt();

    HostSession session(options);
    ModuleLibrary library;
    try {
        session.open();
        const QString path = parser.isSet(module) ? parser.value(module) : ModuleLibrary::defaultPath();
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
    {
        HostWindow window(library, session.handOverLines());
        if (parser.isSet(workspace)) {
            auto open =
                reinterpret_cast<ModuleLibrary::WorkspaceFn>(library.symbol("Ex_F_Nota_Entrada_Novo"));
            if (!open) {
                library.libExit();
                return fail(QStringLiteral("o módulo não exporta Ex_F_Nota_Entrada_Novo"));
            }
            open(nullptr, 0);
        } else {
            window.show();
        }
        if (parser.isSet(screenshot)) {
            QApplication::processEvents();
            // The module's window when one is open, else the host's.
            QWidget* shown = &window;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w != &window && w->isVisible())
                    shown = w;
            QString error;
            if (!ui::grabToPng(shown, parser.value(screenshot), &error))
                status = fail(error);
        } else {
            status = app.exec();
        }
    }
    library.libExit();
    return status;
}
