/*
 * Turns the lines of a TX2 text into a tree of XML elements. Layout compiles one version's column
 * of the row tables into numbered fields and groups with ranks. Lines cuts the text, Reader checks
 * each line against the Layout and passes fields and group markers to Builder, and Builder adds
 * elements to the TextTree as values need them. The tree keeps views of the layout's names and of
 * the converted text, so both must outlive its use. Builder::finish() comes after the last field,
 * since only it puts siblings in rank order.
 */
#include "platform/edoc/Tx2Layout.h"

#include "platform/edoc/Error.h"
#include "platform/edoc/TextTree.h"

#include <QChar>

namespace edoc::tx2 {

namespace {

// The row's path in the version: the newest one given at or before it.
const char* pathIn(const Row& row, std::size_t version)
{
    // Steps from the version's column towards column 0, the newest. With paths {"a/b", nullptr,
    // "!"}, version 1 takes "a/b" and version 2 is refused. Testing before the decrement lets the
    // unsigned index stop after 0.
    for (std::size_t v = version + 1; v-- > 0;)
        if (row.paths[v])
            return row.paths[v];
    return omitted;
}

Layout::Place placeOf(const char* path)
{
    // Compared by content: equal literals elsewhere need not share an address.
    if (QLatin1String(path) == QLatin1String(omitted))
        return Layout::Place::Omitted;
    if (QLatin1String(path) == QLatin1String(refused))
        return Layout::Place::Refused;
    return Layout::Place::Placed;
}

} // namespace

QHash<QString, QString> spellings(const std::vector<Row>& rows)
{
    QHash<QString, QString> names;
    for (const Row& row : rows)
        if (row.name) {
            const QString name = QString::fromLatin1(row.name);
            names.insert(name.toUpper(), name);
        }
    return names;
}

Layout::Layout(const std::vector<Row>& fields, const std::vector<Row>& groups, std::size_t version)
{
    for (const Row& row : fields) {
        const char* path = pathIn(row, version);
        Field f;
        f.place = placeOf(path);
        if (f.place == Place::Placed) {
            const QString full = QString::fromLatin1(path);
            // "a/b/@c" gives group "a/b" and attribute "c"; a path without a slash belongs to the
            // info element, group -1.
            const qsizetype cut = full.lastIndexOf(u'/');
            f.group = cut < 0 ? -1 : groupOf(full.left(cut));
            f.tag = full.mid(cut + 1);
            f.attribute = f.tag.startsWith(u'@');
            if (f.attribute)
                f.tag.remove(0, 1);
            // Ranks are shared by groups and fields, and groupOf() has already ranked the parents.
            // Rows "a", "g/b", "c" give a 0, g 1, g/b 2, c 3, so g sorts between a and c.
            f.rank = rankOf(full);
        }
        const int number = int(m_fields.size());
        // A row without a name cannot be looked up; its group refers to it by number, and
        // Builder::node() writes it.
        if (!row.name) {
            if (f.place == Place::Placed)
                m_groups[std::size_t(f.group)].fixed.emplace_back(number, QString::fromLatin1(row.fixed));
            m_fields.push_back(std::move(f));
            continue;
        }
        const QString key = QString::fromLatin1(row.name).toUpper();
        const auto known = m_fieldByName.constFind(key);
        if (known != m_fieldByName.constEnd()) {
            // A name may have rows in several places, one place per version.
            if (f.place != Place::Placed)
                continue;
            // A placed row takes over a name that was only omitted or refused so far. The earlier
            // entry stays in m_fields, so numbers already given out remain valid.
            if (m_fields[std::size_t(*known)].place == Place::Placed)
                throw Error(QStringLiteral("Leiaute com o campo %1 em dois lugares.").arg(key));
        }
        m_fields.push_back(std::move(f));
        m_fieldByName.insert(key, number);
    }
    // Run after the fields, so a marker for a group they already use finds its number and leaves
    // the ranks unchanged.
    for (const Row& row : groups) {
        const char* path = pathIn(row, version);
        const Place place = placeOf(path);
        const int group = place == Place::Placed ? groupOf(QString::fromLatin1(path)) : -1;
        m_markers.insert(QString::fromLatin1(row.name).toUpper(), {place, group});
    }
    // Needs the complete list of groups. Each group is entered in its own subtree and in that of
    // every ancestor: for "a" (0) and "a/b" (1), a gets {0, 1} and b gets {1}.
    for (std::size_t j = 0; j < m_groups.size(); ++j)
        for (int p = int(j); p >= 0; p = m_groups[std::size_t(p)].parent)
            m_groups[std::size_t(p)].subtree.push_back(int(j));
}

int Layout::rankOf(const QString& path)
{
    const auto known = m_ranks.constFind(path);
    if (known != m_ranks.constEnd())
        return *known;
    const int rank = int(m_ranks.size());
    m_ranks.insert(path, rank);
    return rank;
}

int Layout::groupOf(const QString& path)
{
    const auto known = m_groupByPath.constFind(path);
    if (known != m_groupByPath.constEnd())
        return *known;
    const qsizetype cut = path.lastIndexOf(u'/');
    Group g;
    g.parent = cut < 0 ? -1 : groupOf(path.left(cut));
    g.name = path.mid(cut + 1);
    g.rank = rankOf(path);
    m_groups.push_back(std::move(g));
    // Read after the push, because the recursion for the parent may have added groups of its own.
    const int number = int(m_groups.size() - 1);
    m_groupByPath.insert(path, number);
    return number;
}

const Layout::Field& Layout::field(QStringView name) const
{
    static const Field unknown;
    const auto f = m_fieldByName.constFind(name.toString().toUpper());
    return f == m_fieldByName.constEnd() ? unknown : m_fields[std::size_t(*f)];
}

std::pair<Layout::Place, int> Layout::marker(QStringView name) const
{
    return m_markers.value(name.toString().toUpper(), {Place::Unknown, -1});
}

Builder::Builder(TextTree& tree, int info, const Layout& layout)
    : m_tree(tree)
    , m_info(info)
    , m_layout(layout)
    , m_current(layout.groupCount(), -1)
{
}

// Creates nothing: a marker with no values after it leaves no element. The groups below are
// forgotten too, or their next field would land inside the previous instance.
void Builder::open(int group)
{
    if (group >= 0)
        for (int below : m_layout.group(group).subtree)
            m_current[std::size_t(below)] = -1;
}

// Recursion makes missing parents first, up to the info element. The reference into m_current
// stays valid throughout because that vector is never resized after construction.
int Builder::node(int group)
{
    if (group < 0)
        return m_info;
    int& current = m_current[std::size_t(group)];
    if (current >= 0)
        return current;
    const Layout::Group& g = m_layout.group(group);
    const int parent = node(g.parent);
    current = m_tree.addElement(parent, g.name, g.rank);
    for (const auto& [number, text] : g.fixed) {
        const Layout::Field& f = m_layout.fieldAt(number);
        m_tree.setText(m_tree.addElement(current, f.tag, f.rank), text);
    }
    return current;
}

void Builder::field(const Layout::Field& f, QStringView value)
{
    const int parent = node(f.group);
    if (!f.attribute) {
        m_tree.setText(m_tree.addElement(parent, f.tag, f.rank), value);
        return;
    }
    // The signed element's Id first, as the authority's examples write it.
    if (f.tag == u"Id")
        m_tree.prependAttribute(parent, f.tag, value);
    else
        m_tree.appendAttribute(parent, f.tag, value);
}

void Builder::finish()
{
    // Until here siblings lie in the order their lines came.
    m_tree.order(m_info);
}

Reader::Reader(const Layout& layout, QString kind, QString version, QString refusedWhy)
    : m_layout(layout)
    , m_kind(std::move(kind))
    , m_version(std::move(version))
    , m_refusedWhy(std::move(refusedWhy))
{
}

QString Reader::lineError(int number, const QString& text) const
{
    return QStringLiteral("Linha %1 do TX2 do %2: %3").arg(number).arg(m_kind, text);
}

bool Reader::split(QStringView line, QStringView& name, QStringView& value)
{
    // Only the first "=" splits, so "a=b=c" has the value "b=c".
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return false;
    name = line.left(equals).trimmed();
    value = line.mid(equals + 1).trimmed();
    return true;
}

void Reader::line(QStringView line, int number, Builder* document, bool inHeader)
{
    QStringView name, value;
    if (split(line, name, value)) {
        if (name.compare(u"Formato", Qt::CaseInsensitive) == 0)
            return;
        if (!document || (!inHeader && m_open.empty()))
            throw Error(lineError(number, QStringLiteral("campo fora de um grupo: %1").arg(line)));
        const Layout::Field& field = m_layout.field(name);
        if (field.place == Layout::Place::Unknown)
            throw Error(lineError(
                number,
                QStringLiteral("campo desconhecido no leiaute %1 do %2: %3").arg(m_version, m_kind, name)));
        if (field.place == Layout::Place::Refused)
            throw Error(lineError(number, m_refusedWhy + QStringLiteral(": ") + line.toString()));
        // Returning before the builder is called keeps an empty or omitted value from creating its
        // group's element.
        if (field.place != Layout::Place::Placed || value.isEmpty())
            return;
        m_id = m_id || (field.attribute && field.tag == u"Id");
        document->field(field, value);
        return;
    }
    const QString upper = line.toString().toUpper();
    if (upper.startsWith(u"INCLUIR")) {
        // 7 is the length of "INCLUIR": "IncluirInfQ" looks up "INFQ".
        const auto [place, group] = m_layout.marker(QStringView(upper).mid(7));
        if (place == Layout::Place::Refused)
            throw Error(lineError(number, m_refusedWhy + QStringLiteral(": ") + line.toString()));
        if (!document || inHeader || place == Layout::Place::Unknown)
            throw Error(
                lineError(number, QStringLiteral("grupo fora do leiaute do %1: %2").arg(m_kind, line)));
        // An omitted group is pushed as well, so its closing line still matches; its number is -1,
        // which open() ignores.
        m_open.push_back(upper.mid(7));
        document->open(group);
    } else if (upper.startsWith(u"SALVAR")) {
        // Only the innermost open group can be closed, by the same name in either case.
        if (m_open.empty() || m_open.back() != QStringView(upper).mid(6))
            throw Error(lineError(number, QStringLiteral("\"%1\" não fecha o grupo aberto.").arg(line)));
        m_open.pop_back();
    } else {
        throw Error(lineError(number, QStringLiteral("linha não reconhecida: %1").arg(line)));
    }
}

Lines::Lines(const QString& text)
    : m_at(QStringView(text).utf16())
    , m_end(QStringView(text).utf16() + text.size())
{
}

bool Lines::next(QStringView& line, int& number)
{
    while (m_at < m_end) {
        const char16_t* start = m_at;
        while (m_at < m_end && *m_at != u'\n')
            ++m_at;
        // Trimming also removes the carriage return of a CRLF line end. The line is a view into
        // the text given to the constructor.
        line = QStringView(start, m_at).trimmed();
        if (m_at < m_end)
            ++m_at;
        // Empty lines count although they are skipped: "a\n\nb" yields 1 and 3, matching the text
        // in error messages.
        number = ++m_number;
        if (!line.isEmpty())
            return true;
    }
    return false;
}

} // namespace edoc::tx2
