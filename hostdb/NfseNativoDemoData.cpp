#include "hostdb/NfseNativoDemoData.h"

#include "hostdb/DemoSql.h"
#include "hostdb/GerenciadorDemoData.h"
#include "hostdb/HostDb.h"
#include "platform/db/Database.h"
#include "platform/db/Params.h"

namespace hostdb {

namespace {

void fillNfseNativoDemoData(db::Database& d)
{
    {
        // The host names the loopback service's port when it builds the database.
        const QString sql = QStringLiteral(
            "UPDATE KORDA_NFE.PARAMETROS SET EDOC_HOST = '127.0.0.1', EDOC_PORTA = :PORTA, EDOC_GRUPO = "
            ":GRUPO, "
            "EDOC_USUARIO = :USUARIO, EDOC_SENHA = :SENHA, EDOC_DELIMITADOR = '|' WHERE CODIGO_EMPRESA = 7");
        db::Params p;
        p.ParseSQL(sql);
        bindDemoEdocLogin(p);
        d.Execute(sql, p);
    }
    run(d,
        "UPDATE KORDA_FIS.EMPRESA SET INSCRICAO_MUNICIPAL = '1011223', EMAIL = 'curitiba@kordademo.com.br' "
        "WHERE CODIGO_EMPRESA = 7");
    run(d,
        "INSERT INTO KORDA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, SITUACAO, FORMA_EMISSAO, "
        "ID_ENTIDADE_DEST, ESPECIE, SERIE, NUMERO_DOCUMENTO, TIPO_DOCUMENTO, VALOR_TOTAL, DATA_EMISSAO, "
        "DATA_SAIDA_ENTRADA, USUARIO_CRIACAO, DATA_CRIACAO) VALUES (:id, 7, 'D', 1, 101, 'NFSE', '1', 16, 1, "
        "900, TRUNC(SYSDATE), TRUNC(SYSDATE), 'DEMO', SYSDATE)",
        {DemoNfseNativoDigitacao});
    run(d,
        "INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, "
        "ESPECIE, "
        "ID_NOTA_FISCAL, CODIGO_ATIVIDADE_SERVICO, OBSERVACOES_CORPO, VALOR_TOTAL) VALUES (:s, 7, 16, '1', "
        "'NFSE', :id, '1701', 'Consultoria em segurança alimentar', 900)",
        {DemoNfseNativoDigitacao, DemoNfseNativoDigitacao});
    run(d,
        "INSERT INTO KORDA_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, NUMERO_ITEM, DESCRICAO, "
        "UNIDADE_MEDIDA, "
        "QUANTIDADE, VALOR_UNITARIO, TOTAL_ITEM) VALUES (:i, :id, 1, 'Consultoria em segurança alimentar', "
        "'H', 6, 150, 900)",
        {DemoNfseNativoDigitacao, DemoNfseNativoDigitacao});
    run(d,
        "INSERT INTO KORDA_MAT.ITEM_NOTA_SERVICO (SEQUENCIAL_ITEM_NOTA_SERVICO, SEQUENCIAL_NOTA_SAIDA, "
        "ID_ITEM_NOTA, DESCRICAO, CODIGO_UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO, "
        "CODIGO_NATUREZA_OPERACAO, "
        "CSLL, IRRF, INSS, ALIQUOTA_ISSQN_NFE, VALOR_ISSQN_NFE, BASE_CALCULO_PIS, ALIQUOTA_PERCENTUAL_PIS, "
        "BASE_CALCULO_COFINS, ALIQUOTA_PERCENTUAL_COFINS) VALUES (:s, :n, :i, 'Consultoria em segurança "
        "alimentar', 'H', 6, 150, 5933, 1, 1.5, 0, 2, 18, 900, 0.65, 900, 3)",
        {DemoNfseNativoDigitacao, DemoNfseNativoDigitacao, DemoNfseNativoDigitacao});
    // Two instalments of the conference copy.
    run(d,
        "INSERT INTO KORDA_NFE.DUPLICATA_NOTA_FISCAL (ID_NOTA_FISCAL, NDUP, DVENC, VDUP) VALUES (:id, '001', "
        "TO_CHAR(TRUNC(SYSDATE) + 30, 'YYYY-MM-DD'), 450)",
        {DemoNfseNativoDigitacao});
    run(d,
        "INSERT INTO KORDA_NFE.DUPLICATA_NOTA_FISCAL (ID_NOTA_FISCAL, NDUP, DVENC, VDUP) VALUES (:id, '002', "
        "TO_CHAR(TRUNC(SYSDATE) + 60, 'YYYY-MM-DD'), 450)",
        {DemoNfseNativoDigitacao});
}

} // namespace

void registerNfseNativoDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    addDemoDataFiller(fillNfseNativoDemoData);
}

} // namespace hostdb
