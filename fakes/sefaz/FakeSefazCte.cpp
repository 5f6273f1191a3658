#include "fakes/sefaz/FakeSefaz.h"

#include "fakes/sefaz/ReplyXml.h"

#include <pugixml.hpp>

namespace fakes {

namespace {

using reply::add;
using reply::firstText;
using reply::notBefore;
using reply::parse;
using reply::receivedAt;
using reply::text;

} // namespace

bool FakeSefaz::isCteCancellation(const QString& body)
{
    return std::string_view(parse(body).document_element().name()) == "eventoCancelamentoCTe";
}

QString FakeSefaz::cteIssuingReply(Operation operation, const Answer& answer, const QString& body)
{
    const pugi::xml_document request = parse(body);
    const pugi::xml_node in = request.document_element();
    pugi::xml_document document;

    if (operation == CteAuthorization) {
        const QString key = QString::fromUtf8(in.child("CTe").child("infCte").attribute("Id").value()).mid(3);
        pugi::xml_node root = document.append_child("retCTe");
        add(root, "tpAmb", QStringLiteral("2"));
        add(root, "cUF", QStringLiteral("41"));
        add(root, "cStat", QString::number(answer.code));
        add(root, "xMotivo", answer.text);
        pugi::xml_node prot = root.append_child("protCTe");
        prot.append_attribute("versao").set_value("4.00");
        pugi::xml_node info = prot.append_child("infProt");
        add(info, "tpAmb", QStringLiteral("2"));
        add(info, "verAplic", QStringLiteral("KORDA-SEFAZ-1.0"));
        add(info, "chCTe", key);
        add(info, "dhRecbto", notBefore(receivedAt, firstText(in, "dhEmi"), 60));
        if (answer.code == 100 || answer.code == 150 || answer.code == 110)
            add(info, "nProt", QStringLiteral("141260000077001"));
        add(info, "cStat", QString::number(answer.code));
        add(info, "xMotivo", answer.text);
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
