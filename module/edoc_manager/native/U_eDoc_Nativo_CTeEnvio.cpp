// The in-process manager's CT-e send and resolve: each CT-e converted,
// signed and sent synchronously by the CT-e component, its authorised XML
// taken from the component's folder, and the state the authority gives it
// written; the selection checks, the emission form, the result line and
// the re-ticking are the web-API manager's.
#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/edoc_manager/cte/U_eDoc_CTeTX2.h"
#include "module/edoc_manager/cte/U_eDoc_EnvioCTe.h"
#include "module/edoc_manager/cte/U_eDoc_SituacaoCTe.h"
#include "module/edoc_manager/native/U_eDoc_Nativo.h"
#include "module/edoc_manager/native/U_eDoc_Nativo_Campo.h"
#include "module/edoc_manager/native/U_eDoc_Nativo_Retorno.h"
#include "module/fiscal_docs/U_eDoc_RetornoSefaz.h"
#include "module/framework/Excecao.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/edoc/Component.h"
#include "platform/edoc/Error.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/Dialogs.h"

#include <QDir>
#include <QFile>

#include <utility>
#include <vector>

namespace {

using nativo::campo;

} // namespace

bool TF_eDoc_Nativo::validarSelecaoCTe(db::Query& selecao, QChar operacao)
{
    // The operation letter is E from the send and R from the resolve; the rules behind each are
    // TEnvioCTe's.
    return TEnvioCTe(nucleo(), contextoEnvioCTeNativo()).validarSelecaoCTe(selecao, operacao);
}

// The selection is checked before the log is cleared, so a refused one leaves the earlier log in
// place. The endorsement comes last: if transmitirCTes raises, it is not run.
void TF_eDoc_Nativo::enviarCTeFacade(db::Query& selecao)
{
    if (!validarSelecaoCTe(selecao, u'E'))
        return;
    executarNaSelecaoCTe(selecao, [&] {
        nucleo().limpaLog();
        transmitirCTes(selecao);
        exibirLog(QString(), Qt::black);
        averbarSeguroCTes(selecao);
    });
}

// Shared frame of send and resolve. When a step fails the rows are ticked again first; then an
// abort goes on to the caller without a log line, and any other error ends here as a red line.
// When the steps succeed nothing is ticked again here.
void TF_eDoc_Nativo::executarNaSelecaoCTe(db::Query& selecao, const std::function<void()>& passos)
{
    try {
        passos();
    } catch (const rtl::AbortException&) {
        atualizarListaCTesSelecionados(selecao);
        throw;
    } catch (const std::exception& e) {
        atualizarListaCTesSelecionados(selecao);
        exibirLog(MensagemDe(e), Qt::red);
    }
}

void TF_eDoc_Nativo::gravarFormaEmissaoCTe(TCTe& cte)
{
    TEnvioCTe(nucleo(), contextoEnvioCTeNativo()).setarFormaEmissaoCTe(cte);
}

void TF_eDoc_Nativo::gravarXMLCTe(const QString& xml, double id_cte)
{
    // With no text the stored XML stays as it is, rather than being overwritten with nothing.
    if (xml.isEmpty())
        return;
    try {
        db::Query q(nucleo().banco());
        q.SQL.Add(QStringLiteral("UPDATE KORDA_FIS.CTE SET ARQUIVO_CTE = :XML WHERE ID_CTE = :ID_CTE"));
        q.ParamByName(QStringLiteral("XML")).SetAsMemo(xml);
        q.ParamByName(QStringLiteral("ID_CTE")).SetAsFloat(id_cte);
        q.ExecSQL();
    } catch (const std::exception& e) {
        // Raised again with its context. In transmitirCTes the handler around the reply catches
        // it, so it is logged for that CT-e and the next one is still sent.
        throw Excecao(QStringLiteral("Problemas ao setar o XML no CTe!\r") + MensagemDe(e));
    }
}

void TF_eDoc_Nativo::registrarLogRetornoCTe(const TRetornoManager& retorno)
{
    TEnvioCTe(nucleo(), contextoEnvioCTeNativo()).exibirResultadoCTe(retorno);
}

void TF_eDoc_Nativo::atualizarListaCTesSelecionados(db::Query& processados)
{
    TEnvioCTe(nucleo(), contextoEnvioCTeNativo()).remarcarSelecaoCTe(processados);
}

