/*
 * Clicks the observation and number-voiding buttons of TF_eDoc and plays the dialogs they open.
 * Windows nest here: the script's callback for TF_eDoc runs while that window is shown, queues the
 * inner forms and messages, and then clicks. Each inner expectation must therefore be queued
 * before its click. Outcomes are read from the database or captured in a local variable, and the
 * pending count shows that no expected dialog was left out.
 */
#include "GerenciadorFixture.h"

#include "module/fiscal_docs/U_Inutilizacao_eDoc.h"
#include "module/fiscal_docs/U_eDocObservacao.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"

#include <QPushButton>
#include <QToolButton>

namespace {

using Script = ui::testing::DialogScript;

// Load list 77 with NF-e 701 and 702 (numbers 101, 102) of outgoing
// invoices 701 and 702, whose body observations are kept.
class ObservacoesTest : public GerenciadorTest {
protected:
    void SetUp() override
    {
        GerenciadorTest::SetUp();
        // Subtracting 600 gives the numbers 101 and 102. The same id serves as invoice and as
        // outgoing invoice, so Observacao(701) reads the text of invoice 701.
        for (int id : {701, 702}) {
            Nota(id, QStringLiteral("D"), id - 600);
            NotaRomaneio(id, id, 77);
        }
        // Gives each row its own text, such as ENTREGA 701, so a test can tell whose text the
        // editor loaded. It has to follow the loop that creates the rows.
        exec(QStringLiteral("UPDATE KORDA_MAT.NOTA_SAIDA SET OBSERVACOES_CORPO = 'ENTREGA ' || "
                            "SEQUENCIAL_NOTA_SAIDA"));
        // Cleared first so that load 77 is the one key in the list.
        LimpaClausulaIn(14);
        InsereClausulaIn(14, rtl::Variant(77));
    }
    // The load-list window with `ids` ticked; `acao` runs with it shown.
    void NoRomaneio(std::initializer_list<int> ids, const std::function<void(TF_eDoc&)>& acao)
    {
        auto f = std::make_unique<TF_eDoc>(banco.get());
        script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
            db::Query& lista = t.nucleo().Q_Romaneio();
            // SEL becomes the number of times the row's id occurs in ids. With {702}, row 701 gets
            // 0 and row 702 gets 1, so a tick left from before is also removed.
            for (lista.First(); !lista.Eof(); lista.Next()) {
                lista.Edit();
                lista.FieldByName(QStringLiteral("SEL"))
                    .SetAsInteger(
                        std::count(ids.begin(), ids.end(),
                                   int(lista.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsInteger())));
                lista.Post();
            }
            acao(t);
            return ui::mrOk;
        });
        // Shows the window and runs the callback above, so the script has to be filled before this
        // call.
        f->gerenciarRomaneio();
        EXPECT_EQ(script.pending(), 0u);
    }
    QString Observacao(int sequencial)
    {
        return Valor(
            QStringLiteral(
                "SELECT OBSERVACOES_CORPO FROM KORDA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = %1")
                .arg(sequencial));
    }

    // Shared by NoRomaneio and the test bodies, so outer and nested dialogs are checked against
    // one script.
    Script script;
};

// With both rows ticked the editor opens on the text of 701, and the question about several
// invoices must be answered yes. The new text then lands in both rows, which are read back from
// NOTA_SAIDA.
TEST_F(ObservacoesTest, NotaEmDigitacaoAbreComOCorpoEGravaNasSelecionadas)
{
    NoRomaneio({701, 702}, [&](TF_eDoc& t) {
        EXPECT_TRUE(ui::isShown(t.btnObservacoesRomaneio));
        script.expectForm<TF_eDocObservacao>([](TF_eDocObservacao& e) {
            EXPECT_EQ(e.DBMemo1->toPlainText(), u"ENTREGA 701");
            EXPECT_FALSE(e.DBMemo1->isReadOnly());
            e.DBMemo1->setPlainText(QStringLiteral("ENTREGAR PELA MANHA"));
            e.B_Grava->click();
            return ui::mrOk;
        });
        script
            .expect(
                QStringLiteral("Atenção! Existe mais de uma NFe selecionada. Esta observação será aplicada "
                               "em todas NFe´s selecionadas.\nCofirma a operação?"))
            .answer(ui::mrYes);
        t.btnObservacoesRomaneio->click();
    });
    EXPECT_EQ(Observacao(701), u"ENTREGAR PELA MANHA");
    EXPECT_EQ(Observacao(702), u"ENTREGAR PELA MANHA");
}

// A cancelled invoice still opens the editor, but read-only; an authorized one gets a warning and
// no editor.
TEST_F(ObservacoesTest, CanceladaAbreSomenteLeituraEAutorizadaRecusa)
{
    exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET SITUACAO = 'C' WHERE ID_NOTA_FISCAL = 702"));
    NoRomaneio({702}, [&](TF_eDoc& t) {
        script.expectForm<TF_eDocObservacao>([](TF_eDocObservacao& e) {
            EXPECT_EQ(e.DBMemo1->toPlainText(), u"ENTREGA 702");
            EXPECT_TRUE(e.DBMemo1->isReadOnly());
            return ui::mrCancel;
        });
        t.btnObservacoesRomaneio->click();
        // Changed while the window stays open and its list is not reopened, so the second click
        // must read the situation from the database afresh.
        exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL = 702"));
        script
            .expect(QStringLiteral("Somente é permitido alterar observações de notas fiscais em digitaçao!"))
            .ofType(ui::mtWarning);
        t.btnObservacoesRomaneio->click();
    });
    EXPECT_EQ(Observacao(702), u"ENTREGA 702");
}

// An empty id list leaves all rows unticked, and the click ends in the warning.
TEST_F(ObservacoesTest, NadaMarcadoPedeUmaNota)
{
    NoRomaneio({}, [&](TF_eDoc& t) {
        script.expect(QStringLiteral("Selecione uma nota para prosseguir!")).ofType(ui::mtWarning);
        t.btnObservacoesRomaneio->click();
    });
}

TEST_F(ObservacoesTest, InutilizacaoNaAbaDeNFe)
{
    // Starts from a type other than the expected 0, so the final check proves that the click on
    // the NF-e tab set it.
    setarTipoInutilizacao(1);
    auto f = std::make_unique<TF_eDoc>(banco.get());
    // Would stay at -1 if the inner form never opened.
    double tipo = -1;
    script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
        EXPECT_TRUE(t.btnInutiliza->isEnabled());
        script.expectForm<TF_Inutilizacao_eDoc>([&](TF_Inutilizacao_eDoc&) {
            tipo = TipoInutilizacao();
            return ui::mrCancel;
        });
        t.btnInutiliza->click();
        return ui::mrOk;
    });
    f->gerenciarNFe(701);
    EXPECT_EQ(tipo, 0.0);
    EXPECT_EQ(script.pending(), 0u);
}

} // namespace
