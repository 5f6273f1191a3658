#pragma once

#include "module/fiscal_docs/U_SAT.h"

#include <QString>

namespace db {
class Database;
} // namespace db
struct TRetornoManager;

// The writes and look-ups of a point-of-sale coupon (KORDA_PDV.CUPOM) issued
// as NFC-e, each on the point-of-sale connection it is given. A state setter
// is one block that ends with its own COMMIT, which also commits whatever
// that connection had pending.

// 'P', 'D', 'G'.
void setarCupomProcessamento(db::Database* pdv, double id_cupom);
void setarCupomDigitacao(db::Database* pdv, double id_cupom);
void setarCupomDenegado(db::Database* pdv, double id_cupom);
// 'A' for the reply's document: protocol, key and the authorisation date
// ("dd/mm/yyyy hh:nn:ss"; the workstation's time when the reply has none).
void setarCupomAutorizado(db::Database* pdv, const TRetornoManager& retorno);
// 'C' with the date ("dd/mm/yyyy hh:nn:ss"), reason and user, waiting to
// reach the back office; the receipts are sent again when a payment method
// of code 05 is active. No COMMIT: the cancellation commits it.
void setarCupomCancelado(db::Database* pdv, const QString& data, const QString& motivo,
                         const QString& usuario, double id_cupom);
void gravarProtocoloCancelamentoCupom(db::Database* pdv, const QString& protocolo, double id_cupom);
// The TX2 text sent, kept for inspection; a failure here is ignored.
void gravarTX2Cupom(db::Database* pdv, const TNFCe& nfce);
// A coupon emitted in the server's current month and not yet authorised
// takes the current date as its emission date; an older one keeps its own.
void atualizarDataEmissaoCupom(db::Database* pdv, double id_cupom);

// The text of a state letter; a database error is shown as a warning and
// gives an empty text.
QString buscarDescricaoSituacaoCupom(db::Database* pdv, const QString& situacao);
// Whether the point of sale's cash was closed after the coupon was created.
bool caixaFechadoCupom(db::Database* pdv, double id_cupom);
// The server's date and time: the first raises "Erro ao buscar a Data
// Servidor" on any failure, the second lets the failure through.
double fDataServidor(db::Database* pdv);
double ServerDate(db::Database* pdv);
// The coupon's model code (empty without one) and company (0 without one).
QString modeloDocumentoNFCe(db::Database* pdv, double id_cupom);
double empresaCupom(db::Database* pdv, double id_cupom);
// The coupon's order category and that category's intermediary tax number
// and profile (empty texts and 0 without them).
double categoriaPedidoCupom(db::Database* banco, double id_cupom);
QString cnpjIntermediadorCategoriaPDV(db::Database* banco, double categoria);
QString perfilCategoriaPDV(db::Database* banco, double categoria);

// The service's XML without its CDATA wrapper.
QString limparCDATA(const QString& texto);
// The authorised XML (unwrapped) and the authority's reply stored on the coupon.
void GravarXMLRetornoSefaz(db::Database* pdv, const QString& xml, const QString& retorno, double id_cupom);
