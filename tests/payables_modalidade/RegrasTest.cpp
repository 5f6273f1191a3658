#include "ModalidadeFixture.h"

#include "module/framework/U_Utilitarios_Digitos.h"

#include <QToolButton>

TEST(DocumentoFavorecidoTest, DigitosCnpjCpf)
{
    const struct {
        const char* documento;
        bool cnpj, cpf;
    } casos[] = {
        {"11.222.333/0001-81", true, false}, {"11222333000181", true, false},
        {"11222333000182", false, false},    {"529.982.247-25", false, true},
        {"52998224725", false, true},        {"52998224724", false, false},
        {"11111111111", false, true},       {"", false, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.documento);
        EXPECT_EQ(CNPJValido(QString::fromUtf8(c.documento)), c.cnpj);
        EXPECT_EQ(CPFValido(QString::fromUtf8(c.documento)), c.cpf);
    }
}

// The PIX key checks of the Bradesco rows on post.
TEST_F(ModalidadeTest, ChavePixBradescoNoPost)
{
    AbreTitulo(u"1520/2"_s);
    const struct {
        const char* tipo;
        const char* chave;
        const char* mensagem; // nullptr: stored
    } casos[] = {
        {"02", "abc", "O padrão do Tipo Chave E-mail está incorreto\r\nFavor verificar."},
        {"03", "123456789012", "Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!\r\nFavor verificar."},
        {"03", " 52998224725 ", nullptr},
        {"03", "11222333000181", nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.chave);
        VaiPara(237, u"45"_s);
        ui::testing::DialogScript script;
        if (c.mensagem)
            script.expect(QString::fromUtf8(c.mensagem)).ofType(ui::mtError);
        QM().Edit();
        FM("TIPO_CHAVE").SetAsString(QString::fromUtf8(c.tipo));
        FM("CHAVE_PIX").SetAsString(QString::fromUtf8(c.chave));
        EXPECT_EQ(Posta(), c.mensagem == nullptr);
        EXPECT_EQ(script.pending(), 0u);
        if (c.mensagem) {
            EXPECT_EQ(QM().State(), db::DataSetState::Edit);
            QM().Cancel();
        }
    }
}

// Kind without key, and the fields a PIX transfer needs, by paying bank.
TEST_F(ModalidadeTest, CamposObrigatoriosPix)
{
    AbreTitulo(u"1520/2"_s);
    VaiPara(237, u"45"_s);
    {
        ui::testing::DialogScript script;
        script.expect(u"O tipo de chave está marcado, necessário informar a chave pix."_s)
            .ofType(ui::mtWarning);
        QM().Edit();
        FM("CHAVE_PIX").Clear();
        EXPECT_FALSE(Posta());
        QM().Cancel();
    }
    {
        ui::testing::DialogScript script;
        script
            .expect(u"Os Campos: Tipo de Chave, Chave Pix, Tipo de Conta e Tipo de serviço são obrigatórios "
                    u"para a "
                    u"modalidade 45.\r\nFavor Verificar!"_s)
            .ofType(ui::mtWarning);
        QM().Edit();
        FM("FINALIDADE_DOC").Clear();
        FM("TIPO_CONTA").SetAsString(u"2"_s);
        EXPECT_FALSE(Posta());
        // The account kind took the PIX form before the refusal.
        EXPECT_EQ(FM("TIPO_CONTA").AsString(), u"02"_s);
        QM().Cancel();
    }
    // Itaú asks for no account kind.
    VaiPara(341, u"01"_s);
    QM().Edit();
    FM("MODALIDADE_PAGAMENTO").SetAsString(u"45"_s);
    FM("TIPO_CHAVE").SetAsString(u"04"_s);
    FM("CHAVE_PIX").SetAsString(u"aB3-chave"_s);
    FM("TIPO_CONTA").SetAsString(u"1"_s);
    FM("FINALIDADE_DOC").SetAsString(u"20"_s);
    EXPECT_TRUE(Posta());
    EXPECT_EQ(FM("TIPO_CONTA").AsString(), u"01"_s);
}

