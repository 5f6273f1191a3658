#pragma once

namespace db {
class Database;
}

namespace hostdb {

// The boletos of company 1's NF-e in the web-API manager.
inline constexpr int DemoNFeBoletos = 9031;
inline constexpr int DemoNFeBoletosNumero = 5511;
inline constexpr int DemoNFeBoletosServico = 9032;
inline constexpr int DemoNFeBoletosServicoNumero = 5512;
inline constexpr int DemoNFeDuplicatas = 9033;
inline constexpr int DemoNFeDuplicatasNumero = 5513;
// The account of company 1 registered with the boleto REST service.
inline constexpr int DemoContaServicoBoleto = 4;

// Adds, once, the filler of these rows (after the manager's and the boleto
// run's own).
void registerBoletoGerenciadorDemoData();

// NF-e 5511 (typing) of outgoing invoice 96104 for client 201, whose two
// open titles (96117, 96118) are collected through Itaú (kind 962 of type
// 'CO', account 3, whose range is near its end) and in homologation for
// that kind: its send generates, stores, mails and merges their boletos,
// and "Documentos" shows them again. NF-e 5512 (typing) of outgoing
// invoice 96105, whose titles 96119 and 96120 (Bradesco, kind 961) are on
// account 4, registered with the boleto REST service: its send numbers
// them, sends them to the service as one batch, fetches their PDFs back
// and opens the first. NF-e 5513 (authorised) of outgoing invoice 96106 for
// client 9611, charged by bill in two titles (96121, 96122): "Documentos"
// shows its two duplicatas.
void fillBoletoGerenciadorDemoData(db::Database& database);

} // namespace hostdb
