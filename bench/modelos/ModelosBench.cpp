// A document template filled from a query of 1,000 rows and 40 fields, the
// rows chosen by a list parameter of 1,000 lines (its key list written
// first), each row an ODT written with its 40 placeholders replaced; beside
// it the same job through the plain libraries: the same statements through
// sqlite3, per row the template's content.xml parsed and replaced with bare
// pugixml, the package rewritten with libzip and written to the same file.
// Prints the medians and their ratio. Run:
// cmake -DKORDA_BENCH=ON -DCMAKE_BUILD_TYPE=Release, then
// build/bench/modelos/bench_modelos.
#include "../MedianRatio.h"
#include "bench/RawSql.h"

#include "hostdb/HostDb.h"
#include "hostdb/StandIns.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/printing/U_ModeloDocumento.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Params.h"
#include "platform/office/NewDocument.h"
#include "platform/os/RecordingShell.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <sqlite3.h>
#include <zip.h>

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kLinhas = 1000;
constexpr int kCampos = 40;
constexpr int kModelo = 1;
constexpr int kChave = 41;

using bench::exec;

QString campo(int i)
{
    return QStringLiteral("F%1").arg(i, 2, 10, QLatin1Char('0'));
}

QStringList paragrafos()
{
    QStringList p;
    for (int i = 1; i <= kCampos; ++i)
        p << QStringLiteral("Campo %1: <<%1>>.").arg(campo(i));
    return p;
}

QString selectCampos()
{
    QStringList nomes;
    for (int i = 1; i <= kCampos; ++i)
        nomes << campo(i);
    return QStringLiteral("SELECT %1 FROM KORDA.BENCH_MODELO WHERE CHAVE IN (SELECT CARACTER FROM "
                          "KORDA.CLAUSULA_IN WHERE CHAVE = %2) ORDER BY CHAVE")
        .arg(nomes.join(u", "), QString::number(kChave));
}

struct Fixture {
    std::unique_ptr<db::Database> database;
    os::RecordingShell shell;
    QByteArray modelo;
    std::string pasta; // where ours writes the template and its documents
    QStringList linhas;
    sqlite3* handle() const { return static_cast<sqlite3*>(database->Handle()); }
};

Fixture& fixture()
{
    static Fixture& f = *[] {
        auto* y = new Fixture;
        Fixture& x = *y;
        hostdb::registerStandIns();
        x.database = hostdb::createDatabase(QStringLiteral(":memory:"));
        IniciaBiblioteca();
        DBSync(nullptr, x.database->Handle(), nullptr);
        sqlite3* h = x.handle();
        db::dialect::setSessionUser(h, QStringLiteral("DEMO"));
        std::string ddl = "CREATE TABLE KORDA__BENCH_MODELO (CHAVE TEXT";
        for (int i = 1; i <= kCampos; ++i)
            ddl += ", " + campo(i).toStdString() + " TEXT";
        exec(h, (ddl + ")").c_str());
        exec(h, "BEGIN");
        for (int r = 1; r <= kLinhas; ++r) {
            std::string sql = "INSERT INTO KORDA__BENCH_MODELO VALUES ('" + std::to_string(100000 + r) + "'";
            for (int i = 1; i <= kCampos; ++i)
                sql += ", 'valor " + std::to_string(r) + "." + std::to_string(i) + "'";
            exec(h, (sql + ")").c_str());
            x.linhas << QString::number(100000 + r);
        }
        exec(h, "COMMIT");
        const QByteArray corpo = office::paragraphsXml(office::PackageKind::Odt, paragrafos());
        x.modelo = office::newTextPackage(office::PackageKind::Odt, corpo);
        x.pasta = QFile::encodeName(PastaModelos()).toStdString();
        db::Query q(x.database.get());
        q.SQL.SetText(
            QStringLiteral("INSERT INTO KORDA.MODELO_DOCUMENTO (ID_MODELO_DOCUMENTO, DESCRICAO, TIPO, "
                           "MODELO, NOME_ARQUIVO) VALUES (1, 'Bench', 'D', :M, 'bench.odt')"));
        q.ParamByName(QStringLiteral("M")).SetAsBlob(x.modelo);
        q.ExecSQL();
        q.SQL.SetText(QStringLiteral(
            "INSERT INTO KORDA.MODELO_DOCUMENTO_QUERY (ID_MODELO_DOCUMENTO_QUERY, "
            "ID_MODELO_DOCUMENTO, NOME, COMANDO_SQL, PESQUISA) VALUES (1, 1, 'LINHAS', :S, 0)"));
        q.ParamByName(QStringLiteral("S")).SetAsMemo(selectCampos());
        q.ExecSQL();
        return y;
    }();
    return f;
}

