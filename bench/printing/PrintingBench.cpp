// The continuous form with 2,000 items, the Velquira form with 500 goods
// and 500 services, and the Lutrava and Mabesqui forms with 300 items each
// numbered on every run, each through its print entry into a page-text file,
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
#include "module/printing/U_Esquema_Nota_Entrada.h"
#include "module/printing/U_Folhas_Nota_Entrada.h"
#include "module/printing/U_Impressao_Nota_Entrada_Lutrava.h"
#include "module/printing/U_Impressao_Nota_Entrada_Mabesqui.h"
#include "module/printing/U_Impressao_Quibrera_Continuo.h"
#include "module/printing/U_Impressao_Velquira.h"
#include "module/printing/U_Layout_Continuo.h"
#include "module/printing/U_Numeracao_Nota_Entrada.h"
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
constexpr int kLutrava = 3;
constexpr int kMabesqui = 4;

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
        for (int n : {kContinuo, kVelquira, kLutrava, kMabesqui}) {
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
        for (int i = 0; i < 300; ++i) {
            add(kLutrava, 1 + i % 97, 1 + i % 89);
            add(kMabesqui, 1 + i % 97, 1 + i % 89);
        }
        sqlite3_finalize(item);
        // The numbering forms' invoices, their items' stock movements and
        // the company's sequence.
        exec(h, "UPDATE KORDA_MAT__ITEM_ENTRADA SET SEQUENCIAL_MATERIAL = SEQUENCIAL_ITEM_ENTRADA");
        exec(h, "INSERT INTO KORDA_MAT__CONTA_CORRENTE_ESTOQUE (SEQUENCIAL_ESTOQUE, CODIGO_EMPRESA, "
                "SEQUENCIAL_MATERIAL) SELECT SEQUENCIAL_ITEM_ENTRADA, 1, SEQUENCIAL_ITEM_ENTRADA FROM "
                "KORDA_MAT__ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA IN (3, 4)");
        exec(h,
             "INSERT INTO KORDA_MAT__NOTA_SAIDA_SEQUENCIA (CODIGO_EMPRESA, SEQUENCIA_NOTA) VALUES (1, 5000)");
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

// Both sides start each run from an unnumbered invoice.
void desnumera()
{
    sqlite3* h = fixture().handle();
    exec(h, "UPDATE KORDA_MAT__NOTA_ENTRADA SET USO_INTERNO = NULL, NOTA_ENTRADA = NULL "
            "WHERE SEQUENCIAL_NOTA_ENTRADA IN (3, 4)");
    exec(h, "UPDATE KORDA_MAT__NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 5000");
    exec(h, "UPDATE KORDA_MAT__CONTA_CORRENTE_ESTOQUE SET DOCUMENTO = NULL WHERE DOCUMENTO IS NOT NULL");
}

// Binds the invoice key, and the state as text to a parameter named UF.
void ligaNota(sqlite3_stmt* s, double nota, const QString& uf)
{
    for (int i = 1; i <= sqlite3_bind_parameter_count(s); ++i) {
        const char* nome = sqlite3_bind_parameter_name(s, i);
        if (nome && QByteArray(nome).toUpper().contains("UF"))
            sqlite3_bind_text16(s, i, uf.utf16(), int(uf.size() * 2), SQLITE_TRANSIENT);
        else
            sqlite3_bind_double(s, i, nota);
    }
}

double rawNumera(double nota, const QString& programa)
{
    using namespace Qt::StringLiterals;
    sqlite3* h = fixture().handle();
    exec(h, "BEGIN IMMEDIATE");
    sqlite3_stmt* maximo =
        prepara(u"Select "_s + programa +
                u" Max(sequencia_nota) + 1 proxima_nota from KORDA_MAT.NOTA_SAIDA_SEQUENCIA "
                u"where codigo_empresa = :empresa"_s);
    sqlite3_bind_double(maximo, 1, 1);
    sqlite3_step(maximo);
    const double numero = ProximoNumeroNotaEntrada(sqlite3_column_double(maximo, 0));
    sqlite3_finalize(maximo);
    for (const char* sql :
         {"UPDATE KORDA_MAT__NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = ?1 WHERE CODIGO_EMPRESA = ?2",
          "UPDATE KORDA_MAT__NOTA_ENTRADA SET USO_INTERNO = 'I', NOTA_ENTRADA = ?1 "
          "WHERE SEQUENCIAL_NOTA_ENTRADA = ?3 AND ?2 IS NOT NULL",
          "UPDATE KORDA_MAT__CONTA_CORRENTE_ESTOQUE SET DOCUMENTO = ?1 WHERE ?2 IS NOT NULL AND "
          "SEQUENCIAL_MATERIAL "
          "IN (SELECT SEQUENCIAL_MATERIAL FROM KORDA_MAT__ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = "
          "?3)"}) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(h, sql, -1, &s, nullptr);
        sqlite3_bind_double(s, 1, numero);
        sqlite3_bind_double(s, 2, 1);
        sqlite3_bind_double(s, 3, nota);
        sqlite3_step(s);
        sqlite3_finalize(s);
    }
    exec(h, "COMMIT");
    return numero;
}

