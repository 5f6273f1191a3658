/*
 * Sends CT-e documents to the ManagerAPIWeb service, resolves those left pending, and records the
 * outcome in KORDA_FIS.CTE. Each facade checks the selected rows, runs its operation inside
 * remarcandoAoFim and so marks the selection again however it ends. A send goes out as one lot or
 * as one post per document, and marks each row as in processing before its TX2 is built. The
 * post's reply only reports errors; the outcome comes from a separate consult, by lot or by access
 * key. Both the send and the resolve hand that outcome to aplicarRetornoCTe, where the situation
 * letter decides what is written.
 */
#include "module/edoc_manager/cte/U_eDoc_EnvioCTe.h"

#include "module/edoc_manager/core/U_eDoc_EnvioTexto.h"
#include "module/edoc_manager/core/U_eDoc_NotaTecnica.h"
#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/edoc_manager/core/U_eDoc_Retorno.h"
#include "module/edoc_manager/cte/U_eDoc_SituacaoCTe.h"
#include "module/framework/Excecao.h"
#include "module/framework/U_RotinasGlobais.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/net/HttpClient.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Dialogs.h"

// Text of the last cancellation reply read by validaRetornoCancelamentoCTe. Each new reply
// overwrites it, so a caller must take it before the next cancellation.
QString UltimoRetornoCancelamentoCTe;

namespace envio_cte {

using envio_manager::campo;
using envio_manager::chaveCodificada;
using envio_manager::linhas;
using envio_manager::texto;

constexpr char16_t CaminhoEnvia[] = u"/ManagerAPIWeb/cte/envia";
constexpr char16_t CaminhoResolve[] = u"/ManagerAPIWeb/cte/resolve";
constexpr char16_t CaminhoDescarta[] = u"/ManagerAPIWeb/cte/descarta";
// The lot number is appended as it stands, so the filter must remain the last part. The field
// order matters too: enviarLoteCTe takes the access key from the second column of each line, where
// chave stands in Campos.
constexpr char16_t ConsultaLote[] =
    u"/ManagerAPIWeb/cte/consulta?Campos=nprotenvio,chave,cstat,xmotivo,situacao,envemail,emailtomador,"
    u"dtCancelamento,dtAutorizacao,nct,serie,nprotcanc,xmlcteautorizado&Visao=TspdCTe&Filtro=lote=";
// The encoded access key is appended to the end, and limite=1 asks for a single row. Unlike the
// lot consult, this list requests no XML field.
constexpr char16_t ConsultaChave[] =
    u"/ManagerAPIWeb/cte/consulta?limite=1&Campos=nprotenvio,chave,cstat,motivo,situacao,envemail,"
    u"emailtomador,dtCancelamento,dtAutorizacao,numero,serie&Filtro=chave=";

} // namespace envio_cte

// The callbacks in the context may be left empty: each use in this class tests for that first and
// then falls back to a default or skips the step.
TEnvioCTe::TEnvioCTe(EdocManagerCore& nucleo, TContextoEnvioCTe contexto)
    : m_nucleo(nucleo)
    , m_contexto(std::move(contexto))
    , m_tx2(std::make_unique<TGeradorTX2CTe>(nucleo))
{
}

// The unique_ptr to the generator needs that type complete where the destructor is defined, as it
// is here.
TEnvioCTe::~TEnvioCTe() = default;

void TEnvioCTe::log(const QString& texto, const QColor& cor)
{
    m_nucleo.exibirLog(texto, cor);
}

QString TEnvioCTe::descricaoModo() const
{
    return m_contexto.formaEmissao ? m_contexto.formaEmissao().descricao : QStringLiteral("Normal");
}

