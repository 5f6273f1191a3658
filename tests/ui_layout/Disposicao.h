#pragma once

#include "platform/ui/ScreenFit.h"
#include "platform/ui/testing/LayoutCheck.h"

#include <QCoreApplication>
#include <QScrollArea>
#include <QSet>
#include <QTabWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

// The window as it opens on each screen the clerks use, every page of its
// tab controls brought forward in turn: it fits the screen at the size its
// content asks for (a maximised one takes the screen, as the window manager
// gives it), its title bar inside, and every shown control is reachable and
// as large as its text needs.
inline void VerificaEmCadaTela(QWidget& janela,
                               std::initializer_list<QSize> telas = {QSize(1280, 800), QSize(1600, 1000)})
{
    const bool maximizada = janela.windowState() & Qt::WindowMaximized;
    for (const QSize tela : telas) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(tela.width()).arg(tela.height()).toStdString());
        const QRect area(QPoint(), tela);
        const QMargins moldura = ui::windowFrame(&janela);
        if (maximizada) {
            janela.setGeometry(area.marginsRemoved(moldura));
        } else {
            ui::fitToArea(&janela, area);
            const QSize espaco = tela.shrunkBy(moldura);
            EXPECT_GE(janela.width(), std::min(janela.sizeHint().width(), espaco.width()));
            EXPECT_GE(janela.height(), std::min(janela.sizeHint().height(), espaco.height()));
        }
        QCoreApplication::processEvents();
        EXPECT_GE(janela.frameGeometry().top(), 0) << "the title bar stays on the screen";
        EXPECT_GE(janela.frameGeometry().left(), 0);
        EXPECT_LE(janela.frameGeometry().width(), tela.width());
        EXPECT_LE(janela.frameGeometry().height(), tela.height());
        QSet<QString> faltas;
        for (const QString& f : ui::testing::layoutFaults(janela))
            faltas << f;
        for (QTabWidget* abas : janela.findChildren<QTabWidget*>()) {
            const int antes = abas->currentIndex();
            for (int i = 0; i < abas->count(); ++i) {
                if (!abas->isVisible() || !abas->isTabVisible(i) || !abas->isTabEnabled(i))
                    continue;
                abas->setCurrentIndex(i);
                QCoreApplication::processEvents();
                for (const QString& f : ui::testing::layoutFaults(janela))
                    faltas << abas->tabText(i) + QStringLiteral(": ") + f;
            }
            abas->setCurrentIndex(antes);
        }
        QStringList lista(faltas.begin(), faltas.end());
        std::sort(lista.begin(), lista.end());
        EXPECT_TRUE(lista.isEmpty()) << lista.join(QLatin1Char('\n')).toStdString();
    }
}
