#include "tests/nfe_text/NfeFixture.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

// Milk of a cooperative member received on incoming invoice 7, whose two tax
// lines repeat every milk line.
class CooperadosTest : public NfeTest {
protected:
    void SetUp() override
    {
        NfeTest::SetUp();
        notaEntrada(7, 707);
        exec("INSERT INTO KORDA_COOP.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ENDERECO, CNPJ, "
             "INSCRICAO_ESTADUAL) VALUES (4, 'Linha Leiteira', '11.222.333/0001-81', '9012345678')");
        exec("UPDATE KORDA_MAT.NOTA_ENTRADA SET ID_PROPRIEDADE_RURAL = 4 WHERE SEQUENCIAL_NOTA_ENTRADA = 7");
        exec("INSERT INTO KORDA_COOP.LEITE (ID_LEITE, DESCRICAO_FATURAMENTO, IMPRIME_NOTA) VALUES"
             " (70, 'LEITE RESFRIADO', 1), (80, 'GORDURA', 1), (90, 'DESCARTE', 0)");
        exec("INSERT INTO KORDA_COOP.RECEBIMENTO_LEITE (ID_RECEBIMENTO_LEITE, SEQUENCIAL_NOTA_ENTRADA)"
             " VALUES (1, 7), (2, 7)");
        exec("INSERT INTO KORDA_COOP.ITEM_RECEBIMENTO (ID_ITEM_RECEBIMENTO, ID_RECEBIMENTO_LEITE, ID_LEITE,"
             " PRECO, QUANTIDADE_CONVERTIDA) VALUES (11, 1, 70, 0.5, 60.2), (21, 2, 70, 0.5, 40.2),"
             " (22, 2, 90, 0.5, 5)");
        exec("INSERT INTO KORDA_COOP.ITEM_RECEBIMENTO_COMPOSICAO (ID_ITEM_RECEBIMENTO_COMPOSICAO,"
             " ID_ITEM_RECEBIMENTO, ID_LEITE, PRECO, QUANTIDADE_CONVERTIDA) VALUES (1, 11, 80, 0.1, 10)");
    }
};

TEST_F(CooperadosTest, MilkLinesByKindAndPriceRepeatPerTaxLineUntaxed)
{
    ui::testing::DialogScript script;
    script.next().ofType(ui::mtInformation).answer(ui::mrOk);
    gera({7}, u"EC"_s);
    const QStringList nomes = arquivos();
    ASSERT_EQ(nomes.size(), 1);
    const QStringList r = QString::fromLatin1(conteudo(nomes.first())).split(u'\r');
    // The property's CNPJ makes the member a legal person.
    EXPECT_TRUE(r.contains(u"E02|11222333000181|"_s));
    const QStringList leite = r.filter(QRegularExpression(u"^I\\|70\\|"_s));
    ASSERT_EQ(leite.size(), 2);
    EXPECT_TRUE(leite.at(0).contains(u"|1102|LT|100.4000|0.5000|50.00| |LT|100.4000|0.5000|"_s))
        << leite.at(0).toStdString();
    const QStringList gordura = r.filter(QRegularExpression(u"^I\\|80\\|"_s));
    ASSERT_EQ(gordura.size(), 2);
    EXPECT_TRUE(gordura.at(0).contains(u"|1102|LT|10.0000|0.1000|1.00|"_s)) << gordura.at(0).toStdString();
    EXPECT_TRUE(r.filter(QRegularExpression(u"^I\\|90\\|"_s)).isEmpty());
    EXPECT_EQ(r.count(u"N06|0|40|"_s), 4);
    EXPECT_EQ(r.count(u"Q04|07|"_s), 4);
    EXPECT_EQ(r.count(u"S04|07|"_s), 4);
}
