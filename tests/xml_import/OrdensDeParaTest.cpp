#include "BancoDePara.h"

#include "module/framework/Excecao.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"

namespace {

using documentos::Item;

// Purchase orders of supplier 500 (tax number 22222222000122), its head
// office 600 and a branch 601 of that head office, and of an outsider 700.
class OrdensDeParaTest : public BancoDeParaTest {
protected:
    void SetUp() override
    {
        BancoDeParaTest::SetUp();
        Executa(
            "UPDATE KORDA_MAT.FORNECEDOR SET CGC_MATRIZ = '22222222000100' WHERE CODIGO_FORNECEDOR = 500");
        Executa(
            "INSERT INTO KORDA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, CGC_MATRIZ) VALUES "
            "(600, 'Matriz', '22222222000100', NULL), (601, 'Filial', '22222222000203', '22222222000100'), "
            "(700, 'Outro', '33333333000133', '33333333000100')");
        Executa("INSERT INTO KORDA_FIN.INDICE (CODIGO_INDICE, DESCRICAO) VALUES (1, 'Real')");
        Executa("INSERT INTO KORDA_MAT.GRUPO (CODIGO_FAMILIA, CODIGO_GRUPO, NOME) VALUES (1, 1, 'Peças')");
        Executa("UPDATE KORDA_MAT.MATERIAL SET CODIGO_FAMILIA = 1, CODIGO_GRUPO = 1");
        Executa(
            "INSERT INTO KORDA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO) VALUES (10, 'Manutenção', 1), "
            "(20, 'Obras', 1)");
        Executa(
            "INSERT INTO KORDA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, DESCRICAO) "
            "VALUES (1, 1, 10, 'Manutenção'), (2, 1, 20, 'Obras')");
    }

    void Ordem(int numero, int fornecedor, double valor, int direta = 0)
    {
        Executa("INSERT INTO KORDA_MAT.ORDEM_COMPRA (NUMERO_ORDEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM, "
                "CODIGO_EMPRESA, CODIGO_FORNECEDOR, ENVIADA, APROVADO, CODIGO_INDICE, VALOR_TOTAL, DIRETA, "
                "DATA_EMISSAO) VALUES (:n, 2025, :doc, 1, :f, 1, 'S', 1, :v, :d, :e)",
                {numero, QString(u"2025/"_s + QString::number(numero)), fornecedor, valor, direta,
                 rtl::Variant::fromDateTime(kEntrada - 30)});
    }
    void ItemOrdem(int numero, int id, double valor, int aplicacao = 1)
    {
        Executa("INSERT INTO KORDA_MAT.ITEM_COMPRA (NUMERO_ORDEM_COMPRA, ANO_ORDEM_COMPRA, ID_ITEM_COMPRA, "
                "CODIGO_MATERIAL, QUANTIDADE, QUANTIDADE_RECEBIDA, VALOR_UNITARIO, VALOR_TOTAL, APROVADO, "
                "APLICACAO_DIRETA) VALUES (:n, 2025, :id, 1001, 1, 0, :v, :t, 1, :a)",
                {numero, id, valor, valor, aplicacao});
    }
    void Custo(int id, int item, int empenho, double valor)
    {
        Executa(
            "INSERT INTO KORDA_MAT.ITEM_COMPRA_CUSTO (ID_ITEM_COMPRA_CUSTO, ID_ITEM_COMPRA, CODIGO_EMPENHO, "
            "VALOR) VALUES (:1, :2, :3, :4)",
            {id, item, empenho, valor});
    }
    // Maps one item of `valor` and links the orders chosen in turn.
    void Vincula(const QStringList& ordens, const QString& valor = u"200.00"_s)
    {
        Item i;
        i.vProd = valor;
        Carrega(documentos::NFe({i}));
        Categoria(1);
        for (const QString& o : ordens) {
            motor->abrePesquisaOrdem = [o](const QString&, const TDeParaMotor::ValoresPesquisa&) {
                return o;
            };
            motor->b_add_ordemClick();
        }
    }
    std::vector<std::pair<double, double>> Distribuicao()
    {
        std::vector<std::pair<double, double>> linhas;
        db::MemDataset& d = motor->RxMDistribuicaoCusto;
        for (d.First(); !d.Eof(); d.Next())
            linhas.emplace_back(d.FieldByName(u"CodigoContaContabil"_s).AsFloat(),
                                d.FieldByName(u"Valor"_s).AsFloat());
        return linhas;
    }
};

TEST_F(OrdensDeParaTest, TheLookupOffersTheOpenOrdersOfTheSupplierFamilyOnly)
{
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9})
        Ordem(n, n == 2 ? 600 : n == 3 ? 601 : n == 4 ? 700 : 500, 100);
    Executa("UPDATE KORDA_MAT.ORDEM_COMPRA SET ENVIADA = 0 WHERE NUMERO_ORDEM_COMPRA = 5");
    Executa("UPDATE KORDA_MAT.ORDEM_COMPRA SET APROVADO = 'N' WHERE NUMERO_ORDEM_COMPRA = 6");
    Executa("UPDATE KORDA_MAT.ORDEM_COMPRA SET DATA_BAIXA = :d WHERE NUMERO_ORDEM_COMPRA = 7",
            {rtl::Variant::fromDateTime(kEntrada)});
    Executa("UPDATE KORDA_MAT.ORDEM_COMPRA SET CODIGO_EMPRESA = 2 WHERE NUMERO_ORDEM_COMPRA = 8");
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9})
        ItemOrdem(n, n * 10, 100);
    Executa("UPDATE KORDA_MAT.ITEM_COMPRA SET QUANTIDADE_RECEBIDA = 1 WHERE NUMERO_ORDEM_COMPRA = 9");
    Executa("INSERT INTO KORDA_FIN.VALOR_INDICE_DIA (CODIGO_INDICE, DATA, VALOR) VALUES (1, :d, 2)",
            {rtl::Variant::fromDateTime(kEntrada - 100)});
    Vincula({});
    TDeParaMotor::ValoresPesquisa valores;
    const QString sql = motor->SQLPesquisaOrdemCompra(valores);
    const auto q = AbreSQL(sql, valores);
    QStringList documentos, valoresVistos;
    for (q->First(); !q->Eof(); q->Next()) {
        documentos << q->FieldByName(u"Documento"_s).AsString();
        valoresVistos << q->FieldByName(u"Valor"_s).AsString().trimmed() + u'|' +
                             q->FieldByName(u"Vr.Pendente"_s).AsString().trimmed();
    }
    documentos.sort();
    EXPECT_EQ(documentos, (QStringList{u"2025/1"_s, u"2025/2"_s, u"2025/3"_s}));
    EXPECT_EQ(valoresVistos.value(0), u"200,00|200,00"_s); // by the index's value at the entry date
    EXPECT_FALSE(sql.contains(documentos::kEmitente));
}

