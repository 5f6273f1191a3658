// The NF-e text generator on 200 incoming supply invoices of 30 items
// (assembly, accent removal, 200 log upserts, one file write) and on one
// invoice of 990 items, each beside a raw write of the same bytes with
// QFile. Prints the medians and their ratio. Run: cmake -DKORDA_BENCH=ON
// -DCMAKE_BUILD_TYPE=Release, then build/bench/nfe_text/bench_nfe_text.
#include "bench/RawSql.h"
#include "hostdb/HostDb.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/invoice_entry/U_NFe.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Routines.h"
#include "platform/ui/Dialogs.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using bench::exec;

// Answers the success message.
class Ok : public ui::DialogService {
public:
    ui::DialogAnswer run(const ui::DialogRequest&) override { return {ui::mrOk, {}}; }
};

struct Fixture {
    std::unique_ptr<db::Database> database;
    QTemporaryDir pasta;
    Ok ok;
    sqlite3* handle() const { return static_cast<sqlite3*>(database->Handle()); }
};

void invoices(sqlite3* h, int first, int count, int items)
{
    sqlite3_stmt* nota = nullptr;
    sqlite3_prepare_v2(
        h,
        "INSERT INTO KORDA_MAT__NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR,"
        " NOTA_ENTRADA, SERIE, DATA_EMISSAO, DATA_ENTRADA, TOTAL_PRODUTOS, VALOR_IPI, FRETE, DESCONTOS,"
        " DESPESAS_ACESSORIAS, VALOR_TOTAL, SITUACAO, ORIGEM, SEQUENCIAL_CATEGORIA_ENTRADA, TIPO_FRETE,"
        " ESPECIE_VOLUMES, PESO_BRUTO, PESO_LIQUIDO, ID_NOTA_FISCAL, OBSERVACOES_ADICIONAIS)"
        " VALUES (?1, 1, 1, ?1 + 1000, '1', 41729, 41731, 20, 1, 0, 0, 0, 21, 'A', 'M', 1, 'C', 'CAIXA',"
        " 12.5, 12, ?1, 'Observação da nota com acentuação')",
        -1, &nota, nullptr);
    sqlite3_stmt* item = nullptr;
    sqlite3_prepare_v2(
        h,
        "INSERT INTO KORDA_MAT__ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA,"
        " CODIGO_MATERIAL, CODIGO_NATUREZA_OPERACAO, UNIDADE_ENTRADA, QUANTIDADE, QUANTIDADE_UND,"
        " VALOR_UNITARIO_ITEM, VALOR_TOTAL, SITUACAO_TRIBUTARIA_ICMS, MODALIDADE_ICMS, BASE_CALCULO_ICMS,"
        " ALIQUOTA_ICMS_NFE, VALOR_ICMS_NFE, SITUACAO_TRIBUTARIA_IPI, BASE_CALCULO_IPI, ALIQUOTA_IPI_NFE,"
        " VALOR_IPI_NFE, SITUACAO_TRIBUTARIA_PIS, BASE_CALCULO_PIS, ALIQUOTA_PERCENTUAL_PIS, VALOR_PIS_NFE,"
        " SITUACAO_TRIBUTARIA_COFINS, BASE_CALCULO_COFINS, ALIQUOTA_PERCENTUAL_COFINS, VALOR_COFINS_NFE,"
        " DETALHES) VALUES (?1, ?2, 'M1', 1102, 'UN', 2, 2, 10, 20, '000', 3, 20, 18, 3.6, '050', 20, 5,"
        " 1, '099', 20, 1.65, 0.33, '001', 20, 7.6, 1.52, 'Peça de reposição nº ' || ?1)",
        -1, &item, nullptr);
    sqlite3_stmt* trib = nullptr;
    sqlite3_prepare_v2(
        h,
        "INSERT INTO KORDA_MAT__TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA,"
        " CODIGO_TIPO_IMPOSTO, CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO)"
        " VALUES (?1 * 10 + ?2, ?1, ?2, 1102, 20, 18, 3.6)",
        -1, &trib, nullptr);
    exec(h, "BEGIN");
    int itemId = first * 1000;
    for (int n = first; n < first + count; ++n) {
        sqlite3_bind_int(nota, 1, n);
        sqlite3_step(nota);
        sqlite3_reset(nota);
        for (int t = 1; t <= 4; ++t) {
            sqlite3_bind_int(trib, 1, n);
            sqlite3_bind_int(trib, 2, t);
            sqlite3_step(trib);
            sqlite3_reset(trib);
        }
        for (int i = 0; i < items; ++i) {
            sqlite3_bind_int(item, 1, ++itemId);
            sqlite3_bind_int(item, 2, n);
            sqlite3_step(item);
            sqlite3_reset(item);
        }
    }
    exec(h, "COMMIT");
    sqlite3_finalize(nota);
    sqlite3_finalize(item);
    sqlite3_finalize(trib);
}

