#pragma once

// Small helpers the XML import's units share.
#include "platform/rtl/Abort.h"
#include "platform/ui/Dialogs.h"

#include <QString>
#include <QWidget>

#include <cmath>

// A code of three digits, zeros on the left.
inline QString Preenche3(const QString& codigo)
{
    return codigo.trimmed().rightJustified(3, u'0');
}

// The value rounded to a whole number, as text.
inline QString Inteiro(double valor)
{
    return QString::number(std::llround(valor));
}

// A warning, the focus on the control at fault when there is one, and the
// action stops.
[[noreturn]] inline void Recusa(const QString& Texto, QWidget* Foco = nullptr)
{
    ui::MessageDlg(Texto, ui::mtWarning, ui::mbOK);
    if (Foco)
        Foco->setFocus();
    rtl::Abort();
}
