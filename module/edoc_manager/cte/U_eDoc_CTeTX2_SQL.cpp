/*
 * Builds the SQL text of the queries that feed the CT-e TX2 generator; nothing here opens a query
 * or touches the database. Every result column is named after a TX2 field id, so the column list
 * decides both which fields exist and how they are spelled. The header query is generated from one
 * field table as three UNION ALL branches, one per layout, of which at most one matches a CT-e.
 * The sub-group queries return one row per group and handle the layouts with CASE expressions or
 * WHERE filters instead. The caller must bind :id_cte, plus :hashCSRT in the header query and, for
 * a complement's components, :id_cte_complemento.
 */
#include "module/edoc_manager/cte/U_eDoc_CTeTX2_SQL.h"

#include <QStringList>

#include <vector>

namespace cte_tx2_sql {

namespace {

// One field: its id and its source in the 2.00, 3.00 and 4.00 branches; a
// source left out is the previous branch's.
struct CampoCTe {
    // Becomes the quoted column name through alias(), so its letter case matters and it must be
    // unique within the table.
    const char* id;
    // Must always be set: it is the last fallback for the later layouts. A field the 2.00 layout
    // does not fill carries the text "NULL", which is SQL and keeps the column in place.
    const char* v200;
    // nullptr and the text "NULL" mean different things: nullptr inherits the 2.00 source, "NULL"
    // empties the field from 3.00 on. forpag_9 uses "NULL", so it is filled only in the 2.00
    // branch.
    const char* v300 = nullptr;
    // Inherits the 3.00 source after that one's own fallback. chCTE_1414 needs an explicit "NULL"
    // here, because leaving it out would carry the 3.00 CASE into 4.00.
    const char* v400 = nullptr;
};

// Fixed two decimals with a point; FM drops the leading padding and the 0 before the point keeps a
// digit there, so 1234.5 gives 1234.50 and 0.5 gives 0.50. A null value stays null. The argument
// is pasted by literal concatenation, here and in the macros below, so it must be a string literal
// and not a variable.
#define CTE_V2(x) "TO_CHAR(" x ", 'FM999999999999990.00')"
// Four decimals, used for the cargo quantity: 1500.5 gives 1500.5000.
#define CTE_V4(x) "TO_CHAR(" x ", 'FM999999999990.0000')"
// Drops the time of day. dhCont_602 needs the time too, so it appends 'T' and HH24:MI:SS to this
// result.
#define CTE_DATA(x) "TO_CHAR(" x ", 'YYYY-MM-DD')"
// A null TIPO_AMBIENTE does not satisfy this, so the name macros then take their ELSE branch, as
// in homologation.
#define CTE_PROD "v.TIPO_AMBIENTE = 1"
// Already carries its SQL quotes, so it goes into an expression as it is.
#define CTE_HOMOLOGACAO "'CT-E EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL'"
// A party's name: the party's own in production; in homologation the
// literal up to 3.00, the sender's name from 4.00.
#define CTE_NOME200(x) "CASE WHEN " CTE_PROD " THEN " x " ELSE " CTE_HOMOLOGACAO " END"
// For the sender itself both branches yield the same name, so xNome_115 does not depend on the
// environment in 4.00.
#define CTE_NOME400(x) "CASE WHEN " CTE_PROD " THEN " x " ELSE v.REMETENTE_RAZAO_SOCIAL END"
// The same for a party that may be absent (shipper, receiver).
#define CTE_PARTE(p) "(v." p "_CNPJ IS NOT NULL OR v." p "_CPF IS NOT NULL)"
// The argument is the column prefix, such as EXPEDIDOR, not a full column. The outer test is
// needed because the ELSE branch of the name macro would otherwise give an absent party a name in
// homologation.
#define CTE_NOMEP200(p) "CASE WHEN " CTE_PARTE(p) " THEN " CTE_NOME200("v." p "_RAZAO_SOCIAL") " END"
// Keeps the same presence test as the 2.00 form: without it an absent shipper or receiver would
// show up under the sender's name in homologation.
#define CTE_NOMEP400(p) "CASE WHEN " CTE_PARTE(p) " THEN " CTE_NOME400("v." p "_RAZAO_SOCIAL") " END"
// Role 4 is a taker who is none of the other four parties, so its whole address is written out.
// For roles 0 to 3 these fields stay null and toma_36 gives just the role, so toma_36 and toma_38
// are never both filled.
#define CTE_TOMA4(x) "CASE WHEN v.TOMADOR_PAPEL = 4 THEN " x " END"
// A null TIPO_CTE counts as 0, so it passes. Types 1 and 2 leave the cargo, modal and billing
// fields that use this test null.
#define CTE_NORMAL_SUBST "NVL(v.TIPO_CTE, 0) IN (0, 3)"
// The narrower test for type 3 alone, which guards the fields about the replaced CT-e.
#define CTE_SUBST "NVL(v.TIPO_CTE, 0) = 3"
// The argument lands between single quotes, so CTE_CST("00") becomes v.ICMS_CST = '00'. The codes
// are compared as text and the leading zero counts.
#define CTE_CST(c) "v.ICMS_CST = '" c "'"
// CST 90 has two field groups, chosen by comparing the state where the transport starts with the
// issuer's. With both in SP the fields cst_624 to vICMS_628 are filled; with a start in MG and an
// issuer in SP it is cst_630 to vICMSOutraUF_634.
#define CTE_CST_90_MESMA_UF "(v.ICMS_CST = '90' AND v.CIDADE_INI_UF = v.EMITENTE_UF)"
// The counterpart of the test above. If either state is null neither comparison is true, and both
// CST 90 groups stay empty.
#define CTE_CST_90_OUTRA_UF "(v.ICMS_CST = '90' AND v.CIDADE_INI_UF <> v.EMITENTE_UF)"
// Without an ELSE, a condition that is false or unknown yields null. This is how the mutually
// exclusive ICMS groups share one row: just the group of the CT-e's own CST gets values.
#define CTE_QUANDO(c, x) "CASE WHEN " c " THEN " x " END"
// A null or zero destination rate turns off the whole group from vBCUFFim_676 to vFCPUFFim_683 at
// once, so the group is not half filled by this test.
#define CTE_DIFAL "NVL(TO_NUMBER(v.DIFA_ALIQUOTA_UF_DESTINO), 0) > 0"
// One company parameter governs both idCSRT_475 and hashCSRT_476, so the id does not go out
// without its hash being asked for. Null counts as off.
#define CTE_HASH "NVL(P.ENVIA_HASH_RESP_TECNICO, 0) = 1"
// The taker's contributor indicator for one role.
#define CTE_IE_TOMA(flag, ie)                                                                                \
    "CASE WHEN v." flag " = 1 THEN 9 WHEN v." flag " = 0 AND TRIM(v." ie ") = 'ISENTO' THEN 2 WHEN v." flag  \
    " = 0 THEN 1 END"
// The taker's indicator, from the party in the taker's role.
// clang-format off
#define CTE_IND_IE_TOMA                                                                             \
    "CASE v.TOMADOR_PAPEL"                                                                          \
    " WHEN 0 THEN " CTE_IE_TOMA("REM_NAOCONTRIBUINTE_ICMS", "REMETENTE_INSCRICAO_ESTADUAL")         \
    " WHEN 1 THEN " CTE_IE_TOMA("EXP_NAOCONTRIBUINTE_ICMS", "EXPEDIDOR_INSCRICAO_ESTADUAL")         \
    " WHEN 2 THEN " CTE_IE_TOMA("REC_NAOCONTRIBUINTE_ICMS", "RECEBEDOR_INSCRICAO_ESTADUAL")         \
    " WHEN 3 THEN " CTE_IE_TOMA("DEST_NAOCONTRIBUINTE_ICMS", "DESTINATARIO_INSCRI_ESTADUAL")        \
    " WHEN 4 THEN " CTE_IE_TOMA("TOM_NAOCONTRIBUINTE_ICMS", "TOMADOR_INSCRICAO_ESTADUAL") " END"
// clang-format on
#define CTE_SUB_TOMADOR "(" CTE_SUBST " AND v.CTESUB_TOMADOR_ICMS = 1 AND v."
// CTE_SUB_TOMADOR opens a parenthesis and ends in "v.", so whoever uses it must append a column,
// its test and the closing parenthesis, as done here. The result holds for a type 3 CT-e with
// CTESUB_TOMADOR_ICMS = 1 and this flag = 1.
#define CTE_SUB_INF CTE_SUB_TOMADOR "CTESUB_INF_NFE_CTE_TOMADOR = 1)"

// The single source of the header's columns: all three branches of TagsCTe() loop over it, so a
// field added here appears in each of them at the same position. To drop a field from one layout
// set its source to "NULL" rather than removing the entry, or the field disappears from the other
// layouts too.
const std::vector<CampoCTe>& camposCTe()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Within an entry the sources should be of the same SQL type: Oracle matches UNION ALL
    // columns by position and rejects a mix such as text against number, while a bare NULL fits
    // either.
    static const std::vector<CampoCTe> c = {
        {"versao_2", "'2.00'", "v.VERSAO_MODAL"},
        {"id_3", "'CTe' || v.CHAVE_ACESSO"},
        {"cUF_5", "v.EMITENTE_UF_CODIGO_IBGE"},
        {"cCT_6", "v.CCT"},
        {"CFOP_7", "v.CFOP"},
        {"natOp_8", "v.CFOP_DESCRICAO"},
        {"forpag_9", "v.FORMA_PAGAMENTO", "NULL"},
        {"mod_10", "v.MODELO_DOCUMENTO_FISCAL"},
        {"serie_11", "v.SERIE"},
        {"nCT_12", "v.NUMERO_DOCUMENTO"},
        {"dhEmi_13", "v.DATA_EMISSAO_FORMATADA",
         "CASE WHEN v.FUSO_HORARIO IS NULL THEN v.DATA_EMISSAO_FORMATADA ELSE v.DATA_EMISSAO_FORMATADA || "
         "v.FUSO_HORARIO END"},
        {"tpImp_14", "v.TIPO_IMPRESSAO"},
        {"tpEmis_15", "v.FORMA_EMISSAO"},
        {"cDV_16", "v.CHAVE_ACESSO_DV"},
        {"tpAmb_17", "v.TIPO_AMBIENTE"},
        {"tpCTE_18", "v.TIPO_CTE"},
        {"chCTE_1414", "NULL", "CASE WHEN v.TIPO_CTE = 1 THEN v.CHAVE_ACESSO_COMPLEMENTO END", "NULL"},
        {"procEmi_19", "v.PROCESSO_EMISSAO_CTE"},
        {"verProc_20", "v.PROCESSO_EMISSAO_CTE_VERSAO"},
        {"RefCTE_21", "v.CHAVE_ACESSO_REFERENCIADO", "NULL"},
        {"cMunEnv_672", "v.EMITENTE_CIDADE_CODIGO_IBGE"},
        {"xMunEnv_673", "v.EMITENTE_CIDADE"},
        {"UFEnv_674", "v.EMITENTE_UF"},
        {"modal_25", "v.MODAL"},
        {"tpServ_26", "v.TIPO_SERVICO"},
        {"cMunIni_27", "v.CIDADE_INI_CMUN"},
        {"xMunIni_28", "v.CIDADE_INI_XMUN"},
        {"UFini_29", "v.CIDADE_INI_UF"},
        {"cMunFim_30", "v.CIDADE_FIM_CMUN"},
        {"xMunFim_31", "v.CIDADE_FIM_XMUN"},
        {"UFFim_32", "v.CIDADE_FIM_UF"},
        {"retira_33", "v.RETIRA"},
        {"indIEToma_1406", "NULL", CTE_IND_IE_TOMA},
        {"toma_36", "CASE WHEN v.TOMADOR_PAPEL IN (0, 1, 2, 3) THEN v.TOMADOR_PAPEL END"},
        {"toma_38", CTE_TOMA4("v.TOMADOR_PAPEL")},
        {"cnpj_39", CTE_TOMA4("v.TOMADOR_CNPJ")},
        {"cpf_40", CTE_TOMA4("v.TOMADOR_CPF")},
        {"IE_41", CTE_TOMA4("v.TOMADOR_INSCRICAO_ESTADUAL")},
        {"xNome_42", CTE_TOMA4("v.TOMADOR_RAZAO_SOCIAL")},
        {"xFant_43", CTE_TOMA4("v.TOMADOR_NOME_FANTASIA")},
        {"fone_44", CTE_TOMA4("v.TOMADOR_TELEFONE")},
        {"xlgr_46", CTE_TOMA4("v.TOMADOR_LOGRADOURO")},
        {"nro_47", CTE_TOMA4("v.TOMADOR_NUMERO")},
        {"xcpl_48", CTE_TOMA4("v.TOMADOR_COMPLEMENTO")},
        {"xBairro_49", CTE_TOMA4("v.TOMADOR_BAIRRO")},
        {"cMun_50", CTE_TOMA4("v.TOMADOR_CIDADE_CODIGO_IBGE")},
        {"xMun_51", CTE_TOMA4("v.TOMADOR_CIDADE")},
        {"cep_52", CTE_TOMA4("v.TOMADOR_CEP")},
        {"uf_53", CTE_TOMA4("v.TOMADOR_UF")},
        {"cPais_54", CTE_TOMA4("v.TOMADOR_PAIS_CODIGO_IBGE")},
        {"xPais_55", CTE_TOMA4("v.TOMADOR_PAIS")},
        {"Email_601", CTE_TOMA4("v.TOMADOR_EMAIL")},
        {"dhCont_602",
         "CASE WHEN v.CONTINGENCIA_DATA IS NOT NULL THEN " CTE_DATA(
             "v.CONTINGENCIA_DATA") " || 'T' || TO_CHAR(v.CONTINGENCIA_DATA, 'HH24:MI:SS') END"},
        {"xJust_603", "v.CONTINGENCIA_JUSTIFICATIVA"},
        {"xObs_87", "v.OBSERVACOES_GERAIS"},
        {"cnpj_95", "v.EMITENTE_CNPJ"},
        {"ie_96", "v.EMITENTE_INSCRICAO_ESTADUAL"},
        {"xNome_97", CTE_NOME200("v.EMITENTE_RAZAO_SOCIAL"), nullptr, CTE_NOME400("v.EMITENTE_RAZAO_SOCIAL")},
        {"xFant_98", "v.EMITENTE_NOME_FANTASIA"},
        {"xLgr_100", "v.EMITENTE_LOGRADOURO"},
        {"nro_101", "v.EMITENTE_NUMERO"},
        {"xCpl_102", "v.EMITENTE_COMPLEMENTO"},
        {"xBairro_103", "v.EMITENTE_BAIRRO"},
        {"cMun_104", "v.EMITENTE_CIDADE_CODIGO_IBGE"},
        {"xMun_105", "v.EMITENTE_CIDADE"},
        {"cep_106", "v.EMITENTE_CEP"},
        {"uf_107", "v.EMITENTE_UF"},
        {"fone_110", "v.EMITENTE_FONE"},
        {"CRT_1573", "NULL", nullptr, "v.REGIME_TRIBUTARIO"},
        {"cnpj_112", "v.REMETENTE_CNPJ"},
        {"cpf_113", "v.REMETENTE_CPF"},
        {"ie_114", "v.REMETENTE_INSCRICAO_ESTADUAL"},
        {"xNome_115", CTE_NOME200("v.REMETENTE_RAZAO_SOCIAL"), nullptr,
         CTE_NOME400("v.REMETENTE_RAZAO_SOCIAL")},
        {"xFant_116", "v.REMETENTE_NOME_FANTASIA"},
        {"fone_117", "v.REMETENTE_FONE"},
        {"xLgr_119", "v.REMETENTE_LOGRADOURO"},
        {"nro_120", "v.REMETENTE_NUMERO"},
        {"xCpl_121", "v.REMETENTE_COMPLEMENTO"},
        {"xBairro_122", "v.REMETENTE_BAIRRO"},
        {"cMun_123", "v.REMETENTE_CIDADE_CODIGO_IBGE"},
        {"xMun_124", "v.REMETENTE_CIDADE"},
        {"cep_125", "v.REMETENTE_CEP"},
        {"uf_126", "v.REMETENTE_UF"},
        {"cPais_127", "v.REMETENTE_PAIS_CODIGO_IBGE"},
        {"xPais_128", "v.REMETENTE_PAIS"},
        {"email_604", "v.REMETENTE_EMAIL"},
        {"cnpj_165", "v.EXPEDIDOR_CNPJ"},
        {"cpf_166", "v.EXPEDIDOR_CPF"},
        {"ie_167", "v.EXPEDIDOR_INSCRICAO_ESTADUAL"},
        {"xNome_168", CTE_NOMEP200("EXPEDIDOR"), nullptr, CTE_NOMEP400("EXPEDIDOR")},
        {"fone_169", "v.EXPEDIDOR_FONE"},
        {"xLgr_171", "v.EXPEDIDOR_ENDERECO"},
        {"nro_172", "v.EXPEDIDOR_NUMERO"},
        {"xCpl_173", "v.EXPEDIDOR_COMPLEMENTO"},
        {"xBairro_174", "v.EXPEDIDOR_BAIRRO"},
        {"cMun_175", "v.EXPEDIDOR_CIDADE_CODIGO_IBGE"},
        {"xMun_176", "v.EXPEDIDOR_CIDADE"},
        {"CEP_177", "v.EXPEDIDOR_CEP"},
        {"UF_178", "v.EXPEDIDOR_UF"},
        {"cpais_179", "v.EXPEDIDOR_PAIS_CODIGO_IBGE"},
        {"xPais_180", "v.EXPEDIDOR_PAIS"},
        {"cnpj_182", "v.RECEBEDOR_CNPJ"},
        {"cpf_183", "v.RECEBEDOR_CPF"},
        {"ie_184", "v.RECEBEDOR_INSCRICAO_ESTADUAL"},
        {"xNome_185", CTE_NOMEP200("RECEBEDOR"), nullptr, CTE_NOMEP400("RECEBEDOR")},
        {"fone_186", "v.RECEBEDOR_FONE"},
        {"xLgr_188", "v.RECEBEDOR_ENDERECO"},
        {"nro_189", "v.RECEBEDOR_NUMERO"},
        {"xCpl_190", "v.RECEBEDOR_COMPLEMENTO"},
        {"xBairro_191", "v.RECEBEDOR_BAIRRO"},
        {"cMun_192", "v.RECEBEDOR_CIDADE_CODIGO_IBGE"},
        {"xMun_193", "v.RECEBEDOR_CIDADE"},
        {"CEP_194", "v.RECEBEDOR_CEP"},
        {"UF_195", "v.RECEBEDOR_UF"},
        {"cpais_196", "v.RECEBEDOR_PAIS_CODIGO_IBGE"},
        {"xPais_197", "v.RECEBEDOR_PAIS"},
        {"cnpj_199", "v.DESTINATARIO_CNPJ"},
        {"cpf_200", "v.DESTINATARIO_CPF"},
        {"ie_201", "v.DESTINATARIO_INSCRI_ESTADUAL"},
        {"xNome_202", CTE_NOME200("v.DESTINATARIO_RAZAO_SOCIAL"), nullptr,
         CTE_NOME400("v.DESTINATARIO_RAZAO_SOCIAL")},
        {"fone_203", "v.DESTINATARIO_FONE"},
        {"isuf_204", "v.DESTINATARIO_ISUF"},
        {"xLgr_206", "v.DESTINATARIO_LOGRADOURO"},
        {"nro_207", "v.DESTINATARIO_NUMERO"},
        {"xCpl_208", "v.DESTINATARIO_COMPLEMENTO"},
        {"xBairro_209", "v.DESTINATARIO_BAIRRO"},
        {"cMun_210", "v.DESTINATARIO_CIDADE_COD_IBGE"},
        {"xMun_211", "v.DESTINATARIO_CIDADE"},
        {"cep_212", "v.DESTINATARIO_CEP"},
        {"uf_213", "v.DESTINATARIO_UF"},
        {"cPais_214", "v.DESTINATARIO_PAIS_CODIGO_IBGE"},
        {"xPais_215", "v.DESTINATARIO_PAIS"},
        {"email_608", "v.DESTINATARIO_EMAIL"},
        {"cnpj_217", CTE_QUANDO("v.RETIRADA_DIFERENTE = 1", "v.RETIRADA_CNPJ"), "NULL"},
        {"xNome_219", CTE_QUANDO("v.RETIRADA_DIFERENTE = 1", "v.RETIRADA_RAZAO_SOCIAL"), "NULL"},
        {"xLgr_220", CTE_QUANDO("v.RETIRADA_DIFERENTE = 1", "v.RETIRADA_ENDERECO"), "NULL"},
        {"nro_221", CTE_QUANDO("v.RETIRADA_DIFERENTE = 1", "v.RETIRADA_NUMERO"), "NULL"},
        {"xBairro_223", CTE_QUANDO("v.RETIRADA_DIFERENTE = 1", "v.RETIRADA_BAIRRO"), "NULL"},
        {"cMun_224", CTE_QUANDO("v.RETIRADA_DIFERENTE = 1", "v.RETIRADA_CIDADE_COD_IBGE"), "NULL"},
        {"xMun_225", CTE_QUANDO("v.RETIRADA_DIFERENTE = 1", "v.RETIRADA_CIDADE"), "NULL"},
        {"uf_226", CTE_QUANDO("v.RETIRADA_DIFERENTE = 1", "v.RETIRADA_UF"), "NULL"},
        {"vTPrest_228", CTE_V2("v.VALOR_PRESTACAO_SERVICO_TOTAL")},
        {"vRec_229", CTE_V2("v.VALOR_PRESTACAO_SERV_RECEBER")},
        {"cst_609", CTE_QUANDO(CTE_CST("00"), "v.ICMS_CST")},
        {"vBC_610", CTE_QUANDO(CTE_CST("00"), CTE_V2("v.ICMS_BASE_CALCULO"))},
        {"pICMS_611", CTE_QUANDO(CTE_CST("00"), CTE_V2("v.ICMS_ALIQUOTA"))},
        {"vICMS_612", CTE_QUANDO(CTE_CST("00"), CTE_V2("v.ICMS_VALOR"))},
        {"cst_613", CTE_QUANDO(CTE_CST("20"), "v.ICMS_CST")},
        {"pRedBC_614", CTE_QUANDO(CTE_CST("20"), CTE_V2("v.ICMS_ALIQUOTA_REDUCAO"))},
        {"vBC_615", CTE_QUANDO(CTE_CST("20"), CTE_V2("v.ICMS_BASE_CALCULO"))},
        {"pICMS_616", CTE_QUANDO(CTE_CST("20"), CTE_V2("v.ICMS_ALIQUOTA"))},
        {"vICMS_617", CTE_QUANDO(CTE_CST("20"), CTE_V2("v.ICMS_VALOR"))},
        {"vICMSDeson_522", "NULL", CTE_QUANDO(CTE_CST("20"), CTE_V2("v.VALOR_DESONERACAO_ICMS"))},
        {"cBenef_523", "NULL", CTE_QUANDO(CTE_CST("20"), "v.CODIGO_BENEFICIO_ICMS")},
        {"cst_618", "CASE WHEN v.ICMS_CST IN ('40', '41', '51') THEN v.ICMS_CST END"},
        {"vICMSDeson_524", "NULL",
         "CASE WHEN v.ICMS_CST IN ('40', '41', '51', '45') THEN " CTE_V2("v.VALOR_DESONERACAO_ICMS") " END"},
        {"cBenef_525", "NULL",
         "CASE WHEN v.ICMS_CST IN ('40', '41', '51', '45') THEN v.CODIGO_BENEFICIO_ICMS END"},
        {"cst_619", CTE_QUANDO(CTE_CST("60"), "v.ICMS_CST")},
        {"vBCSTRet_620", CTE_QUANDO(CTE_CST("60"), CTE_V2("v.ICMS_BASE_CALCULO"))},
        {"vICMSSTRet_621", CTE_QUANDO(CTE_CST("60"), CTE_V2("v.ICMS_VALOR"))},
        {"pICMSSTRet_622", CTE_QUANDO(CTE_CST("60"), CTE_V2("v.ICMS_ALIQUOTA"))},
        {"vICMSDeson_526", "NULL", CTE_QUANDO(CTE_CST("60"), CTE_V2("v.VALOR_DESONERACAO_ICMS"))},
        {"cBenef_527", "NULL", CTE_QUANDO(CTE_CST("60"), "v.CODIGO_BENEFICIO_ICMS")},
        {"cst_624", CTE_QUANDO(CTE_CST_90_MESMA_UF, "v.ICMS_CST")},
        {"pRedBC_625", CTE_QUANDO(CTE_CST_90_MESMA_UF, CTE_V2("v.ICMS_ALIQUOTA_REDUCAO"))},
        {"vBC_626", CTE_QUANDO(CTE_CST_90_MESMA_UF, CTE_V2("v.ICMS_BASE_CALCULO"))},
        {"pICMS_627", CTE_QUANDO(CTE_CST_90_MESMA_UF, CTE_V2("v.ICMS_ALIQUOTA"))},
        {"vICMS_628", CTE_QUANDO(CTE_CST_90_MESMA_UF, CTE_V2("v.ICMS_VALOR"))},
        {"vICMSDeson_528", "NULL", CTE_QUANDO(CTE_CST_90_MESMA_UF, CTE_V2("v.VALOR_DESONERACAO_ICMS"))},
        {"cBenef_529", "NULL", CTE_QUANDO(CTE_CST_90_MESMA_UF, "v.CODIGO_BENEFICIO_ICMS")},
        {"cst_630", CTE_QUANDO(CTE_CST_90_OUTRA_UF, "v.ICMS_CST")},
        {"pRedBCOutraUF_631", CTE_QUANDO(CTE_CST_90_OUTRA_UF, CTE_V2("v.ICMS_ALIQUOTA_REDUCAO"))},
        {"vBCOutraUF_632", CTE_QUANDO(CTE_CST_90_OUTRA_UF, CTE_V2("v.ICMS_BASE_CALCULO"))},
        {"pICMSOutraUF_633", CTE_QUANDO(CTE_CST_90_OUTRA_UF, CTE_V2("v.ICMS_ALIQUOTA"))},
        {"vICMSOutraUF_634", CTE_QUANDO(CTE_CST_90_OUTRA_UF, CTE_V2("v.ICMS_VALOR"))},
        {"vICMSDeson_530", "NULL", CTE_QUANDO(CTE_CST_90_OUTRA_UF, CTE_V2("v.VALOR_DESONERACAO_ICMS"))},
        {"cBenef_531", "NULL", CTE_QUANDO(CTE_CST_90_OUTRA_UF, "v.CODIGO_BENEFICIO_ICMS")},
        {"indSN_635", "CASE WHEN v.ICMS_SIMPLES_NACIONAL = 1 THEN 1 END"},
        {"infAdFisco_267", "v.OBSERVACOES_FISCO"},
        {"vCarga_671", CTE_QUANDO(CTE_NORMAL_SUBST, CTE_V2("v.VALOR_TOTAL_CARGA"))},
        {"proPred_271", CTE_QUANDO(CTE_NORMAL_SUBST, "v.PRODUTO_PREDOMINANTE")},
        {"versaoModal_636", CTE_QUANDO(CTE_NORMAL_SUBST, "v.VERSAO_MODAL")},
        {"nfat_637", CTE_QUANDO(CTE_NORMAL_SUBST, "v.NUMERO_DOCUMENTO")},
        {"vOrig_638", CTE_QUANDO(CTE_NORMAL_SUBST, CTE_V2("v.VALOR_PRESTACAO_SERVICO_TOTAL"))},
        {"vDesc_639", "NULL"},
        {"vLiq_640", CTE_QUANDO(CTE_NORMAL_SUBST, CTE_V2("v.VALOR_PRESTACAO_SERVICO_TOTAL"))},
        {"chcte_452", CTE_QUANDO(CTE_SUBST, "v.CTESUB_CH_ACESSO_CTE_ORIGINAL")},
        {"indAlteraToma_1412", "NULL", nullptr,
         "CASE WHEN " CTE_SUBST " AND EXISTS (SELECT 1 FROM KORDA_FIS.CTE S WHERE S.ID_CTE = "
         "v.ID_CTE_SUBSTITUIDO AND (NVL(S.TOMADOR_PAPEL, 0) <> NVL(v.TOMADOR_PAPEL, 0) OR "
         "NVL(S.TOMADOR_ID_ENTIDADE, 0) <> NVL(v.TOMADOR_ID_ENTIDADE, 0))) THEN 1 END"},
        {"refNFe_454",
         CTE_QUANDO(CTE_SUB_TOMADOR "CTESUB_CHV_NFE_EMITIDO_TOMADOR = 1)", "v.CTESUB_CH_ACESSO_NFE")},
        {"refCTe_463",
         CTE_QUANDO(CTE_SUB_TOMADOR "CTESUB_CHV_CTE_EMITIDO_TOMADOR = 1)", "v.CTESUB_CH_ACESSO_CTE"), nullptr,
         "NULL"},
        {"cnpj_456", CTE_QUANDO(CTE_SUB_INF, "v.CTESUB_CNPJ")},
        {"mod_457", CTE_QUANDO(CTE_SUB_INF, "v.CTESUB_MODELO_DOCUMENTO")},
        {"serie_458", CTE_QUANDO(CTE_SUB_INF, "v.CTESUB_SERIE")},
        {"nro_460", CTE_QUANDO(CTE_SUB_INF, "v.CTESUB_NUMERO_DOCUMENTO")},
        {"valor_461", CTE_QUANDO(CTE_SUB_INF, CTE_V2("v.CTESUB_VALOR_DOCUMENTO"))},
        {"dEmi_462", CTE_QUANDO(CTE_SUB_INF, CTE_DATA("v.CTESUB_DATA_EMISSAO"))},
        {"refCTeAnu_465",
         CTE_QUANDO(CTE_SUBST " AND v.CTESUB_TOMADOR_ICMS = 0", "v.CTESUB_CH_ACESSO_ANULACAO"), "NULL"},
        {"chCTe_509", CTE_QUANDO("v.TIPO_CTE = 2", "v.CTEANU_CH_ACESSO_ANULADA"), nullptr, "NULL"},
        {"dEmi_510", CTE_QUANDO("v.TIPO_CTE = 2", "v.CTEANU_DATA_DECLARA_NAO_ICMS"), nullptr, "NULL"},
        {"rntrc_305", CTE_QUANDO(CTE_NORMAL_SUBST, "v.MRODO_RNTRC")},
        {"dPrev_306", CTE_QUANDO(CTE_NORMAL_SUBST, "v.MRODO_DATA_PREVISAO_ENTREGA"), "NULL"},
        {"lota_307", CTE_QUANDO(CTE_NORMAL_SUBST, "v.MRODO_LOTACAO"), "NULL"},
        {"CIOT_1001", "v.REGISTRO_CIOT", "NULL"},
        {"xNome_354", "v.MRODO_MOTORISTA_NOME"},
        {"cpf_355", "v.MRODO_CPF"},
        {"chave_467", "v.CHAVE_ACESSO_COMPLEMENTO", "NULL"},
        {"vBCUFFim_676", CTE_QUANDO(CTE_DIFAL, CTE_V2("v.DIFA_BASE_CALC_UF_DESTINO"))},
        {"pICMSUFFim_677", CTE_QUANDO(CTE_DIFAL, CTE_V2("TO_NUMBER(v.DIFA_ALIQUOTA_UF_DESTINO)"))},
        {"pICMSInter_678", CTE_QUANDO(CTE_DIFAL, CTE_V2("v.DIFA_ALIQUOTA_INTERESTADUAL"))},
        {"pICMSInterPart_679", CTE_QUANDO(CTE_DIFAL, CTE_V2("v.DIFA_PERCENTUAL_PARTILHA"))},
        {"vICMSUFFim_680", CTE_QUANDO(CTE_DIFAL, CTE_V2("v.DIFA_VALOR_ICMS_UF_DESTINO"))},
        {"vICMSUFIni_681", CTE_QUANDO(CTE_DIFAL, CTE_V2("v.DIFA_VALOR_ICMS_UF_INICIO"))},
        {"pFCPUFFim_682", CTE_QUANDO(CTE_DIFAL, CTE_V2("v.DIFA_PERCENTUAL_COMBATE_POBRE"))},
        {"vFCPUFFim_683", CTE_QUANDO(CTE_DIFAL, CTE_V2("v.DIFA_VALOR_COMBATE_POBREZA"))},
        {"CNPJ_471", "P.CNPJ_RESP_TECNICO"},
        {"xContato_472", "P.NOME_RESP_TECNICO"},
        {"email_473", "P.EMAIL_RESP_TECNICO"},
        {"fone_474", "P.FONE_RESP_TECNICO"},
        {"idCSRT_475", CTE_QUANDO(CTE_HASH, "P.ID_CSRT_RESP_TECNICO")},
        {"hashCSRT_476", CTE_QUANDO(CTE_HASH, ":hashCSRT")},
        {"id_cte", "v.ID_CTE"},
    };
    return c;
}

// The alias quoted, so that the database reports the field id as the
// layout spells it: an unquoted one comes back in upper case.
QString alias(const char* id)
{
    // The leading space separates the name from the source expression: id_3 gives a space followed
    // by "id_3" in double quotes. The id is not escaped, so it must not contain a double quote
    // itself.
    return QStringLiteral(" \"") + QString::fromLatin1(id) + u'"';
}

// Builds the SELECT of one layout branch. versao is 200, 300 or 400, and filtro is a ready SQL
// condition on v that goes in unchanged after the :id_cte test. The filter has to match the
// version, because the column sources are chosen here in C++ and not by the database.
QString ramoCTe(int versao, const char* filtro)
{
    QStringList colunas;
    for (const CampoCTe& c : camposCTe()) {
        // Resolves the inheritance in two steps. xNome_97 has no 3.00 source, so 300 takes the
        // 2.00 one and 400 its own; versao_2 has a 3.00 source and no 4.00 one, so 400 also takes
        // v.VERSAO_MODAL.
        const char* v300 = c.v300 ? c.v300 : c.v200;
        // Falls back to the resolved v300, not to c.v300, which may itself be null.
        const char* v400 = c.v400 ? c.v400 : v300;
        // Any number other than 200 and 300 selects the 4.00 source.
        const char* fonte = versao == 200 ? c.v200 : versao == 300 ? v300 : v400;
        // Every field adds a column even when its source is NULL, which keeps the three branches
        // at equal column counts as UNION ALL requires.
        colunas << QString::fromUtf8(fonte) + alias(c.id);
    }
    // The join to the parameters is an inner one: a company without a row in KORDA_NFE.PARAMETROS
    // gets no header row at all, not merely empty technical contact fields.
    return QStringLiteral("SELECT ") + colunas.join(QStringLiteral(",\n       ")) +
           QStringLiteral("\n  FROM KORDA_FIS.V_CTE v\n  JOIN KORDA_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = "
                          "v.CODIGO_EMPRESA\n WHERE v.ID_CTE = :id_cte AND ") +
           QString::fromUtf8(filtro);
}

// One column per pair (source, id).
QString colunas(std::initializer_list<std::pair<const char*, const char*>> lista)
{
    // Hand-written counterpart of the loop in ramoCTe(), for the sub-group queries, whose columns
    // do not vary in number by layout. In each pair the source comes first and the id second, the
    // reverse of CampoCTe.
    QStringList c;
    for (const auto& [fonte, id] : lista)
        c << QString::fromUtf8(fonte) + alias(id);
    // Joining puts commas only between columns, so the caller can append FROM directly. An empty
    // list would leave a SELECT without columns.
    return c.join(QStringLiteral(",\n       "));
}

// Everything that is neither 3.00 nor 4.00 is treated as 2.00. A null VERSAO_MODAL makes NOT IN
// unknown, so it fails this test as well as the tests for the newer layouts.
#define CTE_200 "c.VERSAO_MODAL NOT IN ('3.00', '4.00')"
// The same rule as CTE_NORMAL_SUBST, written for the alias c that the sub-group queries give the
// CT-e, where the header query uses v.
#define CTE_TIPO_NS "NVL(c.TIPO_CTE, 0) IN (0, 3)"
// A null service counts as 0 and is admitted. Service 4 is picked up by TagsCTeDocMultimodal()
// instead, so a CT-e never gets keys from both that query and CteDocAnterior().
#define CTE_SERVICO_DOC "NVL(c.TIPO_SERVICO, 0) NOT IN (3, 4)"

// The party of a role (0 sender, 1 shipper, 2 receiver, 3 recipient, 4 taker): one of its columns.
QString parte(const QString& papel, const char* rem, const char* exp, const char* rec, const char* dest,
              const char* tom)
{
    // papel is an SQL expression, not a value, so the database picks the party for each row. A
    // null role or one outside 0 to 4 gives null. The column names are read from the alias c,
    // which must therefore be a source that has the party columns, such as V_CTE.
    return QStringLiteral(
               "CASE %1 WHEN 0 THEN c.%2 WHEN 1 THEN c.%3 WHEN 2 THEN c.%4 WHEN 3 THEN c.%5 WHEN 4 "
               "THEN c.%6 END")
        .arg(papel, QString::fromLatin1(rem), QString::fromLatin1(exp), QString::fromLatin1(rec),
             QString::fromLatin1(dest), QString::fromLatin1(tom));
}

// Writes the four issuer columns, number, state registration, state and name, for the party in the
// given role. cnpjReserva is an SQL expression used when that party has neither CNPJ nor CPF; pass
// the text NULL for no reserve.
QString emissorDoPapel(const QString& papel, const QString& cnpjReserva)
{
    // The nested NVL sets the order of preference: the CNPJ, then the CPF, then the reserve. A
    // sender with just a CPF and role 0 thus puts the CPF into CNPJ_284.
    const QString cnpj =
        QStringLiteral("NVL(NVL(") +
        parte(papel, "REMETENTE_CNPJ", "EXPEDIDOR_CNPJ", "RECEBEDOR_CNPJ", "DESTINATARIO_CNPJ",
              "TOMADOR_CNPJ") +
        QStringLiteral(", ") +
        parte(papel, "REMETENTE_CPF", "EXPEDIDOR_CPF", "RECEBEDOR_CPF", "DESTINATARIO_CPF", "TOMADOR_CPF") +
        QStringLiteral("), ") + cnpjReserva + u')';
    // These aliases are unquoted, so the database sees them in upper case; CTeDocAnteriorEmissor()
    // gives them their final spelling. Their order must stay number, registration, state, name,
    // because UNION ALL pairs them by position with its third source.
    return cnpj + QStringLiteral(" CNPJ_284, ") +
           parte(papel, "REMETENTE_INSCRICAO_ESTADUAL", "EXPEDIDOR_INSCRICAO_ESTADUAL",
                 "RECEBEDOR_INSCRICAO_ESTADUAL", "DESTINATARIO_INSCRI_ESTADUAL",
                 "TOMADOR_INSCRICAO_ESTADUAL") +
           QStringLiteral(" IE_286, ") +
           parte(papel, "REMETENTE_UF", "EXPEDIDOR_UF", "RECEBEDOR_UF", "DESTINATARIO_UF", "TOMADOR_UF") +
           QStringLiteral(" UF_287, ") +
           parte(papel, "REMETENTE_RAZAO_SOCIAL", "EXPEDIDOR_RAZAO_SOCIAL", "RECEBEDOR_RAZAO_SOCIAL",
                 "DESTINATARIO_RAZAO_SOCIAL", "TOMADOR_RAZAO_SOCIAL") +
           QStringLiteral(" XNOME_288");
}

// The previous documents' keys of the CT-e (its trip order's, or its own
// without trip order) for the services the filter admits.
QString chavesAnteriores(const char* campo, const char* servico)
{
    // The two halves exclude each other: the first joins on the trip order, which needs a non-null
    // id, and the second demands a null one. Keys recorded on the CT-e itself are therefore
    // ignored once it has a trip order. %2 stands in both halves, so the service filter applies to
    // each.
    return QStringLiteral("SELECT DA.CHAVE_ACESSO \"%1\", c.ID_CTE \"ID_CTE\"\n"
                          "  FROM KORDA_FIS.CTE c\n"
                          "  JOIN KORDA_FIS.VIAGEM_PEDIDO_DOCANTERIOR DA ON DA.ID_CTE_VIAGEM_PEDIDO = "
                          "c.ID_CTE_VIAGEM_PEDIDO\n"
                          " WHERE c.ID_CTE = :id_cte AND DA.CHAVE_ACESSO IS NOT NULL AND %2\n"
                          "UNION ALL\n"
                          "SELECT DA.CHAVE_ACESSO, c.ID_CTE\n"
                          "  FROM KORDA_FIS.CTE c\n"
                          "  JOIN KORDA_FIS.CTE_DOCANTERIOR DA ON DA.ID_CTE = c.ID_CTE\n"
                          " WHERE c.ID_CTE = :id_cte AND c.ID_CTE_VIAGEM_PEDIDO IS NULL AND DA.CHAVE_ACESSO "
                          "IS NOT NULL AND %2")
        .arg(QString::fromLatin1(campo), QString::fromLatin1(servico));
}

} // namespace

