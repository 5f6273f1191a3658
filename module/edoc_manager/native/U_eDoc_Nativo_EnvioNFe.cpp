/*
 * Sends the selected NF-e to the tax authority and settles those left in processing. A send marks
 * the notes as in processing, builds one batch text, has the component sign and transmit it, then
 * polls the receipt and applies each protocol to the note with the same access key. Receipt
 * numbers and XML are stored before the outcome is applied, because the resolve starts from them
 * when no answer came in time. The resolve works on a whole receipt or note by note, and both
 * paths end in resolverNFe.
 */
#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/edoc_manager/native/U_eDoc_Nativo.h"
#include "module/edoc_manager/nfe/U_eDoc_EnvioNFe.h"
#include "module/edoc_manager/nfe/U_eDoc_NFeTX2.h"
#include "module/edoc_manager/nfe/U_eDoc_SituacaoNFe.h"
#include "module/edoc_manager/prints/U_eDoc_Documentos.h"
#include "module/fiscal_docs/U_eDoc_RetornoSefaz.h"
#include "module/framework/C_ToolBarStrip.h"
#include "module/framework/Excecao.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/edoc/Component.h"
#include "platform/edoc/Error.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QThread>

namespace {

// The receipt number and the stored XML of a selected NF-e.
struct ReciboNFe {
    // Trimmed, so a number made only of blanks counts as none.
    QString recibo;
    bool temXml = false;
};

// Whether an XML is stored is worked out in the SQL, so the document itself is not fetched just to
// test for it. An id that is not found gives no receipt and no XML.
ReciboNFe reciboNFe(db::Database* banco, double id)
{
    db::Query q(banco);
    q.SQL.Add(QStringLiteral("SELECT NUMERO_RECIBO, CASE WHEN ARQUIVO_NFE IS NULL THEN 0 ELSE 1 END TEM_XML "
                             "FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :ID_NOTA_FISCAL"));
    q.ParamByName(QStringLiteral("ID_NOTA_FISCAL")).SetAsFloat(id);
    q.Open();
    if (q.IsEmpty())
        return {};
    return {q.Fields(0).AsString().trimmed(), q.Fields(1).AsInteger() == 1};
}

double idDaLinha(db::Dataset& q)
{
    return q.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat();
}

// The batch refused by the component before it was signed (its text, the
// authority's schema): nothing of it left.
class TLoteNaoEnviado : public Excecao {
public:
    using Excecao::Excecao;
};

} // namespace

void TF_eDoc_Nativo::ligaEnvioNFe()
{
    // A wait assigned before this call is kept, so the polling can run with another one; the
    // default blocks the calling thread.
    if (!aguardar)
        aguardar = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
    // Both tabs share the same two entries, which find their rows through selecionarNFe. The
    // buttons below do not call the facades directly: they name the operation registered here.
    for (TAbaEdoc aba : {TAbaEdoc::NFe, TAbaEdoc::Romaneio}) {
        nucleo().defineOperacao(aba, TOperacaoEdoc::Envia, [this] { enviarDocumentoFacade(); });
        nucleo().defineOperacao(aba, TOperacaoEdoc::Resolve, [this] { resolverDocumentoFacade(); });
    }
    LigaClique(btnEnvia, [this](QObject* s) { btnEnviaClick(s); });
    LigaClique(btnResolve, [this](QObject* s) { btnResolveClick(s); });
}

void TF_eDoc_Nativo::btnEnviaClick(QObject*)
{
    if (FIs_NFCe) {
        ui::MessageDlg(QStringLiteral("Atenção! Operação não permitida. O envio de documento NFC-e deve ser "
                                      "feito pelo PDV!"),
                       ui::mtWarning, ui::mbOK);
        return;
    }
    // Permission is asked before the operation starts, so a refusal changes no note.
    if (liberaOperacaoControlada(QStringLiteral("o Envio do Documento Fiscal")))
        operacaoComBotoesDesabilitados(TOperacaoEdoc::Envia);
}

