/*
 * Drives the login confirmation form with typed keys and checks what it leaves behind: conectou
 * and current_user after ShowModal, and the answer of permiteClienteDevRomaneio for the typed
 * user. The fixture stores a password for one user before it creates the form; tests needing other
 * users add them. Refused logins queue their message boxes after the form, in the order of the
 * clicks. The last tests look at how passwords are stored and at the digest function on its own.
 */
#include "ScreensFixture.h"

#include "hostdb/standins/LoginStandIn.h"
#include "module/framework/U_Login_Confirmacao.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace {

class LoginTest : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        // Mixed case and a space in the password make a changed case or a lost space show up as a
        // failed login.
        hostdb::setUserPassword(*database, QStringLiteral("fulano"), QStringLiteral("SeGreDo 1"));
        login = std::make_unique<TF_Login_Confirmacao>();
    }
    // Both boxes are cleared first, because a test may type several logins into one form. Key
    // events go straight to the widget and move no focus, so the exit handler of the user box is
    // called by hand before the password is typed.
    static void digita(TF_Login_Confirmacao& f, const QString& usuario, const QString& senha)
    {
        f.Usuario->clear();
        QTest::keyClicks(f.Usuario, usuario);
        f.UsuarioExit(f.Usuario);
        f.Senha->clear();
        QTest::keyClicks(f.Senha, senha);
    }
    std::unique_ptr<TF_Login_Confirmacao> login;
};

TEST_F(LoginTest, WrongPasswordKeepsTheDialogOpenThenTheRightOneConfirms)
{
    ui::testing::DialogScript script;
    script.expectForm<TF_Login_Confirmacao>([](TF_Login_Confirmacao& f) {
        digita(f, QStringLiteral("fulano"), QStringLiteral("segredo 1")); // the case of a password counts
        f.B_OK->click();
        // A refused login keeps the form open, leaves conectou at 0 and empties the password box,
        // so the next attempt starts clean.
        EXPECT_FALSE(f.modalEnded());
        EXPECT_EQ(f.conectou, 0);
        EXPECT_TRUE(f.Senha->text().isEmpty());
        digita(f, QStringLiteral("fulano"), QStringLiteral("SeGreDo 1"));
        EXPECT_EQ(f.Usuario->text(), QStringLiteral("FULANO"));
        // Return in the password box confirms just as B_OK does.
        QTest::keyClick(f.Senha, Qt::Key_Return);
        EXPECT_TRUE(f.modalEnded());
        return ui::mrNone;
    });
    script.expect(QStringLiteral("Senha e usuário não combinam !")).ofType(ui::mtError);
    login->ShowModal();
    EXPECT_EQ(login->conectou, 1);
    EXPECT_EQ(login->current_user, QStringLiteral("FULANO"));
    // The form object outlives the dialog, so the password must not stay in its box after a
    // successful login either.
    EXPECT_TRUE(login->Senha->text().isEmpty());
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
}

TEST_F(LoginTest, TheTypedUsersStaffRowTellsWhetherACustomerReturnIsAllowed)
{
    exec(QStringLiteral("INSERT INTO KORDA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, USERNAME, "
                        "PERMITE_CLIENTE_DEV_ROMANEIO) VALUES (1, 'FULANO', 1)"));
    exec(QStringLiteral("INSERT INTO KORDA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, USERNAME, "
                        "PERMITE_CLIENTE_DEV_ROMANEIO) VALUES (2, 'BELTRANO', 0)"));
    // The permission is left null here, and null has to count as not allowed.
    exec(QStringLiteral(
        "INSERT INTO KORDA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, USERNAME) VALUES (3, 'CICLANO')"));
    struct Caso {
        const char* usuario;
        bool permite;
    };
    // The last two names have no staff row; the quoted one must be looked up as a plain name and
    // find nothing.
    for (const Caso c : {Caso{"fulano", true}, Caso{"beltrano", false}, Caso{"ciclano", false},
                         Caso{"ninguem", false}, Caso{"' OR 1 = 1 --", false}}) {
        digita(*login, QString::fromUtf8(c.usuario), QString());
        EXPECT_EQ(login->permiteClienteDevRomaneio(), c.permite) << c.usuario;
    }
    // The global dialog's typed user is the one asked about.
    TF_Login_Confirmacao global;
    // The form in login still holds the last name of the loop, which is not allowed, so a true
    // answer can come only from the global form.
    F_Login_Confirmacao = &global;
    digita(global, QStringLiteral("fulano"), QString());
    EXPECT_TRUE(login->permiteClienteDevRomaneio());
    // The global form is a local variable, so the pointer must be reset before it goes out of
    // scope.
    F_Login_Confirmacao = nullptr;
}

