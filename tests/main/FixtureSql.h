#pragma once

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

#include <QString>

#include <gtest/gtest.h>

namespace teste {

// Runs a fixture's statement; a database error fails the running test with
// the statement and the database's text, and the test goes on.
inline void executa(db::Database& banco, const QString& sql)
{
    try {
        banco.Execute(sql);
    } catch (const db::DbError& e) {
        ADD_FAILURE() << sql.toStdString() << ": " << e.text().toStdString();
    }
}

// The first column of the statement's first row as text; empty when none.
inline QString valor(db::Database& banco, const QString& sql)
{
    db::Query q(&banco);
    q.SQL.Add(sql);
    q.Open();
    return q.IsEmpty() ? QString() : q.Fields(0).AsString();
}

} // namespace teste
