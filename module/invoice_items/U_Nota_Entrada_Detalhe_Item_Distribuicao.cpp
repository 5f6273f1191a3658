// The item's cost distribution: its rows over commitments, cost objects and
// assets, what is left to distribute, the tab's commands, the defaults of a
// new row, the checks before one is stored and the CT-e trip expenses.
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Itens.h"
#include "module/invoice_entry/U_Nota_Entrada_SQL.h"
#include "module/invoice_items/U_Item_Entrada_Controles.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Despesa_Novo.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo.h"
#include "platform/db/Database.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/Rounding.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Splits the cost of one invoice item into stored rows and keeps their sum within the item's
// value. A command saves the item, hands the row query to a detail form shared through a global
// pointer, then reads the balance again. The row query's own events do the rest: they fill a new
// row, refuse a bad one and release a linked trip expense before a delete. Balances come from the
// database rather than from a running total, so the item has to be stored before they are used. A
// refusal ends in rtl::Abort, which unwinds the whole command.
const char16_t SQLObjetoCusto[] =
    u"SELECT OC.ID_OBJETO_CUSTO_ITEM_ENTRADA, OC.CODIGO_MATERIAL, OC.CODIGO_ALMOXARIFADO,\n"
    u"       OC.SEQUENCIAL_NOTA_ENTRADA, OC.SEQUENCIAL_ITEM_ENTRADA, OC.CODIGO_OBJETO_CUSTO,\n"
    u"       OC.CODIGO_EMPENHO, OC.VALOR, OC.ID_BEM, OC.QUANTIDADE_COMBUSTIVEL, OC.KM_ATUAL,\n"
    u"       OC.NUM_OS_MANUTENCAO_INDUSTRIAL, OC.QUANTIDADE_OS_MANUTENCAO, OC.NUM_OS_FROTAS,\n"
    u"       B.DESCRICAO DESCRICAO_BEM, B.CODIGO_BEM, E.DESCRICAO DESCRICAO_EMPENHO,\n"
    u"       O.DESCRICAO DESCRICAO_OBJETO_CUSTO,\n"
    u"       SUBSTR(NVL(TO_CHAR(OSF.DATA_ABERTURA, 'DD/MM/YYYY'), OSM.DESCRICAO), 1, 255) "
    u"DESC_ORDEM_SERVICO,\n"
    u"       NVL(OSF.NUMERO_ORDEM_SERVICO, OSM.NUMERO_ORDEM_SERVICO) NUM_OS_SERVICO\n"
    u"  FROM KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA OC\n"
    u"  JOIN KORDA_GER.EMPENHO E ON E.CODIGO_EMPENHO = OC.CODIGO_EMPENHO\n"
    u"  LEFT JOIN KORDA_FIS.BEM B ON B.ID_BEM = OC.ID_BEM\n"
    u"  LEFT JOIN KORDA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = OC.CODIGO_OBJETO_CUSTO\n"
    u"  LEFT JOIN KORDA_FRO.ORDEM_SERVICO OSF ON OSF.NUMERO_ORDEM_SERVICO = OC.NUM_OS_FROTAS\n"
    u"  LEFT JOIN KORDA_MAN.ORDEM_SERVICO OSM ON OSM.NUMERO_ORDEM_SERVICO = "
    u"OC.NUM_OS_MANUTENCAO_INDUSTRIAL\n"
    u" WHERE OC.CODIGO_MATERIAL = :MATERIAL AND OC.CODIGO_ALMOXARIFADO = :ALMOXARIFADO\n"
    u"   AND OC.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
    u" ORDER BY OC.ID_OBJETO_CUSTO_ITEM_ENTRADA";

// What is left is the item's total with its freight, less its share of the
// header discount (none while any item carries a discount of its own), less
// what the invoice's rows of the material already hold.
const char16_t SQLTotalCusto[] =
    u"SELECT T.VALOR_DISTRIBUIDO, T.VALOR_TOTAL, T.VALOR_MERCADORIA, T.DESCONTO_NOTA,\n"
    u"       NVL(ROUND(T.VALOR_TOTAL + NVL(T.VALOR_FRETE, 0)\n"
    u"                 - CASE WHEN T.PERCENTUAL <> 0 THEN T.DESCONTO_NOTA ELSE 0 END, 2)\n"
    u"           - T.VALOR_DISTRIBUIDO, 0) A_DISTRIBUIR,\n"
    u"       NVL(ROUND(T.VALOR_TOTAL + NVL(T.VALOR_FRETE, 0)\n"
    u"                 - CASE WHEN T.PERCENTUAL <> 0 THEN T.DESCONTO_TOTAL ELSE 0 END, 2)\n"
    u"           - T.VALOR_DISTRIBUIDO, 0) A_DISTRIBUIR_,\n"
    u"       T.VALOR_TOTAL + NVL(T.VALOR_FRETE, 0) VLR_AUX\n"
    u"  FROM (SELECT I.VALOR_TOTAL + NVL(I.DESPESAS_ACESSORIAS, 0) VALOR_TOTAL, I.VALOR_MERCADORIA,\n"
    u"               I.VALOR_FRETE,\n"
    u"               NVL((SELECT SUM(OC.VALOR) FROM KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA OC\n"
    u"                     WHERE OC.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA\n"
    u"                       AND OC.CODIGO_MATERIAL = I.CODIGO_MATERIAL), 0) VALOR_DISTRIBUIDO,\n"
    u"               CASE WHEN D.OUTROS + :VALOR_DESCONTO > 0 THEN 0\n"
    u"                    WHEN NVL(N.TOTAL_PRODUTOS, 0) + NVL(N.VALOR_SERVICO, 0) <> 0\n"
    u"                    THEN N.DESCONTOS * 100 / (N.TOTAL_PRODUTOS + NVL(N.VALOR_SERVICO, 0))\n"
    u"                    ELSE 0 END PERCENTUAL,\n"
    u"               CASE WHEN D.OUTROS + :VALOR_DESCONTO > 0 THEN 0\n"
    u"                    WHEN NVL(N.TOTAL_PRODUTOS, 0) + NVL(N.VALOR_SERVICO, 0) <> 0\n"
    u"                    THEN ROUND(N.DESCONTOS * (I.VALOR_MERCADORIA * 100\n"
    u"                               / (N.TOTAL_PRODUTOS + NVL(N.VALOR_SERVICO, 0))) / 100, 2)\n"
    u"                    ELSE 0 END DESCONTO_NOTA,\n"
    u"               CASE WHEN NVL(N.TOTAL_PRODUTOS, 0) + NVL(N.VALOR_SERVICO, 0) <> 0\n"
    u"                    THEN ROUND(N.DESCONTOS * (I.VALOR_TOTAL * 100\n"
    u"                               / (N.TOTAL_PRODUTOS + NVL(N.VALOR_SERVICO, 0))) / 100, 2)\n"
    u"                    ELSE 0 END DESCONTO_TOTAL\n"
    u"          FROM KORDA_MAT.ITEM_ENTRADA I\n"
    u"          JOIN KORDA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA\n"
    u"          JOIN (SELECT NVL(SUM(NVL(O.VALOR_DESCONTO_ITEM, 0)), 0) OUTROS\n"
    u"                  FROM KORDA_MAT.ITEM_ENTRADA O\n"
    u"                 WHERE O.SEQUENCIAL_NOTA_ENTRADA = :NOTA_ENTRADA\n"
    u"                   AND O.CODIGO_MATERIAL <> :MATERIAL) D ON 1 = 1\n"
    u"         WHERE I.SEQUENCIAL_NOTA_ENTRADA = :NOTA_ENTRADA AND I.CODIGO_MATERIAL = :MATERIAL\n"
    u"           AND ROWNUM = 1) T";

