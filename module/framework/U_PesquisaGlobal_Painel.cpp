/*
 * Builds the parts of a lookup dialog and wires them so that menu items, buttons and the Enter key
 * end in the same handlers. CriaRadiosCaso and CriaGradePesquisa make the input and result
 * widgets, MontaColunasPesquisa lays out the columns, and CriaBarraPesquisa needs the grid to
 * exist already because its menu item captures it. EnterPesquisa then triggers the items that
 * CriaBarraPesquisa connected.
 */
#include "module/framework/U_PesquisaGlobal_Painel.h"

#include "module/framework/C_ToolBarStrip.h"

#include "platform/ui/Controls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Form.h"

#include <QAction>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

TCasoPesquisa TRadiosCaso::Caso() const
{
    // Upper case is the fallback, so it also applies when no radio is checked. The three pointers
    // must have been filled by CriaRadiosCaso first.
    if (RadioMinuscula->isChecked())
        return TCasoPesquisa::Minusculas;
    if (RadioIdentico->isChecked())
        return TCasoPesquisa::Identico;
    return TCasoPesquisa::Maiusculas;
}

TRadiosCaso CriaRadiosCaso(QWidget* Panel)
{
    TRadiosCaso r;
    r.RadioMaiuscula = ui::create<QRadioButton>(Panel, QStringLiteral("RadioMaiuscula"));
    r.RadioMaiuscula->setText(QStringLiteral("&Maiúsculas"));
    r.RadioMaiuscula->setChecked(true);
    r.RadioMinuscula = ui::create<QRadioButton>(Panel, QStringLiteral("RadioMinuscula"));
    r.RadioMinuscula->setText(QStringLiteral("Mi&núsculas"));
    r.RadioIdentico = ui::create<QRadioButton>(Panel, QStringLiteral("RadioIdentico"));
    r.RadioIdentico->setText(QStringLiteral("&Idêntico"));
    return r;
}

ui::DataGrid* CriaGradePesquisa(QWidget* Parent, const QString& Nome, db::DataSource* Fonte)
{
    auto* grade = ui::create<ui::DataGrid>(Parent, Nome);
    grade->setDataSource(Fonte);
    grade->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return grade;
}

void MontaColunasPesquisa(ui::DataGrid* Grade, const QStringList& Campos,
                          const std::function<bool(const QString&)>& Oculta)
{
    std::vector<ui::GridColumn> colunas;
    for (const QString& nome : Campos) {
        ui::GridColumn c;
        c.FieldName = nome;
        // The empty `Oculta` is tested before the call, because calling an empty std::function
        // throws.
        c.Visible = !Oculta || !Oculta(nome);
        colunas.push_back(c);
    }
    Grade->model()->setColumns(std::move(colunas));
    // The columns are applied before they are measured, and again below so that the capped widths
    // reach the view. A best fit of 620 becomes 400, one of 120 stays 120.
    Grade->applyColumns();
    // Codes and names are read at a glance: each column as wide as what it
    // shows, a long description capped so the columns after it stay in sight.
    constexpr int LarguraMaxima = 400;
    Grade->ApplyBestFit();
    for (int c = 0; c < Grade->ColumnCount(); ++c)
        Grade->Columns(c).Width = std::min(Grade->Columns(c).Width, LarguraMaxima);
    Grade->applyColumns();
}

TBarraPesquisa CriaBarraPesquisa(ui::Form* Form, QToolBar* Barra, const TLegendasPesquisa& Legendas,
                                 ui::DataGrid* Grade, const std::function<QToolButton*()>& BotaoPesquisa,
                                 QAction*& ItemGrade, const std::function<void()>& Extras)
{
    TBarraPesquisa b;
    b.B_OK = AdicionaBotao(Barra, QStringLiteral("B_OK"), QStringLiteral("&OK"), {});
    b.B_Cancela = AdicionaBotao(Barra, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), {});
    // While `Extras` runs, a dialog that assigns the returned bar to itself has not received B_OK
    // or B_Cancela yet, so `Extras` must not use those fields.
    if (Extras)
        Extras();
    b.B_Tabela = AdicionaBotao(Barra, QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"), {});
    MostraBotao(b.B_Tabela, false);
    b.PopupMenu1 = CriaMenuForm(Form, QStringLiteral("PopupMenu1"));
    b.Pesquisar1 = AdicionaItemMenu(Form, b.PopupMenu1, QStringLiteral("Pesquisar1"), Legendas.Pesquisar1,
                                    QKeySequence(Qt::Key_F3));
    AdicionaSeparadorMenu(b.PopupMenu1, QStringLiteral("N1"));
    // Enter and Esc belong to the focused control (grid or search edit),
    // so these two items are not previewed by the form.
    b.OK1 = b.PopupMenu1->addAction(QStringLiteral("OK"));
    b.OK1->setObjectName(QStringLiteral("OK1"));
    b.Cancela1 = b.PopupMenu1->addAction(QStringLiteral("Cancela"));
    b.Cancela1->setObjectName(QStringLiteral("Cancela1"));
    b.PopupMenu2 = ui::create<QMenu>(Form, QStringLiteral("PopupMenu2"));
    ItemGrade = b.PopupMenu2->addAction(Legendas.ItemGrade);
    ItemGrade->setObjectName(Legendas.NomeItemGrade);
    // The handlers outlive the local `b`, so they copy the button pointers instead of referring to
    // it.
    QToolButton* ok = b.B_OK;
    QToolButton* cancela = b.B_Cancela;
    LigaClique(b.OK1, [ok](QObject*) { ok->click(); });
    LigaClique(b.Cancela1, [cancela](QObject*) { cancela->click(); });
    // The search button is asked for at click time, not now, so it may be created after the bar.
    // By the first click the function must return a real button.
    LigaClique(b.Pesquisar1, [BotaoPesquisa](QObject*) { BotaoPesquisa()->click(); });
    LigaClique(ItemGrade, [BotaoPesquisa, Grade](QObject*) {
        BotaoPesquisa()->click();
        Grade->view()->setFocus();
    });
    return b;
}

void EnterPesquisa(ui::Form& Form, int& Key, QLineEdit* Word_Search, ui::DataGrid* Grade, QAction* Pesquisa,
                   QAction* OK)
{
    if (Key != Qt::Key_Return && Key != Qt::Key_Enter)
        return;
    // The focus usually sits on a widget inside the grid, hence the ancestor test. Key is cleared
    // before the item runs, and Enter anywhere else is left untouched.
    QWidget* foco = Form.ActiveControl();
    if (Word_Search && foco == Word_Search) {
        Key = 0;
        Pesquisa->trigger();
    } else if (foco && Grade->isAncestorOf(foco)) {
        Key = 0;
        OK->trigger();
    }
}
