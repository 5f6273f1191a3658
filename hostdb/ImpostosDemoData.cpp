#include "hostdb/ImpostosDemoData.h"

#include "hostdb/DemoSql.h"
#include "hostdb/HostDb.h"
#include "hostdb/SecaoItensDemoData.h"
#include "platform/db/Database.h"

namespace hostdb {

void fillImpostosDemoData(db::Database& d)
{
    // Invoice 2's category books other taxes: the tab shows its withholdings.
    run(d,
        "UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET CONTA_DEBITO = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = "
        "(SELECT SEQUENCIAL_CATEGORIA_ENTRADA FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = "
        "2)");
    run(d, "INSERT INTO KORDA_FIS.TIPO_IMPOSTO (CODIGO_TIPO_IMPOSTO, DESCRICAO, ENTRADA, RETENCAO_FONTE, "
           "BASE_CALCULO_CUMULATIVA, INCLUIR_DIRF, TIPO_ALIQUOTA_IMP_RETENCAO, ALIQUOTA_FIXA_IMP_RETENCAO, "
           "PERMITIR_TODAS_CATEGORIAS) VALUES "
           "(5, 'IRRF', 1, 1, 0, 1, NULL, NULL, 1), "
           "(6, 'INSS', 1, 1, 0, 0, 'F', 11, 1), "
           "(7, 'CSLL', 1, 1, 1, 0, NULL, NULL, 1), "
           "(9, 'FUNRURAL', 1, 0, 0, 0, NULL, NULL, 0), "
           "(11, 'ISS', 1, 0, 0, 0, NULL, NULL, 1)");
    run(d, "INSERT INTO KORDA_FIS.PAIS_TIPO_IMPOSTO (ID_PAIS, CODIGO_TIPO_IMPOSTO) VALUES "
           "(1, 5), (1, 6), (1, 7), (1, 9), (1, 11)");
    run(d,
        "INSERT INTO KORDA_FIS.TIPO_RETENCAO_IRRF (ID_TIPO_RETENCAO_IRRF, CODIGO_RETENCAO, DESCRICAO) VALUES "
        "(1, 1708, 'REMUNERAÇÃO DE SERVIÇOS PROFISSIONAIS PRESTADOS POR PESSOA JURÍDICA'), "
        "(2, 8045, 'COMISSÕES E CORRETAGENS PAGAS A PESSOA JURÍDICA'), "
        "(3, 5952, 'RETENÇÃO DE CONTRIBUIÇÕES SOBRE PAGAMENTOS DE PJ A PJ')");
    run(d, "INSERT INTO KORDA_FIS.TIPO_IMPOSTO_RET_PERMITIDO (CODIGO_TIPO_IMPOSTO, ID_TIPO_RETENCAO_IRRF) "
           "VALUES "
           "(5, 1), (5, 2)");
    for (const char* cfop : {"1101", "2101"})
        run(d,
            "INSERT INTO KORDA_MAT.OBSERVACAO_IMPOSTO (SEQUENCIAL_NATUREZA_OPERACAO, CODIGO_TIPO_IMPOSTO, "
            "CODIGO_EMPRESA, CODIGO_TIPO_TRIBUTACAO, OBSERVACAO) VALUES "
            "(:a, 1, NULL, 2, 'ISENÇÃO CONFORME ANEXO I DO RICMS'), "
            "(:b, 1, NULL, 3, 'OUTRAS CONFORME ART. 8 DO RICMS')",
            {QString::fromLatin1(cfop), QString::fromLatin1(cfop)});
    // The typed lines take the nature of the invoice's items.
    run(d,
        "INSERT INTO KORDA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
        "CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, ALIQUOTA, "
        "IMPOSTO_CREDITADO, OBSERVACOES, REDUCAO_BASE_ICMS, ORIGEM) "
        "SELECT KORDA_MAT.SQ_TRIBUTACAO_ENTRADA.NEXTVAL, 2, 1, 2, MIN(CODIGO_NATUREZA_OPERACAO), 120, 0, 0, "
        "'ISENÇÃO CONFORME ANEXO I DO RICMS', 0, 'M' FROM KORDA_MAT.ITEM_ENTRADA "
        "WHERE SEQUENCIAL_NOTA_ENTRADA = 2");
    run(d,
        "INSERT INTO KORDA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
        "CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, ALIQUOTA, "
        "IMPOSTO_CREDITADO, DESTACADO, ID_TIPO_RETENCAO_IRRF, LIBERADO_IMPOSTO_CREDITADO, ORIGEM) "
        "SELECT KORDA_MAT.SQ_TRIBUTACAO_ENTRADA.NEXTVAL, 2, 5, 1, MIN(CODIGO_NATUREZA_OPERACAO), 1320, 1.5, "
        "19.8, 0, 1, 0, 'M' FROM KORDA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 2");
}

void registerImpostosDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    registerSecaoItensDemoData();
    addDemoDataFiller(fillImpostosDemoData);
}

} // namespace hostdb