void Modelos_Ours(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        GravaListaModelo(kChave, f.linhas);
        TDadosModelo dados(QStringLiteral("RBqry_"));
        dados.Monta(kModelo, false,
                    {{QStringLiteral("LISTA"), QStringLiteral("Lista de Valores"), QString(), false}});
        const QString arquivo = GravaArquivoModelo(f.modelo, QStringLiteral("bench.odt"));
        int numero = 0;
        const QStringList documentos = PreencheDocumentos(arquivo, dados, numero, false);
        if (documentos.size() != kLinhas)
            state.SkipWithError("wrong document count");
        benchmark::DoNotOptimize(documentos);
    }
}

// pcdata of the paragraphs, every "<<FIELD>>" of the row replaced.
void substitui(pugi::xml_node node, const std::vector<std::pair<std::string, std::string>>& valores)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_pcdata) {
            std::string texto = c.value();
            bool mudou = false;
            for (const auto& [marca, valor] : valores)
                for (std::size_t p = texto.find(marca); p != std::string::npos;
                     p = texto.find(marca, p + valor.size())) {
                    texto.replace(p, marca.size(), valor);
                    mudou = true;
                }
            if (mudou)
                c.set_value(texto.c_str());
        } else {
            substitui(c, valores);
        }
    }
}

struct Texto : pugi::xml_writer {
    std::string saida;
    void write(const void* data, std::size_t size) override
    {
        saida.append(static_cast<const char*>(data), size);
    }
};

// As ours does, a new file in place of the earlier one.
bool gravaArquivo(const std::string& caminho, const char* dados, std::size_t tamanho)
{
    std::remove(caminho.c_str());
    std::FILE* f = std::fopen(caminho.c_str(), "wb");
    if (!f)
        return false;
    const bool gravou = std::fwrite(dados, 1, tamanho, f) == tamanho;
    return std::fclose(f) == 0 && gravou;
}

// An archive over a copy of the package's bytes (libzip frees the copy).
zip_t* abreZip(const std::string& pacote, zip_source_t*& fonte, int flags)
{
    void* copia = std::malloc(pacote.size());
    std::memcpy(copia, pacote.data(), pacote.size());
    zip_error_t erro;
    zip_error_init(&erro);
    fonte = zip_source_buffer_create(copia, pacote.size(), 1, &erro);
    zip_t* z = fonte ? zip_open_from_source(fonte, flags, &erro) : nullptr;
    zip_error_fini(&erro);
    if (!fonte)
        std::free(copia);
    else if (!z)
        zip_source_free(fonte);
    else
        zip_source_keep(fonte);
    return z;
}

std::string leEntrada(const std::string& pacote, const char* nome)
{
    zip_source_t* fonte = nullptr;
    zip_t* z = abreZip(pacote, fonte, ZIP_RDONLY);
    std::string dados;
    zip_stat_t st;
    zip_file_t* arquivo = nullptr;
    if (z && zip_stat(z, nome, 0, &st) == 0 && (arquivo = zip_fopen(z, nome, 0))) {
        dados.resize(std::size_t(st.size));
        if (zip_fread(arquivo, dados.data(), st.size) != zip_int64_t(st.size))
            dados.clear();
        zip_fclose(arquivo);
    }
    if (z)
        zip_discard(z);
    if (fonte)
        zip_source_free(fonte);
    return dados;
}

