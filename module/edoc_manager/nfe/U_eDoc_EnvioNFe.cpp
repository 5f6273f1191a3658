/*
 * Sends NF-e to the document-manager service over HTTP and carries each answer back into the
 * database and the log. A lot is built as TX2 text, posted and then consulted; each reply line
 * becomes a TRetornoManager, whose state letter alone decides what setarSituacaoNFe stores.
 * Resolving one pending note joins the same path after a consultation by key. Notes are put in
 * processing before the lot is posted, so a send that fails midway is continued by the resolve.
 * The free functions for log lines, e-mail and XML export take their texts or their fetch from the
 * caller.
 */
#include "module/edoc_manager/nfe/U_eDoc_EnvioNFe.h"

#include "module/edoc_manager/core/U_eDoc_EnvioTexto.h"
#include "module/edoc_manager/core/U_eDoc_NotaTecnica.h"
#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/edoc_manager/nfe/U_eDoc_CancelamentoNFe.h"
#include "module/edoc_manager/nfe/U_eDoc_SituacaoNFe.h"
#include "module/framework/Excecao.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/net/HttpClient.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Dialogs.h"

#include <QCoreApplication>
#include <QFile>

namespace envio_nfe {

using envio_manager::linhas;
using envio_manager::texto;

constexpr char16_t CaminhoEnvia[] = u"/ManagerAPIWeb/nfe/envia";
constexpr char16_t CaminhoDescarta[] = u"/ManagerAPIWeb/nfe/descarta";
constexpr char16_t CaminhoResolve[] = u"/ManagerAPIWeb/nfe/resolve";
// The order of Campos fixes the columns of each reply line: nprotenvio is column 0 and chave
// column 1, which enviarNFe reads by position. The text must end in "lote=" because the lot number
// is appended to it.
constexpr char16_t ConsultaLote[] =
    u"/ManagerAPIWeb/nfe/consulta?Campos=nprotenvio,chave,cstat,xmotivo,situacao,envemail,email,"
    u"dtCancelamento,dtAutorizacao,nnf,serie,nprotcanc,xmldestinatario&Visao=TspdNFe&Filtro=lote=";

// Only a 44-digit access key names a file: a stored value never picks the path.
bool chaveValida(const QString& chave)
{
    if (chave.size() != 44)
        return false;
    // QChar::isDigit also accepts decimal digits of other scripts, such as U+0663, so the bound at
    // 0x7f is what limits the key to ASCII 0-9.
    for (QChar c : chave)
        if (!c.isDigit() || c.unicode() > 0x7f)
            return false;
    return true;
}

} // namespace envio_nfe

// The TX2 generator is built from m_contexto, not from the parameter, which has already been moved
// from; m_contexto must therefore stay declared before m_tx2 in the class.
TEnvioNFe::TEnvioNFe(EdocManagerCore& nucleo, TContextoEnvioNFe contexto)
    : m_nucleo(nucleo)
    , m_contexto(std::move(contexto))
    , m_tx2(std::make_unique<TGeradorTX2NFe>(nucleo, m_contexto.tx2))
{
}

TEnvioNFe::~TEnvioNFe() = default;

void TEnvioNFe::log(const QString& texto, const QColor& cor)
{
    m_nucleo.exibirLog(texto, cor);
}

QString TEnvioNFe::descricaoModo() const
{
    return m_contexto.formaEmissao ? m_contexto.formaEmissao().descricao : QStringLiteral("Normal");
}

// Answers true when the selection mixes type 0 (entrada) and type 1 (saída), after showing the
// message: types 1, 1, 0 are refused, 1, 1 pass. The walk leaves the cursor at the end, so a
// caller has to rewind before reading rows.
bool envio_nfe::recusaEntradaESaida(db::Query& selecao)
{
    bool saida = false, entrada = false;
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        const int tipo = selecao.FieldByName(QStringLiteral("TIPO_DOCUMENTO")).AsInteger();
        saida = saida || tipo == 1;
        entrada = entrada || tipo == 0;
    }
    if (!saida || !entrada)
        return false;
    ui::MessageDlg(
        QStringLiteral("Por favor, selecione e envie primeiro a Nota de Entrada e depois a Nota de "
                       "Devolução!"),
        ui::mtError, ui::mbOK);
    return true;
}

