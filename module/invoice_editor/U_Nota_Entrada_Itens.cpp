#include "module/invoice_editor/U_Nota_Entrada_Itens.h"

#include "module/framework/U_Auxiliares.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/invoice_editor/U_Nota_Entrada_Categoria.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Itens_SQL.h"
#include "module/invoice_editor/U_Nota_Entrada_Ordem_Compra.h"
#include "module/invoice_editor/U_Nota_Entrada_Totais.h"
#include "module/invoice_entry/U_Nota_Entrada_SQL.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/db/Database.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Application.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Dialogs.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The search's field choice cannot be typed: only clicked.
class EngoleTeclas : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::KeyPress; }
};

} // namespace

TNota_Entrada_Itens::TNota_Entrada_Itens(TF_Nota_Entrada_Detalhe_Novo& editor)
    : QObject(&editor)
    , DS_Item_Entrada(&editor.Q_Item_Entrada)
    , Editor(editor)
{
    setObjectName(u"Itens"_s);
    Editor.Itens = this;
    PreparaConsulta();
    CriaControles();
    LigaEventos();
    m_item = std::make_unique<TF_Nota_Entrada_Detalhe_Item_Novo>(editor);
    // The checks read the item form's rate edits before the form is shown.
    m_item->DS_Item_Entrada.SetDataSet(&editor.Q_Item_Entrada);
}

TNota_Entrada_Itens::~TNota_Entrada_Itens()
{
    // The editor's own members (its item query among them) are gone when
    // the editor's children are deleted; the grid may be gone too.
    if (m_grade)
        m_grade->setDataSource(nullptr);
}

db::Database& TNota_Entrada_Itens::Banco() const
{
    db::Database* banco = Editor.Q_Item_Entrada.GetDatabase();
    if (!banco)
        banco = Editor.MainTable->GetDatabase();
    return *banco;
}

db::Field& TNota_Entrada_Itens::Item(const char* nome) const
{
    return Editor.Q_Item_Entrada.FieldByName(QString::fromUtf8(nome));
}

db::Field& TNota_Entrada_Itens::Nota(const char* nome) const
{
    return Editor.MainTable->FieldByName(QString::fromUtf8(nome));
}

void TNota_Entrada_Itens::PreparaConsulta()
{
    db::Query& q = Editor.Q_Item_Entrada;
    q.Close();
    q.SQL.SetText(SQLItensNotaEntrada());
    Upd_Item_Entrada.InsertSQL.SetText(SQLUpdInsereItemEntrada());
    Upd_Item_Entrada.ModifySQL.SetText(SQLUpdAlteraItemEntrada());
    Upd_Item_Entrada.DeleteSQL.SetText(SQLUpdExcluiItemEntrada());
    q.SetCachedUpdates(true);
    q.SetUpdateObject(&Upd_Item_Entrada);
}

void TNota_Entrada_Itens::LigaEventos()
{
    db::Query& q = Editor.Q_Item_Entrada;
    const auto liga = [this](db::Dataset::Event& evento, void (TNota_Entrada_Itens::*handler)(db::Dataset&)) {
        evento = [this, handler](db::Dataset& d) { (this->*handler)(d); };
    };
    liga(q.AfterOpen, &TNota_Entrada_Itens::Q_Item_EntradaAfterOpen);
    liga(q.BeforeInsert, &TNota_Entrada_Itens::Q_Item_EntradaBeforeInsert);
    liga(q.AfterInsert, &TNota_Entrada_Itens::Q_Item_EntradaAfterInsert);
    liga(q.BeforeEdit, &TNota_Entrada_Itens::Q_Item_EntradaBeforeEdit);
    liga(q.AfterEdit, &TNota_Entrada_Itens::Q_Item_EntradaAfterEdit);
    liga(q.BeforePost, &TNota_Entrada_Itens::Q_Item_EntradaBeforePost);
    liga(q.AfterPost, &TNota_Entrada_Itens::Q_Item_EntradaAfterPost);
    liga(q.BeforeDelete, &TNota_Entrada_Itens::Q_Item_EntradaBeforeDelete);
    liga(q.AfterDelete, &TNota_Entrada_Itens::Q_Item_EntradaAfterDelete);
    liga(q.BeforeScroll, &TNota_Entrada_Itens::Q_Item_EntradaBeforeScroll);
    liga(q.AfterScroll, &TNota_Entrada_Itens::Q_Item_EntradaAfterScroll);
    // The selection column cannot be ticked while a row is being typed.
    DS_Item_Entrada.OnStateChange = [this](db::DataSource&) {
        if (!grd_ItensEntrada)
            return;
        if (ui::GridColumn* marca = grd_ItensEntrada->ColumnByFieldName(u"SELECIONADO"_s)) {
            marca->ReadOnly = Editando(Editor.Q_Item_Entrada);
            grd_ItensEntrada->applyColumns();
        }
    };

    if (Editor.Totais)
        Editor.Totais->HabilitaDescontoItem = [this](bool habilita) {
            for (ui::DataEdit* e : {m_item->DBEdit12, m_item->DBEdit17})
                if (e)
                    e->setEnabled(habilita);
        };
    if (Editor.Categoria)
        Editor.Categoria->CalculoFaturamento = [] {
            // What the workspace keeps as its invoicing method.
            return BuscaConfiguracao(u"CALCULO_FATURAMENTO"_s).toString();
        };
}

