/*
 * Supplies the SQL, login and text clean-up behind the SAT client's coupon output. Constructing a
 * TF_SAT loads seven queries with fixed texts and puts the login cookie on the HTTP client;
 * nothing is opened, so callers bind the coupon or point-of-sale parameter and open the query they
 * need. An open tag query then goes to GerarTags, which turns its columns into document fields
 * under the SAT policy. The column aliases and the place of FIM in each select list are therefore
 * part of the output format. The login override is process-wide state and must be set before the
 * object is built, because the login is read once, in the constructor.
 */
#include "module/fiscal_docs/U_F_SAT.h"

#include "module/edoc_manager/core/U_eDoc_Auxiliares.h"
#include "module/edoc_manager/core/U_eDoc_TX2.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/db/Field.h"

#include <QSettings>

#include <optional>

// Starts null, and the TF_SAT constructor does not assign it: whoever creates the instance sets
// this pointer and clears it again.
TF_SAT* F_SAT = nullptr;

namespace {

// Holds the login override shared by DefineLoginSAT, which writes through the returned reference,
// and LoginSAT, which reads it. An empty optional means that no override is in force and the
// settings apply.
std::optional<TLoginSAT>& LoginDefinido()
{
    // A function-local static is built on the first call, so the override can be used during the
    // start-up of other global objects too.
    static std::optional<TLoginSAT> login;
    return login;
}

// De and Para are read as pairs by position: the character at index i of De becomes the one at
// index i of Para. For example ç, at index 1, becomes c. A character added here needs its partner
// at the same index of the other table, or every later pair shifts. Letters not listed, such as ñ
// or ö, pass through unchanged.
constexpr char16_t De[] = u"áçéíóúàèìòùâêîôûãõëüÁÇÉÍÓÚÀÈÌÒÙÂÊÎÔÛÃÕËÜºª";
// Has to stay as long as De, since ReplaceCaracteres indexes it with positions found there without
// a further range check. The two final dots belong to º and ª.
constexpr char16_t Para[] = u"aceiouaeiouaeiouaoeuACEIOUAEIOUAEIOUAOEU..";

// One row per coupon with its point of sale, company parameters and customer address. Only the
// join to PDV is mandatory; the others are left joins, so a coupon without customer, property or
// parameters still returns its row with nulls in those columns. CIDADE is joined twice, as CIC
// through the customer's CEP and as CIP through the property's, and the CASE columns choose
// between them by ID_PROPRIEDADE_RURAL. INFORMADO_CLIENTE is 0 only for a CPF of eleven zeros; a
// null CPF falls to ELSE and gives 1. The parameter here is :id_cupom, while the tag queries use
// :P_ID_CUPOM.
constexpr char16_t SQLCupom[] =
    u"SELECT C.SEQUENCIAL_PDV, C.NUMERO_CUPOM, C.CHAVE_ACESSO, C.SITUACAO, C.CRIACAO_USER, "
    u"C.TIPO_EMISSAO_NFCE,\n"
    u"       P.NFCE_IMPRESSORA, P.SAT_SERIE, P.SAT_PORTA, P.SAT_IP, P.SAT_VERSAO, P.SAT_SIGN_AC, "
    u"P.FORMA_IMPRESSAO,\n"
    u"       PA.SAT_DELIMITADOR, PA.CNPJ_SOFTWARE_HOUSE, PE.SAT_ID_MODELO_DOCUMENTO,\n"
    u"       CASE WHEN C.CPF = '00000000000' THEN 0 ELSE 1 END INFORMADO_CLIENTE,\n"
    u"       CASE WHEN C.ID_PROPRIEDADE_RURAL IS NOT NULL THEN PR.ENDERECO ELSE CL.ENDERECO END CLI_END,\n"
    u"       CASE WHEN C.ID_PROPRIEDADE_RURAL IS NOT NULL THEN PR.BAIRRO ELSE CL.BAIRRO END CLI_BAIRRO,\n"
    u"       INITCAP(CASE WHEN C.ID_PROPRIEDADE_RURAL IS NOT NULL THEN CIP.NOME ELSE CIC.NOME END) "
    u"CLI_MUNI,\n"
    u"       CASE WHEN C.ID_PROPRIEDADE_RURAL IS NOT NULL THEN CIP.UF ELSE CIC.UF END CLI_UF\n"
    u"  FROM KORDA_PDV.CUPOM C\n"
    u"  JOIN KORDA_PDV.PDV P ON P.SEQUENCIAL_PDV = C.SEQUENCIAL_PDV\n"
    u"  LEFT JOIN KORDA_PDV.PARAMETROS PA ON PA.CODIGO_EMPRESA = C.CODIGO_EMPRESA\n"
    u"  LEFT JOIN KORDA_PDV.PARAMETRO_EMPRESA PE ON PE.CODIGO_EMPRESA = C.CODIGO_EMPRESA\n"
    u"  LEFT JOIN KORDA_PDV.CLIENTE CL ON CL.ID_CLIENTE = C.ID_CLIENTE\n"
    u"  LEFT JOIN KORDA_PDV.CEP CEC ON CEC.CEP = CL.CEP\n"
    u"  LEFT JOIN KORDA_PDV.CIDADE CIC ON CIC.ID_CIDADE = CEC.ID_CIDADE\n"
    u"  LEFT JOIN KORDA_PDV.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = C.ID_PROPRIEDADE_RURAL\n"
    u"  LEFT JOIN KORDA_PDV.CEP CEP ON CEP.CEP = PR.CEP\n"
    u"  LEFT JOIN KORDA_PDV.CIDADE CIP ON CIP.ID_CIDADE = CEP.ID_CIDADE\n"
    u" WHERE C.ID_CUPOM = :id_cupom";

// A coupon "without customer" has the CPF of zeros; the address then is
// the rural property's when the coupon has one, the customer's otherwise.
constexpr char16_t SQLTagsSAT[] =
    u"SELECT TRIM(P.SAT_VERSAO) \"versaoDadosEnt_A03\",\n"
    u"       CASE WHEN PA.IDENTIFICACAO_AMBIENTE_NFCE = 2 THEN '22222222222222' ELSE PA.CNPJ_SOFTWARE_HOUSE "
    u"END\n"
    u"         \"CNPJ_B11\",\n"
    u"       TRIM(P.SAT_SIGN_AC) \"signAC_B12\",\n"
    u"       LPAD(P.SEQUENCIAL_PDV, 3, '0') \"numeroCaixa_B14\",\n"
    u"       CASE WHEN PA.IDENTIFICACAO_AMBIENTE_NFCE = 2 THEN '11111111111111'\n"
    u"            ELSE LPAD(KORDA.SO_NUMERO(E.CGC), 14, '0') END \"CNPJ_C02\",\n"
    u"       CASE WHEN PA.IDENTIFICACAO_AMBIENTE_NFCE = 2 THEN '111111111111'\n"
    u"            ELSE NVL(KORDA.SO_NUMERO(E.INSCRICAO_ESTADUAL), ' ') END \"IE_C12\",\n"
    u"       ' ' \"IM_C13\", ' ' \"cRegTribISSQN_C15\", 'N' \"indRatISSQN_C16\",\n"
    u"       CASE WHEN PR.CNPJ_CPF IS NULL THEN\n"
    u"              CASE WHEN LENGTH(C.CPF) = 14 AND C.CPF <> RPAD('0', 14, '0') AND NVL(CIC.UF, ' ') <> "
    u"'EX'\n"
    u"                   THEN C.CPF ELSE ' ' END\n"
    u"            WHEN C.CPF IS NOT NULL THEN KORDA.SO_NUMERO(PR.CNPJ_CPF) END \"CNPJ_E02\",\n"
    u"       CASE WHEN PR.CNPJ_CPF IS NULL AND LENGTH(C.CPF) < 14 AND C.CPF <> RPAD('0', LENGTH(C.CPF), "
    u"'0')\n"
    u"             AND NVL(CIC.UF, ' ') <> 'EX' THEN C.CPF END \"CPF_E03\",\n"
    u"       CL.RAZAO_SOCIAL \"XNOME_E04\",\n"
    u"       CASE WHEN C.ID_PROPRIEDADE_RURAL IS NOT NULL THEN PR.ENDERECO\n"
    u"            WHEN C.CPF <> '00000000000' THEN CL.ENDERECO END \"xLgr_G02\",\n"
    u"       CASE WHEN C.ID_PROPRIEDADE_RURAL IS NOT NULL THEN NVL(PR.NUMERO, 'S/N')\n"
    u"            WHEN C.CPF <> '00000000000' THEN NVL(CL.NUMERO, 'S/N') END \"nro_G03\",\n"
    u"       NULL \"xCpl_G04\",\n"
    u"       CASE WHEN C.ID_PROPRIEDADE_RURAL IS NOT NULL THEN PR.BAIRRO\n"
    u"            WHEN C.CPF <> '00000000000' THEN CL.BAIRRO END \"xBairro_G05\",\n"
    u"       CASE WHEN C.ID_PROPRIEDADE_RURAL IS NOT NULL THEN INITCAP(CIP.NOME)\n"
    u"            WHEN C.CPF <> '00000000000' THEN INITCAP(CIC.NOME) END \"xMun_G06\",\n"
    u"       CASE WHEN C.ID_PROPRIEDADE_RURAL IS NOT NULL THEN CIP.UF\n"
    u"            WHEN C.CPF <> '00000000000' THEN CIC.UF END \"UF_G07\",\n"
    u"       KORDA_PDV.FORMAT_VALOR_NFCE(CASE WHEN C.VALOR_TRIBUTOS_APROX > 0 THEN C.VALOR_TRIBUTOS_APROX\n"
    u"                                        ELSE C.VALOR_TRIBUTOS END, 2) \"vCFeLei12741_W22\",\n"
    u"       'FIM' FIM, C.ID_CUPOM\n"
    u"  FROM KORDA_PDV.CUPOM C\n"
    u"  JOIN KORDA_PDV.PDV P ON P.SEQUENCIAL_PDV = C.SEQUENCIAL_PDV\n"
    u"  JOIN KORDA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = C.CODIGO_EMPRESA\n"
    u"  LEFT JOIN KORDA_PDV.PARAMETROS PA ON PA.CODIGO_EMPRESA = C.CODIGO_EMPRESA\n"
    u"  LEFT JOIN KORDA_PDV.CLIENTE CL ON CL.ID_CLIENTE = C.ID_CLIENTE\n"
    u"  LEFT JOIN KORDA_PDV.CEP CEC ON CEC.CEP = CL.CEP\n"
    u"  LEFT JOIN KORDA_PDV.CIDADE CIC ON CIC.ID_CIDADE = CEC.ID_CIDADE\n"
    u"  LEFT JOIN KORDA_PDV.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = C.ID_PROPRIEDADE_RURAL\n"
    u"  LEFT JOIN KORDA_PDV.CEP CEP ON CEP.CEP = PR.CEP\n"
    u"  LEFT JOIN KORDA_PDV.CIDADE CIP ON CIP.ID_CIDADE = CEP.ID_CIDADE\n"
    u" WHERE C.ID_CUPOM = :P_ID_CUPOM";

// These lists are macros because they are spliced into the item SQL by joining adjacent string
// literals, which a constexpr array cannot do. Here each leading digit 0, 1 and 2 is combined with
// the same eleven endings, from 00 to 90. CST_N07 drops the leading digit, so '141' gives '41';
// Orig_N06 does not use that digit but reads I.ORIGEM, sending 9 as 0.
#define KORDA_ICMS_NORMAL                                                                                    \
    u"'000','010','020','030','040','041','050','051','060','070','090','100','110','120','130','140','141'" \
    u",'150',"                                                                                               \
    u"'151','160','170','190','200','210','220','230','240','241','250','251','260','270','290'"
// Shares no code with KORDA_ICMS_NORMAL, so an item fills either CST_N07 or CSOSN_N10 and never
// both. A code in neither list, or a null one, leaves both of them and Orig_N06 null. Keep the
// lists disjoint when adding codes.
#define KORDA_ICMS_SIMPLES u"'101','102','201','202','500','900'"
// The codes for which pICMS_N08 is sent: the endings 00, 10, 20, 51, 70 and 90 under each leading
// digit, plus '900'. An item with '040' or '102' gets a null rate whatever ALIQUOTA_ICMS holds. A
// new code that carries a rate has to be added here as well as to its own list above.
#define KORDA_ICMS_ALIQUOTA                                                                                  \
    u"'000','010','020','051','070','090','100','110','120','151','170','190','200','210','220','251','270'" \
    u",'290',"                                                                                               \
    u"'900'"
// Decides whether a PIS or COFINS code carries a base and a percentage. It holds for '01', '02'
// and codes outside the list, such as '49' or '99', and fails for '03', '04' and '06' to '09'. A
// null code makes the whole test null, so the CASE around it yields null as well. The argument
// must be a u"" literal, since it is pasted into the text twice, and the outer parentheses keep
// the OR together if the macro is combined with an AND.
#define KORDA_COM_BASE(cst)                                                                                  \
    u"(" cst u" IN ('01', '02') OR " cst u" NOT IN ('01','02','03','04','06','07','08','09'))"

// One row per coupon item. ROW_NUMBER uses the same order as the final ORDER BY, so nItem_H02 runs
// 1, 2, 3 in the order the rows arrive; change both together. NCM loses its dots and is padded to
// eight digits, so '101.21.00' becomes '01012100', except '99', which is kept as it is. PIS and
// COFINS percentages are divided by 100 first: 1.65 is sent as 0.0165. Discount and surcharge
// columns are null when their sum is zero. ID_CUPOM_ITEM stands after FIM and so stays out of the
// tags.
constexpr char16_t SQLTagsSatItem[] =
    u"SELECT ROW_NUMBER() OVER (ORDER BY I.ID_CUPOM, I.SEQUENCIAL_INS) \"nItem_H02\",\n"
    u"       PR.CODIGO_PRODUTO \"cProd_I02\", NULL \"cEAN_I03\", PR.DESCRICAO \"xProd_I04\",\n"
    u"       CASE WHEN PR.NCM = '99' THEN PR.NCM ELSE LPAD(REPLACE(PR.NCM, '.', ''), 8, '0') END "
    u"\"NCM_I05\",\n"
    u"       LPAD(REPLACE(PR.CEST, '.', ''), 7, '0') \"CEST_I05C\",\n"
    u"       I.CFOP \"CFOP_I06\", PR.UNIDADE \"uCom_I07\",\n"
    u"       KORDA_PDV.FORMAT_VALOR_NFCE(I.QUANTIDADE, 4) \"qCom_I08\",\n"
    u"       KORDA_PDV.FORMAT_VALOR_NFCE(I.VALOR_UNITARIO, 2) \"vUnCom_I09\",\n"
    u"       'A' \"indRegra_I11\",\n"
    u"       CASE WHEN NVL(I.VALOR_DESCONTO, 0) + NVL(I.VALOR_DESCONTO_RATEIO, 0) <> 0 THEN\n"
    u"         KORDA_PDV.FORMAT_VALOR_NFCE(NVL(I.VALOR_DESCONTO, 0) + NVL(I.VALOR_DESCONTO_RATEIO, 0), 2) "
    u"END\n"
    u"         \"vDesc_I12\",\n"
    u"       CASE WHEN NVL(I.VALOR_ACRESCIMO, 0) + NVL(I.VALOR_ACRESCIMO_RATEIO, 0) <> 0 THEN\n"
    u"         KORDA_PDV.FORMAT_VALOR_NFCE(NVL(I.VALOR_ACRESCIMO, 0) + NVL(I.VALOR_ACRESCIMO_RATEIO, 0), 2) "
    u"END\n"
    u"         \"vOutro_I13\",\n"
    u"       KORDA_PDV.FORMAT_VALOR_NFCE(CASE WHEN I.VALOR_TRIBUTOS_APROX > 0 THEN I.VALOR_TRIBUTOS_APROX\n"
    u"                                        ELSE I.VALOR_TRIBUTOS END, 2) \"VITEM12741_M02\",\n"
    u"       CASE WHEN I.ICMS_CST IN (" KORDA_ICMS_NORMAL u"," KORDA_ICMS_SIMPLES u")\n"
    u"            THEN CASE WHEN I.ORIGEM = 9 THEN 0 ELSE I.ORIGEM END END \"Orig_N06\",\n"
    u"       CASE WHEN I.ICMS_CST IN "
    u"(" KORDA_ICMS_NORMAL u") THEN SUBSTR(I.ICMS_CST, 2, 2) END \"CST_N07\",\n"
    u"       CASE WHEN I.ICMS_CST IN "
    u"(" KORDA_ICMS_SIMPLES u") THEN SUBSTR(I.ICMS_CST, 2, 2) END \"CSOSN_N10\",\n"
    u"       CASE WHEN I.ICMS_CST IN (" KORDA_ICMS_ALIQUOTA u")\n"
    u"            THEN KORDA_PDV.FORMAT_VALOR_NFCE(I.ALIQUOTA_ICMS, 2) END \"pICMS_N08\",\n"
    u"       I.PIS_CST \"CST_Q07\",\n"
    u"       CASE WHEN " KORDA_COM_BASE(
        u"I.PIS_CST") u" THEN KORDA_PDV.FORMAT_VALOR_NFCE(I.BASE_PIS, 2) END \"vBC_Q08\",\n"
                      u"       CASE WHEN " KORDA_COM_BASE(
                          u"I.PIS_CST") u"\n"
                                        u"            THEN KORDA_PDV.FORMAT_VALOR_NFCE(I.ALIQUOTA_PIS / 100, "
                                        u"4) END \"pPIS_Q09\",\n"
                                        u"       CASE WHEN I.PIS_CST = '03' THEN TO_CHAR(I.QUANTIDADE) END "
                                        u"\"qBCProd_Q11\",\n"
                                        u"       CASE WHEN I.PIS_CST = '03' THEN "
                                        u"KORDA_PDV.FORMAT_VALOR_NFCE(I.VALOR_PIS, 2) END "
                                        u"\"vAliqProd_Q12\",\n"
                                        u"       I.COFINS_CST \"CST_S07\",\n"
                                        u"       CASE WHEN " KORDA_COM_BASE(
                                            u"I.COFINS_CST") u"\n"
                                                             u"            THEN "
                                                             u"KORDA_PDV.FORMAT_VALOR_NFCE(I.BASE_COFINS, 2) "
                                                             u"END \"vBC_S08\",\n"
                                                             u"       CASE WHEN " KORDA_COM_BASE(
                                                                 u"I.COFINS_CST") u"\n"
                                                                                  u"            THEN "
                                                                                  u"KORDA_PDV.FORMAT_VALOR_"
                                                                                  u"NFCE(I.ALIQUOTA_COFINS / "
                                                                                  u"100, 4) END "
                                                                                  u"\"pCOFINS_S09\",\n"
                                                                                  u"       CASE WHEN "
                                                                                  u"I.COFINS_CST = '03' THEN "
                                                                                  u"KORDA_PDV.FORMAT_VALOR_"
                                                                                  u"NFCE(I.QUANTIDADE, 2) "
                                                                                  u"END \"qBCProd_S11\",\n"
                                                                                  u"       CASE WHEN "
                                                                                  u"I.COFINS_CST = '03' THEN "
                                                                                  u"KORDA_PDV.FORMAT_VALOR_"
                                                                                  u"NFCE(I.VALOR_COFINS, 2) "
                                                                                  u"END\n"
                                                                                  u"         "
                                                                                  u"\"vAliqProd_S12\",\n"
                                                                                  u"       NULL "
                                                                                  u"\"vDeducISSQN_U02\", "
                                                                                  u"NULL \"vAliq_U04\", NULL "
                                                                                  u"\"cMunFG_U06\", NULL "
                                                                                  u"\"cListServ_U07\",\n"
                                                                                  u"       NULL "
                                                                                  u"\"cServTribMun_U08\", "
                                                                                  u"NULL \"cNatOp_U09\", "
                                                                                  u"NULL \"indIncFisc_U10\", "
                                                                                  u"NULL \"infAdProd_V01\",\n"
                                                                                  u"       'FIM' FIM, "
                                                                                  u"I.ID_CUPOM_ITEM\n"
                                                                                  u"  FROM "
                                                                                  u"KORDA_PDV.CUPOM_ITEM I\n"
                                                                                  u"  JOIN KORDA_PDV.CUPOM C "
                                                                                  u"ON C.ID_CUPOM = "
                                                                                  u"I.ID_CUPOM\n"
                                                                                  u"  LEFT JOIN "
                                                                                  u"KORDA_PDV.PRODUTO PR ON "
                                                                                  u"PR.CODIGO_PRODUTO = "
                                                                                  u"I.CODIGO_PRODUTO\n"
                                                                                  u" WHERE I.ID_CUPOM = "
                                                                                  u":P_ID_CUPOM\n"
                                                                                  u" ORDER BY I.ID_CUPOM, "
                                                                                  u"I.SEQUENCIAL_INS";

// Payments of the coupon, from three branches that cannot overlap. Group 1 takes origin 'T'
// receipts that have a 'CRT' operation and no 'CNC' one; group 2 takes origin 'M' or null; both
// skip form '01'. Group 3 takes form '01' of origin 'M' or null and adds the coupon's change to
// the amount: 42.50 with a change of 7.50 is sent as 50.00. The column names come from the first
// branch, so the other two must keep its column order. ORDER BY 5, 6 sorts by GRUPO and receipt
// id, which stand after FIM and are not sent.
constexpr char16_t SQLTagsRecebCupom[] =
    u"SELECT F.CODIGO_FORMA_PGTO_SEFAZ \"cMP_WA03\", KORDA_PDV.FORMAT_VALOR_NFCE(R.VALOR, 2) \"vMP_WA04\",\n"
    u"       NULL \"cAdmC_WA05\", 'FIM' FIM, 1 GRUPO, R.ID_CUPOM_RECEBIMENTO\n"
    u"  FROM KORDA_PDV.CUPOM_RECEBIMENTO R\n"
    u"  JOIN KORDA_PDV.FORMA_PAGAMENTO F ON F.ID_FORMA_PAGAMENTO = R.ID_FORMA_PAGAMENTO\n"
    u" WHERE R.ID_CUPOM = :P_ID_CUPOM AND R.ORIGEM = 'T' AND F.CODIGO_FORMA_PGTO_SEFAZ <> '01'\n"
    u"   AND EXISTS (SELECT 1 FROM KORDA_PDV.TEF_OPERACAO T\n"
    u"                WHERE T.ID_CUPOM_RECEBIMENTO = R.ID_CUPOM_RECEBIMENTO AND T.TIPO_OPERACAO = 'CRT')\n"
    u"   AND NOT EXISTS (SELECT 1 FROM KORDA_PDV.TEF_OPERACAO T\n"
    u"                    WHERE T.ID_CUPOM_RECEBIMENTO = R.ID_CUPOM_RECEBIMENTO AND T.TIPO_OPERACAO = "
    u"'CNC')\n"
    u"UNION ALL\n"
    u"SELECT F.CODIGO_FORMA_PGTO_SEFAZ, KORDA_PDV.FORMAT_VALOR_NFCE(R.VALOR, 2), NULL, 'FIM', 2,\n"
    u"       R.ID_CUPOM_RECEBIMENTO\n"
    u"  FROM KORDA_PDV.CUPOM_RECEBIMENTO R\n"
    u"  JOIN KORDA_PDV.FORMA_PAGAMENTO F ON F.ID_FORMA_PAGAMENTO = R.ID_FORMA_PAGAMENTO\n"
    u" WHERE R.ID_CUPOM = :P_ID_CUPOM AND NVL(R.ORIGEM, 'M') = 'M' AND F.CODIGO_FORMA_PGTO_SEFAZ <> '01'\n"
    u"UNION ALL\n"
    u"SELECT F.CODIGO_FORMA_PGTO_SEFAZ, KORDA_PDV.FORMAT_VALOR_NFCE(R.VALOR + NVL(C.VALOR_TROCO, 0), 2), "
    u"NULL,\n"
    u"       'FIM', 3, R.ID_CUPOM_RECEBIMENTO\n"
    u"  FROM KORDA_PDV.CUPOM_RECEBIMENTO R\n"
    u"  JOIN KORDA_PDV.FORMA_PAGAMENTO F ON F.ID_FORMA_PAGAMENTO = R.ID_FORMA_PAGAMENTO\n"
    u"  JOIN KORDA_PDV.CUPOM C ON C.ID_CUPOM = R.ID_CUPOM\n"
    u" WHERE R.ID_CUPOM = :P_ID_CUPOM AND NVL(R.ORIGEM, 'M') = 'M' AND F.CODIGO_FORMA_PGTO_SEFAZ = '01'\n"
    u" ORDER BY 5, 6";

// Adds up the same two expressions that the item query sends as vDesc_I12 and vOutro_I13. The
// inner NVL calls matter: a discount of 2.00 with a null apportioned part would otherwise be null
// and drop out of the SUM. A coupon without items still returns one row, with both totals null.
constexpr char16_t SQLSomaTotais[] =
    u"SELECT SUM(NVL(I.VALOR_DESCONTO, 0) + NVL(I.VALOR_DESCONTO_RATEIO, 0)) DESCONTO,\n"
    u"       SUM(NVL(I.VALOR_ACRESCIMO, 0) + NVL(I.VALOR_ACRESCIMO_RATEIO, 0)) ACRESCIMO\n"
    u"  FROM KORDA_PDV.CUPOM_ITEM I\n"
    u" WHERE I.ID_CUPOM = :P_ID_CUPOM";

// Reads the SAT and printer settings by point of sale, for use when there is no coupon to start
// from. Its columns are a subset of those in SQLCupom under the same names.
constexpr char16_t SQLParametroPDV[] =
    u"SELECT SAT_PORTA, SAT_IP, SEQUENCIAL_PDV, NFCE_IMPRESSORA, SAT_SERIE, FORMA_IMPRESSAO\n"
    u"  FROM KORDA_PDV.PDV\n"
    u" WHERE sequencial_pdv = :sequencial_pdv";

} // namespace