// The package with content.xml replaced: libzip copies the other entries as
// they are stored and compresses the new one.
bool empacota(const std::string& pacote, const std::string& xml, std::string& saida)
{
    zip_source_t* fonte = nullptr;
    zip_t* z = abreZip(pacote, fonte, 0);
    if (!z)
        return false;
    const zip_int64_t i = zip_name_locate(z, "content.xml", 0);
    zip_source_t* texto = zip_source_buffer(z, xml.data(), xml.size(), 0);
    bool ok = i >= 0 && texto && zip_file_replace(z, zip_uint64_t(i), texto, 0) == 0;
    if (!ok && texto)
        zip_source_free(texto);
    ok = ok && zip_close(z) == 0;
    if (!ok)
        zip_discard(z);
    ok = ok && zip_source_open(fonte) == 0;
    if (ok) {
        zip_source_seek(fonte, 0, SEEK_END);
        const zip_int64_t tamanho = zip_source_tell(fonte);
        zip_source_seek(fonte, 0, SEEK_SET);
        saida.resize(std::size_t(tamanho));
        ok = tamanho >= 0 && zip_source_read(fonte, saida.data(), zip_uint64_t(tamanho)) == tamanho;
        zip_source_close(fonte);
    }
    zip_source_free(fonte);
    return ok;
}

void Modelos_Sqlite(benchmark::State& state)
{
    Fixture& f = fixture();
    sqlite3* h = f.handle();
    const std::string select =
        selectCampos().replace(QStringLiteral("KORDA."), QStringLiteral("KORDA__")).toStdString();
    const std::string pacote(f.modelo.constData(), std::size_t(f.modelo.size()));
    const std::string modelo = f.pasta + "/bench.odt";
    for (auto _ : state) {
        exec(h, "BEGIN");
        exec(h, ("DELETE FROM KORDA__CLAUSULA_IN WHERE CHAVE = " + std::to_string(kChave)).c_str());
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(h, "INSERT INTO KORDA__CLAUSULA_IN (CHAVE, CARACTER) VALUES (?, ?)", -1, &ins,
                           nullptr);
        for (const QString& linha : std::as_const(f.linhas)) {
            const QByteArray t = linha.toUtf8();
            sqlite3_bind_int(ins, 1, kChave);
            sqlite3_bind_text(ins, 2, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        exec(h, "COMMIT");
        if (!gravaArquivo(modelo, pacote.data(), pacote.size())) {
            state.SkipWithError("template not written");
            break;
        }
        const std::string conteudo = leEntrada(pacote, "content.xml");
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(h, select.c_str(), int(select.size()), &s, nullptr);
        int documentos = 0;
        std::string saida;
        while (sqlite3_step(s) == SQLITE_ROW) {
            std::vector<std::pair<std::string, std::string>> valores;
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                const unsigned char* v = sqlite3_column_text(s, c);
                valores.emplace_back("<<" + std::string(sqlite3_column_name(s, c)) + ">>",
                                     v ? reinterpret_cast<const char*>(v) : "");
            }
            pugi::xml_document doc;
            doc.load_buffer(conteudo.data(), conteudo.size());
            substitui(doc, valores);
            Texto xml;
            doc.save(xml, "", pugi::format_raw);
            if (!empacota(pacote, xml.saida, saida) ||
                !gravaArquivo(modelo + std::to_string(documentos) + ".odt", saida.data(), saida.size()))
                break;
            ++documentos;
        }
        sqlite3_finalize(s);
        if (documentos != kLinhas)
            state.SkipWithError("wrong document count");
    }
}

} // namespace

BENCHMARK(Modelos_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(Modelos_Sqlite)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    bench::MedianReporter reporter;
    bench::runMedians(argc, argv, reporter);
    std::printf(
        "\ntemplate fill, 1,000 rows x 40 fields, 1,000-line list: ours %.2f ms, raw %.2f ms, ratio %.2f "
        "(target <= 2.00)\n",
        reporter.ms("Modelos_Ours"), reporter.ms("Modelos_Sqlite"),
        reporter.ratio("Modelos_Ours", "Modelos_Sqlite"));
    std::fflush(stdout);
    return 0;
}
