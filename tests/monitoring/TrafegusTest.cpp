/*
 * Runs the monitoring form against a fake Trafegus HTTP service and checks the chain its buttons
 * start: looking up vehicle, driver and carrier, registering what is unknown, inserting the trip,
 * making it effective, and cancelling it. A test prepares database rows and canned answers, opens
 * the form and calls a click handler directly. It then compares the recorded requests, the form's
 * message lines and flags, the stored status and the integration log. The inherited fixture holds
 * the database and the fake, so its SetUp runs before the provider is chosen and the default
 * answers are installed.
 */
#include "MonitoramentoFixture.h"

#include "tests/integration/LogIntegracao.h"

#include "platform/ui/testing/DialogScript.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// Trafegus with a service that knows everyone and the manifest's driver the
// one delivery assistant.
class TrafegusTest : public MonitoramentoTest {
protected:
    using F = fakes::FakeMonitoring;
    void SetUp() override
    {
        MonitoramentoTest::SetUp();
        provedor("T");
        fake.servesDemo();
    }
    QList<F::Call> chamadas(const QByteArray& metodo, const QString& padrao) const
    {
        return fake.calls(metodo, padrao);
    }
    // Reads the first trip POST and unwraps the single element of its viagem array. It gives an
    // empty object when nothing was posted, and a wrong shape also collapses to empty values, so
    // mistakes appear as failed comparisons and not as a crash. A test that sends twice must read
    // the later call itself.
    QJsonObject viagemEnviada() const
    {
        const QList<F::Call> c = fake.calls("POST", QString::fromLatin1(F::TrafegusViagem));
        if (c.isEmpty())
            return {};
        return c.first().json.toObject().value(u"viagem").toArray().first().toObject();
    }
};

TEST_F(TrafegusTest, EnviaLooksEveryoneUpInsertsTheTripAndMakesItEffective)
{
    TF_IntegracaoMonitoramentoViagens& f = abre();
    f.btn_EnviaClick(nullptr);
    QStringList caminhos;
    for (const F::Call& c : fake.calls())
        caminhos.append(QString::fromLatin1(c.method) + u' ' + QString::fromLatin1(c.rawPath));
    // Comparing the whole list checks the order and also that no extra request was made. The raw
    // path keeps its escapes: the slash in 11.222.333/0001-44 must go out as %2F, or it would
    // split the document into two path segments. The 55501 in the last path is the trip code that
    // is also stored on the romaneio below.
    EXPECT_EQ(caminhos, (QStringList{QStringLiteral("GET /trafegus/veiculo/ABC1D23"),
                                     QStringLiteral("GET /trafegus/motorista/123.456.789-01"),
                                     QStringLiteral("GET /trafegus/transportador/11.222.333%2F0001-44"),
                                     QStringLiteral("POST /trafegus/viagem"),
                                     QStringLiteral("PUT /trafegus/viagem/55501/status")}));
    // Lookups and writes alike must carry the application code and the Basic credentials, which
    // are the base64 of user, colon and password.
    for (const F::Call& c : fake.calls()) {
        EXPECT_EQ(c.header("X-App-Trafegus"), "123");
        EXPECT_EQ(c.header("Authorization"), "Basic " + QByteArray("tf-user:tf-senha-123").toBase64());
    }
    // Bodies are compared byte for byte: the lookup GET carries an empty object, and the status
    // PUT starts with a space.
    EXPECT_EQ(fake.calls()[0].body, "{}");
    EXPECT_EQ(fake.calls()[4].body, R"( {"status_viagem": {"id_novo_status": 1}})");
    EXPECT_TRUE(f.vViagemFaturada);
    EXPECT_FALSE(f.vErro);
    EXPECT_EQ(statusAtual(), u"2");
    EXPECT_EQ(scalar("SELECT ID_VIAGEM_TRAFEGUS FROM KORDA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 8601"),
              u"55501");
    EXPECT_EQ(scalar("SELECT ID_INTEGRACAO_TRAFEGUS FROM KORDA_FRO.EQUIPAMENTO WHERE ID_EQUIPAMENTO = 8601"),
              u"7001");
    EXPECT_EQ(
        scalar("SELECT ID_MOTORISTA_TRAFEGUS FROM KORDA_RH.FUNCIONARIO WHERE CODIGO_FUNCIONARIO = 8601"),
        u"8001");
    EXPECT_EQ(linhas().last(), u"Viagem Efetivada com sucesso!");

    QStringList rotulos;
    for (const LinhaLog& l : linhasLog(*banco))
        rotulos.append(l.identificador + u" | " + l.chave + u" | " + l.mensagem);
    // One entry per step, in the order of the requests. Lookups are labelled CONSULTA and writes
    // INCLUSÃO, including the status PUT. The key is a record number except for the carrier, which
    // is logged under its document.
    EXPECT_EQ(rotulos,
              (QStringList{QStringLiteral("BuscarVeiculo Placa: ABC1D23 CONSULTA | 8601 | Sucesso"),
                           QStringLiteral("BuscarMotorista Romaneio: 8601 CONSULTA | 8601 | Sucesso"),
                           QStringLiteral("BuscarTransportador Romaneio: 8601 CONSULTA | "
                                          "11.222.333/0001-44 | Sucesso"),
                           QStringLiteral("InserirViagem Romaneio: 8601 INCLUSÃO | 8601 | Sucesso"),
                           QStringLiteral("Efetivando viagem INCLUSÃO | 8601 | Sucesso")}));
}

