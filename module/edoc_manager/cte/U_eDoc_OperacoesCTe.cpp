/*
 * Cancels authorised CT-e, sends their e-mails again and exports their XML. For a cancellation,
 * cancelarCTeFacade checks and confirms the selection, gerenciaCancelamentoCTe shows the dialog
 * and collects the ids, and cancelarCTe handles one id at a time. The dialog's answers are read
 * from the shared DadosCancelamentoEdoc, so cancelarCTe depends on the dialog having run before
 * it. The database side runs in a unit of work that is committed only after the cancellation has
 * been accepted, and the stored state is completed after that commit.
 */
#include "module/edoc_manager/cte/U_eDoc_OperacoesCTe.h"

#include "module/edoc_manager/core/U_eDocCancelamentoDialogo.h"
#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/edoc_manager/cte/U_eDoc_SituacaoCTe.h"
#include "module/edoc_manager/mdfe/U_eDoc_MDFeAtivo.h"
#include "module/edoc_manager/nfe/U_eDoc_EnvioNFe.h"
#include "module/edoc_manager/prints/U_eDoc_Impressao.h"
#include "module/fiscal_docs/U_eDocCancelamento.h"
#include "module/framework/Excecao.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/db/WorkUnit.h"
#include "platform/net/HttpClient.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Dialogs.h"

#include <QPlainTextEdit>

#include <optional>

namespace operacoes_cte {

// The left joins keep the CT-e row when its company, state or category is missing, and a missing
// category counts as 0, not issued outside the system. The cancellation date is the stored one or
// else the database's current time, as text in the same day-first layout that
// setarSituacaoCTeCancelado turns back into a date.
constexpr char16_t CancelamentoCTe[] =
    u"SELECT C.ID_CTE, C.JUSTIFICATIVA_CANCELAMENTO, C.DATA_CANCELAMENTO, C.SITUACAO, C.CHAVE_ACESSO,\n"
    u"       KORDA.SO_NUMERO(C.EMITENTE_CNPJ) CNPJ,\n"
    u"       TO_CHAR(NVL(C.DATA_CANCELAMENTO, SYSDATE), 'DD/MM/YYYY HH24:MI:SS') DATA_CANCELAMENTO_CTE,\n"
    u"       ES.FUSO_HORARIO FUSO, NVL(CAT.DOCUMENTO_EMITIDO_FORA_SISTEMA, 0) EMITIDO_FORA_SISTEMA,\n"
    u"       C.NUMERO_PROTOCOLO PROTOCOLO\n"
    u"  FROM KORDA_FIS.CTE C\n"
    u"  LEFT JOIN KORDA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = C.CODIGO_EMPRESA\n"
    u"  LEFT JOIN KORDA_MAT.ESTADO ES ON ES.UF = EMP.UF\n"
    u"  LEFT JOIN KORDA_FIS.CATEGORIA_CTE CAT ON CAT.ID_CATEGORIA_CTE = C.ID_CATEGORIA_CTE\n"
    u" WHERE C.ID_CTE = :ID_CTE";
// There is no COMMIT in this block, unlike the state blocks of situacao_cte: the work must stay
// pending so that cancelarCTe can still roll it back when the service refuses.
constexpr char16_t CancelarCTeBanco[] =
    u"BEGIN\n"
    u"  KORDA.PKG_KORDA.SET_USUARIO(USER);\n"
    u"  KORDA_FIS.PKG_CTE.CANCELAR_CTE(:ID_CTE, :DATA_CANCELAMENTO, 'C');\n"
    u"END;";
// Only the existence of a row matters, not the selected value: one title with an amount received
// above zero is enough.
constexpr char16_t TituloRecebido[] =
    u"SELECT 1 FROM KORDA_FIS.CTE_TITULO_RECEBER T\n"
    u" WHERE T.ID_CTE = :ID_CTE\n"
    u"   AND KORDA_FIN.PKG_TITULO_RECEBER.VALOR_RECEBIDO_TODOS(T.SEQUENCIAL_TITULO_RECEBER) > 0";

QString texto(const char16_t* t)
{
    return QString::fromUtf16(t);
}

void aviso(const QString& mensagem)
{
    ui::MessageDlg(mensagem, ui::mtWarning, ui::mbOK);
}

QString campo(db::Query& q, const char* nome)
{
    return q.FieldByName(QString::fromLatin1(nome)).AsString();
}

} // namespace operacoes_cte