// Checks a selection for sending ('E', notes must be in 'D') or resolving ('R', notes must be in
// 'P'). Refusals accumulate, so the user may see several warnings in one call; only the size limit
// returns at once.
bool TEnvioNFe::validarSelecaoNFe(db::Query& selecao, QChar operacao)
{
    bool valida = true;
    auto recusa = [&valida](const QString& mensagem) {
        ui::MessageDlg(mensagem, ui::mtWarning, ui::mbOK);
        valida = false;
    };
    if (selecao.IsEmpty())
        recusa(QStringLiteral("Atenção! Selecione uma nota para prosseguir! "));
    // 50 notes pass and 51 are refused; this return skips the state query and the rewind at the
    // end.
    if (operacao == u'E' && selecao.RecordCount() > 50) {
        recusa(QStringLiteral("Atenção! Envio não permitido, selecione no máximo 50 NFe´s"));
        return false;
    }
    // The state check does not read `selecao`: it takes the ids from KORDA.CLAUSULA_IN under CHAVE
    // = 1, so the caller must have filled that list with the selected notes beforehand. Any row
    // returned is a note in the wrong state for the operation.
    db::Query fora(m_nucleo.banco());
    fora.SQL.Add(QStringLiteral(
        "SELECT NUMERO_DOCUMENTO FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL IN "
        "(SELECT NUMERO FROM KORDA.CLAUSULA_IN WHERE CHAVE = 1) AND ((:OPERACAO = 'E' AND SITUACAO <> 'D') "
        "OR (:OPERACAO = 'R' AND SITUACAO <> 'P'))"));
    fora.ParamByName(QStringLiteral("OPERACAO")).SetAsString(QString(operacao));
    fora.Open();
    if (!fora.IsEmpty())
        recusa(operacao == u'E'
                   ? QStringLiteral("Atenção! Somente é permitido enviar NFe em Digitação!\rUtilize o botão "
                                    "resolver caso tenha NFe em Processamento.")
                   : QStringLiteral("Atenção! Somente é permitido resolver NFe em Processamento!\rUtilize o "
                                    "botão enviar caso tenha NFe em Digitação."));
    // An emission form other than code 1 needs a contingency reason; a missing callback or a text
    // of blanks counts as no reason.
    if (operacao == u'E' && m_contexto.formaEmissao && m_contexto.formaEmissao().codigo != 1 &&
        (m_contexto.motivoContingencia ? m_contexto.motivoContingencia() : QString()).trimmed().isEmpty())
        recusa(QStringLiteral("Atenção! Informe o motivo da Contingência para prosseguir! "));
    selecao.First();
    return valida;
}

