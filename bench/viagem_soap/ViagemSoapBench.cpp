// The Ravex SOAP trip of one manifest of 50 deliveries x 5 invoices x 40
// items (10,000 items). Ours: PreencheViagemMonitoramento and the request
// envelope of ImportarViagem. sqlite3: the same four statements as the
// dialect runs them, prepared once and stepped per delivery and invoice, and
// the same elements written with pugixml. Prints the medians and their
// ratio. Run: cmake -DKORDA_BENCH=ON -DCMAKE_BUILD_TYPE=Release, then
// build/bench/viagem_soap/bench_viagem_soap.
#include "bench/MedianRatio.h"
#include "bench/RawSql.h"
#include "hostdb/HostDb.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/integration/SiviraFullWebService.h"
#include "module/integration/U_ViagemMonitoramento.h"
#include "module/integration/U_ViagemMonitoramento_Sql.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/net/SoapClient.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <sqlite3.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int kEntregas = 50;
constexpr int kNotas = 5;
constexpr int kItens = 40;
constexpr int kRomaneio = 900;

void exec(sqlite3* h, const std::string& sql)
{
    bench::exec(h, sql.c_str());
}

sqlite3_stmt* prepara(sqlite3* h, const char* oracle)
{
    const QByteArray sql = db::dialect::translate(QString::fromUtf8(oracle)).toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n%s\n", sqlite3_errmsg(h), sql.constData());
        std::abort();
    }
    return st;
}

void liga(sqlite3_stmt* st, const char* nome, double valor)
{
    if (const int i = sqlite3_bind_parameter_index(st, nome))
        sqlite3_bind_double(st, i, valor);
}

struct Fixture {
    std::unique_ptr<db::Database> database;
    sqlite3* handle() const { return static_cast<sqlite3*>(database->Handle()); }
};

