/*
 * Emits one cattle purchase invoice with type FE and checks the records of the resulting text
 * file. SetUp builds the whole purchase, and the tests then delete or change rows to see which
 * parts of the text disappear or switch to another source. registros() runs the emission and
 * returns the file's records, from which registro() and indicadorPagamento() pick single records
 * or fields. It expects exactly one file in the folder, so a test that emits again has to remove
 * the previous file first.
 */
#include "tests/nfe_text/NfeFixture.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

// Cattle bought from breeder entity 10 (a natural person) on incoming
// invoice 5 (number 505), settled by settlement 3 of cattle order 20 from
// property 7 in Cascavel: one species item, one description item and the
// settlement's ICMS at origin; two producer invoices carry the species, a
// third does not.
class FaturamentoEntradaTest : public NfeTest {
protected:
    // The base SetUp has to run first, and notaEntrada must create invoice 5 before the updates by
    // its key, which would otherwise match no row.
    void SetUp() override
    {
        NfeTest::SetUp();
        notaEntrada(5, 505);
        // The entity's CPF differs from the breeder's on purpose, so that the test can tell which
        // of the two reaches record E03.
        exec("UPDATE KORDA_VEN.ENTIDADE SET TIPO_ENTIDADE = 'F', CPF_CNPJ = '123.456.789-09',"
             " RG_INSCRICAO = NULL WHERE ID_ENTIDADE = 10");
        // The line feed inside 'Lote' and '7' must vanish from the text, where the two appear
        // joined as Lote7.
        exec("UPDATE KORDA_MAT.NOTA_ENTRADA SET ID_PROPRIEDADE_RURAL = 7, DESCONTOS = 5,"
             " OBSERVACOES_ADICIONAIS = 'Lote' || CHR(10) || '7', OBSERVACOES = 'Fisco 1'"
             " WHERE SEQUENCIAL_NOTA_ENTRADA = 5");
        exec("INSERT INTO KORDA_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, DESCRICAO, ENDERECO, NUMERO,"
             " BAIRRO, CEP, TELEFONE, INSCRICAO_PRODUTOR) VALUES (7, 'FAZENDA BOA VISTA', 'ESTRADA KM 5',"
             " NULL, 'ZONA RURAL', '85800-000', NULL, '90.123-45')");
        exec("INSERT INTO KORDA_PEC.PECUARISTA (ID_PECUARISTA, ID_ENTIDADE, POSSUI_CNPJ, CPF_CNPJ,"
             " DESTACA_FUNRURAL) VALUES (1, 10, 0, '987.654.321-00', 1)");
        exec("INSERT INTO KORDA_PEC.PARAMETROS (CODIGO_EMPRESA, DESCRICAO_FUNRURAL, FUNRURAL_PESSOA_FISICA,"
             " SEQUENCIAL_GRUPO_ICMS) VALUES (1, ' FUNRURAL ', 1.5, 9)");
        // Two observations in the same ICMS group: 'Diferido' is for operation 1102, which the
        // invoice's tax lines use, and 'Outra' for 1101 must stay out.
        exec("INSERT INTO KORDA_VEN.ITEM_GRUPO_ICMS (ID_ITEM_GRUPO_ICMS, SEQUENCIAL_GRUPO_ICMS,"
             " CODIGO_NATUREZA_OPERACAO, OBSERVACAO) VALUES (1, 9, 1102, 'Diferido')");
        exec("INSERT INTO KORDA_VEN.ITEM_GRUPO_ICMS (ID_ITEM_GRUPO_ICMS, SEQUENCIAL_GRUPO_ICMS,"
             " CODIGO_NATUREZA_OPERACAO, OBSERVACAO) VALUES (2, 9, 1101, 'Outra')");
        exec("INSERT INTO KORDA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, ID_ENTIDADE)"
             " VALUES (20, 1, 10)");
        exec("INSERT INTO KORDA_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, VALOR_FUNRURAL, ICMS_ORIGEM,"
             " ICMS_REC_ORIGEM, VALOR_ADIANTAMENTO) VALUES (3, 20, 23, 120, 50, 500)");
        // This link is what makes the invoice a settled one. Deleting it sends the transport
        // summary back to the invoice's own data.
        exec("INSERT INTO KORDA_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO, SEQUENCIAL_NOTA_ENTRADA) VALUES (3, 5)");
        // INTEGRAL = 0 marks the batch as partial, which adds 'ENTRADA PARCIAL' after the producer
        // invoices.
        exec("INSERT INTO KORDA_PEC.LOTE_ABATE (ID_LOTE_ABATE, INTEGRAL) VALUES (100, 0)");
        exec("INSERT INTO KORDA_PEC.ACERTO_LOTE (ID_ACERTO, ID_LOTE_ABATE) VALUES (3, 100)");
        exec("INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, TIPO_ENTIDADE) VALUES (11,"
             " 'TRANSBOI', '11.222.333/0001-81', 'J')");
        exec("INSERT INTO KORDA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, CGC,"
             " INSCRICAO_ESTADUAL, ENDERECO, NUMERO, UF, CIDADE, ID_ENTIDADE) VALUES (3, 'TRANSBOI LTDA',"
             " '11.222.333/0001-81', 'ISENTO', 'RUA B', '9', 'PR', 'CASCAVEL', 11)");
        exec("INSERT INTO KORDA_PEC.RECEBIMENTO_GADO (ID_RECEBIMENTO_GADO, ID_ORDEM_COMPRA_GADO,"
             " SEQUENCIAL_TRANSPORTADORA) VALUES (30, 20, 3)");
        // The first weighing has no plate and must be passed over for the plate, yet its weights
        // still count: 10 + 1000 + 500 = 1510 net and 11 + 1050 + 520 = 1581 gross.
        for (const char* pesagem : {"(40, 20, NULL, NULL, 10, 11)", "(41, 20, 'ABC-1234', 'PR', 1000, 1050)",
                                    "(42, 20, 'XYZ9999', 'SP', 500, 520)"})
            exec(u"INSERT INTO KORDA_PEC.PESAGEM_GADO (ID_PESAGEM_GADO, ID_ORDEM_COMPRA_GADO, PLACA_CAMINHAO,"
                 " UF_PLACA, PESO_LIQUIDO, PESO_BRUTO) VALUES "_s +
                 QString::fromUtf8(pesagem));
        exec("INSERT INTO KORDA_MAT.FORMA_PAGAMENTO (CODIGO_FORMA_PAGAMENTO, DESCRICAO, DIAS) VALUES (1,"
             " 'A VISTA', 0)");
        exec("INSERT INTO KORDA_MAT.FORMA_PAGAMENTO (CODIGO_FORMA_PAGAMENTO, DESCRICAO, DIAS) VALUES (2,"
             " '30 DIAS', 30)");
        // The later payment is inserted first with the lower key, so the order by due date in the
        // text cannot come from the insertion order.
        exec("INSERT INTO KORDA_PEC.ACERTO_FORMA_PAGAMENTO (ID_ACERTO_FORMA_PAGAMENTO, ID_ACERTO,"
             " CODIGO_FORMA_PAGAMENTO, VALOR, DATA_VENCIMENTO) VALUES (50, 3, 2, 1000,"
             " TO_DATE('10/05/2014', 'DD/MM/YYYY'))");
        exec("INSERT INTO KORDA_PEC.ACERTO_FORMA_PAGAMENTO (ID_ACERTO_FORMA_PAGAMENTO, ID_ACERTO,"
             " CODIGO_FORMA_PAGAMENTO, VALOR, DATA_VENCIMENTO) VALUES (51, 3, 1, 2000,"
             " TO_DATE('02/04/2014', 'DD/MM/YYYY'))");
        exec("INSERT INTO KORDA_PEC.GRUPO_ESPECIE (ID_GRUPO_ESPECIE, DESCRICAO, ID_CLASSIFICACAO_FISCAL)"
             " VALUES (80, 'BOVINOS', 1)");
        exec("INSERT INTO KORDA_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO, ID_GRUPO_ESPECIE) VALUES (70,"
             " 'BOI GORDO', 80)");
        exec("INSERT INTO KORDA_PEC.ITEM_ESPECIE_NOTA (ID_ITEM_ESPECIE_NOTA, SEQUENCIAL_NOTA_ENTRADA,"
             " ID_ESPECIE_GADO, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, SITUACAO_TRIBUTARIA_ICMS,"
             " BASE_CALCULO_ICMS, REDUCAO_BASE_ICMS, ALIQUOTA_ICMS_NFE, VALOR_ICMS_NFE)"
             " VALUES (60, 5, 70, 10, 150, 1500, '000', 1500, 0, 12, 180)");
        // Quantity zero with a weight of 35.5: the item must be emitted by weight, 35.5 x 2 = 71.
        exec("INSERT INTO KORDA_PEC.ITEM_DESCRICAO_NOTA (ID_ITEM_DESCRICAO_NOTA, SEQUENCIAL_NOTA_ENTRADA,"
             " DESCRICAO, CODIGO_UNIDADE_MEDIDA, QUANTIDADE, PESO, VALOR_UNITARIO, VALOR_TOTAL_ITEM,"
             " SITUACAO_TRIBUTARIA_ICMS, REDUCAO_ICMS) VALUES (61, 5, 'COURO', 'KG', 0, 35.5, 2, 71, '040', "
             "0)");
        // The numbers are stored out of order, as 12, 10 and 11, so the printed range 10 to 12 has
        // to be worked out. The date shown, 05/03/2014, is the latest of the three. The rates 12,
        // 7 and 7 supply the highest rate for the accessory expense.
        for (const char* nfp : {"(90, 20, 10, 7, '12', TO_DATE('05/03/2014', 'DD/MM/YYYY'), 1000, 12)",
                                "(91, 20, 10, 7, '10', TO_DATE('03/03/2014', 'DD/MM/YYYY'), 600, 7)",
                                "(92, 20, 10, 7, '11', TO_DATE('04/03/2014', 'DD/MM/YYYY'), 400, 7)"})
            exec(u"INSERT INTO KORDA_PEC.NOTA_FISCAL_PRODUTOR (ID_NOTA_FISCAL_PRODUTOR, ID_ORDEM_COMPRA_GADO,"
                 " ID_ENTIDADE, ID_PROPRIEDADE_RURAL, NUMERO_NOTA_FISCAL_PRODUTOR, DATA_EMISSAO, VALOR_TOTAL,"
                 " ALIQUOTA_ICMS) VALUES "_s +
                 QString::fromUtf8(nfp));
        // Species rows exist for producer invoices 90 and 91 but not for 92, so the total is 1000
        // + 600 = 1600 although the printed range covers all three.
        exec("INSERT INTO KORDA_PEC.ITEM_NOTA_FISCAL_PRODUTOR (ID_NOTA_FISCAL_PRODUTOR, ID_ESPECIE_GADO)"
             " VALUES (90, 70)");
        exec("INSERT INTO KORDA_PEC.ITEM_NOTA_FISCAL_PRODUTOR (ID_NOTA_FISCAL_PRODUTOR, ID_ESPECIE_GADO)"
             " VALUES (91, 70)");
        // Tax type 5 with 15 appears as the IRRF retention and type 6 with 30 as the INSS one.
        for (const char* linha : {"(53, 5, 5, 1102, 15)", "(54, 5, 6, 1102, 30)"})
            exec(u"INSERT INTO KORDA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA,"
                 " SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO, CODIGO_NATUREZA_OPERACAO, IMPOSTO_CREDITADO)"
                 " VALUES "_s +
                 QString::fromUtf8(linha));
    }