// Runs every check instead of stopping at the first refusal, so the user may see several warnings
// in one go; a single one makes the result false. The operation is 'E' for sending and 'R' for
// resolving. The loop over the invoices moves the cursor, so the selection is put back on its
// first row before returning.
bool TEnvioCTe::validarSelecaoCTe(db::Query& selecao, QChar operacao)
{
    bool valida = true;
    auto recusa = [&valida](const QString& mensagem) {
        ui::MessageDlg(mensagem, ui::mtWarning, ui::mbOK);
        valida = false;
    };
    if (selecao.IsEmpty())
        recusa(QStringLiteral("Atenção! Selecione um CTe para prosseguir! "));

    // Looks for offending rows, so an empty result means the check passed. The ids come from
    // KORDA.CLAUSULA_IN under CHAVE = 1 and not from selecao, so that table must already hold the
    // selection. For 'E', a null SITUACAO becomes ' ', differs from 'D' and is refused; a row in
    // 'D' is still refused when FECHADO is 0 or null.
    db::Query fora(m_nucleo.banco());
    fora.SQL.Add(QStringLiteral("SELECT ID_CTE FROM KORDA_FIS.CTE WHERE ID_CTE IN (SELECT NUMERO FROM "
                                "KORDA.CLAUSULA_IN WHERE CHAVE = 1)\n"
                                "   AND ((:OPERACAO = 'E' AND NVL(SITUACAO, ' ') <> 'D') OR (:OPERACAO = 'R' "
                                "AND NVL(SITUACAO, ' ') <> "
                                "'P')\n"
                                "        OR NVL(FECHADO, 0) = 0)"));
    fora.ParamByName(QStringLiteral("OPERACAO")).SetAsString(QString(operacao));
    fora.Open();
    if (!fora.IsEmpty())
        recusa(
            operacao == u'E'
                ? QStringLiteral("Atenção! Somente é permitido enviar CTe fechado e em Digitação!\rUtilize o "
                                 "botão resolver caso tenha CTe em Processamento.")
                : QStringLiteral("Atenção! Somente é permitido resolver CTe em Processamento!\rUtilize o "
                                 "botão enviar caso tenha CTe em Digitação."));

    // Zero stands for no romaneio shown, and the invoice check is then skipped.
    const int romaneio = m_contexto.romaneioMostrado ? m_contexto.romaneioMostrado() : 0;
    if (romaneio != 0) {
        db::Query viagem(m_nucleo.banco());
        viagem.SQL.Add(QStringLiteral(
            "SELECT VP.ID_CTE_VIAGEM FROM KORDA_FIS.CTE_VIAGEM_PEDIDO VP\n"
            "  JOIN KORDA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = VP.SEQUENCIAL_NOTA_SAIDA\n"
            "  JOIN KORDA_FIS.CTE C ON C.ID_CTE = VP.ID_CTE\n"
            " WHERE NS.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO"));
        viagem.ParamByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).SetAsInteger(romaneio);
        viagem.Open();
        if (!viagem.IsEmpty()) {
            db::Query nota(m_nucleo.banco());
            nota.SQL.Add(QStringLiteral(
                "SELECT NF.NUMERO_DOCUMENTO, NF.SITUACAO FROM KORDA_FIS.CTE_VIAGEM_PEDIDO VP\n"
                "  JOIN KORDA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = VP.SEQUENCIAL_NOTA_SAIDA\n"
                "  JOIN KORDA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL\n"
                " WHERE VP.ID_CTE = :ID_CTE\n"
                " ORDER BY VP.ID_CTE_VIAGEM_PEDIDO"));
            QStringList pendentes;
            // One query object serves all rows: it is closed, given the next ID_CTE and opened
            // again. A CT-e without a linked invoice adds nothing to the list.
            for (selecao.First(); !selecao.Eof(); selecao.Next()) {
                nota.Close();
                nota.ParamByName(QStringLiteral("ID_CTE"))
                    .SetAsFloat(selecao.FieldByName(QStringLiteral("ID_CTE")).AsFloat());
                nota.Open();
                if (!nota.IsEmpty() && nota.Fields(1).AsString() != u"A")
                    pendentes << QStringLiteral("CTe ") + envio_cte::campo(selecao, "NUMERO_DOCUMENTO") +
                                     QStringLiteral(" - NFe ") + nota.Fields(0).AsString();
            }
            // Invoices not yet authorised block only a send; a resolve goes on in spite of them.
            if (operacao == u'E' && !pendentes.isEmpty())
                recusa(QStringLiteral("Atenção! O(s) CTe(s) possuem NFe(s) que ainda não foram Autorizadas!\r"
                                      "Verifique: \r") +
                       pendentes.join(u','));
        }
    }

    // Emission form 5 is the one whose reason setarFormaEmissaoCTe stores, so it must be given
    // before a send. A reason made of spaces counts as missing because of the trim.
    if (operacao == u'E' && m_contexto.formaEmissao && m_contexto.formaEmissao().codigo == 5 &&
        (m_contexto.motivoContingencia ? m_contexto.motivoContingencia() : QString()).trimmed().isEmpty())
        recusa(QStringLiteral("Atenção! Informe o motivo da Contingência para prosseguir! "));
    selecao.First();
    return valida;
}

