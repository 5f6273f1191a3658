#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class QTemporaryDir;

namespace db {
class Database;
}
namespace rtl {
class Variant;
}

// The attachments of one incoming invoice (:SEQUENCIAL_NOTA_ENTRADA): its own
// (TIPO "N", ORIGEM "Nota Entrada") and those of the payable titles that pay
// it (TIPO "T", ORIGEM "Título - " and the number): the titles linked on the
// invoice itself when no instalment links it to others and they pay no cattle
// settlement, the titles of its instalments, and the titles paying a cattle
// settlement that includes it. ID_ANEXO is the attachment's key in its own
// table; the files themselves are not read.
extern const char16_t SQLAnexosNotaEntrada[];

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
    // Reads the stored file of one attachment, of the invoice (TIPO "N") or of
    // a title (any other TIPO), by its key, and opens it as Abre does; an
    // empty path when the row is gone.
    QString AbreAnexo(db::Database& Banco, const QString& Tipo, const rtl::Variant& IdAnexo);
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
