/*
 * Runs the sending and cancelling of a trip from the stored parameters to the stored result. A
 * test queues a reply or a fault in the fake service, calls envia or cancela, and compares the
 * returned code and message, the call that arrived and the columns of manifest 8701. The code is
 * the Id of the reply, where 0 is a refusal, or -1 when no reply was obtained. What is written
 * depends on that outcome, so the tests check the columns that must stay null as well as those
 * that are filled.
 */
#include "tests/monitoring_soap/ViagemSoapFixture.h"

// Reply Id 987: the manifest goes to "A" with the protocol, the server's
// date and the user; both copies are stored, the request's with the login
// and an empty password.
TEST_F(ViagemSoapTest, AnAcceptedTripIsStoredAsAWithProtocolAndCopies)
{
    fake.answer({987, QStringLiteral("Viagem importada"), QStringLiteral("8701")});
    const Envio e = envia();

    ASSERT_EQ(fake.calls().size(), 1);
    EXPECT_EQ(e.codigo, 987);
    EXPECT_EQ(e.mensagem, u"987 - Viagem importada");
    EXPECT_EQ(romaneio("STATUS_MONITORAMENTO"), u"A");
    EXPECT_EQ(romaneio("PROTOCOLO_ENVIO_MONI"), u"987");
    // The date comes from the database clock, so it cannot be compared with a fixed value. 1 /
    // 1440 of a day is one minute; a date further off, or none, makes the CASE null and the
    // comparison fails.
    EXPECT_EQ(romaneio("CASE WHEN ABS(DATA_ENVIO_MONITORAMENTO - SYSDATE) < 1 / 1440 THEN 'agora' END"),
              u"agora");
    EXPECT_EQ(romaneio("USUARIO_ENVIO_MONITORAMENTO"), u"DEMO");
    // The column must hold the very text handed back to the caller, not a second rendering of it.
    EXPECT_EQ(romaneio("XML_ENVIO_MONITORAMENTO"), e.xmlEnvio);
    EXPECT_EQ(romaneio("XML_RETORNO_MONITORAMENTO"), e.xmlRetorno);
    EXPECT_TRUE(e.xmlEnvio.contains(u"<Login>ravex-user</Login>")) << e.xmlEnvio.toStdString();
    EXPECT_TRUE(e.xmlEnvio.contains(u"<Senha />")) << e.xmlEnvio.toStdString();
    EXPECT_FALSE(e.xmlEnvio.contains(QString::fromLatin1(Senha)));
    // The namespace shown in the copy is the configured service address, here the fake's endpoint.
    EXPECT_TRUE(e.xmlEnvio.contains(QStringLiteral("<ImportarViagem xmlns=\"%1\">").arg(fake.endpoint())));
    EXPECT_TRUE(e.xmlRetorno.contains(u"<ImportarViagemResponse>\n        <Id>987</Id>\n        "
                                      u"<Mensagem>Viagem importada</Mensagem>\n        "
                                      u"<Identificador>8701</Identificador>"))
        << e.xmlRetorno.toStdString();
    // The call itself carries the password; the copy never does.
    EXPECT_EQ(ultima().value(QStringLiteral("Senha")), QString::fromLatin1(Senha));
}

