#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace db {
class Query;
class StringList;
} // namespace db

// The search and ordering the lookup dialogs share. The typed text only
// ever reaches a statement as the value of the parameter KPESQUISA, a name
// no caller's statement uses.

inline constexpr char16_t ParametroPesquisa[] = u"KPESQUISA";

// The case option of a search.
enum class TCasoPesquisa { Maiusculas, Minusculas, Identico };

// The LIKE pattern of a search line's text: "Contendo", "Iniciado" and
// "Finalizado" (in any case) put '%' around, after or before it. The text
// is found as typed: its '%', '_' and backslashes are escaped for the comparison
// of ComparacaoLike. Nothing for any other operator.
std::optional<QString> PadraoLike(const QString& operador, const QString& texto);
// "LIKE :<parametro> ESCAPE '\'", the comparison with such a pattern.
QString ComparacaoLike(const QString& parametro);

// The comparison against the search parameter, and the parameter's value
// derived from the trimmed text: the LIKE operators as above; "=", "<",
// "<=", ">", ">=", "<>" compare with the text itself, any other operator
// compares equal.
struct TPredicado {
    QString Comparacao; // "LIKE :KPESQUISA ESCAPE '\'"
    QString Valor;      // bound as text
};
TPredicado MontaPredicado(const QString& operador, const QString& valor,
                          const QString& parametro = QString::fromUtf16(ParametroPesquisa));

// Writes "SELECT * FROM (", SQL, ")", the WHERE and ORDER BY markers and,
// with an ordering column, "ORDER BY " + the quoted, trimmed column.
void EscreveConsultaPesquisa(db::StringList& Linhas, const QString& SQL, const QString& OrderField = {});

// Replaces the condition after the last WHERE marker with
// "WHERE <expression> <comparison>" and binds the parameter; the case option
// picks the expression (Upper("COL"), Lower("COL") or "COL") and the value's case.
void InsereCondicaoPesquisa(db::Query& Query, const QString& Coluna, TCasoPesquisa Caso,
                            const QString& Operador, const QString& Texto);

// Everything from the last ORDER BY marker on becomes the marker and
// "ORDER BY" + the quoted column (always ascending).
void OrdenaPesquisaMarcador(db::Query& Query, const QString& Coluna);

// The classic lookup's title click on a free statement: a " where" and an
// " order by" are found in the text, and the column's ordering alternates
// ascending / descending; an ordering by exactly that quoted column without
// a direction is removed. Returns the new text.
QString OrdenaTextoPorColuna(const QString& Texto, const QString& Coluna);
