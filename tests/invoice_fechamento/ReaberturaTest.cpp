#include "FechamentoFixture.h"

#include "hostdb/standins/FechamentoStandIns.h"

using ui::testing::DialogScript;

namespace {

class ReaberturaTest : public FechamentoTest {
protected:
    void SetUp() override
    {
        FechamentoTest::SetUp();
        Abre(kNotaFechada);
        sequencial = Sequencial();
        exec(QStringLiteral("UPDATE KORDA_MAT.NOTA_ENTRADA SET USUARIO_BAIXA_DIVERGENCIA = 'ANA', "
                            "DATA_BAIXA_DIVERGENCIA = TRUNC(SYSDATE) - 3, JUSTIFICATIVA_BAIXA_DIVERGEN = "
                            "'conferido', VALOR_RESSARCIMENTO = 12.5 WHERE SEQUENCIAL_NOTA_ENTRADA = %1")
                 .arg(sequencial));
        // A return batch of an occurrence report of this invoice, ended at its closing.
        exec(QStringLiteral(
            "INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, "
            "SERIE, SEQUENCIAL_PEDIDO) VALUES (801, 1, 9001, '1', 701)"));
        exec(
            QStringLiteral("INSERT INTO KORDA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, "
                           "SEQUENCIAL_PEDIDO, OPERACAO, SEQUENCIAL_NOTA_ENTRADA) VALUES (601, 701, 'I', %1)")
                .arg(sequencial));
        exec(QStringLiteral(
            "INSERT INTO KORDA_VEN.LOTE_DEVOLUCAO (ID_LOTE_DEVOLUCAO, ID_BOLETIM_OCORRENCIA_DEV, "
            "DATA_FIM_PROCESSO, USUARIO_FIM_PROCESSO) VALUES (501, 601, TRUNC(SYSDATE) - 2, 'ANA')"));
        exec(QStringLiteral("INSERT INTO KORDA_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, "
                            "NUMERO_NOTA_ENTRADA, SERIE, DATA_FIM_PROCESSO, USUARIO_FIM_PROCESSO) "
                            "VALUES (401, 1, 1490, '1', TRUNC(SYSDATE) - 2, 'ANA')"));
        // An item booked in both tax books on its entry date.
        exec(QStringLiteral(
                 "INSERT INTO KORDA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
                 "VALOR_TOTAL) VALUES (9001, %1, 100)")
                 .arg(sequencial));
        for (const char* livro : {"KORDA_FIS.V_NOTA_ENTRADA_ICMS", "KORDA_FIS.V_NOTA_ENTRADA_PIS_COFINS"})
            exec(QStringLiteral(
                     "INSERT INTO %1 (ID_ITEM_NOTA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, "
                     "DATA_ENTRADA) SELECT 9001, SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, DATA_ENTRADA "
                     "FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = %2")
                     .arg(QString::fromUtf8(livro))
                     .arg(sequencial));
        Abre(kNotaFechada);
    }

    // A period around the invoice's entry date, closed or open.
    void Apuracao(const char* tabela, const char* id, bool fechada)
    {
        exec(QStringLiteral("INSERT INTO %1 (%2, CODIGO_EMPRESA, DATA_INICIAL, DATA_FINAL, DATA_FECHAMENTO) "
                            "SELECT 1, 1, TRUNC(DATA_ENTRADA) - 5, TRUNC(DATA_ENTRADA) + 5, %3 "
                            "FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = %4")
                 .arg(QString::fromUtf8(tabela), QString::fromUtf8(id),
                      fechada ? QStringLiteral("SYSDATE") : QStringLiteral("NULL"))
                 .arg(sequencial));
    }

    rtl::Variant Linha(const QString& coluna)
    {
        return Valor(QStringLiteral("SELECT ") + coluna +
                     QStringLiteral(" FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = %1")
                         .arg(sequencial));
    }

