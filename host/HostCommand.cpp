#include "host/HostCommand.h"

#include <QCommandLineParser>

namespace {

struct Option {
    const char* name;
    const char16_t* description;
    const char16_t* value; // nullptr: a switch
    const char16_t* defaultValue;
};

// The order of the help text.
const Option kOptions[] = {
    {"user", u"usuário do banco", u"nome", u"DEMO"},
    {"company", u"empresa", u"n", u"1"},
    {"language", u"idioma (1, 2, 3)", u"n", u"1"},
    {"module", u"biblioteca do módulo", u"arquivo", nullptr},
    {"workspace", u"abre as notas de entrada sobre a janela do host", nullptr, nullptr},
    {"host-only", u"só a janela do host (as notas de entrada pelo seu botão)", nullptr, nullptr},
    {"edit-first", u"com --workspace: abre a primeira nota no editor", nullptr, nullptr},
    {"screenshot", u"grava a janela em PNG e sai", u"arquivo", nullptr},
    {"print", u"imprime a nota no layout do cliente (nome da exportação)", u"exportação", nullptr},
    {"invoice", u"com --print: a nota (padrão: a nota de demonstração)", u"sequencial", nullptr},
    {"print-to", u"com --print: grava em arquivo (.pdf, .txt ou .prn)", u"arquivo", nullptr},
};

QString text(const char16_t* t)
{
    return t ? QString::fromUtf16(t) : QString();
}

int number(const QCommandLineParser& parser, const char* name, bool& ok)
{
    bool valid = false;
    const int n = parser.value(QString::fromLatin1(name)).toInt(&valid);
    ok = ok && valid;
    return n;
}

} // namespace

void addHostOptions(QCommandLineParser& parser)
{
    parser.addPositionalArgument(QStringLiteral("banco"),
                                 QStringLiteral("arquivo do banco (padrão: demonstração em memória)"));
    for (const Option& o : kOptions) {
        QCommandLineOption option(QString::fromLatin1(o.name), text(o.description));
        if (o.value)
            option.setValueName(text(o.value));
        if (o.defaultValue)
            option.setDefaultValue(text(o.defaultValue));
        parser.addOption(option);
    }
}

std::optional<HostCommand> readHostCommand(const QCommandLineParser& parser, QString& error)
{
    const auto set = [&parser](const char* name) { return parser.isSet(QString::fromLatin1(name)); };
    const auto value = [&parser](const char* name) { return parser.value(QString::fromLatin1(name)); };
    HostCommand c;
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1) {
        error = QStringLiteral("Um só banco, não ") + QString::number(positional.size()) + u'.';
        return std::nullopt;
    }
    if (!positional.isEmpty())
        c.options.databasePath = positional.first();
    bool ok = true;
    c.options.user = value("user");
    c.options.company = number(parser, "company", ok);
    c.options.language = number(parser, "language", ok);
    if (!ok) {
        error = QStringLiteral("--company e --language recebem um número.");
        return std::nullopt;
    }
    c.modulePath = value("module");
    c.workspace = set("workspace");
    c.editFirst = set("edit-first");
    c.screenshot = value("screenshot");
    if (set("host-only") && (c.workspace || c.editFirst)) {
        error = QStringLiteral("--host-only não abre as notas de entrada: sem --workspace nem --edit-first.");
        return std::nullopt;
    }
    if (c.editFirst && !c.workspace) {
        error = QStringLiteral("--edit-first abre a nota nas notas de entrada: use-o com --workspace.");
        return std::nullopt;
    }
    if (set("print"))
        c.print = HostPrintRequest{value("print"), value("invoice").toDouble(), value("print-to")};
    else if (set("invoice") || set("print-to")) {
        error = QStringLiteral("--invoice e --print-to acompanham --print.");
        return std::nullopt;
    }
    return c;
}
