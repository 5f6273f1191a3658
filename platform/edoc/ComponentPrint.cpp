// The auxiliary documents of the components (AuxiliaryDocument.h) written
// to PDF, handed to the spooler, or e-mailed with the XML.
#include "platform/edoc/Component.h"

#include "platform/edoc/AuxiliaryDocument.h"
#include "platform/edoc/DocumentFiles.h"
#include "platform/edoc/Error.h"
#include "platform/net/NetError.h"
#include "platform/net/SmtpClient.h"
#include "platform/os/Shell.h"
#include "platform/report/Render.h"
#include "platform/report/ReportError.h"

#include <QDir>
#include <QRegularExpression>

namespace edoc {

namespace {

// The empty result after the switch is reached only by a value outside the listed cases. With no
// default label, compilers can warn when a new kind is added without a path.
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

// Called first by printDocument and exportDocument, so an MDF-e fails before anything is rendered
// or written.
void requirePrintable(DocumentKind kind)
{
    if (kind == DocumentKind::Mdfe)
        throw Error(
            QStringLiteral("Impressão de documento auxiliar existe somente para NF-e, NFC-e e CT-e."));
}

// Semicolons and commas both separate. "a; b, ," splits into "a", " b" and " "; SkipEmptyParts
// drops only pieces with no characters at all, so the blank one is caught by the trimmed test,
// leaving a and b.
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
    // With no folder configured, a fixed subfolder of the system's temporary directory is used;
    // defaultTemplate builds on the same choice.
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
    // The last word of the title becomes part of a path, so anything that is not a valid key is
    // replaced: a title ending in "12" gives documento-impressao.pdf.
    if (!validAccessKey(name))
        name = QStringLiteral("documento");
    const QString file = os::shell().tempFolder() + u'/' + name + QStringLiteral("-impressao.pdf");
    try {
        report::writePdf(document, file);
    } catch (const report::ReportError& e) {
        // Turned into the module's own Error so that callers need not know the report library's
        // exceptions; exportDocument does the same.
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
    // Checked before rendering, so an unsupported format leaves the target file untouched.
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
    // The timeout is the component's general one, not one of the mail settings.
    smtp.timeoutMs = m_settings.timeoutMs;
    net::SmtpMessage message;
    message.from = mail.sender;
    message.to = addresses(recipients);
    message.cc = addresses(mail.cc);
    message.bcc = addresses(mail.bcc);
    message.subject = mail.subject;
    message.body = mail.message;
    // Empty entries are dropped, so a caller may pass an empty path for an optional file it does
    // not have.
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
