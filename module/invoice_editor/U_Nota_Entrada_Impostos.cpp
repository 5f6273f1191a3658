/*
 * Runs the tax tab of the invoice editor: a box with the operation nature, a grid of ICMS, IPI,
 * PIS, COFINS and ISS rows, and a second grid of other taxes. Leaving the box checks the nature
 * against the two parties' states and rereads the first grid; the process button has the rows
 * regenerated through TNota_Entrada_Itens and reloads both. The nature in the box is shared state,
 * because every tax row posted in the first grid is stamped with it. Header values come from the
 * editor's MainTable, which must be present for nearly all of this.
 */
#include "module/invoice_editor/U_Nota_Entrada_Impostos.h"
#include "module/invoice_editor/U_Nota_Entrada_Impostos_Controles.h"

#include "module/framework/C_DetailGrid2.h"
#include "module/framework/U_Auxiliares.h"
#include "module/framework/U_PesquisaGlobal5.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Outra_Tributacao_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Tributacao_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Divergencia.h"
#include "module/invoice_editor/U_Nota_Entrada_Impostos_SQL.h"
#include "module/invoice_editor/U_Nota_Entrada_Itens.h"
#include "module/invoice_editor/U_Nota_Entrada_Partes.h"
#include "module/invoice_editor/U_Nota_Entrada_Totais.h"
#include "module/invoice_entry/U_Nota_Entrada_SQL.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/Conversions.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using rtl::Variant;

namespace {

// Delphi's CanFocus: shown on a showing window and enabled.
bool podeFocar(const QWidget* w)
{
    // Qt's isVisible is false when any ancestor is hidden, so a control on a tab page that isn't
    // in front counts as unable to take the focus. A null pointer gives false too.
    return w && w->isVisible() && w->isEnabled();
}

using impostos::botao;
using impostos::item;

void menuDaGrade(ui::DataGrid* grade, QMenu* menu)
{
    // With this policy Qt emits a signal on a right click instead of showing a menu of its own.
    // The position arrives in viewport coordinates, hence the mapping through the viewport and not
    // the view.
    grade->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(
        grade->view(), &QWidget::customContextMenuRequested, menu,
        [grade, menu](const QPoint& p) { menu->popup(grade->view()->viewport()->mapToGlobal(p)); });
}

} // namespace

TNota_Entrada_Impostos::TNota_Entrada_Impostos(TF_Nota_Entrada_Detalhe_Novo& editor)
    : QObject(&editor)
    , Editor(editor)
    , ds_grid_tributacao(&Q_Grid_Tributacao)
    , DS_Outra_Tributacao(&Q_Outra_Tributacao)
{
    setObjectName(u"Impostos"_s);
    // Queries and events are ready before the grids bind to them, and the two entry forms come
    // last because they work on this section.
    PreparaConsultas();
    LigaEventos();
    // Without a tax page no controls are created and their pointers stay unset, which is why some
    // methods below test them before use.
    if (QWidget* pagina = Editor.TabSheetImpostos) {
        CriaTributacao(pagina);
        CriaOutros(pagina);
    }
    m_tributacao = std::make_unique<TF_Nota_Entrada_Detalhe_Tributacao_Novo>(*this);
    m_outra = std::make_unique<TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo>(*this);

    // The header's edits and the divergence check call the spreading and
    // the unit-cost refresh of this section.
    if (Editor.Totais)
        Editor.Totais->RecalculaImpostoItens = [this] { RecalculaImpostoItens(); };
    if (Editor.Divergencia)
        Editor.Divergencia->atualizaDadosCustoMedioUnitario = [this] { atualizaDadosCustoMedioUnitario(); };
}

TNota_Entrada_Impostos::~TNota_Entrada_Impostos()
{
    // The grids may go before this section among the editor's children.
    if (m_gradeTributacao)
        m_gradeTributacao->setDataSource(nullptr);
    if (m_gradeOutros)
        m_gradeOutros->setDataSource(nullptr);
    // The entry forms work on this section's queries, so they are destroyed here, while all
    // members are still alive.
    m_tributacao.reset();
    m_outra.reset();
}

