#include "platform/edoc/XmlSignature.h"

#include "platform/edoc/Canonical.h"
#include "platform/edoc/Error.h"
#include "platform/edoc/PugixmlEscapes.h"
#include "platform/edoc/WrittenText.h"
#include "platform/edoc/XmlBytes.h"
#include "platform/edoc/XmlOutput.h"

#include <QFile>
#include <QStringEncoder>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace edoc {

namespace {

constexpr char dsigNamespace[] = "http://www.w3.org/2000/09/xmldsig#";
constexpr char c14nAlgorithm[] = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";

struct FreeKey {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct FreeX509 {
    void operator()(X509* x) const { X509_free(x); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, FreeKey>;
using X509Ptr = std::unique_ptr<X509, FreeX509>;

struct SigningIdentity {
    KeyPtr key;
    X509Ptr certificate;
};

SigningIdentity openIdentity(const QByteArray& bytes, const QString& path, const QString& password)
{
    SigningIdentity id;
    {
        BIO* bio = BIO_new_mem_buf(bytes.constData(), int(bytes.size()));
        id.key.reset(PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr));
        BIO_free(bio);
        bio = BIO_new_mem_buf(bytes.constData(), int(bytes.size()));
        id.certificate.reset(PEM_read_bio_X509(bio, nullptr, nullptr, nullptr));
        BIO_free(bio);
    }
    if (!id.key || !id.certificate) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
        PKCS12* bundle = d2i_PKCS12(nullptr, &p, long(bytes.size()));
        EVP_PKEY* key = nullptr;
        X509* leaf = nullptr;
        const QByteArray secret = password.toUtf8();
        if (bundle && PKCS12_parse(bundle, secret.constData(), &key, &leaf, nullptr) == 1) {
            id.key.reset(key);
            id.certificate.reset(leaf);
        } else {
            EVP_PKEY_free(key);
            X509_free(leaf);
        }
        PKCS12_free(bundle);
    }
    // The password is not named: a wrong one and a damaged file read alike.
    if (!id.key || !id.certificate)
        throw Error(QStringLiteral("Certificado digital ilegível ou senha incorreta: %1").arg(path));
    if (EVP_PKEY_get_base_id(id.key.get()) != EVP_PKEY_RSA)
        throw Error(QStringLiteral("O certificado digital não tem uma chave RSA para assinar: %1").arg(path));
    return id;
}

SigningIdentity shared(const SigningIdentity& id)
{
    EVP_PKEY_up_ref(id.key.get());
    X509_up_ref(id.certificate.get());
    return {KeyPtr(id.key.get()), X509Ptr(id.certificate.get())};
}

// The file's key and certificate. The identity opened last by the thread is
// kept, under a digest of the file's bytes and the password: a PKCS#12
// bundle derives its keys over thousands of hash rounds, which cost more than
// signing a batch, and the same certificate signs one batch after another.
SigningIdentity readIdentity(const QString& path, const QString& password)
{
    if (path.isEmpty())
        throw Error(QStringLiteral("Caminho do certificado digital não configurado."));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Certificado digital não encontrado: %1").arg(path));
    const QByteArray bytes = file.readAll();
    const QByteArray secret = password.toUtf8();
    const QByteArray size = QByteArray::number(bytes.size()) + ':';
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestSize = 0;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    const bool hashed = EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) == 1 &&
                        EVP_DigestUpdate(ctx, size.constData(), std::size_t(size.size())) == 1 &&
                        EVP_DigestUpdate(ctx, bytes.constData(), std::size_t(bytes.size())) == 1 &&
                        EVP_DigestUpdate(ctx, secret.constData(), std::size_t(secret.size())) == 1 &&
                        EVP_DigestFinal_ex(ctx, digest, &digestSize) == 1;
    EVP_MD_CTX_free(ctx);
    const QByteArray key(reinterpret_cast<const char*>(digest), hashed ? int(digestSize) : 0);
    struct Opened {
        QByteArray key;
        SigningIdentity id;
    };
    thread_local Opened last;
    if (!key.isEmpty() && key == last.key)
        return shared(last.id);
    SigningIdentity id = openIdentity(bytes, path, password);
    if (!key.isEmpty())
        last = {key, shared(id)};
    return id;
}

QByteArray sha1(std::string_view bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha1(), nullptr);
    return QByteArray(reinterpret_cast<const char*>(digest), int(size));
}

