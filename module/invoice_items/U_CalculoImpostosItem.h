#pragma once

#include <QString>

#include <optional>

// The arithmetic of an item's taxes besides its ICMS: the IPI, PIS/COFINS
// and ISS bases and values, the PIS/COFINS bases of a supplier whose court
// injunction excludes the invoice ICMS and the poverty fund, the monophasic
// fuel ICMS and the DIFAL split between the states. The item form reads the
// item's values, calls these and writes back what they give; nothing here
// touches a control or the database.

// The item's values the bases start from: goods, its share of the header
// expenses and discount, freight and its IPI value.
struct TBaseImpostosItem {
    double Mercadoria = 0;
    double Despesas = 0;
    double Desconto = 0;
    double Frete = 0;
    double ValorIpi = 0;
    // "Não Considerar Desconto nos Impostos" unticked.
    bool ConsideraDesconto = true;
};

// A taxed IPI (type 1) is charged on the goods; any other carries its IPI
// value in the base.
double BaseIpiItem(const TBaseImpostosItem& v, int TipoIpi);
// The PIS/COFINS base always takes the discount off.
double BasePisCofinsItem(const TBaseImpostosItem& v);
double BaseIssItem(const TBaseImpostosItem& v);
// A tax value: the rate (percent) of the base.
double ValorPercentualItem(double Aliquota, double Base);
// PIS/COFINS types 1 (taxed) and 3 charge a value; the others none.
bool TributaPisCofins(int TipoPisCofins);

// The PIS and COFINS bases of an injunction supplier: the base less the
// invoice ICMS and the poverty fund where the company (or the situation's
// exception) deducts them, never below 0.
struct TDeducoesPisCofins {
    bool IcmsPis = false, IcmsCofins = false;
    bool FecpPis = false, FecpCofins = false;
};
struct TBasesPisCofins {
    double Pis = 0, Cofins = 0;
};
TBasesPisCofins BasesPisCofinsLiminar(double Base, double IcmsNfe, double CombatePobreza,
                                      const TDeducoesPisCofins& deduz);

// The monophasic fuel ICMS by the last two digits of the ICMS situation
// ("02", "15", "53", "61"), on the quantity in the product's taxable unit.
// Rounded as the database rounds (halves away from zero). A released value
// is the user's and is not computed; the results left empty are not the
// situation's to change.
struct TMonofasicoEntrada {
    QString Sufixo;
    double Quantidade = 0;    // in the product's taxable unit
    double AdRem = 0;         // ICMS: the ad-rem value per unit
    double IndiceMistura = 0; // PERCENTUAL_INDICE_MISTURA
    double AdRemReten = 0;    // ADREMICMSRETEN
    double AdRemRet = 0;      // ADREMICMSRET
    double PercentualDestino = 0;
    QString ProdutoAnp;
    double IcmsDiferido = 0; // percent
    double Base = 0;         // BASE_CALCULO_ICMS as it stands
    double QbcMonoReten = 0; // QBCMONORETEN as it stands
    double QbcMonoRet = 0;   // QBCMONORET as it stands
    bool BaseLiberada = false, ValorLiberado = false;
    bool QbcRetenLiberada = false, VicmsRetenLiberado = false;
    bool QbcRetLiberada = false, VicmsRetLiberado = false;
};
struct TMonofasicoItem {
    std::optional<double> Base, ValorIcms;
    std::optional<double> QbcMonoReten, VicmsMonoReten;
    std::optional<double> VicmsMonoOp, VicmsMonoDif;
    std::optional<double> QbcMonoRet, VicmsMonoRet;
};
TMonofasicoItem CalculaIcmsMonofasicoItem(const TMonofasicoEntrada& e);

// The DIFAL of the tab "DIFAL": the destination base, the poverty fund and
// the split of the differential between the destination and the origin
// state, from the item's ICMS base and the package's DIFAL base and value
// for the same rates (`BaseDifal`, `ValorDifal`). The rates are valid (all
// above 0) when this is called.
struct TDifalPartilhaEntrada {
    QString Forma;   // "U" single base, else double base
    double Base = 0; // the item's ICMS base
    double AliquotaDestino = 0;
    double AliquotaInterestadual = 0;
    double ReducaoDestino = 0;
    double Partilha = 100; // the destination's share, percent
    double Pobreza = 0;    // the poverty fund, percent
    double BaseDifal = 0;  // the package's base
    double ValorDifal = 0; // the package's value
};
struct TDifalPartilha {
    double BaseDestino = 0, CombatePobreza = 0, Destino = 0, Inicio = 0;
};
TDifalPartilha CalculaDifalPartilhaItem(const TDifalPartilhaEntrada& e);
