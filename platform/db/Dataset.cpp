/*
 * Holds a dataset's rows in memory and serves field reads and writes from them. Open fills the
 * records through openCursor, builds the view and puts the cursor on its first row; Close gives
 * the memory back. A stored row is a packed block in m_store, or an unpacked vector once it has
 * values of its own. readField decides where a value comes from, while storeField puts new ones in
 * the edit buffer m_buffer and tells the listeners. Calculated fields are worked out by
 * OnCalcFields when first read and kept with the record.
 */
#include "platform/db/Dataset.h"

#include "platform/db/DbError.h"
#include "platform/db/FilterExpression.h"

#include <algorithm>
#include <utility>

namespace db {

Dataset::Dataset() = default;

Dataset::~Dataset()
{
    // The list is emptied before the calls, so a listener that answers datasetDestroyed with
    // removeListener finds nothing to erase and cannot disturb the loop over the copy.
    const std::vector<DatasetListener*> copy = m_listeners;
    m_listeners.clear();
    for (DatasetListener* l : copy)
        l->datasetDestroyed(*this);
    // The rows' chunks go back to the pool: a short-lived query (a count, a
    // sequence) would otherwise take fresh pages for its one row each time.
    m_store.release();
}

namespace {

// Names equal under a case-insensitive comparison have the same length, so
// the comparison is skipped for any other.
bool sameName(const QString& a, QStringView b)
{
    return a.size() == b.size() && QStringView(a).compare(b, Qt::CaseInsensitive) == 0;
}

// FNV-1a of the name in upper case; false for a name that is not plain ASCII
// (whose case folding is left to QString).
bool foldedHash(QStringView name, std::size_t& hash)
{
    std::size_t h = 1469598103934665603ull;
    for (QChar c : name) {
        char16_t u = c.unicode();
        if (u >= 0x80)
            return false;
        // Only a to z are folded, so "Nome" and "NOME" give the same hash; digits and signs go in
        // unchanged.
        if (u >= u'a' && u <= u'z')
            u = char16_t(u - (u'a' - u'A'));
        h = (h ^ u) * 1099511628211ull;
    }
    hash = h;
    return true;
}

} // namespace

// Looks a name up in an open-addressing table of hash and field, rebuilt here on the first search
// after it became invalid. The entries point at the Field objects and do not own them.
Field* Dataset::findIndexed(QStringView name) const
{
    if (!m_fieldIndexValid) {
        // The size is a power of two, so a mask can replace the remainder, and at least twice the
        // field count, so a probe always meets an empty slot and ends. With 20 fields it goes 16,
        // 32, 64, and the mask is 63.
        std::size_t slots = 16;
        while (slots < m_fields.size() * 2)
            slots *= 2;
        m_fieldIndex.assign(slots, {0, nullptr});
        m_fieldIndexAscii = true;
        for (const auto& f : m_fields) {
            std::size_t h = 0;
            // One field name outside ASCII makes the table unusable as a whole: it stays marked as
            // built, and each search compares the fields one by one.
            if (!foldedHash(f->FieldName(), h)) {
                m_fieldIndexAscii = false;
                break;
            }
            std::size_t at = h & (slots - 1);
            bool repeated = false;
            while (m_fieldIndex[at].second && !repeated) {
                repeated = m_fieldIndex[at].first == h &&
                           sameName(m_fieldIndex[at].second->FieldName(), f->FieldName());
                at = (at + 1) & (slots - 1);
            }
            // The first of two fields of one name is the one found.
            if (!repeated)
                m_fieldIndex[at] = {h, f.get()};
        }
        m_fieldIndexValid = true;
    }
    std::size_t h = 0;
    if (m_fieldIndexAscii && foldedHash(name, h)) {
        const std::size_t mask = m_fieldIndex.size() - 1;
        for (std::size_t at = h & mask; m_fieldIndex[at].second; at = (at + 1) & mask)
            if (m_fieldIndex[at].first == h && sameName(m_fieldIndex[at].second->FieldName(), name))
                return m_fieldIndex[at].second;
        return nullptr;
    }
    // Reached when a field name or the name sought is not plain ASCII; the comparison then follows
    // Qt's case folding.
    for (const auto& f : m_fields)
        if (sameName(f->FieldName(), name))
            return f.get();
    return nullptr;
}

Field* Dataset::FindField(const QString& name) const
{
    // For up to four fields a direct scan is enough, and the table is not built.
    if (m_fields.size() <= 4) {
        for (const auto& f : m_fields)
            if (sameName(f->FieldName(), name))
                return f.get();
        return nullptr;
    }
    return findIndexed(name);
}

Field& Dataset::FieldByName(const QString& name) const
{
    if (Field* f = FindField(name))
        return *f;
    throw DbError(0, QStringLiteral("%1: Campo '%2' não encontrado").arg(Name, name));
}

Field& Dataset::AddField(const QString& name, FieldType type, int size, FieldKind kind)
{
    if (Active())
        throw DbError(
            0, QStringLiteral("%1: não é possível criar campos com o conjunto de dados aberto").arg(Name));
    if (FindField(name))
        throw DbError(0, QStringLiteral("%1: campo '%2' duplicado").arg(Name, name));
    m_fields.push_back(std::make_unique<Field>(*this, name.toUpper(), type, size, kind));
    fieldsChanged();
    // m_column has two meanings: for a calculated field it is a slot in the calculated values,
    // numbered from 0 on its own; for the others it is a column of the stored row and is not set
    // here.
    if (kind == FieldKind::Calculated)
        m_fields.back()->m_column = m_calcCount++;
    return *m_fields.back();
}

QStringList Dataset::FieldNames() const
{
    QStringList names;
    for (const auto& f : m_fields)
        names.append(f->FieldName());
    return names;
}

bool Dataset::hasPersistentDataFields() const
{
    return std::any_of(m_fields.begin(), m_fields.end(),
                       [](const auto& f) { return !f->IsCalculated() && !f->m_dynamic; });
}

// Drops the dynamic fields the statement no longer has and puts the rest in the order of names.
// Fields made by AddField keep their positions. New columns are not created here.
void Dataset::keepDynamicFields(const QStringList& names)
{
    // A query reopened on the same statement has its fields in the order
    // the columns come: nothing to drop or move.
    qsizetype seen = 0;
    bool inOrder = true;
    for (const auto& f : m_fields)
        if (f->m_dynamic && (seen >= names.size() || f->FieldName() != names[seen++])) {
            inOrder = false;
            break;
        }
    // The count matters too: fields A, B against names A, B, C are in order, but seen is 2 of 3,
    // so the work below still runs.
    if (inOrder && seen == names.size())
        return;
    std::erase_if(m_fields, [&](const auto& f) { return f->m_dynamic && !names.contains(f->FieldName()); });
    fieldsChanged();
    // A statement that names the same columns in another order, or adds new
    // ones, must still give Fields(i) as column i: the dynamic fields take the
    // statement's order in the places they hold.
    std::vector<std::unique_ptr<Field>> dinamicos;
    for (auto& f : m_fields)
        if (f->m_dynamic)
            dinamicos.push_back(std::move(f));
    std::stable_sort(dinamicos.begin(), dinamicos.end(), [&](const auto& a, const auto& b) {
        return names.indexOf(a->FieldName()) < names.indexOf(b->FieldName());
    });
    // Moving a field out left a null pointer, which marks its place. Dynamic A, fixed P, dynamic B
    // with names B, A become B, P, A. The Field objects themselves do not move in memory, so
    // pointers to them stay valid.
    auto proximo = dinamicos.begin();
    for (auto& f : m_fields)
        if (!f)
            f = std::move(*proximo++);
}

Field& Dataset::dynamicField(const QString& name, FieldType type, int size)
{
    // A dynamic field of that name is changed in place, so references to it outlive a reopen that
    // brings another type or size.
    if (Field* f = FindField(name); f && f->m_dynamic) {
        f->m_type = type;
        f->m_size = size;
        return *f;
    }
    m_fields.push_back(std::make_unique<Field>(*this, name, type, size, FieldKind::Data));
    m_fields.back()->m_dynamic = true;
    fieldsChanged();
    return *m_fields.back();
}

void Dataset::Open()
{
    if (Active())
        return;
    if (BeforeOpen)
        BeforeOpen(*this);
    clearRecords();
    openCursor();
    // The state changes only after openCursor has returned: if it throws, the dataset is not left
    // in Browse and AfterOpen does not run.
    m_state = DataSetState::Browse;
    m_editing = m_modified = false;
    rebuildView(0);
    m_cursor = 0;
    m_bof = true;
    m_eof = visibleCount() == 0;
    notify(DataEvent::DataSetChange);
    if (AfterOpen)
        AfterOpen(*this);
    if (!IsEmpty() && AfterScroll)
        AfterScroll(*this);
}

void Dataset::Close()
{
    if (!Active())
        return;
    if (BeforeClose)
        BeforeClose(*this);
    // The state goes first and the notification last, so listeners that read during the event find
    // a closed dataset rather than half-released rows.
    m_state = DataSetState::Inactive;
    m_editing = m_modified = false;
    m_buffer.clear();
    closeCursor();
    releaseRecords();
    m_bof = m_eof = true;
    notify(DataEvent::DataSetChange);
    if (AfterClose)
        AfterClose(*this);
}

void Dataset::requireActive() const
{
    if (!Active())
        throw DbError(
            0, QStringLiteral("%1: Não é possível executar esta operação em um conjunto de dados fechado")
                   .arg(Name));
}

void Dataset::clearRecords()
{
    m_records.clear();
    m_deleted.clear();
    m_view.clear();
    m_store.clear();
}

// A reopen keeps the memory of the rows it replaces (clearRecords); a close
// gives it back: a list closed for good must not hold its rows.
void Dataset::releaseRecords()
{
    // Kept for addFetchedRow, which reserves this many records at the next opening. Swapping with
    // an empty vector frees the capacity, which clear() would keep.
    m_lastRowCount = m_records.size();
    std::vector<Record>().swap(m_records);
    std::vector<Record>().swap(m_deleted);
    std::vector<int>().swap(m_view);
    m_store.release();
}

// Counts capacity, not rows in use, so memory kept by clearRecords still shows. Unpacked and
// calculated values, which have vectors of their own, are not included.
std::size_t Dataset::RecordMemory() const
{
    return m_store.capacity() + (m_records.capacity() + m_deleted.capacity()) * sizeof(Record) +
           m_view.capacity() * sizeof(int);
}

void Dataset::addFetchedRow(const RowWriter& row)
{
    // After a close the capacity is gone, so the first row reserves for as many as last time: a
    // list that had 5000 rows does not grow step by step again.
    if (m_records.empty() && m_records.capacity() < m_lastRowCount)
        m_records.reserve(m_lastRowCount);
    Record r;
    r.packed = m_store.add(row);
    r.id = m_nextId++;
    m_records.push_back(std::move(r));
}

// Unpacked values win over the packed row, and a record with neither reads as empty. The field
// must not be a calculated one, since its m_column would index the wrong vector.
rtl::Variant Dataset::recordValue(const Record& record, const Field& field) const
{
    if (record.current)
        return (*record.current)[std::size_t(field.m_column)];
    if (!record.packed)
        return {};
    return RowStore::value(record.packed, field.m_column, field.DataType());
}

std::vector<rtl::Variant> Dataset::valuesOf(const Record& record) const
{
    // Values are placed by m_column, not by field order; a column that no field maps to stays
    // empty.
    std::vector<rtl::Variant> values(static_cast<std::size_t>(m_storageColumns));
    for (const auto& f : m_fields)
        if (!f->IsCalculated() && f->m_column >= 0)
            values[std::size_t(f->m_column)] = recordValue(record, *f);
    return values;
}

// The order of the tests is the rule: the record being applied and the one a ReadScope selects
// come before the edit buffer, so another row can be read while this one is edited. With no
// current row the value is empty.
rtl::Variant Dataset::readField(const Field& field)
{
    if (field.IsCalculated())
        return calcValue(field);
    if (m_applying)
        return recordValue(*m_applying, field);
    if (m_readRecord >= 0)
        return recordValue(m_records[std::size_t(m_readRecord)], field);
    if (m_editing)
        return m_buffer[std::size_t(field.m_column)];
    const int index = currentIndex();
    return index < 0 ? rtl::Variant() : recordValue(m_records[std::size_t(index)], field);
}

// Gives the packed row only where readField would take the value from it; in the other cases it
// returns null and the caller has to read through readField.
const char* Dataset::packedRowFor(const Field& field) const
{
    if (field.IsCalculated() || m_applying || m_readRecord >= 0 || m_editing)
        return nullptr;
    const int index = currentIndex();
    if (index < 0)
        return nullptr;
    const Record& record = m_records[std::size_t(index)];
    return record.current ? nullptr : record.packed;
}

// For a cached change from 10 to 12, recordValue gives 12 from the unpacked values and this gives
// 10 from the packed row. A row being inserted has no old values.
rtl::Variant Dataset::readOldValue(const Field& field) const
{
    if (field.IsCalculated())
        return {};
    const Record* record = m_applying;
    if (!record && m_readRecord >= 0)
        record = &m_records[std::size_t(m_readRecord)];
    if (!record) {
        if (m_state == DataSetState::Insert)
            return {};
        const int index = currentIndex();
        if (index < 0)
            return {};
        record = &m_records[std::size_t(index)];
    }
    // A record written at once keeps its stored values unpacked; changes
    // still cached keep the stored ones packed.
    if (record->current && record->status == UpdateStatus::Unmodified)
        return (*record->current)[std::size_t(field.m_column)];
    return record->packed ? RowStore::value(record->packed, field.m_column, field.DataType())
                          : rtl::Variant();
}

rtl::Variant Dataset::calcValue(const Field& field)
{
    const auto slot = std::size_t(field.m_column);
    // While the handler runs, a calculated field reads what has been set so far. Without this,
    // reading one would find record.calc still null and start the same calculation again, without
    // end.
    if (m_state == DataSetState::CalcFields && m_calcOut)
        return (*m_calcOut)[slot];
    if (m_applying)
        return {};
    int index = m_readRecord;
    if (index < 0) {
        if (m_editing)
            return slot < m_bufferCalc.size() ? m_bufferCalc[slot] : rtl::Variant();
        index = currentIndex();
    }
    if (index < 0)
        return {};
    Record& record = m_records[std::size_t(index)];
    if (!record.calc) {
        // The values are built apart and attached at the end: if the handler throws, record.calc
        // stays null and the next read tries again.
        auto values = std::make_unique<std::vector<rtl::Variant>>();
        computeCalc(*values, index);
        record.calc = std::move(values);
    }
    return slot < record.calc->size() ? (*record.calc)[slot] : rtl::Variant();
}

void Dataset::computeCalc(std::vector<rtl::Variant>& out, int recordIndex)
{
    // Each slot starts empty, so a field the handler does not set reads as null rather than as a
    // value of an earlier calculation.
    out.assign(std::size_t(m_calcCount), rtl::Variant());
    if (!OnCalcFields || m_calcCount == 0)
        return;
    ReadScope scope(*this, recordIndex, DataSetState::CalcFields, &out);
    OnCalcFields(*this);
}

// Every write of a field recounts the calculated ones of the edit buffer; a
// table without any has nothing to recount.
void Dataset::refreshBufferCalc()
{
    if (m_calcCount == 0) {
        m_bufferCalc.clear();
        return;
    }
    // With -1 no record is selected, so the handler's reads of data fields fall through to the
    // edit buffer.
    computeCalc(m_bufferCalc, -1);
}

void Dataset::checkEditing() const
{
    if (!m_editing)
        throw DbError(
            0, QStringLiteral("%1: Conjunto de dados não está em modo de edição ou inserção").arg(Name));
}

void Dataset::writeField(Field& field, const rtl::Variant& value)
{
    storeField(field, value);
}

void Dataset::writeField(Field& field, rtl::Variant&& value)
{
    storeField(field, std::move(value));
}

// Common body of both writeField forms; Value keeps whether the caller's value may be moved from.
template <class Value> void Dataset::storeField(Field& field, Value&& value)
{
    // Calculated fields can be written only from within OnCalcFields. The value goes to the vector
    // being filled, with no validation, notification or change of m_modified.
    if (field.IsCalculated()) {
        if (m_state != DataSetState::CalcFields || !m_calcOut)
            throw DbError(0, QStringLiteral("Campo '%1' não pode ser modificado").arg(field.FieldName()));
        (*m_calcOut)[std::size_t(field.m_column)] = std::forward<Value>(value);
        return;
    }
    // Tested before checkEditing because an edit may be open while these handlers run, and they
    // must not change its buffer.
    if (m_state == DataSetState::CalcFields || m_state == DataSetState::Filter)
        throw DbError(0, QStringLiteral("Campo '%1' não pode ser modificado").arg(field.FieldName()));
    checkEditing();
    if (field.ReadOnly)
        throw DbError(0, QStringLiteral("Campo '%1' não pode ser modificado").arg(field.FieldName()));
    auto& slot = m_buffer[std::size_t(field.m_column)];
    // A value of the field's own type goes in as it is, without a copy to
    // convert: the memory tables are filled field by field.
    const bool fits = field.fits(value);
    // The new value is in the buffer before OnValidate runs, so the handler reads it through the
    // field. If it throws, the previous value returns and neither m_modified nor the listeners
    // learn of the attempt.
    if (field.OnValidate) {
        rtl::Variant previous = fits ? std::exchange(slot, std::forward<Value>(value))
                                     : std::exchange(slot, field.converted(value));
        try {
            field.OnValidate(field);
        } catch (...) {
            slot = std::move(previous);
            throw;
        }
    } else if (fits) {
        slot = std::forward<Value>(value);
    } else {
        slot = field.converted(value);
    }
    m_modified = true;
    field.m_modifiedIn = m_editNumber;
    // Done before the notification, so listeners that read calculated fields during the event get
    // results that match the new value.
    if (m_calcCount > 0)
        refreshBufferCalc();
    notify(DataEvent::FieldChange, &field);
    if (field.OnChange)
        field.OnChange(field);
}

void Dataset::EnableControls()
{
    // Calls nest: after two disables the first enable only lowers the count to 1, and the second
    // sends a single DataSetChange. An enable without a disable does nothing.
    if (m_disableCount > 0 && --m_disableCount == 0)
        notify(DataEvent::DataSetChange);
}

void Dataset::addListener(DatasetListener* listener)
{
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void Dataset::removeListener(DatasetListener* listener)
{
    std::erase(m_listeners, listener);
}

void Dataset::notifyListeners(DataEvent event, Field* field)
{
    // Listeners may come and go during the calls; one removed by an earlier listener is no longer
    // called, and one added now waits for the next event.
    const std::vector<DatasetListener*> copy = m_listeners;
    for (DatasetListener* l : copy)
        if (std::find(m_listeners.begin(), m_listeners.end(), l) != m_listeners.end())
            l->dataEvent(*this, event, field);
}

// Takes a row of the view, not a record index, and leaves the cursor where it is; a row out of
// range gives an empty value.
rtl::Variant Dataset::ValueAt(int row, const Field& field)
{
    if (row < 0 || row >= visibleCount())
        return {};
    // Only in Edit does the cursor's row read from the buffer. In Insert the same view row still
    // gives its stored record.
    if (m_editing && row == m_cursor && m_state == DataSetState::Edit)
        return readField(field);
    ReadScope scope(*this, recordIndexAt(row), m_state, m_calcOut);
    return readField(field);
}

} // namespace db
