#include "module/payables/U_Titulo_Pagar_Valor.h"

#include <cmath>

double ValorAtualizadoHoje(const TValorTitulo& t, rtl::TDateTime Hoje)
{
    if (t.Liquidado)
        return 0;
    const double hoje = std::floor(Hoje);
    double base = t.Valor;
    if (t.Abatimento > 0)
        base -= t.Abatimento;
    double vencimento = std::floor(t.VencimentoOriginal);
    if (rtl::DayOfWeek(hoje) == 2) {
        if (rtl::DayOfWeek(vencimento) == 7)
            vencimento += 2;
        else if (rtl::DayOfWeek(vencimento) == 1)
            vencimento += 1;
    }
    const double atraso = hoje - vencimento;
    const double multa = atraso > 0 && t.Multa > 0 ? t.Multa : 0;
    const double mora = atraso > 0 && t.MoraDiaria > 0 ? atraso * t.MoraDiaria : 0;
    const double juros = t.ValorJuros > 0 ? t.ValorJuros : 0;
    double desconto = 0;
    if (t.TemDataDesconto && std::floor(t.DataDesconto) >= hoje && t.Desconto > 0)
        desconto = t.DescontoPercentual ? t.Desconto / 100 * t.Valor : t.Desconto;
    const double diario = t.VencimentoOriginal > hoje && t.DescontoDiario > 0
                              ? t.DescontoDiario * (t.VencimentoOriginal - hoje)
                              : 0;
    double v = base + multa + mora + juros;
    if (t.Abatimento <= 0)
        v = v - desconto - diario;
    else
        v = desconto > 0 ? v - desconto : v - diario;
    return v + t.TaxaBoleto;
}
