// The title's cost distribution: its rows, the rights that guard them, the
// check that they add up to the title's value and the distribution taken
// from the title's incoming invoice.
#include "module/payables/U_Titulo_Pagar_Detalhe_Custo.h"

#include "module/framework/U_RotinasGlobais.h"
#include "module/payables/U_GerarParcelasContasPagar.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "module/payables/U_Titulo_Pagar_Apoio.h"
#include "module/payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/FormatFloat.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataGrid.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;
using namespace titulo_pagar;

namespace {

// The inner join to EMPENHO means a row shows only if its commitment exists there, while the two
// left joins keep rows that have no cost object or no history. The three DESCRICAO_ columns and
// CODIGO_HISTORICO come from the joined tables and are for display and typing; the insert and
// update statements below don't write them. A cost object 12 described as Freight is shown as
// "(12) Freight".
const char16_t SQLCusto[] =
    u"SELECT /*PRG #4044*/ C.ID_CUSTO_TITULO_PAGAR, C.SEQUENCIAL_TITULO_PAGAR, C.CODIGO_OBJETO_CUSTO,\n"
    u"       C.CODIGO_EMPENHO, C.VALOR, C.ORIGEM, C.OBSERVACAO, C.ID_HISTORICO,\n"
    u"       CASE WHEN O.CODIGO_OBJETO_CUSTO IS NULL THEN ''\n"
    u"            ELSE '(' || TRIM(O.CODIGO_OBJETO_CUSTO) || ') ' || TRIM(O.DESCRICAO) END\n"
    u"           DESCRICAO_OBJETO_CUSTO,\n"
    u"       '(' || TRIM(E.CODIGO_EMPENHO) || ') ' || TRIM(E.DESCRICAO) DESCRICAO_EMPENHO,\n"
    u"       H.CODIGO_HISTORICO, H.DESCRICAO DESCRICAO_HISTORICO\n"
    u"  FROM KORDA_FIN.CUSTO_TITULO_PAGAR C\n"
    u"  JOIN KORDA_GER.EMPENHO E ON E.CODIGO_EMPENHO = C.CODIGO_EMPENHO\n"
    u"  LEFT JOIN KORDA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = C.CODIGO_OBJETO_CUSTO\n"
    u"  LEFT JOIN KORDA_FIS.HISTORICO H ON H.ID_HISTORICO = C.ID_HISTORICO\n"
    u" WHERE C.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR\n"
    u" ORDER BY C.CODIGO_OBJETO_CUSTO";

// Shared by the delete guard and the post guard, so both refuse a distribution owned by the
// invoice with the same words.
const QString kNotaComCusto =
    u"Operação não permitida ! Para ajustar a Distribuição Financeira de Títulos originados de Notas de "
    u"Entrada, é necessário ajustar a Distribuição Financeira da Nota!"_s;

} // namespace

// The editor's side.

