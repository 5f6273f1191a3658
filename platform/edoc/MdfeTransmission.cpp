/*
 * Carries out the MDF-e operations of DocumentComponent: TX2 conversion, signing, synchronous
 * sending, and the cancellation and closing events. Each one first refuses a component set to
 * another document kind, then leaves the layout, signature or event work to helpers. The steps are
 * separate calls: the caller hands the converted XML to signing and the signed XML to sending.
 * Certificate, environment and CNPJ come from the component's own fields, not from the arguments.
 */
#include "platform/edoc/Component.h"

#include "platform/edoc/DocumentCheck.h"
#include "platform/edoc/DocumentEvent.h"
#include "platform/edoc/DocumentFiles.h"
#include "platform/edoc/Error.h"
#include "platform/edoc/MdfeLayout.h"
#include "platform/edoc/Protocol.h"
#include "platform/edoc/XmlBytes.h"
#include "platform/edoc/XmlSignature.h"

#include <QUrlQuery>

#include <pugixml.hpp>

#include <string_view>

namespace edoc {

namespace {

// Runs before any other step, so a call on the wrong document kind posts nothing and writes no
// file. The operation's name opens the message.
void requireMdfe(DocumentKind kind, const char* operation)
{
    if (kind != DocumentKind::Mdfe)
        throw Error(QStringLiteral("%1 existe somente para MDF-e.").arg(QString::fromUtf8(operation)));
}

} // namespace

QString DocumentComponent::convertMdfeTx2ToXml(const QString& tx2) const
{
    requireMdfe(m_kind, "Conversão do TX2 do MDF-e");
    return mdfeTx2ToXml(tx2);
}

QString DocumentComponent::signMdfe(const QString& xml) const
{
    requireMdfe(m_kind, "Assinatura de MDF-e");
    // The schema is checked before the certificate is used, and a failure is thrown as
    // SchemaRefusal, so a caller can tell it from a plain Error.
    const QString error = mdfeSchemaError(xml.toUtf8(), false);
    if (!error.isEmpty())
        throw SchemaRefusal(QStringLiteral("Falha no Schema XML do MDF-e: ") + error);
    return signMdfeDocuments(xml, certificatePath, certificatePassword);
}

QString DocumentComponent::sendMdfeSync(const QString& signedXml)
{
    requireMdfe(m_kind, "Envio de MDF-e");
    const pugi::xml_document signedDocument = parseDocument(signedXml, QStringLiteral("XML do MDF-e"));
    const pugi::xml_node root = signedDocument.document_element();
    // Takes either a bare MDFe or a batch with one inside; with any other root the node is null
    // and tests false. Only a batch needs the sibling test below.
    pugi::xml_node mdfe = std::string_view(root.name()) == "MDFe" ? root : root.child("MDFe");
    if (!mdfe)
        throw Error(QStringLiteral("O XML não contém nenhum MDF-e."));
    if (std::string_view(root.name()) != "MDFe" && mdfe.next_sibling("MDFe"))
        throw Error(QStringLiteral("O envio síncrono leva um único MDF-e."));

    pugi::xml_document request;
    pugi::xml_node batch = request.append_child("enviMDFe");
    batch.append_attribute("xmlns").set_value(mdfeNamespace);
    // A batch hands on its own version; a root without the attribute gets 3.00.
    batch.append_attribute("versao").set_value(root.attribute("versao") ? root.attribute("versao").value()
                                                                        : "3.00");
    appendText(batch, "idLote", QString::fromUtf8(root.child("idLote").text().get()));
    pugi::xml_node copy = batch.append_copy(mdfe);
    // Removing an absent attribute does nothing in pugixml, so the copy ends with its namespace as
    // first attribute whether the source declared it here or on the batch.
    copy.remove_attribute("xmlns");
    copy.prepend_attribute("xmlns").set_value(mdfeNamespace);
    // The Id is "MDFe" followed by the key, hence the four characters dropped; a missing Id gives
    // an empty key.
    const QString key = QString::fromUtf8(copy.child("infMDFe").attribute("Id").value()).mid(4);
    QUrlQuery service;
    service.addQueryItem(QStringLiteral("modo"), operationModeName(m_mode));
    const QString reply = post(protocol::mdfeAuthorizationPath, xmlBytes(request), service);

    // The authorised manifest with its protocol, as its recipients receive it.
    const pugi::xml_document answer = parseDocument(reply, QStringLiteral("Retorno do envio do MDF-e"));
    // pugixml answers a missing child with a null node, so a reply without protMDFe reads as
    // status 0 and saves no file.
    const pugi::xml_node prot = answer.document_element().child("protMDFe");
    const pugi::xml_node info = prot.child("infProt");
    const int status = info.child("cStat").text().as_int();
    if (validAccessKey(key) && QString::fromUtf8(info.child("chMDFe").text().get()).trimmed() == key &&
        status == 100) {
        pugi::xml_document proc;
        pugi::xml_node procRoot = proc.append_child("mdfeProc");
        procRoot.append_attribute("xmlns").set_value(mdfeNamespace);
        procRoot.append_attribute("versao").set_value("3.00");
        procRoot.append_copy(copy);
        procRoot.append_copy(prot);
        writeDocumentFile(xmlFolder(), key + QStringLiteral("-mdfe.xml"), xmlBytes(proc));
    }
    // The reply goes back as received whatever its status: a refusal is the caller's to read and
    // throws nothing here.
    return reply;
}

QString DocumentComponent::cancelMdfe(const QString& accessKey, const QString& protocol,
                                      const QString& justification, const QString& dateTime,
                                      const QString& sequence, const QString& timeZone) const
{
    requireMdfe(m_kind, "Cancelamento de MDF-e");
    EventDraft event;
    // The draft has to exist before its group can take the texts, which follow in the sequence of
    // the cancellation event's layout.
    draftEvent(event, mdfeEvents, mdfeCancellation, int(environment), cnpj, accessKey,
               withOffset(dateTime, timeZone), sequence);
    appendText(event.group, "descEvento", QStringLiteral("Cancelamento"));
    appendText(event.group, "nProt", protocol.trimmed());
    appendText(event.group, "xJust", justification.trimmed());
    return sendEvent(event, protocol::mdfeEventPath, xmlFolder(), QStringLiteral("-caneve-mdfe.xml"));
}

QString DocumentComponent::closeMdfe(const QString& accessKey, const QString& protocol,
                                     const QString& dateTime, const QString& sequence,
                                     const QString& closingDate, const QString& stateCode,
                                     const QString& municipalityCode, const QString& timeZone,
                                     const QString& byThirdParty) const
{
    requireMdfe(m_kind, "Encerramento de MDF-e");
    EventDraft event;
    // Takes the same path as cancelMdfe, with the closing's event type, fields and file suffix.
    draftEvent(event, mdfeEvents, mdfeClosing, int(environment), cnpj, accessKey,
               withOffset(dateTime, timeZone), sequence);
    appendText(event.group, "descEvento", QStringLiteral("Encerramento"));
    appendText(event.group, "nProt", protocol.trimmed());
    appendText(event.group, "dtEnc", closingDate.trimmed());
    appendText(event.group, "cUF", stateCode.trimmed());
    appendText(event.group, "cMun", municipalityCode.trimmed());
    // Present only when a third party closes it.
    if (!byThirdParty.trimmed().isEmpty())
        appendText(event.group, "indEncPorTerceiro", byThirdParty.trimmed());
    return sendEvent(event, protocol::mdfeEventPath, xmlFolder(), QStringLiteral("-enceve-mdfe.xml"));
}

} // namespace edoc
