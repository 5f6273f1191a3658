/*
 * Drives the character printer from single texts placed on a page to what leaves it: printer
 * codes, a PDF or text file, or a preview document. A job runs from open through write and newPage
 * to close, with an optional setup in between; the pages are held until close, which delivers
 * them. A recording shell and a dialog script take the place of the spooler and the user, so they
 * have to exist, with their answers queued, before the call that needs them. The last tests cover
 * amounts in words and the formatting helpers of the invoice layouts.
 */
#include "module/framework/U_Preview.h"
#include "module/printing/U_Layout_Nota_Entrada.h"
#include "module/printing/U_RDprint.h"
#include "platform/charprint/Error.h"
#include "platform/charprint/EscapeCodes.h"
#include "platform/charprint/Printer.h"
#include "platform/os/RecordingShell.h"
#include "platform/report/Document.h"
#include "platform/report/PreviewWidget.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/AmountInWords.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"

#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Writing replaces single positions and shifts nothing. ABCDEF covers columns 5 to 10, so xy at
// column 7 takes the places of C and D and leaves E at column 9.
TEST(PrintComponent, ALaterTextOverwritesAndTheLineKeepsItsColumns)
{
    charprint::Printer p;
    p.columns = 40;
    p.open();
    p.write(2, 5, u"ABCDEF"_s);
    p.write(2, 7, u"xy"_s, charprint::Style::Bold);
    ASSERT_EQ(p.pages().size(), 1u);
    const charprint::Page& page = p.pages()[0];
    EXPECT_EQ(page.line(2), u"    ABxyEF");
    EXPECT_EQ(page.textAt(2, 6, 4), u"BxyE");
    EXPECT_EQ(page.line(1), u""_s);
    // Rows are joined with line breaks, so the empty first row shows up as a leading break.
    EXPECT_EQ(page.text(), u"\n    ABxyEF");
    const auto runs = page.runs(2);
    // The bold text splits the row into three runs, because each run has one set of styles: the
    // part before, xy itself and the part after.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1].column, 7);
    EXPECT_EQ(runs[1].text, u"xy");
    EXPECT_EQ(runs[1].styles, charprint::Styles(charprint::Style::Bold));
}

// Rows 1 to 999 and columns 1 to the form's width are accepted. A text that starts outside is
// dropped whole, and one that runs over the right edge loses only its tail. Neither case throws;
// both leave a message in dropped().
TEST(PrintComponent, TextsOutsideTheFormAreDroppedOrCutAndReported)
{
    charprint::Printer p;
    p.columns = 10;
    p.open();
    p.write(0, 1, u"A"_s);
    p.write(1000, 1, u"B"_s);
    p.write(5, 11, u"C"_s);
    p.write(5, 0, u"D"_s);
    // From column 8 of 10 there is room for E, F and G; the H would be column 11 and is cut.
    p.write(999, 8, u"EFGH"_s);
    EXPECT_EQ(p.pages()[0].line(999), u"       EFG");
    EXPECT_EQ(p.pages()[0].lastRow(), 999);
    // The messages keep the order of the writes and quote just the part that was lost.
    EXPECT_EQ(p.dropped(), (QStringList{u"Texto fora do formulário na linha 0, coluna 1: \"A\""_s,
                                        u"Texto fora do formulário na linha 1000, coluna 1: \"B\""_s,
                                        u"Texto fora do formulário na linha 5, coluna 11: \"C\""_s,
                                        u"Texto fora do formulário na linha 5, coluna 0: \"D\""_s,
                                        u"Texto cortado na coluna 10 da linha 999: \"H\""_s}));
}

// Outside a job there is no page to write on, so both calls throw instead of starting one
// silently.
TEST(PrintComponent, WritingWithoutAJobIsAnError)
{
    charprint::Printer p;
    EXPECT_THROW(p.write(1, 1, u"X"_s), charprint::Error);
    EXPECT_THROW(p.newPage(), charprint::Error);
}

