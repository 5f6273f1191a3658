#include "module/invoice_editor/U_Nota_Entrada_Custo.h"

#include "module/framework/C_ToolBarStrip.h"
#include "module/framework/U_Auxiliares.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/invoice_editor/U_Nota_Entrada_Auxiliares.h"
#include "module/invoice_editor/U_Nota_Entrada_Custo_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Custo_SQL.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Itens.h"
#include "module/invoice_editor/U_Nota_Entrada_Referencias.h"
#include "module/invoice_editor/U_Nota_Entrada_Titulos.h"
#include "module/invoice_editor/U_Nota_Entrada_Vinculos_Apoio.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/Conversions.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"

#include <QAction>
#include <QBoxLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QToolButton>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;
using rtl::Variant;

namespace {

QToolButton* Botao(QWidget* pai, QBoxLayout* linha, const QString& nome, const QString& texto,
                   const QString& dica = QString())
{
    auto* b = ui::create<QToolButton>(pai, nome);
    b->setText(texto);
    b->setToolTip(dica);
    linha->addWidget(b);
    return b;
}

} // namespace

TNota_Entrada_Custo::TNota_Entrada_Custo(TF_Nota_Entrada_Detalhe_Novo& editor)
    : QObject(&editor)
    , DS_DistribuicaoCusto(&Q_DistribuicaoCusto)
    , DS_Total_Custo(&Q_Total_Custo)
    , Editor(editor)
{
    setObjectName(u"Custo"_s);
    CriaConsultas();
    CriaControles();
    m_form = new TF_Nota_Entrada_Detalhe_Custo_Novo(&editor, *this);
    F_Nota_Entrada_Detalhe_Custo_Novo = m_form;
}

TNota_Entrada_Custo::~TNota_Entrada_Custo()
{
    if (F_Nota_Entrada_Detalhe_Custo_Novo == m_form)
        F_Nota_Entrada_Detalhe_Custo_Novo = nullptr;
    delete m_form;
    if (m_grade)
        m_grade->setDataSource(nullptr);
}

void TNota_Entrada_Custo::CriaConsultas()
{
    Q_DistribuicaoCusto.Name = u"Q_DistribuicaoCusto"_s;
    Q_DistribuicaoCusto.SQL.SetText(SQLDistribuicaoCusto());
    Upd_DistribuicaoCusto.InsertSQL.SetText(SQLInsereDistribuicaoCusto());
    Upd_DistribuicaoCusto.ModifySQL.SetText(SQLAlteraDistribuicaoCusto());
    Upd_DistribuicaoCusto.DeleteSQL.SetText(SQLExcluiDistribuicaoCusto());
    Q_DistribuicaoCusto.SetCachedUpdates(true);
    Q_DistribuicaoCusto.SetUpdateObject(&Upd_DistribuicaoCusto);
    Q_DistribuicaoCusto.AfterInsert = [this](db::Dataset& d) { Q_DistribuicaoCustoAfterInsert(d); };
    Q_DistribuicaoCusto.AfterOpen = [this](db::Dataset& d) { Q_DistribuicaoCustoAfterOpen(d); };
    Q_DistribuicaoCusto.AfterScroll = [this](db::Dataset& d) { Q_DistribuicaoCustoAfterScroll(d); };
    Q_DistribuicaoCusto.BeforePost = [this](db::Dataset& d) { Q_DistribuicaoCustoBeforePost(d); };

    Q_Total_Custo.Name = u"Q_Total_Custo"_s;
    Q_Total_Custo.SQL.SetText(SQLTotalCusto());
    Q_Total_Custo.AfterOpen = [this](db::Dataset& d) { Q_Total_CustoAfterOpen(d); };

    Q_VerificaNotasReferenciadas.Name = u"Q_VerificaNotasReferenciadas"_s;
    Q_VerificaNotasReferenciadas.SQL.SetText(SQLVerificaNotasReferenciadas());
    Q_validaAlteracaoDistribuicao.Name = u"Q_validaAlteracaoDistribuicao"_s;
    Q_validaAlteracaoDistribuicao.SQL.SetText(SQLValidaAlteracaoDistribuicao());
}