    // Emits invoice 5 and checks that the information message was the one dialog consumed. The
    // expectations do not stop the run, so an empty folder yields an empty list instead of an
    // access to a missing name.
    QStringList registros()
    {
        ui::testing::DialogScript script;
        script.next().ofType(ui::mtInformation).answer(ui::mrOk);
        gera({5}, u"FE"_s);
        EXPECT_EQ(script.pending(), 0u);
        const QStringList nomes = arquivos();
        EXPECT_EQ(nomes.size(), 1);
        // Empty parts are kept here. The header is record 0 and the access key record A is record
        // 1.
        return nomes.isEmpty() ? QStringList() : QString::fromLatin1(conteudo(nomes.first())).split(u'\r');
    }

    // Returns the one record with this tag. The bar is part of the pattern, so 'E' does not also
    // match E03 or E05.
    static QString registro(const QStringList& r, const QString& tag)
    {
        const QStringList achados = r.filter(QRegularExpression(u"^"_s + tag + u"\\|"_s));
        // With no match or several, the result names the tag and the count, for example '<X18 x
        // 0>', so a failed comparison shows what went wrong.
        return achados.size() == 1 ? achados.first() : u"<%1 x %2>"_s.arg(tag).arg(achados.size());
    }
};

// The payment indicator is the fifth field of record B.
QString indicadorPagamento(const QStringList& r)
{
    // The values met in these tests are 0 for cash, 1 for term and 2 when no payment form or
    // parcel decides it.
    const QStringList b = r.filter(QRegularExpression(u"^B\\|"_s));
    return b.size() == 1 ? b.first().section(u'|', 4, 4) : u"<B x %1>"_s.arg(b.size());
}