void algorithm(pugi::xml_node parent, const char* name, const char* uri)
{
    parent.append_child(name).append_attribute("Algorithm").set_value(uri);
}

// Parsed in place: `bytes` holds the document's text as long as it lives.
void parseInto(pugi::xml_document& document, QByteArray& bytes)
{
    if (!document.load_buffer_inplace(bytes.data(), std::size_t(bytes.size()), pugi::parse_default,
                                      pugi::encoding_utf8))
        throw Error(QStringLiteral("XML da NF-e mal formado."));
}

// The text as UTF-8 in a buffer each thread keeps from one batch to the next
// (its megabytes taken fresh from the system each time cost more than the
// conversion), parsed in place; the document lives no longer than the next
// call of the same thread. The buffer's start, where the names' offsets count from.
const char* parseReused(pugi::xml_document& document, const QString& xml)
{
    thread_local std::string bytes;
    QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const std::size_t needed = std::size_t(encoder.requiredSpace(xml.size()));
    constexpr std::size_t kept = 64 << 20;
    if (bytes.size() < needed || bytes.size() > std::max(kept, 2 * needed))
        std::string(needed, '\0').swap(bytes);
    char* end = encoder.appendToBuffer(bytes.data(), xml);
    if (!document.load_buffer_inplace(bytes.data(), std::size_t(end - bytes.data()), pugi::parse_default,
                                      pugi::encoding_utf8))
        throw Error(QStringLiteral("XML da NF-e mal formado."));
    return bytes.data();
}

// The documents named `name` of a batch, or the document itself.
std::vector<pugi::xml_node> documentsNamed(const pugi::xml_document& document, const char* name)
{
    std::vector<pugi::xml_node> list;
    const pugi::xml_node root = document.document_element();
    if (std::string_view(root.name()) == name)
        list.push_back(root);
    else
        for (pugi::xml_node n = root.child(name); n; n = n.next_sibling(name))
            list.push_back(n);
    return list;
}

std::vector<pugi::xml_node> nfeDocuments(const pugi::xml_document& document)
{
    return documentsNamed(document, "NFe");
}

} // namespace

namespace {

// What signs the documents of one kind (named in the messages) over their
// information group: the key, and the certificate as KeyInfo carries it.
class Signer {
public:
    Signer(const SigningIdentity& id, const char* information, const QString& kind)
        : m_id(id)
        , m_information(information)
        , m_kind(kind)
    {
        unsigned char* der = nullptr;
        const int derSize = i2d_X509(id.certificate.get(), &der);
        m_certificate = QByteArray(reinterpret_cast<const char*>(der), derSize).toBase64();
        OPENSSL_free(der);
    }

    // The document's information group; an edoc::Error when it has none with an Id.
    pugi::xml_node informationOf(const pugi::xml_node& item) const
    {
        const pugi::xml_node info = item.child(m_information);
        if (!info || *info.attribute("Id").value() == '\0')
            throw Error(QStringLiteral("%1 sem o grupo %2 identificado: não é possível assinar.")
                            .arg(m_kind, QString::fromLatin1(m_information)));
        return info;
    }

