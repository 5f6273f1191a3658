/*
 * Drives the e-document window that works through in-process components: one each for NF-e, CT-e
 * and MDF-e, and one for NFC-e made for the note being managed. The constructor takes the shared
 * window, rewires its mode box, buttons and timer, and registers this manager's operations in a
 * fixed order. gerenciarNFe and gerenciarRomaneio then open their queries, arrange tabs and
 * panels, and show the window modally. The text chosen in comboModo becomes an emission form, then
 * a component mode, and the component's state is written back to the labels. The core reached
 * through nucleo() holds the queries and company parameters shared by these steps.
 */
#include "module/edoc_manager/native/U_eDoc_Nativo.h"

#include "module/edoc_manager/core/U_eDoc_Certificado.h"
#include "module/edoc_manager/core/U_eDoc_NotaTecnica.h"
#include "module/edoc_manager/core/U_eDoc_Retorno.h"
#include "module/edoc_manager/cte/U_eDoc_CTeTX2.h"
#include "module/edoc_manager/native/U_eDoc_Nativo_Config.h"
#include "module/edoc_manager/native/U_eDoc_Nativo_Transporte.h"
#include "module/edoc_manager/nfe/U_eDoc_EnvioNFe.h"
#include "module/fiscal_docs/U_eDocContingenciaEPEC.h"
#include "module/fiscal_docs/U_eDoc_Parametros.h"
#include "module/framework/Excecao.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/framework/U_RotinasGlobais_Acesso.h"
#include "module/framework/U_RotinasGlobais_Fiscal.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/edoc/Component.h"
#include "platform/os/Shell.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Timer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardItemModel>

namespace {

constexpr char16_t SemDocumentoProprio[] = u"Nenhum documento eletrônico (Próprio) a ser gerenciado";

std::unique_ptr<DocumentTransport> criaTransporteNativo()
{
    return std::make_unique<TTransporteEdocNativo>();
}

} // namespace

TF_eDoc_Nativo::TF_eDoc_Nativo(db::Database* banco, QWidget* AOwner)
    : TF_eDoc(banco, criaTransporteNativo(), AOwner)
    , m_spdNFe(std::make_unique<edoc::DocumentComponent>(edoc::DocumentKind::Nfe, 0))
    , m_spdCTe(std::make_unique<edoc::DocumentComponent>(edoc::DocumentKind::Cte, 0))
    , m_spdMDFe(std::make_unique<edoc::DocumentComponent>(edoc::DocumentKind::Mdfe, 0))
{
    setObjectName(QStringLiteral("F_eDoc_Nativo"));
    // The cast holds because the base was given the object made by criaTransporteNativo; this is a
    // typed view of that same transport, not a second one.
    m_transporte = static_cast<TTransporteEdocNativo*>(&nucleo().transporte());
    // The hook gives the transport a way to have the company's parameters set; vinculaServico
    // returns at once when they already fit, so calling it often costs little.
    m_transporte->antesDaRequisicao = [this] { vinculaServico(); };

    // The printer comes from the system's list; the service's printing box
    // belongs to the web-API manager.
    ui::setShown(CheckUtilizaImpressaoEdoc, false);
    ui::setShown(ComboBoxImpressoras, false);
    if (QLabel* titulo = GroupBoxEdoc->findChild<QLabel*>(QStringLiteral("LblImpressaoTitulo")))
        ui::setShown(titulo, false);
    // The cast requires the group box to keep a grid layout. The row count is read before anything
    // is added, so label and box share one new row: with rows 0 to 3 in use, both go to row 4.
    auto* grade = static_cast<QGridLayout*>(GroupBoxEdoc->layout());
    const int linha = grade->rowCount();
    auto* titulo = ui::create<QLabel>(GroupBoxEdoc, QStringLiteral("LblImpressorasTitulo"));
    titulo->setText(QStringLiteral("Impressoras"));
    grade->addWidget(titulo, linha, 0);
    cmbImpressoras = ui::create<QComboBox>(GroupBoxEdoc, QStringLiteral("cmbImpressoras"));
    grade->addWidget(cmbImpressoras, linha, 1);
    // activated fires for a choice made by the user, not for setCurrentIndex, so selecting the
    // stored printer from code does not write the preference again.
    connect(cmbImpressoras, &QComboBox::activated, this,
            [this](int) { ui::guard([this] { cmbImpressorasCloseUp(cmbImpressoras); }); });
    LblScanTitulo = GroupBoxEdoc->findChild<QLabel*>(QStringLiteral("LblScanTitulo"));

    // The mode box's close-up, the status button and the EPEC timer follow
    // this manager's rules; the change (the FS-DA guard) stays shared.
    QObject::disconnect(comboModo, &QComboBox::activated, nullptr, nullptr);
    // The box's earlier activated connections were dropped just above; without that, one choice
    // would run two close-up handlers.
    connect(comboModo, &QComboBox::activated, this,
            [this](int) { ui::guard([this] { comboModoCloseUp(comboModo); }); });
    LigaClique(btnAtualizaStatus, [this](QObject*) { atualizarStatusServico(); });
    TimerStandBy->OnTimer = [this](QObject* s) { TimerStandByTimer(s); };
    btnContingencia->setEnabled(true);
    LigaClique(btnContingencia, [this](QObject* s) { btnContingenciaClick(s); });
    ligaAbas();

    // The NF-e operations of the web-API manager talk to its service: this
    // manager's own send, resolve, e-mail, export and print come with their work.
    for (TAbaEdoc aba : {TAbaEdoc::NFe, TAbaEdoc::Romaneio})
        for (TOperacaoEdoc op : {TOperacaoEdoc::Envia, TOperacaoEdoc::Resolve, TOperacaoEdoc::Email,
                                 TOperacaoEdoc::Exporta, TOperacaoEdoc::Imprime, TOperacaoEdoc::Preview})
            nucleo().defineOperacao(aba, op, {});
    // The loop above has emptied these operations on the NF-e and load-list tabs, so registration
    // has to follow it: anything set there earlier would be wiped.
    ligaEnvioNFe();
    ligaCancelamentoNFe();
    ligaInutilizacao();
    ligaNFSe();
    ligaCTe();
    ligaImpressaoEmail();
    // After the print entries: the CT-e preview, e-mail and export.
    ligaCTeDocumentos();
    // After the print entries: the MDF-e tab's print and preview are its own.
    ligaMDFe();
    // After invoicing: the boletos, trips and carriers' e-mails of this manager.
    ligaPosFaturamento();
    // The documents after invoicing: the shared ones under this manager's policy.
    ligaDocumentos();
    // The freight letters: the shared ones, with this manager's barcodes.
    ligaCartaFrete();
    // The cattle purchase order's tab: the NF-e operations of this manager.
    nucleo().repeteOperacoesNFe(TAbaEdoc::OrdemCompra);

    OnShow = [this](QObject* s) { FormShow(s); };
    OnCloseQuery = [this](QObject* s, bool& c) { FormCloseQuery(s, c); };
    // Last on purpose: FormCreate fills and selects in cmbImpressoras, which has to exist by then.
    FormCreate();
}

