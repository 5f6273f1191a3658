/*
 * Edits one row of an invoice item's cost distribution: its amount, asset, account and cost
 * object, plus fuel or service order data when the invoice category asks for them. The controls
 * are bound to the row held by the item form, and FormShow must run first, since it reads the
 * chart mode and decides which groups are visible. A lookup button writes the chosen code into the
 * row and then calls the exit handler of that field, so picked and typed codes pass the same
 * check. Those handlers stop with Abort on a bad code, or else store the description that
 * MostraTextos displays.
 */
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo.h"
#include "module/invoice_items/U_Item_Entrada_Controles.h"

#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_PesquisaGlobal.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/invoice_entry/U_Nota_Entrada_SQL.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/db/Database.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/FormatFloat.h"
#include "platform/ui/Application.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/Dialogs.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

// The constructor does not set this pointer; the destructor resets it when it refers to the form
// being destroyed.
TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo*
    F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo = nullptr;

namespace {

// A lookup's choice, or null; the statement's other parameters are bound values.
rtl::Variant pesquisa(const QString& sql, int resultado, const std::function<void(db::Query&)>& vincula)
{
    // When the shared search form does not exist, a temporary one serves this call and is
    // destroyed on return.
    std::unique_ptr<TF_PesquisaGlobal> proprio;
    TF_PesquisaGlobal* p = F_PesquisaGlobal;
    if (!p) {
        proprio = std::make_unique<TF_PesquisaGlobal>();
        p = proprio.get();
    }
    // The order counts: the query is closed before its text changes, and values are bound after
    // the text is set, because the parameters are those the new statement names.
    p->Query.Close();
    p->Query.SQL.SetText(sql);
    vincula(p->Query);
    // Result columns count from 1 here: the callers pass 2 to get the code, which follows the
    // description in their statements.
    p->ResultField = resultado;
    p->WordSearch = true;
    return p->Open();
}

} // namespace

