#pragma once

#include "platform/report/Document.h"
#include "platform/report/Report.h"
#include "platform/report/RowSource.h"

#include <QStringList>

#include <memory>

namespace report::test {

// A listing in the shape of the classic base report: logo-less page header
// with a title, column header, detail rows of CODIGO / NOME / VALOR and a
// footer with "Página:" and the page number.
struct Listing {
    MemoryRowSource rows{
        {{QStringLiteral("CODIGO"), true}, {QStringLiteral("NOME"), false}, {QStringLiteral("VALOR"), true}}};
    std::unique_ptr<Report> report = std::make_unique<Report>();

    explicit Listing(int rowCount);
    Band& detail() { return *report->band(BandType::Detail); }
    Band& footer() { return *report->band(BandType::PageFooter); }
};

// Texts of a page, in the order they were placed.
QStringList textsOf(const Page& page);
// Every text of the document with its page number: "3|Página: 3".
QStringList textsByPage(const Document& document);

} // namespace report::test
