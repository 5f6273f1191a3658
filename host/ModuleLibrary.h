#pragma once

#include <QString>

// The module library as the host sees it: loaded with dlopen, its exports
// resolved by name. Unloaded when the object goes.
class ModuleLibrary {
public:
    using DBSyncFn = void (*)(void*, void*, void*);
    using LibExitFn = void (*)();
    using WorkspaceFn = void (*)(void*, unsigned char);

    ModuleLibrary() = default;
    ~ModuleLibrary();
    ModuleLibrary(const ModuleLibrary&) = delete;
    ModuleLibrary& operator=(const ModuleLibrary&) = delete;

    // Loads the library; false with error() set when it cannot be loaded or
    // lacks DBSync or LibExit.
    bool load(const QString& path);
    bool loaded() const { return m_handle != nullptr; }
    const QString& error() const { return m_error; }
    const QString& path() const { return m_path; }

    // An export by name, or nullptr.
    void* symbol(const char* name) const;

    DBSyncFn dbSync = nullptr;
    LibExitFn libExit = nullptr;

    // The library beside the running program, else the one of the build.
    static QString defaultPath();

private:
    void* m_handle = nullptr;
    QString m_path;
    QString m_error;
};
