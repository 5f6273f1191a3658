#include "hostdb/MonitoramentoDemoData.h"

#include "hostdb/DemoSql.h"
#include "hostdb/HostDb.h"
#include "platform/db/Database.h"

#include <QString>

namespace hostdb {

void fillMonitoramentoDemoData(db::Database& d)
{
    const QString porta = qEnvironmentVariable("KORDA_MONITORAMENTO_DEMO_PORTA");
    const rtl::Variant url =
        porta.isEmpty() ? rtl::Variant() : rtl::Variant(QStringLiteral("http://127.0.0.1:") + porta);
    run(d, "UPDATE KORDA_VEN.PARAMETROS SET LAYOUT_INTEGRACAO = 'P', "
           "ID_API_CARGA_PATHFIND = 75301, ID_API_CARGA_TRAFEGUS = 75302, CODIGO_PGR_PADRAO = '1' "
           "WHERE CODIGO_EMPRESA = 1");
    const char* api = "INSERT INTO KORDA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, USUARIO, SENHA, "
                      "DOMINIO) VALUES (:id, :nome, :url, :usuario, :senha, :dominio)";
    run(d, api, {75301, u"PathFind Monitoramento", url, u"korda.demo", u"demo-uuid-0001", u"KORDA"});
    run(d, api, {75302, u"Trafegus Monitoramento", url, u"korda.demo", u"demo-senha-0001", rtl::Variant()});
    const char* recurso =
        "INSERT INTO KORDA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, "
        "NOME_RECURSO, STORED_PROCEDURE) VALUES (:id, :api, :nome, :caminho)";
    const struct {
        int id, api;
        const char16_t* nome;
        const char16_t* caminho;
    } recursos[] = {
        {7530101, 75301, u"Authenticate", u"/pathfind/auth"},
        {7530102, 75301, u"confirmarCarregamento", u"/pathfind/carregamento"},
        {7530103, 75301, u"consultarliberacaoViagem", u"/pathfind/rotas/:idRoute/liberacao"},
        {7530104, 75301, u"liberarViagem", u"/pathfind/rotas/:idRoute/liberacao"},
        {7530105, 75301, u"consultaliberacaoViagem", u"/pathfind/rotas/:idRoute/liberacao"},
        {7530106, 75301, u"reverterliberacaoViagem", u"/pathfind/rotas/:idRoute/reverter"},
        {7530201, 75302, u"Authenticate", u"/trafegus/login"},
        {7530202, 75302, u"BuscarVeiculo", u"/trafegus/veiculo/"},
        {7530203, 75302, u"EnviarVeiculo", u"/trafegus/veiculo"},
        {7530204, 75302, u"BuscarMotorista", u"/trafegus/motorista/"},
        {7530205, 75302, u"EnviarMotorista", u"/trafegus/motorista"},
        {7530206, 75302, u"BuscarAjudante", u"/trafegus/ajudante/"},
        {7530207, 75302, u"EnviarAjudante", u"/trafegus/ajudante"},
        {7530208, 75302, u"BuscarTransportador", u"/trafegus/transportador/"},
        {7530209, 75302, u"EnviarTransportador", u"/trafegus/transportador"},
        {7530210, 75302, u"InserirViagem", u"/trafegus/viagem"},
        {7530211, 75302, u"AtualizarViagem", u"/trafegus/viagem/:id_viagem/status"},
        {7530212, 75302, u"cancelarViagem", u"/trafegus/viagem/:id_viagem/status"},
    };
    for (const auto& r : recursos)
        run(d, recurso, {r.id, r.api, QString::fromUtf16(r.nome), QString::fromUtf16(r.caminho)});

    // Ravex beside them: the company switches to it with the letter X.
    run(d, "UPDATE KORDA_VEN.PARAMETROS SET ID_API_RAVEX = 75303, ID_EMPRESA_RAVEX = 7531, "
           "ID_EMBARCADOR_RAVEX = 7532 WHERE CODIGO_EMPRESA = 1");
    run(d, api, {75303, u"Ravex Monitoramento", url, u"korda.demo", u"demo-senha-ravex", rtl::Variant()});
    const struct {
        int id;
        const char16_t* nome;
        const char16_t* caminho;
    } ravex[] = {
        {7530301, u"Authenticate", u"/ravex/token"},
        {7530302, u"enviarGrupoReferencia", u"/ravex/grupos-referencia"},
        {7530303, u"enviarPontoReferencia", u"/ravex/pontos-referencia"},
        {7530304, u"obterEstado", u"/ravex/paises/:pais/estados/:sigla"},
        {7530305, u"obterCidade", u"/ravex/estados/:estadoId/cidades/:nome"},
        {7530306, u"enviarProdutos", u"/ravex/produtos"},
        {7530307, u"enviarPedido", u"/ravex/pedidos"},
        {7530308, u"enviarItensPedido", u"/ravex/pedidos/:id_pedido/itens"},
        {7530309, u"enviarTipoVeiculo", u"/ravex/tipos-veiculo"},
        {7530310, u"localizarTransportadora", u"/ravex/transportadoras/"},
        {7530311, u"enviarVeiculo", u"/ravex/veiculos"},
        {7530312, u"localizarViagemFaturadaIdentificador", u"/ravex/viagens/identificador/"},
        {7530313, u"enviarViagemFaturada", u"/ravex/viagens"},
        {7530314, u"localizarEntrega",
         u"/ravex/viagens/:id_viagem_monitoramento/entregas/:id_integracao_ravex_pedido"},
        {7530315, u"enviarEntregas", u"/ravex/viagens/:id_viagem_monitoramento/entregas"},
        {7530316, u"enviarNotasFiscais",
         u"/ravex/viagens/:id_viagem_monitoramento/entregas/:id_entrega_monitoramento/notas"},
        {7530317, u"enviarItensNotasFiscais",
         u"/ravex/viagens/:id_viagem_monitoramento/entregas/:id_entrega_monitoramento/notas/"
         u":id_integracao_monitoramento_nota/itens"},
        {7530318, u"cancelarViagemFaturada", u"/ravex/viagens/:id_viagem_monitoramento/cancelamento"},
        {7530319, u"obterRotas", u"/ravex/rotas?"},
        {7530320, u"obterItensRota", u"/ravex/rotas/:id_rota/pedidos"},
        {7530321, u"cancelarRota", u"/ravex/roteiros/:roteiro_integracao_ravex/cancelamento"},
        {7530322, u"cancelarPedido", u"/ravex/roteiros/:roteiro_integracao_ravex/pedidos/cancelamento"},
    };
    for (const auto& r : ravex)
        run(d, recurso, {r.id, 75303, QString::fromUtf16(r.nome), QString::fromUtf16(r.caminho)});

    run(d, "INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ) VALUES "
           "(75301, 'CARLOS DEMONSTRAÇÃO MOTORISTA', '111.222.333-96')");
    run(d, "INSERT INTO KORDA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME) VALUES "
           "(75301, 75301, 'CARLOS DEMONSTRAÇÃO MOTORISTA')");
    run(d, "INSERT INTO KORDA_FRO.EQUIPAMENTO (ID_EQUIPAMENTO, PLACA, TIPO_RODADO, DESCRICAO) VALUES "
           "(75301, 'KRD 7E53', '01', 'CAMINHÃO TRUCK BAÚ REFRIGERADO')");
    run(d, "INSERT INTO KORDA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, CGC) VALUES "
           "(75301, 'TRANSPORTADORA DEMONSTRAÇÃO LTDA', '07.530.100/0001-53')");
    run(d, "INSERT INTO KORDA_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF, CODIGO_IBGE) VALUES "
           "(75301, 'CAMPO GRANDE', 'MS', '5002704')");
    run(d, "INSERT INTO KORDA_FIN.CLIENTE (CODIGO_CLIENTE, NOME, NOME_FANTAZIA, CGC, UF, ENDERECO, NUMERO, "
           "BAIRRO, CEP, ID_CIDADE, LATITUDE, LONGITUDE) VALUES "
           "(75301, 'AÇOUGUE DEMONSTRAÇÃO LTDA', 'AÇOUGUE DEMONSTRAÇÃO', '07.530.101/0001-34', 'MS', "
           "'RUA 14 DE JULHO', '1500', 'CENTRO', '79002-333', 75301, '-20.4635', '-54.6162')");
    run(d, "INSERT INTO KORDA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, CODIGO_MOTORISTA, "
           "PLACA_VEICULO, "
           "CODIGO_VEICULO, SEQUENCIAL_TRANSPORTADORA, STATUS_MONITORAMENTO) VALUES "
           "(75301, 1, 75301, 'KRD7E53', 75301, 75301, '0')");
    run(d, "INSERT INTO KORDA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
           "SEQUENCIAL_ROMANEIO, "
           "ORDEM_CARREGAMENTO, ROTA_MONITORAMENTO_ID, ROTA_MONITORAMENTO_POI) VALUES "
           "(7530101, 1, 75301, 75301, 1, '7530', 'POI-ACOUGUE'), "
           "(7530102, 1, 75301, 75301, 2, '7530', 'POI-DEPOSITO')");
    run(d, "INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, "
           "CODIGO_CLIENTE, SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, VALOR_TOTAL) VALUES "
           "(7530101, 1, 753011, '1', 75301, 7530101, 75301, 18450.75)");
}

void registerMonitoramentoDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    addDemoDataFiller(fillMonitoramentoDemoData);
}

} // namespace hostdb
