// The validation stand-ins: what VALIDAR_NOTA records against purchase
// orders and receptions, and what PPL_DIVERGENCIA_NOTA returns.
#include "hostdb/DivergenciaDemoData.h"
#include "hostdb/HostDb.h"
#include "hostdb/InvoiceDemoData.h"
#include "hostdb/standins/DivergenciaStandIns.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <memory>
#include <vector>

namespace {

struct Linha {
    QString tipoDivergencia, tipo, situacao;
    double valorA, valorB;
    bool operator==(const Linha&) const = default;
};

void PrintTo(const Linha& l, std::ostream* os)
{
    *os << l.tipoDivergencia.toStdString() << "/" << l.tipo.toStdString() << "/" << l.situacao.toStdString()
        << " " << l.valorA << " x " << l.valorB;
}

class ValidacaoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        banco = hostdb::createDatabase(QStringLiteral(":memory:"));
        db::dialect::setSessionUser(static_cast<sqlite3*>(banco->Handle()), QStringLiteral("DEMO"));
        hostdb::fillInvoiceDemoData(*banco);
        hostdb::fillDivergenciaDemoData(*banco);
    }

    std::int64_t Nota(int empresa, int numero)
    {
        db::Query q(banco.get());
        q.SQL.Add(QStringLiteral("SELECT SEQUENCIAL_NOTA_ENTRADA FROM KORDA_MAT.NOTA_ENTRADA "
                                 "WHERE CODIGO_EMPRESA = :E AND NOTA_ENTRADA = :N"));
        q.ParamByName(QStringLiteral("E")).SetAsInteger(empresa);
        q.ParamByName(QStringLiteral("N")).SetAsInteger(numero);
        q.Open();
        return q.Fields(0).AsInteger();
    }

    void Valida(std::int64_t nota)
    {
        db::Params p;
        p.CreateParam(QStringLiteral("N")).SetAsInteger(nota);
        banco->Execute(QStringLiteral("BEGIN KORDA_MAT.PKG_NOTA_ENTRADA.VALIDAR_NOTA(:N); END;"), p);
    }

    void Executa(const QString& sql) { banco->Execute(sql); }

    std::vector<Linha> Divergencias(std::int64_t nota)
    {
        db::Query q(banco.get());
        q.SQL.Add(QStringLiteral("SELECT TIPO_DIVERGENCIA, TIPO, SITUACAO, VALOR_A, VALOR_B "
                                 "FROM KORDA_MAT.NOTA_ENTRADA_DIVERGENCIA WHERE SEQUENCIAL_NOTA_ENTRADA = :N "
                                 "ORDER BY ID_NOTA_ENTRADA_DIVERGENCIA"));
        q.ParamByName(QStringLiteral("N")).SetAsInteger(nota);
        q.Open();
        std::vector<Linha> linhas;
        for (; !q.Eof(); q.Next())
            linhas.push_back({q.Fields(0).AsString(), q.Fields(1).AsString(), q.Fields(2).AsString(),
                              q.Fields(3).AsFloat(), q.Fields(4).AsFloat()});
        return linhas;
    }

    std::unique_ptr<db::Database> banco;
};

TEST_F(ValidacaoTest, DemoInvoicesGetTheirFindings)
{
    // 402: 1000 kg invoiced, 1200 ordered, 950 received (5 % off, tolerance 0.5 %).
    EXPECT_EQ(
        Divergencias(Nota(1, 402)),
        (std::vector<Linha>{{QStringLiteral("OC"), QStringLiteral("O"), QStringLiteral("P"), 1000, 1200},
                            {QStringLiteral("RF"), QStringLiteral("O"), QStringLiteral("P"), 1000, 950}}));
    // 1533: the unit price only, a warning.
    EXPECT_EQ(Divergencias(Nota(1, 1533)), (std::vector<Linha>{{QStringLiteral("OC"), QStringLiteral("A"),
                                                                QStringLiteral("P"), 4.4, 4.2}}));
    // An invoice without orders, items or reception has none.
    EXPECT_TRUE(Divergencias(Nota(1, 1520)).empty());
}

TEST_F(ValidacaoTest, RevalidatingKeepsRowsAndResolvedStaysResolvedUntilValuesChange)
{
    const std::int64_t n = Nota(1, 402);
    Executa(QStringLiteral(
        "UPDATE KORDA_MAT.NOTA_ENTRADA_DIVERGENCIA SET SITUACAO = 'R' WHERE TIPO_DIVERGENCIA = 'RF'"));
    Valida(n);
    Valida(n);
    EXPECT_EQ(
        Divergencias(n),
        (std::vector<Linha>{{QStringLiteral("OC"), QStringLiteral("O"), QStringLiteral("P"), 1000, 1200},
                            {QStringLiteral("RF"), QStringLiteral("O"), QStringLiteral("R"), 1000, 950}}));
    // Received 996 kg: within the 0.5 % tolerance the finding becomes a warning, reopened.
    Executa(QStringLiteral("UPDATE KORDA_VEN.RECEPCAO_PRODUTO_ITEM SET QUANTIDADE = 996, PESO = 996 "
                           "WHERE ID_RECEPCAO_PRODUTO = 7501"));
    Valida(n);
    EXPECT_EQ(
        Divergencias(n),
        (std::vector<Linha>{{QStringLiteral("OC"), QStringLiteral("O"), QStringLiteral("P"), 1000, 1200},
                            {QStringLiteral("RF"), QStringLiteral("A"), QStringLiteral("P"), 1000, 996}}));
}