// Sends the selection as one lot and applies the answers one by one. The result is the last answer
// matched to a note, or a default TRetornoManager when none matched. Errors leave as Excecao for
// the caller to show.
TRetornoManager TEnvioNFe::enviarNFe(db::Query& selecao)
{
    TRetornoManager retorno;
    try {
        QString automatico;
        buscarNumeroAutomaticoManager(m_nucleo.transporte(), QStringLiteral("NFE"), automatico);
        // With automatic numbering active at the service the send is refused before any note is
        // touched.
        if (automatico == u"1")
            throw Excecao(QStringLiteral("Atenção! Operação não permitida!\r    O ducumento NF-e está com "
                                         "numeração\r      automática ativa no ManagerEdoc."));
        // The message was already shown by the check, so the send ends with a silent abort instead
        // of a second error.
        if (m_contexto.abaOrdemCompra && envio_nfe::recusaEntradaESaida(selecao))
            rtl::Abort();

        log(QStringLiteral("Montando lote de envio NFe..."), Qt::black);
        QStringList lote;
        // The call both adds its lines to the lot and returns the number by which transmitirLote
        // later consults the result. The format line has to come before the notes.
        const double numeroLote = m_tx2->gerarNumeroLote(lote);
        lote << QStringLiteral("Formato=tx2");
        for (selecao.First(); !selecao.Eof(); selecao.Next()) {
            TNFe nfe;
            nfe.id_nota = selecao.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsInteger();
            // Only a note still in form 1 takes the form chosen now; one already stored with
            // another form keeps it.
            if (selecao.FieldByName(QStringLiteral("FORMA_EMISSAO")).AsInteger() == 1)
                atribuirFormaEmissaoNFe(nfe);
            // Nothing in this method puts the note back in 'D' if a later step throws; it is then
            // up to resolverNFe to settle it.
            setarSituacaoNFeProcessamento(m_nucleo.banco(), nfe.id_nota);
            validarRegraTransportadora(nfe.id_nota);
            // Brings the stored number, series and key into the current row, which the log line
            // below and the match by CHAVE_ACESSO after the transmission both read.
            atualizarNumeracaoNFe(selecao, nfe.id_nota);
            m_tx2->gerarTX2NFe(nfe);
            lote << nfe.NFe;
            log(QStringLiteral("NFe ") + selecao.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString() +
                    QStringLiteral(" adicionado ao lote."),
                Qt::black);
        }

        const QStringList respostas =
            transmitirLote(lote, numeroLote, QStringLiteral("Enviando Lote...aguardando retorno da SEFAZ"));
        for (const QString& linha : respostas) {
            const QStringList campos = linha.split(m_nucleo.delimitador());
            const QString chave = campos.value(1);
            // Replies are matched by key, not by position, so their order does not matter. A line
            // without a key, or with one outside the selection, is ignored.
            if (chave.isEmpty() || !selecao.Locate(QStringLiteral("CHAVE_ACESSO"), {rtl::Variant(chave)}))
                continue;
            const int id = selecao.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsInteger();
            retorno = m_nucleo.interpretarRetornoManager(id, chave, linha, descricaoModo(), false);
            setarSituacaoNFe(retorno, true);
            exibirRetornoDocumento(retorno, QStringLiteral("NFe"));
        }
    } catch (const rtl::AbortException&) {
        throw;
    } catch (const std::exception& e) {
        throw Excecao(MensagemDe(e));
    }
    return retorno;
}

// Posts the lot and returns the lines of a second request, the consultation filtered by lot
// number. The reply to the post itself is only checked for an error, which throws before the
// consultation.
QStringList TEnvioNFe::transmitirLote(const QStringList& lote, double numeroLote, const QString& aviso)
{
    log(aviso, Qt::black);
    const QString resposta = m_nucleo.transporte().postTx2(envio_nfe::texto(envio_nfe::CaminhoEnvia), lote);
    m_nucleo.validaException(resposta);
    log(QStringLiteral("Processando retorno..."), Qt::black);
    // Format 'f' with no decimals keeps the number whole: 1234567 is written "1234567", where the
    // default format would give "1.23457e+06" and the filter would not match the lot.
    return envio_nfe::linhas(m_nucleo.transporte().get(envio_nfe::texto(envio_nfe::ConsultaLote) +
                                                       QString::number(numeroLote, 'f', 0)));
}

// Sends one note again with "ignorarmodo=true", after setarSituacaoNFe has discarded it at the
// service for an EPEC answer. It builds a new lot with its own number, and the note goes back to
// processing first.
void TEnvioNFe::reenviarNFeIgnorandoModo(double id, const QString& chave)
{
    try {
        log(QStringLiteral("Envio NFe..."), Qt::black);
        QStringList lote;
        const double numeroLote = m_tx2->gerarNumeroLote(lote);
        lote << QStringLiteral("Formato=tx2");
        setarSituacaoNFeProcessamento(m_nucleo.banco(), id);
        TNFe nfe;
        nfe.id_nota = int(id);
        m_tx2->gerarTX2NFe(nfe);
        lote << nfe.NFe << QStringLiteral("ignorarmodo=true");
        const QStringList respostas =
            transmitirLote(lote, numeroLote, QStringLiteral("Enviando NFe...aguardando retorno da SEFAZ"));
        // The lot holds a single note, so the first line is taken without matching the key; an
        // empty reply gives an empty string here rather than an out-of-range access.
        const TRetornoManager r =
            m_nucleo.interpretarRetornoManager(int(id), chave, respostas.value(0), descricaoModo(), false);
        // False stops the recursion: a second EPEC answer leaves the note in processing instead of
        // discarding and sending it again.
        setarSituacaoNFe(r, false);
        exibirRetornoDocumento(r, QStringLiteral("NFe"));
    } catch (const std::exception& e) {
        throw Excecao(MensagemDe(e));
    }
}

