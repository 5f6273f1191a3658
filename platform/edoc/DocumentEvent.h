#pragma once

#include "platform/edoc/MdfeLayout.h"
#include "platform/edoc/Namespaces.h"
#include "platform/edoc/SchemaValidation.h"

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

namespace edoc {

// The events of a CT-e 4.00 or an MDF-e 3.00 as their authorities take
// them: an eventoCTe / eventoMDFe whose infEvento (Id "ID" + tpEvento + the
// document's key + nSeqEvento in three digits) names the authority, the
// environment, the author, the key, the event's time, type and sequence,
// and holds in detEvento the event's own group. The event's schema takes
// any group there; each group has a schema of its own, checked apart.
struct EventFamily {
    const char* event;        // eventoCTe
    const char* reply;        // retEventoCTe
    const char* proc;         // procEventoCTe
    const char* key;          // chCTe
    const char* xmlNamespace; // the document's
    const char* version;      // the event layout's, also detEvento's versaoEvento
    SchemaKind eventSchema;
    SchemaKind procSchema;
    const char* document; // "CT-e", as the messages name the document
};

// One type of event of a family: its code, its group and the group's schema.
struct EventType {
    const char* code;  // tpEvento
    const char* group; // the element in detEvento
    SchemaKind groupSchema;
};

// Inline so that a program holding the library twice (the host and the
// module it loads) holds one of each.
inline constexpr EventFamily cteEvents{
    "eventoCTe", "retEventoCTe",        "procEventoCTe",           "chCTe", cteNamespace,
    "4.00",      SchemaKind::CteEvento, SchemaKind::CteProcEvento, "CT-e"};
inline constexpr EventFamily mdfeEvents{
    "eventoMDFe", "retEventoMDFe",        "procEventoMDFe",           "chMDFe", mdfeNamespace,
    "3.00",       SchemaKind::MdfeEvento, SchemaKind::MdfeProcEvento, "MDF-e"};

inline constexpr EventType cteCancellation{"110111", "evCancCTe", SchemaKind::CteEvCanc};
inline constexpr EventType cteDisagreement{"610110", "evPrestDesacordo", SchemaKind::CteEvPrestDesacordo};
inline constexpr EventType mdfeCancellation{"110111", "evCancMDFe", SchemaKind::MdfeEvCanc};
inline constexpr EventType mdfeClosing{"110112", "evEncMDFe", SchemaKind::MdfeEvEnc};
inline constexpr EventType mdfeDriverAddition{"110114", "evIncCondutorMDFe", SchemaKind::MdfeEvIncCondutor};

// An event before its signature: the document, and its group for the
// caller's fields.
struct EventDraft {
    const EventFamily* family = nullptr;
    QString accessKey;
    pugi::xml_document document;
    pugi::xml_node group;
};

// The event of `type` on the document of `accessKey` by `author` (a CNPJ,
// or a CPF of 11 digits), sent to the authority of the key's state, at
// `dateTime` (with its offset), `sequence` its number ("1", "01").
void draftEvent(EventDraft& draft, const EventFamily& family, const EventType& type, int environment,
                const QString& author, const QString& accessKey, const QString& dateTime,
                const QString& sequence);

// Empty when the event (signed, or about to be) and the group of its type
// hold to their schemas; else the first message (SchemaValidation.h), the
// group's prefixed with its name ("evCancCTe: Linha 1: ...").
QString eventSchemaError(const QByteArray& event, const EventFamily& family, bool isSigned);

// The processed event as the author keeps it: the signed event followed by
// the authority's answer to it, in the family's namespace.
QByteArray eventProc(const EventFamily& family, const pugi::xml_node& signedEvent,
                     const pugi::xml_node& answer);

// Whether the authority's status registers the event (135: registered and
// bound to the document; 136: registered, not bound).
bool eventRegistered(int status);

// The date-time as the events write it: with its offset, or `offset` after
// it when it has none ("2024-05-31T14:05:09" + "-03:00").
QString withOffset(const QString& dateTime, const QString& offset);

} // namespace edoc
