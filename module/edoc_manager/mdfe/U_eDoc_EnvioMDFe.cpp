/*
 * Sends the company's MDF-e in one batch to the manager's web API, resolves those still pending
 * and writes the outcome to the database. The two facades check the selection first and then run
 * the work inside remarcandoAoFim, which reopens the list and restores its ticks. Send and resolve
 * both end in aplicarRetornoMDFe, which stores the XML and turns the situation letter of the reply
 * into a stored state, and in exibirResultadoMDFe, which logs the result. Mode and contingency
 * reason come from the callbacks of the context at the moment they are needed.
 */
#include "module/edoc_manager/mdfe/U_eDoc_EnvioMDFe.h"

#include "module/edoc_manager/core/U_eDoc_EnvioTexto.h"
#include "module/edoc_manager/core/U_eDoc_LogRetorno.h"
#include "module/edoc_manager/core/U_eDoc_NotaTecnica.h"
#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/edoc_manager/core/U_eDoc_Retorno.h"
#include "module/edoc_manager/mdfe/U_eDoc_SituacaoMDFe.h"
#include "module/framework/Excecao.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/net/HttpClient.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Dialogs.h"

namespace envio_mdfe {

using envio_manager::campo;
using envio_manager::chaveCodificada;
using envio_manager::linhas;
using envio_manager::texto;

constexpr char16_t CaminhoEnvia[] = u"/ManagerAPIWeb/mdfe/envia";
constexpr char16_t CaminhoResolve[] = u"/ManagerAPIWeb/mdfe/resolve";
constexpr char16_t CaminhoDescarta[] = u"/ManagerAPIWeb/mdfe/descarta";
// The order of Campos matters: enviarMDFe takes the key from the second position of a reply line,
// where chave stands here. Moving a field ahead of it would break the match with the selection.
constexpr char16_t ConsultaEnvio[] =
    u"/ManagerAPIWeb/mdfe/consulta?Campos=nprotenvio,chave,cstat,motivo,situacao,envemail,email,"
    u"dtCancelamento,dtAutorizacao,nmdf,serie,nprotcanc,dtEncerramento,nprotenc,nlote&Filtro=chave=";
// This is the field list for a query by a single key. Unlike ConsultaEnvio it is limited to one
// row and ends at nprotenc, with no batch number after it.
constexpr char16_t ConsultaChave[] =
    u"/ManagerAPIWeb/mdfe/consulta?limite=1&Campos=nprotenvio,chave,cstat,motivo,situacao,envemail,email,"
    u"dtCancelamento,dtAutorizacao,nmdf,serie,nprotcanc,dtencerramento,nprotenc&Filtro=chave=";
constexpr char16_t ConsultaXml[] =
    u"/ManagerAPIWeb/mdfe/consulta?limite=1&Campos=xml&Visao=TspdMDFe&Filtro=chave=";
constexpr char16_t ConsultaXmlCancelamento[] =
    u"/ManagerAPIWeb/mdfe/consulta?limite=1&Campos=xmlcancdestinatario&Visao=TspdMDFe&Filtro=chave=";
constexpr char16_t FormLog[] = u"F_eDoc";
constexpr char16_t AcaoLog[] = u"insert";

} // namespace envio_mdfe

QStringList modosMDFe()
{
    return {QStringLiteral("Normal"), QStringLiteral("Contingência")};
}

// Only entry 1 gives code 2; other indexes, including the -1 of a box with nothing chosen, fall
// back to code 1 "NORMAL". The descriptions are compared as text elsewhere, so their spelling
// without accents must stay.
TFormaEmissao formaEmissaoMDFeSelecionada(int indice)
{
    TFormaEmissao f;
    f.codigo = indice == 1 ? 2 : 1;
    f.descricao = indice == 1 ? QStringLiteral("CONTINGENCIA") : QStringLiteral("NORMAL");
    return f;
}

