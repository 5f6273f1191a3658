// Warnings written off by workflow, and the hand-off for analysis.
#include "DivergenciaFixture.h"

#include "platform/rtl/Abort.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

class WorkflowTest : public DivergenciaTest {
protected:
    // Invoice 431 of company 2 (V), whose company writes warnings off by workflow.
    void AbreWorkflow()
    {
        Abre(2, 431);
        VerificaSemLista();
        ASSERT_EQ(F("SITUACAO").AsString(), QStringLiteral("V"));
        editor->b_conferir_nota->setText(QStringLiteral("&Fechar Nota"));
    }
    QPushButton* Botao(const char* nome) { return editor->Controle<QPushButton>(QString::fromUtf8(nome)); }
};

TEST_F(WorkflowTest, WarningsGiveAPendingRequestAndLockTheEditorUntilRejected)
{
    AbreWorkflow();
    ui::testing::DialogScript script;
    script.expectForm<TF_Consulta_Divergencia_Baixar>([](TF_Consulta_Divergencia_Baixar& f) {
        f.Memo1->setPlainText(QStringLiteral("Diferença de preço aprovada pelo comprador."));
        f.B_OK->click();
        return ui::mrNone;
    });
    ASSERT_TRUE(Botao("b_baixar")->isEnabled());
    Botao("b_baixar")->click();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(
        Valor(QStringLiteral("SELECT SITUACAO || '|' || USUARIO || '|' || JUSTIFICATIVA FROM "
                             "KORDA_MAT.APROVACAO_DIVERGENCIA_WORKFLOW WHERE SEQUENCIAL_NOTA_ENTRADA = :S"))
            .toString(),
        QStringLiteral("P|DEMO|Diferença de preço aprovada pelo comprador."));
    EXPECT_EQ(Gravado("JUSTIFICATIVA_BAIXA_DIVERGEN"),
              QStringLiteral("Diferença de preço aprovada pelo comprador."));
    EXPECT_EQ(Gravado("SITUACAO"), QStringLiteral("V")); // the approvers decide
    // Locked: only reopening the divergences and the framework's new/save/exit.
    EXPECT_TRUE(Botao("b_reabrir")->isEnabled());
    EXPECT_TRUE(ui::isShown(Botao("b_reabrir")));
    EXPECT_FALSE(Botao("b_baixar")->isEnabled());
    EXPECT_FALSE(editor->FecharNota1->isEnabled());
    EXPECT_FALSE(editor->BaixarDivergencias1->isEnabled());
    EXPECT_TRUE(editor->ReabrirDivergencias1->isEnabled());
    EXPECT_TRUE(editor->B_Grava->isEnabled());
    // Header edits of three sections: number, supplier, commitment.
    for (const char* nome : {"DBEdit4", "DBEdit1", "DBEdit23"}) {
        SCOPED_TRACE(nome);
        auto* e = editor->Controle<QLineEdit>(QString::fromUtf8(nome));
        ASSERT_NE(e, nullptr);
        EXPECT_FALSE(e->isEnabled());
        EXPECT_EQ(ui::controlColor(e), ui::clMenu);
    }
    EXPECT_TRUE(ui::isShown(Workflow().pnlWorkflow));
    EXPECT_FALSE(ui::isShown(Divergencia().Panel36));
    EXPECT_EQ(Workflow().lblWorkflowSituacao->text(), QStringLiteral("Pendente"));

    // Endorsed still locks; rejected unlocks.
    Executa(QStringLiteral("UPDATE KORDA_MAT.APROVACAO_DIVERGENCIA_WORKFLOW SET SITUACAO = 'V'"));
    Botao("b_reabrir")->click();
    EXPECT_TRUE(Botao("b_reabrir")->isEnabled());
    Executa(QStringLiteral("UPDATE KORDA_MAT.APROVACAO_DIVERGENCIA_WORKFLOW SET SITUACAO = 'R'"));
    Botao("b_reabrir")->click();
    EXPECT_FALSE(Botao("b_reabrir")->isEnabled());
    EXPECT_TRUE(Botao("b_baixar")->isEnabled()); // still V
    EXPECT_TRUE(editor->FecharNota1->isEnabled());
    EXPECT_TRUE(editor->BaixarDivergencias1->isEnabled());
    EXPECT_FALSE(editor->ReabrirDivergencias1->isEnabled());
    EXPECT_EQ(Workflow().lblWorkflowSituacao->text(), QStringLiteral("Reprovado"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
}

TEST_F(WorkflowTest, ApprovedLeavesTheControlsAndAClosedInvoiceNeverLocks)
{
    AbreWorkflow();
    Executa(
        QStringLiteral("INSERT INTO KORDA_MAT.APROVACAO_DIVERGENCIA_WORKFLOW (ID_APROVACAO_DIVERG_WORKFLOW, "
                       "SEQUENCIAL_NOTA_ENTRADA, SITUACAO) VALUES (90, :S, 'A')"));
    Botao("b_baixar")->setEnabled(false);
    Workflow().verificaWorkflow();
    EXPECT_FALSE(Botao("b_baixar")->isEnabled());
    Executa(QStringLiteral("UPDATE KORDA_MAT.APROVACAO_DIVERGENCIA_WORKFLOW SET SITUACAO = 'P'"));
    editor->b_conferir_nota->setText(QStringLiteral("&Reabrir Nota"));
    editor->FecharNota1->setEnabled(true);
    Workflow().verificaWorkflow();
    EXPECT_TRUE(ui::isShown(Workflow().pnlWorkflow));
    EXPECT_FALSE(Botao("b_reabrir")->isEnabled());
    EXPECT_TRUE(editor->FecharNota1->isEnabled()); // not locked
}

TEST_F(WorkflowTest, JustificationModeHidesReopeningAndShowsTheWriteOffPanel)
{
    Abre(1, 1533);
    const QPoint protocolo = editor->btnProtocolo->pos();
    Workflow().verificaWorkflow();
    EXPECT_FALSE(ui::isShown(Botao("b_reabrir")));
    EXPECT_FALSE(Botao("b_reabrir")->isEnabled());
    EXPECT_FALSE(editor->ReabrirDivergencias1->isEnabled());
    EXPECT_TRUE(ui::isShown(Divergencia().Panel36));
    EXPECT_FALSE(ui::isShown(Workflow().pnlWorkflow));
    // "Protocolo" keeps its place on the tool bar, opening after opening.
    EXPECT_EQ(editor->btnProtocolo->pos(), protocolo);
    Workflow().verificaWorkflow();
    EXPECT_EQ(editor->btnProtocolo->pos(), protocolo);
}

TEST_F(WorkflowTest, WorkflowRefusesMandatoryDivergencesAndRecordsNothingWithoutWarnings)
{
    Abre(2, 431);
    Executa(QStringLiteral("UPDATE KORDA_MAT.NOTA_ENTRADA_PARAMETROS SET FORMA_BAIXAR_DIVERGENCIA = 1"));
    {
        // A resolved mandatory divergence still counts for the workflow.
        Executa(QStringLiteral("INSERT INTO KORDA_MAT.NOTA_ENTRADA_DIVERGENCIA (ID_NOTA_ENTRADA_DIVERGENCIA, "
                               "SEQUENCIAL_NOTA_ENTRADA, DESCRICAO, TIPO, TIPO_DIVERGENCIA, SITUACAO) "
                               "VALUES (900, :S, 'Manual', 'O', 'XX', 'R')"));
        // (VALIDAR_NOTA keeps it: it is in an occurrence line of the console.)
        Executa(
            QStringLiteral("INSERT INTO KORDA_MAT.NOTA_ENTRADA_OCORR_ITEM (ID_NOTA_ENTRADA_OCORR_ITEM, "
                           "ID_NOTA_ENTRADA_OCORRENCIA, ID_NOTA_ENTRADA_DIVERGENCIA) VALUES (900, 1, 900)"));
        ui::testing::DialogScript script;
        script
            .expect(QStringLiteral("Para baixar divergências pelo workflow é necessário resolver todas as "
                                   "divergências do tipo \"Obrigatório!\""))
            .ofType(ui::mtInformation);
        EXPECT_THROW(Workflow().verificaAdvertencia(), rtl::AbortException);
        EXPECT_EQ(script.pending(), 0u);
    }
    Executa(QStringLiteral("DELETE FROM KORDA_MAT.NOTA_ENTRADA_OCORR_ITEM"));
    Executa(QStringLiteral("UPDATE KORDA_MAT.ORDEM_COMPRA_ENTREGUE SET VALOR_UNITARIO = 4.5 "
                           "WHERE SEQUENCIAL_NOTA_ENTRADA = :S"));
    ui::testing::DialogScript script; // no dialog at all
    Workflow().verificaAdvertencia();
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KORDA_MAT.APROVACAO_DIVERGENCIA_WORKFLOW")).toInt(),
              0);
}

class AnaliseTest : public DivergenciaTest {
protected:
    // Invoice 402 (D) with its divergences taken into a console occurrence.
    void AbreAnalise()
    {
        Abre(1, 402);
        dados->UtilizaConsoleDivergencia = 1;
        Executa(QStringLiteral("INSERT INTO KORDA_MAT.NOTA_ENTRADA_OCORRENCIA (ID_NOTA_ENTRADA_OCORRENCIA, "
                               "SEQUENCIAL_NOTA_ENTRADA, SITUACAO) VALUES (1, :S, 'P')"));
        Executa(QStringLiteral("INSERT INTO KORDA_MAT.NOTA_ENTRADA_OCORR_ITEM (ID_NOTA_ENTRADA_OCORR_ITEM, "
                               "ID_NOTA_ENTRADA_OCORRENCIA, ID_NOTA_ENTRADA_DIVERGENCIA, TIPO_DIVERGENCIA) "
                               "SELECT ID_NOTA_ENTRADA_DIVERGENCIA, 1, ID_NOTA_ENTRADA_DIVERGENCIA, 'NO' "
                               "FROM KORDA_MAT.NOTA_ENTRADA_DIVERGENCIA WHERE SEQUENCIAL_NOTA_ENTRADA = :S"));
        editor->pgcConferencia->setActivePage(editor->tbsDivergenciaCompra);
        Divergencia().pgcConferenciaChange();
    }
    QPushButton* Enviar() { return Divergencia().b_EnviarAnalise; }
};

TEST_F(AnaliseTest, SendingForAnalysisKeepsThePreviousSituationAndUndoRestoresIt)
{
    AbreAnalise();
    ASSERT_EQ(Divergencia().Q_DivergenciaCompra.RecordCount(), 2);
    EXPECT_TRUE(Enviar()->isEnabled());
    EXPECT_EQ(Enviar()->text(), QStringLiteral("Enviar para Análise"));
    {
        ui::testing::DialogScript script;
        script
            .expect(
                QStringLiteral("Confirma o envio das divergências da Nota Fiscal de Entrada para Análise?"))
            .ofType(ui::mtConfirmation)
            .answer(ui::mrNo);
        EXPECT_THROW(Workflow().b_EnviarAnaliseClick(), rtl::AbortException);
        EXPECT_EQ(Gravado("SITUACAO"), QStringLiteral("D"));
    }
    {
        ui::testing::DialogScript script;
        script
            .expect(
                QStringLiteral("Confirma o envio das divergências da Nota Fiscal de Entrada para Análise?"))
            .answer(ui::mrYes);
        Workflow().b_EnviarAnaliseClick();
    }
    EXPECT_EQ(Gravado("SITUACAO") + Gravado("SITUACAO_ANTERIOR"), QStringLiteral("OD"));
    EXPECT_EQ(Enviar()->text(), QStringLiteral("Desfazer Envio"));
    EXPECT_EQ(F("SITUACAO_NOTA").AsString(), QStringLiteral("O")); // the invoice was reread
    EXPECT_EQ(editor->b_conferir_nota->text(), QStringLiteral("&Fechar Nota"));
    EXPECT_EQ(editor->FecharNota1->text(), QStringLiteral("Fechar Nota"));

    // Reopening the sub-tab keeps the caption by the stored situation.
    Divergencia().pgcConferenciaChange();
    EXPECT_EQ(Enviar()->text(), QStringLiteral("Desfazer Envio"));

    const QString pergunta = QStringLiteral(
        "Deseja \"desfazer\" o envio das divergências da Nota Fiscal de Entrada para Análise?");
    {
        Executa(QStringLiteral("UPDATE KORDA_MAT.NOTA_ENTRADA_DIVERGENCIA SET SITUACAO = 'R' "
                               "WHERE SEQUENCIAL_NOTA_ENTRADA = :S AND TIPO_DIVERGENCIA = 'OC'"));
        ui::testing::DialogScript script;
        script.expect(pergunta).answer(ui::mrYes);
        script
            .expect(QStringLiteral("É necessário desfazer a Resolução no Console de Divergências Compras "
                                   "Suprimentos antes de Desfazer o Envio!"))
            .ofType(ui::mtError);
        EXPECT_THROW(Workflow().b_EnviarAnaliseClick(), rtl::AbortException);
        EXPECT_EQ(Gravado("SITUACAO"), QStringLiteral("O"));
    }
    Executa(QStringLiteral("UPDATE KORDA_MAT.NOTA_ENTRADA_DIVERGENCIA SET SITUACAO = 'P' "
                           "WHERE SEQUENCIAL_NOTA_ENTRADA = :S"));
    ui::testing::DialogScript script;
    script.expect(pergunta).answer(ui::mrYes);
    Workflow().b_EnviarAnaliseClick();
    EXPECT_EQ(Gravado("SITUACAO"), QStringLiteral("D"));
    EXPECT_TRUE(Gravado("SITUACAO_ANTERIOR").isEmpty());
    EXPECT_EQ(Enviar()->text(), QStringLiteral("Enviar para Análise"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
}

TEST_F(AnaliseTest, PendingEditsAreStoredBeforeTheHandOff)
{
    AbreAnalise();
    F("DOCUMENTO").SetAsString(QStringLiteral("DOC-ANTES-DA-ANALISE"));
    ui::testing::DialogScript script;
    script.expect(QStringLiteral("Confirma o envio das divergências da Nota Fiscal de Entrada para Análise?"))
        .answer(ui::mrYes);
    Workflow().b_EnviarAnaliseClick();
    EXPECT_EQ(Gravado("DOCUMENTO"), QStringLiteral("DOC-ANTES-DA-ANALISE"));
    EXPECT_EQ(Gravado("SITUACAO"), QStringLiteral("O"));
}

} // namespace
