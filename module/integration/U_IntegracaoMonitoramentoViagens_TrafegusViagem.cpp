#include "module/framework/Excecao.h"
#include "module/integration/U_IntegracaoMonitoramentoViagens.h"
#include "module/integration/U_IntegracaoMonitoramentoViagens_Sql.h"
#include "module/integration/Webhooks_API_Json.h"

#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatFloat.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

namespace monitoramentoviagem {

QString valor(const db::Query* q, const char* nome)
{
    return q->FieldByName(QString::fromLatin1(nome)).AsString();
}

// Local time with milliseconds and the workstation's offset ("Z" at zero).
QString dataIso(double diasAFrente)
{
    const QDateTime momento = rtl::ToQDateTime(rtl::Now() + diasAFrente);
    const QString texto = momento.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
    const int offset = momento.offsetFromUtc();
    if (offset == 0)
        return texto + u'Z';
    const int minutos = std::abs(offset) / 60;
    return texto + (offset < 0 ? u'-' : u'+') +
           QStringLiteral("%1:%2")
               .arg(minutos / 60, 2, 10, QLatin1Char('0'))
               .arg(minutos % 60, 2, 10, QLatin1Char('0'));
}

// The members of a place, from the current row of a delivery-place query.
TJsonOrdenado local(const db::Query* q, const QString& cidade)
{
    TJsonOrdenado l;
    l.AddString(QStringLiteral("vloc_descricao"), valor(q, "VLOC_DESCRICAO"));
    l.AddString(QStringLiteral("logradouro"), valor(q, "LOGRADOURO"));
    l.AddString(QStringLiteral("complemento"), QString());
    l.AddString(QStringLiteral("cep"), valor(q, "CEP"));
    l.AddString(QStringLiteral("numero"), valor(q, "NUMERO"));
    l.AddString(QStringLiteral("bairro"), valor(q, "BAIRRO"));
    l.AddString(QStringLiteral("cida_descricao_ibge"), cidade);
    l.AddString(QStringLiteral("sigla_estado"), valor(q, "SIGLA_ESTADO"));
    l.AddString(QStringLiteral("pais"), QString());
    l.AddString(QStringLiteral("refe_latitude"), valor(q, "REFE_LATITUDE"));
    l.AddString(QStringLiteral("refe_longitude"), valor(q, "REFE_LONGITUDE"));
    return l;
}

} // namespace monitoramentoviagem