TEST(PrintComponent, PagesGoOutInThePrintersLanguage)
{
    charprint::Printer p;
    p.lines = 66;
    p.columns = 80;
    // Stripping already applies to the stored page and not just to the bytes sent: line(1) reads
    // "Acao" before the job is closed.
    p.accents = charprint::Accents::Strip;
    p.open();
    p.write(1, 3, u"Ação"_s);
    p.write(1, 10, u"N"_s, charprint::Style::Bold | charprint::Style::Cpi17);
    p.newPage();
    p.write(2, 1, u"Z"_s);
    // This begins a third page on which nothing is written; it must not cost a sheet of paper.
    p.newPage();
    EXPECT_EQ(p.pages()[0].line(1), u"  Acao   N");
    // The shell has to exist before close, which is the call that sends the job.
    os::RecordingShell shell;
    p.close();
    ASSERT_EQ(shell.printedContents().size(), 1);
    // A hexadecimal escape in C++ takes in every hex digit that follows it, so the literal is
    // broken after \x1b wherever the next character is 2, 5, C, E or F. The form length is sent as
    // a byte, and 66 is the letter B. The styles of N are switched off again before the line ends,
    // so they cannot reach the next text.
    const QByteArray expected = QByteArray("\x1b@" // initialise
                                           "\x1b"
                                           "2" // six lines per inch
                                           "\x1b"
                                           "CB"        // 66 lines
                                           "\x12\x1bP" // ten characters per inch
                                           "  Acao   " // blanks up to each text
                                           "\x1bP\x1b\x0f"
                                           "\x1b"
                                           "E"
                                           "N"
                                           "\x1b"
                                           "F"
                                           "\x12\x1bP"
                                           "\r\n\f"      // end of the first page
                                           "\r\nZ\r\n\f" // the second
                                           "\x1bP\x12\x14\x1b"
                                           "5\x1b"
                                           "F\x1b-0");
    EXPECT_EQ(shell.printedContents()[0], expected);
    EXPECT_EQ(shell.printOptions()[0], (os::PrintOptions{QString(), 1, true}));
    EXPECT_EQ(p.jobsSent(), 1);
    // The page a last newPage began is not printed.
    EXPECT_EQ(p.pages().size(), 2u);
}

// A stored name holding the printer's own commands (reset, bold, form feed,
// a line break; C1 controls, DEL, a Unicode line break) prints as text with a
// blank for each, on its row: only the job's codes drive the printer.
TEST(PrintComponent, ControlCharactersOfATextPrintAsBlanks)
{
    charprint::Printer p;
    // The form length goes out as the byte \x03 here.
    p.lines = 3;
    p.columns = 40;
    p.open();
    // Each control character becomes exactly one blank, so later columns stay where they were: \f,
    // \r and \n turn into the three blanks before INJETADO. The literal is split so that the E is
    // not read as part of \x1b.
    p.write(1, 2, u"FRIGORIFICO\x1b@\x1b"_s + u"E\f\r\nINJETADO"_s);
    p.write(2, 1, QString::fromUtf16(u"A\tB\u007fC\u0085D\u009bE\u2028F"), charprint::Style::Bold);
    EXPECT_EQ(p.pages()[0].text(), u" FRIGORIFICO @ E   INJETADO\nA B C D E F"_s);
    os::RecordingShell shell;
    p.close();
    ASSERT_EQ(shell.printedContents().size(), 1);
    // The escape codes left in the stream are the job's own: set-up, bold around the second row,
    // and the closing reset. The single form feed is the one that ends the page.
    const QByteArray expected = QByteArray("\x1b@"
                                           "\x1b"
                                           "2"
                                           "\x1b"
                                           "C\x03"
                                           "\x12\x1bP"
                                           " FRIGORIFICO @ E   INJETADO\r\n"
                                           "\x1b"
                                           "EA B C D E F\x1b"
                                           "F\r\n"
                                           "\f"
                                           "\x1bP\x12\x14\x1b"
                                           "5\x1b"
                                           "F\x1b-0");
    EXPECT_EQ(shell.printedContents()[0], expected);
}

