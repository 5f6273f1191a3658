/*
 * Builds the toolbar of a consultation window and gives it two shared behaviours: committing the
 * focused editor before a search, and sorting by a clicked title. Descendants supply the search
 * itself and the other buttons' actions.
 */
#include "module/framework/C_Consult_Form5.h"

#include "module/framework/C_OrdenaTitulo.h"

#include <QToolBar>
#include <QToolButton>

TF_Consult_Form5::TF_Consult_Form5(QWidget* AOwner)
    : TF_Single_Form5(AOwner)
{
    setObjectName(QStringLiteral("F_Consult_Form5"));
    BordaRedimensionavel(this, true);
    B_Sair->setToolTip(QStringLiteral("Fechar a janela"));
    // The exit button stays last: the others go before it.
    B_Localiza = AdicionaBotao(ToolBar1, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                               QStringLiteral("Localiza um registro"), 70, 26, B_Sair);
    // Each button is inserted directly before B_Sair, so the order of these calls is the order on
    // the bar.
    b_detalhe = AdicionaBotao(ToolBar1, QStringLiteral("b_detalhe"), QStringLiteral("&Detalhes"),
                              QStringLiteral("Exibir detalhes do item selecionado"), 70, 26, B_Sair);
    b_imprime = AdicionaBotao(ToolBar1, QStringLiteral("b_imprime"), QStringLiteral("&Imprime"),
                              QStringLiteral("Imprimir os dados da consulta"), 70, 26, B_Sair);
    b_grafico = AdicionaBotao(ToolBar1, QStringLiteral("b_grafico"), QStringLiteral("&Gráfico"),
                              QStringLiteral("Exibir o gráfico da consulta"), 70, 26, B_Sair);
    ToolButton1 = AdicionaDivisor(ToolBar1, QStringLiteral("ToolButton1"), B_Sair);
    MostraBotao(b_grafico, false);
    // The lambda calls a virtual method, so a descendant's override runs without being connected
    // again.
    LigaClique(B_Localiza, [this](QObject* sender) { B_LocalizaClick(sender); });
}

void TF_Consult_Form5::B_LocalizaClick(QObject*)
{
    // Taking the focus away makes the editor being typed in lose it, which is when its pending
    // value is stored.
    setActiveControl(nullptr);
}

void TF_Consult_Form5::CliqueTitulo(db::Query& query, const QString& campo)
{
    CliqueTituloQuery(query, campo, TRegraMarcadorWhere::SemMarcadorOrderBy);
}