TF_eDoc_Nativo::~TF_eDoc_Nativo() = default;

void TF_eDoc_Nativo::FormCreate()
{
    // Interval and number of tries come from the NF-e component's configuration file.
    const TConfiguracaoNFeNativo config =
        lerConfiguracaoNFe(ArquivoConfiguracaoComponente(edoc::DocumentKind::Nfe));
    FIntervaloConsultaSefaz = config.intervaloConsulta;
    FNumeroTentativas = config.numeroTentativas;
    // The list is loaded before the preferred printer is selected, because the selection searches
    // the items already in the box.
    carregarImpressoras();
    FNomeImpressora = lerImpressoraPreferida(GetNomeDiretorioTemp());
    selecionarImpressoraPreferida();
}

// Sets the service parameters again only when the company has changed or no server URL is known.
// With company 1 bound and a URL present, a call for company 1 returns at once; a call for company
// 2 sets the parameters and remembers 2. While m_vinculoPDV is set, the binding is left alone
// whatever the company.
void TF_eDoc_Nativo::vinculaServico()
{
    const double empresa = nucleo().empresaAtual();
    if (m_vinculoPDV || (empresa == m_empresaVinculada && !nucleo().ServerURL().isEmpty()))
        return;
    nucleo().setarParametrosEDoc();
    // Remembered after the parameters are set, so an exception above leaves the old company number
    // and the next call tries again.
    m_empresaVinculada = empresa;
}

// Replies and printer.

void TF_eDoc_Nativo::validaException(const QString& retorno) const
{
    // A reply the check does not flag ends here, and the caller goes on using it.
    if (!validaExceptionSemRetornarExcecao(retorno))
        return;
    // Without a delimiter the reply cannot be split into its parts, so it is raised whole, after a
    // space; otherwise the free function of the same name receives it with the delimiter.
    const QString delimitador = m_nucleo->delimitador();
    if (delimitador.isEmpty())
        throw Excecao(u' ' + retorno);
    ::validaException(retorno, delimitador);
}

QString TF_eDoc_Nativo::GetNomeDiretorioTemp() const
{
    return os::shell().tempFolder();
}

void TF_eDoc_Nativo::carregarImpressoras()
{
    // Clearing and refilling moves the current index; the blocker keeps listeners from reacting to
    // those passing values.
    const QSignalBlocker bloqueio(cmbImpressoras);
    cmbImpressoras->clear();
    cmbImpressoras->addItems(listaImpressorasNativo(os::shell().printers()));
}

void TF_eDoc_Nativo::selecionarImpressoraPreferida()
{
    // The names are collected from the box itself, so the index found refers to the box's own
    // rows.
    QStringList lista;
    for (int i = 0; i < cmbImpressoras->count(); ++i)
        lista << cmbImpressoras->itemText(i);
    const QSignalBlocker bloqueio(cmbImpressoras);
    cmbImpressoras->setCurrentIndex(indiceImpressoraPreferida(lista, FNomeImpressora));
}

void TF_eDoc_Nativo::gravarImpressoraPreferida()
{
    // The member is updated together with the stored preference, so a later
    // selecionarImpressoraPreferida picks the same printer.
    FNomeImpressora = cmbImpressoras->currentText();
    ::gravarImpressoraPreferida(GetNomeDiretorioTemp(), FNomeImpressora);
}

void TF_eDoc_Nativo::cmbImpressorasCloseUp(QObject*)
{
    gravarImpressoraPreferida();
}

void TF_eDoc_Nativo::carregarPreferenciasUsuario()
{
    // The row is read for the documents' printing; this manager never stores
    // it. A user without one gets a row started with its key drawn at once.
    m_preferencia = carregarPreferenciaImpressao(nucleo().banco());
    if (!m_preferencia.existe)
        m_preferencia.id = ProximoSequencial(QStringLiteral("KORDA.SQ_USUARIO_PREFERENCIAS"));
}

