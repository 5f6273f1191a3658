#include "host/ModuleLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

ModuleLibrary::~ModuleLibrary()
{
    if (m_handle)
        dlclose(m_handle);
}

QString ModuleLibrary::defaultPath()
{
    const QString beside =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libkorda_module.so"));
    if (QFileInfo::exists(beside))
        return beside;
    return QString::fromUtf8(KORDA_MODULE_PATH);
}

bool ModuleLibrary::load(const QString& path)
{
    m_path = path;
    m_handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        m_error = QString::fromLocal8Bit(dlerror());
        return false;
    }
    dbSync = reinterpret_cast<DBSyncFn>(symbol("DBSync"));
    libExit = reinterpret_cast<LibExitFn>(symbol("LibExit"));
    if (!dbSync || !libExit) {
        m_error = QStringLiteral("%1 não exporta DBSync e LibExit").arg(path);
        dlclose(m_handle);
        m_handle = nullptr;
        return false;
    }
    return true;
}

void* ModuleLibrary::symbol(const char* name) const
{
    return m_handle ? dlsym(m_handle, name) : nullptr;
}
