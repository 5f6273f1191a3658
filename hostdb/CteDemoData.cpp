#include "hostdb/CteDemoData.h"

#include "hostdb/DemoKeys.h"
#include "hostdb/DemoSql.h"
#include "hostdb/HostDb.h"

#include <QString>

namespace hostdb {

namespace {

// Issued today in São Paulo by company 1.
QString chaveDemoCte(int numero)
{
    return chaveAcessoDemo(35, 0, QStringLiteral("12345678000195"), 57, 1, numero, numero);
}

void fillCteDemoData(db::Database& d)
{
    run(d, "UPDATE KORDA_NFE.PARAMETROS SET VERSAO_CTE_MODAL = '3.00' WHERE CODIGO_EMPRESA = 1");
    run(d,
        "INSERT INTO KORDA_FIS.CATEGORIA_CTE (ID_CATEGORIA_CTE, DESCRICAO, DOCUMENTO_MANUAL) VALUES (9101, "
        "'Frete de venda', 0)");
    run(d,
        "INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, NOME, NOME_FANTASIA, CPF_CNPJ, UF, CIDADE, FORNECEDOR, "
        "ATIVA) VALUES (9150, 'Korda Demonstração Indústria e Comércio Ltda', 'Korda Demo', "
        "'12.345.678/0001-95', 'SP', 'Campinas', 0, 1)");
    run(d, "INSERT INTO KORDA_FIS.CTE_VIAGEM (ID_CTE_VIAGEM, CODIGO_EMPRESA, DATA_EMISSAO, "
           "EMITENTE_ID_ENTIDADE) "
           "VALUES (9150, 1, TRUNC(SYSDATE), 9150)");
    const char* cte =
        "INSERT INTO KORDA_FIS.CTE (ID_CTE, CODIGO_EMPRESA, SITUACAO, FECHADO, ID_CATEGORIA_CTE, "
        "MODELO_DOCUMENTO_FISCAL, ESPECIE, SERIE, NUMERO_DOCUMENTO, CHAVE_ACESSO, VERSAO_MODAL, "
        "TIPO_AMBIENTE, "
        "TIPO_CTE, TIPO_SERVICO, FORMA_EMISSAO, DATA_EMISSAO, CFOP, CFOP_DESCRICAO, MODAL, "
        "EMITENTE_ID_ENTIDADE, EMITENTE_CNPJ, EMITENTE_INSCRICAO_ESTADUAL, EMITENTE_RAZAO_SOCIAL, "
        "EMITENTE_UF, "
        "EMITENTE_CIDADE, REMETENTE_ID_ENTIDADE, REMETENTE_CNPJ, REMETENTE_RAZAO_SOCIAL, "
        "REMETENTE_NOME_FANTASIA, "
        "DESTINATARIO_ID_ENTIDADE, "
        "DESTINATARIO_CNPJ, DESTINATARIO_RAZAO_SOCIAL, TOMADOR_PAPEL, CIDADE_INI_UF, CIDADE_FIM_UF, "
        "VALOR_PRESTACAO_SERVICO_TOTAL, VALOR_TOTAL_CARGA, PRODUTO_PREDOMINANTE, ICMS_CST, "
        "ICMS_BASE_CALCULO, "
        "ICMS_ALIQUOTA, ICMS_VALOR, NUMERO_PROTOCOLO, DATA_AUTORIZACAO, USUARIO_CRIACAO) "
        "VALUES (:id, 1, :situacao, 1, 9101, '57', 'CTE', 1, :numero, :chave, '3.00', 2, 0, 0, 1, "
        "TRUNC(SYSDATE), 5353, 'Prestação de serviço de transporte', '01', 9150, '12345678000195', "
        "'110042490114', 'Korda Demonstração Indústria e Comércio Ltda', 'SP', 'Campinas', 101, "
        "'04252011000110', "
        "'Aço Forte Distribuidora de Metais Ltda', 'Aço Forte', 102, '33000167000101', 'Plásticos Serrano "
        "S.A.', 0, 'SP', "
        "'RS', :valor, :carga, 'Bobinas de aço', '00', :valor, 12, :icms, :protocolo, :autorizacao, 'DEMO')";
    const struct {
        int id;
        const char16_t* situacao;
        int numero;
        double valor;
        double carga;
        const char16_t* protocolo;
    } ctes[] = {
        {9101, u"D", 801, 1850.00, 42000.00, nullptr},
        {9102, u"P", 802, 960.50, 18500.00, nullptr},
        {9103, u"A", 803, 2310.00, 51000.00, u"135250000123456"},
    };
    int pedido = 9150;
    for (const auto& c : ctes) {
        run(d, cte,
            {c.id, QString::fromUtf16(c.situacao), c.numero, chaveDemoCte(c.numero), c.valor, c.carga,
             c.valor * 0.12, c.protocolo ? rtl::Variant(QString::fromUtf16(c.protocolo)) : rtl::Variant(),
             c.protocolo ? rtl::Variant(46000.5) : rtl::Variant()});
        run(d,
            "INSERT INTO KORDA_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, ID_CTE, "
            "SEQUENCIAL_NOTA_SAIDA) VALUES (:p, 9150, :c, 0)",
            {++pedido, c.id});
        run(d,
            "INSERT INTO KORDA_FIS.CTE_VEICULO (ID_CTE_VEICULO, ID_CTE, PLACA_VEICULO, CAPACIDADE_KG, UF, "
            "TIPO_PROPRIEDADE_VEICULO, TIPO_RODADO) VALUES (:v, :c, 'KRD2A50', 27000, 'SP', 'P', '03')",
            {c.id, c.id});
        run(d,
            "INSERT INTO KORDA_FIS.CTE_MOTORISTA (ID_CTE_MOTORISTA, ID_CTE, NOME, CPF) VALUES (:m, :c, "
            "'Maria Demonstração', '123.456.789-09')",
            {c.id, c.id});
    }
}

} // namespace

void registerCteDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    addDemoDataFiller(fillCteDemoData);
}

} // namespace hostdb
