// Opening a grid over 100,000 rows of an invoice list (open the query, bind
// the grid, lay it out and paint its first page) against a plain sqlite3
// loop that reads every value of the same rows, in one run; prints the
// ratio and the time against the 100 ms target. Run: cmake -DKORDA_BENCH=ON
// -DCMAKE_BUILD_TYPE=Release, then build/bench/ui2/bench_ui2.
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"

#include "bench/MedianRatio.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QPixmap>

#include <cstdio>
#include <map>
#include <string>

namespace {

// Compares the time until a grid shows its first page with the time a bare loop needs to read the
// same table. Both benchmarks use one in-memory connection, filled on first use and then only
// read. The grid side creates a new grid in each iteration, opens the query, adds the columns and
// paints into a pixmap, then detaches and closes. main picks a display platform before it creates
// the application object, since widgets need one.
constexpr int kRows = 100000;
constexpr int kColumns = 12;

// Keys, codes, names, values and dates, as the invoice list shows them.
const char* const kDdl =
    "CREATE TABLE NOTA (SEQUENCIAL INTEGER, EMPRESA INTEGER, MODELO TEXT, SERIE TEXT, DOCUMENTO INTEGER, "
    "SITUACAO TEXT, FORNECEDOR INTEGER, RAZAO_SOCIAL TEXT, EMISSAO DATE, ENTRADA DATE, VALOR_TOTAL REAL, "
    "CHAVE TEXT)";

// Creates and fills the table on the first call; later calls return the same connection, which
// stays open until the process ends.
sqlite3* sharedHandle()
{
    static sqlite3* handle = [] {
        sqlite3* h = nullptr;
        // SQLITE_OPEN_NOMUTEX turns off the connection's own locking, so it must not be used from
        // two threads at once.
        sqlite3_open_v2(":memory:", &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr);
        sqlite3_exec(h, kDdl, nullptr, nullptr, nullptr);
        // A single transaction around the 100,000 inserts saves a commit per row.
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(h, "INSERT INTO NOTA VALUES (?,?,?,?,?,?,?,?,?,?,?,?)", -1, &ins, nullptr);
        char text[64];
        for (int r = 0; r < kRows; ++r) {
            sqlite3_bind_int64(ins, 1, r + 1);
            sqlite3_bind_int64(ins, 2, r % 5 + 1);
            sqlite3_bind_text(ins, 3, "55", -1, SQLITE_STATIC);
            sqlite3_bind_text(ins, 4, "1", -1, SQLITE_STATIC);
            sqlite3_bind_int64(ins, 5, 100000 + r);
            sqlite3_bind_text(ins, 6, (r % 7) ? "A" : "F", -1, SQLITE_STATIC);
            sqlite3_bind_int64(ins, 7, r % 900 + 1);
            int n = std::snprintf(text, sizeof text, "Fornecedor de materiais %d Ltda", r % 900 + 1);
            // SQLITE_TRANSIENT makes SQLite copy the name at once. That is needed because the same
            // buffer is overwritten with the key below before the row is stepped; the literals
            // above can stay SQLITE_STATIC.
            sqlite3_bind_text(ins, 8, text, n, SQLITE_TRANSIENT);
            // Both dates are whole day numbers that repeat every 400 rows, with entry one day
            // after issue. A DATE column has numeric affinity in SQLite, so 45000.0 is stored as
            // an integer and the raw loop reads it as one.
            sqlite3_bind_double(ins, 9, 45000 + r % 400);
            sqlite3_bind_double(ins, 10, 45001 + r % 400);
            sqlite3_bind_double(ins, 11, (r % 10000) * 1.37 + 0.05);
            // The fixed part has 25 digits and the row number is padded to 19, so each key has 44
            // digits and differs from the others.
            n = std::snprintf(text, sizeof text, "3524061234567800019055001%019d", r);
            sqlite3_bind_text(ins, 12, text, n, SQLITE_TRANSIENT);
            sqlite3_step(ins);
            // Needed before the next row can be bound. Old bindings survive the reset, but each
            // row sets all twelve again.
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        return h;
    }();
    return handle;
}

void RawSqliteLoop(benchmark::State& state)
{
    sqlite3* h = sharedHandle();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "SELECT * FROM NOTA", -1, &st, nullptr);
    for (auto _ : state) {
        std::int64_t ints = 0;
        double floats = 0;
        std::size_t bytes = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < kColumns; ++c) {
                // The stored type decides which accessor is used, so values are read without
                // conversion. It is asked first because a converting read could change the answer.
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER:
                    ints += sqlite3_column_int64(st, c);
                    break;
                case SQLITE_FLOAT:
                    floats += sqlite3_column_double(st, c);
                    break;
                case SQLITE_TEXT:
                    // The comparison makes the loop fetch the text pointer as well as the length,
                    // and adds one per value: "55" counts as 3.
                    bytes +=
                        std::size_t(sqlite3_column_bytes(st, c)) + (sqlite3_column_text(st, c) != nullptr);
                    break;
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

// Query open, grid bound, laid out and its first page painted.
void GridFirstPage(benchmark::State& state)
{
    db::Database database;
    // The query runs on the connection that the raw loop uses, so both sides read the same rows.
    // Query and data source are set up once and outlive each grid.
    database.SetHandle(sharedHandle());
    db::Query q(&database);
    q.SQL.Add(QStringLiteral("SELECT * FROM NOTA"));
    db::DataSource source(&q);
    for (auto _ : state) {
        ui::DataGrid grid;
        // The size limits how many rows fit on the painted page, so changing it changes the work
        // measured.
        grid.resize(1200, 700);
        const char* const captions[] = {"Seq.",      "Emp.",     "Mod.",        "Série",
                                        "Documento", "Situação", "Remetente",   "Razão Social",
                                        "Emissão",   "Entrada",  "Valor Total", "Chave de Acesso"};
        // Opened before the columns are added, because their field names are taken from the open
        // query.
        q.Open();
        for (int c = 0; c < kColumns; ++c) {
            ui::GridColumn column;
            column.FieldName = q.Fields(c).FieldName();
            column.Caption = QString::fromUtf8(captions[c]);
            // Index 10 is VALOR_TOTAL. The captions above follow the table's column order too, so
            // a new table column shifts both.
            if (c == 10)
                column.DisplayFormat = QStringLiteral("###,###,##0.00");
            grid.model()->addColumn(column);
        }
        grid.setDataSource(&source);
        grid.applyColumns();
        // grab() renders the widget into a pixmap without a window on screen, which puts layout
        // and painting inside the measured time.
        const QPixmap page = grid.grab();
        benchmark::DoNotOptimize(page.cacheKey());
        // Checks that the model reports all 100,000 rows and not just the painted page; a mismatch
        // is reported as a benchmark error.
        if (grid.model()->rowCount() != kRows)
            state.SkipWithError("wrong row count");
        // The grid lets go of the source before the query closes, so it is not bound to a closed
        // query while it is being destroyed.
        grid.setDataSource(nullptr);
        q.Close();
    }
}

BENCHMARK(RawSqliteLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(GridFirstPage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt chooses its platform plugin when the application object is created, so this has to come
    // first. It lets the benchmark run without a display, and a value set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::MedianReporter reporter;
    bench::runMedians(argc, argv, reporter);
    // The line is printed only when there is a ratio above zero, so a run filtered to one of the
    // two benchmarks stays silent here.
    if (reporter.ratio("GridFirstPage", "RawSqliteLoop") > 0)
        std::printf("grid over %d rows, first page shown (medians): %.1f ms (target < 100 ms); / raw sqlite3 "
                    "loop = %.2f\n",
                    kRows, reporter.ms("GridFirstPage"), reporter.ratio("GridFirstPage", "RawSqliteLoop"));
    return 0;
}
