// The editor's items tab over a 500-item invoice among 50,000 materials:
// - the item list's query: ours (the dataset layer, every field read) against
//   the same statement as the dialect runs it, prepared once and stepped by
//   sqlite3 reading every column; prints the medians and their ratio (target
//   at most 2);
// - 300 posts into the invoice through the editor's item dataset (each one
//   applied and its automatic taxation lines rebuilt): time and the
//   regenerations counted;
// - "Selecionar Todos" and the delete of the selected items over 500 items;
// - the item check of the cost distribution (Verifica_RateioItem) run on each
//   of the 500 items, every item distributed to the cent so no warning comes,
//   against its statement prepared once in sqlite3 and stepped for each
//   item's material and stock room; prints the medians and their ratio.
// Run: cmake -DKORDA_BENCH=ON -DCMAKE_BUILD_TYPE=Release, then
// build/bench/itens_nota/bench_itens_nota.
#include "bench/MedianRatio.h"
#include "bench/RawSql.h"
#include "hostdb/HostDb.h"
#include "hostdb/InvoiceDemoData.h"
#include "hostdb/InvoiceRoutines.h"
#include "hostdb/ItensDemoData.h"
#include "hostdb/SecaoItensDemoData.h"
#include "hostdb/standins/SecaoItensStandIns.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Itens.h"
#include "module/invoice_editor/U_Nota_Entrada_Itens_SQL.h"
#include "module/invoice_entry/U_Nota_Entrada_Dados.h"
#include "module/invoice_entry/U_Nota_Entrada_Pesquisa.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/FailureReporter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QToolButton>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int kMateriais = 50000;
constexpr int kItens = 500;
constexpr int kPosts = 300;
constexpr int kNota = 2;

using bench::exec;

// The demo's company, invoices and items, with 50,000 materials (each in
// stock room 20) and invoice 2 holding 500 items of them.
struct Fixture {
    std::unique_ptr<db::Database> database;
    std::unique_ptr<TNota_Entrada_Dados> dados;
    std::unique_ptr<TF_Nota_Entrada_Detalhe_Novo> editor;
    sqlite3* handle() const { return static_cast<sqlite3*>(database->Handle()); }

