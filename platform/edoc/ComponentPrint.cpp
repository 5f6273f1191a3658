// The auxiliary documents of the components: the authorised XML laid out as
// a band report (the kind's template file, or the built-in layout), written
// to PDF, handed to the spooler, or e-mailed with the XML.
#include "platform/edoc/Component.h"

#include "platform/edoc/AuxiliaryDocument.h"
#include "platform/edoc/DacteLayout.h"
#include "platform/edoc/DamdfeLayout.h"
#include "platform/edoc/DanfeLayout.h"
#include "platform/edoc/Error.h"
#include "platform/net/NetError.h"
#include "platform/net/SmtpClient.h"
#include "platform/os/Shell.h"
#include "platform/report/Band.h"
#include "platform/report/Controls.h"
#include "platform/report/Generator.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/RowSource.h"
#include "platform/report/Template.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <pugixml.hpp>

#include <map>

namespace edoc {

namespace {

using report::mmToUnits;

QString legacyText(const pugi::xml_node& node, const char* xpath)
{
    const pugi::xpath_node found = node.select_node(xpath);
    return QString::fromUtf8(found ? found.node().text().get() : "").trimmed();
}

// "10.50" as the document prints it: "10,50".
QString decimal(const QString& value)
{
    QString out = value;
    return out.replace(u'.', u',');
}

QString groupedKey(const QString& key)
{
    QStringList parts;
    for (qsizetype i = 0; i < key.size(); i += 4)
        parts << key.mid(i, 4);
    return parts.join(u' ');
}

bool digitsOnly(const QString& s, qsizetype size)
{
    if (s.size() != size)
        return false;
    for (QChar c : s)
        if (!c.isDigit())
            return false;
    return true;
}

// What one document prints: the header values by label name, and its items.
struct Contents {
    std::map<QString, QString> fields;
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
    if (!doc.load_buffer(bytes.constData(), std::size_t(bytes.size())))
        throw Error(QStringLiteral("XML do documento inválido para impressão."));
    const pugi::xpath_node inf = doc.select_node("//*[local-name()='infNFe']");
    if (!inf)
        throw Error(QStringLiteral("O XML não contém documento NF-e para impressão."));
    const pugi::xml_node n = inf.node();
    c.key = QString::fromUtf8(n.attribute("Id").value()).remove(QRegularExpression(QStringLiteral("^\\D+")));
    auto& f = c.fields;
    f[QStringLiteral("Titulo")] = QStringLiteral("DANFC-e");
    f[QStringLiteral("Chave")] = groupedKey(c.key);
    f[QStringLiteral("Emitente")] = legacyText(n, "*[local-name()='emit']/*[local-name()='xNome']");
    f[QStringLiteral("EmitenteCNPJ")] = legacyText(n, "*[local-name()='emit']/*[local-name()='CNPJ']");
    f[QStringLiteral("Numero")] =
        QStringLiteral("Nº ") + legacyText(n, "*[local-name()='ide']/*[local-name()='nNF']") +
        QStringLiteral("  Série ") + legacyText(n, "*[local-name()='ide']/*[local-name()='serie']");
    f[QStringLiteral("Emissao")] =
        auxiliary::dateTimeText(legacyText(n, "*[local-name()='ide']/*[local-name()='dhEmi']"));
    const pugi::xml_node dest = n.select_node("*[local-name()='dest']").node();
    f[QStringLiteral("Destinatario")] = legacyText(dest, "*[local-name()='xNome']");
    QString document = legacyText(dest, "*[local-name()='CNPJ']");
    if (document.isEmpty())
        document = legacyText(dest, "*[local-name()='CPF']");
    f[QStringLiteral("DestinatarioDoc")] = document;
    f[QStringLiteral("ValorTotal")] =
        decimal(legacyText(n, "*[local-name()='total']/*[local-name()='ICMSTot']/*[local-name()='vNF']"));
    const QString protocol = legacyText(doc, "//*[local-name()='infProt']/*[local-name()='nProt']");
    f[QStringLiteral("Protocolo")] =
        protocol.isEmpty() ? QString()
                           : QStringLiteral("Protocolo de autorização: ") + protocol + u' ' +
                                 auxiliary::dateTimeText(legacyText(
                                     doc, "//*[local-name()='infProt']/*[local-name()='dhRecbto']"));
    for (const pugi::xpath_node& det : n.select_nodes("*[local-name()='det']")) {
        const pugi::xml_node prod = det.node().select_node("*[local-name()='prod']").node();
        c.items.appendRow({rtl::Variant(legacyText(prod, "*[local-name()='cProd']")),
                           rtl::Variant(legacyText(prod, "*[local-name()='xProd']")),
                           rtl::Variant(decimal(legacyText(prod, "*[local-name()='qCom']"))),
                           rtl::Variant(decimal(legacyText(prod, "*[local-name()='vUnCom']"))),
                           rtl::Variant(decimal(legacyText(prod, "*[local-name()='vProd']")))});
    }
}

report::Label& label(report::Band& band, const QString& name, double x, double y, double w, double h,
                     int points = 9, bool bold = false)
{
    report::Label& l =
        band.add<report::Label>(name, {mmToUnits(x), mmToUnits(y), mmToUnits(w), mmToUnits(h)});
    l.font = QFont(QStringLiteral("Arial"), points, bold ? QFont::Bold : QFont::Normal);
    return l;
}

// The layout a missing template stands for: the same label names a
// template file fills.
std::unique_ptr<report::Report> builtInLayout(bool items)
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
    auto& bars = title.add<report::BarcodeControl>(QStringLiteral("CodigoBarras"),
                                                   {0, mmToUnits(23), mmToUnits(120), mmToUnits(12)});
    bars.symbology = report::BarcodeSymbology::Code128;
    label(title, QStringLiteral("Protocolo"), 0, 37, 190, 6);
    label(title, QStringLiteral("Destinatario"), 0, 44, 120, 6, 10);
    label(title, QStringLiteral("DestinatarioDoc"), 120, 44, 70, 6);
    label(title, QStringLiteral("Terceiro"), 0, 50, 120, 6);
    label(title, QStringLiteral("ValorTotal"), 120, 50, 70, 6, 10, true);
    if (!items)
        return r;
    report::Band& head = r->addBand(report::BandType::ColumnHeader, QStringLiteral("Colunas"), mmToUnits(6));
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
        label(head, QStringLiteral("Col") + QString::fromUtf16(col.field), col.x, 0, col.w, 5, 8, true).text =
            QString::fromUtf16(col.caption);
        auto& t = detail.add<report::DataText>(QStringLiteral("Item") + QString::fromUtf16(col.field),
                                               {mmToUnits(col.x), 0, mmToUnits(col.w), mmToUnits(5)});
        t.field = QString::fromUtf16(col.field);
        t.font = QFont(QStringLiteral("Arial"), 8);
    }
    return r;
}

