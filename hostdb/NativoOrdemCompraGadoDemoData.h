#pragma once

namespace db {
class Database;
}

namespace hostdb {

// Company 7's cattle purchase order 9770 for the in-process manager: rancher
// José Pereira da Silva (entity 9771, Fazenda Santa Rita, Guarapuava) with
// one closed settlement (9771) whose entry NF-e 7111 (authorised, id 9111)
// and 7112 (the second lot's, typing, id 9112) the manager lists, each with
// its incoming invoice. The settlement's slaughter day is closed in the
// SIGSIF report, so the authorised NF-e cannot be cancelled.
inline constexpr int DemoOrdemCompraGadoNativo = 9770;
void registerNativoOrdemCompraGadoDemoData();
void fillNativoOrdemCompraGadoDemoData(db::Database& d);

} // namespace hostdb
