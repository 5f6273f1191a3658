// The in-process manager's cancellation of the selected NF-e ("Cancela" on
// the NF-e and load-list tabs): the manager's checks, dialog and business
// cancellation, with the cancellation event sent through the NF-e component
// (the NFC-e component for an NFC-e, whose coupon is marked cancelled).
#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/edoc_manager/native/U_eDoc_Nativo.h"
#include "module/edoc_manager/nfe/U_eDoc_CancelamentoNFe.h"
#include "module/fiscal_docs/U_eDocCancelamento.h"
#include "module/fiscal_docs/U_eDoc_RetornoSefaz.h"
#include "module/framework/Excecao.h"
#include "module/framework/U_RotinasGlobais.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/edoc/Component.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/FormatDateTime.h"
#include "platform/ui/Dialogs.h"

#include <QDir>
#include <QFile>

namespace {

// The authorisation protocol of the NF-e and the state of its company.
struct DadosEventoNFe {
    QString protocolo;
    QString uf;
};

DadosEventoNFe dadosEventoNFe(db::Database* banco, double id)
{
    db::Query q(banco);
    q.SQL.SetText(QStringLiteral("SELECT N.NUMERO_PROTOCOLO, E.UF FROM KORDA_NFE.NOTA_FISCAL N "
                                 "JOIN KORDA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA "
                                 "WHERE N.ID_NOTA_FISCAL = :ID_NOTA_FISCAL"));
    q.ParamByName(QStringLiteral("ID_NOTA_FISCAL")).SetAsFloat(id);
    q.Open();
    if (q.IsEmpty())
        return {};
    return {q.Fields(0).AsString().trimmed(), q.Fields(1).AsString().trimmed()};
}

// The event's own answer, read from the infEvento part of the reply text.
TRetornoManager situacaoDoEvento(const QString& resposta)
{
    const QString parte = resposta.mid(std::max<qsizetype>(resposta.indexOf(u"<infEvento"), 0));
    const auto tag = [&](const char* nome) {
        return ExtraiConteudoTag(parte, QStringLiteral("<") + QLatin1String(nome),
                                 QStringLiteral("</") + QLatin1String(nome));
    };
    TRetornoManager r;
    r.protocoloCancelamento = tag("nProt");
    r.codigoRetorno = tag("cStat");
    r.situacao = ConverteCStatSituacao(r.codigoRetorno.trimmed().toInt());
    r.descricaoRetorno = tag("xMotivo");
    const QString registro = tag("dhRegEvento");
    r.dataCancelamento = registro.isEmpty() ? QString() : ConverteDataHoraXml(registro);
    return r;
}

} // namespace

void TF_eDoc_Nativo::ligaCancelamentoNFe()
{
    for (TAbaEdoc aba : {TAbaEdoc::NFe, TAbaEdoc::Romaneio})
        nucleo().defineOperacao(aba, TOperacaoEdoc::Cancela, [this] { cancelarNFeFacade(); });
}

void TF_eDoc_Nativo::cancelarNFeFacade()
{
    cancelarFacade(envioCancelamentoNFe());
}

edoc::DocumentComponent& TF_eDoc_Nativo::componenteCancelamentoNFe() const
{
    return FIs_NFCe && m_spdNFCe ? *m_spdNFCe : *m_spdNFe;
}

TEnvioCancelamentoNFe TF_eDoc_Nativo::envioCancelamentoNFe()
{
    TEnvioCancelamentoNFe envio;
    envio.enviar = [this](const QString& chave, double id) { return enviarCancelamentoNFe(chave, id); };
    envio.xmlCancelamento = [this](const QString& chave) { return lerXmlCancelamentoNFe(chave); };
    envio.recusaEmVermelho = true;
    if (FIs_NFCe)
        envio.marcarCupomCancelado = [this](double id) { marcarCupomNFCeCancelado(id); };
    return envio;
}

void TF_eDoc_Nativo::marcarCupomNFCeCancelado(double id)
{
    db::Query q(nucleo().banco());
    q.SQL.SetText(QStringLiteral("SELECT S.ID_CUPOM FROM KORDA_MAT.NOTA_SAIDA S WHERE S.ID_NOTA_FISCAL = :ID "
                                 "AND S.ID_CUPOM > 0"));
    q.ParamByName(QStringLiteral("ID")).SetAsFloat(id);
    q.Open();
    if (q.IsEmpty())
        return;
    // On the shared connection, inside the cancellation's transaction: a
    // refused event leaves the coupon as it was.
    setarCupomCancelado(rtl::FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), DataHoraServidor()),
                        DadosCancelamentoEdoc.justificativa, UsuarioBanco(), q.Fields(0).AsFloat());
}

QString TF_eDoc_Nativo::lerXmlCancelamentoNFe(const QString& chave) const
{
    if (chave.trimmed().isEmpty())
        return {};
    QFile arquivo(
        QDir(componenteCancelamentoNFe().xmlFolder()).filePath(chave + QStringLiteral("-caneve.xml")));
    if (!arquivo.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(arquivo.readAll());
}

TRetornoManager TF_eDoc_Nativo::enviarCancelamentoNFe(const QString& chave, double id)
{
    db::Database* banco = nucleo().banco();
    edoc::DocumentComponent& componente = componenteCancelamentoNFe();
    const DadosEventoNFe dados = dadosEventoNFe(banco, id);
    const QString resposta =
        componente.cancelEvent(chave, dados.protocolo, DadosCancelamentoEdoc.justificativa,
                               FormataDataHoraXml(QString(), DataHoraServidor()), 1,
                               RetornaFusoHorario(dados.uf), QStringLiteral("1"));
    const TRetornoManager evento = LeRetornoEvento(resposta).value_or(TRetornoManager{});

    // A query that raises or reads no status code has failed: the event's
    // own answer stands in for it.
    TRetornoManager situacao;
    try {
        situacao = ::consultarSituacaoNFe(banco, componente, chave, id);
    } catch (const rtl::AbortException&) {
        throw;
    } catch (const std::exception& e) {
        situacao = TRetornoManager{};
        exibirLog(QStringLiteral("Consulta da NFe: ") + MensagemDe(e), Qt::black);
    }
    if (situacao.codigoRetorno.trimmed().isEmpty() && resposta.contains(u"135"))
        situacao = situacaoDoEvento(resposta);

    TRetornoManager r = situacao;
    r.id_documento = id;
    r.chaveAcesso = chave;
    // A situation reply may not repeat the event's protocol and date: those
    // the event registered are kept with the cancellation.
    if (r.protocoloCancelamento.isEmpty())
        r.protocoloCancelamento = evento.protocoloCancelamento;
    if (r.dataCancelamento.isEmpty())
        r.dataCancelamento = evento.dataCancelamento;
    r.retorno_completo = r.situacao == u"C" ? situacao.descricaoRetorno : evento.descricaoRetorno;
    return r;
}

void TF_eDoc_Nativo::gravarNFeCancelada(const TRetornoManager& retorno)
{
    // Found cancelled by a send or a resolve: the authority's reply that
    // says so is the cancellation kept (this window sent no event for it).
    TEnvioCancelamentoNFe envio = envioCancelamentoNFe();
    envio.xmlCancelamento = [xml = retorno.xmlDestinatario](const QString&) { return xml; };
    TCancelamentoNFe(nucleo(), std::move(envio))
        .setarSituacaoNFeCancelada(retorno.chaveAcesso, retorno.protocoloCancelamento,
                                   retorno.dataCancelamento, retorno.id_documento);
}
