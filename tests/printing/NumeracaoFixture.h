#pragma once

#include "EsquemaFixture.h"

#include <sqlite3.h>

// The fixture of the forms that number the invoice: the one-page forms'
// fixture plus materials 31 to 200, company 1's invoice-number sequence at
// 999999 and company 4's at 20, a stock movement of material account 9001
// that belongs to no invoice of the tests (document 555).
class NumeracaoTest : public EsquemaTest {
protected:
    void SetUp() override
    {
        EsquemaTest::SetUp();
        // Names that sort after "MATERIAL 30" in their number's order.
        for (int m = 31; m <= 200; ++m)
            exec(QStringLiteral("INSERT INTO KORDA_MAT.MATERIAL (CODIGO_MATERIAL, NOME) VALUES (%1, '%2')")
                     .arg(m)
                     .arg(m < 100 ? QStringLiteral("MATERIAL %1").arg(m)
                                  : QStringLiteral("MATERIAL X%1").arg(m)));
        exec(QStringLiteral("INSERT INTO KORDA_MAT.NOTA_SAIDA_SEQUENCIA (CODIGO_EMPRESA, SEQUENCIA_NOTA) "
                            "VALUES (1, 999999), (4, 20)"));
        exec(QStringLiteral("INSERT INTO KORDA_MAT.CONTA_CORRENTE_ESTOQUE (SEQUENCIAL_ESTOQUE, "
                            "CODIGO_EMPRESA, SEQUENCIAL_MATERIAL, DOCUMENTO) VALUES (9001, 1, 9001, 555)"));
    }

    // An unnumbered invoice of client 10 with `n` items, each with its stock
    // movement (material account = the item's key, no document yet).
    void NotaSemNumero(int seq, int n, int empresa = 1, const QString& observacoes = QString())
    {
        Nota(seq, 0, empresa, observacoes);
        Altera(seq, QStringLiteral("NOTA_ENTRADA = NULL, USO_INTERNO = NULL"));
        Itens(seq, n);
        exec(QStringLiteral("UPDATE KORDA_MAT.ITEM_ENTRADA SET SEQUENCIAL_MATERIAL = SEQUENCIAL_ITEM_ENTRADA "
                            "WHERE SEQUENCIAL_NOTA_ENTRADA = %1")
                 .arg(seq));
        exec(QStringLiteral(
                 "INSERT INTO KORDA_MAT.CONTA_CORRENTE_ESTOQUE (SEQUENCIAL_ESTOQUE, CODIGO_EMPRESA, "
                 "SEQUENCIAL_MATERIAL) SELECT SEQUENCIAL_ITEM_ENTRADA, %2, SEQUENCIAL_ITEM_ENTRADA "
                 "FROM KORDA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = %1")
                 .arg(seq)
                 .arg(empresa));
    }

    QString Sequencia(int empresa = 1)
    {
        return Valor(
            QStringLiteral("SELECT NVL(TO_CHAR(SEQUENCIA_NOTA), '-') FROM KORDA_MAT.NOTA_SAIDA_SEQUENCIA "
                           "WHERE CODIGO_EMPRESA = %1")
                .arg(empresa));
    }
    // The lowest and highest document of an invoice's stock movements ("-1"
    // for a movement without one), as "min/max".
    QString Documentos(int seq)
    {
        return Valor(
            QStringLiteral(
                "SELECT TO_CHAR(MIN(NVL(E.DOCUMENTO, -1))) || '/' || TO_CHAR(MAX(NVL(E.DOCUMENTO, -1))) "
                "FROM KORDA_MAT.CONTA_CORRENTE_ESTOQUE E, KORDA_MAT.ITEM_ENTRADA I WHERE "
                "I.SEQUENCIAL_NOTA_ENTRADA = %1 AND E.SEQUENCIAL_MATERIAL = I.SEQUENCIAL_MATERIAL")
                .arg(seq));
    }
    QString OutroDocumento()
    {
        return Valor(QStringLiteral(
            "SELECT DOCUMENTO FROM KORDA_MAT.CONTA_CORRENTE_ESTOQUE WHERE SEQUENCIAL_ESTOQUE = 9001"));
    }

    // Makes the writer's last update fail (a trigger of the database).
    void FalhaNoGravador()
    {
        char* erro = nullptr;
        sqlite3_exec(static_cast<sqlite3*>(banco->Handle()),
                     "CREATE TRIGGER FALHA_DOCUMENTO BEFORE UPDATE OF DOCUMENTO ON "
                     "KORDA_MAT__CONTA_CORRENTE_ESTOQUE BEGIN SELECT RAISE(ABORT, 'falha do gravador'); END",
                     nullptr, nullptr, &erro);
        ASSERT_EQ(erro, nullptr) << erro;
    }

    // The text at a row and column of a page (1-based) of the last job.
    QString Em(int pagina, int linha, int coluna, int tamanho) const
    {
        return int(rd.pages().size()) < pagina
                   ? QStringLiteral("<sem página>")
                   : rd.pages()[std::size_t(pagina - 1)].textAt(linha, coluna, tamanho);
    }
    QString LinhaDe(int pagina, int linha) const
    {
        return int(rd.pages().size()) < pagina ? QStringLiteral("<sem página>")
                                               : rd.pages()[std::size_t(pagina - 1)].line(linha);
    }
    // The rows of a page on which an item of the given list begins (the
    // code's column holds a number), above the closing block.
    std::vector<int> LinhasDeItens(int pagina, int coluna, int largura) const
    {
        std::vector<int> linhas;
        for (int l = 1; l <= 40; ++l) {
            const QString t = Em(pagina, l, coluna, largura).trimmed();
            bool ok = false;
            t.toInt(&ok);
            if (ok)
                linhas.push_back(l);
        }
        return linhas;
    }
};
