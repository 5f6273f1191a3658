// The requests of the authorities' services that carry no document of
// their own: the service status, the situation of a key and the voiding of
// NF-e numbers, each in its schema's form and checked against it before it
// is sent.
#include "platform/edoc/Component.h"

#include "platform/edoc/DocumentFiles.h"
#include "platform/edoc/Error.h"
#include "platform/edoc/MdfeLayout.h"
#include "platform/edoc/Namespaces.h"
#include "platform/edoc/Protocol.h"
#include "platform/edoc/SchemaValidation.h"
#include "platform/edoc/StateCodes.h"
#include "platform/edoc/XmlBytes.h"
#include "platform/edoc/XmlSignature.h"

#include <pugixml.hpp>

namespace edoc {

namespace {

// A kind's request of one service: its element and schema, and the layout
// version the service takes.
struct ServiceRequest {
    const char* root;
    const char* xmlNamespace;
    const char* version;
    SchemaKind schema;
};

// Element, namespace, version and schema belong together, since the request is checked against the
// schema named here. NF-e and NFC-e share one request, so both cases leave the switch and take the
// last return.
ServiceRequest statusRequest(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::Cte:
        return {"consStatServCTe", cteNamespace, "4.00", SchemaKind::CteConsStat};
    case DocumentKind::Mdfe:
        return {"consStatServMDFe", mdfeNamespace, "3.00", SchemaKind::MdfeConsStat};
    case DocumentKind::Nfe:
    case DocumentKind::Nfce:
        break;
    }
    return {"consStatServ", nfeNamespace, "4.00", SchemaKind::NfeConsStat};
}

ServiceRequest situationRequest(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::Cte:
        return {"consSitCTe", cteNamespace, "4.00", SchemaKind::CteConsSit};
    case DocumentKind::Mdfe:
        return {"consSitMDFe", mdfeNamespace, "3.00", SchemaKind::MdfeConsSit};
    case DocumentKind::Nfe:
    case DocumentKind::Nfce:
        break;
    }
    return {"consSitNFe", nfeNamespace, "4.00", SchemaKind::NfeConsSit};
}

// Starts the request in an empty document, with its namespace as the default one and the layout
// version as versao. pugixml copies the strings; the node returned is a handle that is valid only
// while the document lives.
pugi::xml_node requestRoot(pugi::xml_document& document, const ServiceRequest& request)
{
    pugi::xml_node root = document.append_child(request.root);
    root.append_attribute("xmlns").set_value(request.xmlNamespace);
    root.append_attribute("versao").set_value(request.version);
    return root;
}

// The request's bytes, once its schema takes them.
QByteArray checked(const pugi::xml_document& document, SchemaKind schema, const QString& what)
{
    // The bytes handed back are the very ones that were checked, so what goes to post cannot
    // differ from what the schema took.
    const QByteArray bytes = xmlBytes(document);
    const QString refused = schemaError(bytes, schema);
    // The text in what brings its own preposition: "da consulta" gives "Falha no Schema XML da
    // consulta: " and then the schema's message. The throw keeps a refused request from being
    // posted, as both callers run this while building post's arguments.
    if (!refused.isEmpty())
        throw SchemaRefusal(QStringLiteral("Falha no Schema XML %1: %2").arg(what, refused));
    return bytes;
}

const char* modelOf(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::Cte:
        return "CTE";
    case DocumentKind::Mdfe:
        return "MDFE";
    case DocumentKind::Nfce:
        return "NFCE";
    case DocumentKind::Nfe:
        break;
    }
    return "NFE";
}

// NFC-e has a status path of its own, although its request is the one of NF-e; situationPath gives
// both the same path.
const char* statusPath(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::Cte:
        return protocol::cteStatusPath;
    case DocumentKind::Mdfe:
        return protocol::mdfeStatusPath;
    case DocumentKind::Nfce:
        return protocol::nfceStatusPath;
    case DocumentKind::Nfe:
        break;
    }
    return protocol::nfeStatusPath;
}

const char* situationPath(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::Cte:
        return protocol::cteQueryPath;
    case DocumentKind::Mdfe:
        return protocol::mdfeQueryPath;
    case DocumentKind::Nfe:
    case DocumentKind::Nfce:
        break;
    }
    return protocol::nfeQueryPath;
}

} // namespace

// The parameters that go beside the request's body. serviceStatus asks for modo as well,
// queryByKey leaves it out, and voidRange builds its own query with modelo alone.
QUrlQuery DocumentComponent::serviceParameters(bool withMode) const
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("modelo"), QString::fromLatin1(modelOf(m_kind)));
    if (withMode)
        query.addQueryItem(QStringLiteral("modo"), operationModeName(m_mode));
    query.addQueryItem(QStringLiteral("uf"), uf);
    query.addQueryItem(QStringLiteral("cnpj"), taxNumber(cnpj));
    return query;
}

