#pragma once

#include "host/HostPrint.h"
#include "host/HostSession.h"

#include <QString>

#include <optional>

class QCommandLineParser;

// What the host's command line asks for. The host's window is always
// shown; the workspace opens over it unless the line asks for the host's
// window alone.
struct HostCommand {
    HostOptions options;
    QString modulePath; // empty: the module built beside the host
    bool workspace = false;
    bool editFirst = false;
    QString screenshot;
    std::optional<HostPrintRequest> print;
};

// The options and the positional database argument, in Portuguese.
void addHostOptions(QCommandLineParser& parser);
// The command of a parsed line, or nothing with the reason in `error`.
std::optional<HostCommand> readHostCommand(const QCommandLineParser& parser, QString& error);
