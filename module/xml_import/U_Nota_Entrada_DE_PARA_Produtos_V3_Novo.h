#pragma once

#include "module/framework/C_DetailGrid5.h"
#include "module/xml_import/U_DeParaMotor.h"
#include "platform/db/Query.h"

#include <memory>

class QAbstractItemDelegate;
class QGroupBox;
class QLabel;
class QRadioButton;
class QVBoxLayout;
class QLineEdit;
class QToolButton;
namespace db {
class DataSource;
}
namespace report {
class Report;
}
namespace ui {
class DataGrid;
}

// The supplier XML mapping form: shows the engine's tables and hands the
// user's edits to it. The opener fills Motor's hand-over fields and binds the
// document (Motor.ExecutaWS) before showing it; the show loads the document.
class TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo : public TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo(QWidget* AOwner = nullptr);
    ~TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo() override;

    TDeParaMotor Motor;

    // Binds the document the opener put in Motor.XMLDocument1 with this
    // form's layouts ("NFE" or else a CT-e).
    virtual void ExecutaWS(const QString& sEspecie);

    QLabel *L_Remetente = nullptr, *L_Documento = nullptr, *L_Valor = nullptr, *lblCategoria = nullptr,
           *lbPreenchimento = nullptr;
    QLineEdit *edt_Data = nullptr, *edt_CategoriaEntrada = nullptr, *edt_DataEmissao = nullptr;
    QToolButton *b_Pesquisa = nullptr, *btnVisualizaRegrasImpostos = nullptr, *btnPreview = nullptr;
    ui::DataGrid *cxGrid1 = nullptr, *GridTitulos = nullptr, *GridDocRelacionados = nullptr;
    QGroupBox *grpDocReferenciados = nullptr, *gbTitulos = nullptr;

    void FormShow(QObject* Sender) override;
    virtual void edt_CategoriaEntradaExit(QObject* Sender);
    void edt_DataExit(QObject* Sender);
    void b_PesquisaClick(QObject* Sender);
    void btnVisualizaRegrasImpostosClick(QObject* Sender);
    void cxGrid1ButtonClick(int Linha, int Coluna);
    // The item grid's keys and typed cells: F3 runs the focused column's
    // lookup; a typed material first refreshes the materials the rows hold;
    // a typed "% Redução" is checked against the row's ICMS situation.
    void cxGrid1DBBandedTableView1EditKeyDown(int Key);
    void cxGrid1DBBandedTableView1ProdutoParaPropertiesValidate(const QString& Texto);
    void cxGrid1DBBandedTableView1ReducaoIcmsPropertiesValidate(const QString& Texto);
    // The retained ICMS ST formats the "Formato" cell lists (key ID),
    // reopened by every loading of the document.
    db::Query Q_FormatoST;
    void AbreFormatoST();
    // The DANFE of the NF-e as the document-manager service prints it,
    // downloaded to the temporary folder and opened by the desktop.
    void btnPreviewClick(QObject* Sender);
    // The report of today's XML divergences of the company (B_Novo, which
    // stays hidden on this form).
    void B_NovoClick(QObject* Sender) override;
    void ppRDivergenciaBeforePrint(report::Report& Sender);
    db::Query Q_Divergencia;
    // Reflects the engine's state (labels, shown parts, editable columns).
    virtual void AtualizaTela();
    // "&Importar": the engine's save with the form's edits, handed to the
    // workspace and the editor when they exist; the form closes after it.
    void B_GravaClick(QObject* Sender) override;
    virtual void LigaEntrega();

    // Linked records, payables and cost distribution.
    QGroupBox *gbOrdemCompra = nullptr, *gbBoletimOcorrencia = nullptr, *GRB_RegraFinanceira = nullptr,
              *gbOrdemCompraAnimais = nullptr, *gbContratoDespesas = nullptr, *GBDistribuicao = nullptr;
    ui::DataGrid *grd_OC = nullptr, *grd_BO = nullptr, *grd_OrdCompAnimais = nullptr,
                 *cxGridDBDistribuicaoFinanceira = nullptr;
    QToolButton *b_add_ordem = nullptr, *b_exclui_ordem = nullptr, *btnAdicionaBO = nullptr,
                *btnExcluiBO = nullptr, *btnAdicionaOcAnimais = nullptr, *btnExcluiOcAnimais = nullptr,
                *btnContrato = nullptr, *btnParcela = nullptr, *sbInserirTitulo = nullptr,
                *sbExcluirTitulo = nullptr, *BIncluirDistribuicao = nullptr, *BExcluirDistribuicao = nullptr;
    QRadioButton *rbReembolso = nullptr, *rbCompensacao = nullptr;
    QLineEdit *edtContrato = nullptr, *edtParcela = nullptr, *edtDataVencimento = nullptr;
    QLabel *txtContrato = nullptr, *txtValor = nullptr, *lbDocRefNaoEncontrado = nullptr;
    QWidget *pTituloPagar = nullptr, *pnlDocRefNaoEncontrado = nullptr,
            *pnlDocRefNaoEncontradoSaida = nullptr;
    // Runs an engine step of these groups and shows its result.
    void Executa(void (TDeParaMotor::*passo)());
    void edtContratoExit(QObject* Sender);
    void edtParcelaExit(QObject* Sender);
    void edtDataVencimentoExit(QObject* Sender);

private:
    void ConfiguraEdicaoItens();
    // Which of the item grid's cells take the user's edits now: the rate
    // columns as the situation rules left them, the quantities by the
    // category, the direct application of the current item while it is 0.
    void AtualizaColunasItens();
    QAbstractItemDelegate* m_celulaItens = nullptr;
    int m_colunaFormatoST = -1;
    void CriaTitulos(QVBoxLayout* caixa);
    void CriaVinculos(QVBoxLayout* caixa);
    void CriaDistribuicao(QVBoxLayout* caixa);
    void AtualizaVinculos();
    std::unique_ptr<db::DataSource> DS_Itens, DS_Titulos, DS_DocRelacionados, DS_OrdemCompra, DS_BO,
        DS_OcAnimais, DS_Distribuicao, DS_FormatoST;
};

extern TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo* F_Nota_Entrada_DE_PARA_Produtos_V3_Novo;
