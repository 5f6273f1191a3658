#pragma once

#include "platform/net/HttpClient.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Form.h"

#include <QElapsedTimer>
#include <QHash>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;
namespace ismp {
class RetornoModelo;
class THTTPRIO;
} // namespace ismp
namespace db {
class Database;
class Query;
} // namespace db

// Hands a load manifest (KORDA_VEN.ROMANEIO) to the trip-monitoring
// provider the company chose in KORDA_VEN.PARAMETROS.LAYOUT_INTEGRACAO
// (P PathFind, T Trafegus, X Ravex, A ApisulLog) and follows the trip there.
// The e-document managers create it unseen after invoicing, set the company
// and the manifest, call FormShow and btn_EnviaClick, and read memoRetorno
// and vViagemFaturada.
//
// Every remote call goes through one HTTP client whose request is rebuilt
// from nothing for each call; the credentials Autenticacao attaches (Basic
// for Trafegus, a bearer token for the others) stay on it for the rest of
// the operation. Every step that fails reports in red in the log, sets
// vErro and returns False or raises the silent abort; the button handlers
// catch what escapes and write one integration-log row about it.
class TF_IntegracaoMonitoramentoViagens : public ui::Form {
    Q_OBJECT
public:
    // Without a database the module's shared one.
    explicit TF_IntegracaoMonitoramentoViagens(QWidget* AOwner = nullptr, db::Database* banco = nullptr);
    ~TF_IntegracaoMonitoramentoViagens() override;

    int vCodigoEmpresa = 0;
    int vIdApi = 0;
    int vStatusCode = 0;
    double vSequencialRomaneio = 0;
    double vCodigoCliente = 0;
    double vSequencialTipoCliente = 0;
    double vSequencialPedido = 0;
    double vSequencialProduto = 0;
    double vSequencialItemPedido = 0;
    double vidRetornoRoteirizador = 0;
    double vSequencialNota = 0;
    double vSequencialItemNota = 0;
    QString accessToken;
    QString actionButton;
    QString vRecurso;
    QString vJsonEnvio;
    QString vJsonRetorno;
    QString vIdentificador;
    QString vIdRota;
    QString vMsgRetorno;
    bool vExisteTransportadora = false;
    bool vErro = false;
    bool vViagemFaturada = false;
    // What the route-planning screen's current record would give (that
    // screen lies outside this module; its caller sets these): the vehicle
    // "Envia Carga" registers and the default freight modality of the
    // manifests "Processa Retorno" creates ("0" when empty).
    double CodigoEquipamentoRoteirizacao = 0;
    QString FretePadraoRoteirizacao;

    QLabel* lblRomaneio = nullptr;
    QLabel* lblPlaca = nullptr;
    QLabel* lblTransportador = nullptr;
    QGroupBox* gbProgresso = nullptr;
    QTextEdit* memoRetorno = nullptr;
    QPushButton* btn_Envia = nullptr;
    QPushButton* btnCorrige = nullptr;
    QPushButton* btnCancela = nullptr;
    // Not shown: the route-planning screen presses them.
    QPushButton* btnEnviaCarga = nullptr;
    QPushButton* btnEnviaPedidos = nullptr;
    QPushButton* btnProcessaRetorno = nullptr;
    QPushButton* btnCancelaRota = nullptr;

    db::Query* Q_Parametros = nullptr;
    db::Query* Q_ParametrosIntegracao = nullptr;
    db::Query* Q_ValidaToken = nullptr;
    db::Query* Q_ValidaStatusRomaneio = nullptr;
    db::Query* Q_ValidaRotaIdRomaneio = nullptr;
    db::Query* Q_ValidaRotaMonitoramentoPOI = nullptr;
    db::Query* Q_Romaneio = nullptr;
    db::Query* Q_BuscaAjudanteRomaneio = nullptr;
    db::Query* Q_InserirViagemTrafegus = nullptr;
    db::Query* Q_VeiculoTrafegus = nullptr;
    db::Query* Q_MotoristaTrafegus = nullptr;
    db::Query* Q_OrigemEmpresaTrafegus = nullptr;
    db::Query* Q_LocalEntregaTrafegus = nullptr;
    db::Query* Q_ConhecimentosTrafegus = nullptr;
    db::Query* Q_NFeConhecimentosTrafegus = nullptr;
    db::Query* Q_ClienteUltimaEntregaTrafegus = nullptr;
    db::Query* Q_ConhecimentoUltimaEntregaTrafegus = nullptr;
    db::Query* Q_Pedido = nullptr;
    db::Query* Q_Peso = nullptr;
    db::Query* Q_ItemPedido = nullptr;
    db::Query* Q_PedidoIntegracao = nullptr;
    db::Query* Q_ValidaClienteRavex = nullptr;
    db::Query* Q_TipoVeiculo = nullptr;
    db::Query* Q_Veiculo = nullptr;
    db::Query* Q_ViagemFaturada = nullptr;
    db::Query* Q_Entregas = nullptr;
    db::Query* Q_NotasFiscais = nullptr;
    db::Query* Q_ItensNotasFiscais = nullptr;

