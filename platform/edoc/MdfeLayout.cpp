#include "platform/edoc/MdfeLayout.h"

#include "platform/edoc/Error.h"
#include "platform/edoc/XmlBytes.h"

#include <QStringList>

#include <pugixml.hpp>

#include <vector>

namespace edoc {

namespace {

// "CUF_5" -> "CUF"; "CINT_RODO_16" -> "CINT_RODO"; a name without a
// numeric suffix stays whole.
QString tagOf(const QString& name)
{
    const qsizetype p = name.lastIndexOf(u'_');
    if (p <= 0)
        return name;
    bool numeric = false;
    name.mid(p + 1).toInt(&numeric);
    return numeric ? name.left(p) : name;
}

bool validName(const QString& name)
{
    if (name.isEmpty() || !(name.at(0).isLetter() || name.at(0) == u'_'))
        return false;
    for (QChar c : name)
        if (!(c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.'))
            return false;
    return true;
}

} // namespace

QString mdfeTx2ToXml(const QString& tx2)
{
    pugi::xml_document document;
    pugi::xml_node batch = document.append_child("enviMDFe");
    batch.append_attribute("xmlns").set_value(mdfeNamespace);
    pugi::xml_attribute version = batch.append_attribute("versao");
    version.set_value("3.00");
    pugi::xml_node lot = batch.append_child("idLote");

    pugi::xml_node info; // the infMDFe of the manifest being read
    bool inHeader = false;
    std::vector<pugi::xml_node> groups;
    std::vector<QString> groupNames;

    const QStringList lines = QString(tx2).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype equals = line.indexOf(u'=');
        const QString lower = line.toLower();
        if (equals < 0) {
            if (lower == u"incluirenvimdfe") {
                if (inHeader || !groups.empty())
                    throw Error(
                        QStringLiteral("TX2 do MDF-e: \"%1\" antes do fim do MDF-e anterior.").arg(line));
                pugi::xml_node mdfe = batch.append_child("MDFe");
                mdfe.append_attribute("xmlns").set_value(mdfeNamespace);
                info = mdfe.append_child("infMDFe");
                info.append_attribute("versao").set_value(version.value());
                inHeader = true;
            } else if (lower == u"salvarenvimdfe") {
                if (!inHeader)
                    throw Error(QStringLiteral("TX2 do MDF-e: \"%1\" sem \"incluirenviMDFe\".").arg(line));
                inHeader = false;
            } else if (lower.startsWith(u"incluir")) {
                const QString name = line.mid(7);
                if (!info || inHeader || !validName(name))
                    throw Error(QStringLiteral("TX2 do MDF-e: grupo \"%1\" fora de um MDF-e.").arg(line));
                pugi::xml_node parent = groups.empty() ? info : groups.back();
                groups.push_back(parent.append_child(name.toUtf8().constData()));
                groupNames.push_back(name.toLower());
            } else if (lower.startsWith(u"salvar")) {
                if (groups.empty() || groupNames.back() != lower.mid(6))
                    throw Error(QStringLiteral("TX2 do MDF-e: \"%1\" não fecha o grupo aberto.").arg(line));
                groups.pop_back();
                groupNames.pop_back();
            } else {
                throw Error(QStringLiteral("TX2 do MDF-e: linha não reconhecida \"%1\".").arg(line));
            }
            continue;
        }
        const QString name = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1);
        if (name.compare(u"Formato", Qt::CaseInsensitive) == 0)
            continue;
        if (name.compare(u"idLote", Qt::CaseInsensitive) == 0) {
            lot.text().set(value.toUtf8().constData());
            continue;
        }
        if (name.compare(u"versao", Qt::CaseInsensitive) == 0 && inHeader && groups.empty()) {
            version.set_value(value.toUtf8().constData());
            info.attribute("versao").set_value(value.toUtf8().constData());
            continue;
        }
        const QString tag = tagOf(name);
        if (!validName(tag) || !info)
            throw Error(QStringLiteral("TX2 do MDF-e: campo \"%1\" fora de um MDF-e.").arg(name));
        if (groups.empty() && tag.compare(u"Id", Qt::CaseInsensitive) == 0) {
            info.prepend_attribute("Id").set_value(value.toUtf8().constData());
            continue;
        }
        if (groups.empty() && tag.compare(u"versao", Qt::CaseInsensitive) == 0)
            continue;
        pugi::xml_node parent = groups.empty() ? info : groups.back();
        parent.append_child(tag.toUtf8().constData()).text().set(value.toUtf8().constData());
    }
    if (inHeader || !groups.empty())
        throw Error(QStringLiteral("TX2 do MDF-e incompleto: grupo sem \"salvar\"."));
    if (!batch.child("MDFe"))
        throw Error(QStringLiteral("O TX2 não contém nenhum MDF-e."));
    return QString::fromUtf8(xmlBytes(document));
}

QString mdfeKey(const QString& xml)
{
    pugi::xml_document document;
    const QByteArray bytes = xml.toUtf8();
    if (!document.load_buffer(bytes.constData(), std::size_t(bytes.size())))
        return {};
    const pugi::xpath_node info = document.select_node("//*[local-name()='infMDFe']");
    return QString::fromUtf8(info.node().attribute("Id").value()).mid(4);
}

} // namespace edoc
