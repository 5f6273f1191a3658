// "Fechar Nota" pressed on an open invoice: the divergence check decides the
// situation that is stored.
#include "DivergenciaFixture.h"

#include "module/invoice_editor/U_Nota_Entrada_Fechamento.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"

#include <QPushButton>

#include <QToolButton>

namespace {

class FecharNotaTest : public DivergenciaTest {
protected:
    // The editor's button, as the user presses it; the handler's errors go
    // to the exception hook.
    void Fecha()
    {
        ASSERT_EQ(editor->b_conferir_nota->text(), QStringLiteral("&Fechar Nota"));
        editor->b_conferir_nota->click();
    }
};

TEST_F(FecharNotaTest, WithoutDivergencesTheInvoiceIsStoredClosed)
{
    Abre(1, 1520);
    ASSERT_EQ(Gravado("SITUACAO"), QStringLiteral("A"));
    ui::testing::DialogScript script;
    Fecha();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Gravado("SITUACAO"), QStringLiteral("F"));
    EXPECT_EQ(F("DESCRICAO_SITUACAO").AsString(), QStringLiteral("FECHADA"));
    EXPECT_EQ(editor->b_conferir_nota->text(), QStringLiteral("&Reabrir Nota"));
    EXPECT_EQ(editor->Tipo_Operacao, QStringLiteral("I"));
    EXPECT_EQ(editor->EnviaWebHooks, QStringLiteral("S"));
    EXPECT_FALSE(Divergencia().b_baixar->isEnabled());
}

TEST_F(FecharNotaTest, WithAMandatoryDivergenceTheInvoiceIsStoredDivergent)
{
    // 402 reopened: its order and reception still disagree with the invoice.
    Executa(QStringLiteral("UPDATE KORDA_MAT.NOTA_ENTRADA SET SITUACAO = 'A' WHERE NOTA_ENTRADA = 402"));
    Abre(1, 402);
    ui::testing::DialogScript script;
    int linhas = -1;
    script.expectForm<TF_Consulta_Divergencia_Detalhe_Novo>([&](TF_Consulta_Divergencia_Detalhe_Novo& f) {
        linhas = f.Q_Compra.RecordCount();
        return ui::mrOk;
    });
    Fecha();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_GT(linhas, 0);
    EXPECT_EQ(Gravado("SITUACAO"), QStringLiteral("D"));
    EXPECT_EQ(F("DESCRICAO_SITUACAO").AsString(), QStringLiteral("DIVERGÊNCIAS"));
    EXPECT_EQ(editor->b_conferir_nota->text(), QStringLiteral("&Fechar Nota"));
    EXPECT_EQ(editor->EnviaWebHooks, QStringLiteral("N"));
    EXPECT_TRUE(Divergencia().b_baixar->isEnabled());
}

TEST_F(FecharNotaTest, AnImportLearnsOfTheDivergenceWithoutADialog)
{
    Executa(QStringLiteral("UPDATE KORDA_MAT.NOTA_ENTRADA SET SITUACAO = 'A' WHERE NOTA_ENTRADA = 402"));
    Abre(1, 402);
    NotaGeradaPorXML = true;
    editor->encontrouDivergencia = false;
    ui::testing::DialogScript script;
    editor->Fechamento->b_conferir_notaClick(editor->b_conferir_nota);
    NotaGeradaPorXML = false;
    EXPECT_TRUE(script.texts().isEmpty());
    EXPECT_TRUE(editor->encontrouDivergencia);
    EXPECT_EQ(Gravado("SITUACAO"), QStringLiteral("D"));
}

// A return linked to occurrence reports is not closed until its financial
// rule is chosen.
TEST_F(FecharNotaTest, AReturnWithoutItsFinancialRuleIsRefused)
{
    Abre(1, 5012); // the client 201's return, its report 7701 linked
    editor->HabilitaFornecedorOuCliente(1);
    ui::setShown(BO().GRB_RegraFinanceira, true);
    F("REGRA_FINANCEIRA_DEVOLUCAO").Clear();
    BO().MostraNota();
    ASSERT_FALSE(BO().Q_BO.IsEmpty());
    const QString antes = Gravado("SITUACAO");
    ui::testing::DialogScript script;
    script.expect(QStringLiteral("Atenção! Para continuar escolha a Regra Financeira na aba Dados!"))
        .ofType(ui::mtWarning);
    Fecha();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Gravado("SITUACAO"), antes);
    EXPECT_EQ(editor->b_conferir_nota->text(), QStringLiteral("&Fechar Nota"));
}

} // namespace