void TNota_Entrada_Itens::CriaControles()
{
    QWidget* pagina = Editor.TabSheetItens;
    if (!pagina)
        return;
    CriaBotoes();
    CriaPesquisa();
    CriaGrade();
    const auto valor = [&](const char* campo) {
        auto* edit = ui::create<ui::DataEdit>(pagina, u"edtValor"_s + QString::fromUtf8(campo));
        edit->setDataSource(&DS_Item_Entrada);
        edit->setDataField(QString::fromUtf8(campo));
        edit->setVisible(false);
        return edit;
    };
    m_valorIcms = valor("VALOR_ICMS_NFE");
    m_valorIpi = valor("VALOR_IPI_NFE");
    m_valorPis = valor("VALOR_PIS_NFE");
    m_valorCofins = valor("VALOR_COFINS_NFE");
}

void TNota_Entrada_Itens::CriaBotoes()
{
    QWidget* pagina = Editor.TabSheetItens;
    Panel7 = ui::create<QWidget>(pagina, u"Panel7"_s);
    auto* botoes = new QHBoxLayout(Panel7);
    botoes->setContentsMargins(0, 0, 0, 0);
    const auto botao = [&](QToolButton*& b, const QString& nome, const QString& texto, const QString& dica) {
        b = ui::create<QToolButton>(Panel7, nome);
        b->setText(texto);
        b->setToolTip(dica);
        botoes->addWidget(b);
    };
    botao(b_add_item, u"b_add_item"_s, u"+"_s, u"Adiciona registro "_s);
    botao(b_modifica_item, u"b_modifica_item"_s, u"..."_s, u"Modifica registro "_s);
    botao(b_exclui_item, u"b_exclui_item"_s, u"-"_s, u"Exclui registro "_s);
    botao(b_MarcarTodos, u"b_MarcarTodos"_s, u"☑"_s, u"Selecionar Todos"_s);
    botao(b_DesmarcarTodos, u"b_DesmarcarTodos"_s, u"☐"_s, u"Desmarcar Todos"_s);
    botoes->addStretch();
    pagina->layout()->addWidget(Panel7);

    connect(b_add_item, &QToolButton::clicked, this, [this] { ui::guard([this] { b_add_itemClick(); }); });
    connect(b_modifica_item, &QToolButton::clicked, this,
            [this] { ui::guard([this] { b_modifica_itemClick(); }); });
    connect(b_exclui_item, &QToolButton::clicked, this,
            [this] { ui::guard([this] { b_exclui_itemClick(); }); });
    connect(b_MarcarTodos, &QToolButton::clicked, this,
            [this] { ui::guard([this] { MarcaTodosItens(1); }); });
    connect(b_DesmarcarTodos, &QToolButton::clicked, this,
            [this] { ui::guard([this] { MarcaTodosItens(0); }); });
}