TEST_F(FaturamentoEntradaTest, TheSettledPurchaseNamesItsBreederItsPropertyAndItsSettlement)
{
    const QStringList r = registros();
    ASSERT_GT(r.size(), 4);
    // The expected key is asked of the database function instead of being written out, so the test
    // fixes where it stands in the record and not its digits.
    EXPECT_EQ(r.at(1),
              u"A|4.00|NFe"_s + scalar("SELECT KORDA_MAT.CHAVE_ACESSO_NFE(5, 'EG') FROM DUAL") + u'|');
    // The nature is the highest tax line's code and name; one payment form
    // of the settlement has days, so the purchase is on term.
    EXPECT_EQ(r.filter(QRegularExpression(u"^B\\|"_s)).value(0).section(u'|', 3, 4),
              u"1102 COMPRA PARA COMERCIALIZACAO|1"_s);
    // The breeder has no CNPJ: a natural person with the breeder's CPF; the
    // property's producer registration, address and postal city, the
    // entity's telephone.
    EXPECT_EQ(registro(r, u"E"_s), u"E|Comercio de Pecas Acao Ltda|9012345| |"_s);
    // This is the breeder's CPF with its punctuation removed, not the one stored on the entity.
    EXPECT_EQ(registro(r, u"E03"_s), u"E03|98765432100|"_s);
    EXPECT_EQ(registro(r, u"E05"_s),
              u"E05|ESTRADA KM 5|SN| |ZONA RURAL|4104808|Cascavel|PR|85800000|1058|BRASIL|1934567890|"_s);
    // The settlement's reception gives the carrier, the first weighing with
    // a plate gives the plate; the weights are all the order's weighings'.
    EXPECT_EQ(registro(r, u"X03"_s), u"X03|TRANSBOI LTDA| |RUA B 9|PR|CASCAVEL|"_s);
    EXPECT_EQ(registro(r, u"X04"_s), u"X04|11222333000181|"_s);
    EXPECT_EQ(registro(r, u"X18"_s), u"X18|ABC1234|PR| |"_s);
    // The quantity 10 is the species item's and the description is its species group, BOVINOS. The
    // weights are the sums over the three weighings.
    EXPECT_EQ(registro(r, u"X26"_s), u"X26|10|BOVINOS| | |1510.000|1581.000|"_s);
    // Discount, FUNRURAL, ICMS at origin, advance, retentions, the producer
    // invoices (the batch is partial), the observations; then the ICMS
    // group's observation, the total of the producer invoices with the
    // species (not the third) and the payments by due date.
    EXPECT_EQ(registro(r, u"Z"_s),
              u"Z|Fisco 1|Desconto: 5.00. FUNRURAL 1.50% : 23.00. ICMS rec. na origem: 50.00. Adiantamento: "
              u"500.00. "
              "IRRF: 15.00. INSS: 30.00. NFP n. 10 a 12 de 05/03/2014 ENTRADA PARCIAL; Lote7. Diferido;  "
              "Total NFP.: "
              "1.600,00; Desdobramento da(s) NPR(s).: Vlr.: 2000.00 Venc.: 02/04/2014; Vlr.: 1000.00 Venc.: "
              "10/05/2014;|"_s);
}

