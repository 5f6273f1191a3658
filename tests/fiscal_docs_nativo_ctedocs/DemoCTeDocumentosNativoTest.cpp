/*
 * Runs the demo database's documents through Ex_Gerenciador_eDoc and checks the previews, sending,
 * mail and observations, then the layout of the conference DACTE. Handlers for the manager window
 * and for the windows it opens are queued first; the call then opens the manager and the handlers
 * do the clicking. Results are read from three places afterwards: what the handlers gathered, the
 * files the shell was asked to open, and the database rows.
 */
#include "hostdb/CteNativoDemoData.h"
#include "hostdb/CteNativoViagemDemoData.h"
#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/edoc_manager/native/U_eDoc_Nativo.h"
#include "module/fiscal_docs/Ex_eDoc.h"
#include "module/fiscal_docs/U_eDocObservacao.h"
#include "module/framework/U_Preview.h"
#include "platform/db/Query.h"
#include "platform/os/RecordingShell.h"
#include "platform/report/Document.h"
#include "platform/report/PdfMerge.h"
#include "platform/report/PreviewWidget.h"
#include "platform/report/testing/PageLayout.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"
#include "tests/fiscal_docs_nativo_cte/DemoCTeNativoFixture.h"
#include "tests/main/FixtureSql.h"
#include "tests/main/PreviewCapturado.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QToolButton>

#include <optional>

