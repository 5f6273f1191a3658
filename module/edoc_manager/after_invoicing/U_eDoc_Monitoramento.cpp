/*
 * Selects load lists through key rows in KORDA.CLAUSULA_IN and passes them one by one to the
 * trip-monitoring and traceability integrations. The key rows must be in place before a sending or
 * cancelling method runs: key 1 holds invoice ids for two of the queries, key 14 load list numbers
 * for the third. Each of these methods reopens its own query, skips rows by flags, invoice counts
 * or monitoring state where the SQL has not already done so, makes the call and writes the outcome
 * to the manager's log. Exceptions are caught per row, but one raised while a query opens reaches
 * the caller.
 */
#include "module/edoc_manager/after_invoicing/U_eDoc_Monitoramento.h"

#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/framework/Excecao.h"
#include "module/integration/SafeTrace_Envio.h"
#include "module/integration/U_IntegracaoMonitoramentoViagens.h"
#include "module/integration/U_ViagemMonitoramento.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"

#include <QColor>
#include <QPushButton>
#include <QTextEdit>

#include <cstdint>
#include <exception>

namespace {

// A load list's invoices counted by state; a null state counts as 'G'.
QString contaNotas(const char* alias, const char* situacao)
{
    // Both arguments are spliced into the SQL as text, so they must be constants of this code and
    // not data. The subselect is tied to the outer row: contaNotas("R", "I") counts the invoices
    // in state 'I' whose load list number equals that of row R.
    return QStringLiteral("(SELECT COUNT(*) FROM KORDA_MAT.NOTA_SAIDA X WHERE X.SEQUENCIAL_ROMANEIO = ") +
           QString::fromLatin1(alias) + QStringLiteral(".SEQUENCIAL_ROMANEIO AND NVL(X.SITUACAO, 'G') = '") +
           QString::fromLatin1(situacao) + QStringLiteral("')");
}

// The load list (a transhipment by its master), whether it has
// transhipments and its pending and invoiced invoices, of load list R.
QString colunasRomaneio()
{
    // The CASE changes only the number that is reported; the two counts still look at R's own
    // invoices. Transhipment 205 of master 200 is returned as 200 with the counts of 205. The text
    // ends in a comma, so the query that embeds it must add at least one more column.
    return QStringLiteral(
               "       CASE WHEN NVL(R.TRANSBORDO_CARGA, 0) = 1 THEN R.SEQUENCIAL_ROMANEIO_MESTRE\n"
               "            ELSE R.SEQUENCIAL_ROMANEIO END SEQUENCIAL_ROMANEIO,\n"
               "       R.POSSUI_ROMANEIO_TRANSBORDO,\n       ") +
           contaNotas("R", "G") + QStringLiteral(" POSSUI_NOTA_PENDENTES,\n       ") + contaNotas("R", "I") +
           QStringLiteral(" POSSUI_NOTA_APROVADAS,\n");
}

// The left join keeps a load list without a carrier: its flag becomes 0 and the loops skip it.
// ORDER BY 2 sorts by position, so a column put before colunasRomaneio() would change the order.
// DISTINCT is applied to whole rows, not to the load list number alone.
QString SqlRomaneioEnvioXMLMonitoramento()
{
    return QStringLiteral(
               "SELECT DISTINCT NVL(T.UTILIZA_SISTEMA_MONITORAMENTO, 0) UTILIZA_SISTEMA_MONITORAMENTO,\n") +
           colunasRomaneio() +
           QStringLiteral(
               "       NVL(R.STATUS_MONITORAMENTO, 'P') STATUS_MONITORAMENTO, R.PROTOCOLO_ENVIO_MONI\n"
               "  FROM KORDA_VEN.ROMANEIO R\n"
               "  LEFT JOIN KORDA_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = "
               "R.SEQUENCIAL_TRANSPORTADORA\n"
               " WHERE R.SEQUENCIAL_ROMANEIO IN (SELECT NS.SEQUENCIAL_ROMANEIO FROM KORDA_MAT.NOTA_SAIDA NS\n"
               "        WHERE NS.ID_NOTA_FISCAL IN (SELECT NUMERO FROM KORDA.CLAUSULA_IN WHERE CHAVE = 1))\n"
               " ORDER BY 2");
}

// One participating customer is enough to select a load list. If load list 10 has invoices for a
// customer with the flag at 1 and another at 0, it comes back once, through the first. Invoices
// not in state 'I' do not select it.
const char16_t SqlRomaneioXMLSafeTrace[] =
    u"SELECT DISTINCT NS.SEQUENCIAL_ROMANEIO\n"
    u"  FROM KORDA_MAT.NOTA_SAIDA NS\n"
    u"  JOIN KORDA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = NS.CODIGO_CLIENTE\n"
    u" WHERE NS.ID_NOTA_FISCAL IN (SELECT NUMERO FROM KORDA.CLAUSULA_IN WHERE CHAVE = 1)\n"
    u"   AND NS.SITUACAO = 'I'\n"
    u"   AND NVL(CL.ATIVO_SAFE_TRACE, 0) = 1\n"
    u" ORDER BY NS.SEQUENCIAL_ROMANEIO";

// Key 14 carries load list numbers, so the filter is on ROMANEIO directly and not through the
// invoices as with key 1. The inner join drops load lists whose company has no parameter row, and
// a null LAYOUT_INTEGRACAO fails the IN test.
QString SqlRomaneioEnvioMonitoramentoViagem()
{
    return QStringLiteral(
               "SELECT DISTINCT NVL(P.UTILIZA_MONITORAMENTO_VIAGEM, 0) UTILIZA_MONITORAMENTO_VIAGEM,\n") +
           colunasRomaneio() +
           QStringLiteral(
               "       NVL(R.STATUS_MONITORAMENTO, 'P') STATUS_MONITORAMENTO\n"
               "  FROM KORDA_VEN.ROMANEIO R\n"
               "  JOIN KORDA_VEN.PARAMETROS P ON P.CODIGO_EMPRESA = R.CODIGO_EMPRESA\n"
               " WHERE R.SEQUENCIAL_ROMANEIO IN (SELECT NUMERO FROM KORDA.CLAUSULA_IN WHERE CHAVE = 14)\n"
               "   AND NVL(P.UTILIZA_MONITORAMENTO_VIAGEM, 0) = 1\n"
               "   AND P.LAYOUT_INTEGRACAO IN ('T', 'A')\n"
               " ORDER BY 2");
}

QString texto(const db::Query& q, const char* coluna)
{
    return q.FieldByName(QString::fromLatin1(coluna)).AsString();
}

double numero(const db::Query& q, const char* coluna)
{
    return q.FieldByName(QString::fromLatin1(coluna)).AsFloat();
}

// A trip still to send: 'P', or any other value compared as a number with 0
// ("0", "00", "0.0"); a text that is no number is not 0.
bool monitoramentoAEnviar(const QString& status)
{
    if (status == u"P")
        return true;
    bool numerico = false;
    const double valor = status.trimmed().toDouble(&numerico);
    return numerico && valor == 0;
}

QString romaneio(const db::Query& q)
{
    // Format 'f' with no decimals keeps every digit of the whole number. The default format has
    // six significant digits and would turn 1234567 into 1.23457e+06.
    return QString::number(numero(q, "SEQUENCIAL_ROMANEIO"), 'f', 0);
}

// Closing first makes Open run the SQL again, so the loops see the present key rows and monitoring
// states instead of an earlier result. First puts the cursor at the start for the loop that
// follows.
void reabre(db::Query& q)
{
    q.Close();
    q.Open();
    q.First();
}

} // namespace

