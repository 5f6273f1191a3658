/*
 * Edits one row of the invoice's cost distribution: the fields are bound to the section's row
 * dataset, and the totals beside the value come from its separate totals query. Leaving a code
 * field checks it against the database and writes its description and the fields that depend on it
 * into the row. The lookup buttons store the chosen code and then run the same exit handler, so
 * typed and chosen codes pass the same checks. With a unified chart the commitment code is also
 * the ledger account, and that account decides whether a cost object is needed; otherwise the
 * account is proposed from the commitment and cost object. FormShow must run before the exits do
 * anything, since they return until it has set vchecaFormShow.
 */
#include "module/invoice_editor/U_Nota_Entrada_Custo_Novo.h"

#include "module/framework/C_ToolBarStrip.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/framework/U_RotinasGlobais_Controles.h"
#include "module/invoice_editor/U_Nota_Entrada_Custo.h"
#include "module/invoice_editor/U_Nota_Entrada_Custo_SQL.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Documentos.h"
#include "module/invoice_editor/U_Nota_Entrada_Vinculos_Apoio.h"
#include "platform/db/Database.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using rtl::Variant;

// Shared pointer to the form. The destructor resets it to null when the form it points to is
// destroyed.
TF_Nota_Entrada_Detalhe_Custo_Novo* F_Nota_Entrada_Detalhe_Custo_Novo = nullptr;

namespace {

// Shows the warning, puts the focus back on the refused field and ends the running handler through
// Abort. It does not return, so code after a call can rely on the condition having passed. The
// focus step is skipped for a null, hidden or disabled control.
[[noreturn]] void Recusa(const QString& texto, QWidget* foco)
{
    ui::MessageDlg(texto, ui::mtWarning, ui::mbOK);
    if (foco && foco->isVisible() && foco->isEnabled())
        foco->setFocus();
    rtl::Abort();
}

// Judges the text shown in the control, not the field's value, and counts text made only of blanks
// as empty.
bool Vazio(const ui::DataEdit* e)
{
    return e->text().trimmed().isEmpty();
}

} // namespace

