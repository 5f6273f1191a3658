/*
 * Drives the SMP SOAP client against a local fake service and checks both directions: the XML,
 * namespaces and headers a call puts on the wire, and how replies, faults and HTTP errors come
 * back. The client finds its address through configuration fed by an environment variable, so
 * SetUp publishes the fake's endpoint there and forces a reload before each test body. A test
 * prepares an answer, calls the client, then inspects the recorded call or the returned object.
 * The variable belongs to the whole process, so TearDown removes it and reloads again.
 */
#include "module/integration/ISMP.h"

#include "fakes/soap/FakeSmpService.h"
#include "platform/net/NetError.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

// The ISMP client against the loopback service: what goes on the wire and
// how replies read back.
class SmpSoapTest : public ::testing::Test {
protected:
    // Common prefix of the data namespaces: M() and the namespace of the cancel request are built
    // by appending to it. S() is separate and covers the operation element and plain arguments
    // such as token.
    static QString base() { return QStringLiteral("http://schemas.datacontract.org/2004/07/"); }
    static QString S() { return QStringLiteral("http://tempuri.org/"); }
    static QString M() { return base() + QStringLiteral("ApisulLog.Integracao.Modelo"); }

    void SetUp() override
    {
        // A failed ASSERT returns from SetUp, so the variable is not pointed at a fake that did
        // not start. Googletest then skips the test body but still runs TearDown.
        ASSERT_TRUE(fake.start());
        qputenv("KORDA_APISUL_SMP_URL", fake.endpoint().toUtf8());
        // The reload must follow qputenv, or the client could keep an address read earlier.
        ismp::RecarregaConfiguracaoSMP();
    }
    void TearDown() override
    {
        fake.stop();
        qunsetenv("KORDA_APISUL_SMP_URL");
        ismp::RecarregaConfiguracaoSMP();
    }
    // Needs at least one recorded call, because last() on an empty QList is not allowed. Use it
    // only after the client has sent something.
    const fakes::FakeSmpService::Call& ultima() const { return fake.calls().last(); }

    fakes::FakeSmpService fake{S(), base()};
};

// Observacao is assigned first but expected second, so the order on the wire comes from the type
// and not from the caller's assignments.
TEST_F(SmpSoapTest, OnlyAssignedMembersAreWrittenInOrderEachInItsTypesNamespace)
{
    ismp::SMPModeloIntegracao smp;
    smp.Observacao = QStringLiteral("carga fria");
    smp.CNPJEmbarcador = QStringLiteral("55666777000188");
    fake.answer({});
    ismp::ObtemClienteSMP()->InsereSMP(987654, &smp);

    const auto& c = ultima();
    // Without a parsed body the path lookups below would say nothing, so the test stops here.
    ASSERT_TRUE(c.parsed);
    EXPECT_EQ(c.operation, u"InsereSMP");
    EXPECT_EQ(c.namespaceUri, S());
    // The empty path addresses the operation element itself, so this lists the call's arguments in
    // order.
    EXPECT_EQ(c.children({}), (QStringList{QStringLiteral("token"), QStringLiteral("smp")}));
    EXPECT_EQ(c.value(QStringLiteral("token")), u"987654");
    EXPECT_EQ(c.namespaceOf(QStringLiteral("token")), S());
    EXPECT_EQ(c.namespaceOf(QStringLiteral("smp")), M());
    EXPECT_EQ(c.children(QStringLiteral("smp")),
              (QStringList{QStringLiteral("CNPJEmbarcador"), QStringLiteral("Observacao")}));
    EXPECT_EQ(c.namespaceOf(QStringLiteral("smp/Observacao")), M());
    EXPECT_EQ(c.value(QStringLiteral("smp/Observacao")), u"carga fria");
    // The quotes are part of the header value, as SOAP 1.1 sends the action as a quoted URI;
    // text/xml is that version's content type as well.
    EXPECT_EQ(c.soapAction, "\"http://tempuri.org/ISMP/InsereSMP\"");
    EXPECT_EQ(c.contentType, "text/xml; charset=utf-8");
}