// A layout ready to generate and the rows it reads.
struct Printable {
    std::unique_ptr<report::Report> layout;
    std::vector<std::unique_ptr<report::MemoryRowSource>> rows;
    QString key;
    QString title;
};

Printable dacte(const QString& xml)
{
    DacteRows rows = readDacte(xml);
    Printable p;
    p.layout = std::make_unique<report::Report>();
    p.layout->name = QStringLiteral("Dacte");
    buildDacte(*p.layout, rows.sources(), DacteOptions{});
    if (auto* folha = p.layout->find<report::Label>(QStringLiteral("ppLabelPagina")))
        folha->text = QStringLiteral("1/1");
    p.key = rows.key;
    p.title = QStringLiteral("DACTE");
    for (auto* r : {&rows.cte, &rows.documents, &rows.components, &rows.vehicles})
        p.rows.push_back(std::move(*r));
    return p;
}

Printable danfe(const QString& xml, const QString& thirdPartyCnpj)
{
    DanfeRows rows = readDanfe(xml, thirdPartyCnpj);
    Printable p;
    p.layout = std::make_unique<report::Report>();
    p.layout->name = QStringLiteral("Danfe");
    buildDanfe(*p.layout, rows.sources(), AuxiliaryCopy::Authorised);
    p.key = rows.key;
    p.title = QStringLiteral("DANFE");
    for (auto* r : {&rows.nfe, &rows.duplicates, &rows.items})
        p.rows.push_back(std::move(*r));
    return p;
}

Printable coupon(const QString& xml, const QString& thirdPartyCnpj)
{
    auto c = std::make_unique<Contents>();
    readContents(xml, *c);
    Printable p;
    p.layout = builtInLayout(true);
    if (!thirdPartyCnpj.isEmpty())
        c->fields[QStringLiteral("Terceiro")] = QStringLiteral("CNPJ autorizado: ") + thirdPartyCnpj;
    for (const auto& [name, value] : c->fields)
        if (report::Label* l = p.layout->find<report::Label>(name))
            l->text = value;
    if (auto* bars = p.layout->find<report::BarcodeControl>(QStringLiteral("CodigoBarras")))
        bars->data = digitsOnly(c->key, 44) ? c->key : QString();
    auto items = std::make_unique<report::MemoryRowSource>(c->items);
    p.layout->setSource(items.get());
    p.rows.push_back(std::move(items));
    p.key = c->key;
    p.title = c->fields[QStringLiteral("Titulo")];
    return p;
}

Printable damdfe(const QString& xml)
{
    DamdfeContents contents = readDamdfe(xml);
    Printable p;
    p.layout = std::make_unique<report::Report>();
    buildDamdfe(*p.layout, contents);
    p.key = contents.key;
    p.title = QStringLiteral("DAMDFE");
    for (auto* r : {&contents.vehicles, &contents.drivers, &contents.tolls, &contents.documents})
        p.rows.push_back(std::move(*r));
    return p;
}

