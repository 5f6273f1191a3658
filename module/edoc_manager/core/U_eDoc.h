#pragma once

#include "module/edoc_manager/core/U_eDoc_Modos.h"
#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/edoc_manager/cte/U_eDoc_AverbacaoSeguro.h"
#include "module/edoc_manager/cte/U_eDoc_EnvioCTe.h"
#include "module/edoc_manager/mdfe/U_eDoc_EnvioMDFe.h"
#include "module/edoc_manager/nfe/U_eDoc_EnvioNFe.h"
#include "module/edoc_manager/nfse/U_eDoc_EnvioNFSe.h"
#include "module/edoc_manager/prints/U_eDoc_Preferencias.h"
#include "module/fiscal_docs/U_ImplementsEdoc.h"
#include "module/fiscal_docs/U_eDocCancelamento.h"
#include "module/framework/C_Single_Form.h"

#include <QMap>
#include <QRect>

#include <memory>

class QAction;
class QCheckBox;
class QMenu;
class TArquivosExpedicao;
class TBoletosFaturamento;
class TF_eDocImpressaoBoleto;
class TRelatoriosDocumentos;
class TAbastecimentoViagem;
class TCartaFrete;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;
class QWidget;
struct TEnvioCancelamentoNFe;
class TeDocNFCe;
struct TStatusNFCe;
enum class TTipoEnvioNFCe;
enum class TTipoConexao;
namespace db {
class DataSource;
class Database;
} // namespace db
namespace ui {
class DataEdit;
class DataGrid;
class PageControl;
class Timer;
} // namespace ui

// The e-document manager window over the document-manager web API: one tab
// per kind of work, the operations on the selected documents, the log and
// the service's state. The engine (EdocManagerCore) holds the lists, the
// log, the selection and the service client; this form shows it.
class TF_eDoc : public TF_Single_Form5, public IImplementsEdoc, public IGerenciadorCancelamento {
    Q_OBJECT
public:
    // Without a database the module's shared one; without a transport the
    // document-manager HTTP client.
    explicit TF_eDoc(db::Database* banco = nullptr, std::unique_ptr<DocumentTransport> transporte = nullptr,
                     QWidget* AOwner = nullptr);
    ~TF_eDoc() override;

    EdocManagerCore& nucleo() { return *m_nucleo; }

    ui::PageControl* PageControl1 = nullptr;
    QWidget* TabSheetNFe = nullptr;
    QWidget* TabSheetCTe = nullptr;
    QWidget* TabSheetNFSe = nullptr;
    QWidget* TabSheetRomaneio = nullptr;
    QWidget* TabSheetOrdemCompra = nullptr;
    QWidget* TabSheetViagem = nullptr;
    QWidget* TabSheetMDFe = nullptr;
    QWidget* TabSheetDFe = nullptr;
    QGroupBox* GroupCancelamento = nullptr;
    // The access keys of the NF-e and DFe tabs and the menu their click opens.
    ui::DataEdit* DBText4 = nullptr;
    ui::DataEdit* DBText18 = nullptr;
    QMenu* ppChaveAcesso = nullptr;
    QAction* CopiarChaveAcesso1 = nullptr;
    void DBText4Click(QObject* Sender);
    void CopiarChaveAcesso1Click(QObject* Sender);
    ui::DataGrid* DBTVRomaneio = nullptr;
    ui::DataGrid* DBTVNotasDestinadas = nullptr;
    ui::DataGrid* cxGridDBTCTeAvulso = nullptr;
    ui::DataGrid* cxGridDBTViagem = nullptr;

    QWidget* Panel4 = nullptr;
    QPushButton* b_SelecionarTodos = nullptr;
    QPushButton* b_DesmarcarTodos = nullptr;
    QPushButton* b_InverterSelecao = nullptr;
    QPushButton* btnExportaRomaneioExcel = nullptr;

