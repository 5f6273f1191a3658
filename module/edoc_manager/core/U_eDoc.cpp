/*
 * Builds and drives the window that sends, resolves, cancels, prints, exports and e-mails
 * electronic fiscal documents, with one tab per kind of document. The window owns the widgets,
 * while EdocManagerCore owns the main queries, the flags and a table of operations keyed by tab
 * and operation. The constructor registers lambdas in the core, both as operations and as
 * callbacks for log lines, button state, tab visibility and row order. A click on an operation
 * button goes through operacao to the core, which runs what was registered for the tab on screen.
 * gerenciarNFe and gerenciarRomaneio choose the tabs, open the query, arrange the panels and then
 * show the window modally, and FormShow finishes the setup from that state.
 */
#include "module/edoc_manager/core/U_eDoc.h"

#include "module/edoc_manager/after_invoicing/U_eDoc_ArquivosExpedicao.h"
#include "module/edoc_manager/after_invoicing/U_eDoc_Boletos.h"
#include "module/edoc_manager/core/U_eDoc_Certificado.h"
#include "module/edoc_manager/core/U_eDoc_Cliente.h"
#include "module/edoc_manager/core/U_eDoc_ExportacaoPasta.h"
#include "module/edoc_manager/core/U_eDoc_Grades.h"
#include "module/edoc_manager/nfe/U_eDoc_EnvioNFe.h"
#include "module/edoc_manager/nfe/U_eDoc_SituacaoNFe.h"
#include "module/edoc_manager/prints/U_eDoc_AbastecimentoViagem.h"
#include "module/edoc_manager/prints/U_eDoc_CartaFrete.h"
#include "module/edoc_manager/prints/U_eDoc_Documentos.h"
#include "module/edoc_manager/prints/U_eDoc_Impressao.h"
#include "module/framework/Excecao.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_RotinasGlobais_Acesso.h"
#include "module/framework/U_RotinasGlobais_Arquivos.h"
#include "module/framework/U_RotinasGlobais_Fiscal.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/net/HttpClient.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScreenFit.h"
#include "platform/ui/Timer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextOption>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Ties a TAbaEdoc value to the object name and the caption of its page. The object name is the key
// in both directions: nomeAba goes from value to name, abaMostrada from the name of the active
// page back to the value.
struct AbaEdocNome {
    TAbaEdoc aba;
    const char16_t* nome;
    const char16_t* titulo;
};
// The order here is the order in which the constructor adds the pages. The object names are
// repeated as literals in the constructor's page() calls and, for the DFe tab, in
// preparaVisualizador, so a name changed here must change there too.
constexpr AbaEdocNome AbasEdoc[] = {
    {TAbaEdoc::NFe, u"TabSheetNFe", u"NFe"},
    {TAbaEdoc::CTe, u"TabSheetCTe", u"CTe"},
    {TAbaEdoc::NFSe, u"TabSheetNFSe", u"NFSe"},
    {TAbaEdoc::Romaneio, u"TabSheetRomaneio", u"Romaneio"},
    {TAbaEdoc::OrdemCompra, u"TabSheetOrdemCompra", u"Ordem de Compra"},
    {TAbaEdoc::Viagem, u"TabSheetViagem", u"Viagem"},
    {TAbaEdoc::MDFe, u"TabSheetMDFe", u"MDFe"},
    {TAbaEdoc::DFe, u"TabSheetDFe", u" DFe "},
};

// The operation each operation button runs.
std::optional<TOperacaoEdoc> operacaoDoBotao(TBotaoEdoc b)
{
    switch (b) {
    case TBotaoEdoc::Envia:
        return TOperacaoEdoc::Envia;
    case TBotaoEdoc::Resolve:
        return TOperacaoEdoc::Resolve;
    case TBotaoEdoc::Cancela:
        return TOperacaoEdoc::Cancela;
    case TBotaoEdoc::Imprime:
        return TOperacaoEdoc::Imprime;
    case TBotaoEdoc::Preview:
        return TOperacaoEdoc::Preview;
    // Button and operation names differ in two cases: Reenvia runs Email, and Atualiza runs
    // Status.
    case TBotaoEdoc::Reenvia:
        return TOperacaoEdoc::Email;
    case TBotaoEdoc::Exporta:
        return TOperacaoEdoc::Exporta;
    case TBotaoEdoc::Atualiza:
        return TOperacaoEdoc::Status;
    case TBotaoEdoc::Comprovante:
        return TOperacaoEdoc::Comprovante;
    case TBotaoEdoc::Inutiliza:
        return TOperacaoEdoc::Inutiliza;
    case TBotaoEdoc::Encerra:
        return TOperacaoEdoc::Encerra;
    case TBotaoEdoc::Documentos:
        return TOperacaoEdoc::Documentos;
    case TBotaoEdoc::TermoCompromisso:
        return TOperacaoEdoc::TermoCompromisso;
    // A button without an operation of its own gives nullopt, which botaoDisponivel turns into
    // false, so such a button can't be enabled through atualizaBotao.
    default:
        return std::nullopt;
    }
}

QLabel* rotuloEdoc(QWidget* pai, const QString& nome, const QString& texto)
{
    auto* r = ui::create<QLabel>(pai, nome);
    r->setText(texto);
    return r;
}

QPushButton* botaoEdoc(QWidget* pai, const QString& nome, const QString& texto)
{
    auto* b = ui::create<QPushButton>(pai, nome);
    b->setText(texto);
    return b;
}

} // namespace