// Shows the message and then aborts, so control does not come back to the caller. That is why the
// checks that call it need no return or else after the call.
void alerta(const QString& texto, ui::MsgDlgType tipo = ui::mtWarning)
{
    ui::MessageDlg(texto, tipo, ui::mbOK);
    rtl::Abort();
}

} // namespace

// Wires the three queries first, then builds the toolbar and grid, and last connects the commands.
// PageControl1 with its TS_DistribuicaoFinanceira page, PopupMenu2 and the actions Adiciona1,
// Modifica1 and Exclui1 must already exist, because they are used here without a test.
void TF_Nota_Entrada_Detalhe_Item_Novo::CriaAbaDistribuicao()
{
    db::Database* banco = &DataModule_Library->Database1;
    Q_Objeto_Custo_Empenho.Name = u"Q_Objeto_Custo_Empenho"_s;
    Q_Objeto_Custo_Empenho.SetDatabase(banco);
    // The inner join on EMPENHO leaves out a row with no matching commitment, while the asset,
    // cost object and service orders are optional. NUM_OS_SERVICO and DESC_ORDEM_SERVICO take the
    // order found through NUM_OS_FROTAS and fall back to the one found through
    // NUM_OS_MANUTENCAO_INDUSTRIAL.
    Q_Objeto_Custo_Empenho.SQL.SetText(QString::fromUtf16(SQLObjetoCusto));
    // The query joins several tables, so its edits are held as cached updates and written by the
    // explicit statements of UPD_Objeto_Custo_Empenho. Those touch OBJETO_CUSTO_ITEM_ENTRADA
    // alone; the joined descriptions are for display. A new stored column has to be added to the
    // select, the insert and the update together.
    Q_Objeto_Custo_Empenho.SetCachedUpdates(true);
    UPD_Objeto_Custo_Empenho.InsertSQL.SetText(
        u"INSERT INTO KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA, CODIGO_MATERIAL,\n"
        u"  CODIGO_ALMOXARIFADO, SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_ITEM_ENTRADA, CODIGO_OBJETO_CUSTO,\n"
        u"  CODIGO_EMPENHO, VALOR, ID_BEM, QUANTIDADE_COMBUSTIVEL, KM_ATUAL, NUM_OS_MANUTENCAO_INDUSTRIAL,\n"
        u"  QUANTIDADE_OS_MANUTENCAO, NUM_OS_FROTAS)\n"
        u"VALUES (:ID_OBJETO_CUSTO_ITEM_ENTRADA, :CODIGO_MATERIAL, :CODIGO_ALMOXARIFADO,\n"
        u"  :SEQUENCIAL_NOTA_ENTRADA, :SEQUENCIAL_ITEM_ENTRADA, :CODIGO_OBJETO_CUSTO, :CODIGO_EMPENHO, "
        u":VALOR,\n"
        u"  :ID_BEM, :QUANTIDADE_COMBUSTIVEL, :KM_ATUAL, :NUM_OS_MANUTENCAO_INDUSTRIAL,\n"
        u"  :QUANTIDADE_OS_MANUTENCAO, :NUM_OS_FROTAS)"_s);
    // The OLD_ parameter carries the key as it was read, so the statement still finds its row
    // whatever the edit did to the current values. SEQUENCIAL_ITEM_ENTRADA is not in the list and
    // keeps the value given at insert.
    UPD_Objeto_Custo_Empenho.ModifySQL.SetText(
        u"UPDATE KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA SET CODIGO_MATERIAL = :CODIGO_MATERIAL,\n"
        u"  CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO, SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA,\n"
        u"  CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO = :CODIGO_EMPENHO, VALOR = :VALOR,\n"
        u"  ID_BEM = :ID_BEM, QUANTIDADE_COMBUSTIVEL = :QUANTIDADE_COMBUSTIVEL, KM_ATUAL = :KM_ATUAL,\n"
        u"  NUM_OS_MANUTENCAO_INDUSTRIAL = :NUM_OS_MANUTENCAO_INDUSTRIAL,\n"
        u"  QUANTIDADE_OS_MANUTENCAO = :QUANTIDADE_OS_MANUTENCAO, NUM_OS_FROTAS = :NUM_OS_FROTAS\n"
        u" WHERE ID_OBJETO_CUSTO_ITEM_ENTRADA = :OLD_ID_OBJETO_CUSTO_ITEM_ENTRADA"_s);
    UPD_Objeto_Custo_Empenho.DeleteSQL.SetText(
        u"DELETE FROM KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA\n"
        u" WHERE ID_OBJETO_CUSTO_ITEM_ENTRADA = :OLD_ID_OBJETO_CUSTO_ITEM_ENTRADA"_s);
    Q_Objeto_Custo_Empenho.SetUpdateObject(&UPD_Objeto_Custo_Empenho);
    // Display formats are set again at each open, on the fields that the result set brings.
    Q_Objeto_Custo_Empenho.AfterOpen = [](db::Dataset& d) {
        d.FieldByName(u"VALOR"_s).DisplayFormat = u",0.00"_s;
        d.FieldByName(u"QUANTIDADE_COMBUSTIVEL"_s).DisplayFormat = u"##,###,##0.00"_s;
        d.FieldByName(u"KM_ATUAL"_s).DisplayFormat = u"##,###,##0"_s;
        d.FieldByName(u"QUANTIDADE_OS_MANUTENCAO"_s).DisplayFormat = u"###,###,##0.00"_s;
    };
    Q_Objeto_Custo_Empenho.AfterInsert = [this](db::Dataset& d) { Q_Objeto_Custo_EmpenhoAfterInsert(d); };
    Q_Objeto_Custo_Empenho.BeforePost = [this](db::Dataset& d) { Q_Objeto_Custo_EmpenhoBeforePost(d); };
    Q_Objeto_Custo_Empenho.BeforeDelete = [this](db::Dataset& d) { Q_Objeto_Custo_EmpenhoBeforeDelete(d); };
    // Keeps the trip expenses in step with the current distribution row. The delete handler relies
    // on this, since it reads Q_Viagem_Despesa without opening it for the row about to go.
    Q_Objeto_Custo_Empenho.AfterScroll = [this](db::Dataset&) {
        Q_Viagem_Despesa.Close();
        Q_Viagem_Despesa.ParamByName(u"ID_OBJETO_CUSTO_ITEM_ENTRADA"_s)
            .SetValue(Q_Objeto_Custo_Empenho.FieldByName(u"ID_OBJETO_CUSTO_ITEM_ENTRADA"_s).Value());
        Q_Viagem_Despesa.Open();
    };
    DS_Objeto_Custo_Empenho.SetDataSet(&Q_Objeto_Custo_Empenho);

    Q_Total_Custo.Name = u"Q_Total_Custo"_s;
    Q_Total_Custo.SetDatabase(banco);
    // Worked case: header discount 50, products 1000, no services, item goods 200, total 220,
    // freight 10, rows already holding 100. The item's share of the discount is 50 * (200 * 100 /
    // 1000) / 100 = 10, so A_DISTRIBUIR is 220 + 10 - 10 - 100 = 120. Once the item discounts on
    // the invoice add up to more than zero, the share drops to 0 and the result is 130.
    Q_Total_Custo.SQL.SetText(QString::fromUtf16(SQLTotalCusto));
    Q_Total_Custo.AfterOpen = [](db::Dataset& d) {
        d.FieldByName(u"VALOR_DISTRIBUIDO"_s).DisplayFormat = u",0.00"_s;
        d.FieldByName(u"A_DISTRIBUIR"_s).DisplayFormat = u",0.00"_s;
    };
    DS_Total_Custo.SetDataSet(&Q_Total_Custo);

    Q_Viagem_Despesa.Name = u"Q_Viagem_Despesa"_s;
    Q_Viagem_Despesa.SetDatabase(banco);
    Q_Viagem_Despesa.SQL.SetText(
        u"SELECT ID_CTE_VIAGEM, ID_CTE_VIAGEM_DESPESA FROM KORDA_FIS.CTE_VIAGEM_DESPESA\n"
        u" WHERE ID_OBJETO_CUSTO_ITEM_ENTRADA = :ID_OBJETO_CUSTO_ITEM_ENTRADA"_s);

    // The page is looked up by object name and its layout is cast without a check, so it must keep
    // that name and a QGridLayout. The toolbar goes to row 0 and the grid to row 1.
    QWidget* aba = PageControl1->findChild<QWidget*>(u"TS_DistribuicaoFinanceira"_s);
    auto* grade = static_cast<QGridLayout*>(aba->layout());
    auto* barra = new QWidget(aba);
    auto* linha = new QHBoxLayout(barra);
    // Creates a toolbar button and appends it to the row, so the order of the calls below is the
    // order on screen. The object name is passed apart from the caption, which leaves captions
    // free to change.
    const auto botao = [&](const char* nome, const QString& texto, const QString& dica) {
        auto* b = ui::create<QToolButton>(barra, QString::fromUtf8(nome));
        b->setText(texto);
        b->setToolTip(dica);
        linha->addWidget(b);
        return b;
    };
    b_add_obj_custo_empenho = botao("b_add_obj_custo_empenho", u"Adiciona"_s, u"Adiciona um novo registro"_s);
    b_modify_obj_custo_empenho =
        botao("b_modify_obj_custo_empenho", u"Modifica"_s, u"Edita o registro corrente"_s);
    b_exc_obj_custo_empenho =
        botao("b_exc_obj_custo_empenho", u"Exclui   "_s, u"Exclui o registro corrente"_s);
    btnDespesa = botao("btnDespesa", u"Despesa"_s, u"Incluir despesas de viagem"_s);
    Despesa1 = new QAction(u"Despesa"_s, PopupMenu2);
    Despesa1->setObjectName(u"Despesa1"_s);
    PopupMenu2->addAction(Despesa1);
    linha->addStretch(1);
    grade->addWidget(barra, 0, 0);
    cxGridDistribuicao = ui::create<ui::DataGrid>(aba, u"cxGridDistribuicao"_s);
    cxGridDistribuicao->setDataSource(&DS_Objeto_Custo_Empenho);
    // Cells cannot be edited in place; rows are changed through the detail form.
    cxGridDistribuicao->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGridDistribuicao->addColumn(u"CODIGO_OBJETO_CUSTO"_s, u"Objeto Custo"_s);
    cxGridDistribuicao->addColumn(u"DESCRICAO_OBJETO_CUSTO"_s, u"Descrição"_s);
    cxGridDistribuicao->addColumn(u"CODIGO_EMPENHO"_s, u"Empenho"_s);
    cxGridDistribuicao->addColumn(u"DESCRICAO_EMPENHO"_s, u"Descrição"_s);
    cxGridDistribuicao->addColumn(u"CODIGO_BEM"_s, u"Bem"_s);
    ui::GridColumn valor;
    valor.FieldName = u"VALOR"_s;
    valor.Caption = u"Valor"_s;
    valor.Footer = ui::FooterKind::Sum;
    cxGridDistribuicao->addColumn(valor);
    // The fuel and service order columns start hidden. TabSheet2Show finds them by field name and
    // turns them on when the item calls for them, so a field renamed here must be renamed there
    // too.
    for (const auto& [campo, titulo] : {std::pair{u"QUANTIDADE_COMBUSTIVEL", u"Qtde. Comb"},
                                        {u"KM_ATUAL", u"Km Atual"},
                                        {u"NUM_OS_SERVICO", u"OS"},
                                        {u"QUANTIDADE_OS_MANUTENCAO", u"Qtde. OS"}}) {
        const int c = cxGridDistribuicao->addColumn(QString::fromUtf16(campo), QString::fromUtf16(titulo));
        cxGridDistribuicao->Columns(c).Visible = false;
    }
    cxGridDistribuicao->applyColumns();
    cxGridDistribuicao->setFooterVisible(true);
    grade->addWidget(cxGridDistribuicao, 1, 0);
    // The grid takes the page's height and never shrinks to two rows.
    grade->setRowStretch(1, 1);
    cxGridDistribuicao->setMinimumHeight(10 *
                                         cxGridDistribuicao->view()->verticalHeader()->defaultSectionSize());
    LigaMenuGrade(cxGridDistribuicao, PopupMenu2);

    // The handlers leave early through rtl::Abort, and an exception must not escape a Qt slot, so
    // each one runs inside ui::guard.
    connect(b_add_obj_custo_empenho, &QToolButton::clicked, this,
            [this] { ui::guard([this] { b_add_obj_custo_empenhoClick(); }); });
    connect(b_modify_obj_custo_empenho, &QToolButton::clicked, this,
            [this] { ui::guard([this] { b_modify_obj_custo_empenhoClick(); }); });
    connect(b_exc_obj_custo_empenho, &QToolButton::clicked, this,
            [this] { ui::guard([this] { b_exc_obj_custo_empenhoClick(); }); });
    connect(btnDespesa, &QToolButton::clicked, this, [this] { ui::guard([this] { btnDespesaClick(); }); });
    connect(Despesa1, &QAction::triggered, this, [this] { ui::guard([this] { Despesa1Click(); }); });
    // The menu actions press the buttons instead of calling the handlers. QToolButton::click does
    // nothing on a disabled button, so disabling the button also blocks its menu entry, and the
    // guard on the button's slot covers both ways in.
    connect(Adiciona1, &QAction::triggered, b_add_obj_custo_empenho, &QToolButton::click);
    connect(Modifica1, &QAction::triggered, b_modify_obj_custo_empenho, &QToolButton::click);
    connect(Exclui1, &QAction::triggered, b_exc_obj_custo_empenho, &QToolButton::click);
    cxGridDistribuicao->OnDblClick = [this](ui::DataGrid*) { b_modify_obj_custo_empenho->click(); };

    // The detail form is built once, while the global pointer is still null, and gets a reference
    // to this form. Besides editing rows, it tells the post checks which extra data a row needs.
    if (!F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo)
        F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo =
            new TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo(*this);
}

