#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Database;
}

// Each user's choice of printing the documents through the
// document-manager service, and on which of the printers the company's
// parameters list (the first stands for the service's default printer).

struct TPreferenciaImpressao {
    bool existe = false; // the user has a stored row
    double id = 0;
    int utiliza = 0; // UTILIZA_IMPRESSAO_EDOC
    QString impressora;
    double idEntidade = 0; // the user's entity; 0 without an employee row
};

// The entries of "P1; P2 ;P3;" trimmed, empty ones skipped.
QStringList listaImpressorasEdoc(const QString& texto);
// The entry equal to the saved printer (case-sensitive), else the first; -1 for an empty list.
int indiceImpressoraEdoc(const QStringList& lista, const QString& salva);

// The database user's row (a new one, not stored yet, when there is none).
TPreferenciaImpressao carregarPreferenciaImpressao(db::Database* banco);
// Inserts or updates the row; the new row's key comes from KORDA.SQ_USUARIO_PREFERENCIAS.
void gravarPreferenciaImpressao(db::Database* banco, TPreferenciaImpressao& preferencia);

// The printer a document names: the stored one when the user prints through
// the service and has not chosen the list's first entry; otherwise none.
QString impressoraDocumentoEdoc(const TPreferenciaImpressao& preferencia, int indiceEscolhido);
