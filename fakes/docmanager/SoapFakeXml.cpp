#include "fakes/docmanager/SoapFakeXml.h"

#include <cstring>

namespace fakes::soap {

const char* localName(const pugi::xml_node& node)
{
    const char* name = node.name();
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

pugi::xml_node child(const pugi::xml_node& parent, const char* name)
{
    for (pugi::xml_node node = parent.first_child(); node; node = node.next_sibling())
        if (node.type() == pugi::node_element && (!name || std::strcmp(localName(node), name) == 0))
            return node;
    return {};
}

QByteArray escaped(const QString& text)
{
    QString out = text;
    out.replace(u'&', QStringLiteral("&amp;"))
        .replace(u'<', QStringLiteral("&lt;"))
        .replace(u'>', QStringLiteral("&gt;"));
    return out.toUtf8();
}

} // namespace fakes::soap
