#include "module/edoc_manager/core/U_eDoc.h"
#include "module/edoc_manager/native/U_eDoc_Nativo.h"
#include "module/fiscal_docs/U_ImplementsEdoc.h"
#include "module/fiscal_docs/U_eDoc_Parametros.h"
#include "module/framework/U_GanchosSessao.h"

namespace {

// Companies of messenger "M" issue through the document-manager service, the
// others through the in-process components; both managers go at unload, with
// the company parameters the documents read.
[[maybe_unused]] const bool ganchoRegistrado = RegistraGanchoSessao(
    [] {
        RegistraGerenciadorEdocWeb();
        RegistraGerenciadorEdocNativo();
    },
    [] {
        RemoveGerenciadoresEdoc();
        LimpaParametrosEmpresa();
    });

} // namespace
