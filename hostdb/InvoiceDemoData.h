#pragma once

class QString;

namespace db {
class Database;
}

namespace hostdb {

// Adds, once, the filler of the incoming-invoice demo rows (and registers the
// invoice stand-in routines): companies and their rights for the demo user,
// countries, states, suppliers, clients, categories, document models, and
// invoices in every situation (A, D, V, O, L, F, C, R) and origin (M, D, R,
// A) within the last 60 days. A company or configuration row another filler
// already put in is kept.
void registerInvoiceDemoData();

// The filler itself.
void fillInvoiceDemoData(db::Database& database);

// The state code an access key carries for a state the demo registers
// (MS, SP, PR, GO); any other state gives the company's, MS.
int codigoUfDemo(const QString& uf);

} // namespace hostdb