// Loads the rows by material, warehouse and invoice, then the totals. The query is closed first so
// that it runs again with the new parameters. The material and warehouse come from the item and
// the invoice number from the header.
void TF_Nota_Entrada_Detalhe_Item_Novo::ReabreDistribuicao()
{
    Q_Objeto_Custo_Empenho.Close();
    Q_Objeto_Custo_Empenho.ParamByName(u"MATERIAL"_s).SetValue(Item("CODIGO_MATERIAL").Value());
    Q_Objeto_Custo_Empenho.ParamByName(u"ALMOXARIFADO"_s).SetValue(Item("CODIGO_ALMOXARIFADO").Value());
    Q_Objeto_Custo_Empenho.ParamByName(u"SEQUENCIAL_NOTA_ENTRADA"_s)
        .SetValue(Cabecalho("SEQUENCIAL_NOTA_ENTRADA").Value());
    Q_Objeto_Custo_Empenho.Open();
    ReabreTotalCusto();
}

// Runs the totals query again, which is needed after any change to the rows or to the item's
// values. The item's own discount is passed from the form because the subquery adds up the other
// materials only; together they decide whether the header discount is shared out.
void TF_Nota_Entrada_Detalhe_Item_Novo::ReabreTotalCusto()
{
    Q_Total_Custo.Close();
    Q_Total_Custo.ParamByName(u"VALOR_DESCONTO"_s).SetAsFloat(Item("VALOR_DESCONTO_ITEM").AsFloat());
    Q_Total_Custo.ParamByName(u"MATERIAL"_s).SetValue(Item("CODIGO_MATERIAL").Value());
    Q_Total_Custo.ParamByName(u"NOTA_ENTRADA"_s).SetValue(Cabecalho("SEQUENCIAL_NOTA_ENTRADA").Value());
    Q_Total_Custo.Open();
}

