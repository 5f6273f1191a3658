#pragma once

namespace db {
class Database;
}

// The header values a spreading works with: the invoice and its header's
// discount, accessory expenses, products total and service value (as typed,
// which may not be stored yet).
struct TValoresRateio {
    double Nota = 0;
    double Descontos = 0;
    double DespesasAcessorias = 0;
    double TotalProdutos = 0;
    double ValorServico = 0;
};

// Spreads the header's discount and expenses over the invoice's items: each
// item's shares and ICMS base and value (CalculaIcmsItem), its release flags
// cleared and its manual mark reset, its cost rows moved by the change of
// its shares; then the rounding rest, the cost rows and the unit costs
// (AjustaDiferencaRateio). All of it is one unit of work: an error leaves
// every item as it was. Inside an open transaction it joins it.
void RateiaDescontoDespesaNota(db::Database& Banco, const TValoresRateio& Valores);

// The rounding rest of the shares placed on the item with the greatest
// value, that item's last cost row evened to its net value, and, with a
// header discount, the items' unit costs. Joins the caller's transaction.
void AjustaDiferencaRateioNota(db::Database& Banco, double desconto, double despesas, double nota,
                               const TValoresRateio& Valores);
