#include "module/framework/U_PesquisaGlobal_Busca.h"

#include "module/framework/C_OrdenaTitulo.h"

#include "platform/db/Query.h"

namespace {

int UltimaLinhaCom(const db::StringList& Linhas, const QString& Marcador)
{
    for (int i = Linhas.Count() - 1; i >= 0; --i)
        if (Linhas[i].contains(Marcador))
            return i;
    return -1;
}

} // namespace

std::optional<QString> PadraoLike(const QString& operador, const QString& texto)
{
    QString literal;
    literal.reserve(texto.size());
    for (const QChar c : texto) {
        if (c == u'%' || c == u'_' || c == u'\\')
            literal += u'\\';
        literal += c;
    }
    const auto e = [&operador](const char16_t* nome) {
        return operador.compare(QStringView(nome), Qt::CaseInsensitive) == 0;
    };
    if (e(u"Contendo"))
        return u'%' + literal + u'%';
    if (e(u"Iniciado"))
        return literal + u'%';
    if (e(u"Finalizado"))
        return u'%' + literal;
    return std::nullopt;
}

QString ComparacaoLike(const QString& parametro)
{
    return QStringLiteral("LIKE :") + parametro + QStringLiteral(" ESCAPE '\\'");
}

TPredicado MontaPredicado(const QString& operador, const QString& valor, const QString& parametro)
{
    const QString v = valor.trimmed();
    if (const std::optional<QString> padrao = PadraoLike(operador, v))
        return {ComparacaoLike(parametro), *padrao};
    static const QStringList comparacoes = {QStringLiteral("="), QStringLiteral("<"),  QStringLiteral("<="),
                                            QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<>")};
    // Only the listed operators reach the text; anything else compares equal.
    return {(comparacoes.contains(operador) ? operador : QStringLiteral("=")) + QStringLiteral(" :") +
                parametro,
            v};
}

void EscreveConsultaPesquisa(db::StringList& Linhas, const QString& SQL, const QString& OrderField)
{
    Linhas.Clear();
    Linhas.Add(QStringLiteral("SELECT * FROM ("));
    Linhas.Add(SQL);
    Linhas.Add(QStringLiteral(")"));
    Linhas.Add(MARCADOR_WHERE);
    Linhas.Add(MARCADOR_ORDER_BY);
    if (!OrderField.trimmed().isEmpty())
        Linhas.Add(QStringLiteral("ORDER BY ") + NomeColunaSQL(OrderField.trimmed()));
}

void InsereCondicaoPesquisa(db::Query& Query, const QString& Coluna, TCasoPesquisa Caso,
                            const QString& Operador, const QString& Texto)
{
    Query.Close();
    const int w = UltimaLinhaCom(Query.SQL, MARCADOR_WHERE);
    const int o = UltimaLinhaCom(Query.SQL, MARCADOR_ORDER_BY);
    int fim = w;
    if (w >= 0) {
        for (int i = w; i < o; ++i)
            Query.SQL.Delete(w);
    } else {
        fim = o >= 0 ? o : Query.SQL.Count();
    }
    const QString coluna = NomeColunaSQL(Coluna);
    QString expressao = coluna;
    QString valor = Texto;
    if (Caso == TCasoPesquisa::Maiusculas) {
        expressao = QStringLiteral("Upper(") + coluna + u')';
        valor = Texto.toUpper();
    } else if (Caso == TCasoPesquisa::Minusculas) {
        expressao = QStringLiteral("Lower(") + coluna + u')';
        valor = Texto.toLower();
    }
    const TPredicado p = MontaPredicado(Operador, valor);
    Query.SQL.Insert(fim, MARCADOR_WHERE);
    Query.SQL.Insert(fim + 1, QStringLiteral("WHERE ") + expressao + u' ' + p.Comparacao);
    Query.ParamByName(QString::fromUtf16(ParametroPesquisa)).SetAsString(p.Valor);
    Query.Open();
}

void OrdenaPesquisaMarcador(db::Query& Query, const QString& Coluna)
{
    Query.Close();
    const int o = UltimaLinhaCom(Query.SQL, MARCADOR_ORDER_BY);
    if (o >= 0)
        while (Query.SQL.Count() > o)
            Query.SQL.Delete(o);
    Query.SQL.Add(MARCADOR_ORDER_BY);
    Query.SQL.Add(QStringLiteral("ORDER BY ") + NomeColunaSQL(Coluna));
    Query.Open();
}

QString OrdenaTextoPorColuna(const QString& Texto, const QString& Coluna)
{
    QString t = Texto;
    const qsizetype where = t.indexOf(QStringLiteral("where"), 0, Qt::CaseInsensitive);
    const qsizetype orderBy = t.indexOf(QStringLiteral("order by"), 0, Qt::CaseInsensitive);
    const auto semQuebraFinal = [](QString s) {
        while (s.endsWith(u'\n') || s.endsWith(u'\r'))
            s.chop(1);
        return s;
    };
    const QString base = where >= 0 ? t.left(where) : orderBy >= 0 ? t.left(orderBy) : t;
    QString condicao;
    if (where >= 0) {
        const qsizetype inicio = where + 6; // after "where "
        condicao = orderBy > where ? t.mid(inicio, orderBy - inicio) : semQuebraFinal(t.mid(inicio));
    }
    const QString ordemAntiga = orderBy >= 0 ? semQuebraFinal(t.mid(orderBy + 9)) : QString();
    const QString coluna = NomeColunaSQL(Coluna);

    QString novo = base;
    if (!condicao.trimmed().isEmpty())
        novo += QStringLiteral(" where ") + condicao.trimmed();
    const QString direcao =
        t.contains(QStringLiteral(" order by ") + coluna + MARCADOR_ASC) ? MARCADOR_DESC : MARCADOR_ASC;
    if (ordemAntiga != coluna)
        novo += QStringLiteral(" order by ") + coluna + direcao;
    return novo;
}