// The header row of one CT-e. The three filters do not overlap, so the UNION ALL cannot return a
// CT-e twice because of its version; one with a null VERSAO_MODAL gets no row.
QString TagsCTe()
{
    // The first branch names the result columns. The names :id_cte and :hashCSRT occur in every
    // branch, so they need a value even though a single branch can match: a CT-e in 4.00 finds
    // nothing in the first two and gets its row from the third.
    return ramoCTe(200, "v.VERSAO_MODAL NOT IN ('3.00', '4.00')") + QStringLiteral("\nUNION ALL\n") +
           ramoCTe(300, "v.VERSAO_MODAL = '3.00'") + QStringLiteral("\nUNION ALL\n") +
           ramoCTe(400, "v.VERSAO_MODAL = '4.00'");
}

// One row per invoice of model 1, 4 or 55, in id order. Models 1 and 4 fill the invoice data and
// leave the key null; model 55 does the opposite, so each row describes one kind of document. CT-e
// types 1 and 2 return nothing, and a null type counts as 0.
QString TagsCTeInfNFe()
{
// As the WHERE clause admits just 1, 4 and 55, "not 55" here means model 1 or 4. A model added to
// that list would fall under this test too.
#define CTE_NF "d.MODELO_DOCUMENTO <> 55"
// The pickup address goes out per invoice in the 2.00 layout alone and needs the invoice's own
// flag. The header's pickup fields, cnpj_217 to uf_226, likewise become NULL from 3.00 on.
#define CTE_RET CTE_NF " AND " CTE_200 " AND d.RETIRADA_DIFERENTE = 1"
    // The model is padded to two digits as text, so model 1 comes out as 01.
    return QStringLiteral("SELECT ") +
           colunas({
               {"CASE WHEN " CTE_NF " THEN LPAD(d.MODELO_DOCUMENTO, 2, '0') END", "mod_605"},
               {"CASE WHEN " CTE_NF " THEN d.SERIE END", "serie_132"},
               {"CASE WHEN " CTE_NF " THEN d.NUMERO END", "nDoc_133"},
               {"CASE WHEN " CTE_NF " THEN " CTE_DATA("d.DATA_EMISSAO") " END", "dEmi_134"},
               {"CASE WHEN " CTE_NF " THEN " CTE_V2("d.BASE_CALCULO_ICMS") " END", "vBC_135"},
               {"CASE WHEN " CTE_NF " THEN " CTE_V2("d.VALOR_ICMS") " END", "vICMS_136"},
               {"CASE WHEN " CTE_NF " THEN " CTE_V2("d.BASE_CALCULO_ICMS_ST") " END", "vBCST_137"},
               {"CASE WHEN " CTE_NF " THEN " CTE_V2("d.VALOR_ICMS_ST") " END", "vST_138"},
               {"CASE WHEN " CTE_NF " THEN " CTE_V2("d.VALOR_TOTAL_PRODUTOS") " END", "vProd_139"},
               {"CASE WHEN " CTE_NF " THEN " CTE_V2("d.VALOR_TOTAL") " END", "vNF_140"},
               {"CASE WHEN " CTE_NF " THEN d.CODIGO_NATUREZA_OPERACAO END", "nCFOP_141"},
               {"CASE WHEN " CTE_RET " THEN d.RETIRADA_CNPJ END", "cnpj_145"},
               {"CASE WHEN " CTE_RET " THEN d.RETIRADA_RAZAO_SOCIAL END", "xNome_147"},
               {"CASE WHEN " CTE_RET " THEN d.RETIRADA_ENDERECO END", "xLgr_148"},
               {"CASE WHEN " CTE_RET " THEN d.RETIRADA_NUMERO END", "nro_149"},
               {"CASE WHEN " CTE_RET " THEN d.RETIRADA_BAIRRO END", "xBairro_151"},
               {"CASE WHEN " CTE_RET " THEN d.RETIRADA_CIDADE_COD_IBGE END", "cMun_152"},
               {"CASE WHEN " CTE_RET " THEN d.RETIRADA_CIDADE END", "xMun_153"},
               {"CASE WHEN " CTE_RET " THEN d.RETIRADA_UF END", "uf_154"},
               {"CASE WHEN d.MODELO_DOCUMENTO = 55 THEN d.NFE_CHAVE_ACESSO END", "chave_156"},
               {"CASE WHEN d.MODELO_DOCUMENTO = 55 THEN d.NFE_PIN END", "pin_157"},
               {"0", "chave"},
           }) +
           QStringLiteral(
               "\n  FROM KORDA_FIS.CTE_DOCUMENTO d\n  JOIN KORDA_FIS.CTE c ON c.ID_CTE = d.ID_CTE\n"
               " WHERE c.ID_CTE = :id_cte AND d.MODELO_DOCUMENTO IN (1, 4, 55)\n"
               "   AND NVL(c.TIPO_CTE, 0) NOT IN (1, 2) AND " CTE_SERVICO_DOC "\n"
               " ORDER BY d.ID_CTE_DOCUMENTO");
#undef CTE_RET
#undef CTE_NF
}

