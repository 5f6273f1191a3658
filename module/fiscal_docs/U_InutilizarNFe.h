#pragma once

#include "module/framework/U_RotinasGlobais_Retornos.h"
#include "platform/edoc/Component.h"

#include <QString>

// Voids an NF-e number range through the in-process NF-e component: the
// arguments go to the component unchanged (the voiding id left for it to
// build) and its reply comes back read as a voiding reply, the whole text
// in the record's XML. Errors of the component are not caught here.
TRetornoManager InutilizarNFe(const edoc::DocumentComponent& componente, const QString& ano,
                              const QString& cnpj, const QString& modelo, const QString& serie,
                              const QString& numeroInicial, const QString& numeroFinal,
                              const QString& justificativa);
