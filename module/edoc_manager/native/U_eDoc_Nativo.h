#pragma once

#include "module/edoc_manager/after_invoicing/U_eDoc_EmailTransportadora.h"
#include "module/edoc_manager/core/U_eDoc.h"
#include "module/edoc_manager/cte/U_eDoc_OperacoesCTe.h"
#include "module/edoc_manager/native/U_eDoc_Nativo_MDFeTX2.h"
#include "module/edoc_manager/native/U_eDoc_Nativo_Modos.h"
#include "module/edoc_manager/native/U_eDoc_Nativo_Retorno.h"
#include "module/fiscal_docs/U_ImplementsEdoc.h"

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class TGeradorTX2CTe;
class TGeradorTX2NFe;
class TTransporteEdocNativo;
struct TCTe;
struct TContextoTX2NFe;
struct TNFCe;
enum class TOrigemEnvio_Log;
namespace db {
class Dataset;
}
namespace edoc {
class DocumentComponent;
}

// The e-document manager of a company that issues through the in-process
// document components: the manager window and engine of the web-API
// manager over a transport that binds to the document-manager service only
// when a request needs it. What differs are policies: the modes and service
// status come from the components, the certificate from its file, the
// printer from the system's list, and the NF-e component's own settings
// from "nfeConfig.ini".
class TF_eDoc_Nativo : public TF_eDoc, public IImplementsEdocNativo {
    Q_OBJECT
public:
    // Without a database the module's shared one.
    explicit TF_eDoc_Nativo(db::Database* banco = nullptr, QWidget* AOwner = nullptr);
    ~TF_eDoc_Nativo() override;

    QComboBox* cmbImpressoras = nullptr;
    QLabel* LblScanTitulo = nullptr;

    // Read from "nfeConfig.ini" at creation (receipt queries).
    int FIntervaloConsultaSefaz = 5000;
    int FNumeroTentativas = 2;
    // The printer chosen for the documents ("eDOC.ini" in the temporary folder).
    QString FNomeImpressora;
    // The NF-e managed is an NFC-e (model 65), and its component.
    bool FIs_NFCe = false;
    edoc::DocumentComponent* spdNFCe() const { return m_spdNFCe.get(); }

    // IImplementsEdocNativo
    edoc::DocumentComponent& spdNFe() override { return *m_spdNFe; }
    edoc::DocumentComponent& spdCTe() override { return *m_spdCTe; }
    edoc::DocumentComponent& spdMDFe() override { return *m_spdMDFe; }
    bool FormularioExibido() const override { return TF_eDoc::FormularioExibido(); }
    bool PaginaVisivel(TPaginaEdoc Pagina) const override { return TF_eDoc::PaginaVisivel(Pagina); }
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
    QTextEdit& RichProgresso() override { return TF_eDoc::RichProgresso(); }
    void resolverNFeFacade(db::Query& Q_Documentos) override;
    void exibirLog(const QString& texto, const QColor& cor) override { TF_eDoc::exibirLog(texto, cor); }

    // The selection bar acts on the list of the tab shown (the MDF-e list
    // through its own routines); on the NF-e, NFS-e and DFe tabs it does nothing.
    void b_SelecionarTodosClick(QObject* Sender);
    void b_DesmarcarTodosClick(QObject* Sender);
    void b_InverterSelecaoClick(QObject* Sender);
    // The user's move to the load-list, trip or MDF-e tab sets it up from
    // the company's parameters and components.
    void PageControl1Change(QObject* Sender);
    void configurarAbaViagemNativo();
    void configurarAbaRomaneioNativo();

    // Creation, showing and closing.
    void FormCreate();
    void FormShow(QObject* Sender);
    void FormCloseQuery(QObject* Sender, bool& CanClose);

    // Replies and printer.
    // Raises "<code> <text>" of an error reply; without a delimiter (the
    // service not bound yet) the message is a blank and the whole reply.
    void validaException(const QString& retorno) const;
    QString GetNomeDiretorioTemp() const;
    void carregarImpressoras();
    void selecionarImpressoraPreferida();
    void gravarImpressoraPreferida();
    void cmbImpressorasCloseUp(QObject* Sender);
    void carregarPreferenciasUsuario();

