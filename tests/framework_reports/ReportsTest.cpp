/*
 * Reads generated PDF files back for the report tests by running the command-line tools pdftotext
 * and pdfinfo and capturing what they print.
 */
#include "tests/framework_reports/ReportsTest.h"

#include <QProcess>
#include <QRegularExpression>

QString pdfText(const QString& fileName)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), fileName, QStringLiteral("-")});
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pdfPages(const QString& fileName)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {fileName});
    p.waitForFinished(10000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    // An output line "Pages:   3" gives 3; output without such a line, empty output included,
    // gives -1.
    const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(out);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}
