/*
 * Sends point-of-sale NFC-e and NF-e to the document service, reads back their situation and keeps
 * the coupon row in step. EnviarNFCe checks the coupon and leads to transmitir, which posts the
 * batch, consults the document by key and passes the reply through interpretarRetornoNFCe to
 * setarSituacaoCupom, where the row is updated. ReenviarNFCe starts from a consultation and then
 * updates, resolves or sends again. Consultations share one field list, which
 * lerRetornoConsultaNFCe cuts by position. Q_NFCe and Q_Cancelamento_NFCe are cached queries that
 * must be opened on a coupon before their fields are read.
 */
#include "module/edoc_manager/pos/U_eDoc_NFCe.h"
#include "module/edoc_manager/pos/U_eDoc_NFCeServico.h"

#include "module/edoc_manager/core/U_eDoc_NotaTecnica.h"
#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/edoc_manager/pos/U_eDoc_SituacaoCupom.h"
#include "module/fiscal_docs/U_F_SAT.h"
#include "module/framework/Excecao.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetError.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <QColor>

using namespace Qt::StringLiterals;

namespace nfce_servico {

// The route ends in a slash and callers append the action, as in "/ManagerAPIWeb/nfce/" + "envia".
// A type other than teNFCE takes the NF-e route, and palavra and visao split the same way.
QString rota(TTipoEnvioNFCe tipo)
{
    return tipo == TTipoEnvioNFCe::teNFCE ? u"/ManagerAPIWeb/nfce/"_s : u"/ManagerAPIWeb/nfe/"_s;
}

QString palavra(TTipoEnvioNFCe tipo)
{
    return tipo == TTipoEnvioNFCe::teNFCE ? u"NFCe"_s : u"NFe"_s;
}

QString visao(TTipoEnvioNFCe tipo)
{
    return tipo == TTipoEnvioNFCe::teNFCE ? u"TspdNFCe"_s : u"TspdNFe"_s;
}

QString tracos()
{
    return QString(40, u'-');
}

QString chaveUrl(const QString& chave)
{
    return QString::fromLatin1(net::managerQueryValue(chave));
}

// The service reports stand-by by exception name inside free text, so the name is searched for
// anywhere in it, in either case.
bool contemStandBy(const QString& texto)
{
    return texto.contains(u"EspdManNFCeStandByException"_s, Qt::CaseInsensitive);
}

} // namespace nfce_servico

