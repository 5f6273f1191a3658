#pragma once

#include "platform/charprint/Style.h"

#include <QString>

#include <map>
#include <vector>

namespace charprint {

// One page of a character-mode form: characters at row and column (both from
// 1), each with the style it was written in. A later text over an earlier
// one replaces the characters it covers. Texts hold printable characters
// only: a control character of a stored value (ESC, FF, CR, LF, C1, DEL) is
// put as a blank, so it can neither drive the printer nor move the form's
// rows; the job's own codes are written around the texts (printerBytes).
class Page {
public:
    struct Run {
        int column = 1;
        QString text;
        Styles styles;
    };

    void put(int row, int column, const QString& text, Styles styles);

    // The row as printed, blanks where nothing was written, without the
    // trailing blanks.
    QString line(int row) const;
    // `length` characters from the column (blanks where nothing was written).
    QString textAt(int row, int column, int length) const;
    // Every row down to the last written one, joined by line feeds.
    QString text() const;
    int lastRow() const { return m_rows.empty() ? 0 : m_rows.rbegin()->first; }
    bool isEmpty() const { return m_rows.empty(); }
    // The written stretches of a row with one style each, left to right;
    // characters never written are left out.
    std::vector<Run> runs(int row) const;

private:
    struct Cell {
        QChar character;
        Styles styles;
        bool written = false;
    };
    std::map<int, std::vector<Cell>> m_rows;
};

} // namespace charprint
