// The continuous form with 2,000 items and the Velquira form with 500 goods
// and 500 services, each through its print entry into a page-text file,
// beside the same queries through plain sqlite3 with the same texts written
// into a bare row and column buffer and the same file. Prints the medians
// and their ratios. Run: cmake -DKORDA_BENCH=ON -DCMAKE_BUILD_TYPE=Release,
// then build/bench/printing/bench_printing.
#include "../MedianRatio.h"
#include "bench/RawSql.h"

#include "hostdb/HostDb.h"
#include "hostdb/StandIns.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_Utilitarios.h"
#include "module/printing/Ex_Impressao_Nota_Entrada.h"
#include "module/printing/U_Impressao_Quibrera_Continuo.h"
#include "module/printing/U_Impressao_Velquira.h"
#include "module/printing/U_Layout_Continuo.h"
#include "platform/charprint/Printer.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/rtl/FormatFloat.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kContinuo = 1;
constexpr int kVelquira = 2;

using bench::exec;

struct Fixture {
    std::unique_ptr<db::Database> database;
    QTemporaryDir pasta;
    sqlite3* handle() const { return static_cast<sqlite3*>(database->Handle()); }
    QString file(const char* name) const { return pasta.filePath(QString::fromUtf8(name)); }
};

Fixture& fixture()
{
    // Never destroyed: the database outlives the application object.
    static Fixture& f = *[] {
        auto* y = new Fixture;
        Fixture& x = *y;
        hostdb::registerStandIns();
        x.database = hostdb::createDatabase(QStringLiteral(":memory:"));
        IniciaBiblioteca();
        DBSync(nullptr, x.database->Handle(), nullptr);
        sqlite3* h = x.handle();
        db::dialect::setSessionUser(h, QStringLiteral("DEMO"));
        exec(h, "INSERT INTO KORDA_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'EMPRESA 1')");
        exec(h, "INSERT INTO KORDA_MAT__CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO) "
                "VALUES (1, 'COMPRA')");
        exec(h,
             "INSERT INTO KORDA_VEN__ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, RG_INSCRICAO, "
             "ENDERECO, NUMERO, BAIRRO, CEP, CIDADE, UF, TELEFONE) VALUES (10, 42, 'FRIGORIFICO CLIENTE "
             "LTDA', "
             "'04.252.011/0001-10', '283441019', 'RUA A', '10', 'VILA NOVA', '79000-000', 'CAMPO GRANDE', "
             "'MS', '3321-4455')");
        exec(
            h,
            "INSERT INTO KORDA_FIN__CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, TIPO_PESSOA) VALUES (10, 10, 'J')");
        exec(
            h,
            "INSERT INTO KORDA_MAT__FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, TIPO_PESSOA) VALUES (10, 10, "
            "'J')");
        exec(h, "BEGIN");
        for (int m = 1; m <= 100; ++m) {
            const QByteArray sql = QStringLiteral("INSERT INTO KORDA_MAT__MATERIAL (CODIGO_MATERIAL, NOME, "
                                                  "TIPO_MATERIAL) VALUES (%1, 'MATERIAL %1', '%2')")
                                       .arg(m)
                                       .arg(m <= 50 ? QStringLiteral("P") : QStringLiteral("S"))
                                       .toUtf8();
            exec(h, sql.constData());
        }
        for (int n : {kContinuo, kVelquira}) {
            const QByteArray sql = QStringLiteral("INSERT INTO KORDA_MAT__NOTA_ENTRADA "
                                                  "(SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, CODIGO_EMPRESA, "
                                                  "CODIGO_CLIENTE, CODIGO_FORNECEDOR, "
                                                  "SEQUENCIAL_CATEGORIA_ENTRADA, DATA_EMISSAO, DATA_ENTRADA, "
                                                  "TOTAL_PRODUTOS, VALOR_TOTAL, FRETE, OBSERVACOES, "
                                                  "ESPECIE_VOLUMES, PESO_BRUTO, PESO_LIQUIDO) "
                                                  "VALUES (%1, %2, 1, 10, 10, 1, 46000, 46001, 1810.5, "
                                                  "1890.5, 80, 'OBSERVACAO DA NOTA', 'CX', "
                                                  "1250.4, 1200)")
                                       .arg(n)
                                       .arg(1000 + n)
                                       .toUtf8();
            exec(h, sql.constData());
        }
        sqlite3_stmt* item = nullptr;
        sqlite3_prepare_v2(
            h,
            "INSERT INTO KORDA_MAT__ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
            "CODIGO_MATERIAL, QUANTIDADE_UND, UNIDADE_ENTRADA, VALOR_UNITARIO_ITEM, VALOR_TOTAL, ICMS, "
            "CODIGO_SITUACAO_TRIBUTARIA) VALUES (?1, ?2, ?3, ?4, 'KG', 2.5, ?4 * 2.5, 12, '000')",
            -1, &item, nullptr);
        int id = 0;
        const auto add = [&](int nota, int material, int quantidade) {
            sqlite3_bind_int(item, 1, ++id);
            sqlite3_bind_int(item, 2, nota);
            sqlite3_bind_int(item, 3, material);
            sqlite3_bind_int(item, 4, quantidade);
            sqlite3_step(item);
            sqlite3_reset(item);
        };
        for (int i = 0; i < 2000; ++i)
            add(kContinuo, 1 + i % 50, 1 + i % 97);
        for (int i = 0; i < 500; ++i) {
            add(kVelquira, 1 + i % 50, 1 + i % 97);
            add(kVelquira, 51 + i % 50, 1 + i % 89);
        }
        sqlite3_finalize(item);
        exec(h, "COMMIT");
        return y;
    }();
    return f;
}

