#include "hostdb/XmlSaidasDemoData.h"

#include "hostdb/DemoSql.h"
#include "hostdb/HostDb.h"
#include "platform/db/Database.h"
#include "platform/db/Params.h"

#include <QDir>
#include <QString>

namespace hostdb {

void fillXmlSaidasDemoData(db::Database& d)
{
    run(d, "INSERT INTO KORDA_FIS.PARAMETRO_LIVROS (CODIGO_EMPRESA, CAMINHO_BASE) VALUES (1, :CAMINHO)",
        {rtl::Variant(QDir::cleanPath(QDir::tempPath() + QStringLiteral("/korda-xml")))});
    run(d, "INSERT INTO KORDA_FIS.MDE_XMLNFE (ID_XMLNFE, CHAVE, ARQUIVO_XML)\n"
           "SELECT SEQUENCIAL_NOTA_ENTRADA, CHAVE_ACESSO_NFE,\n"
           "       '<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\"><NFe><infNFe "
           "Id=\"NFe' ||\n"
           "       CHAVE_ACESSO_NFE || '\" versao=\"4.00\"/></NFe></nfeProc>'\n"
           "  FROM KORDA_MAT.NOTA_ENTRADA\n"
           " WHERE CODIGO_EMPRESA = 1 AND CHAVE_ACESSO_NFE IS NOT NULL");
    run(d, "INSERT INTO KORDA_MAT.DIVERGENCIAS_SEFAZ (CODIGO_RETORNO_SEFAZ, DESCRICAO_SEFAZ) VALUES\n"
           "  ('217', 'NF-e não consta na base de dados da SEFAZ'),\n"
           "  ('110', 'Uso Denegado')");
    run(d, "INSERT INTO KORDA_MAT.DIVERGENCIA_XML (ID_DIVERGENCIA_XML, DATA_IMPORTACAO, USUARIO_IMPORTACAO, "
           "CHAVE_NFE, CODIGO_EMPRESA, CODIGO_RETORNO_SEFAZ)\n"
           "SELECT ID_MDECONSULTARETORNO, SYSDATE, 'DEMO', CHAVE, CODIGO_EMPRESA,\n"
           "       DECODE(ID_MDECONSULTARETORNO, 2, '217', '110')\n"
           "  FROM KORDA_FIS.MDE_CONSULTARETORNO WHERE ID_MDECONSULTARETORNO IN (2, 3)");
    run(d, "INSERT INTO KORDA_NFE.HISTORICO_MANIFESTO (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO, EVENTO, "
           "DATA_EVENTO, USUARIO, WEBSERVICE_RETORNO)\n"
           "SELECT 2, CHAVE_ACESSO_NFE, '2', TRUNC(SYSDATE) - 2, 'DEMO',\n"
           "       '<retEnvEvento><cStat>135</cStat><xMotivo>Evento registrado e vinculado a NF-e</xMotivo>"
           "</retEnvEvento>'\n"
           "  FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 1");
}

void registerXmlSaidasDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    addDemoDataFiller(fillXmlSaidasDemoData);
}

} // namespace hostdb
