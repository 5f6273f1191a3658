// A run of 1,000 point-of-sale coupons issued one after the other as the
// manager does each: its NFC-e TX2 text, the processing state, the text
// kept, ten steps of the operation log on the coupon's tape and the
// authorised state, all on the point-of-sale connection. Against the same
// statements replayed through plain sqlite3 on both connections. Prints the
// medians, their ratio (bound 3) and the mean time per coupon of the first
// and of the last hundred coupons of a run (the time must stay flat).
// Run: cmake -DKORDA_BENCH=ON -DKORDA_TESTS=OFF -DCMAKE_BUILD_TYPE=Release,
// then build/bench/edoc_pdv/bench_edoc_pdv.
#include "bench/MedianRatio.h"
#include "bench/RawSql.h"
#include "hostdb/HostDb.h"
#include "hostdb/StandIns.h"
#include "module/fiscal_docs/U_eDoc_Cliente.h"
#include "module/fiscal_docs/U_eDoc_NFCe.h"
#include "module/fiscal_docs/U_eDoc_Nucleo.h"
#include "module/fiscal_docs/U_eDoc_SituacaoCupom.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_RotinasGlobais_Retornos.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextEdit>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kCupons = 1000;

// The service is not called: the run measures what the manager does around it.
class SemServico : public DocumentTransport {
public:
    void configure(const TLoginEdoc&) override {}
    void clear() override {}
    QString servidor() const override { return QStringLiteral("http://10.0.0.5:8081"); }
    QString delimitador() const override { return QStringLiteral("|"); }
    QString get(const QString&) override { return {}; }
    QString postForm(const QString&, const TCamposEdoc&) override { return {}; }
    QString postTx2(const QString&, const QStringList&, const TCamposEdoc&) override { return {}; }
    QString postTextoCodificado(const QString&, const TCamposEdoc&) override { return {}; }
};

