/*
 * Checks XML bytes against the XSD of a document kind, using libxml2 with schemas read from Qt
 * resources, and returns the first error as text, or an empty result when the document validates.
 * The public checks parse the bytes into a tree, may add signatures to it in memory, and run it
 * through a Validation, which takes the compiled schema from a per-process cache. A FirstError
 * travels through parsing and validation, and an ErrorScope directs libxml2's messages on the
 * thread into it. initialise must run before libxml2 is asked for a schema, because it installs
 * the loader that serves the resource files.
 */
#include "platform/edoc/SchemaValidation.h"

#include <QFile>
#include <QRegularExpression>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>

#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace edoc {

namespace {

// The schemas live in the library's resources under this folder; libxml2
// asks for them (and for what they include) by this made-up absolute path,
// which the entity loader below serves. What else libxml2 is asked to load
// goes to the loader it had; the checks here never ask it for anything else
// (no DTD, no entity of a document is loaded).
constexpr char schemaRoot[] = "/korda-edoc-schemas/";
constexpr char resourceRoot[] = ":/edoc/schemas/";

// Ties a kind to its schema. Only unsignedBatchError compares root; the other checks leave the
// document element to the schema itself.
struct KindSchema {
    SchemaKind kind;
    const char* file; // package folder and file
    const char* root; // the document element
};

// Looked up by kind, not by position, so each kind needs its own row. The array's size also sets
// the number of cache slots in loadedSchema. Two kinds may share a root, as CteRodo and MdfeRodo
// do.
constexpr std::array kindSchemas{
    KindSchema{SchemaKind::Nfe, "nfe-4.00/nfe_v4.00.xsd", "NFe"},
    KindSchema{SchemaKind::NfeEnvi, "nfe-4.00/enviNFe_v4.00.xsd", "enviNFe"},
    KindSchema{SchemaKind::NfeRetEnvi, "nfe-4.00/retEnviNFe_v4.00.xsd", "retEnviNFe"},
    KindSchema{SchemaKind::NfeConsReci, "nfe-4.00/consReciNFe_v4.00.xsd", "consReciNFe"},
    KindSchema{SchemaKind::NfeRetConsReci, "nfe-4.00/retConsReciNFe_v4.00.xsd", "retConsReciNFe"},
    KindSchema{SchemaKind::NfeProc, "nfe-4.00/procNFe_v4.00.xsd", "nfeProc"},
    KindSchema{SchemaKind::NfeConsSit, "nfe-4.00/consSitNFe_v4.00.xsd", "consSitNFe"},
    KindSchema{SchemaKind::NfeRetConsSit, "nfe-4.00/retConsSitNFe_v4.00.xsd", "retConsSitNFe"},
    KindSchema{SchemaKind::NfeConsStat, "nfe-4.00/consStatServ_v4.00.xsd", "consStatServ"},
    KindSchema{SchemaKind::NfeRetConsStat, "nfe-4.00/retConsStatServ_v4.00.xsd", "retConsStatServ"},
    KindSchema{SchemaKind::NfeInut, "nfe-4.00/inutNFe_v4.00.xsd", "inutNFe"},
    KindSchema{SchemaKind::NfeRetInut, "nfe-4.00/retInutNFe_v4.00.xsd", "retInutNFe"},
    KindSchema{SchemaKind::Cte, "cte-4.00/cte_v4.00.xsd", "CTe"},
    KindSchema{SchemaKind::CteRet, "cte-4.00/retCTe_v4.00.xsd", "retCTe"},
    KindSchema{SchemaKind::CteProc, "cte-4.00/procCTe_v4.00.xsd", "cteProc"},
    KindSchema{SchemaKind::CteEvento, "cte-4.00/eventoCTe_v4.00.xsd", "eventoCTe"},
    KindSchema{SchemaKind::CteRetEvento, "cte-4.00/retEventoCTe_v4.00.xsd", "retEventoCTe"},
    KindSchema{SchemaKind::CteProcEvento, "cte-4.00/procEventoCTe_v4.00.xsd", "procEventoCTe"},
    KindSchema{SchemaKind::CteRodo, "cte-4.00/cteModalRodoviario_v4.00.xsd", "rodo"},
    KindSchema{SchemaKind::CteConsSit, "cte-4.00/consSitCTe_v4.00.xsd", "consSitCTe"},
    KindSchema{SchemaKind::CteRetConsSit, "cte-4.00/retConsSitCTe_v4.00.xsd", "retConsSitCTe"},
    KindSchema{SchemaKind::CteConsStat, "cte-4.00/consStatServCTe_v4.00.xsd", "consStatServCTe"},
    KindSchema{SchemaKind::CteRetConsStat, "cte-4.00/retConsStatServCTe_v4.00.xsd", "retConsStatServCTe"},
    KindSchema{SchemaKind::CteEvCanc, "cte-4.00/evCancCTe_v4.00.xsd", "evCancCTe"},
    KindSchema{SchemaKind::CteEvPrestDesacordo, "cte-4.00/evPrestDesacordo_v4.00.xsd", "evPrestDesacordo"},
    KindSchema{SchemaKind::Mdfe, "mdfe-3.00/mdfe_v3.00.xsd", "MDFe"},
    KindSchema{SchemaKind::MdfeEnvi, "mdfe-3.00/enviMDFe_v3.00.xsd", "enviMDFe"},
    KindSchema{SchemaKind::MdfeRetEnvi, "mdfe-3.00/retEnviMDFe_v3.00.xsd", "retEnviMDFe"},
    KindSchema{SchemaKind::MdfeRet, "mdfe-3.00/retMDFe_v3.00.xsd", "retMDFe"},
    KindSchema{SchemaKind::MdfeProc, "mdfe-3.00/procMDFe_v3.00.xsd", "mdfeProc"},
    KindSchema{SchemaKind::MdfeEvento, "mdfe-3.00/eventoMDFe_v3.00.xsd", "eventoMDFe"},
    KindSchema{SchemaKind::MdfeRetEvento, "mdfe-3.00/retEventoMDFe_v3.00.xsd", "retEventoMDFe"},
    KindSchema{SchemaKind::MdfeProcEvento, "mdfe-3.00/procEventoMDFe_v3.00.xsd", "procEventoMDFe"},
    KindSchema{SchemaKind::MdfeRodo, "mdfe-3.00/mdfeModalRodoviario_v3.00.xsd", "rodo"},
    KindSchema{SchemaKind::MdfeConsSit, "mdfe-3.00/consSitMDFe_v3.00.xsd", "consSitMDFe"},
    KindSchema{SchemaKind::MdfeRetConsSit, "mdfe-3.00/retConsSitMDFe_v3.00.xsd", "retConsSitMDFe"},
    KindSchema{SchemaKind::MdfeConsStat, "mdfe-3.00/consStatServMDFe_v3.00.xsd", "consStatServMDFe"},
    KindSchema{SchemaKind::MdfeRetConsStat, "mdfe-3.00/retConsStatServMDFe_v3.00.xsd", "retConsStatServMDFe"},
    KindSchema{SchemaKind::MdfeEvCanc, "mdfe-3.00/evCancMDFe_v3.00.xsd", "evCancMDFe"},
    KindSchema{SchemaKind::MdfeEvEnc, "mdfe-3.00/evEncMDFe_v3.00.xsd", "evEncMDFe"},
    KindSchema{SchemaKind::MdfeEvIncCondutor, "mdfe-3.00/evIncCondutorMDFe_v3.00.xsd", "evIncCondutorMDFe"},
};

const KindSchema& schemaOf(SchemaKind kind)
{
    for (const KindSchema& entry : kindSchemas)
        if (entry.kind == kind)
            return entry;
    return kindSchemas.front(); // every kind is listed
}

// The schema files read from the resources, kept while the process lives:
// libxml2 reads them in place.
std::mutex filesMutex;
std::map<std::string, QByteArray>& schemaFiles()
{
    static std::map<std::string, QByteArray> files;
    return files;
}

// Returns the file's bytes, or null when the resource cannot be opened; a failed open is not
// remembered, so the next request tries again. The pointer stays valid after the lock is released,
// because std::map does not move its nodes on insertion and nothing here erases or replaces an
// entry. The lock also covers the read, so two threads cannot load the same file twice.
const QByteArray* schemaFile(const std::string& relative)
{
    const std::lock_guard lock(filesMutex);
    auto& files = schemaFiles();
    auto found = files.find(relative);
    if (found == files.end()) {
        QFile file(QString::fromLatin1(resourceRoot) + QString::fromStdString(relative));
        if (!file.open(QIODevice::ReadOnly))
            return nullptr;
        found = files.emplace(relative, file.readAll()).first;
    }
    return &found->second;
}

xmlExternalEntityLoader previousLoader = nullptr;

// Serves libxml2's request for a URL: a path under schemaRoot comes from the resources, anything
// else goes to the earlier loader with its arguments unchanged. Null tells libxml2 that the load
// failed.
xmlParserInputPtr loadEntity(const char* url, const char* id, xmlParserCtxtPtr context)
{
    const std::size_t rootLength = std::strlen(schemaRoot);
    if (url == nullptr || std::strncmp(url, schemaRoot, rootLength) != 0)
        return previousLoader != nullptr ? previousLoader(url, id, context) : nullptr;
    // Cuts off the made-up root: /korda-edoc-schemas/nfe-4.00/nfe_v4.00.xsd becomes
    // nfe-4.00/nfe_v4.00.xsd, which schemaFile opens as :/edoc/schemas/nfe-4.00/nfe_v4.00.xsd.
    const QByteArray* bytes = schemaFile(std::string(url + rootLength));
    if (bytes == nullptr)
        return nullptr;
    xmlParserInputBufferPtr buffer =
        xmlParserInputBufferCreateMem(bytes->constData(), int(bytes->size()), XML_CHAR_ENCODING_NONE);
    if (buffer == nullptr)
        return nullptr;
    xmlParserInputPtr input = xmlNewIOInputStream(context, buffer, XML_CHAR_ENCODING_NONE);
    if (input == nullptr) {
        xmlFreeParserInputBuffer(buffer);
        return nullptr;
    }
    // The file's own name, so that what it includes resolves beside it.
    input->filename = reinterpret_cast<const char*>(xmlStrdup(reinterpret_cast<const xmlChar*>(url)));
    return input;
}

void initialise()
{
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        // The old loader has to be fetched before the new one is set. In the other order
        // previousLoader would be loadEntity itself, and a URL outside schemaRoot would make it
        // call itself without end.
        previousLoader = xmlGetExternalEntityLoader();
        xmlSetExternalEntityLoader(loadEntity);
    });
}