void TNota_Entrada_Custo::CriaControles()
{
    QWidget* pagina = Editor.TabSheetCusto;
    GrCusto = ui::create<QGroupBox>(pagina, u"GrCusto"_s);
    GrCusto->setTitle(u" Distribuição Financeira "_s);
    auto* coluna = new QVBoxLayout(GrCusto);
    coluna->setContentsMargins(4, 4, 4, 4);

    CriaTabela(GrCusto);
    coluna->addWidget(pnDistribuicaoFinanceiraTopo);

    pnBotoesCusto = ui::create<QWidget>(GrCusto, u"pnBotoesCusto"_s);
    auto* botoes = new QHBoxLayout(pnBotoesCusto);
    botoes->setContentsMargins(0, 0, 0, 0);
    b_AdicionaCusto = Botao(pnBotoesCusto, botoes, u"b_AdicionaCusto"_s, u"+"_s, u"Adiciona registro "_s);
    b_ModificaCusto = Botao(pnBotoesCusto, botoes, u"b_ModificaCusto"_s, u"..."_s, u"Modifica registro "_s);
    b_ExcluiCusto = Botao(pnBotoesCusto, botoes, u"b_ExcluiCusto"_s, u"-"_s, u"Exclui registro "_s);
    botoes->addStretch();
    coluna->addWidget(pnBotoesCusto);

    view_DistribuicaoCusto = ui::create<ui::DataGrid>(GrCusto, u"view_DistribuicaoCusto"_s);
    ui::DataGrid& g = *view_DistribuicaoCusto;
    g.addColumn(u"CODIGO_EMPENHO"_s, u"Empenho"_s);
    g.addColumn(u"DESCRICAO_EMPENHO"_s, u"Descrição"_s);
    g.addColumn(u"CODIGO_OBJETO_CUSTO"_s, u"Objeto Custo"_s);
    g.addColumn(u"DESCRICAO_OBJETO_CUSTO"_s, u"Descrição Objeto Custo"_s);
    g.addColumn(u"CONTA"_s, u"Conta"_s);
    g.addColumn(u"DESCRICAO_CONTA_CONTABIL"_s, u"Descrição Conta"_s);
    g.addColumn(u"VALOR"_s, u"Valor"_s);
    g.addColumn(u"ORIGEM"_s, u"Origem"_s);
    for (int i = 0; i < g.ColumnCount(); ++i)
        g.Columns(i).ReadOnly = true;
    g.applyColumns();
    g.view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g.setDataSource(&DS_DistribuicaoCusto);
    m_grade = view_DistribuicaoCusto;
    // The change's item-origin test runs even while its button is disabled.
    g.OnDblClick = [this](ui::DataGrid*) { ui::guard([this] { b_ModificaCustoClick(); }); };
    coluna->addWidget(view_DistribuicaoCusto, 1);

    pnTotaisCusto = ui::create<QWidget>(GrCusto, u"pnTotaisCusto"_s);
    auto* totais = new QHBoxLayout(pnTotaisCusto);
    totais->setContentsMargins(0, 0, 0, 0);
    totais->addStretch();
    const auto total = [&](const QString& nome, const QString& rotulo, const QString& campo) {
        totais->addWidget(new QLabel(rotulo, pnTotaisCusto));
        auto* e = ui::create<ui::DataEdit>(pnTotaisCusto, nome);
        e->setDataSource(&DS_Total_Custo);
        e->setDataField(campo);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        totais->addWidget(e);
        return e;
    };
    DBEditDistribuido = total(u"DBEditDistribuido"_s, u"Distribuído R$ "_s, u"VALOR_DISTRIBUIDO"_s);
    DBEditADistribuir = total(u"DBEditADistribuir"_s, u"A Distribuir R$ "_s, u"A_DISTRIBUIR"_s);
    coluna->addWidget(pnTotaisCusto);

    // The distribution comes before the payables on the page.
    if (auto* layout = qobject_cast<QBoxLayout*>(pagina->layout()))
        layout->insertWidget(0, GrCusto);
    else
        pagina->layout()->addWidget(GrCusto);
    CriaMenu();

    LigaClique(b_AdicionaCusto, [this](QObject*) { b_AdicionaCustoClick(); });
    LigaClique(b_ModificaCusto, [this](QObject*) { b_ModificaCustoClick(); });
    LigaClique(b_ExcluiCusto, [this](QObject*) { b_ExcluiCustoClick(); });
}

