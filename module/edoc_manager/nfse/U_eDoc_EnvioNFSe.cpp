/*
 * Turns service invoices into TX2 text, posts them to the manager service over HTTP and carries
 * the situation the service reports back into the database. Send and resolve share one wrapper,
 * which validates the selection, clears the log, runs the work and marks the selected rows again
 * on the exits it handles. Whatever way a document is looked up, by handle, by integration id or
 * by RPS number, the answer has the same field layout, so one parser and one routine that applies
 * the situation serve both operations. A document the service has only registered is discarded
 * there before it goes back to typing here, which needs its handle first. E-mail and XML export
 * run outside the wrapper and handle their own errors, log and buttons.
 */
#include "module/edoc_manager/nfse/U_eDoc_EnvioNFSe.h"

#include "module/edoc_manager/core/U_eDoc_EnvioTexto.h"
#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/edoc_manager/core/U_eDoc_TX2.h"
#include "module/edoc_manager/nfe/U_eDoc_EnvioNFe.h"
#include "module/edoc_manager/nfe/U_eDoc_SituacaoNFe.h"
#include "module/edoc_manager/nfse/U_eDoc_NFSeCancelamento.h"
#include "module/edoc_manager/nfse/U_eDoc_NFSe_SQL.h"
#include "module/edoc_manager/prints/U_eDoc_Impressao.h"
#include "module/framework/Excecao.h"
#include "module/framework/U_Utilitarios_Hash.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/net/HttpClient.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/FormatDateTime.h"
#include "platform/rtl/FormatFloat.h"
#include "platform/ui/Dialogs.h"

#include <QFile>
#include <QHash>
#include <QUrl>

namespace {

// The order of these fields is a contract with lerRetornoNFSe, which reads the reply by position:
// nprotocolo is field 0, idintegracao 1, situacao 3, nprotcanc 10. Adding, removing or moving a
// name here means renumbering the indexes there.
constexpr char16_t CamposConsultaNFSe[] =
    u"/ManagerAPIWeb/nfse/consulta?Campos=nprotocolo,idintegracao,motivo,situacao,envemail,email,"
    u"dtCancelamento,dtAutorizacao,nrps,serie,nprotcanc";

QString valorUrl(const QString& texto)
{
    return QString::fromLatin1(net::managerQueryValue(texto));
}

// Fixed notation without decimals keeps a long id intact in a filter: the default format of
// QString::number would write 12345678 as 1.23457e+07.
QString idTexto(double id)
{
    return QString::number(id, 'f', 0);
}

// The text between `inicio` and the next ")" after it; empty without `inicio`.
QString entre(const QString& texto, const QString& inicio, qsizetype& posicao)
{
    // The search starts at `posicao` and ignores case, and `posicao` then moves to the closing
    // parenthesis, so a second call reads on from there. With "RPS(15) Série(1)", asking for
    // "rps(" gives 15 and leaves `posicao` at 6, and asking for "série(" then gives 1. A text that
    // is not found leaves `posicao` as it was.
    const qsizetype i = texto.indexOf(inicio, posicao, Qt::CaseInsensitive);
    if (i < 0)
        return {};
    const qsizetype comeco = i + inicio.size();
    const qsizetype fim = texto.indexOf(u')', comeco);
    // Without a closing parenthesis the rest of the text is the value and the position goes to the
    // end, so a following search finds nothing.
    posicao = fim < 0 ? texto.size() : fim;
    return texto.mid(comeco, fim < 0 ? -1 : fim - comeco);
}

// The fields of the query's row as the TX2 writes them, each named by its
// id as the query's text spells it: the database reports the aliases in
// upper case, the city's services read them as the layout spells them.
void camposTX2NFSe(QStringList& lista, db::Query& query)
{
    // Maps the upper-case form of each quoted name in the SQL to the spelling used there, so that
    // a column reported as NUMERORPS can be written as NumeroRps.
    QHash<QString, QString> ids;
    const QString sql = query.SQL.Text();
    for (qsizetype i = sql.indexOf(u'"'); i >= 0; i = sql.indexOf(u'"', i + 1)) {
        const qsizetype fim = sql.indexOf(u'"', i + 1);
        if (fim < 0)
            break;
        const QString id = sql.mid(i + 1, fim - i - 1);
        ids.insert(id.toUpper(), id);
        // Jumps to the closing quote, since the loop's step searches from the next character on.
        // Without this the closing quote would be taken for the opening one of the next pair, and
        // the text between two aliases would be read as a name.
        i = fim;
    }
    QStringList campos;
    gerarCamposTX2(campos, query);
    for (const QString& campo : std::as_const(campos)) {
        const qsizetype igual = campo.indexOf(u'=');
        const QString nome = campo.left(igual);
        // A column without a quoted alias keeps the name the database reported. Everything from
        // the equals sign on is copied unchanged, so values keep their own letter case.
        lista << ids.value(nome, nome) + campo.mid(igual);
    }
}

} // namespace

