/*
 * Emits a single load invoice with type F and checks how its sales order, customer, products and
 * parameters shape the records. SetUp links the invoice to order 70. Each test then updates rows
 * before calling registros(), which emits the invoice and returns the file's records. Several
 * tests emit twice to compare a part that is present with the same part left out, and they remove
 * the first file in between because registros() expects exactly one.
 */
#include "tests/nfe_text/NfeFixture.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

// A load invoice whose sales order has a payment condition and, or not, a
// delivery place of the customer.
class FaturamentoTest : public NfeTest {
protected:
    // The base SetUp must run first. The final update has no WHERE clause and reaches invoice 1,
    // the one created here, so a second invoice added before it would be tied to order 70 as well.
    void SetUp() override
    {
        NfeTest::SetUp();
        notaFaturamento(1, 901);
        exec("INSERT INTO KORDA_VEN.CONDICAO_PAGAMENTO (CODIGO_CONDICAO_PAGAMENTO, DESCRICAO, TIPO_CONDICAO)"
             " VALUES (4, '30 DIAS', 1)");
        // The place has no number, which must come out as SN, and refers to its city by id, from
        // which the text gets code, name and UF.
        exec(
            "INSERT INTO KORDA_FIN.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, CODIGO_CLIENTE, ENDERECO, NUMERO,"
            " BAIRRO, ID_CIDADE) VALUES (8, 1, 'ROD. BR-277 KM 5', NULL, 'DISTRITO INDUSTRIAL', 1)");
        exec("INSERT INTO KORDA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE,"
             " CODIGO_CONDICAO_PAGAMENTO, SEQUENCIAL_LOCAL_ENTREGA) VALUES (70, 1, 1, 4, 8)");
        exec("UPDATE KORDA_MAT.NOTA_SAIDA SET SEQUENCIAL_PEDIDO = 70");
    }

    // Answers the one message of a successful emission and reads the file as Latin-1. An empty
    // folder gives an empty list, so callers check the size before indexing.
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

// The payment condition of type 1 gives indicator 1 in the fifth field of the third record. The
// delivery place adds a G record that must come directly after the recipient's address.
TEST_F(FaturamentoTest, TheOrderGivesThePaymentIndicatorAndTheDeliveryPlace)
{
    const QStringList r = registros();
    ASSERT_GT(r.size(), 10);
    EXPECT_EQ(r.at(2).section(u'|', 4, 4), u"1"_s) << r.at(2).toStdString();
    // indexOf with a regular expression matches whole strings, so the pattern needs the trailing
    // '.*'. filter(), used elsewhere, is content with a partial match.
    const int e05 = int(r.indexOf(QRegularExpression(u"^E05\\|.*"_s)));
    ASSERT_GT(e05, 0);
    EXPECT_EQ(r.at(e05 + 1),
              u"G|12345678000195|ROD. BR-277 KM 5|SN| |DISTRITO INDUSTRIAL|4104808|Cascavel|PR|"_s);
}

// Without a condition the indicator falls to 0 here, whereas a cattle purchase without payment
// forms gives 2.
TEST_F(FaturamentoTest, WithoutDeliveryPlaceOrConditionThereIsNoGAndIndicatorZero)
{
    exec("UPDATE KORDA_VEN.PEDIDO SET CODIGO_CONDICAO_PAGAMENTO = NULL, SEQUENCIAL_LOCAL_ENTREGA = NULL");
    const QStringList r = registros();
    ASSERT_GT(r.size(), 10);
    EXPECT_EQ(r.at(2).section(u'|', 4, 4), u"0"_s) << r.at(2).toStdString();
    EXPECT_EQ(r.indexOf(QRegularExpression(u"^G\\|.*"_s)), -1);
}

// One sale item with batch weights 2 and 3 is emitted as two items, numbered 1 and 2 in the H
// records.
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
    // Field 9 holds the quantity and takes the batch weight, 2.0000 here and 3.0000 in the second
    // item.
    EXPECT_EQ(itens.at(1).section(u'|', 9, 11), u"2.0000|10.0000|50.00"_s) << itens.at(1).toStdString();
    EXPECT_EQ(itens.at(1).section(u'|', 14, 14), u"5.0000"_s);
    EXPECT_EQ(itens.at(2), u"H|2| |"_s);
    EXPECT_EQ(itens.at(3).section(u'|', 9, 9), u"3.0000"_s) << itens.at(3).toStdString();
}