// Returns a copy, resolved anew on each call, so a changed setting or override shows up the next
// time it is called.
TLoginSAT LoginSAT()
{
    // An override replaces the login as a whole. Its fields are not merged with the settings, so a
    // field left empty in it is returned empty.
    if (LoginDefinido())
        return *LoginDefinido();
    // The values are matched to TLoginSAT by position, so their order must follow the order of the
    // fields in the struct.
    return {Configuracao("KORDA_SAT_CNPJ", QStringLiteral("SAT/Cnpj")),
            Configuracao("KORDA_SAT_GRUPO", QStringLiteral("SAT/Grupo")),
            Configuracao("KORDA_SAT_USUARIO", QStringLiteral("SAT/Usuario")),
            Configuracao("KORDA_SAT_SENHA", QStringLiteral("SAT/Senha"))};
}

// Keeps its own copy of the login, so the caller's struct may go away after the call. A TF_SAT
// that already exists keeps the cookie it was built with; only instances built afterwards see the
// change.
void DefineLoginSAT(const TLoginSAT* login)
{
    // The explicit optional gives both branches a common type, which TLoginSAT and nullopt do not
    // have by themselves.
    LoginDefinido() = login ? std::optional<TLoginSAT>(*login) : std::nullopt;
}

// Gives all seven queries the database found under the one alias. The initialisers follow the
// declaration order in the class, which is the order in which C++ builds the members.
TF_SAT::TF_SAT()
    : Q_PDV_CUPOM(&BancoPorAlias(QString::fromUtf16(AliasBancoDados)))
    , Q_PDV_CUPOM_DBE(&BancoPorAlias(QString::fromUtf16(AliasBancoDados)))
    , Q_TagsSAT(&BancoPorAlias(QString::fromUtf16(AliasBancoDados)))
    , Q_TagsSatItem(&BancoPorAlias(QString::fromUtf16(AliasBancoDados)))
    , Q_TagsRecebCupom(&BancoPorAlias(QString::fromUtf16(AliasBancoDados)))
    , Q_TagsSAT_Soma_Totais(&BancoPorAlias(QString::fromUtf16(AliasBancoDados)))
    , Q_PARAMETRO_PDV(&BancoPorAlias(QString::fromUtf16(AliasBancoDados)))
{
    // Both coupon queries get the same text but remain separate datasets, so each can be bound to
    // its own coupon and keep its own position.
    Q_PDV_CUPOM.SQL.SetText(QString::fromUtf16(SQLCupom));
    Q_PDV_CUPOM_DBE.SQL.SetText(QString::fromUtf16(SQLCupom));
    Q_TagsSAT.SQL.SetText(QString::fromUtf16(SQLTagsSAT));
    Q_TagsSatItem.SQL.SetText(QString::fromUtf16(SQLTagsSatItem));
    Q_TagsRecebCupom.SQL.SetText(QString::fromUtf16(SQLTagsRecebCupom));
    Q_TagsSAT_Soma_Totais.SQL.SetText(QString::fromUtf16(SQLSomaTotais));
    Q_PARAMETRO_PDV.SQL.SetText(QString::fromUtf16(SQLParametroPDV));
    // The login is resolved only here. Changing the settings later does not alter the cookie of
    // this instance.
    const TLoginSAT login = LoginSAT();
    // Set in the constructor, so that no request can leave through this client before it has its
    // login.
    IdHTTP1.setManagerCookie(login.cnpj, login.grupo, login.usuario, login.senha);
}

