#pragma once

#include <QString>
#include <QStringList>

namespace net {

// What stands in a peer's text for a secret.
inline constexpr char16_t maskedSecret[] = u"******";

// The literal forms a secret takes in a text a peer sends back: itself, with
// "/" as "\/", its URL and form encodings and its base64 (the Basic
// credentials' form). Empty for an empty secret.
QStringList secretForms(const QString& secret);

// The text with every form of every secret replaced by maskedSecret, longest
// forms first, and then any JSON writing of it (each character as itself or
// "\uXXXX", in any mix). Every text from a peer passes here before a dialog
// or a log.
QString maskSecrets(QString text, const QStringList& secrets);

} // namespace net
