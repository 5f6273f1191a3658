#pragma once

#include "platform/db/FieldType.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <vector>

namespace db {
class MemDataset;
class Params;
} // namespace db

// The pieces of the filter dialogs that build SQL: values the user types are
// bound as parameters or, where a condition text must stay readable and
// editable, written as properly escaped literals; a condition typed by hand
// must stay one condition of the list's own query.

// A typed value the dialog cannot use; the text is the message to show.
class ValorFiltroInvalido : public std::runtime_error {
public:
    explicit ValorFiltroInvalido(const QString& mensagem)
        : std::runtime_error(mensagem.toStdString())
        , Mensagem(mensagem)
    {
    }
    QString Mensagem;
};

// A name in double quotes, inner double quotes doubled.
QString NomeEntreAspas(const QString& Nome);
// A text literal in single quotes, inner single quotes doubled.
QString LiteralTexto(const QString& Valor);

// TF_FiltroGlobal: the literal of a typed value by the column's type: a text
// in single quotes; a date as TO_DATE('dd/mm/yyyy', 'DD-MM-YYYY') (an invalid
// date raises ValorFiltroInvalido "Data Inválida!\n\rEstilo válido : DD/MM/AAAA");
// a number as the number, anything else that is typed for a number as a text
// literal, so that the database rejects it instead of reading it as SQL.
QString FormataValorFiltro(db::FieldType Tipo, const QString& Valor);

// Whether a condition typed by hand stays inside the parentheses it is
// wrapped in: its parentheses balance without closing early, its quotes
// close, and it holds no ';', no comment, no NUL and none of the engine's
// other name quotes ('[', ']', '`') outside quotes.
bool CondicaoIsolada(const QString& Condicao);

// "(memo) AND (extra)", "(memo)", "(extra)" or empty.
QString CondicaoFiltro(const QString& Memo, const QString& CondicaoExtra);

// Delphi's CommaText of a list and back: items with blanks, commas or quotes
// are written in double quotes.
QString CommaText(const QStringList& Itens);
QStringList LeCommaText(const QString& Texto);

// The ordering of the chosen items: descending ones ("NOME desc") become the
// column name in double quotes followed by " desc"; plain ones stay as they are.
QString AjustaOrdemDecrescente(const QStringList& Itens);

// The statement TF_FiltroGlobal hands back and the one it validates with.
QString ComandoFiltro(const QString& SqlMainTable, const QString& Condicao, const QString& Ordem);
QString ComandoTesteFiltro(const QString& SqlMainTable, const QString& Condicao, const QString& Ordem);

// One row of TF_FiltroGlobal2's criteria table.
struct CriterioFiltro {
    QString Conector; // "E" or "OU"; ignored on the first row
    QString Campo;
    QString Operador; // CONTENDO, DENTRO, DIFERENTE, ENTRE, FINALIZADO, IGUAL, INICIADO, MAIOR, ...
    QString Valor1;
    QString Valor2;
};

// The name prefix of the parameters that carry criteria values; list
// statements never use it.
inline constexpr char16_t PrefixoParametroFiltro[] = u"KFILTRO_";

// The lines "WHERE " and one per criterion ("AND  \"CAMPO\" = :KFILTRO_1"),
// every value bound in Parametros under its own name. TipoCampo gives the
// type of a column by name. Raises ValorFiltroInvalido for an invalid date
// ("Data Inválida!\n\rFormato válido : DD/MM/AAAA") or an unknown operator.
QStringList MontaCriterios(const std::vector<CriterioFiltro>& Criterios,
                           const std::function<db::FieldType(const QString&)>& TipoCampo,
                           db::Params& Parametros);

// Splits a statement's lines at its markers: the lines before the last
// "/* Clausula WHERE */" (all of them when absent), and the lines from the
// last "/* Clausula ORDER BY */" on (none when absent). A marker on the
// first line counts as absent.
void SeparaClausulas(const QStringList& Linhas, QStringList& Base, QStringList& Ordem);

// The columns of a criteria table (CONECTOR 2, CAMPO 30, OPERADOR 15, VALOR1
// and VALOR2 40 characters), as the criteria dialog and the list form keep them.
void CriaCamposCriterio(db::MemDataset& Criterios);
