// The boleto run: its refusals, what a new boleto stores, the stored ones
// reused or mailed again, the origin a showing manager gives, and the unit
// of work of a title's number and boleto.
#include "tests/collection/GeracaoFixture.h"
#include "tests/collection/GerenciadorFalso.h"

#include "module/collection/boleto_form/U_EdocImpressaoBoleto.h"

#include "platform/db/DbError.h"
#include "platform/os/PrivateFolder.h"
#include "platform/report/PdfMerge.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"

#include <sqlite3.h>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>

#include <memory>

namespace {

// Drives GerenciarGeracaoBoleto through its outcomes and checks what is left behind: title
// numbers, the account's counter, stored boletos, queued mails and launched files. The fixture
// supplies titles 501 and 502 on key list 9 and a fresh form; a test changes the rows it needs,
// runs and counts. Scripted dialogs answer the messages, and a script without expectations is
// there for runs that should show none. The helper here makes one-page PDFs that pass for boletos
// stored earlier. Since the run works title by title, several tests look at what earlier titles
// keep when a later one fails.
QByteArray pdfDeUmaPaginaRun(const QString& texto)
{
    QByteArray bytes;
    {
        // Painter, writer and buffer are destroyed in reverse order when the block ends. The PDF
        // is complete only then, which is why the bytes are returned outside it.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        QPainter p(&writer);
        p.drawText(100, 100, texto);
    }
    return bytes;
}

} // namespace

class GeracaoBoletoTest : public GeracaoTest {
protected:
    void SetUp() override
    {
        GeracaoTest::SetUp();
        form = std::make_unique<TF_eDocImpressaoBoleto>();
    }
    void TearDown() override
    {
        form.reset();
        GeracaoTest::TearDown();
    }
    // The refusal: its message, an error with one button, and a silent abort.
    void recusa(const QString& mensagem, TOperacaoBoleto operacao = opEnviar, bool somenteLinha = false)
    {
        ui::testing::DialogScript script;
        script.expect(mensagem).ofType(ui::mtError).withButtons(ui::mbOK);
        EXPECT_THROW(form->GerenciarGeracaoBoleto(operacao, true, somenteLinha), rtl::AbortException);
    }
    int boletos() { return conta(QStringLiteral("SELECT COUNT(*) FROM KORDA_FIN.TITULO_RECEBER_BOLETO")); }
    int notificacoes() { return conta(QStringLiteral("SELECT COUNT(*) FROM KORDA.NOTIFICACAO")); }
    // The run printed its merge once: "Merge.pdf" in a folder of its own,
    // inside the process's, with every listed boleto's pages.
    void imprimiuOMesclado(int paginas)
    {
        ASSERT_EQ(executados.size(), 1) << executados.join(u'|').toStdString();
        ASSERT_TRUE(executados.at(0).startsWith(QStringLiteral("print "))) << executados.at(0).toStdString();
        const QFileInfo mesclado(executados.at(0).mid(6));
        EXPECT_EQ(mesclado.fileName(), QStringLiteral("Merge.pdf"));
        // The first step gives the run's own folder, the second its parent, which must be the
        // process folder.
        EXPECT_EQ(QFileInfo(mesclado.absolutePath()).absolutePath(), os::processFolder());
        EXPECT_EQ(report::pdfPageCount(mesclado.absoluteFilePath()), paginas);
    }
    QString numeroDoTitulo(int t)
    {
        return valor(QStringLiteral("SELECT NUMERO_TITULO_BANCO FROM KORDA_FIN.TITULO_RECEBER "
                                    "WHERE SEQUENCIAL_TITULO_RECEBER = %1")
                         .arg(t))
            .toString();
    }
    // A double, as one test sets 99999999999, which is beyond a 32-bit int but still exact here.
    double contador()
    {
        return valor(QStringLiteral("SELECT NUMERO_BOLETO FROM KORDA_FIN.CONTA_CORRENTE")).toFloat();
    }

    std::unique_ptr<TF_eDocImpressaoBoleto> form;
};

TEST_F(GeracaoBoletoTest, ChavesVaziasNadaAImprimir)
{
    chaves(9, {});
    recusa(QStringLiteral("Não há boletos a serem impressos!"));
    EXPECT_EQ(boletos(), 0);
    EXPECT_EQ(contador(), 0.0);
    EXPECT_TRUE(executados.isEmpty());
}

