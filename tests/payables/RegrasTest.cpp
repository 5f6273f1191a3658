#include "TituloFixture.h"

#include "Datas.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/DateTime.h"

// A new title while the invoice editor is open is that invoice's.
TEST_F(TituloTest, NovoTituloComEditorDeNotaAbertoVemDaNota)
{
    EditorNotaAberto(rtl::Variant(101), rtl::Variant(), 1000, 4711);
    AbreChave(rtl::Variant(1));
    Q().Insert();
    EXPECT_EQ(F("ORIGEM").AsString(), u"M"_s);
    EXPECT_EQ(F("VALOR").AsFloat(), 1000);
    EXPECT_EQ(F("NUMERO_TITULO").AsString(), u"4711"_s);
    EXPECT_EQ(F("NUMERO_TITULO_BANCO").AsString(), u"4711"_s);
    EXPECT_EQ(F("DATA_EMISSAO").AsDateTime(), rtl::Date());
    EXPECT_EQ(F("CODIGO_ESPECIE").AsString(), u"DUP"_s) << "the invoice category's kind";
    EXPECT_EQ(F("CODIGO_EMPRESA_LOCAL").AsInteger(), 1);
    EXPECT_EQ(F("CODIGO_INDICE").AsInteger(), 1);
    EXPECT_EQ(F("USUARIO_CRIACAO").AsString(), u"DEMO"_s);
    EXPECT_EQ(F("MODALIDADE_PAGAMENTO").AsString(), u"00"_s);
    F("DATA_VENCIMENTO_ORIGINAL").SetAsDateTime(rtl::Date() + 30);
    F("DATA_VENCIMENTO").SetAsDateTime(rtl::Date() + 30);
    const double chave = F("SEQUENCIAL_TITULO_PAGAR").AsFloat();
    ui::testing::DialogScript script;
    ASSERT_TRUE(Grava()) << script.texts().join(u" | "_s).toStdString();
    const QString onde =
        u" FROM KORDA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = "_s + QString::number(chave);
    EXPECT_EQ(
        Valor(u"SELECT ORIGEM || '|' || NUMERO_TITULO || '|' || VALOR || '|' || CODIGO_FORNECEDOR || '|' || "
              u"SEQUENCIAL_NOTA_ENTRADA || '|' || ID_ESPECIE_TITULO"_s +
              onde)
            .toString(),
        u"M|4711|1000|101|2|1"_s);
    EXPECT_EQ(Valor(u"SELECT DATA_EMISSAO"_s + onde).toDateTime(), rtl::Date());
    EXPECT_EQ(Valor(u"SELECT ABATIMENTO + MULTA + DESPESAS"_s + onde).toFloat(), 0);
}

// A client's invoice gives a title owed to the client, stored with it.
TEST_F(TituloTest, TituloDeClienteGuardaOCliente)
{
    EditorNotaAberto(rtl::Variant(), rtl::Variant(201), 250, 5012);
    AbreChave(rtl::Variant(1));
    Q().Insert();
    F("DATA_VENCIMENTO").SetAsDateTime(rtl::Date() + 10);
    const double chave = F("SEQUENCIAL_TITULO_PAGAR").AsFloat();
    ui::testing::DialogScript script;
    ASSERT_TRUE(Grava()) << script.texts().join(u" | "_s).toStdString();
    const QString onde =
        u" FROM KORDA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = "_s + QString::number(chave);
    EXPECT_EQ(Valor(u"SELECT CODIGO_CLIENTE"_s + onde).toInt(), 201);
    EXPECT_TRUE(Valor(u"SELECT CODIGO_FORNECEDOR"_s + onde).isNull());
    AbreChave(rtl::Variant(chave));
    EXPECT_EQ(F("RAZAO_SOCIAL_FORNECEDOR").AsString(), u"SUPERMERCADO CENTRAL LTDA"_s);
}

TEST_F(TituloTest, NovoTituloSemNotaEmTodasAsEmpresasTomaAEmpresaAtual)
{
    AbreChave(rtl::Variant(1));
    ASSERT_TRUE(lista->Q_Empresa.Locate(u"CODIGO_EMPRESA"_s, {rtl::Variant(0)}));
    Q().Insert();
    EXPECT_EQ(F("CODIGO_EMPRESA").AsInteger(), EmpresaAtual().toInt());
    EXPECT_EQ(F("ORIGEM").AsString(), u"D"_s);
    EXPECT_EQ(F("TIPO_DESCONTO").AsString(), u"P"_s);
    EXPECT_EQ(F("DESC_TIPO_DESCONTO").AsString(), u"%"_s);
    Q().Cancel();
    ASSERT_TRUE(lista->Q_Empresa.Locate(u"CODIGO_EMPRESA"_s, {rtl::Variant(2)}));
    Q().Insert();
    EXPECT_EQ(F("CODIGO_EMPRESA").AsInteger(), 2);
    EXPECT_EQ(F("RAZAO_SOCIAL_EMPRESA").AsString(), u"KORDA FRIGORIFICO FILIAL DOURADOS"_s);
}