// Works on its own copy of the reply and eats it from the left, so the cuts must follow the order
// of the markers. For "AMBIENTE=X|MODOATUAL=Normal|..." the first cut leaves "X|MODOATUAL=...",
// which gives ambiente "X", and the second leaves "Normal|...", which gives modo "Normal" and
// index 0.
TStatusServicoMDFe lerStatusServicoMDFe(QString t)
{
    // Drops everything up to and including the marker, plus a number of characters after it. A
    // missing marker leaves the text untouched, so the next reading starts from the same place.
    const auto corta = [&t](const QString& marca, int alem) {
        const qsizetype p = t.indexOf(marca);
        if (p >= 0)
            t.remove(0, p + marca.size() + alem);
    };
    // Takes the text before the marker without consuming it, or all that is left when the marker
    // is missing. Separators become blanks, so a trailing "|" or ";" vanishes in the trim.
    const auto antes = [&t](const QString& marca) {
        const qsizetype p = t.indexOf(marca);
        QString parte = p < 0 ? t : t.left(p);
        return parte.replace(u'|', u' ').replace(u';', u' ').trimmed();
    };
    TStatusServicoMDFe s;
    corta(QStringLiteral("AMBIENTE="), 0);
    s.ambiente = antes(QStringLiteral("MODOATUAL"));
    corta(QStringLiteral("MODOATUAL="), 0);
    // The lengths are those of the two mode words: "Normal" has 6 letters and "Contingência" 12.
    // Looking at 10 characters leaves room for a few stray ones before the word, though the cut
    // itself still starts at the first.
    s.modo = (t.left(10).toUpper().contains(u"NORMAL") ? t.left(6) : t.left(12)).trimmed();
    // The service writes the mode in capitals: "NORMAL" is the normal mode too.
    s.indiceModo = s.modo.compare(u"Normal", Qt::CaseInsensitive) == 0 ? 0 : 1;
    // The search is case-sensitive and the four characters after the marker are skipped too, so
    // the SEFAZ text begins at the fifth.
    corta(QStringLiteral("NORMAL="), 4);
    s.sefaz = antes(QStringLiteral("[Estatística]"));
    return s;
}

// The generator is built from m_contexto, not from the parameter, which has been moved from by
// then. This relies on m_contexto being declared before m_tx2 in the class.
TEnvioMDFe::TEnvioMDFe(EdocManagerCore& nucleo, TContextoEnvioMDFe contexto)
    : m_nucleo(nucleo)
    , m_contexto(std::move(contexto))
    , m_tx2(std::make_unique<TGeradorTX2MDFe>(nucleo, m_contexto.tx2))
{
}

TEnvioMDFe::~TEnvioMDFe() = default;

void TEnvioMDFe::log(const QString& texto, const QColor& cor)
{
    m_nucleo.exibirLog(texto, cor);
}

// A context without the callback counts as Normal. Since the callback runs on each call, two calls
// can differ if the mode changes in between.
TFormaEmissao TEnvioMDFe::forma() const
{
    return m_contexto.formaEmissao ? m_contexto.formaEmissao() : formaEmissaoMDFeSelecionada(0);
}

QString TEnvioMDFe::motivo() const
{
    return m_contexto.motivoContingencia ? m_contexto.motivoContingencia() : QString();
}

void TEnvioMDFe::registraLog(const QString& prefixo, const QString& texto)
{
    Registra_Log_Retorno(*m_nucleo.banco(), envio_mdfe::texto(envio_mdfe::FormLog),
                         envio_mdfe::texto(envio_mdfe::AcaoLog), textoLogRetorno(prefixo, texto));
}

