/*
 * Stands in for the desktop by checking a file, then noting the request; queued jobs age by calls
 * to pause(), not by time, so waiting code runs at once.
 */
#include "platform/os/RecordingShell.h"

#include "platform/os/OsError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace os {

RecordingShell::RecordingShell()
{
    setShell(this);
}

RecordingShell::~RecordingShell()
{
    setShell(nullptr);
}

QString RecordingShell::tempFolder() const
{
    return QDir::cleanPath(m_folder.path());
}

QString RecordingShell::check(const QString& path) const
{
    // The set failure wins over a missing file, and either throws before the caller records
    // anything.
    if (!m_failure.isEmpty())
        throw Error(m_failure);
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        throw Error(QStringLiteral("Arquivo não encontrado: %1").arg(path));
    return info.absoluteFilePath();
}

void RecordingShell::open(const QString& path)
{
    m_opened.append(check(path));
}

void RecordingShell::print(const QString& path, const PrintOptions& options)
{
    const QString file = check(path);
    QFile in(file);
    // Read now because the file may change or go later; one that cannot be opened adds an empty
    // entry, keeping the three lists aligned by index.
    m_printedContents.append(in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray());
    m_printed.append(file);
    m_printOptions.append(options);
}

QString RecordingShell::printJob(const QString& path, const PrintOptions& options)
{
    // Printing first means a throw uses up no job number.
    print(path, options);
    const QString id = QStringLiteral("%1-%2")
                           .arg(options.printer.isEmpty() ? QStringLiteral("padrao") : options.printer)
                           .arg(++m_jobNumber);
    m_jobs.append({options.printer, id, m_jobPauses});
    return id;
}

QStringList RecordingShell::printJobs(const QString& printer) const
{
    QStringList ids;
    for (const Job& job : m_jobs)
        if (printer.isEmpty() || job.printer == printer)
            ids << job.id;
    return ids;
}

void RecordingShell::pause(int milliseconds)
{
    m_pauses.append(milliseconds);
    // With two pauses left, the first call leaves one and the second removes the job; negative
    // counts are skipped.
    for (Job& job : m_jobs)
        if (job.pausesLeft > 0)
            --job.pausesLeft;
    m_jobs.removeIf([](const Job& job) { return job.pausesLeft == 0; });
}

} // namespace os
