#include "tests/nfe_text/NfeFixture.h"

#include "module/invoice_entry/U_NFe_Msg.h"

#include <QRegularExpression>
#include <QTableWidget>

using namespace Qt::StringLiterals;

// A return to supplier 1 on outgoing invoice 2 (number 902) of incoming
// invoice 5 (number 505): one returned cattle item and one material item,
// carried by a carrier without tax number on the supplier's freight.
class DevolucaoEntradaTest : public NfeTest {
protected:
    void SetUp() override
    {
        NfeTest::SetUp();
        notaEntrada(5, 505);
        notaFaturamento(2, 902);
        exec("UPDATE KORDA_MAT.FORNECEDOR SET ENDERECO = 'RUA DIREITA', NUMERO = '55', BAIRRO = 'SÉ',"
             " CEP = '01001-000', CIDADE = 'SÃO PAULO', TELEFONE = '(11) 3456-7890',"
             " INSCRICAO_ESTADUAL = '110.042.490.114', TIPO_PESSOA = 'J'");
        exec(
            "UPDATE KORDA_MAT.NOTA_SAIDA SET CODIGO_FORNECEDOR = 1, CODIGO_CLIENTE = NULL, DESCONTO_VALOR = "
            "1.5,"
            " OBSERVACOES_CORPO = ' Devolução ', OBSERVACOES_ADICIONAIS = 'Avaria' || CHR(10) || 'na carga'");
        exec(
            "INSERT INTO KORDA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, CGC, ID_ENTIDADE)"
            " VALUES (3, 'FROTA', NULL, 10)");
        exec("INSERT INTO KORDA_MAT.NOTA_DEVOLUCAO (ID_NOTA_DEVOLUCAO, SEQUENCIAL_NOTA_SAIDA,"
             " CODIGO_NATUREZA_OPERACAO, SEQUENCIAL_TRANSPORTADORA, TIPO_FRETE, PLACA_VEICULO, UF_PLACA,"
             " QUANTIDADE_VOLUME, ESPECIE_VOLUME, PESO_BRUTO, PESO_LIQUIDO)"
             " VALUES (4, 2, 5202, 3, 'F', 'XYZ-9 876', 'SP', 2, 'FARDO', 40, 38.5)");
        exec("INSERT INTO KORDA_MAT.ENTRADA_NOTA_DEVOLUCAO (ID_ENTRADA_NOTA_DEVOLUCAO, "
             "SEQUENCIAL_NOTA_ENTRADA,"
             " ID_NOTA_DEVOLUCAO) VALUES (40, 5, 4)");
        exec("INSERT INTO KORDA_PEC.ITEM_NOTA_DEVOLUCAO (ID_ITEM_NOTA_DEVOLUCAO, ID_ENTRADA_NOTA_DEVOLUCAO,"
             " DESCRICAO, CODIGO_UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL,"
             " SITUACAO_TRIBUTARIA_ICMS, REDUCAO_BASE_ICMS)"
             " VALUES (1, 40, 'BOI' || CHR(13) || CHR(10) || 'GORDO', 'CB', 2, 1500, 3000, '090', 0)");
        exec(
            "INSERT INTO KORDA_MAT.ITEM_NOTA_DEVOLUCAO (ID_ITEM_NOTA_DEVOLUCAO, ID_NOTA_DEVOLUCAO,"
            " CODIGO_MATERIAL, CODIGO_NATUREZA_OPERACAO, CODIGO_UNIDADE_DIGITADA, QUANTIDADE, VALOR_UNITARIO,"
            " SITUACAO_TRIBUTARIA_ICMS, BASE_CALCULO_ICMS, ALIQUOTA_ICMS_NFE, VALOR_ICMS_NFE,"
            " REDUCAO_BASE_ICMS) VALUES (1, 4, 'M1', 5202, 'PC', 3, 2.5, '020', 7.5, 12, 0.9, 10)");
    }