    // Modes, status, contingency and certificate.
    TFormaEmissao formaEmissaoSelecionada() const;
    TFormaEmissao formaEmissaoCTeSelecionada() const;
    bool modoCTe() const;
    void carregarModosNFe();
    void carregarModosNFCe();
    void carregarModosCTe();
    void comboModoCloseUp(QObject* Sender);
    void alterarModoFacade();
    void alterarModoNFe(const QString& nome);
    void alterarModoCTe(const QString& nome);
    void consultarStatusServicoNFe();
    void consultarStatusServicoNFCe();
    void consultarStatusServicoCTe();
    void consultarStatusServicoMDFe();
    void atualizarStatusServico();
    void atualizarStatusNFe();
    void atualizarStatusCTe();
    void TimerStandByTimer(QObject* Sender);
    void btnContingenciaClick(QObject* Sender);
    void VerificaVencimentoCertificado(const QString& tipo);
    // The document-manager service's CT-e mode ("NORMAL" or "CONTINGENCIA").
    QString retornaModoCTe();

    // Replies of the authority and the states they give.
    TRetornoManager consultarSituacaoNFe(const QString& chave, double id);
    void aplicarSituacaoNFe(const TRetornoManager& retorno, bool reenviar);
    void registrarLogRetorno(const TRetornoManager& retorno, const QString& tipo);
    void atualizarListaSelecionados(db::Dataset& processados);
    // The start of a technical note for an MDF-e's company and model;
    // 01/01/2021 for an MDF-e that does not exist.
    double dataVigenciaNotaTecnicaMDFe(const QString& codigo, double versao, int idMdfe) const;

    TTransporteEdocNativo& transporteNativo() { return *m_transporte; }

    // NF-e send and resolve through the NF-e component
    // (U_eDoc_Nativo_EnvioNFe.cpp). The pauses between receipt queries
    // block the window; a test puts its own clock here.
    std::function<void(int ms)> aguardar;
    void btnEnviaClick(QObject* Sender);
    void btnResolveClick(QObject* Sender);
    void enviarDocumentoFacade();
    void resolverDocumentoFacade();
    void enviarNFeFacade(db::Query& Q_Documentos);
    // 'E' send, 'R' resolve: each refusal shows its warning; false when any did.
    bool validarSelecaoEnvioResolve(db::Query& Q_Documentos, QChar operacao);
    TRetornoManager transmitirLoteNFe(db::Query& Q_Documentos);
    TRetornoManager reenviarNFe(const QString& id, const QString& chave);
    void validarRegraTransportadora(double id);
    TRetornoManager resolverNFe(double id, const QString& chave, const TRetornoManager& retorno);

    // NF-e cancellation through the NF-e component
    // (U_eDoc_Nativo_CancelamentoNFe.cpp): the manager's dialog and business
    // cancellation, the event sent here.
    void cancelarNFeFacade();
    // The event of one NF-e with the dialog's justification, then the
    // authority's situation of it (the event's own answer when the query fails).
    TRetornoManager enviarCancelamentoNFe(const QString& chave, double id);
    // The component's "<key>-caneve.xml"; empty when it left none.
    QString lerXmlCancelamentoNFe(const QString& chave) const;
    TEnvioCancelamentoNFe envioCancelamentoNFe();
    // The stored cancellation of an NF-e the authority holds cancelled, with
    // the authority's reply as its cancellation XML.
    void gravarNFeCancelada(const TRetornoManager& retorno);
    // NFC-e cancellation: the event goes through the NFC-e component of
    // the NFC-e shown (the NF-e component otherwise), and the coupon of its
    // outgoing invoice is marked cancelled in the cancellation's transaction.
    edoc::DocumentComponent& componenteCancelamentoNFe() const;
    void marcarCupomNFCeCancelado(double id);

    // "Inutiliza" (U_eDoc_Nativo_Inutilizacao.cpp): the voiding dialog of
    // the tab shown; the authority no longer voids CT-e numbers.
    void inutilizarDocumentoFacade();

    // The TX2 texts handed to the components: the shared builders under
    // this manager's policy (no batch lines, the printer of the user's
    // preference, each referenced key once, no CT-e e-mail line).
    void montarTX2NFe(TNFe& nfe);
    void montarPagamentosTX2NFe(QStringList& lista, double idNotaFiscal);
    bool validarTagsCTe(const QString& chave, int idCte);
    static bool ufValida(const QString& uf);
    void montarTX2CTe(TCTe& cte);
    void gravarTX2CTe(const TCTe& cte);
    void montarTX2MDFe(TMDFe& mdfe, double numeroLote)
    {
        TMontadorTX2MDFeNativo(*this).montarTX2MDFe(mdfe, numeroLote);
    }
    // What the window tells the NF-e text now.
    TContextoTX2NFe contextoTX2NFe();