// Gives 0 when the totals query is closed or found no item, so 0 alone does not prove that
// everything is distributed. The add command reads Distribuido as well to tell the two cases
// apart.
double TF_Nota_Entrada_Detalhe_Item_Novo::ADistribuir() const
{
    return Q_Total_Custo.Active() && !Q_Total_Custo.IsEmpty()
               ? Q_Total_Custo.FieldByName(u"A_DISTRIBUIR"_s).AsFloat()
               : 0;
}

double TF_Nota_Entrada_Detalhe_Item_Novo::Distribuido() const
{
    return Q_Total_Custo.Active() && !Q_Total_Custo.IsEmpty()
               ? Q_Total_Custo.FieldByName(u"VALOR_DISTRIBUIDO"_s).AsFloat()
               : 0;
}

// Chooses the optional columns each time the tab is shown, since material and category can differ
// from one item to the next. The fuel columns need both a fuel material and a category with
// INFORMAR_EQUIPAMENTO_ITEM at 1; the category is queried only when the material test has passed.
void TF_Nota_Entrada_Detalhe_Item_Novo::TabSheet2Show()
{
    const bool combustivel = MaterialFamiliaCombustivel() &&
                             ValorSQL(DataModule_Library->Database1,
                                      u"SELECT NVL(INFORMAR_EQUIPAMENTO_ITEM, 0)\n"
                                      u"  FROM KORDA_MAT.CATEGORIA_NOTA_ENTRADA\n"
                                      u" WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA"_s,
                                      {{u"CATEGORIA"_s, Cabecalho("SEQUENCIAL_CATEGORIA_ENTRADA").Value()}})
                                     .toInt() == 1;
    const bool os = Cabecalho("EXIGE_OS_MNT_APLICACAO_DIRETA").AsInteger() == 1;
    cxGridDistribuicao->ColumnByFieldName(u"QUANTIDADE_COMBUSTIVEL"_s)->Visible = combustivel;
    cxGridDistribuicao->ColumnByFieldName(u"KM_ATUAL"_s)->Visible = combustivel;
    cxGridDistribuicao->ColumnByFieldName(u"NUM_OS_SERVICO"_s)->Visible = os;
    cxGridDistribuicao->ColumnByFieldName(u"QUANTIDADE_OS_MANUTENCAO"_s)->Visible = os;
    cxGridDistribuicao->applyColumns();
}

