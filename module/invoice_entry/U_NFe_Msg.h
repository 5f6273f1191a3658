#pragma once

#include "module/invoice_entry/U_NFe.h"

#include "platform/ui/Form.h"

class QFrame;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

// Lists the requested invoices for which no NF-e text was built, with a
// hint on the usual cause (a postal code without city).
class TF_NFe_Msg : public ui::Form {
    Q_OBJECT
public:
    explicit TF_NFe_Msg(QWidget* AOwner = nullptr);

    QFrame* Panel1 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QFrame* Panel2 = nullptr;
    QTableWidget* StringGrid1 = nullptr;
    QFrame* Panel_Dica = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QPlainTextEdit* Memo_Dica = nullptr;
    QFrame* Panel3 = nullptr;
    QPushButton* BitBtn_Dica = nullptr;
    QPushButton* BitBtn_Ok = nullptr;

    void FormShow(QObject* Sender);
    void BitBtn_DicaClick(QObject* Sender);
    void BitBtn_OkClick(QObject* Sender);
    // Rows 1 to mtx_linha of the list: its columns 2 to 4 in the grid.
    void preencher_grid(const TMnota& mtx_nota, int mtx_linha);
};

extern TF_NFe_Msg* F_NFe_Msg;