void TF_Titulo_Pagar_Detalhe::CriaConsultasCusto()
{
    // Posted rows are held as cached updates, and the three statements of Upd_Custo_Titulo_Pagar
    // carry them to the table. The joined query can't be updated by itself, which is why a column
    // added to SQLCusto is stored only if it is also added to InsertSQL and ModifySQL.
    db::Database* banco = &DataModule_Library->Database1;
    Q_Custo_Titulo_Pagar.Name = u"Q_Custo_Titulo_Pagar"_s;
    Q_Custo_Titulo_Pagar.SetDatabase(banco);
    Q_Custo_Titulo_Pagar.SQL.SetText(QString::fromUtf16(SQLCusto));
    Q_Custo_Titulo_Pagar.SetCachedUpdates(true);
    // A null value is stored as 0 on insert, whereas the update below writes VALOR as it stands.
    // ORIGEM is read by the query but is absent from both statements, so this editor doesn't set
    // it.
    Upd_Custo_Titulo_Pagar.InsertSQL.SetText(
        u"INSERT INTO KORDA_FIN.CUSTO_TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_OBJETO_CUSTO,\n"
        u"  CODIGO_EMPENHO, VALOR, ID_CUSTO_TITULO_PAGAR, OBSERVACAO, ID_HISTORICO)\n"
        u"VALUES (:SEQUENCIAL_TITULO_PAGAR, :CODIGO_OBJETO_CUSTO, :CODIGO_EMPENHO, NVL(:VALOR, 0),\n"
        u"  :ID_CUSTO_TITULO_PAGAR, :OBSERVACAO, :ID_HISTORICO)"_s);
    Upd_Custo_Titulo_Pagar.ModifySQL.SetText(
        u"UPDATE KORDA_FIN.CUSTO_TITULO_PAGAR SET SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR,\n"
        u"  CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO = :CODIGO_EMPENHO, VALOR = :VALOR,\n"
        u"  OBSERVACAO = :OBSERVACAO, ID_HISTORICO = :ID_HISTORICO\n"
        u" WHERE ID_CUSTO_TITULO_PAGAR = :OLD_ID_CUSTO_TITULO_PAGAR"_s);
    Upd_Custo_Titulo_Pagar.DeleteSQL.SetText(
        u"DELETE FROM KORDA_FIN.CUSTO_TITULO_PAGAR WHERE ID_CUSTO_TITULO_PAGAR = :OLD_ID_CUSTO_TITULO_PAGAR"_s);
    Q_Custo_Titulo_Pagar.SetUpdateObject(&Upd_Custo_Titulo_Pagar);
    Q_Custo_Titulo_Pagar.AfterOpen = [](db::Dataset& d) {
        d.FieldByName(u"VALOR"_s).DisplayFormat = u"##,###,##0.00"_s;
    };
    // A new row gets its key from the sequence, its link to the title and, as a proposal, the
    // amount still missing. The totals are reopened before ADistribuir because that method reads
    // Q_Total_Custo: with a stored title of 1000 and stored rows of 600, the new row starts at
    // 400; with no rows stored, it starts at the title's full value.
    Q_Custo_Titulo_Pagar.AfterInsert = [this](db::Dataset& d) {
        d.FieldByName(u"ID_CUSTO_TITULO_PAGAR"_s)
            .SetAsFloat(ProximoSequencial(u"KORDA_FIN.SQ_CUSTO_TITULO_PAGAR"_s));
        d.FieldByName(u"SEQUENCIAL_TITULO_PAGAR"_s).SetValue(Campo("SEQUENCIAL_TITULO_PAGAR").Value());
        ReabreTotalCusto();
        d.FieldByName(u"VALOR"_s).SetAsFloat(ADistribuir());
    };
    Q_Custo_Titulo_Pagar.AfterScroll = [this](db::Dataset&) { ReabreTotalCusto(); };
    Q_Custo_Titulo_Pagar.BeforePost = [this](db::Dataset& d) { Q_Custo_Titulo_PagarBeforePost(d); };
    // Deleting a row would change a distribution that belongs to the invoice, so the same test
    // that guards a new row in the before-post handler also runs here.
    Q_Custo_Titulo_Pagar.BeforeDelete = [this](db::Dataset&) {
        if (CustoVemDaNota())
            Recusa(kNotaComCusto, ui::mtError);
    };
    Q_Custo_Titulo_Pagar.AfterPost = [this](db::Dataset&) { GeraCustoTituloPagar(); };
    Q_Total_Custo.SetDatabase(banco);
    // Without the HAVING clause the aggregate would return one row of nulls for a title that has
    // no cost rows. With it the result is empty, and ReabreTotalCusto, ADistribuir and
    // b_excluiClick rely on that emptiness to recognise an undistributed title. MAX(T.VALOR) just
    // satisfies the aggregation, since the joined rows share one title.
    Q_Total_Custo.SQL.SetText(
        u"SELECT SUM(C.VALOR) VALOR_DISTRIBUIDO, MAX(T.VALOR) - SUM(C.VALOR) A_DISTRIBUIR\n"
        u"  FROM KORDA_FIN.CUSTO_TITULO_PAGAR C\n"
        u"  JOIN KORDA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = C.SEQUENCIAL_TITULO_PAGAR\n"
        u" WHERE C.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR\n"
        u"HAVING COUNT(*) > 0"_s);
}

