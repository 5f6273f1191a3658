#pragma once

namespace db {
class Database;
}

namespace hostdb {

// The boletos of company 1's NF-e in the web-API manager.
inline constexpr int DemoNFeBoletos = 9031;
inline constexpr int DemoNFeBoletosNumero = 5511;

// Adds, once, the filler of these rows (after the manager's and the boleto
// run's own).
void registerBoletoGerenciadorDemoData();

// NF-e 5511 (typing) of outgoing invoice 96104 for client 201, whose two
// open titles (96117, 96118) are collected through Itaú (kind 962 of type
// 'CO', account 3, whose range is near its end) and in homologation for
// that kind: its send generates, stores, mails and merges their boletos,
// and "Documentos" shows them again.
void fillBoletoGerenciadorDemoData(db::Database& database);

} // namespace hostdb
