#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/rtl/Variant.h"

#include <QObject>
#include <QPointer>

class QAction;
class QToolButton;
class TF_Nota_Entrada_Detalhe_Novo;

namespace ui {
class DataGrid;
}

// The tab "Invoices" (TabInvoice): the invoice's value split, as expenses,
// over export invoices (KORDA_MAT.NOTA_ENTRADA_INVOICE), typed in the grid.
// Each row is written as soon as it is posted or deleted; the footer's sum is
// what the editor's close compares with the invoice's total.
class TNota_Entrada_Invoice : public QObject {
    Q_OBJECT
public:
    explicit TNota_Entrada_Invoice(TF_Nota_Entrada_Detalhe_Novo& Editor);
    ~TNota_Entrada_Invoice() override;

    void SpeedButton4Click(); // add
    void SpeedButton6Click(); // delete the focused row
    // The button of the "Número Invoice" column: picks the export invoice
    // and stores the row with it.
    void NUMERO_INVOICEPropertiesButtonClick();
    // The footer's sum: kept in the editor's valor_total_invoice and checked
    // against the invoice's total.
    void FooterSummaryGetText();
    // The show: the invoice's rows.
    void Vincula();

    void Q_NotaEntradaInvoiceBeforePost(db::Dataset& DataSet);

    QToolButton* SpeedButton4 = nullptr;
    QToolButton* SpeedButton6 = nullptr;
    QAction* MenuItem12 = nullptr;
    QAction* MenuItem14 = nullptr;
    ui::DataGrid* grd_NotaEntradaInvoice = nullptr;

    db::Query Q_NotaEntradaInvoice;
    db::UpdateSql Upd_NotaEntradaInvoice;
    db::DataSource DS_NotaEntradaInvoice;
    db::Query Q_Invoice; // one export invoice (:id_invoice)

private:
    void CriaConsultas();
    void CriaControles();
    void Reabre();
    void GravaCabecalho();
    // The lookup of export invoices; the chosen one is copied into the current
    // row (put into edit). False when nothing was chosen.
    bool EscolheInvoice();
    db::Query& Nota() const;
    int ColunaValor() const;

    TF_Nota_Entrada_Detalhe_Novo& Editor;
    QPointer<ui::DataGrid> m_grade;
    // The sum last checked: a refresh with the same sum does not warn again.
    rtl::Variant m_somaVerificada;
};
