#include "module/invoice_editor/U_Nota_Entrada_Titulos.h"

#include "module/framework/C_ToolBarStrip.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/invoice_editor/U_Nota_Entrada_Auxiliares.h"
#include "module/invoice_editor/U_Nota_Entrada_Compensacao.h"
#include "module/invoice_editor/U_Nota_Entrada_Contrato.h"
#include "module/invoice_editor/U_Nota_Entrada_Custo.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Itens.h"
#include "module/invoice_editor/U_Nota_Entrada_Titulos_SQL.h"
#include "module/invoice_entry/U_Nota_Entrada_SQL.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "module/payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The payable-title list of one action: the global reference is cleared
// before the list (and its detail form) is freed, whichever way the action
// ends.
class ListaDaAcao {
public:
    ListaDaAcao()
        : m_lista(std::make_unique<TF_Titulo_Pagar>())
    {
        F_Titulo_Pagar = m_lista.get();
    }
    ~ListaDaAcao()
    {
        if (F_Titulo_Pagar == m_lista.get())
            F_Titulo_Pagar = nullptr;
        m_lista.reset();
    }
    ListaDaAcao(const ListaDaAcao&) = delete;
    ListaDaAcao& operator=(const ListaDaAcao&) = delete;
    TF_Titulo_Pagar& operator*() const { return *m_lista; }
    TF_Titulo_Pagar* operator->() const { return m_lista.get(); }

private:
    std::unique_ptr<TF_Titulo_Pagar> m_lista;
};

} // namespace

TNota_Entrada_Titulos::TNota_Entrada_Titulos(TF_Nota_Entrada_Detalhe_Novo& editor)
    : QObject(&editor)
    , Editor(editor)
{
    setObjectName(u"Titulos"_s);
    PreparaConsultas();
    CriaControles();
    Contrato = new TNota_Entrada_Contrato(editor, this);
}

TNota_Entrada_Titulos::~TNota_Entrada_Titulos()
{
    // The editor's own members (the payable list among them) go before its
    // children: the grid must not read them then.
    if (m_grade)
        m_grade->setDataSource(nullptr);
}

db::Query& TNota_Entrada_Titulos::Q() const
{
    return Editor.Q_Titulo_Pagar;
}

db::Field& TNota_Entrada_Titulos::Nota(const char* Campo) const
{
    return Editor.MainTable->FieldByName(QString::fromUtf8(Campo));
}

db::Database& TNota_Entrada_Titulos::Banco() const
{
    if (db::Database* banco = Q().GetDatabase())
        return *banco;
    return *Editor.MainTable->GetDatabase();
}

QString TNota_Entrada_Titulos::Situacao() const
{
    return Nota("SITUACAO").AsString();
}

void TNota_Entrada_Titulos::PreparaConsultas()
{
    db::Query& q = Q();
    q.Close();
    q.SQL.SetText(SQLTitulosPagarNota());
    PreparaUpd_Titulo_Pagar(Upd_Titulo_Pagar);
    q.SetCachedUpdates(true);
    q.SetUpdateObject(&Upd_Titulo_Pagar);
    q.AfterOpen = [this](db::Dataset& d) { Q_Titulo_PagarAfterOpen(d); };
    q.AfterInsert = [this](db::Dataset& d) { Q_Titulo_PagarAfterInsert(d); };
    q.BeforePost = [this](db::Dataset& d) { Q_Titulo_PagarBeforePost(d); };
    q.AfterScroll = [this](db::Dataset& d) { Q_Titulo_PagarAfterScroll(d); };
    DS_Titulo_Pagar.SetDataSet(&q);
    Q_VerificaTransportadora.Name = u"Q_VerificaTransportadora"_s;
    Q_VerificaTransportadora.SQL.SetText(SQLVerificaTransportadora());
}

