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

// The digest of the document's signature (digVal of its protocol); empty without one.
QString digestOf(const pugi::xml_node& document);

// The reason of a refusal for a failed schema check, within the 255
// characters of xMotivo.
QString schemaReason(const QString& kind, const QString& error);

} // namespace fakes::issued
