/*
 * Works the layout list, its editor and the report designer as a user does, against an in-memory
 * database. A list button opens the editor, the editor's button opens the designer, and closing
 * the designer may store the template in the LAYOUT column of the layout's row. These windows are
 * modal, so each test queues its handlers and answers in the dialog script before the click, which
 * returns only when the whole chain has closed. Results are then read from the table with SQL, and
 * errors from the list the fixture's exception hook fills.
 */
#include "LayoutFixture.h"

#include "module/edoc_manager/prints/U_eDoc_NotaFormulario_SQL.h"
#include "module/framework/U_Preview.h"
#include "module/printing/U_LayoutNotaFiscal.h"
#include "module/printing/U_LayoutNotaFiscalDetalhe.h"
#include "platform/os/RecordingShell.h"
#include "platform/report/DatasetRowSource.h"
#include "platform/report/Designer.h"
#include "platform/report/Generator.h"
#include "platform/report/Report.h"
#include "platform/report/Template.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataGrid.h"

#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

// The list with layouts 7 "NOTA PY" (no template yet) and 8 "NOTA AR"
// (same description as none else); the editor opens through the buttons.
class LayoutNotaFiscal : public LayoutTest {
protected:
    // The base comes first because it creates the database the rows go into, and the rows go in
    // before the list reads them. FormShow is called by hand, as the list itself is not opened
    // modally here.
    void SetUp() override
    {
        LayoutTest::SetUp();
        exec(u"INSERT INTO KORDA_FIS.LAYOUT_NOTA_FISCAL (ID_LAYOUT_NOTA_FISCAL, DESCRICAO) VALUES "
             u"(7, 'NOTA PY'), (8, 'NOTA AR')"_s);
        lista = std::make_unique<TF_LayoutNotaFiscal>();
        F_LayoutNotaFiscal = lista.get();
        lista->FormShow(nullptr);
    }
    // The list is destroyed while the library is still up; the base's TearDown shuts it down
    // afterwards.
    void TearDown() override
    {
        lista.reset();
        LayoutTest::TearDown();
    }

    // Opens layout `id` in the editor and, by "Abrir Arquivo", in the
    // designer, where `acao` works; the editor then closes. The save
    // question gets `respostas` in order.
    void NoDesigner(int id, std::function<void(report::Designer&)> acao,
                    const std::vector<ui::TModalResult>& respostas = {})
    {
        // B_Altera edits the list's current row, so the list is moved to the layout first. A
        // failed check leaves only this helper, not the test that called it.
        ASSERT_TRUE(lista->MainTable.Locate(u"ID_LAYOUT_NOTA_FISCAL"_s, {rtl::Variant(id)}));
        // The expectations are queued in the order the windows appear. The designer runs inside
        // the click in the editor's handler, so e.close() is reached only after the designer has
        // closed.
        script.expectForm<TF_LayoutNotaFiscalDetalhe>([&](TF_LayoutNotaFiscalDetalhe& e) {
            e.B_AbrirArquivo->click();
            e.close();
            return ui::mrNone;
        });
        script.expectForm<report::Designer>([&](report::Designer& d) {
            // The designer holds no transaction: others may write meanwhile.
            EXPECT_FALSE(DataModule_Library->Database1.InTransaction());
            acao(d);
            return ui::mrNone;
        });
        // One answer is queued for each time the question must appear; with no answers, no save
        // question is expected.
        for (ui::TModalResult r : respostas)
            script.expect(u"Deseja salvar as alterações?"_s).ofType(ui::mtConfirmation).answer(r);
        // This click runs the whole chain: editor, designer, questions and both closings.
        lista->B_Altera->click();
        // Nothing left over proves that both windows opened and every question was asked.
        EXPECT_EQ(script.pending(), 0u);
    }

    // Reads the stored template straight from the table; the tests take null bytes as "nothing
    // stored". valor also returns an empty Variant when no row matches, so this alone does not
    // prove that the row exists.
    QByteArray layout(int id)
    {
        return valor(
                   u"SELECT LAYOUT FROM KORDA_FIS.LAYOUT_NOTA_FISCAL WHERE ID_LAYOUT_NOTA_FISCAL = %1"_s.arg(
                       id))
            .toBytes();
    }

    std::unique_ptr<TF_LayoutNotaFiscal> lista;
};

