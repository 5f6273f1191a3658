// The boleto run over 500 titles of 50 invoices on three banks (Bradesco,
// Itaú, Banco do Brasil), then the merge of their 500 PDFs.
// Database work, ours: the form's title source opened through the module's
// dataset layer and, per title, the form's own number block, number read,
// boleto row and typeable line inside the title's savepoint. sqlite3: the
// statements the dialect runs for them (the numbering routine's own
// statements in place of the block), prepared once and stepped on the same
// connection. Merge, ours: MesclaPDF; qpdf: a bare qpdf page copy of the
// same files. Prints the medians and both ratios. Run: scripts/bench
// --benchmark_filter=BoletoRun.
#include "bench/MedianRatio.h"
#include "bench/RawSql.h"
#include "hostdb/HostDb.h"
#include "hostdb/StandIns.h"
#include "hostdb/standins/BoletoGeracaoStandIns.h"
#include "module/collection/boleto_form/U_EdocImpressaoBoleto.h"
#include "module/framework/U_RotinasGlobais_Acesso.h"
#include "module/framework/U_RotinasGlobais_Arquivos.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/WorkUnit.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

// qpdf with std::shared_ptr only, as the merge itself uses it.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr int kNotas = 50;
constexpr int kTitulosPorNota = 10;
constexpr int kTitulos = kNotas * kTitulosPorNota;

struct Fixture {
    std::unique_ptr<db::Database> database;
    std::unique_ptr<QTemporaryDir> pasta;
    QString pdf; // one rendered boleto, stored with every title
    QStringList arquivos;
    sqlite3* handle() const { return static_cast<sqlite3*>(database->Handle()); }
};

void exec(db::Database& d, const QString& sql)
{
    d.Execute(sql);
}

// The bank of an invoice: Bradesco, Itaú and Banco do Brasil in turn.
int bancoDaNota(int nota)
{
    static const int bancos[] = {237, 341, 1};
    return bancos[nota % 3];
}