    // Invoice 2's 500 items, built once from its demo item 800002 and kept
    // aside: a run that deletes them all takes the model item with them.
    void CriaItens() const
    {
        sqlite3* h = handle();
        exec(h, "BEGIN");
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(
            h,
            "INSERT INTO KORDA_MAT__ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
            "CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, QUANTIDADE, QUANTIDADE_UND, QUANTIDADE_CONVERSAO, "
            "VALOR_UNITARIO_ITEM, VALOR_MERCADORIA, VALOR_TOTAL, VALOR_UNITARIO, UTILIZACAO, "
            "CODIGO_NATUREZA_OPERACAO, CODIGO_SITUACAO_TRIBUTARIA, SITUACAO_TRIBUTARIA_IPI, "
            "SITUACAO_TRIBUTARIA_PIS, SITUACAO_TRIBUTARIA_COFINS, CODIGO_UNIDADE_MEDIDA) "
            "SELECT ?, 2, ?, CODIGO_ALMOXARIFADO, 10, 10, 10, 2, 20, 20, 2, 'C', "
            "CODIGO_NATUREZA_OPERACAO, CODIGO_SITUACAO_TRIBUTARIA, SITUACAO_TRIBUTARIA_IPI, "
            "SITUACAO_TRIBUTARIA_PIS, SITUACAO_TRIBUTARIA_COFINS, 'UN' "
            "FROM KORDA_MAT__ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = 800002",
            -1, &st, nullptr);
        for (int i = 0; i < kItens - 2; ++i) {
            sqlite3_bind_int(st, 1, 700000 + i);
            sqlite3_bind_int(st, 2, 100000 + i * (kMateriais / kItens));
            if (sqlite3_step(st) != SQLITE_DONE) {
                std::fprintf(stderr, "%s\n", sqlite3_errmsg(h));
                std::abort();
            }
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        // The credit base and kind the items' nature of operation allows, and taxed values beside the rates.
        exec(h,
             "UPDATE KORDA_MAT__ITEM_ENTRADA SET CODIGO_BASE_CREDITO = 2, CODIGO_TIPO_CREDITO = 101, ICMS = "
             "18, "
             "VALOR_ICMS_NFE = 3.6, IPI = 5, VALOR_IPI_NFE = 1, VALOR_PIS_NFE = 0.33, VALOR_COFINS_NFE = "
             "1.52, "
             "ALIQUOTA_PERCENTUAL_PIS = 1.65, ALIQUOTA_PERCENTUAL_COFINS = 7.6 "
             "WHERE SEQUENCIAL_NOTA_ENTRADA = 2");
        exec(h, "CREATE TABLE BENCH_ITENS_NOTA AS SELECT * FROM KORDA_MAT__ITEM_ENTRADA WHERE "
                "SEQUENCIAL_NOTA_ENTRADA = 2");
        exec(h, "COMMIT");
    }

    // One cost row per item of invoice 2 holding the value the item check
    // compares with (the total, less the header's discount share, plus
    // freight, expenses and a retained ST without an ST value) and the
    // item's quantity as its service orders'.
    void CriaRateio() const
    {
        sqlite3* h = handle();
        exec(h, "DELETE FROM KORDA_MAT__OBJETO_CUSTO_ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 2");
        exec(h, "INSERT INTO KORDA_MAT__OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA, "
                "SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_ITEM_ENTRADA, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, "
                "CODIGO_OBJETO_CUSTO, VALOR, QUANTIDADE_OS_MANUTENCAO) "
                "SELECT I.SEQUENCIAL_ITEM_ENTRADA, 2, I.SEQUENCIAL_ITEM_ENTRADA, I.CODIGO_MATERIAL, "
                "I.CODIGO_ALMOXARIFADO, 40, ROUND(IFNULL(I.VALOR_TOTAL, 0) - CASE WHEN IFNULL(N.DESCONTOS, "
                "0) > 0 AND IFNULL(N.TOTAL_PRODUTOS, 0) + IFNULL(N.VALOR_SERVICO, 0) > 0 THEN "
                "IFNULL(I.DESCONTO_NOTA, 0) ELSE 0 END + IFNULL(I.VALOR_FRETE, 0) + "
                "IFNULL(I.DESPESAS_ACESSORIAS, 0) + CASE WHEN IFNULL(I.VALOR_ICMS_ST, 0) <= 0 THEN "
                "IFNULL(I.VALOR_ICMS_ST_RETIDO, 0) ELSE 0 END, 2), I.QUANTIDADE_CONVERSAO "
                "FROM KORDA_MAT__ITEM_ENTRADA I JOIN KORDA_MAT__NOTA_ENTRADA N ON "
                "N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA WHERE I.SEQUENCIAL_NOTA_ENTRADA = 2");
    }

    // Invoice 2's items back to the 500 the runs start from.
    void RepoeItens() const
    {
        sqlite3* h = handle();
        exec(h, "BEGIN");
        exec(h, "DELETE FROM KORDA_MAT__ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 2");
        exec(h, "INSERT INTO KORDA_MAT__ITEM_ENTRADA SELECT * FROM BENCH_ITENS_NOTA");
        exec(h, "COMMIT");
    }
};

Fixture& fixture()
{
    static Fixture f = [] {
        Fixture x;
        hostdb::registerInvoiceRoutines();
        hostdb::registerSecaoItensStandIns();
        x.database = hostdb::createDatabase(QStringLiteral(":memory:"));
        db::Database& banco = *x.database;
        hostdb::fillInvoiceDemoData(banco);
        IniciaBiblioteca();
        DBSync(nullptr, x.handle(), nullptr);
        db::dialect::setSessionUser(x.handle(), QStringLiteral("DEMO"), 100);
        banco.Execute(QStringLiteral("UPDATE KORDA.CONFIG_KORDA SET ATIVA_LOG_AUDITORIA = 0"));
        banco.Execute(QStringLiteral("UPDATE KORDA_MAT.NOTA_ENTRADA SET CHAVE_ACESSO_NFE = NULL, "
                                     "ID_MODELO_DOCUMENTO_EFD = 2"));
        banco.Execute(QStringLiteral(
            "INSERT INTO KORDA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA) VALUES "
            "(1001, 'CHAPA DE AÇO', 'KG'), (1003, 'PARAFUSO', 'UN'), (1004, 'POLIPROPILENO', 'KG'), "
            "(1005, 'CAIXA DE PAPELÃO', 'UN')"));
        hostdb::fillItensDemoData(banco);
        hostdb::fillSecaoItensDemoData(banco);
        sqlite3* h = x.handle();
        exec(h, "BEGIN");
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h,
                           "INSERT INTO KORDA_MAT__MATERIAL (CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA) "
                           "VALUES (?, ?, 'UN')",
                           -1, &st, nullptr);
        sqlite3_stmt* estoque = nullptr;
        sqlite3_prepare_v2(h,
                           "INSERT INTO KORDA_MAT__ESTOQUE (CODIGO_ALMOXARIFADO, CODIGO_MATERIAL, ATIVO) "
                           "VALUES (20, ?, 1)",
                           -1, &estoque, nullptr);
        for (int m = 0; m < kMateriais; ++m) {
            const QByteArray nome = QByteArray("MATERIAL ") + QByteArray::number(m);
            sqlite3_bind_int(st, 1, 100000 + m);
            sqlite3_bind_text(st, 2, nome.constData(), int(nome.size()), SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_reset(st);
            sqlite3_bind_int(estoque, 1, 100000 + m);
            sqlite3_step(estoque);
            sqlite3_reset(estoque);
        }
        sqlite3_finalize(st);
        sqlite3_finalize(estoque);
        exec(h, "COMMIT");
        x.CriaItens();
        x.CriaRateio();
        exec(h, "ANALYZE");

        x.dados = std::make_unique<TNota_Entrada_Dados>(DataModule_Library->Database1);
        x.dados->EmpresaAtual = [] { return 1.0; };
        x.dados->Q_Empresa.Open();
        x.dados->Q_Empresa.Locate(QStringLiteral("CODIGO_EMPRESA"), {rtl::Variant(1)});
        const double hoje = std::floor(x.dados->DataHoraServidor());
        TSituacoesPesquisa todas{true, true, true, true, true, true, true, true};
        PesquisaNotasEntrada(x.dados->Q_Nota_Entrada, x.dados->SQLOriginalNotaEntrada, 1, cpDocumento,
                             QStringLiteral("="), {}, todas, hoje - 60, hoje);
        x.editor = std::make_unique<TF_Nota_Entrada_Detalhe_Novo>();
        x.editor->SetDados(*x.dados);
        F_Nota_Entrada_Detalhe_Novo = x.editor.get();
        return x;
    }();
    return f;
}

// Opens invoice 2 in the editor and times `acao` on its items; the
// dialogs the action meets are scripted by `dialogos`.
double NoEditor(const std::function<void(TF_Nota_Entrada_Detalhe_Novo&, TNota_Entrada_Itens&)>& acao,
                const std::function<void(ui::testing::DialogScript&)>& dialogos = {})
{
    Fixture& x = fixture();
    if (!x.dados->Q_Nota_Entrada.Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), {rtl::Variant(kNota)})) {
        std::fprintf(stderr, "invoice %d not listed\n", kNota);
        std::abort();
    }
    double segundos = 0;
    ui::testing::DialogScript script;
    script.expectForm<TF_Nota_Entrada_Detalhe_Novo>([&](TF_Nota_Entrada_Detalhe_Novo& f) {
        const auto inicio = std::chrono::steady_clock::now();
        acao(f, *f.Itens);
        segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
        if (x.dados->Q_Nota_Entrada.State() != db::DataSetState::Browse)
            x.dados->Q_Nota_Entrada.Cancel();
        f.B_Sair->click();
        return ui::mrNone;
    });
    if (dialogos)
        dialogos(script);
    x.editor->AlteraRegistro(x.dados->Q_Nota_Entrada);
    if (script.pending() != 0) {
        std::fprintf(stderr, "the editor did not run the action, or %u scripted dialogs never came\n",
                     unsigned(script.pending()));
        std::abort();
    }
    return segundos;
}

