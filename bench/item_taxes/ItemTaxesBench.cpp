// Recomputing the taxes of a 500-item invoice whose rules are already
// looked up: for every item its share of the header discount and expenses,
// its ICMS base and value (deferred part taken off), and its ICMS relief —
// the special-regime split on even items, the relief method on odd ones;
// its IPI, PIS/COFINS and ISS bases and values (an injunction supplier's
// PIS/COFINS bases on every eighth item); the monophasic fuel ICMS on four
// items in eleven (situations 02, 15, 53, 61); and the DIFAL split on every
// third item (single and double base, with the package's DIFAL base and
// value for the item's rates given as the server answers them).
// Routines: the module's CalculaIcmsItem, CalculaIcmsDiferido,
// CalculaDesoneracao and the item tax routines of U_CalculoImpostosItem over
// the items' values; dataset: the same with every item read from and written
// back to a dataset by field name, as the item form keeps it; plain: the same
// arithmetic written as a loop over an array.
// Each iteration alternates the header discount between 10 and 20, so every
// value moves every time. Prints the medians against the 50 ms target and
// their ratios to the plain loop (target within 3x).
// Run: cmake -DKORDA_BENCH=ON -DCMAKE_BUILD_TYPE=Release, then
// build/bench/bench/item_taxes/bench_item_taxes.
#include "bench/MedianRatio.h"
#include "module/framework/U_RotinasGlobais_Fiscal.h"
#include "module/invoice_items/U_CalculoImpostosItem.h"
#include "module/invoice_items/U_DesoneracaoItem.h"
#include "module/invoice_items/U_ValidaImpostoItem.h"
#include "platform/db/MemDataset.h"
#include "platform/rtl/Rounding.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Besides the loops, this sizes the dataset and the header totals, so all variants must share it.
constexpr int kItens = 500;
// The header's expenses, spread over the items by their share of the product total. Unlike the
// discount, they stay the same in every iteration.
constexpr double kDespesasNota = 35;

// What goes into one item's calculation and nothing that comes out of it. The variants fill it
// from Valores, so they start from equal numbers.
struct ValoresItem {
    double aliquota, reducao, mercadoria, frete, ipi, diferido, descontoItem, aliquotaDesoneracao;
    // IPI, PIS/COFINS and ISS: the situations' tax types and the rates.
    int tipoIpi, tipoPisCofins;
    double aliquotaIpi, aliquotaPis, aliquotaCofins, aliquotaIss;
    bool liminar;
    // Monophasic fuel: the situation's last two digits ("" for none).
    const char* monofasico;
    double quantidade, adRem, mistura, adRemReten, adRemRet, destino, icmsDiferido;
    // DIFAL split ("" for none): the destination's and the interstate rates.
    const char* difal;
    double aliquotaDestino, aliquotaInterestadual, pobreza;
};

// Derives an item from its index alone, with no random numbers, so every variant can rebuild the
// same invoice. The different divisors mix the cases: item 0 has 12% ICMS, a reduced base and a
// deferred part, while item 1 has 18% and neither of them.
ValoresItem Valores(int i)
{
    static const char* const kMonofasicos[] = {"02", "15", "53", "61"};
    ValoresItem v{};
    v.aliquota = i % 3 ? 18.0 : 12.0;
    v.reducao = i % 4 ? 0.0 : 10.0;
    v.mercadoria = 100.0 + i;
    v.frete = i % 5 * 1.5;
    v.ipi = i % 2 ? 3.25 : 0.0;
    v.diferido = i % 7 ? 0.0 : 33.33;
    v.descontoItem = i % 6 ? 0.0 : 2.0;
    v.aliquotaDesoneracao = i % 2 ? 7.0 : 4.5;
    v.tipoIpi = i % 3 ? 1 : 2;
    v.tipoPisCofins = i % 4 ? 1 : 2;
    v.aliquotaIpi = 5;
    v.aliquotaPis = 1.65;
    v.aliquotaCofins = 7.6;
    v.aliquotaIss = i % 10 ? 0.0 : 5.0;
    v.liminar = i % 8 == 0;
    // Items 0 to 3 of every eleven get one of the four situations; the others get an empty string,
    // which the calculations test by its first character.
    v.monofasico = i % 11 < 4 ? kMonofasicos[i % 11] : "";
    v.quantidade = 1000.0 + i;
    v.adRem = 1.2;
    v.mistura = 25;
    v.adRemReten = 1.2;
    v.adRemRet = 1.1;
    v.destino = i % 2 ? 50.0 : 0.0;
    v.icmsDiferido = 33.33;
    // Items 1, 7 and 13 use the single base and items 4, 10 and 16 the double one. As pobreza is 2
    // on even items only, it is above zero for each double-base item and zero for each single-base
    // one.
    v.difal = i % 3 == 1 ? (i % 2 ? "U" : "D") : "";
    v.aliquotaDestino = 18;
    v.aliquotaInterestadual = 12;
    v.pobreza = i % 2 ? 0.0 : 2.0;
    return v;
}

