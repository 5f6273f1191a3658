#include "module/framework/Excecao.h"
#include "module/integration/U_IntegracaoMonitoramentoViagens.h"
#include "module/integration/U_IntegracaoMonitoramentoViagens_RavexCampos.h"
#include "module/integration/U_IntegracaoMonitoramentoViagens_RavexSql.h"
#include "module/integration/Webhooks_API_Json.h"

#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/DateTime.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

#include <stdexcept>

namespace monitoramentoravex {

// A reply that is JSON at all must be an object.
void verificaObjeto(const QString& texto)
{
    QJsonParseError erro{};
    const QJsonDocument doc = QJsonDocument::fromJson(texto.toUtf8(), &erro);
    if (erro.error == QJsonParseError::NoError && !doc.isObject())
        throw std::runtime_error("reply is JSON but not an object");
}

} // namespace monitoramentoravex

QString TF_IntegracaoMonitoramentoViagens::TextoRavex(const db::Query* AConsulta, const char* ACampo)
{
    if (!AConsulta->Active() || AConsulta->IsEmpty())
        return {};
    const db::Field& f = AConsulta->FieldByName(QString::fromLatin1(ACampo));
    const rtl::Variant v = f.Value();
    if (v.isNull())
        return {};
    // Ravex reads numbers with a decimal point whatever the workstation's settings.
    if (v.type() == rtl::Variant::Type::Float || v.type() == rtl::Variant::Type::Int)
        return JsonNumero(v.toFloat());
    return f.AsString();
}