int g_regeneracoes = -1;

void BM_ConsultaItens_Ours(benchmark::State& state)
{
    db::Query q(fixture().database.get());
    q.SQL.SetText(SQLItensNotaEntrada());
    double soma = 0;
    for (auto _ : state) {
        q.Close();
        q.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetAsInteger(kNota);
        q.Open();
        const int campos = q.FieldCount();
        for (q.First(); !q.Eof(); q.Next())
            for (int c = 0; c < campos; ++c)
                soma += q.Fields(c).IsNull() ? 0 : 1;
    }
    if (q.RecordCount() != kItens) {
        std::fprintf(stderr, "%d items read\n", q.RecordCount());
        std::abort();
    }
    benchmark::DoNotOptimize(soma);
}

void BM_ConsultaItens_Sqlite(benchmark::State& state)
{
    sqlite3* h = fixture().handle();
    const QByteArray sql = db::dialect::translate(SQLItensNotaEntrada()).toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(h));
        std::abort();
    }
    double soma = 0;
    for (auto _ : state) {
        for (int p = 1; p <= sqlite3_bind_parameter_count(st); ++p)
            sqlite3_bind_int(st, p, kNota);
        const int colunas = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < colunas; ++c)
                soma += sqlite3_column_type(st, c) == SQLITE_NULL
                            ? 0
                            : double(sqlite3_column_bytes(st, c)) + sqlite3_column_double(st, c);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(soma);
}

