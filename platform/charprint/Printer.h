#pragma once

#include "platform/charprint/EscapeCodes.h"
#include "platform/charprint/Output.h"
#include "platform/charprint/Page.h"
#include "platform/charprint/Style.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace report {
struct Document;
}

namespace charprint {

// The character-mode print component: a job of pages of text at row and
// column, on a form of a number of lines and columns at a pitch and line
// spacing. close() hands the finished job to its way out:
//   - outputFile set: that file (".pdf": the pages as PDF, ".txt": the page
//     text, anything else: the printer's bytes), without the set-up dialog;
//   - the set-up dialog's print-to-file printer chosen: the pages as PDF in
//     the file it named, for this job only;
//   - preview set and a previewer installed: the previewer, which may print;
//   - useSpooler: the system spooler, raw, to printerName with the copies;
//   - otherwise: the printer's bytes written to the port (a device or file).
// A job opened again, or aborted, before it was closed is discarded.
class Printer {
public:
    Printer();
    ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    // The form. Changes apply to the next open().
    int lines = 66;
    int columns = 80;
    LineSpacing spacing = LineSpacing::SixPerInch;
    Pitch pitch = Pitch::Cpi10;
    Accents accents = Accents::Keep;
    EscapeCodes codes = EscapeCodes::epson();

    // The way out.
    bool useSpooler = true;
    QString printerName; // empty: the spooler's default
    QString port = QStringLiteral("LPT1");
    int copies = 1;
    bool preview = false;
    QString outputFile;
    QString title = QStringLiteral("Impressão");
    QString setupCaption = QStringLiteral("Configuração da Impressora");
    // Free for the caller (the layouts keep their set-up mark in it).
    int tag = 0;

    // Shows a finished job; `print` sends it to the printer as close() would.
    using Previewer =
        std::function<void(std::shared_ptr<const report::Document> document, std::function<void()> print)>;
    Previewer previewer;

    void open();
    bool isOpen() const { return m_open; }
    // Writes a text on the current page. A row outside 1-999 or a column
    // outside 1-columns drops the text; characters past the last column are
    // cut. Both are reported in dropped().
    void write(int row, int column, const QString& text, Styles styles = Style::Normal);
    void newPage();
    // The printer set-up (the printer) through the dialog service;
    // without output file only. Cancelled: the open job is discarded and the
    // result is false.
    bool setup();
    void close();
    void abort();

    // The pages of the open job, else of the last job closed (empty after
    // an abort).
    const std::vector<Page>& pages() const { return m_pages; }
    // The text of a page (1-based), as pagesText() gives it.
    QString pageText(int page = 1) const;
    // What was dropped or cut since open(), one line each.
    const QStringList& dropped() const { return m_dropped; }
    // Jobs handed to their way out since the component was created.
    int jobsSent() const { return m_jobsSent; }

    Form form() const;

private:
    void send(const QByteArray& bytes, const QString& printer, int copies, bool spooler,
              const QString& device);
    void writeFile(const std::vector<Page>& pages, const QString& file, bool pdf);

    bool m_open = false;
    QString m_dialogFile; // the set-up dialog's PDF file for this job
    Form m_form;
    std::vector<Page> m_pages;
    QStringList m_dropped;
    int m_jobsSent = 0;
};

} // namespace charprint