TEST_F(LayoutNotaFiscal, ListShowsKeyAndDescriptionReadOnlyWithoutLocateAndPrint)
{
    EXPECT_EQ(lista->windowTitle(), u"Layout Nota Fiscal");
    EXPECT_EQ(lista->MainTable.SQL.Text().trimmed(), u"SELECT l.* FROM KORDA_FIS.LAYOUT_NOTA_FISCAL l");
    EXPECT_EQ(lista->MainTable.RecordCount(), 2);
    ASSERT_EQ(lista->cxGrid1->ColumnCount(), 2);
    EXPECT_EQ(lista->cxGrid1->Columns(0).Caption, u"Código");
    EXPECT_EQ(lista->cxGrid1->Columns(1).Caption, u"Descrição");
    EXPECT_TRUE(lista->cxGrid1->Columns(0).ReadOnly);
    EXPECT_TRUE(lista->cxGrid1->Columns(1).ReadOnly);
    EXPECT_FALSE(BotaoVisivel(lista->B_Localiza));
    EXPECT_FALSE(BotaoVisivel(lista->B_Print));
    // The editor exists once the list has been shown, before any button opens it.
    EXPECT_EQ(F_LayoutNotaFiscalDetalhe->windowTitle(), u"Detalhes Layout Nota Fiscal");
}

TEST_F(LayoutNotaFiscal, NewLayoutTakesItsKeyFromTheSequenceAndIsStoredInCapitals)
{
    // The sequence is set to 40, so the next key must be 41. The pattern matches the sequence's
    // name whatever prefix it carries.
    exec(u"UPDATE KORDA_SEQUENCES SET LAST_NUMBER = 40 WHERE NAME LIKE '%SQ_LAYOUT_NOTA_FISCAL'"_s);
    script.expectForm<TF_LayoutNotaFiscalDetalhe>([&](TF_LayoutNotaFiscalDetalhe& e) {
        EXPECT_EQ(e.DBText1->text(), u"41");
        QTest::keyClicks(e.DBEditDescricao, u"nota paraguay"_s);
        // A click made in code does not move the keyboard focus, so the edit is told to pass on
        // its text before the record is saved.
        e.DBEditDescricao->UpdateRecord();
        e.B_Grava->click();
        return ui::mrNone;
    });
    lista->B_Novo->click();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(errors, QStringList());
    // Typed in small letters, stored in capitals.
    EXPECT_EQ(valor(u"SELECT DESCRICAO FROM KORDA_FIS.LAYOUT_NOTA_FISCAL WHERE ID_LAYOUT_NOTA_FISCAL = 41"_s)
                  .toString(),
              u"NOTA PARAGUAY");
    // Saving the editor alone stores no template; the designer has not been opened.
    EXPECT_TRUE(layout(41).isNull());
}

TEST_F(LayoutNotaFiscal, EmptyDescriptionOpensNoDesigner)
{
    script.expectForm<TF_LayoutNotaFiscalDetalhe>([&](TF_LayoutNotaFiscalDetalhe& e) {
        // The new layout's description is still empty, so the click ends in an error that goes to
        // the exception hook, and the designer is not created.
        e.B_AbrirArquivo->click();
        EXPECT_EQ(e.RB_Designer, nullptr);
        e.close();
        return ui::mrNone;
    });
    lista->B_Novo->click();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(errors, QStringList{u"É necessário preencher o campo Descrição! Por favor, verifique!"_s});
    // Only the editor was run; a designer would have been a second form.
    EXPECT_EQ(script.forms().size(), 1);
}

