#pragma once

#include "host/DemoPeers.h"
#include "host/HostSession.h"
#include "host/HostWindow.h"
#include "host/ModuleLibrary.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QProcess>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

// The demo as `korda-host --host-only` starts it: its loopback peers, a
// new demo database, the module loaded and synchronised, and the host's
// window, whose menu entries a case chooses as the clerk does. What reaches
// the application's error dialog is kept in `errors`. It ends as the host
// does: the windows, then LibExit.
class HostDemo {
public:
    HostDemo() = default;
    HostDemo(const HostDemo&) = delete;
    HostDemo& operator=(const HostDemo&) = delete;
    ~HostDemo()
    {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (hooked)
            ui::Application::setExceptionHook(previousHook);
        if (library.loaded())
            library.libExit();
    }

    // False, with the reason in `error`, when the database or the module
    // cannot be opened.
    bool start(QString& error)
    {
        peers.start();
        try {
            session.open();
        } catch (const db::DbError& e) {
            error = e.text();
            return false;
        }
        if (!library.load(QString::fromUtf8(KORDA_MODULE_FILE))) {
            error = library.error();
            return false;
        }
        // The module's start block ran when the program loaded it; a case
        // before this one may have ended it with LibExit.
        if (!DataModule_Library)
            IniciaBiblioteca();
        session.leaveHandOver();
        library.dbSync(nullptr, session.handle(), nullptr);
        session.logIn();
        previousHook = ui::Application::setExceptionHook(
            [this](std::exception_ptr e) { errors << ui::exceptionText(e); });
        hooked = true;
        window = std::make_unique<HostWindow>(library, session.handOverLines());
        return true;
    }

    // Chooses the entry of the window's "Gerenciador e-Doc" menu with this
    // caption; false when the menu has none.
    bool gerenciador(const QString& caption)
    {
        auto* button = window->findChild<QPushButton*>(QStringLiteral("B_GerenciadorEdoc"));
        QMenu* menu = button ? button->menu() : nullptr;
        if (!menu)
            return false;
        for (QAction* action : menu->actions())
            if (action->text() == caption) {
                action->trigger();
                return true;
            }
        return false;
    }

    QString valor(const QString& sql)
    {
        db::Query q(&session.database());
        q.SQL.Add(sql);
        q.Open();
        return q.IsEmpty() ? QString() : q.Fields(0).AsString();
    }

    // The text of a PDF file in the order it was drawn (pdftotext -raw).
    static QString pdfText(const QString& file)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), file, QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    DemoPeers peers;
    HostSession session{HostOptions{}};
    ModuleLibrary library;
    std::unique_ptr<HostWindow> window;
    QStringList errors;

private:
    ui::Application::ExceptionHook previousHook;
    bool hooked = false;
};

// A case on the demo HostDemo starts.
class HostDemoTest : public ::testing::Test, protected HostDemo {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(start(error)) << error.toStdString();
    }
};
