#include "tests/nfe_text/NfeFixture.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

// A load invoice whose sales order has a payment condition and, or not, a
// delivery place of the customer.
class FaturamentoTest : public NfeTest {
protected:
    void SetUp() override
    {
        NfeTest::SetUp();
        notaFaturamento(1, 901);
        exec("INSERT INTO KORDA_VEN.CONDICAO_PAGAMENTO (CODIGO_CONDICAO_PAGAMENTO, DESCRICAO, TIPO_CONDICAO)"
             " VALUES (4, '30 DIAS', 1)");
        exec(
            "INSERT INTO KORDA_FIN.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, CODIGO_CLIENTE, ENDERECO, NUMERO,"
            " BAIRRO, ID_CIDADE) VALUES (8, 1, 'ROD. BR-277 KM 5', NULL, 'DISTRITO INDUSTRIAL', 1)");
        exec("INSERT INTO KORDA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE,"
             " CODIGO_CONDICAO_PAGAMENTO, SEQUENCIAL_LOCAL_ENTREGA) VALUES (70, 1, 1, 4, 8)");
        exec("UPDATE KORDA_MAT.NOTA_SAIDA SET SEQUENCIAL_PEDIDO = 70");
    }

    QStringList registros()
    {
        ui::testing::DialogScript script;
        script.next().answer(ui::mrOk);
        gera({1}, u"F"_s);
        const QStringList nomes = arquivos();
        EXPECT_EQ(nomes.size(), 1);
        return nomes.isEmpty() ? QStringList() : QString::fromLatin1(conteudo(nomes.first())).split(u'\r');
    }
};

TEST_F(FaturamentoTest, TheOrderGivesThePaymentIndicatorAndTheDeliveryPlace)
{
    const QStringList r = registros();
    ASSERT_GT(r.size(), 10);
    EXPECT_EQ(r.at(2).section(u'|', 4, 4), u"1"_s) << r.at(2).toStdString();
    const int e05 = int(r.indexOf(QRegularExpression(u"^E05\\|.*"_s)));
    ASSERT_GT(e05, 0);
    EXPECT_EQ(r.at(e05 + 1),
              u"G|12345678000195|ROD. BR-277 KM 5|SN| |DISTRITO INDUSTRIAL|4104808|Cascavel|PR|"_s);
}

TEST_F(FaturamentoTest, WithoutDeliveryPlaceOrConditionThereIsNoGAndIndicatorZero)
{
    exec("UPDATE KORDA_VEN.PEDIDO SET CODIGO_CONDICAO_PAGAMENTO = NULL, SEQUENCIAL_LOCAL_ENTREGA = NULL");
    const QStringList r = registros();
    ASSERT_GT(r.size(), 10);
    EXPECT_EQ(r.at(2).section(u'|', 4, 4), u"0"_s) << r.at(2).toStdString();
    EXPECT_EQ(r.indexOf(QRegularExpression(u"^G\\|.*"_s)), -1);
}

TEST_F(FaturamentoTest, AnItemWithTwoBatchRowsGivesTwoItemsWithTheirBatchWeights)
{
    exec("INSERT INTO KORDA_VEN.ITEM_SAIDA_PRODUTO_LOTE (ID_ITEM_SAIDA_PRODUTO_LOTE, SEQUENCIAL_ITEM_SAIDA, "
         "PESO)"
         " VALUES (1, 1, 2)");
    exec("INSERT INTO KORDA_VEN.ITEM_SAIDA_PRODUTO_LOTE (ID_ITEM_SAIDA_PRODUTO_LOTE, SEQUENCIAL_ITEM_SAIDA, "
         "PESO)"
         " VALUES (2, 1, 3)");
    const QStringList r = registros();
    const QStringList itens = r.filter(QRegularExpression(u"^[HI]\\|"_s));
    ASSERT_EQ(itens.size(), 4) << itens.join(u'\n').toStdString();
    EXPECT_EQ(itens.at(0), u"H|1| |"_s);
    EXPECT_EQ(itens.at(1).section(u'|', 9, 11), u"2.0000|10.0000|50.00"_s) << itens.at(1).toStdString();
    EXPECT_EQ(itens.at(1).section(u'|', 14, 14), u"5.0000"_s);
    EXPECT_EQ(itens.at(2), u"H|2| |"_s);
    EXPECT_EQ(itens.at(3).section(u'|', 9, 9), u"3.0000"_s) << itens.at(3).toStdString();
}
