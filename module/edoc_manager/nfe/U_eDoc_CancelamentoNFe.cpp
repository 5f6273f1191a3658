/*
 * Cancels NF-e and NFC-e documents at the authority and in the database, keeping the two in step.
 * gerenciaCancelamento shows the dialog once and hands each selected invoice to cancelarNFe, which
 * checks it, runs the database package, sends the request and, if accepted, stores the result
 * through setarSituacaoNFeCancelada. The answers travel in the global DadosCancelamentoEdoc and
 * the invoice's row in m_Q_cancelamento. m_canceladasNoBanco remembers which ids have passed the
 * package, so that it does not run twice within one cancellation.
 */
#include "module/edoc_manager/nfe/U_eDoc_CancelamentoNFe.h"
#include "module/edoc_manager/mdfe/U_eDoc_MDFeAtivo.h"

#include "module/edoc_manager/after_invoicing/U_eDoc_SupplierPay.h"
#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/edoc_manager/nfe/U_eDoc_SituacaoNFe.h"
#include "module/fiscal_docs/U_eDocCancelamento.h"
#include "module/framework/Excecao.h"
#include "module/framework/U_RotinasGlobais.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/db/WorkUnit.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/ParseDateTime.h"
#include "platform/ui/Dialogs.h"

#include <QPlainTextEdit>

#include <optional>

namespace cancelamento_nfe {

// An NF-e without a cancellation date gets the database server's current time. The date leaves as
// text, which the callers of cancelarNFeBanco convert with StrToDateTime.
constexpr char16_t Cancelamento[] =
    u"SELECT N.CHAVE_ACESSO, N.ID_NOTA_FISCAL, N.NUMERO_DOCUMENTO, N.SERIE, N.SITUACAO,\n"
    u"       N.JUSTIFICATIVA_CANCELAMENTO, N.DATA_EMISSAO,\n"
    u"       TO_CHAR(NVL(N.DATA_CANCELAMENTO, SYSDATE), 'DD/MM/YYYY HH24:MI:SS') DATA_CANCELAMENTO_NFE\n"
    u"  FROM KORDA_NFE.NOTA_FISCAL N\n"
    u" WHERE N.ID_NOTA_FISCAL = :ID_NOTA_FISCAL";
// cancelarNFeBanco binds these parameters by name, so a rename here has to be made there too.
constexpr char16_t CancelarNFeBanco[] =
    u"BEGIN\n"
    u"  KORDA.PKG_KORDA.SET_USUARIO(USER);\n"
    u"  KORDA_NFE.PKG_NOTA_FISCAL.CANCELAR_NFE(:id_nota_fiscal, :reimprime_nota, :justificativa, "
    u":data_cancelamento, :motivo_cancelamento, :id_recepcao_fisica, :sequencia_pedido_destino);\n"
    u"END;";
// The body of a block, without its outer BEGIN and END. Replication mode is switched off on both
// ways out: the inner handler does it before raising the error again, otherwise a failed update
// would leave the mode on.
constexpr char16_t NFeCancelada[] =
    u"  KORDA.PKG_RPL.ENABLE_REPLICATION_MODE;\n"
    u"  BEGIN\n"
    u"    UPDATE KORDA_NFE.NOTA_FISCAL\n"
    u"       SET xml_cancelamento = :xml_cancelamento,\n"
    u"           numero_protocolo_cancelamento = :numero_protocolo_cancelamento,\n"
    u"           situacao = 'C',\n"
    u"           data_cancelamento = TO_DATE(:data_cancelamento, 'dd/MM/YYYY HH24:MI:ss')\n"
    u"     WHERE id_nota_fiscal = :id_nota_fiscal;\n"
    u"  EXCEPTION\n"
    u"    WHEN OTHERS THEN\n"
    u"      KORDA.PKG_RPL.DISABLE_REPLICATION_MODE;\n"
    u"      RAISE;\n"
    u"  END;\n"
    u"  KORDA.PKG_RPL.DISABLE_REPLICATION_MODE;";
constexpr char16_t CaminhoCancela[] = u"/ManagerAPIWeb/nfe/cancela";

QString texto(const char16_t* t)
{
    return QString::fromUtf16(t);
}

QString campo(const db::Query& q, const char* nome)
{
    return q.FieldByName(QString::fromLatin1(nome)).AsString();
}

// A column of the selection's current row that the cancellation dialog
// fills per document (0 when the selection has no such column).
int valorDaLinha(db::Query& selecao, const char* nome)
{
    // A closed or empty selection, a missing column and a null value all give 0, which
    // valorCancelamento reads as no answer.
    if (!selecao.Active() || selecao.IsEmpty())
        return 0;
    db::Field* f = selecao.FindField(QString::fromLatin1(nome));
    return f && !f->IsNull() ? int(f->AsInteger()) : 0;
}

// The reception or destination order handed to the package: none when
// neither the dialog nor the row has one; the row's when the dialog
// answered per document.
rtl::Variant valorCancelamento(int guardado, int daLinha, bool porDocumento)
{
    if (guardado < 1 && daLinha < 1)
        return {};
    // With stored 12 and row 0, a single answer gives 12; with stored 0 and row 7, an answer per
    // document gives 7. Stored 0 and row 0 have already left above with an empty variant.
    return rtl::Variant(std::int64_t(porDocumento ? daLinha : guardado));
}

} // namespace cancelamento_nfe

