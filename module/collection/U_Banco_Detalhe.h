#pragma once

#include "module/framework/C_DetailGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/rtl/Variant.h"

class QAction;
class QLabel;
class QToolButton;
class TF_Banco;
class TF_Banco_Detalhe_Extrato_Bancario;
class TF_TipoCodBar;

namespace ui {
class DataCheckBox;
class DataComboBox;
class DataEdit;
class DataGrid;
class PageControl;
} // namespace ui

// The bank editor: the bank row of the list's Q_Banco with its tabs of
// electronic payment, cheque positions, barcode types, statement mapping and
// financial products. The rows of the tabs are written by their own editors
// (or at once, for the product links), each after the bank was stored.
class TF_Banco_Detalhe : public TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Banco_Detalhe(TF_Banco& Lista);
    ~TF_Banco_Detalhe() override;

    TF_Banco& Lista() const { return m_lista; }

    // Header.
    ui::DataEdit* DBEdit1 = nullptr;         // CODIGO_BANCO
    ui::DataEdit* DBEdit2 = nullptr;         // NOME
    ui::DataEdit* DBEdit3 = nullptr;         // HOME_PAGE
    ui::DataCheckBox* DBCheckBox1 = nullptr; // BANCO_CORRESPONDENTE
    ui::PageControl* PageControl1 = nullptr;
    QWidget* TabPagamento = nullptr;
    QWidget* TabCheque = nullptr;
    QWidget* TabTipoCodBar = nullptr;
    QWidget* TabExtrato = nullptr;
    QWidget* TabProdutos = nullptr;

    // "Pagamento Eletrônico".
    ui::DataEdit* edtRemessa = nullptr;
    ui::DataEdit* edtRetorno = nullptr;
    ui::DataComboBox* cbLeiaute = nullptr;
    ui::DataEdit* edtCodigoISPB = nullptr;
    ui::DataEdit* edtVersaoLeiaute = nullptr;
    ui::DataEdit* edtDensidade = nullptr;
    ui::DataEdit* edtNumeroInicialRemessa = nullptr;

    // "Cheque": one button per printed item, and the sheet.
    QToolButton* btValor = nullptr;
    QToolButton* btExtenso = nullptr;
    QToolButton* btExtenso2 = nullptr;
    QToolButton* btNominal = nullptr;
    QToolButton* btData = nullptr;
    QToolButton* btAno = nullptr;
    QToolButton* btVencimento = nullptr;
    ui::DataEdit* edtQuantidadeCheques = nullptr;
    ui::DataEdit* edtQuantidadeLinhas = nullptr;
    ui::DataEdit* edtLargura = nullptr;
    ui::DataEdit* edtDigitoImpressora = nullptr;

    // "Tipos de Códigos de Barra".
    db::Query Q_TipoCodBar;
    db::UpdateSql Upd_TipoCodBar;
    db::DataSource DS_TipoCodBar;
    ui::DataGrid* DBGrid1 = nullptr;
    QLabel* lblPadrao = nullptr;
    QToolButton* bt_AdicionaTpCodBar = nullptr;
    QToolButton* bt_ModificaTpCodBar = nullptr;
    QToolButton* bt_ExcluirTpCodBar = nullptr;
    QToolButton* b_copiaTpCodBar = nullptr;
    QAction* AdicionaTpCodBar1 = nullptr;
    QAction* ModificaTpCodBar1 = nullptr;
    QAction* ExcluiTpCodBar1 = nullptr;
    QAction* CopiaTpCodBar1 = nullptr;

    // "Extrato Bancário".
    db::Query Q_HistConcBanco;
    db::UpdateSql Upd_HistConcBanco;
    db::DataSource DS_HistConcBanco;
    ui::DataGrid* DBGrid2 = nullptr;
    QToolButton* bt_AdicionaExtrato = nullptr;
    QToolButton* bt_ModificaExtrato = nullptr;
    QToolButton* bt_ExcluiExtrato = nullptr;

    // "Produtos Financeiros".
    db::Query Q_ProdutoFinanceiro;
    db::UpdateSql Upd_BancoProdutoFinanceiro;
    db::DataSource DS_ProdutoFinanceiro;
    ui::DataGrid* DBGrid3 = nullptr;
    QToolButton* bt_AdicionaProduto = nullptr;
    QToolButton* bt_ExcluiProduto = nullptr;

    void FormShow(QObject* Sender) override;
    void DBEdit1Exit(QObject* Sender);
    void edtCodigoISPBKeyPress(QObject* Sender, QChar& Key);

    // Barcode types.
    void bt_AdicionaTpCodBarClick(QObject* Sender);
    void bt_ModificaTpCodBarClick(QObject* Sender);
    void bt_ExcluirTpCodBarClick(QObject* Sender);
    void b_copiaTpCodBarClick(QObject* Sender);
    void Q_TipoCodBarAfterInsert(db::Dataset& DataSet);
    void Q_TipoCodBarBeforePost(db::Dataset& DataSet);

    // Statement mapping.
    void bt_AdicionaExtratoClick(QObject* Sender);
    void bt_ModificaExtratoClick(QObject* Sender);
    void bt_ExcluiExtratoClick(QObject* Sender);
    void Q_HistConcBancoAfterInsert(db::Dataset& DataSet);
    void Q_HistConcBancoBeforePost(db::Dataset& DataSet);

    // Financial products.
    void bt_AdicionaProdutoClick(QObject* Sender);
    void bt_ExcluiProdutoClick(QObject* Sender);

    // Whether one of the bank's accounts, or an account it is the
    // correspondent of, has its boleto printing homologated.
    static bool BancoHomologado(const rtl::Variant& CodigoBanco);

private:
    void CriaCabecalho();
    void CriaPagamento();
    void CriaCheque();
    void CriaTiposCodBar();
    void CriaExtrato();
    void CriaProdutos();
    void CriaConsultas();
    // The bank stored when it is being inserted or edited, and in edit again.
    void GravaEEdita();
    void ReabreDetalhes();
    void AbreDialogoCheque(int Item);

    TF_Banco& m_lista;
    TF_TipoCodBar* m_tipoCodBar = nullptr;
    TF_Banco_Detalhe_Extrato_Bancario* m_extrato = nullptr;
};

extern TF_Banco_Detalhe* F_Banco_Detalhe;
