#pragma once

#include "platform/xml/Node.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace pugi {
class xml_document;
}

namespace xml {

// A parsed XML text. Parsing raises ParseError for text that is not
// well-formed; a text with no document element (empty, blanks, only a
// declaration or comments) parses, and root() is then none, so that callers
// can tell "nothing came" from "something broken came".
class Document {
public:
    // Text already decoded: a leading byte-order mark is dropped and the
    // declared encoding is not consulted.
    static Document parse(const QString& text);
    // Bytes as received: UTF-8 with or without its byte-order mark, or
    // ISO-8859-1 when the declaration says so.
    static Document parseBytes(const QByteArray& bytes);
    // A file's bytes as the text they are in the encoding the declaration
    // names (UTF-8 when it names none), a leading byte-order mark dropped:
    // a Latin-1 document keeps its accents. A byte sequence that is not
    // valid in that encoding, or an encoding not known, raises ParseError;
    // nothing is replaced.
    static QString decodeText(const QByteArray& bytes);

    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;
    ~Document();

    // The document element; none when there is none.
    Node root() const { return m_root; }
    bool hasRoot() const { return bool(m_root); }

private:
    Document();
    bool load(QByteArray buffer, int encoding); // false: no document element

    std::unique_ptr<pugi::xml_document> m_document;
    QByteArray m_buffer; // parsed in place: the nodes point into it
    Node m_root;
};

// A node together with the document that holds it.
class OwnedNode {
public:
    OwnedNode() = default;
    OwnedNode(std::shared_ptr<Document> document, Node node)
        : m_document(std::move(document))
        , m_node(node)
    {
    }
    explicit operator bool() const { return bool(m_node); }
    const Node& operator*() const { return m_node; }
    const Node* operator->() const { return &m_node; }

private:
    std::shared_ptr<Document> m_document;
    Node m_node;
};

} // namespace xml
