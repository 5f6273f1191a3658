#pragma once

#include "hostdb/HostDb.h"
#include "hostdb/StandIns.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"
#include "tests/main/FixtureSql.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

// Company 1 with a master database attached; a load manifest (1, not
// shipped) with the approved origin order 1000 of invoice 77 (document 123)
// and the approved destination order 2000, both of customer 500. Products 10
// ("100 PRODUTO A") and 11 ("101 PRODUTO B") exist here and at the master.
// Order 1000: item 1 (product 10, barcode reader) holding boxes C1 and C2,
// item 2 (product 11) holding box C3. Order 2000: items 21 (10) and 22 (11).
class CancelamentoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        hostdb::registerStandIns();
        banco = hostdb::createDatabase(QStringLiteral(":memory:"));
        hostdb::attachMaster(*banco);
        if (!DataModule_Library)
            IniciaBiblioteca();
        DBSync(nullptr, banco->Handle(), nullptr);
        db::dialect::setSessionUser(static_cast<sqlite3*>(banco->Handle()), QStringLiteral("DEMO"));
        for (const QString& link : {QString(), QStringLiteral("@MASTER")}) {
            exec(QStringLiteral(
                     "INSERT INTO KORDA_FIN.CLIENTE%1 (CODIGO_CLIENTE, RAZAO_SOCIAL) VALUES (500, 'CLIENTE "
                     "QUINHENTOS')")
                     .arg(link));
            exec(QStringLiteral(
                     "INSERT INTO KORDA_VEN.PRODUTO%1 (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, CODIGO_PRODUTO, "
                     "DESCRICAO) VALUES (10, 1, '100', 'PRODUTO A')")
                     .arg(link));
            exec(QStringLiteral(
                     "INSERT INTO KORDA_VEN.PRODUTO%1 (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, CODIGO_PRODUTO, "
                     "DESCRICAO) VALUES (11, 2, '101', 'PRODUTO B')")
                     .arg(link));
        }
        exec(QStringLiteral("INSERT INTO KORDA_VEN.PARAMETROS (CODIGO_EMPRESA, UTILIZA_NFE, "
                            "EXIGE_RECEPCAO_CANCELAMENTO, REALIZA_RECEPCAO_AUTO) VALUES (1, 0, 1, 0)"));
        exec(QStringLiteral("INSERT INTO KORDA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, EXPEDIDO) VALUES (1, 0)"));
        Pedido(1000);
        Pedido(2000);
        Item(1, 1000, 10, QStringLiteral("L"));
        Item(2, 1000, 11);
        Item(21, 2000, 10);
        Item(22, 2000, 11);
        Caixa(1, 1, QStringLiteral("C1"), 10);
        Caixa(2, 1, QStringLiteral("C2"), 10);
        Caixa(3, 2, QStringLiteral("C3"), 11);
        exec(QStringLiteral(
            "INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, "
            "SEQUENCIAL_PEDIDO) VALUES (77, 1, 123, 1000)"));
    }

    void TearDown() override { LibExit(); }

    void exec(const QString& sql) { teste::executa(*banco, sql); }
    QString Valor(const QString& sql) { return teste::valor(*banco, sql); }
    // Every row of a query, its columns joined by '|'.
    QStringList Linhas(const QString& sql)
    {
        db::Query q(banco.get());
        q.SQL.Add(sql);
        q.Open();
        QStringList r;
        for (; !q.Eof(); q.Next()) {
            QStringList c;
            for (int i = 0; i < q.FieldCount(); ++i)
                c << q.Fields(i).AsString();
            r << c.join(u'|');
        }
        return r;
    }
    // Where the boxes are: "box:order" in box order, here or at the master.
    QStringList Caixas(const QString& link = {})
    {
        return Linhas(
            QStringLiteral("SELECT l.numero_caixa || ':' || i.sequencial_pedido FROM "
                           "KORDA_VEN.ITEM_PEDIDO_LOTE%1 l, KORDA_VEN.ITEM_PEDIDO%1 i WHERE "
                           "i.sequencial_item_pedido = l.sequencial_item_pedido ORDER BY l.numero_caixa")
                .arg(link));
    }

    void Pedido(int pedido, const QString& link = {}, int romaneio = 1)
    {
        exec(QStringLiteral(
                 "INSERT INTO KORDA_VEN.PEDIDO%1 (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
                 "SITUACAO, SEQUENCIAL_ROMANEIO) VALUES (%2, 1, 500, 'A', %3)")
                 .arg(link)
                 .arg(pedido)
                 .arg(romaneio));
    }
    void Item(int item, int pedido, int produto, const QString& modo = QStringLiteral("M"),
              const QString& link = {})
    {
        exec(QStringLiteral("INSERT INTO KORDA_VEN.ITEM_PEDIDO%1 (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
                            "SEQUENCIAL_PRODUTO, MODO_EMBARQUE, EXPEDIDO) VALUES (%2, %3, %4, '%5', 0)")
                 .arg(link)
                 .arg(item)
                 .arg(pedido)
                 .arg(produto)
                 .arg(modo));
    }
    void Caixa(int id, int item, const QString& numero, int produto)
    {
        exec(QStringLiteral(
                 "INSERT INTO KORDA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, "
                 "ID_LOTE, PESO, NUMERO_CAIXA, SEQUENCIAL_PRODUTO, SEQUENCIAL_CONTA_CORRENTE, QUANTIDADE, "
                 "DATA_DEVOLUCAO, ID_ITEM_RECEPCAO_PRODUTO, DISTRIBUIDO, ID_ITEM_SAIDA_PRODUTO, "
                 "CONTA_CORRENTE_CANCELADA, LIBERADO, USUARIO_CRIACAO, CODIGO_ALMOXARIFADO) VALUES "
                 "(%1, %2, 7, 12.5, '%3', %4, 99, 1, SYSDATE, 98, 1, 97, 1, 0, 'OUTRO', 3)")
                 .arg(id)
                 .arg(item)
                 .arg(numero)
                 .arg(produto));
    }

    std::unique_ptr<db::Database> banco;
};