// The bare buffer: pages of rows of characters.
class Buffer {
public:
    Buffer(int linhas, int colunas)
        : m_linhas(linhas)
        , m_colunas(colunas)
    {
        novaPagina();
    }
    void escreve(int linha, int coluna, const QString& texto)
    {
        std::vector<QString>& pagina = m_paginas.back();
        if (linha < 1 || linha > int(pagina.size()) || coluna < 1 || coluna > m_colunas)
            return;
        QString& l = pagina[std::size_t(linha - 1)];
        const qsizetype n = qMin<qsizetype>(texto.size(), m_colunas - coluna + 1);
        l.replace(coluna - 1, n, texto.left(n));
    }
    void novaPagina() { m_paginas.emplace_back(std::size_t(m_linhas + 40), QString(m_colunas, u' ')); }
    void grava(const QString& arquivo) const
    {
        QString texto;
        for (const auto& pagina : m_paginas) {
            for (const QString& l : pagina) {
                QStringView v(l);
                while (!v.isEmpty() && v.back() == u' ')
                    v.chop(1);
                texto += v;
                texto += u'\n';
            }
            texto += u'\f';
        }
        QFile f(arquivo);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(texto.toUtf8());
    }

private:
    int m_linhas, m_colunas;
    std::vector<std::vector<QString>> m_paginas;
};

sqlite3_stmt* prepara(const QString& oracle)
{
    const QByteArray sql = db::dialect::translate(oracle).toUtf8();
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(fixture().handle(), sql.constData(), -1, &s, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n%s\n", sqlite3_errmsg(fixture().handle()), sql.constData());
        std::abort();
    }
    return s;
}

void liga(sqlite3_stmt* s, double nota)
{
    for (int i = 1; i <= sqlite3_bind_parameter_count(s); ++i)
        sqlite3_bind_double(s, i, nota);
}

QString texto(sqlite3_stmt* s, int coluna)
{
    const auto* t = reinterpret_cast<const char16_t*>(sqlite3_column_text16(s, coluna));
    return t ? QString::fromUtf16(t) : QString();
}

// The header row by column name.
QHash<QString, int> colunas(sqlite3_stmt* s)
{
    QHash<QString, int> c;
    for (int i = 0; i < sqlite3_column_count(s); ++i)
        c.insert(QString::fromUtf8(sqlite3_column_name(s, i)).toUpper(), i);
    return c;
}

