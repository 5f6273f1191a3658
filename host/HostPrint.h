#pragma once

#include <QString>

class ModuleLibrary;
class QObject;
namespace charprint {
class Printer;
}

// The host's print of an incoming invoice in a customer's layout: the
// export is resolved by name in the loaded module and called with the owner,
// the host's print component and the invoice's key. With a file the job goes
// there (".pdf", ".txt", anything else: the printer's bytes) without the
// set-up dialog; without one, to the spooler after it.
struct HostPrintRequest {
    QString entry;
    double invoice = 0; // 0: the entry's demo invoice
    QString printTo;
};

// The signature of the customers' print entries.
using PrintEntryFn = void (*)(QObject* owner, charprint::Printer* printer, double invoice);

// Returns the program's exit status; the reason of a failure is in `error`.
int runHostPrint(ModuleLibrary& library, charprint::Printer& printer, const HostPrintRequest& request,
                 QObject* owner, QString& error);
