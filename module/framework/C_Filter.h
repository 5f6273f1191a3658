#pragma once

#include "module/framework/C_ToolBarStrip.h"
#include "platform/ui/Form.h"

#include <QChar>

class QToolButton;

// The base of parameter dialogs: "&OK" and "&Cancela" in the tool-bar strip.
// Both simply close the dialog; a descendant overrides B_OKClick with its
// own work, calls the inherited one to close, and sets ModalResult itself
// where its caller needs one. Enter moves to the next control; data grids
// select their next column; memos keep Enter.
class TFilter : public ui::Form, public TToolBarStrip {
    Q_OBJECT
public:
    explicit TFilter(QWidget* AOwner = nullptr);

    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;

    virtual void B_OKClick(QObject* Sender);
    virtual void B_CancelaClick(QObject* Sender);
    virtual void FormKeyPress(QObject* Sender, QChar& Key);
};

// The newer line: "&OK" (SpeedButton2) first stores the focused editor's
// pending value (its exit handler runs), then answers mrOk; "&Cancela"
// (SpeedButton1) does the same and answers mrCancel.
class TFilter5 : public ui::Form, public TToolBarStrip {
    Q_OBJECT
public:
    explicit TFilter5(QWidget* AOwner = nullptr);

    QToolButton* SpeedButton2 = nullptr; // "&OK"
    QToolButton* SpeedButton1 = nullptr; // "&Cancela"

    virtual void SpeedButton2Click(QObject* Sender);
    virtual void SpeedButton1Click(QObject* Sender);
    virtual void FormKeyPress(QObject* Sender, QChar& Key);
};