void TNota_Entrada_Impostos::PreparaConsultas()
{
    Q_Grid_Tributacao.Name = u"Q_Grid_Tributacao"_s;
    Q_Grid_Tributacao.SQL.SetText(SQLGridTributacao());
    // The grid's query brings in columns that are only for display, so inserts, changes and
    // deletions are written through separate statements held by the update object.
    UpdateSQL1.ModifySQL.SetText(SQLUpdAlteraTributacao());
    UpdateSQL1.InsertSQL.SetText(SQLUpdInsereTributacao());
    UpdateSQL1.DeleteSQL.SetText(SQLUpdExcluiTributacao());
    Q_Grid_Tributacao.SetCachedUpdates(true);
    Q_Grid_Tributacao.SetUpdateObject(&UpdateSQL1);

    Q_Outra_Tributacao.Name = u"Q_Outra_Tributacao"_s;
    Q_Outra_Tributacao.SQL.SetText(SQLOutraTributacao());
    Upd_Outra_Tributacao.ModifySQL.SetText(SQLUpdAlteraOutraTributacao());
    Upd_Outra_Tributacao.InsertSQL.SetText(SQLUpdInsereOutraTributacao());
    // Both grids delete with the same statement.
    Upd_Outra_Tributacao.DeleteSQL.SetText(SQLUpdExcluiTributacao());
    Q_Outra_Tributacao.SetCachedUpdates(true);
    Q_Outra_Tributacao.SetUpdateObject(&Upd_Outra_Tributacao);
}

void TNota_Entrada_Impostos::LigaEventos()
{
    // Turns a member function into a dataset event. The stored lambda copies this and the member
    // pointer, so it stays valid after the helper goes out of scope; the section must outlive the
    // queries' events.
    const auto liga = [this](db::Dataset::Event& evento,
                             void (TNota_Entrada_Impostos::*handler)(db::Dataset&)) {
        evento = [this, handler](db::Dataset& d) { (this->*handler)(d); };
    };
    liga(Q_Grid_Tributacao.AfterOpen, &TNota_Entrada_Impostos::Q_Grid_TributacaoAfterOpen);
    liga(Q_Grid_Tributacao.AfterInsert, &TNota_Entrada_Impostos::Q_Grid_TributacaoAfterInsert);
    liga(Q_Grid_Tributacao.BeforePost, &TNota_Entrada_Impostos::Q_Grid_TributacaoBeforePost);
    liga(Q_Outra_Tributacao.AfterOpen, &TNota_Entrada_Impostos::Q_Outra_TributacaoAfterOpen);
    liga(Q_Outra_Tributacao.AfterInsert, &TNota_Entrada_Impostos::Q_Outra_TributacaoAfterInsert);
    liga(Q_Outra_Tributacao.BeforePost, &TNota_Entrada_Impostos::Q_Outra_TributacaoBeforePost);
    liga(Q_Outra_Tributacao.AfterPost, &TNota_Entrada_Impostos::Q_Outra_TributacaoAfterPost);
    liga(Q_Outra_Tributacao.AfterScroll, &TNota_Entrada_Impostos::Q_Outra_TributacaoAfterScroll);
    ds_grid_tributacao.OnDataChange = [this](db::DataSource&, db::Field*) {
        ui::guard([this] { ds_grid_tributacaoDataChange(); });
    };
}

