#pragma once

#include "module/framework/C_DetailGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/rtl/Variant.h"

#include <QString>

#include <functional>
#include <vector>

class QGroupBox;
class QToolButton;
class TF_Nota_Entrada_Detalhe_Novo;

namespace ui {
class DataCheckBox;
class DataEdit;
class PageControl;
} // namespace ui

// The item form: edits one item of an incoming invoice, the current row of
// the editor's Q_Item_Entrada, handed over as MainTable through the edit
// protocol. Saving stores that one row in its own transaction. The show
// rebuilds every enabled, visible and snapshot state from the item, the
// header, the category and the configuration, so nothing carries over
// between items.
//
// The material entry, quantities, values and tax-field handlers, the
// assets, batches and cost distribution have forms and tabs of their own;
// the shell gives them their pages and the checks of the close.
class TF_Nota_Entrada_Detalhe_Item_Novo : public TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Nota_Entrada_Detalhe_Item_Novo(TF_Nota_Entrada_Detalhe_Novo& Editor,
                                               QWidget* AOwner = nullptr);
    ~TF_Nota_Entrada_Detalhe_Item_Novo() override;

    void FormShow(QObject* Sender) override;
    void FormClose(QObject* Sender, ui::CloseAction& Action) override;
    void B_GravaClick(QObject* Sender) override;
    void B_NovoClick(QObject* Sender) override;

    // Routines other item screens call.
    double Redonda(int casasDecimais, double VR);
    // Rounds to Casas decimals, halves to the even neighbour.
    static double RedondaValores(unsigned char Casas, double Vr);
    void VerificaAplicacaoDireta();
    bool ExisteOrdemCompraMaterial(double material, double nota);
    void ValidaTrocaCSTMonofasica();
    void AjustaForm();
    static bool SituacaoMonofasica(const QString& situacao);
    // Automatic entry taxes apply to this invoice: the switch is on and the
    // entry day is not before its start; never for a return category.
    void VerificaImpostoEntradaAutomatico();
    // "Visualizar Regras de Impostos": the three rules the item was entered with.
    void btnRegrasImpostoClick();
    // The item's relieved ICMS, its motive and adjustment code, after the
    // relief rate, the ICMS reduction or the ICMS situation changed.
    void CalculaValorDesoneracao();

    TF_Nota_Entrada_Detalhe_Novo& Editor;

    // Form state.
    bool Novo = false;
    bool ClickAdiciona = false;
    int controle_patrimonial = 0;
    QString vOperacaoControlePatrimonial;
    int plano_contas_unificado = 0;
    bool vImpostoEntradaAutomatico = false;
    double vDataImpostoEntradaAutomatico = 0;
    bool V_TributacaoMonofasica = false;
    bool V_SituacaoTributariaIcmsOrigemMonofasica = false;
    bool V_CteDifal = false;
    int V_Categoria_CreditaICMS = 0;
    int V_Categoria_CreditaIPI = 0;
    int V_CodigoTipoTributacao = 0;
    int V_Diferimento = 0;
    int V_CodigoTipoReducao = 0;
    QString V_CodigoSituacaoTributaria;
    bool executaVerificaSituacao = false;
    bool vCalculaQtdeEstoque = true;
    double v_aliquota_adrem_icms = 0;
    double v_indice_mistura = 0;
    rtl::Variant Cfop_Old, CFOP_new;
    QString codBemOld, codBemNew;

    // The old/new snapshots of the edited fields, by column.
    struct Snapshot {
        QString campo;
        rtl::Variant Old, New;
    };
    std::vector<Snapshot> Snapshots;
    const Snapshot* Instantaneo(const QString& campo) const;

    db::DataSource DS_Item_Entrada;
    db::DataSource DS_Nota_Entrada;
    db::Query Q_Categoria;
    db::Query Q_TotalLote;
    db::Query Q_Unidade;

    // Controls.
    QToolButton* btnRegrasImposto = nullptr;
    QWidget* Panel1 = nullptr;
    QWidget* pnlCodigo = nullptr;
    QWidget* pnlValores = nullptr;
    QGroupBox* GroupBox1 = nullptr;          // "Tributação"
    QGroupBox* GroupBox2 = nullptr;          // "Estoque"
    ui::DataEdit* DBEdit1 = nullptr;         // CODIGO_MATERIAL
    ui::DataEdit* DBEdit11 = nullptr;        // CODIGO_ALMOXARIFADO
    ui::DataEdit* DBEdit19 = nullptr;        // QUANTIDADE_CAIXA
    ui::DataEdit* DBEdit13 = nullptr;        // QUANTIDADE_CONVERSAO
    ui::DataEdit* DBTxtQdtEstoque = nullptr; // QUANTIDADE_UND
    ui::DataEdit* DBEdit3 = nullptr;         // VALOR_UNITARIO_ITEM
    ui::DataEdit* DBEdit6 = nullptr;         // PERCENTUAL_DESCONTO_ITEM
    ui::DataEdit* DBEdit7 = nullptr;         // VALOR_DESCONTO_ITEM
    ui::DataEdit* DBEdit14 = nullptr;        // VALOR_MERCADORIA
    ui::DataEdit* DBEdit15 = nullptr;        // VALOR_IPI
    ui::DataEdit* DBEdit18 = nullptr;        // CODIGO_NATUREZA_OPERACAO
    ui::DataEdit* DBEdit20 = nullptr;        // CODIGO_SITUACAO_TRIBUTARIA
    ui::DataEdit* DBEdit4 = nullptr;         // ICMS
    ui::DataEdit* DBEdit16 = nullptr;        // REDUCAO_ICMS
    ui::DataEdit* DBEdit38 = nullptr;        // SITUACAO_TRIBUTARIA_IPI
    ui::DataEdit* DBEdit5 = nullptr;         // IPI
    ui::DataEdit* DBEdit51 = nullptr;        // SITUACAO_TRIBUTARIA_PIS
    ui::DataEdit* DBEdit53 = nullptr;        // ALIQUOTA_PERCENTUAL_PIS
    ui::DataEdit* DBEdit54 = nullptr;        // ALIQUOTA_PERCENTUAL_COFINS
    ui::DataEdit* DBEditIvaInciso = nullptr;
    ui::DataEdit* DBEditIvaCaixa = nullptr;
    ui::DataCheckBox* cbTipoAplicacao = nullptr; // "Aplicação Direta"
    ui::DataCheckBox* chkPossuiContribuicao = nullptr;
    ui::DataCheckBox* cbIcms = nullptr;
    ui::DataCheckBox* cbIpi = nullptr;
    ui::DataCheckBox* cbPis = nullptr;
    ui::DataCheckBox* cbCofins = nullptr;
    ui::DataCheckBox* CBICMSST = nullptr;
    ui::DataCheckBox* cbxDifAliquota = nullptr;
    QWidget* lblQuantidadeCaixa = nullptr;
    ui::PageControl* PageControl1 = nullptr; // item pages
    ui::PageControl* PageControl2 = nullptr; // tax pages

    // The header and the configuration the item reads.
    db::Field& Cabecalho(const char* nome) const;
    QString Situacao() const;
    bool NotaNaoEditavel() const;
    double PaisEmpresa() const;

private:
    void CriaControles();
    void CriaPaginas();
    void CriaConsultas();
    ui::DataEdit* Edit(QWidget* parent, const char* nome, const char* campo, const char* rotulo);
    ui::DataCheckBox* Check(QWidget* parent, const char* nome, const char* campo, const char* rotulo);

    // Show steps.
    void MostraEstadoNota();
    void MostraPais();
    void MostraCategoria();
    void MostraSnapshots();
    void MostraItemSomenteValor();
    void MostraPaginas();
    void MostraTravaFechada();
    void MostraQuantidadeEstoque(bool pedidosComLinhas);

    // Close steps.
    bool ConfereLote();
    bool ItemComLote() const;
    void ExcluiLotesZerados();
    // Work the close decides on before it asks to store: done only when the
    // item is stored (or nothing was pending), never after No or Cancel.
    std::vector<std::function<void()>> m_trabalhoFechamento;
    void ExecutaTrabalhoFechamento();
};

extern TF_Nota_Entrada_Detalhe_Item_Novo* F_Nota_Entrada_Detalhe_Item_Novo;