// The counterpart of TagsCTeInfNFe() for models 0, 10 and 99; the two model lists do not overlap,
// so a document appears in one of them at most. Type 2 is admitted here and excluded there.
QString TagsCTeInfOutros()
{
    // Model 0 becomes 00 through the padding. Only model 99 gets a description; for the others
    // descOutros_160 is null.
    return QStringLiteral("SELECT ") +
           colunas({
               {"LPAD(d.MODELO_DOCUMENTO, 2, '0')", "tpDoc_159"},
               {"CASE WHEN d.MODELO_DOCUMENTO = 99 THEN 'Outros' END", "descOutros_160"},
               {"d.NUMERO", "nDoc_161"},
               {CTE_DATA("d.DATA_EMISSAO"), "dEmi_162"},
               {CTE_V2("d.VALOR_TOTAL"), "vDocFisc_163"},
               {CTE_DATA("d.DATA_PREVISAO_ENTREGA"), "dPrev_801"},
               {"0", "chave"},
           }) +
           QStringLiteral(
               "\n  FROM KORDA_FIS.CTE_DOCUMENTO d\n  JOIN KORDA_FIS.CTE c ON c.ID_CTE = d.ID_CTE\n"
               " WHERE c.ID_CTE = :id_cte AND d.MODELO_DOCUMENTO IN (0, 10, 99)\n"
               "   AND NVL(c.TIPO_CTE, 0) <> 1 AND " CTE_SERVICO_DOC "\n"
               " ORDER BY d.ID_CTE_DOCUMENTO");
}

