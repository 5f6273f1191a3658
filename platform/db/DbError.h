#pragma once

#include <QString>

#include <stdexcept>

namespace db {

// Every database failure surfaces as this one exception: an Oracle-style
// error number (1 for ORA-00001 unique key, 1403 no data found, 20000..20999
// raised by blocks, 0 when the driver has no better code), the message text
// the way Oracle words it ("ORA-20001: x"), and the driver's technical detail.
class DbError : public std::runtime_error {
public:
    DbError(int oraCode, const QString& text, const QString& detail = {})
        : std::runtime_error(text.toStdString())
        , m_code(oraCode)
        , m_text(text)
        , m_detail(detail)
    {
    }

    int oraCode() const { return m_code; }
    // "ORA-00001" style, or empty when the code is 0.
    QString oraName() const
    {
        return m_code == 0 ? QString() : QStringLiteral("ORA-%1").arg(m_code, 5, 10, QLatin1Char('0'));
    }
    const QString& text() const { return m_text; }
    const QString& detail() const { return m_detail; }

private:
    int m_code;
    QString m_text;
    QString m_detail;
};

} // namespace db