// Creation, showing and closing.

void TF_eDoc_Nativo::FormShow(QObject*)
{
    // The alert starts hidden at each showing, and stays so for a received document, which returns
    // before the contingency steps.
    ui::setShown(pnlAlerta, false);
    pnlAlerta->setEnabled(false);
    carregarPreferenciasUsuario();
    // A received document is only viewed, so the button rules and contingency checks below do not
    // apply to it.
    if (visualizadorDocumentoRecebido()) {
        ui::setShown(GroupBoxEdoc, false);
        return;
    }
    const TAbaEdoc aba = abaMostrada();
    db::Query& nfe = nucleo().Q_NFe();
    // The row must have both ORIGEM and SITUACAO equal to "A". The Active and IsEmpty tests come
    // first so that the fields are read only from an open query with a row.
    ui::setShown(BtnCertificados, aba == TAbaEdoc::NFe && nfe.Active() && !nfe.IsEmpty() &&
                                      nfe.FieldByName(QStringLiteral("ORIGEM")).AsString() == u"A" &&
                                      nfe.FieldByName(QStringLiteral("SITUACAO")).AsString() == u"A");
    ui::setShown(btnDocumentos, aba == TAbaEdoc::NFe || aba == TAbaEdoc::Romaneio ||
                                    aba == TAbaEdoc::Viagem || aba == TAbaEdoc::CTe || aba == TAbaEdoc::NFSe);
    ui::setShown(btnTermoCompromisso, aba == TAbaEdoc::Romaneio);
    carregarPreferenciasUsuario();
    ui::setShown(BtnMonitoramento, nucleo().utilizaSistemaMonitoramento);
    // Refreshes each registered button against the tab and row now shown.
    for (auto it = m_botoes.cbegin(); it != m_botoes.cend(); ++it)
        atualizaBotao(it.key());
    // This call may abort after its own warning. Catching the abort here lets the window still
    // open; other exceptions go on to the caller.
    try {
        HabilitarControleContingenciaEPEC(true);
    } catch (const rtl::AbortException&) {
        // The warning has been shown: the window opens without the alert,
        // and FS-DA counts as not permitted.
        nucleo().vPermiteContigenciaFSDA = false;
        return;
    }
    // The indicators follow the mode selected in the box, while the FS-DA permission is read again
    // for the current company, since it can differ between companies.
    TrataIndicadoresContingencia(formaEmissaoSelecionada());
    nucleo().vPermiteContigenciaFSDA = nucleo().permiteContingenciaFSDA(nucleo().empresaAtual());
}

void TF_eDoc_Nativo::FormCloseQuery(QObject*, bool& CanClose)
{
    // Overwrites whatever value arrived, so this manager does not hold the window open.
    CanClose = true;
}

// Entry points.

void TF_eDoc_Nativo::parametroControleDataFaturamento(int pParametroDataFaturamento,
                                                      const QString& pDataFaturamento, int pCodigoEmpresa)
{
    TF_eDoc::parametroControleDataFaturamento(pParametroDataFaturamento, pDataFaturamento, pCodigoEmpresa);
}

void TF_eDoc_Nativo::fncSetIdentificador(const QString& pIdentificador)
{
    TF_eDoc::fncSetIdentificador(pIdentificador);
}

void TF_eDoc_Nativo::fncSetEmitenteCTe(double pEmitente)
{
    nucleo().FEmitente_CTe = pEmitente;
}

db::Query& TF_eDoc_Nativo::selecionarNFe()
{
    return TF_eDoc::selecionarNFe();
}

db::Query& TF_eDoc_Nativo::Q_NFeSelecionada()
{
    return TF_eDoc::Q_NFeSelecionada();
}

// The layout for a company that does not use NF-e: the transmission and certificate panels give
// way to the printing panel. Both gerenciarNFe and gerenciarRomaneio use it.
void TF_eDoc_Nativo::layoutSomenteImpressao()
{
    ui::setShown(Panel1, false);
    ui::setShown(Pnl_Impressao, true);
    ui::setShown(pnlVerificaCertificado, false);
    // The form's own cancellation only for the load list's invoices, as
    // after every printed-note cancellation.
    habilitaControlesImpressao(true, false);
    // The width is kept and the height loses the space of the hidden panel: a hint of 100 pixels
    // gives 507. The hint can still be read while the panel is hidden.
    resize(width(), 607 - Panel1->sizeHint().height());
}

void TF_eDoc_Nativo::prepararEmpresaNFe()
{
    // The parameters are opened first because the certificate check takes its notice days from
    // them and the contingency reasons are read from the same row.
    nucleo().abreParametros(nucleo().empresaAtual());
    VerificaVencimentoCertificado(QStringLiteral("nfe"));
    db::Query& p = nucleo().Q_Parametros();
    carregarMotivosContingencia(
        p.IsEmpty() ? QString() : p.FieldByName(QStringLiteral("EDOC_MOTIVOS_CONTINGENCIA")).AsString());
    carregarModosNFe();
    consultarStatusServicoNFe();
    // The reason box and the environment label are taken from the component itself, not from the
    // mode list just loaded.
    mostraMotivoContingencia(*m_spdNFe);
    mostraAmbiente(*m_spdNFe);
}

