#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace net {

// A request that got no usable answer: no connection, no answer within the
// time-out, a status outside 2xx (status() and body() then hold the answer),
// a file that could not be written, or a SOAP fault.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message, int status = 0, QByteArray body = {})
        : std::runtime_error(message.toStdString())
        , m_message(message)
        , m_status(status)
        , m_body(std::move(body))
    {
    }
    const QString& message() const { return m_message; }
    int status() const { return m_status; }
    const QByteArray& body() const { return m_body; }

private:
    QString m_message;
    int m_status;
    QByteArray m_body;
};

} // namespace net