namespace {

using namespace nfce_servico;

// The order is a contract with lerRetornoConsultaNFCe, which assigns the reply's fields by
// position: change both together. xmldestinatario must stay last, because it takes whatever
// remains after the twelve fields before it.
constexpr char16_t CamposConsulta[] = u"Campos=nprotenvio,chave,cstat,xmotivo,situacao,envemail,email,"
                                      u"dtCancelamento,dtAutorizacao,nnf,serie,nprotcanc,xmldestinatario";

// inicio must bring its own trailing "&" and fim its own leading one. With "limite=1&" and an
// empty fim the path reads
// "/ManagerAPIWeb/nfce/consulta?limite=1&Campos=...&Visao=TspdNFCe&Filtro=chave=" followed by the
// key.
QString caminhoConsulta(TTipoEnvioNFCe tipo, const QString& inicio, const QString& chave, const QString& fim)
{
    return rota(tipo) + u"consulta?"_s + inicio + QString::fromUtf16(CamposConsulta) + u"&Visao="_s +
           visao(tipo) + u"&Filtro=chave="_s + chaveUrl(chave) + fim;
}

// The text cut at the delimiter: what comes before it, the rest kept; the
// whole rest when no delimiter is left.
QString corta(QString& resto, const QString& delimitador)
{
    // An empty delimiter would be found at position 0 and the text would never get shorter, so it
    // counts as absent. Calls made after the text has run out return empty strings, which is how a
    // short reply leaves its last fields blank.
    const qsizetype i = delimitador.isEmpty() ? -1 : resto.indexOf(delimitador);
    if (i < 0) {
        const QString campo = resto;
        resto.clear();
        return campo;
    }
    const QString campo = resto.left(i);
    resto = resto.mid(i + delimitador.size());
    return campo;
}

void executa(db::Database* pdv, const QString& sql, double idCupom, const rtl::Variant& valor = {})
{
    db::Query q(pdv);
    q.SQL.SetText(sql);
    q.ParamByName(u"ID_CUPOM"_s).SetAsFloat(idCupom);
    // VALOR is bound only when a value is given, so a statement without that parameter can use
    // this helper too. ID_CUPOM must be in the SQL in both cases.
    if (!valor.isNull())
        q.ParamByName(u"VALOR"_s).SetValue(valor);
    q.ExecSQL();
}

// Reads the row with a query of its own, because Q_NFCe may still hold the values it had before
// the transmission. A coupon that is not found gives an empty string.
QString situacaoAtual(db::Database* pdv, double idCupom)
{
    db::Query q(pdv);
    q.SQL.SetText(u"SELECT SITUACAO FROM KORDA_PDV.CUPOM WHERE ID_CUPOM = :ID_CUPOM"_s);
    q.ParamByName(u"ID_CUPOM"_s).SetAsFloat(idCupom);
    q.Open();
    return q.IsEmpty() ? QString() : q.Fields(0).AsString();
}

// The differences of the NF-e sent from the point of sale.
struct Transmissao {
    bool nfe;
    QString kind() const { return nfe ? u"NFe"_s : u"NFCe"_s; }
};

// Failures inside the try are logged on the tape and not rethrown, so the caller learns of them
// through resultado and the coupon's row. For an NFC-e resultado receives the interpreted record,
// or a blank one if the failure came before interpretation; for an NF-e only descricaoRetorno is
// filled, and only with a failure's text.
void transmitir(TeDocNFCe& s, const Transmissao& t, QTextEdit* fita, const TFormaEmissao& forma,
                TRetornoManager& resultado, TTipoEnvioNFCe tipo, double id)
{
    db::Database* pdv = s.conexaoPDV();
    EdocManagerCore& nucleo = s.nucleo();
    TRetornoManager r;
    bool interpretado = false;
    if (t.nfe && s.limparProgresso)
        s.limparProgresso();
    try {
        QString automatico;
        // A reply of "1" means the service numbers documents by itself, which is refused here
        // because the batch carries the coupon's own numbering. The throw ends in the catch below,
        // before a batch number is drawn or the coupon is touched.
        buscarNumeroAutomaticoManager(nucleo.transporte(), t.nfe ? u"NFE"_s : u"NFCE"_s, automatico);
        if (automatico == u"1")
            throw Excecao(u"Atenção! Operação não permitida!\r    O ducumento "_s +
                          (t.nfe ? u"NF-e"_s : u"NFC-e"_s) +
                          u" está com numeração\r      automática ativa no ManagerEdoc."_s);
        QStringList lote{u"Formato=tx2"_s};
        // The number arrives as a double; without the cast QString::number would print six
        // significant digits, 1234567 becoming "1.23457e+06".
        lote << u"NumLote="_s + QString::number(qint64(s.GerarNFCeNumeroLote(tipo)));
        s.RegistrarLogNFCe(QString(), fita, id);
        s.RegistrarLogNFCe(tracos(), fita, id);
        s.RegistrarLogNFCe(u"Início do Envio da "_s + t.kind() + u" a SEFAZ"_s, fita, id);
        s.RegistrarLogNFCe(u" "_s, fita, id);
        // Marked before the post, so a connection lost midway leaves the coupon in processing.
        // From there validarSituacaoCupom refuses a plain send and ResolverNFCe is the way on,
        // which avoids sending twice a document the service may already hold.
        setarCupomProcessamento(pdv, id);

        TNFCe nfce;
        nfce.id_NFCe = id;
        nfce.TipoEnvio = tipo;
        s.gerarTX2NFCe(nfce, fita);
        if (nfce.NFCe)
            lote << *nfce.NFCe;
        const QString chaveCupom = s.Q_NFCe().FieldByName(u"CHAVE_ACESSO"_s).AsString();
        if (!t.nfe) {
            // A coupon keyed for the offline form (9) sent in another mode goes
            // out as it is, past the service's mode.
            const QChar forma35 = chaveCupom.size() >= 35 ? chaveCupom.at(34) : u'0';
            // Index 34 is the key's 35th digit. A key shorter than 35 characters counts as '0' and
            // does not add the line.
            if (forma35 == u'9' && forma.codigo != 9)
                lote << u"ignorarmodo=true"_s;
        }
        // From here nfce carries the whole batch, header lines included, and not just the note's
        // lines. It is stored before the post, so the coupon keeps the text even if the send
        // fails.
        nfce.NFCe = std::make_shared<QStringList>(lote);
        gravarTX2Cupom(pdv, nfce);

        s.RegistrarLogNFCe(u"   Enviando arquivo..."_s, fita, id);
        s.RegistrarLogNFCe(u"   Aguardando retorno da SEFAZ..."_s, fita, id);
        // The reply to the post is kept only for error checking; the document's situation comes
        // from the consultation that follows.
        const QString resposta = nucleo.transporte().postTx2(rota(tipo) + u"envia"_s, lote);
        const QString consulta =
            nucleo.transporte().get(caminhoConsulta(tipo, u"&"_s, chaveCupom, u"&Ordem=handle desc"_s));
        QString resto = consulta;
        // The first field, the protocol, is dropped to reach the second, the key, which serves for
        // printing when the interpreted record has none.
        corta(resto, nucleo.delimitador());
        const QString chave = corta(resto, nucleo.delimitador());

        s.RegistrarLogNFCe(u"   Processando retorno da SEFAZ..."_s, fita, id);
        // Set before the call, so that an NFC-e whose interpretation or later steps fail still
        // hands back what r holds by then.
        interpretado = true;
        s.interpretarRetornoNFCe(chave, consulta, r, forma.descricao, tipo, id);
        GravarXMLRetornoSefaz(pdv, r.xmlDestinatario, consulta, id);
        s.setarSituacaoCupom(r, fita, tipo);
        // The row has been updated by now, so an error raised here changes what the tape shows,
        // not the situation already recorded.
        if (r.situacao != u"A")
            nucleo.validaException(t.nfe ? r.descricaoRetorno + resposta : resposta);

        // Outside normal emission (code 1) a registered or sent document is good enough to print.
        // Situation R with code 9 is accepted and shown in green; the same R with code 1 is red
        // and is not printed.
        const bool aceito = r.situacao == u"A" ||
                            (forma.codigo != 1 &&
                             (r.situacao == u"R" || r.situacao == u"ENVIADA" || r.situacao == u"REGISTRADA"));
        corFitaNFCe(fita, aceito ? QColor(Qt::darkGreen) : QColor(Qt::red));
        s.RegistrarLogNFCe(r.situacao == u"A" ? u"   Autorizado o uso da "_s + t.kind()
                                              : u"   "_s + r.descricaoRetorno,
                           fita, id);
        if (aceito)
            s.ImprimirNFe_NFCeManagerEdoc(QString(), r.chaveAcesso.isEmpty() ? chave : r.chaveAcesso,
                                          t.nfe ? TTipoEnvioNFCe::TeNFE : tipo, u"I"_s);
    } catch (const std::exception& e) {
        const QString texto = MensagemDe(e);
        corFitaNFCe(fita, Qt::red);
        s.RegistrarLogNFCe(u"   "_s + texto, fita, id);
        // Under standBySoNFCe a failed NF-e leaves exceptionStandBy as it was. Otherwise the flag
        // is written either way, so a failure of another kind clears it.
        if (!t.nfe || !s.politica.standBySoNFCe)
            s.exceptionStandBy = contemStandBy(texto);
        // EnviarNFCe looks for "Exception" in this text to report the send as failed.
        if (t.nfe)
            resultado.descricaoRetorno = texto;
    }
    corFitaNFCe(fita, Qt::black);
    s.RegistrarLogNFCe(u" "_s, fita, id);
    s.RegistrarLogNFCe(u"Término do Envio da "_s + t.kind() + u" a SEFAZ"_s, fita, id);
    s.RegistrarLogNFCe(tracos(), fita, id);
    if (!t.nfe)
        resultado = interpretado ? r : TRetornoManager();
}

} // namespace

