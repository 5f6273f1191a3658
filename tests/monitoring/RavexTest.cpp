/*
 * Exercises a monitoring form against a fake Ravex HTTP server and a seeded database, with no real
 * service involved. A test first changes rows and prepares replies, then opens the form and runs a
 * button handler or a single sending method. It then checks three traces: the requests the fake
 * recorded, the rows and stored Ravex ids, and the lines shown to the user. Replies given with
 * answer are used up in the order queued, while setDefault replies can serve repeated requests.
 * The fixtures build on each other, so a derived SetUp runs its base first and then adds trip,
 * route or vehicle data.
 */
#include "tests/integration/LogIntegracao.h"
#include "tests/monitoring/MonitoramentoFixture.h"

#include "platform/ui/testing/DialogScript.h"

#include <QUrl>

#include <QJsonArray>
#include <QJsonObject>

namespace {

using F = fakes::FakeMonitoring;

// Company 1 on Ravex (API 8603, unit 77, shipper 88) with every Ravex
// resource at the fake; the token is always issued. Customer 8601 is of
// type 8601 (not yet at Ravex); order 86011 of the fixture's manifest has
// two items of products 86001 (code "B") and 86002 (code "A").
class RavexTest : public MonitoramentoTest {
protected:
    // The base SetUp has to come first. Much of what follows is UPDATE on rows it created (company
    // 1, customer 8601, order 86011), and an UPDATE that matches no row changes nothing and raises
    // no error.
    void SetUp() override
    {
        MonitoramentoTest::SetUp();
        exec("UPDATE KORDA_VEN.PARAMETROS SET LAYOUT_INTEGRACAO = 'X', ID_API_RAVEX = 8603, "
             "ID_EMPRESA_RAVEX = 77, ID_EMBARCADOR_RAVEX = 88 WHERE CODIGO_EMPRESA = 1");
        // The id 8603 ties three things together: ID_API_RAVEX of the company, this API row, and
        // the first argument the tests pass to the sending methods. The URL is the fake's own base
        // address, which is what makes the requests arrive there.
        exec(QStringLiteral(
                 "INSERT INTO KORDA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, USUARIO, SENHA) "
                 "VALUES (8603, 'Ravex', '%1', 'rx-user', 'rx-senha-1')")
                 .arg(fake.baseUrl()));
        // Resource names are stored in mixed spelling on purpose of coverage: a test calls
        // enviarPedido while the row says ENVIARPEDIDO, so the lookup has to ignore case. The
        // third column is the path, kept in STORED_PROCEDURE. Tests refer to some rows by number,
        // such as 86045 or 86058, so renumbering here means changing them too.
        const struct {
            int id;
            const char* nome;
            const char* caminho;
        } recursos[] = {
            {86040, "Authenticate", F::RavexToken},
            {86041, "ENVIARGRUPOREFERENCIA", F::RavexGrupoReferencia},
            {86042, "enviarPontoReferencia", F::RavexPontoReferencia},
            {86043, "obterEstado", F::RavexEstado},
            {86044, "obterCidade", F::RavexCidade},
            {86045, "enviarProdutos", F::RavexProduto},
            {86046, "ENVIARPEDIDO", F::RavexPedido},
            {86047, "enviarItensPedido", F::RavexItemPedido},
            {86048, "enviarTipoVeiculo", F::RavexTipoVeiculo},
            {86049, "localizarTransportadora", F::RavexTransportadora},
            {86050, "enviarVeiculo", F::RavexVeiculo},
            {86051, "localizarViagemFaturadaIdentificador", F::RavexViagemIdentificador},
            {86052, "enviarViagemFaturada", F::RavexViagem},
            {86053, "localizarEntrega", F::RavexLocalizaEntrega},
            {86054, "enviarEntregas", F::RavexEntrega},
            {86055, "enviarNotasFiscais", F::RavexNota},
            {86056, "enviarItensNotasFiscais", F::RavexItemNota},
            {86057, "cancelarViagemFaturada", F::RavexCancelaViagem},
            {86058, "obterRotas", F::RavexRotas},
            {86059, "obterItensRota", F::RavexItensRota},
            {86060, "cancelarRota", F::RavexCancelaRota},
            {86061, "cancelarPedido", F::RavexCancelaPedidos},
        };
        // The id is filled in first and the two texts together in one arg call. With the two-text
        // form Qt replaces both places in a single pass, so a percent sign followed by a digit
        // inside the name is not taken for the path's place.
        for (const auto& r : recursos)
            exec(QStringLiteral(
                     "INSERT INTO KORDA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, "
                     "NOME_RECURSO, STORED_PROCEDURE) VALUES (%1, 8603, '%2', '%3')")
                     .arg(r.id)
                     .arg(QString::fromLatin1(r.nome), QString::fromLatin1(r.caminho)));
        // A default and not a queued answer, so a test may authenticate more than once. The same
        // token text is echoed by a reply in EveryOrderRowKeepsTheReplyWithTheTokenMasked, so the
        // two must change together.
        fake.setDefault("POST", QString::fromLatin1(F::RavexToken), 200, R"({"access_token":"rx-tok-1"})");

        // Some tests read or update TIPO_CLIENTE without a WHERE, so they count on this being its
        // one row.
        exec("INSERT INTO KORDA_FIN.TIPO_CLIENTE (SEQUENCIAL_TIPO_CLIENTE, DESCRICAO) VALUES (8601, "
             "'VAREJO')");
        exec("UPDATE KORDA_FIN.CLIENTE SET SEQUENCIAL_TIPO_CLIENTE = 8601, RAZAO_SOCIAL = 'ACOUGUE SAO JOAO "
             "LTDA', "
             "E_MAIL = 'compras@acougue.com.br', CONTATO = 'MARIA', CIDADE = 'SAO PAULO', ID_ENTIDADE = 8601 "
             "WHERE CODIGO_CLIENTE = 8601");
        // Stored with punctuation so that ReferencePointBody can prove it is stripped: (11)
        // 3333-4444 must go out as 1133334444.
        exec("UPDATE KORDA_VEN.ENTIDADE SET TELEFONE = '(11) 3333-4444' WHERE ID_ENTIDADE = 8601");
        // The unit weights differ from 1 and from each other, so a result taken from the quantity
        // alone can be told from quantity times weight. The order test and the invoice item test
        // rely on that difference.
        exec("INSERT INTO KORDA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, "
             "UNIDADE_MEDIDA_INDEA, "
             "PESO_BRUTO, PESO_LIQUIDO) VALUES (86001, 'B', 'PICANHA', 'KG', 1.5, 1.25), "
             "(86002, 'A', 'ALCATRA', 'KG', 2, 1.75)");
        exec("INSERT INTO KORDA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
             "SEQUENCIAL_PRODUTO, "
             "QUANTIDADE, VALOR_UNITARIO, EXPEDIDO) VALUES (860111, 86011, 86001, 10, 39.9, 0), "
             "(860112, 86011, 86002, 4.5, 42.5, 0)");
        // VALOR agrees with the two items: 10 x 39.9 = 399 and 4.5 x 42.5 = 191.25, together
        // 590.25. The two dates have different times of day, so swapping them in the request body
        // would show.
        exec("UPDATE KORDA_VEN.PEDIDO SET VALOR = 590.25, OBSERVACAO = 'ENTREGAR CEDO', "
             "DATA_EMISSAO = TO_DATE('01/05/2026 08:30:00', 'DD/MM/YYYY HH24:MI:SS'), "
             "DATA_ENTREGA = TO_DATE('03/05/2026 17:45:10', 'DD/MM/YYYY HH24:MI:SS') WHERE SEQUENCIAL_PEDIDO "
             "= 86011");
    }

