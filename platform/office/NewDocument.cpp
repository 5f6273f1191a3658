/*
 * Builds a minimal ODT or DOCX package in memory from ready paragraph XML. The body is set between
 * a fixed head and tail, the entries are zipped into a file in a temporary folder, and that file's
 * bytes are returned. Plain text first goes through paragraphsXml, which escapes it;
 * newTextPackage inserts its body as it is, so the caller must pass well-formed XML of the
 * matching kind.
 */
#include "platform/office/NewDocument.h"

#include "platform/office/OfficeError.h"

#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

#include <string>
#include <utility>
#include <vector>

namespace office {

namespace {

constexpr char odtMime[] = "application/vnd.oasis.opendocument.text";

constexpr char odtManifest[] =
    R"(<?xml version="1.0" encoding="UTF-8"?>)"
    R"(<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" )"
    R"(manifest:version="1.2">)"
    R"(<manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.text"/>)"
    R"(<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>)"
    R"(</manifest:manifest>)";

// Declares just the office and text prefixes, so a body using another prefix would need its
// namespace added here.
constexpr char odtContentHead[] =
    R"(<?xml version="1.0" encoding="UTF-8"?>)"
    R"(<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
    R"(xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2">)"
    R"(<office:body><office:text>)";
constexpr char odtContentTail[] = "</office:text></office:body></office:document-content>";

constexpr char docxTypes[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/word/document.xml" )"
    R"(ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
    R"(</Types>)";

constexpr char docxRels[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" )"
    R"(Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" )"
    R"(Target="word/document.xml"/></Relationships>)";

constexpr char docxHead[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)";
constexpr char docxTail[] = "</w:body></w:document>";

// Makes text fit for element content: "<<NOME>>" becomes "&lt;&lt;NOME&gt;&gt;", which an XML
// parser reads back as the same placeholder. UTF-8 matches the encoding the XML heads declare.
QByteArray escaped(const QString& text)
{
    return text.toHtmlEscaped().toUtf8();
}

} // namespace

// An empty string still yields an empty paragraph, and an empty list yields no XML at all. The
// DOCX form asks for blanks to be preserved, because Word otherwise drops those at the ends of a
// run.
QByteArray paragraphsXml(PackageKind kind, const QStringList& paragraphs)
{
    QByteArray xml;
    for (const QString& p : paragraphs)
        if (kind == PackageKind::Odt)
            xml += "<text:p>" + escaped(p) + "</text:p>";
        else
            xml += "<w:p><w:r><w:t xml:space=\"preserve\">" + escaped(p) + "</w:t></w:r></w:p>";
    return xml;
}

QByteArray newTextPackage(PackageKind kind, const QByteArray& bodyXml)
{
    // Must outlive zip_close: libzip is given pointers into these strings and reads them only when
    // the archive is closed.
    std::vector<std::pair<std::string, std::string>> entries;
    if (kind == PackageKind::Odt) {
        // Entries are written in list order, so the mimetype has to stay first.
        entries = {{"mimetype", odtMime},
                   {"META-INF/manifest.xml", odtManifest},
                   {"content.xml", odtContentHead + bodyXml.toStdString() + odtContentTail}};
    } else {
        entries = {{"[Content_Types].xml", docxTypes},
                   {"_rels/.rels", docxRels},
                   {"word/document.xml", docxHead + bodyXml.toStdString() + docxTail}};
    }
    // Removes itself with its contents on every way out, including the throws below.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("novo.zip"));
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        throw Error(QStringLiteral("Não foi possível criar o documento."));
    for (const auto& [name, data] : entries) {
        // The last argument, 0, leaves the buffer's ownership here, so libzip does not free it.
        zip_source_t* source = zip_source_buffer(archive, data.data(), data.size(), 0);
        const zip_int64_t index = source ? zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // A successful zip_file_add takes over the source; after a failed one it still belongs
            // to this function.
            if (source)
                zip_source_free(source);
            zip_discard(archive);
            throw Error(QStringLiteral("Não foi possível criar o documento."));
        }
        // An ODT's first entry names its type, stored, so it can be read at a fixed place.
        if (name == "mimetype")
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    // The file is really written here; when that fails the archive stays open and must be
    // discarded.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        throw Error(QStringLiteral("Não foi possível criar o documento."));
    }
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível criar o documento."));
    // The bytes are copied out before the temporary folder goes; the file, declared after it, is
    // closed first.
    return in.readAll();
}

} // namespace office
