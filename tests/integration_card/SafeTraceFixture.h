#pragma once

#include "BancoFixture.h"

#include "module/integration/SafeTrace_Envio.h"

#include "hostdb/HostDb.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <functional>
#include <memory>

// Company 1 sends to the traceability service; manifest 900 holds order 12
// (customer 10, enrolled) with one box cut from a carcass slaughtered here,
// and order 13 of customer 11, enrolled only through its head office. The
// stand-in library is copied into a folder of its own, which plays the
// program's folder, and is held loaded so the test can script it.
class SafeTraceTest : public BancoTest {
protected:
    void SetUp() override
    {
        BancoTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(pasta.isValid());
        ASSERT_TRUE(QFile::copy(QStringLiteral(KORDA_FAKE_SAFETRACE),
                                pasta.filePath(QStringLiteral("DLLSafeTrace.so"))));
        // A handle of our own keeps the library (and what it recorded) in
        // memory while the module loads and unloads it per order.
        biblioteca =
            dlopen(pasta.filePath(QStringLiteral("DLLSafeTrace.so")).toLocal8Bit().constData(), RTLD_NOW);
        ASSERT_TRUE(biblioteca) << dlerror();
        script = reinterpret_cast<void (*)(const char*)>(dlsym(biblioteca, "safetraceFakeScript"));
        chamadas = reinterpret_cast<int (*)()>(dlsym(biblioteca, "safetraceFakeCallCount"));
        chamada = reinterpret_cast<const char* (*)(int, int)>(dlsym(biblioteca, "safetraceFakeCall"));
        reset = reinterpret_cast<void (*)()>(dlsym(biblioteca, "safetraceFakeReset"));
        ASSERT_TRUE(script && chamadas && chamada && reset);
        reset();
        envio.PastaAplicacao = pasta.path();
        dados();
    }

    void TearDown() override
    {
        if (reset)
            reset();
        if (biblioteca)
            dlclose(biblioteca);
        BancoTest::TearDown();
    }

