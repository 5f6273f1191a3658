#include "module/framework/U_RotinasGlobais.h"
#include "module/integration/Integracao_CamposJson.h"
#include "module/integration/Integracao_TextoSql.h"
#include "module/integration/U_IntegracaoMonitoramentoViagens.h"
#include "module/integration/U_IntegracaoMonitoramentoViagens_RavexCampos.h"
#include "module/integration/U_IntegracaoMonitoramentoViagens_RavexSql.h"
#include "module/integration/Webhooks_API_Json.h"

#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/ParseDateTime.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>

namespace ravexroteirizador {

QJsonObject objeto(const QString& texto)
{
    const QJsonDocument doc = QJsonDocument::fromJson(texto.toUtf8());
    if (!doc.isObject())
        throw std::runtime_error("reply is not a JSON object");
    return doc.object();
}

QJsonArray dados(const QJsonObject& resposta)
{
    const QJsonValue v = resposta.value(QStringLiteral("data"));
    if (!v.isArray())
        throw std::runtime_error("reply data is not an array");
    return v.toArray();
}

bool sucesso(int status, const QString& texto)
{
    return status == 200 && getCamposJsonString(texto, QStringLiteral("success")) == u"true";
}

// A number Ravex sends as a JSON number or as text with a decimal point.
double numero(const QJsonValue& v)
{
    if (v.isDouble())
        return v.toDouble();
    bool ok = false;
    const double n = v.toString().trimmed().toDouble(&ok);
    if (!ok)
        throw std::runtime_error("not a number");
    return n;
}

QString texto(const QJsonValue& v)
{
    return v.isDouble() ? JsonNumero(v.toDouble()) : v.toString();
}

// A plate as compared: dashes read as blanks, then every blank removed.
QString placaComparada(QString placa)
{
    return placa.replace(u'-', u' ').trimmed().remove(u' ');
}

void desfaz(db::Database* banco)
{
    if (banco->InTransaction())
        banco->Rollback();
}

} // namespace ravexroteirizador

int TF_IntegracaoMonitoramentoViagens::localizarVeiculoPlaca(const QString& placa, double codigo_empresa,
                                                             double sequencial_romaneio)
{
    {
        db::Query& q = ConsultaRepetida(textoSql(ravexsql::VeiculoPlaca));
        q.ParamByName(QStringLiteral("placa")).SetAsString(ravexroteirizador::placaComparada(placa));
        q.Open();
        if (!q.IsEmpty())
            return int(q.Fields(0).AsInteger());
    }
    db::Params p;
    p.CreateParam(QStringLiteral("id"))
        .SetAsFloat(Sequence(QStringLiteral("KORDA_VEN.SQ_RETORNO_ROTEIRIZADOR_INCON")));
    p.CreateParam(QStringLiteral("romaneio")).SetAsFloat(sequencial_romaneio);
    p.CreateParam(QStringLiteral("descricao")).SetAsString(QStringLiteral("Veículo não cadastrado."));
    p.CreateParam(QStringLiteral("empresa")).SetAsFloat(codigo_empresa);
    p.CreateParam(QStringLiteral("data")).SetAsDateTime(DataHoraServidor());
    p.CreateParam(QStringLiteral("placa")).SetAsString(placa);
    m_banco->Execute(QString::fromUtf8(ravexsql::InsereInconsistencia), p);
    if (m_banco->InTransaction())
        m_banco->Commit();
    exibirLog(QStringLiteral("Atenção! Veículo não cadastrado, verifique no console de integração"),
              ui::clRed);
    rtl::Abort();
}

