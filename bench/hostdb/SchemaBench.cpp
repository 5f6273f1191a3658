// A new database with the whole host schema: the statements run through the
// dialect (what every start and every database test paid) beside the copy
// of the schema built once per process (what createDatabase does), both
// into a fresh in-memory database. Prints the medians and their ratio.
#include "hostdb/HostDb.h"
#include "platform/db/Database.h"

#include "bench/MedianRatio.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdio>
#include <memory>

namespace {

std::unique_ptr<db::Database> emptyDatabase()
{
    auto database = std::make_unique<db::Database>();
    database->Params.SetValue(QStringLiteral("PATH"), QStringLiteral(":memory:"));
    database->Open();
    return database;
}

void BM_SchemaStatements(benchmark::State& state)
{
    for (auto _ : state) {
        auto database = emptyDatabase();
        // A table already there makes applySchema run every statement.
        database->Execute(QStringLiteral("CREATE TABLE KORDA.PREVIA (ID NUMBER(1))"));
        hostdb::applySchema(*database);
        benchmark::DoNotOptimize(database->Handle());
    }
}

void BM_SchemaCopy(benchmark::State& state)
{
    hostdb::createDatabase(QStringLiteral(":memory:")); // the once-per-process build
    for (auto _ : state) {
        auto database = hostdb::createDatabase(QStringLiteral(":memory:"));
        benchmark::DoNotOptimize(database->Handle());
    }
}

BENCHMARK(BM_SchemaStatements)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SchemaCopy)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::MedianReporter reporter;
    bench::runMedians(argc, argv, reporter);
    std::printf("\nnew database, medians: statements %.2f ms, copy %.2f ms, copy/statements %.3f\n",
                reporter.ms("BM_SchemaStatements"), reporter.ms("BM_SchemaCopy"),
                reporter.ratio("BM_SchemaCopy", "BM_SchemaStatements"));
    return 0;
}