// Reply Id 0: "P", copies stored, protocol, date and user null; the next
// run sends the manifest again.
TEST_F(ViagemSoapTest, ARefusedTripIsStoredAsPWithCopiesAndNoProtocol)
{
    // A protocol and a user are planted first, so that finding null afterwards proves the refusal
    // clears them and does not merely leave them alone.
    exec("UPDATE KORDA_VEN.ROMANEIO SET PROTOCOLO_ENVIO_MONI = 5, USUARIO_ENVIO_MONITORAMENTO = 'X' "
         "WHERE SEQUENCIAL_ROMANEIO = 8701");
    fake.answer({0, QStringLiteral("Placa não cadastrada"), {}});
    const Envio e = envia();

    EXPECT_EQ(e.codigo, 0);
    EXPECT_EQ(e.mensagem, u"0 - Placa não cadastrada");
    EXPECT_EQ(romaneio("STATUS_MONITORAMENTO"), u"P");
    EXPECT_TRUE(romaneioNulo("PROTOCOLO_ENVIO_MONI"));
    EXPECT_TRUE(romaneioNulo("DATA_ENVIO_MONITORAMENTO"));
    EXPECT_TRUE(romaneioNulo("USUARIO_ENVIO_MONITORAMENTO"));
    EXPECT_EQ(romaneio("XML_ENVIO_MONITORAMENTO"), e.xmlEnvio);
    EXPECT_EQ(romaneio("XML_RETORNO_MONITORAMENTO"), e.xmlRetorno);
    EXPECT_FALSE(e.xmlRetorno.isEmpty());
}

// A fault brings no reply Id, so the code is -1 and there is no reply copy. Unlike a refusal with
// Id 0, it writes nothing to the manifest, neither a status nor the request copy.
TEST_F(ViagemSoapTest, AFaultLeavesTheManifestUnchanged)
{
    fake.fault(QStringLiteral("Usuário bloqueado"));
    const Envio e = envia();

    EXPECT_EQ(e.codigo, -1);
    EXPECT_EQ(e.mensagem, u"Falha no envio do XML. Erro: Usuário bloqueado");
    EXPECT_TRUE(e.xmlRetorno.isEmpty());
    EXPECT_TRUE(romaneioNulo("STATUS_MONITORAMENTO"));
    EXPECT_TRUE(romaneioNulo("XML_ENVIO_MONITORAMENTO"));
    EXPECT_TRUE(romaneioNulo("XML_RETORNO_MONITORAMENTO"));
}

// Without Grava nothing is stored, whatever the reply.
TEST_F(ViagemSoapTest, WithoutGravaNothingIsStored)
{
    fake.answer({987, QStringLiteral("ok"), {}});
    // The false argument switches the storing off. The call is still made and the request copy
    // still comes back to the caller.
    const Envio e = envia(false);
    EXPECT_EQ(e.codigo, 987);
    EXPECT_FALSE(e.xmlEnvio.isEmpty());
    EXPECT_TRUE(romaneioNulo("STATUS_MONITORAMENTO"));
    EXPECT_TRUE(romaneioNulo("XML_ENVIO_MONITORAMENTO"));
}

