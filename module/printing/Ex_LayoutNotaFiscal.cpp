#include "module/printing/Ex_LayoutNotaFiscal.h"

#include "module/printing/U_LayoutNotaFiscal.h"

#include <memory>

extern "C" void Ex_LayoutNotaFiscal()
{
    auto form = std::make_unique<TF_LayoutNotaFiscal>();
    F_LayoutNotaFiscal = form.get();
    // Showing runs FormShow.
    form->ShowModal();
}
