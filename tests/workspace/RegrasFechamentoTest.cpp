// Before-post rules of the header that only the workspace's issue adds:
// the unified chart of accounts and the closing with equipment.
#include "tests/invoice_entry/NotaEntradaFixture.h"

#include "platform/rtl/Abort.h"

using namespace Qt::StringLiterals;

namespace {

class EditorPlanoUnificado : public EditorFalso {
public:
    int planoUnificado = 0;
    QList<double> verificadas;
    int PlanoContasUnificado() const override { return planoUnificado; }
    void verifica_conta_contabil(double codigo_empenho) override { verificadas << codigo_empenho; }
};

class RegrasFechamento : public NotaEntradaTest {
protected:
    void SetUp() override
    {
        NotaEntradaTest::SetUp();
        dados->SetEditor(&plano);
    }
    // A stored open invoice of category 2, put back into edit.
    void NotaGravadaEmEdicao()
    {
        NovaNotaValida();
        Grava();
        dados->Q_Nota_Entrada.Edit();
    }
    EditorPlanoUnificado plano;
};

TEST_F(RegrasFechamento, FecharComEquipamentoExigeOPatrimonioDeCadaRateio)
{
    banco->Execute(u"UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET INFORMAR_EQUIPAMENTO_ITEM = 1 "
                   u"WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 2"_s);
    NotaGravadaEmEdicao();
    const double seq = F("SEQUENCIAL_NOTA_ENTRADA").AsFloat();
    db::Params p;
    p.CreateParam(u"S"_s).SetAsFloat(seq);
    banco->Execute(
        u"INSERT INTO KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA, "
        u"SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_ITEM_ENTRADA, VALOR, ID_BEM) VALUES (1, :S, 1, 100, 0)"_s,
        p);
    // A change that does not close passes.
    F("ESPECIE").SetAsString(u"NFS"_s);
    EXPECT_NO_THROW(Grava());
    dados->Q_Nota_Entrada.Edit();
    F("SITUACAO").SetAsString(u"F"_s);
    {
        ui::testing::DialogScript script;
        script
            .expect(
                u"Atenção! Na Distribuição Financeira, o Patrimônio não foi informado!\r\nPor favor, verifique!"_s)
            .ofType(ui::mtError);
        EXPECT_THROW(dados->Q_Nota_Entrada.Post(), rtl::AbortException);
    }
    // With the asset given, the closing goes through (no fuel parameters for the company).
    banco->Execute(u"UPDATE KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA SET ID_BEM = 55"_s);
    EXPECT_NO_THROW(Grava());
    // A category without the flag never asks.
    banco->Execute(u"UPDATE KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA SET ID_BEM = NULL"_s);
    banco->Execute(u"UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET INFORMAR_EQUIPAMENTO_ITEM = NULL"_s);
    dados->Q_Nota_Entrada.Edit();
    F("SITUACAO").SetAsString(u"A"_s);
    EXPECT_NO_THROW(Grava());
    dados->Q_Nota_Entrada.Edit();
    F("SITUACAO").SetAsString(u"F"_s);
    EXPECT_NO_THROW(Grava());
}

TEST_F(RegrasFechamento, FecharComCombustivelExigeQuantidadeEKm)
{
    banco->Execute(u"UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET INFORMAR_EQUIPAMENTO_ITEM = 1 "
                   u"WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 2"_s);
    banco->Execute(u"INSERT INTO KORDA_FRO.PARAMETRO_EMPRESA (CODIGO_EMPRESA, CODIGO_GRUPO_COMBUSTIVEL, "
                   u"CODIGO_FAMILIA_COMBUSTIVEL) VALUES (1, 7, 3)"_s);
    banco->Execute(u"INSERT INTO KORDA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, CODIGO_GRUPO, CODIGO_FAMILIA) "
                   u"VALUES (900, 'OLEO DIESEL S10', 7, 3)"_s);
    NotaGravadaEmEdicao();
    db::Params p;
    p.CreateParam(u"S"_s).SetAsFloat(F("SEQUENCIAL_NOTA_ENTRADA").AsFloat());
    banco->Execute(u"INSERT INTO KORDA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
                   u"CODIGO_MATERIAL, VALOR_TOTAL) VALUES (1, :S, 900, 100)"_s,
                   p);
    banco->Execute(
        u"INSERT INTO KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA, "
        u"SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_ITEM_ENTRADA, VALOR, ID_BEM, QUANTIDADE_COMBUSTIVEL, "
        u"KM_ATUAL) VALUES (1, :S, 1, 100, 55, 300, NULL)"_s,
        p);
    F("SITUACAO").SetAsString(u"F"_s);
    ui::testing::DialogScript script;
    script.expect(
        u"Atenção! Na Distribuição Financeira, Favor informar em Frotas - Quantidade e KM Atual !\r\n"
        u"Por favor, verifique!"_s);
    EXPECT_THROW(dados->Q_Nota_Entrada.Post(), rtl::AbortException);
}

TEST_F(RegrasFechamento, PlanoDeContasUnificadoConfereEmpenhoEObjetoDeCusto)
{
    plano.planoUnificado = 1;
    // Account 3101 of company 1 with a cost centre and cost object 7 only;
    // account 3102 is a parent (it has a child) and so not postable.
    for (const char* sql :
         {"INSERT INTO KORDA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO) "
          "VALUES (3101, 'MATERIAL DE CONSUMO', 1, 1)",
          "INSERT INTO KORDA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO) "
          "VALUES (3102, 'DESPESAS GERAIS', 1, 1)",
          "INSERT INTO KORDA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (7, 'FROTA', 1)",
          "INSERT INTO KORDA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (8, 'ADM', 1)",
          "INSERT INTO KORDA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, DESCRICAO, "
          "POSSUI_CENTRO_CUSTO) VALUES (1, 1, 3101, 'MATERIAL DE CONSUMO', 1)",
          "INSERT INTO KORDA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, DESCRICAO, "
          "POSSUI_CENTRO_CUSTO) VALUES (2, 1, 3102, 'DESPESAS GERAIS', 0)",
          "INSERT INTO KORDA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, CONTA_PAI, "
          "DESCRICAO) VALUES (3, 1, 310201, 3102, 'FILHA')",
          "INSERT INTO KORDA_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO) "
          "VALUES (1, 7)"})
        banco->Execute(QString::fromUtf8(sql));
    const QString objetoRecusado =
        u"Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! "_s;
    const QString contaRecusada =
        u"Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo "
        u"Financeiro! É necessário configurá-la no cadastro de Plano de Contas! "_s;
    struct Caso {
        int empenho, objeto;
        QString mensagem;
    } casos[] = {
        {3101, 8, objetoRecusado}, {3101, 0, objetoRecusado}, {3102, 0, contaRecusada}, {3101, 7, {}}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.empenho * 100 + c.objeto);
        NovaNotaValida();
        F("NOTA_ENTRADA").SetAsInteger(800 + c.objeto + c.empenho % 10);
        F("CODIGO_EMPENHO").SetAsInteger(c.empenho);
        F("CODIGO_OBJETO_CUSTO").SetValue(c.objeto ? rtl::Variant(c.objeto) : rtl::Variant());
        ui::testing::DialogScript script;
        if (!c.mensagem.isEmpty()) {
            script.expect(c.mensagem).ofType(ui::mtError);
            EXPECT_THROW(dados->Q_Nota_Entrada.Post(), rtl::AbortException);
            dados->Q_Nota_Entrada.Cancel();
        } else {
            EXPECT_NO_THROW(Grava());
        }
    }
    EXPECT_EQ(plano.verificadas, (QList<double>{3101, 3101, 3102, 3101}));
}

} // namespace
