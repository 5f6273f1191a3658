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
    m_printedContents.append(in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray());
    m_printed.append(file);
    m_printOptions.append(options);
}

} // namespace os
