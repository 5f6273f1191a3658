#pragma once

#include "module/framework/NotaEntrada.h"

extern "C" {

// Opens the incoming-invoice workspace. The first argument is ignored; the
// second is a Boolean byte (non-zero: modal). Modal: shows it modally when
// the server's clock and the workstation's are at most 0.125 day (3 hours)
// apart, otherwise warns "Data/hora do servidor é muito diferente do
// computador local."; either way the workspace is freed before returning.
// Not modal: shows it and returns; it frees itself when closed. An error
// reading the server's clock propagates to the host.
KORDA_EXPORT void Ex_F_Nota_Entrada_Novo(void* Reservado, unsigned char Modal);

} // extern "C"

// The clock check of the modal opening: more than 0.125 day apart.
bool RelogiosDivergentes(double Servidor, double Local);