    // ---- Point-of-sale coupons (U_eDoc_Nativo_PDV.cpp): the shared coupon
    // operations under this manager's policy, driven by a point-of-sale
    // host (no screen calls them). The host hands over its connection, then
    // binds the service for its company and point of sale; that binding
    // holds until the next one, whatever document the window shows.
    void definirConexaoPDV(db::Database* conexao);
    void setarParametrosEDocNFCe(int empresa, TTipoConexao tipoConexao, double Sequencial_PDV,
                                 TOrigemEnvio_Log Origem_Envio_log);
    void RegistrarLogNFCe(const QString& Ocorrencia, QTextEdit* mmFita, double idCupom);
    QString numeracaoAutomaticaManager(const QString& tipoDocumento);
    // The coupon's TX2 text and its parts; the environment is the label's,
    // else the service's NFC-e status.
    void montarTX2NFCe(TNFCe& nfce, QTextEdit* mmFita);
    void montarItensTX2NFCe(QStringList& lista, QTextEdit* mmFita, double id_cupom);
    void montarPagamentosTX2NFCe(QStringList& lista, double id_cupom);
    void montarEmailTX2NFCe(QStringList& lista, QTextEdit* mmFita, bool nfe, double id_cupom);
    void gravarTX2Cupom(const TNFCe& nfce);
    QString buscarModeloCupom(double id_cupom);
    double buscarEmpresaCupom(double id_cupom);
    double buscarCategoriaCupom(double id_cupom);
    QString buscarCNPJIntermediadorCategoria(double categoria);
    // The cancellation marks outside a cancellation: on the shared
    // connection, committed at once.
    void setarCupomCancelado(const QString& data, const QString& motivo, const QString& usuario,
                             double id_cupom);
    bool existeFechamentoCaixa(double id_cupom);
    void GravarXMLRetornoSefaz(const QString& xml, const QString& retorno, double id_cupom);
    static QString extrairXMLRetorno(const QString& retorno);
    // The server's clock read on the point-of-sale connection.
    double fDataServidor();
    double ServerDate();
    // NFS-e (U_eDoc_Nativo_NFSe.cpp): the web-API manager's NFS-e work over
    // the service bound for the company of the NFS-e shown, under this
    // manager's policy: the printer of the user's preference, no status
    // query before a send or resolve, the stored cancellation of the NF-e
    // writers, the tab's own status and the single mode at the close.
    TContextoEnvioNFSe contextoEnvioNFSeNativo();
    bool modoNFSe() const { return abaNFSeAtiva(); }
    void atualizarStatusNFSe();
    void carregarModosNFSe();
    void gravarNFSeCancelada(const TRetornoManager& retorno);
    // Printing, preview, e-mail and XML export through the components
    // (U_eDoc_Nativo_Impressao.cpp, U_eDoc_Nativo_Email.cpp): the shared
    // print runs with the components' DANFE, DANFC-e and DACTE, the NF-e
    // e-mail over the company's SMTP settings, the XML from the database.
    // The DANFE template, set on first use from the NF-e component's folder.
    QString Caminho_RTM;
    QString caminhoTemplateDanfe();
    void imprimeFacade();
    void previewFacade();
    void visualizarNFe();
    // The NFS-e's preview (U_eDoc_Nativo_ImpressaoNFSe.cpp): the ticked
    // NFS-e, without progress lines.
    void visualizarNFSe();
    void reenviarEmailFacade();
    void verificaSelecaoReenviarEmail(db::Query& Q_Documentos, bool pEnviandoAposAutorizacao);
    void gerenciaReenvioemails(db::Query& Q_Documentos, bool pEnviandoAposAutorizacao);
    void enviarEmailNFe(const QString& chave, bool exibeLog, const QStringList& xml, double codigoEmpresa,
                        const QString& nomeDestinatario, const QString& numero, double idEntidadeDest);
    void exportarXmlFacade();
    void gerenciaExportacao(db::Query& Q_Documentos, const QString& caminho);
    void exportarXMLDocumento(const QString& chave, const QString& caminho, double idNotaFiscal);
    // After invoicing (U_eDoc_Nativo_PosFaturamento*.cpp): the shared
    // Supplier Pay, card, trip and traceability steps around this manager's
    // NF-e send and resolve, its boletos, the carriers' e-mails with each
    // selected invoice's XML and DANFE, and the expedition files.
    // A load list with an order shipped on behalf of a purchaser whose sale
    // invoice's key is still missing, or whose shipment is not closed.
    bool romaneioPendenteChaveAdquirente(double sequencialRomaneio);
    // The boleto step after invoicing: the boleto form or the boleto
    // service, by the account's remittance type.
    void processarBoletosFaturamento(db::Query& selecao);
    // The boleto form's road; operacao is a TOperacaoBoleto (0 send,
    // 1 send again). Errors end in a red line.
    void gerarBoletosFaturamento(db::Query& selecao, int operacao);
    bool boletosHomologados();
    QString tipoRemessaBoleto();
    // The carriers' e-mails of the selection's load lists, each selected
    // invoice listed with its XML and DANFE attached.
    void EnviarEmailTransportadora(db::Query& selecao);
    // On the load-list tab after a send or an e-mail resend: the carriers'
    // e-mails and the customers' expedition files of the selection.
    void integracoesExpedicaoNFe();
    // The NF-e component's DANFE of an authorised XML written as a PDF file
    // (the component's ExportarDanfe unless replaced); while unset the
    // carriers' e-mails carry the XML alone.
    std::function<void(const QString& xml, const QString& arquivoPdf)> exportarDanfeTransportadora;
    // Undoing a load list's invoicing (U_eDoc_Nativo_DesfazerFaturamento.cpp):
    // a ticked order shipped on a purchaser's behalf whose shipment is closed
    // and referenced stops the undo with a warning.
    void recusaRemessaAdquirenteFechada(db::Query& romaneio);
    // MDF-e through the MDF-e component (U_eDoc_Nativo_MDFe*.cpp): the tab
    // and its entry, modes and status, the send, resolve and states, the
    // cancellation and closing events, the preview, print, e-mail and export.
    // The driver inclusion and the observations are the shared window's.
    // The MDF-e tab at the window's opening on the manifests (`entrada`: the
    // preview, the environment and the service's status too) or when the
    // user moves to it.
    void configurarAbaMDFeNativo(bool entrada);
    TFormaEmissao modoEmissaoMDFe() const;
    void carregarModosMDFe();
    void alterarModoMDFe(const QString& descricao);
    void atualizarStatusMDFe();
    TContextoEnvioMDFe contextoEnvioMDFeNativo();
    void enviarMDFe(db::Query& selecao);
    void transmitirLoteMDFe(db::Query& selecao);
    void gravarFormaEmissaoMDFe(TMDFe& mdfe, int codigo);
    void aplicarSituacaoMDFe(const TRetornoManager& retorno, bool permiteDigitacao);
    void registrarLogRetornoMDFe(const TRetornoManager& retorno);
    TRetornoManager consultarSituacaoMDFe(const QString& chave, double id_mdfe);
    void resolverMDFe(db::Query& selecao);
    TRetornoManager resolverUmMDFe(double id_mdfe, const QString& chave);
    void atualizarListaMDFe(db::Query& processados);
    // Whether the NF-e (id_cte 0) or the CT-e (id_nota_fiscal 0) travels in
    // a manifest that still stands.
    bool mdfeVinculadoAtivo(double id_cte, double id_nota_fiscal);
    void cancelarMDFeFacade();
    void cancelarMDFe(double id_mdfe);
    // Records a cancellation the authority registered (135); any other code
    // raises its reason. Runs inside the cancellation's transaction.
    QString validaRetornoCancelamentoMDFe(const QString& p_numero_protocolo,
                                          const QString& p_codigo_retorno_sefaz,
                                          const QString& p_mensagem_cancelamento,
                                          const QString& p_justificativa_cancelamento, double id_mdfe,
                                          const QString& pDataCancelamento, const QString& xml);
    void encerrarFacade();
    void encerrarMDFe(double id_mdfe);
    void previewMDFe();
    void imprimirMDFe();
    // Each selected manifest the service prints (with a valid key when
    // `exigeChave`) given to `imprime`; the others named in one warning.
    void imprimirSelecionadosMDFe(bool exigeChave, const std::function<void(db::Query& selecao)>& imprime);
    void reenviarEmailMDFeFacade();
    void gerenciaReenvioEmailsMDFe(db::Query& selecao, bool pEnviandoAposAutorizacao);
    void enviarEmailMDFe(const QString& chave, double id_mdfe, bool exibeProgresso, const QStringList& xml,
                         double empresa, const QString& numero);
    void exportarXmlMDFeFacade();
    void exportarXMLMDFe(const QString& chave, const QString& pasta, const QString& xml);
    // CT-e through the CT-e component (U_eDoc_Nativo_CTe*.cpp): the CT-e
    // and trip tabs, their send and resolve (synchronous, one CT-e at a
    // time), the states written, the cancellation event, the undo of the
    // invoicing and the cargo-insurance endorsement after each of them; an
    // authorised CT-e is e-mailed to its taker after the send.
    void enviarCTeFacade(db::Query& selecao);
    bool validarSelecaoCTe(db::Query& selecao, QChar operacao);
    TRetornoManager transmitirCTes(db::Query& selecao);
    void resolverCTeFacade(db::Query& selecao);
    TRetornoManager resolverCTe(double id_cte, const QString& chave);
    TRetornoManager consultarSituacaoCTe(const QString& chave, double id_cte);
    void aplicarSituacaoCTe(const TRetornoManager& retorno, bool permitirDigitacao);
    void gravarFormaEmissaoCTe(TCTe& cte);
    void gravarXMLCTe(const QString& xml, double id_cte);
    void registrarLogRetornoCTe(const TRetornoManager& retorno);
    void atualizarListaCTesSelecionados(db::Query& processados);
    void cancelarCTeFacade();
    TEventoCancelamentoCTe enviarCancelamentoCTe(const TDadosEventoCancelamentoCTe& dados);
    void btnAverbarSeguroClick(QObject* Sender);
    void averbarSeguroCTes(db::Query& selecao);
    // The insurer's call (the fiscal-document service's unless a test puts its own).
    std::function<TXMLAverbacao(uint8_t tipo, double id_cte)> averbaCTe;
    // Freight letters (U_eDoc_Nativo_CartaFrete.cpp): the shared letters,
    // print log and second copies, each copy with the letter number as a
    // Code 128 barcode; "Documentos" generates the incoming invoices of the
    // last print's letters (geraNotaEntradaCartaFrete).
    void reimprimirCartasFrete(bool p_imprimir);
    void imprimirCartasFreteImpressas(bool p_imprimir);
    void ligaCartaFrete();