// The filter keeps the file's order, so the list proves that each tax record follows its own item.
// The species item gives 10 x 150 = 1500 at 12% = 180. The ICMS at origin becomes a third item of
// one unit worth 120, at 12% = 14.40.
TEST_F(FaturamentoEntradaTest, SpeciesThenDescriptionItemsThenTheIcmsAtOriginAsAccessoryExpense)
{
    const QStringList r = registros();
    EXPECT_EQ(
        r.filter(QRegularExpression(u"^(H|I|N\\d\\d|O\\d\\d|Q\\d\\d|S\\d\\d)\\|"_s)),
        QStringList(
            {u"H|1| |"_s,
             u"I|70| |BOI GORDO|00841391| | |1102|CB|10.0000|150.0000|1500.00| |CB|10.0000|150.0000| | | |"_s,
             u"N02|0|00|3|1500.00|12.00|180.00|"_s, u"O08|52|"_s, u"Q04|07|"_s, u"S04|07|"_s, u"H|2| |"_s,
             // No quantity: the weight.
             u"I|61| |COURO| | | |1102|KG|35.5000|2.0000|71.00| |KG|35.5000|2.0000| | | |"_s, u"N06|0|40|"_s,
             u"O08|52|"_s, u"Q04|07|"_s, u"S04|07|"_s, u"H|3| |"_s,
             u"I|CFOP1102| |DESPESAS ACESSORIAS-ADICIONAL DE CUSTO| | | |1102|UN|1.0000|120.0000|120.00| |UN|"
             "1.0000|120.0000| | | |"_s,
             // At the producer invoices' highest rate.
             u"N02|0|00|3|120.00|12.00|14.40|"_s, u"O08|02|"_s, u"Q04|07|"_s, u"S04|07|"_s}));
}

