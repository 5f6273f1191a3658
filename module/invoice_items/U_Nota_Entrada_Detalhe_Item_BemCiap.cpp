// The item's initial asset code, serial numbers and plates, and CIAP instalments.
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_BemCiap.h"

#include "module/framework/U_DataModule_Library.h"
#include "module/invoice_entry/U_Nota_Entrada_SQL.h"
#include "module/invoice_items/U_Item_Entrada_Auxiliares.h"
#include "module/invoice_items/U_Item_Entrada_Controles.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/db/Database.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Application.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

using namespace Qt::StringLiterals;
using namespace item_entrada;

TItem_BemCiap::TItem_BemCiap(TF_Nota_Entrada_Detalhe_Item_Novo& form)
    : QObject(&form)
    , Form(form)
{
    setObjectName(u"BemCiap"_s);
    Q_SeriePlaca.Name = u"Q_SeriePlaca"_s;
    Q_SeriePlaca.SetDatabase(&banco());
    Q_SeriePlaca.SQL.SetText(u"SELECT ROWNUM SEQ, X.*\n"
                             u"  FROM (SELECT S.ID_ITEM_ENTRADA_BEM, S.SEQUENCIAL_ITEM_ENTRADA, S.ID_BEM,\n"
                             u"               S.NUMERO_SERIE, S.NUMERO_PLACA_REGISTRO, B.CODIGO_BEM\n"
                             u"          FROM KORDA_MAT.ITEM_ENTRADA_BEM S, KORDA_FIS.BEM B\n"
                             u"         WHERE B.ID_BEM(+) = S.ID_BEM\n"
                             u"           AND S.SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA\n"
                             u"         ORDER BY S.ID_ITEM_ENTRADA_BEM) X"_s);
    Q_SeriePlaca.SetCachedUpdates(true);
    UPD_SeriePlaca.InsertSQL.SetText(
        u"INSERT INTO KORDA_MAT.ITEM_ENTRADA_BEM (ID_ITEM_ENTRADA_BEM, SEQUENCIAL_ITEM_ENTRADA, ID_BEM,\n"
        u"  NUMERO_SERIE, NUMERO_PLACA_REGISTRO)\n"
        u"VALUES (:ID_ITEM_ENTRADA_BEM, :SEQUENCIAL_ITEM_ENTRADA, :ID_BEM, :NUMERO_SERIE, "
        u":NUMERO_PLACA_REGISTRO)"_s);
    UPD_SeriePlaca.ModifySQL.SetText(
        u"UPDATE KORDA_MAT.ITEM_ENTRADA_BEM SET SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA,\n"
        u"  NUMERO_SERIE = :NUMERO_SERIE, NUMERO_PLACA_REGISTRO = :NUMERO_PLACA_REGISTRO\n"
        u" WHERE ID_ITEM_ENTRADA_BEM = :OLD_ID_ITEM_ENTRADA_BEM"_s);
    UPD_SeriePlaca.DeleteSQL.SetText(
        u"DELETE FROM KORDA_MAT.ITEM_ENTRADA_BEM WHERE ID_ITEM_ENTRADA_BEM = :OLD_ID_ITEM_ENTRADA_BEM"_s);
    Q_SeriePlaca.SetUpdateObject(&UPD_SeriePlaca);
    // Assets come only from the item's quantity: the grid names them, never adds or drops one.
    Q_SeriePlaca.BeforeInsert = [](db::Dataset&) { rtl::Abort(); };
    Q_SeriePlaca.BeforeDelete = [](db::Dataset&) { rtl::Abort(); };
    Q_SeriePlaca.BeforePost = [this](db::Dataset& d) { Q_SeriePlacaBeforePost(d); };
    Q_SeriePlaca.AfterPost = [this](db::Dataset& d) { Q_SeriePlacaAfterPost(d); };
    DS_SeriePlaca.SetDataSet(&Q_SeriePlaca);

    upd_CiapBem.ModifySQL.SetText(u"UPDATE KORDA_MAT.ITEM_ENTRADA_BEM_CIAP SET VALOR = :VALOR\n"
                                  u" WHERE ID_ITEM_ENTRADA_BEM_CIAP = :OLD_ID_ITEM_ENTRADA_BEM_CIAP"_s);
    Form.Q_CiapBem.SetCachedUpdates(true);
    Form.Q_CiapBem.SetUpdateObject(&upd_CiapBem);
    Form.Q_CiapBem.AfterPost = [this](db::Dataset& d) { Q_CiapBemAfterPost(d); };
    CriaControles();
}