TEST_F(OrdensDeParaTest, ALinkedOrderFillsTheMemoOnceAndItsTerms)
{
    Ordem(15, 500, 300);
    ItemOrdem(15, 151, 300, 0);
    Executa("INSERT INTO KORDA_MAT.ORDEM_COMPRA_FORMA_PAGAMENTO VALUES (2025, 15, 1, 30), (2025, 15, 2, 60)");
    Vincula({u"2025/15"_s, u"2025/15"_s, u"15"_s});
    EXPECT_EQ(motor->Memo_OrdemCompra, QStringList{u"2025/15"_s});
    ASSERT_EQ(motor->RxMemoryOrdemCompra.RecordCount(), 1);
    EXPECT_FALSE(motor->RxMemoryOrdemCompra.FieldByName(u"PRAZO_PAGAMENTO"_s).AsString().isEmpty());

    ui::testing::DialogScript script;
    script.expect(u"Confirma exclusão do registro selecionado?"_s).answer(ui::mrNo);
    script.expect(u"Confirma exclusão do registro selecionado?"_s).answer(ui::mrYes);
    motor->b_exclui_ordemClick();
    EXPECT_EQ(motor->Memo_OrdemCompra.size(), 1);
    motor->b_exclui_ordemClick();
    EXPECT_TRUE(motor->Memo_OrdemCompra.isEmpty());
    motor->verificaOrdemCompraDireta();
    EXPECT_EQ(motor->ordemCompraDireta, 0);
}