TEST_F(TituloTest, EspeciePadraoDasQueOUsuarioPodeUsar)
{
    Executa(u"DELETE FROM KORDA_FIN.ESPECIE_TITULO_USUARIO WHERE ID_ESPECIE_TITULO = 1"_s);
    AbreChave(rtl::Variant(1));
    Q().Insert();
    EXPECT_EQ(F("CODIGO_ESPECIE").AsString(), u"TIT"_s);
    EXPECT_EQ(F("DESCRICAO_ESPECIE_TITULO").AsString(), u"TÍTULO"_s);
    Q().Cancel();

    Executa(u"DELETE FROM KORDA_FIN.ESPECIE_TITULO_USUARIO"_s);
    Q().Insert();
    EXPECT_EQ(F("SEQUENCIAL_ESPECIE_TITULO").AsInteger(), 0);
    EXPECT_EQ(F("CODIGO_ESPECIE").AsString(), QString());
    F("CODIGO_FORNECEDOR").SetAsInteger(102);
    F("RAZAO_SOCIAL_FORNECEDOR").SetAsString(u"X"_s);
    ui::testing::DialogScript script;
    script.expect(u"Espécie de título não permitida para o usuário! Por favor, verifique!"_s)
        .ofType(ui::mtError)
        .withButtons(ui::mbOK);
    EXPECT_FALSE(Grava());
    EXPECT_EQ(script.pending(), 0u);
}

// A discount needs its limit date; nothing is written without it.
TEST_F(TituloTest, DescontoSemDataLimiteNaoGrava)
{
    const struct {
        double desconto;
        bool grava;
    } casos[] = {{10, false}, {0, true}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.desconto);
        AbreChave(rtl::Variant(Chave(u"1520/2"_s)));
        Q().Edit();
        F("DESCONTO").SetAsFloat(caso.desconto);
        F("OBSERVACAO").SetAsString(u"COM DESCONTO"_s);
        ui::testing::DialogScript script;
        if (!caso.grava)
            script
                .expect(u"Foi informado Desconto para este Título mas não foi informado a Data Limite do "
                        u"Desconto. "
                        u"Por favor, verifique!"_s)
                .ofType(ui::mtError)
                .withButtons(ui::mbOK);
        EXPECT_EQ(Grava(), caso.grava);
        EXPECT_EQ(script.pending(), 0u);
        EXPECT_EQ(
            Valor(u"SELECT COUNT(*) FROM KORDA_FIN.TITULO_PAGAR WHERE OBSERVACAO = 'COM DESCONTO'"_s).toInt(),
            caso.grava ? 1 : 0);
        if (!caso.grava) {
            EXPECT_EQ(Q().State(), db::DataSetState::Edit);
            Q().Cancel();
            Q().CancelUpdates();
        }
    }
}

// The emission window of titles of other expenses, both ends included and
// compared by day.
TEST_F(TituloTest, JanelaDeEmissaoDeOutrasDespesas)
{
    const rtl::FixedNow hoje(Dia(2024, 3, 10) + 0.4);
    const struct {
        double emissao;
        const char* origem;
        bool grava;
    } casos[] = {
        {Dia(2024, 3, 5), "D", true},         {Dia(2024, 3, 10), "D", true},
        {Dia(2024, 3, 5) + 0.625, "D", true}, {Dia(2024, 3, 10) + 0.75, "D", true},
        {Dia(2024, 3, 4), "D", false},        {Dia(2024, 3, 11), "D", false},
        {Dia(2024, 3, 1), "M", true},
    };
    AbreChave(rtl::Variant(1));
    for (const auto& caso : casos) {
        SCOPED_TRACE(testing::Message() << caso.emissao << caso.origem);
        Q().Insert();
        F("CODIGO_FORNECEDOR").SetAsInteger(102);
        F("RAZAO_SOCIAL_FORNECEDOR").SetAsString(u"PLASTICOS"_s);
        F("ORIGEM").SetAsString(QString::fromUtf8(caso.origem));
        F("NUMERO_TITULO").SetAsString(u"JANELA"_s);
        F("DATA_EMISSAO").SetAsDateTime(caso.emissao);
        F("DATA_VENCIMENTO").SetAsDateTime(Dia(2024, 4, 10));
        ui::testing::DialogScript script;
        if (!caso.grava)
            script
                .expect(u"Data de Emissão não permitida!\r Informe uma data entre 05/03/2024 e 10/03/2024"_s)
                .withTitle(u"Atenção"_s);
        EXPECT_EQ(Grava(), caso.grava);
        EXPECT_EQ(script.pending(), 0u);
        if (!caso.grava) {
            Q().Cancel();
            Q().CancelUpdates();
        }
    }
    EXPECT_EQ(Valor(u"SELECT COUNT(*) FROM KORDA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = 'JANELA'"_s).toInt(),
              5);
    EXPECT_FALSE(lista->Detalhe()->DBDateEdit1->isEnabled());
}

