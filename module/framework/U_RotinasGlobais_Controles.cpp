#include "module/framework/U_RotinasGlobais_Controles.h"

#include "platform/ui/Colors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/PageControl.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Exact class names, as the original matched its edit classes without
// descendants: the Qt edits and the data-aware controls of platform/ui.
bool classIn(const QWidget* w, std::initializer_list<const char*> names)
{
    const char* name = w->metaObject()->className();
    return std::any_of(names.begin(), names.end(), [name](const char* n) { return qstrcmp(name, n) == 0; });
}

// TEdit / TDBEdit and their descendants: line edits other than the numeric box.
bool isPlainEdit(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) && !w->inherits("TNumEdit") &&
           !qobject_cast<const QComboBox*>(w->parentWidget());
}

bool isAnyEdit(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w);
}

bool isRadioGroup(const QWidget* w)
{
    return qobject_cast<const QGroupBox*>(w) && w->findChild<QRadioButton*>() != nullptr;
}

// Controls that are switched as a whole and never walked into.
bool isLeafControl(const QWidget* w)
{
    return isAnyEdit(w) || qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractItemView*>(w) || w->inherits("ui::DataGrid");
}

std::vector<QWidget*> childControls(QWidget* container)
{
    std::vector<QWidget*> result;
    for (QObject* child : container->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w && !w->isWindow())
            result.push_back(w);
    }
    return result;
}

int childControlCount(QWidget* w)
{
    return static_cast<int>(childControls(w).size());
}

int tagOf(const QWidget* w)
{
    bool ok = false;
    const int tag = w->property("Tag").toInt(&ok);
    return ok ? tag : 0;
}

void setEditable(QWidget* control, bool editable, bool keepTabStopWhenReadOnly)
{
    if (editable) {
        control->setEnabled(true);
        ui::setReadOnly(control, false);
        control->setFocusPolicy(Qt::StrongFocus);
        ui::setControlColor(control, ui::clWhite);
    } else {
        ui::setReadOnly(control, true);
        if (!keepTabStopWhenReadOnly)
            control->setFocusPolicy(Qt::NoFocus);
        ui::setControlColor(control, ui::clMenu);
    }
}

} // namespace

void HabilitaControles(QWidget* Container, bool Habilita)
{
    if (!Container)
        return;
    for (QWidget* control : childControls(Container)) {
        if (!isLeafControl(control) && childControlCount(control) > 0)
            HabilitaControles(control, Habilita);
        if (isPlainEdit(control))
            ui::setReadOnly(control, !Habilita);
        else if (isLeafControl(control) || isRadioGroup(control))
            control->setEnabled(Habilita);
    }
}

void HabilitaEdicao(QWidget* Container, int Modo)
{
    if (!Container)
        return;
    for (QWidget* control : childControls(Container)) {
        // A control with one inner control (as the newer editors have) is
        // treated by its own kind, not walked.
        if (!isLeafControl(control) && !isRadioGroup(control) && childControlCount(control) > 1) {
            HabilitaEdicao(control, Modo);
        } else if (isAnyEdit(control) || qobject_cast<QComboBox*>(control)) {
            AjustaCampoEdicao(control, Modo);
        } else if (qobject_cast<QAbstractButton*>(control)) {
            control->setEnabled(Modo == 1);
        } else if (isRadioGroup(control)) {
            if (control->inherits("ui::DataRadioGroup"))
                ui::setReadOnly(control, Modo == 0);
            else
                control->setEnabled(Modo == 1);
        } else if (childControlCount(control) > 1) {
            HabilitaEdicao(control, Modo);
        }
    }
}

void AjustaCampoEdicao(QWidget* Controle, int Habilita)
{
    if (!Controle)
        return;
    const bool editable = Habilita != 0;
    if (classIn(Controle,
                {"QLineEdit", "ui::DataEdit", "QComboBox", "ui::DataLookupCombo", "ui::DataComboBox",
                 "ui::DataDateEdit", "ui::DateEdit", "QDateEdit", "QDateTimeEdit", "QDoubleSpinBox"}))
        setEditable(Controle, editable, false);
    else if (classIn(Controle, {"QPlainTextEdit", "QTextEdit", "ui::DataMemo"}))
        setEditable(Controle, editable, true);
}

void HabilitaCampo(QWidget* Controle, bool Habilita)
{
    AjustaCampoEdicao(Controle, Habilita ? 1 : 0);
}

namespace {

// The Tag of a tool bar's entry: its widget's, else the action's own.
int tagOfAction(const QToolBar* bar, QAction* action)
{
    if (const QWidget* w = bar->widgetForAction(action); w && w->property("Tag").isValid())
        return tagOf(w);
    bool ok = false;
    const int tag = action->property("Tag").toInt(&ok);
    return ok ? tag : 0;
}

// A tool bar lays its entries out itself, by the order of its actions (its
// own extension button is no entry): the entries placed by Tag go first, the
// others keep their order behind them.
void ordenaAcoesBarra(QToolBar* bar)
{
    const QList<QAction*> actions = bar->actions();
    QList<QAction*> ordered;
    for (int t = 0; t < int(actions.size()); ++t) {
        const auto it = std::find_if(actions.begin(), actions.end(),
                                     [bar, t](QAction* a) { return tagOfAction(bar, a) == t; });
        if (it != actions.end() && (*it)->isVisible())
            ordered.push_back(*it);
    }
    for (QAction* action : actions)
        if (!ordered.contains(action))
            ordered.push_back(action);
    if (ordered == actions)
        return;
    // Re-adding an action hands its widget back to the bar; the bar shows it
    // at its next layout, as after the first adding.
    for (QAction* action : actions)
        bar->removeAction(action);
    bar->addActions(ordered);
}

} // namespace

void OrdenaBotoesBarra(QWidget* Barra)
{
    if (!Barra)
        return;
    if (auto* bar = qobject_cast<QToolBar*>(Barra)) {
        ordenaAcoesBarra(bar);
        return;
    }
    const std::vector<QWidget*> controls = childControls(Barra);
    int x = 0;
    for (int t = 0; t < static_cast<int>(controls.size()); ++t) {
        const auto it =
            std::find_if(controls.begin(), controls.end(), [t](QWidget* w) { return tagOf(w) == t; });
        if (it == controls.end() || (*it)->isHidden())
            continue;
        (*it)->move(x, (*it)->y());
        x += (*it)->width();
    }
}

void FocaCampo(QWidget* Controle)
{
    if (!Controle)
        return;
    std::vector<QWidget*> chain;
    for (QWidget* w = Controle; w && !w->isWindow(); w = w->parentWidget())
        chain.push_back(w);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        QWidget* w = *it;
        auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
        auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
        if (tabs && tabs->indexOf(w) >= 0) {
            if (auto* pages = qobject_cast<ui::PageControl*>(tabs))
                pages->setActivePage(w);
            else
                tabs->setCurrentWidget(w);
        }
        if (w->focusPolicy() != Qt::NoFocus && w->isEnabled() && !w->isHidden())
            w->setFocus(Qt::OtherFocusReason);
    }
}