    // The document's signature, over `canonical` (its information group's
    // canonical form), in place of every one it had: an old one left beside
    // the new would be the one a reader checks.
    pugi::xml_node sign(pugi::xml_node item, const pugi::xml_node& info, std::string_view canonical)
    {
        const char* reference = info.attribute("Id").value();
        while (item.remove_child("Signature")) {
        }
        const QByteArray digest = sha1(canonical).toBase64();

        pugi::xml_node signature = item.append_child("Signature");
        signature.append_attribute("xmlns").set_value(dsigNamespace);
        pugi::xml_node signedInfo = signature.append_child("SignedInfo");
        algorithm(signedInfo, "CanonicalizationMethod", c14nAlgorithm);
        algorithm(signedInfo, "SignatureMethod", "http://www.w3.org/2000/09/xmldsig#rsa-sha1");
        pugi::xml_node ref = signedInfo.append_child("Reference");
        ref.append_attribute("URI").set_value((std::string("#") + reference).c_str());
        pugi::xml_node transforms = ref.append_child("Transforms");
        algorithm(transforms, "Transform", "http://www.w3.org/2000/09/xmldsig#enveloped-signature");
        algorithm(transforms, "Transform", c14nAlgorithm);
        algorithm(ref, "DigestMethod", "http://www.w3.org/2000/09/xmldsig#sha1");
        ref.append_child("DigestValue").text().set(digest.constData());

        canonicalInto(m_signedBytes, signedInfo);
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        std::size_t size = 0;
        const auto* bytes = reinterpret_cast<const unsigned char*>(m_signedBytes.data());
        bool ok = EVP_DigestSignInit(ctx, nullptr, EVP_sha1(), nullptr, m_id.key.get()) == 1 &&
                  EVP_DigestSign(ctx, nullptr, &size, bytes, m_signedBytes.size()) == 1;
        std::vector<unsigned char> value(size);
        ok = ok && EVP_DigestSign(ctx, value.data(), &size, bytes, m_signedBytes.size()) == 1;
        EVP_MD_CTX_free(ctx);
        if (!ok)
            throw Error(QStringLiteral("Falha ao assinar a %1 %2 com o certificado digital.")
                            .arg(m_kind, QString::fromUtf8(reference)));
        signature.append_child("SignatureValue")
            .text()
            .set(QByteArray(reinterpret_cast<const char*>(value.data()), int(size)).toBase64().constData());
        signature.append_child("KeyInfo")
            .append_child("X509Data")
            .append_child("X509Certificate")
            .text()
            .set(m_certificate.constData());
        return signature;
    }

private:
    const SigningIdentity& m_id;
    const char* m_information;
    const QString& m_kind;
    QByteArray m_certificate;
    std::string m_signedBytes;
};

bool isSignature(const pugi::xml_node& n)
{
    return n.type() == pugi::node_element && std::string_view(n.name()) == "Signature";
}

// How many signatures the document holds.
int signatureCount(const pugi::xml_node& document)
{
    int n = 0;
    for (pugi::xml_node c = document.first_child(); c; c = c.next_sibling())
        n += isSignature(c);
    return n;
}

// Writes the batch's text and signs each document as the walk reaches it:
// its information group is written and put in canonical form in one pass.
class SigningWriter : public XmlElementWriter {
public:
    SigningWriter(Signer& signer, const std::vector<pugi::xml_node>& documents, XmlOutput& canonical)
        : m_signer(signer)
        , m_documents(documents)
        , m_canonical(canonical)
    {
    }

    std::size_t signedCount() const { return m_signed; }

    Result write(XmlOutput& out, const pugi::xml_node& element) override
    {
        if (m_signed == m_documents.size() || element != m_documents[m_signed])
            return Result::NotMine;
        const pugi::xml_node info = m_signer.informationOf(element);
        const PugixmlPlain& p = pugixmlPlain();
        const PugixmlEscapes& e = pugixmlEscapes();
        out.put('<');
        out.put(std::string_view(pugixmlName(element.name())));
        for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
            out.put(' ');
            out.put(std::string_view(pugixmlName(a.name())));
            out.put("=\"", 2);
            out.escape(a.value(), p.attribute, e.attribute);
            out.put('"');
        }
        if (*element.value())
            return Result::Refused;
        out.put('>');
        for (pugi::xml_node c = element.first_child(); c; c = c.next_sibling()) {
            if (isSignature(c))
                continue;
            if (c == info) {
                m_canonical.clear();
                if (!writeWithCanonical(out, m_canonical, info))
                    return Result::Refused;
            } else if (!writeXmlNode(out, c, this)) {
                return Result::Refused;
            }
        }
        const pugi::xml_node signature = m_signer.sign(element, info, m_canonical.bytes());
        ++m_signed;
        if (!writeXmlNode(out, signature))
            return Result::Refused;
        out.put("</", 2);
        out.put(std::string_view(pugixmlName(element.name())));
        out.put('>');
        return Result::Written;
    }

private:
    Signer& m_signer;
    const std::vector<pugi::xml_node>& m_documents;
    XmlOutput& m_canonical;
    std::size_t m_signed = 0;
};

// The documents from `first` on signed in the tree, and the tree written
// (by pugixml when it holds a node the writers here do not write).
QString signRest(pugi::xml_document& parsed, const std::vector<pugi::xml_node>& documents, std::size_t first,
                 Signer& signer)
{
    std::string bytes;
    for (std::size_t i = first; i < documents.size(); ++i) {
        const pugi::xml_node info = signer.informationOf(documents[i]);
        canonicalInto(bytes, info);
        signer.sign(documents[i], info, bytes);
    }
    return xmlText(parsed);
}