bool cteTemTituloRecebido(db::Database* banco, double id_cte)
{
    db::Query q(banco);
    q.SQL.SetText(operacoes_cte::texto(operacoes_cte::TituloRecebido));
    q.ParamByName(QStringLiteral("ID_CTE")).SetAsFloat(id_cte);
    q.Open();
    // A CT-e without titles also gives no row, and so counts as having received nothing.
    return !q.IsEmpty();
}

TOperacoesCTe::TOperacoesCTe(EdocManagerCore& nucleo, TContextoEnvioCTe contexto,
                             TPoliticaCancelamentoCTe politica)
    : m_nucleo(nucleo)
    , m_contexto(std::move(contexto))
    , m_politica(std::move(politica))
{
}

void TOperacoesCTe::log(const QString& texto, const QColor& cor)
{
    m_nucleo.exibirLog(texto, cor);
}

void TOperacoesCTe::cancelarCTeBanco(double id_cte, const QString& data_cancelamento)
{
    db::Query q(m_nucleo.banco());
    q.SQL.SetText(operacoes_cte::texto(operacoes_cte::CancelarCTeBanco));
    q.ParamByName(QStringLiteral("ID_CTE")).SetAsFloat(id_cte);
    q.ParamByName(QStringLiteral("DATA_CANCELAMENTO")).SetAsString(data_cancelamento);
    q.ExecSQL();
}