// Both services may be null, in which case defaults are used. The order of the body matters: the
// core comes first because the data sources point at its queries, the widgets come before the
// callbacks that use them, and FormCreate comes last because it calls the core's mostraAba and
// habilitarBotoes, whose callbacks must already be in place.
TF_eDoc::TF_eDoc(db::Database* banco, std::unique_ptr<DocumentTransport> transporte, QWidget* AOwner)
    : TF_Single_Form5(AOwner)
{
    if (!banco)
        banco = &BancoPorAlias(QString::fromUtf16(AliasBancoDados));
    // A caller that passes its own transport decides where the requests go; otherwise the window
    // talks to the service through TEdocClienteWeb. Ownership moves into the core, so later
    // requests use m_nucleo->transporte().
    if (!transporte)
        transporte = std::make_unique<TEdocClienteWeb>();
    m_nucleo = std::make_unique<EdocManagerCore>(banco, std::move(transporte));
    // The data sources hold the addresses of queries that live inside the core, so they can't be
    // made before it. The destructor takes the controls off them again.
    m_DS_NFe = std::make_unique<db::DataSource>(&m_nucleo->Q_NFe());
    m_DS_Romaneio = std::make_unique<db::DataSource>(&m_nucleo->Q_Romaneio());
    m_DS_NotasDestinadas = std::make_unique<db::DataSource>(&m_nucleo->Q_NotasDestinadas());

    setObjectName(QStringLiteral("F_eDoc"));
    setWindowTitle(QStringLiteral("Gerenciador e-Doc"));
    auto* caixa = new QVBoxLayout(Panel_Client);

    PageControl1 = ui::create<ui::PageControl>(Panel_Client, QStringLiteral("PageControl1"));
    // The object name set on the page is what the page() lookups below and setTabVisible use to
    // find it, so it has to be set before the page is added.
    for (const AbaEdocNome& a : AbasEdoc) {
        auto* folha = new QWidget;
        folha->setObjectName(QString::fromUtf16(a.nome));
        PageControl1->addPage(folha, QString::fromUtf16(a.titulo));
    }
    TabSheetNFe = PageControl1->page(QStringLiteral("TabSheetNFe"));
    TabSheetCTe = PageControl1->page(QStringLiteral("TabSheetCTe"));
    TabSheetNFSe = PageControl1->page(QStringLiteral("TabSheetNFSe"));
    TabSheetRomaneio = PageControl1->page(QStringLiteral("TabSheetRomaneio"));
    TabSheetOrdemCompra = PageControl1->page(QStringLiteral("TabSheetOrdemCompra"));
    TabSheetViagem = PageControl1->page(QStringLiteral("TabSheetViagem"));
    TabSheetMDFe = PageControl1->page(QStringLiteral("TabSheetMDFe"));
    TabSheetDFe = PageControl1->page(QStringLiteral("TabSheetDFe"));
    caixa->addWidget(PageControl1, 1);

    // NFe tab: the fields of one NF-e.
    {
        auto* grade = new QGridLayout(TabSheetNFe);
        const std::pair<const char16_t*, const char16_t*> campos[] = {
            {u"ID_NOTA_FISCAL", u"ID"},           {u"TIPO", u"Tipo"},
            {u"NUMERO_DOCUMENTO", u"Documento"},  {u"CODIGO_ENTIDADE", u"Entidade"},
            {u"RAZAO_SOCIAL", u"Razão Social"},   {u"DATA_EMISSAO", u"Data Emissão"},
            {u"VALOR_TOTAL", u"Valor"},           {u"CHAVE_ACESSO", u"Chave de Acesso"},
            {u"DESCRICAO_SITUACAO", u"Situação"}, {u"MODO", u"Modo"},
            {u"PROTOCOLO", u"Protocolo"},         {u"USUARIO_CRIACAO", u"Feito por"},
        };
        // The field name also builds the object names: TIPO gives lblTIPO and DBEditTIPO. The
        // controls are bound to the core's NF-e query through m_DS_NFe, so they follow its current
        // row with no code to fill them.
        int linha = 0;
        for (const auto& [campo, titulo] : campos) {
            grade->addWidget(rotuloEdoc(TabSheetNFe, QStringLiteral("lbl") + QString::fromUtf16(campo),
                                        QString::fromUtf16(titulo)),
                             linha, 0);
            // The access key breaks the naming rule: its edit is called DBText4 and is kept in a
            // member. criaMenuChaveAcesso runs further down, after this edit and both grids have
            // been made.
            const bool chave = QStringView(campo) == u"CHAVE_ACESSO";
            auto* e = ui::create<ui::DataEdit>(TabSheetNFe,
                                               chave ? QStringLiteral("DBText4")
                                                     : QStringLiteral("DBEdit") + QString::fromUtf16(campo));
            e->setDataSource(m_DS_NFe.get());
            e->setDataField(QString::fromUtf16(campo));
            ui::setReadOnly(e, true);
            if (chave)
                DBText4 = e;
            grade->addWidget(e, linha++, 1);
        }
        // Visible just for cancelled invoices: gerenciarNFe shows it when SITUACAO is C, and the
        // core's OnNFeCanceladaRemarcada callback shows it when a cancelled invoice is marked
        // again.
        GroupCancelamento = ui::create<QGroupBox>(TabSheetNFe, QStringLiteral("GroupCancelamento"));
        GroupCancelamento->setTitle(QStringLiteral("Cancelamento"));
        auto* gc = new QGridLayout(GroupCancelamento);
        const std::pair<const char16_t*, const char16_t*> cancelamento[] = {
            {u"PROTOCOLO_CANCELAMENTO", u"Protocolo"}, {u"USUARIO_CANCELAMENTO", u"Feito por"}};
        int lc = 0;
        for (const auto& [campo, titulo] : cancelamento) {
            gc->addWidget(rotuloEdoc(GroupCancelamento, QStringLiteral("lbl") + QString::fromUtf16(campo),
                                     QString::fromUtf16(titulo)),
                          lc, 0);
            auto* e = ui::create<ui::DataEdit>(GroupCancelamento,
                                               QStringLiteral("DBEdit") + QString::fromUtf16(campo));
            e->setDataSource(m_DS_NFe.get());
            e->setDataField(QString::fromUtf16(campo));
            ui::setReadOnly(e, true);
            gc->addWidget(e, lc++, 1);
        }
        // After the twelve fields linha is 12, so the group takes row 12 across both columns and
        // row 13 receives the stretch, which keeps the fields packed at the top of the tab.
        grade->addWidget(GroupCancelamento, linha, 0, 1, 2);
        grade->setRowStretch(linha + 1, 1);
    }

    // Romaneio tab: the invoices of the load lists.
    {
        auto* c = new QVBoxLayout(TabSheetRomaneio);
        DBTVRomaneio = ui::create<ui::DataGrid>(TabSheetRomaneio, QStringLiteral("DBTVRomaneio"));
        const std::pair<const char16_t*, const char16_t*> colunas[] = {
            {u"SEL", u""},
            {u"MODELO", u"Mod"},
            {u"ESPECIE", u"Esp"},
            {u"SERIE", u"Série"},
            {u"NUMERO_DOCUMENTO", u"Documento"},
            {u"SEQUENCIAL_ROMANEIO", u"Romaneio"},
            {u"DESCRICAO_SITUACAO", u"Situação"},
            {u"MODO", u"Modo"},
            {u"SEQUENCIAL_PEDIDO", u"Pedido"},
            {u"REENTREGA", u"Reentrega"},
            {u"CODIGO_ENTIDADE", u"Destinatário"},
            {u"RAZAO_SOCIAL", u"Razão Social"},
            {u"DATA_EMISSAO", u"Emissão"},
            {u"DATA_SAIDA_ENTRADA", u"Movimento"},
            {u"VALOR_TOTAL", u"Valor Total"},
            {u"ESPECIE_COBRANCA", u"Esp. Cob"},
            {u"BANCO", u"Banco"},
            {u"CATEGORIA", u"Categoria"},
            {u"CRIACAO", u"Usuário Criação"},
            {u"ID_NOTA_FISCAL", u"ID"},
            {u"CHAVE_ACESSO", u"Chave de Acesso"},
            {u"PESO_BRUTO", u"Peso Bruto"},
            {u"NOME_TRANSPORTADORA", u"Transportadora"},
        };
        for (const auto& [campo, titulo] : colunas)
            DBTVRomaneio->addColumn(QString::fromUtf16(campo), QString::fromUtf16(titulo));
        // SEL carries the selection mark. It and the hidden ID column are set up after addColumn
        // has made them and before applyColumns is called.
        colunaSelecaoEdoc(*DBTVRomaneio);
        DBTVRomaneio->ColumnByFieldName(QStringLiteral("ID_NOTA_FISCAL"))->Visible = false;
        DBTVRomaneio->applyColumns();
        DBTVRomaneio->setDataSource(m_DS_Romaneio.get());
        // With grouping on, the order on screen can differ from the order of the records and group
        // headings appear among the rows. ordemDaGrade translates screen rows back to record
        // numbers for the core.
        DBTVRomaneio->setGroupingEnabled(true);
        c->addWidget(DBTVRomaneio);
    }

    // DFe tab: the incoming invoice of a document another party issued.
    {
        auto* c = new QVBoxLayout(TabSheetDFe);
        DBTVNotasDestinadas = ui::create<ui::DataGrid>(TabSheetDFe, QStringLiteral("DBTVNotasDestinadas"));
        const std::pair<const char16_t*, const char16_t*> colunas[] = {
            {u"NOTA_ENTRADA", u"Documento"}, {u"SERIE", u"Série"},
            {u"ESPECIE", u"Espécie"},        {u"DATA_EMISSAO", u"Data Emissão"},
            {u"VALOR_TOTAL", u"Valor"},      {u"CHAVE_ACESSO", u"Chave de Acesso"},
        };
        for (const auto& [campo, titulo] : colunas)
            DBTVNotasDestinadas->addColumn(QString::fromUtf16(campo), QString::fromUtf16(titulo));
        // No cell of this grid can be edited: it lists a document received from another party. The
        // Romaneio grid isn't locked column by column like this.
        for (int i = 0; i < DBTVNotasDestinadas->ColumnCount(); ++i)
            DBTVNotasDestinadas->Columns(i).ReadOnly = true;
        DBTVNotasDestinadas->applyColumns();
        DBTVNotasDestinadas->setDataSource(m_DS_NotasDestinadas.get());
        c->addWidget(DBTVNotasDestinadas);
    }
    criaMenuChaveAcesso();

    // Selection bar.
    Panel4 = ui::create<QWidget>(Panel_Client, QStringLiteral("Panel4"));
    {
        auto* c = new QHBoxLayout(Panel4);
        b_SelecionarTodos =
            botaoEdoc(Panel4, QStringLiteral("b_SelecionarTodos"), QStringLiteral("Selecionar Todos"));
        b_DesmarcarTodos =
            botaoEdoc(Panel4, QStringLiteral("b_DesmarcarTodos"), QStringLiteral("Desmarcar Todos"));
        b_InverterSelecao =
            botaoEdoc(Panel4, QStringLiteral("b_InverterSelecao"), QStringLiteral("Inverter Seleção"));
        btnExportaRomaneioExcel = botaoEdoc(Panel4, QStringLiteral("btnExportaRomaneioExcel"),
                                            QStringLiteral("Exportar para Excel"));
        btnExportaRomaneioExcel->setToolTip(QStringLiteral("Exportar para Excel"));
        // Starts hidden and is switched by the entry points: gerenciarRomaneio shows it,
        // gerenciarNFe hides it.
        ui::setShown(btnExportaRomaneioExcel, false);
        for (QPushButton* b :
             {b_SelecionarTodos, b_DesmarcarTodos, b_InverterSelecao, btnExportaRomaneioExcel})
            c->addWidget(b);
        c->addStretch(1);
        LigaClique(b_SelecionarTodos, [this](QObject* s) { b_SelecionarTodosClick(s); });
        LigaClique(b_DesmarcarTodos, [this](QObject* s) { b_DesmarcarTodosClick(s); });
        LigaClique(b_InverterSelecao, [this](QObject* s) { b_InverterSelecaoClick(s); });
        LigaClique(btnExportaRomaneioExcel, [this](QObject* s) { btnExportaRomaneioExcelClick(s); });
    }
    caixa->addWidget(Panel4);

    // Operations.
    Panel1 = ui::create<QWidget>(Panel_Client, QStringLiteral("Panel1"));
    {
        auto* g = new QGridLayout(Panel1);
        LblOperacoes = rotuloEdoc(Panel1, QStringLiteral("LblOperacoes"), QStringLiteral("Operações"));
        LblDanfeDacte = rotuloEdoc(Panel1, QStringLiteral("LblDanfeDacte"), QStringLiteral("DANFE"));
        LblExtras = rotuloEdoc(Panel1, QStringLiteral("LblExtras"), QStringLiteral("Extras"));
        g->addWidget(LblOperacoes, 0, 0, 1, 4);
        g->addWidget(LblDanfeDacte, 0, 4, 1, 3);
        g->addWidget(LblExtras, 0, 7, 1, 6);
        // One row per operation button. The field b is the address of the member pointer to fill,
        // and mapeado says whether the button is entered in m_botoes. For a row with mapeado false
        // the value of botao isn't read; inserting BtnMonitoramento under Envia would replace
        // btnEnvia in the map, and BtnCertificados would likewise replace btnDocumentos.
        const struct {
            QPushButton** b;
            const char16_t* nome;
            const char16_t* texto;
            TBotaoEdoc botao;
            bool mapeado;
        } botoes[] = {
            {&btnEnvia, u"btnEnvia", u"Envia", TBotaoEdoc::Envia, true},
            {&btnResolve, u"btnResolve", u"Resolve", TBotaoEdoc::Resolve, true},
            {&btnCancela, u"btnCancela", u"Cancela", TBotaoEdoc::Cancela, true},
            {&btnInutiliza, u"btnInutiliza", u"Inutiliza", TBotaoEdoc::Inutiliza, true},
            {&btnImprime, u"btnImprime", u"Imprime", TBotaoEdoc::Imprime, true},
            {&btnPreview, u"btnPreview", u"Preview", TBotaoEdoc::Preview, true},
            {&btnReenvia, u"btnReenvia", u"Reenvia Email", TBotaoEdoc::Reenvia, true},
            {&btnExporta, u"btnExporta", u"Exporta XML", TBotaoEdoc::Exporta, true},
            {&btnDocumentos, u"btnDocumentos", u"Documentos", TBotaoEdoc::Documentos, true},
            {&BtnCertificados, u"BtnCertificados", u"Certificados", TBotaoEdoc::Documentos, false},
            {&btnComprovante, u"btnComprovante", u"Comprovantes", TBotaoEdoc::Comprovante, true},
            {&btnEncerra, u"btnEncerra", u"Encerra", TBotaoEdoc::Encerra, true},
            {&BtnMonitoramento, u"BtnMonitoramento", u"Monitoramento", TBotaoEdoc::Envia, false},
            {&btnTermoCompromisso, u"btnTermoCompromisso", u"Termo Compromisso", TBotaoEdoc::TermoCompromisso,
             true},
        };
        // The column is the position in the table, so the headings fit only while the order is
        // kept: entries 0 to 3 stand under Operações, 4 to 6 under the DANFE heading, and the rest
        // start at column 7 with Extras.
        int coluna = 0;
        for (const auto& b : botoes) {
            *b.b = botaoEdoc(Panel1, QString::fromUtf16(b.nome), QString::fromUtf16(b.texto));
            g->addWidget(*b.b, 1, coluna++);
            if (b.mapeado)
                m_botoes.insert(b.botao, *b.b);
        }
        ui::setShown(btnEncerra, false);
        // Envia, Resolve and Cancela have handlers of their own because they first pass
        // liberaOperacaoControlada. The five buttons below them go straight to operacao.
        LigaClique(btnEnvia, [this](QObject* s) { btnEnviaClick(s); });
        LigaClique(btnResolve, [this](QObject* s) { btnResolveClick(s); });
        LigaClique(btnCancela, [this](QObject* s) { btnCancelaClick(s); });
        LigaClique(btnImprime, [this](QObject*) { operacao(TOperacaoEdoc::Imprime); });
        LigaClique(btnPreview, [this](QObject*) { operacao(TOperacaoEdoc::Preview); });
        LigaClique(btnReenvia, [this](QObject*) { operacao(TOperacaoEdoc::Email); });
        LigaClique(btnExporta, [this](QObject*) { operacao(TOperacaoEdoc::Exporta); });
        LigaClique(btnComprovante, [this](QObject*) { operacao(TOperacaoEdoc::Comprovante); });
    }
    caixa->addWidget(Panel1);

    // Companies without electronic invoicing print pre-printed forms.
    Pnl_Impressao = ui::create<QWidget>(Panel_Client, QStringLiteral("Pnl_Impressao"));
    {
        auto* g = new QGridLayout(Pnl_Impressao);
        g->addWidget(
            rotuloEdoc(Pnl_Impressao, QStringLiteral("LblImpressaoOperacoes"), QStringLiteral("Operações")),
            0, 0);
        g->addWidget(rotuloEdoc(Pnl_Impressao, QStringLiteral("LblImpressaoCancelamento"),
                                QStringLiteral("Cancelamento")),
                     0, 1, 1, 2);
        g->addWidget(
            rotuloEdoc(Pnl_Impressao, QStringLiteral("LblImpressaoExtras"), QStringLiteral("Extras")), 0, 3,
            1, 2);
        btnImprimeNota =
            botaoEdoc(Pnl_Impressao, QStringLiteral("btnImprimeNota"), QStringLiteral("Imprime"));
        BtnCancelaIntegral =
            botaoEdoc(Pnl_Impressao, QStringLiteral("BtnCancelaIntegral"), QStringLiteral("Integral"));
        BtnCancelaFormulario =
            botaoEdoc(Pnl_Impressao, QStringLiteral("BtnCancelaFormulario"), QStringLiteral("Formulário"));
        btnComprovantePy =
            botaoEdoc(Pnl_Impressao, QStringLiteral("btnComprovantePy"), QStringLiteral("Comprovante"));
        btnDocumentosPy =
            botaoEdoc(Pnl_Impressao, QStringLiteral("btnDocumentosPy"), QStringLiteral("Documentos"));
        int coluna = 0;
        for (QPushButton* b :
             {btnImprimeNota, BtnCancelaIntegral, BtnCancelaFormulario, btnComprovantePy, btnDocumentosPy})
            g->addWidget(b, 1, coluna++);
        // After the five buttons coluna is 5, so the certificate date takes a sixth column, with
        // its title in row 0 and its value in row 1. VerificaVencimentoCertificado fills the
        // value.
        g->addWidget(rotuloEdoc(Pnl_Impressao, QStringLiteral("LblDataCertificado"),
                                QStringLiteral("Data Certificado")),
                     0, coluna);
        lblInfoDataCertificado =
            rotuloEdoc(Pnl_Impressao, QStringLiteral("lblInfoDataCertificado"), QString());
        g->addWidget(lblInfoDataCertificado, 1, coluna);
    }
    // Panel1 and Pnl_Impressao are alternatives; mostraOperacoes shows one and hides the other,
    // depending on whether the company issues NF-e.
    ui::setShown(Pnl_Impressao, false);
    caixa->addWidget(Pnl_Impressao);

    pnlVerificaCertificado = ui::create<QWidget>(Panel_Client, QStringLiteral("pnlVerificaCertificado"));
    {
        auto* c = new QHBoxLayout(pnlVerificaCertificado);
        lblInfoCertificado =
            rotuloEdoc(pnlVerificaCertificado, QStringLiteral("lblInfoCertificado"), QString());
        c->addWidget(lblInfoCertificado);
    }
    caixa->addWidget(pnlVerificaCertificado);

    pnlAlerta = ui::create<QWidget>(Panel_Client, QStringLiteral("pnlAlerta"));
    {
        auto* c = new QHBoxLayout(pnlAlerta);
        btnContingencia = botaoEdoc(pnlAlerta, QStringLiteral("btnContingencia"), QString());
        btnContingencia->setToolTip(
            QStringLiteral("Visualizar e Transmitir Documentos EPEC não Autorizados"));
        // The %s is never filled in. TrataIndicadoresContingencia replaces the whole text with one
        // that holds the count before it shows the panel.
        lblTextoDocumentosPendentes =
            rotuloEdoc(pnlAlerta, QStringLiteral("lblTextoDocumentosPendentes"),
                       QStringLiteral("Documentos em Contingência não Autorizados: %s "
                                      "(Transmitir)"));
        c->addWidget(btnContingencia);
        c->addWidget(lblTextoDocumentosPendentes, 1);
    }
    ui::setShown(pnlAlerta, false);
    caixa->addWidget(pnlAlerta);

    pnlGerenciador = ui::create<QWidget>(Panel_Client, QStringLiteral("pnlGerenciador"));
    {
        auto* c = new QHBoxLayout(pnlGerenciador);
        GroupBoxProgresso = ui::create<QGroupBox>(pnlGerenciador, QStringLiteral("GroupBoxProgresso"));
        GroupBoxProgresso->setTitle(QStringLiteral("Progresso"));
        auto* cp = new QVBoxLayout(GroupBoxProgresso);
        RichProgresso_ = ui::create<QTextEdit>(GroupBoxProgresso, QStringLiteral("RichProgresso"));
        RichProgresso_->setReadOnly(true);
        cp->addWidget(RichProgresso_);
        c->addWidget(GroupBoxProgresso, 2);

        GroupBoxEdoc = ui::create<QGroupBox>(pnlGerenciador, QStringLiteral("GroupBoxEdoc"));
        GroupBoxEdoc->setTitle(QStringLiteral("Gerenciador e-Doc"));
        auto* g = new QGridLayout(GroupBoxEdoc);
        int linha = 0;
        g->addWidget(
            rotuloEdoc(GroupBoxEdoc, QStringLiteral("LblAmbienteTitulo"), QStringLiteral("Ambiente")), linha,
            0);
        lblAmbiente = rotuloEdoc(GroupBoxEdoc, QStringLiteral("lblAmbiente"), QString());
        g->addWidget(lblAmbiente, linha++, 1);
        g->addWidget(rotuloEdoc(GroupBoxEdoc, QStringLiteral("LblModoTitulo"), QStringLiteral("Modo")), linha,
                     0);
        comboModo = ui::create<QComboBox>(GroupBoxEdoc, QStringLiteral("comboModo"));
        // Positions in this list carry meaning: index 0 is the normal mode, and index 1 is FS-DA
        // in desabilitaFSDA and comboModoCloseUp. configurarModosNFe rebuilds the list for the
        // current company and must keep those two places.
        comboModo->addItems({QStringLiteral("Normal"), QStringLiteral("FS-DA"), QStringLiteral("SCAN"),
                             QStringLiteral("EPEC")});
        // currentIndexChanged fires for changes made by code as well as by the user, while
        // activated fires just for a choice by the user. So comboModoChange can undo a barred mode
        // however it was set, and comboModoCloseUp, which asks for confirmation and calls the
        // service, isn't triggered by setCurrentIndex. For a user's choice Qt emits
        // currentIndexChanged first.
        connect(comboModo, &QComboBox::currentIndexChanged, this,
                [this](int) { ui::guard([this] { comboModoChange(comboModo); }); });
        connect(comboModo, &QComboBox::activated, this,
                [this](int) { ui::guard([this] { comboModoCloseUp(comboModo); }); });
        g->addWidget(comboModo, linha++, 1);
        g->addWidget(
            rotuloEdoc(GroupBoxEdoc, QStringLiteral("LblSefazTitulo"), QStringLiteral("Situação SEFAZ")),
            linha, 0);
        lblSefaz = rotuloEdoc(GroupBoxEdoc, QStringLiteral("lblSefaz"), QString());
        g->addWidget(lblSefaz, linha++, 1);
        g->addWidget(
            rotuloEdoc(GroupBoxEdoc, QStringLiteral("LblScanTitulo"), QStringLiteral("Situação SCAN")), linha,
            0);
        lblScan = rotuloEdoc(GroupBoxEdoc, QStringLiteral("lblScan"), QString());
        g->addWidget(lblScan, linha++, 1);
        GroupBoxMotivoContingencia =
            ui::create<QGroupBox>(GroupBoxEdoc, QStringLiteral("GroupBoxMotivoContingencia"));
        GroupBoxMotivoContingencia->setTitle(QStringLiteral("Motivo Contingência"));
        auto* motivo = new QVBoxLayout(GroupBoxMotivoContingencia);
        ComboBoxMotivoContingencia =
            ui::create<QComboBox>(GroupBoxMotivoContingencia, QStringLiteral("ComboBoxMotivoContingencia"));
        motivo->addWidget(ComboBoxMotivoContingencia);
        ui::setShown(GroupBoxMotivoContingencia, false);
        g->addWidget(GroupBoxMotivoContingencia, linha++, 0, 1, 2);
        g->addWidget(
            rotuloEdoc(GroupBoxEdoc, QStringLiteral("LblImpressaoTitulo"), QStringLiteral("Impressão")),
            linha, 0);
        // The box is made unticked and the signal is connected afterwards; the stored preference
        // arrives in carregarPreferenciasImpressao when the window is shown.
        CheckUtilizaImpressaoEdoc =
            ui::create<QCheckBox>(GroupBoxEdoc, QStringLiteral("CheckUtilizaImpressaoEdoc"));
        CheckUtilizaImpressaoEdoc->setText(QStringLiteral("Utilizar Gerenciador eDoc"));
        g->addWidget(CheckUtilizaImpressaoEdoc, linha++, 1);
        ComboBoxImpressoras = ui::create<QComboBox>(GroupBoxEdoc, QStringLiteral("ComboBoxImpressoras"));
        ComboBoxImpressoras->addItem(QStringLiteral("Impressora Padrão eDoc"));
        connect(CheckUtilizaImpressaoEdoc, &QCheckBox::toggled, this, [this](bool) {
            ui::guard([this] { CheckUtilizaImpressaoEdocClick(CheckUtilizaImpressaoEdoc); });
        });
        connect(ComboBoxImpressoras, &QComboBox::activated, this,
                [this](int) { ui::guard([this] { ComboBoxImpressorasCloseUp(ComboBoxImpressoras); }); });
        g->addWidget(ComboBoxImpressoras, linha++, 1);
        btnAtualizaStatus =
            botaoEdoc(GroupBoxEdoc, QStringLiteral("btnAtualizaStatus"), QStringLiteral("Atualiza"));
        btnAtualizaStatus->setToolTip(QStringLiteral("Consulta e Atualiza Status Serviço"));
        LigaClique(btnAtualizaStatus, [this](QObject*) { consultarStatusFacade(); });
        g->addWidget(btnAtualizaStatus, linha++, 1);
        c->addWidget(GroupBoxEdoc, 1);

        pnlStatusComunicacaoManager =
            ui::create<QWidget>(pnlGerenciador, QStringLiteral("pnlStatusComunicacaoManager"));
        auto* cs = new QVBoxLayout(pnlStatusComunicacaoManager);
        MemoMensagemFalhaComunicacao = ui::create<QPlainTextEdit>(
            pnlStatusComunicacaoManager, QStringLiteral("MemoMensagemFalhaComunicacao"));
        MemoMensagemFalhaComunicacao->setReadOnly(true);
        cs->addWidget(MemoMensagemFalhaComunicacao);
        ui::setShown(pnlStatusComunicacaoManager, false);
        c->addWidget(pnlStatusComunicacaoManager, 1);
    }
    caixa->addWidget(pnlGerenciador);

    TimerAtualizaStatus = new ui::Timer(this);
    TimerAtualizaStatus->setObjectName(QStringLiteral("TimerAtualizaStatus"));
    // Three minutes. This timer limits how often the status service is asked: when it fires,
    // TimerAtualizaStatusTimer enables btnAtualizaStatus and stops the timer until the next query
    // starts it.
    TimerAtualizaStatus->setInterval(180000);
    TimerAtualizaStatus->OnTimer = [this](QObject* s) { TimerAtualizaStatusTimer(s); };
    TimerAtualizaStatus->setEnabled(true);
    TimerStandBy = new ui::Timer(this);
    TimerStandBy->setObjectName(QStringLiteral("TimerStandBy"));
    // A starting value of one minute. HabilitarControleContingenciaEPEC replaces it with the
    // configured interval and decides whether the timer runs.
    TimerStandBy->setInterval(60000);
    TimerStandBy->OnTimer = [this](QObject* s) { TimerStandByTimer(s); };

    // Their operations come with the kinds of document that use them.
    LigaClique(BtnMonitoramento, [this](QObject* s) { BtnMonitoramentoClick(s); });
    m_boletosFaturamento = std::make_unique<TBoletosFaturamento>(*m_nucleo, RichProgresso_);
    criaDesfazerFaturamento();
    for (QPushButton* b : {BtnCertificados, btnImprimeNota, BtnCancelaIntegral, BtnCancelaFormulario,
                           btnComprovantePy, btnDocumentosPy}) {
        b->setEnabled(false);
        b->setToolTip(QStringLiteral("Operação ainda não disponível neste gerenciador."));
    }

    m_nucleo->OnAbaVisivel = [this](TAbaEdoc aba, bool visivel) {
        PageControl1->setTabVisible(nomeAba(aba), visivel);
    };
    // Appends one log line as its own text block in its own colour and weight. A cursor separate
    // from the visible one is moved to the end, so a selection made by the user doesn't change
    // where the line goes. The block break is skipped while the document is empty, so the log
    // doesn't begin with a blank line, and an empty line sent to an empty log leaves no trace.
    m_nucleo->OnLog = [this](const TLinhaLogEdoc& linha) {
        QTextCharFormat formato;
        formato.setForeground(linha.cor);
        formato.setFontWeight(linha.negrito ? QFont::Bold : QFont::Normal);
        QTextCursor cursor(RichProgresso_->document());
        cursor.movePosition(QTextCursor::End);
        if (!RichProgresso_->document()->isEmpty())
            cursor.insertBlock();
        cursor.insertText(linha.texto, formato);
        if (RichProgresso_->isEnabled() && RichProgresso_->isVisible())
            RichProgresso_->setFocus();
        // Long operations write line after line: let the window repaint.
        QCoreApplication::processEvents();
    };
    m_nucleo->OnLogLimpo = [this] { RichProgresso_->clear(); };
    m_nucleo->OnNFeCanceladaRemarcada = [this] { ui::setShown(GroupCancelamento, true); };
    // The core's flag is ignored here because atualizaBotao reads it again and combines it with
    // what the shown tab supports. Using the flag alone would enable buttons that have no
    // operation on that tab.
    m_nucleo->OnBotao = [this](TBotaoEdoc b, bool) { atualizaBotao(b); };
    m_nucleo->OrdemVisao = [this](TAbaEdoc aba) { return ordemDaGrade(aba); };
    // The formats belong to the field objects of an opened query, so they are set after every
    // opening and not once in the constructor.
    m_nucleo->Q_NFe().AfterOpen = [this](db::Dataset&) { Q_NFeAfterOpen(); };
    m_nucleo->Q_Romaneio().AfterOpen = [this](db::Dataset&) { Q_RomaneioAfterOpen(); };

    // The NFe and Romaneio tabs share their operations; Romaneio adds integracoesExpedicaoNFe
    // after sending and after the e-mails. That extra call runs whenever the facade returns, also
    // when it has logged an error; an exception that leaves the facade, such as an abort, skips
    // it. The selection is read inside the lambda, at the time of the operation.
    for (TAbaEdoc aba : {TAbaEdoc::NFe, TAbaEdoc::Romaneio}) {
        m_nucleo->defineOperacao(aba, TOperacaoEdoc::Envia, [this, aba] {
            enviarNFeFacade(selecionarNFe());
            if (aba == TAbaEdoc::Romaneio)
                integracoesExpedicaoNFe();
        });
        m_nucleo->defineOperacao(aba, TOperacaoEdoc::Resolve, [this] { resolverNFeFacade(selecionarNFe()); });
        m_nucleo->defineOperacao(aba, TOperacaoEdoc::Email, [this, aba] {
            reenviarEmailFacade();
            if (aba == TAbaEdoc::Romaneio)
                integracoesExpedicaoNFe();
        });
        m_nucleo->defineOperacao(aba, TOperacaoEdoc::Exporta, [this] { exportarXmlFacade(); });
        m_nucleo->defineOperacao(aba, TOperacaoEdoc::Cancela, [this] { cancelarFacade(); });
    }
    criaAbasCTe();
    criaAbaMDFe();
    criaAbaNFSe();
    defineOperacoesImpressao();
    criaDocumentos();
    criaModosCTe();
    criaObservacoesInutilizacao();
    criaCancelamentoImpressao();
    criaAbaOrdemCompra();

    OnShow = [this](QObject* s) { FormShow(s); };
    OnCloseQuery = [this](QObject* s, bool& c) { FormCloseQuery(s, c); };
    OnClose = [this](QObject* s, ui::CloseAction& a) { FormClose(s, a); };
    // The body scrolls inside a window kept within the screen: a group shown
    // or a log grown by an operation never pushes the window past its edges.
    ui::scrollContents(Panel_Client, QStringLiteral("sbxGerenciador"));
    resize(900, 605);
    FormCreate();
}

