#include "BancoDePara.h"

#include "module/framework/Excecao.h"
#include "platform/rtl/Abort.h"

namespace {

using documentos::Item;

const QString kChaveEntrada = u"35251199999999000199550010000077771000077770"_s;
const QString kChaveSaida = u"35251111111111000111550010000088881000088880"_s;
const QString kChaveAusente = u"35251155555555000155550020000123451000012345"_s;

QString InfNFe(const QString& chave)
{
    return u"<infNFe><chave>"_s + chave + u"</chave></infNFe>"_s;
}

// A CT-e of supplier 500 referencing the company's incoming invoice 900
// (items of 600.00 and 400.00 on two stock accounts), its outgoing invoice
// 950, or a key of neither.
class CustosDeParaTest : public BancoDeParaTest {
protected:
    void SetUp() override
    {
        BancoDeParaTest::SetUp();
        Executa("INSERT INTO KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, "
                "CHAVE_ACESSO_NFE, VALOR_TOTAL, SITUACAO) VALUES (900, 1, 7777, :1, 1000, 'F')",
                {kChaveEntrada});
        Executa(
            "INSERT INTO KORDA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, SITUACAO, CODIGO_FAMILIA, CODIGO_GRUPO) "
            "VALUES (2001, 'Chapa', 'D', 1, 1), (2002, 'Tubo', 'D', 1, 2)");
        Executa("INSERT INTO KORDA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
                "CODIGO_MATERIAL, VALOR_TOTAL) VALUES (9001, 900, 2001, 600), (9002, 900, 2002, 400)");
        Executa("INSERT INTO KORDA_MAT.GRUPO_CONTA_CONTABIL (CODIGO_EMPRESA, CODIGO_FAMILIA, CODIGO_GRUPO, "
                "CONTA_ESTOQUE)"
                " VALUES (1, 1, 1, 501), (1, 1, 2, 502)");
        Executa(
            "INSERT INTO KORDA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, DESCRICAO) "
            "VALUES (501, 1, 3101, 'Estoque de chapas'), (502, 1, 3102, 'Estoque de tubos'), "
            "(503, 1, 4100, 'Fretes')");
        Executa("INSERT INTO KORDA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (7, "
                "'Logística', "
                "1)");
        Executa("INSERT INTO KORDA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, CHAVE_ACESSO, SITUACAO, "
                "VALOR_TOTAL) VALUES (60, 1, :1, 'I', 500)",
                {kChaveSaida});
        Executa("INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, "
                "ID_NOTA_FISCAL) VALUES (950, 1, 8888, 60)");
        Executa("UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET FRETE = 1, EMPENHO_FRETE = 4100, "
                "OBJETO_CUSTO_FRETE = 7 "
                "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
    }
    void CTe(const QString& infDoc, int categoria = 1)
    {
        Carrega(documentos::CTe({}, u"50.00"_s, u"CTe35251122222222000122570010000003211000003217"_s, infDoc),
                u"CTE"_s);
        Categoria(categoria);
    }
    std::vector<std::tuple<double, QString, double>> Distribuicao()
    {
        std::vector<std::tuple<double, QString, double>> linhas;
        db::MemDataset& d = motor->RxMDistribuicaoCusto;
        for (d.First(); !d.Eof(); d.Next())
            linhas.emplace_back(d.FieldByName(u"CodigoContaContabil"_s).AsFloat(),
                                d.FieldByName(u"CodigoObjetoCusto"_s).AsString(),
                                d.FieldByName(u"Valor"_s).AsFloat());
        return linhas;
    }
};

TEST_F(CustosDeParaTest, ReferencedDocumentsAreMarkedByWhatWasFound)
{
    CTe(InfNFe(kChaveAusente) + InfNFe(kChaveSaida) + InfNFe(kChaveEntrada));
    db::MemDataset& docs = motor->RxMemoryDocRelacionados;
    ASSERT_EQ(docs.RecordCount(), 3);
    docs.First();
    EXPECT_EQ(docs.FieldByName(u"tipo_doc"_s).AsString(), u"Não Encon."_s);
    EXPECT_EQ(docs.FieldByName(u"especie"_s).AsString(), u"NFe"_s);
    EXPECT_EQ(docs.FieldByName(u"serie"_s).AsString(), u"002"_s);
    EXPECT_EQ(docs.FieldByName(u"Nota"_s).AsFloat(), 12345);
    EXPECT_EQ(docs.FieldByName(u"Mod"_s).AsString(), u"55"_s);
    TDeParaMotor::MarcaDocumento m = motor->cxGridDBTableView1CustomDrawCell();
    EXPECT_EQ(m.Cor, ui::clRed);
    EXPECT_TRUE(m.pnlDocRefNaoEncontrado);
    EXPECT_EQ(m.lbDocRefNaoEncontrado, u"Documento Referenciado não encontrado"_s);

    docs.Next(); // an authorised outgoing invoice
    m = motor->cxGridDBTableView1CustomDrawCell();
    EXPECT_EQ(m.Cor, ui::clWindowText);
    EXPECT_FALSE(m.pnlDocRefNaoEncontradoSaida);
    EXPECT_TRUE(m.pnlDocRefNaoEncontrado); // a panel once shown stays

    Executa("UPDATE KORDA_MAT.NOTA_ENTRADA SET SITUACAO = 'A' WHERE SEQUENCIAL_NOTA_ENTRADA = 900");
    Executa("UPDATE KORDA_NFE.NOTA_FISCAL SET SITUACAO = 'P'");
    CTe(InfNFe(kChaveEntrada) + InfNFe(kChaveSaida));
    db::MemDataset& outros = motor->RxMemoryDocRelacionados;
    outros.First();
    m = motor->cxGridDBTableView1CustomDrawCell();
    EXPECT_EQ(m.Cor, ui::clRed);
    EXPECT_EQ(
        m.lbDocRefNaoEncontrado,
        u"Documento referenciado não encontrado em Notas Entrada ou a Nota de Entrada não está fechada"_s);
    outros.Next();
    m = motor->cxGridDBTableView1CustomDrawCell();
    EXPECT_EQ(m.Cor, ui::clBlue);
    EXPECT_TRUE(m.pnlDocRefNaoEncontradoSaida);
}

TEST_F(CustosDeParaTest, FreightFollowsTheStockAccountsOfTheReferencedInvoice)
{
    Executa("UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET OBTER_CONTA_DOC_REFERENCIADO = 1");
    CTe(InfNFe(kChaveEntrada));
    ASSERT_EQ(Numero("ProdutoValorLiquido"), 50);
    motor->geraDistribuicaoCustoFrete();
    using L = std::tuple<double, QString, double>;
    EXPECT_EQ(Distribuicao(), (std::vector<L>{{3101, u"7"_s, 30}, {3102, u"7"_s, 20}}));
    EXPECT_EQ(motor->RxMDistribuicaoCusto.FieldByName(u"ContaContabil"_s).AsString(), u"Estoque de tubos"_s);
    EXPECT_EQ(motor->RxMDistribuicaoCusto.FieldByName(u"ObjetoCusto"_s).AsString(), u"Logística"_s);

    // A referenced document that is no incoming invoice gives no row.
    CTe(InfNFe(kChaveSaida));
    motor->geraDistribuicaoCustoFrete();
    EXPECT_TRUE(motor->RxMDistribuicaoCusto.IsEmpty());
}

TEST_F(CustosDeParaTest, FreightWithoutTheReferencedAccountsGoesWholeToTheCategoryAccount)
{
    CTe(InfNFe(kChaveEntrada));
    motor->geraDistribuicaoCustoFrete();
    using L = std::tuple<double, QString, double>;
    EXPECT_EQ(Distribuicao(), (std::vector<L>{{4100, u"7"_s, 50}}));

    // Not a freight category: nothing.
    CTe(InfNFe(kChaveEntrada), 2);
    motor->geraDistribuicaoCustoFrete();
    EXPECT_TRUE(motor->RxMDistribuicaoCusto.IsEmpty());
}

TEST_F(CustosDeParaTest, CostRowsCheckAccountObjectAndValue)
{
    CTe(InfNFe(kChaveEntrada));
    db::MemDataset& d = motor->RxMDistribuicaoCusto;
    motor->BIncluirDistribuicaoClick(); // no account: posts with 0
    ASSERT_EQ(d.RecordCount(), 1);
    EXPECT_EQ(d.FieldByName(u"Valor"_s).AsFloat(), 0);

    d.Edit();
    d.FieldByName(u"CodigoContaContabil"_s).SetAsFloat(0); // "0": no lookup, no message
    d.FieldByName(u"CodigoContaContabil"_s).SetAsFloat(4100);
    EXPECT_EQ(d.FieldByName(u"ContaContabil"_s).AsString(), u"Fretes"_s);
    try {
        d.Post();
        FAIL() << "posted";
    } catch (const Excecao& e) {
        EXPECT_EQ(e.mensagem(), u"É necessário informar o Valor! "_s);
    }
    EXPECT_EQ(d.State(), db::DataSetState::Edit);
    try {
        d.FieldByName(u"CodigoObjetoCusto"_s).SetAsString(u"99"_s);
        FAIL() << "accepted";
    } catch (const Excecao& e) {
        EXPECT_EQ(e.mensagem(), u"Objeto de Custo não existe!"_s);
    }
    d.FieldByName(u"CodigoObjetoCusto"_s).SetAsString(u"7"_s);
    EXPECT_EQ(d.FieldByName(u"ObjetoCusto"_s).AsString(), u"Logística"_s);
    d.FieldByName(u"Valor"_s).SetAsFloat(50);
    d.Post();

    ui::testing::DialogScript script;
    script.expect(u"Conta Contábil não existe!"_s).withTitle(u".:: Informação ::."_s);
    d.Edit();
    EXPECT_THROW(d.FieldByName(u"CodigoContaContabil"_s).SetAsFloat(8888), rtl::AbortException);
    d.Cancel();

    motor->BExcluirDistribuicaoClick();
    EXPECT_TRUE(d.IsEmpty());
    motor->BExcluirDistribuicaoClick(); // nothing to delete
}

TEST_F(CustosDeParaTest, TheBatchRowRaisesForAnUnknownAccountWithoutDialogs)
{
    CTe(InfNFe(kChaveEntrada));
    ImportacaoMultiCte = true;
    motor->MultiCte_CONTA = 4100;
    motor->MultiCte_DESCR_CONTA_CONTABIL_MC = u"Fretes do lote"_s;
    motor->MultiCte_OBJETO_CUSTO = 7;
    motor->GeraCustoMultiCte();
    using L = std::tuple<double, QString, double>;
    EXPECT_EQ(Distribuicao(), (std::vector<L>{{4100, u"7"_s, 50}}));
    EXPECT_EQ(motor->RxMDistribuicaoCusto.FieldByName(u"ContaContabil"_s).AsString(), u"Fretes do lote"_s);

    ui::testing::DialogScript script; // no dialog may appear
    motor->MultiCte_CONTA = 8888;
    try {
        motor->GeraCustoMultiCte();
        FAIL() << "accepted";
    } catch (const Excecao& e) {
        EXPECT_EQ(e.mensagem(), u"Conta Contábil não existe!"_s);
    }
    ImportacaoMultiCte = false;
    EXPECT_TRUE(script.texts().isEmpty());
}

} // namespace
