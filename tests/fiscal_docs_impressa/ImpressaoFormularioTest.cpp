/*
 * Checks the printing of invoices on forms: which items land on which document, and how the item
 * query adds up weights and quantities. The fixture prepares two invoices with one distinct item
 * each and puts both in key list 1, from which the window prints. Printed documents are caught by
 * a replacement printer and read back as text, while the totals are tested on the query alone.
 */
#include "tests/fiscal_docs_after/PosFaturamentoFixture.h"

#include "hostdb/LayoutNotaDemoData.h"
#include "module/edoc_manager/prints/U_eDoc_NotaFormulario_SQL.h"
#include "module/fiscal_docs/U_eDocValidaNumeroNota.h"
#include "module/framework/U_Preview.h"
#include "platform/report/Document.h"
#include "platform/rtl/Abort.h"

#include <variant>
#include <vector>

namespace {

using namespace Qt::StringLiterals;

// Two invoices in typing of the category whose layout lists the items.
class ImpressaoFormularioTest : public PosFaturamentoTest {
protected:
    // The layouts must be loaded before the category is inserted, because the category takes the
    // lowest layout id found. MIN over no rows still returns a row, so the wrong order would give
    // a category with a NULL layout instead of an error.
    void SetUp() override
    {
        PosFaturamentoTest::SetUp();
        hostdb::fillLayoutNotaDemoData(*banco);
        exec(u"INSERT INTO KORDA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, "
             u"ID_LAYOUT_NOTA_FISCAL) SELECT 5, 'VENDA', MIN(ID_LAYOUT_NOTA_FISCAL) "
             u"FROM KORDA_FIS.LAYOUT_NOTA_FISCAL WHERE LAYOUT IS NOT NULL"_s);
        // The number is the id less 600, so 601 becomes invoice 1 and 602 becomes invoice 2; the
        // id also serves as the item's own key.
        for (const auto& [id, item] : {std::pair{601, u"PICANHA"}, std::pair{602, u"COSTELA"}}) {
            Nota(id, u"D"_s, id - 600);
            exec(u"UPDATE KORDA_NFE.NOTA_FISCAL SET CATEGORIA = 5 WHERE ID_NOTA_FISCAL = %1"_s.arg(id));
            exec(u"INSERT INTO KORDA_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, NUMERO_ITEM, "
                 u"CODIGO_PRODUTO, "
                 u"DESCRICAO, UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO, TOTAL_ITEM) "
                 u"VALUES (%1, %1, 1, '10', '%2', 'UN', 2, 10, 20)"_s.arg(id)
                     .arg(item));
            InsereClausulaIn(1, rtl::Variant(id));
        }
    }
    // Flattens the text of a document in page and item order. get_if returns null for items of
    // another kind, which are skipped.
    static QStringList Textos(const report::Document& d)
    {
        QStringList r;
        for (const report::Page& p : d.pages)
            for (const report::PageItem& item : p.items)
                if (const auto* t = std::get_if<report::TextItem>(&item))
                    r << t->text;
        return r;
    }
    ui::testing::DialogScript script;
};

TEST_F(ImpressaoFormularioTest, CadaNotaImprimeOsSeusItens)
{
    std::vector<report::Document> impressos;
    // The collector holds a reference to `impressos`, so the previous printer is put back before
    // that vector goes out of scope.
    const TImpressoraDireta anterior =
        DefineImpressoraDireta([&](const report::Document& d) { impressos.push_back(d); });
    // Expected order: one number-check form for the whole selection, then one print dialog for
    // each of the two invoices.
    script.expectForm<TF_eDocValidaNumeroNota>([](TF_eDocValidaNumeroNota&) { return ui::mrOk; });
    script.next().ofKind(ui::DialogKind::Print).answer(ui::mrOk, QString());
    script.next().ofKind(ui::DialogKind::Print).answer(ui::mrOk, QString());
    tela->imprimirNotasFormulario(Selecao());
    DefineImpressoraDireta(anterior);
    EXPECT_EQ(script.pending(), 0u);
    ASSERT_EQ(impressos.size(), 2u);
    const QStringList primeira = Textos(impressos[0]), segunda = Textos(impressos[1]);
    // Each document is checked for its own item and against the other's, so items carried over
    // from the previous invoice would be noticed.
    EXPECT_TRUE(primeira.contains(u"PICANHA"_s)) << primeira.join(u'|').toStdString();
    EXPECT_FALSE(primeira.contains(u"COSTELA"_s)) << primeira.join(u'|').toStdString();
    EXPECT_TRUE(segunda.contains(u"COSTELA"_s)) << segunda.join(u'|').toStdString();
    EXPECT_FALSE(segunda.contains(u"PICANHA"_s)) << segunda.join(u'|').toStdString();
    // Both invoices began in state D; printing moved them to A.
    EXPECT_EQ(Situacao(601), u"A");
    EXPECT_EQ(Situacao(602), u"A");
}

TEST_F(ImpressaoFormularioTest, PesoTotalSomaOPesoDeCadaItem)
{
    // 601: an item sold by the kilo (its quantity is its weight) and one by
    // the unit (its weight comes from the shipped item).
    Venda(701, u"D"_s);
    exec(u"INSERT INTO KORDA_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, NUMERO_ITEM, CODIGO_PRODUTO, "
         u"DESCRICAO, UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO, TOTAL_ITEM, SEQUENCIAL_PRODUTO) VALUES "
         u"(11, 701, 1, '10', 'PICANHA', 'KG', 25.5, 10, 255, 10), "
         u"(12, 701, 2, '20', 'CAIXA', 'UN', 4, 5, 20, 20)"_s);
    // The shipped quantity of product 10 is 3, unlike the 25.5 invoiced, so a total built from
    // shipped quantities would give 7 and not 29.5.
    exec(u"INSERT INTO KORDA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA, "
         u"SEQUENCIAL_PRODUTO, QUANTIDADE, PESO) VALUES (1, 701, 10, 3, 25.5), (2, 701, 20, 4, 8)"_s);
    db::Query itens(banco.get());
    PreparaConsultaNotaFormulario(itens, SQL_Q_ItemNota());
    itens.ParamByName(u"ID_NOTA_FISCAL"_s).SetAsFloat(701);
    itens.Open();
    ASSERT_EQ(itens.RecordCount(), 2);
    for (itens.First(); !itens.Eof(); itens.Next()) {
        // Both rows carry the invoice's totals: weight 25.5 + 8 = 33.5 and quantity 25.5 + 4 =
        // 29.5. These values are exact in binary, so plain equality holds.
        EXPECT_EQ(itens.FieldByName(u"PESO_TOTAL"_s).AsFloat(), 33.5);
        EXPECT_EQ(itens.FieldByName(u"QUANTIDADE_TOTAL"_s).AsFloat(), 29.5);
    }
}

} // namespace