void TNota_Entrada_Itens::CriaPesquisa()
{
    QWidget* pagina = Editor.TabSheetItens;
    GroupBoxPesquisa = ui::create<QGroupBox>(pagina, u"GroupBoxPesquisa"_s);
    GroupBoxPesquisa->setTitle(u" Pesquisa "_s);
    auto* linha = new QHBoxLayout(GroupBoxPesquisa);
    cbCampoPesq = ui::create<QComboBox>(GroupBoxPesquisa, u"cbCampoPesq"_s);
    cbCampoPesq->addItems({u"Código"_s, u"Descrição"_s});
    cbCampoPesq->installEventFilter(new EngoleTeclas(cbCampoPesq));
    edtPesq = ui::create<QLineEdit>(GroupBoxPesquisa, u"edtPesq"_s);
    linha->addWidget(cbCampoPesq);
    linha->addWidget(edtPesq, 1);
    pagina->layout()->addWidget(GroupBoxPesquisa);
    connect(cbCampoPesq, &QComboBox::activated, this, [this] { ui::guard([this] { cbCampoPesqClick(); }); });
    connect(edtPesq, &QLineEdit::textChanged, this, [this] { ui::guard([this] { edtPesqChange(); }); });
}

void TNota_Entrada_Itens::CriaGrade()
{
    QWidget* pagina = Editor.TabSheetItens;
    grd_ItensEntrada = ui::create<ui::DataGrid>(pagina, u"grd_ItensEntrada"_s);
    ui::DataGrid& g = *grd_ItensEntrada;
    ui::GridColumn marca;
    marca.FieldName = u"SELECIONADO"_s;
    marca.Caption = u" "_s;
    marca.Kind = ui::ColumnKind::CheckBox;
    marca.ValueChecked = u"1"_s;
    marca.ValueUnchecked = u"0"_s;
    g.addColumn(marca);
    const auto colunas = [&g](std::initializer_list<std::pair<const char*, const char*>> lista) {
        const int primeira = g.ColumnCount();
        for (const auto& [campo, titulo] : lista)
            g.addColumn(QString::fromUtf8(campo), QString::fromUtf8(titulo));
        return primeira;
    };
    colunas({{"CODIGO_MATERIAL", "Código"},
             {"CODIGO_MATERIAL_FORNECEDOR", "Cód. Fabricante"},
             {"NOME_MATERIAL", "Nome"},
             {"CODIGO_ALMOXARIFADO", "Almox."},
             {"NOTA_REMESSA", "Nota Remessa"},
             {"QUANTIDADE_CONVERSAO", "Quantidade"},
             {"CODIGO_UNIDADE_MEDIDA", "Und"},
             {"VALOR_UNITARIO_ITEM", "Unitário"},
             {"VALOR_TOTAL", "Valor Total"},
             {"PERCENTUAL_DESCONTO", "% Desconto"},
             {"VALOR_DESCONTO", "Desconto"},
             {"PERCENTUAL_ACRESCIMO", "% Acréscimo"},
             {"VALOR_ACRESCIMO", "Acréscimo"},
             {"VALOR_UNITARIO", "Custo Médio"},
             {"CODIGO_NATUREZA_OPERACAO", "CFOP"},
             {"CODIGO_CONTA_CONTABIL", "Conta Contábil"}});
    const auto banda = [&g](const char* titulo, int primeira) {
        g.addBand({QString::fromUtf8(titulo), primeira, g.ColumnCount() - primeira});
    };
    banda("Item", 0);
    banda("ICMS", colunas({{"CODIGO_SITUACAO_TRIBUTARIA", "CST"},
                           {"BASE_CALCULO_ICMS", "Base Cálculo"},
                           {"ICMS", "Alíquota"},
                           {"REDUCAO_ICMS", "Redução"},
                           {"VALOR_ICMS_NFE", "Valor Imposto"},
                           {"VALOR_ICMS_ISENTAS", "Isentas"},
                           {"VALOR_ICMS_OUTRAS", "Outras"}}));
    banda("IPI", colunas({{"SITUACAO_TRIBUTARIA_IPI", "CST"},
                          {"BASE_CALCULO_IPI", "Base Cálculo"},
                          {"IPI", "Alíquota"},
                          {"VALOR_IPI_NFE", "Valor Imposto"},
                          {"VALOR_IPI_ISENTAS", "Isentas"},
                          {"VALOR_IPI_OUTRAS", "Outras"}}));
    banda("ICMS ST", colunas({{"BASE_CALCULO_ICMS_ST", "Base Cálculo"},
                              {"ALIQUOTA_ICMS_ST", "Alíquota Interna"},
                              {"ALIQUOTA_REDUCAO_ICMS_ST", "Redução"},
                              {"VALOR_ICMS_ST", "Valor Imposto"}}));
    banda("DIFAL", colunas({{"DIFAL_BASE_ICMS_DESTINO", "Base Cálculo"},
                            {"DIFAL_ALIQUOTA_ICMS_DESTINO", "Alíquota Interna"},
                            {"DIFAL_ALIQUOTA_REDUCAO_DESTINO", "Redução"},
                            {"DIFAL_ALIQUOTA_INTERESTADUAL", "Alíquota ICMS"},
                            {"DIFAL_VALOR_ICMS_INICIO", "Valor Remetente"},
                            {"DIFAL_VALOR_ICMS_DESTINO", "Valor Destinatário"},
                            {"DIFAL_VALOR_COMBATE_POBREZA", "Fundo Combate Pobreza"}}));
    banda("PIS", colunas({{"SITUACAO_TRIBUTARIA_PIS", "CST"},
                          {"BASE_CALCULO_PIS", "Base Cálculo"},
                          {"ALIQUOTA_PERCENTUAL_PIS", "Alíquota"},
                          {"BASE_PIS_MI", "MI"},
                          {"BASE_PIS_NT", "NT"},
                          {"BASE_PIS_EX", "EX"},
                          {"BASE_CREDITO_PIS", "Base Crédito"},
                          {"VALOR_CREDITO_PIS", "Valor Crédito"}}));
    banda("COFINS", colunas({{"SITUACAO_TRIBUTARIA_COFINS", "CST"},
                             {"BASE_CALCULO_COFINS", "Base Cálculo"},
                             {"ALIQUOTA_PERCENTUAL_COFINS", "Alíquota"},
                             {"BASE_COFINS_MI", "MI"},
                             {"BASE_COFINS_NT", "NT"},
                             {"BASE_COFINS_EX", "EX"},
                             {"BASE_CREDITO_COFINS", "Base Crédito"},
                             {"VALOR_CREDITO_COFINS", "Valor Crédito"}}));
    g.setDataSource(&DS_Item_Entrada);
    m_grade = grd_ItensEntrada;
    pagina->layout()->addWidget(grd_ItensEntrada);

    PopupMenu4 = new QMenu(grd_ItensEntrada);
    PopupMenu4->setObjectName(u"PopupMenu4"_s);
    Adiciona3 = PopupMenu4->addAction(u"Adiciona"_s);
    Modifica3 = PopupMenu4->addAction(u"Modifica"_s);
    Exclui3 = PopupMenu4->addAction(u"Exclui"_s);
    Adiciona3->setObjectName(u"Adiciona3"_s);
    Modifica3->setObjectName(u"Modifica3"_s);
    Exclui3->setObjectName(u"Exclui3"_s);
    connect(Adiciona3, &QAction::triggered, b_add_item, &QToolButton::click);
    connect(Modifica3, &QAction::triggered, b_modifica_item, &QToolButton::click);
    connect(Exclui3, &QAction::triggered, b_exclui_item, &QToolButton::click);
    g.view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(g.view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        PopupMenu4->popup(grd_ItensEntrada->view()->viewport()->mapToGlobal(p));
    });
    g.OnDblClick = [this](ui::DataGrid*) { b_modifica_item->click(); };
    // The user may group the items by a column; a closed group hides the
    // purchase-order history of the row it held.
    g.setGroupingEnabled(true);
    g.OnGroupCollapsed = [this](ui::DataGrid*, int) {
        if (Editor.OrdemCompra && Editor.OrdemCompra->b_Historico_OC)
            ui::setShown(Editor.OrdemCompra->b_Historico_OC, false);
    };
}

