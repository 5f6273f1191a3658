#pragma once

#include "hostdb/HostDb.h"
#include "hostdb/StandIns.h"
#include "module/fiscal_docs/U_eDoc_Cliente.h"
#include "module/fiscal_docs/U_eDoc_NFCe.h"
#include "module/fiscal_docs/U_eDoc_Nucleo.h"
#include "module/fiscal_docs/U_eDoc_Parametros.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"
#include "tests/main/FixtureSql.h"

#include <QTemporaryDir>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>

// A transport that records the login it is given and answers one text to
// every GET (the service's status).
class TransporteNFCe : public DocumentTransport {
public:
    TLoginEdoc login;
    QString resposta;
    QStringList caminhos;
    void configure(const TLoginEdoc& l) override { login = l; }
    void clear() override { login = {}; }
    QString servidor() const override
    {
        return login.host.isEmpty() ? QString() : QStringLiteral("http://") + login.host;
    }
    QString delimitador() const override { return login.delimitador; }
    QString get(const QString& caminho) override
    {
        caminhos << caminho;
        return resposta;
    }
    QString postForm(const QString&, const TCamposEdoc&) override { return {}; }
    QString postTx2(const QString&, const QStringList&, const TCamposEdoc&) override { return {}; }
    QString postTextoCodificado(const QString&, const TCamposEdoc&) override { return {}; }
};

// A host database in a file, the point-of-sale connection opened on the same
// file as a second database object, and coupon 77 of company 1 (point of
// sale 1, Uberlândia) sold to customer 5 in São Paulo: two items (000 and
// 900) paid 10.00 in cash with 2.00 of change.
class NFCeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        hostdb::registerStandIns();
        caminho = pasta.filePath(QStringLiteral("korda.db"));
        banco = hostdb::createDatabase(caminho);
        if (!DataModule_Library)
            IniciaBiblioteca();
        DBSync(nullptr, banco->Handle(), nullptr);
        db::dialect::setSessionUser(static_cast<sqlite3*>(banco->Handle()), QStringLiteral("DEMO"));
        pdv = std::make_unique<db::Database>();
        pdv->DatabaseName = QStringLiteral("PDV");
        pdv->Params.SetValue(QStringLiteral("PATH"), caminho);
        pdv->Open();
        auto t = std::make_unique<TransporteNFCe>();
        transporte = t.get();
        nucleo = std::make_unique<EdocManagerCore>(banco.get(), std::move(t));
        operacoes = std::make_unique<TeDocNFCe>(*nucleo, pdv.get());
        operacoes->ambienteMostrado = [this] { return ambiente; };
        Cadastros();
    }

    void TearDown() override
    {
        operacoes.reset();
        nucleo.reset();
        pdv.reset();
        LimpaParametrosEmpresa();
        LibExit();
    }

    void exec(const QString& sql) { teste::executa(*banco, sql); }
    QString Valor(const QString& sql) { return teste::valor(*banco, sql); }

    void Cadastros()
    {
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
            exec(QString::fromUtf8(sql));
        operacoes->setarParametrosEDocNFCe(1, TTipoConexao::tcDBE, 1, TOrigemEnvio_Log::oePDV);
    }

    // The start date of a technical note, `dias` from today.
    void Vigencia(const QString& nota, const QString& versao, int dias, const QString& ambiente = QString())
    {
        static int id = 9700;
        exec(QStringLiteral("INSERT INTO KORDA_PDV.NOTA_TECNICA_VIGENCIA (ID_NOTA_TECNICA_VIGENCIA, "
                            "CODIGO_TECNICO, VERSAO, AMBIENTE, DATA_VIGENCIA) VALUES (%1, '%2', %3, %4, "
                            "TRUNC(SYSDATE) + (%5))")
                 .arg(++id)
                 .arg(nota, versao,
                      ambiente.isEmpty() ? QStringLiteral("NULL") : QString(u'\'' + ambiente + u'\''))
                 .arg(dias));
    }

    QStringList Gera(TTipoEnvioNFCe tipo = TTipoEnvioNFCe::teNFCE)
    {
        TNFCe nfce;
        nfce.id_NFCe = 77;
        nfce.TipoEnvio = tipo;
        operacoes->gerarTX2NFCe(nfce, nullptr);
        return nfce.NFCe ? *nfce.NFCe : QStringList();
    }

    // The lines of a group, without its markers.
    static QStringList Linhas(const QStringList& lista, const QString& prefixo)
    {
        QStringList r;
        for (const QString& l : lista)
            if (l.startsWith(prefixo))
                r << l;
        return r;
    }

    QTemporaryDir pasta;
    QString caminho;
    std::unique_ptr<db::Database> banco;
    std::unique_ptr<db::Database> pdv;
    TransporteNFCe* transporte = nullptr;
    std::unique_ptr<EdocManagerCore> nucleo;
    std::unique_ptr<TeDocNFCe> operacoes;
    QString ambiente = QStringLiteral("Produção");
};
