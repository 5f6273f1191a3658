/*
 * Runs the schema validation of fiscal XML over sample files from EDOC_SCHEMA_SAMPLES and compares
 * its messages word for word, an empty string meaning the document is valid. A table pairs a
 * schema kind with its sample and a field to cut, so one sample serves both as the accepted and as
 * the refused document. The other tests cover documents not yet signed, input refused before any
 * schema applies, and checks running in parallel. The expected messages carry line numbers of the
 * samples, so moving a line break in a sample file breaks them.
 */
#include "platform/edoc/SchemaValidation.h"

#include <QFile>
#include <QRegularExpression>

#include "tests/edoc/QStringPrint.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using edoc::SchemaKind;

namespace {

// For a file that cannot be opened the text returned is malformed XML, an attribute without a
// value. A missing sample therefore ends as a parse error in the assertion and cannot pass as a
// valid document.
QByteArray Amostra(const char* nome)
{
    QFile f(QStringLiteral(EDOC_SCHEMA_SAMPLES "/") + QString::fromLatin1(nome) + QStringLiteral(".xml"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sem arquivo/>");
}

// The sample without its first leaf element of that name.
QByteArray SemCampo(QByteArray xml, const char* campo)
{
    const QString tag = QString::fromLatin1(campo);
    // The name must be followed by a space or by '>', so looking for cNF does not stop at a longer
    // name that begins with it. The content may hold no '<', which keeps the match to an element
    // without children.
    const QRegularExpression leaf(u'<' + tag + QStringLiteral("(\\s[^>]*)?>[^<]*</") + tag + u'>');
    QString text = QString::fromUtf8(xml);
    const QRegularExpressionMatch found = leaf.match(text);
    // A field the sample lacks also gives malformed XML. Returning the sample untouched would hide
    // a misspelt name behind the message of a valid document.
    if (!found.hasMatch())
        return QByteArray("<sem campo/>");
    // Just the element goes and the line breaks around it stay, so the elements after it keep the
    // line numbers the messages quote.
    text.remove(found.capturedStart(), found.capturedLength());
    return text.toUtf8();
}

// One schema with its sample's file name (no extension), the leaf cut from it and the message that
// cut must produce.
struct Caso {
    SchemaKind kind;
    const char* amostra;
    const char* campo;
    const char* erro;
};

const Caso casos[] = {
    {SchemaKind::Nfe, "Nfe", "cNF",
     "Linha 4: Element 'natOp': This element is not expected. Expected is ( cNF )."},
    {SchemaKind::NfeEnvi, "NfeEnvi", "idLote",
     "Linha 2: Element 'indSinc': This element is not expected. Expected is ( idLote )."},
    {SchemaKind::NfeRetEnvi, "NfeRetEnvi", "verAplic",
     "Linha 3: Element 'cStat': This element is not expected. Expected is ( verAplic )."},
    {SchemaKind::NfeConsReci, "NfeConsReci", "tpAmb",
     "Linha 3: Element 'nRec': This element is not expected. Expected is ( tpAmb )."},
    {SchemaKind::NfeRetConsReci, "NfeRetConsReci", "cUF",
     "Linha 3: Element 'dhRecbto': This element is not expected. Expected is ( cUF )."},
    {SchemaKind::NfeProc, "NfeProc", "verAplic",
     "Linha 16: Element 'chNFe': This element is not expected. Expected is ( verAplic )."},
    {SchemaKind::Cte, "Cte", "CFOP",
     "Linha 4: Element 'natOp': This element is not expected. Expected is ( CFOP )."},
    {SchemaKind::CteRet, "CteRet", "cUF",
     "Linha 3: Element 'verAplic': This element is not expected. Expected is ( cUF )."},
    {SchemaKind::CteProc, "CteProc", "chCTe",
     "Linha 18: Element 'dhRecbto': This element is not expected. Expected is ( chCTe )."},
    {SchemaKind::CteEvento, "CteEvento", "cOrgao",
     "Linha 2: Element 'tpAmb': This element is not expected. Expected is ( cOrgao )."},
    {SchemaKind::CteRetEvento, "CteRetEvento", "verAplic",
     "Linha 2: Element 'cOrgao': This element is not expected. Expected is ( verAplic )."},
    {SchemaKind::CteProcEvento, "CteProcEvento", "dhEvento",
     "Linha 3: Element 'tpEvento': This element is not expected. Expected is ( dhEvento )."},
    {SchemaKind::Mdfe, "Mdfe", "cMDF",
     "Linha 4: Element 'cDV': This element is not expected. Expected is ( cMDF )."},
    {SchemaKind::MdfeEnvi, "MdfeEnvi", "idLote",
     "Linha 3: Element 'MDFe': This element is not expected. Expected is ( idLote )."},
    {SchemaKind::MdfeRetEnvi, "MdfeRetEnvi", "xMotivo",
     "Linha 2: Element 'infRec': This element is not expected. Expected is ( xMotivo )."},
    {SchemaKind::MdfeRet, "MdfeRet", "verAplic",
     "Linha 2: Element 'cStat': This element is not expected. Expected is ( verAplic )."},
    {SchemaKind::MdfeProc, "MdfeProc", "qCarga",
     "Linha 9: Element 'tot': Missing child element(s). Expected is ( qCarga )."},
    {SchemaKind::MdfeEvento, "MdfeEvento", "nSeqEvento",
     "Linha 2: Element 'detEvento': This element is not expected. Expected is ( nSeqEvento )."},
    {SchemaKind::MdfeRetEvento, "MdfeRetEvento", "cOrgao",
     "Linha 2: Element 'cStat': This element is not expected. Expected is ( cOrgao )."},
    {SchemaKind::MdfeProcEvento, "MdfeProcEvento", "verAplic",
     "Linha 4: Element 'cOrgao': This element is not expected. Expected is ( verAplic )."},
};

} // namespace

TEST(SchemaValidationTest, CadaTipoAceitaODocumentoCompletoERecusaOQueFaltaUmCampo)
{
    for (const Caso& c : casos) {
        const QByteArray xml = Amostra(c.amostra);
        // The whole sample has to be valid first; otherwise the error of the cut copy could come
        // from something other than the missing field.
        EXPECT_EQ(edoc::schemaError(xml, c.kind), QString()) << c.amostra;
        EXPECT_EQ(edoc::schemaError(SemCampo(xml, c.campo), c.kind), QString::fromUtf8(c.erro)) << c.amostra;
    }
}

// Before signing the schema's one demand the signer meets is left out; the
// rest of the document is checked as it will be sent.
TEST(SchemaValidationTest, DocumentoAntesDaAssinaturaSoDispensaAAssinatura)
{
    // The dot does not cross line breaks, so the signature must open and close on one line of the
    // sample to be matched. Its line break goes with it, and what stands before it keeps its line
    // number.
    const QRegularExpression assinatura(QStringLiteral("<Signature .*</Signature>\n"));
    QByteArray lote = QString::fromUtf8(Amostra("NfeEnvi")).remove(assinatura).toUtf8();
    // The full check refusing this batch shows the signature is really gone; the same bytes must
    // then pass the unsigned check.
    EXPECT_EQ(edoc::schemaError(lote, SchemaKind::NfeEnvi),
              QStringLiteral("Linha 3: Element 'NFe': Missing child element(s). Expected is one of ( "
                             "infNFeSupl, Signature )."));
    EXPECT_EQ(edoc::unsignedSchemaError(lote, SchemaKind::NfeEnvi), QString());
    // Leaving out the signature excuses nothing else: a missing cNF is still reported, here inside
    // a batch rather than in a lone NF-e.
    EXPECT_EQ(edoc::unsignedSchemaError(SemCampo(lote, "cNF"), SchemaKind::NfeEnvi),
              QStringLiteral("Linha 5: Element 'natOp': This element is not expected. Expected is ( cNF )."));

    // The exemption holds for a CT-e that is itself the root and for an MDF-e inside its batch.
    const QByteArray cte = QString::fromUtf8(Amostra("Cte")).remove(assinatura).toUtf8();
    EXPECT_EQ(edoc::unsignedSchemaError(cte, SchemaKind::Cte), QString());
    const QByteArray mdfe = QString::fromUtf8(Amostra("MdfeEnvi")).remove(assinatura).toUtf8();
    EXPECT_EQ(edoc::unsignedSchemaError(mdfe, SchemaKind::MdfeEnvi), QString());
    // A signature already there is checked as it stands.
    EXPECT_EQ(edoc::unsignedSchemaError(SemCampo(Amostra("Nfe"), "DigestValue"), SchemaKind::Nfe),
              QStringLiteral(
                  "Linha 13: Element 'Reference': Missing child element(s). Expected is ( DigestValue )."));
}

TEST(SchemaValidationTest, XmlMalFormadoOuDeOutroTipoERecusadoSemLerNadaDeFora)
{
    // Parser errors come in the same "Linha n" form as schema errors. The line is 2 because infNFe
    // opens after the break.
    EXPECT_EQ(
        edoc::schemaError("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">\n<infNFe>", SchemaKind::Nfe),
        QStringLiteral("Linha 2: Premature end of data in tag infNFe line 2"));
    // A valid CT-e held against the NF-e schema already fails at its root element.
    EXPECT_EQ(
        edoc::schemaError(Amostra("Cte"), SchemaKind::Nfe),
        QStringLiteral(
            "Linha 2: Element 'CTe': No matching global declaration available for the validation root."));
    // Empty input has a message of its own, with no line to point to.
    EXPECT_EQ(edoc::schemaError("", SchemaKind::Nfe), QStringLiteral("O XML está vazio."));
    // An external entity is never read.
    const QByteArray entidade =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE consReciNFe [<!ENTITY e SYSTEM \"/etc/hostname\">]>\n"
        "<consReciNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
        "<tpAmb>2</tpAmb><nRec>&e;</nRec></consReciNFe>";
    // The message is about the DOCTYPE and not about the value of nRec, so the document is turned
    // away for the declaration itself, before the entity's content could matter.
    EXPECT_EQ(edoc::schemaError(entidade, SchemaKind::NfeConsReci),
              QStringLiteral("O XML declara um DOCTYPE, que os documentos fiscais não admitem."));
}

// The first checks of a kind from several threads at once parse its schema
// once and all agree.
TEST(SchemaValidationTest, PrimeirasValidacoesEmParalelo)
{
    const QByteArray xml = Amostra("MdfeRetEvento");
    // The vector has its final size before any thread starts, so each thread writes its own slot
    // and nothing is reallocated. The initial text differs from the empty string of a valid
    // document, so a slot left unwritten is noticed.
    std::vector<QString> erros(8, QStringLiteral("<não validado>"));
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < erros.size(); ++i)
        threads.emplace_back([&, i] {
            // The index is captured by value because the loop goes on changing it. Odd slots check
            // the whole sample and even ones the cut copy, four of each, so both results are
            // produced side by side.
            erros[i] = edoc::schemaError(i % 2 ? xml : SemCampo(xml, "cOrgao"), SchemaKind::MdfeRetEvento);
        });
    // The threads write into a local vector by reference, so they must be joined before it is read
    // or goes out of scope.
    for (std::thread& t : threads)
        t.join();
    for (std::size_t i = 0; i < erros.size(); ++i)
        EXPECT_EQ(
            erros[i],
            i % 2 ? QString()
                  : QStringLiteral(
                        "Linha 2: Element 'cStat': This element is not expected. Expected is ( cOrgao )."));
}