TEST_F(GeracaoBoletoTest, PrimeiroTituloSemBancoOuSemConta)
{
    exec(QStringLiteral(
        "UPDATE KORDA_FIN.TITULO_RECEBER SET CODIGO_BANCO = NULL WHERE SEQUENCIAL_TITULO_RECEBER = 501"));
    recusa(QStringLiteral("O título referente a nota 123 não esta relacionado a nenhum banco!"));
    // Gives the bank back to both titles, so the second refusal can only come from the missing
    // account.
    exec(QStringLiteral("UPDATE KORDA_FIN.TITULO_RECEBER SET CODIGO_BANCO = 237"));
    exec(QStringLiteral("UPDATE KORDA_FIN.BANCO SET SEQUENCIAL_CONTA_CORRENTE = NULL"));
    recusa(QStringLiteral(
        "Não existe Conta Corrente cadastrada no título e nenhuma conta default neste banco!"));
    EXPECT_EQ(boletos(), 0);
}

TEST_F(GeracaoBoletoTest, TituloPosteriorSemBancoNaoRecusaORun)
{
    // The bank refusal looks at the first title only. 503 comes later and has a stored boleto, so
    // it needs no number and passes.
    titulo(503, 80, QStringLiteral("CODIGO_BANCO = NULL"));
    gravado(903, 503, pdfDeUmaPaginaRun(QStringLiteral("gravado")));
    ui::testing::DialogScript script;
    EXPECT_TRUE(form->GerenciarGeracaoBoleto(opEnviar, true, false));
    EXPECT_TRUE(script.texts().isEmpty());
    EXPECT_EQ(boletos(), 3) << "501 and 502 generated, 503's stored one reused";

    // Without a stored boleto the title cannot be numbered: the database's
    // refusal ends the run, the titles before it keep their boletos.
    exec(QStringLiteral("DELETE FROM KORDA_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = 503"));
    EXPECT_THROW(form->GerenciarGeracaoBoleto(opEnviar, true, false), db::DbError);
    EXPECT_TRUE(script.texts().isEmpty());
    EXPECT_EQ(boletos(), 2);
    EXPECT_EQ(numeroDoTitulo(503), QString());
}

TEST_F(GeracaoBoletoTest, NotaNaoAutorizadaSoComLinhaDigitavel)
{
    exec(QStringLiteral("UPDATE KORDA_FIN.TITULO_RECEBER SET SITUACAO_APROVACAO = 'P' "
                        "WHERE SEQUENCIAL_TITULO_RECEBER = 502"));
    // 501 is approved and handled first, so its boleto is stored by the time 502 stops the run.
    recusa(QStringLiteral("Atenção! Não é permitido gerar Boleto de Títulos a Receber originados de Notas de "
                          "Saída não autorizada!"));
    EXPECT_EQ(boletos(), 1) << "the approved title before it keeps its boleto";
    ui::testing::DialogScript script;
    // With the last argument true the missing approval no longer stops the run, and 502 gets its
    // boleto while 501 keeps the one it has.
    EXPECT_TRUE(form->GerenciarGeracaoBoleto(opEnviar, true, true));
    EXPECT_EQ(boletos(), 2);
}

