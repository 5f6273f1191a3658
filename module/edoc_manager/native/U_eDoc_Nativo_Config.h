#pragma once

#include <QString>
#include <QStringList>

// The in-process manager's settings files: the receipt-query settings of the
// NF-e component ("nfeConfig.ini", section "NFe") and the printer chosen on
// this workstation ("eDOC.ini" in the temporary folder, section "NFe").

struct TConfiguracaoNFeNativo {
    int intervaloConsulta = 5000; // milliseconds between receipt queries
    int numeroTentativas = 2;     // receipt queries
};
// "IntervaloConsulta" and "NumeroTentativas"; each key missing or empty is
// taken as, and written back with, "5000" and "2". Other keys are left as
// they are. A value that is not a number raises the conversion error.
TConfiguracaoNFeNativo lerConfiguracaoNFe(const QString& arquivo);

// The stored printer ("Printer"), empty when none.
QString lerImpressoraPreferida(const QString& pastaTemporaria);
// Creates the file when missing.
void gravarImpressoraPreferida(const QString& pastaTemporaria, const QString& impressora);

// The system's printers in its order, then an empty entry; nothing at all
// without printers.
QStringList listaImpressorasNativo(const QStringList& impressoras);
// The last entry equal (exactly) to the stored name; -1 for none.
int indiceImpressoraPreferida(const QStringList& lista, const QString& nome);
