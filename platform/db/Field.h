#pragma once

#include "platform/db/FieldType.h"
#include "platform/rtl/Variant.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace db {

class Dataset;

enum class FieldKind { Data, Calculated };

// A column of a dataset, read and written through the dataset's current
// record (or its edit buffer while editing). Setting a value runs OnValidate
// (which sees the new value and may raise to refuse it), stores it, then
// runs OnChange. Display properties are kept for the grids and editors.
class Field {
public:
    Field(Dataset& dataset, QString name, FieldType type, int size, FieldKind kind);
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    const QString& FieldName() const { return m_name; }
    FieldType DataType() const { return m_type; }
    int Size() const { return m_size; }
    FieldKind Kind() const { return m_kind; }
    bool IsCalculated() const { return m_kind == FieldKind::Calculated; }
    bool IsBlob() const { return m_type == FieldType::Blob || m_type == FieldType::Memo; }
    Dataset& DataSet() const { return m_dataset; }
    // Position among the dataset's fields.
    int Index() const;

    QString DisplayLabel; // empty: the field name
    QString DisplayFormat;
    QString EditFormat;
    QString EditMask;
    int DisplayWidth = 0;
    bool Visible = true;
    bool ReadOnly = false;
    bool Required = false;
    std::function<void(Field&)> OnValidate;
    std::function<void(Field&)> OnChange;

    QString DisplayName() const { return DisplayLabel.isEmpty() ? m_name : DisplayLabel; }

    rtl::Variant Value() const;
    rtl::Variant AsVariant() const { return Value(); }
    void SetValue(const rtl::Variant& value);
    // A value made for the field moves into the record.
    void SetValue(rtl::Variant&& value);
    void SetAsVariant(const rtl::Variant& value) { SetValue(value); }

    // Text as the workstation shows it: decimal comma, dates as dd/mm/yyyy
    // (with hh:nn:ss when there is a time of day).
    QString AsString() const;
    void SetAsString(const QString& value);
    double AsFloat() const;
    void SetAsFloat(double value) { SetValue(rtl::Variant(value)); }
    std::int64_t AsInteger() const;
    void SetAsInteger(std::int64_t value) { SetValue(rtl::Variant(value)); }
    double AsDateTime() const { return Value().toDateTime(); }
    void SetAsDateTime(double days) { SetValue(rtl::Variant::fromDateTime(days)); }
    bool AsBoolean() const { return Value().toBool(); }
    void SetAsBoolean(bool value) { SetValue(rtl::Variant(value)); }
    QByteArray AsBytes() const { return Value().toBytes(); }
    void SetAsBytes(const QByteArray& value) { SetValue(rtl::Variant(value)); }
    void LoadFromFile(const QString& path);

    bool IsNull() const { return Value().isNull(); }
    void Clear() { SetValue(rtl::Variant()); }

    // The stored value before the pending change (Null for a new record)
    // and the value as changed.
    rtl::Variant OldValue() const;
    rtl::Variant NewValue() const { return Value(); }
    // A BLOB or memo field assigned since the record went into edit.
    bool Modified() const;

    // The value converted to this field's type (raises on bad text).
    rtl::Variant coerce(const rtl::Variant& value) const;
    rtl::Variant coerce(rtl::Variant&& value) const;

private:
    friend class Dataset;

    // Whether the value is already what coerce would make of it.
    bool fits(const rtl::Variant& value) const;
    rtl::Variant converted(const rtl::Variant& value) const;

    Dataset& m_dataset;
    QString m_name;
    FieldType m_type;
    int m_size;
    FieldKind m_kind;
    int m_column = -1; // storage column of a data field, slot of a calculated one
    // The dataset's edit in which the field was last assigned (0: none).
    std::uint64_t m_modifiedIn = 0;
    bool m_dynamic = false; // made from a column at open, not declared by code
};

// Text of a value the way the field shows it (see Field::AsString).
QString valueText(const rtl::Variant& value, FieldType type);

} // namespace db