    // CT-e documents (U_eDoc_Nativo_CTeDocumentos*.cpp):
    // the preview (the CT-e component's DACTE of the stored XML, the
    // conference DACTE or `ppRCT` for the others), the e-mail of the XML and
    // DACTE to the party of the taker's role over the company's SMTP
    // settings and the XML export. The trip tab's observations are the
    // shared window's.
    void previewCTe();
    void reenviarEmailCTeFacade();
    void verificaSelecaoReenviarEmailCTe(db::Query& selecao, bool pEnviandoAposAutorizacao);
    void gerenciaReenvioEmailsCte(db::Query& selecao, bool pEnviandoAposAutorizacao);
    void enviarEmailCTe(const QString& chave, bool exibeLog, const QStringList& xml, double codigoEmpresa,
                        const QString& nomeDestinatario, const QString& numero, double idEntidadeDest);
    void exportarXmlCTeFacade();
    void verificaSelecaoExportaXMLCTe(db::Query& selecao);
    void exportarXMLCTe(const QString& chave, const QString& pasta, const QString& xml);
    // The entries of the CT-e and trip tabs.
    void ligaCTeDocumentos();
    // One CT-e's DACTE as PDF in the temporary folder ("<key>.pdf").
    QString exportarDacte(const QString& chave, const QString& xml);

