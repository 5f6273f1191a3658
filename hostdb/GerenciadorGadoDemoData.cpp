#include "hostdb/GerenciadorGadoDemoData.h"

#include "hostdb/DemoKeys.h"
#include "hostdb/HostDb.h"
#include "platform/db/Database.h"

namespace hostdb {

void fillGerenciadorGadoDemoData(db::Database& d)
{
    d.Execute(QStringLiteral("INSERT INTO KORDA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, "
                             "ID_ENTIDADE, DATA_EMISSAO, VALOR_TOTAL) "
                             "VALUES (3106, 1, 9501, TRUNC(SYSDATE) - 4, 61480.00)"));
    d.Execute(QStringLiteral("INSERT INTO KORDA_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, SITUACAO, DATA) "
                             "VALUES (9801, 3106, 'F', TRUNC(SYSDATE) - 3)"));
    // NF-e 5601 was issued three days ago.
    d.Execute(
        QStringLiteral(
            "INSERT INTO KORDA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, SITUACAO, FORMA_EMISSAO, "
            "ESPECIE, "
            "SERIE, NUMERO_DOCUMENTO, TIPO_DOCUMENTO, ID_ENTIDADE_DEST, DATA_EMISSAO, DATA_SAIDA_ENTRADA, "
            "VALOR_TOTAL, CHAVE_ACESSO, ORIGEM, SEQUENCIAL_NOTA, NUMERO_PROTOCOLO, USUARIO_TRANSMISSAO, "
            "DATA_AUTORIZACAO, USUARIO_CRIACAO, DATA_CRIACAO) VALUES "
            "(9801, 1, 'A', 1, 'NFE', '1', 5601, 0, 9501, TRUNC(SYSDATE) - 3, TRUNC(SYSDATE) - 3, 58900.00, "
            "'%1', 'FE', 98801, '135260000015601', 'DEMO', "
            "SYSDATE - 2, 'DEMO', TRUNC(SYSDATE) - 3), "
            "(9802, 1, 'D', 1, 'NFE', '1', 5602, 0, 9501, TRUNC(SYSDATE) - 1, TRUNC(SYSDATE) - 1, 2580.00, "
            "NULL, 'FE', 98802, NULL, NULL, NULL, 'DEMO', TRUNC(SYSDATE) - 1)")
            .arg(chaveAcessoDemo(35, 3, QStringLiteral("12345678000195"), 55, 1, 5601, 5601)));
    d.Execute(
        QStringLiteral("INSERT INTO KORDA_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO, SEQUENCIAL_NOTA_ENTRADA, TIPO) "
                       "VALUES (9801, 98801, 'F'), (9801, 98802, 'P')"));
    d.Execute(QStringLiteral("INSERT INTO KORDA_PEC.PARAMETRO_ORDEM_COMPRA_GADO (CODIGO_EMPRESA, "
                             "INFORMAR_GUIA_RECOLHIMENTO) VALUES (1, 1)"));
}

void registerGerenciadorGadoDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    addDemoDataFiller(fillGerenciadorGadoDemoData);
}

} // namespace hostdb