Fixture& fixture()
{
    static Fixture f = [] {
        Fixture x;
        x.database = hostdb::createDatabase(QStringLiteral(":memory:"));
        sqlite3* h = x.handle();
        IniciaBiblioteca();
        DBSync(nullptr, h, nullptr);
        exec(h, "BEGIN");
        exec(h, "INSERT INTO KORDA_VEN__PARAMETROS (CODIGO_EMPRESA, TEMPERATURA_MINIMA, TIPO_MONITORAMENTO) "
                "VALUES (1, -18, 'FRIO')");
        exec(h, "INSERT INTO KORDA_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, CEP) VALUES (1, 'FRIGO', "
                "'55.666.777/0001-88', '79100000')");
        exec(h, "INSERT INTO KORDA_FIN__CEP (CEP, CODIGO_CIDADE) VALUES ('79100000', 1)");
        exec(h, "INSERT INTO KORDA_FIN__CIDADE (ID_CIDADE, DESCRICAO, CODIGO_MUNICIPIO_IBGE) VALUES "
                "(1, 'CAMPO GRANDE', 5002704)");
        exec(h,
             "INSERT INTO KORDA_FIN__REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, DESCRICAO) VALUES (31, 'SUL')");
        exec(h,
             "INSERT INTO KORDA_VEN__ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, SEQUENCIAL_REGIAO_VENDA, "
             "POSSUI_ROMANEIO_TRANSBORDO) VALUES (900, 1, 31, 0)");
        exec(h, "INSERT INTO KORDA_FIN__REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL) VALUES (7, "
                "'VENDEDOR')");
        exec(h, "INSERT INTO KORDA_MAT__UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES ('KG', "
                "'QUILOGRAMA')");
        exec(
            h,
            "INSERT INTO KORDA_PCP__LOTE_ENTRADA (ID_LOTE_ENTRADA, DATA_PRODUCAO, DATA_VALIDADE, TARA_TOTAL) "
            "VALUES (1, 46500, 46600, 0.8)");
        for (int p = 1; p <= kItens; ++p)
            exec(h, "INSERT INTO KORDA_VEN__PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, "
                    "CODIGO_UNIDADE_MEDIDA, EMBALAGEM_INDIVIDUAL, QUANTIDADE_EMBALAGEM) VALUES (" +
                        std::to_string(p) + ", 'P-" + std::to_string(p) + "', 'PRODUTO " + std::to_string(p) +
                        "', 'KG', 0.1, 2)");
        int nota = 0, item = 0;
        for (int e = 1; e <= kEntregas; ++e) {
            const std::string cli = std::to_string(e);
            exec(h, "INSERT INTO KORDA_FIN__CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, ENDERECO, NUMERO, "
                    "BAIRRO, "
                    "ID_CIDADE, LATITUDE, LONGITUDE) VALUES (" +
                        cli + ", 'CLIENTE " + cli +
                        "', '12.345.678/0001-90', 'RUA', '1', 'CENTRO', 1, '-20.4', "
                        "'-54.6')");
            exec(h, "INSERT INTO KORDA_FIN__LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, CODIGO_CLIENTE, "
                    "CODIGO_LOCAL, "
                    "ENDERECO, NUMERO, BAIRRO, ID_CIDADE, LATITUDE, LONGITUDE) VALUES (" +
                        cli + ", " + cli + ", 'L" + cli + "', 'AV', '2', 'BAIRRO', 1, '-20.5', '-54.7')");
            for (int n = 0; n < kNotas; ++n) {
                const std::string ns = std::to_string(++nota);
                exec(h, "INSERT INTO KORDA_VEN__PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
                        "SEQUENCIAL_ROMANEIO, SEQUENCIAL_LOCAL_ENTREGA, ORDEM_CARREGAMENTO, "
                        "CODIGO_REPRESENTANTE, "
                        "DATA_ENTREGA) VALUES (" +
                            ns + ", 1, " + cli + ", 900, " + cli + ", " + cli + ", 7, 46510.5)");
                exec(h,
                     "INSERT INTO KORDA_MAT__NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, "
                     "SERIE, CODIGO_CLIENTE, SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, SITUACAO, PESO_BRUTO, "
                     "PESO_LIQUIDO, VALOR_TOTAL, DATA_SAIDA) VALUES (" +
                         ns + ", 1, " + ns + ", '1', " + cli + ", " + ns +
                         ", 900, 'I', 100.5, 98, 1234.56, "
                         "46509)");
                for (int i = 1; i <= kItens; ++i) {
                    const std::string it = std::to_string(++item);
                    exec(h, "INSERT INTO KORDA_VEN__ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, "
                            "SEQUENCIAL_NOTA_SAIDA, "
                            "SEQUENCIAL_PRODUTO, QUANTIDADE, PESO, VALOR_UNITARIO) VALUES (" +
                                it + ", " + ns + ", " + std::to_string(i) + ", 10, 25.5, 39.9)");
                    exec(h,
                         "INSERT INTO KORDA_VEN__ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
                         "SEQUENCIAL_PRODUTO, MODO_EMBARQUE, QUANTIDADE_PESO, QUANTIDADE_FATURAR) VALUES (" +
                             it + ", " + ns + ", " + std::to_string(i) + ", 'P', 25, 10)");
                    exec(h, "INSERT INTO KORDA_VEN__ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, "
                            "SEQUENCIAL_ITEM_PEDIDO, "
                            "ID_LOTE_ENTRADA, PESO, QUANTIDADE) VALUES (" +
                                it + ", " + it + ", 1, 11.5, 4)");
                }
            }
        }
        exec(h,
             "CREATE INDEX KORDA_VEN__IX_BENCH_PEDIDO_ROMANEIO ON KORDA_VEN__PEDIDO (SEQUENCIAL_ROMANEIO)");
        exec(h, "CREATE INDEX KORDA_VEN__IX_BENCH_ITEM_PEDIDO ON KORDA_VEN__ITEM_PEDIDO (SEQUENCIAL_PEDIDO)");
        exec(h,
             "CREATE INDEX KORDA_VEN__IX_BENCH_LOTE ON KORDA_VEN__ITEM_PEDIDO_LOTE (SEQUENCIAL_ITEM_PEDIDO)");
        exec(h, "COMMIT");
        exec(h, "ANALYZE");
        return x;
    }();
    return f;
}

// The trip as the call's only argument, for its envelope.
class Argumento : public net::SoapRecord {
public:
    explicit Argumento(sivirafull::Viagem& v)
        : m_viagem(v)
    {
    }
    const char* typeName() const override { return "ImportarViagem"; }
    void fields(net::SoapFields& f) override { f.field("Viagem", net::SoapForm::Required, m_viagem); }

private:
    sivirafull::Viagem& m_viagem;
};

