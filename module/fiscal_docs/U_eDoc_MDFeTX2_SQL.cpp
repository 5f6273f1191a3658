/*
 * Holds the SELECT texts that read one MDF-e for its electronic document, with aliases such as
 * cUF_5 naming the document's fields. Nothing runs here and no state is kept: every function
 * returns a constant literal, and its caller binds the parameters by name, :ID_MDFE in all but the
 * endorsement query. Two queries feed others: each unloading municipality supplies the
 * :CODIGO_MUNICIPIO_IBGE of the four document queries, and each insurance policy supplies the
 * :ID_MDFE_SEGURO of its endorsements. Macros splice shared conditions at compile time, so queries
 * that must agree, such as CIOT and contracting parties, share one wording.
 */
#include "module/fiscal_docs/U_eDoc_MDFeTX2_SQL.h"

namespace mdfe_tx2_sql {

namespace {

// An amount with two decimals and a point.
#define MDFE_V2(x) "REPLACE(TO_CHAR(" x ", 'FM99999999990.00'), ',', '.')"
// The argument has to be a string literal, since the macro works by joining adjacent literals; a
// C++ variable would not compile. That holds for the macros around it too, and it is what lets a
// whole query stay one literal for QStringLiteral. The mask keeps the day and drops the time: 7
// May 2030 at 14:30 comes out as 2030-05-07, whatever date format the session uses. An empty date
// stays null, so the field comes back empty and not as a made-up day.
#define MDFE_DATA(x) "TO_CHAR(" x ", 'YYYY-MM-DD')"
// A count left out when 0.
#define MDFE_QTD(x) "DECODE(" x ", 0, NULL, REPLACE(TO_CHAR(" x "), ',', '.'))"
// A text that holds more than blanks (Oracle's empty text is null; the
// length test reads the same on both engines).
#define MDFE_PREENCHIDO(x) "NVL(LENGTH(TRIM(" x ")), 0) > 0"
// The documents of one kind unloaded in the municipality of the parameter.
#define MDFE_DOCUMENTOS(tipo, juncao)                                                                        \
    "  FROM KORDA_FIS.MDFE_DOCUMENTO D\n"                                                                    \
    "  JOIN KORDA_FIN.CIDADE CID ON CID.ID_CIDADE = D.MUNICIPIO_DESCARREGAMENTO_ID\n" juncao                 \
    " WHERE D.ID_MDFE = :ID_MDFE AND D.MODELO_TIPO = " tipo "\n"                                             \
    "   AND CID.CODIGO_MUNICIPIO_IBGE = :CODIGO_MUNICIPIO_IBGE\n"
// The owner fields of a vehicle slot, empty when the carrier owns it.
#define MDFE_DONO(n, x) "CASE WHEN NVL(V.VEICULO" n "_OUTRO_PROPRIETARIO, 0) <> 0 THEN " x " END"
// Writes the SELECT for one trailer slot. The argument is pasted into the column names and also
// stands alone as the value of CHAVE, so MDFE_REBOQUE("3") reads V.VEICULO3_PLACA and the rest and
// returns 3 as CHAVE; it must therefore be a quoted digit for which the view has columns. The
// owner's number goes to the CPF column for type 'F' and to the CNPJ column for type 'J', and
// another type leaves both empty. The final condition drops a slot with no vehicle code, so an
// unused slot gives no row.
#define MDFE_REBOQUE(n)                                                                                                                                                                    \
    "SELECT V.VEICULO" n "_CODIGO cInt_rodo_16, V.VEICULO" n "_PLACA placa_rodo_17, V.VEICULO" n                                                                                           \
    "_TARA tara_rodo_18,\n"                                                                                                                                                                \
    "       V.VEICULO" n "_CAPACIDADEKG capKG_rodo_19, V.VEICULO" n "_CAPACIDADEM3 capM3_rodo_20,\n"                                                                                       \
    "       " MDFE_DONO(                                                                                                                                                                   \
        n,                                                                                                                                                                                 \
        "CASE WHEN V.VEICULO" n "_PROPRIETARIO_TIPO = 'F' THEN V.VEICULO" n                                                                                                                \
        "_PROPRIETARIO_CPF_CNPJ END") " CPF_rodo_37,\n"                                                                                                                                    \
                                      "       " MDFE_DONO(                                                                                                                                 \
                                          n,                                                                                                                                               \
                                          "CASE WHEN V.VEICULO" n                                                                                                                          \
                                          "_PROPRIETARIO_TIPO = 'J' THEN V.VEICULO" n                                                                                                      \
                                          "_PROPRIETARIO_CPF_CNPJ END") " CNPJ_rodo_38,\n"                                                                                                 \
                                                                        "       " MDFE_DONO(                                                                                               \
                                                                            n,                                                                                                             \
                                                                            "LPAD(V.VEICULO" n                                                                                             \
                                                                            "_PROPRIETARIO_RNTC, 8, "                                                                                      \
                                                                            "'0')") " RNTRC_rodo_22,\n"                                                                                    \
                                                                                    "       " MDFE_DONO(                                                                                   \
                                                                                        n,                                                                                                 \
                                                                                        "V.VEICULO" n                                                                                      \
                                                                                        "_PROPRIETARIO_"                                                                                   \
                                                                                        "NOME") " xNome_"                                                                                  \
                                                                                                "rodo_"                                                                                    \
                                                                                                "39,\n"                                                                                    \
                                                                                                "      "                                                                                   \
                                                                                                " " MDFE_DONO(                                                                             \
                                                                                                    n,                                                                                     \
                                                                                                    "V."                                                                                   \
                                                                                                    "VEI"                                                                                  \
                                                                                                    "CUL"                                                                                  \
                                                                                                    "O" n                                                                                  \
                                                                                                    "_PR"                                                                                  \
                                                                                                    "OPR"                                                                                  \
                                                                                                    "IET"                                                                                  \
                                                                                                    "ARI"                                                                                  \
                                                                                                    "O_"                                                                                   \
                                                                                                    "IE") " IE_rodo_40,\n"                                                                 \
                                                                                                          "       " MDFE_DONO(                                                             \
                                                                                                              n,                                                                           \
                                                                                                              "V.VEICULO" n                                                                \
                                                                                                              "_PROPRIETARIO_UF") " UF_rodo_41,\n"                                         \
                                                                                                                                  "       " MDFE_DONO(                                     \
                                                                                                                                      n,                                                   \
                                                                                                                                      "'2'") " tpProp_42,\n"                               \
                                                                                                                                             "       V.VEICULO" n                          \
                                                                                                                                             "_TIPO_CARROCERIA tpCar_rodo_43, V.VEICULO" n \
                                                                                                                                             "_UF UF_rodo_44, " n                          \
                                                                                                                                             " CHAVE\n"                                    \
                                                                                                                                             "  FROM KORDA_FIS.V_MDFE V\n"                 \
                                                                                                                                             " WHERE V.ID_MDFE = :ID_MDFE AND V.VEICULO" n \
                                                                                                                                             "_CODIGO IS NOT NULL"
// A CIOT row that counts: registration and responsible both set.
#define MDFE_CIOT_COMPLETO "CI.REGISTRO_CIOT IS NOT NULL AND CI.CNPJ_RESPONSAVEL_CIOT IS NOT NULL"
// Tests one of the switches that the caller binds as a parameter, named here without its colon. A
// null switch counts as 0, and just the value 1 turns the fields on. Used as the condition of a
// CASE with no ELSE, it leaves the column in the result with a null value when off, so the column
// list is the same either way. The caller has to supply each switch a query names: the tractor
// query needs NT_2021_001, for instance, and the payment query needs three of them.
#define MDFE_NT(flag) "NVL(:" flag ", 0) = 1"
// True when the payment goes by Pix: the switch is on and the key is more than blanks. The outer
// parentheses matter because the payment query writes NOT in front. With the switch on and a blank
// key, NOT (true AND false) is true and the bank data go out; without the parentheses NOT would
// take the switch alone, leaving false AND false, and the bank data would be lost. The NVL in both
// halves keeps the result from being null, which NOT could not turn round. The alias PF is written
// into the macro, so the query must use it.
#define MDFE_PIX "(" MDFE_NT("NT_2021_001") " AND " MDFE_PREENCHIDO("PF.CHAVE_PIX") ")"
// True for a payment by instalments, type 1; a null type counts as not being one. The alias is an
// argument because the instalment query applies the test twice, to the payment of the row and to
// the payments it counts, as PF and F2: MDFE_PRAZO("F2") gives NVL(F2.TIPO_PAGAMENTO, 0) = 1. The
// payment query uses it as well, to decide whether an advance is given. One definition keeps the
// numbering of instalments and the rows listed on the same set of payments.
#define MDFE_PRAZO(pf) "NVL(" pf ".TIPO_PAGAMENTO, 0) = 1"

} // namespace

// The header of the MDF-e: identification, issuer, totals, extra information, cargo and technical
// contact. The two joins behave differently. The fiscal classification is joined with (+), so an
// MDF-e without one still has its header and just an empty NCM. The company's parameter row is
// joined without it, so a company with no row in PARAMETROS gets no header at all, and two rows
// for one company would give the header twice. The caller binds :hashCSRT along with :ID_MDFE;
// DadosHashMDFe returns the access key and the switch that go with that hash.
QString TagsMDFe()
{
    // The issue moment is built as text: the blank between date and time becomes T and the
    // session's time zone is appended, so 14:30 on 7 May 2030 at -03:00 gives
    // 2030-05-07T14:30:00-03:00. The session must therefore carry the wanted offset. A document
    // count of 0 becomes null, while 12 stays 12. The gross weight gains 0.0001 and four decimals,
    // so 1500 gives 1500.0001 and 0 gives 0.0001; TRIM removes the blanks its mask, having no FM,
    // puts in front. The CSRT id and hash are given when ENVIA_HASH_RESP_TECNICO is 1 and are null
    // otherwise.
    return QStringLiteral(
        "SELECT '3.00' versao_2, 'MDFe' || V.CHAVE_ACESSO id_3, LPAD(V.EMITENTE_UF_CODIGO_IBGE, 2, '0') "
        "cUF_5,\n"
        "       V.TIPO_AMBIENTE tpAmb_6, V.TIPO_EMITENTE tpEmit_7,\n"
        "       DECODE(V.TIPO_TRANSPORTADOR, 'ETC', 1, 'TAC', 2, 'CTC', 3, NULL) tpTransp_20,\n"
        "       LPAD(V.MODELO_CODIGO_DOCUMENTO, 2, '0') mod_8, V.SERIE serie_9, V.NUMERO_MDFE nMDF_10,\n"
        "       LPAD(V.ID_MDFE, 8, '0') cMDF_11, V.CHAVE_ACESSO_DIGITO cDV_12, V.MODALIDADE_TRANSPORTE "
        "modal_13,\n"
        "       REPLACE(TO_CHAR(V.DATA_EMISSAO, 'YYYY-MM-DD HH24:MI:SS'), ' ', 'T') || SESSIONTIMEZONE "
        "dhEmi_14,\n"
        "       V.FORMA_EMISSAO tpEmis_15, V.PROCESSO_EMISSAO procEmi_16, V.PROCESSO_EMISSAO_VERSAO "
        "verProc_17,\n"
        "       V.UF_CARREGAMENTO_INICIAL UFIni_18, V.UF_DESCARREGAMENTO_FINAL UFFim_19,\n"
        "       V.EMITENTE_CNPJ CNPJ_26, V.EMITENTE_INSCRICAO_ESTADUAL IE_27, V.EMITENTE_RAZAO_SOCIAL "
        "xNome_28,\n"
        "       V.EMITENTE_NOME_FANTASIA xFant_29, V.EMITENTE_ENDERECO xLgr_31, V.EMITENTE_ENDERECO_NUMERO "
        "nro_32,\n"
        "       V.EMITENTE_COMPLEMENTO xCpl_33, V.EMITENTE_BAIRRO xBairro_34,\n"
        "       LPAD(V.EMITENTE_MUNICIPIO_CODIGO, 7, '0') cMun_35, V.EMITENTE_MUNICIPIO_NOME xMun_36,\n"
        "       KORDA.SO_NUMERO(V.EMITENTE_CEP) CEP_37, V.EMITENTE_UF UF_38, V.EMITENTE_FONE fone_39,\n"
        "       V.EMITENTE_EMAIL email_40, V.PROCESSO_EMISSAO_VERSAO versaoModal_42,\n"
        "       " MDFE_QTD("V.TOTAL_QUANTIDADE_CTE") " qCTe_69, " MDFE_QTD(
            "V.TOTAL_QUANTIDADE_CT") " qCT_70,\n"
                                     "       " MDFE_QTD("V.TOTAL_QUANTIDADE_NFE") " qNFe_71, " MDFE_QTD(
                                         "V.TOTAL_QUANTIDADE_NF") " qNF_72,\n"
                                                                  "       " MDFE_V2(
                                                                      "V.TOTAL_VALOR_MERCADORIA_TRANSP") " vC"
                                                                                                         "arg"
                                                                                                         "a_"
                                                                                                         "73,"
                                                                                                         " V."
                                                                                                         "TOT"
                                                                                                         "AL_"
                                                                                                         "UNI"
                                                                                                         "DAD"
                                                                                                         "E_"
                                                                                                         "MED"
                                                                                                         "IDA"
                                                                                                         "_CA"
                                                                                                         "RGA"
                                                                                                         " cU"
                                                                                                         "nid"
                                                                                                         "_74"
                                                                                                         ",\n"
                                                                                                         "   "
                                                                                                         "   "
                                                                                                         " TR"
                                                                                                         "IM("
                                                                                                         "REP"
                                                                                                         "LAC"
                                                                                                         "E("
                                                                                                         "TO_"
                                                                                                         "CHA"
                                                                                                         "R("
                                                                                                         "V."
                                                                                                         "TOT"
                                                                                                         "AL_"
                                                                                                         "PES"
                                                                                                         "O_"
                                                                                                         "BRU"
                                                                                                         "TO_"
                                                                                                         "CAR"
                                                                                                         "GA "
                                                                                                         "+ "
                                                                                                         "0."
                                                                                                         "000"
                                                                                                         "1, "
                                                                                                         "'99"
                                                                                                         "999"
                                                                                                         "999"
                                                                                                         "0."
                                                                                                         "000"
                                                                                                         "0')"
                                                                                                         ", "
                                                                                                         "','"
                                                                                                         ", "
                                                                                                         "'.'"
                                                                                                         ")) "
                                                                                                         "qCa"
                                                                                                         "rga"
                                                                                                         "_75"
                                                                                                         ",\n"
                                                                                                         "   "
                                                                                                         "   "
                                                                                                         " V."
                                                                                                         "INF"
                                                                                                         "ORM"
                                                                                                         "ACA"
                                                                                                         "O_"
                                                                                                         "FIS"
                                                                                                         "CO "
                                                                                                         "inf"
                                                                                                         "AdF"
                                                                                                         "isc"
                                                                                                         "o_"
                                                                                                         "79,"
                                                                                                         " V."
                                                                                                         "INF"
                                                                                                         "ORM"
                                                                                                         "ACA"
                                                                                                         "O_"
                                                                                                         "COM"
                                                                                                         "PLE"
                                                                                                         "MEN"
                                                                                                         "TAR"
                                                                                                         " in"
                                                                                                         "fCp"
                                                                                                         "l_"
                                                                                                         "80,"
                                                                                                         "\n"
                                                                                                         "   "
                                                                                                         "   "
                                                                                                         " LP"
                                                                                                         "AD("
                                                                                                         "V."
                                                                                                         "TIP"
                                                                                                         "O_"
                                                                                                         "CAR"
                                                                                                         "GA,"
                                                                                                         " 2,"
                                                                                                         " '"
                                                                                                         "0')"
                                                                                                         " tp"
                                                                                                         "Car"
                                                                                                         "ga_"
                                                                                                         "200"
                                                                                                         ", "
                                                                                                         "V."
                                                                                                         "PRO"
                                                                                                         "DUT"
                                                                                                         "O_"
                                                                                                         "PRE"
                                                                                                         "DOM"
                                                                                                         "INA"
                                                                                                         "NTE"
                                                                                                         " xP"
                                                                                                         "rod"
                                                                                                         "_20"
                                                                                                         "1, "
                                                                                                         "V."
                                                                                                         "CEA"
                                                                                                         "N "
                                                                                                         "cEA"
                                                                                                         "N_"
                                                                                                         "202"
                                                                                                         ",\n"
                                                                                                         "   "
                                                                                                         "   "
                                                                                                         " KO"
                                                                                                         "RDA"
                                                                                                         ".SO"
                                                                                                         "_NU"
                                                                                                         "MER"
                                                                                                         "O("
                                                                                                         "C."
                                                                                                         "COD"
                                                                                                         "IGO"
                                                                                                         "_NC"
                                                                                                         "M) "
                                                                                                         "NCM"
                                                                                                         "_20"
                                                                                                         "3, "
                                                                                                         "KOR"
                                                                                                         "DA."
                                                                                                         "SO_"
                                                                                                         "NUM"
                                                                                                         "ERO"
                                                                                                         "(V."
                                                                                                         "CEP"
                                                                                                         "_IN"
                                                                                                         "ICI"
                                                                                                         "AL)"
                                                                                                         " CE"
                                                                                                         "P_"
                                                                                                         "204"
                                                                                                         ",\n"
                                                                                                         "   "
                                                                                                         "   "
                                                                                                         " KO"
                                                                                                         "RDA"
                                                                                                         ".SO"
                                                                                                         "_NU"
                                                                                                         "MER"
                                                                                                         "O("
                                                                                                         "V."
                                                                                                         "CEP"
                                                                                                         "_FI"
                                                                                                         "NAL"
                                                                                                         ") "
                                                                                                         "CEP"
                                                                                                         "_20"
                                                                                                         "7,"
                                                                                                         "\n"
                                                                                                         "   "
                                                                                                         "   "
                                                                                                         " PN"
                                                                                                         "FE."
                                                                                                         "CNP"
                                                                                                         "J_"
                                                                                                         "RES"
                                                                                                         "P_"
                                                                                                         "TEC"
                                                                                                         "NIC"
                                                                                                         "O "
                                                                                                         "CNP"
                                                                                                         "J_"
                                                                                                         "179"
                                                                                                         ", "
                                                                                                         "PNF"
                                                                                                         "E."
                                                                                                         "NOM"
                                                                                                         "E_"
                                                                                                         "RES"
                                                                                                         "P_"
                                                                                                         "TEC"
                                                                                                         "NIC"
                                                                                                         "O "
                                                                                                         "XCO"
                                                                                                         "NTA"
                                                                                                         "TO_"
                                                                                                         "180"
                                                                                                         ",\n"
                                                                                                         "   "
                                                                                                         "   "
                                                                                                         " PN"
                                                                                                         "FE."
                                                                                                         "EMA"
                                                                                                         "IL_"
                                                                                                         "RES"
                                                                                                         "P_"
                                                                                                         "TEC"
                                                                                                         "NIC"
                                                                                                         "O "
                                                                                                         "EMA"
                                                                                                         "IL_"
                                                                                                         "181"
                                                                                                         ", "
                                                                                                         "PNF"
                                                                                                         "E."
                                                                                                         "FON"
                                                                                                         "E_"
                                                                                                         "RES"
                                                                                                         "P_"
                                                                                                         "TEC"
                                                                                                         "NIC"
                                                                                                         "O "
                                                                                                         "FON"
                                                                                                         "E_"
                                                                                                         "182"
                                                                                                         ",\n"
                                                                                                         "   "
                                                                                                         "   "
                                                                                                         " CA"
                                                                                                         "SE "
                                                                                                         "WHE"
                                                                                                         "N "
                                                                                                         "NVL"
                                                                                                         "(PN"
                                                                                                         "FE."
                                                                                                         "ENV"
                                                                                                         "IA_"
                                                                                                         "HAS"
                                                                                                         "H_"
                                                                                                         "RES"
                                                                                                         "P_"
                                                                                                         "TEC"
                                                                                                         "NIC"
                                                                                                         "O, "
                                                                                                         "0) "
                                                                                                         "= "
                                                                                                         "1 "
                                                                                                         "THE"
                                                                                                         "N "
                                                                                                         "PNF"
                                                                                                         "E."
                                                                                                         "ID_"
                                                                                                         "CSR"
                                                                                                         "T_"
                                                                                                         "RES"
                                                                                                         "P_"
                                                                                                         "TEC"
                                                                                                         "NIC"
                                                                                                         "O "
                                                                                                         "END"
                                                                                                         " "
                                                                                                         "idC"
                                                                                                         "SRT"
                                                                                                         "_18"
                                                                                                         "3,"
                                                                                                         "\n"
                                                                                                         "   "
                                                                                                         "   "
                                                                                                         " CA"
                                                                                                         "SE "
                                                                                                         "WHE"
                                                                                                         "N "
                                                                                                         "NVL"
                                                                                                         "(PN"
                                                                                                         "FE."
                                                                                                         "ENV"
                                                                                                         "IA_"
                                                                                                         "HAS"
                                                                                                         "H_"
                                                                                                         "RES"
                                                                                                         "P_"
                                                                                                         "TEC"
                                                                                                         "NIC"
                                                                                                         "O, "
                                                                                                         "0) "
                                                                                                         "= "
                                                                                                         "1 "
                                                                                                         "THE"
                                                                                                         "N "
                                                                                                         ":ha"
                                                                                                         "shC"
                                                                                                         "SRT"
                                                                                                         " EN"
                                                                                                         "D "
                                                                                                         "has"
                                                                                                         "hCS"
                                                                                                         "RT_"
                                                                                                         "184"
                                                                                                         ",\n"
                                                                                                         "   "
                                                                                                         "   "
                                                                                                         " V."
                                                                                                         "ID_"
                                                                                                         "MDF"
                                                                                                         "E\n"
                                                                                                         "  "
                                                                                                         "FRO"
                                                                                                         "M "
                                                                                                         "KOR"
                                                                                                         "DA_"
                                                                                                         "FIS"
                                                                                                         ".V_"
                                                                                                         "MDF"
                                                                                                         "E "
                                                                                                         "V, "
                                                                                                         "KOR"
                                                                                                         "DA_"
                                                                                                         "FIS"
                                                                                                         ".CL"
                                                                                                         "ASS"
                                                                                                         "IFI"
                                                                                                         "CAC"
                                                                                                         "AO_"
                                                                                                         "FIS"
                                                                                                         "CAL"
                                                                                                         " C,"
                                                                                                         " KO"
                                                                                                         "RDA"
                                                                                                         "_NF"
                                                                                                         "E."
                                                                                                         "PAR"
                                                                                                         "AME"
                                                                                                         "TRO"
                                                                                                         "S "
                                                                                                         "PNF"
                                                                                                         "E\n"
                                                                                                         " WH"
                                                                                                         "ERE"
                                                                                                         " V."
                                                                                                         "ID_"
                                                                                                         "CLA"
                                                                                                         "SSI"
                                                                                                         "FIC"
                                                                                                         "ACA"
                                                                                                         "O_"
                                                                                                         "FIS"
                                                                                                         "CAL"
                                                                                                         " = "
                                                                                                         "C."
                                                                                                         "ID_"
                                                                                                         "CLA"
                                                                                                         "SSI"
                                                                                                         "FIC"
                                                                                                         "ACA"
                                                                                                         "O_"
                                                                                                         "FIS"
                                                                                                         "CAL"
                                                                                                         "(+)"
                                                                                                         "\n"
                                                                                                         "   "
                                                                                                         "AND"
                                                                                                         " PN"
                                                                                                         "FE."
                                                                                                         "COD"
                                                                                                         "IGO"
                                                                                                         "_EM"
                                                                                                         "PRE"
                                                                                                         "SA "
                                                                                                         "= "
                                                                                                         "V."
                                                                                                         "COD"
                                                                                                         "IGO"
                                                                                                         "_EM"
                                                                                                         "PRE"
                                                                                                         "SA"
                                                                                                         "\n"
                                                                                                         "   "
                                                                                                         "AND"
                                                                                                         " V."
                                                                                                         "ID_"
                                                                                                         "MDF"
                                                                                                         "E "
                                                                                                         "= "
                                                                                                         ":ID"
                                                                                                         "_MD"
                                                                                                         "F"
                                                                                                         "E");
}

// The loading municipalities without repeats. DISTINCT compares the finished columns, after
// padding and cutting, so three loading places registered in the same municipality give one row.
// Two places with the same code and different names would still give two, because the name takes
// part in the comparison. An MDF-e with no loading place gives an empty result, not an error. The
// constant CHAVE column, which recurs in many of the queries below, carries no data of the row;
// the trailer query is where it varies, holding the slot number.
QString TagsMDFeMunicipioCarregamento()
{
    // The order is given by column position because a SELECT DISTINCT in Oracle may be sorted just
    // by what it selects: sorting by the table's own id, as the neighbouring queries do, would be
    // refused. The result is thus in order of code, then name, and not in the order of entry. The
    // code is filled with zeros up to seven characters, so 123456 would come out as 0123456, and
    // the name is cut to its first 60 characters, a longer one losing its end without notice.
    return QStringLiteral("SELECT DISTINCT LPAD(L.MUNICIPIO_CODIGO, 7, '0') cMunCarrega_21,\n"
                          "       SUBSTR(L.MUNICIPIO_NOME, 1, 60) xMunCarrega_22, 0 CHAVE\n"
                          "  FROM KORDA_FIS.MDFE_LOCAL_CARREGAMENTO L\n"
                          " WHERE L.ID_MDFE = :ID_MDFE\n"
                          " ORDER BY 1, 2");
}

// The states crossed on the way, in the order of their ids and so, as long as ids grow with each
// insert, in the order they were entered. The order is part of the data here, since a route read
// in another sequence is another route; sorting by UF for looks would change the document. A trip
// with no state in between has no rows, which is a normal result. A state entered twice comes out
// twice, as nothing here removes repeats.
QString TagsMDFePercurso()
{
    // The sort column is not among the selected ones. That works while the SELECT is plain; adding
    // DISTINCT to remove repeated states would make Oracle refuse the ORDER BY, so such a change
    // needs GROUP BY P.UF with MIN of the id as the sort key instead. For example, ids 4, 5 and 9
    // holding PR, SP and MG are returned as PR, SP, MG, while an alphabetical sort would put MG
    // first.
    return QStringLiteral("SELECT P.UF UFPer_24, 0 CHAVE FROM KORDA_FIS.MDFE_UF_PERCURSO P\n"
                          " WHERE P.ID_MDFE = :ID_MDFE ORDER BY P.ID_MDFE_UF_PERCURSO");
}

// The municipalities where something is unloaded, found from the documents themselves and not from
// a list of their own: a municipality is here because at least one document names it. Each row's
// cMunDescarga_46 is the value to bind as :CODIGO_MUNICIPIO_IBGE in the CT-e, CT, NF-e and NF
// queries, so this query and MDFE_DOCUMENTOS have to keep the same join to CIDADE. If one of them
// reached the code by another way, documents could be missing from the municipality they belong
// to.
QString TagsMunicipioDescarga()
{
    // Grouping is by IBGE code and not by ID_CIDADE, so two CIDADE records with the same code make
    // one row, and the document queries, which also compare the code, gather the documents of
    // both. MAX is there to pick one name for the group: records called Santos and SANTOS give a
    // single name instead of two rows. The code is returned without padding because it goes back
    // into an equality test. The inner join leaves out a document with no unloading municipality,
    // and the document queries leave it out in the same way.
    return QStringLiteral(
        "SELECT CID.CODIGO_MUNICIPIO_IBGE cMunDescarga_46, MAX(CID.DESCRICAO) xMunDescarga_47, 0 CHAVE\n"
        "  FROM KORDA_FIS.MDFE_DOCUMENTO D\n"
        "  JOIN KORDA_FIN.CIDADE CID ON CID.ID_CIDADE = D.MUNICIPIO_DESCARREGAMENTO_ID\n"
        " WHERE D.ID_MDFE = :ID_MDFE\n"
        " GROUP BY CID.CODIGO_MUNICIPIO_IBGE\n"
        " ORDER BY CID.CODIGO_MUNICIPIO_IBGE");
}

// The CT-es to be unloaded in one municipality, that is the documents of MODELO_TIPO 1. The key of
// the linked CTE record wins over the one kept on the document row, so a key that was assigned or
// changed after the CT-e was added to the MDF-e is the one that goes out. The copy on the row
// serves documents with no CTE record behind them, such as those known by key alone. If neither
// has a key the row is still returned, with an empty chCTe_49.
QString TagsMDFeCTe()
{
    // The second macro argument is placed between the join to CIDADE and the WHERE, so it must be
    // a whole JOIN clause and may use the alias D. It has to be a LEFT JOIN: an inner one would
    // drop documents with no ID_CTE before NVL could fall back on their own key. The macro
    // supplies FROM, joins and WHERE but no order, which each query adds after it; here the
    // document's id keeps the sequence the same from one run to the next.
    return QStringLiteral("SELECT NVL(C.CHAVE_ACESSO, D.CHAVE_ACESSO) chCTe_49, 0 CHAVE\n" MDFE_DOCUMENTOS(
        "1", "  LEFT JOIN KORDA_FIS.CTE C ON C.ID_CTE = D.ID_CTE\n") " ORDER BY D.ID_MDFE_DOCUMENTO");
}

// The documents of MODELO_TIPO 2 for one municipality, identified by number, series and issue date
// instead of an access key. All of it comes from the document row, with no linked record to
// consult, so whatever is stored there is what goes out. The caller binds both :ID_MDFE and
// :CODIGO_MUNICIPIO_IBGE; leaving the second one null gives no rows, because an equality with null
// does not hold. A municipality that has other kinds of documents but none of this kind also gives
// an empty result.
QString TagsMDFeCT()
{
    // The join argument is an empty literal, which adds nothing to the text, so the query reads
    // from the two tables the macro names. The cargo value is selected as a number and not through
    // MDFE_V2, unlike the values of the toll and payment queries; the reader gets 1500.5 as
    // stored, and a fixed number of decimals has to be applied after the fetch. The date does go
    // through MDFE_DATA and arrives as text, so the two columns need different handling.
    return QStringLiteral("SELECT D.NUMERO_DOCUMENTO nCT_52, D.SERIE serie_53, " MDFE_DATA(
        "D.DATA_EMISSAO") " dEmi_55,\n"
                          "       D.VALOR_TOTAL_CARGA vCarga_56, 0 CHAVE\n" MDFE_DOCUMENTOS(
                              "2", "") " ORDER BY D.ID_MDFE_DOCUMENTO");
}

// The NF-es of one municipality, MODELO_TIPO 3, with the same preference as for the CT-es: the
// linked invoice's key first, the document's own key as a fallback. The extra column is the second
// bar code, which a database function works out from the invoice id. It applies to invoices issued
// with form 5; the others leave it empty. An NF-e with no linked invoice has no FORMA_EMISSAO to
// compare, so the test fails and the function is not called for it.
QString TagsMDFeNFe()
{
    // The CASE has no ELSE, so form 1 gives null and form 5 gives the function's result. Both the
    // key and this column depend on the LEFT JOIN: N is all null for an invoice that is not in
    // NOTA_FISCAL, NVL then takes D.CHAVE_ACESSO, and the row is kept. An inner join would
    // silently remove such invoices from the document while their municipality stayed listed,
    // because TagsMunicipioDescarga does not look at NOTA_FISCAL. N must stay the alias, as the
    // joined text and the selected columns both use it.
    return QStringLiteral(
        "SELECT NVL(N.CHAVE_ACESSO, D.CHAVE_ACESSO) chNFe_58,\n"
        "       CASE WHEN N.FORMA_EMISSAO = 5 THEN KORDA_NFE.CHAVE_ACESSO_CONTINGENCIA(N.ID_NOTA_FISCAL) "
        "END SegCodBarra_59,\n"
        "       0 CHAVE\n" MDFE_DOCUMENTOS("3", "  LEFT JOIN KORDA_NFE.NOTA_FISCAL N ON N.ID_NOTA_FISCAL = "
                                                "D.ID_NOTA_FISCAL\n") " ORDER BY D.ID_MDFE_DOCUMENTO");
}

// The documents of MODELO_TIPO 4, identified by issuer CNPJ, number, series and date where an NF-e
// has a key. With this query the four kinds are complete: 1 CT-e, 2 CT, 3 NF-e, 4 NF. Each filters
// on its own number, so a document falls in one of them at most, and a row with another number, or
// none, is picked up by none of the four even though its municipality is listed. A new kind thus
// needs its own query.
QString TagsMDFeNF()
{
    // UF_62 is read from CID, the alias that MDFE_DOCUMENTOS gives to the unloading municipality;
    // the text selects from it although no join is visible here. It is therefore the state of
    // unloading, and no state of the issuer is read. Renaming CID or D inside the macro would
    // break this query, which names both. The PIN comes back empty when the document has none, and
    // the row is kept. As with the CT documents, the value stays a number while the date is turned
    // into text.
    return QStringLiteral(
        "SELECT D.EMITENTE_CNPJ CNPJ_61, CID.UF UF_62, D.NUMERO_DOCUMENTO nNF_63, D.SERIE "
        "serie_64,\n"
        "       " MDFE_DATA(
            "D.DATA_EMISSAO") " dEmi_65, D.VALOR_TOTAL_CARGA vNF_66,\n"
                              "       D.EMITENTE_PIN_SUFRAMA PIN_67, 0 CHAVE\n" MDFE_DOCUMENTOS(
                                  "4", "") " ORDER BY D.ID_MDFE_DOCUMENTO");
}

// The seals of the load, one row for each MDFE_LACRE record. There is no test for blank text as in
// the endorsement query, so a record without a number still gives a row, with an empty nLacre_77.
// The seals are tied to the MDF-e as a whole and not to a vehicle slot, so one run of the query
// covers the tractor and its trailers. An MDF-e without seals gives an empty result.
QString TagsMDFeLacre()
{
    // Equal seal numbers are not merged, because the rows are records and not values: two records
    // with 123 give two seals. The number is passed on just as stored, with no padding or cutting,
    // so leading zeros survive if the column is text. Sorting by the id keeps the same sequence
    // each time the document is built again; without ORDER BY the database is free to return the
    // rows in a different order on each run.
    return QStringLiteral("SELECT L.LACRE nLacre_77, 0 CHAVE FROM KORDA_FIS.MDFE_LACRE L\n"
                          " WHERE L.ID_MDFE = :ID_MDFE ORDER BY L.ID_MDFE_LACRE");
}

// The road data of the MDF-e itself and of slot 1, the vehicle that pulls; slots 2 to 4 come from
// the trailer query. Slot 1 has no test on its vehicle code, so the row exists whenever the MDF-e
// does, with empty vehicle columns if none was chosen. That matters because the row also carries
// the MDF-e's own RNTRC, which would be lost with a filter on the vehicle. The owner columns
// follow the same rule as a trailer's, written out again here because this group has its own
// aliases.
QString TagsMDFeModalRodoviario()
{
    // The owner columns are filled when VEICULO1_OUTRO_PROPRIETARIO is not 0; with 0 or null all
    // of them, the fixed '2' in tpProp_33 included, are null. The vehicle combination is taken
    // from the toll vouchers when NT_2021_001 is on. MAX is needed there, since a subquery used as
    // a column must return a single row and an MDF-e may have several vouchers; without it Oracle
    // raises an error at the second voucher. With no voucher MAX gives null. LPAD then fills to
    // two characters, 6 becoming 06.
    return QStringLiteral(
        "SELECT LPAD(V.RNTRC, 8, '0') RNTRC_rodo_2,\n"
        "       V.VEICULO1_CODIGO cInt_rodo_5, V.VEICULO1_PLACA placa_rodo_6, V.VEICULO1_TARA tara_rodo_7,\n"
        "       V.VEICULO1_CAPACIDADEKG capKG_rodo_8, V.VEICULO1_CAPACIDADEM3 capM3_rodo_9,\n"
        "       " MDFE_DONO(
            "1",
            "CASE WHEN V.VEICULO1_PROPRIETARIO_TIPO = 'F' THEN "
            "V.VEICULO1_PROPRIETARIO_CPF_CNPJ END") " CPF_rodo_28,\n"
                                                    "       " MDFE_DONO(
                                                        "1",
                                                        "CASE WHEN "
                                                        "V.VEICULO1_PROPRIETARIO_TIPO = 'J' "
                                                        "THEN "
                                                        "V.VEICULO1_PROPRIETARIO_CPF_CNPJ "
                                                        "END") " CNPJ_rodo_29,\n"
                                                               "       " MDFE_DONO(
                                                                   "1",
                                                                   "LPAD(V.VEICULO1_"
                                                                   "PROPRIETARIO_RNTC, 8, "
                                                                   "'0')") " RNTRC_rodo_11,\n"
                                                                           "      "
                                                                           " " MDFE_DONO(
                                                                               "1",
                                                                               "V.VEICULO1_"
                                                                               "PROPRIETARIO_"
                                                                               "NOME") " xNom"
                                                                                       "e_"
                                                                                       "rodo_"
                                                                                       "30,\n"
                                                                                       "     "
                                                                                       " "
                                                                                       " " MDFE_DONO(
                                                                                           "1",
                                                                                           "V"
                                                                                           "."
                                                                                           "V"
                                                                                           "E"
                                                                                           "I"
                                                                                           "C"
                                                                                           "U"
                                                                                           "L"
                                                                                           "O"
                                                                                           "1"
                                                                                           "_"
                                                                                           "P"
                                                                                           "R"
                                                                                           "O"
                                                                                           "P"
                                                                                           "R"
                                                                                           "I"
                                                                                           "E"
                                                                                           "T"
                                                                                           "A"
                                                                                           "R"
                                                                                           "I"
                                                                                           "O"
                                                                                           "_"
                                                                                           "I"
                                                                                           "E") " IE_rodo_31,"
                                                                                                "\n"
                                                                                                "      "
                                                                                                " " MDFE_DONO(
                                                                                                    "1",
                                                                                                    "V."
                                                                                                    "VEICULO1"
                                                                                                    "_PROPRIE"
                                                                                                    "TARIO_"
                                                                                                    "UF") " U"
                                                                                                          "F_"
                                                                                                          "ro"
                                                                                                          "do"
                                                                                                          "_3"
                                                                                                          "2,"
                                                                                                          "\n"
                                                                                                          "  "
                                                                                                          "  "
                                                                                                          "  "
                                                                                                          " " MDFE_DONO(
                                                                                                              "1",
                                                                                                              "'2'") " tpProp_33,\n"
                                                                                                                     "       V.VEICULO1_TIPO_RODADO tpRod_rodo_34, V.VEICULO1_TIPO_CARROCERIA tpCar_rodo_35, V.VEICULO1_UF "
                                                                                                                     "UF_rodo_36,\n"
                                                                                                                     "       CASE WHEN " MDFE_NT(
                                                                                                                         "NT_2021_001") " THEN LPAD((SELECT MAX(VP.COMBINACAO_VEICULAR)\n"
                                                                                                                                        "                                                 FROM KORDA_FIS.MDFE_VALE_PEDAGIO VP\n"
                                                                                                                                        "                                                WHERE VP.ID_MDFE = V.ID_MDFE), 2, '0') END "
                                                                                                                                        "CATEGCOMBVEIC_RODO_213,\n"
                                                                                                                                        "       0 CHAVE\n"
                                                                                                                                        "  FROM KORDA_FIS.V_MDFE V\n"
                                                                                                                                        " WHERE V.ID_MDFE = :ID_MDFE");
}

// The CIOT registrations that count, meaning those with both the number and the responsible party
// filled in. A half-filled record is left out here, and TagsMDFeContratante, through the same
// macro, does not take it as a CIOT either. Changing the condition in one place would let the two
// disagree: an MDF-e might then have neither a CIOT nor its contracting parties, or both at once.
// So a new requirement belongs in MDFE_CIOT_COMPLETO and not in this text.
QString TagsMDFeCiotRodoviario()
{
    // The number is filled with zeros on the left to twelve characters, so 1234567 becomes
    // 000001234567; LPAD also cuts, and keeps the first twelve characters of anything longer. The
    // macro's conditions begin with CI., so the table's alias must stay CI. They are two tests
    // joined with AND, which is why they can follow the first condition without parentheses; a
    // version with OR would need them, or it would let in registrations of other MDF-es.
    return QStringLiteral("SELECT LPAD(CI.REGISTRO_CIOT, 12, '0') CIOT_rodo_3, CI.CNPJ_RESPONSAVEL_CIOT "
                          "CNPJ_rodo_161, 0 CHAVE\n"
                          "  FROM KORDA_FIS.MDFE_CIOT CI\n"
                          " WHERE CI.ID_MDFE = :ID_MDFE AND " MDFE_CIOT_COMPLETO "\n"
                          " ORDER BY CI.ID_MDFE_CIOT");
}

// The drivers of the trip, in the order of their ids, which puts the one entered first at the top
// as long as ids grow. Each record gives one row, whichever vehicle the driver is in, since the
// table is linked to the MDF-e and not to a slot. A result without rows is possible and is left
// for the reader to judge; nothing in the query demands a driver.
QString TagsMDFeCondutor()
{
    // Name and CPF are copied as stored. The CPF is not passed through KORDA.SO_NUMERO, as the
    // header does with postal codes, so dots or a dash in the column would reach the reader; the
    // query counts on the column holding digits alone. Neither is the name cut to a length, unlike
    // the loading municipality's. The sort is by the record's id, so correcting a driver's name
    // does not move the row.
    return QStringLiteral(
        "SELECT M.NOME xNome_rodo_13, M.CPF CPF_rodo_14, 0 CHAVE FROM KORDA_FIS.MDFE_MOTORISTA M\n"
        " WHERE M.ID_MDFE = :ID_MDFE ORDER BY M.ID_MDFE_MOTORISTA");
}

// The trailers, one row for each of slots 2, 3 and 4 that has a vehicle code. Three SELECTs are
// joined because the view keeps the slots side by side as columns, while the document wants them
// as rows. An MDF-e with slots 2 and 4 filled gives two rows, with CHAVE 2 and 4; the gap at 3 is
// not renumbered. With no trailer the result is empty. A further slot would take one more use of
// the macro, provided the view has its columns.
QString TagsMDFeReboque()
{
    // UNION ALL matches columns by position and takes their names from the first SELECT, which
    // holds here because one macro writes all three. The ORDER BY stands after the last one and
    // sorts the whole union, so it can name CHAVE, an alias, but no column of V. Without it the
    // slots could come in any order. ALL avoids the search for duplicates, which could find none,
    // as CHAVE differs between the parts. The text contains :ID_MDFE three times, once for each
    // part, and all three stand for the same value.
    return QStringLiteral(MDFE_REBOQUE("2") "\nUNION ALL\n" MDFE_REBOQUE("3") "\nUNION ALL\n" MDFE_REBOQUE(
        "4") "\n ORDER BY CHAVE");
}

// The toll vouchers of the MDF-e. Their mere presence has effects elsewhere: TagsMDFeContratante
// returns nothing once a single voucher exists, and the tractor query reads its vehicle
// combination from the same table. A voucher row added or removed can therefore change three parts
// of the document at once. Each voucher gives one row, with the supplier, who is responsible for
// it, the proof of purchase and the amount, and a missing supplier or responsible party does not
// drop it.
QString TagsMDFeValePedagio()
{
    // The amount becomes text with two decimals and a point: 1234.5 gives 1234.50, and 0.5 gives
    // 0.50 because the 0 in the mask forces a digit before the point. A null amount stays null,
    // with no 0.00 put in its place. An amount wider than the mask would come out as # signs. The
    // voucher type is given when NT_2021_001 is on; when it is off the column remains, empty, so a
    // reader that looks up tpValePed_rodo_212 still finds it.
    return QStringLiteral(
        "SELECT VP.VALE_PEDAGIO_FORNECEDOR_CNPJ CNPJForn_rodo_25, VP.VALE_PEDAGIO_RESPONSAVEL_CNPJ "
        "CNPJPg_rodo_26,\n"
        "       VP.VALE_PEDAGIO_NUM_COMPROVANTE nCompra_rodo_27, " MDFE_V2(
            "VP.VALOR") " vValePed_rodo_71,\n"
                        "       CASE WHEN " MDFE_NT(
                            "NT_2021_001") " THEN VP.TIPO END tpValePed_rodo_212, 0 CHAVE\n"
                                           "  FROM KORDA_FIS.MDFE_VALE_PEDAGIO VP\n"
                                           " WHERE VP.ID_MDFE = :ID_MDFE ORDER BY "
                                           "VP.ID_MDFE_VALE_PEDAGIO");
}

// The contracting parties, returned when the MDF-e has neither a complete CIOT nor a toll voucher.
// Example: with a CIOT that lacks its responsible party and no voucher, TagsMDFeCiotRodoviario
// gives nothing and this query gives the parties; once the responsible is filled in, the roles
// swap. A voucher is enough to suppress the parties even if its amount is empty, as just its
// existence is tested. The parties stay in their table meanwhile, so an empty result here does not
// mean that none were entered.
QString TagsMDFeContratante()
{
    // Each NOT EXISTS is tied to the outer row by K.ID_MDFE and not by the parameter, so the tests
    // follow whichever MDF-e the row belongs to. The macro's conditions sit inside the first
    // subquery, where the alias CI is known; moved outside, the database would reject them. The
    // contract number and its total are tied to NT_2022_001 and are null while it is off. With it
    // on, a party with no total still gives null, since MDFE_V2 adds no NVL, so an unknown total
    // cannot be mistaken for 0.00.
    return QStringLiteral(
        "SELECT K.CPF_CONTRATANTE CPF_rodo_172, K.CNPJ_CONTRATANTE CNPJ_rodo_173, K.NOME_CONTRATANTE "
        "xNome_210,\n"
        "       K.ID_ESTRANGEIRO idEstrangeiro_211,\n"
        "       CASE WHEN " MDFE_NT(
            "NT_2022_001") " THEN K.NUMERO_CONTRATO END NroContrato_219,\n"
                           "       CASE WHEN " MDFE_NT("NT_2022_001") " THEN " MDFE_V2(
                               "K.VALOR_GLOBAL_CONTRATO") " END vContratoGlobal_220,\n"
                                                          "       0 CHAVE\n"
                                                          "  FROM KORDA_FIS.MDFE_CONTRATANTE K\n"
                                                          " WHERE K.ID_MDFE = :ID_MDFE\n"
                                                          "   AND NOT EXISTS (SELECT 1 FROM "
                                                          "KORDA_FIS.MDFE_CIOT CI\n"
                                                          "                    WHERE CI.ID_MDFE = K.ID_MDFE "
                                                          "AND " MDFE_CIOT_COMPLETO ")\n"
                                                          "   AND NOT EXISTS (SELECT 1 FROM "
                                                          "KORDA_FIS.MDFE_VALE_PEDAGIO VP WHERE "
                                                          "VP.ID_MDFE = K.ID_MDFE)\n"
                                                          " ORDER BY K.ID_MDFE_CONTRATANTE");
}

// The insurance policies of the trip. Each row also returns its ID_MDFE_SEGURO, which is no field
// of the document but the link to the next query: TagsMDFeAverbacao takes it as its parameter to
// get that policy's endorsements. Dropping the column as unneeded would leave the endorsements
// without a parent. The insurer, the responsible party and the policy number are not tested by the
// query, so a partly filled record still gives a row with those columns empty.
QString TagsMDFeSeguro()
{
    // DECODE changes two codes and lets the rest through: 4 becomes 1, 5 becomes 2, and 1, 2 or
    // another value stays as it is, because the last argument is the column itself. A null falls
    // to that last argument too and stays null. Several stored codes may thus end in the same one,
    // 1 and 4 both giving 1, so the stored code cannot be told back from respSeg_153. A new code
    // that needs translating has to be added as a pair before the final argument.
    return QStringLiteral(
        "SELECT DECODE(S.RESPONSAVEL_SEGURO, 4, 1, 5, 2, S.RESPONSAVEL_SEGURO) respSeg_153,\n"
        "       S.CNPJ_RESPONSAVEL CNPJ_154, S.NOME_SEGURADORA xSeg_156, S.CNPJ_SEGURADORA CNPJ_157,\n"
        "       S.NUMERO_APOLICE nApol_158, S.ID_MDFE_SEGURO\n"
        "  FROM KORDA_FIS.MDFE_SEGURO S\n"
        " WHERE S.ID_MDFE = :ID_MDFE ORDER BY S.ID_MDFE_SEGURO");
}

// The endorsement numbers of one policy. The query does not check the MDF-e itself; it relies on
// the policy id coming from TagsMDFeSeguro, which is already limited to the right one. With
// several policies it has to be run once for each, with the parameter changed in between. The
// policy id is returned beside each number, so a row can be matched to its parent even away from
// the loop that fetched it. A policy without endorsements gives no rows here and is still listed
// by the other query.
QString TagsMDFeAverbacao()
{
    // Blank numbers are filtered out. TRIM reduces a text of three spaces to nothing, LENGTH of
    // that is null in Oracle, NVL makes it 0, and 0 > 0 is false; a number of five digits gives 5
    // > 0 and is kept. Testing for inequality with '' instead would drop every row in Oracle,
    // where '' is null and no comparison with null is true. The filter tests the trimmed text, but
    // the number is returned untrimmed, with whatever blanks surround it.
    return QStringLiteral("SELECT A.NUMERO_AVERBACAO nAver_159, A.ID_MDFE_SEGURO\n"
                          "  FROM KORDA_FIS.MDFE_SEGURO_AVERBACAO A\n"
                          " WHERE A.ID_MDFE_SEGURO = :ID_MDFE_SEGURO AND " MDFE_PREENCHIDO(
                              "A.NUMERO_AVERBACAO") "\n"
                                                    " ORDER BY A.ID_MDFE_SEGURO_AVERBACAO");
}

// The freight payments, one row for each, with the responsible party from ENTIDADE. The (+) keeps
// a payment whose responsible party is not found; name and document are then empty. That party's
// number goes to one of three columns by TIPO_ENTIDADE: F to CPF, J to CNPJ, E to the foreign id,
// so at most one is filled. Components and instalments come from TagsMDFeComp and
// TagsMDFeInfPrazo, which reach the MDF-e through the same payment table. Three switches have to
// be supplied: NT_2021_001, NT_2021_002 and NT_2022_001.
QString TagsMDFeInfPag()
{
    // Pix key and bank data exclude each other. With NT_2021_001 on and a key filled in, PIX_215
    // is given and the bank, agency and CNPJ columns are null; with a blank key or the switch off,
    // the bank columns are given, so a payment does not lose them to a key that is not sent. The
    // advance needs NT_2021_002 and payment type 1, where null becomes 0.00; for other types it
    // stays null. Under NT_2022_001 the flag for anticipating it is given when above 0, while
    // tpAntecip_218 turns null into 0. A null contract value becomes 0.00.
    return QStringLiteral(
        "SELECT ENT.NOME xnome_185,\n"
        "       CASE WHEN ENT.TIPO_ENTIDADE = 'F' THEN ENT.CPF_CNPJ END CPF_186,\n"
        "       CASE WHEN ENT.TIPO_ENTIDADE = 'J' THEN ENT.CPF_CNPJ END CNPJ_187,\n"
        "       CASE WHEN ENT.TIPO_ENTIDADE = 'E' THEN ENT.CPF_CNPJ END idEstrangeiro_188,\n"
        "       " MDFE_V2(
            "NVL(PF.VALOR_CONTRATO, 0)") " vContrato_189,\n"
                                         "       CASE WHEN " MDFE_NT(
                                             "NT_2021_001") " AND NVL(PF.TRANSPORTE_ALTO_DESEMPENHO, 0) = 1\n"
                                                            "            THEN PF.TRANSPORTE_ALTO_DESEMPENHO "
                                                            "END indAltoDesemp_214,\n"
                                                            "       PF.TIPO_PAGAMENTO indPag_190,\n"
                                                            "       CASE WHEN " MDFE_NT(
                                                                "NT_2021_001") " THEN PF.CHAVE_PIX END "
                                                                               "PIX_215,\n"
                                                                               "       CASE WHEN "
                                                                               "NOT " MDFE_PIX
                                                                               " THEN LPAD(PF.CODIGO_BANCO, "
                                                                               "3, '0') END codBanco_191,\n"
                                                                               "       CASE WHEN "
                                                                               "NOT " MDFE_PIX
                                                                               " THEN PF.AGENCIA || "
                                                                               "PF.DIGITO_AGENCIA END "
                                                                               "codAgencia_192,\n"
                                                                               "       CASE WHEN "
                                                                               "NOT " MDFE_PIX
                                                                               " THEN PF.CNPJ_EPEF END "
                                                                               "CNPJIPEF_193,\n"
                                                                               "       CASE WHEN " MDFE_NT(
                                                                                   "N"
                                                                                   "T"
                                                                                   "_"
                                                                                   "2"
                                                                                   "0"
                                                                                   "2"
                                                                                   "1"
                                                                                   "_"
                                                                                   "0"
                                                                                   "0"
                                                                                   "2") " AND " MDFE_PRAZO("P"
                                                                                                           "F") "\n"
                                                                                                                "            "
                                                                                                                "THEN " MDFE_V2(
                                                                                                                    "NVL(PF.VALOR_"
                                                                                                                    "ADIANTAMENTO, "
                                                                                                                    "0)") " END "
                                                                                                                          "vAdiant_"
                                                                                                                          "216,\n"
                                                                                                                          "       "
                                                                                                                          "CASE "
                                                                                                                          "WHEN"
                                                                                                                          " " MDFE_NT(
                                                                                                                              "NT_"
                                                                                                                              "2022_"
                                                                                                                              "001") " AND NVL(PF.PERMITE_ANTECIPAR_ADIANTAMENTO, 0) > 0\n"
                                                                                                                                     "            THEN PF.PERMITE_ANTECIPAR_ADIANTAMENTO END indAntecipaAdiant_217,\n"
                                                                                                                                     "       CASE WHEN " MDFE_NT(
                                                                                                                                         "NT_2022_001") " THEN NVL(PF.ANTECIPACAO_PARCELA, 0) END tpAntecip_218,\n"
                                                                                                                                                        "       0 chave\n"
                                                                                                                                                        "  FROM KORDA_FIS.MDFE_PAGAMENTO_FRETE PF, KORDA_VEN.ENTIDADE ENT\n"
                                                                                                                                                        " WHERE PF.ID_RESPONSAVEL_PAGAMENTO = ENT.ID_ENTIDADE(+)\n"
                                                                                                                                                        "   AND PF.ID_MDFE = :ID_MDFE\n"
                                                                                                                                                        " ORDER BY PF.ID_MDFE_PAGAMENTO_FRETE");
}

// The components of the freight, for all payments of the MDF-e in one list: payment 7's components
// first, then payment 8's, each group in its own id order. The payment table is joined to reach
// ID_MDFE and adds no column. A component whose type is missing from V_TIPO_COMPONENTE_FRETE, or
// that has no type, is left out without notice, so a sum of these rows can be less than the sum of
// the table. The view thus decides which types go out, and a new one needs no change here.
QString TagsMDFeComp()
{
    // The type is compared with the view as stored and padded just for output, so 1 is looked up
    // as 1 and goes out as 01; padding before the comparison could make it miss. The amount has
    // two decimals, 80 giving 80.00, and a null amount stays null. The description is cut at 60
    // characters. IN is used and not a join to the view, so a code listed there more than once
    // does not repeat the component.
    return QStringLiteral("SELECT LPAD(CP.TIPO_COMPONENTE, 2, '0') tpComp_194, " MDFE_V2(
        "CP.VALOR_COMPONENTE") " vComp_195,\n"
                               "       SUBSTR(CP.DESCRICAO, 1, 60) xComp_196, 0 CHAVE\n"
                               "  FROM KORDA_FIS.MDFE_COMPONENTES_PAG_FRETE CP, "
                               "KORDA_FIS.MDFE_PAGAMENTO_FRETE PF\n"
                               " WHERE CP.ID_MDFE_PAGAMENTO_FRETE = PF.ID_MDFE_PAGAMENTO_FRETE\n"
                               "   AND PF.ID_MDFE = :ID_MDFE\n"
                               "   AND CP.TIPO_COMPONENTE IN (SELECT T.CODIGO FROM "
                               "KORDA_FIS.V_TIPO_COMPONENTE_FRETE T)\n"
                               " ORDER BY PF.ID_MDFE_PAGAMENTO_FRETE, CP.ID_MDFE_COMPONENTES_PAG_FRETE");
}

// Example: instalments with id 1 due on the 10th, id 5 on the 20th and id 3 on the 20th are
// numbered 001, 003 and 002. The subquery counts those due earlier plus those due the same day
// with an id up to the row's own; the row counts itself, so numbering starts at 1. The final ORDER
// BY uses the same two keys, and the type 1 test is on both F2 and PF; if either differed, numbers
// would be out of sequence or have gaps. Each instalment needs a due date, since a null matches no
// comparison.
QString TagsMDFeInfPrazo()
{
    // The instalment's number is its place among all instalments of the
    // MDF-e by due date (ties by their own order).
    return QStringLiteral(
        "SELECT LPAD((SELECT COUNT(*) FROM KORDA_FIS.MDFE_PAGAMENTO_PRAZO P2, KORDA_FIS.MDFE_PAGAMENTO_FRETE "
        "F2\n"
        "              WHERE P2.ID_MDFE_PAGAMENTO_FRETE = F2.ID_MDFE_PAGAMENTO_FRETE\n"
        "                AND F2.ID_MDFE = PF.ID_MDFE AND " MDFE_PRAZO(
            "F2") "\n"
                  "                AND (P2.DATA_VENCIMENTO < PR.DATA_VENCIMENTO\n"
                  "                     OR (P2.DATA_VENCIMENTO = PR.DATA_VENCIMENTO\n"
                  "                         AND P2.ID_MDFE_PAGAMENTO_PRAZO <= PR.ID_MDFE_PAGAMENTO_PRAZO))), "
                  "3, '0') "
                  "nParcela_197,\n"
                  "       " MDFE_DATA("PR.DATA_VENCIMENTO") " dVenc_198, " MDFE_V2(
                      "PR.VALOR_CONTRATO") " vParcela_199,\n"
                                           "       0 CHAVE\n"
                                           "  FROM KORDA_FIS.MDFE_PAGAMENTO_PRAZO PR, "
                                           "KORDA_FIS.MDFE_PAGAMENTO_FRETE PF\n"
                                           " WHERE PR.ID_MDFE_PAGAMENTO_FRETE = PF.ID_MDFE_PAGAMENTO_FRETE\n"
                                           "   AND PF.ID_MDFE = :ID_MDFE AND " MDFE_PRAZO(
                                               "PF") "\n"
                                                     " ORDER BY PR.DATA_VENCIMENTO, "
                                                     "PR.ID_MDFE_PAGAMENTO_PRAZO");
}

// Gives what has to be known about the technical contact's hash before the header is read: the
// access key, the company, and whether the hash is wanted at all. The header query receives the
// finished hash as :hashCSRT, so this one comes first. It reads the MDFE table and not the view
// the header uses. An unknown id gives no row, which the caller has to tell apart from a row whose
// ENVIA_HASH is 0, where the MDF-e exists and the hash is switched off.
QString DadosHashMDFe()
{
    // The join to PARAMETROS is a LEFT JOIN here, so a company without parameters gives ENVIA_HASH
    // 0 and not a missing row. NVL covers a second case with the same answer, a parameter row in
    // which the switch is null. The header applies NVL and a test for 1 to the same column, so the
    // two agree on when the hash is wanted; another rule in one of them could leave a hash
    // computed and not sent, or the id sent with an empty hash. CODIGO_EMPRESA is taken from M, so
    // it does not depend on the parameter row.
    return QStringLiteral(
        "SELECT M.CHAVE_ACESSO, M.CODIGO_EMPRESA, NVL(P.ENVIA_HASH_RESP_TECNICO, 0) ENVIA_HASH\n"
        "  FROM KORDA_FIS.MDFE M\n"
        "  LEFT JOIN KORDA_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = M.CODIGO_EMPRESA\n"
        " WHERE M.ID_MDFE = :ID_MDFE");
}

} // namespace mdfe_tx2_sql