    double sequencial = 0;
};

TEST_F(ReaberturaTest, ClosedTaxPeriodsRefuseWithTheirMessage)
{
    struct Caso {
        bool icms, pisCofins;
        const char* mensagem;
    };
    const Caso casos[] = {
        {true, false,
         "Não é possível reabrir a nota porque a Apuração ICMS/IPI deste período já está fechada. Por favor, "
         "reabra "
         "a apuração para prosseguir com a reabertura da Nota!"},
        {false, true,
         "Não é possível reabrir a nota porque a Apuração PIS/COFINS deste período já está fechada. Por "
         "favor, "
         "reabra a apuração para prosseguir com a reabertura da Nota!"},
        {true, true,
         "Não é possível reabrir a nota porque as Apurações ICMS/IPI e PIS/COFINS deste período já estão "
         "fechadas. "
         "Por favor, reabra as apurações para prosseguir com a reabertura da Nota!"},
    };
    for (const Caso& c : casos) {
        exec(QStringLiteral("DELETE FROM KORDA_FIS.APURACAO_ICMS"));
        exec(QStringLiteral("DELETE FROM KORDA_FIS.APURACAO_PIS_COFINS"));
        Apuracao("KORDA_FIS.APURACAO_ICMS", "ID_APURACAO_ICMS", c.icms);
        Apuracao("KORDA_FIS.APURACAO_PIS_COFINS", "ID_APURACAO_PIS_COFINS", c.pisCofins);
        DialogScript script;
        script.expect(QString::fromUtf8(c.mensagem)).ofType(ui::mtError);
        EXPECT_FALSE(Clica());
        EXPECT_EQ(Linha(QStringLiteral("SITUACAO")).toString(), u"F");
        EXPECT_EQ(
            Valor(QStringLiteral("SELECT USUARIO_FIM_PROCESSO FROM KORDA_VEN.LOTE_DEVOLUCAO")).toString(),
            u"ANA");
        EXPECT_EQ(editor->EnviaWebHooks, u"N");
    }
}

TEST_F(ReaberturaTest, ReopeningSetsOpenClearsTheWriteOffAndArmsTheWebhook)
{
    Apuracao("KORDA_FIS.APURACAO_ICMS", "ID_APURACAO_ICMS", false);
    {
        DialogScript script;
        EXPECT_TRUE(Clica());
    }
    EXPECT_EQ(Linha(QStringLiteral("SITUACAO")).toString(), u"A");
    EXPECT_TRUE(Linha(QStringLiteral("USUARIO_BAIXA_DIVERGENCIA")).isNull());
    EXPECT_TRUE(Linha(QStringLiteral("DATA_BAIXA_DIVERGENCIA")).isNull());
    EXPECT_TRUE(Linha(QStringLiteral("JUSTIFICATIVA_BAIXA_DIVERGEN")).isNull());
    EXPECT_EQ(Linha(QStringLiteral("VALOR_RESSARCIMENTO")).toFloat(), 0.0);
    EXPECT_EQ(Campo("DESCRICAO_SITUACAO").AsString(), u"Aberta");
    EXPECT_EQ(editor->Tipo_Operacao, u"D");
    EXPECT_EQ(editor->EnviaWebHooks, u"S");
    EXPECT_EQ(editor->b_conferir_nota->text(), u"&Fechar Nota");
    EXPECT_TRUE(Valor(QStringLiteral("SELECT DATA_FIM_PROCESSO FROM KORDA_VEN.LOTE_DEVOLUCAO")).isNull());
    EXPECT_TRUE(Valor(QStringLiteral("SELECT USUARIO_FIM_PROCESSO FROM KORDA_VEN.RECEPCAO_PRODUTO WHERE "
                                     "ID_RECEPCAO_PRODUTO = 401"))
                    .isNull());
    EXPECT_EQ(hostdb::obsTitulosApagadas(handle()), std::vector<std::int64_t>{std::int64_t(sequencial)});
}

TEST_F(ReaberturaTest, FailedStoreRestoresTheSituationAndDisarmsTheWebhook)
{
    // The database refuses to store the invoice as open.
    ASSERT_EQ(
        sqlite3_exec(handle(),
                     "CREATE TRIGGER T_RECUSA_ABERTA BEFORE UPDATE ON KORDA_MAT__NOTA_ENTRADA "
                     "WHEN NEW.SITUACAO = 'A' BEGIN SELECT RAISE(ABORT, 'ORA-20999: nota bloqueada'); END",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    const QString situacao = Linha(QStringLiteral("SITUACAO")).toString();
    concatenadas.clear();
    DialogScript script;
    EXPECT_THROW(editor->Fechamento->b_conferir_notaClick(editor->b_conferir_nota), std::exception);

    EXPECT_EQ(Campo("SITUACAO").AsString(), situacao);
    EXPECT_EQ(Campo("USUARIO_BAIXA_DIVERGENCIA").AsString(), u"ANA");
    EXPECT_EQ(Campo("JUSTIFICATIVA_BAIXA_DIVERGEN").AsString(), u"conferido");
    EXPECT_FALSE(Campo("DATA_BAIXA_DIVERGENCIA").IsNull());
    EXPECT_EQ(Linha(QStringLiteral("SITUACAO")).toString(), u"F");
    EXPECT_EQ(Linha(QStringLiteral("USUARIO_BAIXA_DIVERGENCIA")).toString(), u"ANA");
    EXPECT_EQ(editor->EnviaWebHooks, u"N");
    // What the reopening wrote besides the invoice is put back.
    EXPECT_EQ(Valor(QStringLiteral("SELECT USUARIO_FIM_PROCESSO FROM KORDA_VEN.LOTE_DEVOLUCAO")).toString(),
              u"ANA");
    EXPECT_EQ(Valor(QStringLiteral("SELECT USUARIO_FIM_PROCESSO FROM KORDA_VEN.RECEPCAO_PRODUTO WHERE "
                                   "ID_RECEPCAO_PRODUTO = 401"))
                  .toString(),
              u"ANA");
    EXPECT_FALSE(Valor(QStringLiteral("SELECT DATA_FIM_PROCESSO FROM KORDA_VEN.LOTE_DEVOLUCAO")).isNull());
}

TEST_F(ReaberturaTest, ApprovedPayablesRefuseUnlessTheRulesAllow)
{
    exec(QStringLiteral("UPDATE KORDA.CONFIG_KORDA SET APROVACAO_PAGAMENTO = 1"));
    exec(QStringLiteral("INSERT INTO KORDA_GER.TIPO_ALCADA (ID_TIPO_ALCADA, DESCRICAO) VALUES (1, 'PAGAR')"));
    exec(QStringLiteral("INSERT INTO KORDA_GER.ALCADA (ID_ALCADA, ID_TIPO_ALCADA) VALUES (1, 1)"));
    exec(QStringLiteral("INSERT INTO KORDA_FIN.ESPECIE_TITULO (ID_ESPECIE_TITULO, NECESSITA_APROVACAO, "
                        "ID_TIPO_ALCADA) VALUES (1, 0, NULL)"));
    exec(QStringLiteral("INSERT INTO KORDA_FIN.ESPECIE_TITULO (ID_ESPECIE_TITULO, NECESSITA_APROVACAO, "
                        "ID_TIPO_ALCADA) VALUES (2, 1, 1)"));
    exec(QStringLiteral(
        "INSERT INTO KORDA_FIN.PARAMETROS_FINANCEIRO (CODIGO_EMPRESA, APROVA_TITULO_FECHAMENTO_NOTA, "
        "PERMITE_APROVACAO_CRIADOR) VALUES (1, 0, 0)"));
    exec(QStringLiteral(
             "INSERT INTO KORDA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_NOTA_ENTRADA, "
             "ID_ESPECIE_TITULO, SITUACAO_APROVACAO, ORIGEM) VALUES (3001, %1, 1, 'A', 'N')")
             .arg(sequencial));
    const QString mensagem =
        QStringLiteral("Os títulos a pagar dessa nota já passaram por aprovação financeira! Por "
                       "favor efetue o cancelamento da aprovação para depois reabrir a nota!");
    {
        DialogScript script;
        script.expect(mensagem).ofType(ui::mtError);
        EXPECT_FALSE(Clica());
    }
    // Creator approval allowed, a kind that needs approval: the user must be on a level.
    exec(QStringLiteral("UPDATE KORDA_FIN.PARAMETROS_FINANCEIRO SET PERMITE_APROVACAO_CRIADOR = 1"));
    exec(QStringLiteral("UPDATE KORDA_FIN.TITULO_PAGAR SET ID_ESPECIE_TITULO = 2, SITUACAO_APROVACAO = 'V'"));
    {
        DialogScript script;
        script.expect(mensagem).ofType(ui::mtError);
        EXPECT_FALSE(Clica());
    }
    EXPECT_EQ(Linha(QStringLiteral("SITUACAO")).toString(), u"F");
    exec(QStringLiteral(
        "INSERT INTO KORDA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME) VALUES (91, 'DEMO', "
        "'DEMO')"));
    exec(QStringLiteral("INSERT INTO KORDA_GER.ALCADA_HIERARQUIA (ID_ALCADA_HIERARQUIA, ID_ALCADA, "
                        "CODIGO_FUNCIONARIO, TIPO) VALUES (1, 1, 91, 'A')"));
    {
        DialogScript script;
        EXPECT_TRUE(Clica());
    }
    EXPECT_EQ(Linha(QStringLiteral("SITUACAO")).toString(), u"A");
}

TEST_F(ReaberturaTest, ApprovalsAreNotCheckedWhenTheClosingApprovesTitles)
{
    exec(QStringLiteral("UPDATE KORDA.CONFIG_KORDA SET APROVACAO_PAGAMENTO = 1"));
    exec(QStringLiteral(
        "INSERT INTO KORDA_FIN.PARAMETROS_FINANCEIRO (CODIGO_EMPRESA, APROVA_TITULO_FECHAMENTO_NOTA, "
        "PERMITE_APROVACAO_CRIADOR) VALUES (1, 1, 0)"));
    exec(QStringLiteral(
             "INSERT INTO KORDA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_NOTA_ENTRADA, "
             "SITUACAO_APROVACAO, ORIGEM) VALUES (3001, %1, 'A', 'N')")
             .arg(sequencial));
    DialogScript script;
    EXPECT_TRUE(Clica());
    EXPECT_EQ(Linha(QStringLiteral("SITUACAO")).toString(), u"A");
}

TEST_F(ReaberturaTest, ReturnInvoiceLinkRefusesUnlessItWasCancelled)
{
    exec(QStringLiteral(
        "INSERT INTO KORDA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, EMITENTE, SITUACAO) "
        "VALUES (901, 1, 0, 'A')"));
    exec(QStringLiteral(
        "UPDATE KORDA_MAT.NOTA_SAIDA SET ID_NOTA_FISCAL = 901 WHERE SEQUENCIAL_NOTA_SAIDA = 801"));
    exec(QStringLiteral(
        "INSERT INTO KORDA_MAT.NOTA_DEVOLUCAO (ID_NOTA_DEVOLUCAO, SEQUENCIAL_NOTA_SAIDA) VALUES (1, 801)"));
    exec(QStringLiteral("INSERT INTO KORDA_MAT.ENTRADA_NOTA_DEVOLUCAO (ID_ENTRADA_NOTA_DEVOLUCAO, "
                        "SEQUENCIAL_NOTA_ENTRADA, ID_NOTA_DEVOLUCAO) VALUES (1, %1, 1)")
             .arg(sequencial));
    {
        DialogScript script;
        script
            .expect(QStringLiteral(
                "Atenção! Não é possivel reabrir a Nota, pois a mesma esta vinculada a uma Nota de "
                "Devolução. \r\nPor favor, verifique!"))
            .ofType(ui::mtError);
        EXPECT_FALSE(Clica());
    }
    exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET SITUACAO = 'C' WHERE ID_NOTA_FISCAL = 901"));
    exec(QStringLiteral("UPDATE KORDA_MAT.NOTA_ENTRADA SET IMPORTADA = 1 WHERE SEQUENCIAL_NOTA_ENTRADA = %1")
             .arg(sequencial));
    Abre(kNotaFechada);
    DialogScript script;
    EXPECT_TRUE(Clica());
    EXPECT_EQ(Linha(QStringLiteral("SITUACAO")).toString(), u"A");
    EXPECT_EQ(Linha(QStringLiteral("IMPORTADA")).toInt(), 0);
}

TEST_F(FechamentoTest, ClosingRefusedLeavesTheReturnBatchesAsTheyWere)
{
    Abre(88231);
    const double seq = Sequencial();
    exec(QStringLiteral(
        "INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, "
        "SEQUENCIAL_PEDIDO) VALUES (802, 1, 9002, '1', 702)"));
    exec(QStringLiteral(
             "INSERT INTO KORDA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PEDIDO, "
             "OPERACAO, SEQUENCIAL_NOTA_ENTRADA) VALUES (602, 702, 'I', %1)")
             .arg(seq));
    exec(QStringLiteral("INSERT INTO KORDA_VEN.LOTE_DEVOLUCAO (ID_LOTE_DEVOLUCAO, ID_BOLETIM_OCORRENCIA_DEV) "
                        "VALUES (502, 602)"));
    // A finished inventory after the entry date forbids closing.
    exec(QStringLiteral("UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET ATUALIZA_ESTOQUE_ENTRADA = 'N' "
                        "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = %1")
             .arg(Campo("SEQUENCIAL_CATEGORIA_ENTRADA").AsInteger()));
    exec(QStringLiteral("INSERT INTO KORDA_MAT.MATERIAL (CODIGO_MATERIAL, NOME) VALUES (7001, 'MILHO')"));
    exec(QStringLiteral(
        "INSERT INTO KORDA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL) VALUES (7101, 7001)"));
    exec(QStringLiteral(
             "INSERT INTO KORDA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
             "CODIGO_MATERIAL) VALUES (9002, %1, 7001)")
             .arg(seq));
    exec(QStringLiteral(
        "INSERT INTO KORDA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA) VALUES (31, 1)"));
    exec(QStringLiteral(
        "INSERT INTO KORDA_PCP.PARAMETROS (CODIGO_EMPRESA, UTILIZA_DATA_BASE_INVENTARIO) VALUES (1, 0)"));
    exec(QStringLiteral("INSERT INTO KORDA_PCP.INVENTARIO (ID_INVENTARIO, CODIGO_ALMOXARIFADO, SITUACAO, "
                        "DATA_FIM_CONTAGEM) VALUES (77, 31, 2, SYSDATE + 1)"));
    exec(QStringLiteral(
        "INSERT INTO KORDA_PCP.INVENTARIO_PRODUTO (ID_INVENTARIO, SEQUENCIAL_PRODUTO) VALUES (77, 7101)"));
    Abre(88231);

    DialogScript script;
    script
        .expect(QStringLiteral(
            "Atenção! Não é possível Fechar a Nota pois existe o Inventário 77 finalizado com data "
            "posterior a data de Entrada da Nota."))
        .ofType(ui::mtError);
    EXPECT_FALSE(Clica());
    EXPECT_TRUE(Valor(QStringLiteral("SELECT DATA_FIM_PROCESSO FROM KORDA_VEN.LOTE_DEVOLUCAO WHERE "
                                     "ID_LOTE_DEVOLUCAO = 502"))
                    .isNull());
    EXPECT_EQ(editor->Tipo_Operacao, u"N");
}

TEST_F(FechamentoTest, ClosingEndsTheReturnBatches)
{
    Abre(88231);
    const double seq = Sequencial();
    exec(QStringLiteral(
        "INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, "
        "SEQUENCIAL_PEDIDO) VALUES (802, 1, 9002, '1', 702)"));
    exec(QStringLiteral(
             "INSERT INTO KORDA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PEDIDO, "
             "OPERACAO, SEQUENCIAL_NOTA_ENTRADA) VALUES (602, 702, 'I', %1)")
             .arg(seq));
    exec(QStringLiteral("INSERT INTO KORDA_VEN.LOTE_DEVOLUCAO (ID_LOTE_DEVOLUCAO, ID_BOLETIM_OCORRENCIA_DEV) "
                        "VALUES (502, 602)"));
    DialogScript script;
    EXPECT_TRUE(Clica());
    EXPECT_EQ(Valor(QStringLiteral("SELECT USUARIO_FIM_PROCESSO FROM KORDA_VEN.LOTE_DEVOLUCAO")).toString(),
              u"DEMO");
    EXPECT_DOUBLE_EQ(
        std::floor(
            Valor(QStringLiteral("SELECT DATA_FIM_PROCESSO FROM KORDA_VEN.LOTE_DEVOLUCAO")).toDateTime()),
        hoje);
}

TEST_F(FechamentoTest, RefusalsOfTheInvoiceItself)
{
    struct Caso {
        const char* sql;
        const char* mensagem;
        ui::MsgDlgType tipo;
    };
    const Caso casos[] = {
        {"UPDATE KORDA_MAT.NOTA_ENTRADA SET IMPORTACAO_KOLVARIN_API = 1 WHERE NOTA_ENTRADA = 88231",
         "Esse Documento foi importado pela API Contábil e não pode ser Reaberto! Para manutenção utilizar o "
         "cadastro de Manutenção Nota Entrada! ",
         ui::mtError},
        {"UPDATE KORDA_MAT.NOTA_ENTRADA SET DATA_EMISSAO = NULL WHERE NOTA_ENTRADA = 88231",
         "Data de Emissão deve ser preenchida! ", ui::mtError},
        {"UPDATE KORDA_MAT.NOTA_ENTRADA SET ORIGEM = 'A' WHERE NOTA_ENTRADA = 88231",
         "Essa Nota de Entrada foi gerada automaticamente pelo sistema e não poderá ser reaberta. Por favor "
         "Verifique.",
         ui::mtWarning},
    };
    for (const Caso& c : casos) {
        exec(QString::fromUtf8(c.sql));
        Abre(88231);
        {
            DialogScript script;
            script.expect(QString::fromUtf8(c.mensagem)).ofType(c.tipo);
            EXPECT_FALSE(Clica());
        }
        if (c.tipo == ui::mtWarning || QString::fromUtf8(c.sql).contains(u"KOLVARIN")) {
            NotaGeradaPorXML = true; // no dialog while importing, the refusal recorded
            editor->encontrouDivergencia = false;
            {
                DialogScript script;
                EXPECT_FALSE(Clica());
            }
            EXPECT_TRUE(editor->encontrouDivergencia) << c.mensagem;
            NotaGeradaPorXML = false;
        }
        exec(
            QStringLiteral("UPDATE KORDA_MAT.NOTA_ENTRADA SET IMPORTACAO_KOLVARIN_API = NULL, DATA_EMISSAO = "
                           "TRUNC(SYSDATE) - 6, ORIGEM = 'M' WHERE NOTA_ENTRADA = 88231"));
    }
}

} // namespace
