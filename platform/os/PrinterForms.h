#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace os {

// A paper form of a printer, its size in thousandths of a millimetre. `own`
// marks the forms this module defined: the forms of the driver, of another
// program or of the user are listed but never changed by the module.
struct PaperForm {
    QString name;
    int width = 0;
    int height = 0;
    bool own = false;
    bool operator==(const PaperForm&) const = default;
};

// The form part of a printer's settings: the form's name and the paper
// size's number (the form's place in the printer's list, from 1), each used
// only when marked as set; a job takes the paper length and width as set
// only when their marks are on.
struct FormSettings {
    QString formName;
    int paperSize = 0;
    bool formNameSet = false;
    bool paperSizeSet = false;
    bool paperLengthSet = false;
    bool paperWidthSet = false;
    bool operator==(const FormSettings&) const = default;
};

// How reading a printer's stored default settings went.
enum class SettingsRead { Ok, Empty, Failed };

// The printers' paper forms as the print spooler keeps them. On CUPS a form
// is a paper size that the module keeps per printer and sends with its jobs
// (mediaArguments); tests install RecordingPrinterForms.
class PrinterForms {
public:
    virtual ~PrinterForms() = default;

    // The printer the next jobs go to; empty when no printer is installed.
    virtual QString currentPrinter() const = 0;
    // Whether the printer exists and its settings may be read and changed.
    virtual bool canOpen(const QString& printer) const = 0;
    // The printer's forms in the spooler's order; os::Error with the
    // system's text when they cannot be read.
    virtual QList<PaperForm> forms(const QString& printer) const = 0;
    // Deletes the module's own form of that name; false when the printer has
    // no such form of the module.
    virtual bool deleteForm(const QString& printer, const QString& name) = 0;
    // Adds a form of the module where the spooler puts it in the printer's
    // list; os::Error with the system's text when the printer refuses it.
    virtual void addForm(const QString& printer, const QString& name, int width, int height) = 0;
    // The settings the process's next jobs on the printer use.
    virtual FormSettings jobSettings(const QString& printer) const = 0;
    virtual void setJobSettings(const QString& printer, const FormSettings& settings) = 0;
    // The printer's default settings, kept by the spooler for every program.
    virtual SettingsRead readDefaults(const QString& printer, FormSettings& settings) const = 0;
    virtual bool writeDefaults(const QString& printer, const FormSettings& settings) = 0;

    // The selected form of a job on the printer: the jobs' form when their
    // settings name one, else the defaults'; empty when neither names a
    // form the printer has.
    PaperForm selectedForm(const QString& printer) const;
    // The spooler's options that give a job the selected form's paper,
    // {"-o", "media=Custom.180x180mm"}; none without a selected form.
    QStringList mediaArguments(const QString& printer) const;
};

// The forms in use: the system's, unless a test installed others.
PrinterForms& printerForms();
// Installs (not owned) for the whole process; nullptr gives the system's back.
void setPrinterForms(PrinterForms* replacement);
// The installed forms; nullptr while the system's are in use.
PrinterForms* installedPrinterForms();

// CUPS has no forms of its own: the module keeps its forms and the
// printers' default form in its settings (QSettings "Korda" /
// "FormulariosImpressora"), the jobs' form for the process's life, and the
// printers come from the spooler (lpstat).
class CupsPrinterForms : public PrinterForms {
public:
    QString currentPrinter() const override;
    bool canOpen(const QString& printer) const override;
    QList<PaperForm> forms(const QString& printer) const override;
    bool deleteForm(const QString& printer, const QString& name) override;
    void addForm(const QString& printer, const QString& name, int width, int height) override;
    FormSettings jobSettings(const QString& printer) const override;
    void setJobSettings(const QString& printer, const FormSettings& settings) override;
    SettingsRead readDefaults(const QString& printer, FormSettings& settings) const override;
    bool writeDefaults(const QString& printer, const FormSettings& settings) override;

private:
    QList<std::pair<QString, FormSettings>> m_jobs;
};

} // namespace os