// The callbacks in the context are optional. Each is tested before it is called, and where one
// replaces a built-in step, as with the cancellation or the e-mail query, the built-in step runs
// when it is not set.
TEnvioNFSe::TEnvioNFSe(EdocManagerCore& nucleo, TContextoEnvioNFSe contexto)
    : m_nucleo(nucleo)
    , m_contexto(std::move(contexto))
{
}

void TEnvioNFSe::log(const QString& texto, const QColor& cor)
{
    m_nucleo.exibirLog(texto, cor);
}

// Empty when the parameters query is closed or has no row. An empty city is not BIRIGUI, so
// gerarNFSe and enviarNFSe then take the general layout.
QString TEnvioNFSe::cidade() const
{
    db::Query& p = m_nucleo.Q_Parametros();
    return p.Active() && !p.IsEmpty() ? p.FieldByName(QStringLiteral("CIDADE")).AsString() : QString();
}

QString TEnvioNFSe::cnpj() const
{
    db::Query& p = m_nucleo.Q_Parametros();
    return p.Active() && !p.IsEmpty() ? p.FieldByName(QStringLiteral("CNPJ")).AsString() : QString();
}

// ---- The RPS text ---------------------------------------------------------

QString TEnvioNFSe::dadosImpressao(double id_nota)
{
    db::Query q(m_nucleo.banco());
    q.SQL.SetText(nfse_sql::DadosImpressaoNFSe());
    q.ParamByName(QStringLiteral("ID_NOTA")).SetAsFloat(id_nota);
    q.Open();
    // No row gives a null string and not just an empty one; gerarNFSe tests isNull() to choose
    // what it binds to DADOS_IMPRESSAO.
    return q.IsEmpty() ? QString() : q.Fields(0).AsString();
}

// The printer line is optional: it is left out when there is no callback or when the callback
// returns an empty name.
void TEnvioNFSe::gerarTX2NFSeImpressora(QStringList& lista)
{
    const QString impressora = m_contexto.impressora ? m_contexto.impressora() : QString();
    if (!impressora.isEmpty())
        lista << QStringLiteral("IMPRESSORA=") + impressora;
}

// Adds the e-mail fields for the taker and the carrier of the note. Nothing at all is written, not
// even subject and text, when the note has no row here or when neither party has an address.
void TEnvioNFSe::gerarEmailTX2NFSe(QStringList& lista, double id_nota)
{
    db::Query dados(m_nucleo.banco());
    dados.SQL.SetText(nfse_sql::DestinatariosNFSe());
    dados.ParamByName(QStringLiteral("ID_NOTA")).SetAsFloat(id_nota);
    dados.Open();
    if (dados.IsEmpty())
        return;
    const QString numero = dados.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString();
    const auto enderecos = [this](const db::Field& entidade) {
        QStringList lista;
        // A note may lack one of the two parties; a null id gives an empty list instead of a query
        // for entity zero.
        if (entidade.IsNull())
            return lista;
        db::Query q(m_nucleo.banco());
        q.SQL.SetText(nfse_sql::EmailsNFSe());
        q.ParamByName(QStringLiteral("ID_ENTIDADE")).SetAsFloat(entidade.AsFloat());
        for (q.Open(); !q.Eof(); q.Next())
            lista << q.Fields(0).AsString().trimmed();
        return lista;
    };
    const QString destinatario = enderecos(dados.FieldByName(QStringLiteral("ID_ENTIDADE_DEST"))).join(u';');
    const QString transportadora =
        enderecos(dados.FieldByName(QStringLiteral("ID_ENTIDADE_TRANS"))).join(u';');
    if (destinatario.isEmpty() && transportadora.isEmpty())
        return;
    // With both parties present the taker is the visible recipient and the carrier goes in
    // EmailCCo. Otherwise exactly one of the two strings is empty, so joining them in the other
    // branch yields the one that has addresses, and a carrier alone becomes the main recipient.
    if (!destinatario.isEmpty() && !transportadora.isEmpty()) {
        lista << LinhaTX2(QStringLiteral("EmailDestinatario"), destinatario);
        lista << LinhaTX2(QStringLiteral("EmailCCo"), transportadora);
    } else {
        lista << LinhaTX2(QStringLiteral("EmailDestinatario"), destinatario + transportadora);
    }
    lista << LinhaTX2(QStringLiteral("Assunto"),
                      QStringLiteral("NOTA FISCAL DE SERVICO ELETRONICA : ") + numero);
    lista << LinhaTX2(QStringLiteral("Texto"),
                      QStringLiteral("Segue em anexo o XML e o PDF da Nota Fiscal de Serviço Eletrônica "));
}

