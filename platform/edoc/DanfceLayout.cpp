// The DANFC-e of an NF-e of the point of sale: the coupon's summary lines
// and its items.
#include "platform/edoc/DanfceLayout.h"

#include "platform/edoc/AuxiliaryLayout.h"
#include "platform/edoc/DocumentFiles.h"
#include "platform/edoc/Error.h"
#include "platform/report/Band.h"
#include "platform/report/Controls.h"
#include "platform/report/Report.h"

#include <QRegularExpression>

#include <pugixml.hpp>

#include <map>

namespace edoc {

// Named, not anonymous: the layouts share unity batches.
namespace danfce_sheet {

using report::mmToUnits;

// Returns the trimmed text of the first match, or an empty string when nothing matches, so callers
// need no test for optional elements. A path without a leading slash starts at the given node,
// while one with // searches the whole document.
QString legacyText(const pugi::xml_node& node, const char* xpath)
{
    const pugi::xpath_node found = node.select_node(xpath);
    return QString::fromUtf8(found ? found.node().text().get() : "").trimmed();
}

// "10.50" as the document prints it: "10,50".
QString decimal(const QString& value)
{
    // Works on a copy and swaps the point only: "1234.5" gives "1234,5", with no thousands
    // grouping and no rounding. Empty text stays empty.
    QString out = value;
    return out.replace(u'.', u',');
}

// What one document prints: the header values by label name, and its items.
struct Contents {
    std::map<QString, QString> fields;
    // The order of these columns is the order in which readContents appends values, and their
    // names are the fields that the detail band asks for.
    report::MemoryRowSource items{{{QStringLiteral("Codigo")},
                                   {QStringLiteral("Descricao")},
                                   {QStringLiteral("Quantidade"), true},
                                   {QStringLiteral("ValorUnitario"), true},
                                   {QStringLiteral("ValorItem"), true}}};
    QString key;
};

// The coupon of an NFC-e: its summary lines and items.
void readContents(const QString& xml, Contents& c)
{
    pugi::xml_document doc;
    const QByteArray bytes = xml.toUtf8();
    // Malformed XML stops here with an error, before anything is written into the contents.
    if (!doc.load_buffer(bytes.constData(), std::size_t(bytes.size())))
        throw Error(QStringLiteral("XML do documento inválido para impressão."));
    const pugi::xpath_node inf = doc.select_node("//*[local-name()='infNFe']");
    if (!inf)
        throw Error(QStringLiteral("O XML não contém documento NF-e para impressão."));
    const pugi::xml_node n = inf.node();
    // Drops whatever stands before the first digit, so "NFe3524..." becomes "3524...". An Id that
    // already starts with a digit is left as it is, and a missing one gives an empty key.
    c.key = QString::fromUtf8(n.attribute("Id").value()).remove(QRegularExpression(QStringLiteral("^\\D+")));
    auto& f = c.fields;
    f[QStringLiteral("Titulo")] = QStringLiteral("DANFC-e");
    f[QStringLiteral("Chave")] = auxiliary::groupedKey(c.key);
    f[QStringLiteral("Emitente")] = legacyText(n, "*[local-name()='emit']/*[local-name()='xNome']");
    f[QStringLiteral("EmitenteCNPJ")] = legacyText(n, "*[local-name()='emit']/*[local-name()='CNPJ']");
    f[QStringLiteral("Numero")] =
        QStringLiteral("Nº ") + legacyText(n, "*[local-name()='ide']/*[local-name()='nNF']") +
        QStringLiteral("  Série ") + legacyText(n, "*[local-name()='ide']/*[local-name()='serie']");
    f[QStringLiteral("Emissao")] =
        auxiliary::dateTimeText(legacyText(n, "*[local-name()='ide']/*[local-name()='dhEmi']"));
    // The recipient may be absent from an NFC-e. The empty node then makes the lookups below
    // return empty strings, and the recipient's lines print blank.
    const pugi::xml_node dest = n.select_node("*[local-name()='dest']").node();
    f[QStringLiteral("Destinatario")] = legacyText(dest, "*[local-name()='xNome']");
    // A company is identified by its CNPJ and a person by the CPF, which is read only when there
    // is no CNPJ.
    QString document = legacyText(dest, "*[local-name()='CNPJ']");
    if (document.isEmpty())
        document = legacyText(dest, "*[local-name()='CPF']");
    f[QStringLiteral("DestinatarioDoc")] = document;
    f[QStringLiteral("ValorTotal")] =
        decimal(legacyText(n, "*[local-name()='total']/*[local-name()='ICMSTot']/*[local-name()='vNF']"));
    // The protocol lies outside infNFe, so it is searched from the document and not from n.
    // Without a number the whole line is emptied, so that its caption doesn't stand alone.
    const QString protocol = legacyText(doc, "//*[local-name()='infProt']/*[local-name()='nProt']");
    f[QStringLiteral("Protocolo")] =
        protocol.isEmpty() ? QString()
                           : QStringLiteral("Protocolo de autorização: ") + protocol + u' ' +
                                 auxiliary::dateTimeText(legacyText(
                                     doc, "//*[local-name()='infProt']/*[local-name()='dhRecbto']"));
    // Adds one row per det element. Quantities and amounts are stored as text already carrying the
    // decimal comma, with the number of decimals found in the XML.
    for (const pugi::xpath_node& det : n.select_nodes("*[local-name()='det']")) {
        const pugi::xml_node prod = det.node().select_node("*[local-name()='prod']").node();
        c.items.appendRow({rtl::Variant(legacyText(prod, "*[local-name()='cProd']")),
                           rtl::Variant(legacyText(prod, "*[local-name()='xProd']")),
                           rtl::Variant(decimal(legacyText(prod, "*[local-name()='qCom']"))),
                           rtl::Variant(decimal(legacyText(prod, "*[local-name()='vUnCom']"))),
                           rtl::Variant(decimal(legacyText(prod, "*[local-name()='vProd']")))});
    }
}

// Takes millimetres and converts them to report units. The name matters beyond this call, because
// readDanfce finds the label by it to set its text; the returned reference lets a caller set the
// text at once, as the column captions do.
report::Label& label(report::Band& band, const QString& name, double x, double y, double w, double h,
                     int points = 9, bool bold = false)
{
    report::Label& l =
        band.add<report::Label>(name, {mmToUnits(x), mmToUnits(y), mmToUnits(w), mmToUnits(h)});
    l.font = QFont(QStringLiteral("Arial"), points, bold ? QFont::Bold : QFont::Normal);
    return l;
}

// The coupon's sheet: its summary lines by label name, then the items.
std::unique_ptr<report::Report> builtInLayout()
{
    auto r = std::make_unique<report::Report>();
    r->name = QStringLiteral("DocumentoAuxiliar");
    report::Band& title = r->addBand(report::BandType::Title, QStringLiteral("Cabecalho"), mmToUnits(62));
    label(title, QStringLiteral("Titulo"), 0, 0, 60, 7, 14, true);
    label(title, QStringLiteral("Numero"), 120, 0, 70, 6, 10, true);
    label(title, QStringLiteral("Emitente"), 0, 8, 120, 6, 10, true);
    label(title, QStringLiteral("EmitenteCNPJ"), 120, 8, 70, 6);
    label(title, QStringLiteral("Emissao"), 120, 14, 70, 6);
    label(title, QStringLiteral("Chave"), 0, 16, 120, 6, 10);
    // Only place and symbology are set here; readDanfce looks this control up by its name and
    // supplies the data.
    auto& bars = title.add<report::BarcodeControl>(QStringLiteral("CodigoBarras"),
                                                   {0, mmToUnits(23), mmToUnits(120), mmToUnits(12)});
    bars.symbology = report::BarcodeSymbology::Code128;
    label(title, QStringLiteral("Protocolo"), 0, 37, 190, 6);
    label(title, QStringLiteral("Destinatario"), 0, 44, 120, 6, 10);
    label(title, QStringLiteral("DestinatarioDoc"), 120, 44, 70, 6);
    label(title, QStringLiteral("Terceiro"), 0, 50, 120, 6);
    label(title, QStringLiteral("ValorTotal"), 120, 50, 70, 6, 10, true);
    report::Band& head = r->addBand(report::BandType::ColumnHeader, QStringLiteral("Colunas"), mmToUnits(6));
    // Each column starts where the one before it ends: 25, then 25 + 95 = 120, 140 and 165, and
    // the last ends at 190, the width of the header's widest line. Changing one width means moving
    // the columns to its right.
    const struct {
        const char16_t* field;
        const char16_t* caption;
        double x, w;
    } columns[] = {{u"Codigo", u"Código", 0, 25},
                   {u"Descricao", u"Descrição", 25, 95},
                   {u"Quantidade", u"Qtde", 120, 20},
                   {u"ValorUnitario", u"V. Unit.", 140, 25},
                   {u"ValorItem", u"V. Total", 165, 25}};
    report::Band& detail = r->addBand(report::BandType::Detail, QStringLiteral("Itens"), mmToUnits(5));
    for (const auto& col : columns) {
        // Caption and data control come from the same table entry, so they stay aligned. The
        // prefixes give names such as ColCodigo and ItemCodigo, which keep the two apart, while
        // the field itself carries no prefix.
        label(head, QStringLiteral("Col") + QString::fromUtf16(col.field), col.x, 0, col.w, 5, 8, true).text =
            QString::fromUtf16(col.caption);
        auto& t = detail.add<report::DataText>(QStringLiteral("Item") + QString::fromUtf16(col.field),
                                               {mmToUnits(col.x), 0, mmToUnits(col.w), mmToUnits(5)});
        t.field = QString::fromUtf16(col.field);
        t.font = QFont(QStringLiteral("Arial"), 8);
    }
    return r;
}

} // namespace danfce_sheet

// Reads the XML, builds the empty sheet, copies the values into its labels, then attaches the
// items. An error from reading leaves before any layout exists.
DanfceContents readDanfce(const QString& xml, const QString& thirdPartyCnpj)
{
    using namespace danfce_sheet;
    auto c = std::make_unique<Contents>();
    readContents(xml, *c);
    DanfceContents p;
    p.layout = builtInLayout();
    // Stored only when a CNPJ is given, so otherwise the loop below doesn't touch the Terceiro
    // label. It has to be added before that loop runs.
    if (!thirdPartyCnpj.isEmpty())
        c->fields[QStringLiteral("Terceiro")] = QStringLiteral("CNPJ autorizado: ") + thirdPartyCnpj;
    for (const auto& [name, value] : c->fields)
        if (report::Label* l = p.layout->find<report::Label>(name))
            l->text = value;
    if (auto* bars = p.layout->find<report::BarcodeControl>(QStringLiteral("CodigoBarras")))
        bars->data = validAccessKey(c->key) ? c->key : QString();
    // The items are copied to the heap because c is destroyed on return, while the layout is given
    // a plain pointer to its source. Moving the result keeps that pointer valid, as the rows stay
    // at the same address, but whoever takes the layout out of it must keep the items too.
    p.items = std::make_unique<report::MemoryRowSource>(c->items);
    p.layout->setSource(p.items.get());
    p.key = c->key;
    return p;
}

} // namespace edoc