TEST_F(OrdensDeParaTest, ADirectOrderSetsTheFlagAndTheCategorySaysWhetherOrdersAreRequired)
{
    Ordem(15, 500, 300, 1);
    ItemOrdem(15, 151, 300, 0);
    Executa("UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET OBRIGATORIO_ORDEM_COMPRA = 1 WHERE "
            "SEQUENCIAL_CATEGORIA_ENTRADA = 2");
    Vincula({u"2025/15"_s});
    EXPECT_EQ(motor->ordemCompraDireta, 1);
    EXPECT_TRUE(motor->ordemCompraObrigatoria(2));
    EXPECT_FALSE(motor->ordemCompraObrigatoria(1));
    EXPECT_FALSE(motor->ordemCompraObrigatoria(99));
}

TEST_F(OrdensDeParaTest, TheLinkedOrdersDecideWarehouseAndDirectApplication)
{
    Executa("INSERT INTO KORDA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, DESCRICAO) VALUES "
            "(5, 1, 'Central'), (8, 1, 'Obra'), (9, 2, 'Outra empresa')");
    Executa("UPDATE KORDA_MAT.MATERIAL SET CODIGO_ALMOXARIFADO = 5");
    Ordem(15, 500, 300, 1);
    ItemOrdem(15, 151, 300);
    Executa("UPDATE KORDA_MAT.ITEM_COMPRA SET TIPO_APLICACAO = 'A', CODIGO_ALMOXARIFADO = 8");
    Custo(1, 151, 10, 300);
    Vincula({u"2025/15"_s});
    EXPECT_EQ(Numero("AplicacaoDireta"), 1);
    EXPECT_EQ(Numero("CodigoAlmoxarifado"), 8);
    EXPECT_EQ(Distribuicao(), (std::vector<std::pair<double, double>>{{10, 200}}));
    EXPECT_EQ(motor->RxMDistribuicaoCusto.FieldByName(u"ContaContabil"_s).AsString(), u"Manutenção"_s);

    // A warehouse of another company is not taken by the refresh.
    Executa("UPDATE KORDA_MAT.ITEM_COMPRA SET TIPO_APLICACAO = 'E', CODIGO_ALMOXARIFADO = 9");
    motor->atualizaDadosMateriais();
    EXPECT_EQ(Numero("AplicacaoDireta"), 0);
    EXPECT_EQ(Numero("CodigoAlmoxarifado"), 8);
}

TEST_F(OrdensDeParaTest, TwoOrdersSplitTheItemByTheirValues)
{
    Executa("UPDATE KORDA_MAT.MATERIAL SET APLICACAO_DIRETA = 0");
    Ordem(15, 500, 300);
    Ordem(16, 500, 100);
    ItemOrdem(15, 151, 300);
    ItemOrdem(16, 161, 100);
    Custo(1, 151, 10, 300);
    Custo(2, 161, 20, 100);
    Vincula({u"2025/15"_s, u"2025/16"_s});
    EXPECT_TRUE(motor->RxMDistribuicaoCusto.IsEmpty());
    Executa("UPDATE KORDA_MAT.MATERIAL SET APLICACAO_DIRETA = 1");
    motor->abrePesquisa = [](const QString&, int) { return u"1001"_s; };
    motor->BotaoMaterial();
    EXPECT_EQ(Distribuicao(), (std::vector<std::pair<double, double>>{{10, 150}, {20, 50}}));
    EXPECT_TRUE(motor->tela.GBDistribuicao);

    // An existing distribution is never rebuilt.
    motor->RxMDistribuicaoCusto.First();
    motor->RxMDistribuicaoCusto.Edit();
    motor->RxMDistribuicaoCusto.FieldByName(u"Valor"_s).SetAsFloat(140);
    motor->RxMDistribuicaoCusto.Post();
    motor->BotaoMaterial();
    EXPECT_EQ(Distribuicao(), (std::vector<std::pair<double, double>>{{10, 140}, {20, 50}}));
}

TEST_F(OrdensDeParaTest, TheSaveApportionmentOfADirectOrderFollowsItsCostSplit)
{
    Ordem(17, 500, 100, 1);
    ItemOrdem(17, 171, 100);
    Executa("UPDATE KORDA_MAT.ITEM_COMPRA SET TIPO_APLICACAO = 'A'");
    Custo(1, 171, 10, 60);
    Custo(2, 171, 20, 40);
    Vincula({u"2025/17"_s}, u"100.00"_s);
    motor->Atribui("DescontoItem", 10.0);
    motor->RxMemoryData.Post();

    // Rows already there (from the user or the links) are kept as they are.
    const int antes = motor->RxMDistribuicaoCusto.RecordCount();
    ASSERT_GT(antes, 0);
    motor->RateiaCustoOrdemCompra();
    EXPECT_EQ(motor->RxMDistribuicaoCusto.RecordCount(), antes);

    motor->RxMDistribuicaoCusto.EmptyTable();
    motor->RateiaCustoOrdemCompra();
    EXPECT_EQ(Distribuicao(), (std::vector<std::pair<double, double>>{{10, 54}, {20, 36}}));
}

