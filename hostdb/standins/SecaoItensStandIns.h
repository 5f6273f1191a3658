#pragma once

namespace hostdb {

// Stand-ins the editor's item list calls:
//   KORDA_MAT.PKG_TRIBUTACAO_ENTRADA.GERA_TRIBUTACAO_ITEM(nota)
//       replaces the invoice's generated taxation lines (ORIGEM 'A' or null)
//       by one 'A' line per tax (1 ICMS, 2 IPI, 3 PIS, 4 COFINS), nature of
//       operation and kind of taxation of the items' situations, with the
//       summed bases and values and the greatest rate; the ICMS lines carry
//       the items' greatest positive DIFAL rate. Typed lines ('M') stay; the
//       new lines take their keys from KORDA_MAT.SQ_TRIBUTACAO_ENTRADA.
//   KORDA_MAT.CUSTO_MEDIO(material, data, empresa)
//       the quantity-weighted unit cost of the material's items in the
//       company's invoices entered up to the date; null when there is none
//   KORDA_MAT.PKG_CONTA_CORRENTE_ESTOQUE.QUANTIDADE_CONVERTIDA(material, quantidade, unidade)
//       the quantity in the stock unit: times the material's conversion
//       factor of the unit; 0 when the material has no conversion for it
//   KORDA_VEN.PKG_CONTA_CORRENTE_PRODUTO.QUANTIDADE_CONVERTIDA(produto, quantidade)
//       a quantity of the product (a packaging of a material) in its
//       material's stock unit: times the material's conversion factor from
//       the product's unit to the stock unit; as it stands when the product
//       is in the stock unit, or has no such conversion, or is unknown;
//       null for a null quantity
// Registering twice is harmless.
void registerSecaoItensStandIns();

} // namespace hostdb