QString formata(const TPosicao& p, sqlite3_stmt* s, const QHash<QString, int>& c)
{
    const int i = c.value(QString::fromUtf16(p.Campo), -1);
    QString v;
    switch (p.Formato) {
    case TFormato::Texto:
        v = texto(s, i);
        break;
    case TFormato::Numero:
        v = rtl::FormatFloat(u"000000", sqlite3_column_double(s, i));
        break;
    case TFormato::Literal:
        v = QString::fromUtf16(p.Campo);
        break;
    case TFormato::CpfCnpj:
        v = FormataCpfCnpj(texto(s, i));
        break;
    case TFormato::Dinheiro:
        v = FormataDinheiro(sqlite3_column_double(s, i));
        break;
    case TFormato::DinheiroDireita:
        v = FormataDinheiroDireita(sqlite3_column_double(s, i));
        break;
    case TFormato::SemAcento:
        v = RemoveAcentos(texto(s, i));
        break;
    }
    return p.Tamanho > 0 ? v.left(p.Tamanho) : v;
}

void marca(double nota)
{
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(
        fixture().handle(),
        "UPDATE KORDA_MAT__NOTA_ENTRADA SET USO_INTERNO = 'I' WHERE SEQUENCIAL_NOTA_ENTRADA = ?1", -1, &s,
        nullptr);
    sqlite3_bind_double(s, 1, nota);
    sqlite3_step(s);
    sqlite3_finalize(s);
}

void rawContinuo()
{
    const TLayoutContinuo& L = LayoutQuibreraContinuo();
    sqlite3_stmt* empresa =
        prepara(QStringLiteral(" SELECT /*PRG #7955*/ codigo_empresa\n   FROM "
                               "korda_mat.nota_entrada\n  WHERE sequencial_nota_entrada = "
                               ":nota_entrada"));
    liga(empresa, kContinuo);
    sqlite3_step(empresa);
    benchmark::DoNotOptimize(sqlite3_column_int(empresa, 0));
    sqlite3_finalize(empresa);
    sqlite3_stmt* cab = prepara(SqlCabecalhoNotaEntrada(L.Programa, true, true));
    liga(cab, kContinuo);
    sqlite3_step(cab);
    const QHash<QString, int> c = colunas(cab);
    Buffer b(L.Linhas, L.Colunas);
    int linha = 0, usadas = 0, escritos = 0;
    double soma = 0;
    const auto cabecalho = [&] {
        for (const TPosicao& p : L.Cabecalho)
            b.escreve(p.Linha, p.Coluna, formata(p, cab, c));
        linha = L.PrimeiraLinha;
        usadas = 0;
    };
    cabecalho();
    sqlite3_stmt* itens = prepara(SqlItensNotaEntrada(L.Programa, true));
    liga(itens, kContinuo);
    const int obs = int((texto(cab, c.value(QStringLiteral("OBSERVACOES"))).size() + 129) / 130);
    while (sqlite3_step(itens) == SQLITE_ROW) {
        ++linha;
        ++escritos;
        ++usadas;
        const bool ultimo = escritos == sqlite3_column_int(itens, 10);
        if (usadas > L.Capacidade || (ultimo && usadas + obs > L.Capacidade)) {
            b.escreve(linha, 10, u"A TRANSPORTAR....           " + rtl::FormatFloat(u"##,###,##0.00", soma));
            for (const TPosicao& p : L.Anulados)
                b.escreve(p.Linha, p.Coluna, QString::fromUtf16(p.Campo));
            b.novaPagina();
            cabecalho();
            ++linha;
            b.escreve(linha, 10, u"DE TRANSPORTE....           " + rtl::FormatFloat(u"##,###,##0.00", soma));
            usadas = 2;
            ++linha;
        }
        b.escreve(linha, 2, texto(itens, 4));
        b.escreve(linha, 14, texto(itens, 5).left(40));
        b.escreve(linha, 89, texto(itens, 1));
        b.escreve(linha, 100, rtl::FormatFloat(u"00#.###", sqlite3_column_double(itens, 0)));
        b.escreve(linha, 120, FormataDinheiroDireita(sqlite3_column_double(itens, 2)));
        b.escreve(linha, 140, FormataDinheiroDireita(sqlite3_column_double(itens, 3)));
        b.escreve(linha, 153, rtl::FormatFloat(u"#0.0", sqlite3_column_double(itens, 9)));
        soma += sqlite3_column_double(itens, 3);
    }
    b.escreve(++linha, 11, texto(cab, c.value(QStringLiteral("OBSERVACOES"))));
    for (const TPosicao& p : L.Rodape)
        b.escreve(p.Linha, p.Coluna, formata(p, cab, c));
    sqlite3_finalize(itens);
    sqlite3_finalize(cab);
    marca(kContinuo);
    b.grava(fixture().file("raw_continuo.txt"));
}

