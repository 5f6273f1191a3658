// The boleto service's batch: 500 titles with the 59 fields of the boleto
// map, built as the include builds it (the map walked per row, the text
// through ReplaceHexToString) and written, beside QJsonDocument building
// the same array straight from the fields and writing it.
#include "bench/MedianRatio.h"

#include "module/collection/UDeDadosParaJSON.h"
#include "module/collection/U_PlugBoleto_Apoio.h"

#include "platform/db/Field.h"
#include "platform/db/MemDataset.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatFloat.h"

#include <QJsonDocument>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kTitulos = 500;

// Every named column of the map, text except the value (decimal), filled
// with Portuguese text, accents included.
std::unique_ptr<db::MemDataset> Titulos()
{
    auto d = std::make_unique<db::MemDataset>();
    for (const TDeDadosParaJSON& item : ListaCamposBoleto()) {
        if (item.NomeColunaDataSet().isEmpty())
            continue;
        d->AddField(item.NomeColunaDataSet(),
                    item.TipoDoCampoJSON() == TJSONTipoCampo::tpMoney ? db::FieldType::Float
                                                                      : db::FieldType::String,
                    100);
    }
    d->CreateDataSet();
    for (int i = 0; i < kTitulos; ++i) {
        d->Append();
        for (int c = 0; c < d->FieldCount(); ++c) {
            db::Field& f = d->Fields(c);
            if (f.DataType() == db::FieldType::Float)
                f.SetAsFloat(1234.56 + i);
            else
                f.SetAsString(QStringLiteral("Ação São João %1 Á").arg(i * 100 + c));
        }
        d->Post();
    }
    return d;
}

db::MemDataset& Dados()
{
    static std::unique_ptr<db::MemDataset> d = Titulos();
    return *d;
}

void BM_LoteDoServico(benchmark::State& state)
{
    db::MemDataset& titulos = Dados();
    db::MemDataset observacao;
    observacao.AddField(QStringLiteral("OBSERVACAO_BOLETO"), db::FieldType::String, 4000);
    for (auto _ : state) {
        const QJsonArray lote = MontaLoteEnvioPlugBoleto(titulos, observacao);
        const QByteArray texto = TextoJSON(lote);
        benchmark::DoNotOptimize(texto.size());
    }
}
BENCHMARK(BM_LoteDoServico)->Unit(benchmark::kMillisecond);

void BM_QJsonDocumentDireto(benchmark::State& state)
{
    db::MemDataset& titulos = Dados();
    const auto& mapa = ListaCamposBoleto();
    std::vector<const db::Field*> campos;
    for (const TDeDadosParaJSON& item : mapa)
        campos.push_back(item.NomeColunaDataSet().isEmpty() ? nullptr
                                                            : titulos.FindField(item.NomeColunaDataSet()));
    for (auto _ : state) {
        QJsonArray lote;
        for (titulos.First(); !titulos.Eof(); titulos.Next()) {
            QJsonObject o;
            for (std::size_t i = 0; i < mapa.size(); ++i) {
                const db::Field* f = campos[i];
                if (mapa[i].TipoDoCampoJSON() == TJSONTipoCampo::tpBoolean)
                    o.insert(mapa[i].NomeColunaAPI(), f ? f->AsBoolean() : false);
                else if (!f)
                    o.insert(mapa[i].NomeColunaAPI(), QString());
                else if (f->DataType() == db::FieldType::Float)
                    o.insert(mapa[i].NomeColunaAPI(), rtl::FormatFloat(u"#,##0.00", f->AsFloat()));
                else
                    o.insert(mapa[i].NomeColunaAPI(), f->AsString());
            }
            lote.append(o);
        }
        const QByteArray texto = QJsonDocument(lote).toJson(QJsonDocument::Compact);
        benchmark::DoNotOptimize(texto.size());
    }
}
BENCHMARK(BM_QJsonDocumentDireto)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::MedianReporter reporter;
    bench::runMedians(argc, argv, reporter);
    std::printf("batch of %d boletos, ours / QJsonDocument: %.2f\n", kTitulos,
                reporter.ratio("BM_LoteDoServico", "BM_QJsonDocumentDireto"));
}
