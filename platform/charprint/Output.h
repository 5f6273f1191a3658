#pragma once

#include "platform/charprint/EscapeCodes.h"
#include "platform/charprint/Page.h"
#include "platform/charprint/Style.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace report {
struct Document;
}

namespace charprint {

// The form a job is printed on.
struct Form {
    int lines = 66;
    int columns = 80;
    LineSpacing spacing = LineSpacing::SixPerInch;
    Pitch pitch = Pitch::Cpi10;
    Accents accents = Accents::Keep;
    EscapeCodes codes = EscapeCodes::epson();
};

// The job in the printer's language: initialise, line spacing, page length
// and default pitch; each page row by row (blanks up to each text, the
// text's style switched on and off around it, CR LF at each row's end) and a
// form feed after each page; the reset sequence at the end. Characters go
// out in Latin-1 ('?' for those it lacks); with Accents::Strip accented
// letters go as their plain ones.
QByteArray printerBytes(const std::vector<Page>& pages, const Form& form);

// The pages as text: each page's rows, pages separated by a form feed line.
QString pagesText(const std::vector<Page>& pages);

// The pages as a report document at the form's pitch and line spacing (one
// sheet per page, the form's width and height, no margins), for the PDF
// writer and the preview.
report::Document pageDocument(const std::vector<Page>& pages, const Form& form, const QString& title);

// A letter without its accent (á -> a, Ç -> C); other characters unchanged.
QString withoutAccents(const QString& text);

} // namespace charprint