void TF_eDoc::showEvent(QShowEvent* event)
{
    TF_Single_Form5::showEvent(event);
    // A spontaneous event comes from the window system, for instance when a minimised window is
    // restored. Skipping it keeps the size the user has given the window; the fitting runs just
    // when the program itself shows it.
    if (!event->spontaneous())
        ui::guard([this] { ajustaJanelaTela(); });
}

// Widens the window until the whole operations row fits beside a vertical scroll bar, then keeps
// the result within the given area or the screen. It never narrows a window that is already wide
// enough before that last step.
void TF_eDoc::ajustaJanelaTela()
{
    // The operations row decides the width; the height is the entry's.
    if (auto* rolagem = findChild<QScrollArea*>(QStringLiteral("sbxGerenciador"));
        rolagem && rolagem->widget()) {
        // The third term is what surrounds the panel. With contents that want 1000, a scroll bar
        // of 15, and a window of 900 whose panel is 880 wide, the result is 1000 + 15 + 20 = 1035,
        // so the window grows from 900 to 1035.
        const int largura = rolagem->widget()->sizeHint().width() +
                            rolagem->verticalScrollBar()->sizeHint().width() +
                            (width() - Panel_Client->width());
        if (largura > width())
            resize(largura, height());
    }
    // An area set in areaDisponivel takes the place of the screen as the limit.
    if (!areaDisponivel.isEmpty()) {
        ui::fitToArea(this, areaDisponivel);
        return;
    }
    ui::fitToScreen(this);
}

