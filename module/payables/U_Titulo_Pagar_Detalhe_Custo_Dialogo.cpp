// The row dialog of the title's cost distribution: its controls, its show
// and save, and the ledger account that decides the row's cost object under
// the unified chart.
#include "module/framework/U_RotinasGlobais.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "module/payables/U_Titulo_Pagar_Apoio.h"
#include "module/payables/U_Titulo_Pagar_Detalhe.h"
#include "module/payables/U_Titulo_Pagar_Detalhe_Custo.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <initializer_list>

using namespace Qt::StringLiterals;
using namespace titulo_pagar;

namespace {

// The commitment's account (CONTA = the commitment code) of the title's
// company or of the company it is a branch of, with how many cost objects
// the account takes and, when only one, that one.
const char16_t SQLContaContabil[] =
    u"SELECT /*PRG #4046*/ A.CODIGO_EMPENHO, A.POSSUI_CENTRO_CUSTO, A.POSSUI_OBJETO_CUSTO,\n"
    u"       CASE WHEN A.POSSUI_OBJETO_CUSTO = 1 THEN A.OBJETO END CODIGO_OBJETO_CUSTO,\n"
    u"       A.CODIGO_CONTA_CONTABIL, A.CONTA,\n"
    u"       CASE WHEN A.POSSUI_OBJETO_CUSTO = 1 THEN\n"
    u"            (SELECT O.DESCRICAO FROM KORDA_GER.OBJETO_CUSTO O WHERE O.CODIGO_OBJETO_CUSTO = A.OBJETO)\n"
    u"       END DESCRICAO\n"
    u"  FROM (SELECT CC.CONTA CODIGO_EMPENHO, NVL(CC.POSSUI_CENTRO_CUSTO, 0) POSSUI_CENTRO_CUSTO,\n"
    u"               (SELECT COUNT(*) FROM KORDA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X\n"
    u"                 WHERE X.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL) POSSUI_OBJETO_CUSTO,\n"
    u"               (SELECT MAX(X.CODIGO_OBJETO_CUSTO) FROM KORDA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X\n"
    u"                 WHERE X.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL) OBJETO,\n"
    u"               CC.CODIGO_CONTA_CONTABIL, CC.CONTA\n"
    u"          FROM KORDA_FIS.CONTA_CONTABIL CC\n"
    u"         WHERE CC.CONTA = :codigo_empenho\n"
    u"           AND (CC.CODIGO_EMPRESA = :codigo_empresa\n"
    u"                OR CC.CODIGO_EMPRESA IN (SELECT FI.CODIGO_EMPRESA FROM KORDA_FIS.FILIAL FI\n"
    u"                                          WHERE FI.CODIGO_EMPRESA_FILIAL = :codigo_empresa))\n"
    u"         ORDER BY CC.CODIGO_CONTA_CONTABIL) A";

} // namespace

// Stays null until the editor builds its cost page, and is used without a test by the add, change
// and delete actions.
TF_Titulo_Pagar_Detalhe_Custo* F_Titulo_Pagar_Detalhe_Custo = nullptr;