TEST_F(FaturamentoTest, AdditionalInformationNamesProducerSequenceFreightIcmsSufframaAndSeal)
{
    exec("UPDATE KORDA_FIS.EMPRESA SET SIF = '1234'");
    // A row without a producer name makes the text fall back on KORDA ALIMENTOS LTDA. The row
    // itself is kept and later given a name to test the other branch.
    exec("INSERT INTO KORDA_VEN.EMPRESA_SIF_NFE (CGC, NOME_PRODUTOR) VALUES ('04252011000110', NULL)");
    exec("UPDATE KORDA_VEN.PEDIDO SET ORDEM_CARREGAMENTO = 3");
    // The freight ICMS is worked out from the parameter's rate: 1000 at 12% = 120,00.
    exec("UPDATE KORDA_VEN.PARAMETROS SET IMPRIME_ICMS_FRETE_NOTA = 1, ALIQUOTA_FRETE = 12, "
         "UTILIZA_SELO_FISCAL = 1");
    exec("UPDATE KORDA_VEN.CATEGORIA_PEDIDO SET VALIDA_SUFRAMA = 1");
    // This date is printed, while the day before, set further down, counts as expired, so the
    // limit lies between the two.
    exec("UPDATE KORDA_FIN.CLIENTE SET SUFRAMA = '200100300', DATA_VALIDADE_SUFRAMA = TO_DATE('31/03/2014', "
         "'DD/MM/YYYY')");
    exec("UPDATE KORDA_MAT.NOTA_SAIDA SET FRETE = 1000, SELO_FISCAL = 'S-77', OBSERVACOES_CORPO = 'Corpo',"
         " OBSERVACOES_ADICIONAIS = 'Fim'");
    QStringList r = registros();
    ASSERT_FALSE(r.isEmpty());
    EXPECT_EQ(r.filter(QRegularExpression(u"^Z\\|"_s)),
              QStringList(
                  u"Z| |MERCADORIA PRODUZIDA POR KORDA ALIMENTOS LTDA SIF 1234. Romaneio: 7. Nro pedido: 70. "
                  u"Seq.: 3. Valor frete: 1.000,00.  Base Calculo Frete: 1.000,00 Valor ICMS frete: 120,00 "
                  u"Aliq.: 12,00. Corpo. Cadastro SUFRAMA nro: 200100300 Validade: 31/03/2014. Esta NF-e "
                  u"acompanha selo fiscal nro. S-77. Fim. |"_s));
    // A named producer; an expired SUFRAMA registration and parameters off
    // leave their parts out.
    exec("UPDATE KORDA_VEN.EMPRESA_SIF_NFE SET NOME_PRODUTOR = 'FRIGORIFICO OESTE'");
    exec("UPDATE KORDA_FIN.CLIENTE SET DATA_VALIDADE_SUFRAMA = TO_DATE('30/03/2014', 'DD/MM/YYYY')");
    // Switching off the freight parameter removes the base, ICMS and rate, but the freight value
    // itself is still printed.
    exec("UPDATE KORDA_VEN.PARAMETROS SET IMPRIME_ICMS_FRETE_NOTA = 0, UTILIZA_SELO_FISCAL = 0");
    // Without this, the second emission would leave two files, and the size check in registros()
    // would fail.
    QFile::remove(QDir(pasta.path()).filePath(arquivos().value(0)));
    r = registros();
    EXPECT_EQ(
        r.filter(QRegularExpression(u"^Z\\|"_s)),
        QStringList(u"Z| |MERCADORIA PRODUZIDA POR FRIGORIFICO OESTE SIF 1234. Romaneio: 7. Nro pedido: 70. "
                    u"Seq.: 3. Valor frete: 1.000,00. Corpo. Fim. |"_s));
}

