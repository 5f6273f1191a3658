// The "Importação XML" list over 50,000 retrieval rows of one company with
// stored XML (30 % CT-e, whose issuer and value the list reads from the XML),
// 500 suppliers, a manifest event for every fourth key and 2,000 keys already
// entered as invoices: the workspace's query opened as a dataset (Ours) and
// the same statement, as the dialect runs it, stepped with sqlite3 on the
// same handle (same functions registered) reading every value (Sqlite).
// Beside it, the XML extraction: EXTRACTVALUE over the 15,000 CT-e texts of
// the table (Extract) and a bare pugixml parse and walk of the same texts in
// memory (Pugixml). Prints the medians and the ratios Ours/Sqlite (target
// <= 2) and Extract/Pugixml. Run: cmake -DKORDA_BENCH=ON
// -DCMAKE_BUILD_TYPE=Release, then build/bench/intake/bench_intake.
#include "bench/RawSql.h"
#include "hostdb/HostDb.h"
#include "module/invoice_entry/U_Nota_Entrada_Novo_ImportacaoXml.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/dialect/BoundSwitches.h"
#include "platform/rtl/Clock.h"

#include "bench/MedianRatio.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <sqlite3.h>

#include <QCoreApplication>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 50000;
constexpr int kSuppliers = 500;
constexpr int kDays = 60;

using bench::exec;

std::string cteXml(int i)
{
    char buffer[2048];
    std::snprintf(
        buffer, sizeof buffer,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\" "
        "versao=\"4.00\"><CTe><infCte Id=\"CTe%044d\" versao=\"4.00\"><ide><cUF>50</cUF><CFOP>5353</CFOP>"
        "<natOp>PRESTACAO DE SERVICO DE TRANSPORTE</natOp><mod>57</mod><serie>1</serie><nCT>%d</nCT>"
        "<dhEmi>2026-05-10T10:00:00-04:00</dhEmi></ide><emit><CNPJ>%014d</CNPJ><IE>283000000</IE>"
        "<xNome>TRANSPORTADORA %05d LTDA</xNome><enderEmit><xLgr>RUA DAS FLORES</xLgr><nro>100</nro>"
        "<xBairro>CENTRO</xBairro><cMun>5002704</cMun><xMun>CAMPO GRANDE</xMun><UF>MS</UF></enderEmit>"
        "</emit><vPrest><vTPrest>%d.50</vTPrest><vRec>%d.50</vRec><Comp><xNome>FRETE PESO</xNome>"
        "<vComp>%d.50</vComp></Comp></vPrest><imp><ICMS><ICMS00><CST>00</CST><vBC>100.00</vBC>"
        "<pICMS>12.00</pICMS><vICMS>12.00</vICMS></ICMS00></ICMS></imp></infCte></CTe>"
        "<protCTe versao=\"4.00\"><infProt><cStat>100</cStat><xMotivo>Autorizado o uso do CT-e</xMotivo>"
        "</infProt></protCTe></cteProc>",
        i, i, 20000000 + i % 300, i % 300, 100 + i % 900, 100 + i % 900, 100 + i % 900);
    return buffer;
}

std::string nfeXml(int i)
{
    char buffer[1024];
    std::snprintf(
        buffer, sizeof buffer,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
        "versao=\"4.00\"><NFe><infNFe Id=\"NFe%044d\" versao=\"4.00\"><emit><CNPJ>%014d</CNPJ>"
        "<xNome>FORNECEDOR %04d LTDA</xNome></emit><total><ICMSTot><vNF>%d.00</vNF></ICMSTot></total>"
        "</infNFe></NFe></nfeProc>",
        i, 10000000 + i % kSuppliers, i % kSuppliers, 100 + i % 5000);
    return buffer;
}

struct Fixture {
    std::unique_ptr<db::Database> database;
    std::unique_ptr<db::Query> list;
    std::vector<std::string> cteTexts;
    double today = 0;
    sqlite3* handle() const { return static_cast<sqlite3*>(database->Handle()); }
};

