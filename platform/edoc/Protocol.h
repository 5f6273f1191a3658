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
// Parameters that are no part of the authority's message go in the URL's
// query: "modelo" (NFE, NFCE, CTE, MDFE), "modo" (the mode's service:
// NORMAL, FSDA, SVCAN, SVCRS, SVCSP, EPEC, NFF, CONTINGENCIA), and for the
// status and situation requests "uf" and "cnpj", the state and issuer the
// component speaks for. Where the authorities publish a schema for the
// message, the body is that message, as its schema has it (in its namespace,
// with its "versao"), and so is the reply:
//
// Service status, POST nfe/status, nfce/status (consStatServ 4.00: tpAmb,
// cUF, xServ STATUS), cte/status (consStatServCTe 4.00, the same) or
// mdfe/status (consStatServMDFe 3.00: tpAmb, xServ); reply retConsStatServ,
// retConsStatServCTe, retConsStatServMDFe (cStat 107: in operation).
// Situation of a key, POST nfe/consulta (consSitNFe 4.00: tpAmb, xServ
// CONSULTAR, chNFe; NF-e and NFC-e), cte/consulta (consSitCTe 4.00, chCTe)
// or mdfe/consulta (consSitMDFe 3.00, chMDFe); reply retConsSitNFe,
// retConsSitCTe (with protCTe), retConsSitMDFe (with protMDFe and a
// procEventoMDFe holding the retEventoMDFe of each event: 101 cancelled,
// 132 closed).
// Voiding of NF-e numbers, POST nfe/inutilizacao: inutNFe 4.00, signed over
// its infInut; reply retInutNFe (cStat 102 with nProt).
// NF-e / NFC-e batch, POST nfe/autorizacao: enviNFe 4.00 with the signed NFe
// (indSinc 0); reply retEnviNFe (cStat 103 with infRec/nRec). Batch
// receipt, POST nfe/retAutorizacao: consReciNFe 4.00; reply retConsReciNFe
// with one protNFe per document.
// CT-e, synchronous, POST cte/autorizacao: enviCTe 4.00 holding the signed
// CTe, in the layout version of its infCte; reply retCTe with protCTe.
// MDF-e, synchronous, POST mdfe/autorizacao: enviMDFe 3.00 with idLote and
// the signed MDFe; reply retMDFe with protMDFe.
// Events of CT-e, POST cte/evento (cancellation 110111 evCancCTe, the
// taker's disagreement 610110 evPrestDesacordo), and of MDF-e, POST
// mdfe/evento (cancellation 110111 evCancMDFe, closing 110112 evEncMDFe):
// eventoCTe 4.00 / eventoMDFe 3.00 signed over its infEvento; reply
// retEventoCTe / retEventoMDFe (cStat 135 with nProt and dhRegEvento).
// A message the authority's schema refuses is answered with status 215
// (225 for a document or the NF-e batch) and the schema's message.
//
// No schema of the NF-e's events or of the DF-e distribution is published
// with the NF-e package here: those go in the gateway's own form.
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
// NF-e cancellation event, POST nfe/cancelamento:
//     <eventoCancelamento modelo="NFE|NFCE">
//       <chave/><cnpj>issuer</cnpj><protocolo>authorisation</protocolo><justificativa/>
//       <dataHora>2024-05-31T14:05:09</dataHora><sequencia>1</sequencia>
//       <fusoHorario>-03:00</fusoHorario><idLote>1</idLote>
//     </eventoCancelamento>
//   reply: <retornoEvento><retEnvEvento><cStat>128</cStat>
//            <retEvento><infEvento><cStat>135</cStat><xMotivo/><chNFe/><nProt/><dhRegEvento/></infEvento></retEvento>
//          </retEnvEvento></retornoEvento>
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