Fixture& fixture()
{
    static Fixture f = [] {
        Fixture x;
        x.database = hostdb::createDatabase(QStringLiteral(":memory:"));
        IniciaBiblioteca();
        DBSync(nullptr, x.database->Handle(), nullptr);
        sqlite3* h = x.handle();
        db::dialect::setSessionUser(h, QStringLiteral("DEMO"), 100);
        std::vector<rtl::Variant> empresa{rtl::Variant(1)};
        db::routines::callRoutine(h, QStringLiteral("KORDA.PKG_KORDA.SET_EMPRESA"), empresa);
        exec(h, "INSERT INTO KORDA_FIN__CIDADE (ID_CIDADE, DESCRICAO, UF, CODIGO_IBGE) VALUES (1, "
                "'CASCAVEL', 'PR', 4104808)");
        exec(h, "INSERT INTO KORDA_FIN__CEP (CEP, CODIGO_CIDADE) VALUES ('85800-000', 1)");
        exec(h, "INSERT INTO KORDA_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CGC, "
                "INSCRICAO_ESTADUAL, UF,"
                " ENDERECO, NUMERO, BAIRRO, CEP, TELEFONE) VALUES (1, 'KORDA ALIMENTOS LTDA', 'KORDA', "
                "'04252011000110',"
                " '9012345678', 'PR', 'AV. BRASIL', '100', 'CENTRO', '85800-000', '4532221000')");
        const QByteArray parametros =
            QStringLiteral("INSERT INTO KORDA_VEN__PARAMETROS (CODIGO_EMPRESA, IDENTIFICACAO_AMBIENTE_NFE,"
                           " TIPO_EMISSOR, VERSAO_XML_NFE, PASTA_DESTINO_NFE) VALUES (1, 2, 2, '4.00', '%1')")
                .arg(x.pasta.path())
                .toUtf8();
        exec(h, parametros.constData());
        exec(h, "INSERT INTO KORDA__CONFIG_KORDA (RECUPERA_IPI) VALUES (1)");
        exec(h, "INSERT INTO KORDA_VEN__ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, UF, TIPO_ENTIDADE, ENDERECO, "
                "BAIRRO, CEP,"
                " TELEFONE) VALUES (10, 'Comércio de Peças Ação Ltda', '12345678000195', 'PR', 'J', 'RUA "
                "DIREITA', 'SÉ',"
                " '85800-000', '45934567890')");
        exec(h, "INSERT INTO KORDA_MAT__FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (1, "
                "'ACAO', 10)");
        exec(h, "INSERT INTO KORDA_MAT__CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO) "
                "VALUES (1, 'C')");
        exec(h, "INSERT INTO KORDA_MAT__MATERIAL (CODIGO_MATERIAL, NOME) VALUES ('M1', 'BOMBA')");
        invoices(h, 1, 200, 30);
        invoices(h, 1000, 1, 990);
        ui::setDialogService(&x.ok);
        return x;
    }();
    return f;
}

std::map<std::string, std::vector<double>>& times()
{
    static std::map<std::string, std::vector<double>> t;
    return t;
}

QByteArray lastFile()
{
    QDir dir(fixture().pasta.path());
    const QStringList files = dir.entryList(QDir::Files, QDir::Time);
    QFile f(dir.filePath(files.value(0)));
    QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    for (const QString& name : files)
        dir.remove(name);
    return bytes;
}

void generate(benchmark::State& state, const TNronf& notas, const char* key)
{
    fixture();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        TF_NFe form;
        form.gerarNFe(notas, int(notas.size()), QStringLiteral("ES"), -1, 2);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        times()[key].push_back(s);
        state.PauseTiming();
        state.counters["bytes"] = double(lastFile().size());
        state.ResumeTiming();
    }
}

void rawWrite(benchmark::State& state, const TNronf& notas, const char* key)
{
    fixture();
    TF_NFe form;
    form.gerarNFe(notas, int(notas.size()), QStringLiteral("ES"), -1, 2);
    const QByteArray bytes = lastFile();
    const QString path = QDir(fixture().pasta.path()).filePath(QStringLiteral("raw.txt"));
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        f.close();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        times()[key].push_back(s);
    }
}

TNronf duzentas()
{
    TNronf n;
    for (int i = 1; i <= 200; ++i)
        n.append(i);
    return n;
}

void BM_Gera200Notas(benchmark::State& s)
{
    generate(s, duzentas(), "ours200");
}
void BM_Bruto200Notas(benchmark::State& s)
{
    rawWrite(s, duzentas(), "raw200");
}
void BM_Gera990Itens(benchmark::State& s)
{
    generate(s, {1000}, "ours990");
}
void BM_Bruto990Itens(benchmark::State& s)
{
    rawWrite(s, {1000}, "raw990");
}

BENCHMARK(BM_Gera200Notas)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Bruto200Notas)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Gera990Itens)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Bruto990Itens)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [ours, raw] : {std::pair{"ours200", "raw200"}, std::pair{"ours990", "raw990"}}) {
        const double o = median(times()[ours]);
        const double r = median(times()[raw]);
        if (o > 0 && r > 0)
            std::printf("%s: median %.2f ms, raw write %.3f ms, ratio %.1f\n", ours, o * 1e3, r * 1e3, o / r);
    }
    ui::setDialogService(nullptr);
    LibExit();
    return 0;
}
