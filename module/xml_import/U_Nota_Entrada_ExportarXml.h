#pragma once

#include "module/framework/C_DetailGrid5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

#include <QColor>

#include <functional>

class QLabel;
namespace ui {
class DataGrid;
class DataLookupCombo;
class DateEdit;
} // namespace ui

// "Exportar XML": writes the stored XML of the marked incoming invoices into
// the company's base folder, one file per document under its tax number and
// the year and month of entry. It writes nothing to the database; the marks
// live only in the listed rows.
class TF_Nota_Entrada_ExportarXml : public TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TF_Nota_Entrada_ExportarXml(QWidget* AOwner = nullptr);
    ~TF_Nota_Entrada_ExportarXml() override;

    db::Query Q_Empresa;
    db::Query Q_Nota_Entrada;
    db::DataSource DS_Empresa;
    db::DataSource DS_Nota_Entrada;

    ui::DataLookupCombo* Combo_Empresa = nullptr;
    ui::DateEdit* DataInicialEd = nullptr;
    ui::DateEdit* DataFinalEd = nullptr;
    QLabel* lbCaminho = nullptr;
    ui::DataGrid* view_NotasEntrada = nullptr;
    QLabel *lbLegendaAbertas = nullptr, *lbLegendaDivergentes = nullptr, *lbLegendaCanceladas = nullptr,
           *lbLegendaFechadas = nullptr, *lbLegendaAdvertencias = nullptr, *lbLegendaDenegadas = nullptr;
    QToolButton *b_SelecionarTodos = nullptr, *b_DesmarcarTodos = nullptr, *b_InverterSelecao = nullptr;

    // Back to the workspace's company and the typed period.
    void AtualizaDados();
    void Combo_EmpresaCloseUp();
    void MarcaSelecaoNotas(int Valor);
    void InverteSelecaoNotas();
    int ContaNotasSelecionadas();
    void B_GravaClick(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    // The font colour of a situation letter, from the legend.
    QColor CorSituacao(const QString& Situacao) const;

private:
    void AbreNotas(const rtl::Variant& Empresa);
    void MostraCaminho();
    void PoeMarca(int Valor);
};

extern TF_Nota_Entrada_ExportarXml* F_Nota_Entrada_ExportarXml;

// What the workspace's "Exportar XML em pasta local" does: the period is the
// server's day, the legend takes the workspace's situation colours (letters
// A, D, C, F, V, R; none given keeps the dialog's own). Prepara, when given,
// runs on the dialog with its list read, before it shows.
void AbreExportarXml(QWidget* Owner, const QList<QPair<QString, QColor>>& Cores = {},
                     const std::function<void(TF_Nota_Entrada_ExportarXml&)>& Prepara = {});
