// The cancellation and closing events of an authorised manifest through the
// MDF-e component. The selection checks, the dialog and the walk over the
// selection are the shared MDF-e tab's; each event runs in a transaction
// of the shared connection that it starts when none is open.
#include "module/edoc_manager/core/U_eDocCancelamentoDialogo.h"
#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/edoc_manager/mdfe/U_eDoc_OperacoesMDFe.h"
#include "module/edoc_manager/mdfe/U_eDoc_SituacaoMDFe.h"
#include "module/edoc_manager/native/U_eDoc_Nativo.h"
#include "module/edoc_manager/native/U_eDoc_Nativo_Campo.h"
#include "module/fiscal_docs/U_eDoc_RetornoSefaz.h"
#include "module/framework/Excecao.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/db/WorkUnit.h"
#include "platform/edoc/Component.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Dialogs.h"

#include <QDir>
#include <QFile>

#include <optional>

namespace {

// One update stores the protocol, the reason and situation "C" together, so none is saved without
// the others. The date arrives as text and must fit the mask, with a 24-hour clock. A null XML
// parameter keeps the XML already in the column.
constexpr char16_t GravaCancelamentoMDFe[] =
    u"BEGIN\n"
    u"  UPDATE KORDA_FIS.MDFE SET NUMERO_PROTOCOLO_CANCELAMENTO = :PROTOCOLO,\n"
    u"         JUSTIFICATIVA_CANCELAMENTO = :JUSTIFICATIVA, USUARIO_CANCELAMENTO = TRIM(USER),\n"
    u"         DATA_CANCELAMENTO = TO_DATE(:DATA_CANCELAMENTO,'DD/MM/YYYY HH24:MI:SS'),\n"
    u"         XML_CANCELAMENTO = NVL(:XML_CANCELAMENTO, XML_CANCELAMENTO), SITUACAO_MDFE = 'C'\n"
    u"   WHERE ID_MDFE = :ID_MDFE;\n"
    u"END;";

using nativo::campo;

// The SQL must have an :ID_MDFE parameter. The query is left open on its result, and the caller
// tests for an empty one.
void abreManifesto(db::Query& q, const QString& sql, double id_mdfe)
{
    q.SQL.SetText(sql);
    q.ParamByName(QStringLiteral("ID_MDFE")).SetAsFloat(id_mdfe);
    q.Open();
}

// The buttons come back whatever the action's end.
struct BotoesDeVolta {
    // A reference, so the guard must be destroyed before the manager core it points to. A local
    // variable of the action satisfies this.
    EdocManagerCore& nucleo;
    ~BotoesDeVolta() { nucleo.habilitarBotoes(true); }
};

} // namespace

// Checks the selection, asks for confirmation, then walks the manifests; each one comes back to
// cancelarMDFe through the context's callback.
void TF_eDoc_Nativo::cancelarMDFeFacade()
{
    // Declared first so that its destructor covers each way out: the answer "No", a refused
    // selection, an abort or an error.
    const BotoesDeVolta volta{nucleo()};
    TOperacoesMDFe operacoes(nucleo(), contextoEnvioMDFeNativo());
    db::Query& selecao = selecionarMDFe();
    // A selection that cannot be cancelled is refused before the user is asked. This runs outside
    // the try, so its exception goes to the caller and not to the log here.
    operacoes.verificaSelecaoCancelamentoMDFe(selecao);
    if (ui::MessageDlg(QStringLiteral("Deseja realmente Cancelar esta(s) MDFe(s)?"), ui::mtConfirmation,
                       ui::mbYesNo) != ui::mrYes)
        return;
    try {
        abreParametrosVendasDocumentoAtual(nucleo());
        // This data is shared, and cancelarMDFe reads the justification from it for each manifest.
        // Clearing it first keeps the text of an earlier cancellation out of this one.
        DadosCancelamentoEdoc.justificativa.clear();
        DadosCancelamentoEdoc.cancelamento_nota = false;
        nucleo().habilitarBotoes(false);
        operacoes.gerenciaCancelamentoMDFe(selecionarMDFe());
    } catch (const rtl::AbortException&) {
        // Some manifests may already have been cancelled when the walk breaks off, so the list is
        // refreshed before the abort goes on.
        atualizarListaMDFe(selecao);
        throw;
    } catch (const std::exception& e) {
        atualizarListaMDFe(selecao);
        nucleo().exibirLog(MensagemDe(e), Qt::red);
    }
}

