// The homologation fingerprint of the boleto parameters as the boleto run
// checks it for each title: stored while the account is in homologation,
// compared once it is homologated, a divergent title refused with its
// report.
#include "tests/collection_extras/ExtrasFixture.h"

#include "module/collection/U_Rel_DivergenciaHomologacao.h"
#include "module/collection/U_ValidacaoHomologacaoBoleto.h"
#include "module/framework/U_Preview.h"
#include "module/framework/U_RotinasGlobais_Boleto.h"
#include "module/framework/U_RotinasGlobais_Texto.h"

#include "platform/report/Document.h"
#include "platform/report/PreviewWidget.h"
#include "platform/report/testing/PageTexts.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"

#include <QTest>

#include <variant>

namespace {

const QString kChaveInvalida = QStringLiteral(
    "Chave inválida! Não é possível gerar o boleto porque a parametrização homologada foi alterada!");

class HomologacaoTest : public ExtrasTest {
protected:
    void SetUp() override
    {
        ExtrasTest::SetUp();
        soUmTitulo();
        exec(QStringLiteral("UPDATE KORDA_FIN.BANCO SET LOCAL_PAGAMENTO = 'PAGAVEL EM QUALQUER BANCO'"));
        exec(QStringLiteral("UPDATE KORDA_FIN.AGENCIA SET NOME = 'CENTRO'"));
    }
    void homologacao(const QString& homologado, const QString& versao = QStringLiteral("NULL"))
    {
        exec(QStringLiteral(
                 "INSERT INTO KORDA_FIN.HOMOLOGACAO_BOLETO (ID_HOMOLOGACAO_BOLETO, ID_ESPECIE_COBRANCA, "
                 "SEQUENCIAL_CONTA_CORRENTE, HOMOLOGADO, VERSAO_CHAVE_BOLETO) VALUES (7, 1, 20, %1, %2)")
                 .arg(homologado, versao));
    }
    // A run of title 501 while the account is in homologation stores its
    // fingerprint; the boleto is then dropped so that it is generated again.
    void guardaChave()
    {
        homologacao(QStringLiteral("NULL"));
        ui::testing::DialogScript script;
        script.expect(QStringLiteral("ATENÇÃO! Conta Corrente em Homologação!"))
            .withTitle(QStringLiteral(".:: Advertência ::."))
            .ofType(ui::mtWarning);
        EXPECT_TRUE(form->GerenciarGeracaoBoleto(opEnviar, false, false));
        EXPECT_EQ(script.pending(), 0u);
        regera();
    }
    void homologa() { exec(QStringLiteral("UPDATE KORDA_FIN.HOMOLOGACAO_BOLETO SET HOMOLOGADO = 1")); }
    void regera()
    {
        exec(QStringLiteral("DELETE FROM KORDA_FIN.TITULO_RECEBER_BOLETO"));
        exec(QStringLiteral("UPDATE KORDA_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = NULL"));
    }
    QStringList divergencias()
    {
        return linhas(
            QStringLiteral("SELECT SEQUENCIAL_CONTA_CORRENTE || '|' || ID_ESPECIE_COBRANCA || '|' || "
                           "SEQUENCIAL_TITULO_RECEBER || '|' || CAMPO_ALTERADO || '|' || VALOR_ANTIGO || "
                           "'|' || VALOR_NOVO FROM KORDA_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO ORDER BY 1"));
    }
    QString chaveGuardada()
    {
        return CriptografaTexto(
            QStringLiteral("D"),
            valor(QStringLiteral("SELECT CHAVE_BOLETO FROM KORDA_FIN.HOMOLOGACAO_BOLETO")).toString(),
            QString());
    }
    // The refused run: the error box, the report with the divergences
    // (read while it is showing), no boleto and no number kept.
    QStringList recusaComRelatorio(const QStringList& antes = {})
    {
        ui::testing::DialogScript script;
        for (const QString& t : antes)
            script.expect(t);
        script.expect(kChaveInvalida).ofType(ui::mtError).withButtons(ui::mbOK);
        QStringList vistas;
        script.expectForm<TF_Preview>([&](TF_Preview& f) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
            vistas = divergencias();
            const report::Document* d = f.ppViewer1->document();
            EXPECT_NE(d, nullptr);
            if (d)
                paginas = report::testing::pageTexts(*d, 0);
            return ui::mrCancel;
        });
        EXPECT_FALSE(form->GerenciarGeracaoBoleto(opEnviar, false, false));
        EXPECT_EQ(script.pending(), 0u);
        EXPECT_EQ(boletos(), 0);
        EXPECT_EQ(numeroDoTitulo(501), QString());
        return vistas;
    }
    QStringList paginas;
};