// Anything the status check writes to the log is wiped by limpaLog before the send starts. The
// aposEnvio callback runs only when enviarCTe returns without throwing.
void TEnvioCTe::enviarCTeFacade(db::Query& selecao)
{
    if (!validarSelecaoCTe(selecao, u'E'))
        return;
    remarcandoAoFim(selecao, [&] {
        consultarStatusSeSelecionado(selecao);
        m_nucleo.limpaLog();
        enviarCTe(selecao);
        log(QString(), Qt::black);
        if (m_contexto.aposEnvio)
            m_contexto.aposEnvio(selecao);
    });
}

void TEnvioCTe::consultarStatusSeSelecionado(db::Query& selecao)
{
    if (selecao.Active() && !selecao.IsEmpty() && m_contexto.consultarStatusServico)
        m_contexto.consultarStatusServico();
}

// Marks the selection again on each way out. An abort is passed on to the caller, while any other
// error ends here as a red log line, so the facade returns normally after a failure. The abort
// handler must stay ahead of the general one, or an abort could be logged as an ordinary error.
void TEnvioCTe::remarcandoAoFim(db::Query& selecao, const std::function<void()>& operacao)
{
    try {
        operacao();
        remarcarSelecaoCTe(selecao);
    } catch (const rtl::AbortException&) {
        remarcarSelecaoCTe(selecao);
        throw;
    } catch (const std::exception& e) {
        remarcarSelecaoCTe(selecao);
        log(MensagemDe(e), Qt::red);
    }
}

// Accepted only with emission form 1; without a formaEmissao callback the mode is taken as normal.
// The log is cleared before the checks here, so what the status check writes stays visible.
void TEnvioCTe::resolverCTeFacade(db::Query& selecao)
{
    m_nucleo.limpaLog();
    if (m_contexto.formaEmissao && m_contexto.formaEmissao().codigo != 1) {
        ui::MessageDlg(QStringLiteral("Atenção! Somente é possível utilizar o Resolve no modo Normal!"),
                       ui::mtWarning, ui::mbOK);
        return;
    }
    if (!validarSelecaoCTe(selecao, u'R'))
        return;
    remarcandoAoFim(selecao, [&] {
        consultarStatusSeSelecionado(selecao);
        // Ids and keys are copied out first, so the loop below does not depend on the query's
        // cursor while it calls the service and updates rows.
        std::vector<std::pair<int, QString>> documentos;
        for (selecao.First(); !selecao.Eof(); selecao.Next())
            documentos.emplace_back(int(selecao.FieldByName(QStringLiteral("ID_CTE")).AsInteger()),
                                    envio_cte::campo(selecao, "CHAVE_ACESSO"));
        for (const auto& [id, chave] : documentos) {
            resolverCTe(id, chave);
            log(QString(), Qt::black);
        }
        if (m_contexto.aposEnvio)
            m_contexto.aposEnvio(selecao);
    });
}

// Refuses to send when the service numbers CT-e by itself, signalled by "1". The modal version
// then selects the route: 4.00 goes one by one, any other version as a lot. The returned value is
// that of the last document read, or a default one when none was.
TRetornoManager TEnvioCTe::enviarCTe(db::Query& selecao)
{
    TRetornoManager retorno;
    try {
        QString automatico;
        buscarNumeroAutomaticoManager(m_nucleo.transporte(), QStringLiteral("CTE"), automatico);
        if (automatico == u"1")
            throw Excecao(QStringLiteral("Atenção! Operação não permitida!\r    O ducumento CT-e está com "
                                         "numeração\r      automática ativa no ManagerEdoc."));
        if (m_tx2->versaoCTeModal() == u"4.00")
            enviarCTeUmAUm(selecao, retorno);
        else
            enviarLoteCTe(selecao, retorno);
    } catch (const rtl::AbortException&) {
        throw;
    } catch (const std::exception& e) {
        throw Excecao(MensagemDe(e));
    }
    return retorno;
}

