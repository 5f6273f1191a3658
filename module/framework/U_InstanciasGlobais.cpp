#include "module/framework/U_InstanciasGlobais.h"

#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

TAplicacaoModulo& AplicacaoModulo()
{
    static TAplicacaoModulo aplicacao;
    return aplicacao;
}

void TrataExcecaoModulo(std::exception_ptr Erro)
{
    // F_Erro.Translate takes over here once the error dialog exists.
    ui::MessageDlg(ui::exceptionText(Erro), ui::mtError, ui::mbOK);
}