    void FormShow(QObject* Sender);
    void CarregaDadosRomaneio(double CodigoEmpresa, double SequencialRomaneio);

    void btn_EnviaClick(QObject* Sender);
    void btnCorrigeClick(QObject* Sender);
    void btnCancelaClick(QObject* Sender);
    void btnEnviaCargaClick(QObject* Sender);
    void btnEnviaPedidosClick(QObject* Sender);
    void btnProcessaRetornoClick(QObject* Sender);
    void btnCancelaRotaClick(QObject* Sender);

    QString OperacaoEnvia(double AIdAPI, const QString& AIntegracao);
    QString OperacaoResolve(double AIdAPI, const QString& AIntegracao);
    QString OperacaoCancela(double AIdAPI, const QString& AIntegracao);
    QString OperacaoEnviaCarga(double AIdAPI, const QString& AIntegracao);
    QString OperacaoEnviaPedido(double AIdAPI, const QString& AIntegracao);
    QString OperacaoRoteirizadorRetorno(double AIdAPI, const QString& AIntegracao);
    QString OperacaoRoteirizadorCancelaRotas(double AIdAPI, const QString& AIntegracao);

    bool ValidaParametrizacao(double AIdAPI, const QString& AIntegracao);
    bool Autenticacao(double AIdAPI, const QString& ARecurso);

    // PathFind.
    bool ConfirmarCarregamento(double AIdAPI, const QString& ARecurso);
    bool LiberarViagem(double AIdAPI, const QString& ARecurso);
    bool ConsultarLiberacaoViagem(double AIdAPI, const QString& ARecurso);
    bool ReverterLiberacaoViagem(double AIdAPI, const QString& ARecurso);

    // Trafegus.
    bool BuscarVeiculoTrafegus(double AIdAPI, const QString& ARecurso);
    bool EnviarVeiculoTrafegus(double AIdAPI, const QString& ARecurso);
    bool BuscarMotorista(double AIdAPI, const QString& ARecurso);
    bool EnviarMotorista(double AIdAPI, const QString& ARecurso);
    bool BuscarAjudante(double AIdAPI, const QString& ARecurso);
    bool EnviarAjudante(double AIdAPI, const QString& ARecurso);
    bool BuscarTransportador(double AIdAPI, const QString& ARecurso);
    bool EnviarTransportador(double AIdAPI, const QString& ARecurso);
    bool InserirViagem(double AIdAPI, const QString& ARecurso);
    bool AtualizarViagem(double AIdAPI, const QString& ARecurso);
    bool CancelarViagem(double AIdAPI, const QString& ARecurso);
    // The body InserirViagem sends, from the queries it opens.
    QString CorpoInserirViagem();
    // Ravex: master data and orders.
    void openQuerys(const QString& vProcesso);
    bool enviarGrupoReferencia(double AIdAPI, const QString& ARecurso);
    bool enviarPontoReferencia(double AIdAPI, const QString& ARecurso);
    bool alterarPontoReferencia(double AIdAPI, const QString& ARecurso);
    bool ObterEstado(double AIdAPI, const QString& ARecurso);
    bool ObterCidade(double AIdAPI, const QString& ARecurso);
    bool enviarProdutos(double AIdAPI, const QString& ARecurso);
    bool enviarPedido(double AIdAPI, const QString& ARecurso);
    bool enviarItensPedido(double AIdAPI, const QString& ARecurso);
    bool enviarTipoVeiculo(double AIdAPI, const QString& ARecurso);
    bool localizarTransportadora(double AIdAPI, const QString& ARecurso);
    bool enviarVeiculoRavex(double AIdAPI, const QString& ARecurso);
    bool alterarVeiculoRavex(double AIdAPI, const QString& ARecurso);
    // Ravex: the invoiced trip.
    bool localizarViagemFaturadaIdentificador(double AIdAPI, const QString& ARecurso);
    bool enviarViagemFaturada(double AIdAPI, const QString& ARecurso);
    bool localizarEntrega(double AIdAPI, const QString& ARecurso);
    bool enviarEntrega(double AIdAPI, const QString& ARecurso);
    bool enviarNotasFiscais(double AIdAPI, const QString& ARecurso);
    bool enviarItensNotasFiscais(double AIdAPI, const QString& ARecurso);
    bool cancelarViagemFaturada(double AIdAPI, const QString& ARecurso);
    // Ravex: the route planner.
    bool obterRotas(double AIdAPI, const QString& ARecurso);
    bool obterItensRota(double AIdAPI, const QString& ARecurso, const QString& APlaca,
                        double idRetornoRoterizador);
    int localizarVeiculoPlaca(const QString& placa, double codigo_empresa, double sequencial_romaneio);
    bool cancelarRota(double AIdAPI, const QString& ARecurso);
    bool cancelarPedido(double AIdAPI, const QString& ARecurso);
    // The "Envia" chain of Ravex: the trip, its deliveries, invoices and items.
    void EnviaViagemRavex(double AIdAPI);
    // The body of the invoiced trip, from Q_ViagemFaturada.
    QString CorpoViagemFaturada();

