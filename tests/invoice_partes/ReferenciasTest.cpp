#include "tests/invoice_partes/PartesFixture.h"

using namespace Qt::StringLiterals;

TEST_F(PartesTest, EmpenhoInativoOuNaoFinanceiroAvisa)
{
    editor->plano_contas_unificado = 0;
    NovaNota();
    struct Caso {
        int codigo;
        QString aviso;
    };
    for (const Caso& c :
         {Caso{11, u"Empenho Desativado!!"_s}, Caso{12, u"Empenho não ativado para Financeiro!!"_s}}) {
        SCOPED_TRACE(c.codigo);
        F("CODIGO_EMPENHO").SetAsInteger(c.codigo);
        ui::testing::DialogScript script;
        script.expect(c.aviso).ofType(ui::mtWarning).withButtons(ui::mbOK);
        EXPECT_TRUE(Aborta([&] { referencias->DBEdit23Exit(referencias->DBEdit23); }));
    }
    ui::testing::DialogScript script;
    F("CODIGO_EMPENHO").SetAsInteger(10);
    referencias->DBEdit23Exit(referencias->DBEdit23);
    EXPECT_EQ(F("DESCRICAO_EMPENHO").AsString(), u"MANUTENCAO PREDIAL"_s);
    F("CODIGO_EMPENHO").SetAsInteger(999); // unknown: passes
    referencias->DBEdit23Exit(referencias->DBEdit23);
    EXPECT_TRUE(script.texts().isEmpty());
}

TEST_F(PartesTest, ContaContabilDesativadaAvisaNoPlanoUnificado)
{
    editor->plano_contas_unificado = 1;
    NovaNota();
    F("CODIGO_EMPENHO").SetAsInteger(31020);
    ui::testing::DialogScript script;
    script.expect(u"Conta Contábil Desativada!!"_s).ofType(ui::mtWarning);
    EXPECT_TRUE(Aborta([&] { referencias->DBEdit23Exit(referencias->DBEdit23); }));
}

TEST_F(PartesTest, ContaComUmObjetoDeCustoPreencheETravaOObjeto)
{
    editor->plano_contas_unificado = 1;
    NovaNota();
    F("CODIGO_EMPENHO").SetAsInteger(31010);
    ui::testing::DialogScript script;
    referencias->DBEdit23Exit(referencias->DBEdit23);
    EXPECT_TRUE(script.texts().isEmpty());
    EXPECT_EQ(F("CODIGO_OBJETO_CUSTO").AsFloat(), 1);
    EXPECT_FALSE(referencias->DBEdit24->isEnabled());
    EXPECT_FALSE(referencias->b_objeto_custo->isEnabled());
}

TEST_F(PartesTest, ObjetoDeCustoInativoAvisa)
{
    NovaNota();
    F("CODIGO_OBJETO_CUSTO").SetAsInteger(3);
    ui::testing::DialogScript script;
    script.expect(u"Objeto de Custo não esta Ativo!!"_s).ofType(ui::mtWarning);
    EXPECT_TRUE(Aborta([&] { referencias->DBEdit24Exit(referencias->DBEdit24); }));
    F("CODIGO_OBJETO_CUSTO").SetAsInteger(1);
    referencias->DBEdit24Exit(referencias->DBEdit24);
}

TEST_F(PartesTest, RecepcaoDeOutraEntidadeOuJaVinculadaERecusada)
{
    exec("INSERT INTO KORDA_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, ID_ENTIDADE, "
         "TIPO_DOCUMENTO, DATA_RECEPCAO) VALUES (1, 1, 9101, 'N', 46000), (2, 1, 9102, 'N', 46000), "
         "(3, 1, 9101, 'N', 46000)");
    exec("UPDATE KORDA_MAT.NOTA_ENTRADA SET ID_RECEPCAO_PRODUTO = 3 WHERE SEQUENCIAL_NOTA_ENTRADA = "
         "(SELECT MIN(SEQUENCIAL_NOTA_ENTRADA) FROM KORDA_MAT.NOTA_ENTRADA)");
    NovaNota();
    F("CODIGO_FORNECEDOR").SetAsInteger(101);
    ui::testing::DialogScript script;
    F("ID_RECEPCAO_PRODUTO").SetAsInteger(1);
    referencias->DBEdit16Exit(referencias->DBEdit16);
    EXPECT_TRUE(script.texts().isEmpty());
    for (int recepcao : {2, 3}) {
        SCOPED_TRACE(recepcao);
        F("ID_RECEPCAO_PRODUTO").SetAsInteger(recepcao);
        script.expect(u"Recepção do Produto não informada no Sistema!"_s).ofType(ui::mtWarning);
        EXPECT_TRUE(Aborta([&] { referencias->DBEdit16Exit(referencias->DBEdit16); }));
        EXPECT_TRUE(F("ID_RECEPCAO_PRODUTO").IsNull());
    }
}

