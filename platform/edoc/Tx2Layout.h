#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <vector>

namespace edoc {

class TextTree;

namespace tx2 {

// Where the TX2 fields and groups of one document kind go in its XML, one
// column per layout version (newest first). A path names the elements below
// the document's info element (infCte, infMDFe), joined by '/'; a last step
// "@name" is an attribute. A field's element is placed among its siblings
// in the order the rows first name its path, so the rows are written in the
// schema's order.
inline constexpr const char* omitted = "";  // the version has no place for it: accepted, left out
inline constexpr const char* refused = "!"; // the version cannot carry it: the conversion stops

struct Row {
    // The TX2 field id ("cUF_5") or group name ("infQ"), case aside;
    // nullptr: an element the layout writes itself (`fixed`).
    const char* name;
    // Newest version first; nullptr: as the newer version.
    std::array<const char*, 3> paths;
    // With no name: the element's text, written when its group is made.
    const char* fixed = nullptr;
};

// The rows' names by their upper case: the layout's spelling of each id.
QHash<QString, QString> spellings(const std::vector<Row>& rows);

// One version of a layout, compiled from its rows.
class Layout {
public:
    enum class Place { Unknown, Placed, Omitted, Refused };
    struct Field {
        Place place = Place::Unknown;
        int group = -1; // -1: the info element itself
        QString tag;
        int rank = 0;
        bool attribute = false;
    };
    struct Group {
        QString name;
        int parent = -1; // -1: the info element
        int rank = 0;
        std::vector<int> subtree;                   // itself and the groups below it
        std::vector<std::pair<int, QString>> fixed; // field number, text
    };

    // `version` is the column of the rows; edoc::Error when two rows place
    // one name in it.
    Layout(const std::vector<Row>& fields, const std::vector<Row>& groups, std::size_t version);

    // The field or group of that name, case aside; Place::Unknown when none is.
    const Field& field(QStringView name) const;
    // The group a marker opens anew: its number, -1 when it opens none; the place says why.
    std::pair<Place, int> marker(QStringView name) const;
    const Group& group(int number) const { return m_groups[std::size_t(number)]; }
    std::size_t groupCount() const { return m_groups.size(); }
    const Field& fieldAt(int number) const { return m_fields[std::size_t(number)]; }

private:
    int groupOf(const QString& path);
    int rankOf(const QString& path);

    std::vector<Field> m_fields;
    QHash<QString, int> m_fieldByName; // upper-case name -> m_fields
    QHash<QString, std::pair<Place, int>> m_markers;
    std::vector<Group> m_groups;
    QHash<QString, int> m_groupByPath;
    QHash<QString, int> m_ranks;
};

// One document being written into a TextTree below its info element: the
// current instance of each group, made with its parents when a field first
// needs it; a group's marker makes the next field of it open a new one.
class Builder {
public:
    Builder(TextTree& tree, int info, const Layout& layout);

    void open(int group);
    // The value is a view of the text being converted: it must outlive the tree's use.
    void field(const Layout::Field& field, QStringView value);
    // The elements in the layout's order.
    void finish();

private:
    int node(int group);

    TextTree& m_tree;
    int m_info;
    const Layout& m_layout;
    std::vector<int> m_current;
};

// The reading of a TX2 text that the kinds share: each field placed by the
// layout, each group's marker opening its element anew, the groups kept
// balanced. The kind's converter handles its document's own lines (the
// markers that start a document and end its header, the batch's fields) and
// hands every other line here; an edoc::Error names a line the layout does
// not take, in the kind's words.
class Reader {
public:
    // `kind` names the document in the messages ("CT-e"), `version` its
    // layout; `refusedWhy` says why the version refuses a line.
    Reader(const Layout& layout, QString kind, QString version, QString refusedWhy = {});

    // A line of the current document (none before its first marker), `inHeader`
    // while its header's block is open.
    void line(QStringView line, int number, Builder* document, bool inHeader);
    bool groupsOpen() const { return !m_open.empty(); }
    // Whether a field gave the document its Id.
    bool hasId() const { return m_id; }
    // "Linha N do TX2 do <kind>: text".
    QString lineError(int number, const QString& text) const;

    // A field line's name and value, trimmed; false for a line without "=".
    static bool split(QStringView line, QStringView& name, QStringView& value);

private:
    const Layout& m_layout;
    QString m_kind;
    QString m_version;
    QString m_refusedWhy;
    std::vector<QString> m_open; // the groups open, upper case
    bool m_id = false;
};

// The lines of a TX2 text, trimmed, empty ones skipped, with their numbers.
class Lines {
public:
    explicit Lines(const QString& text);
    bool next(QStringView& line, int& number);

private:
    const char16_t* m_at;
    const char16_t* m_end;
    int m_number = 0;
};

} // namespace tx2
} // namespace edoc