// All checks run even after a refusal, so the user may see several warnings in one go. The state
// check does not read the query passed in but the ids stored under key 1 of CLAUSULA_IN, so that
// list must be filled beforehand, as TF_eDoc::selecionarMDFe does.
bool TEnvioMDFe::validarSelecaoMDFe(db::Query& selecao, QChar operacao)
{
    bool valida = true;
    auto recusa = [&valida](const QString& mensagem) {
        ui::MessageDlg(mensagem, ui::mtWarning, ui::mbOK);
        valida = false;
    };
    if (selecao.IsEmpty())
        recusa(QStringLiteral("Atenção! Selecione um MDFe para prosseguir! "));
    db::Query fora(m_nucleo.banco());
    // Looks for the offenders: any row found means a refusal. Sending demands 'D' and resolving
    // demands 'P'; a null state becomes a blank and is refused by both. With 'E', one document in
    // 'P' among ten in 'D' refuses the whole selection.
    fora.SQL.Add(QStringLiteral("SELECT ID_MDFE FROM KORDA_FIS.MDFE WHERE ID_MDFE IN (SELECT NUMERO FROM "
                                "KORDA.CLAUSULA_IN WHERE CHAVE = 1)\n"
                                "   AND ((:OPERACAO = 'E' AND NVL(SITUACAO_MDFE, ' ') <> 'D')\n"
                                "        OR (:OPERACAO = 'R' AND NVL(SITUACAO_MDFE, ' ') <> 'P'))"));
    fora.ParamByName(QStringLiteral("OPERACAO")).SetAsString(QString(operacao));
    fora.Open();
    if (!fora.IsEmpty())
        recusa(operacao == u'E'
                   ? QStringLiteral("Atenção! Somente é permitido enviar MDFe em Digitação!\rUtilize o botão "
                                    "resolver caso tenha MDFe em Processamento.")
                   : QStringLiteral("Atenção! Somente é permitido resolver MDFe em Processamento!\rUtilize o "
                                    "botão enviar caso tenha MDFe em Digitação."));
    if (operacao == u'E' && forma().codigo == 2 && motivo().trimmed().isEmpty())
        recusa(QStringLiteral("Atenção! Informe o motivo da Contingência para prosseguir! "));
    // Callers depend on this rewind: resolverMDFeFacade walks the selection from here without
    // calling First itself.
    selecao.First();
    return valida;
}

void TEnvioMDFe::validarNotasRomaneioMDFe(db::Query& selecao)
{
    db::Query notas(m_nucleo.banco());
    // An invoice is pending unless it is 'A', 'T' or 'C', or 'D' with emission form 2. A null
    // situation becomes a blank and so counts as pending. One row is enough to refuse, hence the
    // ROWNUM limit.
    notas.SQL.Add(
        QStringLiteral("SELECT NF.ID_NOTA_FISCAL FROM KORDA_FIS.MDFE M\n"
                       "  JOIN KORDA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_ROMANEIO = M.SEQUENCIAL_ROMANEIO\n"
                       "  JOIN KORDA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL\n"
                       " WHERE M.ID_MDFE = :ID_MDFE AND M.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO\n"
                       "   AND NVL(NF.SITUACAO, ' ') NOT IN ('A', 'T', 'C')\n"
                       "   AND NOT (NVL(NF.SITUACAO, ' ') = 'D' AND NVL(NF.FORMA_EMISSAO, 0) = 2)\n"
                       "   AND ROWNUM = 1"));
    // Every selected MDF-e: a load list with a pending invoice must not
    // travel on any of them, not only on the first.
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        // The same query serves all documents, so it is closed before it takes the parameters of
        // the next one.
        notas.Close();
        notas.ParamByName(QStringLiteral("ID_MDFE"))
            .SetAsFloat(selecao.FieldByName(QStringLiteral("ID_MDFE")).AsFloat());
        notas.ParamByName(QStringLiteral("SEQUENCIAL_ROMANEIO"))
            .SetValue(selecao.FieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).Value());
        notas.Open();
        if (notas.IsEmpty())
            continue;
        ui::MessageDlg(
            QStringLiteral("Atenção! Não foi possível transmitir MDFe: Documento ") +
                envio_mdfe::campo(selecao, "NUMERO_MDFE") + u'\r' +
                QStringLiteral("Possui nota(s) em que a situação não está Autorizada, Cancelada ou "
                               "Contingência."),
            ui::mtWarning, ui::mbOK);
        // The user has already seen the reason, so the abort only has to stop the caller. It ends
        // the check at the first document with a pending invoice.
        rtl::Abort();
    }
    selecao.First();
}

