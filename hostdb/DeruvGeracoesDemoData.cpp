#include "hostdb/DeruvGeracoesDemoData.h"

#include "hostdb/DemoSql.h"
#include "hostdb/HostDb.h"
#include "hostdb/ImportacaoXmlDemoData.h"
#include "platform/db/Database.h"
#include "platform/db/Params.h"

#include <QDate>

namespace hostdb {

namespace {

const QString kTransportadora = QStringLiteral("92754738000162");

} // namespace

QString demoCTeGeracaoAnterior(const QString& versao, int numero)
{
    const QString chave = chaveDemoImportacaoXml(kTransportadora, 57, numero);
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
               "<cteProc versao=\"%1\" xmlns=\"http://www.portalfiscal.inf.br/cte\"><CTe><infCte "
               "versao=\"%1\" Id=\"CTe%2\"><ide><CFOP>6353</CFOP><mod>57</mod><serie>1</serie><nCT>%3</nCT>"
               "<dhEmi>%4T08:00:00-03:00</dhEmi><cMunIni>4305108</cMunIni><cMunFim>3509502</cMunFim></ide>"
               "<emit><CNPJ>%5</CNPJ><xNome>TRANSPORTES SERRA GAUCHA LTDA</xNome></emit>"
               "<dest><CNPJ>12345678000195</CNPJ></dest>"
               "<vPrest><vTPrest>1250.00</vTPrest><Comp><xNome>FRETE PESO</xNome><vComp>1250.00</vComp>"
               "</Comp></vPrest><imp><ICMS><ICMS00><CST>00</CST><vBC>1250.00</vBC><pICMS>12.00</pICMS>"
               "<vICMS>150.00</vICMS></ICMS00></ICMS></imp>"
               "<infCTeNorm><infDoc/><cobr><fat><nFat>%3</nFat><vOrig>1250.00</vOrig></fat></cobr>"
               "</infCTeNorm></infCte></CTe><protCTe><infProt><chCTe>%2</chCTe><cStat>100</cStat>"
               "</infProt></protCTe></cteProc>")
        .arg(versao, chave, QString::number(numero), QDate::currentDate().toString(Qt::ISODate),
             kTransportadora);
}

void fillDeruvGeracoesDemoData(db::Database& d)
{
    // The carrier, a supplier of another state registered by its digits.
    run(d, "INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, UF, FORNECEDOR, "
           "ATIVA, TIPO_ENTIDADE) VALUES (9106, 106, 'TRANSPORTES SERRA GAUCHA LTDA', '92754738000162', "
           "'RS', 1, 1, 'J')");
    run(d, "INSERT INTO KORDA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, UF, SITUACAO, "
           "ID_ENTIDADE) VALUES (106, 'TRANSPORTES SERRA GAUCHA LTDA', '92754738000162', 'RS', 'A', 9106)");
    run(d, "INSERT INTO KORDA_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, DESCRICAO, OPERACAO, "
           "TIPO_NATUREZA) SELECT 2353, 'Aquisição de serviço de transporte de outro estado', 'E', 'FE' "
           "FROM KORDA.DUAL WHERE NOT EXISTS (SELECT 1 FROM KORDA_MAT.NATUREZA_OPERACAO WHERE "
           "CODIGO_NATUREZA_OPERACAO = 2353)");
    run(d, "INSERT INTO KORDA_MAT.DEPARA_NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO_DE, "
           "CODIGO_NATUREZA_OPERACAO_PARA, SEQUENCIAL_CATEGORIA_ENTRADA) VALUES (6353, 2353, 1)");
    run(d,
        "INSERT INTO KORDA_MAT.PARAMETRO_IMPORT_XML_CTE (ID_PARAMETRO_IMPORT_XML_CTE, "
        "SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_MATERIAL, UNIDADE_MEDIDA, MATERIAL_DESCRICAO_DE, CST_ICMS, "
        "ALIQUOTA_ICMS, CST_IPI, ALIQUOTA_IPI, CST_PIS_COFINS, ALIQUOTA_PIS, ALIQUOTA_COFINS) SELECT 70004, "
        "1, 1001, M.CODIGO_UNIDADE_MEDIDA, 'FRETE PESO', I.CODIGO_SITUACAO_TRIBUTARIA, 12, "
        "I.SITUACAO_TRIBUTARIA_IPI, 0, I.SITUACAO_TRIBUTARIA_COFINS, 0, 0 FROM KORDA_MAT.ITEM_ENTRADA I, "
        "KORDA_MAT.MATERIAL M WHERE I.SEQUENCIAL_ITEM_ENTRADA = 800002 AND M.CODIGO_MATERIAL = 1001");
    const struct {
        int id, protocolo, numero;
        const char* versao;
    } filas[] = {{4, 70004, 7792, "2.00"}, {5, 70005, 7793, "1.04"}};
    for (const auto& f : filas) {
        db::Params p;
        p.CreateParam(QStringLiteral("ID")).SetAsInteger(f.id);
        p.CreateParam(QStringLiteral("PROTOCOLO")).SetAsInteger(f.protocolo);
        p.CreateParam(QStringLiteral("NUMERO")).SetAsInteger(f.numero);
        p.CreateParam(QStringLiteral("CHAVE"))
            .SetAsString(chaveDemoImportacaoXml(kTransportadora, 57, f.numero));
        p.CreateParam(QStringLiteral("XML"))
            .SetAsMemo(demoCTeGeracaoAnterior(QString::fromLatin1(f.versao), f.numero));
        d.Execute(QStringLiteral(
                      "INSERT INTO KORDA_VEN.ITEM_MULTICTE (ID_ITEM_MULTICTE, PROTOCOLO_INTEGRACAO, "
                      "CTE_NUMERO, CTE_SERIE, CTE_CHAVE_ACESSO, CTE_DATA_EMISSAO, CTE_SITUACAO, CTE_XML, "
                      "CTE_FINALIZADO) VALUES (:ID, :PROTOCOLO, :NUMERO, '1', :CHAVE, TRUNC(SYSDATE), 'A', "
                      ":XML, 0)"),
                  p);
    }
}

void registerDeruvGeracoesDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    addDemoDataFiller(fillDeruvGeracoesDemoData);
}

} // namespace hostdb
