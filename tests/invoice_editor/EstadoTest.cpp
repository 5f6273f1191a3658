/*
 * Opens demo invoices in the editor and checks what the user finds: which fields, buttons and tabs
 * are open for each state, what the show reads or resets, and where the header stands. The tests
 * go through Altera, which finds the invoice in the workspace list and shows the one editor of the
 * fixture, so the checks run in the callback while the form is up. Each callback ends with a click
 * on B_Sair, since the scripted form answers mrNone and does not end by itself. Controls that the
 * editor's sections would build are added as plain widgets under its panels.
 */
#include "EditorFixture.h"

#include "platform/ui/PageControl.h"
#include "platform/ui/Screenshot.h"

#include <QDir>
#include <QImage>
#include <QLayout>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The names come in tab order, so comparing them with a literal list also fixes the order.
// isEnabled() is false as well when a parent of the page is disabled.
QStringList paginasHabilitadas(const ui::PageControl* controle)
{
    QStringList nomes;
    for (int i = 0; i < controle->count(); ++i)
        if (controle->widget(i)->isEnabled())
            nomes << controle->widget(i)->objectName();
    return nomes;
}

} // namespace

// A header field of a section stands in pnlDocumento: closed, cancelled,
// denied and awaiting-analysis invoices show it read-only.
TEST_F(EditorTest, EstadoDaNotaDefineOQueSeEdita)
{
    auto* campo = new QLineEdit(editor->pnlDocumento);
    campo->setObjectName(u"DBEditTeste"_s);
    // Read-only and closed are separate questions. Invoices 11 and 12 carry the reopen caption
    // with its button disabled, and only 7 can be reopened and have its protocol button enabled.
    const struct {
        int sequencial;
        bool editavel;
        const char16_t* botaoFechar;
        bool fecharHabilitado;
        bool protocolo;
    } casos[] = {
        {2, true, u"&Fechar Nota", true, false},     // A
        {3, true, u"&Fechar Nota", true, false},     // D
        {4, true, u"&Fechar Nota", true, false},     // V
        {6, true, u"&Fechar Nota", true, false},     // L
        {7, false, u"&Reabrir Nota", true, true},    // F
        {11, false, u"&Reabrir Nota", false, false}, // C
        {12, false, u"&Reabrir Nota", false, false}, // R
        {5, false, u"&Fechar Nota", false, false},   // O: locked for the analysis
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.sequencial);
        ui::testing::DialogScript script;
        Altera(
            caso.sequencial, script,
            [&](TF_Nota_Entrada_Detalhe_Novo& f) {
                EXPECT_EQ(campo->isReadOnly(), !caso.editavel);
                EXPECT_EQ(f.b_conferir_nota->text(), QString::fromUtf16(caso.botaoFechar));
                EXPECT_EQ(f.b_conferir_nota->isEnabled(), caso.fecharHabilitado);
                EXPECT_EQ(f.btnProtocolo->isEnabled(), caso.protocolo);
                // Invoice 5 is read-only without being closed. Invoice 11 gives true here (not
                // editable, not 5), invoice 5 gives false.
                EXPECT_EQ(f.NotaFechada(), !caso.editavel && caso.sequencial != 5);
                f.B_Sair->click();
            },
            [&] {
                // Only invoice 3 of this table asks on leaving; an expectation queued for another
                // one would stay pending.
                if (caso.sequencial == 3)
                    script.expect(u"Ainda possue(m) divergência(s) para esta nota. Deseja realmente sair?"_s)
                        .answer(ui::mrYes);
            });
        // Also shows that the form came up: had the callback never run, its expectation would
        // still be counted here.
        EXPECT_EQ(script.pending(), 0u);
    }
}