// Builds one text with all valid documents, posts it once, then asks for the results by lot number
// and matches each line to its row by access key.
void TEnvioCTe::enviarLoteCTe(db::Query& selecao, TRetornoManager& retorno)
{
    log(QStringLiteral("Montando lote de envio CTe..."), Qt::black);
    QStringList lote;
    // The generator writes the lot's opening lines into lote and returns the number under which
    // the results are consulted later.
    const double numeroLote = m_tx2->gerarLoteEnvioCTe(lote);
    lote << QStringLiteral("Formato=tx2");
    int adicionados = 0;
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        const QString numero = envio_cte::campo(selecao, "NUMERO_DOCUMENTO");
        const int id = int(selecao.FieldByName(QStringLiteral("ID_CTE")).AsInteger());
        // A document that fails the tag check stays out of the lot and keeps its situation; the
        // others still go.
        if (!m_tx2->validarTagsCTe(numero, id))
            continue;
        TCTe cte;
        cte.id_cte = id;
        cte.chave_acesso = envio_cte::campo(selecao, "CHAVE_ACESSO");
        // The emission form is put into cte and its row before gerarTX2CTe receives cte, so the
        // generator can see it.
        setarFormaEmissaoCTe(cte);
        // Marked before the post: if the request then fails, the row is already in processing,
        // which is the situation the resolve accepts.
        setarSituacaoCTeProcessamento(m_nucleo.banco(), id);
        m_tx2->gerarTX2CTe(cte);
        lote << cte.CTe;
        log(QStringLiteral("CTe ") + numero + QStringLiteral(" adicionado ao lote."), Qt::black);
        ++adicionados;
    }
    if (adicionados > 0)
        log(QStringLiteral("Enviando Lote...aguardando retorno da SEFAZ"), Qt::black);
    const QString resposta = m_nucleo.transporte().postTx2(envio_cte::texto(envio_cte::CaminhoEnvia), lote);
    m_nucleo.validaException(resposta);
    // The number is a double, so it is written with format 'f' and no decimals. The default format
    // would turn 1234567 into 1.23457e+06 and the filter would match nothing.
    const QStringList respostas = envio_cte::linhas(m_nucleo.transporte().get(
        envio_cte::texto(envio_cte::ConsultaLote) + QString::number(numeroLote, 'f', 0)));
    // Reads the rows again after the updates made while the lot was built; the lines of the reply
    // are then located in this fresh result.
    selecao.Close();
    selecao.Open();
    for (const QString& linha : respostas) {
        // Sections count from zero, so index 1 is the second column: with ';' as delimiter,
        // "111;222;100" gives "222". Lines without a key, or with one outside the selection, are
        // passed over.
        const QString chave = linha.section(m_nucleo.delimitador(), 1, 1);
        if (chave.isEmpty() || !selecao.Locate(QStringLiteral("CHAVE_ACESSO"), {rtl::Variant(chave)}))
            continue;
        const int id = int(selecao.FieldByName(QStringLiteral("ID_CTE")).AsInteger());
        // Each document is guarded on its own, so one that cannot be applied is logged and the
        // rest of the lot is still processed.
        try {
            const TRetornoManager r =
                m_nucleo.interpretarRetornoManager(id, chave, linha, descricaoModo(), false);
            retorno = r;
            aplicarRetornoCTe(r, false);
            exibirResultadoCTe(r);
        } catch (const rtl::AbortException&) {
            throw;
        } catch (const std::exception& e) {
            registraModoAposFalha(id, chave);
            log(MensagemDe(e), Qt::red);
        }
    }
}

