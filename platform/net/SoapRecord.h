#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace net {

// How a member of a document/literal record goes on the wire.
enum class SoapForm {
    Required, // always written
    Optional, // written only once assigned
    Nillable, // always written; a date-time or decimal without value as xsi:nil="true"
};

// A string member with its assigned mark: set() stores the value and marks
// it, so an optional member is written only after it was given a value (an
// empty text included).
class SoapText {
public:
    SoapText() = default;
    void set(const QString& value)
    {
        m_value = value;
        m_assigned = true;
    }
    SoapText& operator=(const QString& value)
    {
        set(value);
        return *this;
    }
    const QString& value() const { return m_value; }
    bool assigned() const { return m_assigned; }

private:
    QString m_value;
    bool m_assigned = false;
};

// An xs:decimal, held as its text ("1234.56") so no binary rounding creeps
// in between the caller and the wire.
class SoapDecimal {
public:
    SoapDecimal() = default;
    // The text must be a plain decimal: optional sign, digits, "." and digits.
    static SoapDecimal fromText(const QString& text);
    // At most 15 significant digits, "." as separator, no exponent.
    static SoapDecimal fromDouble(double value);
    const QString& text() const { return m_text; }
    double toDouble() const;
    bool operator==(const SoapDecimal&) const = default;

private:
    QString m_text = QStringLiteral("0");
};

// An object-typed member that may hold no object: a decimal or a date-time
// (UTC, milliseconds kept).
using SoapDecimalValue = std::optional<SoapDecimal>;
using SoapDateTimeValue = std::optional<QDateTime>;

// xs:dateTime as "2024-05-06T14:30:00.000Z", or with the offset ("-03:00")
// when the value is not UTC.
QString soapDateTimeText(const QDateTime& value);
// Reads an xs:dateTime ("Z", an offset, or none: UTC); invalid when it is none.
QDateTime soapDateTimeFromText(const QString& text);
// The same reading, keeping the offset the text carries, so the value is
// written back with it (UTC for "Z" or none).
QDateTime soapDateTimeKeepingOffset(const QString& text);

class SoapFields;

// A record of a document/literal message: its members, in declared order,
// go through fields(). A record owns the objects and lists it holds.
class SoapRecord {
public:
    SoapRecord() = default;
    SoapRecord(const SoapRecord&) = delete;
    SoapRecord& operator=(const SoapRecord&) = delete;
    virtual ~SoapRecord() = default;

    // The XML type's name (the element name of a list member).
    virtual const char* typeName() const = 0;
    // The namespace of that type, where a list's entries of it are named;
    // empty: the service's.
    virtual QString typeNamespace() const { return {}; }
    virtual void fields(SoapFields& f) = 0;
};

// A list member ("ArrayOf<Member>"): its element holds one element per
// entry, named after the entry's type. It is written when assigned (sized
// or set, even to no entry).
class SoapListBase {
public:
    virtual ~SoapListBase() = default;
    bool assigned() const { return m_assigned; }
    virtual std::size_t size() const = 0;
    virtual SoapRecord& at(std::size_t index) = 0;
    // Adds an empty entry at the end (reading a reply) and marks the list.
    virtual SoapRecord& append() = 0;

protected:
    bool m_assigned = false;
};

template <class T> class SoapList : public SoapListBase {
public:
    // Makes the list hold `count` new entries, dropping any it held.
    void resize(std::size_t count)
    {
        m_items.clear();
        m_items.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            m_items.push_back(std::make_unique<T>());
        m_assigned = true;
    }
    std::size_t size() const override { return m_items.size(); }
    T& operator[](std::size_t index) { return *m_items.at(index); }
    const T& operator[](std::size_t index) const { return *m_items.at(index); }
    SoapRecord& at(std::size_t index) override { return *m_items.at(index); }
    SoapRecord& append() override
    {
        m_items.push_back(std::make_unique<T>());
        m_assigned = true;
        return *m_items.back();
    }

private:
    std::vector<std::unique_ptr<T>> m_items;
};

// A nested record member, which may hold no record.
class SoapChildBase {
public:
    virtual ~SoapChildBase() = default;
    virtual SoapRecord* get() = 0;
    virtual SoapRecord& create() = 0;
};

template <class T> class SoapChild : public SoapChildBase {
public:
    T* get() override { return m_record.get(); }
    T& create() override
    {
        m_record = std::make_unique<T>();
        return *m_record;
    }
    void reset(std::unique_ptr<T> record) { m_record = std::move(record); }

private:
    std::unique_ptr<T> m_record;
};

