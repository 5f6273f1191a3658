/*
 * Holds the component's CT-e operations: conversion from TX2, signing, synchronous sending, and
 * the cancellation and disagreement events. Each of these first refuses a component set to another
 * document kind. A CT-e goes from generateCteXml to signCte and then to sendCteSync, with the
 * caller carrying the text from one to the next. The events are drafted here and handed to
 * sendEvent, which signs and posts them. Authorised documents and registered cancellations are
 * stored in the taker's folder.
 */
#include "platform/edoc/Component.h"

#include "platform/edoc/CteLayout.h"
#include "platform/edoc/DocumentCheck.h"
#include "platform/edoc/DocumentEvent.h"
#include "platform/edoc/DocumentFiles.h"
#include "platform/edoc/Error.h"
#include "platform/edoc/Namespaces.h"
#include "platform/edoc/Protocol.h"
#include "platform/edoc/XmlBytes.h"
#include "platform/edoc/XmlSignature.h"

#include <QUrlQuery>

#include <pugixml.hpp>

namespace edoc {

namespace {

void requireCte(DocumentKind kind, const char* operation)
{
    if (kind != DocumentKind::Cte)
        throw Error(QStringLiteral("%1 existe somente para CT-e.").arg(QString::fromUtf8(operation)));
}

} // namespace

QString DocumentComponent::takerXmlFolder() const
{
    return takerServiceXmlFolder.isEmpty() ? xmlFolder() : takerServiceXmlFolder;
}

QString DocumentComponent::generateCteXml(const QString& tx2) const
{
    requireCte(m_kind, "Conversão de TX2 de CT-e");
    return cteTx2ToXml(tx2);
}

QString DocumentComponent::signCte(const QString& xml) const
{
    requireCte(m_kind, "Assinatura de CT-e");
    // Validated before signing, so the certificate is not used on a document that the schema
    // refuses.
    const QString error = cteSchemaError(xml.toUtf8(), false);
    if (!error.isEmpty())
        throw SchemaRefusal(QStringLiteral("Falha no Schema XML do CT-e: ") + error);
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
    // The envelope and the processed CT-e carry the layout of the CT-e itself.
    const char* version = sent.child("infCte").attribute("versao").value();
    // Without an infCte or a versao this is an empty string, not a null pointer, as pugixml
    // answers for missing nodes. The pointer refers to memory of signedDocument, which lives until
    // the method returns.
    root.append_attribute("versao").set_value(version);
    // The envelope already declares the same namespace, so the copy inherits it. Only the copy
    // loses the attribute; sent keeps its own for the cteProc built below.
    root.append_copy(sent).remove_attribute("xmlns");
    QUrlQuery service;
    service.addQueryItem(QStringLiteral("modo"), operationModeName(m_mode));
    const QString reply = post(protocol::cteAuthorizationPath, xmlBytes(request), service);

    // The authorised CT-e with its protocol, as the taker receives it; only
    // for the CT-e that was sent.
    const pugi::xml_document answer = parseDocument(reply, QStringLiteral("Retorno do envio do CT-e"));
    const pugi::xml_node protocolGroup = answer.document_element().child("protCTe");
    const pugi::xml_node infProt = protocolGroup.child("infProt");
    const QString key = QString::fromUtf8(infProt.child("chCTe").text().get()).trimmed();
    const int status = infProt.child("cStat").text().as_int();
    // The Id is the key behind the prefix "CTe", so dropping three characters leaves the bare key
    // to compare.
    const QString sentKey = QString::fromUtf8(sent.child("infCte").attribute("Id").value()).mid(3);
    // A reply lacking these elements gives status 0 and an empty key, so nothing is stored, yet
    // the caller still gets the reply. Comparing the keys keeps the protocol of another CT-e from
    // being filed with this one.
    if ((status == 100 || status == 150) && validAccessKey(key) && key == sentKey) {
        pugi::xml_document proc;
        pugi::xml_node procRoot = proc.append_child("cteProc");
        procRoot.append_attribute("xmlns").set_value(cteNamespace);
        procRoot.append_attribute("versao").set_value(version);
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
    EventDraft event;
    // Must run first, as it prepares the event.group that the appendText calls then fill, in the
    // order the elements are to appear.
    draftEvent(event, cteEvents, cteCancellation, int(environment), cnpj, accessKey, dateTime, sequence);
    appendText(event.group, "descEvento", QStringLiteral("Cancelamento"));
    appendText(event.group, "nProt", protocol.trimmed());
    appendText(event.group, "xJust", justification.trimmed());
    return sendEvent(event, protocol::cteEventPath, takerXmlFolder(), QStringLiteral("-caneve.xml"));
}

QString DocumentComponent::sendDisagreement(const QString& accessKey, const QString& dateTime,
                                            const QString& observation, const QString& sequence) const
{
    if (m_kind != DocumentKind::Cte)
        throw Error(QStringLiteral("Evento de desacordo existe somente para CT-e."));
    // The taker's event: the taker is its author.
    EventDraft event;
    draftEvent(event, cteEvents, cteDisagreement, int(environment), cnpj, accessKey, dateTime, sequence);
    appendText(event.group, "descEvento", QStringLiteral("Prestação do Serviço em Desacordo"));
    appendText(event.group, "indDesacordoOper", QStringLiteral("1"));
    appendText(event.group, "xObs", observation.trimmed());
    // The empty suffix makes sendEvent skip its file, so the returned reply is the only result of
    // this event.
    return sendEvent(event, protocol::cteEventPath, QString(), QString());
}

} // namespace edoc