// The sum of the rows against the title's net value, at cents.
TEST_F(ModalidadeTest, SomaDasModalidades)
{
    Executa(u"DELETE FROM KORDA_FIN.TITULO_PAGAR_MODALIDADE"_s);
    Executa(u"UPDATE KORDA_FIN.TITULO_PAGAR SET VALOR = 1000, MULTA = 0, MORA_DIARIA = 0 "
            u"WHERE NUMERO_TITULO = '1520/1'"_s);
    Executa(u"INSERT INTO KORDA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, "
            u"SEQUENCIAL_TITULO_PAGAR, "
            u"VALOR, MODALIDADE_PAGAMENTO, CODIGO_BANCO_MODALIDADE) SELECT 900, SEQUENCIAL_TITULO_PAGAR, "
            u"600, '01', "
            u"341 FROM KORDA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = '1520/1'"_s);
    AbreTitulo(u"1520/1"_s);
    ASSERT_DOUBLE_EQ(F("VALOR_LIQUIDO").AsFloat(), 1000);
    const struct {
        double valor;
        bool aceita;
    } casos[] = {{500, false}, {400.004, true}, {400, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor);
        ui::testing::DialogScript script;
        if (!c.aceita)
            script.expect(u"O valor a pagar não pode ser maior que o valor do título!"_s)
                .ofType(ui::mtWarning);
        QM().Append();
        FM("CODIGO_BANCO_MODALIDADE").SetAsInteger(341);
        FM("VALOR").SetAsFloat(c.valor);
        EXPECT_EQ(Posta(), c.aceita);
        if (c.aceita)
            QM().CancelUpdates();
        else
            QM().Cancel();
    }
    // A changed row counts with its new value only.
    QM().First();
    QM().Edit();
    FM("VALOR").SetAsFloat(1000);
    EXPECT_TRUE(Posta());
}

// A paid row does not count against the net value.
TEST_F(ModalidadeTest, LinhaPagaNaoConta)
{
    AbreTitulo(u"1520/2"_s);
    const double liquido = F("VALOR_LIQUIDO").AsFloat();
    Executa(u"INSERT INTO KORDA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, "
            u"ID_TITULO_PAGAR_MODALIDADE, VALOR_BRUTO) SELECT 50, SEQUENCIAL_TITULO_PAGAR, "
            u"ID_TITULO_PAGAR_MODALIDADE, VALOR FROM KORDA_FIN.TITULO_PAGAR_MODALIDADE WHERE VALOR = 3000"_s);
    QM().Append();
    FM("CODIGO_BANCO_MODALIDADE").SetAsInteger(341);
    FM("VALOR").SetAsFloat(liquido - 3000);
    EXPECT_TRUE(Posta());
}

TEST_F(ModalidadeTest, PadroesDeNovaLinha)
{
    AbreTitulo(u"1520/2"_s);
    Executa(u"UPDATE KORDA_MAT.FORNECEDOR SET TIPO_CONTA = '2' WHERE CODIGO_FORNECEDOR = 101"_s);
    QM().Append();
    EXPECT_EQ(FM("MODALIDADE_PAGAMENTO").AsString(), u"01"_s);
    EXPECT_EQ(FM("DESCRICAO_MODALIDADE").AsString(), u"Crédito Conta Corrente"_s);
    EXPECT_EQ(FM("TIPO_CONTA").AsString(), u"2"_s);
    EXPECT_EQ(FM("CODIGO_INDICE").AsInteger(), 1);
    EXPECT_EQ(FM("SEQUENCIAL_TITULO_PAGAR").AsFloat(), F("SEQUENCIAL_TITULO_PAGAR").AsFloat());
    EXPECT_NEAR(FM("VALOR").AsFloat(), F("VALOR_ATUALIZADO").AsFloat() - 6000, 1e-6);
    EXPECT_GT(FM("ID_TITULO_PAGAR_MODALIDADE").AsInteger(), 3);
}

// A title without rows: its "Valor Carteira" becomes what is due today and is stored.
TEST_F(ModalidadeTest, CarteiraSemModalidades)
{
    AbreTitulo(u"87990"_s);
    const double devido = lista->Detalhe()->CalculaValorAtualizadoHoje();
    EXPECT_GT(devido, 980);
    EXPECT_NEAR(
        Valor(u"SELECT VALOR_CARTEIRA FROM KORDA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = '87990'"_s).toFloat(),
        devido, 0.005);
    EXPECT_TRUE(M().SpeedButton1->isEnabled());
    EXPECT_FALSE(M().v_atualiza_modalidade);
}

// Rows covering the amount due disable "Adiciona"; rejected rows free their value.
TEST_F(ModalidadeTest, AdicionaDesabilitadoQuandoCoberto)
{
    Executa(u"UPDATE KORDA_FIN.TITULO_PAGAR_MODALIDADE SET VALOR = 9225.37 WHERE VALOR = 3000"_s);
    AbreTitulo(u"1520/2"_s);
    EXPECT_FALSE(M().SpeedButton1->isEnabled());
    Executa(u"INSERT INTO KORDA_FIN.ITEM_PAGAMENTO_ELETRONICO (ID_ITEM_PAGAMENTO_ELETRONICO, "
            u"ID_TITULO_PAGAR_MODALIDADE, RETORNO) SELECT 1, ID_TITULO_PAGAR_MODALIDADE, 'R' "
            u"FROM KORDA_FIN.TITULO_PAGAR_MODALIDADE WHERE VALOR = 9225.37"_s);
    M().Abre();
    EXPECT_TRUE(M().SpeedButton1->isEnabled());
    EXPECT_NEAR(F("VALOR_CARTEIRA").AsFloat(), F("VALOR_LIQUIDO").AsFloat() - 3000, 0.005);
}

