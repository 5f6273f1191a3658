#pragma once

#include "module/framework/NotaEntrada.h"

extern "C" {

// Opens the trip-monitoring form on a company's load manifest, as the
// host's menu does: the operations' buttons act on the manifest until the
// form is closed, and the form is freed then.
KORDA_EXPORT void Ex_IntegracaoMonitoramentoViagens(int CodigoEmpresa, int Romaneio);

} // extern "C"
