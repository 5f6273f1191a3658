#pragma once

#include <QString>

#include <stdexcept>

namespace gridexport {

// A spreadsheet that could not be written; message() is the user's text.
// The target file is left as it was.
class ExportError : public std::runtime_error {
public:
    explicit ExportError(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

} // namespace gridexport
