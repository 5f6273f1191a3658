/*
 * Lets the user tick receivable titles and records the ticked ones as compensation of an incoming
 * invoice. The caller sets vSequencialNotaEntrada and calls AbreTitulos before showing the form;
 * the same key serves the query and the later insert. The ticks live in the SELECIONADO column of
 * a query with cached updates, and the mark, invert, count and confirm actions all go through
 * PercorreTitulosVisiveis. Confirming passes the ticked keys to the database through
 * KORDA.CLAUSULA_IN and inserts from there. InseriuCompensacao tells the caller whether titles
 * were added.
 */
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Titulos_Compensacao.h"

#include "module/framework/C_ToolBarStrip.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "module/invoice_editor/U_Nota_Entrada_Adiantamento_SQL.h"
#include "platform/db/Field.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Dialogs.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <vector>

using namespace Qt::StringLiterals;

TF_Nota_Entrada_Detalhe_Titulos_Compensacao* F_Nota_Entrada_Detalhe_Titulos_Compensacao = nullptr;

TF_Nota_Entrada_Detalhe_Titulos_Compensacao::TF_Nota_Entrada_Detalhe_Titulos_Compensacao(QWidget* AOwner)
    : TF_Single_Form(AOwner)
    , DS_Titulo_Compensacao(&Q_Titulo_Compensacao)
{
    setObjectName(u"F_Nota_Entrada_Detalhe_Titulos_Compensacao"_s);
    setWindowTitle(u"Adicionar Títulos a Receber"_s);
    resize(900, 420);
    btnAdiciona =
        AdicionaBotao(ToolBar1, u"btnAdiciona"_s, u"&OK"_s, u"Adiciona à Compensação"_s, 70, 26, B_Sair);
    B_Sair->setText(u"&Cancela"_s);
    LigaClique(btnAdiciona, [this](QObject*) { btnAdicionaClick(); });

    Q_Titulo_Compensacao.Name = u"Q_Titulo_Compensacao"_s;
    Q_Titulo_Compensacao.SQL.SetText(SQLTitulosCompensacaoDisponiveis());
    // Ticking edits and posts rows of the query; with cached updates those posts are held in
    // memory instead of being sent to the database.
    Q_Titulo_Compensacao.SetCachedUpdates(true);
    Q_Titulo_Compensacao.AfterOpen = [](db::Dataset& d) {
        d.FieldByName(u"VALOR_ABERTO"_s).DisplayFormat = u",0.00"_s;
    };

    auto* coluna = new QVBoxLayout(Panel_Client);
    GroupBox1 = new QGroupBox(u" Selecionar Títulos "_s, Panel_Client);
    GroupBox1->setObjectName(u"GroupBox1"_s);
    auto* grupo = new QVBoxLayout(GroupBox1);
    view_Titulo = new ui::DataGrid(GroupBox1);
    view_Titulo->setObjectName(u"view_Titulo"_s);
    // The tick column stores 1 and 0, the values that the marking, inverting and counting code
    // tests for. It is the one column not set read-only.
    ui::GridColumn selecao;
    selecao.FieldName = u"SELECIONADO"_s;
    selecao.Caption = QString();
    selecao.Kind = ui::ColumnKind::CheckBox;
    selecao.ValueChecked = u"1"_s;
    selecao.ValueUnchecked = u"0"_s;
    view_Titulo->addColumn(selecao);
    const struct {
        const char16_t* campo;
        const char16_t* titulo;
    } colunas[] = {
        {u"CODIGO_EMPRESA", u"Empresa"},
        {u"CODIGO_EMPRESA_LOCAL", u"Empresa Local"},
        {u"CODIGO_ESPECIE", u"Espécie"},
        {u"SEQUENCIAL_TITULO_RECEBER", u"Chave"},
        {u"NUMERO_TITULO", u"Título"},
        {u"DATA_EMISSAO", u"Emissão"},
        {u"DATA_VENCIMENTO", u"Vencimento"},
        {u"FAVORECIDO", u"Favorecido"},
        {u"CIFRA", u"Moeda"},
    };
    for (const auto& c : colunas) {
        const int i = view_Titulo->addColumn(QString::fromUtf16(c.campo), QString::fromUtf16(c.titulo));
        view_Titulo->Columns(i).ReadOnly = true;
    }
    ui::GridColumn valor;
    valor.FieldName = u"VALOR_ABERTO"_s;
    valor.Caption = u"Valor"_s;
    valor.ReadOnly = true;
    valor.Footer = ui::FooterKind::Sum;
    valor.FooterFormat = u",0.00"_s;
    view_Titulo->addColumn(valor);
    view_Titulo->applyColumns();
    view_Titulo->setFooterVisible(true);
    view_Titulo->setDataSource(&DS_Titulo_Compensacao);
    grupo->addWidget(view_Titulo);
    auto* botoes = new QHBoxLayout;
    // Takes the member pointer by reference, so the button is created, named, placed in the row
    // and stored in its field in one call.
    const auto botao = [&](QPushButton*& b, const QString& nome, const QString& texto) {
        b = new QPushButton(texto, GroupBox1);
        b->setObjectName(nome);
        botoes->addWidget(b);
    };
    botao(b_MarcarTodos, u"b_MarcarTodos"_s, u"Selecionar Todos"_s);
    botao(b_DesmarcarTodos, u"b_DesmarcarTodos"_s, u"Desmarcar Todos"_s);
    botao(b_InverterSelecao, u"b_InverterSelecao"_s, u"Inverter Seleção"_s);
    botoes->addStretch();
    grupo->addLayout(botoes);
    coluna->addWidget(GroupBox1);
    connect(b_MarcarTodos, &QPushButton::clicked, this,
            [this] { ui::guard([this] { MarcaTodosTitulos(1); }); });
    connect(b_DesmarcarTodos, &QPushButton::clicked, this,
            [this] { ui::guard([this] { MarcaTodosTitulos(0); }); });
    connect(b_InverterSelecao, &QPushButton::clicked, this,
            [this] { ui::guard([this] { InverteSelecaoTitulos(); }); });
    OnShow = ui::method(this, &TF_Nota_Entrada_Detalhe_Titulos_Compensacao::FormShow);
}

