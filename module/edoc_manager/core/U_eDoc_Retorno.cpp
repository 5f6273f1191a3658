/*
 * Turns the text replies of the document service into a TRetornoManager or into an exception. A
 * consult line is cut field by field, its situation word becomes a letter, and that letter selects
 * the state text. A send or resolve reply takes its state either from that reading or from the
 * consult callback, and the contingency rules then overwrite part of the result. The error,
 * cancellation and mode helpers work straight on the raw reply. Nothing is kept between calls.
 */
#include "module/edoc_manager/core/U_eDoc_Retorno.h"

#include "module/framework/Excecao.h"

#include <exception>

namespace {

// Reads the fields of a reply line one after another. A field runs up to
// the next delimiter; with no delimiter left the first ten fields are
// empty, the later ones take the rest of the line.
class LeitorCamposRetorno {
public:
    // Holds views, not copies: the line and the delimiter must outlive the reader.
    LeitorCamposRetorno(QStringView linha, QStringView delimitador)
        : m_resto(linha)
        , m_delimitador(delimitador)
    {
    }

    // With no delimiter left, false returns an empty field and leaves the remainder unread, while
    // true consumes it. For "a|b" and "|", campo(false) gives "a", a second campo(false) gives ""
    // and a later campo(true) still gives "b".
    QString campo(bool restoSemDelimitador)
    {
        // An empty delimiter would be found at position 0 each time and the reader would never
        // advance, so it counts as not found.
        const qsizetype p = m_delimitador.isEmpty() ? -1 : m_resto.indexOf(m_delimitador);
        if (p < 0) {
            if (!restoSemDelimitador)
                return {};
            const QString tudo = m_resto.toString();
            m_resto = {};
            return tudo;
        }
        const QString texto = m_resto.left(p).toString();
        m_resto = m_resto.mid(p + m_delimitador.size());
        return texto;
    }

    // What the fields read so far left over; empty once a field has taken the remainder.
    QStringView resto() const { return m_resto; }

private:
    QStringView m_resto;
    QStringView m_delimitador;
};

} // namespace

QString extrairXMLProc(QStringView texto, QStringView tagFinal)
{
    // A text of fewer than 9 characters leaves an empty view, so the tag is not found.
    const QStringView semInicio = texto.mid(qMin<qsizetype>(9, texto.size()));
    const qsizetype fim = semInicio.indexOf(tagFinal);
    if (fim < 0)
        return {};
    // The position counts from the shortened view: "<![CDATA[<a></a>]]>" with the tag "</a>" gives
    // "<a></a>".
    return semInicio.left(fim + tagFinal.size()).toString();
}

// Works in two steps: the word selects a letter, then certain reasons replace that letter with
// "P". The comparisons ignore case, and a word that matches no case comes back exactly as
// received.
QString letraSituacao(const QString& situacao, const QString& descricaoRetorno, bool epec, bool abaMDFe)
{
    const QString palavra = situacao.toUpper();
    const QString motivo = descricaoRetorno.toUpper();
    const bool autorizado = motivo.contains(u"AUTORIZADO");
    QString letra = situacao;
    if (palavra == u"ENCERRADA")
        letra = QStringLiteral("E");
    else if (palavra == u"AUTORIZADA")
        letra = QStringLiteral("A");
    else if (palavra == u"CANCELADA")
        letra = QStringLiteral("C");
    else if (palavra == u"DENEGADA")
        letra = QStringLiteral("G");
    else if (palavra == u"REJEITADA" || palavra == u"INUTILIZADA") {
        // A rejection stays open as "D" unless the reason speaks of an authorisation or the
        // document is in EPEC; it then waits as "P".
        if (!autorizado && !epec)
            letra = QStringLiteral("D");
        else if (palavra == u"REJEITADA")
            letra = QStringLiteral("P");
    } else if (palavra == u"RECEBIDA" && (autorizado || epec))
        letra = QStringLiteral("P");

    // Runs last so that these reasons win over the letter chosen above: "Rejeitada" with a reason
    // holding "Duplicidade" first gives "D" and ends as "P".
    if (motivo.contains(u"INDEVIDO") || motivo.contains(u"EXISTE CT-E JA AUTORIZADO") ||
        motivo.contains(u"LOTE EM PROCESSAMENTO") || motivo.contains(u"DUPLICIDADE") ||
        (abaMDFe && motivo.contains(u"POSTERIOR A DATA/HORA")))
        letra = QStringLiteral("P");
    return letra;
}

