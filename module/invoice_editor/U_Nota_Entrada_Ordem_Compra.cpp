#include "module/invoice_editor/U_Nota_Entrada_Ordem_Compra.h"

#include "module/framework/C_ToolBarStrip.h"
#include "module/framework/U_Auxiliares.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_OC_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Ordem_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Itens.h"
#include "module/invoice_editor/U_Nota_Entrada_Ordem_Compra_SQL.h"
#include "module/invoice_editor/U_Nota_Entrada_Totais.h"
#include "module/invoice_entry/U_Nota_Entrada_SQL.h"
#include "platform/db/Database.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"

#include <QAction>
#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kVariasOrdens =
    u"Operação não permitida! Está configurado nos Parâmetros Nota Entrada que não permite Várias Ordens "
    u"de Compra para a mesma nota fiscal. Por favor verifique."_s;

} // namespace

TNota_Entrada_Ordem_Compra::TNota_Entrada_Ordem_Compra(TF_Nota_Entrada_Detalhe_Novo& editor)
    : QObject(&editor)
    , DS_Ordem_Compra_Entregue(&editor.Q_Ordem_Compra_Entregue)
    , DS_ItensOrdemCompra(&Q_ItensOrdemCompra)
    , Editor(editor)
{
    setObjectName(u"OrdemCompra"_s);
    PreparaConsultas();
    CriaGrupo();
    CriaHistorico();
    LigaEventos();
    m_form = std::make_unique<TF_Nota_Entrada_Detalhe_Ordem_Novo>(editor, *this);
}

TNota_Entrada_Ordem_Compra::~TNota_Entrada_Ordem_Compra()
{
    // The editor's own members (the link list among them) are gone when the
    // editor's children are deleted; the grid lives on until its group goes.
    m_form.reset();
    if (m_grade)
        m_grade->setDataSource(nullptr);
}

db::Database& TNota_Entrada_Ordem_Compra::Banco() const
{
    return *Editor.MainTable->GetDatabase();
}

db::Field& TNota_Entrada_Ordem_Compra::Nota(const char* nome) const
{
    return Editor.MainTable->FieldByName(QString::fromUtf8(nome));
}

void TNota_Entrada_Ordem_Compra::PreparaConsultas()
{
    db::Query& q = Editor.Q_Ordem_Compra_Entregue;
    q.Close();
    q.SQL.SetText(SQLOrdemCompraEntregue());
    Upd_Ordem_Compra_Entregue.InsertSQL.SetText(SQLUpdInsereOrdemCompraEntregue());
    Upd_Ordem_Compra_Entregue.ModifySQL.SetText(SQLUpdAlteraOrdemCompraEntregue());
    Upd_Ordem_Compra_Entregue.DeleteSQL.SetText(SQLUpdExcluiOrdemCompraEntregue());
    q.SetCachedUpdates(true);
    q.SetUpdateObject(&Upd_Ordem_Compra_Entregue);

    Q_ItensOrdemCompra.Name = u"Q_ItensOrdemCompra"_s;
    Q_ItensOrdemCompra.SQL.SetText(SQLItensOrdemCompra());
}