    QWidget* Panel1 = nullptr;
    QLabel* LblOperacoes = nullptr;
    QLabel* LblDanfeDacte = nullptr;
    QLabel* LblExtras = nullptr;
    QPushButton* btnEnvia = nullptr;
    QPushButton* btnResolve = nullptr;
    QPushButton* btnCancela = nullptr;
    QPushButton* btnImprime = nullptr;
    QPushButton* btnPreview = nullptr;
    QPushButton* btnReenvia = nullptr;
    QPushButton* btnExporta = nullptr;
    QPushButton* btnInutiliza = nullptr;
    QPushButton* btnDocumentos = nullptr;
    QPushButton* BtnCertificados = nullptr;
    QPushButton* btnComprovante = nullptr;
    QPushButton* btnEncerra = nullptr;
    QPushButton* BtnMonitoramento = nullptr;
    QPushButton* btnTermoCompromisso = nullptr;

    QWidget* Pnl_Impressao = nullptr;
    QPushButton* btnImprimeNota = nullptr;
    QPushButton* BtnCancelaIntegral = nullptr;
    QPushButton* BtnCancelaFormulario = nullptr;
    QPushButton* btnComprovantePy = nullptr;
    QPushButton* btnDocumentosPy = nullptr;
    QLabel* lblInfoDataCertificado = nullptr;

    QWidget* pnlGerenciador = nullptr;
    QGroupBox* GroupBoxProgresso = nullptr;
    QTextEdit* RichProgresso_ = nullptr;
    QGroupBox* GroupBoxEdoc = nullptr;
    QLabel* lblAmbiente = nullptr;
    QComboBox* comboModo = nullptr;
    QLabel* lblSefaz = nullptr;
    QLabel* lblScan = nullptr;
    QGroupBox* GroupBoxMotivoContingencia = nullptr;
    QComboBox* ComboBoxMotivoContingencia = nullptr;
    QCheckBox* CheckUtilizaImpressaoEdoc = nullptr;
    QComboBox* ComboBoxImpressoras = nullptr;
    QPushButton* btnAtualizaStatus = nullptr;
    QWidget* pnlStatusComunicacaoManager = nullptr;
    QPlainTextEdit* MemoMensagemFalhaComunicacao = nullptr;
    QWidget* pnlVerificaCertificado = nullptr;
    QLabel* lblInfoCertificado = nullptr;
    QWidget* pnlAlerta = nullptr;
    QPushButton* btnContingencia = nullptr;
    QLabel* lblTextoDocumentosPendentes = nullptr;
    ui::Timer* TimerAtualizaStatus = nullptr;
    ui::Timer* TimerStandBy = nullptr;

    // IImplementsEdoc
    void parametroControleDataFaturamento(int pParametroDataFaturamento, const QString& pDataFaturamento,
                                          int pCodigoEmpresa) override;
    void gerenciarRomaneio() override;
    void gerenciarCTe() override;
    void gerenciarMDFe() override;
    void gerenciarViagem() override;
    void gerenciarNFSe(int id_nota_fiscal) override;
    void gerenciarOrdemCompra(int id_ordem_compra) override;
    TNFe gerenciarNFe(int id_nota_fiscal) override;
    void fncSetIdentificador(const QString& pIdentificador) override;
    void fncSetEmitenteCTe(double pEmitente) override;
    db::Query& selecionarNFe() override;
    db::Query& selecionarCTe() override;
    db::Query& Q_NFeSelecionada() override;
    QTextEdit& RichProgresso() override { return *RichProgresso_; }
    void resolverNFeFacade(db::Query& Q_Documentos) override;
    // "Envia" of the NF-e and load-list tabs on the selection.
    void enviarNFeFacade(db::Query& Q_Documentos);
    // "Reenvia Email" and "Exporta XML" of the selected NF-e.
    void reenviarEmailFacade();
    void gerenciaReenvioemails(db::Query& Q_Documentos);
    void exportarXmlFacade();
    void gerenciaExportacao(db::Query& Q_Documentos, const QString& caminho);
    bool FormularioExibido() const override { return isVisible(); }
    bool PaginaVisivel(TPaginaEdoc Pagina) const override
    {
        return m_nucleo->abaVisivel(Pagina == TPaginaEdoc::NFe ? TAbaEdoc::NFe : TAbaEdoc::NFSe);
    }

    // IGerenciadorCancelamento
    db::Query& Q_ParametrosVendas() override { return m_nucleo->Q_ParametrosVendas(); }
    bool TabSheetRomaneioVisivel() const override { return m_nucleo->abaVisivel(TAbaEdoc::Romaneio); }
    void dadosCancelamento(const QString& justificativa, const QString& motivo, int reimprime,
                           int id_recepcao_produto, int sequencial_pedido_destino,
                           bool cancelamento_nota) override;

