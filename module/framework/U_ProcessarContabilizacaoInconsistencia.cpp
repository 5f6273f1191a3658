#include "module/framework/U_ProcessarContabilizacaoInconsistencia.h"

#include "module/framework/U_BancoFramework.h"

#include "platform/ui/Controls.h"

#include <QToolButton>

TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia = nullptr;

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : ui::Form(parent)
    , Q_Inconsistencia(&BancoFramework())
{
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    Q_Inconsistencia.Name = QStringLiteral("Q_Inconsistencia");
    Q_Inconsistencia.SQL.Add(QStringLiteral("SELECT I.*, SUBSTR(I.DESCRICAO_ERRO, 1, 250) DESCRICAO"));
    Q_Inconsistencia.SQL.Add(QStringLiteral("  FROM KORDA_FIS.INCONSISTENCIA_CONTABILIZACAO I"));
    Q_Inconsistencia.SQL.Add(QStringLiteral(" ORDER BY I.DATA, I.ESPECIE"));

    B_Imprime = ui::create<QToolButton>(this, QStringLiteral("B_Imprime"));
    B_Imprime->setText(QStringLiteral("&Imprime"));
    B_Imprime->setToolTip(QStringLiteral("Imprimir o relatório"));
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() = default;