// The documents signed in a text that is already what pugixml writes
// (WrittenText.h): the text comes back with each document's old signature
// cut out and its new one before its end tag, and its information group's
// canonical form read from the text, not the tree. The first document not
// yours to sign so (an element the outline misses, which a parse in place
// never gives): its number.
std::size_t signWritten(QString& result, const QString& xml, const char* base,
                        const std::vector<WrittenElement>& outline,
                        const std::vector<pugi::xml_node>& documents, Signer& signer)
{
    thread_local std::string canonical;
    thread_local std::string signatureBuffer;
    const auto written = [&](const pugi::xml_node& n) {
        return writtenElementAt(outline, std::size_t(n.name() - base));
    };
    result.reserve(xml.size() + qsizetype(documents.size()) * 4096);
    qsizetype at = 0;
    for (std::size_t i = 0; i < documents.size(); ++i) {
        const pugi::xml_node info = signer.informationOf(documents[i]);
        const pugi::xml_node replaced = documents[i].child("Signature");
        const WrittenElement* document = written(documents[i]);
        const WrittenElement* information = written(info);
        const WrittenElement* old = replaced ? written(replaced) : nullptr;
        // Two old signatures or more are cut out of the tree instead.
        if (!document || !information || (replaced && !old) || signatureCount(documents[i]) > 1) {
            result.append(QStringView(xml).sliced(at));
            return i;
        }
        const QStringView content = QStringView(xml).sliced(
            information->contentStart, information->contentEnd - information->contentStart);
        if (!canonicalFromWritten(canonical, info, content))
            canonicalInto(canonical, info);
        if (old) {
            result.append(QStringView(xml).sliced(at, old->start - at));
            at = old->end;
        }
        const pugi::xml_node signature = signer.sign(documents[i], info, canonical);
        XmlOutput out(signatureBuffer);
        writeXmlNode(out, signature);
        result.append(QStringView(xml).sliced(at, document->contentEnd - at));
        at = document->contentEnd;
        result.append(QString::fromUtf8(out.bytes().data(), qsizetype(out.bytes().size())));
    }
    result.append(QStringView(xml).sliced(at));
    return documents.size();
}

// The name of an element of a written text.
QStringView writtenName(const QString& xml, const WrittenElement& e)
{
    const QStringView tag = QStringView(xml).sliced(e.start + 1, e.contentStart - e.start - 1);
    qsizetype n = 0;
    while (n < tag.size() && tag[n] != u' ' && tag[n] != u'>' && tag[n] != u'/')
        ++n;
    return tag.first(n);
}

// Where a document of a written text and what it holds that signing reads
// or cuts out: its information group and its first old signature (-1: none),
// and how many it holds.
struct WrittenDocument {
    std::size_t document;
    int information = -1;
    int signature = -1;
    int signatures = 0;
};

// The documents named `document` of a written text's outline (down to depth 3),
// with their first child named `information` and first child "Signature".
std::vector<WrittenDocument> writtenDocuments(const QString& xml, const std::vector<WrittenElement>& outline,
                                              QStringView document, QStringView information)
{
    std::vector<WrittenDocument> found;
    const bool single = writtenName(xml, outline.front()) == document;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const int depth = outline[i].depth;
        if (single ? depth != 1 : depth != 2 || writtenName(xml, outline[i]) != document)
            continue;
        WrittenDocument d{i};
        for (std::size_t c = i + 1; c < outline.size() && outline[c].depth > depth; ++c) {
            if (outline[c].depth != depth + 1)
                continue;
            const QStringView name = writtenName(xml, outline[c]);
            if (d.information < 0 && name == information) {
                d.information = int(c);
            } else if (name == u"Signature") {
                if (d.signature < 0)
                    d.signature = int(c);
                ++d.signatures;
            }
        }
        found.push_back(d);
    }
    return found;
}

