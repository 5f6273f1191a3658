#pragma once

#include "platform/db/FieldType.h"
#include "platform/rtl/Variant.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace db {

class RowWriter;

// One prepared statement of a driver. Parameters are numbered from 1 and
// named as written in the text (without the colon); columns from 0.
class Statement {
public:
    virtual ~Statement() = default;

    virtual int parameterCount() const = 0;
    virtual QString parameterName(int index) const = 0;
    virtual void bind(int index, const rtl::Variant& value, FieldType type) = 0;

    // Runs to the next row; false when the statement is done.
    virtual bool step() = 0;
    // Makes the statement runnable again and forgets its bindings.
    virtual void reset() = 0;

    virtual int columnCount() const = 0;
    virtual QString columnName(int column) const = 0;
    // The type the column was declared with, or Unknown for an expression.
    virtual FieldType declaredType(int column) const = 0;
    virtual rtl::Variant columnValue(int column) const = 0;
    // Writes the current row into a packed row (one call per row, for speed).
    virtual void readRow(RowWriter& row) const = 0;
};

// One connection of a driver. Statements are prepared once per text and
// kept: preparing a text again hands back the kept statement when it is free.
class Connection {
public:
    virtual ~Connection() = default;

    virtual std::shared_ptr<Statement> prepare(const QString& sql) = 0;
    // Runs a text of one or more statements without parameters or rows.
    virtual void execute(const QString& sql) = 0;

    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;
    // Rows changed by the last insert, update or delete.
    virtual std::int64_t changes() const = 0;

    // The native handle (sqlite3* for the embedded driver).
    virtual void* nativeHandle() const = 0;
    // Whether the text must go through the Oracle dialect before preparing.
    virtual bool needsDialect() const = 0;
};

} // namespace db