TEST_F(SmpSoapTest, ValuesListsAndDatesAsTheContractWritesThem)
{
    ismp::SMPModeloIntegracao smp;
    smp.AnoSMP = 0; // assigned zero is written; NumeroSMP, never assigned, is not
    // The offset has to survive as written. Converting 08:30-04:00 to 12:30 UTC would keep the
    // instant but fail the text comparison below.
    smp.DataInicioViagem = net::soapDateTimeKeepingOffset(QStringLiteral("2026-05-02T08:30:00.000-04:00"));
    for (const char* placa : {"ABC1D23", "DEF4G56", "GHI7J89"}) {
        // append() is cast to the list's element type to reach its members. The static_cast is
        // unchecked, so the type named must be the one that list really creates.
        auto& v = static_cast<ismp::VeiculoModeloIntegracao&>(smp.Veiculos.append());
        v.Placa = QString::fromLatin1(placa);
        v.Autonomo = true;
    }
    auto& ponto = static_cast<ismp::SMPPontoModeloIntegracao&>(smp.Pontos.append());
    auto& carga = static_cast<ismp::SMPPontoCargaModeloIntegracao&>(ponto.Cargas.append());
    carga.ValorCarga = QString();
    auto& coordenada = static_cast<ismp::Coordenada&>(ponto.Coordenadas.append());
    coordenada.Latitude = -20.4697;
    fake.answer({});
    ismp::ObtemClienteSMP()->InsereSMP(1, &smp);

    const auto& c = ultima();
    EXPECT_EQ(c.value(QStringLiteral("smp/AnoSMP")), u"0");
    // A missing element converts to false, while a present but empty one compares equal to empty
    // text, as ValorCarga does below. That keeps "left out" and "empty" apart.
    EXPECT_FALSE(c.value(QStringLiteral("smp/NumeroSMP")));
    EXPECT_EQ(c.value(QStringLiteral("smp/DataInicioViagem")), u"2026-05-02T08:30:00.000-04:00");
    EXPECT_EQ(c.count(QStringLiteral("smp/Veiculos")), 1);
    // One wrapper element holds the three items. Path indexes start at 1, so [3] is GHI7J89, the
    // last one appended.
    EXPECT_EQ(c.count(QStringLiteral("smp/Veiculos/VeiculoModeloIntegracao")), 3);
    EXPECT_EQ(c.namespaceOf(QStringLiteral("smp/Veiculos/VeiculoModeloIntegracao[2]")), M());
    EXPECT_EQ(c.value(QStringLiteral("smp/Veiculos/VeiculoModeloIntegracao[3]/Placa")), u"GHI7J89");
    EXPECT_EQ(c.value(QStringLiteral("smp/Veiculos/VeiculoModeloIntegracao[1]/Autonomo")), u"true");
    EXPECT_EQ(c.children(QStringLiteral("smp/Veiculos/VeiculoModeloIntegracao[1]")),
              (QStringList{QStringLiteral("Autonomo"), QStringLiteral("Placa")}));
    // A decimal assigned the empty text is an empty element.
    EXPECT_EQ(
        c.value(QStringLiteral("smp/Pontos/SMPPontoModeloIntegracao/Cargas/SMPPontoCargaModeloIntegracao/"
                               "ValorCarga")),
        u"");
    EXPECT_EQ(c.value(QStringLiteral("smp/Pontos/SMPPontoModeloIntegracao/Coordenadas/Coordenada/Latitude")),
              u"-20.4697");
}

TEST_F(SmpSoapTest, SearchAndCancelCarryTheirRequestsInTheCallNamespace)
{
    ismp::CancelaSMPModeloIntegracao cancela;
    cancela.NumeroSMP = 123456;
    cancela.AnoSMP = 2023;
    fake.answer({});
    ismp::ObtemClienteSMP()->CancelaSMP(5, &cancela);
    EXPECT_EQ(ultima().soapAction, "\"http://tempuri.org/ISMP/CancelaSMP\"");
    // The request's members live in the Modelo.Chamada namespace, not in the M() used for the
    // trip's members.
    EXPECT_EQ(ultima().namespaceOf(QStringLiteral("cancelaSMPModeloIntegracao/AnoSMP")),
              base() + QStringLiteral("ApisulLog.Integracao.Modelo.Chamada"));
    EXPECT_EQ(ultima().children(QStringLiteral("cancelaSMPModeloIntegracao")),
              (QStringList{QStringLiteral("AnoSMP"), QStringLiteral("NumeroSMP")}));

    ismp::BuscaSMPModeloIntegracao busca;
    busca.NumeroSMP = 7;
    fake.answer({});
    ismp::ObtemClienteSMP()->BuscaSMP(5, &busca);
    EXPECT_EQ(ultima().children(QStringLiteral("buscaSMPModeloIntegracao")),
              QStringList{QStringLiteral("NumeroSMP")});
    // A record argument left out is nil.
    fake.answer({});
    ismp::ObtemClienteSMP()->BuscaSMP(5, nullptr);
    EXPECT_TRUE(ultima().nil(QStringLiteral("buscaSMPModeloIntegracao")));
}

