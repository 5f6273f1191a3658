#include "platform/os/PrivateFolder.h"

#include "platform/os/OsError.h"
#include "platform/os/Shell.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <mutex>

namespace os {

namespace {

std::mutex& guard()
{
    static std::mutex m;
    return m;
}

// One folder per temporary folder: a test may install a shell with its own.
std::map<QString, std::unique_ptr<QTemporaryDir>>& folders()
{
    static std::map<QString, std::unique_ptr<QTemporaryDir>> all;
    return all;
}

QString made(const QTemporaryDir& folder, const QString& where)
{
    if (!folder.isValid())
        throw Error(QStringLiteral("Não foi possível criar uma pasta temporária em %1.").arg(where));
    return folder.path();
}

} // namespace

QString processFolder()
{
    const QString temporary = shell().tempFolder();
    const std::lock_guard lock(guard());
    std::unique_ptr<QTemporaryDir>& folder = folders()[temporary];
    // Made again when something removed it (or the temporary folder it was in).
    if (!folder || !folder->isValid() || !QFileInfo::exists(folder->path()))
        folder = std::make_unique<QTemporaryDir>(temporary + QStringLiteral("/korda-XXXXXX"));
    return made(*folder, temporary);
}

QString newRunFolder()
{
    const QString root = processFolder();
    QTemporaryDir run(root + QStringLiteral("/execucao-XXXXXX"));
    // It goes with the process's folder, after the programs it was handed to.
    run.setAutoRemove(false);
    return made(run, root);
}

} // namespace os