    void parametroControleCTe(double vEmitente_CTe) { m_nucleo->FEmitente_CTe = vEmitente_CTe; }
    void exibirLog(const QString& texto, const QColor& cor) override { m_nucleo->exibirLog(texto, cor); }
    void habilitarBotoes(bool on, bool keepExtras = false) { m_nucleo->habilitarBotoes(on, keepExtras); }
    QString impressoraSelecionada() const;

    // The area the window keeps within when it shows: the available part of
    // its screen when empty.
    QRect areaDisponivel;
    // The window at its content's width and the height its entry gave it,
    // moved and shrunk into the area (its body scrolls when it must).
    void ajustaJanelaTela();

    void FormCreate();
    void FormShow(QObject* Sender);
    void FormCloseQuery(QObject* Sender, bool& CanClose);
    void FormClose(QObject* Sender, ui::CloseAction& Action);
    void btnEnviaClick(QObject* Sender);
    void btnResolveClick(QObject* Sender);
    void btnCancelaClick(QObject* Sender);
    void b_SelecionarTodosClick(QObject* Sender);
    void b_DesmarcarTodosClick(QObject* Sender);
    void b_InverterSelecaoClick(QObject* Sender);
    void btnExportaRomaneioExcelClick(QObject* Sender);
    void Q_NFeAfterOpen();
    void Q_RomaneioAfterOpen();
    // Printing through the service.
    void carregarPreferenciasImpressao();
    void CheckUtilizaImpressaoEdocClick(QObject* Sender);
    void carregarImpressorasEdoc(const QString& impressoras, const QString& salva);
    void ComboBoxImpressorasCloseUp(QObject* Sender);
    void gravarPreferenciasImpressao();
    const TPreferenciaImpressao& preferenciaImpressao() const { return m_preferencia; }
    // Emission modes and the service's status (NF-e screens).
    void configurarModosNFe();
    TFormaEmissao formaEmissaoSelecionada() const;
    QString motivoContingenciaSelecionado() const;
    void carregarMotivosContingencia(const QString& texto);
    void consultarStatusFacade();
    void atualizarStatusServicoNFe();
    void atualizarModoEmissao();
    void exibirFalhaComunicacao(bool mostrar, const QString& texto);
    void comboModoChange(QObject* Sender);
    void comboModoCloseUp(QObject* Sender);
    void alterarModoNFe(const QString& descricao);
    void HabilitarControleContingenciaEPEC(bool Habilitar);
    void TrataIndicadoresContingencia(const TFormaEmissao& Forma_Emissao);
    void TimerAtualizaStatusTimer(QObject* Sender);
    void TimerStandByTimer(QObject* Sender);
    // CT-e and trips.
    void configurarModosCTe();
    TFormaEmissao formaEmissaoCTeSelecionada() const;
    void Q_CteAfterOpen();
    void Q_ViagemAfterOpen();
    // CT-e service status and emission mode; the pending-EPEC alert.
    bool abaCTeAtiva() const;
    void criaModosCTe();
    void consultarStatusServicoCTe();
    void lerStatusServicoCTe(const QString& retorno);
    void alterarModoCTe(const QString& descricao);
    QString retornaModoCTe();
    void btnContingenciaClick(QObject* Sender);
    // MDF-e.
    ui::DataGrid* cxGridDBTVMDFe = nullptr;
    bool abaMDFeAtiva() const;
    db::Query& selecionarMDFe();
    void marcarTodosMDFe(int valor);
    void inverterSelecaoMDFe();
    void Q_MDFeAfterOpen();
    void configurarModosMDFe();
    TFormaEmissao formaEmissaoMDFeSelecionada() const;
    void consultarStatusServicoMDFe();
    void alterarModoMDFe(const QString& descricao);
    // The MDF-e tab just shown: its list, buttons and service settings.
    void configurarAbaMDFe();
    TContextoEnvioMDFe contextoEnvioMDFe();
    // The MDF-e after its issue: cancellation, closing, a further driver,
    // e-mail, export and observations; the MDF-e of the load list or trip.
    QPushButton* btnObservacaoMDFe = nullptr;
    QPushButton* btnInserirCondutor = nullptr;
    int v_sequencial_viagem_selecionada = 0;
    void cancelarMDFeFacade();
    void reenviarEmailMDFeFacade();
    void exportarXmlMDFeFacade();
    void btnEncerraClick(QObject* Sender);
    void encerrarFacade();
    void btnInserirCondutorClick(QObject* Sender);
    void btnObservacaoMDFeClick(QObject* Sender);
    void verificarMDFeRomaneioViagem(int sequencial_romaneio, int id_cte_viagem);
    void habilitaEdocViagem(int sequencial_romaneio, int id_cte_viagem);
    void Q_ViagemAfterScroll();
    // NFS-e: the tab's list and grid, the selection (key lists 1 and 10),
    // the operations of the tab and its status.
    ui::DataGrid* cxGridNFSeDBTb = nullptr;
    bool abaNFSeAtiva() const;
    db::Query& selecionarNFSe();
    void Q_NFSeAfterOpen();
    void configurarModosNFSe();
    void consultarStatusServicoNFSe();
    void exportarXmlNFSe(db::Query& Q_Documentos, const QString& caminho);
    // The NFS-e e-mail of every row of the query, without check or question
    // (for callers outside the window).
    void gerenciaEnvioemailsNFSe(db::Query& Q_Documentos);
    TContextoEnvioNFSe contextoEnvioNFSe();
    // NFS-e printing through the service: the NFS-e branches of "Imprime"
    // and "Preview" (the NF-e road with the NFS-e routes).
    void imprimeNFSe();
    void previewNFSe();
    // The certificate notice of a kind of document.
    void VerificaVencimentoCertificado(const QString& tipo);

