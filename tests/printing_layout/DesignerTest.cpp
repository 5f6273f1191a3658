/*
 * Works the report designer both through its calls and through its widgets, on a report fed by two
 * in-memory row sources. Most steps follow one pattern: select a band or control, add or change
 * something, then check the report, the tree, the property table or the preview, which all have to
 * agree. What the designer refuses comes back as a Portuguese message, caught from a direct call
 * or collected by the application's exception hook. Saving is covered twice, as a copy in a file
 * and through the onSave callback, since only the latter clears the modified flag.
 */
#include "LayoutFixture.h"

#include "platform/report/Designer.h"
#include "platform/report/PreviewWidget.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/RowSource.h"
#include "platform/report/Template.h"
#include "platform/report/Units.h"

#include <QAction>
#include <QCoreApplication>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

// A designer on a new report with two pipelines: invoices (three fields,
// one row) and items.
class DesignerTest : public ::testing::Test {
protected:
    // The designer is built on a still empty modelo and puts its report there itself; the tests
    // reach it through report(). The pipelines take the sources' addresses, so both sources must
    // outlive the designer.
    void SetUp() override
    {
        notas.addColumn(u"NUMERO_DOCUMENTO"_s, true);
        notas.addColumn(u"DESC_CATEGORIA"_s);
        notas.addColumn(u"VALOR_TOTAL"_s, true);
        notas.appendRow({4711, u"VENTA"_s, 1521.5});
        itens.addColumn(u"DESCRICAO"_s);
        designer = std::make_unique<report::Designer>(modelo);
        designer->setPipelines({{u"RBpp_NotaFiscal"_s, &notas}, {u"RBpp_ItemNota"_s, &itens}});
    }

    // Runs the action and returns the message of the ReportError it raises. When nothing is raised
    // it returns a fixed text, so a comparison with an expected message fails readably. Exceptions
    // of other types pass through and fail the test.
    static QString erro(const std::function<void()>& acao)
    {
        try {
            acao();
        } catch (const report::ReportError& e) {
            return e.message();
        }
        return u"<sem erro>"_s;
    }

    // Members are destroyed in reverse order: the designer goes first, while the sources and the
    // report pointer it refers to still exist.
    report::MemoryRowSource notas;
    report::MemoryRowSource itens;
    std::unique_ptr<report::Report> modelo;
    std::unique_ptr<report::Designer> designer;
};

TEST_F(DesignerTest, TreeAndFieldListFollowTheReportAndThePreviewIsLive)
{
    report::Designer& d = *designer;
    EXPECT_FALSE(d.modified());
    EXPECT_EQ(d.Fields->topLevelItemCount(), 2);
    EXPECT_EQ(d.Fields->topLevelItem(0)->childCount(), 3);
    EXPECT_EQ(d.Preview->pageCount(), 1);

    // addField has no band argument and works on the selection, so the band is selected first.
    d.select(&d.addBand(report::BandType::Detail));
    report::DataText& numero = d.addField(u"RBpp_NotaFiscal"_s, u"NUMERO_DOCUMENTO"_s);
    report::DataText& total = d.addField(u"RBpp_NotaFiscal"_s, u"VALOR_TOTAL"_s);
    EXPECT_TRUE(d.modified());
    // The report had no source yet; the first field placed in the band settles it, and later
    // fields are measured against it.
    EXPECT_EQ(d.report().sourceName, u"RBpp_NotaFiscal");
    EXPECT_GT(total.left, numero.right()) << "a field goes right of the band's others";
    ASSERT_EQ(d.Tree->topLevelItemCount(), 1);
    // The tree's root is the report, its children are the bands, and a band's children are its
    // controls in the order they were added.
    const QTreeWidgetItem* banda = d.Tree->topLevelItem(0)->child(0);
    ASSERT_NE(banda, nullptr);
    EXPECT_EQ(banda->text(0), u"Detalhe: Detalhe1");
    ASSERT_EQ(banda->childCount(), 2);
    // A control is named after its field plus a number, here VALOR_TOTAL1; the brackets show the
    // field it prints.
    EXPECT_EQ(banda->child(1)->text(0), u"Campo: VALOR_TOTAL1 [VALOR_TOTAL]");
    // The preview prints the pipeline's row.
    ASSERT_NE(d.Preview->document(), nullptr);
    EXPECT_EQ(d.previewStatus(), u"Página 1 de 1");

    // A field of other data does not go into a band that prints invoices.
    EXPECT_EQ(
        erro([&] { d.addField(u"RBpp_ItemNota"_s, u"DESCRICAO"_s); }),
        u"A banda Detalhe1 imprime os dados RBpp_NotaFiscal; o campo DESCRICAO é dos dados RBpp_ItemNota.");
    EXPECT_EQ(erro([&] { d.addField(u"RBpp_NotaFiscal"_s, u"PESO"_s); }),
              u"O campo PESO não está nos dados RBpp_NotaFiscal.");
    // A report takes one band of each of these types, so a second Detail is refused.
    EXPECT_EQ(erro([&] { d.addBand(report::BandType::Detail); }), u"O relatório já tem a banda \"Detalhe\".");

    d.select(&total);
    // Deleting the selected control leaves the selection on its band, so a following add still has
    // a place to go.
    EXPECT_TRUE(d.deleteSelected());
    EXPECT_EQ(d.report().findControl(u"VALOR_TOTAL1"_s), nullptr);
    EXPECT_EQ(d.selectedBand(), d.report().band(report::BandType::Detail));
}