void TNota_Entrada_Titulos::CriaControles()
{
    QWidget* pagina = Editor.tbsTituloPagar;
    GroupBox2 = ui::create<QGroupBox>(pagina, u"GroupBox2"_s);
    GroupBox2->setTitle(u" Titulos a Pagar "_s);
    auto* coluna = new QVBoxLayout(GroupBox2);
    Panel9 = ui::create<QWidget>(GroupBox2, u"Panel9"_s);
    auto* botoes = new QHBoxLayout(Panel9);
    botoes->setContentsMargins(0, 0, 0, 0);
    const auto botao = [&](QToolButton*& b, const QString& nome, const QString& texto, const QString& dica) {
        b = ui::create<QToolButton>(Panel9, nome);
        b->setText(texto);
        b->setToolTip(dica);
        botoes->addWidget(b);
    };
    botao(b_add_vencimento, u"b_add_vencimento"_s, u"Adicionar"_s, u"Adiciona um novo registro"_s);
    botao(b_modifica_vencimento, u"b_modifica_vencimento"_s, u"Modificar"_s, u"Edita o registro corrente"_s);
    botao(b_exclui_vencimento, u"b_exclui_vencimento"_s, u"Excluir"_s, u"Exclui o registro corrente"_s);
    botoes->addStretch();
    coluna->addWidget(Panel9);

    view_Titulo_Pagar = ui::create<ui::DataGrid>(GroupBox2, u"view_Titulo_Pagar"_s);
    ui::DataGrid& g = *view_Titulo_Pagar;
    g.addColumn(u"DATA_VENCIMENTO"_s, u"Vencimento"_s);
    g.addColumn(u"NUMERO_TITULO"_s, u"Título"_s);
    g.addColumn(u"CIFRA"_s, u"Moeda"_s);
    g.addColumn(u"MORA_DIARIA"_s, u"Mora Diária"_s);
    g.addColumn(u"MULTA"_s, u"Multa"_s);
    ui::GridColumn valor;
    valor.FieldName = u"VALOR_TITULO"_s;
    valor.Caption = u"Valor"_s;
    valor.Footer = ui::FooterKind::Sum;
    valor.FooterFormat = u",0.00"_s;
    g.addColumn(valor);
    for (int i = 0; i < g.ColumnCount(); ++i)
        g.Columns(i).ReadOnly = true;
    g.applyColumns();
    g.setFooterVisible(true);
    g.view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g.setDataSource(&DS_Titulo_Pagar);
    m_grade = view_Titulo_Pagar;
    g.OnDblClick = [this](ui::DataGrid*) { ui::guard([this] { view_Titulo_PagarDblClick(); }); };
    coluna->addWidget(view_Titulo_Pagar, 1);
    pagina->layout()->addWidget(GroupBox2);
    CriaMenu();

    connect(b_add_vencimento, &QToolButton::clicked, this,
            [this] { ui::guard([this] { b_add_vencimentoClick(); }); });
    connect(b_modifica_vencimento, &QToolButton::clicked, this,
            [this] { ui::guard([this] { b_modifica_vencimentoClick(); }); });
    connect(b_exclui_vencimento, &QToolButton::clicked, this,
            [this] { ui::guard([this] { b_exclui_vencimentoClick(); }); });
}

void TNota_Entrada_Titulos::CriaMenu()
{
    PopupMenu3 = new QMenu(view_Titulo_Pagar);
    PopupMenu3->setObjectName(u"PopupMenu3"_s);
    const auto item = [this](QAction*& a, const QString& nome, const QString& texto,
                             const QKeySequence& atalho, QToolButton* b) {
        a = PopupMenu3->addAction(texto);
        a->setObjectName(nome);
        a->setShortcut(atalho);
        connect(a, &QAction::triggered, this, [b] {
            if (b->isEnabled())
                b->click();
        });
    };
    item(Adiciona2, u"Adiciona2"_s, u"Adiciona"_s, QKeySequence(Qt::Key_Insert), b_add_vencimento);
    item(Modifica2, u"Modifica2"_s, u"Modifica"_s, QKeySequence(Qt::Key_Return), b_modifica_vencimento);
    item(Exclui2, u"Exclui2"_s, u"Exclui"_s, QKeySequence(Qt::CTRL | Qt::Key_Delete), b_exclui_vencimento);
    view_Titulo_Pagar->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view_Titulo_Pagar->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        PopupMenu3->popup(view_Titulo_Pagar->view()->viewport()->mapToGlobal(p));
    });
}