db::Query& TeDocNFCe::Q_NFCe()
{
    // Built on first use and then shared: callers get the same query object, so opening it on
    // another coupon replaces the row that earlier holders of the reference read. Copy values that
    // must outlive such a call.
    if (!m_Q_NFCe) {
        m_Q_NFCe = std::make_unique<db::Query>(m_pdv);
        m_Q_NFCe->SQL.SetText(
            u"SELECT SITUACAO, CHAVE_ACESSO, NUMERO_CUPOM, CRIACAO_USER, TIPO_EMISSAO_NFCE,\n"
            "       SITUACAO_CUPOM_IGNORADO\n"
            "  FROM KORDA_PDV.CUPOM\n"
            " WHERE ID_CUPOM = :P_ID_CUPOM"_s);
    }
    return *m_Q_NFCe;
}

db::Query& TeDocNFCe::Q_Cancelamento_NFCe()
{
    if (!m_Q_Cancelamento_NFCe) {
        m_Q_Cancelamento_NFCe = std::make_unique<db::Query>(m_pdv);
        m_Q_Cancelamento_NFCe->SQL.SetText(
            u"SELECT CANCELAMENTO_DATA, SITUACAO, CANCELAMENTO_MOTIVO, NUMERO_CUPOM, DATA_EMISSAO,\n"
            "       CHAVE_ACESSO, ID_CUPOM\n"
            "  FROM KORDA_PDV.CUPOM\n"
            " WHERE ID_CUPOM = :P_ID_CUPOM"_s);
    }
    return *m_Q_Cancelamento_NFCe;
}

