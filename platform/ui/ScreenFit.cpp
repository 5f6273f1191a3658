#include "platform/ui/ScreenFit.h"

#include <QApplication>
#include <QFrame>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

namespace {
// Marks the scroll areas scrollContents made, so contentLayout finds them.
constexpr char kRolagemDoCorpo[] = "scrollContentsArea";
} // namespace

QScrollArea* scrollContents(QWidget* container, const QString& name)
{
    QLayout* conteudo = container->layout();
    auto* corpo = new QWidget;
    corpo->setObjectName(name + QStringLiteral("Corpo"));
    if (conteudo)
        corpo->setLayout(conteudo); // takes the layout and its widgets over
    auto* rolagem = new QScrollArea(container);
    rolagem->setObjectName(name);
    rolagem->setProperty(kRolagemDoCorpo, true);
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setWidgetResizable(true);
    rolagem->setWidget(corpo);
    auto* fora = new QVBoxLayout(container);
    fora->setContentsMargins(0, 0, 0, 0);
    fora->addWidget(rolagem);
    container->updateGeometry(); // the window's layout forgets the old height
    // Enter and Tab move the focus in code, which scrolls nothing by itself:
    // the control that takes the focus is brought into view.
    QObject::connect(qApp, &QApplication::focusChanged, rolagem, [rolagem](QWidget*, QWidget* agora) {
        if (agora && rolagem->widget() && rolagem->widget()->isAncestorOf(agora))
            rolagem->ensureWidgetVisible(agora);
    });
    return rolagem;
}

QLayout* contentLayout(QWidget* container)
{
    for (auto* rolagem : container->findChildren<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly))
        if (rolagem->property(kRolagemDoCorpo).toBool() && rolagem->widget())
            return rolagem->widget()->layout();
    return container->layout();
}

void scrollPages(QTabWidget* pages)
{
    for (int i = 0; i < pages->count(); ++i)
        if (QWidget* page = pages->widget(i); page->layout())
            scrollContents(page, QStringLiteral("sbx") + page->objectName());
}

namespace {

QMargins frameOf(const QWidget* w)
{
    const QRect inner = w->geometry(), outer = w->frameGeometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

} // namespace

QMargins windowFrame(const QWidget* window)
{
    // A window shown a moment ago may not be framed yet (the window manager
    // answers later): its own null frame would put its title bar off screen.
    if (window->isVisible())
        if (const QMargins m = frameOf(window); !m.isNull())
            return m;
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w != window && w->isVisible() && !(w->windowFlags() & Qt::FramelessWindowHint))
            if (const QMargins m = frameOf(w); !m.isNull())
                return m;
    if (window->windowFlags() & Qt::FramelessWindowHint)
        return {};
    const QStyle* style = window->style();
    const int border = std::max(1, style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, window));
    const int title = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    return {border, title + border, border, border};
}

namespace {

// The window's size hint with its scrolled bodies whole: a scroll area hints
// at a bounded size, so a window of one would open with its content hidden
// behind the bars although the screen has room for it.
QSize contentHint(const QWidget* window)
{
    QSize falta(0, 0);
    for (const QScrollArea* rolagem : window->findChildren<QScrollArea*>())
        if (rolagem->property(kRolagemDoCorpo).toBool() && rolagem->widget())
            falta = falta.expandedTo(rolagem->widget()->sizeHint() - rolagem->sizeHint());
    return window->sizeHint() + falta;
}

} // namespace

void fitToArea(QWidget* window, const QRect& area)
{
    if (area.isEmpty() || (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    window->ensurePolished();
    const QMargins moldura = windowFrame(window);
    const QSize espaco = area.size().shrunkBy(moldura);
    // A size set in code is the least it takes; what its content asks for
    // comes on top (a form designed small grows to its controls).
    const QSize desenhado = window->testAttribute(Qt::WA_Resized) ? window->size() : QSize(0, 0);
    window->resize(desenhado.expandedTo(contentHint(window))
                       .expandedTo(window->minimumSizeHint())
                       .boundedTo(espaco)
                       .expandedTo(window->minimumSize().boundedTo(espaco)));
    QRect posto(window->pos(), window->size().grownBy(moldura));
    posto.moveRight(std::min(posto.right(), area.right()));
    posto.moveBottom(std::min(posto.bottom(), area.bottom()));
    posto.moveLeft(std::max(posto.left(), area.left()));
    posto.moveTop(std::max(posto.top(), area.top()));
    // Shown but not framed yet, a window is moved by its inside: the frame
    // the window manager adds then goes around that point.
    const bool porDentro =
        window->isVisible() && frameOf(window).isNull() && !(window->windowFlags() & Qt::FramelessWindowHint);
    window->move(porDentro ? posto.topLeft() + QPoint(moldura.left(), moldura.top()) : posto.topLeft());
}

void fitToScreen(QWidget* window)
{
    QWidget* dono = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (QScreen* tela = dono ? dono->screen() : window->screen())
        fitToArea(window, tela->availableGeometry());
}

int widthForText(const QLineEdit* edit, const QString& sample)
{
    // The line edit's own hint is 17 'x' wide plus everything around the text.
    const QFontMetrics fm = edit->fontMetrics();
    return edit->sizeHint().width() - fm.horizontalAdvance(QLatin1Char('x')) * 17 +
           fm.horizontalAdvance(sample) + 2;
}

void fitDateWidth(QLineEdit* edit)
{
    edit->setFixedWidth(std::max(90, widthForText(edit, QStringLiteral("00/00/0000"))));
}

} // namespace ui