// Both family and group must equal the ones set in the company's parameters. A null on either side
// does not compare equal in SQL, so a company without these settings has no fuel materials here.
bool TF_Nota_Entrada_Detalhe_Item_Novo::MaterialFamiliaCombustivel()
{
    return ExisteSQL(DataModule_Library->Database1,
                     u"SELECT 1 FROM KORDA_MAT.MATERIAL M, KORDA_FRO.PARAMETRO_EMPRESA P\n"
                     u" WHERE M.CODIGO_MATERIAL = :MATERIAL AND P.CODIGO_EMPRESA = :EMPRESA\n"
                     u"   AND M.CODIGO_FAMILIA = P.CODIGO_FAMILIA_COMBUSTIVEL\n"
                     u"   AND M.CODIGO_GRUPO = P.CODIGO_GRUPO_COMBUSTIVEL"_s,
                     {{u"MATERIAL"_s, Item("CODIGO_MATERIAL").Value()},
                      {u"EMPRESA"_s, Cabecalho("CODIGO_EMPRESA").Value()}});
}

// Compares the item's warehouse with the one recorded at goods receipt, matching on company,
// supplier, invoice number and series. It returns true when the item has no material, when there
// is no receipt, when the warehouses agree or when the receipt row read is for another material. A
// mismatch shows an error and aborts instead of returning false, so the caller can ignore the
// result.
bool TF_Nota_Entrada_Detalhe_Item_Novo::ValidaNotaAlmoxarifado()
{
    if (Item("CODIGO_MATERIAL").IsNull())
        return true;
    db::Query q(&DataModule_Library->Database1);
    q.SQL.SetText(
        u"SELECT R.CODIGO_ALMOXARIFADO ALMOXARIFADO_RECEPCAO, A.DESCRICAO NOME_RECEPCAO,\n"
        u"       P.CODIGO_MATERIAL, RP.NUMERO_NOTA_ENTRADA NUMERO_NOTA, RP.SERIE, N.DATA_EMISSAO\n"
        u"  FROM KORDA_VEN.RECEPCAO_PRODUTO RP\n"
        u"  JOIN KORDA_VEN.ITEM_RECEPCAO_PRODUTO R ON R.ID_RECEPCAO_PRODUTO = RP.ID_RECEPCAO_PRODUTO\n"
        u"  JOIN KORDA_MAT.FORNECEDOR F ON F.ID_ENTIDADE = RP.ID_ENTIDADE\n"
        u"  JOIN KORDA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = :NOTA\n"
        u"  LEFT JOIN KORDA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = R.SEQUENCIAL_PRODUTO\n"
        u"  LEFT JOIN KORDA_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = R.CODIGO_ALMOXARIFADO\n"
        u" WHERE RP.CODIGO_EMPRESA = N.CODIGO_EMPRESA AND F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR\n"
        u"   AND RP.NUMERO_NOTA_ENTRADA = N.NOTA_ENTRADA AND RP.SERIE = N.SERIE\n"
        u" ORDER BY R.ID_ITEM_RECEPCAO_PRODUTO"_s);
    q.ParamByName(u"NOTA"_s).SetValue(Cabecalho("SEQUENCIAL_NOTA_ENTRADA").Value());
    q.Open();
    if (q.IsEmpty())
        return true;
    const double recepcao = q.FieldByName(u"ALMOXARIFADO_RECEPCAO"_s).AsFloat();
    if (recepcao == Item("CODIGO_ALMOXARIFADO").AsFloat() ||
        q.FieldByName(u"CODIGO_MATERIAL"_s).AsFloat() != Item("CODIGO_MATERIAL").AsFloat())
        return true;
    // Codes are held as doubles, and the default number format would turn 1234567 into
    // 1.23457e+06. Fixed format with no decimals prints it in full.
    const auto numero = [](double v) { return QString::number(v, 'f', 0); };
    ui::MessageDlg(u"O Almoxarifado: "_s % numero(Item("CODIGO_ALMOXARIFADO").AsFloat()) % u" - "_s %
                       Item("NOME_ALMOXARIFADO").AsString() % u" está Divergente do Almoxarifado "_s %
                       numero(recepcao) % u" - "_s % q.FieldByName(u"NOME_RECEPCAO"_s).AsString() %
                       u" Informado nos Itens da Nota: "_s % q.FieldByName(u"NUMERO_NOTA"_s).AsString() %
                       u" Série: "_s % q.FieldByName(u"SERIE"_s).AsString() % u" Emitida Dia: "_s %
                       q.FieldByName(u"DATA_EMISSAO"_s).AsString() %
                       u" Por Favor, Verifique o Almoxarifado!"_s,
                   ui::mtError, ui::mbOK);
    rtl::Abort();
}

