#include "module/framework/Excecao.h"
#include "module/integration/U_IntegracaoMonitoramentoViagens.h"
#include "module/integration/U_IntegracaoMonitoramentoViagens_Sql.h"
#include "module/integration/Webhooks_API_Json.h"

#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace monitoramentotrafegus {

QJsonObject objetoTrafegus(const QString& texto)
{
    const QJsonDocument doc = QJsonDocument::fromJson(texto.toUtf8());
    if (!doc.isObject())
        throw Excecao(QStringLiteral("A resposta do serviço não é um objeto JSON: ") + texto.left(500));
    return doc.object();
}

QString campo(const db::Query* q, const char* nome)
{
    return q->Active() && !q->IsEmpty() ? q->FieldByName(QString::fromLatin1(nome)).AsString() : QString();
}

} // namespace monitoramentotrafegus

void TF_IntegracaoMonitoramentoViagens::VerificaStatusHttp(int AStatus)
{
    if (AStatus < 400 || AStatus > 499)
        return;
    switch (AStatus) {
    case 400:
    case 404:
        throw Excecao(QStringLiteral("Falha de Comunicação, verifique a URL no Cadastro de API"));
    case 403:
        throw Excecao(QStringLiteral("Falha de Comunicação, verifique as regras de Acesso a Internet"));
    case 401:
        throw Excecao(QStringLiteral("Acesso não Autorizado, verifique as Credenciais no Cadastro de API"));
    default:
        throw Excecao(QStringLiteral("Falha de Comunicação"));
    }
}

QList<net::Header> TF_IntegracaoMonitoramentoViagens::CabecalhoTrafegus() const
{
    const QString aplicacao = AplicacaoTrafegus();
    if (aplicacao.isEmpty())
        return {};
    return {{"X-App-Trafegus", aplicacao.toUtf8()}};
}

QString TF_IntegracaoMonitoramentoViagens::TextoMembro(const QString& AResposta, const QString& AChave)
{
    const QJsonDocument doc = QJsonDocument::fromJson(AResposta.toUtf8());
    if (!doc.isObject() || !doc.object().contains(AChave))
        return {};
    const QJsonValue v = doc.object().value(AChave);
    if (v.isString())
        return v.toString();
    if (v.isArray())
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    if (v.isObject())
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    return v.toVariant().toString();
}

void TF_IntegracaoMonitoramentoViagens::GravaCodigoFuncionario(const QString& AIdEntidade,
                                                               const QString& ACodigo)
{
    db::Params p;
    p.CreateParam(QStringLiteral("codigo")).SetAsString(ACodigo);
    p.CreateParam(QStringLiteral("entidade")).SetAsString(AIdEntidade);
    m_banco->Execute(QString::fromUtf8(monitoramentosql::GravaFuncionarioTrafegus), p);
}

