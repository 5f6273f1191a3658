#pragma once

#include <QString>

#include <functional>

class QColor;
namespace db {
class Database;
} // namespace db

// The single writes of a stored NF-e (KORDA_NFE.NOTA_FISCAL) both
// e-document managers make. Each state setter is one block that commits on
// its own, which ends whatever the connection had pending.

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