// The item form is kept by reference and its data source feeds the edits, so Item must outlive
// this form.
TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::
    TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo(TF_Nota_Entrada_Detalhe_Item_Novo& Item)
    : TF_DetailGrid2(nullptr)
    , m_item(Item)
{
    setObjectName(u"F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo"_s);
    setWindowTitle(u"Detalhes da Distribuição Financeira"_s);
    auto* coluna = new QVBoxLayout(Panel_Client);
    // The parent must already have a QGridLayout, as the cast is unchecked. In a row of that grid
    // the label takes column 0 and the edit column 1; botao and texto then fill columns 2 and 3.
    // The label is handed back when the caller needs to hide it later.
    const auto edit = [&](QWidget* pai, const char* nome, const char* campo, const QString& rotulo, int linha,
                          QLabel** label = nullptr) {
        auto* grade = static_cast<QGridLayout*>(pai->layout());
        auto* l = new QLabel(rotulo, pai);
        grade->addWidget(l, linha, 0);
        if (label)
            *label = l;
        auto* e = ui::create<ui::DataEdit>(pai, QString::fromUtf8(nome));
        e->setDataSource(&Item.DS_Objeto_Custo_Empenho);
        e->setDataField(QString::fromUtf8(campo));
        grade->addWidget(e, linha, 1);
        return e;
    };
    const auto botao = [&](QWidget* pai, const char* nome, int linha) {
        auto* b = ui::create<QToolButton>(pai, QString::fromUtf8(nome));
        b->setText(u"..."_s);
        static_cast<QGridLayout*>(pai->layout())->addWidget(b, linha, 2);
        return b;
    };
    const auto texto = [&](QWidget* pai, int linha) {
        auto* t = new QLabel(pai);
        static_cast<QGridLayout*>(pai->layout())->addWidget(t, linha, 3);
        return t;
    };
    // Constructing the grid with the group box as parent installs it as the box's layout, which
    // edit, botao and texto then fetch. A box made without it would give them a null layout.
    const auto grupo = [&](const char* nome, const QString& titulo) {
        auto* g = ui::create<QGroupBox>(Panel_Client, QString::fromUtf8(nome));
        g->setTitle(titulo);
        new QGridLayout(g);
        coluna->addWidget(g);
        return g;
    };

    auto* topo = new QWidget(Panel_Client);
    new QGridLayout(topo);
    coluna->addWidget(topo);
    DBEdit3 = edit(topo, "DBEdit3", "VALOR", u"Valor"_s, 0);
    static_cast<QGridLayout*>(topo->layout())->addWidget(new QLabel(u"Distribuído R$ "_s, topo), 0, 2);
    lblDistribuido = ui::create<QLabel>(topo, u"lblDistribuido"_s);
    static_cast<QGridLayout*>(topo->layout())->addWidget(lblDistribuido, 0, 3);
    static_cast<QGridLayout*>(topo->layout())->addWidget(new QLabel(u"A Distribuir R$ "_s, topo), 0, 4);
    lblADistribuir = ui::create<QLabel>(topo, u"lblADistribuir"_s);
    static_cast<QGridLayout*>(topo->layout())->addWidget(lblADistribuir, 0, 5);

    gpbDestino = grupo("gpbDestino", u"Destino"_s);
    DBEdit4 = edit(gpbDestino, "DBEdit4", "CODIGO_BEM", u"Bem"_s, 0, &lblBem);
    b_equipamento = botao(gpbDestino, "b_equipamento", 0);
    txtBem = texto(gpbDestino, 0);
    DBEdit2 = edit(gpbDestino, "DBEdit2", "CODIGO_EMPENHO", u"Conta Contábil"_s, 1);
    b_empenho = botao(gpbDestino, "b_empenho", 1);
    txtEmpenho = texto(gpbDestino, 1);
    DBEdit1 = edit(gpbDestino, "DBEdit1", "CODIGO_OBJETO_CUSTO", u"Objeto Custo"_s, 2);
    b_objeto_custo = botao(gpbDestino, "b_objeto_custo", 2);
    txtObjetoCusto = texto(gpbDestino, 2);

    gpbFrotas = grupo("gpbFrotas", u"Frotas"_s);
    edtQuantidadeComb = edit(gpbFrotas, "edtQuantidadeComb", "QUANTIDADE_COMBUSTIVEL", u"Quantidade"_s, 0);
    edtKMAtual = edit(gpbFrotas, "edtKMAtual", "KM_ATUAL", u"KM Atual"_s, 1);
    grpManutencaoIndustrial = grupo("grpManutencaoIndustrial", u"Manutenção Industrial"_s);
    DBEditNROS =
        edit(grpManutencaoIndustrial, "DBEditNROS", "NUM_OS_MANUTENCAO_INDUSTRIAL", u"Ordem Serviço"_s, 0);
    // This edit and DBEdit5 are bound to the same quantity field. That works because FormShow
    // reveals at most one of the two service order groups.
    DBEditQTOS = edit(grpManutencaoIndustrial, "DBEditQTOS", "QUANTIDADE_OS_MANUTENCAO", u"Quantidade"_s, 1);
    gpOrdemServicoFrotas = grupo("gpOrdemServicoFrotas", u"Ordem de Serviço Frotas"_s);
    DBEdit6 = edit(gpOrdemServicoFrotas, "DBEdit6", "NUM_OS_FROTAS", u"Ordem Serviço"_s, 0);
    DBEdit5 = edit(gpOrdemServicoFrotas, "DBEdit5", "QUANTIDADE_OS_MANUTENCAO", u"Quantidade"_s, 1);
    coluna->addStretch(1);

    connect(b_empenho, &QToolButton::clicked, this, [this] { ui::guard([this] { b_empenhoClick(); }); });
    connect(b_objeto_custo, &QToolButton::clicked, this,
            [this] { ui::guard([this] { b_objeto_custoClick(); }); });
    connect(b_equipamento, &QToolButton::clicked, this,
            [this] { ui::guard([this] { b_equipamentoClick(); }); });
    ui::events(DBEdit2).OnExit = [this](QObject* s) { DBEdit2Exit(s); };
    ui::events(DBEdit1).OnExit = [this](QObject* s) { DBEdit1Exit(s); };
    ui::events(DBEdit4).OnExit = [this](QObject* s) { DBEdit4Exit(s); };
    ui::events(DBEditNROS).OnExit = [this](QObject* s) { DBEditNROSExit(s); };
    // Leaving any of these five edits refreshes the distributed and remaining totals.
    for (ui::DataEdit* e : {DBEdit3, edtQuantidadeComb, edtKMAtual, DBEditQTOS, DBEdit5})
        ui::events(e).OnExit = [this](QObject* s) { DBEdit3Exit(s); };
    // F3 acts as the lookup button of the field. Testing the button's state means that a lock set
    // by Trava or verifica_conta_contabil holds for the keyboard too.
    const auto f3 = [](QToolButton* b) {
        return [b](QObject*, int& key, Qt::KeyboardModifiers) {
            if (key == Qt::Key_F3 && b->isEnabled())
                b->click();
        };
    };
    ui::events(DBEdit1).OnKeyDown = f3(b_objeto_custo);
    ui::events(DBEdit2).OnKeyDown = f3(b_empenho);
    ui::events(DBEdit4).OnKeyDown = f3(b_equipamento);
    CriaOrdensServico();
    FirstTabField = DBEdit3;
    resize(600, 276);
}

TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::
    ~TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo()
{
    // The data source belongs to the item form, while the child widgets are destroyed after this
    // body, by the base class. Detaching them here keeps them from touching the source during
    // their own destruction.
    for (QWidget* w : findChildren<QWidget*>())
        if (auto* dados = dynamic_cast<ui::DataAware*>(w))
            dados->setDataSource(nullptr);
    if (F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo == this)
        F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo = nullptr;
}

// What the category asks for is not stored apart: this and the next two methods read it from the
// visibility that FormShow set, so their answers have meaning after the form has been prepared for
// the row.
bool TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::PedeBem() const
{
    return ui::isShown(DBEdit4);
}

bool TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::PedeCombustivel() const
{
    return ui::isShown(gpbFrotas);
}

// Covers the industrial order group; the fleet order group is not reported here.
bool TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::PedeManutencao() const
{
    return ui::isShown(grpManutencaoIndustrial);
}

// The total is reopened before the two amounts are read, so the labels do not show figures from
// before the last change. They are formatted with a thousands separator and two decimals.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::Atualiza_Valores()
{
    m_item.ReabreTotalCusto();
    lblDistribuido->setText(rtl::FormatFloat(u",0.00", m_item.Distribuido()));
    lblADistribuir->setText(rtl::FormatFloat(u",0.00", m_item.ADistribuir()));
}

// The texts come from description fields in the row, not from a query. A handler that changes a
// code must therefore store the new description before calling this.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::MostraTextos()
{
    const db::Dataset& d = m_item.Q_Objeto_Custo_Empenho;
    txtEmpenho->setText(d.FieldByName(u"DESCRICAO_EMPENHO"_s).AsString());
    txtObjetoCusto->setText(d.FieldByName(u"DESCRICAO_OBJETO_CUSTO"_s).AsString());
    txtBem->setText(d.FieldByName(u"DESCRICAO_BEM"_s).AsString());
    // Both order labels are optional and may be null. They show the same field, as a row has one
    // service order description.
    for (QLabel* t : {txtOrdemIndustrial, txtOrdemFrotas})
        if (t)
            t->setText(d.FieldByName(u"DESC_ORDEM_SERVICO"_s).AsString());
}

// Locks or frees the main fields and their lookup buttons; locked fields turn bold and navy. The
// exit handlers of the account, cost object and asset test isEnabled, so a lock also stops their
// checks. The service order edits are not in the list and stay open. Unlocking enables the cost
// object button regardless of the account's rule, which must then be applied again.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::Trava(bool travado)
{
    for (QToolButton* b : {b_empenho, b_objeto_custo, b_equipamento})
        b->setEnabled(!travado);
    for (ui::DataEdit* e : {DBEdit1, DBEdit2, DBEdit3, DBEdit4, edtQuantidadeComb, edtKMAtual}) {
        e->setEnabled(!travado);
        QFont fonte = e->font();
        fonte.setBold(travado);
        e->setFont(fonte);
        ui::setControlColor(e, travado ? ui::clMenu : ui::clWindow);
        ui::setFontColor(e, travado ? ui::clNavy : ui::clBlack);
    }
}

