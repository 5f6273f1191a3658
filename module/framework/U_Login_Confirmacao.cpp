/*
 * Shows a login prompt and lets the database judge the name and password. FormShow opens Query1
 * and FormActivate fills in the session's own user. Button, menu and Enter key all end in
 * B_OKClick, which calls ConfereLogin, records the outcome in conectou and current_user and lets
 * TFilter finish. The cancel paths put conectou back to 0, so a caller must look at that field
 * before it uses current_user.
 */
#include "module/framework/U_Login_Confirmacao.h"

#include "module/framework/U_BancoFramework.h"

#include "platform/db/Database.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

// May be null; permiteClienteDevRomaneio then reads the instance it was called on.
TF_Login_Confirmacao* F_Login_Confirmacao = nullptr;

TF_Login_Confirmacao::TF_Login_Confirmacao(QWidget* AOwner)
    : TFilter(AOwner)
    , Query1(&BancoFramework())
{
    setObjectName(QStringLiteral("F_Login_Confirmacao"));
    setWindowTitle(QStringLiteral("Login"));
    Query1.Name = QStringLiteral("Query1");
    Query1.SQL.Add(QStringLiteral("SELECT /*PRG #4760*/ * FROM DUAL"));

    auto* grade = new QGridLayout(Panel_Client);
    const auto rotulo = [this](const char* nome, const QString& texto) {
        auto* l = ui::create<QLabel>(Panel_Client, QString::fromUtf8(nome));
        l->setText(texto);
        return l;
    };
    grade->addWidget(rotulo("Label1", QStringLiteral("Digite o nome do usuário e a senha")), 0, 0, 1, 2);
    grade->addWidget(rotulo("Label2", QStringLiteral("Usuário")), 1, 0);
    grade->addWidget(rotulo("Label3", QStringLiteral("Senha")), 2, 0);
    Usuario = ui::create<QLineEdit>(Panel_Client, QStringLiteral("Usuario"));
    Senha = ui::create<QLineEdit>(Panel_Client, QStringLiteral("Senha"));
    Senha->setEchoMode(QLineEdit::Password);
    grade->addWidget(Usuario, 1, 1);
    grade->addWidget(Senha, 2, 1);
    // The user name shows in upper case while typed.
    QObject::connect(Usuario, &QLineEdit::textEdited, Usuario, [this](const QString& texto) {
        if (texto != texto.toUpper()) {
            // setText moves the cursor to the end, so a letter typed in the middle of a name would
            // throw the user out of place without this. setText does not emit textEdited, so the
            // handler does not call itself.
            const int cursor = Usuario->cursorPosition();
            Usuario->setText(texto.toUpper());
            Usuario->setCursorPosition(cursor);
        }
    });

    PopupMenu1 = CriaMenuForm(this, QStringLiteral("PopupMenu1"));
    Ok1 = AdicionaItemMenu(this, PopupMenu1, QStringLiteral("Ok1"), QStringLiteral("Ok"),
                           QKeySequence(Qt::Key_Return));
    Cancel1 = AdicionaItemMenu(this, PopupMenu1, QStringLiteral("Cancel1"), QStringLiteral("Cancel"),
                               QKeySequence(Qt::Key_Escape));
    // Goes through the button, so menu, shortcut and click share one path.
    LigaClique(Ok1, [this](QObject*) { B_OK->click(); });
    LigaClique(Cancel1, ui::method(this, &TF_Login_Confirmacao::BitBtn2Click));

    ui::events(Usuario).OnExit = ui::method(this, &TF_Login_Confirmacao::UsuarioExit);
    ui::events(Usuario).OnKeyDown = ui::method(this, &TF_Login_Confirmacao::UsuarioKeyDown);
    ui::events(Senha).OnKeyDown = ui::method(this, &TF_Login_Confirmacao::SenhaKeyDown);
    OnActivate = ui::method(this, &TF_Login_Confirmacao::FormActivate);
    OnShow = ui::method(this, &TF_Login_Confirmacao::FormShow);
    OnClose = ui::method(this, &TF_Login_Confirmacao::FormClose);
}

TF_Login_Confirmacao::~TF_Login_Confirmacao() = default;