// For a company in the 'AGRI' branch, the property replaces the address, telephone and state
// registration, while the name and the CNPJ in E02 remain the customer's.
TEST_F(FaturamentoTest, AnAgriculturalCompanysRuralPropertyIsTheRecipientsAddress)
{
    exec("UPDATE KORDA_FIS.EMPRESA SET RAMO_ATIVIDADE = 'AGRI'");
    exec("INSERT INTO KORDA_AGR.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ENDERECO, CEP, TELEFONE, "
         "INSCRICAO_ESTADUAL)"
         " VALUES (3, 'LINHA SÃO JOÃO', '85800-000', '(45) 99876-5432', '90.777.666-5')");
    exec("UPDATE KORDA_MAT.NOTA_SAIDA SET ID_PROPRIEDADE_RURAL = 3");
    const QStringList r = registros();
    // The telephone is cut to its last ten digits: (45) 99876-5432 has eleven, 45998765432, and
    // gives 5998765432. The missing number becomes SN and the missing district 'Sem bairro'.
    EXPECT_EQ(
        r.filter(QRegularExpression(u"^E0?[25]?\\|"_s)),
        QStringList(
            {u"E|Comercio de Pecas Acao Ltda|907776665| |"_s, u"E02|12345678000195|"_s,
             u"E05|LINHA SAO JOAO|SN| |Sem bairro|4104808|Cascavel|PR|85800000|1058|BRASIL|5998765432|"_s}));
}

// Brazil is country 55 in the registers; the NF-e names it by the central
// bank's code.
TEST_F(FaturamentoTest, ABrazilianCustomersCountryIsTheCentralBanksCode)
{
    exec("INSERT INTO KORDA_FIS.PAIS (ID_PAIS, CODIGO_PAIS, NOME) VALUES (6, 55, 'Brasil')");
    exec("UPDATE KORDA_VEN.ENTIDADE SET ID_PAIS = 6");
    const QStringList e05 = registros().filter(QRegularExpression(u"^E05\\|"_s));
    ASSERT_EQ(e05.size(), 1);
    EXPECT_EQ(e05.at(0).section(u'|', 9, 10), u"1058|BRASIL"_s) << e05.at(0).toStdString();
}

// Entity type 'E' with UF 'EX' gives a blank E03 instead of the CNPJ record, and the fixed city
// 9999999 Exterior. The street and postal code remain the entity's own.
TEST_F(FaturamentoTest, AForeignCustomerHasTheExteriorsCityItsCountryAndExportDescriptions)
{
    exec("INSERT INTO KORDA_FIS.PAIS (ID_PAIS, CODIGO_PAIS, NOME) VALUES (5, 5860, 'Paraguai')");
    exec("UPDATE KORDA_VEN.ENTIDADE SET TIPO_ENTIDADE = 'E', UF = 'EX', ID_PAIS = 5");
    exec("UPDATE KORDA_VEN.PRODUTO SET DESCRICAO_EXPORTACAO = 'SAUSAGE'");
    // Without a delivery place, the order adds no G record for this foreign customer.
    exec("UPDATE KORDA_VEN.PEDIDO SET SEQUENCIAL_LOCAL_ENTREGA = NULL");
    const QStringList r = registros();
    EXPECT_EQ(
        r.filter(QRegularExpression(u"^E0?[35]?\\|"_s)),
        QStringList({u"E|Comercio de Pecas Acao Ltda|110042490114| |"_s, u"E03| |"_s,
                     u"E05|RUA DIREITA|SN| |SE|9999999|Exterior|EX|01001000|5860|PARAGUAI|1934567890|"_s}));
    // The export description replaces the product's normal one. The country is in capitals in E05
    // but keeps its stored spelling in the additional information.
    EXPECT_EQ(r.filter(QRegularExpression(u"^I\\|"_s)).value(0).section(u'|', 3, 3), u"SAUSAGE (5)"_s);
    EXPECT_TRUE(r.filter(QRegularExpression(u"^Z\\|"_s))
                    .value(0)
                    .startsWith(u"Z| |Pais destino: Paraguai. Romaneio: 7."_s))
        << r.filter(QRegularExpression(u"^Z\\|"_s)).value(0).toStdString();
}

