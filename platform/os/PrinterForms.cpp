/*
 * Resolves which paper form a job on a printer gets and turns it into media arguments, over forms
 * kept in a settings store. selectedForm() asks the job settings first, then the stored defaults,
 * and looks the chosen name up in forms(); mediaArguments() formats the size it finds. The CUPS
 * class writes a printer's whole form list back when a form is added or deleted. Its functions
 * share one store object with one current group, so each closes the group it opens before another
 * runs.
 */
#include "platform/os/PrinterForms.h"

#include "platform/os/OsError.h"
#include "platform/os/Shell.h"

#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

namespace os {

namespace {

PrinterForms* installedForms = nullptr;

// Ten significant digits in 'g' format drop trailing zeros: 180000 gives "180" and 215900 gives
// "215.9".
QString millimetres(int thousandths)
{
    return QString::number(thousandths / 1000.0, 'g', 10);
}

} // namespace

PaperForm PrinterForms::selectedForm(const QString& printer) const
{
    FormSettings settings = jobSettings(printer);
    // A job name that is set but empty counts as no choice, so the defaults decide; a non-empty
    // name the printer lacks does not fall back and ends in an empty form.
    if (!settings.formNameSet || settings.formName.isEmpty()) {
        FormSettings defaults;
        if (readDefaults(printer, defaults) != SettingsRead::Ok || !defaults.formNameSet)
            return {};
        settings = defaults;
    }
    for (const PaperForm& form : forms(printer))
        if (form.name == settings.formName)
            return form;
    return {};
}

QStringList PrinterForms::mediaArguments(const QString& printer) const
{
    if (printer.isEmpty() || !canOpen(printer))
        return {};
    const PaperForm form = selectedForm(printer);
    if (form.name.isEmpty() || form.width <= 0 || form.height <= 0)
        return {};
    return {QStringLiteral("-o"),
            QStringLiteral("media=Custom.%1x%2mm").arg(millimetres(form.width), millimetres(form.height))};
}

PrinterForms& printerForms()
{
    static CupsPrinterForms system;
    // Looked up at every call, so a replacement takes effect at the next one, while a reference
    // obtained earlier still points to the former object.
    return installedForms ? *installedForms : system;
}

void setPrinterForms(PrinterForms* replacement)
{
    installedForms = replacement;
}

PrinterForms* installedPrinterForms()
{
    return installedForms;
}

// ---- CUPS ----

namespace {

QSettings& store()
{
    static QSettings settings(QStringLiteral("Korda"), QStringLiteral("FormulariosImpressora"));
    return settings;
}

// A printer's name as one settings key: no separator of the store survives.
QString key(const QString& printer)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(printer));
}

void writeForms(const QString& printer, const QList<PaperForm>& forms)
{
    QSettings& s = store();
    s.beginGroup(key(printer));
    // Entries are numbered, so without this a list cut from three forms to two would leave the
    // third's keys behind.
    s.remove(QStringLiteral("forms"));
    s.beginWriteArray(QStringLiteral("forms"), int(forms.size()));
    for (int i = 0; i < forms.size(); ++i) {
        s.setArrayIndex(i);
        s.setValue(QStringLiteral("name"), forms[i].name);
        s.setValue(QStringLiteral("width"), forms[i].width);
        s.setValue(QStringLiteral("height"), forms[i].height);
    }
    s.endArray();
    s.endGroup();
    s.sync();
}

} // namespace

QString CupsPrinterForms::currentPrinter() const
{
    const QString status = QStandardPaths::findExecutable(QStringLiteral("lpstat"));
    if (!status.isEmpty()) {
        QProcess lpstat;
        lpstat.start(status, {QStringLiteral("-d")});
        if (lpstat.waitForFinished(5000) && lpstat.exitCode() == 0) {
            const QString out = QString::fromLocal8Bit(lpstat.readAllStandardOutput()).trimmed();
            // lpstat -d answers like "system default destination: Laser"; the text after the first
            // colon is the name, and an answer with no colon falls through to the first printer
            // listed.
            const qsizetype colon = out.indexOf(u':');
            if (colon > 0 && !out.contains(u'\n')) {
                const QString name = out.mid(colon + 1).trimmed();
                if (!name.isEmpty())
                    return name;
            }
        }
    }
    const QStringList printers = shell().printers();
    return printers.isEmpty() ? QString() : printers.first();
}