// Builds the RPS text into nfe.NFe, which enviarNFSe then appends to the batch. The two layouts
// differ in order: the general one puts the e-mail fields before SALVARRPS, while the BIRIGUI one
// closes the RPS first and then adds instalments, services and, last, the e-mail fields.
void TEnvioNFSe::gerarNFSe(TNFe& nfe)
{
    nfe.NFe = QStringList{QStringLiteral("INCLUIRRPS")};
    const QString dados = dadosImpressao(nfe.id_nota);
    db::Query tags(m_nucleo.banco());
    if (cidade() != u"BIRIGUI") {
        tags.SQL.SetText(nfse_sql::TagsNFSe());
        // When there is no print data a single blank is bound here, whereas the BIRIGUI query
        // below receives a real null. The two statements are different, so the bindings should not
        // be merged without checking both.
        tags.ParamByName(QStringLiteral("DADOS_IMPRESSAO"))
            .SetAsString(dados.isNull() ? QStringLiteral(" ") : dados);
        tags.ParamByName(QStringLiteral("ID_NOTA")).SetAsFloat(nfe.id_nota);
        tags.Open();
        if (!tags.IsEmpty())
            camposTX2NFSe(nfe.NFe, tags);
        gerarTX2NFSeImpressora(nfe.NFe);
        gerarEmailTX2NFSe(nfe.NFe, nfe.id_nota);
        nfe.NFe << QStringLiteral("SALVARRPS");
    } else {
        tags.SQL.SetText(nfse_sql::TagsNFSeBirigui());
        tags.ParamByName(QStringLiteral("DADOS_IMPRESSAO"))
            .SetValue(dados.isNull() ? rtl::Variant() : rtl::Variant(dados));
        tags.ParamByName(QStringLiteral("ID_NOTA")).SetAsFloat(nfe.id_nota);
        tags.Open();
        if (!tags.IsEmpty())
            camposTX2NFSe(nfe.NFe, tags);
        gerarTX2NFSeImpressora(nfe.NFe);
        nfe.NFe << QStringLiteral("SALVARRPS");
        db::Query faturas(m_nucleo.banco());
        faturas.SQL.SetText(nfse_sql::FaturaNFSe());
        faturas.ParamByName(QStringLiteral("ID_NOTA")).SetAsFloat(nfe.id_nota);
        faturas.Open();
        // CONT is read from the first row, and instalments are written only when it is above 1: a
        // note with CONT 1 gets no INCLUIRFATURA block, one with CONT 3 gets a block for each row
        // returned.
        if (!faturas.IsEmpty() && faturas.FieldByName(QStringLiteral("CONT")).AsInteger() > 1)
            for (; !faturas.Eof(); faturas.Next()) {
                nfe.NFe << QStringLiteral("INCLUIRFATURA")
                        << QStringLiteral("NumFatura=") +
                               faturas.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString()
                        << QStringLiteral("VencimentoFatura=") +
                               rtl::DateToStr(
                                   faturas.FieldByName(QStringLiteral("DATA_VENCIMENTO")).AsDateTime())
                        << QStringLiteral("ValorFatura=") +
                               rtl::FloatToStr(faturas.FieldByName(QStringLiteral("VALOR")).AsFloat())
                        << QStringLiteral("SALVARFATURA");
            }
        db::Query itens(m_nucleo.banco());
        itens.SQL.SetText(nfse_sql::ItensNFSeBirigui());
        itens.ParamByName(QStringLiteral("ID_NOTA")).SetAsFloat(nfe.id_nota);
        // Each row becomes its own INCLUIRSERVICO and SALVARSERVICO block, with the row's columns
        // between the two marks.
        for (itens.Open(); !itens.Eof(); itens.Next()) {
            nfe.NFe << QStringLiteral("INCLUIRSERVICO");
            camposTX2NFSe(nfe.NFe, itens);
            nfe.NFe << QStringLiteral("SALVARSERVICO");
        }
        gerarEmailTX2NFSe(nfe.NFe, nfe.id_nota);
    }
    // The text handed over for the note is made from the same lines that go into the batch, joined
    // with CR LF, so this has to stay after the last line is added.
    gravarTX2NFe(m_nucleo.banco(), nfe.id_nota, nfe.NFe.join(QStringLiteral("\r\n")));
}

// ---- Send -----------------------------------------------------------------

void TEnvioNFSe::facade(db::Query& selecao, QChar operacao, const std::function<void()>& trabalho)
{
    // The check is borrowed from the NF-e sender, built with an empty context. When it refuses the
    // selection, the work, the log and the row marks are left untouched.
    TEnvioNFe verificacao(m_nucleo, {});
    if (!verificacao.validarSelecaoNFe(selecao, operacao))
        return;
    try {
        if (!selecao.IsEmpty() && m_contexto.consultarStatus)
            m_contexto.consultarStatus();
        m_nucleo.limpaLog();
        trabalho();
        // The rows are marked again on success, on abort and on error alike, because the work
        // moves the selection's cursor through to its end.
        m_nucleo.remarcarSelecionados(selecao);
    } catch (const rtl::AbortException&) {
        m_nucleo.remarcarSelecionados(selecao);
        // An abort goes on to the caller, unlike the errors in the next handler, which end here as
        // a red log line.
        throw;
    } catch (const std::exception& e) {
        m_nucleo.remarcarSelecionados(selecao);
        log(MensagemDe(e), Qt::red);
    }
}