TEST_F(TrafegusTest, TheTripBodyIsIndentedWithTheLoadValueInPointNotation)
{
    abre().btn_EnviaClick(nullptr);
    const QList<F::Call> envio = fake.calls("POST", QString::fromLatin1(F::TrafegusViagem));
    ASSERT_EQ(envio.size(), 1);
    // Checked on the raw text because parsing into a QJsonObject sorts the keys and drops the
    // whitespace. Only here can the two-space indentation and the leading position of
    // viag_codigo_externo be seen.
    EXPECT_TRUE(
        envio[0].body.startsWith("{\n  \"viagem\": [\n    {\n      \"viag_codigo_externo\": \"8601\",\n"))
        << envio[0].body.toStdString();
    const QJsonObject v = viagemEnviada();
    EXPECT_EQ(v.value(u"viag_valor_carga").toString(), u"1234.50");
    EXPECT_EQ(v.value(u"viag_pgpg_codigo").toString(), u"77");
    EXPECT_EQ(v.value(u"documento_transportador").toString(), u"11.222.333/0001-44");
    EXPECT_EQ(v.value(u"veiculos").toArray(),
              (QJsonArray{QJsonObject{{QStringLiteral("placa"), QStringLiteral("ABC1D23")}}}));
    EXPECT_EQ(v.value(u"motoristas").toArray(),
              (QJsonArray{QJsonObject{{QStringLiteral("cpf_moto"), QStringLiteral("123.456.789-01")}}}));
    EXPECT_EQ(v.value(u"coordenadas").toString(), u"xyz~poly");
    const QJsonArray locais = v.value(u"locais").toArray();
    ASSERT_EQ(locais.size(), 2);
    const QJsonObject primeiro = locais[0].toObject();
    EXPECT_EQ(primeiro.value(u"vloc_descricao").toString(), u"ACOUGUE SAO JOAO");
    EXPECT_EQ(primeiro.value(u"logradouro").toString(), u"RUA DAS FLORES,100");
    // Codes travel as strings, which keeps the leading zero of 01001000.
    EXPECT_EQ(primeiro.value(u"cep").toString(), u"01001000");
    EXPECT_EQ(primeiro.value(u"cida_descricao_ibge").toString(), u"3550308");
    EXPECT_EQ(primeiro.value(u"refe_latitude").toString(), u"-23.550519");
    // This holds for an empty value and also for a missing key, since toString() gives a null
    // QString for the latter and Qt treats both as equal.
    EXPECT_EQ(primeiro.value(u"complemento").toString(), QString());
    // With no CT-e linked to the delivery the key is left out altogether, not sent as an empty
    // array.
    EXPECT_FALSE(primeiro.contains(u"conhecimentos"));
    EXPECT_EQ(locais[1].toObject().value(u"vloc_descricao").toString(), u"MERCADO DOIS");
    const QJsonObject destino = v.value(u"destino").toObject();
    // The destination has the street alone, while the stop above has the number joined to it as
    // "RUA DAS FLORES,100".
    EXPECT_EQ(destino.value(u"logradouro").toString(), u"RUA DAS FLORES");
    EXPECT_FALSE(destino.contains(u"conhecimentos"));
    // Local dates with milliseconds and the offset.
    EXPECT_TRUE(v.value(u"viag_previsao_inicio").toString().startsWith(u"2026-05-02T14:50:00.000"));
    // The comparison ends before the offset, which depends on the time zone of the machine running
    // the test.
    EXPECT_TRUE(v.value(u"viag_previsao_fim").toString().startsWith(u"2026-05-03T14:40:00.000"));
}