bool TF_IntegracaoMonitoramentoViagens::BuscaTrafegus(double AIdAPI, const QString& ARecurso,
                                                      const TBuscaTrafegus& ABusca)
{
    exibirLog(ABusca.Inicio, ui::clBlack);
    AbreParametrosIntegracao(AIdAPI, ARecurso);
    if (ABusca.ConfigLevanta && !Q_ParametrosIntegracao->IsEmpty() &&
        !Q_ParametrosIntegracao->FieldByName(QStringLiteral("USUARIO")).AsString().isEmpty() &&
        !Q_ParametrosIntegracao->FieldByName(QStringLiteral("SENHA")).AsString().isEmpty() &&
        Q_ParametrosIntegracao->FieldByName(QStringLiteral("NOME_RECURSO")).AsString() !=
            ARecurso.toUpper()) {
        Falha(999, ABusca.Nome, vJsonEnvio, QStringLiteral("Recurso Pendente"));
        throw Excecao(QStringLiteral("Atenção, recurso ") + ARecurso +
                      QStringLiteral(" não parametrizado na API ") + JsonNumero(AIdAPI) +
                      QStringLiteral(", verifique no console de Integração."));
    }
    if (!RecursoParametrizado(AIdAPI, ARecurso, ABusca.Nome))
        rtl::Abort();
    // Keys go into the path URL-encoded.
    const QString url = Q_ParametrosIntegracao->FieldByName(QStringLiteral("RECURSO")).AsString() +
                        QString::fromLatin1(net::urlEncode(ABusca.Chave));
    if (ABusca.DefineMsgRetorno)
        vMsgRetorno.clear();
    try {
        const TResposta r = Envia("GET", url, "{}", "application/json", CabecalhoTrafegus());
        monitoramentotrafegus::objetoTrafegus(r.texto);
        VerificaStatusHttp(r.status);
        if (ABusca.Encontrado(r.texto, r.status, url))
            return true;
    } catch (const std::exception&) {
        Falha(m_statusResposta, ABusca.Nome, ABusca.FalhaJsonEnvio, ABusca.FalhaIdentificador);
        if (ABusca.DefineMsgRetorno)
            vMsgRetorno = QStringLiteral("Falha");
        exibirLog(ABusca.FalhaMensagem + Mascara(m_textoResposta), ui::clRed);
        throw;
    }
    return ABusca.NaoEncontrado();
}

bool TF_IntegracaoMonitoramentoViagens::CadastroTrafegus(double AIdAPI, const QString& ARecurso,
                                                         const TCadastroTrafegus& ACadastro)
{
    exibirLog(ACadastro.Inicio, ui::clBlack);
    if (!RecursoParametrizado(AIdAPI, ARecurso, ACadastro.Nome))
        rtl::Abort();
    const QString url = Q_ParametrosIntegracao->FieldByName(QStringLiteral("RECURSO")).AsString();
    if (ACadastro.DefineMsgRetorno)
        vMsgRetorno.clear();
    bool ok = true;
    try {
        const TResposta r =
            Envia("POST", url, ACadastro.Corpo.toUtf8(), "application/json", CabecalhoTrafegus());
        monitoramentotrafegus::objetoTrafegus(r.texto);
        if (ACadastro.Recebido)
            ACadastro.Recebido(r.texto, r.status);
        const QString codigo = getCamposJsonString(r.texto, ACadastro.ChaveCodigo);
        if (!codigo.isEmpty()) {
            ACadastro.Sucesso(codigo, r.texto, r.status);
        } else {
            exibirLog(QStringLiteral("Falha! ") + Mascara(TextoMembro(r.texto, QStringLiteral("error"))),
                      ui::clRed);
            ACadastro.Recusa(TextoMembro(r.texto, QStringLiteral("error")), r.texto, r.status);
        }
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) {
        Falha(m_statusResposta, ACadastro.FalhaRecurso, ACadastro.Corpo, ACadastro.FalhaIdentificador);
        if (ACadastro.DefineMsgRetorno)
            vMsgRetorno = QStringLiteral("Falha");
        exibirLog(ACadastro.FalhaMensagem + Mascara(TextoMembro(m_textoResposta, QStringLiteral("error"))),
                  ui::clRed);
        rtl::Abort();
    }
    return true;
}

