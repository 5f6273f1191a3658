#include "module/invoice_items/U_CalculoImpostosItem.h"

#include "platform/rtl/Rounding.h"

namespace {

// The database's rounding, as the item form's Redonda asks of it.
double Redonda(int casas, double v)
{
    return rtl::RoundHalfAwayFromZero(v, casas);
}

double R2Par(double v)
{
    return rtl::RoundTiesToEven(v, 2);
}

} // namespace

double BaseIpiItem(const TBaseImpostosItem& v, int TipoIpi)
{
    const double desconto = v.ConsideraDesconto ? v.Desconto : 0;
    if (TipoIpi == 1)
        return v.Mercadoria + v.Despesas + v.Frete - desconto;
    return v.Despesas + v.Mercadoria + v.ValorIpi + v.Frete - desconto;
}

double BasePisCofinsItem(const TBaseImpostosItem& v)
{
    return v.Despesas + v.Mercadoria - v.Desconto + v.Frete;
}

double BaseIssItem(const TBaseImpostosItem& v)
{
    return v.Despesas + v.Mercadoria - (v.ConsideraDesconto ? v.Desconto : 0);
}

double ValorPercentualItem(double Aliquota, double Base)
{
    return Aliquota * Base / 100;
}

bool TributaPisCofins(int TipoPisCofins)
{
    return TipoPisCofins == 1 || TipoPisCofins == 3;
}

TBasesPisCofins BasesPisCofinsLiminar(double Base, double IcmsNfe, double CombatePobreza,
                                      const TDeducoesPisCofins& deduz)
{
    const auto base = [&](bool icms, bool fecp) {
        const double b = Base - (icms ? IcmsNfe : 0) - (fecp ? CombatePobreza : 0);
        return b < 0 ? 0 : b;
    };
    return {base(deduz.IcmsPis, deduz.FecpPis), base(deduz.IcmsCofins, deduz.FecpCofins)};
}

TMonofasicoItem CalculaIcmsMonofasicoItem(const TMonofasicoEntrada& e)
{
    TMonofasicoItem r;
    const double q = e.Quantidade;
    const auto base = [&] { return r.Base.value_or(e.Base); };
    if (e.Sufixo == u"02") {
        if (!e.BaseLiberada)
            r.Base = q;
        if (!e.ValorLiberado)
            r.ValorIcms = Redonda(2, e.AdRem * base());
    } else if (e.Sufixo == u"15") {
        const double mistura = e.IndiceMistura;
        if (!e.BaseLiberada)
            r.Base = Redonda(4, q - q * mistura / 100);
        if (!e.ValorLiberado)
            r.ValorIcms = Redonda(2, e.AdRem * base());
        if (!e.QbcRetenLiberada)
            r.QbcMonoReten = Redonda(2, mistura / 100 * (base() / (1 - mistura / 100)));
        if (!e.VicmsRetenLiberado) {
            double retido = Redonda(2, e.AdRemReten * r.QbcMonoReten.value_or(e.QbcMonoReten));
            const QString anp = e.ProdutoAnp.trimmed();
            if (e.PercentualDestino > 0 &&
                (anp == u"420102004" || anp == u"420102005" || anp == u"420105001")) {
                // Up to 2 the share is a fraction, above it a percentage.
                const double k = e.PercentualDestino > 2 ? 100 : 1;
                retido = Redonda(2, e.PercentualDestino / k * retido);
            }
            r.VicmsMonoReten = retido;
        }
    } else if (e.Sufixo == u"53") {
        if (!e.BaseLiberada)
            r.Base = q;
        const double operacao = Redonda(2, e.AdRem * base());
        const double diferido = e.IcmsDiferido <= 0 ? 0 : Redonda(2, operacao * e.IcmsDiferido / 100);
        r.VicmsMonoOp = operacao;
        r.VicmsMonoDif = diferido;
        if (!e.ValorLiberado)
            r.ValorIcms = Redonda(2, operacao - diferido);
    } else if (e.Sufixo == u"61") {
        r.Base = 0;
        r.ValorIcms = 0;
        if (!e.QbcRetLiberada)
            r.QbcMonoRet = q;
        if (!e.VicmsRetLiberado)
            r.VicmsMonoRet = Redonda(2, e.AdRemRet * r.QbcMonoRet.value_or(e.QbcMonoRet));
    }
    return r;
}

TDifalPartilha CalculaDifalPartilhaItem(const TDifalPartilhaEntrada& e)
{
    TDifalPartilha p;
    const double B0 = e.Base, Rd = e.AliquotaDestino, Ri = e.AliquotaInterestadual;
    const double Red = e.ReducaoDestino, P = e.Partilha, Pf = e.Pobreza;
    const double w = R2Par(Ri * B0 / 100);
    double D = e.ValorDifal;
    if (e.Forma != u"U") {
        if (Red <= 0 && Pf <= 0)
            p.BaseDestino = e.BaseDifal;
        else {
            // The base grossed up by the destination's rate and the fund.
            double G = R2Par(B0 - w);
            if (Red > 0)
                G = R2Par(G - Red * G / 100);
            double J = (Pf + Rd) / 100;
            if (J >= 1 && Rd < 100)
                J = Rd / 100;
            const double L = R2Par(G / (1 - J));
            p.BaseDestino = L;
            D = R2Par(J * L) - w;
        }
        p.CombatePobreza = Pf <= 0 ? 0 : R2Par(Pf / 100 * B0);
        p.Destino = R2Par((D - p.CombatePobreza) * P / 100);
        p.Inicio = R2Par(D - p.CombatePobreza - p.Destino);
        return p;
    }
    double r = e.BaseDifal;
    p.BaseDestino = r;
    if (Red > 0) {
        r = Redonda(2, r - Red * r / 100);
        D = R2Par(Rd / 100 * r) - w;
    }
    p.Destino = R2Par(P / 100 * D);
    p.Inicio = R2Par(D * (100 - P) / 100);
    p.CombatePobreza = Pf <= 0 ? 0 : R2Par(Pf / 100 * r);
    return p;
}
