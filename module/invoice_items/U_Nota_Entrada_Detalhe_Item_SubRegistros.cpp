// The item form's sub-records: their tabs are built with the form, reopened
// at every show and closed with it; the import additions and the REINF
// processes live here.
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_items/U_Item_Entrada_Controles.h"
#include "module/invoice_items/U_NotaEntradaDetalheItemAdicao_Novo.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_BemCiap.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Importacao.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Previdencia.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Processos.h"
#include "platform/db/Database.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;

void TF_Nota_Entrada_Detalhe_Item_Novo::CriaSubRegistros()
{
    CriaAbaDistribuicao();
    CriaAbaAdicao();
    CriaAbaPatrimonio();
    CriaAbaLote();
    CriaAbaLocalizacao();
    CriaBotoesReinf();
    Previdencia = new TItem_Previdencia(*this);
    BemCiap = new TItem_BemCiap(*this);
    CriaAbaDepreciacao();
    CriaAbaLocalizacaoBem();
    Importacao = new TItem_Importacao(*this);
    CriaPesquisasBem();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::MostraSubRegistros()
{
    ReabreDistribuicao();
    TabSheet2Show();
    DBEdit1->setEnabled(DBEdit1->isEnabled() && Q_Objeto_Custo_Empenho.IsEmpty());
    btnDespesa->setEnabled(b_exc_obj_custo_empenho->isEnabled());
    ReabreAdicao();
    ReabreLocalizacao();
    Q_LoteValidadeTag = MainTable->State() == db::DataSetState::Insert ? 0 : 1;
    const bool retorno = Cabecalho("ORIGEM").AsString() == u"R";
    Upd_LoteValidade.ModifySQL.SetText(
        retorno ? u"UPDATE KORDA_MAT.LOTE_VALIDADE SET DATA_VALIDADE = :DATA_VALIDADE\n"
                  u" WHERE ID_LOTE_VALIDADE = :OLD_ID_LOTE_VALIDADE"_s
                : u"UPDATE KORDA_MAT.LOTE_VALIDADE SET SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO,\n"
                  u"  QUANTIDADE = :QUANTIDADE, DATA_VALIDADE = :DATA_VALIDADE,\n"
                  u"  NUMERO_LOTE_FABRICA = :NUMERO_LOTE_FABRICA, DOCUMENTO = :DOCUMENTO,\n"
                  u"  REFERENCIA = :REFERENCIA, REFERENCIA2 = :REFERENCIA2\n"
                  u" WHERE ID_LOTE_VALIDADE = :OLD_ID_LOTE_VALIDADE"_s);
    b_AdicionaLote->setEnabled(!retorno);
    b_ExcluiLote->setEnabled(!retorno);
    b_ModificaLote->setEnabled(true);
    for (int c = 0; c < DBGrid2->ColumnCount(); ++c)
        DBGrid2->Columns(c).ReadOnly = (retorno && c != 5) || c < 3;
    DBGrid2->applyColumns();
    if (ItemComLote())
        ReabreLotes();
    // The CIAP belongs to the asset's own data: a return from repair has none.
    if (ui::isShown(PageControl1) && PageControl1->isTabVisible(u"TS_Patrimonio"_s) &&
        ui::isShown(pnlGeralBem)) {
        cbGerarCIAP->setProperty("tag", 0);
        cbGerarCIAPClick();
        cbGerarCIAP->setProperty("tag", 1);
    }
    RestauraParcelasCiap();
    TotalizaRetencoesPrevidencia();
    Previdencia->Mostra();
    BemCiap->Mostra();
    Importacao->Mostra();
}

// Import additions.

void TF_Nota_Entrada_Detalhe_Item_Novo::CriaAbaAdicao()
{
    Q_Adicao.Name = u"Q_Adicao"_s;
    Q_Adicao.SetDatabase(&DataModule_Library->Database1);
    Q_Adicao.SQL.SetText(
        u"SELECT A.ID_ITEM_ENTRADA_ADICAO, A.SEQUENCIAL_ITEM_ENTRADA, A.NUMERO_ADICAO, A.CODIGO_FABRICANTE,\n"
        u"       A.DESCONTO, F.RAZAO_SOCIAL RAZAO_SOCIAL_FABRICANTE, F.CODIGO_FORNECEDOR\n"
        u"  FROM KORDA_MAT.ITEM_ENTRADA_ADICAO A\n"
        u"  LEFT JOIN KORDA_MAT.FORNECEDOR F ON F.ID_ENTIDADE = A.CODIGO_FABRICANTE\n"
        u" WHERE A.SEQUENCIAL_ITEM_ENTRADA = :sequencial_item_entrada\n"
        u" ORDER BY A.NUMERO_ADICAO"_s);
    Q_Adicao.SetCachedUpdates(true);
    Upd_Adiciao.InsertSQL.SetText(
        u"INSERT INTO KORDA_MAT.ITEM_ENTRADA_ADICAO (ID_ITEM_ENTRADA_ADICAO, SEQUENCIAL_ITEM_ENTRADA,\n"
        u"  NUMERO_ADICAO, CODIGO_FABRICANTE, DESCONTO)\n"
        u"VALUES (:ID_ITEM_ENTRADA_ADICAO, :SEQUENCIAL_ITEM_ENTRADA, :NUMERO_ADICAO, :CODIGO_FABRICANTE,\n"
        u"  :DESCONTO)"_s);
    Upd_Adiciao.ModifySQL.SetText(
        u"UPDATE KORDA_MAT.ITEM_ENTRADA_ADICAO SET NUMERO_ADICAO = :NUMERO_ADICAO,\n"
        u"  CODIGO_FABRICANTE = :CODIGO_FABRICANTE, DESCONTO = :DESCONTO\n"
        u" WHERE ID_ITEM_ENTRADA_ADICAO = :OLD_ID_ITEM_ENTRADA_ADICAO"_s);
    Upd_Adiciao.DeleteSQL.SetText(
        u"DELETE FROM KORDA_MAT.ITEM_ENTRADA_ADICAO WHERE ID_ITEM_ENTRADA_ADICAO = :OLD_ID_ITEM_ENTRADA_ADICAO"_s);
    Q_Adicao.SetUpdateObject(&Upd_Adiciao);
    Q_Adicao.AfterOpen = [](db::Dataset& d) {
        d.FieldByName(u"DESCONTO"_s).DisplayFormat = u"###,###,##0.00"_s;
    };
    Q_Adicao.AfterInsert = [this](db::Dataset& d) { Q_AdicaoAfterInsert(d); };
    Q_Adicao.BeforePost = [this](db::Dataset& d) { Q_AdicaoBeforePost(d); };
    DS_Adicao.SetDataSet(&Q_Adicao);

    QWidget* aba = PageControl1->findChild<QWidget*>(u"TS_Importacao"_s);
    auto* grade = static_cast<QGridLayout*>(aba->layout());
    grdAdicao = ui::create<ui::DataGrid>(aba, u"grdAdicao"_s);
    grdAdicao->setDataSource(&DS_Adicao);
    grdAdicao->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdAdicao->addColumn(u"NUMERO_ADICAO"_s, u"Número Adição"_s);
    grdAdicao->addColumn(u"CODIGO_FORNECEDOR"_s, u"Código Fabricante"_s);
    grdAdicao->addColumn(u"RAZAO_SOCIAL_FABRICANTE"_s, u"Fabricante"_s);
    grdAdicao->addColumn(u"DESCONTO"_s, u"Desconto"_s);
    grade->addWidget(grdAdicao, grade->rowCount(), 0, 1, 2);
    auto* barra = new QWidget(aba);
    auto* linha = new QHBoxLayout(barra);
    const auto botao = [&](const char* nome, const QString& texto) {
        auto* b = ui::create<QToolButton>(barra, QString::fromUtf8(nome));
        b->setText(texto);
        linha->addWidget(b);
        return b;
    };
    b_AdicionaAdicao = botao("b_AdicionaAdicao", u"Adiciona"_s);
    b_ModificaAdicao = botao("b_ModificaAdicao", u"Modifica"_s);
    b_ExcluiAdicao = botao("b_ExcluiAdicao", u"Exclui"_s);
    linha->addStretch(1);
    grade->addWidget(barra, grade->rowCount(), 0, 1, 2);
    connect(b_AdicionaAdicao, &QToolButton::clicked, this,
            [this] { ui::guard([this] { b_AdicionaAdicaoClick(); }); });
    connect(b_ModificaAdicao, &QToolButton::clicked, this,
            [this] { ui::guard([this] { b_ModificaAdicaoClick(); }); });
    connect(b_ExcluiAdicao, &QToolButton::clicked, this,
            [this] { ui::guard([this] { b_ExcluiAdicaoClick(); }); });
    if (!F_NotaEntradaDetalheItemAdicao_Novo)
        F_NotaEntradaDetalheItemAdicao_Novo = new TF_NotaEntradaDetalheItemAdicao_Novo(*this);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::ReabreAdicao()
{
    Q_Adicao.Close();
    Q_Adicao.ParamByName(u"sequencial_item_entrada"_s).SetValue(Item("SEQUENCIAL_ITEM_ENTRADA").Value());
    Q_Adicao.Open();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Q_AdicaoAfterInsert(db::Dataset& d)
{
    d.FieldByName(u"ID_ITEM_ENTRADA_ADICAO"_s)
        .SetAsFloat(ProximoSequencial(u"KORDA_MAT.SQ_ITEM_ENTRADA_ADICAO"_s));
    d.FieldByName(u"SEQUENCIAL_ITEM_ENTRADA"_s).SetValue(Item("SEQUENCIAL_ITEM_ENTRADA").Value());
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Q_AdicaoBeforePost(db::Dataset& d)
{
    const auto alerta = [](const QString& texto, QWidget* foco) {
        ui::MessageDlg(texto, ui::mtWarning, ui::mbOK);
        if (foco && foco->isVisible() && foco->isEnabled())
            foco->setFocus();
        rtl::Abort();
    };
    auto* form = F_NotaEntradaDetalheItemAdicao_Novo;
    if (d.FieldByName(u"NUMERO_ADICAO"_s).AsString().trimmed().isEmpty())
        alerta(u"O campo número adição deve ser informado!"_s, form ? form->DBEdit1 : nullptr);
    if (d.FieldByName(u"CODIGO_FABRICANTE"_s).AsString().trimmed().isEmpty())
        alerta(u"Código do Fabricante inválido ou não informado!"_s,
               form ? form->DBEdtCodFabricante : nullptr);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_AdicionaAdicaoClick()
{
    GravaItemAntesDeSubRegistro();
    F_NotaEntradaDetalheItemAdicao_Novo->NovoRegistro(Q_Adicao);
    ReabreAdicao();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_ModificaAdicaoClick()
{
    if (Q_Adicao.IsEmpty())
        return;
    F_NotaEntradaDetalheItemAdicao_Novo->AlteraRegistro(Q_Adicao);
    ReabreAdicao();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_ExcluiAdicaoClick()
{
    if (Q_Adicao.IsEmpty())
        return;
    F_NotaEntradaDetalheItemAdicao_Novo->ExcluiRegistro(Q_Adicao);
    ReabreAdicao();
}

// REINF processes.

void TF_Nota_Entrada_Detalhe_Item_Novo::CriaBotoesReinf()
{
    auto* grade = static_cast<QGridLayout*>(Panel1->layout());
    auto* barra = new QWidget(Panel1);
    auto* linha = new QHBoxLayout(barra);
    btnProcessoPrincipal = ui::create<QToolButton>(barra, u"btnProcessoPrincipal"_s);
    btnProcessoPrincipal->setText(u"Processos (Principal)"_s);
    btnProcessoAdicional = ui::create<QToolButton>(barra, u"btnProcessoAdicional"_s);
    btnProcessoAdicional->setText(u"Processos (Adicional)"_s);
    linha->addWidget(btnProcessoPrincipal);
    linha->addWidget(btnProcessoAdicional);
    linha->addStretch(1);
    grade->addWidget(barra, grade->rowCount(), 0, 1, 3);
    connect(btnProcessoPrincipal, &QToolButton::clicked, this,
            [this] { ui::guard([this] { AbreProcessosReinf(0); }); });
    connect(btnProcessoAdicional, &QToolButton::clicked, this,
            [this] { ui::guard([this] { AbreProcessosReinf(1); }); });
}

void TF_Nota_Entrada_Detalhe_Item_Novo::AbreProcessosReinf(int tipo)
{
    GravaItemAntesDeSubRegistro();
    auto dialogo = std::make_unique<TF_Nota_Entrada_Detalhe_Item_Processos>(
        this, Cabecalho("CODIGO_EMPRESA").AsFloat(), tipo == 0 ? u"P"_s : u"A"_s,
        Item("SEQUENCIAL_ITEM_ENTRADA").Value());
    dialogo->ShowModal();
    if (!item_entrada::EmEdicao(*MainTable))
        MainTable->Edit();
    Item(tipo == 0 ? "PREV_VALOR_PROCESSO_PRINCIPAL" : "PREV_VALOR_PROCESSO_ADICIONAL")
        .SetAsFloat(dialogo->valorTotalDosProcessos());
    Previdencia->CalculaPrevidencia();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::TotalizaRetencoesPrevidencia()
{
    if (!item_entrada::EmEdicao(*MainTable))
        return;
    const double principal = ItemValor("PREV_RETENCAO_PRINCIPAL") - ItemValor("PREV_RETENCAO_SUBCONTRATADO") -
                             ItemValor("PREV_VALOR_PROCESSO_PRINCIPAL");
    const double adicional =
        ItemValor("PREV_RETENCAO_ADICIONAL") - ItemValor("PREV_VALOR_PROCESSO_ADICIONAL");
    Item("PREV_TOTAL_PRINCIPAL").SetAsFloat(principal);
    Item("PREV_TOTAL_ADICIONAL").SetAsFloat(adicional);
    Item("PREV_TOTAL_GERAL").SetAsFloat(principal + adicional);
}