    // Raises the fixed messages of a 400 to 499 reply.
    static void VerificaStatusHttp(int AStatus);

    void exibirLog(const QString& texto, ui::TColor cor);
    double Sequence(const QString& ANome_Sequence);
    static QString getCamposJsonString(const QString& json, const QString& value);
    // AOperacao 0 INCLUSÃO, 1 ALTERAÇÃO, 2 CONSULTA, 3 EXCLUSÃO, 4 PATCH.
    void RegistraLogIntegracao(const QString& ARecurso, int AOperacao, const QString& APrefixo,
                               const QString& AJsonRetorno, const QString& AJsonEnvio, const QString& AChave,
                               int AStatus, double AIdAPI, bool AMovePonteiro = true);

    bool PedidoForaDaEmpresa(double APedido, double AEmpresa, double ARomaneio);
    bool PedidoVinculadoRomaneio(double APedido, double AEmpresa, double ARomaneio);
    bool PedidoCancelado(double APedido, double AEmpresa, double ARomaneio);

    // The value of the "X-App-Trafegus" header: the environment variable
    // KORDA_TRAFEGUS_APP, else the module setting "Monitoramento/AppTrafegus";
    // without either the header is not sent.
    static QString AplicacaoTrafegus();

    // The last reply the client received (kept across the calls of an operation).
    int statusUltimaResposta() const { return m_statusResposta; }

    // ApisulLog trip-risk requests (SMP): pressed by the dispatch for letter
    // A after Autenticacao with "SMP", never shown. The send's SOAP client
    // keeps the request it posts in mmRequest.
    QPushButton* btnApisulEnvia = nullptr;
    QPushButton* btnApisulBusca = nullptr;
    QPushButton* btnApisulCancela = nullptr;
    QPlainTextEdit* mmRequest = nullptr;
    std::unique_ptr<ismp::THTTPRIO> HTTPRIO;
    db::Query* Q_VeiculoApisul = nullptr;
    db::Query* Q_MotoristaApisul = nullptr;
    db::Query* Q_LocalEntregaApisul = nullptr;
    db::Query* Q_RomaneioApisul = nullptr;
    db::Query* Q_TipoOPeracaoApisul = nullptr;
    void btnApisulEnviaClick(QObject* Sender);
    void btnApisulBuscaClick(QObject* Sender);
    void btnApisulCancelaClick(QObject* Sender);
    void HTTPRIOBeforeExecute(const QByteArray& SOAPRequest);

