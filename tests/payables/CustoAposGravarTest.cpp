// The distribution a title of an invoice takes from the invoice's own
// distribution when the user saves it.
#include "TituloFixture.h"

#include <QToolButton>

namespace {

class CustoAposGravarTest : public TituloTest {
protected:
    void SetUp() override
    {
        TituloTest::SetUp();
        // Costs are generated for titles issued from this date on.
        Executa(u"UPDATE KORDA.CONFIG_KORDA SET DATA_SISTEMA_CUSTO_NE = (SELECT DATA_EMISSAO FROM "
                u"KORDA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = '1520/1')"_s);
        Executa(u"INSERT INTO KORDA_MAT.NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, SEQUENCIAL_NOTA_ENTRADA, "
                u"VALOR, ORIGEM, CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO) VALUES "
                u"(9601, 1, 600, 'M', 11, 7), (9602, 1, 400, 'M', 12, 7)"_s);
    }

    QStringList Distribuicao(double titulo)
    {
        db::Query q(banco.get());
        q.SQL.SetText(u"SELECT CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, VALOR FROM KORDA_FIN.CUSTO_TITULO_PAGAR "
                      u"WHERE SEQUENCIAL_TITULO_PAGAR = :T ORDER BY CODIGO_OBJETO_CUSTO"_s);
        q.ParamByName(u"T"_s).SetAsFloat(titulo);
        q.Open();
        QStringList linhas;
        for (; !q.Eof(); q.Next())
            linhas << q.Fields(0).AsString() + u'|' + q.Fields(1).AsString() + u'|' + q.Fields(2).AsString();
        return linhas;
    }
};

} // namespace

// Saved without a distribution, the title takes the invoice's shares of
// its value; saved again with another value, the shares follow it; saved
// with neither, the rows stay as they are. Each save ends its own
// transaction, with the title and its rows stored.
TEST_F(CustoAposGravarTest, GravarTituloDaNotaDistribuiOValorComoANota)
{
    const double titulo = Chave(u"1520/1"_s);
    ASSERT_TRUE(Distribuicao(titulo).isEmpty());
    TF_Titulo_Pagar_Detalhe& e = Abre(u"1520/1"_s);
    ui::testing::DialogScript script;

    F("VALOR").SetAsFloat(1000);
    e.B_Grava->click();
    EXPECT_EQ(Distribuicao(titulo), (QStringList{u"11|7|600"_s, u"12|7|400"_s}));
    EXPECT_FALSE(banco->InTransaction());
    EXPECT_DOUBLE_EQ(
        Valor(u"SELECT VALOR FROM KORDA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = '1520/1'"_s).toFloat(), 1000);

    if (Q().State() != db::DataSetState::Edit)
        Q().Edit();
    F("VALOR").SetAsFloat(2500);
    e.B_Grava->click();
    EXPECT_EQ(Distribuicao(titulo), (QStringList{u"11|7|1500"_s, u"12|7|1000"_s}));

    const QString ids = u"SELECT SUM(ID_CUSTO_TITULO_PAGAR) FROM KORDA_FIN.CUSTO_TITULO_PAGAR"_s;
    const double antes = Valor(ids).toFloat();
    if (Q().State() != db::DataSetState::Edit)
        Q().Edit();
    F("OBSERVACAO").SetAsString(u"sem mudar o valor"_s);
    e.B_Grava->click();
    EXPECT_DOUBLE_EQ(Valor(ids).toFloat(), antes);
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(u'|').toStdString();
}
