/*
 * Builds the references section of the invoice editor and checks what is entered there:
 * commitment, cost object, reception, commission or freight closing and origin invoice, plus the
 * currency index whose edit sits on another panel. The controls share the data source
 * DS_Nota_Entrada, which Vincula points at the editor's current invoice query. A lookup button
 * writes the chosen key into the invoice and then calls the exit handler of its edit, so picked
 * and typed codes go through the same checks. A rejected commitment or cost object stays in the
 * field and the action is aborted, while a rejected closing is cleared. Q_ContaContabil keeps the
 * last account read, which the cost object lookup uses to narrow its list.
 */
#include "module/invoice_editor/U_Nota_Entrada_Referencias.h"

#include "module/framework/U_PesquisaGlobal.h"
#include "module/framework/U_PesquisaGlobal5.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/invoice_editor/U_Nota_Entrada_Auxiliares.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Partes.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/Dialogs.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace nota_entrada;
using rtl::Variant;

QString MensagemFechamentoNaoLocalizado(const QString& Tipo)
{
    // Only CG selects the purchase commission wording; any other type gets the purchase freight
    // wording. TipoComissaoEntidade supplies the type.
    const bool compra = Tipo == u"CG";
    return u"Código de Fechamento não Localizado!\r"_s + u"Verifique se "_s +
           (compra ? u"a Comissão Compra foi fechada ou "_s : u"o Frete Compra foi fechado ou "_s) + u"\r"_s +
           u"Se este fechamento já foi relacionado a um outra Nota Entrada ou \r"_s +
           u"Se está setado a Data de Início do Processo de Fechamento de "_s +
           (compra ? u"Comissão de Compra"_s : u"Frete Compra"_s) + u" no Config do Sistema ou \r"_s +
           u"Se a Espécie de Comissão de Fechamento está configurada para gerar título a pagar!"_s;
}

namespace {

// The account of a commitment, of the invoice's company or of a company of
// which it is a branch, with its cost centre and linked cost objects.
const char16_t* const kSqlContaContabil =
    u"SELECT CC.CONTA CODIGO_EMPENHO, NVL(CC.POSSUI_CENTRO_CUSTO, 0) POSSUI_CENTRO_CUSTO,\n"
    u"       (SELECT COUNT(*) FROM KORDA_FIS.CONTA_CONTABIL_OBJETO_CUSTO O\n"
    u"         WHERE O.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL) POSSUI_OBJETO_CUSTO,\n"
    u"       (SELECT MAX(O.CODIGO_OBJETO_CUSTO) FROM KORDA_FIS.CONTA_CONTABIL_OBJETO_CUSTO O\n"
    u"         WHERE O.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL) CODIGO_OBJETO_CUSTO,\n"
    u"       CC.CODIGO_CONTA_CONTABIL\n"
    u"  FROM KORDA_FIS.CONTA_CONTABIL CC\n"
    u" WHERE CC.CONTA = :CODIGO_EMPENHO\n"
    u"   AND (CC.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
    u"        OR CC.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM KORDA_FIS.FILIAL F\n"
    u"                                  WHERE F.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA))";

// A number of the invoice written into a lookup's statement: never typed text.
QString Literal(double n)
{
    // The cast drops any fraction and leaves plain digits with at most a minus sign. Formatting
    // the double directly would turn 1234567 into 1.23457e+06 with Qt's default precision and so
    // lose digits of the key.
    return QString::number(qint64(n));
}

} // namespace

// The editor becomes the QObject parent and so owns this section. The controls must exist before
// LigaEventos attaches handlers to them, and Vincula comes last to connect the finished controls
// to the invoice query.
TNota_Entrada_Referencias::TNota_Entrada_Referencias(TF_Nota_Entrada_Detalhe_Novo& Editor)
    : QObject(&Editor)
    , Editor(Editor)
{
    setObjectName(u"Referencias"_s);
    Q_ContaContabil.SQL.SetText(QString::fromUtf16(kSqlContaContabil));
    CriaControles();
    LigaEventos();
    Vincula();
}

TNota_Entrada_Referencias::~TNota_Entrada_Referencias() = default;

// Handlers call this first because the editor's invoice query may have been replaced since the
// last call. It can be repeated freely, as it rebinds only what differs. With no invoice query the
// data source is detached and Q_ContaContabil keeps the database it had.
void TNota_Entrada_Referencias::Vincula()
{
    db::Query* q = Nota(Editor);
    if (DS_Nota_Entrada.DataSet() != q)
        DS_Nota_Entrada.SetDataSet(q);
    if (q && q->GetDatabase() && Q_ContaContabil.GetDatabase() != q->GetDatabase())
        Q_ContaContabil.SetDatabase(q->GetDatabase());
}