TEST_F(GeracaoBoletoTest, NovoTituloGanhaNumeroBoletoEmailEMerge)
{
    form->SetEnviaBoletoApenasSeNaoExistir(1);
    ui::testing::DialogScript script;
    EXPECT_TRUE(form->GerenciarGeracaoBoleto(opEnviar, true, false));
    EXPECT_TRUE(script.texts().isEmpty());

    // The counter starts at 0 and is raised before use, so the first title gets 1 and the counter
    // ends on the last number given.
    EXPECT_EQ(numeroDoTitulo(501), QStringLiteral("1"));
    EXPECT_EQ(numeroDoTitulo(502), QStringLiteral("2"));
    EXPECT_EQ(contador(), 2.0);
    // One text per boleto: origin A, the value, 1 for the current database user, 0 days from
    // today, and a dash for the empty justification.
    EXPECT_EQ(linhas(QStringLiteral(
                  "SELECT SEQUENCIAL_TITULO_RECEBER || '|' || ORIGEM || '|' || VALOR_BOLETO || "
                  "'|' || (USUARIO_CRIACAO = USER) || '|' || TRUNC(DATA_CRIACAO) - TRUNC(SYSDATE) "
                  "|| '|' || NVL(JUSTIFICATIVA, '-') "
                  "FROM KORDA_FIN.TITULO_RECEBER_BOLETO ORDER BY 1")),
              (QStringList{QStringLiteral("501|A|1000|1|0|-"), QStringLiteral("502|A|250|1|0|-")}));
    EXPECT_EQ(
        linhas(QStringLiteral("SELECT SUBSTR(BOLETO_IMPRESSO, 1, 4) FROM KORDA_FIN.TITULO_RECEBER_BOLETO")),
        (QStringList{QStringLiteral("%PDF"), QStringLiteral("%PDF")}));
    const QStringList nomes =
        linhas(QStringLiteral("SELECT NOME_ARQUIVO FROM KORDA_FIN.TITULO_RECEBER_BOLETO"));
    ASSERT_EQ(nomes.size(), 2);
    EXPECT_TRUE(nomes.at(0).endsWith(QStringLiteral(".pdf")) && !nomes.at(0).contains(u'/'))
        << nomes.at(0).toStdString();
    // The eight lines, each at most 70 characters, and the component's messages.
    EXPECT_EQ(conta(QStringLiteral(
                  "SELECT COUNT(*) FROM KORDA_FIN.TITULO_RECEBER_BOLETO WHERE "
                  "NVL(LENGTH(LINHA_INSTRUCAO_1), 0) <= 70 AND NVL(LENGTH(LINHA_INSTRUCAO_8), 0) <= 70")),
              2);
    const QStringList digitaveis = linhas(QStringLiteral(
        "SELECT LINHA_DIGITAVEL_BOLETO FROM KORDA_FIN.TITULO_RECEBER ORDER BY SEQUENCIAL_TITULO_RECEBER"));
    ASSERT_EQ(digitaveis.size(), 2);
    // The line opens with bank 237 and currency digit 9; 47 is its length with dots and spaces
    // left out.
    EXPECT_TRUE(digitaveis.at(0).startsWith(QStringLiteral("237933910"))) << digitaveis.at(0).toStdString();
    EXPECT_EQ(digitaveis.at(0).size(), 47);
    EXPECT_EQ(notificacoes(), 2);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM KORDA.NOTIFICACAO_ANEXO")), 2);
    imprimiuOMesclado(2);
}

// The last title's client has no financial address: its mail is not queued
// and the run says so, but the merge of the run still prints.
TEST_F(GeracaoBoletoTest, UltimoClienteSemEmailNaoImpedeAImpressao)
{
    // Entity 41 is given no contact data, so there is no address to send to for client 78.
    exec(QStringLiteral("INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (41, 'SEM EMAIL')"));
    exec(QStringLiteral("INSERT INTO KORDA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, TIPO_PESSOA, "
                        "ID_ENTIDADE) VALUES (78, 'SEM EMAIL LTDA', '98.765.432/0001-10', 'J', 41)"));
    exec(QStringLiteral(
        "UPDATE KORDA_FIN.TITULO_RECEBER SET CODIGO_CLIENTE = 78 WHERE SEQUENCIAL_TITULO_RECEBER = 502"));
    ui::testing::DialogScript script;
    // The result tells of the mail alone: both boletos are stored and printed although it is
    // false.
    EXPECT_FALSE(form->GerenciarGeracaoBoleto(opEnviar, true, false)) << "the mail of 502 failed";
    EXPECT_EQ(boletos(), 2);
    EXPECT_EQ(notificacoes(), 1) << "501's mail only";
    imprimiuOMesclado(2);
}

TEST_F(GeracaoBoletoTest, TodosGravadosNadaImprimeEEnviarManda)
{
    gravado(901, 501, pdfDeUmaPaginaRun(QStringLiteral("a")));
    gravado(902, 502, pdfDeUmaPaginaRun(QStringLiteral("b")));
    form->SetEnviaBoletoApenasSeNaoExistir(1);
    ui::testing::DialogScript script;
    EXPECT_TRUE(form->GerenciarGeracaoBoleto(opReenviar, true, false));
    // This resend only mails; the view further down, with the setting at 0, does print the same
    // two.
    EXPECT_TRUE(executados.isEmpty());
    EXPECT_EQ(boletos(), 2) << "nothing generated again";
    EXPECT_EQ(contador(), 0.0);
    EXPECT_EQ(notificacoes(), 2) << "operation N mails each stored boleto again";

    // Viewing reuses them silently and prints them all.
    form->SetEnviaBoletoApenasSeNaoExistir(0);
    EXPECT_TRUE(form->GerenciarGeracaoBoleto(opVisualizar, true, false));
    EXPECT_EQ(notificacoes(), 2);
    imprimiuOMesclado(2);
}

