#include "hostdb/ExpedicaoDemoData.h"

#include "hostdb/DemoSql.h"
#include "hostdb/DocumentosDemoData.h"
#include "hostdb/GerenciadorDemoData.h"
#include "hostdb/HostDb.h"
#include "platform/db/Database.h"

namespace hostdb {

void fillExpedicaoDemoData(db::Database& d)
{
    run(d, "UPDATE KORDA_FIS.EMPRESA SET MAIL_FATURAMENTO_SAIDA = 'faturamento@matriz.demo' "
           "WHERE CODIGO_EMPRESA = 1 AND MAIL_FATURAMENTO_SAIDA IS NULL");
    run(d, "INSERT INTO KORDA.AUTO_TEXTO (ID_AUTO_TEXTO, ID_PROCESSO_NOTIFICACAO, ASSUNTO, MENSAGEM) VALUES "
           "(75401, 3, 'Romaneio <sequencial_romaneio> - placa <placa_veiculo>', "
           "'Prezados <razao_social_transportadora>, seguem as notas do romaneio carregado por "
           "<razao_social_empresa>:' || CHR(13) || CHR(10) || '<lista_dados_notas>')");
    run(d, "UPDATE KORDA_VEN.TRANSPORTADORA SET ENVIAR_EMAIL_TRANSPORTADORA = 1, ID_AUTO_TEXTO = 75401 "
           "WHERE SEQUENCIAL_TRANSPORTADORA = 90");
    run(d, "INSERT INTO KORDA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
           "VALUES (75401, 9101, 'FA', 'logistica@frigosul.demo')");

    // The expedition file's mail and the customer's layout.
    run(d, "INSERT INTO KORDA.PROCESSO_NOTIFICACAO (ID_PROCESSO_NOTIFICACAO, DESCRICAO, REMETENTE_DEFAULT) "
           "SELECT 7, 'Arquivo Expedição', 'expedicao@matriz.demo' FROM DUAL WHERE NOT EXISTS "
           "(SELECT 1 FROM KORDA.PROCESSO_NOTIFICACAO WHERE ID_PROCESSO_NOTIFICACAO = 7)");
    run(d, "INSERT INTO KORDA.AUTO_TEXTO (ID_AUTO_TEXTO, ID_PROCESSO_NOTIFICACAO, ASSUNTO, MENSAGEM) VALUES "
           "(75402, 7, 'Expedição do pedido <NUMERO_PEDIDO>', 'Segue o arquivo da expedição do pedido "
           "<NUMERO_PEDIDO>.')");
    run(d, "UPDATE KORDA_VEN.PARAMETROS SET ID_AUTO_TEXTO_EXPED_FAT_EMAIL = 75402 WHERE CODIGO_EMPRESA = 1");
    run(d,
        "INSERT INTO KORDA_VEN.LAYOUT_ARQUIVO_EXP_REC (ID_LAYOUT_ARQUIVO_EXP_REC, DESCRICAO, FORMATO, ATIVO, "
        "EXPEDICAO) VALUES (75401, 'SUPERMERCADO CENTRAL - CSV', 'E', 1, 1)");
    const char* campo =
        "INSERT INTO KORDA_VEN.LAYOUT_EXP_REC_CAMPOS (ID_LAYOUT_EXP_REC_CAMPOS, "
        "ID_LAYOUT_ARQUIVO_EXP_REC, CAMPO, FORMATO, ORDEM) VALUES (:id, 75401, :campo, :formato, "
        ":ordem)";
    run(d, campo, {7540101, u"NOTA_SAIDA", u"999999", 10});
    run(d, campo, {7540102, u"NUMERO_PEDIDO", u"999999", 20});
    run(d, campo, {7540103, u"DESCRICAO_PRODUTO", u"XXXXXXXXXXXXXXXXXXXX", 30});
    run(d, campo, {7540104, u"NUMERO_CAIXA", u"99999", 40});
    run(d, campo, {7540105, u"PESO", u"99990,000", 50});
    run(d, campo, {7540106, u"TEXTO_FIXO_1", u"KORDA", 60});
    // The load list's customer, Supermercado Central (client 201).
    run(d,
        "UPDATE KORDA_FIN.CLIENTE SET ENVIAR_ARQUIVO_EXPEDICAO_EMAIL = 1, ID_LAYOUT_ARQUIVO_EXP_REC = 75401 "
        "WHERE CODIGO_CLIENTE = 201");
    run(d, "INSERT INTO KORDA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
           "SELECT 75402, ID_ENTIDADE, 'FA', 'compras@supercentral.demo' FROM KORDA_FIN.CLIENTE "
           "WHERE CODIGO_CLIENTE = 201");

    // The orders of the load list's invoices, the boxes of the first one.
    for (int i = 1; i <= 3; ++i) {
        run(d,
            "INSERT INTO KORDA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
            "SEQUENCIAL_ROMANEIO, DATA_EMISSAO) VALUES (:p, :n, 1, 201, 9050, TRUNC(SYSDATE) - 3)",
            {97500 + i, 4500 + i});
        run(d, "UPDATE KORDA_MAT.NOTA_SAIDA SET SEQUENCIAL_PEDIDO = :p WHERE SEQUENCIAL_NOTA_SAIDA = :s",
            {97500 + i, 97000 + i});
    }
    run(d, "INSERT INTO KORDA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, CODIGO_PRODUTO, DESCRICAO) "
           "VALUES (97510, 97510, 'CX-FRANGO', 'FRANGO CONGELADO CX 20KG')");
    run(d,
        "INSERT INTO KORDA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO) "
        "VALUES (97511, 97501, 97510)");
    const char* caixa =
        "INSERT INTO KORDA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, "
        "SEQUENCIAL_PRODUTO, NUMERO_CAIXA, PESO, QUANTIDADE, DATA_PRODUCAO) "
        "VALUES (:id, 97511, 97510, :caixa, :peso, 1, TRUNC(SYSDATE) - 4)";
    run(d, caixa, {97521, 101, 20.150});
    run(d, caixa, {97522, 102, 19.870});
    run(d, caixa, {97523, 103, 20.020});

    // Withheld ICMS-ST units of entry 97550 (40 units of material 97510).
    run(d, "INSERT INTO KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA) VALUES (97550, 1)");
    run(d, "INSERT INTO KORDA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
           "CODIGO_MATERIAL, "
           "QUANTIDADE) VALUES (97551, 97550, 97510, 40)");
    const char* controle =
        "INSERT INTO KORDA_VEN.CONTROLE_ICMSST_RETIDO (ID_CONTROLE_ICMSST_RETIDO, "
        "SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, SEQUENCIAL_NOTA_SAIDA, UNIDADES_UTILIZADAS, "
        "UNIDADES_DISPONIVEIS) VALUES (:id, 97550, 97510, :saida, :usadas, :disponiveis)";
    run(d, controle, {97561, 97002, 12, 28});
    run(d, controle, {97562, 97003, 10, 18});
}

void registerExpedicaoDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    registerDocumentosDemoData();
    registerGerenciadorDemoData();
    addDemoDataFiller(fillExpedicaoDemoData);
}

} // namespace hostdb