// The first error libxml2 reports, as the clerk reads it.
struct FirstError {
    QString text;
    // Has the shape of libxml2's structured error handler; data is the FirstError given at
    // registration. Warnings are dropped, and once a text is held, later errors leave it
    // unchanged.
    static void collect(void* data, xmlErrorPtr error)
    {
        auto* self = static_cast<FirstError*>(data);
        if (error == nullptr || error->level < XML_ERR_ERROR || !self->text.isEmpty())
            return;
        QString message = QString::fromUtf8(error->message).trimmed();
        // Only the namespaces: a pattern's own braces ("[0-9]{8}") stay.
        static const QRegularExpression namespaceUri(QStringLiteral("\\{[A-Za-z][A-Za-z0-9+.-]*:[^{}]*\\}"));
        // With a namespace written as {urn:x}, the message Element '{urn:x}cNF' becomes Element
        // 'cNF'. The expression asks for a letter after the brace and a colon further on, so {8}
        // and {1,60} do not match.
        message.remove(namespaceUri);
        // The message is put in last, so a percent sign within it is not taken for a place marker.
        // When libxml2 gives no line, the prefix is left out.
        self->text = error->line > 0 ? QStringLiteral("Linha %1: %2").arg(error->line).arg(message) : message;
    }
};

// libxml2's structured error handler of this thread, set while one check
// runs and put back after it.
class ErrorScope {
public:
    // Saves the handler and its context before replacing them, so scopes can nest: the one in
    // loadedSchema opens inside a Validation's and gives it back at its end. The sink must outlive
    // the scope, because libxml2 keeps its bare address.
    explicit ErrorScope(FirstError& sink)
        : m_previous(xmlStructuredError)
        , m_previousContext(xmlStructuredErrorContext)
    {
        xmlSetStructuredErrorFunc(&sink, FirstError::collect);
    }
    ~ErrorScope() { xmlSetStructuredErrorFunc(m_previousContext, m_previous); }
    ErrorScope(const ErrorScope&) = delete;
    ErrorScope& operator=(const ErrorScope&) = delete;

private:
    xmlStructuredErrorFunc m_previous;
    void* m_previousContext;
};

