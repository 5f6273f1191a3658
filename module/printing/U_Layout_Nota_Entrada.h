#pragma once

#include "module/printing/U_RDprint.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QObject;
namespace charprint {
class Printer;
}
namespace db {
class Dataset;
class Query;
}

// A customer's incoming-invoice form as a table of positions: what the
// common frame prints where. The frame (ImprimeLayoutNotaEntrada) reads the
// invoice with its queries and runs the print; a layout is its table.

// How a header or footer value is printed.
enum class TFormato {
    Texto,           // the field as it comes
    Numero,          // "000000"
    Literal,         // the position's text itself
    CpfCnpj,         // CPF or CNPJ form by length
    Dinheiro,        // "###,###,##0.00"
    DinheiroDireita, // the same right-aligned in 10
    SemAcento,       // the field through RemoveAcentos
};

struct TPosicao {
    int Linha;
    int Coluna;
    TFormato Formato;
    const char16_t* Campo; // field name, or the text of a Literal
    int Tamanho = 0;       // > 0: only the first characters
    TFonteEstilo Estilo = normal;
    bool ComEstilo = false; // written with ImpF in Estilo
};

// How an item value is printed; the numbers only when greater than zero.
enum class TFormatoItem { Texto, Descricao, Quantidade, DinheiroDireita, Aliquota };

struct TColunaItem {
    int Coluna;
    TFormatoItem Formato;
    const char16_t* Campo;
};

// The instalments' place on the form.
enum class TModoParcelas {
    Linhas, // one per row from where the amount in words left the row
    Tabela, // each one at its row and block
    Fluxo,  // one after another along the rows
};

struct TLugarParcela {
    int Linha;
    int Bloco; // index into ColunasBloco
};

// The columns of NUMERO_TITULO, DATA_VENCIMENTO and VALOR (money right-aligned).
struct TColunasParcela {
    int Numero;
    int Vencimento;
    int Valor;
};

struct TLayoutNotaEntrada {
    // The program-number comment of the queries and the mark.
    QString Programa;
    // The instalment query's own comment (empty: none).
    QString ProgramaParcelas;
    bool Cliente = true; // counterpart: client, else supplier
    bool ComHora = true; // HORA_ENTRADA in the header query

    TTamanhoFonte Fonte = S20cpp;
    int Colunas = 160;
    int Linhas = 86;
    TLinhasPorPolegada LPP = Oito;

    std::vector<TPosicao> Cabecalho;

    // Amount in words (Linhas mode only): pieces of 80 from this row on.
    bool Extenso = false;
    int ExtensoLinha = 0;
    int ExtensoColuna = 0;

    TModoParcelas ModoParcelas = TModoParcelas::Tabela;
    std::vector<TColunasParcela> ColunasBloco;
    std::vector<TLugarParcela> LugaresParcela; // Tabela
    int MaximoParcelas = 0;                    // Linhas
    int FluxoLinha = 0, FluxoColuna = 0, FluxoLimite = 0, FluxoEspaco = 0;

    int ItemLinha = 0; // the running row; advanced before each item
    std::vector<TColunaItem> ColunasItem;

    // Observations: pieces of this width at this column, at most three; the
    // first after a blank row when ObservacaoAposBranco, else on the row
    // after the last item.
    int ObservacaoLargura = 80;
    int ObservacaoColuna = 0;
    bool ObservacaoAposBranco = true;
    // Item and observation rows allowed.
    int Limite = 20;

    std::vector<TPosicao> Rodape;

    // The stub: the invoice number and, when given, the items again.
    std::optional<TPosicao> CanhotoNumero;
    int CanhotoItemLinha = 0;
    std::vector<TColunaItem> CanhotoColunas;
};

// The message of the item-row limit.
inline constexpr char16_t MensagemLimiteItens[] = u"A nota possui mais itens que o permitido!";

// Prints one invoice on its layout's form through the host's component and
// marks it for internal use. An invoice that gives no header row prints
// nothing and is not marked. Too many item rows: the message, then the
// silent abort. The limit, an error and a cancelled set-up discard the open
// job, so nothing of it prints and the next print starts clean.
void ImprimeLayoutNotaEntrada(const TLayoutNotaEntrada& Layout, QObject* Owner, charprint::Printer& RDprint,
                              double SEQUENCIAL_NOTA_ENTRADA);

// The shared queries' texts.
QString SqlCabecalhoNotaEntrada(const QString& Programa, bool Cliente, bool ComHora);
QString SqlParcelasNotaEntrada(const QString& Programa);
QString SqlItensNotaEntrada(const QString& Programa, bool QtdItens);

// Sets USO_INTERNO = 'I' on the invoice. With no transaction open the block
// commits its own; inside one it joins it (under the block's savepoint) and
// leaves the commit to its owner.
void MarcaUsoInterno(double SEQUENCIAL_NOTA_ENTRADA, const QString& Programa);

// Formats of the frame. A tax number is masked by the count of its digits,
// whatever punctuation it is stored with.
QString FormataCpfCnpj(const QString& Numero);
// A postal code as its first five digits, "-" and the next three, whether it
// is stored with its dash or without ("79000-000" or "79000000").
QString CepComTraco(const QString& Cep);
QString FormataDinheiro(double Valor);
QString FormataDinheiroDireita(double Valor);
// The amount in words in capitals without accents, in pieces of 80 (at most
// three, empty ones left out).
QStringList PedacosExtenso(double Valor);
// Observations joined into one line, in pieces of Largura (at most three,
// empty ones left out).
QStringList PedacosObservacao(const QString& Observacoes, int Largura);

// The text of a header or footer position on the header row.
QString FormataPosicao(const TPosicao& Posicao, const db::Dataset& Cabecalho);
// The end of a job: the page ends, the set-up on the component's first
// print only (its Tag), and the job goes out.
void EncerraImpressao(TRDprint& RDprint);
// The company of an invoice; 0 when there is none.
int EmpresaNotaEntrada(double SEQUENCIAL_NOTA_ENTRADA);
// The frame's writers, for the layouts that page on their own: a position's
// value, and an item's column at a row.
void ImprimePosicao(TRDprint& RDprint, const TPosicao& Posicao, const db::Dataset& Q);
void ImprimeColunaItem(TRDprint& RDprint, int Linha, const TColunaItem& Coluna, const db::Dataset& Q);
// A query of the shared database with the invoice key bound, opened.
std::unique_ptr<db::Query> AbreConsultaNotaEntrada(const QString& Sql, double SEQUENCIAL_NOTA_ENTRADA);