// The start tags signing reads (the top element's, each document's and its
// information group's) as a document of their own, closed in turn: pugixml
// reads their names, attributes and namespaces as in the whole text, which
// need not be parsed.
bool parseSkeleton(pugi::xml_document& skeleton, const QString& xml,
                   const std::vector<WrittenElement>& outline, const std::vector<WrittenDocument>& documents)
{
    const QStringView text(xml);
    const auto startTag = [&](const WrittenElement& e) {
        return text.sliced(e.start, e.contentStart - e.start);
    };
    QString tags;
    const WrittenElement& top = outline.front();
    const bool single = documents.size() == 1 && documents.front().document == 0;
    if (!single)
        tags += startTag(top);
    for (const WrittenDocument& d : documents) {
        const WrittenElement& e = outline[d.document];
        tags += startTag(e);
        if (d.information >= 0) {
            const WrittenElement& info = outline[std::size_t(d.information)];
            tags += startTag(info);
            if (info.contentStart != info.end)
                tags += u"</" + writtenName(xml, info) + u'>';
        }
        tags += u"</" + writtenName(xml, e) + u'>';
    }
    if (!single)
        tags += u"</" + writtenName(xml, top) + u'>';
    thread_local QByteArray bytes;
    bytes = tags.toUtf8();
    return bool(skeleton.load_buffer_inplace(bytes.data(), std::size_t(bytes.size()), pugi::parse_default,
                                             pugi::encoding_utf8));
}

// The documents of a written text signed without parsing the text: the
// tree holds only the skeleton's start tags, each information group's
// canonical form is read from the text. False, with nothing signed, when
// the text is one this does not take (no documents, a content it cannot put
// in canonical form): the whole text is then parsed.
bool signWithoutParse(QString& result, const QString& xml, const std::vector<WrittenElement>& outline,
                      const char* document, const char* information, Signer& signer)
{
    const std::vector<WrittenDocument> documents =
        writtenDocuments(xml, outline, QString::fromLatin1(document), QString::fromLatin1(information));
    if (documents.empty())
        return false;
    for (const WrittenDocument& d : documents)
        if (d.signatures > 1)
            return false; // cut out of the parsed text instead
    pugi::xml_document skeleton;
    if (!parseSkeleton(skeleton, xml, outline, documents))
        return false;
    const std::vector<pugi::xml_node> nodes = documentsNamed(skeleton, document);
    if (nodes.size() != documents.size())
        return false;
    thread_local std::string canonical;
    thread_local std::vector<std::string> canonicals;
    canonicals.resize(documents.size());
    for (std::size_t i = 0; i < documents.size(); ++i) {
        const pugi::xml_node info = signer.informationOf(nodes[i]);
        const WrittenElement& e = outline[std::size_t(documents[i].information)];
        const QStringView content = QStringView(xml).sliced(e.contentStart, e.contentEnd - e.contentStart);
        if (!canonicalFromWritten(canonicals[i], info, content))
            return false;
    }
    thread_local std::string signatureBuffer;
    result.reserve(xml.size() + qsizetype(documents.size()) * 4096);
    qsizetype at = 0;
    for (std::size_t i = 0; i < documents.size(); ++i) {
        const WrittenElement& d = outline[documents[i].document];
        if (documents[i].signature >= 0) {
            const WrittenElement& old = outline[std::size_t(documents[i].signature)];
            result.append(QStringView(xml).sliced(at, old.start - at));
            at = old.end;
        }
        const pugi::xml_node signature = signer.sign(nodes[i], signer.informationOf(nodes[i]), canonicals[i]);
        XmlOutput out(signatureBuffer);
        writeXmlNode(out, signature);
        result.append(QStringView(xml).sliced(at, d.contentEnd - at));
        at = d.contentEnd;
        result.append(QString::fromUtf8(out.bytes().data(), qsizetype(out.bytes().size())));
    }
    result.append(QStringView(xml).sliced(at));
    return true;
}