TF_eDoc::~TF_eDoc()
{
    // The controls outlive the data sources (members go before the children).
    DBTVRomaneio->setDataSource(nullptr);
    DBTVOrdemCompra->setDataSource(nullptr);
    DBTVNotasDestinadas->setDataSource(nullptr);
    cxGridDBTCTeAvulso->setDataSource(nullptr);
    cxGridDBTViagem->setDataSource(nullptr);
    cxGridDBTVMDFe->setDataSource(nullptr);
    cxGridNFSeDBTb->setDataSource(nullptr);
    // findChildren searches the whole tree under the window, so the edits inside GroupCancelamento
    // are detached along with those directly on the tab.
    for (ui::DataEdit* e : findChildren<ui::DataEdit*>())
        e->setDataSource(nullptr);
    // Cleared only while it still points at this window: btnCancelaClick in another instance may
    // have replaced it since, and that one must stay registered.
    if (GerenciadorCancelamentoWeb == this)
        GerenciadorCancelamentoWeb = nullptr;
}

// A tab missing from AbasEdoc gives a null string.
QString TF_eDoc::nomeAba(TAbaEdoc aba) const
{
    for (const AbaEdocNome& a : AbasEdoc)
        if (a.aba == aba)
            return QString::fromUtf16(a.nome);
    return {};
}

// Falls back to NFe when the active page has no entry in AbasEdoc. The facades, the button state
// and operacao depend on this answer, and it is worked out on each call, so it follows the tab the
// user is on.
TAbaEdoc TF_eDoc::abaMostrada() const
{
    const QString nome = PageControl1->activePageName();
    for (const AbaEdocNome& a : AbasEdoc)
        if (nome == QString::fromUtf16(a.nome))
            return a.aba;
    return TAbaEdoc::NFe;
}

// Null for a button that isn't in m_botoes, such as one listed with mapeado false; callers must
// test for it.
QPushButton* TF_eDoc::botao(TBotaoEdoc b) const
{
    return m_botoes.value(b, nullptr);
}

// Depends on the tab shown as well as on the button: the same button can have an operation on one
// tab and none on another.
bool TF_eDoc::botaoDisponivel(TBotaoEdoc b) const
{
    const std::optional<TOperacaoEdoc> op = operacaoDoBotao(b);
    return op && m_nucleo->possuiOperacao(abaMostrada(), *op);
}

// A button needs two things to be enabled: the core must allow it, and the shown tab must have its
// operation. The tooltip explains the second case alone; a button that is off just because an
// operation is running has no tooltip.
void TF_eDoc::atualizaBotao(TBotaoEdoc b)
{
    QPushButton* controle = botao(b);
    if (!controle)
        return;
    const bool disponivel = botaoDisponivel(b);
    controle->setEnabled(m_nucleo->botaoHabilitado(b) && disponivel);
    controle->setToolTip(disponivel ? QString()
                                    : QStringLiteral("Operação ainda não disponível neste gerenciador."));
}

// Puts the core into its starting state as the last step of construction.
// parametroControleDataFaturamento therefore has to be called after the window is built, or its
// date and parameter would be wiped here.
void TF_eDoc::FormCreate()
{
    m_nucleo->FSemControle = false;
    m_nucleo->vParametroDataFaturamento = 0;
    m_nucleo->vDataFaturamento.clear();
    m_nucleo->V_ValidaSigSifApuracaoFechamentoAbate = false;
    m_nucleo->V_ExistGuiaRecolhimento = false;
    // The DFe tab belongs to the viewer of received documents and stays hidden until
    // preparaVisualizador shows it.
    m_nucleo->mostraAba(TAbaEdoc::DFe, false);
    m_nucleo->habilitarBotoes(true);
}

// Completes the setup that depends on the tab and the panel chosen by the entry point, and so
// can't run in the constructor. The order is: alert off, print preferences, mode from the service,
// buttons by tab, contingency control, and the button states last.
void TF_eDoc::FormShow(QObject*)
{
    // The alert must start hidden because TrataIndicadoresContingencia returns without touching it
    // when the mode or the parameters don't call for a count.
    ui::setShown(pnlAlerta, false);
    pnlAlerta->setEnabled(false);
    carregarPreferenciasImpressao();
    // A company without electronic invoicing has its print panel and no
    // service to ask (a refused read would name a failure it has nothing to
    // do with, and stop nothing it does).
    if (!ui::isShown(Pnl_Impressao))
        atualizarModoEmissao();
    // The viewer of a received document stops here: it has no mode to choose, no contingency timer
    // and no operation buttons beyond those preparaVisualizador has left.
    if (visualizadorDocumentoRecebido()) {
        ui::setShown(GroupBoxEdoc, false);
        return;
    }
    const TAbaEdoc aba = abaMostrada();
    db::Query& nfe = m_nucleo->Q_NFe();
    // The tests for an open query with a row come before the field reads, and && stops at the
    // first that fails, so the fields are read only when there is a row.
    const bool nfeAutorizadaDeOrigemA = aba == TAbaEdoc::NFe && nfe.Active() && !nfe.IsEmpty() &&
                                        nfe.FieldByName(QStringLiteral("ORIGEM")).AsString() == u"A" &&
                                        nfe.FieldByName(QStringLiteral("SITUACAO")).AsString() == u"A";
    ui::setShown(BtnCertificados, nfeAutorizadaDeOrigemA);
    ui::setShown(btnDocumentos, aba == TAbaEdoc::NFe || aba == TAbaEdoc::Romaneio ||
                                    aba == TAbaEdoc::Viagem || aba == TAbaEdoc::CTe || aba == TAbaEdoc::NFSe);
    ui::setShown(btnTermoCompromisso, aba == TAbaEdoc::Romaneio);
    carregarPreferenciasImpressao();
    ui::setShown(BtnMonitoramento, m_nucleo->utilizaSistemaMonitoramento);
    // Comes before the indicator call. When the contingency control is active but its interval is
    // 0, this call aborts and the steps below it don't run.
    HabilitarControleContingenciaEPEC(true);
    TrataIndicadoresContingencia(formaEmissaoSelecionada());
    m_nucleo->vPermiteContigenciaFSDA = m_nucleo->permiteContingenciaFSDA(m_nucleo->empresaAtual());
    if (!m_nucleo->vPermiteContigenciaFSDA)
        desabilitaFSDA();
    // Last, because the states depend on the tab shown and on flags the steps above may have
    // changed, for example when the service couldn't be reached.
    for (auto it = m_botoes.cbegin(); it != m_botoes.cend(); ++it)
        atualizaBotao(it.key());
}

// Saves the print preferences on the way out and never refuses to close.
void TF_eDoc::FormCloseQuery(QObject*, bool& CanClose)
{
    gravarPreferenciasImpressao();
    CanClose = true;
}

