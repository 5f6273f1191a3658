/*
 * Sends CT-e to the insurer one at a time and writes the answers to the database. The button
 * refuses to run without control, then passes the caller's selection to averbarSeguroCTe, which
 * runs it through processarAverbacaoCTes, reloads the shared selection with the cancelled CT-e
 * still pending and runs those through the same loop. gravarRetornoAverbacao commits one answer at
 * a time, so an exception later in the run leaves earlier answers stored. Key list 1 and the
 * core's selection query are shared state that the retry overwrites, so the caller's keys have to
 * be read before the run and put back after it.
 */
#include "module/edoc_manager/cte/U_eDoc_AverbacaoSeguro.h"

#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/framework/Excecao.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/db/WorkUnit.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/FormatDateTime.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/Dialogs.h"

#include <QRegularExpression>

#include <vector>

namespace averbacao_sql {

// The cancelled CT-e whose issuer's insurance answer left the endorsement
// pending, while their insurer still takes it.
constexpr char16_t CtePendenteAverbacaoSeguro[] =
    u"SELECT C.ID_CTE, C.NUMERO_DOCUMENTO, C.SITUACAO\n"
    u"  FROM KORDA_FIS.CTE C\n"
    u"  JOIN KORDA_FIS.CTE_SEGURO S ON S.ID_CTE_SEGURO = (SELECT MIN(S2.ID_CTE_SEGURO) FROM "
    u"KORDA_FIS.CTE_SEGURO S2\n"
    u"                                 WHERE S2.ID_CTE = C.ID_CTE AND S2.RESPONSAVEL_SEGURO = 4\n"
    u"                                   AND S2.SITUACAO_AVERBACAO = 'P'\n"
    u"                                   AND S2.XML_RETORNO_AVERBACAO IS NOT NULL)\n"
    u"  JOIN KORDA_FIS.SEGURADORA SG ON SG.ID_SEGURADORA = S.ID_SEGURADORA\n"
    u" WHERE C.SITUACAO = 'C'\n"
    u"   AND SG.BO_ENVIAR_AVERBACAO_PENDENTE = 1\n"
    u"   AND ABS(TRUNC(SYSDATE) - TRUNC(C.DATA_EMISSAO)) <= NVL(SG.NUMERO_DIA_ENVIO, 0)\n"
    u" ORDER BY C.ID_CTE";

// The filter is ID_CTE alone, so all the insurance rows of the CT-e change together. State 'C'
// takes them out of the pending query, which looks for 'P'. The cancellation's answer has its own
// column, and XML_RETORNO_AVERBACAO keeps the earlier one. The TO_DATE mask must agree with the
// text dataAverbacao builds.
constexpr char16_t CancelamentoAverbado[] =
    u"UPDATE KORDA_FIS.CTE_SEGURO SET XML_RETORNO_CANCELAMENTO = :XML, NUMERO_AVERBACAO = :PROTOCOLO,\n"
    u"       USUARIO_CANCELAMENTO = USER, DATA_CANCELAMENTO = TO_DATE(:DATA, 'DD/MM/YYYY HH24:MI:SS'),\n"
    u"       SITUACAO_AVERBACAO = 'C'\n"
    u" WHERE ID_CTE = :ID_CTE";
// Ordered by id because the caller reads just the first row, which is then the lowest id.
constexpr char16_t AverbacaoMDFeDoCTe[] =
    u"SELECT MSA.ID_MDFE_SEGURO_AVERBACAO\n"
    u"  FROM KORDA_FIS.MDFE_DOCUMENTO MD\n"
    u"  JOIN KORDA_FIS.MDFE_SEGURO MS ON MS.ID_MDFE = MD.ID_MDFE\n"
    u"  JOIN KORDA_FIS.MDFE_SEGURO_AVERBACAO MSA ON MSA.ID_MDFE_SEGURO = MS.ID_MDFE_SEGURO\n"
    u" WHERE MD.ID_CTE = :ID_CTE AND MSA.NUMERO_AVERBACAO = :NUMERO_AVERBACAO\n"
    u" ORDER BY MSA.ID_MDFE_SEGURO_AVERBACAO";
// The endorsement links are written inside the answer's unit of work, so
// the blocks carry no COMMIT of their own.
constexpr char16_t ExcluiAverbacao[] =
    u"BEGIN\n"
    u"  DELETE FROM KORDA_FIS.MDFE_SEGURO_AVERBACAO WHERE ID_MDFE_SEGURO_AVERBACAO = "
    u":ID_MDFE_SEGURO_AVERBACAO;\n"
    u"END;";
// The XML stored here also decides later retries: the pending query takes a cancelled CT-e only
// when XML_RETORNO_AVERBACAO is filled.
constexpr char16_t Averbado[] =
    u"UPDATE KORDA_FIS.CTE_SEGURO SET ORIGEM_AVERBACAO = 'A', XML_RETORNO_AVERBACAO = :XML,\n"
    u"       NUMERO_AVERBACAO = :PROTOCOLO, USUARIO_AVERBACAO = USER,\n"
    u"       DATA_AVERBACAO = TO_DATE(:DATA, 'DD/MM/YYYY HH24:MI:SS'), SITUACAO_AVERBACAO = 'A'\n"
    u" WHERE ID_CTE = :ID_CTE";
// A trip order's row takes the number only when its insurer is also among the CT-e's own insurance
// rows; rows of other insurers keep what they had.
constexpr char16_t AverbacaoPedidos[] =
    u"UPDATE KORDA_FIS.CTE_VIAGEM_PEDIDO_SEGURO SET NUMERO_AVERBACAO = :PROTOCOLO\n"
    u" WHERE ID_CTE_VIAGEM_PEDIDO IN (SELECT VP.ID_CTE_VIAGEM_PEDIDO FROM KORDA_FIS.CTE_VIAGEM_PEDIDO VP\n"
    u"                                 WHERE VP.ID_CTE = :ID_CTE)\n"
    u"   AND ID_SEGURADORA IN (SELECT S.ID_SEGURADORA FROM KORDA_FIS.CTE_SEGURO S WHERE S.ID_CTE = "
    u":ID_CTE)";
// NOT EXISTS leaves out an MDF-e insurance that already carries this number, so storing the same
// answer again does not link it twice to the same insurance.
constexpr char16_t SeguroMDFeSemAverbacao[] =
    u"SELECT MS.ID_MDFE_SEGURO\n"
    u"  FROM KORDA_FIS.MDFE_DOCUMENTO MD\n"
    u"  JOIN KORDA_FIS.MDFE_SEGURO MS ON MS.ID_MDFE = MD.ID_MDFE\n"
    u" WHERE MD.ID_CTE = :ID_CTE\n"
    u"   AND NOT EXISTS (SELECT 1 FROM KORDA_FIS.MDFE_SEGURO_AVERBACAO MSA\n"
    u"                    WHERE MSA.ID_MDFE_SEGURO = MS.ID_MDFE_SEGURO AND MSA.NUMERO_AVERBACAO = "
    u":NUMERO_AVERBACAO)\n"
    u" ORDER BY MS.ID_MDFE_SEGURO";
constexpr char16_t insereAverbacao[] =
    u"BEGIN\n"
    u"  INSERT INTO KORDA_FIS.MDFE_SEGURO_AVERBACAO (ID_MDFE_SEGURO_AVERBACAO, ID_MDFE_SEGURO, "
    u"NUMERO_AVERBACAO)\n"
    u"  VALUES (KORDA_FIS.SQ_MDFE_SEGURO_AVERBACAO.NEXTVAL, :ID_MDFE_SEGURO, :NUMERO_AVERBACAO);\n"
    u"END;";
// Changes the state and leaves the stored XML alone. A cancelled CT-e that was endorsed before
// therefore still meets the pending query's XML condition, while one with no stored XML does not.
constexpr char16_t Pendente[] =
    u"UPDATE KORDA_FIS.CTE_SEGURO SET SITUACAO_AVERBACAO = 'P' WHERE ID_CTE = :ID_CTE";

QString texto(const char16_t* t)
{
    return QString::fromUtf16(t);
}

} // namespace averbacao_sql

