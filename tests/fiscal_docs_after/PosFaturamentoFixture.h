#pragma once

#include "tests/fiscal_docs_mgr/GerenciadorFixture.h"

#include "hostdb/standins/PosFaturamentoStandIns.h"
#include "module/framework/U_RotinasGlobais_SQL.h"

#include <QTextEdit>

// The manager of company 1 over its engine, with customer 77 (entity 50)
// and helpers for outgoing invoices with their orders, load lists and
// receivable titles.
class PosFaturamentoTest : public GerenciadorTest {
protected:
    void SetUp() override
    {
        GerenciadorTest::SetUp();
        exec(QStringLiteral("INSERT INTO KORDA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, ID_ENTIDADE) "
                            "VALUES (77, 'CLIENTE DESTINO', '98.765.432/0001-10', 50)"));
        tela = std::make_unique<TF_eDoc>(banco.get());
    }
    void TearDown() override
    {
        tela.reset();
        hostdb::clearSupplierPay(static_cast<sqlite3*>(banco->Handle()));
        GerenciadorTest::TearDown();
    }

    EdocManagerCore& nucleo() { return tela->nucleo(); }

    // NF-e `id` (number id - 600) of outgoing invoice `id` of order `id`
    // (customer 77, collection kind `especie`) on load list `romaneio`, in
    // key list 1.
    void Venda(int id, const QString& situacao, int romaneio = 0, int especie = 0)
    {
        Nota(id, situacao, id - 600);
        exec(QStringLiteral("INSERT INTO KORDA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, "
                            "CODIGO_CLIENTE, ID_ESPECIE_COBRANCA) VALUES (%1, %1, 1, 77, %2)")
                 .arg(id)
                 .arg(especie ? QString::number(especie) : QStringLiteral("NULL")));
        exec(QStringLiteral(
                 "INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, "
                 "ID_NOTA_FISCAL, SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO, CODIGO_CLIENTE, SITUACAO) "
                 "VALUES (%1, 1, %2, %1, %3, %1, 77, 'I')")
                 .arg(id)
                 .arg(id - 600)
                 .arg(romaneio ? QString::number(romaneio) : QStringLiteral("NULL")));
        InsereClausulaIn(1, rtl::Variant(id));
    }
    // The selection of key list 1, open on its first row.
    db::Query& Selecao()
    {
        db::Query& q = nucleo().Q_NFeSelecionada();
        q.Close();
        q.Open();
        return q;
    }
    QStringList Chaves(int chave)
    {
        db::Query q(banco.get());
        q.SQL.Add(QStringLiteral("SELECT NUMERO FROM KORDA.CLAUSULA_IN WHERE CHAVE = %1 ORDER BY NUMERO")
                      .arg(chave));
        q.Open();
        QStringList r;
        for (; !q.Eof(); q.Next())
            r << q.Fields(0).AsString();
        return r;
    }
    QString Situacao(int id)
    {
        return Valor(
            QStringLiteral("SELECT SITUACAO FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = %1").arg(id));
    }
    QStringList Linhas() { return Log(*tela); }
    // The NF-e tab shown, on the NF-e: the company is the list's.
    void NaAbaNFe(int id)
    {
        nucleo().mostraSomente(TAbaEdoc::NFe);
        nucleo().abreNFe(id);
    }

    std::unique_ptr<TF_eDoc> tela;
};
