// The access keys of the demo's own documents are what the authority would
// have given them: the issuing company's state and tax number, the year and
// month of the issue, the model and number, and a right check digit. (The
// whole demo is registered here, so this file runs after the tests of an
// empty database.)
#include "hostdb/DemoData.h"
#include "hostdb/HostDb.h"
#include "hostdb/StandIns.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/rtl/CheckDigits.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// What is wrong with each key the query lists as KEY, ISSUE (yymm), UF (the
// state's code), CNPJ, MODEL and NUMBER; `chaves` counts them.
QStringList ChavesErradas(db::Database& banco, const QString& sql, int& chaves)
{
    db::Query q(&banco);
    q.SQL.SetText(sql);
    q.Open();
    QStringList erros;
    for (q.First(); !q.Eof(); q.Next(), ++chaves) {
        const QString chave = q.FieldByName(QStringLiteral("CHAVE")).AsString();
        const auto confere = [&](const char* parte, const QString& achado, const QString& esperado) {
            if (achado != esperado)
                erros << chave + u' ' + QString::fromUtf8(parte) + u' ' + achado + u'/' + esperado;
        };
        const auto campo = [&](const char* nome) {
            return q.FieldByName(QString::fromUtf8(nome)).AsString();
        };
        if (chave.size() != 44) {
            erros << chave + QStringLiteral(" tamanho");
            continue;
        }
        confere("uf", chave.left(2), campo("UF").rightJustified(2, u'0'));
        confere("aamm", chave.mid(2, 4), campo("EMISSAO"));
        confere("cnpj", chave.mid(6, 14), campo("CNPJ"));
        confere("modelo", chave.mid(20, 2), campo("MODELO"));
        confere("numero", chave.mid(25, 9), campo("NUMERO").rightJustified(9, u'0'));
        confere("dv", chave.right(1), rtl::modulo11(chave.left(43), 9, false));
    }
    return erros;
}

QString Documentos(const char* tabela, const char* numero, const char* modelo)
{
    return QStringLiteral("SELECT D.CHAVE_ACESSO CHAVE, TO_CHAR(D.DATA_EMISSAO, 'YYMM') EMISSAO,\n"
                          "       ES.CODIGO_ORGAO_SEFAZ UF, KORDA.SO_NUMERO(E.CGC) CNPJ, '%3' MODELO,\n"
                          "       D.%2 NUMERO\n"
                          "  FROM %1 D\n"
                          "  JOIN KORDA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = D.CODIGO_EMPRESA\n"
                          "  LEFT JOIN KORDA_MAT.ESTADO ES ON ES.UF = E.UF\n"
                          " WHERE D.CHAVE_ACESSO IS NOT NULL")
        .arg(QString::fromUtf8(tabela), QString::fromUtf8(numero), QString::fromUtf8(modelo));
}

std::unique_ptr<db::Database> BancoDemo()
{
    hostdb::registerStandIns();
    hostdb::registerDemoData();
    try {
        return hostdb::createDatabase(QStringLiteral(":memory:"), true);
    } catch (const db::DbError& e) {
        ADD_FAILURE() << e.text().toStdString() << " | " << e.detail().toStdString();
    }
    return nullptr;
}

// The documents whose items' sum differs from the total they print, one
// "document: items/total" a line.
QStringList TotaisErrados(db::Database& banco, const QString& sql)
{
    db::Query q(&banco);
    q.SQL.SetText(sql);
    q.Open();
    QStringList erros;
    for (q.First(); !q.Eof(); q.Next())
        erros << q.FieldByName(QStringLiteral("DOCUMENTO")).AsString() + u": " +
                     q.FieldByName(QStringLiteral("ITENS")).AsString() + u'/' +
                     q.FieldByName(QStringLiteral("TOTAL")).AsString();
    return erros;
}

} // namespace

TEST(DemoChaves, CadaDocumentoDaDemonstracaoTemAChaveDaSuaEmissao)
{
    const std::unique_ptr<db::Database> banco = BancoDemo();
    ASSERT_TRUE(banco);
    const struct {
        const char *tabela, *numero, *modelo;
        // NF-e 5501 to 5503, 1520's, 88001, 5601, 7101, 7102, 7111, 7112, 5511 to 5513, 5521, 5522,
        // 5531; CT-e 801 to 803, 7801 to 7804; MDF-e 7201, 7202, 1211
        int chaves;
    } casos[] = {{"KORDA_NFE.NOTA_FISCAL", "NUMERO_DOCUMENTO", "55", 16},
                 {"KORDA_FIS.CTE", "NUMERO_DOCUMENTO", "57", 7},
                 {"KORDA_FIS.MDFE", "NUMERO_MDFE", "58", 3}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tabela);
        int chaves = 0;
        EXPECT_EQ(
            ChavesErradas(*banco, Documentos(c.tabela, c.numero, c.modelo), chaves).join(u'\n').toStdString(),
            "");
        EXPECT_EQ(chaves, c.chaves);
    }
}

