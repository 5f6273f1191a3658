#pragma once

#include "platform/rtl/Variant.h"

#include <QString>

// The ICMS relief of an item: the relieved value, its motive (7 free trade
// zone, 8 public body, 9 other) and the bookkeeping adjustment code, by the
// installation's invoicing method.

// 1 when KORDA_FIS.EMPRESA_BENEFICIO_ICMS has the company and the code.
int PossuiBeneficioIcms(const QString& SituacaoTributaria, double Empresa);
// The 'ID' adjustment code of KORDA_MAT.CATEGORIA_AJUSTES_EFD for the state and category; empty when none.
QString BuscaCodigoAjusteDesonerado(const QString& Uf, double SequencialCategoriaEntrada);
// NVL(EXIGE_BENEFICIO_FISCAL_ICMS, 0) of the company; 0 when it is not found.
int ExigeBeneficioFiscalIcms(double Empresa);

struct TDesoneracaoEntrada {
    QString Metodo;         // calculo_faturamento: "METODO_M", "METODO_E", ...
    double Aliquota = 0;    // a, percent
    double Base = 0;        // B
    double Mercadoria = 0;  // V
    double Reducao = 0;     // r, percent
    int Resolucao = 0;      // S
    int TipoTributacao = 0; // T
    int Diferimento = 0;    // D
    int TipoReducao = 0;    // R
    bool Beneficio = false; // the benefit gate G
    bool Suframa = false;   // a free-zone registration valid on the entry day
    bool SuframaVazio = true;
    bool OrgaoPublico = false;
    QString CodigoAjuste; // K
};

// The item's three relief columns, changed in place: VALOR_DESONERACAO,
// MOTIVO_DESONERACAO_ICMS and COD_AJUSTE_ICMS_DESONERADO.
struct TDesoneracaoItem {
    double Valor = 0;
    rtl::Variant Motivo;
    rtl::Variant CodigoAjuste;
};

void CalculaDesoneracao(const TDesoneracaoEntrada& e, TDesoneracaoItem& item);
