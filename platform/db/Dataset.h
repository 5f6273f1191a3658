#pragma once

#include "platform/db/Field.h"
#include "platform/db/RowStore.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace db {

class Database;
class FilterExpression;

enum class DataSetState { Inactive, Browse, Edit, Insert, CalcFields, Filter };
enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };
enum class UpdateKind { Modify, Insert, Delete };
enum class UpdateAction { Fail, Abort, Skip, Retry, Applied };
enum class DataEvent { DataSetChange, RecordChange, Scroll, StateChange, FieldChange };

enum LocateOption { LocateCaseInsensitive = 1, LocatePartialKey = 2 };
enum FilterOption { FilterCaseInsensitive = 1, FilterNoPartialCompare = 2 };

// Observers of a dataset (data sources, grid models). Nothing is sent while
// controls are disabled; EnableControls then sends one DataSetChange.
class DatasetListener {
public:
    virtual ~DatasetListener() = default;
    virtual void dataEvent(Dataset& dataset, DataEvent event, Field* field) = 0;
    // The dataset is being destroyed; drop every reference to it.
    virtual void datasetDestroyed(Dataset& dataset) {}
};

struct Bookmark {
    std::uint64_t id = 0;
    bool operator==(const Bookmark&) const = default;
};

// The record set every query and memory table shares: fields, the states
// browse/edit/insert, the before/after events in Delphi's order, navigation,
// filters, sort order, bookmarks and cached updates. An rtl::Abort() in a
// Before event leaves the dataset as it was and travels on as the silent
// abort.
class Dataset {
public:
    using Event = std::function<void(Dataset&)>;

    Dataset();
    virtual ~Dataset();
    Dataset(const Dataset&) = delete;
    Dataset& operator=(const Dataset&) = delete;

    QString Name;

    Event BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    Event BeforeInsert, OnNewRecord, AfterInsert;
    Event BeforeEdit, AfterEdit, BeforePost, AfterPost, BeforeCancel, AfterCancel;
    Event BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    Event OnCalcFields;
    std::function<void(Dataset&, bool& accept)> OnFilterRecord;
    std::function<void(Dataset&, UpdateKind, UpdateAction&)> OnUpdateRecord;

    // Open and close.
    void Open();
    void Close();
    bool Active() const { return m_state != DataSetState::Inactive; }
    void SetActive(bool on) { on ? Open() : Close(); }
    DataSetState State() const { return m_state; }

    // Fields. Fields added before opening are persistent: a query then has
    // only those (matched to its columns by name); otherwise every column
    // becomes a field, kept by name across reopening.
    int FieldCount() const { return int(m_fields.size()); }
    Field& Fields(int index) const { return *m_fields.at(std::size_t(index)); }
    Field* FindField(const QString& name) const;
    Field& FieldByName(const QString& name) const;
    Field& AddField(const QString& name, FieldType type, int size = 0, FieldKind kind = FieldKind::Data);
    QStringList FieldNames() const;

    // Navigation over the visible records (filtered and in index order).
    void First();
    void Last();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    int MoveBy(int distance);
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    bool IsEmpty() const { return RecordCount() == 0; }
    int RecordCount() const;
    // Bytes held for the records (fetched rows, their table and view).
    std::size_t RecordMemory() const;
    int RecNo() const;
    void SetRecNo(int recNo);
    // Fields separated by ';', one value per field.
    bool Locate(const QString& fields, const std::vector<rtl::Variant>& values, int options = 0);
    Bookmark GetBookmark() const;
    void GotoBookmark(const Bookmark& bookmark);
    bool BookmarkValid(const Bookmark& bookmark) const;

    // Filters: a text condition ("SITUACAO = 'A' and VALOR > 10", '*' ends a
    // partial string match) and the OnFilterRecord callback, both applied
    // while Filtered is on.
    QString Filter() const { return m_filterText; }
    void SetFilter(const QString& text);
    bool Filtered() const { return m_filtered; }
    void SetFiltered(bool on);
    int FilterOptions() const { return m_filterOptions; }
    void SetFilterOptions(int options);
    // Re-evaluates the filter (after OnFilterRecord's inputs changed).
    void Refilter();

    // Sort order of the visible records: field names separated by ';'.
    QString IndexFieldNames() const { return m_indexFields; }
    void SetIndexFieldNames(const QString& fields);

    // Editing.
    void Insert();
    void Append();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    // Posts a modified record, cancels an unmodified one.
    void CheckBrowseMode();
    bool Modified() const { return m_modified; }
    bool CanModify() const { return canModify(); }

    // Cached updates: posts stay in the dataset until ApplyUpdates writes
    // them (inside the caller's transaction) and CommitUpdates forgets them.
    // A failed ApplyUpdates leaves every pending change in place.
    bool CachedUpdates() const { return m_cachedUpdates; }
    void SetCachedUpdates(bool on);
    void ApplyUpdates();
    void CommitUpdates();
    void CancelUpdates();
    bool UpdatesPending() const;
    UpdateStatus GetUpdateStatus() const;

    // Controls.
    void DisableControls() { ++m_disableCount; }
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }
    void addListener(DatasetListener* listener);
    void removeListener(DatasetListener* listener);

    // For grid models: a field's value in a visible record, without moving.
    rtl::Variant ValueAt(int row, const Field& field);

    // Used by Field.
    rtl::Variant readField(const Field& field);
    std::uint64_t editNumber() const { return m_editNumber; }
    rtl::Variant readOldValue(const Field& field) const;
    void writeField(Field& field, const rtl::Variant& value);
    void writeField(Field& field, rtl::Variant&& value);
    // The packed row a data field's value is read from right now, or null
    // when it comes from elsewhere (edit buffer, changed or calculated values).
    const char* packedRowFor(const Field& field) const;

    virtual void detachDatabase() {}

