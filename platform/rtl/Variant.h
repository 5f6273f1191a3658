#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <variant>

namespace rtl {

// A null-aware value as the module's code uses the Delphi variant: Null,
// integers, floats, strings, booleans, dates (TDateTime: days since
// 1899-12-30) and raw bytes. Conversions follow the variant's rules:
// Null reads as 0 / "" / false through the As* helpers.
class Variant {
public:
    enum class Type { Null, Int, Float, String, Bool, DateTime, Bytes };

    struct DateTimeValue {
        double days = 0;
        bool operator==(const DateTimeValue&) const = default;
    };

    Variant() = default;
    Variant(std::nullptr_t) {}
    Variant(int v) : m_value(std::int64_t{v}) {}
    Variant(std::int64_t v) : m_value(v) {}
    Variant(double v) : m_value(v) {}
    Variant(bool v) : m_value(v) {}
    Variant(const QString& v) : m_value(v) {}
    // A text made for the value is taken over, not shared: no count to raise
    // and lower again.
    Variant(QString&& v) noexcept
        : m_value(std::move(v))
    {
    }
    Variant(const char16_t* v) : m_value(QString::fromUtf16(v)) {}
    Variant(const QByteArray& v) : m_value(v) {}

    // Moves are out of line: inlined, the move of the underlying variant
    // visits every alternative, and GCC's flow analysis at -O2 then warns
    // that the alternative not held "may be used uninitialized" wherever a
    // temporary built in two branches is moved.
    Variant(const Variant&) = default;
    Variant(Variant&& other) noexcept;
    Variant& operator=(const Variant&) = default;
    Variant& operator=(Variant&& other) noexcept;
    ~Variant() = default;

    static Variant fromDateTime(double days) { return Variant(DateTimeValue{days}); }
    // Plain ASCII / UTF-8 literal; spelled out because QT_NO_CAST_FROM_ASCII is on.
    static Variant fromUtf8(const char* text) { return Variant(QString::fromUtf8(text)); }

    Type type() const { return static_cast<Type>(m_value.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isNumeric() const { return type() == Type::Int || type() == Type::Float; }

    // Strict accessors assume the type; the conversions below are lenient.
    std::int64_t intValue() const { return std::get<std::int64_t>(m_value); }
    double floatValue() const { return std::get<double>(m_value); }
    const QString& stringValue() const { return std::get<QString>(m_value); }
    bool boolValue() const { return std::get<bool>(m_value); }
    double dateTimeValue() const { return std::get<DateTimeValue>(m_value).days; }
    const QByteArray& bytesValue() const { return std::get<QByteArray>(m_value); }

    // Conversions. A text that is not a number converts to 0 for toFloat/toInt
    // (callers that must refuse bad text use rtl::TryStrToFloat).
    QString toString() const;
    double toFloat() const;
    std::int64_t toInt() const;
    bool toBool() const;
    double toDateTime() const;
    QByteArray toBytes() const;

    // Same type and value; Int and Float compare by value; Null equals Null.
    bool operator==(const Variant& other) const;

private:
    explicit Variant(DateTimeValue v) : m_value(v) {}

    std::variant<std::monostate, std::int64_t, double, QString, bool, DateTimeValue, QByteArray> m_value;
};

inline const Variant Null{};

inline bool VarIsNull(const Variant& v) { return v.isNull(); }

} // namespace rtl