// The extension of outputFile picks the format: a PDF, plain text with a form feed between the
// pages, or the raw printer codes, which start with the reset \x1b@.
TEST(PrintComponent, AJobGoesToAFileOfItsKind)
{
    QTemporaryDir dir;
    struct Caso {
        const char* nome;
        const char* inicio;
    };
    for (const Caso& c :
         {Caso{"p.pdf", "%PDF"}, Caso{"p.txt", "\n  TOTAL\n\f\nFIM\n"}, Caso{"p.prn", "\x1b@"}}) {
        SCOPED_TRACE(c.nome);
        charprint::Printer p;
        p.outputFile = dir.filePath(QString::fromUtf8(c.nome));
        p.open();
        p.write(2, 3, u"TOTAL"_s);
        p.newPage();
        p.write(1, 1, u"FIM"_s);
        // No set-up for a file.
        EXPECT_TRUE(p.setup());
        p.close();
        QFile f(p.outputFile);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.startsWith(c.inicio)) << bytes.left(40).toStdString();
        // The text file is compared byte for byte; for the other two kinds the opening bytes are
        // enough to tell the format.
        if (QByteArray(c.nome) == "p.txt") {
            EXPECT_EQ(bytes, QByteArray(c.inicio));
        }
    }
}

// The set-up dialog answered with its print-to-file printer: the job goes as
// PDF into the file it named, nothing to the spooler, and the next job asks
// again.
TEST(PrintComponent, TheSetUpDialogsPdfPrinterWritesTheJobIntoItsFile)
{
    QTemporaryDir dir;
    os::RecordingShell shell;
    charprint::Printer p;
    ui::testing::DialogScript script;
    const QString pdf = dir.filePath(u"nota.pdf"_s);
    // The answer is queued before setup() opens the dialog, and pending() later proves that it was
    // used up.
    script.next().ofKind(ui::DialogKind::Print).answerPrintToFile(pdf);
    p.open();
    p.write(2, 3, u"TOTAL"_s);
    // Asking after the text was written works because the pages are still held; the destination is
    // first needed at close.
    ASSERT_TRUE(p.setup());
    p.close();
    EXPECT_EQ(script.pending(), 0u);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("%PDF"));
    EXPECT_TRUE(shell.printedContents().isEmpty());

    // A plain OK this time. The dialog must come up again and the job must reach the spooler,
    // which shows that the file chosen for the first job was not kept.
    script.next().ofKind(ui::DialogKind::Print).answer(ui::mrOk);
    p.open();
    p.write(1, 1, u"FIM"_s);
    ASSERT_TRUE(p.setup());
    p.close();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(shell.printedContents().size(), 1);
}

TEST(PrintComponent, TheDocumentHasTheFormsPitchAndLineSpacing)
{
    // The page is built by hand and turned into a document without any printer or open job.
    charprint::Form form;
    form.lines = 96;
    form.columns = 150;
    form.spacing = charprint::LineSpacing::EightPerInch;
    form.pitch = charprint::Pitch::Cpi20;
    charprint::Page page;
    page.put(3, 11, u"ABC"_s, charprint::Style::Expanded);
    const report::Document doc = charprint::pageDocument({page}, form, u"Nota"_s);
    ASSERT_EQ(doc.pageCount(), 1);
    // 150 columns at 20 per inch, 96 lines at 8 per inch.
    EXPECT_NEAR(doc.page.customSizeMm.width(), 7.5 * 25.4, 1e-9);
    EXPECT_NEAR(doc.page.customSizeMm.height(), 12 * 25.4, 1e-9);
    ASSERT_EQ(doc.pages[0].items.size(), 1u);
    const auto& item = std::get<report::TextItem>(doc.pages[0].items[0]);
    EXPECT_EQ(item.text, u"ABC");
    // Document units are 96 to the inch. Column 11 has ten columns before it, so x is 10 / 20 inch
    // = 48, and row 3 has two rows above it, so y is 2 / 8 inch = 24.
    EXPECT_DOUBLE_EQ(item.rect.x(), 10 * 96.0 / 20);
    EXPECT_DOUBLE_EQ(item.rect.y(), 2 * 96.0 / 8);
    // Expanded: ten characters per inch.
    EXPECT_DOUBLE_EQ(item.rect.width(), 3 * 96.0 / 10);
}

