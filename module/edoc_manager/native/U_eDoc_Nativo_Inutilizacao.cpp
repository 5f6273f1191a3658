// "Inutiliza" of the in-process manager: the voiding dialog of the tab
// shown, which voids NF-e ranges through the company's NF-e component.
#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/edoc_manager/native/U_eDoc_Nativo.h"
#include "module/fiscal_docs/U_Inutilizacao_CTe.h"
#include "platform/ui/Dialogs.h"

void TF_eDoc_Nativo::ligaInutilizacao()
{
    for (TAbaEdoc aba : {TAbaEdoc::NFe, TAbaEdoc::Romaneio, TAbaEdoc::OrdemCompra, TAbaEdoc::CTe,
                         TAbaEdoc::Viagem, TAbaEdoc::NFSe, TAbaEdoc::MDFe})
        nucleo().defineOperacao(aba, TOperacaoEdoc::Inutiliza, [this] { inutilizarDocumentoFacade(); });
}

void TF_eDoc_Nativo::inutilizarDocumentoFacade()
{
    nucleo().limpaLog();
    if (!abaMDFeAtiva() && abaCTeAtiva()) {
        ui::MessageDlg(MensagemInutilizacaoCTeDesativada(), ui::mtError, ui::mbOK);
        return;
    }
    // The MDF-e answer and the NF-e and NFS-e dialog are the manager's.
    inutilizarFacade();
}
