#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

struct sqlite3;

namespace fakes {

struct NfseDocument;

// The NFS-e component's own database beside the service ("EdocNFSe", table
// TspdNFSe): one row per RPS the service holds, by its number and series,
// with its state word. The key dialog of a rejected NFS-e writes the city
// hall's key there. The file lives in a folder of its own while this lives.
class NfseComponentDatabase {
public:
    NfseComponentDatabase();
    ~NfseComponentDatabase();
    NfseComponentDatabase(const NfseComponentDatabase&) = delete;
    NfseComponentDatabase& operator=(const NfseComponentDatabase&) = delete;

    // The database object's parameters that open it ("DATABASE=<file>");
    // empty when it could not be made.
    QString parameters() const;
    // The RPS's row, written again with the document's state.
    void write(const NfseDocument& document);

private:
    QTemporaryDir m_folder;
    sqlite3* m_db = nullptr;
};

} // namespace fakes