TEST_F(LayoutNotaFiscal, DesignerOffersTheThreePipelinesFieldsAndAnEmptyReport)
{
    NoDesigner(7, [&](report::Designer& d) {
        EXPECT_EQ(d.windowTitle(), u"Gerador de Relatórios");
        EXPECT_TRUE(d.report().bands().empty());
        // A layout without a template starts as an empty report named after the layout's
        // description.
        EXPECT_EQ(d.report().name, u"NOTA PY");
        EXPECT_EQ(d.report().page.printer, u"Epson LX-300");
        QStringList nomes;
        for (const report::DesignerPipeline& p : d.pipelines())
            nomes << p.name;
        // The order matters as well: the checks below address the pipelines by their index.
        EXPECT_EQ(nomes, (QStringList{u"RBpp_NotaFiscal"_s, u"RBpp_ItemNota"_s,
                                      u"RBpp_Imprime_Comprovante_Retencao"_s}));
        // fieldIndex gives a negative number for a name the source does not have.
        const auto campo = [&](int p, const char16_t* nome) {
            return d.pipelines()[std::size_t(p)].source->fieldIndex(QString::fromUtf16(nome)) >= 0;
        };
        EXPECT_TRUE(campo(0, u"NUMERO_DOCUMENTO"));
        EXPECT_TRUE(campo(0, u"ID_LAYOUT_NOTA_FISCAL"));
        EXPECT_TRUE(campo(0, u"VALOR_TOTAL_EXTENSO"));
        EXPECT_TRUE(campo(1, u"BASE_IVA_5"));
        EXPECT_TRUE(campo(1, u"SITUACAO_TRIBUTARIA"));
        EXPECT_TRUE(campo(2, u"NUMERO_TITULOS"));
        EXPECT_TRUE(campo(2, u"VALOR_TOTAL_EXTENSO"));
        // Without parameter values: fields, but no rows.
        for (const report::DesignerPipeline& p : d.pipelines()) {
            // The source is moved to its first row before eof() is asked, so the answer is about
            // the data and not about an earlier position.
            p.source->first();
            EXPECT_TRUE(p.source->eof()) << p.name.toStdString();
        }
        ASSERT_EQ(d.Fields->topLevelItemCount(), 3);
        EXPECT_EQ(d.Fields->topLevelItem(0)->text(0), u"RBpp_NotaFiscal");
        d.close();
    });
    // Closed unchanged: no question, nothing written.
    EXPECT_EQ(script.texts(), QStringList());
    EXPECT_EQ(errors, QStringList());
    EXPECT_TRUE(layout(7).isNull());
    // The editor's queries are the manager's, parameters included.
    EXPECT_EQ(F_LayoutNotaFiscalDetalhe->Q_NotaFiscal.SQL.Text().trimmed(), SQL_Q_NotaFiscal().SQL);
    EXPECT_EQ(F_LayoutNotaFiscalDetalhe->Q_ItemNota.SQL.Text().trimmed(), SQL_Q_ItemNota().SQL);
    // Stops the test before Params[0] is read from an empty list.
    ASSERT_EQ(F_LayoutNotaFiscalDetalhe->Q_NotaFiscal.ParamCount(), 1);
    EXPECT_EQ(F_LayoutNotaFiscalDetalhe->Q_NotaFiscal.Params[0].Name(), u"ID_NOTA_FISCAL");
    EXPECT_EQ(F_LayoutNotaFiscalDetalhe->Q_NotaFiscal.Params[0].DataType(), db::FieldType::Float);
}

TEST_F(LayoutNotaFiscal, CancelKeepsTheDesignerOpenWithTheChangesAndYesStoresTheTemplate)
{
    NoDesigner(7,
               [&](report::Designer& d) {
                   d.select(&d.addBand(report::BandType::Detail));
                   d.addField(u"RBpp_NotaFiscal"_s, u"NUMERO_DOCUMENTO"_s);
                   d.report().name.clear(); // a template without a name is named after the layout
                   EXPECT_TRUE(d.modified());
                   // This first close gets the answer Cancel: the designer stays open with band
                   // and field in place, and nothing is written.
                   d.close();
                   EXPECT_FALSE(d.modalEnded());
                   EXPECT_TRUE(d.modified());
                   ASSERT_NE(d.report().band(report::BandType::Detail), nullptr);
                   EXPECT_NE(d.report().find<report::DataText>(u"NUMERO_DOCUMENTO1"_s), nullptr);
                   EXPECT_TRUE(layout(7).isNull());
                   // The second close gets Yes, which stores the template and ends the window.
                   d.close();
                   EXPECT_TRUE(d.modalEnded());
               },
               {ui::mrCancel, ui::mrYes});
    EXPECT_EQ(errors, QStringList());
    const QByteArray gravado = layout(7);
    ASSERT_FALSE(gravado.isEmpty());
    // The bytes are loaded as a template again, so the checks cover what a later run would read
    // and not just what the designer held.
    const std::unique_ptr<report::Report> modelo = report::loadTemplate(gravado);
    // The name was cleared in the designer; saving filled in the layout's description.
    EXPECT_EQ(modelo->name, u"NOTA PY");
    EXPECT_EQ(modelo->sourceName, u"RBpp_NotaFiscal");
    EXPECT_EQ(modelo->page.printer, u"Epson LX-300") << "the new report's printer stays with the template";
    const auto* campo = modelo->find<report::DataText>(u"NUMERO_DOCUMENTO1"_s);
    ASSERT_NE(campo, nullptr);
    EXPECT_EQ(campo->field, u"NUMERO_DOCUMENTO");
    EXPECT_TRUE(layout(8).isNull()) << "only the layout's own row";
    EXPECT_FALSE(DataModule_Library->Database1.InTransaction());

    // Opened again, the designer shows the stored template as it was saved.
    NoDesigner(7, [&](report::Designer& d) {
        EXPECT_EQ(report::saveTemplate(d.report()), gravado);
        EXPECT_FALSE(d.modified());
        d.close();
    });
}

