// The MDF-e tab of the web-API manager window: its list and grid, the entry
// that opens the window on it, the selection, the send and resolve it
// offers, and the MDF-e service's status and emission mode.
#include "module/edoc_manager/core/U_eDoc.h"
#include "module/edoc_manager/core/U_eDoc_Grades.h"

#include "module/edoc_manager/mdfe/U_eDoc_EnvioMDFe.h"
#include "module/framework/Excecao.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/net/HttpClient.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Timer.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

// Builds the grid once and registers the four operations of the tab with the core. The handlers
// keep a pointer to the window and read its controls when they run, not when they are registered.
void TF_eDoc::criaAbaMDFe()
{
    m_DS_MDFe = std::make_unique<db::DataSource>(&m_nucleo->Q_MDFe());
    auto* caixa = new QVBoxLayout(TabSheetMDFe);
    cxGridDBTVMDFe = ui::create<ui::DataGrid>(TabSheetMDFe, QStringLiteral("cxGridDBTVMDFe"));
    const struct {
        const char16_t* campo;
        const char16_t* titulo;
        bool visivel;
    } colunas[] = {
        {u"SEL", u"", true},
        {u"MODELO_CODIGO_DOCUMENTO", u"Mod", true},
        {u"ESPECIE", u"Esp", true},
        {u"SERIE", u"Série", true},
        {u"NUMERO_MDFE", u"Documento", true},
        {u"ID_MDFE", u"MDFe", false},
        {u"DESCRICAO_SITUACAO", u"Situação", true},
        {u"MODO", u"Modo", true},
        {u"DESCRICAO_TIPO_EMITENTE", u"Tipo MDFe", true},
        {u"EMITENTE_ID_ENTIDADE", u"", false},
        {u"EMITENTE_NOME", u"Emitente", true},
        {u"VEICULO1_PLACA", u"Placa", true},
        {u"DATA_EMISSAO", u"Emissão", true},
        {u"TOTAL_VALOR_MERCADORIA_TRANSP", u"Valor Carga", true},
        {u"USUARIO_CRIACAO", u"Usuário Criação", true},
        {u"TOTAL_QUANTIDADE_DOC", u"Qtd Doc.", true},
        {u"USUARIO_CANCELAMENTO", u"Usuário Cancelamento", true},
        {u"DATA_CANCELAMENTO", u"Data Cancelamento", true},
        {u"CHAVE_ACESSO", u"Chave Acesso", true},
    };
    for (const auto& c : colunas) {
        const int i = cxGridDBTVMDFe->addColumn(QString::fromUtf16(c.campo), QString::fromUtf16(c.titulo));
        // Hidden columns stay bound to their fields; they are merely not displayed. The flags have
        // to be set before applyColumns below.
        cxGridDBTVMDFe->Columns(i).Visible = c.visivel;
    }
    colunaSelecaoEdoc(*cxGridDBTVMDFe);
    cxGridDBTVMDFe->applyColumns();
    cxGridDBTVMDFe->setDataSource(m_DS_MDFe.get());
    caixa->addWidget(cxGridDBTVMDFe);
    // Attached to the event because the list is closed and opened again many times, by the
    // re-ticking after a send among others, and the formats are applied on each opening.
    m_nucleo->Q_MDFe().AfterOpen = [this](db::Dataset&) { Q_MDFeAfterOpen(); };

    // A new TEnvioMDFe lives for one operation only. selecionarMDFe must run before the facade,
    // since it fills the id list that the facade's state check reads from the database.
    m_nucleo->defineOperacao(TAbaEdoc::MDFe, TOperacaoEdoc::Envia, [this] {
        TEnvioMDFe envio(*m_nucleo, contextoEnvioMDFe());
        envio.enviarMDFeFacade(selecionarMDFe());
    });
    m_nucleo->defineOperacao(TAbaEdoc::MDFe, TOperacaoEdoc::Resolve, [this] {
        TEnvioMDFe envio(*m_nucleo, contextoEnvioMDFe());
        envio.resolverMDFeFacade(selecionarMDFe());
    });
    m_nucleo->defineOperacao(TAbaEdoc::MDFe, TOperacaoEdoc::Status, [this] { consultarStatusServicoMDFe(); });
    // Sends the description of the mode chosen in the box, "NORMAL" or "CONTINGENCIA", which is
    // the value alterarModoMDFe passes to the service.
    m_nucleo->defineOperacao(TAbaEdoc::MDFe, TOperacaoEdoc::Modo,
                             [this] { alterarModoMDFe(formaEmissaoMDFeSelecionada().descricao); });
    criaOperacoesMDFe();
}

