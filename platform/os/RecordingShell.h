#pragma once

#include "platform/os/Shell.h"

#include <QStringList>
#include <QTemporaryDir>

namespace os {

// A shell for tests: installs itself while it lives, gives a temporary
// folder of its own (removed with it) and records the files it was asked to
// open or print instead of handing them to the desktop. The file must exist,
// as with the system's shell. A test can make the next calls fail.
//
//     os::RecordingShell shell;
//     ... run the action ...
//     EXPECT_EQ(shell.printed(), QStringList{shell.tempFolder() + "/x.pdf"});
class RecordingShell : public Shell {
public:
    RecordingShell();
    ~RecordingShell() override;
    RecordingShell(const RecordingShell&) = delete;
    RecordingShell& operator=(const RecordingShell&) = delete;

    QString tempFolder() const override;
    void open(const QString& path) override;
    void print(const QString& path, const PrintOptions& options = {}) override;
    QStringList printers() const override { return m_printers; }
    // Records the print as print() does and queues a job "<printer>-<n>"
    // (n counts from 1) that leaves the queue after jobPauses() pauses.
    QString printJob(const QString& path, const PrintOptions& options = {}) override;
    QStringList printJobs(const QString& printer) const override;
    // Records the pause instead of sleeping; each pause ages the queued jobs.
    void pause(int milliseconds) override;

    const QStringList& opened() const { return m_opened; }
    const QStringList& printed() const { return m_printed; }
    // The options of each print, in order.
    const QList<PrintOptions>& printOptions() const { return m_printOptions; }
    // The printers printers() names.
    void setPrinters(const QStringList& names) { m_printers = names; }
    // The bytes each printed file held when it was printed, in order.
    const QList<QByteArray>& printedContents() const { return m_printedContents; }
    // Later calls of open and print throw os::Error with this text; an empty
    // text makes them succeed again.
    void failWith(const QString& message) { m_failure = message; }

    // Pauses a job of printJob stays queued; a negative count keeps it
    // queued for good.
    void setJobPauses(int pauses) { m_jobPauses = pauses; }
    // Queues a job of someone else that never leaves the queue.
    void addForeignJob(const QString& printer, const QString& id) { m_jobs.append({printer, id, -1}); }
    // The pauses asked for, in milliseconds, in order.
    const QList<int>& pauses() const { return m_pauses; }

private:
    QString check(const QString& path) const;

    QTemporaryDir m_folder;
    QStringList m_opened;
    QStringList m_printed;
    QList<QByteArray> m_printedContents;
    QList<PrintOptions> m_printOptions;
    QStringList m_printers;
    QString m_failure;

    struct Job {
        QString printer;
        QString id;
        int pausesLeft; // negative: never leaves
    };
    QList<Job> m_jobs;
    QList<int> m_pauses;
    int m_jobPauses = 1;
    int m_jobNumber = 0;
};

} // namespace os