TEST_F(TrafegusTest, AuthorisedCteGoWithTheirCustomerAndTheLastDelivery)
{
    // Two documents that differ in SITUACAO, each linked below to a different delivery note: 700
    // with 'A' must be sent, 701 with 'C' must not.
    exec("INSERT INTO KORDA_FIS.CTE (ID_CTE, CODIGO_EMPRESA, SITUACAO, NUMERO_DOCUMENTO, "
         "VALOR_PRESTACAO_SERVICO_TOTAL) VALUES (86001, 1, 'A', 700, 150.5), (86002, 1, 'C', 701, 10)");
    exec("INSERT INTO KORDA_FIS.CTE_NOTA_SAIDA (ID_CTE, SEQUENCIAL_NOTA_SAIDA) VALUES (86001, 86011), "
         "(86002, 86012)");
    abre().btn_EnviaClick(nullptr);
    const QJsonObject v = viagemEnviada();
    // Values go as their columns' text; only the load value is given a point.
    const QJsonArray esperado{
        QJsonObject{{QStringLiteral("vlco_numero"), QStringLiteral("700")},
                    {QStringLiteral("vlco_valor"), QStringLiteral("150,5")},
                    {QStringLiteral("notas_fiscais"),
                     QJsonArray{QJsonObject{{QStringLiteral("vnfi_numero"), QStringLiteral("5001")},
                                            {QStringLiteral("vnfi_pedido"), QStringLiteral("86011")},
                                            {QStringLiteral("vnfi_valor"), QStringLiteral("1000")}}}}}};
    const QJsonArray locais = v.value(u"locais").toArray();
    ASSERT_EQ(locais.size(), 2);
    // Turns both sides into compact text so that a mismatch prints readably. Object keys are
    // sorted by Qt, so the order in which they were written does not matter.
    const auto texto = [](const QJsonValue& a) {
        return QString::fromUtf8(QJsonDocument(a.toArray()).toJson(QJsonDocument::Compact));
    };
    // The 150.5 inserted above is expected as "150,5", with a comma, unlike viag_valor_carga.
    EXPECT_EQ(texto(locais[0].toObject().value(u"conhecimentos")), texto(esperado));
    EXPECT_FALSE(locais[1].toObject().contains(u"conhecimentos"));
    // The destination repeats the document list of the first stop, although the second stop has
    // none.
    EXPECT_EQ(texto(v.value(u"destino").toObject().value(u"conhecimentos")), texto(esperado));
}

