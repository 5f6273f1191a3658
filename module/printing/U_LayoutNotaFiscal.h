#pragma once

#include "module/framework/C_EntryGrid5.h"

class TF_LayoutNotaFiscalDetalhe;

namespace ui {
class DataGrid;
}

// "Layout Nota Fiscal": the print layouts of invoices printed on pre-printed
// forms (KORDA_FIS.LAYOUT_NOTA_FISCAL), each opened in its editor with the
// report designer. The e-document managers also create it, without showing
// it, to give the current printer the paper form of those invoices.
class TF_LayoutNotaFiscal : public TF_EntryGrid5 {
    Q_OBJECT
public:
    explicit TF_LayoutNotaFiscal(QWidget* AOwner = nullptr);
    ~TF_LayoutNotaFiscal() override;

    ui::DataGrid* cxGrid1 = nullptr;

    void FormCreate();
    void FormDestroy();
    void FormShow(QObject* Sender) override;
    void MainTableAfterInsert(db::Dataset& DataSet);
    void B_NovoClick(QObject* Sender);
    void B_AlteraClick(QObject* Sender) override;
    void B_ExcluiClick(QObject* Sender) override;

    // Defines (or redefines) the module's paper form FormName of ax by ay
    // centimetres on the current printer and makes its next jobs use it;
    // without a printer it does nothing.
    void SetCustomForm(const QString& FormName, int ax, int ay);
    // Stores FormName as the form of the current printer's default settings.
    void SetFormToPrinter(const QString& FormName);
};

extern TF_LayoutNotaFiscal* F_LayoutNotaFiscal;
