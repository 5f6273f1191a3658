#pragma once

#include "module/fiscal_docs/U_eDocCancelamentoCorpo.h"

#include <functional>

// The cancellation dialog of the in-process e-document manager: the manager
// hands over its selection and sales-parameter queries and whether its
// load-manifest tab is shown, and gets the answers through its callback, on
// confirmation and once more (proceed False) when the dialog is destroyed.
// The callback is kept per unit: one such dialog exists at a time.
class TF_eDocNFeCancelamento : public TF_eDocCancelamentoCorpo {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject* Sender)>;

    TF_eDocNFeCancelamento(QWidget* AOwner, db::Query* Q_NFeSelecionada, db::Query* Q_ParametrosVendas,
                           bool pTabRomaneioVisible, TNotifyEvent pProcedure);
    ~TF_eDocNFeCancelamento() override;

    db::Query* vQ_NFeSelecionada = nullptr;
    db::Query* vQ_ParametrosVendas = nullptr;
    bool vTabRomaneioVisible = false;
    int vReimprime = 0;
    bool vCancelar = false;

protected:
    db::Query* Selecao() const override { return vQ_NFeSelecionada; }
    db::Query* ParametrosVendas() const override { return vQ_ParametrosVendas; }
    bool ContextoFaturamento() const override { return vTabRomaneioVisible; }
    void EntregaConfirmacao(int reimprime) override;
};

extern TF_eDocNFeCancelamento* F_eDocNFeCancelamento;
