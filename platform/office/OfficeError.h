#pragma once

#include <QString>

#include <stdexcept>

namespace office {

// A document could not be read, written, converted or shown.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

} // namespace office