// The order of the campo calls is the layout of the line: adding, dropping or moving one shifts
// each field after it. A standard exception on the way, including one from the state text
// callback, leaves as an Excecao with the document message in front.
TRetornoManager lerRetornoConsulta(QStringView linha, double id, const TContextoRetorno& contexto)
{
    try {
        TRetornoManager r;
        // Searched in the whole line before it is cut, case-sensitive and with a blank on both
        // sides.
        const bool marcaEpec = linha.contains(u" EPEC ");
        LeitorCamposRetorno leitor(linha, contexto.delimitador);
        r.protocolo = leitor.campo(false);
        r.chaveAcesso = leitor.campo(false);
        r.digitoChaveAcesso = r.chaveAcesso.right(1);
        // Positions count from 0 in the 44-digit key: 20 and 21 hold the model, 34 the emission
        // form. A shorter key gives empty parts, and without model "55" EPEC stays false.
        r.formaEmissao = r.chaveAcesso.mid(34, 1);
        r.modeloDocumento = r.chaveAcesso.mid(20, 2);
        r.EPEC = r.modeloDocumento == u"55" && (marcaEpec || r.formaEmissao == u"4");
        r.codigoRetorno = leitor.campo(false);
        r.descricaoRetorno = leitor.campo(false);
        r.situacao = leitor.campo(false);
        r.eMailEnviado = leitor.campo(false);
        r.destinatariosEmail = leitor.campo(false);
        r.dataCancelamento = leitor.campo(false);
        r.dataAutorizacao = leitor.campo(false);
        r.numero_documento = leitor.campo(false);
        // From here a field may end the line without a delimiter: for a tail of "123|1" the number
        // is "123", the series "1" and the cancellation protocol empty.
        r.serie_documento = leitor.campo(true);
        r.protocoloCancelamento = leitor.campo(true);
        if (contexto.abaMDFe) {
            r.dataEncerramento = leitor.campo(true);
            r.protocoloEncerramento = leitor.campo(true);
        } else if (!leitor.resto().trimmed().isEmpty()) {
            // The XML is taken from the unread remainder as a whole, so a delimiter inside it does
            // not cut it.
            r.xmlDestinatario = extrairXMLProc(leitor.resto(), contexto.abaCTe ? QStringView(u"</cteProc>")
                                                                               : QStringView(u"</nfeProc>"));
        }
        // Needs the reason and the EPEC flag read above, and must come before the state text,
        // which is looked up by letter and not by word.
        r.situacao = letraSituacao(r.situacao, r.descricaoRetorno, r.EPEC, contexto.abaMDFe);
        if (!r.situacao.isEmpty()) {
            if (contexto.abaNFSe)
                r.descricaoSituacao = r.situacao;
            else if (contexto.descricaoSituacao)
                r.descricaoSituacao = contexto.descricaoSituacao(r.situacao).left(100);
        }
        r.id_documento = id;
        return r;
    } catch (const std::exception& e) {
        throw Excecao(
            QStringLiteral("Atenção! O Manager eDoc encontrou problemas com este documento! Verifique! ") +
            u'\r' + MensagemDe(e));
    }
}

bool contingenciaAceita(const QString& modo, const QString& retorno)
{
    const QString r = retorno.toUpper();
    if (modo == u"FS-DA")
        return r.contains(u"REGISTRADA") && r.contains(u"999");
    if (modo == u"CONTINGENCIA")
        return r.contains(u"REGISTRADA");
    if (modo == u"DPEC")
        return r.contains(u"DPEC") && r.contains(u"124") && r.contains(u"RECEBIDO");
    if (modo == u"EPEC")
        return r.contains(u"EPEC") && r.contains(u"124") &&
               (r.contains(u"RECEBIDO") || r.contains(u"ENVIAD"));
    return false;
}