    // Printing and previewing the selected documents ("Imprime", "Preview"):
    // the service prints or renders what it can, the conference reports the
    // rest. vTipo is the received document's action ("Imprimir",
    // "Visualizar", "Exportar").
    QString vTipo;
    void imprimeFacade();
    void previewFacade();
    void previewNFe();
    void previewCTe();
    void previewMDFe();
    void gerenciarDocumentoDestinado();
    void configurarUnidadeTributadaImpressao();
    // "Comprovantes": the delivery receipts and the stub list of the selection.
    // What differs between the managers: the states a note's receipt prints
    // in (a note issued in contingency, or of a category without fiscal
    // validity, prints in any), the end of the refusal's text, the copies of
    // each page and whether an error reaches the log or ends the action
    // silently.
    struct TPoliticaComprovante {
        QString situacoesImpressas = QStringLiteral("ACG");
        QString fimRecusa = QStringLiteral("\rNenhum comprovante foi impresso.");
        int vias = 1;
        bool erroNoLog = true;
    };
    TPoliticaComprovante politicaComprovante;
    void btnComprovanteClick(QObject* Sender);
    void imprimeComprovante(int linhas, bool visualiza);
    void imprimirRelacaoCanhotos(bool visualiza);
    // The trip tab of a load list, the undo of trip CT-e invoicing, the tab
    // change and the cargo-insurance endorsement of CT-e.
    QPushButton* btnAverbarSeguroManual = nullptr;
    QPushButton* btnAverbarSeguro = nullptr;
    QPushButton* btnDesfazerFaturamentoCTe = nullptr;
    int v_id_viagem_romaneio = 0;
    int v_sequencial_romaneio_viagem = 0;
    int v_sequencial_romaneio_selecionado = 0;
    db::Query& Q_VerificaFat_NFe_CTe() { return *m_Q_VerificaFat_NFe_CTe; }
    void btnAverbarSeguroClick(QObject* Sender);
    void averbarSeguroCTe(db::Query& query, bool consultarStatus);
    db::Query& selecionarCTeAverbacaoPendente();
    void carregarViagemRomaneio(int sequencial_romaneio);
    void habilitaEdoc_Nfe_Cte(int sequencial_romaneio);
    void Q_RomaneioAfterScroll();
    void PageControl1Change(QObject* Sender);
    void configurarAbaAtiva();
    void btnDesfazerFaturamentoCTeClick(QObject* Sender);
    void desfaturarCTe(int id_viagem, int id_cte);
    void marcarCTeAvulsoSelecionados();
    void marcarCTeViagemSelecionados();
    QString extrairXMLProc(const QString& retorno) const;
    bool cteTemTituloRecebido(double id_cte) const;
    // "Cancela", "Reenvia Email" and "Exporta XML" on the CT-e and trip tabs.
    void cancelarCTeFacade();
    void reenviarEmailCTeFacade();
    void gerenciaReenvioEmailsCte(db::Query& Q_Documentos);
    void exportarXmlCTeFacade();
    // The fuel orders of the trips of the marked CT-e.
    void previewAbastecimentoViagem(bool p_imprimir) override;
    TAbastecimentoViagem& abastecimentoViagem() { return *m_abastecimento; }
    // The freight letters of the selected CT-e with their print log and
    // second copies; the trip tab's observations of the first selected CT-e.
    bool ImprimeDocumentosViagem() const override { return true; }
    void imprimeCartaFrete(bool p_imprimir) override;
    TCartaFrete& cartaFrete() { return *m_cartaFrete; }
    // The incoming invoices of the letters of the last freight-letter print.
    void geraNotaEntradaCartaFrete();
    QPushButton* btnObservacoesViagem = nullptr;
    void btnObservacoesViagemClick(QObject* Sender);
    void validarSelecaoObservacoesCTe(db::Query& Q_Documentos);

