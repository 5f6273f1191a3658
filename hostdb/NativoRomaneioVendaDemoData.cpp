#include "hostdb/NativoRomaneioVendaDemoData.h"

#include "hostdb/DemoSql.h"
#include "hostdb/NativoRomaneioDemoData.h"

namespace hostdb {

namespace {

constexpr int NotaSaida = DemoRomaneioNativo * 10 + 2;

// The customer, registered whole for the NF-e's recipient group.
void cliente(db::Database& d)
{
    run(d, "INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, NOME_FANTASIA, CPF_CNPJ, "
           "CNPJ_CPF, ENDERECO, NUMERO, BAIRRO, CEP, CIDADE, UF, CODIGO_MUNICIPIO, RG_INSCRICAO, "
           "IDENTIFICACAO_IE_DESTINATARIO, TELEFONE, FORNECEDOR, ATIVA, TIPO_ENTIDADE) VALUES (9763, 97603, "
           "'Casa de Carnes Bom Corte Ltda', 'Bom Corte', '45876321000192', '45.876.321/0001-92', "
           "'RUA DA MOOCA', '1250', 'MOOCA', '03104002', 'São Paulo', 'SP', 3550308, '117044122005', 1, "
           "'1126924410', 0, 1, 'J')");
    run(d, "INSERT INTO KORDA_FIN.TIPO_ANALISE_CREDITO (FORMA_ANALISE_CREDITO, DESCRICAO, "
           "SUPPLIER_ENVIO_NFE_FSDA) "
           "SELECT 2, 'SUPPLIER PAY', 0 FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM "
           "KORDA_FIN.TIPO_ANALISE_CREDITO "
           "WHERE FORMA_ANALISE_CREDITO = 2)");
    run(d,
        "INSERT INTO KORDA_FIN.CLIENTE (CODIGO_CLIENTE, NOME, RAZAO_SOCIAL, CGC, UF, ID_ENTIDADE, "
        "FORMA_ANALISE_CREDITO, ENVIAR_ARQUIVO_EXPEDICAO_EMAIL, ID_LAYOUT_ARQUIVO_EXP_REC) VALUES (:c, "
        "'BOM CORTE', 'Casa de Carnes Bom Corte Ltda', '45876321000192', 'SP', 9763, 2, 1, 97601)",
        {DemoClienteRomaneioNativo});
    run(d, "INSERT INTO KORDA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) VALUES "
           "(97601, 9763, 'FA', 'compras@bomcorte.demo')");
    run(d, "UPDATE KORDA_NFE.NOTA_FISCAL SET ID_ENTIDADE_DEST = 9763 WHERE ID_NOTA_FISCAL = 9102");
}

// The order and the boxes its two cuts were shipped in.
void pedido(db::Database& d)
{
    run(d,
        "INSERT INTO KORDA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
        "SEQUENCIAL_ROMANEIO, DATA_EMISSAO) VALUES (:p, 7602, 7, :c, :r, TRUNC(SYSDATE) - 2)",
        {DemoPedidoRomaneioNativo, DemoClienteRomaneioNativo, DemoRomaneioNativo});
    run(d,
        "UPDATE KORDA_MAT.NOTA_SAIDA SET SEQUENCIAL_PEDIDO = :p, CODIGO_CLIENTE = :c "
        "WHERE SEQUENCIAL_NOTA_SAIDA = :s",
        {DemoPedidoRomaneioNativo, DemoClienteRomaneioNativo, NotaSaida});
    run(d, "INSERT INTO KORDA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, CODIGO_PRODUTO, DESCRICAO) "
           "VALUES (97611, 1102, '1102', 'PICANHA BOVINA RESFRIADA'), "
           "(97612, 1103, '1103', 'ACEM BOVINO RESFRIADO')");
    run(d,
        "INSERT INTO KORDA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO) "
        "VALUES (97611, :p, 97611), (97612, :p, 97612)",
        {DemoPedidoRomaneioNativo});
    run(d, "INSERT INTO KORDA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, "
           "SEQUENCIAL_PRODUTO, NUMERO_CAIXA, PESO, QUANTIDADE, DATA_PRODUCAO) VALUES "
           "(97621, 97611, 97611, 7601, 5.010, 1, TRUNC(SYSDATE) - 2), "
           "(97622, 97611, 97611, 7602, 4.990, 1, TRUNC(SYSDATE) - 2), "
           "(97623, 97612, 97612, 7603, 5.000, 1, TRUNC(SYSDATE) - 2)");
}

// The customer's expedition layout and the branch's e-mail text for it.
void expedicao(db::Database& d)
{
    run(d, "INSERT INTO KORDA.PROCESSO_NOTIFICACAO (ID_PROCESSO_NOTIFICACAO, DESCRICAO, REMETENTE_DEFAULT) "
           "SELECT 7, 'Arquivo Expedição', 'expedicao@matriz.demo' FROM DUAL WHERE NOT EXISTS "
           "(SELECT 1 FROM KORDA.PROCESSO_NOTIFICACAO WHERE ID_PROCESSO_NOTIFICACAO = 7)");
    run(d, "INSERT INTO KORDA.AUTO_TEXTO (ID_AUTO_TEXTO, ID_PROCESSO_NOTIFICACAO, ASSUNTO, MENSAGEM) VALUES "
           "(97601, 7, 'Korda Curitiba - expedição do pedido <NUMERO_PEDIDO>', 'Segue o arquivo das caixas "
           "expedidas do pedido <NUMERO_PEDIDO>.')");
    run(d, "UPDATE KORDA_VEN.PARAMETROS SET ID_AUTO_TEXTO_EXPED_FAT_EMAIL = 97601 WHERE CODIGO_EMPRESA = 7");
    run(d,
        "INSERT INTO KORDA_VEN.LAYOUT_ARQUIVO_EXP_REC (ID_LAYOUT_ARQUIVO_EXP_REC, DESCRICAO, FORMATO, ATIVO, "
        "EXPEDICAO) VALUES (97601, 'CASA DE CARNES BOM CORTE - TEXTO', 'P', 1, 1)");
    const char* campo = "INSERT INTO KORDA_VEN.LAYOUT_EXP_REC_CAMPOS (ID_LAYOUT_EXP_REC_CAMPOS, "
                        "ID_LAYOUT_ARQUIVO_EXP_REC, CAMPO, FORMATO, ORDEM) VALUES (:id, 97601, :campo, "
                        ":formato, :ordem)";
    run(d, campo, {9760101, u"NOTA_SAIDA", u"999999", 10});
    run(d, campo, {9760102, u"NUMERO_PEDIDO", u"999999", 20});
    run(d, campo, {9760103, u"CODIGO_PRODUTO", u"XXXX", 30});
    run(d, campo, {9760104, u"DESCRICAO_PRODUTO", u"XXXXXXXXXXXXXXXXXXXXXXXXX", 40});
    run(d, campo, {9760105, u"NUMERO_CAIXA", u"99999", 50});
    run(d, campo, {9760106, u"PESO", u"990,000", 60});
}

// Entry 97650 brought 40 kg of picanha with the ICMS-ST withheld by the
// supplier: NF-e 7101 drew 12 of them, NF-e 7102 the 10 it sells.
void icmsStRetido(db::Database& d)
{
    run(d, "INSERT INTO KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA) VALUES (97650, 7)");
    run(d, "INSERT INTO KORDA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
           "CODIGO_MATERIAL, QUANTIDADE) VALUES (97651, 97650, 1102, 40)");
    run(d,
        "INSERT INTO KORDA_VEN.CONTROLE_ICMSST_RETIDO (ID_CONTROLE_ICMSST_RETIDO, SEQUENCIAL_NOTA_ENTRADA, "
        "CODIGO_MATERIAL, SEQUENCIAL_NOTA_SAIDA, UNIDADES_UTILIZADAS, UNIDADES_DISPONIVEIS) VALUES "
        "(97661, 97650, 1102, 99101, 12, 18), (97662, 97650, 1102, :s, 10, 18)",
        {NotaSaida});
}

} // namespace

void fillNativoRomaneioVendaDemoData(db::Database& d)
{
    cliente(d);
    pedido(d);
    expedicao(d);
    icmsStRetido(d);
}

} // namespace hostdb