double RoundAway(double x, int casas)
{
    return rtl::RoundHalfAwayFromZero(x, casas);
}

// The server package's DIFAL base and value for the item's rates: the
// single base is the ICMS base, the double one is grossed up by the
// destination's rate; the value is the destination's rate less the
// interstate one, on the base (single) or on the ICMS base (double).
void PacoteDifal(const char* forma, double base, double aliquotaDestino, double aliquotaInterestadual,
                 double& baseDifal, double& valorDifal)
{
    // With a base of 100 and rates of 18 and 12, the single form gives 18 - 12 = 6. The double
    // form raises the base to 88 / 0.82 = 107.32, takes 18% of it, 19.32, and subtracts 12, which
    // leaves 7.32.
    const bool unica = forma[0] == 'U';
    // A destination rate of 100 or more would make the divisor zero or negative, so the base is
    // then left as it is.
    baseDifal = unica || aliquotaDestino >= 100
                    ? base
                    : rtl::RoundTiesToEven(
                          (base - base * aliquotaInterestadual / 100) / (1 - aliquotaDestino / 100), 2);
    const double destino = rtl::RoundTiesToEven(baseDifal * aliquotaDestino / 100, 2);
    valorDifal = rtl::RoundTiesToEven(
        destino - rtl::RoundTiesToEven((unica ? baseDifal : base) * aliquotaInterestadual / 100, 2), 2);
}

// The denominator for sharing out the header discount and expenses. The item discount is added
// back because the shares are taken on the gross value. The goods add up to 174750 and the 84
// discounted items add 2 each, giving 174918.
double TotalProdutos()
{
    double total = 0;
    for (int i = 0; i < kItens; ++i)
        total += Valores(i).mercadoria + Valores(i).descontoItem;
    return total;
}

// The dataset has exactly these fields, all of them floats. A name used by Itens or the dataset
// benchmark has to be listed here as well.
const char* const kCampos[] = {"ICMS",
                               "REDUCAO_ICMS",
                               "BASE_CALCULO_ICMS",
                               "VALOR_MERCADORIA",
                               "VALOR_FRETE",
                               "VALOR_IPI",
                               "DESPESAS_ACESSORIAS",
                               "DESCONTO_NOTA",
                               "VALOR_ICMS_NFE",
                               "ICMS_DIFERIDO",
                               "VALOR_DESCONTO_ITEM",
                               "ALIQUOTA_DESONERACAO",
                               "VALOR_DESONERACAO",
                               "MOTIVO_DESONERACAO_ICMS",
                               "SEQUENCIAL_ITEM_ENTRADA",
                               "QUANTIDADE_UND",
                               "BASE_CALCULO_IPI",
                               "VALOR_IPI_NFE",
                               "BASE_CALCULO_PIS",
                               "BASE_CALCULO_COFINS",
                               "VALOR_PIS_NFE",
                               "VALOR_COFINS_NFE",
                               "BASE_CALCULO_ISS",
                               "VALOR_ISS",
                               "VICMSMONORETEN",
                               "VICMSMONORET",
                               "DIFAL_BASE_ICMS_DESTINO",
                               "DIFAL_VALOR_ICMS_DESTINO",
                               "DIFAL_VALOR_COMBATE_POBREZA",
                               "DIFAL_VALOR_ICMS_INICIO"};