protected:
    struct Record {
        const char* packed = nullptr;                       // values as stored (null for a new record)
        std::unique_ptr<std::vector<rtl::Variant>> current; // values changed since
        std::unique_ptr<std::vector<rtl::Variant>> calc;
        UpdateStatus status = UpdateStatus::Unmodified;
        std::uint64_t id = 0;
        std::uint64_t changeSeq = 0;
        int deletedAt = -1;
    };

    // Fills the records; a query fetches its rows here.
    virtual void openCursor() = 0;
    virtual void closeCursor() {}
    virtual bool canModify() const { return true; }
    // Writes one change at once (not cached): the record's new values and old
    // values are readable through the fields while it runs.
    virtual void writeRecord(UpdateKind kind) {}
    // Applies one cached change when no OnUpdateRecord handler is set.
    virtual void applyRecord(UpdateKind kind) {}

    // For openCursor.
    int storageColumns() const { return m_storageColumns; }
    void setStorageColumns(int count) { m_storageColumns = count; }
    void bindDataField(Field& field, int column) { field.m_column = column; }
    void addFetchedRow(const RowWriter& row);
    void clearRecords();
    void releaseRecords();
    RowStore& rowStore() { return m_store; }
    // Dynamic fields of the last open that are not in the new column list go.
    void keepDynamicFields(const QStringList& names);
    Field& dynamicField(const QString& name, FieldType type, int size);
    bool hasPersistentDataFields() const;
    // Tells the listeners; a table nobody watches (or while controls are
    // disabled) pays a test, not a call: its fields are written by the score.
    void notify(DataEvent event, Field* field = nullptr)
    {
        if (m_disableCount == 0 && !m_listeners.empty())
            notifyListeners(event, field);
    }
    void requireActive() const;

private:
    // Points field reads at one record (filter and calculated-field evaluation)
    // and puts the state back however the callback ends.
    class ReadScope {
    public:
        ReadScope(Dataset& d, int record, DataSetState state, std::vector<rtl::Variant>* calcOut)
            : m_d(d)
            , m_record(d.m_readRecord)
            , m_state(d.m_state)
            , m_calc(d.m_calcOut)
        {
            d.m_readRecord = record;
            d.m_state = state;
            d.m_calcOut = calcOut;
        }
        ~ReadScope()
        {
            m_d.m_readRecord = m_record;
            m_d.m_state = m_state;
            m_d.m_calcOut = m_calc;
        }
        ReadScope(const ReadScope&) = delete;
        ReadScope& operator=(const ReadScope&) = delete;

    private:
        Dataset& m_d;
        int m_record;
        DataSetState m_state;
        std::vector<rtl::Variant>* m_calc;
    };
    rtl::Variant recordValue(const Record& record, const Field& field) const;
    rtl::Variant calcValue(const Field& field);
    void computeCalc(std::vector<rtl::Variant>& out, int recordIndex);
    void refreshBufferCalc();
    void notifyListeners(DataEvent event, Field* field);
    template <class Value> void storeField(Field& field, Value&& value);
    int currentIndex() const;
    int visibleCount() const;
    int recordIndexAt(int position) const;
    void rebuildView(std::uint64_t keepId);
    bool accepts(int recordIndex);
    int positionOfId(std::uint64_t id) const;
    void moveTo(int position);
    void finishPost();
    void applyOne(Record& record, UpdateKind kind);
    void packCurrent(Record& record);
    const char* packValues(const std::vector<rtl::Variant>& values);
    std::vector<rtl::Variant> valuesOf(const Record& record) const;
    void checkEditing() const;

    // Finds fields by name without comparing against every field: an
    // open-addressed table of the names folded to upper case (ASCII names;
    // a dataset with any other name is searched field by field).
    Field* findIndexed(QStringView name) const;
    void fieldsChanged() { m_fieldIndexValid = false; }

    std::vector<std::unique_ptr<Field>> m_fields;
    int m_calcCount = 0;
    mutable std::vector<std::pair<std::size_t, Field*>> m_fieldIndex;
    mutable bool m_fieldIndexValid = false;
    mutable bool m_fieldIndexAscii = true;
    RowWriter m_packer; // reused by packCurrent
    std::vector<Record> m_records;
    std::vector<Record> m_deleted;
    RowStore m_store;
    int m_storageColumns = 0;
    std::uint64_t m_nextId = 1;
    // Rows held when last closed: a reopen makes room for them at once
    // instead of growing (and copying) the record list step by step.
    std::size_t m_lastRowCount = 0;
    std::uint64_t m_changeSeq = 0;

    DataSetState m_state = DataSetState::Inactive;
    std::vector<int> m_view; // visible records, when filtered or sorted
    bool m_useView = false;
    int m_cursor = 0;
    bool m_bof = true;
    bool m_eof = true;

    bool m_editing = false;
    bool m_modified = false;
    // Counts the records put into edit or insert: a field assigned in the
    // current one carries its number (Field::Modified), so a new edit
    // clears every field's mark without visiting them.
    std::uint64_t m_editNumber = 0;
    std::vector<rtl::Variant> m_buffer;
    std::vector<rtl::Variant> m_bufferCalc;
    int m_insertPosition = 0;

    int m_readRecord = -1;        // record read by filter/calc evaluation
    Record* m_applying = nullptr; // record being applied
    std::vector<rtl::Variant>* m_calcOut = nullptr;

    QString m_filterText;
    std::unique_ptr<FilterExpression> m_filterExpr;
    bool m_filtered = false;
    int m_filterOptions = 0;
    QString m_indexFields;

    bool m_cachedUpdates = false;
    int m_disableCount = 0;
    std::vector<DatasetListener*> m_listeners;
};

} // namespace db