QString TF_IntegracaoMonitoramentoViagens::TextoIsoUtc(double ADataHora)
{
    return rtl::ToQDateTime(ADataHora).toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

void TF_IntegracaoMonitoramentoViagens::GravaRavex(const char* ASql, const QString& AId,
                                                   const rtl::Variant& AChave)
{
    db::Params p;
    p.CreateParam(QStringLiteral("id")).SetValue(AId.isNull() ? rtl::Variant() : rtl::Variant(AId));
    p.CreateParam(QStringLiteral("chave")).SetValue(AChave);
    m_banco->Execute(QString::fromUtf8(ASql), p);
}

bool TF_IntegracaoMonitoramentoViagens::ChamadaRavex(double AIdAPI, const QString& ARecurso,
                                                     const TChamadaRavex& c)
{
    if (!c.Inicio.isEmpty())
        exibirLog(c.Inicio, ui::clBlack);
    if (!RecursoParametrizado(AIdAPI, ARecurso, c.Nome)) {
        if (!c.Sinaliza)
            rtl::Abort();
        vErro = true;
        return false;
    }
    if (c.ParaSeErro && vErro)
        return false;
    if (c.Antes)
        c.Antes();
    const QString url = Q_ParametrosIntegracao->FieldByName(QStringLiteral("RECURSO")).AsString();
    const QString caminho = c.Caminho ? c.Caminho(url) : url;
    const QString corpo = c.Corpo ? c.Corpo() : QStringLiteral("{}");
    TResposta r;
    bool respondeu = false;
    try {
        r = Envia(c.Metodo, caminho, corpo.toUtf8(), "application/json");
        monitoramentoravex::verificaObjeto(r.texto);
        respondeu = true;
    } catch (const std::exception&) {
        respondeu = false;
    }
    if (respondeu && r.status == 200 && getCamposJsonString(r.texto, QStringLiteral("success")) == u"true") {
        vStatusCode = 200;
        const QString id = getCamposJsonString(r.texto, c.CampoId);
        if (c.Grava)
            c.Grava(id);
        if (!c.LinhaSucesso.isEmpty())
            exibirLog(c.LinhaSucesso, ui::clGreen);
        RegistraLogIntegracao(ARecurso, 0, c.LogIdentificador.isEmpty() ? id : c.LogIdentificador, r.texto,
                              corpo, c.LogChave ? c.LogChave(id) : QString(), vStatusCode, AIdAPI);
        if (c.Depois)
            c.Depois();
        return true;
    }
    if (respondeu && c.NaoSucesso)
        return c.NaoSucesso(r, corpo);
    Falha(m_statusResposta, c.Nome, corpo, c.FalhaIdentificador);
    if (!c.FalhaSemLinha)
        exibirLog(c.FalhaInicio + Mascara(m_textoResposta) + c.FalhaFim, ui::clRed);
    if (c.Excecao == TChamadaRavex::FalsoErro)
        vErro = true;
    if (c.Excecao == TChamadaRavex::Aborta)
        rtl::Abort();
    return false;
}

void TF_IntegracaoMonitoramentoViagens::AbreTrip(db::Query* AConsulta)
{
    AConsulta->Close();
    AConsulta->ParamByName(QStringLiteral("sequencial_romaneio")).SetAsFloat(vSequencialRomaneio);
    AConsulta->ParamByName(QStringLiteral("codigo_empresa")).SetAsInteger(vCodigoEmpresa);
    AConsulta->ParamByName(QStringLiteral("empresa_todas")).SetAsInteger(vCodigoEmpresa);
    AConsulta->Open();
}

void TF_IntegracaoMonitoramentoViagens::openQuerys(const QString& vProcesso)
{
    if (LetraIntegracao() != u"X")
        return;
    if (vProcesso == u"EnviaPedidoRavex") {
        Q_Pedido->Close();
        Q_Pedido->ParamByName(QStringLiteral("codigo_empresa")).SetAsInteger(vCodigoEmpresa);
        Q_Pedido->ParamByName(QStringLiteral("sequencial_pedido")).SetAsFloat(vSequencialPedido);
        Q_Pedido->Open();
        Q_ValidaClienteRavex->Close();
        Q_ValidaClienteRavex->ParamByName(QStringLiteral("codigo_cliente"))
            .SetValue(Q_Pedido->IsEmpty() ? rtl::Variant()
                                          : Q_Pedido->FieldByName(QStringLiteral("CODIGO_CLIENTE")).Value());
        Q_ValidaClienteRavex->Open();
        vCodigoCliente = Q_ValidaClienteRavex->IsEmpty()
                             ? 0
                             : Q_ValidaClienteRavex->FieldByName(QStringLiteral("CODIGO_CLIENTE")).AsFloat();
        vSequencialTipoCliente =
            Q_ValidaClienteRavex->IsEmpty()
                ? 0
                : Q_ValidaClienteRavex->FieldByName(QStringLiteral("SEQUENCIAL_TIPO_CLIENTE")).AsFloat();
    } else if (vProcesso == u"MonitoramentoRavex") {
        AbreTrip(Q_ViagemFaturada);
        AbreTrip(Q_Entregas);
        AbreTrip(Q_NotasFiscais);
    }
}

bool TF_IntegracaoMonitoramentoViagens::enviarGrupoReferencia(double AIdAPI, const QString& ARecurso)
{
    const QString anterior = TextoRavex(Q_ValidaClienteRavex, "TIPO_CLIENTE_INTEGRACAO_RAVEX");
    TChamadaRavex c;
    c.Inicio = QStringLiteral("Enviando Tipo de Cliente...");
    c.Nome = QStringLiteral("enviarGrupoReferencia");
    c.Corpo = [this] {
        TJsonOrdenado j;
        j.AddString(QStringLiteral("nome"), TextoRavex(Q_ValidaClienteRavex, "DESCRICAO_TIPO_CLIENTE"));
        return j.ToJson();
    };
    c.Grava = [this](const QString& id) {
        GravaRavex(ravexsql::GravaTipoCliente, id, vSequencialTipoCliente);
    };
    c.LinhaSucesso = QStringLiteral("Tipo de Cliente enviado com sucesso...");
    c.LogIdentificador = QStringLiteral("Confirmação de Envio do Grupo de Referência Concluído");
    c.LogChave = [anterior](const QString&) { return anterior; };
    c.FalhaIdentificador = QStringLiteral("Envio de Grupo de Referência Pendente");
    c.FalhaInicio = QStringLiteral("Atenção! Falha no Envio do Grupo de Referência - ");
    c.FalhaFim = ravexcampos::Verifique;
    return ChamadaRavex(AIdAPI, ARecurso, c);
}

QString TF_IntegracaoMonitoramentoViagens::CorpoPontoReferencia(bool AComCidade)
{
    const db::Query* q = Q_Pedido;
    TJsonOrdenado j;
    j.AddString(QStringLiteral("codigo"), TextoRavex(q, "CODIGO_CLIENTE"));
    QString digitos = TextoRavex(q, "CGC");
    digitos.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    j.AddString(QStringLiteral("tipoPessoa"),
                digitos.size() == 14 ? QStringLiteral("J") : QStringLiteral("F"));
    j.AddString(QStringLiteral("cnPjCpf"), TextoRavex(q, "CGC"));
    j.AddString(QStringLiteral("numeroIdentificacao"), TextoRavex(q, "INSCRICAO_ESTADUAL"));
    j.AddString(QStringLiteral("nome"), TextoRavex(q, "RAZAO_SOCIAL"));
    j.AddString(QStringLiteral("telefone"), TextoRavex(q, "TELEFONE"));
    j.AddString(QStringLiteral("email"), TextoRavex(q, "E_MAIL"));
    j.AddString(QStringLiteral("contato"), TextoRavex(q, "CONTATO"));
    j.AddString(QStringLiteral("endereco"), TextoRavex(q, "ENDERECO"));
    j.AddString(QStringLiteral("complemento"), QString());
    j.AddString(QStringLiteral("bairro"), TextoRavex(q, "BAIRRO"));
    j.AddString(QStringLiteral("cep"), TextoRavex(q, "CEP"));
    j.AddString(QStringLiteral("latitude"), TextoRavex(q, "LATITUDE"));
    j.AddString(QStringLiteral("longitude"), TextoRavex(q, "LONGITUDE"));
    j.AddString(QStringLiteral("grupoReferenciaId"), TextoRavex(q, "GRUPOREFERENCIAID"));
    if (AComCidade)
        j.AddString(QStringLiteral("cidadeId"), TextoRavex(q, "ID_CIDADE_RAVEX"));
    return j.ToJson();
}

bool TF_IntegracaoMonitoramentoViagens::enviarPontoReferencia(double AIdAPI, const QString& ARecurso)
{
    TChamadaRavex c;
    c.Inicio = QStringLiteral("Enviando Ponto de Referencia...");
    c.Nome = QStringLiteral("enviarPontoReferencia");
    c.Antes = [this] {
        if (!ravexcampos::nulo(Q_Pedido, "ID_CIDADE_RAVEX"))
            return;
        exibirLog(QStringLiteral("cidadeId não encontrada, verifique se a cidade informada do cliente possui "
                                 "cadastro na plataforma Ravex e envie novamente."),
                  ui::clRed);
        rtl::Abort();
    };
    c.Corpo = [this] { return CorpoPontoReferencia(true); };
    c.Grava = [this](const QString& id) { GravaRavex(ravexsql::GravaCliente, id, vCodigoCliente); };
    c.LinhaSucesso = QStringLiteral("Ponto de Referência enviado com sucesso...");
    c.LogIdentificador = QStringLiteral("Envio de Ponto de Referência Concluído");
    c.LogChave = [](const QString& id) { return id; };
    c.FalhaIdentificador = QStringLiteral("Envio de Ponto de Referência Pendente");
    c.FalhaInicio = QStringLiteral("Atenção! Falha no Envio do Ponto de Referência - ");
    c.FalhaFim = ravexcampos::Verifique;
    return ChamadaRavex(AIdAPI, ARecurso, c);
}

bool TF_IntegracaoMonitoramentoViagens::alterarPontoReferencia(double AIdAPI, const QString& ARecurso)
{
    TChamadaRavex c;
    c.Inicio = QStringLiteral("Alterando Ponto de Referência...");
    c.Nome = QStringLiteral("AlterarPontoReferencia");
    c.Metodo = "PUT";
    c.Caminho = [this](const QString& url) -> QString {
        return url + QString::fromLatin1(net::urlEncode(TextoRavex(Q_Pedido, "PONTOREFERENCIAID")));
    };
    c.Corpo = [this] { return CorpoPontoReferencia(false); };
    c.CampoId = QStringLiteral("id");
    c.Grava = [this](const QString& id) { GravaRavex(ravexsql::GravaCliente, id, vCodigoCliente); };
    c.LinhaSucesso = QStringLiteral("Ponto de Referência alterado com sucesso...");
    c.LogIdentificador = QStringLiteral("Update de Ponto de Referência Concluído");
    c.LogChave = [](const QString& id) { return id; };
    c.FalhaIdentificador = RomaneioTexto();
    c.FalhaInicio = QStringLiteral("Atenção! Falha na Alteração do Ponto de Referência - ");
    return ChamadaRavex(AIdAPI, ARecurso, c);
}

// The state and city ids go on the delivery place when the order's address
// is the place's, else on the customer.
void TF_IntegracaoMonitoramentoViagens::GravaLocalidadeRavex(const char* ALocal, const char* ACliente,
                                                             const QString& AId)
{
    if (TextoRavex(Q_Pedido, "IDENTIFICAUF") == u"localEntrega" &&
        !ravexcampos::nulo(Q_Pedido, "SEQUENCIAL_LOCAL_ENTREGA"))
        GravaRavex(ALocal, AId, ravexcampos::valor(Q_Pedido, "SEQUENCIAL_LOCAL_ENTREGA"));
    else
        GravaRavex(ACliente, AId, ravexcampos::valor(Q_Pedido, "CODIGO_CLIENTE"));
}

bool TF_IntegracaoMonitoramentoViagens::ObterEstado(double AIdAPI, const QString& ARecurso)
{
    TChamadaRavex c;
    c.Inicio = QStringLiteral("Buscando Estado...");
    c.Nome = QStringLiteral("ObterEstado");
    c.Sinaliza = true;
    c.ParaSeErro = true;
    c.Metodo = "GET";
    c.Caminho = [this](const QString& url) -> QString {
        return ravexcampos::comValor(
            ravexcampos::comValor(url, QStringLiteral(":sigla"), TextoRavex(Q_Pedido, "UF")),
            QStringLiteral(":pais"), QStringLiteral("Brasil"));
    };
    c.CampoId = QStringLiteral("id");
    c.Grava = [this](const QString& id) {
        GravaLocalidadeRavex(ravexsql::GravaUfLocal, ravexsql::GravaUfCliente, id);
    };
    c.LinhaSucesso = QStringLiteral("Estado encontrado com sucesso...");
    c.LogIdentificador = QStringLiteral("ObterEstado");
    c.LogChave = [this](const QString&) { return TextoRavex(Q_Pedido, "SEQUENCIAL_PEDIDO"); };
    c.NaoSucesso = [this](const TResposta&, const QString&) {
        exibirLog(QStringLiteral("Estado não encontrada"), ui::clHighlight);
        return true;
    };
    c.Excecao = TChamadaRavex::FalsoErro;
    c.FalhaIdentificador = QStringLiteral("Localiza ObterEstado Pendente");
    c.FalhaInicio = QStringLiteral("Atenção! Falha no ObterEstado - ");
    c.FalhaFim = ravexcampos::Verifique;
    return ChamadaRavex(AIdAPI, ARecurso, c);
}

bool TF_IntegracaoMonitoramentoViagens::ObterCidade(double AIdAPI, const QString& ARecurso)
{
    TChamadaRavex c;
    c.Nome = QStringLiteral("obterCidade");
    c.Sinaliza = true;
    c.ParaSeErro = true;
    c.Metodo = "GET";
    c.Antes = [this] { exibirLog(QStringLiteral("Buscando Cidade..."), ui::clBlack); };
    c.Caminho = [this](const QString& url) -> QString {
        return ravexcampos::comValor(
            ravexcampos::comValor(url, QStringLiteral(":estadoId"), TextoRavex(Q_Pedido, "ID_UF_RAVEX")),
            QStringLiteral(":nome"), TextoRavex(Q_Pedido, "CIDADE"));
    };
    c.CampoId = QStringLiteral("id");
    c.Grava = [this](const QString& id) {
        GravaLocalidadeRavex(ravexsql::GravaCidadeLocal, ravexsql::GravaCidadeCliente, id);
    };
    c.LinhaSucesso = QStringLiteral("Cidade encontrado com sucesso...");
    c.LogIdentificador = QStringLiteral("ObterCidade");
    c.LogChave = [this](const QString&) { return TextoRavex(Q_Pedido, "SEQUENCIAL_PEDIDO"); };
    c.NaoSucesso = [this](const TResposta&, const QString&) {
        exibirLog(QStringLiteral("Cidade não encontrada"), ui::clHighlight);
        return true;
    };
    c.Excecao = TChamadaRavex::FalsoErro;
    return ChamadaRavex(AIdAPI, ARecurso, c);
}

bool TF_IntegracaoMonitoramentoViagens::enviarProdutos(double AIdAPI, const QString& ARecurso)
{
    const QString produto = JsonNumero(vSequencialProduto);
    TChamadaRavex c;
    c.Inicio = QStringLiteral("Enviando Produto: ") + produto;
    c.Nome = QStringLiteral("enviarProdutos");
    c.Corpo = [this] {
        TJsonOrdenado j;
        j.AddString(QStringLiteral("codigo"), TextoRavex(Q_ItemPedido, "CODIGO_PRODUTO"));
        j.AddString(QStringLiteral("descricao"), TextoRavex(Q_ItemPedido, "DESCRICAO"));
        j.AddString(QStringLiteral("unidade"), TextoRavex(Q_ItemPedido, "UNIDADE_MEDIDA_INDEA"));
        j.AddString(QStringLiteral("pesoLiquido"), TextoRavex(Q_ItemPedido, "PESO_LIQUIDO"));
        j.AddString(QStringLiteral("pesoBruto"), TextoRavex(Q_ItemPedido, "PESO_BRUTO"));
        return j.ToJson();
    };
    c.Grava = [this](const QString& id) { GravaRavex(ravexsql::GravaProduto, id, vSequencialProduto); };
    c.LinhaSucesso = QStringLiteral("Produto: ") + produto + QStringLiteral(" enviado com sucesso!");
    c.LogIdentificador = QStringLiteral("Envio de Produto Concluído");
    c.LogChave = [produto](const QString&) { return produto; };
    c.Excecao = TChamadaRavex::Falso;
    c.FalhaIdentificador = QStringLiteral("Envio de Produto Pendente");
    c.FalhaInicio = QStringLiteral("Atenção! Falha no Envio do Produto - ");
    c.FalhaFim = ravexcampos::Verifique;
    return ChamadaRavex(AIdAPI, ARecurso, c);
}

bool TF_IntegracaoMonitoramentoViagens::enviarPedido(double AIdAPI, const QString& ARecurso)
{
    TChamadaRavex c;
    c.Inicio = QStringLiteral("Enviando Pedido");
    c.Nome = QStringLiteral("enviarPedido");
    c.Corpo = [this] {
        // The order weighs what all its products weigh.
        Q_Peso->Close();
        Q_Peso->ParamByName(QStringLiteral("codigo_empresa")).SetAsInteger(vCodigoEmpresa);
        Q_Peso->ParamByName(QStringLiteral("sequencial_pedido")).SetAsFloat(vSequencialPedido);
        Q_Peso->Open();
        double peso = 0;
        for (Q_Peso->First(); !Q_Peso->Eof(); Q_Peso->Next())
            peso += Q_Peso->FieldByName(QStringLiteral("PESO_BRUTO")).AsFloat();
        const QString pesoTexto = QString::number(peso, 'f', 2);
        const auto data = [this](const char* campo) {
            return ravexcampos::nulo(Q_Pedido, campo)
                       ? QString()
                       : TextoIsoUtc(Q_Pedido->FieldByName(QString::fromLatin1(campo)).AsDateTime());
        };
        TJsonOrdenado j;
        j.AddString(QStringLiteral("numero"), TextoRavex(Q_Pedido, "SEQUENCIAL_PEDIDO"));
        j.AddString(QStringLiteral("estimativaEntrega"), data("DATA_ENTREGA"));
        j.AddString(QStringLiteral("dataPedido"), data("DATA_EMISSAO"));
        j.AddString(QStringLiteral("pesoBruto"), pesoTexto);
        j.AddString(QStringLiteral("pesoLiquido"), pesoTexto);
        j.AddString(QStringLiteral("valorPedido"), TextoRavex(Q_Pedido, "VALOR"));
        j.AddString(QStringLiteral("observacoes"), TextoRavex(Q_Pedido, "OBSERVACAO"));
        j.AddString(QStringLiteral("unidadeId"), TextoRavex(Q_Parametros, "ID_EMPRESA_RAVEX"));
        j.AddString(QStringLiteral("pontoReferenciaId"), TextoRavex(Q_Pedido, "PONTOREFERENCIAID"));
        return j.ToJson();
    };
    c.Grava = [this](const QString& id) { GravaRavex(ravexsql::GravaPedido, id, vSequencialPedido); };
    c.LogIdentificador = QStringLiteral("Confirmação de Envio do Pedido Concluído");
    c.LogChave = [](const QString& id) { return id; };
    c.Excecao = TChamadaRavex::Falso;
    c.FalhaIdentificador = QStringLiteral("Envio de Pedido Pendente");
    c.FalhaInicio = QStringLiteral("Atenção! Falha no Envio do Pedido - ");
    c.FalhaFim = ravexcampos::Verique;
    return ChamadaRavex(AIdAPI, ARecurso, c);
}

bool TF_IntegracaoMonitoramentoViagens::enviarItensPedido(double AIdAPI, const QString& ARecurso)
{
    const QString item = JsonNumero(vSequencialItemPedido);
    TChamadaRavex c;
    c.Inicio = QStringLiteral("Enviando Item: ") + item;
    c.Nome = QStringLiteral("enviarItensPedido");
    c.Caminho = [this](const QString& url) -> QString {
        return ravexcampos::comValor(url, QStringLiteral(":id_pedido"),
                                     TextoRavex(Q_ItemPedido, "PED_INTEGRACAO_RAVEX"));
    };
    c.Corpo = [this] {
        TJsonOrdenado j;
        j.AddString(QStringLiteral("quantidade"), TextoRavex(Q_ItemPedido, "QUANTIDADE"));
        j.AddString(QStringLiteral("valorUnitario"), TextoRavex(Q_ItemPedido, "VALOR_UNITARIO"));
        j.AddString(QStringLiteral("produtoId"), TextoRavex(Q_ItemPedido, "PROD_INTEGRACAO_RAVEX"));
        return j.ToJson();
    };
    c.Grava = [this](const QString& id) { GravaRavex(ravexsql::GravaItemPedido, id, vSequencialItemPedido); };
    c.LinhaSucesso = QStringLiteral("Itens do Pedido: ") + item + QStringLiteral(" enviado com sucesso...");
    c.LogIdentificador = QStringLiteral("Confirmação de Envio de Itens do Pedido Concluído");
    c.LogChave = [item](const QString&) { return item; };
    c.NaoSucesso = [this](const TResposta& r, const QString& corpo) {
        Falha(r.status, QStringLiteral("enviarItensPedido"), corpo,
              QStringLiteral("Envio de Itens do Pedido Pendente"));
        return false;
    };
    c.Excecao = TChamadaRavex::Falso;
    c.FalhaIdentificador = QStringLiteral("Envio de Itens do Pedido Pendente");
    c.FalhaInicio = QStringLiteral("Atenção! Falha no Envio de Itens do Pedido - ");
    c.FalhaFim = ravexcampos::Verifique;
    return ChamadaRavex(AIdAPI, ARecurso, c);
}

bool TF_IntegracaoMonitoramentoViagens::enviarTipoVeiculo(double AIdAPI, const QString& ARecurso)
{
    TChamadaRavex c;
    c.Inicio = QStringLiteral("Enviando Tipo Veículo...");
    c.Nome = QStringLiteral("enviarTipoVeiculo");
    c.Corpo = [this] {
        TJsonOrdenado j;
        j.AddString(QStringLiteral("nome"), TextoRavex(Q_TipoVeiculo, "NOME"));
        j.AddString(QStringLiteral("peso"), TextoRavex(Q_TipoVeiculo, "PESO"));
        j.AddString(QStringLiteral("cubagem"), TextoRavex(Q_TipoVeiculo, "CUBAGEM"));
        j.AddString(QStringLiteral("tara"), TextoRavex(Q_TipoVeiculo, "TARA"));
        j.AddString(QStringLiteral("descricao"), QString());
        j.AddNumeroTexto(QStringLiteral("ehCavalo"), QStringLiteral("false"));
        return j.ToJson();
    };
    c.Grava = [this](const QString& id) {
        GravaRavex(ravexsql::GravaTipoFrota, id, ravexcampos::valor(Q_TipoVeiculo, "CODIGO_TIPO"));
    };
    c.LinhaSucesso = QStringLiteral("Tipo Veículo enviado com sucesso...");
    c.LogIdentificador = QStringLiteral("Envio de Tipo Veículo Concluído");
    c.LogChave = [this](const QString&) { return TextoRavex(Q_TipoVeiculo, "CODIGO_TIPO"); };
    c.FalhaIdentificador = QStringLiteral("Envio de Tipo Veículo Pendente");
    c.FalhaInicio = QStringLiteral("Atenção! Falha no Envio do Tipo Veículo - ");
    c.FalhaFim = ravexcampos::Verifique;
    return ChamadaRavex(AIdAPI, ARecurso, c);
}

bool TF_IntegracaoMonitoramentoViagens::localizarTransportadora(double AIdAPI, const QString& ARecurso)
{
    TChamadaRavex c;
    c.Inicio = QStringLiteral("Localizando Transportadora...");
    c.Nome = QStringLiteral("localizarTransportadora");
    c.Metodo = "GET";
    c.Caminho = [this](const QString& url) -> QString {
        return url + QString::fromLatin1(net::urlEncode(TextoRavex(Q_TipoVeiculo, "CNPJ_CPF")));
    };
    c.CampoId = QStringLiteral("id");
    c.Grava = [this](const QString& id) {
        GravaRavex(ravexsql::GravaProprietario, id, ravexcampos::valor(Q_TipoVeiculo, "CODIGO_PROPRIETARIO"));
        vExisteTransportadora = true;
    };
    c.LinhaSucesso = QStringLiteral("Atualização Transportadora enviado com sucesso...");
    c.LogChave = [this](const QString&) { return TextoRavex(Q_TipoVeiculo, "CODIGO_PROPRIETARIO"); };
    c.NaoSucesso = [this](const TResposta&, const QString&) {
        vExisteTransportadora = false;
        return true;
    };
    c.FalhaIdentificador = QStringLiteral("Consulta de Transportadora Pendente");
    c.FalhaInicio = QStringLiteral("Atenção! Falha na Consulta da Transportadora - ");
    c.FalhaFim = ravexcampos::Verifique;
    return ChamadaRavex(AIdAPI, ARecurso, c);
}

// What registering and updating a vehicle share: its fleet data, where its
// identifier goes and how it is logged.
TF_IntegracaoMonitoramentoViagens::TChamadaRavex
TF_IntegracaoMonitoramentoViagens::ChamadaVeiculoRavex(const QString& ATipoVeiculo, bool ASpot)
{
    TChamadaRavex c;
    c.Corpo = [this, ATipoVeiculo, ASpot] {
        TJsonOrdenado j;
        if (!ASpot)
            j.AddString(QStringLiteral("transportadoraId"), TextoRavex(Q_Veiculo, "TRANSPORTADORID"));
        j.AddString(QStringLiteral("tipoVeiculoId"), ATipoVeiculo);
        j.AddString(QStringLiteral("frota"), TextoRavex(Q_Veiculo, "FROTA"));
        if (!ASpot)
            j.AddString(QStringLiteral("placa"), TextoRavex(Q_Veiculo, "PLACA"));
        j.AddString(QStringLiteral("peso"), TextoRavex(Q_Veiculo, "PESO"));
        j.AddString(QStringLiteral("cubagem"), TextoRavex(Q_Veiculo, "CUBAGEM"));
        j.AddString(QStringLiteral("tara"), TextoRavex(Q_Veiculo, "TARA"));
        if (!ASpot)
            j.AddString(QStringLiteral("eixos"), TextoRavex(Q_Veiculo, "TIPO_RODADO"));
        j.AddNumeroTexto(QStringLiteral("spot"), ASpot ? QStringLiteral("true") : QStringLiteral("false"));
        if (!ASpot)
            j.AddNumeroTexto(QStringLiteral("estrangeiro"), QStringLiteral("false"));
        return j.ToJson();
    };
    c.Grava = [this](const QString& id) {
        GravaRavex(ravexsql::GravaEquipamento, id, ravexcampos::valor(Q_Veiculo, "CODIGO_EQUIPAMENTO"));
    };
    c.LinhaSucesso = QStringLiteral("Veículo enviado com sucesso...");
    c.LogChave = [this](const QString&) { return TextoRavex(Q_Veiculo, "CODIGO_EQUIPAMENTO"); };
    c.FalhaFim = ravexcampos::Verifique;
    return c;
}

bool TF_IntegracaoMonitoramentoViagens::enviarVeiculoRavex(double AIdAPI, const QString& ARecurso)
{
    TChamadaRavex c = ChamadaVeiculoRavex(TextoRavex(Q_Veiculo, "TIPOVEICULOID"), false);
    c.Inicio = QStringLiteral("Enviando Veículo");
    c.Nome = QStringLiteral("enviarVeiculo");
    c.FalhaIdentificador = QStringLiteral("Envio de Veículo Pendente");
    c.FalhaInicio = QStringLiteral("Atenção! Falha no Envio do Veículo - ");
    return ChamadaRavex(AIdAPI, ARecurso, c);
}

// The vehicle's own Ravex id goes into the path and its fleet type's id
// into the body.
bool TF_IntegracaoMonitoramentoViagens::alterarVeiculoRavex(double AIdAPI, const QString& ARecurso)
{
    TChamadaRavex c = ChamadaVeiculoRavex(TextoRavex(Q_Veiculo, "TIPOVEICULOID"), true);
    c.Inicio = QStringLiteral("Enviando Atualização Veículo...");
    c.Nome = QStringLiteral("alterarVeiculo");
    c.Metodo = "PUT";
    c.Caminho = [this](const QString& url) -> QString {
        return url + QString::fromLatin1(net::urlEncode(TextoRavex(Q_Veiculo, "EQUIPAMENTOID")));
    };
    c.FalhaIdentificador = QStringLiteral("Atualização de Veículo Pendente");
    c.FalhaInicio = QStringLiteral("Atenção! Falha na Atualização do Veículo - ");
    return ChamadaRavex(AIdAPI, ARecurso, c);
}

namespace monitoramentoravex {

void abreEquipamento(db::Query* q, double equipamento)
{
    q->Close();
    q->ParamByName(QStringLiteral("codigo_equipamento")).SetAsFloat(equipamento);
    q->Open();
}

} // namespace monitoramentoravex

QString TF_IntegracaoMonitoramentoViagens::OperacaoEnviaCarga(double AIdAPI, const QString& AIntegracao)
{
    if (!ValidaParametrizacao(AIdAPI, AIntegracao) || !Autenticacao(AIdAPI, QStringLiteral("Authenticate")))
        return {};
    if (CodigoEquipamentoRoteirizacao == 0)
        throw Excecao(QStringLiteral("Atenção, nenhum veículo informado para o envio da carga"));
    monitoramentoravex::abreEquipamento(Q_TipoVeiculo, CodigoEquipamentoRoteirizacao);
    monitoramentoravex::abreEquipamento(Q_Veiculo, CodigoEquipamentoRoteirizacao);
    if (!Q_TipoVeiculo->IsEmpty() && ravexcampos::nulo(Q_TipoVeiculo, "ID_INTEGRACAO_RAVEX") &&
        !enviarTipoVeiculo(AIdAPI, QStringLiteral("enviarTipoVeiculo")))
        return {};
    vExisteTransportadora = false;
    if (!ravexcampos::nulo(Q_TipoVeiculo, "CNPJ_CPF")) {
        if (!localizarTransportadora(AIdAPI, QStringLiteral("localizarTransportadora")))
            return {};
        if (!vExisteTransportadora)
            exibirLog(QStringLiteral("Transportadora não localizada"), ui::clHighlight);
    }
    // What the calls above stored is read again.
    monitoramentoravex::abreEquipamento(Q_Veiculo, CodigoEquipamentoRoteirizacao);
    if (!vExisteTransportadora && !Q_Veiculo->IsEmpty() && ravexcampos::nulo(Q_Veiculo, "EQUIPAMENTOID"))
        enviarVeiculoRavex(AIdAPI, QStringLiteral("enviarVeiculo"));
    return {};
}

QString TF_IntegracaoMonitoramentoViagens::OperacaoEnviaPedido(double AIdAPI, const QString& AIntegracao)
{
    if (!ValidaParametrizacao(AIdAPI, AIntegracao) || !Autenticacao(AIdAPI, QStringLiteral("Authenticate")))
        return {};
    QList<double> pedidos;
    {
        db::Query q(m_banco);
        q.SQL.Add(QString::fromUtf8(ravexsql::PedidosClausulaIn));
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            pedidos.append(q.Fields(0).AsFloat());
    }
    for (const double pedido : pedidos) {
        vSequencialPedido = pedido;
        const QString numero = JsonNumero(pedido);
        exibirLog(QStringLiteral("Integrando Pedido ") + numero + QStringLiteral("..."), ui::clBlack);
        openQuerys(QStringLiteral("EnviaPedidoRavex"));
        if (ravexcampos::nulo(Q_ValidaClienteRavex, "TIPO_CLIENTE_INTEGRACAO_RAVEX") &&
            !enviarGrupoReferencia(AIdAPI, QStringLiteral("enviarGrupoReferencia")))
            return {};
        openQuerys(QStringLiteral("EnviaPedidoRavex"));
        if (ravexcampos::nulo(Q_Pedido, "ID_CIDADE_RAVEX")) {
            if (ravexcampos::nulo(Q_Pedido, "ID_UF_RAVEX")) {
                if (!ObterEstado(AIdAPI, QStringLiteral("obterEstado")))
                    return {};
                openQuerys(QStringLiteral("EnviaPedidoRavex"));
            }
            if (ravexcampos::nulo(Q_Pedido, "ID_CIDADE_RAVEX") &&
                !ObterCidade(AIdAPI, QStringLiteral("obterCidade")))
                return {};
        } else {
            exibirLog(QStringLiteral("Cidade e Estado já parametrizados..."), ui::clBlack);
        }
        if (ravexcampos::nulo(Q_ValidaClienteRavex, "CLIENTE_INTEGRACAO_RAVEX")) {
            openQuerys(QStringLiteral("EnviaPedidoRavex"));
            if (!enviarPontoReferencia(AIdAPI, QStringLiteral("enviarPontoReferencia")))
                return {};
        }
        const auto abreItens = [this] {
            Q_ItemPedido->Close();
            Q_ItemPedido->ParamByName(QStringLiteral("codigo_empresa")).SetAsInteger(vCodigoEmpresa);
            Q_ItemPedido->ParamByName(QStringLiteral("sequencial_pedido")).SetAsFloat(vSequencialPedido);
            Q_ItemPedido->Open();
        };
        abreItens();
        // A product on two items is sent once.
        QSet<double> enviados;
        for (Q_ItemPedido->First(); !Q_ItemPedido->Eof(); Q_ItemPedido->Next()) {
            vSequencialProduto = Q_ItemPedido->FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).AsFloat();
            if (!ravexcampos::nulo(Q_ItemPedido, "PROD_INTEGRACAO_RAVEX") ||
                enviados.contains(vSequencialProduto))
                continue;
            if (!enviarProdutos(AIdAPI, QStringLiteral("enviarProdutos")))
                return {};
            enviados.insert(vSequencialProduto);
        }
        openQuerys(QStringLiteral("EnviaPedidoRavex"));
        if (ravexcampos::nulo(Q_Pedido, "PED_INTEGRACAO_RAVEX") &&
            !enviarPedido(AIdAPI, QStringLiteral("enviarPedido")))
            return {};
        abreItens();
        int passados = 0;
        int total = 0;
        for (Q_ItemPedido->First(); !Q_ItemPedido->Eof(); Q_ItemPedido->Next()) {
            total = int(Q_ItemPedido->FieldByName(QStringLiteral("TOTAL_REGISTRO")).AsInteger());
            vSequencialItemPedido =
                Q_ItemPedido->FieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).AsFloat();
            if (ravexcampos::nulo(Q_ItemPedido, "ITEM_INTEGRACAO_RAVEX") &&
                !enviarItensPedido(AIdAPI, QStringLiteral("enviarItensPedido")))
                return {};
            ++passados;
        }
        if (passados == total) {
            Q_PedidoIntegracao->Close();
            Q_PedidoIntegracao->ParamByName(QStringLiteral("sequencial_pedido")).SetAsFloat(pedido);
            Q_PedidoIntegracao->Open();
            db::Params p;
            if (!Q_PedidoIntegracao->IsEmpty()) {
                if (Q_PedidoIntegracao->FieldByName(QStringLiteral("SITUACAO_INTEGRACAO")).AsString() !=
                    u"E") {
                    p.CreateParam(QStringLiteral("id"))
                        .SetValue(
                            Q_PedidoIntegracao->FieldByName(QStringLiteral("ID_PEDIDO_INTEGRACAO")).Value());
                    m_banco->Execute(QString::fromUtf8(ravexsql::MarcaPedidoIntegracao), p);
                }
            } else {
                p.CreateParam(QStringLiteral("id"))
                    .SetAsFloat(Sequence(QStringLiteral("KORDA_VEN.SQ_PEDIDO_INTEGRACAO")));
                p.CreateParam(QStringLiteral("pedido")).SetAsFloat(pedido);
                m_banco->Execute(QString::fromUtf8(ravexsql::InserePedidoIntegracao), p);
            }
            exibirLog(QStringLiteral("Pedido ") + numero + QStringLiteral(" integrado com sucesso..."),
                      ui::clGreen);
        }
        exibirLog(QStringLiteral("...................................."), ui::clBlack);
    }
    return {};
}
