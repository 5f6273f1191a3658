/*
 * Drives the CT-e and MDF-e components end to end against a loopback authority: TX2 text is turned
 * into XML, signed, sent, and the authorised result written to a folder, followed by the events
 * that cancel or close a document. Replies, sent requests and stored files are each checked
 * against their schemas. The authority remembers what it authorised within a test, so the order of
 * the calls decides its answers. Refusals are tried on both sides, first in the component before
 * signing and then, with documents signed by calling the signing functions directly, in the
 * authority.
 */
#include "fakes/sefaz/FakeSefaz.h"
#include "fakes/sefaz/SigningCertificate.h"
#include "platform/edoc/Component.h"
#include "platform/edoc/DocumentEvent.h"
#include "platform/edoc/Error.h"
#include "platform/edoc/SchemaValidation.h"
#include "platform/edoc/XmlBytes.h"
#include "platform/edoc/XmlSignature.h"
#include "platform/net/HttpClient.h"
#include "tests/edoc/CteMdfeTexts.h"
#include "tests/edoc/QStringPrint.h"
#include "tests/edoc/Recusa.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <pugixml.hpp>

using edoc::SchemaKind;
using fakes::FakeSefaz;

namespace {

using namespace cte_mdfe;

// The access keys of the documents in tx2Cte and tx2Mdfe, that is, their Id without the CTe or
// MDFe prefix. They are built from the documents' own fields: 41, 2612, the issuer's CNPJ, model
// 57, series 001, number 000000801, then 1, 00000001 and 0. A change to any of these in the base
// texts has to be repeated here, since the stored files are named by the key.
const QString chaveCte = QStringLiteral("41261212345678000199570010000008011000000010");
const QString chaveMdfe = QStringLiteral("41261212345678000199580010000000071000000070");

// The CT-e and MDF-e components of an issuer with its certificate, speaking
// to the loopback authority, writing the authorised documents to a folder.
class CteMdfeTransmissionTest : public ::testing::Test {
protected:
    // The certificate is written once for the whole suite, and the tests only read it.
    static void SetUpTestSuite()
    {
        pasta = new QTemporaryDir;
        ASSERT_TRUE(fakes::writeSigningPem(pasta->filePath(QStringLiteral("empresa.pem")), 40));
    }
    // Deleting the QTemporaryDir also removes the folder with the certificate and key from disk.
    static void TearDownTestSuite()
    {
        delete pasta;
        pasta = nullptr;
    }
    // Builds a component ready to sign and send. Its CNPJ is the issuer's in the base texts and in
    // the keys above. The address and the output folder belong to the running test, so a component
    // must not outlive it.
    edoc::DocumentComponent componente(edoc::DocumentKind kind) const
    {
        edoc::DocumentComponent c(kind, 1, {sefaz.url(), 3000});
        c.cnpj = QStringLiteral("12345678000199");
        c.uf = QStringLiteral("PR");
        c.certificatePath = pasta->filePath(QStringLiteral("empresa.pem"));
        c.recipientXmlFolder = xml.path();
        return c;
    }
    // Reads a file the component wrote. A file that cannot be opened gives an empty array, which
    // the tests use as the sign that nothing was stored.
    QByteArray Arquivo(const QString& nome) const
    {
        QFile f(QDir(xml.path()).filePath(nome));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Hides the shared helper behind a short name. Unlike the bare messages of the layout tests,
    // the texts compared here start with the kind of error, as in "recusa: ".
    static std::string Erro(const std::function<void()>& f) { return edoc_teste::Erro(f); }

    // Static because SetUpTestSuite runs before any fixture object exists.
    static QTemporaryDir* pasta;
    // These two are made anew for each test, as the framework constructs a fixture per test. That
    // is what lets a test claim that no file was kept or that no request arrived.
    QTemporaryDir xml;
    FakeSefaz sefaz;
};

QTemporaryDir* CteMdfeTransmissionTest::pasta = nullptr;

TEST_F(CteMdfeTransmissionTest, CteAutorizadoComProtocoloDepoisDaEmissaoEProcessadoNoEsquema)
{
    edoc::DocumentComponent cte = componente(edoc::DocumentKind::Cte);
    // The three steps must run in this order: signing takes the generated XML, and sending takes
    // the signed one.
    const QString resposta = cte.sendCteSync(cte.signCte(cte.generateCteXml(TextoTX2(tx2Cte))));
    EXPECT_EQ(edoc::schemaError(resposta.toUtf8(), SchemaKind::CteRet).toStdString(), "");
    // Two seconds after the dhEmi of the text, 08:30:00, with the same offset: the receipt must
    // not precede the emission.
    EXPECT_TRUE(resposta.contains(u"<dhRecbto>2026-12-15T08:30:02-03:00</dhRecbto>"))
        << resposta.toStdString();
    // The stored file is a different document from the reply: cteProc wraps the signed CT-e
    // together with its protocol, and has a schema of its own.
    const QByteArray processado = Arquivo(chaveCte + QStringLiteral("-cte.xml"));
    EXPECT_EQ(edoc::schemaError(processado, SchemaKind::CteProc).toStdString(), "");
    EXPECT_TRUE(
        processado.contains("<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\"><CTe"))
        << processado.left(200).toStdString();
}

TEST_F(CteMdfeTransmissionTest, MdfeAutorizadoComProtocoloDepoisDaEmissaoEProcessadoNoEsquema)
{
    edoc::DocumentComponent mdfe = componente(edoc::DocumentKind::Mdfe);
    const QString resposta = mdfe.sendMdfeSync(mdfe.signMdfe(mdfe.convertMdfeTx2ToXml(TextoTX2(tx2Mdfe))));
    EXPECT_EQ(edoc::schemaError(resposta.toUtf8(), SchemaKind::MdfeRet).toStdString(), "");
    // The manifest carries the same emission time as the CT-e, so the same receipt time is
    // expected.
    EXPECT_TRUE(resposta.contains(u"<dhRecbto>2026-12-15T08:30:02-03:00</dhRecbto>"))
        << resposta.toStdString();
    EXPECT_EQ(edoc::schemaError(Arquivo(chaveMdfe + QStringLiteral("-mdfe.xml")), SchemaKind::MdfeProc)
                  .toStdString(),
              "");
}

// The component refuses what the schema refuses before it signs, and
// nothing reaches the authority.
TEST_F(CteMdfeTransmissionTest, DocumentoSemCampoRecusadoAntesDeAssinarComAMensagemDoEsquema)
{
    // Generating the XML without the street succeeds; it is signCte that has to refuse it, which
    // is why only that call is inside Erro.
    edoc::DocumentComponent cte = componente(edoc::DocumentKind::Cte);
    const QString semLogradouro =
        cte.generateCteXml(TextoTX2(ComLinha(tx2Cte, QStringLiteral("xLgr_119="), {})));
    EXPECT_EQ(Erro([&] { (void)cte.signCte(semLogradouro); }),
              "recusa: Falha no Schema XML do CT-e: Linha 1: Element 'nro': This element is not expected. "
              "Expected is ( xLgr ).");
    edoc::DocumentComponent mdfe = componente(edoc::DocumentKind::Mdfe);
    const QString semRodado =
        mdfe.convertMdfeTx2ToXml(TextoTX2(ComLinha(tx2Mdfe, QStringLiteral("tpRod_rodo_34="), {})));
    // The missing field belongs to the road modal, so this also shows that the check before
    // signing covers the modal's schema.
    EXPECT_EQ(
        Erro([&] { (void)mdfe.signMdfe(semRodado); }),
        "recusa: Falha no Schema XML do MDF-e: Modal rodoviário: Linha 1: Element 'tpCar': This element is "
        "not expected. Expected is ( tpRod ).");
    // Read after both refusals, so it speaks for the CT-e and the manifest alike.
    EXPECT_TRUE(sefaz.requests().empty());
}

// A document signed past the component's check is refused by the
// authority with the schema's status, whatever was scripted, and nothing
// is kept as authorised.
TEST_F(CteMdfeTransmissionTest, AutoridadeRecusaOQueOEsquemaRecusaComOStatus225)
{
    const QString certificado = pasta->filePath(QStringLiteral("empresa.pem"));
    edoc::DocumentComponent cte = componente(edoc::DocumentKind::Cte);
    const QString semLogradouro =
        cte.generateCteXml(TextoTX2(ComLinha(tx2Cte, QStringLiteral("xLgr_119="), {})));
    // signCteDocument is called directly in place of cte.signCte, which would throw on this XML.
    // The rejection then comes back as an ordinary reply and not as an exception.
    const QString resposta = cte.sendCteSync(edoc::signCteDocument(semLogradouro, certificado, QString()));
    EXPECT_TRUE(
        resposta.contains(u"<cStat>225</cStat><xMotivo>Rejeição: Falha no Schema XML do CT-e: Linha 1: "
                          u"Element 'nro': This element is not expected. Expected is ( xLgr ).</xMotivo>"))
        << resposta.toStdString();
    // A rejected document has neither a protocol in the reply nor a file in the folder.
    EXPECT_FALSE(resposta.contains(u"<nProt>"));
    EXPECT_TRUE(Arquivo(chaveCte + QStringLiteral("-cte.xml")).isEmpty());

    edoc::DocumentComponent mdfe = componente(edoc::DocumentKind::Mdfe);
    // Scripts an authorisation that must not be given: the schema check comes ahead of the
    // scripted answer, so the reply below is still 225.
    sefaz.answer(FakeSefaz::MdfeAuthorization, FakeSefaz::Answer::status(100, QStringLiteral("Autorizado")));
    const QString semRodado =
        mdfe.convertMdfeTx2ToXml(TextoTX2(ComLinha(tx2Mdfe, QStringLiteral("tpRod_rodo_34="), {})));
    const QString recusa = mdfe.sendMdfeSync(edoc::signMdfeDocuments(semRodado, certificado, QString()));
    EXPECT_TRUE(
        recusa.contains(u"<cStat>225</cStat><xMotivo>Rejeição: Falha no Schema XML do MDF-e: Modal "
                        u"rodoviário: Linha 1: Element 'tpCar': This element is not expected. Expected "
                        u"is ( tpRod ).</xMotivo>"))
        << recusa.toStdString();
    EXPECT_TRUE(Arquivo(chaveMdfe + QStringLiteral("-mdfe.xml")).isEmpty());
}

// The CT-e's cancellation is an eventoCTe signed as the CT-e is; the
// authority registers it only on a CT-e it authorised, with that
// protocol, once, and dates it after the authorisation and after the event;
// the CT-e's taker keeps the procEventoCTe.
TEST_F(CteMdfeTransmissionTest, CancelamentoDoCteEmEventoNoEsquemaSoDoQueAAutoridadeConhece)
{
    edoc::DocumentComponent cte = componente(edoc::DocumentKind::Cte);
    const QString justificativa = QStringLiteral("CTE EMITIDO COM VALOR ERRADO");
    // Only the protocol and the sequence number vary between the attempts, so a different answer
    // comes from one of them or from what the authority has recorded so far.
    const auto cancela = [&](const QString& protocolo, const char* sequencia) {
        return cte.cancelCteEvent(chaveCte, protocolo, justificativa,
                                  QStringLiteral("2026-12-15T09:00:00-03:00"),
                                  QString::fromLatin1(sequencia));
    };
    // Reduces a reply to code and reason, as in "135 Evento registrado e vinculado a CT-e": the
    // three characters after the first cStat tag, then the text up to the end of xMotivo. A reply
    // its schema refuses gives a text that no expectation can equal, so each comparison also
    // checks the schema.
    const auto status = [](const QString& resposta) {
        return edoc::schemaError(resposta.toUtf8(), SchemaKind::CteRetEvento).isEmpty()
                   ? QString(resposta.section(QStringLiteral("<cStat>"), 1).left(3) + u' ' +
                             resposta.section(QStringLiteral("<xMotivo>"), 1)
                                 .section(QStringLiteral("</xMotivo>"), 0, 0))
                   : QString(QStringLiteral("fora do esquema: ") + resposta);
    };
    // The CT-e has not been sent yet, so its key is unknown to the authority even though the
    // protocol is the one it will receive.
    EXPECT_EQ(status(cancela(QStringLiteral("141260000077001"), "1")),
              u"217 Rejeição: CT-e não consta na base de dados da SEFAZ");
    cte.sendCteSync(cte.signCte(cte.generateCteXml(TextoTX2(tx2Cte))));
    // Now the key is known and only the protocol is wrong. A refused cancellation must leave no
    // file behind.
    EXPECT_EQ(status(cancela(QStringLiteral("141260000099999"), "1")),
              u"222 Rejeição: Protocolo de Autorização de Uso difere do cadastrado");
    EXPECT_TRUE(Arquivo(chaveCte + QStringLiteral("-caneve.xml")).isEmpty());

    // Sequence 1 again, after two refusals with it. It is accepted, so refused attempts do not use
    // up the number.
    const QString registrado = cancela(QStringLiteral("141260000077001"), "1");
    EXPECT_EQ(status(registrado), u"135 Evento registrado e vinculado a CT-e");
    // One second after the event's own 09:00:00. The nProt is the event's, 141260000088001, and
    // differs from the protocol of the authorisation it cancels.
    EXPECT_TRUE(registrado.contains(u"<xEvento>Cancelamento</xEvento><nSeqEvento>1</nSeqEvento>"
                                    u"<dhRegEvento>2026-12-15T09:00:01-03:00</dhRegEvento>"
                                    u"<nProt>141260000088001</nProt>"))
        << registrado.toStdString();
    // The last request is the registered cancellation, so this has to be read before anything else
    // is sent.
    const FakeSefaz::Request& pedido = sefaz.requests().back();
    EXPECT_EQ(edoc::schemaError(pedido.body.toUtf8(), SchemaKind::CteEvento), QString());
    // The Id joins "ID", the event type 110111, the key and the sequence number padded to three
    // digits: sequence 1 gives 001 there but stays 1 in nSeqEvento. The fragment runs on to the
    // Signature tag to show that the signature follows infEvento directly.
    EXPECT_TRUE(pedido.body.contains(u"<infEvento Id=\"ID110111" + chaveCte +
                                     u"001\"><cOrgao>41</cOrgao>"
                                     u"<tpAmb>2</tpAmb><CNPJ>12345678000199</CNPJ><chCTe>" +
                                     chaveCte +
                                     u"</chCTe><dhEvento>2026-12-15T09:00:00-03:00</dhEvento><tpEvento>110111"
                                     u"</tpEvento><nSeqEvento>1</nSeqEvento><detEvento versaoEvento=\"4.00\">"
                                     u"<evCancCTe><descEvento>Cancelamento</descEvento><nProt>141260000077001"
                                     u"</nProt><xJust>CTE EMITIDO COM VALOR ERRADO</xJust></evCancCTe>"
                                     u"</detEvento></infEvento><Signature"))
        << pedido.body.toStdString();
    // The stored file pairs the event that was sent with the authority's registration, and must
    // open with the signed event.
    const QByteArray processado = Arquivo(chaveCte + QStringLiteral("-caneve.xml"));
    EXPECT_EQ(edoc::schemaError(processado, SchemaKind::CteProcEvento), QString());
    EXPECT_TRUE(
        processado.startsWith("<?xml version=\"1.0\"?><procEventoCTe xmlns=\"http://www.portalfiscal.inf.br/"
                              "cte\" versao=\"4.00\"><eventoCTe versao=\"4.00\"><infEvento"))
        << processado.left(200).toStdString();

    // By now the event is both a repeat and aimed at a cancelled CT-e. With the same sequence
    // number the duplicate is reported first; sequence 2 gets past that and meets the
    // cancellation.
    EXPECT_EQ(status(cancela(QStringLiteral("141260000077001"), "1")),
              u"631 Rejeição: Duplicidade de evento");
    EXPECT_EQ(status(cancela(QStringLiteral("141260000077001"), "2")),
              u"218 Rejeição: CT-e já está cancelado na base de dados da SEFAZ");
    // The situation the authority gives from now on.
    const QString situacao = cte.queryByKey(chaveCte);
    EXPECT_EQ(edoc::schemaError(situacao.toUtf8(), SchemaKind::CteRetConsSit), QString());
    EXPECT_TRUE(situacao.contains(u"<cStat>101</cStat><xMotivo>Cancelamento de CT-e homologado</xMotivo>"))
        << situacao.toStdString();
}

// The manifest's closing and cancellation are eventoMDFe, their date-time
// given the offset apart; each registered one kept as its procEventoMDFe,
// and the situation reports them.
TEST_F(CteMdfeTransmissionTest, EncerramentoECancelamentoDoMdfeEmEventosNoEsquema)
{
    edoc::DocumentComponent mdfe = componente(edoc::DocumentKind::Mdfe);
    // Closing needs a manifest the authority has authorised, so it is sent first; the protocol
    // used below is the one that manifest received.
    mdfe.sendMdfeSync(mdfe.signMdfe(mdfe.convertMdfeTx2ToXml(TextoTX2(tx2Mdfe))));
    // The date-time goes in without an offset, and "-03:00" is a separate argument.
    const QString fechado =
        mdfe.closeMdfe(chaveMdfe, QStringLiteral("941260000000001"), QStringLiteral("2026-12-16T18:00:00"),
                       QStringLiteral("1"), QStringLiteral("2026-12-16"), QStringLiteral("41"),
                       QStringLiteral("4106902"), QStringLiteral("-03:00"), QString());
    EXPECT_EQ(edoc::schemaError(fechado.toUtf8(), SchemaKind::MdfeRetEvento), QString());
    EXPECT_TRUE(fechado.contains(u"<cStat>135</cStat>")) << fechado.toStdString();
    const FakeSefaz::Request& pedido = sefaz.requests().back();
    EXPECT_EQ(edoc::schemaError(pedido.body.toUtf8(), SchemaKind::MdfeEvento), QString());
    // The two parts must have been joined into one date-time: 18:00:00 and -03:00 give
    // 18:00:00-03:00, with the hour unshifted.
    EXPECT_EQ(pedido.text(QStringLiteral("infEvento/dhEvento")), u"2026-12-16T18:00:00-03:00");
    EXPECT_TRUE(pedido.body.contains(u"<evEncMDFe><descEvento>Encerramento</descEvento><nProt>941260000000001"
                                     u"</nProt><dtEnc>2026-12-16</dtEnc><cUF>41</cUF><cMun>4106902</cMun>"
                                     u"</evEncMDFe>"))
        << pedido.body.toStdString();
    // The closing has its own file suffix, apart from the -caneve-mdfe.xml of a cancellation, so
    // the two events of a manifest would not overwrite each other.
    EXPECT_EQ(edoc::schemaError(Arquivo(chaveMdfe + QStringLiteral("-enceve-mdfe.xml")),
                                SchemaKind::MdfeProcEvento),
              QString());
    const QString situacao = mdfe.queryByKey(chaveMdfe);
    EXPECT_EQ(edoc::schemaError(situacao.toUtf8(), SchemaKind::MdfeRetConsSit), QString());
    // 132 is the state after closing, and the reply must also list the event that led to it.
    EXPECT_TRUE(situacao.contains(u"<cStat>132</cStat>")) << situacao.toStdString();
    EXPECT_TRUE(situacao.contains(u"<procEventoMDFe versao=\"3.00\"><retEventoMDFe versao=\"3.00\">"))
        << situacao.toStdString();

    // Another manifest the authority holds authorised, cancelled.
    const QString outra = QStringLiteral("41261212345678000199580010000000081000000080");
    // Puts an authorised manifest straight into the authority's records, with no document sent.
    // Its protocol and time are chosen here, and the cancellation has to quote that same protocol.
    sefaz.setIssued(outra, QStringLiteral("941260000000055"), QStringLiteral("2026-12-16T10:05:00-03:00"));
    // This time the date-time already carries its offset while the offset is passed as well; the
    // reply and the stored file must still satisfy their schemas.
    const QString cancelado = mdfe.cancelMdfe(
        outra, QStringLiteral("941260000000055"), QStringLiteral("Manifesto emitido com a placa errada"),
        QStringLiteral("2026-12-16T18:30:00-03:00"), QStringLiteral("1"), QStringLiteral("-03:00"));
    EXPECT_EQ(edoc::schemaError(cancelado.toUtf8(), SchemaKind::MdfeRetEvento), QString());
    // The registration is dated after both the authorisation of 10:05 and the event of 18:30 on
    // the day before.
    EXPECT_TRUE(cancelado.contains(u"<dhRegEvento>2026-12-17T09:15:00-03:00</dhRegEvento>"))
        << cancelado.toStdString();
    EXPECT_EQ(
        edoc::schemaError(Arquivo(outra + QStringLiteral("-caneve-mdfe.xml")), SchemaKind::MdfeProcEvento),
        QString());
}

// An event its schemas refuse is refused before it is signed, with the
// schema's message, and nothing is sent; one signed past that check the
// authority answers 215 with the same message, whatever was scripted.
TEST_F(CteMdfeTransmissionTest, EventoForaDoEsquemaRecusadoAntesDeAssinarEPelaAutoridade)
{
    edoc::DocumentComponent cte = componente(edoc::DocumentKind::Cte);
    // The key, protocol and date are well formed, so the justification alone is refused: "Errado"
    // has 6 characters where 15 are required. The message names evCancCTe, the event's inner
    // group, which is checked against a schema of its own.
    EXPECT_EQ(
        Erro([&] {
            (void)cte.cancelCteEvent(chaveCte, QStringLiteral("141260000077001"), QStringLiteral("Errado"),
                                     QStringLiteral("2026-12-15T09:00:00-03:00"), QStringLiteral("1"));
        }),
        "recusa: Falha no Schema XML do evento do CT-e: evCancCTe: Linha 1: Element 'xJust': [facet "
        "'minLength'] The value has a length of '6'; this underruns the allowed minimum length of '15'.");
    edoc::DocumentComponent mdfe = componente(edoc::DocumentKind::Mdfe);
    // The city code has five digits instead of seven, and the inner group named is evEncMDFe.
    EXPECT_EQ(Erro([&] {
                  (void)mdfe.closeMdfe(chaveMdfe, QStringLiteral("941260000000001"),
                                       QStringLiteral("2026-12-16T18:00:00"), QStringLiteral("1"),
                                       QStringLiteral("2026-12-16"), QStringLiteral("41"),
                                       QStringLiteral("41069"), QStringLiteral("-03:00"), QString());
              }),
              "recusa: Falha no Schema XML do evento do MDF-e: evEncMDFe: Linha 1: Element 'cMun': [facet "
              "'pattern'] The value '41069' is not accepted by the pattern '[0-9]{7}'.");
    EXPECT_TRUE(sefaz.requests().empty());

    // Builds the event by hand, since cancelCteEvent would refuse it. draftEvent prepares the
    // common part, and the fields of the particular event are appended to group.
    edoc::EventDraft evento;
    edoc::draftEvent(evento, edoc::cteEvents, edoc::cteCancellation, 2, QStringLiteral("12345678000199"),
                     chaveCte, QStringLiteral("2026-12-15T09:00:00-03:00"), QStringLiteral("1"));
    evento.group.append_child("descEvento").text().set("Cancelamento");
    // nProt belongs between descEvento and xJust. Leaving it out makes xJust the first unexpected
    // element, which is what the authority's message has to say.
    evento.group.append_child("xJust").text().set("CTE EMITIDO COM VALOR ERRADO");
    // Signs infEvento inside eventoCTe without any schema check. The text to sign is taken from
    // the draft at this point, so its fields must all be in place before.
    const QString assinado =
        edoc::signEnveloped(edoc::xmlText(evento.document), pasta->filePath(QStringLiteral("empresa.pem")),
                            QString(), "eventoCTe", "infEvento", QStringLiteral("mensagem de evento"));
    // A scripted success that must lose to the schema check.
    sefaz.answer(FakeSefaz::CteCancel, FakeSefaz::Answer::status(135, QStringLiteral("Evento registrado")));
    net::HttpClient http;
    // Posted without the component, as the event did not come from it. The path is appended as
    // plain text, so the authority's address has to end in a slash.
    const QString resposta =
        http.post(QUrl(sefaz.url().toString() + QStringLiteral("cte/evento")), assinado.toUtf8()).text();
    EXPECT_EQ(edoc::schemaError(resposta.toUtf8(), SchemaKind::CteRetEvento), QString());
    // No CT-e was authorised in this test, yet the answer is 215 and not 217: the schema is
    // checked before the key is looked up.
    EXPECT_TRUE(
        resposta.contains(u"<cStat>215</cStat><xMotivo>Rejeição: Falha no schema XML: evCancCTe: Linha 1: "
                          u"Element 'xJust': This element is not expected. Expected is ( nProt ).</xMotivo>"))
        << resposta.toStdString();

    // A further driver of a manifest the authority knows, with a CPF its
    // schema refuses.
    sefaz.setIssued(chaveMdfe, QStringLiteral("941260000000001"));
    // The same path for the manifest, with an event whose fields are nested: name and CPF go
    // inside condutor, after descEvento.
    edoc::EventDraft condutor;
    edoc::draftEvent(condutor, edoc::mdfeEvents, edoc::mdfeDriverAddition, 2,
                     QStringLiteral("12345678000199"), chaveMdfe, QStringLiteral("2026-12-16T18:00:00-03:00"),
                     QStringLiteral("1"));
    condutor.group.append_child("descEvento").text().set("Inclusao Condutor");
    pugi::xml_node pessoa = condutor.group.append_child("condutor");
    pessoa.append_child("xNome").text().set("JOAO DA SILVA");
    // Three digits where the pattern wants eleven. The other fields are filled in, so this value
    // is the one the schema stops at.
    pessoa.append_child("CPF").text().set("123");
    const QString inclusao =
        http.post(QUrl(sefaz.url().toString() + QStringLiteral("mdfe/evento")),
                  edoc::signEnveloped(edoc::xmlText(condutor.document),
                                      pasta->filePath(QStringLiteral("empresa.pem")), QString(), "eventoMDFe",
                                      "infEvento", QStringLiteral("mensagem de evento"))
                      .toUtf8())
            .text();
    EXPECT_EQ(edoc::schemaError(inclusao.toUtf8(), SchemaKind::MdfeRetEvento), QString());
    // The reason names evIncCondutorMDFe, so the event was recognised and its own inner schema
    // applied.
    EXPECT_TRUE(
        inclusao.contains(u"<cStat>215</cStat><xMotivo>Rejeição: Falha no schema XML: evIncCondutorMDFe: "
                          u"Linha 1: Element 'CPF': [facet 'pattern'] The value '123' is not accepted by "
                          u"the pattern '[0-9]{11}'.</xMotivo>"))
        << inclusao.toStdString();
}

} // namespace
