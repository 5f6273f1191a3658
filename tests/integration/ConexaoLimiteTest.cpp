#include "IntegracaoFixture.h"
#include "LogIntegracao.h"

#include "module/framework/Excecao.h"
#include "module/integration/Webhooks_API_Conn.h"

namespace {

using ConexaoLimiteTest = IntegracaoTest;

// A webhook reply past the clients' cap is refused as it arrives: the
// message names the limit and the log keeps the refusal, not the reply.
TEST_F(ConexaoLimiteTest, UmaRespostaAlemDoLimiteERecusada)
{
    fake.answer(200, QByteArray(17 * 1024 * 1024, ' ') + R"({"status":"OK","message":"ok"})");
    TJsonOrdenado json;
    json.AddString(QStringLiteral("documento"), QStringLiteral("Teste"));
    TConexao conexao;
    int status = 0;
    QString erro;
    try {
        conexao.RequestJson(QStringLiteral("KolvarinWebhooks"), QStringLiteral("I"),
                            QStringLiteral("api/reclassificacao"), QStringLiteral("42"), json, status,
                            QStringLiteral("I"), QStringLiteral("N"));
    } catch (const Excecao& e) {
        erro = e.mensagem();
    }
    const QString esperado = QStringLiteral("A resposta do serviço %1/api/reclassificacao excede o limite de "
                                            "16777216 bytes.")
                                 .arg(fake.baseUrl());
    EXPECT_EQ(erro, esperado);
    const QList<LinhaLog> log = linhasLog(*banco);
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].retorno,
              QStringLiteral(R"({"errorCode":"404","status":"Erro","message":"%1"})").arg(esperado));
}

} // namespace
