#include "hostdb/standins/LoginStandIn.h"

#include "platform/db/Database.h"
#include "platform/db/Params.h"
#include "platform/db/Routines.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

#include <sqlite3.h>

namespace hostdb {

namespace {

constexpr int kIterations = 20000;

bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

bool checkLogin(sqlite3* handle, const QString& user, const QString& password)
{
    sqlite3_stmt* stmt = nullptr;
    const char* sql =
        "SELECT SAL, ITERACOES, HASH_SENHA, BLOQUEADO FROM KORDA__USUARIO_SENHA WHERE USERNAME = ?1";
    if (sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr) != SQLITE_OK)
        return false;
    const QByteArray name = user.toUtf8();
    sqlite3_bind_text(stmt, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    bool ok = false;
    if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_int(stmt, 3) == 0) {
        const QByteArray salt =
            QByteArray::fromHex(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        const int iterations = sqlite3_column_int(stmt, 1);
        const QByteArray stored =
            QByteArray::fromHex(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2)));
        ok = iterations > 0 && sameBytes(passwordDigest(password, salt, iterations), stored);
    }
    sqlite3_finalize(stmt);
    return ok;
}

} // namespace

QByteArray passwordDigest(const QString& password, const QByteArray& salt, int iterations)
{
    // PBKDF2 with one output block: SHA-256 gives the 32 bytes we keep.
    const QByteArray key = password.toUtf8();
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, key);
    mac.addData(salt);
    mac.addData(QByteArray("\x00\x00\x00\x01", 4));
    QByteArray u = mac.result();
    QByteArray result = u;
    for (int i = 1; i < iterations; ++i) {
        mac.reset();
        mac.addData(u);
        u = mac.result();
        for (qsizetype j = 0; j < result.size(); ++j)
            result[j] = char(result[j] ^ u[j]);
    }
    return result;
}

void registerLoginStandIn()
{
    db::routines::registerRoutine({QStringLiteral("KORDA.PKG_SEGURANCA.CONFERE_LOGIN"),
                                   {db::routines::Mode::In, db::routines::Mode::In},
                                   true,
                                   [](sqlite3* handle, std::vector<rtl::Variant>& args) {
                                       const bool ok =
                                           checkLogin(handle, args.at(0).toString(), args.at(1).toString());
                                       return rtl::Variant(std::int64_t(ok ? 1 : 0));
                                   }});
}

void setUserPassword(db::Database& database, const QString& user, const QString& password)
{
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    db::Params params;
    params.CreateParam(QStringLiteral("USUARIO")).SetAsString(user.toUpper());
    params.CreateParam(QStringLiteral("SAL")).SetAsString(QString::fromLatin1(salt.toHex()));
    params.CreateParam(QStringLiteral("ITERACOES")).SetAsInteger(kIterations);
    params.CreateParam(QStringLiteral("HASH"))
        .SetAsString(QString::fromLatin1(passwordDigest(password, salt, kIterations).toHex()));
    database.Execute(QStringLiteral("DELETE FROM KORDA.USUARIO_SENHA WHERE USERNAME = :USUARIO"), params);
    database.Execute(
        QStringLiteral("INSERT INTO KORDA.USUARIO_SENHA (USERNAME, SAL, ITERACOES, HASH_SENHA, BLOQUEADO) "
                       "VALUES (:USUARIO, :SAL, :ITERACOES, :HASH, 0)"),
        params);
}

} // namespace hostdb
