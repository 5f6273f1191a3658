/*
 * Builds the form's sections for titles, purchase orders, occurrences, contract expenses and cost
 * rows, and ties their widgets to Motor, which holds the data and the rules. The grids read
 * Motor's datasets through data sources owned by the form. Most clicks go through Executa, which
 * runs one Motor step and then refreshes the screen, even after a failure. Typed contract fields
 * are copied into Motor.contrato first, because AtualizaVinculos later writes the widgets back
 * from Motor. The Cria methods must run before AtualizaVinculos, which uses their widgets without
 * testing them.
 */
#include "module/framework/C_ToolBarStrip.h"
#include "module/xml_import/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"
#include "module/xml_import/U_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3.h"
#include "platform/db/DataSource.h"
#include "platform/rtl/FormatDateTime.h"
#include "platform/rtl/ParseDateTime.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

// The linked-record groups, the payable titles and the cost distribution of
// the mapping form.

namespace {

using Metodo = void (TDeParaMotor::*)();

// The name becomes the widget's object name. The parent owns the button, so callers keep a plain
// pointer.
QToolButton* Botao(QWidget* pai, const char* nome, const QString& texto, const QString& dica = {})
{
    auto* b = ui::create<QToolButton>(pai, QString::fromUtf8(nome));
    b->setText(texto);
    b->setToolTip(dica);
    return b;
}

QLabel* Legenda(QWidget* pai, const char* nome, const QString& texto)
{
    auto* r = ui::create<QLabel>(pai, QString::fromUtf8(nome));
    r->setText(texto);
    return r;
}

// Holds pointers to text and no copies; the callers pass literals, which outlive the grid's
// construction.
struct Col {
    const char* campo;
    const char16_t* titulo;
};

// Makes a grid for display alone, with every column read-only. The columns are configured and
// applied before the data source is attached.
ui::DataGrid* Grade(QWidget* pai, const char* nome, db::DataSource* fonte, std::initializer_list<Col> colunas)
{
    auto* g = ui::create<ui::DataGrid>(pai, QString::fromUtf8(nome));
    for (const Col& c : colunas) {
        const int i = g->addColumn(QString::fromUtf8(c.campo), QString::fromUtf16(c.titulo));
        g->Columns(i).ReadOnly = true;
    }
    g->applyColumns();
    g->setDataSource(fonte);
    g->setMinimumHeight(70);
    return g;
}

// A group with its grid and the add and delete buttons beside it.
QGroupBox* GrupoComGrade(QWidget* pai, const char* nome, const QString& titulo, ui::DataGrid*& grade,
                         const char* nomeGrade, db::DataSource* fonte, std::initializer_list<Col> colunas,
                         QToolButton*& incluir, const char* nomeIncluir, QToolButton*& excluir,
                         const char* nomeExcluir)
{
    // The grid and the two buttons are handed back through the reference parameters, so the form's
    // members are set by this call and must not be used before it.
    auto* g = new QGroupBox(titulo, pai);
    g->setObjectName(QString::fromUtf8(nome));
    auto* linha = new QHBoxLayout(g);
    grade = Grade(g, nomeGrade, fonte, colunas);
    // The grid takes the spare width and the buttons keep their own.
    linha->addWidget(grade, 1);
    auto* botoes = new QVBoxLayout;
    incluir = Botao(g, nomeIncluir, QStringLiteral("+"), QStringLiteral("Adiciona registro "));
    excluir = Botao(g, nomeExcluir, QStringLiteral("-"), QStringLiteral("Exclui registro "));
    botoes->addWidget(incluir);
    botoes->addWidget(excluir);
    botoes->addStretch();
    linha->addLayout(botoes);
    return g;
}

} // namespace

// Runs one Motor step and refreshes the screen on both ways out. A step may have changed data
// before it throws, so the refresh comes first and the exception then goes on to the caller.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::Executa(Metodo passo)
{
    try {
        (Motor.*passo)();
    } catch (...) {
        AtualizaTela();
        throw;
    }
    AtualizaTela();
}