Fixture& fixture()
{
    static Fixture x = [] {
        Fixture f;
        f.database = hostdb::createDatabase(QStringLiteral(":memory:"));
        sqlite3* h = f.handle();
        f.today = std::floor(rtl::Now());
        exec(h, "INSERT INTO KORDA_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF) VALUES "
                "(1, 'EMPRESA 1 LTDA', '11222333000181', 'MS')");
        exec(h, "BEGIN");
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(
            h, "INSERT INTO KORDA_MAT__FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC) VALUES (?, ?, ?)",
            -1, &st, nullptr);
        char text[96];
        for (int s = 0; s < kSuppliers; ++s) {
            sqlite3_bind_int(st, 1, s + 1);
            int n = std::snprintf(text, sizeof text, "FORNECEDOR %04d LTDA", s);
            sqlite3_bind_text(st, 2, text, n, SQLITE_TRANSIENT);
            n = std::snprintf(text, sizeof text, "%014d", 10000000 + s);
            sqlite3_bind_text(st, 3, text, n, SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_stmt* mde = nullptr;
        sqlite3_prepare_v2(
            h,
            "INSERT INTO KORDA_FIS__MDE_CONSULTARETORNO (ID_MDECONSULTARETORNO, CODIGO_EMPRESA, NSU, "
            "CHAVE, HANDLE, DHEMI, TIPO_CONSULTA, SERIE, NNF, SITUACAO_NFE, VALOR_TOTAL, CNPJ_EMITENTE, "
            "NOME_EMITENTE, CIENCIAOPERACAO_CONFIRMADA, XML_DOWNLOAD, ARQUIVO_XML_INVALIDO, "
            "IGNORAR_IMPORTACAO, ORIGEM_XML) VALUES (?, 1, ?, ?, ?, ?, ?, '1', ?, 'AUTORIZADA', ?, ?, "
            "?, 'S', 'S', 'N', 0, 'A')",
            -1, &mde, nullptr);
        sqlite3_stmt* xml = nullptr;
        sqlite3_prepare_v2(h,
                           "INSERT INTO KORDA_FIS__MDE_XMLNFE (ID_XMLNFE, CHAVE, ID_MDECONSULTARETORNO, "
                           "TIPO_CONSULTA, ARQUIVO_XML) VALUES (?, ?, ?, ?, ?)",
                           -1, &xml, nullptr);
        sqlite3_stmt* hm = nullptr;
        sqlite3_prepare_v2(
            h,
            "INSERT INTO KORDA_NFE__HISTORICO_MANIFESTO (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO, EVENTO, "
            "DATA_EVENTO) VALUES (?, ?, ?, ?)",
            -1, &hm, nullptr);
        sqlite3_stmt* ne = nullptr;
        sqlite3_prepare_v2(h,
                           "INSERT INTO KORDA_MAT__NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, "
                           "CHAVE_ACESSO_NFE) VALUES (?, 1, ?)",
                           -1, &ne, nullptr);
        for (int i = 0; i < kRows; ++i) {
            const bool cte = i % 10 < 3;
            char key[64];
            const int nk = std::snprintf(key, sizeof key, "5026%020d%02d%018d", 10000000 + i % kSuppliers,
                                         cte ? 57 : 55, i);
            sqlite3_bind_int(mde, 1, i + 1);
            sqlite3_bind_int(mde, 2, 1000 + i);
            sqlite3_bind_text(mde, 3, key, nk, SQLITE_TRANSIENT);
            sqlite3_bind_int(mde, 4, i);
            sqlite3_bind_double(mde, 5, f.today - (i % kDays) + 0.4);
            sqlite3_bind_text(mde, 6, cte ? "CTE" : "NFE", 3, SQLITE_STATIC);
            sqlite3_bind_int(mde, 7, i);
            if (cte)
                sqlite3_bind_null(mde, 8);
            else
                sqlite3_bind_double(mde, 8, 100 + i % 5000);
            int n = std::snprintf(text, sizeof text, "%014d", 10000000 + i % kSuppliers);
            sqlite3_bind_text(mde, 9, text, n, SQLITE_TRANSIENT);
            n = std::snprintf(text, sizeof text, "EMITENTE %05d", i % 700);
            sqlite3_bind_text(mde, 10, text, n, SQLITE_TRANSIENT);
            sqlite3_step(mde);
            sqlite3_reset(mde);
            const std::string document = cte ? cteXml(i) : nfeXml(i);
            if (cte)
                f.cteTexts.push_back(document);
            sqlite3_bind_int(xml, 1, i + 1);
            sqlite3_bind_text(xml, 2, key, nk, SQLITE_TRANSIENT);
            sqlite3_bind_int(xml, 3, i + 1);
            sqlite3_bind_text(xml, 4, cte ? "CTE" : "NFE", 3, SQLITE_STATIC);
            sqlite3_bind_text(xml, 5, document.data(), int(document.size()), SQLITE_TRANSIENT);
            sqlite3_step(xml);
            sqlite3_reset(xml);
            if (i % 4 == 0) {
                sqlite3_bind_int(hm, 1, i + 1);
                sqlite3_bind_text(hm, 2, key, nk, SQLITE_TRANSIENT);
                sqlite3_bind_text(hm, 3, i % 8 == 0 ? "1" : "2", 1, SQLITE_STATIC);
                sqlite3_bind_double(hm, 4, f.today);
                sqlite3_step(hm);
                sqlite3_reset(hm);
            }
            if (i % 25 == 0) {
                sqlite3_bind_int(ne, 1, i + 1);
                sqlite3_bind_text(ne, 2, key, nk, SQLITE_TRANSIENT);
                sqlite3_step(ne);
                sqlite3_reset(ne);
            }
        }
        for (sqlite3_stmt* s : {mde, xml, hm, ne})
            sqlite3_finalize(s);
        exec(h, "COMMIT");
        exec(h, "ANALYZE");

        f.list = std::make_unique<db::Query>(f.database.get());
        db::Query& q = *f.list;
        q.SQL.SetText(SQLImportaXML().replace(QStringLiteral("/*FILTRO*/"), QString()));
        q.ParamByName(QStringLiteral("codigo_empresa")).SetAsFloat(1);
        q.ParamByName(QStringLiteral("data_inicial")).SetAsDateTime(f.today - kDays);
        q.ParamByName(QStringLiteral("data_final")).SetAsDateTime(f.today);
        q.ParamByName(QStringLiteral("ELIMINAR_FILTRO_DATA")).SetAsInteger(0);
        q.ParamByName(QStringLiteral("ignorar_importacao")).SetAsInteger(0);
        return f;
    }();
    return x;
}

void Ours(benchmark::State& state)
{
    db::Query& q = *fixture().list;
    int rows = 0;
    for (auto _ : state) {
        q.Close();
        q.Open();
        rows = q.RecordCount();
    }
    state.counters["rows"] = rows;
}

void Raw(benchmark::State& state)
{
    Fixture& f = fixture();
    db::Query& q = *f.list;
    const QString sql = db::dialect::translate(q.SQL.Text());
    const auto switches = db::dialect::boundSwitches(sql);
    const QString run = db::dialect::specialize(sql, *switches, [&q](const QString& name) {
        const db::Param* p = q.Params.FindParam(name);
        return std::optional<rtl::Variant>(p ? p->Value() : rtl::Variant());
    });
    sqlite3* h = f.handle();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, run.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(h));
        return;
    }
    for (int i = 1; i <= sqlite3_bind_parameter_count(st); ++i) {
        const char* pname = sqlite3_bind_parameter_name(st, i);
        db::Param* p = pname ? q.Params.FindParam(QString::fromUtf8(pname + 1)) : nullptr;
        if (!p || p->IsNull())
            sqlite3_bind_null(st, i);
        else
            sqlite3_bind_double(st, i, p->Value().toFloat());
    }
    std::int64_t rows = 0;
    for (auto _ : state) {
        rows = 0;
        std::size_t bytes = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                if (sqlite3_column_type(st, c) == SQLITE_TEXT)
                    bytes += std::size_t(sqlite3_column_bytes(st, c));
                else
                    benchmark::DoNotOptimize(sqlite3_column_double(st, c));
        }
        sqlite3_reset(st);
        benchmark::DoNotOptimize(bytes);
    }
    sqlite3_finalize(st);
    state.counters["rows"] = double(rows);
}