TEST_F(ValidacaoTest, AFindingThatIsGoneIsDeletedOrResolvedWhenTheConsoleHasIt)
{
    const std::int64_t n = Nota(1, 402);
    Executa(QStringLiteral("INSERT INTO KORDA_MAT.NOTA_ENTRADA_OCORRENCIA (ID_NOTA_ENTRADA_OCORRENCIA, "
                           "SEQUENCIAL_NOTA_ENTRADA, SITUACAO) VALUES (1, %1, 'P')")
                .arg(n));
    Executa(QStringLiteral(
        "INSERT INTO KORDA_MAT.NOTA_ENTRADA_OCORR_ITEM (ID_NOTA_ENTRADA_OCORR_ITEM, "
        "ID_NOTA_ENTRADA_OCORRENCIA, ID_NOTA_ENTRADA_DIVERGENCIA, TIPO_DIVERGENCIA) "
        "SELECT 1, 1, ID_NOTA_ENTRADA_DIVERGENCIA, 'NF' FROM KORDA_MAT.NOTA_ENTRADA_DIVERGENCIA "
        "WHERE TIPO_DIVERGENCIA = 'RF'"));
    // The invoice corrected to what was ordered and received.
    Executa(QStringLiteral(
        "UPDATE KORDA_MAT.ORDEM_COMPRA_ENTREGUE SET QUANTIDADE = 1000 WHERE NUMERO_ORDEM_COMPRA = 5101"));
    Executa(QStringLiteral("UPDATE KORDA_VEN.RECEPCAO_PRODUTO_ITEM SET QUANTIDADE = 1000, PESO = 1000 "
                           "WHERE ID_RECEPCAO_PRODUTO = 7501"));
    Valida(n);
    EXPECT_EQ(Divergencias(n), (std::vector<Linha>{{QStringLiteral("RF"), QStringLiteral("O"),
                                                    QStringLiteral("R"), 1000, 950}}));
}

TEST_F(ValidacaoTest, UnknownInvoiceIsRefused)
{
    try {
        Valida(999999);
        FAIL() << "no error";
    } catch (const std::exception& e) {
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(u"Nota de entrada 999999 não encontrada"), -1)
            << e.what();
    }
}

TEST_F(ValidacaoTest, PhysicalReceptionTableFunction)
{
    db::Query q(banco.get());
    q.SQL.Add(QStringLiteral(
        "SELECT T.CODIGO_MATERIAL, T.QTDE_NOTA, T.QTDE_RECEPCAO, T.PESO_NOTA, T.PESO_RECEPCAO, "
        "T.DIFERENCA_PESO, T.TOLERANCIA, T.COMO_RESOLVER, "
        "LPAD(REPLACE(TO_CHAR(T.TOLERANCIA, '990.00'), '.', ',') || '%', 9) TOLERANCIA_DESC "
        "FROM TABLE(KORDA_MAT.PKG_NOTA_ENTRADA.PPL_DIVERGENCIA_NOTA(:P)) T"));
    q.ParamByName(QStringLiteral("P")).SetAsInteger(Nota(1, 402));
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("CODIGO_MATERIAL")).AsInteger(), 7001);
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("QTDE_NOTA")).AsFloat(), 1000);
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("QTDE_RECEPCAO")).AsFloat(), 950);
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("PESO_RECEPCAO")).AsFloat(), 950);
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("DIFERENCA_PESO")).AsFloat(), -50);
    EXPECT_EQ(q.FieldByName(QStringLiteral("TOLERANCIA_DESC")).AsString(), QStringLiteral("    0,50%"));
    EXPECT_FALSE(q.FieldByName(QStringLiteral("COMO_RESOLVER")).IsNull());
}

TEST_F(ValidacaoTest, ReplicationBracketAndTitleObservationCalls)
{
    sqlite3* h = static_cast<sqlite3*>(banco->Handle());
    db::Params p;
    p.CreateParam(QStringLiteral("N")).SetAsInteger(42);
    banco->Execute(QStringLiteral("BEGIN\n  KORDA.PKG_RPL.ENABLE_REPLICATION_MODE;\n"
                                  "  KORDA_FIN.PKG_TITULO_PAGAR.CONCATENA_ITENS_OBS_TITULO(:N);\nEND;"),
                   p);
    EXPECT_TRUE(hostdb::replicationMode(h));
    banco->Execute(QStringLiteral("BEGIN KORDA.PKG_RPL.DISABLE_REPLICATION_MODE; END;"));
    EXPECT_FALSE(hostdb::replicationMode(h));
    const auto chamadas = hostdb::concatenatedInvoices(h);
    ASSERT_FALSE(chamadas.empty());
    EXPECT_EQ(chamadas.back(), 42);
}

} // namespace
