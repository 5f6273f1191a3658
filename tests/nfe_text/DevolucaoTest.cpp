#include "tests/nfe_text/NfeFixture.h"

#include "module/invoice_entry/U_NFe_Msg.h"

#include <QTableWidget>

using namespace Qt::StringLiterals;

// A customer return received on an incoming invoice: load invoice 60 of
// customer 1 (the supplier's entity) comes back on incoming invoice 5.
class DevolucaoClienteTest : public NfeTest {
protected:
    void SetUp() override
    {
        NfeTest::SetUp();
        notaFaturamento(60, 6060);
        exec("UPDATE KORDA_MAT.NOTA_SAIDA SET SERIE = 'U-1' WHERE SEQUENCIAL_NOTA_SAIDA = 60");
        notaEntrada(5, 505);
        exec("UPDATE KORDA_MAT.NOTA_ENTRADA SET CODIGO_FORNECEDOR = NULL, CODIGO_CLIENTE = 1,"
             " OBSERVACOES_ADICIONAIS = 'Devolução por avaria' || CHR(13) || CHR(10) || 'parcial  '"
             " WHERE SEQUENCIAL_NOTA_ENTRADA = 5");
        exec(
            "INSERT INTO KORDA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, CGC, ID_ENTIDADE)"
            " VALUES (3, 'FROTA PROPRIA', NULL, 10)");
        exec("INSERT INTO KORDA_VEN.DEVOLUCAO_CLIENTE (ID_DEVOLUCAO_CLIENTE, SEQUENCIAL_NOTA_ENTRADA,"
             " SEQUENCIAL_TRANSPORTADORA, TIPO_FRETE) VALUES (9, 5, 3, 'C')");
        exec("INSERT INTO KORDA_VEN.DEVOLUCAO_CLIENTE_NOTA (ID_DEVOLUCAO_CLIENTE_NOTA, ID_DEVOLUCAO_CLIENTE,"
             " SEQUENCIAL_NOTA_SAIDA) VALUES (91, 9, 60)");
        exec("INSERT INTO KORDA_VEN.DEVOLUCAO_CLIENTE_ITEM (ID_DEVOLUCAO_CLIENTE_ITEM, "
             "ID_DEVOLUCAO_CLIENTE_NOTA,"
             " SEQUENCIAL_PRODUTO, CODIGO_NATUREZA_OPERACAO, QUANTIDADE, PESO, VALOR_UNITARIO,"
             " SITUACAO_TRIBUTARIA_ICMS, BASE_CALCULO_ICMS, ALIQUOTA_ICMS_NFE, VALOR_ICMS_NFE,"
             " SITUACAO_TRIBUTARIA_COFINS, VALOR_COFINS_NFE)"
             " VALUES (1, 91, 1, 1202, 3, 2.5, 10, '000', 25, 12, 3, '003', 0.5)");
    }

    QStringList registros()
    {
        const QStringList nomes = arquivos();
        EXPECT_EQ(nomes.size(), 1);
        return nomes.isEmpty() ? QStringList() : QString::fromLatin1(conteudo(nomes.first())).split(u'\r');
    }
};

TEST_F(DevolucaoClienteTest, TheReturnNamesTheInvoicesItGivesBackAndItsWeightItems)
{
    const QString chaveSaida = scalar("SELECT KORDA_MAT.CHAVE_ACESSO_NFE(60, 'S') FROM DUAL");
    ASSERT_EQ(chaveSaida.size(), 44);
    ui::testing::DialogScript script;
    script.next().ofType(ui::mtInformation).answer(ui::mrOk);
    gera({5}, u"DS"_s);
    const QStringList r = registros();
    ASSERT_GT(r.size(), 10);
    EXPECT_TRUE(r.at(2).startsWith(u"B|41|000000005|"_s)) << r.at(2).toStdString();
    EXPECT_EQ(r.at(3), u"B13|"_s + chaveSaida + u'|');
    EXPECT_TRUE(r.contains(u"E02|12345678000195|"_s));
    EXPECT_TRUE(r.contains(u"I|P1| | | | | |1202|KG|2.5000|10.0000|25.00| |KG|2.5000|10.0000| | | |"_s));
    EXPECT_TRUE(r.contains(u"N02|0|00|3|25.00|12.00|3.00|"_s));
    // COFINS per unit goes over the returned quantity, not the weight.
    EXPECT_TRUE(r.contains(u"S03|03|3.0000|0.1667|0.50|"_s));
    // A carrier without tax number on own freight gives way to the company.
    EXPECT_TRUE(r.contains(u"X|0|"_s));
    EXPECT_TRUE(r.contains(u"X04|04252011000110|"_s));
    EXPECT_TRUE(r.contains(u"X26|3|CAIXA| | |12.000|12.500|"_s));
    const QString z = r.at(r.size() - 2);
    EXPECT_EQ(z,
              u"Z| |Devolucao por avariaparcialEntrada devolucao referente a: Nota fiscal Nro. 6060 emitida "
              "em: 31/03/2014|"_s);
}

TEST_F(DevolucaoClienteTest, AReturnWithoutCarrierIsNotWritten)
{
    exec("UPDATE KORDA_VEN.DEVOLUCAO_CLIENTE SET SEQUENCIAL_TRANSPORTADORA = NULL");
    ui::testing::DialogScript script;
    script.expectForm<TF_NFe_Msg>([](TF_NFe_Msg& f) {
        EXPECT_EQ(f.StringGrid1->item(0, 0)->text(), u"Nota: 000000505"_s);
        return ui::mrOk;
    });
    gera({5}, u"DS"_s);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(arquivos().isEmpty());
}