void TEnvioNFSe::enviarNFSeFacade(db::Query& selecao)
{
    facade(selecao, u'E', [&] {
        // enviarNFSe logs an error in a single reply and carries on, so the boletos callback also
        // runs when some documents were refused. It is skipped only if enviarNFSe itself throws,
        // for example when the post fails.
        enviarNFSe(selecao);
        log(QString(), Qt::black);
        if (m_contexto.boletos)
            m_contexto.boletos();
    });
}

// Sends the whole selection as one batch and then handles the reply line by line. An exception
// while the batch is being built or posted leaves the method, whereas one raised while handling a
// reply line affects that line only.
void TEnvioNFSe::enviarNFSe(db::Query& selecao)
{
    log(QStringLiteral("Montando lote de envio NFSe..."), Qt::black);
    const QString nomeCidade = cidade();
    QStringList lote{QStringLiteral("formato=tx2")};
    if (nomeCidade != u"BIRIGUI")
        lote << QStringLiteral("padrao=TecnoNFSe");
    lote << LinhaTX2(QStringLiteral("nomecidade"), nomeCidade);
    TEnvioNFe numeracao(m_nucleo, {});
    // The service answers one line per RPS, in the batch's order.
    QStringList numeros;
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        TNFe nfe;
        nfe.id_nota = selecao.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsInteger();
        // The order inside the loop matters: the numbering runs before the text is generated and
        // before NUMERO_DOCUMENTO is read, so that both come after any change it makes.
        setarSituacaoNFeProcessamento(m_nucleo.banco(), nfe.id_nota);
        numeracao.atualizarNumeracaoNFe(selecao, nfe.id_nota);
        gerarNFSe(nfe);
        lote << nfe.NFe;
        numeros << selecao.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString();
        log(QStringLiteral("NFSe ") + numeros.last() + QStringLiteral(" adicionada ao lote."), Qt::black);
    }

    log(QStringLiteral("Enviando Lote...aguardando retorno..."), Qt::black);
    const QString resposta = m_nucleo.transporte().postTx2(QStringLiteral("/ManagerAPIWeb/nfse/envia"), lote);
    const QString delimitador = m_nucleo.delimitador();
    // Starts at -1 and is raised at the top of the loop, before anything can throw, so a failed
    // line does not shift the numbers of those after it. An index past the end falls back to the
    // last number: with three documents, a fourth line has index 3 and gets the third number.
    qsizetype indice = -1;
    for (QString linha : envio_manager::linhas(resposta)) {
        ++indice;
        try {
            // A duplicate is not treated as an error: the existing document is looked up and its
            // reply takes the place of the line, so the situation already held by the service is
            // applied here. The resolve step is skipped for it.
            if (linha.toUpper().contains(QStringLiteral("EspdManNFSeJaExiste").toUpper())) {
                linha = consultarNFSeDuplicada(linha);
            } else {
                // The handle is the first field of the line, or the whole line when no delimiter
                // is configured. An empty handle ends the loop, so lines after it are not read.
                const QString handle = delimitador.isEmpty() ? linha : linha.section(delimitador, 0, 0);
                if (handle.isEmpty())
                    break;
                m_nucleo.validaException(linha);
                // The key asked for is that of this line's RPS.
                if (m_contexto.informarChave)
                    m_contexto.informarChave(numeros.value(indice, numeros.value(numeros.size() - 1)));
                // The company's own city: the service answers for the city it is asked about.
                m_nucleo.validaException(m_nucleo.transporte().postForm(
                    QStringLiteral("/ManagerAPIWeb/nfse/resolve"),
                    {{QStringLiteral("NomeCidade"), nomeCidade}, {QStringLiteral("Handle"), handle}}));
                // From here on the line holds the consult reply, whose layout lerRetornoNFSe
                // expects; the send reply itself has only been used for its handle.
                linha = consultarNFSePorHandle(handle);
            }
            m_nucleo.validaException(linha);
            const TRetornoManager r = lerRetornoNFSe(linha);
            aplicarRetornoNFSe(r);
            exibirRetornoDocumento(m_nucleo, r, QStringLiteral("NFS-e"));
        } catch (const rtl::AbortException&) {
            throw;
        } catch (const std::exception& e) {
            log(MensagemDe(e), Qt::red);
            // The loop goes on with the next reply line after the error is logged.
            m_nucleo.remarcarSelecionados(selecao);
        }
    }
}