TEST_F(SmpSoapTest, RepliesReadWhatIsThereAndLeaveTheRestUnassigned)
{
    using R = fakes::FakeSmpService::Reply;
    ismp::SMPModeloIntegracao smp;

    R semOk;
    semOk.nilLists = true;
    fake.answer(semOk);
    auto r1 = ismp::ObtemClienteSMP()->InsereSMP(1, &smp);
    // value_or(false) lets an absent flag and an explicit false both read as not accepted.
    EXPECT_FALSE(r1->TransacaoOk.value_or(false));
    EXPECT_EQ(r1->MensagensErro.size(), 0u);
    // A nil list still answers size() with 0, so assigned() is needed to see that no list was
    // received.
    EXPECT_FALSE(r1->MensagensErro.assigned());
    EXPECT_FALSE(r1->NumeroSMP);

    R aceito;
    aceito.transacaoOk = true;
    aceito.numeroSMP = 123456;
    aceito.anoSMP = 2023;
    aceito.sucessos = QList<fakes::FakeSmpService::Message>{{10, QStringLiteral("Inserida")}};
    fake.answer(aceito);
    auto r2 = ismp::ObtemClienteSMP()->InsereSMP(1, &smp);
    EXPECT_TRUE(r2->TransacaoOk.value_or(false));
    EXPECT_EQ(r2->NumeroSMP.value_or(0), 123456);
    EXPECT_EQ(r2->AnoSMP.value_or(0), 2023);
    // Stops the test before the [0] accesses below if the message list came back empty.
    ASSERT_EQ(r2->MensagensSucesso.size(), 1u);
    EXPECT_EQ(r2->MensagensSucesso[0].Codigo.value_or(0), 10);
    EXPECT_EQ(r2->MensagensSucesso[0].Mensagem.value(), u"Inserida");

    ismp::BuscaSMPModeloIntegracao busca;
    R nilSmp;
    nilSmp.transacaoOk = true;
    nilSmp.smpNil = true;
    fake.answer(nilSmp);
    // A successful transaction can still carry no trip, so callers must check SMP for null
    // separately from TransacaoOk.
    EXPECT_EQ(ismp::ObtemClienteSMP()->BuscaSMP(1, &busca)->SMP.get(), nullptr);
}

TEST_F(SmpSoapTest, FaultsAndTransportFailuresRaiseWithTheirText)
{
    ismp::CancelaSMPModeloIntegracao cancela;
    fake.fault(QStringLiteral("Token inválido"));
    try {
        ismp::ObtemClienteSMP()->CancelaSMP(1, &cancela);
        // Reaching this line means the call returned normally. FAIL() leaves the test by
        // returning, so by default the catch below does not swallow it.
        FAIL() << "no exception";
    } catch (const net::Error& e) {
        EXPECT_EQ(e.message(), u"Token inválido");
    }
    fake.status(503);
    EXPECT_THROW(ismp::ObtemClienteSMP()->CancelaSMP(1, &cancela), net::Error);
}

TEST_F(SmpSoapTest, TheFormsComponentSeesTheRequestAndTheAddressIsRequired)
{
    ismp::THTTPRIO componente;
    QByteArray visto;
    componente.OnBeforeExecute = [&](const QByteArray& pedido) { visto = pedido; };
    ismp::SMPModeloIntegracao smp;
    smp.Observacao = QStringLiteral("x");
    fake.status(500);
    // The hook gets the request before the answer is known, so visto is filled even though the 500
    // makes the call throw. The recorded body must then match it byte for byte.
    EXPECT_THROW(ismp::ObtemClienteSMP(false, {}, &componente)->InsereSMP(3, &smp), net::Error);
    EXPECT_EQ(visto, fake.calls().last().body);
    EXPECT_EQ(componente.URL, fake.endpoint());

    qunsetenv("KORDA_APISUL_SMP_URL");
    ismp::RecarregaConfiguracaoSMP();
    try {
        // With no address configured, obtaining the client already throws, before any operation is
        // called, and the message names the setting to fill in.
        ismp::ObtemClienteSMP();
        FAIL() << "no exception";
    } catch (const net::Error& e) {
        EXPECT_TRUE(e.message().contains(u"Monitoramento/EnderecoSMP")) << e.message().toStdString();
    }
}

TEST_F(SmpSoapTest, ThroughTheServiceDescriptionTheAddressOfItsPortIsUsed)
{
    const QByteArray wsdl =
        "<?xml version=\"1.0\"?><wsdl:definitions xmlns:wsdl=\"http://schemas.xmlsoap.org/wsdl/\""
        " xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\"><wsdl:service name=\"Outro\"><wsdl:port "
        "name=\"BasicHttpBinding_ISMP\"><soap:address location=\"http://127.0.0.1:1/errado\"/></wsdl:port>"
        "</wsdl:service><wsdl:service name=\"SMP\"><wsdl:port name=\"BasicHttpBinding_ISMP\"><soap:address "
        "location=\"" +
        fake.endpoint().toUtf8() + "\"/></wsdl:port></wsdl:service></wsdl:definitions>";
    fake.server().route("GET", fakes::FakeSmpService::path, fakes::HttpAnswer::bytes(wsdl, "text/xml"));
    ismp::THTTPRIO componente;
    ismp::FinalizaSMPModeloIntegracao finaliza;
    finaliza.NumeroSMP = 3;
    fake.answer({});
    ismp::ObtemClienteSMP(true, {}, &componente)->FinalizaSMP(1, &finaliza);
    EXPECT_EQ(componente.WSDLLocation, fake.endpoint() + QStringLiteral("?singleWsdl"));
    EXPECT_EQ(componente.Service, u"SMP");
    EXPECT_EQ(componente.Port, u"BasicHttpBinding_ISMP");
    // Fetching the description is not recorded as a call, so only FinalizaSMP is counted.
    ASSERT_EQ(fake.calls().size(), 1);
    EXPECT_EQ(fake.calls().last().operation, u"FinalizaSMP");
    EXPECT_EQ(fake.server().requests("GET", fakes::FakeSmpService::path).first().target,
              QByteArray(fakes::FakeSmpService::path) + "?singleWsdl");
}