void TNota_Entrada_Titulos::ReabreTitulos()
{
    db::Query& q = Q();
    q.Close();
    if (!q.GetDatabase())
        q.SetDatabase(Editor.MainTable->GetDatabase());
    q.ParamByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).SetValue(Nota("SEQUENCIAL_NOTA_ENTRADA").Value());
    q.Open();
}

void TNota_Entrada_Titulos::MostraNota()
{
    if (Contrato)
        Contrato->MostraNota();
    if (Editor.Compensacao)
        Editor.Compensacao->MostraNota();
    controlaBotoesTitulosPagar();
}

// ---------------------------------------------------------------------------
// Dataset events

void TNota_Entrada_Titulos::Q_Titulo_PagarAfterOpen(db::Dataset& D)
{
    for (const char* nome : {"VALOR", "VALOR_TITULO", "VALOR_PAGO", "VALOR_TOTAL", "DESPESAS", "ABATIMENTO",
                             "DESCONTO", "MULTA", "MORA_DIARIA"})
        if (db::Field* f = D.FindField(QString::fromUtf8(nome)))
            f->DisplayFormat = u",0.00"_s;
    Q_Titulo_PagarAfterScroll(D);
}

void TNota_Entrada_Titulos::Q_Titulo_PagarAfterInsert(db::Dataset& D)
{
    const auto f = [&D](const char* nome) -> db::Field& { return D.FieldByName(QString::fromUtf8(nome)); };
    f("SEQUENCIAL_TITULO_PAGAR").SetAsFloat(ProximoSequencial(u"KORDA_FIN.SQ_TITULO_PAGAR"_s));
    f("SEQUENCIAL_NOTA_ENTRADA").SetValue(Nota("SEQUENCIAL_NOTA_ENTRADA").Value());
    f("CODIGO_EMPRESA").SetValue(Nota("CODIGO_EMPRESA").Value());
    f("CODIGO_FORNECEDOR").SetValue(Nota("CODIGO_FORNECEDOR").Value());
    f("DATA_EMISSAO").SetValue(Nota("DATA_ENTRADA").Value());
    f("CODIGO_INDICE").SetAsInteger(1);
    f("ORIGEM").SetAsString(u"M"_s);
    f("VALOR").SetValue(Nota("VALOR_TOTAL").Value());
    f("NUMERO_TITULO").SetAsString(NumeroTitulo());
    f("NUMERO_TITULO_BANCO").SetAsString(Nota("NOTA_ENTRADA").AsString());
    f("CODIGO_EMPENHO")
        .SetValue(BuscaValorCampo(u"KORDA_MAT.FORNECEDOR"_s, u"CODIGO_EMPENHO"_s, u"CODIGO_FORNECEDOR"_s,
                                  QString(), Nota("CODIGO_FORNECEDOR").Value()));
    rtl::Variant especie = ValorSQL(Banco(),
                                    u"SELECT E.SEQUENCIAL_ESPECIE_TITULO\n"
                                    u"  FROM KORDA_MAT.CATEGORIA_NOTA_ENTRADA C, KORDA_FIN.ESPECIE_TITULO E\n"
                                    u" WHERE C.SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA\n"
                                    u"   AND E.SEQUENCIAL_ESPECIE_TITULO = C.SEQUENCIAL_ESPECIE_TITULO"_s,
                                    {{u"CATEGORIA"_s, Nota("SEQUENCIAL_CATEGORIA_ENTRADA").Value()}});
    if (especie.isNull())
        especie = BuscaValorCampo(u"KORDA_MAT.PARAMETRO_MATERIAIS"_s, u"SEQUENCIAL_ESPECIE_DEFAULT"_s,
                                  u"CODIGO_EMPRESA"_s, QString(), Nota("CODIGO_EMPRESA").Value());
    f("SEQUENCIAL_ESPECIE_TITULO").SetValue(especie.isNull() ? rtl::Variant(1) : especie);
    db::Query& ordens = Editor.Q_Ordem_Compra_Entregue;
    if (ordens.Active() && !ordens.IsEmpty()) {
        ordens.First();
        const db::Field* ano = ordens.FindField(u"ANO_ORDEM_COMPRA"_s);
        const rtl::Variant empenho =
            ValorSQL(Banco(), u"SELECT KORDA_MAT.F_EMPENHO_SOLICITACAO(:ORDEM, :ANO) FROM DUAL"_s,
                     {{u"ORDEM"_s, ordens.FieldByName(u"NUMERO_ORDEM_COMPRA"_s).Value()},
                      {u"ANO"_s, ano ? ano->Value() : rtl::Variant()}});
        f("CODIGO_EMPENHO").SetValue(empenho.isNull() ? rtl::Variant(0) : empenho);
    }
}

