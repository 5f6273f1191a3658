#pragma once

#include <QString>

class QTextDocument;

namespace ui {

// Rich text kept in a text column as RTF, as the log tapes of the point of
// sale store it: the text, its colours and bold, one paragraph per block.
// Other formatting is neither written nor read.

// The document as RTF: ASCII only (other characters as \uN), so it survives
// any code page it is stored in.
QString documentToRtf(const QTextDocument& document);

// Appends RTF text after what the document holds, in new paragraphs: its
// text, \cf colours of its colour table, \b and \b0, \par and \line. Groups
// that are not text (font and style tables, "\*" destinations) are skipped.
// A text that does not start as RTF is appended as plain text.
void appendRtf(QTextDocument& document, const QString& rtf);

} // namespace ui
