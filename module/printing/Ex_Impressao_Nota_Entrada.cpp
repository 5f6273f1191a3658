#include "module/printing/Ex_Impressao_Nota_Entrada.h"

#include "module/printing/U_ImpressaoNotaEntradaBolvena.h"
#include "module/printing/U_Impressao_Murdesa.h"
#include "module/printing/U_Impressao_Nota_Entrada_Dorquesa.h"
#include "module/printing/U_Impressao_Nota_Entrada_HanveloCP.h"
#include "module/printing/U_Impressao_Nota_Entrada_Lutrava.h"
#include "module/printing/U_Impressao_Nota_Entrada_Mabesqui.h"
#include "module/printing/U_Impressao_Nota_Entrada_Suvrila.h"
#include "module/printing/U_Impressao_Nota_Entrada_Tarnicor.h"
#include "module/printing/U_Impressao_Nota_Entrada_Vintelo.h"
#include "module/printing/U_Impressao_Quibrera.h"
#include "module/printing/U_Impressao_Quibrera_Continuo.h"
#include "module/printing/U_Impressao_Tolvemar.h"
#include "module/printing/U_Impressao_Velquira.h"

extern "C" void ex_imprime_nota_entrada_quibrera(QObject* Owner, charprint::Printer* RDprint,
                                                 double SEQUENCIAL_NOTA_ENTRADA)
{
    ImprimeNotaEntradaQuibrera(Owner, *RDprint, SEQUENCIAL_NOTA_ENTRADA);
}

extern "C" void ex_imprime_nota_entrada_quibrera_pelmora(QObject* Owner, charprint::Printer* RDprint,
                                                         double SEQUENCIAL_NOTA_ENTRADA)
{
    ImprimeNotaEntradaQuibreraPelmora(Owner, *RDprint, SEQUENCIAL_NOTA_ENTRADA);
}

extern "C" void ex_imprime_nota_entrada_quibrera_castruna(QObject* Owner, charprint::Printer* RDprint,
                                                          double SEQUENCIAL_NOTA_ENTRADA)
{
    ImprimeNotaEntradaQuibreraCastruna(Owner, *RDprint, SEQUENCIAL_NOTA_ENTRADA);
}

extern "C" void ex_ImpressaoNotaEntradaMurdesa(QObject* Owner, charprint::Printer* RDprint,
                                               double SEQUENCIAL_NOTA_ENTRADA)
{
    ImprimeNotaEntradaMurdesa(Owner, *RDprint, SEQUENCIAL_NOTA_ENTRADA);
}

extern "C" void ex_imprime_nota_entrada_hanveloCP(QObject* Owner, charprint::Printer* RDprint,
                                                  double SEQUENCIAL_NOTA_ENTRADA)
{
    ImprimeNotaEntradaHanveloCP(Owner, *RDprint, SEQUENCIAL_NOTA_ENTRADA);
}

extern "C" void ex_imprime_nota_entrada_dorquesa(QObject* Owner, charprint::Printer* RDprint,
                                                 double SEQUENCIAL_NOTA_ENTRADA)
{
    ImprimeNotaEntradaDorquesa(Owner, *RDprint, SEQUENCIAL_NOTA_ENTRADA);
}

extern "C" void ex_ImprimeNotaEntradaBolvena(QObject* Owner, charprint::Printer* RDprint,
                                             double SEQUENCIAL_NOTA_ENTRADA)
{
    ImprimeNotaEntradaBolvena(Owner, *RDprint, SEQUENCIAL_NOTA_ENTRADA);
}

extern "C" void ex_imprime_nota_entrada_suvrila(QObject* Owner, charprint::Printer* RDprint,
                                                double SEQUENCIAL_NOTA_ENTRADA)
{
    ImprimeNotaEntradaSuvrila(Owner, *RDprint, SEQUENCIAL_NOTA_ENTRADA);
}

extern "C" void ex_imprime_nota_entrada_tarnicor(QObject* Owner, charprint::Printer* RDprint,
                                                 double SEQUENCIAL_NOTA_ENTRADA)
{
    ImprimeNotaEntradaTarnicor(Owner, *RDprint, SEQUENCIAL_NOTA_ENTRADA);
}

extern "C" void ex_imprime_nota_entrada_vintelo(QObject* Owner, charprint::Printer* RDprint,
                                                double SEQUENCIAL_NOTA_ENTRADA)
{
    ImprimeNotaEntradaVintelo(Owner, *RDprint, SEQUENCIAL_NOTA_ENTRADA);
}

extern "C" void ex_imprime_nota_entrada_quibrera_continuo(QObject* Owner, charprint::Printer* RDprint,
                                                          double SEQUENCIAL_NOTA_ENTRADA)
{
    ImprimeNotaEntradaQuibreraContinuo(Owner, *RDprint, SEQUENCIAL_NOTA_ENTRADA);
}

extern "C" void ex_imprime_nota_entrada_quibrera_sarquito(QObject* Owner, charprint::Printer* RDprint,
                                                          double SEQUENCIAL_NOTA_ENTRADA)
{
    ImprimeNotaEntradaQuibreraSarquito(Owner, *RDprint, SEQUENCIAL_NOTA_ENTRADA);
}

extern "C" void ex_imprime_nota_entrada_quibrera_norvela(QObject* Owner, charprint::Printer* RDprint,
                                                         double SEQUENCIAL_NOTA_ENTRADA)
{
    ImprimeNotaEntradaQuibreraNorvela(Owner, *RDprint, SEQUENCIAL_NOTA_ENTRADA);
}

extern "C" void ex_ImpressaoNotaEntradaTolvemar(QObject* Owner, charprint::Printer* RDprint,
                                                double SEQUENCIAL_NOTA_ENTRADA)
{
    ImprimeNotaEntradaTolvemar(Owner, *RDprint, SEQUENCIAL_NOTA_ENTRADA);
}

extern "C" void ex_imprime_nota_entrada_velquira(QObject* Owner, charprint::Printer* RDprint,
                                                 double SEQUENCIAL_NOTA_ENTRADA)
{
    ImprimeNotaEntradaVelquira(Owner, *RDprint, SEQUENCIAL_NOTA_ENTRADA);
}

extern "C" void ex_imprime_nota_entrada_lutrava(QObject* Owner, charprint::Printer* RDprint,
                                                double SEQUENCIAL_NOTA_ENTRADA)
{
    ImprimeNotaEntradaLutrava(Owner, *RDprint, SEQUENCIAL_NOTA_ENTRADA);
}

extern "C" void ex_ImprimeNotaEntradaLutravaNovo(QObject* Owner, charprint::Printer* RDprint,
                                                 double SEQUENCIAL_NOTA_ENTRADA)
{
    ImprimeNotaEntradaLutravaNovo(Owner, *RDprint, SEQUENCIAL_NOTA_ENTRADA);
}

extern "C" void ex_imprime_nota_entrada_mabesqui(QObject* Owner, charprint::Printer* RDprint,
                                                 double SEQUENCIAL_NOTA_ENTRADA)
{
    ImprimeNotaEntradaMabesqui(Owner, *RDprint, SEQUENCIAL_NOTA_ENTRADA);
}
