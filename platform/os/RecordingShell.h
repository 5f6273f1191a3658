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

private:
    QString check(const QString& path) const;

    QTemporaryDir m_folder;
    QStringList m_opened;
    QStringList m_printed;
    QList<QByteArray> m_printedContents;
    QList<PrintOptions> m_printOptions;
    QStringList m_printers;
    QString m_failure;
};

} // namespace os