// The sheets of both numbering forms over the bare buffer.
template <class Cabecalho, class Item, class Anula>
int rawFolhas(Buffer& b, sqlite3_stmt* itens, int porFolha, int capacidade, int inicial, int continuacao,
              int colunaDe, int colunaA, Cabecalho cabecalho, Item item, Anula anula)
{
    using namespace Qt::StringLiterals;
    int n = 0;
    while (sqlite3_step(itens) == SQLITE_ROW)
        ++n;
    sqlite3_reset(itens);
    cabecalho(false);
    int linha = inicial, naFolha = 0, marca = 0;
    double total = 0;
    bool transportar = false;
    while (sqlite3_step(itens) == SQLITE_ROW) {
        ++linha;
        if (transportar && total != 0) {
            b.escreve(linha, colunaDe,
                      u"DE TRANSPORTE .....  "_s + rtl::FormatFloat(u"###,###,##0.00", total));
            marca = 1;
            transportar = false;
            ++linha;
        }
        ++naFolha;
        item(linha);
        total += sqlite3_column_double(itens, 3);
        if (n > porFolha && naFolha >= capacidade - marca) {
            transportar = true;
            b.escreve(++linha, colunaA,
                      u"A TRANSPORTAR....    "_s + rtl::FormatFloat(u"##,###,##0.00", total));
            anula();
            b.novaPagina();
            cabecalho(true);
            linha = continuacao;
            naFolha = 0;
        }
    }
    return linha;
}

void direita(Buffer& b, int linha, int coluna, const QString& t, int largura)
{
    b.escreve(linha, coluna + (t.size() < largura ? int(largura - t.size()) : 0), t);
}

