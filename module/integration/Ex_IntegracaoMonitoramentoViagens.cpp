#include "module/integration/Ex_IntegracaoMonitoramentoViagens.h"

#include "module/integration/U_IntegracaoMonitoramentoViagens.h"

#include <memory>

extern "C" void Ex_IntegracaoMonitoramentoViagens(int CodigoEmpresa, int Romaneio)
{
    auto form = std::make_unique<TF_IntegracaoMonitoramentoViagens>();
    F_IntegracaoMonitoramentoViagens = form.get();
    form->vCodigoEmpresa = CodigoEmpresa;
    form->vSequencialRomaneio = Romaneio;
    // Showing runs FormShow.
    form->ShowModal();
}
