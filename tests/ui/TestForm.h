/*
 * Builds the entry form that the form tests act on, with a code edit and its lookup button, a name
 * edit, a memo and two buttons. Handlers bound in the constructor count exits and deletions and
 * either refuse, abort or throw, so a test can see which path an event took.
 */
#pragma once

#include "platform/rtl/Abort.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

// A small screen as module forms are written: named controls, a code edit
// with its lookup button, handlers bound through the event slots.
class TF_Teste : public ui::Form {
    Q_OBJECT
public:
    explicit TF_Teste(QWidget* parent = nullptr)
        : ui::Form(parent) {
        setObjectName(QStringLiteral("F_Teste"));
        auto* layout = new QVBoxLayout(this);
        // Qt's default tab order follows creation order: code, name, memo, then the two buttons,
        // with the lookup button left out by its focus policy.
        Edit_Codigo = ui::create<QLineEdit>(this, QStringLiteral("Edit_Codigo"));
        b_Codigo = ui::create<QToolButton>(this, QStringLiteral("b_Codigo"));
        b_Codigo->setFocusPolicy(Qt::NoFocus); // a speed button takes no focus
        Edit_Nome = ui::create<QLineEdit>(this, QStringLiteral("Edit_Nome"));
        Memo_Obs = ui::create<QPlainTextEdit>(this, QStringLiteral("Memo_Obs"));
        B_Exclui = ui::create<QPushButton>(this, QStringLiteral("B_Exclui"));
        B_Falha = ui::create<QPushButton>(this, QStringLiteral("B_Falha"));
        // The casts give the list one element type, which its deduction needs.
        for (QWidget* w : {static_cast<QWidget*>(Edit_Codigo), static_cast<QWidget*>(b_Codigo),
                           static_cast<QWidget*>(Edit_Nome), static_cast<QWidget*>(Memo_Obs),
                           static_cast<QWidget*>(B_Exclui), static_cast<QWidget*>(B_Falha)})
            layout->addWidget(w);

        // This link is what lets F3 in the edit find the button to click.
        ui::attachLookupButton(Edit_Codigo, b_Codigo);
        ui::events(b_Codigo).OnClick = ui::method(this, &TF_Teste::b_CodigoClick);
        ui::events(Edit_Codigo).OnExit = ui::method(this, &TF_Teste::Edit_CodigoExit);
        ui::events(B_Exclui).OnClick = ui::method(this, &TF_Teste::B_ExcluiClick);
        ui::events(B_Falha).OnClick = ui::method(this, &TF_Teste::B_FalhaClick);
    }

    void b_CodigoClick(QObject*) {
        QString code = Edit_Codigo->text();
        // A cancelled query returns before the text is changed or the exit handler runs.
        if (!ui::InputQuery(QStringLiteral("Pesquisa"), QStringLiteral("Código:"), code))
            return;
        // A lookup's choice behaves as a typed code: the exit handler follows.
        Edit_Codigo->setText(code);
        // Called directly because the focus never left the edit. A chosen "0" would be refused
        // here just like a typed one.
        ui::events(Edit_Codigo).OnExit(Edit_Codigo);
    }

    void Edit_CodigoExit(QObject*) {
        // Counted before the check, so refused exits count as well.
        ++exits;
        if (Edit_Codigo->text() == QStringLiteral("0")) {
            ui::MessageDlg(QStringLiteral("Atenção! Código inválido."), ui::mtWarning, ui::mbOK);
            rtl::Abort();
        }
    }

    void B_ExcluiClick(QObject*) {
        if (ui::MessageDlg(QStringLiteral("Deseja excluir registro?"), ui::mtConfirmation, ui::mbYesNo) !=
            ui::mrYes)
            rtl::Abort();
        ++deleted;
    }

    // An ordinary exception, unlike Abort, is reported to the exception hook or shown as an error.
    void B_FalhaClick(QObject*) { throw std::runtime_error("ORA-00001: restrição exclusiva violada"); }

    QLineEdit* Edit_Codigo;
    QToolButton* b_Codigo;
    QLineEdit* Edit_Nome;
    QPlainTextEdit* Memo_Obs;
    QPushButton* B_Exclui;
    QPushButton* B_Falha;
    int exits = 0;
    int deleted = 0;
};
