// The asset location history of an item: which cost object holds how many of
// its assets. Each row is stored at once; the close hands the item's assets
// to the rows in order.
#include "module/framework/C_MenuGrade.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_PesquisaGlobal2.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/invoice_items/U_Item_Entrada_Controles.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/db/Database.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;

void TF_Nota_Entrada_Detalhe_Item_Novo::CriaAbaLocalizacao()
{
    Q_Localizacao_Bem.Name = u"Q_Localizacao_Bem"_s;
    Q_Localizacao_Bem.SetDatabase(&DataModule_Library->Database1);
    Q_Localizacao_Bem.SQL.SetText(
        u"SELECT L.ID_LOCALIZACAO_BEM, L.SEQUENCIAL_ITEM_ENTRADA, L.CODIGO_OBJETO_CUSTO,\n"
        u"       L.QUANTIDADE, O.DESCRICAO\n"
        u"  FROM KORDA_FIS.LOCALIZACAO_BEM L\n"
        u"  LEFT JOIN KORDA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = L.CODIGO_OBJETO_CUSTO\n"
        u" WHERE L.SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA"_s);
    Q_Localizacao_Bem.SetCachedUpdates(true);
    Upd_Localizacao_Bem.InsertSQL.SetText(
        u"INSERT INTO KORDA_FIS.LOCALIZACAO_BEM (ID_LOCALIZACAO_BEM, SEQUENCIAL_ITEM_ENTRADA, "
        u"CODIGO_OBJETO_CUSTO,\n"
        u"  QUANTIDADE) VALUES (:ID_LOCALIZACAO_BEM, :SEQUENCIAL_ITEM_ENTRADA, :CODIGO_OBJETO_CUSTO, :QUANTIDADE)"_s);
    Upd_Localizacao_Bem.ModifySQL.SetText(u"UPDATE KORDA_FIS.LOCALIZACAO_BEM SET CODIGO_OBJETO_CUSTO = "
                                          u":CODIGO_OBJETO_CUSTO, QUANTIDADE = :QUANTIDADE\n"
                                          u" WHERE ID_LOCALIZACAO_BEM = :OLD_ID_LOCALIZACAO_BEM"_s);
    Upd_Localizacao_Bem.DeleteSQL.SetText(
        u"DELETE FROM KORDA_FIS.LOCALIZACAO_BEM WHERE ID_LOCALIZACAO_BEM = :OLD_ID_LOCALIZACAO_BEM"_s);
    Q_Localizacao_Bem.SetUpdateObject(&Upd_Localizacao_Bem);
    Q_Localizacao_Bem.AfterInsert = [this](db::Dataset& d) {
        d.FieldByName(u"ID_LOCALIZACAO_BEM"_s)
            .SetAsFloat(ProximoSequencial(u"KORDA_FIS.SQ_LOCALIZACAO_BEM"_s));
        d.FieldByName(u"SEQUENCIAL_ITEM_ENTRADA"_s).SetValue(Item("SEQUENCIAL_ITEM_ENTRADA").Value());
    };
    Q_Localizacao_Bem.AfterPost = [this](db::Dataset& d) { Q_Localizacao_BemAfterPost(d); };
    Q_Localizacao_Bem.AfterDelete = [this](db::Dataset& d) { Q_Localizacao_BemAfterPost(d); };
    DS_Localizacao_Bem.SetDataSet(&Q_Localizacao_Bem);

    QWidget* aba = PageControl1->findChild<QWidget*>(u"TS_ObjetoCusto"_s);
    auto* grade = static_cast<QGridLayout*>(aba->layout());
    grdLocalizacao = ui::create<ui::DataGrid>(aba, u"grdLocalizacao"_s);
    grdLocalizacao->setDataSource(&DS_Localizacao_Bem);
    ui::GridColumn objeto;
    objeto.FieldName = u"CODIGO_OBJETO_CUSTO"_s;
    objeto.Caption = u"Objeto Custo"_s;
    grdLocalizacao->addColumn(objeto);
    ui::GridColumn descricao;
    descricao.FieldName = u"DESCRICAO"_s;
    descricao.Caption = u"Descrição"_s;
    descricao.ReadOnly = true;
    grdLocalizacao->addColumn(descricao);
    ui::GridColumn quantidade;
    quantidade.FieldName = u"QUANTIDADE"_s;
    quantidade.Caption = u"Quantidade"_s;
    quantidade.Footer = ui::FooterKind::Sum;
    quantidade.FooterFormat = u"0"_s;
    grdLocalizacao->addColumn(quantidade);
    grdLocalizacao->setFooterVisible(true);
    grade->addWidget(grdLocalizacao, 0, 0);
    auto* barra = new QWidget(aba);
    auto* linha = new QHBoxLayout(barra);
    b_AdicionaHistorico = ui::create<QToolButton>(barra, u"b_AdicionaHistorico"_s);
    b_AdicionaHistorico->setText(u"Adiciona"_s);
    b_ExcluiHistorico = ui::create<QToolButton>(barra, u"b_ExcluiHistorico"_s);
    b_ExcluiHistorico->setText(u"Exclui"_s);
    linha->addWidget(b_AdicionaHistorico);
    linha->addWidget(b_ExcluiHistorico);
    linha->addStretch(1);
    grade->addWidget(barra, 1, 0);
    connect(b_AdicionaHistorico, &QToolButton::clicked, this,
            [this] { ui::guard([this] { b_AdicionaHistoricoClick(); }); });
    connect(b_ExcluiHistorico, &QToolButton::clicked, this,
            [this] { ui::guard([this] { b_ExcluiHistoricoClick(); }); });
    // The grid's menu does what its buttons do; it is unlocked only for an
    // invoice still open to change.
    MenuItem1 = AdicionaItemGrade(grdLocalizacao, u"MenuItem1"_s, u"Adiciona"_s);
    MenuItem2 = AdicionaItemGrade(grdLocalizacao, u"MenuItem2"_s, u"Exclui"_s);
    for (QAction* item : {MenuItem1, MenuItem2})
        item->setEnabled(false);
    connect(MenuItem1, &QAction::triggered, this,
            [this] { ui::guard([this] { b_AdicionaHistoricoClick(); }); });
    connect(MenuItem2, &QAction::triggered, this,
            [this] { ui::guard([this] { b_ExcluiHistoricoClick(); }); });
}