Printable printable(DocumentKind kind, const QString& xml, const QString& thirdPartyCnpj)
{
    if (kind == DocumentKind::Cte)
        return dacte(xml);
    if (kind == DocumentKind::Mdfe)
        return damdfe(xml);
    if (kind == DocumentKind::Nfe)
        return danfe(xml, thirdPartyCnpj);
    return coupon(xml, thirdPartyCnpj);
}

} // namespace

report::Document renderAuxiliary(DocumentKind kind, const QString& xml, const QString& thirdPartyCnpj,
                                 const QString& templateFile)
{
    Printable p = printable(kind, xml, thirdPartyCnpj);
    QFile file(templateFile);
    if (!templateFile.isEmpty() && file.exists()) {
        // A template of the component's folder reads the same fields.
        if (!file.open(QIODevice::ReadOnly))
            throw Error(QStringLiteral("Template do documento não pode ser lido: %1").arg(templateFile));
        try {
            std::unique_ptr<report::Report> own = report::loadTemplate(file.readAll());
            own->setSource(p.layout->source());
            p.layout = std::move(own);
        } catch (const report::ReportError& e) {
            throw Error(QStringLiteral("Template do documento inválido: %1: %2")
                            .arg(templateFile, QString::fromUtf8(e.what())));
        }
    }
    p.layout->title = p.title + u' ' + p.key;
    try {
        return report::generate(*p.layout);
    } catch (const report::ReportError& e) {
        throw Error(
            QStringLiteral("Falha ao gerar o documento auxiliar: %1").arg(QString::fromUtf8(e.what())));
    }
}

namespace {

QString templateName(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::Nfe:
        return QStringLiteral("Danfe/retrato.rtm");
    case DocumentKind::Nfce:
        return QStringLiteral("Danfce/retrato.rtm");
    case DocumentKind::Cte:
        return QStringLiteral("Dacte/retrato.rtm");
    case DocumentKind::Mdfe:
        return QStringLiteral("Damdfe/retrato.rtm");
    }
    return {};
}

void requirePrintable(DocumentKind kind)
{
    if (kind == DocumentKind::Mdfe)
        throw Error(
            QStringLiteral("Impressão de documento auxiliar existe somente para NF-e, NFC-e e CT-e."));
}

QStringList addresses(const QString& list)
{
    QStringList out;
    for (const QString& a : list.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts))
        if (!a.trimmed().isEmpty())
            out << a.trimmed();
    return out;
}

} // namespace

QString DocumentComponent::templateFolder() const
{
    return templatesFolder.isEmpty() ? QDir::temp().filePath(QStringLiteral("korda-edoc-templates"))
                                     : templatesFolder;
}

QString DocumentComponent::defaultTemplate() const
{
    return QDir(templateFolder()).filePath(templateName(m_kind));
}

void DocumentComponent::printDocument(const QString& xml, const QString& printer,
                                      const QString& templateFile) const
{
    requirePrintable(m_kind);
    const report::Document document = renderAuxiliary(m_kind, xml, {}, templateFile);
    // The spooler takes a file: the PDF of the print job, named after the
    // document's key when it has a valid one.
    QString name = document.title.section(u' ', -1);
    if (!digitsOnly(name, 44))
        name = QStringLiteral("documento");
    const QString file = os::shell().tempFolder() + u'/' + name + QStringLiteral("-impressao.pdf");
    try {
        report::writePdf(document, file);
    } catch (const report::ReportError& e) {
        throw Error(QString::fromUtf8(e.what()));
    }
    os::PrintOptions options;
    options.printer = printer;
    os::shell().print(file, options);
}

void DocumentComponent::exportDocument(const QString& xml, const QString& thirdPartyCnpj, const QString& file,
                                       int format, const QString& templateFile) const
{
    requirePrintable(m_kind);
    if (format != 1)
        throw Error(QStringLiteral("Formato de exportação %1 não suportado: somente 1 (PDF).").arg(format));
    const report::Document document = renderAuxiliary(m_kind, xml, thirdPartyCnpj, templateFile);
    try {
        report::writePdf(document, file);
    } catch (const report::ReportError& e) {
        throw Error(QString::fromUtf8(e.what()));
    }
}

void DocumentComponent::sendMail(const QStringList& attachments) const
{
    sendMail(mail.recipient, attachments);
}

void DocumentComponent::sendMail(const QString& recipients, const QStringList& attachments) const
{
    net::SmtpSettings smtp;
    smtp.host = mail.smtpServer;
    smtp.port = mail.smtpPort;
    smtp.user = mail.smtpUser;
    smtp.password = mail.smtpPassword;
    smtp.timeoutMs = m_settings.timeoutMs;
    net::SmtpMessage message;
    message.from = mail.sender;
    message.to = addresses(recipients);
    message.cc = addresses(mail.cc);
    message.bcc = addresses(mail.bcc);
    message.subject = mail.subject;
    message.body = mail.message;
    for (const QString& a : attachments)
        if (!a.isEmpty())
            message.attachments << a;
    try {
        net::sendMail(smtp, message);
    } catch (const net::Error& e) {
        throw Error(e.message());
    }
}

} // namespace edoc
