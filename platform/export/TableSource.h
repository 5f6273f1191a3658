#pragma once

#include "platform/rtl/Variant.h"

#include <QString>

#include <cstdint>

namespace gridexport {

enum class ColumnKind { Text, Number, Date };

struct Column {
    QString caption;
    ColumnKind kind = ColumnKind::Text;
    // Spreadsheet number format of a Number column ("#,##0.00", "0"); empty is
    // the spreadsheet's General. Date columns always use "dd/mm/yyyy".
    QString numberFormat;
};

// What a writer reads: the columns, then each cell by row and column, in row
// order. A grid model answers straight from its dataset, so an export never
// copies the rows. Dates are TDateTime day numbers (days since 1899-12-30),
// as a DateTime or plain numeric variant; Null cells are left blank.
class TableSource {
public:
    virtual ~TableSource() = default;
    virtual int columnCount() const = 0;
    virtual Column column(int index) const = 0;
    virtual std::int64_t rowCount() const = 0;
    virtual rtl::Variant cell(std::int64_t row, int column) const = 0;
};

} // namespace gridexport
