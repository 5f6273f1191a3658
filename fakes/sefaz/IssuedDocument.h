#pragma once

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

// What the fake authority reads of a CT-e or an MDF-e it receives.
namespace fakes::issued {

// The authority's version of its application, in every protocol it gives.
inline constexpr char applicationVersion[] = "SVRS202612161015";

// The signed document (the request's CTe or MDFe) as a document of its own,
// in the kind's namespace, as the authority's schema reads it.
QByteArray alone(const pugi::xml_node& document, const char* ns);

// When the authority received the document: two seconds after its issue
// (its ide/dhEmi, in the issue's offset), else `fallback`.
QString receivedAfterIssue(const pugi::xml_node& info, const char* fallback);

// The synchronous answer to a signed document: retCTe with protCTe, or
// retMDFe with protMDFe.
struct AnswerKind {
    const char* root;
    const char* protocol;
    const char* key; // the key's element in the protocol: chCTe, chMDFe
    const char* ns;
    const char* version;
};

// The answer's header (environment and state of the document's `info`, the
// status) and its protocol's infProt up to the key and the receipt, which
// closeProtocol ends.
pugi::xml_node answerProtocol(pugi::xml_document& answer, const AnswerKind& kind, const pugi::xml_node& info,
                              const QString& key, const QString& received, int code, const QString& reason);
// The protocol's number and the signed document's digest when there is a
// number, then the status.
void closeProtocol(pugi::xml_node protocol, const QString& number, const pugi::xml_node& document, int code,
                   const QString& reason);

// The environment a request names ("1" or "2"; "2" for anything else).
QString requestEnvironment(const pugi::xml_node& request);
// The state that answers: the one of `code` when it names one, else the
// key's, else Paraná's.
QString answeringState(const QString& code, const QString& key);

// A situation's answer (retConsSitCTe, retConsSitMDFe: the root, protocol
// group and key of `kind`) up to its state, with the document's protocol
// group when the authority knows one.
pugi::xml_node situationAnswer(pugi::xml_document& answer, const AnswerKind& kind,
                               const pugi::xml_node& request, const QString& key, int code,
                               const QString& reason);
void knownProtocol(pugi::xml_node answer, const AnswerKind& kind, const pugi::xml_node& request,
                   const QString& key, const QString& receivedAt, const QString& protocol,
                   const QString& reason);

// The reason of a refusal for a failed schema check, within the 255
// characters of xMotivo.
QString schemaReason(const QString& kind, const QString& error);

} // namespace fakes::issued
