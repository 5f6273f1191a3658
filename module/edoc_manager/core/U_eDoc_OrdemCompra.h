#pragma once

#include "module/edoc_manager/core/U_eDoc_Nucleo.h"

// The cancellation checks' two marks of a cattle purchase order (a closed
// SIG/SIF apuration, ICMS collection guides) hold only while its entry
// runs: cleared when it starts and however it ends.
struct TLimpaIndicadoresOrdemCompra {
    EdocManagerCore& nucleo;
    explicit TLimpaIndicadoresOrdemCompra(EdocManagerCore& n)
        : nucleo(n)
    {
        limpa();
    }
    ~TLimpaIndicadoresOrdemCompra() { limpa(); }
    TLimpaIndicadoresOrdemCompra(const TLimpaIndicadoresOrdemCompra&) = delete;
    TLimpaIndicadoresOrdemCompra& operator=(const TLimpaIndicadoresOrdemCompra&) = delete;

private:
    void limpa()
    {
        nucleo.V_ValidaSigSifApuracaoFechamentoAbate = false;
        nucleo.V_ExistGuiaRecolhimento = false;
    }
};
