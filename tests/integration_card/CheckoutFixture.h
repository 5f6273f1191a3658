#pragma once

#include "BancoFixture.h"

#include "fakes/checkout/FakeCheckout.h"
#include "hostdb/HostDb.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <memory>

// The checkout service's product route, where payment links are created.
inline const QByteArray Produtos = "/api/public/v1/products";

// A fresh host database handed to the module, the checkout fake listening,
// the checkout API 7 with every resource and a token valid for a day, and
// order 500 (number 77) of a checkout charge species with one item:
// 12.5 kg of a product priced 98.76, pre-authorised for 1,234.50.
class CheckoutTest : public BancoTest {
protected:
    static constexpr char Senha[] = "segredo-cielo";
    static constexpr char TokenGuardado[] = "tok-guardado-0123";

    void SetUp() override
    {
        BancoTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(fake.start());
        exec(QStringLiteral(
                 "INSERT INTO KORDA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, USUARIO, SENHA, "
                 "TOKEN, VALIDADE_TOKEN) VALUES (7, 'CieloCheckout', '%1/', ' cliente-id ', '%2', "
                 "'%3', SYSDATE + 1)")
                 .arg(fake.baseUrl(), QString::fromUtf8(Senha), QString::fromUtf8(TokenGuardado)));
        const QList<QPair<QString, QString>> recursos = {
            {QStringLiteral("Token"), QStringLiteral("api/public/v2/token")},
            {QStringLiteral("CriarLinkPagamento"), QStringLiteral("api/public/v1/products")},
            {QStringLiteral("AtualizarLinkPagamento"), QStringLiteral("api/public/v1/products")},
            {QStringLiteral("ConsultarLinkPagamento"), QStringLiteral("api/public/v1/products")},
            {QStringLiteral("ExcluirLinkPagamento"), QStringLiteral("api/public/v1/products")},
            {QStringLiteral("ConsultarPagamentoIDLink"), QStringLiteral("api/public/v1/products")},
            {QStringLiteral("ConsultarPagamentoCheckoutOrderNumber"), QStringLiteral("api/public/v2/orders")},
            {QStringLiteral("CapturarTransacao"), QStringLiteral("api/public/v2/orders")},
            {QStringLiteral("CancelarTransacao"), QStringLiteral("api/public/v2/orders")},
        };
        int id = 70;
        for (const auto& [nome, caminho] : recursos)
            exec(QStringLiteral(
                     "INSERT INTO KORDA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, "
                     "ID_INTEGRACAO_API, NOME_RECURSO, STORED_PROCEDURE) VALUES (%1, 7, '%2', '%3')")
                     .arg(++id)
                     .arg(nome, caminho));
        exec("INSERT INTO KORDA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO_INTEGRACAO_API, "
             "ID_INTEGRACAO_API) VALUES (3, 'Cartão Cielo', 1, 7)");
        exec("INSERT INTO KORDA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO_INTEGRACAO_API) "
             "VALUES (4, 'Boleto', 0)");
        exec("INSERT INTO KORDA_VEN.PARAMETROS (CODIGO_EMPRESA, PERC_PRE_AUTORIZACAO) VALUES (1, 10)");
        exec("INSERT INTO KORDA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, "
             "ID_ESPECIE_COBRANCA, SITUACAO, VALOR_PRE_AUTORIZACAO) VALUES (500, 77, 1, 3, 'D', 1234.50)");
        exec("INSERT INTO KORDA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, DESCRICAO, UNIDADE_PRECO, PESO_LIQUIDO) "
             "VALUES (900, 'Picanha Bovina Maturada Especial', 'KG', 1.2)");
        exec("INSERT INTO KORDA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
             "SEQUENCIAL_PRODUTO, "
             "EXPEDIDO, UNIDADE_VENDA, QUANTIDADE, PRECO_UNITARIO) VALUES (5001, 500, 900, 0, 'K', 12.5, "
             "98.76)");
    }

    void TearDown() override
    {
        fake.stop();
        BancoTest::TearDown();
    }

    double numero(const char* sql)
    {
        double valor = 0;
        run([&] {
            db::Query q(banco.get());
            q.SQL.Add(QString::fromUtf8(sql));
            q.Open();
            valor = q.Fields(0).AsFloat();
        });
        return valor;
    }

    // The card history of order 500, one "OPERACAO STATUS VALOR" line per row in id order.
    QStringList historico()
    {
        QStringList linhas;
        run([&] {
            db::Query q(banco.get());
            q.SQL.Add(
                QStringLiteral("SELECT OPERACAO, STATUS, VALOR FROM KORDA_VEN.HISTORICO_TRANSACAO_CARTAO"
                               " WHERE SEQUENCIAL_PEDIDO = 500 ORDER BY ID_HISTORICO_TRANSACAO_CARTAO"));
            q.Open();
            for (q.First(); !q.Eof(); q.Next())
                linhas << q.Fields(0).AsString() + u' ' + q.Fields(1).AsString() + u' ' +
                              (q.Fields(2).IsNull() ? QStringLiteral("NULL")
                                                    : QString::number(q.Fields(2).AsFloat()));
        });
        return linhas;
    }

    // "SITUACAO CARTAO_SITUACAO" of order 500, NULLs as "-".
    QString situacoes()
    {
        return scalar("SELECT NVL(SITUACAO, '-') || ' ' || NVL(CARTAO_SITUACAO, '-') FROM KORDA_VEN.PEDIDO"
                      " WHERE SEQUENCIAL_PEDIDO = 500");
    }

    void desabilita(const char* recurso)
    {
        exec(QStringLiteral("DELETE FROM KORDA_MAT.INTEGRACAO_RECURSO WHERE NOME_RECURSO = '%1'")
                 .arg(QString::fromUtf8(recurso)));
    }

    static QJsonObject json(const QByteArray& texto) { return QJsonDocument::fromJson(texto).object(); }

    fakes::FakeCheckout fake;
};
