#pragma once

#include <QString>

#include <optional>

// Oracle NUMBER text conversions with the Brazilian NLS settings the host's
// sessions use: the decimal character D is ',' and the group separator G '.'.
namespace db::dialect {

// TO_CHAR(number, mask): 9 0 D G . , S MI $ FM; a value too wide for the
// mask gives '#' characters, as Oracle does.
QString formatNumber(double value, const QString& mask);

// The same conversion with the mask read once, for many values under one mask.
class NumberMask {
public:
    explicit NumberMask(const QString& mask);
    QString format(double value) const;

private:
    QString mask, intMask, fracMask;
    bool fm = false, leadingSign = false, trailingSign = false, minusSuffix = false, dollar = false;
    qsizetype point = -1, firstZero = -1;
    int decimals = 0, slots = 0;
};

// TO_CHAR(number) and the implicit conversion in ||: the shortest exact text,
// decimal comma, no leading zero before it (0.5 -> ",5").
QString numberText(double value);

// TO_NUMBER(text [, mask]): accepts the decimal comma (with '.' groups) or a
// decimal point; nothing when the text is not a number (ORA-01722).
std::optional<double> parseNumber(const QString& text, const QString& mask = {});

// ROUND and TRUNC of a number at `decimals` places (negative: left of the point).
double roundNumber(double value, int decimals);
double truncNumber(double value, int decimals);

} // namespace db::dialect
