/*
 * Runs TConexao::RequestJson against the listening fake and an in-memory host database, and
 * compares what the fake received, what the caller got back or caught, and which rows
 * INTEGRACAO_LOG holds afterwards. A typical case sets the fake's reply, sends through envia and
 * then reads the log with linhasLog. Requests and log rows pile up within one test, so cases that
 * index them by position either clear them first or count the earlier exchanges too. The closing
 * test needs neither server nor database and checks the text helpers of TConexao.
 */
#include "IntegracaoFixture.h"
#include "LogIntegracao.h"

#include "module/framework/Excecao.h"
#include "module/integration/Webhooks_API_Conn.h"

#include <QElapsedTimer>

#include "platform/db/Params.h"

namespace {

// The id is added as number text, so it reaches the body as 42 without quotes. Tests compare the
// whole body, so the order of the two members matters as well.
TJsonOrdenado documentoSimples()
{
    TJsonOrdenado json;
    json.AddString(QStringLiteral("documento"), QStringLiteral("Teste"));
    json.AddNumeroTexto(QStringLiteral("id_integracao"), QStringLiteral("42"));
    return json;
}

// Both must match the rows the fixture inserts: the name finds the URL and the credentials, the
// path finds resource 11, under which the exchange is logged.
const QString Api = QStringLiteral("KolvarinWebhooks");
const QString Servico = QStringLiteral("api/reclassificacao");
// Raised for a reply such as the plain text OK, and also for operation letters that send no
// request.
const QString ForaDoPadrao =
    QStringLiteral("Atenção Json fora do padrão esperado pelo Kolvarin ERP! Campos esperados: "
                   "status e message, por favor verifique!");

} // namespace

class ConexaoTest : public IntegracaoTest {
protected:
    // RequestJson with letter I, label I, key 42; the raised text in erro.
    QString envia(const QString& retornaJson, QString* erro = nullptr, int* status = nullptr)
    {
        TConexao conexao;
        int codigo = 0;
        QString resultado;
        try {
            resultado = conexao.RequestJson(Api, QStringLiteral("I"), Servico, QStringLiteral("42"),
                                            documentoSimples(), codigo, QStringLiteral("I"), retornaJson);
        } catch (const Excecao& e) {
            // Without an erro to fill, an exception fails the test, so callers that expect success
            // need no check of their own. erro is written only on an exception: a variable used
            // for a second call keeps its old text if that call succeeds.
            if (erro)
                *erro = e.mensagem();
            else
                ADD_FAILURE() << "raised: " << e.mensagem().toStdString();
        }
        // Copied after the catch, so the HTTP status is known even when the call raised: a 200
        // reply that says Erro gives both a text in erro and 200 here.
        if (status)
            *status = codigo;
        // Still empty when RequestJson raised, which is why the failing cases expect an empty
        // result.
        return resultado;
    }

    // No WHERE is needed because the fixture inserts a single resource row.
    QString estadoRecurso() { return scalar("SELECT ULTIMA_MENSAGEM FROM KORDA_MAT.INTEGRACAO_RECURSO"); }
};

TEST_F(ConexaoTest, PostsToTheUrlWithoutItsSlashWithBasicAuthAndTheHeaders)
{
    int status = 0;
    // With N the caller gets the value of the reply's status member, not the whole reply.
    EXPECT_EQ(envia(QStringLiteral("N"), nullptr, &status), u"OK");
    EXPECT_EQ(status, 200);
    ASSERT_EQ(fake.requests().size(), 1);
    const fakes::WebhookRequest& r = fake.requests().first();
    EXPECT_EQ(r.method, "POST");
    // The fixture stores the URL with a trailing slash; joined as it is, the path would begin with
    // two.
    EXPECT_EQ(r.path, "/api/reclassificacao");
    EXPECT_EQ(r.body, R"({"documento":"Teste","id_integracao":42})");
    // USUARIO is stored as ' integrador ' with blanks around it, so this also checks that the user
    // name is trimmed before it is encoded.
    EXPECT_EQ(r.header("Authorization"), "Basic " + QByteArray("integrador:s3nha-Secreta").toBase64());
    EXPECT_EQ(r.header("Content-Type"), "application/json");
    EXPECT_EQ(r.header("Content-Encoding"), "UTF-8");
    EXPECT_EQ(r.header("Accept"), "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    EXPECT_EQ(r.header("User-Agent"), "Mozilla/3.0 (compatible; Indy Library)");

    const QList<LinhaLog> log = linhasLog(*banco);
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].recurso, 11);
    EXPECT_EQ(log[0].identificador, u"INCLUSÃO");
    EXPECT_EQ(log[0].chave, u"42");
    EXPECT_EQ(log[0].situacao, u"Integração Concluida");
    EXPECT_EQ(log[0].envio, u"{\"documento\":\"Teste\",\"id_integracao\":42}");
    EXPECT_EQ(log[0].retorno, u"{\"status\":\"OK\",\"message\":\"Reclassificação recebida\"}");
    // On success both columns hold the reply as received; they differ when the reply is not in the
    // expected shape.
    EXPECT_EQ(log[0].mensagem, log[0].retorno);
    // 0 means nothing is left to resolve. A failed exchange leaves 1 until a later one with the
    // same label and key clears it.
    EXPECT_EQ(log[0].resolve, 0);
    EXPECT_TRUE(log[0].comData);
    EXPECT_EQ(estadoRecurso(), u"Integração OK");
}