void TNota_Entrada_Referencias::CriaControles()
{
    // Without a panel of its own the section is placed on the editor itself, and a grid layout
    // already present there is reused.
    QWidget* pai = Editor.pnlReferencias ? Editor.pnlReferencias : &Editor;
    auto* g = qobject_cast<QGridLayout*>(pai->layout());
    if (!g)
        g = new QGridLayout(pai);
    db::DataSource* ds = &DS_Nota_Entrada;
    int linha = 0;
    // Captures linha by reference and moves it on, so the order of the calls is the order of the
    // rows. The fourth column takes whatever widget is passed: a description, the second reception
    // button or the origin series; null leaves it empty.
    auto linhaCodigo = [&](const QString& rotulo, const QString& nomeRotulo, ui::DataEdit* edit,
                           QToolButton* botao, QWidget* texto) {
        g->addWidget(Rotulo(pai, nomeRotulo, rotulo), linha, 0);
        g->addWidget(edit, linha, 1);
        g->addWidget(botao, linha, 2);
        if (texto)
            g->addWidget(texto, linha, 3);
        ++linha;
    };

    DBEdit23 = CriaEdit(pai, u"DBEdit23"_s, ds, u"CODIGO_EMPENHO"_s);
    b_empenho = CriaBotaoPesquisa(pai, u"b_empenho"_s, DBEdit23);
    DBText_Empenho = CriaTexto(pai, u"DBText_Empenho"_s, ds, u"DESCRICAO_EMPENHO"_s);
    linhaCodigo(u"Empenho"_s, u"lblEmpenho"_s, DBEdit23, b_empenho, DBText_Empenho);

    DBEdit24 = CriaEdit(pai, u"DBEdit24"_s, ds, u"CODIGO_OBJETO_CUSTO"_s);
    b_objeto_custo = CriaBotaoPesquisa(pai, u"b_objeto_custo"_s, DBEdit24);
    DBText_ObjetoCusto = CriaTexto(pai, u"DBText_ObjetoCusto"_s, ds, u"DESCRICAO_OBJETO_CUSTO"_s);
    linhaCodigo(u"Objeto de Custo"_s, u"lblObjetoCusto"_s, DBEdit24, b_objeto_custo, DBText_ObjetoCusto);

    DBEdit16 = CriaEdit(pai, u"DBEdit16"_s, ds, u"ID_RECEPCAO_PRODUTO"_s);
    SpeedButton7 = CriaBotaoPesquisa(pai, u"SpeedButton7"_s, nullptr);
    SpeedButton5 = CriaBotaoPesquisa(pai, u"SpeedButton5"_s, nullptr);
    linhaCodigo(u"Recepção"_s, u"lblRecepcao"_s, DBEdit16, SpeedButton7, SpeedButton5);

    // The editor shows one of the two closing groups, by its commission switches.
    PnlContaCorrente = ui::create<QGroupBox>(pai, u"PnlContaCorrente"_s);
    PnlContaCorrente->setTitle(u"Fechamento Comissão Venda"_s);
    auto* lc = new QHBoxLayout(PnlContaCorrente);
    DBContaCorrente = CriaEdit(PnlContaCorrente, u"DBContaCorrente"_s, ds, u"ID_CONTA_CORRENTE_AGENTE"_s);
    // Created without its edit, as is b_comissaoentidade below; LigaEventos gives the two
    // commission edits their F3 key directly.
    SbtContaCorrente = CriaBotaoPesquisa(PnlContaCorrente, u"SbtContaCorrente"_s, nullptr);
    lc->addWidget(DBContaCorrente);
    lc->addWidget(SbtContaCorrente);
    g->addWidget(PnlContaCorrente, linha++, 0, 1, 4);
    // Both closing groups start hidden but still take a grid row each, so showing one later does
    // not move the other rows' positions in the grid.
    ui::setShown(PnlContaCorrente, false);

    Pnl_FechamentoComissaEntidade = ui::create<QGroupBox>(pai, u"Pnl_FechamentoComissaEntidade"_s);
    Pnl_FechamentoComissaEntidade->setTitle(u"Fechamento Comissão Compra"_s);
    auto* le = new QHBoxLayout(Pnl_FechamentoComissaEntidade);
    DBE_ComissaoEntidade = CriaEdit(Pnl_FechamentoComissaEntidade, u"DBE_ComissaoEntidade"_s, ds,
                                    u"ID_CONTA_CORRENTE_ENTIDADE"_s);
    b_comissaoentidade = CriaBotaoPesquisa(Pnl_FechamentoComissaEntidade, u"b_comissaoentidade"_s, nullptr);
    le->addWidget(DBE_ComissaoEntidade);
    le->addWidget(b_comissaoentidade);
    g->addWidget(Pnl_FechamentoComissaEntidade, linha++, 0, 1, 4);
    ui::setShown(Pnl_FechamentoComissaEntidade, false);

    dbNFOrigem = CriaEdit(pai, u"dbNFOrigem"_s, ds, u"NOTA_COMPLEMENTO"_s);
    dbSerieOrigem = CriaEdit(pai, u"dbSerieOrigem"_s, ds, u"SERIE_COMPLEMENTO"_s);
    b_NF_Origem = CriaBotaoPesquisa(pai, u"b_NF_Origem"_s, dbNFOrigem);
    linhaCodigo(u"NF Origem"_s, u"lblNFOrigem"_s, dbNFOrigem, b_NF_Origem, dbSerieOrigem);
}

void TNota_Entrada_Referencias::LigaEventos()
{
    ui::events(b_empenho).OnClick = ui::method(this, &TNota_Entrada_Referencias::b_empenhoClick);
    ui::events(DBEdit23).OnExit = ui::method(this, &TNota_Entrada_Referencias::DBEdit23Exit);
    ui::events(b_objeto_custo).OnClick = ui::method(this, &TNota_Entrada_Referencias::b_objeto_custoClick);
    ui::events(DBEdit24).OnExit = ui::method(this, &TNota_Entrada_Referencias::DBEdit24Exit);
    ui::events(SpeedButton7).OnClick = ui::method(this, &TNota_Entrada_Referencias::SpeedButton7Click);
    // The two reception buttons share one handler, which does not look at the sender.
    ui::events(SpeedButton5).OnClick = ui::method(this, &TNota_Entrada_Referencias::SpeedButton7Click);
    ui::events(DBEdit16).OnExit = ui::method(this, &TNota_Entrada_Referencias::DBEdit16Exit);
    ui::events(SbtContaCorrente).OnClick =
        ui::method(this, &TNota_Entrada_Referencias::SbtContaCorrenteClick);
    ui::events(DBContaCorrente).OnExit = ui::method(this, &TNota_Entrada_Referencias::DBContaCorrenteExit);
    ui::events(b_comissaoentidade).OnClick =
        ui::method(this, &TNota_Entrada_Referencias::b_comissaoentidadeClick);
    ui::events(DBE_ComissaoEntidade).OnExit =
        ui::method(this, &TNota_Entrada_Referencias::DBE_ComissaoEntidadeExit);
    ui::events(b_NF_Origem).OnClick = ui::method(this, &TNota_Entrada_Referencias::b_NF_OrigemClick);
    // The currency index sits on the document panel, built before this section.
    if (auto* moeda = Editor.Controle<QToolButton>(u"b_moeda"))
        ui::events(moeda).OnClick = ui::method(this, &TNota_Entrada_Referencias::b_moedaClick);
    if (auto* indice = Editor.Controle<QWidget>(u"DBEdit31")) {
        ui::events(indice).OnExit = ui::method(this, &TNota_Entrada_Referencias::DBEdit31Exit);
        if (auto* moeda = Editor.Controle<QToolButton>(u"b_moeda"))
            ui::attachLookupButton(indice, moeda);
    }
    // F3 on the commission edits runs their lookups whether or not the buttons are enabled.
    ui::events(DBContaCorrente).OnKeyDown = [this](QObject*, int& Key, Qt::KeyboardModifiers) {
        if (Key == Qt::Key_F3) {
            // Key is passed by reference, so clearing it before the lookup opens means the caller
            // gets 0 back instead of F3.
            Key = 0;
            // The click handler still applies its own tests, so F3 does nothing while
            // valida_comissao is off.
            SbtContaCorrenteClick(SbtContaCorrente);
        }
    };
    ui::events(DBE_ComissaoEntidade).OnKeyDown = [this](QObject*, int& Key, Qt::KeyboardModifiers) {
        if (Key == Qt::Key_F3) {
            Key = 0;
            b_comissaoentidadeClick(b_comissaoentidade);
        }
    };
}

