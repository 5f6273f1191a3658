#pragma once

#include "platform/ui/PageControl.h"

#include <QApplication>
#include <QStringList>
#include <QWidget>

// Every visible page of every tab control of a window, chosen as a click on
// its tab does, with the focus walked through the page's controls as a
// clerk's Tab would; the names of the pages shown.
inline QStringList PercorreAbas(QWidget& janela)
{
    QStringList percorridas;
    for (ui::PageControl* controle : janela.findChildren<ui::PageControl*>()) {
        for (int i = 0; i < controle->count(); ++i) {
            if (!controle->isTabVisible(i) || !controle->isVisible())
                continue;
            controle->setCurrentIndex(i);
            QApplication::processEvents();
            percorridas << controle->widget(i)->objectName();
            for (QWidget* w : controle->widget(i)->findChildren<QWidget*>())
                if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
                    w->setFocus(Qt::TabFocusReason);
                    QApplication::processEvents();
                }
        }
    }
    return percorridas;
}
