#include "platform/edoc/Component.h"

#include "platform/edoc/DocumentFiles.h"
#include "platform/edoc/Error.h"
#include "platform/edoc/Namespaces.h"
#include "platform/edoc/NfeLayout.h"
#include "platform/edoc/NfeSchema.h"
#include "platform/edoc/Protocol.h"
#include "platform/edoc/SchemaValidation.h"
#include "platform/edoc/XmlBytes.h"
#include "platform/edoc/XmlSignature.h"

#include <QDir>

#include <pugixml.hpp>

namespace edoc {

namespace {

void requireNfe(DocumentKind kind, const char* operation)
{
    if (kind != DocumentKind::Nfe && kind != DocumentKind::Nfce)
        throw Error(QStringLiteral("%1 existe somente para NF-e e NFC-e.").arg(QString::fromUtf8(operation)));
}

const char* modelName(DocumentKind kind)
{
    return kind == DocumentKind::Nfce ? "NFCE" : "NFE";
}

QString folderOr(const QString& folder)
{
    return folder.isEmpty() ? QDir::temp().filePath(QStringLiteral("korda-edoc-xml")) : folder;
}

// The model and the mode's service of a request, beside its document.
QUrlQuery serviceQuery(DocumentKind kind, const QString& mode)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("modelo"), QString::fromLatin1(modelName(kind)));
    if (!mode.isEmpty())
        query.addQueryItem(QStringLiteral("modo"), mode);
    return query;
}

} // namespace

QString DocumentComponent::xmlFolder() const
{
    return folderOr(recipientXmlFolder);
}

QString DocumentComponent::convertBatchToXml(const QString& tx2) const
{
    requireNfe(m_kind, "Conversão de lote TX2");
    return nfeBatchToXml(tx2, timeZone());
}

QString DocumentComponent::signDocument(const QString& xml) const
{
    requireNfe(m_kind, "Assinatura de NF-e");
    checkNfeSchemaBeforeSigning(xml);
    return signNfeDocuments(xml, certificatePath, certificatePassword);
}

QString DocumentComponent::sendBatch(const QString& batchNumber, const QString& signedXml)
{
    requireNfe(m_kind, "Envio de lote");
    const pugi::xml_document signedDocument = parseDocument(signedXml, QStringLiteral("XML do lote"));
    pugi::xml_document document;
    pugi::xml_node batch = document.append_child("enviNFe");
    batch.append_attribute("xmlns").set_value(nfeNamespace);
    batch.append_attribute("versao").set_value("4.00");
    const pugi::xml_node root = signedDocument.document_element();
    const bool ignoreMode = std::string_view(root.attribute("ignorarModo").value()) == "true";
    appendText(batch, "idLote", batchNumber);
    appendText(batch, "indSinc", QStringLiteral("0"));
    std::map<QString, QString> sent;
    const auto take = [&](pugi::xml_node nfe) {
        pugi::xml_node copy = batch.append_copy(nfe);
        copy.remove_attribute("xmlns");
        copy.prepend_attribute("xmlns").set_value(nfeNamespace);
        pugi::xml_document single;
        single.append_copy(copy);
        sent[QString::fromUtf8(copy.child("infNFe").attribute("Id").value()).mid(3)] =
            QString::fromUtf8(xmlBytes(single));
    };
    if (std::string_view(root.name()) == "NFe")
        take(root);
    else
        for (pugi::xml_node nfe = root.child("NFe"); nfe; nfe = nfe.next_sibling("NFe"))
            take(nfe);
    if (sent.empty())
        throw Error(QStringLiteral("O lote não contém nenhuma NF-e."));
    const QByteArray body = xmlBytes(document);
    const QString refused = schemaError(body, SchemaKind::NfeEnvi);
    if (!refused.isEmpty())
        throw Error(QStringLiteral("Falha no Schema XML do lote de NF-e: ") + refused);
    const QString reply =
        post(protocol::nfeAuthorizationPath, body,
             serviceQuery(m_kind, ignoreMode ? QStringLiteral("NORMAL") : operationModeName(m_mode)));
    for (auto& [key, xml] : sent)
        m_sentDocuments[key] = std::move(xml);
    return reply;
}