// The grid goes before the data source it shows.
TF_Nota_Entrada_Detalhe_Titulos_Compensacao::~TF_Nota_Entrada_Detalhe_Titulos_Compensacao()
{
    // Deleted by hand because the query and data source, being members, go before the base class
    // would delete its child widgets.
    delete view_Titulo;
    if (F_Nota_Entrada_Detalhe_Titulos_Compensacao == this)
        F_Nota_Entrada_Detalhe_Titulos_Compensacao = nullptr;
}

// Sets all four parameters while the query is closed. vSequencialNotaEntrada is not an argument
// and must already hold the invoice's key.
void TF_Nota_Entrada_Detalhe_Titulos_Compensacao::AbreTitulos(const rtl::Variant& Cliente,
                                                              const rtl::Variant& Empresa,
                                                              const rtl::Variant& Moeda)
{
    db::Query& q = Q_Titulo_Compensacao;
    q.Close();
    q.ParamByName(u"CODIGO_CLIENTE"_s).SetValue(Cliente);
    q.ParamByName(u"CODIGO_EMPRESA"_s).SetValue(Empresa);
    q.ParamByName(u"MOEDA"_s).SetValue(Moeda);
    q.ParamByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).SetAsFloat(vSequencialNotaEntrada);
    q.Open();
}

void TF_Nota_Entrada_Detalhe_Titulos_Compensacao::FormShow(QObject*)
{
    // Cleared at each showing, so a result from an earlier use of the form is not taken for a new
    // one.
    InseriuCompensacao = false;
}

// Runs passo on the SELECIONADO field of each row the grid shows, with the query positioned on
// that row, so passo may read its other fields too. A closed query means no calls at all. The
// user's current row is restored after a complete pass, but not after an exception.
template <class F> void TF_Nota_Entrada_Detalhe_Titulos_Compensacao::PercorreTitulosVisiveis(F passo)
{
    db::Query& q = Q_Titulo_Compensacao;
    if (!q.Active())
        return;
    // The keys are copied before anything moves, because Locate changes the current row and a step
    // may post; walking the grid's rows directly would depend on a position that shifts.
    std::vector<rtl::Variant> chaves;
    ui::DatasetModel* modelo = view_Titulo->model();
    for (int linha = 0; linha < modelo->rowCount(); ++linha)
        chaves.push_back(modelo->valueAt(linha, u"SEQUENCIAL_TITULO_RECEBER"_s));
    // An empty query has no current row, so the key stays null and the return to it is skipped.
    const rtl::Variant atual =
        q.IsEmpty() ? rtl::Variant() : q.FieldByName(u"SEQUENCIAL_TITULO_RECEBER"_s).Value();
    // The grid is disabled during the pass and enabled again on both ways out; without the catch,
    // a failing step would leave it unusable.
    view_Titulo->setEnabled(false);
    try {
        for (const rtl::Variant& chave : chaves)
            if (q.Locate(u"SEQUENCIAL_TITULO_RECEBER"_s, {chave}))
                passo(q.FieldByName(u"SELECIONADO"_s));
    } catch (...) {
        view_Titulo->setEnabled(true);
        throw;
    }
    view_Titulo->setEnabled(true);
    if (!atual.isNull())
        q.Locate(u"SEQUENCIAL_TITULO_RECEBER"_s, {atual});
}

