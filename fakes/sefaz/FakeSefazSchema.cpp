#include "fakes/sefaz/FakeSefaz.h"

#include "fakes/sefaz/IssuedDocument.h"
#include "fakes/sefaz/ReplyXml.h"
#include "platform/edoc/DocumentEvent.h"
#include "platform/edoc/MdfeLayout.h"
#include "platform/edoc/Namespaces.h"
#include "platform/edoc/SchemaValidation.h"

#include <optional>

namespace fakes {

namespace {

using reply::add;
using reply::receivedAt;
using reply::text;

// The schema the authority checks a request of the operation against. The
// CT-e and MDF-e sends are checked before their answer is chosen
// (cteSchemaRefusal, mdfeSchemaRefusal): their documents inside the
// request, with their modal's group; the events with their group
// (eventSchemaError). The NF-e recipient and cancellation events and the
// distributions are the gateway's own forms, taken unchecked.
std::optional<edoc::SchemaKind> checkedSchema(FakeSefaz::Operation operation)
{
    switch (operation) {
    case FakeSefaz::NfeAuthorization:
        return edoc::SchemaKind::NfeEnvi;
    case FakeSefaz::NfeReceipt:
        return edoc::SchemaKind::NfeConsReci;
    case FakeSefaz::NfeQuery:
        return edoc::SchemaKind::NfeConsSit;
    case FakeSefaz::CteQuery:
        return edoc::SchemaKind::CteConsSit;
    case FakeSefaz::MdfeQuery:
        return edoc::SchemaKind::MdfeConsSit;
    case FakeSefaz::NfeStatus:
    case FakeSefaz::NfceStatus:
        return edoc::SchemaKind::NfeConsStat;
    case FakeSefaz::CteStatus:
        return edoc::SchemaKind::CteConsStat;
    case FakeSefaz::MdfeStatus:
        return edoc::SchemaKind::MdfeConsStat;
    case FakeSefaz::NfeVoid:
        return edoc::SchemaKind::NfeInut;
    default:
        return std::nullopt;
    }
}

// The authority's reason: its fixed text, and the schema's message after it
// within the 255 characters its replies hold.
QString reason(const QString& fixed, const QString& message)
{
    return QString(fixed + QStringLiteral(": ") + message).left(255);
}

// The reply of the operation's schema, as short as it allows: its header
// with the status and reason.
struct ReplyForm {
    const char* root;
    const char* ns;
    const char* version;
    const char* group; // the child that holds the status, or none
    bool stateAndTime; // cUF and dhRecbto after the reason
    bool organ;        // cOrgao before the status (events)
};

ReplyForm replyForm(FakeSefaz::Operation operation)
{
    using edoc::cteNamespace;
    using edoc::mdfeNamespace;
    using edoc::nfeNamespace;
    switch (operation) {
    case FakeSefaz::NfeReceipt:
        return {"retConsReciNFe", nfeNamespace, "4.00", nullptr, true, false};
    case FakeSefaz::NfeQuery:
        return {"retConsSitNFe", nfeNamespace, "4.00", nullptr, true, false};
    case FakeSefaz::CteQuery:
        return {"retConsSitCTe", cteNamespace, "4.00", nullptr, false, false};
    case FakeSefaz::MdfeQuery:
        return {"retConsSitMDFe", mdfeNamespace, "3.00", nullptr, false, false};
    case FakeSefaz::CteStatus:
        return {"retConsStatServCTe", cteNamespace, "4.00", nullptr, true, false};
    case FakeSefaz::MdfeStatus:
        return {"retConsStatServMDFe", mdfeNamespace, "3.00", nullptr, true, false};
    case FakeSefaz::NfeVoid:
        return {"retInutNFe", nfeNamespace, "4.00", "infInut", true, false};
    case FakeSefaz::CteCancel:
    case FakeSefaz::CteEvent:
        return {"retEventoCTe", cteNamespace, "4.00", "infEvento", false, true};
    case FakeSefaz::MdfeEvent:
        return {"retEventoMDFe", mdfeNamespace, "3.00", "infEvento", false, true};
    default:
        return {"retConsStatServ", nfeNamespace, "4.00", nullptr, true, false};
    }
}

// The request's digits of `name` when they fill its pattern, else zeros: a
// reply echoes only what its schema takes.
QString echoed(const pugi::xml_node& request, const char* name, int size)
{
    const QString value = QString::fromUtf8(request.child(name).text().get());
    bool digits = value.size() == size;
    for (QChar c : value)
        digits = digits && c.isDigit();
    return digits ? value : QString(size, u'0');
}

// The authority's answer refusing the request: its reply document with the
// status and the reason.
QString rejection(FakeSefaz::Operation operation, int code, const QString& why, const pugi::xml_node& request)
{
    pugi::xml_document document;
    if (operation == FakeSefaz::NfeAuthorization) {
        pugi::xml_node root = reply::replyElement(document, "retEnviNFe", edoc::nfeNamespace, "4.00");
        add(root, "tpAmb", QStringLiteral("2"));
        add(root, "verAplic", QString::fromLatin1(reply::nfeApplicationVersion));
        add(root, "cStat", QString::number(code));
        add(root, "xMotivo", why);
        add(root, "cUF", QStringLiteral("41"));
        add(root, "dhRecbto", QString::fromLatin1(receivedAt));
        return text(document);
    }
    const ReplyForm form = replyForm(operation);
    pugi::xml_node root = reply::replyElement(document, form.root, form.ns, form.version);
    if (form.group)
        root = root.append_child(form.group);
    const bool nfe = std::string_view(form.ns) == edoc::nfeNamespace;
    add(root, "tpAmb", QStringLiteral("2"));
    add(root, "verAplic",
        QString::fromLatin1(nfe ? reply::nfeApplicationVersion : issued::applicationVersion));
    if (form.organ)
        add(root, "cOrgao", QStringLiteral("91"));
    if (operation == FakeSefaz::NfeReceipt)
        add(root, "nRec", echoed(request, "nRec", 15));
    add(root, "cStat", QString::number(code));
    add(root, "xMotivo", why);
    // The manifests' and CT-e's situations name the state after the reason too.
    if (form.stateAndTime || !form.organ) {
        add(root, "cUF", QStringLiteral("41"));
        if (form.stateAndTime)
            add(root, "dhRecbto", QString::fromLatin1(receivedAt));
    }
    if (operation == FakeSefaz::NfeQuery)
        add(root, "chNFe", echoed(request, "chNFe", 44));
    return text(document);
}

} // namespace

QString FakeSefaz::schemaRejection(Operation operation, const Request& request)
{
    const QByteArray body = request.body.toUtf8();
    const pugi::xml_document parsed = reply::parse(request.body);
    const pugi::xml_node in = parsed.document_element();
    if (operation == CteCancel || operation == CteEvent || operation == MdfeEvent) {
        const QString message =
            edoc::eventSchemaError(body, operation == MdfeEvent ? edoc::mdfeEvents : edoc::cteEvents, true);
        return message.isEmpty()
                   ? QString()
                   : rejection(operation, 215,
                               reason(QStringLiteral("Rejeição: Falha no schema XML"), message), in);
    }
    const std::optional<edoc::SchemaKind> kind = checkedSchema(operation);
    if (!kind)
        return {};
    const QString message = edoc::schemaError(body, *kind);
    if (message.isEmpty())
        return {};
    // The batch of NF-e is refused as its own service refuses it.
    if (operation == NfeAuthorization)
        return rejection(operation, 225,
                         reason(QStringLiteral("Rejeição: Falha no Schema XML do lote de NFe"), message), in);
    return rejection(operation, 215, reason(QStringLiteral("Rejeição: Falha no schema XML"), message), in);
}

} // namespace fakes
