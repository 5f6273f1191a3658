/*
 * Fills load list 9060 with two sales that follow different paths after invoicing: order 90601
 * paid by card and order 90602 under Supplier Pay. Each sale is a chain of customer, order,
 * outgoing invoice, NF-e and receivable title, tied together by literal ids repeated from one
 * statement to the next. The checkout set-up and the credit analysis form come first, and the
 * traceability rows of the card sale's box come last. Registration adds the filler after the ones
 * whose rows it builds on.
 */
#include "hostdb/GerenciadorPosFaturamentoDemoData.h"

#include "hostdb/DemoSql.h"
#include "hostdb/DocumentosFaturamentoDemoData.h"
#include "hostdb/GerenciadorDemoData.h"
#include "hostdb/GerenciadorWebDemoData.h"
#include "hostdb/HostDb.h"
#include "platform/db/Database.h"

#include <QString>

namespace hostdb {

namespace {

// The card checkout: its API at the loopback checkout, the token, payment
// and capture resources, and the card collection kind paid through it.
void fillCheckout(db::Database& d)
{
    // Read when the filler runs, so the variable must be set before the database is filled; a
    // later change does not reach the stored row.
    const QString porta = qEnvironmentVariable("KORDA_CHECKOUT_DEMO_PORTA");
    const rtl::Variant url =
        porta.isEmpty() ? rtl::Variant() : rtl::Variant(QStringLiteral("http://127.0.0.1:") + porta + u'/');
    run(d,
        "INSERT INTO KORDA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, USUARIO, SENHA) VALUES (:id, "
        "'CieloCheckout', :url, 'korda-demo', 'checkout-demo')",
        {DemoApiCheckout, url});
    // One statement serves the three resources; the values follow the placeholders in order: id,
    // API, name, path.
    const char* recurso =
        "INSERT INTO KORDA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, "
        "NOME_RECURSO, STORED_PROCEDURE) VALUES (:id, :api, :nome, :caminho)";
    run(d, recurso, {960101, DemoApiCheckout, u"Token", u"api/public/v2/token"});
    run(d, recurso,
        {960102, DemoApiCheckout, u"ConsultarPagamentoCheckoutOrderNumber", u"api/public/v2/orders"});
    // Shares its path with the order query above, so the two resources can be told apart only by
    // name.
    run(d, recurso, {960103, DemoApiCheckout, u"CapturarTransacao", u"api/public/v2/orders"});
    // Kind 9601 has the same number as the API row but is a key of another table. The card sale's
    // order, invoice and title all repeat it as a literal.
    run(d,
        "INSERT INTO KORDA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, TIPO_INTEGRACAO_API, "
        "ID_INTEGRACAO_API) VALUES (9601, 'CARTÃO DE CRÉDITO CIELO', 'CT', 1, :api)",
        {DemoApiCheckout});
}

// The traceability of the card sale's box: its cut, the quarter, the
// carcass, the slaughter lot and the bought cattle with their farm.
void fillRastreabilidade(db::Database& d)
{
    // Only updates: if company 1 has no PARAMETROS row yet, nothing changes and no error is
    // raised. The text it names, 96001, is inserted two statements further down.
    run(d,
        "UPDATE KORDA_VEN.PARAMETROS SET INTEGRA_SAFE_TRACE = 1, URL_SAFE_TRACE = "
        "'https://safetrace.demo/ws/Integracao', USUARIO_SAFE_TRACE = 'korda.demo', SENHA_SAFE_TRACE = "
        "'safetrace-demo', DESTINATARIO_SAFE_TRACE = 'qualidade@kordademo.com.br', ID_AUTO_TEXTO_SAFE_TRACE "
        "= 96001 WHERE CODIGO_EMPRESA = 1");
    run(d, "INSERT INTO KORDA.PROCESSO_NOTIFICACAO (ID_PROCESSO_NOTIFICACAO, DESCRICAO, REMETENTE_DEFAULT) "
           "VALUES (96001, 'Rastreabilidade Safe Trace', 'erp@kordademo.com.br')");
    // The load list marker is stored as plain text; nothing here replaces it.
    run(d, "INSERT INTO KORDA.AUTO_TEXTO (ID_AUTO_TEXTO, ID_PROCESSO_NOTIFICACAO, ASSUNTO, MENSAGEM) VALUES "
           "(96001, 96001, 'Falha Safe Trace', 'O XML do romaneio <SEQUENCIAL_ROMANEIO> não foi aceito: ')");
    // The box in ITEM_PEDIDO_LOTE leads to entry lot 96001, then through TABELA_PCP and the
    // production order to the boning weighing. That names a second lot, 96002, which leads to the
    // quarter, the slaughter record and the cattle order with its farm. Changing one id breaks the
    // chain. The list is not sorted parent first: the box names lot 96001 before it is inserted.
    // Dates run forward: slaughter six days ago, boning four days ago at 07:00 (7 / 24), packing
    // three days ago at 08:30 (8.5 / 24).
    for (const char* sql : {
             "INSERT INTO KORDA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, DESCRICAO, CODIGO_BARRA) VALUES "
             "(96001, 'CONTRA FILÉ BOVINO RESFRIADO', '7891234560019')",
             "INSERT INTO KORDA_VEN.PRODUTO_EAN (ID_PRODUTO_EAN, SEQUENCIAL_PRODUTO, CODIGO_EMPRESA, PADRAO, "
             "CODIGO_EAN) VALUES (96001, 96001, 1, '13', '7890000960015')",
             "INSERT INTO KORDA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
             "SEQUENCIAL_PRODUTO) "
             "VALUES (9060101, 90601, 96001)",
             "INSERT INTO KORDA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, "
             "ID_LOTE_ENTRADA, PESO, NUMERO_CAIXA, DATA_PRODUCAO, ID_PALLET_EXPEDICAO) VALUES (9060101, "
             "9060101, 96001, 24.850, 'CX9060100000001', TRUNC(SYSDATE) - 3 + 8.5 / 24, 'PL-9060')",
             "INSERT INTO KORDA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_TABELA_PCP, CODIGO_SIF, DATA_ABATE) "
             "VALUES "
             "(96001, 96001, '2543', TRUNC(SYSDATE) - 6)",
             "INSERT INTO KORDA_PCP.FAMILIA (ID_FAMILIA, DESCRICAO) VALUES (96001, 'TRASEIRO')",
             "INSERT INTO KORDA_PCP.TABELA_PCP (ID_TABELA_PCP, ID_FAMILIA) VALUES (96001, 96001)",
             "INSERT INTO KORDA_PCP.ORDEM_PRODUCAO (ID_ORDEM_PRODUCAO, ID_TABELA_PCP) VALUES (96001, 96001)",
             "INSERT INTO KORDA_PEC.PESAGEM_DESOSSA (ID_PESAGEM_DESOSSA, ID_ORDEM_PRODUCAO, ID_LOTE_ENTRADA, "
             "DATA_MOVIMENTO) VALUES (96001, 96001, 96002, TRUNC(SYSDATE) - 4 + 7 / 24)",
             "INSERT INTO KORDA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_QUARTEIO, CODIGO_SIF) VALUES "
             "(96002, 96001, '2543')",
             "INSERT INTO KORDA_PCP.QUARTEIO (ID_QUARTEIO, ID_REGISTRO_ABATE, BANDA, LADO) VALUES "
             "(96001, 96001, 'TR', 2)",
             "INSERT INTO KORDA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, "
             "CODIGO_EMPRESA, SEQUENCIA_ABATE, SEXO, NUMERO_DENTES, ID_QUALIDADE_CARCACA, ID_ESPECIE_GADO) "
             "VALUES (96001, 96001, 96001, 1, 42, 'M', 4, 96001, 96001)",
             "INSERT INTO KORDA_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_REGISTRO_ABATE, PESO1, PESO2) "
             "VALUES (96001, 96001, 141.5, 140.25)",
             "INSERT INTO KORDA_PEC.QUALIDADE_CARCACA (ID_QUALIDADE_CARCACA, DESCRICAO) VALUES (96001, "
             "'MEDIANA')",
             "INSERT INTO KORDA_PEC.LOTE_ABATE (ID_LOTE_ABATE, DATA, SEQUENCIA) VALUES (96001, "
             "TRUNC(SYSDATE) - 6, 3)",
             "INSERT INTO KORDA_PEC.GRUPO_ESPECIE (ID_GRUPO_ESPECIE, DESCRICAO) VALUES (96001, 'BOVINO')",
             "INSERT INTO KORDA_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO, ID_GRUPO_ESPECIE) VALUES "
             "(96001, 'BOI', 96001)",
             "INSERT INTO KORDA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, "
             "ID_PROPRIEDADE_RURAL, ID_ENTIDADE_PROPRIETARIO) VALUES (96001, 1, 96001, 96002)",
             "INSERT INTO KORDA_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, DESCRICAO, CEP, ID_ENTIDADE, "
             "NIRF, "
             "NUMERO_CAR) VALUES (96001, 'FAZENDA SANTA LUZIA', '79400000', 96001, '4.321.987-6', "
             "'MS-5003207-A1B2')",
             "INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ) VALUES "
             "(96001, 'JOÃO DEMONSTRAÇÃO PECUARISTA', '222.333.444-05')",
             "INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ) VALUES "
             "(96002, 'ANA DEMONSTRAÇÃO PROPRIETÁRIA', '333.444.555-08')",
             "INSERT INTO KORDA_FIN.CEP (CEP, CODIGO_CIDADE) VALUES ('79400000', 96001)",
             "INSERT INTO KORDA_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF, LATITUDE, LONGITUDE) VALUES "
             "(96001, 'COXIM', 'MS', '-18.5067', '-54.7600')",
             "INSERT INTO KORDA_PEC.RECEBIMENTO_GADO (ID_RECEBIMENTO_GADO, ID_ORDEM_COMPRA_GADO) VALUES "
             "(96001, 96001)",
             "INSERT INTO KORDA_PEC.NOTA_FISCAL_PRODUTOR (ID_NOTA_FISCAL_PRODUTOR, ID_RECEBIMENTO_GADO, "
             "NUMERO_NOTA_FISCAL_PRODUTOR) VALUES (96001, 96001, '1207')",
             "INSERT INTO KORDA_PEC.GTA (ID_GTA, ID_RECEBIMENTO_GADO, NUMERO_GTA) VALUES (96001, 96001, "
             "'MS-884512')",
         })
        run(d, sql);
}

} // namespace

// Expects a database that has its schema but not these rows: the ids are fixed and most inserts
// have no guard, so it is meant to run once per database.
void fillGerenciadorPosFaturamentoDemoData(db::Database& d)
{
    fillCheckout(d);
    // Customer 96012 below has FORMA_ANALISE_CREDITO 2, the form this call makes sure exists.
    insereAnaliseSupplierPay(d);
    run(d,
        "INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, NOME, NOME_FANTASIA, CNPJ_CPF, UF, CIDADE, FORNECEDOR, "
        "ATIVA) VALUES (96011, 'SUPERMERCADO BOM PRECO LTDA', 'BOM PRECO', '61.585.865/0001-51', 'SP', "
        "'Campinas', 0, 1), (96012, 'DISTRIBUIDORA PANTANAL DE ALIMENTOS LTDA', 'PANTANAL', "
        "'07.526.557/0001-00', 'MS', 'Campo Grande', 0, 1)");
    // Each customer code equals its entity id. The orders, invoices and titles use 96011 and 96012
    // as customer codes while the NF-e use them as entity ids, so the numbers must stay equal. The
    // two rows differ on purpose: only 96011 has ATIVO_SAFE_TRACE on, and only 96012 has credit
    // form 2.
    run(d,
        "INSERT INTO KORDA_FIN.CLIENTE (CODIGO_CLIENTE, NOME, RAZAO_SOCIAL, CGC, UF, CIDADE, ENDERECO, "
        "NUMERO, "
        "BAIRRO, CEP, ID_ENTIDADE, ATIVO_SAFE_TRACE, FORMA_ANALISE_CREDITO) VALUES "
        "(96011, 'SUPERMERCADO BOM PRECO LTDA', 'SUPERMERCADO BOM PRECO LTDA', '61.585.865/0001-51', 'SP', "
        "'CAMPINAS', 'AVENIDA JOHN BOYD DUNLOP', '3900', 'JARDIM IPAUSSURAMA', '13060-803', 96011, 1, 0), "
        "(96012, 'DISTRIBUIDORA PANTANAL DE ALIMENTOS LTDA', 'DISTRIBUIDORA PANTANAL DE ALIMENTOS LTDA', "
        "'07.526.557/0001-00', 'MS', 'CAMPO GRANDE', 'AVENIDA DUQUE DE CAXIAS', '880', 'VILA ALBA', "
        "'79100-400', 96012, 0, 2)");
    run(d,
        "INSERT INTO KORDA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, SEQUENCIAL_TRANSPORTADORA, "
        "DATA_ROMANEIO, PLACA_VEICULO, UF_PLACA, TRANSBORDO_CARGA) VALUES (:romaneio, 1, 90, TRUNC(SYSDATE) "
        "- "
        "2, 'KRD9A60', 'SP', 0)",
        {DemoRomaneioPosFaturamento});
    // The load list is passed twice because its two placeholders have different names and each
    // takes its own value. Collection kind 9301 of the second order is not inserted by this
    // filler.
    run(d,
        "INSERT INTO KORDA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
        "SEQUENCIAL_ROMANEIO, ID_ESPECIE_COBRANCA, ID_LINK, ORDER_NUMBER_LINK, CARTAO_SITUACAO, "
        "SUPPLIER_CODIGO_TRANSACAO) VALUES "
        "(:cartao, 90601, 1, 96011, :romaneio, 9601, 'lk-90601', :link, 'A', NULL), "
        "(90602, 90602, 1, 96012, :romaneio2, 9301, NULL, NULL, NULL, 'SP-90602')",
        {DemoPedidoCartao, DemoRomaneioPosFaturamento, QString::fromLatin1(DemoPedidoCartaoLink),
         DemoRomaneioPosFaturamento});
    // The card invoice's 2150.00 is DemoPedidoCartaoCentavos, 215000, in cents; the NF-e and the
    // title repeat the amount, so all of them must change together.
    run(d,
        "INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, "
        "ESPECIE, "
        "CODIGO_CLIENTE, SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, SITUACAO, DATA_EMISSAO, DATA_SAIDA, "
        "VALOR_TOTAL, ID_ESPECIE_COBRANCA) VALUES "
        "(96061, 1, 5521, '1', 'NFE', 96011, 90601, :romaneio, 'I', TRUNC(SYSDATE) - 2, TRUNC(SYSDATE) - 2, "
        "2150.00, 9601), "
        "(96062, 1, 5522, '1', 'NFE', 96012, 90602, :romaneio2, 'I', TRUNC(SYSDATE) - 2, TRUNC(SYSDATE) - 2, "
        "3480.00, 9301)",
        {DemoRomaneioPosFaturamento, DemoRomaneioPosFaturamento});
    const QString cnpj = QString::fromUtf16(DemoEdocCnpj);
    // Must follow the NOTA_SAIDA insert, since the call also writes the NF-e id into invoice 96061
    // and would update no row if it were absent. No protocol is given, so the NF-e stays without
    // protocol number and authorisation date.
    insereNFeDemoWeb(d, {9061, 1, 5521, u"D", 96011, 2150.00, 96061}, cnpj);
    insereNFeDemoWeb(d, {9062, 1, 5522, u"D", 96012, 3480.00, 96062}, cnpj);
    // The card sale's title and the Supplier Pay bill.
    run(d, "INSERT INTO KORDA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, "
           "ID_ESPECIE_COBRANCA, "
           "CODIGO_CLIENTE, CODIGO_EMPRESA, DATA_EMISSAO, DATA_VENCIMENTO, VALOR) VALUES "
           "(96161, '5521/1', 9601, 96011, 1, TRUNC(SYSDATE) - 2, TRUNC(SYSDATE) + 30, 2150.00), "
           "(96162, '5522/1', 9301, 96012, 1, TRUNC(SYSDATE) - 2, TRUNC(SYSDATE) + 45, 3480.00)");
    // Ties each title to its order and invoice: 96161 to 90601 and 96061, 96162 to 90602 and
    // 96062.
    run(d,
        "INSERT INTO KORDA_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_PEDIDO, "
        "SEQUENCIAL_NOTA_SAIDA) VALUES (96161, 90601, 96061), (96162, 90602, 96062)");
    // The box's item 9060101 belongs to order 90601, written above.
    fillRastreabilidade(d);
}

void registerGerenciadorPosFaturamentoDemoData()
{
    // The filler list does not drop duplicates, so a second registration would run the inserts
    // twice with the same ids.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // Both go first so that their fillers run earlier; this one updates a PARAMETROS row and names
    // a collection kind that it does not create itself.
    registerGerenciadorDemoData();
    registerDocumentosFaturamentoDemoData();
    addDemoDataFiller(fillGerenciadorPosFaturamentoDemoData);
}

} // namespace hostdb