QString TNota_Entrada_Titulos::NumeroTitulo() const
{
    const QString numero = Nota("NOTA_ENTRADA").AsString();
    const db::Field* complemento = Editor.MainTable->FindField(u"NUMERO_COMPLEMENTO"_s);
    if (complemento && !complemento->IsNull() && !complemento->AsString().isEmpty())
        return numero + u" a "_s + complemento->AsString();
    return numero;
}

void TNota_Entrada_Titulos::Q_Titulo_PagarBeforePost(db::Dataset& D)
{
    db::Field& empresa = D.FieldByName(u"CODIGO_EMPRESA"_s);
    empresa.SetValue(BuscaValorCampo(u"KORDA_FIS.EMPRESA"_s, u"Codigo_Empresa"_s, u"Codigo_Empresa"_s,
                                     u"KORDA.PERMISSAO_EMPRESA(Codigo_Empresa) = 1"_s, empresa.Value()));
}

void TNota_Entrada_Titulos::Q_Titulo_PagarAfterScroll(db::Dataset& D)
{
    if (!Editor.MainTable || Situacao().startsWith(u'F'))
        return;
    if (D.Active() && !D.IsEmpty()) {
        const bool imposto = !D.FieldByName(u"SEQUENCIAL_TRIBUTACAO_ENTRADA"_s).IsNull();
        const bool ativo = Editor.v_credito_icms_ativo_permanente != 0;
        b_modifica_vencimento->setEnabled(!ativo);
        b_exclui_vencimento->setEnabled(!imposto && !ativo);
    } else {
        b_modifica_vencimento->setEnabled(false);
        b_exclui_vencimento->setEnabled(false);
    }
    if (Editor.Custo)
        Editor.Custo->AplicaRegraTitulosPagar();
}

void TNota_Entrada_Titulos::controlaBotoesTitulosPagar()
{
    if (Editor.vObrigatorioTituloPagar == 2) {
        for (QToolButton* b : {b_add_vencimento, b_modifica_vencimento, b_exclui_vencimento})
            b->setEnabled(false);
        return;
    }
    if (Editor.Fcontrato_despesa != 1)
        return;
    const bool linhas = Q().Active() && !Q().IsEmpty();
    b_add_vencimento->setEnabled(false);
    b_exclui_vencimento->setEnabled(false);
    b_modifica_vencimento->setEnabled(linhas && Editor.v_credito_icms_ativo_permanente == 0);
}

void TNota_Entrada_Titulos::view_Titulo_PagarDblClick()
{
    if (b_modifica_vencimento->isEnabled())
        b_modifica_vencimento->click();
}

// ---------------------------------------------------------------------------
// Change and delete

bool TNota_Entrada_Titulos::PodeAlterarOuExcluir() const
{
    return Q().Active() && !Q().IsEmpty();
}

void TNota_Entrada_Titulos::DevolveMainTable()
{
    if (Editor.Dados())
        Editor.MainTable = &Editor.Dados()->Q_Nota_Entrada;
}