// The service refuses a call without its application code: without the
// setting every operation says so and sends nothing.
TEST_F(TrafegusTest, WithoutTheApplicationCodeNothingIsSent)
{
    // A value of blanks counts as no code at all.
    qputenv("KORDA_TRAFEGUS_APP", " ");
    ui::testing::DialogScript script;
    // Cancelling asks for confirmation even though the code is missing, so the answer has to be in
    // place before the click.
    script.expect(QStringLiteral("Atenção! Confirma o cancelamento?!")).answer(ui::mrYes);
    status("1");
    TF_IntegracaoMonitoramentoViagens& f = abre();
    const QString aviso = QStringLiteral("Atenção, código de aplicação da Trafegus (X-App-Trafegus) não "
                                         "parametrizado. Verifique a configuração Monitoramento/AppTrafegus");
    f.btnCorrigeClick(nullptr);
    f.btnCancelaClick(nullptr);
    // One warning for each of the two buttons, so neither action stops the other from reporting.
    EXPECT_EQ(linhas(), (QStringList{aviso, aviso}));
    EXPECT_EQ(cor(0), ui::toQColor(ui::clRed));
    // No request was made, so 999 is set by the form itself and is not a status the service
    // returned.
    EXPECT_EQ(f.vStatusCode, 999);
    EXPECT_EQ(f.vIdentificador, u"Aplicação Trafegus não parametrizada");
    EXPECT_TRUE(fake.calls().isEmpty());
    EXPECT_EQ(statusAtual(), u"1");
}

TEST_F(TrafegusTest, ALookupAnswered404EndsWithTheUrlMessage)
{
    fake.answer("GET", QStringLiteral("/trafegus/veiculo/*"), 404, R"({"error":"nao achei"})");
    TF_IntegracaoMonitoramentoViagens& f = abre();
    f.btn_EnviaClick(nullptr);
    // The service's own reply body is shown first and the general communication message last. The
    // single recorded request confirms that the driver and carrier lookups were not attempted.
    EXPECT_EQ(linhas(),
              (QStringList{QStringLiteral("Executando Autenticação"), QStringLiteral("Buscando veículo"),
                           QStringLiteral("Atenção! Falha na Busca de Veículo - {\"error\":\"nao achei\"}"),
                           QStringLiteral("Falha de Comunicação, verifique a URL no Cadastro de API")}));
    EXPECT_EQ(fake.calls().size(), 1);
    const QList<LinhaLog> log = linhasLog(*banco);
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].recurso, 86021);
    // The failed lookup is logged under INCLUSÃO, where the successful one in the first test is
    // logged under CONSULTA. Searches of the log by label need to allow for both.
    EXPECT_EQ(log[0].identificador, u"BuscarVeiculo Placa: ABC1D23 INCLUSÃO");
    EXPECT_EQ(log[0].situacao, u"Integração Pendente (Cliente)");
    EXPECT_EQ(log[0].mensagem, u"Falha");
    EXPECT_EQ(log[0].retorno, u"Falha de Comunicação, verifique a URL no Cadastro de API");
}

TEST_F(TrafegusTest, AnUnknownVehicleIsRegisteredAndARefusalStopsTheChain)
{
    // A 200 with an empty array means the vehicle is unknown and starts its registration, whereas
    // the 404 of the previous test ends the chain.
    fake.answer("GET", QStringLiteral("/trafegus/veiculo/*"), 200, R"({"veiculo":[]})");
    // The refusal also arrives with status 200, so the error key in the body decides and not the
    // HTTP code.
    fake.answer("POST", QString::fromLatin1(F::TrafegusVeiculo), 200, R"({"error":["placa invalida"]})");
    TF_IntegracaoMonitoramentoViagens& f = abre();
    f.btn_EnviaClick(nullptr);
    ASSERT_EQ(fake.calls().size(), 2);
    EXPECT_EQ(fake.calls()[1].body, R"({"veiculo":[{"placa":"ABC1D23","tipo_veiculo":"3"}]})");
    // mid(2) skips the authentication and vehicle search lines that open the run.
    EXPECT_EQ(
        linhas().mid(2),
        (QStringList{QStringLiteral("Veículo não encontrado, iniciando inclusão do veículo"),
                     QStringLiteral("Enviando veículo"), QStringLiteral("Falha! [\"placa invalida\"]")}));
    EXPECT_TRUE(f.vErro);
    EXPECT_EQ(f.vMsgRetorno, u"Falha");
    // A refused vehicle registration appears on the form only; neither it nor the lookup before it
    // leaves a log entry.
    EXPECT_TRUE(linhasLog(*banco).isEmpty());
}

