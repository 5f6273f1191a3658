/*
 * Runs DocumentComponent against a fake SEFAZ and checks both directions: the request that arrived
 * and the reply or error that came back. A test may first queue scripted answers, then calls the
 * component and finally looks at the recorded requests. Queued answers are used up in order, after
 * which the fake falls back to its default answer. Rejections by the authority come back as
 * ordinary replies, while missing settings, HTTP errors and timeouts are raised as edoc::Error.
 */
#include "platform/edoc/Component.h"
#include "fakes/sefaz/FakeSefaz.h"
#include "fakes/sefaz/SigningCertificate.h"
#include "platform/edoc/Error.h"
#include "platform/edoc/SchemaValidation.h"
#include "platform/xml/Document.h"
#include "tests/edoc/QStringPrint.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using fakes::FakeSefaz;

namespace {

// An NF-e key of 44 digits; digits 7 to 20 are the CNPJ that nfe() sets as the issuer.
const QString chave = QStringLiteral("35240504252011000110550010000007771000007770");

// The text of an element of a reply by its path below the document element.
QString Texto(const QString& reply, const char* path)
{
    // The parsed document is a temporary that lives until the end of this statement, so the text
    // has to be returned as a value and not as a view into it.
    return xml::Document::parse(reply).root().textAt(path);
}

// The test framework builds a new fixture for each test, so recorded requests and queued answers
// start out empty every time.
class ComponentTest : public ::testing::Test {
protected:
    // Returns a fresh component on every call, so nothing set on one carries over to the next. The
    // limit of 2000 ms leaves the local fake ample time to answer.
    edoc::DocumentComponent nfe() const
    {
        edoc::DocumentComponent c(edoc::DocumentKind::Nfe, 1, {sefaz.url(), 2000});
        c.cnpj = QStringLiteral("04252011000110");
        c.uf = QStringLiteral("SP");
        return c;
    }
    QString erroDe(const std::function<void()>& f)
    {
        // Only edoc::Error is turned into text. Any other exception passes through and fails the
        // test, so a wrong error type cannot be taken for a wrong message.
        try {
            f();
        } catch (const edoc::Error& e) {
            return e.message();
        }
        // A marker that equals no real message, so a call that wrongly succeeds shows up as a
        // mismatch.
        return QStringLiteral("<sem erro>");
    }
    FakeSefaz sefaz;
};

TEST_F(ComponentTest, KeyQuerySendsKeyIssuerAndStateAndReturnsTheReply)
{
    // One answer is queued for the first query only; the last check of this test depends on that.
    sefaz.answer(FakeSefaz::NfeQuery,
                 FakeSefaz::Answer::status(101, QStringLiteral("Cancelamento de NF-e homologado")));
    const QString reply = nfe().queryByKey(chave);

    // An assertion rather than an expectation, because the next line indexes the list and must not
    // run if it is empty.
    ASSERT_EQ(sefaz.requests().size(), 1u);
    const FakeSefaz::Request& r = sefaz.requests()[0];
    EXPECT_EQ(r.path, u"/nfe/consulta");
    // The key travels as a field of the message, while issuer and state go as parameters beside
    // it.
    EXPECT_EQ(r.field(QStringLiteral("chNFe")), chave);
    EXPECT_EQ(r.parameter(QStringLiteral("cnpj")), u"04252011000110");
    EXPECT_EQ(r.parameter(QStringLiteral("uf")), u"SP");
    EXPECT_EQ(Texto(reply, "cStat"), QStringLiteral("101"));
    EXPECT_EQ(Texto(reply, "xMotivo"), QStringLiteral("Cancelamento de NF-e homologado"));
    // The queue is used up: the default answer follows.
    EXPECT_EQ(Texto(nfe().queryByKey(chave), "cStat"), QStringLiteral("100"));
}

TEST_F(ComponentTest, CteQueryGoesToItsOwnOperation)
{
    edoc::DocumentComponent cte(edoc::DocumentKind::Cte, 1, {sefaz.url(), 2000});
    const QString reply = cte.queryByKey(chave);
    // Counting both operations shows that the CT-e query went to its own service and did not also
    // reach the NF-e one.
    EXPECT_EQ(sefaz.count(FakeSefaz::CteQuery), 1);
    EXPECT_EQ(sefaz.count(FakeSefaz::NfeQuery), 0);
    EXPECT_TRUE(
        reply.contains(u"<retConsSitCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\">"))
        << reply.toStdString();
    // The recipient's event exists for the NF-e only, so a CT-e component has to refuse it,
    // whatever the event holds.
    EXPECT_THROW(cte.sendRecipientEvent({}), edoc::Error);
}

TEST_F(ComponentTest, RecipientEventCarriesEveryField)
{
    edoc::RecipientEvent e;
    e.accessKey = chave;
    e.recipientCnpj = QStringLiteral("11222333000181");
    e.justification = QStringLiteral("Confirmação Manifesto");
    // Date and offset are separate members here and must arrive as separate fields; the CT-e
    // disagreement further down takes them as one string.
    e.dateTime = QStringLiteral("2024-05-31T14:05:09");
    e.timeZone = QStringLiteral("-03:00");
    e.authority = QStringLiteral("91");
    const QString reply = nfe().sendRecipientEvent(e);

    EXPECT_EQ(Texto(reply, "retEnvEvento/retEvento/infEvento/cStat"), u"135");
    EXPECT_EQ(Texto(reply, "retEnvEvento/retEvento/infEvento/xMotivo"),
              u"Evento registrado e vinculado a NF-e");
    EXPECT_EQ(Texto(reply, "retEnvEvento/retEvento/infEvento/chNFe"), chave);
    const FakeSefaz::Request& r = sefaz.requests().at(0);
    EXPECT_EQ(r.path, u"/nfe/evento");
    // tipo and sequencia are not set on the event above, so their value of 1 comes from the
    // defaults.
    const std::vector<std::pair<QString, QString>> campos = {
        {QStringLiteral("tipo"), QStringLiteral("1")},
        {QStringLiteral("chave"), chave},
        {QStringLiteral("cnpj"), QStringLiteral("11222333000181")},
        {QStringLiteral("justificativa"), QStringLiteral("Confirmação Manifesto")},
        {QStringLiteral("dataHora"), QStringLiteral("2024-05-31T14:05:09")},
        {QStringLiteral("sequencia"), QStringLiteral("1")},
        {QStringLiteral("fusoHorario"), QStringLiteral("-03:00")},
        {QStringLiteral("orgao"), QStringLiteral("91")},
    };
    for (const auto& [nome, valor] : campos)
        EXPECT_EQ(r.field(nome), valor) << nome.toStdString();
}

TEST_F(ComponentTest, FailuresWithoutUsableAnswerAreErrors)
{
    // The body of the failed answer is repeated in the message, so the user sees the authority's
    // own explanation.
    sefaz.answer(FakeSefaz::NfeQuery, FakeSefaz::Answer::http(503, QStringLiteral("Serviço paralisado")));
    EXPECT_EQ(erroDe([&] { nfe().queryByKey(chave); }),
              u"A SEFAZ respondeu com o erro HTTP 503: Serviço paralisado");

    sefaz.answer(FakeSefaz::NfeQuery, FakeSefaz::Answer::silence());
    // A short limit keeps the test quick, and 300 ms must be shown as 0.3 seconds.
    edoc::DocumentComponent impaciente(edoc::DocumentKind::Nfe, 1, {sefaz.url(), 300});
    // The placeholder is followed directly by nfe/consulta, so the address has to end in a slash
    // for the message to match.
    EXPECT_EQ(erroDe([&] { impaciente.queryByKey(chave); }),
              QStringLiteral("A SEFAZ não respondeu em 0.3 segundos (%1nfe/consulta).")
                  .arg(sefaz.url().toString()));

    // An empty address is refused with a message about the configuration, before there is anything
    // to wait for.
    edoc::DocumentComponent semEndereco(edoc::DocumentKind::Nfe, 1, {QUrl(), 300});
    EXPECT_EQ(erroDe([&] { semEndereco.queryByKey(chave); }),
              u"Endereço do serviço da SEFAZ não configurado ou inválido.");
    // A well-formed address of the wrong scheme counts as invalid too; the local file must not be
    // read as if it were a reply.
    edoc::DocumentComponent arquivo(edoc::DocumentKind::Nfe, 1,
                                    {QUrl(QStringLiteral("file:///etc/passwd")), 300});
    EXPECT_EQ(erroDe([&] { arquivo.queryByKey(chave); }),
              u"Endereço do serviço da SEFAZ não configurado ou inválido.");
}

TEST_F(ComponentTest, NfceQueriesGoToTheNfeServiceAndMdfeToItsOwn)
{
    // The NFC-e shares the NF-e's path, so the modelo parameter is what tells the two apart on the
    // server's side.
    edoc::DocumentComponent nfce(edoc::DocumentKind::Nfce, 1, {sefaz.url(), 2000});
    nfce.queryByKey(chave);
    ASSERT_EQ(sefaz.requests().size(), 1u);
    EXPECT_EQ(sefaz.requests()[0].path, u"/nfe/consulta");
    EXPECT_EQ(sefaz.requests()[0].parameter(QStringLiteral("modelo")), u"NFCE");
    edoc::DocumentComponent mdfe(edoc::DocumentKind::Mdfe, 1, {sefaz.url(), 2000});
    mdfe.queryByKey(chave);
    // Requests accumulate over the whole test, so the second query is found at index 1.
    ASSERT_EQ(sefaz.requests().size(), 2u);
    EXPECT_EQ(sefaz.requests()[1].path, u"/mdfe/consulta");
    EXPECT_EQ(sefaz.requests()[1].parameter(QStringLiteral("modelo")), u"MDFE");
}

TEST_F(ComponentTest, SettingsFileGivesWhatItHoldsAndLeavesTheRest)
{
    QTemporaryDir pasta;
    const QString arquivo = QDir(pasta.path()).filePath(QStringLiteral("cteConfig.ini"));
    {
        // The inner block matters: QSettings writes its pending values when it is destroyed, and
        // the file must be complete before loadConfig reads it.
        QSettings f(arquivo, QSettings::IniFormat);
        f.setValue(QStringLiteral("Componente/CNPJ"), QStringLiteral("04252011000110"));
        f.setValue(QStringLiteral("Componente/CaminhoCertificado"), QStringLiteral("/c/cert.pfx"));
        f.setValue(QStringLiteral("Componente/SenhaCertificado"), QStringLiteral("segredo"));
        f.setValue(QStringLiteral("Servico/Url"), sefaz.url().toString());
        f.setValue(QStringLiteral("Servico/TimeoutMs"), 1500);
        // Both logo sections are filled on purpose. A CT-e component must take the DACTE one and
        // ignore the DANFE one.
        f.setValue(QStringLiteral("DANFE/LogotipoEmitente"), QStringLiteral("/nfe.bmp"));
        f.setValue(QStringLiteral("DACTE/LogotipoEmitente"), QStringLiteral("/cte.bmp"));
    }
    // Starts with no address and a limit of 300 ms, so the query further down can only work if the
    // file's values replaced both.
    edoc::DocumentComponent cte(edoc::DocumentKind::Cte, 7, {QUrl(), 300});
    // The file has no entry for the state, so this value must survive the loading.
    cte.uf = QStringLiteral("PR");
    cte.loadConfig(arquivo);
    EXPECT_EQ(cte.cnpj, u"04252011000110");
    EXPECT_EQ(cte.uf, u"PR");
    EXPECT_EQ(cte.certificatePath, u"/c/cert.pfx");
    EXPECT_EQ(cte.certificatePassword, u"segredo");
    // Set neither in the file nor by the test: loading has to leave the default of true in place.
    EXPECT_TRUE(cte.updateServerList);
    EXPECT_EQ(cte.auxiliaryDocument().logo, u"/cte.bmp");
    EXPECT_EQ(cte.settings().timeoutMs, 1500);
    EXPECT_EQ(cte.configFile(), arquivo);
    // The endpoint of the file is the one spoken to.
    cte.queryByKey(chave);
    EXPECT_EQ(sefaz.count(FakeSefaz::CteQuery), 1);

    const QString ausente = QDir(pasta.path()).filePath(QStringLiteral("nada.ini"));
    // A missing file is an error that names the path. QSettings by itself would open it as an
    // empty set of values without complaint.
    EXPECT_EQ(erroDe([&] { cte.loadConfig(ausente); }),
              QStringLiteral("Arquivo de configuração do componente não encontrado: ") + ausente);
}

} // namespace