// Only the SQL texts are set here; nothing is read until a method opens its query. The core is
// kept by reference and the owner widget by pointer, so both must outlive this object.
TMonitoramentoRomaneios::TMonitoramentoRomaneios(EdocManagerCore& nucleo, QWidget* Dono)
    : m_nucleo(nucleo)
    , m_dono(Dono)
    , m_envio(std::make_unique<db::Query>(nucleo.banco()))
    , m_safeTrace(std::make_unique<db::Query>(nucleo.banco()))
    , m_viagens(std::make_unique<db::Query>(nucleo.banco()))
{
    m_envio->SQL.SetText(SqlRomaneioEnvioXMLMonitoramento());
    m_safeTrace->SQL.SetText(QString::fromUtf16(SqlRomaneioXMLSafeTrace));
    m_viagens->SQL.SetText(SqlRomaneioEnvioMonitoramentoViagem());
}

// Defined here and not in the header because the unique_ptr members need the complete db::Query
// type to delete it, and the header only declares that type.
TMonitoramentoRomaneios::~TMonitoramentoRomaneios() = default;

// The row's cursor must stay where it is during the call, since both the callback and the failure
// text read the load list from q. Nothing derived from std::exception leaves this method, which is
// what lets the callers' loops go on.
void TMonitoramentoRomaneios::chamaMonitoramento(
    const db::Query& q, const QString& concluido, bool comMensagem,
    const std::function<void(std::int32_t& codigo, QString& mensagem)>& chamada)
{
    try {
        // Starting at -1 means that a call which returns without setting the code is logged as an
        // error, because only values above 0 count as success.
        std::int32_t codigo = -1;
        QString mensagem;
        chamada(codigo, mensagem);
        if (codigo <= 0) {
            m_nucleo.exibirLog(QStringLiteral("Erro: ") + mensagem, Qt::red);
        } else {
            // With comMensagem the message is joined to the closing text and then also logged on
            // its own line; a message "X" gives "Integração Viagem Cancelada! X" followed by "X".
            m_nucleo.exibirLog(comMensagem ? concluido + mensagem : concluido, Qt::green);
            m_nucleo.exibirLog(mensagem, Qt::green);
        }
    } catch (const std::exception& e) {
        m_nucleo.exibirLog(QStringLiteral("Falha ao enviar o XML da Viagem Monitoramento do Romaneio: ") +
                               romaneio(q) + QStringLiteral(". Erro: ") + MensagemDe(e),
                           Qt::red);
    }
}

