/*
 * Sends the later events of an MDF-e to the document-manager service and records the accepted ones
 * in the database. For cancellation, e-mail and export, a check first walks the selection and
 * aborts on a row in the wrong state; a second method then loops over the rows and calls the one
 * that handles a single document. Cancellation, closing and the added driver post their form
 * inside a work unit, which is committed once the reply passes and rolled back on an exception.
 * Cancellation also relies on shared state: the document type its check sets, and the
 * justification in DadosCancelamentoEdoc.
 */
#include "module/edoc_manager/mdfe/U_eDoc_OperacoesMDFe.h"

#include "module/edoc_manager/core/U_eDocCancelamentoDialogo.h"
#include "module/edoc_manager/core/U_eDoc_EnvioTexto.h"
#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/edoc_manager/cte/U_eDoc_SituacaoCTe.h"
#include "module/edoc_manager/mdfe/U_eDoc_ListasMDFe.h"
#include "module/edoc_manager/mdfe/U_eDoc_SituacaoMDFe.h"
#include "module/edoc_manager/nfe/U_eDoc_EnvioNFe.h"
#include "module/fiscal_docs/U_eDocCancelamento.h"
#include "module/framework/Excecao.h"
#include "module/framework/U_PesquisaGlobal5.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/db/WorkUnit.h"
#include "platform/net/HttpClient.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Dialogs.h"

#include <QPlainTextEdit>

#include <memory>
#include <optional>
#include <vector>

// Cleared before a cancellation is sent and filled as soon as the reply is parsed, so it also
// holds the text of a refused one.
QString UltimoRetornoCancelamentoMDFe;

