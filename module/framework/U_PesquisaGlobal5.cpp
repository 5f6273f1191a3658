#include "module/framework/U_PesquisaGlobal5.h"

#include "platform/ui/Controls.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* AOwner)
    : TPesquisaGlobalColunas(AOwner, QStringLiteral("F_PesquisaGlobal5"),
                             {QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
                              QStringLiteral("Contendo"), QStringLiteral("="), QStringLiteral("<"),
                              QStringLiteral("<="), QStringLiteral(">"), QStringLiteral(">="),
                              QStringLiteral("<>")})
{
    resize(540, 438);
    AdicionaDivisor(ToolBar1, QStringLiteral("ToolButton2"), B_Tabela);
    B_Localiza = AdicionaBotao(ToolBar1, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                               QStringLiteral("Localiza um registro"), 70, 26, B_Tabela);
    B_Localiza->setEnabled(false);
    Pesquisar1->setText(QStringLiteral("&Localizar"));
    Localizar1->setText(QStringLiteral("Localizar"));
    LigaClique(B_Localiza, ui::method(this, &TF_PesquisaGlobal5::B_LocalizaClick));
    ui::events(Word_Search).OnChange = ui::method(this, &TF_PesquisaGlobal5::Word_SearchChange);
    OnShow = ui::method(this, &TF_PesquisaGlobal5::FormShow);
}

bool TF_PesquisaGlobal5::ColunaOculta(const QString& Campo) const
{
    return Campo.toUpper() == u"ROWID";
}

rtl::Variant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField,
                                      int DefaultOperator, pgStyle Style, const QString& OrderField)
{
    AbreConsulta(SQL, OrderField);
    const bool busca = Style == pgWordSearch;
    MostraBotao(B_Localiza, busca);
    ui::setShown(Panel1, busca);
    Pesquisar1->setEnabled(busca);
    if (busca) {
        PreencheColunas(DefaultField, DefaultOperator);
        // After the preselection: DefaultField counts a ROWID column.
        const int rowid = ComboBox1->findText(QStringLiteral("ROWID"), Qt::MatchFixedString);
        if (rowid >= 0)
            ComboBox1->removeItem(rowid);
        setProperty("Tag", 1);
    } else {
        setProperty("Tag", 0);
    }
    Word_SearchChange(Word_Search);
    return MostraEResultado(ResultField);
}

void TF_PesquisaGlobal5::B_LocalizaClick(QObject*)
{
    Pesquisa();
    if (Query.RecordCount() == 1)
        B_OK->click();
    else if (Query.RecordCount() > 1)
        Query.First();
}

void TF_PesquisaGlobal5::Word_SearchChange(QObject*)
{
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal5::FormShow(QObject*)
{
    if (property("Tag").toInt() == 1) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->view()->setFocus();
    }
}
