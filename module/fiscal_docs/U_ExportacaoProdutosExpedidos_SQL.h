#pragma once

#include <QString>

// The statements of the transfer of shipped boxes. `remoto` gives the same
// statement over the master's tables (every table read with "@MASTER").
namespace ExportacaoSQL {

// Key lists of KORDA.CLAUSULA_IN of their own: the items the boxes of a move
// left and the items that received them, and the order a lookup lists (the
// managers' selections live under keys 1 and 2).
inline constexpr int kChaveItensEnvio = 6174;
inline constexpr int kChaveItensRecebe = 6175;
inline constexpr int kChavePesquisa = 6176;

// Boxes of an order (:sequencial_pedido), of the items whose product has the
// code :codigo_produto (0: every box).
QString Pedido(bool remoto);
// The receiving items of :sequencial_pedido that take a box of
// :sequencial_produto_expedido, limited to :sequencial_item_pedido unless 0.
QString ItemPedidoDestino(bool remoto);
// Customer of an order; the destination side leaves invoiced and cancelled orders out.
QString BuscaPedido(bool remoto, bool destino);
// Items of an order with the product code :codigo_produto (0: any).
QString BuscaItem(bool remoto, bool destino);
QString VerificaComposto(bool remoto);
QString VerificaSimilar(bool remoto);
// The move of one box (:id_item_pedido_lote) to :seq_item_pedido_destino.
QString MoveCaixa(const QString& tipoEnvio, const QString& tipoRecebe);
// Marks shipped and recomputes the receiving items listed under key :chave.
QString AtualizaItens(bool remoto);

QString PesquisaPedidoOrigem();
QString PesquisaPedidoDestino();
// The products of the items of the order listed under kChavePesquisa.
QString PesquisaItem();

} // namespace ExportacaoSQL