// ---- Replies --------------------------------------------------------------

TRetornoManager TEnvioNFSe::lerRetornoNFSe(const QString& linha) const
{
    // Only the first line of the reply is read. Fields missing at the end come out as empty
    // strings, because value() returns a default for an index out of range, so a short reply does
    // not fail here.
    const QString primeira = envio_manager::linhas(linha).value(0);
    const QString delimitador = m_nucleo.delimitador();
    const QStringList campos = delimitador.isEmpty() ? QStringList{primeira} : primeira.split(delimitador);
    TRetornoManager r;
    r.protocolo = campos.value(0);
    r.chaveAcesso = campos.value(1);
    r.descricaoRetorno = campos.value(2);
    const QString palavra = campos.value(3);
    r.eMailEnviado = campos.value(4);
    r.destinatariosEmail = campos.value(5);
    r.dataCancelamento = campos.value(6);
    r.dataAutorizacao = campos.value(7);
    r.numero_documento = campos.value(8);
    r.serie_documento = campos.value(9);
    r.protocoloCancelamento = campos.value(10).trimmed();
    const QString maiuscula = palavra.toUpper().trimmed();
    // REGISTRADA and PENDENTE are decided here in any letter case and become D, which makes
    // aplicarRetornoNFSe discard the document and return it to typing. Other words are left to
    // letraSituacao, together with the reason text.
    r.situacao = maiuscula == u"REGISTRADA" || maiuscula == u"PENDENTE"
                     ? QStringLiteral("D")
                     : letraSituacao(palavra, r.descricaoRetorno, false, false);
    r.descricaoSituacao = r.situacao;
    bool numero = false;
    const double id = r.chaveAcesso.trimmed().toDouble(&numero);
    // The id is set only when the field is a number; an empty or non-numeric field leaves
    // id_documento at its initial value.
    if (!r.chaveAcesso.trimmed().isEmpty() && numero)
        r.id_documento = id;
    // The log needs some text, so a reply without a reason shows the situation letter instead.
    if (r.descricaoRetorno.isEmpty())
        r.descricaoRetorno = r.descricaoSituacao;
    return r;
}

// Writes the situation according to its letter; a letter outside these five changes nothing in the
// database. In the cancelled case the callback replaces GravarNFSeCancelada and does not add to
// it.
void TEnvioNFSe::aplicarRetornoNFSe(const TRetornoManager& r)
{
    db::Database* banco = m_nucleo.banco();
    if (r.situacao == u"A") {
        setarSituacaoNFeAutorizada(banco, r.protocolo, r.dataAutorizacao, r.situacao, r.id_documento);
    } else if (r.situacao == u"G") {
        setarSituacaoNFeDenegada(banco, r.id_documento);
    } else if (r.situacao == u"C") {
        if (m_contexto.cancelada)
            m_contexto.cancelada(r);
        else
            GravarNFSeCancelada(m_nucleo, r);
    } else if (r.situacao == u"P") {
        setarSituacaoNFeProcessamento(banco, r.id_documento);
    } else if (r.situacao == u"D") {
        // Discarding comes first on purpose of order: if it throws, the note is not set back to
        // typing while the service still holds its document.
        descartarNFSe(r.id_documento);
        setarSituacaoNFeDigitacao(banco, r.id_documento);
    }
}

void TEnvioNFSe::descartarNFSe(double id)
{
    try {
        // The service discards by handle, so the id is translated first. A handle that cannot be
        // found raises an exception, which gets the same prefix as any other failure here, while
        // an abort passes through unchanged.
        const QString handle = buscarHandleNFSe(id);
        // The company's own city, as the send names it.
        const QString resposta = m_nucleo.transporte().postForm(
            QStringLiteral("/ManagerAPIWeb/nfse/descarta"),
            {{QStringLiteral("NomeCidade"), cidade()}, {QStringLiteral("handle"), handle}});
        m_nucleo.validaException(resposta);
    } catch (const rtl::AbortException&) {
        throw;
    } catch (const std::exception& e) {
        throw Excecao(QStringLiteral("Problemas ao descartar NFse do Manager e-Doc!") + MensagemDe(e));
    }
}

// ---- Handle and consults --------------------------------------------------

QString TEnvioNFSe::buscarHandleNFSe(double id)
{
    // Asks for the handle field alone and at most one row, so the trimmed reply is itself the
    // handle and needs no splitting. The filter joins the company's CNPJ with the id.
    const QString c = cnpj();
    const QString resposta = m_nucleo.transporte().get(
        QStringLiteral("/ManagerAPIWeb/nfse/consulta?limite=1&Campos=handle&Visao=TspdNFSe&Filtro=cnpj=") +
        valorUrl(c) + QStringLiteral("+and+idintegracao=") + idTexto(id));
    // The service says in words that nothing was found. Without this test that sentence would be
    // returned and used as a handle.
    if (resposta.toUpper().contains(u"NENHUM"))
        throw Excecao(QStringLiteral("NFSe não encontrada no Manager e-Doc! CNPJ ") + c +
                      QStringLiteral("Código Integração: ") + idTexto(id));
    return resposta.trimmed();
}