namespace operacoes_mdfe {

// The event's date and time as the service wants it: the server's, with
// the connection's time zone.
#define MDFE_DATA_HORA_EVENTO                                                                                \
    "TO_CHAR(SYSDATE, 'YYYY-MM-DD') || 'T' || TO_CHAR(SYSDATE, 'HH24:MI:SS') || SESSIONTIMEZONE "            \
    "DATA_HORA_EVENTO"

// The macro's unprefixed literals join the u"" ones beside them into one char16_t string. With a
// session time zone of -03:00, 14:03 on 10 May 2024 gives DATA_HORA_EVENTO
// 2024-05-10T14:03:00-03:00. The left join keeps an MDF-e whose issuer state has no ESTADO row;
// its FUSO is then null.
constexpr char16_t CancelamentoMDFe[] =
    u"SELECT M.ID_MDFE, M.JUSTIFICATIVA_CANCELAMENTO, M.DATA_CANCELAMENTO, M.SITUACAO_MDFE, M.CHAVE_ACESSO,\n"
    u"       M.EMITENTE_CNPJ CNPJ,\n"
    u"       TO_CHAR(NVL(M.DATA_CANCELAMENTO, SYSDATE), 'DD/MM/YYYY HH24:MI:SS') DATA_CANCELAMENTO_MDFE,\n"
    u"       " MDFE_DATA_HORA_EVENTO ", ES.FUSO_HORARIO FUSO, M.NUMERO_PROTOCOLO PROTOCOLO\n"
    u"  FROM KORDA_FIS.MDFE M\n"
    u"  LEFT JOIN KORDA_MAT.ESTADO ES ON ES.UF = M.EMITENTE_UF\n"
    u" WHERE M.ID_MDFE = :ID_MDFE";
// Serves two events: closing reads all of its form from here, and the inclusion of a driver takes
// the event time and the authorisation protocol. DATA_ENCERRAMENTO_MDFE is the stored closing date
// or, while that is null, today's, as a date without time.
constexpr char16_t EncerramentoMDFe[] =
    u"SELECT M.ID_MDFE, M.DATA_ENCERRAMENTO, M.SITUACAO_MDFE, M.CHAVE_ACESSO, M.EMITENTE_CNPJ CNPJ,\n"
    u"       " MDFE_DATA_HORA_EVENTO ",\n"
    u"       TO_CHAR(NVL(M.DATA_ENCERRAMENTO, SYSDATE), 'YYYY-MM-DD') DATA_ENCERRAMENTO_MDFE,\n"
    u"       M.NUMERO_PROTOCOLO, M.EMITENTE_UF_CODIGO_IBGE, M.EMITENTE_MUNICIPIO_CODIGO, ES.FUSO_HORARIO\n"
    u"  FROM KORDA_FIS.MDFE M\n"
    u"  LEFT JOIN KORDA_MAT.ESTADO ES ON ES.UF = M.EMITENTE_UF\n"
    u" WHERE M.ID_MDFE = :ID_MDFE";
// Unlike the blocks of the situation functions this one has no COMMIT: it belongs to the work unit
// opened by cancelarMDFe, which commits or undoes it.
constexpr char16_t GravaCancelamento[] =
    u"BEGIN\n"
    u"  UPDATE KORDA_FIS.MDFE SET NUMERO_PROTOCOLO_CANCELAMENTO = :PROTOCOLO,\n"
    u"         JUSTIFICATIVA_CANCELAMENTO = :JUSTIFICATIVA, USUARIO_CANCELAMENTO = TRIM(USER),\n"
    u"         SITUACAO_MDFE = 'C'\n"
    u"   WHERE ID_MDFE = :ID_MDFE;\n"
    u"END;";
// MAX makes the subquery yield exactly one value however many configuration rows exist; with no
// driver function configured it is null and the search lists nobody. pesquisarCondutor refers to
// these columns by position, so their order matters.
constexpr char16_t PesquisaCondutor[] =
    u"SELECT F.CODIGO_FUNCIONARIO \"Código\", E.CPF_CNPJ \"CPF\", E.NOME \"Nome\"\n"
    u"  FROM KORDA_RH.FUNCIONARIO F\n"
    u"  JOIN KORDA_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE\n"
    u" WHERE F.CODIGO_FUNCAO = (SELECT MAX(C.CODIGO_FUNCAO_MOTORISTA) FROM KORDA.CONFIG_KORDA C)\n"
    u" ORDER BY F.CODIGO_FUNCIONARIO";
// Both the form sent to the service and the row written by gravarCondutorMDFe are filled from
// these three columns.
constexpr char16_t DadosCondutorMDFe[] = u"SELECT E.ID_ENTIDADE, E.CPF_CNPJ, E.NOME\n"
                                         u"  FROM KORDA_RH.FUNCIONARIO F\n"
                                         u"  JOIN KORDA_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE\n"
                                         u" WHERE F.CODIGO_FUNCIONARIO = :CODIGO";
constexpr char16_t GravaCondutor[] =
    u"INSERT INTO KORDA_FIS.MDFE_MOTORISTA (ID_MDFE_MOTORISTA, ID_MDFE, ID_ENTIDADE, NOME, CPF)\n"
    u"VALUES (KORDA_FIS.SQ_MDFE_MOTORISTA.NEXTVAL, :ID_MDFE, :ID_ENTIDADE, :NOME, :CPF)";
// Four sources of parties: recipients of the CT-e, recipients of the invoices, recipients typed on
// documents that have neither, and the issuer itself. The UNION drops a party found twice, so a
// customer with five invoices gets one message per address. DISTINCT works on the pair of entity
// and address: the same address registered for two entities comes out twice.
constexpr char16_t MDFeEmail[] =
    u"SELECT DISTINCT EE.ID_ENTIDADE, EE.EMAIL\n"
    u"  FROM KORDA_VEN.ENTIDADE_EMAIL EE\n"
    u" WHERE EE.TIPO_MAIL = 'FA'\n"
    u"   AND EE.ID_ENTIDADE IN (\n"
    u"       SELECT C.DESTINATARIO_ID_ENTIDADE FROM KORDA_FIS.MDFE_DOCUMENTO D\n"
    u"         JOIN KORDA_FIS.CTE C ON C.ID_CTE = D.ID_CTE\n"
    u"        WHERE D.ID_MDFE = :ID_MDFE\n"
    u"       UNION\n"
    u"       SELECT NF.ID_ENTIDADE_DEST FROM KORDA_FIS.MDFE_DOCUMENTO D\n"
    u"         JOIN KORDA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = D.ID_NOTA_FISCAL\n"
    u"        WHERE D.ID_MDFE = :ID_MDFE\n"
    u"       UNION\n"
    u"       SELECT D.DESTINATARIO_ID_ENTIDADE FROM KORDA_FIS.MDFE_DOCUMENTO D\n"
    u"        WHERE D.ID_MDFE = :ID_MDFE AND D.ID_CTE IS NULL AND D.ID_NOTA_FISCAL IS NULL\n"
    u"       UNION\n"
    u"       SELECT M.EMITENTE_ID_ENTIDADE FROM KORDA_FIS.MDFE M WHERE M.ID_MDFE = :ID_MDFE)\n"
    u" ORDER BY EE.EMAIL";

// The load list's master load list, else the load list itself.
#define MDFE_DO_ROMANEIO_OU_VIAGEM                                                                           \
    "(M.SEQUENCIAL_ROMANEIO = NVL((SELECT NVL(R.SEQUENCIAL_ROMANEIO_MESTRE, R.SEQUENCIAL_ROMANEIO)\n"        \
    "                                 FROM KORDA_VEN.ROMANEIO R\n"                                           \
    "                                WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO), "                  \
    ":SEQUENCIAL_ROMANEIO)\n"                                                                                \
    "        OR M.ID_CTE_VIAGEM = :ID_CTE_VIAGEM)"

using envio_manager::campo;
using envio_manager::texto;

void aviso(const QString& mensagem)
{
    ui::MessageDlg(mensagem, ui::mtWarning, ui::mbOK);
}

double id(db::Query& q)
{
    return q.FieldByName(QStringLiteral("ID_MDFE")).AsFloat();
}

// Copies the ids out before any event is sent, so that the loops of cancellation and closing don't
// depend on the selection's cursor while the documents change state.
std::vector<double> ids(db::Query& selecao)
{
    std::vector<double> r;
    for (selecao.First(); !selecao.Eof(); selecao.Next())
        r.push_back(id(selecao));
    return r;
}

// The query must name its key :ID_MDFE. It is left open on its first row, or empty when the id
// matches nothing, which the caller has to test.
void abre(db::Query& q, const char16_t* sql, double id_mdfe)
{
    q.SQL.SetText(texto(sql));
    q.ParamByName(QStringLiteral("ID_MDFE")).SetAsFloat(id_mdfe);
    q.Open();
}

constexpr char16_t SemSelecao[] = u"Atenção! Selecione uma MDFe para prosseguir! ";

// The document type the check hands the cancellation dialog.
QString TipoDocumentoCancelamento;

} // namespace operacoes_mdfe

