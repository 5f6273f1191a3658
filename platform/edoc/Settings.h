#pragma once

#include <QUrl>

namespace edoc {

// Where the components send their requests. The process-wide default comes
// from the environment (KORDA_SEFAZ_URL, KORDA_SEFAZ_TIMEOUT_MS) until a
// program or test sets it.
struct Settings {
    QUrl baseUrl;
    int timeoutMs = 30000;
};

Settings defaultSettings();
void setDefaultSettings(const Settings& settings);

} // namespace edoc
