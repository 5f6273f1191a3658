/*
 * Builds and runs the dialog that gathers the reason for a cancellation, the physical reception or
 * destination order, and the state of the expedition transfer. On show it clears and counts the
 * selected documents, loads the company's parameters and chooses between single fields, for one
 * document with reader items, and a grid, for several. Grid answers are posted to the selection
 * query itself, while AtualizaRetornoCancelamento gathers those of the single fields. OK
 * validates, delivers through EntregaConfirmacao and closes; closing without OK first goes through
 * DesfazTransferencia, which can keep the dialog open.
 */
#include "module/fiscal_docs/U_eDocCancelamentoCorpo.h"

#include "module/fiscal_docs/U_ExportacaoProdutosExpedidos.h"
#include "module/fiscal_docs/U_eDocCancelamentoBotaoCelula.h"
#include "module/framework/C_ToolBarStrip.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_PesquisaGlobal5.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/Conversions.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// These are field names of the selection query. They serve both FieldByName on the row and
// ColunaGrade on the grid, so a name changed here must change in the query too.
const QString kRecepcao = QStringLiteral("id_recepcao_produto");
const QString kDestino = QStringLiteral("sequencial_pedido_destino");
const QString kFinalizada = QStringLiteral("finalizada_tranferencia_pedido");
const QString kPedido = QStringLiteral("sequencial_pedido");
const QString kLeitor = QStringLiteral("qtd_itens_leitor");

// An answer typed in a field: 0 when empty or not an integer.
int Inteiro(const QString& texto)
{
    return rtl::StrToIntDef(texto.trimmed(), 0);
}

// Panels are stacked in the order they are created, so the order of the calls in the constructor
// is the order on screen.
QWidget* Painel(QWidget* pai, QVBoxLayout* coluna, const QString& nome)
{
    auto* painel = ui::create<QWidget>(pai, nome);
    coluna->addWidget(painel);
    return painel;
}

QToolButton* BotaoLupa(QWidget* pai, const QString& nome, QLineEdit* campo)
{
    auto* botao = ui::create<QToolButton>(pai, nome);
    botao->setText(QStringLiteral("..."));
    ui::attachLookupButton(campo, botao);
    return botao;
}

} // namespace

