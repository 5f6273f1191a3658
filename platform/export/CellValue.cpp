#include "platform/export/CellValue.h"

#include "platform/export/ExportError.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/FormatDateTime.h"
#include "platform/rtl/FormatFloat.h"

#include <cmath>

namespace gridexport {

namespace {

// TDateTime and the spreadsheet's serial days agree from 1900-03-01 on.
constexpr double FirstSerialDate = 61;
constexpr double EndOfYear9999 = 2'958'466;
constexpr double StartOfYear1 = -693'593;

QString cutText(QString text)
{
    if (text.size() > MaxCellText) {
        text.truncate(MaxCellText);
        if (text.back().isHighSurrogate())
            text.chop(1);
    }
    return text;
}

// An empty text is a blank cell, as the spreadsheet itself keeps it.
CellValue text(QString value)
{
    if (value.isEmpty())
        return {};
    return {CellValue::Kind::Text, 0, cutText(std::move(value))};
}

CellValue number(double value)
{
    if (!std::isfinite(value))
        return {};
    return {CellValue::Kind::Number, value, {}};
}

CellValue date(double days)
{
    if (!std::isfinite(days))
        return {};
    if (days >= FirstSerialDate && days < EndOfYear9999)
        return {CellValue::Kind::Date, days, {}};
    if (days >= StartOfYear1 && days < EndOfYear9999)
        return text(rtl::FormatDateTime(u"dd/mm/yyyy", days));
    return text(rtl::FloatToStr(days));
}

} // namespace

CellValue classifyCell(ColumnKind kind, const rtl::Variant& value)
{
    using Type = rtl::Variant::Type;
    if (value.isNull())
        return {};
    const bool numeric = value.isNumeric() || value.type() == Type::DateTime;
    switch (kind) {
    case ColumnKind::Number:
        if (numeric)
            return number(value.toFloat());
        if (value.type() == Type::String) {
            double parsed = 0;
            if (rtl::TryStrToFloat(value.stringValue(), parsed))
                return number(parsed);
        }
        return text(value.toString());
    case ColumnKind::Date:
        if (numeric)
            return date(value.toDateTime());
        return text(value.toString());
    case ColumnKind::Text:
        break;
    }
    return text(value.toString());
}

void checkSheetLimits(const TableSource& source)
{
    if (source.columnCount() > MaxColumns)
        throw ExportError(QStringLiteral("A planilha comporta no máximo 16.384 colunas; o grid tem %1.")
                              .arg(source.columnCount()));
    if (source.rowCount() > MaxDataRows)
        throw ExportError(QStringLiteral("A planilha comporta no máximo 1.048.575 linhas; o grid tem %1.")
                              .arg(source.rowCount()));
}

} // namespace gridexport
