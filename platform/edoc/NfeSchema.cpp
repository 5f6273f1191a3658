#include "platform/edoc/NfeSchema.h"

#include "platform/edoc/Error.h"
#include "platform/edoc/SchemaValidation.h"

#include <pugixml.hpp>

#include <string_view>

namespace edoc {

namespace {

// The access key of the batch's document at `index` (the document itself
// when it is a lone NFe); empty when it cannot be read.
QString keyAt(const QByteArray& bytes, int index)
{
    pugi::xml_document document;
    if (!document.load_buffer(bytes.constData(), std::size_t(bytes.size())))
        return {};
    pugi::xml_node nfe = document.document_element();
    if (std::string_view(nfe.name()) != "NFe")
        for (nfe = nfe.child("NFe"); nfe && index > 0; --index)
            nfe = nfe.next_sibling("NFe");
    return QString::fromUtf8(nfe.child("infNFe").attribute("Id").value()).mid(3);
}

} // namespace

void checkNfeSchemaBeforeSigning(const QString& xml)
{
    const QByteArray bytes = xml.toUtf8();
    const BatchError refused = unsignedBatchError(bytes, SchemaKind::Nfe);
    if (refused.message.isEmpty())
        return;
    const QString key = refused.index >= 0 ? keyAt(bytes, refused.index) : QString();
    throw Error(QStringLiteral("Falha no Schema XML da NF-e%1: %2")
                    .arg(key.isEmpty() ? QString() : u' ' + key, refused.message));
}

} // namespace edoc
