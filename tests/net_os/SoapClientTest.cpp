#include "platform/net/SoapClient.h"
#include "fakes/insurer/FakeInsurer.h"
#include "platform/net/NetError.h"

#include <gtest/gtest.h>

TEST(SoapClientTest, RpcCallCarriesActionLatin1ArgumentsAndReturnsTheResult)
{
    fakes::FakeInsurer insurer;
    insurer.answer(QStringLiteral("<Retorno><AVERBADO/></Retorno>"));
    const net::SoapClient soap(QUrl(insurer.endpoint()), QStringLiteral("urn:ATMWebSvr"));

    const QString result = soap.call(QStringLiteral("averbaCTe20"),
                                     {{QStringLiteral("usuario"), QStringLiteral("joão")},
                                      {QStringLiteral("xmlCTe"), QStringLiteral("<CTe>€</CTe>")}});

    EXPECT_EQ(result, u"<Retorno><AVERBADO/></Retorno>");
    ASSERT_EQ(insurer.calls().size(), 1);
    const fakes::FakeInsurer::Call& call = insurer.calls()[0];
    EXPECT_EQ(call.soapAction, "\"urn:ATMWebSvr#averbaCTe20\"");
    EXPECT_EQ(call.contentType, "text/xml; charset=ISO-8859-1");
    EXPECT_EQ(call.operation, u"averbaCTe20");
    EXPECT_EQ(call.argument(QStringLiteral("usuario")), u"joão");
    EXPECT_EQ(call.argument(QStringLiteral("xmlCTe")), u"<CTe>€</CTe>");
}

TEST(SoapClientTest, EnvelopeIsRpcEncodedInIso88591)
{
    const net::SoapClient soap(QUrl(QStringLiteral("http://127.0.0.1:1/index.soap")),
                               QStringLiteral("urn:ATMWebSvr"));
    const QByteArray xml =
        soap.envelope(QStringLiteral("listaErros"), {{QStringLiteral("senha"), QStringLiteral("é&€")}});
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"));
    EXPECT_TRUE(xml.contains("<NS1:listaErros xmlns:NS1=\"urn:ATMWebSvr\"><senha "
                             "xsi:type=\"xsd:string\">\xE9&amp;&#8364;</senha></NS1:listaErros>"));
    EXPECT_TRUE(xml.contains("SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\""));
}

TEST(SoapClientTest, AFaultIsAnErrorWithItsText)
{
    fakes::FakeInsurer insurer;
    insurer.fault(QStringLiteral("Usuário inválido"));
    const net::SoapClient soap(QUrl(insurer.endpoint()), QStringLiteral("urn:ATMWebSvr"));
    QString message;
    try {
        soap.call(QStringLiteral("averbaCTe20"), {});
    } catch (const net::Error& e) {
        message = e.message();
    }
    EXPECT_EQ(message, u"Usuário inválido");
}

// A fault that echoes the call's password is shown with it masked.
TEST(SoapClientTest, AFaultEchoingThePasswordShowsItMasked)
{
    fakes::FakeInsurer insurer;
    insurer.fault(QStringLiteral("Usuário ou senha inválidos: usuario=cliente senha=Av3rb@-2025"));
    const net::SoapClient soap(QUrl(insurer.endpoint()), QStringLiteral("urn:ATMWebSvr"));
    QString message;
    try {
        soap.call(QStringLiteral("averbaCTe20"), {{QStringLiteral("usuario"), QStringLiteral("cliente")},
                                                  {QStringLiteral("senha"), QStringLiteral("Av3rb@-2025")}});
    } catch (const net::Error& e) {
        message = e.message();
    }
    EXPECT_EQ(message, u"Usuário ou senha inválidos: usuario=cliente senha=******");
}
