// Fetching 100,000 rows of 20 columns through a dataset against a plain
// sqlite3 prepared-statement loop that reads every value of the same rows
// as the dataset hands them out (numbers as numbers, texts as QString), in
// one run; prints the ratios of the medians at the end (target for the
// fetch and for reading every value through the fields: at most 1.5). Run:
// cmake -DKORDA_BENCH=ON -DCMAKE_BUILD_TYPE=Release, then
// build/bench/db/bench_db.
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include "bench/MedianRatio.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int kRows = 100000;

// Columns: 8 integers, 6 floats, 6 texts (as invoice rows are: keys,
// quantities and values, codes and names).
sqlite3* sharedHandle()
{
    static sqlite3* handle = [] {
        sqlite3* h = nullptr;
        sqlite3_open_v2(":memory:", &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr);
        QString ddl = QStringLiteral("CREATE TABLE T (");
        for (int c = 0; c < 20; ++c)
            ddl += QStringLiteral("C%1 %2%3")
                       .arg(c)
                       .arg(c < 8    ? u"INTEGER"
                            : c < 14 ? u"REAL"
                                     : u"TEXT")
                       .arg(c < 19 ? u", " : u")");
        sqlite3_exec(h, ddl.toUtf8().constData(), nullptr, nullptr, nullptr);
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(h, "INSERT INTO T VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &ins,
                           nullptr);
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < 20; ++c) {
                if (c < 8)
                    sqlite3_bind_int64(ins, c + 1, sqlite3_int64(r) * 31 + c);
                else if (c < 14)
                    sqlite3_bind_double(ins, c + 1, r * 1.25 + c);
                else {
                    char text[32];
                    const int n = std::snprintf(text, sizeof text, "Produto %d", r * 7 + c);
                    sqlite3_bind_text(ins, c + 1, text, n, SQLITE_TRANSIENT);
                }
            }
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        return h;
    }();
    return handle;
}

// The raw loop: every value of every row read by its type.
void RawSqliteLoop(benchmark::State& state)
{
    sqlite3* h = sharedHandle();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "SELECT * FROM T", -1, &st, nullptr);
    for (auto _ : state) {
        std::int64_t ints = 0;
        double floats = 0;
        std::size_t bytes = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < 20; ++c) {
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER:
                    ints += sqlite3_column_int64(st, c);
                    break;
                case SQLITE_FLOAT:
                    floats += sqlite3_column_double(st, c);
                    break;
                case SQLITE_TEXT: {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                    bytes += std::size_t(QString::fromUtf8(text, sqlite3_column_bytes(st, c)).size());
                    break;
                }
                default:
                    break;
                }
            }
        }
        sqlite3_reset(st);
        benchmark::DoNotOptimize(ints);
        benchmark::DoNotOptimize(floats);
        benchmark::DoNotOptimize(bytes);
    }
    sqlite3_finalize(st);
}

// The dataset: open (every row fetched) and walk every record, reading each
// value through its field as the module's code does.
void DatasetFetch(benchmark::State& state)
{
    db::Database database;
    database.SetHandle(sharedHandle());
    db::Query q(&database);
    q.SQL.Add(QStringLiteral("SELECT * FROM T"));
    for (auto _ : state) {
        q.Open();
        std::int64_t ints = 0;
        double floats = 0;
        std::size_t bytes = 0;
        std::vector<db::Field*> fields;
        for (int c = 0; c < q.FieldCount(); ++c)
            fields.push_back(&q.Fields(c));
        while (!q.Eof()) {
            for (int c = 0; c < 20; ++c) {
                if (c < 8)
                    ints += fields[std::size_t(c)]->AsInteger();
                else if (c < 14)
                    floats += fields[std::size_t(c)]->AsFloat();
                else
                    bytes += std::size_t(fields[std::size_t(c)]->AsString().size());
            }
            q.Next();
        }
        if (q.RecordCount() != kRows)
            state.SkipWithError("wrong row count");
        q.Close();
        benchmark::DoNotOptimize(ints);
        benchmark::DoNotOptimize(floats);
        benchmark::DoNotOptimize(bytes);
    }
}

// The fetch alone, for seeing where the time goes.
void DatasetOpenOnly(benchmark::State& state)
{
    db::Database database;
    database.SetHandle(sharedHandle());
    db::Query q(&database);
    q.SQL.Add(QStringLiteral("SELECT * FROM T"));
    for (auto _ : state) {
        q.Open();
        benchmark::DoNotOptimize(q.RecordCount());
        q.Close();
    }
}

BENCHMARK(DatasetOpenOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(RawSqliteLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(DatasetFetch)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::MedianReporter reporter;
    bench::runMedians(argc, argv, reporter);
    std::printf("\nmedians of %d repetitions: raw loop %.2f ms, open %.2f ms, open + every value %.2f ms\n",
                reporter.repetitions("RawSqliteLoop"), reporter.ms("RawSqliteLoop"),
                reporter.ms("DatasetOpenOnly"), reporter.ms("DatasetFetch"));
    std::printf("dataset fetch (Open) / raw sqlite3 loop = %.2f (target <= 1.50)\n",
                reporter.ratio("DatasetOpenOnly", "RawSqliteLoop"));
    std::printf("dataset fetch + every value read / raw sqlite3 loop = %.2f (target <= 1.50)\n",
                reporter.ratio("DatasetFetch", "RawSqliteLoop"));
    return 0;
}
