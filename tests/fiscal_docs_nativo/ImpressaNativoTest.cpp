/*
 * Cancels an invoice printed on a pre-printed form and checks that the form's own cancellation is
 * offered only when the window is opened for a load list. The same invoice is opened twice, first
 * by itself and then through its load list. In the second window the nested dialogs are scripted
 * from inside the handler, and the outcome is read from the recorded database calls and from the
 * invoice's row.
 */
#include "NativoFixture.h"

#include "hostdb/standins/EpecStandIns.h"
#include "module/fiscal_docs/U_eDocCancelamento.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/ui/Controls.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

using Script = ui::testing::DialogScript;

const QString JustificativaImpressa = QStringLiteral("NOTA IMPRESSA COM VALOR ERRADO");

// Company 1 prints its invoices on pre-printed forms (no NF-e): invoice 700
// (number 123) was printed; its outgoing invoice 7000 is on load list 88.
class ImpressaNativoTest : public NativoTest {
protected:
    void SetUp() override
    {
        NativoTest::SetUp();
        exec(QStringLiteral("UPDATE KORDA_VEN.PARAMETROS SET UTILIZA_NFE = 0 WHERE CODIGO_EMPRESA = 1"));
        Nota(700, QStringLiteral("A"), 123);
        exec(QStringLiteral("INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, "
                            "NOTA_SAIDA, ID_NOTA_FISCAL, SITUACAO, SEQUENCIAL_ROMANEIO) "
                            "VALUES (7000, 1, 123, 700, 'I', 88)"));
    }
    QStringList CancelarNFe()
    {
        return hostdb::nfeGenerationCalls(static_cast<sqlite3*>(banco->Handle()))
            .filter(QStringLiteral("CANCELAR_NFE "));
    }
};

TEST_F(ImpressaNativoTest, FormularioSoNoRomaneioCancelaANotaImpressa)
{
    Script script;
    {
        std::unique_ptr<TF_eDoc_Nativo> f = Tela();
        script.expectForm<TF_eDoc_Nativo>([&](TF_eDoc_Nativo& t) {
            EXPECT_TRUE(ui::isShown(t.Pnl_Impressao));
            EXPECT_TRUE(t.BtnCancelaIntegral->isEnabled());
            // Off the load-list tab the form's own cancellation is not offered.
            EXPECT_FALSE(t.BtnCancelaFormulario->isEnabled());
            return ui::mrOk;
        });
        f->gerenciarNFe(700);
    }
    // IN list 14 carries the load lists that gerenciarRomaneio opens; 88 is the one that outgoing
    // invoice 7000 points to.
    LimpaClausulaIn(14);
    InsereClausulaIn(14, rtl::Variant(88));
    std::unique_ptr<TF_eDoc_Nativo> f = Tela();
    script.expectForm<TF_eDoc_Nativo>([&](TF_eDoc_Nativo& t) {
        EXPECT_TRUE(ui::isShown(t.Pnl_Impressao));
        EXPECT_FALSE(ui::isShown(t.Panel1));
        EXPECT_TRUE(t.BtnCancelaFormulario->isEnabled());
        t.b_SelecionarTodos->click();
        // The question and the justification dialog open during the click below, so both must be
        // registered before it.
        script.expect(QStringLiteral("Deseja realmente Cancelar esta(s) Nota(s)?"))
            .ofType(ui::mtConfirmation)
            .answer(ui::mrYes);
        script.expectForm<TF_eDocCancelamento>([](TF_eDocCancelamento& d) {
            EXPECT_EQ(d.imprime, 1);
            d.MemoJustificativaCancelamento->setPlainText(JustificativaImpressa);
            d.B_Sair->click();
            return ui::mrOk;
        });
        t.BtnCancelaFormulario->click();
        EXPECT_TRUE(t.BtnCancelaFormulario->isEnabled());
        return ui::mrOk;
    });
    f->gerenciarRomaneio();
    EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();
    const QStringList chamadas = CancelarNFe();
    ASSERT_EQ(chamadas.size(), 1);
    // Only the beginning is compared, which leaves open what follows the justification in the
    // call.
    EXPECT_TRUE(chamadas[0].startsWith(QStringLiteral("CANCELAR_NFE 700 1 ") + JustificativaImpressa))
        << chamadas[0].toStdString();
    EXPECT_EQ(Valor(QStringLiteral("SELECT SITUACAO FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 700")),
              u"C");
    // The cancellation has to close its own transaction before the window returns.
    EXPECT_FALSE(banco->InTransaction());
}

} // namespace