TCancelamentoNFe::TCancelamentoNFe(EdocManagerCore& nucleo, TEnvioCancelamentoNFe envio)
    : m_nucleo(nucleo)
    , m_envio(std::move(envio))
    , m_Q_cancelamento(std::make_unique<db::Query>(nucleo.banco()))
{
    // Only the text is set here; abreCancelamento binds the id and opens the query for each
    // invoice.
    m_Q_cancelamento->SQL.SetText(cancelamento_nfe::texto(cancelamento_nfe::Cancelamento));
}

TCancelamentoNFe::~TCancelamentoNFe() = default;

void TCancelamentoNFe::log(const QString& texto, const QColor& cor)
{
    m_nucleo.exibirLog(texto, cor);
}

void TCancelamentoNFe::abreCancelamento(double id)
{
    db::Query& q = *m_Q_cancelamento;
    // Closed first so that Open runs the query again for the new id and reads the current state.
    q.Close();
    q.ParamByName(QStringLiteral("ID_NOTA_FISCAL")).SetAsFloat(id);
    q.Open();
}

bool TCancelamentoNFe::cancelamentoPermitido(db::Query& nota)
{
    // Only state A may be cancelled; an invoice that was not found is refused with the same
    // warning.
    if (nota.IsEmpty() || cancelamento_nfe::campo(nota, "SITUACAO") != u"A") {
        ui::MessageDlg(QStringLiteral("Atenção! Somente é permitido cancelar uma nota fiscal eletrônica na "
                                      "situação \"Autorizada\"!"),
                       ui::mtWarning, ui::mbOK);
        return false;
    }
    // The call also fills in the manifest's state, which the warning quotes to the user.
    if (QString situacaoMDFe;
        documentoEmMDFeAtivo(m_nucleo.banco(), 0,
                             nota.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat(), &situacaoMDFe)) {
        ui::MessageDlg(QStringLiteral("Atenção! A Nota Fiscal não poderá ser cancelada pois está ligada a um "
                                      "MDFe que está com a situação \"") +
                           situacaoMDFe + QStringLiteral("\"!"),
                       ui::mtWarning, ui::mbOK);
        return false;
    }
    return true;
}

