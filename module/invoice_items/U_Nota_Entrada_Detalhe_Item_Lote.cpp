// The item's batches with their validity on the tab "Lote Validade": each
// row is stored at once, apart from the item's own save.
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_PesquisaGlobal.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_entry/U_Nota_Entrada_SQL.h"
#include "module/invoice_items/U_Item_Entrada_Auxiliares.h"
#include "module/invoice_items/U_Item_Entrada_Controles.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/db/Database.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const char16_t SQLLoteValidade[] =
    u"SELECT PR.CODIGO_PRODUTO, PR.DESCRICAO, U.DESCRICAO DESCRICAO_UNIDADE_MEDIDA, LV.ID_LOTE_VALIDADE,\n"
    u"       LV.SEQUENCIAL_ITEM_ENTRADA, LV.SEQUENCIAL_PRODUTO, LV.QUANTIDADE, LV.DATA_VALIDADE,\n"
    u"       LV.NUMERO_LOTE_FABRICA, LV.DOCUMENTO, LV.REFERENCIA, LV.ID_ITEM_COMPRA,\n"
    u"       LV.ID_DEVOLUCAO_CLIENTE_ITEM, LV.ETIQUETA_IMPRESSA, LV.REFERENCIA2\n"
    u"  FROM KORDA_MAT.LOTE_VALIDADE LV\n"
    u"  LEFT JOIN KORDA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = LV.SEQUENCIAL_PRODUTO\n"
    u"  LEFT JOIN KORDA_MAT.UNIDADE_MEDIDA U ON U.CODIGO_UNIDADE_MEDIDA = PR.CODIGO_UNIDADE_MEDIDA\n"
    u" WHERE LV.SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA\n"
    u"   AND NOT EXISTS (SELECT 1 FROM KORDA_MAT.LOTE_VALIDADE_TRANSFERENCIA T\n"
    u"                    WHERE T.ID_LOTE_VALIDADE = LV.ID_LOTE_VALIDADE\n"
    u"                      AND T.SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA)\n"
    u"UNION ALL\n"
    u"SELECT PR.CODIGO_PRODUTO, PR.DESCRICAO, U.DESCRICAO, LV.ID_LOTE_VALIDADE,\n"
    u"       NVL(LV.SEQUENCIAL_ITEM_ENTRADA, T.SEQUENCIAL_ITEM_ENTRADA), LV.SEQUENCIAL_PRODUTO, "
    u"T.QUANTIDADE,\n"
    u"       LV.DATA_VALIDADE, LV.NUMERO_LOTE_FABRICA, LV.DOCUMENTO, LV.REFERENCIA, LV.ID_ITEM_COMPRA,\n"
    u"       LV.ID_DEVOLUCAO_CLIENTE_ITEM, LV.ETIQUETA_IMPRESSA, LV.REFERENCIA2\n"
    u"  FROM KORDA_MAT.LOTE_VALIDADE LV\n"
    u"  JOIN KORDA_MAT.LOTE_VALIDADE_TRANSFERENCIA T ON T.ID_LOTE_VALIDADE = LV.ID_LOTE_VALIDADE\n"
    u"  LEFT JOIN KORDA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = LV.SEQUENCIAL_PRODUTO\n"
    u"  LEFT JOIN KORDA_MAT.UNIDADE_MEDIDA U ON U.CODIGO_UNIDADE_MEDIDA = PR.CODIGO_UNIDADE_MEDIDA\n"
    u" WHERE T.SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA\n"
    u" ORDER BY 4";

struct ColunaLote {
    const char16_t* campo;
    const char16_t* titulo;
    bool somenteLeitura;
};
constexpr ColunaLote kColunasLote[] = {
    {u"ID_LOTE_VALIDADE", u"Nº Lote", true},
    {u"CODIGO_PRODUTO", u"Código", true},
    {u"DESCRICAO", u"Produto", true},
    {u"DESCRICAO_UNIDADE_MEDIDA", u"Unidade", true},
    {u"QUANTIDADE", u"Qtde", false},
    {u"DATA_VALIDADE", u"Validade", false},
    {u"NUMERO_LOTE_FABRICA", u"N° Lote Fábrica", false},
    {u"DOCUMENTO", u"At./Cert.", false},
    {u"REFERENCIA", u"Pureza", false},
    {u"REFERENCIA2", u"Germinação", false},
};

} // namespace