TEST_F(ConexaoTest, VerbFollowsTheLetterAndOtherLettersSendNothing)
{
    struct Caso {
        const char* letra;
        QByteArray verbo;
    };
    // An empty verbo marks the letters for which no request may reach the fake.
    for (const Caso& c :
         {Caso{"I", "POST"}, Caso{"U", "PUT"}, Caso{"D", "DELETE"}, Caso{"G", ""}, Caso{"X", ""}}) {
        SCOPED_TRACE(c.letra);
        // The fake keeps requests from earlier cases, so without this the size check below would
        // count those too.
        fake.clearRequests();
        TConexao conexao;
        int status = 0;
        QString erro;
        try {
            // Only the second argument, which picks the verb, varies here; the label for the log
            // stays I.
            conexao.RequestJson(Api, QString::fromUtf8(c.letra), Servico, QStringLiteral("1"),
                                documentoSimples(), status, QStringLiteral("I"), QStringLiteral("S"));
        } catch (const Excecao& e) {
            erro = e.mensagem();
        }
        if (c.verbo.isEmpty()) {
            EXPECT_TRUE(fake.requests().isEmpty());
            // This is raised even though the flag is S, which lets a received reply through
            // unjudged.
            EXPECT_EQ(erro, ForaDoPadrao);
        } else {
            ASSERT_EQ(fake.requests().size(), 1);
            EXPECT_EQ(fake.requests()[0].method, c.verbo);
            EXPECT_EQ(fake.requests()[0].body, R"({"documento":"Teste","id_integracao":42})");
            EXPECT_TRUE(erro.isEmpty());
        }
    }
}

