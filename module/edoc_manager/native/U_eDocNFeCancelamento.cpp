/*
 * Fills the cancellation dialog with the manager's queries and passes its answers back through one
 * callback shared by the unit. The callback runs on confirmation and again from the destructor.
 */
#include "module/edoc_manager/native/U_eDocNFeCancelamento.h"

#include "platform/db/Query.h"
#include "platform/ui/Application.h"

TF_eDocNFeCancelamento* F_eDocNFeCancelamento = nullptr;

namespace {

TF_eDocNFeCancelamento::TNotifyEvent& Procedimento()
{
    // A function-local static, so it is built on first use and a newly created dialog replaces the
    // previous callback.
    static TF_eDocNFeCancelamento::TNotifyEvent procedimento;
    return procedimento;
}

} // namespace

TF_eDocNFeCancelamento::TF_eDocNFeCancelamento(QWidget* AOwner, db::Query* Q_NFeSelecionada,
                                               db::Query* Q_ParametrosVendas, bool pTabRomaneioVisible,
                                               TNotifyEvent pProcedure)
    : TF_eDocCancelamentoCorpo(AOwner)
    , vQ_NFeSelecionada(Q_NFeSelecionada)
    , vQ_ParametrosVendas(Q_ParametrosVendas)
    , vTabRomaneioVisible(pTabRomaneioVisible)
{
    setObjectName(QStringLiteral("F_eDocNFeCancelamento"));
    Procedimento() = std::move(pProcedure);
    dtsDocumentosComLeitor.SetDataSet(vQ_NFeSelecionada);
}

TF_eDocNFeCancelamento::~TF_eDocNFeCancelamento()
{
    // FormDestroy: the second hand-back, after the manager used the first.
    ui::guard([this] {
        // The fields are reset before the call, so the manager reads "do not proceed" from this
        // second hand-back.
        RemoveFiltroSelecao();
        AtualizaRetornoCancelamento();
        vReimprime = 0;
        vCancelar = false;
        if (Procedimento())
            Procedimento()(this);
    });
}

void TF_eDocNFeCancelamento::EntregaConfirmacao(int reimprime)
{
    // Both answers are set before the callback, which reads them from Sender.
    vReimprime = reimprime;
    vCancelar = true;
    if (Procedimento())
        Procedimento()(this);
}
