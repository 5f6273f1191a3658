#pragma once

#include "tests/integration_card/BancoFixture.h"

#include "module/integration/U_ViagemMonitoramento.h"

#include "fakes/soap/FakeSoapService.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/DateTime.h"

#include <QDateTime>

#include <optional>

// A fresh host database handed to the module, the Ravex SOAP fake
// listening, company 1 on provider "R" against it, and manifest 8701 (driver,
// weighing, sales region 31): customer 8701 with two orders without a
// delivery place (invoices 6001 and 6002, ORDEM_CARREGAMENTO 2) and one for
// its place 8711 (invoice 6003, ORDEM 1), plus a cancelled invoice that no
// trip carries. Invoice 6001 has an item without batch and one with a
// batch; 6002 an item whose product its order lacks. The clock stands at
// 2026-05-02 14:40 (the
// database server's, SYSDATE, is the real one).
class ViagemSoapTest : public BancoTest {
protected:
    static constexpr int Romaneio = 8701;
    static constexpr char Senha[] = "ravex-senha-9";

    void SetUp() override
    {
        BancoTest::SetUp();
        if (HasFatalFailure())
            return;
        relogio.emplace(rtl::FromQDateTime(QDateTime(QDate(2026, 5, 2), QTime(14, 40))));
        exec("INSERT INTO KORDA_VEN.PARAMETROS (CODIGO_EMPRESA) SELECT 1 FROM DUAL WHERE NOT EXISTS "
             "(SELECT 1 FROM KORDA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1)");
        exec("INSERT INTO KORDA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) SELECT 1, 'FRIGORIFICO' FROM DUAL "
             "WHERE NOT EXISTS (SELECT 1 FROM KORDA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1)");
        exec("UPDATE KORDA_FIS.EMPRESA SET CGC = '55.666.777/0001-88', CEP = '79100000' WHERE CODIGO_EMPRESA "
             "= 1");
        exec(QStringLiteral(
                 "UPDATE KORDA_VEN.PARAMETROS SET UTILIZA_MONITORAMENTO_VIAGEM = 1, "
                 "LAYOUT_INTEGRACAO = 'R', WEB_SERVICE_URL = '%1', WEB_SERVICE_USUARIO = 'ravex-user', "
                 "WEB_SERVICE_SENHA = '%2', CODIGO_CANCELAMENTO = '17', TEMPERATURA_MINIMA = -18, "
                 "TEMPERATURA_MAXIMA = -12, TIPO_MONITORAMENTO = 'FRIO' WHERE CODIGO_EMPRESA = 1")
                 .arg(fake.endpoint(), QString::fromLatin1(Senha)));
        exec("INSERT INTO KORDA_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) VALUES "
             "(8701, 'CAMPO GRANDE', 'MS', 5002704), (8702, 'SAO PAULO', 'SP', 3550308)");
        exec(
            "INSERT INTO KORDA_FIN.CEP (CEP, LOGRADOURO, CODIGO_CIDADE) VALUES ('79100000', 'BR 163', 8701)");
        exec("INSERT INTO KORDA_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, DESCRICAO) VALUES (31, 'REGIAO "
             "SUL')");
        exec("INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, NOME, TELEFONE) VALUES (8701, 'JOSE', '67 "
             "99999-0000')");
        exec("INSERT INTO KORDA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME) VALUES "
             "(8701, 8701, 'JOSE MOTORISTA')");
        exec("INSERT INTO KORDA_PEC.PESAGEM (ID_PESAGEM, PESO_BRUTO) VALUES (8701, 12500.5)");
        exec("INSERT INTO KORDA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, CODIGO_MOTORISTA, "
             "PLACA_VEICULO, "
             "SEQUENCIAL_TRANSPORTADORA, SEQUENCIAL_REGIAO_VENDA, ID_PESAGEM, POSSUI_ROMANEIO_TRANSBORDO) "
             "VALUES "
             "(8701, 1, 8701, 'ABC1D23', 8702, 31, 8701, 0)");
        exec("INSERT INTO KORDA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, ENDERECO, NUMERO, BAIRRO, "
             "ID_CIDADE, LATITUDE, LONGITUDE) VALUES (8701, 'ACOUGUE SAO JOAO LTDA', '12.345.678/0001-90', "
             "'RUA DAS FLORES', '100', 'CENTRO', 8702, '-23.55', '-46.63')");
        exec("INSERT INTO KORDA_FIN.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, CODIGO_CLIENTE, CODIGO_LOCAL, "
             "ENDERECO, NUMERO, BAIRRO, ID_CIDADE, LATITUDE, LONGITUDE) VALUES "
             "(8711, 8701, 'L-01', 'AV PAULISTA', '900', 'BELA VISTA', 8702, '-23,56', NULL)");
        exec("INSERT INTO KORDA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, FONE, E_MAIL) VALUES "
             "(8721, 'VENDEDOR UM', '11 3333-4444', 'vendedor@korda.test')");
        exec("INSERT INTO KORDA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
             "SEQUENCIAL_ROMANEIO, "
             "SEQUENCIAL_LOCAL_ENTREGA, ORDEM_CARREGAMENTO, CODIGO_REPRESENTANTE, DATA_ENTREGA) VALUES "
             "(87011, 1, 8701, 8701, NULL, 2, 8721, TO_DATE('2026-05-05 08:00', 'YYYY-MM-DD HH24:MI')), "
             "(87012, 1, 8701, 8701, NULL, 2, 8721, NULL), "
             "(87013, 1, 8701, 8701, 8711, 1, 8721, TO_DATE('2026-05-04 10:00', 'YYYY-MM-DD HH24:MI'))");
        exec(
            "INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, "
            "CODIGO_CLIENTE, SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, SITUACAO, PESO_BRUTO, PESO_LIQUIDO, "
            "VALOR_TOTAL, DATA_SAIDA, OBSERVACOES_CORPO, OBSERVACOES_ADICIONAIS) VALUES "
            "(87011, 1, 6001, '1', 8701, 87011, 8701, 'I', 100.5, 98, 1000.25, TO_DATE('2026-05-02', "
            "'YYYY-MM-DD'), 'OBS A', 'OBS B'), "
            "(87012, 1, 6002, '1', 8701, 87012, 8701, 'I', 50, 49, 234.31, TO_DATE('2026-05-03', "
            "'YYYY-MM-DD'), "
            "NULL, NULL), "
            "(87013, 1, 6003, '2', 8701, 87013, 8701, 'I', 10, 9, 0.04, TO_DATE('2026-05-02', 'YYYY-MM-DD'), "
            "NULL, NULL), "
            "(87014, 1, 6004, '1', 8701, 87011, 8701, 'C', 999, 999, 999, NULL, NULL, NULL)");
        exec("INSERT INTO KORDA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES "
             "('KG', 'QUILOGRAMA'), ('CX', 'CAIXA')");
        exec("INSERT INTO KORDA_VEN.EMBALAGEM (ID_EMBALAGEM, DESCRICAO, PESO) VALUES (8741, 'CAIXA PAPELAO', "
             "0.3)");
        exec("INSERT INTO KORDA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, "
             "CODIGO_UNIDADE_MEDIDA, "
             "EMBALAGEM_INDIVIDUAL, QUANTIDADE_EMBALAGEM, ID_EMBALAGEM, TARA_PRODUCAO, TIPO_CLASSIFICACAO) "
             "VALUES "
             "(8731, 'P-8731', 'PICANHA', 'KG', 0.1, 2, 8741, 0.5, NULL), "
             "(8732, 'P-8732', 'COSTELA', 'CX', 0.1, 2, 8741, 0.5, 'CCO')");
        exec("INSERT INTO KORDA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA, "
             "SEQUENCIAL_PRODUTO, CODIGO_UNIDADE_MEDIDA, QUANTIDADE, PESO, VALOR_UNITARIO) VALUES "
             "(870111, 87011, 8731, NULL, 10, 25.5, 39.9), (870112, 87011, 8732, 'KG', 5, 12, 20), "
             "(870121, 87012, 8731, NULL, 1, 2, 3)");
        exec("INSERT INTO KORDA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
             "SEQUENCIAL_PRODUTO, "
             "MODO_EMBARQUE, QUANTIDADE_PESO, QUANTIDADE_FATURAR) VALUES "
             "(870111, 87011, 8731, 'P', 25, 10), (870112, 87011, 8732, 'P', 12, 5)");
        exec("INSERT INTO KORDA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, DATA_PRODUCAO, DATA_VALIDADE, TARA_TOTAL) "
             "VALUES "
             "(8761, TO_DATE('2026-04-20', 'YYYY-MM-DD'), TO_DATE('2026-06-01 12:00', 'YYYY-MM-DD HH24:MI'), "
             "0.8)");
        exec("INSERT INTO KORDA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, "
             "ID_LOTE_ENTRADA, "
             "PESO, QUANTIDADE) VALUES (8751, 870112, 8761, 11.5, 4)");
    }