// Writes the state named by the letter in situacao; a letter not listed changes nothing. D counts
// only when permitirDigitacao is true: a D read by resolverCTe, which passes true, puts the CT-e
// back to typing, while the same D in transmitirCTes, which passes false, writes nothing.
void TF_eDoc_Nativo::aplicarSituacaoCTe(const TRetornoManager& r, bool permitirDigitacao)
{
    db::Database* banco = nucleo().banco();
    const double id = r.id_documento;
    if (r.situacao == u"A")
        setarSituacaoCTeAutorizada(banco, r);
    else if (r.situacao == u"G")
        setarSituacaoCTeDenegado(banco, id);
    else if (r.situacao == u"C")
        setarSituacaoCTeCancelado(banco, id, r.xmlDestinatario, r.dataCancelamento, QStringLiteral("R"));
    else if (r.situacao == u"P")
        setarSituacaoCTeProcessamento(banco, id);
    else if (r.situacao == u"D" && permitirDigitacao)
        setarSituacaoCTeDigitacao(banco, id);
}

// Sends the selected CT-e one by one in the order of the grid, then mails the authorised ones. An
// error up to the reply stops the whole batch, and the e-mails are not reached; an error while the
// reply is handled affects only that CT-e. Returns the result of the last CT-e handled without
// error, or an empty record if there was none.
TRetornoManager TF_eDoc_Nativo::transmitirCTes(db::Query& selecao)
{
    TRetornoManager resultado;
    db::Database* banco = nucleo().banco();
    const TContextoEnvioCTe contexto = contextoEnvioCTeNativo();
    try {
        for (double idGrade : contexto.idsGradeMostrada()) {
            // Found by the CT-e itself: two series may share a number.
            if (!selecao.Locate(QStringLiteral("ID_CTE"), {rtl::Variant(idGrade)}))
                continue;
            const QString numero = campo(selecao, "NUMERO_DOCUMENTO");
            const QString chave = campo(selecao, "CHAVE_ACESSO");
            TCTe cte;
            cte.id_cte = int(selecao.FieldByName(QStringLiteral("ID_CTE")).AsInteger());
            cte.chave_acesso = chave;
            // Comes before any state is written: a CT-e that fails the check keeps the state it
            // had.
            if (!validarTagsCTe(chave, cte.id_cte))
                continue;
            // The component's text input starts with this format line; the CT-e's own lines follow
            // and are joined with CR LF below.
            QStringList texto{QStringLiteral("Formato=tx2")};
            gravarFormaEmissaoCTe(cte);
            // Written before the transmission: if the connection fails after the authority
            // received the CT-e, it stands as in processing and a resolve can ask for its real
            // state.
            setarSituacaoCTeProcessamento(banco, cte.id_cte);
            montarTX2CTe(cte);
            texto << cte.CTe;
            exibirLog(QStringLiteral("CTe ") + numero + QStringLiteral(" enviado a SEFAZ."), Qt::black);
            exibirLog(QStringLiteral("CTe ") + numero + QStringLiteral(" aguardando retorno da SEFAZ"),
                      Qt::black);
            QString xml;
            try {
                xml = m_spdCTe->signCte(m_spdCTe->generateCteXml(texto.join(QStringLiteral("\r\n"))));
            } catch (const edoc::SchemaRefusal&) {
                // Refused before it was signed: it never left, so it is not in processing.
                setarSituacaoCTeDigitacao(banco, cte.id_cte);
                // Thrown on after the state is put back, which leaves the loop: the CT-e that
                // follow are not sent.
                throw;
            }
            const QString resposta = m_spdCTe->sendCteSync(xml);
            // Still outside the inner try, so an exception raised here ends the batch.
            validaException(resposta);
            TRetornoManager protocolo = LeRetornoEnvioLote(resposta).value_or(TRetornoManager{});
            // A reply without a key is taken as the answer for the CT-e just sent, which also lets
            // the comparison below accept its file.
            if (protocolo.chaveAcesso.isEmpty())
                protocolo.chaveAcesso = chave;
            try {
                // Only the CT-e sent has its file: a reply naming another
                // key writes its state, never someone else's XML.
                if (protocolo.chaveAcesso == chave) {
                    QFile arquivo(
                        QDir(m_spdCTe->takerXmlFolder()).filePath(chave + QStringLiteral("-cte.xml")));
                    // Without the file no XML is stored, but the state from the reply is still
                    // written below.
                    if (arquivo.open(QIODevice::ReadOnly)) {
                        const QString autorizado = QString::fromUtf8(arquivo.readAll());
                        gravarXMLCTe(autorizado, cte.id_cte);
                        protocolo.XML = std::make_shared<QStringList>(autorizado.split(u'\n'));
                    }
                }
                // The reply is read together with the emission form chosen in the window, and the
                // record that comes back, not the raw reply, sets the state and the log line.
                const TRetornoManager r = interpretarRetornoContingencia(
                    banco, cte.id_cte, protocolo, formaEmissaoCTeSelecionada().descricao);
                aplicarSituacaoCTe(r, false);
                registrarLogRetornoCTe(r);
                exibirLog(QString(), Qt::black);
                resultado = r;
            } catch (const rtl::AbortException&) {
                throw;
            } catch (const std::exception& e) {
                // Only logged, so the loop goes on with the next CT-e.
                exibirLog(MensagemDe(e), Qt::red);
            }
        }
    } catch (const rtl::AbortException&) {
        throw;
    } catch (const std::exception& e) {
        // Raised as one exception type carrying the same message; executarNaSelecaoCTe logs it and
        // ticks the rows again.
        throw Excecao(MensagemDe(e));
    }
    // The CT-e just authorised go to their takers, read again as stored now.
    db::Query& enviados = selecionarCTe();
    // True marks the automatic sending: no check of the selection here, and in the next call only
    // authorised rows, without log text.
    verificaSelecaoReenviarEmailCTe(enviados, true);
    gerenciaReenvioEmailsCte(enviados, true);
    return resultado;
}

