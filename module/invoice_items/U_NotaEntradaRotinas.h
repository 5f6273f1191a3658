#pragma once

#include <QString>

namespace db {
class Database;
class Dataset;
class Query;
} // namespace db

// The unit cost of an incoming item for callers that are not the item form:
// the item's net value after credited taxes, with its share of the invoice's
// discount, expenses and freight, summed over the invoice and its complement
// chain and divided by the stock quantity; with it the item's DIFAL and the
// depreciation base of an asset item.
struct TContextoItemEntrada {
    // The item row (insert or edit) of a query over KORDA_MAT.ITEM_ENTRADA
    // that also carries TOTAL_PRODUTOS_NOTA, DESCONTOS_NOTA,
    // DESPESAS_ACESSORIAS_NOTA, FRETE_NOTA and CODIGO_EMPRESA.
    db::Dataset* Item = nullptr;
    // The invoice header row of KORDA_MAT.NOTA_ENTRADA.
    db::Dataset* Nota = nullptr;
    // The chain: the origin and the complement of an invoice (parameters
    // empresa, sequencial_nota_entrada, devolucao, cli_for) and the item rows
    // of the material on another invoice (sequencial_nota_entrada,
    // codigo_material). CriaConsultasCadeia gives them their text.
    db::Query* Origem = nullptr;
    db::Query* Complementar = nullptr;
    db::Query* ItemNota = nullptr;

    double CodigoMaterial = 0;
    int LiberaBaseDifAliquota = 0;
    // The invoice editor's occurrence report: the item keeps its DIFAL form.
    int SolicitaBoletimOcorrencia = 0;
    // The entry category's CONTROLE_PATRIMONIAL.
    int ControlePatrimonial = 0;

    // Old/new pairs the depreciation base compares.
    double ValorUnitarioOld = 0, ValorUnitarioNew = 0;
    double QuantidadeOld = 0, QuantidadeNew = 0;
    double BaseCiapOld = 0, BaseCiapNew = 0;
    double CustoMedioOld = 0, CustoMedioNew = 0;

    // The stock quantity summed by the computation in progress.
    double Quantidade = 0;
};

// Gives the context's three chain queries their text, on `banco`.
void CriaConsultasCadeia(db::Database& banco, db::Query& origem, db::Query& complementar,
                         db::Query& itemNota);

void CalculaValorUnitarioItem(TContextoItemEntrada& contexto);
double ValorLiquidoItem(TContextoItemEntrada& contexto, db::Dataset& linha);
double TruncaDuasCasas(double x);
void AtualizaDifalItem(TContextoItemEntrada& contexto);
void BaseDepreciacaoItem(TContextoItemEntrada& contexto);