void TF_Nota_Entrada_Detalhe_Item_Novo::ReabreLocalizacao()
{
    Q_Localizacao_Bem.Close();
    Q_Localizacao_Bem.ParamByName(u"SEQUENCIAL_ITEM_ENTRADA"_s)
        .SetValue(Item("SEQUENCIAL_ITEM_ENTRADA").Value());
    Q_Localizacao_Bem.Open();
    double total = 0;
    const db::Field& q = Q_Localizacao_Bem.FieldByName(u"QUANTIDADE"_s);
    for (int i = 0; i < Q_Localizacao_Bem.RecordCount(); ++i)
        total += Q_Localizacao_Bem.ValueAt(i, q).toFloat();
    qtde_objeto = rtl::Variant(total);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_AdicionaHistoricoClick()
{
    if (item_entrada::EmEdicao(*MainTable)) {
        Grava();
        if (!item_entrada::EmEdicao(*MainTable))
            MainTable->Edit();
    }
    if (!Q_Localizacao_Bem.Active())
        ReabreLocalizacao();
    grdLocalizacao->setFocus();
    Q_Localizacao_Bem.Append();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_ExcluiHistoricoClick()
{
    if (item_entrada::EmEdicao(*MainTable)) {
        Grava();
        if (!item_entrada::EmEdicao(*MainTable))
            MainTable->Edit();
    }
    if (!Q_Localizacao_Bem.Active() || Q_Localizacao_Bem.IsEmpty())
        return;
    if (ui::MessageDlg(u"Deseja excluir registro?"_s, ui::mtConfirmation, ui::mbYesNo) == ui::mrYes)
        Q_Localizacao_Bem.Delete();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Q_Localizacao_BemAfterPost(db::Dataset&)
{
    DataModule_Library->Database1.ApplyUpdates({&Q_Localizacao_Bem});
    ConfereQuantidadeLocalizacao();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::ConfereQuantidadeLocalizacao()
{
    double total = 0;
    const db::Field& q = Q_Localizacao_Bem.FieldByName(u"QUANTIDADE"_s);
    for (int i = 0; i < Q_Localizacao_Bem.RecordCount(); ++i)
        total += Q_Localizacao_Bem.ValueAt(i, q).toFloat();
    qtde_objeto = rtl::Variant(total);
    if (total > 0 && total > ItemValor("QUANTIDADE_CONVERSAO")) {
        ui::MessageDlg(
            u"A soma das quantidades não poderá ultrapassar a quantidade Compra do Item da Nota! "_s,
            ui::mtError, ui::mbOK);
        grdLocalizacao->setFocus();
    }
}

bool TF_Nota_Entrada_Detalhe_Item_Novo::DistribuiBensLocalizacao()
{
    if (!PageControl1->isTabVisible(u"TS_ObjetoCusto"_s))
        return true;
    const db::Field& compra = Item("QUANTIDADE_CONVERSAO");
    if (!compra.IsNull() && qtde_objeto.toFloat() != compra.AsFloat() &&
        ui::MessageDlg(
            u"A soma das quantidades informada na aba Patrimônio->Localização->Objeto Custo deverá ser "
            u"igual a quantidade Compra do Item da Nota! Deseja continuar?"_s,
            ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return false;
    ReabreLocalizacao();
    db::Query bens(&DataModule_Library->Database1);
    bens.SQL.SetText(u"SELECT ID_BEM FROM KORDA_FIS.BEM WHERE SEQUENCIAL_ITEM_ENTRADA = :ITEM"_s);
    bens.ParamByName(u"ITEM"_s).SetValue(Item("SEQUENCIAL_ITEM_ENTRADA").Value());
    bens.Open();
    for (Q_Localizacao_Bem.First(); !Q_Localizacao_Bem.Eof() && !bens.Eof(); Q_Localizacao_Bem.Next()) {
        const double quantidade = Q_Localizacao_Bem.FieldByName(u"QUANTIDADE"_s).AsFloat();
        for (int n = 0; n < quantidade && !bens.Eof(); ++n, bens.Next()) {
            db::Query atualiza(&DataModule_Library->Database1);
            atualiza.SQL.SetText(
                u"UPDATE KORDA_FIS.BEM SET CODIGO_OBJETO_CUSTO = :OBJETO WHERE ID_BEM = :ID_BEM"_s);
            atualiza.ParamByName(u"OBJETO"_s)
                .SetValue(Q_Localizacao_Bem.FieldByName(u"CODIGO_OBJETO_CUSTO"_s).Value());
            atualiza.ParamByName(u"ID_BEM"_s).SetValue(bens.FieldByName(u"ID_BEM"_s).Value());
            atualiza.ExecSQL();
        }
    }
    return true;
}