void TeDocNFCe::abreCupom(db::Query& q, double idCupom)
{
    // The query is reused and may still be open on another coupon, so it is closed before the
    // parameter changes.
    q.Close();
    q.ParamByName(u"P_ID_CUPOM"_s).SetAsFloat(idCupom);
    q.Open();
}

double TeDocNFCe::GerarNFCeNumeroLote(TTipoEnvioNFCe TipoEnvio)
{
    // Both numbers come from their sequence: a new number for every batch.
    db::Query q(m_pdv);
    // A sequence number is not given back when the send fails, so gaps between batches are normal.
    q.SQL.SetText(TipoEnvio == TTipoEnvioNFCe::teNFCE
                      ? u"SELECT KORDA_PDV.SQ_NUMERO_LOTE_NFCE.NEXTVAL FROM DUAL"_s
                      : u"SELECT KORDA_PDV.SQ_NUMERO_LOTE_NFE.NEXTVAL FROM DUAL"_s);
    q.Open();
    return q.Fields(0).AsFloat();
}

// Operation E needs situation D, and R needs P; an operation other than these passes. The
// contingency reason is looked at only once the situation is right, and a reason made of blanks
// counts as missing. A refusal is shown to the user here, so callers just stop.
bool TeDocNFCe::validarSituacaoCupom(db::Query& cupom, const QString& operacao, const TFormaEmissao& forma)
{
    const QString situacao = cupom.FieldByName(u"SITUACAO"_s).AsString();
    QString recusa;
    if (operacao == u"E" && situacao != u"D")
        recusa = u"Atenção! Somente é permitido enviar NFCe em Digitação!\rUtilize o botão resolver caso "
                 "tenha NFCe em Processamento."_s;
    else if (operacao == u"R" && situacao != u"P")
        recusa = u"Atenção! Somente é permitido resolver NFCe em Processamento!\rUtilize o botão enviar "
                 "caso tenha NFCe em Digitação."_s;
    else if (operacao == u"E" && forma.codigo != 1 && forma.MotivoContingencia.trimmed().isEmpty())
        recusa = u"Atenção! Informe o motivo da Contingência para prosseguir! "_s;
    if (recusa.isEmpty())
        return true;
    ui::MessageBox(recusa, u"Atenção"_s, ui::MB_OK | ui::MB_ICONWARNING);
    return false;
}

bool TeDocNFCe::EnviarNFCe(double idCupom, QTextEdit* mmFita, const TFormaEmissao& FormaEmissaoSelecionada,
                           TTipoEnvioNFCe TipoEnvio)
{
    db::Query& cupom = Q_NFCe();
    abreCupom(cupom, idCupom);
    // NULL is tested apart so that an unset column is written whatever number AsInteger makes of
    // it. The NVL condition leaves a coupon with a nonzero ID_TRANSMITIDO unchanged.
    if (cupom.FieldByName(u"TIPO_EMISSAO_NFCE"_s).AsInteger() != FormaEmissaoSelecionada.codigo ||
        cupom.FieldByName(u"TIPO_EMISSAO_NFCE"_s).IsNull())
        executa(m_pdv,
                u"UPDATE KORDA_PDV.CUPOM SET TIPO_EMISSAO_NFCE = :VALOR\n"
                " WHERE ID_CUPOM = :ID_CUPOM AND NVL(ID_TRANSMITIDO, 0) = 0"_s,
                idCupom, rtl::Variant(FormaEmissaoSelecionada.codigo));
    atualizarDataEmissaoCupom(m_pdv, idCupom);
    if (!validarSituacaoCupom(cupom, u"E"_s, FormaEmissaoSelecionada))
        return false;
    TRetornoManager resultado;
    if (TipoEnvio == TTipoEnvioNFCe::TeNFE)
        transmitirNFePDV(mmFita, FormaEmissaoSelecionada, resultado, TipoEnvio, idCupom);
    else if (TipoEnvio == TTipoEnvioNFCe::teNFCE)
        transmitirNFCe(mmFita, FormaEmissaoSelecionada, resultado, TipoEnvio, idCupom);
    if (resultado.descricaoRetorno.contains(u"Exception"_s))
        return false;
    // The answer comes from the stored situation, read again after the transmission. G, denied,
    // counts as concluded just like A, since there is nothing left to send. With neither, the form
    // decides: a coupon still in D gives true for code 9 and false for code 1.
    const QString situacao = situacaoAtual(m_pdv, idCupom);
    if (situacao == u"A" || situacao == u"G")
        return true;
    return FormaEmissaoSelecionada.codigo != 1;
}