// Creates and fills the dataset on first call and returns the same one afterwards, so the
// benchmark edits rows that earlier runs have already written to.
db::MemDataset& Itens()
{
    // Never freed: the process ends with it.
    static db::MemDataset* d = [] {
        auto* p = new db::MemDataset;
        db::MemDataset& x = *p;
        for (const char* c : kCampos)
            x.AddField(QString::fromUtf8(c), db::FieldType::Float);
        x.CreateDataSet();
        for (int i = 0; i < kItens; ++i) {
            const ValoresItem v = Valores(i);
            x.Append();
            const auto poe = [&x](const char* c, double valor) {
                x.FieldByName(QString::fromUtf8(c)).SetAsFloat(valor);
            };
            poe("ICMS", v.aliquota);
            poe("REDUCAO_ICMS", v.reducao);
            poe("VALOR_MERCADORIA", v.mercadoria);
            poe("VALOR_FRETE", v.frete);
            poe("VALOR_IPI", v.ipi);
            poe("ICMS_DIFERIDO", v.diferido);
            poe("VALOR_DESCONTO_ITEM", v.descontoItem);
            poe("ALIQUOTA_DESONERACAO", v.aliquotaDesoneracao);
            // The dataset loop gets the item's index back by subtracting 900000. The offset is
            // even, so item number and index are both odd or both even, and every variant picks
            // the same relief method for an item.
            poe("SEQUENCIAL_ITEM_ENTRADA", 900000 + i);
            poe("QUANTIDADE_UND", v.quantidade);
            x.Post();
        }
        return p;
    }();
    return *d;
}

// The last totals of each benchmark, by the discount they ran with (10, 20).
double g_somaRotinas[2], g_somaDataset[2], g_somaPlain[2];

// Everything computed for one item. The bases are kept for writing back to the dataset but stay
// out of Soma, so a wrong base shows up in the totals only through the value computed from it.
struct Resultado {
    double base = 0, valorIcms = 0, descontoNota = 0, despesas = 0;
    TDesoneracaoItem desoneracao;
    double baseIpi = 0, valorIpi = 0, basePis = 0, baseCofins = 0, valorPis = 0, valorCofins = 0;
    double baseIss = 0, valorIss = 0;
    TMonofasicoItem monofasico;
    TDifalPartilha difal;

    // What every variant adds up, so that they can be compared.
    double Soma() const
    {
        // Values the item does not have count as zero. The terms stand in the same order as in the
        // plain loop: floating-point sums depend on the order, and main compares the totals
        // exactly.
        return valorIcms + desoneracao.Valor + valorIpi + valorPis + valorCofins + valorIss +
               monofasico.ValorIcms.value_or(0) + monofasico.VicmsMonoReten.value_or(0) +
               monofasico.VicmsMonoRet.value_or(0) + difal.Destino + difal.CombatePobreza + difal.Inicio;
    }
};

