/*
 * Rewrites a query's SQL text so that it sorts by the clicked column. Marker comments left in the
 * text show the next call where the old ordering starts, so the text itself is the only state. One
 * path works line by line and adds a WHERE marker by rule; the other can toggle the direction.
 */
#include "module/framework/C_OrdenaTitulo.h"

#include "platform/db/Query.h"
#include "platform/db/StringList.h"
#include "platform/ui/Application.h"

#include <QStringList>

QString NomeColunaSQL(const QString& campo)
{
    // The column a"b becomes "a""b", quotes included.
    QString quoted = campo;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

void OrdenaPorMarcadores(db::StringList& sql, const QString& campo, TRegraMarcadorWhere regra)
{
    QStringList lines = sql.Lines();
    int orderBy = -1;
    for (int i = lines.size() - 1; i >= 1; --i) {
        if (lines[i].contains(MARCADOR_ORDER_BY)) {
            orderBy = i;
            break;
        }
    }
    if (orderBy >= 0)
        lines = lines.mid(0, orderBy);
    const bool addWhere = regra == TRegraMarcadorWhere::SemMarcadorWhere
                              ? !lines.join(u'\n').contains(MARCADOR_WHERE)
                              : orderBy < 0;
    if (addWhere)
        lines << MARCADOR_WHERE;
    lines << MARCADOR_ORDER_BY << QStringLiteral("ORDER BY ") + NomeColunaSQL(campo);
    sql.SetText(lines.join(u'\n'));
}

namespace {

QString ordena(db::StringList& sql, const QString& campo, bool alternando)
{
    const QString coluna = NomeColunaSQL(campo);
    QString text = sql.Text();
    QString direction;
    // Read before the old ordering is cut off below. For column NOME, the first click wraps the
    // text and writes ASC; the second finds that ASC and writes DESC; the third finds no ASC and
    // writes ASC again.
    if (alternando)
        direction =
            text.contains(QStringLiteral("ORDER BY ") + coluna + MARCADOR_ASC) ? MARCADOR_DESC : MARCADOR_ASC;
    const qsizetype marker = text.indexOf(MARCADOR_ORDER_BY);
    if (marker >= 0)
        text.truncate(marker);
    else
        text = QStringLiteral("SELECT * FROM (") + text + QStringLiteral(") X");
    QStringList lines = text.split(u'\n');
    // Cutting at a marker that starts a line leaves an empty last line, which would otherwise pile
    // up with each click.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    lines << MARCADOR_ORDER_BY << QStringLiteral("ORDER BY ") + coluna + direction;
    sql.SetText(lines.join(u'\n'));
    return coluna;
}

} // namespace

QString OrdenaAlternando(db::StringList& sql, const QString& campo)
{
    return ordena(sql, campo, true);
}

QString OrdenaAscendente(db::StringList& sql, const QString& campo)
{
    return ordena(sql, campo, false);
}

void CliqueTituloQuery(db::Query& query, const QString& campo, TRegraMarcadorWhere regra)
{
    ui::HourglassCursor hourglass;
    OrdenaPorMarcadores(query.SQL, campo, regra);
    query.Open();
}