// Acceptance is judged on the raw reply even when the state comes from the consult by key. The
// consult runs inside the try too, so its standard exceptions also get the message below in front.
TRetornoManager
interpretarRetornoManager(int id, const QString& chave, const QString& retorno, const QString& modo,
                          bool consultarPorChave, const TContextoRetorno& contexto,
                          const std::function<TRetornoManager(const QString&, double)>& consulta)
{
    try {
        const bool aceita = contingenciaAceita(modo, retorno);
        const TRetornoManager lido =
            consultarPorChave ? consulta(chave, id) : lerRetornoConsulta(retorno, id, contexto);
        // Copied field by field: a field added to TRetornoManager reaches the caller only if it
        // gets a line here.
        TRetornoManager r;
        r.id_documento = id;
        r.protocolo = lido.protocolo;
        r.chaveAcesso = lido.chaveAcesso;
        r.digitoChaveAcesso = lido.digitoChaveAcesso;
        r.codigoRetorno = lido.codigoRetorno;
        r.descricaoRetorno = lido.descricaoRetorno;
        r.situacao = lido.situacao;
        r.descricaoSituacao = lido.descricaoSituacao;
        r.eMailEnviado = lido.eMailEnviado;
        r.destinatariosEmail = lido.destinatariosEmail;
        r.descricaoFormaEmissao = lido.descricaoFormaEmissao;
        r.dataCancelamento = lido.dataCancelamento;
        r.dataAutorizacao = lido.dataAutorizacao;
        r.serie_documento = lido.serie_documento;
        r.numero_documento = lido.numero_documento;
        r.protocoloCancelamento = lido.protocoloCancelamento;
        r.xmlDestinatario = lido.xmlDestinatario;
        r.EPEC = lido.EPEC;
        // Last, because an accepted contingency replaces the code, situation and texts just
        // copied.
        aplicarRegrasContingencia(r, modo, aceita);
        return r;
    } catch (const std::exception& e) {
        throw Excecao(
            QStringLiteral("Atenção! O Manager eDoc encontrou problemas com esta NFe! Verifique! ") + u'\r' +
            MensagemDe(e));
    }
}

// An accepted reply replaces the reason, so the 468 advice survives only when aceita is false.
// Protocol, key and dates stay as read. Accepted in mode "EPEC", the result is code "124", letter
// "P" and "NFe emitida em Contingência EPEC".
void aplicarRegrasContingencia(TRetornoManager& r, const QString& modo, bool aceita)
{
    if (r.EPEC && r.codigoRetorno == u"468")
        r.descricaoRetorno +=
            u'\r' + QStringLiteral("Por Favor Aguarde o Compartilhamento do Evento EPEC pela "
                                   "Sefaz Nacional e Realize a Trasmissão da NFe Novamente.");
    if (!aceita)
        return;
    r.codigoRetorno =
        modo == u"FS-DA" || modo == u"CONTINGENCIA" ? QStringLiteral("999") : QStringLiteral("124");
    r.situacao = QStringLiteral("P");
    r.descricaoSituacao = QStringLiteral("Processamento");
    r.descricaoRetorno = modo == u"CONTINGENCIA" ? QStringLiteral("MDFe emitido em Contingência")
                                                 : QStringLiteral("NFe emitida em Contingência ") + modo;
    r.descricaoFormaEmissao = modo;
}

bool validaExceptionSemRetornarExcecao(const QString& retorno)
{
    return retorno.toUpper().contains(u"EXCEPTION");
}

// With "|", "a|b|c|d" gives "c|d", while "a|b" comes back whole.
QString textoRetornoCancelamento(const QString& retorno, const QString& delimitador)
{
    const qsizetype primeiro = delimitador.isEmpty() ? -1 : retorno.indexOf(delimitador);
    const qsizetype segundo = primeiro < 0 ? -1 : retorno.indexOf(delimitador, primeiro + delimitador.size());
    return segundo < 0 ? retorno : retorno.mid(segundo + delimitador.size());
}

// Once the word is present this throws on each path; the delimiters only shape the message.
// "EXCEPTION|Tipo|Texto" raises "Tipo Texto", one delimiter raises what follows it, and none
// raises the whole reply.
void validaException(const QString& retorno, const QString& delimitador)
{
    if (!validaExceptionSemRetornarExcecao(retorno))
        return;
    const qsizetype primeiro = delimitador.isEmpty() ? -1 : retorno.indexOf(delimitador);
    if (primeiro < 0)
        throw Excecao(retorno);
    const qsizetype inicio = primeiro + delimitador.size();
    const qsizetype segundo = retorno.indexOf(delimitador, inicio);
    if (segundo < 0)
        throw Excecao(retorno.mid(inicio));
    throw Excecao(retorno.mid(inicio, segundo - inicio) + u' ' + retorno.mid(segundo + delimitador.size()));
}

QString textoValidarModo(const QString& retorno, const QString& delimitador)
{
    // Without a delimiter the answer is empty, not the whole reply; later delimiters stay in the
    // text.
    const qsizetype p = delimitador.isEmpty() ? -1 : retorno.indexOf(delimitador);
    return (p < 0 ? QString() : retorno.mid(p + delimitador.size())).trimmed();
}
