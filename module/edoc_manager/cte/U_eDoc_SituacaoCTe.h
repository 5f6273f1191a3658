#pragma once

#include <QString>

struct TRetornoManager;
namespace db {
class Database;
} // namespace db

// The stored states of the company's own CT-e (KORDA_FIS.CTE) both
// e-document managers write after a service's answer. Each is one block
// with its own COMMIT, which ends whatever the connection had pending; a
// database error comes back as the routine's own text, a CR and the
// database's message.

// 'P', with the database user as the one who sent it.
void setarSituacaoCTeProcessamento(db::Database* banco, double id_cte);
// 'A' with the authorisation date and protocol; only for a reply in 'A'.
void setarSituacaoCTeAutorizada(db::Database* banco, const TRetornoManager& retorno);
// 'D' and the normal emission form: back to typing.
void setarSituacaoCTeDigitacao(db::Database* banco, double id_cte);
// 'G', then the CT-e package undoes its business, replicated.
void setarSituacaoCTeDenegado(db::Database* banco, double id_cte);
// 'C' with the cancellation event and its date ("dd/MM/yyyy HH:mm:ss");
// for `tipo` "R" the package then undoes the CT-e's business. Replicated.
void setarSituacaoCTeCancelado(db::Database* banco, double id_cte, const QString& xml_cancelamento,
                               const QString& data_cancelamento, const QString& tipo);
// The ARQUIVO_TX2 of the CT-e; a failure here is ignored (the copy is for
// inspection only).
void gravarTX2CTe(db::Database* banco, double id_cte, const QString& texto);

// What a cancellation reply "<protocol><d><status><d><text>" says.
struct TRetornoCancelamentoCTe {
    QString protocolo;
    QString status;
    QString texto;
};
TRetornoCancelamentoCTe lerRetornoCancelamentoCTe(const QString& retorno, const QString& delimitador);
// Accepts a reply of status 101 or 135 by writing the cancellation into the
// CT-e in the caller's transaction (no COMMIT of its own); any other status
// raises the reply's text and changes nothing.
void gravarRetornoCancelamentoCTe(db::Database* banco, const TRetornoCancelamentoCTe& retorno, double id_cte,
                                  const QString& justificativa);
