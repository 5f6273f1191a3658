#pragma once

#include <QStyledItemDelegate>

#include <functional>

// A text cell of the cancellation list with a button at its right edge
// (ellipsis or glyph), as the lookups of the list's columns show: a click
// on the button runs the column's lookup; Enter in the cell's editor stores
// the typed value and then runs the list's Enter handling. The button is
// usable only while the cell may be edited.
class TBotaoCelula : public QStyledItemDelegate {
public:
    TBotaoCelula(QObject* parent, const QString& legenda, std::function<void()> clique,
                 std::function<void()> enter);

    // Where the button of a cell is drawn.
    static QRect RetanguloBotao(const QRect& celula);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

protected:
    bool eventFilter(QObject* editor, QEvent* event) override;

private:
    QString m_legenda;
    std::function<void()> m_clique;
    std::function<void()> m_enter;
};
