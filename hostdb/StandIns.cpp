#include "hostdb/StandIns.h"

#include "hostdb/InvoiceRoutines.h"
#include "hostdb/standins/AdiantamentoStandIns.h"
#include "hostdb/standins/BoletoGeracaoStandIns.h"
#include "hostdb/standins/CancelamentoStandIns.h"
#include "hostdb/standins/CartaoStandIns.h"
#include "hostdb/standins/CteStandIns.h"
#include "hostdb/standins/CustoStandIns.h"
#include "hostdb/standins/DifalCteStandIns.h"
#include "hostdb/standins/MdfeStandIns.h"
#include "hostdb/standins/DivergenciaStandIns.h"
#include "hostdb/standins/EntidadeStandIns.h"
#include "hostdb/standins/EpecStandIns.h"
#include "hostdb/standins/FechamentoStandIns.h"
#include "hostdb/standins/FiscalStandIns.h"
#include "hostdb/standins/GravacaoXmlStandIns.h"
#include "hostdb/standins/ItensPeriferiaStandIns.h"
#include "hostdb/standins/ItensStandIns.h"
#include "hostdb/standins/KordaStandIns.h"
#include "hostdb/standins/LayoutNotaStandIns.h"
#include "hostdb/standins/LoginStandIn.h"
#include "hostdb/standins/NfceStandIns.h"
#include "hostdb/standins/NfeTextoStandIns.h"
#include "hostdb/standins/OrdemCompraStandIns.h"
#include "hostdb/standins/PartesStandIns.h"
#include "hostdb/standins/PlugBoletoStandIns.h"
#include "hostdb/standins/ExpedicaoStandIns.h"
#include "hostdb/standins/PosFaturamentoStandIns.h"
#include "hostdb/standins/SatStandIns.h"
#include "hostdb/standins/ScreenStandIns.h"
#include "hostdb/standins/SecaoItensStandIns.h"
#include "hostdb/standins/SubRegistrosStandIns.h"
#include "hostdb/standins/TituloCustoStandIns.h"
#include "hostdb/standins/TituloEditorStandIns.h"
#include "hostdb/standins/TituloNotaEntradaStandIns.h"
#include "hostdb/standins/TituloPagoStandIns.h"
#include "hostdb/standins/TituloRateioStandIns.h"
#include "hostdb/standins/TitulosNotaStandIns.h"
#include "hostdb/standins/TitulosStandIns.h"
#include "hostdb/standins/TributacaoStandIns.h"
#include "hostdb/standins/Tx2StandIns.h"
#include "hostdb/standins/UnidadeCompraStandIns.h"
#include "hostdb/standins/VinculosStandIns.h"

namespace hostdb {

void registerStandIns()
{
    registerFiscalStandIns();
    registerKordaStandIns();
    registerInvoiceRoutines();
    registerScreenStandIns();
    registerLoginStandIn();
    registerPartesStandIns();
    registerFechamentoStandIns();
    registerDivergenciaStandIns();
    registerNfeTextoStandIns();
    registerItensStandIns();
    registerSecaoItensStandIns();
    registerTitulosStandIns();
    registerSatStandIns();
    registerTituloEditorStandIns();
    registerCancelamentoStandIns();
    registerSubRegistrosStandIns();
    registerTitulosNotaStandIns();
    registerTributacaoStandIns();
    registerOrdemCompraStandIns();
    registerVinculosStandIns();
    registerUnidadeCompraStandIns();
    registerCustoStandIns();
    registerItensPeriferiaStandIns();
    registerDifalCteStandIns();
    registerAdiantamentoStandIns();
    registerGravacaoXmlStandIns();
    registerEpecStandIns();
    registerTituloRateioStandIns();
    registerTituloPagoStandIns();
    registerTituloCustoStandIns();
    registerTituloNotaEntradaStandIns();
    registerCartaoStandIns();
    registerPlugBoletoStandIns();
    registerTx2StandIns();
    registerNfceStandIns();
    registerCteStandIns();
    registerEntidadeStandIns();
    registerBoletoGeracaoStandIns();
    registerLayoutNotaStandIns();
    registerMdfeStandIns();
    registerPosFaturamentoStandIns();
    registerExpedicaoStandIns();
}

} // namespace hostdb