// Reads the stored preference and brings the check box into line with it. A user without a stored
// row is treated as not using the manager's printing. m_preferencia is filled before the box
// changes because the click handler takes the saved printer from it.
void TF_eDoc::carregarPreferenciasImpressao()
{
    ComboBoxImpressoras->clear();
    m_preferencia = carregarPreferenciaImpressao(m_nucleo->banco());
    const bool marcar = m_preferencia.existe && m_preferencia.utiliza != 0;
    if (CheckUtilizaImpressaoEdoc->isChecked() == marcar) {
        // No change of state, so no click handling: the list is filled here
        // (a box already ticked would otherwise show an empty list).
        CheckUtilizaImpressaoEdocClick(CheckUtilizaImpressaoEdoc);
        return;
    }
    CheckUtilizaImpressaoEdoc->setChecked(marcar);
}

// Keeps the printer list and m_preferencia.utiliza in step with the box. Unticking empties and
// hides the list but leaves m_preferencia.impressora alone, so ticking again in the same session
// selects the same printer.
void TF_eDoc::CheckUtilizaImpressaoEdocClick(QObject*)
{
    if (CheckUtilizaImpressaoEdoc->isChecked()) {
        ui::setShown(ComboBoxImpressoras, true);
        m_preferencia.utiliza = 1;
        // The parameters query may be closed or empty at this point, for example for a company
        // that doesn't use NF-e. The list is then built from an empty text.
        db::Query& p = m_nucleo->Q_Parametros();
        const QString impressoras = p.Active() && !p.IsEmpty()
                                        ? p.FieldByName(QStringLiteral("IMPRESSORAS_EDOC")).AsString()
                                        : QString();
        carregarImpressorasEdoc(impressoras, m_preferencia.impressora);
    } else {
        ComboBoxImpressoras->clear();
        ui::setShown(ComboBoxImpressoras, false);
        m_preferencia.utiliza = 0;
    }
}

// Selecting by code doesn't emit activated, so filling the list doesn't pass through
// ComboBoxImpressorasCloseUp and the saved name isn't overwritten by whatever gets selected here.
void TF_eDoc::carregarImpressorasEdoc(const QString& impressoras, const QString& salva)
{
    ComboBoxImpressoras->clear();
    const QStringList lista = listaImpressorasEdoc(impressoras);
    ComboBoxImpressoras->addItems(lista);
    ComboBoxImpressoras->setCurrentIndex(indiceImpressoraEdoc(lista, salva));
}

void TF_eDoc::ComboBoxImpressorasCloseUp(QObject*)
{
    m_preferencia.impressora = ComboBoxImpressoras->currentText();
}

// Takes the final state from the controls and not from the handlers alone. An empty selection
// keeps the printer already held, so a list that failed to fill doesn't erase the preference; an
// unticked box does clear it.
void TF_eDoc::gravarPreferenciasImpressao()
{
    if (CheckUtilizaImpressaoEdoc->isChecked()) {
        m_preferencia.utiliza = 1;
        if (!ComboBoxImpressoras->currentText().isEmpty())
            m_preferencia.impressora = ComboBoxImpressoras->currentText();
    } else {
        m_preferencia.utiliza = 0;
        m_preferencia.impressora.clear();
    }
    gravarPreferenciaImpressao(m_nucleo->banco(), m_preferencia);
}

void TF_eDoc::VerificaVencimentoCertificado(const QString& tipo)
{
    lblInfoCertificado->clear();
    // The :: picks the free function. Without it the name would mean this member, which hides it.
    const TAvisoCertificado aviso = ::VerificaVencimentoCertificado(*m_nucleo, tipo);
    lblInfoCertificado->setText(aviso.texto);
    lblInfoDataCertificado->setText(aviso.data);
    // Setting an empty style when there is no warning removes the red left by an earlier check.
    lblInfoDataCertificado->setStyleSheet(aviso.vermelho ? QStringLiteral("color: red;") : QString());
}

void TF_eDoc::FormClose(QObject*, ui::CloseAction&)
{
    m_nucleo->limpaLog();
}

// FindField gives null when the query has no such column, so the format is skipped in that case. A
// value such as 1234.5 is then shown with a thousands separator and two decimals.
void TF_eDoc::Q_NFeAfterOpen()
{
    db::Query& nfe = m_nucleo->Q_NFe();
    if (db::Field* valor = nfe.FindField(QStringLiteral("VALOR_TOTAL")))
        valor->DisplayFormat = QStringLiteral("#,0.00");
    // The fields of the tab read the row before the format was set: the
    // cursor's move has them read it again.
    if (!nfe.IsEmpty())
        nfe.First();
}

// Sets two decimals for values and three for weights, then records the load list of the row the
// query stands on after opening. An empty result leaves the earlier number in place.
void TF_eDoc::Q_RomaneioAfterOpen()
{
    db::Query& romaneio = m_nucleo->Q_Romaneio();
    if (db::Field* valor = romaneio.FindField(QStringLiteral("VALOR_TOTAL")))
        valor->DisplayFormat = QStringLiteral("#,0.00");
    if (db::Field* peso = romaneio.FindField(QStringLiteral("PESO_BRUTO")))
        peso->DisplayFormat = QStringLiteral("#,0.000");
    if (!romaneio.IsEmpty())
        v_sequencial_romaneio_selecionado =
            int(romaneio.FieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).AsInteger());
}

void TF_eDoc::parametroControleDataFaturamento(int pParametroDataFaturamento, const QString& pDataFaturamento,
                                               int pCodigoEmpresa)
{
    m_nucleo->vParametroDataFaturamento = pParametroDataFaturamento;
    m_nucleo->vDataFaturamento = pDataFaturamento;
    m_nucleo->vCodigoEmpresa = pCodigoEmpresa;
}

void TF_eDoc::fncSetIdentificador(const QString& pIdentificador)
{
    m_nucleo->vIdentificador = pIdentificador;
}

void TF_eDoc::fncSetEmitenteCTe(double) {}

// Arranges the window for a company that issues NF-e or for one that prints forms.
// vPermiteContigenciaFSDA is set before configurarModosNFe, which reads it to bar the FS-DA entry.
// configurarModosNFe also reopens Q_Parametros for the current company, so the contingency reasons
// are read after it and come from the right row.
void TF_eDoc::mostraOperacoes(int alturaOperacoes)
{
    if (m_nucleo->empresaUtilizaNFe()) {
        m_nucleo->setarParametrosEDoc();
        VerificaVencimentoCertificado(QStringLiteral("nfe"));
        m_nucleo->vPermiteContigenciaFSDA = m_nucleo->permiteContingenciaFSDA(m_nucleo->empresaAtual());
        configurarModosNFe();
        db::Query& p = m_nucleo->Q_Parametros();
        carregarMotivosContingencia(
            p.Active() && !p.IsEmpty() ? p.FieldByName(QStringLiteral("EDOC_MOTIVOS_CONTINGENCIA")).AsString()
                                       : QString());
        ui::setShown(pnlVerificaCertificado, true);
        ui::setShown(Panel1, true);
        ui::setShown(Pnl_Impressao, false);
        resize(width(), alturaOperacoes);
    } else {
        ui::setShown(Panel1, false);
        ui::setShown(Pnl_Impressao, true);
        habilitaControlesImpressao(true, false);
        // The height is reduced by the row that isn't shown: if Panel1 asks for 60, the window
        // becomes 607 - 60 = 547 high. The width stays as it is.
        resize(width(), 607 - Panel1->sizeHint().height());
    }
}

// Reduces the window to a viewer for a document received from another party: the DFe grid plus
// preview, print and export. Q_NotasDestinadas must be open already, since ESPECIE is read without
// a test. Case and outer spaces are ignored, so " nfe " counts as an NF-e; any other value is
// labelled as a CT-e.
void TF_eDoc::preparaVisualizador()
{
    db::Query& destinadas = m_nucleo->Q_NotasDestinadas();
    const bool nfe =
        destinadas.FieldByName(QStringLiteral("ESPECIE")).AsString().trimmed().toUpper() == u"NFE";
    m_nucleo->mostraAba(TAbaEdoc::NFe, false);
    m_nucleo->mostraAba(TAbaEdoc::DFe, true);
    PageControl1->setActivePage(TabSheetDFe);
    PageControl1->setCaption(QStringLiteral("TabSheetDFe"),
                             nfe ? QStringLiteral(" NFe ") : QStringLiteral(" CTe "));
    comboModo->setEnabled(false);
    for (QWidget* w : {static_cast<QWidget*>(Pnl_Impressao), pnlVerificaCertificado,
                       static_cast<QWidget*>(GroupCancelamento), static_cast<QWidget*>(GroupBoxEdoc),
                       static_cast<QWidget*>(LblOperacoes), static_cast<QWidget*>(LblExtras)})
        ui::setShown(w, false);
    // Goes through every push button of the panel and not through m_botoes, because
    // BtnCertificados and BtnMonitoramento aren't in that map and have to be hidden too.
    for (QPushButton* b : Panel1->findChildren<QPushButton*>())
        ui::setShown(b, b == btnPreview || b == btnImprime || b == btnExporta);
    LblDanfeDacte->setText(nfe ? QStringLiteral("DANFE") : QStringLiteral("DACTE"));
    // Only the three document buttons remain, moved to the left.
    auto* grade = static_cast<QGridLayout*>(Panel1->layout());
    // removeWidget takes the control out of the layout without deleting it or changing its parent,
    // so it can be added again in another cell. The cast above relies on the constructor having
    // given Panel1 a QGridLayout.
    grade->removeWidget(LblDanfeDacte);
    grade->addWidget(LblDanfeDacte, 0, 0, 1, 3);
    grade->removeWidget(btnImprime);
    grade->removeWidget(btnPreview);
    grade->removeWidget(btnExporta);
    grade->addWidget(btnImprime, 1, 0);
    grade->addWidget(btnPreview, 1, 1);
    grade->addWidget(btnExporta, 1, 2);
    btnExporta->setFixedWidth(75);
    ui::setShown(Panel1, true);
}

// Looks up whether the cattle purchase order behind an invoice has a collection guide. It applies
// just when ORIGEM is FE: the invoice sequence leads through the settlement to the order, and the
// core checks that order for the invoice's company. With no order found the flag keeps its value,
// which is why gerenciarNFe resets it on the way out.
void TF_eDoc::verificaGuiaRecolhimentoNFe()
{
    db::Query& nfe = m_nucleo->Q_NFe();
    if (nfe.FieldByName(QStringLiteral("ORIGEM")).AsString() != u"FE")
        return;
    db::Query ordem(m_nucleo->banco());
    ordem.SQL.SetText(QStringLiteral("SELECT A.ID_ORDEM_COMPRA_GADO FROM KORDA_PEC.ACERTO_NOTA_FISCAL N\n"
                                     "  JOIN KORDA_PEC.ACERTO A ON A.ID_ACERTO = N.ID_ACERTO\n"
                                     " WHERE N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL"));
    // The sequence is bound as a parameter and has to be set before Open.
    ordem.ParamByName(QStringLiteral("SEQUENCIAL"))
        .SetAsFloat(nfe.FieldByName(QStringLiteral("SEQUENCIAL_NOTA")).AsFloat());
    ordem.Open();
    if (!ordem.IsEmpty())
        m_nucleo->V_ExistGuiaRecolhimento = m_nucleo->existeGuiaRecolhimentoOrdemCompra(
            ordem.Fields(0).AsFloat(), nfe.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat());
}