TEST_F(TrafegusTest, TheAssistantIsLookedUpAndRegisteredWithoutStoppingTheTrip)
{
    // With the default data no ajudante request is made, as the full request list in the first
    // test shows. Naming employee 8602 makes the assistant a separate person who must be looked
    // up.
    exec("UPDATE KORDA_VEN.ROMANEIO SET CODIGO_ENTREGADOR1 = 8602 WHERE SEQUENCIAL_ROMANEIO = 8601");
    fake.answer("GET", QStringLiteral("/trafegus/ajudante/*"), 200, R"({"ajudante":[]})");
    fake.answer("POST", QString::fromLatin1(F::TrafegusAjudante), 200, R"({"error":"cpf"})");
    TF_IntegracaoMonitoramentoViagens& f = abre();
    f.btn_EnviaClick(nullptr);
    const QList<F::Call> registro = fake.calls("POST", QString::fromLatin1(F::TrafegusAjudante));
    ASSERT_EQ(registro.size(), 1);
    EXPECT_EQ(registro[0].body,
              R"({"ajudante":[{"cpf_ajudante":"987.654.321-00","nome":"PEDRO AJUDANTE"}]})");
    // A plain string error is shown as it is, while an array is shown as JSON, as in ["placa
    // invalida"] for the vehicle.
    EXPECT_TRUE(linhas().contains(u"Falha! cpf"));
    // The trip still became effective, so a refused assistant is reported without ending the
    // chain.
    EXPECT_EQ(statusAtual(), u"2");
    QStringList ajudante;
    for (const LinhaLog& l : linhasLog(*banco))
        if (l.identificador.contains(u"Ajudante"))
            ajudante.append(l.identificador + u" | " + l.chave + u" | " + l.situacao);
    // The registration leaves two entries under the same label, first concluded and then pending
    // with failure. Code reading this log must not take the first one as the outcome.
    EXPECT_EQ(
        ajudante,
        (QStringList{QStringLiteral("BuscarAjudante Romaneio:8601 CONSULTA | 8602 | Integração Concluida"),
                     QStringLiteral("EnviarAjudante Romaneio: 8601 INCLUSÃO | 8602 | Integração Concluida"),
                     QStringLiteral("EnviarAjudante Romaneio: 8601 INCLUSÃO | 8602 | Integração "
                                    "Pendente (Falha)")}));
}

TEST_F(TrafegusTest, AnInsertWithANestedTripCodeSucceedsAndOneWithoutFails)
{
    // The code sits two levels down and is a string, yet it must be found and stored just like the
    // one in the default answer.
    fake.answer("POST", QString::fromLatin1(F::TrafegusViagem), 200,
                R"({"dados":{"viagem":{"cod_viagem":"4321"}}})");
    TF_IntegracaoMonitoramentoViagens& f = abre();
    f.btn_EnviaClick(nullptr);
    EXPECT_EQ(scalar("SELECT ID_VIAGEM_TRAFEGUS FROM KORDA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 8601"),
              u"4321");
    EXPECT_TRUE(f.vViagemFaturada);

    // The first half left the trip effective, so the status is put back to 0 before the second
    // attempt.
    status("0");
    // Status 200 again, but without a trip code anywhere in the body. That absence makes it a
    // failure, and the service's message becomes the last line shown.
    fake.answer("POST", QString::fromLatin1(F::TrafegusViagem), 200,
                R"({"mensagem":["motorista bloqueado"]})");
    TF_IntegracaoMonitoramentoViagens& g = abre();
    g.btn_EnviaClick(nullptr);
    EXPECT_FALSE(g.vViagemFaturada);
    EXPECT_TRUE(g.vErro);
    EXPECT_EQ(linhas().last(), u"[\"motorista bloqueado\"]");
    EXPECT_EQ(statusAtual(), u"0");
    EXPECT_EQ(linhasLog(*banco).last().situacao, u"Integração Pendente (Falha)");
}