// The switch, the provider letter and the three web-service parameters, in
// that order; none of them calls the service or touches the manifest.
TEST_F(ViagemSoapTest, ParameterChecksStopBeforeAnyCall)
{
    // ajuste is the SET part of an UPDATE that spoils the valid parameters; mensagem is the text
    // both operations must then return.
    struct Caso {
        const char* ajuste;
        const char* mensagem;
    };
    // The first three cases end with an empty message: the integration is off or belongs to
    // another provider, which is no error to report. The fourth clears all three web-service
    // values and expects only the URL's message, which proves that the URL is checked first. A
    // user made of two blanks counts as missing.
    const Caso casos[] = {
        {"UTILIZA_MONITORAMENTO_VIAGEM = 0", ""},
        {"UTILIZA_MONITORAMENTO_VIAGEM = NULL", ""},
        {"LAYOUT_INTEGRACAO = 'X'", ""},
        {"WEB_SERVICE_URL = NULL, WEB_SERVICE_USUARIO = NULL, WEB_SERVICE_SENHA = NULL",
         "URL do webservice não está parametrizado!"},
        {"WEB_SERVICE_USUARIO = '  '", "O Usuário do webservice não está parametrizado!"},
        {"WEB_SERVICE_SENHA = NULL", "A Senha do webservice não está parametrizado!"},
    };
    const QString url = fake.endpoint();
    for (const Caso& c : casos) {
        // All five parameters are made valid again before each case; otherwise the fourth case's
        // null URL would hide the messages of the two after it.
        exec(QStringLiteral("UPDATE KORDA_VEN.PARAMETROS SET UTILIZA_MONITORAMENTO_VIAGEM = 1, "
                            "LAYOUT_INTEGRACAO = 'R', WEB_SERVICE_URL = '%1', WEB_SERVICE_USUARIO = 'u', "
                            "WEB_SERVICE_SENHA = 's' WHERE CODIGO_EMPRESA = 1")
                 .arg(url));
        exec(QStringLiteral("UPDATE KORDA_VEN.PARAMETROS SET %1 WHERE CODIGO_EMPRESA = 1")
                 .arg(QString::fromUtf8(c.ajuste)));
        const Envio e = envia();
        EXPECT_EQ(e.codigo, -1) << c.ajuste;
        EXPECT_EQ(e.mensagem, QString::fromUtf8(c.mensagem)) << c.ajuste;
        EXPECT_TRUE(e.xmlEnvio.isEmpty()) << c.ajuste;
        // Cancelling must pass the same checks and give the same texts as sending.
        Envio k = cancela();
        EXPECT_EQ(k.codigo, -1) << c.ajuste;
        EXPECT_EQ(k.mensagem, QString::fromUtf8(c.mensagem)) << c.ajuste;
    }
    // With no parameter row at all the result is the same as with the switch off: -1 and an empty
    // message.
    exec("DELETE FROM KORDA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1");
    const Envio semLinha = envia();
    EXPECT_EQ(semLinha.codigo, -1);
    EXPECT_EQ(semLinha.mensagem, QString());
    // Checked once for the whole test: six cases with a sending and a cancellation each, plus the
    // last sending, make 13 runs without one call.
    EXPECT_TRUE(fake.calls().isEmpty());
    EXPECT_TRUE(romaneioNulo("STATUS_MONITORAMENTO"));
}

// A manifest whose trip row is missing (here the company's postal code) is
// not sent as an empty trip.
TEST_F(ViagemSoapTest, AManifestWithoutItsTripRowIsNotSent)
{
    exec("DELETE FROM KORDA_FIN.CEP");
    const Envio e = envia();
    EXPECT_EQ(e.codigo, -1);
    // Only the postal code was removed, yet the message lists the whole set of sources, because
    // the lack of one is enough to lose the trip row.
    EXPECT_EQ(e.mensagem, u"Falha no envio do XML. Erro: Romaneio 8701 sem os dados da viagem (empresa, CEP, "
                          u"cidade, parâmetros comerciais ou região de venda).");
    EXPECT_TRUE(e.xmlEnvio.isEmpty());
    EXPECT_TRUE(fake.calls().isEmpty());
    EXPECT_TRUE(romaneioNulo("STATUS_MONITORAMENTO"));
}

// The store failing after the reply keeps the reply's code and says why.
TEST_F(ViagemSoapTest, AFailedStoreKeepsTheCodeAndReportsTheError)
{
    fake.answer({987, QStringLiteral("ok"), {}});
    // While the provider answers, the manifest table goes away.
    fake.onCall([this] { exec("ALTER TABLE KORDA_VEN.ROMANEIO RENAME TO KORDA_VEN.ROMANEIO_FORA"); });
    // The rename has to happen inside the call. Done earlier, it would already break the reading
    // of the trip and no reply would exist to keep the code from.
    const Envio e = envia();
    // The hook is removed and the table renamed back before the checks, since romaneioNulo below
    // reads that table again.
    fake.onCall({});
    exec("ALTER TABLE KORDA_VEN.ROMANEIO_FORA RENAME TO KORDA_VEN.ROMANEIO");
    EXPECT_EQ(e.codigo, 987);
    EXPECT_TRUE(e.mensagem.startsWith(u"Falha no envio do XML. Erro: ")) << e.mensagem.toStdString();
    EXPECT_TRUE(e.mensagem.contains(u"ROMANEIO")) << e.mensagem.toStdString();
    EXPECT_TRUE(romaneioNulo("STATUS_MONITORAMENTO"));
}