struct PDVBench {
    PDVBench()
    {
        hostdb::registerStandIns();
        const QString caminho = pasta.filePath(QStringLiteral("korda.db"));
        banco = hostdb::createDatabase(caminho);
        if (!DataModule_Library)
            IniciaBiblioteca();
        DBSync(nullptr, banco->Handle(), nullptr);
        db::dialect::setSessionUser(handle(), QStringLiteral("DEMO"));
        for (
            const char* sql : {
                "INSERT INTO KORDA_PDV.CIDADE (ID_CIDADE, NOME, UF, CODIGO_MUNICIPIO_IBGE) "
                "VALUES (10, 'UBERLANDIA', 'MG', '3170206')",
                "INSERT INTO KORDA_PDV.CIDADE (ID_CIDADE, NOME, UF, CODIGO_MUNICIPIO_IBGE) "
                "VALUES (11, 'SAO PAULO', 'SP', '3550308')",
                "INSERT INTO KORDA_PDV.CEP (CEP, ID_CIDADE) VALUES ('38400-000', 10)",
                "INSERT INTO KORDA_PDV.CEP (CEP, ID_CIDADE) VALUES ('01001-000', 11)",
                "INSERT INTO KORDA_PDV.EMPRESA (CODIGO_EMPRESA, CGC, RAZAO_SOCIAL, NOME_FANTASIA, ENDERECO, "
                "NUMERO, BAIRRO, CIDADE, UF, CEP, FONE, INSCRICAO_ESTADUAL, REGIME_TRIBUTARIO) VALUES (1, "
                "'12.345.678/0001-99', 'MATRIZ PDV LTDA', 'LOJA CENTRO', ' AV. BRASIL ', NULL, 'CENTRO', "
                "' UBERLANDIA ', 'MG', '38400-000', '(34) 3232-1000', '123.456.789/0012', 3)",
                "INSERT INTO KORDA_PDV.PARAMETROS (CODIGO_EMPRESA, IDENTIFICACAO_AMBIENTE_NFCE, "
                "EDOC_USUARIO, "
                "EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, EDOC_SENHA, EDOC_DELIMITADOR, VERSAO_XML_NFCE, "
                "VERSAO_XML, "
                "CNPJ_RESP_TECNICO, NOME_RESP_TECNICO, EMAIL_RESP_TECNICO, FONE_RESP_TECNICO) VALUES (1, 1, "
                "'pdv', '10.0.0.5', '8081', 'G7', 's3nh4', '|', '4.00', '4.00', '99888777000166', 'SUPORTE', "
                "'suporte@korda.com', '3432320000')",
                "INSERT INTO KORDA_PDV.PDV (SEQUENCIAL_PDV, CODIGO_EMPRESA, NFCE_IMPRESSORA, "
                "FORMA_IMPRESSAO) "
                "VALUES (1, 1, 'EPSON', 'E')",
                "INSERT INTO KORDA_PDV.PDV (SEQUENCIAL_PDV, CODIGO_EMPRESA, NFCE_IMPRESSORA, "
                "FORMA_IMPRESSAO) "
                "VALUES (2, 1, 'ELGIN', 'P')",
                "INSERT INTO KORDA_PDV.PARAMETROS_VENDA (CODIGO_EMPRESA, SERIE) VALUES (1, '2')",
                "INSERT INTO KORDA_PDV.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO) VALUES (65, "
                "'65')",
                "INSERT INTO KORDA_PDV.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, NOME) VALUES ('5102', "
                "'VENDA DE MERCADORIA')",
                "INSERT INTO KORDA_PDV.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, NOME) VALUES ('5933', "
                "'PRESTACAO DE SERVICO')",
                "INSERT INTO KORDA_PDV.CLIENTE (ID_CLIENTE, RAZAO_SOCIAL, ENDERECO, NUMERO, BAIRRO, CEP, "
                "CIDADE, "
                "UF, FONE) VALUES (5, 'JOAO DA SILVA', ' RUA DA SE ', NULL, ' SE ', '01001-000', ' SÃO PAULO "
                "', "
                "'SP', '(11) 98765-4321')",
                "INSERT INTO KORDA_PDV.CUPOM (ID_CUPOM, CODIGO_EMPRESA, SEQUENCIAL_PDV, NUMERO_CUPOM, "
                "CHAVE_ACESSO, SITUACAO, TIPO_EMISSAO_NFCE, CPF, ID_CLIENTE, VALOR_TROCO, DATA_EMISSAO, "
                "CRIACAO_DATA, ID_MODELO_DOCUMENTO_EFD, CODIGO_MODELO_DOCUMENTO, TIPO_NOTA, SERIE) VALUES "
                "(77, 1, "
                "1, 77, '31261212345678000199650010000000771000000777', 'D', 1, '12345678909', 5, 2, "
                "TO_DATE('17/12/2026 10:15:30', 'DD/MM/YYYY HH24:MI:SS'), TO_DATE('17/12/2026 10:00:00', "
                "'DD/MM/YYYY HH24:MI:SS'), 65, '65', 'NFCE', '1')",
                "INSERT INTO KORDA_PDV.PRODUTO (CODIGO_PRODUTO, DESCRICAO, UNIDADE, NCM, CEST) VALUES ('P1', "
                "'REFRIGERANTE', 'UN', '2202.10.00', '03.007.00')",
                "INSERT INTO KORDA_PDV.PRODUTO (CODIGO_PRODUTO, DESCRICAO, UNIDADE, NCM) VALUES ('P2', "
                "'ENTREGA', 'UN', '99')",
                "INSERT INTO KORDA_PDV.CUPOM_ITEM (ID_CUPOM_ITEM, ID_CUPOM, SEQUENCIAL_INS, CODIGO_PRODUTO, "
                "CFOP, "
                "QUANTIDADE, VALOR_UNITARIO, VALOR_BRUTO, VALOR_TOTAL, ORIGEM, ICMS_CST, ALIQUOTA_ICMS, "
                "ICMS_BASE_CALCULO, ICMS_VALOR, PIS_CST, BASE_PIS, ALIQUOTA_PIS, VALOR_PIS, COFINS_CST, "
                "BASE_COFINS, ALIQUOTA_COFINS, VALOR_COFINS, VALOR_TRIBUTOS_APROX, VALOR_TRIBUTOS, "
                "CODIGO_BARRA) VALUES (902, 77, 2, 'P2', '5933', 1, 3, 3, 3, 9, '900', 0, 0, 0, '49', NULL, "
                "NULL, NULL, '49', NULL, NULL, NULL, 0, 0.4, NULL)",
                "INSERT INTO KORDA_PDV.CUPOM_ITEM (ID_CUPOM_ITEM, ID_CUPOM, SEQUENCIAL_INS, CODIGO_PRODUTO, "
                "CFOP, "
                "QUANTIDADE, VALOR_UNITARIO, VALOR_BRUTO, VALOR_TOTAL, ORIGEM, ICMS_CST, ALIQUOTA_ICMS, "
                "ICMS_BASE_CALCULO, ICMS_VALOR, PIS_CST, BASE_PIS, ALIQUOTA_PIS, VALOR_PIS, COFINS_CST, "
                "BASE_COFINS, ALIQUOTA_COFINS, VALOR_COFINS, VALOR_TRIBUTOS_APROX, VALOR_TRIBUTOS, "
                "VALOR_DESCONTO, VALOR_DESCONTO_RATEIO, CODIGO_BARRA) VALUES (901, 77, 1, 'P1', '5102', 2, "
                "4.5, "
                "9, 9, 0, '000', 18, 9, 1.62, '01', 9, 1.65, 0.15, '01', 9, 7.6, 0.68, 1.2, 0, 0.5, 0.5, "
                "'7891000100103')",
                "INSERT INTO KORDA_PDV.FORMA_PAGAMENTO (ID_FORMA_PAGAMENTO, DESCRICAO, "
                "CODIGO_FORMA_PGTO_SEFAZ, "
                "ATIVO, TIPO_PAGAMENTO) VALUES (1, 'DINHEIRO', '01', 1, 1)",
                "INSERT INTO KORDA_PDV.FORMA_PAGAMENTO (ID_FORMA_PAGAMENTO, DESCRICAO, "
                "CODIGO_FORMA_PGTO_SEFAZ, "
                "ATIVO, TIPO_PAGAMENTO) VALUES (3, 'CARTAO DE CREDITO', '03', 1, 3)",
                "INSERT INTO KORDA_PDV.FORMA_PAGAMENTO (ID_FORMA_PAGAMENTO, DESCRICAO, "
                "CODIGO_FORMA_PGTO_SEFAZ, "
                "ATIVO, TIPO_PAGAMENTO) VALUES (17, 'PIX', '17', 1, 1)",
                "INSERT INTO KORDA_PDV.CUPOM_RECEBIMENTO (ID_CUPOM_RECEBIMENTO, ID_CUPOM, "
                "ID_FORMA_PAGAMENTO, "
                "VALOR, ORIGEM) VALUES (1, 77, 1, 10, NULL)",
            })
            banco->Execute(QString::fromUtf8(sql));
        bench::exec(handle(), "BEGIN");
        for (int c = 1; c <= kCupons; ++c) {
            banco->Execute(
                QStringLiteral(
                    "INSERT INTO KORDA_PDV.CUPOM (ID_CUPOM, CODIGO_EMPRESA, SEQUENCIAL_PDV, "
                    "NUMERO_CUPOM, CHAVE_ACESSO, SITUACAO, TIPO_EMISSAO_NFCE, CPF, ID_CLIENTE, "
                    "VALOR_TROCO, DATA_EMISSAO, CRIACAO_DATA, ID_MODELO_DOCUMENTO_EFD, "
                    "CODIGO_MODELO_DOCUMENTO, TIPO_NOTA, SERIE) SELECT %1, CODIGO_EMPRESA, "
                    "SEQUENCIAL_PDV, %1, CHAVE_ACESSO, SITUACAO, TIPO_EMISSAO_NFCE, CPF, "
                    "ID_CLIENTE, VALOR_TROCO, DATA_EMISSAO, CRIACAO_DATA, ID_MODELO_DOCUMENTO_EFD, "
                    "CODIGO_MODELO_DOCUMENTO, TIPO_NOTA, SERIE FROM KORDA_PDV.CUPOM WHERE ID_CUPOM = 77")
                    .arg(1000 + c));
            banco->Execute(
                QStringLiteral(
                    "INSERT INTO KORDA_PDV.CUPOM_ITEM (ID_CUPOM_ITEM, ID_CUPOM, SEQUENCIAL_INS, "
                    "CODIGO_PRODUTO, CFOP, QUANTIDADE, VALOR_UNITARIO, VALOR_BRUTO, VALOR_TOTAL, "
                    "ORIGEM, ICMS_CST, ALIQUOTA_ICMS, ICMS_BASE_CALCULO, ICMS_VALOR, PIS_CST, "
                    "BASE_PIS, ALIQUOTA_PIS, VALOR_PIS, COFINS_CST, BASE_COFINS, ALIQUOTA_COFINS, "
                    "VALOR_COFINS, VALOR_TRIBUTOS_APROX, VALOR_TRIBUTOS, VALOR_DESCONTO, "
                    "VALOR_DESCONTO_RATEIO, CODIGO_BARRA) SELECT %1 * 10 + SEQUENCIAL_INS, %1, "
                    "SEQUENCIAL_INS, CODIGO_PRODUTO, CFOP, QUANTIDADE, VALOR_UNITARIO, VALOR_BRUTO, "
                    "VALOR_TOTAL, ORIGEM, ICMS_CST, ALIQUOTA_ICMS, ICMS_BASE_CALCULO, ICMS_VALOR, "
                    "PIS_CST, BASE_PIS, ALIQUOTA_PIS, VALOR_PIS, COFINS_CST, BASE_COFINS, "
                    "ALIQUOTA_COFINS, VALOR_COFINS, VALOR_TRIBUTOS_APROX, VALOR_TRIBUTOS, "
                    "VALOR_DESCONTO, VALOR_DESCONTO_RATEIO, CODIGO_BARRA FROM KORDA_PDV.CUPOM_ITEM "
                    "WHERE ID_CUPOM = 77")
                    .arg(1000 + c));
            banco->Execute(QStringLiteral("INSERT INTO KORDA_PDV.CUPOM_RECEBIMENTO (ID_CUPOM_RECEBIMENTO, "
                                          "ID_CUPOM, ID_FORMA_PAGAMENTO, VALOR) VALUES (%1, %1, 1, 10)")
                               .arg(1000 + c));
        }
        bench::exec(handle(), "COMMIT");
        pdv = std::make_unique<db::Database>();
        pdv->DatabaseName = QStringLiteral("PDV");
        pdv->Params.SetValue(QStringLiteral("PATH"), caminho);
        pdv->Open();
        nucleo = std::make_unique<EdocManagerCore>(banco.get(), std::make_unique<SemServico>());
        operacoes = std::make_unique<TeDocNFCe>(*nucleo, pdv.get());
        operacoes->ambienteMostrado = [] { return QStringLiteral("Homologação"); };
        operacoes->setarParametrosEDocNFCe(1, TTipoConexao::tcDBE, 1, TOrigemEnvio_Log::oePDV);
    }
    ~PDVBench()
    {
        operacoes.reset();
        nucleo.reset();
        pdv.reset();
    }
    sqlite3* handle() const { return static_cast<sqlite3*>(banco->Handle()); }
    sqlite3* handlePDV() const { return static_cast<sqlite3*>(pdv->Handle()); }