// Builds the widgets first and wires the handlers last, because the handlers read the radio
// buttons, the panels and the grid without checking that they exist.
TF_eDocCancelamentoCorpo::TF_eDocCancelamentoCorpo(QWidget* AOwner)
    : TF_Single_Form5(AOwner)
{
    setWindowTitle(QStringLiteral("Cancelamento"));
    // The two buttons are crossed with their handlers: B_Sair is the OK button and runs
    // SpeedButton3Click, while SpeedButton3 is the leave button and runs B_SairClick. Go by the
    // wiring here when changing either one.
    B_Sair->setText(QStringLiteral("&OK"));
    B_Sair->setToolTip(QStringLiteral("Confirma os dados"));
    LigaClique(B_Sair, [this](QObject* s) { SpeedButton3Click(s); });
    SpeedButton3 = AdicionaBotao(ToolBar1, QStringLiteral("SpeedButton3"), QStringLiteral("&Sair"),
                                 QStringLiteral("Fecha a tela"));
    SpeedButton3->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    LigaClique(SpeedButton3, [this](QObject* s) { B_SairClick(s); });

    auto* coluna = new QVBoxLayout(Panel_Client);
    pnlJustificativa = Painel(Panel_Client, coluna, QStringLiteral("pnlJustificativa"));
    auto* justificativa = new QVBoxLayout(pnlJustificativa);
    justificativa->addWidget(new QLabel(QStringLiteral("Justificativa"), pnlJustificativa));
    MemoJustificativaCancelamento =
        ui::create<QPlainTextEdit>(pnlJustificativa, QStringLiteral("MemoJustificativaCancelamento"));
    justificativa->addWidget(MemoJustificativaCancelamento);

    pnlMotivoCancelamento = Painel(Panel_Client, coluna, QStringLiteral("pnlMotivoCancelamento"));
    auto* motivo = new QHBoxLayout(pnlMotivoCancelamento);
    motivo->addWidget(new QLabel(QStringLiteral("Motivo"), pnlMotivoCancelamento));
    rdbDesistenciaVenda =
        ui::create<QRadioButton>(pnlMotivoCancelamento, QStringLiteral("rdbDesistenciaVenda"));
    rdbDesistenciaVenda->setText(QStringLiteral("Desistência da Venda"));
    // One reason starts out checked, and the click handlers are attached further down, so this
    // initial choice does not run them.
    rdbDesistenciaVenda->setChecked(true);
    rdbNovoFaturamento =
        ui::create<QRadioButton>(pnlMotivoCancelamento, QStringLiteral("rdbNovoFaturamento"));
    rdbNovoFaturamento->setText(QStringLiteral("Novo Faturamento"));
    motivo->addWidget(rdbDesistenciaVenda);
    motivo->addWidget(rdbNovoFaturamento);
    motivo->addStretch();

    pnlRecepcaoFisica = Painel(Panel_Client, coluna, QStringLiteral("pnlRecepcaoFisica"));
    auto* recepcao = new QHBoxLayout(pnlRecepcaoFisica);
    recepcao->addWidget(new QLabel(QStringLiteral("Recepção Física"), pnlRecepcaoFisica));
    edtRecepcaoFisica = ui::create<QLineEdit>(pnlRecepcaoFisica, QStringLiteral("edtRecepcaoFisica"));
    recepcao->addWidget(edtRecepcaoFisica);
    spBtnPesquisaRecepFisica =
        BotaoLupa(pnlRecepcaoFisica, QStringLiteral("spBtnPesquisaRecepFisica"), edtRecepcaoFisica);
    recepcao->addWidget(spBtnPesquisaRecepFisica);
    recepcao->addStretch();

    pnlPedidoDestino = Painel(Panel_Client, coluna, QStringLiteral("pnlPedidoDestino"));
    auto* destino = new QHBoxLayout(pnlPedidoDestino);
    destino->addWidget(new QLabel(QStringLiteral("Pedido Destino"), pnlPedidoDestino));
    edtPedidoDestino = ui::create<QLineEdit>(pnlPedidoDestino, QStringLiteral("edtPedidoDestino"));
    destino->addWidget(edtPedidoDestino);
    spBtnPesquisaPedidoDestino =
        BotaoLupa(pnlPedidoDestino, QStringLiteral("spBtnPesquisaPedidoDestino"), edtPedidoDestino);
    destino->addWidget(spBtnPesquisaPedidoDestino);
    btnTranferenciaExpedicao =
        ui::create<QPushButton>(pnlPedidoDestino, QStringLiteral("btnTranferenciaExpedicao"));
    btnTranferenciaExpedicao->setText(QStringLiteral("Transferir Expedição"));
    btnTranferenciaExpedicao->setToolTip(
        QStringLiteral("Transferir Expedição do Pedido Origem para o Pedido Destino"));
    destino->addWidget(btnTranferenciaExpedicao);
    destino->addStretch();

    pnlRealizouTransferencia = Painel(Panel_Client, coluna, QStringLiteral("pnlRealizouTransferencia"));
    ckbRealizaTransferencia =
        ui::create<QCheckBox>(pnlRealizouTransferencia, QStringLiteral("ckbRealizaTransferencia"));
    ckbRealizaTransferencia->setText(QStringLiteral("Realizou Transferência dos Produtos Expedidos"));
    // The user cannot tick this box. It only shows the result of Transfere, and
    // VerificaTransferenciaConcluida relies on it as proof that the transfer ended.
    ckbRealizaTransferencia->setEnabled(false);
    (new QHBoxLayout(pnlRealizouTransferencia))->addWidget(ckbRealizaTransferencia);

    pnlDocumentosItensLeitor = Painel(Panel_Client, coluna, QStringLiteral("pnlDocumentosItensLeitor"));
    auto* grupo = new QGroupBox(QStringLiteral(" Documentos com Leitor "), pnlDocumentosItensLeitor);
    (new QVBoxLayout(pnlDocumentosItensLeitor))->addWidget(grupo);
    cxGrid2Level1NotasFat = ui::create<ui::DataGrid>(grupo, QStringLiteral("cxGrid2Level1NotasFat"));
    (new QVBoxLayout(grupo))->addWidget(cxGrid2Level1NotasFat);
    cxGrid2Level1NotasFat->setDataSource(&dtsDocumentosComLeitor);
    cxGrid2Level1NotasFat->setMultiSelect(true);
    {
        // The same column object is changed and added again for each column, so a setting carries
        // over to the following ones until it is overwritten.
        ui::GridColumn c;
        c.FieldName = QStringLiteral("numero_documento");
        c.Caption = QStringLiteral("Documento");
        c.ReadOnly = true;
        cxGrid2Level1NotasFat->addColumn(c);
        c.ReadOnly = false;
        c.Editable = true;
        c.FieldName = kRecepcao;
        c.Caption = QStringLiteral("Recepção Física");
        cxGrid2Level1NotasFat->addColumn(c);
        c.FieldName = kDestino;
        c.Caption = QStringLiteral("Pedido Destino");
        cxGrid2Level1NotasFat->addColumn(c);
        c.Editable = false;
        c.FieldName = kFinalizada;
        c.Caption = QStringLiteral("Transferência Expedição");
        c.Kind = ui::ColumnKind::CheckBox;
        c.ValueChecked = QStringLiteral("1");
        c.ValueUnchecked = QStringLiteral("0");
        cxGrid2Level1NotasFat->addColumn(c);
        // Starts from a fresh column so that the button does not inherit the check box kind and
        // its checked and unchecked values.
        c = ui::GridColumn();
        c.FieldName = QStringLiteral("botao_tranferencia_pedido");
        c.Caption = QStringLiteral(" ");
        c.Kind = ui::ColumnKind::Button;
        cxGrid2Level1NotasFat->addColumn(c);
    }
    cxGrid2Level1NotasFat->OnButtonClick = [this](ui::DataGrid*, int, int coluna) {
        if (coluna == ColunaGrade(QStringLiteral("botao_tranferencia_pedido")))
            cxGrid2Level1NotasFatbotaoTranferenciaExpedicaoPropertiesButtonClick(cxGrid2Level1NotasFat);
    };
    // Key presses on the grid's view reach eventFilter() through this; keys typed in an open cell
    // editor are handled by TBotaoCelula instead.
    cxGrid2Level1NotasFat->view()->installEventFilter(this);
    // Typing in the reception or destination cell edits it.
    cxGrid2Level1NotasFat->setIncSearch(false);
    cxGrid2Level1NotasFat->view()->setEditTriggers(QAbstractItemView::DoubleClicked |
                                                   QAbstractItemView::EditKeyPressed |
                                                   QAbstractItemView::AnyKeyPressed);
    // The key handler takes its key by reference and sets it to 0 once handled. The delegate has
    // already consumed the event, so a local variable is enough and its final value is ignored.
    const auto enterNaLista = [this] {
        int tecla = Qt::Key_Return;
        cxGrid2Level1NotasFatEditKeyDown(cxGrid2Level1NotasFat, tecla);
    };
    // The view does not take ownership of a column delegate, so the grid is passed as its parent
    // and deletes it. The column index is looked up once, here, after the columns have been added;
    // the delegates stay on those indexes if the order of the columns changes later.
    cxGrid2Level1NotasFat->view()->setItemDelegateForColumn(
        ColunaGrade(kRecepcao),
        new TBotaoCelula(
            cxGrid2Level1NotasFat, QStringLiteral("..."),
            [this] { cxGrid2Level1NotasFatRecepcaoFisicaPropertiesButtonClick(cxGrid2Level1NotasFat); },
            enterNaLista));
    cxGrid2Level1NotasFat->view()->setItemDelegateForColumn(
        ColunaGrade(kDestino),
        new TBotaoCelula(
            cxGrid2Level1NotasFat, QStringLiteral("..."),
            [this] { cxGrid2Level1NotasFatPedidoDestinoPropertiesButtonClick(cxGrid2Level1NotasFat); },
            enterNaLista));

    using Self = TF_eDocCancelamentoCorpo;
    // Adapts a member function to the callback LigaClique expects, so each button needs only one
    // line below.
    const auto clique = [this](QObject* controle, void (Self::*handler)(QObject*)) {
        LigaClique(controle, [this, handler](QObject* s) { (this->*handler)(s); });
    };
    clique(rdbDesistenciaVenda, &Self::rdbDesistenciaVendaClick);
    clique(rdbNovoFaturamento, &Self::rdbNovoFaturamentoClick);
    clique(spBtnPesquisaRecepFisica, &Self::spBtnPesquisaRecepFisicaClick);
    clique(spBtnPesquisaPedidoDestino, &Self::spBtnPesquisaPedidoDestinoClick);
    clique(btnTranferenciaExpedicao, &Self::btnTranferenciaExpedicaoClick);
    ui::events(edtRecepcaoFisica).OnExit = [this](QObject* s) { edtRecepcaoFisicaExit(s); };
    ui::events(edtPedidoDestino).OnExit = [this](QObject* s) { edtPedidoDestinoExit(s); };
    dtsDocumentosComLeitor.OnDataChange = [this](db::DataSource& s, db::Field* f) {
        dtsDocumentosComLeitorDataChange(s, f);
    };
    OnShow = [this](QObject* s) { FormShow(s); };
    OnClose = [this](QObject* s, ui::CloseAction& a) { FormClose(s, a); };
    // Stays false until OK has delivered the answer. While it is false, closing the dialog goes
    // through the undo of the transfers.
    vConfirma = false;
}

