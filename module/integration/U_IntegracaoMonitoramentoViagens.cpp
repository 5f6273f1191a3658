/*
 * Runs the window that sends a manifest's trip to one of four monitoring services, picked by a
 * letter in the company parameters: P for PathFind, T for Trafegus, X for Ravex and A for Apisul.
 * Showing the form reads those parameters and the manifest, so the company and manifest members
 * must be set before then. A button click goes through ExecutaBotao, which clears the state shared
 * between calls and runs one operation, which checks the settings, authenticates and then takes
 * the provider's own steps. The queries are built once in the constructor and opened later with
 * the current keys. Failures end up in the on-screen log and, with secrets masked, in the
 * integration log table.
 */
#include "module/integration/U_IntegracaoMonitoramentoViagens.h"

#include "module/edoc_manager/core/U_eDoc.h"
#include "module/fiscal_docs/U_ImplementsEdoc.h"
#include "module/framework/Excecao.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/integration/ISMP.h"
#include "module/integration/Integracao_CamposJson.h"
#include "module/integration/Integracao_TextoSql.h"
#include "module/integration/U_IntegracaoMonitoramentoViagens_ApisulSql.h"
#include "module/integration/U_IntegracaoMonitoramentoViagens_RavexSql.h"
#include "module/integration/U_IntegracaoMonitoramentoViagens_Sql.h"
#include "module/integration/Webhooks_API_Conn.h"

#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/net/Secrets.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/Clock.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

// Non-owning pointer to the window. The destructor resets it, so code that reaches the form
// through it has to test for null first.
TF_IntegracaoMonitoramentoViagens* F_IntegracaoMonitoramentoViagens = nullptr;

namespace monitoramentoform {

const QString MsgApiNaoParametrizada =
    QStringLiteral("Atenção, API para comunicação com sistema de monitoramento não parametrizada. Verifique "
                   "nos Parâmetros Comerciais, aba Sistema Monitoramento");

} // namespace monitoramentoform

