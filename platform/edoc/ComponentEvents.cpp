/*
 * Sends one drafted event: the draft is checked against its family's schema, signed, posted to the
 * given path, and the reply goes back to the caller whatever status it carries. A registered event
 * is also stored as one file that joins the signed event with its answer.
 */
#include "platform/edoc/Component.h"

#include "platform/edoc/DocumentEvent.h"
#include "platform/edoc/DocumentFiles.h"
#include "platform/edoc/Error.h"
#include "platform/edoc/XmlBytes.h"
#include "platform/edoc/XmlSignature.h"

#include <pugixml.hpp>

#include <string_view>

namespace edoc {

QString DocumentComponent::sendEvent(EventDraft& draft, const char* path, const QString& folder,
                                     const QString& suffix) const
{
    const EventFamily& family = *draft.family;
    const QString document = QString::fromLatin1(family.document);
    const QString refused = eventSchemaError(xmlBytes(draft.document), family, false);
    if (!refused.isEmpty())
        throw SchemaRefusal(QStringLiteral("Falha no Schema XML do evento do %1: %2").arg(document, refused));
    const QString signedEvent =
        signEnveloped(xmlText(draft.document), certificatePath, certificatePassword, family.event,
                      "infEvento", QStringLiteral("mensagem de evento do ") + document);
    const QString reply = post(path, signedEvent.toUtf8());

    const pugi::xml_document answer =
        parseDocument(reply, QStringLiteral("Retorno do evento do ") + document);
    const pugi::xml_node result = answer.document_element();
    // A reply without these elements reads as status 0, since pugixml answers a missing node with
    // an empty one.
    const int status = result.child("infEvento").child("cStat").text().as_int();
    // Kept only as the answer to this event: the family's reply on its key.
    const bool answersIt =
        std::string_view(result.name()) == family.reply &&
        QString::fromUtf8(result.child("infEvento").child(family.key).text().get()) == draft.accessKey;
    // The key becomes part of the file name, so it must be valid first. An empty suffix means that
    // the caller wants no file, as in sendDisagreement.
    if (eventRegistered(status) && answersIt && validAccessKey(draft.accessKey) && !suffix.isEmpty()) {
        const pugi::xml_document sent = parseDocument(signedEvent, QStringLiteral("Evento assinado"));
        writeDocumentFile(folder, draft.accessKey + suffix,
                          eventProc(family, sent.document_element(), result));
    }
    return reply;
}

} // namespace edoc