bool TF_IntegracaoMonitoramentoViagens::obterRotas(double AIdAPI, const QString& ARecurso)
{
    exibirLog(QStringLiteral("Localizando Rotas"), ui::clBlack);
    if (!RecursoParametrizado(AIdAPI, ARecurso, QStringLiteral("obterRotas")))
        rtl::Abort();
    const db::Query& recurso = *Q_ParametrosIntegracao;
    const double idRecurso = recurso.FieldByName(QStringLiteral("ID_INTEGRACAO_RECURSO")).AsFloat();
    // The window starts at the pointer (now, for a resource never run) and lasts a day.
    const QString ponteiro = recurso.FieldByName(QStringLiteral("DATAINICIAL")).AsString();
    const double inicio = ponteiro.isEmpty() ? rtl::Now() : rtl::StrToDateTime(ponteiro);
    const QString caminho =
        recurso.FieldByName(QStringLiteral("RECURSO")).AsString() + QStringLiteral("pDataInicial=") +
        QString::fromLatin1(net::urlEncode(TextoIsoUtc(inicio))) + QStringLiteral("&pDataFinal=") +
        QString::fromLatin1(net::urlEncode(TextoIsoUtc(inicio + 1)));
    const QString corpo = QStringLiteral("{}");
    try {
        const TResposta r = Envia("GET", caminho, corpo.toUtf8(), "application/json");
        const QString chave = getCamposJsonString(r.texto, QStringLiteral("id"));
        if (!ravexroteirizador::sucesso(r.status, r.texto)) {
            // The pending row outlives what is undone.
            ravexroteirizador::desfaz(m_banco);
            RegistraLogIntegracao(ARecurso, 0, QStringLiteral("Rotas Pendente"), r.texto, corpo, chave,
                                  r.status, AIdAPI);
            throw std::runtime_error("routes not answered");
        }
        vStatusCode = 200;
        const QJsonArray rotas = ravexroteirizador::dados(ravexroteirizador::objeto(r.texto));
        QString identificador;
        if (rotas.isEmpty()) {
            exibirLog(QStringLiteral("Nenhuma Roteirização Disponível..."), ui::clHighlight);
            identificador = QStringLiteral("Roteirização id: ") + vIdRota + QStringLiteral(" concluída...");
        } else {
            exibirLog(QStringLiteral("Rotas Localizadas"), ui::clBlack);
        }
        for (const QJsonValue& valorRota : rotas) {
            exibirLog(QStringLiteral("Iniciando Roteirização"), ui::clBlack);
            const QJsonObject rota = valorRota.toObject();
            const QString idRota = ravexroteirizador::texto(rota.value(QStringLiteral("id")));
            // A window fetched again after a run that ended early brings back
            // the routes already turned into manifests.
            {
                db::Query& q = ConsultaRepetida(textoSql(ravexsql::RotaImportada));
                q.ParamByName(QStringLiteral("rota")).SetAsString(idRota);
                q.ParamByName(QStringLiteral("empresa")).SetAsInteger(vCodigoEmpresa);
                q.Open();
                if (q.Fields(0).AsInteger() > 0) {
                    exibirLog(QStringLiteral("Roteirização id: ") + idRota +
                                  QStringLiteral(" já importada..."),
                              ui::clHighlight);
                    continue;
                }
            }
            const QString fretePadrao = FretePadraoRoteirizacao.trimmed();
            const QString modalidade = fretePadrao.isEmpty() ? QStringLiteral("0") : fretePadrao;
            vSequencialRomaneio = Sequence(QStringLiteral("KORDA_VEN.SQ_ROMANEIO"));
            const QJsonValue veiculo = rota.value(QStringLiteral("veiculo"));
            if (!veiculo.isObject())
                throw std::runtime_error("route without vehicle");
            const QString placa = ravexroteirizador::texto(veiculo.toObject().value(QStringLiteral("Placa")));
            const double km =
                ravexroteirizador::numero(rota.value(QStringLiteral("distanciaAjustadaemMetros"))) / 1000;
            const double pedagio = 0;
            const int codigoVeiculo = localizarVeiculoPlaca(placa, vCodigoEmpresa, vSequencialRomaneio);
            vIdRota = idRota;

            // A route's import row, its manifest and its orders are kept together.
            if (!m_banco->InTransaction())
                m_banco->StartTransaction();
            const double idRetorno = Sequence(QStringLiteral("KORDA_VEN.SQ_RETORNO_ROTEIRIZADOR"));
            db::Params retorno;
            retorno.CreateParam(QStringLiteral("id")).SetAsFloat(idRetorno);
            retorno.CreateParam(QStringLiteral("empresa")).SetAsInteger(vCodigoEmpresa);
            retorno.CreateParam(QStringLiteral("data")).SetAsDateTime(DataHoraServidor());
            m_banco->Execute(textoSql(ravexsql::InsereRetorno), retorno);
            db::Params romaneio;
            romaneio.CreateParam(QStringLiteral("rota")).SetAsString(vIdRota);
            romaneio.CreateParam(QStringLiteral("retorno")).SetAsFloat(idRetorno);
            romaneio.CreateParam(QStringLiteral("romaneio")).SetAsFloat(vSequencialRomaneio);
            romaneio.CreateParam(QStringLiteral("empresa")).SetAsInteger(vCodigoEmpresa);
            romaneio.CreateParam(QStringLiteral("modalidade")).SetAsString(modalidade);
            romaneio.CreateParam(QStringLiteral("data")).SetAsDateTime(DataHoraServidor());
            romaneio.CreateParam(QStringLiteral("data_saida")).SetAsDateTime(DataHoraServidor());
            romaneio.CreateParam(QStringLiteral("km")).SetAsFloat(km);
            romaneio.CreateParam(QStringLiteral("usuario")).SetAsString(UsuarioBanco());
            romaneio.CreateParam(QStringLiteral("veiculo")).SetAsInteger(codigoVeiculo);
            romaneio.CreateParam(QStringLiteral("pedagio")).SetAsFloat(pedagio);
            romaneio.CreateParam(QStringLiteral("km_total")).SetAsFloat(km);
            m_banco->Execute(textoSql(ravexsql::InsereRomaneio), romaneio);

            const bool completa = obterItensRota(AIdAPI, QStringLiteral("obterItensRota"), placa, idRetorno);
            if (m_banco->InTransaction())
                m_banco->Commit();
            if (!completa)
                return true;
            identificador = QStringLiteral("Roteirização id: ") + vIdRota + QStringLiteral(" concluída...");
            exibirLog(identificador, ui::clGreen);
        }
        RegistraLogIntegracao(ARecurso, 0, identificador, r.texto, corpo, chave, 200, AIdAPI);
        if (m_banco->InTransaction())
            m_banco->Commit();
        db::Params p;
        p.CreateParam(QStringLiteral("agora")).SetAsDateTime(rtl::Now());
        p.CreateParam(QStringLiteral("recurso")).SetAsFloat(idRecurso);
        m_banco->Execute(QString::fromUtf8(ravexsql::MovePonteiroRotas), p);
        return true;
    } catch (const std::exception&) {
        ravexroteirizador::desfaz(m_banco);
    }
    Falha(m_statusResposta, QStringLiteral("obterRotas"), corpo,
          QStringLiteral("Atualização de Rotas Pendente"));
    exibirLog(QStringLiteral("Atenção! Falha na Atualização de Rotas"), ui::clRed);
    rtl::Abort();
}

