#pragma once

#include "platform/rtl/Variant.h"

#include <QString>

#include <optional>

namespace db {
class Query;
}

// The workspace's search line: the condition that replaces the "/*FILTRO*/"
// marker of each tab's query. The typed text always goes in as the bound
// parameter :WP_PESQUISA; only the column and the operator are written.

enum class TAbaPesquisa { NotasEntrada, ImportacaoXML, MultiCTE };

// ComboCampo's entries, in order.
enum TCampoPesquisa { cpDocumento, cpChaveAcesso, cpCodigoEmitente, cpCpfCnpjEmitente, cpNomeEmitente };
QString NomeCampoPesquisa(int Campo);

struct TCondicaoPesquisa {
    QString Texto;      // " AND <column> <predicate>"
    rtl::Variant Valor; // the value of :WP_PESQUISA
};

// The digits "0" to "9" of a text, in their order.
QString SomenteDigitos(const QString& Texto);

// The column a field searches on a tab (aliases of that tab's query).
QString ColunaPesquisa(TAbaPesquisa Aba, int Campo);

// The condition for the search line, none for an empty text. A text that is
// no number for "Documento" or "Código Emitente" shows the message box
// "Conteúdo digitado é inválido para pesquisar o campo "<campo>"." and aborts.
std::optional<TCondicaoPesquisa> MontaCondicaoPesquisa(TAbaPesquisa Aba, int Campo, const QString& Operador,
                                                       const QString& Conteudo);

// Replaces every "/*FILTRO*/" of the query's text by the condition (by
// nothing without one) and binds its value.
void AplicaCondicaoPesquisa(db::Query& Query, const std::optional<TCondicaoPesquisa>& Condicao);

// The intake tabs search one company: "<Todas>" (0) shows "Empresa não foi
// selecionada." and aborts.
void VerificaEmpresaSelecionada(double CodigoEmpresa);

// The situation boxes of the invoice tab.
struct TSituacoesPesquisa {
    bool Abertas = true, Divergentes = true, Fechadas = false, Advertencia = true;
    bool Canceladas = false, Denegadas = false, AgAnalise = true, Analisado = true;
};

// btnLocalizaClick on the invoice tab, without its controls: restores the
// design-time text, sets the company, builds the condition, the situation
// and period parameters (a key search ignores both) and opens the query.
void PesquisaNotasEntrada(db::Query& Q_Nota_Entrada, const QString& SQLOriginalNotaEntrada,
                          double CodigoEmpresa, int Campo, const QString& Operador, const QString& Conteudo,
                          const TSituacoesPesquisa& Situacoes, double DataInicial, double DataFinal);
