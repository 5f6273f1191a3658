// Consulting the boleto service: the print request, the fetched PDF stored
// on the title, failures and prints still being rendered.
#include "tests/collection_rest/PlugBoletoFixture.h"

#include "module/collection/U_PlugBoleto.h"

#include "platform/db/Field.h"
#include "platform/os/RecordingShell.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/FormatDateTime.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"

#include <QDir>
#include <QJsonDocument>

#include <stdexcept>

using Boleto = fakes::FakeBoletoService::Boleto;
using Print = fakes::FakeBoletoService::Print;

namespace {

QString nomeDeHoje(const QString& id)
{
    return QStringLiteral("pb_") + rtl::FormatDateTime(u"dd-mm-yyyy", rtl::Date()) + u'_' + id +
           QStringLiteral(".pdf");
}

const QByteArray kPdf = "%PDF-1.4\n%boleto X1\n%%EOF\n";

} // namespace

class ConsultaTest : public PlugBoletoTest {
protected:
    void SetUp() override
    {
        PlugBoletoTest::SetUp();
        titulo(501, QStringLiteral("0001"),
               {{"ID_INTEGRACAO_PLUGBOLETO", rtl::Variant(QStringLiteral("X1"))}});
    }
    QStringList gravados()
    {
        return linhas(
            QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER || '|' || NOME_ARQUIVO || '|' || "
                           "NVL(ORIGEM, '-') || '|' || VALOR_BOLETO || '|' || USUARIO_CRIACAO "
                           "FROM KORDA_FIN.TITULO_RECEBER_BOLETO ORDER BY ID_TITULO_RECEBER_BOLETO"));
    }
    os::RecordingShell shell;
};

TEST_F(ConsultaTest, ImprimeEGuardaOPdf)
{
    Boleto b;
    b.pdf = kPdf;
    homologacao.scriptBoleto(QStringLiteral("X1"), b);
    ConsultaBoletosPlugBoleto(nullptr, titulos(), QStringLiteral("GESTAO_VENDAS"), QStringLiteral("E-DOC"));

    const auto consultas = homologacao.mainHost().requests("GET", fakes::FakeBoletoService::consultPath);
    ASSERT_EQ(consultas.size(), 1);
    EXPECT_EQ(consultas.at(0).target, QByteArray("/api/v1/boletos?IdIntegracao=X1"));
    EXPECT_EQ(consultas.at(0).header("token-sh"), QByteArray(Token));
    const auto pedidos = homologacao.mainHost().requests("POST", fakes::FakeBoletoService::printRequestPath);
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(pedidos.at(0).body).object(),
              (QJsonObject{{QStringLiteral("TipoImpressao"), 0},
                           {QStringLiteral("Boletos"), QJsonArray{QStringLiteral("X1")}}}));
    ASSERT_EQ(homologacao.printHost().requests().size(), 1);
    EXPECT_EQ(homologacao.printHost().requests().at(0).target,
              QByteArray("/api/v1/boletos/impressao/lote/PX1"));
    EXPECT_EQ(homologacao.printHost().requests().at(0).method, QByteArray("GET"));

    EXPECT_EQ(gravados(), QStringList{QStringLiteral("501|") + nomeDeHoje(QStringLiteral("X1")) +
                                      QStringLiteral("|A|1234,56|DEMO")});
    EXPECT_EQ(valor(QStringLiteral("SELECT BOLETO_IMPRESSO FROM KORDA_FIN.TITULO_RECEBER_BOLETO")).toBytes(),
              kPdf);
    EXPECT_EQ(QDir(shell.tempFolder()).entryList(QDir::Files), QStringList()) << "the temporary file is gone";
    EXPECT_EQ(historico(), QStringList{QStringLiteral("Sucesso|")});
    EXPECT_EQ(valor(QStringLiteral("SELECT JSON FROM KORDA_FIN.HISTORICO_PLUGBOLETO")).toString(),
              homologacao.mainUrl() + QStringLiteral("/api/v1/boletos?IdIntegracao=X1"));
}

