/*
 * Places report controls on a band in millimetres and turns the text of an authorised XML into the
 * values those controls print. A layout goes through a sheet, which converts positions to report
 * units and numbers the controls that get no name. On the reading side, paths are followed down
 * the XML, the text found is parsed or formatted, and the results are collected into rows that
 * become in-memory row sources. Missing elements travel through as empty text or Null instead of
 * raising errors.
 */
#include "platform/edoc/AuxiliaryLayout.h"

#include "platform/report/Band.h"
#include "platform/report/Units.h"
#include "platform/report/ValueFormat.h"

#include <QDateTime>

namespace edoc::auxiliary {

namespace {

using report::mmToUnits;

QRectF mm(double x, double y, double w, double h)
{
    return {mmToUnits(x), mmToUnits(y), mmToUnits(w), mmToUnits(h)};
}

// A line of text and its leading.
double lineHeight(double points)
{
    // Points in, millimetres out: 7 points give 7 * 0.45 + 0.6 = 3.75 mm.
    return points * 0.45 + 0.6;
}

// Keeps the digits in their order, so a value already punctuated can be formatted again.
QString digits(const QString& s)
{
    QString out;
    for (const QChar c : s)
        if (c.isDigit())
            out += c;
    return out;
}

} // namespace

QFont font(double points, bool bold, bool italic)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

Sheet::Sheet(report::Band& band, QString prefix)
    : m_band(band)
    , m_prefix(std::move(prefix))
{
}

// The counter rises before use, so the first name is the prefix followed by 1. Controls given an
// explicit name do not consume a number.
QString Sheet::next()
{
    return m_prefix + QString::number(++m_count);
}

// The caller gives no height: it follows from the point size. A text wider than w shrinks instead
// of wrapping.
report::Label& Sheet::label(const QString& text, double x, double y, double w, double points, bool bold,
                            report::Alignment a, const QString& name)
{
    auto& l = m_band.add<report::Label>(name.isEmpty() ? next() : name, mm(x, y, w, lineHeight(points)));
    l.text = text;
    l.font = font(points, bold);
    l.alignment = a;
    l.shrinkToFit = true;
    return l;
}

report::DataText& Sheet::data(const QString& field, double x, double y, double w, double points,
                              report::Alignment a, const QString& mask, const QString& name)
{
    auto& d = m_band.add<report::DataText>(name.isEmpty() ? next() : name, mm(x, y, w, lineHeight(points)));
    d.field = field;
    d.font = font(points);
    d.alignment = a;
    d.mask = mask;
    d.shrinkToFit = true;
    return d;
}

// Unlike the one-line texts this one wraps and is not set to shrink, so h has to leave room for
// the lines expected.
report::DataText& Sheet::memo(const QString& field, double x, double y, double w, double h, double points,
                              bool bold, report::Alignment a)
{
    auto& d = m_band.add<report::DataText>(next(), mm(x, y, w, h));
    d.field = field;
    d.font = font(points, bold);
    d.alignment = a;
    d.wordWrap = true;
    return d;
}

report::ShapeControl& Sheet::box(double x, double y, double w, double h)
{
    auto& s = m_band.add<report::ShapeControl>(next(), mm(x, y, w, h));
    s.shape = report::ShapeKind::Rectangle;
    return s;
}

// The name is used as given, with no fallback to the counter.
report::BarcodeControl& Sheet::barcode(const QString& field, double x, double y, double w, double h,
                                       const QString& name)
{
    auto& b = m_band.add<report::BarcodeControl>(name, mm(x, y, w, h));
    // All digits: the bars are Code 128 in its numeric set C.
    b.symbology = report::BarcodeSymbology::Code128;
    b.field = field;
    return b;
}

report::Label& Sheet::mark(const QString& text, double x, double y, double w, double points,
                           const QString& name)
{
    auto& l = m_band.add<report::Label>(name, mm(x, y, w, points * 0.42));
    l.text = text;
    l.font = font(points, true);
    l.alignment = report::Alignment::Center;
    // Black at an alpha of 60 out of 255, so what lies beneath the words stays readable.
    l.color = QColor(0, 0, 0, 60);
    l.shrinkToFit = true;
    return l;
}

// Each step takes the first child of that name, so repeated elements yield only the first. A
// missing step ends the walk with an empty node.
pugi::xml_node at(const pugi::xml_node& node, const char* path)
{
    pugi::xml_node n = node;
    const QByteArray whole(path);
    for (const QByteArray& step : whole.split('/')) {
        if (!n)
            break;
        n = n.child(step.constData());
    }
    return n;
}

QString text(const pugi::xml_node& node, const char* path)
{
    // An empty node gives empty text, so an absent element and an empty one look the same to the
    // caller.
    return QString::fromUtf8(at(node, path).text().get()).trimmed();
}

pugi::xml_node childStartingWith(const pugi::xml_node& node, const char* prefix)
{
    const std::string_view p(prefix);
    // Text nodes have an empty name and therefore do not match a non-empty prefix.
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (std::string_view(c.name()).substr(0, p.size()) == p)
            return c;
    return {};
}

// Parsed in the C locale: "1850.00" is a number, while "1850,00" gives Null just as empty text
// does.
rtl::Variant number(const QString& text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok ? rtl::Variant(v) : rtl::Variant();
}

rtl::Variant dateTime(const QString& text)
{
    // "2026-12-19T10:00:00-03:00": the issuer's own clock, as printed.
    const QString wall = text.left(19);
    // The 19 characters stop before the offset, so no conversion to another time zone can shift
    // the printed hour.
    QDateTime t = QDateTime::fromString(wall, Qt::ISODate);
    // When the time does not parse, the first ten characters alone give midnight of that day; if
    // they fail too, the result is Null.
    if (!t.isValid())
        t = QDateTime(QDate::fromString(text.left(10), Qt::ISODate), QTime(0, 0));
    return t.isValid() ? rtl::Variant::fromDateTime(report::daysFromDateTime(t)) : rtl::Variant();
}

QString dateTimeText(const QString& text)
{
    return report::formatValue(dateTime(text), QStringLiteral("dd/mm/yyyy hh:nn"));
}

// A key of 44 characters makes 11 groups; with a length not divisible by four the last group is
// shorter.
QString groupedKey(const QString& key)
{
    QStringList parts;
    for (qsizetype i = 0; i < key.size(); i += 4)
        parts << key.mid(i, 4);
    return parts.join(u' ');
}

// The count of digits picks the format: 14 split as 2, 3, 3, 4 and 2, 11 as 3, 3, 3 and 2. With
// another count the value comes back untouched, punctuation included.
QString cnpjCpf(const QString& value)
{
    const QString d = digits(value);
    if (d.size() == 14)
        return d.left(2) + u'.' + d.mid(2, 3) + u'.' + d.mid(5, 3) + u'/' + d.mid(8, 4) + u'-' + d.mid(12);
    if (d.size() == 11)
        return d.left(3) + u'.' + d.mid(3, 3) + u'.' + d.mid(6, 3) + u'-' + d.mid(9);
    return value;
}

QString cep(const QString& value)
{
    const QString d = digits(value);
    return d.size() == 8 ? d.left(5) + u'-' + d.mid(5) : value;
}

// Blank parts are dropped before joining, so no separator is doubled: "Rua A", " " and "10" with
// ", " give "Rua A, 10".
QString joined(const QStringList& parts, const QString& separator)
{
    QStringList kept;
    for (const QString& p : parts)
        if (!p.trimmed().isEmpty())
            kept << p.trimmed();
    return kept.join(separator);
}

QString partyDocument(const pugi::xml_node& party)
{
    QString d = text(party, "CNPJ");
    if (d.isEmpty())
        d = text(party, "CPF");
    return cnpjCpf(d);
}

// Setting a name again replaces its value and keeps its column position, so a row source never
// gets the same column twice.
void Row::set(const QString& name, const rtl::Variant& value)
{
    for (auto& [n, v] : m_values)
        if (n == name) {
            v = value;
            return;
        }
    m_values.emplace_back(name, value);
}

std::unique_ptr<report::MemoryRowSource> Row::source() const
{
    auto s = std::make_unique<report::MemoryRowSource>();
    std::vector<rtl::Variant> values;
    for (const auto& [name, value] : m_values) {
        // Column and value are added in the same pass, which keeps them aligned. Whether the
        // column is numeric comes from the value held at this moment.
        s->addColumn(name, value.isNumeric());
        values.push_back(value);
    }
    s->appendRow(std::move(values));
    return s;
}

Rows::Rows(std::vector<QString> columns)
    : m_columns(std::move(columns))
{
}

// Values are matched to columns by position, so they must come in the order given to the
// constructor; nothing here checks their number.
void Rows::append(std::vector<rtl::Variant> values)
{
    m_rows.push_back(std::move(values));
}

std::unique_ptr<report::MemoryRowSource> Rows::source() const
{
    auto s = std::make_unique<report::MemoryRowSource>();
    for (const QString& c : m_columns)
        s->addColumn(c);
    // The rows are copied, so this object stays intact and a later call builds another source.
    for (const auto& r : m_rows)
        s->appendRow(r);
    return s;
}

} // namespace edoc::auxiliary
