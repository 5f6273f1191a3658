#pragma once

#include "module/fiscal_docs/U_eDocCancelamentoCorpo.h"

// What the cancellation dialog of the web-API e-document manager reads of
// that manager and how it answers (the manager's dadosCancelamento stores
// the answers for the cancellation that follows).
class IGerenciadorCancelamento {
public:
    virtual ~IGerenciadorCancelamento() = default;
    virtual db::Query& Q_NFeSelecionada() = 0;
    virtual db::Query& Q_ParametrosVendas() = 0;
    virtual bool TabSheetRomaneioVisivel() const = 0;
    virtual void dadosCancelamento(const QString& justificativa, const QString& motivo, int reimprime,
                                   int id_recepcao_produto, int sequencial_pedido_destino,
                                   bool cancelamento_nota) = 0;
};

// The web-API manager that opened the dialog; it sets itself here before
// creating it.
extern IGerenciadorCancelamento* GerenciadorCancelamentoWeb;

// The cancellation dialog of the web-API manager: the same body, over that
// manager's selection and sales parameters, answering through its
// dadosCancelamento; "&Sair" answers too, with proceed False.
class TF_eDocCancelamento : public TF_eDocCancelamentoCorpo {
    Q_OBJECT
public:
    explicit TF_eDocCancelamento(QWidget* AOwner = nullptr);

    void B_SairClick(QObject* Sender) override;

protected:
    db::Query* Selecao() const override;
    db::Query* ParametrosVendas() const override;
    bool ContextoFaturamento() const override;
    void EntregaConfirmacao(int reimprime) override;

private:
    void Entrega(int reimprime, bool cancelamento);
};

extern TF_eDocCancelamento* F_eDocCancelamento;