void TNota_Entrada_Referencias::TituloFechamentoCompra(const QString& Texto)
{
    // Changes only the caption. Whether commission or freight closings are listed is decided by
    // TipoComissaoEntidade, so the editor has to keep the two in step.
    Pnl_FechamentoComissaEntidade->setTitle(Texto);
}

// Covers the commitment, the cost object and both closings with their buttons; reception and
// origin invoice stay as they are. DBEdit24's read-only flag is not touched here, since
// verifica_conta_contabil sets it.
void TNota_Entrada_Referencias::TravaNotaImportada(bool trava)
{
    for (QWidget* w :
         std::initializer_list<QWidget*>{DBEdit23, b_empenho, DBEdit24, b_objeto_custo, DBContaCorrente,
                                         SbtContaCorrente, DBE_ComissaoEntidade, b_comissaoentidade})
        w->setEnabled(!trava);
}

// With a unified chart of accounts, a commitment code is also looked up as an account number
// (CC.CONTA), which brings in verifica_conta_contabil and changes the lookup and the warning
// texts.
bool TNota_Entrada_Referencias::PlanoUnificado() const
{
    return Editor.plano_contas_unificado == 1;
}

// An editor without its Partes section counts as supplier mode.
bool TNota_Entrada_Referencias::ModoCliente() const
{
    return Editor.Partes && !Editor.Partes->ModoFornecedor();
}

// ---------------------------------------------------------------------------
// Commitment and cost object

void TNota_Entrada_Referencias::verifica_conta_contabil(double codigo_empenho)
{
    // Reads the account of the commitment and settles the cost object by it. An account with a
    // cost centre and exactly one linked object gets that object filled in and locked; one with a
    // cost centre and none or several leaves the choice to the user; without a cost centre, or
    // with no account found, the object is cleared and locked. The editor must already have its
    // invoice query. Q_ContaContabil stays open for b_objeto_custoClick.
    Vincula();
    db::Query& nota = *Nota(Editor);
    Q_ContaContabil.Close();
    Q_ContaContabil.ParamByName(u"CODIGO_EMPENHO"_s).SetAsFloat(codigo_empenho);
    Q_ContaContabil.ParamByName(u"CODIGO_EMPRESA"_s).SetValue(Valor(nota, u"CODIGO_EMPRESA"_s));
    Q_ContaContabil.Open();
    // The invoice is put into edit before the cases are told apart, because two of the three write
    // to its fields.
    if (!Editando(Editor))
        nota.Edit();
    const bool centroCusto =
        !Q_ContaContabil.IsEmpty() && Q_ContaContabil.FieldByName(u"POSSUI_CENTRO_CUSTO"_s).AsFloat() == 1;
    const double objetos =
        Q_ContaContabil.IsEmpty() ? 0 : Q_ContaContabil.FieldByName(u"POSSUI_OBJETO_CUSTO"_s).AsFloat();
    // The edit and its button are switched together, so a locked cost object cannot be replaced
    // through the lookup either.
    auto trava = [this](bool travado) {
        DBEdit24->setReadOnly(travado);
        DBEdit24->setEnabled(!travado);
        b_objeto_custo->setEnabled(!travado);
    };
    if (centroCusto && objetos == 1) {
        // The statement returns the MAX of the linked objects, which is the right one only because
        // the count is 1 here. With objects 10, 20 and 30 the count is 3, and the next branch
        // leaves the choice open.
        const Variant objeto = Q_ContaContabil.FieldByName(u"CODIGO_OBJETO_CUSTO"_s).Value();
        Atribui(nota, u"CODIGO_OBJETO_CUSTO"_s, objeto);
        Atribui(nota, u"DESCRICAO_OBJETO_CUSTO"_s,
                BuscaValorCampo(u"KORDA_GER.OBJETO_CUSTO"_s, u"DESCRICAO"_s, u"CODIGO_OBJETO_CUSTO"_s,
                                QString(), objeto));
        trava(true);
    } else if (centroCusto) {
        // The cost object already on the invoice is kept. When SITUACAO is F the edit is not
        // unlocked and stays in the state it had.
        if (Texto(nota, u"SITUACAO"_s) != u"F")
            trava(false);
    } else {
        Limpa(nota, {u"CODIGO_OBJETO_CUSTO", u"DESCRICAO_OBJETO_CUSTO"});
        trava(true);
    }
}

void TNota_Entrada_Referencias::b_empenhoClick(QObject*)
{
    // The list filters on the same two conditions DBEdit23Exit checks, ATIVO and
    // TIPO_EMPENHO_FINANCEIRO, so a commitment picked here is not turned down there for either of
    // them.
    Vincula();
    Foca(DBEdit23);
    db::Query& nota = *Nota(Editor);
    Pesquisa<TF_PesquisaGlobal> p(F_PesquisaGlobal);
    p->Query.SQL.Clear();
    p->Query.SQL.Add(u"SELECT E.DESCRICAO \"Descrição\", E.CODIGO_EMPENHO \"Código\""_s);
    p->Query.SQL.Add(u"  FROM KORDA_GER.EMPENHO E"_s);
    p->Query.SQL.Add(u" WHERE E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1"_s);
    // With the unified chart, the list keeps only commitments whose code is an account of the
    // invoice's company, or of a company it is a branch of, and for which POSSUI_FILHOS returns 0.
    if (PlanoUnificado()) {
        const QString empresa = Literal(Numero(nota, u"CODIGO_EMPRESA"_s));
        p->Query.SQL.Add(u"   AND E.CODIGO_EMPENHO IN (SELECT CC.CONTA FROM KORDA_FIS.CONTA_CONTABIL CC"_s);
        p->Query.SQL.Add(u"        WHERE (CC.CODIGO_EMPRESA = "_s + empresa);
        p->Query.SQL.Add(
            u"           OR CC.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM KORDA_FIS.FILIAL F"_s);
        p->Query.SQL.Add(u"                                     WHERE F.CODIGO_EMPRESA_FILIAL = "_s +
                         empresa + u"))"_s);
        p->Query.SQL.Add(u"          AND KORDA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CONTA) = 0)"_s);
    }
    p->Query.SQL.Add(u" ORDER BY E.DESCRICAO"_s);
    // Column 2 is the code, the value that goes into the invoice; the description in column 1 is
    // there for the user to search by.
    p->ResultField = 2;
    p->WordSearch = false;
    // GravaEscolha returning false, as when nothing was stored, ends the handler before the
    // checks. Otherwise the exit handler is called directly, to fill the description and settle
    // the cost object.
    if (!GravaEscolha(Editor, u"CODIGO_EMPENHO"_s, p->Open()))
        return;
    DBEdit23Exit(b_empenho);
}

