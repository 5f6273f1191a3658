#pragma once

#include "module/framework/NotaEntrada.h"

class QObject;
namespace charprint {
class Printer;
}

// The customers' incoming-invoice print entries. Each takes the owner (the
// workspace when it is open, else null), the host's character-mode print
// component and the invoice's key, and runs its customer's layout. A print
// that stops (the item-row limit, a cancelled set-up) ends with the silent
// abort (rtl::AbortException); other errors reach the caller.
extern "C" {

KORDA_EXPORT void ex_imprime_nota_entrada_quibrera(QObject* Owner, charprint::Printer* RDprint,
                                                   double SEQUENCIAL_NOTA_ENTRADA);
KORDA_EXPORT void ex_imprime_nota_entrada_quibrera_pelmora(QObject* Owner, charprint::Printer* RDprint,
                                                           double SEQUENCIAL_NOTA_ENTRADA);
KORDA_EXPORT void ex_imprime_nota_entrada_quibrera_castruna(QObject* Owner, charprint::Printer* RDprint,
                                                            double SEQUENCIAL_NOTA_ENTRADA);
KORDA_EXPORT void ex_ImpressaoNotaEntradaMurdesa(QObject* Owner, charprint::Printer* RDprint,
                                                 double SEQUENCIAL_NOTA_ENTRADA);
KORDA_EXPORT void ex_imprime_nota_entrada_hanveloCP(QObject* Owner, charprint::Printer* RDprint,
                                                    double SEQUENCIAL_NOTA_ENTRADA);
KORDA_EXPORT void ex_imprime_nota_entrada_dorquesa(QObject* Owner, charprint::Printer* RDprint,
                                                   double SEQUENCIAL_NOTA_ENTRADA);
KORDA_EXPORT void ex_ImprimeNotaEntradaBolvena(QObject* Owner, charprint::Printer* RDprint,
                                               double SEQUENCIAL_NOTA_ENTRADA);
KORDA_EXPORT void ex_imprime_nota_entrada_suvrila(QObject* Owner, charprint::Printer* RDprint,
                                                  double SEQUENCIAL_NOTA_ENTRADA);
KORDA_EXPORT void ex_imprime_nota_entrada_tarnicor(QObject* Owner, charprint::Printer* RDprint,
                                                   double SEQUENCIAL_NOTA_ENTRADA);
KORDA_EXPORT void ex_imprime_nota_entrada_vintelo(QObject* Owner, charprint::Printer* RDprint,
                                                  double SEQUENCIAL_NOTA_ENTRADA);
KORDA_EXPORT void ex_imprime_nota_entrada_quibrera_continuo(QObject* Owner, charprint::Printer* RDprint,
                                                            double SEQUENCIAL_NOTA_ENTRADA);
KORDA_EXPORT void ex_imprime_nota_entrada_quibrera_sarquito(QObject* Owner, charprint::Printer* RDprint,
                                                            double SEQUENCIAL_NOTA_ENTRADA);
KORDA_EXPORT void ex_imprime_nota_entrada_quibrera_norvela(QObject* Owner, charprint::Printer* RDprint,
                                                           double SEQUENCIAL_NOTA_ENTRADA);
KORDA_EXPORT void ex_ImpressaoNotaEntradaTolvemar(QObject* Owner, charprint::Printer* RDprint,
                                                  double SEQUENCIAL_NOTA_ENTRADA);
KORDA_EXPORT void ex_imprime_nota_entrada_velquira(QObject* Owner, charprint::Printer* RDprint,
                                                   double SEQUENCIAL_NOTA_ENTRADA);
// The forms that number the invoice on its first print; the Owner may be
// the incoming-invoice workspace, whose list row then shows the number.
KORDA_EXPORT void ex_imprime_nota_entrada_lutrava(QObject* Owner, charprint::Printer* RDprint,
                                                  double SEQUENCIAL_NOTA_ENTRADA);
KORDA_EXPORT void ex_ImprimeNotaEntradaLutravaNovo(QObject* Owner, charprint::Printer* RDprint,
                                                   double SEQUENCIAL_NOTA_ENTRADA);
KORDA_EXPORT void ex_imprime_nota_entrada_mabesqui(QObject* Owner, charprint::Printer* RDprint,
                                                   double SEQUENCIAL_NOTA_ENTRADA);

} // extern "C"
