/*
 * Builds and holds the Oracle SQL text that reads an NF-e as TX2 fields, where a result column is
 * named after its layout field id. The header and item statements are generated: a table of
 * CampoTag entries goes through ramo once for layout 3.10 and once for 4.00, and the two halves
 * are joined with UNION ALL over one shared source subquery. The remaining statements are fixed
 * text for references, payments, bill, import data and e-mails. Nothing is run or bound here, so
 * whoever opens a statement must supply its placeholders. Some of these depend on an earlier
 * result, such as the item situation flags of ExisteCST or the import declaration id needed by the
 * additions query.
 */
#include "module/edoc_manager/nfe/U_eDoc_NFeTX2_SQL.h"

#include <QStringList>

#include <vector>

namespace nfe_tx2_sql {

namespace {

// One field of a tag query: its id and its source in the 4.00 branch and,
// where it differs, in the 3.10 branch.
struct CampoTag {
    // Becomes the quoted column alias, so it must be unique within its list even when case is
    // ignored, because ramo writes it in upper case. The pointers in this struct are not owned;
    // the entries here point at string literals, which live as long as the program.
    const char* id;
    // An SQL expression over the source alias t. It has to be given for each entry, with the text
    // NULL where the layout has no such field, since ramo falls back to it whenever v310 is
    // absent.
    const char* v400;
    // A null pointer and the text "NULL" mean different things here. The pointer says that 3.10
    // uses the v400 expression, while the text keeps the column in the 3.10 half but leaves it
    // empty. When both sources are given they must produce compatible SQL types, because Oracle
    // rejects a UNION ALL that pairs, say, a number with text.
    const char* v310 = nullptr;
};

// Writes one SELECT of the union from a field list. The list order is the column order, so calling
// it twice with the same list gives two halves whose columns match by position, which is what
// UNION ALL needs. The filter is pasted in as it stands and can use any column that the source
// subquery exposes through the alias t.
QString ramo(const std::vector<CampoTag>& campos, bool v310, const char* origem, const char* filtro)
{
    // One finished column text per field, in list order. They are collected first and joined at
    // the end so that no comma follows the last column, which Oracle would refuse before FROM.
    QStringList colunas;
    // The 3.10 source is taken only when the 3.10 half is being built and the entry has one. For
    // uCom_I09 the 3.10 half reads t.UNIDADE_MEDIDA and the 4.00 half its CASE expression; for
    // serie_B07, which has a single source, both halves read t.SERIE.
    for (const CampoTag& c : campos)
        colunas << QString::fromUtf8(v310 && c.v310 ? c.v310 : c.v400) + QStringLiteral(" \"") +
                       QString::fromUtf8(c.id) + u'"';
    // Ids are reported in upper case, as an unquoted alias would be.
    for (QString& c : colunas) {
        // Searching from the end finds the alias appended just above, even if the expression
        // before it should contain a quoted name of its own. The search cannot fail, because the
        // loop above gives each column a blank and an opening quote.
        const qsizetype aspas = c.lastIndexOf(QStringLiteral(" \""));
        // Only the part from the alias on is changed. Raising the whole column would also alter
        // text literals: ID_A03 puts 'NFe' before the access key, and that must not turn into
        // 'NFE'. As an example, 'NFe' || t.CHAVE_ACESSO "ID_A03" keeps its expression, while
        // t.SERIE "serie_B07" becomes t.SERIE "SERIE_B07".
        c = c.left(aspas) + c.mid(aspas).toUpper();
    }
    // The text ends right after the filter, with no semicolon or ORDER BY, so that callers can
    // append UNION ALL or wrap the result in an outer SELECT. A further condition for one half
    // belongs in the filter argument.
    return QStringLiteral("SELECT ") + colunas.join(QStringLiteral(",\n       ")) +
           QStringLiteral("\n  FROM ") + QString::fromUtf8(origem) + QStringLiteral("\n WHERE ") +
           QString::fromUtf8(filtro);
}

// Money text with two decimals and a point, whatever the session's number settings: 1234.5 gives
// '1234.50', 12.345 gives '12.35' and 0.5 gives '0.50'. A null stays null, which is why header
// totals wrap it in NVL with '0'; a missing total then reads '0' and a stored zero '0.00'. Tests
// against '0.00' see the rounded text, so 0.004 counts as zero. The argument must be a string
// literal, because the pieces are joined by literal concatenation.
#define TX2_V2(x) "TO_CHAR(" x ", 'FM999999999999990.00')"
// Rates with four decimals: 18 gives '18.0000' and 7.5 gives '7.5000'. The mask has five places
// before the point, and Oracle returns a row of # signs instead of digits for a number that does
// not fit, so it suits percentages and unit rates but not totals.
#define TX2_V4(x) "TO_CHAR(" x ", 'FM99990.0000')"
// Quantities with four decimals like TX2_V4, but with more places before the point, as fuel
// volumes and taxed quantities can far exceed a rate. A null quantity stays null and its field is
// left empty.
#define TX2_Q4(x) "TO_CHAR(" x ", 'FM99999999990.0000')"
// Weights as the fiscal layout writes them; a plain number would take the
// session's decimal comma.
#define TX2_PESO(x) "TO_CHAR(" x ", 'FM999999999990.000')"

// Fields 99 to 103 and 114 to 116 (layout 4.00 / 3.10).
#define TX2_TRANSP40                                                                                         \
    "((:NAO_ENVIA_TRANSP = 0 AND (t.UF_DEST = 'EX' OR t.UF_DEST = t.UF_EMIT)) OR (:NAO_ENVIA_TRANSP <> 0 "   \
    "AND "                                                                                                   \
    "t.UF_DEST = t.UF_EMIT AND t.CODIGO_MUNICIPIO_DEST = t.CODIGO_MUNICIPIO_EMIT))"
// Layout 3.10 looks at the switch alone, while TX2_TRANSP40 also compares the places. With the
// switch at 1 and sender and recipient in the same municipality, 4.00 still writes plate and RNTC
// and 3.10 writes neither. With the switch at 0 and the recipient in another Brazilian state, it
// is the other way round. A null switch makes both conditions unknown, so the vehicle fields stay
// empty; the placeholder needs a number.
#define TX2_TRANSP31 "(:NAO_ENVIA_TRANSP = 0)"
// Opens the header totals of the interstate split in 4.00. Situation 9 already brings
// CONSUMIDOR_FINAL = 1, since OrigemNFe derives it that way, so in practice the situation, the
// other state (IDDEST 2) and a positive destination amount decide. The three totals W04c, W04e and
// W04g share this test and therefore appear together, even if one of them is zero.
#define TX2_INTER40                                                                                          \
    "(t.CONSUMIDOR_FINAL = 1 AND t.IDENTIFICACAO_IE_DESTINATARIO = 9 AND t.IDDEST = 2 AND "                  \
    "NVL(t.VALOR_ICMS_INTER_UF_DESTINO, 0) > 0)"
// For 3.10 the destination amount alone decides, without a look at the recipient's situation or
// state. NVL turns a missing amount into 0, which closes the group.
#define TX2_INTER31 "(NVL(t.VALOR_ICMS_INTER_UF_DESTINO, 0) > 0)"
// Makes the note's ICMS base and value read '0' for a company of regime 1 when no item has
// situation 900. This matches the items: TX2_BASE_SET lets 900 write a base but not, for instance,
// 102. With a base of 100, existeCST900 = 0 gives '0' and existeCST900 = 1 gives '100.00'. The
// flag must be 0 and not null, or the comparison is unknown and the stored totals are written.
#define TX2_REGIME1 "(t.REGIME_TRIBUTARIO = 1 AND :existeCST900 = 0)"
// Name, state registration and address of the carrier are written when it has a tax number or is
// foreign. The foreign case needs its own test because such a carrier may have no CPF or CNPJ; X04
// and X05 leave the number out for 'EX' in any case. With neither a number nor 'EX', the whole
// carrier group stays empty.
#define TX2_CARRIER "(t.CPF_CNPJ_TRANS IS NOT NULL OR t.UF_TRANS = 'EX')"
// Digits of the note's 44-digit access key; null without one.
#define TX2_DA_CHAVE(posicao)                                                                                \
    "CASE WHEN LENGTH(TRIM(t.CHAVE_ACESSO)) = 44 THEN SUBSTR(TRIM(t.CHAVE_ACESSO), " posicao ") END"
// Length of a tax number without dots, slash and hyphen. The punctuation has to go before
// counting, because a formatted CPF is 14 characters long and would pass for a CNPJ; stripped, it
// counts 11, and a formatted CNPJ counts 14. The length of a null is null in Oracle, so a missing
// number satisfies neither "= 14" nor "< 14" and fills neither field.
#define TX2_DIGITOS(x) "LENGTH(REPLACE(REPLACE(REPLACE(" x ", '.', ''), '/', ''), '-', ''))"
// The number itself without its punctuation, kept as text so that leading zeros survive. It is
// paired with TX2_DIGITOS, which strips the same three characters, so the value written has the
// length that was tested.
#define TX2_SODIGITOS(x) "REPLACE(REPLACE(REPLACE(" x ", '.', ''), '/', ''), '-', '')"

// Header fields of the NF-e, one entry per column of TagsNFe. Alternatives exclude each other by
// their conditions: a domestic recipient fills CNPJ_E02 or CPF_E03, a foreign one
// idEstrangeiro_E03a with a blank in CNPJ_E02. In environment 2 the recipient's name is replaced
// by the fixed homologation text. 4.00 takes FCP out of the ICMS totals and reports it apart: an
// ICMS of 200 with an FCP of 20 gives vICMS_W04 '180.00', while 3.10 writes '200.00'. When
// single-phase items exist, base and value move from W03 and W04 to W06b1 and W06c.
const std::vector<CampoTag>& camposNFe()
{
    // Built on the first call and shared by later ones; C++ guarantees that a local static is
    // initialised once even with several threads. Three sources fall back step by step when the
    // note lacks its own value: for B03 the stored code comes first, then eight digits from
    // position 36 of the key, then the note id modulo 100000000. An id of 123456789 thus gives
    // 23456789, and an id of 42 gives 00000042.
    static const std::vector<CampoTag> c = {
        {"versao_A02", "t.VERSAO_XML"},
        {"ID_A03", "'NFe' || t.CHAVE_ACESSO"},
        // The state, the numeric code and the check digit the key carries
        // when the note has none of its own; the code is eight digits.
        {"cUF_B02", "NVL(TO_CHAR(t.CODIGO_UF), " TX2_DA_CHAVE("1, 2") ")"},
        {"cNF_B03", "NVL(t.SENHA_CHAVE_ACESSO, NVL(" TX2_DA_CHAVE("36, 8") ", LPAD(TO_CHAR(MOD(t.ID_NOTA, "
                                                                           "100000000)), 8, '0')))"},
        {"natOp_B04", "t.NATUREZA_OPERACAO"},
        {"indPag_B05", "NULL", "t.FORMA_PAGAMENTO"},
        {"mod_B06", "NVL(t.MODELO_DOCUMENTO, '55')"},
        {"serie_B07", "t.SERIE"},
        {"nNF_B08", "t.NUMERO_DOCUMENTO"},
        {"dEmi_B09", "NULL"},
        {"dhEmi_B09", "t.DATA_EMISSAOH"},
        {"dSaiEnt_B10", "NULL"},
        {"dhSaiEnt_B10", "t.DATA_SAIDA_ENTRADAH"},
        {"hSaiEnt_B10a", "NULL"},
        {"tpNF_B11", "t.TIPO_DOCUMENTO"},
        {"cMunFG_B12", "t.CODIGO_MUNICIPIO_EMIT"},
        {"tpImp_B21", "1"},
        {"tpEmis_B22", "t.FORMA_EMISSAO"},
        {"cDV_B23", "NVL(TO_CHAR(t.DV_CHAVE_ACESSO), " TX2_DA_CHAVE("44, 1") ")"},
        {"tpAmb_B24", "t.IDENTIFICACAO_AMBIENTE_NFE"},
        {"finNFe_B25", "t.FINALIDADE_EMISSAO"},
        {"indFinal_B25a", "t.CONSUMIDOR_FINAL"},
        {"indPres_B25b", "CASE WHEN t.FINALIDADE_EMISSAO IN (2, 3) THEN 0 ELSE 9 END"},
        {"indIntermed_b25c",
         "CASE WHEN t.NT_2020006_110 = 1 AND (CASE WHEN t.FINALIDADE_EMISSAO IN (2, 3) THEN 0 ELSE 9 END) IN "
         "(1, 2, 3, 4, 9) THEN CASE WHEN t.TIPO_DOCUMENTO = 1 THEN NVL(t.UTILIZA_INTERMEDIADOR, 0) ELSE 0 "
         "END END",
         "CASE WHEN t.NT_2020006_100 = 1 AND (CASE WHEN t.FINALIDADE_EMISSAO IN (2, 3) THEN 0 ELSE 9 END) IN "
         "(1, 2, 3, 4, 9) THEN CASE WHEN t.TIPO_DOCUMENTO = 1 THEN NVL(t.UTILIZA_INTERMEDIADOR, 0) ELSE 0 "
         "END END"},
        {"procEmi_B26", "0"},
        {"verProc_B27", "t.VERSAO_PROCEDIMENTO"},
        {"dhCont_B28", "t.DATA_CONTINGENCIA"},
        {"xJust_B29", "t.JUSTIFICATIVA_CONTINGENCIA"},
        {"CNPJ_C02", "CASE WHEN NVL(t.TIPO_PESSOA, 'J') <> 'F' THEN " TX2_SODIGITOS("t.CNPJ_EMIT") " END"},
        {"CPF_C02a", "CASE WHEN t.TIPO_PESSOA = 'F' THEN " TX2_SODIGITOS("t.CNPJ_EMIT") " END"},
        {"xNome_C03", "t.NOME_EMIT"},
        {"xFant_C04", "t.FANTASIA_EMIT"},
        {"xLgr_C06", "t.ENDERECO_EMIT"},
        {"nro_C07", "t.NUMERO_EMIT"},
        {"xCpl_C08", "t.COMPLEMENTO_EMIT"},
        {"xBairro_C09", "t.BAIRRO_EMIT"},
        {"cMun_C10", "t.CODIGO_MUNICIPIO_EMIT"},
        {"xMun_C11", "t.MUNICIPIO_EMIT"},
        {"UF_C12", "t.UF_EMIT"},
        {"CEP_C13", "t.CEP_EMIT"},
        {"cPais_C14", "t.CODIGO_PAIS_EMIT"},
        {"xPais_C15", "t.PAIS_EMIT"},
        {"fone_C16", "t.TELEFONE_EMIT"},
        {"IE_C17", "t.IE_EMIT"},
        {"IEST_C18", "t.IEST"},
        {"CRT_C21", "t.REGIME_TRIBUTARIO"},
        {"CNPJ_E02", "CASE WHEN t.CNPJ_CPF_DEST IS NULL OR t.UF_DEST = 'EX' THEN ' ' WHEN " TX2_DIGITOS(
                         "t.CNPJ_CPF_DEST") " = 14 THEN " TX2_SODIGITOS("t.CNPJ_CPF_DEST") " END"},
        {"CPF_E03", "CASE WHEN t.CNPJ_CPF_DEST IS NOT NULL AND NVL(t.UF_DEST, ' ') <> 'EX' AND " TX2_DIGITOS(
                        "t.CNPJ_CPF_DEST") " < 14 THEN " TX2_SODIGITOS("t.CNPJ_CPF_DEST") " END"},
        {"idEstrangeiro_E03a", "CASE WHEN t.UF_DEST = 'EX' THEN t.CNPJ_CPF_DEST END"},
        {"xNome_E04", "CASE WHEN t.IDENTIFICACAO_AMBIENTE_NFE = 2 THEN 'NF-E EMITIDA EM AMBIENTE DE "
                      "HOMOLOGACAO - SEM VALOR "
                      "FISCAL' ELSE t.NOME_DEST END"},
        {"indIEDest_E16a", "t.IDENTIFICACAO_IE_DESTINATARIO"},
        {"xLgr_E06", "t.LOGRADOURO_DEST"},
        {"nro_E07", "t.NUMERO_DEST"},
        {"xCpl_E08", "NULL"},
        {"xBairro_E09", "t.BAIRRO_DEST"},
        {"cMun_E10", "t.CODIGO_MUNICIPIO_DEST"},
        {"xMun_E11", "t.MUNICIPIO_DEST"},
        {"UF_E12", "t.UF_DEST"},
        {"CEP_E13", "t.CEP_DEST"},
        {"cPais_E14", "t.CODIGO_PAIS_DEST"},
        {"xPais_E15", "t.PAIS_DEST"},
        {"fone_E16", "t.TELEFONE_DEST"},
        {"IE_E17", "CASE WHEN NVL(t.IDENTIFICACAO_IE_DESTINATARIO, 1) NOT IN (9, 2) THEN "
                   "t.INSCRICAO_ESTADUAL_DEST END"},
        {"ISUF_E18", "CASE WHEN TRIM(t.SUFRAMA_DEST) IS NOT NULL THEN t.SUFRAMA_DEST END"},
        {"email_E19", "SUBSTR(TRIM(t.E_MAIL), 1, 60)"},
        {"vBC_W03", "CASE WHEN t.BASE_CALCULO_ICMS IS NULL OR " TX2_REGIME1
                    " OR :existeCSTMonofasica = 1 THEN '0' ELSE " TX2_V2("t.BASE_CALCULO_ICMS") " END"},
        {"vICMS_W04",
         "CASE WHEN t.VALOR_ICMS IS NULL OR " TX2_REGIME1
         " OR :existeCSTMonofasica = 1 THEN '0' ELSE " TX2_V2("t.VALOR_ICMS - NVL(t.VALOR_FCP, 0)") " END",
         "CASE WHEN t.VALOR_ICMS IS NULL OR " TX2_REGIME1
         " OR :existeCSTMonofasica = 1 THEN '0' ELSE " TX2_V2("t.VALOR_ICMS") " END"},
        {"vICMSDeson_W04a", "NVL(" TX2_V2("t.VALOR_DESONERACAO_ICMS") ", '0')"},
        {"vBCST_W05", "NVL(" TX2_V2("t.BASE_CALCULO_ICMS_ST") ", '0')"},
        {"vST_W06",
         "CASE WHEN t.VALOR_ICMS_ST IS NULL THEN '0' ELSE " TX2_V2(
             "t.VALOR_ICMS_ST - NVL(t.VALOR_FCPST, 0) - NVL(t.VALOR_FCPSTRET, 0)") " END",
         "NVL(" TX2_V2("t.VALOR_ICMS_ST") ", '0')"},
        {"vFCPST_W06a", TX2_V2("NVL(t.VALOR_FCPST, 0)"), "NULL"},
        {"vFCPSTRet_W06b", TX2_V2("NVL(t.VALOR_FCPSTRET, 0)"), "NULL"},
        {"qBCMono_W06b1", "CASE WHEN :existeCSTMonofasica = 1 THEN " TX2_V2("t.BASE_CALCULO_ICMS") " END"},
        {"vICMSMono_W06c", "CASE WHEN :existeCSTMonofasica = 1 THEN " TX2_V2("t.VALOR_ICMS") " END"},
        {"qBCMonoReten_W06c1",
         "CASE WHEN t.QBCMONORETEN > 0 OR :existeCSTMonofasica = 1 THEN " TX2_Q4("t.QBCMONORETEN") " END"},
        {"vICMSMonoReten_W06d", "CASE WHEN t.VICMSMONORETEN > 0 OR :existeCSTMonofasica = 1 THEN " TX2_V2(
                                    "t.VICMSMONORETEN") " END"},
        {"qBCMonoRet_W06d1",
         "CASE WHEN t.QBCMONORET > 0 OR :existeCSTMonofasica = 1 THEN " TX2_Q4("t.QBCMONORET") " END"},
        {"vICMSMonoRet_W06e",
         "CASE WHEN t.VICMSMONORET > 0 OR :existeCSTMonofasica = 1 THEN " TX2_V2("t.VICMSMONORET") " END"},
        {"vProd_W07", "NVL(" TX2_V2("t.TOTAL_PRODUTOS") ", '0')"},
        {"vFrete_W08", "NVL(" TX2_V2("t.VALOR_FRETE") ", '0')"},
        {"vSeg_W09", "NVL(" TX2_V2("t.VALOR_SEGURO") ", '0')"},
        {"vDesc_W10", "NVL(" TX2_V2("t.VALOR_DESCONTO") ", '0')"},
        {"vII_W11", "NVL(" TX2_V2("t.VALOR_IMPOSTO_IMPORTACAO") ", '0')"},
        {"vIPI_W12", "NVL(" TX2_V2("t.VALOR_IPI") ", '0')"},
        {"vIPIDevol_W12a", "NVL(" TX2_V2("t.VALOR_IPI_DEVOLVIDO") ", '0')"},
        {"vPIS_W13", "NVL(" TX2_V2("t.VALOR_PIS") ", '0')"},
        {"vCOFINS_W14", "NVL(" TX2_V2("t.VALOR_COFINS") ", '0')"},
        {"vOutro_W15", "NVL(" TX2_V2("t.DESPESAS_ACESSORIAS") ", '0')"},
        {"vNF_W16", "NVL(" TX2_V2("t.VALOR_TOTAL") ", '0')"},
        {"vTotTrib_W16a", "NVL(" TX2_V2("t.VALOR_TOTAL_IMPOSTOS") ", '0')"},
        {"modFrete_X02", "t.MODALIDADE_FRETE"},
        {"CNPJ_X04",
         "CASE WHEN " TX2_DIGITOS("t.CPF_CNPJ_TRANS") " = 14 AND NVL(t.UF_TRANS, ' ') <> 'EX' "
                                                      "THEN " TX2_SODIGITOS("t.CPF_CNPJ_TRANS") " END"},
        {"CPF_X05",
         "CASE WHEN " TX2_DIGITOS("t.CPF_CNPJ_TRANS") " < 14 AND NVL(t.UF_TRANS, ' ') <> 'EX' "
                                                      "THEN " TX2_SODIGITOS("t.CPF_CNPJ_TRANS") " END"},
        {"xNome_X06", "CASE WHEN " TX2_CARRIER " THEN t.XNOME_TRANS END"},
        {"IE_X07", "CASE WHEN " TX2_CARRIER " THEN t.IE_TRANS END"},
        {"xEnder_X08", "CASE WHEN " TX2_CARRIER " THEN t.XENDER_TRANS END"},
        {"xMun_X09", "CASE WHEN " TX2_CARRIER " THEN t.XMUN_TRANS END"},
        {"UF_X10", "CASE WHEN " TX2_CARRIER " THEN t.UF_TRANS END"},
        {"placa_X19", "CASE WHEN " TX2_TRANSP40 " THEN t.PLACA END",
         "CASE WHEN " TX2_TRANSP31 " THEN t.PLACA END"},
        {"UF_X20", "CASE WHEN " TX2_TRANSP40 " AND t.PLACA IS NOT NULL THEN t.UF_PLACA END",
         "CASE WHEN " TX2_TRANSP31 " AND t.PLACA IS NOT NULL THEN t.UF_PLACA END"},
        {"RNTC_X21", "CASE WHEN " TX2_TRANSP40 " THEN t.RNTC END",
         "CASE WHEN " TX2_TRANSP31 " THEN t.RNTC END"},
        {"placa_X23", "CASE WHEN " TX2_TRANSP40 " THEN t.PLACA_CARRETA END",
         "CASE WHEN " TX2_TRANSP31 " THEN t.PLACA_CARRETA END"},
        {"UF_X24", "CASE WHEN " TX2_TRANSP40 " THEN KORDA_FRO.PKG_EQUIPAMENTO.UF_PLACA(t.PLACA_CARRETA) END",
         "CASE WHEN " TX2_TRANSP31 " THEN KORDA_FRO.PKG_EQUIPAMENTO.UF_PLACA(t.PLACA_CARRETA) END"},
        {"qVol_X27", "t.QUANTIDADE_VOLUMES"},
        {"esp_X28", "t.ESPECIE_VOLUMES"},
        {"marca_X29", "t.MARCA"},
        {"pesoL_X31", TX2_PESO("t.PESO_LIQUIDO")},
        {"pesoB_X32", TX2_PESO("t.PESO_BRUTO")},
        {"nLacre_X34", "t.NUMERO_LACRE"},
        {"infAdFisco_Z02", "t.INFORMACOES_ADICIONAIS_FISCO"},
        {"infCpl_Z03", "t.INFORMACOES_COMPLEMENTARES"},
        {"impressora", "CASE WHEN TRIM(:impressora_edoc) IS NOT NULL THEN :impressora_edoc END"},
        {"idDest_B11a", "t.IDDEST"},
        {"vFCPUFDest_W04c", "CASE WHEN " TX2_INTER40 " THEN " TX2_V2("t.VALOR_COMBATE_POBREZA") " END",
         "CASE WHEN " TX2_INTER31 " THEN " TX2_V2("t.VALOR_COMBATE_POBREZA") " END"},
        {"vICMSUFDest_W04e", "CASE WHEN " TX2_INTER40 " THEN " TX2_V2("t.VALOR_ICMS_INTER_UF_DESTINO") " END",
         "CASE WHEN " TX2_INTER31 " THEN " TX2_V2("t.VALOR_ICMS_INTER_UF_DESTINO") " END"},
        {"vICMSUFRemet_W04g", "CASE WHEN " TX2_INTER40 " THEN " TX2_V2("t.VALOR_ICMS_INTER_UF_REM") " END",
         "CASE WHEN " TX2_INTER31 " THEN " TX2_V2("t.VALOR_ICMS_INTER_UF_REM") " END"},
        {"vFCP_W04h",
         "CASE WHEN t.CONSUMIDOR_FINAL = 1 AND t.IDENTIFICACAO_IE_DESTINATARIO = 9 AND t.IDDEST = 2 THEN '0' "
         "ELSE " TX2_V2("NVL(t.VALOR_FCP, 0)") " END",
         "NULL"},
        {"vServ_X12", "CASE WHEN NVL(t.TRANSP_VALOR_ICMS_RETENCAO, 0) <> 0 THEN " TX2_V2(
                          "t.TRANSP_VALOR_SERVICO_RETENCAO") " END"},
        {"vBCRet_X13", "CASE WHEN NVL(t.TRANSP_VALOR_ICMS_RETENCAO, 0) <> 0 THEN " TX2_V2(
                           "t.TRANSP_BASE_ICMS_RETENCAO") " END"},
        {"pICMSRet_X14", "CASE WHEN NVL(t.TRANSP_VALOR_ICMS_RETENCAO, 0) <> 0 THEN " TX2_V4(
                             "t.TRANSP_ALIQUOTA_ICMS_RETENCAO") " END"},
        {"vICMSRet_X15", "CASE WHEN NVL(t.TRANSP_VALOR_ICMS_RETENCAO, 0) <> 0 THEN " TX2_V2(
                             "t.TRANSP_VALOR_ICMS_RETENCAO") " END"},
        {"CFOP_X16", "CASE WHEN NVL(t.TRANSP_VALOR_ICMS_RETENCAO, 0) <> 0 THEN t.TRANSP_CFOP_RETENCAO END"},
        {"cMunFG_X17",
         "CASE WHEN NVL(t.TRANSP_VALOR_ICMS_RETENCAO, 0) <> 0 THEN t.CODIGO_MUNICIPIO_EMIT END"},
        {"CNPJ_ZD02", "t.REPONSAVEL_TECNICO_CNPJ", "NULL"},
        {"XCONTATO_ZD04", "t.REPONSAVEL_TECNICO_CONTATO", "NULL"},
        {"EMAIL_ZD05", "t.REPONSAVEL_TECNICO_EMAIL", "NULL"},
        {"FONE_ZD06", "t.REPONSAVEL_TECNICO_FONE", "NULL"},
        {"idCSRT_ZD08",
         "CASE WHEN t.ENVIA_HASH_RESP_TECNICO = 1 AND t.NT_2020005_120 = 1 THEN t.ID_CSRT_RESP_TECNICO END",
         "NULL"},
        {"hashCSRT_ZD09",
         "CASE WHEN t.ENVIA_HASH_RESP_TECNICO = 1 AND t.NT_2020005_120 = 1 AND TRIM(:hashCSRT) IS NOT NULL "
         "THEN "
         ":hashCSRT END",
         "NULL"},
        {"id_nota", "t.ID_NOTA"},
    };
    // The reference is to the static list, so it stays valid after the call and must not be
    // changed through a cast. The closing id_nota entry returns the note's own id with the row.
    return c;
}

// A note in force for the document: today on or after its start date.
#define TX2_VIGENTE(codigo, versao, alias)                                                                   \
    "CASE WHEN TRUNC(SYSDATE) >= KORDA_PDV.DATAVIGENCIANOTATECNICA('" codigo "', n.CODIGO_EMPRESA, "         \
    "NVL(n.MODELO_DOCUMENTO, '55'), " versao ", :AMBIENTE) THEN 1 ELSE 0 END " alias

// Source of both halves of TagsNFe: the note with its company, parameters and customer, plus
// values worked out once for many fields. PARAMETROS and EMPRESA are inner joins, so a note whose
// company lacks either gives no row, while a missing customer only leaves the e-mail empty. IDDEST
// is 3 for 'EX', 1 for the sender's own state and 2 otherwise, which includes a null state. The
// NT_ columns are 1 or 0, with 0 also when no start date comes back. :id_nota and :AMBIENTE must
// have the same value in both halves.
const char OrigemNFe[] =
    "(SELECT n.*, p.IDENTIFICACAO_AMBIENTE_NFE, p.VERSAO_XML, p.VERSAO_PROCEDIMENTO, "
    "p.REPONSAVEL_TECNICO_CNPJ,\n"
    "        p.REPONSAVEL_TECNICO_CONTATO, p.REPONSAVEL_TECNICO_EMAIL, p.REPONSAVEL_TECNICO_FONE,\n"
    "        p.ID_CSRT_RESP_TECNICO, NVL(p.ENVIA_HASH_RESP_TECNICO, 0) ENVIA_HASH_RESP_TECNICO,\n"
    "        e.REGIME_TRIBUTARIO, c.E_MAIL,\n"
    // The greatest trailer plate over the NF-e's load manifests, the master
    // manifest's for a transshipped load; one blank without any.
    "        NVL((SELECT MAX(UPPER(REPLACE(REPLACE(REPLACE(NVL(rr.PLACA_CARRETA2, rr.PLACA_CARRETA), '-', "
    "''),\n"
    "                    ' ', ''), '.', '')))\n"
    "               FROM KORDA_MAT.NOTA_SAIDA ns\n"
    "               JOIN KORDA_VEN.ROMANEIO r ON r.SEQUENCIAL_ROMANEIO = ns.SEQUENCIAL_ROMANEIO\n"
    "               JOIN KORDA_VEN.ROMANEIO rr ON rr.SEQUENCIAL_ROMANEIO =\n"
    "                    CASE WHEN NVL(r.TRANSBORDO_CARGA, 0) <> 0 AND r.SEQUENCIAL_ROMANEIO_MESTRE IS NOT "
    "NULL\n"
    "                         THEN r.SEQUENCIAL_ROMANEIO_MESTRE ELSE r.SEQUENCIAL_ROMANEIO END\n"
    "              WHERE ns.ID_NOTA_FISCAL = n.ID_NOTA_FISCAL), ' ') PLACA_CARRETA,\n"
    "        CASE WHEN NVL(c.CONSUMIDOR_FINAL, 0) = 1 OR NVL(n.VALOR_ICMS_INTER_UF_DESTINO, 0) > 0\n"
    "               OR n.INSCRICAO_ESTADUAL_DEST IS NULL OR n.IDENTIFICACAO_IE_DESTINATARIO IN (9, 2)\n"
    "             THEN 1 ELSE 0 END CONSUMIDOR_FINAL,\n"
    "        CASE WHEN n.UF_DEST = 'EX' THEN 3 WHEN n.UF_DEST = n.UF_EMIT THEN 1 ELSE 2 END IDDEST,\n"
    "        " TX2_VIGENTE(
        "2020.006", "1.10",
        "NT_2020006_110") ",\n"
                          "        " TX2_VIGENTE(
                              "2020.006", "1.00",
                              "NT_2020006_100") ",\n"
                                                "        " TX2_VIGENTE(
                                                    "2020.005", "1.20",
                                                    "NT_2020005_120") "\n"
                                                                      "   FROM KORDA_NFE.VW_NFE2 n\n"
                                                                      "   JOIN KORDA_NFE.PARAMETROS p ON "
                                                                      "p.CODIGO_EMPRESA = n.CODIGO_EMPRESA\n"
                                                                      "   JOIN KORDA_FIS.EMPRESA e ON "
                                                                      "e.CODIGO_EMPRESA = n.CODIGO_EMPRESA\n"
                                                                      "   LEFT JOIN KORDA_FIN.CLIENTE c ON "
                                                                      "c.ID_ENTIDADE = n.ID_ENTIDADE_DEST\n"
                                                                      "  WHERE n.ID_NOTA = :id_nota) t";

} // namespace

// Returns the header statement for a note of either layout, so the caller need not know the
// version beforehand. The text is put together again on each call and is the same every time;
// keeping the prepared query saves that work. Its placeholders include the flags on item
// situations, which have to be worked out before it is opened.
QString TagsNFe()
{
    // The two filters exclude each other, so the note comes from one half. '3.10' goes to the
    // first and '4.00' to the second. A null version also goes to the second, but only thanks to
    // the NVL: null NOT LIKE '3%' is unknown, and without the blank such a note would be dropped
    // by both halves. A change to one filter needs the opposite change in the other. Oracle takes
    // the column names from the first half, which ramo gives the same aliases as the second.
    return ramo(camposNFe(), true, OrigemNFe, "t.VERSAO_XML LIKE '3%'") + QStringLiteral("\nUNION ALL\n") +
           ramo(camposNFe(), false, OrigemNFe, "NVL(t.VERSAO_XML, ' ') NOT LIKE '3%'");
}

} // namespace nfe_tx2_sql