// Builds the widgets in code and prepares every query without opening any, so no manifest data is
// read until FormShow runs. A null banco falls back to the connection registered under the default
// alias; in both cases the form only borrows the connection, which must outlive it.
TF_IntegracaoMonitoramentoViagens::TF_IntegracaoMonitoramentoViagens(QWidget* AOwner, db::Database* banco)
    : ui::Form(AOwner)
    , m_banco(banco ? banco : &BancoPorAlias(QString::fromUtf16(AliasBancoDados)))
{
    setObjectName(QStringLiteral("F_IntegracaoMonitoramentoViagens"));
    setWindowTitle(QStringLiteral("Integração Monioramento de Viagem"));
    restClient.timeoutMs = 10000;
    restClient.maxRedirects = 5;

    auto* layout = new QVBoxLayout(this);
    auto* dados = new QHBoxLayout;
    lblRomaneio = new QLabel(this);
    lblPlaca = new QLabel(this);
    lblTransportador = new QLabel(this);
    for (auto [titulo, valor] : {std::pair{u"Romaneio:", lblRomaneio}, std::pair{u"Placa:", lblPlaca},
                                 std::pair{u"Transportador:", lblTransportador}}) {
        dados->addWidget(new QLabel(QString::fromUtf16(titulo), this));
        dados->addWidget(valor);
    }
    dados->addStretch();
    layout->addLayout(dados);

    gbProgresso = new QGroupBox(QStringLiteral(" Progresso "), this);
    auto* progresso = new QVBoxLayout(gbProgresso);
    memoRetorno = new QTextEdit(gbProgresso);
    memoRetorno->setObjectName(QStringLiteral("memoRetorno"));
    memoRetorno->setReadOnly(true);
    // A read-only log has nothing to undo; each line would be kept as a step.
    memoRetorno->setUndoRedoEnabled(false);
    memoRetorno->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    progresso->addWidget(memoRetorno);
    layout->addWidget(gbProgresso, 1);

    auto* operacoes = new QGroupBox(QStringLiteral("Operações"), this);
    auto* botoes = new QHBoxLayout(operacoes);
    // Creates a button, names it and ties its click to a member function. The lambda given to
    // connect copies acao and b, because it runs long after this local helper is gone; the button
    // itself is passed on as the sender argument.
    const auto botao = [&](const QString& nome, const QString& texto,
                           void (TF_IntegracaoMonitoramentoViagens::*acao)(QObject*)) {
        auto* b = new QPushButton(texto, operacoes);
        b->setObjectName(nome);
        connect(b, &QPushButton::clicked, this, [this, acao, b] { (this->*acao)(b); });
        botoes->addWidget(b);
        return b;
    };
    btn_Envia = botao(QStringLiteral("btn_Envia"), QStringLiteral("Envia"),
                      &TF_IntegracaoMonitoramentoViagens::btn_EnviaClick);
    btnCorrige = botao(QStringLiteral("btnCorrige"), QStringLiteral("Resolve"),
                       &TF_IntegracaoMonitoramentoViagens::btnCorrigeClick);
    btnCancela = botao(QStringLiteral("btnCancela"), QStringLiteral("Cancela"),
                       &TF_IntegracaoMonitoramentoViagens::btnCancelaClick);
    btnEnviaCarga = botao(QStringLiteral("btnEnviaCarga"), QStringLiteral("Envia Carga"),
                          &TF_IntegracaoMonitoramentoViagens::btnEnviaCargaClick);
    btnEnviaPedidos = botao(QStringLiteral("btnEnviaPedidos"), QStringLiteral("Envia Pedidos"),
                            &TF_IntegracaoMonitoramentoViagens::btnEnviaPedidosClick);
    btnProcessaRetorno = botao(QStringLiteral("btnProcessaRetorno"), QStringLiteral("Processa Retorno"),
                               &TF_IntegracaoMonitoramentoViagens::btnProcessaRetornoClick);
    btnCancelaRota = botao(QStringLiteral("btnCancelaRota"), QStringLiteral("Cancelar Rotas"),
                           &TF_IntegracaoMonitoramentoViagens::btnCancelaRotaClick);
    btnApisulEnvia = botao(QStringLiteral("btnApisulEnvia"), QStringLiteral("Envia Apisul"),
                           &TF_IntegracaoMonitoramentoViagens::btnApisulEnviaClick);
    btnApisulBusca = botao(QStringLiteral("btnApisulBusca"), QStringLiteral("Busca Apisul"),
                           &TF_IntegracaoMonitoramentoViagens::btnApisulBuscaClick);
    btnApisulCancela = botao(QStringLiteral("btnApisulCancela"), QStringLiteral("Cancela Apisul"),
                             &TF_IntegracaoMonitoramentoViagens::btnApisulCancelaClick);
    // These buttons are created but stay hidden. Their handlers are still reachable from code:
    // OperacaoEnvia, for example, calls the Apisul send handler directly when the letter is A.
    for (QPushButton* oculto : {btnEnviaCarga, btnEnviaPedidos, btnProcessaRetorno, btnCancelaRota,
                                btnApisulEnvia, btnApisulBusca, btnApisulCancela})
        oculto->setVisible(false);
    layout->addWidget(operacoes);
    mmRequest = new QPlainTextEdit(this);
    mmRequest->setObjectName(QStringLiteral("mmRequest"));
    mmRequest->setVisible(false);
    HTTPRIO = std::make_unique<ismp::THTTPRIO>();
    // Hands each outgoing SOAP request to the form before it is sent. The callback captures this,
    // which works because HTTPRIO belongs to the form and so does not outlive it under normal use.
    HTTPRIO->OnBeforeExecute = [this](const QByteArray& pedido) { HTTPRIOBeforeExecute(pedido); };
    resize(720, 480);

    Q_Parametros = NovaConsulta(monitoramentosql::Parametros);
    Q_ParametrosIntegracao = NovaConsulta(monitoramentosql::ParametrosIntegracao);
    Q_ValidaToken = NovaConsulta(monitoramentosql::ValidaToken);
    Q_ValidaStatusRomaneio = NovaConsulta(monitoramentosql::ValidaStatusRomaneio);
    Q_ValidaRotaIdRomaneio = NovaConsulta(monitoramentosql::ValidaRotaIdRomaneio);
    Q_ValidaRotaMonitoramentoPOI = NovaConsulta(monitoramentosql::ValidaRotaMonitoramentoPOI);
    Q_Romaneio = NovaConsulta(monitoramentosql::Romaneio);
    Q_BuscaAjudanteRomaneio = NovaConsulta(monitoramentosql::BuscaAjudanteRomaneio);
    Q_InserirViagemTrafegus = NovaConsulta(monitoramentosql::InserirViagemTrafegus);
    Q_VeiculoTrafegus = NovaConsulta(monitoramentosql::VeiculoTrafegus);
    Q_MotoristaTrafegus = NovaConsulta(monitoramentosql::MotoristaTrafegus);
    Q_OrigemEmpresaTrafegus = NovaConsulta(monitoramentosql::OrigemEmpresaTrafegus);
    // Created without text because its SQL is a template: the address expression is put in place
    // of the placeholder before the text is added. Q_ClienteUltimaEntregaTrafegus below uses the
    // same template with the other address expression, so a change to the template affects both
    // queries.
    Q_LocalEntregaTrafegus = NovaConsulta(nullptr);
    Q_LocalEntregaTrafegus->SQL.Add(QString::fromUtf8(monitoramentosql::LocalEntregaTrafegus)
                                        .arg(QString::fromUtf8(monitoramentosql::EnderecoComNumero)));
    Q_ConhecimentosTrafegus = NovaConsulta(monitoramentosql::ConhecimentosTrafegus);
    Q_NFeConhecimentosTrafegus = NovaConsulta(monitoramentosql::NFeConhecimentosTrafegus);
    Q_ClienteUltimaEntregaTrafegus = NovaConsulta(nullptr);
    Q_ClienteUltimaEntregaTrafegus->SQL.Add(QString::fromUtf8(monitoramentosql::LocalEntregaTrafegus)
                                                .arg(QString::fromUtf8(monitoramentosql::EnderecoSemNumero)));
    Q_ConhecimentoUltimaEntregaTrafegus = NovaConsulta(monitoramentosql::ConhecimentoUltimaEntregaTrafegus);
    Q_Pedido = NovaConsulta(ravexsql::Pedido);
    Q_Peso = NovaConsulta(ravexsql::Peso);
    Q_ItemPedido = NovaConsulta(ravexsql::ItemPedido);
    Q_PedidoIntegracao = NovaConsulta(ravexsql::PedidoIntegracao);
    Q_ValidaClienteRavex = NovaConsulta(ravexsql::ValidaClienteRavex);
    Q_TipoVeiculo = NovaConsulta(ravexsql::TipoVeiculo);
    Q_Veiculo = NovaConsulta(ravexsql::Veiculo);
    Q_ViagemFaturada = NovaConsulta(ravexsql::ViagemFaturada);
    Q_Entregas = NovaConsulta(ravexsql::Entregas);
    Q_NotasFiscais = NovaConsulta(ravexsql::NotasFiscais);
    Q_ItensNotasFiscais = NovaConsulta(ravexsql::ItensNotasFiscais);
    Q_VeiculoApisul = NovaConsulta(apisulsql::VeiculoApisul);
    Q_MotoristaApisul = NovaConsulta(apisulsql::MotoristaApisul);
    Q_LocalEntregaApisul = NovaConsulta(apisulsql::LocalEntregaApisul);
    Q_RomaneioApisul = NovaConsulta(apisulsql::RomaneioApisul);
    Q_TipoOPeracaoApisul = NovaConsulta(apisulsql::TipoOPeracaoApisul);

    OnShow = [this](QObject* sender) { FormShow(sender); };
}

// Clears the global pointer only if it still refers to this instance, so that destroying one
// window does not wipe the pointer to another one.
TF_IntegracaoMonitoramentoViagens::~TF_IntegracaoMonitoramentoViagens()
{
    if (F_IntegracaoMonitoramentoViagens == this)
        F_IntegracaoMonitoramentoViagens = nullptr;
}

