#include "platform/edoc/DistribuicaoDFe.h"

#include "platform/edoc/Component.h"
#include "platform/edoc/Error.h"
#include "platform/edoc/Protocol.h"
#include "platform/edoc/XmlBytes.h"

#include <QByteArray>

#include <pugixml.hpp>

namespace edoc {

namespace {

pugi::xml_node request(pugi::xml_document& document, DocumentKind kind, const QString& authorityCode,
                       const QString& cnpjCpf)
{
    pugi::xml_node root = document.append_child("distribuicaoDFe");
    root.append_attribute("modelo").set_value(kind == DocumentKind::Cte ? "CTE" : "NFE");
    root.append_child("cUFAutor").text().set(authorityCode.toUtf8().constData());
    root.append_child("cnpj").text().set(cnpjCpf.toUtf8().constData());
    return root;
}

const char* nsuKindName(NsuKind kind)
{
    switch (kind) {
    case NsuKind::Last:
        return "ultimo";
    case NsuKind::Specific:
        return "especifico";
    case NsuKind::ByNfeKey:
        return "chave";
    }
    return "";
}

} // namespace

QString DocumentComponent::distributionByKey(const QString& authorityCode, const QString& cnpjCpf,
                                             const QString& accessKey) const
{
    if (m_kind != DocumentKind::Nfe)
        throw Error(QStringLiteral("Distribuição por chave de acesso existe somente para NF-e."));
    pugi::xml_document document;
    request(document, m_kind, authorityCode, cnpjCpf)
        .append_child("chave")
        .text()
        .set(accessKey.toUtf8().constData());
    return post(protocol::nfeDistributionPath, xmlBytes(document));
}

QString DocumentComponent::distributionByNsu(const QString& authorityCode, const QString& cnpjCpf,
                                             const QString& nsu, NsuKind kind) const
{
    if (m_kind != DocumentKind::Nfe && m_kind != DocumentKind::Cte)
        throw Error(QStringLiteral("Distribuição de documentos existe somente para NF-e e CT-e."));
    pugi::xml_document document;
    pugi::xml_node n = request(document, m_kind, authorityCode, cnpjCpf).append_child("nsu");
    n.append_attribute("tipo").set_value(nsuKindName(kind));
    n.text().set(nsu.toUtf8().constData());
    return post(m_kind == DocumentKind::Cte ? protocol::cteDistributionPath : protocol::nfeDistributionPath,
                xmlBytes(document));
}

} // namespace edoc
