#pragma once

#include "platform/ui/Form.h"

#include <QString>

#include <deque>
#include <exception>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;

// The marker the online accounting posting puts into its error texts.
inline constexpr char16_t MarcadorContabilizacaoOnline[] = u"CTB_ONLINE";

// Whether an error text comes from the online accounting posting.
bool ErroContabilizacaoOnline(const QString& Mensagem);

// The text Translate puts on the clipboard: what was shown and the raw text.
QString InformacoesTecnicas(const QString& MensagemExibida, const QString& MensagemTecnica);

// The error dialog: the handler of every exception that escapes an event of
// the module. Shows the user's text the database gives for the error and
// keeps the raw text for copying; errors of the online accounting posting
// open the accounting-inconsistency list instead.
class TF_Erro : public ui::Form {
public:
    explicit TF_Erro(QWidget* parent = nullptr);
    ~TF_Erro() override;

    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Copiarinformaestcnicas1 = nullptr;
    QAction* Fechar1 = nullptr;

    // The raw message of the last error shown.
    QString sMensagemTecnica;

    // The application's exception handler. A database failure while asking
    // for the user's text passes to the caller; the dialog is not shown then.
    void Translate(QObject* Sender, std::exception_ptr E);

    void SpeedButton1Click(QObject* Sender);
    void Copiarinformaestcnicas1Click(QObject* Sender);

private:
    void MostraMensagem(const QString& Mensagem);
    void ProcessaInconsistenciaContabil();

    // Errors raised while the dialog is open wait until it closes.
    std::deque<std::exception_ptr> m_pendentes;
    bool m_tratando = false;
};

extern TF_Erro* F_Erro;

// The text of an exception as the error dialog receives it (the message of
// the database error, of the module's own error, or what()).
QString MensagemExcecao(std::exception_ptr E);