void TF_Nota_Entrada_Detalhe_Item_Novo::CriaAbaLote()
{
    Q_LoteValidade.Name = u"Q_LoteValidade"_s;
    Q_LoteValidade.SetDatabase(&banco());
    Q_LoteValidade.SQL.SetText(QString::fromUtf16(SQLLoteValidade));
    Q_LoteValidade.SetCachedUpdates(true);
    Upd_LoteValidade.InsertSQL.SetText(
        u"INSERT INTO KORDA_MAT.LOTE_VALIDADE (ID_LOTE_VALIDADE, SEQUENCIAL_ITEM_ENTRADA, "
        u"SEQUENCIAL_PRODUTO,\n"
        u"  QUANTIDADE, DATA_VALIDADE, NUMERO_LOTE_FABRICA, DOCUMENTO, REFERENCIA, REFERENCIA2)\n"
        u"VALUES (:ID_LOTE_VALIDADE, :SEQUENCIAL_ITEM_ENTRADA, :SEQUENCIAL_PRODUTO, :QUANTIDADE, "
        u":DATA_VALIDADE,\n"
        u"  :NUMERO_LOTE_FABRICA, :DOCUMENTO, :REFERENCIA, :REFERENCIA2)"_s);
    Upd_LoteValidade.DeleteSQL.SetText(
        u"DELETE FROM KORDA_MAT.LOTE_VALIDADE WHERE ID_LOTE_VALIDADE = :OLD_ID_LOTE_VALIDADE"_s);
    Q_LoteValidade.SetUpdateObject(&Upd_LoteValidade);
    const auto formatos = [](db::Dataset& d) {
        d.FieldByName(u"QUANTIDADE"_s).DisplayFormat = u"###,###,##0.000"_s;
        d.FieldByName(u"DATA_VALIDADE"_s).EditMask = u"!99/99/0000;1;_"_s;
    };
    Q_LoteValidade.AfterOpen = formatos;
    Q_LoteValidade.AfterInsert = formatos;
    Q_LoteValidade.BeforeInsert = [this](db::Dataset& d) { Q_LoteValidadeBeforeInsert(d); };
    Q_LoteValidade.BeforePost = [this](db::Dataset& d) { Q_LoteValidadeBeforePost(d); };
    Q_LoteValidade.AfterPost = [this](db::Dataset& d) { Q_LoteValidadeAfterPost(d); };
    Q_LoteValidade.AfterDelete = [this](db::Dataset& d) { Q_LoteValidadeAfterDelete(d); };
    DS_LoteValidade.SetDataSet(&Q_LoteValidade);

    QWidget* aba = PageControl1->findChild<QWidget*>(u"TS_LoteValidade"_s);
    auto* grade = static_cast<QGridLayout*>(aba->layout());
    DBGrid2 = ui::create<ui::DataGrid>(aba, u"DBGrid2"_s);
    DBGrid2->setDataSource(&DS_LoteValidade);
    for (const ColunaLote& c : kColunasLote) {
        ui::GridColumn g;
        g.FieldName = QString::fromUtf16(c.campo);
        g.Caption = QString::fromUtf16(c.titulo);
        g.ReadOnly = c.somenteLeitura;
        g.Editable = true;
        DBGrid2->addColumn(g);
    }
    // The batch is typed in its cells.
    DBGrid2->setIncSearch(false);
    DBGrid2->view()->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                     QAbstractItemView::AnyKeyPressed);
    DBGrid2->OnColExit = [this](ui::DataGrid*, const QString& campo) { DBGrid2ColExit(campo); };
    grade->addWidget(DBGrid2, 0, 0);
    auto* barra = new QWidget(aba);
    auto* linha = new QHBoxLayout(barra);
    const auto botao = [&](const char* nome, const QString& texto) {
        auto* b = ui::create<QToolButton>(barra, QString::fromUtf8(nome));
        b->setText(texto);
        linha->addWidget(b);
        return b;
    };
    b_AdicionaLote = botao("b_AdicionaLote", u"Adiciona"_s);
    b_ModificaLote = botao("b_ModificaLote", u"Modifica"_s);
    b_ExcluiLote = botao("b_ExcluiLote", u"Exclui"_s);
    linha->addStretch(1);
    grade->addWidget(barra, 1, 0);
    connect(b_AdicionaLote, &QToolButton::clicked, this,
            [this] { ui::guard([this] { b_AdicionaLoteClick(); }); });
    connect(b_ModificaLote, &QToolButton::clicked, this,
            [this] { ui::guard([this] { b_ModificaLoteClick(); }); });
    connect(b_ExcluiLote, &QToolButton::clicked, this,
            [this] { ui::guard([this] { b_ExcluiLoteClick(); }); });
    PageControl1->OnChange = [this](QObject*) { PageControl1Change(); };

    // The grid's pop-up "Adiciona" and "Exclui" are its buttons, while enabled.
    PopupMenuLote = new QMenu(DBGrid2);
    PopupMenuLote->setObjectName(u"PopupMenuLote"_s);
    Adiciona2 = PopupMenuLote->addAction(u"Adiciona"_s);
    Adiciona2->setObjectName(u"Adiciona2"_s);
    Exclui2 = PopupMenuLote->addAction(u"Exclui"_s);
    Exclui2->setObjectName(u"Exclui2"_s);
    LigaMenuGrade(DBGrid2, PopupMenuLote);
    connect(Adiciona2, &QAction::triggered, this, [this] { Adiciona2Click(); });
    connect(Exclui2, &QAction::triggered, this, [this] { Exclui2Click(); });
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Adiciona2Click()
{
    if (b_AdicionaLote->isEnabled())
        b_AdicionaLote->click();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Exclui2Click()
{
    if (b_ExcluiLote->isEnabled())
        b_ExcluiLote->click();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::ReabreLotes()
{
    Q_LoteValidade.Close();
    Q_LoteValidade.ParamByName(u"SEQUENCIAL_ITEM_ENTRADA"_s)
        .SetValue(Item("SEQUENCIAL_ITEM_ENTRADA").Value());
    Q_LoteValidade.Open();
    Q_TotalLote.Close();
    if (!Q_TotalLote.GetDatabase())
        Q_TotalLote.SetDatabase(&banco());
    Q_TotalLote.ParamByName(u"SEQUENCIAL_ITEM_ENTRADA"_s).SetValue(Item("SEQUENCIAL_ITEM_ENTRADA").Value());
    Q_TotalLote.Open();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::PageControl1Change()
{
    if (MainTable->State() == db::DataSetState::Insert) {
        Grava();
        if (!item_entrada::EmEdicao(*MainTable))
            MainTable->Edit();
        Q_LoteValidadeTag = 1;
    }
    const QString s = Situacao();
    if (PageControl1->activePageName() == u"TS_DistribuicaoFinanceira")
        TabSheet2Show();
    if (PageControl1->activePageName() != u"TS_LoteValidade" ||
        Item("UTILIZA_LOTE_VALIDADE").AsString() != u"S" || Cabecalho("TRANSFERENCIA").AsInteger() != 0 ||
        s == u"C" || s == u"R")
        return;
    DBGrid2->setEnabled(true);
    const bool botoes = Cabecalho("ORIGEM").AsString() != u"R";
    for (QToolButton* b : {b_AdicionaLote, b_ModificaLote, b_ExcluiLote})
        b->setEnabled(botoes);
    ReabreLotes();
    if (!Q_LoteValidade.IsEmpty())
        return;
    db::Query bloco(&banco());
    bloco.SQL.SetText(
        u"BEGIN\n"
        u"  KORDA_MAT.PKG_LOTE_VALIDADE.GERA_LOTE_VALIDADE(:sequencial_item, :codigo_material);\n"
        u"  COMMIT;\n"
        u"END;"_s);
    bloco.ParamByName(u"sequencial_item"_s).SetValue(Item("SEQUENCIAL_ITEM_ENTRADA").Value());
    bloco.ParamByName(u"codigo_material"_s).SetValue(Item("CODIGO_MATERIAL").Value());
    bloco.ExecSQL();
    ReabreLotes();
    if (!Q_LoteValidade.IsEmpty()) {
        DBGrid2->setFocus();
        DBGrid2->setCurrentColumn(0);
    }
}

double TF_Nota_Entrada_Detalhe_Item_Novo::QuantidadeProdutosUnidadeMaterial()
{
    return ValorSQL(
               banco(),
               u"SELECT COUNT(*)\n"
               u"  FROM KORDA_MAT.MATERIAL M, KORDA_VEN.PRODUTO PR, KORDA_VEN.PRODUTO P\n"
               u" WHERE M.CODIGO_UNIDADE_MEDIDA = P.CODIGO_UNIDADE_MEDIDA AND P.QUANTIDADE_CAIXA = 1\n"
               u"   AND M.CODIGO_MATERIAL = PR.CODIGO_MATERIAL AND PR.CODIGO_MATERIAL = P.CODIGO_MATERIAL\n"
               u"   AND P.CODIGO_MATERIAL = :p_codigo_material"_s,
               {{u"p_codigo_material"_s, Editor.Q_Item_Entrada.FieldByName(u"CODIGO_MATERIAL"_s).Value()}})
        .toFloat();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_AdicionaLoteClick()
{
    ClickAdiciona = true;
    if (!item_entrada::EmEdicao(*MainTable))
        return;
    Grava();
    if (!item_entrada::EmEdicao(*MainTable))
        MainTable->Edit();
    Q_LoteValidadeTag = 1;

    std::unique_ptr<TF_PesquisaGlobal> proprio;
    TF_PesquisaGlobal* p = F_PesquisaGlobal;
    if (!p) {
        proprio = std::make_unique<TF_PesquisaGlobal>();
        p = proprio.get();
    }
    const bool umaEmbalagem = QuantidadeProdutosUnidadeMaterial() <= 1;
    p->Query.Close();
    p->Query.SQL.SetText(
        umaEmbalagem
            ? u"SELECT P.CODIGO_PRODUTO \"Código\", P.DESCRICAO \"Descrição\", U.DESCRICAO \"Unidade "
              u"Medida\"\n"
              u"  FROM KORDA_VEN.PRODUTO P, KORDA_MAT.UNIDADE_MEDIDA U\n"
              u" WHERE U.CODIGO_UNIDADE_MEDIDA = P.CODIGO_UNIDADE_MEDIDA AND P.CODIGO_MATERIAL = :material\n"
              u"   AND UPPER(P.DESCRICAO) LIKE :wordsearch"_s
            : u"SELECT P.CODIGO_PRODUTO \"Código\", P.DESCRICAO \"Descrição\", U.DESCRICAO \"Unidade "
              u"Medida\"\n"
              u"  FROM KORDA_VEN.PRODUTO P, KORDA_MAT.UNIDADE_MEDIDA U, KORDA_MAT.MATERIAL M\n"
              u" WHERE U.CODIGO_UNIDADE_MEDIDA = P.CODIGO_UNIDADE_MEDIDA AND P.CODIGO_MATERIAL = :material\n"
              u"   AND M.CODIGO_MATERIAL = P.CODIGO_MATERIAL\n"
              u"   AND P.CODIGO_UNIDADE_MEDIDA <> M.CODIGO_UNIDADE_MEDIDA\n"
              u"   AND UPPER(P.DESCRICAO) LIKE :wordsearch"_s);
    p->Query.ParamByName(u"material"_s).SetValue(Item("CODIGO_MATERIAL").Value());
    p->ResultField = 1;
    p->WordSearch = true;
    const rtl::Variant codigo = p->Open();
    if (!rtl::VarIsNull(codigo)) {
        db::Query produto(&banco());
        produto.SQL.SetText(
            u"SELECT P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO, U.DESCRICAO UNIDADE\n"
            u"  FROM KORDA_VEN.PRODUTO P\n"
            u"  LEFT JOIN KORDA_MAT.UNIDADE_MEDIDA U ON U.CODIGO_UNIDADE_MEDIDA = "
            u"P.CODIGO_UNIDADE_MEDIDA\n"
            u" WHERE P.CODIGO_PRODUTO = :CODIGO AND P.CODIGO_MATERIAL = :MATERIAL"_s);
        produto.ParamByName(u"CODIGO"_s).SetAsString(codigo.toString());
        produto.ParamByName(u"MATERIAL"_s).SetValue(Item("CODIGO_MATERIAL").Value());
        produto.Open();
        const double id = ProximoSequencial(u"KORDA_MAT.SQ_LOTE_VALIDADE"_s);
        if (!Q_LoteValidade.Active())
            ReabreLotes();
        Q_LoteValidade.Append();
        Q_LoteValidade.FieldByName(u"SEQUENCIAL_ITEM_ENTRADA"_s)
            .SetValue(Item("SEQUENCIAL_ITEM_ENTRADA").Value());
        Q_LoteValidade.FieldByName(u"ID_LOTE_VALIDADE"_s).SetAsFloat(id);
        Q_LoteValidade.FieldByName(u"SEQUENCIAL_PRODUTO"_s)
            .SetValue(produto.FieldByName(u"SEQUENCIAL_PRODUTO"_s).Value());
        Q_LoteValidade.FieldByName(u"CODIGO_PRODUTO"_s)
            .SetValue(produto.FieldByName(u"CODIGO_PRODUTO"_s).Value());
        Q_LoteValidade.FieldByName(u"DESCRICAO"_s).SetValue(produto.FieldByName(u"DESCRICAO"_s).Value());
        Q_LoteValidade.FieldByName(u"DESCRICAO_UNIDADE_MEDIDA"_s)
            .SetValue(produto.FieldByName(u"UNIDADE"_s).Value());
        Q_LoteValidade.FieldByName(u"QUANTIDADE"_s).SetAsFloat(0);
        Q_LoteValidade.Post();
        ReabreLotes();
        Q_LoteValidade.Locate(u"ID_LOTE_VALIDADE"_s, {rtl::Variant(id)});
        Q_LoteValidade.Last();
        DBGrid2->setFocus();
    }
    if (!Q_LoteValidade.IsEmpty()) {
        DBGrid2->setFocus();
        DBGrid2->setCurrentColumn(4);
    }
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_ModificaLoteClick()
{
    ClickAdiciona = false;
    if (Q_LoteValidade.Active() && !Q_LoteValidade.IsEmpty())
        Q_LoteValidade.Edit();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_ExcluiLoteClick()
{
    if (!b_ExcluiLote->isEnabled() || !Q_LoteValidade.Active() || Q_LoteValidade.IsEmpty())
        return;
    if (ui::MessageDlg(u"Deseja excluir registro?"_s, ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    Q_LoteValidade.Delete();
    ReabreLotes();
}

// The batch is typed in the grid: leaving the last columns of the manufacturer's
// data stores the row; leaving the quantity or the validity of a changed row
// stores it once the three required values are there.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBGrid2ColExit(const QString& campo)
{
    if (!Q_LoteValidade.Active() || Q_LoteValidade.IsEmpty())
        rtl::Abort();
    const db::DataSetState estado = Q_LoteValidade.State();
    if (campo == u"NUMERO_LOTE_FABRICA" || campo == u"REFERENCIA2") {
        if (Q_LoteValidade.FieldByName(u"CODIGO_PRODUTO"_s).IsNull()) {
            Q_LoteValidade.Delete();
            rtl::Abort();
        }
        if (estado == db::DataSetState::Insert || estado == db::DataSetState::Edit)
            Q_LoteValidade.Post();
    } else if ((campo == u"QUANTIDADE" || campo == u"DATA_VALIDADE") && estado == db::DataSetState::Edit) {
        const auto preenchido = [this](const char16_t* nome) {
            return !Q_LoteValidade.FieldByName(QString::fromUtf16(nome)).AsString().isEmpty();
        };
        if (preenchido(u"DATA_VALIDADE") && preenchido(u"QUANTIDADE") && preenchido(u"NUMERO_LOTE_FABRICA"))
            Q_LoteValidade.Post();
    }
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Q_LoteValidadeBeforeInsert(db::Dataset&)
{
    if (Q_LoteValidadeTag != 1)
        rtl::Abort();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Q_LoteValidadeBeforePost(db::Dataset& d)
{
    const auto erro = [this](const QString& texto, int coluna) {
        ui::MessageDlg(texto, ui::mtError, ui::mbOK);
        DBGrid2->setCurrentColumn(coluna);
        rtl::Abort();
    };
    if (!ClickAdiciona) {
        if (d.FieldByName(u"QUANTIDADE"_s).AsFloat() == 0)
            erro(u"Quantidade do Lote não pode ser zero! "_s, 4);
        if (d.FieldByName(u"DATA_VALIDADE"_s).IsNull())
            erro(u"Data de Validade não pode ser nula! "_s, 5);
        if (d.FieldByName(u"NUMERO_LOTE_FABRICA"_s).AsString().isEmpty())
            erro(u"Número do Lote não pode ser nulo! "_s, 6);
        if (d.FieldByName(u"DATA_VALIDADE"_s).AsDateTime() <= DataHoraServidor())
            erro(u"Data de Validade tem que ser maior que a Data Atual !"_s, 5);
    }
    if (d.FieldByName(u"SEQUENCIAL_ITEM_ENTRADA"_s).IsNull()) {
        ui::MessageDlg(u"Sequencial Item Entrada não pode ser nulo !"_s, ui::mtError, ui::mbOK);
        rtl::Abort();
    }
    // The item's batches with this row as it would be stored, in the stock
    // unit: a total above the stock quantity is refused before anything is
    // written.
    const rtl::Variant outros = ValorSQL(
        banco(),
        u"SELECT NVL(SUM(KORDA_VEN.PKG_CONTA_CORRENTE_PRODUTO.QUANTIDADE_CONVERTIDA(L.P, L.Q)), 0)\n"
        u"  FROM (SELECT LV.SEQUENCIAL_PRODUTO P, LV.QUANTIDADE Q FROM KORDA_MAT.LOTE_VALIDADE LV\n"
        u"         WHERE LV.SEQUENCIAL_ITEM_ENTRADA = :ITEM AND LV.ID_LOTE_VALIDADE <> :ID\n"
        u"           AND NOT EXISTS (SELECT 1 FROM KORDA_MAT.LOTE_VALIDADE_TRANSFERENCIA T\n"
        u"                            WHERE T.ID_LOTE_VALIDADE = LV.ID_LOTE_VALIDADE\n"
        u"                              AND T.SEQUENCIAL_ITEM_ENTRADA = :ITEM)\n"
        u"        UNION ALL\n"
        u"        SELECT LV.SEQUENCIAL_PRODUTO, T.QUANTIDADE FROM KORDA_MAT.LOTE_VALIDADE_TRANSFERENCIA T\n"
        u"          LEFT JOIN KORDA_MAT.LOTE_VALIDADE LV ON LV.ID_LOTE_VALIDADE = T.ID_LOTE_VALIDADE\n"
        u"         WHERE T.SEQUENCIAL_ITEM_ENTRADA = :ITEM AND T.ID_LOTE_VALIDADE <> :ID) L"_s,
        {{u"ITEM"_s, d.FieldByName(u"SEQUENCIAL_ITEM_ENTRADA"_s).Value()},
         {u"ID"_s, d.FieldByName(u"ID_LOTE_VALIDADE"_s).Value()}});
    const rtl::Variant esta = ValorSQL(
        banco(),
        u"SELECT NVL(KORDA_VEN.PKG_CONTA_CORRENTE_PRODUTO.QUANTIDADE_CONVERTIDA(:PRODUTO, :QUANTIDADE), "
        u"0) FROM DUAL"_s,
        {{u"PRODUTO"_s, d.FieldByName(u"SEQUENCIAL_PRODUTO"_s).Value()},
         {u"QUANTIDADE"_s, d.FieldByName(u"QUANTIDADE"_s).Value()}});
    if (outros.toFloat() + esta.toFloat() > ItemValor("QUANTIDADE_UND"))
        erro(u"Quantidade do Lote não pode ser maior que a Quantidade da Nota !"_s, 4);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Q_LoteValidadeAfterPost(db::Dataset& d)
{
    if (d.FieldByName(u"CODIGO_PRODUTO"_s).IsNull()) {
        d.Delete();
        rtl::Abort();
    }
    banco().ApplyUpdates({&Q_LoteValidade});
    Q_TotalLote.Close();
    Q_TotalLote.ParamByName(u"SEQUENCIAL_ITEM_ENTRADA"_s).SetValue(Item("SEQUENCIAL_ITEM_ENTRADA").Value());
    Q_TotalLote.Open();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Q_LoteValidadeAfterDelete(db::Dataset&)
{
    banco().ApplyUpdates({&Q_LoteValidade});
}