void rawLutrava()
{
    using namespace Qt::StringLiterals;
    const QString prog = u"/*PRG# 1688*/"_s;
    const double numero = rawNumera(kLutrava, prog);
    const QString impresso = NumeroImpressoNotaEntrada(numero);
    sqlite3_stmt* prop =
        prepara(u"SELECT "_s + prog +
                u" P.ENDERECO, NVL(P.BAIRRO, 'null') BAIRRO FROM KORDA_COOP.PROPRIEDADE_RURAL P "
                u"WHERE P.ID_PROPRIEDADE_RURAL = :ID"_s);
    sqlite3_bind_double(prop, 1, 0);
    benchmark::DoNotOptimize(sqlite3_step(prop));
    sqlite3_finalize(prop);
    sqlite3_stmt* cab = prepara(SqlCabecalhoNotaEntradaLutrava(false));
    liga(cab, kLutrava);
    sqlite3_step(cab);
    const QHash<QString, int> c = colunas(cab);
    const auto campo = [&](const char* nome) { return texto(cab, c.value(QString::fromLatin1(nome))); };
    const auto valor = [&](const char* nome) {
        return sqlite3_column_double(cab, c.value(QString::fromLatin1(nome)));
    };
    sqlite3_stmt* itens = prepara(SqlItensFolhasNotaEntrada(prog, false));
    ligaNota(itens, kLutrava, campo("UF_CLIENTE"));
    Buffer b(68, 137);
    const auto cabecalho = [&](bool continuacao) {
        b.escreve(3, 130, impresso);
        b.escreve(3, 112, u"X"_s);
        b.escreve(8, 24, campo("DESCRICAO_NATUREZA_OPERACAO").left(25));
        b.escreve(8, 50, campo("CODIGO_NATUREZA_OPERACAO"));
        b.escreve(11, 24, campo("CODIGO_CLIENTE") + u"- "_s + campo("RAZAO_SOCIAL_CLIENTE"));
        b.escreve(11, 101, campo("CGC_CLIENTE"));
        b.escreve(11, 126, campo("DATA_EMISSAO"));
        b.escreve(13, 24, campo("ENDERECO_CLIENTE"));
        b.escreve(13, 81, campo("BAIRRO_CLIENTE"));
        const QString cep = campo("CEP_CLIENTE");
        b.escreve(13, 109, continuacao ? cep.left(5) + u'-' + cep.mid(5, 3) : cep);
        b.escreve(13, 126, campo("DATA_ENTRADA").left(10));
        b.escreve(15, 24, campo("CIDADE_CLIENTE"));
        b.escreve(15, 75, campo("FONE_CLIENTE"));
        b.escreve(15, 92, campo("UF_CLIENTE"));
        b.escreve(15, 102, campo("INSCRICAO_ESTADUAL_CLIENTE"));
        b.escreve(15, 126, campo("DATA_ENTRADA").mid(10, 20));
    };
    const auto item = [&](int l) {
        direita(b, l, 24, rtl::FormatFloat(u"######", sqlite3_column_double(itens, 4)), 7);
        b.escreve(l, 33, texto(itens, 5).left(34));
        b.escreve(l, 89, texto(itens, 7));
        b.escreve(l, 93, texto(itens, 1));
        direita(b, l, 95, rtl::FormatFloat(u"##0.000#", sqlite3_column_double(itens, 0)), 10);
        direita(b, l, 107, rtl::FormatFloat(u"###,###,##0.00", sqlite3_column_double(itens, 2)), 10);
        direita(b, l, 122, rtl::FormatFloat(u"###,###,##0.00", sqlite3_column_double(itens, 3)), 11);
        direita(b, l, 133,
                sqlite3_column_type(itens, 9) == SQLITE_NULL
                    ? rtl::FormatFloat(u"###%", 0)
                    : rtl::FormatFloat(u"0%", sqlite3_column_double(itens, 9)),
                5);
    };
    const auto anula = [&] {
        for (int k = 0; k < 25; ++k)
            b.escreve(41 + k % 10, 24 + 4 * k, QStringLiteral("******"));
        b.escreve(53, 78, u"CODIGO DO POSTO FISCAL: 521-6"_s);
        b.escreve(64, 124, impresso);
    };
    rawFolhas(b, itens, 20, 19, 18, 18, 32, 32, cabecalho, item, anula);
    const QString obs = campo("OBSERVACOES_CORPO");
    b.escreve(36, 33, obs.mid(0, 80));
    b.escreve(37, 33, obs.mid(80, 80));
    b.escreve(38, 33, obs.mid(160, 80).trimmed());
    for (const char* nome : {"BASE_ICMS", "IMPOSTO_ICMS", "TOTAL_PRODUTOS", "FRETE", "VALOR_TOTAL"})
        direita(b, 41, 24, rtl::FormatFloat(u"###,###,##0.00", valor(nome)), 15);
    for (const char* nome :
         {"RAZAO_SOCIAL_TRANSPORTADORA", "TIPO_FRETE", "UF_TRANSPORTADORA", "CGC_TRANSPORTADORA",
          "ENDERECO_TRANSPORTADORA", "CIDADE_TRANSPORTADORA", "QUANTIDADE_VOLUMES", "ESPECIE_VOLUMES"})
        b.escreve(46, 24, campo(nome));
    direita(b, 50, 102, rtl::FormatFloat(u"#,##0.000", valor("PESO_BRUTO")), 9);
    direita(b, 50, 119, rtl::FormatFloat(u"#,##0.000", valor("PESO_LIQUIDO")), 9);
    b.escreve(53, 78, u"CODIGO DO POSTO FISCAL: 521-6"_s);
    b.escreve(64, 124, impresso);
    sqlite3_finalize(itens);
    sqlite3_finalize(cab);
    b.grava(fixture().file("raw_lutrava.txt"));
}

