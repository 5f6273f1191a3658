/*
 * Builds, checks and wraps the events sent about a CT-e or an MDF-e. draftEvent writes the common
 * part and leaves draft.group open for the caller's fields; the resulting bytes can go through
 * eventSchemaError before or after signing, and eventProc joins the signed event to the answer.
 * What differs between the two documents comes from the EventFamily and EventType passed in, and
 * nothing is kept between calls.
 */
#include "platform/edoc/DocumentEvent.h"

#include "platform/edoc/DocumentFiles.h"
#include "platform/edoc/MdfeLayout.h"
#include "platform/edoc/Namespaces.h"
#include "platform/edoc/XmlBytes.h"

#include <array>
#include <cstring>

namespace edoc {

namespace {

// The types of each family the components send, by which the group of an
// event read back is checked.
const std::array<const EventType*, 2> cteTypes{&cteCancellation, &cteDisagreement};
const std::array<const EventType*, 3> mdfeTypes{&mdfeCancellation, &mdfeClosing, &mdfeDriverAddition};

// Finds the type whose code and group both match, or null. The family is told by its address, so
// it has to be the cteEvents object itself: a copy would be searched among the MDF-e types. The
// family matters because 110111 is the cancellation in both.
const EventType* typeOf(const EventFamily& family, const char* code, const char* group)
{
    const auto find = [&](const auto& types) -> const EventType* {
        for (const EventType* t : types)
            if (std::strcmp(t->code, code) == 0 && std::strcmp(t->group, group) == 0)
                return t;
        return nullptr;
    };
    return &family == &cteEvents ? find(cteTypes) : find(mdfeTypes);
}

bool digitsOnly(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (!c.isDigit())
            return false;
    return true;
}

} // namespace

// Appends to the draft without clearing it, so the draft must be new: a used one would get a
// second root.
void draftEvent(EventDraft& draft, const EventFamily& family, const EventType& type, int environment,
                const QString& author, const QString& accessKey, const QString& dateTime,
                const QString& sequence)
{
    draft.family = &family;
    draft.accessKey = accessKey.trimmed();
    // The sequence is a number: "01" is the first event as "1" is.
    QString number = sequence.trimmed();
    if (digitsOnly(number))
        number = QString::number(number.toInt());
    // Only the Id pads the sequence: "01" becomes 1 in nSeqEvento and 001 here, so a six-digit
    // type and a 44-digit key give 2 + 6 + 44 + 3 = 55 characters. A sequence that is not all
    // digits goes into both places as given, only trimmed.
    const QString id = QStringLiteral("ID") + QString::fromLatin1(type.code) + draft.accessKey +
                       (digitsOnly(number) ? number.rightJustified(3, u'0') : number);

    pugi::xml_node root = draft.document.append_child(family.event);
    root.append_attribute("xmlns").set_value(family.xmlNamespace);
    root.append_attribute("versao").set_value(family.version);
    pugi::xml_node info = root.append_child("infEvento");
    info.append_attribute("Id").set_value(id.toUtf8().constData());
    // The authority of the document's own state.
    appendText(info, "cOrgao", draft.accessKey.left(2));
    appendText(info, "tpAmb", QString::number(environment));
    const QString authorDigits = taxNumber(author);
    // The length is taken after taxNumber drops the punctuation. Whatever is not 11 characters
    // long, even an empty author, goes out as CNPJ.
    appendText(info, authorDigits.size() == 11 ? "CPF" : "CNPJ", authorDigits);
    appendText(info, family.key, draft.accessKey);
    appendText(info, "dhEvento", dateTime.trimmed());
    appendText(info, "tpEvento", QString::fromLatin1(type.code));
    appendText(info, "nSeqEvento", number);
    pugi::xml_node detail = info.append_child("detEvento");
    detail.append_attribute("versaoEvento").set_value(family.version);
    // A handle into draft.document, usable only while that document lives.
    draft.group = detail.append_child(type.group);
}

QString eventSchemaError(const QByteArray& event, const EventFamily& family, bool isSigned)
{
    const QString error =
        isSigned ? schemaError(event, family.eventSchema) : unsignedSchemaError(event, family.eventSchema);
    if (!error.isEmpty())
        return error;
    pugi::xml_document document;
    document.load_buffer(event.constData(), std::size_t(event.size()));
    const pugi::xml_node info = document.document_element().child("infEvento");
    // The default parse drops comments and blank text, so indentation before the group does not
    // become the first child.
    const pugi::xml_node group = info.child("detEvento").first_child();
    const EventType* type = typeOf(family, info.child("tpEvento").text().get(), group.name());
    if (type == nullptr)
        return QStringLiteral("Evento %1 com o grupo %2 não aceito.")
            .arg(QString::fromUtf8(info.child("tpEvento").text().get()), QString::fromUtf8(group.name()));
    pugi::xml_document alone;
    pugi::xml_node copy = alone.append_copy(group);
    copy.remove_attribute("xmlns");
    copy.prepend_attribute("xmlns").set_value(family.xmlNamespace);
    const QString groupError = schemaError(xmlBytes(alone), type->groupSchema);
    return groupError.isEmpty() ? QString()
                                : QString::fromLatin1(type->group) + QStringLiteral(": ") + groupError;
}

QByteArray eventProc(const EventFamily& family, const pugi::xml_node& signedEvent,
                     const pugi::xml_node& answer)
{
    pugi::xml_document proc;
    pugi::xml_node root = proc.append_child(family.proc);
    root.append_attribute("xmlns").set_value(family.xmlNamespace);
    root.append_attribute("versao").set_value(family.version);
    // Both in the proc's namespace, which they inherit.
    root.append_copy(signedEvent).remove_attribute("xmlns");
    root.append_copy(answer).remove_attribute("xmlns");
    return xmlBytes(proc);
}

bool eventRegistered(int status)
{
    return status == 135 || status == 136;
}

QString withOffset(const QString& dateTime, const QString& offset)
{
    const QString when = dateTime.trimmed();
    // A date-time down to the seconds has 19 characters. One that already ends in -03:00 has 25
    // and is returned as it is, whatever offset says.
    return when.size() == 19 ? when + offset.trimmed() : when;
}

} // namespace edoc