// Recomputes both totals from the database, so an amount still being typed in a row, or a title
// value not yet saved, doesn't count. Call it after anything that may have changed the stored rows
// or the current title.
void TF_Titulo_Pagar_Detalhe::ReabreTotalCusto()
{
    Q_Total_Custo.Close();
    Q_Total_Custo.ParamByName(u"SEQUENCIAL_TITULO_PAGAR"_s)
        .SetValue(Campo("SEQUENCIAL_TITULO_PAGAR").Value());
    Q_Total_Custo.Open();
    // In the title's currency mask.
    const db::Field* mascara = m_lista.Q_TituloPagar.FindField(u"MASCARA"_s);
    const QString formato = mascara && !mascara->AsString().isEmpty() ? mascara->AsString() : u",0.00"_s;
    // An undistributed title shows an empty "Distribuído" label, while "A Distribuir" still shows
    // an amount, because ADistribuir falls back to the title's value.
    lblDistribuido->setText(
        Q_Total_Custo.IsEmpty() ? QString() : rtl::FormatFloat(formato, Q_Total_Custo.Fields(0).AsFloat()));
    lblADistribuir->setText(rtl::FormatFloat(formato, ADistribuir()));
}

// Takes the stored remainder when the totals query has a row and otherwise the title's value from
// the dataset. The result is negative when too much has been distributed: a title of 1000 with
// rows of 1100 gives -100. It reads whatever Q_Total_Custo last loaded, so callers reopen the
// totals first.
double TF_Titulo_Pagar_Detalhe::ADistribuir() const
{
    return Q_Total_Custo.Active() && !Q_Total_Custo.IsEmpty()
               ? Q_Total_Custo.FieldByName(u"A_DISTRIBUIR"_s).AsFloat()
               : Campo("VALOR").AsFloat();
}

// Builds the tab once: a bar with the three actions and the totals, above the grid of rows. The
// totals labels are filled by ReabreTotalCusto, which dereferences them without a test, so the
// page must exist before the totals are first reopened.
void TF_Titulo_Pagar_Detalhe::CriaPaginaCusto()
{
    auto* coluna = new QVBoxLayout(TabSheet2);
    auto* barra = new QWidget(TabSheet2);
    auto* linha = new QGridLayout(barra);
    const auto botao = [&](const char* nome, const QString& caption, int c) {
        auto* b = new QToolButton(barra);
        b->setObjectName(QString::fromUtf8(nome));
        b->setText(caption);
        linha->addWidget(b, 0, c);
        return b;
    };
    b_adiciona = botao("b_adiciona", u"A&diciona"_s, 0);
    b_modifica = botao("b_modifica", u"M&odifica"_s, 1);
    b_exclui = botao("b_exclui", u"E&xclui"_s, 2);
    linha->addWidget(new QLabel(u"Valor Título"_s, barra), 0, 3);
    auto* valorTitulo = new ui::DataEdit(barra);
    valorTitulo->setObjectName(u"DBEditValorTitulo"_s);
    valorTitulo->setDataSource(&m_lista.DS_TituloPagar);
    valorTitulo->setDataField(u"VALOR"_s);
    valorTitulo->setReadOnly(true);
    valorTitulo->setFocusPolicy(Qt::NoFocus);
    linha->addWidget(valorTitulo, 0, 4);
    linha->addWidget(new QLabel(u"Distribuído"_s, barra), 0, 5);
    lblDistribuido = new QLabel(barra);
    lblDistribuido->setObjectName(u"lblDistribuido"_s);
    linha->addWidget(lblDistribuido, 0, 6);
    linha->addWidget(new QLabel(u"A Distribuir"_s, barra), 0, 7);
    lblADistribuir = new QLabel(barra);
    lblADistribuir->setObjectName(u"lblADistribuir"_s);
    linha->addWidget(lblADistribuir, 0, 8);
    coluna->addWidget(barra);
    DS_Custo_Titulo_Pagar.SetDataSet(&Q_Custo_Titulo_Pagar);
    DBGrid2 = new ui::DataGrid(TabSheet2);
    DBGrid2->setObjectName(u"DBGrid2"_s);
    DBGrid2->setDataSource(&DS_Custo_Titulo_Pagar);
    DBGrid2->addColumn(u"VALOR"_s, u"Valor"_s);
    DBGrid2->addColumn(u"DESCRICAO_OBJETO_CUSTO"_s, u"Objeto Custo"_s);
    DBGrid2->addColumn(u"DESCRICAO_EMPENHO"_s, u"Empenho"_s);
    // Its rows show with room for more, however small the window opens.
    DBGrid2->setMinimumHeight(7 * DBGrid2->view()->verticalHeader()->defaultSectionSize() +
                              DBGrid2->view()->horizontalHeader()->sizeHint().height());
    coluna->addWidget(DBGrid2, 1);
    connect(b_adiciona, &QToolButton::clicked, this, [this] { ui::guard([&] { b_adicionaClick(); }); });
    connect(b_modifica, &QToolButton::clicked, this, [this] { ui::guard([&] { b_modificaClick(); }); });
    connect(b_exclui, &QToolButton::clicked, this, [this] { ui::guard([&] { b_excluiClick(); }); });
    ui::events(DBGrid2).OnDblClick = [this](QObject*) { b_modificaClick(); };
    // The tab's pop-up menu: the same three actions, while their button is enabled.
    for (const auto& [item, botao] :
         {std::pair{Adiciona1, b_adiciona}, std::pair{Modifica1, b_modifica}, std::pair{Exclui1, b_exclui}})
        ui::events(item).OnClick = [b = botao](QObject*) {
            if (b->isEnabled())
                b->click();
        };
    LigaMenuGrade(DBGrid2, PopupMenu2);
    // The dialog is created with the page and reused for each row. It takes its totals from the
    // editor's two labels when shown, so those have to exist by then.
    F_Titulo_Pagar_Detalhe_Custo = new TF_Titulo_Pagar_Detalhe_Custo(*this);
}

