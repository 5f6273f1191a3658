// Sending titles to the boleto service: the requests, what is stored on the
// title, the history and what the user is told.
#include "tests/collection_rest/PlugBoletoFixture.h"

#include "module/collection/U_PlugBoleto.h"

#include "platform/db/Field.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"

#include <QColor>
#include <QFont>
#include <QJsonDocument>
#include <QSettings>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <stdexcept>

using Include = fakes::FakeBoletoService::Include;

namespace {

QList<fakes::HttpRequest> inclusoes(fakes::FakeBoletoService& s)
{
    return s.mainHost().requests("POST", fakes::FakeBoletoService::includePath);
}

} // namespace

TEST_F(PlugBoletoTest, IncluiMarcaOTituloERegistra)
{
    titulo(501, QStringLiteral("0001"), {{"CNPJ", rtl::Variant(QStringLiteral("01234567000189"))}});
    homologacao.scriptInclude(QStringLiteral("0001"), Include::success(QStringLiteral("X1")));
    QTextEdit log;
    IncluiBoletosPlugBoleto(nullptr, titulos(), Q_Observacao, &log);

    const auto pedidos = inclusoes(homologacao);
    ASSERT_EQ(pedidos.size(), 1);
    const fakes::HttpRequest& r = pedidos.at(0);
    EXPECT_EQ(r.header("Content-Type"), QByteArray("application/json"));
    EXPECT_EQ(r.header("cnpj-sh"), QByteArray("11222333000181"));
    EXPECT_EQ(r.header("token-sh"), QByteArray(Token));
    EXPECT_EQ(r.header("cnpj-cedente"), QByteArray("01234567000189"));
    const QJsonArray corpo = QJsonDocument::fromJson(r.body).array();
    ASSERT_EQ(corpo.size(), 1);
    EXPECT_EQ(corpo.at(0).toObject().value(QStringLiteral("TituloValor")), QStringLiteral("1.234,56"));
    EXPECT_TRUE(r.body.contains("FRIGORÍFICO AGUA BOA")) << "UTF-8, not escapes: " << r.body.toStdString();
    EXPECT_TRUE(producao.requests().isEmpty());

    EXPECT_EQ(valor(QStringLiteral("SELECT ID_INTEGRACAO_PLUGBOLETO || '/' || TIPO_REMESSA FROM "
                                   "KORDA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 501"))
                  .toString(),
              QStringLiteral("X1/CNAB240"));
    EXPECT_EQ(historico(),
              QStringList{QStringLiteral("Sucesso|Boleto com título nosso número 0001 foi incluído.")});
    EXPECT_EQ(valor(QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER FROM KORDA_FIN.HISTORICO_PLUGBOLETO"))
                  .toFloat(),
              501.0);
    EXPECT_EQ(valor(QStringLiteral("SELECT JSON FROM KORDA_FIN.HISTORICO_PLUGBOLETO")).toString().toUtf8(),
              r.body);
    EXPECT_EQ(log.toPlainText(), QStringLiteral("Boleto com título nosso número 0001 foi incluído."));
}

TEST_F(PlugBoletoTest, TituloJaEnviadoNaoVaiDeNovo)
{
    titulo(501, QStringLiteral("0001"), {{"ID_INTEGRACAO_PLUGBOLETO", rtl::Variant(QStringLiteral("JA1"))}});
    titulo(502, QStringLiteral("0002"));
    IncluiBoletosPlugBoleto(nullptr, titulos(), Q_Observacao, nullptr);
    const auto pedidos = inclusoes(homologacao);
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(pedidos.at(0).body)
                  .array()
                  .at(0)
                  .toObject()
                  .value(QStringLiteral("TituloNossoNumero")),
              QStringLiteral("0002"));
    EXPECT_EQ(historico().size(), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM KORDA_FIN.HISTORICO_PLUGBOLETO "
                                   "WHERE SEQUENCIAL_TITULO_RECEBER = 501"))
                  .toFloat(),
              0.0);
}