// What the demo's invoices, NF-e and delivery receipts print as their items
// adds up to the totals printed under them.
TEST(DemoChaves, OsItensDeCadaDocumentoSomamOSeuTotal)
{
    const std::unique_ptr<db::Database> banco = BancoDemo();
    ASSERT_TRUE(banco);
    // Incoming invoices: the goods (services apart) and, with the freight, the whole.
    EXPECT_EQ(
        TotaisErrados(
            *banco,
            QStringLiteral("SELECT N.NOTA_ENTRADA DOCUMENTO, SUM(CASE WHEN NVL(M.TIPO_MATERIAL, 'P') <> 'S' "
                           "THEN I.VALOR_TOTAL ELSE 0 END) ITENS, MAX(N.TOTAL_PRODUTOS) TOTAL\n"
                           "  FROM KORDA_MAT.NOTA_ENTRADA N\n"
                           "  JOIN KORDA_MAT.ITEM_ENTRADA I ON I.SEQUENCIAL_NOTA_ENTRADA = "
                           "N.SEQUENCIAL_NOTA_ENTRADA\n"
                           "  LEFT JOIN KORDA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL\n"
                           " WHERE N.SEQUENCIAL_NOTA_ENTRADA BETWEEN 95001 AND 95009\n"
                           " GROUP BY N.NOTA_ENTRADA\n"
                           "HAVING ABS(SUM(CASE WHEN NVL(M.TIPO_MATERIAL, 'P') <> 'S' THEN I.VALOR_TOTAL "
                           "ELSE 0 END) - MAX(N.TOTAL_PRODUTOS)) > 0.005\n"
                           "    OR ABS(SUM(I.VALOR_TOTAL) + MAX(N.FRETE) - MAX(N.VALOR_TOTAL)) > 0.005"))
            .join(u'\n')
            .toStdString(),
        "");
    // NF-e of the manager, the load lists and the branch: every one has
    // items, and they make its products and its total.
    EXPECT_EQ(
        TotaisErrados(*banco, QStringLiteral("SELECT N.NUMERO_DOCUMENTO DOCUMENTO, NVL(SUM(I.TOTAL_ITEM), "
                                             "0) ITENS, MAX(N.VALOR_TOTAL) TOTAL\n"
                                             "  FROM KORDA_NFE.NOTA_FISCAL N\n"
                                             "  LEFT JOIN KORDA_NFE.ITEM_NOTA I ON I.ID_NOTA_FISCAL = "
                                             "N.ID_NOTA_FISCAL\n"
                                             " WHERE N.ID_NOTA_FISCAL IN (9001, 9002, 9003, 9101, 9102)\n"
                                             " GROUP BY N.NUMERO_DOCUMENTO\n"
                                             "HAVING ABS(NVL(SUM(I.TOTAL_ITEM), 0) - MAX(N.VALOR_TOTAL)) > "
                                             "0.005 OR ABS(NVL(SUM(I.TOTAL_ITEM), 0) - "
                                             "MAX(N.TOTAL_PRODUTOS)) > 0.005"))
            .join(u'\n')
            .toStdString(),
        "");
    // The outgoing invoice of NF-e 7101, whose items its delivery receipt prints.
    EXPECT_EQ(TotaisErrados(*banco, QStringLiteral("SELECT S.NOTA_SAIDA DOCUMENTO, SUM(I.QUANTIDADE * "
                                                   "I.VALOR_UNITARIO) ITENS, MAX(S.VALOR_TOTAL) TOTAL\n"
                                                   "  FROM KORDA_MAT.NOTA_SAIDA S\n"
                                                   "  JOIN KORDA_VEN.ITEM_SAIDA_PRODUTO I ON "
                                                   "I.SEQUENCIAL_NOTA_SAIDA = S.SEQUENCIAL_NOTA_SAIDA\n"
                                                   " WHERE S.SEQUENCIAL_NOTA_SAIDA = 99101\n"
                                                   " GROUP BY S.NOTA_SAIDA\n"
                                                   "HAVING ABS(SUM(I.QUANTIDADE * I.VALOR_UNITARIO) - "
                                                   "MAX(S.VALOR_TOTAL)) > 0.005"))
                  .join(u'\n')
                  .toStdString(),
              "");
}