bool TF_IntegracaoMonitoramentoViagens::BuscarVeiculoTrafegus(double AIdAPI, const QString& ARecurso)
{
    const QString placa = monitoramentotrafegus::campo(Q_Romaneio, "PLACA_VEICULO");
    const QString equipamento = monitoramentotrafegus::campo(Q_Romaneio, "CODIGO_EQUIPAMENTO");
    TBuscaTrafegus b;
    b.Inicio = QStringLiteral("Buscando veículo");
    b.Nome = QStringLiteral("BuscarVeiculo");
    b.Chave = placa;
    b.FalhaMensagem = QStringLiteral("Atenção! Falha na Busca de Veículo - ");
    b.FalhaIdentificador = QStringLiteral("BuscarVeiculo Placa: ") + placa;
    b.Encontrado = [&](const QString& resposta, int status, const QString& url) {
        const QString codigo = getCamposJsonString(resposta, QStringLiteral("codigo"));
        if (codigo.isEmpty())
            return false;
        exibirLog(QStringLiteral("Veículo encontrado, iniciando atualização do veículo"), ui::clGreen);
        vMsgRetorno = QStringLiteral("Sucesso");
        RegistraLogIntegracao(ARecurso, 2, QStringLiteral("BuscarVeiculo Placa: ") + placa, resposta, url,
                              RomaneioTexto(), status, AIdAPI);
        db::Params p;
        p.CreateParam(QStringLiteral("codigo")).SetAsString(codigo);
        p.CreateParam(QStringLiteral("equipamento")).SetAsString(equipamento);
        m_banco->Execute(QString::fromUtf8(monitoramentosql::GravaVeiculoTrafegus), p);
        return true;
    };
    b.NaoEncontrado = [&] {
        exibirLog(QStringLiteral("Veículo não encontrado, iniciando inclusão do veículo"), ui::clBlack);
        return EnviarVeiculoTrafegus(AIdAPI, QStringLiteral("EnviarVeiculo"));
    };
    return BuscaTrafegus(AIdAPI, ARecurso, b);
}

bool TF_IntegracaoMonitoramentoViagens::EnviarVeiculoTrafegus(double AIdAPI, const QString& ARecurso)
{
    const QString placa = monitoramentotrafegus::campo(Q_Romaneio, "PLACA_VEICULO");
    const QString equipamento = monitoramentotrafegus::campo(Q_Romaneio, "CODIGO_EQUIPAMENTO");
    TJsonOrdenado veiculo;
    veiculo.AddString(QStringLiteral("placa"), placa);
    veiculo.AddString(QStringLiteral("tipo_veiculo"),
                      monitoramentotrafegus::campo(Q_Romaneio, "TIPO_VEICULO_TRAFEGUS"));
    TJsonOrdenado corpo;
    corpo.AddArray(QStringLiteral("veiculo"), {veiculo});
    TCadastroTrafegus c;
    c.Inicio = QStringLiteral("Enviando veículo");
    c.Nome = QStringLiteral("EnviarVeiculo");
    c.Corpo = corpo.ToJson();
    c.ChaveCodigo = QStringLiteral("codigo_veiculo");
    c.FalhaMensagem = QStringLiteral("Atenção! Falha no Envio de Veículo - ");
    c.FalhaRecurso = QStringLiteral("BuscarVeiculo");
    c.FalhaIdentificador = QStringLiteral("EnviarVeiculo Placa: ") + placa;
    c.Sucesso = [&](const QString& codigo, const QString& resposta, int status) {
        db::Params p;
        p.CreateParam(QStringLiteral("codigo")).SetAsString(codigo);
        p.CreateParam(QStringLiteral("equipamento")).SetAsString(equipamento);
        m_banco->Execute(QString::fromUtf8(monitoramentosql::GravaVeiculoTrafegus), p);
        vMsgRetorno = QStringLiteral("Sucesso");
        RegistraLogIntegracao(ARecurso, 0, QStringLiteral("EnviarVeiculo Placa: ") + placa, resposta, c.Corpo,
                              RomaneioTexto(), status, AIdAPI);
        exibirLog(QStringLiteral("Veículo enviado com sucesso!"), ui::clGreen);
    };
    c.Recusa = [&](const QString&, const QString&, int) {
        vErro = true;
        vMsgRetorno = QStringLiteral("Falha");
    };
    return CadastroTrafegus(AIdAPI, ARecurso, c);
}

