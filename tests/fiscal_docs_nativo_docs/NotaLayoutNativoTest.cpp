/*
 * Checks the printing of notes on pre-printed layouts through imprimeNotaLayout. Each test puts
 * notes in typing into key list 1, scripts the number confirmation and the print dialog where the
 * run should reach them, and then looks at the printed documents and at each note's SITUACAO. A
 * note moves from D to A once its paper is printed; a refusal, a cancelled confirmation or a
 * cancelled print dialog leaves it at D.
 */
#include "DocumentosNativoFixture.h"

#include "hostdb/LayoutNotaDemoData.h"
#include "module/fiscal_docs/U_eDocValidaNumeroNota.h"
#include "platform/report/testing/PageTexts.h"

namespace {

using namespace Qt::StringLiterals;

// Pre-printed notes: category 5 with the stored 18 x 18 layout, category 6
// "C2" without one.
class NotaLayoutNativoTest : public DocumentosNativoTest {
protected:
    void SetUp() override
    {
        DocumentosNativoTest::SetUp();
        // The layouts must be stored before category 5 is inserted, because that insert looks up
        // the lowest id with a filled LAYOUT. With no such row MIN would still return one line,
        // and the category would silently get a null layout.
        hostdb::fillLayoutNotaDemoData(*banco);
        exec(u"INSERT INTO KORDA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, "
             u"ID_LAYOUT_NOTA_FISCAL) SELECT 5, 'VENDA', MIN(ID_LAYOUT_NOTA_FISCAL) "
             u"FROM KORDA_FIS.LAYOUT_NOTA_FISCAL WHERE LAYOUT IS NOT NULL"_s);
        exec(u"INSERT INTO KORDA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO) "
             u"VALUES (6, 'C2')"_s);
    }
    // Note `id` in typing, number id - 600, of `categoria`, in key list 1.
    void Formulario(int id, int categoria = 5)
    {
        // Number and id move together: 601 becomes note 1 and 651 becomes note 51. The category is
        // set by a separate UPDATE, as it is not among the arguments here.
        Nota(id, u"D"_s, id - 600);
        exec(
            u"UPDATE KORDA_NFE.NOTA_FISCAL SET CATEGORIA = %1 WHERE ID_NOTA_FISCAL = %2"_s.arg(categoria).arg(
                id));
        InsereClausulaIn(1, rtl::Variant(id));
    }
    // The form must open on number 1, so this helper fits only runs whose first note is 601 (601 -
    // 600 = 1).
    void Confirma(ui::TModalResult resposta = ui::mrOk)
    {
        script.expectForm<TF_eDocValidaNumeroNota>([resposta](TF_eDocValidaNumeroNota& f) {
            EXPECT_EQ(f.v_numero_nota, 1.0);
            return resposta;
        });
    }
    void Imprime()
    {
        // The abort that ends a refused run is swallowed, so that the test can go on to check what
        // the run left behind.
        try {
            tela->imprimeNotaLayout(Selecao());
        } catch (const rtl::AbortException&) {
        }
    }
};

TEST_F(NotaLayoutNativoTest, CinquentaEUmaNotasRecusadasAntesDeImprimir)
{
    // Both ends count, so this makes 51 notes, one above the limit of 50.
    for (int id = 601; id <= 651; ++id)
        Formulario(id);
    script.expect(u"Atenção! Envio não permitido, selecione no máximo 50 Notas"_s).ofType(ui::mtWarning);
    Imprime();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(script.forms().isEmpty());
    EXPECT_TRUE(impressos.empty());
    // Counts notes in a state other than D: the limit stops the whole batch, not just the note
    // above it.
    EXPECT_EQ(Valor(u"SELECT COUNT(*) FROM KORDA_NFE.NOTA_FISCAL WHERE SITUACAO <> 'D'"_s), u"0");
}

TEST_F(NotaLayoutNativoTest, ConfirmacaoCanceladaNadaImprimeNemMuda)
{
    Formulario(601);
    Confirma(ui::mrCancel);
    Imprime();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(impressos.empty());
    EXPECT_EQ(Situacao(601), u"D");
}

TEST_F(NotaLayoutNativoTest, SegundaCategoriaSemLayoutDepoisDaPrimeiraImpressa)
{
    Formulario(601);
    // Comes second, so category 5 is already on paper when the missing layout of category 6 is
    // met.
    Formulario(602, 6);
    Confirma();
    // No preferred printer: the dialog proposes none and the default prints.
    script.next().ofKind(ui::DialogKind::Print).answer(ui::mrOk, QString());
    script.expect(u"Layout não cadastrado na Categoria C2! Por favor, verifique!"_s).ofType(ui::mtError);
    Imprime();
    EXPECT_EQ(script.pending(), 0u);
    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_TRUE(report::testing::pageTexts(impressos[0], 0).contains(u"NOTA FISCAL"_s));
    // The failure on the second category does not undo the first: the printed note keeps its new
    // state.
    EXPECT_EQ(Situacao(601), u"A");
    EXPECT_EQ(Situacao(602), u"D");
}

TEST_F(NotaLayoutNativoTest, ImpressoraPreferidaDoUsuarioProposta)
{
    // The three rows form a chain: the employee ties user DEMO to entity 90, and the preferences
    // hang on that entity.
    exec(u"INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME) VALUES (90, 900, 'DEMO')"_s);
    exec(u"INSERT INTO KORDA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME, USERNAME) "
         u"VALUES (9, 90, 'DEMO', 'DEMO')"_s);
    // The name is stored with a space at each end, while the dialog must propose it trimmed.
    exec(u"INSERT INTO KORDA.USUARIO_PREFERENCIAS (ID_USUARIO_PREFERENCIAS, ID_ENTIDADE, "
         u"UTILIZA_IMPRESSAO_EDOC, IMPRESSORA) VALUES (1, 90, 0, ' HP-FISCAL ')"_s);
    // The rows went in after SetUp, so the preferences are loaded again here.
    tela->carregarPreferenciasUsuario();
    Formulario(601);
    Confirma();
    // The print dialog cancelled: the note stays in typing.
    script.next().ofKind(ui::DialogKind::Print).answer(ui::mrCancel);
    Imprime();
    EXPECT_EQ(script.pending(), 0u);
    // Only the print dialog is counted here; the number form is scripted as a form and is not in
    // this list.
    ASSERT_EQ(script.dialogs().size(), 1u);
    EXPECT_EQ(script.dialogs()[0].request.value, u"HP-FISCAL"_s);
    EXPECT_EQ(Situacao(601), u"D");
}

} // namespace
