#include "platform/os/OsError.h"
#include "platform/os/PrinterForms.h"
#include "platform/os/RecordingShell.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// CUPS keeps no forms: the module's own settings hold them per printer.
TEST(CupsPrinterForms, KeepsTheModulesFormsPerPrinterAndGivesTheJobsTheirMedia)
{
    QStandardPaths::setTestModeEnabled(true);
    os::RecordingShell shell;
    const QString impressora = u"LAYOUT_TESTE_%1"_s.arg(QCoreApplication::applicationPid());
    shell.setPrinters({impressora});
    os::CupsPrinterForms formularios;
    EXPECT_TRUE(formularios.canOpen(impressora));
    EXPECT_FALSE(formularios.canOpen(u"OUTRA"_s));
    EXPECT_EQ(formularios.forms(impressora), QList<os::PaperForm>());

    formularios.addForm(impressora, u"Custom"_s, 180000, 180000);
    formularios.addForm(impressora, u"Etiqueta"_s, 100500, 50000);
    EXPECT_THROW(formularios.addForm(impressora, u"Custom"_s, 1000, 1000), os::Error);
    EXPECT_EQ(formularios.forms(impressora),
              (QList<os::PaperForm>{{u"Custom"_s, 180000, 180000, true}, {u"Etiqueta"_s, 100500, 50000, true}}));
    EXPECT_EQ(formularios.mediaArguments(impressora), QStringList()) << "no form selected yet";

    os::FormSettings defaults;
    defaults.formName = u"Etiqueta"_s;
    defaults.formNameSet = true;
    ASSERT_TRUE(formularios.writeDefaults(impressora, defaults));
    EXPECT_EQ(formularios.mediaArguments(impressora), (QStringList{u"-o"_s, u"media=Custom.100.5x50mm"_s}));
    os::FormSettings job;
    job.formName = u"Custom"_s;
    job.formNameSet = true;
    formularios.setJobSettings(impressora, job);
    EXPECT_EQ(formularios.mediaArguments(impressora), (QStringList{u"-o"_s, u"media=Custom.180x180mm"_s}));

    EXPECT_TRUE(formularios.deleteForm(impressora, u"Custom"_s));
    EXPECT_FALSE(formularios.deleteForm(impressora, u"Custom"_s));
    EXPECT_EQ(formularios.mediaArguments(impressora), QStringList()) << "the job's form is gone";
    EXPECT_TRUE(formularios.deleteForm(impressora, u"Etiqueta"_s));
    os::FormSettings semFormulario;
    formularios.writeDefaults(impressora, semFormulario);
    os::FormSettings lido;
    EXPECT_EQ(formularios.readDefaults(impressora, lido), os::SettingsRead::Ok);
    EXPECT_FALSE(lido.formNameSet);
}

} // namespace