// The fiscal reference price: the highest positive price of the product in
// the configured table, named when the item is sold below it.
TEST_F(FaturamentoTest, AnItemBelowTheReferencePriceNamesIt)
{
    exec("UPDATE KORDA.CONFIG_KORDA SET TABELA_PAUTA = 9");
    // Table 9 holds 12.5 and 11, so the reference is 12.50. The price of 99 belongs to table 8 and
    // must be ignored although it is higher.
    exec("INSERT INTO KORDA_VEN.ITEM_PRECO (ID_ITEM_PRECO, CODIGO_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO)"
         " VALUES (1, 9, 1, 12.5)");
    exec("INSERT INTO KORDA_VEN.ITEM_PRECO (ID_ITEM_PRECO, CODIGO_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO)"
         " VALUES (2, 9, 1, 11)");
    exec("INSERT INTO KORDA_VEN.ITEM_PRECO (ID_ITEM_PRECO, CODIGO_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO)"
         " VALUES (3, 8, 1, 99)");
    QStringList r = registros();
    EXPECT_EQ(r.filter(QRegularExpression(u"^H\\|"_s)),
              QStringList(u"H|1|Pauta Fiscal: Prod.: P1 Valor Pauta: 12.50.|"_s));
    // A price equal to the reference is not below it, so the H record goes back to its blank text.
    exec("UPDATE KORDA_VEN.ITEM_SAIDA_PRODUTO SET VALOR_UNITARIO = 12.5");
    QFile::remove(QDir(pasta.path()).filePath(arquivos().value(0)));
    r = registros();
    EXPECT_EQ(r.filter(QRegularExpression(u"^H\\|"_s)), QStringList(u"H|1| |"_s));
}

// Additional-information lines: the ICMS a public body's sale discounted,
// then the observations of the products' ICMS group for the invoice's
// category and the region of the customer's UF, each once.
TEST_F(FaturamentoTest, APublicBodysSaleNamesTheDiscountedIcmsAndTheIcmsGroupsObservations)
{
    exec("UPDATE KORDA_VEN.CATEGORIA_PEDIDO SET VENDA_ORGAO_PUBLICO = 1");
    exec("UPDATE KORDA_VEN.PEDIDO SET SEQUENCIAL_CATEGORIA_PEDIDO = 1");
    exec("UPDATE KORDA_VEN.ITEM_SAIDA_PRODUTO SET BASE_CALCULO_ICMS = 20000, ALIQUOTA_REDUCAO = 10");
    exec("UPDATE KORDA_VEN.PRODUTO SET SEQUENCIAL_GRUPO_ICMS = 4");
    // The existing SP row is replaced so that the customer's state belongs to region 3, the region
    // used by the matching observations.
    exec("DELETE FROM KORDA_MAT.ESTADO WHERE UF = 'SP'");
    exec("INSERT INTO KORDA_MAT.ESTADO (UF, NOME, CODIGO_REGIAO_UF) VALUES ('SP', 'SAO PAULO', 3)");
    // The values are id, ICMS group, category, region and observation. Rows 1 and 2 are equal and
    // must print once. Row 3 has another region, row 4 another category, and row 5 a blank text,
    // so none of these adds anything.
    const char* grupos[] = {"1, 4, 1, 3, 'ICMS diferido' || CHR(10) || 'art. 5'",
                            "2, 4, 1, 3, 'ICMS diferido' || CHR(10) || 'art. 5'",
                            "3, 4, 1, 9, 'Outra regiao'", "4, 4, 2, 3, 'Outra categoria'", "5, 4, 1, 3, ' '"};
    for (const char* g : grupos)
        exec(QString(u"INSERT INTO KORDA_VEN.ITEM_GRUPO_ICMS (ID_ITEM_GRUPO_ICMS, SEQUENCIAL_GRUPO_ICMS,"
                     " SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_REGIAO_UF, OBSERVACAO) VALUES (%1)"_s)
                 .arg(QString::fromUtf8(g)));
    const QStringList r = registros();
    // The line feed inside the observation is removed without a space in its place, which gives
    // 'diferidoart. 5'. The amount is padded on the left, hence the run of spaces after R$.
    EXPECT_EQ(r.filter(QRegularExpression(u"^Z\\|"_s)),
              QStringList(u"Z| |Romaneio: 7. Nro pedido: 70. VALOR DO ICMS DESCONTADO R$    2.160,00 ICMS "
                          u"diferidoart. 5 |"_s));
}
