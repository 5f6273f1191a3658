#include "hostdb/standins/FiscalStandIns.h"
#include "module/framework/U_RotinasGlobais_FiscalBanco.h"

#include "platform/rtl/DateTime.h"

#include "tests/framework_utils/BancoFixture.h"
#include "tests/framework_utils/QtPrint.h"

#include <stdexcept>

namespace {

class FiscalBanco : public BancoTest {
protected:
    void SetUp() override
    {
        BancoTest::SetUp();
        hostdb::registerFiscalStandIns();
    }
};

TEST_F(FiscalBanco, RegiaoUFClienteReadsTheClientsStateRegion)
{
    exec({"INSERT INTO KORDA_MAT.ESTADO (UF, CODIGO_REGIAO_UF) VALUES ('SP', 3)",
          "INSERT INTO KORDA_MAT.ESTADO (UF, CODIGO_REGIAO_UF) VALUES ('MG', 2)",
          "INSERT INTO KORDA_MAT.ESTADO (UF, CODIGO_REGIAO_UF) VALUES ('RJ', NULL)",
          "INSERT INTO KORDA_FIN.CLIENTE (CODIGO_CLIENTE, UF) VALUES (1, 'SP')",
          "INSERT INTO KORDA_FIN.CLIENTE (CODIGO_CLIENTE, UF) VALUES (2, ' MG ')",
          "INSERT INTO KORDA_FIN.CLIENTE (CODIGO_CLIENTE, UF) VALUES (3, NULL)",
          "INSERT INTO KORDA_FIN.CLIENTE (CODIGO_CLIENTE, UF) VALUES (4, 'XX')",
          "INSERT INTO KORDA_FIN.CLIENTE (CODIGO_CLIENTE, UF) VALUES (5, 'RJ')",
          "INSERT INTO KORDA_FIN.CLIENTE (CODIGO_CLIENTE, UF) VALUES (6, '  ')"});
    const struct {
        double cliente;
        const char* regiao;
    } cases[] = {{1, "3"}, {2, "2"}, {3, ""}, {4, ""}, {5, ""}, {6, ""}, {99, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cliente);
        EXPECT_EQ(RegiaoUFCliente(c.cliente), QString::fromUtf8(c.regiao));
    }
}

TEST_F(FiscalBanco, UnidadeTributavelProdutoReadsTheFiscalClassification)
{
    exec({"INSERT INTO KORDA_FIS.CLASSIFICACAO_FISCAL (ID_CLASSIFICACAO_FISCAL, UNIDADE_TRIBUTAVEL) VALUES "
          "(1, 'KG')",
          "INSERT INTO KORDA_FIS.CLASSIFICACAO_FISCAL (ID_CLASSIFICACAO_FISCAL, UNIDADE_TRIBUTAVEL) VALUES "
          "(2, NULL)",
          "INSERT INTO KORDA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, ID_CLASSIFICACAO_FISCAL) VALUES (10, 1)",
          "INSERT INTO KORDA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, ID_CLASSIFICACAO_FISCAL) VALUES (11, 2)",
          "INSERT INTO KORDA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, ID_CLASSIFICACAO_FISCAL) VALUES (12, NULL)",
          "INSERT INTO KORDA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, ID_CLASSIFICACAO_FISCAL) VALUES (13, 7)"});
    const struct {
        double produto;
        const char* unidade;
    } cases[] = {{10, "KG"}, {11, ""}, {12, ""}, {13, ""}, {99, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.produto);
        EXPECT_EQ(UnidadeTributavelProduto(c.produto), QString::fromUtf8(c.unidade));
    }
}

TEST_F(FiscalBanco, BuscaAdremIcmsTakesTheRateInForceOnTheEntryDay)
{
    const auto dia = [](int a, int m, int d) { return QString::number(rtl::EncodeDate(a, m, d), 'f', 0); };
    exec({"INSERT INTO KORDA_MAT.MATERIAL (CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA) VALUES (100, 'L')",
          "INSERT INTO KORDA_MAT.MATERIAL (CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA) VALUES (101, 'L')",
          // Only the product in the material's own unit counts.
          "INSERT INTO KORDA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, "
          "CODIGO_PRODUTO_ANP) VALUES (1, 100, 'L', '320102001')",
          "INSERT INTO KORDA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, "
          "CODIGO_PRODUTO_ANP) VALUES (2, 100, 'CX', '999999999')",
          "INSERT INTO KORDA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, "
          "CODIGO_PRODUTO_ANP) VALUES (3, 101, 'L', '320101001')"});
    const QString taxa = QStringLiteral("INSERT INTO KORDA_FIS.COMBUSTIVEIS_TRIB_MONOFASIC "
                                        "(ID_COMBUSTIVEL_TRIB_MONOFASIC, CODIGO_PRODUTO_ANP, "
                                        "DATA_INICIO_VIGENCIA, DATA_FIM_VIGENCIA, ADREM_ICMS, "
                                        "INDICE_MISTURA) VALUES (%1, '%2', %3, %4, %5, %6)");
    for (const QString& sql :
         {taxa.arg(1).arg(u"320102001").arg(dia(2023, 1, 1)).arg(dia(2023, 12, 31)).arg(1.22).arg(0.12),
          taxa.arg(2).arg(u"320102001").arg(dia(2024, 1, 1)).arg(u"NULL").arg(1.47).arg(0.14),
          taxa.arg(3).arg(u"999999999").arg(u"NULL").arg(u"NULL").arg(9).arg(9),
          taxa.arg(4).arg(u"320101001").arg(u"NULL").arg(dia(2023, 1, 31)).arg(0.95).arg(0)})
        banco->Execute(sql);

    const struct {
        double material;
        double entrada;
        double adrem;
        double indice;
    } cases[] = {
        {100, rtl::EncodeDate(2023, 6, 15), 1.22, 0.12},
        // The entry's time of day is not compared with the validity's end.
        {100, rtl::EncodeDate(2023, 12, 31) + 0.75, 1.22, 0.12},
        {100, rtl::EncodeDate(2022, 12, 31), 0, 0},
        {100, rtl::EncodeDate(2025, 3, 1), 1.47, 0.14},
        {101, rtl::EncodeDate(2000, 1, 1), 0.95, 0},
        {101, rtl::EncodeDate(2023, 2, 1), 0, 0},
        {200, rtl::EncodeDate(2023, 6, 15), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.material << " " << c.entrada);
        double adrem = -1;
        double indice = -1;
        BuscaAdremIcms(adrem, indice, c.material, c.entrada);
        EXPECT_DOUBLE_EQ(adrem, c.adrem);
        EXPECT_DOUBLE_EQ(indice, c.indice);
    }
}

TEST_F(FiscalBanco, SituacaoTributariaMonofasicaNeedsTheFlagAndTheFuelEndings)
{
    exec({"INSERT INTO KORDA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, TRIBUTACAO_MONOFASICA) "
          "VALUES ('002', 1)",
          "INSERT INTO KORDA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, "
          "TRIBUTACAO_MONOFASICA, DIFERIMENTO) VALUES ('015', NULL, 1, NULL)",
          "INSERT INTO KORDA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, "
          "TRIBUTACAO_MONOFASICA, DIFERIMENTO) VALUES ('053', NULL, 1, NULL)",
          "INSERT INTO KORDA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, "
          "TRIBUTACAO_MONOFASICA, DIFERIMENTO) VALUES ('061', NULL, 1, NULL)",
          "INSERT INTO KORDA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, "
          "TRIBUTACAO_MONOFASICA, DIFERIMENTO) VALUES ('060', NULL, 1, NULL)",
          "INSERT INTO KORDA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, "
          "TRIBUTACAO_MONOFASICA, DIFERIMENTO) VALUES ('102', NULL, NULL, NULL)",
          "INSERT INTO KORDA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, "
          "TRIBUTACAO_MONOFASICA, DIFERIMENTO) VALUES ('215', NULL, 0, NULL)",
          "INSERT INTO KORDA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, "
          "TRIBUTACAO_MONOFASICA, DIFERIMENTO) VALUES ('0AB', NULL, 1, NULL)",
          "INSERT INTO KORDA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, "
          "TRIBUTACAO_MONOFASICA, DIFERIMENTO) VALUES ('02', NULL, 1, NULL)"});
    const struct {
        const char* cst;
        bool monofasica;
    } cases[] = {{"002", true},  {"015", true},  {"053", true},  {"061", true},
                 {"060", false}, {"102", false}, {"215", false}, {"0AB", false},
                 {"02", false},  {"999", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cst);
        EXPECT_EQ(SituacaoTributariaMonofasica(QString::fromUtf8(c.cst)), c.monofasica);
    }
}

TEST_F(FiscalBanco, BuscaOperacaoStDiefPicksTheOperationByTaxValue)
{
    exec({"INSERT INTO KORDA_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, TIPO_NATUREZA, "
          "OPERACAO_ST_DIEF, "
          "OPERACAO_ST_DIEF_SEM) VALUES (1102, 'DE', 10, 11)",
          "INSERT INTO KORDA_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, TIPO_NATUREZA, "
          "OPERACAO_ST_DIEF, "
          "OPERACAO_ST_DIEF_SEM) VALUES (2102, 'FE', 20, 21)",
          "INSERT INTO KORDA_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, TIPO_NATUREZA, "
          "OPERACAO_ST_DIEF, "
          "OPERACAO_ST_DIEF_SEM) VALUES (5102, 'SA', 30, 31)",
          "INSERT INTO KORDA_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, TIPO_NATUREZA, "
          "OPERACAO_ST_DIEF, "
          "OPERACAO_ST_DIEF_SEM) VALUES (1403, 'DE', NULL, 40)"});
    const QString tipos = QStringLiteral("'DE','FE'");
    const struct {
        double natureza;
        double imposto;
        rtl::Variant operacao;
    } cases[] = {
        {1102, 0, 11},        {1102, 5.5, 10},      {2102, 0, 21},        {2102, 1, 20},
        {5102, 1, rtl::Null}, {9999, 1, rtl::Null}, {1403, 1, rtl::Null}, {1403, 0, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.natureza << " " << c.imposto);
        const rtl::Variant r = BuscaOperacaoStDief(tipos, c.natureza, c.imposto);
        EXPECT_EQ(r.isNull(), c.operacao.isNull());
        EXPECT_EQ(r.toInt(), c.operacao.toInt());
    }
}

TEST_F(FiscalBanco, BuscaOperacaoStDiefRefusesAListThatIsNotQuotedKinds)
{
    for (const char* tipos : {"'DE') OR (1=1", "'DE','FE'); DELETE FROM X --", "DE", "", "'D''E'"}) {
        SCOPED_TRACE(tipos);
        EXPECT_THROW(BuscaOperacaoStDief(QString::fromUtf8(tipos), 1102, 0), std::invalid_argument);
    }
}

TEST_F(FiscalBanco, ProdutoTributacaoMonofasicaAsksTheServerForTheProduct)
{
    exec({"INSERT INTO KORDA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO_ANP) VALUES (1, '320102001')",
          "INSERT INTO KORDA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO_ANP) VALUES (2, '810101001')",
          "INSERT INTO KORDA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO_ANP) VALUES (3, NULL)",
          "INSERT INTO KORDA_FIS.COMBUSTIVEIS_TRIB_MONOFASIC (ID_COMBUSTIVEL_TRIB_MONOFASIC, "
          "CODIGO_PRODUTO_ANP, "
          "ADREM_ICMS) VALUES (1, '320102001', 1.22)"});
    const struct {
        const char* tipo;
        double produto;
        int resultado;
    } cases[] = {{"P", 1, 1}, {"P", 2, 0}, {"P", 3, 0}, {"P", 99, 0}, {"S", 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tipo << " " << c.produto);
        EXPECT_EQ(ProdutoTributacaoMonofasica(QString::fromUtf8(c.tipo), c.produto), c.resultado);
    }
}

TEST_F(FiscalBanco, VerificaLiberacaoVencimentoPassesTheTitleInTheServersOrder)
{
    const double vencimento = rtl::EncodeDate(2024, 5, 10);
    exec(QStringLiteral(
             "INSERT INTO KORDA_FIN.LIBERACAO_VENCIMENTO_PAGAR VALUES (1, 500, 'NF123/1', 'ANA', %1)")
             .arg(vencimento, 0, 'f', 0)
             .toUtf8()
             .constData());
    const struct {
        const char* titulo;
        const char* usuario;
        double empresa, fornecedor, vencimento;
        int liberado;
    } cases[] = {
        {"NF123/1", "ANA", 1, 500, vencimento, 1},
        {"NF123/1", "ANA", 1, 500, vencimento + 0.6, 1}, // the time of day does not count
        {"NF123/1", "ANA", 1, 500, vencimento + 1, 0},
        {"NF123/1", "BIA", 1, 500, vencimento, 0},
        {"NF123/2", "ANA", 1, 500, vencimento, 0},
        {"NF123/1", "ANA", 2, 500, vencimento, 0},
        {"NF123/1", "ANA", 1, 501, vencimento, 0},
        // Company and supplier swapped: the order of the arguments matters.
        {"NF123/1", "ANA", 500, 1, vencimento, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.titulo << " " << c.usuario << " " << c.empresa << " " << c.fornecedor);
        EXPECT_EQ(VerificaLiberacaoVencimento(QString::fromUtf8(c.titulo), QString::fromUtf8(c.usuario),
                                              c.empresa, c.fornecedor, c.vencimento),
                  c.liberado);
    }
}

TEST_F(FiscalBanco, LookupsReportDatabaseErrors)
{
    DefineBancoDadosRotinas(nullptr);
    EXPECT_THROW(RegiaoUFCliente(1), db::DbError);
    DefineBancoDadosRotinas(banco.get());
    banco->Execute(QStringLiteral("DROP TABLE KORDA_VEN.PRODUTO"));
    EXPECT_THROW(UnidadeTributavelProduto(1), db::DbError);
}

} // namespace
