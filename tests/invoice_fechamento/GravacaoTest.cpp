// What the closing and the reopening store, seen from the stored rows.
#include "FechamentoFixture.h"

#include "fakes/webhook/FakeWebhook.h"

using ui::testing::DialogScript;

namespace {

class GravacaoTest : public FechamentoTest {
protected:
    // A finished inventory, counted after today, of the product of material
    // 7001 in a warehouse of company 1; the category does not move stock.
    void InventarioFinalizado(int categoria)
    {
        exec(QStringLiteral("UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET ATUALIZA_ESTOQUE_ENTRADA = 'N' "
                            "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = %1")
                 .arg(categoria));
        exec(QStringLiteral("INSERT INTO KORDA_MAT.MATERIAL (CODIGO_MATERIAL, NOME) VALUES (7001, 'MILHO')"));
        exec(QStringLiteral(
            "INSERT INTO KORDA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL) VALUES (7101, 7001)"));
        exec(QStringLiteral(
            "INSERT INTO KORDA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA) VALUES (31, 1)"));
        exec(QStringLiteral(
            "INSERT INTO KORDA_PCP.PARAMETROS (CODIGO_EMPRESA, UTILIZA_DATA_BASE_INVENTARIO) VALUES (1, 0)"));
        exec(QStringLiteral("INSERT INTO KORDA_PCP.INVENTARIO (ID_INVENTARIO, CODIGO_ALMOXARIFADO, SITUACAO, "
                            "DATA_FIM_CONTAGEM) VALUES (77, 31, 2, SYSDATE + 1)"));
        exec(QStringLiteral("INSERT INTO KORDA_PCP.INVENTARIO_PRODUTO (ID_INVENTARIO, SEQUENCIAL_PRODUTO) "
                            "VALUES (77, 7101)"));
    }

    // The reclassification webhook configured against the fake, and invoice
    // 1490 with a composite item and a reception of the part.
    void WebhookComItemComposto(double sequencial)
    {
        ASSERT_TRUE(webhook.start());
        exec(QStringLiteral("INSERT INTO KORDA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, USUARIO, "
                            "SENHA, TOKEN) VALUES (1, 'KolvarinWebhooks', '%1/', 'integrador', 'senha', "
                            "'token')")
                 .arg(webhook.baseUrl()));
        exec(QStringLiteral("INSERT INTO KORDA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, "
                            "ID_INTEGRACAO_API, NOME_RECURSO, URL, STORED_PROCEDURE) VALUES (1, 1, "
                            "'Reclassificacao', '%1/api/reclassificacao', 'api/reclassificacao')")
                 .arg(webhook.baseUrl()));
        const QString s = QString::number(sequencial, 'f', 0);
        for (const QString& sql :
             {QStringLiteral("INSERT INTO KORDA_FIS.TIPO_ITEM_EFD (ID_TIPO_ITEM_EFD, CODIGO, DESCRICAO) "
                             "VALUES (1, '01', 'MP')"),
              QStringLiteral("INSERT INTO KORDA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, ID_TIPO_ITEM_EFD) "
                             "VALUES (900, 'BOI', 1)"),
              QStringLiteral("INSERT INTO KORDA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, ID_TIPO_ITEM_EFD) "
                             "VALUES (901, 'CARNE', 1)"),
              QStringLiteral("INSERT INTO KORDA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, "
                             "APURACAO_QUANTIDADE_EXPEDIDA) VALUES (900, 900, 1)"),
              QStringLiteral("INSERT INTO KORDA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, "
                             "APURACAO_QUANTIDADE_EXPEDIDA) VALUES (901, 901, 1)"),
              QStringLiteral("INSERT INTO KORDA_MAT.CONTA_CORRENTE_ESTOQUE (SEQUENCIAL_ESTOQUE, "
                             "CODIGO_EMPRESA, CODIGO_MATERIAL) VALUES (77, 1, 901)"),
              QStringLiteral("INSERT INTO KORDA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, "
                             "SEQUENCIAL_NOTA_ENTRADA, VALOR_TOTAL, CODIGO_MATERIAL) VALUES (50, %1, "
                             "100, 900)")
                  .arg(s),
              QStringLiteral("INSERT INTO KORDA_MAT.ITEM_ENTRADA_COMPOSTO (ID_ITEM_ENTRADA_COMPOSTO, "
                             "SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_ITEM_ENTRADA, CODIGO_MATERIAL, "
                             "SEQUENCIAL_ESTOQUE, QUANTIDADE) VALUES (1, %1, 50, 901, 77, 10)")
                  .arg(s),
              QStringLiteral("INSERT INTO KORDA_VEN.COMPOSICAO (ID_COMPOSICAO, SEQUENCIAL_PRODUTO, "
                             "SEQUENCIAL_PRODUTO_COMPOSICAO, QUANTIDADE) VALUES (1, 900, 901, 2)"),
              QStringLiteral("INSERT INTO KORDA_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, "
                             "NUMERO_NOTA_ENTRADA, SERIE, ID_ENTIDADE, TIPO_DOCUMENTO) SELECT 9, 1, "
                             "1490, '1', ID_ENTIDADE, 'N' FROM KORDA_MAT.FORNECEDOR WHERE "
                             "CODIGO_FORNECEDOR = 101"),
              QStringLiteral("INSERT INTO KORDA_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, "
                             "ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO, QUANTIDADE, "
                             "PESO) VALUES (1, 9, 901, 4, 5, 10)")})
            exec(sql);
    }

