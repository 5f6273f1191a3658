/*
 * Checks the SOAP client by the messages that reach a fake service: which elements are sent, in
 * what order and text form, and how replies, faults and HTTP errors come back to the caller. A
 * test queues the reply first, then calls the client, then inspects the received call. The last
 * two tests need no service and convert decimals and dates directly, since those text forms are
 * what the messages are made of.
 */
#include "tests/integration_card/PrintQt.h"

#include "module/integration/SiviraFullWebService.h"

#include "fakes/soap/FakeSoapService.h"
#include "platform/net/NetError.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace sivirafull;

namespace {

// Seconds are fixed at 0 and the last argument is milliseconds: utc(2024, 5, 6, 6, 5, 7) is
// 06:05:00.007.
QDateTime utc(int y, int mo, int d, int h, int mi, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, 0, ms), Qt::UTC);
}

// GoogleTest builds a new fixture object for each test, so calls and queued replies of one test do
// not reach the next.
class SiviraFullTest : public ::testing::Test {
protected:
    // Makes a new proxy for each call and lets its exceptions through. A test that asks the proxy
    // something afterwards has to create and hold its own.
    std::unique_ptr<Retorno2> importa(Viagem& v)
    {
        return ObtemSiviraFullSoap(fake.endpoint())->ImportarViagem(QStringLiteral("ravex-user"), senha, v);
    }
    // Refers to the latest entry in the fake's list, so a call must have been made before.
    const fakes::FakeSoapService::Call& call() const { return fake.calls().last(); }

    // The fault test repeats this text inside its reply; change both together, or the masking is
    // no longer tested.
    const QString senha = QStringLiteral("s3nh@-ravex");
    fakes::FakeSoapService fake;
};

} // namespace

// A trip whose optional members were never assigned carries only the
// required and nillable ones, in declared order, with the login first.
TEST_F(SiviraFullTest, AnUnassignedTripCarriesOnlyRequiredAndNillableMembers)
{
    fake.answer({1, QStringLiteral("ok"), {}});
    Viagem v;
    importa(v);

    ASSERT_EQ(fake.calls().size(), 1);
    const auto& c = call();
    EXPECT_TRUE(c.parsed);
    EXPECT_EQ(c.operation, u"ImportarViagem");
    EXPECT_EQ(c.namespaceUri, NamespaceSiviraFull());
    // The header's value includes the quotation marks around the address of the operation.
    EXPECT_EQ(c.soapAction, '"' + (NamespaceSiviraFull() + QStringLiteral("/ImportarViagem")).toUtf8() + '"');
    EXPECT_EQ(c.contentType, "text/xml; charset=utf-8");
    EXPECT_EQ(c.children(QString()), (QStringList{u"Login"_qs, u"Senha"_qs, u"Viagem"_qs}));
    EXPECT_EQ(c.value(QStringLiteral("Login")), u"ravex-user"_qs);
    // The whole list is compared, so order counts as well as presence. Optional members such as
    // Identificador and Entregas are missing because nothing assigned them.
    EXPECT_EQ(c.children(QStringLiteral("Viagem")),
              (QStringList{u"EstimativaInicio"_qs, u"EstimativaFim"_qs, u"IdCliente"_qs, u"IdEmbarcador"_qs,
                           u"IdUnidade"_qs, u"IdCooperativa"_qs, u"IdTransportadora"_qs,
                           u"TemperaturaMinima"_qs, u"TemperaturaMaxima"_qs, u"Peso"_qs, u"Valor"_qs,
                           u"Cubagem"_qs, u"ViagemPrioritaria"_qs, u"QtdCaixas"_qs, u"PossuiOrdemEspecial"_qs,
                           u"InicioCarregamento"_qs, u"FimCarregamento"_qs, u"InicioPreFrio"_qs}));
    EXPECT_TRUE(c.nil(QStringLiteral("Viagem/InicioCarregamento")));
    EXPECT_TRUE(c.nil(QStringLiteral("Viagem/Peso")));
    // Required members that cannot be nil go out with their default value when unassigned: the
    // zero date, 0 or false.
    EXPECT_EQ(c.value(QStringLiteral("Viagem/EstimativaInicio")), u"1899-12-30T00:00:00.000Z"_qs);
    EXPECT_EQ(c.value(QStringLiteral("Viagem/IdCliente")), u"0"_qs);
    EXPECT_EQ(c.value(QStringLiteral("Viagem/PossuiOrdemEspecial")), u"false"_qs);
}