// Follows the order of the ids shown in the grid and skips those not in the selection; without the
// idsGradeMostrada callback nothing is sent. Each document is posted and consulted before the next
// begins.
void TEnvioCTe::enviarCTeUmAUm(db::Query& selecao, TRetornoManager& retorno)
{
    std::vector<double> ids;
    if (m_contexto.idsGradeMostrada)
        ids = m_contexto.idsGradeMostrada();
    for (double idGrade : ids) {
        // Found by the CT-e itself: two series may share a number.
        if (!selecao.Locate(QStringLiteral("ID_CTE"), {rtl::Variant(idGrade)}))
            continue;
        const QString numero = envio_cte::campo(selecao, "NUMERO_DOCUMENTO");
        TCTe cte;
        cte.id_cte = int(selecao.FieldByName(QStringLiteral("ID_CTE")).AsInteger());
        cte.chave_acesso = envio_cte::campo(selecao, "CHAVE_ACESSO");
        QStringList texto{QStringLiteral("Formato=tx2")};
        if (m_tx2->validarTagsCTe(cte.chave_acesso, cte.id_cte)) {
            setarFormaEmissaoCTe(cte);
            setarSituacaoCTeProcessamento(m_nucleo.banco(), cte.id_cte);
            m_tx2->gerarTX2CTe(cte);
            texto << cte.CTe;
            log(QStringLiteral("CTe ") + numero + QStringLiteral(" enviado a SEFAZ."), Qt::black);
            log(QStringLiteral("CTe ") + numero + QStringLiteral(" aguardando retorno da SEFAZ"), Qt::black);
        }
        const QString resposta =
            m_nucleo.transporte().postTx2(envio_cte::texto(envio_cte::CaminhoEnvia), texto);
        m_nucleo.validaException(resposta);
        const TRetornoManager r = consultarCTePorChave(cte.chave_acesso, cte.id_cte);
        retorno = r;
        // Only an authorisation is applied here. A CT-e sent with any other outcome keeps the
        // processing situation given before the post, so a later resolve can take it up.
        if (r.situacao != u"A")
            continue;
        // Only the application of the result is guarded. An error from the post or the consult
        // above leaves the loop and ends the send.
        try {
            aplicarRetornoCTe(r, false);
            exibirResultadoCTe(r);
            log(QString(), Qt::black);
        } catch (const rtl::AbortException&) {
            throw;
        } catch (const std::exception& e) {
            registraModoAposFalha(cte.id_cte, cte.chave_acesso);
            log(MensagemDe(e), Qt::red);
        }
    }
}

// Stores the emission form again for a document whose result could not be applied. The temporary
// TCTe carries just the id and key, and the description set in it is dropped.
void TEnvioCTe::registraModoAposFalha(int id_cte, const QString& chave)
{
    try {
        TCTe cte;
        cte.id_cte = id_cte;
        cte.chave_acesso = chave;
        setarFormaEmissaoCTe(cte);
    } catch (const std::exception&) {
        // The failure that brought us here is the one reported.
    }
}

// The id is not part of the request; it is handed to the reader of the reply together with the
// text. This is also the consult that resolverCTe lends to interpretarRetornoManager.
TRetornoManager TEnvioCTe::consultarCTePorChave(const QString& chave, double id_cte)
{
    const QString retorno = m_nucleo.transporte().get(envio_cte::texto(envio_cte::ConsultaChave) +
                                                      envio_cte::chaveCodificada(chave));
    return m_nucleo.lerRetornoConsulta(retorno, id_cte);
}

// The XML is stored first, so a failure there throws before the situation changes. Situation 'D'
// acts only when descartar is true, as in the resolve: the document is discarded at the service
// and then returned to typing. After a send, 'D' leaves the situation alone, as does any value
// without a branch, such as "REGISTRADA".
void TEnvioCTe::aplicarRetornoCTe(const TRetornoManager& r, bool descartar)
{
    gravarXMLCTe(r);
    const double id = r.id_documento;
    if (r.situacao == u"A") {
        setarSituacaoCTeAutorizada(m_nucleo.banco(), r);
    } else if (r.situacao == u"G") {
        setarSituacaoCTeDenegado(m_nucleo.banco(), id);
    } else if (r.situacao == u"C") {
        setarSituacaoCTeCancelado(id, r.chaveAcesso, QStringLiteral("R"));
    } else if (r.situacao == u"P") {
        setarSituacaoCTeProcessamento(m_nucleo.banco(), id);
    } else if (r.situacao == u"D" && descartar) {
        descartarCTe(r.chaveAcesso);
        setarSituacaoCTeDigitacao(m_nucleo.banco(), id);
    }
}

