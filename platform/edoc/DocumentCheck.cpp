/*
 * Checks a CT-e or an MDF-e in two passes: the whole document against its schema, then each modal
 * group cut out and checked as a root of its own. The two public functions only choose the schemas
 * and the namespace and hand over to check, which stops at the first message. The modal pass runs
 * only on bytes the first pass accepted.
 */
#include "platform/edoc/DocumentCheck.h"

#include "platform/edoc/MdfeLayout.h"
#include "platform/edoc/Namespaces.h"
#include "platform/edoc/SchemaValidation.h"
#include "platform/edoc/XmlBytes.h"

#include <pugixml.hpp>

#include <cstring>

namespace edoc {

namespace {

// Each infModal's group below `node` checked as a document of its own in the
// kind's namespace; only the road modal is written by the components.
QString modalError(const pugi::xml_node& node, const char* ns, SchemaKind rodo)
{
    for (const pugi::xpath_node& found : node.select_nodes("//*[local-name()='infModal']")) {
        const pugi::xml_node modal = found.node().first_child();
        if (!modal || modal.type() != pugi::node_element)
            continue; // the document's schema reports the missing group
        if (std::strcmp(modal.name(), "rodo") != 0)
            return QStringLiteral("Grupo do modal não aceito: %1.").arg(QString::fromUtf8(modal.name()));
        pugi::xml_document alone;
        pugi::xml_node copy = alone.append_copy(modal);
        // The copy no longer has the ancestors it may have inherited its namespace from, so the
        // namespace is declared here. Removing an old xmlns first keeps the attribute from
        // appearing twice.
        copy.remove_attribute("xmlns");
        copy.prepend_attribute("xmlns").set_value(ns);
        const QString error = schemaError(xmlBytes(alone), rodo);
        if (!error.isEmpty())
            return QStringLiteral("Modal rodoviário: ") + error;
    }
    return {};
}

QString check(const QByteArray& xml, SchemaKind kind, bool isSigned, const char* ns, SchemaKind rodo)
{
    const QString error = isSigned ? schemaError(xml, kind) : unsignedSchemaError(xml, kind);
    if (!error.isEmpty())
        return error;
    pugi::xml_document document;
    // The result is not tested: these bytes have just passed the schema.
    document.load_buffer(xml.constData(), std::size_t(xml.size()));
    return modalError(document, ns, rodo);
}

} // namespace

QString cteSchemaError(const QByteArray& cte, bool isSigned)
{
    return check(cte, SchemaKind::Cte, isSigned, cteNamespace, SchemaKind::CteRodo);
}

QString mdfeSchemaError(const QByteArray& xml, bool isSigned)
{
    pugi::xml_document document;
    document.load_buffer(xml.constData(), std::size_t(xml.size()));
    // A text that does not parse is not reported here. This reading only picks the schema, and
    // check then gives the same bytes to it.
    const bool batch = std::strcmp(document.document_element().name(), "enviMDFe") == 0;
    return check(xml, batch ? SchemaKind::MdfeEnvi : SchemaKind::Mdfe, isSigned, mdfeNamespace,
                 SchemaKind::MdfeRodo);
}

} // namespace edoc