// Prepares the form for the current row. Visibility, height and locks are set afresh on each
// showing, so nothing from the previous row remains.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::FormShow(QObject* Sender)
{
    db::Query& linha = m_item.Q_Objeto_Custo_Empenho;
    // Read before anything else because the account rule and the statement builders branch on it.
    plano_contas_unificado = BuscaConfiguracao(u"plano_contas_unificado"_s).toInt();
    // Keeps the amount the row had before editing; a null amount counts as 0.
    m_item.ValorAntigo = linha.FieldByName(u"VALOR"_s).IsNull() ? 0 : linha.FieldByName(u"VALOR"_s).AsFloat();
    FirstTabField = DBEdit3;
    TF_DetailGrid2::FormShow(Sender);
    Atualiza_Valores();
    // An existing row gets its account loaded at once in chart mode 1, which also settles whether
    // its cost object may be changed.
    if (linha.State() == db::DataSetState::Edit && plano_contas_unificado == 1)
        verifica_conta_contabil(linha.FieldByName(u"CODIGO_EMPENHO"_s).Value());

    db::Query categoria(&DataModule_Library->Database1);
    categoria.SQL.SetText(
        u"SELECT NVL(C.INFORMAR_EQUIPAMENTO_ITEM, 0) INFORMAR_EQUIPAMENTO, C.EXIGE_OS_MNT_APLICACAO_DIRETA,\n"
        u"       C.TIPO_OS_APLICACAO_DIRETA\n"
        u"  FROM KORDA_MAT.NOTA_ENTRADA N\n"
        u"  JOIN KORDA_MAT.CATEGORIA_NOTA_ENTRADA C\n"
        u"    ON C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA\n"
        u" WHERE N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"_s);
    // The invoice number is taken from the parameter the row query was opened with, so it is
    // available even when a new row has not filled its own field.
    categoria.ParamByName(u"SEQUENCIAL_NOTA_ENTRADA"_s)
        .SetValue(linha.ParamByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).Value());
    categoria.Open();
    const bool equipamento = categoria.FieldByName(u"INFORMAR_EQUIPAMENTO"_s).AsInteger() == 1;
    // The four asset controls are shown or hidden together. When hidden, PedeBem answers false and
    // DBEdit4Exit returns at once.
    for (QWidget* w : {static_cast<QWidget*>(lblBem), static_cast<QWidget*>(DBEdit4),
                       static_cast<QWidget*>(b_equipamento), static_cast<QWidget*>(txtBem)})
        ui::setShown(w, equipamento);
    // Fuel data needs both conditions: a category that asks for equipment and a material of the
    // fuel family.
    const bool frotas = equipamento && m_item.MaterialFamiliaCombustivel();
    ui::setShown(gpbFrotas, frotas);
    // The height restarts from a fixed value, 352 with the fuel group or 276 without. An order
    // group adds its own height to that below, so repeated showings do not make the window grow.
    resize(width(), frotas ? 352 : 276);
    Trava(false);
    ui::setShown(grpManutencaoIndustrial, false);
    ui::setShown(gpOrdemServicoFrotas, false);
    // The order type selects the group: M shows the industrial one, F the fleet one, and another
    // value leaves both hidden.
    if (categoria.FieldByName(u"EXIGE_OS_MNT_APLICACAO_DIRETA"_s).AsInteger() == 1) {
        const QString tipo = categoria.FieldByName(u"TIPO_OS_APLICACAO_DIRETA"_s).AsString();
        if (tipo == u"M") {
            ui::setShown(grpManutencaoIndustrial, true);
            resize(width(), height() + grpManutencaoIndustrial->sizeHint().height());
            // A proposed order is meant for a new row; an existing one keeps the order it was
            // saved with.
            if (linha.State() == db::DataSetState::Insert)
                PropoeOrdemIndustrial();
        } else if (tipo == u"F") {
            ui::setShown(gpOrdemServicoFrotas, true);
            resize(width(), height() + gpOrdemServicoFrotas->sizeHint().height());
        }
    }
    // A row made from CT-e trip expenses keeps what the expenses said.
    Trava(m_item.Q_Viagem_Despesa.Active() && !m_item.Q_Viagem_Despesa.IsEmpty() &&
          linha.State() != db::DataSetState::Insert);
    // Shown before the check that follows, because that check can abort and would leave the labels
    // with the previous row's texts.
    MostraTextos();
    // Must come after the locks: Trava(false) has enabled the cost object button, and in chart
    // mode 1 this call applies the account's rule again. If the fields are locked, or the row is
    // not being edited, it returns without effect. A commitment that is no longer allowed is
    // reported as soon as the form opens.
    DBEdit2Exit(nullptr);
}

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::B_NovoClick(QObject* Sender)
{
    // Both tests are needed. With 100.00 distributed and 0 left a new row is refused, but with
    // nothing distributed and 0 left, as for an item without value, the first row can still be
    // added.
    if (m_item.ADistribuir() == 0 && m_item.Distribuido() > 0) {
        ui::MessageDlg(u"Não há mais Saldo a ser Distribuído!!!"_s, ui::mtWarning, ui::mbOK);
        rtl::Abort();
    }
    TF_DetailGrid2::B_NovoClick(Sender);
}

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::b_empenhoClick()
{
    item_entrada::FocaSePuder(DBEdit2);
    const rtl::Variant codigo = pesquisa(SQLEmpenho(false), 2, [this](db::Query& q) { VinculaEmpenho(q); });
    // A null choice means nothing was picked. The row's state is tested as well, since the field
    // can be written only while the row is being edited or inserted.
    if (rtl::VarIsNull(codigo) || !item_entrada::EmEdicao(m_item.Q_Objeto_Custo_Empenho))
        return;
    m_item.Q_Objeto_Custo_Empenho.FieldByName(u"CODIGO_EMPENHO"_s).SetValue(codigo);
    // Writing the field from code does not leave the edit, so its handler is called directly to
    // check the code and fetch the description.
    DBEdit2Exit(DBEdit2);
}