    // Whether the window is the viewer of a document another party issued.
    bool visualizadorDocumentoRecebido() const { return m_nucleo->nfeImportada(); }

    // After invoicing: boletos, Supplier Pay, card, trip monitoring and traceability.
    TBoletosFaturamento& boletosFaturamento() { return *m_boletosFaturamento; }
    void BtnMonitoramentoClick(QObject* Sender);
    // "Cancela" of the NF-e, load-list and NFS-e tabs; the stored cancellation
    // also for the NF-e a consult finds cancelled. `envio` says how the
    // cancellation reaches the authority (the service when empty).
    void cancelarFacade();
    void cancelarFacade(const TEnvioCancelamentoNFe& envio);
    bool gerenciaCancelamento(db::Query& Q_Documentos, const QString& tipoDocumento);
    void setarSituacaoNFeCancelada(const QString& chave, const QString& protocolo, const QString& data,
                                   double id);
    // The observations of the selected invoices ("Observações" of the
    // load-list and cattle-purchase tabs) and the voiding entry ("Inutiliza").
    QPushButton* btnObservacoesRomaneio = nullptr;
    QPushButton* btnObservacoesCompraGado = nullptr;
    db::Query& Q_Observacoes();
    void btnObservacoesRomaneioClick(QObject* Sender);
    void btnObservacoesCompraGadoClick(QObject* Sender);
    void observacoes();
    void inutilizarFacade();
    // The cattle purchase order's tab: its grid (the NF-e id column hidden by
    // the entry), the money column's format and the NF-e operations on it.
    ui::DataGrid* DBTVOrdemCompra = nullptr;
    void criaAbaOrdemCompra();
    void Q_OrdemCompraAfterOpen();
    // After a load list's invoicing: the carriers' e-mails and the
    // customers' expedition files of the selection; "Desfazer Faturamento"
    // takes a load list's invoicing back, order by order. The documents
    // print runs geraNotaEntradaCartaFrete with the freight letters it
    // printed and reprinted.
    QPushButton* btnDesfazer = nullptr;
    void btnDesfazerClick(QObject* Sender);
    void EnviarEmailTransportadora(db::Query& query);
    void enviarArquivosExpedicao(db::Query& query);
    void integracoesExpedicaoNFe();
    void geraNotaEntradaCartaFrete(db::Dataset& Q_CartaFrete, db::Dataset& Q_CartaFreteImpressa);
    TArquivosExpedicao& arquivosExpedicao() { return *m_arquivosExpedicao; }
    // Undoing invoicing, a manager's own refusal: run for each ticked load-list
    // row inside its transaction, before the package takes the order back; it
    // raises to stop the undo at that row (the rows before it stay undone).
    std::function<void(db::Query& romaneio)> recusaDesfazerFaturamento;
    // Point-of-sale coupons (NFC-e): the caller hands over its point-of-sale
    // connection before any coupon operation; the operations read the
    // environment label shown.
    void definirConexaoPDV(db::Database* conexao);
    TeDocNFCe& operacoesPDV();
    // The point of sale's operations on one coupon (no screen calls them):
    // send, resend, resolve, discard, consult, cancel, void, print, XML,
    // e-mail; the service's status and modes, the emission mode of the
    // company's points of sale; the CF-e through the SAT client.
    bool EnviarNFCe(double idCupom, QTextEdit* mmFita, const TFormaEmissao& FormaEmissaoSelecionada,
                    TTipoEnvioNFCe TipoEnvio);
    double GerarNFCeNumeroLote(TTipoEnvioNFCe TipoEnvio);
    bool ReenviarNFCe(double idCupom, QTextEdit* mmFita, const TFormaEmissao& FormaEmissaoSelecionada,
                      const QString& UserName, TTipoEnvioNFCe TipoEnvio, int docPendente);
    void TratarRejeicaoManagerNFCe(const QString& retorno, double idCupom);
    QString ResolverNFCe(double id_cupom, const QString& chave_Acesso, QTextEdit* mmFita,
                         TTipoEnvioNFCe TipoEnvio);
    void DescartarNFCe(double id_cupom, const QString& chave_Acesso, QTextEdit* mmFita,
                       TTipoEnvioNFCe TipoEnvio);
    TRetornoManager ConsultarNFCe(double id_Cupom, const QString& chave_Acesso, QTextEdit* mmFita,
                                  TTipoEnvioNFCe TipoEnvio);
    void CancelarNFCe(double id_Cupom, const QString& chave_Acesso, const QString& Justificativa,
                      QTextEdit* mmFita, const QString& UserName, TTipoEnvioNFCe TipoEnvio);
    TRetornoManager InutilizarNFCe(const QString& Serie, const QString& NotaIni, const QString& NotaFin,
                                   const QString& motivo, bool MostrarExcecao, TTipoEnvioNFCe TipoEnvio);
    QString ImprimirNFe_NFCeManagerEdoc(const QString& ID_CUPOM, const QString& chave_acesso,
                                        TTipoEnvioNFCe TipoEnvio, const QString& TipoImpressao);
    void ImprimirNFCe(const QString& chave_acesso, QTextEdit* mmFita);
    void PreviewNFCe(const QString& chave_acesso, QTextEdit* mmFita);
    void RecuperarXMLNFCe(const QString& chave_acesso, QTextEdit* mmFita, double id_Cupom,
                          TTipoEnvioNFCe TipoEnvio);
    void EnviarEmailNFCe(double idCupom, const QString& Emails, const QString& Chave_Acesso,
                         QTextEdit* mmFita, TTipoEnvioNFCe TipoEnvio);
    TStatusNFCe ConsultarStatusNFCe(QTextEdit* mmFita);
    TStatusNFCe ValidarStatusNFCe(const QString& retorno);
    TStatusNFCe ConsultarStatusNFe(QTextEdit* mmFita);
    TStatusNFCe ValidarStatusNFeParametros(const QString& retorno);
    QString ConsultarStatusNFeParametros();
    bool verificarManagerAtivoNFCe();
    QString ConsultaFormaEmissaoNFCE();
    QString ConsultaFormaEmissaoNFE();
    void SetarModoManagerNFCe(const QString& modo);
    void AlterarModoNFeParametros(const QString& modo);
    void CarregarMotivosContingenciaNFCe(QComboBox* Combo);
    void AtualizarTipoEmissaoPDVs(const QString& TipoEmissao, TTipoConexao TipoConexao, double Codigo_Empresa,
                                  const QString& Motivo_Contingencia, double Data_Contingencia);
    void InserirLogTipoEmissao(double SequencialPDV, double TipoEmissao, double IdUsuario,
                               double CodigoEmpresa, const QString& Motivo, const QString& Usuario,
                               const QString& ContingenciaForma, TTipoConexao TipoConexao);
    TRetornoManager EnviarCFeSAT(double id_Cupom, QTextEdit* mmFita,
                                 const TFormaEmissao& FormaEmissaoSelecionada, TTipoEnvioNFCe TipoEnvio);
    bool ReenviarCFe(double idCupom, QTextEdit* mmFita, const TFormaEmissao& FormaEmissaoSelecionada,
                     const QString& UserName, TTipoEnvioNFCe TipoEnvio);
    void CancelarCFe(double id_Cupom, const QString& chave_Acesso, const QString& Justificativa,
                     QTextEdit* mmFita, const QString& UserName, TTipoEnvioNFCe TipoEnvio);
    // Set by the last send or resolve that met the service's stand-by.
    bool exceptionStandBy();