// Manages one NF-e in a modal window and returns its number and situation as they stand after the
// window closes. Without a document to manage it warns and returns a default TNFe, and the window
// isn't shown.
TNFe TF_eDoc::gerenciarNFe(int id_nota_fiscal)
{
    TNFe resultado;
    // Resets the guide flag on every way out, including the early return and an exception, so the
    // answer found for one invoice doesn't carry over to the next.
    struct LimpaGuia {
        EdocManagerCore& n;
        ~LimpaGuia() { n.V_ExistGuiaRecolhimento = false; }
    } limpaGuia{*m_nucleo};

    // The core's flags persist between calls, so the other tabs are hidden each time and not
    // assumed to be hidden. Romaneio matters most: enviarNFeFacade decides on a step by whether
    // that tab is visible.
    for (TAbaEdoc aba : {TAbaEdoc::DFe, TAbaEdoc::MDFe, TAbaEdoc::CTe, TAbaEdoc::NFSe, TAbaEdoc::OrdemCompra,
                         TAbaEdoc::Viagem, TAbaEdoc::Romaneio})
        m_nucleo->mostraAba(aba, false);
    ui::setShown(btnExportaRomaneioExcel, false);
    ui::setShown(Panel4, false);
    m_nucleo->mostraAba(TAbaEdoc::NFe, true);
    PageControl1->setActivePage(TabSheetNFe);
    ui::setShown(btnComprovante, true);

    if (!m_nucleo->abreNFe(id_nota_fiscal)) {
        ui::MessageDlg(QStringLiteral("Nenhum documento eletrônico (Próprio) a ser gerenciado"),
                       ui::mtWarning, ui::mbOK);
        return resultado;
    }
    db::Query& nfe = m_nucleo->Q_NFe();
    // preparaVisualizador hides the NFe tab that was just activated and moves to DFe, so this
    // choice has to come after the tab setup above.
    if (visualizadorDocumentoRecebido()) {
        preparaVisualizador();
        if (m_nucleo->empresaUtilizaNFe()) {
            m_nucleo->setarParametrosEDoc();
            resize(width(), 531);
        }
    } else {
        ui::setShown(GroupCancelamento, nfe.FieldByName(QStringLiteral("SITUACAO")).AsString() == u"C");
        mostraOperacoes(605);
        verificaGuiaRecolhimentoNFe();
    }
    ShowModal();
    // Tested again after the window closes, because the operations run meanwhile may have left the
    // query closed or without rows. The values describe the invoice after those operations, not as
    // it was when the window opened.
    if (nfe.Active() && !nfe.IsEmpty()) {
        resultado.id_nota = int(nfe.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsInteger());
        resultado.situacao = nfe.FieldByName(QStringLiteral("SITUACAO")).AsString();
        resultado.descricao_situacao = nfe.FieldByName(QStringLiteral("DESCRICAO_SITUACAO")).AsString();
    }
    return resultado;
}

void TF_eDoc::fechaQuerys()
{
    // Every open query of the window: the core's and the form's own.
    m_nucleo->fechaConsultas();
    for (db::Query* q : {m_Q_ObservacoesMDFe.get(), m_Q_VerificaFat_NFe_CTe.get(), m_Q_Observacoes.get()})
        if (q && q->Active())
            q->Close();
}

// Runs however gerenciarRomaneio ends. Nothing may leave this destructor: an exception thrown
// during unwinding from another one would end the program.
TF_eDoc::TLimpezaRomaneio::~TLimpezaRomaneio()
{
    try {
        LimpaClausulaIn(14);
        f.fechaQuerys();
    } catch (...) {
        // A failed clean-up must not hide the error that ended the work.
    }
}

// Manages the invoices of the load lists in a modal window. The clean-up object is the first
// local, so it covers everything after it, including the return when there is nothing to open, in
// which case no window appears.
void TF_eDoc::gerenciarRomaneio()
{
    TLimpezaRomaneio limpeza{*this};

    m_nucleo->mostraSomente(TAbaEdoc::Romaneio);
    PageControl1->setActivePage(TabSheetRomaneio);
    ui::setShown(btnExportaRomaneioExcel, true);
    ui::setShown(Panel4, true);
    ui::setShown(btnComprovante, true);
    if (!m_nucleo->abreRomaneio())
        return;
    // Read from the current row before the two calls below, which both need the same load list.
    const int sequencial =
        int(m_nucleo->Q_Romaneio().FieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).AsInteger());
    carregarViagemRomaneio(sequencial);
    verificarMDFeRomaneioViagem(sequencial, 0);
    mostraOperacoes(600);
    ShowModal();
}

// The choice of query depends on the tab shown at the moment of the call, so callers ask for it
// when an operation starts and don't keep it between operations.
db::Query& TF_eDoc::selecionarNFe()
{
    return m_nucleo->selecionarNFe(abaMostrada());
}

db::Query& TF_eDoc::Q_NFeSelecionada()
{
    return m_nucleo->Q_NFeSelecionada();
}

// Collects what the sending code needs from the window. The emission mode and the contingency
// reason are functions, read whenever the sender asks; the environment, the printer and the tab
// are copied now. Build a new context for each operation, and don't let it outlive the window,
// since the functions capture this.
TContextoEnvioNFe TF_eDoc::contextoEnvioNFe() const
{
    TContextoEnvioNFe c;
    c.formaEmissao = [this] { return formaEmissaoSelecionada(); };
    c.motivoContingencia = [this] { return motivoContingenciaSelecionado(); };
    c.tx2 = {lblAmbiente->text(), impressoraSelecionada()};
    c.abaOrdemCompra = abaMostrada() == TAbaEdoc::OrdemCompra;
    return c;
}

// Sends the selected invoices and then runs the follow-up steps in order: payment integrations,
// billets, pallet vouchers, marking the selection again and monitoring. An exception in one step
// skips those after it.
void TF_eDoc::enviarNFeFacade(db::Query& Q_Documentos)
{
    TEnvioNFe envio(*m_nucleo, contextoEnvioNFe());
    // The letter tells the validation which operation is meant: E here, R in resolverNFeFacade. A
    // refused selection returns before the log is cleared, so earlier messages stay readable.
    if (!envio.validarSelecaoNFe(Q_Documentos, u'E'))
        return;
    try {
        m_nucleo->limpaLog();
        // A false answer skips the sending alone; the steps that follow still run.
        if (integracoesAntesEnvioNFe(Q_Documentos))
            envio.enviarNFe(Q_Documentos);
        if (m_nucleo->abaVisivel(TAbaEdoc::Romaneio))
            integracoesPagamentoNFe();
        m_nucleo->exibirLog(QString(), Qt::black);
        m_boletosFaturamento->processarBoletosFaturamento(selecionarNFe());
        relatoriosDocumentos().previewValePallet(Q_Documentos);
        m_nucleo->remarcarSelecionados(Q_Documentos);
        integracoesMonitoramentoNFe();
    } catch (const rtl::AbortException&) {
        // The selection is marked again on each way out of the try. An abort is caught ahead of
        // the general handler and passed on, so it ends the whole operation and isn't logged as an
        // error; other exceptions are written in red and end here.
        m_nucleo->remarcarSelecionados(Q_Documentos);
        throw;
    } catch (const std::exception& e) {
        m_nucleo->remarcarSelecionados(Q_Documentos);
        m_nucleo->exibirLog(QString(), Qt::red);
        m_nucleo->exibirLog(MensagemDe(e), Qt::red);
    }
}

