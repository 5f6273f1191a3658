#pragma once

namespace db {
class Database;
}

namespace hostdb {

// Load list 9060 of company 1, whose send runs the work after invoicing.
inline constexpr int DemoRomaneioPosFaturamento = 9060;
// Its card sale: order 90601, paid at the card checkout under this order
// number, pre-authorised for this many cents.
inline constexpr int DemoPedidoCartao = 90601;
inline constexpr char DemoPedidoCartaoLink[] = "ord-90601";
inline constexpr int DemoPedidoCartaoCentavos = 215000;
// The checkout's API row (its address is that of the loopback checkout whose
// port KORDA_CHECKOUT_DEMO_PORTA holds).
inline constexpr int DemoApiCheckout = 9601;

// Adds, once, the filler of these rows (after the manager's own).
void registerGerenciadorPosFaturamentoDemoData();

// Load list 9060 with two typing NF-e: 5521 (2.150,00) sold by card to
// SUPERMERCADO BOM PRECO, pre-authorised at the checkout, whose customer
// takes part in the Safe Trace traceability (one box of a carcass
// slaughtered by the company, from a bought cattle lot), and 5522 (3.480,00)
// to DISTRIBUIDORA PANTANAL, whose credit Supplier Pay analyses. Company 1
// sends the traceability XML to the service through DLLSafeTrace beside the
// host program.
void fillGerenciadorPosFaturamentoDemoData(db::Database& database);

} // namespace hostdb