TEST_F(TituloTest, AbatimentoVemDasOcorrencias)
{
    Executa(
        u"INSERT INTO KORDA_FIN.OCORRENCIA_PAGAR (CODIGO_OCORRENCIA, DESCRICAO, TIPO_COMPLEMENTO, "
        u"CAMPO_MODIFICACAO, TIPO_MODIFICACAO, ATUALIZA_TITULO) VALUES (1, 'ABATIMENTO', 'N', 'A', 'A', 1), "
        u"(2, 'OUTRA', 'N', 'A', 'A', 0)"_s);
    const double chave = Chave(u"1520/2"_s);
    AbreChave(rtl::Variant(chave));
    Q().Edit();
    F("ABATIMENTO").SetAsFloat(99);
    ASSERT_TRUE(Grava());
    const QString sql = u"SELECT ABATIMENTO FROM KORDA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = "_s +
                        QString::number(chave);
    EXPECT_EQ(Valor(sql).toFloat(), 0) << "no qualifying occurrence";

    Executa(u"INSERT INTO KORDA_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, SEQUENCIAL_TITULO_PAGAR, "
            u"CODIGO_OCORRENCIA, COMPLEMENTO) VALUES (1, "_s +
            QString::number(chave) + u", 1, '5'), (2, "_s + QString::number(chave) + u", 1, '7.5'), (3, "_s +
            QString::number(chave) + u", 2, '100')"_s);
    AbreChave(rtl::Variant(chave));
    Q().Edit();
    ASSERT_TRUE(Grava());
    EXPECT_EQ(Valor(sql).toFloat(), 12.5);
}

// Refusals of the supplier, the companies and the contract, each a message
// and nothing written.
TEST_F(TituloTest, RecusasAntesDeGravar)
{
    Executa(u"UPDATE KORDA_MAT.FORNECEDOR SET SITUACAO = 'I' WHERE CODIGO_FORNECEDOR = 104"_s);
    Executa(u"INSERT INTO KORDA_FIN.TIPO_CONTRATO (ID_TIPO_CONTRATO, TIPO) VALUES (1, 'FO')"_s);
    Executa(
        u"INSERT INTO KORDA_FIN.CONTRATO (ID_CONTRATO, ID_TIPO_CONTRATO, CODIGO_FORNECEDOR) VALUES (7, 1, 104)"_s);
    const struct {
        const char* nome;
        std::function<void(TituloTest&)> muda;
        const char16_t* mensagem;
        ui::MsgDlgType tipo;
    } casos[] = {
        {"sem nome", [](TituloTest& t) { t.F("RAZAO_SOCIAL_FORNECEDOR").Clear(); },
         u"Fornecedor inexistente ou inativo!", ui::mtError},
        {"inativo", [](TituloTest& t) { t.F("CODIGO_FORNECEDOR").SetAsInteger(104); },
         u"ATENÇÃO: Este fornecedor está inativo !", ui::mtError},
        {"empresa", [](TituloTest& t) { t.F("CODIGO_EMPRESA").SetAsInteger(9); },
         u"Empresa não permitida para este usuário! ", ui::mtError},
        {"local", [](TituloTest& t) { t.F("CODIGO_EMPRESA_LOCAL").SetAsInteger(9); },
         u"Local de Cobrança não permitido para este usuário! ", ui::mtError},
        {"sem contrato", [](TituloTest& t) { t.F("ORIGEM").SetAsString(u"T"_s); },
         u"É necessário informar o contrato !", ui::mtWarning},
        {"contrato alheio",
         [](TituloTest& t) {
             t.F("ORIGEM").SetAsString(u"T"_s);
             t.F("ID_CONTRATO").SetAsInteger(7);
         },
         u"Este contrato não pertence a este fornecedor !", ui::mtWarning},
    };
    const double chave = Chave(u"1520/2"_s);
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        AbreChave(rtl::Variant(chave));
        Q().Edit();
        F("OBSERVACAO").SetAsString(u"RECUSA"_s);
        caso.muda(*this);
        ui::testing::DialogScript script;
        script.expect(QString::fromUtf16(caso.mensagem)).ofType(caso.tipo).withButtons(ui::mbOK);
        EXPECT_FALSE(Grava());
        EXPECT_EQ(script.pending(), 0u);
        Q().Cancel();
        Q().CancelUpdates();
    }
    EXPECT_EQ(Valor(u"SELECT COUNT(*) FROM KORDA_FIN.TITULO_PAGAR WHERE OBSERVACAO = 'RECUSA'"_s).toInt(), 0);

    // A contract without supplier fits any supplier; an exchange contract skips the check.
    Executa(u"UPDATE KORDA_FIN.CONTRATO SET CODIGO_FORNECEDOR = NULL"_s);
    AbreChave(rtl::Variant(chave));
    Q().Edit();
    F("ORIGEM").SetAsString(u"T"_s);
    F("ID_CONTRATO").SetAsInteger(7);
    EXPECT_TRUE(Grava());
    AbreChave(rtl::Variant(chave));
    Q().Edit();
    F("ID_CONTRATO").Clear();
    F("ID_CONTRATO_CAMBIO").SetAsInteger(3);
    EXPECT_TRUE(Grava());
}