// Runs three refusals first (situation, active MDF-e, received title), each of which returns
// before anything is written. Then one of three routes finishes the job: database only for a CT-e
// issued elsewhere, the policy's event when there is one, or the service's form post. A refusal
// returns normally, so a batch goes on with the next CT-e; an exception is raised again and ends
// the batch.
void TOperacoesCTe::cancelarCTe(double id_cte)
{
    db::Query cte(m_nucleo.banco());
    cte.SQL.SetText(operacoes_cte::texto(operacoes_cte::CancelamentoCTe));
    cte.ParamByName(QStringLiteral("ID_CTE")).SetAsFloat(id_cte);
    cte.Open();
    // An unknown id gets the same warning as a wrong situation. The emptiness test comes first so
    // that SITUACAO is not read from an empty result.
    if (cte.IsEmpty() || operacoes_cte::campo(cte, "SITUACAO") != u"A") {
        operacoes_cte::aviso(QStringLiteral("Atenção! Somente é permitido cancelar uma CTe na situação "
                                            "\"Autorizada\"!"));
        return;
    }
    if (QString situacaoMDFe; documentoEmMDFeAtivo(m_nucleo.banco(), id_cte, 0, &situacaoMDFe)) {
        operacoes_cte::aviso(QStringLiteral("Atenção! O CTe não poderá ser cancelado pois está ligado a um "
                                            "MDFe que está com a situação \"") +
                             situacaoMDFe + QStringLiteral("\"!"));
        return;
    }
    if (cteTemTituloRecebido(m_nucleo.banco(), id_cte)) {
        operacoes_cte::aviso(
            QStringLiteral("Atenção! O CTe não poderá ser cancelado pois existe titulo receber "
                           "baixado. Por favor cancele a baixa do Titulo se quiser continuar o "
                           "Cancelamento!") +
            m_politica.fimAvisoTituloRecebido);
        return;
    }
    const QString chave = operacoes_cte::campo(cte, "CHAVE_ACESSO");
    // One text serves both cancelarCTeBanco and, for a CT-e issued elsewhere, the final state, so
    // the package and the CT-e row receive the same moment.
    const QString data = operacoes_cte::campo(cte, "DATA_CANCELAMENTO_CTE");
    const bool foraSistema = cte.FieldByName(QStringLiteral("EMITIDO_FORA_SISTEMA")).AsInteger() != 0;
    // This block has its own COMMIT, so it must run before the unit of work below is opened;
    // inside the unit it would make the pending cancellation permanent.
    setarSituacaoCTeProcessamento(m_nucleo.banco(), id_cte);
    if (!DadosCancelamentoEdoc.cancelamento_nota)
        return;
    // A reference, not a copy: cancelarPorEvento reads the justification from the shared object,
    // so the default chosen here has to be written there. The dialog's text wins, then the one
    // stored in the CT-e, then the fixed sentence; a text of blanks counts as none.
    TDadosCancelamentoEdoc& dados = DadosCancelamentoEdoc;
    if (dados.justificativa.trimmed().isEmpty())
        dados.justificativa = cte.FieldByName(QStringLiteral("JUSTIFICATIVA_CANCELAMENTO")).IsNull()
                                  ? QStringLiteral("Erro na Digitação da Nota Fiscal")
                                  : operacoes_cte::campo(cte, "JUSTIFICATIVA_CANCELAMENTO");
    // Declared outside the try so that the handler can reach it, and optional because an error may
    // come before the unit is opened.
    std::optional<db::WorkUnit> unidade;
    try {
        log(QStringLiteral("Configurando Cancelamento..."), Qt::black);
        unidade.emplace(*m_nucleo.banco(), QStringLiteral("cancelamento_cte"));
        // The package goes first: if it rejects the CT-e, nothing has been sent yet, and if the
        // service refuses later, this work can still be rolled back.
        cancelarCTeBanco(id_cte, data);
        if (foraSistema) {
            // Issued by another system, the service has no such CT-e: the
            // database's cancellation is the whole of it.
            unidade->commit();
            // Follows the commit because the state block commits by itself. "N" leaves out the
            // package call that "R" would add, since cancelarCTeBanco has already made it; the XML
            // is empty because no event exists.
            setarSituacaoCTeCancelado(m_nucleo.banco(), id_cte, QString(), data, QStringLiteral("N"));
            return;
        }
        if (m_politica.enviarEvento) {
            const TEventoCancelamentoCTe evento = cancelarPorEvento(id_cte, chave, cte);
            unidade->commit();
            // The recorded event has already set 'C', protocol and justification; this adds the
            // event's XML and its registration date, which replaces the date read at the start.
            setarSituacaoCTeCancelado(m_nucleo.banco(), id_cte, evento.xml, evento.dataCancelamento,
                                      QStringLiteral("N"));
            return;
        }
        db::Query& parametros = m_nucleo.Q_Parametros();
        // Closed or empty parameters are not an error here: the group is then sent empty.
        const QString grupo = parametros.Active() && !parametros.IsEmpty()
                                  ? parametros.FieldByName(QStringLiteral("EDOC_GRUPO")).AsString()
                                  : QString();
        const TCamposEdoc campos{
            {QStringLiteral("ChaveNota"), chave},
            {QStringLiteral("Justificativa"), dados.justificativa},
            {QStringLiteral("fuso"), operacoes_cte::campo(cte, "FUSO")},
            {QStringLiteral("CNPJ"), operacoes_cte::campo(cte, "CNPJ")},
            {QStringLiteral("Grupo"), grupo},
        };
        log(QStringLiteral("Carregando dados Cancelamento..."), Qt::black);
        log(QStringLiteral("Recebendo Retorno..."), Qt::black);
        const QString retorno =
            m_nucleo.transporte().postForm(QStringLiteral("/ManagerAPIWeb/cte/cancela"), campos);
        m_nucleo.validaException(retorno);
        const TRetornoCancelamentoCTe lido = lerRetornoCancelamentoCTe(retorno, m_nucleo.delimitador());
        // The same two statuses that gravarRetornoCancelamentoCTe accepts. With any other, for
        // example "999", the package's work is undone, the reply's text goes to the log in red and
        // the method returns without raising.
        if (lido.status != u"101" && lido.status != u"135") {
            unidade->rollback();
            log(QString(), Qt::green);
            log(lido.texto, Qt::red);
            return;
        }
        TEnvioCTe envio(m_nucleo, m_contexto);
        // Called before the commit, so an exception from it still reaches the rollback below.
        envio.validaRetornoCancelamentoCTe(retorno, id_cte);
        unidade->commit();
        envio.setarSituacaoCTeCancelado(id_cte, chave, QStringLiteral("N"));
    } catch (const std::exception& e) {
        ui::MessageDlg(QStringLiteral("Ocorreu um erro durante o cancelamento da CTe.\rVerifique a mensagem "
                                      "destacada em vermelho no campo \"Progresso\" !"),
                       ui::mtError, ui::mbOK);
        if (unidade)
            unidade->rollback();
        // Raised again with the message only: cancelarCTeFacade catches it and writes it in red to
        // the log, where the dialog above sends the user.
        throw Excecao(MensagemDe(e));
    }
}