void rawVelquira()
{
    sqlite3_stmt* cab = prepara(SqlCabecalhoNotaEntrada(QStringLiteral("/*PRG #8153*/"), false, false));
    liga(cab, kVelquira);
    sqlite3_step(cab);
    const QHash<QString, int> c = colunas(cab);
    Buffer b(88, 166);
    const auto cabecalho = [&] {
        for (const char16_t* campo :
             {u"NOTA_ENTRADA", u"RAZAO_SOCIAL_FORNECEDOR", u"ENDERECO_FORNECEDOR", u"CIDADE_FORNECEDOR",
              u"DATA_EMISSAO", u"DATA_ENTRADA", u"CGC_FORNECEDOR"})
            b.escreve(14, 2, formata({14, 2, TFormato::Texto, campo}, cab, c));
    };
    cabecalho();
    struct Linha {
        QString codigo, descricao, cst, unidade;
        double quantidade, unitario, total, aliquota;
    };
    const auto le = [&](bool servicos) {
        std::vector<Linha> v;
        sqlite3_stmt* s = prepara(SqlItensVelquira(servicos));
        liga(s, kVelquira);
        while (sqlite3_step(s) == SQLITE_ROW)
            v.push_back({texto(s, 4), texto(s, 6), texto(s, 9), texto(s, 1), sqlite3_column_double(s, 0),
                         sqlite3_column_double(s, 2), sqlite3_column_double(s, 3),
                         sqlite3_column_double(s, 11)});
        sqlite3_finalize(s);
        return v;
    };
    const std::vector<Linha> bens = le(false), servicos = le(true);
    std::size_t bem = 0, servico = 0;
    int linhaBens = 26, linhaServicos = 42, naPagina = 0;
    double somaBens = 0, somaServicos = 0;
    const auto dinheiro = [](double v, int n) {
        return PreencheEsquerda(rtl::FormatFloat(u"###,###,##0.00", v), n);
    };
    while (bem < bens.size() || servico < servicos.size()) {
        const std::size_t restamBens = bens.size() - bem, restamServicos = servicos.size() - servico;
        if (restamBens > 1 || (restamBens == 1 && restamServicos <= 12)) {
            const Linha& l = bens[bem++];
            somaBens += l.total;
            b.escreve(linhaBens, 1, PreencheEsquerda(l.codigo, 5));
            b.escreve(linhaBens, 11, l.descricao.left(28));
            b.escreve(linhaBens, 57, l.cst);
            b.escreve(linhaBens, 62, l.unidade);
            b.escreve(linhaBens, 65, PreencheEsquerda(rtl::FormatFloat(u"#,##0.00", l.quantidade), 7));
            b.escreve(linhaBens, 74, dinheiro(l.unitario, 7));
            b.escreve(linhaBens, 84, dinheiro(l.total, 10));
            b.escreve(linhaBens, 95, rtl::FormatFloat(u"#0", l.aliquota));
            ++linhaBens;
            ++naPagina;
        }
        const std::size_t rb = bens.size() - bem;
        if (rb == 0 || naPagina >= 10 || (rb == 1 && servicos.size() - servico > 12)) {
            for (int passo = 0; servico < servicos.size() && passo <= 12; ++passo) {
                if (rb > 0 && servicos.size() - servico == 1)
                    break;
                const Linha& l = servicos[servico++];
                somaServicos += l.total;
                b.escreve(linhaServicos, 5, l.descricao.left(28));
                b.escreve(linhaServicos, 50,
                          PreencheEsquerda(rtl::FormatFloat(u"#,##0.00", l.quantidade), 7));
                b.escreve(linhaServicos, 65, dinheiro(l.unitario, 7));
                b.escreve(linhaServicos, 74, dinheiro(l.total, 10));
                ++linhaServicos;
            }
            if (bem < bens.size() || servico < servicos.size()) {
                b.escreve(linhaBens, 28,
                          u"A TRANSPORTAR....    " + rtl::FormatFloat(u"##,###,##0.00", somaBens));
                b.escreve(linhaServicos, 28,
                          u"A TRANSPORTAR....    " + rtl::FormatFloat(u"##,###,##0.00", somaServicos));
                for (int k = 0; k < 28; ++k)
                    b.escreve(58 + k % 10, 8 + k, QStringLiteral("******"));
                b.novaPagina();
                cabecalho();
                b.escreve(26, 2, u"DE TRANSPORTE ..... " + rtl::FormatFloat(u"###,###,##0.00", somaBens));
                b.escreve(42, 2, u"DE TRANSPORTE ..... " + rtl::FormatFloat(u"###,###,##0.00", somaServicos));
                linhaBens = 27;
                linhaServicos = 43;
                naPagina = 1;
            }
        }
    }
    for (const QString& sql : {SqlTotalServicoVelquira(), SqlValorIssVelquira()}) {
        sqlite3_stmt* s = prepara(sql);
        liga(s, kVelquira);
        sqlite3_step(s);
        b.escreve(53, 84, dinheiro(sqlite3_column_double(s, 0), 10));
        sqlite3_finalize(s);
    }
    for (int k = 0; k < 21; ++k)
        b.escreve(58 + k % 10, 8 + k, formata({58, 8, TFormato::DinheiroDireita, u"VALOR_TOTAL"}, cab, c));
    sqlite3_finalize(cab);
    marca(kVelquira);
    b.grava(fixture().file("raw_velquira.txt"));
}

