#include "fakes/docmanager/NfseComponentDatabase.h"

#include "fakes/docmanager/FakeDocManagerNfse.h"

#include <sqlite3.h>

namespace fakes {

namespace {

constexpr char Tabela[] =
    "CREATE TABLE IF NOT EXISTS TspdNFSe (nrps TEXT, serie TEXT, idintegracao TEXT, "
    "situacao TEXT, nprotocolo TEXT, dtautorizacao REAL, nnota TEXT, codverificacao TEXT)";

void bindText(sqlite3_stmt* s, int index, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(s, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

} // namespace

NfseComponentDatabase::NfseComponentDatabase()
{
    if (!m_folder.isValid())
        return;
    const QByteArray caminho = m_folder.filePath(QStringLiteral("EdocNFSe.db")).toUtf8();
    if (sqlite3_open(caminho.constData(), &m_db) != SQLITE_OK ||
        sqlite3_exec(m_db, Tabela, nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(m_db);
        m_db = nullptr;
    }
}

NfseComponentDatabase::~NfseComponentDatabase()
{
    sqlite3_close(m_db);
}

QString NfseComponentDatabase::parameters() const
{
    return m_db ? QStringLiteral("DATABASE=") + m_folder.filePath(QStringLiteral("EdocNFSe.db")) : QString();
}

void NfseComponentDatabase::write(const NfseDocument& d)
{
    if (!m_db)
        return;
    sqlite3_stmt* apaga = nullptr;
    if (sqlite3_prepare_v2(m_db, "DELETE FROM TspdNFSe WHERE nrps = ?1 AND serie = ?2", -1, &apaga,
                           nullptr) == SQLITE_OK) {
        bindText(apaga, 1, d.number);
        bindText(apaga, 2, d.series);
        sqlite3_step(apaga);
    }
    sqlite3_finalize(apaga);
    sqlite3_stmt* insere = nullptr;
    if (sqlite3_prepare_v2(m_db,
                           "INSERT INTO TspdNFSe (nrps, serie, idintegracao, situacao, nprotocolo) "
                           "VALUES (?1, ?2, ?3, ?4, ?5)",
                           -1, &insere, nullptr) == SQLITE_OK) {
        bindText(insere, 1, d.number);
        bindText(insere, 2, d.series);
        bindText(insere, 3, d.integrationId);
        bindText(insere, 4, d.situation);
        bindText(insere, 5, d.protocol);
        sqlite3_step(insere);
    }
    sqlite3_finalize(insere);
}

} // namespace fakes
