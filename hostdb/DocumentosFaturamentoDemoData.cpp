#include "hostdb/DocumentosFaturamentoDemoData.h"

#include "hostdb/DemoSql.h"
#include "hostdb/DocumentosDemoData.h"
#include "hostdb/GerenciadorDemoData.h"
#include "hostdb/HostDb.h"
#include "platform/db/Database.h"

namespace hostdb {

void fillDocumentosFaturamentoDemoData(db::Database& d)
{
    run(d, "UPDATE KORDA.CONFIG_KORDA SET IMPRIME_DUPLICATA = 'PADRAO'");
    run(d, "INSERT INTO KORDA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) "
           "VALUES (9301, 'CARTEIRA - DUPLICATA', 'CA')");
    run(d, "UPDATE KORDA_MAT.NOTA_SAIDA SET DATA_SAIDA = TRUNC(SYSDATE) - 2 "
           "WHERE SEQUENCIAL_NOTA_SAIDA IN (97001, 97002, 97003)");
    run(d, "UPDATE KORDA_MAT.NOTA_SAIDA SET ID_ESPECIE_COBRANCA = 9301, QUANTIDADE_PALLET = 6 "
           "WHERE SEQUENCIAL_NOTA_SAIDA = 97001");
    run(d, "INSERT INTO KORDA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, VALOR, "
           "CODIGO_CLIENTE, CODIGO_EMPRESA, ID_ESPECIE_COBRANCA, DATA_VENCIMENTO) "
           "VALUES (99701, '5501-1', 1250.00, 201, 1, 9301, TRUNC(SYSDATE) + 28)");
    run(d, "INSERT INTO KORDA_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, "
           "SEQUENCIAL_NOTA_SAIDA) VALUES (99701, 97001)");
    run(d, "UPDATE KORDA_VEN.PARAMETROS SET IMPRIME_CANHOTO_PENDENTE_FAT = 1, CANHOTO_PENDENTE_DIAS = 1, "
           "TEXTO_VALE_PALLET_CLIENTE = 'Declaro ter recebido os paletes PBR acima em perfeito estado, "
           "comprometendo-me a devolve-los na proxima entrega.', "
           "TEXTO_VALE_PALLET_TRANSPORTADOR = 'O transportador responde pelos paletes PBR acima ate a sua "
           "devolucao ao remetente.' "
           "WHERE CODIGO_EMPRESA = 1");
}

void registerDocumentosFaturamentoDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    registerDocumentosDemoData();
    registerGerenciadorDemoData();
    addDemoDataFiller(fillDocumentosFaturamentoDemoData);
}

} // namespace hostdb
