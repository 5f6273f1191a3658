#pragma once

#include "module/framework/C_DetailGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

class QLabel;
class QToolButton;
class TF_Titulo_Pagar;
class TTitulo_Pagar_Modalidade;

namespace ui {
class DataDateEdit;
class DataEdit;
class DataRadioGroup;
} // namespace ui

// The payable-title editor: it edits the current record of its list's
// Q_TituloPagar (the list owns it and binds it at creation); every data
// control is bound to the list's DS_TituloPagar.
class TF_Titulo_Pagar_Detalhe : public TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_Detalhe(TF_Titulo_Pagar& Lista);
    ~TF_Titulo_Pagar_Detalhe() override;

    TF_Titulo_Pagar& Lista() const { return m_lista; }

    // Set by the opener: the title is opened for insert or change (false:
    // shown read-only).
    bool AtivaOuDesativa = false;
    bool nao_gravou = false;
    int gerou_parcela = 0;
    bool v_nota_entrada_fechado = false;
    bool altera_distribuicao = false;
    int plano_contas_unificado = 0;

    // Header controls the record's rules reach.
    ui::DataRadioGroup* RG_Origem = nullptr;
    ui::DataEdit* DBEdit20 = nullptr; // company
    QToolButton* b_Empresa = nullptr;
    ui::DataEdit* DBEdit15 = nullptr;        // kind
    ui::DataDateEdit* DBDateEdit1 = nullptr; // emission
    ui::DataDateEdit* DBDateEdit4 = nullptr; // discount date
    QLabel* lblOrdemVenda = nullptr;
    QToolButton* b_parcela = nullptr;

    // The title's cost rows and, for an advance, its compensation totals.
    db::Query Q_Custo_Titulo_Pagar;
    db::Query Q_Total;

    // Origin items: their index in RG_Origem by letter, -1 when absent
    // ("Acadêmico" only with utiliza_academico).
    int IndiceOrigem(QChar Origem) const;
    void HabilitaOrigem(QChar Origem, bool Habilitado);
    // Store: a title needs its number and kind.
    void B_GravaClick(QObject* Sender) override;

    // Values and currency.
    QWidget* pnlFechamentoCambio = nullptr;
    ui::DataEdit* DBEdit7 = nullptr;     // value
    ui::DataEdit* dbMultaPerc = nullptr; // fine %
    ui::DataEdit* dbMoraPerc = nullptr;  // daily interest %
    db::Query Q_Cotacao;
    db::Query Q_ValorAtualizado;
    ui::DataDateEdit* DBDateEdit2 = nullptr; // original due date
    ui::DataDateEdit* DBDateEdit3 = nullptr; // due date
    ui::DataEdit* DBEdit12 = nullptr;        // fixed interest
    ui::DataEdit* DBEdit16 = nullptr;        // daily discount
    void DBDateEdit2Exit(QObject* Sender);
    void DBDateEdit3Exit(QObject* Sender);
    void DBDateEdit4Exit(QObject* Sender);
    void DBEdit12Exit(QObject* Sender);
    void DBEdit16Exit(QObject* Sender);
    void DBEdit7Exit(QObject* Sender);
    void dbMultaPercExit(QObject* Sender);
    void dbMoraPercExit(QObject* Sender);
    void Calcula_Valor_Liquido();
    void VerificaFechamentoCambio();
    double ValorIndiceHoje(const rtl::Variant& Indice);

    // The payment-modality rows (the "Modalidade Pagamento" tab).
    TTitulo_Pagar_Modalidade* Modalidades = nullptr;

    // Payments.
    db::Query Q_Baixa;
    double CalculaValorAtualizadoHoje();
    double SomaBaixasSemModalidade();

    // Only the "Outras Despesas" choice for a list record of origin D or P
    // while the list is shown.
    void desabilita_origem_avulso();

private:
    void CriaControles();
    void CriaConsultas();
    void PreencheOrigens();

    void CriaConsultasValores();
    void CriaConsultaBaixa();
    bool Editando() const;
    db::Field& Campo(const char* Nome) const;

    TF_Titulo_Pagar& m_lista;
    QString sql_baixa;
    QStringList m_origens; // the letters of RG_Origem's items, in order
};

extern TF_Titulo_Pagar_Detalhe* F_Titulo_Pagar_Detalhe;