    void emite(int id)
    {
        QTextEdit fita;
        TNFCe nfce;
        nfce.id_NFCe = id;
        operacoes->RegistrarLogNFCe(QStringLiteral("Iniciando envio da NFC-e"), &fita, id);
        operacoes->gerarTX2NFCe(nfce, &fita);
        operacoes->RegistrarLogNFCe(QStringLiteral("TX2 gerado"), &fita, id);
        setarCupomProcessamento(pdv.get(), id);
        operacoes->RegistrarLogNFCe(QStringLiteral("Cupom em processamento"), &fita, id);
        gravarTX2Cupom(pdv.get(), nfce);
        for (int passo = 4; passo <= 9; ++passo)
            operacoes->RegistrarLogNFCe(QStringLiteral("Passo %1 do envio").arg(passo), &fita, id);
        TRetornoManager retorno;
        retorno.id_documento = id;
        retorno.protocolo = QStringLiteral("131260000%1").arg(id);
        retorno.chaveAcesso = QStringLiteral("31261212345678000199650010000000771000000777");
        retorno.dataAutorizacao = QStringLiteral("17/12/2026 10:20:00");
        setarCupomAutorizado(pdv.get(), retorno);
        operacoes->RegistrarLogNFCe(QStringLiteral("NFC-e autorizada"), &fita, id);
    }