TEST_F(DesignerTest, PropertiesShowAndChangeTheSelection)
{
    report::Designer& d = *designer;
    d.select(&d.addBand(report::BandType::Title));
    report::Label& rotulo = d.addLabel();
    d.select(&rotulo);
    const auto props = d.properties();
    ASSERT_GE(props.size(), 7u);
    EXPECT_EQ(props[0], (std::pair{u"Nome"_s, u"Texto1"_s}));
    EXPECT_EQ(props.back(), (std::pair{u"Texto"_s, u"Texto"_s}));
    // The flag is cleared here so that the check further down proves that setProperty sets it, not
    // the band and label added before.
    d.setModified(false);
    d.setProperty(u"Texto"_s, u"NOTA FISCAL"_s);
    // Values are given as the user types them: a decimal comma in numbers, and Sim or Não style
    // words for yes/no properties.
    d.setProperty(u"Largura"_s, u"120,5"_s);
    d.setProperty(u"Visível"_s, u"Não"_s);
    EXPECT_EQ(rotulo.text, u"NOTA FISCAL");
    // Sizes are typed in millimetres.
    EXPECT_DOUBLE_EQ(rotulo.width, report::mmToUnits(120.5));
    EXPECT_FALSE(rotulo.visible);
    EXPECT_TRUE(d.modified());
    EXPECT_EQ(d.selectedControl(), &rotulo) << "the selection stays after a change";
    // Text that is no number and a negative size are refused with the same message, which quotes
    // the input and names the property.
    EXPECT_EQ(erro([&] { d.setProperty(u"Altura"_s, u"alta"_s); }),
              u"\"alta\" não é um valor válido para Altura.");
    EXPECT_EQ(erro([&] { d.setProperty(u"Altura"_s, u"-3"_s); }),
              u"\"-3\" não é um valor válido para Altura.");

    d.select(d.report().band(report::BandType::Title));
    // The unit may be typed after the number; "55 mm" gives the same height as 55 would in
    // millimetres.
    d.setProperty(u"Altura"_s, u"55 mm"_s);
    EXPECT_DOUBLE_EQ(d.report().band(report::BandType::Title)->height, report::mmToUnits(55));
}

