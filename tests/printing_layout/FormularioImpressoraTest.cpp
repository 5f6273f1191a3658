/*
 * Checks how the layout list sets up paper forms on a printer, with a recording spooler in place
 * of the system's. SetCustomForm replaces or adds a form and selects it for the next job;
 * SetFormToPrinter writes a form's name into the printer's defaults. The list is never handed the
 * spooler: creating a RecordingPrinterForms object is enough for the calls to reach it. Its
 * calls() list gives the changing steps in order, so the tests can also prove that a refused
 * request changed nothing.
 */
#include "LayoutFixture.h"

#include "module/printing/U_LayoutNotaFiscal.h"
#include "platform/os/OsError.h"
#include "platform/os/RecordingPrinterForms.h"

using namespace Qt::StringLiterals;

namespace {

// Width and height are in thousandths of a millimetre: A4 is 210000 by 297000. The last argument
// marks a form as created by this system, and only such a form may be replaced.
os::PaperForm formulario(const QString& nome, int largura, int altura, bool proprio)
{
    return {nome, largura, altura, proprio};
}

class FormularioImpressora : public LayoutTest {
protected:
    os::RecordingPrinterForms spooler;
};

// The spooler lists its forms by name: the form added last need not be the
// last one, so the paper size must be the form's own place in the list.
TEST_F(FormularioImpressora, CustomFormReplacesTheModulesOwnFormAndSelectsItByItsPlace)
{
    spooler.setSortedByName(true);
    spooler.addPrinter(u"EPSON_LX300"_s, {formulario(u"A4"_s, 210000, 297000, false),
                                          formulario(u"Custom"_s, 100000, 50000, true),
                                          formulario(u"Letter"_s, 215900, 279400, false),
                                          formulario(u"Tabloid"_s, 279400, 431800, false)});
    TF_LayoutNotaFiscal lista;
    // The size is given in centimetres: 18 becomes 180 mm and is stored as 180000.
    lista.SetCustomForm(u"Custom"_s, 18, 18);

    // The old form is deleted before its namesake is added, and the job is set last, since the
    // place is known only once the new form is listed. Sorted by name the list is A4, Custom,
    // Letter, Tabloid, so Custom is number 2, although it was added fourth.
    EXPECT_EQ(spooler.calls(),
              (QStringList{u"delete Custom"_s, u"add Custom 180000x180000"_s, u"job Custom 2"_s}));
    const QList<os::PaperForm> depois = spooler.forms(u"EPSON_LX300"_s);
    ASSERT_EQ(depois.size(), 4);
    // The list index counts from 0 and paperSize from 1, so index 1 and paper size 2 mean the same
    // form.
    EXPECT_EQ(depois[1], formulario(u"Custom"_s, 180000, 180000, true));
    EXPECT_EQ(depois[0].name, u"A4");
    EXPECT_EQ(depois[2].name, u"Letter");
    const os::FormSettings job = spooler.jobSettings(u"EPSON_LX300"_s);
    EXPECT_EQ(job.formName, u"Custom");
    EXPECT_EQ(job.paperSize, 2);
    EXPECT_TRUE(job.formNameSet);
    EXPECT_TRUE(job.paperSizeSet);
    // The next job on the printer takes the form's paper.
    EXPECT_EQ(spooler.mediaArguments(u"EPSON_LX300"_s), (QStringList{u"-o"_s, u"media=Custom.180x180mm"_s}));
}

TEST_F(FormularioImpressora, CustomFormIsAddedWhenThePrinterHasNoneOfThatName)
{
    spooler.addPrinter(u"EPSON_LX300"_s, {formulario(u"Letter"_s, 215900, 279400, false)});
    TF_LayoutNotaFiscal lista;
    lista.SetCustomForm(u"Custom"_s, 18, 24);
    // With no form of that name there is nothing to delete; Custom follows Letter and so gets
    // place 2.
    EXPECT_EQ(spooler.calls(), (QStringList{u"add Custom 180000x240000"_s, u"job Custom 2"_s}));
    EXPECT_EQ(spooler.mediaArguments(u"EPSON_LX300"_s), (QStringList{u"-o"_s, u"media=Custom.180x240mm"_s}));
}

TEST_F(FormularioImpressora, AFormOfAnotherProgramIsNeverDeleted)
{
    // The same form as in the replacing test, but not marked as the system's own.
    const QList<os::PaperForm> antes{formulario(u"Custom"_s, 100000, 50000, false)};
    spooler.addPrinter(u"EPSON_LX300"_s, antes);
    TF_LayoutNotaFiscal lista;
    try {
        lista.SetCustomForm(u"Custom"_s, 18, 18);
        // Reached only if no exception was raised; without it a call that wrongly succeeds would
        // pass unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  u"O formulário \"Custom\" da impressora EPSON_LX300 não foi criado "
                  u"por este sistema e não será substituído.");
    }
    EXPECT_EQ(spooler.forms(u"EPSON_LX300"_s), antes);
    // The refusal comes before any change: nothing is deleted or added, and the job keeps its
    // paper.
    EXPECT_EQ(spooler.calls(), QStringList());
    EXPECT_EQ(spooler.mediaArguments(u"EPSON_LX300"_s), QStringList());
}