void TNota_Entrada_Ordem_Compra::CriaGrupo()
{
    QWidget* cabecalho = Editor.Panel1;
    GroupBox1 = ui::create<QGroupBox>(cabecalho, u"GroupBox1"_s);
    GroupBox1->setTitle(u"Ordem Compra"_s);
    // Room for the four columns beside the header's values.
    GroupBox1->setMinimumWidth(400);
    auto* grade = new QGridLayout(GroupBox1);
    grade->setContentsMargins(4, 4, 4, 4);

    grd_OC = ui::create<ui::DataGrid>(GroupBox1, u"grd_OC"_s);
    grd_OC->addColumn(u"ANO_ORDEM_COMPRA"_s, u"Ano"_s, 40);
    grd_OC->addColumn(u"NUMERO_ORDEM_COMPRA"_s, u"Número"_s, 60);
    grd_OC->addColumn(u"CODIGO_EMPENHO"_s, u"Conta Contábil"_s, 90);
    grd_OC->addColumn(u"PRAZO_PAGAMENTO"_s, u"Prazo Pagamento"_s, 160);
    grd_OC->setDataSource(&DS_Ordem_Compra_Entregue);
    m_grade = grd_OC;

    const auto botao = [this](const char* nome, const char* texto, const char* dica) {
        auto* b = ui::create<QToolButton>(GroupBox1, QString::fromUtf8(nome));
        b->setText(QString::fromUtf8(texto));
        b->setToolTip(QString::fromUtf8(dica));
        return b;
    };
    b_add_ordem = botao("b_add_ordem", "+", "Adiciona registro ");
    b_exclui_ordem = botao("b_exclui_ordem", "-", "Exclui registro ");
    grade->addWidget(grd_OC, 0, 0, 3, 1);
    grade->addWidget(b_add_ordem, 0, 1);
    grade->addWidget(b_exclui_ordem, 1, 1);
    grade->setRowStretch(2, 1);

    PopupMenuOC = new QMenu(grd_OC);
    PopupMenuOC->setObjectName(u"PopupMenuOC"_s);
    Adiciona1 = PopupMenuOC->addAction(u"Adiciona"_s);
    Adiciona1->setObjectName(u"Adiciona1"_s);
    Exclui1 = PopupMenuOC->addAction(u"Exclui"_s);
    Exclui1->setObjectName(u"Exclui1"_s);
    connect(Adiciona1, &QAction::triggered, b_add_ordem, &QToolButton::click);
    connect(Exclui1, &QAction::triggered, b_exclui_ordem, &QToolButton::click);
    grd_OC->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grd_OC->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenuOC->popup(grd_OC->view()->viewport()->mapToGlobal(p)); });
    LigaClique(b_add_ordem, [this](QObject*) { b_add_ordemClick(); });
    LigaClique(b_exclui_ordem, [this](QObject*) { b_exclui_ordemClick(); });

    if (auto* layout = qobject_cast<QGridLayout*>(cabecalho->layout()))
        layout->addWidget(GroupBox1, 0, 2, 3, 1);
}

void TNota_Entrada_Ordem_Compra::CriaHistorico()
{
    QWidget* barra = Editor.Itens ? Editor.Itens->Panel7 : nullptr;
    if (!barra)
        return;
    b_Historico_OC = ui::create<QToolButton>(barra, u"b_Historico_OC"_s);
    b_Historico_OC->setText(u"Histórico OC"_s);
    ui::setShown(b_Historico_OC, false);
    if (auto* linha = qobject_cast<QBoxLayout*>(barra->layout()))
        linha->insertWidget(linha->count() - 1, b_Historico_OC);
    LigaClique(b_Historico_OC, [this](QObject*) { b_Historico_OCClick(); });
}

void TNota_Entrada_Ordem_Compra::LigaEventos()
{
    db::Query& q = Editor.Q_Ordem_Compra_Entregue;
    q.AfterOpen = [this](db::Dataset& d) { Q_Ordem_Compra_EntregueAfterOpen(d); };
    q.AfterInsert = [this](db::Dataset& d) { Q_Ordem_Compra_EntregueAfterInsert(d); };
    q.BeforePost = [this](db::Dataset& d) { Q_Ordem_Compra_EntregueBeforePost(d); };
    Q_ItensOrdemCompra.AfterScroll = [this](db::Dataset&) { HabilitaHistoricoOC(); };
    // The item list's opening (an invoice without items scrolls nowhere) and
    // scroll: whatever the items section does there comes first.
    for (db::Dataset::Event* evento :
         {&Editor.Q_Item_Entrada.AfterOpen, &Editor.Q_Item_Entrada.AfterScroll}) {
        db::Dataset::Event antes = std::move(*evento);
        *evento = [this, antes](db::Dataset& d) {
            if (antes)
                antes(d);
            HabilitaHistoricoOC();
        };
    }
}

void TNota_Entrada_Ordem_Compra::Q_Ordem_Compra_EntregueAfterOpen(db::Dataset& d)
{
    if (db::Field* valor = d.FindField(u"VALOR_TOTAL"_s))
        valor->DisplayFormat = u"###,###,##0.00"_s;
}

void TNota_Entrada_Ordem_Compra::Q_Ordem_Compra_EntregueAfterInsert(db::Dataset& d)
{
    d.FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).SetValue(Nota("SEQUENCIAL_NOTA_ENTRADA").Value());
}

bool TNota_Entrada_Ordem_Compra::PermiteVariasOrdens()
{
    const rtl::Variant v =
        ValorSQL(Banco(),
                 u"SELECT PERMITE_VARIAS_ORDENS_COMPRA FROM KORDA_MAT.NOTA_ENTRADA_PARAMETROS\n"
                 u" WHERE CODIGO_EMPRESA = :codigo_empresa"_s,
                 {{u"codigo_empresa"_s, Nota("CODIGO_EMPRESA").Value()}});
    return v.isNull() || v.toFloat() != 0;
}