// Takes away the optional sources one by one. The retentions and the ICMS group's observation
// remain, because they come from the tax lines and the group and not from the settlement.
TEST_F(FaturamentoEntradaTest, WithoutProducerInvoicesOrPaymentsNothingIsAddedForThem)
{
    exec("DELETE FROM KORDA_PEC.NOTA_FISCAL_PRODUTOR");
    exec("DELETE FROM KORDA_PEC.ACERTO_FORMA_PAGAMENTO");
    exec("UPDATE KORDA_PEC.ACERTO SET VALOR_FUNRURAL = 0, ICMS_ORIGEM = 0, ICMS_REC_ORIGEM = NULL,"
         " VALOR_ADIANTAMENTO = 0");
    exec("UPDATE KORDA_MAT.NOTA_ENTRADA SET DESCONTOS = 0, OBSERVACOES_ADICIONAIS = NULL");
    const QStringList r = registros();
    EXPECT_EQ(registro(r, u"Z"_s), u"Z|Fisco 1|IRRF: 15.00. INSS: 30.00. Diferido;  |"_s);
    // No payment form: nothing tells cash from term.
    EXPECT_EQ(indicadorPagamento(r), u"2"_s);
    // Two items instead of three: with ICMS_ORIGEM at zero the accessory expense item is not
    // emitted.
    EXPECT_EQ(r.filter(QRegularExpression(u"^H\\|"_s)).size(), 2);
}

