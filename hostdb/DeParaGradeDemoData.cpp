#include "hostdb/DeParaGradeDemoData.h"

#include "hostdb/DemoSql.h"
#include "hostdb/HostDb.h"
#include "hostdb/ImportacaoXmlDemoData.h"
#include "platform/db/Database.h"
#include "platform/db/Params.h"

#include <QDate>

namespace hostdb {

namespace {

struct Item {
    const char* codigo;
    const char* descricao;
    const char* unidade;
    const char* quantidade;
    const char* unitario;
    const char* valor;
    const char* icms;
    const char* ipi; // empty: no IPI group
};

QString nfeComItens(const QString& chave)
{
    const Item itens[] = {
        {"PP-INJ", "GRANULO DE POLIPROPILENO P/ INJECAO", "KG", "500.0000", "2.8000", "1400.00",
         "<ICMS10><orig>0</orig><CST>10</CST><modBC>3</modBC><vBC>1400.00</vBC><pICMS>18.00</pICMS>"
         "<vICMS>252.00</vICMS><modBCST>4</modBCST><vBCST>1820.00</vBCST><pICMSST>18.00</pICMSST>"
         "<vICMSST>75.60</vICMSST></ICMS10>",
         ""},
        {"CHP-3MM", "CHAPA ACO CARBONO 3MM", "KG", "250.0000", "2.0000", "500.00",
         "<ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>500.00</vBC><pICMS>18.00</pICMS>"
         "<vICMS>90.00</vICMS></ICMS00>",
         "<cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>500.00</vBC><pIPI>5.00</pIPI><vIPI>25.00</vIPI></"
         "IPITrib>"},
        {"FITA-48", "FITA ADESIVA 48MM X 100M", "UN", "100.0000", "2.0940", "209.40",
         "<ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>209.40</vBC><pICMS>18.00</pICMS>"
         "<vICMS>37.69</vICMS></ICMS00>",
         ""},
    };
    // Issued today, its two instalments due in 30 and 60 days.
    const QDate emissao = QDate::currentDate();
    QString dets;
    int n = 0;
    for (const Item& i : itens) {
        dets +=
            QStringLiteral("<det nItem=\"%1\"><prod><cProd>%2</cProd><xProd>%3</xProd><CFOP>5101</CFOP>"
                           "<uCom>%4</uCom><qCom>%5</qCom><vUnCom>%6</vUnCom><vProd>%7</vProd></prod>"
                           "<imposto><ICMS>%8</ICMS>")
                .arg(++n)
                .arg(QString::fromUtf8(i.codigo), QString::fromUtf8(i.descricao),
                     QString::fromUtf8(i.unidade), QString::fromUtf8(i.quantidade),
                     QString::fromUtf8(i.unitario), QString::fromUtf8(i.valor), QString::fromUtf8(i.icms));
        if (i.ipi[0] != '\0')
            dets += QStringLiteral("<IPI>") + QString::fromUtf8(i.ipi) + QStringLiteral("</IPI>");
        dets +=
            QStringLiteral("<PIS><PISAliq><CST>01</CST><vBC>%1</vBC><pPIS>1.65</pPIS><vPIS>0</vPIS></PISAliq>"
                           "</PIS><COFINS><COFINSAliq><CST>01</CST><vBC>%1</vBC><pCOFINS>7.60</pCOFINS>"
                           "<vCOFINS>0</vCOFINS></COFINSAliq></COFINS></imposto></det>")
                .arg(QString::fromUtf8(i.valor));
    }
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
               "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><NFe>"
               "<infNFe Id=\"NFe%1\" versao=\"4.00\">"
               "<ide><cUF>35</cUF><mod>55</mod><serie>1</serie><nNF>30105</nNF>"
               "<dhEmi>%3T09:36:00-04:00</dhEmi><tpNF>1</tpNF></ide>"
               "<emit><CNPJ>60746948000112</CNPJ><xNome>EMBALAGENS PANTANAL S/A</xNome>"
               "<enderEmit><UF>SP</UF></enderEmit></emit>"
               "<dest><CNPJ>12345678000195</CNPJ><xNome>Korda Demonstracao Industria e Comercio Ltda</xNome>"
               "</dest>%2"
               "<total><ICMSTot><vBC>2109.40</vBC><vICMS>379.69</vICMS><vBCST>1820.00</vBCST>"
               "<vST>75.60</vST><vProd>2109.40</vProd><vFrete>0.00</vFrete><vDesc>0.00</vDesc>"
               "<vIPI>25.00</vIPI><vOutro>0.00</vOutro><vNF>2210.00</vNF></ICMSTot></total>"
               "<transp><modFrete>0</modFrete><vol><esp>CAIXA</esp><pesoL>310.000</pesoL>"
               "<pesoB>335.000</pesoB></vol></transp>"
               "<cobr><dup><nDup>001</nDup><dVenc>%4</dVenc><vDup>1105.00</vDup></dup>"
               "<dup><nDup>002</nDup><dVenc>%5</dVenc><vDup>1105.00</vDup></dup></cobr>"
               "</infNFe></NFe></nfeProc>")
        .arg(chave, dets, emissao.toString(Qt::ISODate), emissao.addDays(30).toString(Qt::ISODate),
             emissao.addDays(60).toString(Qt::ISODate));
}

} // namespace

