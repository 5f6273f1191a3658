// ">>" of the transfer form over 2,000 boxes of a local order to an order at
// the master: ours, the form's move (receiving item per box, the copy at the
// master and the local delete, the key lists, the control records and the
// shipped-and-recompute of the receiving items, in one transaction); sqlite3:
// the same statements, as the dialect runs them, prepared once and stepped in
// one transaction. Each repetition starts with the boxes back at the origin
// (not timed). Prints the medians and their ratio (target: at most 3).
// Run: cmake -DKORDA_BENCH=ON -DCMAKE_BUILD_TYPE=Release, then
// build/bench/cancelamento/bench_cancelamento.
#include "../MedianRatio.h"

#include "hostdb/HostDb.h"
#include "hostdb/StandIns.h"
#include "module/fiscal_docs/U_ExportacaoProdutosExpedidos.h"
#include "module/fiscal_docs/U_ExportacaoProdutosExpedidos_SQL.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/ui/NumEdit.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// Counts the boxes built by the fixture, and also appears in the printed result. The loop in
// fixture() splits them between two products, so with 2000 each origin item holds 1000.
constexpr int kCaixas = 2000;

// Prints the message and the statement, then aborts, so a setup or transaction statement that
// fails stops the run before any median is printed.
void exec(sqlite3* h, const std::string& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(h, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n%s\n", error ? error : "?", sql.c_str());
        std::abort();
    }
}

// Owns the database. The pointer from handle() is borrowed from it, so callers must not close it.
struct Fixture {
    std::unique_ptr<db::Database> database;
    sqlite3* handle() const { return static_cast<sqlite3*>(database->Handle()); }
};

