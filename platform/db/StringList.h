#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace db {

// A list of text lines as the module's code edits SQL texts and connection
// parameters (Clear/Add/Text, name=value lines). Owners hear every change so
// a query can re-read its parameters when its text is rewritten.
//
// A text set whole (the usual way a query gets its SQL) is kept as it is and
// split into lines only when lines are asked for; Text() gives the same
// shared string until the next change, so the statement caches downstream
// find it by its data instead of rebuilding and rehashing it on every use.
class StringList {
public:
    StringList() = default;
    StringList(const StringList& other)
        : m_lines(other.lines())
        , m_text(other.m_text)
        , m_linesValid(true)
        , m_textValid(other.m_textValid)
    {
    }
    StringList& operator=(const StringList& other);

    void Clear();
    void Add(const QString& line);
    void Insert(int index, const QString& line);
    void Delete(int index);
    int Count() const { return int(lines().size()); }
    const QString& operator[](int index) const { return lines().at(index); }
    void SetString(int index, const QString& line);

    // Lines joined with line breaks (each line followed by one, as Delphi does).
    QString Text() const;
    void SetText(const QString& text);
    const QStringList& Lines() const { return lines(); }

    // name=value lines; names compare case-insensitively.
    int IndexOfName(const QString& name) const;
    QString Value(const QString& name) const;
    void SetValue(const QString& name, const QString& value);

    void setOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }

private:
    void changed();
    const QStringList& lines() const;
    // Before an edit of the lines themselves.
    QStringList& editLines();

    mutable QStringList m_lines;
    mutable QString m_text;
    mutable bool m_linesValid = true;
    mutable bool m_textValid = true; // empty list, empty text
    std::function<void()> m_onChange;
};

} // namespace db
