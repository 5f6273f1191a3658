/*
 * Keeps printers in a map and logs the changes made through the interface as text, so a test can
 * check what was done and in what order. Injected failures are tested before anything changes, so
 * a call that fails this way leaves neither new state nor a log entry. Lookups with value() give
 * an unknown printer empty data, while adding a form or storing settings creates it.
 */
#include "platform/os/RecordingPrinterForms.h"

#include "platform/os/OsError.h"

namespace os {

RecordingPrinterForms::RecordingPrinterForms()
    : m_previous(installedPrinterForms())
{
    setPrinterForms(this);
}

RecordingPrinterForms::~RecordingPrinterForms()
{
    // Restoring the previous pointer lets instances nest, provided they are destroyed in reverse
    // order of creation.
    setPrinterForms(m_previous);
}

void RecordingPrinterForms::addPrinter(const QString& name, const QList<PaperForm>& forms, bool opens)
{
    // Adding a known name again replaces its forms and its opens flag but keeps its job and
    // default settings.
    Printer& p = m_printers[name];
    p.forms = forms;
    p.opens = opens;
    if (m_current.isEmpty())
        m_current = name;
}

bool RecordingPrinterForms::canOpen(const QString& printer) const
{
    return m_printers.contains(printer) && m_printers.value(printer).opens;
}

QList<PaperForm> RecordingPrinterForms::forms(const QString& printer) const
{
    if (!m_readFailure.isEmpty())
        throw Error(m_readFailure);
    return m_printers.value(printer).forms;
}

bool RecordingPrinterForms::deleteForm(const QString& printer, const QString& name)
{
    auto it = m_printers.find(printer);
    if (it == m_printers.end())
        return false;
    const qsizetype before = it->forms.size();
    it->forms.removeIf([&](const PaperForm& f) { return f.own && f.name == name; });
    if (it->forms.size() == before)
        return false;
    m_calls << QStringLiteral("delete %1").arg(name);
    return true;
}

void RecordingPrinterForms::addForm(const QString& printer, const QString& name, int width, int height)
{
    if (!m_addFailure.isEmpty())
        throw Error(m_addFailure);
    Printer& p = m_printers[printer];
    for (const PaperForm& f : p.forms)
        if (f.name == name)
            throw Error(QStringLiteral("O arquivo já existe."));
    const PaperForm form{name, width, height, true};
    // The end stays the place unless sorting finds a later name: "Custom" goes to index 1 of A4,
    // Letter. A name equal but for case goes after the existing one.
    qsizetype at = p.forms.size();
    if (m_sorted)
        for (qsizetype i = 0; i < p.forms.size(); ++i)
            if (QString::compare(name, p.forms[i].name, Qt::CaseInsensitive) < 0) {
                at = i;
                break;
            }
    p.forms.insert(at, form);
    m_calls << QStringLiteral("add %1 %2x%3").arg(name).arg(width).arg(height);
}

FormSettings RecordingPrinterForms::jobSettings(const QString& printer) const
{
    return m_printers.value(printer).job;
}

void RecordingPrinterForms::setJobSettings(const QString& printer, const FormSettings& settings)
{
    m_printers[printer].job = settings;
    m_calls << QStringLiteral("job %1 %2").arg(settings.formName).arg(settings.paperSize);
}

SettingsRead RecordingPrinterForms::readDefaults(const QString& printer, FormSettings& settings) const
{
    // Any other result leaves the caller's settings as they were.
    if (m_defaultsRead == SettingsRead::Ok)
        settings = m_printers.value(printer).defaults;
    return m_defaultsRead;
}

bool RecordingPrinterForms::writeDefaults(const QString& printer, const FormSettings& settings)
{
    if (m_writeFails)
        return false;
    m_printers[printer].defaults = settings;
    m_calls << QStringLiteral("defaults %1").arg(settings.formName);
    return true;
}

} // namespace os
