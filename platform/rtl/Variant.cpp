#include "platform/rtl/Variant.h"

#include "platform/rtl/ConvertError.h"

#include <cmath>

namespace rtl {

namespace {

double parseNumber(const QString& text)
{
    QString t = text.trimmed();
    bool ok = false;
    double v = t.toDouble(&ok);
    if (!ok) {
        // Brazilian decimal comma, without thousand separators.
        v = QString(t).replace(u',', u'.').toDouble(&ok);
    }
    return ok ? v : 0.0;
}

} // namespace

Variant::Variant(Variant&& other) noexcept
    : m_value(std::move(other.m_value))
{
}

Variant& Variant::operator=(Variant&& other) noexcept
{
    m_value = std::move(other.m_value);
    return *this;
}

QString Variant::toString() const
{
    switch (type()) {
    case Type::Null:
        return {};
    case Type::Int:
        return QString::number(intValue());
    case Type::Float:
        return QString::number(floatValue(), 'g', 15);
    case Type::String:
        return stringValue();
    case Type::Bool:
        return boolValue() ? QStringLiteral("True") : QStringLiteral("False");
    case Type::DateTime:
        return QString::number(dateTimeValue(), 'g', 15);
    case Type::Bytes:
        return QString::fromUtf8(bytesValue());
    }
    return {};
}

double Variant::toFloat() const
{
    switch (type()) {
    case Type::Int:
        return static_cast<double>(intValue());
    case Type::Float:
        return floatValue();
    case Type::String:
        return parseNumber(stringValue());
    case Type::Bool:
        return boolValue() ? -1.0 : 0.0; // Delphi: True is -1 as a number
    case Type::DateTime:
        return dateTimeValue();
    case Type::Bytes:
        return parseNumber(QString::fromUtf8(bytesValue()));
    case Type::Null:
        break;
    }
    return 0.0;
}

std::int64_t Variant::toInt() const
{
    if (type() == Type::Int)
        return intValue();
    const double v = toFloat();
    if (!std::isfinite(v))
        return 0;
    const double rounded = std::nearbyint(v); // Delphi rounds, ties to even
    // 2^63 is the first double past the range; -2^63 itself fits.
    if (rounded >= 9223372036854775808.0 || rounded < -9223372036854775808.0)
        throw EConvertError(u"Estouro de capacidade: " + toString() + u" não cabe em um inteiro");
    return static_cast<std::int64_t>(rounded);
}

bool Variant::toBool() const
{
    switch (type()) {
    case Type::Bool:
        return boolValue();
    case Type::String: {
        const QString s = stringValue().trimmed();
        if (s.compare(u"true", Qt::CaseInsensitive) == 0)
            return true;
        if (s.compare(u"false", Qt::CaseInsensitive) == 0)
            return false;
        return parseNumber(s) != 0.0;
    }
    default:
        return toFloat() != 0.0;
    }
}

double Variant::toDateTime() const
{
    return toFloat();
}

QByteArray Variant::toBytes() const
{
    if (type() == Type::Bytes)
        return bytesValue();
    return toString().toUtf8();
}

bool Variant::operator==(const Variant& other) const
{
    if (isNumeric() && other.isNumeric())
        return toFloat() == other.toFloat();
    return m_value == other.m_value;
}

} // namespace rtl