TEST(FechamentoEntidade, MensagemDeFechamentoNaoLocalizado)
{
    EXPECT_EQ(
        MensagemFechamentoNaoLocalizado(u"CG"_s),
        u"Código de Fechamento não Localizado!\rVerifique se a Comissão Compra foi fechada ou \r"
        u"Se este fechamento já foi relacionado a um outra Nota Entrada ou \r"
        u"Se está setado a Data de Início do Processo de Fechamento de Comissão de Compra no Config do "
        u"Sistema ou \rSe a Espécie de Comissão de Fechamento está configurada para gerar título a pagar!"_s);
    EXPECT_TRUE(MensagemFechamentoNaoLocalizado(u"FG"_s).contains(
        u"Verifique se o Frete Compra foi fechado ou \r"_s));
    EXPECT_TRUE(
        MensagemFechamentoNaoLocalizado(u"FG"_s).contains(u"Processo de Fechamento de Frete Compra no"_s));
}

TEST_F(PartesTest, FechamentoDeEntidadeNaoLocalizadoAvisaELimpaSemAbortar)
{
    editor->valida_comissao_compra = true;
    NovaNota();
    F("CODIGO_FORNECEDOR").SetAsInteger(101);
    F("ID_CONTA_CORRENTE_ENTIDADE").SetAsInteger(99);
    ui::testing::DialogScript script;
    script.expect(MensagemFechamentoNaoLocalizado(u"CG"_s)).ofType(ui::mtWarning);
    EXPECT_FALSE(Aborta([&] { referencias->DBE_ComissaoEntidadeExit(referencias->DBE_ComissaoEntidade); }));
    EXPECT_TRUE(F("ID_CONTA_CORRENTE_ENTIDADE").IsNull());
}

TEST_F(PartesTest, FechamentoDeComissaoDeOutroFornecedorAvisa)
{
    exec("UPDATE KORDA.CONFIG_KORDA SET INICIO_FECHAMENTO_COMISSAO = 45000");
    exec("INSERT INTO KORDA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, NOME_FANTASIA, ID_ENTIDADE) "
         "VALUES (1, 'REPRESENTANTE PANTANAL', 9102)");
    exec(
        "INSERT INTO KORDA_FIN.CONTA_CORRENTE_AGENTE (ID_CONTA_CORRENTE_AGENTE, CODIGO_REPRESENTANTE, VALOR, "
        "DATA_CRIACAO, ID_HISTORICO_CALCULO_COMISSAO) VALUES (70, 1, 150, 45500, 1)");
    editor->valida_comissao = true;
    NovaNota();
    F("CODIGO_FORNECEDOR").SetAsInteger(101);
    F("ID_CONTA_CORRENTE_AGENTE").SetAsInteger(70);
    ui::testing::DialogScript script;
    script.expect(
        u"Fornecedor informado na nota diferente do representante informado no fechamento da comissão!"_s);
    referencias->DBContaCorrenteExit(referencias->DBContaCorrente);
    EXPECT_TRUE(F("ID_CONTA_CORRENTE_AGENTE").IsNull());

    F("CODIGO_FORNECEDOR").SetAsInteger(102); // the representative's own supplier
    F("ID_CONTA_CORRENTE_AGENTE").SetAsInteger(70);
    referencias->DBContaCorrenteExit(referencias->DBContaCorrente);
    EXPECT_EQ(F("ID_CONTA_CORRENTE_AGENTE").AsFloat(), 70);

    F("ID_CONTA_CORRENTE_AGENTE").SetAsInteger(71);
    script.expect(u"Comissão de Fechamento inválida ou não foi fechada a comissão!"_s);
    referencias->DBContaCorrenteExit(referencias->DBContaCorrente);
    EXPECT_TRUE(F("ID_CONTA_CORRENTE_AGENTE").IsNull());
}