// Each field is looked up with FindField and formatted only if present, so a query without these
// totals still opens.
void TF_eDoc::Q_MDFeAfterOpen()
{
    db::Query& q = m_nucleo->Q_MDFe();
    if (db::Field* f = q.FindField(QStringLiteral("TOTAL_VALOR_MERCADORIA_TRANSP")))
        f->DisplayFormat = QStringLiteral("#,0.00");
    if (db::Field* f = q.FindField(QStringLiteral("TOTAL_QUANTIDADE_DOC")))
        f->DisplayFormat = QStringLiteral("#,0");
}

// Both conditions are needed: the tab must be offered in this window and also be the one on
// display.
bool TF_eDoc::abaMDFeAtiva() const
{
    return m_nucleo->abaVisivel(TAbaEdoc::MDFe) && abaMostrada() == TAbaEdoc::MDFe;
}

// Leaves transmitir and resolver empty, which makes TEnvioMDFe use the web service. The callbacks
// read the controls at call time, so a mode set by the status query takes effect in the same send.
TContextoEnvioMDFe TF_eDoc::contextoEnvioMDFe()
{
    TContextoEnvioMDFe c;
    c.formaEmissao = [this] { return formaEmissaoMDFeSelecionada(); };
    c.motivoContingencia = [this] { return motivoContingenciaSelecionado(); };
    c.consultarStatus = [this] { consultarStatusServicoMDFe(); };
    c.tx2.ambienteMostrado = [this] { return lblAmbiente->text(); };
    return c;
}

// Adds the reason to what the free function of the same name derives from the index. Without the
// leading "::" the call would look among the class's own members.
TFormaEmissao TF_eDoc::formaEmissaoMDFeSelecionada() const
{
    TFormaEmissao f = ::formaEmissaoMDFeSelecionada(comboModo->currentIndex());
    f.MotivoContingencia = motivoContingenciaSelecionado();
    return f;
}

// Refilling the box changes its index, and the blocked signals keep that from being taken for a
// user's choice. Normal is just the starting value until a status query reports the real mode.
void TF_eDoc::configurarModosMDFe()
{
    const QSignalBlocker bloqueio(comboModo);
    comboModo->clear();
    comboModo->addItems(modosMDFe());
    comboModo->setCurrentIndex(0);
    m_ultimoModoPermitido = 0;
}

// Copies the ticked ids into list 1 of CLAUSULA_IN and returns the reopened selection. The
// clearing comes first, so ids of an earlier operation cannot slip into this one; with the list
// closed or nothing ticked, list 1 stays empty.
db::Query& TF_eDoc::selecionarMDFe()
{
    LimpaClausulaIn(1);
    db::Query& lista = m_nucleo->Q_MDFe();
    if (lista.Active()) {
        const int atual = lista.RecNo();
        // Records are inserted in the order the grid shows them, not in that of the query. The
        // walk moves the cursor of the list, so the record the user stood on is restored
        // afterwards.
        for (int registro : ordemDaGrade(TAbaEdoc::MDFe)) {
            lista.SetRecNo(registro);
            if (lista.FieldByName(QStringLiteral("SEL")).AsString() == u"1")
                InsereClausulaIn(1, lista.FieldByName(QStringLiteral("ID_MDFE")).Value());
        }
        if (atual > 0)
            lista.SetRecNo(atual);
    }
    db::Query& selecao = m_nucleo->Q_MDFeSelecionado();
    // The close and open must come after the ids are inserted, so that the query runs against the
    // new list.
    selecao.Close();
    selecao.Open();
    return selecao;
}