// One item through the module's routines, as the situation check and the
// relief computation run them.
Resultado RecalculaItem(const ValoresItem& v, double item, double descontos, double total,
                        const TContextoIcmsItem& contexto)
{
    Resultado r;
    // Working copies, since the item itself is const. The deferral call below takes aliquota as it
    // stands after CalculaIcmsItem.
    double aliquota = v.aliquota, reducao = v.reducao;
    CalculaIcmsItem(aliquota, reducao, r.base, descontos, v.mercadoria, total, kDespesasNota, v.frete, v.ipi,
                    1, 0, r.descontoNota, r.despesas, r.valorIcms, 1, 1, 1, item, 0, 0, v.diferido,
                    v.descontoItem, 0, 0, contexto);
    // On even items the ICMS from CalculaIcmsDiferido replaces the one just computed, including
    // the deferred part taken off there. As the plain loop writes it, a base of 100 at 18% with
    // 4.5% relief gives 95.5 * 18% = 17.19 of ICMS and 0.81 of relief.
    if (int(item) % 2 == 0) {
        double icms = 0;
        CalculaIcmsDiferido(icms, r.desoneracao.Valor, r.base, aliquota, v.aliquotaDesoneracao);
        r.valorIcms = icms;
    } else {
        // On odd items the ICMS value stays as it was and only the relief is added. In the plain
        // loop's terms it is the relief rate applied to the base, so 7% of 100 gives 7.
        TDesoneracaoEntrada e;
        e.Metodo = QStringLiteral("METODO_M");
        e.Aliquota = v.aliquotaDesoneracao;
        e.Base = r.base;
        e.Mercadoria = v.mercadoria;
        e.TipoTributacao = 1;
        e.Beneficio = true;
        CalculaDesoneracao(e, r.desoneracao);
    }

    // The shares of expenses and discount come out of CalculaIcmsItem, so the other taxes can only
    // be computed after it.
    TBaseImpostosItem b;
    b.Mercadoria = v.mercadoria;
    b.Despesas = r.despesas;
    b.Desconto = r.descontoNota;
    b.Frete = v.frete;
    b.ValorIpi = v.ipi;
    r.baseIpi = BaseIpiItem(b, v.tipoIpi);
    r.valorIpi = v.tipoIpi == 1 ? ValorPercentualItem(v.aliquotaIpi, r.baseIpi) : 0;
    r.basePis = r.baseCofins = BasePisCofinsItem(b);
    // Takes the ICMS off the PIS base, so valorIcms must already hold its final value. In the
    // plain loop this case lowers the PIS base alone and leaves the COFINS base untouched.
    if (v.liminar) {
        const TBasesPisCofins l =
            BasesPisCofinsLiminar(r.basePis, r.valorIcms, 0, {true, false, false, false});
        r.basePis = l.Pis;
        r.baseCofins = l.Cofins;
    }
    if (TributaPisCofins(v.tipoPisCofins)) {
        r.valorPis = ValorPercentualItem(v.aliquotaPis, r.basePis);
        r.valorCofins = ValorPercentualItem(v.aliquotaCofins, r.baseCofins);
    }
    r.baseIss = BaseIssItem(b);
    r.valorIss = ValorPercentualItem(v.aliquotaIss, r.baseIss);

    if (*v.monofasico) {
        TMonofasicoEntrada m;
        m.Sufixo = QString::fromLatin1(v.monofasico);
        m.Quantidade = v.quantidade;
        m.AdRem = v.adRem;
        m.IndiceMistura = v.mistura;
        m.AdRemReten = v.adRemReten;
        m.AdRemRet = v.adRemRet;
        m.PercentualDestino = v.destino;
        m.ProdutoAnp = QStringLiteral("420102004");
        m.IcmsDiferido = v.icmsDiferido;
        r.monofasico = CalculaIcmsMonofasicoItem(m);
    }
    if (*v.difal) {
        TDifalPartilhaEntrada d;
        d.Forma = QString::fromLatin1(v.difal);
        d.Base = r.base;
        d.AliquotaDestino = v.aliquotaDestino;
        d.AliquotaInterestadual = v.aliquotaInterestadual;
        d.Pobreza = v.pobreza;
        // Fills BaseDifal and ValorDifal, standing in for the server's answer. It has to come
        // before CalculaDifalPartilhaItem, which splits the value.
        PacoteDifal(v.difal, r.base, v.aliquotaDestino, v.aliquotaInterestadual, d.BaseDifal, d.ValorDifal);
        r.difal = CalculaDifalPartilhaItem(d);
    }
    return r;
}

// Only the country code is supplied, as a constant callback, so no lookup enters the measured
// time.
TContextoIcmsItem Contexto()
{
    TContextoIcmsItem c;
    c.CodigoPaisEmpresa = [] { return 1058; };
    return c;
}

// The module's routines over the items' values.
void BM_ImpostosNota_Rotinas(benchmark::State& state)
{
    std::vector<ValoresItem> itens;
    for (int i = 0; i < kItens; ++i)
        itens.push_back(Valores(i));
    std::vector<Resultado> resultados(kItens);
    const double total = TotalProdutos();
    const TContextoIcmsItem contexto = Contexto();
    int volta = 0;
    for (auto _ : state) {
        // volta is raised before the test, so odd passes, the first included, use 10 and even ones
        // 20.
        const double descontos = ++volta % 2 ? 10 : 20;
        double soma = 0;
        for (int i = 0; i < kItens; ++i) {
            Resultado& r = resultados[size_t(i)];
            // The item number is passed as 900000 + i, matching what the dataset stores in
            // SEQUENCIAL_ITEM_ENTRADA.
            r = RecalculaItem(itens[size_t(i)], 900000 + i, descontos, total, contexto);
            soma += r.Soma();
        }
        benchmark::DoNotOptimize(resultados.data());
        g_somaRotinas[descontos == 10 ? 0 : 1] = soma;
    }
}

