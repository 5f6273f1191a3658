#pragma once

#include <QString>

#include <optional>

namespace edoc {

// Reading the fiscal authority's replies.

// The text of the document element's child `name`; none when the reply has
// no such child (or no document element at all).
std::optional<QString> childText(const QString& name, const QString& replyXml);

// The document situation letter of a status code: 1, 100, 138 "A"; 3, 101,
// 135, 151 "C"; 103 to 105, 204, 501 "P"; 110 "G"; 132 "E"; 656 "X"; any other "D".
QString situationLetter(int statusCode);

// Status, reason and key of a reply, read from the document element's
// children: cStat and xMotivo; inside a retEnvEvento child, each retEvento's
// first child (infEvento) with cStat, xMotivo and chNFe, a later event
// overriding an earlier one. A reply without a document element gives an
// empty record.
struct AuthorityReply {
    QString status;
    QString description;
    QString accessKey;
};
AuthorityReply readReply(const QString& replyXml);

} // namespace edoc