    // Prepares the form for calling one sending method directly, without the chain behind the
    // button. The order number is set before openQuerys, so the queries are opened with it in
    // place. A test that changes rows afterwards has to call openQuerys again to have them read.
    TF_IntegracaoMonitoramentoViagens& abreRavex()
    {
        auto& f = abre();
        f.vSequencialPedido = 86011;
        run([&] { f.openQuerys(QStringLiteral("EnviaPedidoRavex")); });
        return f;
    }
    // Turns a local time into the UTC text with milliseconds expected in a request. On a machine
    // three hours behind UTC, 01/05/2026 08:30:00 becomes 2026-05-01T11:30:00.000Z. The
    // expectation is computed and not written out because it depends on the time zone of the
    // machine running the tests.
    static QString iso(const char* local)
    {
        return QDateTime::fromString(QString::fromLatin1(local), QStringLiteral("dd/MM/yyyy HH:mm:ss"))
            .toUTC()
            .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
    }
    // Gives the JSON body of the request at position indice, counted from 0, among those with this
    // method and path. If there were too few requests the result is an empty object, so the checks
    // on its fields fail on empty text instead of reading past the list. A test that expects an
    // empty field must therefore check the number of requests first.
    QJsonObject corpo(const char* metodo, const char* caminho, int indice = 0)
    {
        const auto c = fake.calls(metodo, QString::fromLatin1(caminho));
        if (c.size() <= indice)
            return {};
        return c[indice].json.toObject();
    }
    // Joins identifier, key and situation of the newest log row for a resource; the descending id
    // order puts that row first. The name is compared exactly, so it must be spelled as in the
    // table in SetUp, for example ENVIARPEDIDO. A row without a key shows as two bars in a row.
    QString logRow(const char* recurso)
    {
        return scalar(
            QStringLiteral("SELECT L.IDENTIFICADOR || '|' || L.CHAVE || '|' || L.SITUACAO FROM "
                           "KORDA_MAT.INTEGRACAO_LOG L, KORDA_MAT.INTEGRACAO_RECURSO R WHERE "
                           "R.ID_INTEGRACAO_RECURSO = L.ID_INTEGRACAO_RECURSO AND R.NOME_RECURSO = '%1' "
                           "ORDER BY L.ID_INTEGRACAO_LOG DESC")
                .arg(QString::fromLatin1(recurso)));
    }
};

// Calls the order step alone. The customer already has reference point 555, which the order body
// must carry, and the reply's 991 must end up on the order row and as the key of the log row.
TEST_F(RavexTest, PedidoSentWithUtcDatesAndWeightOfAllProducts)
{
    exec("UPDATE KORDA_FIN.CLIENTE SET ID_INTEGRACAO_RAVEX = '555' WHERE CODIGO_CLIENTE = 8601");
    fake.answer("POST", QString::fromLatin1(F::RavexPedido), 200, R"({"success":true,"data":"991"})");
    auto& f = abreRavex();
    bool ok = false;
    run([&] { ok = f.enviarPedido(8603, QStringLiteral("enviarPedido")); });
    EXPECT_TRUE(ok);
    const QJsonObject j = corpo("POST", F::RavexPedido);
    EXPECT_EQ(j.value(u"numero").toString(), u"86011");
    EXPECT_EQ(j.value(u"estimativaEntrega").toString(), iso("03/05/2026 17:45:10"));
    EXPECT_EQ(j.value(u"dataPedido").toString(), iso("01/05/2026 08:30:00"));
    // Both weights are the sum of the quantities, 10 + 4.5 = 14.5, written with two decimals.
    // Multiplying by the products' unit weights would give 24 gross and 20.375 net.
    EXPECT_EQ(j.value(u"pesoBruto").toString(), u"14.50");
    EXPECT_EQ(j.value(u"pesoLiquido").toString(), u"14.50");
    EXPECT_EQ(j.value(u"valorPedido").toString(), u"590.25");
    EXPECT_EQ(j.value(u"unidadeId").toString(), u"77");
    EXPECT_EQ(j.value(u"pontoReferenciaId").toString(), u"555");
    EXPECT_EQ(scalar("SELECT ID_INTEGRACAO_RAVEX FROM KORDA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 86011"),
              u"991");
    EXPECT_EQ(logRow("ENVIARPEDIDO"),
              u"Confirmação de Envio do Pedido Concluído INCLUSÃO|991|Integração Concluida");
}

// Three replies that each miss success in one way: the flag is false, the object is wrapped in an
// array, or the status is 201 and not 200. All carry 991 as data, so accepting one of them by
// mistake would show up as a stored id.
TEST_F(RavexTest, RepliesThatAreNoSuccessStoreNothing)
{
    struct Caso {
        int status;
        const char* resposta;
        bool levanta;
    } casos[] = {
        {200, R"({"success":false,"data":"991"})", false},
        {200, R"([{"success":true,"data":"991"}])", false},
        {201, R"({"success":true,"data":"991"})", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.resposta);
        fake.answer("POST", QString::fromLatin1(F::RavexPedido), c.status, c.resposta);
        auto& f = abreRavex();
        // Starts as true so that the false checked below can only come from the call itself.
        bool ok = true;
        run([&] { ok = f.enviarPedido(8603, QStringLiteral("enviarPedido")); });
        EXPECT_FALSE(ok);
        EXPECT_EQ(f.vIdentificador, u"Envio de Pedido Pendente");
        EXPECT_EQ(f.vRecurso, u"enviarPedido");
        EXPECT_EQ(f.vStatusCode, c.status);
        // The reply appears unchanged inside the line for the user, so the expected text is built
        // from the case's own reply.
        EXPECT_EQ(linhas().last(), QStringLiteral("Atenção! Falha no Envio do Pedido - ") +
                                       QString::fromLatin1(c.resposta) +
                                       QStringLiteral(", verique no console de integração"));
        // NVL turns a missing id into the word nulo, which sets it apart from a stored empty text.
        EXPECT_EQ(scalar("SELECT NVL(ID_INTEGRACAO_RAVEX, 'nulo') FROM KORDA_VEN.PEDIDO WHERE "
                         "SEQUENCIAL_PEDIDO = 86011"),
                  u"nulo");
    }
    // Counted after the loop, so it covers the three cases together: a failed order sent through
    // the method alone writes no log row.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KORDA_MAT.INTEGRACAO_LOG WHERE ID_INTEGRACAO_RECURSO = 86046"),
              u"0");
}

// Runs the button's chain with a reply that is an array where an object is expected, at the
// chain's first document, the reference group. In contrast to the order step above, this failure
// does leave a log row.
TEST_F(RavexTest, ArrayReplyOfAbortingMemberLeavesPendingRow)
{
    fake.answer("POST", QString::fromLatin1(F::RavexGrupoReferencia), 200, R"([1,2])");
    // The button takes its orders from this table, so the test does not set vSequencialPedido on
    // the form.
    exec("INSERT INTO KORDA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 86011)");
    auto& f = abre();
    run([&] { f.btnEnviaPedidosClick(nullptr); });
    const QStringList l = linhas();
    EXPECT_TRUE(
        l.contains(QStringLiteral("Atenção! Falha no Envio do Grupo de Referência - [1,2], verifique no "
                                  "console de integração")));
    // The two texts differ on purpose: the identifier says pending because the reply could not be
    // used, while the situation says concluded with HTTP status 200. The refused vehicle type test
    // shows the other side, where status 400 gives a pending situation.
    EXPECT_EQ(logRow("ENVIARGRUPOREFERENCIA"),
              u"Envio de Grupo de Referência Pendente INCLUSÃO|8601|Integração Concluida");
    EXPECT_EQ(scalar("SELECT NVL(ID_INTEGRACAO_RAVEX, 'nulo') FROM KORDA_FIN.TIPO_CLIENTE"), u"nulo");
}

