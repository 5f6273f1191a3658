/*
 * Builds and takes apart the SQL text of list filters in two ways. For a free-text condition, it
 * checks that the text stays a single condition, joins it with an extra one and wraps the list's
 * statement in an outer SELECT. For criteria rows, it writes one line per row with the values
 * bound as parameters, and splits a statement back into its base and its ordering. Marker comments
 * inside the SQL tie the writing and splitting sides together, so both must use the same text.
 * Unusable values or operators are reported by throwing ValorFiltroInvalido.
 */
#include "module/framework/U_FiltroGlobal_Criterio.h"

#include "module/framework/U_PesquisaGlobal_Busca.h"
#include "platform/db/MemDataset.h"
#include "platform/db/Params.h"
#include "platform/db/dialect/Lexer.h"
#include "platform/rtl/FormatDateTime.h"
#include "platform/rtl/ParseDateTime.h"

#include <QRegularExpression>

namespace {

// These texts are written into statements and later searched for with exact case, so a statement
// carrying a different spelling would no longer be split.
const QString MarcadorWhere = QStringLiteral("/* Clausula WHERE */");
const QString MarcadorOrderBy = QStringLiteral("/* Clausula ORDER BY */");

int UltimaLinhaCom(const QStringList& Linhas, const QString& Marcador)
{
    for (int i = int(Linhas.size()) - 1; i > 0; --i)
        if (Linhas[i].contains(Marcador))
            return i;
    return -1;
}

// Accepts 12, -3.5, 5. and .5, but not 1,5 or 1e3 or an empty text. FormataValorFiltro writes what
// passes into the SQL unquoted, so the pattern must cover the whole value.
bool ENumero(const QString& Valor)
{
    static const QRegularExpression numero(QStringLiteral(R"(^[+-]?(\d+(\.\d*)?|\.\d+)$)"));
    return numero.match(Valor).hasMatch();
}

bool ColunaData(db::FieldType Tipo)
{
    return Tipo == db::FieldType::DateTime;
}

bool ColunaNumerica(db::FieldType Tipo)
{
    return Tipo == db::FieldType::Integer || Tipo == db::FieldType::Float || Tipo == db::FieldType::Boolean;
}

} // namespace

