#include "fakes/sefaz/FakeSefaz.h"

#include "fakes/sefaz/ReplyXml.h"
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
// request, with their modal's group.
std::optional<edoc::SchemaKind> checkedSchema(FakeSefaz::Operation operation)
{
    switch (operation) {
    case FakeSefaz::NfeAuthorization:
        return edoc::SchemaKind::NfeEnvi;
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

// The authority's answer refusing the request: its reply document with
// cStat 225 and the reason.
QString rejection(FakeSefaz::Operation operation, const QString& message)
{
    pugi::xml_document document;
    switch (operation) {
    case FakeSefaz::NfeAuthorization: {
        pugi::xml_node root = document.append_child("retEnviNFe");
        root.append_attribute("xmlns").set_value("http://www.portalfiscal.inf.br/nfe");
        root.append_attribute("versao").set_value("4.00");
        add(root, "tpAmb", QStringLiteral("2"));
        add(root, "verAplic", QStringLiteral("KORDA-SEFAZ-1.0"));
        add(root, "cStat", QStringLiteral("225"));
        add(root, "xMotivo", reason(QStringLiteral("Rejeição: Falha no Schema XML do lote de NFe"), message));
        add(root, "cUF", QStringLiteral("41"));
        add(root, "dhRecbto", QString::fromLatin1(receivedAt));
        break;
    }
    default:
        break;
    }
    return text(document);
}

} // namespace

QString FakeSefaz::schemaRejection(Operation operation, const QString& body)
{
    const std::optional<edoc::SchemaKind> kind = checkedSchema(operation);
    if (!kind)
        return {};
    const QString message = edoc::schemaError(body.toUtf8(), *kind);
    return message.isEmpty() ? QString() : rejection(operation, message);
}

} // namespace fakes