// Covers the two ways the methods report a resource that has no row: enviarProdutos throws
// AbortException, while ObterEstado returns false and sets vErro. A caller has to handle each in
// its own way. In both cases nothing may reach the fake.
TEST_F(RavexTest, UnknownResourceSendsNothing)
{
    exec("DELETE FROM KORDA_MAT.INTEGRACAO_RECURSO WHERE ID_INTEGRACAO_RECURSO = 86045");
    auto& f = abreRavex();
    EXPECT_THROW(f.enviarProdutos(8603, QStringLiteral("enviarProdutos")), rtl::AbortException);
    EXPECT_EQ(f.vIdentificador, u"Autenticação Pendente");
    EXPECT_EQ(f.vRecurso, u"enviarProdutos");
    // No product request went out, so 999 is not a status received from the fake; it is what the
    // form holds when the resource is not found.
    EXPECT_EQ(f.vStatusCode, 999);
    EXPECT_EQ(linhas().last(), u"Atenção, recurso login não parametrizado no Console de Integração");
    EXPECT_TRUE(fake.calls("POST", QString::fromLatin1(F::RavexProduto)).isEmpty());

    // The flag members report through vErro instead.
    exec("DELETE FROM KORDA_MAT.INTEGRACAO_RECURSO WHERE ID_INTEGRACAO_RECURSO = 86043");
    // Cleared first because the failed call above used the same form. The true expected below must
    // come from ObterEstado.
    f.vErro = false;
    bool ok = true;
    run([&] { ok = f.ObterEstado(8603, QStringLiteral("obterEstado")); });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(f.vErro);
    EXPECT_TRUE(fake.calls("GET", QString::fromLatin1(F::RavexEstado)).isEmpty());
}

TEST_F(RavexTest, ReferencePointBody)
{
    // City, state and group ids are filled in beforehand, so the reference point can be sent on
    // its own without asking for them first.
    exec("UPDATE KORDA_FIN.CLIENTE SET ID_CIDADE_RAVEX = '3550', ID_UF_RAVEX = '35' WHERE CODIGO_CLIENTE = "
         "8601");
    exec("UPDATE KORDA_FIN.TIPO_CLIENTE SET ID_INTEGRACAO_RAVEX = '44' WHERE SEQUENCIAL_TIPO_CLIENTE = 8601");
    // Here success is the text "true" and not a JSON boolean, and it must be accepted just the
    // same. The second reply further down uses the boolean.
    fake.answer("POST", QString::fromLatin1(F::RavexPontoReferencia), 200,
                R"({"success":"true","data":"P-1"})");
    auto& f = abreRavex();
    bool ok = false;
    run([&] { ok = f.enviarPontoReferencia(8603, QStringLiteral("enviarPontoReferencia")); });
    EXPECT_TRUE(ok);
    const QJsonObject j = corpo("POST", F::RavexPontoReferencia);
    // Ten of the fields are checked by value below. The count of 16 catches a field that is added
    // or dropped without a check of its own.
    EXPECT_EQ(j.keys().size(), 16);
    EXPECT_EQ(j.value(u"tipoPessoa").toString(), u"J");
    // The document number keeps its dots, slash and dash, unlike the phone number, which is cut
    // down to digits.
    EXPECT_EQ(j.value(u"cnPjCpf").toString(), u"12.345.678/0001-90");
    EXPECT_EQ(j.value(u"telefone").toString(), u"1133334444");
    EXPECT_EQ(j.value(u"email").toString(), u"compras@acougue.com.br");
    EXPECT_EQ(j.value(u"contato").toString(), u"MARIA");
    EXPECT_EQ(j.value(u"endereco").toString(), u"RUA DAS FLORES, 100");
    EXPECT_EQ(j.value(u"cep").toString(), u"01001000");
    EXPECT_EQ(j.value(u"latitude").toString(), u"-23.5505199");
    EXPECT_EQ(j.value(u"grupoReferenciaId").toString(), u"44");
    EXPECT_EQ(j.value(u"cidadeId").toString(), u"3550");
    EXPECT_EQ(scalar("SELECT ID_INTEGRACAO_RAVEX FROM KORDA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 8601"),
              u"P-1");

    // A number with 11 digits belongs to a person and must give type F. The 14 digits of
    // 12.345.678/0001-90 gave J above.
    exec("UPDATE KORDA_FIN.CLIENTE SET CGC = '123.456.789-01' WHERE CODIGO_CLIENTE = 8601");
    fake.answer("POST", QString::fromLatin1(F::RavexPontoReferencia), 200,
                R"({"success":true,"data":"P-2"})");
    // The queries are opened again so that the changed document number is read; the form had
    // already loaded the customer.
    run([&] {
        f.openQuerys(QStringLiteral("EnviaPedidoRavex"));
        f.enviarPontoReferencia(8603, QStringLiteral("enviarPontoReferencia"));
    });
    // Position 1 is the second request. The one from the first half of the test is still recorded
    // at position 0.
    EXPECT_EQ(corpo("POST", F::RavexPontoReferencia, 1).value(u"tipoPessoa").toString(), u"F");
}

// When the order has its own delivery place, the state and city asked for are those of the place,
// and the ids found are stored there. The customer's row has to stay untouched.
TEST_F(RavexTest, StateAndCityGoOnTheDeliveryPlace)
{
    exec("INSERT INTO KORDA_FIN.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, CODIGO_CLIENTE, ENDERECO, NUMERO, "
         "BAIRRO, "
         "ID_CIDADE, CEP, LATITUDE, LONGITUDE) VALUES (8601, 8601, 'RUA DO DEPOSITO', '7', 'VILA', 8601, "
         "'79000-100', '-20.1', '-54.2')");
    exec("UPDATE KORDA_VEN.PEDIDO SET SEQUENCIAL_LOCAL_ENTREGA = 8601 WHERE SEQUENCIAL_PEDIDO = 86011");
    fake.answer("GET", QString::fromLatin1(F::RavexEstado), 200, R"({"success":true,"id":"50"})");
    fake.answer("GET", QString::fromLatin1(F::RavexCidade), 200, R"({"success":true,"id":"5002"})");
    auto& f = abreRavex();
    run([&] {
        EXPECT_TRUE(f.ObterEstado(8603, QStringLiteral("obterEstado")));
        // Opened again between the two calls because the city request needs the state id that
        // ObterEstado has just stored: the 50 from its reply becomes part of the city path.
        f.openQuerys(QStringLiteral("EnviaPedidoRavex"));
        EXPECT_TRUE(f.ObterCidade(8603, QStringLiteral("obterCidade")));
    });
    const auto estado = fake.calls("GET", QString::fromLatin1(F::RavexEstado));
    ASSERT_EQ(estado.size(), 1);
    EXPECT_EQ(estado[0].path, u"/ravex/paises/Brasil/estados/MS");
    const auto cidade = fake.calls("GET", QString::fromLatin1(F::RavexCidade));
    ASSERT_EQ(cidade.size(), 1);
    // Checked on the raw path because the encoding is the point here: the space in the city name
    // has to travel as %20.
    EXPECT_EQ(cidade[0].rawPath, "/ravex/estados/50/cidades/CAMPO%20GRANDE");
    EXPECT_EQ(scalar("SELECT ID_UF_RAVEX || '/' || ID_CIDADE_RAVEX FROM KORDA_FIN.LOCAL_ENTREGA"),
              u"50/5002");
    EXPECT_EQ(scalar("SELECT NVL(ID_UF_RAVEX, 'nulo') FROM KORDA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 8601"),
              u"nulo");
    // The key is the order number 86011, not the city id 5002 that was received.
    EXPECT_EQ(logRow("obterCidade"), u"ObterCidade INCLUSÃO|86011|Integração Concluida");
}

