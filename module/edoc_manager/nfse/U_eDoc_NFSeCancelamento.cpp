/*
 * Supplies the NFS-e's part of a cancellation flow shared with the NF-e: a set of callbacks that
 * tell it how to ask the service and which XML to store. The request is posted first and the NFS-e
 * is then consulted, because the consult alone decides whether the cancellation happened. A second
 * entry skips the service and only stores a cancellation that a reply has already reported. Both
 * work on the core passed in, whose parameters must be open for the right company.
 */
#include "module/edoc_manager/nfse/U_eDoc_NFSeCancelamento.h"

#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/edoc_manager/core/U_eDoc_Retorno.h"
#include "module/edoc_manager/core/U_eDoc_Transporte.h"
#include "module/edoc_manager/nfse/U_eDoc_EnvioNFSe.h"
#include "module/framework/Excecao.h"
#include "module/framework/U_RotinasGlobais.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/rtl/FormatDateTime.h"

using namespace Qt::StringLiterals;

namespace {

constexpr char16_t CaminhoCancelaNFSe[] = u"/ManagerAPIWeb/nfse/cancela";

// Returns situation "C" only when the consult reports it; otherwise the result carries the text of
// the service's cancellation reply for the user.
TRetornoManager cancelarNoServico(EdocManagerCore& nucleo, double id)
{
    db::Query nota(nucleo.banco());
    nota.SQL.SetText(
        u"SELECT NUMERO_DOCUMENTO, SERIE FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :ID"_s);
    nota.ParamByName(u"ID"_s).SetAsFloat(id);
    nota.Open();
    if (nota.IsEmpty())
        throw Excecao(u"NFSe "_s + QString::number(id, 'f', 0) + u" não encontrada."_s);
    // The context is empty, so only methods that need none of the window's callbacks may be called
    // on this object.
    TEnvioNFSe nfse(nucleo, {});
    db::Query& parametros = nucleo.Q_Parametros();
    const QString grupo = parametros.Active() && !parametros.IsEmpty()
                              ? parametros.FieldByName(u"EDOC_GRUPO"_s).AsString()
                              : QString();
    // Format 'f' with no decimals keeps a large id in plain digits: 12345678 goes out as
    // "12345678", not in exponent form.
    const TCamposEdoc campos{
        {u"NomeCidade"_s, nfse.cidade()},
        {u"SerieRPS"_s, nota.FieldByName(u"SERIE"_s).AsString()},
        {u"NumRPS"_s, nota.FieldByName(u"NUMERO_DOCUMENTO"_s).AsString()},
        {u"IDIntegracao"_s, QString::number(id, 'f', 0)},
        {u"CNPJ"_s, nfse.cnpj()},
        {u"Grupo"_s, grupo},
    };
    const QString retorno = nucleo.transporte().postForm(QString::fromUtf16(CaminhoCancelaNFSe), campos);
    nucleo.validaException(retorno);
    // The reply only says the request was taken: the city hall's word is
    // the NFS-e's state at the service.
    const QString consulta = nfse.consultarNFSePorIntegracao(id);
    nucleo.validaException(consulta);
    TRetornoManager r;
    if (TEnvioNFSe::nfseEncontrada(consulta))
        r = nfse.lerRetornoNFSe(consulta);
    // An NFS-e the consult does not find leaves the result as constructed, so it takes this branch
    // too.
    if (r.situacao != u"C") {
        r.retorno_completo = textoRetornoCancelamento(retorno, nucleo.delimitador());
        return r;
    }
    if (r.dataCancelamento.trimmed().isEmpty())
        r.dataCancelamento = rtl::FormatDateTime(u"dd/mm/yyyy hh:nn:ss", DataHoraServidor());
    r.retorno_completo = u"Cancelamento de NFSe feito com sucesso!"_s;
    return r;
}

} // namespace

TEnvioCancelamentoNFe EnvioCancelamentoNFSe(EdocManagerCore& nucleo)
{
    TEnvioCancelamentoNFe envio;
    // The core is captured by reference and must outlive the returned object. The first argument
    // is ignored, since the RPS is found by the invoice id.
    envio.enviar = [&nucleo](const QString&, double id) { return cancelarNoServico(nucleo, id); };
    // The service keeps no cancellation XML of an NFS-e.
    envio.xmlCancelamento = [](const QString&) { return QString(); };
    envio.supplierPay = false;
    return envio;
}

void GravarNFSeCancelada(EdocManagerCore& nucleo, const TRetornoManager& retorno)
{
    TEnvioCancelamentoNFe envio;
    const QString xml = retorno.xmlDestinatario;
    // The XML is copied into the callback, which then does not depend on the reply. No sending
    // callback is set, so this object serves for storing only.
    envio.xmlCancelamento = [xml](const QString&) { return xml; };
    TCancelamentoNFe(nucleo, envio)
        .setarSituacaoNFeCancelada(retorno.chaveAcesso, retorno.protocoloCancelamento,
                                   retorno.dataCancelamento, retorno.id_documento);
}
