#pragma once

#include "module/framework/NotaEntrada.h"

extern "C" {

// Opens the invoice print-layout list, as the host's menu does: it lives in
// F_LayoutNotaFiscal until it is closed, and is freed then.
KORDA_EXPORT void Ex_LayoutNotaFiscal();

} // extern "C"