// Creates a query on the form's connection and keeps ownership in m_consultas, so the raw pointer
// returned stays valid as long as the form keeps that list and must not be deleted by the caller.
// A null ASql leaves the text empty for the caller to fill in.
db::Query* TF_IntegracaoMonitoramentoViagens::NovaConsulta(const char* ASql)
{
    auto q = std::make_unique<db::Query>(m_banco);
    if (ASql)
        q->SQL.Add(QString::fromUtf8(ASql));
    m_consultas.push_back(std::move(q));
    return m_consultas.back().get();
}

// Gives one query per distinct SQL text, created at first use and reused afterwards, which avoids
// building a new object for each order in a long run. The text is the key, so values must go in as
// parameters: putting an order number into the text would add one more stored query per order.
db::Query& TF_IntegracaoMonitoramentoViagens::ConsultaRepetida(const QString& ASql)
{
    // The reference points into the map entry, so assigning q below also stores the new pointer
    // there. A text seen for the first time gives a null entry, which is what triggers the
    // creation.
    db::Query*& q = m_repetidas[ASql];
    if (!q) {
        auto nova = std::make_unique<db::Query>(m_banco);
        nova->SQL.Add(ASql);
        q = nova.get();
        m_consultas.push_back(std::move(nova));
    }
    // A reused query may still be open with the rows of its last use. Closing it here lets the
    // caller set new parameters and makes the next Open fetch again. It also means that two
    // callers with the same text cannot read their results at the same time.
    q->Close();
    return *q;
}

// The queries whose parameters are the company and the manifest.
void TF_IntegracaoMonitoramentoViagens::AbreRomaneio(db::Query* AConsulta)
{
    // Closing first makes Open run the statement again with the current keys; without it a query
    // left open would go on showing the previous manifest's rows.
    AConsulta->Close();
    AConsulta->ParamByName(QStringLiteral("empresa")).SetAsInteger(vCodigoEmpresa);
    AConsulta->ParamByName(QStringLiteral("romaneio")).SetAsFloat(vSequencialRomaneio);
    AConsulta->Open();
}

// Gives the provider letter that every choice in this form depends on. It is empty until FormShow
// has opened Q_Parametros, or when the company has no parameter row, and an empty letter matches
// no provider branch. Trimming lets a padded value such as "P " still compare equal to "P".
QString TF_IntegracaoMonitoramentoViagens::LetraIntegracao() const
{
    if (!Q_Parametros->Active() || Q_Parametros->IsEmpty())
        return {};
    return Q_Parametros->FieldByName(QStringLiteral("LAYOUT_INTEGRACAO")).AsString().trimmed();
}

namespace monitoramentoform {

// A number in its plain form ("12", "12.5").
QString textoNumero(double valor)
{
    return JsonNumero(valor);
}

} // namespace monitoramentoform

// The manifest number is held as a double; this gives it without a decimal tail, so 1234.0 becomes
// "1234". The result is used as the key of log rows.
QString TF_IntegracaoMonitoramentoViagens::RomaneioTexto() const
{
    return monitoramentoform::textoNumero(vSequencialRomaneio);
}

// Reads the status from the row that ValidaParametrizacao opened and does not query by itself, so
// that check has to run first. No open row, no record or a text that is not a number all give 0,
// which the checks treat as a trip not yet sent.
int TF_IntegracaoMonitoramentoViagens::StatusRomaneio() const
{
    if (!Q_ValidaStatusRomaneio->Active() || Q_ValidaStatusRomaneio->IsEmpty())
        return 0;
    return Q_ValidaStatusRomaneio->FieldByName(QStringLiteral("STATUS_MONITORAMENTO")).AsString().toInt();
}

// Updates the table only. StatusRomaneio goes on reading the row fetched earlier until
// Q_ValidaStatusRomaneio is opened again, so code that needs the new status in the same run must
// reopen that query.
void TF_IntegracaoMonitoramentoViagens::GravaStatusRomaneio(const QString& AStatus)
{
    db::Params p;
    p.CreateParam(QStringLiteral("status")).SetAsString(AStatus);
    p.CreateParam(QStringLiteral("empresa")).SetAsInteger(vCodigoEmpresa);
    p.CreateParam(QStringLiteral("romaneio")).SetAsFloat(vSequencialRomaneio);
    m_banco->Execute(QString::fromUtf8(monitoramentosql::GravaStatus), p);
}

// Reads the parameters again at each show, then picks the API id and window title from the
// provider letter. Q_Parametros must be open before LetraIntegracao is called, and the letter must
// be known before the manifest is loaded, because CarregaDadosRomaneio also branches on it.
void TF_IntegracaoMonitoramentoViagens::FormShow(QObject*)
{
    Q_Parametros->Close();
    Q_Parametros->ParamByName(QStringLiteral("empresa")).SetAsInteger(vCodigoEmpresa);
    Q_Parametros->Open();
    const QString letra = LetraIntegracao();
    // Takes the id from the column that belongs to the chosen provider. With an unknown or empty
    // letter this is not called at all, so vIdApi and the title keep the values they had.
    const auto escolhe = [&](const char* coluna, const char* provedor) {
        vIdApi = int(Q_Parametros->FieldByName(QString::fromLatin1(coluna)).AsInteger());
        setWindowTitle(QStringLiteral("Integração Monioramento de Viagem - ") + QString::fromUtf8(provedor));
    };
    if (letra == u"P")
        escolhe("ID_API_CARGA_PATHFIND", "PathFind");
    else if (letra == u"T")
        escolhe("ID_API_CARGA_TRAFEGUS", "Trafegus");
    else if (letra == u"X")
        escolhe("ID_API_RAVEX", "Ravex");
    else if (letra == u"A")
        escolhe("ID_API_APISUL", "ApisulLog");
    CarregaDadosRomaneio(vCodigoEmpresa, vSequencialRomaneio);
}