void TF_eDoc_Nativo::btnResolveClick(QObject*)
{
    if (FIs_NFCe) {
        ui::MessageDlg(QStringLiteral("Atenção! Operação não permitida. Resolver documento NFC-e deve ser "
                                      "feito pelo PDV!"),
                       ui::mtWarning, ui::mbOK);
        return;
    }
    if (liberaOperacaoControlada(QStringLiteral("o Evento de Resolver")))
        operacaoComBotoesDesabilitados(TOperacaoEdoc::Resolve);
}

void TF_eDoc_Nativo::enviarDocumentoFacade()
{
    // Only the NF-e tabs have this entry: the MDF-e, CT-e and NFS-e sends of
    // this manager come with their own work.
    enviarNFeFacade(selecionarNFe());
    // After invoicing (U_eDoc_Nativo_PosFaturamento.cpp): the load list's
    // carrier e-mails and expedition files.
    if (nucleo().abaVisivel(TAbaEdoc::Romaneio))
        integracoesExpedicaoNFe();
}

void TF_eDoc_Nativo::resolverDocumentoFacade()
{
    resolverNFeFacade(selecionarNFe());
}

bool TF_eDoc_Nativo::validarSelecaoEnvioResolve(db::Query& Q_Documentos, QChar operacao)
{
    // The letter tells which rules apply: 'E' for a send and 'R' for a resolve.
    TEnvioNFe envio(nucleo(), contextoEnvioNFe());
    return envio.validarSelecaoNFe(Q_Documentos, operacao);
}

// Runs the send with its steps before and after. The list is refreshed on every way out of the try
// block, since notes may have changed state before a failure. Errors other than an abort end as
// red log lines, so enviarDocumentoFacade still goes on to its expedition step.
void TF_eDoc_Nativo::enviarNFeFacade(db::Query& Q_Documentos)
{
    if (!validarSelecaoEnvioResolve(Q_Documentos, u'E'))
        return;
    try {
        nucleo().limpaLog();
        // After invoicing (U_eDoc_Nativo_PosFaturamento.cpp): the Supplier
        // Pay and card checks before the batch, the payments, boletos,
        // pallet voucher, trips and traceability after it.
        if (integracoesAntesEnvioNFe(Q_Documentos))
            transmitirLoteNFe(Q_Documentos);
        // From here on the steps run even when the check above held the batch back; only an
        // exception skips them.
        if (nucleo().abaVisivel(TAbaEdoc::Romaneio))
            integracoesPagamentoNFe();
        nucleo().exibirLog(QString(), Qt::black);
        processarBoletosFaturamento(selecionarNFe());
        relatoriosDocumentos().previewValePallet(Q_Documentos);
        atualizarListaSelecionados(Q_Documentos);
        integracoesMonitoramentoNFe();
    } catch (const rtl::AbortException&) {
        atualizarListaSelecionados(Q_Documentos);
        throw;
    } catch (const std::exception& e) {
        atualizarListaSelecionados(Q_Documentos);
        nucleo().exibirLog(QString(), Qt::red);
        nucleo().exibirLog(MensagemDe(e), Qt::red);
    }
}