struct LoadedSchema {
    std::once_flag once;
    xmlSchemaPtr schema = nullptr;
    QString error;
};

// Compiles the kind's schema on its first use and hands back the same slot afterwards. The slots
// are static and their schemas are kept, so the reference and its schema pointer last as long as
// the process. A failed load is remembered too: call_once does not run again, and later checks get
// the stored error.
LoadedSchema& loadedSchema(SchemaKind kind)
{
    static std::array<LoadedSchema, kindSchemas.size()> loaded;
    std::size_t index = 0;
    while (index + 1 < kindSchemas.size() && kindSchemas[index].kind != kind)
        ++index;
    LoadedSchema& entry = loaded[index];
    std::call_once(entry.once, [&] {
        initialise();
        const std::string path = std::string(schemaRoot) + schemaOf(kind).file;
        // Declared before the scope, so the handler is put back before the text it writes to is
        // destroyed.
        FirstError failure;
        const ErrorScope scope(failure);
        xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(path.c_str());
        if (parser != nullptr) {
            xmlSchemaSetParserStructuredErrors(parser, FirstError::collect, &failure);
            entry.schema = xmlSchemaParse(parser);
            xmlSchemaFreeParserCtxt(parser);
        }
        if (entry.schema == nullptr)
            entry.error =
                QStringLiteral("O esquema %1 não pôde ser lido: %2").arg(schemaFileName(kind), failure.text);
    });
    return entry;
}