TEST_F(ConexaoTest, RepliesAreJudgedByStatusAndMessage)
{
    struct Caso {
        const char* nome;
        int http;
        QByteArray corpo;
        QString resultado, erro;
        // The SITUACAO of the expected log rows, in id order. A 200 reply that turns out to be a
        // failure can leave two rows: one for the concluded exchange, then one for the refusal.
        QStringList situacoes;
    };
    const QString erroObj = TConexao::RetornaJsonErro(QStringLiteral("Produto inexistente"));
    // The words status and message are looked for in the text, not as members:
    // {"estado":"status","message":"x"} passes and comes back whole, and the array passes too, to
    // be refused later as no object. That is why the array leaves two rows and the plain text OK
    // just one. Error statuses raise nothing: their text is the result, and an empty 403 body is
    // replaced by an error object.
    const QList<Caso> casos = {
        {"mensagem read as message",
         200,
         R"({"status":"OK","mensagem":"recebido"})",
         QStringLiteral("OK"),
         {},
         {QStringLiteral("Integração Concluida")}},
        {"status Erro",
         200,
         R"({"status":"Erro","message":"Produto inexistente"})",
         {},
         QStringLiteral("Produto inexistente"),
         {QStringLiteral("Integração Concluida"), QStringLiteral("Integração Pendente (Cliente)")}},
        {"plain text", 200, "OK", {}, ForaDoPadrao, {QStringLiteral("Integração Pendente (Cliente)")}},
        {"without status member",
         200,
         R"({"estado":"status","message":"x"})",
         QStringLiteral(R"({"estado":"status","message":"x"})"),
         {},
         {QStringLiteral("Integração Concluida")}},
        {"not an object",
         200,
         R"(["status","message"])",
         {},
         QStringLiteral("A resposta do servidor não é um objeto JSON válido."),
         {QStringLiteral("Integração Concluida"), QStringLiteral("Integração Pendente (Cliente)")}},
        {"server error",
         500,
         "Falha interna do estoque",
         QStringLiteral("Falha interna do estoque"),
         {},
         {QStringLiteral("Integração Pendente (Servidor)")}},
        {"forbidden without text",
         403,
         "",
         TConexao::RetornaJsonErro(QStringLiteral("403 : Permissão negada")),
         {},
         {QStringLiteral("Integração Pendente (Cliente)")}},
        {"unprocessable",
         422,
         "Dados inválidos",
         QStringLiteral("Dados inválidos"),
         {},
         {QStringLiteral("ERRO DESCONHECIDO")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Leaves only this case's rows, so that the list of situations can be compared whole.
        exec("DELETE FROM KORDA_MAT.INTEGRACAO_LOG");
        fake.answer(c.http, c.corpo);
        // Declared inside the loop so that it starts empty: comparing it with an empty c.erro then
        // proves that nothing was raised.
        QString erro;
        int status = 0;
        EXPECT_EQ(envia(QStringLiteral("N"), &erro, &status), c.resultado);
        EXPECT_EQ(erro, c.erro);
        EXPECT_EQ(status, c.http);
        const QList<LinhaLog> log = linhasLog(*banco);
        QStringList situacoes;
        for (const LinhaLog& l : log)
            situacoes.append(l.situacao);
        EXPECT_EQ(situacoes, c.situacoes);
        if (c.http != 200) { // an error status is logged with an empty reply
            // value(0) yields a default row when the log is empty, where log[0] would read out of
            // range.
            EXPECT_TRUE(log.value(0).retorno.isEmpty());
        }
    }
}

TEST_F(ConexaoTest, FailureRowsCarryTheErrorObjectOrTheReplyKeptAside)
{
    fake.answer(200, R"({"status":"Erro","message":"Produto inexistente"})");
    QString erro;
    envia(QStringLiteral("N"), &erro);
    QList<LinhaLog> log = linhasLog(*banco);
    ASSERT_EQ(log.size(), 2);
    // Row 0 records the exchange itself, which concluded with 200; the refusal comes second and
    // carries the error object in both text columns.
    EXPECT_EQ(log[1].retorno,
              u"{\"errorCode\":\"404\",\"status\":\"Erro\",\"message\":\"Produto inexistente\"}");
    EXPECT_EQ(log[1].mensagem, log[1].retorno);

    exec("DELETE FROM KORDA_MAT.INTEGRACAO_LOG");
    fake.answer(200, "OK", "text/plain");
    envia(QStringLiteral("N"), &erro);
    log = linhasLog(*banco);
    ASSERT_EQ(log.size(), 1);
    // A reply outside the expected shape is kept as received in JSON_RETORNO, while
    // MENSAGEM_RETORNO takes the text that was raised.
    EXPECT_EQ(log[0].retorno, u"OK");
    EXPECT_EQ(log[0].mensagem, ForaDoPadrao);
}

TEST_F(ConexaoTest, WithoutTheJsonFlagTheWholeReplyComesBack)
{
    fake.answer(200, R"({"status":"Erro","message":"x"})");
    // With S a reply whose status is Erro is neither judged nor raised; envia has no erro here, so
    // an exception would fail the test.
    EXPECT_EQ(envia(QStringLiteral("S")), u"{\"status\":\"Erro\",\"message\":\"x\"}");
}

TEST_F(ConexaoTest, ARefusedConnectionIsLoggedAsServerOffline)
{
    // With nobody listening on the port the connection is refused at once, which is logged under a
    // different situation from a time-out.
    fake.stop();
    QString erro;
    envia(QStringLiteral("N"), &erro);
    EXPECT_FALSE(erro.isEmpty());
    const QList<LinhaLog> log = linhasLog(*banco);
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].situacao, u"Conexão Recusada (Servidor não está online)");
    EXPECT_EQ(log[0].resolve, 1);
    // The row wraps the same text the caller caught, so the log and the raised error can be
    // matched.
    EXPECT_EQ(log[0].retorno, TConexao::RetornaJsonErro(erro));
    EXPECT_EQ(estadoRecurso(), u"Não Houve Integração");
}