TAverbacaoSeguroCTe::TAverbacaoSeguroCTe(EdocManagerCore& nucleo, TContextoAverbacao contexto)
    : m_nucleo(nucleo)
    , m_contexto(std::move(contexto))
    , m_Q_CtePendenteAverbacaoSeguro(std::make_unique<db::Query>(nucleo.banco()))
{
    // With this fallback the loop can call averbaCTe without testing it. The other two callbacks
    // may stay empty and are tested before each use.
    if (!m_contexto.averbaCTe)
        m_contexto.averbaCTe = [](uint8_t tipo, double id) { return AverbaCTe(tipo, id); };
    m_Q_CtePendenteAverbacaoSeguro->SQL.SetText(
        averbacao_sql::texto(averbacao_sql::CtePendenteAverbacaoSeguro));
}

// Defined here, where db::Query is a complete type: the header only forward-declares it, and the
// unique_ptr needs the full type to delete it.
TAverbacaoSeguroCTe::~TAverbacaoSeguroCTe() = default;

void TAverbacaoSeguroCTe::log(const QString& texto, const QColor& cor)
{
    m_nucleo.exibirLog(texto, cor);
}

void TAverbacaoSeguroCTe::btnAverbarSeguroClick(const std::function<db::Query&()>& selecionarCTe)
{
    if (m_nucleo.FSemControle) {
        ui::MessageDlg(QStringLiteral("Atenção! \"Não poder ser efetuada a Averbação do Documento Fiscal\"! "
                                      "Processo sem Controle."),
                       ui::mtWarning, ui::mbOK);
        // Raised outside the try block below, so that its handler cannot swallow the abort.
        rtl::Abort();
    }
    try {
        m_nucleo.limpaLog();
        log(QStringLiteral("Iniciando processo de Averbação Seguro CTe..."), Qt::black);
        // The caller's selection is taken inside the try as well, so a std::exception thrown while
        // selecting ends the click quietly.
        averbarSeguroCTe(selecionarCTe(), false);
    } catch (const std::exception&) {
        // The run logged what it could; the button reports nothing more.
    }
}

