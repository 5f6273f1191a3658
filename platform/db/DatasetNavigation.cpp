/*
 * Moves the cursor over the visible records and decides which those are and in what order. The
 * cursor is a position, not a record index: with a filter or sort order on, m_view maps positions
 * to indexes in m_records, otherwise the two are the same. Moves settle a pending edit first, then
 * run BeforeScroll, change the cursor, notify and run AfterScroll. Changes to the filter or order
 * go through Refilter to rebuildView, which finds the current record again by its id. The value
 * comparison and field list splitting used for sorting are here too.
 */
#include "platform/db/Dataset.h"

#include "platform/db/DatasetOrder.h"
#include "platform/db/DbError.h"
#include "platform/db/FilterExpression.h"

#include <algorithm>

namespace db {

using order::compareValues;
using order::splitFieldList;

namespace {

// Null matches null and nothing else. If either side is a string both are compared as text;
// otherwise as numbers, where the options have no effect: a number 12 is not found by a partial
// key of number 1.
bool locateMatch(const rtl::Variant& value, const rtl::Variant& wanted, int options)
{
    if (value.isNull() || wanted.isNull())
        return value.isNull() && wanted.isNull();
    using T = rtl::Variant::Type;
    if (wanted.type() == T::String || value.type() == T::String) {
        const Qt::CaseSensitivity cs =
            (options & LocateCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
        const QString text = value.toString();
        const QString key = wanted.toString();
        if (options & LocatePartialKey)
            return text.startsWith(key, cs);
        return text.compare(key, cs) == 0;
    }
    return value.toFloat() == wanted.toFloat();
}

} // namespace

int Dataset::visibleCount() const
{
    return m_useView ? int(m_view.size()) : int(m_records.size());
}

int Dataset::recordIndexAt(int position) const
{
    return m_useView ? m_view[std::size_t(position)] : position;
}

// Gives -1 when closed or when no row is visible, so callers must test it before indexing
// m_records.
int Dataset::currentIndex() const
{
    if (!Active() || m_cursor < 0 || m_cursor >= visibleCount())
        return -1;
    return recordIndexAt(m_cursor);
}

int Dataset::RecordCount() const
{
    return Active() ? visibleCount() : 0;
}

// Counts from 1; 0 means closed or empty, and -1 a new record that has no place yet.
int Dataset::RecNo() const
{
    if (!Active() || m_state == DataSetState::Insert || visibleCount() == 0)
        return m_state == DataSetState::Insert ? -1 : 0;
    return m_cursor + 1;
}

void Dataset::SetRecNo(int recNo)
{
    requireActive();
    CheckBrowseMode();
    // Out-of-range numbers go to the nearest row: of 4 rows, 0 gives position 0 and 10 gives
    // position 3. The inner max keeps the upper bound from falling to -1 when there are no rows.
    const int position = std::clamp(recNo - 1, 0, std::max(0, visibleCount() - 1));
    if (BeforeScroll)
        BeforeScroll(*this);
    moveTo(position);
    if (AfterScroll)
        AfterScroll(*this);
}

// Clears both end marks, even when the target is the first or last row. First and Last set the
// cursor themselves because they must raise one.
void Dataset::moveTo(int position)
{
    m_cursor = position;
    m_bof = m_eof = false;
    notify(DataEvent::Scroll);
}

void Dataset::First()
{
    requireActive();
    CheckBrowseMode();
    if (BeforeScroll)
        BeforeScroll(*this);
    m_cursor = 0;
    m_bof = true;
    m_eof = visibleCount() == 0;
    notify(DataEvent::Scroll);
    if (AfterScroll)
        AfterScroll(*this);
}

void Dataset::Last()
{
    requireActive();
    CheckBrowseMode();
    if (BeforeScroll)
        BeforeScroll(*this);
    m_cursor = std::max(0, visibleCount() - 1);
    m_eof = true;
    m_bof = visibleCount() == 0;
    notify(DataEvent::Scroll);
    if (AfterScroll)
        AfterScroll(*this);
}

int Dataset::MoveBy(int distance)
{
    requireActive();
    CheckBrowseMode();
    if (BeforeScroll)
        BeforeScroll(*this);
    if ((distance > 0 && m_eof) || (distance < 0 && m_bof) || distance == 0)
        return 0;
    const int count = visibleCount();
    // The end is marked by trying to pass it, not by reaching the last row. With 5 rows and the
    // cursor on 3, Next goes to 4 and Eof stays false; another Next aims at 5, stays on 4, returns
    // 0 and sets Eof. A loop until Eof therefore visits the last row.
    const int target = m_cursor + distance;
    const int clamped = std::clamp(target, 0, std::max(0, count - 1));
    const int moved = clamped - m_cursor;
    m_cursor = clamped;
    m_bof = target < 0 || count == 0;
    m_eof = target >= count || count == 0;
    notify(DataEvent::Scroll);
    if (AfterScroll)
        AfterScroll(*this);
    return moved;
}

// Searches from the first visible row whatever the cursor, and stops at the first match. Without
// one the cursor stays, but a pending edit has already been posted or cancelled.
bool Dataset::Locate(const QString& fields, const std::vector<rtl::Variant>& values, int options)
{
    requireActive();
    CheckBrowseMode();
    const QStringList names = splitFieldList(fields);
    if (names.size() != int(values.size()))
        throw DbError(0, QStringLiteral("%1: Locate com %2 campos e %3 valores")
                             .arg(Name)
                             .arg(names.size())
                             .arg(values.size()));
    std::vector<Field*> keys;
    for (const QString& n : names)
        keys.push_back(&FieldByName(n));
    for (int pos = 0; pos < visibleCount(); ++pos) {
        const Record& record = m_records[std::size_t(recordIndexAt(pos))];
        bool all = true;
        for (std::size_t k = 0; k < keys.size() && all; ++k) {
            rtl::Variant v;
            if (keys[k]->IsCalculated()) {
                // Points the read at the row being tested while the cursor stays put. State and
                // calculation target are passed on unchanged, and the scope ends before the scroll
                // events run.
                ReadScope scope(*this, recordIndexAt(pos), m_state, m_calcOut);
                v = readField(*keys[k]);
            } else {
                v = recordValue(record, *keys[k]);
            }
            all = locateMatch(v, values[k], options);
        }
        if (all) {
            if (BeforeScroll)
                BeforeScroll(*this);
            moveTo(pos);
            if (AfterScroll)
                AfterScroll(*this);
            return true;
        }
    }
    return false;
}

// The id belongs to the record, so a bookmark outlives sorting and filtering. Ids are handed out
// from 1, which leaves 0 to mean no record.
Bookmark Dataset::GetBookmark() const
{
    const int index = currentIndex();
    return index < 0 ? Bookmark{} : Bookmark{m_records[std::size_t(index)].id};
}

// Looks through visible rows one by one; a record hidden by the filter gives -1, the same as one
// that is gone.
int Dataset::positionOfId(std::uint64_t id) const
{
    for (int pos = 0; pos < visibleCount(); ++pos)
        if (m_records[std::size_t(recordIndexAt(pos))].id == id)
            return pos;
    return -1;
}

bool Dataset::BookmarkValid(const Bookmark& bookmark) const
{
    return Active() && bookmark.id != 0 && positionOfId(bookmark.id) >= 0;
}

void Dataset::GotoBookmark(const Bookmark& bookmark)
{
    requireActive();
    CheckBrowseMode();
    // Looked up after CheckBrowseMode, since a post can move rows in a sorted view.
    const int pos = bookmark.id == 0 ? -1 : positionOfId(bookmark.id);
    if (pos < 0)
        throw DbError(0, QStringLiteral("%1: Registro não encontrado").arg(Name));
    if (BeforeScroll)
        BeforeScroll(*this);
    moveTo(pos);
    if (AfterScroll)
        AfterScroll(*this);
}

void Dataset::SetFilter(const QString& text)
{
    if (text == m_filterText)
        return;
    // Built before any member changes, so if the text is rejected with an exception the previous
    // filter stays in force. Blank text means no condition.
    std::unique_ptr<FilterExpression> expr;
    if (!text.trimmed().isEmpty())
        expr = std::make_unique<FilterExpression>(text);
    m_filterText = text;
    m_filterExpr = std::move(expr);
    if (m_filtered)
        Refilter();
}

void Dataset::SetFiltered(bool on)
{
    if (on == m_filtered)
        return;
    m_filtered = on;
    Refilter();
}

void Dataset::SetFilterOptions(int options)
{
    m_filterOptions = options;
    if (m_filtered)
        Refilter();
}

// While closed the order is just stored, because Refilter returns at once.
void Dataset::SetIndexFieldNames(const QString& fields)
{
    m_indexFields = fields;
    Refilter();
}

void Dataset::Refilter()
{
    if (!Active())
        return;
    CheckBrowseMode();
    // The id is read from the old view before the rebuild clears it.
    rebuildView(GetBookmark().id);
    notify(DataEvent::DataSetChange);
}

bool Dataset::accepts(int recordIndex)
{
    if (!m_filtered)
        return true;
    // Field reads inside the condition and the callback see this record, not the current one;
    // state and read position come back even if the callback throws.
    ReadScope scope(*this, recordIndex, DataSetState::Filter, nullptr);
    if (m_filterExpr) {
        const int options = m_filterOptions;
        auto value = [this](const QString& name) { return readField(FieldByName(name)); };
        if (!m_filterExpr->matches(value, options & FilterCaseInsensitive,
                                   !(options & FilterNoPartialCompare)))
            return false;
    }
    bool accept = true;
    // Asked after the text condition has passed. A handler that does not touch accept keeps the
    // record.
    if (OnFilterRecord)
        OnFilterRecord(*this, accept);
    return accept;
}

void Dataset::rebuildView(std::uint64_t keepId)
{
    const QStringList sortNames = splitFieldList(m_indexFields);
    // Filtered turned on with neither a condition nor a callback hides nothing and needs no view.
    const bool filtering = m_filtered && (m_filterExpr || OnFilterRecord);
    m_useView = filtering || !sortNames.isEmpty();
    m_view.clear();
    if (m_useView) {
        for (int i = 0; i < int(m_records.size()); ++i)
            if (!filtering || accepts(i))
                m_view.push_back(i);
        if (!sortNames.isEmpty()) {
            std::vector<Field*> keys;
            for (const QString& n : sortNames)
                keys.push_back(&FieldByName(n));
            // Each record's keys are read once, not once per comparison: a
            // packed text is decoded on every read.
            const std::size_t nk = keys.size();
            // Sized for all records so a record index finds its keys directly: with 2 keys, the
            // second key of record 4 is in slot 9. Slots of filtered-out records stay null and are
            // not read.
            std::vector<rtl::Variant> values(m_records.size() * nk);
            for (int i : m_view)
                for (std::size_t k = 0; k < nk; ++k)
                    values[std::size_t(i) * nk + k] = recordValue(m_records[std::size_t(i)], *keys[k]);
            // Stable, so records with equal keys stay in record order.
            std::stable_sort(m_view.begin(), m_view.end(), [&](int a, int b) {
                for (std::size_t k = 0; k < nk; ++k) {
                    const int c =
                        compareValues(values[std::size_t(a) * nk + k], values[std::size_t(b) * nk + k]);
                    if (c != 0)
                        return c < 0;
                }
                return false;
            });
        }
    }
    const int pos = keepId ? positionOfId(keepId) : -1;
    // A kept record that is no longer visible leaves the cursor at its old position, pulled back
    // to the last row if the view got shorter.
    m_cursor = pos >= 0 ? pos : std::clamp(m_cursor, 0, std::max(0, visibleCount() - 1));
    m_bof = visibleCount() == 0 || (pos < 0 && m_cursor == 0);
    m_eof = visibleCount() == 0;
}

namespace order {

// Nulls sort first: null against 5 gives 0 - 1 = -1, and two nulls are equal. One string is enough
// to compare as text, where "10" comes before "9"; text is case-sensitive and ignores the locale.
int compareValues(const rtl::Variant& a, const rtl::Variant& b)
{
    if (a.isNull() || b.isNull())
        return int(!a.isNull()) - int(!b.isNull());
    using T = rtl::Variant::Type;
    if (a.type() == T::String || b.type() == T::String) {
        const int c = a.toString().compare(b.toString());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    const double x = a.toFloat();
    const double y = b.toFloat();
    return x < y ? -1 : (x > y ? 1 : 0);
}

// Blanks around names and empty parts are dropped, so " A ;;B" gives A and B.
QStringList splitFieldList(const QString& fields)
{
    QStringList names;
    for (const QString& part : fields.split(u';', Qt::SkipEmptyParts))
        if (!part.trimmed().isEmpty())
            names.append(part.trimmed());
    return names;
}

} // namespace order

} // namespace db