TEST_F(ConexaoTest, ASilentServerTimesOutWithinTheSetting)
{
    // Must be set before the exchange, which reads it; TearDown removes it again so that it does
    // not reach the next test.
    defineTempoLimite("300");
    fake.answerSilence();
    QElapsedTimer relogio;
    relogio.start();
    QString erro;
    envia(QStringLiteral("N"), &erro);
    const qint64 decorrido = relogio.elapsed();
    // The lower bound sits 10 ms under the setting to allow for a timer that fires slightly early.
    // The upper bound is far below the default of 15000 ms, so passing it shows that the setting,
    // not the default, ended the wait.
    EXPECT_GE(decorrido, 290);
    EXPECT_LT(decorrido, 3000);
    EXPECT_TRUE(erro.startsWith(u"Tempo limite de 300 ms esgotado sem resposta de http://127.0.0.1:"))
        << erro.toStdString();
    // The request did arrive, and it is not sent a second time after the time-out.
    EXPECT_EQ(fake.requests().size(), 1);
    const QList<LinhaLog> log = linhasLog(*banco);
    ASSERT_EQ(log.size(), 1);
    // Silence counts as pending on the client side, unlike a refused connection or a 500.
    EXPECT_EQ(log[0].situacao, u"Integração Pendente (Cliente)");
    EXPECT_EQ(log[0].retorno, TConexao::RetornaJsonErro(erro));
}

// The host's INTEGRACAO_API has no time-out column: the time-out is the
// module's own setting.
TEST_F(ConexaoTest, TheTimeOutIsTheModulesSettingAndDefaultsToFifteenSeconds)
{
    qunsetenv("KORDA_INTEGRACAO_TEMPO_LIMITE_MS");
    EXPECT_EQ(TConexao::TempoLimiteMs(), 15000);
    EXPECT_EQ(TConexao::DadosAPI(Api).TempoLimiteMs, 15000);
    struct Caso {
        const char* valor;
        int ms;
    };
    // Zero, negative and non-numeric values fall back to 15000. The last value does not fit in 32
    // bits, yet it is cut to one day, 86400000 ms, instead of being taken for an unreadable text.
    for (const Caso& c : {Caso{"2500", 2500}, Caso{"0", 15000}, Caso{"-40", 15000}, Caso{"dez", 15000},
                          Caso{"999999999999", 24 * 3600 * 1000}}) {
        SCOPED_TRACE(c.valor);
        // The variable changes on each pass, so the check also shows that DadosAPI reads it anew
        // and does not keep the first value.
        defineTempoLimite(c.valor);
        EXPECT_EQ(TConexao::DadosAPI(Api).TempoLimiteMs, c.ms);
    }
    EXPECT_TRUE(TConexao::DadosAPI(Api).Encontrada);
}

// An error status comes back as text and goes on to the error dialog: a
// server that echoes the credentials, in any of the forms a JSON writer
// gives them, shows none of them.
TEST_F(ConexaoTest, AnErrorReplyComesBackWithEverySecretFormMasked)
{
    // Holds a quote, a backslash, a slash and two letters outside ASCII, which are the characters
    // JSON writers escape in different ways.
    const QString senha = QStringLiteral("S3\"nh\\a/ção");
    run([&] {
        db::Params p;
        // Bound as a parameter so that the quote and the backslash reach the column unchanged.
        p.CreateParam(QStringLiteral("s")).SetAsString(senha);
        banco->Execute(QStringLiteral("UPDATE KORDA_MAT.INTEGRACAO_API SET SENHA = :s"), p);
    });
    // As JSON writers echo it: escaped quotes and backslashes, "/" as is or
    // as "\/", what lies outside ASCII as is or as \uXXXX in either case,
    // and a writer that escapes every character.
    const QStringList formas{
        QStringLiteral("S3\\\"nh\\\\a\\/\\u00e7\\u00e3o"), QStringLiteral("S3\\\"nh\\\\a/\\u00E7\\u00E3o"),
        QStringLiteral("S3\\\"nh\\\\a/ção"),
        QStringLiteral("\\u0053\\u0033\\u0022\\u006e\\u0068\\u005c\\u0061\\u002f\\u00e7\\u00e3\\u006f")};
    const QString token = QString::fromUtf8(Token);
    // Put together by hand because a JSON writer would give just one of the escapings. Each form
    // adds its own comma, and the token closes the array.
    QString corpo = QStringLiteral("{\"status\":\"Erro\",\"message\":\"recusado\",\"eco\":[");
    for (const QString& f : formas)
        corpo += u'"' + f + QStringLiteral("\",");
    corpo += u'"' + token + QStringLiteral("\"]}");
    fake.answer(401, corpo.toUtf8());
    int status = 0;
    const QString resposta = envia(QStringLiteral("N"), nullptr, &status);
    EXPECT_EQ(status, 401);
    // Masking must leave the rest of the reply readable: dropping the whole text would also hide
    // the secrets but would lose the server's reason.
    EXPECT_TRUE(resposta.contains(u"recusado")) << resposta.toStdString();
    for (const QString& f : formas)
        EXPECT_FALSE(resposta.contains(f)) << f.toStdString() << " in " << resposta.toStdString();
    EXPECT_FALSE(resposta.contains(token)) << resposta.toStdString();
    // These two letters stand unescaped in three of the forms and nowhere else in the body, so
    // finding them would mean that a password was masked only in part.
    EXPECT_FALSE(resposta.contains(u"nh")) << resposta.toStdString();
}

