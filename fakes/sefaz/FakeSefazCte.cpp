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
        const pugi::xml_node cte = in.child("CTe");
        const pugi::xml_node info = cte.child("infCte");
        const QString key = QString::fromUtf8(info.attribute("Id").value()).mid(3);
        const QString environment = QString::fromUtf8(info.child("ide").child("tpAmb").text().get());
        pugi::xml_node root = document.append_child("retCTe");
        root.append_attribute("xmlns").set_value(edoc::cteNamespace);
        root.append_attribute("versao").set_value("4.00");
        add(root, "tpAmb", environment.isEmpty() ? QStringLiteral("2") : environment);
        add(root, "cUF", QString::fromUtf8(info.child("ide").child("cUF").text().get()));
        add(root, "verAplic", QString::fromLatin1(issued::applicationVersion));
        add(root, "cStat", QString::number(answer.code));
        add(root, "xMotivo", answer.text);
        pugi::xml_node protocol = root.append_child("protCTe");
        protocol.append_attribute("versao").set_value("4.00");
        pugi::xml_node prot = protocol.append_child("infProt");
        add(prot, "tpAmb", environment.isEmpty() ? QStringLiteral("2") : environment);
        add(prot, "verAplic", QString::fromLatin1(issued::applicationVersion));
        add(prot, "chCTe", key);
        add(prot, "dhRecbto", issued::receivedAfterIssue(info, receivedAt));
        const bool authorised = answer.code == 100 || answer.code == 150 || answer.code == 110;
        if (authorised)
            add(prot, "nProt", QStringLiteral("141260000077001"));
        const QString digest = issued::digestOf(cte);
        if (authorised && !digest.isEmpty())
            add(prot, "digVal", digest);
        add(prot, "cStat", QString::number(answer.code));
        add(prot, "xMotivo", answer.text);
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