void TNota_Entrada_Referencias::DBEdit23Exit(QObject*)
{
    // Fills the description first, then settles the cost object when the chart is unified, and
    // last checks that the commitment may be used. An empty code ends the handler before the
    // account is looked up.
    Vincula();
    if (!PreencheDescricao(Editor, u"CODIGO_EMPENHO"_s, u"DESCRICAO_EMPENHO"_s, u"KORDA_GER.EMPENHO"_s,
                           u"CODIGO_EMPENHO"_s, u"DESCRICAO"_s))
        return;
    db::Query& nota = *Nota(Editor);
    const Variant codigo = Valor(nota, u"CODIGO_EMPENHO"_s);
    if (Texto(nota, u"CODIGO_EMPENHO"_s).trimmed().isEmpty())
        return;
    if (PlanoUnificado())
        verifica_conta_contabil(NumeroDe(codigo));
    auto q = Consulta(
        Banco(Editor),
        u"SELECT ATIVO, TIPO_EMPENHO_FINANCEIRO FROM KORDA_GER.EMPENHO WHERE CODIGO_EMPENHO = :CODIGO"_s,
        {{u"CODIGO", codigo}});
    if (q->IsEmpty())
        return;
    QString aviso;
    // Only one warning is shown, and inactive comes first: a commitment that is both inactive and
    // not financial is reported as inactive. The wording speaks of an account instead of a
    // commitment when the chart is unified.
    if (q->FieldByName(u"ATIVO"_s).AsFloat() != 1)
        aviso = PlanoUnificado() ? u"Conta Contábil Desativada!!"_s : u"Empenho Desativado!!"_s;
    else if (q->FieldByName(u"TIPO_EMPENHO_FINANCEIRO"_s).AsFloat() != 1)
        aviso = PlanoUnificado() ? u"Conta Contábil não ativada para Financeiro!!"_s
                                 : u"Empenho não ativado para Financeiro!!"_s;
    if (aviso.isEmpty())
        return;
    ui::MessageDlg(aviso, ui::mtWarning, ui::mbOK);
    // The refused code is left in the field for the user to correct. The abort keeps whatever
    // triggered the exit from going on with it.
    Foca(DBEdit23);
    rtl::Abort();
}

void TNota_Entrada_Referencias::b_objeto_custoClick(QObject*)
{
    Vincula();
    db::Query& nota = *Nota(Editor);
    // Reads the account again so that Q_ContaContabil belongs to the commitment now on the
    // invoice; the list below is narrowed by what it holds.
    if (PlanoUnificado())
        verifica_conta_contabil(Numero(nota, u"CODIGO_EMPENHO"_s));
    Foca(DBEdit24);
    Pesquisa<TF_PesquisaGlobal> p(F_PesquisaGlobal);
    p->Query.SQL.Clear();
    p->Query.SQL.Add(u"SELECT O.DESCRICAO \"Descrição\", O.CODIGO_OBJETO_CUSTO \"Código\""_s);
    p->Query.SQL.Add(u"  FROM KORDA_GER.OBJETO_CUSTO O"_s);
    p->Query.SQL.Add(u" WHERE O.ATIVO = 1"_s);
    // Only several linked objects narrow the list. With none linked, the user chooses among all
    // active cost objects; with exactly one, verifica_conta_contabil has already filled it in if
    // the account has a cost centre.
    const bool porConta = PlanoUnificado() && Q_ContaContabil.Active() && !Q_ContaContabil.IsEmpty() &&
                          Q_ContaContabil.FieldByName(u"POSSUI_OBJETO_CUSTO"_s).AsFloat() > 1;
    if (porConta) {
        p->Query.SQL.Add(u"   AND O.CODIGO_OBJETO_CUSTO IN (SELECT C.CODIGO_OBJETO_CUSTO"_s);
        p->Query.SQL.Add(u"        FROM KORDA_FIS.CONTA_CONTABIL_OBJETO_CUSTO C"_s);
        p->Query.SQL.Add(u"       WHERE C.CODIGO_CONTA_CONTABIL = :codigo_conta_contabil)"_s);
        p->Query.ParamByName(u"codigo_conta_contabil"_s)
            .SetValue(Q_ContaContabil.FieldByName(u"CODIGO_CONTA_CONTABIL"_s).Value());
    }
    p->Query.SQL.Add(u" ORDER BY O.DESCRICAO"_s);
    p->ResultField = 2;
    p->WordSearch = false;
    if (!GravaEscolha(Editor, u"CODIGO_OBJETO_CUSTO"_s, p->Open()))
        return;
    DBEdit24Exit(b_objeto_custo);
}

void TNota_Entrada_Referencias::DBEdit24Exit(QObject*)
{
    Vincula();
    const QString tabela = u"KORDA_GER.OBJETO_CUSTO"_s;
    if (!PreencheDescricao(Editor, u"CODIGO_OBJETO_CUSTO"_s, u"DESCRICAO_OBJETO_CUSTO"_s, tabela,
                           u"CODIGO_OBJETO_CUSTO"_s, u"DESCRICAO"_s))
        return;
    db::Query& nota = *Nota(Editor);
    const Variant codigo = Valor(nota, u"CODIGO_OBJETO_CUSTO"_s);
    if (Texto(nota, u"CODIGO_OBJETO_CUSTO"_s).trimmed().isEmpty())
        return;
    const Variant ativo = BuscaValorCampo(tabela, u"ATIVO"_s, u"CODIGO_OBJETO_CUSTO"_s, QString(), codigo);
    // Only an ATIVO of 0 is refused. A null result, such as a null column, passes without a
    // warning.
    if (!ativo.isNull() && NumeroDe(ativo) == 0) {
        ui::MessageDlg(u"Objeto de Custo não esta Ativo!!"_s, ui::mtWarning, ui::mbOK);
        Foca(DBEdit24);
        rtl::Abort();
    }
}

