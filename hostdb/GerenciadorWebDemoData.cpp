/*
 * Shared helpers for demo fillers that need an NF-e in the web-API manager. One builds the access
 * key, one writes the NF-e and links its outgoing invoice, one lists the authorised NF-e for the
 * service, and one adds the Supplier Pay credit form.
 */
#include "hostdb/GerenciadorWebDemoData.h"

#include "hostdb/BoletoGerenciadorDemoData.h"
#include "hostdb/DemoKeys.h"
#include "hostdb/DemoSql.h"
#include "platform/db/Database.h"

namespace hostdb {

QString chaveDemoWeb(int uf, const QString& cnpj, int numero)
{
    // The document number also fills the last argument, so the same input gives the same key
    // within a month.
    return chaveAcessoDemo(uf, 2, cnpj, 55, 1, numero, numero);
}

void insereNFeDemoWeb(db::Database& d, const DemoNFeWeb& n, const QString& cnpj, int uf)
{
    // The issue date of two days ago must agree with the 2 passed for the key, which carries the
    // year and month.
    run(d,
        "INSERT INTO KORDA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, SITUACAO, FORMA_EMISSAO, "
        "ESPECIE, "
        "SERIE, NUMERO_DOCUMENTO, TIPO_DOCUMENTO, ID_ENTIDADE_DEST, DATA_EMISSAO, DATA_SAIDA_ENTRADA, "
        "VALOR_TOTAL, CHAVE_ACESSO, ORIGEM, SEQUENCIAL_NOTA, USUARIO_CRIACAO, DATA_CRIACAO) "
        "VALUES (:id, :empresa, :situacao, 1, 'NFE', '1', :numero, 1, :entidade, TRUNC(SYSDATE) - 2, "
        "TRUNC(SYSDATE) - 2, :valor, :chave, 'F', :nota, 'DEMO', TRUNC(SYSDATE) - 2)",
        {n.id, n.empresa, QString::fromUtf16(n.situacao), n.numero, n.entidade, n.valor,
         chaveDemoWeb(uf, cnpj, n.numero), n.sequencialNotaSaida});
    // Updates no row, without an error, if the invoice is not there yet.
    run(d, "UPDATE KORDA_MAT.NOTA_SAIDA SET ID_NOTA_FISCAL = :id WHERE SEQUENCIAL_NOTA_SAIDA = :nota",
        {n.id, n.sequencialNotaSaida});
    if (n.protocolo)
        run(d,
            "UPDATE KORDA_NFE.NOTA_FISCAL SET NUMERO_PROTOCOLO = :protocolo, USUARIO_TRANSMISSAO = 'DEMO', "
            "DATA_AUTORIZACAO = SYSDATE - 1 WHERE ID_NOTA_FISCAL = :id",
            {QString::fromUtf16(n.protocolo), n.id});
}

std::vector<DemoEdocDocumento> demoEdocDocumentosWeb()
{
    const QString cnpj = QString::fromUtf16(DemoEdocCnpj);
    return {{DemoNFeDuplicatas, DemoNFeDuplicatasNumero, chaveDemoWeb(35, cnpj, DemoNFeDuplicatasNumero),
             QStringLiteral("AUTORIZADA")}};
}

void insereAnaliseSupplierPay(db::Database& d)
{
    // The NOT EXISTS guard makes repeated calls harmless.
    run(d, "INSERT INTO KORDA_FIN.TIPO_ANALISE_CREDITO (FORMA_ANALISE_CREDITO, DESCRICAO, "
           "SUPPLIER_ENVIO_NFE_FSDA) SELECT 2, 'SUPPLIER PAY', 0 FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM "
           "KORDA_FIN.TIPO_ANALISE_CREDITO WHERE FORMA_ANALISE_CREDITO = 2)");
}

} // namespace hostdb
