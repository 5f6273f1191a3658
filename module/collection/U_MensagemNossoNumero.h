#pragma once

#include "module/framework/C_Single_Form.h"

#include <QString>

class QLabel;
class QPushButton;

// The warning that an account's range of boleto numbers is used up or close
// to its end: the message in bold red, the note on how to switch the warning
// off, and "&Ok".
class TF_MensagemNossoNumero : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_MensagemNossoNumero(QWidget* AOwner = nullptr);

    QLabel* lblMensagem = nullptr;
    QLabel* lblObservacao = nullptr;
    QPushButton* B_Ok = nullptr;

    void B_OkClick(QObject* Sender);
};

extern TF_MensagemNossoNumero* F_MensagemNossoNumero;

// Warns (modally) when the range of boleto numbers of the bank's account is
// used up or, with its warning switched on, close to its end. The caller
// goes on whatever it shows: a database error reading the range shows
// nothing.
void VerificaFaixaNossoNumero(double CodigoBanco, double SequencialConta);