// The transport summary: an unsettled invoice takes its own carrier, its
// order's weighing plate (else its own) and its payment condition's
// parcels; receptions that disagree leave the carrier out; a settlement
// without reception gives no summary at all.
TEST_F(FaturamentoEntradaTest, TheTransportSummaryFollowsSettlementOrInvoiceAndDisagreementBlanksIt)
{
    // Unsettled, with a cash condition, its own plate.
    exec("DELETE FROM KORDA_PEC.ACERTO_NOTA_FISCAL");
    // While a weighing with a plate is reachable it takes precedence, so the weighings are removed
    // to let the invoice's own plate show.
    exec("DELETE FROM KORDA_PEC.PESAGEM_GADO");
    exec("UPDATE KORDA_MAT.NOTA_ENTRADA SET SEQUENCIAL_TRANSPORTADORA = 3, PLACA_VEICULO = 'QWE-0001',"
         " UF_PLACA = 'SC', SEQUENCIAL_CONDICAO_PAGAMENTO = 8");
    // A single parcel with zero days makes the condition a cash one, which gives indicator 0.
    exec("INSERT INTO KORDA_VEN.PARCELA_CONDICAO (SEQUENCIAL_CONDICAO_PAGAMENTO, NUMERO_PARCELA,"
         " QUANTIDADE_DIAS) VALUES (8, 1, 0)");
    QStringList r = registros();
    EXPECT_EQ(indicadorPagamento(r), u"0"_s);
    EXPECT_EQ(registro(r, u"X04"_s), u"X04|11222333000181|"_s);
    EXPECT_EQ(registro(r, u"X18"_s), u"X18|QWE0001|SC| |"_s);
    EXPECT_EQ(registro(r, u"Z"_s).contains(u"NFP n."_s), false);

    // Its linked order's weighing gives the plate.
    exec("INSERT INTO KORDA_MAT.NOTA_ENTRADA_ORDEM_COMPRA_GADO (ID_NOTA_ENTRADA_ORD_COMP_GADO,"
         " SEQUENCIAL_NOTA_ENTRADA, ID_ORDEM_COMPRA_GADO) VALUES (1, 5, 20)");
    // The invoice still holds QWE-0001, so finding ZZZ2222 below proves that the weighing of the
    // linked order wins.
    exec(
        "INSERT INTO KORDA_PEC.PESAGEM_GADO (ID_PESAGEM_GADO, ID_ORDEM_COMPRA_GADO, PLACA_CAMINHAO, UF_PLACA)"
        " VALUES (43, 20, 'ZZZ-2222', 'MS')");
    // registros() expects exactly one file, so the previous one goes before the next emission.
    QFile::remove(QDir(pasta.path()).filePath(arquivos().value(0)));
    r = registros();
    EXPECT_EQ(registro(r, u"X18"_s), u"X18|ZZZ2222|MS| |"_s);

    // Settled again, with two receptions by different carriers.
    exec("INSERT INTO KORDA_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO, SEQUENCIAL_NOTA_ENTRADA) VALUES (3, 5)");
    // Carrier 4 shares entity 11 with carrier 3. The receptions therefore disagree through the
    // carrier itself, not through the entity behind it.
    exec("INSERT INTO KORDA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, CGC, ID_ENTIDADE)"
         " VALUES (4, 'OUTRA', '22.333.444/0001-90', 11)");
    exec("INSERT INTO KORDA_PEC.RECEBIMENTO_GADO (ID_RECEBIMENTO_GADO, ID_ORDEM_COMPRA_GADO,"
         " SEQUENCIAL_TRANSPORTADORA) VALUES (31, 20, 4)");
    QFile::remove(QDir(pasta.path()).filePath(arquivos().value(0)));
    r = registros();
    // The settlement still has its payment form with 30 days and the weighing still has its plate,
    // but the disagreement blanks the whole summary: indicator, carrier and plate.
    EXPECT_EQ(indicadorPagamento(r), u"2"_s);
    EXPECT_EQ(registro(r, u"X03"_s), u"X03| | | | | |"_s);
    EXPECT_EQ(registro(r, u"X18"_s), u"X18| | | |"_s);

    // A settlement without reception.
    exec("DELETE FROM KORDA_PEC.RECEBIMENTO_GADO");
    QFile::remove(QDir(pasta.path()).filePath(arquivos().value(0)));
    r = registros();
    // Unlike the unsettled case, there is no fallback to the carrier, plate or condition that the
    // invoice itself still holds.
    EXPECT_EQ(indicadorPagamento(r), u"2"_s);
    EXPECT_EQ(registro(r, u"X05"_s), u"X05| |"_s);
}