void fillDeParaGradeDemoData(db::Database& d)
{
    // The issuer is found by its tax number as the document carries it.
    run(d, "UPDATE KORDA_VEN.ENTIDADE SET CPF_CNPJ = '60746948000112' WHERE ID_ENTIDADE = 9102");
    // The granules this supplier sells, kept without batches (the workspace's
    // polypropylene is kept by batch, which no supplier document carries), so
    // the imported invoice closes.
    run(d, "INSERT INTO KORDA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA, TIPO_MATERIAL, "
           "APLICACAO_DIRETA, UTILIZA_LOTE_VALIDADE, ID_CLASSIFICACAO_FISCAL, CODIGO_ALMOXARIFADO) VALUES "
           "(1006, 'Grânulo de polipropileno para injeção', 'KG', 'M', 0, 'N', 503, 20)");
    run(d, "INSERT INTO KORDA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, "
           "UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO) VALUES (1006, 'KG', 'KG', 1), (1005, 'UN', 'UN', 1)");
    run(d, "INSERT INTO KORDA_MAT.ESTOQUE (CODIGO_ALMOXARIFADO, CODIGO_MATERIAL, ATIVO, QUANTIDADE) "
           "SELECT CODIGO_ALMOXARIFADO, 1006, '1', 0 FROM KORDA_MAT.ALMOXARIFADO");
    // Materials open for use: two known by this supplier's codes, and the
    // cartons for the item its codes do not map.
    run(d, "UPDATE KORDA_MAT.MATERIAL SET SITUACAO = 'D' WHERE CODIGO_MATERIAL IN (1001, 1004, 1005, 1006)");
    // The document's codes replace the ones the invoices' section gave this
    // supplier: one code per supplier and material, the one it prints.
    run(d, "DELETE FROM KORDA_MAT.MATERIAL_FORNECEDOR WHERE CODIGO_FORNECEDOR = 102 "
           "AND CODIGO_MATERIAL IN (1001, 1006)");
    run(d, "INSERT INTO KORDA_MAT.MATERIAL_FORNECEDOR (CODIGO_MATERIAL, CODIGO_FORNECEDOR, "
           "CODIGO_MATERIAL_FORNECEDOR) VALUES (1006, 102, 'PP-INJ'), (1001, 102, 'CHP-3MM')");

    db::Params p;
    p.CreateParam(QStringLiteral("XML"))
        .SetAsString(nfeComItens(chaveDemoImportacaoXml(QStringLiteral("60746948000112"), 55, 30105)));
    d.Execute(
        QStringLiteral("UPDATE KORDA_FIS.MDE_XMLNFE SET ARQUIVO_XML = :XML WHERE ID_MDECONSULTARETORNO = 24"),
        p);
}

void registerDeParaGradeDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    registerImportacaoXmlDemoData();
    addDemoDataFiller(fillDeParaGradeDemoData);
}

} // namespace hostdb