TEST_F(ConsultaTest, OrigemEJustificativa)
{
    exec(QStringLiteral("INSERT INTO KORDA_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, "
                        "SEQUENCIAL_TITULO_RECEBER, NOME_ARQUIVO) VALUES (900, 501, 'antigo.pdf')"));
    homologacao.scriptBoleto(QStringLiteral("X1"), Boleto{});
    ConsultaBoletosPlugBoleto(nullptr, titulos(), QStringLiteral("FINANCEIRO"),
                              QStringLiteral("TITULOS_RECEBER"), QStringLiteral("reimpressão"));
    titulos().First(); // a single row is consulted from where it stands
    ConsultaBoletosPlugBoleto(nullptr, titulos(), QStringLiteral("OUTRA"), QStringLiteral("TITULOS_RECEBER"),
                              QStringLiteral("ignorada"));
    EXPECT_EQ(linhas(QStringLiteral("SELECT NVL(ORIGEM, '-') || '|' || NVL(JUSTIFICATIVA, '-') FROM "
                                    "KORDA_FIN.TITULO_RECEBER_BOLETO WHERE ID_TITULO_RECEBER_BOLETO <> 900 "
                                    "ORDER BY ID_TITULO_RECEBER_BOLETO")),
              (QStringList{QStringLiteral("M|reimpressão"), QStringLiteral("-|-")}))
        << "from the accounts receivable a stored boleto is stored again";
}

TEST_F(ConsultaTest, DadosVaziosNaoGuardaNada)
{
    Boleto b;
    b.found = false;
    homologacao.scriptBoleto(QStringLiteral("X1"), b);
    ConsultaBoletosPlugBoleto(nullptr, titulos(), QStringLiteral("GESTAO_VENDAS"), QStringLiteral("E-DOC"));
    EXPECT_TRUE(
        homologacao.mainHost().requests("POST", fakes::FakeBoletoService::printRequestPath).isEmpty());
    EXPECT_TRUE(gravados().isEmpty());
    EXPECT_EQ(historico(), QStringList{QStringLiteral("Sucesso|")});
}

TEST_F(ConsultaTest, EdocNaoGuardaSegundoPdfMasSegue)
{
    titulo(502, QStringLiteral("0002"), {{"ID_INTEGRACAO_PLUGBOLETO", rtl::Variant(QStringLiteral("X2"))}});
    titulo(503, QStringLiteral("0003"));
    homologacao.scriptBoleto(QStringLiteral("X1"), Boleto{});
    homologacao.scriptBoleto(QStringLiteral("X2"), Boleto{});
    exec(QStringLiteral("INSERT INTO KORDA_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, "
                        "SEQUENCIAL_TITULO_RECEBER, NOME_ARQUIVO) VALUES (900, 501, 'antigo.pdf')"));
    ConsultaBoletosPlugBoleto(nullptr, titulos(), QStringLiteral("GESTAO_VENDAS"), QStringLiteral("E-DOC"));
    EXPECT_EQ(homologacao.printHost().requests().size(), 2) << "both printed by the service";
    EXPECT_EQ(linhas(QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER FROM KORDA_FIN.TITULO_RECEBER_BOLETO "
                                    "ORDER BY SEQUENCIAL_TITULO_RECEBER")),
              (QStringList{QStringLiteral("501"), QStringLiteral("502")}));
    EXPECT_EQ(historico().size(), 2) << "a title without id is passed over";
}

TEST_F(ConsultaTest, FalhaDescartaAvisaEPara)
{
    titulo(502, QStringLiteral("0002"), {{"ID_INTEGRACAO_PLUGBOLETO", rtl::Variant(QStringLiteral("X2"))}});
    Boleto b;
    b.print = Print::Failure;
    b.situation = QStringLiteral("FALHA");
    b.reason = QStringLiteral("CEP do sacado inválido");
    homologacao.scriptBoleto(QStringLiteral("X1"), b);
    homologacao.scriptBoleto(QStringLiteral("X2"), Boleto{});
    ui::testing::DialogScript script;
    script
        .expect(
            QStringLiteral("Atenção! Boleto em situação de Falha, por favor, verifique os dados do título."))
        .ofType(ui::mtWarning);
    try {
        ConsultaBoletosPlugBoleto(nullptr, titulos(), QStringLiteral("GESTAO_VENDAS"),
                                  QStringLiteral("E-DOC"));
        FAIL() << "a failed print ends the consultation";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("Boleto X1 em situação de Falha: CEP do sacado inválido"));
    }
    EXPECT_EQ(homologacao.discarded(), QStringList{QStringLiteral("X1")});
    EXPECT_EQ(homologacao.mainHost().requests("POST", fakes::FakeBoletoService::discardPath).at(0).body,
              QByteArray(R"(["X1"])"));
    const auto consultas = homologacao.mainHost().requests("GET", fakes::FakeBoletoService::consultPath);
    ASSERT_EQ(consultas.size(), 2) << "X2 is not consulted";
    EXPECT_EQ(consultas.at(1).target, QByteArray("/api/v1/boletos?idIntegracao=X1"));
    EXPECT_TRUE(gravados().isEmpty());
    EXPECT_EQ(historico(),
              QStringList{QStringLiteral("Erro|Boleto X1 em situação de Falha: CEP do sacado inválido")});
}

