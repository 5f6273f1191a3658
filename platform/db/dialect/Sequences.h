#pragma once

#include <QString>

#include <cstdint>

struct sqlite3;

// Oracle sequences kept in the table KORDA_SEQUENCES (NAME, LAST_NUMBER,
// INCREMENT_BY) of the main database, one row per sequence under its Oracle
// name as written ("KORDA_MAT.SQ_NOTA_ENTRADA"), upper case. A number is
// taken inside the caller's transaction: a rollback gives it back, which
// Oracle does not do, but the rows that used it go with it.
namespace db::dialect {

struct Session;

void createSequenceTable(sqlite3* handle);
// Throw db::DbError: 955 when the name exists, 2289 when it does not,
// 8002 for CURRVAL before NEXTVAL in this session.
void createSequence(sqlite3* handle, const QString& name, std::int64_t start, std::int64_t increment);
void dropSequence(sqlite3* handle, const QString& name);
std::int64_t nextValue(Session& session, const QString& name);
std::int64_t currentValue(Session& session, const QString& name);

} // namespace db::dialect