TEST_F(ConexaoTest, CredentialsNeverReachTheLog)
{
    // A server that echoes what it was sent, credentials included.
    const QByteArray basic = QByteArray("integrador:s3nha-Secreta").toBase64();
    for (const QByteArray& corpo :
         {QByteArray(
              R"({"status":"Erro","message":"senha s3nha-Secreta recusada, token tok-0123456789abcdef"})"),
          QByteArray(R"({"status":"OK","message":"Authorization: Basic )" + basic + "\"}"),
          QByteArray(
              R"({"status":"Erro","message":"senha s3nha\u002dSecreta, token tok\u002D0123456789abcdef"})"),
          QByteArray("Basic " + basic)}) {
        fake.answer(200, corpo);
        QString erro;
        envia(QStringLiteral("N"), &erro);
        EXPECT_FALSE(erro.contains(u"s3nha-Secreta"));
    }
    fake.stop();
    QString erro;
    envia(QStringLiteral("N"), &erro);
    const QList<LinhaLog> log = linhasLog(*banco);
    // The two Erro replies leave two rows each, the OK reply one, the plain text one and the
    // refused connection one: 2 + 1 + 2 + 1 + 1 = 7. A wrong count would mean that some path was
    // not checked below.
    ASSERT_EQ(log.size(), 7);
    for (const LinhaLog& l : log)
        for (const QString& texto : {l.identificador, l.chave, l.envio, l.retorno, l.mensagem}) {
            // Whatever the escaping, no piece of a secret is left.
            EXPECT_FALSE(texto.contains(u"Secreta")) << texto.toStdString();
            EXPECT_FALSE(texto.contains(u"0123456789abcdef")) << texto.toStdString();
            EXPECT_FALSE(texto.contains(QString::fromLatin1(basic))) << texto.toStdString();
        }
}

TEST_F(ConexaoTest, MissingUrlGivesTheErrorObjectAndSendsNothing)
{
    exec("UPDATE KORDA_MAT.INTEGRACAO_API SET URL = NULL");
    // The error object is returned, not raised: envia has no erro here and would report an
    // exception as a failure.
    EXPECT_EQ(envia(QStringLiteral("N")),
              u"{\"errorCode\":\"404\",\"status\":\"Erro\",\"message\":\"URL API não informado.\"}");
    EXPECT_TRUE(fake.requests().isEmpty());
    EXPECT_TRUE(linhasLog(*banco).isEmpty());
}

TEST_F(ConexaoTest, WithoutAMatchingResourceTheExchangeIsNotLogged)
{
    // The log finds its resource by this path. Without a match the request is still sent and its
    // result still returned; only the log row is left out.
    exec("UPDATE KORDA_MAT.INTEGRACAO_RECURSO SET STORED_PROCEDURE = 'outro/caminho'");
    EXPECT_EQ(envia(QStringLiteral("N")), u"OK");
    EXPECT_EQ(fake.requests().size(), 1);
    EXPECT_TRUE(linhasLog(*banco).isEmpty());
}

