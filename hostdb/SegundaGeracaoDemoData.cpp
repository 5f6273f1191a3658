#include "hostdb/SegundaGeracaoDemoData.h"

#include "hostdb/ImportacaoXmlDemoData.h"

namespace hostdb {

QString chaveDemoNFe310()
{
    return chaveDemoImportacaoXml(QStringLiteral("60746948000112"), 55, 30110);
}

QString demoNFe310()
{
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
               "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"3.10\"><NFe>"
               "<infNFe Id=\"NFe%1\" versao=\"3.10\">"
               "<ide><cUF>35</cUF><mod>55</mod><serie>1</serie><nNF>30110</nNF>"
               "<dhEmi>2016-05-04T09:30:00-03:00</dhEmi><tpNF>1</tpNF></ide>"
               "<emit><CNPJ>60746948000112</CNPJ><xNome>EMBALAGENS PANTANAL S/A</xNome>"
               "<enderEmit><UF>SP</UF></enderEmit></emit>"
               "<dest><CNPJ>12345678000195</CNPJ><xNome>Korda Demonstracao Industria e Comercio Ltda</xNome>"
               "</dest>"
               "<det nItem=\"1\"><prod><cProd>PP-INJ</cProd><xProd>GRANULO DE POLIPROPILENO P/ "
               "INJECAO</xProd>"
               "<CFOP>5101</CFOP><uCom>KG</uCom><qCom>200.0000</qCom><vUnCom>2.8000</vUnCom><vProd>560.00</"
               "vProd>"
               "</prod><imposto><ICMS><ICMSST><orig>0</orig><CST>60</CST><vBCSTRet>560.00</vBCSTRet>"
               "<vICMSSTRet>30.24</vICMSSTRet><vBCSTDest>0.00</vBCSTDest><vICMSSTDest>0.00</vICMSSTDest>"
               "</ICMSST></ICMS><PIS><PISNT><CST>07</CST></PISNT></PIS><COFINS><COFINSNT><CST>07</CST>"
               "</COFINSNT></COFINS></imposto></det>"
               "<det nItem=\"2\"><prod><cProd>CHP-3MM</cProd><xProd>CHAPA ACO CARBONO 3MM</xProd>"
               "<CFOP>5101</CFOP><uCom>KG</uCom><qCom>100.0000</qCom><vUnCom>2.0000</vUnCom><vProd>200.00</"
               "vProd>"
               "</prod><imposto><ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>200.00</vBC>"
               "<pICMS>18.00</pICMS><vICMS>36.00</vICMS></ICMS00></ICMS><IPI><cEnq>999</cEnq><IPITrib>"
               "<CST>50</CST><vBC>200.00</vBC><pIPI>5.00</pIPI><vIPI>10.00</vIPI></IPITrib></IPI>"
               "<PIS><PISNT><CST>07</CST></PISNT></PIS><COFINS><COFINSNT><CST>07</CST></COFINSNT></COFINS>"
               "</imposto></det>"
               "<total><ICMSTot><vBC>200.00</vBC><vICMS>36.00</vICMS><vST>0.00</vST><vProd>760.00</vProd>"
               "<vFrete>0.00</vFrete><vDesc>0.00</vDesc><vIPI>10.00</vIPI><vOutro>0.00</vOutro>"
               "<vNF>770.00</vNF></ICMSTot></total>"
               "<transp><modFrete>0</modFrete><vol><esp>SACO</esp><pesoL>300.000</pesoL>"
               "<pesoB>305.000</pesoB></vol></transp>"
               "<cobr><dup><nDup>001</nDup><dVenc>2016-06-03</dVenc><vDup>770.00</vDup></dup></cobr>"
               "</infNFe></NFe></nfeProc>")
        .arg(chaveDemoNFe310());
}

} // namespace hostdb