void TNota_Entrada_Impostos::CriaTributacao(QWidget* pagina)
{
    grpImpostosIcmsIpi = ui::create<QGroupBox>(pagina, u"grpImpostosIcmsIpi"_s);
    grpImpostosIcmsIpi->setTitle(u" ICMS/IPI/PIS/COFINS/ISS "_s);
    auto* grupo = new QVBoxLayout(grpImpostosIcmsIpi);

    PanelNatureza = ui::create<QWidget>(grpImpostosIcmsIpi, u"PanelNatureza"_s);
    auto* linha = new QHBoxLayout(PanelNatureza);
    linha->setContentsMargins(0, 0, 0, 0);
    auto* rotulo = ui::create<QLabel>(PanelNatureza, u"LabelNatureza"_s);
    rotulo->setText(u"Natureza Operação"_s);
    linha->addWidget(rotulo);
    Edit1 = ui::create<QComboBox>(PanelNatureza, u"Edit1"_s);
    Edit1->setEditable(true);
    // Wide enough for any nature's code, not only the "0" it starts with.
    Edit1->setMinimumContentsLength(6);
    Edit1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    Edit1->addItem(u"0"_s);
    Edit1->setCurrentText(u"0"_s);
    linha->addWidget(Edit1);
    SpeedButton1 = ui::create<QToolButton>(PanelNatureza, u"SpeedButton1"_s);
    SpeedButton1->setText(u"..."_s);
    // A button that takes no focus leaves it in the box, so pressing it doesn't first run
    // Edit1Exit on a nature the user is about to replace.
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    ui::attachLookupButton(Edit1, SpeedButton1);
    linha->addWidget(SpeedButton1);
    Label32 = ui::create<QLabel>(PanelNatureza, u"Label32"_s);
    linha->addWidget(Label32, 1);
    b_gera_tributacao = botao(PanelNatureza, linha, u"b_gera_tributacao"_s, u"Processar"_s, QString());
    grupo->addWidget(PanelNatureza);

    PanelBotoesTributacao = ui::create<QWidget>(grpImpostosIcmsIpi, u"PanelBotoesTributacao"_s);
    auto* botoes = new QHBoxLayout(PanelBotoesTributacao);
    botoes->setContentsMargins(0, 0, 0, 0);
    b_adiciona_tributacao =
        botao(PanelBotoesTributacao, botoes, u"b_adiciona_tributacao"_s, u"+"_s, u"Adiciona registro"_s);
    b_exclui_tributacao =
        botao(PanelBotoesTributacao, botoes, u"b_exclui_tributacao"_s, u"-"_s, u"Exclui registro"_s);
    botoes->addStretch();
    grupo->addWidget(PanelBotoesTributacao);

    view_Tributacao = ui::create<ui::DataGrid>(grpImpostosIcmsIpi, u"view_Tributacao"_s);
    // Only the first entry names std::pair: it fixes the type of the list, and its texts decay to
    // pointers, so captions of different lengths fit together.
    for (const auto& [campo, titulo] : {std::pair{u"TIPO_IMPOSTO", u"Tipo Imposto"},
                                        {u"CODIGO_NATUREZA_OPERACAO", u"Natureza"},
                                        {u"DESCRICAO_NATUREZA_OPERACAO", u"Descrição"},
                                        {u"TRIBUTACAO", u"Tipo"},
                                        {u"BASE_CALCULO", u"Base Cálculo"},
                                        {u"ALIQUOTA", u"Alíquota"},
                                        {u"IMPOSTO_CREDITADO", u"Valor Imposto"},
                                        {u"OBSERVACOES", u"Observações"}})
        view_Tributacao->addColumn(QString::fromUtf16(campo), QString::fromUtf16(titulo));
    view_Tributacao->setDataSource(&ds_grid_tributacao);
    m_gradeTributacao = view_Tributacao;
    grupo->addWidget(view_Tributacao, 1);
    pagina->layout()->addWidget(grpImpostosIcmsIpi);

    PopupMenu5 = new QMenu(view_Tributacao);
    PopupMenu5->setObjectName(u"PopupMenu5"_s);
    // Each item is built with its button, so the grid's menu and the buttons lead to the same
    // action.
    MenuItem1 = item(PopupMenu5, u"MenuItem1"_s, u"Adiciona"_s, b_adiciona_tributacao);
    MenuItem3 = item(PopupMenu5, u"MenuItem3"_s, u"Exclui"_s, b_exclui_tributacao);
    menuDaGrade(view_Tributacao, PopupMenu5);

    ui::events(Edit1).OnExit = [this](QObject* s) { Edit1Exit(s); };
    ui::connectGuarded(SpeedButton1, &QToolButton::clicked, this,
                       [this](auto&&...) { SpeedButton1Click(SpeedButton1); });
    ui::connectGuarded(b_gera_tributacao, &QToolButton::clicked, this,
                       [this](auto&&...) { b_gera_tributacaoClick(b_gera_tributacao); });
    ui::connectGuarded(b_adiciona_tributacao, &QToolButton::clicked, this,
                       [this](auto&&...) { b_adiciona_tributacaoClick(b_adiciona_tributacao); });
    ui::connectGuarded(b_exclui_tributacao, &QToolButton::clicked, this,
                       [this](auto&&...) { b_exclui_tributacaoClick(b_exclui_tributacao); });
    ui::connectGuarded(view_Tributacao->view(), &QTableView::clicked, this,
                       [this](auto&&...) { view_TributacaoCellClick(); });
}

