#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class QTemporaryDir;

// The opening of stored attachments (invoices' and payable titles'): the
// content is written under the stored name, in a temporary folder of its
// own, and handed to the desktop's program for its kind. Only documents and
// images are opened; a program or a script is refused with a message. The
// copies live as long as the object that opened them (the screen), or until
// Remove.
class TCopiasAnexos {
public:
    TCopiasAnexos();
    ~TCopiasAnexos();
    TCopiasAnexos(const TCopiasAnexos&) = delete;
    TCopiasAnexos& operator=(const TCopiasAnexos&) = delete;

    // Writes and opens the copy; returns its path. A stored name that is no
    // document is refused (message, then the silent abort).
    QString Abre(const QString& NomeArquivo, const QByteArray& Conteudo);
    // Deletes every copy opened so far.
    void Remove();
    int Copias() const { return int(m_pastas.size()); }

    // The last component of a stored name, whichever separator it was saved with.
    static QString NomeSemPasta(const QString& NomeArquivo);
    // The name is of a kind that opens as a document.
    static bool TipoDocumento(const QString& NomeArquivo);

private:
    std::vector<std::unique_ptr<QTemporaryDir>> m_pastas;
};