void TNota_Entrada_Itens::ReabreItens()
{
    db::Query& q = Editor.Q_Item_Entrada;
    q.Close();
    if (!q.GetDatabase())
        q.SetDatabase(Editor.MainTable->GetDatabase());
    q.ParamByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).SetValue(Nota("SEQUENCIAL_NOTA_ENTRADA").Value());
    q.Open();
}

// The header is stored before its first item, so the item's key links to a stored invoice.
void TNota_Entrada_Itens::b_add_itemClick()
{
    if (!b_add_item->isEnabled())
        return;
    db::Query& nota = *Editor.MainTable;
    if (!Editando(nota))
        nota.Edit();
    Editor.Grava();
    nota.Edit();
    if (!Editor.Q_Item_Entrada.Active())
        ReabreItens();
    m_item->NovoRegistro(Editor.Q_Item_Entrada);
    if (m_notaPendente)
        AtualizaNotaAposItem();
    Editor.habilitaDesabilitaCampos();
    ReabreItens();
}

void TNota_Entrada_Itens::b_modifica_itemClick()
{
    if (!b_modifica_item->isEnabled() || !Editor.Q_Item_Entrada.Active() || Editor.Q_Item_Entrada.IsEmpty())
        return;
    HabilitaCodigoAlteracao();
    vNotaImportadaXML = false;
    // The item form's show lays out the code controls for any item; the
    // change command's are laid over them.
    m_item->CodigoDaAlteracao = [this] { HabilitaCodigoAlteracao(); };
    struct Solta {
        TF_Nota_Entrada_Detalhe_Item_Novo& item;
        ~Solta() { item.CodigoDaAlteracao = nullptr; }
    } solta{*m_item};
    m_item->AlteraRegistro(Editor.Q_Item_Entrada);
    if (m_notaPendente)
        AtualizaNotaAposItem();
    ReabreItens();
}

