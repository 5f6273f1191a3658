// The DAMDFE's contents read from the MDF-e's XML by the schema's paths.
#include "platform/edoc/AuxiliaryLayout.h"
#include "platform/edoc/DamdfeLayout.h"
#include "platform/edoc/DocumentFiles.h"
#include "platform/edoc/Error.h"
#include "platform/report/ValueFormat.h"

namespace edoc {

// Named, not anonymous: the layouts share unity batches.
namespace damdfe_xml {

namespace ax = auxiliary;

// Empty text stays empty, so a weight that was not given prints as a blank and not as a zero.
// Other text is turned into a number and printed with grouped thousands and no decimals.
QString inteiro(const QString& texto)
{
    return texto.isEmpty() ? QString() : report::formatValue(ax::number(texto), QStringLiteral("#,0"));
}

// Appends one row whose values stand in the order of the columns declared for veiculos in
// readDamdfe. Reordering one side without the other would put values under the wrong captions.
void veiculo(ax::Rows& veiculos, const pugi::xml_node& v, bool tracao)
{
    veiculos.append({rtl::Variant(tracao ? QStringLiteral("Tração") : QStringLiteral("Reboque")),
                     rtl::Variant(ax::text(v, "placa")), rtl::Variant(ax::text(v, "RENAVAM")),
                     rtl::Variant(ax::text(v, "UF")), rtl::Variant(inteiro(ax::text(v, "tara"))),
                     rtl::Variant(inteiro(ax::text(v, "capKG")))});
}

} // namespace damdfe_xml

// Finds the manifest and its groups, fills the texts under the names that the layout looks up,
// then builds the four row sources. A text stored under a name the layout doesn't use is simply
// never printed.
DamdfeContents readDamdfe(const QString& xml)
{
    using namespace damdfe_xml;
    const pugi::xml_document doc = parseDocument(xml, QStringLiteral("XML do MDF-e"));
    // Matching by local-name() finds the element whatever namespace or prefix it has. The child()
    // calls further down compare the whole name, so they expect elements without a prefix.
    const pugi::xml_node inf = doc.select_node("//*[local-name()='infMDFe']").node();
    if (!inf)
        throw Error(QStringLiteral("O XML não contém nenhum MDF-e para o DAMDFE."));
    const pugi::xml_node ide = inf.child("ide");
    const pugi::xml_node emit = inf.child("emit");
    // In pugixml, child() of a missing node gives another empty node, so this chain needs no test
    // even when emit is absent.
    const pugi::xml_node ender = emit.child("enderEmit");
    // The protocol stands beside the manifest and not inside infMDFe, so it is searched from the
    // document's root. A bare MDFe has none, which leaves prot empty.
    const pugi::xml_node prot =
        doc.select_node("//*[local-name()='protMDFe']/*[local-name()='infProt']").node();
    const pugi::xml_node rodo = ax::at(inf, "infModal/rodo");
    const pugi::xml_node tot = inf.child("tot");

    DamdfeContents c;
    // The Id is the key behind the four letters MDFe, so "MDFe3524..." becomes "3524...". With no
    // Id, mid() returns an empty string and the key is empty.
    c.key = QString::fromUtf8(inf.attribute("Id").value()).mid(4);
    auto& t = c.texts;
    t[QStringLiteral("Emitente")] = ax::text(emit, "xNome");
    t[QStringLiteral("EmitenteDocumentos")] = ax::joined(
        {QStringLiteral("CNPJ: ") + ax::partyDocument(emit), QStringLiteral("IE: ") + ax::text(emit, "IE")},
        QStringLiteral("   "));
    t[QStringLiteral("EmitenteEndereco")] =
        ax::joined({ax::joined({ax::text(ender, "xLgr"), ax::text(ender, "nro"), ax::text(ender, "xCpl")},
                               QStringLiteral(", ")),
                    ax::text(ender, "xBairro")},
                   QStringLiteral(" - "));
    // The CEP prefix is added only when there is a code, so a missing one doesn't leave the bare
    // word on the sheet.
    t[QStringLiteral("EmitenteCidade")] = ax::joined(
        {ax::text(ender, "xMun"), ax::text(ender, "UF"),
         ax::text(ender, "CEP").isEmpty() ? QString()
                                          : QStringLiteral("CEP ") + ax::cep(ax::text(ender, "CEP"))},
        QStringLiteral(" - "));
    t[QStringLiteral("EmitenteFone")] =
        ax::text(ender, "fone").isEmpty() ? QString() : QStringLiteral("Fone: ") + ax::text(ender, "fone");
    // A tpAmb of 2 marks the test environment, and the sheet must then say that it has no fiscal
    // value. Any other content leaves the line blank.
    t[QStringLiteral("Ambiente")] = ax::text(ide, "tpAmb") == u"2"
                                        ? QStringLiteral("AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL")
                                        : QString();
    t[QStringLiteral("Chave")] = ax::groupedKey(c.key);
    const QString protocolo = ax::text(prot, "nProt");
    // A missing protocol number is stated in words instead of leaving the strip blank. The receipt
    // time is added only next to a number.
    t[QStringLiteral("Protocolo")] = protocolo.isEmpty() ? QStringLiteral("Sem protocolo de autorização")
                                                         : protocolo + QStringLiteral(" - ") +
                                                               ax::dateTimeText(ax::text(prot, "dhRecbto"));
    t[QStringLiteral("Modelo")] = ax::text(ide, "mod");
    t[QStringLiteral("Serie")] = ax::text(ide, "serie");
    t[QStringLiteral("Numero")] = ax::text(ide, "nMDF");
    t[QStringLiteral("Emissao")] = ax::dateTimeText(ax::text(ide, "dhEmi"));
    t[QStringLiteral("UFCarregamento")] = ax::text(ide, "UFIni");
    t[QStringLiteral("UFDescarregamento")] = ax::text(ide, "UFFim");
    t[QStringLiteral("QtdCTe")] = ax::text(tot, "qCTe");
    t[QStringLiteral("QtdNFe")] = ax::text(tot, "qNFe");
    t[QStringLiteral("QtdMDFe")] = ax::text(tot, "qMDFe");
    // cUnid 01 is kilograms, 02 tonnes.
    const bool toneladas = ax::text(tot, "cUnid") == u"02";
    // Only code 02 selects tonnes; any other content, an empty one included, is labelled as
    // kilograms. The quantity is not converted, so label and number agree only because both follow
    // the unit declared in the XML.
    t[QStringLiteral("PesoRotulo")] =
        toneladas ? QStringLiteral("PESO TOTAL (Ton)") : QStringLiteral("PESO TOTAL (Kg)");
    t[QStringLiteral("Peso")] =
        report::formatValue(ax::number(ax::text(tot, "qCarga")), QStringLiteral("#,0.0000"));
    t[QStringLiteral("ValorCarga")] =
        report::formatValue(ax::number(ax::text(tot, "vCarga")), QStringLiteral("#,0.00"));
    t[QStringLiteral("RNTRC")] = ax::text(rodo, "infANTT/RNTRC");
    t[QStringLiteral("CIOT")] = ax::text(rodo, "infANTT/infCIOT/CIOT");
    // The route is the loading state, the states crossed in the order of the XML, and the
    // unloading state. With UFIni SP, one UFPer of MG and UFFim BA it reads "SP / MG / BA".
    QStringList percurso{ax::text(ide, "UFIni")};
    for (const pugi::xml_node& p : ide.children("infPercurso"))
        percurso << ax::text(p, "UFPer");
    percurso << ax::text(ide, "UFFim");
    t[QStringLiteral("Percurso")] = ax::joined(percurso, QStringLiteral(" / "));
    QStringList carregamento;
    for (const pugi::xml_node& m : ide.children("infMunCarrega"))
        carregamento << ax::text(m, "xMunCarrega");
    t[QStringLiteral("Carregamento")] = ax::joined(carregamento, QStringLiteral(", "));
    t[QStringLiteral("InformacoesComplementares")] = ax::text(inf, "infAdic/infCpl");
    t[QStringLiteral("ReservadoFisco")] = ax::text(inf, "infAdic/infAdFisco");

    // The column names declared here are what the layout's lists ask for, and values are appended
    // by position in this same order.
    ax::Rows veiculos({QStringLiteral("TIPO"), QStringLiteral("PLACA"), QStringLiteral("RENAVAM"),
                       QStringLiteral("UF"), QStringLiteral("TARA"), QStringLiteral("CAPACIDADE")});
    ax::Rows condutores({QStringLiteral("CPF"), QStringLiteral("NOME")});
    const pugi::xml_node tracao = rodo.child("veicTracao");
    // Without this test a manifest with no tractor would still get a row marked as one. The
    // drivers' loop below needs no test, since an empty node has no children to visit.
    if (tracao)
        veiculo(veiculos, tracao, true);
    for (const pugi::xml_node& r : rodo.children("veicReboque"))
        veiculo(veiculos, r, false);
    for (const pugi::xml_node& m : tracao.children("condutor"))
        condutores.append(
            {rtl::Variant(ax::cnpjCpf(ax::text(m, "CPF"))), rtl::Variant(ax::text(m, "xNome"))});
    // The rows are handed over to the contents, which own them from here on, so this comes after
    // the last append.
    c.vehicles = veiculos.source();
    c.drivers = condutores.source();

    ax::Rows vales({QStringLiteral("RESPONSAVEL"), QStringLiteral("FORNECEDORA"),
                    QStringLiteral("COMPROVANTE"), QStringLiteral("VALOR")});
    for (const pugi::xml_node& v : ax::at(rodo, "infANTT/valePed").children("disp")) {
        // The party responsible for the toll may be a company or a person. The CNPJ is preferred
        // and the CPF is read only when that is empty, so one column serves both.
        QString responsavel = ax::text(v, "CNPJPg");
        if (responsavel.isEmpty())
            responsavel = ax::text(v, "CPFPg");
        vales.append({rtl::Variant(ax::cnpjCpf(responsavel)),
                      rtl::Variant(ax::cnpjCpf(ax::text(v, "CNPJForn"))),
                      rtl::Variant(ax::text(v, "nCompra")),
                      rtl::Variant(report::formatValue(ax::number(ax::text(v, "vValePed")),
                                                       QStringLiteral("#,0.00")))});
    }
    c.tolls = vales.source();

    ax::Rows documentos({QStringLiteral("TIPO"), QStringLiteral("CHAVE"), QStringLiteral("MUNICIPIO")});
    // Rows come out by unloading municipality, and within it by type in the order of the table,
    // whatever order the XML has. A municipality with two NF-e and one CT-e gives three rows, the
    // CT-e first, each repeating the municipality's name.
    for (const pugi::xml_node& m : ax::at(inf, "infDoc").children("infMunDescarga")) {
        const QString municipio = ax::text(m, "xMunDescarga");
        const struct {
            const char* grupo;
            const char* chave;
            const char16_t* tipo;
        } tipos[] = {{"infCTe", "chCTe", u"CT-e"},
                     {"infNFe", "chNFe", u"NF-e"},
                     {"infMDFeTransp", "chMDFe", u"MDF-e"}};
        for (const auto& k : tipos)
            for (const pugi::xml_node& d : m.children(k.grupo))
                documentos.append({rtl::Variant(QString::fromUtf16(k.tipo)),
                                   rtl::Variant(ax::groupedKey(ax::text(d, k.chave))),
                                   rtl::Variant(municipio)});
    }
    c.documents = documentos.source();
    return c;
}

} // namespace edoc
