/*
 * Answers three separate questions that come up when a document is issued: from which date a
 * technical note applies to a company, whether a series suits a natural-person issuer, and what
 * automatic-number setting the service reports. The first is a database call, the second a plain
 * check that throws on refusal, and the third a request through the transport whose reply
 * valorConfiguracaoServico searches by name. They share no state and may be called in any order.
 */
#include "module/edoc_manager/core/U_eDoc_NotaTecnica.h"

#include "module/edoc_manager/core/U_eDoc_Modos.h"
#include "module/edoc_manager/core/U_eDoc_Transporte.h"
#include "module/framework/Excecao.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

double dataVigenciaNotaTecnica(db::Database* banco, const QString& codigo, const QString& modelo,
                               const QString& ambiente, double versao, double empresa)
{
    db::Query q(banco);
    // The stored function is selected from DUAL, which has one row, so Fields(0) can be read
    // without testing for an empty result.
    q.SQL.Add(QStringLiteral("SELECT KORDA_PDV.DATAVIGENCIANOTATECNICA(:CODTECNICO, :EMPRESA, "
                             ":MODELO_DOCUMENTO, :VERSAO, :AMBIENTE) AS DATA_VIGENCIA FROM DUAL"));
    q.ParamByName(QStringLiteral("CODTECNICO")).SetAsString(codigo);
    q.ParamByName(QStringLiteral("EMPRESA")).SetAsFloat(empresa);
    q.ParamByName(QStringLiteral("MODELO_DOCUMENTO")).SetAsString(modelo);
    q.ParamByName(QStringLiteral("VERSAO")).SetAsFloat(versao);
    q.ParamByName(QStringLiteral("AMBIENTE")).SetAsString(ambiente);
    q.Open();
    return q.Fields(0).AsDateTime();
}

void validarSeriePessoaFisica(int serie, bool pessoaFisica)
{
    // Both ends belong to the range: 920 and 969 pass, 919 and 970 throw. For other issuers the
    // series is not looked at.
    if (pessoaFisica && (serie < 920 || serie > 969))
        throw Excecao(QStringLiteral("Atenção! Série ") + QString::number(serie) +
                      QStringLiteral(" não permitida para emitente Pessoa Física. Para este tipo de emitente "
                                     "utilize série entre 920 e 969"));
}

void buscarNumeroAutomaticoManager(DocumentTransport& transporte, const QString& tipo, QString& valor)
{
    // Cleared before the kind is tested, so an unknown kind, which returns without a request, does
    // not leave the caller's earlier value in place.
    valor.clear();
    QString caminho;
    if (tipo == u"NFCE")
        caminho = QStringLiteral("/ManagerAPIWeb/nfce/modo?GetConfig=1");
    else if (tipo == u"NFE")
        caminho = QStringLiteral("/ManagerAPIWeb/nfe/modo?GetConfig=1");
    else if (tipo == u"MDFE")
        caminho = QStringLiteral("/ManagerAPIWeb/mdfe/modo?GetConfig=1");
    else if (tipo == u"CTE")
        caminho = QStringLiteral("/ManagerAPIWeb/cte/modo?GetConfig=1");
    else
        return;
    valor = valorConfiguracaoServico(transporte.get(caminho), QStringLiteral("NumeroAutomatico"));
}
