#pragma once

// The wire format between the document components and the fiscal-authority
// endpoint (in production a gateway of ours in front of the real web
// services; in tests the loopback fake of fakes/sefaz).
//
// Every operation is one HTTP POST of a small UTF-8 XML body to
// <base URL>/<document>/<operation>; the endpoint answers HTTP 200 with the
// fiscal authority's reply XML, which the client hands back as text,
// unparsed. Any other HTTP status, a transport error or no answer within the
// time-out is an error of the component (edoc::Error).
//
// Key query, POST nfe/consulta (NF-e, NFC-e) or cte/consulta (CT-e):
//     <consultaChave modelo="NFE|NFCE|CTE">
//       <chave>44 digits</chave><cnpj>the issuer's CNPJ or CPF</cnpj><uf>SP</uf>
//     </consultaChave>
//   reply, document element retConsSitNFe or retConsSitCTe:
//     <retConsSitNFe><cStat>100</cStat><xMotivo>...</xMotivo><chNFe>...</chNFe></retConsSitNFe>
//
// Recipient-manifest event, POST nfe/evento:
//     <eventoDestinatario>
//       <tipo>1</tipo><chave/><cnpj>recipient</cnpj><justificativa/>
//       <dataHora>2024-05-31T14:05:09</dataHora><sequencia>1</sequencia>
//       <fusoHorario>-03:00</fusoHorario><orgao>91</orgao>
//     </eventoDestinatario>
//   reply: the batch status and one result per event:
//     <retornoEvento>
//       <retEnvEvento><cStat>128</cStat><xMotivo>...</xMotivo>
//         <retEvento><infEvento><cStat>135</cStat><xMotivo>...</xMotivo><chNFe>...</chNFe></infEvento></retEvento>
//       </retEnvEvento>
//     </retornoEvento>
//
// CT-e disagreement event, POST cte/evento:
//     <eventoDesacordo>
//       <chave/><cnpj>the taker</cnpj><dataHora>2024-05-31T14:05:09-03:00</dataHora>
//       <observacao/><sequencia>01</sequencia>
//     </eventoDesacordo>
//   reply: the CT-e event result:
//     <retEventoCTe><infEvento><cStat>135</cStat><xMotivo>...</xMotivo><chCTe>...</chCTe>
//       <nProt>...</nProt></infEvento></retEventoCTe>
//
// Number voiding, POST nfe/inutilizacao (NF-e):
//     <inutilizacao>
//       <id/><ano>24</ano><cnpj>issuer</cnpj><modelo>55</modelo><serie>1</serie>
//       <numeroInicial>10</numeroInicial><numeroFinal>12</numeroFinal><justificativa/>
//     </inutilizacao>
//   reply: <retInutNFe><infInut><cStat>102</cStat><xMotivo>...</xMotivo>
//            <dhRecbto>...</dhRecbto><nProt>...</nProt></infInut></retInutNFe>
// DF-e distribution, POST nfe/distribuicao or cte/distribuicao:
//     <distribuicaoDFe modelo="NFE|CTE">
//       <cUFAutor>35</cUFAutor><cnpj>the recipient's CNPJ or CPF</cnpj>
//       <chave>44 digits</chave>            (by key, NF-e only) or
//       <nsu tipo="ultimo|especifico">000000000000042</nsu>
//     </distribuicaoDFe>
//   reply, document element retDistDFeInt in the document's namespace:
//     <retDistDFeInt xmlns="http://www.portalfiscal.inf.br/nfe"><cStat>138</cStat>
//       <xMotivo>Documento localizado</xMotivo><ultNSU/><maxNSU/>
//       <loteDistDFeInt><docZip NSU="..." schema="procNFe_v4.00.xsd">gzip, base64</docZip>...
//       </loteDistDFeInt></retDistDFeInt>
//
// Service status, POST nfe/status, cte/status, mdfe/status or nfce/status:
//     <consultaStatus modelo="NFE|CTE|MDFE|NFCE" modo="NORMAL|FSDA|SVCAN|SVCRS|SVCSP|EPEC|NFF|CONTINGENCIA">
//       <cnpj>issuer</cnpj><uf>SP</uf><ambiente>2</ambiente>
//     </consultaStatus>
//   reply: <retConsStatServ><tpAmb>2</tpAmb><cStat>107</cStat><xMotivo>Serviço em operação</xMotivo>
//            </retConsStatServ>
// NF-e / NFC-e batch, POST nfe/autorizacao (the model and the service of
// the mode, as for the status, in the attributes):
//     <enviNFe xmlns="http://www.portalfiscal.inf.br/nfe" versao="4.00" modelo="NFE|NFCE" modo="NORMAL|...">
//       <idLote>1</idLote><indSinc>0</indSinc><NFe>...signed...</NFe>...
//     </enviNFe>
//   reply: <retEnviNFe><cStat>103</cStat><xMotivo/><infRec><nRec>...</nRec></infRec></retEnviNFe>
// Batch receipt, POST nfe/retAutorizacao:
//     <consReciNFe modelo="NFE|NFCE"><nRec>...</nRec></consReciNFe>
//   reply: <retConsReciNFe><nRec/><cStat>104</cStat><xMotivo/><dhRecbto/>
//            <protNFe><infProt><chNFe/><dhRecbto/><nProt/><cStat>100</cStat><xMotivo/></infProt></protNFe>...
//          </retConsReciNFe>
// Cancellation event, POST nfe/cancelamento:
//     <eventoCancelamento modelo="NFE|NFCE">
//       <chave/><cnpj>issuer</cnpj><protocolo>authorisation</protocolo><justificativa/>
//       <dataHora>2024-05-31T14:05:09</dataHora><sequencia>1</sequencia>
//       <fusoHorario>-03:00</fusoHorario><idLote>1</idLote>
//     </eventoCancelamento>
//   reply: <retornoEvento><retEnvEvento><cStat>128</cStat>
//            <retEvento><infEvento><cStat>135</cStat><xMotivo/><chNFe/><nProt/><dhRegEvento/></infEvento></retEvento>
//          </retEnvEvento></retornoEvento>
//
// MDF-e (the manifest is sent alone and answered at once), POST
// mdfe/autorizacao?modo=NORMAL|CONTINGENCIA, the batch as the schema has it:
//     <enviMDFe xmlns="http://www.portalfiscal.inf.br/mdfe" versao="3.00">
//       <idLote>1</idLote><MDFe>...signed...</MDFe>
//     </enviMDFe>
//   reply: <retMDFe><cStat>100</cStat><xMotivo/>
//            <protMDFe><infProt><chMDFe/><dhRecbto/><nProt/><cStat>100</cStat><xMotivo/></infProt></protMDFe>
//          </retMDFe>
// MDF-e situation, POST mdfe/consulta: <consultaChave modelo="MDFE"> as above;
//   reply: <retConsSitMDFe><cStat>100|101|132</cStat><xMotivo/><protMDFe>...</protMDFe>
//            <procEventoMDFe><retEventoMDFe><infEvento><tpEvento>110111|110112</tpEvento>
//              <chMDFe/><nProt/><dhRegEvento/></infEvento></retEventoMDFe></procEventoMDFe>...
//          </retConsSitMDFe>
// MDF-e events, POST mdfe/evento (110111 cancellation, 110112 closing):
//     <eventoMDFe tipo="110111|110112">
//       <chave/><cnpj>issuer</cnpj><protocolo>authorisation</protocolo><dataHora/><sequencia>1</sequencia>
//       <fusoHorario>-03:00</fusoHorario>
//       <justificativa/>                                        (cancellation)
//       <dataEncerramento>2024-05-31</dataEncerramento><cUF/><cMun/><porTerceiro/>   (closing)
//     </eventoMDFe>
//   reply: <retEventoMDFe><infEvento><cStat>135</cStat><xMotivo/><chMDFe/><tpEvento/><nProt/>
//            <dhRegEvento/></infEvento></retEventoMDFe>
// CT-e, synchronous, POST cte/autorizacao?modo=NORMAL|FSDA|... (the service
// of the mode; the CTe inside is what the authority's service receives, in
// the layout version of its infCte):
//     <enviCTe xmlns="http://www.portalfiscal.inf.br/cte" versao="4.00">
//       <CTe>...signed...</CTe>
//     </enviCTe>
//   reply: <retCTe><tpAmb/><cStat>100</cStat><xMotivo/>
//            <protCTe><infProt><chCTe/><dhRecbto/><nProt/><cStat>100</cStat><xMotivo/></infProt></protCTe>
//          </retCTe>
// CT-e cancellation event, POST cte/evento (the disagreement's path, told
// apart by the document element):
//     <eventoCancelamentoCTe>
//       <chave/><cnpj>issuer</cnpj><protocolo>authorisation</protocolo><justificativa/>
//       <dataHora>2024-05-31T14:05:09-03:00</dataHora><sequencia>1</sequencia>
//     </eventoCancelamentoCTe>
//   reply: <retEventoCTe><infEvento><cStat>135</cStat><xMotivo/><chCTe/><tpEvento>110111</tpEvento>
//            <nProt/><dhRegEvento/></infEvento></retEventoCTe>
namespace edoc::protocol {

inline constexpr char nfeQueryPath[] = "nfe/consulta";
inline constexpr char cteQueryPath[] = "cte/consulta";
inline constexpr char nfeEventPath[] = "nfe/evento";
inline constexpr char nfeVoidPath[] = "nfe/inutilizacao";
inline constexpr char cteEventPath[] = "cte/evento";
inline constexpr char nfeDistributionPath[] = "nfe/distribuicao";
inline constexpr char cteDistributionPath[] = "cte/distribuicao";
inline constexpr char nfeStatusPath[] = "nfe/status";
inline constexpr char cteStatusPath[] = "cte/status";
inline constexpr char mdfeStatusPath[] = "mdfe/status";
inline constexpr char nfceStatusPath[] = "nfce/status";
inline constexpr char nfeAuthorizationPath[] = "nfe/autorizacao";
inline constexpr char nfeReceiptPath[] = "nfe/retAutorizacao";
inline constexpr char nfeCancelPath[] = "nfe/cancelamento";
// MDF-e issuing and events.
inline constexpr char mdfeAuthorizationPath[] = "mdfe/autorizacao";
inline constexpr char mdfeQueryPath[] = "mdfe/consulta";
inline constexpr char mdfeEventPath[] = "mdfe/evento";
inline constexpr char cteAuthorizationPath[] = "cte/autorizacao";

} // namespace edoc::protocol