TEST_F(ConexaoTest, ALaterExchangeResolvesThePendingRowsOfItsLabelAndKey)
{
    fake.answerError(500, QStringLiteral("fora do ar"));
    envia(QStringLiteral("N"));
    envia(QStringLiteral("N"));
    // A fixed old date, so that any later write to the pointer would show.
    exec("UPDATE KORDA_MAT.INTEGRACAO_RECURSO SET PONTEIRO_INTEGRACAO = TO_DATE('2020-01-02', 'YYYY-MM-DD')");
    {
        // Another key stays pending.
        TConexao conexao;
        int status = 0;
        conexao.RequestJson(Api, QStringLiteral("I"), Servico, QStringLiteral("99"), documentoSimples(),
                            status, QStringLiteral("I"), QStringLiteral("N"));
    }
    // Set again so that the check at the end covers the last exchange alone.
    exec("UPDATE KORDA_MAT.INTEGRACAO_RECURSO SET PONTEIRO_INTEGRACAO = TO_DATE('2020-01-02', 'YYYY-MM-DD')");
    fake.answerSuccess();
    EXPECT_EQ(envia(QStringLiteral("N")), u"OK");

    const QList<LinhaLog> log = linhasLog(*banco);
    ASSERT_EQ(log.size(), 4);
    // Each exchange resolves the pending rows before it, whatever its outcome.
    EXPECT_EQ(log[0].resolve, 0);
    // Row 0 is resolved by row 1 although that exchange failed too, and row 1 by the success in
    // row 3. Row 2 has key 99, so it stays at 1 with no resolving id.
    EXPECT_EQ(log[0].idResolve, QString::number(log[1].id));
    EXPECT_EQ(log[1].resolve, 0);
    EXPECT_EQ(log[1].idResolve, QString::number(log[3].id));
    EXPECT_EQ(log[2].resolve, 1);
    EXPECT_TRUE(log[2].idResolve.isEmpty());
    EXPECT_EQ(log[3].situacao, u"Integração Concluida");
    // Resolving earlier rows leaves the resource's pointer and state alone.
    EXPECT_EQ(scalar("SELECT TO_CHAR(PONTEIRO_INTEGRACAO, 'YYYY-MM-DD') FROM KORDA_MAT.INTEGRACAO_RECURSO"),
              u"2020-01-02");
    EXPECT_EQ(estadoRecurso(), u"Integração com pendências");
}

TEST_F(ConexaoTest, LogRowsSurviveTheRollbackOfTheCallersTransaction)
{
    fake.answerError(500, QStringLiteral("fora do ar"));
    // The save transaction runs on the module's database object.
    db::Database& modulo = BancoPorAlias(QString::fromUtf16(AliasBancoDados));
    modulo.StartTransaction();
    modulo.Execute(
        QStringLiteral("INSERT INTO KORDA_MAT.MATERIAL (CODIGO_MATERIAL, NOME) VALUES (1, 'Desfeito')"));
    // Sent while the insert above is still uncommitted, as happens when a save calls the webhook.
    envia(QStringLiteral("N"));
    modulo.Rollback();
    // Proves that the rollback took effect; otherwise the surviving log row would show nothing.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KORDA_MAT.MATERIAL"), u"0");
    const QList<LinhaLog> log = linhasLog(*banco);
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].situacao, u"Integração Pendente (Servidor)");
    // The sequence value drawn at write time is not handed out twice.
    envia(QStringLiteral("N"));
    EXPECT_EQ(linhasLog(*banco).size(), 2);
}

TEST(ConexaoRotinas, OperationTextsAndTheHeadObject)
{
    EXPECT_EQ(TConexao::RetornaOperacao(QStringLiteral("D")), u"delete");
    EXPECT_EQ(TConexao::RetornaOperacao(QStringLiteral("Insert")), u"insert");
    EXPECT_EQ(TConexao::RetornaOperacao(QStringLiteral("U")), u"update");
    // G has no operation word of its own and falls to update, although its label below is
    // CONSULTA.
    EXPECT_EQ(TConexao::RetornaOperacao(QStringLiteral("G")), u"update");
    EXPECT_EQ(TConexao::RotuloOperacao(QStringLiteral("U")), u"ALTERAÇÃO");
    EXPECT_EQ(TConexao::RotuloOperacao(QStringLiteral("G")), u"CONSULTA");
    EXPECT_EQ(TConexao::RotuloOperacao(QStringLiteral("D")), u"EXCLUSÃO");
    EXPECT_EQ(TConexao::RotuloOperacao(QStringLiteral("P")), u"PATCH");
    // An empty letter has no label and raises instead of giving an empty text.
    EXPECT_THROW(TConexao::RotuloOperacao(QString()), Excecao);
    // The id is passed as text and written as a number, without quotes.
    EXPECT_EQ(TConexao::RetornaHeadJson(QStringLiteral("Doc"), QStringLiteral("insert"), QStringLiteral("12"))
                  .ToJson(),
              u"{\"documento\":\"Doc\",\"operacao\":\"insert\",\"id_integracao\":12}");
}