void TItem_BemCiap::CriaControles()
{
    QWidget* aba = Form.PageControl1->findChild<QWidget*>(u"TS_Patrimonio"_s);
    auto* grade = static_cast<QGridLayout*>(aba->layout());
    pcPatrimonio = ui::create<ui::PageControl>(aba, u"pcPatrimonio"_s);
    grade->addWidget(pcPatrimonio, grade->rowCount(), 0, 1, 3);
    tsSeriePlaca = Pagina(pcPatrimonio, "tsSeriePlaca", "Série e Placa (Registro)");
    tsCiap = Pagina(pcPatrimonio, "tsCiap", "CIAP");

    dbgSeriePlaca = ui::create<ui::DataGrid>(tsSeriePlaca, u"dbgSeriePlaca"_s);
    dbgSeriePlaca->setDataSource(&DS_SeriePlaca);
    dbgSeriePlaca->addColumn(u"SEQ"_s, u"Seq"_s);
    dbgSeriePlaca->addColumn(u"CODIGO_BEM"_s, u"Código Bem"_s);
    dbgSeriePlaca->addColumn(u"NUMERO_SERIE"_s, u"Número de Série"_s);
    dbgSeriePlaca->addColumn(u"NUMERO_PLACA_REGISTRO"_s, u"Número Placa (Registro)"_s);
    static_cast<QGridLayout*>(tsSeriePlaca->layout())->addWidget(dbgSeriePlaca, 0, 0);

    auto* ciap = static_cast<QGridLayout*>(tsCiap->layout());
    cbNumeroParcela = ui::create<ui::DataComboBox>(tsCiap, u"cbNumeroParcela"_s);
    QStringList numeros{QString()};
    for (int i = 1; i <= 48; ++i)
        numeros << QString::number(i);
    cbNumeroParcela->setItems(numeros);
    cbNumeroParcela->setDataSource(&Form.DS_Item_Entrada);
    cbNumeroParcela->setDataField(u"NUMERO_PARCELA_CIAP_BEM"_s);
    ciap->addWidget(new QLabel(u"Número Parcela(s)"_s, tsCiap), 0, 0);
    ciap->addWidget(cbNumeroParcela, 0, 1);
    edtValorParcela = ui::create<QLineEdit>(tsCiap, u"edtValorParcela"_s);
    edtValorParcela->setReadOnly(true);
    edtValorParcela->hide();
    ciap->addWidget(edtValorParcela, 0, 2);
    bGerarParcelas = ui::create<QPushButton>(tsCiap, u"bGerarParcelas"_s);
    bGerarParcelas->setText(u"Gerar Parcelas"_s);
    ciap->addWidget(bGerarParcelas, 0, 3);
    // The CIAP grid and its number belong to this page now.
    Form.grdCiap->setParent(tsCiap);
    ciap->addWidget(Form.grdCiap, 1, 0, 1, 4);
    ui::setShown(Form.edtNumeroParcelaCiap, false);
    ui::setShown(aba->findChild<QWidget*>(u"lbledtNumeroParcelaCiap"_s), false);

    connect(bGerarParcelas, &QPushButton::clicked, this,
            [this] { ui::guard([this] { bGerarParcelasClick(); }); });
    connect(pcPatrimonio, &QTabWidget::currentChanged, this,
            [this](int) { ui::guard([this] { pcPatrimonioChange(); }); });
    // Entering the page is the user's doing; the show moving pages is not.
    connect(Form.PageControl1->tabBar(), &QTabBar::tabBarClicked, this, [this, aba](int indice) {
        if (indice == Form.PageControl1->indexOf(aba))
            ui::guard([this] { TabSheet1Enter(); });
    });
    ui::events(cbNumeroParcela).OnChange = [this](QObject*) { cbNumeroParcelaChange(); };
    ui::events(cbNumeroParcela).OnExit = [this](QObject*) { cbNumeroParcelaExit(); };
    ui::events(Form.edtValorBaseCiap).OnEnter = [this](QObject*) { DBValorCreditoEnter(); };
    ui::events(Form.edtValorBaseCiap).OnExit = [this](QObject*) { DBValorCreditoExit(); };
    ui::events(Form.DBEdit34).OnEnter = [this](QObject*) { DBEdit34Enter(); };
    ui::events(Form.DBEdit34).OnExit = [this](QObject*) {
        if (!DBEdit34Exit())
            rtl::Abort(); // the focus stays on the code
    };
    ui::events(Form.DBEdit35).OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) {
        auto* botao = Form.findChild<QAbstractButton*>(u"SpeedButton9"_s);
        if (key == Qt::Key_F3 && botao && botao->isEnabled())
            botao->click();
    };
}

