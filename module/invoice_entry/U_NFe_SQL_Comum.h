#pragma once

#include <QString>

// Pieces of SQL text that the NF-e source queries share: value formats,
// the issuer's columns and joins, the item tax columns.
namespace nfe_sql {

// Money and rates with 2 decimals, quantities and unit values with 4.
QString m2(const QString& x);
QString q4(const QString& x);
QString nvlBranco(const QString& x);
// The stored telephone's digits; from 11 digits on the first is dropped and
// the next 10 kept.
QString fone(const QString& x);
QString semQuebras(const QString& x);
// A weight with the company's decimals, blank when the parameter hides it.
QString peso(const QString& x, const QString& exibe);
QString placa(const QString& x);

// The issuer's records (C, C02, C05) and the parameter fields of A and B
// that every header query shares; EMP, CPE/CIE (its postal code and city)
// and PAR are joined by juncaoEmitente.
QString emitente(bool faturamentoEntrada);
QString juncaoEmitente(const QString& notaAlias);

// The tax columns every item query shares, over an inner select X that
// delivers the item's raw columns under the names below.
QString tributosItem();
// The last two digits of a tax situation, the default when null.
QString cst(const QString& coluna, const QString& padrao);
// IPI, PIS and COFINS fields of an item row of alias I with quantity base
// `base` (the COFINS base when baseCofins is empty).
QString ipiPisCofins(const QString& base, QString baseCofins = {});
QString transportadora(const QString& tipoFrete);

} // namespace nfe_sql

namespace nfe_sql {

// The ST fields of an item of alias I: its values (0.00 when null) when it
// has an ST modality, blanks otherwise.
QString camposSt();
// The ICMS reduction of an outgoing item: blank when zero in the test
// environment or for tax situation 90, else with 2 decimals (PAR joined).
QString reducaoSaida(const QString& reducao);

// The parties the carrier records fall back to when the named carrier has
// no tax number: the recipient on freight "F", the company on "C".
struct TDestinatarioTransporte {
    QString Nome;
    QString Ie;       // legal persons only
    QString Endereco; // street and number
    QString Uf;
    QString Cidade;
    QString Documento; // "X04|..." or "X05|..."
};
// X03 and X04/X05 columns over the carrier TR with its entity TENT, the
// company EMP with its city CIE; tipoFrete the freight type column.
QString transporteComReserva(const QString& tipoFrete, const TDestinatarioTransporte& d);

} // namespace nfe_sql