    // The one HTTP client every REST call of the form shares (its time-out,
    // size cap and the secrets it masks).
    net::HttpClient& ClienteRest() { return restClient; }

private:
    // One remote call's reply; status 0 when none came.
    struct TResposta {
        int status = 0;
        QString texto;
    };
    // Sends on the shared client with the attached credentials. A status of
    // 500 or above and a connection failure are recorded and then raised.
    TResposta Envia(const QByteArray& AMetodo, const QString& AUrl, const QByteArray& ACorpo,
                    const QByteArray& ATipo, const QList<net::Header>& ACabecalhos = {});
    void AbreParametrosIntegracao(double AIdAPI, const QString& ARecurso);
    // The configuration checks of a resource call: false after reporting.
    bool RecursoParametrizado(double AIdAPI, const QString& ARecurso, const QString& ANome);
    QString LetraIntegracao() const;
    QString RomaneioTexto() const;
    int StatusRomaneio() const;
    void GravaStatusRomaneio(const QString& AStatus);
    void Falha(int AStatus, const QString& ARecurso, const QString& AJsonEnvio,
               const QString& AIdentificador);
    // The common frame of every button.
    void ExecutaBotao(const QString& AAcao,
                      QString (TF_IntegracaoMonitoramentoViagens::*AOperacao)(double, const QString&));
    // Trafegus: what a lookup and a registration differ in; their frames.
    struct TBuscaTrafegus {
        QString Inicio;        // start line
        QString Nome;          // vRecurso of its failures
        QString Chave;         // the path's last segment
        QString FalhaMensagem; // red text before the reply
        QString FalhaIdentificador;
        QString FalhaJsonEnvio;
        bool DefineMsgRetorno = true;
        bool ConfigLevanta = false; // an unknown resource is raised, not logged
        // After the status check: the reply and its status; true when found.
        std::function<bool(const QString&, int, const QString&)> Encontrado;
        std::function<bool()> NaoEncontrado;
    };
    bool BuscaTrafegus(double AIdAPI, const QString& ARecurso, const TBuscaTrafegus& ABusca);
    struct TCadastroTrafegus {
        QString Inicio;
        QString Nome;  // the configuration failures' vRecurso
        QString Corpo; // the body sent
        QString ChaveCodigo;
        QString FalhaMensagem;
        QString FalhaRecurso;
        QString FalhaIdentificador;
        bool DefineMsgRetorno = true;
        // Every parsed reply (text, status), before deciding.
        std::function<void(const QString&, int)> Recebido;
        std::function<void(const QString&, const QString&, int)> Sucesso; // code, reply, status
        std::function<void(const QString&, const QString&, int)> Recusa;  // error text, reply, status
    };
    bool CadastroTrafegus(double AIdAPI, const QString& ARecurso, const TCadastroTrafegus& ACadastro);
    QList<net::Header> CabecalhoTrafegus() const;
    QString UrlViagemTrafegus(double AIdAPI, const QString& ARecurso, const QString& AInicio,
                              const QString& ANome);
    TResposta EnviaStatusViagem(const QString& AUrl, const QString& ACorpo);
    // The text of a member of the reply: a string as it is, anything else as JSON; "" when absent.
    static QString TextoMembro(const QString& AResposta, const QString& AChave);
    void GravaCodigoFuncionario(const QString& AIdEntidade, const QString& ACodigo);
    QString RotaId();
    QString ComRota(const QString& AUrl);
    QString Mascara(const QString& ATexto) const;
    // Ravex: what one call of the common pattern differs in.
    struct TChamadaRavex {
        QString Inicio;          // opening line (black), when not empty
        QString Nome;            // vRecurso of its failures
        bool Sinaliza = false;   // a configuration failure sets vErro and answers False instead of aborting
        bool ParaSeErro = false; // does nothing while vErro is set
        QByteArray Metodo = "POST";
        std::function<QString(const QString&)> Caminho; // the path from the resource's URL
        std::function<void()> Antes;                    // after the checks, before the body
        std::function<QString()> Corpo;                 // the JSON body; "{}" without one
        QString CampoId = QStringLiteral("data");
        std::function<void(const QString&)> Grava; // the identifier written back
        QString LinhaSucesso;
        QString LogIdentificador; // empty: the identifier itself
        std::function<QString(const QString&)> LogChave;
        std::function<void()> Depois; // after the log row
        enum TAcao { Aborta, Falso, FalsoErro };
        TAcao Excecao = Aborta;
        bool FalhaSemLinha = false;
        // A reply that is not a success: the member's result; without it the failure path.
        std::function<bool(const TResposta&, const QString&)> NaoSucesso; // the reply and the body sent
        QString FalhaIdentificador;
        QString FalhaInicio;
        QString FalhaFim;
    };
    bool ChamadaRavex(double AIdAPI, const QString& ARecurso, const TChamadaRavex& AChamada);
    TChamadaRavex ChamadaVeiculoRavex(const QString& ATipoVeiculo, bool ASpot);
    // A column of a query's current row as Ravex is sent it: numbers with
    // '.', texts as they are, "" for null or no row.
    static QString TextoRavex(const db::Query* AConsulta, const char* ACampo);
    // A date and time as ISO 8601 in UTC with milliseconds ("...T17:40:00.000Z").
    static QString TextoIsoUtc(double ADataHora);
    QString CorpoPontoReferencia(bool AComCidade);
    void GravaLocalidadeRavex(const char* ALocal, const char* ACliente, const QString& AId);
    void GravaRavex(const char* ASql, const QString& AId, const rtl::Variant& AChave);
    void AbreTrip(db::Query* AConsulta);
    void AbreItensNota();
    bool CancelaRoteirizacao(double AIdAPI, const QString& ARecurso, const QString& ANome,
                             const QString& AInicio, bool APedidos);
    // The open invoice's items Ravex lacks; false when one was refused.
    bool EnviaItensPendentesNota(double AIdAPI);
    // The Ravex ids the current invoice's item paths carry.
    QString m_viagemNota, m_entregaNota, m_idNota;
    db::Query* NovaConsulta(const char* ASql);
    // A look-up run again for every order or log row of an import: one query
    // per text, kept with the form's own, closed before each run.
    db::Query& ConsultaRepetida(const QString& ASql);
    void AbreRomaneio(db::Query* AConsulta);

