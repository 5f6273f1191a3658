/*
 * Checks that entry invoices get unique, gapless numbers while two connections work on the same
 * database file. One test lets a forked child and the parent number twenty invoices each at the
 * same time, then compares all the results. The other holds a write lock on one connection and
 * expects numbering on the second to fail cleanly and to succeed once the lock is gone. Both start
 * from the sequence and the blank invoices that SetUp writes.
 */
#include "hostdb/HostDb.h"
#include "hostdb/StandIns.h"
#include "module/printing/U_Numeracao_Nota_Entrada.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace Qt::StringLiterals;

// One database file that two workstations share: company 1's sequence at
// 5000 and unnumbered invoices 101 to 120 and 201 to 220.
class ConcorrenciaNumeracaoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        caminho = pasta.filePath(u"korda.db"_s);
        hostdb::registerStandIns();
        banco = hostdb::createDatabase(caminho);
        banco->Execute(u"INSERT INTO KORDA_MAT.NOTA_SAIDA_SEQUENCIA (CODIGO_EMPRESA, SEQUENCIA_NOTA) "
                       u"VALUES (1, 5000)"_s);
        for (int seq : chaves())
            banco->Execute(u"INSERT INTO KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA) "
                           u"VALUES (%1, 1)"_s.arg(seq));
    }

    // Returns both key ranges interleaved, 101, 201, 102, 202 and so on, forty in all. The first
    // belongs to the child process and the second to the parent.
    static std::vector<int> chaves()
    {
        std::vector<int> c;
        for (int i = 1; i <= 20; ++i) {
            c.push_back(100 + i);
            c.push_back(200 + i);
        }
        return c;
    }

    // A workstation's own connection to the file.
    std::unique_ptr<db::Database> Estacao() const
    {
        // Every call opens a new connection instead of sharing banco, since locks between
        // workstations only show up between separate connections.
        auto d = std::make_unique<db::Database>();
        d->DatabaseName = u"Data_Base"_s;
        d->Params.SetValue(u"PATH"_s, caminho);
        d->Open();
        return d;
    }

    static void Numera(db::Database& d, int seq)
    {
        TNumeracaoNotaEntrada n;
        n.CODIGO_EMPRESA = 1;
        n.SEQUENCIAL_NOTA_ENTRADA = seq;
        NumeraNotaEntrada(d, n);
    }

    // Gives the first column of the first row as text, and a null string when no row matches.
    QString Valor(const QString& sql) const
    {
        db::Query q(banco.get());
        q.SQL.SetText(sql);
        q.Open();
        return q.IsEmpty() ? QString() : q.Fields(0).AsString();
    }

    // Members are destroyed in reverse order, so the connection in banco goes before the folder
    // that holds its file is removed.
    QTemporaryDir pasta;
    QString caminho;
    std::unique_ptr<db::Database> banco;
};

TEST_F(ConcorrenciaNumeracaoTest, TwoProcessesNeverTakeTheSameNumber)
{
    const pid_t filho = fork();
    ASSERT_NE(filho, -1);
    // A failed check in the child would be recorded only in its own copy of memory, so it counts
    // its failures and reports them through the exit status.
    if (filho == 0) {
        // The other workstation: its own process and connection.
        int falhas = 0;
        try {
            auto d = Estacao();
            for (int i = 1; i <= 20; ++i) {
                try {
                    Numera(*d, 100 + i);
                } catch (...) {
                    ++falhas;
                }
            }
        } catch (...) {
            // 99 stands apart from the at most 20 failures the loop can count, and marks a child
            // that could not open its connection.
            falhas = 99;
        }
        // Leaves without running destructors or the rest of the test program; a normal return
        // would have the child delete the folder the parent still uses.
        _exit(falhas);
    }
    int falhas = 0;
    {
        auto d = Estacao();
        for (int i = 1; i <= 20; ++i) {
            try {
                Numera(*d, 200 + i);
            } catch (const db::DbError& e) {
                ADD_FAILURE() << e.text().toStdString();
                ++falhas;
            }
        }
    }
    int estado = 0;
    // The child must have finished before the numbers are read, or some of its invoices could
    // still be blank.
    ASSERT_EQ(waitpid(filho, &estado, 0), filho);
    ASSERT_TRUE(WIFEXITED(estado));
    EXPECT_EQ(WEXITSTATUS(estado), 0);
    EXPECT_EQ(falhas, 0);

    // A set drops duplicates, so forty entries mean forty different numbers. With 5001 as the
    // lowest and 5040 as the highest, there is no gap either.
    std::set<int> numeros;
    for (int seq : chaves())
        numeros.insert(
            Valor(u"SELECT NOTA_ENTRADA FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = %1"_s.arg(
                      seq))
                .toInt());
    EXPECT_EQ(numeros.size(), 40u);
    EXPECT_EQ(*numeros.begin(), 5001);
    EXPECT_EQ(*numeros.rbegin(), 5040);
    EXPECT_EQ(Valor(u"SELECT SEQUENCIA_NOTA FROM KORDA_MAT.NOTA_SAIDA_SEQUENCIA"_s), u"5040");
}

// Another workstation holds the write lock past the busy time-out: the
// message to try again, nothing written, and the retry numbers as usual.
TEST_F(ConcorrenciaNumeracaoTest, ALockHeldPastTheBusyTimeOutAsksToTryAgain)
{
    auto outra = Estacao();
    outra->StartTransaction();
    // The change stays uncommitted, which keeps the lock. The value 7000 would show up in the
    // retry if the rollback did not undo it.
    outra->Execute(u"UPDATE KORDA_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 7000"_s);
    auto minha = Estacao();
    try {
        Numera(*minha, 101);
        ADD_FAILURE() << "numerou com a tabela travada";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.text(),
                  u"O banco de dados está em uso por outra estação de trabalho e a operação não foi "
                  u"realizada. Aguarde alguns instantes e tente novamente.");
    }
    // The failed call must leave no transaction open, because the same connection is used for the
    // retry.
    EXPECT_FALSE(minha->InTransaction());
    outra->Rollback();
    // NVL turns a blank number into "-", which tells an invoice without a number from a row that
    // was not found.
    EXPECT_EQ(Valor(u"SELECT NVL(TO_CHAR(NOTA_ENTRADA), '-') FROM KORDA_MAT.NOTA_ENTRADA WHERE "
                    u"SEQUENCIAL_NOTA_ENTRADA = 101"_s),
              u"-");
    // The number is 5001 because neither the failed attempt nor the rolled back update moved the
    // sequence from 5000.
    Numera(*minha, 101);
    EXPECT_EQ(Valor(u"SELECT NOTA_ENTRADA FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 101"_s),
              u"5001");
}

} // namespace