db::Database& TNota_Entrada_Impostos::Banco() const
{
    return nota_entrada::Banco(Editor);
}

// Reads a header field by name. It does not test MainTable, so callers need an open header;
// NotaEditando is the one that copes without it.
db::Field& TNota_Entrada_Impostos::Nota(const char* nome) const
{
    return Editor.MainTable->FieldByName(QString::fromUtf8(nome));
}

bool TNota_Entrada_Impostos::NotaEditando() const
{
    return Editor.MainTable && Editando(*Editor.MainTable);
}

void TNota_Entrada_Impostos::GravaNota()
{
    db::Query& nota = *Editor.MainTable;
    // Brings the header into edit state for the save and leaves it so afterwards. The second test
    // is needed because Grava may or may not have left that state.
    if (!Editando(nota))
        nota.Edit();
    Editor.Grava();
    if (!Editando(nota))
        nota.Edit();
}

double TNota_Entrada_Impostos::NaturezaDigitada() const
{
    const QString texto = Edit1->currentText().trimmed();
    // A blank box counts as 0, so "1102" gives 1102 and "" gives 0. Other text that isn't a number
    // makes StrToFloat raise.
    return texto.isEmpty() ? 0.0 : rtl::StrToFloat(texto);
}

double TNota_Entrada_Impostos::ChaveNota() const
{
    // For an invoice imported from XML the key comes from a shared variable instead of the header.
    // New tax rows, the other-taxes query and the regeneration use this key, so they all have to
    // go through here.
    if (Editor.Itens && Editor.Itens->vNotaImportadaXML)
        return SequenceNotaEntradaImportacao;
    return Nota("SEQUENCIAL_NOTA_ENTRADA").AsFloat();
}

Variant TNota_Entrada_Impostos::PaisEmpresa() const
{
    // Two tables go in as one FROM list, and the fourth argument joins them. Without that join the
    // company's row would be paired with every country.
    return BuscaValorCampo(u"KORDA_FIS.PAIS PAIS, KORDA_FIS.EMPRESA EMPRESA"_s, u"PAIS.CODIGO_PAIS"_s,
                           u"EMPRESA.CODIGO_EMPRESA"_s, u"PAIS.ID_PAIS = EMPRESA.ID_PAIS"_s,
                           Nota("CODIGO_EMPRESA").Value());
}

QString TNota_Entrada_Impostos::Observacao_Imposto(db::Database& banco, double CFOP, double Tipo_Imposto,
                                                   double Tipo_Tributacao, double Codigo_empresa)
{
    const Variant texto = ValorSQL(banco, SQLObservacaoImposto(),
                                   {{u"CFOP"_s, Variant(CFOP)},
                                    {u"TIPO_IMPOSTO"_s, Variant(Tipo_Imposto)},
                                    {u"TIPO_TRIBUTACAO"_s, Variant(Tipo_Tributacao)},
                                    {u"CODIGO_EMPRESA"_s, Variant(Codigo_empresa)}});
    // No matching text gives an empty string, so the caller can store the result without a null
    // test.
    return texto.isNull() ? QString() : texto.toString();
}

// --- nature box ------------------------------------------------------------

void TNota_Entrada_Impostos::HabilitaProcessar()
{
    const QString texto = Edit1->currentText().trimmed();
    // Regenerating needs a real nature, so both a blank box and the initial "0" keep the button
    // off.
    b_gera_tributacao->setEnabled(texto != u"0" && !texto.isEmpty());
}