bool TF_IntegracaoMonitoramentoViagens::BuscarMotorista(double AIdAPI, const QString& ARecurso)
{
    const QString cpf = monitoramentotrafegus::campo(Q_Romaneio, "CPF_CNPJ_MOTORISTA");
    const QString entidade = monitoramentotrafegus::campo(Q_Romaneio, "ID_ENTIDADE");
    const QString prefixo = QStringLiteral("BuscarMotorista Romaneio: ") + RomaneioTexto();
    TBuscaTrafegus b;
    b.Inicio = QStringLiteral("Buscando motorista");
    b.Nome = QStringLiteral("BuscarMotorista");
    b.Chave = cpf;
    b.FalhaMensagem = QStringLiteral("Atenção! Falha na Busca de Motorista - ");
    b.FalhaIdentificador = prefixo;
    b.ConfigLevanta = true;
    b.Encontrado = [&](const QString& resposta, int status, const QString& url) {
        const QString codigo = getCamposJsonString(resposta, QStringLiteral("codigo"));
        if (codigo.isEmpty())
            return false;
        exibirLog(QStringLiteral("Motorista encontrado, iniciando atualização do motorista"), ui::clGreen);
        vMsgRetorno = QStringLiteral("Sucesso");
        RegistraLogIntegracao(ARecurso, 2, prefixo, resposta, url, entidade, status, AIdAPI);
        GravaCodigoFuncionario(entidade, codigo);
        return true;
    };
    b.NaoEncontrado = [&] {
        exibirLog(QStringLiteral("Motorista não encontrado, iniciando inclusão do motorista"), ui::clBlack);
        EnviarMotorista(AIdAPI, QStringLiteral("EnviarMotorista"));
        return true;
    };
    return BuscaTrafegus(AIdAPI, ARecurso, b);
}

bool TF_IntegracaoMonitoramentoViagens::EnviarMotorista(double AIdAPI, const QString& ARecurso)
{
    const QString entidade = monitoramentotrafegus::campo(Q_Romaneio, "ID_ENTIDADE");
    const QString prefixo = QStringLiteral("EnviarMotorista Romaneio: ") + RomaneioTexto();
    TJsonOrdenado motorista;
    motorista.AddString(QStringLiteral("cpf_motorista"),
                        monitoramentotrafegus::campo(Q_Romaneio, "CPF_CNPJ_MOTORISTA"));
    motorista.AddString(QStringLiteral("nome"), monitoramentotrafegus::campo(Q_Romaneio, "NOME"));
    TJsonOrdenado corpo;
    corpo.AddArray(QStringLiteral("motorista"), {motorista});
    TCadastroTrafegus c;
    c.Inicio = QStringLiteral("Enviando Motorista");
    c.Nome = QStringLiteral("EnviarMotorista");
    c.Corpo = corpo.ToJson();
    c.ChaveCodigo = QStringLiteral("codigo_motorista");
    c.FalhaMensagem = QStringLiteral("Atenção! Falha no Envio do Motorista - ");
    c.FalhaRecurso = QStringLiteral("EnviarMotorista");
    c.FalhaIdentificador = prefixo;
    c.Sucesso = [&](const QString& codigo, const QString& resposta, int status) {
        GravaCodigoFuncionario(entidade, codigo);
        exibirLog(QStringLiteral("Motorista enviado com sucesso!"), ui::clGreen);
        vMsgRetorno = QStringLiteral("Sucesso");
        RegistraLogIntegracao(ARecurso, 0, prefixo, resposta, c.Corpo, entidade, status, AIdAPI);
    };
    c.Recusa = [&](const QString&, const QString& resposta, int) {
        vErro = true;
        vMsgRetorno = QStringLiteral("Falha");
        RegistraLogIntegracao(ARecurso, 0, prefixo, resposta, c.Corpo, entidade, 999, AIdAPI);
    };
    return CadastroTrafegus(AIdAPI, ARecurso, c);
}