// The condition resolves the load list to its master first. If list 50 has master 40, the MDF-e of
// 40 are found; if it has no master, or no such list exists, the inner value or the outer NVL
// falls back to 50. An MDF-e linked to the trip matches as well, whatever its load list.
QString operacoes_mdfe_sql::VerificaFatViaMDFe()
{
    return QStringLiteral("SELECT M.ID_MDFE FROM KORDA_FIS.MDFE M\n"
                          " WHERE " MDFE_DO_ROMANEIO_OU_VIAGEM);
}

QString operacoes_mdfe_sql::CancelamentoMDFe()
{
    return operacoes_mdfe::texto(operacoes_mdfe::CancelamentoMDFe);
}

QString operacoes_mdfe_sql::EncerramentoMDFe()
{
    return operacoes_mdfe::texto(operacoes_mdfe::EncerramentoMDFe);
}

QString operacoes_mdfe_sql::MDFeEmail()
{
    return operacoes_mdfe::texto(operacoes_mdfe::MDFeEmail);
}

// Built on the same condition as VerificaFatViaMDFe, so the list and the existence test agree on
// which MDF-e belong to a load list or trip.
QString operacoes_mdfe_sql::MDFeRomaneioViagem()
{
    return lista_mdfe_sql::MDFeDoRomaneioOuViagem(QStringLiteral(MDFE_DO_ROMANEIO_OU_VIAGEM));
}

// The core is held by reference and must outlive this object. The context's callbacks are
// optional: where cancelar or encerrar is set, it replaces this class's own method for each
// document.
TOperacoesMDFe::TOperacoesMDFe(EdocManagerCore& nucleo, TContextoEnvioMDFe contexto)
    : m_nucleo(nucleo)
    , m_contexto(std::move(contexto))
{
}

void TOperacoesMDFe::log(const QString& texto, const QColor& cor)
{
    m_nucleo.exibirLog(texto, cor);
}

// Does nothing when the context brings no status callback; the event is then sent without that
// step.
void TOperacoesMDFe::consultarStatus()
{
    if (m_contexto.consultarStatus)
        m_contexto.consultarStatus();
}