// Asks two separate questions: the invoice e-mails, then the billet e-mails. The second doesn't
// depend on the answer to the first, but is put only when ENVIAR_EMAIL_BOLETO is 1. The buttons
// are turned off after each yes, and reabilita, declared first, covers every return.
void TF_eDoc::reenviarEmailFacade()
{
    const TReabilitaBotoesEdoc reabilita{*m_nucleo};
    db::Query& selecao = selecionarNFe();
    verificaSelecaoReenviarEmail(selecao);
    if (ui::MessageDlg(QStringLiteral("Deseja reenviar o email da nota Fiscal eletrônica?"),
                       ui::mtConfirmation, ui::mbYesNo) == ui::mrYes) {
        m_nucleo->limpaLog();
        m_nucleo->habilitarBotoes(false);
        gerenciaReenvioemails(selecao);
    }
    db::Query& parametros = m_nucleo->Q_Parametros();
    if (!parametros.Active() || parametros.IsEmpty() ||
        parametros.FieldByName(QStringLiteral("ENVIAR_EMAIL_BOLETO")).AsInteger() != 1)
        return;
    if (ui::MessageDlg(QStringLiteral("Deseja reenviar o email dos boletos das nota Fiscal eletrônica?"),
                       ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    m_nucleo->limpaLog();
    m_nucleo->habilitarBotoes(false);
    m_boletosFaturamento->gerarBoletosFaturamento(selecao, 1);
}

// Walks the whole selection from its first row, whatever row it stood on, and leaves the cursor at
// the end. The sender is built once, so the printer and environment are the same for every
// message.
void TF_eDoc::gerenciaReenvioemails(db::Query& Q_Documentos)
{
    TEnvioNFe envio(*m_nucleo, contextoEnvioNFe());
    for (Q_Documentos.First(); !Q_Documentos.Eof(); Q_Documentos.Next())
        envio.enviarEmailNFe(Q_Documentos.FieldByName(QStringLiteral("CHAVE_ACESSO")).AsString(),
                             Q_Documentos.FieldByName(QStringLiteral("NOME_DEST")).AsString(),
                             Q_Documentos.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString(),
                             Q_Documentos.FieldByName(QStringLiteral("ID_ENTIDADE_DEST")).AsFloat());
}

void TF_eDoc::exportarXmlFacade()
{
    const TReabilitaBotoesEdoc reabilita{*m_nucleo};
    // The received document's export is the DFe tab's own operation
    // (defineOperacoesImpressao).
    db::Query& selecao = selecionarNFe();
    verificaSelecaoExportaXml(selecao);
    if (ui::MessageDlg(QStringLiteral("Deseja realmente Exportar o XML?"), ui::mtConfirmation, ui::mbYesNo) !=
        ui::mrYes)
        return;
    // The folder is chosen inside the called function, which hands it to the lambda;
    // gerenciaExportacao then writes the selected documents there.
    exportarXmlNaPastaEscolhida(*m_nucleo, [&](const QString& pasta) { gerenciaExportacao(selecao, pasta); });
}

// Service invoices have an export of their own, so on that tab the selection goes to
// exportarXmlNFSe and the loop below is skipped.
void TF_eDoc::gerenciaExportacao(db::Query& Q_Documentos, const QString& caminho)
{
    TEnvioNFe envio(*m_nucleo, contextoEnvioNFe());
    if (abaNFSeAtiva()) {
        exportarXmlNFSe(Q_Documentos, caminho);
        return;
    }
    for (Q_Documentos.First(); !Q_Documentos.Eof(); Q_Documentos.Next())
        envio.exportarXMLDocumento(Q_Documentos.FieldByName(QStringLiteral("CHAVE_ACESSO")).AsString(),
                                   caminho,
                                   Q_Documentos.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat());
}

// Settles invoices whose sending was left unfinished. It refuses any emission code except 1 and 3
// before looking at the selection, then treats each invoice according to whether it has an access
// key.
void TF_eDoc::resolverNFeFacade(db::Query& Q_Documentos)
{
    m_nucleo->limpaLog();
    if (const int codigo = formaEmissaoSelecionada().codigo; codigo != 1 && codigo != 3) {
        ui::MessageDlg(QStringLiteral("Atenção! Somente é possível utilizar o Resolve no modo Normal!"),
                       ui::mtWarning, ui::mbOK);
        return;
    }
    TEnvioNFe envio(*m_nucleo, contextoEnvioNFe());
    if (!envio.validarSelecaoNFe(Q_Documentos, u'R'))
        return;
    try {
        // The try surrounds the whole loop: if the third of five invoices throws, the last two
        // aren't processed and neither are the integrations below. The selection is marked again
        // either way.
        for (Q_Documentos.First(); !Q_Documentos.Eof(); Q_Documentos.Next()) {
            const double id = Q_Documentos.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat();
            const QString chave = Q_Documentos.FieldByName(QStringLiteral("CHAVE_ACESSO")).AsString();
            // With an access key the invoice is resolved through the sender. Without one there is
            // no key to ask about, so its situation is set directly in the database.
            if (!chave.isEmpty()) {
                envio.resolverNFe(id, chave);
            } else {
                m_nucleo->exibirLog(QStringLiteral("Resolvendo NFe..."), Qt::black);
                setarSituacaoNFeDigitacao(m_nucleo->banco(), id);
                m_nucleo->exibirLog(QStringLiteral("NFe Resolvida!!"), Qt::black);
            }
            m_nucleo->exibirLog(QString(), Qt::black);
        }
        m_nucleo->remarcarSelecionados(Q_Documentos);
        integracoesPagamentoNFe();
        cancelamentosSupplierPayNFe(Q_Documentos);
    } catch (const rtl::AbortException&) {
        m_nucleo->remarcarSelecionados(Q_Documentos);
        throw;
    } catch (const std::exception& e) {
        m_nucleo->remarcarSelecionados(Q_Documentos);
        m_nucleo->exibirLog(MensagemDe(e), Qt::red);
    }
}

void TF_eDoc::dadosCancelamento(const QString& justificativa, const QString& motivo, int reimprime,
                                int id_recepcao_produto, int sequencial_pedido_destino,
                                bool cancelamento_nota)
{
    m_nucleo->dadosCancelamento(justificativa, motivo, reimprime, id_recepcao_produto,
                                sequencial_pedido_destino, cancelamento_nota);
}

// Works on a copy, so asking for the printer doesn't change m_preferencia. The choice is passed as
// an index into the list and not as a name.
QString TF_eDoc::impressoraSelecionada() const
{
    // The preference row is edited from the window's show to its close:
    // while it is open the user has one, stored yet or not.
    TPreferenciaImpressao preferencia = m_preferencia;
    preferencia.existe = true;
    return impressoraDocumentoEdoc(preferencia, ComboBoxImpressoras->currentIndex());
}

void TF_eDoc::operacao(TOperacaoEdoc op)
{
    m_nucleo->executaOperacao(abaMostrada(), op);
}

// Gate for the operations that change a document's state. The billing date check runs first; then
// the operation is refused while FSemControle is set, which atualizarModoEmissao does when the
// service can't be reached. The text in acao is placed inside the quoted part of the message.
bool TF_eDoc::liberaOperacaoControlada(const QString& acao)
{
    m_nucleo->validarDataFaturamentoRomaneio();
    if (!m_nucleo->FSemControle)
        return true;
    ui::MessageDlg(QStringLiteral("Atenção! \"Não poder ser efetuado ") + acao +
                       QStringLiteral("\"! Processo sem Controle."),
                   ui::mtWarning, ui::mbOK);
    return false;
}

void TF_eDoc::operacaoComBotoesDesabilitados(TOperacaoEdoc op)
{
    // The log callback runs processEvents, so clicks can be handled in the middle of an operation.
    // Turning the buttons off first keeps a second one from starting, and reabilita gives them
    // back when the function ends, also when it ends by an exception.
    m_nucleo->habilitarBotoes(false);
    const TReabilitaBotoesEdoc reabilita{*m_nucleo};
    operacao(op);
}

void TF_eDoc::btnEnviaClick(QObject*)
{
    if (liberaOperacaoControlada(QStringLiteral("o Envio do Documento Fiscal")))
        operacaoComBotoesDesabilitados(TOperacaoEdoc::Envia);
}

void TF_eDoc::btnResolveClick(QObject*)
{
    if (liberaOperacaoControlada(QStringLiteral("o Evento de Resolver")))
        operacaoComBotoesDesabilitados(TOperacaoEdoc::Resolve);
}

void TF_eDoc::btnCancelaClick(QObject*)
{
    if (!liberaOperacaoControlada(QStringLiteral("o Cancelamento do Documento Fiscal")))
        return;
    // Registered just before the operation so that the cancellation code can find this window. It
    // stays set afterwards, until another window replaces it or the destructor clears it.
    GerenciadorCancelamentoWeb = this;
    operacao(TOperacaoEdoc::Cancela);
}

// Returns the record numbers of a tab, counted from 1, in the order in which the user sees them.
// If a grid shows a group heading, then record 4, then record 0 in its own count from 0, the
// result is 5, 1.
std::vector<int> TF_eDoc::ordemDaGrade(TAbaEdoc aba) const
{
    std::vector<int> registros;
    ui::DataGrid* grade = aba == TAbaEdoc::Romaneio      ? DBTVRomaneio
                          : aba == TAbaEdoc::OrdemCompra ? DBTVOrdemCompra
                          : aba == TAbaEdoc::CTe         ? cxGridDBTCTeAvulso
                          : aba == TAbaEdoc::Viagem      ? cxGridDBTViagem
                          : aba == TAbaEdoc::MDFe        ? cxGridDBTVMDFe
                                                         : nullptr;
    db::Query* q = m_nucleo->queryDaAba(aba);
    // Tabs without a grid in the list above use the query's own order: three records give 1, 2, 3.
    // A tab with no query gives an empty list.
    if (!grade) {
        for (int r = 1; q && r <= q->RecordCount(); ++r)
            registros.push_back(r);
        return registros;
    }
    ui::DatasetModel* modelo = grade->model();
    // Rows of a collapsed group aren't among the model's rows and would be missing from the
    // result, so the groups are opened first. The user sees them open as well.
    for (int g = 0; g < modelo->groupCount(); ++g)
        modelo->setGroupExpanded(g, true);
    for (int linha = 0; linha < modelo->rowCount(); ++linha) {
        if (modelo->grouped() && modelo->isGroupRow(linha))
            continue;
        // The model counts records from 0 and the core from 1. A negative value means a row
        // without a record and is left out.
        const int registro = modelo->recordOfRow(linha);
        if (registro >= 0)
            registros.push_back(registro + 1);
    }
    return registros;
}

void TF_eDoc::b_SelecionarTodosClick(QObject*)
{
    m_nucleo->b_SelecionarTodosClick();
}

void TF_eDoc::b_DesmarcarTodosClick(QObject*)
{
    m_nucleo->b_DesmarcarTodosClick();
}

void TF_eDoc::b_InverterSelecaoClick(QObject*)
{
    m_nucleo->b_InverterSelecaoClick();
}

void TF_eDoc::btnExportaRomaneioExcelClick(QObject*)
{
    db::Query& q = m_nucleo->Q_Romaneio();
    if (q.Active() && !q.IsEmpty())
        ExportaGridExcel(*DBTVRomaneio);
}

// Rebuilds the mode list for the current company and returns to the normal mode. The parameters
// query is closed before its parameter changes and then opened again, so later readers see this
// company's row.
void TF_eDoc::configurarModosNFe()
{
    // clear and addItems change the current index. Without the blocker comboModoChange would run
    // on the half-built list and store a passing index as the last allowed mode.
    const QSignalBlocker bloqueio(comboModo);
    comboModo->clear();
    db::Query& p = m_nucleo->Q_Parametros();
    p.Close();
    p.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsFloat(m_nucleo->empresaAtual());
    p.Open();
    comboModo->addItems(modosNFe(p.IsEmpty() ? QString() : p.FieldByName(QStringLiteral("SVC")).AsString()));
    comboModo->setCurrentIndex(0);
    m_ultimoModoPermitido = 0;
    // The new items have lost the mark of the barred entry, so it must be set again after each
    // rebuild.
    if (!m_nucleo->vPermiteContigenciaFSDA)
        desabilitaFSDA();
}

// Bars the FS-DA entry at index 1. The value 1 stored under UserRole marks it as barred: it makes
// a second call return early, so the text isn't altered twice, and comboModoChange tests the same
// mark.
void TF_eDoc::desabilitaFSDA()
{
    if (comboModo->count() < 2 || comboModo->itemData(1, Qt::UserRole).toInt() == 1)
        return;
    // If the barred entry is the current one, the mode to return to becomes normal. Otherwise
    // comboModoChange could go back to the barred entry itself.
    if (comboModo->currentIndex() == 1)
        m_ultimoModoPermitido = 0;
    comboModo->setItemText(1, desabilitarItemModo(comboModo->itemText(1)));
    comboModo->setItemData(1, 1, Qt::UserRole);
    // Drawn greyed and never chosen from the list.
    if (auto* modelo = qobject_cast<QStandardItemModel*>(comboModo->model()))
        modelo->item(1)->setEnabled(false);
}

TFormaEmissao TF_eDoc::formaEmissaoSelecionada() const
{
    // The free function of the same name turns index and text into the emission mode; the reason
    // comes from the other combo box and is added here.
    TFormaEmissao f = ::formaEmissaoSelecionada(comboModo->currentIndex(), comboModo->currentText());
    f.MotivoContingencia = motivoContingenciaSelecionado();
    return f;
}

QString TF_eDoc::motivoContingenciaSelecionado() const
{
    return ComboBoxMotivoContingencia->currentText();
}

void TF_eDoc::carregarMotivosContingencia(const QString& texto)
{
    ComboBoxMotivoContingencia->clear();
    ComboBoxMotivoContingencia->addItems(motivosContingencia(texto));
    // Adding items to an empty combo box selects the first one. Going back to -1 leaves the reason
    // blank, so the user has to choose one and none is reported by accident.
    ComboBoxMotivoContingencia->setCurrentIndex(-1);
}

// Asks for the service status with the shown tab's own operation if it has one, and otherwise with
// the NF-e query. Companies whose country code is CodigoPaisIvaIncluso aren't asked at all. Errors
// go to the log in red, while an abort passes through to the caller.
void TF_eDoc::consultarStatusFacade()
{
    if (ConfiguracaoRotinas(QStringLiteral("CODIGO_PAIS_EMPRESA")).toInt() == CodigoPaisIvaIncluso)
        return;
    try {
        if (m_nucleo->possuiOperacao(abaMostrada(), TOperacaoEdoc::Status))
            m_nucleo->executaOperacao(abaMostrada(), TOperacaoEdoc::Status);
        else
            atualizarStatusServicoNFe();
    } catch (const rtl::AbortException&) {
        throw;
    } catch (const std::exception& e) {
        m_nucleo->exibirLog(MensagemDe(e), Qt::red);
    }
}

// Queries the NF-e service and brings the labels, the mode and the timer into line with the
// answer. The button doubles as the lock: while it is disabled the function returns at once.
// Emission codes 4 and 5 aren't queried either.
void TF_eDoc::atualizarStatusServicoNFe()
{
    if (ConfiguracaoRotinas(QStringLiteral("CODIGO_PAIS_EMPRESA")).toInt() == CodigoPaisIvaIncluso ||
        !btnAtualizaStatus->isEnabled())
        return;
    const int escolhido = formaEmissaoSelecionada().codigo;
    if (escolhido == 5 || escolhido == 4)
        return;
    btnAtualizaStatus->setEnabled(false);
    m_nucleo->exibirLog(QStringLiteral("Consultando Status do Serviço..."), Qt::black);
    const QString retorno = m_nucleo->transporte().get(QStringLiteral("/ManagerAPIWeb/nfe/status"));
    QString vencido;
    const bool certificadoVencido = verificarCertificadoVencido(retorno, vencido);
    // Besides showing or hiding the failure panel, this enables the button when the certificate is
    // valid. That is why the button is disabled a second time straight after it.
    exibirFalhaComunicacao(certificadoVencido, vencido);
    // Queried at most once a period: the timer gives the button back.
    btnAtualizaStatus->setEnabled(false);
    if (certificadoVencido)
        return;
    // Must come before the index is set below, since it rebuilds the list and goes back to index
    // 0.
    configurarModosNFe();
    const TStatusServico status = validarStatus(retorno);
    lblAmbiente->setText(status.ambiente);
    lblScan->setText(status.scan);
    lblSefaz->setText(status.sefaz);
    // Normal is mapped to 0 here without a lookup. A negative index means an unknown mode, and the
    // combo then stays at the 0 that configurarModosNFe has set.
    const int indice = status.modo == u"Normal" ? 0 : indiceModoServico(status.modo);
    if (indice >= 0) {
        const QSignalBlocker bloqueio(comboModo);
        comboModo->setCurrentIndex(indice);
        // The combo shows the mode the service reports even when it is barred, but a barred one
        // isn't stored as allowed. If the service reports index 1 while FS-DA isn't permitted, the
        // combo shows 1 and the last allowed mode stays 0.
        if (indice != 1 || m_nucleo->vPermiteContigenciaFSDA)
            m_ultimoModoPermitido = indice;
        ui::setShown(GroupBoxMotivoContingencia, indice != 0);
    }
    // Outside EPEC the answer is checked for an error and the timer is started, which will give
    // the button back. In EPEC the timer is stopped and that check isn't made.
    if (status.modo != u"EPEC") {
        m_nucleo->validaException(retorno);
        TimerAtualizaStatus->setEnabled(true);
    } else {
        TimerAtualizaStatus->setEnabled(false);
    }
    // Removes the progress line written above. If the check of the answer throws, this line isn't
    // reached, so the progress line stays and consultarStatusFacade adds the error below it.
    m_nucleo->limpaLog();
}

// Reads the mode in use from the service when the window opens, with an address that depends on
// the tab: MDF-e, CT-e, or NF-e for the others. It sets the combo without signals, so the user
// isn't asked to confirm. It also serves as the test of whether the service answers.
void TF_eDoc::atualizarModoEmissao()
{
    try {
        QString modo;
        if (abaMDFeAtiva())
            modo = valorConfiguracaoServico(
                m_nucleo->transporte().get(QStringLiteral("/ManagerAPIWeb/mdfe/modo?getconfig")),
                QStringLiteral("ModoOperacao"));
        else if (abaCTeAtiva())
            modo = retornaModoCTe();
        else
            modo = valorConfiguracaoServico(
                m_nucleo->transporte().get(QStringLiteral("/ManagerAPIWeb/nfe/modo?getconfig")),
                QStringLiteral("ModoOperacao"));
        const int indice = indiceModoServico(modo);
        if (indice >= 0) {
            const QSignalBlocker bloqueio(comboModo);
            comboModo->setCurrentIndex(indice);
            m_ultimoModoPermitido = indice;
            ui::setShown(GroupBoxMotivoContingencia, indice != 0);
        }
        exibirFalhaComunicacao(false, QString());
    } catch (const std::exception& e) {
        // A failure doesn't stop the window from opening. It sets the flag that makes
        // liberaOperacaoControlada refuse to send, resolve or cancel, and the message takes the
        // place of the progress log.
        m_nucleo->FSemControle = true;
        exibirFalhaComunicacao(
            true, QStringLiteral("Atenção! Falha de comunicação com o Manager eDoc! Verifique se "
                                 "ele está ativo. [") +
                      MensagemDe(e) + u']');
    }
}

// Swaps the progress log and the mode panel for a message, or back again, and turns the operation
// buttons off or on to match. In the viewer of received documents the mode panel stays hidden in
// both cases.
void TF_eDoc::exibirFalhaComunicacao(bool mostrar, const QString& texto)
{
    QFont fonte = MemoMensagemFalhaComunicacao->font();
    // The layout follows the length: 100 characters or more are set small and to the left so that
    // they fit, while 99 or fewer are set large, bold and centred, with two line breaks above.
    if (texto.size() > 99) {
        MemoMensagemFalhaComunicacao->setPlainText(texto);
        MemoMensagemFalhaComunicacao->document()->setDefaultTextOption(QTextOption(Qt::AlignLeft));
        fonte.setPointSize(8);
        fonte.setBold(false);
    } else {
        MemoMensagemFalhaComunicacao->setPlainText(QStringLiteral("\n\n") + texto);
        MemoMensagemFalhaComunicacao->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
        fonte.setPointSize(12);
        fonte.setBold(true);
    }
    MemoMensagemFalhaComunicacao->setFont(fonte);
    ui::setShown(pnlStatusComunicacaoManager, mostrar);
    ui::setShown(GroupBoxProgresso, !mostrar);
    ui::setShown(GroupBoxEdoc, !mostrar && !visualizadorDocumentoRecebido());
    m_nucleo->habilitarBotoes(!mostrar, true);
    btnAtualizaStatus->setEnabled(!mostrar);
}

// Undoes the choice of a barred mode. It has work to do only while FS-DA isn't permitted; then
// each other choice is remembered as the mode to go back to. With 0 remembered, a change to the
// barred index 1 returns to 0.
void TF_eDoc::comboModoChange(QObject*)
{
    if (m_nucleo->vPermiteContigenciaFSDA)
        return;
    const int escolhido = comboModo->currentIndex();
    if (escolhido >= 0 && comboModo->itemData(escolhido, Qt::UserRole).toInt() == 1) {
        // Without the blocker, setting the index back would call this handler again.
        const QSignalBlocker bloqueio(comboModo);
        comboModo->setCurrentIndex(m_ultimoModoPermitido);
        return;
    }
    m_ultimoModoPermitido = escolhido;
}

// Runs after the user has picked a mode. A tab with its own Modo operation handles the change
// itself, after the confirmation; the others change the NF-e mode of the service.
void TF_eDoc::comboModoCloseUp(QObject*)
{
    if (m_nucleo->possuiOperacao(abaMostrada(), TOperacaoEdoc::Modo)) {
        if (ui::MessageDlg(QStringLiteral("Deseja realmente mudar o Modo de Transmissão?"),
                           ui::mtConfirmation, ui::mbYesNo) == ui::mrYes)
            m_nucleo->executaOperacao(abaMostrada(), TOperacaoEdoc::Modo);
        return;
    }
    // A second check on the barred entry, before anything is sent. It goes back to normal, tells
    // the user why and aborts, so neither the question nor the request below is reached.
    if (!m_nucleo->vPermiteContigenciaFSDA && comboModo->currentIndex() == 1) {
        const QSignalBlocker bloqueio(comboModo);
        comboModo->setCurrentIndex(0);
        m_ultimoModoPermitido = 0;
        ui::MessageDlg(QStringLiteral("O Modo \"FS-DA\" está desabilitado nos Parâmetros Comerciais."),
                       ui::mtWarning, ui::mbOK);
        rtl::Abort();
    }
    if (ui::MessageDlg(QStringLiteral("Deseja realmente mudar o Modo de Transmissão?"), ui::mtConfirmation,
                       ui::mbYesNo) != ui::mrYes)
        return;
    alterarModoNFe(formaEmissaoSelecionada().descricao);
    HabilitarControleContingenciaEPEC(true);
}

// Asks the service to change mode and reports the result. The description from the combo is
// translated to the service's own name for the mode and encoded, because it travels in the query
// string.
void TF_eDoc::alterarModoNFe(const QString& descricao)
{
    try {
        m_nucleo->limpaLog();
        m_nucleo->exibirLog(QStringLiteral("Solicitando alteração de modo ..."), Qt::black);
        const QString retorno = m_nucleo->transporte().get(
            QStringLiteral("/ManagerAPIWeb/nfe/modo?Modo=") +
            QString::fromLatin1(net::managerQueryValue(nomeModoServicoNFe(descricao))));
        m_nucleo->exibirLog(QStringLiteral("recuperando retorno ..."), Qt::black);
        // Both checks come before the success message: an exception from either goes to the
        // handler below, so success isn't announced for a refused change.
        m_nucleo->validaException(retorno);
        m_nucleo->validarModo(retorno);
        // Upper and lower case don't matter here. Any mode but the normal one needs a contingency
        // reason, so the reason box is shown and the message asks for it.
        if (descricao.toUpper() != u"NORMAL") {
            ui::setShown(GroupBoxMotivoContingencia, true);
            ui::MessageDlg(QStringLiteral("Modo de Emissão alterado com sucesso para Contingência ") +
                               descricao + u'\r' + QStringLiteral("Informe o Motivo da Contingência."),
                           ui::mtInformation, ui::mbOK);
        } else {
            ui::setShown(GroupBoxMotivoContingencia, false);
            ui::MessageDlg(QStringLiteral("Modo de Emissão alterado com sucesso para ") + descricao,
                           ui::mtInformation, ui::mbOK);
        }
    } catch (const rtl::AbortException&) {
        throw;
    } catch (const std::exception& e) {
        m_nucleo->exibirLog(MensagemDe(e), Qt::red);
        ui::MessageDlg(
            QStringLiteral(
                "Problemas ao alterar Modo! Verifique a mensagem em vermelho no campo Progresso!") +
                u'\r' + MensagemDe(e),
            ui::mtError, ui::mbOK);
        // The combo still shows the mode the user asked for. Querying the status lets the window
        // take the mode from the service again, provided the button isn't locked at that moment.
        consultarStatusFacade();
    }
}

// Sets the interval of the contingency timer and starts or stops it. Habilitar is just a request:
// unless ATIVA_CONTROLE_EPEC is 1 in the company's parameters, the timer is stopped whatever the
// caller passes.
void TF_eDoc::HabilitarControleContingenciaEPEC(bool Habilitar)
{
    db::Query& p = m_nucleo->Q_Parametros();
    // An open query is used as it stands; the company parameter is set just when the query has to
    // be opened here.
    if (!p.Active()) {
        p.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsFloat(m_nucleo->empresaAtual());
        p.Open();
    }
    const bool ativo = !p.IsEmpty() && p.FieldByName(QStringLiteral("ATIVA_CONTROLE_EPEC")).AsInteger() == 1;
    if (ativo) {
        const int intervalo = int(p.FieldByName(QStringLiteral("CONTROLE_EPEC_INTERVALO")).AsInteger());
        // A zero interval means it isn't configured. The timer is stopped before the message, and
        // the abort ends the caller's work as well.
        if (intervalo == 0) {
            TimerStandBy->setEnabled(false);
            ui::MessageDlg(
                QStringLiteral("Intervalo para o Controle de Contingência EPEC não configurado nos "
                               "Parametros da NFe. Por favor Verique!"),
                ui::mtWarning, ui::mbOK);
            rtl::Abort();
        }
        // The parameter is in minutes and the timer in milliseconds: 5 becomes 300000.
        TimerStandBy->setInterval(intervalo * 60000);
    } else {
        Habilitar = false;
    }
    TimerStandBy->setEnabled(Habilitar);
}

// Counts the EPEC documents still waiting for authorisation and shows the alert when there are
// any. It counts just in emission code 1 with the control active; otherwise it returns and leaves
// the alert as it was. Three waiting documents give a text with the number 3, and none hides the
// panel.
void TF_eDoc::TrataIndicadoresContingencia(const TFormaEmissao& Forma_Emissao)
{
    db::Query& p = m_nucleo->Q_Parametros();
    if (!p.Active()) {
        p.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsFloat(m_nucleo->empresaAtual());
        p.Open();
    }
    if (Forma_Emissao.codigo != 1 || p.IsEmpty() ||
        p.FieldByName(QStringLiteral("ATIVA_CONTROLE_EPEC")).AsInteger() != 1)
        return;
    const int pendentes = m_nucleo->pendentesEpec(m_nucleo->empresaAtual());
    lblTextoDocumentosPendentes->setText(
        QStringLiteral("Documentos em Contingência não Autorizados: %1 (Transmitir)").arg(pendentes));
    ui::setShown(pnlAlerta, pendentes > 0);
    pnlAlerta->setEnabled(pendentes > 0);
}

// Fires once per query: it unlocks the button and stops its own timer, which
// atualizarStatusServicoNFe starts again.
void TF_eDoc::TimerAtualizaStatusTimer(QObject*)
{
    btnAtualizaStatus->setEnabled(true);
    TimerAtualizaStatus->setEnabled(false);
}

// Repeats the count at every interval with the mode selected at that time, so the alert follows
// documents authorised or added while the window is open.
void TF_eDoc::TimerStandByTimer(QObject*)
{
    TrataIndicadoresContingencia(formaEmissaoSelecionada());
}

// Registers a factory and not a window: an instance is made when the factory is called, and the
// caller receives ownership of it. This has to run before anything asks for the web manager.
void RegistraGerenciadorEdocWeb()
{
    RegistraGerenciadorWeb([] { return std::make_unique<TF_eDoc>(); });
}
