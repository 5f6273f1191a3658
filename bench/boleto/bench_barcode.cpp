// Barcodes and typeable lines of the boleto component over three banks, a
// spread of due dates (across the factor's restart) and values, beside a bare
// loop that builds the same digits from pre-padded fields with the same
// check-digit routines. The ratio of the medians is printed at the end.
#include "platform/boleto/Barcode.h"
#include "platform/boleto/Title.h"
#include "platform/rtl/CheckDigits.h"
#include "platform/rtl/DateTime.h"

#include "bench/MedianRatio.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int kCases = 1000;

struct Case {
    boleto::Title title;
    // The same fields, padded once, for the bare loop.
    QString bank, agency4, account, portfolio, number, code7;
    double due = 0;
    double value = 0;
};

QString pad(const QString& v, int n)
{
    return QString(n - v.size(), u'0') + v;
}

const std::vector<Case>& cases()
{
    static const std::vector<Case> all = [] {
        std::vector<Case> v;
        const char* const banks[] = {"237", "341", "756"};
        for (int i = 0; i < kCases; ++i) {
            Case c;
            c.bank = QString::fromLatin1(banks[i % 3]);
            c.agency4 = pad(QString::number(1000 + i % 900), 4);
            const QString account = QString::number(10000 + i * 7 % 80000);
            c.number = QString::number(100 + i * 37);
            c.portfolio = c.bank == u"237"   ? QStringLiteral("09")
                          : c.bank == u"341" ? QStringLiteral("109")
                                             : QStringLiteral("1");
            c.code7 = pad(QString::number(123456 + i), 7);
            c.due = rtl::EncodeDate(2024, 6, 1) + i % 700;
            c.value = 0.01 + i * 123.45;
            c.account = account;
            boleto::Title& t = c.title;
            t.beneficiary.account.bankCode = c.bank;
            t.beneficiary.account.agency = c.agency4;
            t.beneficiary.account.account = account;
            t.beneficiary.code = c.code7;
            t.portfolio = c.portfolio;
            t.number = c.number;
            t.instalment = QStringLiteral("001");
            t.dueDate = c.due;
            t.value = c.value;
            v.push_back(std::move(c));
        }
        return v;
    }();
    return all;
}

QString field(const QString& digits)
{
    return digits + QString::number(rtl::collectionDigit(digits, 10));
}

QString bare(const Case& c)
{
    static const double base = rtl::EncodeDate(1997, 10, 7);
    const long long days = static_cast<long long>(std::floor(c.due) - base);
    const QString factor = QString::number((days - 1000) % 9000 + 1000);
    const QString value = pad(QString::number(std::llround(c.value * 100)), 10);
    QString free;
    if (c.bank == u"237") {
        free = c.agency4 + c.portfolio + pad(c.number, 11) + pad(c.account, 7) + u'0';
    } else if (c.bank == u"341") {
        const QString account5 = pad(c.account, 5);
        const QString n8 = pad(c.number, 8);
        free = c.portfolio + n8 +
               QString::number(rtl::collectionDigit(c.agency4 + account5 + c.portfolio + n8, 10)) +
               c.agency4 + account5 + QString::number(rtl::collectionDigit(c.agency4 + account5, 10)) +
               QStringLiteral("000");
    } else {
        const QString n7 = pad(c.number, 7);
        const QString t = c.agency4 + pad(c.code7, 10) + n7;
        static constexpr int w[4] = {3, 1, 9, 7};
        int sum = 0;
        for (qsizetype i = 0; i < t.size(); ++i)
            sum += (t.at(i).unicode() - u'0') * w[i % 4];
        const int r = sum % 11;
        free = c.portfolio + c.agency4 + QStringLiteral("01") + c.code7 + n7 +
               QString::number(r <= 1 ? 0 : 11 - r) + QStringLiteral("001");
    }
    const QString body = c.bank + u'9' + factor + value + free;
    const int r = rtl::modulo11(body, 9, true).toInt();
    const QString code = body.left(4) + QString::number(r <= 1 ? 1 : 11 - r) + body.mid(4);
    return field(code.left(4) + code.mid(19, 5)) + field(code.mid(24, 10)) + field(code.mid(34, 10)) +
           code.mid(4, 1) + code.mid(5, 14) + code;
}

void bareLoop(benchmark::State& state)
{
    const auto& all = cases();
    for (auto _ : state) {
        for (const Case& c : all)
            benchmark::DoNotOptimize(bare(c));
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kCases);
}

void component(benchmark::State& state)
{
    const auto& all = cases();
    for (auto _ : state) {
        for (const Case& c : all)
            benchmark::DoNotOptimize(boleto::makeBarcode(c.title));
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kCases);
}

// 1000 iterations of 1000 titles: 10^6 barcodes per repetition.
BENCHMARK(bareLoop)->Name("Bare_barcode_loop")->Iterations(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(component)->Name("Boleto_makeBarcode")->Iterations(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The bare loop must give the component's digits, or the ratio means nothing.
    for (const Case& c : cases()) {
        const boleto::Barcode b = boleto::makeBarcode(c.title);
        if (bare(c) != b.typeableLine + b.digits) {
            std::fprintf(stderr, "bare loop differs for bank %s\n", c.bank.toLatin1().constData());
            return 1;
        }
    }
    bench::Repeat repeat(argc, argv);
    benchmark::Initialize(&repeat.argc, repeat.argv.data());
    if (benchmark::ReportUnrecognizedArguments(repeat.argc, repeat.argv.data()))
        return 1;
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nBoleto_makeBarcode / Bare_barcode_loop (target <= 1.50): %.2f\n",
                reporter.ratio("Boleto_makeBarcode/iterations:1000", "Bare_barcode_loop/iterations:1000"));
    benchmark::Shutdown();
    return 0;
}
