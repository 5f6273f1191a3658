// The in-process manager's entry for the NF-e of a cattle purchase order's
// settlements: the shared tab, this manager's modes, status and environment.
#include "module/edoc_manager/core/U_eDoc_OrdemCompra.h"
#include "module/edoc_manager/native/U_eDoc_Nativo.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"

#include <QPushButton>

void TF_eDoc_Nativo::gerenciarOrdemCompra(int id_ordem_compra)
{
    // Held for the whole call, so its destructor runs after ShowModal returns and also on the
    // early return below or when a step raises an exception.
    const TLimpaIndicadoresOrdemCompra limpa{nucleo()};

    nucleo().mostraSomente(TAbaEdoc::OrdemCompra);
    PageControl1->setActivePage(TabSheetOrdemCompra);
    ui::setShown(btnExportaRomaneioExcel, false);
    ui::setShown(btnComprovante, false);
    // The column is looked up by name and may be absent; the grid then stays as it is.
    if (ui::GridColumn* id = DBTVOrdemCompra->ColumnByFieldName(QStringLiteral("ID_NOTA_FISCAL"))) {
        id->Visible = false;
        DBTVOrdemCompra->applyColumns();
    }
    FIs_NFCe = false;
    // The result decides only whether the work goes on: Panel4 is shown in either case, and
    // without documents the method leaves before the modes, status and environment are loaded.
    const bool temDocumentos = nucleo().abreOrdemCompra(id_ordem_compra);
    ui::setShown(Panel4, true);
    if (!temDocumentos) {
        ui::MessageDlg(QStringLiteral("Nenhum documento eletrônico (Próprio) a ser gerenciado"),
                       ui::mtWarning, ui::mbOK);
        return;
    }
    db::Query& p = nucleo().Q_Parametros();
    carregarModosNFe();
    consultarStatusServicoNFe();
    // A closed or empty parameter query gives an empty reason, so that the field is not read
    // without a row.
    carregarMotivosContingencia(p.Active() && !p.IsEmpty()
                                    ? p.FieldByName(QStringLiteral("EDOC_MOTIVOS_CONTINGENCIA")).AsString()
                                    : QString());
    mostraMotivoContingencia(spdNFe());
    mostraAmbiente(spdNFe());
    VerificaVencimentoCertificado(QStringLiteral("nfe"));
    // Both indicators must be set before ShowModal, which does not return until the window is
    // closed.
    nucleo().V_ValidaSigSifApuracaoFechamentoAbate = nucleo().apuracaoAbateFechada(id_ordem_compra);
    nucleo().V_ExistGuiaRecolhimento = nucleo().existeGuiaRecolhimentoOrdemCompra(
        id_ordem_compra, nucleo().Q_OrdemCompra().FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat());
    ShowModal();
}