// Uses the XML that came with the result and otherwise fetches it by access key. A failed fetch
// counts as empty, so the situation can still be recorded, and an empty text never replaces the
// stored XML.
void TEnvioCTe::gravarXMLCTe(const TRetornoManager& r)
{
    QString xml = r.xmlDestinatario;
    if (xml.isEmpty()) {
        try {
            xml = m_nucleo.transporte().get(QStringLiteral("/ManagerAPIWeb/cte/xml?ChaveNota=") +
                                            envio_cte::chaveCodificada(r.chaveAcesso));
        } catch (const std::exception&) {
            xml.clear();
        }
    }
    // An error reply is no document: the stored XML stays as it was, and a
    // later resolve or consult can fetch it again. Only an authorised CT-e
    // is missing one.
    if (m_nucleo.validaExceptionSemRetornarExcecao(xml)) {
        if (r.situacao == u"A")
            log(QStringLiteral("XML do CTe ") + r.numero_documento +
                    QStringLiteral(" não recuperado do Manager e-Doc: ") + xml,
                Qt::red);
        return;
    }
    if (xml.isEmpty())
        return;
    try {
        db::Query q(m_nucleo.banco());
        q.SQL.Add(QStringLiteral("UPDATE KORDA_FIS.CTE SET ARQUIVO_CTE = :ARQUIVO WHERE ID_CTE = :ID_CTE"));
        q.ParamByName(QStringLiteral("ARQUIVO")).SetAsMemo(xml);
        q.ParamByName(QStringLiteral("ID_CTE")).SetAsFloat(r.id_documento);
        q.ExecSQL();
    } catch (const std::exception& e) {
        throw Excecao(QStringLiteral("Problemas ao setar o XML no CTe!\r") + MensagemDe(e));
    }
}

void TEnvioCTe::descartarCTe(const QString& chave)
{
    try {
        const QString resposta = m_nucleo.transporte().postForm(envio_cte::texto(envio_cte::CaminhoDescarta),
                                                                {{QStringLiteral("chaveNota"), chave}});
        m_nucleo.validaException(resposta);
    } catch (const std::exception& e) {
        // The word is cut short on purpose of matching: "encontrad" fits both "encontrado" and
        // "encontrada". Discarding the same key twice therefore raises no error.
        const QString mensagem = MensagemDe(e);
        // A document the service no longer has is discarded already.
        if (mensagem.contains(u"não foi encontrad"))
            return;
        throw Excecao(QStringLiteral("Problemas ao descartar CTe do Manager e-Doc!") + mensagem);
    }
}

// Records the chosen form in the row and its description in cte. Without the callback, a default
// TFormaEmissao is stored.
void TEnvioCTe::setarFormaEmissaoCTe(TCTe& cte)
{
    const TFormaEmissao forma = m_contexto.formaEmissao ? m_contexto.formaEmissao() : TFormaEmissao();
    const QString motivo = m_contexto.motivoContingencia ? m_contexto.motivoContingencia() : QString();
    cte.descricaoFormaEmissao = forma.descricao;
    try {
        db::Query q(m_nucleo.banco());
        // The block commits by itself, so the form stays recorded even if the send fails
        // afterwards. The commit also covers any other work pending in the same database session.
        q.SQL.Add(QStringLiteral("BEGIN"));
        q.SQL.Add(
            QStringLiteral("  UPDATE KORDA_FIS.CTE SET FORMA_EMISSAO = :FORMA_EMISSAO, CONTINGENCIA_DATA = "
                           ":CONTINGENCIA_DATA, CONTINGENCIA_JUSTIFICATIVA = :CONTINGENCIA_JUSTIFICATIVA "
                           "WHERE ID_CTE = :ID_CTE;"));
        q.SQL.Add(QStringLiteral("  COMMIT;"));
        q.SQL.Add(QStringLiteral("END;"));
        q.ParamByName(QStringLiteral("FORMA_EMISSAO")).SetAsInteger(forma.codigo);
        if (forma.codigo == 5) {
            q.ParamByName(QStringLiteral("CONTINGENCIA_DATA")).SetAsDateTime(DataHoraServidor());
            q.ParamByName(QStringLiteral("CONTINGENCIA_JUSTIFICATIVA")).SetAsString(motivo);
        } else {
            // Other forms write nulls, so the date and reason of an earlier contingency do not
            // remain on the row.
            q.ParamByName(QStringLiteral("CONTINGENCIA_DATA")).SetValue(rtl::Variant());
            q.ParamByName(QStringLiteral("CONTINGENCIA_JUSTIFICATIVA")).SetValue(rtl::Variant());
        }
        q.ParamByName(QStringLiteral("ID_CTE")).SetAsFloat(cte.id_cte);
        q.ExecSQL();
    } catch (const std::exception& e) {
        throw Excecao(QStringLiteral("Problemas ao setar a forma de Emissão do CTe! ") + MensagemDe(e));
    }
}