// Turns the state letter into database changes. A state outside A, G, C, P and D, such as
// "ENVIADA", changes nothing. `reenviarEPEC` allows the one resend of a pending EPEC note.
void TEnvioNFe::setarSituacaoNFe(const TRetornoManager& r, bool reenviarEPEC)
{
    const double id = r.id_documento;
    if (r.situacao == u"A") {
        // The authorisation is stored before the XML, so a failed fetch of the document does not
        // lose the protocol and date.
        setarSituacaoNFeAutorizada(r);
        gravarXMLNFe(r);
    } else if (r.situacao == u"G") {
        setarSituacaoNFeDenegada(id);
    } else if (r.situacao == u"C") {
        // This new object has not run the business cancellation, so the call runs it first and
        // then stores the protocol and date. That covers a note the service reports as cancelled
        // during a send or a resolve.
        TCancelamentoNFe(m_nucleo).setarSituacaoNFeCancelada(r.chaveAcesso, r.protocoloCancelamento,
                                                             r.dataCancelamento, id);
    } else if (r.situacao == u"P") {
        setarSituacaoNFeProcessamento(m_nucleo.banco(), id);
        validarRegraTransportadora(id);
        // The discard must succeed before the resend: descartarNFe throws on failure, and the note
        // then stays in processing.
        if (r.EPEC && reenviarEPEC) {
            descartarNFe(r.chaveAcesso);
            reenviarNFeIgnorandoModo(id, r.chaveAcesso);
        }
    } else if (r.situacao == u"D") {
        // The service's copy is discarded first; if that throws, the note is not reopened for
        // editing here while the service still holds it. Form 1 is restored last.
        descartarNFe(r.chaveAcesso);
        setarSituacaoNFeDigitacao(m_nucleo.banco(), id);
        setarFormaEmissao(id, 1);
    }
}

void TEnvioNFe::setarSituacaoNFeAutorizada(const TRetornoManager& r)
{
    ::setarSituacaoNFeAutorizada(m_nucleo.banco(), r.protocolo, r.dataAutorizacao, r.situacao,
                                 r.id_documento);
}

// Stores the authorised XML in the note, taking it from the answer when it came along and asking
// the service for it by key otherwise.
void TEnvioNFe::gravarXMLNFe(const TRetornoManager& r)
{
    QString xml = r.xmlDestinatario;
    if (xml.isEmpty()) {
        xml = m_nucleo.transporte().get(QStringLiteral("/ManagerAPIWeb/nfe/xml?ChaveNota=") +
                                        QString::fromLatin1(net::managerQueryValue(r.chaveAcesso)));
        // An error reply is no document: the XML stays as it was and the
        // resolve or a later consult can fetch it again.
        if (m_nucleo.validaExceptionSemRetornarExcecao(xml)) {
            log(QStringLiteral("XML da NFe ") + r.numero_documento +
                    QStringLiteral(" não recuperado do Manager e-Doc: ") + xml,
                Qt::red);
            return;
        }
    }
    db::Query q(m_nucleo.banco());
    q.SQL.Add(QStringLiteral(
        "UPDATE KORDA_NFE.NOTA_FISCAL SET ARQUIVO_NFE = :ARQUIVO WHERE ID_NOTA_FISCAL = :ID_NOTA_FISCAL"));
    q.ParamByName(QStringLiteral("ARQUIVO")).SetAsMemo(xml);
    q.ParamByName(QStringLiteral("ID_NOTA_FISCAL")).SetAsFloat(r.id_documento);
    q.ExecSQL();
}

void TEnvioNFe::setarSituacaoNFeDenegada(double id)
{
    ::setarSituacaoNFeDenegada(m_nucleo.banco(), id);
}

// The current contingency reason goes along with any code, 1 included, and is empty when the
// context has no callback for it.
void TEnvioNFe::setarFormaEmissao(double id, int codigo)
{
    ::setarFormaEmissaoNFe(m_nucleo.banco(), id, codigo,
                           m_contexto.motivoContingencia ? m_contexto.motivoContingencia() : QString());
}

