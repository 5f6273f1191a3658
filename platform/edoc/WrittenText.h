#pragma once

#include <QStringView>

#include <cstddef>
#include <vector>

namespace edoc {

// An element of a text as pugixml writes it: where its name starts in the
// text's UTF-8 bytes (where a parse in place leaves its name), and where it
// starts, holds its content and ends in the text itself.
struct WrittenElement {
    std::size_t nameByte = 0;
    qsizetype start = 0;        // its '<'
    qsizetype contentStart = 0; // past its start tag
    qsizetype contentEnd = 0;   // its end tag ('/>' elements: contentStart)
    qsizetype end = 0;          // past its end tag
    int depth = 0;              // the top element: 1
};

// Whether the text is, character for character, what pugixml writes
// unindented (with its declaration) for the document it parses the text to
// with its default options: one element, no white space between tags,
// attributes as name="value", pugixml's own escapes and nothing else, no
// comments, CDATA or instructions, no unpaired surrogates. A batch the
// components wrote comes back as such a text, and signing it only adds the
// signatures. When it is, `outline` holds its elements down to `depth` (the
// top one: 1), in the order their names come.
bool isPugixmlWritten(QStringView text, int depth, std::vector<WrittenElement>& outline);

// The element of `outline` whose name starts at `nameByte`; nullptr when none does.
const WrittenElement* writtenElementAt(const std::vector<WrittenElement>& outline, std::size_t nameByte);

// The length of the escape pugixml writes (in text or in an attribute
// value) that starts at `s`, before `end`, and in `c` the character it
// stands for; 0 when no escape of pugixml's starts there.
qsizetype pugixmlEscapeAt(const char16_t* s, const char16_t* end, bool attribute, char16_t& c);

} // namespace edoc