using DocumentPtr = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

// The document as libxml2 reads it for the check: no network, no DTD, no
// entity substituted.
DocumentPtr parse(const QByteArray& xml, FirstError& failure)
{
    DocumentPtr none(nullptr, &xmlFreeDoc);
    if (xml.trimmed().isEmpty()) {
        failure.text = QStringLiteral("O XML está vazio.");
        return none;
    }
    const ErrorScope scope(failure);
    // Without XML_PARSE_RECOVER a document that is not well-formed gives null. XML_PARSE_NOCDATA
    // makes CDATA sections plain text nodes, and XML_PARSE_BIG_LINES keeps line numbers above
    // 65535 for the Linha prefix.
    DocumentPtr document(xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr,
                                       XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                                           XML_PARSE_BIG_LINES | XML_PARSE_NOCDATA),
                         &xmlFreeDoc);
    if (document == nullptr && failure.text.isEmpty())
        failure.text = QStringLiteral("O XML não pôde ser lido.");
    // The authorities' documents declare no DTD; one here could only bring
    // entities, which are never expanded.
    if (document != nullptr && xmlGetIntSubset(document.get()) != nullptr) {
        failure.text = QStringLiteral("O XML declara um DOCTYPE, que os documentos fiscais não admitem.");
        return none;
    }
    return document;
}

// Checks the whole document, or one element of it, against the kind's schema.
class Validation {
public:
    // When the schema or the context is missing, m_context stays null and m_error holds the
    // reason, which document and element then return. Errors of a first schema load go to
    // loadedSchema's own collector, not to failure.
    Validation(SchemaKind kind, FirstError& failure)
        : m_kind(kind)
        , m_failure(failure)
        , m_scope(failure)
    {
        LoadedSchema& loaded = loadedSchema(kind);
        if (loaded.schema == nullptr) {
            m_error = loaded.error;
            return;
        }
        m_context = xmlSchemaNewValidCtxt(loaded.schema);
        if (m_context == nullptr)
            m_error = QStringLiteral("Sem memória para validar o XML.");
        else
            xmlSchemaSetValidStructuredErrors(m_context, FirstError::collect, &failure);
    }
    // The context is freed in the body, while m_scope still holds the handler; the members are
    // destroyed only after it.
    ~Validation()
    {
        if (m_context != nullptr)
            xmlSchemaFreeValidCtxt(m_context);
    }
    Validation(const Validation&) = delete;
    Validation& operator=(const Validation&) = delete;