bool TF_IntegracaoMonitoramentoViagens::obterItensRota(double AIdAPI, const QString& ARecurso,
                                                       const QString& APlaca, double idRetornoRoterizador)
{
    exibirLog(QStringLiteral("Localizando Ítens Rotas..."), ui::clBlack);
    if (!RecursoParametrizado(AIdAPI, ARecurso, QStringLiteral("obterItensRotas")))
        rtl::Abort();
    const QString caminho =
        ravexcampos::comValor(Q_ParametrosIntegracao->FieldByName(QStringLiteral("RECURSO")).AsString(),
                              QStringLiteral(":id_rota"), vIdRota);
    const QString corpo = QStringLiteral("{}");
    if (!m_banco->InTransaction())
        m_banco->StartTransaction();
    try {
        const TResposta r = Envia("GET", caminho, corpo.toUtf8(), "application/json");
        if (!ravexroteirizador::sucesso(r.status, r.texto))
            throw std::runtime_error("route orders not answered");
        vStatusCode = 200;
        const QJsonArray itens = ravexroteirizador::dados(ravexroteirizador::objeto(r.texto));
        const QString chave = getCamposJsonString(r.texto, QStringLiteral("id"));
        bool resultado = true;
        double ordem = 0;
        // One reading for the route's orders.
        const double agora = DataHoraServidor();
        const QString usuario = UsuarioBanco();
        for (const QJsonValue& item : itens) {
            const QJsonValue pedidoValor = item.toObject().value(QStringLiteral("pedido"));
            if (!pedidoValor.isObject())
                throw std::runtime_error("route item without order");
            const QJsonObject pedidoRavex = pedidoValor.toObject();
            const double pedido = ravexroteirizador::numero(pedidoRavex.value(QStringLiteral("numero")));
            const QJsonValue ordemValor = pedidoRavex.value(QStringLiteral("ordemCarregamento"));
            if (!ordemValor.isNull() && !ordemValor.isUndefined())
                ordem = ravexroteirizador::numero(ordemValor);
            if (PedidoForaDaEmpresa(pedido, vCodigoEmpresa, vSequencialRomaneio) ||
                PedidoVinculadoRomaneio(pedido, vCodigoEmpresa, vSequencialRomaneio)) {
                resultado = false;
                RegistraLogIntegracao(ARecurso, 0, QStringLiteral("Atualização de Ítens Rotas Pendente"),
                                      r.texto, corpo, chave, vStatusCode, AIdAPI);
                continue;
            }
            if (PedidoCancelado(pedido, vCodigoEmpresa, vSequencialRomaneio)) {
                RegistraLogIntegracao(
                    ARecurso, 0,
                    QStringLiteral("O Pedido ") + JsonNumero(pedido) +
                        QStringLiteral(" está cancelado e não será vinculado ao Romaneio ") + RomaneioTexto(),
                    r.texto, corpo, chave, vStatusCode, AIdAPI);
                continue;
            }
            db::Params p;
            p.CreateParam(QStringLiteral("id"))
                .SetAsFloat(Sequence(QStringLiteral("KORDA_VEN.SQ_RETORNO_ROTEIRIZADOR_PEDIDO")));
            p.CreateParam(QStringLiteral("retorno")).SetAsFloat(idRetornoRoterizador);
            p.CreateParam(QStringLiteral("empresa")).SetAsInteger(vCodigoEmpresa);
            p.CreateParam(QStringLiteral("placa")).SetAsString(APlaca);
            p.CreateParam(QStringLiteral("ordem")).SetAsFloat(ordem);
            p.CreateParam(QStringLiteral("pedido")).SetAsFloat(pedido);
            m_banco->Execute(textoSql(ravexsql::InsereRetornoPedido), p);
            db::Params v;
            v.CreateParam(QStringLiteral("romaneio")).SetAsFloat(vSequencialRomaneio);
            v.CreateParam(QStringLiteral("usuario")).SetAsString(usuario);
            v.CreateParam(QStringLiteral("data")).SetAsDateTime(agora);
            v.CreateParam(QStringLiteral("pedido")).SetAsFloat(pedido);
            v.CreateParam(QStringLiteral("empresa")).SetAsInteger(vCodigoEmpresa);
            m_banco->Execute(textoSql(ravexsql::VinculaPedido), v);
            RegistraLogIntegracao(ARecurso, 0, QStringLiteral("Atualização de Ítens Rotas Concluído"),
                                  r.texto, corpo, chave, vStatusCode, AIdAPI);
        }
        return resultado;
    } catch (const std::exception&) {
        ravexroteirizador::desfaz(m_banco);
    }
    Falha(m_statusResposta, QStringLiteral("obterRotas"), corpo,
          QStringLiteral("Atualização de Ítens Rotas Pendente"));
    exibirLog(QStringLiteral("Atenção! Falha na Atualização de Ítens Rotas - ") + Mascara(m_textoResposta) +
                  ravexcampos::Verifique,
              ui::clRed);
    rtl::Abort();
}

