#pragma once

#include <QString>

// The library's exported entry points, resolved by name by the host. Calls
// come in this order: loading (start block), DBSync, any number of screen
// and print calls, LibExit, unloading. All on the host's UI thread.

#define KORDA_EXPORT __attribute__((visibility("default")))

extern "C" {

// Adopts the host's open database connection (handle: the sqlite3* of the
// embedded database), reads the host's hand-over parameters and selects the
// interface language. The first and third arguments are ignored. A database
// error propagates to the host and the later steps do not run.
KORDA_EXPORT void DBSync(void* Reservado1, void* Handle, void* Reservado2);

// Frees the global dialogs and the data module (the host's connection stays
// open) and takes back the exception handler DBSync installed.
KORDA_EXPORT void LibExit();

} // extern "C"

// The hand-over rows of KORDA.KORDA_SESSION ("*BDE*<name>", by N_VALUE) as
// name=value lines; the rows are deleted once read.
QString LeParametrosSessao();

// The start block, run once when the library is loaded.
void IniciaBiblioteca();
