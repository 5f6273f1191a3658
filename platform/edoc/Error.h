#pragma once

#include <QString>

#include <stdexcept>

namespace edoc {

// A failure of a document component: the endpoint could not be reached,
// answered with an HTTP error or not within the time-out.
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

// A document the authority's schema refuses: the component neither signs
// nor sends it. The message is the schema's.
class SchemaRefusal : public Error {
public:
    using Error::Error;
};

} // namespace edoc
