/*
 * Binds the shared cancellation body to the manager held in GerenciadorCancelamentoWeb. A null
 * manager gives null queries, no billing context and an answer that is silently dropped.
 * Confirming and leaving both end in Entrega, which sends the members filled by
 * AtualizaRetornoCancelamento, so that method must run first.
 */
#include "module/fiscal_docs/U_eDocCancelamento.h"

#include "platform/db/Query.h"

#include <QPlainTextEdit>

IGerenciadorCancelamento* GerenciadorCancelamentoWeb = nullptr;
TF_eDocCancelamento* F_eDocCancelamento = nullptr;

TF_eDocCancelamento::TF_eDocCancelamento(QWidget* AOwner)
    : TF_eDocCancelamentoCorpo(AOwner)
{
    setObjectName(QStringLiteral("F_eDocCancelamento"));
    dtsDocumentosComLeitor.SetDataSet(Selecao());
}

db::Query* TF_eDocCancelamento::Selecao() const
{
    return GerenciadorCancelamentoWeb ? &GerenciadorCancelamentoWeb->Q_NFeSelecionada() : nullptr;
}

db::Query* TF_eDocCancelamento::ParametrosVendas() const
{
    return GerenciadorCancelamentoWeb ? &GerenciadorCancelamentoWeb->Q_ParametrosVendas() : nullptr;
}

bool TF_eDocCancelamento::ContextoFaturamento() const
{
    return GerenciadorCancelamentoWeb && GerenciadorCancelamentoWeb->TabSheetRomaneioVisivel();
}

void TF_eDocCancelamento::Entrega(int reimprime, bool cancelamento)
{
    if (GerenciadorCancelamentoWeb)
        GerenciadorCancelamentoWeb->dadosCancelamento(MemoJustificativaCancelamento->toPlainText(),
                                                      vMotivoCancelamento, reimprime, vRecepcaoFisica,
                                                      vPedidoDestino, cancelamento);
}

void TF_eDocCancelamento::EntregaConfirmacao(int reimprime)
{
    Entrega(reimprime, true);
}

// Delivers the answer before close(), since FormClose can still refuse to close and its undo loop
// may overwrite vPedidoDestino.
void TF_eDocCancelamento::B_SairClick(QObject*)
{
    AtualizaRetornoCancelamento();
    Entrega(0, false);
    RemoveFiltroSelecao();
    close();
}
