#include "module/invoice_entry/Ex_Nota_Entrada.h"

#include "module/framework/U_RotinasGlobais.h"
#include "module/invoice_entry/U_Nota_Entrada_Novo.h"
#include "platform/rtl/Clock.h"
#include "platform/ui/Dialogs.h"

#include <memory>

bool RelogiosDivergentes(double Servidor, double Local)
{
    return Servidor - 0.125 > Local || Servidor + 0.125 < Local;
}

extern "C" void Ex_F_Nota_Entrada_Novo(void* /*Reservado*/, unsigned char Modal)
{
    F_Nota_Entrada_Novo = new TF_Nota_Entrada_Novo();
    TF_Nota_Entrada_Novo* workspace = F_Nota_Entrada_Novo;
    // A failure reading the server's clock leaves the workspace created,
    // neither shown nor freed, as the caller expects.
    const double servidor = DataHoraServidor();
    const double local = rtl::Now();
    if (!Modal) {
        workspace->LiberaAoFechar = true;
        workspace->show();
        return;
    }
    std::unique_ptr<TF_Nota_Entrada_Novo> libera(workspace);
    if (RelogiosDivergentes(servidor, local))
        ui::MessageDlg(QStringLiteral("Data/hora do servidor é muito diferente do computador local."),
                       ui::mtWarning, ui::mbOK);
    else
        workspace->ShowModal();
}
