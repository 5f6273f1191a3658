#include "platform/os/Shell.h"

#include "platform/os/OsError.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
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

namespace {

// The print spooler's client takes the file as its only operand, after "--",
// and runs without a shell in between; the printer's name is one argument of
// its own, so no name can add an option.
QStringList spoolerArguments(const QString& file, const PrintOptions& options)
{
    QStringList arguments;
    if (!options.printer.isEmpty())
        arguments << QStringLiteral("-d") << options.printer;
    if (options.copies > 1)
        arguments << QStringLiteral("-n") << QString::number(options.copies);
    if (options.raw)
        arguments << QStringLiteral("-o") << QStringLiteral("raw");
    arguments << QStringLiteral("--") << file;
    return arguments;
}

QString spooler(const QString& file)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("lp"));
    if (program.isEmpty())
        throw Error(QStringLiteral("Não há serviço de impressão instalado para imprimir %1.").arg(file));
    return program;
}

} // namespace

QString Shell::printJob(const QString& path, const PrintOptions& options)
{
    print(path, options);
    return {};
}

QStringList Shell::printJobs(const QString&) const
{
    return {};
}

void Shell::pause(int milliseconds)
{
    QThread::msleep(static_cast<unsigned long>(milliseconds));
}

void SystemShell::print(const QString& path, const PrintOptions& options)
{
    const QString file = existingFile(path);
    if (!QProcess::startDetached(spooler(file), spoolerArguments(file, options)))
        throw Error(QStringLiteral("Não foi possível enviar %1 à impressora.").arg(file));
}

// lp answers "request id is <printer>-<n> (1 file(s))" once the job is queued.
QString SystemShell::printJob(const QString& path, const PrintOptions& options)
{
    const QString file = existingFile(path);
    QProcess lp;
    lp.start(spooler(file), spoolerArguments(file, options));
    if (!lp.waitForFinished(30000) || lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0)
        throw Error(QStringLiteral("Não foi possível enviar %1 à impressora.").arg(file));
    static const QRegularExpression requestId(QStringLiteral("request id is (\\S+)"));
    return requestId.match(QString::fromLocal8Bit(lp.readAllStandardOutput())).captured(1);
}

// "lpstat -o" lists the jobs not yet completed, one a line, the id first.
QStringList SystemShell::printJobs(const QString& printer) const
{
    const QString status = QStandardPaths::findExecutable(QStringLiteral("lpstat"));
    if (status.isEmpty())
        return {};
    QStringList arguments{QStringLiteral("-o")};
    if (!printer.isEmpty())
        arguments << printer;
    QProcess lpstat;
    lpstat.start(status, arguments);
    if (!lpstat.waitForFinished(5000) || lpstat.exitCode() != 0)
        return {};
    QStringList jobs;
    for (const QString& line : QString::fromLocal8Bit(lpstat.readAllStandardOutput()).split(u'\n')) {
        const QString id = line.section(u' ', 0, 0, QString::SectionSkipEmpty);
        if (!id.isEmpty())
            jobs << id;
    }
    return jobs;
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
