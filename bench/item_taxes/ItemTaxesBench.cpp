// Recomputing the taxes of a 500-item invoice whose rules are already
// looked up: for every item its share of the header discount and expenses,
// its ICMS base and value (deferred part taken off), and its ICMS relief —
// the special-regime split on even items, the relief method on odd ones.
// Routines: the module's CalculaIcmsItem, CalculaIcmsDiferido and
// CalculaDesoneracao over the items' values; dataset: the same with every
// item read from and written back to a dataset by field name, as the item
// form keeps it; plain: the same arithmetic written as a loop over an array.
// Each iteration alternates the header discount between 10 and 20, so every
// value moves every time. Prints the medians against the 50 ms target and
// their ratios to the plain loop (target within 3x).
// Run: cmake -DKORDA_BENCH=ON -DCMAKE_BUILD_TYPE=Release, then
// build/bench/bench/item_taxes/bench_item_taxes.
#include "bench/MedianRatio.h"
#include "module/framework/U_RotinasGlobais_Fiscal.h"
#include "module/invoice_items/U_DesoneracaoItem.h"
#include "module/invoice_items/U_ValidaImpostoItem.h"
#include "platform/db/MemDataset.h"
#include "platform/rtl/Rounding.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

constexpr int kItens = 500;
constexpr double kDespesasNota = 35;

struct ValoresItem {
    double aliquota, reducao, mercadoria, frete, ipi, diferido, descontoItem, aliquotaDesoneracao;
};

ValoresItem Valores(int i)
{
    return {i % 3 ? 18.0 : 12.0, i % 4 ? 0.0 : 10.0,  100.0 + i,         i % 5 * 1.5,
            i % 2 ? 3.25 : 0.0,  i % 7 ? 0.0 : 33.33, i % 6 ? 0.0 : 2.0, i % 2 ? 7.0 : 4.5};
}

double TotalProdutos()
{
    double total = 0;
    for (int i = 0; i < kItens; ++i)
        total += Valores(i).mercadoria + Valores(i).descontoItem;
    return total;
}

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
                               "SEQUENCIAL_ITEM_ENTRADA"};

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
            poe("SEQUENCIAL_ITEM_ENTRADA", 900000 + i);
            x.Post();
        }
        return p;
    }();
    return *d;
}

// The last totals of each benchmark, by the discount they ran with (10, 20).
double g_somaRotinas[2], g_somaDataset[2], g_somaPlain[2];

struct Resultado {
    double base = 0, valorIcms = 0, descontoNota = 0, despesas = 0;
    TDesoneracaoItem desoneracao;
};

// One item through the module's routines, as the situation check and the
// relief computation run them.
Resultado RecalculaItem(const ValoresItem& v, double item, double descontos, double total,
                        const TContextoIcmsItem& contexto)
{
    Resultado r;
    double aliquota = v.aliquota, reducao = v.reducao;
    CalculaIcmsItem(aliquota, reducao, r.base, descontos, v.mercadoria, total, kDespesasNota, v.frete, v.ipi,
                    1, 0, r.descontoNota, r.despesas, r.valorIcms, 1, 1, 1, item, 0, 0, v.diferido,
                    v.descontoItem, 0, 0, contexto);
    if (int(item) % 2 == 0) {
        double icms = 0;
        CalculaIcmsDiferido(icms, r.desoneracao.Valor, r.base, aliquota, v.aliquotaDesoneracao);
        r.valorIcms = icms;
    } else {
        TDesoneracaoEntrada e;
        e.Metodo = QStringLiteral("METODO_M");
        e.Aliquota = v.aliquotaDesoneracao;
        e.Base = r.base;
        e.Mercadoria = v.mercadoria;
        e.TipoTributacao = 1;
        e.Beneficio = true;
        CalculaDesoneracao(e, r.desoneracao);
    }
    return r;
}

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
        const double descontos = ++volta % 2 ? 10 : 20;
        double soma = 0;
        for (int i = 0; i < kItens; ++i) {
            Resultado& r = resultados[size_t(i)];
            r = RecalculaItem(itens[size_t(i)], 900000 + i, descontos, total, contexto);
            soma += r.valorIcms + r.desoneracao.Valor;
        }
        benchmark::DoNotOptimize(resultados.data());
        g_somaRotinas[descontos == 10 ? 0 : 1] = soma;
    }
}