// Fills the header labels from the manifest held in the members; the two arguments are not used.
// For T it also opens the helper and trip queries, and OperacaoEnvia later reads
// Q_BuscaAjudanteRomaneio without opening it, so this must run before a Trafegus send.
void TF_IntegracaoMonitoramentoViagens::CarregaDadosRomaneio(double, double)
{
    AbreRomaneio(Q_Romaneio);
    const QString letra = LetraIntegracao();
    // An empty result gives empty text instead of a field read on a missing row. The labels are
    // then blank, except the carrier, which shows just the " - " separator.
    const auto campo = [this](const char* nome) {
        return Q_Romaneio->IsEmpty() ? QString()
                                     : Q_Romaneio->FieldByName(QString::fromLatin1(nome)).AsString();
    };
    lblRomaneio->setText(campo("SEQUENCIAL_ROMANEIO"));
    lblPlaca->setText(campo("PLACA_VEICULO"));
    lblTransportador->setText((letra == u"P" ? campo("CODIGO_MOTORISTA") : campo("ID_ENTIDADE")) +
                              QStringLiteral(" - ") + campo("NOME"));
    if (letra == u"T") {
        AbreRomaneio(Q_BuscaAjudanteRomaneio);
        Q_InserirViagemTrafegus->Close();
        Q_InserirViagemTrafegus->ParamByName(QStringLiteral("romaneio")).SetAsFloat(vSequencialRomaneio);
        Q_InserirViagemTrafegus->ParamByName(QStringLiteral("empresa")).SetAsInteger(vCodigoEmpresa);
        Q_InserirViagemTrafegus->ParamByName(QStringLiteral("empresa_todas")).SetAsInteger(vCodigoEmpresa);
        Q_InserirViagemTrafegus->Open();
    }
}

// Common frame for the operation buttons. It records which button was pressed, clears what the
// last run left, calls the operation with the API id and provider letter, and turns any standard
// exception into a screen message and a log row. The operation's returned text is ignored; results
// travel through the members.
void TF_IntegracaoMonitoramentoViagens::ExecutaBotao(
    const QString& AAcao, QString (TF_IntegracaoMonitoramentoViagens::*AOperacao)(double, const QString&))
{
    // ValidaParametrizacao compares this text with "Envia", "Resolve" and "Cancela" to decide
    // which statuses to accept, so the names passed by the click handlers must match those
    // exactly. Changing one would silently switch off its checks.
    actionButton = AAcao;
    vRecurso.clear();
    vJsonEnvio.clear();
    vJsonRetorno.clear();
    vIdentificador.clear();
    // Zero means that no reply has arrived yet. Without the reset, a 401 from the previous click
    // would make an unrelated failure in this run show up as a credentials problem.
    m_statusResposta = 0;
    m_textoResposta.clear();
    try {
        (this->*AOperacao)(vIdApi, LetraIntegracao());
    } catch (const std::exception& e) {
        QString mensagem = MensagemDe(e);
        if (AAcao == u"Envia" || AAcao == u"Envia Carga") {
            // The silent abort comes after its failure was reported; the
            // other buttons log its text as it is.
            if (dynamic_cast<const rtl::AbortException*>(&e))
                mensagem.clear();
            // The status of the call that failed (0 when it got no reply).
            switch (m_statusResposta) {
            case 404:
                // Only "Envia" treats 404 as a wrong URL and falls into the 400 message. For
                // "Envia Carga" a 404 keeps the exception's own text, while 400, 401 and 403 are
                // replaced for both buttons.
                if (AAcao != u"Envia")
                    break;
                [[fallthrough]];
            case 400:
                mensagem = QStringLiteral("Falha de Comunicação, verifique a URL no Cadastro de API");
                break;
            case 403:
                mensagem = QStringLiteral("Falha de Comunicação, verifique as regras de Acesso a Internet");
                break;
            case 401:
                mensagem =
                    QStringLiteral("Acesso não Autorizado, verifique as Credenciais no Cadastro de API");
                break;
            default:
                break;
            }
            exibirLog(mensagem, ui::clRed);
        } else {
            exibirLog(mensagem, ui::clBlack);
        }
        // The final message is also kept as the returned text, after the status has had its chance
        // to replace it, so the screen, this member and the log row agree.
        vJsonRetorno = mensagem;
        // A failed "Envia" is logged under the resource the run had reached in vRecurso. The other
        // buttons use the resource row that was last opened; if none is open the name is empty.
        QString recurso = vRecurso;
        if (AAcao != u"Envia")
            recurso = Q_ParametrosIntegracao->Active() && !Q_ParametrosIntegracao->IsEmpty()
                          ? Q_ParametrosIntegracao->FieldByName(QStringLiteral("NOME_RECURSO")).AsString()
                          : QString();
        // Writing the log can fail too, for instance when the database is the cause of the first
        // error. A second failure is only shown, because an exception must not leave a Qt click
        // handler.
        try {
            RegistraLogIntegracao(recurso, 0, vIdentificador, mensagem, vJsonEnvio, RomaneioTexto(),
                                  vStatusCode, vIdApi);
        } catch (const std::exception& e2) {
            exibirLog(MensagemDe(e2), ui::clRed);
        }
    }
}

void TF_IntegracaoMonitoramentoViagens::btn_EnviaClick(QObject*)
{
    ExecutaBotao(QStringLiteral("Envia"), &TF_IntegracaoMonitoramentoViagens::OperacaoEnvia);
}

void TF_IntegracaoMonitoramentoViagens::btnCorrigeClick(QObject*)
{
    ExecutaBotao(QStringLiteral("Resolve"), &TF_IntegracaoMonitoramentoViagens::OperacaoResolve);
}

void TF_IntegracaoMonitoramentoViagens::btnCancelaClick(QObject*)
{
    // The question comes before ExecutaBotao, so answering no leaves the state and results of the
    // last run as they were.
    if (ui::MessageDlg(QStringLiteral("Atenção! Confirma o cancelamento?!"), ui::mtConfirmation,
                       ui::mbYesNo) != ui::mrYes)
        return;
    ExecutaBotao(QStringLiteral("Cancela"), &TF_IntegracaoMonitoramentoViagens::OperacaoCancela);
}

void TF_IntegracaoMonitoramentoViagens::btnEnviaCargaClick(QObject*)
{
    ExecutaBotao(QStringLiteral("Envia Carga"), &TF_IntegracaoMonitoramentoViagens::OperacaoEnviaCarga);
}

void TF_IntegracaoMonitoramentoViagens::btnEnviaPedidosClick(QObject*)
{
    ExecutaBotao(QStringLiteral("Envia Pedido"), &TF_IntegracaoMonitoramentoViagens::OperacaoEnviaPedido);
}