// Uses no member of the object, hence static: the dataset passed in decides what is written. It
// can serve any of the tag queries, as each of them marks the end of its fields with FIM.
void TF_SAT::GerarTags(QStringList& arquivo, db::Dataset& Q_Tags)
{
    // What sets SAT output apart lies in the policy object; the field writer itself is shared code
    // of the e-document core.
    gerarCamposTX2(arquivo, Q_Tags, PoliticaTX2SAT());
}

// Swaps characters one for one, so the length never changes: "São José nº 5" becomes "Sao Jose n.
// 5". An empty text comes back empty.
QString TF_SAT::ReplaceCaracteres(const QString& value)
{
    // Static, so the tables are converted once and not for every field. fromUtf16 gets no length
    // and relies on the terminating zero of the literals.
    static const QString de = QString::fromUtf16(De);
    static const QString para = QString::fromUtf16(Para);
    // Works on a copy, because the loop writes through references into the string.
    QString resultado = value;
    for (QChar& c : resultado) {
        // The search is case-sensitive, which is how Á reaches A and á reaches a. It compares
        // single UTF-16 units, so a plain letter followed by a separate combining accent is not
        // found and stays as it was.
        const qsizetype i = de.indexOf(c);
        if (i >= 0)
            c = para.at(i);
    }
    return resultado;
}