    QString document(xmlDocPtr document)
    {
        return result(m_context ? xmlSchemaValidateDoc(m_context, document) : -1);
    }
    // Takes this element as the root of the check, so an NFe inside an enviNFe is judged by the
    // NFe schema alone and its parent is not looked at.
    QString element(xmlNodePtr element)
    {
        return result(m_context ? xmlSchemaValidateOneElement(m_context, element) : -1);
    }

private:
    // The code decides, not the text: 0 is valid, a positive value is a schema error and -1 an
    // internal failure. m_error comes first, because without a context the code is -1 and tells
    // nothing of the cause. A refusal that left no message gets a general one, so it cannot look
    // like success.
    QString result(int code)
    {
        if (!m_error.isEmpty())
            return m_error;
        if (code != 0 && m_failure.text.isEmpty())
            m_failure.text =
                QStringLiteral("O XML não confere com o esquema %1.").arg(schemaFileName(m_kind));
        return code == 0 ? QString() : m_failure.text;
    }

    SchemaKind m_kind;
    FirstError& m_failure;
    ErrorScope m_scope;
    xmlSchemaValidCtxtPtr m_context = nullptr;
    QString m_error;
};

QString validate(xmlDocPtr document, SchemaKind kind, FirstError& failure)
{
    Validation validation(kind, failure);
    return validation.document(document);
}

// Compares the local name only: prefix and namespace are not looked at. The node type is tested
// first because text and comment nodes have names too.
bool named(xmlNodePtr node, const char* name)
{
    return node->type == XML_ELEMENT_NODE &&
           std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

constexpr char dsigNamespace[] = "http://www.w3.org/2000/09/xmldsig#";

// The documents the components sign: an enveloped signature over their
// information group.
bool isSignable(xmlNodePtr node)
{
    for (const char* name : {"NFe", "CTe", "MDFe", "eventoCTe", "eventoMDFe", "inutNFe"})
        if (named(node, name))
            return true;
    return false;
}

bool hasSignature(xmlNodePtr node)
{
    for (xmlNodePtr child = node->children; child != nullptr; child = child->next)
        if (named(child, "Signature"))
            return true;
    return false;
}

xmlNodePtr addChild(xmlNodePtr parent, xmlNsPtr ns, const char* name, const char* algorithm = nullptr)
{
    xmlNodePtr child = xmlNewChild(parent, ns, reinterpret_cast<const xmlChar*>(name), nullptr);
    if (algorithm != nullptr)
        xmlNewProp(child, reinterpret_cast<const xmlChar*>("Algorithm"),
                   reinterpret_cast<const xmlChar*>(algorithm));
    return child;
}

void setText(xmlNodePtr node, const char* text)
{
    xmlNodeAddContent(node, reinterpret_cast<const xmlChar*>(text));
}

// A signature of the signer's shape over the element's info child, whose
// values are placeholders: the schema checks its form, not its content.
void addPlaceholderSignature(xmlNodePtr signable)
{
    // With a null namespace libxml2 gives the child its parent's, here that of the fiscal
    // document. The signature's own can be declared only once the element exists, since xmlNewNs
    // attaches the declaration to it; the null prefix makes it the default namespace.
    xmlNodePtr signature =
        xmlNewChild(signable, nullptr, reinterpret_cast<const xmlChar*>("Signature"), nullptr);
    xmlNsPtr ns = xmlNewNs(signature, reinterpret_cast<const xmlChar*>(dsigNamespace), nullptr);
    xmlSetNs(signature, ns);
    xmlNodePtr signedInfo = addChild(signature, ns, "SignedInfo");
    addChild(signedInfo, ns, "CanonicalizationMethod", "http://www.w3.org/TR/2001/REC-xml-c14n-20010315");
    addChild(signedInfo, ns, "SignatureMethod", "http://www.w3.org/2000/09/xmldsig#rsa-sha1");
    xmlNodePtr reference = addChild(signedInfo, ns, "Reference");
    xmlNewProp(reference, reinterpret_cast<const xmlChar*>("URI"),
               reinterpret_cast<const xmlChar*>("#assinatura"));
    xmlNodePtr transforms = addChild(reference, ns, "Transforms");
    addChild(transforms, ns, "Transform", "http://www.w3.org/2000/09/xmldsig#enveloped-signature");
    addChild(transforms, ns, "Transform", "http://www.w3.org/TR/2001/REC-xml-c14n-20010315");
    addChild(reference, ns, "DigestMethod", "http://www.w3.org/2000/09/xmldsig#sha1");
    setText(addChild(reference, ns, "DigestValue"), "AAAA");
    setText(addChild(signature, ns, "SignatureValue"), "AAAA");
    setText(addChild(addChild(addChild(signature, ns, "KeyInfo"), ns, "X509Data"), ns, "X509Certificate"),
            "AAAA");
}

// Either the node itself is signable, or its direct children are looked at. In an enviNFe with one
// signed and one unsigned NFe, only the second gets a signature. Other children pass untouched,
// and the caller's bytes do not change, since only the parsed tree is edited.
void addPlaceholderSignatures(xmlNodePtr node)
{
    if (isSignable(node)) {
        if (!hasSignature(node))
            addPlaceholderSignature(node);
        return;
    }
    // The batch's documents are its children; nothing signable lies deeper.
    for (xmlNodePtr child = node->children; child != nullptr; child = child->next)
        if (isSignable(child) && !hasSignature(child))
            addPlaceholderSignature(child);
}

} // namespace