TEST_F(HomologacaoTest, SemLinhaDeHomologacaoNadaGuardaNemCompara)
{
    ui::testing::DialogScript script;
    EXPECT_TRUE(form->GerenciarGeracaoBoleto(opEnviar, false, false));
    EXPECT_TRUE(script.texts().isEmpty());
    EXPECT_EQ(boletos(), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM KORDA_FIN.HISTORICO_HOMOLOGACAO")), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM KORDA_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO")), 0);
}

TEST_F(HomologacaoTest, EmHomologacaoGuardaAChaveEOHistorico)
{
    guardaChave();
    const QStringList partes = QuebraTexto(chaveGuardada(), QStringLiteral("|"));
    ASSERT_EQ(partes.size(), 58) << chaveGuardada().toStdString();
    EXPECT_EQ(partes.at(7), QStringLiteral("PAGAVEL EM QUALQUER BANCO")) << "value 8, the place of payment";
    EXPECT_EQ(partes.at(8), QStringLiteral("09")) << "value 9, the portfolio";
    EXPECT_EQ(partes.at(24), QStringLiteral("20")) << "value 25, the default account";
    EXPECT_EQ(partes.mid(46, 6).join(u'|'), QStringLiteral("3391|5||||")) << "values 47-52, the agency data";
    EXPECT_EQ(linhas(QStringLiteral(
                  "SELECT HOMOLOGADO || '|' || VERSAO_CHAVE_BOLETO || '|' || USUARIO_CHAVE_BOLETO || "
                  "'|' || TRUNC(DATA_CHAVE_BOLETO) - TRUNC(SYSDATE) FROM KORDA_FIN.HOMOLOGACAO_BOLETO")),
              QStringList{QStringLiteral("0|1|FATURAMENTO|0")});
    EXPECT_EQ(linhas(QStringLiteral(
                  "SELECT SEQUENCIAL_CONTA_CORRENTE || '|' || ID_ESPECIE_COBRANCA || '|' || TIPO || "
                  "'|' || SEQUENCIAL_TITULO_RECEBER || '|' || USUARIO FROM "
                  "KORDA_FIN.HISTORICO_HOMOLOGACAO")),
              QStringList{QStringLiteral("20|1|B|501|FATURAMENTO")});

    // Every generation in homologation stores it again with a history row.
    const QString primeira =
        valor(QStringLiteral("SELECT CHAVE_BOLETO FROM KORDA_FIN.HOMOLOGACAO_BOLETO")).toString();
    ui::testing::DialogScript script;
    script.expect(QStringLiteral("ATENÇÃO! Conta Corrente em Homologação!"));
    EXPECT_TRUE(form->GerenciarGeracaoBoleto(opEnviar, false, false));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM KORDA_FIN.HISTORICO_HOMOLOGACAO")), 2);
    EXPECT_NE(valor(QStringLiteral("SELECT CHAVE_BOLETO FROM KORDA_FIN.HOMOLOGACAO_BOLETO")).toString(),
              primeira)
        << "the cipher starts at random";
    EXPECT_EQ(boletos(), 1);
}

TEST_F(HomologacaoTest, HomologadaSemAlteracaoGeraOBoleto)
{
    guardaChave();
    homologa();
    // Another account's and kind's divergences are not this check's.
    exec(QStringLiteral(
        "INSERT INTO KORDA_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO (SEQUENCIAL_CONTA_CORRENTE, "
        "ID_ESPECIE_COBRANCA, SEQUENCIAL_TITULO_RECEBER, CAMPO_ALTERADO) VALUES (99, 1, 1, 'Carteira')"));
    ui::testing::DialogScript script;
    EXPECT_TRUE(form->GerenciarGeracaoBoleto(opEnviar, false, false));
    EXPECT_TRUE(script.texts().isEmpty());
    EXPECT_EQ(boletos(), 1);
    EXPECT_EQ(divergencias(), QStringList{QStringLiteral("99|1|1|Carteira||")});
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM KORDA_FIN.HISTORICO_HOMOLOGACAO")), 1)
        << "a homologated fingerprint is frozen";
}