void TeDocNFCe::transmitirNFCe(QTextEdit* mmFita, const TFormaEmissao& forma, TRetornoManager& resultado,
                               TTipoEnvioNFCe tipo, double id)
{
    transmitir(*this, {false}, mmFita, forma, resultado, tipo, id);
}

void TeDocNFCe::transmitirNFePDV(QTextEdit* mmFita, const TFormaEmissao& forma, TRetornoManager& resultado,
                                 TTipoEnvioNFCe tipo, double id)
{
    transmitir(*this, {true}, mmFita, forma, resultado, tipo, id);
}

TRetornoManager TeDocNFCe::consultarNFCePorChave(const QString& chave, TTipoEnvioNFCe tipo, double id)
{
    TRetornoManager r = lerRetornoConsultaNFCe(
        m_nucleo.transporte().get(caminhoConsulta(tipo, u"limite=1&"_s, chave, {})), id);
    // The authorisation code may also turn up in the reason field, so both are compared with 100.
    // The bare code is then replaced by a readable sentence; 150, authorisation past the deadline,
    // has its own wording for NFC-e only.
    if (r.descricaoRetorno == u"100" || r.codigoRetorno == u"100" || r.codigoRetorno == u"150") {
        if (tipo == TTipoEnvioNFCe::TeNFE)
            r.descricaoRetorno = u"Autorizado o uso da NFe"_s;
        else if (r.codigoRetorno == u"150")
            r.descricaoRetorno = u"Autorizado o uso da NFCe, Autorização Fora Do Prazo"_s;
        else
            r.descricaoRetorno = u"Autorizado o uso da NFCe"_s;
    }
    return r;
}

// Cuts the reply in the order of CamposConsulta, then turns the service's words into the coupon's
// one-letter situations. Words without a letter, such as REGISTRADA, ENVIADA or RECEBIDA, are kept
// as they came, which is why callers compare situacao with both letters and words.
TRetornoManager TeDocNFCe::lerRetornoConsultaNFCe(const QString& s, double id)
{
    const QString d = m_nucleo.delimitador();
    TRetornoManager r;
    r.id_documento = id;
    QString resto = s;
    r.protocolo = corta(resto, d);
    r.chaveAcesso = corta(resto, d);
    r.digitoChaveAcesso = r.chaveAcesso.right(1);
    r.codigoRetorno = corta(resto, d);
    r.descricaoRetorno = corta(resto, d);
    r.situacao = corta(resto, d);
    r.eMailEnviado = corta(resto, d);
    r.destinatariosEmail = corta(resto, d);
    r.dataCancelamento = corta(resto, d);
    r.dataAutorizacao = corta(resto, d);
    r.numero_documento = corta(resto, d);
    r.serie_documento = corta(resto, d);
    r.protocoloCancelamento = corta(resto, d);
    if (!resto.trimmed().isEmpty())
        r.xmlDestinatario = resto;

    const QString palavraSituacao = r.situacao.toUpper();
    if (palavraSituacao == u"AUTORIZADA")
        r.situacao = u"A"_s;
    else if (palavraSituacao == u"CANCELADA")
        r.situacao = u"C"_s;
    else if (palavraSituacao == u"DENEGADA")
        r.situacao = u"G"_s;
    else if (palavraSituacao == u"REJEITADA" || palavraSituacao == u"INUTILIZADA")
        r.situacao = u"D"_s;

    const QString motivo = r.descricaoRetorno.toUpper();
    // A reason containing one of these texts means the outcome is not settled, and it overrides
    // the situation field: AUTORIZADA with the reason "Duplicidade" ends as P, not A. Upper-casing
    // keeps accents, hence the two spellings of the SEFAZ text.
    static const char16_t* const pendentes[] = {
        u"INDEVIDO",
        u"EXISTE NFE JA AUTORIZADO",
        u"LOTE EM PROCESSAMENTO",
        u"DUPLICIDADE",
        u"INVALIDCONTENTTYPE",
        u"OPERATION TIMED OUT",
        u"NAO CONSTA NA BASE DE DADOS DA SEFAZ",
        u"NÃO CONSTA NA BASE DE DADOS DA SEFAZ",
        u"ENVIADA",
        u"ENVIADO",
    };
    bool pendente = false;
    for (const char16_t* p : pendentes)
        if (motivo.contains(QString::fromUtf16(p))) {
            pendente = true;
            break;
        }
    if (pendente)
        r.situacao = u"P"_s;
    else if (motivo.contains(u"NULL"_s) && !r.situacao.startsWith(u'A') && !r.situacao.startsWith(u'C') &&
             !r.situacao.startsWith(u'G'))
        r.situacao = u"P"_s;
    // Looked up last, so that the description matches the letter after the overrides.
    if (!r.situacao.isEmpty())
        r.descricaoSituacao = buscarDescricaoSituacaoCupom(m_pdv, r.situacao);
    return r;
}