void TF_eDoc_Nativo::cancelarMDFe(double id_mdfe)
{
    db::Database* banco = nucleo().banco();
    db::Query mdfe(banco);
    abreManifesto(mdfe, operacoes_mdfe_sql::CancelamentoMDFe(), id_mdfe);
    // The situation comes from a query made now, not from the list on screen, which may be out of
    // date. A manifest no longer found is refused with the same message.
    if (mdfe.IsEmpty() || campo(mdfe, "SITUACAO_MDFE") != u"A") {
        ui::MessageDlg(
            QStringLiteral("Atenção! Somente é permitido cancelar uma MDFe na situação \"Autorizada\"!"),
            ui::mtWarning, ui::mbOK);
        return;
    }
    // Set before the work unit starts, so when the unit opens its own transaction this mark is not
    // part of what a rollback undoes.
    setarSituacaoMDFeProcessamento(banco, id_mdfe);
    // Optional because the unit is created inside the try: if starting it fails, the handler finds
    // it empty and has nothing to roll back.
    std::optional<db::WorkUnit> unidade;
    try {
        exibirLog(QStringLiteral("Configurando Cancelamento..."), Qt::black);
        unidade.emplace(*banco, QStringLiteral("cancelamento_mdfe"));
        exibirLog(QStringLiteral("Carregando dados Cancelamento..."), Qt::black);
        exibirLog(QStringLiteral("Recebendo Retorno..."), Qt::black);
        const QString chave = campo(mdfe, "CHAVE_ACESSO");
        const QString justificativa = DadosCancelamentoEdoc.justificativa;
        const QString resposta =
            m_spdMDFe->cancelMdfe(chave, campo(mdfe, "PROTOCOLO"), justificativa,
                                  campo(mdfe, "DATA_HORA_EVENTO"), QStringLiteral("1"), campo(mdfe, "FUSO"));
        // A reply that cannot be read proves no cancellation, so it raises an error and nothing is
        // recorded. Its first 200 characters go into the message, which keeps a long XML out of
        // the dialog.
        const std::optional<TRetornoManager> lido = LeRetornoEvento(resposta);
        if (!lido)
            throw Excecao(QStringLiteral("Retorno do cancelamento do MDF-e ilegível: ") + resposta.left(200));
        // The processed event the component left, kept with the cancellation.
        QString xml;
        // The file is opened only for a key of 44 characters. Without it xml stays empty, and the
        // update keeps any cancellation XML already stored.
        QFile arquivo(QDir(m_spdMDFe->xmlFolder()).filePath(chave + QStringLiteral("-caneve-mdfe.xml")));
        if (chave.size() == 44 && arquivo.open(QIODevice::ReadOnly))
            xml = QString::fromUtf8(arquivo.readAll());
        // Here situacao carries the numeric return code, not a letter as in aplicarSituacaoMDFe. A
        // refusal throws, which skips the commit below and leads to the rollback.
        validaRetornoCancelamentoMDFe(lido->protocoloCancelamento, lido->situacao, lido->descricaoSituacao,
                                      justificativa, id_mdfe, lido->dataCancelamento, xml);
        unidade->commit();
    } catch (const std::exception& e) {
        if (unidade)
            unidade->rollback();
        throw Excecao(MensagemDe(e));
    }
}

QString TF_eDoc_Nativo::validaRetornoCancelamentoMDFe(const QString& p_numero_protocolo,
                                                      const QString& p_codigo_retorno_sefaz,
                                                      const QString& p_mensagem_cancelamento,
                                                      const QString& p_justificativa_cancelamento,
                                                      double id_mdfe, const QString& pDataCancelamento,
                                                      const QString& xml)
{
    // Only code 135, spaces around it ignored, reaches the database. Any other raises the
    // authority's own message as the error, before anything is written.
    if (p_codigo_retorno_sefaz.trimmed() != u"135")
        throw Excecao(p_mensagem_cancelamento);
    db::Query q(nucleo().banco());
    q.SQL.SetText(QString::fromUtf16(GravaCancelamentoMDFe));
    q.ParamByName(QStringLiteral("PROTOCOLO")).SetAsString(p_numero_protocolo);
    q.ParamByName(QStringLiteral("JUSTIFICATIVA")).SetAsString(p_justificativa_cancelamento);
    q.ParamByName(QStringLiteral("DATA_CANCELAMENTO")).SetAsString(pDataCancelamento);
    // An empty text is bound as null so that NVL falls back to the stored XML; a present one is
    // bound as a memo, since it can be long.
    if (xml.isEmpty())
        q.ParamByName(QStringLiteral("XML_CANCELAMENTO")).SetValue(rtl::Variant());
    else
        q.ParamByName(QStringLiteral("XML_CANCELAMENTO")).SetAsMemo(xml);
    q.ParamByName(QStringLiteral("ID_MDFE")).SetAsFloat(id_mdfe);
    q.ExecSQL();
    exibirLog(QString(), Qt::green);
    exibirLog(p_mensagem_cancelamento, Qt::green);
    return p_codigo_retorno_sefaz;
}

