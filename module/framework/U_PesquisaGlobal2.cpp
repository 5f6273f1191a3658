/*
 * Offers a lookup over a caller's statement, with or without a search panel, on top of the shared
 * base form. Open passes the statement to the base, adapts the controls to the style and lets the
 * base show the form and deliver the result. The search button hands over to the base's Pesquisa.
 */
#include "module/framework/U_PesquisaGlobal2.h"

#include "platform/ui/Controls.h"

#include <QAction>
#include <QGridLayout>
#include <QLineEdit>
#include <QToolButton>

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* AOwner)
    : TPesquisaGlobalColunas(AOwner, QStringLiteral("F_PesquisaGlobal2"),
                             {QStringLiteral("Contendo"), QStringLiteral("Iniciado"),
                              QStringLiteral("Finalizado"), QStringLiteral("="), QStringLiteral("<"),
                              QStringLiteral("<="), QStringLiteral(">"), QStringLiteral(">="),
                              QStringLiteral("<>")})
{
    resize(705, 440);
    B_Pesquisa = ui::create<QToolButton>(Panel1, QStringLiteral("B_Pesquisa"));
    B_Pesquisa->setText(QStringLiteral("&Pesquisar"));
    // The unchecked cast relies on the base having given Panel1 a grid layout.
    static_cast<QGridLayout*>(Panel1->layout())->addWidget(B_Pesquisa, 0, 3);
    LigaClique(B_Pesquisa, ui::method(this, &TF_PesquisaGlobal2::B_PesquisaClick));
    OnShow = ui::method(this, &TF_PesquisaGlobal2::FormShow);
}

rtl::Variant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField,
                                      int DefaultOperator, pgStyle Style)
{
    AbreConsulta(SQL, {});
    const bool busca = Style == pgWordSearch;
    B_Pesquisa->setVisible(busca);
    ui::setShown(Panel1, busca);
    Pesquisar1->setEnabled(busca);
    // DefaultField and DefaultOperator matter only for pgWordSearch; other styles ignore them.
    if (busca)
        PreencheColunas(DefaultField, DefaultOperator);
    return MostraEResultado(ResultField);
}

void TF_PesquisaGlobal2::B_PesquisaClick(QObject*)
{
    Pesquisa();
}

void TF_PesquisaGlobal2::FormShow(QObject*)
{
    // Focus moves to the text only when it can be typed in, so a hidden panel is skipped.
    if (Word_Search->isEnabled() && ui::isShown(Panel1))
        Word_Search->setFocus();
}