QString TF_IntegracaoMonitoramentoViagens::CorpoInserirViagem()
{
    using monitoramentoviagem::valor;
    for (db::Query* q : {Q_VeiculoTrafegus, Q_MotoristaTrafegus, Q_ClienteUltimaEntregaTrafegus,
                         Q_LocalEntregaTrafegus, Q_ConhecimentoUltimaEntregaTrafegus})
        AbreRomaneio(q);
    Q_InserirViagemTrafegus->Close();
    Q_InserirViagemTrafegus->ParamByName(QStringLiteral("romaneio")).SetAsFloat(vSequencialRomaneio);
    Q_InserirViagemTrafegus->ParamByName(QStringLiteral("empresa")).SetAsInteger(vCodigoEmpresa);
    Q_InserirViagemTrafegus->ParamByName(QStringLiteral("empresa_todas")).SetAsInteger(vCodigoEmpresa);
    Q_InserirViagemTrafegus->Open();
    Q_OrigemEmpresaTrafegus->Close();
    Q_OrigemEmpresaTrafegus->ParamByName(QStringLiteral("empresa")).SetAsInteger(vCodigoEmpresa);
    Q_OrigemEmpresaTrafegus->Open();

    // The CT-e of a query (positioned by the caller's parameters) with the invoices each carries.
    const auto conhecimentos = [this](db::Query* cte) {
        QList<TJsonOrdenado> lista;
        for (cte->First(); !cte->Eof(); cte->Next()) {
            Q_NFeConhecimentosTrafegus->Close();
            Q_NFeConhecimentosTrafegus->ParamByName(QStringLiteral("id_cte"))
                .SetAsFloat(cte->FieldByName(QStringLiteral("ID_CTE")).AsFloat());
            Q_NFeConhecimentosTrafegus->Open();
            QList<TJsonOrdenado> notas;
            for (Q_NFeConhecimentosTrafegus->First(); !Q_NFeConhecimentosTrafegus->Eof();
                 Q_NFeConhecimentosTrafegus->Next()) {
                TJsonOrdenado nota;
                nota.AddString(QStringLiteral("vnfi_numero"),
                               valor(Q_NFeConhecimentosTrafegus, "VNFI_NUMERO"));
                nota.AddString(QStringLiteral("vnfi_pedido"),
                               valor(Q_NFeConhecimentosTrafegus, "VNFI_PEDIDO"));
                nota.AddString(QStringLiteral("vnfi_valor"), valor(Q_NFeConhecimentosTrafegus, "VNFI_VALOR"));
                notas.append(nota);
            }
            TJsonOrdenado c;
            c.AddString(QStringLiteral("vlco_numero"), valor(cte, "NUMERO_DOCUMENTO"));
            c.AddString(QStringLiteral("vlco_valor"), valor(cte, "VALOR_PRESTACAO_SERVICO_TOTAL"));
            c.AddArray(QStringLiteral("notas_fiscais"), notas);
            lista.append(c);
        }
        return lista;
    };

    TJsonOrdenado viagem;
    for (Q_InserirViagemTrafegus->First(); !Q_InserirViagemTrafegus->Eof(); Q_InserirViagemTrafegus->Next()) {
        viagem.AddString(QStringLiteral("viag_codigo_externo"),
                         valor(Q_InserirViagemTrafegus, "VIAG_CODIGO_EXTERNO"));
        viagem.AddString(QStringLiteral("viag_ttra_codigo"),
                         valor(Q_InserirViagemTrafegus, "VIAG_TTRA_CODIGO"));
        viagem.AddString(QStringLiteral("viag_pgpg_codigo"),
                         valor(Q_InserirViagemTrafegus, "VIAG_PGPG_CODIGO"));
        viagem.AddString(QStringLiteral("documento_transportador"),
                         valor(Q_InserirViagemTrafegus, "DOCUMENTO_TRANSPORTADOR"));
        // The database writes the value with the decimal comma; the service reads a point.
        const QString carga = rtl::FormatFloat(
            u"0.00", Q_InserirViagemTrafegus->FieldByName(QStringLiteral("VALOR_CARGA")).AsFloat());
        viagem.AddString(QStringLiteral("viag_valor_carga"), QString(carga).replace(u',', u'.'));
        QList<TJsonOrdenado> veiculos;
        for (Q_VeiculoTrafegus->First(); !Q_VeiculoTrafegus->Eof(); Q_VeiculoTrafegus->Next()) {
            TJsonOrdenado v;
            v.AddString(QStringLiteral("placa"), valor(Q_VeiculoTrafegus, "PLACA"));
            veiculos.append(v);
        }
        viagem.AddArray(QStringLiteral("veiculos"), veiculos);
        QList<TJsonOrdenado> motoristas;
        for (Q_MotoristaTrafegus->First(); !Q_MotoristaTrafegus->Eof(); Q_MotoristaTrafegus->Next()) {
            TJsonOrdenado m;
            m.AddString(QStringLiteral("cpf_moto"), valor(Q_MotoristaTrafegus, "CPF_MOTO"));
            motoristas.append(m);
        }
        viagem.AddArray(QStringLiteral("motoristas"), motoristas);
        viagem.AddString(QStringLiteral("viag_previsao_inicio"),
                         monitoramentoviagem::dataIso(600.0 / 86400.0));
        viagem.AddString(QStringLiteral("viag_previsao_fim"), monitoramentoviagem::dataIso(1.0));
        Q_Romaneio->First();
        viagem.AddString(QStringLiteral("coordenadas"),
                         Q_Romaneio->IsEmpty() ? QString() : valor(Q_Romaneio, "POLYLINE_ROTEIRIZADOR"));

        TJsonOrdenado origem;
        if (!Q_OrigemEmpresaTrafegus->IsEmpty()) {
            const db::Query* o = Q_OrigemEmpresaTrafegus;
            origem.AddString(QStringLiteral("vloc_descricao"), valor(o, "NOME_FANTASIA"));
            origem.AddString(QStringLiteral("logradouro"), valor(o, "ENDERECO"));
            origem.AddString(QStringLiteral("complemento"), QString());
            origem.AddString(QStringLiteral("cep"), valor(o, "CEP"));
            origem.AddString(QStringLiteral("numero"), valor(o, "NUMERO"));
            origem.AddString(QStringLiteral("bairro"), valor(o, "BAIRRO"));
            origem.AddString(QStringLiteral("cida_descricao_ibge"), valor(o, "CIDADE"));
            origem.AddString(QStringLiteral("sigla_estado"), valor(o, "UF"));
            origem.AddString(QStringLiteral("pais"), QString());
            origem.AddString(QStringLiteral("refe_latitude"), valor(o, "LATITUDE"));
            origem.AddString(QStringLiteral("refe_longitude"), valor(o, "LONGITUDE"));
        }
        viagem.AddObjeto(QStringLiteral("origem"), origem);

        QList<TJsonOrdenado> locais;
        for (Q_LocalEntregaTrafegus->First(); !Q_LocalEntregaTrafegus->Eof();
             Q_LocalEntregaTrafegus->Next()) {
            TJsonOrdenado l = monitoramentoviagem::local(Q_LocalEntregaTrafegus,
                                                         valor(Q_LocalEntregaTrafegus, "CODIGO_IBGE"));
            Q_ConhecimentosTrafegus->Close();
            Q_ConhecimentosTrafegus->ParamByName(QStringLiteral("empresa")).SetAsInteger(vCodigoEmpresa);
            Q_ConhecimentosTrafegus->ParamByName(QStringLiteral("romaneio")).SetAsFloat(vSequencialRomaneio);
            Q_ConhecimentosTrafegus->ParamByName(QStringLiteral("cliente"))
                .SetAsFloat(Q_LocalEntregaTrafegus->FieldByName(QStringLiteral("CODIGO_CLIENTE")).AsFloat());
            Q_ConhecimentosTrafegus->Open();
            if (!Q_ConhecimentosTrafegus->IsEmpty())
                l.AddArray(QStringLiteral("conhecimentos"), conhecimentos(Q_ConhecimentosTrafegus));
            locais.append(l);
        }
        viagem.AddArray(QStringLiteral("locais"), locais);

        TJsonOrdenado destino;
        Q_ClienteUltimaEntregaTrafegus->First();
        if (!Q_ClienteUltimaEntregaTrafegus->IsEmpty())
            destino = monitoramentoviagem::local(Q_ClienteUltimaEntregaTrafegus,
                                                 valor(Q_ClienteUltimaEntregaTrafegus, "CODIGO_IBGE"));
        if (!Q_ConhecimentoUltimaEntregaTrafegus->IsEmpty()) {
            // One CT-e at most: the first row.
            QList<TJsonOrdenado> lista = conhecimentos(Q_ConhecimentoUltimaEntregaTrafegus);
            destino.AddArray(QStringLiteral("conhecimentos"), {lista.first()});
        }
        viagem.AddObjeto(QStringLiteral("destino"), destino);
    }
    TJsonOrdenado corpo;
    corpo.AddArray(QStringLiteral("viagem"), {viagem});
    return JsonIndentado(corpo.ToJson());
}

