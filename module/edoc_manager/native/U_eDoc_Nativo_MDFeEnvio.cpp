// The MDF-e send and resolve of the in-process manager: each manifest of an
// action converted, signed and sent alone by the MDF-e component under one
// batch number, its reply read in the MDF-e mode chosen; the selection
// checks, list refresh and result line are the shared MDF-e tab's.
#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/edoc_manager/mdfe/U_eDoc_EnvioMDFe.h"
#include "module/edoc_manager/mdfe/U_eDoc_SituacaoMDFe.h"
#include "module/edoc_manager/native/U_eDoc_Nativo.h"
#include "module/edoc_manager/native/U_eDoc_Nativo_Campo.h"
#include "module/edoc_manager/native/U_eDoc_Nativo_Retorno.h"
#include "module/edoc_manager/nfe/U_eDoc_EnvioNFe.h"
#include "module/fiscal_docs/U_eDoc_RetornoSefaz.h"
#include "module/framework/Excecao.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/edoc/Component.h"
#include "platform/edoc/Error.h"
#include "platform/rtl/Abort.h"

#include <QDir>
#include <QFile>
#include <QLabel>

namespace {

using nativo::campo;

// The manifest's own number in the result line, not the key's nine digits.
void numeroDoManifesto(TRetornoManager& r, const QString& numero)
{
    // The trimmed number given wins. Without one, the reply's number loses its leading zeros:
    // "000000123" becomes "123". A reply without a number stays empty.
    if (!numero.trimmed().isEmpty())
        r.numero_documento = numero.trimmed();
    else if (!r.numero_documento.isEmpty())
        r.numero_documento = QString::number(r.numero_documento.toLongLong());
}

} // namespace

// Gives the shared MDF-e code its way back into this form: a send started in enviarMDFe returns
// through transmitir, a cancellation or closing through the callback for one manifest. The
// callbacks capture this form, so the context must not outlive it; each action builds a new one.
TContextoEnvioMDFe TF_eDoc_Nativo::contextoEnvioMDFeNativo()
{
    TContextoEnvioMDFe c;
    c.formaEmissao = [this] { return modoEmissaoMDFe(); };
    c.motivoContingencia = [this] { return motivoContingenciaSelecionado(); };
    c.tx2 = politicaTX2MDFeNativo(*this);
    c.transmitir = [this](db::Query& selecao) { transmitirLoteMDFe(selecao); };
    c.resolver = [this](int id, const QString& chave, const QString&) { resolverUmMDFe(id, chave); };
    c.cancelar = [this](double id) { cancelarMDFe(id); };
    c.encerrar = [this](double id) { encerrarMDFe(id); };
    return c;
}

void TF_eDoc_Nativo::enviarMDFe(db::Query& selecao)
{
    TEnvioMDFe(nucleo(), contextoEnvioMDFeNativo()).enviarMDFeFacade(selecao);
}

void TF_eDoc_Nativo::resolverMDFe(db::Query& selecao)
{
    TEnvioMDFe(nucleo(), contextoEnvioMDFeNativo()).resolverMDFeFacade(selecao);
}

// Needs id_mdfe already set. The description goes only to the object in memory, while the code and
// the contingency reason are stored for the manifest.
void TF_eDoc_Nativo::gravarFormaEmissaoMDFe(TMDFe& mdfe, int codigo)
{
    const TFormaEmissao forma = modoEmissaoMDFe();
    mdfe.descricaoFormaEmissao = forma.descricao;
    setarFormaEmissaoMDFe(nucleo().banco(), mdfe.id_mdfe, codigo, motivoContingenciaSelecionado());
}