void TNota_Entrada_Custo::CriaTabela(QWidget* pai)
{
    pnDistribuicaoFinanceiraTopo = ui::create<QWidget>(pai, u"pnDistribuicaoFinanceiraTopo"_s);
    auto* linha = new QHBoxLayout(pnDistribuicaoFinanceiraTopo);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->addWidget(new QLabel(u"Tabela"_s, pnDistribuicaoFinanceiraTopo));
    Edit2 = ui::create<QLineEdit>(pnDistribuicaoFinanceiraTopo, u"Edit2"_s);
    Edit2->setMaximumWidth(90);
    linha->addWidget(Edit2);
    SpeedButton2 = Botao(pnDistribuicaoFinanceiraTopo, linha, u"SpeedButton2"_s, u"..."_s);
    Label39 = ui::create<QLabel>(pnDistribuicaoFinanceiraTopo, u"Label39"_s);
    linha->addWidget(Label39, 1);
    SpeedButton3 = Botao(pnDistribuicaoFinanceiraTopo, linha, u"SpeedButton3"_s, u"Incluir"_s,
                         u"Inclui a Distribuição Financeira com base na Tabela"_s);
    LigaClique(SpeedButton2, [this](QObject*) { SpeedButton2Click(); });
    LigaClique(SpeedButton3, [this](QObject*) { SpeedButton3Click(); });
    ui::events(Edit2).OnExit = [this](QObject*) { Edit2Exit(); };
    ui::events(Edit2).OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F3) {
            key = 0;
            SpeedButton2->click();
        }
    };
}

void TNota_Entrada_Custo::CriaMenu()
{
    PopupMenuCusto = new QMenu(view_DistribuicaoCusto);
    PopupMenuCusto->setObjectName(u"PopupMenuCusto"_s);
    const auto item = [this](QAction*& a, const QString& nome, const QString& texto, QToolButton* b) {
        a = PopupMenuCusto->addAction(texto);
        a->setObjectName(nome);
        connect(a, &QAction::triggered, this, [b] { b->click(); });
    };
    item(MenuItem2, u"MenuItem2"_s, u"Adiciona"_s, b_AdicionaCusto);
    item(MenuItem4, u"MenuItem4"_s, u"Modifica"_s, b_ModificaCusto);
    item(MenuItem5, u"MenuItem5"_s, u"Exclui"_s, b_ExcluiCusto);
    // A disabled button ignores its click; the change's first test does not.
    disconnect(MenuItem4, &QAction::triggered, this, nullptr);
    connect(MenuItem4, &QAction::triggered, this, [this] { ui::guard([this] { b_ModificaCustoClick(); }); });
    view_DistribuicaoCusto->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view_DistribuicaoCusto->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) {
                PopupMenuCusto->popup(view_DistribuicaoCusto->view()->viewport()->mapToGlobal(p));
            });
}

// ---------------------------------------------------------------------------
// The invoice

db::Query& TNota_Entrada_Custo::Nota() const
{
    if (!Editor.MainTable)
        throw std::logic_error("TNota_Entrada_Custo: o editor não tem nota");
    return *Editor.MainTable;
}

Variant TNota_Entrada_Custo::Empresa() const
{
    return Nota().FieldByName(u"CODIGO_EMPRESA"_s).Value();
}

QString TNota_Entrada_Custo::Situacao() const
{
    return Nota().FieldByName(u"SITUACAO"_s).AsString();
}

int TNota_Entrada_Custo::Referenciada() const
{
    if (!Q_VerificaNotasReferenciadas.Active() || Q_VerificaNotasReferenciadas.IsEmpty())
        return 0;
    return int(Q_VerificaNotasReferenciadas.FieldByName(u"REFERENCIADA"_s).AsInteger());
}

void TNota_Entrada_Custo::Vincula(db::Query& q,
                                  std::initializer_list<std::pair<QString, Variant>> valores) const
{
    if (!q.GetDatabase())
        q.SetDatabase(Nota().GetDatabase());
    const auto liga = [&q](const QString& nome, const Variant& valor) {
        if (db::Param* p = q.Params.FindParam(nome))
            p->SetValue(valor);
    };
    liga(u"SEQUENCIAL_NOTA_ENTRADA"_s, Nota().FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).Value());
    liga(u"CODIGO_EMPRESA"_s, Empresa());
    liga(u"USUARIO"_s, UsuarioBanco());
    liga(u"REFERENCIADA"_s, Variant(Referenciada()));
    for (const auto& [nome, valor] : valores)
        liga(nome, valor);
}