void rawMabesqui()
{
    using namespace Qt::StringLiterals;
    sqlite3_stmt* cab = prepara(SqlCabecalhoNotaEntradaMabesqui());
    liga(cab, kMabesqui);
    sqlite3_step(cab);
    const QHash<QString, int> c = colunas(cab);
    const auto campo = [&](const char* nome) { return texto(cab, c.value(QString::fromLatin1(nome))); };
    const auto valor = [&](const char* nome) {
        return sqlite3_column_double(cab, c.value(QString::fromLatin1(nome)));
    };
    benchmark::DoNotOptimize(rawNumera(kMabesqui, QString()));
    sqlite3_stmt* itens = prepara(SqlItensFolhasNotaEntrada(QString(), false));
    ligaNota(itens, kMabesqui, campo("UF_CLIENTE"));
    Buffer b(66, 166);
    const auto cabecalho = [&](bool) {
        b.escreve(2, 75, u"XX"_s);
        b.escreve(7, 1, campo("DESCRICAO_NATUREZA_OPERACAO").left(25));
        for (const char* nome :
             {"CODIGO_NATUREZA_OPERACAO", "RAZAO_SOCIAL_CLIENTE", "CGC_CLIENTE", "DATA_EMISSAO",
              "ENDERECO_CLIENTE", "BAIRRO_CLIENTE", "CEP_CLIENTE", "CIDADE_CLIENTE", "FONE_CLIENTE",
              "UF_CLIENTE", "INSCRICAO_ESTADUAL_CLIENTE"})
            b.escreve(10, 2, campo(nome));
        b.escreve(12, 86, campo("DATA_ENTRADA").left(10));
    };
    const auto item = [&](int l) {
        direita(b, l, 1, texto(itens, 4), 5);
        b.escreve(l, 7, texto(itens, 5).left(35));
        b.escreve(l, 48, texto(itens, 7));
        b.escreve(l, 52, texto(itens, 1));
        direita(b, l, 55, rtl::FormatFloat(u"00#.###", sqlite3_column_double(itens, 0)), 6);
        direita(b, l, 65, rtl::FormatFloat(u",##0.0000", sqlite3_column_double(itens, 2)), 10);
        direita(b, l, 79, rtl::FormatFloat(u",##0.00", sqlite3_column_double(itens, 3)), 11);
        direita(b, l, 91,
                sqlite3_column_type(itens, 9) == SQLITE_NULL
                    ? rtl::FormatFloat(u"#0%", 0)
                    : rtl::FormatFloat(u"0%", sqlite3_column_double(itens, 9)),
                6);
    };
    const auto anula = [&] {
        for (int k = 0; k < 25; ++k)
            b.escreve(42 + k % 10, 4 + 4 * k, QStringLiteral("******"));
    };
    int linha = rawFolhas(b, itens, 15, 14, 21, 22, 1, 28, cabecalho, item, anula);
    for (const QString& l : LinhasObservacao(campo("OBSERVACOES_CORPO")))
        b.escreve(++linha, 20, l);
    for (const char* nome : {"BASE_ICMS", "IMPOSTO_ICMS", "TOTAL_PRODUTOS", "FRETE", "VALOR_TOTAL"})
        direita(b, 42, 8, rtl::FormatFloat(u"###,###,##0.00", valor(nome)), 12);
    for (const char* nome : {"RAZAO_SOCIAL_TRANSPORTADORA", "TIPO_FRETE", "CGC_TRANSPORTADORA",
                             "ENDERECO_TRANSPORTADORA", "CIDADE_TRANSPORTADORA", "UF_TRANSPORTADORA",
                             "INSCRICAO_ESTADUAL_TRANSP", "QUANTIDADE_VOLUMES", "ESPECIE_VOLUMES"})
        b.escreve(47, 4, campo(nome));
    direita(b, 51, 72, rtl::FormatFloat(u"#,##0.000", valor("PESO_BRUTO")), 11);
    direita(b, 51, 85, rtl::FormatFloat(u"#,##0.000", valor("PESO_LIQUIDO")), 11);
    sqlite3_finalize(itens);
    sqlite3_finalize(cab);
    b.grava(fixture().file("raw_mabesqui.txt"));
}

