#pragma once

#include "tests/invoice_editor/EditorFixture.h"

#include "hostdb/OrdemCompraDemoData.h"
#include "hostdb/standins/OrdemCompraStandIns.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Ordem_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Ordem_Compra.h"
#include "platform/ui/DataEdit.h"

#include <QToolButton>

// The demo's purchase orders of 2026 (company 1 unless said): 7001 goods of
// supplier 102 (500 x 9.80 of 1004 and 200 x 3.25 of 1005, 50 received; IPI
// 150; its process's quotation gives "28 DIAS FORA A DEZENA"), 7002 a
// service (1850, expenses 40), 7003 of the branch 150 (950, discount 25),
// 7004 in dollars (120 at index 2), 7005 received in full and 7006 of
// company 2; documents "OC-7001" ... "OC-7006". The closed invoice 8
// (87990) delivered part of 7001. Invoice 2 (supplier 102,
// open, issued six days ago) has no items and no order; items are generated
// from orders.
class OrdemCompraTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        Executa("INSERT INTO KORDA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA) VALUES "
                "(1003, 'PARAFUSO', 'UN'), (1004, 'POLIPROPILENO', 'KG'), (1005, 'CAIXA DE PAPELÃO', 'UN')");
        Executa("INSERT INTO KORDA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, DESCRICAO) VALUES "
                "(10, 1, 'ALMOXARIFADO CENTRAL')");
        Executa("INSERT INTO KORDA_MAT.PARAMETRO_MATERIAIS (CODIGO_EMPRESA) VALUES (1), (2)");
        Executa("INSERT INTO KORDA_FIN.INDICE (CODIGO_INDICE, DESCRICAO) VALUES (2, 'DÓLAR AMERICANO')");
        Executa("INSERT INTO KORDA_FIN.VALOR_INDICE_DIA (CODIGO_INDICE, DATA, VALOR) VALUES "
                "(2, TRUNC(SYSDATE) - 365, 5.2)");
        hostdb::fillOrdemCompraDemoData(*banco);
        Executa("UPDATE KORDA.CONFIG_KORDA SET GERAR_ITEM_ENTRADA = 1");
        SemVerificacaoDivergencia();
    }

    void TearDown() override
    {
        hostdb::registerOrdemCompraStandIns();
        EditorTest::TearDown();
    }

    // An item of invoice 2 in the central stock room.
    void Item(int sequencial, int material, double quantidade, double total)
    {
        banco->Execute(
            QStringLiteral("INSERT INTO KORDA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, "
                           "SEQUENCIAL_NOTA_ENTRADA, CODIGO_ALMOXARIFADO, CODIGO_MATERIAL, QUANTIDADE, "
                           "VALOR_TOTAL) VALUES (%1, 2, 10, %2, %3, %4)")
                .arg(sequencial)
                .arg(material)
                .arg(quantidade)
                .arg(total));
    }

    // Invoice 2 in the editor; `acao` works on it and its purchase-order
    // section; the header is left as `acao` leaves it and the editor closed.
    void NaNota(ui::testing::DialogScript& script,
                const std::function<void(TF_Nota_Entrada_Detalhe_Novo&, TNota_Entrada_Ordem_Compra&)>& acao,
                int nota = 2)
    {
        Altera(nota, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
            ASSERT_NE(f.OrdemCompra, nullptr);
            acao(f, *f.OrdemCompra);
            if (dados->Q_Nota_Entrada.State() != db::DataSetState::Browse)
                dados->Q_Nota_Entrada.Cancel();
            f.B_Sair->click();
        });
        EXPECT_EQ(script.pending(), 0u);
    }

    // The add button on invoice 2, with the order form worked on by `noForm`.
    void Adiciona(ui::testing::DialogScript& script,
                  const std::function<void(TF_Nota_Entrada_Detalhe_Ordem_Novo&)>& noForm,
                  const std::function<void(TF_Nota_Entrada_Detalhe_Novo&)>& depois = {})
    {
        NaNota(script, [&](TF_Nota_Entrada_Detalhe_Novo& f, TNota_Entrada_Ordem_Compra& oc) {
            script.expectForm<TF_Nota_Entrada_Detalhe_Ordem_Novo>(
                [&](TF_Nota_Entrada_Detalhe_Ordem_Novo& form) {
                    noForm(form);
                    return ui::mrNone;
                });
            oc.b_add_ordem->click();
            if (depois)
                depois(f);
        });
    }

    // Typing a number and leaving the field.
    static void Digita(TF_Nota_Entrada_Detalhe_Ordem_Novo& f, const QString& numero)
    {
        f.DBEdit1->setText(numero);
        f.DBEdit1->UpdateRecord();
        f.DBEdit1Exit(f.DBEdit1);
    }

    void Vincula(int nota, int ordem)
    {
        banco->Execute(QStringLiteral("INSERT INTO KORDA_MAT.ORDEM_COMPRA_ENTREGUE (SEQUENCIAL_NOTA_ENTRADA, "
                                      "ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA) VALUES (%1, 2026, %2)")
                           .arg(nota)
                           .arg(ordem));
    }

    int Vinculos(int nota)
    {
        return Valor(QStringLiteral("SELECT COUNT(*) FROM KORDA_MAT.ORDEM_COMPRA_ENTREGUE WHERE "
                                    "SEQUENCIAL_NOTA_ENTRADA = %1")
                         .arg(nota))
            .toInt();
    }

    int Itens(int nota)
    {
        return Valor(QStringLiteral(
                         "SELECT COUNT(*) FROM KORDA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = %1")
                         .arg(nota))
            .toInt();
    }

    // The first column of every row of a statement, as text.
    QStringList Coluna(const char* sql)
    {
        db::Query q(banco.get());
        q.SQL.SetText(QString::fromUtf8(sql));
        q.Open();
        QStringList valores;
        for (; !q.Eof(); q.Next())
            valores << q.Fields(0).AsString();
        return valores;
    }

    rtl::Variant ValorNota(const char* coluna)
    {
        return Valor(QStringLiteral("SELECT %1 FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 2")
                         .arg(QString::fromUtf8(coluna)));
    }
};
