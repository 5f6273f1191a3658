#include "tests/nfe_text/NfeFixture.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

// A stand-alone invoice 1 (number 901) of customer 1 with a product item
// weighed in kilograms, with a discount, and an item without product.
class AvulsaTest : public NfeTest {
protected:
    void SetUp() override
    {
        NfeTest::SetUp();
        notaFaturamento(1, 901);
        exec("UPDATE KORDA_VEN.PRODUTO SET UNIDADE_PESO = 'KG'");
        exec(
            "INSERT INTO KORDA_MAT.ITEM_NOTA_SERVICO (SEQUENCIAL_ITEM_NOTA_SERVICO, SEQUENCIAL_NOTA_SAIDA,"
            " SEQUENCIAL_PRODUTO, DESCRICAO, CODIGO_NATUREZA_OPERACAO, QUANTIDADE, PESO, VALOR_UNITARIO,"
            " VALOR_DESCONTO, SITUACAO_TRIBUTARIA_ICMS, BASE_CALCULO_ICMS, ALIQUOTA_ICMS_NFE, VALOR_ICMS_NFE)"
            " VALUES (2, 1, 1, 'LINGUIÇA', 5101, 2, 7.5, 4, 10, '000', 30, 12, 3.6)");
        exec("INSERT INTO KORDA_MAT.ITEM_NOTA_SERVICO (SEQUENCIAL_ITEM_NOTA_SERVICO, SEQUENCIAL_NOTA_SAIDA,"
             " DESCRICAO, CODIGO_NATUREZA_OPERACAO, QUANTIDADE, VALOR_UNITARIO, SITUACAO_TRIBUTARIA_ICMS,"
             " REDUCAO_BASE_ICMS) VALUES (5, 1, 'SERVIÇO' || CHR(13) || CHR(10) || 'EXTRA', 5101.3, 1, 20,"
             " '020', 0)");
    }

    QStringList registros()
    {
        ui::testing::DialogScript script;
        script.next().ofType(ui::mtInformation).answer(ui::mrOk);
        gera({1}, u"A"_s);
        EXPECT_EQ(script.pending(), 0u);
        const QStringList nomes = arquivos();
        EXPECT_EQ(nomes.size(), 1);
        return nomes.isEmpty() ? QStringList() : QString::fromLatin1(conteudo(nomes.first())).split(u'\r');
    }

    static QString registro(const QStringList& r, const QString& tag)
    {
        const QStringList achados = r.filter(QRegularExpression(u"^"_s + tag + u"\\|"_s));
        return achados.size() == 1 ? achados.first() : u"<%1 x %2>"_s.arg(tag).arg(achados.size());
    }
};

TEST_F(AvulsaTest, ItemsByWeightUnitDiscountsAndTheInvoiceOperationCode)
{
    exec("INSERT INTO KORDA_MAT.NOTA_SAIDA_DESCONTO (ID_NOTA_SAIDA_DESCONTO, SEQUENCIAL_NOTA_SAIDA, VALOR)"
         " VALUES (1, 1, 3)");
    exec("INSERT INTO KORDA_MAT.NOTA_SAIDA_DESCONTO (ID_NOTA_SAIDA_DESCONTO, SEQUENCIAL_NOTA_SAIDA, VALOR)"
         " VALUES (2, 1, 2.5)");
    const QStringList r = registros();
    const QStringList itens = r.filter(QRegularExpression(u"^(H|I|N0.)\\|"_s));
    EXPECT_EQ(
        itens,
        QStringList({u"H|1| |"_s,
                     u"I|P1| |LINGUICA (2)|00841391| | |5101|KG|7.5000|4.0000|30.00| |KG|7.5000|4.0000| | "
                     u"|10.00|"_s,
                     u"N02|0|00|3|30.00|12.00|3.60|"_s, u"H|2| |"_s,
                     u"I|CFOP5101| |SERVICOEXTRA (1)| | | |5101|UN|1.0000|20.0000|20.00| |UN|1.0000|20.0000| "
                     u"| | |"_s,
                     u"N04|0|20|3| | | | |"_s}));
    EXPECT_EQ(registro(r, u"B"_s),
              u"B|41|000000001|5101|0|55|1|901|2014-03-31|2014-03-31|1|4104808|1|1|0|2|1|3|KORDA 1.0|"_s);
    EXPECT_EQ(registro(r, u"W02"_s), u"W02|50.00|6.00|0.00|0.00|50.00| | |5.50| | | | | |50.00|"_s);
    // No carrier: blanks and an empty number; absent weights as zero.
    EXPECT_EQ(registro(r, u"X03"_s), u"X03| | | | | |"_s);
    EXPECT_EQ(registro(r, u"X05"_s), u"X05||"_s);
    EXPECT_EQ(registro(r, u"X26"_s), u"X26| | | | |0.000|0.000|"_s);
    EXPECT_EQ(registro(r, u"Y02"_s), u"Y02|||||"_s);
    EXPECT_EQ(registro(r, u"X33"_s), u"<X33 x 0>"_s);
}