bool CupsPrinterForms::canOpen(const QString& printer) const
{
    return !printer.isEmpty() && shell().printers().contains(printer);
}

QList<PaperForm> CupsPrinterForms::forms(const QString& printer) const
{
    QSettings& s = store();
    // Checked before the group opens, so the exception cannot leave the shared store inside it.
    if (s.status() != QSettings::NoError)
        throw Error(QStringLiteral("Não foi possível ler os formulários da impressora %1.").arg(printer));
    QList<PaperForm> result;
    s.beginGroup(key(printer));
    const int count = s.beginReadArray(QStringLiteral("forms"));
    for (int i = 0; i < count; ++i) {
        s.setArrayIndex(i);
        // The own mark is not stored, so every form read here counts as the module's and
        // deleteForm() may remove it.
        result.append({s.value(QStringLiteral("name")).toString(), s.value(QStringLiteral("width")).toInt(),
                       s.value(QStringLiteral("height")).toInt(), true});
    }
    s.endArray();
    s.endGroup();
    return result;
}

bool CupsPrinterForms::deleteForm(const QString& printer, const QString& name)
{
    QList<PaperForm> list = forms(printer);
    const qsizetype before = list.size();
    list.removeIf([&](const PaperForm& f) { return f.own && f.name == name; });
    if (list.size() == before)
        return false;
    // The stored default is left alone; if it names the deleted form, selectedForm() finds no
    // match.
    writeForms(printer, list);
    return true;
}

void CupsPrinterForms::addForm(const QString& printer, const QString& name, int width, int height)
{
    QList<PaperForm> list = forms(printer);
    for (const PaperForm& f : list)
        if (f.name == name)
            throw Error(QStringLiteral("O formulário %1 já existe na impressora %2.").arg(name, printer));
    if (name.isEmpty() || width <= 0 || height <= 0)
        throw Error(QStringLiteral("Formulário inválido para a impressora %1.").arg(printer));
    list.append({name, width, height, true});
    writeForms(printer, list);
    if (store().status() != QSettings::NoError)
        throw Error(
            QStringLiteral("Não foi possível gravar o formulário %1 da impressora %2.").arg(name, printer));
}

FormSettings CupsPrinterForms::jobSettings(const QString& printer) const
{
    for (const auto& [name, settings] : m_jobs)
        if (name == printer)
            return settings;
    return {};
}

void CupsPrinterForms::setJobSettings(const QString& printer, const FormSettings& settings)
{
    for (auto& [name, kept] : m_jobs)
        if (name == printer) {
            kept = settings;
            return;
        }
    m_jobs.append({printer, settings});
}

SettingsRead CupsPrinterForms::readDefaults(const QString& printer, FormSettings& settings) const
{
    QSettings& s = store();
    if (s.status() != QSettings::NoError)
        return SettingsRead::Failed;
    s.beginGroup(key(printer));
    // Cleared only after the status check, so a failure leaves the caller's settings untouched; a
    // printer without a default still gives Ok, with the mark off.
    settings = {};
    settings.formName = s.value(QStringLiteral("defaultForm")).toString();
    settings.formNameSet = !settings.formName.isEmpty();
    s.endGroup();
    return SettingsRead::Ok;
}

bool CupsPrinterForms::writeDefaults(const QString& printer, const FormSettings& settings)
{
    QSettings& s = store();
    s.beginGroup(key(printer));
    // Only the name is stored, so the paper size and its marks do not come back from
    // readDefaults().
    if (settings.formNameSet)
        s.setValue(QStringLiteral("defaultForm"), settings.formName);
    else
        s.remove(QStringLiteral("defaultForm"));
    s.endGroup();
    s.sync();
    return s.status() == QSettings::NoError;
}

} // namespace os