void TF_eDoc::marcarTodosMDFe(int valor)
{
    m_nucleo->marcar(TAbaEdoc::MDFe, valor);
}

void TF_eDoc::inverterSelecaoMDFe()
{
    m_nucleo->marcar(TAbaEdoc::MDFe, -1);
}

// The button set for switching to this tab. It differs from the one in gerenciarMDFe, which shows
// the preview button that is hidden here.
void TF_eDoc::preparaBotoesMDFe()
{
    for (QPushButton* b : {btnInserirCondutor, btnComprovante, btnDocumentos, btnTermoCompromisso, btnPreview,
                           btnInutiliza, BtnCertificados})
        ui::setShown(b, false);
    ui::setShown(btnEncerra, true);
    ui::setShown(btnExporta, true);
    LblDanfeDacte->setText(QStringLiteral("DAMDFE"));
}

// Sets up the service from the first row alone: its company gives the parameters and its issuer's
// CNPJ gives the service identity. Returns false on a closed or empty list, leaving parameters and
// modes as they were; on success the cursor stays on the first row.
bool TF_eDoc::abreServicoMDFe()
{
    db::Query& q = m_nucleo->Q_MDFe();
    if (!q.Active() || q.IsEmpty())
        return false;
    q.First();
    m_nucleo->abreParametros(q.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat());
    m_nucleo->setarParametrosEDoc(q.FieldByName(QStringLiteral("EMITENTE_CNPJ")).Value());
    db::Query& p = m_nucleo->Q_Parametros();
    // Read after abreParametros, which loads the company's row. Without a row the reasons are
    // loaded from an empty text.
    carregarMotivosContingencia(p.Active() && !p.IsEmpty()
                                    ? p.FieldByName(QStringLiteral("EDOC_MOTIVOS_CONTINGENCIA")).AsString()
                                    : QString());
    configurarModosMDFe();
    return true;
}

// Opens the window for MDF-e only. The other tabs are hidden and their queries closed before the
// list is loaded; an empty list ends in a warning and the window is not shown. ShowModal comes
// last because it blocks until the window closes.
void TF_eDoc::gerenciarMDFe()
{
    PageControl1->setActivePage(TabSheetMDFe);
    fechaQuerys();
    for (int i = 0; i < QuantidadeAbasEdoc; ++i)
        m_nucleo->mostraAba(TAbaEdoc(i), TAbaEdoc(i) == TAbaEdoc::MDFe);
    ui::setShown(Panel4, true);
    ui::setShown(btnPreview, true);
    ui::setShown(btnEncerra, true);
    ui::setShown(btnExporta, true);
    for (QPushButton* b : {btnInserirCondutor, btnComprovante, btnInutiliza, btnDocumentos,
                           btnTermoCompromisso, BtnCertificados, btnExportaRomaneioExcel})
        ui::setShown(b, false);
    LblDanfeDacte->setText(QStringLiteral("DAMDFE"));
    db::Query& q = m_nucleo->Q_MDFe();
    q.Close();
    q.Open();
    if (q.IsEmpty()) {
        ui::MessageDlg(QStringLiteral("Nenhum documento eletrônico (Próprio) a ser gerenciado"),
                       ui::mtWarning, ui::mbOK);
        return;
    }
    abreServicoMDFe();
    VerificaVencimentoCertificado(QStringLiteral("mdfe"));
    ui::setShown(Panel1, true);
    ui::setShown(Pnl_Impressao, false);
    ShowModal();
}