bool TNota_Entrada_Custo::DistribuicaoVigente() const
{
    const Variant inicio = BuscaConfiguracao(u"DATA_SISTEMA_CUSTO_NE"_s);
    const db::Field& entrada = Nota().FieldByName(u"DATA_ENTRADA"_s);
    return !inicio.isNull() && !entrada.IsNull() && inicio.toDateTime() <= entrada.AsDateTime();
}

bool TNota_Entrada_Custo::DataAnteriorAoCusto() const
{
    const Variant inicio = BuscaConfiguracao(u"DATA_SISTEMA_CUSTO_NE"_s);
    const db::Field& entrada = Nota().FieldByName(u"DATA_ENTRADA"_s);
    return !inicio.isNull() && !entrada.IsNull() && inicio.toDateTime() > entrada.AsDateTime();
}

void TNota_Entrada_Custo::GravaCabecalho()
{
    db::Query& nota = Nota();
    if (!Editando(nota))
        return;
    Editor.Grava();
    nota.Edit();
}

Variant TNota_Entrada_Custo::DireitoUsuario(const char* coluna) const
{
    db::Query q(Nota().GetDatabase());
    q.SQL.SetText(u"SELECT NVL("_s + QString::fromUtf8(coluna) +
                  u", 0) DIREITO FROM KORDA_RH.FUNCIONARIO WHERE USERNAME = :USUARIO"_s);
    q.ParamByName(u"USUARIO"_s).SetAsString(UsuarioBanco());
    q.Open();
    return q.IsEmpty() ? Variant() : q.Fields(0).Value();
}

// Every title of the invoice is looked at, whichever row the list shows.
bool TNota_Entrada_Custo::TituloAprovado() const
{
    if (BuscaConfiguracao(u"APROVACAO_PAGAMENTO"_s).toInt() != 1)
        return false;
    db::Query& titulos = Editor.Q_Titulo_Pagar;
    if (!titulos.Active() || titulos.IsEmpty())
        return false;
    const int linha = titulos.RecNo();
    bool aprovado = false;
    titulos.DisableControls();
    for (titulos.First(); !titulos.Eof() && !aprovado; titulos.Next()) {
        const QString situacao = titulos.FieldByName(u"SITUACAO_APROVACAO"_s).AsString();
        if ((situacao == u"A" || situacao == u"V") && titulos.FieldByName(u"ORIGEM"_s).AsString() != u"P")
            aprovado = true;
    }
    titulos.SetRecNo(linha);
    titulos.EnableControls();
    if (!aprovado)
        return false;
    const Variant alterar = DireitoUsuario("ALTERAR_DISTRIBUICAO");
    return !alterar.isNull() && alterar.toInt() == 0;
}

// ---------------------------------------------------------------------------
// The shell's steps

void TNota_Entrada_Custo::ReabreVerificaNotasReferenciadas()
{
    Q_VerificaNotasReferenciadas.Close();
    Vincula(Q_VerificaNotasReferenciadas);
    Q_VerificaNotasReferenciadas.Open();
}

void TNota_Entrada_Custo::Mostra()
{
    ReabreVerificaNotasReferenciadas();
    Q_DistribuicaoCusto.Close();
    Q_Total_Custo.Close();
    m_notaTotais = Variant();

    const bool unificado = Editor.plano_contas_unificado == 1;
    const bool itens = Editor.PageControl1->isTabVisible(u"TabSheetItens"_s);
    ui::setShown(pnDistribuicaoFinanceiraTopo, unificado && !itens);
    const QString rotulo = unificado ? u"Conta Contábil"_s : u"Empenho"_s;
    ui::DataGrid& g = *view_DistribuicaoCusto;
    for (int i = 0; i < g.ColumnCount(); ++i) {
        ui::GridColumn& c = g.Columns(i);
        if (c.FieldName == u"CODIGO_EMPENHO")
            c.Caption = rotulo;
        if (c.FieldName == u"CONTA" || c.FieldName == u"DESCRICAO_CONTA_CONTABIL")
            c.Visible = !unificado;
    }
    g.applyColumns();

    const bool inserindo = Nota().State() == db::DataSetState::Insert;
    if (inserindo) {
        const bool definida = !BuscaConfiguracao(u"DATA_SISTEMA_CUSTO_NE"_s).isNull();
        ui::setShown(GrCusto, definida);
        if (definida && Editor.Titulos) {
            TNota_Entrada_Titulos& t = *Editor.Titulos;
            for (QToolButton* b : {t.b_add_vencimento, t.b_modifica_vencimento, t.b_exclui_vencimento})
                b->setEnabled(false);
        }
    } else {
        ui::setShown(GrCusto, DistribuicaoVigente());
    }

    if (unificado && Nota().State() == db::DataSetState::Edit && Editor.Referencias)
        Editor.Referencias->verifica_conta_contabil(Nota().FieldByName(u"CODIGO_EMPENHO"_s).AsFloat());
}