// The form's manifest's route at Ravex goes into the path; the log rows
// name the manifest.
bool TF_IntegracaoMonitoramentoViagens::CancelaRoteirizacao(double AIdAPI, const QString& ARecurso,
                                                            const QString& ANome, const QString& AInicio,
                                                            bool APedidos)
{
    exibirLog(AInicio, ui::clBlack);
    if (!RecursoParametrizado(AIdAPI, ARecurso, ANome))
        rtl::Abort();
    const QString identificadorFalha = QStringLiteral("Cancelamento da Roteirização Pendente");
    const QString corpo = QStringLiteral("{}");
    QString rota;
    {
        db::Query q(m_banco);
        q.SQL.Add(QString::fromUtf8(ravexsql::RotaDoRomaneio));
        q.ParamByName(QStringLiteral("romaneio")).SetAsFloat(vSequencialRomaneio);
        q.ParamByName(QStringLiteral("empresa")).SetAsInteger(vCodigoEmpresa);
        q.Open();
        rota = q.IsEmpty() ? QString() : q.Fields(0).AsString().trimmed();
    }
    if (rota.isEmpty()) {
        Falha(999, ANome, corpo, identificadorFalha);
        exibirLog(QStringLiteral("Atenção! O Romaneio ") + RomaneioTexto() +
                      QStringLiteral(" não veio de uma roteirização da Ravex"),
                  ui::clRed);
        rtl::Abort();
    }
    const QString caminho =
        ravexcampos::comValor(Q_ParametrosIntegracao->FieldByName(QStringLiteral("RECURSO")).AsString(),
                              QStringLiteral(":roteiro_integracao_ravex"), rota);
    bool aceito = false;
    TResposta r;
    try {
        r = Envia("PUT", caminho, corpo.toUtf8(), "application/json");
        aceito = ravexroteirizador::sucesso(r.status, r.texto);
    } catch (const std::exception&) {
        aceito = false;
    }
    if (!aceito) {
        Falha(m_statusResposta, ANome, corpo, identificadorFalha);
        exibirLog(QStringLiteral("Atenção! Falha no Cancelamento da Roteirização - ") +
                      Mascara(m_textoResposta) + ravexcampos::Verifique,
                  ui::clRed);
        rtl::Abort();
    }
    vStatusCode = 200;
    const QString dados = getCamposJsonString(r.texto, QStringLiteral("data"));
    if (APedidos) {
        if (!cancelarPedido(AIdAPI, QStringLiteral("cancelarPedido")))
            return true;
    } else {
        exibirLog(QStringLiteral("Roteirização Cancelada com sucesso..."), ui::clGreen);
    }
    RegistraLogIntegracao(ARecurso, 0, dados, r.texto, corpo, RomaneioTexto(), vStatusCode, AIdAPI);
    return true;
}