QString TNota_Entrada_Ordem_Compra::CNPJFornecedorNota() const
{
    const QString matriz = Nota("CGC_MATRIZ").AsString().trimmed();
    return matriz.isEmpty() ? Nota("CGC_FORNECEDOR").AsString() : matriz;
}

bool TNota_Entrada_Ordem_Compra::validar_emissao_compra()
{
    return ValorSQL(Banco(),
                    u"SELECT VALIDAR_EMISSAO_ORDEM_COMPRA FROM KORDA_MAT.CATEGORIA_NOTA_ENTRADA\n"
                    u" WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :sequencial_categoria_entrada"_s,
                    {{u"sequencial_categoria_entrada"_s, Nota("SEQUENCIAL_CATEGORIA_ENTRADA").Value()}})
               .toFloat() == 1;
}

void TNota_Entrada_Ordem_Compra::Q_Ordem_Compra_EntregueBeforePost(db::Dataset& d)
{
    db::Field& numero = d.FieldByName(u"NUMERO_ORDEM"_s);
    if (!PermiteVariasOrdens() && !numero.IsNull() &&
        ExisteSQL(Banco(), SQLExisteOrdemCompraNota(),
                  {{u"sequencial_nota_entrada"_s, Nota("SEQUENCIAL_NOTA_ENTRADA").Value()}})) {
        ui::MessageDlg(kVariasOrdens, ui::mtError, ui::mbOK);
        rtl::Abort();
    }
    if (numero.AsString().trimmed().isEmpty())
        rtl::Abort();

    db::Query ordem(&Banco());
    ordem.SQL.SetText(SQLOrdemCompraFornecedor());
    ordem.ParamByName(u"numero_ordem"_s).SetAsString(numero.AsString());
    ordem.ParamByName(u"fornecedor"_s).SetAsString(CNPJFornecedorNota());
    ordem.ParamByName(u"numero_ordem_compra"_s).SetValue(d.FieldByName(u"NUMERO_ORDEM_COMPRA"_s).Value());
    ordem.ParamByName(u"ano_ordem_compra"_s).SetValue(d.FieldByName(u"ANO_ORDEM_COMPRA"_s).Value());
    ordem.Open();
    if (ordem.IsEmpty()) {
        ui::MessageDlg(u"Ordem compra inexistente ou não pertence ao mesmo fornecedor da nota !"_s,
                       ui::mtError, ui::mbOK);
        rtl::Abort();
    }
    for (const char16_t* coluna :
         {u"NUMERO_ORDEM_COMPRA", u"ANO_ORDEM_COMPRA", u"CODIGO_EMPENHO", u"PRAZO_PAGAMENTO"}) {
        const QString nome = QString::fromUtf16(coluna);
        d.FieldByName(nome).SetValue(ordem.FieldByName(nome).Value());
    }

    const db::Field& emissaoOrdem = ordem.FieldByName(u"DATA_EMISSAO"_s);
    const db::Field& emissaoNota = Nota("DATA_EMISSAO");
    if (validar_emissao_compra() && !emissaoNota.IsNull() && !emissaoOrdem.IsNull() &&
        emissaoNota.AsDateTime() < emissaoOrdem.AsDateTime()) {
        ui::MessageDlg(u"A emissão da ordem compra ("_s + emissaoOrdem.AsString() +
                           u") não pode ser maior que a emissão da nota ("_s + emissaoNota.AsString() +
                           u") !"_s,
                       ui::mtError, ui::mbOK);
        rtl::Abort();
    }
}

// The link refers to a stored invoice, and what the order form changed in
// the header reaches the database.
void TNota_Entrada_Ordem_Compra::GravaNota()
{
    db::Query& nota = *Editor.MainTable;
    if (!Editando(nota))
        nota.Edit();
    Editor.Grava();
    nota.Edit();
}