    // The invoicing documents of the selection ("Documentos"): bills,
    // boletos, the return voucher, pending stubs and pallet vouchers; on the
    // CT-e and MDF-e tabs the CT-e documents dialog. "Certificados": the
    // sanitary certificate or transit guide of each selected invoice.
    QString sql_impressao_duplicata; // the bill SQL a customer bill entry reads
    void btnDocumentosClick(QObject* Sender);
    void BtnCertificadosClick(QObject* Sender);
    // Pre-printed invoices of companies without NF-e: the print panel.
    void btnImprimeNotaClick(QObject* Sender);
    void imprimirNotasFormulario(db::Query& selecao);
    // The list after a pre-printed print, also after an error: the
    // selection ticked again.
    virtual void atualizarListaImpressao(db::Query& selecao);
    bool validarSelecaoImpressaoNotas();
    void AtribuiPropriedadesImpressora();
    void setarSituacaoNotaImpressa(double id_nota_fiscal);
    void habilitaControlesImpressao(bool habilitar, bool manterExtras);
    // Cancelling invoices printed on pre-printed forms ("Integral" and
    // "Formulário" of the print panel): the NF-e cancellation's check and
    // dialog, each invoice cancelled in the database only.
    QWidget* PnlProtocolo = nullptr; // the cancellation protocol of GroupCancelamento
    void BtnCancelaIntegralClick(QObject* Sender);
    void BtnCancelaFormularioClick(QObject* Sender);
    void cancelarImpressao(int imprime);
    void criaCancelamentoImpressao();
    // The tick of a CT-e grid and the load list's commitment term.
    void cxGridDBTCTeAvulsoSelPropertiesEditValueChanged(QObject* Sender);
    void cxGridDBTViagemSelPropertiesEditValueChanged(QObject* Sender);
    void btnTermoCompromissoClick(QObject* Sender);

protected:
    // Both managers' windows are fitted once their own show handler ran.
    void showEvent(QShowEvent* event) override;

private:
    // The in-process manager is this window over another transport, with
    // its own policies for modes, status, certificate and printer.
    friend class TF_eDoc_Nativo;
    QPushButton* botao(TBotaoEdoc b) const;
    TContextoEnvioNFe contextoEnvioNFe() const;
    // The operation a button runs on the tab shown.
    void operacao(TOperacaoEdoc operacao);
    // The invoicing-date check, then the refusal while the service is out of reach.
    bool liberaOperacaoControlada(const QString& acao);
    void operacaoComBotoesDesabilitados(TOperacaoEdoc op);
    void atualizaBotao(TBotaoEdoc b);
    bool botaoDisponivel(TBotaoEdoc b) const;
    QString nomeAba(TAbaEdoc aba) const;
    TAbaEdoc abaMostrada() const;
    void mostraOperacoes(int alturaOperacoes);
    void preparaVisualizador();
    // For an NF-e of a cattle settlement ("FE"): whether its order has ICMS collection guides.
    void verificaGuiaRecolhimentoNFe();
    std::vector<int> ordemDaGrade(TAbaEdoc aba) const;
    void fechaQuerys();
    // Key list 14 cleared and the lists closed when the managing of load
    // lists ends, however it ends.
    struct TLimpezaRomaneio {
        TF_eDoc& f;
        ~TLimpezaRomaneio();
    };
    void criaMenuChaveAcesso();
    QObject* m_textoChaveMenu = nullptr; // the key text the menu was opened on
    // Marks the FS-DA entry disabled (once).
    void desabilitaFSDA();
    // The CT-e and trip tabs: grids, lists and their operations.
    void criaAbasCTe();
    // Only that tab shown, the CT-e buttons and the DACTE label.
    void preparaAbaCTe(TAbaEdoc aba);
    // The service settings of the list's first CT-e and the CT-e modes.
    void abreCTe(TAbaEdoc aba);
    TContextoEnvioCTe contextoEnvioCTe();
    // The MDF-e tab: its grid, list and operations.
    void criaAbaMDFe();
    // The MDF-e buttons and the DAMDFE label; the service settings of the
    // list's first MDF-e and the MDF-e modes when it has rows.
    void preparaBotoesMDFe();
    bool abreServicoMDFe();
    std::unique_ptr<db::DataSource> m_DS_MDFe;
    // The MDF-e work after the issue: its buttons, operations and the
    // observations of the MDF-e.
    void criaOperacoesMDFe();
    std::unique_ptr<db::Query> m_Q_ObservacoesMDFe;
    std::unique_ptr<db::DataSource> m_DS_ObservacoesMDFe;
    // The NFS-e tab: its grid, list and operations.
    void criaAbaNFSe();
    std::unique_ptr<db::DataSource> m_DS_NFSe;