// The components of the service price, one row each. Type 1 is left out because a complement's
// components come from TagsCTeComplementoCompPrest().
QString TagsCTeCompPrest()
{
    // The name is cut to 15 characters. The LEFT JOIN keeps a component whose material is not
    // found, so its value still goes out, with a null name.
    return QStringLiteral("SELECT ") +
           colunas(
               {{"SUBSTR(m.NOME, 1, 15)", "xNome_231"}, {CTE_V2("s.VALOR"), "vComp_232"}, {"0", "chave"}}) +
           QStringLiteral(
               "\n  FROM KORDA_FIS.CTE_SERVICO_COMPONENTE s\n  JOIN KORDA_FIS.CTE c ON c.ID_CTE = "
               "s.ID_CTE\n  LEFT JOIN KORDA_MAT.MATERIAL m ON m.CODIGO_MATERIAL = s.CODIGO_MATERIAL\n"
               " WHERE c.ID_CTE = :id_cte AND NVL(c.TIPO_CTE, 0) <> 1\n"
               " ORDER BY s.ID_CTE_SERVICO_COMPONENTE");
}

// One row per cargo measure, for CT-e types 0 and 3 only.
QString TagsCTeCarga()
{
    // The measure type registered for the unit wins, and the cargo row's own is used when the view
    // has none; the LEFT JOIN is what allows that fallback. The view has to give one row per unit,
    // since a second one would repeat the cargo line.
    return QStringLiteral("SELECT ") +
           colunas({{"g.CODIGO_UNIDADE_MEDIDA", "cUnid_274"},
                    {"NVL(t.TIPO_MEDIDA, g.TIPO_MEDIDA)", "tpMed_275"},
                    {CTE_V4("g.QUANTIDADE"), "qCarga_276"},
                    {"0", "chave"}}) +
           QStringLiteral("\n  FROM KORDA_FIS.CTE_CARGA g\n  JOIN KORDA_FIS.CTE c ON c.ID_CTE = g.ID_CTE\n"
                          "  LEFT JOIN KORDA_FIS.V_CTE_TIPO_MEDIDA t ON t.CODIGO_UNIDADE_MEDIDA = "
                          "g.CODIGO_UNIDADE_MEDIDA\n"
                          " WHERE c.ID_CTE = :id_cte AND " CTE_TIPO_NS "\n ORDER BY g.ID_CTE_CARGA");
}

