/*
 * Turns the line-based TX2 text of one CT-e into its XML. Two tables give the fields and groups
 * their element paths for three layout versions, and the version found in the text picks the
 * column. A reader then takes the lines one at a time, and a builder places their values in a tree
 * whose root is CTe, with infCte as the parent of the paths. The header must be opened once and
 * closed, and the groups balanced, before the tree is written out. The tables are built once and
 * shared by all calls, while the tree is fetched per thread.
 */
#include "platform/edoc/CteLayout.h"

#include "platform/edoc/Error.h"
#include "platform/edoc/Namespaces.h"
#include "platform/edoc/TextTree.h"
#include "platform/edoc/Tx2Layout.h"

#include <optional>
#include <vector>

namespace edoc {

namespace {

using tx2::Row;

// A column holding this marks a field or group that the version does not have. A null column is
// different: it repeats the column to its left, the next newer version. So {cteNone, nullptr,
// "ide/forPag"} leaves the field out of 4.00 and 3.00 and places it only in 2.00.
constexpr const char* cteNone = tx2::omitted;

// The layout cteVersions, newest first: the columns of the tables below.
constexpr std::array<const char*, 3> cteVersions = {"4.00", "3.00", "2.00"};

// These are macros rather than constants because only adjacent string literals are joined at
// compile time: ENDER_TOMA "xLgr" becomes "ide/toma4/enderToma/xLgr". Each prefix ends in a slash,
// so a row appends a bare name or a further path. The paths start below infCte, which is why none
// of them names it.
#define TOMA4 "ide/toma4/"
#define ENDER_TOMA TOMA4 "enderToma/"
#define ENDER_EMIT "emit/enderEmit/"
#define ENDER_REME "rem/enderReme/"
#define COLETA "rem/locColeta/"
#define ENDER_EXPED "exped/enderExped/"
#define ENDER_RECEB "receb/enderReceb/"
#define ENDER_DEST "dest/enderDest/"
#define ICMS "imp/ICMS/"
#define UF_FIM "imp/ICMSUFFim/"
// The macros below are layered on this one, so changing it moves the cargo, document, insurance,
// road, billing and substitution paths together. RETIRADA, for example, expands through DOC to
// "infCTeNorm/infDoc/infNF/locRet/".
#define NORM "infCTeNorm/"
#define CARGA NORM "infCarga/"
#define DOC NORM "infDoc/"
#define RETIRADA DOC "infNF/locRet/"
#define DOC_ANT NORM "docAnt/emiDocAnt/"
#define SEGURO NORM "seg/"
#define RODO NORM "infModal/rodo/"
#define VEIC RODO "veic/"
#define PROP VEIC "prop/"
#define FATURA NORM "cobr/fat/"
#define SUB NORM "infCteSub/"
#define TOMA_ICMS SUB "tomaICMS/"
#define REF_NF TOMA_ICMS "refNF/"
#define RESP "infRespTec/"

// Every field the CT-e texts carry, in the schema's order. The header's
// fields of the 2.00 and 3.00 branches that 4.00 dropped (the payment form,
// the pick-up place, the insurance, the vehicles and drivers of the road
// modal, the annulment, the taker's documents of a substitute) keep their
// places in those layouts.
const std::vector<Row>& cteFieldRows()
{
    // Some ids occur in two rows that cover different versions. xNome_471 goes to vPrest/Comp in
    // 4.00 and 3.00 through its first row and to infCteComp/vPresComp/compComp in 2.00 through its
    // second, so each version has one place for it. A change to one row of such a pair must keep
    // the versions apart. The id is the whole name with its number: CNPJ_471 is a different field
    // from xNome_471.
    static const std::vector<Row> rows = {
        {"versao_2", {"@versao"}},
        {"id_3", {"@Id"}},
        {"cUF_5", {"ide/cUF"}},
        {"cCT_6", {"ide/cCT"}},
        {"CFOP_7", {"ide/CFOP"}},
        {"natOp_8", {"ide/natOp"}},
        {"forpag_9", {cteNone, nullptr, "ide/forPag"}},
        {"mod_10", {"ide/mod"}},
        {"serie_11", {"ide/serie"}},
        {"nCT_12", {"ide/nCT"}},
        {"dhEmi_13", {"ide/dhEmi"}},
        {"tpImp_14", {"ide/tpImp"}},
        {"tpEmis_15", {"ide/tpEmis"}},
        {"cDV_16", {"ide/cDV"}},
        {"tpAmb_17", {"ide/tpAmb"}},
        {"tpCTE_18", {"ide/tpCTe"}},
        {"procEmi_19", {"ide/procEmi"}},
        {"verProc_20", {"ide/verProc"}},
        {"RefCTE_21", {cteNone, nullptr, "ide/refCTE"}},
        {"cMunEnv_672", {"ide/cMunEnv"}},
        {"xMunEnv_673", {"ide/xMunEnv"}},
        {"UFEnv_674", {"ide/UFEnv"}},
        {"modal_25", {"ide/modal"}},
        {"tpServ_26", {"ide/tpServ"}},
        {"cMunIni_27", {"ide/cMunIni"}},
        {"xMunIni_28", {"ide/xMunIni"}},
        {"UFini_29", {"ide/UFIni"}},
        {"cMunFim_30", {"ide/cMunFim"}},
        {"xMunFim_31", {"ide/xMunFim"}},
        {"UFFim_32", {"ide/UFFim"}},
        {"retira_33", {"ide/retira"}},
        {"indIEToma_1406", {"ide/indIEToma", nullptr, cteNone}},
        {"toma_36", {"ide/toma3/toma", nullptr, "ide/toma03/toma"}},
        {"toma_38", {TOMA4 "toma"}},
        {"cnpj_39", {TOMA4 "CNPJ"}},
        {"cpf_40", {TOMA4 "CPF"}},
        {"IE_41", {TOMA4 "IE"}},
        {"xNome_42", {TOMA4 "xNome"}},
        {"xFant_43", {TOMA4 "xFant"}},
        {"fone_44", {TOMA4 "fone"}},
        {"xlgr_46", {ENDER_TOMA "xLgr"}},
        {"nro_47", {ENDER_TOMA "nro"}},
        {"xcpl_48", {ENDER_TOMA "xCpl"}},
        {"xBairro_49", {ENDER_TOMA "xBairro"}},
        {"cMun_50", {ENDER_TOMA "cMun"}},
        {"xMun_51", {ENDER_TOMA "xMun"}},
        {"cep_52", {ENDER_TOMA "CEP"}},
        {"uf_53", {ENDER_TOMA "UF"}},
        {"cPais_54", {ENDER_TOMA "cPais"}},
        {"xPais_55", {ENDER_TOMA "xPais"}},
        {"Email_601", {TOMA4 "email"}},
        {"dhCont_602", {"ide/dhCont"}},
        {"xJust_603", {"ide/xJust"}},
        {"xObs_87", {"compl/xObs"}},
        {"xCampo_89", {"compl/ObsCont/@xCampo"}},
        {"xTexto_90", {"compl/ObsCont/xTexto"}},
        {"cnpj_95", {"emit/CNPJ"}},
        {"ie_96", {"emit/IE"}},
        {"xNome_97", {"emit/xNome"}},
        {"xFant_98", {"emit/xFant"}},
        {"xLgr_100", {ENDER_EMIT "xLgr"}},
        {"nro_101", {ENDER_EMIT "nro"}},
        {"xCpl_102", {ENDER_EMIT "xCpl"}},
        {"xBairro_103", {ENDER_EMIT "xBairro"}},
        {"cMun_104", {ENDER_EMIT "cMun"}},
        {"xMun_105", {ENDER_EMIT "xMun"}},
        {"cep_106", {ENDER_EMIT "CEP"}},
        {"uf_107", {ENDER_EMIT "UF"}},
        {"fone_110", {ENDER_EMIT "fone"}},
        {"CRT_1573", {"emit/CRT", cteNone}},
        {"cnpj_112", {"rem/CNPJ"}},
        {"cpf_113", {"rem/CPF"}},
        {"ie_114", {"rem/IE"}},
        {"xNome_115", {"rem/xNome"}},
        {"xFant_116", {"rem/xFant"}},
        {"fone_117", {"rem/fone"}},
        {"xLgr_119", {ENDER_REME "xLgr"}},
        {"nro_120", {ENDER_REME "nro"}},
        {"xCpl_121", {ENDER_REME "xCpl"}},
        {"xBairro_122", {ENDER_REME "xBairro"}},
        {"cMun_123", {ENDER_REME "cMun"}},
        {"xMun_124", {ENDER_REME "xMun"}},
        {"cep_125", {ENDER_REME "CEP"}},
        {"uf_126", {ENDER_REME "UF"}},
        {"cPais_127", {ENDER_REME "cPais"}},
        {"xPais_128", {ENDER_REME "xPais"}},
        {"email_604", {"rem/email"}},
        {"cnpj_217", {cteNone, nullptr, COLETA "CNPJ"}},
        {"xNome_219", {cteNone, nullptr, COLETA "xNome"}},
        {"xLgr_220", {cteNone, nullptr, COLETA "xLgr"}},
        {"nro_221", {cteNone, nullptr, COLETA "nro"}},
        {"xBairro_223", {cteNone, nullptr, COLETA "xBairro"}},
        {"cMun_224", {cteNone, nullptr, COLETA "cMun"}},
        {"xMun_225", {cteNone, nullptr, COLETA "xMun"}},
        {"uf_226", {cteNone, nullptr, COLETA "UF"}},
        {"cnpj_165", {"exped/CNPJ"}},
        {"cpf_166", {"exped/CPF"}},
        {"ie_167", {"exped/IE"}},
        {"xNome_168", {"exped/xNome"}},
        {"fone_169", {"exped/fone"}},
        {"xLgr_171", {ENDER_EXPED "xLgr"}},
        {"nro_172", {ENDER_EXPED "nro"}},
        {"xCpl_173", {ENDER_EXPED "xCpl"}},
        {"xBairro_174", {ENDER_EXPED "xBairro"}},
        {"cMun_175", {ENDER_EXPED "cMun"}},
        {"xMun_176", {ENDER_EXPED "xMun"}},
        {"CEP_177", {ENDER_EXPED "CEP"}},
        {"UF_178", {ENDER_EXPED "UF"}},
        {"cpais_179", {ENDER_EXPED "cPais"}},
        {"xPais_180", {ENDER_EXPED "xPais"}},
        {"cnpj_182", {"receb/CNPJ"}},
        {"cpf_183", {"receb/CPF"}},
        {"ie_184", {"receb/IE"}},
        {"xNome_185", {"receb/xNome"}},
        {"fone_186", {"receb/fone"}},
        {"xLgr_188", {ENDER_RECEB "xLgr"}},
        {"nro_189", {ENDER_RECEB "nro"}},
        {"xCpl_190", {ENDER_RECEB "xCpl"}},
        {"xBairro_191", {ENDER_RECEB "xBairro"}},
        {"cMun_192", {ENDER_RECEB "cMun"}},
        {"xMun_193", {ENDER_RECEB "xMun"}},
        {"CEP_194", {ENDER_RECEB "CEP"}},
        {"UF_195", {ENDER_RECEB "UF"}},
        {"cpais_196", {ENDER_RECEB "cPais"}},
        {"xPais_197", {ENDER_RECEB "xPais"}},
        {"cnpj_199", {"dest/CNPJ"}},
        {"cpf_200", {"dest/CPF"}},
        {"ie_201", {"dest/IE"}},
        {"xNome_202", {"dest/xNome"}},
        {"fone_203", {"dest/fone"}},
        {"isuf_204", {"dest/ISUF"}},
        {"xLgr_206", {ENDER_DEST "xLgr"}},
        {"nro_207", {ENDER_DEST "nro"}},
        {"xCpl_208", {ENDER_DEST "xCpl"}},
        {"xBairro_209", {ENDER_DEST "xBairro"}},
        {"cMun_210", {ENDER_DEST "cMun"}},
        {"xMun_211", {ENDER_DEST "xMun"}},
        {"cep_212", {ENDER_DEST "CEP"}},
        {"uf_213", {ENDER_DEST "UF"}},
        {"cPais_214", {ENDER_DEST "cPais"}},
        {"xPais_215", {ENDER_DEST "xPais"}},
        {"email_608", {"dest/email"}},
        {"vTPrest_228", {"vPrest/vTPrest"}},
        {"vRec_229", {"vPrest/vRec"}},
        {"xNome_231", {"vPrest/Comp/xNome"}},
        {"vComp_232", {"vPrest/Comp/vComp"}},
        // A complement's value components are its own from 3.00 on.
        {"xNome_471", {"vPrest/Comp/xNome", nullptr, cteNone}},
        {"vComp_472", {"vPrest/Comp/vComp", nullptr, cteNone}},
        {"cst_609", {ICMS "ICMS00/CST"}},
        {"vBC_610", {ICMS "ICMS00/vBC"}},
        {"pICMS_611", {ICMS "ICMS00/pICMS"}},
        {"vICMS_612", {ICMS "ICMS00/vICMS"}},
        {"cst_613", {ICMS "ICMS20/CST"}},
        {"pRedBC_614", {ICMS "ICMS20/pRedBC"}},
        {"vBC_615", {ICMS "ICMS20/vBC"}},
        {"pICMS_616", {ICMS "ICMS20/pICMS"}},
        {"vICMS_617", {ICMS "ICMS20/vICMS"}},
        {"vICMSDeson_522", {ICMS "ICMS20/vICMSDeson"}},
        {"cBenef_523", {ICMS "ICMS20/cBenef"}},
        {"cst_618", {ICMS "ICMS45/CST"}},
        {"vICMSDeson_524", {ICMS "ICMS45/vICMSDeson"}},
        {"cBenef_525", {ICMS "ICMS45/cBenef"}},
        {"cst_619", {ICMS "ICMS60/CST"}},
        {"vBCSTRet_620", {ICMS "ICMS60/vBCSTRet"}},
        {"vICMSSTRet_621", {ICMS "ICMS60/vICMSSTRet"}},
        {"pICMSSTRet_622", {ICMS "ICMS60/pICMSSTRet"}},
        {"vICMSDeson_526", {ICMS "ICMS60/vICMSDeson"}},
        {"cBenef_527", {ICMS "ICMS60/cBenef"}},
        {"cst_624", {ICMS "ICMS90/CST"}},
        {"pRedBC_625", {ICMS "ICMS90/pRedBC"}},
        {"vBC_626", {ICMS "ICMS90/vBC"}},
        {"pICMS_627", {ICMS "ICMS90/pICMS"}},
        {"vICMS_628", {ICMS "ICMS90/vICMS"}},
        {"vICMSDeson_528", {ICMS "ICMS90/vICMSDeson"}},
        {"cBenef_529", {ICMS "ICMS90/cBenef"}},
        {"cst_630", {ICMS "ICMSOutraUF/CST"}},
        {"pRedBCOutraUF_631", {ICMS "ICMSOutraUF/pRedBCOutraUF"}},
        {"vBCOutraUF_632", {ICMS "ICMSOutraUF/vBCOutraUF"}},
        {"pICMSOutraUF_633", {ICMS "ICMSOutraUF/pICMSOutraUF"}},
        {"vICMSOutraUF_634", {ICMS "ICMSOutraUF/vICMSOutraUF"}},
        {"vICMSDeson_530", {ICMS "ICMSOutraUF/vICMSDeson"}},
        {"cBenef_531", {ICMS "ICMSOutraUF/cBenef"}},
        // The simplified regime's group carries the fixed code 90 before its flag.
        {nullptr, {ICMS "ICMSSN/CST", nullptr, cteNone}, "90"},
        {"indSN_635", {ICMS "ICMSSN/indSN"}},
        {"infAdFisco_267", {"imp/infAdFisco"}},
        {"vBCUFFim_676", {UF_FIM "vBCUFFim"}},
        {"pFCPUFFim_682", {UF_FIM "pFCPUFFim"}},
        {"pICMSUFFim_677", {UF_FIM "pICMSUFFim"}},
        {"pICMSInter_678", {UF_FIM "pICMSInter"}},
        {"pICMSInterPart_679", {cteNone, UF_FIM "pICMSInterPart"}},
        {"vFCPUFFim_683", {UF_FIM "vFCPUFFim"}},
        {"vICMSUFFim_680", {UF_FIM "vICMSUFFim"}},
        {"vICMSUFIni_681", {UF_FIM "vICMSUFIni"}},
        {"vCarga_671", {CARGA "vCarga"}},
        {"proPred_271", {CARGA "proPred"}},
        {"cUnid_274", {CARGA "infQ/cUnid"}},
        {"tpMed_275", {CARGA "infQ/tpMed"}},
        {"qCarga_276", {CARGA "infQ/qCarga"}},
        {"mod_605", {DOC "infNF/mod"}},
        {"serie_132", {DOC "infNF/serie"}},
        {"nDoc_133", {DOC "infNF/nDoc"}},
        {"dEmi_134", {DOC "infNF/dEmi"}},
        {"vBC_135", {DOC "infNF/vBC"}},
        {"vICMS_136", {DOC "infNF/vICMS"}},
        {"vBCST_137", {DOC "infNF/vBCST"}},
        {"vST_138", {DOC "infNF/vST"}},
        {"vProd_139", {DOC "infNF/vProd"}},
        {"vNF_140", {DOC "infNF/vNF"}},
        {"nCFOP_141", {DOC "infNF/nCFOP"}},
        {"cnpj_145", {cteNone, nullptr, RETIRADA "CNPJ"}},
        {"xNome_147", {cteNone, nullptr, RETIRADA "xNome"}},
        {"xLgr_148", {cteNone, nullptr, RETIRADA "xLgr"}},
        {"nro_149", {cteNone, nullptr, RETIRADA "nro"}},
        {"xBairro_151", {cteNone, nullptr, RETIRADA "xBairro"}},
        {"cMun_152", {cteNone, nullptr, RETIRADA "cMun"}},
        {"xMun_153", {cteNone, nullptr, RETIRADA "xMun"}},
        {"uf_154", {cteNone, nullptr, RETIRADA "UF"}},
        {"chave_156", {DOC "infNFe/chave"}},
        {"pin_157", {DOC "infNFe/PIN"}},
        {"tpDoc_159", {DOC "infOutros/tpDoc"}},
        {"descOutros_160", {DOC "infOutros/descOutros"}},
        {"nDoc_161", {DOC "infOutros/nDoc"}},
        {"dEmi_162", {DOC "infOutros/dEmi"}},
        {"vDocFisc_163", {DOC "infOutros/vDocFisc"}},
        {"dPrev_801", {DOC "infOutros/dPrev"}},
        {"CNPJ_284", {DOC_ANT "CNPJ"}},
        {"IE_286", {DOC_ANT "IE"}},
        {"UF_287", {DOC_ANT "UF"}},
        {"xNome_288", {DOC_ANT "xNome"}},
        {"chCTe_1410", {DOC_ANT "idDocAnt/idDocAntEle/chCTe", nullptr, DOC_ANT "idDocAnt/idDocAntEle/chave"}},
        {"respSeg_299", {cteNone, nullptr, SEGURO "respSeg"}},
        {"xSeg_300", {cteNone, nullptr, SEGURO "xSeg"}},
        {"nApol_301", {cteNone, nullptr, SEGURO "nApol"}},
        {"nAver_302", {cteNone, nullptr, SEGURO "nAver"}},
        {"vCarga_675", {cteNone, nullptr, SEGURO "vCarga"}},
        {"versaoModal_636", {NORM "infModal/@versaoModal"}},
        {"rntrc_305", {RODO "RNTRC"}},
        {"dPrev_306", {cteNone, nullptr, RODO "dPrev"}},
        {"lota_307", {cteNone, nullptr, RODO "lota"}},
        {"CIOT_1001", {cteNone, nullptr, RODO "CIOT"}},
        {"CNPJForn_1002", {cteNone, nullptr, RODO "valePed/CNPJForn"}},
        {"nCompra_1003", {cteNone, nullptr, RODO "valePed/nCompra"}},
        {"CNPJPg_1004", {cteNone, nullptr, RODO "valePed/CNPJPg"}},
        {"cInt_332", {cteNone, nullptr, VEIC "cInt"}},
        {"renavam_333", {cteNone, nullptr, VEIC "RENAVAM"}},
        {"placa_334", {cteNone, nullptr, VEIC "placa"}},
        {"tara_335", {cteNone, nullptr, VEIC "tara"}},
        {"capKG_336", {cteNone, nullptr, VEIC "capKG"}},
        {"capM3_337", {cteNone, nullptr, VEIC "capM3"}},
        {"tpProp_338", {cteNone, nullptr, VEIC "tpProp"}},
        {"tpVeic_339", {cteNone, nullptr, VEIC "tpVeic"}},
        {"tpRod_340", {cteNone, nullptr, VEIC "tpRod"}},
        {"tpCar_341", {cteNone, nullptr, VEIC "tpCar"}},
        {"uf_342", {cteNone, nullptr, VEIC "UF"}},
        {"CPF_344", {cteNone, nullptr, PROP "CPF"}},
        {"CNPJ_345", {cteNone, nullptr, PROP "CNPJ"}},
        {"RNTRC_346", {cteNone, nullptr, PROP "RNTRC"}},
        {"xNome_347", {cteNone, nullptr, PROP "xNome"}},
        {"IE_348", {cteNone, nullptr, PROP "IE"}},
        {"UF_349", {cteNone, nullptr, PROP "UF"}},
        {"tpProp_350", {cteNone, nullptr, PROP "tpProp"}},
        {"xNome_354", {cteNone, nullptr, RODO "moto/xNome"}},
        {"cpf_355", {cteNone, nullptr, RODO "moto/CPF"}},
        {"nfat_637", {FATURA "nFat"}},
        {"vOrig_638", {FATURA "vOrig"}},
        {"vDesc_639", {FATURA "vDesc"}},
        {"vLiq_640", {FATURA "vLiq"}},
        {"chcte_452", {SUB "chCte"}},
        {"refCTeAnu_465", {cteNone, SUB "refCteAnu", SUB "tomaNaoICMS/refCteAnu"}},
        {"refNFe_454", {cteNone, TOMA_ICMS "refNFe"}},
        {"cnpj_456", {cteNone, REF_NF "CNPJ"}},
        {"mod_457", {cteNone, REF_NF "mod"}},
        {"serie_458", {cteNone, REF_NF "serie"}},
        {"nro_460", {cteNone, REF_NF "nro"}},
        {"valor_461", {cteNone, REF_NF "valor"}},
        {"dEmi_462", {cteNone, REF_NF "dEmi"}},
        {"refCTe_463", {cteNone, TOMA_ICMS "refCte"}},
        {"indAlteraToma_1412", {SUB "indAlteraToma"}},
        {"ChCTeMultimodal_1415", {NORM "infServVinc/infCTeMultimodal/chCTeMultimodal", nullptr, cteNone}},
        {"chave_467", {"infCteComp/chCTe", nullptr, "infCteComp/chave"}},
        {"chCTE_1414", {"infCteComp/chCTe", nullptr, cteNone}},
        {"xNome_471", {cteNone, nullptr, "infCteComp/vPresComp/compComp/xNome"}},
        {"vComp_472", {cteNone, nullptr, "infCteComp/vPresComp/compComp/vComp"}},
        {"chCTe_509", {cteNone, "infCteAnu/chCte"}},
        {"dEmi_510", {cteNone, "infCteAnu/dEmi"}},
        {"CNPJ_471", {RESP "CNPJ"}},
        {"xContato_472", {RESP "xContato"}},
        {"email_473", {RESP "email"}},
        {"fone_474", {RESP "fone"}},
        {"idCSRT_475", {RESP "idCSRT"}},
        {"hashCSRT_476", {RESP "hashCSRT"}},
    };
    // The list is a function-local static: it is built on the first call, once even with
    // concurrent callers, and the reference stays valid until the program ends.
    return rows;
}

// The groups of the text and the repeating element each opens anew.
const std::vector<Row>& cteGroupRows()
{
    // A group has to move between versions together with its fields. compComp opens vPrest/Comp in
    // 4.00 and 3.00, the same element as Comp, and infCteComp/vPresComp/compComp in 2.00, matching
    // the rows of xNome_471 and vComp_472. These paths end at the repeating element itself,
    // without a slash. seg, valePed, veic and moto are left out of 4.00 and 3.00, like the fields
    // below them.
    static const std::vector<Row> rows = {
        {"InfNFe", {DOC "infNFe"}},
        {"InfNF", {DOC "infNF"}},
        {"InfOutros", {DOC "infOutros"}},
        {"Comp", {"vPrest/Comp"}},
        {"infQ", {CARGA "infQ"}},
        {"seg", {cteNone, nullptr, NORM "seg"}},
        {"emiDocAnt", {NORM "docAnt/emiDocAnt"}},
        {"idDocAntEle", {DOC_ANT "idDocAnt/idDocAntEle"}},
        {"infCTeMultimodal", {NORM "infServVinc/infCTeMultimodal", nullptr, cteNone}},
        {"infCTeComp", {"infCteComp"}},
        {"compComp", {"vPrest/Comp", nullptr, "infCteComp/vPresComp/compComp"}},
        {"valePed", {cteNone, nullptr, RODO "valePed"}},
        {"veic", {cteNone, nullptr, RODO "veic"}},
        {"moto", {cteNone, nullptr, RODO "moto"}},
        {"ObsCont", {"compl/ObsCont"}},
    };
    return rows;
}

#undef RESP
#undef REF_NF
#undef TOMA_ICMS
#undef SUB
#undef FATURA
#undef PROP
#undef VEIC
#undef RODO
#undef SEGURO
#undef DOC_ANT
#undef RETIRADA
#undef DOC
#undef CARGA
#undef NORM
#undef UF_FIM
#undef ICMS
#undef ENDER_DEST
#undef ENDER_RECEB
#undef ENDER_EXPED
#undef COLETA
#undef ENDER_REME
#undef ENDER_EMIT
#undef ENDER_TOMA
#undef TOMA4

// Gives the layout for a position in cteVersions: 0 for 4.00, 1 for 3.00, 2 for 2.00. The index is
// not checked here, so it must be below 3; cteVersionOf meets that because it returns a position
// in that list or throws.
const tx2::Layout& cteLayout(std::size_t version)
{
    // The last argument picks the table column, so these three must stay in the order of
    // cteVersions. A new version needs an entry here, one in cteVersions and a column in the rows.
    // All three are built on the first call, whichever version it asks for, and reused after that.
    static const std::array<tx2::Layout, 3> layouts = {tx2::Layout(cteFieldRows(), cteGroupRows(), 0),
                                                       tx2::Layout(cteFieldRows(), cteGroupRows(), 1),
                                                       tx2::Layout(cteFieldRows(), cteGroupRows(), 2)};
    return layouts[version];
}

// The version the text's versao_2 names; 4.00 when it names none.
std::size_t cteVersionOf(const QString& tx2)
{
    // The layout has to be known before the lines can be read, so the version is searched for in
    // the raw text and not taken from a parsed field. With the equals sign in the search, the
    // value starts at a fixed offset, 9 characters past the start of the match.
    static const QString field = QStringLiteral("versao_2=");
    const qsizetype at = tx2.indexOf(field, 0, Qt::CaseInsensitive);
    if (at < 0)
        return 0;
    qsizetype end = tx2.indexOf(u'\n', at);
    // The field may stand on a last line without a newline; its value then runs to the end of the
    // text.
    if (end < 0)
        end = tx2.size();
    // Trimming removes the carriage return of a CRLF line: "versao_2=3.00\r\n" yields "3.00\r",
    // then "3.00", which matches position 1. The comparison is exact, so "4" is not taken for
    // 4.00.
    const QStringView value = QStringView(tx2).mid(at + field.size(), end - at - field.size()).trimmed();
    for (std::size_t v = 0; v < cteVersions.size(); ++v)
        if (value == QLatin1String(cteVersions[v]))
            return v;
    // An empty value also ends here, because the default of 4.00 covers only a text in which the
    // field does not occur.
    throw Error(QStringLiteral("TX2 do CT-e de um leiaute desconhecido: versão %1.").arg(value));
}

} // namespace

// Looks the name up in upper case, which makes the search indifferent to the caller's case. A miss
// hands back the name exactly as given, not its upper-case copy, so an unknown "foo_1" stays
// "foo_1".
QString cteFieldId(const QString& name)
{
    // The map is gathered on the first call from the rows alone, with no version given, so a
    // spelling does not depend on the layout a text names.
    static const QHash<QString, QString> names = tx2::spellings(cteFieldRows());
    return names.value(name.toUpper(), name);
}

// Works through the text in one pass as a small state machine. The builder is empty until
// incluirCTe and then kept to the end; inHeader is true from incluirCTe to salvarCTe; lines other
// than these two go to the reader along with both states. Checks that concern the whole text wait
// until the loop has ended, and a failed check throws, so no partial XML is returned.
QString cteTx2ToXml(const QString& tx2)
{
    const std::size_t version = cteVersionOf(tx2);
    const tx2::Layout& table = cteLayout(version);
    static const QString ns = QString::fromLatin1(cteNamespace);
    TextTree& tree = TextTree::forThisThread();
    // Parent -1 makes CTe the root. The integer that addElement returns is a handle, which is
    // passed as the parent when infCte is added.
    const int cte = tree.addElement(-1, u"CTe", 0);
    tree.appendAttribute(cte, u"xmlns", ns);
    // Also serves as the record that a CT-e was started: it is never reset, so a second incluirCTe
    // is refused even after salvarCTe has closed the header.
    std::optional<tx2::Builder> builder;
    bool inHeader = false;
    tx2::Reader reader(table, QStringLiteral("CT-e"), QString::fromLatin1(cteVersions[version]));
    tx2::Lines lines(tx2);
    QStringView line;
    int number = 0;
    while (lines.next(line, number)) {
        if (line.compare(u"incluirCTe", Qt::CaseInsensitive) == 0) {
            if (builder)
                throw Error(reader.lineError(number, QStringLiteral("um segundo CT-e no mesmo texto.")));
            // The layout's paths are relative to this infCte, so "@versao" and "@Id" become its
            // attributes and "ide/cUF" its descendant.
            builder.emplace(tree, tree.addElement(cte, u"infCte", 0), table);
            inHeader = true;
        } else if (line.compare(u"salvarCTe", Qt::CaseInsensitive) == 0) {
            // A second salvarCTe fails here too, since the first one has cleared the flag.
            if (!inHeader)
                throw Error(reader.lineError(number, QStringLiteral("\"salvarCTe\" sem \"incluirCTe\".")));
            // Only the header ends. The builder stays in place because the groups that follow
            // still add to the same infCte.
            inHeader = false;
        } else {
            // A line before incluirCTe reaches the reader with a null builder, so there is no
            // element yet to place it in.
            reader.line(line, number, builder ? &*builder : nullptr, inHeader);
        }
    }
    // Has to precede the finish() call, which goes through this optional and needs it to hold a
    // builder.
    if (!builder)
        throw Error(QStringLiteral("TX2 do CT-e sem \"incluirCTe\"."));
    // Either a header not closed by salvarCTe or a group still open in the reader counts as
    // incomplete, as happens with a text cut short.
    if (inHeader || reader.groupsOpen())
        throw Error(QStringLiteral("TX2 do CT-e incompleto: grupo sem \"salvar\"."));
    // The key ends up in the Id of infCte, from which sendCteSync later takes the key it compares
    // with the reply.
    if (!reader.hasId())
        throw Error(QStringLiteral("TX2 do CT-e sem a chave de acesso (id_3)."));
    builder->finish();
    // The declaration names no encoding, which XML reads as UTF-8; signCte converts the text with
    // toUtf8 accordingly.
    return tree.write(u"<?xml version=\"1.0\"?>");
}

} // namespace edoc