TEST_F(PlugBoletoTest, FalhaComIdGuardaOIdSemLinhaDeErro)
{
    titulo(501, QStringLiteral("0001"));
    homologacao.scriptInclude(QStringLiteral("0001"),
                              Include::failure(QStringLiteral("X9"), R"({"TituloNossoNumero":"já existe"})"));
    QTextEdit log;
    IncluiBoletosPlugBoleto(nullptr, titulos(), Q_Observacao, &log);
    EXPECT_EQ(
        valor(QStringLiteral("SELECT ID_INTEGRACAO_PLUGBOLETO FROM KORDA_FIN.TITULO_RECEBER")).toString(),
        QStringLiteral("X9"));
    EXPECT_EQ(historico(), QStringList{QStringLiteral("Erro|\"TituloNossoNumero\":\"já existe\"")});
    EXPECT_EQ(log.toPlainText(), QString());
}

TEST_F(PlugBoletoTest, FalhaSemIdViraErro)
{
    titulo(501, QStringLiteral("0001"));
    titulo(502, QStringLiteral("0002"));
    homologacao.scriptInclude(QStringLiteral("0001"),
                              Include::failure(QString(), R"({"CedenteContaNumero":"obrigat\u00f3rio"})"));
    try {
        IncluiBoletosPlugBoleto(nullptr, titulos(), Q_Observacao, nullptr);
        FAIL() << "the error list is raised without a log edit";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("Ocorreu um erro:\"CedenteContaNumero\":\"obrigatório\""));
    }
    EXPECT_TRUE(valor(QStringLiteral("SELECT ID_INTEGRACAO_PLUGBOLETO FROM KORDA_FIN.TITULO_RECEBER "
                                     "WHERE SEQUENCIAL_TITULO_RECEBER = 501"))
                    .isNull());
    EXPECT_EQ(historico().size(), 2) << "the walk went on";
    EXPECT_EQ(historico().at(0), QStringLiteral("Erro|\"CedenteContaNumero\":\"obrigatório\""));
}

TEST_F(PlugBoletoTest, Recusa400E403)
{
    titulo(501, QStringLiteral("0001"));
    titulo(502, QStringLiteral("0002"));
    titulo(503, QStringLiteral("0003"));
    homologacao.scriptInclude(QStringLiteral("0001"), Include::withStatus(400, R"({"_mensagem":"campos"})"));
    homologacao.scriptInclude(QStringLiteral("0002"), Include::withStatus(403, R"({"_mensagem":"banco"})"));
    {
        ui::testing::DialogScript script;
        script
            .expect(
                QStringLiteral(" Boleto 0001 não Gerado, Verifique os campos Cedente Conta Número, Cedente "
                               "Código Banco e/ou Cedente Convenio Número. Campos Obrigatórios."))
            .ofType(ui::mtWarning);
        script
            .expect(QStringLiteral(" Boleto 0002 não Gerado, Número do Banco, Conta e/ou Dígito Verificador "
                                   "Inválidos. "))
            .ofType(ui::mtWarning);
        IncluiBoletosPlugBoleto(nullptr, titulos(), Q_Observacao, nullptr);
    }
    EXPECT_EQ(historico(),
              (QStringList{QStringLiteral("Erro|{\"_mensagem\":\"campos\"}"),
                           QStringLiteral("Erro|{\"_mensagem\":\"banco\"}"),
                           QStringLiteral("Sucesso|Boleto com título nosso número 0003 foi incluído.")}));

    exec(QStringLiteral("UPDATE KORDA_FIN.TITULO_RECEBER SET ID_INTEGRACAO_PLUGBOLETO = NULL"));
    titulos().First();
    QTextEdit log;
    log.setPlainText(QStringLiteral("Enviando..."));
    IncluiBoletosPlugBoleto(nullptr, titulos(), Q_Observacao, &log);
    EXPECT_EQ(
        log.toPlainText().split(u'\n'),
        (QStringList{QStringLiteral("Enviando..."),
                     QStringLiteral("Boleto com o título nosso número 0001 não foi incluído. "),
                     QStringLiteral("Verifique os campos Cedente Conta Número, Cedente Código Banco e/ou "
                                    "Cedente Convenio Número. Campos Obrigatórios. "),
                     QStringLiteral("Boleto com título nosso número 0002 não foi incluído. "),
                     QStringLiteral("Número do Banco, Conta e/ou Dígito Verificador Inválidos. "),
                     QStringLiteral("Boleto com título nosso número 0003 foi incluído.")}));
    QTextCursor c(log.document()->findBlockByNumber(1));
    EXPECT_EQ(c.charFormat().foreground().color(), QColor(Qt::red));
    c = QTextCursor(log.document()->findBlockByNumber(5));
    c.movePosition(QTextCursor::EndOfBlock);
    EXPECT_EQ(c.charFormat().foreground().color(), QColor(Qt::darkGreen));
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
}