// Insurance rows exist only for the 2.00 layout; for 3.00 and 4.00 the filter returns none, so the
// query can be opened whatever the version.
QString TagsCTeSeguro()
{
    // The endorsement number goes out for type 0 but not for type 3, although the row itself is
    // returned for both. A cargo value of zero or null leaves vCarga_675 null instead of 0.00.
    return QStringLiteral("SELECT ") +
           colunas(
               {{"s.RESPONSAVEL_SEGURO", "respSeg_299"},
                {"s.NOME_SEGURADORA", "xSeg_300"},
                {"s.NUMERO_APOLICE", "nApol_301"},
                {"CASE WHEN NVL(c.TIPO_CTE, 0) = 0 THEN s.NUMERO_AVERBACAO END", "nAver_302"},
                {"CASE WHEN NVL(s.VALOR_CARGA, 0) <> 0 THEN " CTE_V2("s.VALOR_CARGA") " END", "vCarga_675"},
                {"0", "chave"}}) +
           QStringLiteral("\n  FROM KORDA_FIS.CTE_SEGURO s\n  JOIN KORDA_FIS.CTE c ON c.ID_CTE = s.ID_CTE\n"
                          " WHERE c.ID_CTE = :id_cte AND " CTE_TIPO_NS " AND " CTE_200 "\n"
                          " ORDER BY s.ID_CTE_SEGURO");
}

