#pragma once

#include "platform/db/FieldType.h"
#include "platform/rtl/Variant.h"

#include <QString>
#include <QStringList>

#include <deque>

namespace db {

enum class ParamType { Unknown, Input, Output, InputOutput, Result };

// One named parameter of a statement. The typed setters fix the data type
// the value is bound with; an empty string binds as NULL (Oracle keeps no
// empty strings).
class Param {
public:
    explicit Param(QString name = {}, ParamType paramType = ParamType::Input)
        : m_name(std::move(name))
        , m_paramType(paramType) {}

    const QString& Name() const { return m_name; }
    ParamType GetParamType() const { return m_paramType; }
    void SetParamType(ParamType type) { m_paramType = type; }
    FieldType DataType() const { return m_dataType; }
    void SetDataType(FieldType type) { m_dataType = type; }
    bool Bound() const { return m_bound; }

    const rtl::Variant& Value() const { return m_value; }
    void SetValue(const rtl::Variant& value);
    void Clear();
    bool IsNull() const { return m_value.isNull(); }

    void SetAsString(const QString& v);
    void SetAsFloat(double v);
    void SetAsInteger(std::int64_t v);
    void SetAsDateTime(double days);
    void SetAsBoolean(bool v);
    void SetAsMemo(const QString& v);    // CLOB
    void SetAsBlob(const QByteArray& v); // BLOB
    // Reads a whole file as the value (BLOB, or CLOB for FieldType::Memo).
    void LoadFromFile(const QString& path, FieldType blobType = FieldType::Blob);

    QString AsString() const { return m_value.toString(); }
    double AsFloat() const { return m_value.toFloat(); }
    std::int64_t AsInteger() const { return m_value.toInt(); }
    double AsDateTime() const { return m_value.toDateTime(); }
    bool AsBoolean() const { return m_value.toBool(); }

private:
    void set(const rtl::Variant& value, FieldType type);

    QString m_name;
    ParamType m_paramType;
    FieldType m_dataType = FieldType::Unknown;
    rtl::Variant m_value;
    bool m_bound = false;
};

// The parameters of a query, a stored procedure or a free list handed to
// callers. Names compare case-insensitively; a name repeated in the text is
// one parameter.
class Params {
public:
    int Count() const { return int(m_items.size()); }
    Param& operator[](int index) { return m_items.at(std::size_t(index)); }
    const Param& operator[](int index) const { return m_items.at(std::size_t(index)); }

    Param* FindParam(const QString& name);
    const Param* FindParam(const QString& name) const;
    // Raises DbError when the name is unknown.
    Param& ParamByName(const QString& name);
    const Param& ParamByName(const QString& name) const;
    Param& CreateParam(const QString& name, ParamType type = ParamType::Input,
                       FieldType dataType = FieldType::Unknown);
    void Clear() { m_items.clear(); }

    // Rebuilds the list from a statement text, keeping the values of names
    // that stay.
    void ParseSQL(const QString& sql);
    // Copies type and value of same-named parameters of another list.
    void AssignValues(const Params& other);

private:
    std::deque<Param> m_items; // stable addresses for callers that keep a Param&
};

// The parameter names of a text in order of first use: ":name" outside
// strings, quoted names and comments; "::" and ":=" are not parameters.
QStringList parameterNames(const QString& sql);

} // namespace db
