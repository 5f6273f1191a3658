/*
 * Turns a TX2 text, one field or command a line, into the XML of an NF-e batch, and reads the
 * access keys back from such a batch. Tables built once from the field names and group ids tell
 * where each field belongs and how it ranks among its siblings. nfeBatchToXml cuts the text into
 * lines and drives one DocumentBuilder per INCLUIR/SALVAR block, which makes group elements only
 * when a field needs them. Tax groups are named once their item is over, and the finished document
 * is then put in rank order.
 */
#include "platform/edoc/NfeLayout.h"
#include "platform/edoc/Namespaces.h"

#include "platform/edoc/Error.h"
#include "platform/edoc/TextTree.h"

#include <QHash>

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace edoc {

namespace {

// Every field the NF-e texts carry, as "<tag>_<layout id>" with the tag
// spelled as the schema spells it.
const char* const layoutFields[] = {
    "versao_A02",
    "Id_A03",
    "cUF_B02",
    "cNF_B03",
    "natOp_B04",
    "indPag_B05",
    "mod_B06",
    "serie_B07",
    "nNF_B08",
    "dEmi_B09",
    "dhEmi_B09",
    "dSaiEnt_B10",
    "dhSaiEnt_B10",
    "hSaiEnt_B10a",
    "tpNF_B11",
    "cMunFG_B12",
    "tpImp_B21",
    "tpEmis_B22",
    "cDV_B23",
    "tpAmb_B24",
    "finNFe_B25",
    "indFinal_B25a",
    "indPres_B25b",
    "procEmi_B26",
    "verProc_B27",
    "dhCont_B28",
    "xJust_B29",
    "CNPJ_C02",
    "CPF_C02a",
    "xNome_C03",
    "xFant_C04",
    "xLgr_C06",
    "nro_C07",
    "xCpl_C08",
    "xBairro_C09",
    "cMun_C10",
    "xMun_C11",
    "UF_C12",
    "CEP_C13",
    "cPais_C14",
    "xPais_C15",
    "fone_C16",
    "IE_C17",
    "IEST_C18",
    "CRT_C21",
    "CNPJ_E02",
    "CPF_E03",
    "idEstrangeiro_E03a",
    "xNome_E04",
    "indIEDest_E16a",
    "xLgr_E06",
    "nro_E07",
    "xCpl_E08",
    "xBairro_E09",
    "cMun_E10",
    "xMun_E11",
    "UF_E12",
    "CEP_E13",
    "cPais_E14",
    "xPais_E15",
    "fone_E16",
    "IE_E17",
    "ISUF_E18",
    "email_E19",
    "vBC_W03",
    "vICMS_W04",
    "vICMSDeson_W04a",
    "vBCST_W05",
    "vST_W06",
    "vFCPST_W06a",
    "vFCPSTRet_W06b",
    "vICMSMono_W06c",
    "vICMSMonoReten_W06d",
    "vICMSMonoRet_W06e",
    "vProd_W07",
    "vFrete_W08",
    "vSeg_W09",
    "vDesc_W10",
    "vII_W11",
    "vIPI_W12",
    "vIPIDevol_W12a",
    "vPIS_W13",
    "vCOFINS_W14",
    "vOutro_W15",
    "vNF_W16",
    "vTotTrib_W16a",
    "modFrete_X02",
    "CNPJ_X04",
    "CPF_X05",
    "xNome_X06",
    "IE_X07",
    "xEnder_X08",
    "xMun_X09",
    "UF_X10",
    "placa_X19",
    "UF_X20",
    "RNTC_X21",
    "placa_X23",
    "UF_X24",
    "qVol_X27",
    "esp_X28",
    "marca_X29",
    "pesoL_X31",
    "pesoB_X32",
    "nLacre_X34",
    "infAdFisco_Z02",
    "infCpl_Z03",
    "idDest_B11a",
    "vFCPUFDest_W04c",
    "vICMSUFDest_W04e",
    "vICMSUFRemet_W04g",
    "vFCP_W04h",
    "vServ_X12",
    "vBCRet_X13",
    "pICMSRet_X14",
    "vICMSRet_X15",
    "CFOP_X16",
    "cMunFG_X17",
    "CNPJ_ZD02",
    "xContato_ZD04",
    "email_ZD05",
    "fone_ZD06",
    "idCSRT_ZD08",
    "hashCSRT_ZD09",
    "nItem_H02",
    "cProd_I02",
    "cEAN_I03",
    "cBarra_I03a",
    "xProd_I04",
    "NCM_I05",
    "CEST_I05c",
    "indEscala_I05d",
    "CNPJFab_I05e",
    "cBenef_I05f",
    "EXTIPI_I06",
    "CFOP_I08",
    "uCom_I09",
    "qCom_I10",
    "vUnCom_I10a",
    "vProd_I11",
    "cEANTrib_I12",
    "cBarraTrib_I71",
    "uTrib_I13",
    "qTrib_I14",
    "vUnTrib_I14a",
    "vFrete_I15",
    "vSeg_I16",
    "vDesc_I17",
    "vOutro_I17a",
    "indTot_I17b",
    "pDevol_UA02",
    "vIPIDevol_UA04",
    "infAdProd_V01",
    "orig_N11",
    "CST_N12",
    "modBC_N13",
    "vBC_N15",
    "pICMS_N16",
    "vICMS_N17",
    "vBCFCP_N17a",
    "pFCP_N17b",
    "vFCP_N17c",
    "vBCFCPST_N23a",
    "pFCPST_N23b",
    "vFCPST_N23d",
    "pST_N26a",
    "vICMSSubstituto_N26b",
    "vBCFCPSTRet_N27a",
    "pFCPSTRet_N27b",
    "vFCPSTRet_N27d",
    "vICMSDeson_N28a",
    "qBCMono_N37a",
    "adRemICMS_N38",
    "vICMSMono_N39",
    "modBCST_N18",
    "pMVAST_N19",
    "vBCST_N21",
    "pICMSST_N22",
    "vICMSST_N23",
    "qBCMonoReten_N39a",
    "adRemICMSReten_N40",
    "vICMSMonoReten_N41",
    "pRedAdRem_N47",
    "motRedAdRem_N48",
    "pRedBC_N14",
    "pRedBCST_N20",
    "motDesICMS_N28",
    "indDeduzDeson_N28b",
    "cBenefRBC_N14a",
    "vICMSOp_N16A",
    "pDif_N16B",
    "vICMSDif_N16C",
    "vICMSMonoOP_N41a",
    "vICMSMonoDif_N43",
    "vBCSTRet_N26",
    "vICMSSTRet_N27",
    "vBCSTDest_N31",
    "vICMSSTDest_N32",
    "vICMSDeson_N27a",
    "qBCMonoRet_N43a",
    "adRemICMSRet_N44",
    "vICMSMonoRet_N45",
    "CSOSN_N12a",
    "pCredSN_N29",
    "vCredICMSSN_N30",
    "cEnq_O06",
    "CST_O09",
    "vBC_O10",
    "pIPI_O13",
    "vIPI_O14",
    "vBC_P02",
    "vDespAdu_P03",
    "vII_P04",
    "vIOF_P05",
    "CST_Q06",
    "vBC_Q07",
    "pPIS_Q08",
    "vPIS_Q09",
    "qBCProd_Q10",
    "vAliqProd_Q11",
    "CST_S06",
    "vBC_S07",
    "pCOFINS_S08",
    "vCOFINS_S11",
    "qBCProd_S09",
    "vAliqProd_S10",
    "cProdANP_L102",
    "UFCons_L120",
    "vTotTrib_M02",
    "UFCons_LA06",
    "cProdANP_LA02",
    "descANP_LA03",
    "pBio_LA17",
    "nRECOPI_LB01",
    "vBCUFDest_NA03",
    "vBCFCPUfDest_NA04",
    "pFCPUFDest_NA05",
    "pICMSUFDest_NA07",
    "pICMSInter_NA09",
    "pICMSInterPart_NA11",
    "vFCPUFDest_NA13",
    "vICMSUFDest_NA15",
    "vICMSUFRemet_NA17",
    "xPed_I30",
    "nItemPed_I31",
    "xPed_I60",
    "nItemPed_I61",
    "refNFe_B13",
    "refNFe_BA02",
    "cUF_B15",
    "cUF_BA04",
    "AAMM_B16",
    "AAMM_BA05",
    "CNPJ_B17",
    "CNPJ_BA06",
    "mod_B18",
    "mod_BA07",
    "serie_B19",
    "serie_BA08",
    "nNF_B20",
    "nNF_BA09",
    "refCTe_BA19",
    "mod_BA21",
    "nECF_BA22",
    "nCOO_BA23",
    "cUF_B20B",
    "cUF_BA11",
    "AAMM_B20C",
    "AAMM_BA12",
    "CNPJ_B20D",
    "CNPJ_BA13",
    "CPF_B20E",
    "CPF_BA14",
    "IE_B20F",
    "IE_BA15",
    "mod_B20G",
    "mod_BA16",
    "serie_B20H",
    "serie_BA17",
    "nNF_BA18",
    "xCampo_Z05",
    "xTexto_Z06",
    "cCredPresumido_I05H",
    "pCredPresumido_I05I",
    "vCredPresumido_I05J",
    "indImport_LA19",
    "cUFOrig_LA20",
    "pOrig_LA21",
    "nFat_Y03",
    "vOrig_Y04",
    "vDesc_Y05",
    "vLiq_Y06",
    "dVenc_Y09",
    "vDup_Y10",
    "UFEmbarq_ZA02",
    "xLocEmbarq_ZA03",
    "UFSaidaPais_ZA02",
    "xLocExporta_ZA03",
    "CNPJ_GA02",
    "CPF_GA03",
    "nDI_I19",
    "dDI_I20",
    "xLocDesemb_I21",
    "UFDesemb_I22",
    "dDesemb_I23",
    "UFTerceiro_I23E",
    "tpViaTransp_I23A",
    "vAFRMM_I23B",
    "tpIntermedio_I23C",
    "CNPJ_I23D",
    "cExportador_I24",
    "nAdicao_I26",
    "nSeqAdic_I27",
    "cFabricante_I28",
    "vDescDI_I29",
    "nDraw_I29A",
    "nRE_I53",
    "chNFe_I54",
    "qExport_I55",
    "tPag_YA02",
    "xPag_YA02A",
    "vPag_YA03",
    "tpIntegra_YA04A",
    "CNPJ_YA05",
    "tBand_YA06",
    "cAut_YA07",
    "vTroco_YA09",
    "CNPJ_YB02",
    "idCadIntTran_YB02",
    "CNPJPag_YA03C",
    "UFPag_YA03D",
    "CNPJReceb_YA07A",
    "idCadIntTran_YB03",
    "nDup_Y08",
    "nDraw_I51",
    "indIntermed_B25c",
};

// A layout id split for ordering: letters, number, suffix ("YA01a" ->
// "YA", 1, "A"). The layout numbers its fields in the schema's order.
struct LayoutId {
    // Upper case, as is the suffix, so ids compare alike however the table spells them.
    QString letters;
    int number = 0;
    QString suffix;
};

// Takes the leading letters, then the digits, and leaves the rest as suffix: "I05H" gives "I", 5,
// "H" and "B13" gives "B", 13 and an empty suffix. An id without digits gets number 0.
LayoutId splitId(const QString& id)
{
    LayoutId r;
    qsizetype i = 0;
    while (i < id.size() && id.at(i).isLetter())
        r.letters += id.at(i++).toUpper();
    qsizetype j = i;
    while (j < id.size() && id.at(j).isDigit())
        ++j;
    r.number = id.mid(i, j - i).toInt();
    r.suffix = id.mid(j).toUpper();
    return r;
}

// The id's place in the layout as one number: letters (one or two, a
// single letter before its two-letter groups: "B" < "BA" < "C"), number,
// suffix.
int rankOf(const QString& id)
{
    // "B01" gives ((2*27+0)*1000+1)*27 = 1458027, "BA01" 1485027 and "C01" 2187027, so BA falls
    // between B and C. An absent letter counts as 0, which puts the single letter first.
    const LayoutId p = splitId(id);
    const auto letter = [](const QString& l, int i) {
        return i < l.size() ? l.at(i).unicode() - u'A' + 1 : 0;
    };
    // Only the first character of the suffix counts: none is 0, A is 1 and Z is 26, which stays
    // below the factor 27.
    const int suffix = p.suffix.isEmpty() ? 0 : p.suffix.at(0).unicode() - u'A' + 1;
    // Each factor must exceed the largest value below it: a number of 1000 or more would run into
    // the next letter's range. The highest possible id, ZZ999Z, still fits an int.
    return ((letter(p.letters, 0) * 27 + letter(p.letters, 1)) * 1000 + p.number) * 27 + suffix;
}

QString groupOf(const QString& id);

// What a field line writes: an element of its group, or an attribute.
enum class FieldRole { Element, Id, Version, ItemNumber, ObservationField, DateTime };

// What the layout knows of one field, worked out once from its name, so that a line of the text
// costs one lookup.
struct Field {
    QString tag;
    int group = -1; // groups() number; -1 for the attributes of infNFe
    // On the same scale as the ranks of groups, because fields and groups can share a parent: in
    // ide, xJust_B29 (1458783) comes before NFref at BA01 (1485027).
    int rank = 0;
    FieldRole role = FieldRole::Element;
    int index = 0; // in layoutFields: the field's slot in a document being written
};

int groupNumber(const QString& path);

// Decides by the tag for date-times and by the upper-case id for the attributes; everything else
// becomes an element with plain text.
FieldRole roleOf(const QString& tag, const QString& id)
{
    // dhEmi, dhSaiEnt, dhCont: the authority's date-times with their offset.
    if (tag.startsWith(u"dh"))
        return FieldRole::DateTime;
    if (id == u"A03")
        return FieldRole::Id;
    if (id == u"A02")
        return FieldRole::Version;
    if (id == u"H02")
        return FieldRole::ItemNumber;
    if (id == u"Z05")
        return FieldRole::ObservationField;
    return FieldRole::Element;
}

const QHash<QString, Field>& fieldsByName()
{
    // Built on first use. It needs groups(), which reads layoutFields directly and not this table,
    // so the two initialisations do not wait on each other.
    static const QHash<QString, Field> table = [] {
        QHash<QString, Field> t;
        int index = 0;
        for (const char* f : layoutFields) {
            const QString name = QString::fromLatin1(f);
            // The id follows the last underscore: "vBCFCPUfDest_NA04" splits into the tag
            // "vBCFCPUfDest" and the id "NA04".
            const qsizetype cut = name.lastIndexOf(u'_');
            const QString id = name.mid(cut + 1).toUpper();
            const QString tag = name.left(cut);
            // The key is upper case while the tag keeps the schema's spelling for the output.
            // Names in layoutFields must differ by more than case: a duplicate would replace an
            // entry while index still advanced, and DocumentBuilder sizes its m_written by the
            // number of entries.
            t.insert(name.toUpper(), {tag, groupNumber(groupOf(id)), rankOf(id), roleOf(tag, id), index++});
        }
        return t;
    }();
    return table;
}

// The groups below infNFe (paths joined by '/') and the layout id that
// places each among its siblings. A "*" group is the choice the tax's
// situation code makes when the item closes.
const std::map<QString, QString>& groupIdTable()
{
    static const std::map<QString, QString> g = {
        {QStringLiteral("ide"), QStringLiteral("B01")},
        {QStringLiteral("ide/NFref"), QStringLiteral("BA01")},
        {QStringLiteral("ide/NFref/refNF"), QStringLiteral("BA03")},
        {QStringLiteral("ide/NFref/refNFP"), QStringLiteral("BA10")},
        {QStringLiteral("ide/NFref/refECF"), QStringLiteral("BA20")},
        {QStringLiteral("emit"), QStringLiteral("C01")},
        {QStringLiteral("emit/enderEmit"), QStringLiteral("C05")},
        {QStringLiteral("dest"), QStringLiteral("E01")},
        {QStringLiteral("dest/enderDest"), QStringLiteral("E05")},
        {QStringLiteral("autXML"), QStringLiteral("GA01")},
        {QStringLiteral("det"), QStringLiteral("H01")},
        {QStringLiteral("det/prod"), QStringLiteral("I01")},
        {QStringLiteral("det/prod/gCred"), QStringLiteral("I05G")},
        {QStringLiteral("det/prod/DI"), QStringLiteral("I18")},
        {QStringLiteral("det/prod/DI/adi"), QStringLiteral("I25")},
        {QStringLiteral("det/prod/detExport"), QStringLiteral("I50")},
        {QStringLiteral("det/prod/detExport/exportInd"), QStringLiteral("I52")},
        {QStringLiteral("det/prod/comb"), QStringLiteral("LA01")},
        {QStringLiteral("det/prod/comb/origComb"), QStringLiteral("LA18")},
        {QStringLiteral("det/imposto"), QStringLiteral("M01")},
        {QStringLiteral("det/imposto/ICMS"), QStringLiteral("N01")},
        {QStringLiteral("det/imposto/ICMS/*"), QStringLiteral("N02")},
        {QStringLiteral("det/imposto/IPI"), QStringLiteral("O01")},
        {QStringLiteral("det/imposto/IPI/*"), QStringLiteral("O07")},
        {QStringLiteral("det/imposto/II"), QStringLiteral("P01")},
        {QStringLiteral("det/imposto/PIS"), QStringLiteral("Q01")},
        {QStringLiteral("det/imposto/PIS/*"), QStringLiteral("Q02")},
        {QStringLiteral("det/imposto/COFINS"), QStringLiteral("S01")},
        {QStringLiteral("det/imposto/COFINS/*"), QStringLiteral("S02")},
        // The schema puts the destination state's share last in the taxes.
        {QStringLiteral("det/imposto/ICMSUFDest"), QStringLiteral("SZ01")},
        {QStringLiteral("det/impostoDevol"), QStringLiteral("UA01")},
        {QStringLiteral("det/impostoDevol/IPI"), QStringLiteral("UA03")},
        {QStringLiteral("total"), QStringLiteral("W01")},
        {QStringLiteral("total/ICMSTot"), QStringLiteral("W02")},
        {QStringLiteral("transp"), QStringLiteral("X01")},
        {QStringLiteral("transp/transporta"), QStringLiteral("X03")},
        {QStringLiteral("transp/retTransp"), QStringLiteral("X11")},
        {QStringLiteral("transp/veicTransp"), QStringLiteral("X18")},
        {QStringLiteral("transp/reboque"), QStringLiteral("X22")},
        {QStringLiteral("transp/vol"), QStringLiteral("X26")},
        {QStringLiteral("transp/vol/lacres"), QStringLiteral("X33")},
        {QStringLiteral("cobr"), QStringLiteral("Y01")},
        {QStringLiteral("cobr/fat"), QStringLiteral("Y02")},
        {QStringLiteral("cobr/dup"), QStringLiteral("Y07")},
        {QStringLiteral("pag"), QStringLiteral("YA01")},
        {QStringLiteral("pag/detPag"), QStringLiteral("YA01A")},
        {QStringLiteral("pag/detPag/card"), QStringLiteral("YA04")},
        {QStringLiteral("infIntermed"), QStringLiteral("YB01")},
        {QStringLiteral("infAdic"), QStringLiteral("Z01")},
        {QStringLiteral("infAdic/obsCont"), QStringLiteral("Z04")},
        {QStringLiteral("exporta"), QStringLiteral("ZA01")},
        {QStringLiteral("infRespTec"), QStringLiteral("ZD01")},
    };
    return g;
}

// The place of each group among its siblings.
const QHash<QString, int>& groupRanks()
{
    // Worked out from the ids once, so that Groups::add can take a rank by path alone.
    static const QHash<QString, int> r = [] {
        QHash<QString, int> t;
        for (const auto& [path, id] : groupIdTable())
            t.insert(path, rankOf(id));
        return t;
    }();
    return r;
}

// The group of a field's id; empty for the attributes of infNFe.
QString groupOf(const QString& id)
{
    // The number, and in places the suffix, picks the group within a letter. A new id in
    // layoutFields needs a branch here and its group an entry in groupIdTable(), since a path
    // without one gets rank 0 and sorts first.
    const LayoutId p = splitId(id);
    const QString& l = p.letters;
    const int n = p.number;
    // A suffix can move a field out of a numeric range: the address ranges below hold for ids
    // without one.
    const bool plain = p.suffix.isEmpty();
    const auto in = [n](int a, int b) { return n >= a && n <= b; };
    if (l == u"A")
        return {};
    if (l == u"B") {
        if (n == 13)
            return QStringLiteral("ide/NFref");
        // B20 serves two groups: plain B20 (nNF) belongs to refNF, while B20B to B20H belong to
        // refNFP, caught by the next test.
        if (in(15, 19) || (n == 20 && plain))
            return QStringLiteral("ide/NFref/refNF");
        if (n == 20)
            return QStringLiteral("ide/NFref/refNFP");
        return QStringLiteral("ide");
    }
    if (l == u"BA") {
        if (in(4, 9))
            return QStringLiteral("ide/NFref/refNF");
        if (in(11, 18))
            return QStringLiteral("ide/NFref/refNFP");
        if (in(21, 23))
            return QStringLiteral("ide/NFref/refECF");
        return QStringLiteral("ide/NFref");
    }
    if (l == u"C")
        return in(6, 16) && plain ? QStringLiteral("emit/enderEmit") : QStringLiteral("emit");
    // indIEDest_E16a has a number inside the address range but a suffix, so it stays in dest; its
    // rank puts it after enderDest (E05) and before IE_E17.
    if (l == u"E")
        return in(6, 16) && plain ? QStringLiteral("dest/enderDest") : QStringLiteral("dest");
    if (l == u"GA")
        return QStringLiteral("autXML");
    if (l == u"H" || l == u"V")
        return QStringLiteral("det");
    if (l == u"I") {
        // I05H, I05I and I05J are the credit fields. I05 itself and its suffixes C to F sort below
        // "H" and stay in prod.
        if (n == 5 && p.suffix >= u"H")
            return QStringLiteral("det/prod/gCred");
        // The suffix is ignored here, so I23A to I23E go to the DI along with I23.
        if (in(19, 24))
            return QStringLiteral("det/prod/DI");
        if (in(26, 29))
            return QStringLiteral("det/prod/DI/adi");
        if (n == 51)
            return QStringLiteral("det/prod/detExport");
        if (in(53, 55))
            return QStringLiteral("det/prod/detExport/exportInd");
        return QStringLiteral("det/prod");
    }
    if (l == u"L")
        return QStringLiteral("det/prod/comb");
    if (l == u"LA")
        return in(19, 21) ? QStringLiteral("det/prod/comb/origComb") : QStringLiteral("det/prod/comb");
    if (l == u"LB")
        return QStringLiteral("det/prod");
    if (l == u"M")
        return QStringLiteral("det/imposto");
    if (l == u"N")
        return QStringLiteral("det/imposto/ICMS/*");
    if (l == u"NA")
        return QStringLiteral("det/imposto/ICMSUFDest");
    // cEnq_O06 sits directly in IPI; the ids from O07 on belong to the group that the situation
    // code names.
    if (l == u"O")
        return n < 7 ? QStringLiteral("det/imposto/IPI") : QStringLiteral("det/imposto/IPI/*");
    if (l == u"P")
        return QStringLiteral("det/imposto/II");
    if (l == u"Q")
        return QStringLiteral("det/imposto/PIS/*");
    if (l == u"S")
        return QStringLiteral("det/imposto/COFINS/*");
    if (l == u"UA")
        return n < 3 ? QStringLiteral("det/impostoDevol") : QStringLiteral("det/impostoDevol/IPI");
    if (l == u"W")
        return QStringLiteral("total/ICMSTot");
    if (l == u"X") {
        if (in(4, 10))
            return QStringLiteral("transp/transporta");
        if (in(12, 17))
            return QStringLiteral("transp/retTransp");
        if (in(19, 21))
            return QStringLiteral("transp/veicTransp");
        if (in(23, 25))
            return QStringLiteral("transp/reboque");
        if (in(27, 32))
            return QStringLiteral("transp/vol");
        if (n == 34)
            return QStringLiteral("transp/vol/lacres");
        return QStringLiteral("transp");
    }
    if (l == u"Y")
        return n < 7 ? QStringLiteral("cobr/fat") : QStringLiteral("cobr/dup");
    if (l == u"YA") {
        // vTroco_YA09 belongs to pag itself, beside the repeated detPag instances rather than
        // inside one.
        if (n == 9)
            return QStringLiteral("pag");
        // YA04A to YA07A are card fields; YA02 and YA03, with or without suffix, fall through to
        // detPag.
        if (in(4, 7) && !(n == 4 && plain))
            return QStringLiteral("pag/detPag/card");
        return QStringLiteral("pag/detPag");
    }
    if (l == u"YB")
        return QStringLiteral("infIntermed");
    if (l == u"Z")
        return n < 4 ? QStringLiteral("infAdic") : QStringLiteral("infAdic/obsCont");
    if (l == u"ZA")
        return QStringLiteral("exporta");
    if (l == u"ZD")
        return QStringLiteral("infRespTec");
    // Letters without a branch give an empty path, thus group -1, and DocumentBuilder::field
    // refuses such a field as outside the layout.
    return {};
}

// The groups a part line opens anew, by the part's name.
const QHash<QString, QString>& partTable()
{
    // The keys are upper case because partGroup() raises the part's name before looking it up.
    static const QHash<QString, QString> parts = {
        {QStringLiteral("NREF"), QStringLiteral("ide/NFref")},
        {QStringLiteral("AUTXML"), QStringLiteral("autXML")},
        {QStringLiteral("YA"), QStringLiteral("pag/detPag")},
        {QStringLiteral("YB"), QStringLiteral("infIntermed")},
        {QStringLiteral("DI"), QStringLiteral("det/prod/DI")},
        {QStringLiteral("ADI"), QStringLiteral("det/prod/DI/adi")},
        {QStringLiteral("DETEXPORT"), QStringLiteral("det/prod/detExport")},
        {QStringLiteral("EXPORTIND"), QStringLiteral("det/prod/detExport/exportInd")},
        {QStringLiteral("I05G"), QStringLiteral("det/prod/gCred")},
        {QStringLiteral("LA18"), QStringLiteral("det/prod/comb/origComb")},
    };
    return parts;
}

QString partGroup(const QString& part)
{
    // An unknown part gives an empty path, which the caller has to test before opening a group.
    return partTable().value(part.trimmed().toUpper());
}

QStringList partGroups()
{
    return partTable().values();
}

bool isDirective(const QString& upper)
{
    // Lines accepted without becoming part of a document. The name must already be in upper case.
    static const QStringList directives = {
        QStringLiteral("NUMLOTE"),  QStringLiteral("IMPRESSORA"),  QStringLiteral("EMAILDESTINATARIO"),
        QStringLiteral("EMAILCCO"), QStringLiteral("ASSUNTO"),     QStringLiteral("TEXTO"),
        QStringLiteral("ANEXAPDF"), QStringLiteral("IGNORARMODO"), QStringLiteral("FORMATO")};
    return directives.contains(upper);
}

// Every group a document can open, numbered once: its element name, its
// parent's number (-1: below infNFe), its rank among its siblings, whether
// the tax's situation code names it, and the groups below it (itself
// first), which a new instance of it closes.
struct Group {
    // Full path below infNFe, the key of Groups::byPath.
    QString path;
    // The last step of the path. For a choice this is "*", a placeholder that
    // DocumentBuilder::closeItem replaces.
    QString name;
    int parent = -1;
    // Marks a "*" group, whose elements are queued for naming as they are made.
    bool choice = false;
    bool item = false; // below det: written between INCLUIRITEM and SALVARITEM
    bool part = false; // opened anew by INCLUIRPARTE
    int rank = 0;
    // Filled only after every group is in the list, because it holds list numbers of groups that
    // may be added later.
    std::vector<int> subtree;
};

// A group's number is its index in the list, so the list may only grow: an erased or moved entry
// would break parent, byPath and Field::group.
struct Groups {
    std::vector<Group> list;
    QHash<QString, int> byPath;

    int add(const QString& path)
    {
        // Paths arrive from three sources, so most of them come more than once; a known path
        // returns its existing number.
        const auto known = byPath.constFind(path);
        if (known != byPath.constEnd())
            return *known;
        const qsizetype cut = path.lastIndexOf(u'/');
        Group g;
        g.path = path;
        // Adds missing ancestors first, so a parent has a lower number than its children. Added to
        // an empty table, "det/prod/DI" numbers det 0, det/prod 1 and det/prod/DI 2.
        g.parent = cut < 0 ? -1 : add(path.left(cut));
        g.name = path.mid(cut + 1);
        g.choice = g.name == u"*";
        g.item = path == u"det" || path.startsWith(u"det/");
        // A path that groupIdTable() lacks gets rank 0.
        g.rank = groupRanks().value(path);
        list.push_back(std::move(g));
        byPath.insert(path, int(list.size() - 1));
        return int(list.size() - 1);
    }
};

const Groups& groups()
{
    static const Groups table = [] {
        Groups t;
        for (const auto& [path, id] : groupIdTable())
            t.add(path);
        // Brings in the group of each field as well, so a field with a path is sure to find a
        // number.
        for (const char* f : layoutFields) {
            const QString name = QString::fromLatin1(f);
            const QString path = groupOf(name.mid(name.lastIndexOf(u'_') + 1).toUpper());
            if (!path.isEmpty())
                t.add(path);
        }
        for (const QString& path : partGroups())
            t.list[std::size_t(t.add(path))].part = true;
        // The slash matters: compared without it, det/imposto would also claim det/impostoDevol,
        // and a new instance of one would close the other. The pass is quadratic, but runs once
        // over a short list.
        for (Group& g : t.list)
            for (std::size_t j = 0; j < t.list.size(); ++j)
                if (t.list[j].path == g.path || t.list[j].path.startsWith(g.path + u'/'))
                    g.subtree.push_back(int(j));
        return t;
    }();
    return table;
}

// -1 for a path that is no group.
int groupNumber(const QString& path)
{
    // An empty path is not looked up: it marks the fields that belong to infNFe itself.
    return path.isEmpty() ? -1 : groups().byPath.value(path, -1);
}

// One document being written: the current instance of each group.
class DocumentBuilder {
public:
    // Adds infNFe under the given NFe element at once; the groups below it wait for their first
    // field. Both vectors get their full size here and keep it.
    DocumentBuilder(TextTree& tree, int nfe, QStringView timeZone)
        : m_tree(tree)
        , m_info(tree.addElement(nfe, u"infNFe", 0))
        , m_timeZone(timeZone)
        , m_current(groups().list.size(), -1)
        , m_written(fieldsByName().size(), -1)
    {
    }

    void openItem()
    {
        // The previous item's tax groups are named first, while they are still queued.
        closeItem();
        static const int item = groupNumber(QStringLiteral("det"));
        // No det is written yet: the item's first field makes it, so an item without values leaves
        // no element.
        forget(item);
        m_inItem = true;
    }
    // Only bars further item fields. The tax groups keep their placeholder names until the next
    // item opens or the document ends.
    void closeItemBlock() { m_inItem = false; }

    // A new instance of a repeating group, where the layout has it: the
    // item's parts inside an item, the document's outside, a part of a part
    // inside that one.
    void openGroup(const QString& path, int line, QStringView part)
    {
        // The path must be one of the table's groups, since the number is used as an index without
        // a test.
        const int group = groupNumber(path);
        const Group& info = groups().list[std::size_t(group)];
        // The group must belong to the side the text is on, item or document. A part within a part
        // also needs a live instance of the outer one: ADI right after INCLUIRPARTE=DI is refused
        // until a DI field has made that DI.
        const bool placed =
            info.item == m_inItem && (info.parent < 0 || !groups().list[std::size_t(info.parent)].part ||
                                      m_current[std::size_t(info.parent)] >= 0);
        if (!placed)
            throw Error(QStringLiteral("Linha %1 do TX2: parte fora do seu lugar no leiaute da NF-e: %2")
                            .arg(line)
                            .arg(part));
        // Opening writes nothing: the next field of the group makes the element, and a part
        // without values disappears.
        forget(group);
    }

    void field(const Field& f, QStringView name, QStringView value, int line)
    {
        // Tested before node() runs, because that call would already add elements to the tree.
        if (f.group >= 0 && groups().list[std::size_t(f.group)].item && !m_inItem)
            throw Error(QStringLiteral("Linha %1 do TX2: campo do item fora de um INCLUIRITEM: %2")
                            .arg(line)
                            .arg(name));
        // node() makes the group's instance if it is missing, so asking for the parent may add
        // several elements.
        const int parent = f.group < 0 ? m_info : node(f.group);
        // Every field the layout has appears once in its group's instance:
        // a second one is no value of this document.
        int& written = m_written[std::size_t(f.index)];
        // Remembering the last instance is enough, as a group left behind by forget() does not
        // become current again. Two items can both carry cProd_I02, since their prod elements have
        // different numbers; a second one in the same prod is refused.
        if (written == parent)
            throw Error(QStringLiteral("Linha %1 do TX2: campo repetido no mesmo grupo da NF-e: %2")
                            .arg(line)
                            .arg(name));
        written = parent;
        // The attributes in canonical order: Id before versao.
        if (f.role == FieldRole::Id) {
            m_tree.prependAttribute(m_info, u"Id", value);
            return;
        }
        if (f.role == FieldRole::Version) {
            m_tree.appendAttribute(m_info, u"versao", value);
            return;
        }
        // Id and versao have returned by now, so what remains without a group is a field whose id
        // groupOf() does not place.
        if (f.group < 0)
            throw Error(QStringLiteral("Linha %1 do TX2 fora do leiaute da NF-e: %2").arg(line).arg(f.tag));
        // The item's number is an attribute of det itself, and det is this field's group, so
        // parent is the right element.
        if (f.role == FieldRole::ItemNumber) {
            m_tree.appendAttribute(parent, u"nItem", value);
            return;
        }
        if (f.role == FieldRole::ObservationField) {
            m_tree.appendAttribute(parent, u"xCampo", value);
            return;
        }
        // Elements are added in the order of the text. The rank goes along for finish(), which is
        // why the lines of a group may come in any order.
        const int element = m_tree.addElement(parent, f.tag, f.rank);
        // The texts keep the authority's date-times without their offset
        // ("2026-12-10T08:00:00"): the component adds its state's.
        if (f.role == FieldRole::DateTime && value.size() == 19 && value[10] == u'T' && !m_timeZone.isEmpty())
            m_tree.setText(element, value, m_timeZone);
        else
            m_tree.setText(element, value);
    }

    void finish()
    {
        // The last item has no following openItem() to name its tax groups, so that happens here
        // before the tree is ordered.
        closeItem();
        m_tree.order(m_info);
    }

private:
    // The current instance of the group, made (with its parents) when there is none.
    int node(int group)
    {
        // The reference stays valid through the recursion below because m_current is not resized
        // after construction.
        int& current = m_current[std::size_t(group)];
        if (current >= 0)
            return current;
        const Group& info = groups().list[std::size_t(group)];
        // Climbs to the first ancestor that exists and builds downwards from it: the first ICMS
        // field of an item may make det, imposto, ICMS and the "*" group in one call.
        const int parent = info.parent < 0 ? m_info : node(info.parent);
        current = m_tree.addElement(parent, info.name, info.rank);
        // Queued by element and not by group number, so an instance is still named after forget()
        // has let go of it.
        if (info.choice)
            m_choices.push_back(current);
        return current;
    }

    // The next field of the group (or of a group below it) opens a new instance.
    void forget(int group)
    {
        // The groups below must go too: with det alone forgotten, the next item's fields would
        // still land in the previous item's prod.
        if (group >= 0)
            for (int below : groups().list[std::size_t(group)].subtree)
                m_current[std::size_t(below)] = -1;
    }

    // The tax groups are named after the situation code their fields carry.
    void closeItem()
    {
        for (int choice : m_choices) {
            // The name is made in a buffer kept from item to item: the tree
            // keeps one copy of each name it is given.
            m_name.truncate(0);
            // The name of the parent element (ICMS, IPI, PIS or COFINS) tells which tax's rules
            // apply.
            appendChoiceName(m_tree.name(m_tree.parent(choice)), choice, m_name);
            m_tree.rename(choice, m_name);
        }
        // Emptied so that the next call, from openItem() or finish(), does not name the same
        // elements again.
        m_choices.clear();
    }

    void appendChoiceName(QStringView tax, int group, QString& name) const
    {
        // Read from the elements already written, which is why naming waits until all fields of
        // the item have come.
        const QStringView cst = m_tree.childText(group, u"CST").trimmed();
        if (tax == u"ICMS") {
            const QStringView csosn = m_tree.childText(group, u"CSOSN").trimmed();
            // A CSOSN takes precedence over a CST. Several codes share one group of the schema:
            // 400 gives ICMSSN102 and 203 gives ICMSSN202, while 500 has its own, ICMSSN500.
            if (!csosn.isEmpty()) {
                if (csosn == u"103" || csosn == u"300" || csosn == u"400")
                    name.append(u"ICMSSN102");
                else if (csosn == u"203")
                    name.append(u"ICMSSN202");
                else
                    name.append(u"ICMSSN").append(csosn);
                return;
            }
            // 41 and 50 share the group of 40. Other codes name their own, 60 giving ICMS60, and
            // without any code the group becomes ICMS90.
            if (cst == u"41" || cst == u"50")
                name.append(u"ICMS40");
            else
                name.append(u"ICMS").append(cst.isEmpty() ? QStringView(u"90") : cst);
            return;
        }
        if (tax == u"IPI") {
            // Four codes mean a taxed IPI; any other, a missing one included, gives IPINT.
            name.append(cst == u"00" || cst == u"49" || cst == u"50" || cst == u"99" ? u"IPITrib" : u"IPINT");
            return;
        }
        name.append(tax);
        // PIS and COFINS share these rules: "01" gives PISAliq, "03" PISQtde, "06" PISNT and "49"
        // PISOutr. A missing or non-numeric code converts to 0 and ends in Outr.
        const int code = cst.toInt();
        if (code == 1 || code == 2)
            name.append(u"Aliq");
        else if (code == 3)
            name.append(u"Qtde");
        else if (code >= 4 && code <= 9)
            name.append(u"NT");
        else
            name.append(u"Outr");
    }

    TextTree& m_tree;
    // The infNFe element, parent of the top groups and holder of Id and versao.
    int m_info;
    // Goes after date-times of exactly 19 characters; one that already has an offset, such as
    // "2026-12-10T08:00:00-03:00" with 25, is left alone, and so are all when this is empty. It is
    // a view, so the caller's string must outlive the builder.
    QStringView m_timeZone;
    bool m_inItem = false;
    std::vector<int> m_current; // by group number; -1: none yet
    std::vector<int> m_written; // by field: the instance its last value went to
    // Tax elements still called "*", waiting for closeItem().
    std::vector<int> m_choices;
    QString m_name; // closeItem()'s buffer
};

// The ASCII letter as toUpper() gives it.
char16_t upperAscii(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - (u'a' - u'A')) : c;
}

// The fields by their names in upper case, looked up straight from a
// line's name in any case: a copy of each name upper-cased and hashed as a
// QString cost a tenth of the conversion.
class FieldLookup {
public:
    FieldLookup()
    {
        // Slots hold views of the table's keys and pointers to its values. That works because
        // fieldsByName() is a constant that lives as long as the program and is not changed after
        // it is built.
        for (auto it = fieldsByName().constBegin(); it != fieldsByName().constEnd(); ++it) {
            char16_t wide = 0;
            std::size_t at = hash(it.key(), wide) & mask;
            // Linear probing: a taken slot sends the field to the next free one, wrapping at the
            // end through the mask.
            while (m_slots[at].field)
                at = (at + 1) & mask;
            m_slots[at] = {it.key(), &it.value()};
        }
    }

    // The field named `name` (its case aside, as toUpper() sees it); nullptr when none is.
    const Field* find(QStringView name) const
    {
        char16_t wide = 0;
        const std::size_t h = hash(name, wide);
        // The hash raised only ASCII letters, so it cannot be used here. A dotless i, for one,
        // becomes a plain "I" under toUpper() and may complete a field's name.
        if (wide >= 0x80) {
            // Beyond ASCII toUpper() may still give a field's name.
            const QString upper = name.toString().toUpper();
            const auto f = fieldsByName().constFind(upper);
            return f == fieldsByName().constEnd() ? nullptr : &*f;
        }
        // Nothing is ever removed from the slots, so the first empty one on the way proves that
        // the name is not there.
        for (std::size_t at = h & mask; m_slots[at].field; at = (at + 1) & mask)
            if (sameUpper(name, m_slots[at].name))
                return m_slots[at].field;
        return nullptr;
    }

private:
    // One less than a power of two, so that "&" does the work of a remainder. The 2048 slots must
    // stay well above the number of fields: both probing loops rely on meeting an empty slot.
    static constexpr std::size_t mask = 2047;
    struct Slot {
        QStringView name;
        // Null marks an empty slot, and so ends a search.
        const Field* field = nullptr;
    };

    // The hash of the name upper-cased, and in `wide` its characters or-ed
    // (0x80 or more: not all ASCII) found in the same pass.
    static std::size_t hash(QStringView name, char16_t& wide)
    {
        std::uint32_t h = 2166136261u;
        for (const QChar c : name) {
            // ASCII characters use only the low seven bits, so the or-ed value stays below 0x80
            // exactly when all of them are ASCII.
            wide |= c.unicode();
            // FNV-1a's step, taken on whole 16-bit characters. The product wraps around, which
            // unsigned arithmetic defines.
            h = (h ^ upperAscii(c.unicode())) * 16777619u;
        }
        return h;
    }
    static bool sameUpper(QStringView name, QStringView upper)
    {
        if (name.size() != upper.size())
            return false;
        // Only `name` is raised: the slot's name is upper case already.
        for (qsizetype i = 0; i < name.size(); ++i)
            if (upperAscii(name[i].unicode()) != upper[i].unicode())
                return false;
        return true;
    }

    std::array<Slot, mask + 1> m_slots{};
};

const Field* fieldNamed(QStringView name)
{
    // Made on the first call and kept, so the slots are filled once and this sizeable array stays
    // off the stack.
    static const FieldLookup lookup;
    return lookup.find(name);
}

// QString::trimmed()'s white space, the ASCII ones told apart first.
bool isSpace(char16_t c)
{
    return c < 0x80 ? c == u' ' || (c >= u'\t' && c <= u'\r') : QChar::isSpace(c);
}

// The name upper-cased into `out` as toUpper() would: ASCII names (the
// layout's) without a new buffer.
void upperInto(QStringView name, QString& out)
{
    // Sized before data() is taken, because resizing may move the buffer. Capacity from earlier
    // lines is reused.
    out.resize(name.size());
    QChar* to = out.data();
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (c >= 0x80) {
            // Starts over with the full conversion, which may change the length; the pointer into
            // the old buffer is not used after this.
            out = name.toString().toUpper();
            return;
        }
        to[i] = QChar(upperAscii(c));
    }
}

