#pragma once

#include <QString>

#include <stdexcept>

namespace boleto {

// A boleto that cannot be drawn: a bank without a barcode layout, a number
// too long for its field, a due date or value outside the barcode's range.
// The text is for the user (Portuguese).
class BoletoError : public std::runtime_error {
public:
    explicit BoletoError(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

} // namespace boleto