// Valor is 1 to tick and 0 to untick. Rows already at that value are skipped, which saves an edit
// and a post for each.
void TF_Nota_Entrada_Detalhe_Titulos_Compensacao::MarcaTodosTitulos(int Valor)
{
    PercorreTitulosVisiveis([&](db::Field& selecao) {
        if (selecao.AsInteger() == Valor)
            return;
        Q_Titulo_Compensacao.Edit();
        selecao.SetAsInteger(Valor);
        Q_Titulo_Compensacao.Post();
    });
}

void TF_Nota_Entrada_Detalhe_Titulos_Compensacao::InverteSelecaoTitulos()
{
    PercorreTitulosVisiveis([&](db::Field& selecao) {
        // Anything other than 1 counts as unticked, null included: rows holding 1, 0 and null
        // become 0, 1 and 1.
        const int novo = selecao.AsString() == u"1" ? 0 : 1;
        Q_Titulo_Compensacao.Edit();
        selecao.SetAsInteger(novo);
        Q_Titulo_Compensacao.Post();
    });
}

// Counts only the rows the grid shows, the same ones that btnAdicionaClick then collects.
int TF_Nota_Entrada_Detalhe_Titulos_Compensacao::QuantidadeTitulosSelecionados()
{
    int quantidade = 0;
    PercorreTitulosVisiveis([&](db::Field& selecao) {
        if (selecao.AsString() == u"1")
            ++quantidade;
    });
    return quantidade;
}

// With no tick, it warns and aborts, leaving the form open and the database untouched. Otherwise
// it collects the keys, inserts one compensation row per title and closes with mrOk; if the insert
// throws, the form stays open.
void TF_Nota_Entrada_Detalhe_Titulos_Compensacao::btnAdicionaClick()
{
    if (QuantidadeTitulosSelecionados() == 0) {
        ui::MessageDlg(u"Não há Títulos selecionados!"_s, ui::mtWarning, ui::mbOK);
        rtl::Abort();
    }
    // Keys left under number 3 by an earlier use would be inserted as well, so they are cleared
    // first. The same 3 must appear here, in InsereClausulaIn and in the CHAVE test of the insert.
    LimpaClausulaIn(3);
    PercorreTitulosVisiveis([&](db::Field& selecao) {
        if (selecao.AsString() != u"1")
            return;
        InsereClausulaIn(3, Q_Titulo_Compensacao.FieldByName(u"SEQUENCIAL_TITULO_RECEBER"_s).Value());
        InseriuCompensacao = true;
    });
    // Uses the title query's own database, so the insert goes through the same connection object
    // as the list. One statement covers all the ticked titles, taken in order of due date.
    db::Query insere(Q_Titulo_Compensacao.GetDatabase());
    insere.SQL.SetText(
        u"INSERT INTO KORDA_MAT.NOTA_ENTRADA_COMPENSACAO (ID_NOTA_ENTRADA_COMPENSACAO, "
        u"SEQUENCIAL_NOTA_ENTRADA,\n"
        u"       SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_TITULO_PAGAR)\n"
        u"SELECT NULL, :NOTA, R.SEQUENCIAL_TITULO_RECEBER, NULL\n"
        u"  FROM KORDA_FIN.TITULO_RECEBER R\n"
        u" WHERE R.SEQUENCIAL_TITULO_RECEBER IN (SELECT NUMERO FROM KORDA.CLAUSULA_IN WHERE CHAVE = 3)\n"
        u" ORDER BY R.DATA_VENCIMENTO"_s);
    insere.ParamByName(u"NOTA"_s).SetAsFloat(vSequencialNotaEntrada);
    insere.ExecSQL();
    setModalResult(ui::mrOk);
    close();
}

// Reset after the base class has handled the button, so leaving by Cancel reports that nothing was
// added, even if an earlier confirmation had set the flag and then failed.
void TF_Nota_Entrada_Detalhe_Titulos_Compensacao::B_SairClick(QObject* Sender)
{
    TF_Single_Form::B_SairClick(Sender);
    InseriuCompensacao = false;
}
