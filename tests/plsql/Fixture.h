#pragma once

#include "platform/db/DbError.h"
#include "platform/db/plsql/Block.h"
#include "tests/plsql/SqliteExecutor.h"

#include <gtest/gtest.h>

namespace plsql::testing {

// A fresh in-memory database per test with a small table pair.
class PlsqlTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.exec(QStringLiteral("CREATE TABLE SRC (ID INTEGER PRIMARY KEY, NOME TEXT, VALOR REAL);"
                               "INSERT INTO SRC VALUES (1, 'um', 10.5), (2, 'dois', 20), (3, 'tres', NULL);"
                               "CREATE TABLE DST (ID INTEGER PRIMARY KEY, NOME TEXT, VALOR REAL);"));
    }

    Binds runBlock(const QString& text, Binds binds = {}) {
        plsql::run(db, text, binds);
        return binds;
    }

    // The database error a block ends with; fails the test when it ends well.
    db::DbError failure(const QString& text, Binds binds = {}) {
        try {
            plsql::run(db, text, binds);
        } catch (const db::DbError& e) {
            return e;
        }
        ADD_FAILURE() << "the block did not fail: " << text.toStdString();
        return db::DbError(0, {});
    }

    QString column(const QString& sql) {
        const Rows r = db.execute(sql, {});
        QStringList out;
        for (const auto& row : r.rows)
            out << (row[0].isNull() ? QStringLiteral("NULL") : row[0].toString());
        return out.join(u',');
    }

    static rtl::Variant value(const Binds& binds, const char* name) {
        const Bind* b = findBind(binds, QString::fromUtf8(name));
        return b ? b->value : rtl::Variant();
    }

    SqliteExecutor db;
};

inline QString str(const char* s) {
    return QString::fromUtf8(s);
}

} // namespace plsql::testing