// The cancellation needs the protocol stored by the accepted sending: 987 goes out as IdViagem
// together with the manifest number. The Id of the reply, 5, is a different number and becomes the
// returned code.
TEST_F(ViagemSoapTest, AnAcceptedCancellationStoresCWithDateAndUser)
{
    exec("UPDATE KORDA_VEN.ROMANEIO SET STATUS_MONITORAMENTO = 'A', PROTOCOLO_ENVIO_MONI = 987 "
         "WHERE SEQUENCIAL_ROMANEIO = 8701");
    fake.answer({5, QStringLiteral("Viagem cancelada"), {}});
    const Envio e = cancela();

    ASSERT_EQ(fake.calls().size(), 1);
    EXPECT_EQ(e.codigo, 5);
    EXPECT_EQ(e.mensagem, u"5 - Viagem cancelada");
    EXPECT_EQ(romaneio("STATUS_MONITORAMENTO"), u"C");
    EXPECT_EQ(romaneio("CASE WHEN ABS(DATA_CANCELAMENTO_MONI - SYSDATE) < 1 / 1440 THEN 'agora' END"),
              u"agora");
    EXPECT_EQ(romaneio("USUARIO_CANCELAMENTO_MONI"), u"DEMO");
    const auto& c = ultima();
    EXPECT_EQ(c.operation, u"CancelarViagem");
    EXPECT_EQ(c.value(QStringLiteral("IdViagem")), u"987"_qs);
    EXPECT_EQ(c.value(QStringLiteral("Identificador")), u"8701"_qs);
    EXPECT_EQ(c.value(QStringLiteral("Anomalia")), u"17"_qs);
    EXPECT_EQ(c.value(QStringLiteral("Login")), u"ravex-user"_qs);
    EXPECT_TRUE(e.xmlRetorno.contains(u"<CancelarViagemResponse>\n        <Id>5</Id>"))
        << e.xmlRetorno.toStdString();
}

// A refused cancellation leaves the trip accepted: it is still active at
// the provider.
TEST_F(ViagemSoapTest, ARefusedCancellationKeepsA)
{
    exec("UPDATE KORDA_VEN.ROMANEIO SET STATUS_MONITORAMENTO = 'A', PROTOCOLO_ENVIO_MONI = 987 "
         "WHERE SEQUENCIAL_ROMANEIO = 8701");
    fake.answer({0, QStringLiteral("Viagem em andamento"), {}});
    const Envio e = cancela();
    EXPECT_EQ(e.codigo, 0);
    EXPECT_EQ(e.mensagem, u"0 - Viagem em andamento");
    // A refused sending is stored as P, but a refused cancellation must not change the status, and
    // date and user stay null because nothing was cancelled.
    EXPECT_EQ(romaneio("STATUS_MONITORAMENTO"), u"A");
    EXPECT_TRUE(romaneioNulo("DATA_CANCELAMENTO_MONI"));
    EXPECT_TRUE(romaneioNulo("USUARIO_CANCELAMENTO_MONI"));
}

// A manifest number that is no number refuses before the provider cancels.
TEST_F(ViagemSoapTest, ACancellationWithANonNumberIdentifierCallsNothing)
{
    exec("UPDATE KORDA_VEN.ROMANEIO SET STATUS_MONITORAMENTO = 'A' WHERE SEQUENCIAL_ROMANEIO = 8701");
    // An accepting reply is queued although no call is expected; if the check came too late, the
    // code would be 5 and the status C instead of -1 and A.
    fake.answer({5, QStringLiteral("Viagem cancelada"), {}});
    const Envio e = cancela(QStringLiteral("R-8701"));
    EXPECT_EQ(e.codigo, -1);
    EXPECT_EQ(e.mensagem, u"Falha no envio do XML. Erro: 'R-8701' não é um valor de ponto flutuante válido");
    EXPECT_TRUE(fake.calls().isEmpty());
    EXPECT_EQ(romaneio("STATUS_MONITORAMENTO"), u"A");
}
