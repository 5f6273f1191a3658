#pragma once

#include "platform/rtl/Variant.h"

#include <QString>

#include <vector>

// The entry-tax rules of the fiscal department: whether automatic entry
// taxes are in force, and the one ICMS, IPI and PIS/COFINS rule that applies
// to an item. A rule found comes back column by column (32, 14 and 19
// values, in the order of the rule's result row); none found comes back as
// the single value 0, so callers test element 0 against 0 (a rule's key is
// never 0). A lookup that fails raises the database's error: only a lookup
// that ran and found nothing gives [0].
using TRetornaRegra = std::vector<rtl::Variant>;

// True when KORDA.CONFIG_KORDA has a row whose INICIO_IMPOSTO_ENTRADA_AUTO is set.
bool ImpostoEntradaAutoAtivo();
// INICIO_IMPOSTO_ENTRADA_AUTO as a date (a null column reads as the zero
// date); Null when the configuration table is empty.
rtl::Variant InicioImpostoEntradaAuto();

TRetornaRegra BuscaRegraImpostoICMS(int SequencialCategoriaEntrada, const QString& UfOrigem,
                                    const QString& UfDestino, int NaturezaEstabelecimento,
                                    int EnquadramentoEstabelecimento, int IdClassificacaoFiscal,
                                    double DataEntrada);
TRetornaRegra BuscaRegraImpostoIPI(int SequencialCategoriaEntrada, int IdClassificacaoFiscal, int IdEntidade,
                                   double DataEntrada);
TRetornaRegra BuscaRegraImpostoPISCOFINS(int SequencialCategoriaEntrada, int IdClassificacaoFiscal,
                                         int EnquadramentoEstabelecimento, int IdEntidade,
                                         double DataEntrada);

// True when a lookup's result holds a rule.
inline bool RegraEncontrada(const TRetornaRegra& regra)
{
    return !regra.empty() && !(regra.size() == 1 && regra[0].toFloat() == 0);
}

// The statements of the three lookups (their parameters are named after the
// arguments, lower case).
QString SQLRegraImpostoICMS();
QString SQLRegraImpostoIPI();
QString SQLRegraImpostoPISCOFINS();
