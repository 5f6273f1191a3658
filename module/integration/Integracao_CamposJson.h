#pragma once

#include <QString>

// The first value found under a key in a JSON reply, as the integration
// clients read their services' answers: the text is taken as 7-bit ASCII
// (other characters become "?") and must be one JSON object. Its pairs are
// walked in document order; an object is searched in turn, an array in its
// first element only (which must be an object); any other pair matches when
// its key, trimmed, equals value without regard to case. The value's text
// (a string without its quotes, a number or boolean as written, "" for
// null) is taken and ends the scan of that object; the search ends at the
// first non-empty one. Text that is not JSON, a root that is not an object
// and an empty or non-object array met on the way give "", as does a key
// found nowhere.
QString getCamposJsonString(const QString& json, const QString& value);
