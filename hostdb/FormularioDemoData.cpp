#include "hostdb/FormularioDemoData.h"

#include "hostdb/DemoSql.h"
#include "hostdb/GerenciadorDemoData.h"
#include "hostdb/HostDb.h"
#include "hostdb/LayoutNotaDemoData.h"
#include "platform/db/Database.h"
#include "platform/db/Params.h"

namespace hostdb {

void fillFormularioDemoData(db::Database& d)
{
    run(d, "INSERT INTO KORDA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CGC, UF, CIDADE, "
           "ID_PAIS) VALUES (21, 'Korda Demonstração - Filial Ponta Porã', 'Korda Ponta Porã', "
           "'12.345.678/0021-39', 'MS', 'Ponta Porã', 1058)");
    {
        // The manager over the service opens for it, as for the head office.
        db::Params p;
        const QString sql = QStringLiteral(
            "INSERT INTO KORDA_NFE.PARAMETROS (CODIGO_EMPRESA, MENSAGEIRO, IDENTIFICACAO_AMBIENTE_NFE, "
            "EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, EDOC_USUARIO, EDOC_SENHA, EDOC_DELIMITADOR) "
            "VALUES (21, 'M', 2, '127.0.0.1', :PORTA, :GRUPO, :USUARIO, :SENHA, '|')");
        p.ParseSQL(sql);
        bindDemoEdocLogin(p);
        d.Execute(sql, p);
    }
    run(d, "INSERT INTO KORDA_VEN.PARAMETROS (CODIGO_EMPRESA, UTILIZA_NFE) VALUES (21, 0)");
    run(d, "INSERT INTO KORDA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, "
           "ID_LAYOUT_NOTA_FISCAL) SELECT 9660, 'VENDA FORMULARIO', MIN(ID_LAYOUT_NOTA_FISCAL) "
           "FROM KORDA_FIS.LAYOUT_NOTA_FISCAL WHERE LAYOUT IS NOT NULL");
    const char* nota =
        "INSERT INTO KORDA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, SITUACAO, FORMA_EMISSAO, "
        "ESPECIE, "
        "SERIE, NUMERO_DOCUMENTO, TIPO_DOCUMENTO, ID_ENTIDADE_DEST, DATA_EMISSAO, DATA_SAIDA_ENTRADA, "
        "VALOR_TOTAL, ORIGEM, CATEGORIA, USUARIO_CRIACAO, DATA_CRIACAO) VALUES (:id, 21, :situacao, 1, 'NF', "
        "'1', :numero, 1, 201, TRUNC(SYSDATE) - 1, TRUNC(SYSDATE) - 1, :valor, 'F', 9660, 'DEMO', "
        "TRUNC(SYSDATE) - 1)";
    run(d, nota, {9661, u"A", 6601, 1480.00});
    run(d, nota, {9662, u"D", 6602, 735.20});
    const char* saida =
        "INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, "
        "ID_NOTA_FISCAL, SEQUENCIAL_ROMANEIO, SITUACAO) VALUES (:s, 21, :n, :id, 9660, 'I')";
    run(d, saida, {96661, 6601, 9661});
    run(d, saida, {96662, 6602, 9662});
}

void registerFormularioDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    registerLayoutNotaDemoData();
    registerGerenciadorDemoData();
    addDemoDataFiller(fillFormularioDemoData);
}

} // namespace hostdb