TEST(PrintComponent, APreviewShowsTheJobAndPrintsItOnRequest)
{
    os::RecordingShell shell;
    charprint::Printer p;
    p.preview = true;
    std::shared_ptr<const report::Document> shown;
    std::function<void()> print;
    // With preview on, close hands over the finished document and a function that prints it, and
    // sends nothing itself. Both are kept here so that the request to print can come after close
    // has returned.
    p.previewer = [&](std::shared_ptr<const report::Document> d, std::function<void()> f) {
        shown = std::move(d);
        print = std::move(f);
    };
    p.open();
    p.write(1, 1, u"X"_s);
    p.close();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->pageCount(), 1);
    EXPECT_TRUE(shell.printed().isEmpty());
    print();
    EXPECT_EQ(shell.printed().size(), 1);
}

// The module's preview window shows the job; its print button sends it raw.
TEST(PrintComponent, ThePreviewWindowPrintsTheJob)
{
    os::RecordingShell shell;
    ui::testing::DialogScript script;
    charprint::Printer p;
    TRDprint rd(p);
    rd.SetPreview(true);
    rd.Abrir();
    rd.Imp(1, 1, u"X"_s);
    int paginas = 0;
    // Fechar opens the preview window, so its handler must be in the script first.
    script.expectForm<TF_Preview>([&](TF_Preview& f) {
        f.NumEdit1Enter(nullptr);
        paginas = f.ppViewer1->pageCount();
        f.B_Imprime->click();
        return ui::mrOk;
    });
    rd.Fechar();
    EXPECT_EQ(paginas, 1);
    ASSERT_EQ(shell.printedContents().size(), 1);
    // A row end followed by a form feed shows that the button sends the printer's own codes and
    // not a picture of the page.
    EXPECT_TRUE(shell.printedContents()[0].contains("X\r\n\f"));
}

// Cancelling throws AbortException out of Setup, which ends the caller's printing as well. The job
// is closed and its pages are gone by then, so nothing is left that could still be sent.
TEST(PrintComponent, ASetupCancelledDiscardsTheJob)
{
    ui::testing::DialogScript script;
    script.next().ofKind(ui::DialogKind::Print).answer(ui::mrCancel);
    charprint::Printer p;
    TRDprint rd(p);
    rd.Abrir();
    rd.Imp(1, 1, u"X"_s);
    EXPECT_THROW(rd.Setup(), rtl::AbortException);
    EXPECT_FALSE(p.isOpen());
    EXPECT_TRUE(p.pages().empty());
}

// The set-up proposes the component's printer and copies; what the user
// chooses there is what the spooler gets.
TEST(PrintComponent, TheSetupChoosesThePrinterAndTheCopies)
{
    os::RecordingShell shell;
    ui::testing::DialogScript script;
    script.next().ofKind(ui::DialogKind::Print).answer(ui::mrOk, u"Matricial2"_s).answerCopies(3);
    charprint::Printer p;
    // The printer and the 2 copies set here are what the dialog must propose; the scripted user
    // changes them to Matricial2 and 3, and those go to the spooler.
    p.printerName = u"Matricial1"_s;
    p.copies = 2;
    p.useSpooler = true;
    TRDprint rd(p);
    rd.Abrir();
    // Setup comes before the first text here and after it in other tests; both orders work while
    // the job is open.
    rd.Setup();
    rd.Imp(1, 1, u"X"_s);
    rd.Fechar();
    ASSERT_EQ(script.dialogs().size(), 1u);
    EXPECT_EQ(script.dialogs()[0].request.value, u"Matricial1"_s);
    EXPECT_EQ(script.dialogs()[0].request.copies, 2);
    ASSERT_EQ(shell.printOptions().size(), 1);
    EXPECT_EQ(shell.printOptions()[0], (os::PrintOptions{u"Matricial2"_s, 3, true}));
}

