#pragma once

#include <QString>

namespace db {
class Database;
}

namespace hostdb {

// Adds, once, the filler of the "Importação XML" intake (after the invoice
// demo rows): the retrieval columns of the documents already listed, and
// company 1's NF-e and CT-e of today in each manifest and download state,
// with their stored XML and manifest events, so that every legend colour
// shows.
void registerImportacaoXmlDemoData();

void fillImportacaoXmlDemoData(db::Database& database);

// A 44-digit access key of this month, in the issuer's state, with a right
// check digit.
QString chaveDemoImportacaoXml(const QString& cnpj, int modelo, int numero);

} // namespace hostdb
