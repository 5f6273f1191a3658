#include "hostdb/NativoOrdemCompraGadoDemoData.h"

#include "hostdb/DemoSql.h"
#include "hostdb/HostDb.h"
#include "hostdb/NativoDemoData.h"

namespace hostdb {

namespace {

// The rancher, registered whole for the NF-e's sender group.
void pecuarista(db::Database& d)
{
    run(d, "INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, NOME_FANTASIA, CPF_CNPJ, "
           "CNPJ_CPF, ENDERECO, NUMERO, BAIRRO, CEP, CIDADE, UF, CODIGO_MUNICIPIO, RG_INSCRICAO, "
           "IDENTIFICACAO_IE_DESTINATARIO, FORNECEDOR, ATIVA, TIPO_ENTIDADE) VALUES (9771, 9771, "
           "'José Pereira da Silva', 'Fazenda Santa Rita', '53728194646', '537.281.946-46', "
           "'ESTRADA DO GUARAPUAVINHA', 'KM 12', 'ZONA RURAL', '85100000', 'Guarapuava', 'PR', 4109401, "
           "'9051234755', 1, 1, 1, 'F')");
}

// The settlement's entry NF-e: 20 steers (authorised) and the second lot
// of 4 (typing), with their incoming invoices.
void notas(db::Database& d)
{
    const char* nota =
        "INSERT INTO KORDA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, SITUACAO, FORMA_EMISSAO, "
        "ESPECIE, "
        "SERIE, NUMERO_DOCUMENTO, TIPO_DOCUMENTO, ID_ENTIDADE_DEST, DATA_EMISSAO, DATA_SAIDA_ENTRADA, "
        "VALOR_TOTAL, TOTAL_PRODUTOS, CHAVE_ACESSO, ORIGEM, SEQUENCIAL_NOTA, NATUREZA_OPERACAO, "
        "FINALIDADE_EMISSAO, FORMA_PGTO_SEFAZ, MODALIDADE_FRETE, USUARIO_CRIACAO, DATA_CRIACAO) VALUES (:id, "
        "7, "
        ":situacao, 1, 'NFE', '1', :numero, 0, 9771, TRUNC(SYSDATE) - :dias, TRUNC(SYSDATE) - :dias, "
        ":valor, :valor, :chave, 'FE', :sequencial, 'COMPRA DE GADO PARA ABATE', 1, '01', 9, 'DEMO', "
        "TRUNC(SYSDATE) - :dias)";
    run(d, nota, {9111, u"A", 7111, 3, 93000.00, chaveDemoNativo(7111), 97711});
    run(d, nota, {9112, u"D", 7112, 1, 18600.00, chaveDemoNativo(7112), 97712});
    run(d, "UPDATE KORDA_NFE.NOTA_FISCAL SET NUMERO_PROTOCOLO = '141260000071110', USUARIO_TRANSMISSAO = "
           "'DEMO', DATA_AUTORIZACAO = TRUNC(SYSDATE) - 3 + 0.45 WHERE ID_NOTA_FISCAL = 9111");
    const char* item =
        "INSERT INTO KORDA_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, NUMERO_ITEM, CODIGO_PRODUTO, "
        "DESCRICAO, "
        "NCM, CFOP, UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO, TOTAL_ITEM, ORIGEM, CST_ICMS, CST_PIS, "
        "CST_COFINS) VALUES (:id, :nota, 1, '1901', 'BOVINO MACHO PARA ABATE', '01022990', 1101, 'CB', "
        ":quantidade, 4650.00, :total, 0, '041', '07', '07')";
    run(d, item, {911101, 9111, 20, 93000.00});
    run(d, item, {911201, 9112, 4, 18600.00});
    run(d, "INSERT INTO KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, ID_NOTA_FISCAL, "
           "OBSERVACOES_ADICIONAIS) VALUES (97711, 7, 9111, 'Gado conforme GTA 123456, série A.'), "
           "(97712, 7, 9112, NULL)");
}

// The order, its closed settlement and the slaughter day closed in SIGSIF.
void ordem(db::Database& d)
{
    run(d,
        "INSERT INTO KORDA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, ID_ENTIDADE, "
        "DATA_EMISSAO, VALOR_TOTAL) VALUES (:o, 7, 9771, TRUNC(SYSDATE) - 5, 111600.00)",
        {DemoOrdemCompraGadoNativo});
    run(d,
        "INSERT INTO KORDA_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, SITUACAO, DATA) "
        "VALUES (9771, :o, 'F', TRUNC(SYSDATE) - 3)",
        {DemoOrdemCompraGadoNativo});
    run(d, "INSERT INTO KORDA_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO, SEQUENCIAL_NOTA_ENTRADA, TIPO) "
           "VALUES (9771, 97711, 'F'), (9771, 97712, 'F')");
    run(d, "INSERT INTO KORDA_PEC.LOTE_ABATE (ID_LOTE_ABATE, DATA) VALUES (9771, TRUNC(SYSDATE) - 3)");
    run(d, "INSERT INTO KORDA_PEC.ACERTO_LOTE (ID_ACERTO, ID_LOTE_ABATE) VALUES (9771, 9771)");
    run(d, "INSERT INTO KORDA_PCP.SIGSIF_APURACAO_ABATE (ID_SIGSIF_APURACAO_ABATE, DATA_ABATE, "
           "FECHAMENTO_DATA, SITUACAO) VALUES (9771, TRUNC(SYSDATE) - 3, TRUNC(SYSDATE) - 2, 'F')");
    run(d, "INSERT INTO KORDA_PCP.SIGSIF_APURACAO_ABATE_LOTE (ID_SIGSIF_APURACAO_ABATE, ID_LOTE_ABATE) "
           "VALUES (9771, 9771)");
}

} // namespace

void fillNativoOrdemCompraGadoDemoData(db::Database& d)
{
    pecuarista(d);
    notas(d);
    ordem(d);
}

void registerNativoOrdemCompraGadoDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // After the branch and its parameters.
    registerNativoDemoData();
    addDemoDataFiller(fillNativoOrdemCompraGadoDemoData);
}

} // namespace hostdb