QString DocumentComponent::serviceStatus() const
{
    const ServiceRequest request = statusRequest(m_kind);
    pugi::xml_document document;
    pugi::xml_node root = requestRoot(document, request);
    appendText(root, "tpAmb", QString::number(int(environment)));
    // The manifests' national service has no state.
    if (m_kind != DocumentKind::Mdfe)
        appendText(root, "cUF", stateCode(uf));
    appendText(root, "xServ", QStringLiteral("STATUS"));
    return post(statusPath(m_kind),
                checked(document, request.schema, QStringLiteral("da consulta do status do serviço")),
                serviceParameters(true));
}

QString DocumentComponent::queryByKey(const QString& accessKey) const
{
    const ServiceRequest request = situationRequest(m_kind);
    pugi::xml_document document;
    pugi::xml_node root = requestRoot(document, request);
    appendText(root, "tpAmb", QString::number(int(environment)));
    appendText(root, "xServ", QStringLiteral("CONSULTAR"));
    // The key's element is named after the kind; NF-e and NFC-e both use chNFe. The key is only
    // trimmed here, and its form is left to the schema check.
    appendText(root,
               m_kind == DocumentKind::Cte    ? "chCTe"
               : m_kind == DocumentKind::Mdfe ? "chMDFe"
                                              : "chNFe",
               accessKey.trimmed());
    return post(situationPath(m_kind), checked(document, request.schema, QStringLiteral("da consulta")),
                serviceParameters(false));
}

// The request is checked without its signature, then signed, then posted. Throws Error for a kind
// other than NF-e, NFC-e included, and SchemaRefusal when the schema refuses, in both cases before
// anything is signed or sent.
QString DocumentComponent::voidRange(const QString& id, const QString& year, const QString& issuer,
                                     const QString& model, const QString& series, const QString& first,
                                     const QString& last, const QString& justification) const
{
    if (m_kind != DocumentKind::Nfe)
        throw Error(QStringLiteral("Inutilização de numeração existe somente para NF-e."));
    const QString state = stateCode(uf);
    // The identifier the authority asks for, unless one is given.
    QString identifier = id.trimmed();
    // With state 35, year 24, a 14-digit issuer, model 55, series 1 and numbers 10 to 12, the last
    // three parts are 001, 000000010 and 000000012: 41 characters, 43 with the ID in front.
    // rightJustified pads but does not cut, so a longer value keeps its length.
    if (identifier.isEmpty())
        identifier = state + year.trimmed() + taxNumber(issuer) + model.trimmed() +
                     series.trimmed().rightJustified(3, u'0') + first.trimmed().rightJustified(9, u'0') +
                     last.trimmed().rightJustified(9, u'0');
    // Applies to a given identifier too, which may come with or without ID.
    if (!identifier.startsWith(u"ID"))
        identifier.prepend(QStringLiteral("ID"));

    pugi::xml_document document;
    pugi::xml_node root = document.append_child("inutNFe");
    root.append_attribute("xmlns").set_value(nfeNamespace);
    root.append_attribute("versao").set_value("4.00");
    pugi::xml_node info = root.append_child("infInut");
    info.append_attribute("Id").set_value(identifier.toUtf8().constData());
    appendText(info, "tpAmb", QString::number(int(environment)));
    appendText(info, "xServ", QStringLiteral("INUTILIZAR"));
    appendText(info, "cUF", state);
    appendText(info, "ano", year.trimmed());
    appendText(info, "CNPJ", taxNumber(issuer));
    appendText(info, "mod", model.trimmed());
    // The series and the numbers go in as given, without the zeros that pad them in the
    // identifier.
    appendText(info, "serie", series.trimmed());
    appendText(info, "nNFIni", first.trimmed());
    appendText(info, "nNFFin", last.trimmed());
    appendText(info, "xJust", justification.trimmed());
    // The signature does not exist yet, and the schema asks for one. The unsigned check adds it to
    // its own parsed copy, so the document signed below stays as it was built.
    const QString refused = unsignedSchemaError(xmlBytes(document), SchemaKind::NfeInut);
    if (!refused.isEmpty())
        throw SchemaRefusal(QStringLiteral("Falha no Schema XML da inutilização: ") + refused);
    const QString signedRequest = signEnveloped(xmlText(document), certificatePath, certificatePassword,
                                                "inutNFe", "infInut", QStringLiteral("inutilização"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("modelo"), QString::fromLatin1(modelOf(m_kind)));
    return post(protocol::nfeVoidPath, signedRequest.toUtf8(), query);
}

} // namespace edoc
