#pragma once

#include <QString>
#include <QStringList>

namespace os {

// How a file goes to the spooler: the printer (empty: the default one), the
// copies and, for a job already in the printer's own language, raw mode, so
// the spooler passes the bytes on unfiltered.
struct PrintOptions {
    QString printer;
    int copies = 1;
    bool raw = false;
    bool operator==(const PrintOptions&) const = default;
};

// The desktop's services for a local file. Only existing local files are
// handed over, as a file URL or as one argument of a fixed program, so no
// name can be read as a command or an option.
class Shell {
public:
    virtual ~Shell() = default;

    // The folder for files that live only for the session (downloads that
    // are printed or shown); it ends without a separator.
    virtual QString tempFolder() const = 0;
    // Opens the file with the program the desktop associates with it;
    // os::Error when the file is missing or nothing can open it.
    virtual void open(const QString& path) = 0;
    // Sends the file to a printer without showing it; os::Error when the
    // file is missing or there is no print service.
    virtual void print(const QString& path, const PrintOptions& options = {}) = 0;
    // The printers the spooler knows, by name; empty without a spooler.
    virtual QStringList printers() const = 0;

    // Print queues. printJob sends the file as print() does and gives the
    // id the spooler gave the job (empty when it gave none), so a caller can
    // wait for its own job instead of the whole queue of a shared printer.
    virtual QString printJob(const QString& path, const PrintOptions& options = {});
    // The ids of the printer's jobs not yet completed (empty printer: every
    // printer's), in the spooler's order; empty without a spooler.
    virtual QStringList printJobs(const QString& printer) const;
    int jobCount(const QString& printer) const { return int(printJobs(printer).size()); }
    // The pause between two looks at a queue (blocks the calling thread).
    virtual void pause(int milliseconds);
};

// The shell in use: the system's, unless a test installed another.
Shell& shell();
// Installs a shell (not owned) for the whole process; nullptr gives the
// system's back.
void setShell(Shell* replacement);

// The system's own services.
class SystemShell : public Shell {
public:
    QString tempFolder() const override;
    void open(const QString& path) override;
    void print(const QString& path, const PrintOptions& options = {}) override;
    QStringList printers() const override;
    QString printJob(const QString& path, const PrintOptions& options = {}) override;
    QStringList printJobs(const QString& printer) const override;
};

} // namespace os
