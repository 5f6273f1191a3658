#pragma once

#include <QByteArray>
#include <QString>

namespace db {
class Database;
}

namespace hostdb {

// The login check of the embedded database, where opening a second
// connection proves nothing: KORDA.PKG_SEGURANCA.CONFERE_LOGIN(usuario,
// senha) is 1 when the user exists in KORDA.USUARIO_SENHA, is not locked and
// the password matches its salted digest, else 0. The password arrives as a
// bound value and is never stored, logged or returned.
void registerLoginStandIn();

// Creates or replaces a user's password (a fresh random salt per call).
void setUserPassword(db::Database& database, const QString& user, const QString& password);

// PBKDF2-HMAC-SHA256 of the password's UTF-8 bytes, 32 bytes.
QByteArray passwordDigest(const QString& password, const QByteArray& salt, int iterations);

} // namespace hostdb