// A pending 'FS-DA' document and a cancelled one are shown in green without the return code. For
// the rest the code comes before the description: situation 'A' with number 12, code "100" and
// text "Autorizado" gives "CTe: 12 : Resultado: 100  Autorizado" in green.
void TEnvioCTe::exibirResultadoCTe(const TRetornoManager& r)
{
    const QString inicio = QStringLiteral("CTe: ") + r.numero_documento + QStringLiteral(" : Resultado: ");
    if ((r.situacao == u"P" && r.descricaoFormaEmissao == u"FS-DA") || r.situacao == u"C") {
        log(inicio + r.descricaoRetorno, Qt::green);
        return;
    }
    QColor cor = Qt::black;
    if (r.situacao == u"P" || r.situacao == u"D" || r.situacao == u"G")
        cor = Qt::red;
    else if (r.situacao == u"A")
        cor = Qt::green;
    log(inicio + r.codigoRetorno.trimmed() + QStringLiteral("  ") + r.descricaoRetorno, cor);
}

// Consults first and asks the service to resolve only a document still open there; a settled one,
// such as 'A', goes straight to being applied. Errors other than an abort are logged and not
// thrown, so the facade goes on to the next document, and the caller gets whatever had been read
// so far.
TRetornoManager TEnvioCTe::resolverCTe(int id_cte, const QString& chave)
{
    TRetornoManager r;
    try {
        log(QStringLiteral("Consultando CTe ..."), Qt::black);
        r = consultarCTePorChave(chave, id_cte);
        const QString s = r.situacao;
        if (s == u"P" || s.isEmpty() || s == u"REGISTRADA" || s == u"ENVIADA" || s == u"REJEITADA") {
            log(QStringLiteral("Setando parâmetros ..."), Qt::black);
            log(QStringLiteral("Resolvendo CTe..."), Qt::black);
            // A request that never got an answer says nothing of the
            // document: it stays pending here and at the service.
            const QString resposta = m_nucleo.transporte().postForm(
                envio_cte::texto(envio_cte::CaminhoResolve), {{QStringLiteral("chaveNota"), chave}});
            // A stopped authority abandons the resolve as a failure (the check
            // has logged it): the CT-e is discarded at the service and goes
            // back to typing, to be sent again.
            if (m_nucleo.verificarServicoParalisado(resposta)) {
                descartarCTe(chave);
                setarSituacaoCTeDigitacao(m_nucleo.banco(), id_cte);
                return r;
            }
            // A refused resolve returns the CT-e to typing and passes the error to the outer
            // handler, which logs it. The discard is skipped when the service reports that it has
            // no such handle. It comes before the update, so if the discard itself fails the row's
            // situation is left unchanged.
            try {
                m_nucleo.validaException(resposta);
            } catch (const std::exception& e) {
                if (!MensagemDe(e).contains(u"EspdManCTeHandleNotFoundException"))
                    descartarCTe(chave);
                setarSituacaoCTeDigitacao(m_nucleo.banco(), id_cte);
                throw;
            }
            // The leading :: selects the free function; the lambda lets it consult the document
            // again by key.
            r = ::interpretarRetornoManager(
                id_cte, chave, resposta, QString(), true, m_nucleo.contextoRetorno(),
                [this](const QString& c, double i) { return consultarCTePorChave(c, i); });
        } else if (r.descricaoSituacao.isEmpty()) {
            // Supplies a description for a settled document whose reply brought none.
            r.descricaoSituacao = QStringLiteral("CTe Resolvido, faça as correções e transmita novamente");
        }
        log(QStringLiteral("Processando retorno..."), Qt::black);
        // Passing true allows a 'D' outcome to be discarded at the service and reopened for
        // typing.
        aplicarRetornoCTe(r, true);
        exibirResultadoCTe(r);
    } catch (const rtl::AbortException&) {
        throw;
    } catch (const std::exception& e) {
        log(MensagemDe(e), Qt::red);
    }
    return r;
}

