#pragma once

#include "platform/report/RowSource.h"

namespace db {
class Dataset;
}

namespace report {

// A report's rows read straight from a dataset of the data layer: the
// report walks the dataset itself (First/Next), so after printing the
// dataset stands past its last record, as after a classic report run.
// Numbers print with the field's display format when it has one.
class DatasetRowSource : public RowSource {
public:
    explicit DatasetRowSource(db::Dataset& dataset)
        : m_dataset(dataset)
    {
    }

    db::Dataset& dataset() const { return m_dataset; }

    // The fields that are dates by the report's design: a query that gives
    // a date expression as its day number still prints a date there (and
    // only there: a number is never taken for a date by its look).
    void setDateFields(const QStringList& names);

    int fieldCount() const override;
    QString fieldName(int index) const override;
    bool isNumeric(int index) const override;
    rtl::Variant value(int index) const override;
    QString displayText(int index) const override;

    void first() override;
    void next() override;
    bool eof() const override;

    int fieldIndex(const QString& name) const override;

private:
    bool isDateField(int index) const;

    db::Dataset& m_dataset;
    QStringList m_dateFields;
};

} // namespace report