// A city that is not found has to stop the chain before the reference point, and with it the
// order. The customer type gets its id in advance so that the run gets past the reference group
// and reaches the state and city requests.
TEST_F(RavexTest, NoCityIdSendsNoReferencePoint)
{
    exec("UPDATE KORDA_FIN.TIPO_CLIENTE SET ID_INTEGRACAO_RAVEX = '44'");
    exec("INSERT INTO KORDA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 86011)");
    fake.answer("GET", QString::fromLatin1(F::RavexEstado), 200, R"({"success":true,"id":"35"})");
    fake.answer("GET", QString::fromLatin1(F::RavexCidade), 200, R"({"success":false})");
    auto& f = abre();
    run([&] { f.btnEnviaPedidosClick(nullptr); });
    const QStringList l = linhas();
    EXPECT_TRUE(l.contains(u"Cidade não encontrada"));
    EXPECT_TRUE(
        l.contains(u"cidadeId não encontrada, verifique se a cidade informada do cliente possui cadastro na "
                   u"plataforma Ravex e envie novamente."));
    // Checking both lists shows that the chain really ended, and did not just skip the reference
    // point and go on with the order.
    EXPECT_TRUE(fake.calls("POST", QString::fromLatin1(F::RavexPontoReferencia)).isEmpty());
    EXPECT_TRUE(fake.calls("POST", QString::fromLatin1(F::RavexPedido)).isEmpty());
}

// Follows ids along the whole chain: an id received in one reply must turn up in a later request.
// City and state are already on the customer, so no replies are prepared for those two lookups.
TEST_F(RavexTest, EnviaPedidosSendsTheWholeChain)
{
    exec("UPDATE KORDA_FIN.CLIENTE SET ID_CIDADE_RAVEX = '3550', ID_UF_RAVEX = '35' WHERE CODIGO_CLIENTE = "
         "8601");
    exec("INSERT INTO KORDA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 86011)");
    fake.setDefault("POST", QString::fromLatin1(F::RavexGrupoReferencia), 200,
                    R"({"success":true,"data":"44"})");
    fake.setDefault("POST", QString::fromLatin1(F::RavexPontoReferencia), 200,
                    R"({"success":true,"data":"555"})");
    // The products need separate answers, given out in sending order, so that each item can be
    // matched to its own product. The documents before and after them can share one default reply.
    fake.answer("POST", QString::fromLatin1(F::RavexProduto), 200, R"({"success":true,"data":"PR1"})");
    fake.answer("POST", QString::fromLatin1(F::RavexProduto), 200, R"({"success":true,"data":"PR2"})");
    fake.setDefault("POST", QString::fromLatin1(F::RavexPedido), 200, R"({"success":true,"data":"991"})");
    fake.setDefault("POST", QString::fromLatin1(F::RavexItemPedido), 200, R"({"success":true,"data":"IT"})");
    auto& f = abre();
    run([&] { f.btnEnviaPedidosClick(nullptr); });
    EXPECT_EQ(corpo("POST", F::RavexGrupoReferencia).value(u"nome").toString(), u"VAREJO");
    const auto itens = fake.calls("POST", QString::fromLatin1(F::RavexItemPedido));
    ASSERT_EQ(itens.size(), 2);
    // The 991 in the path is the id returned for the order, so the items can only go out after the
    // order was accepted.
    EXPECT_EQ(itens[0].path, u"/ravex/pedidos/991/itens");
    // The second item is product 86002 at 42.5, and it must carry PR2, the id from the second
    // product reply. Together the two checks show that price and product id belong to the same
    // item.
    EXPECT_EQ(itens[1].json.toObject().value(u"valorUnitario").toString(), u"42.5");
    EXPECT_EQ(itens[1].json.toObject().value(u"produtoId").toString(), u"PR2");
    // Three columns are joined into one value, so a single comparison covers the integration row
    // of the order.
    EXPECT_EQ(
        scalar(
            "SELECT SITUACAO_PEDIDO || SITUACAO_INTEGRACAO || NOME_ARQUIVO FROM KORDA_VEN.PEDIDO_INTEGRACAO "
            "WHERE SEQUENCIAL_PEDIDO = 86011"),
        u"FEAPI");
    EXPECT_TRUE(linhas().contains(u"Pedido 86011 integrado com sucesso..."));
}

// Manifest 8601's trip: both orders on the manifest, invoices 5001 (order
// 86011, an active CT-e) and 5002 (order 86012, none), an item on each.
class RavexViagemTest : public RavexTest {
protected:
    void SetUp() override
    {
        RavexTest::SetUp();
        // Each customer gets an id made from its own code, for example PR-8602. A delivery body
        // then tells which customer it was built for.
        exec("UPDATE KORDA_FIN.CLIENTE SET ID_INTEGRACAO_RAVEX = 'PR-' || CODIGO_CLIENTE");
        exec("UPDATE KORDA_VEN.ROMANEIO SET DATA_SAIDA = TO_DATE('02/05/2026', 'DD/MM/YYYY'), KM_FINAL = "
             "152.3 "
             "WHERE SEQUENCIAL_ROMANEIO = 8601");
        // The two totals, 1000 and 234.5, add up to 1234.5, which is also the cargo value of the
        // CT-e below. The trip's value and the invoice's CT-e value are both checked against that
        // number, so keep these rows in step.
        exec("INSERT INTO KORDA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, SITUACAO, NUMERO_DOCUMENTO, "
             "SERIE, "
             "PESO_BRUTO, PESO_LIQUIDO, VALOR_TOTAL, QUANTIDADE_VOLUMES) VALUES "
             "(86091, 1, 'A', 5001, '1', 120.5, 110.25, 1000, 12), (86092, 1, 'A', 5002, '1', 30, 28, 234.5, "
             "3)");
        exec("UPDATE KORDA_MAT.NOTA_SAIDA SET ID_NOTA_FISCAL = 86091 WHERE SEQUENCIAL_NOTA_SAIDA = 86011");
        exec("UPDATE KORDA_MAT.NOTA_SAIDA SET ID_NOTA_FISCAL = 86092 WHERE SEQUENCIAL_NOTA_SAIDA = 86012");
        // Item 860912 is inserted before 860911, so insertion order and id order differ and the
        // sorting can be tested. The units differ as well, KG and CX, because the weight of an
        // item depends on its unit.
        exec("INSERT INTO KORDA_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, SEQUENCIAL_PRODUTO, "
             "CODIGO_PRODUTO, "
             "DESCRICAO, UNIDADE_MEDIDA, VALOR_UNITARIO, QUANTIDADE, QUANTIDADE_VOLUMES) VALUES "
             "(860912, 86091, 86001, 'B', 'PICANHA', 'KG', 39.9, 10.5, 2), "
             "(860911, 86091, 86002, 'A', 'ALCATRA', 'CX', 42.5, 3, 3), "
             "(860921, 86092, 86001, 'B', 'PICANHA', 'KG', 39.9, 4, 1)");
        exec("INSERT INTO KORDA_FIS.CTE (ID_CTE, CODIGO_EMPRESA, SITUACAO, NUMERO_DOCUMENTO, DATA_EMISSAO, "
             "VALOR_TOTAL_CARGA) VALUES (86001, 1, 'A', 777, TO_DATE('02/05/2026 10:00:00', 'DD/MM/YYYY "
             "HH24:MI:SS'), "
             "1234.5)");
        exec("INSERT INTO KORDA_FIS.CTE_VIAGEM (ID_CTE_VIAGEM, CODIGO_EMPRESA) VALUES (86001, 1)");
        // The CT-e is linked to exit note 86011 only. That leaves invoice 5002 without one, which
        // is the case where the CT-e fields have to be left out.
        exec("INSERT INTO KORDA_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, ID_CTE, "
             "SEQUENCIAL_NOTA_SAIDA) VALUES (86001, 86001, 86001, 86011)");
        // This reply succeeds but names no trip, so the trip still has to be created, and the
        // delivery lookup below finds nothing, so the deliveries are sent too.
        fake.setDefault("GET", QStringLiteral("/ravex/viagens/identificador/*"), 200, R"({"success":true})");
        fake.setDefault("POST", QString::fromLatin1(F::RavexViagem), 200, R"({"success":true,"data":"700"})");
        fake.setDefault("GET", QString::fromLatin1(F::RavexLocalizaEntrega), 200, R"({"success":false})");
        // Deliveries and invoices get distinct ids, one queued answer for each of the two. That
        // allows the checks to see which delivery an invoice was filed under, and it supports one
        // full sending per test.
        fake.answer("POST", QString::fromLatin1(F::RavexEntrega), 200, R"({"success":true,"data":"E1"})");
        fake.answer("POST", QString::fromLatin1(F::RavexEntrega), 200, R"({"success":true,"data":"E2"})");
        fake.answer("POST", QString::fromLatin1(F::RavexNota), 200, R"({"success":true,"data":"N1"})");
        fake.answer("POST", QString::fromLatin1(F::RavexNota), 200, R"({"success":true,"data":"N2"})");
        fake.setDefault("POST", QString::fromLatin1(F::RavexItemNota), 200,
                        R"({"success":true,"data":"IN"})");
    }
    // Sends the trip by the button. The form stays open afterwards, and the cancellation tests go
    // on with it through form.
    void envia()
    {
        auto& f = abre();
        run([&] { f.btn_EnviaClick(nullptr); });
    }
};

