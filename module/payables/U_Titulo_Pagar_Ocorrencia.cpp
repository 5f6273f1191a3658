#include "module/payables/U_Titulo_Pagar_Ocorrencia.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TF_Titulo_Pagar_Ocorrencia::TF_Titulo_Pagar_Ocorrencia(QWidget* AOwner)
    : ui::Form(AOwner)
{
    setObjectName(u"F_Titulo_Pagar_Ocorrencia"_s);
    setWindowTitle(u"Observação"_s);
    mObservacao = new QPlainTextEdit(this);
    mObservacao->setObjectName(u"mObservacao"_s);
    mObservacao->setReadOnly(true);
    mObservacao->clear();
    (new QVBoxLayout(this))->addWidget(mObservacao);
    resize(480, 240);
}