// Titles ---------------------------------------------------------------------------

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::CriaTitulos(QVBoxLayout* caixa)
{
    // The source only points at Motor's dataset; Motor keeps the rows, so they do not depend on
    // this group.
    DS_Titulos = std::make_unique<db::DataSource>(&Motor.RxMTitulos);
    gbTitulos = new QGroupBox(QStringLiteral("Títulos a Pagar"), Panel_Client);
    gbTitulos->setObjectName(QStringLiteral("grpTituloPagar"));
    auto* linha = new QHBoxLayout(gbTitulos);
    GridTitulos = ui::create<ui::DataGrid>(gbTitulos, QStringLiteral("GridTitulos"));
    ui::GridColumn fornecedor;
    fornecedor.FieldName = QStringLiteral("Fornecedor");
    fornecedor.Caption = QStringLiteral("Fornecedor");
    fornecedor.Kind = ui::ColumnKind::Button;
    fornecedor.ButtonCaption.clear();
    GridTitulos->addColumn(fornecedor);
    GridTitulos->addColumn(QStringLiteral("RazaoSocial"), QStringLiteral("Razão Social"));
    GridTitulos->addColumn(QStringLiteral("DataVencimento"), QStringLiteral("Data Vencimento"));
    GridTitulos->addColumn(QStringLiteral("Valor"), QStringLiteral("Valor"));
    // These columns are hidden but still present in the grid, and the cell style below reads
    // Adiantamento by its field name.
    for (const char* oculto : {"Aprovado", "SequencialTitulo", "Adiantamento"}) {
        const int i = GridTitulos->addColumn(QString::fromUtf8(oculto), QString());
        GridTitulos->Columns(i).Visible = false;
    }
    GridTitulos->addColumn(QStringLiteral("AdiantamentoDescricao"), QStringLiteral("Observação"));
    for (int i = 0; i < GridTitulos->ColumnCount(); ++i) {
        ui::GridColumn& c = GridTitulos->Columns(i);
        // Fornecedor gets neither flag: its value is chosen through the button. The date and the
        // amount start editable and are then adjusted record by record in OnDataChange.
        c.ReadOnly = c.FieldName == u"RazaoSocial" || c.FieldName == u"AdiantamentoDescricao";
        c.Editable = c.FieldName == u"DataVencimento" || c.FieldName == u"Valor";
    }
    // The pointer is used without a test because the Valor column was added above. The footer is
    // set before applyColumns, which comes after all the column settings.
    ui::GridColumn* valor = GridTitulos->ColumnByFieldName(QStringLiteral("Valor"));
    valor->Footer = ui::FooterKind::Sum;
    valor->FooterFormat = QStringLiteral("###,###,###,##0.00");
    GridTitulos->applyColumns();
    GridTitulos->setFooterVisible(true);
    GridTitulos->setDataSource(DS_Titulos.get());
    // Advance rows are blue and cannot be edited.
    GridTitulos->model()->OnCellStyle = [this](int row, int, ui::CellStyle& estilo) {
        // The normal colour is set first, so that a row that is not an advance does not depend on
        // what the style held before.
        estilo.FontColor = ui::clWindowText;
        if (GridTitulos->model()->valueAt(row, QStringLiteral("Adiantamento")).toInt() == 1)
            estilo.FontColor = ui::clBlue;
    };
    // A null field means the record as a whole changed, for instance by moving to another row; a
    // change in a single field is ignored. Editable belongs to the column and not to the cell, so
    // it has to be worked out again for the current title: on an advance row both columns are
    // closed, and moving to an ordinary title can open them again.
    DS_Titulos->OnDataChange = [this](db::DataSource&, db::Field* campo) {
        if (campo)
            return;
        const bool editavel = Motor.TituloEditavel();
        for (const char* c : {"DataVencimento", "Valor"})
            if (ui::GridColumn* col = GridTitulos->ColumnByFieldName(QString::fromUtf8(c)))
                col->Editable = editavel;
    };
    GridTitulos->OnButtonClick = [this](ui::DataGrid*, int linha, int) {
        // Grid rows count from 0 and records from 1, so a click in row 0 selects record 1. The
        // record must be current before the step runs, as the step receives no row.
        Motor.RxMTitulos.SetRecNo(linha + 1);
        Executa(&TDeParaMotor::FornecedorTituloButtonClick);
    };
    linha->addWidget(GridTitulos, 1);
    pTituloPagar = new QWidget(gbTitulos);
    pTituloPagar->setObjectName(QStringLiteral("pTituloPagar"));
    auto* botoes = new QVBoxLayout(pTituloPagar);
    sbInserirTitulo =
        Botao(pTituloPagar, "sbInserirTitulo", QStringLiteral("+"), QStringLiteral("Inclui Titulo"));
    sbExcluirTitulo =
        Botao(pTituloPagar, "sbExcluirTitulo", QStringLiteral("-"), QStringLiteral("Exclui Titulo"));
    botoes->addWidget(sbInserirTitulo);
    botoes->addWidget(sbExcluirTitulo);
    botoes->addStretch();
    linha->addWidget(pTituloPagar);
    // The buttons carry the action; the popup menu below reuses them.
    LigaClique(sbInserirTitulo, [this](QObject*) { Executa(&TDeParaMotor::sbInserirTituloClick); });
    LigaClique(sbExcluirTitulo, [this](QObject*) { Executa(&TDeParaMotor::sbExcluirTituloClick); });
    auto* menu = new QMenu(GridTitulos);
    menu->setObjectName(QStringLiteral("PopupMenu2"));
    QAction* adiciona = menu->addAction(QStringLiteral("Adiciona"));
    QAction* exclui = menu->addAction(QStringLiteral("Exclui"));
    // The menu triggers the button's click instead of calling Motor. QToolButton::click does
    // nothing on a disabled button, so disabling the two buttons in AtualizaVinculos also stops
    // the menu entries.
    connect(adiciona, &QAction::triggered, sbInserirTitulo, &QToolButton::click);
    connect(exclui, &QAction::triggered, sbExcluirTitulo, &QToolButton::click);
    // Without this policy the view would not emit customContextMenuRequested.
    GridTitulos->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrolling view the point comes in viewport coordinates, so it is the viewport that
    // maps it to the screen; mapping from the view would shift the menu by the headers.
    connect(GridTitulos->view(), &QWidget::customContextMenuRequested, menu,
            [this, menu](const QPoint& p) { menu->popup(GridTitulos->view()->viewport()->mapToGlobal(p)); });
    caixa->addWidget(gbTitulos);

    // Motor opens the advance selector through this callback and so needs no knowledge of the
    // form. The total is set before ShowModal, since the dialog's local object is gone once that
    // returns. The callback captures the form, which must still exist when Motor calls it.
    Motor.abreSeletorAdiantamentos = [this](double total) {
        TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3 seletor(Motor, this);
        seletor.rVALOR_TOTAL = total;
        seletor.ShowModal();
    };
}