// The distinct issuers of the previous documents, collected from three sources that exclude each
// other: the trip order, the CT-e's own documents with an issuer role, and its own documents
// without one. A new source must supply the same six columns in the same order.
QString CTeDocAnteriorEmissor()
{
    // With a trip order the role comes from that order and there is no reserve for the number. If
    // the order has no role this source gives no row, and the other two do not step in because
    // they require a CT-e without trip order. V_CTE is read here because parte() needs the party
    // columns.
    const QString comPedido =
        QStringLiteral("SELECT ") +
        emissorDoPapel(QStringLiteral("vp.EMISSOR_DOC_ANTERIOR_PAPEL"), QStringLiteral("NULL")) +
        QStringLiteral(
            ", c.ID_CTE, DA.ID_VIAGEM_PEDIDO_DOCANTERIOR ORDEM\n"
            "  FROM KORDA_FIS.V_CTE c\n"
            "  JOIN KORDA_FIS.CTE_VIAGEM_PEDIDO vp ON vp.ID_CTE_VIAGEM_PEDIDO = c.ID_CTE_VIAGEM_PEDIDO\n"
            "  JOIN KORDA_FIS.VIAGEM_PEDIDO_DOCANTERIOR DA ON DA.ID_CTE_VIAGEM_PEDIDO = "
            "vp.ID_CTE_VIAGEM_PEDIDO\n"
            " WHERE c.ID_CTE = :id_cte AND DA.CHAVE_ACESSO IS NOT NULL\n"
            "   AND vp.EMISSOR_DOC_ANTERIOR_PAPEL IS NOT NULL AND " CTE_SERVICO_DOC);
    // Without a trip order the role on the CT-e applies, and the issuer's CNPJ inside the access
    // key is the reserve. It occupies characters 7 to 20, after the state code and the year and
    // month: a key starting 35240111222333000181 gives 11222333000181.
    const QString comPapel =
        QStringLiteral("SELECT ") +
        emissorDoPapel(QStringLiteral("c.EMISSOR_DOC_ANTERIOR_PAPEL"),
                       QStringLiteral("SUBSTR(DA.CHAVE_ACESSO, 7, 14)")) +
        QStringLiteral(
            ", c.ID_CTE, DA.ID_CTE_DOCANTERIOR ORDEM\n"
            "  FROM KORDA_FIS.V_CTE c\n"
            "  JOIN KORDA_FIS.CTE_DOCANTERIOR DA ON DA.ID_CTE = c.ID_CTE\n"
            " WHERE c.ID_CTE = :id_cte AND c.ID_CTE_VIAGEM_PEDIDO IS NULL AND DA.CHAVE_ACESSO IS NOT NULL\n"
            "   AND c.EMISSOR_DOC_ANTERIOR_PAPEL IS NOT NULL AND " CTE_SERVICO_DOC);
    // With no role at all, the key's CNPJ identifies the issuer and the registered entity supplies
    // the rest. The LEFT JOIN keeps an issuer that is not registered, with just its number. Party
    // columns are not needed, so the table CTE is enough.
    const QString pelaChave = QStringLiteral(
        "SELECT SUBSTR(DA.CHAVE_ACESSO, 7, 14) CNPJ_284, e.RG_INSCRICAO IE_286, e.UF UF_287, e.NOME "
        "XNOME_288,\n"
        "       c.ID_CTE, DA.ID_CTE_DOCANTERIOR ORDEM\n"
        "  FROM KORDA_FIS.CTE c\n"
        "  JOIN KORDA_FIS.CTE_DOCANTERIOR DA ON DA.ID_CTE = c.ID_CTE\n"
        "  LEFT JOIN KORDA_VEN.ENTIDADE e ON KORDA.SO_NUMERO(e.CPF_CNPJ) = SUBSTR(DA.CHAVE_ACESSO, 7, 14)\n"
        " WHERE c.ID_CTE = :id_cte AND c.ID_CTE_VIAGEM_PEDIDO IS NULL AND DA.CHAVE_ACESSO IS NOT NULL\n"
        "   AND c.EMISSOR_DOC_ANTERIOR_PAPEL IS NULL AND " CTE_SERVICO_DOC);
    // The grouping folds several documents of one issuer into one row, and MIN(ORDEM) places it by
    // its first document: with issuer A on documents 5 and 9 and issuer B on 7, A comes first. The
    // outer aliases are quoted to turn XNOME_288 back into xNome_288. Rows that differ in any of
    // the four issuer columns stay separate.
    return QStringLiteral("SELECT CNPJ_284 \"CNPJ_284\", IE_286 \"IE_286\", UF_287 \"UF_287\", XNOME_288 "
                          "\"xNome_288\", ID_CTE \"ID_CTE\"\n  FROM (") +
           comPedido + QStringLiteral("\n UNION ALL\n") + comPapel + QStringLiteral("\n UNION ALL\n") +
           pelaChave +
           QStringLiteral(") x\n GROUP BY CNPJ_284, IE_286, UF_287, XNOME_288, ID_CTE\n ORDER BY MIN(ORDEM)");
}

