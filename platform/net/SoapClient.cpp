#include "platform/net/SoapClient.h"
#include "platform/net/Secrets.h"

#include "platform/net/NetError.h"
#include "platform/net/SoapXml.h"

#include <pugixml.hpp>

namespace net {

namespace {

// The XML text of a value, in ISO-8859-1 bytes.
QByteArray latin1Text(const QString& value)
{
    QByteArray out;
    for (const char32_t c : value.toUcs4()) {
        switch (c) {
        case U'&':
            out += "&amp;";
            break;
        case U'<':
            out += "&lt;";
            break;
        case U'>':
            out += "&gt;";
            break;
        case U'"':
            out += "&quot;";
            break;
        default:
            if (c < 0x100 && (c >= 0x20 || c == U'\n' || c == U'\r' || c == U'\t'))
                out += static_cast<char>(c);
            else
                out += "&#" + QByteArray::number(static_cast<uint>(c)) + ';';
        }
    }
    return out;
}

using soapxml::child;
using soapxml::firstElement;

QString text(const pugi::xml_node& node)
{
    return QString::fromUtf8(node.child_value());
}

} // namespace

SoapClient::SoapClient(QUrl endpoint, QString serviceNamespace, HttpClient http)
    : m_endpoint(std::move(endpoint))
    , m_namespace(std::move(serviceNamespace))
    , m_http(std::move(http))
{
}

QByteArray SoapClient::envelope(const QString& operation, const QList<SoapArgument>& arguments) const
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                     "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\""
                     " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
                     " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
                     " xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\">"
                     "<SOAP-ENV:Body SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">";
    const QByteArray name = "NS1:" + latin1Text(operation);
    xml += '<' + name + " xmlns:NS1=\"" + latin1Text(m_namespace) + "\">";
    for (const SoapArgument& argument : arguments) {
        const QByteArray tag = latin1Text(argument.name);
        xml += '<' + tag + " xsi:type=\"" + latin1Text(argument.type) + "\">" + latin1Text(argument.value) +
               "</" + tag + '>';
    }
    xml += "</" + name + "></SOAP-ENV:Body></SOAP-ENV:Envelope>";
    return xml;
}

namespace {

// A fault's text may echo the call's password (an endorsement's, a login's):
// the client's secrets and the arguments named as secrets are masked in
// every message of a call.
QStringList callSecrets(const HttpClient& http, const QList<SoapArgument>& arguments)
{
    QStringList secrets = http.secrets();
    for (const SoapArgument& a : arguments) {
        const QString name = a.name.toLower();
        if (name.contains(u"senha") || name.contains(u"password") || name.contains(u"token") ||
            name.contains(u"secret"))
            secrets.append(a.value);
    }
    return secrets;
}

} // namespace

QString SoapClient::call(const QString& operation, const QList<SoapArgument>& arguments) const
{
    const QByteArray answer = callEnvelope(operation, arguments);
    try {
        return soapResult(answer);
    } catch (const Error& e) {
        throw Error(maskSecrets(e.message(), callSecrets(m_http, arguments)), e.status(), e.body());
    }
}

QByteArray SoapClient::callEnvelope(const QString& operation, const QList<SoapArgument>& arguments) const
{
    const QByteArray action = '"' + (m_namespace + u'#' + operation).toUtf8() + '"';
    m_lastRequest = envelope(operation, arguments);
    return post(m_lastRequest, "text/xml; charset=ISO-8859-1", action, callSecrets(m_http, arguments));
}

QByteArray SoapClient::post(const QByteArray& body, const QByteArray& contentType, const QByteArray& action,
                            const QStringList& secrets) const
{
    QByteArray answer;
    try {
        try {
            answer =
                m_http.send("POST", m_endpoint, body, {{"Content-Type", contentType}, {"SOAPAction", action}})
                    .body;
        } catch (const Error& e) {
            // A fault comes with status 500 and an envelope holding it.
            if (e.status() != 500 || !e.body().contains("Fault"))
                throw;
            soapResult(e.body());
            throw;
        }
    } catch (const Error& e) {
        throw Error(maskSecrets(e.message(), secrets), e.status(), e.body());
    }
    return answer;
}

QString soapResult(const QByteArray& answer)
{
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(answer.constData(), answer.size());
    if (!parsed)
        throw Error(
            QStringLiteral("Resposta SOAP inválida: %1").arg(QString::fromUtf8(parsed.description())));
    const pugi::xml_node body = child(child(document, "Envelope"), "Body");
    if (!body)
        throw Error(QStringLiteral("Resposta SOAP sem corpo."));
    if (const pugi::xml_node fault = child(body, "Fault"))
        throw Error(text(child(fault, "faultstring")));
    const pugi::xml_node response = firstElement(body);
    if (!response)
        throw Error(QStringLiteral("Resposta SOAP sem resultado."));
    return text(firstElement(response));
}

} // namespace net