bool TF_IntegracaoMonitoramentoViagens::BuscarAjudante(double AIdAPI, const QString& ARecurso)
{
    const QString cpf = monitoramentotrafegus::campo(Q_BuscaAjudanteRomaneio, "CPF_CNPJ_ENTREGADOR");
    const QString entidade = monitoramentotrafegus::campo(Q_BuscaAjudanteRomaneio, "ID_ENTIDADE_ENTREGADOR");
    const QString prefixo = QStringLiteral("BuscarAjudante Romaneio:") + RomaneioTexto();
    TBuscaTrafegus b;
    b.Inicio = QStringLiteral("Buscando Ajudante");
    b.Nome = QStringLiteral("BuscarAjudante");
    b.Chave = cpf;
    b.FalhaMensagem = QStringLiteral("Atenção! Falha na Busca do Ajudante - ");
    b.FalhaIdentificador = prefixo;
    b.FalhaJsonEnvio = QStringLiteral("{}");
    b.DefineMsgRetorno = false;
    b.Encontrado = [&](const QString& resposta, int status, const QString& url) {
        RegistraLogIntegracao(ARecurso, 2, prefixo, resposta, url, entidade, status, AIdAPI);
        if (getCamposJsonString(resposta, QStringLiteral("codigo")).isEmpty())
            return false;
        exibirLog(QStringLiteral("Ajudante encontrado, iniciando atualização do ajudante"), ui::clBlack);
        GravaCodigoFuncionario(entidade, TextoMembro(resposta, QStringLiteral("codigo")));
        return true;
    };
    b.NaoEncontrado = [&] {
        exibirLog(QStringLiteral("Ajudante não encontrado, iniciando inclusão do ajudante"), ui::clGreen);
        EnviarAjudante(AIdAPI, QStringLiteral("EnviarAjudante"));
        return true;
    };
    return BuscaTrafegus(AIdAPI, ARecurso, b);
}

bool TF_IntegracaoMonitoramentoViagens::EnviarAjudante(double AIdAPI, const QString& ARecurso)
{
    const QString entidade = monitoramentotrafegus::campo(Q_BuscaAjudanteRomaneio, "ID_ENTIDADE_ENTREGADOR");
    const QString prefixo = QStringLiteral("EnviarAjudante Romaneio: ") + RomaneioTexto();
    TJsonOrdenado ajudante;
    ajudante.AddString(QStringLiteral("cpf_ajudante"),
                       monitoramentotrafegus::campo(Q_BuscaAjudanteRomaneio, "CPF_CNPJ_ENTREGADOR"));
    ajudante.AddString(QStringLiteral("nome"),
                       monitoramentotrafegus::campo(Q_BuscaAjudanteRomaneio, "NOME_ENTREGADOR"));
    TJsonOrdenado corpo;
    corpo.AddArray(QStringLiteral("ajudante"), {ajudante});
    TCadastroTrafegus c;
    c.Inicio = QStringLiteral("Enviando ajudante");
    c.Nome = QStringLiteral("EnviarAjudante");
    c.Corpo = corpo.ToJson();
    c.ChaveCodigo = QStringLiteral("codigo_embarcador");
    c.FalhaMensagem = QStringLiteral("Atenção! Falha no Envio do Ajudante - ");
    c.FalhaRecurso = QStringLiteral("EnviarAjudante");
    c.FalhaIdentificador = prefixo;
    c.DefineMsgRetorno = false;
    c.Recebido = [&](const QString& resposta, int status) {
        RegistraLogIntegracao(ARecurso, 0, prefixo, resposta, c.Corpo, entidade, status, AIdAPI);
    };
    c.Sucesso = [&](const QString& codigo, const QString&, int) {
        GravaCodigoFuncionario(entidade, codigo);
        exibirLog(QStringLiteral("Ajudante enviado com sucesso!"), ui::clGreen);
    };
    // A refused assistant does not stop the trip.
    c.Recusa = [&](const QString&, const QString& resposta, int) {
        RegistraLogIntegracao(ARecurso, 0, prefixo, resposta, c.Corpo, entidade, 999, AIdAPI);
    };
    return CadastroTrafegus(AIdAPI, ARecurso, c);
}

