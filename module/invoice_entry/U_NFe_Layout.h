#pragma once

#include <QString>
#include <QStringView>

#include <initializer_list>

namespace db {
class Dataset;
}

// The records of the free NF-e emitter's text import: a tag, "|", each
// field's text followed by "|", and a carriage return alone. Field texts
// come from the source queries' columns of the same name, already formatted.

// A record of the current row's fields.
void EscreveRegistro(QString& Bloco, QStringView Tag, const db::Dataset& Origem,
                     std::initializer_list<QStringView> Campos);
// A record of given values.
void EscreveRegistroValores(QString& Bloco, QStringView Tag, std::initializer_list<QString> Valores);
// A field's text as written: a "|" inside a value would split the field for
// the reader and shift the record, so it goes out as a blank, as quotes do.
QString ValorCampoNFe(const QString& Valor);

// Records "A" and "B" of the header row; Numero is the document number.
void RegistrosIdentificacao(QString& Bloco, const db::Dataset& NF, qint64 Numero);
// "B13" or "B14" of the current referenced-document row.
void RegistroReferenciada(QString& Bloco, const db::Dataset& Ref);
// Issuer and recipient: "C", "C02", "C05", "E", "E02"/"E03", "E05".
void RegistrosEmitenteDestinatario(QString& Bloco, const db::Dataset& NF);
// Delivery place "G".
void RegistroLocalEntrega(QString& Bloco, const db::Dataset& NF);
// One item, "H" to the COFINS group; Posicao numbers the items from 1.
void RegistrosItem(QString& Bloco, const db::Dataset& Item, int Posicao);
// Totals and transport: "W", "W02", "X", "X03", "X04"/"X05", "X18", "X26"
// and, with Lacre, "X33".
void RegistrosTotaisTransporte(QString& Bloco, const db::Dataset& NF, bool Lacre);
// Bill: "Y", "Y02" of the first title row and one "Y07" per row; the
// dataset is walked from its first row.
void RegistrosFatura(QString& Bloco, db::Dataset& Titulo);
// Additional information: infAdFisco, and infCpl joined to the text the
// generator assembled.
void RegistroInformacoes(QString& Bloco, const db::Dataset& NF, const QString& Adicional);
