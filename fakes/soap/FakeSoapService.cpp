/*
 * Parses incoming SOAP envelopes into calls that a test can query by element path, and answers
 * them from a queue of scripted replies or a default. Call::of keeps the raw body, and each query
 * parses it anew and walks the path through find, so a call can be copied and kept without holding
 * on to an XML tree. respond records the call, runs the hook, and then picks and writes the
 * answer. The order matters, since the hook may still change what is answered.
 */
#include "fakes/soap/FakeSoapService.h"

#include "fakes/docmanager/SoapFakeXml.h"

#include <QRegularExpression>

#include <pugixml.hpp>

#include <cstring>

namespace fakes {

namespace {

using soap::child;
using soap::escaped;
using soap::localName;

// The namespace an element's name is in, from the declarations on it and
// its ancestors.
QString namespaceOf(pugi::xml_node node)
{
    const char* name = node.name();
    const char* colon = std::strrchr(name, ':');
    // The prefix decides which declaration to look for: "a:Id" needs "xmlns:a", while a plain "Id"
    // needs "xmlns".
    const QByteArray attribute =
        colon ? "xmlns:" + QByteArray(name, static_cast<qsizetype>(colon - name)) : QByteArray("xmlns");
    // Climbing from the element itself makes the nearest declaration win, as XML scoping requires.
    // Without one the result is empty.
    for (pugi::xml_node n = node; n; n = n.parent())
        if (const pugi::xml_attribute a = n.attribute(attribute.constData()))
            return QString::fromUtf8(a.value());
    return {};
}

// The operation's element of a parsed envelope.
pugi::xml_node operationOf(const pugi::xml_document& document)
{
    return child(child(child(document, "Envelope"), "Body"), nullptr);
}

// Walks the path one step at a time from the operation's element. The nodes it returns point into
// the caller's document, which must therefore outlive them. A malformed body, an unreadable step
// or a missing element gives an empty list.
QList<pugi::xml_node> find(const QByteArray& body, pugi::xml_document& document, const QString& elementPath)
{
    QList<pugi::xml_node> current;
    if (!document.load_buffer(body.constData(), body.size(), pugi::parse_default | pugi::parse_ws_pcdata))
        return current;
    // This is the starting point, so an empty path names the operation's element itself.
    current.append(operationOf(document));
    // Splits "Entrega[2]" into the name "Entrega" and the number 2. Without brackets the second
    // group is empty and the index becomes 0, which selects all siblings of that name.
    static const QRegularExpression step(QStringLiteral("^([^\\[]+)(?:\\[(\\d+)\\])?$"));
    for (const QString& part : elementPath.split(u'/', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = step.match(part);
        if (!m.hasMatch() || current.isEmpty())
            return {};
        const QByteArray name = m.captured(1).toUtf8();
        const int index = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
        QList<pugi::xml_node> next;
        // Only the first element of the previous step is searched. With two Entrega elements,
        // "Entrega/Sequencia" looks in the first alone, while a final "Entrega" keeps both, which
        // is what count() relies on.
        for (pugi::xml_node n = current.first().first_child(); n; n = n.next_sibling())
            if (n.type() == pugi::node_element && name == localName(n))
                next.append(n);
        if (index > 0) {
            // The index counts from 1: with two matches, [2] takes position 1 of the list and [3]
            // finds nothing.
            if (index > next.size())
                return {};
            next = {next.at(index - 1)};
        }
        current = next;
    }
    return current;
}

} // namespace

// An element that is present but empty gives an empty string, so a test can tell it from an absent
// one.
std::optional<QString> FakeSoapService::Call::value(const QString& elementPath) const
{
    pugi::xml_document document;
    const QList<pugi::xml_node> nodes = find(body, document, elementPath);
    if (nodes.isEmpty())
        return std::nullopt;
    return QString::fromUtf8(nodes.first().child_value());
}

int FakeSoapService::Call::count(const QString& elementPath) const
{
    pugi::xml_document document;
    return static_cast<int>(find(body, document, elementPath).size());
}

bool FakeSoapService::Call::nil(const QString& elementPath) const
{
    pugi::xml_document document;
    const QList<pugi::xml_node> nodes = find(body, document, elementPath);
    if (nodes.isEmpty())
        return false;
    for (pugi::xml_attribute a = nodes.first().first_attribute(); a; a = a.next_attribute()) {
        // The prefix is cut off because each client picks its own: "xsi:nil" and "i:nil" both
        // count.
        const char* colon = std::strrchr(a.name(), ':');
        if (std::strcmp(colon ? colon + 1 : a.name(), "nil") == 0)
            return a.as_bool();
    }
    return false;
}

QStringList FakeSoapService::Call::children(const QString& elementPath) const
{
    pugi::xml_document document;
    const QList<pugi::xml_node> nodes = find(body, document, elementPath);
    QStringList names;
    if (nodes.isEmpty())
        return names;
    for (pugi::xml_node n = nodes.first().first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element)
            names.append(QString::fromUtf8(localName(n)));
    return names;
}

QString FakeSoapService::Call::namespaceOf(const QString& elementPath) const
{
    pugi::xml_document document;
    const QList<pugi::xml_node> nodes = find(body, document, elementPath);
    return nodes.isEmpty() ? QString() : fakes::namespaceOf(nodes.first());
}

FakeSoapService::Call FakeSoapService::Call::of(const HttpRequest& request)
{
    Call call;
    call.soapAction = request.header("SOAPAction");
    call.contentType = request.header("Content-Type");
    call.body = request.body;
    pugi::xml_document document;
    // The result is kept instead of rejecting the request, so a test can see that a malformed
    // envelope arrived. The queries give nothing for such a body, because find stops when parsing
    // fails.
    call.parsed = bool(document.load_buffer(request.body.constData(), request.body.size(),
                                            pugi::parse_default | pugi::parse_ws_pcdata));
    const pugi::xml_node operation = operationOf(document);
    call.operation = QString::fromUtf8(localName(operation));
    // The qualifier is needed: inside Call, the member namespaceOf, which takes a path, hides the
    // free function that takes a node.
    call.namespaceUri = operation ? fakes::namespaceOf(operation) : QString();
    return call;
}

FakeSoapService::FakeSoapService(QObject* parent)
    : QObject(parent)
{
    m_server.handle("POST", path, [this](const HttpRequest& request) { return respond(request); });
}

QString FakeSoapService::endpoint() const
{
    return m_server.baseUrl() + QString::fromLatin1(path);
}

HttpAnswer FakeSoapService::respond(const HttpRequest& request)
{
    const Call call = Call::of(request);
    m_calls.append(call);
    // The call is already in the list when the hook runs, and the queue has not been read yet, so
    // an answer the hook adds to an empty queue serves this very call.
    if (m_onCall)
        m_onCall();

    // Starts from a copy of the default, which a queued entry replaces; the default itself is
    // never used up.
    Scripted scripted = m_default;
    if (!m_answers.empty()) {
        scripted = m_answers.front();
        m_answers.pop_front();
    }
    const QByteArray start = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                             "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\""
                             " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><soap:Body>";
    const QByteArray end = "</soap:Body></soap:Envelope>";
    if (scripted.fault)
        return HttpAnswer::bytes(start + "<soap:Fault><faultcode>soap:Server</faultcode><faultstring>" +
                                     escaped(scripted.text) + "</faultstring></soap:Fault>" + end,
                                 "text/xml; charset=utf-8", 500);
    // Faults have left above, so here any status other than 200 is sent with an empty body, and
    // 200 goes on to the reply record.
    if (scripted.status != 200)
        return HttpAnswer::bytes({}, "text/plain", scripted.status);
    const QByteArray name = call.operation.toUtf8();
    // Id is written even when it is 0, while the two texts below appear only if set.
    QByteArray result = "<Id>" + QByteArray::number(scripted.reply.id) + "</Id>";
    if (scripted.reply.mensagem)
        result += "<Mensagem>" + escaped(*scripted.reply.mensagem) + "</Mensagem>";
    if (scripted.reply.identificador)
        result += "<Identificador>" + escaped(*scripted.reply.identificador) + "</Identificador>";
    // The reply repeats the operation's name and the namespace the request used, so the answer
    // follows whatever the client sent.
    return HttpAnswer::bytes(start + '<' + name + "Response xmlns=\"" + escaped(call.namespaceUri) + "\"><" +
                                 name + "Result>" + result + "</" + name + "Result></" + name + "Response>" +
                                 end,
                             "text/xml; charset=utf-8");
}

} // namespace fakes
