#include "fakes/sefaz/IssuedDocument.h"

#include <QDateTime>

#include <sstream>

namespace fakes::issued {

QByteArray alone(const pugi::xml_node& document, const char* ns)
{
    pugi::xml_document copy;
    pugi::xml_node root = copy.append_copy(document);
    root.remove_attribute("xmlns");
    root.prepend_attribute("xmlns").set_value(ns);
    std::ostringstream out;
    copy.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    return QByteArray::fromStdString(out.str());
}

QString receivedAfterIssue(const pugi::xml_node& info, const char* fallback)
{
    const QString issued = QString::fromUtf8(info.child("ide").child("dhEmi").text().get()).trimmed();
    const QDateTime at = QDateTime::fromString(issued, Qt::ISODate);
    if (!at.isValid() || issued.size() != 25)
        return QString::fromLatin1(fallback);
    // The issue's own clock and offset, two seconds on.
    const QDateTime local = QDateTime::fromString(issued.left(19), Qt::ISODate).addSecs(2);
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + issued.right(6);
}

QString digestOf(const pugi::xml_node& document)
{
    return QString::fromUtf8(
        document.child("Signature").child("SignedInfo").child("Reference").child("DigestValue").text().get());
}

QString schemaReason(const QString& kind, const QString& error)
{
    const QString reason =
        QStringLiteral("Rejeição: Falha no Schema XML do ") + kind + QStringLiteral(": ") + error;
    return reason.left(255);
}

} // namespace fakes::issued
