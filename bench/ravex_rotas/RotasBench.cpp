// "Processa Retorno" of the trip-monitoring form over 200 planned routes of
// 30 orders each (about 2 MB of replies from the loopback Ravex fake):
// ours, the whole import (the route reply, one item reply per route, the
// manifests, links, order checks, log rows and the pointer); sqlite3: the
// same statements prepared once and stepped (each identifier taken from its
// sequence), one transaction per route, plus one QJsonDocument parse of
// every reply. Each repetition starts with
// the orders free again (not timed). Prints the medians and their ratio
// (target: at most 3). Run: cmake -DKORDA_BENCH=ON
// -DCMAKE_BUILD_TYPE=Release, then build/bench/ravex_rotas/bench_ravex_rotas.
#include "../MedianRatio.h"
#include "../RawSql.h"

#include "fakes/monitoring/FakeMonitoring.h"
#include "hostdb/HostDb.h"
#include "hostdb/StandIns.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/integration/U_IntegracaoMonitoramentoViagens.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QJsonDocument>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRotas = 200;
constexpr int kPedidos = 30;

struct Fixture {
    std::unique_ptr<db::Database> database;
    std::unique_ptr<fakes::FakeMonitoring> fake;
    QByteArray rotas;
    std::vector<QByteArray> itens;
    sqlite3* handle() const { return static_cast<sqlite3*>(database->Handle()); }
};

Fixture& fixture()
{
    static Fixture f = [] {
        Fixture x;
        hostdb::registerStandIns();
        x.database = hostdb::createDatabase(QStringLiteral(":memory:"));
        sqlite3* h = x.handle();
        IniciaBiblioteca();
        DBSync(nullptr, h, nullptr);
        db::dialect::setSessionUser(h, QStringLiteral("DEMO"));
        x.fake = std::make_unique<fakes::FakeMonitoring>();
        x.fake->start();
        const QByteArray url = x.fake->baseUrl().toUtf8();
        bench::exec(h, "BEGIN");
        bench::exec(h, "INSERT INTO KORDA_VEN__PARAMETROS (CODIGO_EMPRESA, LAYOUT_INTEGRACAO, ID_API_RAVEX) "
                       "VALUES (1, 'X', 9)");
        const QByteArray api =
            "INSERT INTO KORDA_MAT__INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, USUARIO, "
            "SENHA) VALUES (9, 'Ravex', '" +
            url + "', 'u', 'senha-1')";
        bench::exec(h, api.constData());
        bench::exec(h, "INSERT INTO KORDA_MAT__INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, "
                       "NOME_RECURSO, STORED_PROCEDURE) VALUES (91, 9, 'Authenticate', '/ravex/token'), "
                       "(92, 9, 'obterRotas', '/ravex/rotas?'), (93, 9, 'obterItensRota', "
                       "'/ravex/rotas/:id_rota/pedidos')");
        bench::exec(h, "INSERT INTO KORDA_FIN__CLIENTE (CODIGO_CLIENTE, NOME) VALUES (1, 'C')");
        bench::exec(h, "INSERT INTO KORDA_FRO__EQUIPAMENTO (ID_EQUIPAMENTO, PLACA, ATIVO_INATIVO) VALUES "
                       "(1, 'ABC 1234', 'A')");
        for (int p = 1; p <= kRotas * kPedidos; ++p) {
            const QByteArray pedido = "INSERT INTO KORDA_VEN__PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, "
                                      "CODIGO_CLIENTE, SITUACAO) VALUES (" +
                                      QByteArray::number(p) + ", 1, 1, 'A')";
            bench::exec(h, pedido.constData());
        }
        bench::exec(h, "COMMIT");

        QByteArray rotas = R"({"success":true,"data":[)";
        for (int r = 1; r <= kRotas; ++r) {
            if (r > 1)
                rotas += ',';
            rotas += R"({"id":"R)" + QByteArray::number(r) +
                     R"(","distanciaAjustadaemMetros":152300,"nome":"ROTA DE ENTREGA )" +
                     QByteArray::number(r) + R"(","veiculo":{"Placa":"ABC-1234","modelo":"TRUCK"}})";
            QByteArray itens = R"({"success":true,"data":[)";
            for (int i = 0; i < kPedidos; ++i) {
                if (i)
                    itens += ',';
                const int pedido = (r - 1) * kPedidos + i + 1;
                itens += R"({"id":"I)" + QByteArray::number(pedido) + R"(","pedido":{"numero":")" +
                         QByteArray::number(pedido) + R"(","ordemCarregamento":)" +
                         (i % 3 == 1 ? QByteArray("null") : QByteArray::number(i + 1)) +
                         R"(,"cliente":"ACOUGUE DEMONSTRACAO LTDA","endereco":"RUA 14 DE JULHO 1500",)"
                         R"("pesoBruto":"1234.50","volumes":12,"observacao":"entregar pela manha"}})";
            }
            itens += "]}";
            x.itens.push_back(itens);
        }
        rotas += "]}";
        x.rotas = rotas;
        x.fake->setDefault("POST", QStringLiteral("/ravex/token"), 200, R"({"access_token":"tok-1"})");
        return x;
    }();
    return f;
}