// A manifest that fails ends the whole action: those before it keep the result already applied,
// and those after it are not sent.
void TF_eDoc_Nativo::transmitirLoteMDFe(db::Query& selecao)
{
    db::Database* banco = nucleo().banco();
    try {
        exibirLog(QStringLiteral("Montando lote de envio MDFe..."), Qt::black);
        TMontadorTX2MDFeNativo montador(*this);
        // One batch number for every manifest of the action.
        const double numeroLote = montador.gerador().gerarNumeroLoteMDFe();
        // Read once before the loop, so the same mode description is used to interpret each reply
        // of the action.
        const TFormaEmissao forma = modoEmissaoMDFe();
        for (selecao.First(); !selecao.Eof(); selecao.Next()) {
            // Started afresh for each manifest, so a send carries one only: the format line, a
            // CRLF and then the manifest's own text.
            QStringList lote{QStringLiteral("Formato=tx2")};
            TMDFe mdfe;
            mdfe.id_mdfe = int(selecao.FieldByName(QStringLiteral("ID_MDFE")).AsInteger());
            const QString numero = campo(selecao, "NUMERO_MDFE");
            gravarFormaEmissaoMDFe(mdfe, forma.codigo);
            // Marked before anything is sent. If the connection drops after the authority received
            // it, the manifest is not left looking unsent, and the resolve action can ask for its
            // outcome by key.
            setarSituacaoMDFeProcessamento(banco, mdfe.id_mdfe);
            montador.montarTX2MDFe(mdfe, numeroLote);
            lote << mdfe.MDFe;
            exibirLog(QStringLiteral("MDFe ") + numero + QStringLiteral(" adicionado ao lote."), Qt::black);
            exibirLog(QStringLiteral("Enviando Lote...aguardando retorno da SEFAZ"), Qt::black);

            QString xml;
            try {
                xml = m_spdMDFe->signMdfe(m_spdMDFe->convertMdfeTx2ToXml(lote.join(QStringLiteral("\r\n"))));
            } catch (const edoc::SchemaRefusal&) {
                // Refused before it was signed: it never left, so it is not in processing.
                setarSituacaoMDFeDigitacao(banco, mdfe.id_mdfe);
                throw;
            }
            const QString resposta = m_spdMDFe->sendMdfeSync(xml);
            // Checked before the reply is parsed; an exception here leaves the loop with the
            // manifest still in processing.
            validaException(resposta);
            // An unreadable reply becomes an empty result instead of an error. The key is then
            // taken from the manifest just built, so the interpretation below still knows which
            // document it concerns.
            TRetornoManager lido = LeRetornoEnvioLote(resposta).value_or(TRetornoManager{});
            if (lido.chaveAcesso.isEmpty())
                lido.chaveAcesso = mdfe.chave_acesso;

            // The key becomes part of a file name, so it must be valid first. Without a valid key
            // or a readable "<key>-mdfe.xml" the XML is not stored here, and the handling of the
            // reply goes on all the same.
            const QString chave = campo(selecao, "CHAVE_ACESSO");
            if (envio_nfe::chaveValida(chave)) {
                QFile arquivo(QDir(m_spdMDFe->xmlFolder()).filePath(chave + QStringLiteral("-mdfe.xml")));
                if (arquivo.open(QIODevice::ReadOnly))
                    gravarArquivoMDFe(banco, mdfe.id_mdfe, QString::fromUtf8(arquivo.readAll()));
            }

            // The reply is read in the MDF-e's own mode.
            TRetornoManager r = interpretarRetornoContingencia(banco, mdfe.id_mdfe, lido, forma.descricao);
            numeroDoManifesto(r, numero);
            // With false, a reply of situation "D" changes nothing: the manifest keeps the
            // processing mark set before the send and is not reopened for editing.
            aplicarSituacaoMDFe(r, false);
            registrarLogRetornoMDFe(r);
        }
        gerenciaReenvioEmailsMDFe(selecionarMDFe(), true);
    } catch (const rtl::AbortException&) {
        throw;
    } catch (const std::exception& e) {
        throw Excecao(MensagemDe(e));
    }
}