// Reopens the shown list and sets SEL on the rows that were selected. The ids are gathered before
// the list is closed, and those no longer in it are skipped. Errors are only logged, because this
// also runs inside the handlers of remarcandoAoFim, where a new exception would replace the one
// being handled.
void TEnvioCTe::remarcarSelecaoCTe(db::Query& selecao)
{
    try {
        db::Query* lista = m_contexto.listaMostrada ? m_contexto.listaMostrada() : nullptr;
        if (!lista)
            return;
        std::vector<rtl::Variant> ids;
        if (selecao.Active())
            for (selecao.First(); !selecao.Eof(); selecao.Next())
                ids.push_back(selecao.FieldByName(QStringLiteral("ID_CTE")).Value());
        lista->Close();
        lista->Open();
        for (const rtl::Variant& id : ids)
            if (lista->Locate(QStringLiteral("ID_CTE"), {id})) {
                lista->Edit();
                lista->FieldByName(QStringLiteral("SEL")).SetValue(rtl::Variant(1));
                lista->Post();
            }
        lista->First();
    } catch (const std::exception& e) {
        log(MensagemDe(e), Qt::black);
    }
}

QString extrairXMLEventoCTe(const QString& texto)
{
    return extrairXMLProc(texto, u"</procEventoCTe>");
}

QString TEnvioCTe::buscarXMLCancelamentoCTe(const QString& chave)
{
    try {
        const QString retorno = m_nucleo.transporte().get(
            QStringLiteral("/ManagerAPIWeb/cte/consulta?limite=1&Campos=xmlctecancelamento&Visao=TspdCTe&"
                           "Filtro=chave=") +
            envio_cte::chaveCodificada(chave));
        // Turns an error reply into an exception, so its text is not taken for an event XML; the
        // result is then an empty string.
        m_nucleo.validaException(retorno);
        return extrairXMLEventoCTe(retorno);
    } catch (const std::exception&) {
        // The cancellation stands without its event XML.
        return {};
    }
}

// Consults the document anew for its cancellation date and fetches the event XML before writing. A
// failed consult throws with nothing written, while a missing XML does not stop the update. The ::
// is needed because this method hides the free function of the same name.
void TEnvioCTe::setarSituacaoCTeCancelado(double id_cte, const QString& chave, const QString& tipo)
{
    const TRetornoManager r = consultarCTePorChave(chave, id_cte);
    const QString xml = buscarXMLCancelamentoCTe(chave);
    ::setarSituacaoCTeCancelado(m_nucleo.banco(), id_cte, xml, r.dataCancelamento, tipo);
}

// Reads the reply, stores it and returns its status. The justification comes from the global
// DadosCancelamentoEdoc, which must be filled before the call. The global text is set before the
// database write, so it is available even if that write throws.
QString TEnvioCTe::validaRetornoCancelamentoCTe(const QString& retorno, double id_cte)
{
    const TRetornoCancelamentoCTe lido = lerRetornoCancelamentoCTe(retorno, m_nucleo.delimitador());
    UltimoRetornoCancelamentoCTe = lido.texto;
    gravarRetornoCancelamentoCTe(m_nucleo.banco(), lido, id_cte, DadosCancelamentoEdoc.justificativa);
    log(QString(), Qt::green);
    log(lido.texto, Qt::green);
    return lido.status;
}
