#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class TRDprint;
namespace db {
class Dataset;
}

// The sheets of the customer forms that continue an invoice's items on
// further sheets (Lutrava, Mabesqui): the item lines of a sheet up to its
// capacity, then an "A TRANSPORTAR" line with the running total, the
// cross-out of the sheet's totals boxes, a new sheet with the header again
// and a "DE TRANSPORTE" line before its first item. Sheets go on as long as
// items do; the closing block goes on the last sheet only.
struct TFolhasNotaEntrada {
    int ItensPorFolha = 20;      // more items than this: the sheets break
    int Capacidade = 19;         // item lines of the first sheet; one less after a carry line
    int LinhaInicial = 18;       // the row before the first item of the first sheet
    int LinhaContinuacao = 18;   // the row before the first line of a further sheet
    int ColunaDeTransporte = 32; // "DE TRANSPORTE .....  "
    int ColunaATransportar = 32; // "A TRANSPORTAR....    "
    QString Programa;            // the item query's program-number comment
    bool ComIpi = false;         // the items' IPI rate and value

    // The sheet header: on the first sheet, then on every further one.
    std::function<void(bool Continuacao)> Cabecalho;
    // One item line at a row.
    std::function<void(int Linha, const db::Dataset& Item)> Item;
    // The cross-out of a sheet that another follows.
    std::function<void()> Anula;
};

inline constexpr char16_t TextoDeTransporteFolhas[] = u"DE TRANSPORTE .....  ";
inline constexpr char16_t TextoATransportarFolhas[] = u"A TRANSPORTAR....    ";

// Prints the header and the items of the invoice of a header row
// (SEQUENCIAL_NOTA_ENTRADA, UF_CLIENTE) over as many sheets as they need and
// returns the row of the last line printed (the last item, or the row before
// the first line of an empty last sheet). VALOR_TOTAL of each item makes the
// running total.
int ImprimeFolhasNotaEntrada(const TFolhasNotaEntrada& Folhas, TRDprint& RDprint,
                             const db::Dataset& Cabecalho);

// The observation lines at a column, one a row from the row after Linha,
// never over the closing block: a line that would pass UltimaLinha (the last
// row above that block) goes on a further sheet, after the cross-out of this
// one and the header again, from the row after LinhaContinuacao. Returns the
// row of the last line printed.
int ImprimeObservacoesFolhas(const TFolhasNotaEntrada& Folhas, TRDprint& RDprint, int Linha,
                             const QStringList& Linhas, int Coluna, int UltimaLinha);

// The job of these forms over the open header query, the form already set:
// opened, the set-up when asked (cancelled: the job is discarded and the
// print ends silently), each invoice on sheets of its own, and out after the
// last. Without a header row, or on an error, the job is discarded.
void ImprimeJobFolhasNotaEntrada(TRDprint& RDprint, db::Dataset& Cabecalho, bool ComSetup,
                                 const std::function<void()>& Nota);

// The items of those forms: the invoice's rows with the material's name, its
// fiscal classification and the recipient's state (outer, no column), by
// the material's name; with the IPI rate and value when asked. Parameters:
// SEQUENCIAL_NOTA_ENTRADA, UF.
QString SqlItensFolhasNotaEntrada(const QString& Programa, bool ComIpi);

// A value right-aligned in a width, written from its first character: the
// padding leaves what a neighbouring field already printed in its columns.
void ImpDireita(TRDprint& RDprint, int Linha, int Coluna, const QString& Texto, int Largura);
