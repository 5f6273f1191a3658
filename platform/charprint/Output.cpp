#include "platform/charprint/Output.h"

#include "platform/report/Document.h"
#include "platform/report/Units.h"

#include <QFont>
#include <QStringList>

namespace charprint {

namespace {

QByteArray pitchCodes(Pitch pitch, const EscapeCodes& codes)
{
    switch (pitch) {
    case Pitch::Cpi10:
        return codes.cpi10;
    case Pitch::Cpi12:
        return codes.cpi12;
    case Pitch::Cpi17:
        return codes.cpi17;
    case Pitch::Cpi20:
        return codes.cpi20;
    }
    return codes.cpi10;
}

QByteArray styleOn(Styles styles, const EscapeCodes& codes)
{
    QByteArray out;
    if (styles & Style::Cpi10)
        out += codes.cpi10;
    else if (styles & Style::Cpi12)
        out += codes.cpi12;
    else if (styles & Style::Cpi17)
        out += codes.cpi17;
    else if (styles & Style::Cpi20)
        out += codes.cpi20;
    if (styles & Style::Bold)
        out += codes.bold;
    if (styles & Style::Expanded)
        out += codes.expanded;
    return out;
}

// Back to the form's default after a styled text.
QByteArray styleOff(Styles styles, const Form& form)
{
    QByteArray out;
    if (styles & Style::Bold)
        out += form.codes.boldOff;
    if (styles & Style::Expanded)
        out += form.codes.expandedOff;
    if (styles & (Style::Cpi10 | Style::Cpi12 | Style::Cpi17 | Style::Cpi20))
        out += pitchCodes(form.pitch, form.codes);
    return out;
}

QByteArray encoded(const QString& text, Accents accents)
{
    const QString plain = accents == Accents::Strip ? withoutAccents(text) : text;
    QByteArray out;
    out.reserve(plain.size());
    for (QChar c : plain)
        out.append(c.unicode() < 256 ? char(c.unicode()) : '?');
    return out;
}

} // namespace

QString withoutAccents(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c.unicode() < 128) {
            out.append(c);
            continue;
        }
        const QString parts = QString(c).normalized(QString::NormalizationForm_D);
        QString base;
        for (QChar p : parts)
            if (p.category() != QChar::Mark_NonSpacing)
                base.append(p);
        out.append(base.isEmpty() ? QString(c) : base);
    }
    return out;
}

QByteArray printerBytes(const std::vector<Page>& pages, const Form& form)
{
    const EscapeCodes& codes = form.codes;
    QByteArray out = codes.initialise;
    out += form.spacing == LineSpacing::EightPerInch ? codes.eighthLineFeed : codes.sixthLineFeed;
    out += codes.pageLength;
    out.append(char(qBound(1, form.lines, 127)));
    out += pitchCodes(form.pitch, codes);
    for (const Page& page : pages) {
        for (int row = 1; row <= page.lastRow(); ++row) {
            int column = 1;
            for (const Page::Run& run : page.runs(row)) {
                if (run.column > column)
                    out += QByteArray(run.column - column, ' ');
                out += styleOn(run.styles, codes);
                out += encoded(run.text, form.accents);
                out += styleOff(run.styles, form);
                column = run.column + int(run.text.size());
            }
            out += "\r\n";
        }
        out += codes.formFeed;
    }
    out += codes.reset;
    return out;
}

QString pagesText(const std::vector<Page>& pages)
{
    QStringList texts;
    for (const Page& page : pages)
        texts << page.text();
    return texts.join(QStringLiteral("\n\f\n"));
}

report::Document pageDocument(const std::vector<Page>& pages, const Form& form, const QString& title)
{
    report::Document document;
    document.title = title;
    const double cpi = charactersPerInch(form.pitch);
    const double lpi = linesPerInch(form.spacing);
    document.page.paper = QPageSize::Custom;
    document.page.customSizeMm =
        QSizeF(form.columns / cpi * report::kMmPerInch, form.lines / lpi * report::kMmPerInch);
    document.page.leftMargin = document.page.topMargin = 0;
    document.page.rightMargin = document.page.bottomMargin = 0;
    const double lineHeight = report::kUnitsPerInch / lpi;
    const double cellWidth = report::kUnitsPerInch / cpi;
    for (const Page& page : pages) {
        report::Page sheet;
        for (int row = 1; row <= page.lastRow(); ++row) {
            for (const Page::Run& run : page.runs(row)) {
                // A monospaced face advances 0.6 of its size: the size that
                // fills one cell of the run's pitch.
                const double runCpi = charactersPerInch(run.styles, form.pitch);
                QFont font(QStringLiteral("Courier New"));
                font.setStyleHint(QFont::Monospace);
                font.setPointSizeF(72.0 / (0.6 * runCpi));
                font.setBold(bool(run.styles & Style::Bold));
                report::TextItem item;
                item.rect = QRectF((run.column - 1) * cellWidth, (row - 1) * lineHeight,
                                   run.text.size() * report::kUnitsPerInch / runCpi, lineHeight);
                item.text = form.accents == Accents::Strip ? withoutAccents(run.text) : run.text;
                item.font = font;
                sheet.items.emplace_back(std::move(item));
            }
        }
        document.pages.push_back(std::move(sheet));
    }
    return document;
}

} // namespace charprint
