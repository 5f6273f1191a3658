#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/rtl/Variant.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QToolButton;
class TF_Nota_Entrada_Detalhe_Novo;
class TF_Nota_Entrada_Detalhe_Tributacao_Novo;
class TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo;

namespace db {
class Database;
class Dataset;
class Field;
} // namespace db

namespace ui {
class DataGrid;
}

// valor x 10^casas rounded half to even, back to casas places (2 or 4).
double ArredondaValor(int casas, double valor);

// The editor's taxes tab ("Imp&ostos"): the invoice's taxation lines
// (ICMS, IPI, PIS, COFINS, ISS) generated from the items or typed by hand,
// with the nature-of-operation box that names the nature of a typed line
// and gates their regeneration ("Processar"); the other taxes of the
// invoice (withholdings as a rule); and the spreading of the header's
// discount and expenses over the items that the header's edits ask for.
class TNota_Entrada_Impostos : public QObject {
    Q_OBJECT
public:
    explicit TNota_Entrada_Impostos(TF_Nota_Entrada_Detalhe_Novo& Editor);
    ~TNota_Entrada_Impostos() override;

    // Taxation lines.
    void AtualizaGridsTributacao(QObject* Sender = nullptr);
    // The box back at its first entry "0", no nature named.
    void LimpaNatureza();
    void Edit1Exit(QObject* Sender = nullptr);
    void SpeedButton1Click(QObject* Sender = nullptr);
    void view_TributacaoCellClick();
    void b_gera_tributacaoClick(QObject* Sender = nullptr);
    void b_adiciona_tributacaoClick(QObject* Sender = nullptr);
    void b_exclui_tributacaoClick(QObject* Sender = nullptr);
    void ds_grid_tributacaoDataChange();
    void Q_Grid_TributacaoAfterOpen(db::Dataset& DataSet);
    void Q_Grid_TributacaoAfterInsert(db::Dataset& DataSet);
    void Q_Grid_TributacaoBeforePost(db::Dataset& DataSet);

    // Other taxes.
    void b_add_tributacaoClick(QObject* Sender = nullptr);
    void b_modifica_tributacaoClick(QObject* Sender = nullptr);
    void b_del_tributacaoClick(QObject* Sender = nullptr);
    void Q_Outra_TributacaoAfterOpen(db::Dataset& DataSet);
    void Q_Outra_TributacaoAfterInsert(db::Dataset& DataSet);
    void Q_Outra_TributacaoBeforePost(db::Dataset& DataSet);
    void Q_Outra_TributacaoAfterPost(db::Dataset& DataSet);
    void Q_Outra_TributacaoAfterScroll(db::Dataset& DataSet);

    // Spreading of the header's discount and expenses over the items.
    void RecalculaImpostoItens();
    void RateiaDescontoDespesaItens();
    void AjustaDiferencaRateio(double desconto, double despesas, double nota);
    // The items' unit cost refreshed when the invoice is validated.
    void atualizaDadosCustoMedioUnitario();
    // Each item of the invoice `nota` again through the item form's
    // unit-value computation, in the editor's item query.
    void RecalculaValorUnitarioItens(const rtl::Variant& nota);

    // The editor's screen lock by invoice state.
    void ativaDesativaTela(bool status);

    // The first observation of the nature, tax type and kind of taxation
    // for the company (or for every company); empty when there is none.
    static QString Observacao_Imposto(db::Database& Banco, double CFOP, double Tipo_Imposto,
                                      double Tipo_Tributacao, double Codigo_empresa);

    // The box's nature as a number: 0 for an empty box; text that is no
    // number is reported (ErroConversao).
    double NaturezaDigitada() const;
    // The invoice the lines belong to: the invoice being generated from an
    // XML file while the items section marks it so, else the shown one.
    double ChaveNota() const;
    // The company's country (KORDA_FIS.PAIS by the company's ID_PAIS).
    rtl::Variant PaisEmpresa() const;
    // Header values of the shown invoice.
    db::Field& Nota(const char* nome) const;
    db::Database& Banco() const;
    bool NotaEditando() const;
    // Stores the header, as before any detail row, and puts it back in edit.
    void GravaNota();

    TF_Nota_Entrada_Detalhe_Novo& Editor;
    // The key of the invoice the XML mapping forms are generating.
    double SequenceNotaEntradaImportacao = 0;

    db::Query Q_Grid_Tributacao;
    db::UpdateSql UpdateSQL1;
    db::DataSource ds_grid_tributacao;
    db::Query Q_Outra_Tributacao;
    db::UpdateSql Upd_Outra_Tributacao;
    db::DataSource DS_Outra_Tributacao;

    QGroupBox* grpImpostosIcmsIpi = nullptr;
    QWidget* PanelNatureza = nullptr;
    QComboBox* Edit1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QLabel* Label32 = nullptr;
    QToolButton* b_gera_tributacao = nullptr;
    QWidget* PanelBotoesTributacao = nullptr;
    QToolButton* b_adiciona_tributacao = nullptr;
    QToolButton* b_exclui_tributacao = nullptr;
    QMenu* PopupMenu5 = nullptr;
    QAction* MenuItem1 = nullptr;
    QAction* MenuItem3 = nullptr;
    ui::DataGrid* view_Tributacao = nullptr;

    QGroupBox* grpOutrosImpostos = nullptr;
    QWidget* PanelBotoesOutros = nullptr;
    QToolButton* b_add_tributacao = nullptr;
    QToolButton* b_modifica_tributacao = nullptr;
    QToolButton* b_del_tributacao = nullptr;
    QMenu* PopupMenu7 = nullptr;
    QAction* Adiciona7 = nullptr;
    QAction* Modifica7 = nullptr;
    QAction* Exclui7 = nullptr;
    ui::DataGrid* view_OutrosImpostos = nullptr;

    TF_Nota_Entrada_Detalhe_Tributacao_Novo* FormTributacao() const { return m_tributacao.get(); }
    TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo* FormOutraTributacao() const { return m_outra.get(); }

private:
    void PreparaConsultas();
    void LigaEventos();
    void CriaTributacao(QWidget* Pagina);
    void CriaOutros(QWidget* Pagina);
    void AplicaFormatos();
    void HabilitaProcessar();
    void RejeitaNatureza(const QString& Mensagem);
    void ReabreTributacao();
    void ReabreItens();
    void ReabreItens(const rtl::Variant& nota);
    void TrocaAba();
    void Regenera(double Nota);

    std::unique_ptr<TF_Nota_Entrada_Detalhe_Tributacao_Novo> m_tributacao;
    std::unique_ptr<TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo> m_outra;
    QPointer<ui::DataGrid> m_gradeTributacao;
    QPointer<ui::DataGrid> m_gradeOutros;
};