void TF_IntegracaoMonitoramentoViagens::btnProcessaRetornoClick(QObject*)
{
    ExecutaBotao(QStringLiteral("Processa Retorno"),
                 &TF_IntegracaoMonitoramentoViagens::OperacaoRoteirizadorRetorno);
}

void TF_IntegracaoMonitoramentoViagens::btnCancelaRotaClick(QObject*)
{
    ExecutaBotao(QStringLiteral("Cancela Rota"),
                 &TF_IntegracaoMonitoramentoViagens::OperacaoRoteirizadorCancelaRotas);
}

// Sends the trip. Apart from A, which skips the parameter check, the order is settings,
// authentication, then the provider's steps. Both the return values and vErro are tested, since a
// step can report failure through either one; vErro therefore has to be cleared at the start, or
// an old failure would block every later send.
QString TF_IntegracaoMonitoramentoViagens::OperacaoEnvia(double AIdAPI, const QString& AIntegracao)
{
    vViagemFaturada = false;
    vErro = false;
    if (AIntegracao != u"A" && !ValidaParametrizacao(AIdAPI, AIntegracao))
        return {};
    if (!vErro &&
        !Autenticacao(AIdAPI, AIntegracao == u"A" ? QStringLiteral("SMP") : QStringLiteral("Authenticate")))
        return {};
    if (vErro)
        return {};
    if (AIntegracao == u"P") {
        exibirLog(QStringLiteral("Integração Monitoramento de Viagens.."), ui::clBlack);
        // The release is requested only when the loading was confirmed. If it was not, the
        // manifest can be taken up later with Resolve, which picks the step from the stored
        // status.
        if (ConfirmarCarregamento(AIdAPI, QStringLiteral("confirmarCarregamento")))
            LiberarViagem(AIdAPI, QStringLiteral("consultarliberacaoViagem"));
    } else if (AIntegracao == u"T") {
        // The step runs first, as the argument, and vErro is read only afterwards, inside the
        // lambda. A step that returns true but has set vErro is thus still counted as failed, and
        // the chain stops before the trip is inserted with incomplete data.
        const auto passo = [this](bool ok) { return ok && !vErro; };
        if (!passo(BuscarVeiculoTrafegus(AIdAPI, QStringLiteral("BuscarVeiculo"))))
            return {};
        if (!passo(BuscarMotorista(AIdAPI, QStringLiteral("BuscarMotorista"))))
            return {};
        // The helper is looked up only when the manifest has one. The empty test has to come
        // first, because the field can be read only when there is a row.
        if (!Q_BuscaAjudanteRomaneio->IsEmpty() &&
            Q_BuscaAjudanteRomaneio->FieldByName(QStringLiteral("POSSUI_ENTREGADOR")).AsInteger() == 1 &&
            !passo(BuscarAjudante(AIdAPI, QStringLiteral("BuscarAjudante"))))
            return {};
        if (!passo(BuscarTransportador(AIdAPI, QStringLiteral("BuscarTransportador"))))
            return {};
        if (!passo(InserirViagem(AIdAPI, QStringLiteral("InserirViagem"))))
            return {};
        AtualizarViagem(AIdAPI, QStringLiteral("AtualizarViagem"));
    } else if (AIntegracao == u"X") {
        EnviaViagemRavex(AIdAPI);
    } else if (AIntegracao == u"A") {
        btnApisulEnviaClick(btnApisulEnvia);
    }
    return {};
}

// Continues a trip that was already sent. The stored status decides the step: for P, 1 calls
// LiberarViagem and 2 queries the release; for T, only 1 leads to an update. Other statuses end
// without a provider call here, and X has no branch.
QString TF_IntegracaoMonitoramentoViagens::OperacaoResolve(double AIdAPI, const QString& AIntegracao)
{
    vErro = false;
    if (AIntegracao != u"A" && !ValidaParametrizacao(AIdAPI, AIntegracao))
        return {};
    if (!Autenticacao(AIdAPI, AIntegracao == u"A" ? QStringLiteral("SMP") : QStringLiteral("Authenticate")))
        return {};
    const int status = StatusRomaneio();
    if (AIntegracao == u"P") {
        if (status == 1)
            LiberarViagem(AIdAPI, QStringLiteral("liberarViagem"));
        else if (status == 2)
            ConsultarLiberacaoViagem(AIdAPI, QStringLiteral("consultaliberacaoViagem"));
    } else if (AIntegracao == u"T" && status == 1) {
        AtualizarViagem(AIdAPI, QStringLiteral("AtualizarViagem"));
    } else if (AIntegracao == u"A") {
        btnApisulBuscaClick(btnApisulBusca);
    }
    return {};
}

// Cancels the trip at the provider. For P, ValidaParametrizacao has already refused any status but
// 3, so no status test is needed here; for T only 1 and 2 are cancelled, and a status of 0 ends
// quietly after authentication.
QString TF_IntegracaoMonitoramentoViagens::OperacaoCancela(double AIdAPI, const QString& AIntegracao)
{
    vErro = false;
    if (AIntegracao != u"A" && !ValidaParametrizacao(AIdAPI, AIntegracao))
        return {};
    if (!vErro &&
        !Autenticacao(AIdAPI, AIntegracao == u"A" ? QStringLiteral("SMP") : QStringLiteral("Authenticate")))
        return {};
    const int status = StatusRomaneio();
    if (AIntegracao == u"P")
        ReverterLiberacaoViagem(AIdAPI, QStringLiteral("reverterliberacaoViagem"));
    else if (AIntegracao == u"T" && (status == 1 || status == 2))
        CancelarViagem(AIdAPI, QStringLiteral("cancelarViagem"));
    else if (AIntegracao == u"X")
        cancelarViagemFaturada(AIdAPI, QStringLiteral("cancelarViagemFaturada"));
    else if (AIntegracao == u"A")
        btnApisulCancelaClick(btnApisulCancela);
    return {};
}