TEST_F(HomologacaoTest, LocalDePagamentoAlteradoRecusaOTitulo)
{
    guardaChave();
    homologa();
    exec(QStringLiteral("UPDATE KORDA_FIN.BANCO SET LOCAL_PAGAMENTO = 'PAGAVEL EM TODA A REDE'"));
    EXPECT_EQ(recusaComRelatorio(),
              QStringList{QStringLiteral(
                  "20|1|501|Local Pagamento|PAGAVEL EM QUALQUER BANCO|PAGAVEL EM TODA A REDE")});
    EXPECT_TRUE(paginas.contains(QStringLiteral("Divergências Homologação Boleto")))
        << paginas.join(u'\n').toStdString();
    for (const char* t :
         {"Local Pagamento", "PAGAVEL EM QUALQUER BANCO", "PAGAVEL EM TODA A REDE", "Campo Alterado",
          "(01)FRIGORIFICO KORDA S/A", "237 - BRADESCO", "3391 - CENTRO", "22045-7 - COBRANCA BRADESCO",
          "1 - COBRANÇA BANCÁRIA", "KOLVARIN Software", "FATURAMENTO"})
        EXPECT_TRUE(paginas.contains(QString::fromUtf8(t))) << t << "\n" << paginas.join(u'\n').toStdString();
}

// A refused title ends nothing: the next title, of an account without
// homologation row, gets its boleto, and the run's result is that of its
// last title, as with a failed e-mail.
TEST_F(HomologacaoTest, TituloRecusadoNaoParaORun)
{
    guardaChave();
    homologa();
    exec(QStringLiteral("UPDATE KORDA_FIN.BANCO SET LOCAL_PAGAMENTO = 'PAGAVEL EM TODA A REDE'"));
    exec(
        QStringLiteral("INSERT INTO KORDA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_AGENCIA, "
                       "NUMERO_CONTA, DIGITO, NOME, CODIGO_CEDENTE, DIGITO_CEDENTE, NUMERO_BOLETO) "
                       "VALUES (21, 20, '22046', '5', 'OUTRA CONTA', '22046', '5', 0)"));
    exec(QStringLiteral("UPDATE KORDA_FIN.TITULO_RECEBER SET SEQUENCIAL_CONTA_CORRENTE = 21 "
                        "WHERE SEQUENCIAL_TITULO_RECEBER = 502"));
    exec(QStringLiteral("INSERT INTO KORDA_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, "
                        "SEQUENCIAL_NOTA_SAIDA) VALUES (502, 9)"));
    ui::testing::DialogScript script;
    script.expect(kChaveInvalida);
    script.expectForm<TF_Preview>([](TF_Preview&) { return ui::mrCancel; });
    EXPECT_TRUE(form->GerenciarGeracaoBoleto(opEnviar, false, false));
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(linhas(QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER FROM KORDA_FIN.TITULO_RECEBER_BOLETO")),
              QStringList{QStringLiteral("502")});
    EXPECT_EQ(numeroDoTitulo(501), QString());
    EXPECT_FALSE(numeroDoTitulo(502).isEmpty());
}

TEST_F(HomologacaoTest, ObservacaoComBarraMudaAQuantidadeDePartes)
{
    exec(QStringLiteral("UPDATE KORDA_FIN.BANCO SET OBSERVACAO_BOLETO = 'Não receber após o vencimento.'"));
    guardaChave();
    homologa();
    exec(QStringLiteral("UPDATE KORDA_FIN.BANCO SET OBSERVACAO_BOLETO = 'Não receber | após o vencimento.'"));
    EXPECT_EQ(recusaComRelatorio({QStringLiteral(
                  "Houve Alteração na quantidade de registro que compõem a chave de homologação!")}),
              QStringList{
                  QStringLiteral("20|1|501|ALTERAÇÃO NA QUANTIDADE DE REGISTRO QUE COMPÕEM A CHAVE|57|58")});
}

TEST_F(HomologacaoTest, ChaveGuardadaVaziaDivergeNaQuantidade)
{
    homologacao(QStringLiteral("1"));
    EXPECT_EQ(recusaComRelatorio({QStringLiteral(
                  "Houve Alteração na quantidade de registro que compõem a chave de homologação!")}),
              QStringList{
                  QStringLiteral("20|1|501|ALTERAÇÃO NA QUANTIDADE DE REGISTRO QUE COMPÕEM A CHAVE|-1|57")});
}

TEST_F(HomologacaoTest, VersaoDoisNadaCompara)
{
    homologacao(QStringLiteral("1"), QStringLiteral("2"));
    ui::testing::DialogScript script;
    EXPECT_TRUE(form->GerenciarGeracaoBoleto(opEnviar, false, false));
    EXPECT_TRUE(script.texts().isEmpty());
    EXPECT_EQ(boletos(), 1);
    EXPECT_TRUE(divergencias().isEmpty());
}

} // namespace