TEST_F(TituloTest, HorizonteDeVencimentoSoComDistribuicao)
{
    Executa(u"UPDATE KORDA_FIN.PARAMETROS SET DIAS_VENCIMENTO_FUTURO_PAGAR = 30"_s);
    const double chave = Chave(u"1520/2"_s);
    AbreChave(rtl::Variant(chave));
    Q().Edit();
    F("DATA_EMISSAO").SetAsDateTime(Dia(2024, 3, 1));
    F("DATA_VENCIMENTO").SetAsDateTime(Dia(2024, 4, 5));
    EXPECT_TRUE(Grava()) << "no cost rows";

    Executa(u"INSERT INTO KORDA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO) VALUES (7, 'FRETES')"_s);
    Executa(u"INSERT INTO KORDA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, "
            u"CODIGO_EMPENHO, VALOR) VALUES (1, "_s +
            QString::number(chave) + u", 7, 10)"_s);
    db::Query& custos = lista->Detalhe()->Q_Custo_Titulo_Pagar;
    custos.ParamByName(u"SEQUENCIAL_TITULO_PAGAR"_s).SetAsFloat(chave);
    custos.Open();
    AbreChave(rtl::Variant(chave));
    Q().Edit();
    ui::testing::DialogScript script;
    script.expect(u"Data vencimento maior que 30 dias!"_s).ofType(ui::mtInformation);
    EXPECT_FALSE(Grava());
    EXPECT_EQ(script.pending(), 0u);
}

// Changing the payee of an approved title whose kind needs approval.
TEST_F(TituloTest, FavorecidoDeTituloAprovado)
{
    Executa(u"UPDATE KORDA.CONFIG_KORDA SET APROVACAO_PAGAMENTO = 1"_s);
    Executa(u"INSERT INTO KORDA_FIN.CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE, ID_ENTIDADE, "
            u"ID_ENTIDADE_FAVORECIDO, CODIGO_BANCO, AGENCIA, CONTA) SELECT 40, F.ID_ENTIDADE, "
            u"FAV.ID_ENTIDADE, 1, "
            u"'1234', '999' FROM KORDA_MAT.FORNECEDOR F, KORDA_MAT.FORNECEDOR FAV WHERE F.CODIGO_FORNECEDOR "
            u"= 101 "
            u"AND FAV.CODIGO_FORNECEDOR = 102"_s);
    const double chave = Chave(u"1533"_s);
    AbreChave(rtl::Variant(chave));
    Q().Edit();
    F("CODIGO_FAVORECIDO").SetAsInteger(102);
    ui::testing::DialogScript script;
    script
        .expect(
            u"Atenção! O Favorecido não pode ser alterado com o Título Aprovado, caso necessário desfaça o "
            u"processo de aprovação!"_s)
        .ofType(ui::mtError);
    EXPECT_FALSE(Grava());
    EXPECT_EQ(script.pending(), 0u);
    Q().Cancel();
    Q().CancelUpdates();

    // A pending title takes the payee and its account link.
    const double pendente = Chave(u"1520/1"_s);
    AbreChave(rtl::Variant(pendente));
    Q().Edit();
    F("CODIGO_FAVORECIDO").SetAsInteger(102);
    ASSERT_TRUE(Grava());
    EXPECT_EQ(
        Valor(
            u"SELECT ID_CONTA_CORRENTE_ENTIDADE FROM KORDA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = "_s +
            QString::number(pendente))
            .toInt(),
        40);
    AbreChave(rtl::Variant(pendente));
    EXPECT_EQ(F("BANCO_FAV").AsString(), u"1-BANCO DO BRASIL S.A."_s);
}