Fixture& fixture()
{
    static Fixture f = [] {
        Fixture x;
        hostdb::registerStandIns();
        x.database = hostdb::createDatabase(QStringLiteral(":memory:"));
        db::Database& d = *x.database;
        DefineBancoDadosRotinas(&d);
        d.StartTransaction();
        exec(d, QStringLiteral("INSERT INTO KORDA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES "
                               "(1, 'FRIGORIFICO KORDA S/A', '01234567000189')"));
        exec(d, QStringLiteral(
                    "INSERT INTO KORDA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, TIPO_PESSOA, "
                    "ENDERECO, NUMERO, BAIRRO, CEP) VALUES (77, 'CLIENTE', '12.345.678/0001-95', 'J', "
                    "'RUA A', '1', 'CENTRO', '79000-000')"));
        exec(d,
             QStringLiteral("INSERT INTO KORDA_FIN.CARTEIRA (CODIGO_CARTEIRA, CARTEIRA_IMPRESSAO, "
                            "ESPECIE_BOLETO) VALUES ('09', '09', 'DM'), ('109', '109', 'DM'), ('17', '17', "
                            "'DM')"));
        exec(d, QStringLiteral(
                    "INSERT INTO KORDA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, TIPO, "
                    "CODIGO_CARTEIRA) VALUES (237, 'CO', '09'), (341, 'CO', '109'), (1, 'CO', '17')"));
        for (int b : {237, 341, 1}) {
            exec(d,
                 QStringLiteral("INSERT INTO KORDA_FIN.BANCO (CODIGO_BANCO, NOME, SEQUENCIAL_CONTA_CORRENTE, "
                                "TIPO_NUMERACAO_BOLETO, NUMERO_BOLETO) VALUES (%1, 'BANCO %1', %1, 'B', 0)")
                     .arg(b));
            exec(d, QStringLiteral("INSERT INTO KORDA_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, "
                                   "CODIGO_AGENCIA, DIGITO_AGENCIA) VALUES (%1, %1, '3391', '5')")
                        .arg(b));
            exec(d, QStringLiteral("INSERT INTO KORDA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, "
                                   "SEQUENCIAL_AGENCIA, NUMERO_CONTA, DIGITO, CODIGO_CONVENIO_PAGAMENTO, "
                                   "NOSSO_NUMERO_FIM) VALUES (%1, %1, '22045', '7', '1234567', 9999999)")
                        .arg(b));
        }
        int t = 0;
        for (int n = 1; n <= kNotas; ++n) {
            exec(d, QStringLiteral("INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, "
                                   "NOTA_SAIDA, CODIGO_CLIENTE) VALUES (%1, 1, %1, 77)")
                        .arg(n));
            exec(d, QStringLiteral("INSERT INTO KORDA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (9, %1)").arg(n));
            for (int p = 0; p < kTitulosPorNota; ++p) {
                ++t;
                exec(d,
                     QStringLiteral(
                         "INSERT INTO KORDA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, "
                         "ID_ESPECIE_COBRANCA, CODIGO_CLIENTE, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, VALOR, "
                         "DATA_EMISSAO, DATA_VENCIMENTO, CODIGO_BANCO, SEQUENCIAL_CONTA_CORRENTE) VALUES "
                         "(%1, '%2/%3', %4, 77, 1, 1, 100 + %1, TRUNC(SYSDATE), TRUNC(SYSDATE) + 30 * %3, "
                         "%4, %4)")
                         .arg(t)
                         .arg(n)
                         .arg(p + 1)
                         .arg(bancoDaNota(n)));
                exec(d, QStringLiteral("INSERT INTO KORDA_FIN.RELACIONAMENTO_TITULO_RECEBER "
                                       "(SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA) VALUES (%1, %2)")
                            .arg(t)
                            .arg(n));
            }
        }
        d.Commit();

        // One rendered boleto stands for each title's PDF.
        x.pasta = std::make_unique<QTemporaryDir>();
        {
            TF_eDocImpressaoBoleto form;
            form.gbBoleto.Cedente.ContaBancaria.Banco.Codigo = QStringLiteral("237");
            form.gbBoleto.Cedente.ContaBancaria.CodigoAgencia = QStringLiteral("3391");
            form.gbBoleto.Cedente.ContaBancaria.NumeroConta = QStringLiteral("22045");
            form.gbBoleto.Carteira = QStringLiteral("09");
            form.gbBoleto.NossoNumero = QStringLiteral("1");
            form.gbBoleto.ValorDocumento = 100;
            QStringList mensagens;
            x.pdf = form.gbBoleto.GerarPDF(QStringLiteral("X"), QStringLiteral("A"), mensagens);
        }
        for (int i = 0; i < kTitulos; ++i) {
            x.arquivos << QDir(x.pasta->path()).filePath(QStringLiteral("b%1.pdf").arg(i));
            QFile::copy(x.pdf, x.arquivos.last());
        }
        return x;
    }();
    return f;
}

// Every title back to its state before the run.
void desfaz(db::Database& d)
{
    exec(d, QStringLiteral("UPDATE KORDA_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = NULL, "
                           "LINHA_DIGITAVEL_BOLETO = NULL"));
    exec(d, QStringLiteral("UPDATE KORDA_FIN.BANCO SET NUMERO_BOLETO = 0"));
    exec(d, QStringLiteral("DELETE FROM KORDA_FIN.TITULO_RECEBER_BOLETO"));
}

QString fonteDoRun(const TF_eDocImpressaoBoleto& form)
{
    db::Query q;
    q.SQL.SetText(form.sql_boleto_laser);
    AtivaBlocosSQL(q, {QStringLiteral("CRITERIO-01")}, true);
    q.SQL.Add(QStringLiteral(" ORDER BY t.nota_saida, t.sequencial_titulo_receber "));
    return q.SQL.Text();
}

void BM_BoletoRun_Db_Ours(benchmark::State& state)
{
    Fixture& f = fixture();
    db::Database& d = *f.database;
    TF_eDocImpressaoBoleto form;
    db::Query& fonte = form.Q_Impressao_Boleto_Laser;
    const QString sql = fonteDoRun(form);
    int titulos = 0;
    for (auto _ : state) {
        state.PauseTiming();
        desfaz(d);
        state.ResumeTiming();
        fonte.Close();
        fonte.SQL.SetText(sql);
        fonte.ParamByName(QStringLiteral("DATA_BASE")).SetAsDateTime(46000);
        fonte.ParamByName(QStringLiteral("OPCAO_VALOR")).SetAsInteger(0);
        fonte.Open();
        titulos = 0;
        for (; !fonte.Eof(); fonte.Next()) {
            form.Seq_Titulo = fonte.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsFloat();
            db::WorkUnit unidade(d, QStringLiteral("BOLETO_TITULO"));
            form.gerarNossoNumero();
            form.gravarBoletoGerado(f.pdf, QStringLiteral("A"), QString(), QStringLiteral("23790000000"),
                                    QStringList(8, QString()), QStringList());
            unidade.commit();
            ++titulos;
        }
    }
    state.counters["titles"] = titulos;
}