void TItem_BemCiap::Mostra()
{
    m_codigoAberto = Item(Form, "CODIGO_BEM_INICIAL").AsString();
    DefineValorParcela(0);
    // The show only reads: the item is stored when the user opens the page.
    m_mostrando = true;
    pcPatrimonioChange();
    m_mostrando = false;
}

void TItem_BemCiap::GravaItemEntrada()
{
    Form.GravaItemCiap();
    const QString& op = Form.vOperacaoControlePatrimonial;
    if (Form.controle_patrimonial != 1 || (op != u"A" && op != u"T") ||
        Item(Form, "DESCRICAO_BEM").AsString().trimmed().isEmpty())
        return;
    if (ExisteSQL(banco(), u"SELECT 1 FROM KORDA_FIS.BEM WHERE SEQUENCIAL_ITEM_ENTRADA = :ITEM"_s,
                  {{u"ITEM"_s, Item(Form, "SEQUENCIAL_ITEM_ENTRADA").Value()}}))
        return;
    // The codes are taken under the register's lock: one transaction for the whole set.
    db::Database& b = banco();
    b.StartTransaction();
    try {
        const bool gerados = Form.GerarBem();
        if (!gerados) {
            b.Rollback();
            return;
        }
        b.Commit();
    } catch (...) {
        if (b.InTransaction())
            b.Rollback();
        throw;
    }
}

void TItem_BemCiap::TabSheet1Enter()
{
    if (Form.MainTable->State() != db::DataSetState::Insert)
        return;
    for (const char* nome :
         {"CODIGO_BEM_INICIAL", "DESCRICAO_BEM", "ID_CATEGORIA_BEM", "CODIGO_MARCA_BEM", "CODIGO_MODELO_BEM"})
        if (!Item(Form, nome).IsNull())
            return;
    // Assets are attached to a stored item.
    Form.Grava();
    if (!Editando(Form))
        Form.MainTable->Edit();
}

void TItem_BemCiap::ReabreSeriePlaca()
{
    Q_SeriePlaca.Close();
    Q_SeriePlaca.ParamByName(u"SEQUENCIAL_ITEM_ENTRADA"_s)
        .SetValue(Item(Form, "SEQUENCIAL_ITEM_ENTRADA").Value());
    Q_SeriePlaca.Open();
}

void TItem_BemCiap::pcPatrimonioChange()
{
    if (!Form.MainTable || !Form.MainTable->Active())
        return;
    const bool fechada = Form.Situacao() == u"F";
    if (pcPatrimonio->currentWidget() == tsSeriePlaca) {
        ReabreSeriePlaca();
        if (Q_SeriePlaca.IsEmpty() && Editando(Form) && !m_mostrando) {
            GravaItemEntrada();
            ReabreSeriePlaca();
        }
        for (int c = 0; c < dbgSeriePlaca->ColumnCount(); ++c)
            dbgSeriePlaca->Columns(c).ReadOnly = fechada || c < 2;
        dbgSeriePlaca->applyColumns();
        dbgSeriePlaca->view()->setEditTriggers(fechada ? QAbstractItemView::NoEditTriggers
                                                       : QAbstractItemView::AllEditTriggers);
    } else if (ui::GridColumn* valor = Form.grdCiap->ColumnByFieldName(u"VALOR"_s)) {
        valor->ReadOnly = fechada || Form.vOperacaoControlePatrimonial != u"T";
        Form.grdCiap->applyColumns();
    }
}