bool TF_IntegracaoMonitoramentoViagens::InserirViagem(double AIdAPI, const QString& ARecurso)
{
    exibirLog(QStringLiteral("Enviando Viagem"), ui::clBlack);
    if (!RecursoParametrizado(AIdAPI, ARecurso, QStringLiteral("InserirViagem")))
        rtl::Abort();
    const QString url = Q_ParametrosIntegracao->FieldByName(QStringLiteral("RECURSO")).AsString();
    const QString corpo = CorpoInserirViagem();
    const QString prefixo = QStringLiteral("InserirViagem Romaneio: ") + RomaneioTexto();
    vMsgRetorno.clear();
    QString mensagens;
    try {
        const TResposta r = Envia("POST", url, corpo.toUtf8(), "application/json", CabecalhoTrafegus());
        const QJsonDocument doc = QJsonDocument::fromJson(r.texto.toUtf8());
        if (!doc.isObject())
            throw Excecao(QStringLiteral("A resposta do serviço não é um objeto JSON: ") + r.texto.left(500));
        VerificaStatusHttp(r.status);
        const QJsonObject resposta = doc.object();
        const QString chave =
            resposta.contains(u"mensagem") ? QStringLiteral("mensagem") : QStringLiteral("error");
        if (resposta.contains(chave)) {
            mensagens = TextoMembro(r.texto, chave);
            if (!resposta.value(chave).isArray())
                throw Excecao(mensagens);
        }
        const QString viagem = getCamposJsonString(r.texto, QStringLiteral("cod_viagem"));
        if (!viagem.isEmpty()) {
            vStatusCode = r.status;
            db::Params p;
            p.CreateParam(QStringLiteral("viagem")).SetAsString(viagem);
            p.CreateParam(QStringLiteral("empresa")).SetAsInteger(vCodigoEmpresa);
            p.CreateParam(QStringLiteral("romaneio")).SetAsFloat(vSequencialRomaneio);
            m_banco->Execute(QString::fromUtf8(monitoramentosql::GravaViagemTrafegus), p);
            exibirLog(QStringLiteral("Viagem enviado com sucesso!"), ui::clGreen);
            vMsgRetorno = QStringLiteral("Sucesso");
            vViagemFaturada = true;
            RegistraLogIntegracao(ARecurso, 0, prefixo, r.texto, corpo, RomaneioTexto(), r.status, AIdAPI);
        } else {
            exibirLog(Mascara(mensagens), ui::clRed);
            vErro = true;
            vMsgRetorno = QStringLiteral("Falha");
            RegistraLogIntegracao(ARecurso, 0, prefixo, r.texto, corpo, RomaneioTexto(), 999, AIdAPI);
        }
    } catch (const std::exception&) {
        Falha(m_statusResposta, QStringLiteral("enviarViagem"), corpo, prefixo);
        vMsgRetorno = QStringLiteral("Falha");
        exibirLog(QStringLiteral("Atenção! Falha no Envio de Viagem - ") + Mascara(mensagens), ui::clRed);
        throw;
    }
    return true;
}

