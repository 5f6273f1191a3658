/*
 * Turns a SoapRecord of arguments into a SOAP envelope, posts it and fills another record from the
 * reply. Both directions run on the record's own fields(): it hands its members in wire order to a
 * Writer, which appends elements, or to a Reader, which looks them up by local name. Nested
 * records and list entries get a Writer or Reader of their own, while one Prefixes object is
 * shared by the Writers of an envelope so that namespace declarations gather on its root.
 * Malformed replies, faults and bad values all leave readResult() as an Error with its message
 * masked.
 */
#include "platform/net/NetError.h"
#include "platform/net/Secrets.h"
#include "platform/net/SoapClient.h"
#include "platform/net/SoapXml.h"

#include <QLocale>
#include <QVarLengthArray>

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace net {

namespace {

constexpr char envelopeNamespace[] = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr char instanceNamespace[] = "http://www.w3.org/2001/XMLSchema-instance";
constexpr char schemaNamespace[] = "http://www.w3.org/2001/XMLSchema";
// What a required date-time without value is written as: the zero date of
// the module's dates.
constexpr char zeroDateTime[] = "1899-12-30T00:00:00.000Z";

void setText(pugi::xml_node node, const QString& text)
{
    node.text().set(text.toUtf8().constData());
}

void setNil(pugi::xml_node node)
{
    // The xsi prefix is bound on the envelope element by SoapClient::envelope(); in a tree without
    // that declaration the attribute's prefix would be undefined.
    node.append_attribute("xsi:nil") = "true";
}

// The prefixes of the namespaces an envelope uses besides the service's,
// declared on the envelope as they first appear.
class Prefixes {
public:
    Prefixes(pugi::xml_node declaringNode, QString serviceNamespace)
        : m_node(declaringNode)
        , m_service(std::move(serviceNamespace))
    {
    }
    // The element name of a member in that namespace ("q1:Name"), valid
    // until the next call; the service's namespace is the operation
    // element's default one.
    const char* qualified(const QString& uri, const char* name)
    {
        // An unprefixed name falls under the xmlns that envelope() puts on the operation element,
        // so members of the service's namespace need no prefix.
        if (uri.isEmpty() || same(uri, m_service))
            return name;
        std::size_t index = 0;
        while (index < m_uris.size() && !same(m_uris[index].uri, uri))
            ++index;
        if (index == m_uris.size()) {
            // The prefix follows from the position in m_uris: the first foreign namespace becomes
            // "q1", the second "q2". Entries are never removed or reordered, so a prefix keeps its
            // meaning throughout the envelope.
            const QByteArray prefix = 'q' + QByteArray::number(qsizetype(index + 1));
            m_uris.push_back({uri, prefix + ':'});
            const QByteArray attribute = "xmlns:" + prefix;
            // The declaration can be added while the body is already being filled, because the
            // tree is serialized only at the end.
            m_node.append_attribute(attribute.constData()) = uri.toUtf8().constData();
        }
        // One buffer for every name: an envelope writes thousands.
        m_name = m_uris[index].prefix;
        m_name += name;
        return m_name.c_str();
    }

private:
    // The namespaces come from one place, so the same text is mostly the
    // same string.
    static bool same(const QString& a, const QString& b) { return a.constData() == b.constData() || a == b; }

    struct Uri {
        QString uri;
        QByteArray prefix; // "q1:"
    };
    pugi::xml_node m_node;
    QString m_service;
    std::vector<Uri> m_uris;
    std::string m_name;
};

// Writes a record's members as the children of its element.
class Writer final : public SoapFields {
public:
    // With null prefixes, every element is written under its bare name, whatever namespace was
    // announced.
    Writer(pugi::xml_node parent, Prefixes* prefixes)
        : m_parent(parent)
        , m_prefixes(prefixes)
    {
    }

    void inNamespace(const QString& uri) override
    {
        // Skips the assignment when both strings already share their data; m_namespace reads the
        // same either way.
        if (!m_namespace.isSharedWith(uri))
            m_namespace = uri;
    }

    void field(const char* name, SoapForm form, SoapText& value) override
    {
        // Only an Optional text is left out when unassigned. Required and Nillable ones are
        // written as an empty element, not as xsi:nil.
        if (form == SoapForm::Optional && !value.assigned())
            return;
        setText(child(name), value.value());
    }
    // Plain numbers and booleans have no unassigned state, so the form is ignored and the element
    // is always written.
    void field(const char* name, SoapForm, std::int32_t& value) override { number(name, value); }
    void field(const char* name, SoapForm, std::int16_t& value) override { number(name, value); }
    void field(const char* name, SoapForm, std::uint8_t& value) override { number(name, value); }
    void field(const char* name, SoapForm, bool& value) override
    {
        child(name).text().set(value ? "true" : "false");
    }
    void field(const char* name, SoapForm form, SoapDecimalValue& value) override
    {
        // A value is written whatever the form. Without one, Nillable gives xsi:nil, Required
        // gives "0" and Optional gives no element at all.
        if (value)
            setText(child(name), value->text());
        else if (form == SoapForm::Nillable)
            setNil(child(name));
        else if (form == SoapForm::Required)
            child(name).text().set("0");
    }
    void field(const char* name, SoapForm form, SoapDateTimeValue& value) override
    {
        if (value)
            setText(child(name), soapDateTimeText(*value));
        else if (form == SoapForm::Nillable)
            setNil(child(name));
        else if (form == SoapForm::Required)
            child(name).text().set(zeroDateTime);
    }
    void field(const char* name, SoapForm form, SoapListBase& value) override
    {
        // A Required list that was never assigned still gets its element, empty. In the other
        // forms an unassigned list is omitted, while one resized to zero entries is written empty.
        if (form != SoapForm::Required && !value.assigned())
            return;
        pugi::xml_node list = child(name);
        for (std::size_t i = 0; i < value.size(); ++i) {
            // An entry is named after its type, in that type's namespace.
            SoapRecord& entry = value.at(i);
            // The qualified name may point into the buffer that all Writers of the envelope share.
            // append_child() copies it before write() descends and overwrites that buffer, so the
            // pointer must not be kept across the nested call.
            write(list.append_child(qualifiedName(entry.typeNamespace(), entry.typeName())), entry);
        }
    }
    void field(const char* name, SoapForm form, SoapChildBase& value) override
    {
        // Called on a null record, Required leaves a bare empty element: child() is called there
        // just for appending it. Optional writes nothing.
        if (SoapRecord* record = value.get())
            write(child(name), *record);
        else if (form == SoapForm::Nillable)
            setNil(child(name));
        else if (form == SoapForm::Required)
            child(name);
    }
    void field(const char* name, SoapForm, SoapRecord& value) override { write(child(name), value); }

    // These members are governed by their own has-value state, not by the form: without a value
    // there is no element, even for Required.
    void field(const char* name, SoapForm, SoapOptionalInt64& value) override { optionalNumber(name, value); }
    void field(const char* name, SoapForm, SoapOptionalInt32& value) override { optionalNumber(name, value); }
    void field(const char* name, SoapForm, SoapOptionalInt16& value) override { optionalNumber(name, value); }
    void field(const char* name, SoapForm, SoapOptionalUInt8& value) override { optionalNumber(name, value); }
    void field(const char* name, SoapForm, SoapOptionalBool& value) override
    {
        if (value)
            child(name).text().set(*value ? "true" : "false");
    }
    void field(const char* name, SoapForm, SoapOptionalDouble& value) override
    {
        if (!value)
            return;
        const double v = *value;
        // XML Schema spells the special values NaN, INF and -INF, which differs from Qt's own text
        // for them. Other values use the shortest digits that read back to the same double, so 0.1
        // goes out as "0.1".
        const QString text = std::isnan(v)   ? QStringLiteral("NaN")
                             : std::isinf(v) ? (v > 0 ? QStringLiteral("INF") : QStringLiteral("-INF"))
                                             : QString::number(v, 'g', QLocale::FloatingPointShortest);
        setText(child(name), text);
    }

    void write(pugi::xml_node element, SoapRecord& record)
    {
        // The new Writer starts with no namespace, so a nested record's members count as the
        // service's until its fields() calls inNamespace(). The namespace of the enclosing record
        // is not inherited, and it is unchanged when control returns there.
        Writer w(element, m_prefixes);
        record.fields(w);
    }
    // Entry point for envelope(), which has no Writer yet; the instance overload passes on the
    // prefixes it already holds.
    static void write(pugi::xml_node element, SoapRecord& record, Prefixes* prefixes)
    {
        Writer w(element, prefixes);
        record.fields(w);
    }

private:
    pugi::xml_node child(const char* name)
    {
        if (m_namespace.isEmpty())
            return m_parent.append_child(name);
        return m_parent.append_child(qualifiedName(m_namespace, name));
    }
    const char* qualifiedName(const QString& uri, const char* name)
    {
        return m_prefixes ? m_prefixes->qualified(uri, name) : name;
    }
    template <class T> void number(const char* name, T value)
    {
        // Widening to long long also makes a std::uint8_t go out as a number: 65 is written "65",
        // not "A".
        child(name).text().set(static_cast<long long>(value));
    }
    template <class T> void optionalNumber(const char* name, const std::optional<T>& value)
    {
        if (value)
            child(name).text().set(static_cast<long long>(*value));
    }

    pugi::xml_node m_parent;
    Prefixes* m_prefixes;
    QString m_namespace;
};

// Compares only the part after the colon, so "xsi:nil", "i:nil" and "nil" all match. The first
// match decides, and nil="false" means the element has a value.
bool isNil(const pugi::xml_node& node)
{
    // Any prefix the peer bound to the schema-instance namespace.
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        const char* colon = std::strrchr(a.name(), ':');
        if (std::strcmp(colon ? colon + 1 : a.name(), "nil") == 0)
            return a.as_bool();
    }
    return false;
}

// Gives an empty string for an element without text, so callers that must tell nil from empty have
// to ask isNil() first.
QString textOf(const pugi::xml_node& node)
{
    return QString::fromUtf8(node.child_value());
}

// Reads a record's members from its element; a member the element leaves
// out keeps its default.
class Reader final : public SoapFields {
public:
    explicit Reader(pugi::xml_node element)
        : m_element(element)
    {
        // Text nodes must be skipped: the reply is parsed with blank text kept, so indentation
        // between elements shows up as siblings. The names are stored as bare pointers, so the
        // parsed document has to outlive the Reader.
        for (pugi::xml_node n = element.first_child(); n; n = n.next_sibling())
            if (n.type() == pugi::node_element)
                m_children.push_back({soapxml::localName(n), n});
    }

    void field(const char* name, SoapForm, SoapText& value) override
    {
        // A nil text stays unassigned, as an absent one.
        if (const pugi::xml_node n = child(name); n && !isNil(n))
            value.set(textOf(n));
    }
    // These have no nil state: an absent element keeps the default, but one that is present must
    // hold a valid number, so an empty one throws.
    void field(const char* name, SoapForm, std::int32_t& value) override { number(name, value); }
    void field(const char* name, SoapForm, std::int16_t& value) override { number(name, value); }
    void field(const char* name, SoapForm, std::uint8_t& value) override { number(name, value); }
    void field(const char* name, SoapForm, bool& value) override
    {
        if (const pugi::xml_node n = child(name))
            value = boolean(n, name);
    }
    void field(const char* name, SoapForm, SoapDecimalValue& value) override
    {
        // Three outcomes: an absent element keeps the current value, a nil one clears it, and any
        // other must parse or fromText() throws.
        if (const pugi::xml_node n = child(name)) {
            if (isNil(n))
                value.reset();
            else
                value = SoapDecimal::fromText(textOf(n));
        }
    }
    void field(const char* name, SoapForm, SoapDateTimeValue& value) override
    {
        if (const pugi::xml_node n = child(name)) {
            if (isNil(n)) {
                value.reset();
                return;
            }
            // The result is in UTC; an offset in the text shifts the instant and is then dropped.
            const QDateTime d = soapDateTimeFromText(textOf(n));
            if (!d.isValid())
                throw invalid(name, textOf(n));
            value = d;
        }
    }
    void field(const char* name, SoapForm, SoapOptionalInt64& value) override { optionalNumber(name, value); }
    void field(const char* name, SoapForm, SoapOptionalInt32& value) override { optionalNumber(name, value); }
    void field(const char* name, SoapForm, SoapOptionalInt16& value) override { optionalNumber(name, value); }
    void field(const char* name, SoapForm, SoapOptionalUInt8& value) override { optionalNumber(name, value); }
    void field(const char* name, SoapForm, SoapOptionalBool& value) override
    {
        const pugi::xml_node n = child(name);
        if (!n || isNil(n))
            return;
        value = boolean(n, name);
    }
    void field(const char* name, SoapForm, SoapOptionalDouble& value) override
    {
        const pugi::xml_node n = child(name);
        if (!n || isNil(n))
            return;
        const QString t = textOf(n).trimmed();
        // The Schema spellings are matched exactly, before the general conversion, and INF takes
        // its sign from the factor 1 or -1.
        if (t == u"INF" || t == u"-INF" || t == u"NaN") {
            value = t == u"NaN" ? std::numeric_limits<double>::quiet_NaN()
                                : (t == u"INF" ? 1 : -1) * std::numeric_limits<double>::infinity();
            return;
        }
        bool ok = false;
        const double v = t.toDouble(&ok);
        if (!ok)
            throw invalid(name, t);
        value = v;
    }
    void field(const char* name, SoapForm, SoapListBase& value) override
    {
        const pugi::xml_node list = child(name);
        if (!list)
            return;
        // Each child element becomes an entry whatever its name. Since append() is what marks the
        // list, an element without entries leaves it unassigned, and entries already held stay in
        // front of the new ones.
        for (pugi::xml_node n = list.first_child(); n; n = n.next_sibling())
            if (n.type() == pugi::node_element)
                read(n, value.append());
    }
    void field(const char* name, SoapForm, SoapChildBase& value) override
    {
        if (const pugi::xml_node n = child(name); n && !isNil(n))
            read(n, value.create());
    }
    void field(const char* name, SoapForm, SoapRecord& value) override
    {
        if (const pugi::xml_node n = child(name))
            read(n, value);
    }

    // The record drives the lookup, so elements it does not ask for are ignored without error.
    static void read(pugi::xml_node element, SoapRecord& record)
    {
        Reader r(element);
        record.fields(r);
    }

private:
    // Returns the Error instead of throwing it, so the throw stands at the call site. The text
    // quotes the reply's value; readResult() masks the message afterwards.
    static Error invalid(const char* name, const QString& text)
    {
        return Error(QStringLiteral("Resposta SOAP com valor inválido em %1: '%2'")
                         .arg(QString::fromUtf8(name), text));
    }
    static bool boolean(const pugi::xml_node& n, const char* name)
    {
        const QString t = textOf(n).trimmed();
        // Only the four xs:boolean spellings pass; "True" or an empty text throws.
        if (t != u"true" && t != u"false" && t != u"1" && t != u"0")
            throw invalid(name, t);
        return t == u"true" || t == u"1";
    }
    template <class T> void optionalNumber(const char* name, std::optional<T>& value)
    {
        const pugi::xml_node n = child(name);
        if (!n || isNil(n))
            return;
        // Parsed into a local first, so a text that throws leaves the member as it was.
        T v{};
        parse(n, name, v);
        value = v;
    }
    template <class T> void number(const char* name, T& value)
    {
        if (const pugi::xml_node n = child(name))
            parse(n, name, value);
    }
    template <class T> static void parse(const pugi::xml_node& n, const char* name, T& value)
    {
        bool ok = false;
        const QString t = textOf(n).trimmed();
        const qlonglong v = t.toLongLong(&ok);
        // The range is checked before narrowing: "300" for a std::uint8_t throws, where a bare
        // cast would store 44. For 64-bit members the limits always hold and toLongLong() itself
        // reports overflow through ok.
        if (!ok || v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
            throw invalid(name, t);
        value = static_cast<T>(v);
    }

    // The child of that local name. Members come in the order the elements
    // do, so the search starts after the last one found.
    pugi::xml_node child(const char* name)
    {
        const std::size_t count = std::size_t(m_children.size());
        for (std::size_t k = 0; k < count; ++k) {
            // Wraps round, so members out of order are still found, only more slowly. With
            // elements A and C, after A m_next is 1; asking for B tests C and A, fails and leaves
            // m_next alone, and C is then found at once. With no children the loop is not entered,
            // so the modulo never divides by zero.
            const std::size_t i = (m_next + k) % count;
            const Child& c = m_children[qsizetype(i)];
            if (c.name[0] == name[0] && std::strcmp(c.name, name) == 0) {
                m_next = i + 1;
                return c.node;
            }
        }
        // An empty node tests false, which is how the field() overloads recognize an absent
        // member.
        return {};
    }

    struct Child {
        const char* name;
        pugi::xml_node node;
    };
    pugi::xml_node m_element;
    // Up to 32 children are held inside the Reader itself; more move to the heap.
    QVarLengthArray<Child, 32> m_children;
    std::size_t m_next = 0;
};

// Collects the output of pugixml's save(), which may arrive in several pieces, hence the append.
struct ByteWriter final : pugi::xml_writer {
    QByteArray bytes;
    void write(const void* data, size_t size) override
    {
        bytes.append(static_cast<const char*>(data), static_cast<qsizetype>(size));
    }
};

} // namespace

SoapClient SoapClient::documentLiteral(QUrl endpoint, QString serviceNamespace, QString actionPattern,
                                       HttpClient http)
{
    SoapClient client(std::move(endpoint), std::move(serviceNamespace), std::move(http));
    client.m_actionPattern = std::move(actionPattern);
    return client;
}

// Without a pattern the action is namespace, '#' and operation: "urn:a" and "Get" give
// "urn:a#Get". Otherwise every placeholder in a copy of the pattern is replaced, so the client's
// own pattern stays reusable.
QString SoapClient::soapAction(const QString& operation) const
{
    if (m_actionPattern.isEmpty())
        return m_namespace + u'#' + operation;
    QString action = m_actionPattern;
    return action.replace(QStringLiteral("%operationName%"), operation);
}

// The arguments are non-const because fields() hands out mutable references; the Writer only reads
// them. Their members become direct children of the operation element, and the record's own
// typeName() is not written.
QByteArray SoapClient::envelope(const QString& operation, SoapRecord& arguments) const
{
    pugi::xml_document document;
    // save() puts in a default declaration only when the document has none, so this node is what
    // states the encoding.
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "utf-8";
    pugi::xml_node envelope = document.append_child("soap:Envelope");
    envelope.append_attribute("xmlns:soap") = envelopeNamespace;
    envelope.append_attribute("xmlns:xsi") = instanceNamespace;
    envelope.append_attribute("xmlns:xsd") = schemaNamespace;
    pugi::xml_node element = envelope.append_child("soap:Body").append_child(operation.toUtf8().constData());
    element.append_attribute("xmlns") = m_namespace.toUtf8().constData();
    Prefixes prefixes(envelope, m_namespace);
    Writer::write(element, arguments, &prefixes);
    ByteWriter out;
    // Raw format adds no indentation or line breaks between elements.
    document.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    return out.bytes;
}

void SoapClient::call(const QString& operation, SoapRecord& arguments, SoapRecord& result) const
{
    // Stored before the post, so the request remains available when the post or the reading of its
    // reply throws. Each call overwrites it.
    m_lastRequest = envelope(operation, arguments);
    // The hook runs on the finished envelope; an exception from it ends the call before anything
    // is sent.
    if (m_beforeExecute)
        m_beforeExecute(m_lastRequest);
    // SOAP 1.1 carries the action as a quoted string, so the quotes are part of the value.
    const QByteArray action = '"' + soapAction(operation).toUtf8() + '"';
    const QByteArray answer = post(m_lastRequest, "text/xml; charset=utf-8", action, m_http.secrets());
    readResult(operation, answer, result);
}

void SoapClient::readResult(const QString& operation, const QByteArray& answer, SoapRecord& result) const
{
    try {
        pugi::xml_document document;
        // A text of blanks is a value too.
        const pugi::xml_parse_result parsed = document.load_buffer(
            answer.constData(), answer.size(), pugi::parse_default | pugi::parse_ws_pcdata);
        if (!parsed)
            throw Error(
                QStringLiteral("Resposta SOAP inválida: %1").arg(QString::fromUtf8(parsed.description())));
        const pugi::xml_node body = soapxml::child(soapxml::child(document, "Envelope"), "Body");
        if (!body)
            throw Error(QStringLiteral("Resposta SOAP sem corpo."));
        // Tested before the response element, because a fault comes in its place; the caller then
        // gets the service's own message instead of the one for a reply without result.
        if (const pugi::xml_node fault = soapxml::child(body, "Fault"))
            throw Error(textOf(soapxml::child(fault, "faultstring")));
        // The wrapper is expected under the operation's name plus "Response": "Get" looks for
        // "GetResponse".
        const pugi::xml_node response =
            soapxml::child(body, (operation + QStringLiteral("Response")).toUtf8().constData());
        if (!response)
            throw Error(QStringLiteral("Resposta SOAP sem resultado."));
        // The first element inside the wrapper is the result, whatever its name. An empty wrapper
        // is no error and leaves the result record untouched.
        if (const pugi::xml_node value = soapxml::firstElement(response))
            Reader::read(value, result);
    } catch (const Error& e) {
        // Messages can quote the fault text or a member's value from the reply, so they are masked
        // here, in one place; status and body are carried over.
        throw Error(maskSecrets(e.message(), m_http.secrets()), e.status(), e.body());
    }
}

} // namespace net
