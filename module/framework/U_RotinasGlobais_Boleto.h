#pragma once

#include <QString>

// The reversible text cipher of the boleto-parameter fingerprints, and the
// warning of the boleto homologation gate.

// The built-in part of the cipher key, used when the setting is absent.
// Fingerprints stored by earlier versions were made with this value.
extern const QString ChaveInternaPadraoCriptografia;
// Setting (module settings) that replaces the built-in key part.
extern const QString ConfiguracaoChaveInternaCriptografia;

// The built-in key part in force: the setting when present and not empty,
// else ChaveInternaPadraoCriptografia.
QString ChaveInternaCriptografia();

// Modo "E" enciphers, "D" deciphers (case-sensitive), anything else gives
// an empty text. The key is Chave followed by the built-in key part.
// Cipher text: upper-case hexadecimal pairs, a random start byte first.
// Deciphering a text that is not such pairs raises rtl::EConvertError.
QString CriptografaTexto(const QString& Modo, const QString& Texto, const QString& Chave);

// Whether boleto printing is homologated for the collection kind and bank
// account (a row in KORDA_FIN.HOMOLOGACAO_BOLETO). Without one, and with
// Avisa, warns the user that the boleto cannot be issued. Database errors
// propagate.
bool BoletoHomologado(const QString& Conta, bool Avisa, double SequencialContaCorrente,
                      double IdEspecieCobranca);

// The warning BoletoHomologado shows when the account and collection kind
// have no homologation row (title and text of the message box).
QString TituloAvisoBoletoNaoHomologado();
QString MensagemBoletoNaoHomologado(const QString& Conta, double IdEspecieCobranca);