// Checks the commitment in the row against the statement of the current mode. An empty, locked or
// unedited field is left alone, so the user can leave it blank here without a message.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::DBEdit2Exit(QObject*)
{
    db::Query& linha = m_item.Q_Objeto_Custo_Empenho;
    const db::Field& empenho = linha.FieldByName(u"CODIGO_EMPENHO"_s);
    if (!DBEdit2->isEnabled() || empenho.IsNull() || !item_entrada::EmEdicao(linha))
        return;
    // In chart mode 1 a new commitment means a new account, so the cost object and its lock are
    // brought into line with it.
    if (plano_contas_unificado == 1)
        verifica_conta_contabil(empenho.Value());
    db::Query valida(&DataModule_Library->Database1);
    valida.SQL.SetText(SQLEmpenho(true));
    VinculaEmpenho(valida);
    valida.Open();
    // The statement holds all the conditions, so an empty result does not say which one failed;
    // the message lists the likely causes for the mode in use.
    if (valida.IsEmpty()) {
        ui::MessageDlg(
            m_item.cbTipoAplicacao->isChecked()
                ? u"Esta conta contábil pode não estar cadastrada, pode não estar ativa ou pode não estar no "
                  u"grupo famila deste material! Verifique o cadastro de Conta Contábil!"_s
            : plano_contas_unificado != 0
                ? u"Esta conta contábil pode não estar cadastrada, pode não estar ativa ou não estar "
                  u"marcada como visível para o módulo financeiro! Verifique o cadastro de Conta "
                  u"Contábil!"_s
                : u"Este empenho pode não estar cadastrado ou então não permitido para o usuário, pode "
                  u"não estar ativo ou não ser um empenho financeiro! Verifique no cadastro de "
                  u"empenho!"_s,
            ui::mtWarning, ui::mbOK);
        item_entrada::FocaSePuder(DBEdit2);
        rtl::Abort();
    }
    // Reached when the code is accepted; the description is put in the row, from where
    // MostraTextos takes it.
    linha.FieldByName(u"DESCRICAO_EMPENHO"_s)
        .SetValue(BuscaValorCampo(u"KORDA_GER.EMPENHO"_s, u"DESCRICAO"_s, u"CODIGO_EMPENHO"_s, QString(),
                                  empenho.AsString()));
    MostraTextos();
}

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::b_objeto_custoClick()
{
    db::Query& linha = m_item.Q_Objeto_Custo_Empenho;
    // Must precede SQLObjetoCusto, which looks at the loaded account to decide whether its list of
    // objects limits the search. A stale account would offer the objects of another commitment.
    if (plano_contas_unificado == 1)
        verifica_conta_contabil(linha.FieldByName(u"CODIGO_EMPENHO"_s).Value());
    item_entrada::FocaSePuder(DBEdit1);
    const rtl::Variant codigo =
        pesquisa(SQLObjetoCusto(false), 2, [this](db::Query& q) { VinculaEmpenho(q); });
    if (rtl::VarIsNull(codigo) || !item_entrada::EmEdicao(linha))
        return;
    linha.FieldByName(u"CODIGO_OBJETO_CUSTO"_s).SetValue(codigo);
    DBEdit1Exit(DBEdit1);
}