// Saves the item before its distribution rows are touched, because the totals query reads
// ITEM_ENTRADA from the database and would miss values still pending in the form. Whether the save
// works or fails, the table ends up with its own handler back and in edit mode, so the user can go
// on typing.
void TF_Nota_Entrada_Detalhe_Item_Novo::GravaItemAntesDeSubRegistro()
{
    if (!item_entrada::EmEdicao(*MainTable))
        MainTable->Edit();
    // The table's BeforePost is taken off for the duration of the save, and BeforePostItemEntrada
    // is called by hand instead. The explicit nullptr matters, since a moved-from handler is not
    // guaranteed to be empty.
    db::Dataset::Event antes = std::move(MainTable->BeforePost);
    MainTable->BeforePost = nullptr;
    const auto restaura = [&] {
        MainTable->BeforePost = antes;
        if (!item_entrada::EmEdicao(*MainTable))
            MainTable->Edit();
    };
    try {
        Editor.Itens->BeforePostItemEntrada();
        Grava();
    } catch (...) {
        // Restoring comes before the rethrow. Without it, a refused save would leave the table
        // with no BeforePost, and later posts would skip its checks.
        restaura();
        throw;
    }
    restaura();
}

// The order matters: the warehouse is checked while nothing has been written, the item is saved,
// the balance is read from the stored values, and only then does the detail form open. A stop at
// any step keeps the later ones from running.
void TF_Nota_Entrada_Detalhe_Item_Novo::b_add_obj_custo_empenhoClick()
{
    if (!b_add_obj_custo_empenho->isEnabled())
        return;
    // An empty answer from ValidaAlmoxarifado counts as a refusal: the focus goes to DBEdit1,
    // direct application is switched off and the command ends. An item whose warehouse code is not
    // above 0 skips this check.
    if (Item("CODIGO_ALMOXARIFADO").AsFloat() > 0 &&
        Editor.Itens
            ->ValidaAlmoxarifado(Item("CODIGO_ALMOXARIFADO").AsFloat(), Cabecalho("CODIGO_EMPRESA").AsFloat(),
                                 Item("CODIGO_MATERIAL").AsFloat())
            .isEmpty()) {
        item_entrada::FocaSePuder(DBEdit1);
        if (item_entrada::EmEdicao(*MainTable))
            Item("APLICACAO_DIRETA").SetAsInteger(0);
        rtl::Abort();
    }
    GravaItemAntesDeSubRegistro();
    ReabreTotalCusto();
    // Stops only when nothing is left and something has been distributed. An item of 230 with rows
    // of 230 gives 0 and 230 and is refused; an item that has no value yet gives 0 and 0 and may
    // go on.
    if (ADistribuir() == 0 && Distribuido() > 0)
        alerta(u"Não há mais Saldo a ser Distribuído!!!"_s);
    ValidaNotaAlmoxarifado();
    F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo->NovoRegistro(Q_Objeto_Custo_Empenho);
    const bool semLinhas = Q_Objeto_Custo_Empenho.IsEmpty();
    // DBEdit1 stays open only while the item has no distribution rows. The delete command applies
    // the same rule, so removing the last row unlocks it again.
    DBEdit1->setEnabled(semLinhas);
    ReabreTotalCusto();
}

// Unlike the add command, this one does not test for a remaining balance, because a fully
// distributed item must still allow its rows to be corrected. The limit is enforced when the row
// is posted.
void TF_Nota_Entrada_Detalhe_Item_Novo::b_modify_obj_custo_empenhoClick()
{
    if (!b_modify_obj_custo_empenho->isEnabled() || Q_Objeto_Custo_Empenho.IsEmpty())
        return;
    GravaItemAntesDeSubRegistro();
    if (b_modify_obj_custo_empenho->isEnabled())
        F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo->AlteraRegistro(Q_Objeto_Custo_Empenho);
    ReabreTotalCusto();
}

// Does not save the item first, as the other row commands do. The totals are read again at the
// end, so the freed value becomes available at once.
void TF_Nota_Entrada_Detalhe_Item_Novo::b_exc_obj_custo_empenhoClick()
{
    if (!b_exc_obj_custo_empenho->isEnabled() || Q_Objeto_Custo_Empenho.IsEmpty())
        return;
    F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo->ExcluiRegistro(Q_Objeto_Custo_Empenho);
    DBEdit1->setEnabled(Q_Objeto_Custo_Empenho.IsEmpty());
    ReabreTotalCusto();
}

