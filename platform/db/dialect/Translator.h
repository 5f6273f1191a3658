#pragma once

#include <QString>

// The Oracle-to-SQLite rewriting behind db::dialect::translate (no cache).
namespace db::dialect {

// Throws TranslateError when the text uses a form the embedded database
// cannot run; its text is Oracle-worded ("ORA-01468: ...").
struct TranslateError {
    QString text;
};

QString translateText(const QString& oracleSql);

// SQL that, when stepped, fails with `oracleText` as its message.
QString raisingStatement(const QString& oracleText);

} // namespace db::dialect