namespace nfe_tx2_sql {

namespace {

// ICMS situations by their two digits, for the goods' origins 0 to 8.
#define TX2_CST(lista)                                                                                       \
    "(SUBSTR(t.TAG_ICMS, 1, 1) BETWEEN '0' AND '8' AND SUBSTR(t.TAG_ICMS, 2, 2) IN (" lista "))"
// Three-digit codes of the simplified regime. Some can also be read as an origin digit plus a
// two-digit situation: '300' is equally origin 3 with situation 00. That is why orig_N11 and
// CST_N12 pair this list with REGIME_TRIBUTARIO = 1 before they write origin 0 and drop the CST,
// and CSOSN_N12a does the same for the codes it does not name itself.
#define TX2_CSOSN "t.TAG_ICMS IN ('101', '102', '103', '201', '202', '203', '300', '400', '500', '900')"
// Situations whose items write the tax substitution fields N18 to N23. '110' passes as origin 1
// with situation 10. '203' and '900' are named in full because TX2_CST cannot find them: 03 is not
// in its list here, and 9 lies outside the origins 0 to 8. Base and rate also ask for a
// VALOR_ICMS_ST that is not null, and the margin for modality 4.
#define TX2_ST_SET "(" TX2_CST("'10', '30', '70', '90'") " OR t.TAG_ICMS IN ('203', '900'))"
// Situations that write the item's own ICMS base, rate and value. '000' and '290' pass, '040' and
// '060' do not, and '900' is named because its first digit is not an origin. In 4.00 the FCP part
// is taken out of rate and value: a rate of 20 with an FCP of 2 gives pICMS_N16 '18.0000', while
// 3.10 writes '20.0000'.
#define TX2_BASE_SET "(" TX2_CST("'00', '10', '20', '51', '70', '90'") " OR t.TAG_ICMS = '900')"
// True where PIS or COFINS is written from a base and a percentage: 01, 02 and the codes outside
// the second list, such as 49 or 99. 03 fails because it is charged by quantity and has fields of
// its own, and 04 and 06 to 09 write no base. A null code makes both tests unknown, so nothing is
// written. The argument is the column as a string literal, which lets PIS and COFINS share the
// rule.
#define TX2_PIS_BASE(cst)                                                                                    \
    "(" cst " IN ('01', '02') OR " cst " NOT IN ('01', '02', '03', '04', '06', '07', '08', '09'))"
// The same set as TX2_PIS_BASE plus 03. An item with code 03 therefore has no base or percentage,
// yet it has its tax value next to the quantity fields. Keep the two macros in step: a code added
// to one exclusion list normally belongs in the other as well.
#define TX2_PIS_VALOR(cst)                                                                                   \
    "(" cst " IN ('01', '02', '03') OR " cst " NOT IN ('01', '02', '03', '04', '06', '07', '08', '09'))"
// A return of value only, without goods. Commercial and taxable quantity are then written as '0'
// while the amounts stay. In qCom_I10 this is tested before the box rule, so it wins for a boxed
// product too.
#define TX2_DEVOL_VALOR "NVL(t.TIPO_DEVOLUCAO, ' ') = 'V'"
// A final consumer without state registration in another state: no FCP of the item.
#define TX2_SEM_IE_FORA                                                                                      \
    "(NVL(t.IDENTIFICACAO_IE_DESTINATARIO, 0) = 9 AND NVL(t.UF_DEST, ' ') NOT IN ('EX', NVL(t.UF_EMIT, ' "   \
    "')))"
// Whether an item writes its own FCP, for the situations passed in. The NVL calls inside
// TX2_SEM_IE_FORA matter because that test is negated here: with a null it would be unknown, NOT
// would stay unknown, and the FCP would vanish. For the excluded recipients 4.00 uses the
// destination-state group instead, and the header writes '0' in vFCP_W04h. Situation 00 is passed
// for rate and value but not for the base, so a '000' item with 2 per cent writes '2.0000' and no
// vBCFCP_N17a.
#define TX2_FCP(cst) "(" TX2_CST(cst) " AND NVL(t.PERC_FCP, 0) <> 0 AND NOT " TX2_SEM_IE_FORA ")"
// A value written unless it reads "0.00".
#define TX2_NAO_ZERO(x) "CASE WHEN " TX2_V2(x) " <> '0.00' THEN " TX2_V2(x) " END"
// Situations that report the relieved ICMS, provided a value is stored; a stored zero is still
// written as '0.00'. 4.00 puts it in vICMSDeson_N28a and 3.10 in vICMSDeson_N27a, each leaving the
// other column NULL. The macro has no outer parentheses and stands alone after WHEN; put before
// it, a NOT would reverse the first test only.
#define TX2_DESON                                                                                            \
    TX2_CST("'20', '30', '40', '41', '50', '70', '90'") " AND t.VALOR_DESONERACAO_ICMS IS NOT NULL"
// Single-phase fuel taxation. The codes are compared in full, so '002' means origin 0 and '102'
// does not match. The item's TRIBUTACAO_MONOFASICA flag must also be 1; a matching code without
// the flag leaves the group empty.
#define TX2_MONO(codigos) "(t.TAG_ICMS IN (" codigos ") AND NVL(t.TRIBUTACAO_MONOFASICA, 0) = 1)"
// The item's own single-phase tax. Quantity, rate and value (N37a, N38, N39) depend on the value
// being present, so they appear or stay out together; a value of zero counts as present and gives
// '0.00'.
#define TX2_MONO_PROPRIO "(" TX2_MONO("'002', '015', '053'") " AND t.VALOR_ICMS_MONOFASICA IS NOT NULL)"
// Tax held back for later sales, for '015' alone. Such an item can write this group and its own
// tax from TX2_MONO_PROPRIO side by side. The null test on VICMSMONORETEN also governs the
// quantity, the rate, the reduction and its reason.
#define TX2_RETEN "(" TX2_MONO("'015'") " AND t.VICMSMONORETEN IS NOT NULL)"
// Deferred ICMS, taken for the exact code '051' and a positive ICMS_DIFERIDO. The operation value,
// percentage and deferred value then turn nulls into zeros, so the group is complete once it
// opens. cBenefRBC_N14a asks for more: a base reduction above 0 and :NT_2019001 = 1, with '0' when
// the company has no code.
#define TX2_DIFERIMENTO "(t.TAG_ICMS = '051' AND NVL(t.ICMS_DIFERIDO, 0) > 0)"
// The import tax value decides for the whole group P02 to P05. When it is zero or null, base,
// customs expenses and IOF are left out as well, whatever they hold, so the group is never written
// in part because of this test.
#define TX2_IMPORTACAO "NVL(t.VALOR_IMPOSTO_IMPORTACAO, 0) <> 0"
// The ANP product code marks an item as fuel, and a null counts as 0, that is, not fuel. The state
// of consumption then falls back to the recipient's state, and the share of biofuel is written as
// a rate with four decimals.
#define TX2_COMBUSTIVEL "NVL(t.CODIGO_PRODUTO_ANP, 0) <> 0"
// Fields 112 to 120: a final consumer without state registration in another
// state (layout 4.00) when the destination's internal rate is above 0.
#define TX2_UFDEST_AND(mais, x)                                                                              \
    "CASE WHEN " TX2_SEM_IE_FORA " AND NVL(t.ALIQ_ICMS_INTERNA_UF_DESTINO, 0) > 0" mais " THEN " x " END",   \
        "CASE WHEN NVL(t.ALIQ_ICMS_INTERNA_UF_DESTINO, 0) > 0" mais " THEN " x " END"
// Expands to two string literals with a comma between them, which fill both v400 and v310 of the
// entry. An entry that uses it must not add a third source, or the initialiser has too many
// values. The layouts differ in the recipient test, which 3.10 leaves out. vBCFCPUfDest_NA04 calls
// TX2_UFDEST_AND itself, because it also wants an FCP amount that does not read '0.00'.
#define TX2_UFDEST(x) TX2_UFDEST_AND("", x)

// Item fields, one entry per column of TagsNFeItem. Which tax fields an item fills follows from
// the situation macros above, so a new situation code is added there and not in single entries.
// Fields of situation 60, for tax already withheld, differ by layout: 4.00 reads the withheld base
// and value for N26 and N27 and the ST columns for N31 and N32, whereas 3.10 reads the ST columns
// for N26 and N27 and writes '0.00' in the other two.
const std::vector<CampoTag>& camposItem()
{
    // nItem_H02 has to stay the first entry, because TagsNFeItem sorts by column position 1. With
    // CAIXA = 1 the commercial fields of 4.00 count boxes: 120 units in boxes of 12 at 5.00 give
    // unit 'CX', quantity '10.0000' and unit price '60.0000000000', and 10 times 60 equals 120
    // times 5. The taxable fields keep the item's own taxable unit. The division cannot meet a
    // zero, since CAIXA is 1 only for a packing quantity above 1.
    static const std::vector<CampoTag> c = {
        {"nItem_H02", "t.NITEM"},
        {"cProd_I02", "t.CODIGO_PRODUTO"},
        {"cEAN_I03",
         "CASE WHEN t.CAIXA = 1 AND KORDA.VALIDA_GTIN(t.EAN14) = 1 THEN TRIM(t.EAN14) WHEN t.CAIXA = 1 THEN "
         "NVL(TRIM(t.EAN), 'SEM GTIN') ELSE NVL(TRIM(t.DUN14_COMERCIAL), NVL(TRIM(t.EAN), 'SEM GTIN')) END",
         "NVL(TRIM(t.EAN), ' ')"},
        {"cBarra_I03a", "CASE WHEN :NT_2020005_100 = 1 THEN t.CODIGO_BARRAS END"},
        {"xProd_I04",
         "CASE WHEN t.PEDIDO_CLIENTE_ITEM_PRODUTO IS NOT NULL THEN t.PEDIDO_CLIENTE_ITEM_PRODUTO || "
         "' - ' || t.DESCRICAO ELSE t.DESCRICAO END"},
        {"NCM_I05", "t.NCM"},
        {"CEST_I05c", "t.CODIGO_CEST"},
        {"indEscala_I05d", "CASE WHEN t.CODIGO_CEST IS NOT NULL THEN 'S' END", "NULL"},
        {"CNPJFab_I05e", "NULL"},
        {"cBenef_I05f", "t.CODIGO_BENEFICIO_ICMS", "NULL"},
        {"EXTIPI_I06", "NULL"},
        {"CFOP_I08", "t.CFOP"},
        {"uCom_I09", "CASE WHEN t.CAIXA = 1 THEN 'CX' ELSE NVL(t.UNIDADE_COMERCIAL, t.UNIDADE_MEDIDA) END",
         "t.UNIDADE_MEDIDA"},
        {"qCom_I10",
         "CASE WHEN " TX2_DEVOL_VALOR
         " THEN '0' WHEN t.CAIXA = 1 THEN TO_CHAR(t.QUANTIDADE / t.QUANTIDADE_EMBALAGEM, "
         "'FM99999999990.0000') ELSE TO_CHAR(NVL(t.QUANTIDADE_COMERCIAL, t.QUANTIDADE), "
         "'FM99999999990.0000') END",
         "CASE WHEN " TX2_DEVOL_VALOR " THEN '0' ELSE TO_CHAR(t.QUANTIDADE, 'FM99999999990.0000') END"},
        {"vUnCom_I10a",
         "CASE WHEN t.CAIXA = 1 THEN TO_CHAR(TO_NUMBER(t.VALOR_UNITARIO) * t.QUANTIDADE_EMBALAGEM, "
         "'FM9999999990.0000000000') ELSE NVL(t.VALOR_UNITARIO_COMERCIAL, t.VALOR_UNITARIO) END",
         "t.VALOR_UNITARIO"},
        // A discounted item of a service invoice: its gross value.
        {"vProd_I11",
         "CASE WHEN t.ORIGEM_NOTA = 'A' AND NVL(t.VALOR_DESCONTO, 0) > 0 THEN " TX2_V2(
             "t.QUANTIDADE * TO_NUMBER(t.VALOR_UNITARIO)") " ELSE " TX2_V2("t.TOTAL_ITEM") " END"},
        {"cEANTrib_I12", "NVL(TRIM(t.EAN), 'SEM GTIN')", "NVL(TRIM(t.EAN), ' ')"},
        {"cBarraTrib_I71", "CASE WHEN :NT_2020005_100 = 1 THEN TRIM(t.CODIGO_BARRAS) END"},
        {"uTrib_I13", "t.UNIDADE_TRIBUTAVEL"},
        {"qTrib_I14", "CASE WHEN " TX2_DEVOL_VALOR
                      " THEN '0' ELSE TO_CHAR(t.QUANTIDADE_TRIBUTAVEL, 'FM99999999990.0000') END"},
        {"vUnTrib_I14a", "t.VALOR_UNITARIO_TRIBUTAVEL"},
        {"vFrete_I15",
         "CASE WHEN " TX2_V2("t.VALOR_FRETE") " <> '0.00' THEN " TX2_V2("t.VALOR_FRETE") " END"},
        {"vSeg_I16", TX2_V2("t.VALOR_SEGURO")},
        {"vDesc_I17", TX2_V2("t.VALOR_DESCONTO")},
        {"vOutro_I17a", TX2_V2("t.DESPESAS_ACESSORIAS")},
        {"indTot_I17b", "t.INDTOT"},
        {"pDevol_UA02", TX2_NAO_ZERO("t.PERC_MERCADORIA_DEVOLVIDA")},
        {"vIPIDevol_UA04", TX2_NAO_ZERO("t.VALOR_IPI_DEVOLVIDO")},
        {"infAdProd_V01", "t.INFORMACOES_ADICIONAIS"},
        {"orig_N11",
         "CASE WHEN t.ORIGEM = 9 OR (" TX2_CSOSN " AND t.REGIME_TRIBUTARIO = 1) THEN 0 ELSE t.ORIGEM END"},
        {"CST_N12", "CASE WHEN " TX2_CSOSN " AND t.REGIME_TRIBUTARIO = 1 THEN NULL ELSE t.CST_ICMS END"},
        {"modBC_N13", "CASE WHEN t.TAG_ICMS IN ('002', '015', '053', '061') OR " TX2_CST(
                          "'30', '40', '41', '50', '60'") " THEN NULL ELSE t.MODALIDADE_ICMS END"},
        // A zero base of a deferral (51) is left out.
        {"vBC_N15", "CASE WHEN " TX2_BASE_SET " AND NOT (" TX2_CST("'51'") " AND " TX2_V2(
                        "t.BASE_CALCULO_ICMS") " = '0.00') THEN " TX2_V2("t.BASE_CALCULO_ICMS") " END"},
        {"pICMS_N16",
         "CASE WHEN " TX2_BASE_SET " THEN " TX2_V4("t.ALIQUOTA_ICMS - NVL(t.PERC_FCP, 0)") " END",
         "CASE WHEN " TX2_BASE_SET " THEN " TX2_V4("t.ALIQUOTA_ICMS") " END"},
        {"vICMS_N17", "CASE WHEN " TX2_BASE_SET " THEN " TX2_V2("t.VALOR_ICMS - NVL(t.VALOR_FCP, 0)") " END",
         "CASE WHEN " TX2_BASE_SET " THEN " TX2_V2("t.VALOR_ICMS") " END"},
        {"vBCFCP_N17a",
         "CASE WHEN " TX2_FCP("'10', '20', '51', '70', '90'") " THEN " TX2_V2("t.BASE_FCP") " END", "NULL"},
        {"pFCP_N17b",
         "CASE WHEN " TX2_FCP("'00', '10', '20', '51', '70', '90'") " THEN " TX2_V4("t.PERC_FCP") " END",
         "NULL"},
        {"vFCP_N17c",
         "CASE WHEN " TX2_FCP("'00', '10', '20', '51', '70', '90'") " THEN " TX2_V2("t.VALOR_FCP") " END",
         "NULL"},
        {"vBCFCPST_N23a",
         "CASE WHEN " TX2_CST("'10', '30', '70', '90'") " THEN " TX2_V2("t.BASE_FCPST") " END", "NULL"},
        {"pFCPST_N23b", "CASE WHEN " TX2_CST("'10', '30', '70', '90'") " THEN " TX2_V4("t.PERC_FCPST") " END",
         "NULL"},
        {"vFCPST_N23d",
         "CASE WHEN " TX2_CST("'10', '30', '70', '90'") " THEN " TX2_V2("t.VALOR_FCPST") " END", "NULL"},
        {"pST_N26a", "CASE WHEN " TX2_CST("'60'") " THEN " TX2_V4("t.ALIQUOTA_ICMS_ST_CF") " END", "NULL"},
        {"vICMSSubstituto_N26b",
         "CASE WHEN " TX2_CST("'60'") " THEN " TX2_V2("t.VALOR_ICMS_SUBSTITUTO") " END", "NULL"},
        {"vBCFCPSTRet_N27a", "CASE WHEN " TX2_CST("'60'") " THEN " TX2_V2("t.BASE_FCPSTRET") " END", "NULL"},
        {"pFCPSTRet_N27b", "CASE WHEN " TX2_CST("'60'") " THEN " TX2_V4("t.PERC_FCPSTRET") " END", "NULL"},
        {"vFCPSTRet_N27d", "CASE WHEN " TX2_CST("'60'") " THEN " TX2_V2("t.VALOR_FCPSTRET") " END", "NULL"},
        {"vICMSDeson_N28a", "CASE WHEN " TX2_DESON " THEN " TX2_V2("t.VALOR_DESONERACAO_ICMS") " END",
         "NULL"},
        {"qBCMono_N37a",
         "CASE WHEN " TX2_MONO_PROPRIO " THEN " TX2_Q4("t.BASE_CALCULO_ICMS_MONOFASICA") " END"},
        {"adRemICMS_N38", "CASE WHEN " TX2_MONO_PROPRIO " THEN " TX2_V4("t.ALIQUOTA_ICMS_MONOFASICA") " END"},
        {"vICMSMono_N39", "CASE WHEN " TX2_MONO_PROPRIO " THEN " TX2_V2("t.VALOR_ICMS_MONOFASICA") " END"},
        {"modBCST_N18", "CASE WHEN " TX2_ST_SET " THEN t.MODALIDADE_ICMS_ST END"},
        {"pMVAST_N19",
         "CASE WHEN " TX2_ST_SET " AND t.MODALIDADE_ICMS_ST = 4 THEN " TX2_V4("t.MARGEM_LUCRO") " END",
         "NULL"},
        {"vBCST_N21",
         "CASE WHEN " TX2_ST_SET " AND t.VALOR_ICMS_ST IS NOT NULL THEN " TX2_V2("t.BASE_CALCULO_ST") " END"},
        {"pICMSST_N22",
         "CASE WHEN " TX2_ST_SET
         " AND t.VALOR_ICMS_ST IS NOT NULL THEN " TX2_V4("t.ALIQUOTA_ICMS_ST - NVL(t.PERC_FCPST, 0)") " END",
         "CASE WHEN " TX2_ST_SET
         " AND t.VALOR_ICMS_ST IS NOT NULL THEN " TX2_V4("t.ALIQUOTA_ICMS_ST") " END"},
        {"vICMSST_N23",
         "CASE WHEN " TX2_ST_SET " THEN " TX2_V2("t.VALOR_ICMS_ST - NVL(t.VALOR_FCPST, 0)") " END",
         "CASE WHEN " TX2_ST_SET " THEN " TX2_V2("t.VALOR_ICMS_ST") " END"},
        {"qBCMonoReten_N39a", "CASE WHEN " TX2_RETEN " THEN " TX2_Q4("t.QBCMONORETEN") " END"},
        {"adRemICMSReten_N40", "CASE WHEN " TX2_RETEN " THEN " TX2_V4("t.ADREMICMSRETEN") " END"},
        {"vICMSMonoReten_N41", "CASE WHEN " TX2_RETEN " THEN " TX2_V2("t.VICMSMONORETEN") " END"},
        {"pRedAdRem_N47", "CASE WHEN " TX2_RETEN " THEN " TX2_V2("t.PREDADREM") " END"},
        {"motRedAdRem_N48", "CASE WHEN " TX2_RETEN " THEN t.MOTREDADREM END"},
        {"pRedBC_N14",
         "CASE WHEN (" TX2_CST("'20', '51', '70', '90'") " OR t.TAG_ICMS = '900') THEN " TX2_NAO_ZERO(
             "t.ALIQUOTA_REDUCAO") " END"},
        {"pRedBCST_N20",
         "CASE WHEN (" TX2_CST("'30', '70', '90'") " OR t.TAG_ICMS = '900') THEN " TX2_NAO_ZERO(
             "t.ALIQUOTA_REDUCAO_ST") " END"},
        {"motDesICMS_N28", "CASE WHEN (t.VALOR_DESONERACAO_ICMS IS NOT NULL AND (" TX2_CST(
                               "'30', '40', '41', '51'") " OR "
                                                         "t.TAG_ICMS = '090')) OR (t.CODIGO_BENEFICIO_ICMS "
                                                         "IS NOT NULL AND t.VALOR_DESONERACAO_ICMS IS NOT "
                                                         "NULL AND t.MOTIVO_DESONERACAO_ICMS IS NOT NULL) "
                                                         "THEN t.MOTIVO_DESONERACAO_ICMS END"},
        {"indDeduzDeson_N28b",
         "CASE WHEN :NT_2023004 = 1 AND t.VALOR_DESONERACAO_ICMS IS NOT NULL AND " TX2_CST(
             "'20', '30', '40', '41', '50', '51', '70', '90'") " THEN CASE WHEN t.MOTIVO_DESONERACAO_ICMS = "
                                                               "7 "
                                                               "THEN 1 ELSE 0 END END",
         "NULL"},
        {"cBenefRBC_N14a",
         "CASE WHEN " TX2_DIFERIMENTO " AND NVL(t.ALIQUOTA_REDUCAO, 0) > 0 AND :NT_2019001 = 1 THEN "
         "NVL(t.CODIGO_AJUSTE_APURACAO_DF, '0') END",
         "NULL"},
        {"VICMSOP_N16A", "CASE WHEN " TX2_DIFERIMENTO " THEN " TX2_V2("NVL(t.VALOR_ICMS_OPERACAO, 0)") " END",
         "NULL"},
        {"PDIF_N16B", "CASE WHEN " TX2_DIFERIMENTO " THEN " TX2_V4("NVL(t.PDIF_N16B, 0)") " END", "NULL"},
        {"VICMSDIF_N16C",
         "CASE WHEN " TX2_DIFERIMENTO " THEN " TX2_V2("NVL(t.VALOR_ICMS_DIFERIDO, 0)") " END", "NULL"},
        {"vICMSMonoOP_N41a", "CASE WHEN " TX2_MONO("'053'") " THEN " TX2_V2("t.VICMSMONOOP") " END"},
        {"pDif_n42", "CASE WHEN " TX2_MONO("'053'") " THEN " TX2_V4("t.PDIF") " END"},
        {"vICMSMonoDif_N43", "CASE WHEN " TX2_MONO("'053'") " THEN " TX2_V2("t.VICMSMONODIF") " END"},
        {"vBCSTRet_N26",
         "CASE WHEN " TX2_CST("'60'") " THEN NVL(" TX2_V2("t.BASE_CALCULO_ICMS_ST_RETIDO") ", '0.00') END",
         "CASE WHEN " TX2_CST("'60'") " THEN NVL(" TX2_V2("t.BASE_CALCULO_ST") ", '0.00') END"},
        {"vICMSSTRet_N27",
         "CASE WHEN " TX2_CST("'60'") " THEN NVL(" TX2_V2("t.VALOR_ICMS_ST_RETIDO") ", '0.00') END",
         "CASE WHEN " TX2_CST("'60'") " THEN NVL(" TX2_V2("t.VALOR_ICMS_ST") ", '0.00') END"},
        {"vBCSTDest_N31",
         "CASE WHEN " TX2_CST("'60'") " THEN NVL(" TX2_V2("t.BASE_CALCULO_ST") ", '0.00') END",
         "CASE WHEN " TX2_CST("'60'") " THEN '0.00' END"},
        {"vICMSSTDest_N32",
         "CASE WHEN " TX2_CST("'60'") " THEN NVL(" TX2_V2("t.VALOR_ICMS_ST") ", '0.00') END",
         "CASE WHEN " TX2_CST("'60'") " THEN '0.00' END"},
        {"vICMSDeson_N27a", "NULL",
         "CASE WHEN " TX2_DESON " THEN " TX2_V2("t.VALOR_DESONERACAO_ICMS") " END"},
        {"qBCMonoRet_N43a", "CASE WHEN " TX2_MONO("'061'") " THEN " TX2_Q4("t.QBCMONORET") " END"},
        {"adRemICMSRet_N44", "CASE WHEN " TX2_MONO("'061'") " THEN " TX2_V4("t.ADREMICMSRET") " END"},
        {"vICMSMonoRet_N45", "CASE WHEN " TX2_MONO("'061'") " THEN " TX2_V2("t.VICMSMONORET") " END"},
        {"CSOSN_N12a", "CASE WHEN t.TAG_ICMS IN ('101', '102', '201', '202', '900') OR (" TX2_CSOSN
                       " AND t.REGIME_TRIBUTARIO = 1) THEN t.TAG_ICMS END"},
        {"pCredSN_N29", "CASE WHEN t.TAG_ICMS IN ('101', '201', '900') AND " TX2_V4(
                            "t.ALIQUOTA_ICMS") " <> '0.0000' THEN " TX2_V4("t.ALIQUOTA_ICMS") " END"},
        {"vCredICMSSN_N30", "CASE WHEN t.TAG_ICMS IN ('101', '201', '900') AND " TX2_V2(
                                "t.VALOR_ICMS") " <> '0.00' THEN " TX2_V2("t.VALOR_ICMS") " END"},
        {"cEnq_O06", "LPAD(t.CODIGO_ENQUADRAMENTO, 3, '0')"},
        {"CST_O09", "t.CST_IPI"},
        {"vBC_O10", "CASE WHEN t.TAG_IPI = '07' THEN " TX2_V2("t.BASE_CALCULO_IPI") " END"},
        {"pIPI_O13", "CASE WHEN t.TAG_IPI = '07' THEN " TX2_V4("t.ALIQUOTA_IPI") " END"},
        {"vIPI_O14", "CASE WHEN t.TAG_IPI = '07' THEN " TX2_V2("t.VALOR_IPI") " END"},
        {"vBC_P02", "CASE WHEN " TX2_IMPORTACAO " THEN " TX2_V2("t.BASE_CALCULO_IMPORTACAO") " END"},
        {"vDespAdu_P03", "CASE WHEN " TX2_IMPORTACAO " THEN " TX2_V2("t.DESPESAS_ADUANEIRAS") " END"},
        {"vII_P04", "CASE WHEN " TX2_IMPORTACAO " THEN " TX2_V2("t.VALOR_IMPOSTO_IMPORTACAO") " END"},
        {"vIOF_P05", "CASE WHEN " TX2_IMPORTACAO " THEN " TX2_V2("t.IOF") " END"},
        {"CST_Q06", "t.CST_PIS"},
        {"vBC_Q07", "CASE WHEN " TX2_PIS_BASE("t.CST_PIS") " THEN " TX2_V2("t.BASE_CALCULO_PIS") " END"},
        {"pPis_Q08", "CASE WHEN " TX2_PIS_BASE("t.CST_PIS") " THEN " TX2_V4("t.ALIQUOTA_PIS") " END"},
        {"vPIS_Q09", "CASE WHEN " TX2_PIS_VALOR("t.CST_PIS") " THEN " TX2_V2("t.VALOR_PIS") " END"},
        {"qBCProd_Q10", "CASE WHEN t.CST_PIS = '03' THEN TO_CHAR(t.QUANTIDADE, 'FM99999999990.0000') END"},
        {"vAliqProd_Q11", "CASE WHEN t.CST_PIS = '03' THEN " TX2_V4("t.VALOR_PIS") " END"},
        {"CST_S06", "t.CST_COFINS"},
        {"vBC_S07",
         "CASE WHEN " TX2_PIS_BASE("t.CST_COFINS") " THEN " TX2_V2("t.BASE_CALCULO_COFINS") " END"},
        {"pcofins_S08",
         "CASE WHEN " TX2_PIS_BASE("t.CST_COFINS") " THEN " TX2_V4("t.ALIQUOTA_COFINS") " END"},
        {"vcofins_S11", "CASE WHEN " TX2_PIS_VALOR("t.CST_COFINS") " THEN " TX2_V2("t.VALOR_COFINS") " END"},
        {"qBCProd_S09", "CASE WHEN t.CST_COFINS = '03' THEN TO_CHAR(t.QUANTIDADE, 'FM99999999990.0000') END"},
        {"vAliqProd_S10", "CASE WHEN t.CST_COFINS = '03' THEN " TX2_V4("t.VALOR_COFINS") " END"},
        {"cProdANP_L102", "NULL"},
        {"UFCons_L120", "NULL"},
        {"vTotTrib_M02", "NVL(" TX2_V2("t.VALOR_TOTAL_IMPOSTOS") ", '0')"},
        {"UFCons_LA06", "CASE WHEN " TX2_COMBUSTIVEL " THEN NVL(t.UF_CONSUMO, t.UF_DEST) END"},
        {"cProdANP_LA02", "CASE WHEN " TX2_COMBUSTIVEL " THEN t.CODIGO_PRODUTO_ANP END"},
        {"descANP_LA03", "CASE WHEN " TX2_COMBUSTIVEL " THEN t.DESCRICAO_PRODUTO_ANP END"},
        {"pBio_LA17", "CASE WHEN " TX2_COMBUSTIVEL " THEN " TX2_V4("t.INDICE_MISTURA") " END"},
        {"nRECOPI_LB01", "t.NUMERO_RECOPI"},
        {"vBCUFDest_NA03", TX2_UFDEST(TX2_V2("t.BASE_CALCULO_ICMS_UF_DESTINO"))},
        {"vBCFCPUfDest_NA04", TX2_UFDEST_AND(" AND " TX2_V2("t.VALOR_COMBATE_POBREZA") " <> '0.00'",
                                             TX2_V2("t.BASE_CALCULO_ICMS_UF_DESTINO"))},
        {"pFCPUFDest_NA05", TX2_UFDEST(TX2_V4("t.PERCENTUAL_COMBATE_POBREZA"))},
        {"pICMSUFDest_NA07", TX2_UFDEST(TX2_V4("t.ALIQ_ICMS_INTERNA_UF_DESTINO"))},
        {"pICMSInter_NA09", TX2_UFDEST(TX2_V2("t.ALIQUOTA_ICMS_INTER"))},
        {"pICMSInterPart_NA11", TX2_UFDEST(TX2_V4("t.PERCENTUAL_ICMS_INTER_PART"))},
        {"vFCPUFDest_NA13", TX2_UFDEST(TX2_V2("t.VALOR_COMBATE_POBREZA"))},
        {"vICMSUFDest_NA15", TX2_UFDEST(TX2_V2("t.VALOR_ICMS_INTER_UF_DESTINO"))},
        {"vICMSUFRemet_NA17", TX2_UFDEST(TX2_V2("t.VALOR_ICMS_INTER_UF_REM"))},
        {"xPED_I30", "NULL"},
        {"nItemPed_I31", "NULL"},
        {"xPED_I60", "SUBSTR(TRIM(t.PEDIDO_CLIENTE), 1, 15)"},
        {"nItemPed_I61", "LPAD(NVL(t.PEDIDO_CLIENTE_ITEM, t.NITEM), 6, '0')"},
        {"id_item_nota", "t.ID_ITEM_NOTA"},
    };
    // Refers to the static list, built once like that of the header. The closing id_item_nota
    // entry returns the id that the per-item statements further down expect in :id_item_nota.
    return c;
}

// One row per item of the note, with the note's states, situation and version added because the
// field conditions compare them. ITEM_NOTA and PRODUTO are outer joins, so an item without a
// product stays, with CAIXA 0. The company's PARAMETROS and EMPRESA rows are required, as for the
// header. CAIXA needs product quantities that allow it and an installation name that matches the
// one fixed here. The note id is expected in :id_nota_fiscal, not in :id_nota as in the header
// source.
const char OrigemItem[] =
    "(SELECT i.*, NVL(i.NUMERO_ITEM, 0) NITEM, n.UF_DEST, n.UF_EMIT, n.IDENTIFICACAO_IE_DESTINATARIO, "
    "n.VERSAO_XML,\n"
    "        n.CODIGO_AJUSTE_APURACAO_DF, e.REGIME_TRIBUTARIO, it.BASE_FCP, it.ALIQUOTA_FCP PERC_FCP, "
    "it.VALOR_FCP,\n"
    "        pr.QUANTIDADE_EMBALAGEM,\n"
    "        (SELECT MAX(pe.CODIGO_EAN) FROM KORDA_VEN.PRODUTO_EAN pe WHERE pe.SEQUENCIAL_PRODUTO = "
    "pr.SEQUENCIAL_PRODUTO\n"
    "            AND pe.CODIGO_EMPRESA = e.CODIGO_EMPRESA AND pe.PADRAO = '14') EAN14,\n"
    "        CASE WHEN NVL(pr.APURACAO_QUANTIDADE_EXPEDIDA, 0) > 0 AND NVL(pr.QUANTIDADE_EMBALAGEM, 0) > 1\n"
    "               AND (SELECT MAX(x.NAME) FROM KORDA.PARAMETERS x) = 'SORVANTA' THEN 1 ELSE 0 END CAIXA\n"
    "   FROM KORDA_NFE.VW_ITEM_NFE2 i\n"
    "   LEFT JOIN KORDA_NFE.ITEM_NOTA it ON it.ID_ITEM_NOTA = i.ID_ITEM_NOTA\n"
    "   LEFT JOIN KORDA_VEN.PRODUTO pr ON pr.SEQUENCIAL_PRODUTO = it.SEQUENCIAL_PRODUTO\n"
    "   JOIN (SELECT v.ID_NOTA, v.UF_DEST, v.UF_EMIT, v.IDENTIFICACAO_IE_DESTINATARIO, v.CODIGO_EMPRESA,\n"
    "                v.CODIGO_AJUSTE_APURACAO_DF, p.VERSAO_XML FROM KORDA_NFE.VW_NFE2 v\n"
    "           JOIN KORDA_NFE.PARAMETROS p ON p.CODIGO_EMPRESA = v.CODIGO_EMPRESA) n\n"
    "     ON n.ID_NOTA = i.ID_NOTA_FISCAL\n"
    "   JOIN KORDA_FIS.EMPRESA e ON e.CODIGO_EMPRESA = n.CODIGO_EMPRESA\n"
    "  WHERE i.ID_NOTA_FISCAL = :id_nota_fiscal) t";

} // namespace

// Returns the statement for the note's items, sorted by item number. It uses the same two layout
// halves as TagsNFe, and since the version belongs to the company, the items of one note come from
// a single half. It also needs the flags :NT_2020005_100, :NT_2023004 and :NT_2019001; a value
// other than 1 leaves the fields they guard empty.
QString TagsNFeItem()
{
    // The outer SELECT applies the sort to the joined halves as a whole. The 1 is a column
    // position, so it depends on nItem_H02 opening the list; an entry put before it would silently
    // change the order of the items. Items without a number count as 0 and come first, and the
    // order among equal numbers is not fixed.
    return QStringLiteral("SELECT * FROM (\n") +
           ramo(camposItem(), true, OrigemItem, "t.VERSAO_XML LIKE '3%'") + QStringLiteral("\nUNION ALL\n") +
           ramo(camposItem(), false, OrigemItem, "NVL(t.VERSAO_XML, ' ') NOT LIKE '3%'") +
           QStringLiteral("\n) ORDER BY 1");
}

// Three flags about the situations among the note's items. Without a GROUP BY this returns one row
// even for a note with no items, but then with nulls instead of zeros, because MAX has nothing to
// compare. That matters to a reader that tests a flag against 0. Items '000' and '900' give 1, 0,
// 0. An item with a null situation falls into ELSE and counts as 0.
const char16_t ExisteCST[] =
    u"SELECT MAX(CASE WHEN CST_ICMS = '900' THEN 1 ELSE 0 END) CST900,\n"
    u"       MAX(CASE WHEN CST_ICMS IN ('051', '151', '251') THEN 1 ELSE 0 END) CST51,\n"
    u"       MAX(CASE WHEN CST_ICMS IN ('002', '015', '053') THEN 1 ELSE 0 END) MONOFASICA\n"
    u"  FROM KORDA_NFE.ITEM_NOTA WHERE ID_NOTA_FISCAL = :id_nota";

// The reference queries that name access keys carry a REFUNICA block,
// switched on where each key is referenced once: it leaves out the keys
// already written (key list 33).

// For an entry NF-e that complements an earlier incoming invoice of the
// same supplier: that invoice's NF-e by its key when authorised, else as a
// paper invoice of the recipient (the supplier), taken only with its
// 14-digit CNPJ. B-named ids for layout version 2.
const char16_t TagsNFeRefComplementoEntrada[] =
    u"SELECT CASE WHEN V2 = 1 AND AUTORIZADA = 1 THEN CHAVE END REFNFE_B13,\n"
    u"       CASE WHEN V2 = 0 AND AUTORIZADA = 1 THEN CHAVE END REFNFE_BA02,\n"
    u"       CASE WHEN V2 = 1 AND AUTORIZADA = 0 THEN CODIGO_UF END CUF_B15,\n"
    u"       CASE WHEN V2 = 0 AND AUTORIZADA = 0 THEN CODIGO_UF END CUF_BA04,\n"
    u"       CASE WHEN V2 = 1 AND AUTORIZADA = 0 THEN AAMM END AAMM_B16,\n"
    u"       CASE WHEN V2 = 0 AND AUTORIZADA = 0 THEN AAMM END AAMM_BA05,\n"
    u"       CASE WHEN V2 = 1 AND AUTORIZADA = 0 THEN CNPJ END CNPJ_B17,\n"
    u"       CASE WHEN V2 = 0 AND AUTORIZADA = 0 THEN CNPJ END CNPJ_BA06,\n"
    u"       CASE WHEN V2 = 1 AND AUTORIZADA = 0 THEN '01' END MOD_B18,\n"
    u"       CASE WHEN V2 = 0 AND AUTORIZADA = 0 THEN '01' END MOD_BA07,\n"
    u"       CASE WHEN V2 = 1 AND AUTORIZADA = 0 THEN SERIE END SERIE_B19,\n"
    u"       CASE WHEN V2 = 0 AND AUTORIZADA = 0 THEN SERIE END SERIE_BA08,\n"
    u"       CASE WHEN V2 = 1 AND AUTORIZADA = 0 THEN NUMERO END NNF_B20,\n"
    u"       CASE WHEN V2 = 0 AND AUTORIZADA = 0 THEN NUMERO END NNF_BA09,\n"
    u"       SEQUENCIAL_NOTA_ENTRADA\n"
    u"  FROM (SELECT CASE WHEN F.SITUACAO = 'A' AND F.CHAVE_ACESSO IS NOT NULL THEN 1 ELSE 0 END "
    u"AUTORIZADA,\n"
    u"               F.CHAVE_ACESSO CHAVE, E.CODIGO_ORGAO_SEFAZ CODIGO_UF, TO_CHAR(C.DATA_EMISSAO, 'YYMM') "
    u"AAMM,\n"
    u"               REPLACE(REPLACE(REPLACE(D.CPF_CNPJ, '.', ''), '/', ''), '-', '') CNPJ,\n"
    u"               CASE WHEN C.SERIE IS NOT NULL AND NVL(LENGTH(LTRIM(C.SERIE, '0123456789')), 0) = 0\n"
    u"                    THEN TO_NUMBER(C.SERIE) ELSE 0 END SERIE,\n"
    u"               C.NOTA_ENTRADA NUMERO, C.SEQUENCIAL_NOTA_ENTRADA,\n"
    u"               CASE WHEN P.VERSAO_XML LIKE '2%' THEN 1 ELSE 0 END V2\n"
    u"          FROM KORDA_MAT.NOTA_ENTRADA NE\n"
    u"          JOIN KORDA_NFE.NOTA_FISCAL N ON N.ID_NOTA_FISCAL = NE.ID_NOTA_FISCAL\n"
    u"          LEFT JOIN KORDA_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = N.CODIGO_EMPRESA\n"
    u"          JOIN KORDA_MAT.NOTA_ENTRADA C ON C.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR\n"
    u"           AND C.NOTA_ENTRADA = NE.NOTA_COMPLEMENTO AND C.SERIE = NE.SERIE_COMPLEMENTO\n"
    u"           AND C.SEQUENCIAL_NOTA_ENTRADA <> NE.SEQUENCIAL_NOTA_ENTRADA\n"
    u"          LEFT JOIN KORDA_NFE.NOTA_FISCAL F ON F.ID_NOTA_FISCAL = C.ID_NOTA_FISCAL\n"
    u"          LEFT JOIN KORDA_VEN.ENTIDADE D ON D.ID_ENTIDADE = N.ID_ENTIDADE_DEST\n"
    u"          LEFT JOIN KORDA_MAT.ESTADO E ON E.UF = D.UF\n"
    u"         WHERE NE.ID_NOTA_FISCAL = :id_nota AND NVL(N.TIPO_DOCUMENTO, 0) = 0)\n"
    u" WHERE (AUTORIZADA = 1 OR LENGTH(CNPJ) = 14)\n"
    u"/*REFUNICA(R) AND (AUTORIZADA = 0 OR CHAVE NOT IN (SELECT C.CARACTER FROM KORDA.CLAUSULA_IN C WHERE "
    u"C.CHAVE = 33)) REFUNICA(R)*/\n"
    u" ORDER BY SEQUENCIAL_NOTA_ENTRADA";

// The B-named id of each pair for layout version 2, the BA-named one otherwise.
const char16_t TagsNFeRefDevolucao[] =
    u"SELECT CASE WHEN V2 = 1 AND MODELO = '55' THEN CHAVE_ACESSO END REFNFE_B13,\n"
    u"       CASE WHEN V2 = 0 AND MODELO = '55' THEN CHAVE_ACESSO END REFNFE_BA02,\n"
    u"       CASE WHEN V2 = 1 AND MODELO = '01' THEN CODIGO_UF END CUF_B15,\n"
    u"       CASE WHEN V2 = 0 AND MODELO = '01' THEN CODIGO_UF END CUF_BA04,\n"
    u"       CASE WHEN V2 = 1 AND MODELO = '01' THEN ANO_MES END AAMM_B16,\n"
    u"       CASE WHEN V2 = 0 AND MODELO = '01' THEN ANO_MES END AAMM_BA05,\n"
    u"       CASE WHEN V2 = 1 AND MODELO = '01' THEN CNPJ END CNPJ_B17,\n"
    u"       CASE WHEN V2 = 0 AND MODELO = '01' THEN CNPJ END CNPJ_BA06,\n"
    u"       CASE WHEN V2 = 1 AND MODELO = '01' THEN MODELO END MOD_B18,\n"
    u"       CASE WHEN V2 = 0 AND MODELO = '01' THEN MODELO END MOD_BA07,\n"
    u"       CASE WHEN V2 = 1 AND MODELO = '01' THEN SERIE END SERIE_B19,\n"
    u"       CASE WHEN V2 = 0 AND MODELO = '01' THEN SERIE END SERIE_BA08,\n"
    u"       CASE WHEN V2 = 1 AND MODELO = '01' THEN NUMERO END NNF_B20,\n"
    u"       CASE WHEN V2 = 0 AND MODELO = '01' THEN NUMERO END NNF_BA09,\n"
    u"       CASE WHEN MODELO = '57' THEN CHAVE_ACESSO END REFCTE_BA19,\n"
    u"       ID_NOTA_FISCAL_DEVOLUCAO\n"
    u"  FROM (SELECT D.*, CASE WHEN P.VERSAO_XML LIKE '2%' THEN 1 ELSE 0 END V2\n"
    u"          FROM KORDA_NFE.NOTA_FISCAL_DEVOLUCAO D\n"
    u"          JOIN KORDA_NFE.NOTA_FISCAL N ON N.ID_NOTA_FISCAL = D.ID_NOTA_FISCAL\n"
    u"          LEFT JOIN KORDA_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = N.CODIGO_EMPRESA\n"
    u"         WHERE D.ID_NOTA_FISCAL = :id_nota AND D.MODELO IN ('55', '57', '01')\n"
    u"/*REFUNICA(R) AND NVL(D.CHAVE_ACESSO, ' ') NOT IN (SELECT C.CARACTER FROM KORDA.CLAUSULA_IN C WHERE "
    u"C.CHAVE = "
    u"33) REFUNICA(R)*/\n"
    u"       )\n"
    u" ORDER BY ID_NOTA_FISCAL_DEVOLUCAO";

// Fiscal-printer coupons (not for layout version 2): the series as three digits.
const char16_t TagsNFeRefECF[] =
    u"SELECT D.MODELO MOD_BA21, LPAD(D.SERIE, 3, '0') NECF_BA22, D.NUMERO NCOO_BA23, "
    u"D.ID_NOTA_FISCAL_DEVOLUCAO\n"
    u"  FROM KORDA_NFE.NOTA_FISCAL_DEVOLUCAO D\n"
    u"  JOIN KORDA_NFE.NOTA_FISCAL N ON N.ID_NOTA_FISCAL = D.ID_NOTA_FISCAL\n"
    u"  LEFT JOIN KORDA_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = N.CODIGO_EMPRESA\n"
    u" WHERE D.ID_NOTA_FISCAL = :id_nota AND D.MODELO IN ('2D', '2B') AND NVL(P.VERSAO_XML, ' ') NOT LIKE "
    u"'2%'\n"
    u" ORDER BY D.ID_NOTA_FISCAL_DEVOLUCAO";

// Consumer sales documents of models 59 and 65, which are referenced by their access key. The
// field is named BA02 for whatever layout version the company has. The REFUNICA text is an SQL
// comment until it is switched on, and as it starts with AND it must stay behind the last WHERE
// condition. Its NVL keeps a row without a key, which NOT IN would otherwise drop as unknown.
const char16_t TagsNFeRefCupom[] =
    u"SELECT D.CHAVE_ACESSO REFNFE_BA02, D.ID_NOTA_FISCAL_DEVOLUCAO FROM KORDA_NFE.NOTA_FISCAL_DEVOLUCAO D\n"
    u" WHERE D.ID_NOTA_FISCAL = :id_nota AND D.MODELO IN ('59', '65')\n"
    u"/*REFUNICA(R) AND NVL(D.CHAVE_ACESSO, ' ') NOT IN (SELECT C.CARACTER FROM KORDA.CLAUSULA_IN C WHERE "
    u"C.CHAVE = "
    u"33) REFUNICA(R)*/\n"
    u" ORDER BY D.ID_NOTA_FISCAL_DEVOLUCAO";

// For an entry NF-e: the company's outgoing NF-e named as related documents
// of the incoming invoice, unless cancelled, denied or already referenced
// as returned.
const char16_t TagsNFeRefEntradaDocumentos[] =
    u"SELECT S.CHAVE_ACESSO REFNFE_BA02, D.ID_NOTA_ENTRADA_DOCUMENTOS\n"
    u"  FROM KORDA_MAT.NOTA_ENTRADA NE\n"
    u"  JOIN KORDA_NFE.NOTA_FISCAL N ON N.ID_NOTA_FISCAL = NE.ID_NOTA_FISCAL\n"
    u"  JOIN KORDA_MAT.NOTA_ENTRADA_DOCUMENTOS D ON D.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA\n"
    u"  JOIN KORDA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = D.NOTA_SAIDA_RELACIONADA\n"
    u"  JOIN KORDA_NFE.NOTA_FISCAL S ON S.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL\n"
    u"  LEFT JOIN KORDA_FIS.MODELO_DOCUMENTO_EFD M ON M.ID_MODELO_DOCUMENTO_EFD = S.ID_MODELO_DOCUMENTO_EFD\n"
    u" WHERE NE.ID_NOTA_FISCAL = :id_nota AND NVL(N.TIPO_DOCUMENTO, 0) = 0 AND NVL(M.CODIGO, '55') = '55'\n"
    u"   AND NVL(S.SITUACAO, ' ') NOT IN ('C', 'R') AND S.CHAVE_ACESSO IS NOT NULL\n"
    u"   AND NOT EXISTS (SELECT 1 FROM KORDA_NFE.NOTA_FISCAL_DEVOLUCAO X\n"
    u"                    WHERE X.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL AND X.CHAVE_ACESSO = S.CHAVE_ACESSO)\n"
    u"/*REFUNICA(R) AND NVL(S.CHAVE_ACESSO, ' ') NOT IN (SELECT C.CARACTER FROM KORDA.CLAUSULA_IN C WHERE "
    u"C.CHAVE = "
    u"33) REFUNICA(R)*/\n"
    u" ORDER BY D.ID_NOTA_ENTRADA_DOCUMENTOS";

// The key when known, else the producer invoice's fields (B20 names for
// layout version 2, BA names otherwise).
const char16_t TagsNFeRefNotasProdutor[] =
    u"SELECT CASE WHEN CHAVE_ACESSO IS NULL AND V2 = 1 THEN CODIGO_UF END CUF_B20B,\n"
    u"       CASE WHEN CHAVE_ACESSO IS NULL AND V2 = 0 THEN CODIGO_UF END CUF_BA11,\n"
    u"       CASE WHEN CHAVE_ACESSO IS NULL AND V2 = 1 THEN AAMM END AAMM_B20C,\n"
    u"       CASE WHEN CHAVE_ACESSO IS NULL AND V2 = 0 THEN AAMM END AAMM_BA12,\n"
    u"       CASE WHEN CHAVE_ACESSO IS NULL AND V2 = 1 AND LENGTH(CPF_CNPJ) = 14 THEN CPF_CNPJ END "
    u"CNPJ_B20D,\n"
    u"       CASE WHEN CHAVE_ACESSO IS NULL AND V2 = 0 AND LENGTH(CPF_CNPJ) = 14 THEN CPF_CNPJ END "
    u"CNPJ_BA13,\n"
    u"       CASE WHEN CHAVE_ACESSO IS NULL AND V2 = 1 AND LENGTH(CPF_CNPJ) < 14 THEN CPF_CNPJ END "
    u"CPF_B20E,\n"
    u"       CASE WHEN CHAVE_ACESSO IS NULL AND V2 = 0 AND LENGTH(CPF_CNPJ) < 14 THEN CPF_CNPJ END "
    u"CPF_BA14,\n"
    u"       CASE WHEN CHAVE_ACESSO IS NULL AND V2 = 1 THEN NVL(INSCRICAO_PRODUTOR, 'ISENTO') END IE_B20F,\n"
    u"       CASE WHEN CHAVE_ACESSO IS NULL AND V2 = 0 THEN NVL(INSCRICAO_PRODUTOR, 'ISENTO') END IE_BA15,\n"
    u"       CASE WHEN CHAVE_ACESSO IS NULL AND V2 = 1 THEN DECODE(MODELO, 6, 4, MODELO) END MOD_B20G,\n"
    u"       CASE WHEN CHAVE_ACESSO IS NULL AND V2 = 0 THEN DECODE(MODELO, 6, 4, MODELO) END MOD_BA16,\n"
    u"       CASE WHEN CHAVE_ACESSO IS NULL AND V2 = 1 THEN SERIE_DIGITOS END SERIE_B20H,\n"
    u"       CASE WHEN CHAVE_ACESSO IS NULL AND V2 = 0 THEN SERIE_DIGITOS END SERIE_BA17,\n"
    u"       CASE WHEN CHAVE_ACESSO IS NULL AND V2 = 1 THEN NUMERO END NNF_B20HA,\n"
    u"       CASE WHEN CHAVE_ACESSO IS NULL AND V2 = 0 THEN NUMERO END NNF_BA18,\n"
    u"       CHAVE_ACESSO REFNFE_BA02, ID_NOTA_ENTRADA_DOCUMENTOS\n"
    u"  FROM (SELECT V.*, CASE WHEN P.VERSAO_XML LIKE '2%' THEN 1 ELSE 0 END V2,\n"
    u"               CASE WHEN V.SERIE IS NOT NULL AND "
    u"NVL(LENGTH(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(V.SERIE, "
    u"'0', ''), '1', ''), '2', ''), '3', ''), '4', ''), '5', ''), '6', ''), '7', ''), '8', ''), '9', '')), "
    u"0) = 0\n"
    u"                    THEN TO_NUMBER(V.SERIE) ELSE 0 END SERIE_DIGITOS\n"
    u"          FROM KORDA_NFE.VW_NOTA_FISCAL_PRODUTOR2 V\n"
    u"          JOIN KORDA_NFE.NOTA_FISCAL N ON N.ID_NOTA_FISCAL = V.ID_NOTA_FISCAL\n"
    u"          LEFT JOIN KORDA_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = N.CODIGO_EMPRESA\n"
    u"         WHERE V.ID_NOTA_FISCAL = :id_nota\n"
    u"/*REFUNICA(R) AND NVL(V.CHAVE_ACESSO, ' ') NOT IN (SELECT C.CARACTER FROM KORDA.CLAUSULA_IN C WHERE "
    u"C.CHAVE = "
    u"33) REFUNICA(R)*/\n"
    u"       )\n"
    u" ORDER BY ID_NOTA_ENTRADA_DOCUMENTOS";

// The order's observation for an outgoing NF-e of an order, the incentive
// map number for an incoming invoice of a settlement, the outgoing invoice's
// container cover value where the company's export parameters ask for it;
// pairs without a text are dropped.
const char16_t ObsCont[] =
    u"SELECT XCAMPO_Z05, XTEXTO_Z06, ID_NOTA_FISCAL FROM (\n"
    u"  SELECT 'Filial' XCAMPO_Z05, TRIM(P.OBS_CONT) XTEXTO_Z06, 1 ORDEM, N.ID_NOTA_FISCAL\n"
    u"    FROM KORDA_NFE.NOTA_FISCAL N JOIN KORDA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO\n"
    u"   WHERE N.ID_NOTA_FISCAL = :id_nota AND N.TIPO_DOCUMENTO = 1 AND N.ORIGEM = 'F'\n"
    u"  UNION ALL\n"
    u"  SELECT 'Precoce_MS', KORDA_PEC.PKG_ACERTO.NUMERO_MAPA_INCENTIVO_PRECOCE(NE.CODIGO_EMPRESA, "
    u"A.ID_ACERTO, 0),\n"
    u"         2, NE.ID_NOTA_FISCAL\n"
    u"    FROM KORDA_MAT.NOTA_ENTRADA NE\n"
    u"    JOIN KORDA_PEC.ACERTO_NOTA_FISCAL A ON A.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA\n"
    u"   WHERE NE.ID_NOTA_FISCAL = :id_nota\n"
    u"  UNION ALL\n"
    u"  SELECT 'ValorContainer', TRIM(TO_CHAR(NS.VALOR_CAPA_CONTAINER, '9999999999990D99')), 3, "
    u"N.ID_NOTA_FISCAL\n"
    u"    FROM KORDA_NFE.NOTA_FISCAL N\n"
    u"    JOIN KORDA_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL\n"
    u"    JOIN KORDA_VEN.PARAMETROS_EXPORTACAO PE ON PE.CODIGO_EMPRESA = N.CODIGO_EMPRESA\n"
    u"   WHERE N.ID_NOTA_FISCAL = :id_nota AND PE.INCLUI_VALOR_CONTAINER_XML = 1\n"
    u"     AND NS.VALOR_CAPA_CONTAINER > 0)\n"
    u" WHERE XTEXTO_Z06 IS NOT NULL ORDER BY ORDEM";

// The item's presumed ICMS credit, returned only for a value above 0, so a null or zero credit
// gives no row and thus no group. Layout 3.x is shut out and note 2019.001 must be in force. The
// NVL on the version lets a company without one count as a later layout; the outer join does the
// same for a company without parameters.
const char16_t TagsNFeItemCredPresumido[] =
    u"SELECT I.CODIGO_CREDITO_PRESUMIDO CCREDPRESUMIDO_I05H,\n"
    u"       TO_CHAR(I.PERC_CREDITO_PRESUMIDO, 'FM99990.0000') PCREDPRESUMIDO_I05I,\n"
    u"       TO_CHAR(I.VALOR_CREDITO_PRESUMIDO, 'FM999999999999990.00') VCREDPRESUMIDO_I05J, I.ID_ITEM_NOTA\n"
    u"  FROM KORDA_NFE.ITEM_NOTA I\n"
    u"  JOIN KORDA_NFE.NOTA_FISCAL N ON N.ID_NOTA_FISCAL = I.ID_NOTA_FISCAL\n"
    u"  LEFT JOIN KORDA_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = N.CODIGO_EMPRESA\n"
    u" WHERE I.ID_ITEM_NOTA = :id_item_nota AND NVL(I.VALOR_CREDITO_PRESUMIDO, 0) > 0\n"
    u"   AND NVL(P.VERSAO_XML, ' ') NOT LIKE '3%' AND :NT_2019001 = 1";

// One row for each origin registered for the item's product, so a fuel from two states, 60 and 40
// per cent, gives rows with '60.0000' and '40.0000'. The state becomes its numeric code through
// ESTADO; that join is outer, so an unmatched state empties the code without losing the row. A
// null indicator is written as 0. An item without a product, or a product without origins, returns
// nothing.
const char16_t TagsNFeItemIndicadorOrigemCombustivel[] =
    u"SELECT NVL(O.INDICADOR_EXPORTACAO, 0) INDIMPORT_LA19, E.CODIGO_ORGAO_SEFAZ CUFORIG_LA20,\n"
    u"       TO_CHAR(O.PERCENTUAL_ORIGEM_UF, 'FM9990.0000') PORIG_LA21, O.ID_PRODUTO_ORIGEM_COMBUSTIVEL\n"
    u"  FROM KORDA_NFE.ITEM_NOTA I\n"
    u"  JOIN KORDA_VEN.PRODUTO_ORIGEM_COMBUSTIVEL O ON O.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
    u"  LEFT JOIN KORDA_MAT.ESTADO E ON E.UF = O.UF_ORIGEM_PRODUTOR\n"
    u" WHERE I.ID_ITEM_NOTA = :id_item_nota ORDER BY O.ID_PRODUTO_ORIGEM_COMBUSTIVEL";

// The discount only in homologation, from 03/09/2018 on, or when it is not zero.
const char16_t TagsNFeFatura[] =
    u"SELECT F.NFAT NFAT_Y03, TO_CHAR(F.VORIG, 'FM999999999999990.00') VORIG_Y04,\n"
    u"       CASE WHEN :ambiente = 2 OR TRUNC(SYSDATE) >= TO_DATE('03/09/2018', 'DD/MM/YYYY')\n"
    u"              OR NVL(TO_CHAR(F.VDESC, 'FM999999999999990.00'), '0.00') <> '0.00'\n"
    u"            THEN NVL(TO_CHAR(F.VDESC, 'FM999999999999990.00'), '0.00') END VDESC_Y05,\n"
    u"       TO_CHAR(F.VLIQ, 'FM999999999999990.00') VLIQ_Y06, F.ID_NOTA_FISCAL\n"
    u"  FROM KORDA_NFE.VW_FATURA2 F WHERE F.ID_NOTA_FISCAL = :id_nota AND F.VDUP > 0 AND ROWNUM = 1";

// Instalments of the bill, one row each. View and filter are the same as in TagsNFeFatura, which
// takes a single one of these rows for the bill's head; so there are instalments exactly when
// there is a head, and a change to one filter belongs in both. NDUP serves the sort and is not
// returned. Due date and amount settle the order when the numbers are equal.
const char16_t TagsNFeDuplicatas[] =
    u"SELECT F.DVENC DVENC_Y09, TO_CHAR(F.VDUP, 'FM999999999999990.00') VDUP_Y10, F.ID_NOTA_FISCAL\n"
    u"  FROM KORDA_NFE.VW_FATURA2 F WHERE F.ID_NOTA_FISCAL = :id_nota AND F.VDUP > 0\n"
    u" ORDER BY F.NDUP, F.DVENC, F.VDUP";

// The export fields are left to the NF-e of the order of type 'FE' that
// invoices the order's containers.
const char16_t TagsNFeExportacao[] =
    u"SELECT NULL UFEMBARQ_ZA02, NULL XLOCEMBARQ_ZA03, X.UF_EMBARQUE UFSAIDAPAIS_ZA02,\n"
    u"       X.LOCAL_EMBARQUE XLOCEXPORTA_ZA03, N.ID_NOTA\n"
    u"  FROM KORDA_NFE.VW_NFE2 N\n"
    u"  JOIN KORDA_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = N.CODIGO_EMPRESA\n"
    u"  JOIN KORDA_NFE.VW_COMERCIO_EXTERIOR2 X ON X.ID_NOTA_FISCAL = N.ID_NOTA\n"
    u" WHERE N.ID_NOTA = :id_nota AND NVL(P.VERSAO_XML, ' ') NOT LIKE '3%'\n"
    u"   AND NOT EXISTS (SELECT 1 FROM KORDA_VEN.CONTAINER_PRODUTO C\n"
    u"                     JOIN KORDA_VEN.PEDIDO F ON F.SEQUENCIAL_PEDIDO = C.SEQUENCIAL_PEDIDO_FATURAMENTO\n"
    u"                    WHERE C.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO AND F.TIPO_PEDIDO = 'FE')";

// One row for each party allowed to fetch the note's XML, in the order of the registration ids.
// The number goes to the CNPJ or to the CPF column depending on its length, so a row fills at most
// one of them. The join to ENTIDADE is inner, and a registration without its entity is left out.
const char16_t TagsNFeAutorizaXML[] =
    u"SELECT CASE WHEN LENGTH(E.CPF_CNPJ) = 14 THEN E.CPF_CNPJ END CNPJ_GA02,\n"
    u"       CASE WHEN LENGTH(E.CPF_CNPJ) < 14 THEN E.CPF_CNPJ END CPF_GA03, A.ID_NOTA_FISCAL_AUTORIZA_XML\n"
    u"  FROM KORDA_NFE.NOTA_FISCAL_AUTORIZA_XML A\n"
    u"  JOIN KORDA_VEN.ENTIDADE E ON E.ID_ENTIDADE = A.ID_ENTIDADE\n"
    u" WHERE A.ID_NOTA_FISCAL = :id_nota ORDER BY A.ID_NOTA_FISCAL_AUTORIZA_XML";

// The customs charges only for sea transport; the intermediary's state
// unless the import is on own account.
const char16_t TagsNFeItemDI[] =
    u"SELECT D.NUMERO_DI NDI_I19, TO_CHAR(D.DATA_DI, 'YYYY-MM-DD') DDI_I20, D.LOCAL_DESEMBARACO "
    u"XLOCDESEMB_I21,\n"
    u"       D.UF_DESEMBARACO UFDESEMB_I22, TO_CHAR(D.DATA_DESEMBARACO, 'YYYY-MM-DD') DDESEMB_I23,\n"
    u"       CASE WHEN D.TIPO_INTERMEDIO <> 1 THEN D.UF_TERCEIRO END UFTERCEIRO_I23E,\n"
    u"       D.VIA_TRANSPORTE TPVIATRANSP_I23A,\n"
    u"       CASE WHEN D.VIA_TRANSPORTE = 1 THEN TO_CHAR(D.VALOR_AFRMM, 'FM999999999999990.00') END "
    u"VAFRMM_I23B,\n"
    u"       D.TIPO_INTERMEDIO TPINTERMEDIO_I23C,\n"
    u"       CASE WHEN LENGTH(D.CNPJ_INTERMEDIARIO) = 14 OR :NT_2023004 = 0 THEN D.CNPJ_INTERMEDIARIO END "
    u"CNPJ_I23D,\n"
    u"       CASE WHEN LENGTH(D.CNPJ_INTERMEDIARIO) < 14 AND :NT_2023004 = 1 THEN D.CNPJ_INTERMEDIARIO END "
    u"CPF_I23D1,\n"
    u"       D.CODIGO_EXPORTADOR CEXPORTADOR_I24, D.ID_ITEM_NOTA_DI\n"
    u"  FROM KORDA_NFE.ITEM_NOTA_DI D WHERE D.ID_ITEM_NOTA = :id_item_nota ORDER BY D.ID_ITEM_NOTA_DI";

// Additions of one import declaration, whose id comes from the last column of TagsNFeItemDI. The
// sequence is not stored: it counts the declaration's additions with an id up to the current one,
// so ids 10, 15 and 22 give 1, 2 and 3, and removing the first would renumber the others. Sorting
// by the same id keeps the rows in that sequence. A discount of zero or null is left out.
const char16_t TagsNFeItemDIAdicoes[] =
    u"SELECT A.NUMERO_ADICAO NADICAO_I26,\n"
    u"       (SELECT COUNT(*) FROM KORDA_NFE.ITEM_NOTA_DI_ADICAO X WHERE X.ID_ITEM_NOTA_DI = "
    u"A.ID_ITEM_NOTA_DI\n"
    u"           AND X.ID_ITEM_NOTA_DI_ADICAO <= A.ID_ITEM_NOTA_DI_ADICAO) NSEQADIC_I27,\n"
    u"       A.CODIGO_FABRICANTE CFABRICANTE_I28,\n"
    u"       CASE WHEN NVL(A.VALOR_DESCONTO, 0) <> 0 THEN TO_CHAR(A.VALOR_DESCONTO, 'FM999999999999990.00') "
    u"END\n"
    u"         VDESCDI_I29,\n"
    u"       A.NUMERO_DRAWBACK NDRAW_I29A, A.ID_ITEM_NOTA_DI_ADICAO\n"
    u"  FROM KORDA_NFE.ITEM_NOTA_DI_ADICAO A WHERE A.ID_ITEM_NOTA_DI = :id_item_nota_di\n"
    u" ORDER BY A.ID_ITEM_NOTA_DI_ADICAO";

// A card payment: the NF-e's order paid by a card collection kind (TIPO
// 'CT'), its latest card transaction and the kind's acquirer. The brand
// codes; any other brand is 99.
const char16_t TagsNFePagamentoCartao[] =
    u"SELECT NVL(N.FORMA_PGTO_SEFAZ, '03') TPAG_YA02,\n"
    u"       CASE WHEN :NT_2020006_120 = 1 AND N.FORMA_PGTO_SEFAZ = '99' THEN N.DESC_MEIO_PAGAMENTO_SEFAZ "
    u"END\n"
    u"         XPAG_YA02A,\n"
    u"       TO_CHAR(N.VALOR_TOTAL, 'FM999999999999990.00') VPAG_YA03,\n"
    u"       CASE WHEN N.TIPO_DOCUMENTO = 0 THEN NULL ELSE '1' END TPINTEGRA_YA04A,\n"
    u"       CASE WHEN :NT_2020006_110 = 1 THEN\n"
    u"              CASE WHEN N.TIPO_DOCUMENTO = 0 THEN NULL WHEN :ENVIOU_B25C = '1' THEN :CNPJ_INTERMED\n"
    u"                   ELSE CNPJ_CREDENCIADORA END\n"
    u"            ELSE CNPJ_CREDENCIADORA END CNPJ_YA05,\n"
    u"       DECODE(UPPER(H.BANDEIRA), 'VISA', '01', 'MASTERCARD', '02', 'AMERICAN EXPRESS', '03', "
    u"'SOROCRED', '04',\n"
    u"              'DINERS CLUB', '05', 'ELO', '06', 'HIPERCARD', '07', 'AURA', '08', 'CABAL', '09', "
    u"'ALELO', '10',\n"
    u"              'BANES CARD', '11', 'CALCARD', '12', 'CREDZ', '13', 'DISCOVER', '14', 'GOODCARD', '15',\n"
    u"              'GREENCARD', '16', 'HIPER', '17', 'JCB', '18', 'MAIS', '19', 'MAXVAN', '20', 'POLICARD', "
    u"'21',\n"
    u"              'REDECOMPRAS', '22', 'SODEXO', '23', 'VALECARD', '24', 'VEROCHEQUE', '25', 'VR', '26',\n"
    u"              'TICKET', '27', '99') TBAND_YA06,\n"
    u"       H.CODIGO_AUTORIZACAO CAUT_YA07, '0.00' VTROCO_YA09,\n"
    u"       CASE WHEN :ENVIOU_B25C = '1' THEN :CNPJ_INTERMED END CNPJ_YB02,\n"
    u"       CASE WHEN :ENVIOU_B25C = '1' THEN :ID_PERFIL END IDCADINTTRAN_YB02,\n"
    u"       CASE WHEN :NT_2023004 = 1 AND LENGTH(CNPJ_CREDENCIADORA) > 11 THEN LPAD(CNPJ_CREDENCIADORA, 14, "
    u"'0') END\n"
    u"         CNPJPAG_YA03C,\n"
    u"       NULL UFPAG_YA03D,\n"
    u"       CASE WHEN :NT_2023004 = 1 AND NVL(E.TIPO_PESSOA, 'J') <> 'F' THEN\n"
    u"              CASE WHEN (SELECT MAX(K.CODIGO_PAIS_EMPRESA) FROM KORDA.CONFIG_KORDA K) = 5860 THEN "
    u"CNPJ_EMPRESA\n"
    u"                   ELSE LPAD(CNPJ_EMPRESA, 14, '0') END END CNPJRECEB_YA07A,\n"
    u"       N.ID_NOTA_FISCAL\n"
    u"  FROM (SELECT N.*, REPLACE(REPLACE(REPLACE(C.CNPJ, '.', ''), '/', ''), '-', '') CNPJ_CREDENCIADORA,\n"
    u"               REPLACE(REPLACE(REPLACE(E.CGC, '.', ''), '/', ''), '-', '') CNPJ_EMPRESA\n"
    u"          FROM KORDA_NFE.NOTA_FISCAL N\n"
    u"          JOIN KORDA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA\n"
    u"          JOIN KORDA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO\n"
    u"          JOIN KORDA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA\n"
    u"          LEFT JOIN KORDA_FIN.CREDENCIADORA_CARTAO C ON C.ID_CREDENCIADORA_CARTAO = "
    u"EC.ID_CREDENCIADORA_CARTAO\n"
    u"         WHERE N.ID_NOTA_FISCAL = :id_nota_fiscal AND EC.TIPO = 'CT') N\n"
    u"  JOIN KORDA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA\n"
    u"  JOIN KORDA_VEN.HISTORICO_TRANSACAO_CARTAO H ON H.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO\n"
    u" WHERE H.ID_HISTORICO_TRANSACAO_CARTAO = (SELECT MAX(X.ID_HISTORICO_TRANSACAO_CARTAO)\n"
    u"         FROM KORDA_VEN.HISTORICO_TRANSACAO_CARTAO X WHERE X.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO)";

// Any other payment. An exit NF-e without a payment code takes it from the
// collection kind of its outgoing invoice's first receivable title; a
// boleto (15) names, under note 2023.004, the tax number and state of the
// agency of that title's account.
const char16_t ParteNFe[] =
    u"SELECT TPAG TPAG_YA02,\n"
    u"       CASE WHEN :NT_2020006_120 = 1 THEN DESC_MEIO_PAGAMENTO_SEFAZ END XPAG_YA02A,\n"
    u"       CASE WHEN TPAG = '90' OR NVL(FINALIDADE_EMISSAO, 1) <> 1 THEN '0.00'\n"
    u"            ELSE TO_CHAR(VALOR_TOTAL, 'FM999999999999990.00') END VPAG_YA03,\n"
    u"       CASE WHEN TIPO_DOCUMENTO = 0 THEN NULL\n"
    u"            WHEN FORMA_PGTO_SEFAZ IN ('03', '04') OR :ENVIOU_B25C = '1' THEN '1' END TPINTEGRA_YA04A,\n"
    u"       CASE WHEN :NT_2020006_110 = 1 AND TIPO_DOCUMENTO = 1 AND :ENVIOU_B25C = '1' THEN :CNPJ_INTERMED "
    u"END\n"
    u"         CNPJ_YA05,\n"
    u"       CASE WHEN :NT_2023004 = 1 AND TPAG = '15' AND LENGTH(CNPJ_AGENCIA) > 11 THEN LPAD(CNPJ_AGENCIA, "
    u"14, "
    u"'0') END\n"
    u"         CNPJPAG_YA03C,\n"
    u"       CASE WHEN :NT_2023004 = 1 AND TPAG = '15' THEN UF_AGENCIA END UFPAG_YA03D, NULL "
    u"CNPJRECEB_YA07A,\n"
    u"       ID_NOTA_FISCAL\n"
    u"  FROM (SELECT N.*, CASE WHEN NVL(N.FINALIDADE_EMISSAO, 1) = 1 THEN\n"
    u"                      CASE WHEN N.TIPO_DOCUMENTO = 0 THEN NVL(N.FORMA_PGTO_SEFAZ, '99')\n"
    u"                           ELSE NVL(N.FORMA_PGTO_SEFAZ,\n"
    u"                                    DECODE(EC.TIPO, 'AV', '01', 'CH', '02', 'CA', '05', 'CO', '15', "
    u"'99'))\n"
    u"                      END\n"
    u"                    ELSE NVL(N.FORMA_PGTO_SEFAZ, '90') END TPAG,\n"
    u"               REPLACE(REPLACE(REPLACE(AG.CNPJ, '.', ''), '/', ''), '-', '') CNPJ_AGENCIA, AG.UF "
    u"UF_AGENCIA\n"
    u"          FROM KORDA_NFE.NOTA_FISCAL N\n"
    u"          LEFT JOIN KORDA_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = N.CODIGO_EMPRESA\n"
    u"          LEFT JOIN KORDA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER =\n"
    u"               (SELECT MIN(R.SEQUENCIAL_TITULO_RECEBER)\n"
    u"                  FROM KORDA_FIN.RELACIONAMENTO_TITULO_RECEBER R\n"
    u"                  JOIN KORDA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA\n"
    u"                 WHERE NS.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL)\n"
    u"          LEFT JOIN KORDA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA\n"
    u"          LEFT JOIN KORDA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = "
    u"T.SEQUENCIAL_CONTA_CORRENTE\n"
    u"          LEFT JOIN KORDA_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA\n"
    u"         WHERE N.ID_NOTA_FISCAL = :ID_NOTA_FISCAL AND NVL(P.VERSAO_XML, ' ') NOT LIKE '3%')";

// The intermediary of the sale, built from placeholders alone. Selecting from DUAL gives one row
// in every case: with :ENVIOU_B25C at '1' it holds the CNPJ and the profile id, otherwise two
// nulls. A row is therefore no sign that the group is due; its values are. The flag is compared as
// text, and CHAVE is a constant, as no table row stands behind the result.
const char16_t Parte_YB[] =
    u"SELECT CASE WHEN :ENVIOU_B25C = '1' THEN :CNPJ_INTERMED END CNPJ_YB02,\n"
    u"       CASE WHEN :ENVIOU_B25C = '1' THEN :ID_PERFIL END IDCADINTTRAN_YB03, 0 CHAVE FROM DUAL";

// Addresses of one entity registered with type 'FA', in the order of their ids. The search goes by
// entity and not by note, so the caller must first know the recipient. An entity without such
// addresses returns no rows. These are separate from email_E19 of the header, which comes from the
// customer record and is cut to 60 characters.
const char16_t EmailsNFe[] =
    u"SELECT E.EMAIL FROM KORDA_VEN.ENTIDADE_EMAIL E\n"
    u" WHERE E.ID_ENTIDADE = :ID_ENTIDADE AND E.TIPO_MAIL = 'FA' ORDER BY E.ID_ENTIDADE_EMAIL";

} // namespace nfe_tx2_sql