namespace {

// The taker's disagreement is a CT-e event of its own (610110), signed by
// the taker; the authority answers in the CT-e's event reply, and a scripted
// answer is given as it stands.
TEST_F(ComponentTest, DisagreementGoesToTheCteEventAndAnswersInTheCteReply)
{
    // The directory, and the certificate in it, is deleted when this object goes out of scope, so
    // it must outlive every signed call below.
    QTemporaryDir pasta;
    const QString certificado = pasta.filePath(QStringLiteral("tomador.pem"));
    // Without the certificate no event can be signed, so the test stops here instead of failing
    // later for a less obvious reason.
    ASSERT_TRUE(fakes::writeSigningPem(certificado, 40));
    const QString chaveCte = QStringLiteral("35240533000167000101570010000077901000077909");
    edoc::DocumentComponent cte(edoc::DocumentKind::Cte, 1, {sefaz.url(), 2000});
    cte.cnpj = QStringLiteral("11222333000181");
    cte.certificatePath = certificado;
    struct Caso {
        int cStat;
        const char* motivo;
    };
    // One acceptance and two rejections with the same text but different codes, so a reply that
    // mixed them up would show in cStat.
    const Caso casos[] = {{135, "Evento registrado e vinculado a CT-e"},
                          {631, "Rejeição: Duplicidade de evento"},
                          {573, "Rejeição: Duplicidade de evento"}};
    // All three answers are queued before the first call, and the loop below uses them up in the
    // same order.
    for (const Caso& c : casos)
        sefaz.answer(FakeSefaz::CteEvent, FakeSefaz::Answer::status(c.cStat, QString::fromUtf8(c.motivo)));
    for (const Caso& c : casos) {
        // Codes 631 and 573 must come back as a reply as well; a rejection is for the caller to
        // interpret and raises no exception.
        const QString reply =
            cte.sendDisagreement(chaveCte, QStringLiteral("2024-05-31T14:05:09-03:00"),
                                 QStringLiteral("Frete cobrado a maior"), QStringLiteral("01"));
        EXPECT_EQ(Texto(reply, "infEvento/cStat"), QString::number(c.cStat));
        EXPECT_EQ(Texto(reply, "infEvento/xMotivo"), QString::fromUtf8(c.motivo));
        EXPECT_EQ(Texto(reply, "infEvento/chCTe"), chaveCte);
        // An empty string means that the document is valid; otherwise the text names the
        // violation, so the comparison also prints the reason.
        EXPECT_EQ(edoc::schemaError(reply.toUtf8(), edoc::SchemaKind::CteRetEvento), QString())
            << reply.toStdString();
    }
    // Exactly one request for each case: a rejection must not cause a second attempt.
    ASSERT_EQ(sefaz.count(FakeSefaz::CteEvent), 3);
    EXPECT_EQ(sefaz.count(FakeSefaz::CteCancel), 0);
    EXPECT_EQ(sefaz.count(FakeSefaz::NfeEvent), 0);
    // The three requests were made with the same arguments, so looking at the first is enough.
    const FakeSefaz::Request& r = sefaz.requests().at(0);
    EXPECT_EQ(r.path, u"/cte/evento");
    EXPECT_EQ(edoc::schemaError(r.body.toUtf8(), edoc::SchemaKind::CteEvento), QString())
        << r.body.toStdString();
    // cOrgao is expected as 35 although no state is set on the component; those are the first two
    // digits of the key.
    const std::vector<std::pair<QString, QString>> campos = {
        {QStringLiteral("infEvento/cOrgao"), QStringLiteral("35")},
        {QStringLiteral("infEvento/CNPJ"), QStringLiteral("11222333000181")},
        {QStringLiteral("infEvento/chCTe"), chaveCte},
        {QStringLiteral("infEvento/dhEvento"), QStringLiteral("2024-05-31T14:05:09-03:00")},
        {QStringLiteral("infEvento/tpEvento"), QStringLiteral("610110")},
        {QStringLiteral("infEvento/nSeqEvento"), QStringLiteral("1")},
        {QStringLiteral("infEvento/detEvento/evPrestDesacordo/indDesacordoOper"), QStringLiteral("1")},
        {QStringLiteral("infEvento/detEvento/evPrestDesacordo/xObs"),
         QStringLiteral("Frete cobrado a maior")},
    };
    // The texts are read from the signed body that was sent, not from the reply, so this checks
    // what the component itself wrote.
    for (const auto& [caminho, valor] : campos)
        EXPECT_EQ(r.text(caminho), valor) << caminho.toStdString();
    // The Id is put together from ID, the event type 610110, the 44-digit key and the sequence
    // number padded to three digits, so sequence 1 ends in 001.
    EXPECT_TRUE(r.body.contains(u"<infEvento Id=\"ID610110" + chaveCte + u"001\">")) << r.body.toStdString();
    // Without a script the authority registers it; an NF-e has no disagreement.
    EXPECT_EQ(Texto(cte.sendDisagreement(chaveCte, QStringLiteral("2024-06-01T08:00:00-03:00"),
                                         QStringLiteral("Frete cobrado a maior"), QStringLiteral("02")),
                    "infEvento/cStat"),
              u"135");
    EXPECT_THROW(nfe().sendDisagreement(chaveCte, {}, {}, QStringLiteral("01")), edoc::Error);
}

} // namespace
