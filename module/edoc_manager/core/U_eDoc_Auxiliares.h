#pragma once

// Helpers the electronic-document units share.
#include "module/framework/U_Auxiliares.h"
#include "module/framework/U_DataModule_Library.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

#include <QByteArray>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSettings>
#include <QString>

// An edit that takes up to `digitos` digits.
inline QLineEdit* NumeroEdit(QWidget* parent, const QString& nome, int digitos)
{
    auto* edit = ui::create<QLineEdit>(parent, nome);
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,%1}").arg(digitos)), edit));
    return edit;
}

// Shows the error and goes on.
inline void Erro(const QString& texto)
{
    ui::MessageDlg(texto, ui::mtError, ui::mbOK);
}

// A setting of the workstation: the environment variable first, else the
// stored setting.
inline QString Configuracao(const char* variavel, const QString& chave)
{
    const QByteArray ambiente = qgetenv(variavel);
    if (!ambiente.isEmpty())
        return QString::fromLocal8Bit(ambiente);
    return QSettings(QStringLiteral("Korda"), QStringLiteral("NotaEntrada")).value(chave).toString();
}
