#include "module/integration/U_IntegracaoMonitoramentoViagens.h"

#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>

namespace monitoramentopathfind {

QJsonObject objetoResposta(const QString& texto)
{
    const QJsonDocument doc = QJsonDocument::fromJson(texto.toUtf8());
    if (!doc.isObject())
        throw std::runtime_error("reply is not a JSON object");
    return doc.object();
}

} // namespace monitoramentopathfind

QString TF_IntegracaoMonitoramentoViagens::RotaId()
{
    if (!Q_Romaneio->Active() || Q_Romaneio->IsEmpty())
        return QStringLiteral("0");
    Q_Romaneio->First();
    return Q_Romaneio->FieldByName(QStringLiteral("ROTA_MONITORAMENTO_ID")).AsString();
}

QString TF_IntegracaoMonitoramentoViagens::ComRota(const QString& AUrl)
{
    QString url = AUrl;
    return url.replace(QStringLiteral(":idRoute"), QString::fromLatin1(net::urlEncode(RotaId())));
}

bool TF_IntegracaoMonitoramentoViagens::ConfirmarCarregamento(double AIdAPI, const QString& ARecurso)
{
    exibirLog(QStringLiteral("Enviando Carregamento dos Pedidos"), ui::clBlack);
    if (!RecursoParametrizado(AIdAPI, ARecurso, QStringLiteral("confirmarCarregamento")))
        rtl::Abort();
    const QString url = Q_ParametrosIntegracao->FieldByName(QStringLiteral("RECURSO")).AsString();

    // Each route of the manifest with its own points of interest, routes in
    // the order their first point comes.
    AbreRomaneio(Q_ValidaRotaMonitoramentoPOI);
    QStringList rotas;
    QList<QJsonArray> pontos;
    for (Q_ValidaRotaMonitoramentoPOI->First(); !Q_ValidaRotaMonitoramentoPOI->Eof();
         Q_ValidaRotaMonitoramentoPOI->Next()) {
        const QString rota =
            Q_ValidaRotaMonitoramentoPOI->FieldByName(QStringLiteral("ROTA_MONITORAMENTO_ID")).AsString();
        qsizetype i = rotas.indexOf(rota);
        if (i < 0) {
            rotas.append(rota);
            pontos.append(QJsonArray());
            i = rotas.size() - 1;
        }
        pontos[i].append(
            Q_ValidaRotaMonitoramentoPOI->FieldByName(QStringLiteral("ROTA_MONITORAMENTO_POI")).AsString());
    }
    QJsonArray carga;
    for (qsizetype i = 0; i < rotas.size(); ++i)
        carga.append(QJsonObject{{QStringLiteral("idRoute"), rotas[i]}, {QStringLiteral("pois"), pontos[i]}});
    const QString corpo = QString::fromUtf8(QJsonDocument(carga).toJson(QJsonDocument::Compact));

    bool confirmado = false;
    try {
        const TResposta r = Envia("POST", url, corpo.toUtf8(), "application/json");
        monitoramentopathfind::objetoResposta(r.texto);
        if (r.status == 200) {
            vStatusCode = 200;
            GravaStatusRomaneio(QStringLiteral("1"));
            RegistraLogIntegracao(ARecurso, 0, QStringLiteral("Confirmação de Careregamento Concluído"),
                                  r.texto, corpo, RomaneioTexto(), r.status, AIdAPI);
            exibirLog(QStringLiteral("Carregamento de Pedidos confirmado"), ui::clGreen);
            confirmado = true;
        }
    } catch (const std::exception&) {
        confirmado = false;
    }
    if (!confirmado) {
        Falha(m_statusResposta, QStringLiteral("confirmarCarregamento"), corpo,
              QStringLiteral("Confirmação de Careregamento Pendente"));
        exibirLog(QStringLiteral("Atenção! Falha na Confirmação do Carregamento de Pedidos - ") +
                      Mascara(m_textoResposta) + QStringLiteral(", verique no console de integração"),
                  ui::clRed);
        rtl::Abort();
    }
    return true;
}