// Collects all the refused numbers before warning, so the user sees them in one message. With A
// and E accepted and rows 10 (A), 11 (C) and 12 (D), the text between the two parts is "11,12".
// The walk starts at the current row, so the caller must have the cursor at the start for the
// whole selection to be checked.
void TOperacoesMDFe::verificaSituacoes(db::Query& selecao, const QStringList& aceitas, const QString& antes,
                                       const QString& depois)
{
    QStringList numeros;
    int linhas = 0;
    for (; !selecao.Eof(); selecao.Next()) {
        ++linhas;
        if (!aceitas.contains(operacoes_mdfe::campo(selecao, "SITUACAO_MDFE")))
            numeros << operacoes_mdfe::campo(selecao, "NUMERO_MDFE");
    }
    // Back to the first row before either abort, so the cursor is not left at the end whatever the
    // outcome.
    selecao.First();
    if (!numeros.isEmpty()) {
        operacoes_mdfe::aviso(antes + numeros.join(u',') + depois);
        rtl::Abort();
    }
    // Reached with no refused numbers, which is also what an empty selection produces; the row
    // count tells the two apart.
    if (linhas == 0) {
        operacoes_mdfe::aviso(operacoes_mdfe::texto(operacoes_mdfe::SemSelecao));
        rtl::Abort();
    }
}

// Cancellation.

void TOperacoesMDFe::verificaSelecaoCancelamentoMDFe(db::Query& selecao)
{
    // gerenciaCancelamentoMDFe hands this value to the dialog, so the check has to run before it.
    operacoes_mdfe::TipoDocumentoCancelamento = QStringLiteral("0");
    verificaSituacoes(selecao, {QStringLiteral("A"), QStringLiteral("E")},
                      QStringLiteral("Não é permitido o cancelamento da(s) MDFe(s) "),
                      QStringLiteral(" pois somente é permitido o cancelamento de MDFe Autorizadas! "));
}

void TOperacoesMDFe::gerenciaCancelamentoMDFe(db::Query& selecao)
{
    // Declining the dialog ends here, before the status query and before any document is touched.
    if (!dialogoCancelamentoConfirmado(operacoes_mdfe::TipoDocumentoCancelamento))
        return;
    consultarStatus();
    // An exception from one document leaves the loop: the later ids are not tried and the
    // selection is not marked again. A document that is merely in the wrong state gives a warning
    // and the loop goes on.
    for (double id_mdfe : operacoes_mdfe::ids(selecao))
        m_contexto.cancelar ? m_contexto.cancelar(id_mdfe) : cancelarMDFe(id_mdfe);
    TEnvioMDFe(m_nucleo, m_contexto).remarcarSelecaoMDFe(selecao);
}

void TOperacoesMDFe::cancelarMDFe(double id_mdfe)
{
    db::Query mdfe(m_nucleo.banco());
    operacoes_mdfe::abre(mdfe, operacoes_mdfe::CancelamentoMDFe, id_mdfe);
    // The state is read again from the table rather than taken from the selection. The selection
    // check also lets E through, so a closed MDF-e is stopped here with a warning.
    if (mdfe.IsEmpty() || operacoes_mdfe::campo(mdfe, "SITUACAO_MDFE") != u"A") {
        operacoes_mdfe::aviso(
            QStringLiteral("Atenção! Somente é permitido cancelar uma MDFe na situação \"Autorizada\"!"));
        return;
    }
    // This update carries its own COMMIT and runs before the work unit opens, so the rollback
    // below does not undo it.
    setarSituacaoMDFeProcessamento(m_nucleo.banco(), id_mdfe);
    UltimoRetornoCancelamentoMDFe.clear();
    if (!DadosCancelamentoEdoc.cancelamento_nota)
        return;
    // Declared outside the try and filled inside it, so the handler can tell whether the unit was
    // opened. If opening it fails, there is nothing to roll back.
    std::optional<db::WorkUnit> unidade;
    try {
        log(QStringLiteral("Configurando Cancelamento..."), Qt::black);
        unidade.emplace(*m_nucleo.banco(), QStringLiteral("cancelamento_mdfe"));
        // Each value a field of its own: a justification with "&" or "="
        // reaches the service whole.
        const TCamposEdoc campos{
            {QStringLiteral("ChaveNota"), operacoes_mdfe::campo(mdfe, "CHAVE_ACESSO")},
            {QStringLiteral("Justificativa"), DadosCancelamentoEdoc.justificativa},
            {QStringLiteral("DHEvento"), operacoes_mdfe::campo(mdfe, "DATA_HORA_EVENTO")},
        };
        log(QStringLiteral("Carregando dados Cancelamento..."), Qt::black);
        log(QStringLiteral("Recebendo Retorno..."), Qt::black);
        const QString retorno =
            m_nucleo.transporte().postForm(QStringLiteral("/ManagerAPIWeb/mdfe/cancela"), campos);
        m_nucleo.validaException(retorno);
        // Writes the cancellation within the open unit; a refused status raises from here and
        // skips the commit.
        validaRetornoCancelamentoMDFe(retorno, id_mdfe);
        unidade->commit();
    } catch (const std::exception& e) {
        if (unidade)
            unidade->rollback();
        // Raised again with the same text after the rollback, so the caller's loop stops and the
        // user sees the cause.
        throw Excecao(MensagemDe(e));
    }
}