void TMonitoramentoRomaneios::enviarRomaneiosMonitoramento()
{
    db::Query& q = *m_envio;
    reabre(q);
    const double empresa = m_nucleo.empresaAtual();
    for (; !q.Eof(); q.Next()) {
        // A load list with even one invoice still in state 'G' waits for a later run: flag 1,
        // status 'P' and 0 pending is sent, the same row with 2 pending is skipped. Only the
        // literal 'P' passes here; the numeric zeros that monitoramentoAEnviar accepts do not.
        if (numero(q, "UTILIZA_SISTEMA_MONITORAMENTO") != 1 || numero(q, "POSSUI_NOTA_PENDENTES") > 0 ||
            texto(q, "STATUS_MONITORAMENTO") != u"P")
            continue;
        m_nucleo.exibirLog(QStringLiteral(" "), Qt::black);
        m_nucleo.exibirLog(QStringLiteral("Iniciando o envio do XML da Viagem... Romaneio: ") + romaneio(q),
                           Qt::black);
        // The lambda captures by reference, which holds because it runs inside this call, before q
        // moves on. The sent and returned texts are local to it and dropped; only the code and the
        // message reach the log.
        chamaMonitoramento(q, QStringLiteral("Envio do XML Concluído!"), false,
                           [&](std::int32_t& codigo, QString& mensagem) {
                               QString envio, retorno;
                               EnviaViagemMonitoramento(envio, retorno, codigo, empresa,
                                                        numero(q, "SEQUENCIAL_ROMANEIO"), true, mensagem);
                           });
    }
}

void TMonitoramentoRomaneios::cancelarRomaneiosMonitoramento()
{
    db::Query& q = *m_envio;
    reabre(q);
    const double empresa = m_nucleo.empresaAtual();
    for (; !q.Eof(); q.Next()) {
        const QString status = texto(q, "STATUS_MONITORAMENTO");
        // Both counts must be 0: a sent trip is kept while its load list has an invoice in state
        // 'G' or 'I'. Status 'A' with 0 pending and 0 invoiced is cancelled; with 1 invoiced it is
        // left alone. The load list is still found because the query picks it through invoice rows
        // in any state.
        if (numero(q, "UTILIZA_SISTEMA_MONITORAMENTO") != 1 || numero(q, "POSSUI_NOTA_PENDENTES") > 0 ||
            (status != u"A" && status != u"M") || numero(q, "POSSUI_NOTA_APROVADAS") > 0)
            continue;
        m_nucleo.exibirLog(QString(), Qt::black);
        m_nucleo.exibirLog(QStringLiteral("Iniciando o cancelamento da Integração da Viagem..."), Qt::black);
        chamaMonitoramento(
            q, QStringLiteral("Integração Viagem Cancelada! "), true,
            [&](std::int32_t& codigo, QString& mensagem) {
                QString retorno;
                // The trip is identified by the protocol stored on the load list together with the
                // load list number as text. Both come from the current row, so the call must
                // finish before q advances.
                CancelaViagemMonitoramento(
                    std::int32_t(q.FieldByName(QStringLiteral("PROTOCOLO_ENVIO_MONI")).AsInteger()),
                    romaneio(q), QString(), empresa, retorno, codigo, true, mensagem);
            });
    }
}