// An exception on one CT-e leaves the loop, so the remaining rows and the retry of the pending
// ones are skipped. Both paths call remarca, and the error is logged after it.
void TAverbacaoSeguroCTe::averbarSeguroCTe(db::Query& query, bool consultarStatus)
{
    std::vector<rtl::Variant> dados;
    // The keys are copied to memory now because the retry may reopen this very query over other
    // rows. An inactive query gives no keys here; processarAverbacaoCTes opens it later.
    if (m_contexto.remarcarSelecaoDada && query.Active())
        for (query.First(); !query.Eof(); query.Next())
            dados.push_back(query.FieldByName(QStringLiteral("ID_CTE")).Value());
    auto remarca = [&] {
        // Compares addresses: the core's selection is the query the retry reopens, so only then do
        // key list 1 and the rows need restoring. With any other query just the callback runs.
        if (m_contexto.remarcarSelecaoDada && &query == &m_nucleo.Q_CTeSelecionado()) {
            LimpaClausulaIn(1);
            for (const rtl::Variant& id : dados)
                InsereClausulaIn(1, id);
            query.Close();
            query.Open();
        }
        if (m_contexto.remarcarSelecaoCTe)
            m_contexto.remarcarSelecaoCTe(query);
    };
    try {
        // An inactive or empty query skips the status consult even when the caller asked for it.
        if (consultarStatus && query.Active() && !query.IsEmpty() && m_contexto.consultarStatusServicoCTe)
            m_contexto.consultarStatusServicoCTe();
        processarAverbacaoCTes(query);
        // Must come after the given query has been run to its end, because selecting the pending
        // CT-e may replace that query's rows. A cancellation that has just failed and been marked
        // 'P' can be picked up here and tried again in the same run.
        processarAverbacaoCTes(selecionarCTeAverbacaoPendente());
        remarca();
    } catch (const std::exception& e) {
        remarca();
        log(MensagemDe(e), Qt::red);
    }
}