// The service is asked for its status only when the list has rows, since the connection parameters
// come from the first of them.
void TF_eDoc::configurarAbaMDFe()
{
    db::Query& q = m_nucleo->Q_MDFe();
    q.Close();
    q.Open();
    preparaBotoesMDFe();
    if (abreServicoMDFe())
        consultarStatusServicoMDFe();
}

// Besides the refresh button this serves the send and the resolve, which call it before their
// work. The button doubles as a guard: while it is off, a further call returns at once and the
// controls keep their last values.
void TF_eDoc::consultarStatusServicoMDFe()
{
    if (!btnAtualizaStatus->isEnabled())
        return;
    try {
        btnAtualizaStatus->setEnabled(false);
        m_nucleo->exibirLog(QStringLiteral("Consultando Status do Serviço..."), Qt::black);
        const QString retorno = m_nucleo->transporte().get(QStringLiteral("/ManagerAPIWeb/mdfe/status"));
        QString vencido;
        // An expired certificate leaves the button off until the timer of
        // another query gives it back.
        if (verificarCertificadoVencido(retorno, vencido))
            return;
        m_nucleo->validaException(retorno);
        const TStatusServicoMDFe status = lerStatusServicoMDFe(retorno);
        // This label is more than display: the TX2 generator reads the environment from it through
        // ambienteMostrado.
        lblAmbiente->setText(status.ambiente);
        {
            // With signals blocked, showing the service's mode is not mistaken for a request to
            // change it. The remembered index moves along with the box so that both agree.
            const QSignalBlocker bloqueio(comboModo);
            comboModo->setCurrentIndex(status.indiceModo);
            m_ultimoModoPermitido = status.indiceModo;
        }
        // Index 1 is contingency, the mode for which validarSelecaoMDFe demands a reason before a
        // send.
        ui::setShown(GroupBoxMotivoContingencia, status.indiceModo == 1);
        lblSefaz->setText(status.sefaz);
        m_nucleo->limpaLog();
        TimerAtualizaStatus->setEnabled(true);
    } catch (const rtl::AbortException&) {
        throw;
    } catch (const std::exception& e) {
        throw Excecao(MensagemDe(e));
    }
}

// The reply must pass both the error check and validarModo before the window announces the change.
// Anything other than "NORMAL", in any case, counts as contingency and brings up the reason box.
void TF_eDoc::alterarModoMDFe(const QString& descricao)
{
    try {
        m_nucleo->limpaLog();
        m_nucleo->exibirLog(QStringLiteral("Solicitando alteração de modo ..."), Qt::black);
        const QString retorno =
            m_nucleo->transporte().get(QStringLiteral("/ManagerAPIWeb/mdfe/modo?Modo=") +
                                       QString::fromLatin1(net::managerQueryValue(descricao)));
        m_nucleo->exibirLog(QStringLiteral("recuperando retorno ..."), Qt::black);
        m_nucleo->validaException(retorno);
        m_nucleo->validarModo(retorno);
        if (descricao.toUpper() != u"NORMAL") {
            ui::setShown(GroupBoxMotivoContingencia, true);
            ui::MessageDlg(QStringLiteral("Modo de Emissão alterado com sucesso para Contingência ") + u'\r' +
                               QStringLiteral("Informe o Motivo da Contingência."),
                           ui::mtInformation, ui::mbOK);
        } else {
            ui::setShown(GroupBoxMotivoContingencia, false);
            ui::MessageDlg(QStringLiteral("Modo de Emissão alterado com sucesso para Normal"),
                           ui::mtInformation, ui::mbOK);
        }
    } catch (const rtl::AbortException&) {
        throw;
    } catch (const std::exception& e) {
        ui::MessageDlg(
            QStringLiteral(
                "Problemas ao alterar Modo! Verifique a mensagem em vermelho no campo Progresso!") +
                u'\r' + MensagemDe(e),
            ui::mtError, ui::mbOK);
        // The box may already show the mode that was refused. A new status query, if the button is
        // enabled, sets it back to what the service reports.
        consultarStatusServicoMDFe();
    }
}