TEST_F(ConsultaTest, ImpressaoEmProcessamento)
{
    Boleto b;
    b.print = Print::Processing;
    b.pendingFetches = 2;
    b.pdf = kPdf;
    homologacao.scriptBoleto(QStringLiteral("X1"), b);
    ConsultaBoletosPlugBoleto(nullptr, titulos(), QStringLiteral("GESTAO_VENDAS"), QStringLiteral("E-DOC"));
    EXPECT_EQ(homologacao.printHost().requests().size(), 3) << "fetched until the PDF came";
    EXPECT_EQ(valor(QStringLiteral("SELECT BOLETO_IMPRESSO FROM KORDA_FIN.TITULO_RECEBER_BOLETO")).toBytes(),
              kPdf);
    EXPECT_EQ(historico(), QStringList{QStringLiteral("Sucesso|Impressão em processamento")});
}

TEST_F(ConsultaTest, ProcessamentoLongoFicaParaDepois)
{
    Boleto b;
    b.print = Print::Processing;
    b.pendingFetches = 100;
    homologacao.scriptBoleto(QStringLiteral("X1"), b);
    ConsultaBoletosPlugBoleto(nullptr, titulos(), QStringLiteral("GESTAO_VENDAS"), QStringLiteral("E-DOC"));
    EXPECT_EQ(homologacao.printHost().requests().size(), 5);
    EXPECT_TRUE(gravados().isEmpty()) << "a body that is no PDF is never stored";
    EXPECT_EQ(historico(), QStringList{QStringLiteral("Sucesso|Impressão em processamento")});

    b.print = Print::Ready;
    b.pendingFetches = 0;
    homologacao.scriptBoleto(QStringLiteral("X1"), b);
    titulos().First();
    ConsultaBoletosPlugBoleto(nullptr, titulos(), QStringLiteral("GESTAO_VENDAS"), QStringLiteral("E-DOC"));
    EXPECT_EQ(gravados().size(), 1) << "the next consultation stores it";
}

TEST_F(ConsultaTest, RespostaSemDados)
{
    Boleto b;
    b.print = Print::NoData;
    homologacao.scriptBoleto(QStringLiteral("X1"), b);
    try {
        ConsultaBoletosPlugBoleto(nullptr, titulos(), QStringLiteral("GESTAO_VENDAS"),
                                  QStringLiteral("E-DOC"));
        FAIL() << "no protocol, no print";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Atenção boleto não processado! Objeto _dados não encontrado");
    }
    EXPECT_EQ(historico(), QStringList{QStringLiteral(
                               "Erro|Atenção boleto não processado! Objeto _dados não encontrado")});
}

TEST_F(ConsultaTest, IdDoServicoNoNomeDoArquivo)
{
    titulos().Edit();
    titulos().FieldByName(QStringLiteral("ID_INTEGRACAO_PLUGBOLETO")).SetAsString(QStringLiteral("../a:b"));
    titulos().Post();
    Boleto b;
    b.protocol = QStringLiteral("PROT-1");
    homologacao.scriptBoleto(QStringLiteral("../a:b"), b);
    ConsultaBoletosPlugBoleto(nullptr, titulos(), QStringLiteral("GESTAO_VENDAS"), QStringLiteral("E-DOC"));
    EXPECT_EQ(homologacao.mainHost().requests().at(0).query(QStringLiteral("IdIntegracao")),
              QStringLiteral("../a:b"));
    EXPECT_EQ(linhas(QStringLiteral("SELECT NOME_ARQUIVO FROM KORDA_FIN.TITULO_RECEBER_BOLETO")),
              QStringList{nomeDeHoje(QStringLiteral("..-a-b"))});
}

TEST_F(ConsultaTest, InsercaoQueFalhaAvisaESegue)
{
    titulo(502, QStringLiteral("0002"), {{"ID_INTEGRACAO_PLUGBOLETO", rtl::Variant(QStringLiteral("X2"))}});
    homologacao.scriptBoleto(QStringLiteral("X1"), Boleto{});
    homologacao.scriptBoleto(QStringLiteral("X2"), Boleto{});
    exec(QStringLiteral("DROP TABLE KORDA_FIN.TITULO_RECEBER_BOLETO"));
    ui::testing::DialogScript script;
    script.next().ofType(ui::mtError);
    script.next().ofType(ui::mtError);
    ConsultaBoletosPlugBoleto(nullptr, titulos(), QStringLiteral("FINANCEIRO"),
                              QStringLiteral("TITULOS_RECEBER"));
    EXPECT_EQ(historico(), (QStringList{QStringLiteral("Sucesso|"), QStringLiteral("Sucesso|")}));
}
