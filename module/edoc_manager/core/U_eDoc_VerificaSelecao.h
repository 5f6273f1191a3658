#pragma once

#include "module/edoc_manager/core/U_eDoc_Nucleo.h"

#include <QString>

#include <vector>

namespace db {
class Query;
} // namespace db

// The checks an action runs on the selected documents before it starts.
// Each returns when the selection is acceptable; otherwise it shows one
// warning and aborts silently. The selection is read from its current row.
enum class TVerificacaoSelecao {
    ExportaXml,
    ReenviarEmail,
    ExportaXMLCTe,
    ReenviarEmailCTe,
    Autorizada,
    CancelamentoCTe
};

// One check of the table: the states it accepts and its messages (the
// refused numbers go between the prefix and the suffix, joined by ",").
struct TRegraSelecao {
    TVerificacaoSelecao verificacao;
    // Only the state's first letter counts (A or C).
    bool somentePrimeiraLetra;
    QString aceitas;
    // A document in typing or processing issued in contingency also passes.
    bool aceitaContingencia;
    QString prefixo;
    QString sufixo;
    QString vazia;
};
const std::vector<TRegraSelecao>& regrasSelecao();
const TRegraSelecao& regraSelecao(TVerificacaoSelecao verificacao);
bool selecaoAceita(const TRegraSelecao& regra, const QString& situacao, int formaEmissao);

void verificaSelecao(TVerificacaoSelecao verificacao, db::Query& selecao);
void verificaSelecaoExportaXml(db::Query& selecao);
void verificaSelecaoReenviarEmail(db::Query& selecao);
void verificaSelecaoExportaXMLCTe(db::Query& selecao);
void verificaSelecaoReenviarEmailCTe(db::Query& selecao);
void verificaSelecaoAutorizada(db::Query& selecao);
void verificaSelecaoCancelamentoCTe(db::Query& selecao);

// The NF-e cancellation: only authorised documents, none with a return
// occurrence (skipped with its own notice), and neither a closed slaughter
// settlement nor an ICMS collection guide behind the window's documents.
// Answers the cancellation's document type: "1" when any is outgoing, else
// "0". A document issued in SCAN is cancelled like any other: the service
// takes the cancellation in whatever mode it is.
QString verificaSelecaoCancelamento(const EdocManagerCore& nucleo, db::Query& selecao);

// Observations may be changed when every document is in typing, or when
// at least one of them is cancelled.
void verificaSelecaoObservacoes(db::Query& selecao);

// Undoing the invoicing: documents in typing, or invoiced from an order,
// or a third party's CT-e, or a redelivery. The texts name the kind of the
// tab shown (MDF-e; CT-e or trip; otherwise NF-e).
void verificaSelecaoFaturamento(db::Query& selecao, TAbaEdoc aba);