void TNota_Entrada_Impostos::AplicaFormatos()
{
    // A closed query has no fields to format, so the call does nothing then.
    if (!Q_Grid_Tributacao.Active())
        return;
    Q_Grid_Tributacao.FieldByName(u"BASE_CALCULO"_s).DisplayFormat = u"#,###,###,##0.00"_s;
    Q_Grid_Tributacao.FieldByName(u"IMPOSTO_CREDITADO"_s).DisplayFormat = u"#,###,###,##0.00"_s;
    Q_Grid_Tributacao.FieldByName(u"ALIQUOTA"_s).DisplayFormat = u"#,###,###,##0.0000"_s;
}

// A refusal leaves the focus in the box when it can take it and ends the
// exit there; otherwise the exit goes on.
void TNota_Entrada_Impostos::RejeitaNatureza(const QString& mensagem)
{
    ui::MessageDlg(mensagem, ui::mtError, ui::mbOK);
    // Set before the focus test, so the editor learns of the divergence both when the exit is
    // aborted and when it goes on.
    Editor.encontrouDivergencia = true;
    if (!podeFocar(Edit1))
        return;
    Edit1->setFocus();
    rtl::Abort();
}

void TNota_Entrada_Impostos::ReabreTributacao()
{
    // Closes first and binds the parameters anew, so the rows follow the header's current key and
    // freight flag. The formats are applied again because they belong to the fields of the opened
    // query.
    Q_Grid_Tributacao.Close();
    Q_Grid_Tributacao.SetDatabase(&Banco());
    Q_Grid_Tributacao.ParamByName(u"SEQUENCIAL_NOTA_ENTRADA"_s)
        .SetValue(Nota("SEQUENCIAL_NOTA_ENTRADA").Value());
    Q_Grid_Tributacao.ParamByName(u"FRETE"_s).SetValue(Variant(Nota("EH_FRETE").AsInteger()));
    Q_Grid_Tributacao.Open();
    AplicaFormatos();
}

void TNota_Entrada_Impostos::Edit1Exit(QObject*)
{
    HabilitaProcessar();
    const QString texto = Edit1->currentText().trimmed();
    // "0" is the box's "no nature": the regeneration is off and there is
    // nothing to look up (a visit to the tab must not mark the invoice).
    if (texto.isEmpty() || texto == u"0")
        return;
    // From here on the box holds something other than "0"; text that isn't a number raises in the
    // conversion before the query runs.
    const double codigo = NaturezaDigitada();
    auto natureza = nota_entrada::Consulta(Banco(), SQLNaturezaOperacao(), {{u"CODIGO", Variant(codigo)}});
    if (natureza->IsEmpty()) {
        RejeitaNatureza(u"CFOP inexistente !"_s);
    } else {
        const QString tipo = natureza->FieldByName(u"TIPO_NATUREZA"_s).AsString();
        const bool iva = BuscaConfiguracao(u"CODIGO_PAIS_EMPRESA"_s).toInt() == 5860;
        // The state rules apply only to goods invoices and are skipped when the configured country
        // code is 5860. Freight invoices accept any existing nature.
        if (Nota("EH_FRETE").AsInteger() == 0 && !iva) {
            const QString ufEmpresa = Nota("UF_EMPRESA").AsString();
            const QString ufParceiro = Nota("UF_CLIENTE_FORNECEDOR").AsString();
            // With the company in SP, a supplier in SP needs type DE, one marked EX needs EI and
            // one in RJ needs FE. Equality is tested first, so the three cases can't overlap.
            if (ufEmpresa == ufParceiro && tipo != u"DE") {
                RejeitaNatureza(u"Não pode utilizar esta CFOP, pois não é de Dentro do Estado!"_s);
            } else if (ufParceiro == u"EX" && tipo != u"EI") {
                RejeitaNatureza(u"Não pode utilizar esta CFOP, pois não é Exportação/Importação !"_s);
            } else if (ufEmpresa != ufParceiro && ufParceiro != u"EX" && tipo != u"FE") {
                // Bringing the tax page to the front makes the box visible, so RejeitaNatureza can
                // focus it and abort the exit even when the user was on another page.
                Editor.PageControl1->setActivePage(Editor.TabSheetImpostos);
                RejeitaNatureza(u"Não pode utilizar esta CFOP, pois não é Fora do Estado!"_s);
            }
        }
        Label32->setText(natureza->FieldByName(u"NOME"_s).AsString());
    }
    // Also reached after a refusal that could not take the focus, so the grid is reread in that
    // case as well.
    ReabreTributacao();
}

