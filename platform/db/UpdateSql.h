#pragma once

#include "platform/db/Dataset.h"
#include "platform/db/Params.h"
#include "platform/db/StringList.h"

namespace db {

class Query;

// The update component of one table: the statements that write a cached
// (or live) change of its dataset. In them, ":FIELD" takes the record's new
// value and ":OLD_FIELD" the value it had when read. Each statement must
// change exactly one row, otherwise the update fails.
class UpdateSql {
public:
    UpdateSql() = default;
    UpdateSql(const UpdateSql&) = delete;
    UpdateSql& operator=(const UpdateSql&) = delete;

    StringList ModifySQL;
    StringList InsertSQL;
    StringList DeleteSQL;
    StringList& SQL(UpdateKind kind);

    // The query it writes for; set by Query::SetUpdateObject.
    Query* DataSet = nullptr;

    // The parameters of one statement, filled by SetParams.
    db::Params& Params(UpdateKind kind);
    void SetParams(UpdateKind kind);
    void ExecSQL(UpdateKind kind);
    // SetParams then ExecSQL: what ApplyUpdates does for each record.
    void Apply(UpdateKind kind);

private:
    db::Params m_params[3];
};

} // namespace db