// Acao serves both as the key that selects the right and as the verb in the message. A word other
// than "adicionar" or "alterar" falls through to the right to delete, so a new action needs its
// own branch here.
void TF_Titulo_Pagar_Detalhe::VerificaPermissaoDistribuicao(const QString& Acao)
{
    // Each action is guarded by its own right.
    const QString direito = Acao == u"adicionar" ? u"PERMITE_INCLUIR_DISTRIB_FIN"_s
                            : Acao == u"alterar" ? u"PERMITE_ALTERAR_DISTRIB_FIN"_s
                                                 : u"PERMITE_EXCLUIR_DISTRIB_FIN"_s;
    // A column name can't be a bind parameter, so it is concatenated from the three constants
    // above. The employee is found by the database login, through USER.
    const auto f = Consulta(u"SELECT "_s + direito +
                            u", ALTERAR_DISTRIBUICAO\n"
                            u"  FROM KORDA_RH.FUNCIONARIO WHERE USERNAME = USER"_s);
    // A login without an employee row is refused in the same way as one whose right is 0.
    if (f->IsEmpty() || f->Fields(0).AsFloat() == 0)
        Recusa(u"Usuário não possui permissão para "_s + Acao + u" a Distribuição Financeira !"_s,
               ui::mtInformation);
    // A second gate applies only when payment approval is switched on. A title with situation 'A'
    // or 'V' and an origin other than 'P' also needs ALTERAR_DISTRIBUICAO: situation 'A' with
    // origin 'M' and a flag of 0 is refused, and the same title with origin 'P' passes.
    const QString situacao = Campo("SITUACAO_APROVACAO").AsString();
    if (BuscaConfiguracao(u"APROVACAO_PAGAMENTO"_s).toFloat() == 1 &&
        (situacao == u"A" || situacao == u"V") && Campo("ORIGEM").AsString() != u"P" &&
        f->Fields(1).AsFloat() == 0)
        Recusa(u"Usuário não possui permissão para "_s + Acao +
                   u" a Distribuição Financeira de Títulos Aprovados ou Vistados !"_s,
               ui::mtInformation);
}

// Compares the text of the current and the old value, so null against null counts as unchanged.
// The answer concerns the title's value, not the value of a cost row.
bool TF_Titulo_Pagar_Detalhe::ValorAlterado() const
{
    const db::Field& v = Campo("VALOR");
    return v.Value().toString() != v.OldValue().toString();
}

// Saving may leave the title out of edit state, so it is put back to let the caller carry on with
// the same title. The save matters because the totals query and the cost generation read the title
// from the database, not from the screen.
void TF_Titulo_Pagar_Detalhe::GravaEEdita()
{
    Grava();
    if (!Editando())
        m_lista.Q_TituloPagar.Edit();
}

void TF_Titulo_Pagar_Detalhe::b_adicionaClick()
{
    VerificaPermissaoDistribuicao(u"adicionar"_s);
    const db::DataSetState estado = m_lista.Q_TituloPagar.State();
    // The title is saved before the new row is opened, because the amount proposed by the
    // after-insert handler is computed from the stored title value. If the value went from 1000 to
    // 1500 unsaved, the proposal would still be based on 1000 once rows exist.
    if (estado == db::DataSetState::Insert || estado == db::DataSetState::Edit || ValorAlterado()) {
        GravaEEdita();
        F_Titulo_Pagar_Detalhe_Custo->NovoRegistro(Q_Custo_Titulo_Pagar);
    }
    if (!Editando())
        m_lista.Q_TituloPagar.Edit();
    desabilita_origem_avulso();
    ReabreTotalCusto();
}