void TCancelamentoNFe::cancelarNFeBanco(double id, rtl::TDateTime data_cancelamento)
{
    const TDadosCancelamentoEdoc& dados = DadosCancelamentoEdoc;
    // The fallback is this NF-e's own: it is never kept for the next one.
    QString justificativa = dados.justificativa;
    // The dialog's text comes first, then the justification stored with the NF-e, then a fixed
    // sentence. A text made of blanks counts as none.
    if (justificativa.trimmed().isEmpty()) {
        // The query must already stand on this NF-e's row; cancelarNFe and
        // setarSituacaoNFeCancelada both see to that before calling.
        const db::Query& nota = *m_Q_cancelamento;
        const db::Field* guardada = nota.Active() && !nota.IsEmpty()
                                        ? nota.FindField(QStringLiteral("JUSTIFICATIVA_CANCELAMENTO"))
                                        : nullptr;
        justificativa = guardada && !guardada->IsNull() ? guardada->AsString()
                                                        : QStringLiteral("Erro na Digitação da Nota Fiscal");
    }
    // The reception and destination order are taken from the selection's current row without a
    // search by id, so that row must be the invoice being cancelled when the answers are per
    // document.
    db::Query& selecao = m_nucleo.Q_NFeSelecionada();
    const bool porDocumento = F_eDocCancelamento && F_eDocCancelamento->vVariosDocumentosComLeitor;
    try {
        db::Query q(m_nucleo.banco());
        q.SQL.SetText(cancelamento_nfe::texto(cancelamento_nfe::CancelarNFeBanco));
        q.ParamByName(QStringLiteral("id_nota_fiscal")).SetAsFloat(id);
        q.ParamByName(QStringLiteral("reimprime_nota")).SetAsInteger(dados.reimprime);
        q.ParamByName(QStringLiteral("justificativa")).SetAsString(justificativa);
        q.ParamByName(QStringLiteral("data_cancelamento")).SetAsDateTime(data_cancelamento);
        q.ParamByName(QStringLiteral("motivo_cancelamento")).SetAsString(dados.motivo);
        q.ParamByName(QStringLiteral("id_recepcao_fisica"))
            .SetValue(cancelamento_nfe::valorCancelamento(
                dados.id_recepcao_produto, cancelamento_nfe::valorDaLinha(selecao, "ID_RECEPCAO_PRODUTO"),
                porDocumento));
        q.ParamByName(QStringLiteral("sequencia_pedido_destino"))
            .SetValue(cancelamento_nfe::valorCancelamento(
                dados.sequencial_pedido_destino,
                cancelamento_nfe::valorDaLinha(selecao, "SEQUENCIAL_PEDIDO_DESTINO"), porDocumento));
        q.ExecSQL();
    } catch (const std::exception& e) {
        throw Excecao(TraduzMensagemErro(MensagemDe(e)));
    }
    // Reached only when the package call succeeded. setarSituacaoNFeCancelada looks for this mark
    // and then leaves the package alone.
    m_canceladasNoBanco.insert(id);
}

void TCancelamentoNFe::setarSituacaoNFeCancelada(const QString& chave, const QString& protocolo,
                                                 const QString& data, double id)
{
    db::Query& nota = *m_Q_cancelamento;
    // cancelarNFe has normally opened this row already; it is read again only when the query is
    // closed, empty or on another invoice.
    if (!nota.Active() || nota.IsEmpty() ||
        nota.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat() != id)
        abreCancelamento(id);
    // Fetched before this method's unit of work opens, so a failure here has nothing of that unit
    // to undo.
    const QString xml =
        m_envio.xmlCancelamento ? m_envio.xmlCancelamento(chave) : m_nucleo.buscarXMLCancelamentoNFe(chave);
    // The business cancellation and the stored state are one unit of work: a
    // failure leaves neither, and the next consult of the cancelled NF-e
    // stores both. Inside a caller's transaction (the cancellation's own)
    // the unit is a savepoint that the caller commits.
    std::optional<db::WorkUnit> unidade;
    try {
        unidade.emplace(*m_nucleo.banco(), QStringLiteral("nfe_cancelada"));
        // Skipped when cancelarNFe has just run the package. It runs here for an NF-e that a
        // status query found cancelled, and for an NFC-e, for which cancelarNFe leaves the step
        // out.
        if (!m_canceladasNoBanco.count(id))
            cancelarNFeBanco(id, rtl::StrToDateTime(cancelamento_nfe::campo(nota, "DATA_CANCELAMENTO_NFE")));
        executaBlocoNFeNaTransacao(
            m_nucleo.banco(), cancelamento_nfe::texto(cancelamento_nfe::NFeCancelada),
            [&](db::Query& q) {
                q.ParamByName(QStringLiteral("xml_cancelamento")).SetAsMemo(xml);
                q.ParamByName(QStringLiteral("numero_protocolo_cancelamento")).SetAsString(protocolo);
                q.ParamByName(QStringLiteral("data_cancelamento")).SetAsString(data);
                q.ParamByName(QStringLiteral("id_nota_fiscal")).SetAsFloat(id);
            },
            QString());
        unidade->commit();
    } catch (const std::exception& e) {
        const QString mensagem = MensagemDe(e);
        unidade.reset();
        // The mark goes together with the undone work; if it stayed, a later attempt would skip
        // the package although its effect is gone.
        m_canceladasNoBanco.erase(id);
        throw Excecao(mensagem);
    }
    // The mark only links the package call to this point, so it is dropped on success as well.
    m_canceladasNoBanco.erase(id);
}