// `visao` is the name of a URL parameter, not its value: it is written in front of =TspdNFSe.
// consultarNFSePorRps passes its own spelling, and the other two lookups use the default.
QString TEnvioNFSe::consulta(const QString& filtro, const QString& visao)
{
    return m_nucleo.transporte().get(QString::fromUtf16(CamposConsultaNFSe) + u'&' + visao +
                                     QStringLiteral("=TspdNFSe&Filtro=") + filtro);
}

QString TEnvioNFSe::consultarNFSePorHandle(const QString& handle)
{
    return consulta(QStringLiteral("handle=") + valorUrl(handle));
}

QString TEnvioNFSe::consultarNFSePorIntegracao(double id)
{
    return consulta(QStringLiteral("idintegracao=") + idTexto(id));
}

QString TEnvioNFSe::consultarNFSePorRps(const QString& cnpj, const QString& numero, const QString& serie)
{
    return consulta(QStringLiteral("cnpj=") + valorUrl(cnpj) + QStringLiteral("+and+nrps=") +
                        valorUrl(numero) + QStringLiteral("+and+serie=") + valorUrl(serie),
                    QStringLiteral("Visao"));
}

// Takes the RPS number and series out of the service's message. The series is searched from where
// the number ended, so the message must give them in that order; a part that is missing goes into
// the filter empty.
QString TEnvioNFSe::consultarNFSeDuplicada(const QString& linha)
{
    qsizetype posicao = 0;
    const QString numero = entre(linha, QStringLiteral("rps("), posicao);
    const QString serie = entre(linha, QStringLiteral("série("), posicao);
    return consultarNFSePorRps(cnpj(), numero, serie);
}

bool TEnvioNFSe::nfseEncontrada(const QString& retorno)
{
    return !retorno.toUpper().contains(u"NENHUM");
}

// ---- Resolve --------------------------------------------------------------

void TEnvioNFSe::resolverNFSeFacade(db::Query& selecao)
{
    facade(selecao, u'R', [&] {
        resolverNFSe(selecao);
        log(QString(), Qt::black);
    });
}

// Brings each selected document in line with what the service holds. It is looked up by
// integration id and, failing that, by CNPJ, number and series; an error in one document is logged
// and the next one still runs.
void TEnvioNFSe::resolverNFSe(db::Query& selecao)
{
    log(QStringLiteral("Resolvendo..."), Qt::black);
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        try {
            const double id = selecao.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat();
            const QString numero = selecao.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString();
            log(QStringLiteral("NFSe ") + numero, Qt::black);
            log(QStringLiteral("Consultando primeira tentativa..."), Qt::black);
            QString retorno = consultarNFSePorIntegracao(id);
            m_nucleo.validaException(retorno);
            if (!nfseEncontrada(retorno)) {
                log(QStringLiteral("  NFSe não localizada..."), Qt::black);
                log(QStringLiteral("Consultando segunda tentativa......"), Qt::black);
                retorno = consultarNFSePorRps(cnpj(), numero,
                                              selecao.FieldByName(QStringLiteral("SERIE")).AsString());
                m_nucleo.validaException(retorno);
            }
            // Tests whichever reply came last, so a hit on the first try and one on the second
            // take the same path.
            if (nfseEncontrada(retorno)) {
                log(QStringLiteral("Resolvendo NFSe..."), Qt::black);
                const TRetornoManager r = lerRetornoNFSe(retorno);
                aplicarRetornoNFSe(r);
                exibirRetornoDocumento(m_nucleo, r, QStringLiteral("NFS-e"));
            } else {
                // Neither lookup found the document, so it goes back to typing, where it can be
                // sent again.
                setarSituacaoNFeDigitacao(m_nucleo.banco(), id);
                log(QStringLiteral("  NFSe não localizada, envie-a novamente..."), Qt::black);
            }
        } catch (const rtl::AbortException&) {
            throw;
        } catch (const std::exception& e) {
            log(MensagemDe(e), Qt::red);
            m_nucleo.remarcarSelecionados(selecao);
        }
    }
}

// ---- E-mail ---------------------------------------------------------------

