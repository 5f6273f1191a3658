/*
 * Adds what the papers after invoicing need to the demo of branch 7: an outgoing invoice tied to
 * NF-e 9101, its shipped lines and the texts of the pallet vouchers. It builds on rows of two
 * other fillers, which registering therefore adds first.
 */
#include "hostdb/NativoDocumentosDemoData.h"

#include "hostdb/DemoSql.h"
#include "hostdb/DocumentosFaturamentoDemoData.h"
#include "hostdb/HostDb.h"
#include "hostdb/NativoDemoData.h"
#include "platform/db/Database.h"

namespace hostdb {

void fillNativoDocumentosDemoData(db::Database& d)
{
    // Number and total repeat those of NF-e 9101. The lines below add up to the same total: 120 x
    // 14.50 and 60 x 29.00 are 1740.00 each, together 3480.00.
    run(d, "INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, "
           "ESPECIE, CODIGO_CLIENTE, ID_NOTA_FISCAL, SEQUENCIAL_TRANSPORTADORA, SITUACAO, DATA_EMISSAO, "
           "DATA_SAIDA, VALOR_TOTAL, QUANTIDADE_PALLET, ID_ESPECIE_COBRANCA) VALUES (99101, 7, 7101, '1', "
           "'NFE', 9710, 9101, 1, 'A', TRUNC(SYSDATE) - 1, TRUNC(SYSDATE) - 1, 3480.00, 12, 9301)");
    // The goods of NF-e 7101, sold by the kilo.
    run(d, "INSERT INTO KORDA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA, "
           "SEQUENCIAL_PRODUTO, DESCRICAO, CODIGO_UNIDADE_MEDIDA, QUANTIDADE, PESO, VALOR_UNITARIO) VALUES "
           "(991011, 99101, 1, 'CONTRAFILE BOVINO RESFRIADO', 'KG', 120, 120, 14.50), "
           "(991012, 99101, 2, 'PICANHA BOVINA RESFRIADA', 'KG', 60, 60, 29.00)");
    // Takes effect just because fillNativoDemoData has inserted branch 7's parameters; without
    // that row nothing would be written.
    run(d,
        "UPDATE KORDA_VEN.PARAMETROS SET TEXTO_VALE_PALLET_CLIENTE = 'Declaro ter recebido os paletes "
        "PBR acima, que devolverei em perfeito estado.', TEXTO_VALE_PALLET_TRANSPORTADOR = 'O transportador "
        "responde pelos paletes PBR até a devolução ao remetente.' WHERE CODIGO_EMPRESA = 7");
}

void registerNativoDocumentosDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    registerDocumentosFaturamentoDemoData();
    registerNativoDemoData();
    addDemoDataFiller(fillNativoDocumentosDemoData);
}

} // namespace hostdb