void BM_300Posts(benchmark::State& state)
{
    for (auto _ : state) {
        const double s = NoEditor([](TF_Nota_Entrada_Detalhe_Novo& f, TNota_Entrada_Itens& itens) {
            db::Query& q = f.Q_Item_Entrada;
            const int antes = itens.Regeneracoes;
            q.First();
            for (int i = 0; i < kPosts; ++i) {
                q.Edit();
                q.FieldByName(QStringLiteral("DETALHES")).SetAsString(QStringLiteral("post %1").arg(i));
                q.Post();
                q.Next();
                if (q.Eof())
                    q.First();
            }
            g_regeneracoes = itens.Regeneracoes - antes;
        });
        state.SetIterationTime(s);
    }
}

void BM_SelecionaTodos(benchmark::State& state)
{
    for (auto _ : state) {
        const double s = NoEditor([](TF_Nota_Entrada_Detalhe_Novo&, TNota_Entrada_Itens& itens) {
            itens.MarcaTodosItens(1);
            if (itens.QuantidadeItensSelecionados() != kItens)
                std::abort();
        });
        state.SetIterationTime(s);
    }
}

// The item check on each item of the open invoice, timed around the checks
// alone (moving to the next item runs the list's own scroll handlers).
void BM_VerificaRateio_Ours(benchmark::State& state)
{
    for (auto _ : state) {
        double segundos = 0;
        NoEditor([&](TF_Nota_Entrada_Detalhe_Novo& f, TNota_Entrada_Itens& itens) {
            db::Query& q = f.Q_Item_Entrada;
            int conferidos = 0;
            for (q.First(); !q.Eof(); q.Next()) {
                const auto inicio = std::chrono::steady_clock::now();
                const bool confere = itens.Verifica_RateioItem();
                segundos += std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
                conferidos += confere ? 1 : 0;
            }
            if (conferidos != kItens) {
                std::fprintf(stderr, "%d of %d items passed the distribution check\n", conferidos, kItens);
                std::abort();
            }
        });
        state.SetIterationTime(segundos);
    }
}

// Each item's material and stock room, in the items' order.
std::vector<std::pair<sqlite3_int64, sqlite3_int64>> ChavesRateio()
{
    sqlite3* h = fixture().handle();
    std::vector<std::pair<sqlite3_int64, sqlite3_int64>> itens;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h,
                       "SELECT CODIGO_MATERIAL, CODIGO_ALMOXARIFADO FROM KORDA_MAT__ITEM_ENTRADA WHERE "
                       "SEQUENCIAL_NOTA_ENTRADA = 2 ORDER BY SEQUENCIAL_ITEM_ENTRADA",
                       -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        itens.emplace_back(sqlite3_column_int64(st, 0), sqlite3_column_int64(st, 1));
    sqlite3_finalize(st);
    if (int(itens.size()) != kItens)
        std::abort();
    return itens;
}

// Runs the statement once for an item; prepared here when `st` is null.
double RateioCru(sqlite3* h, sqlite3_stmt* st, const QByteArray& sql, sqlite3_int64 m, sqlite3_int64 a)
{
    sqlite3_stmt* proprio = nullptr;
    if (!st) {
        sqlite3_prepare_v2(h, sql.constData(), -1, &proprio, nullptr);
        st = proprio;
    }
    sqlite3_bind_int64(st, sqlite3_bind_parameter_index(st, ":MATERIAL"), m);
    sqlite3_bind_int64(st, sqlite3_bind_parameter_index(st, ":ALMOXARIFADO"), a);
    sqlite3_bind_int(st, sqlite3_bind_parameter_index(st, ":NOTA"), kNota);
    double soma = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        soma += sqlite3_column_double(st, 0) + sqlite3_column_double(st, 1);
    if (proprio)
        sqlite3_finalize(proprio);
    else
        sqlite3_reset(st);
    return soma;
}