void TEnvioNFSe::verificaSelecaoReenviarEmailNFSe(db::Query& selecao)
{
    // Accepts only situations that begin with A or C; an empty situation is refused as well. With
    // documents 10 in A, 11 in C and 12 in D, the warning names 12 alone and nothing is sent for
    // any of them.
    int quantidade = 0;
    QStringList recusadas;
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        ++quantidade;
        const QString situacao = selecao.FieldByName(QStringLiteral("SITUACAO")).AsString();
        if (!situacao.startsWith(u'A') && !situacao.startsWith(u'C'))
            recusadas << selecao.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString();
    }
    selecao.First();
    if (!recusadas.isEmpty()) {
        ui::MessageDlg(QStringLiteral("Para a(s) NFSe(s) ") + recusadas.join(u',') +
                           QStringLiteral(" selecionada(s) não é permitido envio de email! Somente é "
                                          "permitido enviar e-mail de NFSes Autorizadas ou Canceladas! "),
                       ui::mtWarning, ui::mbOK);
        // The abort stops the caller without a second message. An empty selection has no refused
        // numbers, so it passes this block and is caught by the count below.
        rtl::Abort();
    }
    if (quantidade == 0) {
        ui::MessageDlg(QStringLiteral("Atenção! Selecione uma NFS-e para prosseguir! "), ui::mtWarning,
                       ui::mbOK);
        rtl::Abort();
    }
}

void TEnvioNFSe::gerenciaReenvioemailsNFSe(db::Query& selecao)
{
    // The destructor turns the buttons back on however the method is left: after sending, after a
    // "no" to the question, or when the selection check aborts.
    struct Reabilita {
        EdocManagerCore& n;
        ~Reabilita() { n.habilitarBotoes(true); }
    } reabilita{m_nucleo};
    verificaSelecaoReenviarEmailNFSe(selecao);
    if (ui::MessageDlg(QStringLiteral("Deseja reenviar o email da NFS-e?"), ui::mtConfirmation,
                       ui::mbYesNo) != ui::mrYes)
        return;
    m_nucleo.limpaLog();
    m_nucleo.habilitarBotoes(false);
    enviarEmailsNFSe(selecao);
}

void TEnvioNFSe::enviarEmailsNFSe(db::Query& documentos)
{
    // enviarEmailNFSe logs its own errors, so a failure in one document does not keep the
    // following ones from being sent; an abort does end the loop.
    for (documentos.First(); !documentos.Eof(); documentos.Next())
        enviarEmailNFSe(documentos.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat(),
                        documentos.FieldByName(QStringLiteral("NOME_DEST")).AsString(),
                        documentos.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString(),
                        documentos.FieldByName(QStringLiteral("ID_ENTIDADE_DEST")).AsFloat());
}

void TEnvioNFSe::enviarEmailNFSe(double id, const QString& nome, const QString& numero, double entidade)
{
    try {
        const QString assunto = QStringLiteral("Envio de Nota de Serviço Eletronica - ") + numero;
        const QString texto =
            QStringLiteral("Segue em anexo o XML e o PDF da Nota de Servico Eletronica, numero documento: ") +
            numero;
        log(QStringLiteral("Configurando envio de email..."), Qt::black);
        log(QStringLiteral("Carregando parâmetros..."), Qt::black);
        db::Query email(m_nucleo.banco());
        if (m_contexto.abreEmails) {
            // The callback has to leave the query open and with an EMAIL column, since the code
            // after this branch tests it for rows and reads that field without opening it.
            m_contexto.abreEmails(email, entidade);
        } else {
            // The GROUP BY drops repeated rows, so an address registered twice for the entity gets
            // a single message.
            email.SQL.Add(
                QStringLiteral("SELECT ID_ENTIDADE, EMAIL, TIPO_MAIL FROM KORDA_VEN.ENTIDADE_EMAIL "
                               "WHERE TIPO_MAIL = 'FA' AND "
                               "ID_ENTIDADE = :ID_ENTIDADE GROUP BY ID_ENTIDADE, EMAIL, TIPO_MAIL"));
            email.ParamByName(QStringLiteral("ID_ENTIDADE")).SetAsFloat(entidade);
            email.Open();
        }
        if (email.IsEmpty()) {
            log(QStringLiteral("Não existe email cadastrado para destinatário: ") + nome +
                    QStringLiteral(", nota :") + numero,
                Qt::red);
            return;
        }
        // One request is made per address, and the handle is looked up again for each. An error
        // leaves the loop, so the remaining addresses of this document are skipped.
        for (; !email.Eof(); email.Next()) {
            const TCamposEdoc campos{
                {QStringLiteral("EmailTomador"), email.FieldByName(QStringLiteral("EMAIL")).AsString()},
                {QStringLiteral("Handle"), buscarHandleNFSe(id)},
                {QStringLiteral("CNPJ"), cnpj()},
                {QStringLiteral("NomeCidade"), cidade()},
                {QStringLiteral("EmailCCo"), QString()},
                {QStringLiteral("EmailCC"), QString()},
                {QStringLiteral("Assunto"), assunto},
                {QStringLiteral("Texto"), texto},
            };
            log(QStringLiteral("Enviando email..."), Qt::black);
            const QString resposta = m_nucleo.transporte().postTextoCodificado(
                QStringLiteral("/ManagerAPIWeb/nfse/email"), campos);
            log(QStringLiteral("Recuperando retorno..."), Qt::black);
            m_nucleo.validaException(resposta);
            // Some contexts ask for the reply without its "OK," mark. It is removed from a copy,
            // after validaException has seen the full text.
            const QString linha =
                m_contexto.retornoEmailSemOK ? QString(resposta).remove(QStringLiteral("OK,")) : resposta;
            log(linha + QStringLiteral("! Nota: ") + numero + QStringLiteral(" ! Destinatário :") + nome,
                Qt::green);
        }
    } catch (const rtl::AbortException&) {
        throw;
    } catch (const std::exception& e) {
        m_nucleo.habilitarBotoes(true, true);
        log(MensagemDe(e), Qt::red);
    }
}

