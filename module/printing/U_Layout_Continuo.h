#pragma once

#include "module/printing/U_Layout_Nota_Entrada.h"

#include <QString>

#include <initializer_list>
#include <vector>

// A customer's continuous (tractor-fed) form: every page repeats the header
// block; the items run over as many pages as they need. A continued page
// ends with the sum carried forward ("A TRANSPORTAR") and masked totals, the
// next one starts with the sum carried from it ("DE TRANSPORTE"); only the
// last page carries the real totals, carrier and volumes. The queries are the
// frame's (the client as counterpart, with the time of printing and the item
// count); a layout is its table.
struct TLayoutContinuo {
    QString Programa = QStringLiteral("/*PRG #7955*/");

    TTamanhoFonte Fonte = S20cpp;
    int Colunas = 160;
    int Linhas = 88;
    TLinhasPorPolegada LPP = Oito;
    bool UsaGerenciadorImpr = true;

    // The row before the first item row of a page, and the item and carry
    // rows a page holds.
    int PrimeiraLinha = 27;
    int Capacidade = 25;
    // Observation pieces after the last item.
    int ObservacaoLargura = 130;
    int ObservacaoColuna = 11;
    // The carry lines' column.
    int ColunaTransporte = 10;

    std::vector<TPosicao> Cabecalho; // every page
    std::vector<TColunaItem> ColunasItem;
    std::vector<TPosicao> Rodape;   // the last page
    std::vector<TPosicao> Anulados; // a continued page's masked boxes
    // A layout's own last-page lines beyond its table.
    void (*RodapeProprio)(TRDprint& RDprint, const db::Dataset& Cabecalho) = nullptr;
};

// Masked boxes of a row for a layout's table: eight asterisks unless another
// text is given.
void AnulaCaixas(std::vector<TPosicao>& Anulados, int Linha, std::initializer_list<int> Colunas,
                 const char16_t* Texto = u"********");

inline constexpr char16_t TextoATransportar[] = u"A TRANSPORTAR....           ";
inline constexpr char16_t TextoDeTransporte[] = u"DE TRANSPORTE....           ";
inline constexpr char16_t MensagemNotaNaoEncontrada[] = u"Nota Fiscal não encontrada para impressão.";
inline constexpr char16_t TituloAdvertencia[] = u".:: Advertência ::.";

// The paging state of one invoice on a continuous form.
class TPaginacaoContinua {
public:
    TPaginacaoContinua(const TLayoutContinuo& Layout, TRDprint& RDprint, const db::Dataset& Cabecalho);

    // The header block of the current page; a new page starts its rows.
    void ImprimeCabecalho();
    // The continued page's footer: asterisks in the boxes of the totals, the
    // carrier and the volumes.
    void AnulaTotais();
    // The items (their QTD_ITENS counts them) with the page breaks, then the
    // observations, then the last page's footer.
    void ImprimeItens(db::Dataset& Itens);

private:
    void QuebraPagina();

    const TLayoutContinuo& L;
    TRDprint& RD;
    const db::Dataset& Cab;
    int Linha = 0;
    int Usadas = 0;
    double Soma = 0;
};

// The invoice's company by the continuous layouts' lookup. A lookup that
// fails or finds no invoice shows the warning and gives 0.
int EmpresaNotaContinuo(double SEQUENCIAL_NOTA_ENTRADA);

// Prints the invoice on the continuous form and marks it for internal use.
// An invoice that gives no header row prints nothing and is not marked; an
// error and a cancelled set-up discard the open job, so nothing of it prints
// and the invoice stays unmarked.
void ImprimeLayoutContinuo(const TLayoutContinuo& Layout, QObject* Owner, charprint::Printer& RDprint,
                           double SEQUENCIAL_NOTA_ENTRADA);
