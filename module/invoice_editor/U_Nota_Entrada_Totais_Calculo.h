#pragma once

#include "platform/rtl/Variant.h"

#include <QString>

namespace db {
class Database;
class Dataset;
} // namespace db

// The computations of the invoice header's totals and weights, callable
// without the editor.

// VALOR_TOTAL := FRETE + TOTAL_PRODUTOS + DESPESAS_ACESSORIAS + VALOR_IPI +
// VICMSMONORETEN + SUBSTITUICAO_ICMS + VALOR_SERVICO - DESCONTOS, added in
// that order in extended precision, nulls as 0, no rounding. The row is put
// in edit state when it is not. A failure (the row cannot be edited, a field
// is missing) reaches the caller and leaves VALOR_TOTAL as it was: a total
// silently set to 0 would be stored as the invoice's value.
void CalculaValorTotal(db::Dataset& Nota);

// The sum of the parts above, as CalculaValorTotal stores it.
double SomaValorTotal(double Frete, double TotalProdutos, double Despesas, double Ipi, double IcmsMonoRetido,
                      double SubstituicaoIcms, double Servico, double Descontos);

// Sums of the invoice's items, each NVL(SUM(...), 0).
struct TSomaItensNota {
    double valor_icms_st = 0;
    double valor_frete = 0;
    double valor_imposto_importacao = 0;
    double QBCMONORETEN = 0;
    double VICMSMONORETEN = 0;
};
TSomaItensNota SomaItensNota(db::Database& Data_Base, double SequencialNotaEntrada);

// One item's net weight: its quantity when the unit is "KG"; otherwise,
// when the product's APURACAO_QUANTIDADE_EXPEDIDA is 0, NVL(boxes,
// quantity) x the product's net weight; otherwise the quantity.
double PesoLiquidoItem(const QString& Unidade, const rtl::Variant& ApuracaoQuantidadeExpedida,
                       const rtl::Variant& QuantidadeCaixa, const rtl::Variant& Quantidade,
                       const rtl::Variant& PesoLiquidoProduto);
// One item's tare: NVL(QUANTIDADE_EMBALAGEM, 1) x NVL(EMBALAGEM_INDIVIDUAL, 0)
// + NVL(packaging PESO, 0) + NVL(EMBALAGEM_COLETIVA, 0).
double TaraItem(const rtl::Variant& QuantidadeEmbalagem, const rtl::Variant& EmbalagemIndividual,
                const rtl::Variant& PesoEmbalagem, const rtl::Variant& EmbalagemColetiva);

struct TPesoNota {
    double PESO_LIQUIDO = 0;
    double PESO_BRUTO = 0;
};
// Over the items whose material has a product (and that product's packaging).
TPesoNota CalculaPesoNota(db::Database& Data_Base, double SequencialNotaEntrada);
