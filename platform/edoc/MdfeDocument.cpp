/*
 * Turns a manifest's XML into a PDF, prints it, or mails files of it. printMdfe has exportMdfe
 * render and write a temporary PDF and then gives that file to the shell. sendMdfeXmlByEmail
 * renders nothing: it takes files that already exist and checks them and the recipient before
 * sendMail.
 */
#include "platform/edoc/Component.h"

#include "platform/edoc/AuxiliaryDocument.h"
#include "platform/edoc/Error.h"
#include "platform/os/Shell.h"
#include "platform/report/Render.h"
#include "platform/report/ReportError.h"

#include <QDir>
#include <QFileInfo>

namespace edoc {

void DocumentComponent::exportMdfe(const QString& xml, const QString&, const QString& target,
                                   int format) const
{
    if (m_kind != DocumentKind::Mdfe)
        throw Error(QStringLiteral("Exportação do DAMDFE existe somente para MDF-e."));
    if (format != 1)
        throw Error(QStringLiteral("Formato de exportação do DAMDFE não suportado: %1").arg(format));
    // Rendered before the folder is created, so a failure here leaves no new folder. It also
    // stands outside the try, so what it throws reaches the caller unconverted.
    const report::Document damdfe = renderAuxiliary(DocumentKind::Mdfe, xml);
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        throw Error(QStringLiteral("Não foi possível criar a pasta de %1").arg(target));
    try {
        report::writePdf(damdfe, target);
    } catch (const report::ReportError& e) {
        throw Error(QStringLiteral("Não foi possível gerar o DAMDFE em %1: %2")
                        .arg(target, QString::fromUtf8(e.what())));
    }
}

void DocumentComponent::printMdfe(const QString& xml, const QString& templateFile,
                                  const QString& printer) const
{
    // A hash of the text in hexadecimal: the same manifest gets the same temporary name, and
    // different ones normally get different names.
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
    // An empty name passes, as a file not given. A folder is refused, since isFile holds for files
    // only.
    for (const QString& file : {xmlFile, otherFile})
        if (!file.isEmpty() && !QFileInfo(file).isFile())
            throw Error(QStringLiteral("Arquivo do e-mail não encontrado: %1").arg(file));
    if (recipient.trimmed().isEmpty())
        throw Error(QStringLiteral("E-mail sem destinatário."));
    sendMail(recipient, {xmlFile, otherFile});
}

} // namespace edoc