// Manages one invoice modally and returns its id and status as the query holds them after the
// window closes. When there is nothing to manage, the window is not shown and the result keeps its
// initial values.
TNFe TF_eDoc_Nativo::gerenciarNFe(int id_nota_fiscal)
{
    TNFe resultado;
    // A scope guard: its destructor clears the flag on each way out, the early returns and
    // exceptions included, so it does not carry over to the next document.
    struct LimpaGuia {
        EdocManagerCore& n;
        ~LimpaGuia() { n.V_ExistGuiaRecolhimento = false; }
    } limpaGuia{nucleo()};

    // Hides the other tabs so that tests such as modoCTe and abaMostrada see the NF-e tab as the
    // one in use.
    for (TAbaEdoc aba : {TAbaEdoc::DFe, TAbaEdoc::MDFe, TAbaEdoc::CTe, TAbaEdoc::NFSe, TAbaEdoc::OrdemCompra,
                         TAbaEdoc::Viagem, TAbaEdoc::Romaneio})
        nucleo().mostraAba(aba, false);
    ui::setShown(btnExportaRomaneioExcel, false);
    nucleo().mostraAba(TAbaEdoc::NFe, true);
    PageControl1->setActivePage(TabSheetNFe);
    ui::setShown(Panel4, false);
    ui::setShown(btnComprovante, true);

    nucleo().abreNFe(id_nota_fiscal);
    db::Query& nfe = nucleo().Q_NFe();
    if (nfe.IsEmpty())
        ui::MessageDlg(QStringLiteral("Não foi encontrado nenhum documento eletrônico a ser gerenciado"),
                       ui::mtWarning, ui::mbOK);
    // Model 65 is the NFC-e. The emptiness test comes first, so the model is not looked up for a
    // note that was not found.
    FIs_NFCe = !nfe.IsEmpty() && nucleo().modeloDocumentoNFe(id_nota_fiscal) == u"65";
    // Any NFC-e component from an earlier call is dropped first. The new one is made for the
    // company of this note, so it cannot be created once in the constructor like the other three.
    m_spdNFCe.reset();
    if (FIs_NFCe)
        m_spdNFCe = CriaComponenteNFCe(int(nfe.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsInteger()));
    if (!nucleo().queryDocumentoAtual())
        return resultado;

    // Shared by the viewer and the own-document branches. An NFC-e uses its own mode list, status
    // query and component, and hides the contingency reason box; the other notes follow the NF-e
    // component.
    auto modosEStatus = [this] {
        if (FIs_NFCe) {
            carregarModosNFCe();
            consultarStatusServicoNFCe();
            ui::setShown(GroupBoxMotivoContingencia, false);
            mostraAmbiente(*m_spdNFCe);
        } else {
            carregarModosNFe();
            consultarStatusServicoNFe();
            mostraMotivoContingencia(*m_spdNFe);
            mostraAmbiente(*m_spdNFe);
        }
    };

    // For a received document the certificate and parameters are prepared only if the company uses
    // NF-e; the emission group stays hidden in both cases.
    if (visualizadorDocumentoRecebido()) {
        preparaVisualizador();
        if (nucleo().empresaUtilizaNFe()) {
            nucleo().abreParametros(nucleo().empresaAtual());
            VerificaVencimentoCertificado(QStringLiteral("nfe"));
            ui::setShown(pnlVerificaCertificado, true);
            ui::setShown(Pnl_Impressao, false);
            resize(width(), 531);
        }
        ui::setShown(GroupBoxEdoc, false);
        modosEStatus();
    } else if (!nfe.IsEmpty()) {
        // The cancellation group belongs to a note already in "C"; atualizarListaSelecionados
        // applies the same test after a document is processed.
        ui::setShown(GroupCancelamento, nfe.FieldByName(QStringLiteral("SITUACAO")).AsString() == u"C");
        if (!nucleo().empresaUtilizaNFe()) {
            layoutSomenteImpressao();
        } else {
            nucleo().abreParametros(nucleo().empresaAtual());
            VerificaVencimentoCertificado(QStringLiteral("nfe"));
            ui::setShown(pnlVerificaCertificado, true);
            db::Query& p = nucleo().Q_Parametros();
            carregarMotivosContingencia(
                p.IsEmpty() ? QString()
                            : p.FieldByName(QStringLiteral("EDOC_MOTIVOS_CONTINGENCIA")).AsString());
            ui::setShown(Panel1, true);
            ui::setShown(Pnl_Impressao, false);
            resize(width(), 605);
        }
        // The flag starts false for this note before the check below runs, and limpaGuia clears it
        // again on the way out.
        nucleo().V_ExistGuiaRecolhimento = false;
        verificaGuiaRecolhimentoNFe();
        modosEStatus();
    } else {
        // Reached when the query has no row and the window is not a viewer of received documents.
        ui::MessageDlg(QString::fromUtf16(SemDocumentoProprio), ui::mtWarning, ui::mbOK);
        return resultado;
    }
    ShowModal();
    // Tested again because the work done in the modal window may have closed or emptied the query.
    // The fields come from the row that is current at closing, so a change of status made in the
    // window reaches the caller.
    if (nfe.Active() && !nfe.IsEmpty()) {
        resultado.id_nota = int(nfe.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsInteger());
        resultado.situacao = nfe.FieldByName(QStringLiteral("SITUACAO")).AsString();
        resultado.descricao_situacao = nfe.FieldByName(QStringLiteral("DESCRICAO_SITUACAO")).AsString();
    }
    return resultado;
}