void TItem_BemCiap::Q_SeriePlacaBeforePost(db::Dataset& d)
{
    d.FieldByName(u"SEQUENCIAL_ITEM_ENTRADA"_s).SetValue(Item(Form, "SEQUENCIAL_ITEM_ENTRADA").Value());
}

void TItem_BemCiap::Q_SeriePlacaAfterPost(db::Dataset& d)
{
    d.ApplyUpdates();
    d.CommitUpdates();
}

void TItem_BemCiap::Q_CiapBemAfterPost(db::Dataset& d)
{
    d.ApplyUpdates();
    d.CommitUpdates();
}

void TItem_BemCiap::DBEdit34Enter()
{
    if (!Form.MainTable || !Form.MainTable->Active())
        return;
    if (Form.DBEdit34->text().trimmed().isEmpty()) {
        const rtl::Variant proximo = ValorSQL(
            banco(), u"SELECT DECODE(COUNT(CODIGO_BEM),0,1,MAX(CODIGO_BEM)+1) PROXIMO FROM KORDA_FIS.BEM"_s);
        if (Editando(Form))
            Item(Form, "CODIGO_BEM_INICIAL").SetAsString(QString::number(proximo.toFloat(), 'f', 0));
    }
    Form.codBemNew = Item(Form, "CODIGO_BEM_INICIAL").AsString();
}

bool TItem_BemCiap::DBEdit34Exit()
{
    if (!Form.MainTable || !Form.MainTable->Active())
        return true;
    Form.codBemNew = Item(Form, "CODIGO_BEM_INICIAL").AsString();
    if (ExisteSQL(banco(),
                  u"SELECT 1 FROM KORDA_FIS.BEM WHERE CODIGO_BEM = :CODIGO AND CODIGO_EMPRESA = :EMPRESA\n"
                  u"   AND NVL(SEQUENCIAL_ITEM_ENTRADA, -1) <> :ITEM"_s,
                  {{u"CODIGO"_s, rtl::Variant(Form.codBemNew)},
                   {u"EMPRESA"_s, Form.Cabecalho("CODIGO_EMPRESA").Value()},
                   {u"ITEM"_s, Item(Form, "SEQUENCIAL_ITEM_ENTRADA").Value()}})) {
        ui::MessageDlg(u"O Código do Bem informado já existe! Por favor verifique"_s, ui::mtInformation,
                       ui::mbOK);
        return false;
    }
    if (Form.codBemNew != m_codigoAberto && Form.MainTable->State() == db::DataSetState::Edit) {
        GravaItemEntrada();
        ReabreSeriePlaca();
    }
    return true;
}

void TItem_BemCiap::DBValorCreditoEnter()
{
    if (!Form.MainTable || !Form.MainTable->Active())
        return;
    m_baseCiapEntrada = Valor(Form, "VALOR_BASE_CIAP_BEM");
}

double TItem_BemCiap::NumeroParcelas() const
{
    const db::Field& n = Form.MainTable->FieldByName(u"NUMERO_PARCELA_CIAP_BEM"_s);
    return n.IsNull() ? 0 : n.AsFloat();
}

void TItem_BemCiap::DBValorCreditoExit()
{
    if (!Editando(Form))
        return;
    const double base = Valor(Form, "VALOR_BASE_CIAP_BEM");
    if (base != 0) {
        if (NumeroParcelas() == 0)
            Item(Form, "NUMERO_PARCELA_CIAP_BEM").SetAsInteger(48);
    } else {
        Item(Form, "NUMERO_PARCELA_CIAP_BEM").Clear();
    }
    if (NumeroParcelas() == 48)
        Item(Form, "VALOR_ORIGINAL_CIAP_BEM").SetValue(Item(Form, "VALOR_BASE_CIAP_BEM").Value());
    if (base != m_baseCiapEntrada) {
        DefineValorParcela(0);
        Form.valorBaseCiapOld = m_baseCiapEntrada;
        Form.valorBaseCiapNew = base;
        Form.Base_Depreciacao_Bem();
        if (Form.vOperacaoControlePatrimonial == u"T")
            cbNumeroParcelaChange();
    }
}

