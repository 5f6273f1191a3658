#include "platform/os/Shell.h"

#include "platform/os/OsError.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace os {

namespace {

Shell* installed = nullptr;

QString existingFile(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        throw Error(QStringLiteral("Arquivo não encontrado: %1").arg(path));
    return info.absoluteFilePath();
}

} // namespace

Shell& shell()
{
    static SystemShell system;
    return installed ? *installed : system;
}

void setShell(Shell* replacement)
{
    installed = replacement;
}

QString SystemShell::tempFolder() const
{
    return QDir::cleanPath(QDir::tempPath());
}

void SystemShell::open(const QString& path)
{
    const QString file = existingFile(path);
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
        throw Error(QStringLiteral("Nenhum programa abriu o arquivo %1.").arg(file));
}

// The print spooler's client takes the file as its only operand, after "--",
// and runs without a shell in between; the printer's name is one argument of
// its own, so no name can add an option.
void SystemShell::print(const QString& path, const PrintOptions& options)
{
    const QString file = existingFile(path);
    const QString spooler = QStandardPaths::findExecutable(QStringLiteral("lp"));
    if (spooler.isEmpty())
        throw Error(QStringLiteral("Não há serviço de impressão instalado para imprimir %1.").arg(file));
    QStringList arguments;
    if (!options.printer.isEmpty())
        arguments << QStringLiteral("-d") << options.printer;
    if (options.copies > 1)
        arguments << QStringLiteral("-n") << QString::number(options.copies);
    if (options.raw)
        arguments << QStringLiteral("-o") << QStringLiteral("raw");
    arguments << QStringLiteral("--") << file;
    if (!QProcess::startDetached(spooler, arguments))
        throw Error(QStringLiteral("Não foi possível enviar %1 à impressora.").arg(file));
}

QStringList SystemShell::printers() const
{
    const QString status = QStandardPaths::findExecutable(QStringLiteral("lpstat"));
    if (status.isEmpty())
        return {};
    QProcess lpstat;
    lpstat.start(status, {QStringLiteral("-e")});
    if (!lpstat.waitForFinished(5000) || lpstat.exitCode() != 0)
        return {};
    QStringList names;
    for (const QString& line : QString::fromLocal8Bit(lpstat.readAllStandardOutput()).split(u'\n'))
        if (!line.trimmed().isEmpty())
            names << line.trimmed();
    return names;
}

} // namespace os