    // Documents after invoicing (U_eDoc_Nativo_Documentos.cpp): the shared
    // documents, certificates, term, receipts, stub list, fuel orders and
    // pre-printed notes under this manager's policy: every selected note in
    // the documents' key list, receipts only of authorised or cancelled
    // notes in two copies with errors ending silently, two fuel orders a
    // page, the list of processed documents refreshed after a pre-printed
    // print.
    void imprimeRelacaoCanhotos(bool visualiza) { imprimirRelacaoCanhotos(visualiza); }
    void imprimeNotaLayout(db::Query& selecao) { imprimirNotasFormulario(selecao); }
    bool validarSelecaoImpressao() { return validarSelecaoImpressaoNotas(); }
    void setarNotaImpressa(double id_nota_fiscal) { setarSituacaoNotaImpressa(id_nota_fiscal); }
    // The trip documents through either of the manager's interfaces (the
    // factory's too): the freight letters and the fuel orders of the
    // selected CT-e.
    bool ImprimeDocumentosViagem() const override { return true; }
    void imprimeCartaFrete(bool p_imprimir) override { TF_eDoc::imprimeCartaFrete(p_imprimir); }
    void previewAbastecimentoViagem(bool p_imprimir) override
    {
        TF_eDoc::previewAbastecimentoViagem(p_imprimir);
    }
    void atualizarListaImpressao(db::Query& selecao) override;

private:
    void ligaAbas();
    void marcarListaMostrada(int modo); // 1 all, 0 none, -1 invert
    void ligaDocumentos();
    void ligaPosFaturamento();
    // Any load list of the selection pending the purchaser's key: the red
    // line of the refused send.
    bool selecaoPendenteChaveAdquirente();
    QList<TAnexoEmailTransportadora> anexosEmailTransportadora(db::Query& selecao, const QStringList& chaves);