TEST_F(GeracaoBoletoTest, EspecieQueNaoEmiteNoFaturamentoGravaSemEmailNemMerge)
{
    // The type of charge overrides the caller: mail is asked for with true, yet the boletos are
    // only stored.
    exec(QStringLiteral("UPDATE KORDA_FIN.ESPECIE_COBRANCA SET NAO_EMITE_BOLETO_FATURAMENTO = 1"));
    ui::testing::DialogScript script;
    EXPECT_TRUE(form->GerenciarGeracaoBoleto(opEnviar, true, false));
    EXPECT_EQ(boletos(), 2);
    EXPECT_EQ(notificacoes(), 0);
    EXPECT_TRUE(executados.isEmpty());
}

TEST_F(GeracaoBoletoTest, PaginaNFSeDoGerenciadorDaOrigemM)
{
    auto gerenciador = std::make_shared<GerenciadorFalso>(true, TPaginaEdoc::NFSe);
    GerenciadorInstalado instalado(F_eDoc_Nativo, gerenciador);
    // List 9 is emptied and 502 put on list 10. Had the run read list 9 it would have refused with
    // nothing to print, so the result shows that a visible manager on this page switches the list.
    chaves(9, {});
    chaves(10, {502});
    ui::testing::DialogScript script;
    EXPECT_TRUE(form->GerenciarGeracaoBoleto(opVisualizar, true, false));
    EXPECT_EQ(linhas(QStringLiteral(
                  "SELECT SEQUENCIAL_TITULO_RECEBER || ORIGEM FROM KORDA_FIN.TITULO_RECEBER_BOLETO")),
              QStringList{QStringLiteral("502M")});
    EXPECT_EQ(notificacoes(), 1) << "origin M mails the new file";
    imprimiuOMesclado(1);
    // The second source takes only titles of an invoice and a bank.
    EXPECT_TRUE(form->Q_Impressao_Boleto_Laser.SQL.Text().contains(
        QStringLiteral("JOIN KORDA_MAT.NOTA_SAIDA NS ON")));
    // The check above alone proves little, because LEFT JOIN contains the same words; this one
    // rules the outer join out.
    EXPECT_FALSE(
        form->Q_Impressao_Boleto_Laser.SQL.Text().contains(QStringLiteral("LEFT JOIN KORDA_MAT.NOTA_SAIDA")));
}

TEST_F(GeracaoBoletoTest, SemGerenciadorOrigemAEFonteLaser)
{
    // The page is the same NFSe as in the test before, but the manager is not showing, so the page
    // is ignored and the origin stays A.
    auto escondido = std::make_shared<GerenciadorFalso>(false, TPaginaEdoc::NFSe);
    GerenciadorInstalado instalado(F_eDoc, escondido);
    ui::testing::DialogScript script;
    EXPECT_TRUE(form->GerenciarGeracaoBoleto(opVisualizar, false, false));
    EXPECT_EQ(linhas(QStringLiteral("SELECT DISTINCT ORIGEM FROM KORDA_FIN.TITULO_RECEBER_BOLETO")),
              QStringList{QStringLiteral("A")});
    EXPECT_EQ(notificacoes(), 0) << "Enviar false mails nothing";
    const QString sql = form->Q_Impressao_Boleto_Laser.SQL.Text();
    EXPECT_TRUE(sql.contains(QStringLiteral("LEFT JOIN KORDA_MAT.NOTA_SAIDA")));
    EXPECT_TRUE(sql.contains(QStringLiteral("/*CRITERIO-01(I)*/")));
    EXPECT_TRUE(sql.contains(QStringLiteral("/*CRITERIO-00(R)")));
    // The order clause is added with a trailing blank, hence the trim; it must stay last, after
    // the closed subquery.
    EXPECT_TRUE(
        sql.trimmed().endsWith(QStringLiteral(") t\n ORDER BY t.nota_saida, t.sequencial_titulo_receber")))
        << sql.right(80).toStdString();
}