// ---------------------------------------------------------------------------
// Currency index (the edit DBEdit31 and its button b_moeda belong to the document panel)

void TNota_Entrada_Referencias::b_moedaClick(QObject*)
{
    // The edit belongs to the document panel and is found by name for the focus. The exit handler
    // is given a null sender, which it does not use.
    Vincula();
    Foca(Editor.Controle<QWidget>(u"DBEdit31"));
    Pesquisa<TF_PesquisaGlobal> p(F_PesquisaGlobal);
    p->Query.SQL.Clear();
    p->Query.SQL.Add(u"SELECT DESCRICAO \"Descrição\", CODIGO_INDICE \"Código\" FROM KORDA_FIN.INDICE"_s);
    p->Query.SQL.Add(u" ORDER BY DESCRICAO"_s);
    p->ResultField = 2;
    p->WordSearch = false;
    if (!GravaEscolha(Editor, u"CODIGO_INDICE"_s, p->Open()))
        return;
    DBEdit31Exit(nullptr);
}

void TNota_Entrada_Referencias::DBEdit31Exit(QObject*)
{
    Vincula();
    // Only the description is filled in. The result is ignored because no further check follows,
    // unlike for the commitment and the cost object.
    PreencheDescricao(Editor, u"CODIGO_INDICE"_s, u"DESCRICAO_INDICE"_s, u"KORDA_FIN.INDICE"_s,
                      u"CODIGO_INDICE"_s, u"DESCRICAO"_s);
}

// ---------------------------------------------------------------------------
// Physical reception

void TNota_Entrada_Referencias::SpeedButton7Click(QObject*)
{
    // Lists receptions of the invoice's company and supplier that are still free: no invoice has
    // the reception's number and series, and none points to it by ID. The supplier is matched
    // through its ID_ENTIDADE, since receptions do not carry the supplier code.
    Vincula();
    Foca(DBEdit16);
    db::Query& nota = *Nota(Editor);
    const QString sql =
        u"SELECT R.ID_RECEPCAO_PRODUTO \"Código Recepção\", R.DATA_RECEPCAO \"Data\",\n"
        u"       R.NUMERO_ROMANEIO \"Nº Romaneio\"\n"
        u"  FROM KORDA_VEN.RECEPCAO_PRODUTO R\n"
        u" WHERE R.CODIGO_EMPRESA = "_s +
        Literal(Numero(nota, u"CODIGO_EMPRESA"_s)) +
        u"\n   AND R.ID_ENTIDADE = (SELECT F.ID_ENTIDADE FROM KORDA_MAT.FORNECEDOR F\n"
        u"                         WHERE F.CODIGO_FORNECEDOR = "_s +
        Literal(Numero(nota, u"CODIGO_FORNECEDOR"_s)) +
        u")\n   AND NOT EXISTS (SELECT 1 FROM KORDA_MAT.NOTA_ENTRADA N\n"
        u"                    WHERE N.NOTA_ENTRADA = R.NUMERO_NOTA_ENTRADA AND N.SERIE = R.SERIE)\n"
        u"   AND NOT EXISTS (SELECT 1 FROM KORDA_MAT.NOTA_ENTRADA N\n"
        u"                    WHERE N.ID_RECEPCAO_PRODUTO = R.ID_RECEPCAO_PRODUTO)"_s;
    Pesquisa<TF_PesquisaGlobal5> p(F_PesquisaGlobal5);
    // The first number is the column handed back, here the reception's ID.
    const Variant escolha = p->Open(sql, 1, 1, 1, pgWordSearch, QString());
    if (escolha.isNull())
        return;
    // The invoice enters edit only after a choice was made, so a cancelled lookup leaves it
    // unchanged.
    if (!Editando(Editor))
        nota.Edit();
    Atribui(nota, u"ID_RECEPCAO_PRODUTO"_s, escolha);
    DBEdit16Exit(SpeedButton7);
}

void TNota_Entrada_Referencias::DBEdit16Exit(QObject*)
{
    // Counts the receptions that match the ID, the company and the supplier, and accepts the entry
    // when there is at least one. A missing or closed invoice query and an empty reception pass
    // unchecked.
    Vincula();
    db::Query* nota = Nota(Editor);
    if (!nota || !nota->Active())
        return;
    const Variant recepcao = Valor(*nota, u"ID_RECEPCAO_PRODUTO"_s);
    if (recepcao.isNull())
        return;
    const db::Field* campo = nota->FindField(u"ID_RECEPCAO_PRODUTO"_s);
    // The old value is compared only in Edit state; an insert is treated as a new link in any
    // case.
    const bool alterada =
        nota->State() == db::DataSetState::Edit && campo && NumeroDe(campo->OldValue()) != NumeroDe(recepcao);
    const bool semVinculo = Inserindo(Editor) || alterada;
    QString sql =
        u"SELECT COUNT(*) FROM KORDA_VEN.RECEPCAO_PRODUTO R\n"
        u" WHERE R.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO\n"
        u"   AND R.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
        u"   AND R.ID_ENTIDADE = (SELECT F.ID_ENTIDADE FROM KORDA_MAT.FORNECEDOR F\n"
        u"                         WHERE F.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR)\n"
        u"   AND NOT EXISTS (SELECT 1 FROM KORDA_MAT.NOTA_ENTRADA N\n"
        u"                    WHERE N.NOTA_ENTRADA = R.NUMERO_NOTA_ENTRADA AND N.SERIE = R.SERIE)"_s;
    // The test for other links applies only to a new or changed reception. An invoice saved with
    // reception 10 and edited again without changing it is itself a row pointing to 10, so this
    // condition would refuse its own reception; changing 10 to 12 brings the condition back.
    if (semVinculo)
        sql += u"\n   AND NOT EXISTS (SELECT 1 FROM KORDA_MAT.NOTA_ENTRADA N\n"
               u"                    WHERE N.ID_RECEPCAO_PRODUTO = R.ID_RECEPCAO_PRODUTO)"_s;
    auto q = Consulta(Banco(Editor), sql,
                      {{u"ID_RECEPCAO_PRODUTO", recepcao},
                       {u"CODIGO_EMPRESA", Valor(*nota, u"CODIGO_EMPRESA"_s)},
                       {u"CODIGO_FORNECEDOR", Valor(*nota, u"CODIGO_FORNECEDOR"_s)}});
    if (q->Fields(0).AsFloat() > 0)
        return;
    ui::MessageDlg(u"Recepção do Produto não informada no Sistema!"_s, ui::mtWarning, ui::mbOK);
    // The field can be cleared only while the invoice is being edited. The warning, the focus and
    // the abort follow in either state.
    if (Editando(Editor))
        Atribui(*nota, u"ID_RECEPCAO_PRODUTO"_s, Variant());
    Foca(DBEdit16);
    rtl::Abort();
}

