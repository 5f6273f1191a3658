#pragma once

#include "module/framework/NotaEntrada.h"

extern "C" {

// Opens the company's e-document manager on a document, as the host's
// menus do: Entrada 1 manages the NF-e of id Id, Entrada 2 the NF-e of the
// load list Id, Entrada 3 the CT-e of id Id, Entrada 4 the CT-e of the trip
// Id, Entrada 5 the MDF-e of id Id, Entrada 6 the NFS-e of id Id, Entrada 7 the NF-e of the
// settlements of cattle purchase order Id. The manager is freed when it returns; an
// unknown document shows the manager's own warning.
KORDA_EXPORT void Ex_Gerenciador_eDoc(int Entrada, int Id);

} // extern "C"
