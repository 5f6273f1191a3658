#pragma once

#include "platform/db/Dialect.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>
#include <ostream>
#include <sqlite3.h>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

// A fresh in-memory database with the dialect installed; run() translates a
// statement, steps it and gives its rows as "a|b" lines, or the error text.
class DialectTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        db::dialect::install(db);
    }
    void TearDown() override { sqlite3_close(db); }

    QString run(const QString& oracleSql) {
        const QString sql = db::dialect::translate(oracleSql);
        sqlite3_stmt* stmt = nullptr;
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v2(db, utf8.constData(), -1, &stmt, nullptr) != SQLITE_OK)
            return QStringLiteral("prepare: ") + QString::fromUtf8(sqlite3_errmsg(db)) + u" in " + sql;
        QStringList rows;
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            QStringList cols;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                cols << (text ? QString::fromUtf8(text) : QStringLiteral("<null>"));
            }
            rows << cols.join(u'|');
        }
        QString out = rows.join(u'\n');
        if (rc != SQLITE_DONE)
            out = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(stmt);
        return out;
    }

    void exec(const QString& oracleSql) {
        const QString result = run(oracleSql);
        ASSERT_TRUE(result.isEmpty()) << qPrintable(oracleSql) << " -> " << qPrintable(result);
    }

    sqlite3* db = nullptr;
};