namespace {

using Script = ui::testing::DialogScript;

class DemoCTeDocumentosNativoTest : public DemoCTeNativoTest {
protected:
    // Keeps a list of the files asked to be opened, which is how the tests see a preview that goes
    // out as a PDF and not to the preview window.
    os::RecordingShell shell;
};

// The host's "CT-e 7801 da filial Curitiba (componentes)": in typing it is
// previewed in the conference DACTE; once sent, as the component's DACTE,
// and its e-mail goes to the sender's billing addresses (none in the demo).
TEST_F(DemoCTeDocumentosNativoTest, PreviewAntesEDepoisDoEnvioEEmailDoCTeDoMenu)
{
    Script script;
    QStringList titulos, vermelho;
    script.expectForm<TF_eDoc_Nativo>([&](TF_eDoc_Nativo& t) {
        // Only one preview window is queued, for the first click. After the sending, the second
        // click must open a file instead, as the title and shell checks below confirm.
        script.expectForm<TF_Preview>([&](TF_Preview& p) {
            QCoreApplication::processEvents();
            if (!p.Executed)
                p.NumEdit1Enter(&p);
            const report::Document* d = p.ppViewer1->document();
            titulos << (d ? d->title : QString());
            return ui::mrCancel;
        });
        t.btnPreview->click();
        // Checked before the sending, so that the one file counted at the end can only come from a
        // later step.
        EXPECT_TRUE(shell.opened().isEmpty());
        t.btnEnvia->click();
        t.btnPreview->click();
        // The answer must be queued before btnReenvia is clicked, because the question comes up
        // during the click.
        script.expect(QStringLiteral("Deseja reenviar o email da CTe?")).answer(ui::mrYes);
        t.btnReenvia->click();
        // Keeps the red lines alone, so the final comparison proves that the missing address is
        // the one failure logged.
        for (const TLinhaLogEdoc& l : t.nucleo().log())
            if (l.cor == QColor(Qt::red))
                vermelho << l.texto;
        return ui::mrOk;
    });
    Ex_Gerenciador_eDoc(3, hostdb::DemoCteNativo);
    EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();
    // One title for two preview clicks: the second showed no preview window.
    EXPECT_EQ(titulos, QStringList{QStringLiteral("DACTE de Conferência")});
    EXPECT_EQ(teste::valor(*banco, QStringLiteral("SELECT SITUACAO FROM KORDA_FIS.CTE WHERE ID_CTE = %1")
                                       .arg(hostdb::DemoCteNativo)),
              u"A");
    ASSERT_EQ(shell.opened().size(), 1);
    EXPECT_EQ(report::pdfPageCount(shell.opened().first()), 1);
    EXPECT_EQ(vermelho, QStringList{QStringLiteral("Não existe email cadastrado para destinatário: Aço Forte "
                                                   "Distribuidora de Metais Ltda, cte :7801")});
}

// The host's "Viagem 9750 da filial Curitiba (componentes, CT-e 7802)": the
// trip tab's "Observações" edit the CT-e's observations.
TEST_F(DemoCTeDocumentosNativoTest, ObservacoesDaViagemDoMenu)
{
    Script script;
    script.expectForm<TF_eDoc_Nativo>([&](TF_eDoc_Nativo& t) {
        db::Query& lista = t.nucleo().Q_Viagem();
        // With a single row there is no need to move in the list: the tick below goes to the
        // current row.
        EXPECT_EQ(lista.RecordCount(), 1);
        lista.Edit();
        lista.FieldByName(QStringLiteral("SEL")).SetValue(rtl::Variant(1));
        lista.Post();
        auto* botao = t.TabSheetViagem->findChild<QPushButton*>(QStringLiteral("btnObservacoesViagem"));
        // EXPECT and a plain return take the place of ASSERT, which cannot be used in a lambda
        // that returns a value. The return keeps a missing button from being used as a null
        // pointer.
        EXPECT_NE(botao, nullptr);
        if (!botao)
            return ui::mrOk;
        script.expectForm<TF_eDocObservacao>([](TF_eDocObservacao& e) {
            // The stored text is checked before it is replaced, so the test covers reading as well
            // as saving.
            EXPECT_EQ(e.DBMemo1->toPlainText(), u"Descarga somente no período da manhã.");
            e.DBMemo1->setPlainText(QStringLiteral("Descarga pela doca 3."));
            e.B_Grava->click();
            return ui::mrOk;
        });
        botao->click();
        return ui::mrOk;
    });
    Ex_Gerenciador_eDoc(4, hostdb::DemoViagemNativo);
    EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();
    // The trip's constant is used here as ID_CTE, so the demo data must give the trip and its CT-e
    // the same id.
    EXPECT_EQ(
        teste::valor(*banco, QStringLiteral("SELECT OBSERVACOES_GERAIS FROM KORDA_FIS.CTE WHERE ID_CTE = %1")
                                 .arg(hostdb::DemoViagemNativo)),
        u"Descarga pela doca 3.");
}

// "Preview" on the host's CT-e 7801 in typing: the conference DACTE, the
// component's sheet marked across "Documento" "sem" "Valor Fiscal", its
// captions whole and the issue date and time as a Brazilian reader writes
// them.
TEST_F(DemoCTeDocumentosNativoTest, DacteDeConferenciaDoMenuComAsLegendasInteiras)
{
    using namespace report::testing;
    using namespace Qt::StringLiterals;
    Script script;
    // Stays empty if no preview is captured. The ASSERT after the call then stops the test before
    // the value is read.
    std::optional<report::Document> conferencia;
    script.expectForm<TF_eDoc_Nativo>([&](TF_eDoc_Nativo& t) {
        CapturaPreview(script, conferencia);
        t.btnPreview->click();
        return ui::mrOk;
    });
    Ex_Gerenciador_eDoc(3, hostdb::DemoCteNativo);
    ASSERT_TRUE(conferencia.has_value());
    const report::Document& d = *conferencia;
    ASSERT_EQ(d.pageCount(), 1);
    // Added to every fixed coordinate below, so the other figures count from this origin. The
    // title, for example, is looked up at x 80.0 + 6.35 = 86.35 and y 1.9 + 6.35 = 8.25.
    const double m = 6.35;
    EXPECT_EQ(textAt(d, 0, m + 80.0, m + 1.9), u"DACTE");
    EXPECT_EQ(textAt(d, 0, m + 29.4, m + 2.1), u"Korda Demonstração - Filial Curitiba");
    EXPECT_EQ(textAt(d, 0, m + 158.0, m + 7.2), u"RODOVIÁRIO");
    EXPECT_EQ(textAt(d, 0, m + 97.1, m + 21.4), u"7801");
    // The issue as the row holds it, to the minute.
    EXPECT_EQ(textAt(d, 0, m + 130.4, m + 21.4),
              teste::valor(*banco, QStringLiteral("SELECT TO_CHAR(DATA_EMISSAO, 'DD/MM/YYYY HH24:MI') FROM "
                                                  "KORDA_FIS.CTE WHERE ID_CTE = %1")
                                       .arg(hostdb::DemoCteNativo)));
    // Compared with the row and not with a literal, so the test does not depend on which key the
    // demo data holds.
    EXPECT_EQ(textAt(d, 0, m + 67.5, m + 32.3),
              teste::valor(*banco, QStringLiteral("SELECT CHAVE_ACESSO FROM KORDA_FIS.CTE WHERE ID_CTE = %1")
                                       .arg(hostdb::DemoCteNativo)));
    EXPECT_EQ(textAt(d, 0, m + 2.6, m + 62.2), u"CFOP - NATUREZA DE OPERAÇÃO");
    EXPECT_EQ(textAt(d, 0, m + 163.0, m + 17.0), u"INSC. SUFRAMA DESTINATÁRIO");
    // Below the components and documents, the lines move with their rows.
    const double total = findText(d, 0, u"VALOR TOTAL DO SERVIÇO"_s).box.top();
    EXPECT_EQ(textAt(d, 0, m + 58.2, total), u"1.240,00");
    const double motorista = findText(d, 0, u"NOME DO MOTORISTA"_s).box.top();
    EXPECT_EQ(textAt(d, 0, m + 2.6, motorista + 2.5), u"João Demonstração");
    // These helpers return the offending texts, so an empty result means none, and a failure
    // prints which ones they are.
    EXPECT_EQ(clippedTexts(d, 0), "");
    // The three words of the mark lie across the sheet on purpose and are therefore left out of
    // the overlap check.
    EXPECT_EQ(overlappingTexts(d, 0, {u"Documento"_s, u"sem"_s, u"Valor Fiscal"_s}), "");
    EXPECT_EQ(textsOutside(d, 0), "");
}

} // namespace
