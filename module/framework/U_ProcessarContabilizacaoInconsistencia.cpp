#include "module/framework/U_ProcessarContabilizacaoInconsistencia.h"

#include "module/framework/C_ToolBarStrip.h"
#include "module/framework/U_BancoFramework.h"

#include <QToolButton>

TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia = nullptr;

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : TF_Single_Form5(parent)
    , Q_Inconsistencia(&BancoFramework())
{
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    Q_Inconsistencia.Name = QStringLiteral("Q_Inconsistencia");
    Q_Inconsistencia.SQL.Add(QStringLiteral("SELECT I.*, SUBSTR(I.DESCRICAO_ERRO, 1, 250) DESCRICAO"));
    Q_Inconsistencia.SQL.Add(QStringLiteral("  FROM KORDA_FIS.INCONSISTENCIA_CONTABILIZACAO I"));
    Q_Inconsistencia.SQL.Add(QStringLiteral(" ORDER BY I.DATA, I.ESPECIE"));

    B_Imprime = AdicionaBotao(ToolBar1, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                              QStringLiteral("Imprimir o relatório"), 70, 26, B_Sair);
    B_Imprime->setEnabled(false);
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() = default;