// Shows the load list's invoices modally, with the trips and manifests of its current row on their
// own tabs. Nothing is shown when the load list cannot be opened.
void TF_eDoc_Nativo::gerenciarRomaneio()
{
    // Declared first, so it is destroyed last, after the modal window as well as on the early
    // return.
    TLimpezaRomaneio limpeza{*this};

    nucleo().mostraSomente(TAbaEdoc::Romaneio);
    PageControl1->setActivePage(TabSheetRomaneio);
    ui::setShown(btnExportaRomaneioExcel, true);
    ui::setShown(btnComprovante, true);
    ui::setShown(Panel4, true);
    if (!nucleo().abreRomaneio())
        return;
    // The certificate, modes and status are prepared only for a company that uses NF-e; otherwise
    // the window is reduced to printing.
    if (!nucleo().empresaUtilizaNFe()) {
        layoutSomenteImpressao();
    } else {
        ui::setShown(pnlVerificaCertificado, true);
        prepararEmpresaNFe();
        ui::setShown(Panel1, true);
        ui::setShown(Pnl_Impressao, false);
        resize(width(), 600);
    }
    // The trips and manifests of the load list of the current row, on their
    // own tabs; again at every entry, whatever load list the window last showed.
    const int sequencial =
        int(nucleo().Q_Romaneio().FieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).AsInteger());
    carregarViagemRomaneio(sequencial);
    verificarMDFeRomaneioViagem(sequencial, 0);
    ShowModal();
}

// Modes and status.

TFormaEmissao TF_eDoc_Nativo::formaEmissaoSelecionada() const
{
    // With no entry selected the form is worked out from an empty name.
    TFormaEmissao f =
        formaEmissaoNativa(comboModo->currentIndex() < 0 ? QString() : comboModo->currentText());
    // The selection says nothing about the reason, which is read separately from its own box, so
    // the field is handed out empty.
    f.MotivoContingencia.clear();
    return f;
}

TFormaEmissao TF_eDoc_Nativo::formaEmissaoCTeSelecionada() const
{
    // Here "nothing selected" travels as an empty optional, which the rule can tell apart from an
    // entry with empty text.
    return formaEmissaoCTeNativa(
        comboModo->currentIndex() < 0 ? std::nullopt : std::optional<QString>(comboModo->currentText()));
}

bool TF_eDoc_Nativo::modoCTe() const
{
    // A visible CT-e tab is enough, but the trip tab must also be the active page: it can stand
    // beside the load list, and with the load-list page in front the mode and status still concern
    // NF-e.
    return m_nucleo->abaVisivel(TAbaEdoc::CTe) ||
           (m_nucleo->abaVisivel(TAbaEdoc::Viagem) && PageControl1->activePage() == TabSheetViagem);
}

void TF_eDoc_Nativo::aplicarListaModos(const TListaModos& lista)
{
    // Refilling the box is not a change of mode by the user, so its signals are held back until
    // the first entry is selected.
    const QSignalBlocker bloqueio(comboModo);
    comboModo->clear();
    comboModo->addItems(lista.modos);
    comboModo->setCurrentIndex(0);
    // Kept in step with the index just set: the first entry is the mode to go back to.
    m_ultimoModoPermitido = 0;
    // A list without a title leaves the label as it was.
    if (!lista.tituloScan.isEmpty() && LblScanTitulo)
        LblScanTitulo->setText(lista.tituloScan);
}

void TF_eDoc_Nativo::carregarModosNFe()
{
    aplicarListaModos(modosNFeNativo(m_spdNFe->uf));
}

void TF_eDoc_Nativo::carregarModosNFCe()
{
    aplicarListaModos(modosNFCeNativo());
}

void TF_eDoc_Nativo::carregarModosCTe()
{
    aplicarListaModos(modosCTeNativo(m_spdCTe->uf));
    // Done after the list is filled, because filling replaces the items and with them any disabled
    // state.
    if (!nucleo().vPermiteContigenciaFSDA)
        desabilitaFSDA();
}

void TF_eDoc_Nativo::mostraMotivoContingencia(const edoc::DocumentComponent& componente)
{
    // Any mode other than Normal counts as contingency and asks for a reason.
    ui::setShown(GroupBoxMotivoContingencia, componente.operationMode() != edoc::OperationMode::Normal);
}

void TF_eDoc_Nativo::mostraAmbiente(const edoc::DocumentComponent& componente)
{
    // Whatever is not production reads as "Homologação". dataVigenciaNotaTecnicaMDFe later takes
    // the first letter of this text, so the wording is also data.
    lblAmbiente->setText(componente.environment == edoc::Environment::Production
                             ? QStringLiteral("Produção")
                             : QStringLiteral("Homologação"));
}

void TF_eDoc_Nativo::mostraStatus(const TStatusNativo& status)
{
    lblSefaz->setText(status.sefaz);
    lblScan->setText(status.scan);
}

void TF_eDoc_Nativo::consultarStatusServicoNFe()
{
    mostraStatus(::consultarStatusServicoNFe(*m_spdNFe));
}

void TF_eDoc_Nativo::consultarStatusServicoNFCe()
{
    // Does nothing unless an NFC-e is being managed, and fills only the first status label.
    if (m_spdNFCe)
        lblSefaz->setText(::consultarStatusServicoNFCe(*m_spdNFCe).sefaz);
}