// Gives the XML the component left in its folder as "<key>-nfe.xml". A bad key or a file that
// cannot be opened gives a null string, which callers test with isNull before storing, so an XML
// already in the database is not replaced by nothing.
QString TF_eDoc_Nativo::lerXmlNFe(const QString& chave) const
{
    // The key becomes part of a file name, so it is checked before the path is built.
    if (!envio_nfe::chaveValida(chave))
        return {};
    QFile arquivo(QDir(m_spdNFe->xmlFolder()).filePath(chave + QStringLiteral("-nfe.xml")));
    if (!arquivo.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(arquivo.readAll());
}

// Converts, signs and sends one batch text, and returns the reply as read. The caller relies on
// the kind of exception: TLoteNaoEnviado means the batch did not leave, while anything else may
// have happened after it was sent.
TRetornoManager TF_eDoc_Nativo::enviarLoteNFe(const QString& tx2, const QString& aviso)
{
    exibirLog(aviso, Qt::black);
    QString assinado;
    try {
        assinado = m_spdNFe->signDocument(m_spdNFe->convertBatchToXml(tx2));
    } catch (const edoc::Error& e) {
        throw TLoteNaoEnviado(e.message());
    }
    // Kept outside the try block on purpose: an error from this point must not be taken for a
    // batch that never left.
    const QString resposta = m_spdNFe->sendBatch(QStringLiteral("1"), assinado);
    const std::optional<TRetornoManager> lido = LeRetornoEnvioLote(resposta);
    // Judges the raw reply, so an error reported in it can raise before the values read above are
    // used. A reply that could not be read and raises nothing gives a blank return.
    validaException(resposta);
    exibirLog(QStringLiteral("Processando retorno..."), Qt::black);
    return lido.value_or(TRetornoManager{});
}

void TF_eDoc_Nativo::validarRegraTransportadora(double id)
{
    validarRegraTransportadoraNFe(nucleo().banco(), id);
}

// Carries one batch from the selection to the stored outcome, walking the same query several
// times. Both refusals at the top return a blank result before any note has changed state. The
// value returned is that of the last protocol matched to a note, not a summary of the batch.
TRetornoManager TF_eDoc_Nativo::transmitirLoteNFe(db::Query& Q_Documentos)
{
    TRetornoManager retorno;
    db::Database* banco = nucleo().banco();
    try {
        // After invoicing (U_eDoc_Nativo_PosFaturamento.cpp): a shipment on
        // behalf of a purchaser goes only with the purchaser's key, closed.
        if (nucleo().abaVisivel(TAbaEdoc::Romaneio) && selecaoPendenteChaveAdquirente())
            return retorno;
        if (nucleo().abaVisivel(TAbaEdoc::OrdemCompra) && envio_nfe::recusaEntradaESaida(Q_Documentos))
            return retorno;

        TEnvioNFe envio(nucleo(), contextoEnvioNFe());
        const TFormaEmissao forma = formaEmissaoSelecionada();
        exibirLog(QStringLiteral("Montando lote de envio NFe..."), Qt::black);
        QStringList lote;
        int quantidade = 0;
        for (Q_Documentos.First(); !Q_Documentos.Eof(); Q_Documentos.Next()) {
            TNFe nfe;
            nfe.id_nota = Q_Documentos.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsInteger();
            if (Q_Documentos.FieldByName(QStringLiteral("FORMA_EMISSAO")).AsInteger() == 1)
                envio.atribuirFormaEmissaoNFe(nfe);
            setarSituacaoNFeProcessamento(banco, nfe.id_nota);
            validarRegraTransportadora(nfe.id_nota);
            envio.atualizarNumeracaoNFe(Q_Documentos, nfe.id_nota);
            // Read after the numbering step, which works on the same query, so the text is built
            // with the key the row holds by then.
            nfe.chave_acesso = Q_Documentos.FieldByName(QStringLiteral("CHAVE_ACESSO")).AsString();
            montarTX2NFe(nfe);
            lote << nfe.NFe;
            exibirLog(QStringLiteral("NFe ") +
                          Q_Documentos.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString() +
                          QStringLiteral(" adicionado ao lote."),
                      Qt::black);
            // The count tells the receipt reader how many protocols to expect.
            ++quantidade;
        }

        // The texts of all notes are joined into one, so they travel together and share one
        // receipt number.
        const TRetornoManager envioLote = enviarLoteNFe(
            lote.join(QStringLiteral("\r\n")), QStringLiteral("Enviando Lote...aguardando retorno da SEFAZ"));

        // A query that fails counts as one that brought nothing: the
        // attempts go on, and the documents wait in processing for the
        // resolve with their receipt number.
        TRetornoRecibo recibo;
        // Replaces the result only when a reply could be read, so a failed attempt keeps what an
        // earlier one brought. An abort still ends the send.
        const auto consulta = [&] {
            try {
                if (std::optional<TRetornoRecibo> lido =
                        LeRetornoConsultaRecibo(m_spdNFe->queryReceipt(envioLote.recibo), quantidade))
                    recibo = std::move(*lido);
            } catch (const rtl::AbortException&) {
                throw;
            } catch (const std::exception&) {
            }
        };
        aguardar(5000);
        consulta();
        // The status 104 means the batch was processed. The first query is not counted as an
        // attempt: with 2 attempts and an interval of 5000 ms, queries go out after about 5, 10
        // and 15 seconds, three at most.
        for (int tentativa = 0; recibo.cStat != u"104" && tentativa < FNumeroTentativas; ++tentativa) {
            aguardar(FIntervaloConsultaSefaz);
            consulta();
        }

        // Done whatever the queries brought: a note still in processing needs its receipt number
        // for resolverNFeFacade to find the batch again. An empty receipt number is not written.
        for (Q_Documentos.First(); !Q_Documentos.Eof(); Q_Documentos.Next()) {
            const double id = idDaLinha(Q_Documentos);
            if (!envioLote.recibo.isEmpty())
                gravarReciboNFe(banco, id, envioLote.recibo);
            const QString xml =
                lerXmlNFe(Q_Documentos.FieldByName(QStringLiteral("CHAVE_ACESSO")).AsString());
            if (!xml.isNull())
                gravarXMLNFe(banco, id, xml);
        }

        if (recibo.cStat == u"104") {
            // Protocols are matched by access key and not by position. Locate also moves the
            // cursor, so the id read next is that of the matching note; protocols without a key or
            // without a row are passed over.
            for (const TRetornoManager& protocolo : recibo.protNFe) {
                if (protocolo.chaveAcesso.isEmpty() ||
                    !Q_Documentos.Locate(QStringLiteral("CHAVE_ACESSO"),
                                         {rtl::Variant(protocolo.chaveAcesso)}))
                    continue;
                const TRetornoManager r = interpretarRetornoContingencia(banco, idDaLinha(Q_Documentos),
                                                                         protocolo, forma.descricao);
                // The true leaves a pending document open to another send, which reenviarNFe rules
                // out by passing false.
                aplicarSituacaoNFe(r, true);
                registrarLogRetorno(r, QStringLiteral("NFe"));
                retorno = r;
            }
        } else {
            // Shows the reason from the last reply that could be read; it is blank when none was.
            exibirLog(recibo.xMotivo, Qt::black);
        }
        // The authorised documents go to their recipients, silently.
        verificaSelecaoReenviarEmail(Q_Documentos, true);
        // Must follow the storing of states and XML, because it reads both back from the database
        // to choose the notes to mail.
        gerenciaReenvioemails(Q_Documentos, true);
    } catch (const rtl::AbortException&) {
        throw;
    } catch (const TLoteNaoEnviado& e) {
        // The documents never left: they are typed again, as before the
        // send, and a new send takes them as the first did.
        for (Q_Documentos.First(); !Q_Documentos.Eof(); Q_Documentos.Next())
            setarSituacaoNFeDigitacao(banco, idDaLinha(Q_Documentos));
        // Raised as a plain Excecao because TLoteNaoEnviado is known only in this file.
        throw Excecao(e.mensagem());
    } catch (const std::exception& e) {
        // The batch may already be with the authority here, so the states are not put back; the
        // resolve settles them.
        throw Excecao(MensagemDe(e));
    }
    return retorno;
}

// Sends one note again in a batch of its own, with the extra line "ignorarmodo=true" in its text.
// Unlike the batch send it queries the receipt once, without waiting, and sends no e-mail.
TRetornoManager TF_eDoc_Nativo::reenviarNFe(const QString& id, const QString& chave)
{
    TRetornoManager retorno;
    db::Database* banco = nucleo().banco();
    try {
        const double idNota = id.toDouble();
        exibirLog(QStringLiteral("Envio NFe..."), Qt::black);
        setarSituacaoNFeProcessamento(banco, idNota);
        TNFe nfe;
        nfe.id_nota = int(idNota);
        nfe.chave_acesso = chave;
        montarTX2NFe(nfe);
        nfe.NFe << QStringLiteral("ignorarmodo=true");
        const TRetornoManager envioLote =
            enviarLoteNFe(nfe.NFe.join(QStringLiteral("\r\n")),
                          QStringLiteral("Enviando NFe...aguardando retorno da SEFAZ"));
        // The status 103 means the batch was received. With any other there is nothing to query,
        // so the caller gets the reply to the send itself.
        if (envioLote.situacao != u"103")
            return envioLote;
        const std::optional<TRetornoRecibo> recibo =
            LeRetornoConsultaRecibo(m_spdNFe->queryReceipt(envioLote.recibo), 1);
        const QString modo = formaEmissaoSelecionada().descricao;
        // Each protocol is taken by value because the stored XML is attached to it below. When no
        // reply could be read, the loop runs over an empty array and the blank result is returned.
        for (TRetornoManager protocolo : recibo ? recibo->protNFe : TArrayRetornoSefaz{}) {
            // An entry the reply did not fill says nothing of the document.
            if (protocolo.chaveAcesso.isEmpty())
                continue;
            gravarReciboNFe(banco, idNota, envioLote.recibo);
            const QString xml = lerXmlNFe(chave);
            if (!xml.isNull()) {
                gravarXMLNFe(banco, idNota, xml);
                protocolo.XML = std::make_shared<QStringList>(xml.split(u'\n'));
            }
            const TRetornoManager r = interpretarRetornoContingencia(banco, idNota, protocolo, modo);
            // Sent past the mode already: a document still pending is not
            // sent a third time.
            aplicarSituacaoNFe(r, false);
            registrarLogRetorno(r, QStringLiteral("NFe"));
            retorno = r;
        }
    } catch (const rtl::AbortException&) {
        throw;
    } catch (const std::exception& e) {
        throw Excecao(MensagemDe(e));
    }
    return retorno;
}

// Applies an outcome already obtained to one note; it does not query the authority itself. Errors
// are logged and not raised, so the loops of resolverNFeFacade go on to the next note.
TRetornoManager TF_eDoc_Nativo::resolverNFe(double id, const QString&, const TRetornoManager& retorno)
{
    try {
        if (retorno.situacao == u"P" || retorno.situacao.isEmpty()) {
            exibirLog(QStringLiteral("Setando parâmetros ..."), Qt::black);
            exibirLog(QStringLiteral("Resolvendo NFe..."), Qt::black);
        }
        exibirLog(QStringLiteral("Processando retorno..."), Qt::black);
        // The id is set on a copy, and the caller gets back the outcome it passed in.
        TRetornoManager r = retorno;
        r.id_documento = id;
        aplicarSituacaoNFe(r, true);
        registrarLogRetorno(r, QStringLiteral("NFe"));
    } catch (const rtl::AbortException&) {
        throw;
    } catch (const std::exception& e) {
        exibirLog(MensagemDe(e), Qt::red);
    }
    return retorno;
}

// Settles notes left in processing in one of two ways. If the current row's receipt covers several
// notes and the user agrees, one reply settles them all; otherwise each selected note is looked up
// by its access key.
void TF_eDoc_Nativo::resolverNFeFacade(db::Query& Q_Documentos)
{
    db::Database* banco = nucleo().banco();
    nucleo().limpaLog();
    if (const int codigo = formaEmissaoSelecionada().codigo; codigo != 1 && codigo != 3) {
        ui::MessageDlg(QStringLiteral("Atenção! Somente é possível utilizar o Resolve no modo Normal!"),
                       ui::mtWarning, ui::mbOK);
        return;
    }
    // Fills in a missing XML only; one already stored is not overwritten.
    const auto gravaXmlSeFalta = [&](double id, const QString& chave, bool temXml) {
        if (temXml)
            return;
        const QString xml = lerXmlNFe(chave);
        if (!xml.isNull())
            gravarXMLNFe(banco, id, xml);
    };

    bool resolvidoPeloLote = false;
    // Only the row the cursor is on is examined, and its receipt decides for the whole selection
    // whether the batch path is offered.
    if (!Q_Documentos.IsEmpty() && Q_Documentos.FieldByName(QStringLiteral("SITUACAO")).AsString() == u"P") {
        const QString recibo = reciboNFe(banco, idDaLinha(Q_Documentos)).recibo;
        if (!recibo.isEmpty()) {
            db::Query lote(banco);
            // The window count repeats the number of notes on every row, so the first row is
            // enough to know it: a receipt shared by three notes gives 3. It covers every note
            // with that receipt, selected or not.
            lote.SQL.Add(QStringLiteral(
                "SELECT count(1)over() qtde_nfe, numero_recibo, chave_acesso, id_nota_fiscal, situacao, "
                "arquivo_nfe, numero_documento FROM KORDA_NFE.NOTA_FISCAL WHERE NUMERO_RECIBO = :P_RECIBO "));
            lote.ParamByName(QStringLiteral("P_RECIBO")).SetAsString(recibo);
            lote.Open();
            const int quantidade =
                lote.IsEmpty() ? 0 : int(lote.FieldByName(QStringLiteral("qtde_nfe")).AsInteger());
            if (quantidade > 1) {
                // Queried before the question is put, so the user is asked only when the batch has
                // been processed. A receipt with a single note is left to the path below.
                const std::optional<TRetornoRecibo> resposta =
                    LeRetornoConsultaRecibo(m_spdNFe->queryReceipt(recibo), quantidade);
                if (resposta && resposta->cStat == u"104" &&
                    ui::MessageDlg(
                        QStringLiteral("Deseja resolver todos os documentos em \"Processamento\" deste "
                                       "mesmo Lote/Recibo?"),
                        ui::mtConfirmation, ui::mbYesNo) == ui::mrYes) {
                    // Set only on a "yes"; after a "no" the selected notes are still resolved one
                    // by one.
                    resolvidoPeloLote = true;
                    for (const TRetornoManager& protocolo : resposta->protNFe) {
                        // The order of the tests matters: Locate must have found the row before
                        // its state is read. Notes of the batch that are no longer "P" are left as
                        // they are.
                        if (protocolo.chaveAcesso.isEmpty() ||
                            !lote.Locate(QStringLiteral("chave_acesso"),
                                         {rtl::Variant(protocolo.chaveAcesso)}) ||
                            lote.FieldByName(QStringLiteral("situacao")).AsString() != u"P")
                            continue;
                        const double id = lote.FieldByName(QStringLiteral("id_nota_fiscal")).AsFloat();
                        resolverNFe(id, protocolo.chaveAcesso, normalizarRetorno(banco, protocolo, id));
                        gravaXmlSeFalta(id, protocolo.chaveAcesso,
                                        !lote.FieldByName(QStringLiteral("arquivo_nfe")).IsNull());
                    }
                }
            }
        }
    }

    if (!resolvidoPeloLote) {
        // The check comes only on this path. A refused selection ends the method before the
        // refresh and the payment steps.
        if (!validarSelecaoEnvioResolve(Q_Documentos, u'R'))
            return;
        for (Q_Documentos.First(); !Q_Documentos.Eof(); Q_Documentos.Next()) {
            const double id = idDaLinha(Q_Documentos);
            const QString chave = Q_Documentos.FieldByName(QStringLiteral("CHAVE_ACESSO")).AsString();
            // Without an access key there is nothing to ask the authority about, so the note goes
            // back to typing.
            if (!chave.isEmpty()) {
                exibirLog(QStringLiteral("Consultando NFe ..."), Qt::black);
                resolverNFe(id, chave, consultarSituacaoNFe(chave, id));
                // The note is read again after it was resolved, so an XML stored in the meantime
                // counts and is kept.
                gravaXmlSeFalta(id, chave, reciboNFe(banco, id).temXml);
            } else {
                exibirLog(QStringLiteral("Resolvendo NFe..."), Qt::black);
                setarSituacaoNFeDigitacao(banco, id);
                exibirLog(QStringLiteral("NFe Resolvida!!"), Qt::black);
            }
            exibirLog(QString(), Qt::black);
        }
    }
    // Comes after both paths, so the list shows the new states before the payment steps start.
    atualizarListaSelecionados(Q_Documentos);
    // After invoicing (U_eDoc_Nativo_PosFaturamento.cpp).
    integracoesPagamentoNFe();
    cancelamentosSupplierPayNFe(Q_Documentos);
}
