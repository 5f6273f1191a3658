#include "platform/edoc/Component.h"

#include "platform/edoc/DocumentFiles.h"

#include "platform/edoc/Error.h"
#include "platform/edoc/Protocol.h"
#include "platform/edoc/XmlBytes.h"
#include "platform/edoc/XmlSignature.h"

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>

#include <pugixml.hpp>

#include <vector>

namespace edoc {

namespace {

constexpr char cteNamespace[] = "http://www.portalfiscal.inf.br/cte";

void requireCte(DocumentKind kind, const char* operation)
{
    if (kind != DocumentKind::Cte)
        throw Error(QStringLiteral("%1 existe somente para CT-e.").arg(QString::fromUtf8(operation)));
}

// The element a TX2 field id names: the id without its layout number
// ("cUF_5" -> "cUF"). Only plain names become elements.
QByteArray elementName(const QString& id, const QString& line)
{
    static const QRegularExpression layoutNumber(QStringLiteral("_\\d+$"));
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    QString name = id;
    name.remove(layoutNumber);
    if (!plain.match(name).hasMatch())
        throw Error(QStringLiteral("Linha do TX2 do CT-e inválida: %1").arg(line));
    return name.toLatin1();
}

} // namespace

QString DocumentComponent::takerXmlFolder() const
{
    return takerServiceXmlFolder.isEmpty() ? xmlFolder() : takerServiceXmlFolder;
}

QString DocumentComponent::generateCteXml(const QString& tx2) const
{
    requireCte(m_kind, "Conversão de TX2 de CT-e");
    pugi::xml_document document;
    pugi::xml_node cte = document.append_child("CTe");
    cte.append_attribute("xmlns").set_value(cteNamespace);
    pugi::xml_node info = cte.append_child("infCte");
    // The groups open at the line read; the CT-e group is infCte itself.
    std::vector<std::pair<QString, pugi::xml_node>> open;
    bool started = false;
    for (const QString& raw : tx2.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.compare(u"Formato=tx2", Qt::CaseInsensitive) == 0)
            continue;
        if (line == u"incluirCTe") {
            started = true;
            open.emplace_back(QStringLiteral("CTe"), info);
            continue;
        }
        if (line.startsWith(u"incluir") && !line.contains(u'=')) {
            if (!started)
                throw Error(QStringLiteral("TX2 do CT-e sem \"incluirCTe\"."));
            const QString group = line.mid(7);
            pugi::xml_node parent = open.empty() ? info : open.back().second;
            open.emplace_back(group, parent.append_child(elementName(group, line).constData()));
            continue;
        }
        if (line.startsWith(u"salvar") && !line.contains(u'=')) {
            const QString group = line.mid(6);
            if (open.empty() || open.back().first != group)
                throw Error(QStringLiteral("Grupo do TX2 do CT-e fechado fora de ordem: %1").arg(line));
            open.pop_back();
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0 || open.empty())
            throw Error(QStringLiteral("Linha do TX2 do CT-e fora de um grupo: %1").arg(line));
        const QString id = line.left(equals);
        const QString value = line.mid(equals + 1);
        pugi::xml_node target = open.back().second;
        if (target == info && id.compare(u"id_3", Qt::CaseInsensitive) == 0)
            info.append_attribute("Id").set_value(value.toUtf8().constData());
        else if (target == info && id.compare(u"versao_2", Qt::CaseInsensitive) == 0)
            info.append_attribute("versao").set_value(value.toUtf8().constData());
        else
            appendText(target, elementName(id, line).constData(), value);
    }
    if (!started)
        throw Error(QStringLiteral("TX2 do CT-e sem \"incluirCTe\"."));
    if (!open.empty())
        throw Error(QStringLiteral("TX2 do CT-e com o grupo %1 aberto.").arg(open.back().first));
    if (!info.attribute("Id"))
        throw Error(QStringLiteral("TX2 do CT-e sem a chave de acesso (id_3)."));
    return QString::fromUtf8(xmlBytes(document));
}

QString DocumentComponent::signCte(const QString& xml) const
{
    requireCte(m_kind, "Assinatura de CT-e");
    return signCteDocument(xml, certificatePath, certificatePassword);
}

QString DocumentComponent::sendCteSync(const QString& signedXml) const
{
    requireCte(m_kind, "Envio síncrono de CT-e");
    const pugi::xml_document signedDocument = parseDocument(signedXml, QStringLiteral("XML do CT-e"));
    const pugi::xml_node sent = signedDocument.document_element();
    if (std::string_view(sent.name()) != "CTe")
        throw Error(QStringLiteral("O XML enviado não é um CT-e."));
    pugi::xml_document request;
    pugi::xml_node root = request.append_child("enviCTe");
    root.append_attribute("xmlns").set_value(cteNamespace);
    root.append_attribute("versao").set_value("4.00");
    root.append_attribute("modo").set_value(operationModeName(m_mode).toUtf8().constData());
    root.append_copy(sent).remove_attribute("xmlns");
    const QString reply = post(protocol::cteAuthorizationPath, xmlBytes(request));

    // The authorised CT-e with its protocol, as the taker receives it; only
    // for the CT-e that was sent.
    const pugi::xml_document answer = parseDocument(reply, QStringLiteral("Retorno do envio do CT-e"));
    const pugi::xml_node protocolGroup = answer.document_element().child("protCTe");
    const pugi::xml_node infProt = protocolGroup.child("infProt");
    const QString key = QString::fromUtf8(infProt.child("chCTe").text().get()).trimmed();
    const int status = infProt.child("cStat").text().as_int();
    const QString sentKey = QString::fromUtf8(sent.child("infCte").attribute("Id").value()).mid(3);
    if ((status == 100 || status == 150) && validAccessKey(key) && key == sentKey) {
        pugi::xml_document proc;
        pugi::xml_node procRoot = proc.append_child("cteProc");
        procRoot.append_attribute("xmlns").set_value(cteNamespace);
        procRoot.append_attribute("versao").set_value("4.00");
        procRoot.append_copy(sent);
        procRoot.append_copy(protocolGroup);
        writeDocumentFile(takerXmlFolder(), key + QStringLiteral("-cte.xml"), xmlBytes(proc));
    }
    return reply;
}

QString DocumentComponent::cancelCteEvent(const QString& accessKey, const QString& protocol,
                                          const QString& justification, const QString& dateTime,
                                          const QString& sequence) const
{
    requireCte(m_kind, "Evento de cancelamento de CT-e");
    pugi::xml_document request;
    pugi::xml_node root = request.append_child("eventoCancelamentoCTe");
    appendText(root, "chave", accessKey);
    appendText(root, "cnpj", cnpj);
    appendText(root, "protocolo", protocol);
    appendText(root, "justificativa", justification);
    appendText(root, "dataHora", dateTime);
    appendText(root, "sequencia", sequence);
    const QString reply = post(protocol::cteEventPath, xmlBytes(request));

    const pugi::xml_document answer =
        parseDocument(reply, QStringLiteral("Retorno do evento de cancelamento"));
    const pugi::xml_node result = answer.document_element();
    const int status = result.child("infEvento").child("cStat").text().as_int();
    if ((status == 135 || status == 101) && validAccessKey(accessKey))
        writeEventProc(takerXmlFolder(), accessKey, {"procEventoCTe", cteNamespace, "4.00", "eventoCTe"},
                       root, result);
    return reply;
}

} // namespace edoc