// A stored item keeps its material: its stock room may change, the material
// lookup is off.
void TNota_Entrada_Itens::HabilitaCodigoAlteracao()
{
    m_item->DBEdit11->setEnabled(true);
    ui::setControlColor(m_item->DBEdit11, ui::clWindow);
    m_item->b_almoxarifado->setEnabled(true);
    m_item->b_fornecedor->setEnabled(false);
    Item("CODIGO_MATERIAL").ReadOnly = true;
}

void TNota_Entrada_Itens::b_exclui_itemClick()
{
    db::Query& q = Editor.Q_Item_Entrada;
    if (!q.Active() || q.IsEmpty() || !b_exclui_item->isEnabled())
        return;
    if (Nota("IMPORTADA").AsInteger() == 1 && QuantidadeItensSelecionados() != q.RecordCount()) {
        ui::MessageDlg(
            u"Atenção! \nSelecione Todos os itens para realizar a exclusão.\nNão é permitido excluir "
            "itens individuais quando a Nota Fiscal for importada por XML"_s,
            ui::mtWarning, ui::mbOK);
        rtl::Abort();
    }
    if (QuantidadeItensSelecionados() == 0) {
        ui::MessageDlg(u"Não há ítens selecionados!"_s, ui::mtInformation, ui::mbOK);
        return;
    }
    if (ui::MessageDlg(u"Deseja excluir todos os registros selecionados?"_s, ui::mtConfirmation,
                       ui::mbYesNo) != ui::mrYes)
        return;
    q.DisableControls();
    try {
        q.First();
        while (!q.Eof()) {
            if (Item("SELECIONADO").AsInteger() != 1) {
                q.Next();
                continue;
            }
            // Each item goes on its own: a refused confirmation stops the walk
            // and keeps the items deleted before it.
            db::Database& banco = Banco();
            banco.StartTransaction();
            try {
                q.Delete();
                q.ApplyUpdates();
                banco.Commit();
            } catch (...) {
                if (banco.InTransaction())
                    banco.Rollback();
                q.CancelUpdates();
                throw;
            }
            q.CommitUpdates();
        }
    } catch (...) {
        q.EnableControls();
        throw;
    }
    q.EnableControls();
}

int TNota_Entrada_Itens::QuantidadeItensSelecionados()
{
    db::Query& q = Editor.Q_Item_Entrada;
    if (!q.Active())
        return 0;
    const db::Field& marca = Item("SELECIONADO");
    int selecionados = 0;
    for (int linha = 0; linha < q.RecordCount(); ++linha)
        if (q.ValueAt(linha, marca).toInt() == 1)
            ++selecionados;
    return selecionados;
}