// A render that fails keeps no number; running again is the first run.
TEST_F(GeracaoBoletoTest, FalhaNaRenderizacaoNaoGuardaNumero)
{
    // The next number would be 100000000000, one digit more than the 11 that bank 237 takes.
    exec(QStringLiteral("UPDATE KORDA_FIN.CONTA_CORRENTE SET NUMERO_BOLETO = 99999999999"));
    ui::testing::DialogScript script;
    EXPECT_ANY_THROW(form->GerenciarGeracaoBoleto(opEnviar, true, false))
        << "a 12-digit number does not fit 237";
    // The render needs the number, so it is taken first; when the render fails, both the counter
    // and the title must be as before.
    EXPECT_EQ(contador(), 99999999999.0);
    EXPECT_EQ(numeroDoTitulo(501), QString());
    EXPECT_EQ(boletos(), 0);
    EXPECT_FALSE(banco->InTransaction());

    exec(QStringLiteral("UPDATE KORDA_FIN.CONTA_CORRENTE SET NUMERO_BOLETO = 41"));
    EXPECT_TRUE(form->GerenciarGeracaoBoleto(opEnviar, true, false));
    // 42 follows 41 directly: the failed attempt used up no number.
    EXPECT_EQ(numeroDoTitulo(501), QStringLiteral("42"));
    EXPECT_EQ(numeroDoTitulo(502), QStringLiteral("43"));
}

// Inside a caller's transaction the title's unit is a savepoint: a failed
// store undoes the number alone and the caller's work stays, uncommitted.
TEST_F(GeracaoBoletoTest, FalhaNaGravacaoDentroDaTransacaoDoChamador)
{
    // The trigger goes in through the native handle and uses the table's name inside SQLite, where
    // two underscores take the place of the dot.
    auto* h = static_cast<sqlite3*>(banco->Handle());
    // RAISE(ABORT) undoes just the failing insert and keeps the transaction open, so the number
    // set before it can only vanish through the run's own savepoint. The trigger is temporary and
    // lives on this connection.
    ASSERT_EQ(
        sqlite3_exec(h,
                     "CREATE TEMP TRIGGER FALHA_BOLETO BEFORE INSERT ON KORDA_FIN__TITULO_RECEBER_BOLETO "
                     "BEGIN SELECT RAISE(ABORT, 'disco cheio'); END",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    banco->StartTransaction();
    // A mark of the caller's own work, to see that undoing the title does not reach it.
    exec(QStringLiteral("UPDATE KORDA_FIN.CLIENTE SET NOME = 'DO CHAMADOR'"));
    ui::testing::DialogScript script;
    // No e-mail: the notification composer commits its rows on its own.
    EXPECT_THROW(form->GerenciarGeracaoBoleto(opEnviar, false, false), db::DbError);
    EXPECT_TRUE(banco->InTransaction()) << "the caller's transaction is never ended here";
    EXPECT_EQ(contador(), 0.0);
    EXPECT_EQ(numeroDoTitulo(501), QString());
    EXPECT_EQ(valor(QStringLiteral("SELECT NOME FROM KORDA_FIN.CLIENTE")).toString(),
              QStringLiteral("DO CHAMADOR"));

    ASSERT_EQ(sqlite3_exec(h, "DROP TRIGGER FALHA_BOLETO", nullptr, nullptr, nullptr), SQLITE_OK);
    // Runs again inside the same open transaction; the undone attempt left no gap, so 501 gets 1.
    EXPECT_TRUE(form->GerenciarGeracaoBoleto(opEnviar, false, false));
    EXPECT_TRUE(banco->InTransaction());
    EXPECT_EQ(numeroDoTitulo(501), QStringLiteral("1"));
    // If the run had committed by itself, this rollback would come too late and the count would
    // not be 0.
    banco->Rollback();
    EXPECT_EQ(boletos(), 0) << "nothing of it was committed";
}

TEST_F(GeracaoBoletoTest, CriacaoLeAConfiguracao)
{
    // This form was created in SetUp, before the row below exists, so its field is empty.
    EXPECT_EQ(form->Metodo_Faturamento, QString()) << "no configuration row";
    exec(QStringLiteral("INSERT INTO KORDA.CONFIG_KORDA (CALCULO_FATURAMENTO, CALCULO_MORA, CALCULO_MULTA) "
                        "VALUES ('METODO_E', 'METODO_C', NULL)"));
    // The values are read at creation, so a second form is needed to see the row; the null becomes
    // an empty string.
    TF_eDocImpressaoBoleto outro;
    EXPECT_EQ(outro.Metodo_Faturamento, QStringLiteral("METODO_E"));
    EXPECT_EQ(outro.Calculo_Mora, QStringLiteral("METODO_C"));
    EXPECT_EQ(outro.Calculo_Multa, QString());
    EXPECT_TRUE(outro.sql_boleto_laser.contains(QStringLiteral("/*PRG# 9070*/")));
    EXPECT_NE(outro.sql_boleto_laser, outro.sql_boleto_avulso);
}
