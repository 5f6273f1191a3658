/*
 * Drives the workspace window where incoming invoices are listed, filtered, imported and opened
 * for editing. The constructor builds the controls, wires the events and runs FormCreate, which
 * checks the system setting; FormShow then sets the filters and loads the company's parameters.
 * The list query and header rules live in Dados, and the form adds its own display events to the
 * same query. The setting's result, vAtivaCadNotaEntrada, decides whether FormShow and FormDestroy
 * do their main work. The selected company is the current row of Q_Empresa, so the list must be
 * positioned before the invoice query gets its parameters. A database package flag is raised on
 * showing and lowered on destruction.
 */
#include "module/invoice_entry/U_Nota_Entrada_Novo.h"

#include "module/fiscal_docs/U_ImplementsEdoc.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/framework/U_RotinasGlobais_Arquivos.h"
#include "module/framework/U_RotinasGlobais_Controles.h"
#include "module/invoice_entry/U_Nota_Entrada_Novo_Importacao.h"
#include "module/invoice_entry/U_Nota_Entrada_Novo_ImportacaoXml.h"
#include "module/invoice_entry/U_Nota_Entrada_SQL.h"
#include "module/xml_import/U_Dados_XML_Novo.h"
#include "module/xml_import/U_EspacoNotasEntrada.h"
#include "platform/db/Database.h"
#include "platform/db/StoredProc.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/Clock.h"
#include "platform/ui/Application.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataLookupCombo.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/PageControl.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>

#include <cmath>

// Other code finds the open workspace through this pointer, so it must be null when there is none.
TF_Nota_Entrada_Novo* F_Nota_Entrada_Novo = nullptr;

namespace {

// The mapping forms reach the workspace open at the time of their call
// through these, without including it.
[[maybe_unused]] const bool espacoRegistrado = [] {
    // Runs during static initialisation, before a window exists. The lambdas therefore read
    // F_Nota_Entrada_Novo when they are called and capture nothing. Only notas answers null
    // without a workspace; the other three dereference the pointer, so a caller must know that one
    // is open.
    TEspacoNotasEntrada& e = EspacoNotasEntrada();
    e.notas = []() -> db::Query* {
        return F_Nota_Entrada_Novo ? &F_Nota_Entrada_Novo->Q_Nota_Entrada : nullptr;
    };
    e.empresaSelecionada = [] { return F_Nota_Entrada_Novo->Dados.EmpresaSelecionada(); };
    e.consultaGerenciador = [](const QString& caminho) {
        TF_Nota_Entrada_Novo* w = F_Nota_Entrada_Novo;
        // The connection is made on the first request; once ServerURL is filled, later requests
        // reuse it.
        if (w->ServerURL.isEmpty())
            w->ConectaEDoc();
        return w->IdHTTP1.get(QUrl(w->ServerURL + caminho)).text();
    };
    e.baixa = [](const QUrl& endereco, const QString& arquivo) {
        F_Nota_Entrada_Novo->IdHTTP1.download(endereco, arquivo);
    };
    return true;
}();

} // namespace

namespace {

// Groups thousands and fixes two decimals with at least one digit before the point: 1234.5 shows
// as 1,234.50 and 0.5 as 0.50.
const QString Mascara2 = QStringLiteral("###,###,##0.00");

} // namespace

TF_Nota_Entrada_Novo::TF_Nota_Entrada_Novo(QWidget* AOwner)
    : TF_Nota_Entrada_Novo(BancoPorAlias(QString::fromUtf16(AliasBancoDados)), AOwner)
{
}

