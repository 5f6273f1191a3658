#include "platform/charprint/Page.h"

#include <QStringList>

namespace charprint {

namespace {

// A character the printer would take as a command (C0 and C1 controls, DEL)
// or a line or paragraph break of the text.
bool control(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7f && u <= 0x9f) || u == 0x2028 || u == 0x2029;
}

} // namespace

void Page::put(int row, int column, const QString& text, Styles styles)
{
    if (row < 1 || column < 1 || text.isEmpty())
        return;
    std::vector<Cell>& cells = m_rows[row];
    const std::size_t end = std::size_t(column - 1) + std::size_t(text.size());
    if (cells.size() < end)
        cells.resize(end);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        cells[std::size_t(column - 1 + i)] = {control(c) ? QChar(u' ') : c, styles, true};
    }
}

QString Page::textAt(int row, int column, int length) const
{
    QString out(length, u' ');
    const auto found = m_rows.find(row);
    if (found == m_rows.end() || column < 1)
        return out;
    for (int i = 0; i < length; ++i) {
        const std::size_t at = std::size_t(column - 1 + i);
        if (at < found->second.size() && found->second[at].written)
            out[i] = found->second[at].character;
    }
    return out;
}

QString Page::line(int row) const
{
    const auto found = m_rows.find(row);
    if (found == m_rows.end())
        return {};
    QString out = textAt(row, 1, int(found->second.size()));
    while (!out.isEmpty() && out.back() == u' ')
        out.chop(1);
    return out;
}

QString Page::text() const
{
    QStringList lines;
    for (int row = 1; row <= lastRow(); ++row)
        lines << line(row);
    return lines.join(u'\n');
}

std::vector<Page::Run> Page::runs(int row) const
{
    std::vector<Run> out;
    const auto found = m_rows.find(row);
    if (found == m_rows.end())
        return out;
    const std::vector<Cell>& cells = found->second;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (!cells[i].written)
            continue;
        const bool extends = !out.empty() && out.back().styles == cells[i].styles &&
                             out.back().column + int(out.back().text.size()) == int(i) + 1;
        if (extends)
            out.back().text.append(cells[i].character);
        else
            out.push_back({int(i) + 1, QString(cells[i].character), cells[i].styles});
    }
    return out;
}

} // namespace charprint
