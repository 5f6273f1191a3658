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

} // namespace

TEST(DemoChaves, CadaDocumentoDaDemonstracaoTemAChaveDaSuaEmissao)
{
    hostdb::registerStandIns();
    hostdb::registerDemoData();
    std::unique_ptr<db::Database> banco;
    try {
        banco = hostdb::createDatabase(QStringLiteral(":memory:"), true);
    } catch (const db::DbError& e) {
        FAIL() << e.text().toStdString() << " | " << e.detail().toStdString();
    }
    const struct {
        const char *tabela, *numero, *modelo;
        int chaves; // NF-e 5501 to 5503, 1520's, 88001, 5601, 7101, 7102; CT-e 801 to 803, 7801 to 7804
    } casos[] = {{"KORDA_NFE.NOTA_FISCAL", "NUMERO_DOCUMENTO", "55", 8},
                 {"KORDA_FIS.CTE", "NUMERO_DOCUMENTO", "57", 7},
                 {"KORDA_FIS.MDFE", "NUMERO_MDFE", "58", 2}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tabela);
        int chaves = 0;
        EXPECT_EQ(
            ChavesErradas(*banco, Documentos(c.tabela, c.numero, c.modelo), chaves).join(u'\n').toStdString(),
            "");
        EXPECT_EQ(chaves, c.chaves);
    }
}
