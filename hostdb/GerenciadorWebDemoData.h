#pragma once

#include "hostdb/GerenciadorDemoData.h"

#include <QString>

#include <vector>

namespace db {
class Database;
}

namespace hostdb {

// An NF-e of the web-API manager's demo rows: a sale of its company to the
// entity, issued two days ago, with its outgoing invoice (which must
// exist) pointing at it.
struct DemoNFeWeb {
    int id;
    int empresa;
    int numero;
    const char16_t* situacao; // the NF-e's state letter
    int entidade;             // the recipient
    double valor;
    int sequencialNotaSaida;
    const char16_t* protocolo = nullptr; // an authorised one's
};

// The access key of an NF-e (model 55, series 1, normal emission) of the
// issuer's CNPJ in the state of code `uf`, issued two days ago.
QString chaveDemoWeb(int uf, const QString& cnpj, int numero);

// Writes the NF-e with the key of `cnpj` in the state of code `uf`.
void insereNFeDemoWeb(db::Database& database, const DemoNFeWeb& nfe, const QString& cnpj, int uf = 35);

// The authorised NF-e of these rows as company 1's service knows them.
std::vector<DemoEdocDocumento> demoEdocDocumentosWeb();

// The credit analysis form Supplier Pay answers (2), once however many
// fillers need it.
void insereAnaliseSupplierPay(db::Database& database);

} // namespace hostdb