bool TNota_Entrada_Titulos::AbreListaTitulo(TF_Titulo_Pagar& Lista, const rtl::Variant& Chave, bool Filtro)
{
    if (Filtro)
        Lista.sql_titulo_pagar = Lista.Q_TituloPagar.SQL.Text();
    Lista.Q_Empresa.Open();
    db::Query& q = Lista.Q_TituloPagar;
    q.Close();
    q.ParamByName(u"CHAVE"_s).SetValue(Chave);
    q.ParamByName(u"EMPRESA"_s).SetAsInteger(0);
    q.ParamByName(u"USUARIO"_s).SetAsString(UsuarioBanco());
    for (const char* p : {"ABERTO", "LIQUIDADO", "VENCIDO"})
        q.ParamByName(QString::fromUtf8(p)).SetAsString(u"S"_s);
    q.Open();
    return !q.IsEmpty();
}

void TNota_Entrada_Titulos::b_modifica_vencimentoClick()
{
    if (!b_modifica_vencimento->isEnabled() || !PodeAlterarOuExcluir())
        return;
    ModificaTitulo();
    DevolveMainTable();
    ReabreTitulos();
}

void TNota_Entrada_Titulos::ModificaTitulo()
{
    flag = u"Modifica"_s;
    if (Editor.Itens)
        Editor.Itens->vNotaImportadaXML = false;
    const rtl::Variant chave = Q().FieldByName(u"SEQUENCIAL_TITULO_PAGAR"_s).Value();
    ListaDaAcao lista;
    if (!AbreListaTitulo(*lista, chave, true)) {
        Informa(u"Usuário não possui direitos para alterar este vencimento !"_s);
        return;
    }
    TF_Titulo_Pagar_Detalhe& detalhe = *lista->Detalhe();
    MostraBotao(detalhe.B_Novo, false);
    detalhe.Novo1->setVisible(false);
    detalhe.Novo1->setEnabled(false);
    detalhe.Novo1->setShortcut(QKeySequence());
    detalhe.RG_Origem->dataLink().ReadOnly = true;
    detalhe.RG_Origem->setEnabled(false);
    const QString situacao = Situacao();
    if (situacao.startsWith(u'C') || situacao.startsWith(u'F') || situacao.startsWith(u'R')) {
        detalhe.v_nota_entrada_fechado = true;
    } else {
        // Carrier instalments keep their main data.
        ReabreVerificaTransportadora();
        detalhe.v_nota_entrada_fechado =
            !Q_VerificaTransportadora.IsEmpty() &&
            Q_VerificaTransportadora.FieldByName(u"GERA_TITULO_FRETE_AUTO"_s).AsInteger() == 1;
    }
    lista->B_AlteraClick(lista->B_Altera);
}

void TNota_Entrada_Titulos::b_exclui_vencimentoClick()
{
    if (!b_exclui_vencimento->isEnabled() || !PodeAlterarOuExcluir())
        return;
    b_exclui_vencimento->setEnabled(false);
    try {
        ExcluiTitulo();
    } catch (...) {
        HabilitaExclusaoAoFim();
        throw;
    }
    HabilitaExclusaoAoFim();
    // A receivable compensated against the title left with it.
    if (Editor.Compensacao)
        Editor.Compensacao->ReabreSeVisivel();
}

void TNota_Entrada_Titulos::ExcluiTitulo()
{
    ReabreVerificaTransportadora();
    if (GeraTituloFreteAuto()) {
        ExcluiTitulosTransportadora();
        return;
    }
    const QString origem = Q().FieldByName(u"ORIGEM"_s).AsString();
    if (origem == u"A" || origem == u"T")
        DesvinculaTitulo();
    else
        ExcluiTituloProprio();
}

void TNota_Entrada_Titulos::ExcluiTituloProprio()
{
    const rtl::Variant chave = Q().FieldByName(u"SEQUENCIAL_TITULO_PAGAR"_s).Value();
    const rtl::Variant tributacao = Q().FieldByName(u"SEQUENCIAL_TRIBUTACAO_ENTRADA"_s).Value();
    {
        ListaDaAcao lista;
        if (!AbreListaTitulo(*lista, chave, false))
            Informa(u"Usuário não possui direitos para excluir este vencimento !"_s);
        else if (Editor.nao_gravou_detalhe)
            ExcluiSemPerguntar();
        else
            lista->Detalhe()->ExcluiRegistro(Q());
    }
    AtualizaImpostoTitulo(tributacao);
    DevolveMainTable();
    ReabreTitulos();
    Editor.habilitaDesabilitaCampos();
}