void BM_ViagemSoap_Ours(benchmark::State& state)
{
    fixture();
    const net::SoapClient cliente =
        net::SoapClient::documentLiteral(QUrl(QStringLiteral("http://127.0.0.1:1/")),
                                         QStringLiteral("urn:ns"), QStringLiteral("urn:ns/%operationName%"));
    std::size_t tamanho = 0;
    for (auto _ : state) {
        sivirafull::Viagem viagem;
        PreencheViagemMonitoramento(viagem, kRomaneio);
        // The trip must be the whole one, or the run measures nothing.
        if (viagem.Entregas.size() != kEntregas || viagem.Entregas[0].NotasFiscais.size() != kNotas ||
            viagem.Entregas[0].NotasFiscais[0].Itens.size() != kItens) {
            std::fprintf(stderr, "incomplete trip\n");
            std::abort();
        }
        Argumento argumento(viagem);
        tamanho += std::size_t(cliente.envelope(QStringLiteral("ImportarViagem"), argumento).size());
    }
    benchmark::DoNotOptimize(tamanho);
}

// Every column of the row as a child element of that name.
void colunas(sqlite3_stmt* st, pugi::xml_node no)
{
    for (int i = 0; i < sqlite3_column_count(st); ++i) {
        const unsigned char* t = sqlite3_column_text(st, i);
        pugi::xml_node e = no.append_child(sqlite3_column_name(st, i));
        if (t && *t)
            e.text().set(reinterpret_cast<const char*>(t));
    }
}

struct Escritor : pugi::xml_writer {
    std::string saida;
    void write(const void* d, size_t n) override { saida.append(static_cast<const char*>(d), n); }
};

void BM_ViagemSoap_Sqlite(benchmark::State& state)
{
    namespace sql = viagemmonitoramentosql;
    sqlite3* h = fixture().handle();
    sqlite3_stmt* viagem = prepara(h, sql::Viagem);
    sqlite3_stmt* entregas = prepara(h, sql::Entregas);
    sqlite3_stmt* notas = prepara(h, sql::NotasFiscais);
    sqlite3_stmt* itens = prepara(h, sql::Itens);
    std::size_t tamanho = 0;
    for (auto _ : state) {
        pugi::xml_document doc;
        pugi::xml_node v =
            doc.append_child("soap:Envelope").append_child("soap:Body").append_child("ImportarViagem");
        pugi::xml_node t = v.append_child("Viagem");
        liga(viagem, ":sequencial_romaneio", kRomaneio);
        while (sqlite3_step(viagem) == SQLITE_ROW)
            colunas(viagem, t);
        sqlite3_reset(viagem);
        pugi::xml_node le = t.append_child("Entregas");
        liga(entregas, ":sequencial_romaneio", kRomaneio);
        while (sqlite3_step(entregas) == SQLITE_ROW) {
            pugi::xml_node e = le.append_child("Entrega");
            colunas(entregas, e);
            liga(notas, ":sequencial_romaneio", kRomaneio);
            liga(notas, ":sequencial_local_entrega", sqlite3_column_double(entregas, 11));
            liga(notas, ":codigo_cliente", sqlite3_column_double(entregas, 10));
            pugi::xml_node ln = e.append_child("NotasFiscais");
            while (sqlite3_step(notas) == SQLITE_ROW) {
                pugi::xml_node n = ln.append_child("NotaFiscal");
                colunas(notas, n);
                liga(itens, ":SEQUENCIAL_NOTA_SAIDA", sqlite3_column_double(notas, 0));
                pugi::xml_node li = n.append_child("Itens");
                while (sqlite3_step(itens) == SQLITE_ROW)
                    colunas(itens, li.append_child("Item"));
                sqlite3_reset(itens);
            }
            sqlite3_reset(notas);
        }
        sqlite3_reset(entregas);
        Escritor w;
        doc.save(w, "", pugi::format_raw);
        tamanho += w.saida.size();
    }
    for (sqlite3_stmt* st : {viagem, entregas, notas, itens})
        sqlite3_finalize(st);
    benchmark::DoNotOptimize(tamanho);
}

BENCHMARK(BM_ViagemSoap_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViagemSoap_Sqlite)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    bench::MedianReporter reporter;
    bench::runMedians(argc, argv, reporter);
    std::printf(
        "Ravex SOAP trip (50 deliveries x 5 invoices x 40 items) median: ours %.2f ms, sqlite3 %.2f ms, "
        "ratio %.2f\n",
        reporter.ms("BM_ViagemSoap_Ours"), reporter.ms("BM_ViagemSoap_Sqlite"),
        reporter.ratio("BM_ViagemSoap_Ours", "BM_ViagemSoap_Sqlite"));
    fixture().database.reset();
    LibExit();
    return 0;
}