void TeDocNFCe::interpretarRetornoNFCe(const QString& chave, const QString& retorno,
                                       TRetornoManager& resultado, const QString& modo, TTipoEnvioNFCe tipo,
                                       double id)
{
    Q_UNUSED(chave);
    try {
        const QString texto = retorno.toUpper();
        // Stays false for a mode not listed below, normal emission included, and the parsed reply
        // is then returned unchanged.
        bool aceito = false;
        if (modo == u"FS-DA")
            aceito = texto.contains(u"REGISTRADA"_s) && texto.contains(u"999"_s);
        else if (modo == u"DPEC")
            aceito = texto.contains(u"DPEC"_s) && texto.contains(u"124"_s) && texto.contains(u"RECEBIDO"_s);
        else if (modo == u"OFFLINE")
            aceito = texto.contains(u"REGISTRADA"_s);
        else if (modo == u"FSDA" || modo == u"Contingencia Offline")
            // An error reply is no registration in contingency.
            aceito = !texto.contains(u"EXCEPTION"_s);
        // Parsed before the acceptance test, so the caller gets the service's fields even when the
        // contingency was not accepted.
        resultado = lerRetornoConsultaNFCe(retorno, id);
        resultado.id_documento = id;
        if (!aceito)
            return;
        if (modo == u"FS-DA")
            resultado.codigoRetorno = u"999"_s;
        else if (modo == u"DPEC")
            resultado.codigoRetorno = u"124"_s;
        // R leads setarSituacaoCupom to put the coupon back in typing, so it can be sent later.
        // The other accepted modes become P, unless the service said REGISTRADA, which is kept.
        if (modo == u"OFFLINE") {
            resultado.situacao = u"R"_s;
            resultado.descricaoSituacao = u"Em Digitação"_s;
        } else if (resultado.situacao != u"REGISTRADA") {
            resultado.situacao = u"P"_s;
            resultado.descricaoSituacao = u"Processamento"_s;
        }
        resultado.descricaoRetorno = (tipo == TTipoEnvioNFCe::TeNFE ? u"NFe emitida em Contingência "_s
                                                                    : u"NFCe emitida em Contingência "_s) +
                                     modo;
        resultado.descricaoFormaEmissao = modo;
    } catch (const std::exception& e) {
        // The original message stays at the end of the new one, so transmitir can still find the
        // stand-by name in it.
        throw Excecao(u"Atenção! O Manager eDoc encontrou problemas com esta NFCe! Verifique! \r"_s +
                      MensagemDe(e));
    }
}

void TeDocNFCe::setarSituacaoCupom(const TRetornoManager& resultado, QTextEdit* mmFita, TTipoEnvioNFCe tipo)
{
    // A situation not listed, such as C, leaves the row untouched; cancellations are recorded by
    // cancelarCupom and ReenviarNFCe.
    const QString& s = resultado.situacao;
    const double id = resultado.id_documento;
    if (s == u"A") {
        setarCupomAutorizado(m_pdv, resultado);
    } else if (s == u"G") {
        // The authorisation step receives the whole record and the denial step only the id, so the
        // denial goes second to be the final mark.
        setarCupomAutorizado(m_pdv, resultado);
        setarCupomDenegado(m_pdv, id);
    } else if (s == u"P") {
        setarCupomProcessamento(m_pdv, id);
    } else if (s == u"D") {
        // The service must drop its copy before the coupon returns to typing. If the discard
        // throws, the next line is not reached and the coupon keeps its situation.
        DescartarNFCe(id, resultado.chaveAcesso, mmFita, tipo);
        setarCupomDigitacao(m_pdv, id);
    } else if (s.isEmpty() || s == u"R" || s == u"ENVIADA" || s == u"RECEBIDA" || s == u"REGISTRADA") {
        setarCupomDigitacao(m_pdv, id);
    }
}

QString TeDocNFCe::postarResolveNFCe(const QString& chave, TTipoEnvioNFCe tipo)
{
    // The reply comes back raw, here and in postarDescarteNFCe; the callers log it or keep it
    // before they run validaException.
    return m_nucleo.transporte().postForm(rota(tipo) + u"resolve"_s, {{u"chaveNota"_s, chave}});
}

