#include "platform/office/LibreOffice.h"
#include "platform/office/NewDocument.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// The real suite's road, on machines that have LibreOffice installed.
TEST(LibreOffice, ConvertsAFilledDocumentToPdf)
{
    const QString program = office::LibreOffice::findProgram();
    if (program.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed here";
    QTemporaryDir pasta;
    const QString odt = pasta.filePath(u"carta.odt"_s);
    QFile f(odt);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(office::newTextPackage(office::PackageKind::Odt,
                                   office::paragraphsXml(office::PackageKind::Odt, {u"Prezado cliente"_s})));
    f.close();
    office::LibreOffice suite(program);
    const QString pdf = suite.convert(odt, u"pdf"_s, pasta.filePath(u"pdf"_s));
    EXPECT_EQ(pdf, pasta.filePath(u"pdf/carta.pdf"_s));
    QFile out(pdf);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_TRUE(out.read(4) == "%PDF");
}

} // namespace