void TEnvioNFe::validarRegraTransportadora(double id)
{
    validarRegraTransportadoraNFe(m_nucleo.banco(), id);
}

// Puts the chosen form in both places that need it: the description in the struct handed to the
// TX2 generator, the code in the stored note. Without a callback a default TFormaEmissao is used.
void TEnvioNFe::atribuirFormaEmissaoNFe(TNFe& nfe)
{
    const TFormaEmissao forma = m_contexto.formaEmissao ? m_contexto.formaEmissao() : TFormaEmissao();
    nfe.descricaoFormaEmissao = forma.descricao;
    setarFormaEmissao(nfe.id_nota, forma.codigo);
}

// Copies number, series and key from the database into the datasets on screen. `selecao` must
// already be on the row of `id`, because its current row is written without a search; a note not
// found leaves everything as it was.
void TEnvioNFe::atualizarNumeracaoNFe(db::Query& selecao, double id)
{
    db::Query q(m_nucleo.banco());
    q.SQL.Add(QStringLiteral("SELECT NUMERO_DOCUMENTO, SERIE, CHAVE_ACESSO FROM KORDA_NFE.NOTA_FISCAL WHERE "
                             "ID_NOTA_FISCAL = :ID_NOTA_FISCAL"));
    q.ParamByName(QStringLiteral("ID_NOTA_FISCAL")).SetAsFloat(id);
    q.Open();
    if (q.IsEmpty())
        return;
    // Fields are read by position, so the order of the SELECT list above must stay number, series,
    // key.
    auto escreve = [&q](db::Dataset& destino) {
        destino.Edit();
        destino.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).SetAsInteger(q.Fields(0).AsInteger());
        destino.FieldByName(QStringLiteral("SERIE")).SetAsInteger(q.Fields(1).AsInteger());
        destino.FieldByName(QStringLiteral("CHAVE_ACESSO")).SetAsString(q.Fields(2).AsString());
        destino.Post();
    };
    // The document list is updated too when it is another dataset, open, in cached updates and
    // holding the note; the pointer comparison avoids writing the same row twice.
    db::Query* lista = m_nucleo.queryDocumentoAtual();
    if (lista && lista != &selecao && lista->Active() && lista->CachedUpdates() &&
        lista->Locate(QStringLiteral("ID_NOTA_FISCAL"), {rtl::Variant(id)}))
        escreve(*lista);
    escreve(selecao);
    // Lets the interface repaint between notes; other pending events also run here, in the middle
    // of the send loop.
    QCoreApplication::processEvents();
}

// Settles one note by key: consults it, asks the service to resolve it if it is still open, then
// applies the answer. Apart from an abort, errors are only logged, so the caller gets the last
// answer read, possibly a default one, and has to judge by its state.
TRetornoManager TEnvioNFe::resolverNFe(double id, const QString& chave)
{
    TRetornoManager r;
    try {
        log(QStringLiteral("Consultando NFe ..."), Qt::black);
        r = m_nucleo.consultarNFePorChave(chave, id);
        const QString s = r.situacao;
        // An empty state or one of these means the service has no final answer yet. A final one,
        // such as 'A', skips the resolve request and is stored directly.
        if (s == u"P" || s.isEmpty() || s == u"REGISTRADA" || s == u"ENVIADA" || s == u"RECEBIDA") {
            log(QStringLiteral("Setando parâmetros ..."), Qt::black);
            log(QStringLiteral("Resolvendo NFe..."), Qt::black);
            // A request that never got an answer says nothing of the
            // document: it stays pending here and at the service, where it
            // may yet be authorised.
            const QString resposta = m_nucleo.transporte().postForm(
                envio_nfe::texto(envio_nfe::CaminhoResolve), {{QStringLiteral("chaveNota"), chave}});
            // Only an error the service answered is handled here; a failure of the post itself
            // goes straight to the outer handler and changes no state.
            try {
                m_nucleo.validaException(resposta);
            } catch (const std::exception& e) {
                const QString erro = MensagemDe(e);
                // When the service does not know the note, or the certificate has expired, nothing
                // is discarded and the emission form is kept. Any other error discards the note
                // and restores form 1. If the discard throws, the line returning the note to 'D'
                // is not reached.
                if (!erro.contains(u"EspdManNFeHandleNotFoundException") &&
                    !erro.toUpper().contains(u"CERTIFICADO VENCIDO")) {
                    descartarNFe(chave);
                    setarFormaEmissao(id, 1);
                }
                // Both cases end with the note back in 'D'; the rethrow then skips
                // setarSituacaoNFe and reaches the outer handler, which logs the error.
                setarSituacaoNFeDigitacao(m_nucleo.banco(), id);
                throw;
            }
            r = m_nucleo.interpretarRetornoManager(int(id), chave, resposta, QString(), true);
        }
        log(QStringLiteral("Processando retorno..."), Qt::black);
        setarSituacaoNFe(r, true);
        exibirRetornoDocumento(r, QStringLiteral("NFe"));
    } catch (const rtl::AbortException&) {
        throw;
    } catch (const std::exception& e) {
        log(MensagemDe(e), Qt::red);
    }
    return r;
}

