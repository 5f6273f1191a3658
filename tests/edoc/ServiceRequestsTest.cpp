/*
 * Drives the document component over HTTP against a fake authority on the loopback and checks both
 * ends: the answer the component returns and the request the authority recorded. Messages going
 * either way are validated with the same schemas, and a few bodies are also compared literally.
 * The other half is refusal: a request outside its schema must end in an exception and leave no
 * trace at the authority. The fixture writes the certificate first, then a test builds its
 * components, calls them and reads the recorded requests.
 */
#include "fakes/sefaz/FakeSefaz.h"
#include "fakes/sefaz/SigningCertificate.h"
#include "platform/edoc/Component.h"
#include "platform/edoc/Error.h"
#include "platform/edoc/SchemaValidation.h"
#include "platform/net/HttpClient.h"
#include "tests/edoc/QStringPrint.h"
#include "tests/edoc/Recusa.h"

#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

using edoc::DocumentKind;
using edoc::SchemaKind;
using fakes::FakeSefaz;

namespace {

// The components of an issuer of Paraná with its certificate, speaking to
// the loopback authority.
class ServiceRequestsTest : public ::testing::Test {
protected:
    // The file must exist before a component is built on its path. A failed ASSERT here keeps the
    // test body from running, so a certificate problem is not mistaken for a fault in the
    // requests.
    void SetUp() override
    {
        ASSERT_TRUE(fakes::writeSigningPem(pasta.filePath(QStringLiteral("empresa.pem")), 40));
    }
    // Returns a new component on each call, so a test may alter its fields, as one does with the
    // state, without touching the others. The cnpj and uf set here are the values later expected
    // among the request parameters.
    edoc::DocumentComponent componente(DocumentKind kind) const
    {
        edoc::DocumentComponent c(kind, 1, {sefaz.url(), 3000});
        c.cnpj = QStringLiteral("12345678000199");
        c.uf = QStringLiteral("PR");
        c.certificatePath = pasta.filePath(QStringLiteral("empresa.pem"));
        return c;
    }
    static std::string Erro(const std::function<void()>& f) { return edoc_teste::Erro(f); }
    // GoogleTest builds a new fixture for each test, so the recorded requests start afresh. The
    // absolute indexes and the counts below depend on it.
    QTemporaryDir pasta;
    FakeSefaz sefaz;
};

// Each kind's status and situation requests are the authority's messages,
// and so are the answers.
TEST_F(ServiceRequestsTest, StatusESituacaoDeCadaTipoNoEsquemaPedidoEResposta)
{
    // What one document kind must produce: the address and the request and answer schemas of its
    // status call, the same for its query, and a key to query.
    struct Caso {
        DocumentKind kind;
        const char* modelo;
        const char* statusPath;
        SchemaKind status, retStatus;
        const char* queryPath;
        SchemaKind query, retQuery;
        const char* chave;
    };
    // The NFC-e has its own status address but is queried at the NF-e's, with the NF-e's schemas.
    // The keys differ by model in digits 21 and 22: 41 2612 12345678000199 55 for the NF-e, then
    // 65, 57 and 58.
    const Caso casos[] = {
        {DocumentKind::Nfe, "NFE", "/nfe/status", SchemaKind::NfeConsStat, SchemaKind::NfeRetConsStat,
         "/nfe/consulta", SchemaKind::NfeConsSit, SchemaKind::NfeRetConsSit,
         "41261212345678000199550010000000011000000010"},
        {DocumentKind::Nfce, "NFCE", "/nfce/status", SchemaKind::NfeConsStat, SchemaKind::NfeRetConsStat,
         "/nfe/consulta", SchemaKind::NfeConsSit, SchemaKind::NfeRetConsSit,
         "41261212345678000199650010000000011000000010"},
        {DocumentKind::Cte, "CTE", "/cte/status", SchemaKind::CteConsStat, SchemaKind::CteRetConsStat,
         "/cte/consulta", SchemaKind::CteConsSit, SchemaKind::CteRetConsSit,
         "41261212345678000199570010000008011000000010"},
        {DocumentKind::Mdfe, "MDFE", "/mdfe/status", SchemaKind::MdfeConsStat, SchemaKind::MdfeRetConsStat,
         "/mdfe/consulta", SchemaKind::MdfeConsSit, SchemaKind::MdfeRetConsSit,
         "41261212345678000199580010000000071000000070"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.modelo);
        // The key is handed to the authority before the query asks about it.
        sefaz.setIssued(QString::fromLatin1(c.chave), QStringLiteral("141260000000001"));
        edoc::DocumentComponent componenteDoTipo = componente(c.kind);
        const QString status = componenteDoTipo.serviceStatus();
        const QString situacao = componenteDoTipo.queryByKey(QString::fromLatin1(c.chave));
        // Guards the subtraction below, which would wrap around with fewer than two requests. The
        // authority is shared by the whole loop, so this round's pair is the last two entries: in
        // the fourth round, entries 6 and 7 of 8.
        ASSERT_GE(sefaz.requests().size(), 2u);
        const FakeSefaz::Request& pedidoStatus = sefaz.requests()[sefaz.requests().size() - 2];
        const FakeSefaz::Request& pedidoSituacao = sefaz.requests().back();
        EXPECT_EQ(pedidoStatus.path, QString::fromLatin1(c.statusPath));
        EXPECT_EQ(edoc::schemaError(pedidoStatus.body.toUtf8(), c.status), QString());
        EXPECT_EQ(edoc::schemaError(status.toUtf8(), c.retStatus), QString());
        EXPECT_TRUE(status.contains(u"<cStat>107</cStat><xMotivo>Serviço em operação</xMotivo>"))
            << status.toStdString();
        EXPECT_EQ(pedidoStatus.parameter(QStringLiteral("modo")), u"NORMAL");
        EXPECT_EQ(pedidoSituacao.path, QString::fromLatin1(c.queryPath));
        EXPECT_EQ(edoc::schemaError(pedidoSituacao.body.toUtf8(), c.query), QString());
        EXPECT_EQ(edoc::schemaError(situacao.toUtf8(), c.retQuery), QString());
        for (const FakeSefaz::Request* p : {&pedidoStatus, &pedidoSituacao}) {
            EXPECT_EQ(p->parameter(QStringLiteral("modelo")), QString::fromLatin1(c.modelo));
            EXPECT_EQ(p->parameter(QStringLiteral("uf")), u"PR");
            EXPECT_EQ(p->parameter(QStringLiteral("cnpj")), u"12345678000199");
        }
    }
    // The NF-e's status names the state; the manifests' national service none.
    EXPECT_EQ(sefaz.requests()[0].body,
              u"<?xml version=\"1.0\"?><consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
              u"versao=\"4.00\"><tpAmb>2</tpAmb>"
              u"<cUF>41</cUF><xServ>STATUS</xServ></consStatServ>");
    // Two requests per kind put the manifest, fourth in the table, at 3 * 2 = 6. Adding a row
    // before it, or another request per round, shifts this index.
    EXPECT_EQ(sefaz.requests()[6].body,
              u"<?xml version=\"1.0\"?><consStatServMDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\" "
              u"versao=\"3.00\"><tpAmb>2</tpAmb>"
              u"<xServ>STATUS</xServ></consStatServMDFe>");
    // Entry 1 is the query of the first row, right after its status request.
    EXPECT_EQ(
        sefaz.requests()[1].body,
        u"<?xml version=\"1.0\"?><consSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
        u"versao=\"4.00\"><tpAmb>2</tpAmb>"
        u"<xServ>CONSULTAR</xServ><chNFe>41261212345678000199550010000000011000000010</chNFe></consSitNFe>");
}

// A request its schema refuses is not sent: the clerk reads the schema's
// message. One sent past the component the authority answers 215 with it.
TEST_F(ServiceRequestsTest, PedidoForaDoEsquemaRecusadoAntesDoEnvioEPelaAutoridade)
{
    // Only the exception matters, so the result is discarded. The "recusa: " prefix proves that it
    // was a SchemaRefusal and not another edoc::Error.
    EXPECT_EQ(
        Erro([&] { (void)componente(DocumentKind::Nfe).queryByKey(QStringLiteral("4126")); }),
        "recusa: Falha no Schema XML da consulta: Linha 1: Element 'chNFe': [facet 'pattern'] The value "
        "'4126' is not accepted by the pattern '[0-9]{44}'.");
    // An unknown state is not rejected by name: it leaves cUF empty and the schema stops it. The
    // comparison covers just the start of the message, since the list of accepted codes follows.
    edoc::DocumentComponent semEstado = componente(DocumentKind::Cte);
    semEstado.uf = QStringLiteral("XX");
    EXPECT_TRUE(
        Erro([&] { (void)semEstado.serviceStatus(); })
            .starts_with("recusa: Falha no Schema XML da consulta do status do serviço: Linha 1: Element "
                         "'cUF': [facet 'enumeration'] The value '' is not an element of the set"));
    EXPECT_EQ(
        Erro([&] { (void)componente(DocumentKind::Nfe).queryReceipt(QStringLiteral("recibo")); }),
        "recusa: Falha no Schema XML da consulta do recibo: Linha 1: Element 'nRec': [facet 'pattern'] The "
        "value 'recibo' is not accepted by the pattern '[0-9]{15}'.");
    // Three refused calls and no request recorded: the check happens before anything is sent.
    EXPECT_TRUE(sefaz.requests().empty());

    // The authority is prepared to answer 100, yet 215 is expected below, so its schema check
    // comes ahead of the prepared answer.
    sefaz.answer(FakeSefaz::NfeQuery,
                 FakeSefaz::Answer::status(100, QStringLiteral("Autorizado o uso da NF-e")));
    // Posting with the plain HTTP client skips the component's own check, which would have stopped
    // this key. The path is appended as text, so the authority's URL has to end in a slash.
    net::HttpClient http;
    const QString resposta =
        http.post(QUrl(sefaz.url().toString() + QStringLiteral("nfe/consulta")),
                  "<consSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
                  "<xServ>CONSULTAR</xServ><chNFe>4126</chNFe></consSitNFe>")
            .text();
    // A rejection must fit the answer's schema as well.
    EXPECT_EQ(edoc::schemaError(resposta.toUtf8(), SchemaKind::NfeRetConsSit), QString());
    EXPECT_TRUE(
        resposta.contains(u"<cStat>215</cStat><xMotivo>Rejeição: Falha no schema XML: Linha 1: Element "
                          u"'chNFe': [facet 'pattern'] The value '4126' is not accepted by the pattern "
                          u"'[0-9]{44}'.</xMotivo>"))
        << resposta.toStdString();
}

// The voiding of a range is an inutNFe signed as the NF-e are, its Id built
// from its fields; a justification shorter than the schema's fifteen
// characters is refused before it is signed.
TEST_F(ServiceRequestsTest, InutilizacaoAssinadaNoEsquemaPedidoEResposta)
{
    edoc::DocumentComponent nfe = componente(DocumentKind::Nfe);
    const QString resposta =
        nfe.voidRange(QString(), QStringLiteral("26"), QStringLiteral("12345678000199"), QStringLiteral("55"),
                      QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("12"),
                      QStringLiteral("Numeros pulados na emissao"));
    // Fatal, because the next line takes the last request and needs one to exist.
    ASSERT_EQ(sefaz.count(FakeSefaz::NfeVoid), 1);
    const FakeSefaz::Request& pedido = sefaz.requests().back();
    EXPECT_EQ(edoc::schemaError(pedido.body.toUtf8(), SchemaKind::NfeInut), QString());
    // The Id joins 41, 26, 12345678000199, 55, 001, 000000010 and 000000012. Series and numbers
    // are padded with zeros there only; their own elements keep 1, 10 and 12. Ending the text at
    // "<Signature" fixes the signature right after infInut.
    EXPECT_TRUE(
        pedido.body.contains(u"<infInut Id=\"ID41261234567800019955001000000010000000012\"><tpAmb>2</tpAmb>"
                             u"<xServ>INUTILIZAR</xServ><cUF>41</cUF><ano>26</ano><CNPJ>12345678000199"
                             u"</CNPJ><mod>55</mod><serie>1</serie><nNFIni>10</nNFIni><nNFFin>12</nNFFin>"
                             u"<xJust>Numeros pulados na emissao</xJust></infInut><Signature"))
        << pedido.body.toStdString();
    EXPECT_EQ(edoc::schemaError(resposta.toUtf8(), SchemaKind::NfeRetInut), QString());
    EXPECT_TRUE(resposta.contains(u"<cStat>102</cStat>")) << resposta.toStdString();

    // "Pulados" has 7 characters, below the 15 required; the other arguments repeat the accepted
    // call, so the justification is the sole cause.
    EXPECT_EQ(Erro([&] {
                  (void)nfe.voidRange(QString(), QStringLiteral("26"), QStringLiteral("12345678000199"),
                                      QStringLiteral("55"), QStringLiteral("1"), QStringLiteral("10"),
                                      QStringLiteral("12"), QStringLiteral("Pulados"));
              }),
              "recusa: Falha no Schema XML da inutilização: Linha 1: Element 'xJust': [facet 'minLength'] "
              "The value "
              "has a length of '7'; this underruns the allowed minimum length of '15'.");
    // The count is cumulative: it is still the 1 of the accepted call, so the refused one never
    // reached the authority.
    EXPECT_EQ(sefaz.count(FakeSefaz::NfeVoid), 1);
}

} // namespace
