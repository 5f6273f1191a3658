#pragma once

#include "module/framework/C_Single_Form.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"

#include <QString>

#include <memory>

class QToolButton;

namespace report {
class DatasetRowSource;
class Label;
} // namespace report
namespace ui {
class DataGrid;
}

// The inconsistencies the online accounting posting recorded on the server,
// listed after a failed posting (opened by the error dialog), and their
// printed list "Relação Inconsistências Contabilização" with the company and
// the period in its header.
class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    db::Query Q_Inconsistencia;
    db::DataSource DS_Inconsistencia;
    ui::DataGrid* DBGrid1 = nullptr;
    QToolButton* B_Imprime = nullptr;

    report::Report Relatorio;
    report::Label* QRLabelEmpresa = nullptr; // "Empresa:" value
    report::Label* QRLabelPeriodo = nullptr; // "Período:" value

    QString sEmpresaContabil;
    QString sPeriodoContabil;

    void FormCreate();
    void FormShow(QObject* Sender);
    // Sends the list straight to the printer.
    void B_ImprimeClick(QObject* Sender);
    void RelatorioBeforePrint(report::Report& Sender);

private:
    void CriaRelatorio();
    std::unique_ptr<report::DatasetRowSource> m_linhas;
};

extern TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia;