// The reply has the CT-e's cancellation layout, so the CT-e's parser splits it by the core's
// delimiter.
QString TOperacoesMDFe::validaRetornoCancelamentoMDFe(const QString& retorno, double id_mdfe)
{
    const TRetornoCancelamentoCTe lido = lerRetornoCancelamentoCTe(retorno, m_nucleo.delimitador());
    // Stored before the status is judged, so that the text of a refusal stays available after the
    // exception.
    UltimoRetornoCancelamentoMDFe = lido.texto;
    // Status 135 goes on to the update; any other one raises with the service's text and leaves
    // the row as it was.
    if (lido.status != u"135")
        throw Excecao(lido.texto);
    db::Query q(m_nucleo.banco());
    q.SQL.SetText(operacoes_mdfe::texto(operacoes_mdfe::GravaCancelamento));
    q.ParamByName(QStringLiteral("PROTOCOLO")).SetAsString(lido.protocolo);
    q.ParamByName(QStringLiteral("JUSTIFICATIVA")).SetAsString(DadosCancelamentoEdoc.justificativa);
    q.ParamByName(QStringLiteral("ID_MDFE")).SetAsFloat(id_mdfe);
    // Not committed here: a caller other than cancelarMDFe has to supply the work unit and its
    // commit.
    q.ExecSQL();
    log(QString(), Qt::green);
    log(lido.texto, Qt::green);
    return lido.status;
}

// Closing.

void TOperacoesMDFe::encerrarMDFeSelecionados(db::Query& selecao)
{
    // No check of the selection comes first; encerrarMDFe tests each document itself, warning
    // about one that is not authorised and going on to the next.
    consultarStatus();
    for (double id_mdfe : operacoes_mdfe::ids(selecao))
        m_contexto.encerrar ? m_contexto.encerrar(id_mdfe) : encerrarMDFe(id_mdfe);
    TEnvioMDFe(m_nucleo, m_contexto).remarcarSelecaoMDFe(selecao);
}

void TOperacoesMDFe::encerrarMDFe(double id_mdfe)
{
    db::Query mdfe(m_nucleo.banco());
    operacoes_mdfe::abre(mdfe, operacoes_mdfe::EncerramentoMDFe, id_mdfe);
    if (mdfe.IsEmpty() || operacoes_mdfe::campo(mdfe, "SITUACAO_MDFE") != u"A") {
        operacoes_mdfe::aviso(
            QStringLiteral("Atenção! Somente é permitido encerrar uma MDFe na situação \"Autorizada\"!"));
        return;
    }
    // Kept apart from the form because the same key is used again after the commit to query the
    // document's new state.
    const QString chave = operacoes_mdfe::campo(mdfe, "CHAVE_ACESSO");
    std::optional<db::WorkUnit> unidade;
    try {
        log(QStringLiteral("Configurando Encerramento..."), Qt::black);
        // Opened after the state test, so a refused document starts no unit. The form built next
        // is fixed to event sequence 1, and the place of closing is the issuer's state and
        // municipality, not the place where the trip ended.
        unidade.emplace(*m_nucleo.banco(), QStringLiteral("encerramento_mdfe"));
        // Closed where its issuer is.
        const TCamposEdoc campos{
            {QStringLiteral("ChaveNota"), chave},
            {QStringLiteral("DHEvento"), operacoes_mdfe::campo(mdfe, "DATA_HORA_EVENTO")},
            {QStringLiteral("NumProtocolo"), operacoes_mdfe::campo(mdfe, "NUMERO_PROTOCOLO")},
            {QStringLiteral("SequenciaEvento"), QStringLiteral("1")},
            {QStringLiteral("DataEncerramento"), operacoes_mdfe::campo(mdfe, "DATA_ENCERRAMENTO_MDFE")},
            {QStringLiteral("CodUfEncerramento"), operacoes_mdfe::campo(mdfe, "EMITENTE_UF_CODIGO_IBGE")},
            {QStringLiteral("CodMunicipioEncerramento"),
             operacoes_mdfe::campo(mdfe, "EMITENTE_MUNICIPIO_CODIGO")},
        };
        log(QStringLiteral("Carregando dados Encerramento..."), Qt::black);
        log(QStringLiteral("Recebendo Retorno..."), Qt::black);
        const QString retorno =
            m_nucleo.transporte().postForm(QStringLiteral("/ManagerAPIWeb/mdfe/encerra"), campos);
        m_nucleo.validaException(retorno);
        log(retorno, Qt::red);
        log(QStringLiteral("Processando retorno..."), Qt::black);
        unidade->commit();
        TEnvioMDFe envio(m_nucleo, m_contexto);
        // The event's reply does not set the closed state. The document is queried again by its
        // key, and setarSituacaoMDFeEncerrado writes the closing date and protocol only if that
        // answer says E; with another state the row stays unchanged.
        const TRetornoManager r = envio.consultarMDFePorChave(chave, id_mdfe);
        setarSituacaoMDFeEncerrado(m_nucleo.banco(), r);
        envio.exibirResultadoMDFe(r);
    } catch (const std::exception& e) {
        // Shown besides the exception raised below, because the details of the failure are in the
        // progress log.
        ui::MessageDlg(QStringLiteral("Ocorreu um erro durante o Encerramento da MDFe.\rVerifique a mensagem "
                                      "destacada em vermelho no campo \"Progresso\" !"),
                       ui::mtError, ui::mbOK);
        if (unidade)
            unidade->rollback();
        throw Excecao(MensagemDe(e));
    }
}

