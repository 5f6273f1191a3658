#pragma once

#include <QString>

namespace edoc {

// The NF-e of an unsigned batch (the converter's enviNFe) or one unsigned
// NFe checked against the authority's schema, the signature the signer adds
// aside: the first one refused is an edoc::Error with the schema's message,
// "Falha no Schema XML da NF-e <key>: Linha 1: Element 'cNF': ...". Any other
// document passes unchecked.
void checkNfeSchemaBeforeSigning(const QString& xml);

} // namespace edoc
