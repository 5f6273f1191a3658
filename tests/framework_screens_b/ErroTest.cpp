/*
 * Checks how F_Erro's Translate turns an exception into what the user sees. Usually that is a
 * dialog with the readable part of the message, while the raw text is kept for copying; a message
 * containing CTB_ONLINE leads to the list of accounting inconsistencies and a clean-up call
 * instead. F_Erro is a global that the fixture creates and deletes around each test. The dialogs
 * are modal, so a test queues its scripted answer before it calls Translate, and the checks on an
 * open dialog run inside that answer.
 */
#include "ScreensFixture.h"

#include "module/framework/U_Erro.h"
#include "module/framework/U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/db/DbError.h"
#include "platform/db/Routines.h"
#include "platform/ui/DataGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QLayout>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include <stdexcept>

namespace {

class ErroTest : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        F_Erro = new TF_Erro();
    }
    void TearDown() override
    {
        // The global is cleared before the object is deleted, so code running during the
        // destructor finds null and not a half-destroyed form.
        delete std::exchange(F_Erro, nullptr);
        hostdb::registerScreenStandIns();
        ScreensTest::TearDown();
    }

    static std::exception_ptr erroBanco(const QString& text)
    {
        // The code is 20001 whatever the text says, so the differing outcomes among these errors
        // come from the message text.
        return std::make_exception_ptr(db::DbError(20001, text));
    }

    void insereInconsistencia(const QString& chave)
    {
        exec(QStringLiteral("INSERT INTO KORDA_FIS.INCONSISTENCIA_CONTABILIZACAO "
                            "(CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) "
                            "VALUES (1, SYSDATE, '") +
             chave + QStringLiteral("', 'NFE', '123', 'Conta contábil não informada')"));
    }

    // Counts the calls of the clean-up package on the server.
    int zeraChamadas = 0;
    void contaZera()
    {
        // Registered under the name of the server's routine, this version only counts; it deletes
        // no rows.
        db::routines::registerRoutine(
            {QStringLiteral("KORDA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA"),
             {},
             false,
             [this](sqlite3*, std::vector<rtl::Variant>&) {
                 ++zeraChamadas;
                 return rtl::Variant();
             }});
    }
};

