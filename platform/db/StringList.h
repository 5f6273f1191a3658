#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace db {

// A list of text lines as the module's code edits SQL texts and connection
// parameters (Clear/Add/Text, name=value lines). Owners hear every change so
// a query can re-read its parameters when its text is rewritten.
class StringList {
public:
    StringList() = default;
    StringList(const StringList& other)
        : m_lines(other.m_lines) {}
    StringList& operator=(const StringList& other);

    void Clear();
    void Add(const QString& line);
    void Insert(int index, const QString& line);
    void Delete(int index);
    int Count() const { return int(m_lines.size()); }
    const QString& operator[](int index) const { return m_lines.at(index); }
    void SetString(int index, const QString& line);

    // Lines joined with line breaks (each line followed by one, as Delphi does).
    QString Text() const;
    void SetText(const QString& text);
    const QStringList& Lines() const { return m_lines; }

    // name=value lines; names compare case-insensitively.
    int IndexOfName(const QString& name) const;
    QString Value(const QString& name) const;
    void SetValue(const QString& name, const QString& value);

    void setOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }

private:
    void changed();

    QStringList m_lines;
    std::function<void()> m_onChange;
};

} // namespace db
