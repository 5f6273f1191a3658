// The NFS-e tab of the web-API manager window: its list and grid, the entry
// that opens the window on it, the selection, the operations it offers and
// its status.
#include "module/edoc_manager/core/U_eDoc.h"
#include "module/edoc_manager/core/U_eDoc_Grades.h"

#include "module/edoc_manager/after_invoicing/U_eDoc_Boletos.h"
#include "module/edoc_manager/nfse/U_eDoc_EnvioNFSe.h"
#include "module/edoc_manager/nfse/U_eDoc_NFSeCancelamento.h"
#include "module/fiscal_docs/U_eDocSetaChaveNFSe.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Timer.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

// Binds the grid to the core's own NFS-e query and registers what each button does while this tab
// is active. The handlers capture this window, so they must not run after it is gone. Each one
// builds its TEnvioNFSe when clicked, so no sending state is kept between two operations.
void TF_eDoc::criaAbaNFSe()
{
    m_DS_NFSe = std::make_unique<db::DataSource>(&m_nucleo->Q_NFSe());
    auto* caixa = new QVBoxLayout(TabSheetNFSe);
    cxGridNFSeDBTb = ui::create<ui::DataGrid>(TabSheetNFSe, QStringLiteral("cxGridNFSeDBTb"));
    // These field names are also columns of the nfse_sql::NFSe() select, so a rename has to be
    // made in both places.
    const std::pair<const char16_t*, const char16_t*> colunas[] = {
        {u"SEL", u""},
        {u"MODELO", u"Mod"},
        {u"ESPECIE", u"Esp"},
        {u"SERIE", u"Série"},
        {u"NUMERO_DOCUMENTO", u"Documento"},
        {u"SITUACAO_NOTA", u"Situação"},
        {u"MODO", u"Modo"},
        {u"CODIGO_ENTIDADE_DEST", u"Tomador"},
        {u"NOME_DEST", u"Nome"},
        {u"DATA_EMISSAO", u"Emissão"},
        {u"DATA_SAIDA_ENTRADA", u"Saída"},
        {u"VALOR_TOTAL", u"Valor"},
        {u"CRIACAO", u"Criação"},
        {u"CHAVE_ACESSO", u"Chave"},
    };
    for (const auto& [campo, titulo] : colunas)
        cxGridNFSeDBTb->addColumn(QString::fromUtf16(campo), QString::fromUtf16(titulo));
    colunaSelecaoEdoc(*cxGridNFSeDBTb);
    cxGridNFSeDBTb->applyColumns();
    cxGridNFSeDBTb->setDataSource(m_DS_NFSe.get());
    caixa->addWidget(cxGridNFSeDBTb);
    // The display format belongs to the open query's field, so it is applied again after each
    // opening.
    m_nucleo->Q_NFSe().AfterOpen = [this](db::Dataset&) { Q_NFSeAfterOpen(); };

    m_nucleo->defineOperacao(TAbaEdoc::NFSe, TOperacaoEdoc::Envia, [this] {
        // The argument is evaluated first: the ticks are gathered and the selection query is open
        // before the facade starts its checks.
        TEnvioNFSe envio(*m_nucleo, contextoEnvioNFSe());
        envio.enviarNFSeFacade(selecionarNFSe());
    });
    m_nucleo->defineOperacao(TAbaEdoc::NFSe, TOperacaoEdoc::Resolve, [this] {
        TEnvioNFSe envio(*m_nucleo, contextoEnvioNFSe());
        envio.resolverNFSeFacade(selecionarNFSe());
    });
    m_nucleo->defineOperacao(TAbaEdoc::NFSe, TOperacaoEdoc::Email, [this] {
        TEnvioNFSe envio(*m_nucleo, contextoEnvioNFSe());
        envio.gerenciaReenvioemailsNFSe(selecionarNFSe());
    });
    m_nucleo->defineOperacao(TAbaEdoc::NFSe, TOperacaoEdoc::Exporta, [this] { exportarXmlFacade(); });
    m_nucleo->defineOperacao(TAbaEdoc::NFSe, TOperacaoEdoc::Status, [this] { consultarStatusServicoNFSe(); });
    // Printing and cancelling take the NF-e road with the NFS-e's routes.
    m_nucleo->defineOperacao(TAbaEdoc::NFSe, TOperacaoEdoc::Imprime, [this] { imprimeFacade(); });
    m_nucleo->defineOperacao(TAbaEdoc::NFSe, TOperacaoEdoc::Preview, [this] { previewFacade(); });
    m_nucleo->defineOperacao(TAbaEdoc::NFSe, TOperacaoEdoc::Cancela,
                             [this] { cancelarFacade(EnvioCancelamentoNFSe(*m_nucleo)); });
}

