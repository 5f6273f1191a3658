#include "platform/edoc/Component.h"

#include "platform/edoc/DocumentFiles.h"
#include "platform/edoc/Error.h"
#include "platform/os/Shell.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <pugixml.hpp>

#include <cstring>

namespace edoc {

namespace {

QString textAt(const pugi::xml_node& node, const char* xpath)
{
    return QString::fromUtf8(node.select_node(xpath).node().text().get()).trimmed();
}

// The first element of that name in the manifest, in document order: the
// header's (ide, emit) come before any other of the same name.
QString headerField(const pugi::xml_node& info, const char* name)
{
    const pugi::xml_node found = info.find_node([name](const pugi::xml_node& n) {
        return n.type() == pugi::node_element && std::strcmp(n.name(), name) == 0;
    });
    return QString::fromUtf8(found.text().get()).trimmed();
}

// The access keys of the documents the manifest carries, in order.
void carriedKeys(const pugi::xml_node& node, QStringList& keys)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        const QString name = QString::fromUtf8(c.name());
        if (name == u"chCTe" || name == u"chNFe")
            keys << QString::fromUtf8(c.text().get()).trimmed();
        else
            carriedKeys(c, keys);
    }
}

void renderDamdfe(const pugi::xml_node& info, const pugi::xml_node& protocol, const QString& target)
{
    QPdfWriter pdf(target);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setResolution(96);
    pdf.setTitle(QStringLiteral("DAMDFE"));
    QPainter painter;
    if (!painter.begin(&pdf))
        throw Error(QStringLiteral("Não foi possível gerar o DAMDFE em %1").arg(target));
    int y = 60;
    const auto line = [&](const QString& text, int size = 10, bool bold = false) {
        QFont font(QStringLiteral("Sans"), size);
        font.setBold(bold);
        painter.setFont(font);
        painter.drawText(40, y, text);
        y += size * 2;
    };
    const QString key = QString::fromUtf8(info.attribute("Id").value()).mid(4);
    line(QStringLiteral("DAMDFE - Documento Auxiliar de Manifesto Eletrônico de Documentos Fiscais"), 12,
         true);
    line(QStringLiteral("Emitente: ") + headerField(info, "xNome") + QStringLiteral("  CNPJ: ") +
         headerField(info, "CNPJ"));
    line(QStringLiteral("Modelo: ") + headerField(info, "mod") + QStringLiteral("  Série: ") +
         headerField(info, "serie") + QStringLiteral("  Número: ") + headerField(info, "nMDF"));
    line(QStringLiteral("Emissão: ") + headerField(info, "dhEmi") + QStringLiteral("  UF início: ") +
         headerField(info, "UFIni") + QStringLiteral("  UF fim: ") + headerField(info, "UFFim"));
    line(QStringLiteral("Chave de acesso: ") + key);
    const QString number = textAt(protocol, ".//nProt");
    line(number.isEmpty() ? QStringLiteral("Sem protocolo de autorização")
                          : QStringLiteral("Protocolo de autorização: ") + number + QStringLiteral(" ") +
                                textAt(protocol, ".//dhRecbto"));
    line(QStringLiteral("Documentos vinculados:"), 10, true);
    QStringList keys;
    carriedKeys(info, keys);
    for (const QString& k : keys) {
        if (y > 1050) {
            pdf.newPage();
            y = 60;
        }
        line(k, 9);
    }
    painter.end();
}

} // namespace

void DocumentComponent::exportMdfe(const QString& xml, const QString&, const QString& target,
                                   int format) const
{
    if (m_kind != DocumentKind::Mdfe)
        throw Error(QStringLiteral("Exportação do DAMDFE existe somente para MDF-e."));
    if (format != 1)
        throw Error(QStringLiteral("Formato de exportação do DAMDFE não suportado: %1").arg(format));
    const pugi::xml_document document = parseDocument(xml, QStringLiteral("XML do MDF-e"));
    const pugi::xml_node info = document.select_node("//*[local-name()='infMDFe']").node();
    if (!info)
        throw Error(QStringLiteral("O XML não contém nenhum MDF-e para o DAMDFE."));
    const pugi::xml_node protocol = document.select_node("//*[local-name()='protMDFe']").node();
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        throw Error(QStringLiteral("Não foi possível criar a pasta de %1").arg(target));
    renderDamdfe(info, protocol, target);
}

void DocumentComponent::printMdfe(const QString& xml, const QString& templateFile,
                                  const QString& printer) const
{
    const QString key = QString::number(qHash(xml), 16);
    const QString file =
        QDir(os::shell().tempFolder()).filePath(QStringLiteral("damdfe-") + key + QStringLiteral(".pdf"));
    exportMdfe(xml, templateFile, file, 1);
    os::PrintOptions options;
    options.printer = printer;
    os::shell().print(file, options);
}

void DocumentComponent::sendMdfeXmlByEmail(const QString& xmlFile, const QString& otherFile,
                                           const QString& recipient) const
{
    for (const QString& file : {xmlFile, otherFile})
        if (!file.isEmpty() && !QFileInfo(file).isFile())
            throw Error(QStringLiteral("Arquivo do e-mail não encontrado: %1").arg(file));
    if (recipient.trimmed().isEmpty())
        throw Error(QStringLiteral("E-mail sem destinatário."));
    sendMail(recipient, {xmlFile, otherFile});
}

} // namespace edoc
