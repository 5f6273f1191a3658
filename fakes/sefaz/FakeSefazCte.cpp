/*
 * Builds the reply to a synchronous CT-e send and keeps what it authorises in m_issued, the map
 * the event replies later search by access key. The answer's code decides both whether the reply
 * carries a protocol and whether the key becomes known. setIssued fills the same map without a
 * send, for CT-e and MDF-e alike.
 */
#include "fakes/sefaz/FakeSefaz.h"

#include "fakes/sefaz/IssuedDocument.h"
#include "fakes/sefaz/ReplyXml.h"
#include "platform/edoc/DocumentCheck.h"
#include "platform/edoc/Namespaces.h"

#include <pugixml.hpp>

namespace fakes {

namespace {

using reply::parse;
using reply::receivedAt;
using reply::text;

// Shared by each CT-e authorised here, so it cannot tell two of them apart. An unscripted event
// that carries another nProt is answered 222.
constexpr char cteProtocol[] = "141260000077001";

} // namespace

bool FakeSefaz::isCteCancellation(const QString& body)
{
    const pugi::xml_document request = parse(body);
    const pugi::xml_node root = request.document_element();
    // pugixml reads missing nodes as empty text, so a body without these elements is simply not a
    // cancellation.
    return std::string_view(root.name()) == "eventoCTe" &&
           std::string_view(root.child("infEvento").child("tpEvento").text().get()) == "110111";
}

QString FakeSefaz::cteSchemaRefusal(const QString& body)
{
    const pugi::xml_document request = parse(body);
    const pugi::xml_node cte = request.document_element().child("CTe");
    // A body without a CTe must yield an error text here, since an empty one means the schemas
    // accept it.
    const QString error =
        cte ? edoc::cteSchemaError(issued::alone(cte, edoc::cteNamespace), true) : QStringLiteral("sem CTe");
    return error.isEmpty() ? QString() : issued::schemaReason(QStringLiteral("CT-e"), error);
}

QString FakeSefaz::cteIssuingReply(const Answer& answer, const QString& body)
{
    const pugi::xml_document request = parse(body);
    const pugi::xml_node cte = request.document_element().child("CTe");
    const pugi::xml_node info = cte.child("infCte");
    // Drops the three-letter prefix of the Id ("CTe" before the digits), leaving the bare access
    // key used in m_issued.
    const QString key = QString::fromUtf8(info.attribute("Id").value()).mid(3);
    const QString received = issued::receivedAfterIssue(info, receivedAt);
    static constexpr issued::AnswerKind kind{"retCTe", "protCTe", "chCTe", edoc::cteNamespace, "4.00"};
    pugi::xml_document document;
    const pugi::xml_node protocol =
        issued::answerProtocol(document, kind, info, key, received, answer.code, answer.text);
    // 110 gets a protocol but is not stored below, so it does not make the key known to later
    // events.
    const bool authorised = answer.code == 100 || answer.code == 150 || answer.code == 110;
    issued::closeProtocol(protocol, authorised ? QString::fromLatin1(cteProtocol) : QString(), cte,
                          answer.code, answer.text);
    // What is authorised here the authority knows from now on.
    if (answer.code == 100 || answer.code == 150) {
        IssuedRecord& record = m_issued[key];
        // Sending a key again starts it afresh: a CT-e cancelled before (101) returns to 100 with
        // no events.
        record = {};
        record.protocol = QString::fromLatin1(cteProtocol);
        record.receivedAt = received;
    }
    return text(document);
}

void FakeSefaz::setIssued(const QString& accessKey, const QString& protocol, const QString& authorisedAt)
{
    // Events already registered for the key stay, unlike after a send, so repeating one is still
    // answered 631.
    IssuedRecord& record = m_issued[accessKey];
    record.status = 100;
    record.protocol = protocol;
    record.receivedAt = authorisedAt;
}

} // namespace fakes