QString TeDocNFCe::postarDescarteNFCe(const QString& chave, TTipoEnvioNFCe tipo)
{
    return m_nucleo.transporte().postForm(rota(tipo) + u"descarta"_s, {{u"chaveNota"_s, chave}});
}

void TeDocNFCe::DescartarNFCe(double id_cupom, const QString& chave_Acesso, QTextEdit* mmFita,
                              TTipoEnvioNFCe TipoEnvio)
{
    RegistrarLogNFCe(tracos(), mmFita, id_cupom);
    RegistrarLogNFCe(u"   Descartando "_s + palavra(TipoEnvio) + u"..."_s, mmFita, id_cupom);
    QString resposta;
    // Only the post is wrapped, so a failed call gets the "Problemas ao descartar" prefix. A
    // refusal in the reply is logged first and then raised by validaException with its own text.
    try {
        resposta = postarDescarteNFCe(chave_Acesso, TipoEnvio);
    } catch (const std::exception& e) {
        throw Excecao(u"Problemas ao descartar no Manager e-Doc! "_s + MensagemDe(e));
    }
    RegistrarLogNFCe(u"   "_s + resposta, mmFita, id_cupom);
    m_nucleo.validaException(resposta);
    RegistrarLogNFCe(tracos(), mmFita, id_cupom);
}

QString TeDocNFCe::ResolverNFCe(double id_cupom, const QString& chave_Acesso, QTextEdit* mmFita,
                                TTipoEnvioNFCe TipoEnvio)
{
    // Stays empty when the consulted situation cannot be resolved or the post itself fails.
    QString resultado;
    // The coupon's log keeps the resolve's lines unless this manager's
    // policy keeps them on the tape.
    const double idLog = politica.resolveSoNaFita ? 0 : id_cupom;
    RegistrarLogNFCe(tracos(), mmFita, 0);
    RegistrarLogNFCe(u"Consultando a "_s + palavra(TipoEnvio) + u"..."_s, mmFita, 0);
    // Outside the try: a failure in this first consultation goes to the caller, and the coupon is
    // not changed.
    const TRetornoManager consulta = consultarNFCePorChave(chave_Acesso, TipoEnvio, id_cupom);
    const QString& s = consulta.situacao;
    if (s == u"P" || s == u"REGISTRADA" || s == u"ENVIADA" || s == u"RECEBIDA" || s == u"REJEITADA") {
        try {
            RegistrarLogNFCe(u"Resolvendo..."_s, mmFita, idLog);
            // Lets the window repaint before and after the blocking call.
            ui::Application::ProcessMessages();
            const QString resposta = postarResolveNFCe(chave_Acesso, TipoEnvio);
            ui::Application::ProcessMessages();
            // Taken before the check, so the caller still receives the text when validaException
            // raises; ReenviarNFCe passes it to TratarRejeicaoManagerNFCe.
            resultado = TF_SAT::ReplaceCaracteres(resposta);
            m_nucleo.validaException(resposta);
            const TRetornoManager depois = consultarNFCePorChave(chave_Acesso, TipoEnvio, id_cupom);
            setarSituacaoCupom(depois, mmFita, TipoEnvio);
            RegistrarLogNFCe(depois.descricaoRetorno, mmFita, idLog);
        } catch (const std::exception& e) {
            const QString texto = MensagemDe(e);
            RegistrarLogNFCe(u"   "_s + texto, mmFita, idLog);
            exceptionStandBy = contemStandBy(texto);
            // The service did not answer: the coupon stays pending and
            // nothing is discarded.
            if (dynamic_cast<const net::Error*>(&e)) {
                RegistrarLogNFCe(tracos(), mmFita, idLog);
                return resultado;
            }
            // With these three answers the service has no such document or is in contingency or
            // stand-by, so no discard is tried. In other cases the document is discarded first; if
            // that throws, the exception leaves this method and the coupon does not go back to
            // typing.
            if (!texto.contains(u"EspdManNFCeHandleNotFoundException"_s) &&
                !texto.contains(u"O ManagerEdoc está em modo de contingência"_s) &&
                !texto.contains(u"EspdManNFCeStandByException"_s))
                DescartarNFCe(id_cupom, chave_Acesso, mmFita, TipoEnvio);
            setarCupomDigitacao(m_pdv, id_cupom);
        }
    } else {
        RegistrarLogNFCe(
            u"Somente os Cupons com a situação em: Processamento, Registrado, Enviado ou Recebido "
            "podem ser resolvidos!"_s,
            mmFita, idLog);
    }
    RegistrarLogNFCe(tracos(), mmFita, idLog);
    return resultado;
}