// Works with a query of its own and no dialog state, so it can be called without a dialog. Only a
// result of exactly 1 accepts the login. The parameters hide the edits of the same names.
bool TF_Login_Confirmacao::ConfereLogin(const QString& Usuario, const QString& Senha)
{
    try {
        db::Query confere(&BancoFramework());
        confere.SQL.Add(
            QStringLiteral("SELECT KORDA.PKG_SEGURANCA.CONFERE_LOGIN(:USUARIO, :SENHA) OK FROM DUAL"));
        confere.ParamByName(QStringLiteral("USUARIO")).SetAsString(Usuario);
        confere.ParamByName(QStringLiteral("SENHA")).SetAsString(Senha);
        confere.Open();
        return confere.FieldByName(QStringLiteral("OK")).AsInteger() == 1;
    } catch (...) {
        // A failed check is a refused login; the database's text is not shown.
        return false;
    }
}

bool TF_Login_Confirmacao::permiteClienteDevRomaneio() const
{
    const TF_Login_Confirmacao* dialogo = F_Login_Confirmacao ? F_Login_Confirmacao : this;
    db::Query q(&BancoFramework());
    q.SQL.Add(QStringLiteral("SELECT PERMITE_CLIENTE_DEV_ROMANEIO FROM KORDA_RH.FUNCIONARIO"));
    q.SQL.Add(QStringLiteral("WHERE USERNAME = :USUARIO"));
    q.Params.ParamByName(QStringLiteral("USUARIO")).SetAsString(dialogo->Usuario->text());
    q.Open();
    // The empty result is tested first: a user without a staff row gets false and no field is
    // read.
    return !q.IsEmpty() && q.Fields(0).AsInteger() == 1;
}

void TF_Login_Confirmacao::FormActivate(QObject*)
{
    db::Query usuario(&BancoFramework());
    // USER is the name the current database session is logged in with, so the prompt starts from
    // the connected user.
    usuario.SQL.Add(QStringLiteral("SELECT USER USUARIO FROM DUAL"));
    usuario.Open();
    Usuario->setText(usuario.FieldByName(QStringLiteral("USUARIO")).AsString());
}

void TF_Login_Confirmacao::FormShow(QObject*)
{
    Query1.Close();
    Query1.Open();
}

void TF_Login_Confirmacao::FormClose(QObject*, ui::CloseAction&)
{
    // No proof outlives the dialog.
    Senha->clear();
    Query1.Close();
}

void TF_Login_Confirmacao::UsuarioExit(QObject*)
{
    // textEdited is not emitted for text set by code, so the name is put in upper case once more
    // here.
    Usuario->setText(Usuario->text().toUpper());
}

void TF_Login_Confirmacao::UsuarioKeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_Escape) {
        Key = 0;
        B_Cancela->click();
    }
}

void TF_Login_Confirmacao::SenhaKeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    // Qt reports the main key as Key_Return and the keypad's as Key_Enter, so both are tested.
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        Key = 0;
        B_OK->click();
    } else if (Key == Qt::Key_Escape) {
        Key = 0;
        B_Cancela->click();
    }
}

void TF_Login_Confirmacao::FormKeyPress(QObject*, QChar&)
{
    // Enter does not move the focus here: it confirms in the password edit.
}

void TF_Login_Confirmacao::B_OKClick(QObject* Sender)
{
    if (!Query1.Active())
        Query1.Open();
    const QString usuario = Usuario->text().trimmed().toUpper();
    const bool conectado = ConfereLogin(usuario, Senha->text());
    // Emptied before the outcome is looked at, so the accepted and the refused path both leave no
    // password behind.
    Senha->clear();
    if (conectado) {
        // Stored before the base handler runs, so the result is in place when the dialog ends. The
        // name is kept trimmed and in upper case: " maria " becomes "MARIA".
        current_user = usuario;
        conectou = 1;
        TFilter::B_OKClick(Sender);
        return;
    }
    // TFilter's handler is not called on a refusal, so the user can try again. current_user keeps
    // its earlier value; only conectou tells whether it counts.
    conectou = 0;
    ui::MessageDlg(QStringLiteral("Senha e usuário não combinam !"), ui::mtError, ui::mbOK);
    Senha->setFocus();
}

void TF_Login_Confirmacao::B_CancelaClick(QObject* Sender)
{
    TFilter::B_CancelaClick(Sender);
    conectou = 0;
}

void TF_Login_Confirmacao::BitBtn2Click(QObject*)
{
    // This path does not pass through B_CancelaClick, so it has to reset conectou itself.
    conectou = 0;
    close();
}
