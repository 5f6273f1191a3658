#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DataEdit.h"

#include <QObject>
#include <QString>
#include <QToolButton>

class QGroupBox;
class QWidget;

class TF_Nota_Entrada_Detalhe_Novo;

// The lines of the warning for an entity commission closing that was not
// found, for the kind 'CG' (purchase commission) or 'FG' (purchase freight).
QString MensagemFechamentoNaoLocalizado(const QString& Tipo);

// The invoice header's references to other modules, in the editor's
// pnlReferencias: commitment (budget line or, with a unified chart of
// accounts, accounting account) and cost object, physical reception, the
// agent's and the entity's commission closings and the origin invoice of a
// complementary invoice. Each is a code edit with a lookup button; the
// edit's exit checks the code and fills its description.
class TNota_Entrada_Referencias : public QObject {
    Q_OBJECT
public:
    explicit TNota_Entrada_Referencias(TF_Nota_Entrada_Detalhe_Novo& Editor);
    ~TNota_Entrada_Referencias() override;

    void Vincula();

    // Controls.
    ui::DataEdit* DBEdit23 = nullptr; // CODIGO_EMPENHO
    QToolButton* b_empenho = nullptr;
    ui::DataEdit* DBText_Empenho = nullptr;
    ui::DataEdit* DBEdit24 = nullptr; // CODIGO_OBJETO_CUSTO
    QToolButton* b_objeto_custo = nullptr;
    ui::DataEdit* DBText_ObjetoCusto = nullptr;
    ui::DataEdit* DBEdit16 = nullptr; // ID_RECEPCAO_PRODUTO
    QToolButton* SpeedButton7 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QGroupBox* PnlContaCorrente = nullptr;   // agent commission closing
    ui::DataEdit* DBContaCorrente = nullptr; // ID_CONTA_CORRENTE_AGENTE
    QToolButton* SbtContaCorrente = nullptr;
    QGroupBox* Pnl_FechamentoComissaEntidade = nullptr; // entity commission closing
    ui::DataEdit* DBE_ComissaoEntidade = nullptr;       // ID_CONTA_CORRENTE_ENTIDADE
    QToolButton* b_comissaoentidade = nullptr;
    ui::DataEdit* dbNFOrigem = nullptr;    // NOTA_COMPLEMENTO
    ui::DataEdit* dbSerieOrigem = nullptr; // SERIE_COMPLEMENTO
    QToolButton* b_NF_Origem = nullptr;

    // The accounting account of the commitment under the unified chart.
    db::Query Q_ContaContabil;

    // Routines.
    void verifica_conta_contabil(double codigo_empenho);
    // The caption of the purchase closing group ("Fechamento Comissão Compra" or "Fechamento Frete Compra").
    void TituloFechamentoCompra(const QString& Texto);
    // An imported invoice keeps its commitment, cost object and commission closing.
    // The locks of an imported invoice; false lifts them for the next invoice.
    void TravaNotaImportada(bool trava = true);

    // Handlers.
    void b_empenhoClick(QObject* Sender);
    void DBEdit23Exit(QObject* Sender);
    void b_objeto_custoClick(QObject* Sender);
    void DBEdit24Exit(QObject* Sender);
    void b_moedaClick(QObject* Sender);
    void DBEdit31Exit(QObject* Sender);
    void SpeedButton7Click(QObject* Sender);
    void DBEdit16Exit(QObject* Sender);
    void SbtContaCorrenteClick(QObject* Sender);
    void DBContaCorrenteExit(QObject* Sender);
    void b_comissaoentidadeClick(QObject* Sender);
    void DBE_ComissaoEntidadeExit(QObject* Sender);
    void b_NF_OrigemClick(QObject* Sender);
    void DBEdit1Change(QObject* Sender);

private:
    void CriaControles();
    void LigaEventos();
    bool PlanoUnificado() const;
    bool ModoCliente() const;
    QString TipoComissaoEntidade() const;
    bool SemFornecedor();

    TF_Nota_Entrada_Detalhe_Novo& Editor;
    db::DataSource DS_Nota_Entrada;
};
