#pragma once

#include <pugixml.hpp>

#include <cstring>

// What the SOAP client's two styles share to read an envelope. Internal to
// platform/net: no public header includes it.
namespace net::soapxml {

// An element's name without its namespace prefix.
inline const char* localName(const pugi::xml_node& node)
{
    const char* name = node.name();
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

// The first element child of that local name (any prefix).
inline pugi::xml_node child(const pugi::xml_node& parent, const char* name)
{
    for (pugi::xml_node node = parent.first_child(); node; node = node.next_sibling())
        if (node.type() == pugi::node_element && std::strcmp(localName(node), name) == 0)
            return node;
    return {};
}

inline pugi::xml_node firstElement(const pugi::xml_node& parent)
{
    for (pugi::xml_node node = parent.first_child(); node; node = node.next_sibling())
        if (node.type() == pugi::node_element)
            return node;
    return {};
}

} // namespace net::soapxml
