/*
 * Drives the document component directly, without the manager window, through its two outputs:
 * printing to a named printer and exporting to a PDF file. The recording shell stands in for the
 * spooler, so the checks read the file path, printer and bytes it captured. The refusals follow,
 * each matched by its exact message: an export format other than 1, and XML given to a component
 * of another document kind.
 */
#include "platform/edoc/Component.h"
#include "platform/edoc/Error.h"
#include "platform/os/RecordingShell.h"
#include "platform/report/PdfMerge.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString ChaveCTe = u"41261212345678000199570010000000051000000010"_s;

QString XmlCTe()
{
    return u"<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\"><CTe><infCte Id=\"CTe"_s + ChaveCTe +
           u"\" "
           u"versao=\"3.00\"><ide><serie>1</serie><nCT>5</nCT><dhEmi>2026-12-10T10:00:00-03:00</dhEmi></ide>"
           u"<emit><CNPJ>12345678000199</CNPJ><xNome>MATRIZ</xNome></emit><dest><CPF>12345678909</CPF>"
           u"<xNome>DESTINO</xNome></dest><vPrest><vTPrest>150.00</vTPrest></vPrest></infCte></CTe></cteProc>"_s;
}

// Returns an empty string when nothing is thrown, so a call that wrongly succeeds fails the
// comparison with the expected message. Exceptions of other types pass through and fail the test.
QString Erro(const std::function<void()>& f)
{
    try {
        f();
    } catch (const edoc::Error& e) {
        return e.message();
    }
    return {};
}

TEST(ComponenteImpressao, DacteNaImpressoraEPdfSoNoFormato1)
{
    os::RecordingShell shell;
    edoc::DocumentComponent cte(edoc::DocumentKind::Cte, 1);
    cte.printDocument(XmlCTe(), u"Laser1"_s, cte.defaultTemplate());
    ASSERT_EQ(shell.printed(), QStringList{shell.tempFolder() + u'/' + ChaveCTe + u"-impressao.pdf"_s});
    EXPECT_EQ(shell.printOptions().first().printer, u"Laser1"_s);
    EXPECT_TRUE(shell.printedContents().first().startsWith("%PDF-"));
    EXPECT_TRUE(cte.defaultTemplate().endsWith(u"Dacte/retrato.rtm"_s));

    const QString pdf = shell.tempFolder() + u"/dacte.pdf"_s;
    cte.exportDocument(XmlCTe(), {}, pdf, 1, {});
    EXPECT_EQ(report::pdfPageCount(pdf), 1);
    // A path of its own, so the check below proves the refusal leaves no file behind.
    EXPECT_EQ(Erro([&] { cte.exportDocument(XmlCTe(), {}, pdf + u"2"_s, 2, {}); }),
              u"Formato de exportação 2 não suportado: somente 1 (PDF)."_s);
    EXPECT_FALSE(QFile::exists(pdf + u"2"_s));

    // An NF-e component does not take a CT-e, nor the MDF-e one prints here.
    edoc::DocumentComponent nfe(edoc::DocumentKind::Nfe, 1);
    EXPECT_EQ(Erro([&] { nfe.printDocument(XmlCTe(), {}, {}); }),
              u"O XML não contém documento NF-e para impressão."_s);
    edoc::DocumentComponent mdfe(edoc::DocumentKind::Mdfe, 1);
    EXPECT_EQ(Erro([&] { mdfe.printDocument(XmlCTe(), {}, {}); }),
              u"Impressão de documento auxiliar existe somente para NF-e, NFC-e e CT-e."_s);
    // Still the single CT-e from the start: neither refused call reached the spooler.
    EXPECT_EQ(shell.printed().size(), 1);
}

} // namespace