// A further driver.

rtl::Variant TOperacoesMDFe::pesquisarCondutor()
{
    // Uses the application's search form if it exists, else a temporary one. The pointer that owns
    // the temporary form is declared first, so the form lives until the choice has been returned.
    std::unique_ptr<TF_PesquisaGlobal5> proprio;
    TF_PesquisaGlobal5* pesquisa = F_PesquisaGlobal5;
    if (!pesquisa) {
        proprio = std::make_unique<TF_PesquisaGlobal5>();
        pesquisa = proprio.get();
    }
    // Searched by the CPF, "Contendo".
    return pesquisa->Open(operacoes_mdfe::texto(operacoes_mdfe::PesquisaCondutor), 1, 2, 3, pgWordSearch,
                          QString());
}

void TOperacoesMDFe::incluirCondutorMDFe(db::Query& selecao, const rtl::Variant& codigo)
{
    // A null code means the search was left without a choice; nothing is logged.
    if (codigo.isNull())
        return;
    db::Query condutor(m_nucleo.banco());
    condutor.SQL.SetText(operacoes_mdfe::texto(operacoes_mdfe::DadosCondutorMDFe));
    condutor.ParamByName(QStringLiteral("CODIGO")).SetValue(codigo);
    // Read once, ahead of the loop: the same driver row serves all the MDF-e of the selection, and
    // an unknown code stops before any of them is sent.
    condutor.Open();
    log(QStringLiteral("Configurando a Inserção do Condutor..."), Qt::black);
    if (condutor.IsEmpty()) {
        log(QStringLiteral("Condutor ") + codigo.toString() + QStringLiteral("não localizado..."), Qt::red);
        return;
    }
    // Run again so that the states tested in the loop are those now in the database, not those
    // from when the selection was first opened.
    selecao.Close();
    selecao.Open();
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        // Stops the loop instead of skipping the row. With states A, A, E the first two MDF-e get
        // the driver and keep it, and the third brings the warning.
        if (operacoes_mdfe::campo(selecao, "SITUACAO_MDFE") != u"A") {
            operacoes_mdfe::aviso(
                QStringLiteral("Atenção! Somente é permitido inserir um novo condutor para uma "
                               "MDFe na situação \"Autorizada\"!"));
            m_nucleo.limpaLog();
            break;
        }
        const double id_mdfe = operacoes_mdfe::id(selecao);
        std::optional<db::WorkUnit> unidade;
        try {
            log(QStringLiteral("Configurando a Inserção do Condutor..."), Qt::black);
            // One unit for each MDF-e: a failure on the third undoes only the third and ends the
            // loop, while the first two stay committed.
            unidade.emplace(*m_nucleo.banco(), QStringLiteral("condutor_mdfe"));
            db::Query evento(m_nucleo.banco());
            // Opened anew for each document, since the event time comes from the server's clock
            // and the protocol belongs to this MDF-e.
            operacoes_mdfe::abre(evento, operacoes_mdfe::EncerramentoMDFe, id_mdfe);
            const TCamposEdoc campos{
                {QStringLiteral("ChaveNota"), operacoes_mdfe::campo(selecao, "CHAVE_ACESSO")},
                {QStringLiteral("DHEvento"), operacoes_mdfe::campo(evento, "DATA_HORA_EVENTO")},
                {QStringLiteral("NumProtocolo"), operacoes_mdfe::campo(evento, "NUMERO_PROTOCOLO")},
                {QStringLiteral("SequenciaEvento"), QStringLiteral("1")},
                {QStringLiteral("Documento"), QStringLiteral("ICO")},
                {QStringLiteral("NomeCondutor"), operacoes_mdfe::campo(condutor, "NOME")},
                {QStringLiteral("CPFCondutor"), operacoes_mdfe::campo(condutor, "CPF_CNPJ")},
            };
            log(QStringLiteral("Carregando dados Condutor..."), Qt::black);
            log(QStringLiteral("Recebendo Retorno..."), Qt::black);
            const QString retorno =
                m_nucleo.transporte().postForm(QStringLiteral("/ManagerAPIWeb/mdfe/inccond"), campos);
            m_nucleo.validaException(retorno);
            // Comes after the reply's check, so a driver the service refused is not recorded
            // locally.
            gravarCondutorMDFe(condutor, id_mdfe);
            unidade->commit();
        } catch (const std::exception& e) {
            if (unidade)
                unidade->rollback();
            throw Excecao(MensagemDe(e));
        }
    }
}