// Dados must be built before the data sources and the members initialised from it, and members are
// built in the order of their declaration, not of this list.
TF_Nota_Entrada_Novo::TF_Nota_Entrada_Novo(db::Database& Banco, QWidget* AOwner)
    : TF_EntryGrid2(AOwner)
    , Data_Base(Banco)
    , Dados(Banco)
    , Q_Nota_Entrada(Dados.Q_Nota_Entrada)
    , Q_Empresa(Dados.Q_Empresa)
    , DS_Nota_Entrada(&Dados.Q_Nota_Entrada)
    , DSEmpresa(&Dados.Q_Empresa)
    , Q_NotaEntradaParametro(&Banco)
    , Q_ConfigKorda(&Banco)
    , qryFluxoEntrada(&Banco)
    , Q_ImportaXML(&Banco)
    , DS_ImportaXML(&Q_ImportaXML)
    , Q_MultiCTE(&Banco)
    , DS_MultiCTE(&Q_MultiCTE)
    , SQLOriginalNotaEntrada(Dados.SQLOriginalNotaEntrada)
    , utiliza_nfe(Dados.utiliza_nfe)
    , tipo_ambiente(Dados.tipo_ambiente)
    , vFluxoEntrada(Dados.vFluxoEntrada)
    , encontrouDivergencia(Dados.encontrouDivergencia)
{
    Q_NotaEntradaParametro.Name = QStringLiteral("Q_NotaEntradaParametro");
    Q_NotaEntradaParametro.SQL.SetText(QStringLiteral(
        "SELECT MASCARA_NUMERO_DOCUMENTO, PERMITE_VARIAS_ORDENS_COMPRA, UTILIZA_CONSOLE_DIVERGENCIA\n"
        "  FROM KORDA_MAT.NOTA_ENTRADA_PARAMETROS WHERE CODIGO_EMPRESA = :codigo_empresa"));
    Q_ConfigKorda.Name = QStringLiteral("Q_ConfigKorda");
    Q_ConfigKorda.SQL.SetText(
        QStringLiteral("SELECT CODIGO_PAIS_EMPRESA, CALCULO_FATURAMENTO FROM KORDA.CONFIG_KORDA"));
    qryFluxoEntrada.Name = QStringLiteral("qryFluxoEntrada");
    qryFluxoEntrada.SQL.SetText(QStringLiteral(
        "SELECT FLUXO_ENTRADA FROM KORDA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :p_codigo_empresa"));
    Q_ImportaXML.Name = QStringLiteral("Q_ImportaXML");
    Q_ImportaXML.SQL.SetText(SQLImportaXML());
    Q_MultiCTE.Name = QStringLiteral("Q_MultiCTE");
    Q_MultiCTE.SQL.SetText(SQLMultiCTE());
    // Replaces the SQL defaults that TNota_Entrada_Dados installed, so that the header rules and
    // this form take company and time from the same framework functions.
    Dados.EmpresaAtual = [] { return EmpresaAtual().toFloat(); };
    Dados.DataHoraServidor = [] { return DataHoraServidor(); };

    // The order matters: LigaEventos dereferences the controls and so needs them built, and
    // FormCreate comes last because it already shows and hides check boxes and opens queries whose
    // events must be in place.
    CriaComponentes();
    Importacao = new TNota_Entrada_Novo_Importacao(*this);
    LigaEventos();
    FormCreate();
}

TF_Nota_Entrada_Novo::~TF_Nota_Entrada_Novo()
{
    // The teardown runs while the members and child widgets still exist, since it closes the list
    // query and uses Data_Base.
    FormDestroy();
    // The grids and the combo outlive the data sources (members go before
    // the child widgets): detach them first.
    for (ui::DataGrid* g : {grd_NotasEntrada, grd_ImportacaoXml, grd_MultiCTE})
        g->setDataSource(nullptr);
    Combo_Empresa->setListSource(nullptr);
    // Cleared only if it still points here; another workspace may have taken the pointer in the
    // meantime.
    if (F_Nota_Entrada_Novo == this)
        F_Nota_Entrada_Novo = nullptr;
}

