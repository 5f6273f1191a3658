/*
 * Converts the TX2 text of one or more MDF-e into a single enviMDFe, driven by two tables that map
 * the text's field and group names to places in the XML. mdfeTx2ToXml goes line by line: it
 * handles the batch's own lines itself and passes the rest to tx2::Reader, together with the
 * tx2::Builder of the current manifest. The tables are built at first use and shared by later
 * calls, while the builder and the header flag belong to one call. mdfeFieldId and mdfeKey are
 * separate lookups, of a field's name and of a document's key.
 */
#include "platform/edoc/MdfeLayout.h"

#include "platform/edoc/Error.h"
#include "platform/edoc/TextTree.h"
#include "platform/edoc/Tx2Layout.h"

#include <pugixml.hpp>

#include <optional>
#include <vector>

namespace edoc {

namespace {

using tx2::Row;

// Stands in place of a path in the rows of paper documents. Their names stay listed, so they
// remain known names without a place in the XML, unlike misspelt ones.
constexpr const char* mdfePaper = tx2::refused;

// Path prefixes, joined to the rest of the path as adjacent string literals. They nest and each
// ends in a slash: VALE "disp/CNPJPg" becomes infModal/rodo/infANTT/valePed/disp/CNPJPg. Without
// the slash a path would still compile but name a wrong element.
#define ENDER "emit/enderEmit/"
#define RODO "infModal/rodo/"
#define ANTT RODO "infANTT/"
#define VALE ANTT "valePed/"
#define CONTRATANTE ANTT "infContratante/"
#define PAG ANTT "infPag/"
#define TRACAO RODO "veicTracao/"
#define REBOQUE RODO "veicReboque/"
#define DESCARGA "infDoc/infMunDescarga/"
#define LOTACAO "prodPred/infLotacao/"

// Every field the MDF-e texts carry, in the schema's order. The paper CT
// and invoice the texts still carry are no longer in the layout: a manifest
// holding one cannot be written.
const std::vector<Row>& mdfeFieldRows()
{
    // A row pairs a text field with a path that starts at infMDFe, the element the builder is
    // given; a part beginning with @ is an attribute. The number in the name keeps equal elements
    // apart: CNPJ_26 is emit/CNPJ, CNPJ_154 is seg/infResp/CNPJ and CNPJ_157 is seg/infSeg/CNPJ. A
    // new field belongs at its place in the schema's order, not at the end.
    static const std::vector<Row> rows = {
        {"versao_2", {"@versao"}},
        {"id_3", {"@Id"}},
        {"cUF_5", {"ide/cUF"}},
        {"tpAmb_6", {"ide/tpAmb"}},
        {"tpEmit_7", {"ide/tpEmit"}},
        {"tpTransp_20", {"ide/tpTransp"}},
        {"mod_8", {"ide/mod"}},
        {"serie_9", {"ide/serie"}},
        {"nMDF_10", {"ide/nMDF"}},
        {"cMDF_11", {"ide/cMDF"}},
        {"cDV_12", {"ide/cDV"}},
        {"modal_13", {"ide/modal"}},
        {"dhEmi_14", {"ide/dhEmi"}},
        {"tpEmis_15", {"ide/tpEmis"}},
        {"procEmi_16", {"ide/procEmi"}},
        {"verProc_17", {"ide/verProc"}},
        {"UFIni_18", {"ide/UFIni"}},
        {"UFFim_19", {"ide/UFFim"}},
        {"cMunCarrega_21", {"ide/infMunCarrega/cMunCarrega"}},
        {"xMunCarrega_22", {"ide/infMunCarrega/xMunCarrega"}},
        {"UFPer_24", {"ide/infPercurso/UFPer"}},
        {"CNPJ_26", {"emit/CNPJ"}},
        {"IE_27", {"emit/IE"}},
        {"xNome_28", {"emit/xNome"}},
        {"xFant_29", {"emit/xFant"}},
        {"xLgr_31", {ENDER "xLgr"}},
        {"nro_32", {ENDER "nro"}},
        {"xCpl_33", {ENDER "xCpl"}},
        {"xBairro_34", {ENDER "xBairro"}},
        {"cMun_35", {ENDER "cMun"}},
        {"xMun_36", {ENDER "xMun"}},
        {"CEP_37", {ENDER "CEP"}},
        {"UF_38", {ENDER "UF"}},
        {"fone_39", {ENDER "fone"}},
        {"email_40", {ENDER "email"}},
        {"versaoModal_42", {"infModal/@versaoModal"}},
        {"RNTRC_rodo_2", {ANTT "RNTRC"}},
        {"CIOT_rodo_3", {ANTT "infCIOT/CIOT"}},
        {"CNPJ_rodo_161", {ANTT "infCIOT/CNPJ"}},
        {"CNPJForn_rodo_25", {VALE "disp/CNPJForn"}},
        {"CNPJPg_rodo_26", {VALE "disp/CNPJPg"}},
        {"nCompra_rodo_27", {VALE "disp/nCompra"}},
        {"vValePed_rodo_71", {VALE "disp/vValePed"}},
        {"tpValePed_rodo_212", {VALE "disp/tpValePed"}},
        {"CATEGCOMBVEIC_RODO_213", {VALE "categCombVeic"}},
        {"xNome_210", {CONTRATANTE "xNome"}},
        {"CPF_rodo_172", {CONTRATANTE "CPF"}},
        {"CNPJ_rodo_173", {CONTRATANTE "CNPJ"}},
        {"idEstrangeiro_211", {CONTRATANTE "idEstrangeiro"}},
        {"NroContrato_219", {CONTRATANTE "infContrato/NroContrato"}},
        {"vContratoGlobal_220", {CONTRATANTE "infContrato/vContratoGlobal"}},
        {"xnome_185", {PAG "xNome"}},
        {"CPF_186", {PAG "CPF"}},
        {"CNPJ_187", {PAG "CNPJ"}},
        {"idEstrangeiro_188", {PAG "idEstrangeiro"}},
        {"tpComp_194", {PAG "Comp/tpComp"}},
        {"vComp_195", {PAG "Comp/vComp"}},
        {"xComp_196", {PAG "Comp/xComp"}},
        {"vContrato_189", {PAG "vContrato"}},
        {"indAltoDesemp_214", {PAG "indAltoDesemp"}},
        {"indPag_190", {PAG "indPag"}},
        {"vAdiant_216", {PAG "vAdiant"}},
        {"indAntecipaAdiant_217", {PAG "indAntecipaAdiant"}},
        {"nParcela_197", {PAG "infPrazo/nParcela"}},
        {"dVenc_198", {PAG "infPrazo/dVenc"}},
        {"vParcela_199", {PAG "infPrazo/vParcela"}},
        {"tpAntecip_218", {PAG "tpAntecip"}},
        {"codBanco_191", {PAG "infBanc/codBanco"}},
        {"codAgencia_192", {PAG "infBanc/codAgencia"}},
        {"CNPJIPEF_193", {PAG "infBanc/CNPJIPEF"}},
        {"PIX_215", {PAG "infBanc/PIX"}},
        {"cInt_rodo_5", {TRACAO "cInt"}},
        {"placa_rodo_6", {TRACAO "placa"}},
        {"tara_rodo_7", {TRACAO "tara"}},
        {"capKG_rodo_8", {TRACAO "capKG"}},
        {"capM3_rodo_9", {TRACAO "capM3"}},
        {"CPF_rodo_28", {TRACAO "prop/CPF"}},
        {"CNPJ_rodo_29", {TRACAO "prop/CNPJ"}},
        {"RNTRC_rodo_11", {TRACAO "prop/RNTRC"}},
        {"xNome_rodo_30", {TRACAO "prop/xNome"}},
        {"IE_rodo_31", {TRACAO "prop/IE"}},
        {"UF_rodo_32", {TRACAO "prop/UF"}},
        {"tpProp_33", {TRACAO "prop/tpProp"}},
        {"xNome_rodo_13", {TRACAO "condutor/xNome"}},
        {"CPF_rodo_14", {TRACAO "condutor/CPF"}},
        {"tpRod_rodo_34", {TRACAO "tpRod"}},
        {"tpCar_rodo_35", {TRACAO "tpCar"}},
        {"UF_rodo_36", {TRACAO "UF"}},
        {"cInt_rodo_16", {REBOQUE "cInt"}},
        {"placa_rodo_17", {REBOQUE "placa"}},
        {"tara_rodo_18", {REBOQUE "tara"}},
        {"capKG_rodo_19", {REBOQUE "capKG"}},
        {"capM3_rodo_20", {REBOQUE "capM3"}},
        {"CPF_rodo_37", {REBOQUE "prop/CPF"}},
        {"CNPJ_rodo_38", {REBOQUE "prop/CNPJ"}},
        {"RNTRC_rodo_22", {REBOQUE "prop/RNTRC"}},
        {"xNome_rodo_39", {REBOQUE "prop/xNome"}},
        {"IE_rodo_40", {REBOQUE "prop/IE"}},
        {"UF_rodo_41", {REBOQUE "prop/UF"}},
        {"tpProp_42", {REBOQUE "prop/tpProp"}},
        {"tpCar_rodo_43", {REBOQUE "tpCar"}},
        {"UF_rodo_44", {REBOQUE "UF"}},
        {"cMunDescarga_46", {DESCARGA "cMunDescarga"}},
        {"xMunDescarga_47", {DESCARGA "xMunDescarga"}},
        {"chCTe_49", {DESCARGA "infCTe/chCTe"}},
        {"nCT_52", {mdfePaper}},
        {"serie_53", {mdfePaper}},
        {"dEmi_55", {mdfePaper}},
        {"vCarga_56", {mdfePaper}},
        {"chNFe_58", {DESCARGA "infNFe/chNFe"}},
        {"SegCodBarra_59", {DESCARGA "infNFe/SegCodBarra"}},
        {"CNPJ_61", {mdfePaper}},
        {"UF_62", {mdfePaper}},
        {"nNF_63", {mdfePaper}},
        {"serie_64", {mdfePaper}},
        {"dEmi_65", {mdfePaper}},
        {"vNF_66", {mdfePaper}},
        {"PIN_67", {mdfePaper}},
        {"respSeg_153", {"seg/infResp/respSeg"}},
        {"CNPJ_154", {"seg/infResp/CNPJ"}},
        {"xSeg_156", {"seg/infSeg/xSeg"}},
        {"CNPJ_157", {"seg/infSeg/CNPJ"}},
        {"nApol_158", {"seg/nApol"}},
        {"nAver_159", {"seg/nAver"}},
        {"tpCarga_200", {"prodPred/tpCarga"}},
        {"xProd_201", {"prodPred/xProd"}},
        {"cEAN_202", {"prodPred/cEAN"}},
        {"NCM_203", {"prodPred/NCM"}},
        {"CEP_204", {LOTACAO "infLocalCarrega/CEP"}},
        {"CEP_207", {LOTACAO "infLocalDescarrega/CEP"}},
        {"qCTe_69", {"tot/qCTe"}},
        {"qCT_70", {mdfePaper}},
        {"qNFe_71", {"tot/qNFe"}},
        {"qNF_72", {mdfePaper}},
        {"vCarga_73", {"tot/vCarga"}},
        {"cUnid_74", {"tot/cUnid"}},
        {"qCarga_75", {"tot/qCarga"}},
        {"nLacre_77", {"lacres/nLacre"}},
        {"infAdFisco_79", {"infAdic/infAdFisco"}},
        {"infCpl_80", {"infAdic/infCpl"}},
        {"CNPJ_179", {"infRespTec/CNPJ"}},
        {"XCONTATO_180", {"infRespTec/xContato"}},
        {"EMAIL_181", {"infRespTec/email"}},
        {"FONE_182", {"infRespTec/fone"}},
        {"idCSRT_183", {"infRespTec/idCSRT"}},
        {"hashCSRT_184", {"infRespTec/hashCSRT"}},
    };
    return rows;
}

// The groups of the text and the repeating element each opens anew.
const std::vector<Row>& mdfeGroupRows()
{
    // Where a group has a path, it must be the beginning of its fields' paths above:
    // infDoc/infMunDescarga/infCTe for infDoc/infMunDescarga/infCTe/chCTe. When one side changes,
    // the other has to follow.
    static const std::vector<Row> rows = {
        {"infMunCarrega", {"ide/infMunCarrega"}},
        {"infPercurso", {"ide/infPercurso"}},
        {"infMunDescarga", {"infDoc/infMunDescarga"}},
        {"infCTe", {DESCARGA "infCTe"}},
        {"infCT", {mdfePaper}},
        {"infNFe", {DESCARGA "infNFe"}},
        {"infNF", {mdfePaper}},
        {"lacres", {"lacres"}},
        {"Rodo", {"infModal/rodo"}},
        {"infCIOT", {ANTT "infCIOT"}},
        {"condutor", {TRACAO "condutor"}},
        {"veicReboque", {"infModal/rodo/veicReboque"}},
        {"disp", {VALE "disp"}},
        {"infContratante", {ANTT "infContratante"}},
        {"seg", {"seg"}},
        // One endorsement number a group: the number alone repeats in its insurance.
        {"nAver", {tx2::omitted}},
        {"infPag", {ANTT "infPag"}},
        {"Comp", {PAG "Comp"}},
        {"infPrazo", {PAG "infPrazo"}},
    };
    return rows;
}

#undef LOTACAO
#undef DESCARGA
#undef REBOQUE
#undef TRACAO
#undef PAG
#undef CONTRATANTE
#undef VALE
#undef ANTT
#undef RODO
#undef ENDER

const tx2::Layout& mdfeLayout()
{
    // A local static is initialised once even when threads arrive together, and it is const
    // afterwards, so conversions can share it without a lock.
    static const tx2::Layout table(mdfeFieldRows(), mdfeGroupRows(), 0);
    return table;
}

// Compares the text exactly: 3.00 passes, 3.0 does not. It serves both the batch's versao and the
// manifest's versao_2, and the line number goes into the message.
void mdfeRequireVersion(const tx2::Reader& reader, int number, QStringView value)
{
    if (value != u"3.00")
        throw Error(reader.lineError(
            number, QStringLiteral("versão %1 do MDF-e não suportada (somente 3.00).").arg(value)));
}

} // namespace

QString mdfeFieldId(const QString& name)
{
    // The lookup uses the name in capitals, so cuf_5 and cUF_5 are both sought as CUF_5. A name
    // the table lacks comes back as it was given, not empty.
    static const QHash<QString, QString> names = tx2::spellings(mdfeFieldRows());
    return names.value(name.toUpper(), name);
}

// incluirenviMDFe opens a manifest and salvarenviMDFe closes only its header: the lines after that
// still go to the same manifest, until the next incluirenviMDFe or the end of the text. With two
// manifests, the first is finished when the second opens and the second after the loop. An Error
// ends the whole conversion, so no XML is returned even for manifests already read.
QString mdfeTx2ToXml(const QString& tx2)
{
    static const QString ns = QString::fromLatin1(mdfeNamespace);
    static const QString version = QStringLiteral("3.00");
    const tx2::Layout& table = mdfeLayout();
    TextTree& tree = TextTree::forThisThread();
    const int batch = tree.addElement(-1, u"enviMDFe", 0);
    tree.appendAttribute(batch, u"xmlns", ns);
    tree.appendAttribute(batch, u"versao", version);
    // Created before any manifest so that it comes first in the batch. Its text is set when an
    // idLote line turns up in a header; otherwise none is set.
    const int lot = tree.addElement(batch, u"idLote", 0);
    // Empty until the first manifest opens, which is also how the end of the function knows that
    // the text held none.
    std::optional<tx2::Builder> builder;
    bool inHeader = false;
    tx2::Reader reader(table, QStringLiteral("MDF-e"), version,
                       QStringLiteral("o leiaute 3.00 do MDF-e não leva CT nem nota fiscal em papel"));
    tx2::Lines lines(tx2);
    QStringView line;
    int number = 0;
    while (lines.next(line, number)) {
        QStringView name, value;
        // False for a line that is not a field, such as incluirenviMDFe; name and value are then
        // not used below.
        const bool field = tx2::Reader::split(line, name, value);
        // The batch's own fields, in the header before the manifest's.
        if (field && inHeader && !reader.groupsOpen() && name.compare(u"idLote", Qt::CaseInsensitive) == 0) {
            // Outside the header, or once a group is open, a line named idLote is not taken as the
            // batch's and goes to the reader like the others.
            tree.setText(lot, value);
        } else if (field && inHeader && !reader.groupsOpen() &&
                   name.compare(u"versao", Qt::CaseInsensitive) == 0) {
            // Checked but not written: the batch already has its versao attribute.
            mdfeRequireVersion(reader, number, value);
        } else if (!field && line.compare(u"incluirenviMDFe", Qt::CaseInsensitive) == 0) {
            if (inHeader || reader.groupsOpen())
                throw Error(reader.lineError(
                    number, QStringLiteral("\"%1\" antes do fim do MDF-e anterior.").arg(line)));
            // The previous manifest has to be finished before emplace below destroys its builder.
            if (builder)
                builder->finish();
            const int mdfe = tree.addElement(batch, u"MDFe", 1);
            tree.appendAttribute(mdfe, u"xmlns", ns);
            builder.emplace(tree, tree.addElement(mdfe, u"infMDFe", 0), table);
            inHeader = true;
        } else if (!field && line.compare(u"salvarenviMDFe", Qt::CaseInsensitive) == 0) {
            // One message serves both cases: no header is open, or a group inside it is not closed
            // yet.
            if (!inHeader || reader.groupsOpen())
                throw Error(
                    reader.lineError(number, QStringLiteral("\"%1\" sem \"incluirenviMDFe\".").arg(line)));
            inHeader = false;
        } else {
            // Unlike the batch's versao, this field goes on to the reader after the check, since
            // it has a row of its own, @versao.
            if (field && name.compare(u"versao_2", Qt::CaseInsensitive) == 0)
                mdfeRequireVersion(reader, number, value);
            // Before the first manifest there is no builder, and the reader is given null.
            reader.line(line, number, builder ? &*builder : nullptr, inHeader);
        }
    }
    if (inHeader || reader.groupsOpen())
        throw Error(QStringLiteral("TX2 do MDF-e incompleto: grupo sem \"salvar\"."));
    if (!builder)
        throw Error(QStringLiteral("O TX2 não contém nenhum MDF-e."));
    // The last manifest has no incluirenviMDFe after it to finish it.
    builder->finish();
    return tree.write(u"<?xml version=\"1.0\"?>");
}

// Takes the key from the first infMDFe, so a batch gives the key of its first manifest. The result
// is empty when the text does not parse, or when the element or its Id is missing.
QString mdfeKey(const QString& xml)
{
    pugi::xml_document document;
    const QByteArray bytes = xml.toUtf8();
    if (!document.load_buffer(bytes.constData(), std::size_t(bytes.size())))
        return {};
    // local-name finds the element whatever its namespace or prefix.
    const pugi::xpath_node info = document.select_node("//*[local-name()='infMDFe']");
    // Drops the four letters MDFe that precede the key, so an Id of 48 characters leaves 44. The
    // letters themselves are not compared. A missing node or attribute reads as an empty value in
    // pugixml, and mid leaves that empty.
    return QString::fromUtf8(info.node().attribute("Id").value()).mid(4);
}

} // namespace edoc