// ---------------------------------------------------------------------------
// Commission closings

bool TNota_Entrada_Referencias::SemFornecedor()
{
    // Returns true when the supplier is missing, after warning and moving the focus to its edit,
    // so callers stop on true. The closing lookups need it because their lists are restricted to
    // the supplier's closings.
    db::Query& nota = *Nota(Editor);
    if (Numero(nota, u"CODIGO_FORNECEDOR"_s) != 0)
        return false;
    ui::MessageDlg(u"Informe o Fornecedor!"_s, ui::mtWarning, ui::mbOK);
    if (auto* fornecedor = Editor.Controle<QWidget>(u"DBEdit1"))
        Foca(fornecedor);
    return true;
}

QString TNota_Entrada_Referencias::TipoComissaoEntidade() const
{
    // The commission switch wins when both it and the freight switch are on. Callers have already
    // checked that at least one of them is set, so FG here means freight only.
    return Editor.valida_comissao_compra ? u"CG"_s : u"FG"_s;
}

void TNota_Entrada_Referencias::SbtContaCorrenteClick(QObject*)
{
    Vincula();
    // The switch is tested first, so with the check turned off the user is not asked for a
    // supplier.
    if (!Editor.valida_comissao || SemFornecedor())
        return;
    db::Query& nota = *Nota(Editor);
    // Offers the closings of the representative who shares the supplier's ID_ENTIDADE. A closing
    // held by another invoice is left out, but this invoice's own key is excluded from that test,
    // so the closing it already holds can be chosen again.
    const QString sql =
        u"SELECT R.CODIGO_REPRESENTANTE \"Código Representante\", R.NOME_FANTASIA \"Nome Fantasia\",\n"
        u"       CCA.VALOR \"Valor\", CCA.ID_CONTA_CORRENTE_AGENTE \"Código Fechamento Comissão\"\n"
        u"  FROM KORDA_FIN.CONTA_CORRENTE_AGENTE CCA\n"
        u"  JOIN KORDA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = CCA.CODIGO_REPRESENTANTE\n"
        u"  JOIN KORDA_MAT.FORNECEDOR F ON F.ID_ENTIDADE = R.ID_ENTIDADE\n"
        u" WHERE F.CODIGO_FORNECEDOR = "_s +
        Literal(Numero(nota, u"CODIGO_FORNECEDOR"_s)) +
        u"\n   AND CCA.DATA_CRIACAO >= (SELECT TRUNC(C.INICIO_FECHAMENTO_COMISSAO) FROM KORDA.CONFIG_KORDA "
        u"C)\n"
        u"   AND CCA.ID_HISTORICO_CALCULO_COMISSAO IS NOT NULL\n"
        u"   AND NOT EXISTS (SELECT 1 FROM KORDA_MAT.NOTA_ENTRADA N\n"
        u"                    WHERE N.ID_CONTA_CORRENTE_AGENTE = CCA.ID_CONTA_CORRENTE_AGENTE\n"
        u"                      AND N.SEQUENCIAL_NOTA_ENTRADA <> "_s +
        Literal(Numero(nota, u"SEQUENCIAL_NOTA_ENTRADA"_s)) + u")"_s;
    Pesquisa<TF_PesquisaGlobal5> p(F_PesquisaGlobal5);
    // Column 4 is the closing's ID, which is what the invoice stores; the first column shows the
    // representative's code.
    const Variant escolha = p->Open(sql, 4, 1, 1, pgWordSearch, QString());
    if (escolha.isNull())
        return;
    if (!Editando(Editor))
        nota.Edit();
    Atribui(nota, u"ID_CONTA_CORRENTE_AGENTE"_s, escolha);
    DBContaCorrenteExit(SbtContaCorrente);
}

void TNota_Entrada_Referencias::DBContaCorrenteExit(QObject*)
{
    // Applies the rules of the lookup to a typed closing as well, but only during an edit, because
    // a refused value has to be cleared from the invoice.
    Vincula();
    if (!Editor.valida_comissao || !Editando(Editor))
        return;
    db::Query& nota = *Nota(Editor);
    const Variant fechamento = Valor(nota, u"ID_CONTA_CORRENTE_AGENTE"_s);
    if (fechamento.isNull())
        return;
    // The supplier is left-joined so that a valid closing whose representative is no supplier
    // still returns a row, and the user hears of a mismatch instead of an invalid closing. NVL
    // covers an invoice without a key yet: comparing with null would never be true, and closings
    // held by other invoices would pass.
    auto q = Consulta(
        Banco(Editor),
        u"SELECT F.CODIGO_FORNECEDOR\n"
        u"  FROM KORDA_FIN.CONTA_CORRENTE_AGENTE CCA\n"
        u"  JOIN KORDA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = CCA.CODIGO_REPRESENTANTE\n"
        u"  LEFT JOIN KORDA_MAT.FORNECEDOR F ON F.ID_ENTIDADE = R.ID_ENTIDADE\n"
        u" WHERE CCA.ID_CONTA_CORRENTE_AGENTE = :ID\n"
        u"   AND CCA.DATA_CRIACAO >= (SELECT C.INICIO_FECHAMENTO_COMISSAO FROM KORDA.CONFIG_KORDA C)\n"
        u"   AND CCA.ID_HISTORICO_CALCULO_COMISSAO IS NOT NULL\n"
        u"   AND NOT EXISTS (SELECT 1 FROM KORDA_MAT.NOTA_ENTRADA N\n"
        u"                    WHERE N.ID_CONTA_CORRENTE_AGENTE = CCA.ID_CONTA_CORRENTE_AGENTE\n"
        u"                      AND N.SEQUENCIAL_NOTA_ENTRADA <> NVL(:SEQUENCIAL, 0))"_s,
        {{u"ID", fechamento}, {u"SEQUENCIAL", Valor(nota, u"SEQUENCIAL_NOTA_ENTRADA"_s)}});
    QString aviso;
    if (q->IsEmpty())
        aviso = u"Comissão de Fechamento inválida ou não foi fechada a comissão!"_s;
    else if (q->Fields(0).AsFloat() != Numero(nota, u"CODIGO_FORNECEDOR"_s))
        aviso =
            u"Fornecedor informado na nota diferente do representante informado no fechamento da comissão!"_s;
    if (aviso.isEmpty())
        return;
    ui::MessageDlg(aviso, ui::mtWarning, ui::mbOK);
    // The refused closing is removed at once and no abort follows, so the user can leave the field
    // empty.
    Atribui(nota, u"ID_CONTA_CORRENTE_AGENTE"_s, Variant());
    Foca(DBContaCorrente);
}