// Prepares a new row before the user sees it: its key, the value still open and the link to the
// item.
void TF_Nota_Entrada_Detalhe_Item_Novo::Q_Objeto_Custo_EmpenhoAfterInsert(db::Dataset& d)
{
    // The key is drawn from the sequence at insert rather than at save, so the row can be told
    // apart from the others in the balance check before it is stored.
    d.FieldByName(u"ID_OBJETO_CUSTO_ITEM_ENTRADA"_s)
        .SetAsFloat(ProximoSequencial(u"KORDA_MAT.SQ_OBJETO_CUSTO_ITEM_ENTRADA"_s));
    // The totals must be fresh before the next line, which proposes the whole remainder as the
    // value. With 230 to share and 100 already in rows, the new row starts at 130.
    ReabreTotalCusto();
    d.FieldByName(u"VALOR"_s).SetAsFloat(ADistribuir());
    db::Dataset& item = Editor.Q_Item_Entrada;
    // These keys are what ReabreDistribuicao filters on, apart from SEQUENCIAL_ITEM_ENTRADA. A row
    // stored with another material, warehouse or invoice would not show up under this item.
    for (const char* campo :
         {"CODIGO_MATERIAL", "CODIGO_ALMOXARIFADO", "SEQUENCIAL_NOTA_ENTRADA", "SEQUENCIAL_ITEM_ENTRADA"})
        d.FieldByName(QString::fromUtf8(campo)).SetValue(item.FieldByName(QString::fromUtf8(campo)).Value());
}

// Gives the most that one row may hold: the item's value less all its other stored rows. The row
// in exceto is left out of the sum because its old value is about to be replaced. With an item of
// 100 and rows of 60 and 40, editing the second gives 40; counting it as well would give 0 and
// refuse even an unchanged row. A null id becomes -1.
double TF_Nota_Entrada_Detalhe_Item_Novo::SaldoDistribuicao(const rtl::Variant& exceto)
{
    const rtl::Variant outros =
        ValorSQL(DataModule_Library->Database1,
                 u"SELECT NVL(SUM(VALOR), 0) FROM KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA\n"
                 u" WHERE CODIGO_MATERIAL = :MATERIAL AND CODIGO_ALMOXARIFADO = :ALMOXARIFADO\n"
                 u"   AND SEQUENCIAL_NOTA_ENTRADA = :NOTA AND ID_OBJETO_CUSTO_ITEM_ENTRADA <> NVL(:ID, -1)"_s,
                 {{u"MATERIAL"_s, Item("CODIGO_MATERIAL").Value()},
                  {u"ALMOXARIFADO"_s, Item("CODIGO_ALMOXARIFADO").Value()},
                  {u"NOTA"_s, Cabecalho("SEQUENCIAL_NOTA_ENTRADA").Value()},
                  {u"ID"_s, exceto}});
    // Adds up the item's current field values instead of reading Q_Total_Custo. Goods 200,
    // accessory expenses 5, IPI 20, freight 10, no ICMS ST and other rows of 100 give 135.00.
    return RedondaValores(2, ItemValor("VALOR_MERCADORIA") + ItemValor("DESPESAS_ACESSORIAS") +
                                 ItemValor("VALOR_IPI") + ItemValor("VALOR_FRETE") - outros.toFloat() +
                                 ItemValor("VALOR_ICMS_ST"));
}