void TNota_Entrada_Custo::TabSheetCustoShow()
{
    ReabreDistribuicao();
    ReabreTotais();
}

void TNota_Entrada_Custo::ReabreDistribuicao()
{
    Q_DistribuicaoCusto.Close();
    Vincula(Q_DistribuicaoCusto);
    Q_DistribuicaoCusto.Open();
}

void TNota_Entrada_Custo::ReabreTotais()
{
    Q_Total_Custo.Close();
    Vincula(Q_Total_Custo);
    m_notaTotais = Nota().FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).Value();
    Q_Total_Custo.Open();
}

// ---------------------------------------------------------------------------
// Dataset events

void TNota_Entrada_Custo::Q_DistribuicaoCustoAfterInsert(db::Dataset& d)
{
    d.FieldByName(u"ID_NOTA_ENTRADA_CUSTO"_s)
        .SetAsFloat(ProximoSequencial(u"KORDA_MAT.SQ_NOTA_ENTRADA_CUSTO"_s));
    d.FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s)
        .SetValue(Nota().FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).Value());
    d.FieldByName(u"ORIGEM"_s).SetAsString(u"M"_s);
    ReabreTotais();
    d.FieldByName(u"VALOR"_s).SetValue(Q_Total_Custo.FieldByName(u"A_DISTRIBUIR"_s).Value());
}

void TNota_Entrada_Custo::Q_DistribuicaoCustoAfterOpen(db::Dataset& d)
{
    d.FieldByName(u"VALOR"_s).DisplayFormat = u",0.00"_s;
    AjustaAltura();
}

void TNota_Entrada_Custo::AjustaAltura()
{
    const int metade = Editor.TabSheetCusto->height() / 2;
    int altura = metade;
    if (Q_DistribuicaoCusto.Active() && !Q_DistribuicaoCusto.IsEmpty()) {
        QTableView* v = view_DistribuicaoCusto->view();
        const int linhas = std::min(10, Q_DistribuicaoCusto.RecordCount());
        const QMargins m = GrCusto->layout()->contentsMargins();
        altura = GrCusto->fontMetrics().height() + m.top() + m.bottom() + pnBotoesCusto->sizeHint().height() +
                 pnTotaisCusto->sizeHint().height() +
                 (pnDistribuicaoFinanceiraTopo->isVisibleTo(GrCusto)
                      ? pnDistribuicaoFinanceiraTopo->sizeHint().height()
                      : 0) +
                 v->horizontalHeader()->sizeHint().height() +
                 linhas * v->verticalHeader()->defaultSectionSize() + 2 * v->frameWidth() +
                 3 * GrCusto->layout()->spacing();
    }
    GrCusto->setFixedHeight(std::max(115, altura));
}

void TNota_Entrada_Custo::Q_DistribuicaoCustoAfterScroll(db::Dataset& d)
{
    if (Situacao().startsWith(u'F'))
        return;
    ReabreTotais();
    const bool automatica = !d.IsEmpty() && d.FieldByName(u"ORIGEM"_s).AsString() == u"A";
    b_ExcluiCusto->setEnabled(!automatica);
    MenuItem5->setEnabled(!automatica);
}

