#include "tests/export/SheetCells.h"

#include "platform/rtl/DateTime.h"

#include <QDateTime>
#include <QFile>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

const QString Ns = QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet");

struct Style {
    QString format = QStringLiteral("General");
    bool bold = false;
};

// "2024-05-01T12:00:00.000" as a TDateTime day number.
double dateTimeDays(const QString& text)
{
    const QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
    EXPECT_TRUE(at.isValid()) << text.toStdString();
    const QDate d = at.date();
    const QTime t = at.time();
    return rtl::EncodeDate(d.year(), d.month(), d.day()) +
           rtl::EncodeTime(t.hour(), t.minute(), t.second(), t.msec());
}

} // namespace

SheetCells readSpreadsheetMl(const QString& fileName)
{
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    std::map<QString, Style> styles;
    QString styleId;
    SheetCells cells;
    int row = -1;
    int column = 0;
    QString cellStyle;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        EXPECT_EQ(xml.namespaceUri(), Ns);
        const auto attrs = xml.attributes();
        const auto name = xml.name();
        if (name == u"Style") {
            styleId = attrs.value(Ns, QStringLiteral("ID")).toString();
            styles[styleId] = Style{};
        } else if (name == u"Font") {
            styles[styleId].bold = attrs.value(Ns, QStringLiteral("Bold")) == u"1";
        } else if (name == u"NumberFormat") {
            styles[styleId].format = attrs.value(Ns, QStringLiteral("Format")).toString();
        } else if (name == u"Worksheet" && row >= 0) {
            break; // only the first sheet
        } else if (name == u"Row") {
            ++row;
            column = 0;
        } else if (name == u"Cell") {
            if (attrs.hasAttribute(Ns, QStringLiteral("Index")))
                column = attrs.value(Ns, QStringLiteral("Index")).toInt() - 1;
            cellStyle = attrs.value(Ns, QStringLiteral("StyleID")).toString();
        } else if (name == u"Data") {
            const QString type = attrs.value(Ns, QStringLiteral("Type")).toString();
            const QString text = xml.readElementText();
            ReadCell cell;
            const Style style = styles.count(cellStyle) ? styles[cellStyle] : Style{};
            cell.format = style.format;
            cell.bold = style.bold;
            if (type == u"Number") {
                cell.type = ReadCell::Type::Number;
                cell.number = text.toDouble();
            } else if (type == u"DateTime") {
                cell.type = ReadCell::Type::Number;
                cell.number = dateTimeDays(text);
            } else {
                EXPECT_EQ(type, QStringLiteral("String"));
                cell.text = text;
            }
            cells[{row, column++}] = cell;
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return cells;
}