// Connects controls and datasets to the methods. Q_Nota_Entrada already has handlers from
// TNota_Entrada_Dados for opening, inserting, posting and deleting; only AfterOpen and AfterScroll
// are set here, and assigning one of the others would replace a header rule.
void TF_Nota_Entrada_Novo::LigaEventos()
{
    LigaClique(B_Novo, [this](QObject* s) { B_NovoClick(s); });
    LigaClique(btnLocaliza, [this](QObject* s) { btnLocalizaClick(s); });
    LigaClique(ImportaXML1, [this](QObject* s) { btnLocalizaClick(s); });
    // One action serves both the button and the menu item. The list is closed and opened again so
    // that the grid shows what the document manager changed on the server.
    const auto eDoc = [this](QObject*) {
        GerenciaNFeNotaEntrada(Q_Nota_Entrada);
        Q_Nota_Entrada.Close();
        Q_Nota_Entrada.Open();
    };
    LigaClique(BtneDoc, eDoc);
    LigaClique(eDoc1, eDoc);
    LigaClique(btn_ExportaExcelNotaEntrada, [this](QObject* s) { btn_ExportaExcelNotaEntradaClick(s); });
    LigaClique(btnPesquisaEmitente, [this](QObject*) { btnPesquisaEmitenteClick(); });
    LigaClique(Combo_Empresa, [this](QObject*) { Combo_EmpresaCloseUp(); });
    ui::connectGuarded(ComboCampo, &QComboBox::activated, this, [this](int) { ComboCampoCloseUp(); });
    ui::connectGuarded(ComboOperador, &QComboBox::activated, this, [this](int) { ComboOperadorCloseUp(); });
    auto& busca = ui::events(Word_Search);
    busca.OnChange = [this](QObject*) { Word_SearchChange(); };
    busca.OnExit = [this](QObject*) { Word_SearchExit(); };
    busca.OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) { Word_SearchKeyDown(key); };
    pgPrincipal->OnChange = [this](QObject* s) { pgPrincipalChange(s); };
    grd_NotasEntrada->OnDblClick = [this](ui::DataGrid*) { view_NotasEntradaDblClick(); };
    // The column is ignored, so a whole row takes the colour of its SITUACAO.
    grd_NotasEntrada->model()->OnCellStyle = [this](int row, int, ui::CellStyle& style) {
        const QColor cor =
            CorSituacao(grd_NotasEntrada->model()->valueAt(row, QStringLiteral("SITUACAO")).toString());
        style.FontColor = cor.isValid() ? ui::fromQColor(cor) : ui::clBlack;
    };
    OnClose = [this](QObject* s, ui::CloseAction& a) { FormClose(s, a); };
    Q_Nota_Entrada.AfterOpen = [this](db::Dataset& d) { Q_Nota_EntradaAfterOpen(d); };
    Q_Nota_Entrada.AfterScroll = [this](db::Dataset& d) { Q_Nota_EntradaAfterScroll(d); };
    Q_ImportaXML.BeforeOpen = [this](db::Dataset& d) { Q_ImportaXMLBeforeOpen(d); };
    LigaEventosImportacaoXml();
}