void TF_eDoc_Nativo::encerrarFacade()
{
    // The closing button is wired straight to this method as well, so a click made while another
    // tab is active must do nothing.
    if (!abaMDFeAtiva())
        return;
    const BotoesDeVolta volta{nucleo()};
    if (ui::MessageDlg(QStringLiteral("Deseja realmente Encerrar esta(s) MDFe(s)?"), ui::mtConfirmation,
                       ui::mbYesNo) != ui::mrYes)
        return;
    // Taken once, so the walk and the refresh after a failure work on the same query.
    db::Query& selecao = selecionarMDFe();
    try {
        nucleo().limpaLog();
        nucleo().habilitarBotoes(false);
        TOperacoesMDFe(nucleo(), contextoEnvioMDFeNativo()).encerrarMDFeSelecionados(selecao);
    } catch (const rtl::AbortException&) {
        atualizarListaMDFe(selecao);
        throw;
    } catch (const std::exception& e) {
        atualizarListaMDFe(selecao);
        nucleo().exibirLog(QString(), Qt::red);
        nucleo().exibirLog(MensagemDe(e), Qt::red);
    }
}

// Unlike the cancellation, this sets no processing mark beforehand: until the authority has been
// consulted after the event, the stored situation is not touched here.
void TF_eDoc_Nativo::encerrarMDFe(double id_mdfe)
{
    db::Database* banco = nucleo().banco();
    db::Query mdfe(banco);
    abreManifesto(mdfe, operacoes_mdfe_sql::EncerramentoMDFe(), id_mdfe);
    if (mdfe.IsEmpty() || campo(mdfe, "SITUACAO_MDFE") != u"A") {
        ui::MessageDlg(
            QStringLiteral("Atenção! Somente é permitido encerrar uma MDFe na situação \"Autorizada\"!"),
            ui::mtWarning, ui::mbOK);
        return;
    }
    const QString chave = campo(mdfe, "CHAVE_ACESSO");
    std::optional<db::WorkUnit> unidade;
    try {
        exibirLog(QStringLiteral("Configurando Encerramento..."), Qt::black);
        unidade.emplace(*banco, QStringLiteral("encerramento_mdfe"));
        exibirLog(QStringLiteral("Carregando dados Encerramento..."), Qt::black);
        exibirLog(QStringLiteral("Recebendo Retorno..."), Qt::black);
        // Closed where its issuer is.
        const QString resposta = m_spdMDFe->closeMdfe(
            chave, campo(mdfe, "NUMERO_PROTOCOLO"), campo(mdfe, "DATA_HORA_EVENTO"), QStringLiteral("1"),
            campo(mdfe, "DATA_ENCERRAMENTO_MDFE"), campo(mdfe, "EMITENTE_UF_CODIGO_IBGE"),
            campo(mdfe, "EMITENTE_MUNICIPIO_CODIGO"), campo(mdfe, "FUSO_HORARIO"), QString());
        // The reply is only checked for errors; the resulting situation is not read from it but
        // from the consultation further down.
        validaException(resposta);
        exibirLog(QStringLiteral("Processando retorno..."), Qt::black);
        // The unit ends before the authority is consulted, so the consultation and the writing of
        // the situation are not part of it.
        unidade->commit();
        // Closed only when the authority says so.
        const TRetornoManager r = consultarSituacaoMDFe(chave, id_mdfe);
        setarSituacaoMDFeEncerrado(banco, r);
        registrarLogRetornoMDFe(r);
    } catch (const std::exception& e) {
        // The dialog tells the user to look for the red message; the exception thrown below
        // carries its text up to the action, which logs what reaches it in red.
        ui::MessageDlg(QStringLiteral("Ocorreu um erro durante o Encerramento da MDFe.\rVerifique a mensagem "
                                      "destacada em vermelho no campo \"Progresso\" !"),
                       ui::mtError, ui::mbOK);
        if (unidade)
            unidade->rollback();
        throw Excecao(MensagemDe(e));
    }
}