void TAverbacaoSeguroCTe::processarAverbacaoCTes(db::Query& query)
{
    if (!query.Active())
        query.Open();
    // Starts from the first row, since copying the keys leaves the query at its end.
    for (query.First(); !query.Eof(); query.Next()) {
        // State 'C' sends type 1, a cancellation; any other state sends type 0, an endorsement.
        // The same flag later chooses which columns gravarRetornoAverbacao writes.
        const bool cancelamento = query.FieldByName(QStringLiteral("SITUACAO")).AsString() == u"C";
        const QString rotulo =
            cancelamento ? QStringLiteral("Cancelamento Averbação") : QStringLiteral("Averbado");
        const double id = query.FieldByName(QStringLiteral("ID_CTE")).AsFloat();
        const TXMLAverbacao r = m_contexto.averbaCTe(cancelamento ? 1 : 0, id);
        switch (r.tipoRetorno) {
        case TTipoRetorno::trAverbado:
            log(QString(), Qt::green);
            gravarRetornoAverbacao(r, cancelamento, id);
            log(QStringLiteral("Averbação Seguro. CTe ") + r.NumDoc + u' ' + rotulo +
                    QStringLiteral(" com Sucesso! Protocolo Averbação: ") + r.ProtocoloAverbacao,
                Qt::green);
            break;
        case TTipoRetorno::trErroAverbacao:
            log(QString(), Qt::red);
            // Code 001 is logged and nothing is stored, so the insurance rows keep their state.
            // The other error codes go on to be marked pending.
            if (r.CodigoErro == u"001") {
                log(QStringLiteral("Averbação Seguro. CTe ") + r.NumDoc + QStringLiteral(". Erro: ") +
                        r.CodigoErro + QStringLiteral(" | ") + r.DescCompletaErro,
                    Qt::red);
                break;
            }
            gravarRetornoAverbacao(r, cancelamento, id);
            log(QStringLiteral("Averbação Seguro. CTe ") +
                    query.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString() +
                    QStringLiteral(". Erro: ") + r.CodigoErro + QStringLiteral(" | ") + r.DescCompletaErro,
                Qt::red);
            break;
        // A test answer is stored just like a real success, because gravarRetornoAverbacao counts
        // both types as such.
        case TTipoRetorno::trTeste:
            log(QString(), Qt::green);
            gravarRetornoAverbacao(r, cancelamento, id);
            log(QStringLiteral("Averbação Seguro. CTe ") + r.NumDoc +
                    QStringLiteral(" Averbado com Sucesso! Protocolo Averbação: ") + r.ProtocoloAverbacao,
                Qt::green);
            break;
        // Neither case has an answer to store, so the loop moves on without a log entry.
        case TTipoRetorno::trNaoUtilizaWebService:
        case TTipoRetorno::trNaoPossuiSeguradora:
            break;
        }
    }
}

// Builds the text the updates read with the mask DD/MM/YYYY HH24:MI:SS. A blank date takes the
// server's date and time, and the insurer's hour is then ignored. For example, date 2024-03-05
// with a blank hour gives 05/03/2024 00:00:00. A date in another form passes through trimmed, so
// it must already be day/month/year.
QString TAverbacaoSeguroCTe::dataAverbacao(const TXMLAverbacao& retorno) const
{
    if (retorno.DataAverbacao.trimmed().isEmpty())
        return rtl::FormatDateTime(u"dd/mm/yyyy hh:nn:ss", DataHoraServidor());
    // The insurer writes its dates as year-month-day; the column reads
    // day/month/year, so that form is turned round rather than refused.
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    const QRegularExpressionMatch m = iso.match(retorno.DataAverbacao.trimmed());
    const QString dia = m.hasMatch() ? m.captured(3) + u'/' + m.captured(2) + u'/' + m.captured(1)
                                     : retorno.DataAverbacao.trimmed();
    const QString hora = retorno.HoraAverbacao.trimmed();
    return dia + u' ' + (hora.isEmpty() ? QStringLiteral("00:00:00") : hora);
}

