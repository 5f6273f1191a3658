#include "platform/xml/Node.h"

#include <pugixml.hpp>

#include <cstring>

namespace xml {

namespace {

pugi::xml_node wrap(pugi::xml_node_struct* node)
{
    return pugi::xml_node(node);
}

Node element(pugi::xml_node node)
{
    for (;; node = node.next_sibling()) {
        const pugi::xml_node_type tipo = node.type();
        if (tipo == pugi::node_element)
            return Node(node.internal_object());
        if (tipo == pugi::node_null)
            return Node();
    }
}

} // namespace

const char* Node::name() const
{
    return wrap(m_node).name();
}

bool Node::is(const char* name) const
{
    return m_node && std::strcmp(wrap(m_node).name(), name) == 0;
}

Node Node::firstChild() const
{
    return element(wrap(m_node).first_child());
}

Node Node::child(const char* name) const
{
    return Node(wrap(m_node).child(name).internal_object());
}

Node Node::nextSibling() const
{
    return element(wrap(m_node).next_sibling());
}

Node Node::nextSibling(const char* name) const
{
    return Node(wrap(m_node).next_sibling(name).internal_object());
}

const char* Node::rawText() const
{
    // The first PCDATA or CDATA child's value, or the value kept in the
    // element itself: what text().get() gives, in one call.
    return wrap(m_node).child_value();
}

QString Node::text() const
{
    return QString::fromUtf8(rawText());
}

QString Node::textAt(const char* path) const
{
    pugi::xml_node node = wrap(m_node);
    const char* start = path;
    while (node && *start) {
        const char* end = std::strchr(start, '/');
        const std::size_t length = end ? std::size_t(end - start) : std::strlen(start);
        pugi::xml_node next;
        for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element && std::strncmp(c.name(), start, length) == 0 &&
                c.name()[length] == '\0') {
                next = c;
                break;
            }
        node = next;
        start = end ? end + 1 : start + length;
    }
    return node ? QString::fromUtf8(node.text().get()) : QString();
}

QString Node::attribute(const char* name) const
{
    return QString::fromUtf8(rawAttribute(name));
}

const char* Node::rawAttribute(const char* name) const
{
    return wrap(m_node).attribute(name).value();
}

} // namespace xml
