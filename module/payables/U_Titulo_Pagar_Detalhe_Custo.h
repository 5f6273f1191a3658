#pragma once

#include "module/framework/C_DetailGrid2.h"
#include "platform/db/Query.h"
#include "platform/rtl/Variant.h"

class QGroupBox;
class QLabel;
class QToolButton;
class TF_Titulo_Pagar_Detalhe;

namespace db {
class Field;
}

namespace ui {
class DataEdit;
class DataMemo;
} // namespace ui

// One cost-distribution row of a title: value, cost object, commitment (a
// ledger account under the unified chart), note and accounting history, on
// the editor's Q_Custo_Titulo_Pagar.
class TF_Titulo_Pagar_Detalhe_Custo : public TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_Detalhe_Custo(TF_Titulo_Pagar_Detalhe& Editor);

    QLabel* lblDistribuido = nullptr; // the editor's totals
    QLabel* lblADistribuir = nullptr;
    ui::DataEdit* DBEdit1 = nullptr; // value
    QGroupBox* GroupBox1 = nullptr;  // "Destino"
    ui::DataEdit* DBEdit2 = nullptr; // cost object
    QToolButton* b_objeto = nullptr;
    ui::DataEdit* DBText_ObjetoCusto = nullptr;
    QLabel* lblEmpenho = nullptr;    // "Empenho" / "Conta Contábil"
    ui::DataEdit* DBEdit3 = nullptr; // commitment
    QToolButton* b_empenho = nullptr;
    ui::DataEdit* DBText_Empenho = nullptr;
    QLabel* L_Conta_Contabil = nullptr; // the account the commitment books to
    ui::DataMemo* DBMemo1 = nullptr;    // note
    QGroupBox* pnlHistorico = nullptr;  // "Histórico Contábil"
    ui::DataEdit* DBEdit4 = nullptr;    // history code
    QToolButton* btn_historico = nullptr;
    ui::DataEdit* DBText_Historico = nullptr;

    // The ledger account of a commitment under the unified chart, for the
    // title's company or the company it is a branch of.
    db::Query Q_ContaContabil;
    int plano_contas_unificado = 0;

    void FormShow(QObject* Sender) override;
    void B_GravaClick(QObject* Sender) override;

    // Reopens Q_ContaContabil for the commitment and lets its account decide
    // the cost object: the account's only cost object is written and locked,
    // an account without cost centre clears it.
    void verifica_conta_contabil(const rtl::Variant& codigo_empenho);
    // Reopens Q_ContaContabil only.
    void AbreContaContabil(const rtl::Variant& codigo_empenho);
    // Facts of Q_ContaContabil (0 or null without a row).
    int PossuiCentroCusto() const;
    int PossuiObjetoCusto() const;
    rtl::Variant CodigoContaContabil() const;

    // The commitments a row may take (alias E; binds :CODIGO_EMPRESA and,
    // outside the unified chart, :USUARIO): under the unified chart the
    // active financial ones of an expense group whose account is the
    // company's (or its head office's) and has no sub-accounts; otherwise
    // those the company books to a cost object of the user.
    static QString CondicaoEmpenho(bool Unificado);

    void b_empenhoClick(QObject* Sender);
    void b_objetoClick(QObject* Sender);
    void btn_historicoClick(QObject* Sender);
    void DBEdit3Exit(QObject* Sender);
    void DBEdit2Exit(QObject* Sender);
    void DBEdit4Exit(QObject* Sender);

private:
    bool Unificado() const { return plano_contas_unificado == 1; }
    db::Query& Linha() const;
    db::Field& Campo(const char* Nome) const;
    bool Editando() const;
    // Puts the row into edit (a row being added or changed stays as it is).
    void EditaLinha();
    // Cost object and commitment are locked on a row of origin 'A'.
    bool DestinoTravado() const;
    void HabilitaObjeto(bool Habilita);
    // The account label for the row's commitment, company and cost object;
    // Registrado: only for a pair the company books in KORDA_GER.EMPENHO_CONTA.
    void MostraContaContabil(bool Registrado);

    TF_Titulo_Pagar_Detalhe& m_editor;
};