void TNota_Entrada_Referencias::b_comissaoentidadeClick(QObject*)
{
    Vincula();
    // Either purchase switch opens this lookup, since commission and freight closings share the
    // same group, field and table and differ only in TIPO.
    if (!(Editor.valida_comissao_compra || Editor.valida_fechamento_frete_compra) || SemFornecedor())
        return;
    db::Query& nota = *Nota(Editor);
    // Leaves out closings whose kind generates a title, those that already have a payable title
    // and those tied to another invoice. The type is put into the text directly, which works
    // because TipoComissaoEntidade returns one of two constants.
    const QString sql =
        u"SELECT E.ID_ENTIDADE \"Código Entidade\", E.NOME_FANTASIA \"Nome Fantasia\",\n"
        u"       CCE.VALOR \"Valor\", CCE.ID_CONTA_CORRENTE_ENTIDADE \"Código Fechamento Comissão\"\n"
        u"  FROM KORDA_VEN.CONTA_CORRENTE_ENTIDADE CCE\n"
        u"  JOIN KORDA_VEN.ENTIDADE E ON E.ID_ENTIDADE = CCE.ID_ENTIDADE\n"
        u"  JOIN KORDA_FIN.ESPECIE_COMISSAO EC ON EC.ID_ESPECIE_COMISSAO = CCE.ID_ESPECIE_COMISSAO\n"
        u"  JOIN KORDA_MAT.FORNECEDOR F ON F.ID_ENTIDADE = CCE.ID_ENTIDADE\n"
        u" WHERE F.CODIGO_FORNECEDOR = "_s +
        Literal(Numero(nota, u"CODIGO_FORNECEDOR"_s)) +
        u"\n   AND NVL(EC.GERAR_TITULO, 0) = 0\n"
        u"   AND CCE.SEQUENCIAL_TITULO_PAGAR IS NULL\n"
        u"   AND CCE.TIPO = '"_s +
        TipoComissaoEntidade() +
        u"'\n   AND CCE.DATA_CRIACAO >= (SELECT TRUNC(C.INI_FECHAMENTO_COMISSAO_COMPRA) FROM "
        u"KORDA.CONFIG_KORDA C)\n"
        u"   AND (CCE.ID_HISTORICO_COMISSAO_ENTIDADE IS NOT NULL OR CCE.ORIGEM = 'E')\n"
        u"   AND NOT EXISTS (SELECT 1 FROM KORDA_MAT.NOTA_ENTRADA N\n"
        u"                    WHERE N.ID_CONTA_CORRENTE_ENTIDADE = CCE.ID_CONTA_CORRENTE_ENTIDADE\n"
        u"                      AND N.SEQUENCIAL_NOTA_ENTRADA <> "_s +
        Literal(Numero(nota, u"SEQUENCIAL_NOTA_ENTRADA"_s)) + u")"_s;
    Pesquisa<TF_PesquisaGlobal5> p(F_PesquisaGlobal5);
    // Column 4 is again the closing's ID, while column 1 holds the entity's.
    const Variant escolha = p->Open(sql, 4, 1, 1, pgWordSearch, QString());
    if (escolha.isNull())
        return;
    if (!Editando(Editor))
        nota.Edit();
    Atribui(nota, u"ID_CONTA_CORRENTE_ENTIDADE"_s, escolha);
    DBE_ComissaoEntidadeExit(b_comissaoentidade);
}

void TNota_Entrada_Referencias::DBE_ComissaoEntidadeExit(QObject*)
{
    // Repeats the lookup's conditions for a typed closing. No row means the closing fails one of
    // them, and the message then lists the usual causes; a row with another supplier gets its own
    // message.
    Vincula();
    if (!(Editor.valida_comissao_compra || Editor.valida_fechamento_frete_compra) || !Editando(Editor))
        return;
    db::Query& nota = *Nota(Editor);
    const Variant fechamento = Valor(nota, u"ID_CONTA_CORRENTE_ENTIDADE"_s);
    if (fechamento.isNull())
        return;
    // Taken once, so that the statement and the message speak of the same type.
    const QString tipo = TipoComissaoEntidade();
    auto q = Consulta(
        Banco(Editor),
        u"SELECT F.CODIGO_FORNECEDOR\n"
        u"  FROM KORDA_VEN.CONTA_CORRENTE_ENTIDADE CCE\n"
        u"  JOIN KORDA_FIN.ESPECIE_COMISSAO EC ON EC.ID_ESPECIE_COMISSAO = CCE.ID_ESPECIE_COMISSAO\n"
        u"  LEFT JOIN KORDA_MAT.FORNECEDOR F ON F.ID_ENTIDADE = CCE.ID_ENTIDADE\n"
        u" WHERE CCE.ID_CONTA_CORRENTE_ENTIDADE = :ID\n"
        u"   AND NVL(EC.GERAR_TITULO, 0) = 0\n"
        u"   AND CCE.SEQUENCIAL_TITULO_PAGAR IS NULL\n"
        u"   AND CCE.TIPO = :TIPO\n"
        u"   AND CCE.DATA_CRIACAO >= (SELECT C.INI_FECHAMENTO_COMISSAO_COMPRA FROM KORDA.CONFIG_KORDA C)\n"
        u"   AND (CCE.ID_HISTORICO_COMISSAO_ENTIDADE IS NOT NULL OR CCE.ORIGEM = 'E')\n"
        u"   AND NOT EXISTS (SELECT 1 FROM KORDA_MAT.NOTA_ENTRADA N\n"
        u"                    WHERE N.ID_CONTA_CORRENTE_ENTIDADE = CCE.ID_CONTA_CORRENTE_ENTIDADE\n"
        u"                      AND N.SEQUENCIAL_NOTA_ENTRADA <> NVL(:SEQUENCIAL, 0))"_s,
        {{u"ID", fechamento},
         {u"TIPO", Variant(tipo)},
         {u"SEQUENCIAL", Valor(nota, u"SEQUENCIAL_NOTA_ENTRADA"_s)}});
    QString aviso;
    if (q->IsEmpty())
        aviso = MensagemFechamentoNaoLocalizado(tipo);
    else if (q->Fields(0).AsFloat() != Numero(nota, u"CODIGO_FORNECEDOR"_s))
        aviso = u"Fornecedor informado na nota diferente da entidade informada no fechamento da comissão!"_s;
    if (aviso.isEmpty())
        return;
    ui::MessageDlg(aviso, ui::mtWarning, ui::mbOK);
    Atribui(nota, u"ID_CONTA_CORRENTE_ENTIDADE"_s, Variant());
    Foca(DBE_ComissaoEntidade);
}