    QStringList registros()
    {
        ui::testing::DialogScript script;
        script.next().ofType(ui::mtInformation).answer(ui::mrOk);
        gera({2}, u"DE"_s);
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

TEST_F(DevolucaoEntradaTest, TheReturnGivesBackItsIncomingInvoiceItsCattleAndMaterialItems)
{
    const QStringList r = registros();
    ASSERT_GT(r.size(), 4);
    EXPECT_EQ(r.at(3), u"B13|"_s + scalar("SELECT KORDA_MAT.CHAVE_ACESSO_NFE(5, 'E') FROM DUAL") + u'|');
    EXPECT_EQ(registro(r, u"E"_s), u"E|COMERCIO DE PECAS ACAO LTDA|110042490114| |"_s);
    EXPECT_EQ(registro(r, u"E02"_s), u"E02|12345678000195|"_s);
    EXPECT_EQ(registro(r, u"E05"_s),
              u"E05|RUA DIREITA|55| |SE|3550308|Sao Paulo|SP|01001000|1058|BRASIL|1134567890|"_s);
    // Cattle first, coded by the return's operation code, then materials;
    // numbered on through both.
    EXPECT_EQ(
        r.filter(QRegularExpression(u"^(H|I|N..)\\|"_s)),
        QStringList(
            {u"H|1| |"_s,
             u"I|CFOP5202| |BOIGORDO| | | |5101|CB|2.0000|1500.0000|3000.00| |CB|2.0000|1500.0000| | | |"_s,
             u"N10|0|90|3| | | | | | | | | | |"_s, u"H|2| |"_s,
             u"I|M1| |BOMBA DAGUA|00841391| | |5202|PC|3.0000|2.5000|7.50| |PC|3.0000|2.5000| | | |"_s,
             u"N04|0|20|3|10.00|7.50|12.00|0.90|"_s}));
    EXPECT_EQ(registro(r, u"W02"_s), u"W02|50.00|6.00|0.00|0.00|50.00| | |1.50| | | | | |50.00|"_s);
    // The return's transport; its carrier has no tax number and the freight
    // is the supplier's.
    EXPECT_EQ(registro(r, u"X"_s), u"X|1|"_s);
    EXPECT_EQ(registro(r, u"X03"_s),
              u"X03|COMERCIO DE PECAS ACAO LTDA|110.042.490.114|RUA DIREITA 55|SP|SAO PAULO|"_s);
    EXPECT_EQ(registro(r, u"X04"_s), u"X04|12345678000195|"_s);
    EXPECT_EQ(registro(r, u"X18"_s), u"X18|XYZ9876|SP| |"_s);
    EXPECT_EQ(registro(r, u"X26"_s), u"X26|2|FARDO| | |38.500|40.000|"_s);
    EXPECT_EQ(registro(r, u"Y"_s), u"<Y x 0>"_s);
    EXPECT_EQ(registro(r, u"Z"_s), u"Z| |Devolucao. Avariana carga.|"_s);
}

TEST_F(DevolucaoEntradaTest, ARuralPropertyGivesTheRecipientsAddressAndProducerRegistration)
{
    exec("INSERT INTO KORDA_AGR.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ENDERECO, COMPLEMENTO, CEP,"
         " INSCRICAO_ESTADUAL) VALUES (3, 'LINHA SÃO JOÃO', 'LOTE 7', '85800-000', '90.777.666-5')");
    exec("UPDATE KORDA_MAT.NOTA_SAIDA SET ID_PROPRIEDADE_RURAL = 3");
    QStringList r = registros();
    EXPECT_EQ(registro(r, u"E"_s), u"E|COMERCIO DE PECAS ACAO LTDA|907776665| |"_s);
    EXPECT_EQ(registro(r, u"E05"_s),
              u"E05|LINHA SAO JOAO|SN| |LOTE 7|4104808|Cascavel|PR|85800000|1058|BRASIL|1134567890|"_s);
    // The livestock property comes first.
    exec("INSERT INTO KORDA_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ENDERECO, NUMERO, BAIRRO, CEP,"
         " INSCRICAO_PRODUTOR) VALUES (3, 'ESTRADA DO GADO', 'KM 4', 'INTERIOR', '85800-000', 'P-123')");
    QFile::remove(QDir(pasta.path()).filePath(arquivos().value(0)));
    r = registros();
    EXPECT_EQ(registro(r, u"E"_s), u"E|COMERCIO DE PECAS ACAO LTDA|123| |"_s);
    EXPECT_EQ(registro(r, u"E05"_s),
              u"E05|ESTRADA DO GADO|KM 4| |INTERIOR|4104808|Cascavel|PR|85800000|1058|BRASIL|1134567890|"_s);
}

TEST_F(DevolucaoEntradaTest, ASupplierWithoutRegisteredPostalCodeIsListedAndNotWritten)
{
    exec("UPDATE KORDA_MAT.FORNECEDOR SET CEP = '99999-999'");
    ui::testing::DialogScript script;
    script.expectForm<TF_NFe_Msg>([](TF_NFe_Msg& f) {
        EXPECT_EQ(f.StringGrid1->item(0, 0)->text(), u"Nota: 000000902"_s);
        EXPECT_EQ(f.StringGrid1->item(0, 2)->text(), u"Destinatário: 1 - COMERCIO DE PECAS ACAO LTDA"_s);
        return ui::mrOk;
    });
    gera({2}, u"DE"_s);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(arquivos().isEmpty());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KORDA_MAT.ARQUIVO_TEXTO_NFE"), u"0"_s);
}