TEST_F(EditorTest, NotaEmAnaliseSoAbreConferenciaDivergenciaDeCompraEItens)
{
    auto* enviar = new QToolButton(editor->tbsDivergenciaCompra);
    enviar->setObjectName(u"b_EnviarAnalise"_s);
    ui::testing::DialogScript script;
    Altera(5, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        // Both the lists and the empty result for PageControl2 are exact, so a tab left open by
        // mistake fails as surely as one wrongly locked.
        EXPECT_EQ(paginasHabilitadas(f.PageControl1),
                  QStringList({u"TabSheetItens"_s, u"TabSheetConferencia"_s}));
        EXPECT_EQ(paginasHabilitadas(f.pgcConferencia), QStringList{u"tbsDivergenciaCompra"_s});
        EXPECT_TRUE(paginasHabilitadas(f.PageControl2).isEmpty());
        EXPECT_FALSE(f.B_Grava->isEnabled());
        EXPECT_TRUE(enviar->isEnabled());
        EXPECT_EQ(f.FecharNota1->text(), u"Fechar Nota"_s);
        f.B_Sair->click();
    });

    // An open invoice shown next gets every tab back.
    ui::testing::DialogScript outra;
    Altera(2, outra, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        // The editor is the same object that was just locked for invoice 5, so the show has to
        // undo the lock.
        EXPECT_EQ(paginasHabilitadas(f.PageControl1).size(), f.PageControl1->count());
        EXPECT_TRUE(f.B_Grava->isEnabled());
        f.B_Sair->click();
    });
}

TEST_F(EditorTest, ShowLeFlagsDaCategoriaEReiniciaOsCampos)
{
    Executa("UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET CONTRATO_DESPESA = 1, VALIDA_COMISSAO_COMPRA = 1, "
            "SOLICITAR_BOLETIM_OCORRENCIA = 1, REALIZAR_APONTAMENTO_RET_REM = NULL WHERE "
            "SEQUENCIAL_CATEGORIA_ENTRADA = 1");
    // Two leftovers are planted before the show: this one must be back at 0, while Tipo_Operacao
    // must keep its D.
    editor->FvNFE_Produtor_Rural = 1;
    editor->Tipo_Operacao = u"D"_s;
    ui::testing::DialogScript script;
    Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        EXPECT_EQ(f.obriga_ordem_compra, 1) << "null reads as 1";
        EXPECT_EQ(f.contrato_despesa(), 1);
        EXPECT_TRUE(f.valida_comissao_compra);
        EXPECT_FALSE(f.valida_comissao);
        EXPECT_EQ(f.solicita_boletim_ocorrencia, 1);
        EXPECT_EQ(f.vRealizaApontamentoRetornoNotaRemessa, 0);
        EXPECT_EQ(f.vNFE_Produtor_Rural(), 0);
        EXPECT_EQ(f.auxT, 1);
        EXPECT_EQ(f.v_larguracoluna, 193);
        EXPECT_EQ(f.old_total_produtos, 3120.0);
        EXPECT_EQ(f.ErroChaveAcessoSefaz(), u"N"_s);
        EXPECT_TRUE(f.V_Carrega_CPF_CNPJ);
        EXPECT_TRUE(f.valida_ordem_compra_animais());
        EXPECT_EQ(f.Tipo_Operacao, u"D"_s) << "kept from one invoice to the next";
        EXPECT_EQ(f.PageControl1->activePage(), f.TabSheetItens);
        // At least the old 95 pixels, and never less than the lower tabs need.
        EXPECT_GE(f.pnlPageControl2->height(), 95);
        EXPECT_GE(f.pnlPageControl2->height(), f.pnlPageControl2->minimumSizeHint().height());
        f.B_Sair->click();
    });
}

TEST_F(EditorTest, EditorMostraOCabecalho)
{
    QTemporaryDir pasta;
    const QString arquivo = QDir(pasta.path()).filePath(u"editor.png"_s);
    ui::testing::DialogScript script;
    Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        auto* rotulo = new QLineEdit(u"Fornecedor 101"_s, f.pnlParceiros);
        f.pnlParceiros->layout()->addWidget(rotulo);
        // A widget added to a form already on screen needs its own show() to be in the picture at
        // once.
        rotulo->show();
        QString erro;
        EXPECT_TRUE(ui::grabToPng(&f, arquivo, &erro)) << erro.toStdString();
        EXPECT_TRUE(f.Panel1->isVisible());
        EXPECT_GT(f.Panel1->height(), 0);
        EXPECT_LT(f.Panel1->geometry().top(), f.PageControl1->geometry().top())
            << "the header above the tabs";
        f.B_Sair->click();
    });
    // Read after the editor has closed; pasta must still be alive, because its destructor removes
    // the folder and the picture.
    QImage imagem(arquivo);
    ASSERT_FALSE(imagem.isNull());
    EXPECT_GT(imagem.width(), 500);
}
