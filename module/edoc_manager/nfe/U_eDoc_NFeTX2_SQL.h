#pragma once

#include <QString>

// The tag queries of the NF-e TX2: each column's alias is its TX2 field id,
// the last column the row's key.
namespace nfe_tx2_sql {

// The header: parameters id_nota, existeCST900, existeCST51,
// existeCSTMonofasica, impressora_edoc, NAO_ENVIA_TRANSP, AMBIENTE, hashCSRT.
// One branch for layout 3.10, one for the others.
QString TagsNFe();
// The items: parameters id_nota_fiscal, MODELO_DOC, AMBIENTE, EMPRESA.
QString TagsNFeItem();

extern const char16_t ExisteCST[];
extern const char16_t TagsNFeRefComplementoEntrada[];
extern const char16_t NfRefExportacaoIndireta[];
extern const char16_t TagsNFeRefSaidaDocumentos[];
extern const char16_t TagsNFeRefDevolucaoExportIndireta[];
extern const char16_t TagsNFeItemExportacao[];
extern const char16_t TagsNFeRefDevolucao[];
extern const char16_t TagsNFeRefEntradaDocumentos[];
extern const char16_t TagsNFeRefECF[];
extern const char16_t TagsNFeRefCupom[];
extern const char16_t TagsNFeRefNotasProdutor[];
extern const char16_t ObsCont[];
extern const char16_t TagsNFeItemCredPresumido[];
extern const char16_t TagsNFeItemIndicadorOrigemCombustivel[];
extern const char16_t TagsNFeFatura[];
extern const char16_t TagsNFeDuplicatas[];
extern const char16_t TagsNFeExportacao[];
extern const char16_t TagsNFeAutorizaXML[];
extern const char16_t TagsNFeItemDI[];
extern const char16_t TagsNFeItemDIAdicoes[];
extern const char16_t DetExportIndireta[];
extern const char16_t BuscaDrawBack[];
extern const char16_t TagsNFePagamentoCartao[];
extern const char16_t ParteNFe[];
extern const char16_t Parte_YB[];
extern const char16_t EmailsNFe[];

} // namespace nfe_tx2_sql
