#pragma once

#include "module/framework/C_EntryGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

class QCheckBox;
class QToolButton;
class TF_Titulo_Pagar_Detalhe;

namespace ui {
class DataLookupCombo;
}

// The payable-title list. In this module it is never shown: the invoice
// editor creates it to reach one title, and its query Q_TituloPagar carries
// the title record and its rules (the dataset events below), whoever posts
// it. It owns the title editor, whose controls are bound to DS_TituloPagar.
class TF_Titulo_Pagar : public TF_EntryGrid2 {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar(QWidget* AOwner = nullptr);
    ~TF_Titulo_Pagar() override;

    db::Query Q_TituloPagar;
    db::UpdateSql UpdateSQL1;
    db::DataSource DS_TituloPagar;
    db::Query Q_Empresa;
    db::DataSource DSEmpresa;
    db::Query Q_BloqueiaAlteracaoTitulo;
    db::Query Q_Ocorrencias;
    db::Query Q_ValidaEmpresa;

    ui::DataLookupCombo* Combo_Empresa = nullptr;
    QCheckBox* CheckBox1 = nullptr; // "Abertos"
    QCheckBox* CheckBox2 = nullptr; // "Liquidados"
    QCheckBox* CheckBox3 = nullptr; // "Vencidos"
    QCheckBox* CheckBox4 = nullptr; // "PagFor"
    QToolButton* B_Pesquisa = nullptr;

    QString sql_titulo_pagar;
    // Set by the invoice editor when it inserts a title for a due date.
    bool titulo = false;

    TF_Titulo_Pagar_Detalhe* Detalhe() const { return m_detalhe; }

    void B_PesquisaClick(QObject* Sender);
    void B_AlteraClick(QObject* Sender) override;
    // A new title of other expenses while the emission window is open.
    bool habilitarDataEmissao(db::Dataset& DataSet);

    // The record's rules.
    void Q_TituloPagarBeforeOpen(db::Dataset& DataSet);
    void Q_TituloPagarAfterOpen(db::Dataset& DataSet);
    void Q_TituloPagarAfterInsert(db::Dataset& DataSet);
    void Q_TituloPagarBeforePost(db::Dataset& DataSet);
    void Q_TituloPagarAfterPost(db::Dataset& DataSet);
    void Q_TituloPagarAfterEdit(db::Dataset& DataSet);
    void Q_TituloPagarAfterScroll(db::Dataset& DataSet);

private:
    void CriaConsultas();
    void CriaPesquisa();
    void FormDestroy();

    // Steps of the rules.
    void EspeciePadrao(db::Dataset& D);
    void TituloDaNotaEntrada(db::Dataset& D);
    void ValidaMatricula(db::Dataset& D);
    void ValidaHorizonteVencimento(db::Dataset& D);
    void ValidaFornecedor(db::Dataset& D);
    void ValidaContrato(db::Dataset& D);
    void AtualizaAbatimento(db::Dataset& D);
    void ValidaEmpresas(db::Dataset& D);
    void ValidaEspecieUsuario(db::Dataset& D);
    void ValidaDataEmissao(db::Dataset& D);
    void AtualizaFavorecido(db::Dataset& D);
    void AjustaOrigensEditor();
    int DiasEmissaoAvulso();

    TF_Titulo_Pagar_Detalhe* m_detalhe = nullptr;
};

extern TF_Titulo_Pagar* F_Titulo_Pagar;