// Assigned members go out in their wire forms; an assigned empty list is an
// empty element; entries are named after their type.
TEST_F(SiviraFullTest, AssignedMembersTakeTheirWireForms)
{
    fake.answer({1, QStringLiteral("ok"), {}});
    Viagem v;
    // Assigning is what counts, not the content: even a null string makes the member go out as an
    // empty element, whereas the delivery's Codigo, never touched, is absent below.
    v.Identificador = QString();
    v.EstimativaInicio = utc(2024, 5, 6, 14, 30);
    v.Valor = net::SoapDecimal::fromDouble(1234.56);
    v.InicioCarregamento = utc(2024, 5, 6, 6, 5, 7);
    v.PossuiOrdemEspecial = true;
    v.Entregas.resize(1);
    v.Entregas[0].Sequencia = -2;
    v.Entregas[0].NotasFiscais.resize(1);
    // Resizing to 0 looks idle but marks the list as assigned; without it there would be no Itens
    // element.
    v.Entregas[0].NotasFiscais[0].Itens.resize(0);
    importa(v);

    const auto& c = call();
    EXPECT_EQ(c.value(QStringLiteral("Viagem/Identificador")), QString());
    EXPECT_EQ(c.value(QStringLiteral("Viagem/EstimativaInicio")), u"2024-05-06T14:30:00.000Z"_qs);
    EXPECT_EQ(c.value(QStringLiteral("Viagem/InicioCarregamento")), u"2024-05-06T06:05:00.007Z"_qs);
    EXPECT_EQ(c.value(QStringLiteral("Viagem/Valor")), u"1234.56"_qs);
    EXPECT_EQ(c.value(QStringLiteral("Viagem/PossuiOrdemEspecial")), u"true"_qs);
    EXPECT_EQ(c.count(QStringLiteral("Viagem/Entregas/Entrega")), 1);
    EXPECT_EQ(c.value(QStringLiteral("Viagem/Entregas/Entrega/Sequencia")), u"-2"_qs);
    EXPECT_EQ(c.count(QStringLiteral("Viagem/Entregas/Entrega/NotasFiscais/NotaFiscal")), 1);
    EXPECT_EQ(c.children(QStringLiteral("Viagem/Entregas/Entrega/NotasFiscais/NotaFiscal/Itens")),
              QStringList());
    // An empty list of children would also fit a missing element, so its presence is checked on
    // its own.
    EXPECT_TRUE(c.value(QStringLiteral("Viagem/Entregas/Entrega/NotasFiscais/NotaFiscal/Itens")).has_value());
    EXPECT_FALSE(c.value(QStringLiteral("Viagem/Entregas/Entrega/Codigo")).has_value());
}

// value() gives empty text for an element the reply did not contain, so callers can read it
// without asking first; assigned() still tells that it was absent.
TEST_F(SiviraFullTest, AReplyWithoutMensagemReadsAsEmptyText)
{
    fake.answer({987, std::nullopt, QStringLiteral("8701")});
    Viagem v;
    // The proxy is held in a variable because the last request is read from it after the call.
    const std::shared_ptr<SiviraFullWebServiceSoap> proxy = ObtemSiviraFullSoap(fake.endpoint());
    const std::unique_ptr<Retorno2> r = proxy->ImportarViagem(QStringLiteral("ravex-user"), senha, v);
    // The request is kept as it was sent, for a caller that stores it.
    EXPECT_EQ(proxy->UltimaRequisicao(), call().body);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Id, 987);
    EXPECT_EQ(r->Mensagem.value(), QString());
    EXPECT_FALSE(r->Mensagem.assigned());
    EXPECT_EQ(r->Identificador.value(), u"8701");
}