QString schemaFileName(SchemaKind kind)
{
    const QString file = QString::fromLatin1(schemaOf(kind).file);
    return file.mid(file.indexOf(QLatin1Char('/')) + 1);
}

namespace {

// The whole document checked, the signatures to come first given their
// placeholders when `unsignedDocument`.
QString documentError(const QByteArray& xml, SchemaKind kind, bool unsignedDocument)
{
    initialise();
    FirstError failure;
    const DocumentPtr document = parse(xml, failure);
    if (document == nullptr)
        return failure.text;
    if (xmlNodePtr root = xmlDocGetRootElement(document.get()); root != nullptr && unsignedDocument)
        addPlaceholderSignatures(root);
    return validate(document.get(), kind, failure);
}

} // namespace

QString schemaError(const QByteArray& xml, SchemaKind kind)
{
    return documentError(xml, kind, false);
}

QString unsignedSchemaError(const QByteArray& xml, SchemaKind kind)
{
    return documentError(xml, kind, true);
}

BatchError unsignedBatchError(const QByteArray& xml, SchemaKind kind)
{
    initialise();
    FirstError failure;
    const DocumentPtr document = parse(xml, failure);
    if (document == nullptr)
        return {-1, failure.text};
    xmlNodePtr root = xmlDocGetRootElement(document.get());
    if (root == nullptr)
        return {-1, QStringLiteral("O XML não tem elemento.")};
    addPlaceholderSignatures(root);
    // One context and one collector serve the whole batch. That works because the loop stops at
    // the first refusal, so no text of an earlier document is left to be reported for a later one.
    Validation validation(kind, failure);
    if (named(root, schemaOf(kind).root)) {
        QString error = validation.element(root);
        return error.isEmpty() ? BatchError{} : BatchError{0, std::move(error)};
    }
    // Counts only the children named as the kind's root. In an enviNFe with idLote, indSinc and
    // three NFe, a refusal of the second NFe gives index 1. With no such child the result is the
    // same as when all validate.
    int index = 0;
    for (xmlNodePtr child = root->children; child != nullptr; child = child->next) {
        if (!named(child, schemaOf(kind).root))
            continue;
        QString error = validation.element(child);
        if (!error.isEmpty())
            return {index, std::move(error)};
        ++index;
    }
    return {};
}

} // namespace edoc
