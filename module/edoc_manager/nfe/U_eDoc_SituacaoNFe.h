#pragma once

#include <QString>

#include <functional>

class QColor;
namespace db {
class Database;
class Query;
} // namespace db

// The single writes of a stored NF-e (KORDA_NFE.NOTA_FISCAL) both
// e-document managers make. Each state setter is one block that commits on
// its own, which ends whatever the connection had pending.

// One block that ends with its own COMMIT; a database error is raised
// again as `erro` followed by its message.
void executaBlocoNFe(db::Database* banco, const QString& comando,
                     const std::function<void(db::Query&)>& parametros, const QString& erro);
// The same block without a COMMIT: it is part of the caller's unit of work.
void executaBlocoNFeNaTransacao(db::Database* banco, const QString& comando,
                                const std::function<void(db::Query&)>& parametros, const QString& erro);

// 'P', with the database user as the one who sent it.
void setarSituacaoNFeProcessamento(db::Database* banco, double id_nota);
// 'D': back to typing.
void setarSituacaoNFeDigitacao(db::Database* banco, double id_nota);
// The TX2 text sent, kept for later inspection; a failure here is ignored.
void gravarTX2NFe(db::Database* banco, double id_nota, const QString& texto);
// For an entry NF-e of an incoming invoice ('ES'): refuses a category that
// updates no stock and has no reversal movement type. Progress goes to `log`.
void validarCategoriaNotaEntrada(db::Database* banco, double id_nota,
                                 const std::function<void(const QString&, const QColor&)>& log);

// 'A' with the protocol and the authorisation date ("dd/MM/yyyy hh:mm:ss"),
// only when `letra` is "A".
void setarSituacaoNFeAutorizada(db::Database* banco, const QString& protocolo, const QString& dataAutorizacao,
                                const QString& letra, double id_nota);
// 'G', through the database's denial facade.
void setarSituacaoNFeDenegada(db::Database* banco, double id_nota);
// The emission form and its justification.
void setarFormaEmissaoNFe(db::Database* banco, double id_nota, int codigo, const QString& justificativa);
// The authorised XML; an empty text writes nothing.
void gravarXMLNFe(db::Database* banco, double id_nota, const QString& xml);
// The batch receipt, written in replication mode (left again on any error).
void gravarReciboNFe(db::Database* banco, double id_nota, const QString& recibo);
// The carrier rules of the NF-e (the database's check); raised again as
// "Problemas na Validação\r" followed by its message.
void validarRegraTransportadoraNFe(db::Database* banco, double id_nota);