bool TF_IntegracaoMonitoramentoViagens::BuscarTransportador(double AIdAPI, const QString& ARecurso)
{
    Q_InserirViagemTrafegus->Close();
    Q_InserirViagemTrafegus->Open();
    const QString documento =
        monitoramentotrafegus::campo(Q_InserirViagemTrafegus, "DOCUMENTO_TRANSPORTADOR");
    const QString prefixo = QStringLiteral("BuscarTransportador Romaneio: ") + RomaneioTexto();
    TBuscaTrafegus b;
    b.Inicio = QStringLiteral("Buscando Transportador");
    b.Nome = QStringLiteral("BuscarTransportador");
    b.Chave = documento;
    b.FalhaMensagem = QStringLiteral("Atenção! Falha na Busca do Transportador - ");
    b.FalhaIdentificador = prefixo;
    b.FalhaJsonEnvio = QStringLiteral("{}");
    b.Encontrado = [&](const QString& resposta, int status, const QString& url) {
        if (getCamposJsonString(resposta, QStringLiteral("codigo")).isEmpty())
            return false;
        exibirLog(QStringLiteral("Transportador encontrado"), ui::clGreen);
        vMsgRetorno = QStringLiteral("Sucesso");
        RegistraLogIntegracao(ARecurso, 2, prefixo, resposta, url, documento, status, AIdAPI);
        return true;
    };
    b.NaoEncontrado = [&] {
        exibirLog(QStringLiteral("Transportador não encontrado, iniciando inclusão do transportador"),
                  ui::clGreen);
        EnviarTransportador(AIdAPI, QStringLiteral("EnviarTransportador"));
        return true;
    };
    return BuscaTrafegus(AIdAPI, ARecurso, b);
}

bool TF_IntegracaoMonitoramentoViagens::EnviarTransportador(double AIdAPI, const QString& ARecurso)
{
    const QString documento =
        monitoramentotrafegus::campo(Q_InserirViagemTrafegus, "DOCUMENTO_TRANSPORTADOR");
    const QString nome = monitoramentotrafegus::campo(Q_InserirViagemTrafegus, "RAZAO_SOCIAL");
    const QString prefixo = QStringLiteral("EnviarTransportador Romaneio: ") + RomaneioTexto();
    TJsonOrdenado transportador;
    transportador.AddString(QStringLiteral("documento_transportador"), documento);
    transportador.AddString(QStringLiteral("tipo_pessoa"), QStringLiteral("pjur"));
    transportador.AddString(QStringLiteral("nome"), nome);
    transportador.AddString(QStringLiteral("razao_social"), nome);
    TJsonOrdenado corpo;
    corpo.AddArray(QStringLiteral("transportador"), {transportador});
    TCadastroTrafegus c;
    c.Inicio = QStringLiteral("Enviando Transportador");
    c.Nome = QStringLiteral("EnviarTransportador");
    c.Corpo = corpo.ToJson();
    c.ChaveCodigo = QStringLiteral("codigo_transportador");
    c.FalhaMensagem = QStringLiteral("Atenção! Falha no Envio do Transportador - ");
    c.FalhaRecurso = QStringLiteral("EnviarTransportador");
    c.FalhaIdentificador = prefixo;
    c.Sucesso = [&](const QString&, const QString& resposta, int status) {
        exibirLog(QStringLiteral("Transportador enviado com sucesso!"), ui::clGreen);
        vMsgRetorno = QStringLiteral("Sucesso");
        RegistraLogIntegracao(ARecurso, 0, prefixo, resposta, c.Corpo, documento, status, AIdAPI);
    };
    c.Recusa = [&](const QString&, const QString& resposta, int) {
        vErro = true;
        vMsgRetorno = QStringLiteral("Falha");
        RegistraLogIntegracao(ARecurso, 0, prefixo, resposta, c.Corpo, documento, 999, AIdAPI);
    };
    return CadastroTrafegus(AIdAPI, ARecurso, c);
}
