#include "fakes/sefaz/FakeSefaz.h"

#include "fakes/sefaz/ReplyXml.h"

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
constexpr char mdfeEventAt[] = "2026-12-17T09:15:00-03:00";

} // namespace

void FakeSefaz::setMdfeStatus(const QString& accessKey, int status)
{
    m_mdfe[accessKey].status = status;
}

QString FakeSefaz::mdfeReply(Operation operation, const Answer& answer, const QString& body)
{
    pugi::xml_document request;
    const QByteArray bytes = body.toUtf8();
    request.load_buffer(bytes.constData(), std::size_t(bytes.size()));
    const pugi::xml_node in = request.document_element();
    pugi::xml_document document;

    if (operation == MdfeAuthorization) {
        const QString key =
            QString::fromUtf8(in.child("MDFe").child("infMDFe").attribute("Id").value()).mid(4);
        pugi::xml_node root = document.append_child("retMDFe");
        put(root, "tpAmb", QStringLiteral("2"));
        put(root, "cStat", QString::number(answer.code));
        put(root, "xMotivo", answer.text);
        pugi::xml_node prot = root.append_child("protMDFe");
        prot.append_attribute("versao").set_value("3.00");
        pugi::xml_node info = prot.append_child("infProt");
        put(info, "tpAmb", QStringLiteral("2"));
        put(info, "verAplic", QStringLiteral("KORDA-SEFAZ-1.0"));
        put(info, "chMDFe", key);
        const QString receivedAt = reply::notBefore(mdfeReceivedAt, reply::firstText(in, "dhEmi"), 60);
        put(info, "dhRecbto", receivedAt);
        if (answer.code == 100) {
            MdfeRecord& record = m_mdfe[key];
            record.status = 100;
            record.receivedAt = receivedAt;
            record.protocol = QStringLiteral("94126000000%1").arg(++m_mdfeCounter, 4, 10, QLatin1Char('0'));
            put(info, "nProt", record.protocol);
        }
        put(info, "cStat", QString::number(answer.code));
        put(info, "xMotivo", answer.text);
        return mdfeText(document);
    }

    const QString key = QString::fromUtf8(in.child("chave").text().get());
    const auto known = m_mdfe.find(key);

    if (operation == MdfeEvent) {
        const QString type = QString::fromUtf8(in.attribute("tipo").value());
        pugi::xml_node info = document.append_child("retEventoMDFe").append_child("infEvento");
        put(info, "tpAmb", QStringLiteral("2"));
        put(info, "cStat", QString::number(answer.code));
        put(info, "xMotivo", answer.text);
        put(info, "chMDFe", key);
        put(info, "tpEvento", type);
        put(info, "nSeqEvento", QString::fromUtf8(in.child("sequencia").text().get()));
        if (answer.code == 135) {
            const QString protocol =
                QStringLiteral("94126000009%1").arg(++m_mdfeCounter, 4, 10, QLatin1Char('0'));
            // Registered after the manifest was authorised.
            const QString registeredAt = reply::notBefore(
                mdfeEventAt, known == m_mdfe.end() ? QString() : known->second.receivedAt, 60);
            put(info, "dhRegEvento", registeredAt);
            put(info, "nProt", protocol);
            MdfeRecord& record = m_mdfe[key];
            record.status = type == u"110112" ? 132 : 101;
            record.events.push_back({type, protocol, registeredAt});
        }
        return mdfeText(document);
    }

    // The situation.
    int status = answer.code;
    QString reason = answer.text;
    if (status == 0) {
        status = known == m_mdfe.end() ? 217 : known->second.status;
        reason = status == 100   ? QStringLiteral("Autorizado o uso do MDF-e")
                 : status == 101 ? QStringLiteral("Cancelamento de MDF-e homologado")
                 : status == 132 ? QStringLiteral("Encerramento de MDF-e homologado")
                                 : QStringLiteral("Rejeição: MDF-e não consta na base de dados da SEFAZ");
    }
    pugi::xml_node root = document.append_child("retConsSitMDFe");
    put(root, "tpAmb", QStringLiteral("2"));
    put(root, "cStat", QString::number(status));
    put(root, "xMotivo", reason);
    if (known != m_mdfe.end() && !known->second.protocol.isEmpty()) {
        pugi::xml_node info = root.append_child("protMDFe").append_child("infProt");
        put(info, "chMDFe", key);
        put(info, "dhRecbto",
            known->second.receivedAt.isEmpty() ? QString::fromLatin1(mdfeReceivedAt)
                                               : known->second.receivedAt);
        put(info, "nProt", known->second.protocol);
        put(info, "cStat", QStringLiteral("100"));
    }
    if (known != m_mdfe.end())
        for (const MdfeEventRecord& e : known->second.events) {
            pugi::xml_node info =
                root.append_child("procEventoMDFe").append_child("retEventoMDFe").append_child("infEvento");
            put(info, "cStat", QStringLiteral("135"));
            put(info, "chMDFe", key);
            put(info, "tpEvento", e.type);
            put(info, "nProt", e.protocol);
            put(info, "dhRegEvento", e.dateTime);
        }
    return mdfeText(document);
}

} // namespace fakes
