#include "fakes/sefaz/FakeSefaz.h"

#include "fakes/sefaz/IssuedDocument.h"
#include "fakes/sefaz/ReplyXml.h"
#include "platform/edoc/DocumentCheck.h"
#include "platform/edoc/MdfeLayout.h"
#include "platform/edoc/StateCodes.h"

#include <pugixml.hpp>

#include <sstream>

namespace fakes {

namespace {

QString mdfeText(const pugi::xml_document& document)
{
    std::ostringstream out;
    document.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    return QString::fromStdString(out.str());
}

void put(pugi::xml_node parent, const char* name, const QString& value)
{
    parent.append_child(name).text().set(value.toUtf8().constData());
}

constexpr char mdfeReceivedAt[] = "2026-12-16T10:05:00-03:00";

QString environmentOf(const pugi::xml_node& request)
{
    const QString environment = QString::fromUtf8(request.child("tpAmb").text().get());
    return environment == u"1" ? environment : QStringLiteral("2");
}

// The state of the key's authority: its first two digits when they name one.
QString keyState(const QString& key)
{
    return edoc::stateOfCode(key.left(2)).isEmpty() ? QStringLiteral("41") : key.left(2);
}

} // namespace

QString FakeSefaz::mdfeSchemaRefusal(const QString& body)
{
    pugi::xml_document request;
    const QByteArray bytes = body.toUtf8();
    request.load_buffer(bytes.constData(), std::size_t(bytes.size()));
    const pugi::xml_node mdfe = request.document_element().child("MDFe");
    const QString error = mdfe ? edoc::mdfeSchemaError(issued::alone(mdfe, edoc::mdfeNamespace), true)
                               : QStringLiteral("sem MDFe");
    return error.isEmpty() ? QString() : issued::schemaReason(QStringLiteral("MDF-e"), error);
}

void FakeSefaz::setMdfeStatus(const QString& accessKey, int status)
{
    m_issued[accessKey].status = status;
}

QString FakeSefaz::mdfeReply(Operation operation, const Answer& answer, const QString& body)
{
    pugi::xml_document request;
    const QByteArray bytes = body.toUtf8();
    request.load_buffer(bytes.constData(), std::size_t(bytes.size()));
    const pugi::xml_node in = request.document_element();
    pugi::xml_document document;

    if (operation == MdfeAuthorization) {
        static constexpr issued::AnswerKind kind{"retMDFe", "protMDFe", "chMDFe", edoc::mdfeNamespace,
                                                 "3.00"};
        const pugi::xml_node mdfe = in.child("MDFe");
        const pugi::xml_node manifest = mdfe.child("infMDFe");
        const QString key = QString::fromUtf8(manifest.attribute("Id").value()).mid(4);
        const QString received = issued::receivedAfterIssue(manifest, mdfeReceivedAt);
        const pugi::xml_node protocol =
            issued::answerProtocol(document, kind, manifest, key, received, answer.code, answer.text);
        QString number;
        if (answer.code == 100) {
            IssuedRecord& record = m_issued[key];
            record = {};
            record.status = 100;
            record.receivedAt = received;
            record.protocol = QStringLiteral("94126000000%1").arg(++m_mdfeCounter, 4, 10, QLatin1Char('0'));
            number = record.protocol;
        }
        issued::closeProtocol(protocol, number, mdfe, answer.code, answer.text);
        return mdfeText(document);
    }

    // The situation.
    const QString key = QString::fromUtf8(in.child("chMDFe").text().get());
    const auto known = m_issued.find(key);
    int status = answer.code;
    QString reason = answer.text;
    if (status == 0) {
        status = known == m_issued.end() ? 217 : known->second.status;
        reason = status == 100   ? QStringLiteral("Autorizado o uso do MDF-e")
                 : status == 101 ? QStringLiteral("Cancelamento de MDF-e homologado")
                 : status == 132 ? QStringLiteral("Encerramento de MDF-e homologado")
                                 : QStringLiteral("Rejeição: MDF-e não consta na base de dados da SEFAZ");
    }
    pugi::xml_node root = reply::replyElement(document, "retConsSitMDFe", edoc::mdfeNamespace, "3.00");
    put(root, "tpAmb", environmentOf(in));
    put(root, "verAplic", QString::fromLatin1(issued::applicationVersion));
    put(root, "cStat", QString::number(status));
    put(root, "xMotivo", reason);
    put(root, "cUF", keyState(key));
    if (known != m_issued.end() && !known->second.protocol.isEmpty()) {
        pugi::xml_node group = root.append_child("protMDFe");
        group.append_attribute("versao").set_value("3.00");
        pugi::xml_node info = group.append_child("infProt");
        put(info, "tpAmb", environmentOf(in));
        put(info, "verAplic", QString::fromLatin1(issued::applicationVersion));
        put(info, "chMDFe", key);
        put(info, "dhRecbto",
            known->second.receivedAt.isEmpty() ? QString::fromLatin1(mdfeReceivedAt)
                                               : known->second.receivedAt);
        put(info, "nProt", known->second.protocol);
        put(info, "cStat", QStringLiteral("100"));
        put(info, "xMotivo", QStringLiteral("Autorizado o uso do MDF-e"));
    }
    // Each event as the authority answered it; the group holds one element.
    if (known != m_issued.end())
        for (const EventRecord& e : known->second.events) {
            pugi::xml_node proc = root.append_child("procEventoMDFe");
            proc.append_attribute("versao").set_value("3.00");
            const pugi::xml_document answered = reply::parse(e.reply);
            proc.append_copy(answered.document_element()).remove_attribute("xmlns");
        }
    return mdfeText(document);
}

} // namespace fakes