TEST_F(TrafegusTest, AnEffectiveTripNotAnswered201IsAFailure)
{
    // For the status change only 201 counts as done, so this 200 must be treated as a refusal.
    fake.answer("PUT", QString::fromLatin1(F::TrafegusStatusViagem), 200, R"({"erro":"x"})");
    TF_IntegracaoMonitoramentoViagens& f = abre();
    f.btn_EnviaClick(nullptr);
    // The insert had succeeded, so the status stays at the step between: 0 before sending, 1 once
    // inserted, 2 once effective.
    EXPECT_EQ(statusAtual(), u"1");
    EXPECT_TRUE(f.vErro);
    EXPECT_EQ(linhas().last(), u"{\"erro\":\"x\"}");
    EXPECT_EQ(linhasLog(*banco).last().identificador, u"Efetivando viagem INCLUSÃO");

    // "Resolve" makes it effective later.
    MonitoramentoTest::run([&] { abre().btnCorrigeClick(nullptr); });
    // The canned 200 served the first attempt only. The retry gets the fake's usual answer and
    // moves the trip from 1 to 2.
    EXPECT_EQ(statusAtual(), u"2");
}

TEST_F(TrafegusTest, CancelaCancelsAScheduledOrEffectiveTrip)
{
    ui::testing::DialogScript script;
    script.expect(QStringLiteral("Atenção! Confirma o cancelamento?!")).answer(ui::mrYes);
    // Each click asks again, so two confirmations are scripted for the two attempts.
    script.expect(QStringLiteral("Atenção! Confirma o cancelamento?!")).answer(ui::mrYes);
    // The effective trip is written straight to the database, so the test needs no insert and the
    // two requests counted below are both cancellations.
    exec("UPDATE KORDA_VEN.ROMANEIO SET STATUS_MONITORAMENTO = '2', ID_VIAGEM_TRAFEGUS = 9911 "
         "WHERE SEQUENCIAL_ROMANEIO = 8601");
    fake.answer("PUT", QString::fromLatin1(F::TrafegusStatusViagem), 200, R"({"erro":"ainda nao"})");
    TF_IntegracaoMonitoramentoViagens& f = abre();
    f.btnCancelaClick(nullptr);
    // A refused cancellation must leave the trip effective, so that the same button can be used
    // again.
    EXPECT_EQ(statusAtual(), u"2");
    EXPECT_TRUE(f.vErro);
    EXPECT_EQ(linhas().last(), u"{\"erro\":\"ainda nao\"}");
    f.btnCancelaClick(nullptr);
    EXPECT_EQ(statusAtual(), u"3");
    ASSERT_EQ(fake.calls().size(), 2);
    // The path uses the trip code stored on the romaneio, here 9911.
    EXPECT_EQ(fake.calls()[1].rawPath, "/trafegus/viagem/9911/status");
    // The number sent is the service's own status and not the local one: 2 cancels there while the
    // romaneio goes to 3, and 1 makes effective there while the romaneio goes to 2.
    EXPECT_EQ(fake.calls()[1].body, R"( {"status_viagem": {"id_novo_status": 2}})");
    EXPECT_EQ(linhasLog(*banco).last().identificador, u"Cancelamento viagem INCLUSÃO");
    EXPECT_EQ(linhasLog(*banco).last().envio, u"{}");
}