QString DocumentComponent::queryReceipt(const QString& receipt)
{
    requireNfe(m_kind, "Consulta de recibo");
    pugi::xml_document request;
    pugi::xml_node root = request.append_child("consReciNFe");
    root.append_attribute("xmlns").set_value(nfeNamespace);
    root.append_attribute("versao").set_value("4.00");
    appendText(root, "tpAmb", QString::number(int(environment)));
    appendText(root, "nRec", receipt.trimmed());
    const QByteArray body = xmlBytes(request);
    const QString refused = schemaError(body, SchemaKind::NfeConsReci);
    if (!refused.isEmpty())
        throw SchemaRefusal(QStringLiteral("Falha no Schema XML da consulta do recibo: ") + refused);
    const QString reply = post(protocol::nfeReceiptPath, body, serviceQuery(m_kind, {}));

    // The authorised documents of the batch, with their protocol, as the
    // recipient receives them.
    const pugi::xml_document answer = parseDocument(reply, QStringLiteral("Retorno da consulta do recibo"));
    for (pugi::xml_node prot = answer.document_element().child("protNFe"); prot;
         prot = prot.next_sibling("protNFe")) {
        const pugi::xml_node info = prot.child("infProt");
        const QString key = QString::fromUtf8(info.child("chNFe").text().get()).trimmed();
        const int status = info.child("cStat").text().as_int();
        const auto sent = m_sentDocuments.find(key);
        if (!validAccessKey(key) || sent == m_sentDocuments.end() || (status != 100 && status != 150))
            continue;
        pugi::xml_document proc;
        pugi::xml_node procRoot = proc.append_child("nfeProc");
        procRoot.append_attribute("xmlns").set_value(nfeNamespace);
        procRoot.append_attribute("versao").set_value("4.00");
        const pugi::xml_document nfe = parseDocument(sent->second, QStringLiteral("XML da NF-e enviada"));
        procRoot.append_copy(nfe.document_element());
        procRoot.append_copy(prot);
        writeDocumentFile(xmlFolder(), key + QStringLiteral("-nfe.xml"), xmlBytes(proc));
        m_sentDocuments.erase(sent);
    }
    return reply;
}

QString DocumentComponent::cancelEvent(const QString& accessKey, const QString& protocol,
                                       const QString& justification, const QString& dateTime, int sequence,
                                       const QString& timeZone, const QString& batchId) const
{
    requireNfe(m_kind, "Evento de cancelamento");
    pugi::xml_document request;
    pugi::xml_node root = request.append_child("eventoCancelamento");
    root.append_attribute("modelo").set_value(modelName(m_kind));
    appendText(root, "chave", accessKey);
    appendText(root, "cnpj", cnpj);
    appendText(root, "protocolo", protocol);
    appendText(root, "justificativa", justification);
    appendText(root, "dataHora", dateTime);
    appendText(root, "sequencia", QString::number(sequence));
    appendText(root, "fusoHorario", timeZone);
    appendText(root, "idLote", batchId);
    const QString reply = post(protocol::nfeCancelPath, xmlBytes(request));

    const pugi::xml_document answer =
        parseDocument(reply, QStringLiteral("Retorno do evento de cancelamento"));
    const pugi::xml_node result = answer.document_element().child("retEnvEvento").child("retEvento");
    const int status = result.child("infEvento").child("cStat").text().as_int();
    if ((status == 135 || status == 155) && validAccessKey(accessKey))
        writeEventProc(xmlFolder(), accessKey, {"procEventoNFe", nfeNamespace, "1.00", "evento"}, root,
                       result);
    return reply;
}

} // namespace edoc