// The controls are bound to the editor's own data source, so typing here changes the row in the
// editor's grid directly; the dialog holds no copy. What depends on the row or the configuration
// is left to FormShow, because the dialog is built once and then reused.
TF_Titulo_Pagar_Detalhe_Custo::TF_Titulo_Pagar_Detalhe_Custo(TF_Titulo_Pagar_Detalhe& Editor)
    : TF_DetailGrid2(&Editor)
    , m_editor(Editor)
{
    setObjectName(u"F_Titulo_Pagar_Detalhe_Custo"_s);
    setWindowTitle(u"Distribuição Financeira"_s);
    Q_ContaContabil.Name = u"Q_ContaContabil"_s;
    Q_ContaContabil.SetDatabase(&DataModule_Library->Database1);
    Q_ContaContabil.SQL.SetText(QString::fromUtf16(SQLContaContabil));

    db::DataSource* linha = &Editor.DS_Custo_Titulo_Pagar;
    // Here l and c are the grid row and column. The destination and history groups share one
    // layout: label in column 0, code in 1, lookup button in 2 and description in 3.
    const auto edit = [&](QWidget* pai, QGridLayout* g, const char* nome, const char* campo, int l, int c) {
        auto* e = ui::create<ui::DataEdit>(pai, QString::fromUtf8(nome));
        e->setDataSource(linha);
        e->setDataField(QString::fromUtf8(campo));
        g->addWidget(e, l, c);
        return e;
    };
    // Descriptions come from joined columns, so they are read-only and skipped by the keyboard
    // focus.
    const auto descricao = [&](QWidget* pai, QGridLayout* g, const char* nome, const char* campo, int l) {
        auto* e = edit(pai, g, nome, campo, l, 3);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    // With no focus policy, a click on the lookup button leaves the focus in the code field, so
    // opening the lookup doesn't by itself fire that field's exit handler.
    const auto botao = [&](QWidget* pai, QGridLayout* g, const char* nome, int l) {
        auto* b = ui::create<QToolButton>(pai, QString::fromUtf8(nome));
        b->setText(u"..."_s);
        b->setFocusPolicy(Qt::NoFocus);
        g->addWidget(b, l, 2);
        return b;
    };
    auto* coluna = new QVBoxLayout(Panel_Client);

    auto* valores = new QWidget(Panel_Client);
    auto* gv = new QGridLayout(valores);
    gv->addWidget(new QLabel(u"Valor"_s, valores), 0, 0);
    DBEdit1 = edit(valores, gv, "DBEdit1", "VALOR", 0, 1);
    gv->addWidget(new QLabel(u"Distribuído"_s, valores), 0, 2);
    lblDistribuido = ui::create<QLabel>(valores, u"lblDistribuido"_s);
    gv->addWidget(lblDistribuido, 0, 3);
    gv->addWidget(new QLabel(u"A Distribuir"_s, valores), 0, 4);
    lblADistribuir = ui::create<QLabel>(valores, u"lblADistribuir"_s);
    gv->addWidget(lblADistribuir, 0, 5);
    coluna->addWidget(valores);

    GroupBox1 = ui::create<QGroupBox>(Panel_Client, u"GroupBox1"_s);
    GroupBox1->setTitle(u"Destino"_s);
    auto* gd = new QGridLayout(GroupBox1);
    gd->addWidget(new QLabel(u"Objeto Custo"_s, GroupBox1), 0, 0);
    DBEdit2 = edit(GroupBox1, gd, "DBEdit2", "CODIGO_OBJETO_CUSTO", 0, 1);
    b_objeto = botao(GroupBox1, gd, "b_objeto", 0);
    DBText_ObjetoCusto = descricao(GroupBox1, gd, "DBText_ObjetoCusto", "DESCRICAO_OBJETO_CUSTO", 0);
    lblEmpenho = ui::create<QLabel>(GroupBox1, u"lblEmpenho"_s);
    lblEmpenho->setText(u"Empenho"_s);
    gd->addWidget(lblEmpenho, 1, 0);
    DBEdit3 = edit(GroupBox1, gd, "DBEdit3", "CODIGO_EMPENHO", 1, 1);
    b_empenho = botao(GroupBox1, gd, "b_empenho", 1);
    DBText_Empenho = descricao(GroupBox1, gd, "DBText_Empenho", "DESCRICAO_EMPENHO", 1);
    L_Conta_Contabil = ui::create<QLabel>(GroupBox1, u"L_Conta_Contabil"_s);
    gd->addWidget(L_Conta_Contabil, 2, 1, 1, 3);
    gd->setColumnStretch(3, 1);
    coluna->addWidget(GroupBox1);

    coluna->addWidget(new QLabel(u"Observaçâo"_s, Panel_Client));
    DBMemo1 = ui::create<ui::DataMemo>(Panel_Client, u"DBMemo1"_s);
    DBMemo1->setDataSource(linha);
    DBMemo1->setDataField(u"OBSERVACAO"_s);
    coluna->addWidget(DBMemo1, 1);

    pnlHistorico = ui::create<QGroupBox>(Panel_Client, u"pnlHistorico"_s);
    pnlHistorico->setTitle(u"Histórico Contábil"_s);
    auto* gh = new QGridLayout(pnlHistorico);
    gh->addWidget(new QLabel(u"Código"_s, pnlHistorico), 0, 0);
    // Bound to the code, not to the stored ID_HISTORICO; the editor's before-post handler
    // translates one into the other.
    DBEdit4 = edit(pnlHistorico, gh, "DBEdit4", "CODIGO_HISTORICO", 0, 1);
    btn_historico = botao(pnlHistorico, gh, "btn_historico", 0);
    DBText_Historico = descricao(pnlHistorico, gh, "DBText_Historico", "DESCRICAO_HISTORICO", 0);
    gh->setColumnStretch(3, 1);
    coluna->addWidget(pnlHistorico);

    LigaClique(b_empenho, [this](QObject* s) { b_empenhoClick(s); });
    LigaClique(b_objeto, [this](QObject* s) { b_objetoClick(s); });
    LigaClique(btn_historico, [this](QObject* s) { btn_historicoClick(s); });
    ui::events(DBEdit3).OnExit = [this](QObject* s) { DBEdit3Exit(s); };
    ui::events(DBEdit2).OnExit = [this](QObject* s) { DBEdit2Exit(s); };
    ui::events(DBEdit4).OnExit = [this](QObject* s) { DBEdit4Exit(s); };
    // F3 opens the field's lookup; the cost object's and the history's only
    // while their button is enabled (a locked or single cost object).
    const auto f3 = [](QToolButton* botao, bool soHabilitado) {
        // The inner lambda captures the button and the flag by value, because it outlives this
        // call to f3.
        return [botao, soHabilitado](QObject*, int& tecla, Qt::KeyboardModifiers) {
            if (tecla != Qt::Key_F3 || (soHabilitado && !botao->isEnabled()))
                return;
            tecla = 0;
            botao->click();
        };
    };
    ui::events(DBEdit3).OnKeyDown = f3(b_empenho, false);
    ui::events(DBEdit2).OnKeyDown = f3(b_objeto, true);
    ui::events(DBEdit4).OnKeyDown = f3(btn_historico, true);
    FirstTabField = DBEdit1;
}

// The row is whichever one is current in the editor's dataset. Moving or reopening that dataset
// changes what the dialog's methods act on.
db::Query& TF_Titulo_Pagar_Detalhe_Custo::Linha() const
{
    return m_editor.Q_Custo_Titulo_Pagar;
}

db::Field& TF_Titulo_Pagar_Detalhe_Custo::Campo(const char* Nome) const
{
    return Linha().FieldByName(QString::fromUtf8(Nome));
}

bool TF_Titulo_Pagar_Detalhe_Custo::Editando() const
{
    const db::DataSetState s = Linha().State();
    return s == db::DataSetState::Insert || s == db::DataSetState::Edit;
}

// Does nothing on a closed or empty dataset, so callers can't assume that the row is in edit
// afterwards.
void TF_Titulo_Pagar_Detalhe_Custo::EditaLinha()
{
    if (!Editando() && Linha().Active() && !Linha().IsEmpty())
        Linha().Edit();
}

// A closed dataset counts as not locked, and the test on Active keeps the field from being read in
// that state.
bool TF_Titulo_Pagar_Detalhe_Custo::DestinoTravado() const
{
    return Linha().Active() && Campo("ORIGEM").AsString() == u"A";
}

// Read-only is lifted even when the field is being disabled. verifica_conta_contabil sets it for
// an account with a single cost object, and it would otherwise carry over to the next row.
void TF_Titulo_Pagar_Detalhe_Custo::HabilitaObjeto(bool Habilita)
{
    DBEdit2->setEnabled(Habilita);
    DBEdit2->setReadOnly(false);
    b_objeto->setEnabled(Habilita);
}

// Resets the controls for the current row in a fixed order: general state first, then the row's
// lock, then the account's rule and finally the closed invoice. Later steps override earlier ones,
// so moving one can re-enable what another has disabled.
void TF_Titulo_Pagar_Detalhe_Custo::FormShow(QObject* Sender)
{
    B_Grava->setEnabled(true);
    B_Novo->setEnabled(true);
    // Read on each showing and kept in the member, since Unificado() depends on it; calling the
    // account logic before the first showing would see 0.
    plano_contas_unificado = BuscaConfiguracao(u"plano_contas_unificado"_s).toInt();
    lblEmpenho->setText(Unificado() ? u"Conta Contábil"_s : u"Empenho"_s);
    ui::setShown(L_Conta_Contabil, !Unificado());
    // The dialog serves every row and title of the editor: what a locked row
    // or a closed invoice's title disabled before is set anew here.
    const bool travado = DestinoTravado();
    HabilitaObjeto(!travado);
    DBEdit3->setEnabled(!travado);
    b_empenho->setEnabled(!travado);
    lblDistribuido->setText(m_editor.lblDistribuido->text());
    lblADistribuir->setText(m_editor.lblADistribuir->text());
    // The label of the row shown before must not stay on this one.
    L_Conta_Contabil->clear();
    // A row being inserted is skipped, as there is no stored cost object to check yet. The abort
    // is swallowed here because it would otherwise end FormShow before the remaining controls are
    // set.
    if (Linha().State() != db::DataSetState::Insert) {
        // A stored cost object the user may no longer take is told here; the
        // row stays open to be corrected.
        try {
            DBEdit2Exit(DBEdit2);
        } catch (const rtl::AbortException&) {
        }
    }
    // Limited to the edit state because verifica_conta_contabil may write to the row, and would
    // put a row that is merely being viewed into edit.
    if (Linha().State() == db::DataSetState::Edit && Unificado())
        verifica_conta_contabil(Campo("CODIGO_EMPENHO").Value());
    // The history group appears only when the parameter exists and equals 1; a missing parameter
    // hides it.
    const auto parametro = Consulta(u"SELECT /*PRG #4046*/ VALOR_N FROM KORDA_FIS.PARAMETRO_CONTABIL\n"
                                    u" WHERE NOME = 'p$_visualiza_historico_titulo_pagar'"_s);
    ui::setShown(pnlHistorico, !parametro->IsEmpty() && parametro->Fields(0).AsFloat() == 1);
    // This must come after verifica_conta_contabil, which can enable the cost object and its
    // button again. On a closed invoice the value, destination, new and save controls all end up
    // disabled.
    const bool fechado = m_editor.v_nota_entrada_fechado;
    DBEdit1->setEnabled(!fechado);
    if (fechado)
        for (QWidget* w :
             std::initializer_list<QWidget*>{DBEdit2, b_objeto, DBEdit3, b_empenho, B_Novo, B_Grava})
            w->setEnabled(false);
    TF_DetailGrid2::FormShow(Sender);
}

void TF_Titulo_Pagar_Detalhe_Custo::B_GravaClick(QObject* Sender)
{
    // Stops before the inherited save, since Abort raises an exception. A row without a commitment
    // would also drop out of the grid on the next read, because the row query joins EMPENHO with
    // an inner join.
    if (Campo("CODIGO_EMPENHO").IsNull()) {
        ui::MessageDlg(u"Cadastre um empenho válido!"_s, ui::mtInformation, ui::mbOK);
        Foca(DBEdit3);
        rtl::Abort();
    }
    TF_DetailGrid2::B_GravaClick(Sender);
}

// The company is the title's, and the query also accepts the company it is a branch of. If neither
// has the account, the result is empty and the three methods below answer 0, 0 and null.
void TF_Titulo_Pagar_Detalhe_Custo::AbreContaContabil(const rtl::Variant& codigo_empenho)
{
    Q_ContaContabil.Close();
    Q_ContaContabil.ParamByName(u"codigo_empenho"_s).SetValue(codigo_empenho);
    Q_ContaContabil.ParamByName(u"codigo_empresa"_s)
        .SetValue(m_editor.Lista().Q_TituloPagar.FieldByName(u"CODIGO_EMPRESA"_s).Value());
    Q_ContaContabil.Open();
}

// A 0 can mean either an account without cost centre or no account found; verifica_conta_contabil
// treats both alike.
int TF_Titulo_Pagar_Detalhe_Custo::PossuiCentroCusto() const
{
    return Q_ContaContabil.Active() && !Q_ContaContabil.IsEmpty()
               ? int(Q_ContaContabil.FieldByName(u"POSSUI_CENTRO_CUSTO"_s).AsInteger())
               : 0;
}

// This is a count, not a flag: an account linked to three cost objects gives 3, so test for 1 only
// to find the single-object case.
int TF_Titulo_Pagar_Detalhe_Custo::PossuiObjetoCusto() const
{
    return Q_ContaContabil.Active() && !Q_ContaContabil.IsEmpty()
               ? int(Q_ContaContabil.FieldByName(u"POSSUI_OBJETO_CUSTO"_s).AsInteger())
               : 0;
}

rtl::Variant TF_Titulo_Pagar_Detalhe_Custo::CodigoContaContabil() const
{
    return Q_ContaContabil.Active() && !Q_ContaContabil.IsEmpty()
               ? Q_ContaContabil.FieldByName(u"CODIGO_CONTA_CONTABIL"_s).Value()
               : rtl::Variant();
}

// Applies the account's rule to the row. A cost centre flag of 1 with one object writes and fixes
// that object; the same flag with 3 objects, or with none, leaves the choice to the user; a flag
// of 0 clears the object. EditaLinha has to come before the writes, so that the row can take them.
void TF_Titulo_Pagar_Detalhe_Custo::verifica_conta_contabil(const rtl::Variant& codigo_empenho)
{
    AbreContaContabil(codigo_empenho);
    EditaLinha();
    // Writes only when the text differs, so that showing a row that already agrees with its
    // account doesn't assign its fields again.
    const auto escreve = [this](const char* nome, const rtl::Variant& valor) {
        db::Field& f = Campo(nome);
        if (f.Value().toString() != valor.toString())
            f.SetValue(valor);
    };
    const int centro = PossuiCentroCusto();
    if (centro == 1 && PossuiObjetoCusto() == 1) {
        const rtl::Variant objeto = Q_ContaContabil.FieldByName(u"CODIGO_OBJETO_CUSTO"_s).Value();
        // The description is written along with the code because the joined column isn't
        // recalculated until the query is reopened, and the old text would stay beside the new
        // code.
        escreve("CODIGO_OBJETO_CUSTO", objeto);
        // As the row's query shows it: "(code) description".
        escreve("DESCRICAO_OBJETO_CUSTO",
                rtl::Variant(u"("_s + objeto.toString().trimmed() + u") "_s +
                             Q_ContaContabil.FieldByName(u"DESCRICAO"_s).AsString().trimmed()));
        // The field stays enabled but read-only, so it can still be entered and read; on a row of
        // origin 'A' it is disabled altogether.
        DBEdit2->setEnabled(!DestinoTravado());
        DBEdit2->setReadOnly(true);
        b_objeto->setEnabled(false);
    } else if (centro != 0) {
        // A locked row is left as FormShow set it. Enabling without this test would undo the lock
        // on rows of origin 'A'.
        if (!DestinoTravado())
            HabilitaObjeto(true);
    } else {
        // A commitment with no account in the title's company or its head office also ends here,
        // so any cost object already on the row is removed.
        escreve("CODIGO_OBJETO_CUSTO", rtl::Variant());
        escreve("DESCRICAO_OBJETO_CUSTO", rtl::Variant());
        HabilitaObjeto(false);
    }
}