// Payee account at Bradesco for third-party boletos: no punctuation; check digits computed.
TEST_F(ModalidadeTest, ContaBradescoTituloTerceiro)
{
    AbreTitulo(u"1520/2"_s);
    VaiPara(237, u"01"_s);
    {
        ui::testing::DialogScript script;
        script
            .expect(u"Atenção! A Conta Corrente informada(45.871-4) possui caracteres especiais. Verifique o "
                    u"cadastro "
                    u"de Entidades!"_s)
            .ofType(ui::mtWarning);
        QM().Edit();
        FM("MODALIDADE_PAGAMENTO").SetAsString(u"31"_s);
        FM("CONTA_CORRENTE_FORNECEDOR").SetAsString(u"45.871-4"_s);
        EXPECT_FALSE(Posta());
        QM().Cancel();
    }
    QM().Edit();
    FM("MODALIDADE_PAGAMENTO").SetAsString(u"31"_s);
    FM("CODIGO_AGENCIA_FORNECEDOR").SetAsString(u"0350"_s);
    FM("CONTA_CORRENTE_FORNECEDOR").SetAsString(u"0045871"_s);
    EXPECT_TRUE(Posta());
    EXPECT_EQ(FM("DIGITO_AGENCIA_FORNECEDOR").AsString(), DigitoAgenciaConta(u"0350"_s));
    EXPECT_EQ(FM("DIGITO_CONTA_FORNECEDOR").AsString(), DigitoAgenciaConta(u"0045871"_s));
}

// The payee's document is checked only when the setting asks for it; the
// Real checks are those of its own tab's bank.
TEST_F(ModalidadeTest, DocumentoFavorecido)
{
    AbreTitulo(u"1520/2"_s);
    const struct {
        int config;
        int banco;
        const char* tipo;
        const char* documento;
        const char* mensagem;
    } casos[] = {
        {0, 341, "J", "11222333000182", nullptr},
        {1, 341, "J", "11222333000182", "CNPJ do Favorecido inválido !"},
        {1, 341, "F", "52998224725", nullptr},
        {1, 341, "F", "52998224724", "CPF do Favorecido inválido !"},
        {1, 356, "F", "52998224724", "CPF do Favorecido inválido !"},
        {1, 275, "F", "52998224724", nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.banco);
        Executa(u"UPDATE KORDA.CONFIG_KORDA SET VALIDAR_CNPJ_CPF = "_s + QString::number(c.config));
        VaiPara(341, u"01"_s);
        ui::testing::DialogScript script;
        if (c.mensagem)
            script.expect(QString::fromUtf8(c.mensagem)).ofType(ui::mtError);
        QM().Edit();
        FM("CODIGO_BANCO_MODALIDADE").SetAsInteger(c.banco);
        FM("TIPO_PESSOA_FAVORECIDO").SetAsString(QString::fromUtf8(c.tipo));
        FM("CNPJ_CPF_FAVORECIDO").SetAsString(QString::fromUtf8(c.documento));
        EXPECT_EQ(Posta(), c.mensagem == nullptr);
        if (QM().State() == db::DataSetState::Edit)
            QM().Cancel();
        QM().CancelUpdates();
    }
}

// The update component writes the row back and the sums follow.
TEST_F(ModalidadeTest, GravaEExclui)
{
    AbreTitulo(u"1520/2"_s);
    VaiPara(341, u"01"_s);
    QM().Edit();
    FM("VALOR").SetAsFloat(1500);
    lista->Detalhe()->Modalidades->Formulario()->MainTable = &QM();
    lista->Detalhe()->Modalidades->Formulario()->TF_DetailGrid2::Grava();
    EXPECT_DOUBLE_EQ(
        Valor(
            u"SELECT SUM(VALOR) FROM KORDA_FIN.TITULO_PAGAR_MODALIDADE WHERE CODIGO_BANCO_MODALIDADE = 341"_s)
            .toFloat(),
        1500);
    M().Abre();
    EXPECT_DOUBLE_EQ(FM("VALOR_TOTAL_LANCADO").AsFloat(), 5500);
    VaiPara(341, u"01"_s);
    ui::testing::DialogScript script;
    script.expect(u"Deseja excluir registro?"_s).answer(ui::mrYes);
    M().SpeedButton3Click(M().SpeedButton3);
    EXPECT_EQ(Valor(u"SELECT COUNT(*) FROM KORDA_FIN.TITULO_PAGAR_MODALIDADE"_s).toInt(), 2);
    EXPECT_EQ(QM().RecordCount(), 2);
}