void Lutrava_Ours(benchmark::State& state)
{
    fixture();
    charprint::Printer rd;
    rd.outputFile = fixture().file("lutrava.txt");
    for (auto _ : state) {
        state.PauseTiming();
        desnumera();
        state.ResumeTiming();
        ex_imprime_nota_entrada_lutrava(nullptr, &rd, kLutrava);
    }
    state.counters["pages"] = double(rd.pages().size());
}

void Lutrava_Sqlite(benchmark::State& state)
{
    fixture();
    for (auto _ : state) {
        state.PauseTiming();
        desnumera();
        state.ResumeTiming();
        rawLutrava();
    }
}

void Mabesqui_Ours(benchmark::State& state)
{
    fixture();
    charprint::Printer rd;
    rd.outputFile = fixture().file("mabesqui.txt");
    for (auto _ : state) {
        state.PauseTiming();
        desnumera();
        state.ResumeTiming();
        ex_imprime_nota_entrada_mabesqui(nullptr, &rd, kMabesqui);
    }
    state.counters["pages"] = double(rd.pages().size());
}

void Mabesqui_Sqlite(benchmark::State& state)
{
    fixture();
    for (auto _ : state) {
        state.PauseTiming();
        desnumera();
        state.ResumeTiming();
        rawMabesqui();
    }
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
BENCHMARK(Lutrava_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(Lutrava_Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(Mabesqui_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(Mabesqui_Sqlite)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    bench::MedianReporter reporter;
    bench::runMedians(argc, argv, reporter);
    std::printf("\ncontinuous form, 2,000 items: ours %.2f ms, raw %.2f ms, ratio %.2f (target <= 2.00)\n",
                reporter.ms("Continuo_Ours"), reporter.ms("Continuo_Sqlite"),
                reporter.ratio("Continuo_Ours", "Continuo_Sqlite"));
    std::printf(
        "Velquira, 500 goods and 500 services: ours %.2f ms, raw %.2f ms, ratio %.2f (target <= 2.00)\n",
        reporter.ms("Velquira_Ours"), reporter.ms("Velquira_Sqlite"),
        reporter.ratio("Velquira_Ours", "Velquira_Sqlite"));
    std::printf("Lutrava, 300 items, numbered: ours %.2f ms, raw %.2f ms, ratio %.2f (target <= 2.00)\n",
                reporter.ms("Lutrava_Ours"), reporter.ms("Lutrava_Sqlite"),
                reporter.ratio("Lutrava_Ours", "Lutrava_Sqlite"));
    std::printf("Mabesqui, 300 items, numbered: ours %.2f ms, raw %.2f ms, ratio %.2f (target <= 2.00)\n",
                reporter.ms("Mabesqui_Ours"), reporter.ms("Mabesqui_Sqlite"),
                reporter.ratio("Mabesqui_Ours", "Mabesqui_Sqlite"));
    std::fflush(stdout);
    return 0;
}