void TNota_Entrada_Custo::Q_Total_CustoAfterOpen(db::Dataset& d)
{
    for (const char* nome : {"VALOR_DISTRIBUIDO", "A_DISTRIBUIR"})
        d.FieldByName(QString::fromUtf8(nome)).DisplayFormat = u",0.00"_s;
    AplicaRegraTitulosPagar();
}

void TNota_Entrada_Custo::AplicaRegraTitulosPagar()
{
    if (!Editor.Titulos || !Editor.MainTable || !Q_Total_Custo.Active() || Q_Total_Custo.IsEmpty() ||
        m_notaTotais != Nota().FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).Value() || !DistribuicaoVigente())
        return;
    TNota_Entrada_Titulos& t = *Editor.Titulos;
    const double saldo = Q_Total_Custo.FieldByName(u"A_DISTRIBUIR"_s).AsFloat();
    const bool ativo = Editor.v_credito_icms_ativo_permanente == 1;
    bool adiciona = false, modifica = false, exclui = false;
    if (saldo != 0) {
        // Payables are entered once the whole value is distributed.
    } else if (!Situacao().startsWith(u'F') && Editor.vObrigatorioTituloPagar != 2) {
        adiciona = modifica = exclui = !ativo;
    } else {
        modifica = !ativo;
    }
    t.b_add_vencimento->setEnabled(adiciona);
    t.b_modifica_vencimento->setEnabled(modifica);
    t.b_exclui_vencimento->setEnabled(exclui);
    t.Adiciona2->setEnabled(adiciona);
    t.Modifica2->setEnabled(modifica);
    t.Exclui2->setEnabled(exclui);
}

// ---------------------------------------------------------------------------
// Add, modify, delete

void TNota_Entrada_Custo::b_AdicionaCustoClick()
{
    if (!vinculos::Habilitado(b_AdicionaCusto))
        return;
    if (DataAnteriorAoCusto())
        vinculos::Recusa(u"Data de Entrada menor que a Data do Sistema de Custo!!!"_s, ui::mtWarning);
    GravaCabecalho();
    ReabreTotais();
    if (Q_Total_Custo.FieldByName(u"A_DISTRIBUIR"_s).AsFloat() == 0 &&
        Q_Total_Custo.FieldByName(u"VALOR_DISTRIBUIDO"_s).AsFloat() > 0)
        vinculos::Recusa(u"Não há mais Saldo a ser Distribuído!!!"_s, ui::mtWarning);
    if (!Q_DistribuicaoCusto.Active())
        ReabreDistribuicao();
    m_form->NovoRegistro(Q_DistribuicaoCusto);
    ReabreDistribuicao();
    ReabreTotais();
}

void TNota_Entrada_Custo::b_ModificaCustoClick()
{
    if (!Q_DistribuicaoCusto.Active() || Q_DistribuicaoCusto.IsEmpty())
        return;
    const db::Field& empenho = Q_DistribuicaoCusto.FieldByName(u"CODIGO_EMPENHO"_s);
    Q_validaAlteracaoDistribuicao.Close();
    Vincula(Q_validaAlteracaoDistribuicao, {{u"CODIGO_EMPENHO"_s, empenho.Value()}});
    Q_validaAlteracaoDistribuicao.Open();
    if (!Q_validaAlteracaoDistribuicao.IsEmpty()) {
        Informa(
            u"Não é permitido alterar esta Distribuição Financeira pois ela é proveniente da distribuição do "
            u"item. Por favor, altere a distribuição pelo item !"_s);
        return;
    }
    if (Q_DistribuicaoCusto.FieldByName(u"ORIGEM"_s).AsString() == u"A") {
        Informa(
            u"Não é permitido alterar esta Distribuição Financeira pois ela é proveniente da distribuição do "
            u"item.\nCaso deseje alterá-lo, verifique as configurações de Conta Contábil e Objeto de Custo "
            u"do "
            u"Material!"_s);
        return;
    }
    if (!vinculos::Habilitado(b_ModificaCusto))
        return;
    if (Editor.Itens)
        Editor.Itens->vNotaImportadaXML = false;
    if (DireitoUsuario("PERMITE_EXCLUIR_DISTRIB_FIN").toInt() == 0) {
        Informa(u"Usuário não possui permissão para alterar a Distribuição Financeira !"_s);
        return;
    }
    if (TituloAprovado()) {
        Informa(
            u"Usuário não possui permissão para alterar a Distribuição Financeira de Títulos Aprovados ou "
            u"Vistados !"_s);
        return;
    }
    // A header that cannot be stored keeps the user's changes, and no row
    // is opened on an invoice whose header was not stored.
    if (Editando(Nota()) && Situacao() != u"F") {
        try {
            GravaCabecalho();
        } catch (const rtl::AbortException&) {
            throw;
        } catch (const std::exception& e) {
            if (!Editando(Nota()))
                Nota().Edit();
            ui::MessageBox(QString::fromUtf8(e.what()), u"Atenção"_s, ui::MB_OK | ui::MB_ICONWARNING);
            return;
        }
    }
    m_form->vchecaFormShow = false;
    m_form->AlteraRegistro(Q_DistribuicaoCusto);
    ReabreTotais();
}

