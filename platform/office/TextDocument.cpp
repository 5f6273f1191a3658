#include "platform/office/TextDocument.h"

#include "platform/office/OfficeError.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <pugixml.hpp>
#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

namespace office {

namespace {

constexpr unsigned parseOptions = pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_declaration |
                                  pugi::parse_comments | pugi::parse_pi;

bool isParagraph(const pugi::xml_node& node, PackageKind kind)
{
    const char* name = node.name();
    if (kind == PackageKind::Docx)
        return std::strcmp(name, "w:p") == 0;
    return std::strcmp(name, "text:p") == 0 || std::strcmp(name, "text:h") == 0;
}

// The text nodes of one paragraph in reading order; a paragraph nested in it
// (a text box, a note) is a paragraph of its own. In a DOCX only the text of
// w:t counts: field codes and deleted text are no part of what is read.
void collectText(const pugi::xml_node& node, PackageKind kind, bool inText,
                 std::vector<pugi::xml_node>& texts)
{
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        const pugi::xml_node_type type = child.type();
        if (type == pugi::node_pcdata || type == pugi::node_cdata) {
            if (kind == PackageKind::Odt || inText)
                texts.push_back(child);
        } else if (type == pugi::node_element && !isParagraph(child, kind)) {
            collectText(child, kind, kind == PackageKind::Docx && std::strcmp(child.name(), "w:t") == 0,
                        texts);
        }
    }
}

template <class Visit> void forEachParagraph(const pugi::xml_node& node, PackageKind kind, Visit&& visit)
{
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        if (isParagraph(child, kind))
            visit(child);
        forEachParagraph(child, kind, visit);
    }
}

// Each name upper-cased and the index of its first value: the first of two
// names that differ only in case is the one that counts.
using NameIndex = QHash<QString, int>;

NameIndex nameIndex(const PlaceholderValues& values)
{
    NameIndex map;
    map.reserve(qsizetype(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) {
        const QString name = values[i].first.toUpper();
        if (!map.contains(name))
            map.insert(name, int(i));
    }
    return map;
}

// A text node that takes part in a replacement, and how its new text is
// made: literal pieces of its paragraph's text and values by their index.
struct Piece {
    QString literal;
    int value = -1;
};

struct NodeEdit {
    pugi::xml_node node;
    std::string original;
    std::vector<Piece> pieces;
};

struct Match {
    qsizetype begin;
    qsizetype end;
    int value;
};

// Where the placeholders of one paragraph lie and what each of its text
// nodes becomes; returns the number of placeholders found.
int planParagraph(const pugi::xml_node& paragraph, PackageKind kind, const NameIndex& names,
                  std::vector<NodeEdit>& edits)
{
    std::vector<pugi::xml_node> texts;
    collectText(paragraph, kind, false, texts);
    QString all;
    std::vector<qsizetype> starts;
    starts.reserve(texts.size() + 1);
    for (const pugi::xml_node& t : texts) {
        starts.push_back(all.size());
        all += QString::fromUtf8(t.value());
    }
    starts.push_back(all.size());

    static const QString open = QStringLiteral("<<");
    static const QString close = QStringLiteral(">>");
    std::vector<Match> matches;
    qsizetype from = 0;
    while (true) {
        const qsizetype begin = all.indexOf(open, from);
        if (begin < 0)
            break;
        const qsizetype end = all.indexOf(close, begin + 2);
        if (end < 0)
            break;
        // "<<<NOME>>" or "<<a <<NOME>>": the placeholder starts at the last "<<".
        const qsizetype inner = all.lastIndexOf(open, end - 2);
        const auto it = names.constFind(all.mid(inner + 2, end - inner - 2).toUpper());
        if (it != names.constEnd()) {
            matches.push_back({inner, end + 2, it.value()});
            from = end + 2;
        } else {
            from = inner + 2;
        }
    }
    if (matches.empty())
        return 0;

    std::size_t m = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const qsizetype b = starts[i];
        const qsizetype e = starts[i + 1];
        while (m < matches.size() && matches[m].end <= b)
            ++m;
        if (m == matches.size() || matches[m].begin >= e)
            continue;
        NodeEdit edit{texts[i], texts[i].value(), {}};
        QString literal;
        std::size_t k = m;
        for (qsizetype c = b; c < e; ++c) {
            while (k < matches.size() && matches[k].end <= c)
                ++k;
            if (k < matches.size() && c >= matches[k].begin) {
                if (c == matches[k].begin) {
                    if (!literal.isEmpty())
                        edit.pieces.push_back({std::exchange(literal, QString()), -1});
                    edit.pieces.push_back({QString(), matches[k].value});
                }
                continue;
            }
            literal += all[c];
        }
        if (!literal.isEmpty())
            edit.pieces.push_back({std::move(literal), -1});
        edits.push_back(std::move(edit));
    }
    return int(matches.size());
}