QStringView trimmedStart(const char16_t* begin, const char16_t* end)
{
    while (begin < end && isSpace(*begin))
        ++begin;
    return QStringView(begin, end);
}

QStringView trimmedEnd(const char16_t* begin, const char16_t* end)
{
    while (end > begin && isSpace(end[-1]))
        --end;
    return QStringView(begin, end);
}

QStringView trimmedView(const char16_t* begin, const char16_t* end)
{
    // Text that is all white space is used up from the front, leaving an empty view at `end`.
    return trimmedEnd(trimmedStart(begin, end).utf16(), end);
}

// The end of the line at `s` (its '\n', or `end`), and in `equalsAt` its
// first '=' (nullptr: none), found in one pass eight characters at a time:
// the lines' bytes one by one were a third of the conversion.
const char16_t* tx2LineEnd(const char16_t* s, const char16_t* end, const char16_t*& equalsAt)
{
#ifdef __SSE2__
    const __m128i newline = _mm_set1_epi16(short(u'\n'));
    const __m128i equals = _mm_set1_epi16(short(u'='));
    // Loads only while eight characters remain, so nothing is read past `end`. The caller must
    // pass `equalsAt` as null, since a value already there counts as the line's first sign.
    for (; end - s >= 8; s += 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        const unsigned lines = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(chunk, newline)));
        // Once a sign is known, later ones are ignored: they belong to the value.
        unsigned signs = equalsAt ? 0u : unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(chunk, equals)));
        if (lines) {
            const int at = std::countr_zero(lines); // two mask bits a character
            // Drops the signs after the newline, which belong to the next line. With the newline
            // at character 5, `at` is 10 and the mask keeps bits 0 to 9, that is characters 0 to
            // 4; a sign at character 2 sets bit 4, and 4/2 leads back to 2.
            signs &= (1u << at) - 1;
            if (signs)
                equalsAt = s + std::countr_zero(signs) / 2;
            return s + at / 2;
        }
        if (signs)
            equalsAt = s + std::countr_zero(signs) / 2;
    }