void TNota_Entrada_Custo::b_ExcluiCustoClick()
{
    if (!vinculos::Habilitado(b_ExcluiCusto) || !Q_DistribuicaoCusto.Active() ||
        Q_DistribuicaoCusto.IsEmpty())
        return;
    if (DireitoUsuario("PERMITE_EXCLUIR_DISTRIB_FIN").toInt() == 0) {
        Informa(u"Usuário não possui permissão para excluir a Distribuição Financeira !"_s);
        return;
    }
    if (TituloAprovado()) {
        Informa(
            u"Usuário não possui permissão para excluir a Distribuição Financeira de Títulos Aprovados ou "
            u"Vistados !"_s);
        return;
    }
    m_form->ExcluiRegistro(Q_DistribuicaoCusto);
    ReabreTotais();
}

// ---------------------------------------------------------------------------
// Apportionment tables

void TNota_Entrada_Custo::SpeedButton2Click()
{
    vinculos::Pesquisa<TF_PesquisaGlobal> p(F_PesquisaGlobal);
    p->Query.Close();
    p->Query.SQL.SetText(u"SELECT T.ID_TABELA_RATEIO \"Tabela\", T.DESCRICAO \"Descrição\"\n"
                         u"  FROM KORDA_GER.TABELA_RATEIO T\n"
                         u" WHERE UPPER(T.DESCRICAO) LIKE :WordSearch\n"
                         u" ORDER BY T.DESCRICAO"_s);
    p->ResultField = 1;
    p->WordSearch = true;
    const Variant tabela = p->Open();
    if (tabela.isNull())
        return;
    Edit2->setText(QString::number(qint64(tabela.toFloat())));
    Edit2Exit();
}

void TNota_Entrada_Custo::Edit2Exit()
{
    const QString texto = Edit2->text().trimmed();
    bool numero = false;
    const qint64 id = texto.toLongLong(&numero);
    const Variant descricao = numero ? BuscaValorCampo(u"KORDA_GER.TABELA_RATEIO"_s, u"DESCRICAO"_s,
                                                       u"ID_TABELA_RATEIO"_s, QString(), Variant(double(id)))
                                     : Variant();
    Label39->setText(descricao.isNull() ? QString() : descricao.toString());
}

void TNota_Entrada_Custo::SpeedButton3Click()
{
    if (DataAnteriorAoCusto())
        vinculos::Recusa(u"Data de Entrada menor que a Data do Sistema de Custo!!!"_s, ui::mtWarning);
    GravaCabecalho();
    if (Edit2->text().trimmed().isEmpty())
        return;
    if (ui::MessageDlg(u"Deseja incluir a Distribuição Financeira com base na Tabela "_s + Label39->text() +
                           u"?"_s,
                       ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    const int tabela = rtl::StrToInt(Edit2->text().trimmed());
    db::Query bloco(Nota().GetDatabase());
    bloco.SQL.SetText(
        u"BEGIN\n"
        u"  KORDA_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_NOTA_ENTRADA_CUSTO(:p_id_tabela_rateio,\n"
        u"                                                            :p_sequencial_nota_entrada);\n"
        u"  COMMIT;\n"
        u"END;"_s);
    bloco.ParamByName(u"p_id_tabela_rateio"_s).SetAsInteger(tabela);
    bloco.ParamByName(u"p_sequencial_nota_entrada"_s)
        .SetValue(Nota().FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).Value());
    bloco.ExecSQL();
    ReabreDistribuicao();
    ReabreTotais();
}
