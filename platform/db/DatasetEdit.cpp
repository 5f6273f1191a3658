/*
 * Carries a record through insert, edit, post, cancel and delete. Insert and Edit fill m_buffer
 * and leave the records alone, so Cancel has just the buffer to drop. Post checks the buffer,
 * writes it at once unless updates are cached, moves it into m_records and then repairs the view
 * and the cursor. Delete takes the record out of the list and, with cached updates, keeps it for
 * ApplyUpdates or CancelUpdates. Before events run ahead of the change they announce, so an
 * exception there stops it.
 */
#include "platform/db/Dataset.h"

#include "platform/db/DatasetOrder.h"
#include "platform/db/DbError.h"

#include <algorithm>

namespace db {

namespace {

// The fields of a sort order ("A;B"); a single name is looked up as it
// stands, without splitting the text on every post.
std::vector<Field*> indexKeys(const Dataset& d, const QString& fields)
{
    std::vector<Field*> keys;
    if (fields.isEmpty())
        return keys;
    // A name with blanks at either end goes the long way, since splitFieldList trims it and
    // FieldByName would get it as typed.
    if (!fields.contains(u';') && !fields.front().isSpace() && !fields.back().isSpace()) {
        keys.push_back(&d.FieldByName(fields));
        return keys;
    }
    for (const QString& n : order::splitFieldList(fields))
        keys.push_back(&d.FieldByName(n));
    return keys;
}

} // namespace

// Navigation and Insert call this first. When Post throws, the record stays in edit and the
// exception stops the caller before it moves the cursor.
void Dataset::CheckBrowseMode()
{
    requireActive();
    if (!m_editing)
        return;
    if (m_modified)
        Post();
    else
        Cancel();
}

void Dataset::Insert()
{
    requireActive();
    CheckBrowseMode();
    if (!canModify())
        throw DbError(
            0, QStringLiteral("%1: Não é possível modificar um conjunto de dados somente leitura").arg(Name));
    if (BeforeInsert)
        BeforeInsert(*this);
    if (BeforeScroll)
        BeforeScroll(*this);
    // The new record goes in front of the current one; Append replaces this position afterwards.
    m_insertPosition = visibleCount() == 0 ? 0 : m_cursor;
    // Emptied and grown again: the new values are made null in place.
    m_buffer.clear();
    m_buffer.resize(std::size_t(m_storageColumns));
    ++m_editNumber;
    m_editing = true;
    m_state = DataSetState::Insert;
    try {
        if (OnNewRecord)
            OnNewRecord(*this);
    } catch (...) {
        // A handler that fails or aborts leaves no half-started insert: the dataset is browsing
        // again on the row it was on.
        m_editing = false;
        m_state = DataSetState::Browse;
        m_buffer.clear();
        throw;
    }
    // Values set by OnNewRecord do not count as changes, so CheckBrowseMode cancels a new record
    // nobody touched instead of posting it.
    m_modified = false;
    refreshBufferCalc();
    notify(DataEvent::DataSetChange);
    if (AfterInsert)
        AfterInsert(*this);
    if (AfterScroll)
        AfterScroll(*this);
}

void Dataset::Append()
{
    requireActive();
    CheckBrowseMode();
    // Counted after CheckBrowseMode, which may have posted a row, and before Insert sets the
    // position from the cursor. With 3 visible rows and the cursor on 1, Insert stores 1 and this
    // changes it to 3.
    const int end = visibleCount();
    Insert();
    m_insertPosition = end;
}

void Dataset::Edit()
{
    requireActive();
    if (m_editing)
        return;
    // There is no record to edit in an empty dataset, so the call starts a new one.
    if (IsEmpty()) {
        Insert();
        return;
    }
    if (!canModify())
        throw DbError(
            0, QStringLiteral("%1: Não é possível modificar um conjunto de dados somente leitura").arg(Name));
    if (BeforeEdit)
        BeforeEdit(*this);
    // A record edited again and again (a memory table filled field by
    // field) holds its values unpacked: they are copied, not decoded.
    const Record& record = m_records[std::size_t(currentIndex())];
    if (record.current)
        m_buffer = *record.current;
    else
        m_buffer = valuesOf(record);
    ++m_editNumber;
    m_editing = true;
    m_state = DataSetState::Edit;
    m_modified = false;
    refreshBufferCalc();
    notify(DataEvent::StateChange);
    if (AfterEdit)
        AfterEdit(*this);
}

const char* Dataset::packValues(const std::vector<rtl::Variant>& values)
{
    m_packer.begin(m_storageColumns);
    for (const rtl::Variant& v : values)
        m_packer.putVariant(v);
    return m_store.add(m_packer);
}

// A record without unpacked values already has its packed row and is left as it is.
void Dataset::packCurrent(Record& record)
{
    if (!record.current)
        return;
    record.packed = packValues(*record.current);
    record.current.reset();
}

void Dataset::Post()
{
    requireActive();
    if (!m_editing)
        return;
    if (BeforePost)
        BeforePost(*this);
    // Checked before anything is written, so a missing value leaves the edit open with its buffer
    // intact. Calculated fields are ruled out before the buffer is indexed by column.
    for (const auto& f : m_fields)
        if (f->Required && !f->IsCalculated() && m_buffer[std::size_t(f->m_column)].isNull())
            throw DbError(0, QStringLiteral("O campo '%1' deve ter um valor").arg(f->DisplayName()));
    const bool inserting = m_state == DataSetState::Insert;
    // Written while the buffer and the state still stand, so a failed write leaves the record in
    // edit to be corrected or cancelled. An insert is written even when unmodified; an untouched
    // edit is not.
    if (!m_cachedUpdates && (inserting || m_modified))
        writeRecord(inserting ? UpdateKind::Insert : UpdateKind::Modify);

    std::uint64_t id = 0;
    int posted = -1;
    if (inserting) {
        Record record;
        record.id = id = m_nextId++;
        if (m_cachedUpdates) {
            record.current = std::make_unique<std::vector<rtl::Variant>>(std::move(m_buffer));
            record.status = UpdateStatus::Inserted;
            record.changeSeq = ++m_changeSeq;
        } else {
            // Packed straight from the buffer, which keeps its room for the
            // next insert: measured, a table of a thousand rows filled row by
            // row runs slower holding each row's values unpacked, though it
            // does less.
            record.packed = packValues(m_buffer);
        }
        int at = int(m_records.size());
        // The insert position counts visible rows and must become a record index. With the view
        // {4, 1, 3} and position 1, the record goes in at index 1, ahead of the row it was
        // inserted before; position 3 is past the view and means the end of the list.
        if (m_useView)
            at = m_insertPosition < int(m_view.size()) ? m_view[std::size_t(m_insertPosition)] : at;
        else
            at = std::min(m_insertPosition, at);
        m_records.insert(m_records.begin() + at, std::move(record));
        posted = at;
        if (!m_useView)
            m_cursor = at;
    } else {
        posted = currentIndex();
        Record& record = m_records[std::size_t(posted)];
        id = record.id;
        // With cached updates off the status stays Unmodified, so ApplyUpdates will not write this
        // record a second time.
        if (m_modified && !m_cachedUpdates) {
            // Written already: the record keeps the values as they stand,
            // which its next edit copies instead of decoding a packed row.
            if (record.current)
                record.current->swap(m_buffer);
            else
                record.current = std::make_unique<std::vector<rtl::Variant>>(std::move(m_buffer));
            // Calculated values were worked out from the old data and must be computed again.
            record.calc.reset();
        } else if (m_modified) {
            record.current = std::make_unique<std::vector<rtl::Variant>>(std::move(m_buffer));
            record.calc.reset();
            // A record already pending keeps its status and number. One inserted in the cache and
            // edited later is still a single insert, carrying the last values.
            if (record.status == UpdateStatus::Unmodified) {
                record.status = UpdateStatus::Modified;
                record.changeSeq = ++m_changeSeq;
            }
        }
    }
    m_buffer.clear();
    m_editing = false;
    m_modified = false;
    m_state = DataSetState::Browse;
    // A sorted view of every record takes the posted one in its place.
    const auto placePosted = [this](int index, bool inserted) {
        // Under a filter the posted values may hide the record or show it, which takes a full
        // rebuild to decide.
        if (m_filtered && (m_filterExpr || OnFilterRecord))
            return false;
        const std::vector<Field*> keys = indexKeys(*this, m_indexFields);
        if (keys.empty())
            return false;
        // The posted record takes part in every comparison: its keys are
        // read once.
        std::vector<rtl::Variant> posted;
        posted.reserve(keys.size());
        for (Field* k : keys)
            posted.push_back(recordValue(m_records[std::size_t(index)], *k));
        const auto key = [&](int record, std::size_t k) {
            return record == index ? posted[k] : recordValue(m_records[std::size_t(record)], *keys[k]);
        };
        return order::placeInSortedView(m_view, m_records.size(), index, inserted, [&](int a, int b) {
            // The first key that differs decides; records equal in every key count as neither
            // before nor after each other.
            for (std::size_t k = 0; k < keys.size(); ++k) {
                const int c = order::compareValues(key(a, k), key(b, k));
                if (c != 0)
                    return c < 0;
            }
            return false;
        });
    };
    // Inserting shifted the record indexes and an edit may have changed a sort key, so the view is
    // repaired before the cursor looks for the record by its id.
    if (m_useView && !placePosted(posted, inserting))
        rebuildView(id);
    else if (m_useView)
        m_cursor = std::max(0, positionOfId(id));
    m_bof = m_eof = false;
    notify(DataEvent::DataSetChange);
    if (AfterPost)
        AfterPost(*this);
}

void Dataset::Cancel()
{
    requireActive();
    if (!m_editing)
        return;
    if (BeforeCancel)
        BeforeCancel(*this);
    m_buffer.clear();
    m_editing = false;
    m_modified = false;
    m_state = DataSetState::Browse;
    notify(DataEvent::DataSetChange);
    if (AfterCancel)
        AfterCancel(*this);
}

void Dataset::Delete()
{
    requireActive();
    // The new record is not in the list yet, so deleting it is just a cancel, without the delete
    // events.
    if (m_state == DataSetState::Insert) {
        Cancel();
        return;
    }
    if (IsEmpty())
        throw DbError(
            0, QStringLiteral("%1: Não é possível executar esta operação em um conjunto de dados vazio")
                   .arg(Name));
    if (!canModify())
        throw DbError(
            0, QStringLiteral("%1: Não é possível modificar um conjunto de dados somente leitura").arg(Name));
    if (BeforeDelete)
        BeforeDelete(*this);
    if (BeforeScroll)
        BeforeScroll(*this);
    // A pending edit of the record goes with it, as in Delphi.
    m_buffer.clear();
    m_editing = false;
    m_modified = false;
    m_state = DataSetState::Browse;
    const int index = currentIndex();
    // Written while the record is still in the list: if this throws, the row stays, though a
    // pending edit of it is already gone.
    if (!m_cachedUpdates)
        writeRecord(UpdateKind::Delete);
    Record record = std::move(m_records[std::size_t(index)]);
    m_records.erase(m_records.begin() + index);
    // A record inserted in the cache was never written, so deleting it leaves nothing to apply.
    // Any other keeps its index for CancelUpdates and takes a new change number, which places the
    // delete after the changes made before it.
    if (m_cachedUpdates && record.status != UpdateStatus::Inserted) {
        record.status = UpdateStatus::Deleted;
        record.deletedAt = index;
        record.changeSeq = ++m_changeSeq;
        m_deleted.push_back(std::move(record));
    }
    // The erase shifted the indexes held by the view. Id 0 asks for no particular record, so the
    // cursor keeps its position.
    if (m_useView)
        rebuildView(0);
    // The row after the deleted one becomes current, or the one before it at the end: with 3 rows
    // and the cursor on 2, two remain and the cursor goes to 1.
    m_cursor = std::clamp(m_cursor, 0, std::max(0, visibleCount() - 1));
    m_bof = false;
    m_eof = visibleCount() == 0;
    notify(DataEvent::DataSetChange);
    if (AfterDelete)
        AfterDelete(*this);
    if (AfterScroll)
        AfterScroll(*this);
}

} // namespace db