// Decides whether a row may be stored; each failed check aborts, and with it the post. The balance
// limit applies to every row, while the other checks depend on what the detail form asks for and
// are skipped if that form does not exist.
void TF_Nota_Entrada_Detalhe_Item_Novo::Q_Objeto_Custo_EmpenhoBeforePost(db::Dataset& d)
{
    db::Database& banco = DataModule_Library->Database1;
    const double saldo = SaldoDistribuicao(d.FieldByName(u"ID_OBJETO_CUSTO_ITEM_ENTRADA"_s).Value());
    // Both sides are rounded to two decimals, so leftover binary fractions cannot refuse a row
    // that uses up the balance exactly. With a balance of 100.00, a value of 100.004 passes and
    // 100.01 does not.
    if (RedondaValores(2, d.FieldByName(u"VALOR"_s).AsFloat()) > saldo)
        alerta(u"Valor maior que saldo a ser Distribuído!!!"_s);

    auto* detalhe = F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo;
    if (detalhe && detalhe->PedeBem()) {
        db::Field& idBem = d.FieldByName(u"ID_BEM"_s);
        const QString codigo = d.FieldByName(u"CODIGO_BEM"_s).AsString().trimmed();
        // The user works with the asset's code, but the row stores its id, so the code is looked
        // up on each post. A blank code clears the id, which keeps an earlier choice from
        // surviving, and the null test below then refuses the row.
        if (codigo.isEmpty())
            idBem.Clear();
        else
            idBem.SetValue(
                BuscaValorCampo(u"KORDA_FIS.BEM"_s, u"ID_BEM"_s, u"CODIGO_BEM"_s, QString(), codigo));
        if (idBem.IsNull()) {
            ui::MessageDlg(u"É obrigatório a escolha um patrimônio.!"_s, ui::mtWarning, ui::mbOK);
            item_entrada::FocaSePuder(detalhe->DBEdit4);
            rtl::Abort();
        }
        // A filled DATA_BAIXA marks an asset as written off, and costs may not be booked on it.
        if (!ValorSQL(banco, u"SELECT DATA_BAIXA FROM KORDA_FIS.BEM WHERE ID_BEM = :ID_BEM"_s,
                      {{u"ID_BEM"_s, idBem.Value()}})
                 .isNull())
            alerta(u"OPERAÇÃO NÃO PERMITIDA! O Bem informado já foi baixado. Por favor verifique."_s,
                   ui::mtError);
        const db::Field& objeto = d.FieldByName(u"CODIGO_OBJETO_CUSTO"_s);
        // An asset can also be reached through the row's cost object, so that link gets the same
        // write-off test. A row without a cost object skips it.
        if (!objeto.IsNull() &&
            !ValorSQL(banco,
                      u"SELECT DATA_BAIXA FROM KORDA_FIS.BEM WHERE CODIGO_OBJETO_CUSTO = :OBJETO\n"
                      u" ORDER BY ID_BEM"_s,
                      {{u"OBJETO"_s, objeto.Value()}})
                 .isNull())
            alerta(u"OPERAÇÃO NÃO PERMITIDA! O Objeto de Custo informado está vinculado a um Bem que já foi "
                   u"baixado. Por favor verifique."_s,
                   ui::mtError);
    }
    if (detalhe && detalhe->plano_contas_unificado == 1)
        detalhe->ValidaContaContabil(d);
    // Both figures are required for fuel. The odometer must reach at least 1, so 0.5 is refused
    // just like an empty field.
    if (detalhe && detalhe->PedeCombustivel() &&
        (d.FieldByName(u"QUANTIDADE_COMBUSTIVEL"_s).AsFloat() <= 0 ||
         d.FieldByName(u"KM_ATUAL"_s).AsFloat() < 1))
        alerta(u"O Material pertence a um Grupo da Família combustível. "_s + u'\n' +
               u"Os campos Quantidade e KM Atual são obrigatórios!"_s);
    // The service order checks are left out while Situacao() is F. Otherwise the order number
    // comes first, then the quantity, so the user gets one message at a time.
    if (detalhe && detalhe->PedeManutencao() && Situacao() != u"F") {
        if (d.FieldByName(u"NUM_OS_MANUTENCAO_INDUSTRIAL"_s).AsFloat() == 0)
            alerta(u"Atenção! A categoria exige que seja informada a ordem de serviço na distribuição "
                   u"financeira do item!"_s);
        if (d.FieldByName(u"QUANTIDADE_OS_MANUTENCAO"_s).AsFloat() == 0)
            alerta(u"Atenção! A categoria exige que seja informada a quantidade executada da ordem de "
                   u"serviço na distribuição financeira do item!"_s);
        ReabreVerificaOrdemServicoIndustrial(0);
        // An empty result means there is no list to compare with, and the order given is accepted.
        // Once the query has rows, the order must be among them.
        if (!Q_VerificaOrdemServicoIndustrial.IsEmpty() &&
            !Q_VerificaOrdemServicoIndustrial.Locate(
                u"SEQUENCIAL_ORDEM_SERVICO"_s, {d.FieldByName(u"NUM_OS_MANUTENCAO_INDUSTRIAL"_s).Value()}))
            alerta(u"Atenção! A categoria exige que seja informada a ordem de serviço na distribuição "
                   u"financeira do item que esteja relacionado com as Orden(s) de Compra(s) informado(s) na "
                   u"Nota de Entrada!"_s);
    }
    // Reached only after every check has passed, so a refused row leaves the remembered unit value
    // as it was.
    ValorUnitarioAntigo = ItemValor("VALOR_UNITARIO");
}

// Cuts the link from the trip expense to the row before the row goes, so the expense itself is
// kept and no longer points at a deleted id. It acts on the record Q_Viagem_Despesa stands on, as
// opened by the last scroll, and does nothing if there is none.
void TF_Nota_Entrada_Detalhe_Item_Novo::Q_Objeto_Custo_EmpenhoBeforeDelete(db::Dataset&)
{
    if (!Q_Viagem_Despesa.Active() || Q_Viagem_Despesa.IsEmpty())
        return;
    db::Query bloco(&DataModule_Library->Database1);
    bloco.SQL.SetText(u"BEGIN\n"
                      u"  UPDATE KORDA_FIS.CTE_VIAGEM_DESPESA SET ID_OBJETO_CUSTO_ITEM_ENTRADA = NULL\n"
                      u"   WHERE ID_CTE_VIAGEM_DESPESA = :ID_CTE_VIAGEM_DESPESA;\n"
                      u"END;"_s);
    bloco.ParamByName(u"ID_CTE_VIAGEM_DESPESA"_s)
        .SetValue(Q_Viagem_Despesa.FieldByName(u"ID_CTE_VIAGEM_DESPESA"_s).Value());
    bloco.ExecSQL();
}

// Goes through the button so that a disabled button blocks the menu entry too.
void TF_Nota_Entrada_Detalhe_Item_Novo::Despesa1Click()
{
    btnDespesa->click();
}

// Saves the item, runs the expense dialog modally and then reloads the rows and totals, since the
// dialog can change what is distributed. The reload also happens when the dialog fails, before the
// exception is passed on.
void TF_Nota_Entrada_Detalhe_Item_Novo::btnDespesaClick()
{
    if (!btnDespesa->isEnabled())
        return;
    GravaItemAntesDeSubRegistro();
    auto dialogo = std::make_unique<TF_Nota_Entrada_Detalhe_Item_Despesa_Novo>(*this);
    // The global pointer is set only while the dialog lives. The dialog is owned by the local
    // unique_ptr, not by the global.
    F_Nota_Entrada_Detalhe_Item_Despesa_Novo = dialogo.get();
    const auto recarrega = [&] {
        // The global is cleared before the dialog is destroyed, so nothing can reach a dead object
        // through it while the reload runs its query events.
        F_Nota_Entrada_Detalhe_Item_Despesa_Novo = nullptr;
        dialogo.reset();
        ReabreDistribuicao();
    };
    try {
        dialogo->Abre(Cabecalho("CODIGO_EMPRESA").Value(), Cabecalho("CODIGO_FORNECEDOR").Value());
        dialogo->ShowModal();
    } catch (...) {
        recarrega();
        throw;
    }
    recarrega();
}