// Arguments go out in the order of the method's parameters, and an empty one, here Cnpj, is still
// sent as an empty element.
TEST_F(SiviraFullTest, CancelarViagemCarriesItsArgumentsInOrder)
{
    fake.answer({5, QStringLiteral("cancelada"), {}});
    const std::unique_ptr<Retorno2> r =
        ObtemSiviraFullSoap(fake.endpoint())
            ->CancelarViagem(QStringLiteral("u"), senha, 987, QStringLiteral("8701"), QString(),
                             QStringLiteral("17"));
    EXPECT_EQ(r->Id, 5);
    EXPECT_EQ(r->Mensagem.value(), u"cancelada");
    const auto& c = call();
    EXPECT_EQ(c.operation, u"CancelarViagem");
    EXPECT_EQ(c.children(QString()), (QStringList{u"Login"_qs, u"Senha"_qs, u"IdViagem"_qs,
                                                  u"Identificador"_qs, u"Cnpj"_qs, u"Anomalia"_qs}));
    EXPECT_EQ(c.value(QStringLiteral("IdViagem")), u"987"_qs);
    EXPECT_EQ(c.value(QStringLiteral("Cnpj")), QString());
    EXPECT_EQ(c.value(QStringLiteral("Anomalia")), u"17"_qs);
}

// A fault raises its text (the password it may echo masked); an HTTP error
// without a fault raises too; neither gives a reply.
TEST_F(SiviraFullTest, FaultsAndHttpErrorsRaise)
{
    // The two outcomes are queued in order: the first call gets the fault, the second the 503
    // without a fault.
    fake.fault(QStringLiteral("Login ravex-user com senha s3nh@-ravex recusado"));
    fake.status(503);
    Viagem v;
    // Both start empty, so a call that does not raise leaves its text empty and fails the checks
    // below.
    QString primeira, segunda;
    try {
        importa(v);
    } catch (const net::Error& e) {
        primeira = e.message();
    }
    try {
        importa(v);
    } catch (const net::Error& e) {
        segunda = e.message();
    }
    EXPECT_TRUE(primeira.startsWith(u"Login ravex-user com senha ")) << primeira.toStdString();
    EXPECT_FALSE(primeira.contains(senha));
    EXPECT_FALSE(segunda.isEmpty());
    EXPECT_EQ(fake.calls().size(), 2);
}

TEST(SoapDecimalTest, TextsOfNumbers)
{
    struct Caso {
        double valor;
        const char* texto;
    };
    // 0.1 + 0.2 is slightly more than 0.3 as a double, and the text must not show it. Very small
    // and very large values are written out in digits, since the exponent form is refused when
    // text is read.
    const Caso casos[] = {
        {1234.56, "1234.56"}, {0.1 + 0.2, "0.3"},         {0, "0"}, {-5, "-5"}, {1e-7, "0.0000001"},
        {-0.04, "-0.04"},     {1e16, "10000000000000000"}};
    for (const Caso& c : casos)
        EXPECT_EQ(net::SoapDecimal::fromDouble(c.valor).text(), QString::fromLatin1(c.texto)) << c.texto;
    // Text keeps its digits as given, trailing zero included, and only the blanks around it go.
    // This differs from fromDouble, which has no trailing zeros to keep.
    EXPECT_EQ(net::SoapDecimal::fromText(QStringLiteral(" -12.50 ")).text(), u"-12.50");
    EXPECT_THROW(net::SoapDecimal::fromText(QStringLiteral("1,5")), net::Error);
    EXPECT_THROW(net::SoapDecimal::fromText(QStringLiteral("1e5")), net::Error);
}

TEST(SoapDateTimeTest, TextAndBack)
{
    EXPECT_EQ(net::soapDateTimeText(utc(2024, 5, 6, 14, 30)), u"2024-05-06T14:30:00.000Z");
    const QDateTime brt(QDate(2024, 5, 6), QTime(11, 30), QTimeZone(-3 * 3600));
    // The offset of the value is written as it is, not converted to UTC.
    EXPECT_EQ(net::soapDateTimeText(brt), u"2024-05-06T11:30:00.000-03:00");
    // Reading adds the three hours back: 11:30 at -03:00 is 14:30 UTC, with the 250 milliseconds
    // kept.
    EXPECT_EQ(net::soapDateTimeFromText(QStringLiteral("2024-05-06T11:30:00.250-03:00")),
              utc(2024, 5, 6, 14, 30, 250));
    // A text without an offset is taken as UTC, not as local time.
    EXPECT_EQ(net::soapDateTimeFromText(QStringLiteral("2024-05-06T14:30:00")), utc(2024, 5, 6, 14, 30));
    // An unreadable date gives an invalid QDateTime and does not raise, unlike the decimals above,
    // so a caller has to test isValid().
    EXPECT_FALSE(net::soapDateTimeFromText(QStringLiteral("06/05/2024")).isValid());
}