void TeDocNFCe::TratarRejeicaoManagerNFCe(const QString& retorno, double idCupom)
{
    // Only a flag equal to 1 is cleared, so repeating the call changes nothing more.
    if (retorno.toUpper().contains(u"DATA-HORA DE EMISSAO ATRASADA"_s) || contemStandBy(retorno))
        executa(m_pdv,
                u"UPDATE KORDA_PDV.CUPOM SET RESOLVER_CONTINGENCIA_OFFLINE = 0\n"
                " WHERE ID_CUPOM = :ID_CUPOM AND RESOLVER_CONTINGENCIA_OFFLINE = 1"_s,
                idCupom);
}

// Decides by what the service says, not by the local row: A and C bring the row up to date,
// pending situations are resolved, and an empty one, an unknown document, is sent again. The
// result is true when the coupon needs no further sending, so a cancelled coupon gives false.
bool TeDocNFCe::ReenviarNFCe(double idCupom, QTextEdit* mmFita, const TFormaEmissao& FormaEmissaoSelecionada,
                             const QString& UserName, TTipoEnvioNFCe TipoEnvio, int docPendente)
{
    db::Query& cupom = Q_NFCe();
    abreCupom(cupom, idCupom);
    const QString chave = cupom.FieldByName(u"CHAVE_ACESSO"_s).AsString();
    // Without a key there is nothing to consult.
    if (chave.trimmed().isEmpty())
        return false;
    // Copied now, because EnviarNFCe reopens the shared query.
    const QString local = cupom.FieldByName(u"SITUACAO"_s).AsString();
    TRetornoManager consulta = consultarNFCePorChave(chave, TipoEnvio, idCupom);
    const QString s = consulta.situacao;
    if (s == u"A") {
        if (local != u"A") {
            RegistrarLogNFCe(
                u"O Cupom está AUTORIZADO na SEFAZ e no sistema não. Será feita a atualização da "
                "situação no sistema."_s,
                mmFita, idCupom);
            setarCupomAutorizado(m_pdv, consulta);
            RegistrarLogNFCe(u"Atualização realizada!"_s, mmFita, idCupom);
            RegistrarLogNFCe(consulta.descricaoRetorno, mmFita, idCupom);
        }
        return true;
    }
    if (s == u"C") {
        RegistrarLogNFCe(u"O Cupom está CANCELADO na SEFAZ e no sistema não. Será feita a atualização da "
                         "situação no sistema."_s,
                         mmFita, idCupom);
        if (local != u"C") {
            setarCupomCancelado(m_pdv, consulta.dataCancelamento, u"Cancelamento da NFCe"_s, UserName,
                                idCupom);
            RegistrarLogNFCe(u"Atualização realizada!"_s, mmFita, idCupom);
            RegistrarLogNFCe(consulta.descricaoRetorno, mmFita, idCupom);
        }
        return false;
    }
    if (s == u"RECEBIDA" || s == u"ENVIADA" || s == u"REGISTRADA" || s == u"P") {
        const QString resposta = ResolverNFCe(idCupom, chave, mmFita, TipoEnvio);
        if (docPendente == 1)
            TratarRejeicaoManagerNFCe(resposta, idCupom);
        // ResolverNFCe returns only the reply's text, so the situation is consulted again to
        // update the row and give the result.
        consulta = consultarNFCePorChave(chave, TipoEnvio, idCupom);
        setarSituacaoCupom(consulta, mmFita, TipoEnvio);
        return consulta.situacao == u"A";
    }
    if (!s.isEmpty()) {
        consulta = consultarNFCePorChave(chave, TipoEnvio, idCupom);
        RegistrarLogNFCe(consulta.descricaoRetorno, mmFita, idCupom);
        return !consulta.descricaoRetorno.contains(u"EXCEPTION"_s, Qt::CaseInsensitive);
    }
    // The service does not know the document, so a coupon left in processing returns to typing;
    // EnviarNFCe would refuse it in P.
    if (local == u"P")
        setarCupomDigitacao(m_pdv, idCupom);
    if (cupom.FieldByName(u"SITUACAO_CUPOM_IGNORADO"_s).AsString() == u"N" && local == u"I") {
        setarCupomNaoTransmitido(idCupom);
        RegistrarLogNFCe(u"Documento Não encontrado. Cupom foi ANULADA"_s, mmFita, idCupom);
        return false;
    }
    return EnviarNFCe(idCupom, mmFita, FormaEmissaoSelecionada, TipoEnvio);
}