// ---- XML export -----------------------------------------------------------

void TEnvioNFSe::exportarXMLNFSe(double id, const QString& pasta, bool paginaAnsi)
{
    // Asks the service for the document's XML, gets an address back, downloads the file to the
    // folder as number.xml and rewrites it in the chosen encoding.
    try {
        log(QStringLiteral("Recuperando XML"), Qt::black);
        db::Query nota(m_nucleo.banco());
        nota.SQL.Add(QStringLiteral("SELECT NUMERO_DOCUMENTO, DATA_EMISSAO FROM KORDA_NFE.NOTA_FISCAL WHERE "
                                    "ID_NOTA_FISCAL = :ID_NOTA_FISCAL"));
        nota.ParamByName(QStringLiteral("ID_NOTA_FISCAL")).SetAsFloat(id);
        nota.Open();
        if (nota.IsEmpty())
            throw Excecao(QStringLiteral("NFSe ") + idTexto(id) + QStringLiteral(" não encontrada."));
        const QString numero = nota.Fields(0).AsString();
        // The number becomes part of a file name further down, so it is checked before anything is
        // requested or written.
        validarNumeroArquivoNFSe(numero);
        const QString data = rtl::DateToStr(nota.Fields(1).AsDateTime());
        // The export works on ranges of dates and numbers. Giving the same value for start and end
        // narrows it to this one document.
        const TCamposEdoc campos{
            {QStringLiteral("DtInicial"), data},
            {QStringLiteral("DtFinal"), data},
            {QStringLiteral("NInicial"), numero},
            {QStringLiteral("NFinal"), numero},
            {QStringLiteral("Tipo"), QStringLiteral("EMISSAO")},
            {QStringLiteral("NomeCidade"), cidade()},
            {QStringLiteral("URL"), QStringLiteral("1")},
            {QStringLiteral("CNPJ"), cnpj()},
        };
        const QString resposta = m_nucleo.transporte().postTextoCodificado(
            QStringLiteral("/ManagerAPIWeb/nfse/exportaxml"), campos);
        m_nucleo.validaException(resposta);
        // Only a web address is fetched.
        const QUrl url(resposta.trimmed(), QUrl::StrictMode);
        // Strict parsing rejects malformed text, and the scheme test keeps out file paths and
        // other kinds of address. The raw reply goes into the message so that the user can see
        // what the service answered.
        if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https"))
            throw Excecao(QStringLiteral("Endereço do XML da NFSe ") + numero +
                          QStringLiteral(" inválido: ") + resposta.trimmed());
        const QString arquivo = pasta + u'/' + numero + QStringLiteral(".xml");
        net::HttpClient().download(url, arquivo);
        QFile f(arquivo);
        if (!f.open(QIODevice::ReadOnly))
            throw Excecao(QStringLiteral("Não foi possível ler ") + arquivo + QStringLiteral(": ") +
                          f.errorString());
        const QString texto = QString::fromUtf8(f.readAll());
        // The file is reopened for writing through the same object, and open() fails on a QFile
        // that is still open.
        f.close();
        const QByteArray gravado = paginaAnsi ? TextoAnsi(texto) : texto.toUtf8();
        // The new content can be shorter than the download: "ç" takes two bytes in UTF-8 and one
        // in a single-byte code page. Truncating keeps old bytes from staying at the end.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(gravado) < 0)
            throw Excecao(QStringLiteral("Não foi possível gravar ") + arquivo + QStringLiteral(": ") +
                          f.errorString());
    } catch (const std::exception& e) {
        const QString texto = QStringLiteral("Problemas ao exportar XML!\r") + MensagemDe(e);
        ui::MessageDlg(texto, ui::mtError, ui::mbOK);
        m_nucleo.habilitarBotoes(true, true);
        // The user has already seen the message; it is thrown again with the same text so that the
        // caller knows the export failed and does not go on as if the file existed.
        throw Excecao(texto);
    }
}
