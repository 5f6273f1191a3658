#pragma once

// What the steps of the mapping form's save share: the shared database and
// statements run with values bound by name.

#include "platform/db/Params.h"
#include "platform/rtl/Variant.h"

#include <QString>

#include <initializer_list>
#include <utility>

namespace db {
class Database;
}

db::Database& BancoGravacao();

// Runs a statement (an anonymous block included) with its values bound.
void ExecutaGravacao(const QString& sql, db::Params& p);
void ExecutaGravacao(const QString& sql, std::initializer_list<std::pair<const char*, rtl::Variant>> valores);

// Binds one value by name, adding the parameter when it is not there yet.
void Liga(db::Params& p, const char* nome, const rtl::Variant& valor);

// An amount as the document states it ("1234.56", empty for none) read with
// the decimal comma: 0 when empty.
double ValorDocumento(const QString& texto);

// Cents of an amount, halves to even; an amount no cent count can hold
// raises the numeric-overflow error.
long long Centavos(double valor);

// An IPI situation code in the one form the situation table and the stored
// items hold, the document's two digits ("049" and "49" are "49"); any
// other text is returned trimmed.
QString CodigoIpi(const QString& codigo);

// A tax worked out at the save, base x rate / 100, in cents (halves away
// from zero, as the issuers' documents round each item).
double ImpostoEmCentavos(double base, double aliquota);

// The company's incoming and outgoing invoices of an access key
// (:CODIGO_EMPRESA, :CHAVE), as the referenced documents are looked up.
QString SQLBuscaNotaEntradaSaida();

namespace db {
class Field;
class Query;
} // namespace db
// The check "Agrupar Qtde*" of a mapping row is set.
bool LinhaMarcada(const db::Field& f);

// The workspace's invoice list reopened on one invoice of a company, every
// state and date shown (the hand-over of a saved import).
void PoeListaNaNota(db::Query& lista, double empresa, double nota);
