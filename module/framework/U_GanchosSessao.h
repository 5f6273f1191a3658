#pragma once

#include <functional>

// What the subsystems above the framework do when the host hands the module
// its session (DBSync) and when it unloads the module (LibExit). The
// framework sits below them, so they register here instead of being called
// by name; hooks run in the order they were registered.
using TGanchoSessao = std::function<void()>;

// Registers the pair; returns true, so a unit can register from a static.
bool RegistraGanchoSessao(TGanchoSessao AoSincronizar, TGanchoSessao AoSair);
void ExecutaGanchosSincronizacao();
void ExecutaGanchosSaida();
