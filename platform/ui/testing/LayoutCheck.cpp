#include "platform/ui/testing/LayoutCheck.h"

#include "platform/ui/DataEdit.h"
#include "platform/ui/ScreenFit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>

namespace ui::testing {

namespace {

QString nome(const QWidget* w)
{
    QString texto =
        w->objectName().isEmpty() ? QString::fromUtf8(w->metaObject()->className()) : w->objectName();
    if (auto* l = qobject_cast<const QLabel*>(w))
        texto += QStringLiteral(" '") + l->text() + QLatin1Char('\'');
    else if (auto* b = qobject_cast<const QAbstractButton*>(w))
        texto += QStringLiteral(" '") + b->text() + QLatin1Char('\'');
    return texto;
}

// A control the user works with; the parts of a compound control (a combo's
// line edit, a grid's viewport) are checked with their owner.
bool controle(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QScrollArea*>(w) ||
           (qobject_cast<const QLabel*>(w) && !static_cast<const QLabel*>(w)->text().isEmpty());
}

bool parteDeOutro(const QWidget* w, const QWidget& janela)
{
    for (const QWidget* p = w->parentWidget(); p && p != &janela; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QComboBox*>(p) ||
            qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QLineEdit*>(p) ||
            qobject_cast<const QPlainTextEdit*>(p) || qobject_cast<const QTextEdit*>(p) ||
            qobject_cast<const QTabBar*>(p) || qobject_cast<const QToolBar*>(p))
            return true;
    return false;
}

// The widget whose whole area the user can bring into view: the content of
// the nearest scroll area, else the window.
const QWidget* raiz(const QWidget* w, const QWidget& janela)
{
    for (const QWidget* p = w->parentWidget(); p && p != &janela; p = p->parentWidget())
        if (auto* area = qobject_cast<const QScrollArea*>(
                p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr);
            area && area->widget() == p)
            return p;
    return &janela;
}

bool dataEdit(const QWidget* w)
{
    return qobject_cast<const ui::DateEdit*>(w) || qobject_cast<const ui::DataDateEdit*>(w);
}

void verificaLargura(const QWidget* w, QStringList& faltas)
{
    int precisa = 0;
    if (dataEdit(w))
        precisa = ui::widthForText(static_cast<const QLineEdit*>(w), QStringLiteral("00/00/0000"));
    else if (auto* l = qobject_cast<const QLabel*>(w); l && !l->wordWrap())
        precisa = l->minimumSizeHint().width();
    else if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w))
        precisa = w->sizeHint().width();
    else if (qobject_cast<const QComboBox*>(w))
        precisa = w->minimumSizeHint().width();
    // A short text (a code, a number, a date) shows whole; a long one may
    // scroll inside its edit.
    const QLineEdit* linha = qobject_cast<const QLineEdit*>(w);
    if (auto* combo = qobject_cast<const QComboBox*>(w); combo && combo->lineEdit())
        linha = combo->lineEdit();
    if (linha && !linha->text().isEmpty() && linha->text().size() <= 10) {
        const int texto =
            ui::widthForText(linha, linha->text()) + (w != linha ? w->width() - linha->width() : 0);
        precisa = std::max(precisa, texto);
    }
    if (precisa > w->width())
        faltas << QStringLiteral("%1: largura %2 < %3").arg(nome(w)).arg(w->width()).arg(precisa);
    if ((qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
         qobject_cast<const QAbstractSpinBox*>(w)) &&
        w->height() < w->minimumSizeHint().height())
        faltas << QStringLiteral("%1: altura %2 < %3")
                      .arg(nome(w))
                      .arg(w->height())
                      .arg(w->minimumSizeHint().height());
}

void verificaTitulos(const QTableView* grade, QStringList& faltas)
{
    const QHeaderView* cab = grade->horizontalHeader();
    if (!cab->isVisible() || !grade->model())
        return;
    const int margem = 2 * grade->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, cab);
    for (int c = 0; c < cab->count(); ++c) {
        if (cab->isSectionHidden(c) || cab->sectionSize(c) == 0)
            continue;
        const QString titulo = grade->model()->headerData(c, Qt::Horizontal).toString();
        const int precisa = cab->fontMetrics().horizontalAdvance(titulo) + margem;
        if (cab->sectionSize(c) < precisa)
            faltas << QStringLiteral("%1: coluna '%2' largura %3 < %4")
                          .arg(nome(grade), titulo)
                          .arg(cab->sectionSize(c))
                          .arg(precisa);
    }
}

} // namespace

QStringList layoutFaults(QWidget& janela)
{
    QStringList faltas;
    struct Posto {
        const QWidget* w;
        const QWidget* raiz;
        QRect area;
    };
    QList<Posto> postos;
    for (QWidget* w : janela.findChildren<QWidget*>()) {
        if (!w->isVisible() || !controle(w) || parteDeOutro(w, janela) || qobject_cast<QScrollBar*>(w))
            continue;
        const QWidget* r = raiz(w, janela);
        // Every parent up to the reachable area clips what lies outside it.
        bool fora = false;
        for (const QWidget* p = w->parentWidget(); p && !fora; p = p == r ? nullptr : p->parentWidget()) {
            const QRect emP(w->mapTo(p, QPoint()), w->size());
            if (!p->rect().contains(emP)) {
                faltas << QStringLiteral("%1: fora de %2 (%3,%4 %5x%6 em %7x%8)")
                              .arg(nome(w), nome(p))
                              .arg(emP.x())
                              .arg(emP.y())
                              .arg(emP.width())
                              .arg(emP.height())
                              .arg(p->width())
                              .arg(p->height());
                fora = true;
            }
        }
        verificaLargura(w, faltas);
        if (auto* grade = qobject_cast<QTableView*>(w))
            verificaTitulos(grade, faltas);
        postos.push_back({w, r, QRect(w->mapTo(r, QPoint()), w->size())});
    }
    for (qsizetype i = 0; i < postos.size(); ++i)
        for (qsizetype j = i + 1; j < postos.size(); ++j) {
            const Posto& a = postos[i];
            const Posto& b = postos[j];
            if (a.raiz != b.raiz || a.w->isAncestorOf(b.w) || b.w->isAncestorOf(a.w))
                continue;
            if (a.area.intersects(b.area))
                faltas << QStringLiteral("%1 sobre %2").arg(nome(a.w), nome(b.w));
        }
    return faltas;
}

} // namespace ui::testing