// Returns the keys of all previous documents of the CT-e without saying which issuer each belongs
// to; CTeDocAnteriorEmissor() lists the issuers separately under the same service filter.
QString CteDocAnterior()
{
    return chavesAnteriores("chCTe_1410", CTE_SERVICO_DOC);
}

// The same keys under another field id, for service 4 alone. A null service counts as 0 and
// returns nothing.
QString TagsCTeDocMultimodal()
{
    return chavesAnteriores("ChCTeMultimodal_1415", "NVL(c.TIPO_SERVICO, 0) = 4");
}

// The CT-es that a type 1 CT-e complements. The first half lists the rows of CTE_COMPLEMENTO in
// chave_467; the second adds one row with chCTE_1414 from layout 4 on, the field that the header's
// 4.00 branch leaves NULL.
QString TagsCTeComplemento()
{
    // Each half puts NULL in the other's field, so a row fills one of the two keys.
    // id_cte_complemento is the value for TagsCTeComplementoCompPrest(); it is null in the second
    // half, and a null id matches no component. The version test reads the first digit: '4.00'
    // gives 4 and passes, '3.00' gives 3 and does not.
    return QStringLiteral("SELECT ") +
           colunas({{"k.CHAVE_ACESSO_COMPLEMENTO", "chave_467"},
                    {"NULL", "chCTE_1414"},
                    {"k.ID_CTE_COMPLEMENTO", "id_cte_complemento"}}) +
           QStringLiteral(
               "\n  FROM KORDA_FIS.CTE_COMPLEMENTO k\n  JOIN KORDA_FIS.CTE c ON c.ID_CTE = k.ID_CTE\n"
               " WHERE c.ID_CTE = :id_cte AND c.TIPO_CTE = 1\n"
               "UNION ALL\n"
               "SELECT NULL, c.CHAVE_ACESSO_COMPLEMENTO, NULL\n"
               "  FROM KORDA_FIS.V_CTE c\n"
               " WHERE c.ID_CTE = :id_cte AND c.TIPO_CTE = 1\n"
               "   AND TO_NUMBER(SUBSTR(c.VERSAO_MODAL, 1, 1)) >= 4");
}

// Runs once per complement rather than per CT-e: its parameter is the id_cte_complemento of a row
// from TagsCTeComplemento(). It has no type filter of its own because that query already admits
// type 1 alone.
QString TagsCTeComplementoCompPrest()
{
    // A component with an unknown material keeps its row and value, with a null name, thanks to
    // the LEFT JOIN.
    return QStringLiteral("SELECT ") +
           colunas({{"m.NOME", "xNome_471"}, {CTE_V2("k.VALOR"), "vComp_472"}, {"0", "chave"}}) +
           QStringLiteral("\n  FROM KORDA_FIS.CTE_COMPLEMENTO_COMPONENTE k\n"
                          "  LEFT JOIN KORDA_MAT.MATERIAL m ON m.CODIGO_MATERIAL = k.CODIGO_MATERIAL\n"
                          " WHERE k.ID_CTE_COMPLEMENTO = :id_cte_complemento\n"
                          " ORDER BY k.ID_CTE_COMPLEMENTO_COMPONENTE");
}