// A title the user left unsaved in the add action goes without a question.
void TNota_Entrada_Titulos::ExcluiSemPerguntar()
{
    db::Database& banco = Banco();
    const bool propria = !banco.InTransaction();
    if (propria)
        banco.StartTransaction();
    try {
        Q().Delete();
        Q().ApplyUpdates();
        if (Editor.OnCommit)
            Editor.OnCommit(true);
        if (propria && banco.InTransaction())
            banco.Commit();
    } catch (...) {
        if (propria && banco.InTransaction())
            banco.Rollback();
        Q().CancelUpdates();
        throw;
    }
    Q().CommitUpdates();
}

void TNota_Entrada_Titulos::AtualizaImpostoTitulo(const rtl::Variant& Tributacao)
{
    db::Query bloco(&Banco());
    bloco.SQL.SetText(SQLAtualizaImpostoTitulo());
    bloco.ParamByName(u"p_sequencial_nota_entrada"_s).SetValue(Nota("SEQUENCIAL_NOTA_ENTRADA").Value());
    bloco.ParamByName(u"p_seq_tributacao_entrada"_s).SetValue(Tributacao);
    const bool linha = Q().Active() && !Q().IsEmpty();
    bloco.ParamByName(u"p_codigo_empresa"_s)
        .SetValue(linha ? Q().FieldByName(u"CODIGO_EMPRESA"_s).Value() : rtl::Variant());
    bloco.ExecSQL();
}

// An advance or contract title is not the invoice's: it only leaves it.
void TNota_Entrada_Titulos::DesvinculaTitulo()
{
    const rtl::Variant chave = Q().FieldByName(u"SEQUENCIAL_TITULO_PAGAR"_s).Value();
    const rtl::Variant fornecedor = Q().FieldByName(u"CODIGO_FORNECEDOR"_s).Value();
    if (Q().FieldByName(u"ORIGEM"_s).AsString() == u"A" &&
        ui::MessageDlg(u"Deseja DESVINCULAR o título de adiantamento da Nota?"_s, ui::mtConfirmation,
                       ui::mbYesNo) != ui::mrYes)
        return;
    db::Database& banco = Banco();
    const bool propria = !banco.InTransaction();
    if (propria)
        banco.StartTransaction();
    try {
        db::Query q(&banco);
        q.SQL.SetText(u"UPDATE KORDA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = NULL\n"
                      u" WHERE SEQUENCIAL_TITULO_PAGAR = :TITULO"_s);
        q.ParamByName(u"TITULO"_s).SetValue(chave);
        q.ExecSQL();
        // The applied row of a supplier-less record goes too.
        q.SQL.SetText(u"DELETE FROM KORDA_MAT.VENCIMENTOS_NOTA\n"
                      u" WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA\n"
                      u"   AND NVL(CODIGO_FORNECEDOR, :FORNECEDOR) = :FORNECEDOR\n"
                      u"   AND SEQUENCIAL_TITULO_PAGAR = :TITULO"_s);
        q.ParamByName(u"NOTA"_s).SetValue(Nota("SEQUENCIAL_NOTA_ENTRADA").Value());
        q.ParamByName(u"FORNECEDOR"_s).SetValue(fornecedor);
        q.ParamByName(u"TITULO"_s).SetValue(chave);
        q.ExecSQL();
        if (propria)
            banco.Commit();
    } catch (...) {
        if (propria && banco.InTransaction())
            banco.Rollback();
        throw;
    }
    ReabreTitulos();
}

void TNota_Entrada_Titulos::HabilitaExclusaoAoFim()
{
    const bool linhas = Q().Active() && !Q().IsEmpty();
    // The current row decides, as on every move: a tax title stays undeletable.
    const bool imposto = linhas && !Q().FieldByName(u"SEQUENCIAL_TRIBUTACAO_ENTRADA"_s).IsNull();
    b_exclui_vencimento->setEnabled(linhas && !imposto && Editor.v_credito_icms_ativo_permanente == 0);
}
