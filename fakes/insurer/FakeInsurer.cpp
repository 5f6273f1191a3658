#include "fakes/insurer/FakeInsurer.h"

#include "fakes/docmanager/SoapFakeXml.h"

#include <pugixml.hpp>

#include <cstring>

namespace fakes {

namespace {

using soap::child;
using soap::escaped;
using soap::localName;

const QByteArray envelopeStart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">"
    "<SOAP-ENV:Body>";
const QByteArray envelopeEnd = "</SOAP-ENV:Body></SOAP-ENV:Envelope>";

} // namespace

QString FakeInsurer::Call::argument(const QString& name) const
{
    for (const auto& [key, value] : arguments)
        if (key == name)
            return value;
    return {};
}

FakeInsurer::FakeInsurer(QObject* parent)
    : QObject(parent)
{
    m_server.handle("POST", path, [this](const HttpRequest& request) { return respond(request); });
}

QString FakeInsurer::endpoint() const
{
    return m_server.baseUrl() + QString::fromLatin1(path);
}

HttpAnswer FakeInsurer::respond(const HttpRequest& request)
{
    Call call;
    call.soapAction = request.header("SOAPAction");
    call.contentType = request.header("Content-Type");
    pugi::xml_document document;
    document.load_buffer(request.body.constData(), request.body.size());
    const pugi::xml_node operation = child(child(child(document, "Envelope"), "Body"), nullptr);
    call.operation = QString::fromUtf8(localName(operation));
    for (pugi::xml_node argument = operation.first_child(); argument; argument = argument.next_sibling())
        if (argument.type() == pugi::node_element)
            call.arguments.append(
                {QString::fromUtf8(localName(argument)), QString::fromUtf8(argument.child_value())});
    m_calls.append(call);

    Scripted scripted = m_default;
    if (!m_answers.empty()) {
        scripted = m_answers.front();
        m_answers.pop_front();
    }
    if (scripted.fault)
        return HttpAnswer::bytes(envelopeStart +
                                     "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>" +
                                     escaped(scripted.text) + "</faultstring></SOAP-ENV:Fault>" + envelopeEnd,
                                 "text/xml; charset=UTF-8", 500);
    const QByteArray name = "NS1:" + call.operation.toUtf8() + "Response";
    return HttpAnswer::bytes(envelopeStart + '<' + name + " xmlns:NS1=\"urn:ATMWebSvr\"><return>" +
                                 escaped(scripted.text) + "</return></" + name + '>' + envelopeEnd,
                             "text/xml; charset=UTF-8");
}

} // namespace fakes