void TNota_Entrada_Ordem_Compra::b_add_ordemClick()
{
    if (!b_add_ordem->isEnabled())
        return;
    if (ExisteSQL(
            Banco(),
            u"SELECT 1 FROM KORDA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada"_s,
            {{u"sequencial_nota_entrada"_s, Nota("SEQUENCIAL_NOTA_ENTRADA").Value()}}) &&
        ui::MessageDlg(u"Atencão! Existem itens lançados na Nota de Entrada. Confirmar a Operação ?"_s,
                       ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    GravaNota();

    db::Query& links = Editor.Q_Ordem_Compra_Entregue;
    if (!PermiteVariasOrdens() && links.Active() && !links.IsEmpty()) {
        ui::MessageDlg(kVariasOrdens, ui::mtError, ui::mbOK);
        return;
    }
    links.Close();
    if (!links.GetDatabase())
        links.SetDatabase(&Banco());
    links.ParamByName(u"sequencial_nota_entrada"_s).SetValue(Nota("SEQUENCIAL_NOTA_ENTRADA").Value());
    links.Open();
    m_form->NovoRegistro(links);

    if (Editor.Totais) {
        Editor.Totais->PesoNota();
        Editor.Totais->DBEdit7Exit();
        Editor.Totais->DBEdit29Exit();
    }
    GravaNota();
    HabilitaHistoricoOC();
}

void TNota_Entrada_Ordem_Compra::b_exclui_ordemClick()
{
    db::Query& links = Editor.Q_Ordem_Compra_Entregue;
    if (!b_exclui_ordem->isEnabled() || !links.Active() || links.IsEmpty())
        return;
    m_form->ExcluiRegistro(links);
    HabilitaHistoricoOC();
}

void TNota_Entrada_Ordem_Compra::HabilitaHistoricoOC()
{
    if (!b_Historico_OC)
        return;
    const db::Query& links = Editor.Q_Ordem_Compra_Entregue;
    const db::Query& itens = Editor.Q_Item_Entrada;
    bool mostra = false;
    if (links.Active() && !links.IsEmpty() && itens.Active() && !itens.IsEmpty()) {
        const db::Field* material = itens.FindField(u"CODIGO_MATERIAL"_s);
        mostra = material && !material->IsNull() &&
                 ExisteSQL(Banco(), SQLExisteItemOrdemCompra(),
                           {{u"sequencial_nota_entrada"_s, Nota("SEQUENCIAL_NOTA_ENTRADA").Value()},
                            {u"codigo_material"_s, material->Value()}});
    }
    ui::setShown(b_Historico_OC, mostra);
}

void TNota_Entrada_Ordem_Compra::ReabreItensOrdemCompra()
{
    Q_ItensOrdemCompra.Close();
    Q_ItensOrdemCompra.SetDatabase(&Banco());
    Q_ItensOrdemCompra.ParamByName(u"sequencial_nota_entrada"_s)
        .SetValue(Nota("SEQUENCIAL_NOTA_ENTRADA").Value());
    Q_ItensOrdemCompra.ParamByName(u"codigo_material"_s)
        .SetValue(Editor.Q_Item_Entrada.FieldByName(u"CODIGO_MATERIAL"_s).Value());
    Q_ItensOrdemCompra.Open();
    for (const char16_t* campo : {u"VALOR_UNITARIO", u"FRETE", u"VALOR_IMPOSTOS", u"ACRESCIMO_VALOR",
                                  u"DESCONTO_VALOR", u"VALOR_TOTAL"})
        Q_ItensOrdemCompra.FieldByName(QString::fromUtf16(campo)).DisplayFormat = u"#,###,###,##0.00"_s;
    for (const char16_t* campo : {u"QUANTIDADE", u"QUANTIDADE_RECEBIDA", u"QUANTIDADE_SALDO"})
        Q_ItensOrdemCompra.FieldByName(QString::fromUtf16(campo)).DisplayFormat = u"#,###,###,##0.0000 UN"_s;
}

void TNota_Entrada_Ordem_Compra::b_Historico_OCClick()
{
    if (!Editor.Q_Item_Entrada.Active() || Editor.Q_Item_Entrada.IsEmpty())
        return;
    ReabreItensOrdemCompra();
    if (Q_ItensOrdemCompra.IsEmpty())
        return;
    auto form = std::make_unique<TF_Nota_Entrada_Detalhe_OC_Novo>(DS_ItensOrdemCompra);
    form->AbreNotas(Banco(), Q_ItensOrdemCompra.FieldByName(u"ANO_ORDEM_COMPRA"_s).Value(),
                    Q_ItensOrdemCompra.FieldByName(u"NUMERO_ORDEM_COMPRA"_s).Value(),
                    Q_ItensOrdemCompra.FieldByName(u"CODIGO_MATERIAL"_s).Value());
    form->lblMaterial->setText(Q_ItensOrdemCompra.FieldByName(u"CODIGO_DESCRICAO_MATERIAL"_s).AsString());
    form->ShowModal();
}