    // The whole run; the mean time per coupon of its first and last hundred.
    void corrida()
    {
        QElapsedTimer relogio;
        for (int c = 1; c <= kCupons; ++c) {
            if (c == 1 || c == kCupons - 99)
                relogio.start();
            emite(1000 + c);
            if (c == 100)
                primeiros = relogio.nsecsElapsed() / 100.0 / 1e3;
            if (c == kCupons)
                ultimos = relogio.nsecsElapsed() / 100.0 / 1e3;
        }
    }

    QTemporaryDir pasta;
    std::unique_ptr<db::Database> banco;
    std::unique_ptr<db::Database> pdv;
    std::unique_ptr<EdocManagerCore> nucleo;
    std::unique_ptr<TeDocNFCe> operacoes;
    double primeiros = 0;
    double ultimos = 0;
};

PDVBench& Bench()
{
    static PDVBench b;
    return b;
}

std::size_t g_comandosRaw = 0;

void BM_Cupons_modulo(benchmark::State& state)
{
    PDVBench& b = Bench();
    for (auto _ : state)
        b.corrida();
}

void BM_Cupons_sqlite(benchmark::State& state)
{
    PDVBench& b = Bench();
    std::vector<std::string> compartilhada, pdv;
    {
        bench::StatementTrace t1(b.handle());
        bench::StatementTrace t2(b.handlePDV());
        b.corrida();
        compartilhada = t1.statements();
        pdv = t2.statements();
    }
    g_comandosRaw = compartilhada.size() + pdv.size();
    std::size_t lidos = 0;
    const auto conta = [&](const unsigned char* v) { lidos += v != nullptr; };
    for (auto _ : state) {
        bench::replay(b.handle(), compartilhada, conta);
        bench::replay(b.handlePDV(), pdv, conta);
    }
    benchmark::DoNotOptimize(lidos);
}

BENCHMARK(BM_Cupons_modulo)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Cupons_sqlite)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::MedianReporter reporter;
    bench::runMedians(argc, argv, reporter);
    std::printf("%d coupons: median %.1f ms, plain sqlite3 %.1f ms (%zu statements), ratio %.2f (bound 3); "
                "per coupon, last run: first hundred %.0f us, last hundred %.0f us\n",
                kCupons, reporter.ms("BM_Cupons_modulo/iterations:1"),
                reporter.ms("BM_Cupons_sqlite/iterations:1"), g_comandosRaw,
                reporter.ratio("BM_Cupons_modulo/iterations:1", "BM_Cupons_sqlite/iterations:1"),
                Bench().primeiros, Bench().ultimos);
    LibExit();
    return 0;
}
