#pragma once

#include "module/fiscal_docs/U_eDocCancelamento.h"

#include <functional>
#include <memory>

// The cancellation dialog released and the caller's buttons enabled again,
// however the cancellation ends.
struct TFimDialogoCancelamento {
    std::function<void()> reabilita;
    std::unique_ptr<TF_eDocCancelamento> dialogo;
    ~TFimDialogoCancelamento()
    {
        F_eDocCancelamento = nullptr;
        dialogo.reset();
        reabilita();
    }
};
