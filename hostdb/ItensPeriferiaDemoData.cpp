/*
 * Extends two existing invoice items with their side records: social-security withholding on
 * 800001, and fixed-asset data with an instalment plan on 800002. The filler first adds the tax
 * type and service codes the withholding refers to, then updates the items and inserts the asset
 * rows. Both items must exist beforehand, because an UPDATE that finds no row passes silently.
 */
#include "hostdb/ItensPeriferiaDemoData.h"

#include "hostdb/DemoSql.h"
#include "hostdb/HostDb.h"
#include "hostdb/SubRegistrosDemoData.h"
#include "platform/db/Database.h"

namespace hostdb {

void fillItensPeriferiaDemoData(db::Database& d)
{
    run(d, "INSERT INTO KORDA_FIS.TIPO_IMPOSTO (CODIGO_TIPO_IMPOSTO, DESCRICAO, ENTRADA, "
           "REINF_RETENCAO_PREVIDENCIARIA, PERMITIR_TODAS_CATEGORIAS, REINF_ALIQUOTA_PRINCIPAL, "
           "REINF_ALIQUOTA_CPRB, "
           "REINF_ALIQUOTA_15_ANOS, REINF_ALIQUOTA_20_ANOS, REINF_ALIQUOTA_25_ANOS, "
           "PERMITIR_ALIQUOTAS_DIVERSAS) "
           "VALUES (971, 'INSS RETIDO - CESSÃO DE MÃO DE OBRA', 1, 1, 1, 11, 3.5, 4, 3, 2, 0)");
    run(d, "INSERT INTO KORDA_FIS.V_REINF_CLASSIFICACAO_SERVICOS (CODIGO, DESCRICAO) VALUES "
           "(100000001, 'Limpeza, conservação ou zeladoria'), (100000002, 'Vigilância ou segurança')");
    // The withholding follows the tax type above: 11 percent of 1000 is 110, and the 15, 20 and 25
    // year rates 4, 3 and 2 are copied from it. Change both together.
    run(d,
        "UPDATE KORDA_MAT.ITEM_ENTRADA SET PREV_POSSUI_CONTRIBUICAO = 1, CODIGO_TIPO_IMPOSTO = 971, "
        "CODIGO_TIPO_SERVICO = 100000001, PREV_BASE_CALCULO = 1000, PREV_ALIQUOTA = 11, "
        "PREV_RETENCAO_PRINCIPAL = 110, PREV_RETENCAO_SUBCONTRATADO = 10, PREV_BASE_15_ANOS = 0, "
        "PREV_BASE_20_ANOS = 0, PREV_BASE_25_ANOS = 0, PREV_ALIQUOTA_15_ANOS = 4, PREV_ALIQUOTA_20_ANOS = 3, "
        "PREV_ALIQUOTA_25_ANOS = 2, PREV_RETENCAO_ADICIONAL = 0, LIBERA_RETENCAO_PRINCIPAL = 0, "
        "LIBERA_RETENCAO_ADICIONAL = 0 WHERE SEQUENCIAL_ITEM_ENTRADA = 800001");
    // The steel sheet's ICMS of a unit (237,60 over 200 kg) is credited as a
    // fixed asset in 48 instalments, the last one taking the rounding; the
    // depreciation base is the unit cost less that credit, and the asset
    // category's life and rate are the item's.
    run(d, "UPDATE KORDA_MAT.ITEM_ENTRADA SET GERAR_CIAP_BEM = 1, VALOR_BASE_CIAP_BEM = 1.19, "
           "NUMERO_PARCELA_CIAP_BEM = 48, VALOR_ORIGINAL_CIAP_BEM = 1.19, VIDA_UTIL_BEM = 10, "
           "TAXA_DEPRECIACAO_BEM = 10, VALOR_BASE_DEPRECIACAO_BEM = VALOR_UNITARIO - 1.19 "
           "WHERE SEQUENCIAL_ITEM_ENTRADA = 800002");
    // Instalments 1 to 47 at 0.0248 make 1.1656, and the last at 0.0244 brings the sum to exactly
    // 1.19. The amounts are text, so no number formatting can alter them. Ids run from 960001 to
    // 960048.
    for (int i = 1; i <= 48; ++i)
        d.Execute(
            QStringLiteral("INSERT INTO KORDA_MAT.ITEM_ENTRADA_BEM_CIAP (ID_ITEM_ENTRADA_BEM_CIAP, "
                           "SEQUENCIAL_ITEM_ENTRADA, NUMERO_PARCELA, VALOR) VALUES (%1, 800002, %2, %3)")
                .arg(960000 + i)
                .arg(i)
                .arg(i < 48 ? QStringLiteral("0.0248") : QStringLiteral("0.0244")));
    // Asset 940001 is only referenced here, so another filler has to supply it.
    run(d,
        "INSERT INTO KORDA_MAT.ITEM_ENTRADA_BEM (ID_ITEM_ENTRADA_BEM, SEQUENCIAL_ITEM_ENTRADA, ID_BEM, "
        "NUMERO_SERIE, NUMERO_PLACA_REGISTRO) VALUES (960001, 800002, 940001, 'CH-2026-0001', 'PAT-5001')");
}

void registerItensPeriferiaDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // Registered first so that the sub-register filler is queued ahead of this one.
    registerSubRegistrosDemoData();
    addDemoDataFiller(fillItensPeriferiaDemoData);
}

} // namespace hostdb
