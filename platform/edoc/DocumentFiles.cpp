/*
 * Helpers for reading, building and saving the XML documents the components handle. Parsing and
 * writing report failure by throwing Error with a message, so callers have no result to test.
 * writeEventProc assembles a processed event in memory and saves it through writeDocumentFile.
 */
#include "platform/edoc/DocumentFiles.h"

#include "platform/edoc/Error.h"
#include "platform/edoc/XmlBytes.h"

#include <QDir>
#include <QSaveFile>

namespace edoc {

pugi::xml_document parseDocument(const QString& text, const QString& what)
{
    pugi::xml_document document;
    const QByteArray bytes = text.toUtf8();
    // The bytes come from toUtf8, so the encoding is fixed here; a declaration in the text that
    // names another one must not change how they are read.
    if (!document.load_buffer(bytes.constData(), std::size_t(bytes.size()), pugi::parse_default,
                              pugi::encoding_utf8) ||
        !document.document_element())
        throw Error(QStringLiteral("%1 mal formado.").arg(what));
    return document;
}

bool validAccessKey(const QString& key)
{
    if (key.size() != 44)
        return false;
    for (QChar c : key)
        if (!c.isDigit())
            return false;
    return true;
}

void writeDocumentFile(const QString& folder, const QString& name, const QByteArray& bytes)
{
    if (!QDir().mkpath(folder))
        throw Error(QStringLiteral("Não foi possível criar a pasta dos XML: %1").arg(folder));
    QSaveFile file(QDir(folder).filePath(name));
    // QSaveFile writes to a temporary file and commit moves it into place. When a step fails the
    // later ones are skipped, and a file already there stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error(QStringLiteral("Não foi possível gravar o XML %1 em %2").arg(name, folder));
}

QString taxNumber(const QString& formatted)
{
    QString plain;
    for (QChar c : formatted)
        if (c.isLetterOrNumber())
            plain += c.toUpper();
    return plain;
}

void appendText(pugi::xml_node parent, const char* name, const QString& value)
{
    parent.append_child(name).text().set(value.toUtf8().constData());
}

// accessKey goes into the file name as given, so it must already be a valid key.
void writeEventProc(const QString& folder, const QString& accessKey, const EventProc& kind,
                    pugi::xml_node event, pugi::xml_node result)
{
    pugi::xml_document proc;
    pugi::xml_node procRoot = proc.append_child(kind.root);
    procRoot.append_attribute("xmlns").set_value(kind.xmlNamespace);
    procRoot.append_attribute("versao").set_value(kind.version);
    // Only the copy is renamed; the caller's event keeps its name.
    procRoot.append_copy(event).set_name(kind.event);
    procRoot.append_copy(result);
    writeDocumentFile(folder, accessKey + QStringLiteral("-caneve.xml"), xmlBytes(proc));
}

} // namespace edoc