// Needs the driver query open on its row, with the columns of DadosCondutorMDFe; closed or empty,
// nothing is written. It does not commit: incluirCondutorMDFe does so with its unit.
void TOperacoesMDFe::gravarCondutorMDFe(db::Query& condutor, double id_mdfe)
{
    if (!condutor.Active() || condutor.IsEmpty())
        return;
    db::Query q(m_nucleo.banco());
    q.SQL.SetText(operacoes_mdfe::texto(operacoes_mdfe::GravaCondutor));
    q.ParamByName(QStringLiteral("ID_MDFE")).SetAsFloat(id_mdfe);
    q.ParamByName(QStringLiteral("ID_ENTIDADE"))
        .SetValue(condutor.FieldByName(QStringLiteral("ID_ENTIDADE")).Value());
    q.ParamByName(QStringLiteral("NOME")).SetAsString(operacoes_mdfe::campo(condutor, "NOME"));
    q.ParamByName(QStringLiteral("CPF")).SetAsString(operacoes_mdfe::campo(condutor, "CPF_CNPJ"));
    q.ExecSQL();
}

// E-mail and export.

void TOperacoesMDFe::verificaSelecaoReenviarEmailMDFe(db::Query& selecao)
{
    // The accepted states differ from those of cancellation: a cancelled MDF-e may still be
    // mailed, a closed one (E) is refused.
    verificaSituacoes(
        selecao, {QStringLiteral("A"), QStringLiteral("C")}, QStringLiteral("Para a(s) mdfe(s) "),
        QStringLiteral(" selecionada(s) não é permitido envio de email! Somente é permitido enviar "
                       "e-mail de MDFes Autorizadas ou Canceladas! "));
}

void TOperacoesMDFe::gerenciaReenvioEmailsMDFe(db::Query& selecao)
{
    // enviarEmailMDFe logs its own errors, so a failure with one MDF-e does not keep the next ones
    // from being sent. Only a silent abort ends the loop.
    for (selecao.First(); !selecao.Eof(); selecao.Next())
        enviarEmailMDFe(operacoes_mdfe::campo(selecao, "CHAVE_ACESSO"),
                        int(selecao.FieldByName(QStringLiteral("ID_MDFE")).AsInteger()),
                        operacoes_mdfe::campo(selecao, "NUMERO_MDFE"));
}