    // The company of the document shown: its parameters, certificate,
    // contingency reasons, mode list, status, reason box and environment.
    void prepararEmpresaNFe();
    void layoutSomenteImpressao();
    void aplicarListaModos(const TListaModos& lista);
    void mostraMotivoContingencia(const edoc::DocumentComponent& componente);
    void mostraAmbiente(const edoc::DocumentComponent& componente);
    void mostraStatus(const TStatusNativo& status);
    // Binds the service for the company shown, once per company.
    void vinculaServico();

    TGeradorTX2NFe& geradorTX2NFe();
    // The send and resolve entries of the NF-e and load-list tabs, and the buttons.
    void ligaEnvioNFe();
    // The cancellation entries of the NF-e and load-list tabs.
    void ligaCancelamentoNFe();
    void ligaInutilizacao();
    // The operations of the NFS-e tab.
    void ligaNFSe();
    // The print, preview, e-mail and export entries of the NF-e tabs.
    void ligaImpressaoEmail();
    // One NF-e's DANFE (or DANFC-e) as PDF in the temporary folder.
    QString exportarDanfe(const QString& chave, const QString& xml);
    // The XML stored with the selection row's note (`ARQUIVO_NFE`), or an
    // NFC-e's on its point-of-sale coupon (`XML_SEFAZ`) when the note has none.
    QString xmlGravadoNFe(db::Query& linha) const;
    // The XML stored with the selection row's CT-e (`ARQUIVO_CTE`).
    QString xmlGravadoCTe(db::Query& linha) const;
    // The MDF-e tab's operations, buttons and tab change.
    void ligaMDFe();
    // Converts, signs and sends one batch; the reply checked and read.
    TRetornoManager enviarLoteNFe(const QString& tx2, const QString& aviso);
    // The component's "<key>-nfe.xml", when it left one; a null text otherwise.
    QString lerXmlNFe(const QString& chave) const;
    TGeradorTX2CTe& geradorTX2CTe();
    // CT-e: the tabs' entries and buttons; the company of the list shown.
    void ligaCTe();
    void prepararEmpresaCTe();
    TContextoEnvioCTe contextoEnvioCTeNativo();
    TContextoAverbacao contextoAverbacaoNativo();
    // Runs `passos` on the selection; an error ticks the selection again and
    // is logged in red (an abort goes on after the re-ticking).
    void executarNaSelecaoCTe(db::Query& selecao, const std::function<void()>& passos);

    TTransporteEdocNativo* m_transporte = nullptr; // owned by the engine
    std::unique_ptr<TGeradorTX2NFe> m_tx2NFe;
    std::unique_ptr<TGeradorTX2CTe> m_tx2CTe;
    std::unique_ptr<edoc::DocumentComponent> m_spdNFe, m_spdCTe, m_spdMDFe, m_spdNFCe;
    double m_empresaVinculada = -1;
    // The service is bound for a point of sale.
    bool m_vinculoPDV = false;
};

// The component's mode switched by name (nullopt: left as it is) and the
// outcome told; the reasons box shows in contingency.
void alteraModoComponente(edoc::DocumentComponent& componente, std::optional<edoc::OperationMode> modo,
                          const QString& nome, QComboBox* motivos, QGroupBox* grupoMotivo);

// The in-process manager offered to the factory (DBSync registers it).
void RegistraGerenciadorEdocNativo();