int planDocument(const pugi::xml_document& document, PackageKind kind, const NameIndex& names,
                 std::vector<NodeEdit>& edits)
{
    int replaced = 0;
    forEachParagraph(document, kind,
                     [&](const pugi::xml_node& p) { replaced += planParagraph(p, kind, names, edits); });
    return replaced;
}

// An attribute the replacement added, to be taken off again.
using AddedAttributes = std::vector<std::pair<pugi::xml_node, pugi::xml_attribute>>;

void applyEdits(const std::vector<NodeEdit>& edits, PackageKind kind, const PlaceholderValues& values,
                AddedAttributes* added)
{
    QString out;
    for (const NodeEdit& edit : edits) {
        out.clear();
        for (const Piece& piece : edit.pieces)
            out += piece.value < 0 ? piece.literal : values[std::size_t(piece.value)].second;
        pugi::xml_node node = edit.node;
        node.set_value(out.toUtf8().constData());
        // Word drops a run's leading and trailing blanks unless told to keep them.
        if (kind == PackageKind::Docx && !out.isEmpty() && (out.front().isSpace() || out.back().isSpace())) {
            pugi::xml_node run = node.parent();
            if (!run.attribute("xml:space")) {
                pugi::xml_attribute space = run.append_attribute("xml:space");
                space = "preserve";
                if (added)
                    added->emplace_back(run, space);
            }
        }
    }
}

// Puts the texts of a filled copy back as they were read, also when the
// copy's writing fails half-way.
class UndoEdits {
public:
    UndoEdits(const std::vector<NodeEdit>& edits, AddedAttributes& added)
        : m_edits(edits)
        , m_added(added)
    {
    }
    ~UndoEdits()
    {
        for (const NodeEdit& edit : m_edits) {
            pugi::xml_node node = edit.node;
            node.set_value(edit.original.c_str());
        }
        for (auto& [node, attribute] : m_added)
            node.remove_attribute(attribute);
        m_added.clear();
    }
    UndoEdits(const UndoEdits&) = delete;
    UndoEdits& operator=(const UndoEdits&) = delete;

private:
    const std::vector<NodeEdit>& m_edits;
    AddedAttributes& m_added;
};

bool isPart(const std::string& name, PackageKind kind)
{
    auto startsWith = [&](const char* prefix) { return name.rfind(prefix, 0) == 0; };
    auto endsWith = [&](const char* suffix) {
        const std::size_t n = std::strlen(suffix);
        return name.size() >= n && name.compare(name.size() - n, n, suffix) == 0;
    };
    if (kind == PackageKind::Odt)
        return name == "content.xml" || name == "styles.xml";
    return name == "word/document.xml" ||
           ((startsWith("word/header") || startsWith("word/footer")) && endsWith(".xml"));
}

class StringWriter : public pugi::xml_writer {
public:
    explicit StringWriter(std::string& out)
        : m_out(out)
    {
    }
    void write(const void* data, std::size_t size) override
    {
        m_out.append(static_cast<const char*>(data), size);
    }

private:
    std::string& m_out;
};

std::string serialize(const pugi::xml_document& document)
{
    std::string text;
    StringWriter writer(text);
    document.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return text;
}

struct ZipCloser {
    void operator()(zip_t* archive) const
    {
        if (archive)
            zip_discard(archive);
    }
};
using Zip = std::unique_ptr<zip_t, ZipCloser>;

struct SourceFreer {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using Source = std::unique_ptr<zip_source_t, SourceFreer>;

Zip openZip(const QString& path, int flags)
{
    int error = 0;
    Zip archive(zip_open(QFile::encodeName(path).constData(), flags, &error));
    return archive;
}

// A package held in memory. The source owns a copy: when an archive writes
// into it, libzip frees the buffer it started from.
Source memorySource(const QByteArray& bytes)
{
    void* copy = std::malloc(std::size_t(qMax<qsizetype>(bytes.size(), 1)));
    if (!copy)
        return nullptr;
    std::memcpy(copy, bytes.constData(), std::size_t(bytes.size()));
    zip_error_t error;
    zip_error_init(&error);
    Source source(zip_source_buffer_create(copy, zip_uint64_t(bytes.size()), 1, &error));
    zip_error_fini(&error);
    if (!source)
        std::free(copy);
    return source;
}

// The archive takes a reference of its own, so the source outlives it and
// holds what the archive writes when it closes.
Zip openMemoryZip(zip_source_t* source, int flags)
{
    zip_error_t error;
    zip_error_init(&error);
    Zip archive(source ? zip_open_from_source(source, flags, &error) : nullptr);
    zip_error_fini(&error);
    if (archive)
        zip_source_keep(source);
    return archive;
}

// The bytes an archive closed over the memory source wrote.
bool readSource(zip_source_t* source, QByteArray& bytes)
{
    if (zip_source_open(source) != 0)
        return false;
    bool read = zip_source_seek(source, 0, SEEK_END) == 0;
    const zip_int64_t size = read ? zip_source_tell(source) : -1;
    read = size >= 0 && zip_source_seek(source, 0, SEEK_SET) == 0;
    if (read) {
        bytes.resize(qsizetype(size));
        read = zip_source_read(source, bytes.data(), zip_uint64_t(size)) == size;
    }
    zip_source_close(source);
    return read;
}

} // namespace