    // ApisulLog: the token of the open "SMP" resource row, a log row of the
    // SMP operations, the manifest's SMP stored or cleared.
    int token = 0;
    void LeTokenSMP();
    void RegistraLogSMP(const QString& AIdentificador, const QString& ARetorno, const QString& AEnvio,
                        int AStatus);
    void GravaSMP(const QString& AStatus, const QString& ASmp);
    // A failed call: its red line and row, then the silent abort.
    [[noreturn]] void FalhaChamadaSMP(const QString& AIdentificador, const std::exception& AErro, int AStatus,
                                      const QString& AEnvio);
    // A reply without TransacaoOk: its errors in red and a 400 row; true then.
    bool TransacaoSMPRecusada(ismp::RetornoModelo& ARetorno, const QString& AIdentificador,
                              const QString& AEnvio);
    QString TextoPainel() const;
    QString RequisicaoSMP() const;

    db::Database* m_banco;
    std::vector<std::unique_ptr<db::Query>> m_consultas;
    QHash<QString, db::Query*> m_repetidas; // ConsultaRepetida's, among m_consultas
    net::HttpClient restClient;
    QElapsedTimer m_logPintado;           // since the log was last painted
    QString m_basicUsuario, m_basicSenha; // the Basic authenticator
    bool m_bearer = false;                // the bearer authenticator, with accessToken
    int m_statusResposta = 0;
    QString m_textoResposta;
    // The last texts Mascara masked, with the secrets known then: a log row
    // masks the reply and the request body in turn, once per order of a route,
    // and stores their bytes (the whole text, or the reply's first 2000
    // characters), converted once per text.
    struct TMascarado {
        bool usado = false;
        QString texto, mascarado;
        bool temBytes = false, temInicio = false;
        QByteArray bytes, inicio;
    };
    TMascarado& Mascarado(const QString& ATexto) const;
    QByteArray MascaradoBytes(const QString& ATexto) const;
    QByteArray MascaradoInicio(const QString& ATexto) const;
    mutable std::array<TMascarado, 4> m_mascarados;
    mutable std::size_t m_proximoMascarado = 0;
    mutable qsizetype m_ultimosSegredos = -1;
};

extern TF_IntegracaoMonitoramentoViagens* F_IntegracaoMonitoramentoViagens;