// Turns the situation letter of a reply into the stored one. "A" and "E" pass the whole reply on,
// the others mainly the id. An empty or unlisted letter matches no branch and leaves the record as
// it is.
void TF_eDoc_Nativo::aplicarSituacaoMDFe(const TRetornoManager& r, bool permiteDigitacao)
{
    db::Database* banco = nucleo().banco();
    const double id = r.id_documento;
    if (r.situacao == u"E") {
        setarSituacaoMDFeEncerrado(banco, r);
    } else if (r.situacao == u"A") {
        setarSituacaoMDFeAutorizada(banco, r);
    } else if (r.situacao == u"G") {
        setarSituacaoMDFeDenegado(banco, id);
    } else if (r.situacao == u"C") {
        // The component's processed event when it left one; the reply otherwise.
        QString xml;
        // The key names the file, so it is checked before the path is built. If there is no such
        // file, xml stays empty and the XML carried by the reply is stored.
        if (envio_nfe::chaveValida(r.chaveAcesso)) {
            QFile arquivo(
                QDir(m_spdMDFe->xmlFolder()).filePath(r.chaveAcesso + QStringLiteral("-caneve-mdfe.xml")));
            if (arquivo.open(QIODevice::ReadOnly))
                xml = QString::fromUtf8(arquivo.readAll());
        }
        setarSituacaoMDFeCancelado(banco, id, xml.isEmpty() ? r.xmlDestinatario : xml, r.dataCancelamento);
    } else if (r.situacao == u"P") {
        setarSituacaoMDFeProcessamento(banco, id);
    } else if (r.situacao == u"D" && permiteDigitacao) {
        setarSituacaoMDFeDigitacao(banco, id);
    }
}

void TF_eDoc_Nativo::registrarLogRetornoMDFe(const TRetornoManager& r)
{
    TEnvioMDFe(nucleo(), contextoEnvioMDFeNativo()).exibirResultadoMDFe(r);
}

// Asks the authority by key. An unreadable answer becomes an empty result that still gets the key
// asked for, then is normalised against the manifest's id. No number is passed to
// numeroDoManifesto, so the answer's own is used: "000000045" is shown as "45".
TRetornoManager TF_eDoc_Nativo::consultarSituacaoMDFe(const QString& chave, double id_mdfe)
{
    TRetornoManager r = lerRetornoConsulta(m_spdMDFe->queryByKey(chave), QStringLiteral("chMDFe"))
                            .value_or(TRetornoManager{});
    if (r.chaveAcesso.isEmpty())
        r.chaveAcesso = chave;
    TRetornoManager n = normalizarRetorno(nucleo().banco(), r, id_mdfe);
    numeroDoManifesto(n, QString());
    return n;
}

// Errors are logged and not thrown, so one manifest that fails does not stop a walk over several;
// only an abort does. The caller then gets what had been read so far, which is an empty result
// when the query itself failed.
TRetornoManager TF_eDoc_Nativo::resolverUmMDFe(double id_mdfe, const QString& chave)
{
    TRetornoManager r;
    try {
        exibirLog(QStringLiteral("Consultando MDFe ..."), Qt::black);
        r = consultarSituacaoMDFe(chave, id_mdfe);
        const QString s = r.situacao;
        // This test only adds progress lines; the situation found is applied below in either case.
        if (s == u"P" || s.isEmpty() || s == u"REGISTRADA" || s == u"ENVIADA" || s == u"REJEITADA") {
            exibirLog(QStringLiteral("Setando parâmetros ..."), Qt::black);
            exibirLog(QStringLiteral("Resolvendo MDFe..."), Qt::black);
        }
        exibirLog(QStringLiteral("Processando retorno..."), Qt::black);
        // Here "D" is allowed, unlike after a send: a manifest whose consultation ends in that
        // situation goes back to editing.
        aplicarSituacaoMDFe(r, true);
        registrarLogRetornoMDFe(r);
    } catch (const rtl::AbortException&) {
        throw;
    } catch (const std::exception& e) {
        exibirLog(MensagemDe(e), Qt::red);
    }
    return r;
}
