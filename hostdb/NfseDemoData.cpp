#include "hostdb/NfseDemoData.h"

#include "hostdb/DemoSql.h"
#include "hostdb/HostDb.h"

#include <QString>

namespace hostdb {

namespace {

// One service invoice of company 1 to entity 101 with its outgoing invoice,
// item and maintenance service (the same id for all of them).
void nfseDemo(db::Database& d, int id, const char* situacao, int numero)
{
    run(d,
        "INSERT INTO KORDA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, SITUACAO, FORMA_EMISSAO, "
        "ID_ENTIDADE_DEST, ESPECIE, SERIE, NUMERO_DOCUMENTO, TIPO_DOCUMENTO, VALOR_TOTAL, DATA_EMISSAO, "
        "DATA_SAIDA_ENTRADA, USUARIO_CRIACAO, DATA_CRIACAO) VALUES (:id, 1, :situacao, 1, 101, 'NFSE', '1', "
        ":numero, 1, 1200, TRUNC(SYSDATE), TRUNC(SYSDATE), 'DEMO', SYSDATE)",
        {id, QString::fromLatin1(situacao), numero});
    run(d,
        "INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, "
        "ESPECIE, "
        "ID_NOTA_FISCAL, CODIGO_ATIVIDADE_SERVICO, OBSERVACOES_CORPO, VALOR_TOTAL) VALUES (:s, 1, :numero, "
        "'1', "
        "'NFSE', :id, '1401', 'Manutenção preventiva da linha de envase', 1200)",
        {id, numero, id});
    run(d,
        "INSERT INTO KORDA_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, NUMERO_ITEM, DESCRICAO, "
        "UNIDADE_MEDIDA, "
        "QUANTIDADE, VALOR_UNITARIO, TOTAL_ITEM) VALUES (:i, :id, 1, 'Manutenção preventiva', 'H', 8, 150, "
        "1200)",
        {id, id});
    run(d,
        "INSERT INTO KORDA_MAT.ITEM_NOTA_SERVICO (SEQUENCIAL_ITEM_NOTA_SERVICO, SEQUENCIAL_NOTA_SAIDA, "
        "ID_ITEM_NOTA, DESCRICAO, CODIGO_UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO, "
        "CODIGO_NATUREZA_OPERACAO, "
        "CSLL, IRRF, INSS, ALIQUOTA_ISSQN_NFE, VALOR_ISSQN_NFE, BASE_CALCULO_PIS, ALIQUOTA_PERCENTUAL_PIS, "
        "BASE_CALCULO_COFINS, ALIQUOTA_PERCENTUAL_COFINS) VALUES (:s, :n, :i, 'Manutenção preventiva', 'H', "
        "8, "
        "150, 5933, 1, 1.5, 11, 5, 60, 1200, 0.65, 1200, 3)",
        {id, id, id});
}

void fillNfseDemoData(db::Database& d)
{
    run(d, "UPDATE KORDA_FIS.EMPRESA SET INSCRICAO_MUNICIPAL = '3345012', EMAIL_FINANCEIRO = "
           "'financeiro@kordademo.com.br' WHERE CODIGO_EMPRESA = 1");
    run(d, "UPDATE KORDA_VEN.ENTIDADE SET INSCRICAO_MUNICIPAL = '778899' WHERE ID_ENTIDADE = 101");
    nfseDemo(d, DemoNfseDigitacao, "D", 15);
    // Authorised at the city hall (the demo service holds it): printed,
    // previewed and cancelled from the NFS-e tab.
    nfseDemo(d, DemoNfseAutorizada, "A", DemoNfseAutorizadaNumero);
    run(d,
        "UPDATE KORDA_NFE.NOTA_FISCAL SET NUMERO_PROTOCOLO = :protocolo, DATA_AUTORIZACAO = TRUNC(SYSDATE) "
        "WHERE ID_NOTA_FISCAL = :id",
        {QString::fromUtf16(DemoNfseAutorizadaProtocolo), DemoNfseAutorizada});
}

} // namespace

void registerNfseDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    addDemoDataFiller(fillNfseDemoData);
}

} // namespace hostdb