void TF_Titulo_Pagar_Detalhe::b_modificaClick()
{
    // A double click on the grid calls this method directly, without passing through the button,
    // so the button's state has to be tested here.
    if (!b_modifica->isEnabled())
        return;
    VerificaPermissaoDistribuicao(u"alterar"_s);
    // Unlike adding, a title merely in edit state isn't saved here; a new title or a changed value
    // is what forces the save.
    if (m_lista.Q_TituloPagar.State() == db::DataSetState::Insert || ValorAlterado()) {
        GravaEEdita();
        // The save can regenerate the distribution and reopen the dataset, so the row is put into
        // edit only after it, and only if a row is left.
        if (Q_Custo_Titulo_Pagar.Active() && !Q_Custo_Titulo_Pagar.IsEmpty())
            Q_Custo_Titulo_Pagar.Edit();
    }
    F_Titulo_Pagar_Detalhe_Custo->AlteraRegistro(Q_Custo_Titulo_Pagar);
    ReabreTotalCusto();
}

void TF_Titulo_Pagar_Detalhe::b_excluiClick()
{
    VerificaPermissaoDistribuicao(u"excluir"_s);
    F_Titulo_Pagar_Detalhe_Custo->ExcluiRegistro(Q_Custo_Titulo_Pagar);
    ReabreTotalCusto();
    // The remainder is read after the totals are reopened, so it reflects the deletion. With a
    // title of 1000 and 600 still distributed, the warning names 400; with no rows left, it names
    // the full title value. It is a reminder only: the deletion stands, and an excess (negative
    // remainder) is not reported.
    const double falta = Q_Total_Custo.IsEmpty() ? Campo("VALOR").AsFloat()
                                                 : Q_Total_Custo.FieldByName(u"A_DISTRIBUIR"_s).AsFloat();
    if (Q_Total_Custo.IsEmpty() || falta > 0)
        ui::MessageDlg(u"Atenção! Faltam "_s + rtl::FormatFloat(u",0.00", falta) +
                           u" a serem distribuídos na apuração dos custos!!!"_s,
                       ui::mtWarning, ui::mbOK);
}

// True when the distribution is governed by the incoming invoice: the title is linked to one,
// title and invoice both have origin 'M', and the invoice entered on or after the configured start
// date. Without a configured date the rule is not in force. The cheap field tests come first, so
// that the queries are skipped for other titles.
bool TF_Titulo_Pagar_Detalhe::CustoVemDaNota()
{
    if (Campo("SEQUENCIAL_NOTA_ENTRADA").IsNull() || Campo("ORIGEM").AsString() != u"M")
        return false;
    const rtl::Variant inicio = BuscaConfiguracao(u"Data_Sistema_Custo_NE"_s);
    if (inicio.isNull())
        return false;
    const auto n = Consulta(u"SELECT ORIGEM, DATA_ENTRADA FROM KORDA_MAT.NOTA_ENTRADA\n"
                            u" WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"_s,
                            {{"SEQUENCIAL_NOTA_ENTRADA", Campo("SEQUENCIAL_NOTA_ENTRADA").Value()}});
    // Dates are numbers whose fraction is the time of day, and floor drops it so that whole days
    // are compared. A start of 45292.5 and an entry at 45292.25 both become 45292, so an invoice
    // entered on the start day counts.
    return !n->IsEmpty() && n->Fields(0).AsString() == u"M" && !n->Fields(1).IsNull() &&
           std::floor(inicio.toDateTime()) <= std::floor(n->Fields(1).AsDateTime());
}