TEST_F(AvulsaTest, AComplementaryInvoiceNamesTheInvoiceItComplements)
{
    notaFaturamento(60, 6060);
    exec("UPDATE KORDA_VEN.CATEGORIA_PEDIDO SET NOTA_COMPLEMENTO = 1");
    exec("UPDATE KORDA_MAT.NOTA_SAIDA SET ID_NOTA_FISCAL_REFERENCIA = 60, OBSERVACOES_CORPO = 'Corpo',"
         " FRETE = 1234.5, OBSERVACOES_ADICIONAIS = 'Ajuste' || CHR(9) || 'de preço' WHERE "
         "SEQUENCIAL_NOTA_SAIDA = 1");
    const QString chave = scalar("SELECT KORDA_MAT.CHAVE_ACESSO_NFE(60, 'S') FROM DUAL");
    ASSERT_EQ(chave.size(), 44);
    const QStringList r = registros();
    ASSERT_GT(r.size(), 4);
    EXPECT_EQ(r.at(2).section(u'|', 15, 15), u"2"_s) << r.at(2).toStdString();
    EXPECT_EQ(r.at(3), u"B13|"_s + chave + u'|');
    EXPECT_EQ(registro(r, u"Z"_s),
              u"Z| |Vlr frete: 1.234,50. Corpo. Ajustede preco. Nota Complementar referente a: "
              u"Nota fiscal Nro. 6060 emitida em: 31/03/2014|"_s);
}

TEST_F(AvulsaTest, ASettlementReturnNamesItsOwnOrItsNamedIncomingInvoices)
{
    notaEntrada(5, 505);
    notaEntrada(6, 606);
    exec("INSERT INTO KORDA_PEC.ACERTO (ID_ACERTO, SEQ_NOTA_SAIDA_DEVOLUCAO) VALUES (1, 1)");
    exec("INSERT INTO KORDA_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO, SEQUENCIAL_NOTA_ENTRADA) VALUES (1, 5)");
    exec("INSERT INTO KORDA_PEC.ACERTO (ID_ACERTO, SEQ_NOTA_SAIDA_DEVOLUCAO, SEQ_NOTA_ENTRADA_DEVOLUCAO)"
         " VALUES (2, 1, 6)");
    exec("INSERT INTO KORDA_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO, SEQUENCIAL_NOTA_ENTRADA) VALUES (2, 5)");
    const QStringList r = registros();
    ASSERT_GT(r.size(), 5);
    EXPECT_EQ(r.at(3), u"B13|"_s + scalar("SELECT KORDA_MAT.CHAVE_ACESSO_NFE(5, 'E') FROM DUAL") + u'|');
    EXPECT_EQ(r.at(4), u"B13|"_s + scalar("SELECT KORDA_MAT.CHAVE_ACESSO_NFE(6, 'E') FROM DUAL") + u'|');
    EXPECT_TRUE(r.at(5).startsWith(u"C|"_s)) << r.at(5).toStdString();
    EXPECT_EQ(registro(r, u"Z"_s),
              u"Z| | Saida devolucao referente a: Nota fiscal Nro. 505 emitida em: 31/03/2014 "
              u"Nota fiscal Nro. 606 emitida em: 31/03/2014|"_s);
}