TEST_F(FormularioImpressora, WithoutPrinterNothingHappensAndAClosedPrinterKeepsItsForms)
{
    TF_LayoutNotaFiscal lista;
    // No printer has been added yet, so the call returns without an error and without touching the
    // spooler.
    lista.SetCustomForm(u"Custom"_s, 18, 18);
    EXPECT_EQ(spooler.calls(), QStringList());

    // A printer that does not open keeps its forms; its jobs keep their settings.
    const QList<os::PaperForm> antes{formulario(u"Custom"_s, 100000, 50000, true)};
    // The last argument makes a printer that is listed but cannot be opened.
    spooler.addPrinter(u"REDE"_s, antes, false);
    lista.SetCustomForm(u"Custom"_s, 18, 18);
    EXPECT_EQ(spooler.forms(u"REDE"_s), antes);
    // Only the job step is recorded, with an empty form name, hence the two spaces, and place 0.
    EXPECT_EQ(spooler.calls(), QStringList{u"job  0"_s});
}

TEST_F(FormularioImpressora, SpoolerFailuresRaiseTheSystemsText)
{
    spooler.addPrinter(u"EPSON_LX300"_s, {formulario(u"Custom"_s, 100000, 50000, true)});
    TF_LayoutNotaFiscal lista;
    spooler.failReadingForms(u"Acesso negado."_s);
    try {
        lista.SetCustomForm(u"Custom"_s, 18, 18);
        ADD_FAILURE() << "no error";
    } catch (const os::Error& e) {
        EXPECT_EQ(e.message(), u"Acesso negado.");
    }
    // The reading failure is lifted so that the second call gets as far as adding the form, where
    // the next failure waits.
    spooler.failReadingForms(QString());
    spooler.failAddingForms(u"O parâmetro está incorreto."_s);
    try {
        lista.SetCustomForm(u"Custom"_s, 18, 18);
        ADD_FAILURE() << "no error";
    } catch (const os::Error& e) {
        EXPECT_EQ(e.message(), u"O parâmetro está incorreto.");
    }
}

TEST_F(FormularioImpressora, FormToPrinterStoresTheFormInThePrintersDefaults)
{
    spooler.addPrinter(u"EPSON_LX300"_s);
    // The defaults start with every paper flag set, so the checks below show which ones the call
    // clears.
    os::FormSettings antes;
    antes.formName = u"Letter"_s;
    antes.paperSize = 1;
    antes.formNameSet = true;
    antes.paperSizeSet = antes.paperLengthSet = antes.paperWidthSet = true;
    spooler.setDefaults(u"EPSON_LX300"_s, antes);
    TF_LayoutNotaFiscal lista;
    lista.SetFormToPrinter(u"Custom"_s);
    const os::FormSettings depois = spooler.defaults(u"EPSON_LX300"_s);
    EXPECT_EQ(depois.formName, u"Custom");
    EXPECT_TRUE(depois.formNameSet);
    // The paper is now given by the form's name alone: the flags for size, length and width are
    // off, so the old values no longer count.
    EXPECT_FALSE(depois.paperSizeSet);
    EXPECT_FALSE(depois.paperLengthSet);
    EXPECT_FALSE(depois.paperWidthSet);
    EXPECT_EQ(spooler.calls(), QStringList{u"defaults Custom"_s});
}

TEST_F(FormularioImpressora, FormToPrinterFailuresStopWithTheirTexts)
{
    // Each row lets one step fail, in the order they run: opening the printer, the two stages of
    // reading its settings, and storing them. Each step has its own text, so a wrong text shows
    // that the call stopped elsewhere.
    const struct {
        const char* caso;
        bool abre;
        os::SettingsRead leitura;
        bool gravacaoFalha;
        const char16_t* texto;
    } casos[] = {
        {"printer does not open", false, os::SettingsRead::Ok, false, u"OpenPrinter() failed."},
        {"no settings", true, os::SettingsRead::Empty, false, u"Falha no GetPrinter!"},
        {"settings unreadable", true, os::SettingsRead::Failed, false, u"Falha no segundo GetPrinter()."},
        {"settings not stored", true, os::SettingsRead::Ok, true, u"Falha no WinSpool.SetPrinter()."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // A fresh spooler for each row, so no failure or recorded call carries over. It is created
        // after the fixture's one and is the one the list reaches.
        os::RecordingPrinterForms outro;
        outro.addPrinter(u"EPSON_LX300"_s, {}, c.abre);
        outro.setDefaultsRead(c.leitura);
        outro.failWritingDefaults(c.gravacaoFalha);
        TF_LayoutNotaFiscal lista;
        try {
            lista.SetFormToPrinter(u"Custom"_s);
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf16(c.texto));
        }
        // Whatever step fails, no change is recorded and the printer's default form name stays
        // empty.
        EXPECT_EQ(outro.calls(), QStringList());
        EXPECT_EQ(outro.defaults(u"EPSON_LX300"_s).formName, QString());
    }
}

} // namespace