void TOperacoesMDFe::enviarEmailMDFe(const QString& chave, int id_mdfe, const QString& numero)
{
    try {
        log(QStringLiteral("Configurando envio de email..."), Qt::black);
        log(QStringLiteral("Carregando parâmetros..."), Qt::black);
        db::Query email(m_nucleo.banco());
        operacoes_mdfe::abre(email, operacoes_mdfe::MDFeEmail, id_mdfe);
        // One post for each address. Without addresses the loop does not run and nothing is sent.
        // The try surrounds the whole loop: if the second of three addresses fails, the first has
        // been sent and the third is not tried.
        for (; !email.Eof(); email.Next()) {
            const QString endereco = operacoes_mdfe::campo(email, "EMAIL");
            const TCamposEdoc campos{
                {QStringLiteral("EmailDestinatario"), endereco},
                {QStringLiteral("ChaveNota"), chave},
                {QStringLiteral("EmailCCo"), QString()},
                {QStringLiteral("EmailCC"), QString()},
                {QStringLiteral("Assunto"),
                 QStringLiteral("Envio de Manifesto Eletrônico de Documentos Fiscais")},
                {QStringLiteral("Texto"),
                 QStringLiteral(
                     "Segue em anexo o XML e o PDF do Manifesto Eletrônico de Documentos Fiscais")},
                {QStringLiteral("AnexaPDF"), QStringLiteral("1")},
            };
            log(QStringLiteral("Enviando email..."), Qt::black);
            const QString resposta = m_nucleo.transporte().postTextoCodificado(
                QStringLiteral("/ManagerAPIWeb/mdfe/email"), campos);
            log(QStringLiteral("Recuperando retorno..."), Qt::black);
            m_nucleo.validaException(resposta);
            log(resposta + QStringLiteral("! MDFe: ") + numero + QStringLiteral(" ! Destinatário :") +
                    endereco,
                Qt::green);
        }
    } catch (const rtl::AbortException&) {
        // Must stay ahead of the general handler: an abort has to leave the method and end the
        // caller's loop, not be logged as an error and followed by the next document.
        throw;
    } catch (const std::exception& e) {
        m_nucleo.habilitarBotoes(true);
        log(MensagemDe(e), Qt::red);
    }
}

void TOperacoesMDFe::verificaSelecaoExportaXMLMDFe(db::Query& selecao)
{
    verificaSituacoes(
        selecao, {QStringLiteral("A"), QStringLiteral("C")}, QStringLiteral("O(s) MDFe(s) "),
        QStringLiteral(" selecionado(s) não podem ser exportados! Somente é permitido exportar XML "
                       "de MDFes Autorizados ou Cancelados! "));
}

void TOperacoesMDFe::gerenciaExportacaoMDFe(db::Query& selecao, const QString& caminho)
{
    // Walks the cursor itself, so exporting must not move the selection.
    for (selecao.First(); !selecao.Eof(); selecao.Next())
        exportarXmlMDFe(operacoes_mdfe::campo(selecao, "CHAVE_ACESSO"), caminho);
}

void TOperacoesMDFe::exportarXmlMDFe(const QString& chave, const QString& caminho)
{
    // The shared export routine gets the key, the path and a function that fetches the XML. That
    // function captures by reference and is valid only during this call. The key is encoded for
    // the query string before it joins the URL.
    exportarXmlDocumento(m_nucleo, chave, caminho, [&] {
        return m_nucleo.transporte().get(QStringLiteral("/ManagerAPIWeb/mdfe/xml?ChaveNota=") +
                                         QString::fromLatin1(net::managerQueryValue(chave)));
    });
}

// Observations.

void TOperacoesMDFe::validarSelecaoObservacoesMDFe(db::Query& selecao)
{
    // Unlike verificaSituacoes, this walk starts at the first row itself and counts instead of
    // collecting numbers. One MDF-e outside D refuses the whole selection: states D and A give a
    // total of 2 with 1 refused, and the abort follows.
    int total = 0;
    int foraDigitacao = 0;
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        ++total;
        if (operacoes_mdfe::campo(selecao, "SITUACAO_MDFE") != u"D")
            ++foraDigitacao;
    }
    selecao.First();
    // Tested first, since an empty selection also has no refused rows and would otherwise pass.
    if (total == 0) {
        operacoes_mdfe::aviso(QStringLiteral("Selecione um mdfe para prosseguir!"));
        rtl::Abort();
    }
    if (foraDigitacao > 0) {
        operacoes_mdfe::aviso(
            QStringLiteral("Somente é permitido alterar observações de MDFe em digitaçao!"));
        rtl::Abort();
    }
}

// The MDF-e of a load list or a trip.

bool TOperacoesMDFe::verificarMDFeRomaneioViagem(int sequencial_romaneio, int id_cte_viagem)
{
    // Any match counts, whatever its state: a cancelled or unfinished MDF-e also makes the answer
    // true.
    db::Query q(m_nucleo.banco());
    q.SQL.SetText(operacoes_mdfe_sql::VerificaFatViaMDFe());
    q.ParamByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).SetAsInteger(sequencial_romaneio);
    q.ParamByName(QStringLiteral("ID_CTE_VIAGEM")).SetAsInteger(id_cte_viagem);
    q.Open();
    return !q.IsEmpty();
}