    void TearDown() override
    {
        relogio.reset();
        BancoTest::TearDown();
    }

    struct Envio {
        QString xmlEnvio, xmlRetorno, mensagem;
        std::int32_t codigo = 0;
    };
    Envio envia(bool grava = true)
    {
        Envio e;
        run([&] {
            EnviaViagemMonitoramento(e.xmlEnvio, e.xmlRetorno, e.codigo, 1, Romaneio, grava, e.mensagem);
        });
        return e;
    }
    Envio cancela(const QString& identificador = QStringLiteral("8701"), bool grava = true)
    {
        Envio e;
        run([&] {
            CancelaViagemMonitoramento(987, identificador, QString(), 1, e.xmlRetorno, e.codigo, grava,
                                       e.mensagem);
        });
        return e;
    }
    // The trip as the service received it on the last call.
    const fakes::FakeSoapService::Call& ultima() const { return fake.calls().last(); }

    QString romaneio(const char* coluna)
    {
        return scalar(QStringLiteral("SELECT %1 FROM KORDA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = %2")
                          .arg(QString::fromLatin1(coluna))
                          .arg(Romaneio));
    }
    bool romaneioNulo(const char* coluna)
    {
        return scalar(
                   QStringLiteral("SELECT CASE WHEN %1 IS NULL THEN 'S' ELSE 'N' END FROM KORDA_VEN.ROMANEIO "
                                  "WHERE SEQUENCIAL_ROMANEIO = %2")
                       .arg(QString::fromLatin1(coluna))
                       .arg(Romaneio)) == u"S";
    }

    std::optional<rtl::FixedNow> relogio;
    fakes::FakeSoapService fake;
};