#endif
    // Handles the last characters, fewer than eight, and the whole text where SSE2 is not
    // available.
    for (; s < end && *s != u'\n'; ++s)
        if (*s == u'=' && !equalsAt)
            equalsAt = s;
    return s;
}

} // namespace

QString nfeBatchToXml(const QString& tx2, const QString& timeZone)
{
    static const QString ns = QString::fromLatin1(nfeNamespace);
    TextTree& tree = TextTree::forThisThread();
    const int batch = tree.addElement(-1, u"enviNFe", 0);
    tree.appendAttribute(batch, u"xmlns", ns);
    tree.appendAttribute(batch, u"versao", u"4.00");
    // Holds a builder exactly between INCLUIR and SALVAR, so testing it tells whether the text is
    // inside a document.
    std::optional<DocumentBuilder> current;
    int count = 0;
    // Blank lines count too, so the number in a message is the line's place in the text, starting
    // at 1.
    int number = 0;
    QString upper; // a line's name in upper case, its buffer kept
    const char16_t* at = QStringView(tx2).utf16();
    const char16_t* const textEnd = at + tx2.size();
    for (bool more = true; more;) {
        const char16_t* equalsAt = nullptr;
        const char16_t* const lineEnd = tx2LineEnd(at, textEnd, equalsAt);
        // The line that ends at the text's end is the last. A text closing with a newline gives
        // one more, empty line, which is skipped.
        more = lineEnd < textEnd;
        const char16_t* const lineStart = at;
        at = lineEnd + 1;
        ++number;
        // Only "\n" ends a line; the "\r" of a Windows line ending goes here as white space.
        const QStringView line = trimmedView(lineStart, lineEnd);
        if (line.isEmpty())
            continue;
        // The sign is not white space, so it survives the trimming and equalsAt lies inside
        // `line`. Only the first one splits: "infCpl_Z03=a=b" has the value "a=b".
        const bool equals = equalsAt != nullptr;
        // The line is trimmed already: the name only ends in white space, the value only starts so.
        const QStringView name = equals ? trimmedEnd(line.utf16(), equalsAt) : line;
        const QStringView value =
            equals ? trimmedStart(equalsAt + 1, line.utf16() + line.size()) : QStringView();
        // Field lines are nearly all of a text: they are looked up first.
        if (equals) {
            if (const Field* field = fieldNamed(name)) {
                if (!current)
                    throw Error(QStringLiteral("Linha %1 do TX2 fora de um bloco INCLUIR/SALVAR: %2")
                                    .arg(number)
                                    .arg(line));
                // An empty value is passed over entirely: it makes no group and does not count as
                // the field's one occurrence.
                if (!value.isEmpty())
                    current->field(*field, name, value, number);
                continue;
            }
        }
        // Commands and directives get here, as does a field's name without "=", which ends as an
        // unknown field.
        upperInto(name, upper);
        if (upper == u"INCLUIR") {
            if (current)
                throw Error(
                    QStringLiteral("Linha %1 do TX2: INCLUIR sem o SALVAR da NF-e anterior.").arg(number));
            const int nfe = tree.addElement(batch, u"NFe", 0);
            // Each NFe declares the namespace itself, so it stays complete when taken out of the
            // batch.
            tree.appendAttribute(nfe, u"xmlns", ns);
            current.emplace(tree, nfe, timeZone);
            continue;
        }
        // A document sent again past the contingency: the component sends
        // the batch to the normal service whatever its mode.
        if (upper == u"IGNORARMODO" && value.compare(u"true", Qt::CaseInsensitive) == 0 &&
            !tree.hasAttribute(batch, u"ignorarModo"))
            tree.appendAttribute(batch, u"ignorarModo", u"true");
        // Directives may stand inside or outside a block, so they are let through before the test
        // for an open document.
        if (isDirective(upper))
            continue;
        if (!current)
            throw Error(
                QStringLiteral("Linha %1 do TX2 fora de um bloco INCLUIR/SALVAR: %2").arg(number).arg(line));
        if (upper == u"SALVAR") {
            // finish() must come before reset(): it names the last tax groups and orders the
            // elements, and the builder is gone afterwards.
            current->finish();
            current.reset();
            ++count;
        } else if (upper == u"INCLUIRITEM") {
            current->openItem();
        } else if (upper == u"SALVARITEM") {
            current->closeItemBlock();
        } else if (upper == u"INCLUIRCOBRANCA") {
            // An instalment has its own command but works like a part; the fixed name only serves
            // the error message.
            current->openGroup(QStringLiteral("cobr/dup"), number, u"COBRANCA");
        } else if (upper == u"INCLUIRPARTE") {
            const QString group = partGroup(value.toString());
            if (group.isEmpty())
                throw Error(QStringLiteral("Linha %1 do TX2: parte desconhecida no leiaute da NF-e: %2")
                                .arg(number)
                                .arg(value));
            current->openGroup(group, number, value);
        } else if (upper != u"SALVARCOBRANCA" && upper != u"SALVARPARTE") {
            // SALVARCOBRANCA and SALVARPARTE pass without action, because the next opening of the
            // group replaces the instance.
            throw Error(QStringLiteral("Linha %1 do TX2: campo desconhecido no leiaute da NF-e: %2")
                            .arg(number)
                            .arg(name));
        }
    }
    if (current)
        throw Error(QStringLiteral("O TX2 termina sem o SALVAR da NF-e."));
    // Counts finished documents only, so an empty text or one with nothing but directives is
    // refused instead of giving an empty batch.
    if (count == 0)
        throw Error(QStringLiteral("O TX2 não contém nenhuma NF-e."));
    return tree.write(u"<?xml version=\"1.0\"?>");
}

QStringList nfeBatchKeys(const QString& xml)
{
    pugi::xml_document document;
    const QByteArray bytes = xml.toUtf8();
    QStringList keys;
    // XML that cannot be parsed gives an empty list, not an error.
    if (!document.load_buffer(bytes.constData(), std::size_t(bytes.size())))
        return keys;
    // Looks only at NFe elements directly below the root, so a bare NFe as root gives no key. The
    // Id is "NFe" and the key, hence the three characters dropped; a document without an Id still
    // adds an empty string, keeping the list in step with the documents.
    for (pugi::xml_node nfe = document.document_element().child("NFe"); nfe; nfe = nfe.next_sibling("NFe"))
        keys << QString::fromUtf8(nfe.child("infNFe").attribute("Id").value()).mid(3);
    return keys;
}

} // namespace edoc
