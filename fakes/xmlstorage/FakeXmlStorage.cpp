#include "fakes/xmlstorage/FakeXmlStorage.h"

#include "fakes/docmanager/SoapFakeXml.h"

#include <QRegularExpression>

#include <pugixml.hpp>

#include <cstring>

namespace fakes {

namespace {

using soap::child;
using soap::escaped;
using soap::localName;

const QByteArray envelopeStart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\""
    " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
    " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
    " xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\">"
    "<SOAP-ENV:Body SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">";
const QByteArray envelopeEnd = "</SOAP-ENV:Body></SOAP-ENV:Envelope>";

QString valueOf(const QList<QPair<QString, QString>>& pairs, const QString& name)
{
    for (const auto& [key, value] : pairs)
        if (key == name)
            return value;
    return {};
}

} // namespace

QString FakeXmlStorage::Call::argument(const QString& name) const
{
    return valueOf(arguments, name);
}

QString FakeXmlStorage::Call::type(const QString& name) const
{
    return valueOf(types, name);
}

FakeXmlStorage::FakeXmlStorage(QObject* parent)
    : QObject(parent)
{
    m_server.handle("POST", path, [this](const HttpRequest& request) { return respond(request); });
}

void FakeXmlStorage::synchronise()
{
    m_stored.append(m_pending);
    m_pending.clear();
}

HttpAnswer FakeXmlStorage::respond(const HttpRequest& request)
{
    Call call;
    call.soapAction = request.header("SOAPAction");
    pugi::xml_document document;
    document.load_buffer(request.body.constData(), request.body.size());
    const pugi::xml_node operation = child(child(child(document, "Envelope"), "Body"), nullptr);
    call.operation = QString::fromUtf8(localName(operation));
    for (pugi::xml_node argument = operation.first_child(); argument; argument = argument.next_sibling())
        if (argument.type() == pugi::node_element) {
            const QString name = QString::fromUtf8(localName(argument));
            call.arguments.append({name, QString::fromUtf8(argument.child_value())});
            call.types.append({name, QString::fromUtf8(argument.attribute("xsi:type").value())});
        }
    m_calls.append(call);

    if (!m_faults.empty()) {
        const QString text = m_faults.front();
        m_faults.pop_front();
        return HttpAnswer::bytes(envelopeStart +
                                     "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>" +
                                     escaped(text) + "</faultstring></SOAP-ENV:Fault>" + envelopeEnd,
                                 "text/xml; charset=UTF-8", 500);
    }

    const QRegularExpressionMatch like = QRegularExpression(QStringLiteral("chave like '([^']*)'"))
                                             .match(call.argument(QStringLiteral("customwhere")));
    QList<Document> found;
    for (const Document& d : std::as_const(m_stored))
        if (!like.hasMatch() || d.chave == like.captured(1))
            found.append(d);

    const QByteArray name = "NS1:" + call.operation.toUtf8() + "Response";
    QByteArray items;
    QByteArray structs;
    for (int i = 0; i < found.size(); ++i) {
        const QByteArray id = QByteArray::number(i + 1);
        items += "<item href=\"#" + id + "\"/>";
        structs += "<NS2:NFeStruct id=\"" + id +
                   "\" xsi:type=\"NS2:NFeStruct\"><chave xsi:type=\"xsd:string\">" + escaped(found[i].chave) +
                   "</chave><situacao xsi:type=\"xsd:string\">" + escaped(found[i].situacao) +
                   "</situacao><nnf xsi:type=\"xsd:int\">" + id + "</nnf></NS2:NFeStruct>";
    }
    return HttpAnswer::bytes(envelopeStart + '<' + name +
                                 " xmlns:NS1=\"urn:U_QPV-IQPV\"><return xsi:type=\"SOAP-ENC:Array\" "
                                 "xmlns:NS2=\"urn:U_QPV\" SOAP-ENC:arrayType=\"NS2:NFeStruct[" +
                                 QByteArray::number(found.size()) + "]\">" + items + "</return></" + name +
                                 '>' + structs + envelopeEnd,
                             "text/xml; charset=UTF-8");
}

} // namespace fakes