// An abort is passed on after the ticks are restored, while other errors end here as a red log
// line, so the caller of the facade does not see them. The abort handler must stay first to keep
// its exception out of the log.
void TEnvioMDFe::remarcandoAoFim(db::Query& selecao, const std::function<void()>& operacao)
{
    try {
        operacao();
        remarcarSelecaoMDFe(selecao);
    } catch (const rtl::AbortException&) {
        remarcarSelecaoMDFe(selecao);
        throw;
    } catch (const std::exception& e) {
        remarcarSelecaoMDFe(selecao);
        log(MensagemDe(e), Qt::red);
    }
}

// Both checks stand outside remarcandoAoFim, so a refusal leaves the list as it is, without
// reopening it.
void TEnvioMDFe::enviarMDFeFacade(db::Query& selecao)
{
    validarNotasRomaneioMDFe(selecao);
    if (!validarSelecaoMDFe(selecao, u'E'))
        return;
    remarcandoAoFim(selecao, [&] {
        // In the manager window this query also sets the mode box to what the service reports. The
        // mode read later for the batch is therefore the service's current one.
        if (!selecao.IsEmpty() && m_contexto.consultarStatus)
            m_contexto.consultarStatus();
        m_nucleo.limpaLog();
        // A transmitir step in the context replaces the whole service send, including its reply
        // handling.
        if (m_contexto.transmitir)
            m_contexto.transmitir(selecao);
        else
            enviarMDFe(selecao);
        log(QString(), Qt::black);
    });
}