void TNota_Entrada_Impostos::SpeedButton1Click(QObject*)
{
    nota_entrada::Foca(Edit1);
    QString sql = SQLPesquisaNatureza();
    // The search offers only natures that Edit1Exit would accept for these two states, using the
    // same order of tests. Freight invoices see the whole list.
    if (Nota("EH_FRETE").AsInteger() != 1) {
        const QString ufEmpresa = Nota("UF_EMPRESA").AsString();
        const QString ufParceiro = Nota("UF_CLIENTE_FORNECEDOR").AsString();
        // One of three fixed kinds, never typed text.
        const QString tipo = ufEmpresa == ufParceiro ? u"DE"_s : ufParceiro == u"EX" ? u"EI"_s : u"FE"_s;
        sql += u"   AND TIPO_NATUREZA = '"_s + tipo + u"'\n"_s;
    }
    // The ordering is added last, because the optional type condition has to stand before ORDER
    // BY.
    sql += u" ORDER BY NOME"_s;
    nota_entrada::Pesquisa<TF_PesquisaGlobal5> p(F_PesquisaGlobal5);
    const Variant escolha = p->Open(sql, 2, 1, 1, pgWordSearch, QString());
    if (escolha.isNull())
        return;
    Edit1->setCurrentText(escolha.toString());
    // Setting the text from code triggers no exit, so the check, the name and the reread of the
    // grid are started by hand. A cancelled search returns earlier and leaves the box alone.
    Edit1Exit(SpeedButton1);
}

void TNota_Entrada_Impostos::view_TributacaoCellClick()
{
    if (!Q_Grid_Tributacao.Active() || Q_Grid_Tributacao.IsEmpty())
        return;
    const db::Field& natureza = Q_Grid_Tributacao.FieldByName(u"CODIGO_NATUREZA_OPERACAO"_s);
    // Nothing to do when the row's nature is already in the box, which saves the name lookup on
    // each click.
    if (natureza.IsNull() || natureza.AsFloat() == NaturezaDigitada())
        return;
    // Copies the row's nature into the box, so that a later post keeps it. Edit1Exit is not
    // called, because it would reopen the grid the user has just clicked in.
    Edit1->setCurrentText(natureza.AsString());
    Label32->setText(BuscaValorCampo(u"KORDA_MAT.Natureza_Operacao"_s, u"Nome"_s,
                                     u"Codigo_Natureza_Operacao"_s, QString(), natureza.Value())
                         .toString());
}

// --- the grids -------------------------------------------------------------

void TNota_Entrada_Impostos::AtualizaGridsTributacao(QObject*)
{
    // A blank box leaves both grids as they are. The initial "0" is not blank, so a first visit
    // does load them.
    if (Edit1->currentText().trimmed().isEmpty())
        return;
    ReabreTributacao();
    Q_Outra_Tributacao.Close();
    Q_Outra_Tributacao.SetDatabase(&Banco());
    // Invoice key, company country and freight flag select the rows of the other taxes; all three
    // are set while the query is closed.
    Q_Outra_Tributacao.ParamByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).SetValue(ChaveNota());
    Q_Outra_Tributacao.ParamByName(u"CODIGO_PAIS"_s).SetValue(PaisEmpresa());
    Q_Outra_Tributacao.ParamByName(u"FRETE"_s).SetValue(Variant(Nota("EH_FRETE").AsInteger()));
    Q_Outra_Tributacao.Open();
    HabilitaProcessar();
    if (!Q_Grid_Tributacao.IsEmpty()) {
        // The box takes the nature of the first stored row, so an invoice with tax rows opens with
        // its own nature instead of "0".
        Q_Grid_Tributacao.First();
        Edit1->setCurrentText(Q_Grid_Tributacao.FieldByName(u"CODIGO_NATUREZA_OPERACAO"_s).AsString());
        Edit1Exit(Edit1);
    }
    if (!Edit1->currentText().trimmed().isEmpty())
        Edit1Exit(Edit1);
}