// Builds the form in code on the base form's Panel_Client. Only a reference to the section is kept
// and its data sources feed the edits, so the section must stay alive as long as the form is used.
TF_Nota_Entrada_Detalhe_Custo_Novo::TF_Nota_Entrada_Detalhe_Custo_Novo(QWidget* AOwner,
                                                                       TNota_Entrada_Custo& Secao)
    : TF_DetailGrid2(AOwner)
    , m_secao(Secao)
{
    setObjectName(u"F_Nota_Entrada_Detalhe_Custo_Novo"_s);
    setWindowTitle(u"Detalhes Distribuição Financeira"_s);
    Q_ContaContabil.Name = u"Q_ContaContabil"_s;
    Q_ContaContabil.SQL.SetText(SQLContaContabilCusto());
    Q_ConsultaConta.Name = u"Q_ConsultaConta"_s;
    // Starting statement only: PropoeConta replaces the text each time it runs, depending on the
    // related documents.
    Q_ConsultaConta.SQL.SetText(SQLConsultaConta());

    auto* coluna = new QVBoxLayout(Panel_Client);
    GroupBox1 = ui::create<QGroupBox>(Panel_Client, u"GroupBox1"_s);
    GroupBox1->setTitle(u"Destino"_s);
    auto* destino = new QGridLayout(GroupBox1);
    // Takes the data source as a parameter because the row's fields and the two totals are bound
    // to different datasets.
    const auto edit = [&](QWidget* pai, QGridLayout* g, const char* nome, const char* campo,
                          db::DataSource* ds, int linha, int col) {
        auto* e = ui::create<ui::DataEdit>(pai, QString::fromUtf8(nome));
        e->setDataSource(ds);
        e->setDataField(QString::fromUtf8(campo));
        g->addWidget(e, linha, col);
        return e;
    };
    // Lookup buttons sit in column 2 of the grid, between the code edit in column 1 and the
    // description in column 3.
    const auto botao = [&](QWidget* pai, QGridLayout* g, const char* nome, int linha) {
        auto* b = ui::create<QToolButton>(pai, QString::fromUtf8(nome));
        b->setText(u"..."_s);
        g->addWidget(b, linha, 2);
        return b;
    };
    // Descriptions are fields of the row as well, but they are written by the exit handlers, so
    // the user can neither type in them nor reach them with the focus.
    const auto texto = [&](QWidget* pai, QGridLayout* g, const char* nome, const char* campo, int linha) {
        auto* e = edit(pai, g, nome, campo, &Secao.DS_DistribuicaoCusto, linha, 3);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    db::DataSource* linha = &Secao.DS_DistribuicaoCusto;
    lblEmpenho = ui::create<QLabel>(GroupBox1, u"lblEmpenho"_s);
    lblEmpenho->setText(u"Empenho"_s);
    destino->addWidget(lblEmpenho, 0, 0);
    DBEdit2 = edit(GroupBox1, destino, "DBEdit2", "CODIGO_EMPENHO", linha, 0, 1);
    b_empenho = botao(GroupBox1, destino, "b_empenho", 0);
    DBText_Empenho = texto(GroupBox1, destino, "DBText_Empenho", "DESCRICAO_EMPENHO", 0);
    destino->addWidget(new QLabel(u"Objeto Custo"_s, GroupBox1), 1, 0);
    DBEdit1 = edit(GroupBox1, destino, "DBEdit1", "CODIGO_OBJETO_CUSTO", linha, 1, 1);
    b_ObjetoCusto = botao(GroupBox1, destino, "b_ObjetoCusto", 1);
    DBText_ObjetoCusto = texto(GroupBox1, destino, "DBText_ObjetoCusto", "DESCRICAO_OBJETO_CUSTO", 1);
    // The account's label, edit, button and description share one panel so that FormShow can hide
    // them together when the chart is unified.
    Panel1 = ui::create<QWidget>(GroupBox1, u"Panel1"_s);
    auto* conta = new QGridLayout(Panel1);
    conta->setContentsMargins(0, 0, 0, 0);
    conta->addWidget(new QLabel(u"Conta Contábil"_s, Panel1), 0, 0);
    DBEdit3 = edit(Panel1, conta, "DBEdit3", "CONTA", linha, 0, 1);
    b_ContaContabil = botao(Panel1, conta, "b_ContaContabil", 0);
    DBText_Conta = texto(Panel1, conta, "DBText_Conta", "DESCRICAO_CONTA_CONTABIL", 0);
    destino->addWidget(Panel1, 2, 0, 1, 4);
    destino->setColumnStretch(3, 1);
    coluna->addWidget(GroupBox1);

    Panel2 = ui::create<QWidget>(Panel_Client, u"Panel2"_s);
    auto* valores = new QGridLayout(Panel2);
    valores->addWidget(new QLabel(u"Valor"_s, Panel2), 0, 0);
    DBEdit4 = edit(Panel2, valores, "DBEdit4", "VALOR", linha, 0, 1);
    valores->addWidget(new QLabel(u"Distribuído R$ "_s, Panel2), 0, 2);
    DBEditDistribuido =
        edit(Panel2, valores, "DBEditDistribuido", "VALOR_DISTRIBUIDO", &Secao.DS_Total_Custo, 0, 3);
    valores->addWidget(new QLabel(u"A Distribuir R$ "_s, Panel2), 0, 4);
    DBEditADistribuir =
        edit(Panel2, valores, "DBEditADistribuir", "A_DISTRIBUIR", &Secao.DS_Total_Custo, 0, 5);
    // The totals are results of a query over the distribution, not values of this row, hence
    // read-only and without focus.
    for (ui::DataEdit* e : {DBEditDistribuido, DBEditADistribuir}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    coluna->addWidget(Panel2);
    coluna->addStretch();

    LigaClique(b_empenho, [this](QObject* s) { b_empenhoClick(s); });
    LigaClique(b_ObjetoCusto, [this](QObject* s) { b_ObjetoCustoClick(s); });
    LigaClique(b_ContaContabil, [this](QObject* s) { b_ContaContabilClick(s); });
    // Only the commitment has an enter handler: its code before the change is needed later to tell
    // whether leaving the field really changed it.
    ui::events(DBEdit2).OnEnter = [this](QObject* s) { DBEdit2Enter(s); };
    ui::events(DBEdit2).OnExit = [this](QObject* s) { DBEdit2Exit(s); };
    ui::events(DBEdit1).OnExit = [this](QObject* s) { DBEdit1Exit(s); };
    ui::events(DBEdit3).OnExit = [this](QObject* s) { DBEdit3Exit(s); };
    LigaF3(DBEdit2, b_empenho);
    LigaF3(DBEdit1, b_ObjetoCusto);
    LigaF3(DBEdit3, b_ContaContabil);
    FirstTabField = DBEdit4;
}

// Clears the shared pointer only if it still refers to this form, so destroying another instance
// does not disturb the current one.
TF_Nota_Entrada_Detalhe_Custo_Novo::~TF_Nota_Entrada_Detalhe_Custo_Novo()
{
    if (F_Nota_Entrada_Detalhe_Custo_Novo == this)
        F_Nota_Entrada_Detalhe_Custo_Novo = nullptr;
}

// Makes F3 in the edit act as a click on its lookup button. With the button disabled the key is
// left untouched, so a locked cost object cannot be changed through F3 either. The key is zeroed
// before the click to mark it as used.
void TF_Nota_Entrada_Detalhe_Custo_Novo::LigaF3(ui::DataEdit* e, QToolButton* b)
{
    ui::events(e).OnKeyDown = [b](QObject*, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F3 && b->isEnabled()) {
            key = 0;
            b->click();
        }
    };
}

db::Query& TF_Nota_Entrada_Detalhe_Custo_Novo::Linha() const
{
    return m_secao.Q_DistribuicaoCusto;
}

db::Field& TF_Nota_Entrada_Detalhe_Custo_Novo::Campo(const char* nome) const
{
    return Linha().FieldByName(QString::fromUtf8(nome));
}

bool TF_Nota_Entrada_Detalhe_Custo_Novo::Editando() const
{
    return vinculos::Editando(Linha());
}

// ---------------------------------------------------------------------------
// Show

void TF_Nota_Entrada_Detalhe_Custo_Novo::FormShow(QObject* Sender)
{
    FirstTabField = DBEdit4;
    // Both codes start equal, so an existing row opened for editing does not count as changed. For
    // a row with commitment 510 both are 510, and verifica_conta_contabil then leaves its stored
    // account and cost object alone.
    new_conta = old_conta = Campo("CODIGO_EMPENHO").AsFloat();
    // Keeps the ordinary account statement, to which PropoeConta returns when there are no related
    // documents.
    v_ConsultaConta = SQLConsultaConta();
    const QString situacao = m_secao.Situacao();
    // For situations beginning with C, F or R the groups are not enabled here; they keep the state
    // they had. The same test stops verifica_conta_contabil from writing to the row.
    const bool congelada =
        situacao.startsWith(u'C') || situacao.startsWith(u'F') || situacao.startsWith(u'R');
    if (!congelada) {
        HabilitaControles(GroupBox1, true);
        HabilitaControles(Panel2, true);
    }
    // On the first show the focus goes to the value while the flag is still false, so an exit
    // handler set off by this focus change returns at once. Later shows leave the focus alone.
    if (!vchecaFormShow) {
        if (DBEdit4->isVisible() && DBEdit4->isEnabled())
            DBEdit4->setFocus();
        vchecaFormShow = true;
    }
    TF_DetailGrid2::FormShow(Sender);
    plano_contas_unificado = BuscaConfiguracao(u"PLANO_CONTAS_UNIFICADO"_s).toInt();
    // An existing row needs its account's facts at once, to lock or free the cost object. A new
    // row gets them when its code is left. The call comes after the groups were enabled, so the
    // lock it sets is not undone by that step.
    if (Linha().State() == db::DataSetState::Edit && Unificado())
        verifica_conta_contabil(Campo("CODIGO_EMPENHO").AsFloat());
    lblEmpenho->setText(Unificado() ? u"Conta Contábil"_s : u"Empenho"_s);
    ui::setShown(Panel1, !Unificado());
    // Only the exact situation "F" disables the groups and the new and save buttons. This runs
    // last so that it prevails over the enabling and unlocking above.
    const bool fechada = situacao == u"F";
    if (fechada) {
        HabilitaControles(GroupBox1, false);
        HabilitaControles(Panel2, false);
    }
    B_Novo->setEnabled(!fechada);
    B_Grava->setEnabled(!fechada);
}

// ---------------------------------------------------------------------------
// Account facts

void TF_Nota_Entrada_Detalhe_Custo_Novo::AbreContaContabil(double codigo)
{
    // The query is closed before the new code is bound, so the facts read afterwards belong to
    // this code and not to the previous one.
    Q_ContaContabil.Close();
    m_secao.Vincula(Q_ContaContabil, {{u"CODIGO_EMPENHO"_s, Variant(codigo)}});
    Q_ContaContabil.Open();
}

// Gives 0 when the facts are closed or no account was found, so an unknown account is treated like
// one without a cost centre.
int TF_Nota_Entrada_Detalhe_Custo_Novo::PossuiCentroCusto() const
{
    return Q_ContaContabil.Active() && !Q_ContaContabil.IsEmpty()
               ? int(Q_ContaContabil.FieldByName(u"POSSUI_CENTRO_CUSTO"_s).AsInteger())
               : 0;
}

// Read as a number by the callers: 1 means the account's single cost object is filled in, and
// above 1 the choice is limited to the account's list. It is 0 when no account was found.
int TF_Nota_Entrada_Detalhe_Custo_Novo::ObjetosPermitidos() const
{
    return Q_ContaContabil.Active() && !Q_ContaContabil.IsEmpty()
               ? int(Q_ContaContabil.FieldByName(u"POSSUI_OBJETO_CUSTO"_s).AsInteger())
               : 0;
}

// The account's internal code, as opposed to the CONTA number the user sees; null when no account
// was found.
Variant TF_Nota_Entrada_Detalhe_Custo_Novo::ContaContabilFatos() const
{
    return Q_ContaContabil.Active() && !Q_ContaContabil.IsEmpty()
               ? Q_ContaContabil.FieldByName(u"CODIGO_CONTA_CONTABIL"_s).Value()
               : Variant();
}

// The edit is made read-only rather than disabled on purpose for its callers: DBEdit2Exit and
// DBEdit1Exit return early when DBEdit1 is disabled, so disabling it here would skip their checks.
void TF_Nota_Entrada_Detalhe_Custo_Novo::TravaObjetoCusto(bool travado)
{
    b_ObjetoCusto->setEnabled(!travado);
    DBEdit1->setReadOnly(travado);
}

// Applies the account's rules to the cost object; it is called only with a unified chart. The
// facts are opened before the situation is tested, so they are available to the callers even when
// the row must not be touched.
void TF_Nota_Entrada_Detalhe_Custo_Novo::verifica_conta_contabil(double codigo)
{
    AbreContaContabil(codigo);
    const QString situacao = m_secao.Situacao();
    if (situacao.startsWith(u'C') || situacao.startsWith(u'F') || situacao.startsWith(u'R'))
        return;
    const db::DataSetState estado = Linha().State();
    // A new row always takes the account's values; an edited one only if its code changed. Editing
    // from 100 to 200 gives true, while entering and leaving 100 gives false and keeps what is
    // stored.
    const bool mudando =
        estado == db::DataSetState::Insert || (estado == db::DataSetState::Edit && new_conta != old_conta);
    // With a unified chart the commitment code is itself the account number, so it is copied as it
    // is.
    if (mudando)
        Campo("CONTA").SetAsFloat(codigo);
    // With cost centre 1 and object count 1 there is nothing to choose, so the object is filled in
    // and locked. With 1 and 3 the field is unlocked and its content kept. With cost centre 0 the
    // object is cleared and locked. The fields are written only when the row is new or its code
    // changed, but the lock is set every time.
    if (PossuiCentroCusto() == 1 && ObjetosPermitidos() == 1) {
        if (mudando) {
            Campo("CODIGO_OBJETO_CUSTO")
                .SetValue(Q_ContaContabil.FieldByName(u"CODIGO_OBJETO_CUSTO"_s).Value());
            Campo("DESCRICAO_OBJETO_CUSTO").SetValue(Q_ContaContabil.FieldByName(u"DESCRICAO"_s).Value());
        }
        TravaObjetoCusto(true);
    } else if (PossuiCentroCusto() != 0) {
        TravaObjetoCusto(false);
    } else {
        if (mudando) {
            Campo("CODIGO_OBJETO_CUSTO").Clear();
            Campo("DESCRICAO_OBJETO_CUSTO").Clear();
        }
        TravaObjetoCusto(true);
    }
}

// ---------------------------------------------------------------------------
// Exits

void TF_Nota_Entrada_Detalhe_Custo_Novo::DBEdit2Enter(QObject*)
{
    // Remembers the code before the user changes it, for the comparison with new_conta after the
    // exit.
    old_conta = Campo("CODIGO_EMPENHO").AsFloat();
}

// Proposes the ledger account for the row's commitment and cost object and has DBEdit3Exit
// complete it. When the query finds nothing, the account already in the row stays.
void TF_Nota_Entrada_Detalhe_Custo_Novo::PropoeConta()
{
    auto* editor = qobject_cast<TF_Nota_Entrada_Detalhe_Novo*>(m_secao.parent());
    // The statement for referenced documents is used only if their tab is visible and their query
    // is open with at least one row. If the section's parent is not the editor, the cast gives
    // null and the ordinary statement is used.
    const bool relacionados = editor && editor->PageControl1->isTabVisible(u"tsDocumentosRelacionados"_s) &&
                              editor->DocumentosRelacionados &&
                              editor->DocumentosRelacionados->q_DocumentosRelacionados.Active() &&
                              !editor->DocumentosRelacionados->q_DocumentosRelacionados.IsEmpty();
    Q_ConsultaConta.Close();
    // The text is set on every call, because the previous call may have left the other statement
    // in the query.
    Q_ConsultaConta.SQL.SetText(relacionados ? SQLConsultaContaReferenciada() : v_ConsultaConta);
    m_secao.Vincula(Q_ConsultaConta, {{u"CODIGO_EMPENHO"_s, Campo("CODIGO_EMPENHO").Value()},
                                      {u"CODIGO_OBJETO_CUSTO"_s, Campo("CODIGO_OBJETO_CUSTO").Value()}});
    Q_ConsultaConta.Open();
    if (Q_ConsultaConta.IsEmpty())
        return;
    Campo("CONTA").SetValue(Q_ConsultaConta.FieldByName(u"CONTA"_s).Value());
    // DBEdit3Exit turns the number into the internal code and description. If it refuses the
    // account, its Abort also ends the handler that asked for the proposal.
    DBEdit3Exit(DBEdit3);
}

void TF_Nota_Entrada_Detalhe_Custo_Novo::DBEdit2Exit(QObject*)
{
    if (!vchecaFormShow)
        return;
    // Set before verifica_conta_contabil runs, since that method compares it with old_conta to
    // detect a change.
    new_conta = Campo("CODIGO_EMPENHO").AsFloat();
    if (Vazio(DBEdit2) || !DBEdit1->isEnabled())
        return;
    if (Unificado())
        verifica_conta_contabil(new_conta);
    else
        PropoeConta();
    // Checks that the user may use the code and reads its description. With a unified chart an
    // eligible account with the same number must exist; otherwise the commitment must be linked,
    // for the invoice's company, to a cost object the user may use.
    db::Query q(m_secao.Nota().GetDatabase());
    if (Unificado())
        q.SQL.SetText(
            u"SELECT E.DESCRICAO FROM KORDA_GER.EMPENHO E\n"
            u" WHERE E.CODIGO_EMPENHO = :CODIGO_EMPENHO AND "_s +
            CondicaoEmpenhoPermitido() +
            u"\n   AND EXISTS (SELECT 1 FROM KORDA_FIS.CONTA_CONTABIL CC WHERE CC.CONTA = E.CODIGO_EMPENHO\n"
            u"                  AND "_s +
            CondicaoEmpresaConta() + u"\n AND "_s + CondicaoContaAnalitica() + u"\n AND "_s +
            CondicaoReferencia() + u")"_s);
    else
        q.SQL.SetText(u"SELECT E.DESCRICAO FROM KORDA_GER.EMPENHO E\n"
                      u" WHERE E.CODIGO_EMPENHO = :CODIGO_EMPENHO AND "_s +
                      CondicaoEmpenhoPermitido() +
                      u"\n   AND EXISTS (SELECT 1 FROM KORDA_GER.EMPENHO_CONTA EC WHERE EC.CODIGO_EMPENHO = "
                      u"E.CODIGO_EMPENHO\n"
                      u"                  AND EC.CODIGO_EMPRESA = :CODIGO_EMPRESA AND "_s +
                      CondicaoObjetoUsuario(u"EC.CODIGO_OBJETO_CUSTO"_s) + u")"_s);
    m_secao.Vincula(q, {{u"CODIGO_EMPENHO"_s, Campo("CODIGO_EMPENHO").Value()}});
    q.Open();
    if (q.IsEmpty())
        Recusa(Unificado()
                   ? u"Esta conta contábil pode não estar cadastrada, pode não estar ativa ou não estar "
                     u"marcada como visível para o módulo financeiro! Verifique o cadastro de Conta "
                     u"Contábil!"_s
                   : u"Este empenho pode não estar cadastrado ou então não permitido para o usuário, pode "
                     u"não estar ativo ou não ser um empenho financeiro! Verifique no cadastro de empenho!"_s,
               DBEdit2);
    // Reached only when a row was found, because Recusa does not return.
    Campo("DESCRICAO_EMPENHO").SetValue(q.Fields(0).Value());
}

void TF_Nota_Entrada_Detalhe_Custo_Novo::DBEdit1Exit(QObject*)
{
    if (!vchecaFormShow || Vazio(DBEdit1) || !DBEdit1->isEnabled())
        return;
    // Opens the facts again for the row's present code, so that ObjetosPermitidos and
    // ContaContabilFatos below do not answer for another account.
    if (Unificado())
        verifica_conta_contabil(Campo("CODIGO_EMPENHO").AsFloat());
    QString condicao;
    // Beyond the user's permission, the object is limited in two cases: to the account's list if
    // the chart is unified and the count exceeds 1, or to the objects linked to the commitment and
    // company if it is not unified. A unified account with a count of 1 adds no condition.
    if (Unificado() && ObjetosPermitidos() > 1)
        condicao = u"\n   AND O.CODIGO_OBJETO_CUSTO IN (SELECT X.CODIGO_OBJETO_CUSTO\n"
                   u"        FROM KORDA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X\n"
                   u"       WHERE X.CODIGO_CONTA_CONTABIL = :CODIGO_CONTA_CONTABIL)"_s;
    else if (!Unificado())
        condicao =
            u"\n   AND O.CODIGO_OBJETO_CUSTO IN (SELECT EC.CODIGO_OBJETO_CUSTO FROM KORDA_GER.EMPENHO_CONTA "
            u"EC\n"
            u"       WHERE EC.CODIGO_EMPENHO = :CODIGO_EMPENHO AND EC.CODIGO_EMPRESA = :CODIGO_EMPRESA)"_s;
    db::Query q(m_secao.Nota().GetDatabase());
    // The active flag is selected instead of being a condition, so that an inactive object gets
    // its own message and is not reported as unregistered. A null flag counts as inactive.
    q.SQL.SetText(u"SELECT O.DESCRICAO, NVL(O.ATIVO, 0) ATIVO FROM KORDA_GER.OBJETO_CUSTO O\n"
                  u" WHERE O.CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO AND "_s +
                  CondicaoObjetoUsuario(u"O.CODIGO_OBJETO_CUSTO"_s) + condicao);
    m_secao.Vincula(q, {{u"CODIGO_OBJETO_CUSTO"_s, Campo("CODIGO_OBJETO_CUSTO").Value()},
                        {u"CODIGO_EMPENHO"_s, Campo("CODIGO_EMPENHO").Value()},
                        {u"CODIGO_CONTA_CONTABIL"_s, ContaContabilFatos()}});
    q.Open();
    if (q.IsEmpty())
        Recusa(u"Objeto Custo não cadastrado ou não permitido para o usuário!"_s, DBEdit1);
    if (q.FieldByName(u"ATIVO"_s).AsInteger() != 1)
        Recusa(u"Objeto de Custo não esta Ativo!!"_s, DBEdit1);
    Campo("DESCRICAO_OBJETO_CUSTO").SetValue(q.FieldByName(u"DESCRICAO"_s).Value());
    // The account depends on the commitment and cost object together, so a new object calls for a
    // new proposal. The query runs with the statement PropoeConta last set, or the constructor's
    // if it has not run yet.
    if (!Unificado()) {
        Q_ConsultaConta.Close();
        m_secao.Vincula(Q_ConsultaConta, {{u"CODIGO_EMPENHO"_s, Campo("CODIGO_EMPENHO").Value()},
                                          {u"CODIGO_OBJETO_CUSTO"_s, Campo("CODIGO_OBJETO_CUSTO").Value()}});
        Q_ConsultaConta.Open();
        if (!Q_ConsultaConta.IsEmpty()) {
            Campo("CONTA").SetValue(Q_ConsultaConta.FieldByName(u"CONTA"_s).Value());
            DBEdit3Exit(DBEdit3);
        }
    }
}

// Translates the account number in CONTA into the internal code and description stored in the row.
// It accepts only active accounts that meet the posting and company conditions, and a null active
// flag counts as inactive. If several match, the ordering makes the one with the lowest internal
// code win.
void TF_Nota_Entrada_Detalhe_Custo_Novo::DBEdit3Exit(QObject*)
{
    if (!vchecaFormShow || Vazio(DBEdit3))
        return;
    db::Query q(m_secao.Nota().GetDatabase());
    q.SQL.SetText(u"SELECT CC.CODIGO_CONTA_CONTABIL, CC.DESCRICAO FROM KORDA_FIS.CONTA_CONTABIL CC\n"
                  u" WHERE CC.CONTA = :CONTA AND NVL(CC.ATIVA, 0) = 1 AND "_s +
                  CondicaoContaAnalitica() + u"\n   AND "_s + CondicaoEmpresaConta() +
                  u"\n ORDER BY CC.CODIGO_CONTA_CONTABIL"_s);
    m_secao.Vincula(q, {{u"CONTA"_s, Campo("CONTA").Value()}});
    q.Open();
    if (q.IsEmpty())
        Recusa(u"Conta contábil não cadastrada ou inativa!"_s, DBEdit3);
    Campo("CODIGO_CONTA_CONTABIL").SetValue(q.FieldByName(u"CODIGO_CONTA_CONTABIL"_s).Value());
    Campo("DESCRICAO_CONTA_CONTABIL").SetValue(q.FieldByName(u"DESCRICAO"_s).Value());
}

// ---------------------------------------------------------------------------
// Lookups

Variant
TF_Nota_Entrada_Detalhe_Custo_Novo::Escolhe(const QString& sql, int resultado,
                                            std::initializer_list<std::pair<QString, Variant>> valores)
{
    // Runs the shared search window on the invoice's database with the given statement and returns
    // the chosen value. Callers take null as no choice and leave the row as it is.
    vinculos::Pesquisa<TF_PesquisaGlobal> p(F_PesquisaGlobal);
    p->Query.Close();
    p->Query.SetDatabase(m_secao.Nota().GetDatabase());
    p->Query.SQL.SetText(sql);
    m_secao.Vincula(p->Query, valores);
    // Columns count from 1: the commitment and cost object searches list the description first and
    // ask for 2, while the account search has the number first and asks for 1.
    p->ResultField = resultado;
    // The statements passed here must name :WordSearch in their LIKE condition; it is not among
    // the values the callers bind.
    p->WordSearch = true;
    return p->Open();
}

void TF_Nota_Entrada_Detalhe_Custo_Novo::b_empenhoClick(QObject*)
{
    // Focus first: entering the field records the present code in old_conta, so DBEdit2Exit can
    // tell whether the chosen code differs from it.
    DBEdit2->setFocus();
    QString sql;
    if (Unificado())
        sql = u"SELECT DISTINCT E.DESCRICAO \"Descrição\", E.CODIGO_EMPENHO \"Conta Contábil\"\n"
              u"  FROM KORDA_GER.EMPENHO E\n"
              u"  JOIN KORDA_FIS.CONTA_CONTABIL CC ON CC.CONTA = E.CODIGO_EMPENHO\n"
              u" WHERE "_s +
              CondicaoEmpenhoPermitido() + u"\n   AND "_s + CondicaoEmpresaConta() + u"\n   AND "_s +
              CondicaoContaAnalitica() + u"\n   AND "_s + CondicaoReferencia() +
              u"\n   AND UPPER(E.DESCRICAO) LIKE :WordSearch\n ORDER BY 1"_s;
    else
        sql = u"SELECT DISTINCT E.DESCRICAO \"Descrição\", E.CODIGO_EMPENHO \"Código Empenho\"\n"
              u"  FROM KORDA_GER.EMPENHO E\n"
              u"  JOIN KORDA_GER.EMPENHO_CONTA EC ON EC.CODIGO_EMPENHO = E.CODIGO_EMPENHO\n"
              u" WHERE "_s +
              CondicaoEmpenhoPermitido() + u"\n   AND EC.CODIGO_EMPRESA = :CODIGO_EMPRESA AND "_s +
              CondicaoObjetoUsuario(u"EC.CODIGO_OBJETO_CUSTO"_s) +
              u"\n   AND UPPER(E.DESCRICAO) LIKE :WordSearch\n ORDER BY 1"_s;
    const Variant codigo = Escolhe(sql, 2);
    if (codigo.isNull())
        return;
    // The row is put into edit only after a choice was made, so a cancelled search does not start
    // a change.
    if (!Editando())
        Linha().Edit();
    Campo("CODIGO_EMPENHO").SetValue(codigo);
    // Called directly because setting the field does not leave the control; it checks the code and
    // fills in what depends on it.
    DBEdit2Exit(DBEdit2);
}

void TF_Nota_Entrada_Detalhe_Custo_Novo::b_ObjetoCustoClick(QObject*)
{
    DBEdit1->setFocus();
    QString condicao;
    if (Unificado()) {
        // Refreshes the account's facts before the search is built, since they decide whether the
        // list is limited and supply the account code it is limited by.
        verifica_conta_contabil(Campo("CODIGO_EMPENHO").AsFloat());
        if (ObjetosPermitidos() > 1)
            condicao = u"\n   AND O.CODIGO_OBJETO_CUSTO IN (SELECT X.CODIGO_OBJETO_CUSTO\n"
                       u"        FROM KORDA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X\n"
                       u"       WHERE X.CODIGO_CONTA_CONTABIL = :CODIGO_CONTA_CONTABIL)"_s;
    } else {
        condicao =
            u"\n   AND O.CODIGO_OBJETO_CUSTO IN (SELECT EC.CODIGO_OBJETO_CUSTO FROM KORDA_GER.EMPENHO_CONTA "
            u"EC\n"
            u"       WHERE EC.CODIGO_EMPENHO = :CODIGO_EMPENHO AND EC.CODIGO_EMPRESA = :CODIGO_EMPRESA)"_s;
    }
    // Inactive objects are left out of the list here, whereas DBEdit1Exit finds a typed one and
    // refuses it with a message. The extra condition is empty for a unified account with at most
    // one permitted object.
    const Variant codigo = Escolhe(u"SELECT O.DESCRICAO \"Descrição\", O.CODIGO_OBJETO_CUSTO \"Código\"\n"
                                   u"  FROM KORDA_GER.OBJETO_CUSTO O\n"
                                   u" WHERE O.ATIVO = 1 AND "_s +
                                       CondicaoObjetoUsuario(u"O.CODIGO_OBJETO_CUSTO"_s) + condicao +
                                       u"\n   AND UPPER(O.DESCRICAO) LIKE :WordSearch\n ORDER BY 1"_s,
                                   2,
                                   {{u"CODIGO_EMPENHO"_s, Campo("CODIGO_EMPENHO").Value()},
                                    {u"CODIGO_CONTA_CONTABIL"_s, ContaContabilFatos()}});
    if (codigo.isNull())
        return;
    if (!Editando())
        Linha().Edit();
    Campo("CODIGO_OBJETO_CUSTO").SetValue(codigo);
    DBEdit1Exit(DBEdit1);
}

void TF_Nota_Entrada_Detalhe_Custo_Novo::b_ContaContabilClick(QObject*)
{
    DBEdit3->setFocus();
    // No row values are passed to the search, so the list is not narrowed by the commitment or
    // cost object already entered. It returns the account number, from which DBEdit3Exit then
    // finds the internal code.
    const Variant conta =
        Escolhe(u"SELECT CC.CONTA \"Conta\", CC.CLASSIFICACAO \"Classificação\", CC.DESCRICAO \"Descrição\"\n"
                u"  FROM KORDA_FIS.CONTA_CONTABIL CC\n"
                u" WHERE NVL(CC.ATIVA, 0) = 1 AND "_s +
                    CondicaoContaAnalitica() + u"\n   AND "_s + CondicaoEmpresaConta() + u"\n   AND "_s +
                    CondicaoReferencia(u"CC"_s, true) +
                    u"\n   AND UPPER(CC.DESCRICAO) LIKE :WordSearch\n ORDER BY CC.CLASSIFICACAO"_s,
                1);
    if (conta.isNull())
        return;
    if (!Editando())
        Linha().Edit();
    Campo("CONTA").SetValue(conta);
    DBEdit3Exit(DBEdit3);
}
