// The events of CT-e and MDF-e as their authorities answer them: the
// eventoCTe / eventoMDFe received (its schemas checked before, in
// FakeSefazSchema.cpp), the answer chosen from what the authority knows of
// the document unless one was scripted, and a registered event kept with the
// document, dated after its authorisation and after the event itself.
#include "fakes/sefaz/FakeSefaz.h"

#include "fakes/sefaz/IssuedDocument.h"
#include "fakes/sefaz/ReplyXml.h"
#include "platform/edoc/DocumentEvent.h"
#include "platform/edoc/StateCodes.h"

#include <pugixml.hpp>

namespace fakes {

namespace {

using reply::add;
using reply::notBefore;
using reply::text;

// When the fake registers an event that nothing else dates.
constexpr char cteEventAt[] = "2026-12-11T09:15:00-03:00";
constexpr char mdfeEventAt[] = "2026-12-17T09:15:00-03:00";

struct Refusal {
    int code = 0;
    QString reason;
};

// What the authority answers an event on the document it knows (or does
// not) when nothing was scripted; code 0 when it registers it.
Refusal refusalOf(const pugi::xml_node& info, bool cte, bool known, int status, const QString& protocol,
                  bool repeated)
{
    const QString type = QString::fromUtf8(info.child("tpEvento").text().get());
    const QString document = cte ? QStringLiteral("CT-e") : QStringLiteral("MDF-e");
    // The taker disagrees with a CT-e issued by another, which is not known here.
    const bool issuersEvent = !(cte && type == u"610110");
    if (issuersEvent && !known)
        return {217, QStringLiteral("Rejeição: %1 não consta na base de dados da SEFAZ").arg(document)};
    if (repeated)
        return {631, QStringLiteral("Rejeição: Duplicidade de evento")};
    if (issuersEvent && status == 101)
        return {218,
                QStringLiteral("Rejeição: %1 já está cancelado na base de dados da SEFAZ").arg(document)};
    const pugi::xml_node group = info.child("detEvento").first_child();
    const QString sent = QString::fromUtf8(group.child("nProt").text().get());
    if (group.child("nProt") && !protocol.isEmpty() && sent != protocol)
        return {222, QStringLiteral("Rejeição: Protocolo de Autorização de Uso difere do cadastrado")};
    return {};
}

// The description of the event as the authority names it in its answer.
QString eventName(const pugi::xml_node& info)
{
    const QString described =
        QString::fromUtf8(info.child("detEvento").first_child().child("descEvento").text().get());
    return described.size() >= 5
               ? described.left(60)
               : QStringLiteral("Evento %1").arg(QString::fromUtf8(info.child("tpEvento").text().get()));
}

} // namespace

QString FakeSefaz::eventReply(Operation operation, const Answer& answer, bool scripted, const QString& body)
{
    const bool cte = operation != MdfeEvent;
    const edoc::EventFamily& family = cte ? edoc::cteEvents : edoc::mdfeEvents;
    const pugi::xml_document request = reply::parse(body);
    const pugi::xml_node event = request.document_element();
    const pugi::xml_node info = event.child("infEvento");
    const QString key = QString::fromUtf8(info.child(family.key).text().get());
    const QString type = QString::fromUtf8(info.child("tpEvento").text().get());
    const QString sequence = QString::fromUtf8(info.child("nSeqEvento").text().get());

    const auto known = m_issued.find(key);
    IssuedRecord* record = known == m_issued.end() ? nullptr : &known->second;
    bool repeated = false;
    if (record)
        for (const EventRecord& e : record->events)
            repeated = repeated || (e.type == type && e.sequence == sequence);
    int code = answer.code;
    QString reason = answer.text;
    if (!scripted) {
        const Refusal refused = refusalOf(info, cte, record != nullptr, record ? record->status : 0,
                                          record ? record->protocol : QString(), repeated);
        if (refused.code != 0) {
            code = refused.code;
            reason = refused.reason;
        }
    }
    const bool registered = edoc::eventRegistered(code);
    // Registered after the document's authorisation, and after the event was made.
    QString at = notBefore(cte ? cteEventAt : mdfeEventAt, record ? record->receivedAt : QString(), 60);
    at = notBefore(at, QString::fromUtf8(info.child("dhEvento").text().get()), 1);

    pugi::xml_document document;
    pugi::xml_node answerInfo =
        reply::replyElement(document, family.reply, family.xmlNamespace, family.version)
            .append_child("infEvento");
    add(answerInfo, "tpAmb", QString::fromUtf8(info.child("tpAmb").text().get()));
    add(answerInfo, "verAplic", QString::fromLatin1(issued::applicationVersion));
    add(answerInfo, "cOrgao", QString::fromUtf8(info.child("cOrgao").text().get()));
    add(answerInfo, "cStat", QString::number(code));
    add(answerInfo, "xMotivo", reason.left(255));
    add(answerInfo, family.key, key);
    add(answerInfo, "tpEvento", type);
    if (registered)
        add(answerInfo, "xEvento", eventName(info));
    add(answerInfo, "nSeqEvento", sequence);
    add(answerInfo, "dhRegEvento", at);
    if (!registered)
        return text(document);

    const QString protocol =
        cte ? QStringLiteral("1412600000880%1").arg(++m_cteEventCounter, 2, 10, QLatin1Char('0'))
            : QStringLiteral("94126000009%1").arg(++m_mdfeCounter, 4, 10, QLatin1Char('0'));
    add(answerInfo, "nProt", protocol);
    const QString answered = text(document);
    // The document's situation follows its events; the taker's disagreement
    // is kept only when the CT-e is known here.
    if (record || !cte || type != u"610110") {
        IssuedRecord& kept = m_issued[key];
        if (type == u"110111")
            kept.status = 101;
        else if (!cte && type == u"110112")
            kept.status = 132;
        kept.events.push_back({type, sequence, protocol, at, answered});
    }
    return answered;
}

} // namespace fakes
