#pragma once

#include "platform/ui/Form.h"

#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;

namespace ui {

// A Yes/No confirmation carrying one check box whose state the caller reads
// after the answer (a message box with an option). It runs through the
// modal runner, so a test answers it as a form: it may change `check`
// before it returns mrYes or mrNo.
class ConfirmCheckDialog : public Form {
    Q_OBJECT
public:
    struct Options {
        QString caption;
        QString text;
        QString checkCaption;
        bool checked = false;
        int height = 150;  // of the box, in pixels
        int checkLeft = 8; // the check box's place and width
        int checkTop = 100;
        int checkWidth = 300;
    };

    explicit ConfirmCheckDialog(const Options& options, QWidget* owner = nullptr);

    QString text() const;
    bool isChecked() const;

    QLabel* message = nullptr;
    QCheckBox* check = nullptr;
    QPushButton* yes = nullptr;
    QPushButton* no = nullptr;
};

// Shows the confirmation; `checked` holds the box's state on the way in and
// out. Returns mrYes or mrNo (closing the box answers No).
TModalResult ConfirmWithCheck(const ConfirmCheckDialog::Options& options, bool& checked,
                              QWidget* owner = nullptr);

} // namespace ui
