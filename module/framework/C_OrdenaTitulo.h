#pragma once

#include <QString>

namespace db {
class Query;
class StringList;
} // namespace db

// Markers the framework writes into the SQL texts it rewrites, and looks for.
inline const QString MARCADOR_WHERE = QStringLiteral("/* Clausula WHERE */");
inline const QString MARCADOR_ORDER_BY = QStringLiteral("/* Clausula ORDER BY */");
inline const QString MARCADOR_ASC = QStringLiteral(" ASC /* ORDER ASC */");
inline const QString MARCADOR_DESC = QStringLiteral(" DESC /* ORDER DESC */");

// A result column's name as the framework writes it into ORDER BY and WHERE
// clauses: in double quotes, a double quote inside doubled.
QString NomeColunaSQL(const QString& campo);

// When the ordering by markers adds the WHERE marker line.
enum class TRegraMarcadorWhere {
    SemMarcadorWhere,   // the text holds no WHERE marker anywhere (TF_EntryGrid5)
    SemMarcadorOrderBy, // no ORDER BY marker was found (TF_Consult_Form5, TF_DetailGrid5)
};

// Ascending ordering by markers: everything from the last ORDER BY marker
// line on (a marker on the first line does not count) is replaced by the
// marker line and "ORDER BY" + the quoted column.
void OrdenaPorMarcadores(db::StringList& sql, const QString& campo, TRegraMarcadorWhere regra);

// Ordering with a direction toggle (classic list forms): a second click on
// the same column sorts descending. A text without the ORDER BY marker is
// wrapped as "SELECT * FROM (" + text + ") X" first. Returns the quoted
// column.
QString OrdenaAlternando(db::StringList& sql, const QString& campo);
// The same without a direction (always ascending).
QString OrdenaAscendente(db::StringList& sql, const QString& campo);

// The title click on a grid over `query`, by markers: hourglass cursor while
// the query's text is rewritten and the query reopened (restored also when
// opening fails; the query then stays closed with its new text).
void CliqueTituloQuery(db::Query& query, const QString& campo, TRegraMarcadorWhere regra);