// Numbers are separated by blanks, and blanks at either end are ignored. Each must fit in one
// byte, so 256 throws, as does anything that is not a number.
TEST(PrintComponent, EscapeCodesParseAsDecimalBytes)
{
    EXPECT_EQ(charprint::parseCodes(u"27 67 66"_s), QByteArray("\x1b"
                                                               "CB"));
    EXPECT_EQ(charprint::parseCodes(u" 12 "_s), QByteArray("\f"));
    EXPECT_THROW(charprint::parseCodes(u"27 256"_s), charprint::Error);
    EXPECT_THROW(charprint::parseCodes(u"ESC"_s), charprint::Error);
}

TEST(AmountInWords, PortugueseWithTheCurrencyWords)
{
    struct Caso {
        double valor;
        const char16_t* texto;
    };
    // The cases pin the joining words. An "e" links the thousands to a rest below one hundred or
    // of whole hundreds (21013, 1500), but not to 234. "De" precedes the currency only after round
    // millions, and an amount below one real names the centavos alone.
    const Caso casos[] = {
        {0, u"zero real"},
        {1, u"um real"},
        {0.01, u"um centavo"},
        {0.5, u"cinquenta centavos"},
        {2, u"dois reais"},
        {100, u"cem reais"},
        {101, u"cento e um reais"},
        {1000, u"mil reais"},
        {1500, u"mil e quinhentos reais"},
        {1234.56, u"mil duzentos e trinta e quatro reais e cinquenta e seis centavos"},
        {2000000, u"dois milhões de reais"},
        {1000001, u"um milhão e um reais"},
        {21013.1, u"vinte e um mil e treze reais e dez centavos"},
        {3333.33, u"três mil trezentos e trinta e três reais e trinta e três centavos"},
    };
    // The value is streamed into the message because all cases share this one check.
    for (const Caso& c : casos)
        EXPECT_EQ(rtl::amountInWords(c.valor), QString::fromUtf16(c.texto)) << c.valor;
}

TEST(LayoutFormats, TaxNumbersMoneyWordsAndObservations)
{
    EXPECT_EQ(FormataCpfCnpj(u"12345678901"_s), u"123.456.789-01");
    EXPECT_EQ(FormataCpfCnpj(u"04252011000110"_s), u"04.252.011/0001-10");
    // The mask is filled from the left, and too short a number leaves the punctuation bare.
    EXPECT_EQ(FormataCpfCnpj(u"123"_s), u"123..-");
    EXPECT_EQ(FormataDinheiro(1234567.891), u"1.234.567,89");
    EXPECT_EQ(FormataDinheiro(0), u"0,00");
    // Padded to ten characters: 630,17 has six and gets four blanks. A longer amount, as on the
    // next line, keeps all its digits.
    EXPECT_EQ(FormataDinheiroDireita(630.17), u"    630,17");
    EXPECT_EQ(FormataDinheiroDireita(12345678.9), u"12.345.678,90");
    // The words are turned into capitals without accents, so três becomes TRES.
    EXPECT_EQ(PedacosExtenso(3.5), QStringList{u"TRES REAIS E CINQUENTA CENTAVOS"_s});
    // The line break and the blanks around it shrink to one blank, the ends are trimmed, and the
    // text is then cut every ten characters, even inside a word.
    EXPECT_EQ(PedacosObservacao(u"linha um\r\n  linha dois  "_s, 10),
              (QStringList{u"linha um l"_s, u"inha dois"_s}));
    EXPECT_TRUE(PedacosObservacao(QString(), 80).isEmpty());
    // 300 characters at 80 to a line would need four pieces, but no more than three come back.
    EXPECT_EQ(PedacosObservacao(QString(300, u'x'), 80).size(), 3);
}

} // namespace
