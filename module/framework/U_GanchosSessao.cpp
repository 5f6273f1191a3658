/*
 * Keeps one list of callback pairs and runs one half of each pair, in order of registration, when
 * the session arrives or the module unloads.
 */
#include "module/framework/U_GanchosSessao.h"

#include <utility>
#include <vector>

namespace {

struct TParGanchos {
    TGanchoSessao AoSincronizar;
    TGanchoSessao AoSair;
};

// Function-local, so a unit's static may register before this unit's data
// is initialised.
std::vector<TParGanchos>& ganchos()
{
    static std::vector<TParGanchos> lista;
    return lista;
}

} // namespace

bool RegistraGanchoSessao(TGanchoSessao AoSincronizar, TGanchoSessao AoSair)
{
    ganchos().push_back({std::move(AoSincronizar), std::move(AoSair)});
    return true;
}

void ExecutaGanchosSincronizacao()
{
    // Either half of a pair may be empty; calling an empty std::function would throw
    // std::bad_function_call.
    for (const TParGanchos& par : ganchos())
        if (par.AoSincronizar)
            par.AoSincronizar();
}

void ExecutaGanchosSaida()
{
    for (const TParGanchos& par : ganchos())
        if (par.AoSair)
            par.AoSair();
}
