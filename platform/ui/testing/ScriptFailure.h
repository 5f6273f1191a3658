#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace ui::testing {

// Thrown when a test script meets a dialog or modal form it did not expect.
// The failure has already been reported to the test; the guard swallows it so
// that it does not reach the application's exception hook.
class ScriptFailure : public std::exception {
public:
    explicit ScriptFailure(const QString& message)
        : m_message(message.toUtf8()) {}
    const char* what() const noexcept override { return m_message.constData(); }

private:
    QByteArray m_message;
};

} // namespace ui::testing