    // Printing: the per-kind entries, the received document's road and the
    // CT-e conference reports of key lists 5 and 25.
    void defineOperacoesImpressao();
    bool documentoDestinadoImportado() const;
    bool tratarDocumentoDestinado(const QString& tipo);
    void previewConferenciaCTe(bool conferencia, bool manual);
    // The trip and endorsement work: its buttons, queries and events.
    void criaViagemRomaneio();
    TContextoAverbacao contextoAverbacao();
    std::unique_ptr<db::Query> m_Q_VerificaFat_NFe_CTe;
    std::unique_ptr<TAbastecimentoViagem> m_abastecimento;
    // The freight letter and the trip observations.
    void criaDocumentosViagem();
    // The observations editor over Q_Observacoes as just opened.
    void abreEditorObservacoes(const QString& situacaoDocumento);
    std::unique_ptr<TCartaFrete> m_cartaFrete;

    std::unique_ptr<EdocManagerCore> m_nucleo;
    std::unique_ptr<db::DataSource> m_DS_NFe, m_DS_Romaneio, m_DS_NotasDestinadas, m_DS_Cte, m_DS_Viagem;
    QMap<TBotaoEdoc, QPushButton*> m_botoes;
    TPreferenciaImpressao m_preferencia;
    int m_ultimoModoPermitido = 0; // the box's last choice that FS-DA rules allow