namespace monitoramentoviagem {

// The fixed bodies of the trip's state moves.
const QString CorpoEfetiva = QStringLiteral(" {\"status_viagem\": {\"id_novo_status\": 1}}");
const QString CorpoCancela = QStringLiteral(" {\"status_viagem\": {\"id_novo_status\": 2}}");

} // namespace monitoramentoviagem

// The trip's address at the resource, for a state move.
QString TF_IntegracaoMonitoramentoViagens::UrlViagemTrafegus(double AIdAPI, const QString& ARecurso,
                                                             const QString& AInicio, const QString& ANome)
{
    exibirLog(AInicio, ui::clBlack);
    if (!RecursoParametrizado(AIdAPI, ARecurso, ANome))
        rtl::Abort();
    AbreRomaneio(Q_Romaneio);
    const QString viagem = Q_Romaneio->IsEmpty()
                               ? QStringLiteral("0")
                               : monitoramentoviagem::valor(Q_Romaneio, "ID_VIAGEM_TRAFEGUS");
    const QString url =
        Q_ParametrosIntegracao->FieldByName(QStringLiteral("RECURSO"))
            .AsString()
            .replace(QStringLiteral(":id_viagem"), QString::fromLatin1(net::urlEncode(viagem)));
    return url;
}

TF_IntegracaoMonitoramentoViagens::TResposta
TF_IntegracaoMonitoramentoViagens::EnviaStatusViagem(const QString& AUrl, const QString& ACorpo)
{
    const TResposta r = Envia("PUT", AUrl, ACorpo.toUtf8(), "application/json", CabecalhoTrafegus());
    if (!QJsonDocument::fromJson(r.texto.toUtf8()).isObject())
        throw Excecao(r.texto);
    return r;
}