bool TF_IntegracaoMonitoramentoViagens::LiberarViagem(double AIdAPI, const QString& ARecurso)
{
    exibirLog(QStringLiteral("Enviando Liberação de Viagem"), ui::clBlack);
    if (!RecursoParametrizado(AIdAPI, ARecurso, QStringLiteral("liberarViagem")))
        rtl::Abort();
    const QString url = ComRota(Q_ParametrosIntegracao->FieldByName(QStringLiteral("RECURSO")).AsString());
    bool liberada = false;
    try {
        const TResposta r = Envia("POST", url, "{}", "application/json");
        monitoramentopathfind::objetoResposta(r.texto);
        if (r.status == 202) {
            vStatusCode = 202;
            GravaStatusRomaneio(QStringLiteral("2"));
            exibirLog(
                QStringLiteral("Liberação de Viagem enviada, utilize o botão Resolve para verificar se a "
                               "Viagem foi Liberada pelo sistema de monitoramento"),
                ui::clHighlight);
            RegistraLogIntegracao(ARecurso, 0, QStringLiteral("Liberação de Viagem Concluído"), r.texto, url,
                                  RomaneioTexto(), r.status, AIdAPI);
            liberada = true;
        }
    } catch (const std::exception&) {
        liberada = false;
    }
    if (!liberada) {
        Falha(m_statusResposta, QStringLiteral("confirmarCarregamento"), QStringLiteral("Apenas url: ") + url,
              QStringLiteral("Liberação de Viagem Pendente"));
        exibirLog(QStringLiteral("Atenção! Falha na Liberação da Viagem - ") + Mascara(m_textoResposta),
                  ui::clRed);
        rtl::Abort();
    }
    return true;
}

bool TF_IntegracaoMonitoramentoViagens::ConsultarLiberacaoViagem(double AIdAPI, const QString& ARecurso)
{
    exibirLog(QStringLiteral("Consultando Liberação de Viagem"), ui::clBlack);
    if (!RecursoParametrizado(AIdAPI, ARecurso, QStringLiteral("ConsultarLiberacaoViagem")))
        rtl::Abort();
    const QString url = ComRota(Q_ParametrosIntegracao->FieldByName(QStringLiteral("RECURSO")).AsString());
    try {
        const TResposta r = Envia("GET", url, "{}", "application/json");
        const QJsonObject resposta = monitoramentopathfind::objetoResposta(r.texto);
        if (!resposta.contains(u"status"))
            throw std::runtime_error("reply without status");
        if (resposta.value(u"status").toString() == u"DONE") {
            vStatusCode = r.status;
            GravaStatusRomaneio(QStringLiteral("3"));
            exibirLog(QStringLiteral("Processo de Liberação de Viagem Concluído"), ui::clGreen);
            RegistraLogIntegracao(ARecurso, 0, QStringLiteral("Processo de Liberação de Viagem Concluído"),
                                  r.texto, url, RomaneioTexto(), r.status, AIdAPI);
        } else {
            exibirLog(QStringLiteral("Processo de Liberação Viagem pendente no Pathfind"), ui::clHighlight);
        }
        return true;
    } catch (const std::exception&) {
        vStatusCode = m_statusResposta;
        vJsonEnvio = QStringLiteral("Apenas url: ") + url;
        vIdentificador = QStringLiteral("Processo de Liberação de Viagem Pendente");
    }
    exibirLog(QStringLiteral("Atenção! Falha na Liberação da Viagem - ") + Mascara(m_textoResposta),
              ui::clRed);
    rtl::Abort();
}

bool TF_IntegracaoMonitoramentoViagens::ReverterLiberacaoViagem(double AIdAPI, const QString& ARecurso)
{
    exibirLog(QStringLiteral("Cancelando Liberação de Viagem"), ui::clBlack);
    if (!RecursoParametrizado(AIdAPI, ARecurso, QStringLiteral("ReverterLiberacaoViagem")))
        rtl::Abort();
    const QString url = ComRota(Q_ParametrosIntegracao->FieldByName(QStringLiteral("RECURSO")).AsString());
    try {
        const TResposta r = Envia("POST", url, "{}", "application/json");
        const QJsonObject resposta = monitoramentopathfind::objetoResposta(r.texto);
        if (!resposta.contains(u"status"))
            throw std::runtime_error("reply without status");
        if (resposta.value(u"status").toString() == u"REVERTED") {
            vStatusCode = r.status;
            GravaStatusRomaneio(QStringLiteral("0"));
            exibirLog(QStringLiteral("Liberação de Viagem Cancelada"), ui::clGreen);
            RegistraLogIntegracao(ARecurso, 0,
                                  QStringLiteral("Processo de Cancelamento da Liberação de Viagem Concluído"),
                                  r.texto, url, RomaneioTexto(), r.status, AIdAPI);
        } else {
            exibirLog(QStringLiteral("statuscode: ") + QString::number(r.status) +
                          QStringLiteral(" error: ") + Mascara(r.texto),
                      ui::clRed);
        }
        return true;
    } catch (const std::exception&) {
        vStatusCode = m_statusResposta;
        vJsonEnvio = QStringLiteral("Apenas url: ") + url;
        vIdentificador = QStringLiteral("Processo de Cancelamento da Liberação de Viagem Pendente");
    }
    exibirLog(QStringLiteral("Atenção! Falha no Cancelamento da Liberação da Viagem - ") +
                  Mascara(m_textoResposta),
              ui::clRed);
    return false;
}