// Doubling the inner quotes keeps the name a single identifier: a"b becomes "a""b".
QString NomeEntreAspas(const QString& Nome)
{
    QString n = Nome;
    return u'"' + n.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Doubling the apostrophes keeps the value inside its literal: d'água becomes 'd''água'.
QString LiteralTexto(const QString& Valor)
{
    QString v = Valor;
    return u'\'' + v.replace(u'\'', QStringLiteral("''")) + u'\'';
}

// The column type decides the form. A date is parsed and written again from the parsed value, not
// from the typed text, and throws if it cannot be read. In a numeric column " 42 " becomes 42,
// while 4x falls through to the quoted '4x'. Text is not trimmed, so its outer spaces count.
QString FormataValorFiltro(db::FieldType Tipo, const QString& Valor)
{
    if (ColunaData(Tipo)) {
        rtl::TDateTime data = 0;
        if (!rtl::TryStrToDate(Valor.trimmed(), data))
            throw ValorFiltroInvalido(QStringLiteral("Data Inválida!\n\rEstilo válido : DD/MM/AAAA"));
        return QStringLiteral("TO_DATE('") + rtl::FormatDateTime(QStringLiteral("dd/mm/yyyy"), data) +
               QStringLiteral("', 'DD-MM-YYYY')");
    }
    if (ColunaNumerica(Tipo) && ENumero(Valor.trimmed()))
        return Valor.trimmed();
    return LiteralTexto(Valor);
}

namespace {

// A quoted token closes when its quote characters pair up: the opening and
// closing ones plus each doubled quote inside.
bool AspasFechadas(const db::dialect::Token& Token)
{
    const QChar aspa = Token.text.front();
    // For example, 'a''b' holds four apostrophes and is closed, while 'a'' holds three: its last
    // two form a doubled quote and the text is still open.
    return Token.text.size() >= 2 && Token.text.count(aspa) % 2 == 0;
}

} // namespace

bool CondicaoIsolada(const QString& Condicao)
{
    // NUL ends the statement for the engine, cutting off what follows it.
    if (Condicao.contains(QChar(0)))
        return false;
    // Read as the database layer reads it: whatever the dialect passes on
    // untouched ('[', ']' and '`' quote names on the embedded engine) could
    // hide a parenthesis from this count, so it is refused.
    int nivel = 0;
    for (const db::dialect::Token& t : db::dialect::tokenize(Condicao)) {
        switch (t.kind) {
        case db::dialect::Token::Comment:
            // A comment could swallow the closing parenthesis that CondicaoFiltro puts after the
            // condition.
            return false;
        case db::dialect::Token::String:
        case db::dialect::Token::Quoted:
            if (!AspasFechadas(t))
                return false;
            break;
        case db::dialect::Token::Op:
            if (t.isOp(u";") || t.isOp(u"[") || t.isOp(u"]") || t.isOp(u"`"))
                return false;
            // The depth may not drop below zero even when the totals match. In "A = 1) OR (B = 2"
            // the first parenthesis would close the one CondicaoFiltro opens, so the result is
            // false at once.
            if (t.isOp(u"("))
                ++nivel;
            else if (t.isOp(u")") && --nivel < 0)
                return false;
            break;
        default:
            break;
        }
    }
    return nivel == 0;
}

// Each part gets its own parentheses so that an OR inside it stays inside. "A = 1 OR B = 2" with
// "C = 3" gives "(A = 1 OR B = 2) AND (C = 3)"; without them the AND would bind to B = 2 alone.
// Two blank parts give an empty text, which the command builders take as no condition.
QString CondicaoFiltro(const QString& Memo, const QString& CondicaoExtra)
{
    const bool temMemo = !Memo.trimmed().isEmpty();
    const bool temExtra = !CondicaoExtra.trimmed().isEmpty();
    if (temMemo && temExtra)
        return u'(' + Memo + QStringLiteral(") AND (") + CondicaoExtra + u')';
    if (temMemo)
        return u'(' + Memo + u')';
    if (temExtra)
        return u'(' + CondicaoExtra + u')';
    return {};
}

// Items that LeCommaText would split or lose are quoted: NOME, "DATA desc" and an empty item
// become NOME,"DATA desc","". An empty list gives an empty text, which keeps it distinct from a
// list with one empty item.
QString CommaText(const QStringList& Itens)
{
    QStringList partes;
    for (const QString& item : Itens) {
        const bool aspas =
            item.isEmpty() || item.contains(u' ') || item.contains(u',') || item.contains(u'"');
        if (!aspas) {
            partes << item;
            continue;
        }
        QString i = item;
        partes << u'"' + i.replace(u'"', QStringLiteral("\"\"")) + u'"';
    }
    return partes.join(u',');
}

// Reads back what CommaText writes. Runs of spaces and commas count as one separator, so A,,B
// gives two items and only "" gives an empty one. A quote left open takes the rest of the text.
QStringList LeCommaText(const QString& Texto)
{
    QStringList itens;
    qsizetype i = 0;
    const qsizetype n = Texto.size();
    while (i < n) {
        while (i < n && (Texto[i] == u' ' || Texto[i] == u','))
            ++i;
        if (i >= n)
            break;
        QString item;
        if (Texto[i] == u'"') {
            ++i;
            while (i < n) {
                if (Texto[i] == u'"') {
                    // A doubled quote stands for one quote character and the item goes on; a
                    // single one ends it.
                    if (i + 1 < n && Texto[i + 1] == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += Texto[i++];
            }
        } else {
            while (i < n && Texto[i] != u',' && Texto[i] != u' ')
                item += Texto[i++];
        }
        itens << item;
    }
    return itens;
}

// The suffix is cut off before quoting, since it would otherwise become part of the column name:
// DATA DESC becomes "DATA" desc. Other items pass through unchanged.
QString AjustaOrdemDecrescente(const QStringList& Itens)
{
    static const QString desc = QStringLiteral(" desc");
    QStringList partes;
    for (const QString& item : Itens) {
        if (item.endsWith(desc, Qt::CaseInsensitive))
            partes << NomeEntreAspas(item.left(item.size() - desc.size())) + desc;
        else
            partes << item;
    }
    return partes.join(u',').trimmed();
}

// Wrapping the statement as X lets the condition use its result columns and leaves any WHERE
// inside it alone. The base must therefore be able to stand in parentheses.
QString ComandoFiltro(const QString& SqlMainTable, const QString& Condicao, const QString& Ordem)
{
    QString s = QStringLiteral("SELECT * FROM ( ") + SqlMainTable + QStringLiteral(") X");
    if (!Condicao.isEmpty())
        s += QStringLiteral(" where ") + Condicao.trimmed();
    if (!Ordem.isEmpty())
        s += MarcadorOrderBy + QStringLiteral(" order by ") + Ordem;
    return s;
}

// Must keep the same shape as ComandoFiltro, or the test would check another statement than the
// one used. The added "and 1 = 0" covers the whole condition only if that is parenthesised, as
// CondicaoFiltro returns it. The ordering stays in, so a bad ordering column fails too.
QString ComandoTesteFiltro(const QString& SqlMainTable, const QString& Condicao, const QString& Ordem)
{
    QString s = QStringLiteral("SELECT * FROM ( ") + SqlMainTable + QStringLiteral(") X");
    s += Condicao.isEmpty() ? QStringLiteral(" where 1 = 0")
                            : QStringLiteral(" where ") + Condicao.trimmed() + QStringLiteral(" and 1 = 0");
    if (!Ordem.isEmpty())
        s += MarcadorOrderBy + QStringLiteral(" order by ") + Ordem;
    return s;
}

// Rows CIDADE IGUAL Recife and OU VALOR ENTRE 10 and 20 give the marker, "WHERE ", then "CIDADE" =
// :KFILTRO_1 and OR "VALOR" BETWEEN :KFILTRO_2 AND :KFILTRO_3. No rows give no lines at all, not a
// bare WHERE. Parametros may already hold some values when an exception leaves here.
QStringList MontaCriterios(const std::vector<CriterioFiltro>& Criterios,
                           const std::function<db::FieldType(const QString&)>& TipoCampo,
                           db::Params& Parametros)
{
    QStringList linhas;
    if (Criterios.empty())
        return linhas;
    linhas << MarcadorWhere << QStringLiteral("WHERE ");
    int numero = 0;
    // Binds one value and returns its placeholder. The counter runs across all rows, so no two
    // values share a name. Dates are bound as dates; every other type is bound as text, numbers
    // included.
    const auto vincula = [&](db::FieldType tipo, const QString& valor) -> QString {
        const QString nome = QString::fromUtf16(PrefixoParametroFiltro) + QString::number(++numero);
        db::Param& p = Parametros.CreateParam(nome);
        if (ColunaData(tipo)) {
            rtl::TDateTime data = 0;
            if (!rtl::TryStrToDate(valor, data))
                throw ValorFiltroInvalido(QStringLiteral("Data Inválida!\n\rFormato válido : DD/MM/AAAA"));
            p.SetAsDateTime(data);
        } else {
            p.SetAsString(valor);
        }
        return u':' + nome;
    };
    bool primeiro = true;
    for (const CriterioFiltro& c : Criterios) {
        const QString campo = c.Campo.trimmed();
        const QString op = c.Operador.trimmed().toUpper();
        const db::FieldType tipo = TipoCampo(campo);
        const QString v1 = c.Valor1.trimmed();
        QString comparacao;
        QString valor;
        if (op == u"ENTRE") {
            comparacao = QStringLiteral("BETWEEN");
            // Bound in its own statement because C++ does not fix the order in which the operands
            // of + are evaluated; this way the lower bound gets the lower number.
            const QString de = vincula(tipo, v1);
            valor = de + QStringLiteral(" AND ") + vincula(tipo, c.Valor2.trimmed());
        } else if (const std::optional<QString> padrao = PadraoLike(op, v1)) {
            comparacao = QStringLiteral("LIKE");
            // The ESCAPE clause tells the engine that a backslash in the pattern makes the next
            // character literal.
            valor = vincula(tipo, *padrao) + QStringLiteral(" ESCAPE '\\'");
        } else if (op == u"NULO") {
            comparacao = QStringLiteral("IS NULL");
        } else if (op == u"DENTRO") {
            comparacao = QStringLiteral("IN");
            QStringList itens;
            // "1, 2,3" becomes three parameters. An empty value still splits into one empty item,
            // so the parentheses are never empty.
            for (const QString& item : v1.split(u','))
                itens << vincula(tipo, item.trimmed());
            valor = u'(' + itens.join(QStringLiteral(", ")) + u')';
        } else {
            static const QList<std::pair<QString, QString>> simples = {
                {QStringLiteral("IGUAL"), QStringLiteral("=")},
                {QStringLiteral("MAIOR"), QStringLiteral(">")},
                {QStringLiteral("MAIOR IGUAL"), QStringLiteral(">=")},
                {QStringLiteral("MENOR"), QStringLiteral("<")},
                {QStringLiteral("MENOR IGUAL"), QStringLiteral("<=")},
                {QStringLiteral("DIFERENTE"), QStringLiteral("<>")},
            };
            for (const auto& [nome, simbolo] : simples)
                if (nome == op)
                    comparacao = simbolo;
            if (comparacao.isEmpty())
                throw ValorFiltroInvalido(QStringLiteral("Erro no Critério de Seleção!"));
            valor = vincula(tipo, v1);
        }
        // The first row's connector is ignored, and anything but OU counts as AND. No parentheses
        // are added, so SQL precedence applies: A OU B E C means A OR (B AND C).
        const QString conector = primeiro ? QString()
                                          : (c.Conector.trimmed().toUpper() == u"OU" ? QStringLiteral("OR")
                                                                                     : QStringLiteral("AND"));
        primeiro = false;
        linhas << conector + QStringLiteral("  ") + NomeEntreAspas(campo) + u' ' + comparacao + u' ' + valor;
    }
    return linhas;
}

void SeparaClausulas(const QStringList& Linhas, QStringList& Base, QStringList& Ordem)
{
    Base = Linhas;
    Ordem.clear();
    const int b = UltimaLinhaCom(Linhas, MarcadorWhere);
    const int n = UltimaLinhaCom(Linhas, MarcadorOrderBy);
    if (n > 0) {
        Ordem = Base.mid(n);
        Base = Base.mid(0, n);
    }
    // A WHERE marker after the ordering marker lies beyond the shortened Base and is ignored.
    if (b > 0 && b < Base.size())
        Base = Base.mid(0, b);
}

// Values are kept as text whatever the column's type, since MontaCriterios converts them when
// binding. The widths limit what a row can hold: a DENTRO list has to fit the 40 characters of
// VALOR1.
void CriaCamposCriterio(db::MemDataset& Criterios)
{
    Criterios.AddField(QStringLiteral("CONECTOR"), db::FieldType::String, 2);
    Criterios.AddField(QStringLiteral("CAMPO"), db::FieldType::String, 30);
    Criterios.AddField(QStringLiteral("OPERADOR"), db::FieldType::String, 15);
    Criterios.AddField(QStringLiteral("VALOR1"), db::FieldType::String, 40);
    Criterios.AddField(QStringLiteral("VALOR2"), db::FieldType::String, 40);
}
