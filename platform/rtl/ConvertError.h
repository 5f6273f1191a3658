#pragma once

#include <QString>

#include <stdexcept>

namespace rtl {

// A text or a date part that does not convert (Delphi's EConvertError). The
// message is the user's text, in Portuguese, ready for the error dialog.
class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

} // namespace rtl
