#include "fakes/sefaz/FakeSefaz.h"

#include "fakes/sefaz/IssuedDocument.h"
#include "fakes/sefaz/ReplyXml.h"
#include "platform/edoc/DocumentCheck.h"
#include "platform/edoc/Namespaces.h"

#include <pugixml.hpp>

namespace fakes {

namespace {

using reply::add;
using reply::parse;
using reply::receivedAt;
using reply::text;

} // namespace

bool FakeSefaz::isCteCancellation(const QString& body)
{
    return std::string_view(parse(body).document_element().name()) == "eventoCancelamentoCTe";
}

QString FakeSefaz::cteSchemaRefusal(const QString& body)
{
    const pugi::xml_document request = parse(body);
    const pugi::xml_node cte = request.document_element().child("CTe");
    const QString error =
        cte ? edoc::cteSchemaError(issued::alone(cte, edoc::cteNamespace), true) : QStringLiteral("sem CTe");
    return error.isEmpty() ? QString() : issued::schemaReason(QStringLiteral("CT-e"), error);
}

QString FakeSefaz::cteIssuingReply(Operation operation, const Answer& answer, const QString& body)
{
    const pugi::xml_document request = parse(body);
    const pugi::xml_node in = request.document_element();
    pugi::xml_document document;

    if (operation == CteAuthorization) {
        static constexpr issued::AnswerKind kind{"retCTe", "protCTe", "chCTe", edoc::cteNamespace, "4.00"};
        const pugi::xml_node cte = in.child("CTe");
        const pugi::xml_node info = cte.child("infCte");
        const pugi::xml_node protocol = issued::answerProtocol(
            document, kind, info, QString::fromUtf8(info.attribute("Id").value()).mid(3),
            issued::receivedAfterIssue(info, receivedAt), answer.code, answer.text);
        const bool authorised = answer.code == 100 || answer.code == 150 || answer.code == 110;
        issued::closeProtocol(protocol, authorised ? QStringLiteral("141260000077001") : QString(), cte,
                              answer.code, answer.text);
        return text(document);
    }
    // The cancellation event.
    pugi::xml_node info = document.append_child("retEventoCTe").append_child("infEvento");
    add(info, "tpAmb", QStringLiteral("2"));
    add(info, "cStat", QString::number(answer.code));
    add(info, "xMotivo", answer.text);
    add(info, "chCTe", QString::fromUtf8(in.child("chave").text().get()));
    add(info, "tpEvento", QStringLiteral("110111"));
    add(info, "nSeqEvento", QString::fromUtf8(in.child("sequencia").text().get()));
    if (answer.code == 135 || answer.code == 101) {
        add(info, "dhRegEvento", QStringLiteral("2026-12-11T09:15:00-03:00"));
        add(info, "nProt", QStringLiteral("141260000088001"));
    }
    return text(document);
}

} // namespace fakes