TEST_F(ErroTest, UserTextFromTheDatabaseRawTextKeptForCopying)
{
    // The raw message has an ORA- prefix and a second line with the call position. Only the
    // sentence between them is meant for the user, but the copied text must contain both forms.
    const QString raw = QStringLiteral("ORA-20001: Fornecedor bloqueado para compras\nORA-06512: at line 3");
    ui::testing::DialogScript script;
    QString shown;
    script.expectForm<TF_Erro>([&](TF_Erro& f) {
        shown = f.Memo1->toPlainText();
        // Copying is triggered while the dialog is open, as the user would do it; the clipboard is
        // compared after Translate returns.
        f.Copiarinformaestcnicas1->trigger();
        return ui::mrOk;
    });
    F_Erro->Translate(nullptr, erroBanco(raw));

    EXPECT_EQ(shown, QStringLiteral("Fornecedor bloqueado para compras"));
    EXPECT_EQ(F_Erro->sMensagemTecnica, raw);
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("****** Mensagem Exibida ******\nFornecedor bloqueado para compras\n\n"
                             "****** Mensagem Técnica ******\n") +
                  raw);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ErroTest, MessagesWithoutUserPartAreShownAsTheyStand)
{
    struct Case {
        const char* name;
        std::exception_ptr error;
        QString memo;
    };
    // Oracle reserves -20000 to -20999 for errors raised by application code. ORA-00001 lies
    // outside that range and the other error has no ORA- prefix at all, so both texts appear
    // unchanged.
    const std::vector<Case> cases = {
        {"module error", std::make_exception_ptr(std::runtime_error("Informe o fornecedor!")),
         QStringLiteral("Informe o fornecedor!")},
        {"database constraint", erroBanco(QStringLiteral("ORA-00001: unique constraint violated")),
         QStringLiteral("ORA-00001: unique constraint violated")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::testing::DialogScript script;
        QString shown;
        script.expectForm<TF_Erro>([&](TF_Erro& f) {
            shown = f.Memo1->toPlainText();
            return ui::mrOk;
        });
        F_Erro->Translate(nullptr, c.error);
        EXPECT_EQ(shown, c.memo);
    }
}

TEST_F(ErroTest, EnterClosesTheDialog)
{
    ui::testing::DialogScript script;
    script.expectForm<TF_Erro>([](TF_Erro& f) {
        // The key goes to the memo because the focus may be there; Enter must end the dialog
        // rather than be used up by the text control.
        QTest::keyClick(f.Memo1, Qt::Key_Return);
        EXPECT_TRUE(f.modalEnded());
        return ui::mrNone;
    });
    F_Erro->Translate(nullptr, erroBanco(QStringLiteral("ORA-20001: x")));
    // The script returned mrNone, so the mrOk found here comes from the Enter key.
    EXPECT_EQ(F_Erro->ModalResult(), ui::mrOk);
}

// The borderless white window draws its own edge around everything it shows.
TEST_F(ErroTest, WindowHasAVisibleEdge)
{
    auto* borda = F_Erro->findChild<QFrame*>(QStringLiteral("pnlBorda"));
    ASSERT_NE(borda, nullptr);
    EXPECT_EQ(borda->frameShape(), QFrame::Box);
    EXPECT_GE(borda->lineWidth(), 1);
    EXPECT_TRUE(borda->isAncestorOf(F_Erro->Memo1));
    EXPECT_TRUE(borda->isAncestorOf(F_Erro->SpeedButton1));
    F_Erro->resize(420, 200);
    // The form has not been shown, and Qt may put off the layout after a resize, so it is applied
    // by hand before the geometry is read.
    F_Erro->layout()->activate();
    EXPECT_EQ(borda->geometry(), F_Erro->rect());
}

TEST_F(ErroTest, HandlerOfEveryEscapingException)
{
    // Takes the place of the hook that collects errors, so an escaping exception opens the real
    // dialog, as in the running program. TearDown puts the earlier hook back.
    ui::Application::setExceptionHook([](std::exception_ptr e) { F_Erro->Translate(nullptr, e); });
    ui::testing::DialogScript script;
    script.expectForm<TF_Erro>([](TF_Erro& f) {
        EXPECT_EQ(f.Memo1->toPlainText(), QStringLiteral("Saldo insuficiente"));
        return ui::mrOk;
    });
    // guard catches the exception, passes it to the hook and reports the failure by returning
    // false.
    EXPECT_FALSE(
        ui::guard([] { throw db::DbError(20002, QStringLiteral("ORA-20002: Saldo insuficiente")); }));
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(ErroTest, FailingMessageQueryReachesTheCallerWithoutDialog)
{
    // With the framework's database taken away, Translate itself throws a DbError; the empty list
    // of forms shows that no dialog opened before the throw.
    DefineBancoFramework(nullptr);
    ui::testing::DialogScript script;
    EXPECT_THROW(F_Erro->Translate(nullptr, erroBanco(QStringLiteral("ORA-20001: x"))), db::DbError);
    EXPECT_TRUE(script.forms().isEmpty());
}

TEST_F(ErroTest, AccountingPostingErrorOpensTheInconsistencyListInstead)
{
    contaZera();
    insereInconsistencia(QStringLiteral("NF 123"));
    insereInconsistencia(QStringLiteral("NF 124"));
    ui::testing::DialogScript script;
    // Starts at -1 so that a list that never opened can be told from one that opened with no rows.
    int rows = -1;
    script.expectForm<TF_ProcessarContabilizacaoInconsistencia>(
        [&](TF_ProcessarContabilizacaoInconsistencia& f) {
            rows = f.Q_Inconsistencia.RecordCount();
            EXPECT_EQ(f.DBGrid1->footerText(0), QStringLiteral("Total: 2"));
            EXPECT_EQ(f.DBGrid1->model()->caption(3), QStringLiteral("Espécie"));
            // The global points to the list only while it is open; it must be null again once
            // Translate has returned.
            EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, &f);
            return ui::mrCancel;
        });
    // ORA-20100 lies in the application range and has a readable text, yet CTB_ONLINE takes
    // precedence and the error dialog is passed over.
    F_Erro->Translate(nullptr, erroBanco(QStringLiteral("ORA-20100: CTB_ONLINE conta não encontrada")));

    EXPECT_EQ(rows, 2);
    EXPECT_EQ(script.forms(), QStringList{QStringLiteral("F_ProcessarContabilizacaoInconsistencia")});
    EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
    // The counting routine removes nothing, so the rows must be gone by some other step than that
    // call.
    EXPECT_EQ(count(QStringLiteral("KORDA_FIS.INCONSISTENCIA_CONTABILIZACAO")), 0);
    EXPECT_EQ(zeraChamadas, 1);
    EXPECT_TRUE(F_Erro->sMensagemTecnica.isEmpty());
}

TEST_F(ErroTest, AccountingPostingErrorWithoutInconsistenciesShowsNothingAndStillCleansUp)
{
    contaZera();
    ui::testing::DialogScript script;
    // A plain runtime_error takes the same path, so the text decides and not the exception type.
    // With no rows there is nothing to list, but the clean-up still runs once.
    F_Erro->Translate(nullptr, std::make_exception_ptr(std::runtime_error("falha CTB_ONLINE")));
    EXPECT_TRUE(script.forms().isEmpty());
    EXPECT_TRUE(script.dialogs().empty());
    EXPECT_EQ(zeraChamadas, 1);
}

TEST_F(ErroTest, CleanUpRunsWhenListingTheInconsistenciesFails)
{
    contaZera();
    exec(QStringLiteral("DROP TABLE KORDA_FIS.INCONSISTENCIA_CONTABILIZACAO"));
    // The table exists again but lacks the columns to be listed, so the failure arises while the
    // inconsistencies are being read.
    exec(QStringLiteral("CREATE TABLE KORDA_FIS.INCONSISTENCIA_CONTABILIZACAO (X NUMBER)"));
    ui::testing::DialogScript script;
    EXPECT_THROW(F_Erro->Translate(nullptr, erroBanco(QStringLiteral("CTB_ONLINE"))), db::DbError);
    // The error reaches the caller and the clean-up has still run once, so it must not depend on
    // the listing having succeeded.
    EXPECT_EQ(zeraChamadas, 1);
    EXPECT_TRUE(script.forms().isEmpty());
}

} // namespace