void BM_VerificaRateio_Sqlite(benchmark::State& state)
{
    sqlite3* h = fixture().handle();
    const auto itens = ChavesRateio();
    const QByteArray sql = db::dialect::translate(SQLRateioItem()).toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(h));
        std::abort();
    }
    if (sqlite3_bind_parameter_index(st, ":MATERIAL") == 0 ||
        sqlite3_bind_parameter_index(st, ":NOTA") == 0 ||
        sqlite3_bind_parameter_index(st, ":ALMOXARIFADO") == 0) {
        std::fprintf(stderr, "parameters not found in %s\n", sql.constData());
        std::abort();
    }
    double soma = 0;
    for (auto _ : state)
        for (const auto& [m, a] : itens)
            soma += RateioCru(h, st, sql, m, a);
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(soma);
}

// The same with the statement prepared for every item, as the check does:
// how much of the gap is the preparing.
void BM_VerificaRateio_SqlitePreparaCada(benchmark::State& state)
{
    sqlite3* h = fixture().handle();
    const auto itens = ChavesRateio();
    const QByteArray sql = db::dialect::translate(SQLRateioItem()).toUtf8();
    double soma = 0;
    for (auto _ : state)
        for (const auto& [m, a] : itens)
            soma += RateioCru(h, nullptr, sql, m, a);
    benchmark::DoNotOptimize(soma);
}

void BM_ExcluiSelecionados(benchmark::State& state)
{
    for (auto _ : state) {
        const double s = NoEditor(
            [](TF_Nota_Entrada_Detalhe_Novo& f, TNota_Entrada_Itens& itens) {
                if (f.Q_Item_Entrada.RecordCount() != kItens) {
                    std::fprintf(stderr, "%d items to delete\n", f.Q_Item_Entrada.RecordCount());
                    std::abort();
                }
                itens.MarcaTodosItens(1);
                itens.b_exclui_item->click();
                if (f.Q_Item_Entrada.RecordCount() != 0)
                    std::abort();
            },
            [](ui::testing::DialogScript& script) {
                script.expect(QStringLiteral("Deseja excluir todos os registros selecionados?"))
                    .answer(ui::mrYes);
            });
        state.SetIterationTime(s);
        state.PauseTiming();
        fixture().RepoeItens();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_ConsultaItens_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConsultaItens_Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_300Posts)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_SelecionaTodos)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
// Before the delete, which takes the items' cost rows with them.
BENCHMARK(BM_VerificaRateio_Ours)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_VerificaRateio_Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VerificaRateio_SqlitePreparaCada)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExcluiSelecionados)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // A dialog the runs did not expect makes their times meaningless.
    ui::testing::setFailureReporter([](const QString& m) {
        std::fprintf(stderr, "%s\n", qPrintable(m));
        std::abort();
    });
    bench::MedianReporter reporter;
    bench::runMedians(argc, argv, reporter);
    std::printf("Item list (500 items, 50,000 materials) median: ours %.2f ms, sqlite3 %.2f ms, ratio %.2f "
                "(target <= 2)\n",
                reporter.ms("BM_ConsultaItens_Ours"), reporter.ms("BM_ConsultaItens_Sqlite"),
                reporter.ratio("BM_ConsultaItens_Ours", "BM_ConsultaItens_Sqlite"));
    std::printf("300 posts into one invoice median: %.1f ms, regenerations %d\n",
                reporter.ms("BM_300Posts/iterations:1/manual_time"), g_regeneracoes);
    std::printf("Select all over 500 items median: %.1f ms; select all + delete selected: %.1f ms\n",
                reporter.ms("BM_SelecionaTodos/iterations:1/manual_time"),
                reporter.ms("BM_ExcluiSelecionados/iterations:1/manual_time"));
    std::printf(
        "Item distribution check on each of 500 items median: ours %.2f ms, sqlite3 %.2f ms, "
        "ratio %.2f\n",
        reporter.ms("BM_VerificaRateio_Ours/iterations:1/manual_time"),
        reporter.ms("BM_VerificaRateio_Sqlite"),
        reporter.ratio("BM_VerificaRateio_Ours/iterations:1/manual_time", "BM_VerificaRateio_Sqlite"));
    std::printf("  sqlite3 preparing the statement for each item: %.2f ms, ours against it %.2f\n",
                reporter.ms("BM_VerificaRateio_SqlitePreparaCada"),
                reporter.ratio("BM_VerificaRateio_Ours/iterations:1/manual_time",
                               "BM_VerificaRateio_SqlitePreparaCada"));
    fixture().editor.reset();
    fixture().dados.reset();
    LibExit();
    return 0;
}