// The recipient's address by the company's branch and the invoice's rural
// property; the tax number stays the customer's.
TEST_F(AvulsaTest, TheRuralPropertyGivesTheRecipientsAddress)
{
    exec("INSERT INTO KORDA_AGR.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ENDERECO, CEP, INSCRICAO_ESTADUAL)"
         " VALUES (3, 'LINHA SÃO JOÃO', '85800-000', '90.777.666-5')");
    exec("INSERT INTO KORDA_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ENDERECO, NUMERO, BAIRRO, CEP,"
         " INSCRICAO_PRODUTOR) VALUES (3, 'ESTRADA DO GADO', 'KM 4', 'INTERIOR', '85800-000', 'P-123')");
    exec("UPDATE KORDA_MAT.NOTA_SAIDA SET ID_PROPRIEDADE_RURAL = 3");
    struct Caso {
        const char* ramo;
        const char* propriedade;
        QString e;
        QString e05;
    } casos[] = {
        {"'AGRI'", "3", u"E|Comercio de Pecas Acao Ltda|907776665| |"_s,
         u"E05|LINHA SAO JOAO|SN| |Sem bairro|4104808|Cascavel|PR|85800000|1058|BRASIL|1934567890|"_s},
        {"'PEC'", "3", u"E|Comercio de Pecas Acao Ltda|123| |"_s,
         u"E05|ESTRADA DO GADO|KM 4| |INTERIOR|4104808|Cascavel|PR|85800000|1058|BRASIL|1934567890|"_s},
        {"'AGRI'", "NULL", u"E|Comercio de Pecas Acao Ltda|110042490114| |"_s,
         u"E05|RUA DIREITA|SN| |SE|3550308|Sao Paulo|SP|01001000|1058|BRASIL|1934567890|"_s},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.e.toStdString());
        exec(QString(u"UPDATE KORDA_FIS.EMPRESA SET RAMO_ATIVIDADE = %1"_s).arg(QString::fromUtf8(c.ramo)));
        exec(QString(u"UPDATE KORDA_MAT.NOTA_SAIDA SET ID_PROPRIEDADE_RURAL = %1"_s)
                 .arg(QString::fromUtf8(c.propriedade)));
        for (const QString& nome : arquivos())
            QFile::remove(QDir(pasta.path()).filePath(nome));
        const QStringList r = registros();
        EXPECT_EQ(registro(r, u"E"_s), c.e);
        EXPECT_EQ(registro(r, u"E02"_s), u"E02|12345678000195|"_s);
        EXPECT_EQ(registro(r, u"E05"_s), c.e05);
    }
}

// A named carrier without tax number gives way to the customer on the
// recipient's freight and to the company on its own.
TEST_F(AvulsaTest, ACarrierWithoutTaxNumberGivesWayByFreightType)
{
    exec("INSERT INTO KORDA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, CGC, ID_ENTIDADE)"
         " VALUES (3, 'FROTA', NULL, 10)");
    exec("UPDATE KORDA_MAT.NOTA_SAIDA SET SEQUENCIAL_TRANSPORTADORA = 3, TIPO_FRETE = 'F', PLACA_VEICULO = "
         "'AB-C 1.23',"
         " UF_PLACA = 'PR'");
    QStringList r = registros();
    EXPECT_EQ(registro(r, u"X"_s), u"X|1|"_s);
    EXPECT_EQ(registro(r, u"X03"_s),
              u"X03|Comercio de Pecas Acao Ltda|110.042.490.114|RUA DIREITA|SP|SAO PAULO|"_s);
    EXPECT_EQ(registro(r, u"X04"_s), u"X04|12345678000195|"_s);
    EXPECT_EQ(registro(r, u"X18"_s), u"X18|ABC123|PR| |"_s);
    exec("UPDATE KORDA_MAT.NOTA_SAIDA SET TIPO_FRETE = 'C'");
    QFile::remove(QDir(pasta.path()).filePath(arquivos().value(0)));
    r = registros();
    EXPECT_EQ(registro(r, u"X03"_s), u"X03|KORDA ALIMENTOS LTDA|90.123.456-7|AV. BRASIL 100|PR|CASCAVEL|"_s);
    EXPECT_EQ(registro(r, u"X04"_s), u"X04|04252011000110|"_s);
}
