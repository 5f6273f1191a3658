#include "hostdb/CategoriaDemoData.h"

#include "hostdb/DemoSql.h"
#include "hostdb/HostDb.h"
#include "hostdb/InvoiceDemoData.h"
#include "platform/db/Database.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"

#include <QStringList>

namespace hostdb {

void fillCategoriaDemoData(db::Database& d)
{
    run(d, "UPDATE KORDA_FIS.MODELO_DOCUMENTO_EFD SET ESPECIE_PADRAO = 'NFe', SERIE_PADRAO = '1', "
           "FORMATO_SERIE = '000' WHERE CODIGO = '55'");
    run(d, "UPDATE KORDA_FIS.MODELO_DOCUMENTO_EFD SET ESPECIE_PADRAO = 'CTe', SERIE_PADRAO = '1' "
           "WHERE CODIGO = '57'");
    run(d, "UPDATE KORDA_FIS.MODELO_DOCUMENTO_EFD SET ESPECIE_PADRAO = 'NF', SERIE_PADRAO = '1' "
           "WHERE CODIGO = '01'");
    run(d, "INSERT INTO KORDA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO, DESCRICAO, "
           "ELETRONICO, ESPECIE_PADRAO, SERIE_PADRAO) "
           "VALUES (6, '06', 'NOTA FISCAL/CONTA DE ENERGIA ELETRICA', 0, 'NFEE', 'U')");

    run(d, "INSERT INTO KORDA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, "
           "DEVOLUCAO, ID_MODELO_DOCUMENTO_EFD, CREDITO_ICMS_ATIVO_PERMANENTE, LIVRO_FISCAL, ESTOQUE) "
           "VALUES (5, 'CREDITO DE ICMS DO ATIVO PERMANENTE', 1, 0, 1, 1, 1, 0)");
    run(d, "INSERT INTO KORDA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, "
           "DEVOLUCAO, ID_MODELO_DOCUMENTO_EFD, LIVRO_FISCAL, SERVICOS, ESTOQUE) "
           "VALUES (6, 'ENERGIA ELETRICA', 1, 0, 6, 1, 1, 0)");
    run(d, "UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET LIVRO_FISCAL = 1, ESTOQUE = 1 "
           "WHERE SEQUENCIAL_CATEGORIA_ENTRADA IN (1, 3)");
    run(d, "UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET SOLICITAR_BOLETIM_OCORRENCIA = 0 "
           "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 3");

    run(d, "INSERT INTO KORDA_MAT.TIPO_LIGACAO (CODIGO_TIPO_LIGACAO, DESCRICAO) VALUES (1, 'MONOFASICO')");
    run(d, "INSERT INTO KORDA_MAT.TIPO_LIGACAO (CODIGO_TIPO_LIGACAO, DESCRICAO) VALUES (2, 'BIFASICO')");
    run(d, "INSERT INTO KORDA_MAT.TIPO_LIGACAO (CODIGO_TIPO_LIGACAO, DESCRICAO) VALUES (3, 'TRIFASICO')");
    run(d, "INSERT INTO KORDA_MAT.GRUPO_TENSAO (CODIGO_GRUPO_TENSAO, DESCRICAO) "
           "VALUES (1, 'A1 - ALTA TENSAO (230KV OU MAIS)')");
    run(d, "INSERT INTO KORDA_MAT.GRUPO_TENSAO (CODIGO_GRUPO_TENSAO, DESCRICAO) "
           "VALUES (8, 'B1 - RESIDENCIAL')");
    run(d, "INSERT INTO KORDA_MAT.GRUPO_TENSAO (CODIGO_GRUPO_TENSAO, DESCRICAO) "
           "VALUES (11, 'B3 - DEMAIS CLASSES')");
    run(d, "INSERT INTO KORDA_MAT.PARAMETRO_MATERIAIS (CODIGO_EMPRESA, CODIGO_TIPO_LIGACAO, "
           "CODIGO_GRUPO_TENSAO, RESSARCIMENTO_AUTOMATICO) VALUES (1, 3, 11, 'N')");
    run(d, "INSERT INTO KORDA_MAT.PARAMETRO_MATERIAIS (CODIGO_EMPRESA, CODIGO_TIPO_LIGACAO, "
           "CODIGO_GRUPO_TENSAO, RESSARCIMENTO_AUTOMATICO) VALUES (2, 0, 0, 'N')");

    // An energy invoice of the first supplier, open, with its connection data.
    run(d, "INSERT INTO KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, "
           "NOTA_ENTRADA, SERIE, ESPECIE, DATA_EMISSAO, DATA_ENTRADA, TOTAL_PRODUTOS, VALOR_SERVICO, "
           "VALOR_TOTAL, SENHA, CONFERIDA, SITUACAO, ORIGEM, SEQUENCIAL_CATEGORIA_ENTRADA, "
           "ID_MODELO_DOCUMENTO_EFD, IMPORTADA, TIPO_FRETE, CODIGO_INDICE, TIPO_DOCUMENTOS_RELACIONADOS, "
           "CODIGO_TIPO_LIGACAO, CODIGO_GRUPO_TENSAO) "
           "VALUES (KORDA_MAT.SQ_NOTA_ENTRADA.NEXTVAL, 1, 101, 330145, 'U', 'NFEE', TRUNC(SYSDATE) - 6, "
           "TRUNC(SYSDATE) - 5, 0, 2870.44, 2870.44, KORDA_MAT.SQ_SENHA_NOTA.NEXTVAL, 'N', 'A', 'M', 6, 6, "
           "0, 'C', 1, 'NE', 3, 11)");

    // Weights of the first invoice's goods: a product sold by the kilo and a boxed one.
    run(d, "INSERT INTO KORDA_VEN.EMBALAGEM (ID_EMBALAGEM, DESCRICAO, PESO) VALUES (1, 'PALETE PBR', 25)");
    run(d, "INSERT INTO KORDA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, "
           "PESO_LIQUIDO, APURACAO_QUANTIDADE_EXPEDIDA, QUANTIDADE_EMBALAGEM, EMBALAGEM_INDIVIDUAL, "
           "EMBALAGEM_COLETIVA, ID_EMBALAGEM) VALUES (90001, 90001, 'KG', 1, 1, NULL, 0, 0, 1)");
    run(d, "INSERT INTO KORDA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, "
           "PESO_LIQUIDO, APURACAO_QUANTIDADE_EXPEDIDA, QUANTIDADE_EMBALAGEM, EMBALAGEM_INDIVIDUAL, "
           "EMBALAGEM_COLETIVA, ID_EMBALAGEM) VALUES (90002, 90002, 'CX', 12.5, 0, 10, 0.2, 1.5, NULL)");
    // The goods are registered materials in a stockroom, so the items tab lists them.
    run(d, "INSERT INTO KORDA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA, TIPO_MATERIAL, "
           "CODIGO_ALMOXARIFADO) VALUES (90001, 'Carcaça bovina resfriada', 'KG', 'M', 20), "
           "(90002, 'Miúdos bovinos congelados', 'UN', 'M', 20)");
    // The purchase quantity is the stock quantity (no conversion) and times
    // the unit price gives the goods' value.
    run(d, "INSERT INTO KORDA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
           "SEQUENCIAL_MATERIAL, CODIGO_ALMOXARIFADO, VALOR_TOTAL, VALOR_MERCADORIA, VALOR_UNITARIO_ITEM, "
           "CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, UNIDADE_ENTRADA, QUANTIDADE, QUANTIDADE_CONVERSAO, "
           "QUANTIDADE_UND, QUANTIDADE_CAIXA, VALOR_FRETE, VALOR_ICMS_ST) VALUES "
           "(900001, 1, 1, 20, 12000, 12000, 10, 90001, 'KG', 'KG', 1200, 1200, 1200, NULL, 150, 0), "
           "(900002, 1, 2, 20, 6450.75, 6450.75, 13.439063, 90002, 'UN', 'UN', 480, 480, 480, 40, 80, 35.2)");
}

// Invoice 1520's carcasses are the raw material of a meat plant, bought
// under a category of their own: a copy of category 1 as the other fillers
// left it, without the asset control the demo gives category 1 for invoice
// 2's steel sheet (its items would otherwise be asked for the cost objects
// of their assets).
void fillCategoriaCarnesDemoData(db::Database& d)
{
    db::Query origem(&d);
    origem.SQL.SetText(QStringLiteral(
        "SELECT * FROM KORDA_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1"));
    origem.Open();
    if (origem.IsEmpty())
        return;
    QStringList colunas, marcadores;
    db::Params p;
    for (int i = 0; i < origem.FieldCount(); ++i) {
        const db::Field& campo = origem.Fields(i);
        const QString nome = campo.FieldName().toUpper();
        rtl::Variant valor = campo.Value();
        if (nome == u"SEQUENCIAL_CATEGORIA_ENTRADA")
            valor = rtl::Variant(7);
        else if (nome == u"DESCRICAO")
            valor = rtl::Variant(QStringLiteral("COMPRA DE CARNES PARA INDUSTRIALIZACAO"));
        else if (nome == u"CONTROLE_PATRIMONIAL")
            valor = rtl::Variant(0);
        else if (nome == u"OPERACAO_CONTROLE_PATRIMONIAL")
            valor = rtl::Variant();
        colunas << nome;
        marcadores << u':' + nome;
        p.CreateParam(nome).SetValue(valor);
    }
    d.Execute(QStringLiteral("INSERT INTO KORDA_MAT.CATEGORIA_NOTA_ENTRADA (%1) VALUES (%2)")
                  .arg(colunas.join(u", "), marcadores.join(u", ")),
              p);
    run(d, "UPDATE KORDA_MAT.NOTA_ENTRADA SET SEQUENCIAL_CATEGORIA_ENTRADA = 7 WHERE SEQUENCIAL_NOTA_ENTRADA "
           "= 1");
}

void registerCategoriaCarnesDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    registerCategoriaDemoData();
    addDemoDataFiller(fillCategoriaCarnesDemoData);
}

void registerCategoriaDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    registerInvoiceDemoData();
    addDemoDataFiller(fillCategoriaDemoData);
}

} // namespace hostdb