TEST_F(OrdensDeParaTest, WithoutLinkedOrdersTheApportionmentAddsNothing)
{
    Vincula({});
    motor->RateiaCustoOrdemCompra();
    EXPECT_TRUE(motor->RxMDistribuicaoCusto.IsEmpty());
}

} // namespace

namespace {

QStringList Linhas(const QString& sql)
{
    const auto q = AbreSQL(sql);
    QStringList linhas;
    for (q->First(); !q->Eof(); q->Next())
        linhas << q->Fields(0).AsString() + u'|' + q->Fields(1).AsString();
    return linhas;
}

TEST_F(OrdensDeParaTest, TheLookupsOfOrderMaterialsAccountsAndCostObjects)
{
    Ordem(15, 500, 300);
    ItemOrdem(15, 151, 300, 0);
    Vincula({u"2025/15"_s});
    const TDeParaMotor::Pesquisa materiais = motor->SQLPesquisaCodigo(0);
    EXPECT_EQ(materiais.ColunaPadrao, 2);
    EXPECT_EQ(Linhas(materiais.SQL), (QStringList{u"1001|"_s, u"1001|2025/15"_s}));

    Executa("INSERT INTO KORDA_GER.GRUPO_EMPENHO (ID_GRUPO_EMPENHO, TIPO) VALUES (1, 'D'), (2, 'R')");
    Executa("INSERT INTO KORDA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, ID_GRUPO_EMPENHO) VALUES "
            "(30, 'Consumo', 1, 1), (31, 'Receita', 1, 2), (32, 'Inativa', 0, 1)");
    Executa("UPDATE KORDA_GER.EMPENHO SET ID_GRUPO_EMPENHO = 1 WHERE CODIGO_EMPENHO IN (10, 20)");
    Executa("INSERT INTO KORDA_MAT.GRUPO_OBJETO_EMPENHO VALUES (1, 1, 20), (1, 1, 31)");
    EXPECT_EQ(Linhas(motor->SQLPesquisaCodigo(8).SQL), QStringList{u"20|Obras"_s}); // the group's list
    Executa("UPDATE KORDA_MAT.GRUPO SET CODIGO_EMPENHO = 10");
    EXPECT_EQ(Linhas(motor->SQLPesquisaCodigo(8).SQL), QStringList{u"10|Manutenção"_s}); // its own account
    Executa("UPDATE KORDA_MAT.GRUPO SET TODAS_CONTAS_CONSUMO = 1");
    EXPECT_EQ(Linhas(motor->SQLPesquisaCodigo(8).SQL),
              (QStringList{u"30|Consumo"_s, u"10|Manutenção"_s, u"20|Obras"_s}));

    Executa("INSERT INTO KORDA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (7, "
            "'Logística', 1), "
            "(8, 'Obra', 1), (9, 'Outro usuário', 1)");
    Executa(
        "INSERT INTO KORDA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME) VALUES (1, 'Demo', 'DEMO'), "
        "(2, 'Outro', 'OUTRO')");
    Executa("INSERT INTO KORDA_GER.OBJETO_CUSTO_FUNCIONARIO VALUES (7, 1), (8, 1), (9, 2)");
    EXPECT_EQ(Linhas(motor->SQLPesquisaCodigo(9).SQL), (QStringList{u"7|Logística"_s, u"8|Obra"_s}));
    Executa("INSERT INTO KORDA_FIS.CONTA_CONTABIL_OBJETO_CUSTO VALUES (1, 8), (1, 9)");
    motor->BIncluirDistribuicaoClick();
    db::MemDataset& d = motor->RxMDistribuicaoCusto;
    d.Edit();
    d.FieldByName(u"CodigoContaContabil"_s).SetAsFloat(10);
    EXPECT_EQ(Linhas(motor->SQLPesquisaCodigo(9).SQL), QStringList{u"8|Obra"_s});
}

} // namespace