// A failure is raised with a prefix naming the step, and callers rely on that to stop before their
// own database changes.
void TEnvioNFe::descartarNFe(const QString& chave)
{
    try {
        const QString resposta = m_nucleo.transporte().postForm(envio_nfe::texto(envio_nfe::CaminhoDescarta),
                                                                {{QStringLiteral("chaveNota"), chave}});
        m_nucleo.validaException(resposta);
    } catch (const std::exception& e) {
        throw Excecao(QStringLiteral("Problemas ao descartar NFe do Manager e-Doc!") + MensagemDe(e));
    }
}

void TEnvioNFe::exibirRetornoDocumento(const TRetornoManager& r, const QString& tipo)
{
    ::exibirRetornoDocumento(m_nucleo, r, tipo);
}

// Colours the line by outcome. A pending note counts as success only in a contingency mode: 'P'
// with "EPEC" is green and without a code, 'P' with "Normal" is red with its code. States outside
// A, C, P, D and G are black.
void exibirRetornoDocumento(EdocManagerCore& nucleo, const TRetornoManager& r, const QString& tipo)
{
    const QString inicio = tipo + QStringLiteral(": ") + r.numero_documento + QStringLiteral(" : ");
    const QString modo = r.descricaoFormaEmissao;
    const bool contingencia = modo == u"FS-DA" || modo == u"DPEC" || modo == u"SCAN" || modo == u"EPEC";
    if ((r.situacao == u"P" && contingencia) || r.situacao == u"C" || r.situacao == u"A") {
        nucleo.exibirLog(inicio + r.descricaoRetorno, Qt::green);
        return;
    }
    const QString linha = inicio + QStringLiteral("Código ") + r.codigoRetorno.trimmed() +
                          QStringLiteral("  ") + r.descricaoRetorno;
    const bool erro = r.situacao == u"P" || r.situacao == u"D" || r.situacao == u"G";
    nucleo.exibirLog(linha, erro ? Qt::red : Qt::black);
}

