/*
 * Checks the printing of pre-printed invoices against a seeded database: the test of the
 * selection, the run that confirms a number and prints, the item query and the enabling of the
 * panel's buttons. Formulario puts invoices into key list 1, Selecao reopens the query over that
 * list, and Imprime runs the printing while the scripted dialogs answer it. Dialog answers have to
 * be queued before the call that raises them, and the selection has to be reopened after the key
 * list changes. Results are read from the stored SITUACAO and from the documents caught in place
 * of the printer.
 */
#include "PosFaturamentoFixture.h"

#include "hostdb/LayoutNotaDemoData.h"
#include "module/edoc_manager/prints/U_eDoc_NotaFormulario_SQL.h"
#include "module/fiscal_docs/U_eDocValidaNumeroNota.h"
#include "module/framework/U_Preview.h"
#include "platform/report/Document.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/PageControl.h"

#include "platform/ui/testing/DialogScript.h"

#include <QLineEdit>
#include <QPushButton>

#include <variant>
#include <vector>

namespace {

using Script = ui::testing::DialogScript;
using namespace Qt::StringLiterals;

// Pre-printed invoices: categories 5 (with the stored 18 x 18 layout) and 6
// "EXPORTACAO" (without one).
class NotaFormularioTest : public PosFaturamentoTest {
protected:
    void SetUp() override
    {
        PosFaturamentoTest::SetUp();
        hostdb::fillLayoutNotaDemoData(*banco);
        // MIN without GROUP BY yields exactly one row, so category 5 is inserted once however many
        // layouts the demo data holds. The demo data has to be filled first, or the category would
        // get a null layout.
        exec(u"INSERT INTO KORDA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, "
             u"ID_LAYOUT_NOTA_FISCAL) SELECT 5, 'VENDA', MIN(ID_LAYOUT_NOTA_FISCAL) "
             u"FROM KORDA_FIS.LAYOUT_NOTA_FISCAL WHERE LAYOUT IS NOT NULL"_s);
        exec(u"INSERT INTO KORDA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO) "
             u"VALUES (6, 'EXPORTACAO')"_s);
    }
    // NF-e `id` in typing, number id - 600, of `categoria`, in key list 1.
    void Formulario(int id, int categoria = 5, const QString& situacao = u"D"_s)
    {
        // The row must exist before the UPDATE below sets its category. Id 601 becomes number 1,
        // the number that Confirma expects.
        Nota(id, situacao, id - 600);
        exec(
            u"UPDATE KORDA_NFE.NOTA_FISCAL SET CATEGORIA = %1 WHERE ID_NOTA_FISCAL = %2"_s.arg(categoria).arg(
                id));
        InsereClausulaIn(1, rtl::Variant(id));
    }
    void Confirma(const QString& numero)
    {
        // The number is captured by value because the handler runs only when the form opens, after
        // Confirma has returned.
        script.expectForm<TF_eDocValidaNumeroNota>([numero](TF_eDocValidaNumeroNota& f) {
            EXPECT_EQ(f.v_numero_nota, numero.toDouble());
            return ui::mrOk;
        });
    }
    void Imprime()
    {
        // An abort is swallowed so that the tests can look at the state it leaves; any other
        // exception still reaches the test and fails it.
        try {
            tela->imprimirNotasFormulario(Selecao());
        } catch (const rtl::AbortException&) {
        }
    }
    Script script;
};

TEST_F(NotaFormularioTest, ValidacaoDaSelecao)
{
    EXPECT_EQ(Selecao().RecordCount(), 0);
    script.expect(u"Atenção! Selecione uma nota para prosseguir! "_s).ofType(ui::mtWarning);
    EXPECT_FALSE(tela->validarSelecaoImpressaoNotas());

    // Ids 601 to 650 are exactly 50 invoices, the highest count accepted; 651 makes the 51st and
    // is refused.
    for (int id = 601; id <= 650; ++id)
        Formulario(id);
    Selecao();
    EXPECT_TRUE(tela->validarSelecaoImpressaoNotas());
    Formulario(651);
    Selecao();
    script.expect(u"Atenção! Envio não permitido, selecione no máximo 50 Notas"_s).ofType(ui::mtWarning);
    EXPECT_FALSE(tela->validarSelecaoImpressaoNotas());
    EXPECT_EQ(script.pending(), 0u);

    // The list is emptied so that the one invoice in state A is refused for its state and not for
    // the count.
    LimpaClausulaIn(1);
    Formulario(701, 5, u"A"_s);
    Selecao();
    script.expect(u"Atenção! Somente é permitido imprimir Notas em Digitação!"_s).ofType(ui::mtWarning);
    EXPECT_FALSE(tela->validarSelecaoImpressaoNotas());
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(NotaFormularioTest, CategoriaSemLayoutParaNaQuelaNotaEAsAnterioresFicamImpressas)
{
    std::vector<report::Document> impressos;
    const TImpressoraDireta anterior =
        DefineImpressoraDireta([&](const report::Document& d) { impressos.push_back(d); });
    // The script holds one number form, one print dialog and then the error, so 602 must fail
    // before it asks for a number of its own.
    Formulario(601);
    Formulario(602, 6);
    Confirma(u"1"_s);
    script.next().ofKind(ui::DialogKind::Print).answer(ui::mrOk, QString());
    script.expect(u"Layout não cadastrado na Categoria EXPORTACAO! Por favor, verifique!"_s)
        .ofType(ui::mtError);
    Imprime();
    EXPECT_EQ(script.pending(), 0u);
    // The hook holds a reference to the local vector, so the former printer is put back before the
    // assertions that could leave the test early.
    DefineImpressoraDireta(anterior);
    EXPECT_EQ(Situacao(601), u"A");
    EXPECT_EQ(Situacao(602), u"D");
    // The category's stored layout, on its 180 x 180 mm form.
    ASSERT_EQ(impressos.size(), 1u);
    ASSERT_EQ(impressos[0].pageCount(), 1);
    QStringList textos;
    for (const report::PageItem& item : impressos[0].pages[0].items)
        if (const auto* t = std::get_if<report::TextItem>(&item))
            textos << t->text;
    EXPECT_TRUE(textos.contains(u"NOTA FISCAL"_s)) << textos.join(u'|').toStdString();
}

TEST_F(NotaFormularioTest, NumeroErradoOuImpressaoCanceladaNaoMarcaImpressa)
{
    Formulario(601);
    // The error dialog is queued inside the handler, just before the click that raises it: 9 is
    // typed where 1 is due. The form is then cancelled and 601 stays in D.
    script.expectForm<TF_eDocValidaNumeroNota>([&](TF_eDocValidaNumeroNota& f) {
        f.Edit1->setText(u"9"_s);
        script
            .expect(u"O Número de Documento informado (9) não corresponde com a Sequencia correta de "
                    u"Numeração das Notas (1). Por favor, verifique!"_s)
            .ofType(ui::mtError);
        f.SpeedButton2Click(&f);
        return ui::mrCancel;
    });
    Imprime();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Situacao(601), u"D");

    // The print dialog cancelled: the invoice was not printed.
    Confirma(u"1"_s);
    script.next().ofKind(ui::DialogKind::Print).answer(ui::mrCancel);
    Imprime();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Situacao(601), u"D");
}