void TNota_Entrada_Referencias::DBEdit1Change(QObject*)
{
    // A closing belongs to one supplier, so changing the supplier code drops the closings already
    // chosen. The focus test limits this to changes made in the edit itself; a value set by code,
    // as when another invoice is loaded, leaves them in place.
    auto* codigo = Editor.Controle<QWidget>(u"DBEdit1");
    if (!codigo || !codigo->hasFocus() || !Editando(Editor))
        return;
    db::Query& nota = *Nota(Editor);
    // Each closing is cleared only while its switch is on and the field holds a value, which
    // avoids needless writes to the invoice.
    if (Editor.valida_comissao && !Valor(nota, u"ID_CONTA_CORRENTE_AGENTE"_s).isNull())
        Atribui(nota, u"ID_CONTA_CORRENTE_AGENTE"_s, Variant());
    if ((Editor.valida_comissao_compra || Editor.valida_fechamento_frete_compra) &&
        !Valor(nota, u"ID_CONTA_CORRENTE_ENTIDADE"_s).isNull())
        Atribui(nota, u"ID_CONTA_CORRENTE_ENTIDADE"_s, Variant());
}

// ---------------------------------------------------------------------------
// Origin invoice

void TNota_Entrada_Referencias::b_NF_OrigemClick(QObject*)
{
    Vincula();
    Foca(dbNFOrigem);
    db::Query& nota = *Nota(Editor);
    // The mode decides which party column comes first in the NVLs of the list and which party the
    // choice fills in. Invoices that carry only the other party are still found through the second
    // argument.
    const bool cliente = ModoCliente();
    const QString empresa = Literal(Numero(nota, u"CODIGO_EMPRESA"_s));
    QString sql;
    if (cliente) {
        sql = u"SELECT N.NOTA_ENTRADA \"N° NF\", N.SERIE \"Série\",\n"
              u"       NVL(N.CODIGO_CLIENTE, N.CODIGO_FORNECEDOR) \"Cliente\",\n"
              u"       NVL(C.RAZAO_SOCIAL, F.RAZAO_SOCIAL) \"Razão Social\", N.SEQUENCIAL_NOTA_ENTRADA "
              u"\"Chave NF\"\n"
              u"  FROM KORDA_MAT.NOTA_ENTRADA N\n"
              u"  LEFT JOIN KORDA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE\n"
              u"  LEFT JOIN KORDA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR\n"
              u" WHERE N.CODIGO_EMPRESA = "_s +
              empresa;
        // The party filter is added only when the invoice already has a customer: with code 0 the
        // origin invoices of the whole company are listed, with code 57 only those of 57.
        if (const double c = Numero(nota, u"CODIGO_CLIENTE"_s); c != 0)
            sql += u"\n   AND NVL(N.CODIGO_CLIENTE, N.CODIGO_FORNECEDOR) = "_s + Literal(c);
    } else {
        sql = u"SELECT N.NOTA_ENTRADA \"N° NF\", N.SERIE \"Série\",\n"
              u"       NVL(N.CODIGO_FORNECEDOR, N.CODIGO_CLIENTE) \"Fornecedor\",\n"
              u"       NVL(F.RAZAO_SOCIAL, C.RAZAO_SOCIAL) \"Razão Social\", N.SEQUENCIAL_NOTA_ENTRADA "
              u"\"Chave NF\",\n"
              u"       NVL(F.CGC, C.CGC) \"CGC\"\n"
              u"  FROM KORDA_MAT.NOTA_ENTRADA N\n"
              u"  LEFT JOIN KORDA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE\n"
              u"  LEFT JOIN KORDA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR\n"
              u" WHERE N.CODIGO_EMPRESA = "_s +
              empresa;
        if (const double f = Numero(nota, u"CODIGO_FORNECEDOR"_s); f != 0)
            sql += u"\n   AND NVL(N.CODIGO_FORNECEDOR, N.CODIGO_CLIENTE) = "_s + Literal(f);
    }
    Pesquisa<TF_PesquisaGlobal5> p(F_PesquisaGlobal5);
    // Column 5 is the invoice's key in both statements; the CGC that supplier mode adds comes
    // after it, so the number holds for both.
    const Variant escolha = p->Open(sql, 5, 1, 1, pgWordSearch, QString());
    if (escolha.isNull())
        return;
    // The lookup hands back only the key, so the number, series and party to copy are read from
    // the chosen invoice here.
    auto origem =
        Consulta(Banco(Editor),
                 u"SELECT NOTA_ENTRADA, SERIE, CODIGO_FORNECEDOR, CODIGO_CLIENTE FROM KORDA_MAT.NOTA_ENTRADA "
                 u"WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL"_s,
                 {{u"SEQUENCIAL", escolha}});
    if (origem->IsEmpty())
        return;
    if (!Editando(Editor))
        nota.Edit();
    Atribui(nota, u"NOTA_COMPLEMENTO"_s, origem->FieldByName(u"NOTA_ENTRADA"_s).Value());
    Atribui(nota, u"SERIE_COMPLEMENTO"_s, origem->FieldByName(u"SERIE"_s).Value());
    const Variant fornecedor = origem->FieldByName(u"CODIGO_FORNECEDOR"_s).Value();
    const Variant clienteOrigem = origem->FieldByName(u"CODIGO_CLIENTE"_s).Value();
    if (cliente)
        Atribui(nota, u"CODIGO_CLIENTE"_s, clienteOrigem);
    else
        Atribui(nota, u"CODIGO_FORNECEDOR"_s, fornecedor.isNull() ? clienteOrigem : fornecedor);
    // The party was set by code, so its own exit handler is run as if it had been typed. It comes
    // after the assignments because it has to see the new code.
    if (Editor.Partes)
        Editor.Partes->DBEdit1Exit(b_NF_Origem);
}