TEST_F(PlugBoletoTest, AmbientePelaContaHomologada)
{
    titulo(501, QStringLiteral("0001"), {{"conta_homologada", rtl::Variant(QStringLiteral("1"))}});
    IncluiBoletosPlugBoleto(nullptr, titulos(), Q_Observacao, nullptr);
    EXPECT_EQ(inclusoes(producao).size(), 1);
    EXPECT_TRUE(homologacao.requests().isEmpty());

    semColuna("conta_homologada");
    titulo(502, QStringLiteral("0002"));
    IncluiBoletosPlugBoleto(nullptr, titulos(), Q_Observacao, nullptr);
    EXPECT_EQ(inclusoes(homologacao).size(), 1);
    EXPECT_EQ(inclusoes(producao).size(), 1);
}

TEST_F(PlugBoletoTest, CedentePadraoSemColunaCnpj)
{
    semColuna("CNPJ");
    titulo(501, QStringLiteral("0001"));
    IncluiBoletosPlugBoleto(nullptr, titulos(), Q_Observacao, nullptr);
    ASSERT_EQ(inclusoes(homologacao).size(), 1);
    EXPECT_EQ(inclusoes(homologacao).at(0).header("cnpj-cedente"), QByteArray("99888777000166"));
}

TEST_F(PlugBoletoTest, OTokenNaoChegaAoHistorico)
{
    titulo(501, QStringLiteral("0001"));
    homologacao.scriptInclude(
        QStringLiteral("0001"),
        Include::withStatus(403, QByteArray(R"({"_mensagem":"token )") + Token + "\"}"));
    QTextEdit log;
    IncluiBoletosPlugBoleto(nullptr, titulos(), Q_Observacao, &log);
    ASSERT_EQ(historico().size(), 1);
    EXPECT_FALSE(historico().at(0).contains(QString::fromLatin1(Token))) << historico().at(0).toStdString();
    EXPECT_TRUE(historico().at(0).contains(QStringLiteral("******")));
}

TEST_F(PlugBoletoTest, SemConexaoTerminaDepoisDoHistorico)
{
    titulo(501, QStringLiteral("0001"));
    titulo(502, QStringLiteral("0002"));
    homologacao.mainHost().stop();
    EXPECT_THROW(IncluiBoletosPlugBoleto(nullptr, titulos(), Q_Observacao, nullptr), std::exception);
    const QStringList h = historico();
    ASSERT_EQ(h.size(), 1);
    EXPECT_TRUE(h.at(0).startsWith(QStringLiteral("Erro|"))) << h.at(0).toStdString();
}

TEST_F(PlugBoletoTest, ConfiguracaoAusenteDaMensagemClara)
{
    QSettings(QStringLiteral("Korda"), QStringLiteral("NotaEntrada"))
        .remove(QStringLiteral("PlugBoleto/TokenSoftwareHouse"));
    titulo(501, QStringLiteral("0001"));
    try {
        IncluiBoletosPlugBoleto(nullptr, titulos(), Q_Observacao, nullptr);
        FAIL() << "no token, no request";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
                     "Atenção! O serviço de boletos não está configurado (PlugBoleto/TokenSoftwareHouse).");
    }
    EXPECT_TRUE(homologacao.requests().isEmpty());
}

TEST_F(PlugBoletoTest, ServicoMudoEsgotaOTempo)
{
    QSettings(QStringLiteral("Korda"), QStringLiteral("NotaEntrada"))
        .setValue(QStringLiteral("PlugBoleto/TempoLimiteMs"), 300);
    titulo(501, QStringLiteral("0001"));
    homologacao.mainHost().queue("POST", fakes::FakeBoletoService::includePath, fakes::HttpAnswer::silence());
    EXPECT_THROW(IncluiBoletosPlugBoleto(nullptr, titulos(), Q_Observacao, nullptr), std::exception);
    const QStringList h = historico();
    ASSERT_EQ(h.size(), 1);
    EXPECT_TRUE(h.at(0).startsWith(QStringLiteral("Erro|")) &&
                h.at(0).contains(QStringLiteral("não respondeu")))
        << h.at(0).toStdString();
}