// Success writes the CT-e's insurance rows first and then the links that depend on the kind of
// operation; failure only marks the CT-e pending. Both paths must reach commit, because the
// statements belong to one unit of work.
void TAverbacaoSeguroCTe::gravarRetornoAverbacao(const TXMLAverbacao& retorno, bool cancelamento,
                                                 double id_cte)
{
    const bool sucesso =
        retorno.tipoRetorno == TTipoRetorno::trAverbado || retorno.tipoRetorno == TTipoRetorno::trTeste;
    db::WorkUnit unidade(*m_nucleo.banco(), QStringLiteral("gravar_retorno_averbacao"));
    // Binds ID_CTE, the parameter shared by the statements made through it. The two blocks keyed
    // by other ids are built by hand further down.
    auto comando = [&](const char16_t* sql) {
        auto q = std::make_unique<db::Query>(m_nucleo.banco());
        q->SQL.SetText(averbacao_sql::texto(sql));
        q->ParamByName(QStringLiteral("ID_CTE")).SetAsFloat(id_cte);
        return q;
    };
    if (!sucesso) {
        comando(averbacao_sql::Pendente)->ExecSQL();
        unidade.commit();
        return;
    }
    const QString data = dataAverbacao(retorno);
    // Both statements take the same XML, PROTOCOLO and DATA parameters, so the binding below
    // serves either one.
    auto resposta = comando(cancelamento ? averbacao_sql::CancelamentoAverbado : averbacao_sql::Averbado);
    resposta->ParamByName(QStringLiteral("XML")).SetAsMemo(retorno.XML);
    resposta->ParamByName(QStringLiteral("PROTOCOLO")).SetAsString(retorno.ProtocoloAverbacao);
    resposta->ParamByName(QStringLiteral("DATA")).SetAsString(data);
    resposta->ExecSQL();
    if (cancelamento) {
        auto vinculo = comando(averbacao_sql::AverbacaoMDFeDoCTe);
        vinculo->ParamByName(QStringLiteral("NUMERO_AVERBACAO")).SetAsString(retorno.ProtocoloAverbacao);
        vinculo->Open();
        // No matching link is a normal outcome: the CT-e may not be on an insured MDF-e, and the
        // rest of the answer is still committed.
        if (!vinculo->IsEmpty()) {
            db::Query Q_ExcluiAverbacao(m_nucleo.banco());
            Q_ExcluiAverbacao.SQL.SetText(averbacao_sql::texto(averbacao_sql::ExcluiAverbacao));
            Q_ExcluiAverbacao.ParamByName(QStringLiteral("ID_MDFE_SEGURO_AVERBACAO"))
                .SetAsFloat(vinculo->Fields(0).AsFloat());
            Q_ExcluiAverbacao.ExecSQL();
        }
    } else {
        auto pedidos = comando(averbacao_sql::AverbacaoPedidos);
        pedidos->ParamByName(QStringLiteral("PROTOCOLO")).SetAsString(retorno.ProtocoloAverbacao);
        pedidos->ExecSQL();
        auto seguro = comando(averbacao_sql::SeguroMDFeSemAverbacao);
        seguro->ParamByName(QStringLiteral("NUMERO_AVERBACAO")).SetAsString(retorno.ProtocoloAverbacao);
        seguro->Open();
        // Empty when the CT-e is on no insured MDF-e or when those insurances already have the
        // number. Otherwise the first one found receives the link.
        if (!seguro->IsEmpty()) {
            db::Query Q_insereAverbacao(m_nucleo.banco());
            Q_insereAverbacao.SQL.SetText(averbacao_sql::texto(averbacao_sql::insereAverbacao));
            Q_insereAverbacao.ParamByName(QStringLiteral("ID_MDFE_SEGURO"))
                .SetAsFloat(seguro->Fields(0).AsFloat());
            Q_insereAverbacao.ParamByName(QStringLiteral("NUMERO_AVERBACAO"))
                .SetAsString(retorno.ProtocoloAverbacao);
            Q_insereAverbacao.ExecSQL();
        }
    }
    unidade.commit();
}

// Returns the core's own selection query, not the pending one, so its previous rows are gone for
// whoever else reads it. With nothing pending, key list 1 stays empty when the selection is
// reopened.
db::Query& TAverbacaoSeguroCTe::selecionarCTeAverbacaoPendente()
{
    LimpaClausulaIn(1);
    db::Query& pendentes = *m_Q_CtePendenteAverbacaoSeguro;
    pendentes.Close();
    pendentes.Open();
    // The pending query only supplies keys; the rows to process come from the selection, which is
    // closed and opened again so that it reads the new list.
    for (pendentes.First(); !pendentes.Eof(); pendentes.Next())
        InsereClausulaIn(1, pendentes.FieldByName(QStringLiteral("ID_CTE")).Value());
    db::Query& selecao = m_nucleo.Q_CTeSelecionado();
    selecao.Close();
    selecao.Open();
    return selecao;
}