// Checks the nesting trip, delivery, invoice and item by the ids in the paths. Each level uses the
// id returned for the level above it, so the order of the requests matters.
TEST_F(RavexViagemTest, EnviaSendsTripDeliveriesInvoicesAndItems)
{
    envia();
    const auto viagem = fake.calls("POST", QString::fromLatin1(F::RavexViagem));
    ASSERT_EQ(viagem.size(), 1);
    const QJsonObject t = viagem[0].json.toObject();
    EXPECT_EQ(t.value(u"identificador").toString(), u"8601");
    EXPECT_EQ(t.value(u"kmEstimado").toString(), u"152.3");
    EXPECT_EQ(t.value(u"valor").toString(), u"1234.5");
    EXPECT_EQ(t.value(u"embarcadorId").toString(), u"88");
    // The server's time, twice, the end a day later.
    const QDateTime inicio =
        QDateTime::fromString(t.value(u"estimativaInicio").toString(), Qt::ISODateWithMs);
    const QDateTime fim = QDateTime::fromString(t.value(u"estimativaFim").toString(), Qt::ISODateWithMs);
    EXPECT_TRUE(t.value(u"estimativaInicio").toString().endsWith(u".000Z") ||
                t.value(u"estimativaInicio").toString().endsWith(u"Z"));
    EXPECT_EQ(inicio.timeSpec(), Qt::UTC);
    // One day is 86400 seconds. The two seconds of tolerance are there because start and end come
    // from separate readings of the clock.
    EXPECT_NEAR(double(inicio.secsTo(fim)), 86400.0, 2.0);

    // The order loaded last is delivered first.
    const auto entregas = fake.calls("POST", QString::fromLatin1(F::RavexEntrega));
    ASSERT_EQ(entregas.size(), 2);
    EXPECT_EQ(entregas[0].path, u"/ravex/viagens/700/entregas");
    // PR-8602 is the customer of order 86012, so that order takes the first delivery and receives
    // E1, the first queued id. Order 86011 follows with sequence 2 and E2.
    EXPECT_EQ(entregas[0].json.toObject().value(u"pontoReferenciaId").toString(), u"PR-8602");
    EXPECT_EQ(entregas[0].json.toObject().value(u"sequencia").toString(), u"1");
    EXPECT_EQ(entregas[1].json.toObject().value(u"sequencia").toString(), u"2");
    EXPECT_EQ(entregas[1].json.toObject().value(u"cubagem").toDouble(), 0.0);
    // The field has to be present with a null value. For a field that is missing Qt gives an
    // undefined value, and isNull is false for it.
    EXPECT_TRUE(entregas[1].json.toObject().value(u"agendamentoDataHora").isNull());
    EXPECT_EQ(scalar("SELECT ID_ENTREGA_MONITORAMENTO FROM KORDA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 86012"),
              u"E1");

    // Each invoice goes to its own order's delivery.
    const auto notas = fake.calls("POST", QString::fromLatin1(F::RavexNota));
    ASSERT_EQ(notas.size(), 2);
    // Invoices go out in the order 5001, 5002, the reverse of the deliveries. Invoice 5001 belongs
    // to order 86011, hence E2 in the first path and E1 in the second.
    EXPECT_EQ(notas[0].path, u"/ravex/viagens/700/entregas/E2/notas");
    EXPECT_EQ(notas[1].path, u"/ravex/viagens/700/entregas/E1/notas");
    const QJsonObject n1 = notas[0].json.toObject(), n2 = notas[1].json.toObject();
    EXPECT_EQ(n1.value(u"numeroCte").toString(), u"777");
    EXPECT_EQ(n1.value(u"dataEmissaoCte").toString(), iso("02/05/2026 10:00:00"));
    EXPECT_EQ(n1.value(u"valorCte").toString(), u"1234.5");
    EXPECT_EQ(n1.value(u"pesoLiquido").toString(), u"110.25");
    // Without a CT-e the three fields are left out altogether, not sent as null like the
    // delivery's appointment above.
    EXPECT_FALSE(n2.contains(u"numeroCte"));
    EXPECT_FALSE(n2.contains(u"dataEmissaoCte"));
    EXPECT_FALSE(n2.contains(u"valorCte"));
    // This is the second invoice sent but the first of its delivery, and its sequence is 1.
    EXPECT_EQ(n2.value(u"sequencia").toString(), u"1");

    const auto itens = fake.calls("POST", QString::fromLatin1(F::RavexItemNota));
    ASSERT_EQ(itens.size(), 3);
    // The invoice reply N1 closes the path for the two items of invoice 5001. The single item of
    // 5002 comes third, under N2.
    EXPECT_EQ(itens[0].path, u"/ravex/viagens/700/entregas/E2/notas/N1/itens");
    EXPECT_EQ(itens[2].path, u"/ravex/viagens/700/entregas/E1/notas/N2/itens");
    // Items are numbered after sorting: 860911 first.
    const QJsonObject i1 = itens[0].json.toObject(), i2 = itens[1].json.toObject();
    EXPECT_EQ(i1.value(u"sequencia").toString(), u"1");
    EXPECT_EQ(i1.value(u"referenciaItem").toString(), u"A");
    // An item not measured in KG is weighed by quantity times unit weight: 3 boxes of product
    // 86002 at 2 give 6.
    EXPECT_EQ(i1.value(u"pesoBruto").toString(), u"6");
    EXPECT_EQ(i2.value(u"referenciaItem").toString(), u"B");
    // For an item in KG the quantity already is the weight, so 10.5 goes out both as gross and as
    // net. Multiplying by the unit weight of 1.5 would give 15.75.
    EXPECT_EQ(i2.value(u"pesoBruto").toString(), u"10.5");
    EXPECT_EQ(i2.value(u"pesoLiquido").toString(), u"10.5");
    EXPECT_EQ(i2.value(u"prioridade").toString(), u"2");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KORDA_NFE.ITEM_NOTA WHERE ID_INTEGRACAO_MONITORAMENTO = 'IN'"),
              u"3");
    EXPECT_EQ(linhas().last(), u"Notas Fiscal Concluída");
}

// A stored trip id stops only the trip request. The two deliveries still go out, so a sending that
// got no further than the trip can be continued.
TEST_F(RavexViagemTest, TripAlreadySentIsNotSentAgain)
{
    exec("UPDATE KORDA_VEN.ROMANEIO SET ID_VIAGEM_MONITORAMENTO = 700 WHERE SEQUENCIAL_ROMANEIO = 8601");
    envia();
    EXPECT_TRUE(fake.calls("POST", QString::fromLatin1(F::RavexViagem)).isEmpty());
    EXPECT_TRUE(linhas().contains(u"Viagem já está integrado com Ravex"));
    EXPECT_EQ(fake.calls("POST", QString::fromLatin1(F::RavexEntrega)).size(), 2);
}

