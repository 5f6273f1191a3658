#pragma once

#include <QString>

class QObject;
namespace db {
class Database;
class Dataset;
} // namespace db

// The number an incoming invoice gets on its first print through the
// layouts that number it (Lutrava, Mabesqui): the next number of its
// company's invoice-number sequence, taken under the exclusive lock of the
// sequence table and written, in one unit of work, to the sequence, to the
// invoice (with USO_INTERNO = 'I') and to the stock movements of its items.

// The message of a company that has no row in the sequence table.
QString MensagemSemSequenciaNota(double CODIGO_EMPRESA);

// The skip rule: a number whose text is longer than six characters and whose
// last six read as zero is never used; the next one is.
double ProximoNumeroNotaEntrada(double Numero);

// The number as printed: its last six characters when longer, else whole,
// without zeros in front.
QString NumeroImpressoNotaEntrada(double Numero);

struct TNumeracaoNotaEntrada {
    double CODIGO_EMPRESA = 0;
    double SEQUENCIAL_NOTA_ENTRADA = 0;
    // > 0: the rural property stored on the invoice with the number.
    double ID_PROPRIEDADE_RURAL = 0;
    // The program-number comment of the maximum and writer texts (the lock
    // block never has one).
    QString Programa;
    // The incoming-invoice list on screen (may be null): when it stands on
    // the invoice being numbered, its row shows the number.
    db::Dataset* Lista = nullptr;
};

// Numbers the invoice and returns the number. Inside a transaction that is
// open already, the work joins it under a savepoint and leaves its commit to
// its owner; otherwise it is committed here. On any error nothing of it
// stays (sequence, invoice, movements, the list row) and the error goes on.
double NumeraNotaEntrada(db::Database& Banco, const TNumeracaoNotaEntrada& Numeracao);

// The number of the invoice of a header row (CODIGO_EMPRESA,
// SEQUENCIAL_NOTA_ENTRADA, USO_INTERNO, NOTA_ENTRADA): one without the mark
// is numbered on the shared database, with the list of the Owner when that
// is the incoming-invoice workspace; a marked one keeps its stored number
// and nothing is locked or written.
double NumeroNotaEntradaImpressa(QObject* Owner, const db::Dataset& Cabecalho, double ID_PROPRIEDADE_RURAL,
                                 const QString& Programa);