// The same, each item read from and written back to a dataset by field
// name, as the item form keeps it.
void BM_ImpostosNota_Dataset(benchmark::State& state)
{
    // The fields read in this loop are never among those written, for instance VALOR_IPI is read
    // and VALOR_IPI_NFE written. Each pass therefore starts from the same inputs, however often
    // the dataset has been processed.
    db::MemDataset& d = Itens();
    const double total = TotalProdutos();
    const TContextoIcmsItem contexto = Contexto();
    int volta = 0;
    for (auto _ : state) {
        const double descontos = ++volta % 2 ? 10 : 20;
        double soma = 0;
        d.First();
        while (!d.Eof()) {
            const auto v = [&d](const char* c) { return d.FieldByName(QString::fromUtf8(c)).AsFloat(); };
            const double item = v("SEQUENCIAL_ITEM_ENTRADA");
            // The rules' types and rates of the item, looked up before.
            ValoresItem valores = Valores(int(item) - 900000);
            valores.aliquota = v("ICMS");
            valores.reducao = v("REDUCAO_ICMS");
            valores.mercadoria = v("VALOR_MERCADORIA");
            valores.frete = v("VALOR_FRETE");
            valores.ipi = v("VALOR_IPI");
            valores.diferido = v("ICMS_DIFERIDO");
            valores.descontoItem = v("VALOR_DESCONTO_ITEM");
            valores.aliquotaDesoneracao = v("ALIQUOTA_DESONERACAO");
            valores.quantidade = v("QUANTIDADE_UND");
            const Resultado r = RecalculaItem(valores, item, descontos, total, contexto);
            // The row is put into edit mode before the first write and posted before moving on, so
            // each item is one edit.
            d.Edit();
            const auto poe = [&d](const char* c, double valor) {
                d.FieldByName(QString::fromUtf8(c)).SetAsFloat(valor);
            };
            poe("BASE_CALCULO_ICMS", r.base);
            poe("VALOR_ICMS_NFE", r.valorIcms);
            poe("DESCONTO_NOTA", r.descontoNota);
            poe("DESPESAS_ACESSORIAS", r.despesas);
            poe("VALOR_DESONERACAO", r.desoneracao.Valor);
            // Written only when the relief has a reason. Otherwise the field keeps whatever it
            // held, as do the two monophasic fields below when their value is absent.
            if (!r.desoneracao.Motivo.isNull())
                poe("MOTIVO_DESONERACAO_ICMS", r.desoneracao.Motivo.toFloat());
            poe("BASE_CALCULO_IPI", r.baseIpi);
            poe("VALOR_IPI_NFE", r.valorIpi);
            poe("BASE_CALCULO_PIS", r.basePis);
            poe("BASE_CALCULO_COFINS", r.baseCofins);
            poe("VALOR_PIS_NFE", r.valorPis);
            poe("VALOR_COFINS_NFE", r.valorCofins);
            poe("BASE_CALCULO_ISS", r.baseIss);
            poe("VALOR_ISS", r.valorIss);
            if (r.monofasico.VicmsMonoReten)
                poe("VICMSMONORETEN", *r.monofasico.VicmsMonoReten);
            if (r.monofasico.VicmsMonoRet)
                poe("VICMSMONORET", *r.monofasico.VicmsMonoRet);
            poe("DIFAL_BASE_ICMS_DESTINO", r.difal.BaseDestino);
            poe("DIFAL_VALOR_ICMS_DESTINO", r.difal.Destino);
            poe("DIFAL_VALOR_COMBATE_POBREZA", r.difal.CombatePobreza);
            poe("DIFAL_VALOR_ICMS_INICIO", r.difal.Inicio);
            d.Post();
            soma += r.Soma();
            d.Next();
        }
        g_somaDataset[descontos == 10 ? 0 : 1] = soma;
    }
}

// An item's inputs with its ICMS results beside them, in one array. The other taxes live in local
// variables of the loop and reach only the total.
struct ItemPlano {
    ValoresItem v;
    double base, valorIcms, descontoNota, despesas, desoneracao, motivo;
};

// Used for the ICMS, relief and DIFAL values, while the monophasic part rounds with RoundAway. The
// two must not be swapped: they treat ties differently, and main compares the totals exactly.
double r2(double x)
{
    return rtl::RoundTiesToEven(x, 2);
}

