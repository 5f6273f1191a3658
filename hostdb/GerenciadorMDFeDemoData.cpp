/*
 * Builds one manifest, MDF-e 1211 of company 1, as demo rows for a new database. Registering puts
 * the filler in the list behind those it depends on, and fillDemoData later runs that list in
 * order. The filler makes the access key first, then inserts the manifest and the rows hanging on
 * its id 9211. The carried NF-e is not created here but read from NOTA_FISCAL, so it must exist by
 * then.
 */
#include "hostdb/GerenciadorMDFeDemoData.h"

#include "hostdb/BoletoGerenciadorDemoData.h"
#include "hostdb/DemoSql.h"
#include "hostdb/GerenciadorDemoData.h"
#include "hostdb/HostDb.h"
#include "platform/db/Database.h"
#include "platform/rtl/CheckDigits.h"

#include <QDate>

namespace hostdb {

namespace {

// Company 1's MDF-e key (state 35, model 58, series 1, normal emission).
QString chaveMDFeWeb(int numero)
{
    // With a 14-digit CNPJ this gives the 43 digits before the check digit: 2 + 4 + 14 + 5 + 9 + 1
    // + 8. The number is used twice, so 1211 becomes 000001211 and then 00001211.
    const QString chave = QStringLiteral("35") + QDate::currentDate().toString(QStringLiteral("yyMM")) +
                          QString::fromUtf16(DemoEdocCnpj) + QStringLiteral("58001") +
                          QString::number(numero).rightJustified(9, u'0') + QStringLiteral("1") +
                          QString::number(numero).rightJustified(8, u'0');
    return chave + rtl::modulo11(chave, 9, false);
}

} // namespace

void fillGerenciadorMDFeDemoData(db::Database& d)
{
    const QString chave = chaveMDFeWeb(DemoMDFeWebNumero);
    // The totals are literals, not sums: a second document row below would need the count of 1 and
    // the value changed here too.
    run(d,
        "INSERT INTO KORDA_FIS.MDFE (ID_MDFE, CODIGO_EMPRESA, SITUACAO_MDFE, SITUACAO_FECHAMENTO, "
        "MODELO_CODIGO_DOCUMENTO, SERIE, NUMERO_MDFE, CHAVE_ACESSO, CHAVE_ACESSO_DIGITO, TIPO_AMBIENTE, "
        "TIPO_EMITENTE, TIPO_TRANSPORTADOR, MODALIDADE_TRANSPORTE, DATA_EMISSAO, FORMA_EMISSAO, "
        "PROCESSO_EMISSAO, PROCESSO_EMISSAO_VERSAO, UF_CARREGAMENTO_INICIAL, UF_DESCARREGAMENTO_FINAL, "
        "EMITENTE_ID_ENTIDADE, EMITENTE_CNPJ, EMITENTE_INSCRICAO_ESTADUAL, EMITENTE_RAZAO_SOCIAL, "
        "EMITENTE_NOME_FANTASIA, EMITENTE_ENDERECO, EMITENTE_ENDERECO_NUMERO, EMITENTE_BAIRRO, EMITENTE_CEP, "
        "EMITENTE_FONE, EMITENTE_UF, EMITENTE_UF_CODIGO_IBGE, EMITENTE_MUNICIPIO_CODIGO, "
        "EMITENTE_MUNICIPIO_NOME, TOTAL_QUANTIDADE_NFE, TOTAL_VALOR_MERCADORIA_TRANSP, "
        "TOTAL_UNIDADE_MEDIDA_CARGA, TOTAL_PESO_BRUTO_CARGA, USUARIO_CRIACAO) "
        "VALUES (:id, 1, 'D', 'F', '58', 1, :numero, :chave, :digito, 2, 2, 'ETC', 1, SYSDATE, 1, 0, "
        "'4.00', 'SP', 'SP', 201, :cnpj, '110042490114', 'Korda Demonstração Indústria e Comércio Ltda', "
        "'Korda Demo', 'Rodovia Anhanguera', 'km 98', 'Distrito Industrial', '13065-900', '1932101000', "
        "'SP', "
        "35, 3509502, 'Campinas', 1, 1960.00, '01', 1480.250, 'DEMO')",
        {DemoMDFeWeb, DemoMDFeWebNumero, chave, chave.right(1), QString::fromUtf16(DemoEdocCnpj)});
    run(d,
        "INSERT INTO KORDA_FIS.MDFE_LOCAL_CARREGAMENTO (ID_MDFE_LOCAL_CARREGAMENTO, ID_MDFE, "
        "MUNICIPIO_CODIGO, "
        "MUNICIPIO_NOME) VALUES (:local, :id, 3509502, 'Campinas')",
        {DemoMDFeWeb, DemoMDFeWeb});
    run(d,
        "INSERT INTO KORDA_FIS.MDFE_VEICULO (ID_MDFE_VEICULO, ID_MDFE, ORDEM, CODIGO, PLACA, TARA, "
        "CAPACIDADEKG, "
        "CAPACIDADEM3, TIPO_RODADO, TIPO_CARROCERIA, UF) VALUES (:veiculo, :id, 1, 'M21', 'KRD1M21', 7200, "
        "14000, 45, '02', '02', 'SP')",
        {DemoMDFeWeb, DemoMDFeWeb});
    run(d,
        "INSERT INTO KORDA_FIS.MDFE_MOTORISTA (ID_MDFE_MOTORISTA, ID_MDFE, NOME, CPF) VALUES (:motorista, "
        ":id, "
        "'José Demonstração', '52998224725')",
        {DemoMDFeWeb, DemoMDFeWeb});
    // The city may already be there from another filler, so it is inserted only when absent.
    run(d, "INSERT INTO KORDA_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) SELECT 3509502, "
           "'CAMPINAS', 'SP', 3509502 FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM KORDA_FIN.CIDADE WHERE "
           "ID_CIDADE "
           "= 3509502)");
    // Copying the key from the NF-e keeps both rows equal. If that NF-e is missing, the SELECT
    // yields nothing and the manifest silently stays without a document. The row id is 9211 * 10 +
    // 1 = 92111.
    run(d,
        "INSERT INTO KORDA_FIS.MDFE_DOCUMENTO (ID_MDFE_DOCUMENTO, ID_MDFE, MODELO_TIPO, "
        "MUNICIPIO_DESCARREGAMENTO_ID, ID_NOTA_FISCAL, CHAVE_ACESSO) SELECT :documento, :id, 3, 3509502, "
        "ID_NOTA_FISCAL, CHAVE_ACESSO FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :nota",
        {DemoMDFeWeb * 10 + 1, DemoMDFeWeb, DemoNFeDuplicatas});
}

void registerGerenciadorMDFeDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // Fillers run in the order they were added, so these two must register before this one.
    registerGerenciadorDemoData();
    registerBoletoGerenciadorDemoData();
    addDemoDataFiller(fillGerenciadorMDFeDemoData);
}

} // namespace hostdb