// Ties the sending class to this window through callbacks that capture it. The two e-mail settings
// are left alone, so the billing addresses and the reply without its "OK," words apply.
TContextoEnvioNFSe TF_eDoc::contextoEnvioNFSe()
{
    TContextoEnvioNFSe c;
    c.impressora = [this] { return impressoraSelecionada(); };
    // The dialog opens with the RPS number already filled in and is modal, so the handle reply is
    // resolved only after the user closes it.
    c.informarChave = [this](const QString& numero) {
        TF_eDocSetaChaveNFSe chave(this);
        chave.edNFSe->setText(numero);
        chave.ShowModal();
    };
    c.consultarStatus = [this] { consultarStatusServicoNFSe(); };
    c.boletos = [this] { m_boletosFaturamento->processarBoletosFaturamento(selecionarNFe()); };
    c.cancelada = [this](const TRetornoManager& r) { GravarNFSeCancelada(*m_nucleo, r); };
    return c;
}

void TF_eDoc::Q_NFSeAfterOpen()
{
    // FindField gives null when the query has no such column, so a list without the total still
    // opens.
    if (db::Field* valor = m_nucleo->Q_NFSe().FindField(QStringLiteral("VALOR_TOTAL")))
        valor->DisplayFormat = QStringLiteral("#,0.00");
}

bool TF_eDoc::abaNFSeAtiva() const
{
    return m_nucleo->abaVisivel(TAbaEdoc::NFSe) && abaMostrada() == TAbaEdoc::NFSe;
}

// Turns the ticked rows into two stored id lists, 1 for invoices and 10 for their receivable
// titles, then reopens the core's shared selection query. The returned reference is to that one
// query, so a later selection replaces the rows an earlier caller was reading.
db::Query& TF_eDoc::selecionarNFSe()
{
    // Both lists are emptied first, even when the NFS-e list is closed, so ids of an earlier
    // selection cannot stay in this one.
    LimpaClausulaIn(1);
    LimpaClausulaIn(10);
    db::Query& lista = m_nucleo->Q_NFSe();
    if (lista.Active()) {
        // The loop moves the same cursor the grid shows; the row number is kept to put the user
        // back on the current row.
        const int atual = lista.RecNo();
        for (lista.First(); !lista.Eof(); lista.Next()) {
            if (lista.FieldByName(QStringLiteral("SEL")).AsString() != u"1")
                continue;
            InsereClausulaIn(1, lista.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).Value());
            const db::Field& titulo = lista.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"));
            // The list query finds titles through an outer join, so an invoice without any has
            // null here and adds only its own id.
            if (!titulo.IsNull())
                InsereClausulaIn(10, titulo.Value());
        }
        if (atual > 0)
            lista.SetRecNo(atual);
    }
    db::Query& selecao = m_nucleo->Q_NFeSelecionada();
    // Closing before opening makes the query run again, now that the lists are written.
    selecao.Close();
    selecao.Open();
    selecao.First();
    return selecao;
}

void TF_eDoc::configurarModosNFSe()
{
    // Clearing and refilling the combo would otherwise fire its change signals as if the user had
    // picked a mode. Index 0, the only item, is also recorded as the last permitted mode.
    const QSignalBlocker bloqueio(comboModo);
    comboModo->clear();
    comboModo->addItem(QStringLiteral("Normal"));
    comboModo->setCurrentIndex(0);
    m_ultimoModoPermitido = 0;
}