void TF_eDoc_Nativo::consultarStatusServicoCTe()
{
    mostraStatus(::consultarStatusServicoCTe(*m_spdCTe));
}

void TF_eDoc_Nativo::consultarStatusServicoMDFe()
{
    mostraStatus(::consultarStatusServicoMDFe(*m_spdMDFe));
}

void TF_eDoc_Nativo::comboModoCloseUp(QObject*)
{
    // A refused FS-DA choice puts the box back on the first entry before the warning. The inner
    // block ends the signal blocking before the dialog opens.
    if (!nucleo().vPermiteContigenciaFSDA && entradaFSDA(comboModo->currentText())) {
        {
            const QSignalBlocker bloqueio(comboModo);
            comboModo->setCurrentIndex(0);
        }
        m_ultimoModoPermitido = 0;
        ui::MessageDlg(QStringLiteral("O Modo \"FS-DA\" está desabilitado nos Parâmetros Comerciais."),
                       ui::mtWarning, ui::mbOK);
        // Ends the action here, so the confirmation below is not asked and the component's mode is
        // not touched.
        rtl::Abort();
    }
    if (ui::MessageDlg(QStringLiteral("Deseja realmente mudar o Modo de Transmissão?"), ui::mtConfirmation,
                       ui::mbYesNo) != ui::mrYes)
        return;
    // The component changes only from here on, after the user's yes.
    alterarModoFacade();
}

// Passes the chosen mode to the component of the document kind in use: CT-e first, then MDF-e, and
// NF-e when neither applies. Only the NF-e path refreshes the EPEC control afterwards.
void TF_eDoc_Nativo::alterarModoFacade()
{
    if (modoCTe()) {
        alterarModoCTe(formaEmissaoCTeSelecionada().descricao);
        return;
    }
    if (abaMDFeAtiva()) {
        alterarModoMDFe(modoEmissaoMDFe().descricao);
        return;
    }
    alterarModoNFe(formaEmissaoSelecionada().descricao);
    HabilitarControleContingenciaEPEC(true);
}

// Switches the component and words the outcome; the box of reasons shows
// while the mode is a contingency one.
void alteraModoComponente(edoc::DocumentComponent& componente, std::optional<edoc::OperationMode> modo,
                          const QString& nome, QComboBox* motivos, QGroupBox* grupoMotivo)
{
    try {
        // An empty mode leaves the component as it is; the box and the message below follow the
        // mode the component then reports.
        if (modo) {
            componente.setOperationMode(*modo);
            // Back in Normal no reason applies, so the earlier choice is cleared and cannot
            // accompany a later document.
            if (*modo == edoc::OperationMode::Normal)
                motivos->setCurrentIndex(-1);
        }
        // Read back from the component rather than taken from the argument, so the screen shows
        // the mode really in force.
        const bool contingencia = componente.operationMode() != edoc::OperationMode::Normal;
        ui::setShown(grupoMotivo, contingencia);
        if (contingencia)
            ui::MessageDlg(QStringLiteral("Modo de Emissão alterado com sucesso para Contingência ") + nome +
                               u'\r' + QStringLiteral("Informe o Motivo da Contingência."),
                           ui::mtInformation, ui::mbOK);
        else
            ui::MessageDlg(QStringLiteral("Modo de Emissão alterado com sucesso para Normal"),
                           ui::mtInformation, ui::mbOK);
    } catch (const rtl::AbortException&) {
        // An abort passes on untouched; the handler below would turn it into an error box.
        throw;
    } catch (const std::exception& e) {
        ui::MessageDlg(
            QStringLiteral(
                "Problemas ao alterar Modo! Verifique a mensagem em vermelho no campo Progresso!\r") +
                MensagemDe(e),
            ui::mtError, ui::mbOK);
    }
}

void TF_eDoc_Nativo::alterarModoNFe(const QString& nome)
{
    // NF-e and CT-e share the same reason box, so switching either component shows, hides or
    // clears it for both.
    alteraModoComponente(*m_spdNFe, modoNFeDoNome(nome), nome, ComboBoxMotivoContingencia,
                         GroupBoxMotivoContingencia);
}

void TF_eDoc_Nativo::alterarModoCTe(const QString& nome)
{
    alteraModoComponente(*m_spdCTe, modoCTeDoNome(nome), nome, ComboBoxMotivoContingencia,
                         GroupBoxMotivoContingencia);
}

void TF_eDoc_Nativo::atualizarStatusServico()
{
    // For a company in this country no status is queried, whatever tab is shown.
    if (ConfiguracaoRotinas(QStringLiteral("CODIGO_PAIS_EMPRESA")).toInt() == CodigoPaisIvaIncluso)
        return;
    try {
        // The first kind that matches is queried. The last test skips NF-e when the MDF-e tab is
        // visible without the NF-e or load-list tab: MDF-e beside the load list still queries
        // NF-e, while MDF-e alone, not active, queries nothing.
        if (modoCTe())
            atualizarStatusCTe();
        else if (modoNFSe())
            atualizarStatusNFSe();
        else if (abaMDFeAtiva())
            atualizarStatusMDFe();
        else if (!nucleo().abaVisivel(TAbaEdoc::MDFe) || nucleo().abaVisivel(TAbaEdoc::NFe) ||
                 nucleo().abaVisivel(TAbaEdoc::Romaneio))
            atualizarStatusNFe();
    } catch (const rtl::AbortException&) {
        throw;
    } catch (const std::exception& e) {
        // A failed query is reported in red in the progress log instead of a dialog, so it does
        // not stop the user's work.
        nucleo().exibirLog(MensagemDe(e), Qt::red);
    }
}

