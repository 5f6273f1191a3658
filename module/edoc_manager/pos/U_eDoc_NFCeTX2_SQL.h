#pragma once

#include <QString>

// The point-of-sale tag queries of the NFC-e text. Every column is a TX2
// field in the order written, its alias the field id; the last column is
// the row's key and is never written.
namespace nfce_tx2_sql {

QString ExisteCST900();
// Parameters PTIPO_ENVIO, P_ID_CUPOM, PVERSAO_XML_NFE, EMPRESA, MODELO_DOC, AMBIENTE, PVERSAO_XML.
QString TagsNFCe();
// Parameters PEXISTECST900, P_ID_CUPOM, PVERSAO_XML_NFE.
QString TagsNFCeSomaTotais();
// The change value of layout 3.10 (P_ID_CUPOM).
QString TagsNFCeExtra();
// Parameters EMPRESA, MODELO_DOC, AMBIENTE, P_ID_CUPOM.
QString TagsNFCeItem();
// Parameters EMPRESA, MODELO_DOC, AMBIENTE, PVERSAO_XML, ENVIOU_B25C, CNPJ_INTERMED, P_ID_CUPOM.
QString ParteNFCe();
// Parameters ENVIOU_B25C, CNPJ_INTERMED, ID_PERFIL.
QString ParteYB();
QString EmailCupom();

} // namespace nfce_tx2_sql
