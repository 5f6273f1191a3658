/*
 * Answers MDF-e sends and situation queries from records kept in m_issued under the access key. A
 * send answered with code 100 stores a fresh record, and a later query for that key reads back its
 * status, protocol and events. setMdfeStatus changes the stored status in between, so the next
 * query reports it. The schema check stores nothing and only yields a refusal reason, or an empty
 * string when the document passes.
 */
#include "fakes/sefaz/FakeSefaz.h"

#include "fakes/sefaz/IssuedDocument.h"
#include "fakes/sefaz/ReplyXml.h"
#include "platform/edoc/DocumentCheck.h"
#include "platform/edoc/MdfeLayout.h"

#include <pugixml.hpp>

#include <sstream>

namespace fakes {

namespace {

QString mdfeText(const pugi::xml_document& document)
{
    std::ostringstream out;
    document.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    return QString::fromStdString(out.str());
}

constexpr char mdfeReceivedAt[] = "2026-12-16T10:05:00-03:00";

} // namespace

// The MDFe is looked up directly below the request's root. When it is not there the schema check
// is not run, and the refusal carries "sem MDFe" as its error.
QString FakeSefaz::mdfeSchemaRefusal(const QString& body)
{
    pugi::xml_document request;
    const QByteArray bytes = body.toUtf8();
    request.load_buffer(bytes.constData(), std::size_t(bytes.size()));
    const pugi::xml_node mdfe = request.document_element().child("MDFe");
    const QString error = mdfe ? edoc::mdfeSchemaError(issued::alone(mdfe, edoc::mdfeNamespace), true)
                               : QStringLiteral("sem MDFe");
    return error.isEmpty() ? QString() : issued::schemaReason(QStringLiteral("MDF-e"), error);
}

void FakeSefaz::setMdfeStatus(const QString& accessKey, int status)
{
    // Indexing creates the record when the key has none, so a query can then find a key that no
    // send stored.
    m_issued[accessKey].status = status;
}

QString FakeSefaz::mdfeReply(Operation operation, const Answer& answer, const QString& body)
{
    pugi::xml_document request;
    const QByteArray bytes = body.toUtf8();
    request.load_buffer(bytes.constData(), std::size_t(bytes.size()));
    const pugi::xml_node in = request.document_element();
    pugi::xml_document document;

    if (operation == MdfeAuthorization) {
        static constexpr issued::AnswerKind kind{"retMDFe", "protMDFe", "chMDFe", edoc::mdfeNamespace,
                                                 "3.00"};
        const pugi::xml_node mdfe = in.child("MDFe");
        const pugi::xml_node manifest = mdfe.child("infMDFe");
        // The first four characters of Id are a prefix before the access key. A missing Id leaves
        // the key empty.
        const QString key = QString::fromUtf8(manifest.attribute("Id").value()).mid(4);
        const QString received = issued::receivedAfterIssue(manifest, mdfeReceivedAt);
        const pugi::xml_node protocol =
            issued::answerProtocol(document, kind, manifest, key, received, answer.code, answer.text);
        // Stays empty unless the code is 100, and closeProtocol then writes neither a number nor a
        // digest.
        QString number;
        if (answer.code == 100) {
            IssuedRecord& record = m_issued[key];
            // Clears what an earlier authorization of the same key left behind, its events
            // included.
            record = {};
            record.status = 100;
            record.receivedAt = received;
            // The counter rises before use and is padded to four digits: a counter reaching 7
            // gives 941260000000007, 15 digits in all.
            record.protocol = QStringLiteral("94126000000%1").arg(++m_mdfeCounter, 4, 10, QLatin1Char('0'));
            number = record.protocol;
        }
        issued::closeProtocol(protocol, number, mdfe, answer.code, answer.text);
        return mdfeText(document);
    }

    // The situation.
    const QString key = QString::fromUtf8(in.child("chMDFe").text().get());
    const auto known = m_issued.find(key);
    int status = answer.code;
    QString reason = answer.text;
    // Code 0 lets the record decide: a key stored with status 132 answers as closed, and an
    // unknown key answers 217. A nonzero code goes out with its own text, whatever the record
    // holds.
    if (status == 0) {
        status = known == m_issued.end() ? 217 : known->second.status;
        reason = status == 100   ? QStringLiteral("Autorizado o uso do MDF-e")
                 : status == 101 ? QStringLiteral("Cancelamento de MDF-e homologado")
                 : status == 132 ? QStringLiteral("Encerramento de MDF-e homologado")
                                 : QStringLiteral("Rejeição: MDF-e não consta na base de dados da SEFAZ");
    }
    static constexpr issued::AnswerKind situation{"retConsSitMDFe", "protMDFe", "chMDFe", edoc::mdfeNamespace,
                                                  "3.00"};
    pugi::xml_node root = issued::situationAnswer(document, situation, in, key, status, reason);
    // Depends on the stored protocol and not on the status sent, so a cancelled or closed manifest
    // still shows its authorization.
    if (known != m_issued.end() && !known->second.protocol.isEmpty())
        issued::knownProtocol(root, situation, in, key,
                              known->second.receivedAt.isEmpty() ? QString::fromLatin1(mdfeReceivedAt)
                                                                 : known->second.receivedAt,
                              known->second.protocol, QStringLiteral("Autorizado o uso do MDF-e"));
    // Each event as the authority answered it; the group holds one element.
    if (known != m_issued.end())
        for (const EventRecord& e : known->second.events) {
            pugi::xml_node proc = root.append_child("procEventoMDFe");
            proc.append_attribute("versao").set_value("3.00");
            const pugi::xml_document answered = reply::parse(e.reply);
            // The root already declares the namespace, so the copied element drops its own
            // declaration and inherits it.
            proc.append_copy(answered.document_element()).remove_attribute("xmlns");
        }
    return mdfeText(document);
}

} // namespace fakes