// There is no test inside the loop because the query has already applied the invoice state and the
// customer flag.
void TMonitoramentoRomaneios::enviarRomaneiosSafeTrace()
{
    db::Query& q = *m_safeTrace;
    reabre(q);
    const double empresa = m_nucleo.empresaAtual();
    for (; !q.Eof(); q.Next()) {
        try {
            m_nucleo.exibirLog(QStringLiteral(" "), Qt::black);
            m_nucleo.exibirLog(QStringLiteral("Iniciando o envio do XML da Safe Trace... Romaneio: ") +
                                   romaneio(q),
                               Qt::black);
            QString xml;
            // A new sender is made for each load list. It reports failure by exception, so
            // reaching the next log line means success; the XML it fills in is not used here.
            TEnvioSafeTrace envio;
            envio.EnviaRomaneioSafeTrace(xml, true, empresa, numero(q, "SEQUENCIAL_ROMANEIO"));
            m_nucleo.exibirLog(QStringLiteral("Envio do XML Concluído!"), Qt::green);
        } catch (const std::exception&) {
            // The sender has stored the failure and queued its notice.
        }
    }
}

// Uses a query of its own, so a call does not disturb the rows of m_viagens. A company without a
// parameter row is treated like one with monitoring switched off.
bool TMonitoramentoRomaneios::utilizaMonitoramentoIntegracao(double codigoEmpresa) const
{
    db::Query q(m_nucleo.banco());
    q.SQL.SetText(QStringLiteral("SELECT NVL(UTILIZA_MONITORAMENTO_VIAGEM, 0) UTILIZA_MONITORAMENTO_VIAGEM,\n"
                                 "       LAYOUT_INTEGRACAO\n"
                                 "  FROM KORDA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    q.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsFloat(codigoEmpresa);
    q.Open();
    if (q.IsEmpty() || numero(q, "UTILIZA_MONITORAMENTO_VIAGEM") != 1)
        return false;
    const QString layout = texto(q, "LAYOUT_INTEGRACAO");
    return layout == u"T" || layout == u"A";
}

void TMonitoramentoRomaneios::enviarMonitoramentoViagens()
{
    db::Query& q = *m_viagens;
    reabre(q);
    // The heading is logged once when the query returns rows, even if the loop then skips all of
    // them.
    if (!q.IsEmpty())
        m_nucleo.exibirLog(QStringLiteral("Iniciando Integração"), Qt::black);
    for (; !q.Eof(); q.Next()) {
        // Status "0" or 'P' with no pending invoice goes on to the form; 'A' or one pending
        // invoice is skipped.
        if (numero(q, "UTILIZA_MONITORAMENTO_VIAGEM") != 1 || numero(q, "POSSUI_NOTA_PENDENTES") > 0 ||
            !monitoramentoAEnviar(texto(q, "STATUS_MONITORAMENTO")))
            continue;
        try {
            m_nucleo.exibirLog(QString(), Qt::black);
            TF_IntegracaoMonitoramentoViagens form(m_dono, m_nucleo.banco());
            F_IntegracaoMonitoramentoViagens = &form;
            // The global pointer refers to a form that lives only for this iteration. Locals are
            // destroyed in reverse order, so libera clears the pointer before the form goes, also
            // when an exception leaves the block.
            struct Libera {
                ~Libera() { F_IntegracaoMonitoramentoViagens = nullptr; }
            } libera;
            // The company and load list are set before FormShow and the send handler run, so that
            // both find them filled in.
            form.vCodigoEmpresa = int(m_nucleo.empresaAtual());
            form.vSequencialRomaneio = numero(q, "SEQUENCIAL_ROMANEIO");
            // An abort is caught here and not by the outer handler, so that control still reaches
            // the form's return text and logs it for this load list.
            try {
                form.FormShow(&form);
                form.btn_EnviaClick(form.btn_Envia);
            } catch (const rtl::AbortException&) {
                // The form has written why into its log.
            }
            const QString retorno = form.memoRetorno->toPlainText();
            if (form.vViagemFaturada) {
                m_nucleo.exibirLog(QStringLiteral("Envio da Integração Concluída!"), Qt::green);
                m_nucleo.exibirLog(retorno, Qt::green);
            } else {
                m_nucleo.exibirLog(QStringLiteral("Erro: ") + retorno, Qt::red);
            }
        } catch (const std::exception& e) {
            m_nucleo.exibirLog(
                QStringLiteral("Falha ao enviar o integração da Viagem Monitoramento do Romaneio: ") +
                    romaneio(q) + QStringLiteral(". Erro: ") + MensagemDe(e),
                Qt::red);
        }
    }
}