// Returns the last reply interpreted, or a default one when no reply line matched the selection.
// Errors before the reply loop stop the batch, whereas those inside it concern one document and
// let the others go on.
TRetornoManager TEnvioMDFe::enviarMDFe(db::Query& selecao)
{
    TRetornoManager retorno;
    try {
        QString automatico;
        // The check comes before the loop because the loop already changes stored states; a
        // refusal here leaves the documents untouched.
        buscarNumeroAutomaticoManager(m_nucleo.transporte(), QStringLiteral("MDFE"), automatico);
        if (automatico == u"1")
            throw Excecao(QStringLiteral("Atenção! Operação não permitida!\r    O ducumento MDF-e está com "
                                         "numeração\r      automática ativa no ManagerEdoc."));
        log(QStringLiteral("Montando lote de envio MDFe..."), Qt::black);
        QStringList lote;
        // One number is drawn for the whole batch and handed to the text of each document.
        const double numeroLote = m_tx2->gerarNumeroLoteMDFe();
        lote << QStringLiteral("Formato=tx2");
        QString numero;
        for (selecao.First(); !selecao.Eof(); selecao.Next()) {
            TMDFe mdfe;
            mdfe.id_mdfe = int(selecao.FieldByName(QStringLiteral("ID_MDFE")).AsInteger());
            mdfe.chave_acesso = envio_mdfe::campo(selecao, "CHAVE_ACESSO");
            numero = envio_mdfe::campo(selecao, "NUMERO_MDFE");
            // The mode goes first because it also fills mdfe.descricaoFormaEmissao before
            // gerarTX2MDFe receives the record. The processing state is written before the request
            // leaves, so after a lost reply the documents are found in the state that the resolve
            // accepts, not in one that could be sent again.
            setarFormaEmissaoMDFe(mdfe, motivo());
            setarSituacaoMDFeProcessamento(m_nucleo.banco(), mdfe.id_mdfe);
            m_tx2->gerarTX2MDFe(mdfe, numeroLote);
            lote << mdfe.MDFe;
            log(QStringLiteral("MDFe ") + numero + QStringLiteral(" adicionado ao lote."), Qt::black);
        }
        log(QStringLiteral("Enviando Lote...aguardando retorno da SEFAZ"), Qt::black);
        const QString resposta =
            m_nucleo.transporte().postTx2(envio_mdfe::texto(envio_mdfe::CaminhoEnvia), lote);
        // Logged before it is checked, so that an error reply is recorded too. The number in the
        // prefix is that of the last document in the batch.
        registraLog(QStringLiteral("Retorno MDFE - ") + numero + QStringLiteral(" - "), resposta);
        m_nucleo.validaException(resposta);

        const QString d = m_nucleo.delimitador();
        QStringList consultas;
        for (QString linha : envio_mdfe::linhas(resposta)) {
            // A contingency answer begins with the key; any other with the service's handle.
            if (!linha.contains(u"999") && !linha.toUpper().contains(u"CONTINGÊNCIA")) {
                // Removes the first field so that the key leads the line. With "," as delimiter,
                // "55,KEY,100" becomes "KEY,100" and the next step reads "KEY". A line without the
                // delimiter becomes empty and is skipped.
                const qsizetype p = d.isEmpty() ? -1 : linha.indexOf(d);
                linha = p < 0 ? QString() : linha.mid(p + d.size());
            }
            const QString chave = d.isEmpty() ? linha : linha.section(d, 0, 0);
            if (chave.trimmed().isEmpty())
                continue;
            // The send reply serves only to find the keys; the state of each document comes from
            // this separate query.
            consultas << m_nucleo.transporte().get(envio_mdfe::texto(envio_mdfe::ConsultaEnvio) +
                                                   envio_mdfe::chaveCodificada(chave.trimmed()));
            registraLog(QStringLiteral("Consulta MDFE - ") + numero + QStringLiteral(" - "),
                        consultas.join(QStringLiteral("\r\n")));
        }

        for (const QString& linha : envio_mdfe::linhas(consultas.join(QStringLiteral("\r\n")))) {
            // Position 1 is the key, after the protocol at position 0. Locate also moves the
            // selection to that document, which is why ID_MDFE can be read from the current row
            // below; a key outside the selection is ignored.
            const QString chave = linha.section(d, 1, 1);
            if (chave.isEmpty() || !selecao.Locate(QStringLiteral("CHAVE_ACESSO"), {rtl::Variant(chave)}))
                continue;
            const int id = int(selecao.FieldByName(QStringLiteral("ID_MDFE")).AsInteger());
            try {
                const TRetornoManager r =
                    m_nucleo.interpretarRetornoManager(id, chave, linha, forma().descricao, false);
                retorno = r;
                // With false, a reply in 'D' stores the XML if there is one but neither changes
                // the state here nor discards the document at the service.
                aplicarRetornoMDFe(r, false);
                exibirResultadoMDFe(r);
            } catch (const rtl::AbortException&) {
                throw;
            } catch (const std::exception& e) {
                // One document's failure is logged and the loop carries on, so the remaining
                // replies still reach the database.
                registraModoAposFalha(id);
                log(MensagemDe(e), Qt::red);
            }
        }
    } catch (const rtl::AbortException&) {
        throw;
    } catch (const std::exception& e) {
        // Wrapped again so that the caller receives the text worked out by MensagemDe; under the
        // facade it ends as the red log line.
        throw Excecao(MensagemDe(e));
    }
    return retorno;
}

// Writes the mode and reason once more, as a best effort. An error here is swallowed so that it
// cannot hide the one being handled.
void TEnvioMDFe::registraModoAposFalha(int id_mdfe)
{
    try {
        TMDFe mdfe;
        mdfe.id_mdfe = id_mdfe;
        setarFormaEmissaoMDFe(mdfe, motivo());
    } catch (const std::exception&) {
        // The failure that brought us here is the one reported.
    }
}