struct TextDocument::Parts {
    struct Part {
        std::string name;
        pugi::xml_document document;
        // Replaced since it was read: only then is it written anew; the
        // others keep their stored (compressed) bytes.
        bool changed = false;
    };
    // The edits of saveFilledAs for one list of names, made once for all
    // the rows that give the same fields.
    struct Plan {
        std::vector<QString> names;
        std::vector<std::vector<NodeEdit>> edits; // one list a part
        int replaced = 0;
    };
    PackageKind kind = PackageKind::Odt;
    std::vector<std::unique_ptr<Part>> list;
    // The package as read: each copy is written from memory in one pass.
    QByteArray package;
    std::unique_ptr<Plan> plan;

    const Plan& planFor(const PlaceholderValues& values);
    // texts[i] is the new text of part i; nullopt: its stored entry stays.
    void write(const std::vector<std::optional<std::string>>& texts, const QString& target) const;
};

const TextDocument::Parts::Plan& TextDocument::Parts::planFor(const PlaceholderValues& values)
{
    const bool same = plan && plan->names.size() == values.size() &&
                      std::equal(values.begin(), values.end(), plan->names.begin(),
                                 [](const auto& value, const QString& name) { return value.first == name; });
    if (same)
        return *plan;
    auto fresh = std::make_unique<Plan>();
    fresh->names.reserve(values.size());
    for (const auto& value : values)
        fresh->names.push_back(value.first);
    const NameIndex names = nameIndex(values);
    fresh->edits.resize(list.size());
    for (std::size_t i = 0; i < list.size(); ++i)
        fresh->replaced += planDocument(list[i]->document, kind, names, fresh->edits[i]);
    plan = std::move(fresh);
    return *plan;
}

void TextDocument::Parts::write(const std::vector<std::optional<std::string>>& texts,
                                const QString& target) const
{
    const auto failed = [&target] {
        return Error(QStringLiteral("Não foi possível gravar o documento %1.").arg(target));
    };
    Source source = memorySource(package);
    Zip archive = openMemoryZip(source.get(), 0);
    if (!archive)
        throw failed();
    // libzip reads the buffers when it closes the archive; an entry left
    // alone is copied as it is stored, without being compressed again.
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!texts[i])
            continue;
        const zip_int64_t index = zip_name_locate(archive.get(), list[i]->name.c_str(), 0);
        zip_source_t* text = zip_source_buffer(archive.get(), texts[i]->data(), texts[i]->size(), 0);
        if (index < 0 || !text || zip_file_replace(archive.get(), zip_uint64_t(index), text, 0) != 0) {
            if (text)
                zip_source_free(text);
            throw failed();
        }
    }
    if (zip_close(archive.get()) != 0)
        throw failed();
    (void)archive.release();
    QByteArray bytes;
    if (!readSource(source.get(), bytes))
        throw failed();
    // A new file in place of an earlier one: a suite still showing the
    // earlier document keeps it whole, and the file system need not flush
    // a truncated file's blocks when it closes.
    QFile::remove(target);
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        file.close();
        file.remove();
        throw failed();
    }
}

bool isTextPackage(const QString& path)
{
    Zip archive = openZip(path, ZIP_RDONLY);
    return archive && (zip_name_locate(archive.get(), "word/document.xml", 0) >= 0 ||
                       zip_name_locate(archive.get(), "content.xml", 0) >= 0);
}

