#pragma once

#include "module/framework/C_Filter.h"
#include "module/framework/C_Single_Form.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/GridColumn.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class QAction;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TF_Nota_Entrada_Detalhe_Novo;

namespace ui {
class DataGrid;
class DataMemo;
} // namespace ui

// The justification of a divergence write-off ("Informe uma Justificativa...").
class TF_Consulta_Divergencia_Baixar : public TFilter {
    Q_OBJECT
public:
    explicit TF_Consulta_Divergencia_Baixar(QWidget* AOwner = nullptr);

    QPlainTextEdit* Memo1 = nullptr; // at most 250 characters
    QAction* Cancela1 = nullptr;     // Esc

    // An empty memo: "Justificativa inválida !", the memo keeps the focus and
    // the dialog stays open. Otherwise it closes with OK.
    void B_OKClick(QObject* Sender) override;
    void B_CancelaClick(QObject* Sender) override;
};

// The open divergences of an invoice not taken into the console ("Detalhes Divergências").
class TF_Consulta_Divergencia_Detalhe_Novo : public TF_Single_Form {
    Q_OBJECT
public:
    explicit TF_Consulta_Divergencia_Detalhe_Novo(QWidget* AOwner = nullptr);
    ~TF_Consulta_Divergencia_Detalhe_Novo() override;

    db::Query Q_Compra; // parameter SEQUENCIAL_NOTA_ENTRADA
    db::DataSource DS_Compra;
    ui::DataGrid* grdDivergencias = nullptr;

    void FormShow(QObject* Sender);
};

extern TF_Consulta_Divergencia_Detalhe_Novo* F_Consulta_Divergencia_Detalhe_Novo;

// Cell rules of the conference grids.
namespace divergencia {
// view_Conferencia, the purchase-divergence grid and the divergence dialog:
// the selected row in the selection colour, otherwise red text for a mandatory ('O') row.
void EstiloLinhaConferencia(const QString& Tipo, bool Selecionada, ui::CellStyle& Estilo);
// DIFERENCA_PESO: red and bold when the difference, rounded to a whole number
// (halves to even), is below 0; the selected row in the selection colour, regular.
void EstiloDiferencaPeso(double Diferenca, bool Selecionada, ui::CellStyle& Estilo);
// The selection colour: white text on 6956042.
inline constexpr int CorSelecao = 6956042;
} // namespace divergencia

// The divergence check of the invoice editor, the "Conferência" tab and the
// write-off with a justification. The validation itself is the database's
// (KORDA_MAT.PKG_NOTA_ENTRADA.VALIDAR_NOTA); this section turns its findings
// into the invoice's situation: D (open mandatory divergences), V (only open
// warnings), F (none open).
class TNota_Entrada_Divergencia : public QObject {
    Q_OBJECT
public:
    explicit TNota_Entrada_Divergencia(TF_Nota_Entrada_Detalhe_Novo& Editor);
    ~TNota_Entrada_Divergencia() override;

    // The divergence check (the editor's save step 1 and the closing).
    void Verifica_Divergencia();
    // "&Baixar Divergências da Nota" / "Baixar Divergências".
    void b_baixarClick();

    // Conference tab.
    void TabSheetConferenciaShow();
    void pgcConferenciaChange();
    void tbsDivergenciaNotaShow();
    void tbsDivergenciaCompraShow();
    void Q_CompraBeforeOpen(db::Dataset& DataSet);
    void Q_DivergenciasBeforeOpen(db::Dataset& DataSet);
    void Q_DivergenciaRecepcaoFisicaAfterOpen(db::Dataset& DataSet);
    void Q_DivergenciaRecepcaoFisicaDetAfterOpen(db::Dataset& DataSet);

    // The physical-reception grid of a return (the category asks for reports
    // and the conference tab is active): the outgoing invoice's columns
    // instead of the complement, return and tolerance ones.
    void LayoutRecepcaoFisica();
    // An imported invoice's physical reception cannot be changed.
    // The locks of an imported invoice; false lifts them for the next invoice.
    void TravaNotaImportada(bool trava = true);

    // Reopens the conference queries of the invoice (Q_Compra and, with the
    // console on, the two physical-reception queries).
    void ReabreConferencia();
    // Reopens the two physical-reception queries of the invoice.
    void ReabreRecepcaoFisica();
    // UTILIZA_CONSOLE_DIVERGENCIA of the workspace's parameters.
    int UtilizaConsole() const;

    // The item section's routines this check runs when they exist: the
    // average-cost update of an imported invoice and the automatic refund.
    std::function<void()> atualizaDadosCustoMedioUnitario;
    std::function<void()> CalculaRessarcimentoAdiantamento;

    db::Query Q_Compra;
    db::Query Q_DivergenciaCompra;
    db::Query Q_ItensOcorencias;
    db::Query Q_DivergenciaRecepcaoFisica;
    db::Query Q_DivergenciaRecepcaoFisicaDet;
    db::Query Q_Divergencias;
    db::Query Q_PermissaoBaixarDivergencias;
    db::DataSource DS_Compra, DS_DivergenciaCompra, DS_ItensOcorencias, DS_RecepcaoFisica,
        DS_RecepcaoFisicaDet, DS_Nota;

    ui::DataGrid* view_Conferencia = nullptr;
    ui::DataGrid* grd_RecepcaoFisica = nullptr;
    ui::DataGrid* grdDivergenciaCompra = nullptr;
    ui::DataGrid* view_ItensOcorrencias = nullptr;
    QGroupBox* gbRecepcaoFisica = nullptr;
    QPlainTextEdit* mmoComoResolver = nullptr;
    QWidget* Panel36 = nullptr;
    ui::DataMemo* dbmJustificativa = nullptr;
    QLabel* lblDataBaixa = nullptr;
    QLabel* lblUsuarioBaixa = nullptr;
    QPushButton* b_baixar = nullptr;
    QPushButton* b_reabrir = nullptr;
    QPushButton* b_EnviarAnalise = nullptr;

private:
    void CriaConsultas();
    void LigaNota();
    void CriaPaginaNota();
    void CriaPaginaCompra();
    void CriaPaginaResolvida();
    void AtualizaBaixa();
    void HabilitaBotoes();
    void AbreRecepcaoFisica();
    void VerificaRecepcaoFisica();
    void VerificaPermissaoBaixa();
    void RegistraBaixa(const QString& Usuario, const QString& Justificativa);
    void MostraDivergencias();
    double Sequencial() const;
    QString Situacao() const;

    TF_Nota_Entrada_Detalhe_Novo& Editor;
    // The grids and the write-off memo may be gone before this section.
    std::vector<QPointer<ui::DataGrid>> m_grades;
    QPointer<ui::DataMemo> m_justificativa;
};