// Checks the settings and whether the pressed button fits the manifest's status, reading that
// status fresh. As used here, 0 is not sent; for P, 2 is being released and 3 released; for T, 1
// is scheduled, 2 sent and 3 cancelled. Failures are shown at once and do not throw. Example: T
// with status 1 refuses "Envia" but lets "Resolve" and "Cancela" through.
bool TF_IntegracaoMonitoramentoViagens::ValidaParametrizacao(double, const QString& AIntegracao)
{
    using monitoramentoform::MsgApiNaoParametrizada;
    AbreRomaneio(Q_ValidaStatusRomaneio);
    const int status = StatusRomaneio();
    const QString romaneio = RomaneioTexto();
    const bool P = AIntegracao == u"P", T = AIntegracao == u"T", X = AIntegracao == u"X";
    const bool envia = actionButton == u"Envia", resolve = actionButton == u"Resolve",
               cancela = actionButton == u"Cancela";
    // A company without a parameter row counts as having nothing set, so it gets the same message
    // as an empty column.
    const auto nulo = [this](const char* coluna) {
        return Q_Parametros->IsEmpty() || Q_Parametros->FieldByName(QString::fromLatin1(coluna)).IsNull();
    };
    bool resultado = true;
    // Records a failure and lets the checks go on, so one click can show several messages. The
    // screen keeps them all, but vRecurso and vIdentificador hold only the last one. It sets vErro
    // as well as the result, because the operations test both.
    const auto falha = [&](const QString& titulo, const QString& identificador, const QString& mensagem) {
        vStatusCode = 999;
        vRecurso = titulo;
        vJsonEnvio.clear();
        vIdentificador = identificador;
        exibirLog(mensagem, ui::clRed);
        vErro = true;
        resultado = false;
    };
    const QString parametrizacao = QStringLiteral("Parametrização");
    const QString apiNaoEncontrada = QStringLiteral("API não encontrada");
    if (P) {
        if (nulo("ID_API_CARGA_PATHFIND"))
            falha(parametrizacao, apiNaoEncontrada, MsgApiNaoParametrizada);
        else if (status != 3 && cancela)
            falha(QStringLiteral("Validação Romaneio "), QStringLiteral("Viagem não liberada"),
                  QStringLiteral("Atenção viagem não liberada!"));
    }
    if (X && nulo("ID_API_RAVEX"))
        falha(parametrizacao, apiNaoEncontrada, MsgApiNaoParametrizada);
    if (T) {
        if (nulo("ID_API_CARGA_TRAFEGUS"))
            falha(parametrizacao, apiNaoEncontrada, MsgApiNaoParametrizada);
        else if (nulo("CODIGO_PGR_PADRAO"))
            falha(parametrizacao, QStringLiteral("Código PGR Padrão não encontrada"),
                  QStringLiteral(
                      "Atenção, Código PGR Padrão para comunicação com sistema de monitoramento não "
                      "parametrizada. Verifique nos Parâmetros Comerciais, aba Sistema Monitoramento"));
        // The service refuses every call without its application code: a
        // missing setting is told before anything is sent.
        else if (AplicacaoTrafegus().isEmpty())
            falha(parametrizacao, QStringLiteral("Aplicação Trafegus não parametrizada"),
                  QStringLiteral("Atenção, código de aplicação da Trafegus (X-App-Trafegus) não "
                                 "parametrizado. Verifique a configuração Monitoramento/AppTrafegus"));
    }
    const QString tituloTrafegus = QStringLiteral("Validação Romaneio Trafegus");
    if (T && status == 1 && envia)
        falha(tituloTrafegus, romaneio, QStringLiteral("Atenção Viagem Agendada, utilize a opção resolve!"));
    if (T && status == 3 && cancela)
        falha(tituloTrafegus, romaneio, QStringLiteral("Atenção, Viagem Cancelada"));
    const QString tituloProvedor = P ? QStringLiteral("Validação Romaneio Pathfind") : tituloTrafegus;
    // X is left out, and A does not reach this method from the operations, so tituloProvedor only
    // has to tell P from T.
    if (!X && status == 0 && resolve)
        falha(tituloProvedor, romaneio, QStringLiteral("Atenção, viagem não enviada, utilize o botão Envia"));
    // The same status 3 means opposite things: released for P, cancelled for T. In both cases
    // there is nothing left to send or resolve, but the user needs a different text.
    if ((P || T) && status == 3 && (envia || resolve))
        falha(tituloProvedor, romaneio,
              P ? QStringLiteral("Viagem Liberada") : QStringLiteral("Atenção Viagem Cancelada"));
    if ((P || T) && status == 2 && envia)
        falha(tituloProvedor, romaneio,
              P ? QStringLiteral("Viagem em Liberação, utilize a opção Resolve")
                : QStringLiteral("Atenção Viagem Enviada!"));
    if (P) {
        AbreRomaneio(Q_ValidaRotaIdRomaneio);
        // Here a row is the problem: the query returns orders that lack a monitoring id, and the
        // first one is named in the message. The next query works the other way round, and there
        // an empty result is the failure.
        if (!Q_ValidaRotaIdRomaneio->IsEmpty())
            falha(QStringLiteral("Validação Romaneio"), QStringLiteral("Pedido sem id de monitoramento"),
                  QStringLiteral("Atenção, pedido ") +
                      Q_ValidaRotaIdRomaneio->FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).AsString() +
                      QStringLiteral(" não possui id de monitoramento informado "));
        // Stops before the second route query if anything has failed so far, including the earlier
        // status checks, so its message is not added to theirs.
        if (!resultado)
            return false;
        AbreRomaneio(Q_ValidaRotaMonitoramentoPOI);
        if (Q_ValidaRotaMonitoramentoPOI->IsEmpty())
            falha(QStringLiteral("Validação Romaneio"), QStringLiteral("Pedido sem poi de monitoramento"),
                  QStringLiteral("Atenção, pedido ") +
                      QStringLiteral(" não possui poi de monitoramento informado "));
    }
    return resultado;
}