TEST_F(NotaFormularioTest, ItemVendidoPorKGImprimeOPesoComoPeso)
{
    Venda(701, u"D"_s);
    // Only the first item tells the two sources apart: the invoice line says 25.5 KG, while the
    // outgoing item below says 3 units weighing 25.5. The query has to return quantity 3 and
    // weight 25.5.
    exec(u"INSERT INTO KORDA_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, NUMERO_ITEM, CODIGO_PRODUTO, "
         u"DESCRICAO, UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO, TOTAL_ITEM, SEQUENCIAL_PRODUTO) VALUES "
         u"(1, 701, 1, '10', 'PICANHA', 'KG', 25.5, 10, 255, 10), "
         u"(2, 701, 2, '20', 'CAIXA', 'UN', 4, 5, 20, 20)"_s);
    exec(u"INSERT INTO KORDA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA, "
         u"SEQUENCIAL_PRODUTO, QUANTIDADE, PESO) VALUES (1, 701, 10, 3, 25.5), (2, 701, 20, 4, 8)"_s);
    db::Query itens(banco.get());
    PreparaConsultaNotaFormulario(itens, SQL_Q_ItemNota());
    itens.ParamByName(u"ID_NOTA_FISCAL"_s).SetAsFloat(701);
    itens.Open();
    ASSERT_EQ(itens.RecordCount(), 2);
    EXPECT_EQ(itens.FieldByName(u"QUANTIDADE"_s).AsFloat(), 3.0);
    EXPECT_EQ(itens.FieldByName(u"PESO"_s).AsFloat(), 25.5);
    itens.Next();
    EXPECT_EQ(itens.FieldByName(u"QUANTIDADE"_s).AsFloat(), 4.0);
    EXPECT_EQ(itens.FieldByName(u"PESO"_s).AsFloat(), 8.0);
}

TEST_F(NotaFormularioTest, ControlesDoPainelDeImpressao)
{
    nucleo().mostraSomente(TAbaEdoc::NFe);
    tela->PageControl1->setActivePage(tela->TabSheetNFe);
    // Either flag alone enables btnDocumentosPy, as the third call shows with (true, false); with
    // both false it is disabled.
    tela->habilitaControlesImpressao(false, true);
    EXPECT_TRUE(tela->btnComprovantePy->isEnabled());
    EXPECT_TRUE(tela->btnDocumentosPy->isEnabled());
    EXPECT_FALSE(tela->BtnCancelaIntegral->isEnabled());
    tela->habilitaControlesImpressao(false, false);
    EXPECT_FALSE(tela->btnComprovantePy->isEnabled());
    EXPECT_FALSE(tela->btnDocumentosPy->isEnabled());
    tela->habilitaControlesImpressao(true, false);
    EXPECT_TRUE(tela->btnDocumentosPy->isEnabled());
    // Off the load-list tab "Formulário" stays disabled.
    EXPECT_FALSE(tela->BtnCancelaFormulario->isEnabled());
}

} // namespace