// Resolve.

TRetornoManager TF_eDoc_Nativo::consultarSituacaoCTe(const QString& chave, double id_cte)
{
    const std::optional<TRetornoManager> lido = lerRetornoConsulta(m_spdCTe->queryByKey(chave), QString());
    TRetornoManager r = lido.value_or(TRetornoManager{});
    // The key asked for stands in when the reply has none, so the record always says which CT-e it
    // is about.
    if (r.chaveAcesso.isEmpty())
        r.chaveAcesso = chave;
    return normalizarRetorno(nucleo().banco(), r, id_cte);
}

// Asks the authority for the CT-e's state and writes it. An ordinary error is logged and the
// record returned as far as it was filled, so the other CT-e are still resolved; an abort is
// passed on.
TRetornoManager TF_eDoc_Nativo::resolverCTe(double id_cte, const QString& chave)
{
    TRetornoManager r;
    try {
        exibirLog(QStringLiteral("Consultando CTe ..."), Qt::black);
        r = consultarSituacaoCTe(chave, id_cte);
        const QString s = r.situacao;
        // An empty state and these names take the waiting branch, which only logs. Any other state
        // without a reason gets the standard text: D with no reason is shown as resolved and to be
        // corrected, while A with the authority's reason keeps it.
        if (s == u"P" || s.isEmpty() || s == u"REGISTRADA" || s == u"ENVIADA" || s == u"REJEITADA") {
            exibirLog(QStringLiteral("Setando parâmetros ..."), Qt::black);
            exibirLog(QStringLiteral("Resolvendo CTe..."), Qt::black);
        } else if (r.descricaoRetorno.isEmpty()) {
            r.descricaoRetorno = QStringLiteral("CTe Resolvido, faça as correções e transmita novamente");
        }
        exibirLog(QStringLiteral("Processando retorno..."), Qt::black);
        aplicarSituacaoCTe(r, true);
        registrarLogRetornoCTe(r);
    } catch (const rtl::AbortException&) {
        throw;
    } catch (const std::exception& e) {
        exibirLog(MensagemDe(e), Qt::red);
    }
    return r;
}

void TF_eDoc_Nativo::resolverCTeFacade(db::Query& selecao)
{
    nucleo().limpaLog();
    // Tested before the selection: any emission form but code 1 ends with the warning and nothing
    // is queried.
    if (formaEmissaoCTeSelecionada().codigo != 1) {
        ui::MessageDlg(QStringLiteral("Atenção! Somente é possível utilizar o Resolve no modo Normal!"),
                       ui::mtWarning, ui::mbOK);
        return;
    }
    if (!validarSelecaoCTe(selecao, u'R'))
        return;
    executarNaSelecaoCTe(selecao, [&] {
        // Ids and keys are copied first, so the loop that queries and writes does not depend on
        // the row the selection stands on.
        std::vector<std::pair<double, QString>> documentos;
        for (selecao.First(); !selecao.Eof(); selecao.Next())
            documentos.emplace_back(selecao.FieldByName(QStringLiteral("ID_CTE")).AsFloat(),
                                    campo(selecao, "CHAVE_ACESSO"));
        for (const auto& [id, chave] : documentos) {
            resolverCTe(id, chave);
            exibirLog(QString(), Qt::black);
        }
        // Runs once, after all the CT-e were tried, and also when some of them could not be
        // resolved, because resolverCTe keeps ordinary errors to itself.
        averbarSeguroCTes(selecao);
    });
}