bool TF_IntegracaoMonitoramentoViagens::cancelarRota(double AIdAPI, const QString& ARecurso)
{
    return CancelaRoteirizacao(AIdAPI, ARecurso, QStringLiteral("cancelarRota"),
                               QStringLiteral("Cancelando Rota..."), true);
}

bool TF_IntegracaoMonitoramentoViagens::cancelarPedido(double AIdAPI, const QString& ARecurso)
{
    return CancelaRoteirizacao(AIdAPI, ARecurso, QStringLiteral("cancelarPedido"),
                               QStringLiteral("Cancelando Pedidos..."), false);
}

QString TF_IntegracaoMonitoramentoViagens::OperacaoRoteirizadorRetorno(double AIdAPI,
                                                                       const QString& AIntegracao)
{
    if (ValidaParametrizacao(AIdAPI, AIntegracao) && Autenticacao(AIdAPI, QStringLiteral("Authenticate")))
        obterRotas(AIdAPI, QStringLiteral("obterRotas"));
    return {};
}

QString TF_IntegracaoMonitoramentoViagens::OperacaoRoteirizadorCancelaRotas(double AIdAPI,
                                                                            const QString& AIntegracao)
{
    if (ValidaParametrizacao(AIdAPI, AIntegracao) && Autenticacao(AIdAPI, QStringLiteral("Authenticate")))
        cancelarRota(AIdAPI, QStringLiteral("cancelarRota"));
    return {};
}
