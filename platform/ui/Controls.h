#pragma once

#include <QString>
#include <QWidget>

namespace ui {

// Creates a control with the system's name as its object name, so that
// FindComponent and the tests find it: `auto* B_Grava = ui::create<QToolButton>(bar, u"B_Grava");`
template <class T> T* create(QWidget* parent, const QString& name) {
    auto* control = new T(parent);
    control->setObjectName(name);
    return control;
}

// The control of that name below `owner` (case-insensitive, as Delphi's
// FindComponent); nullptr when there is none.
QObject* FindComponent(const QObject* owner, const QString& name);

// ReadOnly of edits, memos, spin and date edits; other controls (combo boxes,
// check boxes, buttons) refuse mouse and keyboard changes while read-only.
void setReadOnly(QWidget* control, bool readOnly);
bool isReadOnly(const QWidget* control);

// Delphi's Visible: the control's own flag, whether or not its window is
// showing (QWidget::isVisible() is false on a hidden form).
void setShown(QWidget* control, bool shown);
bool isShown(const QWidget* control);

// The three looks of a computed value edit:
// Released: editable, light yellow ($00AEFFFF) with a black font;
// Computed: read-only, button face with a gray ($00808080) font;
// NotApplicable: disabled on the menu colour.
enum class ValueMode { Released, Computed, NotApplicable };
void setValueMode(QWidget* edit, ValueMode mode);

} // namespace ui
