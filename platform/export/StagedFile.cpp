#include "platform/export/StagedFile.h"

#include "platform/export/ExportError.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>

namespace gridexport {

namespace {

[[noreturn]] void cannotWrite(const QString& target)
{
    throw ExportError(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(target));
}

} // namespace

StagedFile::StagedFile(const QString& target)
    : m_target(target)
    , m_file(
          std::make_unique<QTemporaryFile>(QFileInfo(target).absoluteFilePath() + QStringLiteral(".XXXXXX")))
{
    if (!m_file->open())
        cannotWrite(target);
    m_file->close();
}

StagedFile::~StagedFile() = default;

QString StagedFile::path() const
{
    return m_file->fileName();
}

void StagedFile::commit()
{
    // Temporary files are private to the owner; the export is an ordinary file.
    m_file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                           QFileDevice::ReadOther);
    // rename() replaces the target in one step, so no reader sees half a file.
    if (std::rename(QFile::encodeName(path()).constData(), QFile::encodeName(m_target).constData()) != 0)
        cannotWrite(m_target);
    m_file->setAutoRemove(false);
}

} // namespace gridexport
