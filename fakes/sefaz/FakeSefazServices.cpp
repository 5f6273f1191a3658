// The answers of the services that take no document: the status of a
// service, the situation of an NF-e or a CT-e, and the voiding of NF-e
// numbers, each the reply of its request's schema.
#include "fakes/sefaz/FakeSefaz.h"

#include "fakes/sefaz/IssuedDocument.h"
#include "fakes/sefaz/ReplyXml.h"
#include "platform/edoc/MdfeLayout.h"
#include "platform/edoc/Namespaces.h"
#include "platform/edoc/StateCodes.h"

#include <pugixml.hpp>

namespace fakes {

namespace {

using reply::add;
using reply::receivedAt;
using reply::text;

using issued::answeringState;
using issued::requestEnvironment;

// The CT-e and MDF-e have their own root, namespace and version; the NF-e and NFC-e services share
// the remaining form. Elements appear in the reply in the order they are added here.
QString statusReply(FakeSefaz::Operation operation, const FakeSefaz::Answer& answer,
                    const FakeSefaz::Request& request, const pugi::xml_node& in)
{
    const bool cte = operation == FakeSefaz::CteStatus;
    const bool mdfe = operation == FakeSefaz::MdfeStatus;
    pugi::xml_document document;
    pugi::xml_node root = reply::replyElement(document,
                                              cte    ? "retConsStatServCTe"
                                              : mdfe ? "retConsStatServMDFe"
                                                     : "retConsStatServ",
                                              cte    ? edoc::cteNamespace
                                              : mdfe ? edoc::mdfeNamespace
                                                     : edoc::nfeNamespace,
                                              mdfe ? "3.00" : "4.00");
    add(root, "tpAmb", requestEnvironment(in));
    add(root, "verAplic",
        QString::fromLatin1(cte || mdfe ? issued::applicationVersion : reply::nfeApplicationVersion));
    add(root, "cStat", QString::number(answer.code));
    add(root, "xMotivo", answer.text);
    // An MDF-e request gives its state in the "uf" parameter, which stateCode turns into a code,
    // while the others carry cUF in the body. There is no access key to fall back on, so the
    // second argument is empty.
    add(root, "cUF",
        answeringState(mdfe ? edoc::stateCode(request.parameter(QStringLiteral("uf")))
                            : QString::fromUtf8(in.child("cUF").text().get()),
                       QString()));
    add(root, "dhRecbto", QString::fromLatin1(receivedAt));
    add(root, "tMed", QStringLiteral("1"));
    return text(document);
}

// Echoes the answer's code and text without looking at the issued records, unlike the CT-e
// situation in serviceReply.
QString nfeSituationReply(const FakeSefaz::Answer& answer, const pugi::xml_node& in)
{
    const QString key = QString::fromUtf8(in.child("chNFe").text().get());
    pugi::xml_document document;
    pugi::xml_node root = reply::replyElement(document, "retConsSitNFe", edoc::nfeNamespace, "4.00");
    add(root, "tpAmb", requestEnvironment(in));
    add(root, "verAplic", QString::fromLatin1(reply::nfeApplicationVersion));
    add(root, "cStat", QString::number(answer.code));
    add(root, "xMotivo", answer.text);
    // With no code to pass, the state comes from the first two digits of the key.
    add(root, "cUF", answeringState(QString(), key));
    add(root, "dhRecbto", QString::fromLatin1(receivedAt));
    add(root, "chNFe", key);
    return text(document);
}

// The request's values sit in its infInut and not in its root, so the environment and state are
// read from there too.
QString voidReply(const FakeSefaz::Answer& answer, const pugi::xml_node& in)
{
    const pugi::xml_node asked = in.child("infInut");
    pugi::xml_document document;
    pugi::xml_node info =
        reply::replyElement(document, "retInutNFe", edoc::nfeNamespace, "4.00").append_child("infInut");
    add(info, "tpAmb", requestEnvironment(asked));
    add(info, "verAplic", QString::fromLatin1(reply::nfeApplicationVersion));
    add(info, "cStat", QString::number(answer.code));
    add(info, "xMotivo", answer.text);
    add(info, "cUF", answeringState(QString::fromUtf8(asked.child("cUF").text().get()), QString()));
    // The list order is the element order of the reply. A field absent from the request still
    // gives an element, with empty text.
    for (const char* field : {"ano", "CNPJ", "mod", "serie", "nNFIni", "nNFFin"})
        add(info, field, QString::fromUtf8(asked.child(field).text().get()));
    add(info, "dhRecbto", QStringLiteral("2024-05-10T14:32:11-03:00"));
    // Code 102 is the one that brings a protocol number; with another code the reply ends at the
    // time.
    if (answer.code == 102)
        add(info, "nProt", QStringLiteral("135240000000001"));
    return text(document);
}

} // namespace

// Status and voiding replies need just the request and the answer, so free functions build them.
// The CT-e situation leaves the switch because it reads m_issued. An operation not named in the
// switch is answered as an NF-e situation.
QString FakeSefaz::serviceReply(Operation operation, const Answer& answer, bool scripted,
                                const Request& request)
{
    // The nodes passed on are handles into this document, so it has to live until the reply is
    // built.
    const pugi::xml_document body = reply::parse(request.body);
    const pugi::xml_node in = body.document_element();
    switch (operation) {
    case NfeStatus:
    case CteStatus:
    case MdfeStatus:
    case NfceStatus:
        return statusReply(operation, answer, request, in);
    case NfeVoid:
        return voidReply(answer, in);
    case CteQuery:
        break;
    default:
        return nfeSituationReply(answer, in);
    }

    // A CT-e's situation: what the fake knows of it, unless scripted.
    const QString key = QString::fromUtf8(in.child("chCTe").text().get());
    const auto known = m_issued.find(key);
    // A record without a protocol counts as unknown here, so the answer's own code and text stand.
    const bool knows = known != m_issued.end() && !known->second.protocol.isEmpty();
    int code = answer.code;
    QString reason = answer.text;
    // A scripted answer keeps its code even for a known key. Otherwise the stored status replaces
    // it: a key stored with 101 answers with the cancellation text even if the answer came in with
    // another code.
    if (!scripted && knows) {
        code = known->second.status;
        reason = code == 101 ? QStringLiteral("Cancelamento de CT-e homologado")
                             : QStringLiteral("Autorizado o uso do CT-e");
    }
    static constexpr issued::AnswerKind situation{"retConsSitCTe", "protCTe", "chCTe", edoc::cteNamespace,
                                                  "4.00"};
    pugi::xml_document document;
    pugi::xml_node root = issued::situationAnswer(document, situation, in, key, code, reason);
    // Also added under a scripted code, since it depends only on what is stored. A record without
    // a receipt time takes the fixed one.
    if (knows)
        issued::knownProtocol(root, situation, in, key,
                              known->second.receivedAt.isEmpty() ? QString::fromLatin1(receivedAt)
                                                                 : known->second.receivedAt,
                              known->second.protocol, QStringLiteral("Autorizado o uso do CT-e"));
    return text(document);
}

} // namespace fakes
