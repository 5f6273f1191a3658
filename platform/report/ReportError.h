#pragma once

#include <QString>

#include <stdexcept>

namespace report {

// The one failure of the report layer: a template that does not load, a file
// that cannot be written. The text is for the user (Portuguese).
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

} // namespace report
