#pragma once

#include "platform/db/Dataset.h"
#include "platform/db/Params.h"
#include "platform/db/StringList.h"

#include <memory>

namespace db {

class Database;
class DataSource;
class Statement;
class UpdateSql;

// A query on a database: SQL as lines code may rewrite (a change closes the
// query and re-reads its parameters, keeping the values of names that
// stay), named parameters, Open for rows, ExecSQL for statements and
// anonymous blocks. With a DataSource, parameters named like the master's
// fields take the master's current values, and the query reopens when the
// master moves. Editable with CachedUpdates or an UpdateObject.
class Query : public Dataset {
public:
    explicit Query(Database* database = nullptr);
    ~Query() override;

    Database* GetDatabase() const { return m_database; }
    void SetDatabase(Database* database);

    StringList SQL;
    db::Params Params;
    Param& ParamByName(const QString& name) { return Params.ParamByName(name); }
    int ParamCount() const { return Params.Count(); }

    void Prepare();
    void UnPrepare();
    bool Prepared() const { return bool(m_prepared); }
    void ExecSQL();
    std::int64_t RowsAffected() const { return m_rowsAffected; }

    UpdateSql* UpdateObject() const { return m_updateObject; }
    void SetUpdateObject(UpdateSql* updateObject);

    DataSource* GetDataSource() const { return m_dataSource; }
    void SetDataSource(DataSource* source);

    void detachDatabase() override;

protected:
    void openCursor() override;
    bool canModify() const override;
    void writeRecord(UpdateKind kind) override;
    void applyRecord(UpdateKind kind) override;

private:
    class MasterLink;
    void sqlChanged();
    Database& database() const;
    std::shared_ptr<Statement> statement();
    void takeMasterValues();
    bool masterValuesChanged() const;
    void masterMoved();

    Database* m_database = nullptr;
    std::shared_ptr<Statement> m_prepared;
    std::int64_t m_rowsAffected = 0;
    UpdateSql* m_updateObject = nullptr;
    DataSource* m_dataSource = nullptr;
    std::unique_ptr<MasterLink> m_masterLink;
};

} // namespace db