void TF_eDoc::consultarStatusServicoNFSe()
{
    // The city's services report no status: the window shows production
    // in the normal mode.
    if (!btnAtualizaStatus->isEnabled())
        return;
    // The disabled button doubles as the "already done" mark: later calls return at the check
    // above until something enables it again.
    btnAtualizaStatus->setEnabled(false);
    ui::setShown(pnlStatusComunicacaoManager, false);
    lblAmbiente->setText(QStringLiteral("Produção"));
    {
        // The blocker lives only in this block, so the combo's signals are silent just for the
        // forced return to the first mode.
        const QSignalBlocker bloqueio(comboModo);
        comboModo->setCurrentIndex(0);
    }
    comboModo->setEnabled(false);
    ui::setShown(GroupBoxMotivoContingencia, false);
    lblSefaz->setText(QStringLiteral("-"));
    lblScan->setText(QStringLiteral("-"));
    TimerAtualizaStatus->setEnabled(false);
}

void TF_eDoc::exportarXmlNFSe(db::Query& Q_Documentos, const QString& caminho)
{
    TEnvioNFSe envio(*m_nucleo, contextoEnvioNFSe());
    // One sender serves the whole loop. Nothing is caught here, so an exception at one invoice
    // leaves the following ones unexported.
    for (Q_Documentos.First(); !Q_Documentos.Eof(); Q_Documentos.Next())
        envio.exportarXMLNFSe(Q_Documentos.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat(), caminho);
}

// Opens the window on the NFS-e tab alone. The list is opened first because its first row tells
// the company, and the company's parameters must be open before the certificate check, the
// contingency reasons and the layout choice. An empty list ends in a warning and the window is not
// shown.
void TF_eDoc::gerenciarNFSe(int id_nota_fiscal)
{
    fechaQuerys();
    for (int i = 0; i < QuantidadeAbasEdoc; ++i)
        m_nucleo->mostraAba(TAbaEdoc(i), TAbaEdoc(i) == TAbaEdoc::NFSe);
    PageControl1->setActivePage(TabSheetNFSe);
    ui::setShown(btnExportaRomaneioExcel, false);
    ui::setShown(btnComprovante, false);
    db::Query& q = m_nucleo->Q_NFSe();
    q.Close();
    q.ParamByName(QStringLiteral("ID_NOTA_FISCAL")).SetAsInteger(id_nota_fiscal);
    q.Open();
    ui::setShown(TabSheetNFSe, true);
    if (q.IsEmpty()) {
        ui::MessageDlg(QStringLiteral("Nenhum documento eletrônico (Próprio) a ser gerenciado"),
                       ui::mtWarning, ui::mbOK);
        return;
    }
    q.First();
    // The first row's company stands for the whole list; the city and CNPJ sent to the service
    // come from these parameters.
    m_nucleo->abreParametros(q.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat());
    m_nucleo->setarParametrosEDoc(rtl::Variant(QString()));
    VerificaVencimentoCertificado(QStringLiteral("nfse"));
    db::Query& p = m_nucleo->Q_Parametros();
    carregarMotivosContingencia(p.Active() && !p.IsEmpty()
                                    ? p.FieldByName(QStringLiteral("EDOC_MOTIVOS_CONTINGENCIA")).AsString()
                                    : QString());
    if (!m_nucleo->empresaUtilizaNFe()) {
        ui::setShown(Panel1, false);
        ui::setShown(Pnl_Impressao, true);
        // The window shrinks by the height the hidden panel would ask for: with a hint of 107 it
        // becomes 500 high.
        resize(width(), 607 - Panel1->sizeHint().height());
        BtnCancelaFormulario->setEnabled(false);
    } else {
        ui::setShown(Panel1, true);
        ui::setShown(Pnl_Impressao, false);
        resize(width(), 600);
    }
    configurarModosNFSe();
    ShowModal();
    // Runs again once the modal window closes, so the combo is left in "Normal" whatever happened
    // while it was open.
    configurarModosNFSe();
}

void TF_eDoc::gerenciaEnvioemailsNFSe(db::Query& Q_Documentos)
{
    // The destructor enables the buttons again on every way out, including an exception during the
    // sending.
    struct Reabilita {
        EdocManagerCore& n;
        ~Reabilita() { n.habilitarBotoes(true); }
    } reabilita{*m_nucleo};
    m_nucleo->habilitarBotoes(false);
    TEnvioNFSe envio(*m_nucleo, contextoEnvioNFSe());
    envio.enviarEmailsNFSe(Q_Documentos);
}