namespace {

// Whether the server's date and time is not later than the certificate's expiry.
bool certificadoValido(const edoc::DocumentComponent& componente)
{
    // Uses the server's clock, so a wrong clock on the workstation does not change the answer. The
    // limit is inclusive: an expiry at 10:00:00 is still valid at 10:00:00 and no longer at
    // 10:00:01.
    return DataHoraServidor() <= rtl::FromQDateTime(componente.certificateExpiry());
}

} // namespace

void TF_eDoc_Nativo::atualizarStatusNFe()
{
    // The button doubles as a lock: it is disabled below before the query, so further calls return
    // here until it is enabled again.
    if (ConfiguracaoRotinas(QStringLiteral("CODIGO_PAIS_EMPRESA")).toInt() == CodigoPaisIvaIncluso ||
        !btnAtualizaStatus->isEnabled())
        return;
    // Forms 5 and 4 leave before the button is disabled, so it stays usable for them.
    const int forma = formaEmissaoSelecionada().codigo;
    if (forma == 5 || forma == 4)
        return;
    try {
        btnAtualizaStatus->setEnabled(false);
        nucleo().exibirLog(QStringLiteral("Consultando Status do Serviço..."), Qt::black);
        consultarStatusServicoNFe();
        if (certificadoValido(*m_spdNFe)) {
            // The timer is switched off, not just left alone, in EPEC mode. This and the clearing
            // of the log happen only while the certificate is valid.
            TimerAtualizaStatus->setEnabled(m_spdNFe->operationMode() != edoc::OperationMode::Epec);
            nucleo().limpaLog();
        }
    } catch (const std::exception& e) {
        // Raised again with just the message text, which atualizarStatusServico writes to the log.
        throw Excecao(MensagemDe(e));
    }
}

void TF_eDoc_Nativo::atualizarStatusCTe()
{
    // The same lock as for NF-e: a disabled button turns the call away.
    if (!btnAtualizaStatus->isEnabled())
        return;
    try {
        btnAtualizaStatus->setEnabled(false);
        nucleo().exibirLog(QStringLiteral("Consultando Status do Serviço..."), Qt::black);
        consultarStatusServicoCTe();
        // Unlike the NF-e path, the timer starts here in whichever mode the component is, and the
        // log line stays.
        if (certificadoValido(*m_spdCTe))
            TimerAtualizaStatus->setEnabled(true);
    } catch (const std::exception& e) {
        throw Excecao(MensagemDe(e));
    }
}

void TF_eDoc_Nativo::TimerStandByTimer(QObject*)
{
    // Each tick evaluates the indicators again for the mode selected at that moment.
    TrataIndicadoresContingencia(formaEmissaoSelecionada());
}

void TF_eDoc_Nativo::btnContingenciaClick(QObject*)
{
    // EPEC transmission starts only from the Normal mode. The name is compared in capitals, so
    // "Normal" and "NORMAL" both pass.
    if (formaEmissaoSelecionada().descricao.toUpper() != u"NORMAL") {
        ui::MessageDlg(QStringLiteral("A forma de emissão deve estar no Modo Normal para realizar as "
                                      "transmissões. Por Favor Verifique"),
                       ui::mtWarning, ui::mbOK);
        rtl::Abort();
    }
    // The dialog works for the manager that opened it, which outlives it.
    const std::shared_ptr<IImplementsEdoc> gerenciador(std::shared_ptr<void>(),
                                                       static_cast<IImplementsEdocNativo*>(this));
    // The pointer handed over has an empty owner, so releasing it deletes nothing and the window
    // keeps its own lifetime. The dialog lives on the stack and is modal, so it is gone before
    // this method returns.
    TF_eDocContingenciaEPEC dialogo(nucleo().banco(), gerenciador, this);
    dialogo.ShowModal();
}

void TF_eDoc_Nativo::VerificaVencimentoCertificado(const QString& tipo)
{
    lblInfoCertificado->clear();
    try {
        db::Query& p = nucleo().Q_Parametros();
        // Without an open parameter row the notice period is 50 days.
        const int dias = !p.Active() || p.IsEmpty()
                             ? 50
                             : int(p.FieldByName(QStringLiteral("QTD_DIAS_NOTIFICACAO")).AsInteger());
        // A type other than the three names gives no component, and so an empty date below.
        edoc::DocumentComponent* componente = tipo == u"nfe"    ? m_spdNFe.get()
                                              : tipo == u"cte"  ? m_spdCTe.get()
                                              : tipo == u"mdfe" ? m_spdMDFe.get()
                                                                : nullptr;
        // Qt turns an invalid date into an empty text, so a component without an expiry date and a
        // missing component both end in the "not found" message.
        const QString data =
            componente ? componente->certificateExpiry().date().toString(QStringLiteral("dd/MM/yyyy"))
                       : QString();
        if (data.isEmpty()) {
            lblInfoCertificado->setText(QStringLiteral("Data de Validade do Certificado não encontrada!"));
            return;
        }
        const TAvisoCertificado aviso = avisoVencimentoCertificado(nucleo().banco(), data, dias);
        lblInfoDataCertificado->setText(aviso.data);
        lblInfoCertificado->setText(aviso.texto);
        // An empty style sheet removes the red left by an earlier check.
        lblInfoDataCertificado->setStyleSheet(aviso.vermelho ? QStringLiteral("color: red;") : QString());
    } catch (const std::exception& e) {
        // A certificate that cannot be read is reported and the method returns normally, so the
        // window still opens for other work.
        ui::MessageDlg(QStringLiteral("Não foi possível localizar o certificado digital. Favor verifique o "
                                      "parâmetro \"caminho do certificado\"!\r") +
                           MensagemDe(e),
                       ui::mtError, ui::mbOK);
    }
}