// The lambda runs on the first call and both benchmarks then share its in-memory database. What
// one benchmark leaves behind is there for the next, which is why Reinicia runs before each timed
// pass.
Fixture& fixture()
{
    static Fixture f = [] {
        Fixture x;
        hostdb::registerStandIns();
        x.database = hostdb::createDatabase(QStringLiteral(":memory:"));
        hostdb::attachMaster(*x.database);
        sqlite3* h = x.handle();
        IniciaBiblioteca();
        DBSync(nullptr, h, nullptr);
        db::dialect::setSessionUser(h, QStringLiteral("DEMO"));
        // One transaction around the whole fill spares a commit per inserted row.
        exec(h, "BEGIN");
        // The client and the products get the same keys in both schemas, because a local box is
        // matched to the order at the master by its product: product 10 is item 1 of order 1000
        // here and item 21 of order 2000 there, product 11 is items 2 and 22.
        for (const char* schema : {"main", "MASTER"}) {
            const std::string s = schema;
            exec(h,
                 "INSERT INTO " + s + ".KORDA_FIN__CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL) VALUES (500, 'C')");
            exec(h, "INSERT INTO " + s +
                        ".KORDA_VEN__PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (10, "
                        "'100', 'A')");
            exec(h, "INSERT INTO " + s +
                        ".KORDA_VEN__PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (11, "
                        "'101', 'B')");
        }
        exec(h, "INSERT INTO KORDA_VEN__PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SITUACAO) "
                "VALUES (1000, 1, 500, 'A')");
        exec(h, "INSERT INTO MASTER.KORDA_VEN__PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
                "SITUACAO) "
                "VALUES (2000, 1, 500, 'A')");
        exec(h, "INSERT INTO KORDA_VEN__ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
                "SEQUENCIAL_PRODUTO) "
                "VALUES (1, 1000, 10), (2, 1000, 11)");
        exec(h, "INSERT INTO MASTER.KORDA_VEN__ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
                "SEQUENCIAL_PRODUTO) VALUES (21, 2000, 10), (22, 2000, 11)");
        // WHERE 0 copies no row but keeps the column names and their order. Reinicia relies on
        // that order when it copies the boxes back with SELECT *.
        exec(h, "CREATE TABLE temp.CAIXAS_BENCH AS SELECT * FROM KORDA_VEN__ITEM_PEDIDO_LOTE WHERE 0");
        sqlite3_stmt* st = nullptr;
        // ?1 is used twice, as the box's key and inside printf for its number, so box 1 becomes
        // C00001 and box 2000 becomes C02000. The numbers are therefore distinct, as are the
        // control records written for them.
        sqlite3_prepare_v2(
            h,
            "INSERT INTO temp.CAIXAS_BENCH (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, ID_LOTE, "
            "PESO, NUMERO_CAIXA, SEQUENCIAL_PRODUTO, QUANTIDADE, LIBERADO) VALUES (?1, ?2, 7, 12.5, "
            "printf('C%05d', ?1), ?3, 1, 0)",
            -1, &st, nullptr);
        // Odd boxes go to item 1 with product 10, even ones to item 2 with product 11. The two
        // conditions must agree, or a box would carry a product other than its item's.
        for (int i = 1; i <= kCaixas; ++i) {
            sqlite3_bind_int(st, 1, i);
            sqlite3_bind_int(st, 2, i % 2 ? 1 : 2);
            sqlite3_bind_int(st, 3, i % 2 ? 10 : 11);
            sqlite3_step(st);
            // A statement that has been stepped refuses new bindings until it is reset.
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        exec(h, "COMMIT");
        // The unique_ptr may move on return, but the Database it points to stays where it is, so
        // the handle remains valid.
        return x;
    }();
    return f;
}

// The boxes back at the origin, nothing at the master, no control record.
void Reinicia(sqlite3* h)
{
    // The master's order items are not restored: the shipped mark and totals of the previous pass
    // stay until the recompute overwrites them. The key lists are not emptied here either; the
    // sqlite3 benchmark clears its own.
    exec(h, "BEGIN");
    exec(h, "DELETE FROM KORDA_VEN__ITEM_PEDIDO_LOTE");
    exec(h, "DELETE FROM MASTER.KORDA_VEN__ITEM_PEDIDO_LOTE");
    exec(h, "DELETE FROM KORDA_VEN__CONTROLE_ETIQUETA");
    exec(h, "INSERT INTO KORDA_VEN__ITEM_PEDIDO_LOTE SELECT * FROM temp.CAIXAS_BENCH");
    exec(h, "COMMIT");
}

// Works the form through its handlers, without showing it: the two order numbers are set and their
// exit handlers called by hand, since no focus change happens here to fire them. This is done
// once, outside the loop.
void BM_Transferencia_Ours(benchmark::State& state)
{
    sqlite3* h = fixture().handle();
    TF_ExportacaoProdutosExpedidos f;
    f.nedtPedOrigem->SetValue(1000);
    f.nedtPedOrigemExit(nullptr);
    f.nedtPedDestino->SetValue(2000);
    f.nedtPedDestinoExit(nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        Reinicia(h);
        // These handlers run after the boxes are back and before the clock resumes, so the click
        // that moves the boxes is the one form action timed.
        f.Edt_ItemOrigemExit(nullptr);
        f.Edt_ItemDestinoExit(nullptr);
        state.ResumeTiming();
        f.btnOrigemDestinoTodosClick(nullptr);
    }
    state.counters["master"] = double(f.Q_Destino.RecordCount());
}

// Holds one statement, translated and prepared once, then bound and run many times. It owns the
// sqlite3_stmt, so copying is deleted: two copies would finalize the same statement.
class Raw {
public:
    Raw(sqlite3* h, const QString& oracle)
    {
        const QByteArray sql = db::dialect::translate(oracle).toUtf8();
        if (sqlite3_prepare_v2(h, sql.constData(), -1, &m_st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s\n%s\n", sqlite3_errmsg(h), sql.constData());
            std::abort();
        }
    }
    ~Raw() { sqlite3_finalize(m_st); }
    Raw(const Raw&) = delete;
    Raw& operator=(const Raw&) = delete;

    // The name is given without its colon. A name that the translated text lacks has index 0 and
    // is skipped. Keys are bound as doubles too, which works because SQLite compares 1000.0 and
    // 1000 as equal. Bindings survive a reset, so a value stays until it is bound again.
    Raw& bind(const char* name, double v)
    {
        const int i = sqlite3_bind_parameter_index(m_st, (std::string(":") + name).c_str());
        if (i > 0)
            sqlite3_bind_double(m_st, i, v);
        return *this;
    }
    // SQLITE_TRANSIENT makes SQLite take its own copy, as v may be a temporary that is gone before
    // run() steps the statement.
    Raw& bind(const char* name, const std::string& v)
    {
        const int i = sqlite3_bind_parameter_index(m_st, (std::string(":") + name).c_str());
        if (i > 0)
            sqlite3_bind_text(m_st, i, v.c_str(), int(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // Steps through the rows; the first column of the first row (0 when none).
    double run()
    {
        double first = 0;
        bool seen = false;
        // Steps past the first row so that the cost of reading the whole result is counted. An
        // INSERT, UPDATE or DELETE does its work in the first step, yields no row and returns 0.
        while (sqlite3_step(m_st) == SQLITE_ROW) {
            if (!seen)
                first = sqlite3_column_double(m_st, 0);
            seen = true;
        }
        sqlite3_reset(m_st);
        return first;
    }
    // For loops that need more than the first column. Such a caller steps the statement itself and
    // has to reset it afterwards.
    sqlite3_stmt* stmt() const { return m_st; }

private:
    sqlite3_stmt* m_st = nullptr;
};

// Prepares the statements outside the timed loop, then each pass reads the boxes into memory,
// moves them one by one, recomputes the receiving items and writes the control records, in that
// order.
void BM_Transferencia_Sqlite(benchmark::State& state)
{
    sqlite3* h = fixture().handle();
    Raw caixas(h, ExportacaoSQL::Pedido(false));
    Raw recebe(h, ExportacaoSQL::ItemPedidoDestino(true));
    // Copies the row inside SQL, so only the two keys are bound. The new key comes from the
    // master's sequence, and the SELECT reads the origin row, which must still exist when this
    // runs.
    Raw copia(h,
              QStringLiteral(
                  "INSERT INTO KORDA_VEN.ITEM_PEDIDO_LOTE@MASTER (id_item_pedido_lote, "
                  "sequencial_item_pedido, id_lote, peso, numero_caixa, data_producao, sequencial_produto, "
                  "sequencial_conta_corrente, quantidade, data_movimentacao, peso_embalagem, "
                  "data_devolucao, id_item_recepcao_produto, distribuido, id_item_saida_produto, "
                  "conta_corrente_cancelada, liberado, id_lote_validade, usuario_criacao, "
                  "id_item_prateleira, codigo_almoxarifado) SELECT "
                  "KORDA_VEN.SQ_ITEM_PEDIDO_LOTE.NEXTVAL@MASTER, :seq_item_pedido_destino, l.id_lote, "
                  "l.peso, l.numero_caixa, l.data_producao, l.sequencial_produto, NULL, l.quantidade, "
                  "l.data_movimentacao, l.peso_embalagem, NULL, NULL, l.distribuido, NULL, NULL, 1, "
                  "l.id_lote_validade, USER, l.id_item_prateleira, l.codigo_almoxarifado FROM "
                  "KORDA_VEN.ITEM_PEDIDO_LOTE l WHERE l.id_item_pedido_lote = :id_item_pedido_lote"));
    Raw apaga(h, QStringLiteral("DELETE FROM KORDA_VEN.ITEM_PEDIDO_LOTE WHERE id_item_pedido_lote = :id"));
    Raw chave(h, QStringLiteral("INSERT INTO KORDA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (:chave, :numero)"));
    Raw limpa(h, QStringLiteral("DELETE FROM KORDA.CLAUSULA_IN WHERE CHAVE = :chave"));
    Raw controle(
        h, QStringLiteral("SELECT ID_CONTROLE_ETIQUETA, SEQUENCIAL_PEDIDO_ORIGEM, SEQUENCIAL_PEDIDO_DESTINO "
                          "FROM KORDA_VEN.CONTROLE_ETIQUETA WHERE NUMERO_CAIXA = :NUMERO_CAIXA"));
    // Orders 1000 and 2000 are written into the text and must stay the ones the fixture creates
    // and the form is given.
    Raw insere(h, QStringLiteral(
                      "INSERT INTO KORDA_VEN.CONTROLE_ETIQUETA (ID_CONTROLE_ETIQUETA, NUMERO_CAIXA, "
                      "SEQUENCIAL_PEDIDO_ORIGEM, SEQUENCIAL_PEDIDO_DESTINO, DATA_TRANSFERENCIA, "
                      "USUARIO_TRANSFERENCIA) VALUES (KORDA_VEN.SQ_CONTROLE_ETIQUETA.NEXTVAL, :NUMERO_CAIXA, "
                      "1000, 2000, SYSDATE, USER)"));
    Raw itens(
        h, QStringLiteral("SELECT ip.sequencial_item_pedido FROM KORDA_VEN.ITEM_PEDIDO@MASTER ip WHERE "
                          "ip.sequencial_item_pedido IN (SELECT numero FROM KORDA.CLAUSULA_IN WHERE chave = "
                          ":chave)"));
    // The name :item stands in three places but is one parameter, so a single bind fills them.
    // With 1000 boxes of quantity 1 and weight 12.5 an item gets 1000 and 12500; NVL turns the sum
    // of no boxes into 0.
    Raw marca(h, QStringLiteral(
                     "UPDATE KORDA_VEN.ITEM_PEDIDO@MASTER SET expedido = 1, quantidade_expedida = "
                     "(SELECT NVL(SUM(l.quantidade), 0) FROM KORDA_VEN.ITEM_PEDIDO_LOTE@MASTER l WHERE "
                     "l.sequencial_item_pedido = :item), peso_expedido = (SELECT NVL(SUM(l.peso), 0) FROM "
                     "KORDA_VEN.ITEM_PEDIDO_LOTE@MASTER l WHERE l.sequencial_item_pedido = :item) WHERE "
                     "sequencial_item_pedido = :item"));
    for (auto _ : state) {
        state.PauseTiming();
        Reinicia(h);
        state.ResumeTiming();
        // The keys of the previous pass were committed and Reinicia leaves them, so without this
        // the lists would grow with each pass.
        limpa.bind("chave", ExportacaoSQL::kChaveItensEnvio).run();
        limpa.bind("chave", ExportacaoSQL::kChaveItensRecebe).run();
        exec(h, "BEGIN");
        caixas.bind("sequencial_pedido", 1000).bind("codigo_produto", 0);
        struct Linha {
            double id, item, produto;
            std::string numero;
        };
        // The boxes are gathered first because the loop below deletes from the table being read,
        // and SQLite leaves open what a running SELECT then returns. The number is copied into a
        // string, as the column's text is valid only until the next step. The column positions
        // follow the select list of ExportacaoSQL::Pedido.
        std::vector<Linha> linhas;
        while (sqlite3_step(caixas.stmt()) == SQLITE_ROW)
            linhas.push_back({sqlite3_column_double(caixas.stmt(), 1),
                              sqlite3_column_double(caixas.stmt(), 2),
                              sqlite3_column_double(caixas.stmt(), 10),
                              reinterpret_cast<const char*>(sqlite3_column_text(caixas.stmt(), 3))});
        sqlite3_reset(caixas.stmt());
        for (const Linha& l : linhas) {
            const double item = recebe.bind("sequencial_produto_expedido", l.produto)
                                    .bind("sequencial_pedido", 2000)
                                    .bind("sequencial_item_pedido", 0)
                                    .run();
            copia.bind("seq_item_pedido_destino", item).bind("id_item_pedido_lote", l.id).run();
            // Has to follow the copy, which reads this same row.
            apaga.bind("id", l.id).run();
            // A key is written per box, not per item, so a list has 2000 rows for a few distinct
            // items. The repeats do no harm, since IN tests membership and returns an item once.
            chave.bind("chave", ExportacaoSQL::kChaveItensEnvio).bind("numero", l.item).run();
            chave.bind("chave", ExportacaoSQL::kChaveItensRecebe).bind("numero", item).run();
        }
        itens.bind("chave", ExportacaoSQL::kChaveItensRecebe);
        std::vector<double> recebidos;
        while (sqlite3_step(itens.stmt()) == SQLITE_ROW)
            recebidos.push_back(sqlite3_column_double(itens.stmt(), 0));
        sqlite3_reset(itens.stmt());
        // Runs after the last copy, so that the sums cover the boxes just moved.
        for (double item : recebidos)
            marca.bind("item", item).run();
        for (const Linha& l : linhas) {
            // The result is not used: Reinicia emptied the control records and box numbers are
            // distinct, so the insert applies to each box. The lookup is run for its cost.
            controle.bind("NUMERO_CAIXA", l.numero).run();
            insere.bind("NUMERO_CAIXA", l.numero).run();
        }
        exec(h, "COMMIT");
    }
}

// Iterations(3) adds "/iterations:3" to the benchmark's name, and main looks the medians up under
// that full name. Change the count in both places.
BENCHMARK(BM_Transferencia_Ours)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Transferencia_Sqlite)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Qt widgets need an application object, and the form is created inside runMedians, so this
    // comes first.
    QApplication app(argc, argv);
    bench::MedianReporter reporter;
    bench::runMedians(argc, argv, reporter);
    std::printf(
        "\">>\" de %d caixas LOCAL -> REMOTO: ours %.1f ms, sqlite3 %.1f ms, ratio %.2f (target <= 3)\n",
        kCaixas, reporter.ms("BM_Transferencia_Ours/iterations:3"),
        reporter.ms("BM_Transferencia_Sqlite/iterations:3"),
        reporter.ratio("BM_Transferencia_Ours/iterations:3", "BM_Transferencia_Sqlite/iterations:3"));
    // Runs while the static fixture, if it was built, still holds its database; statics are
    // destroyed after main returns.
    LibExit();
    return 0;
}