// Runs the checks on destination, commitment group, deadline and account before the row is
// accepted, then resolves the history code. ID_HISTORICO is rewritten on each post that gets this
// far, so a value set on that field beforehand doesn't survive.
void TF_Titulo_Pagar_Detalhe::Q_Custo_Titulo_PagarBeforePost(db::Dataset& d)
{
    VerificaDestinoCusto(d);
    const rtl::Variant empenho = d.FieldByName(u"CODIGO_EMPENHO"_s).Value();
    const auto grupo =
        Consulta(u"SELECT G.TIPO FROM KORDA_GER.EMPENHO E\n"
                 u"  JOIN KORDA_GER.GRUPO_EMPENHO G ON G.ID_GRUPO_EMPENHO = E.ID_GRUPO_EMPENHO\n"
                 u" WHERE E.CODIGO_EMPENHO = :CODIGO_EMPENHO"_s,
                 {{"CODIGO_EMPENHO", empenho}});
    // A commitment that is missing or has no group gives an empty type, and is therefore refused
    // just like one of the wrong type.
    const QString tipo = grupo->IsEmpty() ? QString() : grupo->Fields(0).AsString();
    if (tipo != u"D" && tipo != u"I")
        Recusa(u"O empenho deve pertencer a um grupo de empenho do tipo 'Despesas' ou 'Não Operacionais' !"_s,
               ui::mtError);
    VerificaPrazoCusto(d);
    VerificaContaCusto(d);
    const bool novo = d.State() == db::DataSetState::Insert;
    const auto mudou = [&](const char* c) {
        const db::Field& f = d.FieldByName(QString::fromUtf8(c));
        return f.Value().toString() != f.OldValue().toString();
    };
    // For a distribution that comes from the invoice, new rows and changes of commitment or cost
    // object are refused, but a change limited to the amount, note or history passes this test.
    // CustoVemDaNota stands last so that its queries run only when one of those changes is
    // present.
    if ((novo || mudou("CODIGO_EMPENHO") || mudou("CODIGO_OBJETO_CUSTO")) && CustoVemDaNota())
        Recusa(kNotaComCusto, ui::mtError);
    // The user types CODIGO_HISTORICO, but the table stores ID_HISTORICO. A blank code or one that
    // isn't found leaves id null, which clears the stored history without a message.
    const db::Field* historico = d.FindField(u"CODIGO_HISTORICO"_s);
    rtl::Variant id;
    if (historico && !historico->IsNull()) {
        const auto h =
            Consulta(u"SELECT ID_HISTORICO FROM KORDA_FIS.HISTORICO WHERE Codigo_Historico = :CODIGO"_s,
                     {{"CODIGO", historico->Value()}});
        if (!h->IsEmpty())
            id = h->Fields(0).Value();
    }
    d.FieldByName(u"ID_HISTORICO"_s).SetValue(id);
}

// Generation is due for a title linked to an invoice when it has no stored cost rows, or when its
// value has changed and the rows no longer add up to it. The date test uses the title's issue
// date, whereas CustoVemDaNota uses the invoice's entry date, so the two can answer differently
// for the same title.
bool TF_Titulo_Pagar_Detalhe::CustoAGerar()
{
    if (Campo("SEQUENCIAL_NOTA_ENTRADA").IsNull())
        return false;
    // The stored rows decide: the tab's dataset may be closed, or open on
    // what it read before the last generation.
    const bool semLinhas =
        Consulta(u"SELECT 1 FROM KORDA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE"_s,
                 {{"CHAVE", Campo("SEQUENCIAL_TITULO_PAGAR").Value()}})
            ->IsEmpty();
    if (!semLinhas && !ValorAlterado())
        return false;
    const rtl::Variant inicio = BuscaConfiguracao(u"Data_Sistema_Custo_NE"_s);
    return !inicio.isNull() && !Campo("DATA_EMISSAO").IsNull() &&
           std::floor(inicio.toDateTime()) <= std::floor(Campo("DATA_EMISSAO").AsDateTime());
}

void TF_Titulo_Pagar_Detalhe::GeraCustoTituloPagar()
{
    if (focusWidget() == DBEdit7)
        Foca(dbMultaPerc);
    if (!CustoAGerar())
        return;
    // The flag is cleared before the save so that, afterwards, it tells whether the save itself
    // ran ExecutaGeraCusto. Without the reset, a generation from earlier on would suppress this
    // one.
    m_custoGerado = false;
    if (m_lista.Q_TituloPagar.State() == db::DataSetState::Edit)
        GravaEEdita();
    // The save's own after-post may have generated it already.
    if (!m_custoGerado)
        ExecutaGeraCusto();
}