// Does two things: it stores the mode in the database and puts its description in the record that
// the TX2 generator receives. The call below needs its leading "::" to reach the free function
// instead of this method.
void TEnvioMDFe::setarFormaEmissaoMDFe(TMDFe& mdfe, const QString& motivoContingencia)
{
    const TFormaEmissao f = forma();
    mdfe.descricaoFormaEmissao = f.descricao;
    ::setarFormaEmissaoMDFe(m_nucleo.banco(), mdfe.id_mdfe, f.codigo, motivoContingencia);
}

// The service parameters are set before the request on each call. The reply context is a local
// object, so the MDF-e flag applies to this reading alone.
TRetornoManager TEnvioMDFe::consultarMDFePorChave(const QString& chave, double id_mdfe)
{
    m_nucleo.setarParametrosEDoc();
    const QString retorno = m_nucleo.transporte().get(envio_mdfe::texto(envio_mdfe::ConsultaChave) +
                                                      envio_mdfe::chaveCodificada(chave));
    TContextoRetorno contexto = m_nucleo.contextoRetorno();
    // The MDF-e reply ends with its closing date and protocol.
    contexto.abaMDFe = true;
    return lerRetornoConsulta(retorno, id_mdfe, contexto);
}

// The XML is handled first, whatever the situation. A letter not listed here, or an empty one,
// changes no state.
void TEnvioMDFe::aplicarRetornoMDFe(const TRetornoManager& r, bool descartar)
{
    gravarXMLMDFe(r);
    const double id = r.id_documento;
    if (r.situacao == u"E")
        setarSituacaoMDFeEncerrado(m_nucleo.banco(), r);
    else if (r.situacao == u"A")
        setarSituacaoMDFeAutorizada(m_nucleo.banco(), r);
    else if (r.situacao == u"G")
        setarSituacaoMDFeDenegado(m_nucleo.banco(), id);
    else if (r.situacao == u"C")
        setarSituacaoMDFeCancelado(r.chaveAcesso, id);
    else if (r.situacao == u"P")
        setarSituacaoMDFeProcessamento(m_nucleo.banco(), id);
    else if (r.situacao == u"D" && descartar) {
        setarSituacaoMDFeDigitacao(m_nucleo.banco(), id);
        descartarMDFe(r.chaveAcesso);
    }
}

// Prefers the XML that came with the reply and asks the service only when there is none. A failed
// request counts as no XML, so the state change that follows in aplicarRetornoMDFe still happens.
void TEnvioMDFe::gravarXMLMDFe(const TRetornoManager& r)
{
    QString xml = r.xmlDestinatario;
    if (xml.isEmpty()) {
        try {
            xml = m_nucleo.transporte().get(envio_mdfe::texto(envio_mdfe::ConsultaXml) +
                                            envio_mdfe::chaveCodificada(r.chaveAcesso));
        } catch (const std::exception&) {
            xml.clear();
        }
    }
    // An error reply is no document: the stored XML stays as it was (the
    // blanks that would stand for it would overwrite it).
    if (m_nucleo.validaExceptionSemRetornarExcecao(xml))
        xml.clear();
    gravarArquivoMDFe(m_nucleo.banco(), r.id_documento, xml);
}

// A failed request and an error reply both surface as one exception with the same prefix, so
// callers need to handle a single case.
void TEnvioMDFe::descartarMDFe(const QString& chave)
{
    try {
        const QString resposta = m_nucleo.transporte().postForm(
            envio_mdfe::texto(envio_mdfe::CaminhoDescarta), {{QStringLiteral("chaveNota"), chave}});
        m_nucleo.validaException(resposta);
    } catch (const std::exception& e) {
        throw Excecao(QStringLiteral("Problemas ao descartar MDFe do Manager e-Doc!") + MensagemDe(e));
    }
}

