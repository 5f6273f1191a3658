/*
 * Shows the invoice layouts in a read-only grid and hands inserting, changing and deleting to a
 * detail editor that works on the same MainTable. The constructor sets up the SQL and the grid and
 * then creates that editor, which binds its controls to DS_MainTable; FormDestroy takes them down
 * while the data set still exists. Apart from the list, two methods work on the current printer
 * through os::printerForms: one defines a paper form and selects it for the jobs, the other stores
 * a form name in the printer's defaults. Both report failures by throwing Excecao.
 */
#include "module/printing/U_LayoutNotaFiscal.h"

#include "module/framework/Excecao.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/printing/U_LayoutNotaFiscalDetalhe.h"
#include "platform/os/PrinterForms.h"
#include "platform/ui/DataGrid.h"

#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

TF_LayoutNotaFiscal* F_LayoutNotaFiscal = nullptr;

TF_LayoutNotaFiscal::TF_LayoutNotaFiscal(QWidget* AOwner)
    : TF_EntryGrid5(AOwner)
{
    setObjectName(u"F_LayoutNotaFiscal"_s);
    setWindowTitle(u"Layout Nota Fiscal"_s);
    MainTable.SetDatabase(&DataModule_Library->Database1);
    MainTable.SQL.SetText(u"SELECT l.* FROM KORDA_FIS.LAYOUT_NOTA_FISCAL l"_s);
    // Neither this statement nor the update below touches the LAYOUT column, so saving a
    // description cannot overwrite the report template; the detail editor writes that with its own
    // query.
    UPD_MainTable.InsertSQL.SetText(u"INSERT INTO KORDA_FIS.LAYOUT_NOTA_FISCAL\n"
                                    u"  (ID_LAYOUT_NOTA_FISCAL, DESCRICAO)\n"
                                    u"VALUES\n"
                                    u"  (:ID_LAYOUT_NOTA_FISCAL, :DESCRICAO)"_s);
    UPD_MainTable.ModifySQL.SetText(u"UPDATE KORDA_FIS.LAYOUT_NOTA_FISCAL SET\n"
                                    u"  DESCRICAO = :DESCRICAO\n"
                                    u"WHERE ID_LAYOUT_NOTA_FISCAL = :OLD_ID_LAYOUT_NOTA_FISCAL"_s);
    UPD_MainTable.DeleteSQL.SetText(u"DELETE FROM KORDA_FIS.LAYOUT_NOTA_FISCAL\n"
                                    u"WHERE ID_LAYOUT_NOTA_FISCAL = :OLD_ID_LAYOUT_NOTA_FISCAL"_s);
    MainTable.AfterInsert = [this](db::Dataset& d) { MainTableAfterInsert(d); };

    auto* coluna = new QVBoxLayout(Panel_Client);
    coluna->setContentsMargins(0, 0, 0, 0);
    cxGrid1 = new ui::DataGrid(Panel_Client);
    cxGrid1->setObjectName(u"cxGrid1"_s);
    cxGrid1->addColumn(u"ID_LAYOUT_NOTA_FISCAL"_s, u"Código"_s, 70);
    cxGrid1->addColumn(u"DESCRICAO"_s, u"Descrição"_s, 320);
    for (int i = 0; i < cxGrid1->ColumnCount(); ++i)
        cxGrid1->Columns(i).ReadOnly = true;
    cxGrid1->applyColumns();
    cxGrid1->setDataSource(&DS_MainTable);
    cxGrid1->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    coluna->addWidget(cxGrid1);
    Grid = cxGrid1->view();
    // A double click counts as the change button, so it does nothing while that button is
    // disabled.
    cxGrid1->OnDblClick = [this](ui::DataGrid*) {
        if (B_Altera->isEnabled())
            B_AlteraClick(B_Altera);
    };
    MostraBotao(B_Localiza, false);
    MostraBotao(B_Print, false);
    LigaClique(B_Novo, [this](QObject* s) { B_NovoClick(s); });
    // Comes last because the detail editor's constructor already uses DS_MainTable of this form.
    FormCreate();
}

TF_LayoutNotaFiscal::~TF_LayoutNotaFiscal()
{
    FormDestroy();
    if (F_LayoutNotaFiscal == this)
        F_LayoutNotaFiscal = nullptr;
}

void TF_LayoutNotaFiscal::FormCreate()
{
    F_LayoutNotaFiscalDetalhe = new TF_LayoutNotaFiscalDetalhe(*this);
}

void TF_LayoutNotaFiscal::FormDestroy()
{
    MainTable.Close();
    // The editor holds a reference to this form and its controls are bound to DS_MainTable, so it
    // must go before the members do. The exchange clears the global pointer before the destructor
    // runs.
    delete std::exchange(F_LayoutNotaFiscalDetalhe, nullptr);
    // The grid lists DS_MainTable, a member that goes before the widget's children.
    Grid = nullptr;
    delete std::exchange(cxGrid1, nullptr);
}

