#include "module/framework/U_ProcessarContabilizacaoInconsistencia.h"

#include "module/framework/C_ToolBarStrip.h"
#include "module/framework/U_BancoFramework.h"

#include "platform/ui/Controls.h"
#include "platform/ui/DataGrid.h"

#include <QToolButton>
#include <QVBoxLayout>

TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia = nullptr;

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : TF_Single_Form5(parent)
    , Q_Inconsistencia(&BancoFramework())
    , DS_Inconsistencia(&Q_Inconsistencia)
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

    DBGrid1 = ui::create<ui::DataGrid>(Panel_Client, QStringLiteral("DBGrid1"));
    auto* layout = new QVBoxLayout(Panel_Client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DBGrid1);
    DBGrid1->setDataSource(&DS_Inconsistencia);
    const std::pair<const char16_t*, const char16_t*> colunas[] = {
        {u"CODIGO_EMPRESA", u"Empresa"}, {u"DATA", u"Data"},           {u"CHAVE", u"Chave"},
        {u"ESPECIE", u"Espécie"},        {u"DOCUMENTO", u"Documento"}, {u"DESCRICAO", u"Descrição"},
    };
    for (const auto& [campo, titulo] : colunas) {
        ui::GridColumn c;
        c.FieldName = QString::fromUtf16(campo);
        c.Caption = QString::fromUtf16(titulo);
        c.ReadOnly = true;
        if (c.FieldName == u"CODIGO_EMPRESA")
            c.Footer = ui::FooterKind::Count;
        DBGrid1->addColumn(c);
    }
    DBGrid1->model()->OnFooterText = [](int coluna, const rtl::Variant&, QString& texto) {
        if (coluna == 0)
            texto = QStringLiteral("Total: ") + texto;
    };
    DBGrid1->setFooterVisible(true);
}

// The grid is a child widget, freed after the members it shows.
TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia()
{
    DBGrid1->setDataSource(nullptr);
}