TEventoCancelamentoCTe TOperacoesCTe::cancelarPorEvento(double id_cte, const QString& chave, db::Query& cte)
{
    log(QStringLiteral("Carregando dados Cancelamento..."), Qt::black);
    log(QStringLiteral("Recebendo Retorno..."), Qt::black);
    const TEventoCancelamentoCTe evento =
        m_politica.enviarEvento({chave, operacoes_cte::campo(cte, "PROTOCOLO"),
                                 DadosCancelamentoEdoc.justificativa, operacoes_cte::campo(cte, "FUSO")});
    // Raises evento.texto when the status is neither 101 nor 135, so the green lines below are
    // reached only for an accepted event. It writes inside the unit opened by cancelarCTe, which
    // commits after this method returns.
    gravarRetornoCancelamentoCTe(m_nucleo.banco(), {evento.protocolo, evento.status, evento.texto}, id_cte,
                                 DadosCancelamentoEdoc.justificativa);
    log(QString(), Qt::green);
    log(evento.texto, Qt::green);
    return evento;
}

void TOperacoesCTe::cancelarCTeFacade(db::Query& selecao, const std::function<void(db::Query&)>& averbar)
{
    // This object and the next need their names: they live until the function is left by whatever
    // path, while a nameless temporary would end on its own line.
    const TEscopoCancelamentoEdoc respostas;
    const TReabilitaBotoesEdoc reabilita{m_nucleo};
    // Stands outside the try, so an exception from the check goes straight to the caller and the
    // selection is not reopened.
    verificaSelecaoCancelamentoCTe(selecao);
    if (ui::MessageDlg(QStringLiteral("Deseja realmente Cancelar esta(s) CTe(s)?"), ui::mtConfirmation,
                       ui::mbYesNo) != ui::mrYes)
        return;
    QString erro;
    // The outcome is kept in these two variables instead of leaving at once, because the selection
    // must be reopened and `averbar` called in every case. A null `erro` means that no exception
    // was caught.
    bool abortado = false;
    try {
        abreParametrosVendasDocumentoAtual(m_nucleo);
        m_nucleo.limpaLog();
        m_nucleo.habilitarBotoes(false);
        gerenciaCancelamentoCTe(selecao);
    } catch (const rtl::AbortException&) {
        abortado = true;
    } catch (const std::exception& e) {
        erro = MensagemDe(e);
    }
    selecao.Close();
    selecao.Open();
    averbar(selecao);
    // The abort was only postponed: it is raised again here, once the refresh and `averbar` are
    // done.
    if (abortado)
        rtl::Abort();
    if (!erro.isNull()) {
        // Only the error path needs this call, as gerenciaCancelamentoCTe makes it itself when its
        // loop reaches the end.
        TEnvioCTe(m_nucleo, m_contexto).remarcarSelecaoCTe(selecao);
        log(QString(), Qt::red);
        log(erro, Qt::red);
    }
}

bool TOperacoesCTe::gerenciaCancelamentoCTe(db::Query& selecao)
{
    if (!dialogoCancelamentoConfirmado(QStringLiteral("0")))
        return false;
    if (m_contexto.consultarStatusServico)
        m_contexto.consultarStatusServico();
    // All ids are copied before the first cancellation, so the loop that changes the CT-e does not
    // depend on the selection's cursor.
    std::vector<double> ids;
    for (selecao.First(); !selecao.Eof(); selecao.Next())
        ids.push_back(selecao.FieldByName(QStringLiteral("ID_CTE")).AsFloat());
    for (double id : ids)
        cancelarCTe(id);
    TEnvioCTe(m_nucleo, m_contexto).remarcarSelecaoCTe(selecao);
    return true;
}