// Linked records ---------------------------------------------------------------------

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::CriaVinculos(QVBoxLayout* caixa)
{
    // These sources must exist before the groups below are built, as each grid is given its source
    // at creation.
    DS_OrdemCompra = std::make_unique<db::DataSource>(&Motor.RxMemoryOrdemCompra);
    DS_BO = std::make_unique<db::DataSource>(&Motor.RxMemoryBO);
    DS_OcAnimais = std::make_unique<db::DataSource>(&Motor.RxMemoryOcAnimais);

    // Both notices go into the referenced documents group, so that group, its layout and its grid
    // must already have been created.
    pnlDocRefNaoEncontrado = new QWidget(grpDocReferenciados);
    pnlDocRefNaoEncontrado->setObjectName(QStringLiteral("pnlDocRefNaoEncontrado"));
    lbDocRefNaoEncontrado =
        ui::create<QLabel>(pnlDocRefNaoEncontrado, QStringLiteral("lbDocRefNaoEncontrado"));
    lbDocRefNaoEncontrado->setStyleSheet(QStringLiteral("color: red;"));
    (new QHBoxLayout(pnlDocRefNaoEncontrado))->addWidget(lbDocRefNaoEncontrado);
    pnlDocRefNaoEncontradoSaida = new QWidget(grpDocReferenciados);
    pnlDocRefNaoEncontradoSaida->setObjectName(QStringLiteral("pnlDocRefNaoEncontradoSaida"));
    auto* saida =
        ui::create<QLabel>(pnlDocRefNaoEncontradoSaida, QStringLiteral("lbDocRefNaoEncontradoSaida"));
    saida->setText(QStringLiteral("Documento referenciado como Nota de Saída não autorizado."));
    saida->setStyleSheet(QStringLiteral("color: navy;"));
    (new QHBoxLayout(pnlDocRefNaoEncontradoSaida))->addWidget(saida);
    grpDocReferenciados->layout()->addWidget(pnlDocRefNaoEncontrado);
    grpDocReferenciados->layout()->addWidget(pnlDocRefNaoEncontradoSaida);
    // Besides the colour, the mark computed for a row says which notices should show. Painting
    // compares that with what is on the screen and queues AtualizaVinculos only when they differ;
    // without the comparison each painted cell would queue a refresh.
    GridDocRelacionados->model()->OnCellStyle = [this](int row, int, ui::CellStyle& estilo) {
        const auto valor = [this, row](const char* campo) {
            return GridDocRelacionados->model()->valueAt(row, QString::fromUtf8(campo));
        };
        const TDeParaMotor::MarcaDocumento marca = Motor.MarcaDocumentoDe(
            valor("NotaNaoEncontrada").toInt(), valor("tipo_doc").toString(), valor("situacao").toString());
        estilo.FontColor = marca.Cor;
        // The panels change outside the painting.
        if (marca.pnlDocRefNaoEncontrado != ui::isShown(pnlDocRefNaoEncontrado) ||
            marca.pnlDocRefNaoEncontradoSaida != ui::isShown(pnlDocRefNaoEncontradoSaida))
            QMetaObject::invokeMethod(
                this, [this] { AtualizaVinculos(); }, Qt::QueuedConnection);
    };

    auto* linha = new QHBoxLayout;
    gbOrdemCompra = GrupoComGrade(Panel_Client, "gbOrdemCompra", QStringLiteral("Ordem Compra"), grd_OC,
                                  "grd_OC", DS_OrdemCompra.get(),
                                  {{"ANO_ORDEM_COMPRA", u"Ano"},
                                   {"NUMERO_ORDEM_COMPRA", u"Número"},
                                   {"CODIGO_EMPENHO", u"Empenho"},
                                   {"PRAZO_PAGAMENTO", u"Prazo Pagamento"}},
                                  b_add_ordem, "b_add_ordem", b_exclui_ordem, "b_exclui_ordem");
    gbBoletimOcorrencia = GrupoComGrade(Panel_Client, "gbBoletimOcorrencia",
                                        QStringLiteral("Boletim Ocorrência"), grd_BO, "grd_BO", DS_BO.get(),
                                        {{"ID_BOLETIM_OCORRENCIA_DEV", u"Número"},
                                         {"DATA", u"Data"},
                                         {"SEQUENCIAL_PEDIDO", u"Pedido"},
                                         {"DESC_RECEPCAO_FISICA", u"Devolução Física"},
                                         {"NF", u"NF"},
                                         {"TIPO_DEVOLUCAO", u"Tipo Devolução"}},
                                        btnAdicionaBO, "btnAdicionaBO", btnExcluiBO, "btnExcluiBO");
    // Placed inside the occurrence group, so hiding that group hides the financial rule as well,
    // whatever its own flag says.
    GRB_RegraFinanceira = new QGroupBox(QStringLiteral("Regra Financeira"), gbBoletimOcorrencia);
    GRB_RegraFinanceira->setObjectName(QStringLiteral("GRB_RegraFinanceira"));
    auto* regra = new QVBoxLayout(GRB_RegraFinanceira);
    rbReembolso = ui::create<QRadioButton>(GRB_RegraFinanceira, QStringLiteral("rbReembolso"));
    rbReembolso->setText(QStringLiteral("Reembolso"));
    rbCompensacao = ui::create<QRadioButton>(GRB_RegraFinanceira, QStringLiteral("rbCompensacao"));
    rbCompensacao->setText(QStringLiteral("Compensação"));
    regra->addWidget(rbReembolso);
    regra->addWidget(rbCompensacao);
    gbBoletimOcorrencia->layout()->addWidget(GRB_RegraFinanceira);
    // Changing the choice makes both buttons emit toggled, one with false and one with true. Going
    // from Reembolso to Compensação, only the button turned on writes, so the rule becomes C
    // whichever signal comes first.
    connect(rbReembolso, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            Motor.RegraFinanceira = QStringLiteral("R");
    });
    connect(rbCompensacao, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            Motor.RegraFinanceira = QStringLiteral("C");
    });
    gbOrdemCompraAnimais =
        GrupoComGrade(Panel_Client, "gbOrdemCompraAnimais", QStringLiteral("Ordem Compra Animais"),
                      grd_OrdCompAnimais, "grd_OrdCompAnimais", DS_OcAnimais.get(),
                      {{"ID_ORDEM_COMPRA_GADO", u"Número"},
                       {"PECUARISTA", u"Pecuarista"},
                       {"PROPRIEDADE", u"Propriedade"},
                       {"VALOR_TOTAL", u"Valor"}},
                      btnAdicionaOcAnimais, "btnAdicionaOcAnimais", btnExcluiOcAnimais, "btnExcluiOcAnimais");

    gbContratoDespesas = new QGroupBox(QStringLiteral("Contrato Despesas"), Panel_Client);
    gbContratoDespesas->setObjectName(QStringLiteral("gbContratoDespesas"));
    auto* contrato = new QGridLayout(gbContratoDespesas);
    edtContrato = ui::create<QLineEdit>(gbContratoDespesas, QStringLiteral("edtContrato"));
    btnContrato = Botao(gbContratoDespesas, "btnContrato", QStringLiteral("..."));
    txtContrato = ui::create<QLabel>(gbContratoDespesas, QStringLiteral("txtContrato"));
    edtParcela = ui::create<QLineEdit>(gbContratoDespesas, QStringLiteral("edtParcela"));
    // The instalment starts closed to typing; the contract button below moves the focus here only
    // if the field has been enabled by then.
    edtParcela->setEnabled(false);
    btnParcela = Botao(gbContratoDespesas, "btnParcela", QStringLiteral("..."));
    txtValor = ui::create<QLabel>(gbContratoDespesas, QStringLiteral("txtValor"));
    edtDataVencimento = ui::create<QLineEdit>(gbContratoDespesas, QStringLiteral("edtDataVencimento"));
    // The slashes are fixed and the user types digits alone. An unfinished date still reaches the
    // exit handler, which does not rely on the mask to validate it.
    edtDataVencimento->setInputMask(QStringLiteral("99/99/9999;_"));
    contrato->addWidget(Legenda(gbContratoDespesas, "lblContrato", QStringLiteral("Contrato:")), 0, 0);
    contrato->addWidget(edtContrato, 0, 1);
    contrato->addWidget(btnContrato, 0, 2);
    contrato->addWidget(txtContrato, 0, 3);
    contrato->addWidget(Legenda(gbContratoDespesas, "lblParcela", QStringLiteral("Parcela:")), 1, 0);
    contrato->addWidget(edtParcela, 1, 1);
    contrato->addWidget(btnParcela, 1, 2);
    contrato->addWidget(txtValor, 1, 3);
    contrato->addWidget(Legenda(gbContratoDespesas, "lblVencimento", QStringLiteral("Vencimento:")), 2, 0);
    contrato->addWidget(edtDataVencimento, 2, 1);

    // The order of this list is the order of the groups from left to right.
    for (QGroupBox* g : {gbOrdemCompra, gbBoletimOcorrencia, gbOrdemCompraAnimais, gbContratoDespesas})
        linha->addWidget(g);
    caixa->addLayout(linha);

    LigaClique(b_add_ordem, [this](QObject*) { Executa(&TDeParaMotor::b_add_ordemClick); });
    LigaClique(b_exclui_ordem, [this](QObject*) { Executa(&TDeParaMotor::b_exclui_ordemClick); });
    LigaClique(btnAdicionaBO, [this](QObject*) { Executa(&TDeParaMotor::btnAdicionaBOClick); });
    LigaClique(btnExcluiBO, [this](QObject*) { Executa(&TDeParaMotor::btnExcluiBOClick); });
    // Focus goes to the grid before the step starts, so it has already left whichever control held
    // it.
    LigaClique(btnAdicionaOcAnimais, [this](QObject*) {
        grd_OrdCompAnimais->setFocus();
        Executa(&TDeParaMotor::btnAdicionaOcAnimaisClick);
    });
    LigaClique(btnExcluiOcAnimais, [this](QObject*) { Executa(&TDeParaMotor::btnExcluiOcAnimaisClick); });
    // The typed contract is copied to Motor before the step, since a refresh that writes the
    // fields from Motor would otherwise bring back the old text. If the step throws, the focus
    // does not move on to the instalment.
    LigaClique(btnContrato, [this](QObject*) {
        edtContrato->setFocus();
        Motor.contrato.edtContrato = edtContrato->text();
        Executa(&TDeParaMotor::btnContratoClick);
        if (edtParcela->isEnabled())
            edtParcela->setFocus();
    });
    // Unlike the contract button, this one copies nothing first: the step works with the
    // instalment that edtParcelaExit last stored in Motor.contrato.
    LigaClique(btnParcela, [this](QObject*) { Executa(&TDeParaMotor::btnParcelaClick); });
    // Leaving a field is what sends its text to Motor; typing alone changes nothing there.
    ui::events(edtContrato).OnExit =
        ui::method(this, &TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::edtContratoExit);
    ui::events(edtParcela).OnExit =
        ui::method(this, &TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::edtParcelaExit);
    ui::events(edtDataVencimento).OnExit =
        ui::method(this, &TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::edtDataVencimentoExit);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::edtContratoExit(QObject*)
{
    // Stored before Executa, because the step takes no argument and reads its input from
    // Motor.contrato.
    Motor.contrato.edtContrato = edtContrato->text();
    Executa(&TDeParaMotor::edtContratoExit);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::edtParcelaExit(QObject*)
{
    // Same order as for the contract: store the text, then run the step and refresh.
    Motor.contrato.edtParcela = edtParcela->text();
    Executa(&TDeParaMotor::edtParcelaExit);
}

// Calls Motor directly and not through Executa, so no refresh is made here and a refused date
// stays in the field as typed. The focus returns to the field before the exception goes on.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::edtDataVencimentoExit(QObject*)
{
    double dia = 0;
    // Text that is not a full valid date, the empty mask included, is stored as null. A previous
    // valid date therefore does not survive a bad one.
    Motor.contrato.edtDataVencimento =
        rtl::TryStrToDate(edtDataVencimento->text(), dia) ? rtl::Variant::fromDateTime(dia) : rtl::Null;
    try {
        Motor.edtDataVencimentoExit();
    } catch (...) {
        edtDataVencimento->setFocus();
        throw;
    }
}

// Cost distribution -------------------------------------------------------------------

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::CriaDistribuicao(QVBoxLayout* caixa)
{
    DS_Distribuicao = std::make_unique<db::DataSource>(&Motor.RxMDistribuicaoCusto);
    GBDistribuicao = new QGroupBox(QStringLiteral("Distribuição Financeira"), Panel_Client);
    GBDistribuicao->setObjectName(QStringLiteral("GBDistribuicao"));
    auto* linha = new QHBoxLayout(GBDistribuicao);
    cxGridDBDistribuicaoFinanceira =
        ui::create<ui::DataGrid>(GBDistribuicao, QStringLiteral("cxGridDBDistribuicaoFinanceira"));
    // The two button columns share the caption and the kind, so the click handler tells them apart
    // by field name.
    const auto botao = [this](const char* campo) {
        ui::GridColumn c;
        c.FieldName = QString::fromUtf8(campo);
        c.Caption = QStringLiteral("Código");
        c.Kind = ui::ColumnKind::Button;
        c.ButtonCaption.clear();
        cxGridDBDistribuicaoFinanceira->addColumn(c);
    };
    botao("CodigoContaContabil");
    cxGridDBDistribuicaoFinanceira->addColumn(QStringLiteral("ContaContabil"),
                                              QStringLiteral("Conta Contábil"));
    botao("CodigoObjetoCusto");
    cxGridDBDistribuicaoFinanceira->addColumn(QStringLiteral("ObjetoCusto"), QStringLiteral("Objeto Custo"));
    // The index is kept because the column is configured further down, after the loop over the
    // columns.
    const int valor =
        cxGridDBDistribuicaoFinanceira->addColumn(QStringLiteral("Valor"), QStringLiteral("Valor"));
    for (int i = 0; i < cxGridDBDistribuicaoFinanceira->ColumnCount(); ++i) {
        ui::GridColumn& c = cxGridDBDistribuicaoFinanceira->Columns(i);
        // The descriptions are locked because they go with the codes; the code columns are left
        // without the flag, as their buttons fill them.
        c.ReadOnly = c.FieldName == u"ContaContabil" || c.FieldName == u"ObjetoCusto";
    }
    ui::GridColumn& v = cxGridDBDistribuicaoFinanceira->Columns(valor);
    // The amount is the one column opened to typing here. It is shown with two decimals, and the
    // footer adds up the rows.
    v.Editable = true;
    v.DisplayFormat = QStringLiteral(",0.00");
    v.Footer = ui::FooterKind::Sum;
    v.FooterFormat = QStringLiteral("###,###,###,##0.00");
    cxGridDBDistribuicaoFinanceira->applyColumns();
    cxGridDBDistribuicaoFinanceira->setFooterVisible(true);
    cxGridDBDistribuicaoFinanceira->setDataSource(DS_Distribuicao.get());
    // The clicked row becomes the current record, row 2 being record 3, and the column's field
    // picks the step: the ledger account for CodigoContaContabil, the cost object otherwise. A
    // third button column would fall into the second case and need its own test.
    cxGridDBDistribuicaoFinanceira->OnButtonClick = [this](ui::DataGrid*, int linha, int coluna) {
        Motor.RxMDistribuicaoCusto.SetRecNo(linha + 1);
        Executa(cxGridDBDistribuicaoFinanceira->Columns(coluna).FieldName == u"CodigoContaContabil"
                    ? &TDeParaMotor::cxGrid5DBCodigoContaContabilPropertiesButtonClick
                    : &TDeParaMotor::cxGrid5DBCodObjetoCustoPropertiesButtonClick);
    };
    linha->addWidget(cxGridDBDistribuicaoFinanceira, 1);
    auto* botoes = new QVBoxLayout;
    BIncluirDistribuicao = Botao(GBDistribuicao, "BIncluirDistribuicao", QStringLiteral("+"),
                                 QStringLiteral("Inclui Distribuição Financeira"));
    BExcluirDistribuicao = Botao(GBDistribuicao, "BExcluirDistribuicao", QStringLiteral("-"),
                                 QStringLiteral("Exclui Distribuição Financeira"));
    botoes->addWidget(BIncluirDistribuicao);
    botoes->addWidget(BExcluirDistribuicao);
    botoes->addStretch();
    linha->addLayout(botoes);
    caixa->addWidget(GBDistribuicao);
    // After a successful insert the focus goes to column 0, the ledger account code, which is the
    // first thing to fill in. If the step throws, these two lines are skipped.
    LigaClique(BIncluirDistribuicao, [this](QObject*) {
        Executa(&TDeParaMotor::BIncluirDistribuicaoClick);
        cxGridDBDistribuicaoFinanceira->setFocus();
        cxGridDBDistribuicaoFinanceira->setCurrentColumn(0);
    });
    LigaClique(BExcluirDistribuicao, [this](QObject*) { Executa(&TDeParaMotor::BExcluirDistribuicaoClick); });
    // Moving to an item shows its material's cost rows, for direct application only.
    DS_Itens->OnDataChange = [this](db::DataSource&, db::Field* campo) {
        // Changes within one field are ignored; the cost rows depend on which item is current, and
        // that arrives with a null field.
        if (campo)
            return;
        // Must come before the next line, which reads the visibility flag this call may have
        // updated. Just this group is shown or hidden, without refreshing the whole screen on each
        // move between items.
        Motor.MostraDistribuicaoItem();
        ui::setShown(GBDistribuicao, Motor.tela.GBDistribuicao);
    };
}

// Copies Motor's state to the widgets, in that direction only: visibility, enabled buttons,
// notices and contract fields. It can be repeated freely, but text typed and not yet stored in
// Motor.contrato is overwritten.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::AtualizaVinculos()
{
    const TDeParaMotor::Tela& t = Motor.tela;
    ui::setShown(gbOrdemCompra, t.gbOrdemCompra);
    ui::setShown(gbBoletimOcorrencia, t.gbBoletimOcorrencia);
    ui::setShown(GRB_RegraFinanceira, t.GRB_RegraFinanceira);
    ui::setShown(gbOrdemCompraAnimais, t.gbOrdemCompraAnimais);
    ui::setShown(gbContratoDespesas, t.gbContratoDespesas);
    ui::setShown(GBDistribuicao, t.GBDistribuicao);
    ui::setShown(pTituloPagar, t.pTituloPagar);
    // Separate from the panel's visibility: the buttons can be shown and still be disabled, and
    // their popup entries then do nothing.
    sbInserirTitulo->setEnabled(Motor.TitulosEditaveis);
    sbExcluirTitulo->setEnabled(Motor.TitulosEditaveis);
    // The two notices and their text come from Motor itself and not from its tela structure,
    // unlike the groups above.
    ui::setShown(pnlDocRefNaoEncontrado, Motor.pnlDocRefNaoEncontrado);
    ui::setShown(pnlDocRefNaoEncontradoSaida, Motor.pnlDocRefNaoEncontradoSaida);
    lbDocRefNaoEncontrado->setText(Motor.lbDocRefNaoEncontrado);
    const TDeParaMotor::ContratoDespesa& c = Motor.contrato;
    edtContrato->setText(c.edtContrato);
    txtContrato->setText(c.txtContrato);
    edtParcela->setText(c.edtParcela);
    txtValor->setText(c.txtValor);
    // A null date clears the field. Otherwise day and month are padded to two digits, so day 5 of
    // month 3 begins 05/03/, which fills the positions of the input mask.
    edtDataVencimento->setText(c.edtDataVencimento.isNull()
                                   ? QString()
                                   : rtl::FormatDateTime(u"dd/mm/yyyy", c.edtDataVencimento.toDateTime()));
}
