// The in-process manager's freight letters: the web-API manager's letters
// with the number drawn as a barcode in each copy.
#include "module/edoc_manager/native/U_eDoc_Nativo.h"

#include "module/edoc_manager/prints/U_eDoc_CartaFrete.h"

void TF_eDoc_Nativo::ligaCartaFrete()
{
    cartaFrete().mostraCodigoBarras(true);
}

void TF_eDoc_Nativo::reimprimirCartasFrete(bool p_imprimir)
{
    cartaFrete().reimprimirCartaFrete(p_imprimir);
}

void TF_eDoc_Nativo::imprimirCartasFreteImpressas(bool p_imprimir)
{
    cartaFrete().imprimirCartaFreteImpressa(p_imprimir);
}
