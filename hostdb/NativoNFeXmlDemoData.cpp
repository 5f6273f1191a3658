/*
 * Stores the XML of the authorised NF-e 7101 in its demo row. The document is a constant with
 * marks in braces, and one UPDATE has the database replace them with the key, code, check digit
 * and dates of that same row, so the XML can't drift from the row on these points. Number,
 * amounts, protocol and parties are plain text in the constant and must be kept in step with the
 * other demo data by hand. The row must exist and be authorised first, which the order of
 * registration sees to.
 */
#include "hostdb/NativoNFeXmlDemoData.h"

#include "hostdb/HostDb.h"
#include "hostdb/NativoDemoData.h"
#include "platform/db/Database.h"
#include "platform/db/Params.h"

namespace hostdb {

namespace {

// NF-e 7101 as authorised: its two beef lines of 1.740,00, 3.480,00 in all,
// to Aço Forte in São Paulo; the key, the dates and the check digit come from
// the demo row (issued yesterday, authorised since).
constexpr char16_t Xml7101[] =
    u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
    u"versao=\"4.00\"><NFe><infNFe versao=\"4.00\" Id=\"NFe{CHAVE}\"><ide><cUF>41<"
    u"/cUF><cNF>{CNF}</cNF><natOp>VENDA DE PRODUCAO DO "
    u"ESTABELECIMENTO</natOp><mod>55</mod><serie>1</serie><nNF>7101</nNF><dhEmi>{EMISSAO}</"
    u"dhEmi><dhSaiEnt>{EMISSAO}<"
    u"/dhSaiEnt><tpNF>1</tpNF><idDest>2</idDest><cMunFG>4106902</cMunFG><tpImp>1</tpImp><tpEmis>1</"
    u"tpEmis><cDV>{CDV}</cDV><tpAmb>2</tpAmb><finNFe>1</finNFe><indFinal>"
    u"0</indFinal><indPres>9</indPres><procEmi>0</procEmi><verProc>KORDA "
    u"1.0</verProc></ide><emit><CNPJ>12345678000276</CNPJ><xNome>Korda Demonstração - Filial Curiti"
    u"ba</xNome><xFant>Korda Curitiba</xFant><enderEmit><xLgr>Rua das "
    u"Indústrias</xLgr><nro>100</nro><xBairro>CIC</xBairro><cMun>4106902</cMun><xMun>Curitiba</xMun><U"
    u"F>PR</UF><CEP>81460000</CEP><cPais>1058</cPais><xPais>BRASIL</xPais><fone>4133330000</fone></"
    u"enderEmit><IE>9087654321</IE><CRT>3</CRT></emit><dest><CNPJ>0425201"
    u"1000110</CNPJ><xNome>Aço Forte Distribuidora de Metais Ltda</xNome><enderDest><xLgr>Rua do "
    u"Aço</xLgr><nro>40</nro><xBairro>Centro</xBairro><cMun>3550308</cMun><"
    u"xMun>São "
    u"Paulo</xMun><UF>SP</UF><CEP>01001000</CEP><cPais>1058</cPais><xPais>BRASIL</xPais></"
    u"enderDest><indIEDest>9</indIEDest></dest><det nItem=\"1\"><prod><cPro"
    u"d>1</cProd><cEAN>SEM GTIN</cEAN><xProd>CONTRAFILE BOVINO "
    u"RESFRIADO</xProd><NCM>02013000</NCM><CFOP>6101</CFOP><uCom>KG</uCom><qCom>120.0000</qCom><vUnCom>14.500"
    u"0000000</vUnCom><vProd>1740.00</vProd><cEANTrib>SEM "
    u"GTIN</cEANTrib><uTrib>KG</uTrib><qTrib>120.0000</qTrib><vUnTrib>14.5000000000</vUnTrib><indTot>1</"
    u"indTot></p"
    u"rod><imposto><ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>1740.00</vBC><pICMS>12.00</"
    u"pICMS><vICMS>208.80</vICMS></ICMS00></ICMS><PIS><PISNT><CS"
    u"T>07</CST></PISNT></PIS><COFINS><COFINSNT><CST>07</CST></COFINSNT></COFINS></imposto></det><det "
    u"nItem=\"2\"><prod><cProd>2</cProd><cEAN>SEM GTIN</cEAN><xProd>PICA"
    u"NHA BOVINA "
    u"RESFRIADA</xProd><NCM>02013000</NCM><CFOP>6101</CFOP><uCom>KG</uCom><qCom>60.0000</"
    u"qCom><vUnCom>29.0000000000</vUnCom><vProd>1740.00</vProd><cEANTrib"
    u">SEM "
    u"GTIN</cEANTrib><uTrib>KG</uTrib><qTrib>60.0000</qTrib><vUnTrib>29.0000000000</vUnTrib><indTot>1</"
    u"indTot></prod><imposto><ICMS><ICMS00><orig>0</orig><CST>00"
    u"</CST><modBC>3</modBC><vBC>1740.00</vBC><pICMS>12.00</pICMS><vICMS>208.80</vICMS></ICMS00></"
    u"ICMS><PIS><PISNT><CST>07</CST></PISNT></PIS><COFINS><COFINSNT><CST>0"
    u"7</CST></COFINSNT></COFINS></imposto></det><total><ICMSTot><vBC>3480.00</vBC><vICMS>417.60</"
    u"vICMS><vICMSDeson>0.00</vICMSDeson><vFCP>0.00</vFCP><vBCST>0.00</vBC"
    u"ST><vST>0.00</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet><vProd>3480.00</vProd><vFrete>0.00</"
    u"vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII>"
    u"<vIPI>0.00</vIPI><vIPIDevol>0.00</vIPIDevol><vPIS>0.00</vPIS><vCOFINS>0.00</vCOFINS><vOutro>0.00</"
    u"vOutro><vNF>3480.00</vNF></ICMSTot></total><transp><modFrete>0"
    u"</modFrete><vol><qVol>22</qVol><esp>CAIXAS</esp><pesoL>180.000</pesoL><pesoB>186.000</pesoB></vol></"
    u"transp><pag><detPag><indPag>1</indPag><tPag>15</tPag><vPag>3"
    u"480.00</vPag></detPag></pag><infAdic><infCpl>Doze paletes PBR acompanham a "
    u"carga.</infCpl></infAdic></infNFe><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig"
    u"#\"><SignedInfo><CanonicalizationMethod "
    u"Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/><SignatureMethod "
    u"Algorithm=\"http://www.w3.org/2000/09/xmldsi"
    u"g#rsa-sha1\"/><Reference URI=\"#NFe{CHAVE}\"><Transforms><Transform "
    u"Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/><Transform Algorithm=\"http:/"
    u"/www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms><DigestMethod "
    u"Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/><DigestValue>AAAA</DigestValue></Refe"
    u"rence></SignedInfo><SignatureValue>AAAA</SignatureValue><KeyInfo><X509Data><X509Certificate>AAAA</"
    u"X509Certificate></X509Data></KeyInfo></Signature></NFe><protNF"
    u"e "
    u"versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>KORDA-SEFAZ-1.0</verAplic><chNFe>{CHAVE}</"
    u"chNFe><dhRecbto>{AUTORIZACAO}</dhRecbto><nProt>141260000054321</nPr"
    u"ot><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></nfeProc>";

} // namespace

// The amounts in the XML hang together: two lines of 1740.00 with 208.80 of ICMS each make the
// totals 3480.00 and 417.60. Its lines are those shipped with outgoing invoice 99101, so a change
// of goods or prices there belongs here too.
void fillNativoNFeXmlDemoData(db::Database& d)
{
    // REPLACE changes each occurrence, which matters for {CHAVE}, found in the Id, in the
    // signature's reference and in the protocol. SUBSTR counts from 1: the 35 digits before the
    // numeric code put it at 36 to 43 and the check digit at 44, so key 7101 yields 00007101. The
    // issue time is a fixed midnight, as the row's date has no time of day. The offset -03:00 is
    // appended as text, without converting the hour: 12:24 becomes T12:24:00-03:00. Were
    // DATA_AUTORIZACAO still NULL, a date without digits would result.
    const QString sql =
        QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET ARQUIVO_NFE = "
                       "REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(:XML, '{CHAVE}', CHAVE_ACESSO), "
                       "'{CNF}', SUBSTR(CHAVE_ACESSO, 36, 8)), '{CDV}', SUBSTR(CHAVE_ACESSO, 44, 1)), "
                       "'{EMISSAO}', TO_CHAR(DATA_EMISSAO, 'YYYY-MM-DD') || 'T00:00:00-03:00'), "
                       "'{AUTORIZACAO}', TO_CHAR(DATA_AUTORIZACAO, 'YYYY-MM-DD') || 'T' || "
                       "TO_CHAR(DATA_AUTORIZACAO, 'HH24:MI:SS') || '-03:00') "
                       "WHERE ID_NOTA_FISCAL = 9101");
    db::Params p;
    // ParseSQL has to pass over the colons within the quoted time formats, as :XML is the
    // statement's one parameter.
    p.ParseSQL(sql);
    // Bound as a value, the XML needs no escaping of quotes, and its own colons aren't taken for
    // parameters.
    p.ParamByName(QStringLiteral("XML")).SetAsString(QString::fromUtf16(Xml7101));
    d.Execute(sql, p);
}

// May be called from several places; the flag lets the first call alone add the filler.
void registerNativoNFeXmlDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // Comes before adding this filler, because the UPDATE needs the row 9101 with its key and
    // authorisation date. Run earlier, it would match no row and leave the note without XML, with
    // no error.
    registerNativoDemoData();
    addDemoDataFiller(fillNativoNFeXmlDemoData);
}

} // namespace hostdb
