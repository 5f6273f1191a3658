#pragma once

#include "tests/fiscal_docs_nativo/EnvioNFeNativoFixture.h"

#include "hostdb/standins/PosFaturamentoStandIns.h"
#include "platform/ui/testing/DialogScript.h"

#include <QPushButton>

// The in-process manager of company 1 with customer 77 (entity 50), whose
// credit Supplier Pay analyses; sales charged by bill (collection kind 1,
// no boleto) whose NF-e go through the NF-e component.
class PosFaturamentoNativoTest : public EnvioNFeNativoTest {
protected:
    void SetUp() override
    {
        EnvioNFeNativoTest::SetUp();
        exec(QStringLiteral("INSERT INTO KORDA_FIN.TIPO_ANALISE_CREDITO (FORMA_ANALISE_CREDITO, DESCRICAO, "
                            "SUPPLIER_ENVIO_NFE_FSDA) VALUES (2, 'SUPPLIER PAY', 0)"));
        exec(QStringLiteral(
            "INSERT INTO KORDA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, ID_ENTIDADE, "
            "FORMA_ANALISE_CREDITO) VALUES (77, 'CLIENTE DESTINO', '98.765.432/0001-10', 50, 2)"));
        exec(QStringLiteral("INSERT INTO KORDA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) "
                            "VALUES (1, 'CARTEIRA', 'CA')"));
    }
    void TearDown() override
    {
        hostdb::clearSupplierPay(static_cast<sqlite3*>(banco->Handle()));
        EnvioNFeNativoTest::TearDown();
    }

    // NF-e `id` (number `numero`, one item) of outgoing invoice `id` of
    // order `id` on load list `romaneio`, in key list 1.
    void Venda(int id, int numero, const QString& situacao = QStringLiteral("D"), int romaneio = 77,
               int especie = 1)
    {
        NotaComItem(id, numero, situacao);
        exec(QStringLiteral("INSERT INTO KORDA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, "
                            "CODIGO_CLIENTE, ID_ESPECIE_COBRANCA) VALUES (%1, %1, 1, 77, %2)")
                 .arg(id)
                 .arg(especie));
        exec(QStringLiteral(
                 "INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, "
                 "ID_NOTA_FISCAL, SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO, CODIGO_CLIENTE, SITUACAO) "
                 "VALUES (%1, 1, %2, %1, %3, %1, 77, 'I')")
                 .arg(id)
                 .arg(numero)
                 .arg(romaneio));
        InsereClausulaIn(1, rtl::Variant(id));
    }
    db::Query& Selecao()
    {
        db::Query& q = tela->nucleo().Q_NFeSelecionada();
        q.Close();
        q.Open();
        return q;
    }
    // The load-list tab shown on load list 77 (as the load-list entry
    // leaves it, its invoices in typing ticked), for the company of the
    // selection.
    void NaAbaRomaneio()
    {
        InsereClausulaIn(14, rtl::Variant(77));
        tela->nucleo().mostraSomente(TAbaEdoc::Romaneio);
        tela->nucleo().abreRomaneio();
        tela->nucleo().abreParametros(1);
    }
    QStringList Supplier() { return hostdb::supplierPayCalls(static_cast<sqlite3*>(banco->Handle())); }
    QString Situacao(int id) { return Campo(QStringLiteral("SITUACAO"), id); }
    QColor Cor(const QString& texto)
    {
        for (const TLinhaLogEdoc& l : tela->nucleo().log())
            if (l.texto == texto)
                return l.cor;
        return {};
    }
};
