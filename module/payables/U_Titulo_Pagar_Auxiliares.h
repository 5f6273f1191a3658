#pragma once

// Helpers the title editor's and the payment methods' units share.
#include "module/framework/U_PesquisaGlobal.h"
#include "module/payables/U_Titulo_Pagar_Apoio.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <QString>
#include <QStringList>

// No value, or an empty text.
inline bool Vazio(const db::Field& f)
{
    return f.IsNull() || f.AsString().isEmpty();
}

// No value, or a text of blanks only.
inline bool EmBranco(const db::Field& f)
{
    return f.IsNull() || f.AsString().trimmed().isEmpty();
}

// The codes of a list written with spaces between them.
inline QStringList Codigos(const QString& lista)
{
    return lista.split(u' ', Qt::SkipEmptyParts);
}

// Opens the query again with one parameter changed.
inline void Reabre(db::Query& q, const char* parametro, const rtl::Variant& valor)
{
    q.Close();
    q.ParamByName(QString::fromUtf8(parametro)).SetValue(valor);
    q.Open();
}

// One classic lookup over `sql` with its values bound; Null when cancelled.
inline rtl::Variant Pesquisa(const QString& sql, int resultado, bool palavra,
                             titulo_pagar::Parametros parametros = {})
{
    TF_PesquisaGlobal& p = *F_PesquisaGlobal;
    p.Query.Close();
    p.Query.SQL.Clear();
    p.Query.SQL.Add(sql);
    for (const auto& [nome, valor] : parametros)
        p.Query.ParamByName(QString::fromUtf8(nome)).SetValue(valor);
    p.ResultField = resultado;
    p.WordSearch = palavra;
    return p.Open();
}