// The orders free again and nothing imported.
void desfaz(sqlite3* h)
{
    bench::exec(h, "BEGIN");
    bench::exec(h,
                "UPDATE KORDA_VEN__PEDIDO SET SEQUENCIAL_ROMANEIO = NULL, USUARIO_INCLUSAO_ROMANEIO = NULL, "
                "DATA_INCLUSAO_ROMANEIO = NULL");
    bench::exec(h, "DELETE FROM KORDA_VEN__ROMANEIO");
    bench::exec(h, "DELETE FROM KORDA_VEN__RETORNO_ROTEIRIZADOR");
    bench::exec(h, "DELETE FROM KORDA_VEN__RETORNO_ROTEIRIZADOR_PEDIDO");
    bench::exec(h, "DELETE FROM KORDA_MAT__INTEGRACAO_LOG");
    bench::exec(h, "UPDATE KORDA_MAT__INTEGRACAO_RECURSO SET PONTEIRO_INTEGRACAO = 46000");
    bench::exec(h, "COMMIT");
}

void BM_ProcessaRetorno(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        desfaz(f.handle());
        f.fake->answer("GET", QStringLiteral("/ravex/rotas"), 200, f.rotas);
        for (const QByteArray& itens : f.itens)
            f.fake->answer("GET", QStringLiteral("/ravex/rotas/*/pedidos"), 200, itens);
        f.fake->clearCalls();
        TF_IntegracaoMonitoramentoViagens form(nullptr, f.database.get());
        form.vCodigoEmpresa = 1;
        form.vSequencialRomaneio = 0;
        form.FormShow(nullptr);
        state.ResumeTiming();
        form.btnProcessaRetornoClick(nullptr);
        state.PauseTiming();
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(f.handle(),
                           "SELECT COUNT(*) FROM KORDA_VEN__PEDIDO WHERE SEQUENCIAL_ROMANEIO IS NOT NULL", -1,
                           &s, nullptr);
        sqlite3_step(s);
        if (sqlite3_column_int(s, 0) != kRotas * kPedidos)
            state.SkipWithError("orders not linked");
        sqlite3_finalize(s);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ProcessaRetorno)->Unit(benchmark::kMillisecond)->Iterations(1);

struct Raw {
    sqlite3* h;
    std::vector<sqlite3_stmt*> all;
    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(h, sql, -1, &s, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s\n%s\n", sqlite3_errmsg(h), sql);
            std::abort();
        }
        all.push_back(s);
        return s;
    }
    ~Raw()
    {
        for (sqlite3_stmt* s : all)
            sqlite3_finalize(s);
    }
};

void step(sqlite3_stmt* s)
{
    sqlite3_step(s);
    sqlite3_reset(s);
}