TEST_F(RavexViagemTest, ResolveOnlyAuthenticates)
{
    auto& f = abre();
    run([&] { f.btnCorrigeClick(nullptr); });
    // Goes through the recorded requests one by one and prints the path on failure, so a request
    // that should not be there can be identified from the test output.
    for (const auto& chamada : fake.calls())
        EXPECT_FALSE(chamada.path.startsWith(u"/ravex/viagens")) << chamada.path.toStdString();
    EXPECT_TRUE(fake.calls("POST", QString::fromLatin1(F::RavexEntrega)).isEmpty());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KORDA_VEN.ROMANEIO WHERE ID_VIAGEM_MONITORAMENTO IS NOT NULL"),
              u"0");
}

// Presses the cancel button twice, first with a refusal and then with an acceptance. The refusal
// must leave the stored ids alone, since they are needed for the second attempt.
TEST_F(RavexViagemTest, CancelClearsTheFourIdentifiersOnlyWhenAccepted)
{
    envia();
    ui::testing::DialogScript script;
    // One scripted answer for each press, because the form asks for confirmation again the second
    // time.
    script.expect(QStringLiteral("Atenção! Confirma o cancelamento?!")).answer(ui::mrYes);
    script.expect(QStringLiteral("Atenção! Confirma o cancelamento?!")).answer(ui::mrYes);
    fake.answer("PUT", QString::fromLatin1(F::RavexCancelaViagem), 200,
                R"({"success":false,"message":"nao"})");
    run([&] { form->btnCancelaClick(nullptr); });
    // A refusal is shown to the user as the raw reply, without rewording.
    EXPECT_EQ(linhas().last(), u"{\"success\":false,\"message\":\"nao\"}");
    EXPECT_EQ(
        scalar("SELECT ID_VIAGEM_MONITORAMENTO FROM KORDA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 8601"),
        u"700");

    fake.answer("PUT", QString::fromLatin1(F::RavexCancelaViagem), 200, R"({"success":true})");
    run([&] { form->btnCancelaClick(nullptr); });
    const auto cancela = fake.calls("PUT", QString::fromLatin1(F::RavexCancelaViagem));
    // The refused request counts as well, so the accepted one is at position 1.
    ASSERT_EQ(cancela.size(), 2);
    EXPECT_EQ(cancela[1].path, u"/ravex/viagens/700/cancelamento");
    EXPECT_EQ(cancela[1].body, R"({"motivoId":20020})");
    // From here four tables are checked: manifest, orders, invoices and invoice items. An id left
    // behind in one of them would make that document look as if it were still at Ravex.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KORDA_VEN.ROMANEIO WHERE ID_VIAGEM_MONITORAMENTO IS NOT NULL"),
              u"0");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KORDA_VEN.PEDIDO WHERE ID_ENTREGA_MONITORAMENTO IS NOT NULL"),
              u"0");
    EXPECT_EQ(
        scalar("SELECT COUNT(*) FROM KORDA_NFE.NOTA_FISCAL WHERE ID_INTEGRACAO_MONITORAMENTO IS NOT NULL"),
        u"0");
    EXPECT_EQ(
        scalar("SELECT COUNT(*) FROM KORDA_NFE.ITEM_NOTA WHERE ID_INTEGRACAO_MONITORAMENTO IS NOT NULL"),
        u"0");
    EXPECT_EQ(linhas().last(), u"Viagem Faturada cancelada com sucesso");
    // The two bars in a row mean that the cancellation row has no key.
    EXPECT_EQ(logRow("cancelarViagemFaturada"),
              u"Cancelamento Viagem Faturada Concluído INCLUSÃO||Integração Concluida");
}

// A manifest stores its cancellation as 'C': none of the trip's queries
// reads it, so neither its trip data nor a delivery or invoice goes out.
TEST_F(RavexViagemTest, ACancelledManifestSendsNoneOfItsDocuments)
{
    exec("UPDATE KORDA_VEN.ROMANEIO SET SITUACAO = 'C' WHERE SEQUENCIAL_ROMANEIO = 8601");
    envia();
    const auto viagem = fake.calls("POST", QString::fromLatin1(F::RavexViagem));
    // A trip request does go out even for the cancelled manifest, but with nothing to identify it.
    // The count is required first, because the identifier of a missing request would read as empty
    // too.
    ASSERT_EQ(viagem.size(), 1);
    EXPECT_EQ(viagem[0].json.toObject().value(u"identificador").toString(), QString());
    EXPECT_TRUE(fake.calls("POST", QString::fromLatin1(F::RavexEntrega)).isEmpty());
    EXPECT_TRUE(fake.calls("POST", QString::fromLatin1(F::RavexNota)).isEmpty());
    EXPECT_TRUE(fake.calls("POST", QString::fromLatin1(F::RavexItemNota)).isEmpty());
}

// The clearing after an accepted cancellation is one unit: a failure midway
// leaves every document as sent, not half of them.
TEST_F(RavexViagemTest, ACancellationThatCannotClearEveryDocumentClearsNone)
{
    envia();
    ui::testing::DialogScript script;
    script.expect(QStringLiteral("Atenção! Confirma o cancelamento?!")).answer(ui::mrYes);
    // Created only after envia, since sending itself updates the items to store their ids. In
    // SQLite, RAISE(ABORT) undoes just the failing statement, so updates already made to other
    // tables stay unless the whole transaction is rolled back. That is what makes this trigger a
    // real test of the single unit. The table is addressed by the joined name the test database
    // uses for schema and table.
    exec("CREATE TRIGGER ITEM_PRESO BEFORE UPDATE ON KORDA_NFE__ITEM_NOTA BEGIN SELECT "
         "RAISE(ABORT, 'ORA-20002: item preso'); END");
    fake.answer("PUT", QString::fromLatin1(F::RavexCancelaViagem), 200, R"({"success":true})");
    run([&] { form->btnCancelaClick(nullptr); });
    EXPECT_EQ(
        scalar("SELECT ID_VIAGEM_MONITORAMENTO FROM KORDA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 8601"),
        u"700");
    // Two orders and two invoices still have their ids, as they did after sending, although the
    // failure occurred in the items table.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KORDA_VEN.PEDIDO WHERE ID_ENTREGA_MONITORAMENTO IS NOT NULL"),
              u"2");
    EXPECT_EQ(
        scalar("SELECT COUNT(*) FROM KORDA_NFE.NOTA_FISCAL WHERE ID_INTEGRACAO_MONITORAMENTO IS NOT NULL"),
        u"2");
    EXPECT_FALSE(linhas().contains(u"Viagem Faturada cancelada com sucesso"));
}

// Two orders free of any manifest; vehicle 8602 with plate "ABC 1234".
class RavexRotasTest : public RavexTest {
protected:
    void SetUp() override
    {
        RavexTest::SetUp();
        // The two plates are the same once the space is ignored, but 8603 is inactive. The route
        // names the plate ABC-1234, so a match has to ignore separators and pick the active
        // vehicle, 8602.
        exec("INSERT INTO KORDA_FRO.EQUIPAMENTO (ID_EQUIPAMENTO, PLACA, ATIVO_INATIVO) VALUES (8602, 'ABC "
             "1234', 'A'), "
             "(8603, 'ABC1234', 'I')");
        exec("INSERT INTO KORDA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE) VALUES "
             "(10, 1, 8601), (11, 1, 8602)");
        // Sets the pointer of obterRotas 60 minutes back. The start of the window expected in
        // RouteBecomesManifestWithItsOrders is computed from the same 60.
        ponteiro(86058, 60);
    }
    void processa()
    {
        auto& f = abre();
        run([&] { f.btnProcessaRetornoClick(nullptr); });
    }
    // Returned as text and only compared with an earlier reading. Tests use it to see whether a
    // run moved the window forward or left it to be read again.
    QString ponteiroAtual()
    {
        return scalar("SELECT PONTEIRO_INTEGRACAO FROM KORDA_MAT.INTEGRACAO_RECURSO WHERE "
                      "ID_INTEGRACAO_RECURSO = 86058");
    }
    static constexpr char Rota[] = R"({"success":true,"data":[{"id":"R1","distanciaAjustadaemMetros":152300,)"
                                   R"("veiculo":{"Placa":"ABC-1234"}}]})";
    // The order number comes once as text and once as a number, and the loading order once as 1
    // and once as null. Both forms have to be understood.
    static constexpr char Itens[] =
        R"({"success":true,"data":[{"id":"X1","pedido":{"numero":"10","ordemCarregamento":1}},)"
        R"({"id":"X2","pedido":{"numero":11,"ordemCarregamento":null}}]})";
};