// Toll voucher rows, for CT-e types 0 and 3 in the 2.00 layout; the newer layouts get none.
QString TagsCTeValePedagio()
{
    // Both numbers are padded on the left with spaces, not zeros, to 14 characters: 11 digits come
    // out after three spaces. A null number stays null.
    return QStringLiteral("SELECT ") +
           colunas({{"LPAD(KORDA.SO_NUMERO(p.CNPJ_FORNECEDOR), 14, ' ')", "CNPJForn_1002"},
                    {"p.NUMERO_COMPROVANTE", "nCompra_1003"},
                    {"LPAD(KORDA.SO_NUMERO(p.CNPJ_PAGAMENTO), 14, ' ')", "CNPJPg_1004"},
                    {"0", "chave"}}) +
           QStringLiteral(
               "\n  FROM KORDA_FIS.CTE_VALE_PEDAGIO p\n  JOIN KORDA_FIS.CTE c ON c.ID_CTE = p.ID_CTE\n"
               " WHERE c.ID_CTE = :id_cte AND " CTE_TIPO_NS " AND " CTE_200 "\n"
               " ORDER BY p.ID_CTE_VALE_PEDAGIO");
}

QString TagsCTeVeiculos()
{
// These three macros serve this query alone and are undefined again after it. This one leaves a
// field null outside 2.00.
#define CTE_V200(x) "CASE WHEN " CTE_200 " THEN " x " END"
// Nests the ownership test inside the version test, so owner data needs both the 2.00 layout and a
// vehicle marked 'T'. Within it the owner's type decides between CPF_344 and CNPJ_345, so at most
// one of them is filled.
#define CTE_TERC(x) CTE_V200("CASE WHEN w.TIPO_PROPRIEDADE_VEICULO = 'T' THEN " x " END")
// The versions are listed one by one, so a further layout would have to be added here and in
// CTE_200, which would otherwise take it for 2.00.
#define CTE_V300(x) "CASE WHEN c.VERSAO_MODAL IN ('3.00', '4.00') THEN " x " END"
    // The limit of four rows is applied in this inner query, so the outer sort arranges the rows
    // already kept.
    const QString interna =
        QStringLiteral("SELECT ") +
        colunas({
            {CTE_V200("w.CODIGO_EQUIPAMENTO"), "cInt_332"},
            {CTE_V200("LPAD(w.RENAVAM, 9, '0')"), "renavam_333"},
            {CTE_V200("w.PLACA_VEICULO"), "placa_334"},
            {CTE_V200("NVL(w.TARA_KG, 0)"), "tara_335"},
            {CTE_V200("NVL(w.CAPACIDADE_KG, 0)"), "capKG_336"},
            {CTE_V200("NVL(w.CAPACIDADE_M3, 0)"), "capM3_337"},
            {CTE_V200("w.TIPO_PROPRIEDADE_VEICULO"), "tpProp_338"},
            {CTE_V200("CASE WHEN NVL(w.TIPO_RODADO, '00') = '00' THEN 1 ELSE 0 END"), "tpVeic_339"},
            {CTE_V200("NVL(w.TIPO_RODADO, '00')"), "tpRod_340"},
            {CTE_V200("NVL(w.TIPO_CARROCERIA, '00')"), "tpCar_341"},
            {CTE_V200("w.UF"), "uf_342"},
            {CTE_TERC(
                 "CASE WHEN w.PROPRIETARIO_TIPO = 'F' THEN LPAD(KORDA.SO_NUMERO(w.PROPRIETARIO_CPF_CNPJ), "
                 "11, '0') END"),
             "CPF_344"},
            {CTE_TERC(
                 "CASE WHEN w.PROPRIETARIO_TIPO = 'J' THEN LPAD(KORDA.SO_NUMERO(w.PROPRIETARIO_CPF_CNPJ), "
                 "14, '0') END"),
             "CNPJ_345"},
            {CTE_TERC("LPAD(w.PROPRIETARIO_RNTRC, 8, '0')"), "RNTRC_346"},
            {CTE_TERC("w.PROPRIETARIO_NOME"), "xNome_347"},
            {CTE_TERC("CASE WHEN UPPER(TRIM(w.PROPRIETARIO_IE)) = 'ISENTO' THEN 'ISENTO' ELSE "
                      "KORDA.SO_NUMERO(w.PROPRIETARIO_IE) END"),
             "IE_348"},
            {CTE_TERC("w.PROPRIETARIO_UF"), "UF_349"},
            {CTE_TERC("2"), "tpProp_350"},
            {CTE_V300("'PLACA'"), "xCampo_89"},
            {CTE_V300("w.PLACA_VEICULO"), "xTexto_90"},
            {"w.ID_CTE_VEICULO", "ID_CTE_VEICULO"},
        }) +
        QStringLiteral("\n  FROM KORDA_FIS.CTE_VEICULO w\n  JOIN KORDA_FIS.CTE c ON c.ID_CTE = w.ID_CTE\n"
                       " WHERE c.ID_CTE = :id_cte AND " CTE_TIPO_NS " AND ROWNUM <= 4");
#undef CTE_V300
#undef CTE_TERC
#undef CTE_V200
    // In 2.00 a vehicle with TIPO_RODADO '00' or null has tpVeic_339 = 1 and comes before those
    // with 0. In the newer layouts that column is null in every row, so the vehicle id alone sets
    // the order. The names must stay quoted to match the inner aliases.
    return QStringLiteral("SELECT * FROM (") + interna +
           QStringLiteral(") x\n ORDER BY \"tpVeic_339\" DESC, \"ID_CTE_VEICULO\"");
}

// One row per driver, in id order, for types 0 and 3. As with the vehicles, the layout decides
// which columns are filled, and the unused ones stay null.
QString TagsCTeMotoristas()
{
    // In 2.00 the driver goes out as name and CPF, the latter padded with zeros to 11 digits, so
    // 10 digits gain one in front. From 3.00 on the name goes out under the label MOTORISTA, in
    // the same field pair that carries PLACA for a vehicle.
    return QStringLiteral("SELECT ") +
           colunas({
               {"CASE WHEN " CTE_200 " THEN m.NOME END", "xNome_354"},
               {"CASE WHEN " CTE_200 " THEN LPAD(KORDA.SO_NUMERO(m.CPF), 11, '0') END", "CPF_355"},
               {"CASE WHEN c.VERSAO_MODAL IN ('3.00', '4.00') THEN 'MOTORISTA' END", "xCampo_89"},
               {"CASE WHEN c.VERSAO_MODAL IN ('3.00', '4.00') THEN m.NOME END", "xTexto_90"},
               {"m.ID_CTE_MOTORISTA", "ID_CTE_MOTORISTA"},
           }) +
           QStringLiteral(
               "\n  FROM KORDA_FIS.CTE_MOTORISTA m\n  JOIN KORDA_FIS.CTE c ON c.ID_CTE = m.ID_CTE\n"
               " WHERE c.ID_CTE = :id_cte AND " CTE_TIPO_NS "\n ORDER BY m.ID_CTE_MOTORISTA");
}

// The taker's name and e-mail addresses, one row per address of type 'FA' in id order. The two
// DECODEs must treat the roles alike, or the label would not match the entity: 0 to 3 select a
// party, and anything else, null included, falls to the separate taker.
QString EnvEmail()
{
    // The address type is tested in the join and not in WHERE, so a taker without such an address
    // still returns one row, with a null EMAIL. A CT-e whose taker has no entity id returns no
    // row.
    return QStringLiteral(
        "SELECT DECODE(c.TOMADOR_PAPEL, 0, 'Remetente', 1, 'Expedidor', 2, 'Recebedor', 3, 'Destinatario', "
        "'Tomador') PAPEL,\n"
        "       e.ID_ENTIDADE, e.NOME, m.EMAIL\n"
        "  FROM KORDA_FIS.CTE c\n"
        "  JOIN KORDA_VEN.ENTIDADE e ON e.ID_ENTIDADE = DECODE(c.TOMADOR_PAPEL, 0, c.REMETENTE_ID_ENTIDADE, "
        "1, "
        "c.EXPEDIDOR_ID_ENTIDADE,\n"
        "       2, c.RECEBEDOR_ID_ENTIDADE, 3, c.DESTINATARIO_ID_ENTIDADE, c.TOMADOR_ID_ENTIDADE)\n"
        "  LEFT JOIN KORDA_VEN.ENTIDADE_EMAIL m ON m.ID_ENTIDADE = e.ID_ENTIDADE AND m.TIPO_MAIL = 'FA'\n"
        " WHERE c.ID_CTE = :id_cte\n"
        " ORDER BY m.ID_ENTIDADE_EMAIL");
}

} // namespace cte_tx2_sql