void BM_Sqlite(benchmark::State& state)
{
    Fixture& f = fixture();
    sqlite3* h = f.handle();
    for (auto _ : state) {
        state.PauseTiming();
        desfaz(h);
        state.ResumeTiming();
        Raw raw{h, {}};
        sqlite3_stmt* recurso = raw.prepare(
            "SELECT A.USUARIO, A.SENHA, UPPER(R.NOME_RECURSO), A.URL || R.STORED_PROCEDURE, "
            "R.ID_INTEGRACAO_RECURSO FROM KORDA_MAT__INTEGRACAO_API A, KORDA_MAT__INTEGRACAO_RECURSO R "
            "WHERE R.ID_INTEGRACAO_API = A.ID_INTEGRACAO_API AND UPPER(R.NOME_RECURSO) = UPPER(?1) "
            "AND A.ID_INTEGRACAO_API = 9");
        sqlite3_stmt* importada = raw.prepare(
            "SELECT COUNT(*) FROM KORDA_VEN__ROMANEIO WHERE ID_INTEGRACAO_RAVEX = ?1 AND CODIGO_EMPRESA = 1");
        sqlite3_stmt* veiculo =
            raw.prepare("SELECT ID_EQUIPAMENTO FROM KORDA_FRO__EQUIPAMENTO WHERE ATIVO_INATIVO = 'A' AND "
                        "REPLACE(TRIM(REPLACE(PLACA, '-', ' ')), ' ', '') = ?1 ORDER BY ID_EQUIPAMENTO");
        sqlite3_stmt* retorno = raw.prepare(
            "INSERT INTO KORDA_VEN__RETORNO_ROTEIRIZADOR (ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, "
            "DATA_IMPORTACAO, NOME_ARQUIVO, SITUACAO) VALUES (?1, 1, 46000.5, 'Retorno Integração RAVEX', "
            "'F')");
        sqlite3_stmt* romaneio = raw.prepare(
            "INSERT INTO KORDA_VEN__ROMANEIO (ID_INTEGRACAO_RAVEX, ID_RETORNO_ROTEIRIZADOR, "
            "SEQUENCIAL_ROMANEIO, "
            "CODIGO_EMPRESA, EXPORTACAO, TIPO_TRANSPORTE, EXPEDIDO, LIBERADO, VALOR_FRETE, LOCAL_EXPEDICAO, "
            "POSSUI_ROMANEIO_TRANSBORDO, CODIGO_MODALIDADE_FRETE, FRETE, DATA, DATA_SAIDA, KM_FINAL, "
            "KM_INICIAL, "
            "VALE, SOBRA, EM_EXPEDICAO, IMPRESSO_FATURAMENTO, IMPRESSO_ESTOQUE, NAO_POSSUI_BO, "
            "NAO_POSSUI_CHEQUE, "
            "PAGAR_DESCARGA, PAGAR_ENTREGA, DESPESA_ADICIONAL_FRETE, EXPEDICAO_PALM, USUARIO_VISTO, "
            "CODIGO_VEICULO, VALOR_PEDAGIO, KM_TOTAL_VIAGEM_ROTEIRIZACAO) VALUES (?1, ?2, ?3, 1, 0, 'PR', 0, "
            "1, 0, "
            "'L', 0, '0', 'E', 46000.5, 46000.5, 152.3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'DEMO', 1, 0, "
            "152.3)");
        sqlite3_stmt* daEmpresa = raw.prepare(
            "SELECT COUNT(*) FROM KORDA_VEN__PEDIDO WHERE SEQUENCIAL_PEDIDO = ?1 AND CODIGO_EMPRESA = 1");
        sqlite3_stmt* emRomaneio =
            raw.prepare("SELECT COUNT(*) FROM KORDA_VEN__PEDIDO P, KORDA_VEN__ROMANEIO R WHERE "
                        "P.SEQUENCIAL_PEDIDO = ?1 AND P.CODIGO_EMPRESA = 1 AND R.SEQUENCIAL_ROMANEIO = "
                        "P.SEQUENCIAL_ROMANEIO");
        sqlite3_stmt* cancelado =
            raw.prepare("SELECT COUNT(*) FROM KORDA_VEN__PEDIDO WHERE SEQUENCIAL_PEDIDO = ?1 "
                        "AND CODIGO_EMPRESA = 1 AND SITUACAO IN ('C', 'R')");
        sqlite3_stmt* vinculo =
            raw.prepare("INSERT INTO KORDA_VEN__RETORNO_ROTEIRIZADOR_PEDIDO (ID_RETORNO_ROTEIRIZADOR_PEDIDO, "
                        "ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, PLACA, ORDEM_CARREGAMENTO, "
                        "SEQUENCIAL_PEDIDO) VALUES (?1, "
                        "?2, 1, 'ABC-1234', ?3, ?4)");
        sqlite3_stmt* pedido = raw.prepare(
            "UPDATE KORDA_VEN__PEDIDO SET SEQUENCIAL_ROMANEIO = ?1, USUARIO_INCLUSAO_ROMANEIO = 'DEMO', "
            "DATA_INCLUSAO_ROMANEIO = 46000.5 WHERE SEQUENCIAL_PEDIDO = ?2 AND CODIGO_EMPRESA = 1");
        sqlite3_stmt* log = raw.prepare(
            "INSERT INTO KORDA_MAT__INTEGRACAO_LOG (ID_INTEGRACAO_LOG, ID_INTEGRACAO_RECURSO, TIMESTAMP_LOG, "
            "IDENTIFICADOR, CHAVE, SITUACAO, JSON_ENVIO, JSON_RETORNO, MENSAGEM_RETORNO, RESOLVE_INTEGRACAO) "
            "VALUES (?1, 93, 46000.5, 'Atualização de Ítens Rotas Concluído INCLUSÃO', 'I1', "
            "'Integração Concluida', '{}', ?2, ?2, 0)");
        sqlite3_stmt* ponteiro = raw.prepare("UPDATE KORDA_MAT__INTEGRACAO_RECURSO SET PONTEIRO_INTEGRACAO = "
                                             "46000.5 WHERE ID_INTEGRACAO_RECURSO = ?1");
        // Each identifier ours writes is taken from its sequence.
        sqlite3_stmt* numero =
            raw.prepare("UPDATE KORDA_SEQUENCES SET LAST_NUMBER = LAST_NUMBER + INCREMENT_BY WHERE NAME = ?1 "
                        "RETURNING LAST_NUMBER");
        const auto sequencia = [numero](const char* nome) {
            sqlite3_bind_text(numero, 1, nome, -1, SQLITE_STATIC);
            while (sqlite3_step(numero) == SQLITE_ROW) {
            }
            sqlite3_reset(numero);
        };
        benchmark::DoNotOptimize(QJsonDocument::fromJson(f.rotas));
        long long id = 1;
        for (int r = 1; r <= kRotas; ++r) {
            const QByteArray& itens = f.itens[size_t(r - 1)];
            benchmark::DoNotOptimize(QJsonDocument::fromJson(itens));
            const QByteArray rota = "R" + QByteArray::number(r);
            sqlite3_bind_text(importada, 1, rota.constData(), -1, SQLITE_TRANSIENT);
            step(importada);
            sqlite3_bind_text(veiculo, 1, "ABC1234", -1, SQLITE_STATIC);
            step(veiculo);
            sequencia("KORDA_VEN.SQ_ROMANEIO");
            bench::exec(h, "BEGIN");
            sequencia("KORDA_VEN.SQ_RETORNO_ROTEIRIZADOR");
            sqlite3_bind_int64(retorno, 1, r);
            step(retorno);
            sqlite3_bind_text(romaneio, 1, rota.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(romaneio, 2, r);
            sqlite3_bind_int64(romaneio, 3, 900000 + r);
            step(romaneio);
            sqlite3_bind_text(recurso, 1, "obterItensRota", -1, SQLITE_STATIC);
            step(recurso);
            const std::string texto = itens.left(2000).toStdString();
            for (int i = 0; i < kPedidos; ++i) {
                const int p = (r - 1) * kPedidos + i + 1;
                for (sqlite3_stmt* s : {daEmpresa, emRomaneio, cancelado}) {
                    sqlite3_bind_int64(s, 1, p);
                    step(s);
                }
                sequencia("KORDA_VEN.SQ_RETORNO_ROTEIRIZADOR_PEDIDO");
                sqlite3_bind_int64(vinculo, 1, id);
                sqlite3_bind_int64(vinculo, 2, r);
                sqlite3_bind_int64(vinculo, 3, i + 1);
                sqlite3_bind_int64(vinculo, 4, p);
                step(vinculo);
                sqlite3_bind_int64(pedido, 1, 900000 + r);
                sqlite3_bind_int64(pedido, 2, p);
                step(pedido);
                sequencia("KORDA_MAT.SQ_INTEGRACAO_LOG");
                sqlite3_bind_int64(log, 1, id++);
                sqlite3_bind_text(log, 2, texto.c_str(), -1, SQLITE_TRANSIENT);
                step(log);
                sqlite3_bind_int64(ponteiro, 1, 93);
                step(ponteiro);
            }
            bench::exec(h, "COMMIT");
        }
        sqlite3_bind_int64(ponteiro, 1, 92);
        step(ponteiro);
    }
}
BENCHMARK(BM_Sqlite)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    bench::Repeat repeat(argc, argv);
    benchmark::Initialize(&repeat.argc, repeat.argv.data());
    if (benchmark::ReportUnrecognizedArguments(repeat.argc, repeat.argv.data()))
        return 1;
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nProcessa Retorno / sqlite3 + QJsonDocument, medians: %.2f (target <= 3.00)\n",
                reporter.ratio("BM_ProcessaRetorno/iterations:1", "BM_Sqlite/iterations:1"));
    // The module's windows go before the application object does.
    fixture().fake.reset();
    fixture().database.reset();
    LibExit();
    return 0;
}
