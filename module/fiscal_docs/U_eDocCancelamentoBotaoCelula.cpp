/*
 * Draws a push button inside the right end of a grid cell and routes clicks on it, and Enter in
 * the cell's editor, to two callbacks given at construction. Painting and hit testing share
 * RetanguloBotao, so the button reacts exactly where it is drawn.
 */
#include "module/fiscal_docs/U_eDocCancelamentoBotaoCelula.h"

#include "platform/ui/Application.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

TBotaoCelula::TBotaoCelula(QObject* parent, const QString& legenda, std::function<void()> clique,
                           std::function<void()> enter)
    : QStyledItemDelegate(parent)
    , m_legenda(legenda)
    , m_clique(std::move(clique))
    , m_enter(std::move(enter))
{
}

// The button is two pixels wider than the cell is high, capped at the cell's width, then inset by
// one pixel on each side. A cell at 0,0 of 100 by 20 gives a width of 22 from x 78, and after the
// inset x 79 to 98 and y 1 to 18.
QRect TBotaoCelula::RetanguloBotao(const QRect& celula)
{
    const int largura = std::min(celula.height() + 2, celula.width());
    return QRect(celula.right() - largura + 1, celula.top(), largura, celula.height()).adjusted(1, 1, -1, -1);
}

void TBotaoCelula::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const
{
    QStyleOptionViewItem texto = option;
    const QRect botao = RetanguloBotao(option.rect);
    texto.rect.setRight(botao.left() - 1);
    QStyledItemDelegate::paint(painter, texto, index);
    QStyleOptionButton b;
    b.rect = botao;
    b.text = m_legenda;
    b.state = QStyle::State_Raised;
    if (index.flags() & Qt::ItemIsEditable)
        b.state |= QStyle::State_Enabled;
    QApplication::style()->drawControl(QStyle::CE_PushButton, &b, painter);
}

bool TBotaoCelula::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                               const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            RetanguloBotao(option.rect).contains(mouse->position().toPoint())) {
            if (index.flags() & Qt::ItemIsEditable)
                ui::guard([this] { m_clique(); });
            // The release is consumed even when the cell is not editable, so the base delegate
            // never sees it.
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool TBotaoCelula::eventFilter(QObject* editor, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(event)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            auto* campo = static_cast<QWidget*>(editor);
            // The value is committed before m_enter runs, because that callback reads it from the
            // row.
            Q_EMIT commitData(campo);
            Q_EMIT closeEditor(campo, QAbstractItemDelegate::NoHint);
            ui::guard([this] { m_enter(); });
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(editor, event);
}