// Sends the document to each 'FA' address of the entity, one request per address. Errors are
// logged in red and not raised, so the caller is not told of a failure.
void enviarEmailDocumento(EdocManagerCore& nucleo, const TEmailDocumento& textos, const QString& chave,
                          const QString& nome, const QString& numero, double entidade)
{
    try {
        nucleo.exibirLog(QStringLiteral("Configurando envio de email..."), Qt::black);
        nucleo.exibirLog(QStringLiteral("Carregando parâmetros..."), Qt::black);
        db::Query email(nucleo.banco());
        // The GROUP BY drops repeated addresses, so an address registered twice gets one message.
        email.SQL.Add(QStringLiteral(
            "SELECT ID_ENTIDADE, EMAIL, TIPO_MAIL FROM KORDA_VEN.ENTIDADE_EMAIL WHERE TIPO_MAIL = 'FA' AND "
            "ID_ENTIDADE = :ID_ENTIDADE GROUP BY ID_ENTIDADE, EMAIL, TIPO_MAIL"));
        email.ParamByName(QStringLiteral("ID_ENTIDADE")).SetAsFloat(entidade);
        email.Open();
        if (email.IsEmpty()) {
            nucleo.exibirLog(textos.semEmail + nome + textos.documento + numero, Qt::red);
            return;
        }
        for (; !email.Eof(); email.Next()) {
            const TCamposEdoc campos{
                {QStringLiteral("EmailDestinatario"), email.FieldByName(QStringLiteral("EMAIL")).AsString()},
                {QStringLiteral("ChaveNota"), chave},
                {QStringLiteral("EmailCCo"), QString()},
                {QStringLiteral("EmailCC"), QString()},
                {QStringLiteral("Assunto"), textos.assunto + numero},
                {QStringLiteral("Texto"), textos.texto},
                {QStringLiteral("AnexaPDF"), QStringLiteral("1")},
            };
            nucleo.exibirLog(QStringLiteral("Enviando email..."), Qt::black);
            const QString resposta = nucleo.transporte().postTextoCodificado(textos.caminho, campos);
            nucleo.exibirLog(QStringLiteral("Recuperando retorno..."), Qt::black);
            // An error for one address ends the loop: earlier recipients have already been served,
            // later ones are not tried.
            nucleo.validaException(resposta);
            nucleo.exibirLog(resposta + textos.enviado + numero + QStringLiteral(" ! Destinatário :") + nome,
                             Qt::green);
        }
    } catch (const rtl::AbortException&) {
        throw;
    } catch (const std::exception& e) {
        nucleo.habilitarBotoes(true, true);
        nucleo.exibirLog(MensagemDe(e), Qt::red);
    }
}

void TEnvioNFe::enviarEmailNFe(const QString& chave, const QString& nome, const QString& numero,
                               double entidade)
{
    // The texts are set by position, so they must follow the member order of TEmailDocumento:
    // path, subject, body, then the pieces of the log lines.
    enviarEmailDocumento(m_nucleo,
                         {QStringLiteral("/ManagerAPIWeb/nfe/email"),
                          QStringLiteral("NOTA FISCAL ELETRÔNICA : "),
                          QStringLiteral("Segue em anexo o XML e o PDF da Nota Fiscal Eletrônica"),
                          QStringLiteral("Não  existe email cadastrado para destinatário: "),
                          QStringLiteral(", nota :"), QStringLiteral("! Nota: ")},
                         chave, nome, numero, entidade);
}

// Writes the XML that `buscaXml` returns to "<pasta>/<chave>.xml", replacing a file of that name.
// An error is both shown in a box and raised again with the same text.
void exportarXmlDocumento(EdocManagerCore& nucleo, const QString& chave, const QString& pasta,
                          const std::function<QString()>& buscaXml)
{
    try {
        nucleo.exibirLog(QStringLiteral("Recuperando XML"), Qt::black);
        // Checked before the fetch, because the key becomes the file name: one with a separator or
        // of another length stops here.
        if (!envio_nfe::chaveValida(chave))
            throw Excecao(QStringLiteral("Chave de acesso inválida: ") + chave);
        const QString xml = buscaXml();
        // An error reply throws before the file is opened, so an earlier export of the same key is
        // not truncated by it.
        nucleo.validaException(xml);
        QFile arquivo(pasta + u'/' + chave + QStringLiteral(".xml"));
        if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate) || arquivo.write(xml.toUtf8()) < 0)
            throw Excecao(QStringLiteral("Não foi possível gravar ") + arquivo.fileName() +
                          QStringLiteral(": ") + arquivo.errorString());
    } catch (const std::exception& e) {
        const QString texto = QStringLiteral("Problemas ao exportar XML!\r") + MensagemDe(e);
        ui::MessageDlg(texto, ui::mtError, ui::mbOK);
        nucleo.habilitarBotoes(true, true);
        throw Excecao(texto);
    }
}

void TEnvioNFe::exportarXMLDocumento(const QString& chave, const QString& pasta, double)
{
    // Capturing by reference works because exportarXmlDocumento calls the function before it
    // returns and does not keep it.
    exportarXmlDocumento(m_nucleo, chave, pasta, [&] {
        return m_nucleo.transporte().get(QStringLiteral("/ManagerAPIWeb/nfe/xml?ChaveNota=") +
                                         QString::fromLatin1(net::managerQueryValue(chave)));
    });
}