void TEnvioMDFe::exibirResultadoMDFe(const TRetornoManager& r)
{
    const QString inicio = QStringLiteral("MDFe: ") + r.numero_documento + QStringLiteral(" : Resultado: ");
    // In contingency, staying in 'P' is the expected outcome and shows green without a code; the
    // same 'P' in Normal mode falls through and shows red with its code.
    if ((r.situacao == u"P" && r.descricaoFormaEmissao == u"CONTINGENCIA") || r.situacao == u"C") {
        log(inicio + r.descricaoRetorno, Qt::green);
        return;
    }
    QColor cor = Qt::black;
    if (r.situacao == u"P" || r.situacao == u"D" || r.situacao == u"G")
        cor = Qt::red;
    else if (r.situacao == u"A" || r.situacao == u"E")
        cor = Qt::green;
    log(inicio + r.codigoRetorno.trimmed() + QStringLiteral("  ") + r.descricaoRetorno, cor);
}

void TEnvioMDFe::resolverMDFeFacade(db::Query& selecao)
{
    m_nucleo.limpaLog();
    // Checked before the selection, so in contingency the user gets this one warning and no
    // others.
    if (forma().codigo != 1) {
        ui::MessageDlg(QStringLiteral("Atenção! Somente é possível utilizar o Resolve no modo Normal!"),
                       ui::mtWarning, ui::mbOK);
        return;
    }
    if (!validarSelecaoMDFe(selecao, u'R'))
        return;
    remarcandoAoFim(selecao, [&] {
        if (!selecao.IsEmpty() && m_contexto.consultarStatus)
            m_contexto.consultarStatus();
        struct Documento {
            int id;
            QString chave;
            QString numero;
        };
        // The rows are copied out before any work starts, so the resolving loop does not depend on
        // where the query's cursor stands.
        std::vector<Documento> documentos;
        for (; !selecao.Eof(); selecao.Next())
            documentos.push_back({int(selecao.FieldByName(QStringLiteral("ID_MDFE")).AsInteger()),
                                  envio_mdfe::campo(selecao, "CHAVE_ACESSO"),
                                  envio_mdfe::campo(selecao, "NUMERO_MDFE")});
        for (const Documento& d : documentos) {
            if (m_contexto.resolver)
                m_contexto.resolver(d.id, d.chave, d.numero);
            else
                resolverMDFe(d.id, d.chave, d.numero);
            log(QString(), Qt::black);
        }
    });
}