void TNota_Entrada_Impostos::LimpaNatureza()
{
    Edit1->setCurrentText(u"0"_s);
    Label32->clear();
    // Changing the text from code doesn't run the exit handler, so the process button is switched
    // off explicitly.
    HabilitaProcessar();
}

void TNota_Entrada_Impostos::Regenera(double nota)
{
    db::Database& banco = Banco();
    // The transaction is started, committed and rolled back here only if none was running. Inside
    // a caller's transaction the exception just passes through, and the caller decides what
    // happens to its work.
    const bool propria = !banco.InTransaction();
    if (propria)
        banco.StartTransaction();
    try {
        TNota_Entrada_Itens::RegeraTributacaoAutomatica(banco, nota);
        if (propria)
            banco.Commit();
    } catch (...) {
        // The state is tested again because the failure may already have ended the transaction,
        // for instance in the commit.
        if (propria && banco.InTransaction())
            banco.Rollback();
        throw;
    }
}

void TNota_Entrada_Impostos::b_gera_tributacaoClick(QObject*)
{
    Regenera(ChaveNota());
    // The regeneration writes straight to the database, so the grids show its rows only after this
    // reload.
    AtualizaGridsTributacao(b_gera_tributacao);
}

void TNota_Entrada_Impostos::TrocaAba()
{
    // Runs the editor's page-change handler although the page stays the same, so that whatever it
    // refreshes also follows a change in the tax rows.
    Editor.PageControl1Change(Editor.PageControl1);
}

void TNota_Entrada_Impostos::b_adiciona_tributacaoClick(QObject*)
{
    if (!b_adiciona_tributacao->isEnabled())
        return;
    // The nature is required up front because Q_Grid_TributacaoBeforePost writes the box into the
    // row, and a blank would be stored as 0.
    if (Edit1->currentText().trimmed().isEmpty()) {
        ui::MessageDlg(u"Informe a Natureza de Operação!"_s, ui::mtError, ui::mbOK);
        nota_entrada::Foca(Edit1);
        return;
    }
    // The invoice is saved first, so the new tax row refers to a header that exists in the
    // database.
    GravaNota();
    if (!Q_Grid_Tributacao.Active())
        ReabreTributacao();
    // The entry form is one object reused for every record, so the tax type and its panel are
    // opened again here in case an earlier use left them shut.
    m_tributacao->rtipoimposto->setEnabled(true);
    ui::setShown(m_tributacao->PnlTributacao, true);
    m_tributacao->NovoRegistro(Q_Grid_Tributacao);
    TrocaAba();
}

void TNota_Entrada_Impostos::b_exclui_tributacaoClick(QObject*)
{
    if (!b_exclui_tributacao->isEnabled())
        return;
    if (!Q_Grid_Tributacao.Active() || Q_Grid_Tributacao.IsEmpty()) {
        ui::MessageBox(u"Não existe Tributação gerada para ser removida!"_s, u".:: Advertência ::."_s,
                       ui::MB_ICONWARNING);
        // Abort ends the click without a second message, as the warning has already been shown.
        rtl::Abort();
    }
    m_tributacao->ExcluiRegistro(Q_Grid_Tributacao);
    ReabreTributacao();
    TrocaAba();
}

void TNota_Entrada_Impostos::ds_grid_tributacaoDataChange()
{
    // Data events can arrive before the buttons are created, or with no tax page at all.
    if (!b_exclui_tributacao)
        return;
    const bool vazia = !Q_Grid_Tributacao.Active() || Q_Grid_Tributacao.IsEmpty();
    if (Editor.PageControl1->isTabVisible(u"TabSheetItens"_s)) {
        // While the items tab is visible, rows with ORIGEM "A" can't be deleted from here: a row
        // with "M" enables the button and the menu item, "A" disables them. An empty or closed
        // grid disables both as well.
        const bool manual = !vazia && Q_Grid_Tributacao.FieldByName(u"ORIGEM"_s).AsString() != u"A";
        b_exclui_tributacao->setEnabled(manual);
        MenuItem3->setEnabled(manual);
    } else if (!vazia) {
        // Without the items tab the origin doesn't matter and any row can be deleted.
        b_exclui_tributacao->setEnabled(true);
        MenuItem3->setEnabled(true);
    } else {
        // With no rows and no items tab, adding is enabled too, so the user can start entering
        // taxes by hand.
        for (QToolButton* b : {b_adiciona_tributacao, b_exclui_tributacao})
            b->setEnabled(true);
        for (QAction* a : {MenuItem1, MenuItem3})
            a->setEnabled(true);
    }
}