void TItem_BemCiap::DefineValorParcela(double v)
{
    m_valorParcela = v;
    edtValorParcela->setText(QString::number(v, 'f', 4));
}

void TItem_BemCiap::cbNumeroParcelaChange()
{
    // The list also follows the record: no item shown, nothing to divide.
    if (!Editando(Form))
        return;
    const int n = cbNumeroParcela->currentIndex();
    DefineValorParcela(n > 0 ? Valor(Form, "VALOR_BASE_CIAP_BEM") / n : 0);
}

void TItem_BemCiap::cbNumeroParcelaExit()
{
    if (!Form.MainTable || !Form.MainTable->Active())
        return;
    ui::DataEdit* original = Form.edtValorOriginalCiap;
    if (NumeroParcelas() != 48) {
        Habilita(original, true, ui::clMenu);
        if (Editando(Form) && Valor(Form, "VALOR_BASE_CIAP_BEM") == Valor(Form, "VALOR_ORIGINAL_CIAP_BEM"))
            Item(Form, "VALOR_ORIGINAL_CIAP_BEM").SetAsFloat(0);
    } else {
        Habilita(original, false, ui::clMenu);
        if (Editando(Form))
            Item(Form, "VALOR_ORIGINAL_CIAP_BEM").SetValue(Item(Form, "VALOR_BASE_CIAP_BEM").Value());
    }
}

void TItem_BemCiap::bGerarParcelasClick()
{
    const QString& op = Form.vOperacaoControlePatrimonial;
    if (Form.controle_patrimonial != 1 || (op != u"A" && op != u"T"))
        return;
    if (NumeroParcelas() == 0) {
        ui::MessageDlg(u"O número de parcelas do CIAP deve ser informado. Por favor verifique!"_s,
                       ui::mtError, ui::mbOK);
        return;
    }
    const db::Field& base = Item(Form, "VALOR_BASE_CIAP_BEM");
    if (base.IsNull() || base.AsFloat() <= 0) {
        ui::MessageDlg(u"O Valor Crédito do CIAP deve ser maior que zero. Por favor verifique!"_s,
                       ui::mtError, ui::mbOK);
        return;
    }
    GravaItemEntrada();
    if (m_valorParcela == 0 || !ui::isShown(edtValorParcela))
        DefineValorParcela(Valor(Form, "VALOR_BASE_CIAP_BEM") / NumeroParcelas());
    db::Query bloco(&banco());
    bloco.SQL.SetText(
        u"BEGIN\n"
        u"  KORDA_MAT.PKG_ITEM_ENTRADA_BEM_CIAP.GERAR_PARCELA_ITEM_ENTRADA(:SEQUENCIAL_ITEM_ENTRADA,\n"
        u"    :NUMERO_PARCELAS, :VALOR_CREDITO, :VALOR_PARCELA);\n"
        u"END;"_s);
    bloco.ParamByName(u"SEQUENCIAL_ITEM_ENTRADA"_s).SetValue(Item(Form, "SEQUENCIAL_ITEM_ENTRADA").Value());
    bloco.ParamByName(u"NUMERO_PARCELAS"_s).SetAsFloat(NumeroParcelas());
    bloco.ParamByName(u"VALOR_CREDITO"_s).SetAsFloat(Valor(Form, "VALOR_BASE_CIAP_BEM"));
    bloco.ParamByName(u"VALOR_PARCELA"_s).SetAsFloat(m_valorParcela);
    bloco.ExecSQL();
    GravaItemEntrada();
    Form.ReabreCiap();
    if (Form.Q_CiapBem.CanModify() && !Form.Q_CiapBem.IsEmpty())
        Form.Q_CiapBem.Edit();
}
