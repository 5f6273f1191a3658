#pragma once

#include <QByteArray>
#include <QString>

namespace pugi {
class xml_node;
}

namespace edoc {

// The canonical form (inclusive XML canonicalisation 1.0, without
// comments) of an element of a parsed document: the namespaces in scope
// written on the element itself, attributes sorted, empty elements as a
// start and an end tag, the canonical escapes.
QByteArray canonicalXml(const pugi::xml_node& element);

// Each <NFe> of the batch (an <enviNFe> or a single <NFe>) signed as the
// authority asks: an enveloped XML signature of its infNFe (reference
// "#<Id>", RSA-SHA1, the certificate's DER in KeyInfo), appended to the
// NFe. The key and certificate come from the file: a PKCS#12 bundle opened
// with the password, or PEM holding both. edoc::Error when the file cannot
// be read, holds no RSA key, or the XML is not a batch of NF-e.
QString signNfeDocuments(const QString& xml, const QString& certificatePath, const QString& password);
// The <CTe> signed the same way over its infCte.
QString signCteDocument(const QString& xml, const QString& certificatePath, const QString& password);

// The same for each <MDFe> of the text (a single MDFe or a batch), over its infMDFe.
QString signMdfeDocuments(const QString& xml, const QString& certificatePath, const QString& password);

// Each <`document`> of the text (the document element itself or its
// children) signed the same way over its `information` group: the events of
// CT-e and MDF-e (eventoCTe / eventoMDFe over infEvento), the voiding of
// NF-e numbers (inutNFe over infInut). `kind` names the document in the
// messages.
QString signEnveloped(const QString& xml, const QString& certificatePath, const QString& password,
                      const char* document, const char* information, const QString& kind);

// Checks every NFe's signature against the certificate it carries: empty
// when all hold, else why the first does not.
QString verifyNfeSignatures(const QString& xml);

} // namespace edoc
