#include "platform/edoc/Reply.h"

#include <pugixml.hpp>

#include <cstring>

namespace edoc {

namespace {

pugi::xml_node documentElement(pugi::xml_document& document, const QString& xml)
{
    const QByteArray bytes = xml.toUtf8();
    if (!document.load_buffer(bytes.constData(), std::size_t(bytes.size())))
        return {};
    return document.document_element();
}

QString text(pugi::xml_node node)
{
    return QString::fromUtf8(node.text().get());
}

} // namespace

std::optional<QString> childText(const QString& name, const QString& replyXml)
{
    pugi::xml_document document;
    const pugi::xml_node root = documentElement(document, replyXml);
    if (!root)
        return std::nullopt;
    const pugi::xml_node child = root.child(name.toUtf8().constData());
    if (!child)
        return std::nullopt;
    return text(child);
}

QString situationLetter(int statusCode)
{
    switch (statusCode) {
    case 1:
    case 100:
    case 138:
        return QStringLiteral("A");
    case 3:
    case 101:
    case 135:
    case 151:
        return QStringLiteral("C");
    case 103:
    case 104:
    case 105:
    case 204:
    case 501:
        return QStringLiteral("P");
    case 110:
        return QStringLiteral("G");
    case 132:
        return QStringLiteral("E");
    case 656:
        return QStringLiteral("X");
    default:
        return QStringLiteral("D");
    }
}

AuthorityReply readReply(const QString& replyXml)
{
    AuthorityReply result;
    pugi::xml_document document;
    const pugi::xml_node root = documentElement(document, replyXml);
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
        const char* name = child.name();
        if (std::strcmp(name, "cStat") == 0) {
            result.status = text(child);
        } else if (std::strcmp(name, "xMotivo") == 0) {
            result.description = text(child);
        } else if (std::strcmp(name, "retEnvEvento") == 0) {
            for (pugi::xml_node event : child.children("retEvento")) {
                const pugi::xml_node info = event.first_child();
                if (const pugi::xml_node n = info.child("cStat"))
                    result.status = text(n);
                if (const pugi::xml_node n = info.child("xMotivo"))
                    result.description = text(n);
                if (const pugi::xml_node n = info.child("chNFe"))
                    result.accessKey = text(n);
            }
        }
    }
    return result;
}

} // namespace edoc