sqlite3_stmt* prepara(sqlite3* h, const QString& oracleSql)
{
    const QByteArray sql = db::dialect::translate(oracleSql).toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n%s\n", sqlite3_errmsg(h), sql.constData());
        std::abort();
    }
    return st;
}

void passo(sqlite3_stmt* st)
{
    while (sqlite3_step(st) == SQLITE_ROW) {
    }
    sqlite3_reset(st);
}

void BM_BoletoRun_Db_Sqlite(benchmark::State& state)
{
    Fixture& f = fixture();
    db::Database& d = *f.database;
    sqlite3* h = f.handle();
    TF_eDocImpressaoBoleto form;
    QString fonteSql = fonteDoRun(form);
    fonteSql.replace(QStringLiteral(":DATA_BASE"), QStringLiteral("46000"));
    fonteSql.replace(QStringLiteral(":OPCAO_VALOR"), QStringLiteral("0"));
    sqlite3_stmt* fonte = prepara(h, fonteSql);
    const int colunaTitulo = [&] {
        for (int c = 0; c < sqlite3_column_count(fonte); ++c)
            if (QString::fromUtf8(sqlite3_column_name(fonte, c))
                    .compare(u"SEQUENCIAL_TITULO_RECEBER", Qt::CaseInsensitive) == 0)
                return c;
        std::abort();
    }();
    sqlite3_stmt* conta = prepara(h, QString::fromLatin1(hostdb::boletoNumberingRead));
    sqlite3_stmt* contador =
        prepara(h, QStringLiteral("UPDATE KORDA_FIN.BANCO SET NUMERO_BOLETO = :1 WHERE CODIGO_BANCO = :2"));
    sqlite3_stmt* numera =
        prepara(h, QStringLiteral("UPDATE KORDA_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = :1 "
                                  "WHERE SEQUENCIAL_TITULO_RECEBER = :2"));
    sqlite3_stmt* le = prepara(h, QStringLiteral("SELECT NUMERO_TITULO_BANCO FROM KORDA_FIN.TITULO_RECEBER "
                                                 "WHERE SEQUENCIAL_TITULO_RECEBER = :1"));
    sqlite3_stmt* insere = prepara(
        h, QStringLiteral(
               "INSERT INTO KORDA_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, "
               "SEQUENCIAL_TITULO_RECEBER, NOME_ARQUIVO, BOLETO_IMPRESSO, USUARIO_CRIACAO, DATA_CRIACAO, "
               "ORIGEM, VALOR_BOLETO, LINHA_INSTRUCAO_1, LINHA_INSTRUCAO_2, LINHA_INSTRUCAO_3, "
               "LINHA_INSTRUCAO_4, LINHA_INSTRUCAO_5, LINHA_INSTRUCAO_6, LINHA_INSTRUCAO_7, "
               "LINHA_INSTRUCAO_8, MENSAGEM_COMPLETA, JUSTIFICATIVA) VALUES "
               "(KORDA_FIN.SQ_TITULO_RECEBER_BOLETO.NEXTVAL, :1, :2, :3, USER, SYSDATE, 'A', :4, '', '', "
               "'', '', '', '', '', '', '', '')"));
    sqlite3_stmt* linha =
        prepara(h, QStringLiteral("UPDATE KORDA_FIN.TITULO_RECEBER SET LINHA_DIGITAVEL_BOLETO = "
                                  "'23790000000' WHERE SEQUENCIAL_TITULO_RECEBER = :1"));
    QFile arquivo(f.pdf);
    arquivo.open(QIODevice::ReadOnly);
    const QByteArray bytes = arquivo.readAll();
    const QByteArray nome = QFileInfo(f.pdf).fileName().toUtf8();
    int titulos = 0;
    for (auto _ : state) {
        state.PauseTiming();
        desfaz(d);
        state.ResumeTiming();
        titulos = 0;
        while (sqlite3_step(fonte) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(fonte); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(fonte, c));
            const sqlite3_int64 titulo = sqlite3_column_int64(fonte, colunaTitulo);
            bench::exec(h, "SAVEPOINT BOLETO_TITULO");
            sqlite3_bind_int64(conta, 1, titulo);
            sqlite3_int64 banco = 0;
            double proximo = 0;
            QByteArray numero;
            if (sqlite3_step(conta) == SQLITE_ROW) {
                banco = sqlite3_column_int64(conta, 1);
                proximo = std::max(sqlite3_column_double(conta, 4) + 1, sqlite3_column_double(conta, 6));
                numero = QByteArray::number(qint64(proximo));
                const char* convenio = reinterpret_cast<const char*>(sqlite3_column_text(conta, 7));
                if (banco == 1 && convenio && std::strlen(convenio) == 7)
                    numero = QByteArray(convenio) + numero.rightJustified(10, '0');
            }
            sqlite3_reset(conta);
            sqlite3_bind_double(contador, 1, proximo);
            sqlite3_bind_int64(contador, 2, banco);
            passo(contador);
            sqlite3_bind_text(numera, 1, numero.constData(), int(numero.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(numera, 2, titulo);
            passo(numera);
            sqlite3_bind_int64(le, 1, titulo);
            passo(le);
            sqlite3_bind_int64(insere, 1, titulo);
            sqlite3_bind_text(insere, 2, nome.constData(), int(nome.size()), SQLITE_TRANSIENT);
            sqlite3_bind_blob(insere, 3, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(insere, 4, 100);
            passo(insere);
            sqlite3_bind_int64(linha, 1, titulo);
            passo(linha);
            bench::exec(h, "RELEASE SAVEPOINT BOLETO_TITULO");
            ++titulos;
        }
        sqlite3_reset(fonte);
    }
    for (sqlite3_stmt* st : {fonte, conta, contador, numera, le, insere, linha})
        sqlite3_finalize(st);
    state.counters["titles"] = titulos;
}

void BM_BoletoRun_Merge_Ours(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(MesclaPDF(f.arquivos, QStringLiteral("MergeBench.pdf")));
}

void BM_BoletoRun_Merge_Qpdf(benchmark::State& state)
{
    Fixture& f = fixture();
    const QByteArray destino = QDir(QDir::tempPath()).filePath(QStringLiteral("MergeBenchQpdf.pdf")).toUtf8();
    std::vector<QByteArray> nomes;
    for (const QString& a : f.arquivos)
        nomes.push_back(a.toUtf8());
    for (auto _ : state) {
        QPDF saida;
        saida.emptyPDF();
        QPDFPageDocumentHelper paginas(saida);
        std::vector<std::shared_ptr<QPDF>> fontes;
        for (const QByteArray& n : nomes) {
            auto fonte = std::make_shared<QPDF>();
            fonte->setSuppressWarnings(true);
            fonte->processFile(n.constData());
            for (QPDFPageObjectHelper& p : QPDFPageDocumentHelper(*fonte).getAllPages())
                paginas.addPage(p, false);
            fontes.push_back(fonte);
        }
        QPDFWriter w(saida, destino.constData());
        w.write();
    }
}

BENCHMARK(BM_BoletoRun_Db_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoletoRun_Db_Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoletoRun_Merge_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoletoRun_Merge_Qpdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    bench::MedianReporter reporter;
    bench::runMedians(argc, argv, reporter);
    std::printf(
        "Boleto run over %d titles, database work median: ours %.1f ms, sqlite3 %.1f ms, ratio %.2f\n",
        kTitulos, reporter.ms("BM_BoletoRun_Db_Ours"), reporter.ms("BM_BoletoRun_Db_Sqlite"),
        reporter.ratio("BM_BoletoRun_Db_Ours", "BM_BoletoRun_Db_Sqlite"));
    std::printf("Merge of %d boletos median: ours %.1f ms, qpdf %.1f ms, ratio %.2f\n", kTitulos,
                reporter.ms("BM_BoletoRun_Merge_Ours"), reporter.ms("BM_BoletoRun_Merge_Qpdf"),
                reporter.ratio("BM_BoletoRun_Merge_Ours", "BM_BoletoRun_Merge_Qpdf"));
    DefineBancoDadosRotinas(nullptr);
    return 0;
}