void Extract(benchmark::State& state)
{
    sqlite3* h = fixture().handle();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h,
                       "SELECT extractvalue(xmltype(ARQUIVO_XML), '/cteProc/CTe/infCte/emit/CNPJ', "
                       "'xmlns=\"http://www.portalfiscal.inf.br/cte\"') FROM KORDA_FIS__MDE_XMLNFE "
                       "WHERE TIPO_CONSULTA = 'CTE'",
                       -1, &st, nullptr);
    std::size_t bytes = 0;
    for (auto _ : state) {
        while (sqlite3_step(st) == SQLITE_ROW)
            bytes += std::size_t(sqlite3_column_bytes(st, 0));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(bytes);
}

void Pugixml(benchmark::State& state)
{
    const std::vector<std::string>& texts = fixture().cteTexts;
    std::size_t bytes = 0;
    for (auto _ : state)
        for (const std::string& t : texts) {
            pugi::xml_document d;
            d.load_buffer(t.data(), t.size(), pugi::parse_default, pugi::encoding_utf8);
            bytes += std::strlen(
                d.child("cteProc").child("CTe").child("infCte").child("emit").child_value("CNPJ"));
        }
    benchmark::DoNotOptimize(bytes);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::Repeat repeat(argc, argv);
    benchmark::Initialize(&repeat.argc, repeat.argv.data());
    benchmark::RegisterBenchmark("BM_IntakeList/Ours", Ours)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_IntakeList/Sqlite", Raw)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_CteIssuer/Extract", Extract)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_CteIssuer/Pugixml", Pugixml)->Unit(benchmark::kMillisecond);
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("intake list: ours %.1f ms, sqlite3 %.1f ms, ratio %.2f (target <= 2)\n",
                reporter.ms("BM_IntakeList/Ours"), reporter.ms("BM_IntakeList/Sqlite"),
                reporter.ratio("BM_IntakeList/Ours", "BM_IntakeList/Sqlite"));
    std::printf("CT-e issuer: EXTRACTVALUE %.1f ms, bare pugixml %.1f ms, ratio %.2f\n",
                reporter.ms("BM_CteIssuer/Extract"), reporter.ms("BM_CteIssuer/Pugixml"),
                reporter.ratio("BM_CteIssuer/Extract", "BM_CteIssuer/Pugixml"));
    return 0;
}