void TF_LayoutNotaFiscal::FormShow(QObject* Sender)
{
    TF_EntryGrid5::FormShow(Sender);
    MainTable.Close();
    // Closing and reopening reads the rows afresh each time the form is shown; the buttons are
    // then set for the result.
    MainTable.Open();
    Ativa_Desativa_Botoes();
}

void TF_LayoutNotaFiscal::MainTableAfterInsert(db::Dataset& DataSet)
{
    // The key comes from the sequence as soon as the row is inserted, so it is present before the
    // row is saved.
    DataSet.FieldByName(u"ID_LAYOUT_NOTA_FISCAL"_s)
        .SetAsFloat(ProximoSequencial(u"KORDA_FIS.SQ_LAYOUT_NOTA_FISCAL"_s));
}

void TF_LayoutNotaFiscal::B_NovoClick(QObject*)
{
    if (!MainTable.Active())
        MainTable.Open();
    F_LayoutNotaFiscalDetalhe->NovoRegistro(MainTable);
}

void TF_LayoutNotaFiscal::B_AlteraClick(QObject* Sender)
{
    TF_EntryGrid5::B_AlteraClick(Sender);
    // Checked after the inherited handler has run, since the editor needs a current row to work
    // on.
    if (MainTable.Active() && !MainTable.IsEmpty())
        F_LayoutNotaFiscalDetalhe->AlteraRegistro(MainTable);
}

void TF_LayoutNotaFiscal::B_ExcluiClick(QObject* Sender)
{
    TF_EntryGrid5::B_ExcluiClick(Sender);
    if (MainTable.Active() && !MainTable.IsEmpty())
        F_LayoutNotaFiscalDetalhe->ExcluiRegistro(MainTable);
}

void TF_LayoutNotaFiscal::SetCustomForm(const QString& FormName, int ax, int ay)
{
    os::PrinterForms& spooler = os::printerForms();
    const QString impressora = spooler.currentPrinter();
    if (impressora.isEmpty())
        return;
    // The settings are read, changed in part and written back, so the rest of the job settings is
    // kept. If the printer cannot be opened, they are written back unchanged.
    os::FormSettings ajustes = spooler.jobSettings(impressora);
    if (spooler.canOpen(impressora)) {
        // Only the module's own form of that name is replaced: a form the
        // driver, another program or the user defined stays as it is.
        for (const os::PaperForm& f : spooler.forms(impressora))
            if (f.name == FormName && !f.own)
                throw Excecao(u"O formulário \"%1\" da impressora %2 não foi criado por este sistema e não "
                              u"será substituído."_s.arg(FormName, impressora));
        spooler.deleteForm(impressora, FormName);
        // Centimetres become thousandths of a millimetre, the unit of Windows forms: 24 cm gives
        // 240000, which is 240 mm.
        spooler.addForm(impressora, FormName, ax * 10000, ay * 10000);
        // The paper size is the form's own place in the printer's list: after
        // a delete the list is shorter, so a count would name another form.
        const QList<os::PaperForm> formularios = spooler.forms(impressora);
        int posicao = -1;
        for (int i = 0; i < formularios.size(); ++i)
            if (formularios[i].name == FormName)
                posicao = i;
        if (posicao < 0)
            throw Excecao(
                u"O formulário \"%1\" não foi criado na impressora %2."_s.arg(FormName, impressora));
        ajustes.formName = FormName;
        // The list index counts from 0 and the paper size from 1, so a form found at index 2 is
        // selected as 3.
        ajustes.paperSize = posicao + 1;
        ajustes.formNameSet = true;
        ajustes.paperSizeSet = true;
    }
    spooler.setJobSettings(impressora, ajustes);
}

void TF_LayoutNotaFiscal::SetFormToPrinter(const QString& FormName)
{
    os::PrinterForms& spooler = os::printerForms();
    const QString impressora = spooler.currentPrinter();
    // Unlike SetCustomForm, which returns quietly when there is no current printer, this method
    // throws if the printer cannot be opened.
    if (!spooler.canOpen(impressora))
        throw Excecao(u"OpenPrinter() failed."_s);
    os::FormSettings ajustes;
    switch (spooler.readDefaults(impressora, ajustes)) {
    case os::SettingsRead::Empty:
        throw Excecao(u"Falha no GetPrinter!"_s);
    case os::SettingsRead::Failed:
        throw Excecao(u"Falha no segundo GetPrinter()."_s);
    case os::SettingsRead::Ok:
        break;
    }
    ajustes.formName = FormName;
    ajustes.formNameSet = true;
    // Size, length and width are marked as not set, which leaves the form name alone to choose the
    // paper.
    ajustes.paperSizeSet = false;
    ajustes.paperLengthSet = false;
    ajustes.paperWidthSet = false;
    if (!spooler.writeDefaults(impressora, ajustes))
        throw Excecao(u"Falha no WinSpool.SetPrinter()."_s);
}