TF_eDocCancelamentoCorpo::~TF_eDocCancelamentoCorpo()
{
    // The handler is dropped first so that detaching the data set below cannot call back into a
    // form that is being destroyed.
    dtsDocumentosComLeitor.OnDataChange = nullptr;
    // The grid goes with the widgets, after the data source it shows.
    cxGrid2Level1NotasFat->setDataSource(nullptr);
    dtsDocumentosComLeitor.SetDataSet(nullptr);
}

void TF_eDocCancelamentoCorpo::validaReimpressao(const QString&) {}

// Covers both a missing query and a closed one. Methods that dereference Selecao() rely on this
// check having been made, either by themselves or by their caller.
bool TF_eDocCancelamentoCorpo::SelecaoAberta() const
{
    return Selecao() && Selecao()->Active();
}

// Finds a column by field name, ignoring case, and gives its index among all the grid's columns,
// or -1 when there is none.
int TF_eDocCancelamentoCorpo::ColunaGrade(const QString& campo) const
{
    for (int i = 0; i < cxGrid2Level1NotasFat->ColumnCount(); ++i)
        if (cxGrid2Level1NotasFat->Columns(i).FieldName.compare(campo, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The order of these steps matters. The two passes over the selection set vExistePedidoItensLeitor
// and vQtdNfeSelecComLeitor, CarregaParametrosCancelamento combines them with the parameters,
// AjustaMotivo uses both results to pick the panels, and AjustaTransferencia finally looks at
// which panel is shown.
void TF_eDocCancelamentoCorpo::FormShow(QObject*)
{
    dtsDocumentosComLeitor.SetDataSet(Selecao());
    oldPedido = 0;
    newPedido = 0;
    edtRecepcaoFisica->clear();
    edtPedidoDestino->clear();
    ckbRealizaTransferencia->setChecked(false);
    VerificaItensLeitor();
    LimpaDocumentosSelecionados();
    CarregaParametrosCancelamento();
    AjustaMotivo();
    if (SelecaoAberta()) {
        // The filter leaves only documents with reader items, so the grid, the checks made on OK
        // and the undo loop skip the others. It is applied after the counting and clearing above,
        // and RemoveFiltroSelecao takes it off before an answer is confirmed.
        Selecao()->SetFilter(QStringLiteral("qtd_itens_leitor >= 1"));
        Selecao()->SetFiltered(true);
    }
    AjustaTransferencia();
}

// Answers only whether some document has reader items, and stops at the first one found. That
// leaves the cursor on that row, so a later pass must start with First() again.
void TF_eDocCancelamentoCorpo::VerificaItensLeitor()
{
    vExistePedidoItensLeitor = false;
    if (!SelecaoAberta())
        return;
    db::Query& q = *Selecao();
    for (q.First(); !q.Eof(); q.Next()) {
        if (q.FieldByName(kLeitor).AsInteger() > 0) {
            vExistePedidoItensLeitor = true;
            break;
        }
    }
}

// Empties the reception and destination of every selected row, so answers from an earlier use are
// not taken for new ones, and counts the rows with reader items on the way. Quantities of 0, 3 and
// 5 give a count of 2. With a closed selection the count is 0.
void TF_eDocCancelamentoCorpo::LimpaDocumentosSelecionados()
{
    vQtdNfeSelecComLeitor = 0;
    if (!SelecaoAberta())
        return;
    db::Query& q = *Selecao();
    q.DisableControls();
    for (q.First(); !q.Eof(); q.Next()) {
        q.Edit();
        q.FieldByName(kRecepcao).Clear();
        q.FieldByName(kDestino).Clear();
        q.Post();
        if (q.FieldByName(kLeitor).AsInteger() > 0)
            ++vQtdNfeSelecComLeitor;
    }
    // Returns to the first row before the controls are enabled again;
    // CarregaParametrosCancelamento then reads the company code from the current row.
    q.First();
    q.EnableControls();
}

// Keeps vVariosDocumentosComLeitor equal to the visibility of the list panel. Show or hide that
// panel through here, or the two will disagree.
void TF_eDocCancelamentoCorpo::MostraPainelLista(bool shown)
{
    ui::setShown(pnlDocumentosItensLeitor, shown);
    vVariosDocumentosComLeitor = shown;
}

// Resets the flags before the early return, so a closed selection leaves vNotaFaturamento false.
// That single flag switches off the reason checks on OK, the field choice in AjustaMotivo and
// every undo of a transfer.
void TF_eDocCancelamentoCorpo::CarregaParametrosCancelamento()
{
    vNotaFaturamento = false;
    vExigeRecepcaoFisicaDesistencia = false;
    vRecepcaoAutomatica = false;
    MostraPainelLista(false);
    const auto escondeMotivo = [this] {
        for (QWidget* p : {pnlMotivoCancelamento, pnlRecepcaoFisica, pnlPedidoDestino})
            ui::setShown(p, false);
        MostraPainelLista(false);
    };
    if (!SelecaoAberta()) {
        escondeMotivo();
        return;
    }
    db::Query parametros(&BancoPorAlias(QString::fromUtf16(AliasBancoDados)));
    parametros.SQL.SetText(
        QStringLiteral("SELECT EXIGE_RECEPCAO_CANCELAMENTO, REALIZA_RECEPCAO_AUTO\n"
                       "  FROM KORDA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    // The company comes from the row the cursor is on, so one set of parameters applies to the
    // whole selection.
    parametros.ParamByName(QStringLiteral("CODIGO_EMPRESA"))
        .SetValue(Selecao()->FieldByName(QStringLiteral("codigo_empresa")).Value());
    parametros.Open();
    vNotaFaturamento = ContextoFaturamento();
    vExigeRecepcaoFisicaDesistencia =
        parametros.FieldByName(QStringLiteral("EXIGE_RECEPCAO_CANCELAMENTO")).AsInteger() == 1;
    vRecepcaoAutomatica = parametros.FieldByName(QStringLiteral("REALIZA_RECEPCAO_AUTO")).AsInteger() == 1;
    // True when exactly one document has reader items, the case answered in the single fields.
    // With one such document and a mandatory reception, both the reception and destination panels
    // show; with three, both hide and the list shows instead.
    const bool um = vExistePedidoItensLeitor && vQtdNfeSelecComLeitor == 1;
    const bool recepcao = vExigeRecepcaoFisicaDesistencia && um;
    ui::setShown(pnlRecepcaoFisica, recepcao);
    pnlRecepcaoFisica->setEnabled(recepcao);
    edtRecepcaoFisica->setEnabled(recepcao);
    spBtnPesquisaRecepFisica->setEnabled(recepcao);
    ui::setShown(pnlPedidoDestino, um);
    ui::setShown(pnlMotivoCancelamento, vExistePedidoItensLeitor);
    // This is a first choice only. FormShow calls AjustaMotivo next, which can also show the list
    // for automatic reception or for new billing.
    MostraPainelLista(vExigeRecepcaoFisicaDesistencia && vQtdNfeSelecComLeitor > 1);
    // Outside the billing context no reason is asked for, whatever the parameters say, so the
    // panels chosen above are hidden again.
    if (!vNotaFaturamento)
        escondeMotivo();
}

// Enables the inputs that belong to the chosen reason. Everything is disabled first, so each
// branch only has to enable its own fields, and the early return leaves them all disabled.
void TF_eDocCancelamentoCorpo::AjustaMotivo()
{
    for (QWidget* w : std::initializer_list<QWidget*>{edtRecepcaoFisica, spBtnPesquisaRecepFisica,
                                                      edtPedidoDestino, spBtnPesquisaPedidoDestino})
        w->setEnabled(false);
    if (!vNotaFaturamento || !vExistePedidoItensLeitor)
        return;
    const bool desistencia = rdbDesistenciaVenda->isChecked();
    const bool novo = rdbNovoFaturamento->isChecked();
    if (vQtdNfeSelecComLeitor == 1) {
        if (desistencia) {
            // The other reason's answer is cleared together with the transfer mark, which belonged
            // to the destination being removed.
            if (!edtPedidoDestino->text().isEmpty()) {
                edtPedidoDestino->clear();
                ckbRealizaTransferencia->setChecked(false);
            }
            // The panel is shown even when the reception is not mandatory; in that case its field
            // and button stay disabled.
            ui::setShown(pnlRecepcaoFisica, true);
            edtRecepcaoFisica->setEnabled(vExigeRecepcaoFisicaDesistencia);
            spBtnPesquisaRecepFisica->setEnabled(vExigeRecepcaoFisicaDesistencia);
        } else {
            if (!edtRecepcaoFisica->text().isEmpty())
                edtRecepcaoFisica->clear();
            edtPedidoDestino->setEnabled(true);
            spBtnPesquisaPedidoDestino->setEnabled(true);
        }
        return;
    }
    // At least two documents have reader items here, because the flag tested above rules out none
    // and the branch above handled one. New billing and automatic reception need the list in any
    // case, while withdrawal from the sale alone needs it only if the reception is mandatory.
    MostraPainelLista(vRecepcaoAutomatica || novo || (desistencia && vExigeRecepcaoFisicaDesistencia));
    ui::GridColumn* recepcao = cxGrid2Level1NotasFat->ColumnByFieldName(kRecepcao);
    recepcao->Visible = desistencia;
    // With automatic reception the column can be seen but not filled in.
    recepcao->ReadOnly = vRecepcaoAutomatica;
    cxGrid2Level1NotasFat->ColumnByFieldName(kDestino)->Visible = novo;
    cxGrid2Level1NotasFat->applyColumns();
}

// Places the transfer controls where the documents are answered. For new billing, a single
// document uses the button and check box outside the grid, and a list uses the status and button
// columns inside it; for the other reason all four are hidden. It reads the visibility of the list
// panel, so it must run after AjustaMotivo.
void TF_eDocCancelamentoCorpo::AjustaTransferencia()
{
    const bool novo = rdbNovoFaturamento->isChecked();
    const bool lista = ui::isShown(pnlDocumentosItensLeitor);
    ui::setShown(btnTranferenciaExpedicao, novo && !lista);
    ui::setShown(pnlRealizouTransferencia, novo && !lista);
    cxGrid2Level1NotasFat->ColumnByFieldName(kFinalizada)->Visible = novo && lista;
    cxGrid2Level1NotasFat->ColumnByFieldName(QStringLiteral("botao_tranferencia_pedido"))->Visible =
        novo && lista;
    cxGrid2Level1NotasFat->applyColumns();
}

void TF_eDocCancelamentoCorpo::rdbDesistenciaVendaClick(QObject*)
{
    // The undo comes before AjustaMotivo because, for a single document, DesfazTransferencia acts
    // only while the destination field is enabled, and AjustaMotivo disables that field. If the
    // undo fails, the selection goes back to new billing and the panels are left as they were.
    if (!DesfazTransferencia()) {
        rdbNovoFaturamento->setChecked(true);
        rtl::Abort();
    }
    AjustaMotivo();
    AjustaTransferencia();
}

void TF_eDocCancelamentoCorpo::rdbNovoFaturamentoClick(QObject*)
{
    AjustaMotivo();
    AjustaTransferencia();
}

void TF_eDocCancelamentoCorpo::edtRecepcaoFisicaExit(QObject*)
{
    ValidarRecepcaoFisica();
}

// Accepts or rejects a changed destination. With 120 accepted earlier and 150 typed, a refusal by
// ValidaPedido brings 120 back; if 150 passes, the transfer made to 120 must first be undone, and
// a failure there brings 120 back as well. An empty field counts as 0.
void TF_eDocCancelamentoCorpo::edtPedidoDestinoExit(QObject*)
{
    ValidaPedidoDestino();
    newPedido =
        edtPedidoDestino->text().trimmed().isEmpty() ? 0 : rtl::StrToInt(edtPedidoDestino->text().trimmed());
    // Restores the number and the text together; a previous value of 0 means there was no
    // destination and is shown as an empty field.
    const auto volta = [this] {
        newPedido = oldPedido;
        edtPedidoDestino->setText(oldPedido == 0 ? QString() : QString::number(qint64(oldPedido)));
    };
    if (newPedido > 0 && !ValidaPedido(Selecao()->FieldByName(kPedido).AsFloat(), newPedido, oldPedido))
        volta();
    // After a restore both numbers are equal, so a rejected destination does not trigger an undo.
    if (oldPedido > 0 && oldPedido != newPedido && !DesfazTransferencia())
        volta();
    oldPedido = newPedido;
}

void TF_eDocCancelamentoCorpo::spBtnPesquisaRecepFisicaClick(QObject*)
{
    edtRecepcaoFisica->setFocus();
    if (!F_PesquisaGlobal5)
        return;
    const rtl::Variant valor =
        F_PesquisaGlobal5->Open(SQLPesquisaRecepcaoFisica(), 1, 1, 3, pgWordSearch, QString());
    if (valor.isNull())
        return;
    // Setting the text from code does not raise the exit event, so the handler is called directly
    // to give a chosen value the same validation as a typed one. A null result leaves the field as
    // it was.
    edtRecepcaoFisica->setText(valor.toString());
    edtRecepcaoFisicaExit(edtRecepcaoFisica);
}

void TF_eDocCancelamentoCorpo::spBtnPesquisaPedidoDestinoClick(QObject*)
{
    edtPedidoDestino->setFocus();
    if (!F_PesquisaGlobal5)
        return;
    const rtl::Variant valor =
        F_PesquisaGlobal5->Open(SQLPesquisaPedidoDestino(), 1, 2, 3, pgWordSearch, QString());
    if (valor.isNull())
        return;
    // As with the reception lookup, the exit handler has to be called by hand; it also compares
    // the choice with the previous destination and undoes an earlier transfer if they differ.
    edtPedidoDestino->setText(valor.toString());
    edtPedidoDestinoExit(edtPedidoDestino);
}

// Runs the transfer in a form that lives only for this call and returns whether it was completed.
// False also covers a transfer that was only partly done.
bool TF_eDocCancelamentoCorpo::Transfere(double origem, double destino)
{
    auto form = std::make_unique<TF_ExportacaoProdutosExpedidos>(this);
    F_ExportacaoProdutosExpedidos = form.get();
    // Clears the global pointer on every way out, including an exception. It is declared after the
    // form and so is destroyed before it, which means the pointer never refers to a deleted form.
    struct Solta {
        ~Solta() { F_ExportacaoProdutosExpedidos = nullptr; }
    } solta;
    form->SetarPedidoOrigemDestino(origem, destino);
    return form->vFinalizadaTransferencia;
}

void TF_eDocCancelamentoCorpo::btnTranferenciaExpedicaoClick(QObject*)
{
    // Refreshes vPedidoDestino from the field first, as it may still hold a value from an earlier
    // call. It becomes 0 for an empty or non-numeric field or for the other reason, and then
    // nothing is transferred.
    AtualizaRetornoCancelamento();
    if (vPedidoDestino == 0 || !SelecaoAberta())
        return;
    ckbRealizaTransferencia->setChecked(Transfere(Selecao()->FieldByName(kPedido).AsFloat(), vPedidoDestino));
    // Recorded even when the transfer is incomplete, so that changing the destination afterwards
    // still undoes what was moved.
    oldPedido = vPedidoDestino;
    if (ckbRealizaTransferencia->isChecked())
        ui::MessageDlg(QStringLiteral("Transferência Concluída"), ui::mtInformation, ui::mbOK);
    else
        ui::MessageDlg(
            QStringLiteral("Não é possível prosseguir com o Cancelamento porque restaram itens da "
                           "expedição pra serem transferidos para o Pedido de Destino! Por favor, clique "
                           "novamente em \"Transferência Expedição\""),
            ui::mtWarning, ui::mbOK);
}

// Transfers the current row's order to the destination in that same row. A missing destination, or
// a reason other than new billing, gives 0 and ends here.
void TF_eDocCancelamentoCorpo::cxGrid2Level1NotasFatbotaoTranferenciaExpedicaoPropertiesButtonClick(QObject*)
{
    if (!SelecaoAberta())
        return;
    db::Query& q = *Selecao();
    vPedidoDestino = rdbNovoFaturamento->isChecked() ? q.FieldByName(kDestino).AsInteger() : 0;
    if (vPedidoDestino <= 0)
        return;
    const bool finalizada = Transfere(q.FieldByName(kPedido).AsFloat(), vPedidoDestino);
    if (finalizada)
        ui::MessageDlg(QStringLiteral("Transferência Concluída"), ui::mtInformation, ui::mbOK);
    // The result is kept in the row, where VerificaTransferenciaConcluida later requires 1 for
    // each listed document. An incomplete transfer writes 0, even over an earlier 1.
    EscreveLinha(kFinalizada, rtl::Variant(std::int64_t(finalizada ? 1 : 0)));
}

// Writes one field of the current row and posts it at once. A row already being edited is not put
// into edit mode again, so its other pending changes are posted along with this one. The selection
// must be open.
void TF_eDocCancelamentoCorpo::EscreveLinha(const QString& campo, const rtl::Variant& valor)
{
    db::Query& q = *Selecao();
    if (q.State() == db::DataSetState::Browse)
        q.Edit();
    q.FieldByName(campo).SetValue(valor);
    q.Post();
}

void TF_eDocCancelamentoCorpo::dtsDocumentosComLeitorDataChange(db::DataSource&, db::Field* Field)
{
    // An event without a field is taken as a change of the row as a whole. The destination is
    // remembered at that point so that the Enter handler can compare it with the edited value.
    if (!Field && SelecaoAberta())
        m_destinoAntesEdicao = Selecao()->FieldByName(kDestino).Value();
    // Receptions matter only for withdrawal from the sale, and changes that arrive while the form
    // is hidden are not validated.
    if (rdbDesistenciaVenda->isChecked() && isVisible())
        ValidarRecepcaoFisica();
}

// Looks up a reception and posts the choice to the current row. A null result leaves the row
// untouched.
void TF_eDocCancelamentoCorpo::PesquisaRecepcaoLinha()
{
    if (!F_PesquisaGlobal5 || !SelecaoAberta())
        return;
    const rtl::Variant valor =
        F_PesquisaGlobal5->Open(SQLPesquisaRecepcaoFisica(), 1, 1, 3, pgWordSearch, QString());
    if (!valor.isNull())
        EscreveLinha(kRecepcao, valor);
}

void TF_eDocCancelamentoCorpo::PesquisaPedidoLinha(int colunaPadrao)
{
    if (!F_PesquisaGlobal5 || !SelecaoAberta())
        return;
    const rtl::Variant valor =
        F_PesquisaGlobal5->Open(SQLPesquisaPedidoDestino(), 1, colunaPadrao, 3, pgWordSearch, QString());
    if (!valor.isNull())
        EscreveLinha(kDestino, valor);
}

void TF_eDocCancelamentoCorpo::cxGrid2Level1NotasFatRecepcaoFisicaPropertiesButtonClick(QObject*)
{
    PesquisaRecepcaoLinha();
}

void TF_eDocCancelamentoCorpo::cxGrid2Level1NotasFatPedidoDestinoPropertiesButtonClick(QObject*)
{
    PesquisaPedidoLinha(1);
}

// F3 in the list's reception or destination column opens its lookup; Enter
// runs the row's checks.
bool TF_eDocCancelamentoCorpo::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses on the grid's own view are examined; everything else goes to the base form.
    if (cxGrid2Level1NotasFat && watched == cxGrid2Level1NotasFat->view() &&
        event->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(event);
        const int coluna = cxGrid2Level1NotasFat->currentColumn();
        bool tratada = false;
        if (tecla->key() == Qt::Key_F3 && coluna == ColunaGrade(kRecepcao)) {
            ui::guard(
                [this] { cxGrid2Level1NotasFatRecepcaoFisicaPropertiesButtonClick(cxGrid2Level1NotasFat); });
            tratada = true;
        } else if (tecla->key() == Qt::Key_F3 && coluna == ColunaGrade(kDestino)) {
            ui::guard(
                [this] { cxGrid2Level1NotasFatPedidoDestinoPropertiesButtonClick(cxGrid2Level1NotasFat); });
            tratada = true;
        } else if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
            int key = tecla->key();
            ui::guard([this, &key] { cxGrid2Level1NotasFatEditKeyDown(cxGrid2Level1NotasFat, key); });
            // Enter is consumed only if the handler set the key to 0. In a column that does not
            // belong to the chosen reason it goes on to the base form.
            tratada = key == 0;
        }
        if (tratada)
            return true;
    }
    return TF_Single_Form5::eventFilter(watched, event);
}

// Finishes the edit of one row and moves down to the next, staying in the same column so that a
// list can be filled in with Enter alone. It acts only in the column of the chosen reason:
// reception for withdrawal from the sale, destination otherwise.
void TF_eDocCancelamentoCorpo::cxGrid2Level1NotasFatEditKeyDown(QObject*, int& Key)
{
    if (Key != Qt::Key_Return && Key != Qt::Key_Enter)
        return;
    const int coluna = cxGrid2Level1NotasFat->currentColumn();
    const bool desistencia = rdbDesistenciaVenda->isChecked();
    const bool colunaDoMotivo = (desistencia && coluna == ColunaGrade(kRecepcao)) ||
                                (!desistencia && coluna == ColunaGrade(kDestino));
    if (!colunaDoMotivo || !SelecaoAberta())
        return;
    db::Query& q = *Selecao();
    if (coluna == ColunaGrade(kDestino)) {
        // The value the row held before this edit.
        const rtl::Variant anterior = m_destinoAntesEdicao;
        // A changed destination first needs the transfer to the old one undone. If the row held
        // 120 and now holds 150, the transfer to 120 is undone, and if that fails 120 is written
        // back. A row that had no destination converts to 0 and skips this.
        if (anterior.toFloat() > 0 && anterior.toFloat() != q.FieldByName(kDestino).AsFloat() &&
            !DesfazTransferenciaPedido(anterior.toFloat(), q.FieldByName(kPedido).AsFloat()))
            EscreveLinha(kDestino, anterior);
    }
    // EscreveLinha may already have posted the row, so only a pending edit is posted here.
    if (q.State() != db::DataSetState::Browse)
        q.Post();
    ValidaPedidoDestino();
    q.Next();
    // Puts the current cell back in the column that was being edited, now on the row reached by
    // Next().
    cxGrid2Level1NotasFat->setCurrentColumn(coluna);
    Key = 0;
}

// The confirm path: it checks the justification, the reason, the reception or destination and the
// transfer, in that order, and stops at the first failure with the dialog still open. Only when
// all of them pass is the answer delivered.
void TF_eDocCancelamentoCorpo::SpeedButton3Click(QObject*)
{
    if (!validaJustificativa(MemoJustificativaCancelamento->toPlainText())) {
        ui::MessageDlg(QStringLiteral("A justificativa deve conter mais de 15 caracteres!"), ui::mtError,
                       ui::mbOK);
        rtl::Abort();
    }
    if (vNotaFaturamento) {
        const bool desistencia = rdbDesistenciaVenda->isChecked();
        const bool novo = rdbNovoFaturamento->isChecked();
        if (!desistencia && !novo) {
            ui::MessageDlg(QStringLiteral("ATENÇÃO! Informe o Motivo do Cancelamento. Por favor verifique!"),
                           ui::mtWarning, ui::mbOK);
            rtl::Abort();
        }
        if (ui::isShown(pnlDocumentosItensLeitor)) {
            db::Query& q = *Selecao();
            // The walk stops on the first incomplete document and returns from there, so the
            // cursor stays on the row named in the message and the user can fill it in directly.
            for (q.First(); !q.Eof(); q.Next()) {
                const QString numero = q.FieldByName(QStringLiteral("numero_documento")).AsString();
                if (desistencia && vExigeRecepcaoFisicaDesistencia && q.FieldByName(kRecepcao).IsNull()) {
                    ui::MessageDlg(
                        QStringLiteral("ATENÇÃO!\rPara o motivo \"Desistência da Venda\" é obrigatório "
                                       "informar uma Recepção Física encerrada para Documento Nº ") +
                            numero +
                            QStringLiteral(",\r e a mesma se encontra sem preenchimento! Por favor, "
                                           "verifique!"),
                        ui::mtWarning, ui::mbOK);
                    return;
                }
                if (novo && q.FieldByName(kDestino).IsNull()) {
                    ui::MessageDlg(
                        QStringLiteral("ATENÇÃO!\rPara o motivo \"Novo Faturamento\" é obrigatório "
                                       "informar um Pedido de Destino para Documento Nº ") +
                            numero +
                            QStringLiteral(",\r e o mesmo se encontra sem preenchimento! Por favor, "
                                           "verifique!"),
                        ui::mtWarning, ui::mbOK);
                    return;
                }
            }
        } else if (desistencia && vExistePedidoItensLeitor && vExigeRecepcaoFisicaDesistencia &&
                   edtRecepcaoFisica->text().isEmpty()) {
            ui::MessageDlg(
                QStringLiteral("ATENÇÃO! Para o motivo \"Desistência da Venda\" é obrigatório informar "
                               "uma Recepção Física encerrada e a mesma se encontra sem preenchimento! "
                               "Por favor, verifique!"),
                ui::mtWarning, ui::mbOK);
            edtRecepcaoFisica->setFocus();
            rtl::Abort();
        } else if (novo && edtPedidoDestino->text().isEmpty()) {
            ui::MessageDlg(
                QStringLiteral("ATENÇÃO! Para o motivo \"Novo Faturamento\" é obrigatório informar uma "
                               "Pedido de Destino e o mesmo se encontra sem preenchimento! Por favor, "
                               "verifique!"),
                ui::mtWarning, ui::mbOK);
            edtPedidoDestino->setFocus();
            rtl::Abort();
        }
        // Comes after the destination checks, so a missing destination is reported as such and not
        // as an unfinished transfer.
        if (!VerificaTransferenciaConcluida()) {
            ui::MessageDlg(
                QStringLiteral("ATENÇÃO!\rNão é possível prosseguir com o Cancelamento porque restaram "
                               "itens da expedição pra serem transferidos para o Pedido de Destino! Por "
                               "favor, clique novamente em \"Transferência Expedição."),
                ui::mtWarning, ui::mbOK);
            return;
        }
    }
    // The checks above needed only the documents with reader items; from here on the whole
    // selection must be visible again to whoever receives the answer.
    RemoveFiltroSelecao();
    if (ParametrosVendas() && ParametrosVendas()->Active() &&
        ParametrosVendas()->FieldByName(QStringLiteral("utiliza_nfe")).AsInteger() == 1)
        imprime = 0;
    // Gathered again just before delivery, because the grid's transfer button and the undo loop
    // reuse vPedidoDestino for the row they are working on.
    AtualizaRetornoCancelamento();
    EntregaConfirmacao(imprime);
    // Must be set before close(), otherwise FormClose would undo the transfers that were just
    // confirmed.
    vConfirma = true;
    close();
}

// Tells whether OK may go on as far as transfers are concerned. One document is judged by its
// check box and a list by its rows, so statuses of 1 and 0 give false and leave the cursor on the
// second row. When no transfer applies the answer is true, and an exception while reading the rows
// counts as not completed.
bool TF_eDocCancelamentoCorpo::VerificaTransferenciaConcluida()
{
    if (ui::isShown(pnlRealizouTransferencia))
        return ckbRealizaTransferencia->isChecked();
    if (!rdbNovoFaturamento->isChecked() || !ui::isShown(pnlDocumentosItensLeitor))
        return true;
    try {
        db::Query& q = *Selecao();
        for (q.First(); !q.Eof(); q.Next())
            if (q.FieldByName(kFinalizada).AsInteger() != 1)
                return false;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TF_eDocCancelamentoCorpo::B_SairClick(QObject*)
{
    close();
}

void TF_eDocCancelamentoCorpo::Sair1Click(QObject*)
{
    // Goes through the button and so reaches B_SairClick as a virtual call, which lets a derived
    // dialog answer its manager here too.
    SpeedButton3->click();
}

// A transfer that could not be undone keeps the dialog open. After a confirmation
// DesfazTransferencia returns true at once, so the close goes ahead.
void TF_eDocCancelamentoCorpo::FormClose(QObject*, ui::CloseAction& Action)
{
    if (!DesfazTransferencia())
        Action = ui::CloseAction::caNone;
}

// Besides visibility this requires the field to be enabled, which AjustaMotivo does only for new
// billing with a single document. DesfazTransferencia uses it to tell whether that destination is
// in use.
bool TF_eDocCancelamentoCorpo::DestinoPodeFocar() const
{
    return ui::isShown(pnlPedidoDestino) && ui::isShown(edtPedidoDestino) && edtPedidoDestino->isEnabled();
}

// Returns true when the undo worked or there was nothing to undo, and false only when an undo was
// refused. Callers take false as a reason to stay where they are.
bool TF_eDocCancelamentoCorpo::DesfazTransferencia()
{
    if (!vNotaFaturamento || !SelecaoAberta() || vConfirma)
        return true;
    db::Query& q = *Selecao();
    if (!ui::isShown(pnlDocumentosItensLeitor)) {
        // For a single document the destination is the one last gathered by
        // AtualizaRetornoCancelamento, not the text now in the field, which may already have
        // changed.
        if (!DestinoPodeFocar() || vPedidoDestino <= 0)
            return true;
        auto form = std::make_unique<TF_ExportacaoProdutosExpedidos>(this);
        return form->DesfazerTransferenciaPedidoOrigemDestino(q.FieldByName(kPedido).AsFloat(),
                                                              vPedidoDestino);
    }
    auto form = std::make_unique<TF_ExportacaoProdutosExpedidos>(this);
    bool desfeita = true;
    // Stops at the first refusal. With new billing chosen and destinations of none, 120 and 150,
    // the first row is skipped, 120 is undone and its status set to 0, and if 150 is refused the
    // result is false while its row keeps its status. Rows already undone are not transferred
    // again.
    for (q.First(); !q.Eof() && desfeita; q.Next()) {
        vPedidoDestino = rdbNovoFaturamento->isChecked() ? q.FieldByName(kDestino).AsInteger() : 0;
        if (vPedidoDestino <= 0)
            continue;
        desfeita =
            form->DesfazerTransferenciaPedidoOrigemDestino(q.FieldByName(kPedido).AsFloat(), vPedidoDestino);
        if (desfeita)
            EscreveLinha(kFinalizada, rtl::Variant(std::int64_t(0)));
    }
    return desfeita;
}

// Undoes the transfer of one row to a given destination, which may no longer be the one stored
// there. The arguments are destination first and origin second, the reverse of the form's method
// called below; a zero on either side means there is nothing to undo.
bool TF_eDocCancelamentoCorpo::DesfazTransferenciaPedido(double destino, double origem)
{
    if (!vNotaFaturamento || !SelecaoAberta() || vConfirma || destino == 0 || origem == 0)
        return true;
    auto form = std::make_unique<TF_ExportacaoProdutosExpedidos>(this);
    return form->DesfazerTransferenciaPedidoOrigemDestino(origem, destino);
}

// Turns the screen into the values to deliver, zeroing the one that does not belong to the chosen
// reason. Withdrawal with 345 typed gives D, 345 and 0; new billing with 78 typed gives N, 0 and
// 78. Only the single fields are read here, as the answers of a list are already in the
// selection's rows.
void TF_eDocCancelamentoCorpo::AtualizaRetornoCancelamento()
{
    const bool desistencia = rdbDesistenciaVenda->isChecked();
    vMotivoCancelamento = desistencia ? QStringLiteral("D") : QStringLiteral("N");
    vRecepcaoFisica = desistencia ? Inteiro(edtRecepcaoFisica->text()) : 0;
    vPedidoDestino = rdbNovoFaturamento->isChecked() ? Inteiro(edtPedidoDestino->text()) : 0;
}

// Only switches the filter off; its text stays set until FormShow writes it again. A missing query
// is tolerated, since leaving the dialog also comes through here.
void TF_eDocCancelamentoCorpo::RemoveFiltroSelecao()
{
    if (Selecao())
        Selecao()->SetFiltered(false);
}