// Asks for the state first and sends a resolve only if it is still open. An error is logged and
// not passed on, so the facade's loop continues with the next document, and the value returned is
// then the last reply read.
TRetornoManager TEnvioMDFe::resolverMDFe(int id_mdfe, const QString& chave, const QString& numero)
{
    TRetornoManager r;
    try {
        log(QStringLiteral("Consultando MDFe ..."), Qt::black);
        r = consultarMDFePorChave(chave, id_mdfe);
        const QString s = r.situacao;
        // These are the undecided answers, an empty one included. Others, such as 'A' or 'C', skip
        // the request and go straight to being stored.
        if (s == u"P" || s.isEmpty() || s == u"REGISTRADA" || s == u"ENVIADA" || s == u"REJEITADA") {
            log(QStringLiteral("Setando parâmetros ..."), Qt::black);
            log(QStringLiteral("Resolvendo MDFe..."), Qt::black);
            // A request that never got an answer says nothing of the
            // document: it stays pending here and at the service.
            const QString resposta = m_nucleo.transporte().postForm(
                envio_mdfe::texto(envio_mdfe::CaminhoResolve), {{QStringLiteral("chaveNota"), chave}});
            registraLog(QStringLiteral("Resolve MDFE - ") + numero + QStringLiteral(" - "), resposta);
            try {
                m_nucleo.validaException(resposta);
            } catch (const std::exception& e) {
                // An error reply, unlike a lost one, settles the matter: the document returns to
                // typing. The discard is left out when the service says it has no such handle, and
                // the rethrow skips the storing steps below.
                setarSituacaoMDFeDigitacao(m_nucleo.banco(), id_mdfe);
                if (!MensagemDe(e).contains(u"EspdManCTeHandleNotFoundException"))
                    descartarMDFe(chave);
                throw;
            }
            // The lambda lets the interpreter query the document by key again when it needs the
            // full state.
            r = ::interpretarRetornoManager(
                id_mdfe, chave, resposta, QString(), true, m_nucleo.contextoRetorno(),
                [this](const QString& c, double i) { return consultarMDFePorChave(c, i); });
        } else if (r.descricaoSituacao.isEmpty()) {
            r.descricaoSituacao = QStringLiteral("MDFe Resolvido, faça as correções e transmita novamente");
        }
        log(QStringLiteral("Processando retorno..."), Qt::black);
        // With true, a reply in 'D' also returns the document to typing and discards it at the
        // service, ready for a new send.
        aplicarRetornoMDFe(r, true);
        exibirResultadoMDFe(r);
    } catch (const rtl::AbortException&) {
        throw;
    } catch (const std::exception& e) {
        log(MensagemDe(e), Qt::red);
    }
    return r;
}

// Runs inside exception handlers as well, so its own errors go to the log instead of replacing the
// one in flight.
void TEnvioMDFe::remarcarSelecaoMDFe(db::Query& selecao)
{
    // Nothing is rolled back here: the state writers have committed their
    // own work, and what else the connection holds open is not this
    // operation's to undo.
    try {
        // The MDF-e list itself: opened from a load list or a trip, the
        // manager's first list with rows is that other list, which holds no
        // MDF-e.
        db::Query* lista = &m_nucleo.Q_MDFe();
        if (!lista->Active())
            return;
        // The ids are gathered before the list is reopened, because reopening loses the ticks.
        // Documents that the fresh list no longer holds are passed over.
        std::vector<rtl::Variant> ids;
        if (selecao.Active())
            for (selecao.First(); !selecao.Eof(); selecao.Next())
                ids.push_back(selecao.FieldByName(QStringLiteral("ID_MDFE")).Value());
        lista->Close();
        lista->Open();
        for (const rtl::Variant& id : ids) {
            if (!lista->Locate(QStringLiteral("ID_MDFE"), {id}))
                continue;
            lista->Edit();
            lista->FieldByName(QStringLiteral("SEL")).SetValue(rtl::Variant(1));
            lista->Post();
        }
        lista->First();
    } catch (const std::exception& e) {
        log(MensagemDe(e), Qt::black);
    }
}

// Both a failed request and an error reply give an empty text; the caller stores the cancellation
// either way.
QString TEnvioMDFe::buscarXMLCancelamentoMDFe(const QString& chave)
{
    try {
        const QString retorno = m_nucleo.transporte().get(
            envio_mdfe::texto(envio_mdfe::ConsultaXmlCancelamento) + envio_mdfe::chaveCodificada(chave));
        m_nucleo.validaException(retorno);
        return extrairXMLProc(retorno, u"</procCancMDFe>");
    } catch (const std::exception&) {
        // The cancellation stands without its XML.
        return {};
    }
}

// Queries the document again for the cancellation date. If that query throws, nothing is written;
// if only the XML is missing, the state is still stored.
void TEnvioMDFe::setarSituacaoMDFeCancelado(const QString& chave, double id_mdfe)
{
    const TRetornoManager r = consultarMDFePorChave(chave, id_mdfe);
    const QString xml = buscarXMLCancelamentoMDFe(chave);
    ::setarSituacaoMDFeCancelado(m_nucleo.banco(), id_mdfe, xml, r.dataCancelamento);
}
