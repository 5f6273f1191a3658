/*
 * Stands in for the office suite by copying files and keeping a log, without starting a program.
 * Its lifetime drives the process-wide choice of suite, and the destructor goes back to the
 * system's own rather than to a suite installed earlier.
 */
#include "platform/office/RecordingSuite.h"

#include "platform/office/OfficeError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace office {

RecordingSuite::RecordingSuite()
{
    setSuite(this);
}

RecordingSuite::~RecordingSuite()
{
    useSystemSuite();
}

// Runs before anything is touched, so a call made to fail leaves no file and no record. When both
// messages are set, office::Error wins.
void RecordingSuite::failIfAsked() const
{
    if (!m_failure.isEmpty())
        throw Error(m_failure);
    if (!m_unexpected.isEmpty())
        throw std::runtime_error(m_unexpected.toStdString());
}

QString RecordingSuite::convert(const QString& path, const QString& format, const QString& folder)
{
    failIfAsked();
    const QFileInfo info(path);
    if (!info.isFile())
        throw Error(QStringLiteral("Arquivo não encontrado: %1").arg(path));
    QDir().mkpath(folder);
    const QString result = QDir(folder).filePath(info.completeBaseName() + u'.' + format);
    // With the same folder and extension the result is the document itself, which the removal
    // would delete before the copy.
    if (QFileInfo(result).absoluteFilePath() != info.absoluteFilePath()) {
        // QFile::copy refuses to overwrite an existing file.
        QFile::remove(result);
        if (!QFile::copy(info.absoluteFilePath(), result))
            throw Error(QStringLiteral("Não foi possível converter %1.").arg(path));
    }
    m_conversions.append({info.absoluteFilePath(), format, result});
    return result;
}

void RecordingSuite::show(const QString& path)
{
    failIfAsked();
    const QFileInfo info(path);
    if (!info.isFile())
        throw Error(QStringLiteral("Arquivo não encontrado: %1").arg(path));
    QFile in(info.absoluteFilePath());
    m_shownContents.append(in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray());
    m_shown.append(info.absoluteFilePath());
}

} // namespace office
