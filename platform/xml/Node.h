#pragma once

#include <QString>

namespace pugi {
struct xml_node_struct;
}

namespace xml {

// An element of a parsed document, or none (false). A node is a plain
// handle: it stays valid while its Document lives. Names are compared
// exactly (case-sensitive, namespace prefix included), as the fiscal
// authority's schemas are.
class Node {
public:
    Node() = default;
    explicit Node(pugi::xml_node_struct* node)
        : m_node(node)
    {
    }

    explicit operator bool() const { return m_node != nullptr; }
    bool operator==(const Node& other) const { return m_node == other.m_node; }

    // The element's name, UTF-8.
    const char* name() const;
    bool is(const char* name) const;

    // The first child element; the first child element of that name.
    Node firstChild() const;
    Node child(const char* name) const;
    // The next sibling element; the next sibling element of that name.
    Node nextSibling() const;
    Node nextSibling(const char* name) const;

    // The element's own text (its first text or CDATA child); empty for none.
    QString text() const;
    // The UTF-8 bytes of that text, without conversion.
    const char* rawText() const;
    // The text of the element reached by a path of child names separated by
    // "/" ("infProt/cStat"); empty when any step is absent.
    QString textAt(const char* path) const;
    // An attribute's value; empty when absent.
    QString attribute(const char* name) const;
    // Its UTF-8 bytes, without conversion ("" when absent).
    const char* rawAttribute(const char* name) const;

    pugi::xml_node_struct* handle() const { return m_node; }

private:
    pugi::xml_node_struct* m_node = nullptr;
};

} // namespace xml