// Reads the CT-e configuration through the transport and answers "NORMAL" or "CONTINGENCIA". The
// environment label, mode box and reason box are changed only for FS-DA.
QString TF_eDoc_Nativo::retornaModoCTe()
{
    const QString retorno = nucleo().transporte().get(QStringLiteral("/ManagerAPIWeb/cte/modo?getconfig"));
    // An error reply raises here, before its text could be mistaken for a configuration without
    // FS-DA.
    validaException(retorno);
    if (!retorno.toUpper().contains(u"MODOOPERACAO=FSDA"))
        return QStringLiteral("NORMAL");
    // Works on a copy in which both separators become spaces, leaving the reply as received.
    QString ambiente = retorno;
    ambiente.replace(u'|', u' ');
    ambiente.replace(QStringLiteral("#$"), QStringLiteral(" "));
    const qsizetype p = ambiente.indexOf(QStringLiteral("AMBIENTE="), 0, Qt::CaseInsensitive);
    // "AMBIENTE=" has 9 characters, so the digit sits 9 places after its start. In
    // "MODOOPERACAO=FSDA|AMBIENTE=2" the name starts at 18 and position 27 holds "2", giving
    // "Homologação". If the name is missing or ends the text, the character is null and the label
    // reads "Produção".
    const QChar digito = p < 0 || p + 9 >= ambiente.size() ? QChar() : ambiente.at(p + 9);
    lblAmbiente->setText(digito == u'2' ? QStringLiteral("Homologação") : QStringLiteral("Produção"));
    // The second entry is selected only if the list has one.
    if (comboModo->count() > 1)
        comboModo->setCurrentIndex(1);
    ui::setShown(GroupBoxMotivoContingencia, true);
    return QStringLiteral("CONTINGENCIA");
}

// Replies of the authority.

TRetornoManager TF_eDoc_Nativo::consultarSituacaoNFe(const QString& chave, double id)
{
    return ::consultarSituacaoNFe(nucleo().banco(), *m_spdNFe, chave, id);
}

void TF_eDoc_Nativo::aplicarSituacaoNFe(const TRetornoManager& retorno, bool reenviar)
{
    // The free function applies the reply and calls back for what needs this window: the reason,
    // sending again and recording a cancellation. The callbacks capture this window, and the
    // structure lasts only for this call.
    TAcoesSituacaoNFe acoes;
    // Read from the box when asked for, not when the structure is built.
    acoes.motivoContingencia = [this] { return motivoContingenciaSelecionado(); };
    acoes.reenviarNFe = [this](const QString& id, const QString& chave) { reenviarNFe(id, chave); };
    acoes.cancelarNFe = [this](const TRetornoManager& r) { gravarNFeCancelada(r); };
    ::aplicarSituacaoNFe(nucleo().banco(), retorno, reenviar, acoes);
}

void TF_eDoc_Nativo::registrarLogRetorno(const TRetornoManager& retorno, const QString& tipo)
{
    exibirRetornoDocumento(nucleo(), retorno, tipo);
}

void TF_eDoc_Nativo::atualizarListaSelecionados(db::Dataset& processados)
{
    // Marks are restored first; the cancellation group is then set from the row that is current
    // afterwards.
    nucleo().remarcarSelecionados(processados);
    db::Query& nfe = nucleo().Q_NFe();
    if (abaMostrada() == TAbaEdoc::NFe && nfe.Active() && !nfe.IsEmpty())
        ui::setShown(GroupCancelamento, nfe.FieldByName(QStringLiteral("SITUACAO")).AsString() == u"C");
}

double TF_eDoc_Nativo::dataVigenciaNotaTecnicaMDFe(const QString& codigo, double versao, int idMdfe) const
{
    // empresa and modelo are filled by the lookup below and mean nothing if it fails.
    double empresa = 0;
    QString modelo;
    // When the manifest's company and model cannot be found, 1 January 2021 is returned as the
    // date in force.
    if (!m_nucleo->empresaModeloMDFe(idMdfe, empresa, modelo))
        return rtl::EncodeDate(2021, 1, 1);
    // The environment is the first letter of the label: "Produção" gives "P" and "Homologação"
    // gives "H". A label not yet filled counts as "P".
    const QString ambiente =
        lblAmbiente->text().isEmpty() ? QStringLiteral("P") : lblAmbiente->text().left(1);
    return dataVigenciaNotaTecnica(m_nucleo->banco(), codigo, modelo, ambiente, versao, empresa);
}

void RegistraGerenciadorEdocNativo()
{
    // Registers a factory, so no window is built here; each call of it creates a new manager that
    // belongs to the caller.
    RegistraGerenciadorNativo([] { return std::unique_ptr<IImplementsEdocNativo>(new TF_eDoc_Nativo()); });
}
