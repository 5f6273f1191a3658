#pragma once

#include <QString>

class QObject;
namespace charprint {
class Printer;
}

// The customer Velquira's incoming-invoice form: 88 lines at eight per inch
// with two item areas, the goods (materials of type 'P' or 'M') from row 26
// and the services ('S') from row 42, the service totals at the right of the
// lower area. Lines that do not fit run over further pages, each area with
// its sum carried forward and carried from; the job opens in the print
// component's preview.
void ImprimeNotaEntradaVelquira(QObject* Owner, charprint::Printer& RDprint, double SEQUENCIAL_NOTA_ENTRADA);

// Blanks before the text up to Tamanho characters; the text is kept as it is
// and a longer one returned unchanged.
QString PreencheEsquerda(const QString& Texto, int Tamanho);

// The form's queries: the goods or the services of the invoice by the
// material's name, and the services area's two totals.
QString SqlItensVelquira(bool Servicos);
QString SqlTotalServicoVelquira();
QString SqlValorIssVelquira();
