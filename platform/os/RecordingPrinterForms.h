#pragma once

#include "platform/os/PrinterForms.h"

#include <QMap>

namespace os {

// The printers' forms for tests: a spooler in memory that installs itself
// while it lives. A test adds printers with their forms, chooses the current
// one and can make the spooler's steps fail; calls() lists the changes made,
// in order ("delete Custom", "add Custom 180000x180000", "job Custom 3",
// "defaults Letter"). The forms installed before come back when it goes.
class RecordingPrinterForms : public PrinterForms {
public:
    RecordingPrinterForms();
    ~RecordingPrinterForms() override;
    RecordingPrinterForms(const RecordingPrinterForms&) = delete;
    RecordingPrinterForms& operator=(const RecordingPrinterForms&) = delete;

    // A printer with its forms; the first one added becomes the current one.
    void addPrinter(const QString& name, const QList<PaperForm>& forms = {}, bool opens = true);
    void setCurrentPrinter(const QString& name) { m_current = name; }
    // The printers list their forms by name, as some spoolers do: a form
    // added goes to its place in that order instead of the end.
    void setSortedByName(bool sorted) { m_sorted = sorted; }
    // Reading the forms fails with the system's text (empty: succeeds).
    void failReadingForms(const QString& message) { m_readFailure = message; }
    void failAddingForms(const QString& message) { m_addFailure = message; }
    // How reading the defaults goes, and whether writing them fails.
    void setDefaultsRead(SettingsRead result) { m_defaultsRead = result; }
    void failWritingDefaults(bool fail) { m_writeFails = fail; }
    void setDefaults(const QString& printer, const FormSettings& settings)
    {
        m_printers[printer].defaults = settings;
    }
    FormSettings defaults(const QString& printer) const { return m_printers.value(printer).defaults; }

    const QStringList& calls() const { return m_calls; }

    QString currentPrinter() const override { return m_current; }
    bool canOpen(const QString& printer) const override;
    QList<PaperForm> forms(const QString& printer) const override;
    bool deleteForm(const QString& printer, const QString& name) override;
    void addForm(const QString& printer, const QString& name, int width, int height) override;
    FormSettings jobSettings(const QString& printer) const override;
    void setJobSettings(const QString& printer, const FormSettings& settings) override;
    SettingsRead readDefaults(const QString& printer, FormSettings& settings) const override;
    bool writeDefaults(const QString& printer, const FormSettings& settings) override;

private:
    struct Printer {
        QList<PaperForm> forms;
        bool opens = true;
        FormSettings job;
        FormSettings defaults;
    };
    QMap<QString, Printer> m_printers;
    QString m_current;
    QString m_readFailure;
    QString m_addFailure;
    SettingsRead m_defaultsRead = SettingsRead::Ok;
    bool m_writeFails = false;
    bool m_sorted = false;
    QStringList m_calls;
    PrinterForms* m_previous = nullptr;
};

} // namespace os
