#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace office {

// Field names and the text that takes the place of "<<NAME>>".
using PlaceholderValues = std::vector<std::pair<QString, QString>>;

enum class PackageKind { Odt, Docx };

// Whether the file is an ODT or DOCX package (a zip with its text part).
bool isTextPackage(const QString& path);

// The text of an ODT or DOCX document whose placeholders are replaced in the
// package itself: content.xml and styles.xml (headers and footers) of an
// ODT, word/document.xml and its headers and footers of a DOCX.
//
//     office::TextDocument doc(u"/tmp/contrato.odt"_s);
//     doc.replacePlaceholders({{u"NOME"_s, u"Maria"_s}});
//     doc.saveAs(u"/tmp/contrato0.odt"_s);
class TextDocument {
public:
    // office::Error when the file is missing or no such package.
    explicit TextDocument(const QString& path);
    // A copy with parts of its own: a template read once fills many
    // documents without reading its package again.
    TextDocument(const TextDocument& other);
    ~TextDocument();
    TextDocument& operator=(const TextDocument&) = delete;

    PackageKind kind() const;
    // Replaces every "<<NAME>>" whose NAME is one of the values' names, with
    // no regard to case, also where the editor split it over several runs
    // of a paragraph; the inserted text is not searched again. Returns the
    // number of placeholders replaced.
    int replacePlaceholders(const PlaceholderValues& values);
    // The whole text of the parts, paragraph by paragraph (one a line).
    QString text() const;
    // A copy of the package with the replaced parts (target may be the
    // file it was read from); a part with nothing replaced keeps the bytes
    // it was stored with.
    void saveAs(const QString& target) const;
    // Writes what a copy of this document would, after replacePlaceholders
    // with these values, write with saveAs, and leaves this document as it
    // was: a template read once fills one file a row. Rows that give the
    // same names reuse where their placeholders lie. Returns the number of
    // placeholders replaced.
    int saveFilledAs(const PlaceholderValues& values, const QString& target);

private:
    struct Parts;
    QString m_path;
    std::unique_ptr<Parts> m_parts;
};

// The same replacement over one part's XML text, for a part read elsewhere.
QByteArray replacePlaceholdersInXml(const QByteArray& xml, PackageKind kind, const PlaceholderValues& values,
                                    int* replaced = nullptr);

} // namespace office