// Repeats in plain arithmetic what RecalculaItem gets from the module, and serves as the reference
// for both time and totals. A change to a rule in the module has to be repeated here, with the
// same rounding steps and order of operations.
void BM_ImpostosNota_Plain(benchmark::State& state)
{
    std::vector<ItemPlano> itens(kItens);
    for (int i = 0; i < kItens; ++i)
        itens[size_t(i)].v = Valores(i);
    const double total = TotalProdutos();
    int volta = 0;
    for (auto _ : state) {
        const double descontos = ++volta % 2 ? 10 : 20;
        double soma = 0;
        for (int i = 0; i < kItens; ++i) {
            ItemPlano& it = itens[size_t(i)];
            const ValoresItem& v = it.v;
            const double bruto = v.mercadoria + v.descontoItem;
            // For item 1 with a discount of 10, the gross value is 101 and its shares are 0.01 of
            // the discount and 0.02 of the expenses. That makes x = 101 + 3.25 + 0.02 + 1.50 -
            // 0.01 = 105.76, which is also the base, as there is no reduction.
            it.descontoNota = r2(bruto * 100 / total * descontos / 100);
            it.despesas = r2(bruto * 100 / total * kDespesasNota / 100);
            const double x = bruto + v.ipi + it.despesas + v.frete - it.descontoNota;
            it.base = r2(x - r2(x * v.reducao / 100));
            // The deferred part comes off after the rounding and the result is not rounded again.
            // At 33.33% deferred, 66.67% of the rounded value remains.
            it.valorIcms = r2(it.base * v.aliquota / 100) * (1 - v.diferido / 100);
            // Even items throw away the value just computed and take the ICMS after relief,
            // rounded. Odd items keep it and leave their relief unrounded: 7% of 105.76 stays
            // 7.4032.
            if (i % 2 == 0) {
                const double icms = (it.base - it.base * v.aliquotaDesoneracao / 100) * v.aliquota / 100;
                it.desoneracao = r2(it.base * v.aliquota / 100 - icms);
                it.valorIcms = r2(icms);
            } else {
                it.desoneracao = v.aliquotaDesoneracao / 100 * it.base;
                it.motivo = it.desoneracao > 0 ? 9 : 0;
            }

            // IPI, PIS/COFINS, ISS.
            const double semIpi = v.mercadoria + it.despesas + v.frete - it.descontoNota;
            // Type 1 leaves the item's IPI out of the base and charges the rate on it. The other
            // type keeps the IPI in the base but has no value.
            const double baseIpi =
                v.tipoIpi == 1 ? semIpi : it.despesas + v.mercadoria + v.ipi + v.frete - it.descontoNota;
            const double valorIpi = v.tipoIpi == 1 ? v.aliquotaIpi * baseIpi / 100 : 0;
            double basePis = it.despesas + v.mercadoria - it.descontoNota + v.frete;
            const double baseCofins = basePis;
            // Every eighth item is an even one, so the ICMS taken off here is the rounded value
            // from the relief branch. The base stops at zero if the ICMS exceeds it.
            if (v.liminar)
                basePis = basePis - it.valorIcms < 0 ? 0 : basePis - it.valorIcms;
            const bool pisCofins = v.tipoPisCofins == 1 || v.tipoPisCofins == 3;
            const double valorPis = pisCofins ? v.aliquotaPis * basePis / 100 : 0;
            const double valorCofins = pisCofins ? v.aliquotaCofins * baseCofins / 100 : 0;
            const double baseIss = it.despesas + v.mercadoria - it.descontoNota;
            const double valorIss = v.aliquotaIss * baseIss / 100;

            // Monophasic fuel ICMS.
            const char* m = v.monofasico;
            const double q = v.quantidade;
            double monoIcms = 0, monoReten = 0, monoRet = 0;
            if (m[0] == '0' && m[1] == '2') {
                monoIcms = RoundAway(v.adRem * q, 2);
            } else if (m[0] == '1') {
                // For item 1, with 1001 units and a blend of 25%, the own quantity is 750.75 and
                // the blended one 250.25. The own ICMS is 1.2 * 750.75 = 900.90 and the retained
                // one 1.2 * 250.25 = 300.30, of which 50%, 150.15, is kept.
                const double base = RoundAway(q - q * v.mistura / 100, 4);
                const double qbc = RoundAway(v.mistura / 100 * (base / (1 - v.mistura / 100)), 2);
                double retido = RoundAway(v.adRemReten * qbc, 2);
                // A share above 2 is read as a percentage and a smaller one as a plain factor, so
                // 50 and 0.5 both halve the value. With zero the retained amount stays whole.
                if (v.destino > 0)
                    retido = RoundAway(v.destino / (v.destino > 2 ? 100 : 1) * retido, 2);
                monoIcms = RoundAway(v.adRem * base, 2);
                monoReten = retido;
            } else if (m[0] == '5') {
                const double operacao = RoundAway(v.adRem * q, 2);
                // Item 2 has 1002 units: 1.2 * 1002 = 1202.40, of which 33.33% or 400.76 is
                // deferred, leaving 801.64.
                const double diferido =
                    v.icmsDiferido <= 0 ? 0 : RoundAway(operacao * v.icmsDiferido / 100, 2);
                monoIcms = RoundAway(operacao - diferido, 2);
            } else if (m[0] == '6') {
                monoRet = RoundAway(v.adRemRet * q, 2);
            }

            // DIFAL split.
            double destino = 0, pobreza = 0, inicio = 0;
            if (*v.difal) {
                const double B0 = it.base, Rd = v.aliquotaDestino, Ri = v.aliquotaInterestadual,
                             Pf = v.pobreza;
                double r = 0, t = 0;
                PacoteDifal(v.difal, B0, Rd, Ri, r, t);
                const double w = r2(Ri * B0 / 100);
                if (v.difal[0] != 'U') {
                    double D = t;
                    if (Pf > 0) {
                        // With a poverty rate the value is worked out again with both rates in the
                        // gross-up. For a base of 100 and rates of 18, 12 and 2: G = 88, J = 0.20,
                        // L = 110 and D = 22 - 12 = 10. The poverty part is then 2 and destino 8.
                        const double G = r2(B0 - w);
                        double J = (Pf + Rd) / 100;
                        // If the two rates together reach 100%, the destination's rate is used
                        // alone, which keeps 1 - J above zero.
                        if (J >= 1 && Rd < 100)
                            J = Rd / 100;
                        const double L = r2(G / (1 - J));
                        D = r2(J * L) - w;
                    }
                    pobreza = Pf <= 0 ? 0 : r2(Pf / 100 * B0);
                    // The destination's share is fixed at 100%, so destino takes the whole value
                    // and inicio comes out as zero, here and in the single-base branch.
                    destino = r2((D - pobreza) * 100 / 100);
                    inicio = r2(D - pobreza - destino);
                } else {
                    destino = r2(100.0 / 100 * t);
                    inicio = r2(t * (100 - 100.0) / 100);
                    // The single form takes the poverty part from the DIFAL base r, where the
                    // double form takes it from the ICMS base. In the single form it is not
                    // subtracted from destino.
                    pobreza = Pf <= 0 ? 0 : r2(Pf / 100 * r);
                }
            }
            // Keep the terms in the order of Resultado::Soma, or the last bits of the totals may
            // differ and main would report a difference.
            soma += it.valorIcms + it.desoneracao + valorIpi + valorPis + valorCofins + valorIss + monoIcms +
                    monoReten + monoRet + destino + pobreza + inicio;
        }
        benchmark::DoNotOptimize(itens.data());
        g_somaPlain[descontos == 10 ? 0 : 1] = soma;
    }
}

