#include "platform/export/XlsWriter.h"

#include "platform/export/CellValue.h"
#include "platform/export/ExportError.h"
#include "platform/export/StagedFile.h"
#include "platform/export/TableSource.h"
#include "platform/rtl/FormatDateTime.h"

#include <QFile>
#include <QLocale>
#include <QXmlStreamWriter>

#include <vector>

namespace gridexport {

namespace {

const QString SpreadsheetNs = QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet");

// XML 1.0 cannot carry most control characters, not even as references.
QString xmlSafe(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c.unicode() >= 0x20 || c == u'\t' || c == u'\n' || c == u'\r')
            out += c;
    }
    return out;
}

QString styleOfColumn(int column)
{
    return QStringLiteral("n%1").arg(column);
}

class XlsSheetWriter {
public:
    XlsSheetWriter(const TableSource& source, QIODevice* device)
        : m_source(source)
        , m_xml(device)
    {
        for (int c = 0; c < source.columnCount(); ++c)
            m_columns.push_back(source.column(c));
    }

    void write()
    {
        m_xml.writeStartDocument();
        m_xml.writeProcessingInstruction(QStringLiteral("mso-application"),
                                         QStringLiteral("progid=\"Excel.Sheet\""));
        m_xml.writeDefaultNamespace(SpreadsheetNs);
        m_xml.writeNamespace(SpreadsheetNs, QStringLiteral("ss"));
        m_xml.writeStartElement(QStringLiteral("Workbook"));
        writeStyles();
        m_xml.writeStartElement(QStringLiteral("Worksheet"));
        m_xml.writeAttribute(SpreadsheetNs, QStringLiteral("Name"), QStringLiteral("Sheet1"));
        m_xml.writeStartElement(QStringLiteral("Table"));
        writeHeader();
        const std::int64_t rows = m_source.rowCount();
        for (std::int64_t r = 0; r < rows; ++r)
            writeRow(r);
        m_xml.writeEndDocument();
    }

private:
    void writeStyle(const QString& id, const QString& format, bool bold)
    {
        m_xml.writeStartElement(QStringLiteral("Style"));
        m_xml.writeAttribute(SpreadsheetNs, QStringLiteral("ID"), id);
        if (bold) {
            m_xml.writeStartElement(QStringLiteral("Font"));
            m_xml.writeAttribute(SpreadsheetNs, QStringLiteral("Bold"), QStringLiteral("1"));
            m_xml.writeEndElement();
        }
        if (!format.isEmpty()) {
            m_xml.writeStartElement(QStringLiteral("NumberFormat"));
            m_xml.writeAttribute(SpreadsheetNs, QStringLiteral("Format"), format);
            m_xml.writeEndElement();
        }
        m_xml.writeEndElement();
    }

    void writeStyles()
    {
        m_xml.writeStartElement(QStringLiteral("Styles"));
        writeStyle(QStringLiteral("h"), {}, true);
        writeStyle(QStringLiteral("d"), QStringLiteral("dd/mm/yyyy"), false);
        for (int c = 0; c < int(m_columns.size()); ++c) {
            if (m_columns[c].kind == ColumnKind::Number && !m_columns[c].numberFormat.isEmpty())
                writeStyle(styleOfColumn(c), m_columns[c].numberFormat, false);
        }
        m_xml.writeEndElement();
    }

    void writeHeader()
    {
        m_xml.writeStartElement(QStringLiteral("Row"));
        for (const Column& column : m_columns)
            writeCell(QStringLiteral("h"), QStringLiteral("String"), xmlSafe(column.caption), false);
        m_xml.writeEndElement();
    }

    void writeRow(std::int64_t row)
    {
        m_xml.writeStartElement(QStringLiteral("Row"));
        bool skipped = false;
        for (int c = 0; c < int(m_columns.size()); ++c) {
            const CellValue cell = classifyCell(m_columns[c].kind, m_source.cell(row, c));
            if (cell.kind == CellValue::Kind::Blank) {
                skipped = true;
                continue;
            }
            // After a blank the cell names its own 1-based column.
            if (skipped)
                m_index = c + 1;
            writeValue(c, cell);
            skipped = false;
        }
        m_xml.writeEndElement();
    }

    void writeValue(int column, const CellValue& cell)
    {
        switch (cell.kind) {
        case CellValue::Kind::Number: {
            const Column& c = m_columns[column];
            const bool formatted = c.kind == ColumnKind::Number && !c.numberFormat.isEmpty();
            writeCell(formatted ? styleOfColumn(column) : QString(), QStringLiteral("Number"),
                      QString::number(cell.number, 'g', QLocale::FloatingPointShortest), true);
            return;
        }
        case CellValue::Kind::Date:
            writeCell(QStringLiteral("d"), QStringLiteral("DateTime"),
                      rtl::FormatDateTime(u"yyyy-mm-dd'T'hh:nn:ss.zzz", cell.number), true);
            return;
        case CellValue::Kind::Text:
            writeCell({}, QStringLiteral("String"), xmlSafe(cell.text), true);
            return;
        case CellValue::Kind::Blank:
            return;
        }
    }

    void writeCell(const QString& style, const QString& type, const QString& data, bool indexed)
    {
        m_xml.writeStartElement(QStringLiteral("Cell"));
        if (indexed && m_index > 0) {
            m_xml.writeAttribute(SpreadsheetNs, QStringLiteral("Index"), QString::number(m_index));
            m_index = 0;
        }
        if (!style.isEmpty())
            m_xml.writeAttribute(SpreadsheetNs, QStringLiteral("StyleID"), style);
        m_xml.writeStartElement(QStringLiteral("Data"));
        m_xml.writeAttribute(SpreadsheetNs, QStringLiteral("Type"), type);
        m_xml.writeCharacters(data);
        m_xml.writeEndElement();
        m_xml.writeEndElement();
    }

    const TableSource& m_source;
    QXmlStreamWriter m_xml;
    std::vector<Column> m_columns;
    int m_index = 0;
};

} // namespace

void writeXls(const TableSource& source, const QString& fileName)
{
    checkSheetLimits(source);
    StagedFile staged(fileName);
    QFile file(staged.path());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ExportError(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(fileName));
    XlsSheetWriter(source, &file).write();
    file.close();
    if (file.error() != QFileDevice::NoError)
        throw ExportError(
            QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(fileName, file.errorString()));
    staged.commit();
}

} // namespace gridexport
