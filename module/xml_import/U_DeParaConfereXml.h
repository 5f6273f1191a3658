#pragma once

#include <QString>
#include <QStringView>

#include <cstddef>

namespace xml {
class Node;
}

// What a supplier's document must be before the mapping form reads anything
// from it: its own protocol authorising it under the key it carries, every
// number element of its schema in the decimal form, the ICMS situation codes
// and due dates in theirs, each holding its value only, at least one item
// and item values that add up to its totals. Each check raises Excecao with
// the text to show, naming the tag and the item.
namespace confere_xml {

// `raiz` is the distribution element (nfeProc, cteProc), `inf` its
// information element; `cte` tells which layout's elements to read.
void ConfereDocumento(const xml::Node& raiz, const xml::Node& inf, bool cte);

// The refusal of a document whose own protocol (infProt) states a status
// other than authorised (100, 150) or names another key than `chave`;
// empty when it does neither or has no protocol.
QString RecusaDoProtocolo(const xml::Node& protocolo, bool cte, const QString& chave);

// The key of the information element's Id ("NFe3525..." -> "3525...").
QString ChaveDoId(const QString& id);

// A decimal in the schema's form: digits, an optional point and digits, no
// sign, no exponent; at most 15 digits before the point and 10 after it.
bool DecimalValido(const QString& texto);

// That form with an optional minus sign, read with the decimal point
// whatever the process's locale; false, leaving `valor`, for anything else
// or a value no double holds.
bool LeDecimal(const char* texto, std::size_t tamanho, double& valor);
bool LeDecimal(QStringView texto, double& valor);

} // namespace confere_xml