TDestinatarioEmailCTe destinatarioEmailCTe(db::Query& selecao)
{
    static const char* const papeis[] = {"REMETENTE", "EXPEDIDOR", "RECEBEDOR", "DESTINATARIO", "TOMADOR"};
    const db::Field& papel = selecao.FieldByName(QStringLiteral("TOMADOR_PAPEL"));
    // Null becomes -1 and so falls outside the range like any unknown role. Role 3, for example,
    // gives the prefix DESTINATARIO and reads DESTINATARIO_ID_ENTIDADE and
    // DESTINATARIO_RAZAO_SOCIAL.
    const int p = papel.IsNull() ? -1 : int(papel.AsInteger());
    TDestinatarioEmailCTe d;
    if (p >= 0 && p <= 4) {
        const QString prefixo = QString::fromLatin1(papeis[p]);
        d.entidade = selecao.FieldByName(prefixo + QStringLiteral("_ID_ENTIDADE")).AsFloat();
        d.nome = selecao.FieldByName(prefixo + QStringLiteral("_RAZAO_SOCIAL")).AsString();
    }
    return d;
}

void TOperacoesCTe::gerenciaReenvioEmailsCte(db::Query& selecao)
{
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        const TDestinatarioEmailCTe d = destinatarioEmailCTe(selecao);
        enviarEmailCTe(operacoes_cte::campo(selecao, "CHAVE_ACESSO"), d.nome,
                       operacoes_cte::campo(selecao, "NUMERO_DOCUMENTO"), d.entidade);
    }
}

void TOperacoesCTe::enviarEmailCTe(const QString& chave, const QString& nome, const QString& numero,
                                   double entidade)
{
    // The texts fill the structure by position, so two swapped strings would still compile and end
    // up in the wrong place of the message.
    enviarEmailDocumento(
        m_nucleo,
        {QStringLiteral("/ManagerAPIWeb/cte/email"),
         QStringLiteral("Envio de Conhecimento Transporte Eletrônico CT-e: "),
         QStringLiteral("Segue em anexo o XML e o PDF do Conhecimento Transporte Eletrônico"),
         QStringLiteral("Não existe email cadastrado para destinatário: "), QStringLiteral(", cte :"),
         QStringLiteral("! CTe: ")},
        chave, nome, numero, entidade);
}

void TOperacoesCTe::gerenciaExportacaoCTe(db::Query& selecao, const QString& caminho)
{
    for (selecao.First(); !selecao.Eof(); selecao.Next())
        exportarXmlCTe(operacoes_cte::campo(selecao, "CHAVE_ACESSO"), caminho);
}

void TOperacoesCTe::exportarXmlCTe(const QString& chave, const QString& caminho)
{
    exportarXmlDocumento(m_nucleo, chave, caminho, [&] {
        db::Query& parametros = m_nucleo.Q_Parametros();
        // Reopening reads the parameters as they are now; a closed query stays closed, and group
        // and CNPJ then go empty.
        if (parametros.Active()) {
            parametros.Close();
            parametros.Open();
        }
        const bool comParametros = parametros.Active() && !parametros.IsEmpty();
        const QString grupo =
            comParametros ? parametros.FieldByName(QStringLiteral("EDOC_GRUPO")).AsString() : QString();
        const QString cnpj =
            comParametros ? parametros.FieldByName(QStringLiteral("CNPJ")).AsString() : QString();
        return m_nucleo.transporte().get(
            QStringLiteral("/ManagerAPIWeb/cte/xml?Grupo=") +
            QString::fromLatin1(net::managerQueryValue(grupo)) + QStringLiteral("&CNPJ=") +
            QString::fromLatin1(net::managerQueryValue(cnpj)) + QStringLiteral("&chavenota=") +
            QString::fromLatin1(net::managerQueryValue(chave)));
    });
}