    // After invoicing. Before the send of the load-list tab: the Supplier
    // Pay pre-authorisations (an error stops the send) and the card
    // pre-authorisations (a refused invoice leaves the selection); false
    // when nothing is left to send.
    bool integracoesAntesEnvioNFe(db::Query& Q_Documentos);
    // The payment steps after a send (on the load-list tab) or a resolve.
    void integracoesPagamentoNFe();
    // The trips and traceability of the load lists just invoiced.
    void integracoesMonitoramentoNFe();
    // The Supplier Pay cancellation of each resolved NF-e.
    void cancelamentosSupplierPayNFe(db::Query& Q_Documentos);
    std::unique_ptr<TBoletosFaturamento> m_boletosFaturamento;
    // The expedition files and the undo of a load list's invoicing.
    void criaDesfazerFaturamento();
    std::unique_ptr<TArquivosExpedicao> m_arquivosExpedicao;
    // Point-of-sale coupons, once a connection is handed over.
    std::shared_ptr<TeDocNFCe> m_pdv;
    // The observations buttons, their query and the voiding entry.
    void criaObservacoesInutilizacao();
    std::unique_ptr<db::Query> m_Q_Observacoes;
    std::unique_ptr<db::DataSource> m_DS_Observacoes;
    std::unique_ptr<db::DataSource> m_DS_OrdemCompra;
    // The documents action, the print panel and the CT-e ticks wired.
    void criaDocumentos();
    void acaoBotoesCTe(ui::DataGrid* grade);
    void imprimeDuplicatas(TF_eDocImpressaoBoleto& boleto);
    std::shared_ptr<TRelatoriosDocumentos> m_relatoriosDocumentos;

public:
    TRelatoriosDocumentos& relatoriosDocumentos();
};

// The web-API manager offered to the factory (DBSync registers it).
void RegistraGerenciadorEdocWeb();