// Checks the cost object with the same statement as the lookup, by code instead of by description,
// so a typed object must also be active and held by the user.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::DBEdit1Exit(QObject*)
{
    db::Query& linha = m_item.Q_Objeto_Custo_Empenho;
    const db::Field& objeto = linha.FieldByName(u"CODIGO_OBJETO_CUSTO"_s);
    if (!DBEdit1->isEnabled() || objeto.IsNull() || !item_entrada::EmEdicao(linha))
        return;
    if (plano_contas_unificado == 1)
        verifica_conta_contabil(linha.FieldByName(u"CODIGO_EMPENHO"_s).Value());
    db::Query valida(&DataModule_Library->Database1);
    valida.SQL.SetText(SQLObjetoCusto(true));
    VinculaEmpenho(valida);
    valida.Open();
    if (valida.IsEmpty()) {
        ui::MessageDlg(u"Objeto Custo não cadastrado ou não permitido para o usuário ou não está Ativo!"_s,
                       ui::mtWarning, ui::mbOK);
        // A read-only field cannot be corrected by typing, so focus goes to the asset instead.
        item_entrada::FocaSePuder(ui::isReadOnly(DBEdit1) ? static_cast<QWidget*>(DBEdit4) : DBEdit1);
        rtl::Abort();
    }
    linha.FieldByName(u"DESCRICAO_OBJETO_CUSTO"_s)
        .SetValue(BuscaValorCampo(u"KORDA_GER.OBJETO_CUSTO"_s, u"DESCRICAO"_s, u"CODIGO_OBJETO_CUSTO"_s,
                                  QString(), objeto.AsString()));
    MostraTextos();
}

namespace {

// Active fleet equipment and industrial objects, with their plate.
const char16_t SQLBens[] =
    u"SELECT * FROM (\n"
    u"SELECT SUBSTR(B.DESCRICAO, 1, 40) \"Descrição\", B.CODIGO_BEM \"Código\", EQ.PLACA \"Placa\",\n"
    u"       B.ID_BEM, EQ.ATIVO_INATIVO ESTADO, B.CODIGO_EMPRESA\n"
    u"  FROM KORDA_FIS.BEM B JOIN KORDA_FRO.EQUIPAMENTO EQ ON EQ.ID_BEM = B.ID_BEM\n"
    u"UNION ALL\n"
    u"SELECT SUBSTR(B.DESCRICAO, 1, 40), B.CODIGO_BEM, '', B.ID_BEM, 'A', B.CODIGO_EMPRESA\n"
    u"  FROM KORDA_FIS.BEM B JOIN KORDA_MAN.OBJETO_INDUSTRIA OI ON OI.ID_BEM = B.ID_BEM) T\n";

} // namespace

// The search covers fleet equipment and industrial objects in one list. The latter carry a fixed
// 'A' as state, so the active filter affects fleet equipment alone. Nothing needs binding beyond
// the search word, hence the empty function.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::b_equipamentoClick()
{
    item_entrada::FocaSePuder(DBEdit4);
    const rtl::Variant codigo =
        pesquisa(QString::fromUtf16(SQLBens) +
                     u" WHERE T.ESTADO = 'A' AND UPPER(T.\"Descrição\") LIKE :WordSearch ORDER BY 1"_s,
                 2, [](db::Query&) {});
    db::Query& linha = m_item.Q_Objeto_Custo_Empenho;
    if (rtl::VarIsNull(codigo) || !item_entrada::EmEdicao(linha))
        return;
    linha.FieldByName(u"CODIGO_BEM"_s).SetValue(codigo);
    DBEdit4Exit(DBEdit4);
}