// Decides whether the workspace may be used and prepares what lasts for its lifetime. When the
// setting refuses it, the editor and the XML form are not created, MainTable is not set, and the
// window closes itself.
void TF_Nota_Entrada_Novo::FormCreate()
{
    // The base creation (audit log switched on) ran in TF_EntryGrid2.
    vAtivaCadNotaEntrada = true;
    const rtl::Variant ativa = BuscaConfiguracao(QStringLiteral("ATIVA_NOTA_ENTRADA_UNIFICADA"));
    // Only an explicit 0 refuses: an empty value lets the workspace work.
    if (!rtl::VarIsNull(ativa) && !ativa.toString().trimmed().isEmpty() && ativa.toFloat() == 0) {
        vAtivaCadNotaEntrada = false;
        ui::MessageDlg(
            QStringLiteral("É necessário configurar o sistema para ativar a utilização da tela! Ative o "
                           "parâmetro \"Ativa Nota de Entrada Unificada\" nas Configurações do Sistema!\" "),
            ui::mtError, ui::mbOK);
        // The constructor is still running here, so the close is queued and happens once control
        // is back in the event loop.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
    if (vAtivaCadNotaEntrada) {
        // The unfiltered texts are kept before a search can change them.
        SQLOriginalNotaEntrada = Q_Nota_Entrada.SQL.Text();
        SQLOriginalImportaXML = Q_ImportaXML.SQL.Text();
        SQLOriginalMultiCTE = Q_MultiCTE.SQL.Text();
        MainTable = &Q_Nota_Entrada;
        CriaEditor();
        F_Dados_XML_Novo = new TF_Dados_XML_Novo(this);
    }
    if (!Q_Empresa.Active())
        Q_Empresa.Open();
    // The first row of the list stands in for the user's company. A first row of 3 gives 3; a list
    // with nothing but "<Todas>" gives 0, and the connection's company is used instead.
    const double primeira =
        Q_Empresa.IsEmpty() ? 0 : Q_Empresa.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat();
    const double empresa = primeira > 0 ? primeira : EmpresaAtual().toFloat();
    Q_NotaEntradaParametro.Close();
    Q_NotaEntradaParametro.ParamByName(QStringLiteral("codigo_empresa")).SetAsFloat(empresa);
    Q_NotaEntradaParametro.Open();
    // A company without a parameter row counts as one that does not use the divergence console.
    const bool console =
        !Q_NotaEntradaParametro.IsEmpty() &&
        Q_NotaEntradaParametro.FieldByName(QStringLiteral("UTILIZA_CONSOLE_DIVERGENCIA")).AsInteger() == 1;
    // Q_Nota_EntradaAfterPost reads this copy to decide whether to unlink an occurrence, so it
    // must agree with the two check boxes below.
    Dados.UtilizaConsoleDivergencia = console ? 1 : 0;
    ui::setShown(ChkAgAnalise, console);
    ui::setShown(ChkAnalisado, console);
    // Opened just for this decision; FormShow opens the company list afresh, and
    // Q_Nota_EntradaAfterOpen reads the parameters again for the selected company.
    Q_Empresa.Close();
    Q_NotaEntradaParametro.Close();
}

// Sets filters, company and parameters in the order the list query needs them, then lets the base
// class show the form. A refused workspace skips all of this apart from the intake buttons.
void TF_Nota_Entrada_Novo::FormShow(QObject* Sender)
{
    if (vAtivaCadNotaEntrada) {
        vAtivaModoDesenvolvedor = false;
        OrdenaBotoesBarra(ToolBar1);
        pgPrincipal->setActivePage(tsNotasEntrada);
        ui::setShown(lbEmitente, false);
        ui::setShown(btnPesquisaEmitente, false);
        Word_Search->setFixedWidth(280);

        const double hoje = std::floor(DataHoraServidor());
        // The invoice list covers the last 60 days and the other two pages just today. Dates are
        // whole day numbers: with today at 45000 the list runs from 44940 to 45000.
        const auto datas = [this, hoje] {
            DataInicialEd->setDate(hoje - 60);
            DataFinalEd->setDate(hoje);
            for (ui::DateEdit* d : {cxDataInicial, cxDataFinal, cxDataInicialMultiCTE, cxDataFinalMultiCTE})
                d->setDate(hoje);
        };
        datas();
        ComboCampo->setCurrentIndex(0);

        Q_ConfigKorda.Close();
        Q_ConfigKorda.Open();
        vCalculoFaturamento = Q_ConfigKorda.FieldByName(QStringLiteral("CALCULO_FATURAMENTO")).AsString();
        Dados.CodigoPaisEmpresa =
            int(Q_ConfigKorda.FieldByName(QStringLiteral("CODIGO_PAIS_EMPRESA")).AsInteger());

        CarregaSituacoes();

        Q_Empresa.Close();
        Q_Empresa.Open();
        // Must come after the reopening and before the parameters below, because
        // Dados.EmpresaSelecionada() reads the row on which this leaves the list.
        VoltaEmpresaAtual();
        datas();

        Q_Nota_Entrada.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsFloat(Dados.EmpresaSelecionada());
        // The list starts with the invoices that still need work: open, divergent, with a warning
        // or in analysis. Closed, cancelled and denied ones are left out until the user ticks
        // them.
        for (const auto& [nome, valor] :
             std::initializer_list<std::pair<const char*, const char*>>{{"ABERTA", "S"},
                                                                        {"DIVERGENTE", "S"},
                                                                        {"ADVERTENCIA", "S"},
                                                                        {"FECHADA", "N"},
                                                                        {"CANCELADA", "N"},
                                                                        {"DENEGADA", "N"},
                                                                        {"AG_ANALISE", "S"},
                                                                        {"ANALISADO", "S"}})
            Q_Nota_Entrada.ParamByName(QString::fromUtf8(nome)).SetAsString(QString::fromUtf8(valor));
        // Zero makes Q_Nota_EntradaBeforeOpen choose the date filter; another value would list
        // that single invoice.
        Q_Nota_Entrada.ParamByName(QStringLiteral("CHAVE")).SetAsFloat(0);
        Q_Nota_Entrada.ParamByName(QStringLiteral("ELIMINAR_FILTRO_DATA")).SetAsInteger(0);
        Q_Nota_Entrada.ParamByName(QStringLiteral("DATA_INICIAL"))
            .SetAsDateTime(std::floor(DataInicialEd->Date()));
        Q_Nota_Entrada.ParamByName(QStringLiteral("DATA_FINAL"))
            .SetAsDateTime(std::floor(DataFinalEd->Date()));

        // The filter values are in place by now, and the steps after this call already work on the
        // rows of the list.
        TF_EntryGrid2::FormShow(Sender);
        grd_NotasEntrada->ApplyBestFit();

        // Raised for as long as the workspace is in use; FormDestroy sets it back to 0, and the
        // two calls must stay paired.
        Data_Base.Execute(QStringLiteral("BEGIN\n"
                                         "  KORDA_MAT.PKG_NOTA_ENTRADA.SET_NOTA_SUPRIMENTO(1);\n"
                                         "  COMMIT;\n"
                                         "END;"));

        qryFluxoEntrada.Close();
        // The flow is that of the company on the current invoice row. An empty list passes null,
        // which equals no CODIGO_EMPRESA, so the query finds nothing and vFluxoEntrada becomes
        // empty.
        qryFluxoEntrada.ParamByName(QStringLiteral("p_codigo_empresa"))
            .SetValue(Q_Nota_Entrada.IsEmpty()
                          ? rtl::Variant()
                          : Q_Nota_Entrada.FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value());
        qryFluxoEntrada.Open();
        vFluxoEntrada = qryFluxoEntrada.IsEmpty()
                            ? QString()
                            : qryFluxoEntrada.FieldByName(QStringLiteral("FLUXO_ENTRADA")).AsString();

        v_AprovacaoTituloPagar = false;

        db::Query parametros(&Data_Base);
        parametros.SQL.SetText(
            QStringLiteral("SELECT UTILIZA_NFE, IDENTIFICACAO_AMBIENTE_NFE, TIPO_EMISSOR, "
                           "NVL(ATIVAR_INTEGRACAO_MULTI_CTE, 0)\n"
                           "  FROM KORDA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"));
        // These parameters follow the connection's company, not the one selected in the combo.
        parametros.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(EmpresaAtual());
        parametros.Open();
        // Without a parameter row the three settings fall back to 0 and the Multi-CTE page stays
        // hidden.
        const bool temParametros = !parametros.IsEmpty();
        utiliza_nfe = temParametros ? int(parametros.Fields(0).AsInteger()) : 0;
        tipo_ambiente = temParametros ? int(parametros.Fields(1).AsInteger()) : 0;
        tipo_emissor = temParametros ? int(parametros.Fields(2).AsInteger()) : 0;
        pgPrincipal->setTabVisible(QStringLiteral("tsMultiCte"),
                                   temParametros && parametros.Fields(3).AsInteger() == 1);

        MostraBotao(BtneDoc, GerenciadorEdocRegistrado());
        eDoc1->setVisible(GerenciadorEdocRegistrado());
        vLimpaMemo = true;
    }
    SetaBotoesIntake();
}

// Ignoring and undoing exclude each other: one of the two buttons is shown, depending on whether
// the page lists ignored documents.
void TF_Nota_Entrada_Novo::SetaBotoesIntake()
{
    const bool ignorados = cbExibiDocumentosImportacaoXmllgnorada->isChecked();
    ui::setShown(btnIgnorarImportacao, !ignorados);
    ui::setShown(btnDesfazerIgnorarImportacao, ignorados);
}

// Takes captions and colours of the status check boxes from the database. CorSituacao later reads
// the colours back from the boxes, so this has to run before the grid is painted with them.
void TF_Nota_Entrada_Novo::CarregaSituacoes()
{
    db::StoredProc SP_DESCRICAO_SITUACAO_TELAS(&Data_Base);
    SP_DESCRICAO_SITUACAO_TELAS.StoredProcName = QStringLiteral("KORDA_NFE.DESCRICAO_SITUACAO_TELAS");
    SP_DESCRICAO_SITUACAO_TELAS.Params.CreateParam(QStringLiteral("SITUACAO"), db::ParamType::InputOutput,
                                                   db::FieldType::String);
    SP_DESCRICAO_SITUACAO_TELAS.Params.CreateParam(QStringLiteral("COR_LABEL"), db::ParamType::Output,
                                                   db::FieldType::String);
    db::Param& situacao = SP_DESCRICAO_SITUACAO_TELAS.ParamByName(QStringLiteral("SITUACAO"));
    db::Param& cor = SP_DESCRICAO_SITUACAO_TELAS.ParamByName(QStringLiteral("COR_LABEL"));
    // The procedure knows the open box as D and the divergent one as I.
    const std::pair<char16_t, QCheckBox*> caixas[] = {
        {u'D', CkbAbertas},   {u'V', CkbAdvertencia}, {u'I', CkbDivergentes}, {u'C', CkbCanceladas},
        {u'R', CkbDenegadas}, {u'F', CkbFechadas},    {u'O', ChkAgAnalise},   {u'L', ChkAnalisado}};
    for (const auto& [letra, caixa] : caixas) {
        // SITUACAO is an in-out parameter: the letter goes in and the caption comes back in its
        // place, so it is set again for each box. The colour is cleared too, so that one box
        // cannot inherit the colour of the box before.
        situacao.SetAsString(QString(QChar(letra)));
        cor.SetValue(rtl::Variant());
        SP_DESCRICAO_SITUACAO_TELAS.ExecProc();
        caixa->setText(situacao.AsString());
        // A colour name the toolkit does not know leaves the window text colour.
        ui::setFontColor(caixa, ui::StringToColor(cor.AsString()).value_or(ui::clWindowText));
    }
}

QColor TF_Nota_Entrada_Novo::CorSituacao(const QString& Situacao) const
{
    const std::pair<const char16_t*, QCheckBox*> caixas[] = {
        {u"D", CkbDivergentes}, {u"A", CkbAbertas},   {u"F", CkbFechadas},  {u"V", CkbAdvertencia},
        {u"C", CkbCanceladas},  {u"R", CkbDenegadas}, {u"O", ChkAgAnalise}, {u"L", ChkAnalisado}};
    for (const auto& [letra, caixa] : caixas)
        if (Situacao == QStringView(letra)) {
            // A box without a colour of its own reports clDefault, which is no drawable colour, so
            // the window text colour takes its place.
            const ui::TColor c = ui::fontColor(caixa);
            return ui::toQColor(c == ui::clDefault ? ui::clWindowText : c);
        }
    return ui::toQColor(ui::clBlack);
}

void TF_Nota_Entrada_Novo::VoltaEmpresaAtual()
{
    const rtl::Variant atual = EmpresaAtual();
    Q_Empresa.Locate(QStringLiteral("CODIGO_EMPRESA"), {atual});
    // The combo takes its key from the row the list is on, not from the value searched for, so it
    // agrees with EmpresaSelecionada even if Locate found nothing. Only an empty list falls back
    // to the searched value.
    Combo_Empresa->setKeyValue(
        Q_Empresa.IsEmpty() ? atual : Q_Empresa.FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value());
}

// Closing the window closes its queries, and the object is freed only when LiberaAoFechar asks for
// it; otherwise it can be shown again, and FormShow reopens what it needs.
void TF_Nota_Entrada_Novo::FormClose(QObject*, ui::CloseAction& Action)
{
    for (db::Query* q : {&Q_ConfigKorda, &Q_Empresa, &qryFluxoEntrada, &Q_ImportaXML, &Q_MultiCTE,
                         &Q_Nota_Entrada, &Q_NotaEntradaParametro})
        q->Close();
    if (LiberaAoFechar)
        Action = ui::CloseAction::caFree;
}

void TF_Nota_Entrada_Novo::FormDestroy()
{
    // The destructor calls this as well, so a second run must do nothing. A refused workspace has
    // created no editor and raised no flag, and there is nothing to undo.
    if (m_destruido || !vAtivaCadNotaEntrada)
        return;
    m_destruido = true;
    // The editor goes first, while the query it works on is still open.
    LiberaEditor();
    delete F_Dados_XML_Novo;
    Q_Nota_Entrada.Close();
    // The package flag goes back even when the connection is in trouble:
    // a failure here must not escape a destructor.
    ui::guard([this] {
        Data_Base.Execute(QStringLiteral("BEGIN\n"
                                         "  KORDA_MAT.PKG_NOTA_ENTRADA.SET_NOTA_SUPRIMENTO(0);\n"
                                         "  COMMIT;\n"
                                         "END;"));
    });
}

// Runs after each opening of the list and sets display formats and masks again, because the number
// mask depends on the company selected at that moment.
void TF_Nota_Entrada_Novo::Q_Nota_EntradaAfterOpen(db::Dataset& D)
{
    if (!Q_ConfigKorda.Active())
        Q_ConfigKorda.Open();
    const double empresa = Dados.EmpresaSelecionada();
    Q_NotaEntradaParametro.Close();
    // With "<Todas>" selected there is no single company to ask for, so the connection's company
    // supplies the parameters.
    Q_NotaEntradaParametro.ParamByName(QStringLiteral("codigo_empresa"))
        .SetAsFloat(empresa != 0 ? empresa : EmpresaAtual().toFloat());
    Q_NotaEntradaParametro.Open();
    // Only this country code takes the number mask from the parameters, and only if a parameter
    // row exists; otherwise NOTA_ENTRADA keeps its format.
    if (Q_ConfigKorda.FieldByName(QStringLiteral("CODIGO_PAIS_EMPRESA")).AsInteger() == 5860 &&
        !Q_NotaEntradaParametro.IsEmpty()) {
        const QString mascara =
            Q_NotaEntradaParametro.FieldByName(QStringLiteral("MASCARA_NUMERO_DOCUMENTO")).AsString();
        db::Field& nota = D.FieldByName(QStringLiteral("NOTA_ENTRADA"));
        nota.DisplayFormat = mascara;
        nota.EditMask = mascara;
    }
    // FindField lets a column be absent from the query without an error, while the fields fetched
    // with FieldByName are required.
    for (const char* n : {"TOTAL_PRODUTOS", "DESCONTOS", "FRETE", "DESPESAS_ACESSORIAS", "VALOR_TOTAL",
                          "VALOR_IPI", "VALOR_SERVICO", "VALOR_TITULO"})
        if (db::Field* f = D.FindField(QString::fromUtf8(n)))
            f->DisplayFormat = Mascara2;
    for (const char* n : {"SUBSTITUICAO_ICMS", "PESO_BRUTO", "PESO_LIQUIDO", "QUANTIDADE_VOLUMES"})
        if (db::Field* f = D.FindField(QString::fromUtf8(n)))
            f->DisplayFormat = QStringLiteral(",0.00");
    // The mask has room for 44 digits (2+4+14+2+3+9+9+1), the length of an NF-e access key. The 0
    // after the first semicolon keeps the punctuation out of the stored value, and the underscore
    // marks empty places.
    D.FieldByName(QStringLiteral("CHAVE_ACESSO_NFE")).EditMask =
        QStringLiteral("99-9999-99.999.999/9999-99-99-999-999999999-999999999-9;0;_");
}

// Refreshes the page just entered and adjusts the buttons. The invoice and Multi-CTE pages search
// again on each visit; the XML page searches only if it has no rows yet, so a loaded list survives
// a change of page.
void TF_Nota_Entrada_Novo::pgPrincipalChange(QObject*)
{
    QWidget* pagina = pgPrincipal->activePage();
    if (pagina == tsNotasEntrada || pagina == tsMultiCte ||
        (pagina == tsImportacaoXML && (!Q_ImportaXML.Active() || Q_ImportaXML.IsEmpty())))
        btnLocaliza->click();
    const bool notas = pagina == tsNotasEntrada;
    B_Altera->setEnabled(notas);
    B_Filtro->setEnabled(notas);
    BtneDoc->setEnabled(notas);
    // New and delete also depend on the NO_Insert and NO_Delete switches, so returning to the
    // invoice page does not bring back an action that is barred.
    B_Novo->setEnabled(notas && !NO_Insert);
    B_Exclui->setEnabled(notas && !NO_Delete);
    // The menu items copy the state of the buttons and must therefore come after them.
    Novo1->setEnabled(B_Novo->isEnabled());
    Altera1->setEnabled(B_Altera->isEnabled());
    Exclui1->setEnabled(B_Exclui->isEnabled());
    Filtro1->setEnabled(B_Filtro->isEnabled());
    eDoc1->setEnabled(notas);
}

// Exports the grid, not the query, and returns silently when the list is closed or has no rows.
void TF_Nota_Entrada_Novo::btn_ExportaExcelNotaEntradaClick(QObject*)
{
    if (!Q_Nota_Entrada.Active() || Q_Nota_Entrada.IsEmpty())
        return;
    ExportaGridExcel(*grd_NotasEntrada);
}
