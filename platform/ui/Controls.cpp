/*
 * Supplies Delphi-like control helpers: lookup by name, read-only state, visibility and the looks
 * of a value edit. Read-only state is kept in a dynamic property; editors with a read-only mode of
 * their own also get that switched, and other widgets get an event filter that consults the
 * property. setValueMode() builds on this and on the colour setters.
 */
#include "platform/ui/Controls.h"

#include "platform/ui/Colors.h"

#include <QAbstractSpinBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace ui {

namespace {

const char* const kReadOnlyProperty = "korda_readOnly";

// Swallows what would change a control without a ReadOnly of its own; Tab
// still moves on, and the form's previewed keys have run before this.
class ReadOnlyFilter : public QObject {
public:
    explicit ReadOnlyFilter(QObject* parent)
        : QObject(parent) {
        // setReadOnly() searches for this name before it adds a filter, so repeated calls do not
        // stack several on one control.
        setObjectName(QStringLiteral("korda_readOnly"));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The property is read at each event, so the filter can stay installed: clearing the
        // property is enough to let input through again.
        if (!watched->property(kReadOnlyProperty).toBool())
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            return key != Qt::Key_Tab && key != Qt::Key_Backtab;
        }
        default:
            return false;
        }
    }
};

} // namespace

QObject* FindComponent(const QObject* owner, const QString& name) {
    // An empty name would match a child that has no name.
    if (name.isEmpty())
        return nullptr;
    // An exact match wins over one that differs only in case; the slower walk runs only when there
    // is none.
    if (QObject* exact = owner->findChild<QObject*>(name))
        return exact;
    const auto all = owner->findChildren<QObject*>();
    for (QObject* child : all)
        if (child->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return child;
    return nullptr;
}

void setReadOnly(QWidget* control, bool readOnly) {
    control->setProperty(kReadOnlyProperty, readOnly);
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setReadOnly(readOnly);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(control))
        memo->setReadOnly(readOnly);
    else if (auto* rich = qobject_cast<QTextEdit*>(control))
        rich->setReadOnly(readOnly);
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(control))
        spin->setReadOnly(readOnly);
    else if (!control->findChild<ReadOnlyFilter*>(QStringLiteral("korda_readOnly"),
                                                  Qt::FindDirectChildrenOnly))
        control->installEventFilter(new ReadOnlyFilter(control));
}

bool isReadOnly(const QWidget* control) {
    // Reports what setReadOnly() stored; a direct call to the widget's own setReadOnly() does not
    // show here.
    return control->property(kReadOnlyProperty).toBool();
}

void setShown(QWidget* control, bool shown) {
    control->setVisible(shown);
}

bool isShown(const QWidget* control) {
    return !control->isHidden();
}

void setValueMode(QWidget* edit, ValueMode mode) {
    switch (mode) {
    case ValueMode::Released:
        // Enabling comes first because the edit may come from NotApplicable, which disables it.
        edit->setEnabled(true);
        setReadOnly(edit, false);
        setControlColor(edit, 0x00AEFFFF);
        setFontColor(edit, clBlack);
        break;
    case ValueMode::Computed:
        edit->setEnabled(true);
        setReadOnly(edit, true);
        setControlColor(edit, clBtnFace);
        setFontColor(edit, clGray);
        break;
    case ValueMode::NotApplicable:
        // The read-only flag and the stored font colour stay from the earlier mode; the other two
        // modes set both anew.
        edit->setEnabled(false);
        setControlColor(edit, clMenu);
        break;
    }
}

} // namespace ui
