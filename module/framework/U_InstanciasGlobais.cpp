/*
 * Creates the module's application object on first use and hands escaped exceptions to the error
 * dialog, or to a plain message without it.
 */
#include "module/framework/U_InstanciasGlobais.h"

#include "module/framework/U_Erro.h"

#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

TAplicacaoModulo& AplicacaoModulo()
{
    static TAplicacaoModulo aplicacao;
    return aplicacao;
}

void TrataExcecaoModulo(std::exception_ptr Erro)
{
    if (F_Erro) {
        F_Erro->Translate(nullptr, std::move(Erro));
        return;
    }
    ui::MessageDlg(ui::exceptionText(Erro), ui::mtError, ui::mbOK);
}
