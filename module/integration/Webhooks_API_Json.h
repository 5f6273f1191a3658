#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace db {
class Dataset;
}

// A JSON object that keeps its members in the order they were added (the
// documents the integration services read list their members in a fixed
// order, which QJsonObject would sort). Values are kept as compact JSON text.
class TJsonOrdenado {
public:
    void AddString(const QString& Nome, const QString& Valor);
    // A number written from its text as given (e.g. an id); not checked.
    void AddNumeroTexto(const QString& Nome, const QString& Texto);
    void AddNumero(const QString& Nome, double Valor);
    void AddNull(const QString& Nome);
    void AddObjeto(const QString& Nome, const TJsonOrdenado& Valor);
    void AddArray(const QString& Nome, const QList<TJsonOrdenado>& Valores);

    // Compact text: {"a":1,"b":"x"}.
    QString ToJson() const;

private:
    QList<QPair<QString, QString>> m_membros;
};

// Compact JSON text written out indented, members in their order: each
// member and element on a line of its own, ASpaces blanks per level, one
// blank after each colon; empty objects and arrays stay "{}" and "[]".
QString JsonIndentado(const QString& ACompacto, int ASpaces = 2);

// A JSON string literal, quotes included.
QString JsonTexto(const QString& Valor);
// A number as JSON writes it (shortest text that reads back the same; 0 for
// values JSON cannot carry).
QString JsonNumero(double Valor);
// A number given as a caller's text (an id): the text itself, trimmed, when
// it is a JSON number; otherwise the number it reads as ("007" is 7), 0 for a
// text that is none, so the document stays JSON.
QString JsonNumeroDoTexto(const QString& Texto);

// The current record of a dataset as an object: member names are the column
// names in lower case; numbers as JSON numbers (Null as 0), texts as strings
// (Null as ""), dates as "yyyy-mm-dd hh:nn:ss" (Null as null). Any other
// column type raises Excecao.
TJsonOrdenado RegistroParaJson(const db::Dataset& Dados);
