#pragma once

#include <QHashFunctions> // std::hash<QString>
#include <QString>
#include <QStringView>

#include <deque>
#include <unordered_map>
#include <vector>

namespace edoc {

// A document the converter builds, kept compactly in buffers each thread
// reuses (a batch's hundred thousand fields as pugixml nodes, each with
// copies of its name and value, cost more in fresh memory than the whole
// conversion), then written as the text pugixml would write for the same
// tree. Names and values are views: of the layout's tables, of the text
// being converted, or of strings the tree keeps; they must outlive the tree's
// use. Elements are numbered in the order they are added.
class TextTree {
public:
    // The thread's tree, emptied.
    static TextTree& forThisThread();
    TextTree(const TextTree&) = delete;
    TextTree& operator=(const TextTree&) = delete;

    // A new last child of `parent` (-1: a top-level element) with its rank
    // among its siblings (see order()).
    int addElement(int parent, QStringView name, int rank);
    // The element's text (an element holds text or elements, not both).
    void setText(int element, QStringView text);
    // The text followed by `suffix`, joined in a copy the tree keeps.
    void setText(int element, QStringView text, QStringView suffix);
    void appendAttribute(int element, QStringView name, QStringView value);
    void prependAttribute(int element, QStringView name, QStringView value);
    bool hasAttribute(int element, QStringView name) const;
    void rename(int element, const QString& name);

    int parent(int element) const { return m_elements[std::size_t(element)].parent; }
    QStringView name(int element) const { return m_elements[std::size_t(element)].name; }
    // The text of the first child element named `name`; empty when there is none.
    QStringView childText(int element, QStringView name) const;

    // The children of the element and of the elements below it sorted by
    // rank, keeping the order they were added in among equal ranks.
    void order(int element);

    // `prefix` and then the top-level elements as pugixml writes them
    // unindented.
    QString write(QStringView prefix) const;

private:
    TextTree() = default;
    void clear();

    struct Element {
        QStringView name;
        QStringView text;
        int parent = -1;
        int first = -1; // children
        int last = -1;
        int next = -1; // sibling
        int attributes = -1;
        int lastAttribute = -1;
        int rank = 0;
        bool hasText = false;
    };
    struct Attribute {
        QStringView name;
        QStringView value;
        int next = -1;
    };

    std::vector<Element> m_elements;
    std::vector<Attribute> m_attributes;
    std::deque<QString> m_names; // values pugixml holds otherwise, names past m_lastingNames' bound
    // Names given by rename(), by the name given, each as pugixml holds it:
    // kept from batch to batch, since a batch renames the same few groups in
    // every item.
    std::unordered_map<QString, QString> m_lastingNames;
    int m_firstTop = -1;
    int m_lastTop = -1;
    std::vector<std::pair<int, int>> m_sorting; // order()'s scratch: rank, element
};

} // namespace edoc