// A layout is printed on the printer it is meant for when the workstation
// has it; otherwise the dialog proposes none (the default one).
TEST_F(LayoutNotaFiscal, TheLayoutsPrinterIsProposedWhenTheWorkstationHasIt)
{
    report::Report modelo;
    modelo.page.printer = u"Epson LX-300"_s;
    modelo.addBand(report::BandType::Title, u"Titulo"_s, 20);
    // Only the generated document is passed on, so it has to carry the printer's name from the
    // report's page settings.
    const report::Document documento = report::generate(modelo);
    // Supplies the workstation's printer list; like the other recorders it works by existing and
    // is not passed to the call.
    os::RecordingShell shell;
    // The first list has the layout's printer, the second does not. The dialog must propose "Epson
    // LX-300" for the first and an empty name for the second.
    for (const QStringList& impressoras :
         {QStringList{u"Laser"_s, u"Epson LX-300"_s}, QStringList{u"Laser"_s}}) {
        shell.setPrinters(impressoras);
        // The dialog is cancelled each time, so nothing is printed and ImprimeDocumento returns
        // false; only the proposed printer is of interest.
        script.next().ofKind(ui::DialogKind::Print).answer(ui::mrCancel);
        EXPECT_FALSE(ImprimeDocumento(documento, nullptr));
        ASSERT_FALSE(script.dialogs().empty());
        EXPECT_EQ(script.dialogs().back().request.value,
                  impressoras.contains(u"Epson LX-300"_s) ? u"Epson LX-300"_s : QString());
    }
    // The caller's printer comes first.
    shell.setPrinters({u"Laser"_s, u"Epson LX-300"_s});
    script.next().ofKind(ui::DialogKind::Print).answer(ui::mrCancel);
    // Both printers are installed and the document names the Epson, yet the name passed by the
    // caller wins.
    EXPECT_FALSE(ImprimeDocumento(documento, nullptr, u"Laser"_s));
    EXPECT_EQ(script.dialogs().back().request.value, u"Laser"_s);
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(LayoutNotaFiscal, NoClosesWithoutStoring)
{
    NoDesigner(8,
               [&](report::Designer& d) {
                   // The band and the label make the report modified, so closing asks once; the
                   // answer No ends the window and drops the changes.
                   d.select(&d.addBand(report::BandType::Title));
                   d.addLabel();
                   d.close();
               },
               {ui::mrNo});
    EXPECT_EQ(errors, QStringList());
    EXPECT_TRUE(layout(8).isNull());
}

// Two layouts sharing a description: each designer run reads and writes its own row.
TEST_F(LayoutNotaFiscal, SharedDescriptionKeepsEachTemplateOnItsOwnRow)
{
    // Without a WHERE clause both rows get the same description.
    exec(u"UPDATE KORDA_FIS.LAYOUT_NOTA_FISCAL SET DESCRICAO = 'NOTA PY'"_s);
    // The list is read again so that it holds the new descriptions.
    lista->MainTable.Close();
    lista->MainTable.Open();
    // Layout 8 is the second of the two: a template stored or looked up by description could land
    // on row 7 instead.
    NoDesigner(8,
               [&](report::Designer& d) {
                   d.select(&d.addBand(report::BandType::Summary));
                   d.close();
               },
               {ui::mrYes});
    EXPECT_TRUE(layout(7).isNull());
    ASSERT_FALSE(layout(8).isNull());
    // The loaded report lives only until the end of this statement, so the band's pointer is
    // compared here and not kept.
    EXPECT_NE(report::loadTemplate(layout(8))->band(report::BandType::Summary), nullptr);
}

TEST_F(LayoutNotaFiscal, DeleteAsksAndRemovesTheLayout)
{
    // The answer is queued before the click, because the question comes up inside it.
    script.expect(u"Deseja excluir registro?"_s).answer(ui::mrYes);
    ASSERT_TRUE(lista->MainTable.Locate(u"ID_LAYOUT_NOTA_FISCAL"_s, {rtl::Variant(8)}));
    lista->B_Exclui->click();
    EXPECT_EQ(errors, QStringList());
    // Exactly one row is left, which lets the next query do without a WHERE clause: it can only
    // return the survivor.
    EXPECT_EQ(valor(u"SELECT COUNT(*) FROM KORDA_FIS.LAYOUT_NOTA_FISCAL"_s).toInt(), 1);
    EXPECT_EQ(valor(u"SELECT DESCRICAO FROM KORDA_FIS.LAYOUT_NOTA_FISCAL"_s).toString(), u"NOTA PY");
}

} // namespace