    void dados()
    {
        for (const char* sql : {
                 "INSERT INTO KORDA_VEN.PARAMETROS (CODIGO_EMPRESA, INTEGRA_SAFE_TRACE, URL_SAFE_TRACE, "
                 "USUARIO_SAFE_TRACE, SENHA_SAFE_TRACE, DESTINATARIO_SAFE_TRACE, ID_AUTO_TEXTO_SAFE_TRACE) "
                 "VALUES "
                 "(1, 1, 'https://safetrace.example/ws', ' frigo ', ' senha-st ', 'qualidade@frigo.com.br', "
                 "5)",
                 "INSERT INTO KORDA.PROCESSO_NOTIFICACAO (ID_PROCESSO_NOTIFICACAO, REMETENTE_DEFAULT) VALUES "
                 "(2, 'erp@frigo.com.br')",
                 "INSERT INTO KORDA.AUTO_TEXTO (ID_AUTO_TEXTO, ID_PROCESSO_NOTIFICACAO, ASSUNTO, MENSAGEM) "
                 "VALUES "
                 "(5, 2, 'Falha Safe Trace', 'Romaneio <sequencial_romaneio>: ')",
                 "INSERT INTO KORDA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF, CIDADE, SIF) VALUES "
                 "(1, 'Frigorífico Korda', '12.345.678/0001-90', 'MS', 'Campo Grande', '1234')",
                 "INSERT INTO KORDA_FIN.CLIENTE (CODIGO_CLIENTE, NOME, CGC, ATIVO_SAFE_TRACE) VALUES "
                 "(10, 'Mercado Central', '11.222.333/0001-44', 1)",
                 "INSERT INTO KORDA_FIN.CLIENTE (CODIGO_CLIENTE, NOME, CGC, CGC_MATRIZ, ATIVO_SAFE_TRACE) "
                 "VALUES "
                 "(11, 'Mercado Filial', '11.222.333/0002-25', '11.222.333/0001-44', 0)",
                 "INSERT INTO KORDA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, "
                 "CODIGO_CLIENTE, "
                 "SEQUENCIAL_ROMANEIO) VALUES (12, 1012, 1, 10, 900)",
                 "INSERT INTO KORDA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, "
                 "CODIGO_CLIENTE, "
                 "SEQUENCIAL_ROMANEIO) VALUES (13, 1013, 1, 11, 900)",
                 "INSERT INTO KORDA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, DESCRICAO, CODIGO_BARRA) VALUES "
                 "(900, 'Contra Filé Bovino Resfriado Especial', '7891234567895')",
                 "INSERT INTO KORDA_VEN.PRODUTO_EAN (ID_PRODUTO_EAN, SEQUENCIAL_PRODUTO, CODIGO_EMPRESA, "
                 "PADRAO, "
                 "CODIGO_EAN) VALUES (1, 900, 1, '13', '7890000000017')",
                 "INSERT INTO KORDA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
                 "SEQUENCIAL_PRODUTO) "
                 "VALUES (1201, 12, 900)",
                 "INSERT INTO KORDA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, "
                 "ID_LOTE_ENTRADA, PESO, NUMERO_CAIXA, DATA_PRODUCAO, ID_PALLET_EXPEDICAO) VALUES (1, 1201, "
                 "300, "
                 "12345.678, 'CX00000000001234567', TO_DATE('01/12/2026 08:30', 'DD/MM/YYYY HH24:MI'), "
                 "'PL-7')",
                 "INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, "
                 "SEQUENCIAL_PEDIDO) VALUES (700, 1, 4455, 12)",
                 "INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, "
                 "SEQUENCIAL_PEDIDO) VALUES (701, 1, 4456, 13)",
                 "INSERT INTO KORDA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_TABELA_PCP, CODIGO_SIF, "
                 "DATA_ABATE) VALUES "
                 "(300, 50, '4321', TO_DATE('28/11/2026', 'DD/MM/YYYY'))",
                 "INSERT INTO KORDA_PCP.FAMILIA (ID_FAMILIA, DESCRICAO) VALUES (3, 'Traseiro')",
                 "INSERT INTO KORDA_PCP.TABELA_PCP (ID_TABELA_PCP, ID_FAMILIA) VALUES (50, 3)",
                 "INSERT INTO KORDA_PCP.ORDEM_PRODUCAO (ID_ORDEM_PRODUCAO, ID_TABELA_PCP) VALUES (60, 50)",
                 "INSERT INTO KORDA_PEC.PESAGEM_DESOSSA (ID_PESAGEM_DESOSSA, ID_ORDEM_PRODUCAO, "
                 "ID_LOTE_ENTRADA, "
                 "DATA_MOVIMENTO) VALUES (70, 60, 301, TO_DATE('30/11/2026 07:00', 'DD/MM/YYYY HH24:MI'))",
                 "INSERT INTO KORDA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_QUARTEIO, CODIGO_SIF) VALUES "
                 "(301, 80, '1234')",
                 "INSERT INTO KORDA_PCP.QUARTEIO (ID_QUARTEIO, ID_REGISTRO_ABATE, BANDA, LADO) VALUES "
                 "(80, 90, 'TR', 2)",
                 "INSERT INTO KORDA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, ID_LOTE_ABATE, "
                 "ID_ORDEM_COMPRA_GADO, "
                 "CODIGO_EMPRESA, SEQUENCIA_ABATE, SEXO, NUMERO_DENTES, ID_QUALIDADE_CARCACA, "
                 "ID_ESPECIE_GADO) "
                 "VALUES (90, 95, 96, 1, 17, 'M', 4, 97, 98)",
                 "INSERT INTO KORDA_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_REGISTRO_ABATE, PESO1, "
                 "PESO2) "
                 "VALUES (91, 90, 140.5, 139.25)",
                 "INSERT INTO KORDA_PEC.QUALIDADE_CARCACA (ID_QUALIDADE_CARCACA, DESCRICAO) VALUES (97, "
                 "'Mediano')",
                 "INSERT INTO KORDA_PEC.LOTE_ABATE (ID_LOTE_ABATE, DATA, SEQUENCIA) VALUES "
                 "(95, TO_DATE('28/11/2026', 'DD/MM/YYYY'), 3)",
                 "INSERT INTO KORDA_PEC.GRUPO_ESPECIE (ID_GRUPO_ESPECIE, DESCRICAO) VALUES (99, 'BOVINO')",
                 "INSERT INTO KORDA_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO, ID_GRUPO_ESPECIE) VALUES "
                 "(98, 'Boi', 99)",
                 "INSERT INTO KORDA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, "
                 "ID_PROPRIEDADE_RURAL, ID_ENTIDADE_PROPRIETARIO) VALUES (96, 1, 85, 84)",
                 "INSERT INTO KORDA_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, DESCRICAO, CEP, "
                 "ID_ENTIDADE, NIRF, "
                 "NUMERO_CAR) VALUES (85, 'Fazenda Boa Vista', '79000000', 86, '123', 'MS-1')",
                 "INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ) VALUES "
                 "(86, 'João Pecuarista', '123.456.789-09')",
                 "INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ) VALUES "
                 "(84, 'Maria Proprietária', '987.654.321-00')",
                 "INSERT INTO KORDA_FIN.CEP (CEP, CODIGO_CIDADE) VALUES ('79000000', 87)",
                 "INSERT INTO KORDA_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF, LATITUDE, LONGITUDE) VALUES "
                 "(87, 'Campo Grande', 'MS', '-20.4', '-54.6')",
                 "INSERT INTO KORDA_PEC.RECEBIMENTO_GADO (ID_RECEBIMENTO_GADO, ID_ORDEM_COMPRA_GADO) VALUES "
                 "(88, 96)",
                 "INSERT INTO KORDA_PEC.NOTA_FISCAL_PRODUTOR (ID_NOTA_FISCAL_PRODUTOR, ID_RECEBIMENTO_GADO, "
                 "NUMERO_NOTA_FISCAL_PRODUTOR) VALUES (89, 88, '555')",
                 "INSERT INTO KORDA_PEC.GTA (ID_GTA, ID_RECEBIMENTO_GADO, NUMERO_GTA) VALUES (1, 88, "
                 "'778899')",
             })
            exec(sql);
    }

    // EnviaRomaneioSafeTrace as the managers call it; the raised text, "" when none.
    QString envia(double romaneio = 900)
    {
        QString texto;
        try {
            envio.EnviaRomaneioSafeTrace(texto, true, 1, romaneio);
        } catch (const std::exception& e) {
            return QString::fromStdString(e.what());
        }
        return {};
    }

    QTemporaryDir pasta;
    void* biblioteca = nullptr;
    TEnvioSafeTrace envio;
    void (*script)(const char*) = nullptr;
    int (*chamadas)() = nullptr;
    const char* (*chamada)(int, int) = nullptr;
    void (*reset)() = nullptr;
};