TEST_F(LoginTest, UnknownOrLockedUsersGetTheSameMessage)
{
    // The password typed later for this user is the right one, so the lock alone explains the
    // refusal. Since the message is the same as for an unknown name, it does not tell which users
    // exist.
    hostdb::setUserPassword(*database, QStringLiteral("BELTRANO"), QStringLiteral("x"));
    exec(QStringLiteral("UPDATE KORDA.USUARIO_SENHA SET BLOQUEADO = 1 WHERE USERNAME = 'BELTRANO'"));
    ui::testing::DialogScript script;
    script.expectForm<TF_Login_Confirmacao>([](TF_Login_Confirmacao& f) {
        digita(f, QStringLiteral("ninguem"), QStringLiteral("x"));
        f.B_OK->click();
        digita(f, QStringLiteral("beltrano"), QStringLiteral("x"));
        f.B_OK->click();
        digita(f, QStringLiteral("fulano' --"), QStringLiteral("x' OR '1'='1"));
        f.B_OK->click();
        return ui::mrCancel;
    });
    for (int i = 0; i < 3; ++i)
        script.expect(QStringLiteral("Senha e usuário não combinam !"));
    login->ShowModal();
    EXPECT_EQ(login->conectou, 0);
    EXPECT_TRUE(login->current_user.isEmpty());
}

TEST_F(LoginTest, EscapeInEitherEditCancels)
{
    for (const char* edit : {"Usuario", "Senha"}) {
        SCOPED_TRACE(edit);
        TF_Login_Confirmacao f;
        ui::testing::DialogScript script;
        script.expectForm<TF_Login_Confirmacao>([edit](TF_Login_Confirmacao& form) {
            // Set to 1 beforehand, so that the 0 checked after ShowModal proves that Escape resets
            // it.
            form.conectou = 1;
            QTest::keyClick(form.findControl<QLineEdit>(QString::fromUtf8(edit)), Qt::Key_Escape);
            EXPECT_TRUE(form.modalEnded());
            return ui::mrNone;
        });
        f.ShowModal();
        EXPECT_EQ(f.conectou, 0);
    }
}

TEST_F(LoginTest, PasswordsAreStoredOnlyAsSaltedDigests)
{
    // The same password as the fixture's user, so the two rows can differ only through their salt.
    hostdb::setUserPassword(*database, QStringLiteral("CICLANO"), QStringLiteral("SeGreDo 1"));
    db::Query q(database.get());
    q.SQL.Add(QStringLiteral("SELECT SAL, HASH_SENHA FROM KORDA.USUARIO_SENHA ORDER BY USERNAME"));
    q.Open();
    ASSERT_EQ(q.RecordCount(), 2);
    const QString sal1 = q.FieldByName(QStringLiteral("SAL")).AsString();
    const QString hash1 = q.FieldByName(QStringLiteral("HASH_SENHA")).AsString();
    q.Next();
    EXPECT_NE(q.FieldByName(QStringLiteral("SAL")).AsString(), sal1);
    EXPECT_NE(q.FieldByName(QStringLiteral("HASH_SENHA")).AsString(), hash1); // same password, other salt
    EXPECT_FALSE(hash1.contains(QStringLiteral("SeGreDo")));
    EXPECT_TRUE(TF_Login_Confirmacao::ConfereLogin(QStringLiteral("CICLANO"), QStringLiteral("SeGreDo 1")));
    // A trailing space counts: the password is compared as typed, without trimming.
    EXPECT_FALSE(TF_Login_Confirmacao::ConfereLogin(QStringLiteral("CICLANO"), QStringLiteral("SeGreDo 1 ")));
}

// The last argument is the number of iterations. toHex writes lower-case digits, so the expected
// text must be lower case too.
TEST(PasswordDigest, KnownPbkdf2Vector)
{
    // RFC 7914, section 11: PBKDF2-HMAC-SHA256("passwd", "salt", 1), first 32 bytes.
    EXPECT_EQ(hostdb::passwordDigest(QStringLiteral("passwd"), QByteArray("salt"), 1).toHex(),
              QByteArray("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"));
}

} // namespace
