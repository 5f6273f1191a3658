/*
 * Runs a statement through its Database and turns the rows into dataset records. ExecSQL and
 * openCursor take the same path: master values go into Params, statement() picks the statement,
 * the values are bound, and the steps run until no row is left. The master values must come first,
 * because the choice of statement can depend on them. Once stepping has begun, success and failure
 * both end in reset() and StatementDone(). Changing SQL closes the query and drops the prepared
 * statement, while MasterLink reopens the query when the master's values differ.
 */
#include "platform/db/Query.h"

#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Driver.h"
#include "platform/db/UpdateSql.h"

namespace db {

class Query::MasterLink : public DatasetListener {
public:
    explicit MasterLink(Query& detail)
        : m_detail(detail) {}
    void dataEvent(Dataset&, DataEvent event, Field*) override {
        // Other events leave the detail rows as they are.
        if (event == DataEvent::Scroll || event == DataEvent::DataSetChange)
            m_detail.masterMoved();
    }
    void datasetDestroyed(Dataset&) override {}

private:
    Query& m_detail;
};

Query::Query(Database* database) {
    SQL.setOnChange([this] { sqlChanged(); });
    SetDatabase(database);
}

Query::~Query() {
    // The source, the update object and the database can each hold a pointer to this query or its
    // link, so these are withdrawn before the members go.
    if (m_dataSource)
        m_dataSource->removeListener(m_masterLink.get());
    if (m_updateObject && m_updateObject->DataSet == this)
        m_updateObject->DataSet = nullptr;
    if (m_database)
        m_database->unregisterDataset(this);
}

void Query::SetDatabase(Database* database) {
    if (database == m_database)
        return;
    // Rows and prepared statement come from the old database, so both are given up while
    // m_database still points to it.
    Close();
    UnPrepare();
    if (m_database)
        m_database->unregisterDataset(this);
    m_database = database;
    if (m_database)
        m_database->registerDataset(this);
}

// Unlike SetDatabase(nullptr), this neither closes the query nor calls unregisterDataset.
void Query::detachDatabase() {
    m_prepared.reset();
    m_database = nullptr;
}

Database& Query::database() const {
    if (!m_database)
        throw DbError(0, QStringLiteral("%1: banco de dados não informado").arg(Name));
    return *m_database;
}

void Query::sqlChanged() {
    Close();
    UnPrepare();
    Params.ParseSQL(SQL.Text());
}

void Query::Prepare() {
    // An anonymous block is never held prepared, since ExecSQL hands its text to RunBlock. For
    // other texts a second call keeps the statement already there.
    if (!m_prepared && !isAnonymousBlock(SQL.Text()))
        m_prepared = database().PrepareStatement(SQL.Text());
}

void Query::UnPrepare() {
    m_prepared.reset();
}

// Called once the parameters hold the values to bind: a statement whose
// conditions the values switch is prepared for them.
std::shared_ptr<Statement> Query::statement()
{
    const QString text = SQL.Text();
    // The held statement serves only while the values do not switch the text; reset() rewinds it
    // from an earlier run before new values are bound.
    if (m_prepared && !database().ValueSwitched(text)) {
        m_prepared->reset();
        return m_prepared;
    }
    // One translation look-up: a text without switches is prepared as it is.
    return database().PrepareStatement(text, Params);
}

void Query::ExecSQL() {
    Database& db = database();
    const QString text = SQL.Text();
    if (isAnonymousBlock(text)) {
        takeMasterValues();
        db.RunBlock(text, Params);
        m_rowsAffected = 0;
        return;
    }
    takeMasterValues();
    auto st = statement();
    Database::BindParams(*st, Params);
    try {
        // Stepped to the end so the statement runs in full; rows it may return are dropped.
        while (st->step()) {
        }
    } catch (...) {
        st->reset();
        db.StatementDone();
        throw;
    }
    // Read before reset() and StatementDone(), so nothing done there can alter the count.
    m_rowsAffected = db.connection().changes();
    st->reset();
    db.StatementDone();
}

void Query::openCursor() {
    Database& db = database();
    if (isAnonymousBlock(SQL.Text()))
        throw DbError(0, QStringLiteral("%1: um bloco PL/SQL não retorna registros; use ExecSQL").arg(Name));
    takeMasterValues();
    auto st = statement();
    Database::BindParams(*st, Params);

    const int columns = st->columnCount();
    setStorageColumns(columns);
    QStringList names;
    for (int c = 0; c < columns; ++c) {
        QString name = st->columnName(c).toUpper();
        const QString base = name;
        // Repeated names get a number so that each column can be found by name: three columns
        // called ID become ID, ID_1 and ID_2.
        for (int n = 1; names.contains(name); ++n)
            name = base + u'_' + QString::number(n);
        names.append(name);
    }

    RowWriter row;
    bool first = true;
    std::vector<FieldType> types(std::size_t(columns), FieldType::Unknown);
    try {
        while (st->step()) {
            if (first) {
                for (int c = 0; c < columns; ++c) {
                    // Types are settled once, on the first row. A declared type wins; otherwise
                    // the value decides, and a null there makes the column String even if later
                    // rows hold numbers.
                    types[std::size_t(c)] = st->declaredType(c);
                    if (types[std::size_t(c)] == FieldType::Unknown) {
                        const rtl::Variant v = st->columnValue(c);
                        using T = rtl::Variant::Type;
                        types[std::size_t(c)] = v.type() == T::Int     ? FieldType::Integer
                                                : v.type() == T::Float ? FieldType::Float
                                                : v.type() == T::Bytes ? FieldType::Blob
                                                                       : FieldType::String;
                    }
                }
                first = false;
            }
            st->readRow(row);
            addFetchedRow(row);
        }
    } catch (...) {
        st->reset();
        // Rows fetched before the error are dropped, so a failed open does not leave half a
        // result.
        clearRecords();
        db.StatementDone();
        throw;
    }
    // With no row there is no value to judge by, so an undeclared column becomes String.
    if (first)
        for (int c = 0; c < columns; ++c) {
            const FieldType t = st->declaredType(c);
            types[std::size_t(c)] = t == FieldType::Unknown ? FieldType::String : t;
        }
    st->reset();
    db.StatementDone();

    // Fields defined beforehand are matched by name, so the order of the select list is free and
    // extra columns stay unbound. The search is case-sensitive against the upper-cased names.
    if (hasPersistentDataFields()) {
        for (int i = 0; i < FieldCount(); ++i) {
            Field& f = Fields(i);
            if (f.IsCalculated())
                continue;
            const int c = int(names.indexOf(f.FieldName()));
            if (c < 0) {
                clearRecords();
                throw DbError(0, QStringLiteral("%1: Campo '%2' não encontrado").arg(Name, f.FieldName()));
            }
            bindDataField(f, c);
        }
    } else {
        for (int c = 0; c < columns; ++c)
            bindDataField(dynamicField(names[c], types[std::size_t(c)], 0), c);
        keepDynamicFields(names);
    }
}

bool Query::canModify() const {
    return CachedUpdates() || m_updateObject != nullptr;
}

void Query::writeRecord(UpdateKind kind) {
    applyRecord(kind);
}

void Query::applyRecord(UpdateKind kind) {
    // canModify() accepts cached updates alone, so edits can be made without an update object; its
    // absence is met here, when a record is applied.
    if (!m_updateObject)
        throw DbError(0,
                      QStringLiteral("%1: nenhum componente de atualização associado à consulta").arg(Name));
    m_updateObject->Apply(kind);
}

void Query::SetUpdateObject(UpdateSql* updateObject) {
    // The back pointer is cleared only if it still leads here, as the object may have been given
    // to another query since.
    if (m_updateObject && m_updateObject->DataSet == this)
        m_updateObject->DataSet = nullptr;
    m_updateObject = updateObject;
    if (m_updateObject)
        m_updateObject->DataSet = this;
}

void Query::SetDataSource(DataSource* source) {
    if (m_dataSource)
        m_dataSource->removeListener(m_masterLink.get());
    m_dataSource = source;
    if (source) {
        // One link object serves every later source; it has already been taken off the previous
        // one above.
        if (!m_masterLink)
            m_masterLink = std::make_unique<MasterLink>(*this);
        source->addListener(m_masterLink.get());
    }
}

void Query::takeMasterValues() {
    Dataset* master = m_dataSource ? m_dataSource->DataSet() : nullptr;
    if (!master)
        return;
    for (int i = 0; i < Params.Count(); ++i) {
        Param& p = Params[i];
        // Parameters with no master field of that name keep what the code gave them. A closed
        // master supplies null instead of its last value.
        if (Field* f = master->FindField(p.Name()))
            p.SetValue(master->Active() ? f->Value() : rtl::Variant());
    }
}

bool Query::masterValuesChanged() const {
    Dataset* master = m_dataSource ? m_dataSource->DataSet() : nullptr;
    if (!master)
        return false;
    for (int i = 0; i < Params.Count(); ++i) {
        const Param& p = Params[i];
        if (Field* f = master->FindField(p.Name())) {
            const rtl::Variant now = master->Active() ? f->Value() : rtl::Variant();
            // Params still hold the values of the last open, so a difference here means the rows
            // shown belong to another master record.
            if (!(now == p.Value()))
                return true;
        }
    }
    return false;
}

void Query::masterMoved() {
    // A closed detail stays closed, and a move between master records with equal values costs no
    // new query.
    if (Active() && masterValuesChanged()) {
        Close();
        Open();
    }
}

} // namespace db