TEST_F(DesignerTest, SavesToAFileAndLoadsOneKeepingTheTemplatesName)
{
    QTemporaryDir pasta;
    report::Designer& d = *designer;
    d.report().name = u"NOTA PY"_s;
    d.select(&d.addBand(report::BandType::Detail));
    d.addField(u"RBpp_NotaFiscal"_s, u"DESC_CATEGORIA"_s);
    const QString arquivo = pasta.filePath(u"nota.json"_s);
    d.saveToFile(arquivo);
    // A copy in a file is not the template's store.
    EXPECT_TRUE(d.modified());
    // Taken after saving and kept as the reference the reloaded report is compared with, byte for
    // byte.
    const QByteArray salvo = report::saveTemplate(d.report());

    // The second designer has an owner pointer of its own and no pipelines; loading a template
    // does not need the data.
    std::unique_ptr<report::Report> outro;
    report::Designer segundo(outro);
    segundo.report().name = u"NOTA AR"_s;
    segundo.loadFromFile(arquivo);
    // The file was written under the name NOTA PY, but loading keeps the name the target report
    // already had.
    EXPECT_EQ(segundo.report().name, u"NOTA AR");
    EXPECT_EQ(outro.get(), &segundo.report()) << "the owner's pointer holds the loaded report";
    EXPECT_TRUE(segundo.modified());
    // The name is part of the saved template, so it is made equal again before the comparison; the
    // rest must match by itself.
    segundo.report().name = u"NOTA PY"_s;
    EXPECT_EQ(report::saveTemplate(segundo.report()), salvo);

    int gravados = 0;
    // save() hands the report to onSave, which stands for the template's store here, and clears
    // the modified flag afterwards.
    segundo.onSave = [&](report::Report&) { ++gravados; };
    segundo.save();
    EXPECT_EQ(gravados, 1);
    EXPECT_FALSE(segundo.modified());
    EXPECT_THROW(segundo.loadFromFile(pasta.filePath(u"falta.json"_s)), report::ReportError);
}

// The menu's actions and the property table, as the user works them.
TEST_F(DesignerTest, MenuActionsAndThePropertyTableChangeTheReport)
{
    QStringList erros;
    // Errors raised inside a triggered action or a table edit do not come back to the test as
    // exceptions; the hook collects their texts.
    const auto anterior =
        ui::Application::setExceptionHook([&](std::exception_ptr e) { erros << ui::exceptionText(e); });
    report::Designer& d = *designer;
    d.select(&d.addBand(report::BandType::Detail));
    // This local hides the fixture's row source of the same name: here it is the pipeline's item
    // in the data list, whose children are the fields in column order.
    QTreeWidgetItem* notas = d.Fields->topLevelItem(0);
    d.Fields->setCurrentItem(notas);
    d.AddFieldAction->trigger();
    EXPECT_EQ(erros, QStringList{u"Escolha um campo na lista de dados."_s});
    d.Fields->setCurrentItem(notas->child(1));
    d.AddFieldAction->trigger();
    auto* campo = d.report().find<report::DataText>(u"DESC_CATEGORIA1"_s);
    ASSERT_NE(campo, nullptr);
    EXPECT_EQ(campo->field, u"DESC_CATEGORIA");

    d.select(campo);
    // The row is looked up by its caption in column 0; -1 stays when it is absent and stops the
    // test before it is used as an index.
    int linha = -1;
    for (int i = 0; i < d.Properties->rowCount(); ++i)
        if (d.Properties->item(i, 0)->text() == u"Largura")
            linha = i;
    ASSERT_GE(linha, 0);
    d.Properties->item(linha, 1)->setText(u"90"_s);
    // Pending events are run before each check, so that work the edit left to the event loop is
    // done.
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(campo->width, report::mmToUnits(90));
    d.Properties->item(linha, 1)->setText(u"largo"_s);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(campo->width, report::mmToUnits(90));
    EXPECT_EQ(erros.last(), u"\"largo\" não é um valor válido para Largura.");
    EXPECT_EQ(d.Properties->item(linha, 1)->text(), u"90,00 mm") << "the table shows the stored value again";

    // A field dragged from the data list and dropped on the band's tree
    // item (the offscreen platform runs no drag, so the drop's handler is
    // called as the tree's drop event calls it).
    QTreeWidgetItem* banda = d.Tree->topLevelItem(0)->child(0);
    // The top item is the report itself, not a band, so the drop is refused.
    EXPECT_EQ(erro([&] { d.dropField(notas->child(2), d.Tree->topLevelItem(0)); }),
              u"Solte o campo sobre uma banda.");
    d.dropField(notas->child(2), banda);
    auto* solto = d.report().find<report::DataText>(u"VALOR_TOTAL1"_s);
    ASSERT_NE(solto, nullptr) << erros.join(u'|').toStdString();
    EXPECT_EQ(solto->band(), d.report().band(report::BandType::Detail));
    EXPECT_EQ(d.selectedControl(), solto);

    d.select(campo);
    d.DeleteAction->trigger();
    EXPECT_EQ(d.report().findControl(u"DESC_CATEGORIA1"_s), nullptr);
    // The hook refers to the local error list, so the previous one is put back before that list is
    // gone.
    ui::Application::setExceptionHook(anterior);
}

} // namespace
