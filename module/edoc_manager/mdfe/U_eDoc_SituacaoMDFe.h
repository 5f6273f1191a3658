#pragma once

#include <QString>

struct TRetornoManager;
namespace db {
class Database;
} // namespace db

// The stored states of the company's own MDF-e (KORDA_FIS.MDFE) both
// e-document managers write after a service's answer. Each is one block
// with its own COMMIT, which ends whatever the connection had pending; a
// database error comes back as the routine's own text, a CR and the
// database's message.

// 'P', with the database user as the one who sent it.
void setarSituacaoMDFeProcessamento(db::Database* banco, double id_mdfe);
// 'A' with the authorisation date ("dd/MM/yyyy hh:mm:ss") and protocol;
// only for a reply in 'A'.
void setarSituacaoMDFeAutorizada(db::Database* banco, const TRetornoManager& retorno);
// 'E' with the closing date ("dd/MM/yyyy hh:mm:ss"), protocol and user;
// only for a reply in 'E'.
void setarSituacaoMDFeEncerrado(db::Database* banco, const TRetornoManager& retorno);
// 'G', replicated; a failure is the database's message alone.
void setarSituacaoMDFeDenegado(db::Database* banco, double id_mdfe);
// 'D' and the normal emission form: back to typing.
void setarSituacaoMDFeDigitacao(db::Database* banco, double id_mdfe);
// 'C' with the cancelling user, the cancellation XML (the stored one kept
// when the text is empty) and its date ("DD/MM/YYYY HH24:MI:SS"); replicated.
void setarSituacaoMDFeCancelado(db::Database* banco, double id_mdfe, const QString& xml_cancelamento,
                                const QString& data_cancelamento);
// The emission form, and for a contingency (code 2 of an MDF-e) its date
// (the server's) and reason; both cleared for the normal form.
void setarFormaEmissaoMDFe(db::Database* banco, double id_mdfe, int codigo, const QString& motivo);
// The ARQUIVO_TX2 of the MDF-e; a failure here is ignored (the copy is for
// inspection only).
void gravarTX2MDFe(db::Database* banco, double id_mdfe, const QString& texto);
// The ARQUIVO_MDFE of the MDF-e; an empty XML changes nothing.
void gravarArquivoMDFe(db::Database* banco, double id_mdfe, const QString& xml);