// Writes one coloured line. While the document manager window exists and is visible the line goes
// there and not to this form; the weak pointer is locked so that the window cannot vanish during
// the call.
void TF_IntegracaoMonitoramentoViagens::exibirLog(const QString& texto, ui::TColor cor)
{
    if (const std::shared_ptr<IImplementsEdoc> gerenciador = F_eDoc.lock()) {
        if (auto* web = dynamic_cast<TF_eDoc*>(gerenciador.get()); web && web->isVisible()) {
            web->exibirLog(texto, ui::toQColor(cor));
            return;
        }
    }
    QTextCursor cursor(memoRetorno->document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat formato;
    formato.setForeground(ui::toQColor(cor));
    // Black is the normal progress colour; any other colour is also shown in bold, so errors stand
    // out by more than hue.
    formato.setFontWeight(cor == ui::clBlack ? QFont::Normal : QFont::Bold);
    cursor.insertText(texto + u'\n', formato);
    memoRetorno->ensureCursorVisible();
    // The log shows while a long operation runs (clicks wait until it ends),
    // painted at most every 40 ms: a line per order would otherwise paint
    // the window thousands of times; the last lines paint when it ends.
    if (!m_logPintado.isValid() || m_logPintado.hasExpired(40)) {
        memoRetorno->repaint();
        // Leaving out user input keeps a second click from starting another operation inside the
        // running one. Timers and other events are still handled, so code that logs must expect
        // them to run in the middle of it. The timer starts invalid, so the first line paints at
        // once; with lines at 0, 10 and 45 ms, the first and third paint.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        m_logPintado.start();
    }
}

// Takes the next value of an Oracle sequence. The name becomes part of the SQL, since an
// identifier cannot be bound, so it must come from code and not from input. Each call uses up a
// number even if the row meant for it is never written, so gaps in the ids are normal.
double TF_IntegracaoMonitoramentoViagens::Sequence(const QString& ANome_Sequence)
{
    const QString nome = ANome_Sequence.trimmed();
    try {
        db::Query& q = ConsultaRepetida(QStringLiteral("SELECT ") + nome +
                                        QStringLiteral(".NEXTVAL SEQUENCIAL FROM DUAL"));
        q.Open();
        return q.FieldByName(QStringLiteral("SEQUENCIAL")).AsFloat();
    } catch (const std::exception&) {
        // Any failure while reading, even a lost connection, is reported with this text, so the
        // message alone does not prove that the sequence is missing.
        throw Excecao(QStringLiteral("Sequence ") + nome + QStringLiteral(" não existe!"));
    }
}

QString TF_IntegracaoMonitoramentoViagens::getCamposJsonString(const QString& json, const QString& value)
{
    return ::getCamposJsonString(json, value);
}

// Returns the cache entry for a text, masking it only when it is new. The reference points into a
// small ring, so the next call with another text may overwrite it; callers copy out what they need
// before calling again.
TF_IntegracaoMonitoramentoViagens::TMascarado&
TF_IntegracaoMonitoramentoViagens::Mascarado(const QString& ATexto) const
{
    // The same reply is logged once per order of a route.
    if (m_ultimosSegredos != restClient.secrets().size()) {
        // A newly registered secret may occur in texts that were masked before it was known, so
        // every entry is dropped when the count changes. The test looks at the count alone and
        // relies on secrets being added, not swapped.
        m_mascarados.fill({});
        m_ultimosSegredos = restClient.secrets().size();
    }
    for (TMascarado& m : m_mascarados)
        if (m.usado && (ATexto.isSharedWith(m.texto) || ATexto == m.texto))
            return m;
    TMascarado& novo = m_mascarados[m_proximoMascarado];
    // The oldest slot is reused next, wrapping at the end: in a ring of four, the position goes 0,
    // 1, 2, 3 and back to 0. Memory therefore stays bounded however many replies are logged.
    m_proximoMascarado = (m_proximoMascarado + 1) % m_mascarados.size();
    novo = {};
    novo.usado = true;
    novo.texto = ATexto;
    novo.mascarado = restClient.masked(ATexto);
    return novo;
}

QString TF_IntegracaoMonitoramentoViagens::Mascara(const QString& ATexto) const
{
    return Mascarado(ATexto).mascarado;
}

QByteArray TF_IntegracaoMonitoramentoViagens::MascaradoBytes(const QString& ATexto) const
{
    TMascarado& m = Mascarado(ATexto);
    // The UTF-8 form is made on first request and kept with the entry. The flag is needed because
    // an empty byte array is also a valid result, for an empty text.
    if (!m.temBytes) {
        m.bytes = m.mascarado.toUtf8();
        m.temBytes = true;
    }
    return m.bytes;
}

QByteArray TF_IntegracaoMonitoramentoViagens::MascaradoInicio(const QString& ATexto) const
{
    TMascarado& m = Mascarado(ATexto);
    if (!m.temInicio) {
        // Masking comes before the cut. Cutting first could split a secret at the limit, and the
        // remaining half would no longer match and would be logged in clear. The limit counts
        // UTF-16 units, not bytes, so 2000 accented letters become about 4000 bytes.
        m.inicio = m.mascarado.left(2000).toUtf8();
        m.temInicio = true;
    }
    return m.inicio;
}

namespace monitoramentoform {

// A CLOB parameter from its UTF-8 bytes, as SetAsMemo stores its text.
void memo(db::Param& AParam, const QByteArray& ABytes)
{
    AParam.SetDataType(db::FieldType::Memo);
    // The bytes are passed as they are, with no text conversion, so the cached UTF-8 form can
    // serve many rows.
    AParam.SetValue(rtl::Variant(ABytes));
}

} // namespace monitoramentoform

// Writes one row to the integration log and, if asked, moves the resource's pointer to the same
// moment. Nothing is written when the resource is not registered for this API. The row goes in
// before the pointer moves, so if the insert throws, the pointer stays where it was.
void TF_IntegracaoMonitoramentoViagens::RegistraLogIntegracao(
    const QString& ARecurso, int AOperacao, const QString& APrefixo, const QString& AJsonRetorno,
    const QString& AJsonEnvio, const QString& AChave, int AStatus, double AIdAPI, bool AMovePonteiro)
{
    static const char* const letras[] = {"I", "U", "G", "D", "P"};
    QString identificador = TConexao::RotuloOperacao(
        QString::fromLatin1(letras[AOperacao >= 0 && AOperacao <= 4 ? AOperacao : 4]));
    if (!APrefixo.isEmpty())
        identificador = APrefixo + u' ' + identificador;
    const TConexao::EstadoLog estado = TConexao::EstadoPorStatus(AStatus);

    // A run writes many rows for one resource: its row stays open between them.
    if (!Q_ParametrosIntegracao->Active() ||
        Q_ParametrosIntegracao->ParamByName(QStringLiteral("recurso")).AsString() != ARecurso ||
        Q_ParametrosIntegracao->ParamByName(QStringLiteral("api")).AsFloat() != AIdAPI)
        AbreParametrosIntegracao(AIdAPI, ARecurso);
    // An unknown resource has no id to attach the row to, so the call ends without an error and
    // the caller gets no sign that nothing was logged.
    if (Q_ParametrosIntegracao->IsEmpty())
        return;
    const double recurso =
        Q_ParametrosIntegracao->FieldByName(QStringLiteral("ID_INTEGRACAO_RECURSO")).AsFloat();
    // The reply's bytes, converted once for all the rows that log it.
    const QByteArray retorno = MascaradoInicio(AJsonRetorno);
    // Read once so that the log row and the pointer carry exactly the same time.
    const double agora = rtl::Now();

    db::Params p;
    p.CreateParam(QStringLiteral("id")).SetAsFloat(Sequence(QStringLiteral("KORDA_MAT.SQ_INTEGRACAO_LOG")));
    p.CreateParam(QStringLiteral("recurso")).SetAsFloat(recurso);
    p.CreateParam(QStringLiteral("agora")).SetAsDateTime(agora);
    p.CreateParam(QStringLiteral("identificador")).SetAsString(identificador);
    p.CreateParam(QStringLiteral("chave")).SetAsString(AChave);
    p.CreateParam(QStringLiteral("situacao")).SetAsString(estado.situacao);
    monitoramentoform::memo(p.CreateParam(QStringLiteral("envio")), MascaradoBytes(AJsonEnvio));
    monitoramentoform::memo(p.CreateParam(QStringLiteral("retorno")), retorno);
    // For Trafegus the message column holds vMsgRetorno, masked and in full length; for the others
    // it repeats the shortened reply. That member must therefore be set before this call when the
    // letter is T.
    monitoramentoform::memo(p.CreateParam(QStringLiteral("mensagem")),
                            LetraIntegracao() == u"T" ? MascaradoBytes(vMsgRetorno) : retorno);
    p.CreateParam(QStringLiteral("resolve")).SetAsInteger(estado.resolve);
    m_banco->Execute(textoSql(monitoramentosql::RegistraLog), p);

    // The route planner's pointer is its window, moved only after a whole run;
    // the button handlers name the resource in capitals.
    if (!AMovePonteiro || ARecurso.compare(u"obterRotas", Qt::CaseInsensitive) == 0)
        return;
    db::Params ponteiro;
    ponteiro.CreateParam(QStringLiteral("agora")).SetAsDateTime(agora);
    ponteiro.CreateParam(QStringLiteral("recurso")).SetAsFloat(recurso);
    m_banco->Execute(textoSql(monitoramentosql::MovePonteiro), ponteiro);
}

namespace monitoramentoform {

// Runs a counting query and tells whether its first column is above zero. The query has to arrive
// closed, which ConsultaRepetida ensures, or the parameters set here would not affect the rows
// already open.
bool contaPedido(db::Query& q, double pedido, double empresa)
{
    q.ParamByName(QStringLiteral("pedido")).SetAsFloat(pedido);
    q.ParamByName(QStringLiteral("empresa")).SetAsFloat(empresa);
    q.Open();
    return q.Fields(0).AsInteger() > 0;
}

} // namespace monitoramentoform

// Like the two checks after it, returns true when the order must be refused, and has then already
// logged the reason. The count is read the other way round here: zero matches means that the order
// does not belong to the company.
bool TF_IntegracaoMonitoramentoViagens::PedidoForaDaEmpresa(double APedido, double AEmpresa, double)
{
    if (monitoramentoform::contaPedido(ConsultaRepetida(textoSql(monitoramentosql::PedidoDaEmpresa)), APedido,
                                       AEmpresa))
        return false;
    exibirLog(QStringLiteral("Pedido não é da empresa corrente"), ui::clRed);
    return true;
}

bool TF_IntegracaoMonitoramentoViagens::PedidoVinculadoRomaneio(double APedido, double AEmpresa, double)
{
    if (!monitoramentoform::contaPedido(ConsultaRepetida(textoSql(monitoramentosql::PedidoEmRomaneio)),
                                        APedido, AEmpresa))
        return false;
    exibirLog(QStringLiteral("Pedido já está vinculado a um romaneio"), ui::clRed);
    return true;
}

// The manifest number serves only the message; the check itself depends on the order and the
// company.
bool TF_IntegracaoMonitoramentoViagens::PedidoCancelado(double APedido, double AEmpresa, double ARomaneio)
{
    if (!monitoramentoform::contaPedido(ConsultaRepetida(textoSql(monitoramentosql::PedidoCancelado)),
                                        APedido, AEmpresa))
        return false;
    exibirLog(QStringLiteral("O Pedido ") + monitoramentoform::textoNumero(APedido) +
                  QStringLiteral(" está cancelado e não será vinculado ao Romaneio ") +
                  monitoramentoform::textoNumero(ARomaneio),
              ui::clRed);
    return true;
}

// Finds the application code Trafegus requires, first in the environment and then in the stored
// settings. It is read at each call, so it is not cached by the form. An empty result makes
// ValidaParametrizacao stop before anything is sent.
QString TF_IntegracaoMonitoramentoViagens::AplicacaoTrafegus()
{
    const QString valor = qEnvironmentVariable("KORDA_TRAFEGUS_APP");
    // The test is made before trimming: an unset or empty variable falls through to the settings,
    // while one holding only spaces still takes precedence and comes back as empty text.
    if (!valor.isEmpty())
        return valor.trimmed();
    return QSettings(QStringLiteral("Korda"), QStringLiteral("NotaEntrada"))
        .value(QStringLiteral("Monitoramento/AppTrafegus"))
        .toString()
        .trimmed();
}