BENCHMARK(BM_ImpostosNota_Rotinas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImpostosNota_Dataset)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImpostosNota_Plain)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::MedianReporter reporter;
    // Has to finish before anything is read: it fills both the reporter's medians and the global
    // totals.
    bench::runMedians(argc, argv, reporter);
    // These must match the registered function names exactly, since the reporter finds its results
    // by them.
    const std::string rotinas = "BM_ImpostosNota_Rotinas", dataset = "BM_ImpostosNota_Dataset",
                      plain = "BM_ImpostosNota_Plain";
    bool concordam = true;
    // Compares with no tolerance, for both discounts, so a difference of a single bit counts. The
    // outcome is only printed and the exit code stays 0 either way.
    for (int i = 0; i < 2; ++i)
        concordam = concordam && g_somaRotinas[i] == g_somaPlain[i] && g_somaDataset[i] == g_somaPlain[i];
    std::printf("ImpostosNota (500 items) median: routines %.3f ms (target < 50 ms), plain loops %.3f ms, "
                "ratio %.2f (target <= 3); through the dataset %.3f ms, ratio %.2f; totals %s\n",
                reporter.ms(rotinas), reporter.ms(plain), reporter.ratio(rotinas, plain),
                reporter.ms(dataset), reporter.ratio(dataset, plain), concordam ? "agree" : "DIFFER");
    return 0;
}
