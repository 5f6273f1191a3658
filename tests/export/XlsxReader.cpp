#include "tests/export/SheetCells.h"
#include "tests/export/ZipReader.h"

#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <vector>

namespace {

QByteArray member(const QString& fileName, const QString& name)
{
    QByteArray data;
    EXPECT_TRUE(readZipMember(fileName, name, data)) << name.toStdString();
    return data;
}

// Text of every <t> under the current element (a shared or inline string).
QString stringItem(QXmlStreamReader& xml)
{
    QString text;
    const QString end = xml.name().toString();
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"t")
            text += xml.readElementText();
        else if (xml.isEndElement() && xml.name() == end)
            break;
    }
    return text;
}

struct XlsxStyle {
    QString format;
    bool bold = false;
};

QString builtinFormat(int id)
{
    switch (id) {
    case 0:
        return QStringLiteral("General");
    case 1:
        return QStringLiteral("0");
    case 2:
        return QStringLiteral("0.00");
    case 3:
        return QStringLiteral("#,##0");
    case 4:
        return QStringLiteral("#,##0.00");
    case 9:
        return QStringLiteral("0%");
    case 10:
        return QStringLiteral("0.00%");
    case 14:
        return QStringLiteral("mm-dd-yy");
    default:
        return QStringLiteral("builtin %1").arg(id);
    }
}

std::vector<XlsxStyle> readStyles(const QByteArray& data)
{
    std::map<int, QString> formats;
    std::vector<bool> fontBold;
    std::vector<XlsxStyle> styles;
    QXmlStreamReader xml(data);
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == u"cellXfs")
            inCellXfs = false;
        if (!xml.isStartElement())
            continue;
        const auto attrs = xml.attributes();
        if (xml.name() == u"numFmt") {
            formats[attrs.value(QStringLiteral("numFmtId")).toInt()] =
                attrs.value(QStringLiteral("formatCode")).toString();
        } else if (xml.name() == u"font") {
            fontBold.push_back(false);
        } else if (xml.name() == u"b" && !fontBold.empty()) {
            fontBold.back() = attrs.value(QStringLiteral("val")) != u"0";
        } else if (xml.name() == u"cellXfs") {
            inCellXfs = true;
        } else if (xml.name() == u"xf" && inCellXfs) {
            const int formatId = attrs.value(QStringLiteral("numFmtId")).toInt();
            const auto font = std::size_t(attrs.value(QStringLiteral("fontId")).toInt());
            XlsxStyle style;
            style.format = formats.count(formatId) ? formats[formatId] : builtinFormat(formatId);
            style.bold = font < fontBold.size() && fontBold[font];
            styles.push_back(style);
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return styles;
}

std::vector<QString> readSharedStrings(const QString& fileName)
{
    std::vector<QString> strings;
    QByteArray data;
    if (!readZipMember(fileName, QStringLiteral("xl/sharedStrings.xml"), data))
        return strings; // every text written inline
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si")
            strings.push_back(stringItem(xml));
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return strings;
}

// "BC12" -> (11, 54)
std::pair<int, int> cellPosition(QStringView ref)
{
    int column = 0;
    qsizetype i = 0;
    while (i < ref.size() && ref[i].isLetter())
        column = column * 26 + (ref[i++].unicode() - u'A' + 1);
    return {ref.mid(i).toInt() - 1, column - 1};
}

} // namespace

SheetCells readXlsx(const QString& fileName)
{
    const std::vector<XlsxStyle> styles = readStyles(member(fileName, QStringLiteral("xl/styles.xml")));
    const std::vector<QString> strings = readSharedStrings(fileName);
    SheetCells cells;
    QXmlStreamReader xml(member(fileName, QStringLiteral("xl/worksheets/sheet1.xml")));
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != u"c")
            continue;
        const auto attrs = xml.attributes();
        const auto position = cellPosition(attrs.value(QStringLiteral("r")));
        const QString type = attrs.value(QStringLiteral("t")).toString();
        const auto styleIndex = std::size_t(attrs.value(QStringLiteral("s")).toInt());
        ReadCell cell;
        if (styleIndex < styles.size()) {
            cell.format = styles[styleIndex].format;
            cell.bold = styles[styleIndex].bold;
        } else {
            cell.format = QStringLiteral("General");
        }
        if (type == u"inlineStr") {
            cell.text = stringItem(xml);
        } else {
            QString value;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == u"v")
                    value = xml.readElementText();
                else if (xml.isEndElement() && xml.name() == u"c")
                    break;
            }
            if (type == u"s") {
                const auto index = std::size_t(value.toInt());
                EXPECT_LT(index, strings.size());
                cell.text = index < strings.size() ? strings[index] : QString();
            } else if (type == u"str") {
                cell.text = value;
            } else {
                cell.type = ReadCell::Type::Number;
                cell.number = value.toDouble();
            }
        }
        cells[position] = cell;
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return cells;
}