void TCancelamentoNFe::cancelarNFe(const QString& chave, double id)
{
    // Read afresh, because the check below decides on the state in this row.
    abreCancelamento(id);
    db::Query& nota = *m_Q_cancelamento;
    if (!cancelamentoPermitido(nota))
        return;
    db::Database& banco = *m_nucleo.banco();
    std::optional<db::WorkUnit> unidade;
    try {
        // The presence of the coupon callback is what tells an NFC-e from an NF-e in this method.
        const bool nfce = bool(m_envio.marcarCupomCancelado);
        // Written before the unit of work opens, so the rollback after a refusal does not take it
        // back.
        if (!nfce)
            setarSituacaoNFeProcessamento(&banco, id);
        if (!DadosCancelamentoEdoc.cancelamento_nota)
            return;
        log(QStringLiteral("Configurando Cancelamento..."), Qt::black);
        unidade.emplace(banco, QStringLiteral("cancelamento_nfe"));
        // The database goes first: if the package refuses, the exception ends the work before the
        // authority is asked, and if the authority refuses, the package's changes can still be
        // rolled back.
        if (!nfce)
            cancelarNFeBanco(id, rtl::StrToDateTime(cancelamento_nfe::campo(nota, "DATA_CANCELAMENTO_NFE")));
        log(QStringLiteral("Carregando dados Cancelamento..."), Qt::black);
        log(QStringLiteral("Recebendo Retorno..."), Qt::black);
        if (nfce)
            m_envio.marcarCupomCancelado(id);
        // A sender supplied by the caller replaces the service. Either way, just the letter C in
        // the reply counts as accepted.
        TRetornoManager r = m_envio.enviar ? m_envio.enviar(chave, id) : enviarAoServico(chave, id);
        if (r.situacao != u"C") {
            // Still authorised at the service: nothing of the cancellation
            // stays, and the NF-e waits in processing for the resolve (an
            // NFC-e stays authorised).
            unidade->rollback();
            // Emptied so that an error in the logging below does not make the handler roll back a
            // second time.
            unidade.reset();
            m_canceladasNoBanco.erase(id);
            const QColor cor = m_envio.recusaEmVermelho ? QColor(Qt::red) : QColor(Qt::green);
            log(QString(), cor);
            log(r.retorno_completo, cor);
            return;
        }
        setarSituacaoNFeCancelada(chave, r.protocoloCancelamento, r.dataCancelamento, id);
        unidade->commit();
        // Emptied before the Supplier Pay step: if that step fails, the handler finds no unit to
        // roll back and the accepted cancellation stays stored.
        unidade.reset();
        if (m_envio.supplierPay)
            TSupplierPay(m_nucleo).cancelarFaturamentoSupplierPay(id);
        log(QString(), Qt::green);
        log(r.retorno_completo, Qt::green);
    } catch (const rtl::AbortException&) {
        // An abort passes through without the error message below.
        throw;
    } catch (const std::exception& e) {
        const QString mensagem = MensagemDe(e);
        // Where the company uses NF-e, the user is pointed to the progress field; otherwise the
        // error text itself is part of the message.
        ui::MessageDlg(
            m_nucleo.empresaUtilizaNFe()
                ? QStringLiteral("Ocorreu um erro durante o cancelamento da NFe.\rVerifique a mensagem "
                                 "destacada em vermelho no campo \"Progresso\" !")
                : QStringLiteral("Ocorreu um erro durante o cancelamento da NFe.\rSegue abaixo o erro "
                                 "retornado.\r") +
                      mensagem,
            ui::mtError, ui::mbOK);
        // There is no unit when the failure came before it was opened or after it was committed.
        if (unidade)
            unidade->rollback();
        m_canceladasNoBanco.erase(id);
        throw Excecao(mensagem);
    }
}