TEST_F(RavexRotasTest, RouteBecomesManifestWithItsOrders)
{
    const QString antes = ponteiroAtual();
    fake.answer("GET", QStringLiteral("/ravex/rotas"), 200, Rota);
    fake.answer("GET", QString::fromLatin1(F::RavexItensRota), 200, Itens);
    processa();
    const auto rotas = fake.calls("GET", QStringLiteral("/ravex/rotas"));
    ASSERT_EQ(rotas.size(), 1);
    // Times here are counted in days, so 60 minutes are 60 / 1440 of a day. The window ends
    // exactly one day after its start, which is the + 1 below.
    const double inicio = rtl::Now() - 60 / 1440.0;
    // The request target is decoded before the comparison, so the check does not depend on which
    // characters of the dates were escaped.
    EXPECT_EQ(QUrl::fromPercentEncoding(rotas[0].target),
              QStringLiteral("/ravex/rotas?pDataInicial=") +
                  rtl::ToQDateTime(inicio).toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")) +
                  QStringLiteral("&pDataFinal=") +
                  rtl::ToQDateTime(inicio + 1).toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")));
    EXPECT_EQ(fake.calls("GET", QString::fromLatin1(F::RavexItensRota))[0].path, u"/ravex/rotas/R1/pedidos");
    // 152300 metres are 152.3 km; multiplied by 10 this reads 1523, which keeps a decimal
    // separator out of the compared text. Vehicle 8602 shows that the active one of the two
    // similar plates was chosen.
    EXPECT_EQ(
        scalar(
            "SELECT KM_FINAL * 10 || '|' || KM_TOTAL_VIAGEM_ROTEIRIZACAO * 10 || '|' || LIBERADO || '|' || "
            "CODIGO_VEICULO || '|' || TIPO_TRANSPORTE || '|' || FRETE || '|' || CODIGO_MODALIDADE_FRETE "
            "FROM KORDA_VEN.ROMANEIO WHERE ID_INTEGRACAO_RAVEX = 'R1'"),
        u"1523|1523|1|8602|PR|E|0");
    const QString romaneio =
        scalar("SELECT SEQUENCIAL_ROMANEIO FROM KORDA_VEN.ROMANEIO WHERE ID_INTEGRACAO_RAVEX = 'R1'");
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KORDA_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = %1")
                         .arg(romaneio)),
              u"2");
    // Order 11 came with a null loading order and is expected with 1, like order 10. The plate is
    // kept as Ravex wrote it, with the dash.
    EXPECT_EQ(
        scalar("SELECT COUNT(*) FROM KORDA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO WHERE ORDEM_CARREGAMENTO = 1 "
               "AND PLACA = 'ABC-1234' AND SEQUENCIAL_PEDIDO IN (10, 11)"),
        u"2");
    EXPECT_NE(ponteiroAtual(), antes);
    EXPECT_EQ(logRow("obterRotas"), u"Roteirização id: R1 concluída... INCLUSÃO|R1|Integração Concluida");

    // The same window again: the route is not imported twice.
    fake.answer("GET", QStringLiteral("/ravex/rotas"), 200, Rota);
    processa();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KORDA_VEN.ROMANEIO WHERE ID_INTEGRACAO_RAVEX = 'R1'"), u"1");
}

// Each order's row keeps the route's reply with the token masked and the
// request body as sent: the two texts are masked in turn on every row.
TEST_F(RavexRotasTest, EveryOrderRowKeepsTheReplyWithTheTokenMasked)
{
    fake.answer("GET", QStringLiteral("/ravex/rotas"), 200, Rota);
    fake.answer("GET", QString::fromLatin1(F::RavexItensRota), 200,
                R"({"success":true,"eco":"rx-tok-1","data":[{"id":"X1","pedido":{"numero":"10"}},)"
                R"({"id":"X2","pedido":{"numero":11}}]})");
    processa();
    // Only the token is replaced, by six asterisks, and the rest must match the reply character
    // for character. The reply may therefore not be parsed and written out again before it is
    // stored.
    const QString mascarada = QStringLiteral(R"({"success":true,"eco":"******","data":[{"id":"X1","pedido":)"
                                             R"({"numero":"10"}},{"id":"X2","pedido":{"numero":11}}]})");
    QList<LinhaLog> itens;
    // Keeps only the rows of resource 86059, obterItensRota, because the same run logs other
    // resources as well.
    for (const LinhaLog& l : linhasLog(*banco))
        if (l.recurso == 86059)
            itens.append(l);
    ASSERT_EQ(itens.size(), 2);
    for (const LinhaLog& l : itens) {
        EXPECT_EQ(l.identificador, u"Atualização de Ítens Rotas Concluído INCLUSÃO");
        EXPECT_EQ(l.envio, u"{}");
        EXPECT_EQ(l.retorno, mascarada);
        EXPECT_EQ(l.mensagem, mascarada);
    }
}

