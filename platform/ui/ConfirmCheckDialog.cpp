/*
 * Builds a Yes/No box with a message and a check box, placed in pixels from the Options, and runs
 * it modally. Each button sets its own modal result, and ConfirmWithCheck() wraps the whole round:
 * it seeds the box, shows it, and brings back the answer and the tick.
 */
#include "platform/ui/ConfirmCheckDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace ui {

ConfirmCheckDialog::ConfirmCheckDialog(const Options& options, QWidget* owner)
    : Form(owner)
{
    setObjectName(QStringLiteral("ConfirmCheckDialog"));
    setWindowTitle(options.caption);
    setFixedHeight(options.height);
    // With the default options this is 8 + 300 + 16 = 324 pixels.
    setMinimumWidth(options.checkLeft + options.checkWidth + 16);
    message = new QLabel(options.text, this);
    message->setObjectName(QStringLiteral("message"));
    message->setGeometry(8, 8, options.checkLeft + options.checkWidth, options.checkTop - 16);
    message->setWordWrap(true);
    check = new QCheckBox(options.checkCaption, this);
    check->setObjectName(QStringLiteral("check"));
    check->setGeometry(options.checkLeft, options.checkTop - 40, options.checkWidth, 20);
    check->setChecked(options.checked);
    yes = new QPushButton(buttonCaption(mbYes), this);
    yes->setObjectName(QStringLiteral("yes"));
    no = new QPushButton(buttonCaption(mbNo), this);
    no->setObjectName(QStringLiteral("no"));
    // Both buttons hang 40 pixels above the bottom edge: the default height of 150 puts them at y
    // 110, with x at 8 and 108.
    yes->setGeometry(options.checkLeft, options.height - 40, 90, 28);
    no->setGeometry(options.checkLeft + 100, options.height - 40, 90, 28);
    yes->setDefault(true);
    connect(yes, &QPushButton::clicked, this, [this] { setModalResult(mrYes); });
    connect(no, &QPushButton::clicked, this, [this] { setModalResult(mrNo); });
}

QString ConfirmCheckDialog::text() const
{
    return message->text();
}

bool ConfirmCheckDialog::isChecked() const
{
    return check->isChecked();
}

TModalResult ConfirmWithCheck(const ConfirmCheckDialog::Options& options, bool& checked, QWidget* owner)
{
    // The caller's `checked` overrides options.checked, and the copy leaves the caller's options
    // untouched.
    ConfirmCheckDialog::Options o = options;
    o.checked = checked;
    ConfirmCheckDialog dialog(o, owner);
    const TModalResult result = dialog.ShowModal() == mrYes ? mrYes : mrNo;
    // The tick is written back after No as well as after Yes.
    checked = dialog.isChecked();
    return result;
}

} // namespace ui
