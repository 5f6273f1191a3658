#pragma once

#include "platform/rtl/DateTime.h"

// What a title is worth on a day: its value with abatement, fine, daily
// interest, fixed interest, discounts and boleto fee.
struct TValorTitulo {
    bool Liquidado = false;
    double Valor = 0;
    double Abatimento = 0;
    rtl::TDateTime VencimentoOriginal = 0; // 0: none
    double Multa = 0;
    double MoraDiaria = 0;
    double ValorJuros = 0;
    bool TemDataDesconto = false;
    rtl::TDateTime DataDesconto = 0;
    double Desconto = 0;
    bool DescontoPercentual = false;
    double DescontoDiario = 0;
    double TaxaBoleto = 0;
};

// The value due on `Hoje` (a workstation date): a due date on a weekend
// moves to the Monday when `Hoje` is that Monday.
double ValorAtualizadoHoje(const TValorTitulo& Titulo, rtl::TDateTime Hoje);
