#pragma once

#include "module/framework/C_Global_Form.h"

#include <QChar>

class QAction;
class QMenu;
class QToolButton;

// The base of small dialogs and grids: a sizeable window with the "&Sair"
// button, Esc closing it through that button (the menu item Sair1), and the
// Enter convention: Enter moves to the next control, in a data grid it
// selects the next column (wrapping to the first).
//
// Handlers are virtual: a descendant overrides B_SairClick or FormKeyPress
// and calls the inherited one, as it would in a form description.
class TF_Single_Form : public TF_Global_Form {
    Q_OBJECT
public:
    explicit TF_Single_Form(QWidget* AOwner = nullptr);

    QMenu* PopupMenu3 = nullptr;
    QAction* Sair1 = nullptr;
    QToolButton* B_Sair = nullptr;

    virtual void B_SairClick(QObject* Sender);
    virtual void Sair1Click(QObject* Sender);
    virtual void FormKeyPress(QObject* Sender, QChar& Key);
};

// The same for the newer line; memos and newer-style grids keep Enter.
class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget* AOwner = nullptr);

    QMenu* PopupMenu3 = nullptr;
    QAction* Sair1 = nullptr;
    QToolButton* B_Sair = nullptr;

    virtual void B_SairClick(QObject* Sender);
    virtual void Sair1Click(QObject* Sender);
    virtual void FormKeyPress(QObject* Sender, QChar& Key);
};
