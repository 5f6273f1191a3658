#include "hostdb/DocumentosDemoData.h"

#include "hostdb/DemoSql.h"
#include "hostdb/HostDb.h"
#include "hostdb/InvoiceDemoData.h"
#include "platform/db/Database.h"

namespace hostdb {

void fillDocumentosDemoData(db::Database& d)
{
    run(d, "UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET RELACIONAR_DOCUMENTOS = 1, PERMITIR_DIGITACAO_MANUAL "
           "= 1 "
           "WHERE SEQUENCIAL_CATEGORIA_ENTRADA IN (1, 4)");
    for (const char* relacionada : {"1", "4"})
        d.Execute(QStringLiteral("INSERT INTO KORDA_MAT.NOTA_ENTRADA_DOCUMENTOS (ID_NOTA_ENTRADA_DOCUMENTOS, "
                                 "SEQUENCIAL_NOTA_ENTRADA, TIPO, NOTA_ENTRADA_RELACIONADA) "
                                 "VALUES (KORDA_MAT.SQ_NOTA_ENTRADA_DOCUMENTOS.NEXTVAL, 2, 'E', %1)")
                      .arg(QString::fromUtf8(relacionada)));

    // A manifest of supplier 101's own carrier: on invoice 1, type "Nota
    // Saída", the manifest becomes one row per outgoing invoice.
    run(d, "INSERT INTO KORDA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE) "
           "VALUES (90, 'FRIGOSUL CARNES E DERIVADOS LTDA', 9101)");
    run(d, "INSERT INTO KORDA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, SEQUENCIAL_TRANSPORTADORA, DATA_ROMANEIO, "
           "PLACA_VEICULO, UF_PLACA, TRANSBORDO_CARGA) VALUES (9050, 90, TRUNC(SYSDATE) - 2, 'QAB1D23', "
           "'MS', 0)");
    run(d, "INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, "
           "ESPECIE, "
           "CODIGO_CLIENTE, SEQUENCIAL_ROMANEIO, SITUACAO, DATA_EMISSAO, VALOR_TOTAL) VALUES "
           "(97001, 1, 5501, '1', 'NFE', 201, 9050, 'A', TRUNC(SYSDATE) - 2, 1250.00), "
           "(97002, 1, 5502, '1', 'NFE', 201, 9050, 'A', TRUNC(SYSDATE) - 2, 830.40), "
           "(97003, 1, 5503, '1', 'NFE', 201, 9050, 'A', TRUNC(SYSDATE) - 2, 2310.90)");

    // A producer (entity type 5) and the property that is his.
    run(d, "INSERT INTO KORDA_VEN.TIPO_ENTIDADE (ID_TIPO_ENTIDADE, CODIGO_TIPO_ENTIDADE, DESCRICAO) "
           "VALUES (90, 5, 'PECUARISTA')");
    run(d, "INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, UF, ATIVA, "
           "TIPO_ENTIDADE) "
           "VALUES (9401, 401, 'JOAO BOIADEIRO', '11.222.333/0001-81', 'MS', 1, 'J')");
    run(d, "INSERT INTO KORDA_VEN.RELACIONAMENTO_ENTIDADE (ID_RELACIONAMENTO_ENTIDADE, ID_ENTIDADE, "
           "ID_TIPO_ENTIDADE) VALUES (90, 9401, 90)");
    run(d, "INSERT INTO KORDA_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, DESCRICAO, ID_ENTIDADE, "
           "CNPJ_PROPRIEDADE) VALUES (9077, 'FAZENDA BOA ESPERANCA', 9401, '11222333000181')");
}

void registerDocumentosDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    registerInvoiceDemoData();
    addDemoDataFiller(fillDocumentosDemoData);
}

} // namespace hostdb
