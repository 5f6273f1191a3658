/*
 * Works the import side of an invoice item through its form: the dialog for a new addition, then
 * the clearance state, exporter, intermediary and transport route. Fields are set on the record
 * and the exit handler is called by hand, since a change of the record does not leave an edit; the
 * radio buttons are really clicked. The handlers then fill or clear the dependent names and
 * entities and show or hide the edits that belong to a choice. Both tests drop the item at the
 * end.
 */
#include "tests/invoice_items/ItemFormFixture.h"

#include "module/invoice_items/U_NotaEntradaDetalheItemAdicao_Novo.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Importacao.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"

#include <QRadioButton>

namespace {

class ImportacaoTest : public ItemFormTest {
protected:
    void SetUp() override
    {
        ItemFormTest::SetUp();
        Executa("UPDATE KORDA.CONFIG_KORDA SET INICIO_IMPOSTO_ENTRADA_AUTO = NULL");
        // Set on all categories before the form opens, so the item is an import whichever category
        // its invoice has.
        Executa("UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET IMPORTACAO = 1");
    }
    static db::Field& F(Item& f, const char* nome)
    {
        return f.MainTable->FieldByName(QString::fromUtf8(nome));
    }
    static void Descarta(Item& f, ui::testing::DialogScript& script)
    {
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
        f.B_Sair->click();
    }
};

// The dialog's callback runs inside the click on b_AdicionaAdicao, so the lines after that click
// see the dialog closed. The refused save keeps the dialog open and the query in Insert; leaving
// it then discards the new row, in the query as well as in the table.
TEST_F(ImportacaoTest, AdditionWithoutNumberIsNotPostedAndTheDialogStays)
{
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        script.expectForm<TF_NotaEntradaDetalheItemAdicao_Novo>([&](TF_NotaEntradaDetalheItemAdicao_Novo& a) {
            script.expect(u"O campo número adição deve ser informado!"_s).ofType(ui::mtWarning);
            a.B_Grava->click();
            EXPECT_FALSE(a.modalEnded());
            EXPECT_EQ(f.Q_Adicao.State(), db::DataSetState::Insert);
            a.B_Sair->click(); // the new addition was left as shown: no question
            // B_Sair has already ended the dialog, so the callback adds no result of its own.
            return ui::mrNone;
        });
        f.b_AdicionaAdicao->click();
        EXPECT_EQ(f.Q_Adicao.RecordCount(), 0);
        Descarta(f, script);
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORDA_MAT.ITEM_ENTRADA_ADICAO").toInt(), 0);
}

TEST_F(ImportacaoTest, ExporterStateIntermediaryAndRoute)
{
    // Read before the update below makes the supplier with the highest code inactive. The demo
    // data must hold an active supplier with a lower code, or both numbers would be the same one.
    const int ativo = Valor("SELECT MIN(CODIGO_FORNECEDOR) FROM KORDA_MAT.FORNECEDOR WHERE SITUACAO = 'A' "
                            "AND ID_ENTIDADE IS NOT NULL")
                          .toInt();
    const QString entidade =
        Valor(QStringLiteral("SELECT ID_ENTIDADE FROM KORDA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = %1")
                  .arg(ativo))
            .toString();
    Executa("UPDATE KORDA_MAT.FORNECEDOR SET SITUACAO = 'I' WHERE CODIGO_FORNECEDOR = "
            "(SELECT MAX(CODIGO_FORNECEDOR) FROM KORDA_MAT.FORNECEDOR)");
    const int inativo = Valor("SELECT MAX(CODIGO_FORNECEDOR) FROM KORDA_MAT.FORNECEDOR").toInt();
    const int pessoa = Valor("SELECT MIN(ID_ENTIDADE) FROM KORDA_VEN.ENTIDADE").toInt();
    const QString nome =
        Valor(QStringLiteral("SELECT NOME FROM KORDA_VEN.ENTIDADE WHERE ID_ENTIDADE = %1").arg(pessoa))
            .toString();
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        TItem_Importacao& i = *f.Importacao;
        F(f, "UF_DESEMBARACO").SetAsString(u"SP"_s);
        i.DBEdit66Exit();
        EXPECT_EQ(F(f, "NOME_UF_DESEMBARACO").AsString(),
                  Valor("SELECT NOME FROM KORDA_MAT.ESTADO WHERE UF = 'SP'").toString());
        F(f, "CODIGO_FORNECEDOR_EXPORTADOR").SetAsInteger(ativo);
        i.DBEdtExportadorExit();
        EXPECT_EQ(F(f, "ID_ENTIDADE_EXPORTADOR").AsString(), entidade);
        // An inactive supplier is no exporter: name and entity go, without a message.
        F(f, "CODIGO_FORNECEDOR_EXPORTADOR").SetAsInteger(inativo);
        i.DBEdtExportadorExit();
        EXPECT_TRUE(F(f, "ID_ENTIDADE_EXPORTADOR").IsNull());
        EXPECT_TRUE(F(f, "RAZAO_FORNECEDOR_EXPORTADOR").IsNull());

        // Button 1 shows the intermediary's edit. Going back to button 0 must hide it and also
        // empty the entity and its name, or a hidden intermediary would be stored with the item.
        i.rgTipoIntermediador->button(1)->click(); // "Importação por conta e ordem"
        EXPECT_TRUE(ui::isShown(i.DBIntermediador));
        F(f, "IMPORT_ID_ENTIDADE_INTER").SetAsInteger(pessoa);
        i.DBIntermediadorExit();
        EXPECT_EQ(F(f, "NOME_INTERMEDIADOR").AsString(), nome);
        i.rgTipoIntermediador->button(0)->click(); // "Importação por conta própria"
        EXPECT_FALSE(ui::isShown(i.DBIntermediador));
        EXPECT_TRUE(F(f, "IMPORT_ID_ENTIDADE_INTER").IsNull());
        EXPECT_TRUE(F(f, "NOME_INTERMEDIADOR").IsNull());

        i.rgViaTransporteIntermediador->button(0)->click(); // "Marítima"
        EXPECT_TRUE(ui::isShown(i.DBEValorAdicionalRenovacao));
        // Filled first, so that the 0 after the change to air shows a real clearing. The stored
        // route is 4 for the button with index 3.
        F(f, "IMPORT_VALOR_ADICIONAL_RENOV").SetAsFloat(25);
        i.rgViaTransporteIntermediador->button(3)->click(); // "Aérea"
        EXPECT_FALSE(ui::isShown(i.DBEValorAdicionalRenovacao));
        EXPECT_EQ(F(f, "IMPORT_VALOR_ADICIONAL_RENOV").AsFloat(), 0);
        EXPECT_EQ(F(f, "TPVIA_TRANSPORTE_INTERMEDIARIO").AsInteger(), 4);
        Descarta(f, script);
    });
    EXPECT_EQ(script.pending(), 0u);
}

} // namespace