// Scalar members that are sent only once assigned (a contract where every
// member is optional); nil or absent in a reply leaves them unassigned.
using SoapOptionalInt64 = std::optional<std::int64_t>;
using SoapOptionalInt32 = std::optional<std::int32_t>;
using SoapOptionalInt16 = std::optional<std::int16_t>;
using SoapOptionalUInt8 = std::optional<std::uint8_t>;
using SoapOptionalBool = std::optional<bool>;
using SoapOptionalDouble = std::optional<double>;

// What walks a record's members: the envelope writer and reader, and any
// caller that lists them (a copy for people to read).
class SoapFields {
public:
    virtual ~SoapFields() = default;
    // The XML namespace of the members that follow, up to the next call or
    // the end of the record (a contract whose types live in namespaces of
    // their own, inherited members in their base type's). Without a call,
    // the members are in the service's namespace. Readers match local names
    // and may ignore it.
    virtual void inNamespace(const QString& uri) { (void)uri; }
    virtual void field(const char* name, SoapForm form, SoapText& value) = 0;
    virtual void field(const char* name, SoapForm form, std::int32_t& value) = 0;
    virtual void field(const char* name, SoapForm form, std::int16_t& value) = 0;
    virtual void field(const char* name, SoapForm form, std::uint8_t& value) = 0;
    virtual void field(const char* name, SoapForm form, bool& value) = 0;
    virtual void field(const char* name, SoapForm form, SoapDecimalValue& value) = 0;
    virtual void field(const char* name, SoapForm form, SoapDateTimeValue& value) = 0;
    virtual void field(const char* name, SoapForm form, SoapOptionalInt64& value) = 0;
    virtual void field(const char* name, SoapForm form, SoapOptionalInt32& value) = 0;
    virtual void field(const char* name, SoapForm form, SoapOptionalInt16& value) = 0;
    virtual void field(const char* name, SoapForm form, SoapOptionalUInt8& value) = 0;
    virtual void field(const char* name, SoapForm form, SoapOptionalBool& value) = 0;
    virtual void field(const char* name, SoapForm form, SoapOptionalDouble& value) = 0;
    virtual void field(const char* name, SoapForm form, SoapListBase& value) = 0;
    virtual void field(const char* name, SoapForm form, SoapChildBase& value) = 0;
    // A record that is always there (an operation's argument).
    virtual void field(const char* name, SoapForm form, SoapRecord& value) = 0;
};

// The members a record inherits go on the wire before its own; SoapRecord
// itself has none.
template <class Base, class Record> void walkBaseFields(Record& record, SoapFields& f)
{
    if constexpr (!std::is_same_v<Base, SoapRecord>)
        record.Base::fields(f);
}

} // namespace net

// A record's members, declared once: LIST(FIELD) expands FIELD(Form, Type,
// Name) for each member in wire order, Form a SoapForm enumerator. The record
// macros make both the class's members and its fields() from that one list.
#define KORDA_SOAP_DECLARE(Form, Type, Name) Type Name{};
#define KORDA_SOAP_WALK(Form, Type, Name) f.field(#Name, ::net::SoapForm::Form, Name);

// A record whose members are in the service's namespace.
#define KORDA_SOAP_RECORD(Class, Base, XmlName, LIST)                                                        \
    class Class : public Base {                                                                              \
    public:                                                                                                  \
        LIST(KORDA_SOAP_DECLARE)                                                                             \
        const char* typeName() const override { return XmlName; }                                            \
        void fields(::net::SoapFields& f) override                                                           \
        {                                                                                                    \
            ::net::walkBaseFields<Base>(*this, f);                                                           \
            LIST(KORDA_SOAP_WALK)                                                                            \
        }                                                                                                    \
    };

// A record of a type in a namespace of its own: its own members are written
// in it, the inherited ones in their base type's.
#define KORDA_SOAP_RECORD_NS(Class, Base, XmlName, Namespace, LIST)                                          \
    class Class : public Base {                                                                              \
    public:                                                                                                  \
        LIST(KORDA_SOAP_DECLARE)                                                                             \
        const char* typeName() const override { return XmlName; }                                            \
        QString typeNamespace() const override { return Namespace; }                                         \
        void fields(::net::SoapFields& f) override                                                           \
        {                                                                                                    \
            ::net::walkBaseFields<Base>(*this, f);                                                           \
            f.inNamespace(Namespace);                                                                        \
            LIST(KORDA_SOAP_WALK)                                                                            \
        }                                                                                                    \
    };