void Continuo_Ours(benchmark::State& state)
{
    fixture();
    charprint::Printer rd;
    rd.tag = 1;
    rd.outputFile = fixture().file("continuo.txt");
    for (auto _ : state)
        ex_imprime_nota_entrada_quibrera_continuo(nullptr, &rd, kContinuo);
    state.counters["pages"] = double(rd.pages().size());
}

void Continuo_Sqlite(benchmark::State& state)
{
    fixture();
    for (auto _ : state)
        rawContinuo();
}

void Velquira_Ours(benchmark::State& state)
{
    fixture();
    charprint::Printer rd;
    rd.outputFile = fixture().file("velquira.txt");
    for (auto _ : state)
        ex_imprime_nota_entrada_velquira(nullptr, &rd, kVelquira);
    state.counters["pages"] = double(rd.pages().size());
}

void Velquira_Sqlite(benchmark::State& state)
{
    fixture();
    for (auto _ : state)
        rawVelquira();
}

BENCHMARK(Continuo_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(Continuo_Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(Velquira_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(Velquira_Sqlite)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    bench::Repeat repeat(argc, argv);
    benchmark::Initialize(&repeat.argc, repeat.argv.data());
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\ncontinuous form, 2,000 items: ours %.2f ms, raw %.2f ms, ratio %.2f (target <= 2.00)\n",
                reporter.ms("Continuo_Ours"), reporter.ms("Continuo_Sqlite"),
                reporter.ratio("Continuo_Ours", "Continuo_Sqlite"));
    std::printf(
        "Velquira, 500 goods and 500 services: ours %.2f ms, raw %.2f ms, ratio %.2f (target <= 2.00)\n",
        reporter.ms("Velquira_Ours"), reporter.ms("Velquira_Sqlite"),
        reporter.ratio("Velquira_Ours", "Velquira_Sqlite"));
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}