TextDocument::TextDocument(const QString& path)
    : m_path(path)
    , m_parts(std::make_unique<Parts>())
{
    if (!QFileInfo(path).isFile())
        throw Error(QStringLiteral("Arquivo não encontrado: %1").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível ler o documento %1.").arg(path));
    m_parts->package = file.readAll();
    file.close();
    Source source = memorySource(m_parts->package);
    Zip archive = openMemoryZip(source.get(), ZIP_RDONLY);
    if (!archive)
        throw Error(QStringLiteral("O arquivo %1 não é um documento ODT ou DOCX.").arg(path));
    if (zip_name_locate(archive.get(), "word/document.xml", 0) >= 0)
        m_parts->kind = PackageKind::Docx;
    else if (zip_name_locate(archive.get(), "content.xml", 0) >= 0)
        m_parts->kind = PackageKind::Odt;
    else
        throw Error(QStringLiteral("O arquivo %1 não é um documento ODT ou DOCX.").arg(path));

    const zip_int64_t entries = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < entries; ++i) {
        const char* entry = zip_get_name(archive.get(), zip_uint64_t(i), 0);
        if (!entry || !isPart(entry, m_parts->kind))
            continue;
        zip_stat_t stat;
        zip_stat_init(&stat);
        zip_file_t* file = nullptr;
        std::string data;
        bool read = zip_stat_index(archive.get(), zip_uint64_t(i), 0, &stat) == 0 &&
                    (stat.valid & ZIP_STAT_SIZE) &&
                    (file = zip_fopen_index(archive.get(), zip_uint64_t(i), 0)) != nullptr;
        if (read) {
            data.resize(std::size_t(stat.size));
            read = zip_fread(file, data.data(), stat.size) == zip_int64_t(stat.size);
        }
        if (file)
            zip_fclose(file);
        auto part = std::make_unique<Parts::Part>();
        part->name = entry;
        if (!read || !part->document.load_buffer(data.data(), data.size(), parseOptions, pugi::encoding_utf8))
            throw Error(
                QStringLiteral("O documento %1 está danificado (%2).").arg(path, QString::fromUtf8(entry)));
        m_parts->list.push_back(std::move(part));
    }
}

TextDocument::TextDocument(const TextDocument& other)
    : m_path(other.m_path)
    , m_parts(std::make_unique<Parts>())
{
    m_parts->kind = other.m_parts->kind;
    m_parts->package = other.m_parts->package;
    m_parts->list.reserve(other.m_parts->list.size());
    for (const auto& part : other.m_parts->list) {
        auto copy = std::make_unique<Parts::Part>();
        copy->name = part->name;
        copy->document.reset(part->document);
        copy->changed = part->changed;
        m_parts->list.push_back(std::move(copy));
    }
}

TextDocument::~TextDocument() = default;

PackageKind TextDocument::kind() const
{
    return m_parts->kind;
}

int TextDocument::replacePlaceholders(const PlaceholderValues& values)
{
    // The texts a plan was made of change here.
    m_parts->plan.reset();
    const NameIndex names = nameIndex(values);
    int replaced = 0;
    for (auto& part : m_parts->list) {
        std::vector<NodeEdit> edits;
        const int count = planDocument(part->document, m_parts->kind, names, edits);
        applyEdits(edits, m_parts->kind, values, nullptr);
        if (count > 0)
            part->changed = true;
        replaced += count;
    }
    return replaced;
}

int TextDocument::saveFilledAs(const PlaceholderValues& values, const QString& target)
{
    const Parts::Plan& plan = m_parts->planFor(values);
    std::vector<std::optional<std::string>> texts(m_parts->list.size());
    AddedAttributes added;
    for (std::size_t i = 0; i < m_parts->list.size(); ++i) {
        Parts::Part& part = *m_parts->list[i];
        const std::vector<NodeEdit>& edits = plan.edits[i];
        if (edits.empty()) {
            if (part.changed)
                texts[i] = serialize(part.document);
            continue;
        }
        UndoEdits undo(edits, added);
        applyEdits(edits, m_parts->kind, values, &added);
        texts[i] = serialize(part.document);
    }
    m_parts->write(texts, target);
    return plan.replaced;
}

QString TextDocument::text() const
{
    QStringList lines;
    for (const auto& part : m_parts->list)
        forEachParagraph(part->document, m_parts->kind, [&](const pugi::xml_node& p) {
            std::vector<pugi::xml_node> texts;
            collectText(p, m_parts->kind, false, texts);
            QString line;
            for (const pugi::xml_node& t : texts)
                line += QString::fromUtf8(t.value());
            lines << line;
        });
    return lines.join(u'\n');
}

void TextDocument::saveAs(const QString& target) const
{
    std::vector<std::optional<std::string>> texts(m_parts->list.size());
    for (std::size_t i = 0; i < m_parts->list.size(); ++i)
        if (m_parts->list[i]->changed)
            texts[i] = serialize(m_parts->list[i]->document);
    m_parts->write(texts, target);
}

QByteArray replacePlaceholdersInXml(const QByteArray& xml, PackageKind kind, const PlaceholderValues& values,
                                    int* replaced)
{
    pugi::xml_document document;
    if (!document.load_buffer(xml.constData(), std::size_t(xml.size()), parseOptions, pugi::encoding_utf8))
        throw Error(QStringLiteral("XML do documento inválido."));
    std::vector<NodeEdit> edits;
    const int count = planDocument(document, kind, nameIndex(values), edits);
    applyEdits(edits, kind, values, nullptr);
    if (replaced)
        *replaced = count;
    const std::string text = serialize(document);
    return QByteArray(text.data(), qsizetype(text.size()));
}

} // namespace office