// Checks the asset and then lets it suggest the cost object. The visibility test keeps an asset
// code in the row from being checked when the category does not ask for one.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::DBEdit4Exit(QObject*)
{
    db::Query& linha = m_item.Q_Objeto_Custo_Empenho;
    const db::Field& codigo = linha.FieldByName(u"CODIGO_BEM"_s);
    if (!DBEdit4->isEnabled() || !ui::isShown(DBEdit4) || codigo.IsNull() || !item_entrada::EmEdicao(linha))
        return;
    rtl::Variant idBem(0.0);
    // Code 0 skips the asset search and its errors, and idBem stays 0 for the cost object query
    // below.
    if (codigo.AsString().trimmed() != u"0") {
        db::Query bem(&DataModule_Library->Database1);
        // The asset may belong to the invoice's company, its branches, its parent or a sister
        // branch. If company 1 has branches 2 and 3, an invoice of 2 can use assets of 2, of 1 as
        // parent, and of 3 through the join of FILIAL with itself. The lookup does not filter by
        // company, so this is where that rule is applied.
        bem.SQL.SetText(
            QString::fromUtf16(SQLBens) +
            u" WHERE T.\"Código\" = :CODIGO\n"
            u"   AND (T.CODIGO_EMPRESA = :EMPRESA\n"
            u"        OR T.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA_FILIAL FROM KORDA_FIS.FILIAL\n"
            u"                                 WHERE CODIGO_EMPRESA = :EMPRESA)\n"
            u"        OR T.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM KORDA_FIS.FILIAL\n"
            u"                                 WHERE CODIGO_EMPRESA_FILIAL = :EMPRESA)\n"
            u"        OR T.CODIGO_EMPRESA IN (SELECT F2.CODIGO_EMPRESA_FILIAL FROM KORDA_FIS.FILIAL F1\n"
            u"                                  JOIN KORDA_FIS.FILIAL F2 ON F2.CODIGO_EMPRESA = "
            u"F1.CODIGO_EMPRESA\n"
            u"                                 WHERE F1.CODIGO_EMPRESA_FILIAL = :EMPRESA))"_s);
        bem.ParamByName(u"CODIGO"_s).SetAsString(codigo.AsString());
        bem.ParamByName(u"EMPRESA"_s).SetValue(m_item.Cabecalho("CODIGO_EMPRESA").Value());
        bem.Open();
        const auto erro = [this](const QString& texto) {
            ui::MessageDlg(texto, ui::mtError, ui::mbOK);
            item_entrada::FocaSePuder(DBEdit4);
            rtl::Abort();
        };
        // The helper leaves through Abort, so the reads after this line have a record to work on.
        if (bem.IsEmpty())
            erro(u"ATENÇÃO: O Bem não foi localizado !"_s);
        if (bem.FieldByName(u"ESTADO"_s).AsString() != u"A")
            erro(u"ATENÇÃO: O Bem encontra-se Inativo no sistema. Verifique!"_s);
        idBem = bem.FieldByName(u"ID_BEM"_s).Value();
        linha.FieldByName(u"DESCRICAO_BEM"_s).SetValue(bem.Fields(0).Value());
    }
    // A read-only cost object was settled by the account rule and must not be replaced by the
    // asset's own.
    if (!ui::isReadOnly(DBEdit1)) {
        const rtl::Variant objeto =
            ValorSQL(DataModule_Library->Database1,
                     u"SELECT CODIGO_OBJETO_CUSTO FROM KORDA_FIS.BEM WHERE ID_BEM = :ID_BEM"_s,
                     {{u"ID_BEM"_s, idBem}});
        // An asset without a cost object gives 0, not null. DBEdit1Exit returns early on null, so
        // the 0 makes it carry on and check the value.
        linha.FieldByName(u"CODIGO_OBJETO_CUSTO"_s).SetValue(objeto.isNull() ? rtl::Variant(0.0) : objeto);
        DBEdit1Exit(DBEdit1);
    }
    MostraTextos();
}

// Unlike the other exit handlers, this one does not warn or abort on an unknown order.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::DBEditNROSExit(QObject*)
{
    db::Query& linha = m_item.Q_Objeto_Custo_Empenho;
    if (!item_entrada::EmEdicao(linha))
        return;
    const rtl::Variant descricao =
        ValorSQL(DataModule_Library->Database1,
                 u"SELECT DESCRICAO FROM KORDA_MAN.ORDEM_SERVICO WHERE NUMERO_ORDEM_SERVICO = :NUMERO"_s,
                 {{u"NUMERO"_s, linha.FieldByName(u"NUM_OS_MANUTENCAO_INDUSTRIAL"_s).Value()}});
    // An unknown or empty number clears both the number and its description, so the row does not
    // keep an order that was not found.
    if (descricao.isNull()) {
        linha.FieldByName(u"DESC_ORDEM_SERVICO"_s).Clear();
        linha.FieldByName(u"NUM_OS_MANUTENCAO_INDUSTRIAL"_s).Clear();
        MostraTextos();
        return;
    }
    linha.FieldByName(u"DESC_ORDEM_SERVICO"_s).SetValue(descricao);
    MostraTextos();
}

// Shared by the amount and quantity edits, but the test is on DBEdit3 whichever of them was left:
// while the amount is locked, the totals are not read again.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::DBEdit3Exit(QObject*)
{
    if (DBEdit3->isEnabled())
        Atualiza_Valores();
}