// The same, each item read from and written back to a dataset by field
// name, as the item form keeps it.
void BM_ImpostosNota_Dataset(benchmark::State& state)
{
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
            const ValoresItem valores{
                v("ICMS"),      v("REDUCAO_ICMS"),  v("VALOR_MERCADORIA"),    v("VALOR_FRETE"),
                v("VALOR_IPI"), v("ICMS_DIFERIDO"), v("VALOR_DESCONTO_ITEM"), v("ALIQUOTA_DESONERACAO")};
            const Resultado r =
                RecalculaItem(valores, v("SEQUENCIAL_ITEM_ENTRADA"), descontos, total, contexto);
            d.Edit();
            const auto poe = [&d](const char* c, double valor) {
                d.FieldByName(QString::fromUtf8(c)).SetAsFloat(valor);
            };
            poe("BASE_CALCULO_ICMS", r.base);
            poe("VALOR_ICMS_NFE", r.valorIcms);
            poe("DESCONTO_NOTA", r.descontoNota);
            poe("DESPESAS_ACESSORIAS", r.despesas);
            poe("VALOR_DESONERACAO", r.desoneracao.Valor);
            if (!r.desoneracao.Motivo.isNull())
                poe("MOTIVO_DESONERACAO_ICMS", r.desoneracao.Motivo.toFloat());
            d.Post();
            soma += r.valorIcms + r.desoneracao.Valor;
            d.Next();
        }
        g_somaDataset[descontos == 10 ? 0 : 1] = soma;
    }
}

struct ItemPlano {
    ValoresItem v;
    double base, valorIcms, descontoNota, despesas, desoneracao, motivo;
};

double r2(double x)
{
    return rtl::RoundTiesToEven(x, 2);
}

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
            it.descontoNota = r2(bruto * 100 / total * descontos / 100);
            it.despesas = r2(bruto * 100 / total * kDespesasNota / 100);
            const double x = bruto + v.ipi + it.despesas + v.frete - it.descontoNota;
            it.base = r2(x - r2(x * v.reducao / 100));
            it.valorIcms = r2(it.base * v.aliquota / 100) * (1 - v.diferido / 100);
            if (i % 2 == 0) {
                const double icms = (it.base - it.base * v.aliquotaDesoneracao / 100) * v.aliquota / 100;
                it.desoneracao = r2(it.base * v.aliquota / 100 - icms);
                it.valorIcms = r2(icms);
            } else {
                it.desoneracao = v.aliquotaDesoneracao / 100 * it.base;
                it.motivo = it.desoneracao > 0 ? 9 : 0;
            }
            soma += it.valorIcms + it.desoneracao;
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
    bench::Repeat repeat(argc, argv);
    benchmark::Initialize(&repeat.argc, repeat.argv.data());
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::string rotinas = "BM_ImpostosNota_Rotinas", dataset = "BM_ImpostosNota_Dataset",
                      plain = "BM_ImpostosNota_Plain";
    bool concordam = true;
    for (int i = 0; i < 2; ++i)
        concordam = concordam && g_somaRotinas[i] == g_somaPlain[i] && g_somaDataset[i] == g_somaPlain[i];
    std::printf("ImpostosNota (500 items) median: routines %.3f ms (target < 50 ms), plain loops %.3f ms, "
                "ratio %.2f (target <= 3); through the dataset %.3f ms, ratio %.2f; totals %s\n",
                reporter.ms(rotinas), reporter.ms(plain), reporter.ratio(rotinas, plain),
                reporter.ms(dataset), reporter.ratio(dataset, plain), concordam ? "agree" : "DIFFER");
    benchmark::Shutdown();
    return 0;
}
