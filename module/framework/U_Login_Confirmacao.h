#pragma once

#include "module/framework/C_Filter.h"
#include "platform/db/Query.h"

#include <QString>

#include <cstdint>

class QAction;
class QLineEdit;
class QMenu;

// Asks for a database user and password and proves them; callers read
// `conectou` and `current_user` afterwards and look the user's rights up
// themselves. The password is compared as typed, never logged, shown or
// kept: the edit is masked and emptied once the check has run.
//
// On the embedded database the proof is KORDA.PKG_SEGURANCA.CONFERE_LOGIN
// (salted digests in KORDA.USUARIO_SENHA), with both values bound. A server
// database proves a login by opening a second connection with it; that
// belongs to the server driver, which replaces ConfereLogin.
class TF_Login_Confirmacao : public TFilter {
public:
    explicit TF_Login_Confirmacao(QWidget* AOwner = nullptr);
    ~TF_Login_Confirmacao() override;

    QLineEdit* Usuario = nullptr;
    QLineEdit* Senha = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Ok1 = nullptr;
    QAction* Cancel1 = nullptr;
    db::Query Query1;

    std::uint8_t conectou = 0;
    QString current_user;
    int codigo_user = 0;

    // Whether the staff member of the typed user (of the global dialog, when
    // there is one) may accept a customer's return on a delivery list.
    bool permiteClienteDevRomaneio() const;

    // Whether the user and password open a session on the database.
    static bool ConfereLogin(const QString& Usuario, const QString& Senha);

    void FormActivate(QObject* Sender);
    void FormShow(QObject* Sender);
    void FormClose(QObject* Sender, ui::CloseAction& Action);
    void UsuarioExit(QObject* Sender);
    void UsuarioKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void SenhaKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void FormKeyPress(QObject* Sender, QChar& Key) override;
    void B_OKClick(QObject* Sender) override;
    void B_CancelaClick(QObject* Sender) override;
    void BitBtn2Click(QObject* Sender);
};

extern TF_Login_Confirmacao* F_Login_Confirmacao;
