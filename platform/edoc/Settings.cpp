/*
 * Holds the process-wide settings behind one mutex, filled from the environment on the first read
 * unless a caller has set them before.
 */
#include "platform/edoc/Settings.h"

#include <QMutex>

#include <optional>

namespace edoc {

namespace {

QMutex& mutex()
{
    static QMutex m;
    return m;
}

std::optional<Settings>& current()
{
    static std::optional<Settings> s;
    return s;
}

Settings fromEnvironment()
{
    Settings s;
    s.baseUrl = QUrl(qEnvironmentVariable("KORDA_SEFAZ_URL"));
    bool ok = false;
    const int timeout = qEnvironmentVariableIntValue("KORDA_SEFAZ_TIMEOUT_MS", &ok);
    // A timeout that is missing, not a number, zero or negative leaves the struct's 30000 ms.
    if (ok && timeout > 0)
        s.timeoutMs = timeout;
    return s;
}

} // namespace

Settings defaultSettings()
{
    QMutexLocker lock(&mutex());
    if (!current())
        current() = fromEnvironment();
    return *current();
}

void setDefaultSettings(const Settings& settings)
{
    QMutexLocker lock(&mutex());
    current() = settings;
}

} // namespace edoc
