#include "module/invoice_editor/U_Nota_Entrada_Itens.h"

#include "module/framework/U_RotinasGlobais.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_items/U_Item_Entrada_SQL.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataGrid.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

TNota_Entrada_Itens::TNota_Entrada_Itens(TF_Nota_Entrada_Detalhe_Novo& editor)
    : QObject(&editor)
    , DS_Item_Entrada(&editor.Q_Item_Entrada)
    , Editor(editor)
{
    setObjectName(QStringLiteral("Itens"));
    PreparaConsulta();
    CriaControles();
    m_item = std::make_unique<TF_Nota_Entrada_Detalhe_Item_Novo>(editor);
}

TNota_Entrada_Itens::~TNota_Entrada_Itens()
{
    // The editor's own members (its item query among them) are gone when
    // the editor's children are deleted; the grid may be gone too.
    if (m_grade)
        m_grade->setDataSource(nullptr);
}

void TNota_Entrada_Itens::PreparaConsulta()
{
    db::Query& q = Editor.Q_Item_Entrada;
    q.Close();
    q.SQL.SetText(SQLItemEntrada());
    UpdateItemEntrada.InsertSQL.SetText(SQLInsereItemEntrada());
    UpdateItemEntrada.ModifySQL.SetText(SQLAlteraItemEntrada());
    UpdateItemEntrada.DeleteSQL.SetText(SQLExcluiItemEntrada());
    q.SetCachedUpdates(true);
    q.SetUpdateObject(&UpdateItemEntrada);
    q.OnNewRecord = [this](db::Dataset& d) {
        d.FieldByName(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"))
            .SetAsFloat(ProximoSequencial(QStringLiteral("KORDA_MAT.SQ_ITEM_ENTRADA")));
        d.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))
            .SetValue(Editor.MainTable->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value());
    };
}

void TNota_Entrada_Itens::CriaControles()
{
    QWidget* pagina = Editor.TabSheetItens;
    if (!pagina)
        return;
    Panel7 = ui::create<QWidget>(pagina, QStringLiteral("Panel7"));
    auto* botoes = new QHBoxLayout(Panel7);
    botoes->setContentsMargins(0, 0, 0, 0);
    b_add_item = ui::create<QToolButton>(Panel7, QStringLiteral("b_add_item"));
    b_add_item->setText(QStringLiteral("+"));
    b_add_item->setToolTip(QStringLiteral("Adiciona registro "));
    b_modifica_item = ui::create<QToolButton>(Panel7, QStringLiteral("b_modifica_item"));
    b_modifica_item->setText(QStringLiteral("..."));
    b_modifica_item->setToolTip(QStringLiteral("Modifica registro "));
    botoes->addWidget(b_add_item);
    botoes->addWidget(b_modifica_item);
    botoes->addStretch();
    pagina->layout()->addWidget(Panel7);

    grd_ItensEntrada = ui::create<ui::DataGrid>(pagina, QStringLiteral("grd_ItensEntrada"));
    grd_ItensEntrada->addColumn(QStringLiteral("CODIGO_MATERIAL"), QStringLiteral("Código"));
    grd_ItensEntrada->addColumn(QStringLiteral("NOME_MATERIAL"), QStringLiteral("Nome"));
    grd_ItensEntrada->addColumn(QStringLiteral("CODIGO_ALMOXARIFADO"), QStringLiteral("Almox."));
    grd_ItensEntrada->addColumn(QStringLiteral("QUANTIDADE_CONVERSAO"), QStringLiteral("Quantidade"));
    grd_ItensEntrada->addColumn(QStringLiteral("CODIGO_UNIDADE_MEDIDA"), QStringLiteral("Und"));
    grd_ItensEntrada->addColumn(QStringLiteral("VALOR_UNITARIO_ITEM"), QStringLiteral("Unitário"));
    grd_ItensEntrada->addColumn(QStringLiteral("VALOR_TOTAL"), QStringLiteral("Valor Total"));
    grd_ItensEntrada->addColumn(QStringLiteral("CODIGO_NATUREZA_OPERACAO"), QStringLiteral("CFOP"));
    grd_ItensEntrada->addColumn(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"), QStringLiteral("CST"));
    grd_ItensEntrada->addColumn(QStringLiteral("ICMS"), QStringLiteral("Alíquota"));
    grd_ItensEntrada->addColumn(QStringLiteral("IPI"), QStringLiteral("Alíquota IPI"));
    grd_ItensEntrada->setDataSource(&DS_Item_Entrada);
    m_grade = grd_ItensEntrada;
    pagina->layout()->addWidget(grd_ItensEntrada);

    connect(b_add_item, &QToolButton::clicked, this, [this] { ui::guard([this] { b_add_itemClick(); }); });
    connect(b_modifica_item, &QToolButton::clicked, this,
            [this] { ui::guard([this] { b_modifica_itemClick(); }); });
}

void TNota_Entrada_Itens::ReabreItens()
{
    db::Query& q = Editor.Q_Item_Entrada;
    q.Close();
    if (!q.GetDatabase())
        q.SetDatabase(Editor.MainTable->GetDatabase());
    q.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))
        .SetValue(Editor.MainTable->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value());
    q.Open();
}

// The header is stored before its first item, so the item's key links to a stored invoice.
void TNota_Entrada_Itens::b_add_itemClick()
{
    if (!b_add_item->isEnabled())
        return;
    db::Query& nota = *Editor.MainTable;
    if (nota.State() != db::DataSetState::Edit && nota.State() != db::DataSetState::Insert)
        nota.Edit();
    Editor.Grava();
    nota.Edit();
    if (!Editor.Q_Item_Entrada.Active())
        ReabreItens();
    m_item->NovoRegistro(Editor.Q_Item_Entrada);
    Editor.habilitaDesabilitaCampos();
    ReabreItens();
}

void TNota_Entrada_Itens::b_modifica_itemClick()
{
    if (!b_modifica_item->isEnabled() || !Editor.Q_Item_Entrada.Active() || Editor.Q_Item_Entrada.IsEmpty())
        return;
    m_item->DBEdit11->setEnabled(true);
    Editor.Q_Item_Entrada.FieldByName(QStringLiteral("CODIGO_MATERIAL")).ReadOnly = true;
    m_item->AlteraRegistro(Editor.Q_Item_Entrada);
    ReabreItens();
}