void TNota_Entrada_Itens::MarcaTodosItens(int valor)
{
    db::Query& q = Editor.Q_Item_Entrada;
    if (!q.Active() || q.IsEmpty())
        return;
    const int linha = q.RecNo();
    q.DisableControls();
    const auto termina = [&] {
        q.SetRecNo(linha);
        q.EnableControls();
        Editor.vSelecao = false;
    };
    try {
        q.First();
        while (!q.Eof()) {
            q.Edit();
            Item("SELECIONADO").SetAsInteger(valor);
            Editor.vSelecao = true;
            q.Post();
            q.Next();
        }
    } catch (...) {
        termina();
        throw;
    }
    termina();
}

void TNota_Entrada_Itens::cbCampoPesqClick()
{
    edtPesq->clear();
    if (edtPesq->isVisible() && edtPesq->isEnabled())
        edtPesq->setFocus();
}

void TNota_Entrada_Itens::edtPesqChange()
{
    const QString texto = edtPesq->text();
    db::Query& q = Editor.Q_Item_Entrada;
    if (texto.isEmpty() || !q.Active())
        return;
    const rtl::Variant nota = Nota("SEQUENCIAL_NOTA_ENTRADA").Value();
    const int opcoes = db::LocateCaseInsensitive | db::LocatePartialKey;
    if (cbCampoPesq->currentIndex() == 0) {
        bool numero = false;
        double codigo = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(texto.trimmed(), &numero);
        if (!numero) {
            ui::MessageDlg(u"O valor inserido não é válido. Por favor, insira um número ou escolha a opção "
                           "\"DESCRIÇÃO\" no campo de Pesquisa"_s,
                           ui::mtWarning, ui::mbOK);
            codigo = 0;
        }
        try {
            q.Locate(u"SEQUENCIAL_NOTA_ENTRADA;CODIGO_MATERIAL"_s, {nota, rtl::Variant(codigo)}, opcoes);
        } catch (const std::exception&) {
            edtPesq->clear();
        }
        return;
    }
    q.Locate(u"SEQUENCIAL_NOTA_ENTRADA;NOME_MATERIAL"_s, {nota, rtl::Variant(texto)}, opcoes);
}

bool TNota_Entrada_Itens::existemItensCompostos()
{
    return ExisteSQL(Banco(),
                     u"SELECT 1\n"
                     "  FROM KORDA_MAT.ITEM_ENTRADA I\n"
                     "  JOIN KORDA_VEN.PRODUTO P ON P.CODIGO_MATERIAL = I.CODIGO_MATERIAL\n"
                     " WHERE I.SEQUENCIAL_NOTA_ENTRADA = :p_sequencial_nota_entrada\n"
                     "   AND P.ROMANEIO_COMPOSICAO = 1\n"
                     "UNION ALL\n"
                     "SELECT 1\n"
                     "  FROM KORDA_MAT.ITEM_ENTRADA I\n"
                     "  JOIN KORDA_VEN.PRODUTO P ON P.CODIGO_MATERIAL = I.CODIGO_MATERIAL\n"
                     " WHERE I.SEQUENCIAL_NOTA_ENTRADA = :p_sequencial_nota_entrada\n"
                     "   AND P.ROMANEIO_COMPOSICAO = 0\n"
                     "   AND EXISTS (SELECT 1 FROM KORDA_VEN.COMPOSICAO C\n"
                     "                WHERE C.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO)"_s,
                     {{u"p_sequencial_nota_entrada"_s, Nota("SEQUENCIAL_NOTA_ENTRADA").Value()}});
}

void TNota_Entrada_Itens::TabItensAtiva()
{
    if (!cbCampoPesq)
        return;
    cbCampoPesq->setCurrentIndex(0);
    edtPesq->clear();
    if (Editor.TabSheetItens->isEnabled() && edtPesq->isVisible() && edtPesq->isEnabled())
        edtPesq->setFocus();
    if (ui::GridColumn* remessa = grd_ItensEntrada->ColumnByFieldName(u"NOTA_REMESSA"_s)) {
        remessa->Visible = Editor.vRealizaApontamentoRetornoNotaRemessa == 1;
        grd_ItensEntrada->applyColumns();
    }
}
