#pragma once

namespace db {
class MemDataset;
}

// The memory tables of the supplier XML mapping, with their fields in the
// order the grids and the save read them. Each function adds the fields to a
// closed table and opens it.
void CriaTabelaItens(db::MemDataset& tabela);
// The working copy of the items: the same fields without the grouping mark
// and the remittance note.
void CriaTabelaItensAux(db::MemDataset& tabela);
void CriaTabelaTitulos(db::MemDataset& tabela);
void CriaTabelaDocRelacionados(db::MemDataset& tabela);
void CriaTabelaDistribuicaoCusto(db::MemDataset& tabela);
void CriaTabelaOrdemCompra(db::MemDataset& tabela);
void CriaTabelaBO(db::MemDataset& tabela);
void CriaTabelaOcAnimais(db::MemDataset& tabela);
