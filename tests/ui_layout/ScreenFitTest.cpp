#include "platform/ui/ScreenFit.h"
#include "platform/ui/testing/LayoutCheck.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A window whose body holds forty edits, far taller than the window.
struct Janela {
    QWidget janela;
    QWidget* corpo = new QWidget(&janela);
    QList<QLineEdit*> edits;
    Janela()
    {
        auto* fora = new QVBoxLayout(&janela);
        fora->addWidget(corpo);
        auto* dentro = new QVBoxLayout(corpo);
        for (int i = 0; i < 40; ++i) {
            auto* e = new QLineEdit(corpo);
            e->setObjectName(u"edit%1"_s.arg(i));
            dentro->addWidget(e);
            edits << e;
        }
    }
};

} // namespace

TEST(ScreenFitTest, ABodyTallerThanTheScreenScrollsAndFollowsTheFocus)
{
    Janela j;
    EXPECT_GT(j.janela.minimumSizeHint().height(), 800);
    QLayout* dentro = j.corpo->layout();
    EXPECT_EQ(ui::contentLayout(j.corpo), dentro);
    QScrollArea* rolagem = ui::scrollContents(j.corpo, u"sbxCorpo"_s);
    // What is added later goes into the scrolled body, not beside it.
    EXPECT_EQ(ui::contentLayout(j.corpo), dentro);
    EXPECT_EQ(rolagem->widget()->layout(), dentro);
    EXPECT_EQ(rolagem->objectName(), u"sbxCorpo"_s);
    EXPECT_EQ(rolagem->widget()->objectName(), u"sbxCorpoCorpo"_s);
    EXPECT_TRUE(j.corpo->isAncestorOf(j.edits.last()));
    EXPECT_EQ(j.corpo->findChild<QLineEdit*>(u"edit39"_s), j.edits.last());
    EXPECT_LT(j.janela.minimumSizeHint().height(), 800);

    j.janela.resize(400, 2000);
    j.janela.move(700, 300);
    ui::fitToArea(&j.janela, QRect(0, 0, 1280, 800));
    // Not shown yet: room is left for the title bar and border it will get.
    const QMargins moldura = ui::windowFrame(&j.janela);
    EXPECT_GT(moldura.top(), moldura.bottom());
    EXPECT_EQ(j.janela.height(), 800 - moldura.top() - moldura.bottom());
    EXPECT_EQ(j.janela.pos(), QPoint(700, 0));
    j.janela.show();
    QApplication::setActiveWindow(&j.janela);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&j.janela));
    EXPECT_TRUE(ui::testing::layoutFaults(j.janela).isEmpty())
        << ui::testing::layoutFaults(j.janela).join(u'\n').toStdString();

    EXPECT_EQ(rolagem->verticalScrollBar()->value(), 0);
    j.edits.last()->setFocus();
    QApplication::processEvents();
    EXPECT_GT(rolagem->verticalScrollBar()->value(), 0);
    const QPoint topo = j.edits.last()->mapTo(rolagem->viewport(), QPoint());
    EXPECT_TRUE(rolagem->viewport()->rect().contains(QRect(topo, j.edits.last()->size())));
}

// A window designed small (a base form's fixed size) opens at what its
// content needs; a maximised one is left to the window manager.
TEST(ScreenFitTest, AWindowDesignedSmallGrowsToItsContent)
{
    Janela j;
    ui::scrollContents(j.corpo, u"sbxCorpo"_s);
    auto* largo = new QLabel(u"Um rótulo largo que pede mais que o tamanho desenhado da janela"_s, j.corpo);
    ui::contentLayout(j.corpo)->addWidget(largo);
    j.janela.resize(200, 100);
    ui::fitToArea(&j.janela, QRect(0, 0, 1600, 1000));
    EXPECT_GE(j.janela.width(), j.janela.sizeHint().width());
    EXPECT_GE(j.janela.height(), j.janela.sizeHint().height());
    QWidget maximizada;
    maximizada.resize(300, 200);
    maximizada.setWindowState(Qt::WindowMaximized);
    ui::fitToArea(&maximizada, QRect(0, 0, 1280, 800));
    EXPECT_EQ(maximizada.size(), QSize(300, 200));
}

// What the check reports of a window that does not fit: a control outside
// it, a squeezed edit, a date cut beside its calendar, a cut label.
TEST(ScreenFitTest, TheCheckNamesWhatTheUserCannotSeeWhole)
{
    QWidget janela;
    janela.resize(300, 200);
    auto* fora = new QLineEdit(&janela);
    fora->setObjectName(u"fora"_s);
    fora->setGeometry(250, 150, 100, 30);
    auto* baixa = new QLineEdit(&janela);
    baixa->setObjectName(u"baixa"_s);
    baixa->setGeometry(0, 0, 100, 10);
    auto* rotulo = new QLabel(u"Período Emissão"_s, &janela);
    rotulo->setObjectName(u"rotulo"_s);
    rotulo->setGeometry(0, 60, 20, 30);
    janela.show();
    QApplication::processEvents();
    const QStringList faltas = ui::testing::layoutFaults(janela);
    EXPECT_EQ(faltas.size(), 3) << faltas.join(u'\n').toStdString();
    EXPECT_TRUE(faltas.filter(u"fora: fora de"_s).size() == 1) << faltas.join(u'\n').toStdString();
    EXPECT_TRUE(faltas.filter(u"baixa: altura 10 <"_s).size() == 1) << faltas.join(u'\n').toStdString();
    EXPECT_TRUE(faltas.filter(u"rotulo 'Período Emissão': largura 20 <"_s).size() == 1)
        << faltas.join(u'\n').toStdString();
}