// Counterpart of GeraCustoTituloPagar for use after the title's post: it doesn't save again, and
// either generates at once or, inside a transaction, only sets m_custoAposGravar to postpone the
// work.
void TF_Titulo_Pagar_Detalhe::GeraCustoAposPost()
{
    if (focusWidget() == DBEdit7)
        Foca(dbMultaPerc);
    if (!CustoAGerar())
        return;
    // Run inside the save, the package's COMMIT would end the save's
    // transaction before the title is written, and it would find no title.
    if (DataModule_Library->Database1.InTransaction())
        m_custoAposGravar = true;
    else
        ExecutaGeraCusto();
}

// The block commits by itself, which also commits anything else pending in the session's
// transaction. It must therefore not be called halfway through a save.
void TF_Titulo_Pagar_Detalhe::ExecutaGeraCusto()
{
    db::Query bloco(&DataModule_Library->Database1);
    bloco.SQL.SetText(
        u"BEGIN\n"
        u"  KORDA_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR(:SEQUENCIAL_NOTA_ENTRADA,\n"
        u"    :SEQUENCIAL_TITULO_PAGAR, :DATA_VENCIMENTO);\n"
        u"  COMMIT;\n"
        u"END;"_s);
    bloco.ParamByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).SetValue(Campo("SEQUENCIAL_NOTA_ENTRADA").Value());
    bloco.ParamByName(u"SEQUENCIAL_TITULO_PAGAR"_s).SetValue(Campo("SEQUENCIAL_TITULO_PAGAR").Value());
    bloco.ParamByName(u"DATA_VENCIMENTO"_s).SetValue(Campo("DATA_VENCIMENTO").Value());
    bloco.ExecSQL();
    // Set only once the block has run, so an error raised by ExecSQL leaves the flag false. The
    // rows were written by the package behind the dataset's back, hence the reopening.
    m_custoGerado = true;
    ReabreCusto();
}

// Loads the rows of the title that is current now. The parameter is bound by hand, so moving to
// another title doesn't refresh the grid until this is called.
void TF_Titulo_Pagar_Detalhe::ReabreCusto()
{
    Q_Custo_Titulo_Pagar.Close();
    Q_Custo_Titulo_Pagar.ParamByName(u"SEQUENCIAL_TITULO_PAGAR"_s)
        .SetValue(Campo("SEQUENCIAL_TITULO_PAGAR").Value());
    Q_Custo_Titulo_Pagar.Open();
    ReabreTotalCusto();
}

// Requires the cost rows to add up to the title's value, but only for document kinds marked as
// needing a distribution. The sum is read from the table, so the rows must have been written
// before this check is called.
void TF_Titulo_Pagar_Detalhe::Verifica_Rateio()
{
    if (!AtivaOuDesativa || Campo("VALOR").AsFloat() == 0)
        return;
    const auto especie = Consulta(u"SELECT obrigatorio_rateio_custo_pagar FROM KORDA_FIN.ESPECIE_TITULO\n"
                                  u" WHERE Codigo_Especie = :CODIGO_ESPECIE"_s,
                                  {{"CODIGO_ESPECIE", Campo("CODIGO_ESPECIE").Value()}});
    if (especie->IsEmpty() || especie->Fields(0).AsFloat() != 1)
        return;
    const auto soma = Consulta(u"SELECT SUM(VALOR) FROM KORDA_FIN.CUSTO_TITULO_PAGAR\n"
                               u" WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"_s,
                               {{"SEQUENCIAL_TITULO_PAGAR", Campo("SEQUENCIAL_TITULO_PAGAR").Value()}});
    // Both amounts are compared as text with two decimals, so rounding noise in the floating-point
    // sum doesn't cause a mismatch: 1000.004 and 1000 both give 1000.00, while 1000.01 differs. A
    // title without rows has a null sum, counted as 0, and so fails, unless its value also rounds
    // to zero.
    const QString rateio =
        rtl::FormatFloat(u"##,###,###,##0.00", soma->Fields(0).IsNull() ? 0 : soma->Fields(0).AsFloat());
    const QString valor = rtl::FormatFloat(u"##,###,###,##0.00", Campo("VALOR").AsFloat());
    if (rateio == valor)
        return;
    if (F_GerarParcelasContasPagar)
        F_GerarParcelasContasPagar->v_new_sequencial = 0;
    // The title goes back into edit before the refusal, so the user is left on a record that can
    // be corrected.
    if (!Editando())
        m_lista.Q_TituloPagar.Edit();
    Recusa(u"O total do rateio custo ( "_s + rateio + u" ) não confere com o "_s + u'\n' +
               u"valor do título ( "_s + valor + u" ) !"_s,
           ui::mtError);
}
