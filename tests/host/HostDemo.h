#pragma once

#include "host/DemoPeers.h"
#include "host/HostSession.h"
#include "host/ModuleLibrary.h"
#include "platform/ui/Application.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

class HostWindow;
class TF_eDoc;
namespace db {
class Database;
}

// The lines of the e-document manager's progress log.
QStringList logGerenciador(TF_eDoc& gerenciador);

// Whether `esperadas` appear in `linhas` in their order (others may lie
// between them); the first missing one is reported.
::testing::AssertionResult emOrdem(const QStringList& linhas, const QStringList& esperadas);

// The demo as the README's tour walks it: the loopback peers, the demo
// database, the module loaded and handed the host's connection, and the
// host's window, whose buttons and menu entries a case presses.
class HostDemoTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Triggers the entry `caption` of the menu of the host window's button
    // `button` (its object name), as a click on it does.
    void entrada(const char* button, const QString& caption);
    // Clicks the host window's button `button`.
    void botao(const char* button);

    db::Database& banco() { return session.database(); }
    // The first column of the statement's first row ("" when none), and of
    // every row.
    QString valor(const QString& sql);
    QStringList linhas(const QString& sql);

    // What escaped a handler to the application's error dialog.
    QStringList erros;

    DemoPeers peers;
    HostSession session{HostOptions{}};
    ModuleLibrary library;
    std::unique_ptr<HostWindow> janela;

private:
    ui::Application::ExceptionHook m_hook;
};
