#pragma once

#include <QString>

class EdocManagerCore;

// What the manager's cancellations of each kind share around the
// cancellation dialog.

// The sales parameters of the company of the list's current document.
void abreParametrosVendasDocumentoAtual(EdocManagerCore& nucleo);
// The dialog shown with its justification cleared and the document type
// handed over; whether the user confirmed it (the answers are in
// DadosCancelamentoEdoc).
bool dialogoCancelamentoConfirmado(const QString& tipoDocumento);
