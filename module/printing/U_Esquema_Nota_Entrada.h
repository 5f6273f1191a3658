#pragma once

#include "module/printing/U_Layout_Nota_Entrada.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// The common scheme of the customer forms that print one incoming invoice
// on one page (Hanvelo, Dorquesa, Bolvena, company 3, Suvrila, Tarnicor,
// Vintelo): a table of positions over the frame's formats. The supplier
// family reads the frame's header query (the invoice's supplier); the client
// family reads the customer's header (U_Cabecalho_Cliente_Nota_Entrada).

enum class TFamiliaEsquema { Fornecedor, Cliente };

// The supplier family's item query: plain, with the classification code,
// or with the item's own VALOR_UNITARIO.
enum class TItensEsquema { Simples, Classificacao, ValorProprio };

// An item column: a text or a number through its mask, cut, right-aligned.
struct TColunaEsquema {
    int Coluna;
    const char16_t* Campo;
    const char16_t* Mascara = nullptr; // a FormatFloat mask; null: the text as read
    int Corte = 0;                     // > 0: only the first characters
    int Largura = 0;                   // > 0: right-aligned in this width
    bool Alinha = false;               // with AlinhaDireita, else EspacosEsquerda
    bool SoPositivo = true;            // a number only when greater than 0
};

enum class TObservacaoEsquema {
    Fixa,    // three slices on fixed rows, the third trimmed
    Pedacos, // joined, slices below the items, each counted as a line
    Linhas,  // line by line below the items, as written
};

enum class TTitulosEsquema {
    Nenhum,
    Tabela,  // the first titles, one per row
    Corrido, // all of them on one line, run on
};

struct TEsquemaNotaEntrada {
    TFamiliaEsquema Familia = TFamiliaEsquema::Fornecedor;
    QString Programa;      // the header query's program tag
    QString ProgramaItens; // the item query's
    QString ProgramaMarca; // the mark's UPDATE line's
    TItensEsquema Itens = TItensEsquema::Simples;

    int Linhas = 66;
    int Colunas = 160;
    TLinhasPorPolegada LPP = Seis;
    TTamanhoFonte Fonte = S20cpp;
    std::optional<bool> UsaGerenciadorImpr; // unset: the component's own
    std::optional<bool> Preview;
    bool SetupAposAbrir = false;

    std::optional<TPosicao> MarcaXX;
    std::vector<TPosicao> Cabecalho;

    // The amount in words, upper case without accents, first 80 characters
    // (row 0: none).
    int ExtensoLinha = 0;
    int ExtensoColuna = 0;

    TTitulosEsquema Titulos = TTitulosEsquema::Nenhum;
    std::vector<int> LinhasTitulos; // Tabela
    TColunasParcela ColunasTitulos{0, 0, 0};
    int TituloLinha = 0, TituloColuna = 0; // Corrido

    int PrimeiraLinhaItem = 0;
    std::vector<TColunaEsquema> ColunasItem;
    std::optional<TFonteEstilo> EstiloItens; // ImpF in this style, else Imp

    TObservacaoEsquema Observacao = TObservacaoEsquema::Pedacos;
    int ObservacaoLinha = 0; // Fixa: the first row
    int ObservacaoColuna = 0;
    int ObservacaoLargura = 80;
    bool ObservacaoJunta = true;   // joined with JuntaLinhas first
    bool ObservacaoBranco = false; // Pedacos: a blank row after the items

    int Limite = 20;
    bool LimiteComObservacao = false; // Pedacos: the slices count as lines

    std::vector<TPosicao> Rodape;
};

// What one print adds to its layout's table.
struct TImpressaoEsquema {
    // The number printed at the number positions instead of NOTA_ENTRADA;
    // runs once the header has its row, before the job opens.
    std::function<double(const db::Dataset& Cabecalho)> Numero;
    // Whether the entry mark is printed (unset: always).
    std::function<bool(const db::Dataset& Cabecalho)> ImprimeMarcaXX;
    // The mark of the printed invoice instead of the frame's block.
    std::function<void()> Marca;
};

// Prints the invoice on the layout's form and marks it. No header row:
// nothing printed, nothing marked. Over the line limit: the message, then the
// silent abort. The limit, an error and a cancelled set-up discard the job,
// so nothing of it prints and the next print starts clean.
void ImprimeEsquemaNotaEntrada(const TEsquemaNotaEntrada& Layout, charprint::Printer& RDprint,
                               double SEQUENCIAL_NOTA_ENTRADA, const TImpressaoEsquema& Impressao = {});

// The item query of a supplier-family layout.
QString SqlItensEsquemaNotaEntrada(const QString& Programa, TItensEsquema Itens);

// (Largura minus the text's length) blanks before the text; nothing when the
// text is as long or longer; never trimmed nor cut.
QString AlinhaDireita(const QString& Texto, int Largura);

// The observation text's lines as written (empty ones kept; no line after
// a final line break).
QStringList LinhasObservacao(const QString& Texto);