// A route whose plate matches no vehicle ends the run before its orders are asked for. The
// inconsistency row must survive even though no manifest does, and the pointer stays put so that
// the next run reads the same window again.
TEST_F(RavexRotasTest, UnknownPlateEndsTheRunKeepingTheInconsistency)
{
    const QString antes = ponteiroAtual();
    fake.answer(
        "GET", QStringLiteral("/ravex/rotas"), 200,
        R"({"success":true,"data":[{"id":"R9","distanciaAjustadaemMetros":1000,"veiculo":{"Placa":"ZZZ-0000"}}]})");
    processa();
    EXPECT_EQ(
        scalar(
            "SELECT DESCRICAO_INCONSISTENCIA || '|' || PLACA FROM KORDA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS"),
        u"Veículo não cadastrado.|ZZZ-0000");
    EXPECT_TRUE(linhas().contains(u"Atenção! Veículo não cadastrado, verifique no console de integração"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KORDA_VEN.ROMANEIO WHERE ID_INTEGRACAO_RAVEX IS NOT NULL"), u"0");
    EXPECT_EQ(ponteiroAtual(), antes);
    EXPECT_TRUE(fake.calls("GET", QString::fromLatin1(F::RavexItensRota)).isEmpty());
}

// An empty list counts as a completed run: it is logged once and the pointer moves on, unlike a
// run that stops on an error.
TEST_F(RavexRotasTest, EmptyWindowWritesOneRowAndMovesThePointer)
{
    const QString antes = ponteiroAtual();
    fake.answer("GET", QStringLiteral("/ravex/rotas"), 200, R"({"success":true,"data":[]})");
    processa();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KORDA_MAT.INTEGRACAO_LOG WHERE ID_INTEGRACAO_RECURSO = 86058"),
              u"1");
    // The two spaces after "id:" are where the route id would stand, and the key is empty for the
    // same reason.
    EXPECT_EQ(logRow("obterRotas"), u"Roteirização id:  concluída... INCLUSÃO||Integração Concluida");
    EXPECT_NE(ponteiroAtual(), antes);
    EXPECT_TRUE(linhas().contains(u"Nenhuma Roteirização Disponível..."));
}

// Order 10 is moved to company 2 while order 11 stays in company 1. The route's manifest is kept
// with order 11 alone, hence the count of 1, but the pointer does not move because the run ended
// with an error.
TEST_F(RavexRotasTest, OrderOfAnotherCompanyEndsTheRunAfterItsRoute)
{
    const QString antes = ponteiroAtual();
    exec("UPDATE KORDA_VEN.PEDIDO SET CODIGO_EMPRESA = 2 WHERE SEQUENCIAL_PEDIDO = 10");
    fake.answer("GET", QStringLiteral("/ravex/rotas"), 200, Rota);
    fake.answer("GET", QString::fromLatin1(F::RavexItensRota), 200, Itens);
    processa();
    EXPECT_TRUE(linhas().contains(u"Pedido não é da empresa corrente"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KORDA_VEN.PEDIDO P, KORDA_VEN.ROMANEIO R WHERE "
                     "R.ID_INTEGRACAO_RAVEX = 'R1' "
                     "AND P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO"),
              u"1");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KORDA_VEN.RETORNO_ROTEIRIZADOR"), u"1");
    EXPECT_EQ(ponteiroAtual(), antes);
}

// The manifest's id contains a space so that the encoding in the path can be checked. One press
// must cancel both the route and its orders.
TEST_F(RavexRotasTest, CancelRouteUsesTheManifestsRavexId)
{
    exec("UPDATE KORDA_VEN.ROMANEIO SET ID_INTEGRACAO_RAVEX = 'R 7' WHERE SEQUENCIAL_ROMANEIO = 8601");
    fake.answer("PUT", QString::fromLatin1(F::RavexCancelaRota), 200,
                R"({"success":true,"data":"rota cancelada"})");
    fake.answer("PUT", QString::fromLatin1(F::RavexCancelaPedidos), 200,
                R"({"success":true,"data":"pedidos cancelados"})");
    auto& f = abre();
    run([&] { f.btnCancelaRotaClick(nullptr); });
    const auto rota = fake.calls("PUT", QString::fromLatin1(F::RavexCancelaRota));
    ASSERT_EQ(rota.size(), 1);
    EXPECT_EQ(rota[0].rawPath, "/ravex/roteiros/R%207/cancelamento");
    EXPECT_EQ(fake.calls("PUT", QString::fromLatin1(F::RavexCancelaPedidos)).size(), 1);
    EXPECT_TRUE(linhas().contains(u"Roteirização Cancelada com sucesso..."));
    // The identifier begins with the text from the reply's data field, and the key is the manifest
    // number 8601, not the Ravex id.
    EXPECT_EQ(logRow("cancelarRota"), u"rota cancelada INCLUSÃO|8601|Integração Concluida");
    EXPECT_EQ(logRow("cancelarPedido"), u"pedidos cancelados INCLUSÃO|8601|Integração Concluida");
}

} // namespace

namespace {

// Adds a fleet type and a carrier and links vehicle 8601 to both, so that a vehicle can be sent
// together with what it refers to. The different values for capacity, volume and tare show which
// column each request field came from.
class RavexCargaTest : public RavexTest {
protected:
    void SetUp() override
    {
        RavexTest::SetUp();
        exec("INSERT INTO KORDA_FRO.TIPO_FROTA (CODIGO_TIPO, DESCRICAO, CAPACIDADE_KG, CAPACIDADE_M3) VALUES "
             "(8601, 'TRUCK', 12000, 45.5)");
        exec("INSERT INTO KORDA_FRO.PROPRIETARIO (CODIGO_PROPRIETARIO, DESCRICAO, CNPJ_CPF) VALUES "
             "(8601, 'TRANSPORTES RAPIDOS', '11.222.333/0001-44')");
        exec("UPDATE KORDA_FRO.EQUIPAMENTO SET CODIGO_TIPO = 8601, CODIGO_PROPRIETARIO = 8601, TARA_KG = "
             "7250.5, "
             "NUMERO_PATRIMONIO = 'F-12', TIPO_RODADO = '02' WHERE ID_EQUIPAMENTO = 8601");
    }
};

// One press sends the vehicle type, looks up the carrier and sends the vehicle, in that order. A
// carrier that is not found is only reported; the vehicle goes out all the same.
TEST_F(RavexCargaTest, VehicleTypeCarrierAndVehicle)
{
    fake.answer("POST", QString::fromLatin1(F::RavexTipoVeiculo), 200, R"({"success":true,"data":"TV9"})");
    fake.answer("GET", QStringLiteral("/ravex/transportadoras/*"), 200, R"({"success":false})");
    fake.answer("POST", QString::fromLatin1(F::RavexVeiculo), 200, R"({"success":true,"data":"V5"})");
    auto& f = abre();
    // Selects the vehicle to send, so it has to be set before the button handler runs.
    f.CodigoEquipamentoRoteirizacao = 8601;
    run([&] { f.btnEnviaCargaClick(nullptr); });
    const QJsonObject tipo = corpo("POST", F::RavexTipoVeiculo);
    EXPECT_EQ(tipo.value(u"peso").toString(), u"12000");
    EXPECT_EQ(tipo.value(u"cubagem").toString(), u"45.5");
    // The tare is a column of the vehicle, yet it travels in the body of the vehicle type.
    EXPECT_EQ(tipo.value(u"tara").toString(), u"7250.5");
    // Compared as a JSON value, so the text "false" or a missing field would fail here.
    EXPECT_EQ(tipo.value(u"ehCavalo"), QJsonValue(false));
    const auto transportadora = fake.calls("GET", QStringLiteral("/ravex/transportadoras/*"));
    ASSERT_EQ(transportadora.size(), 1);
    // The slash inside the carrier's number has to be sent as %2F. Left as it is, it would split
    // the number into two path segments.
    EXPECT_EQ(transportadora[0].rawPath, "/ravex/transportadoras/11.222.333%2F0001-44");
    EXPECT_TRUE(linhas().contains(u"Transportadora não localizada"));
    const QJsonObject veiculo = corpo("POST", F::RavexVeiculo);
    // TV9 comes from the reply to the first request, so the type has to be accepted before the
    // vehicle body can be built.
    EXPECT_EQ(veiculo.value(u"tipoVeiculoId").toString(), u"TV9");
    EXPECT_EQ(veiculo.value(u"placa").toString(), u"ABC 1D23");
    EXPECT_EQ(veiculo.value(u"eixos").toString(), u"2");
    EXPECT_EQ(veiculo.value(u"frota").toString(), u"F-12");
    EXPECT_EQ(scalar("SELECT ID_INTEGRACAO_RAVEX FROM KORDA_FRO.EQUIPAMENTO WHERE ID_EQUIPAMENTO = 8601"),
              u"V5");
    EXPECT_EQ(scalar("SELECT ID_INTEGRACAO_RAVEX FROM KORDA_FRO.TIPO_FROTA"), u"TV9");
}

// A refused type ends the run, because the vehicle would have no type id to refer to. The failure
// remains in the log as pending, under vehicle type 8601.
TEST_F(RavexCargaTest, RefusedVehicleTypeLeavesAPendingRowAndSendsNoVehicle)
{
    fake.answer("POST", QString::fromLatin1(F::RavexTipoVeiculo), 400, R"({"success":false,"message":"x"})");
    auto& f = abre();
    f.CodigoEquipamentoRoteirizacao = 8601;
    run([&] { f.btnEnviaCargaClick(nullptr); });
    const QStringList l = linhas();
    // Required before the index below, since size minus 2 would be negative for a shorter list.
    ASSERT_GE(l.size(), 2);
    EXPECT_EQ(l[l.size() - 2],
              u"Atenção! Falha no Envio do Tipo Veículo - {\"success\":false,\"message\":\"x\"}, "
              u"verifique no console de integração");
    EXPECT_EQ(l.last(), u"Falha de Comunicação, verifique a URL no Cadastro de API");
    EXPECT_EQ(logRow("enviarTipoVeiculo"),
              u"Envio de Tipo Veículo Pendente INCLUSÃO|8601|Integração Pendente (Cliente)");
    EXPECT_TRUE(fake.calls("POST", QString::fromLatin1(F::RavexVeiculo)).isEmpty());
}

} // namespace
