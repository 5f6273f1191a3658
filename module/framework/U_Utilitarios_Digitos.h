#pragma once

#include <QString>

// Check digits of boleto barcodes and typeable lines, collection barcodes
// and bank agency/account numbers. Where a digit is read, a non-digit raises
// rtl::EConvertError: callers pass SoNumeros of what was typed.

QString Modulo11(const QString& Texto, int PesoMaximo, bool Resto);
// The 44-digit boleto barcode; its check digit is position 5.
bool ValidaCodigoBarrasBoleto(const QString& Texto);
// The 47-digit typeable line; the three field check digits (modulo 10).
bool ValidaLinhaDigitavel(const QString& Texto);
// One block of a collection barcode; Modulo 10 or 11, non-digits skipped.
int DigitoArrecadacao(const QString& Texto, int Modulo);
QString DigitoAgenciaConta(const QString& Texto);