bool TF_IntegracaoMonitoramentoViagens::AtualizarViagem(double AIdAPI, const QString& ARecurso)
{
    const QString url = UrlViagemTrafegus(AIdAPI, ARecurso, QStringLiteral("Efetivando Viagem"),
                                          QStringLiteral("AtualizarViagem"));
    vMsgRetorno.clear();
    try {
        const TResposta r = EnviaStatusViagem(url, monitoramentoviagem::CorpoEfetiva);
        if (r.status == 201) {
            vStatusCode = 201;
            GravaStatusRomaneio(QStringLiteral("2"));
            exibirLog(QStringLiteral("Viagem Efetivada com sucesso!"), ui::clGreen);
            vMsgRetorno = QStringLiteral("Sucesso");
            RegistraLogIntegracao(ARecurso, 0, QStringLiteral("Efetivando viagem"), r.texto,
                                  QStringLiteral("{}"), RomaneioTexto(), r.status, AIdAPI);
            return true;
        }
        exibirLog(Mascara(r.texto), ui::clRed);
        vMsgRetorno = QStringLiteral("Falha");
        RegistraLogIntegracao(ARecurso, 0, QStringLiteral("Efetivando viagem"), r.texto, QStringLiteral("{}"),
                              RomaneioTexto(), r.status, AIdAPI);
        // The trip did not become effective: the caller must not take it as done.
        vStatusCode = r.status;
        vErro = true;
        return false;
    } catch (const std::exception&) {
        Falha(m_statusResposta, QStringLiteral("efetivarviagem"), QStringLiteral("{}"),
              QStringLiteral("Efetivando viagem Pendente"));
        vMsgRetorno = QStringLiteral("Falha");
    }
    exibirLog(QStringLiteral("Atenção! Falha na efetivação da viagem - ") + Mascara(m_textoResposta),
              ui::clRed);
    rtl::Abort();
}

bool TF_IntegracaoMonitoramentoViagens::CancelarViagem(double AIdAPI, const QString& ARecurso)
{
    const QString url = UrlViagemTrafegus(AIdAPI, ARecurso, QStringLiteral("CancelarViagem"),
                                          QStringLiteral("CancelarViagem"));
    try {
        const TResposta r = EnviaStatusViagem(url, monitoramentoviagem::CorpoCancela);
        if (r.status == 201) {
            vStatusCode = 201;
            GravaStatusRomaneio(QStringLiteral("3"));
            exibirLog(QStringLiteral("Viagem Cancelada com sucesso!"), ui::clGreen);
            RegistraLogIntegracao(ARecurso, 0, QStringLiteral("Cancelamento viagem"), r.texto,
                                  QStringLiteral("{}"), RomaneioTexto(), r.status, AIdAPI);
            return true;
        }
        exibirLog(Mascara(r.texto), ui::clRed);
        vStatusCode = r.status;
        vErro = true;
        return false;
    } catch (const std::exception&) {
        Falha(m_statusResposta, QStringLiteral("CancelarViagem"), QStringLiteral("{}"),
              QStringLiteral("Cancelamento viagem Pendente"));
    }
    exibirLog(QStringLiteral("Atenção! Falha no cancelamento da viagem - ") + Mascara(m_textoResposta) +
                  QStringLiteral(", verique no console de integração"),
              ui::clRed);
    vErro = true;
    return false;
}