TRetornoManager TCancelamentoNFe::enviarAoServico(const QString& chave, double id)
{
    db::Query& parametros = m_nucleo.Q_Parametros();
    // Without a parameter row the company's CNPJ and group are sent empty, and the request is
    // still made.
    const bool comParametros = parametros.Active() && !parametros.IsEmpty();
    const TCamposEdoc campos{
        {QStringLiteral("ChaveNota"), chave},
        {QStringLiteral("Justificativa"), DadosCancelamentoEdoc.justificativa},
        {QStringLiteral("CNPJ"), comParametros ? cancelamento_nfe::campo(parametros, "CNPJ") : QString()},
        {QStringLiteral("Grupo"),
         comParametros ? cancelamento_nfe::campo(parametros, "EDOC_GRUPO") : QString()},
    };
    const QString retorno =
        m_nucleo.transporte().postForm(cancelamento_nfe::texto(cancelamento_nfe::CaminhoCancela), campos);
    // Checks the raw reply before it is interpreted as a cancellation result on the next line.
    m_nucleo.validaException(retorno);
    return m_nucleo.validaRetornoCancelamento(retorno, chave, id);
}

bool TCancelamentoNFe::gerenciaCancelamento(db::Query& selecao, const QString& tipoDocumento)
{
    db::Query& vendas = m_nucleo.Q_ParametrosVendas();
    db::Query& parametros = m_nucleo.Q_Parametros();
    // Closed and opened again so that the sales parameters belong to the current company; without
    // a parameter row, company 0 is asked for.
    vendas.Close();
    vendas.ParamByName(QStringLiteral("CODIGO_EMPRESA"))
        .SetAsFloat(parametros.Active() && !parametros.IsEmpty()
                        ? parametros.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat()
                        : 0);
    vendas.Open();
    // Used when there is no global dialog yet. Being declared at this level, the local one lives
    // until the method returns and not just while it is shown.
    std::optional<TF_eDocCancelamento> proprio;
    TF_eDocCancelamento* dialogo = F_eDocCancelamento;
    if (!dialogo)
        dialogo = &proprio.emplace();
    // Cleared so that the text typed for an earlier cancellation is not offered for this one.
    dialogo->MemoJustificativaCancelamento->clear();
    dialogo->validaReimpressao(tipoDocumento);
    dialogo->ShowModal();
    // Leaves before an invoice is touched when the dialog was not confirmed.
    if (!DadosCancelamentoEdoc.cancelamento_nota)
        return false;
    // A company without a sales parameter row counts as not using NF-e, and its invoices are
    // cancelled as printed ones.
    const bool utilizaNFe =
        !vendas.IsEmpty() && vendas.FieldByName(QStringLiteral("UTILIZA_NFE")).AsInteger() != 0;
    // The one set of dialog answers serves the whole selection. A refusal inside cancelarNFe moves
    // on to the next invoice, while an exception leaves the loop: earlier cancellations stay and
    // later invoices are not tried.
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        const double id = selecao.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat();
        // The selection check announced it: an invoice with a return
        // occurrence is not cancelled.
        if (m_nucleo.VerificaBO(int(id)))
            continue;
        if (utilizaNFe)
            cancelarNFe(selecao.FieldByName(QStringLiteral("CHAVE_ACESSO")).AsString(), id);
        else
            cancelarNotaImpressa(id);
    }
    m_nucleo.remarcarSelecionados(selecao);
    // True says that the dialog was confirmed and the selection worked through, not that each
    // invoice was cancelled.
    return true;
}