// Each document of the kind signed over its information group (the
// enveloped signature the authority reads); `kind` names it in the messages.
QString signDocuments(const QString& xml, const QString& certificatePath, const QString& password,
                      const char* document, const char* information, const QString& kind)
{
    const SigningIdentity id = readIdentity(certificatePath, password);
    thread_local std::vector<WrittenElement> outline;
    const bool asWritten = isPugixmlWritten(xml, 3, outline);
    if (asWritten) {
        Signer signer(id, information, kind);
        QString result;
        if (signWithoutParse(result, xml, outline, document, information, signer))
            return result;
    }
    pugi::xml_document parsed;
    const char* base = parseReused(parsed, xml);
    const std::vector<pugi::xml_node> documents = documentsNamed(parsed, document);
    if (documents.empty())
        throw Error(QStringLiteral("O XML não contém nenhuma %1 para assinar.").arg(kind));
    Signer signer(id, information, kind);
    if (asWritten) {
        QString result;
        const std::size_t signedCount = signWritten(result, xml, base, outline, documents, signer);
        if (signedCount == documents.size())
            return result;
        return signRest(parsed, documents, signedCount, signer);
    }

    thread_local std::string textBuffer;
    thread_local std::string canonicalBuffer;
    XmlOutput out(textBuffer);
    XmlOutput canonical(canonicalBuffer);
    out.put("<?xml version=\"1.0\"?>", 21);
    SigningWriter writer(signer, documents, canonical);
    bool written = true;
    for (pugi::xml_node n = parsed.first_child(); n && written; n = n.next_sibling())
        written = writeXmlNode(out, n, &writer);
    if (written)
        return xmlTextOrPugixml(out.bytes(), parsed);
    return signRest(parsed, documents, writer.signedCount(), signer);
}

} // namespace

QString signNfeDocuments(const QString& xml, const QString& certificatePath, const QString& password)
{
    return signDocuments(xml, certificatePath, password, "NFe", "infNFe", QStringLiteral("NF-e"));
}

QString signCteDocument(const QString& xml, const QString& certificatePath, const QString& password)
{
    return signDocuments(xml, certificatePath, password, "CTe", "infCte", QStringLiteral("CT-e"));
}

QString signMdfeDocuments(const QString& xml, const QString& certificatePath, const QString& password)
{
    return signDocuments(xml, certificatePath, password, "MDFe", "infMDFe", QStringLiteral("MDF-e"));
}

QString signEnveloped(const QString& xml, const QString& certificatePath, const QString& password,
                      const char* document, const char* information, const QString& kind)
{
    return signDocuments(xml, certificatePath, password, document, information, kind);
}

QString verifyNfeSignatures(const QString& xml)
{
    pugi::xml_document document;
    QByteArray text = xml.toUtf8();
    try {
        parseInto(document, text);
    } catch (const Error& e) {
        return e.message();
    }
    const std::vector<pugi::xml_node> documents = nfeDocuments(document);
    if (documents.empty())
        return QStringLiteral("nenhuma NF-e");
    for (pugi::xml_node nfe : documents) {
        const pugi::xml_node info = nfe.child("infNFe");
        const QString id = QString::fromUtf8(info.attribute("Id").value());
        const pugi::xml_node signature = nfe.child("Signature");
        if (!signature)
            return id + QStringLiteral(": sem assinatura");
        const pugi::xml_node signedInfo = signature.child("SignedInfo");
        const pugi::xml_node ref = signedInfo.child("Reference");
        if (QString::fromUtf8(ref.attribute("URI").value()) != u'#' + id)
            return id + QStringLiteral(": a referência não é o infNFe");
        const QByteArray digest = sha1(canonicalXml(info).toStdString()).toBase64();
        if (digest != QByteArray(ref.child("DigestValue").text().get()))
            return id + QStringLiteral(": o resumo do infNFe não confere");
        const QByteArray der = QByteArray::fromBase64(
            QByteArray(signature.child("KeyInfo").child("X509Data").child("X509Certificate").text().get()));
        const auto* p = reinterpret_cast<const unsigned char*>(der.constData());
        X509Ptr certificate(d2i_X509(nullptr, &p, long(der.size())));
        if (!certificate)
            return id + QStringLiteral(": certificado ilegível");
        const QByteArray value =
            QByteArray::fromBase64(QByteArray(signature.child("SignatureValue").text().get()));
        const std::string signedBytes = canonicalXml(signedInfo).toStdString();
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        const bool ok = EVP_DigestVerifyInit(ctx, nullptr, EVP_sha1(), nullptr,
                                             X509_get0_pubkey(certificate.get())) == 1 &&
                        EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(value.constData()),
                                         std::size_t(value.size()),
                                         reinterpret_cast<const unsigned char*>(signedBytes.data()),
                                         signedBytes.size()) == 1;
        EVP_MD_CTX_free(ctx);
        if (!ok)
            return id + QStringLiteral(": a assinatura não confere");
    }
    return {};
}

} // namespace edoc
