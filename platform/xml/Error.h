#pragma once

#include <QString>

#include <stdexcept>

namespace xml {

// Text that is not well-formed XML: pugixml's reason and where it stopped
// (a byte offset into the UTF-8 text, and its line and column, from 1).
class ParseError : public std::runtime_error {
public:
    ParseError(const QString& message, qint64 offset, int line, int column)
        : std::runtime_error(message.toStdString())
        , m_message(message)
        , m_offset(offset)
        , m_line(line)
        , m_column(column)
    {
    }
    const QString& message() const { return m_message; }
    qint64 offset() const { return m_offset; }
    int line() const { return m_line; }
    int column() const { return m_column; }

private:
    QString m_message;
    qint64 m_offset;
    int m_line;
    int m_column;
};

} // namespace xml