void TNota_Entrada_Impostos::Q_Grid_TributacaoAfterOpen(db::Dataset& d)
{
    d.FieldByName(u"ALIQUOTA_ICMS_CORRESP"_s).DisplayFormat = u"#,###,###,##0.0000"_s;
    d.FieldByName(u"ALIQUOTA"_s).DisplayFormat = u"#,###,###,##0.0000"_s;
}

void TNota_Entrada_Impostos::Q_Grid_TributacaoAfterInsert(db::Dataset& d)
{
    d.FieldByName(u"SEQUENCIAL_TRIBUTACAO_ENTRADA"_s)
        .SetAsFloat(ProximoSequencial(u"KORDA_MAT.SQ_TRIBUTACAO_ENTRADA"_s));
    // Uses ChaveNota and not the header field, so rows added to an imported invoice get the key
    // under which it is being stored.
    d.FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).SetAsFloat(ChaveNota());
    // The amounts start at zero instead of null, so fields left untouched in the form are stored
    // as numbers.
    for (const char16_t* campo :
         {u"IMPOSTO_CREDITADO", u"ALIQUOTA", u"BASE_CALCULO", u"REDUCAO_BASE_ICMS", u"IMPOSTO_CALCULADO"})
        d.FieldByName(QString::fromUtf16(campo)).SetAsFloat(0);
    // Marks the row as entered by hand, which is what lets ds_grid_tributacaoDataChange allow its
    // deletion.
    d.FieldByName(u"ORIGEM"_s).SetAsString(u"M"_s);
}

void TNota_Entrada_Impostos::Q_Grid_TributacaoBeforePost(db::Dataset& d)
{
    const bool inserindo = d.State() == db::DataSetState::Insert;
    // The nature comes from the box on every post, also when an existing row is changed. An edit
    // made while the box shows another nature would move the row to it; view_TributacaoCellClick
    // keeps the two in step.
    d.FieldByName(u"CODIGO_NATUREZA_OPERACAO"_s).SetAsFloat(NaturezaDigitada());
    d.FieldByName(u"DESCRICAO_NATUREZA_OPERACAO"_s).SetAsString(Label32->text());
    static const QStringList tipos{u"Tributado"_s, u"Isentas"_s, u"Outras"_s, u"Diferença"_s};
    const int tipo = d.FieldByName(u"CODIGO_TIPO_TRIBUTACAO"_s).AsInteger();
    // The codes count from 1 and the list from 0, so 1 gives "Tributado" and 4 gives "Diferença".
    // Any other code leaves the text as it was and never indexes outside the list.
    if (tipo >= 1 && tipo <= 4)
        d.FieldByName(u"TRIBUTACAO"_s).SetAsString(tipos[tipo - 1]);
    // The standard note is fetched only for a new row without one, so a text typed by the user is
    // kept, and a note cleared in a later edit stays empty.
    if (inserindo && d.FieldByName(u"OBSERVACOES"_s).AsString().isEmpty())
        d.FieldByName(u"OBSERVACOES"_s)
            .SetAsString(Observacao_Imposto(Banco(), NaturezaDigitada(), m_tributacao->TipoImpostoEscolhido(),
                                            m_tributacao->TipoTributacaoEscolhido(),
                                            Nota("CODIGO_EMPRESA").AsFloat()));
}

void TNota_Entrada_Impostos::ativaDesativaTela(bool status)
{
    // Disabling the panels covers every button and the nature box inside them. The null tests
    // allow for an editor without the tax page, where none of these controls were created.
    for (QWidget* w : {PanelNatureza, PanelBotoesTributacao, PanelBotoesOutros})
        if (w)
            w->setEnabled(status);
    for (ui::DataGrid* g : {view_Tributacao, view_OutrosImpostos})
        if (g)
            g->setEnabled(status);
}