    fakes::FakeWebhook webhook;
};

// A new invoice is checked with the values it will be stored with, before
// anything of it is written.
TEST_F(GravacaoTest, ANewInvoiceIsCheckedAsItWillBeStored)
{
    Abre(kNotaAberta);
    const int categoria = int(Campo("SEQUENCIAL_CATEGORIA_ENTRADA").AsInteger());
    dados->Q_Nota_Entrada.Cancel();
    InventarioFinalizado(categoria);
    dados->Q_Nota_Entrada.Insert();
    Campo("SEQUENCIAL_CATEGORIA_ENTRADA").SetAsInteger(categoria);
    Campo("DATA_EMISSAO").SetAsDateTime(hoje - 2);
    const double seq = Sequencial();
    // Its item, written ahead of the header as an import does.
    exec(QStringLiteral(
             "INSERT INTO KORDA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
             "CODIGO_MATERIAL) VALUES (9003, %1, 7001)")
             .arg(seq));
    editor->b_conferir_nota->setText(QStringLiteral("&Fechar Nota"));
    DialogScript script;
    script
        .expect(QStringLiteral(
            "Atenção! Não é possível Fechar a Nota pois existe o Inventário 77 finalizado com data "
            "posterior a data de Entrada da Nota."))
        .ofType(ui::mtError);
    EXPECT_FALSE(Clica());
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KORDA_MAT.NOTA_ENTRADA WHERE "
                                   "SEQUENCIAL_NOTA_ENTRADA = %1")
                        .arg(seq))
                  .toInt(),
              0);
    EXPECT_EQ(dados->Q_Nota_Entrada.State(), db::DataSetState::Insert);
}

// An edited entry date is the one the check reads, not the stored one.
TEST_F(GravacaoTest, AnEditedEntryDateIsTheOneChecked)
{
    Abre(kNotaAberta);
    const int categoria = int(Campo("SEQUENCIAL_CATEGORIA_ENTRADA").AsInteger());
    const double seq = Sequencial();
    InventarioFinalizado(categoria);
    exec(QStringLiteral(
             "INSERT INTO KORDA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
             "CODIGO_MATERIAL) VALUES (9004, %1, 7001)")
             .arg(seq));
    // The count ended on the stored entry date: the stored row would pass.
    exec(QStringLiteral("UPDATE KORDA_PCP.INVENTARIO SET DATA_FIM_CONTAGEM = (SELECT TRUNC(DATA_ENTRADA) "
                        "FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = %1)")
             .arg(seq));
    Abre(kNotaAberta);
    Campo("DATA_ENTRADA").SetAsDateTime(std::floor(Campo("DATA_ENTRADA").AsDateTime()) - 1);
    DialogScript script;
    script
        .expect(QStringLiteral(
            "Atenção! Não é possível Fechar a Nota pois existe o Inventário 77 finalizado com data "
            "posterior a data de Entrada da Nota."))
        .ofType(ui::mtError);
    EXPECT_FALSE(Clica());
    EXPECT_EQ(script.pending(), 0u);
}

// Each reopening through the button is a save of its own: the next one, in
// the same workspace, tells the peer again.
TEST_F(GravacaoTest, EveryReopeningThroughTheButtonIsPosted)
{
    Abre(kNotaFechada);
    const double seq = Sequencial();
    WebhookComItemComposto(seq);
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        exec(QStringLiteral(
                 "UPDATE KORDA_MAT.NOTA_ENTRADA SET SITUACAO = 'F' WHERE SEQUENCIAL_NOTA_ENTRADA = %1")
                 .arg(seq));
        Abre(kNotaFechada);
        ASSERT_EQ(editor->b_conferir_nota->text(), QStringLiteral("&Reabrir Nota"));
        DialogScript script;
        EXPECT_TRUE(Clica());
        EXPECT_EQ(Valor(QStringLiteral("SELECT SITUACAO FROM KORDA_MAT.NOTA_ENTRADA WHERE "
                                       "SEQUENCIAL_NOTA_ENTRADA = %1")
                            .arg(seq))
                      .toString(),
                  u"A");
        ASSERT_EQ(webhook.requests().size(), vez + 1);
        EXPECT_TRUE(webhook.requests().back().body.contains("\"operacao\":\"delete\""))
            << webhook.requests().back().body.toStdString();
    }
    webhook.stop();
}

} // namespace
