/*
 * Checks what the title component produces once it is filled: the barcode, the typeable line, the
 * printed slip and the PDF, along with the layout functions beneath them. No database is involved;
 * titulo() supplies a base title and exatos() the titles with known results, which the slip and
 * PDF tests reuse. Printed output is checked by reading it back, the bars with leBarras() and the
 * text with the external program pdftotext, which must be installed. The PDF test deletes the
 * files it creates.
 */
#include "BoletoFixture.h"

#include "module/collection/U_gbTitulo.h"
#include "module/framework/U_Utilitarios_Digitos.h"

#include "platform/boleto/Barcode.h"
#include "platform/boleto/BoletoError.h"
#include "platform/boleto/Pdf.h"
#include "platform/boleto/Title.h"
#include "platform/report/Barcode.h"
#include "platform/report/Generator.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/rtl/DateTime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A title of 1.234,56 due 22/02/2025 (due factor 1000) of the bank.
TgbTitulo titulo(const char* banco)
{
    // Just the fields common to the banks are set. Agency, account, portfolio and beneficiary code
    // keep their start values, so a test must add those its bank's layout uses.
    TgbTitulo t;
    t.Cedente.ContaBancaria.Banco.Codigo = s(banco);
    t.Cedente.Nome = s("FRIGORIFICO KORDA S/A");
    t.Sacado.Nome = s("FRIGORIFICO BOM BOI LTDA");
    t.DataVencimento = rtl::EncodeDate(2025, 2, 22);
    t.ValorDocumento = 1234.56;
    t.NossoNumero = s("123");
    t.NumeroDocumento = s("NF 1234-1");
    return t;
}

// A title with the results expected of it: codigo has the 44 digits of the barcode, linha the 47
// of the typeable line, and nome labels the case in a failure message.
struct Exato {
    const char* nome;
    TgbTitulo titulo;
    const char* codigo;
    const char* linha;
};

// The 237 case must stay first, because other tests take it with front() and compare against its
// digits.
std::vector<Exato> exatos()
{
    std::vector<Exato> casos;
    {
        // The barcode reads 237, 9, check digit 2, factor 1000 and value 0000123456, followed by
        // 25 digits that belong to the bank. Here these are agency 1234, portfolio 09, number
        // 00000000123, account 0012345 and a closing 0.
        TgbTitulo t = titulo("237");
        t.Cedente.ContaBancaria.CodigoAgencia = s("1234");
        t.Cedente.ContaBancaria.NumeroConta = s("12345");
        t.Carteira = s("09");
        casos.push_back({"237", t, "23792100000001234561234090000000012300123450",
                         "23791234059000000001923001234501210000000123456"});
    }
    {
        // The bank's part is portfolio 109, number 12345678 with check digit 0, agency 0057,
        // account 12345 with check digit 7, and 000. The title supplies neither check digit; both
        // are calculated.
        TgbTitulo t = titulo("341");
        t.Cedente.ContaBancaria.CodigoAgencia = s("0057");
        t.Cedente.ContaBancaria.NumeroConta = s("12345");
        t.Carteira = s("109");
        t.NossoNumero = s("12345678");
        casos.push_back({"341", t, "34192100000001234561091234567800057123457000",
                         "34191091233456780005671234570001210000000123456"});
    }
    {
        // The code "1" must come out as 001. This layout takes a number of 17 digits, placed after
        // six zeros and followed by portfolio 17.
        TgbTitulo t = titulo("1");
        t.Carteira = s("17");
        t.NossoNumero = s("12345670000000123");
        casos.push_back({"001", t, "00198100000001234560000001234567000000012317",
                         "00190000090123456700400000123174810000000123456"});
    }
    {
        // After a fixed 9 come the beneficiary code 1234567, the number in twelve digits, its
        // check digit, a 0 and portfolio 101. The digit is modulo 11: 3x2 + 2x3 + 1x4 = 16,
        // remainder 5, 11 - 5 = 6.
        TgbTitulo t = titulo("33");
        t.Cedente.CodigoCedente = s("1234567");
        t.Carteira = s("101");
        casos.push_back({"033", t, "03393100000001234569123456700000000012360101",
                         "03399123475670000000500123601015310000000123456"});
    }
    {
        // Of the nine-digit beneficiary code just the last six digits, 123456, enter the barcode.
        // The number is split into groups of three, with 1 and 4 between them.
        TgbTitulo t = titulo("104");
        t.Cedente.CodigoCedente = s("000123456");
        casos.push_back({"104", t, "10498100000001234561234560000100040000001230",
                         "10491234566000010004400000012302810000000123456"});
    }
    {
        // The instalment closes this barcode as 001, after the number 0000123 and its check digit
        // 5.
        TgbTitulo t = titulo("756");
        t.Cedente.ContaBancaria.CodigoAgencia = s("3069");
        t.Cedente.CodigoCedente = s("001234567");
        t.Carteira = s("1");
        t.Parcela = s("001");
        casos.push_back({"756", t, "75696100000001234561306901123456700001235001",
                         "75691306980112345670700012350013610000000123456"});
    }
    {
        // An unregistered title of 399 uses the CNR layout, which carries the Julian due date:
        // 0535 is day 053, 22 February, of a year ending in 5.
        TgbTitulo t = titulo("399");
        t.CobrancaRegistrada = 0;
        t.Cedente.CodigoCedente = s("1234567");
        t.DataJuliana = s("0535");
        casos.push_back({"399 CNR", t, "39991100000001234561234567000000000012305352",
                         "39991234526700000000900123053522110000000123456"});
    }
    return casos;
}

TEST(Componente, ExactBarcodesAndTypeableLines)
{
    // Comparing with fixed digits catches a misplaced field, which a valid check digit alone would
    // not reveal. The validators then confirm that the expected digits themselves are consistent.
    for (const Exato& c : exatos()) {
        SCOPED_TRACE(c.nome);
        const TgbCobCodBar b = c.titulo.GetCodigoBarra();
        EXPECT_EQ(b.Codigo, s(c.codigo));
        EXPECT_EQ(b.LinhaDigitavel, s(c.linha));
        EXPECT_TRUE(ValidaCodigoBarrasBoleto(b.Codigo));
        EXPECT_TRUE(ValidaLinhaDigitavel(b.LinhaDigitavel));
    }
}

// Runs 15 banks with 3 dates and 3 values, 135 titles. Here the structure is checked rather than
// the exact digits.
TEST(Componente, EveryBankOfTheTableGivesAValidBarcode)
{
    const char* const bancos[] = {"1",   "33",  "104", "237", "224", "246", "320", "341",
                                  "399", "422", "453", "604", "643", "707", "756"};
    // The dates lie on both sides of the restart of the due factor, 9999 and then 1000, with one
    // well after it.
    const double vencimentos[] = {rtl::EncodeDate(2025, 2, 21), rtl::EncodeDate(2025, 2, 22),
                                  rtl::EncodeDate(2031, 7, 9)};
    for (const char* banco : bancos) {
        for (double vencimento : vencimentos) {
            // One cent and 99999999.99 are the smallest positive and the largest amount that the
            // ten digits of the value field can hold.
            for (double valor : {0.01, 1234.56, 99999999.99}) {
                SCOPED_TRACE(std::string(banco) + " " + std::to_string(vencimento) + " " +
                             std::to_string(valor));
                TgbTitulo t = titulo(banco);
                t.DataVencimento = vencimento;
                t.ValorDocumento = valor;
                // Fields for all the layouts are filled at once, so that the same title serves any
                // bank in the list.
                t.Cedente.ContaBancaria.CodigoAgencia = s("0812");
                t.Cedente.ContaBancaria.NumeroConta = s("45678");
                t.Cedente.ContaBancaria.DigitoConta = s("9");
                t.Cedente.CodigoCedente = s("000765432");
                t.Cedente.CodigoConvenio = s("7654321");
                t.Cedente.ContaBancaria.TipoContrato = s("12");
                t.Cedente.ContaBancaria.NumeroContrato = s("3456789");
                t.Cedente.ContaBancaria.DigitoContrato = s("0");
                t.Carteira = s("1");
                t.Parcela = s("001");
                t.DataJuliana = s("0525");
                const TgbCobCodBar b = t.GetCodigoBarra();
                // These two stop the test when they fail, because the lines below index into the
                // barcode.
                ASSERT_EQ(b.Codigo.size(), 44);
                ASSERT_EQ(b.LinhaDigitavel.size(), 47);
                // Both sides are compared as numbers, since "1" in the list appears as "001" in
                // the barcode.
                EXPECT_EQ(b.Codigo.left(3).toInt(), QString::fromLatin1(banco).toInt());
                EXPECT_EQ(b.Codigo.at(3), u'9');
                EXPECT_TRUE(ValidaCodigoBarrasBoleto(b.Codigo));
                EXPECT_TRUE(ValidaLinhaDigitavel(b.LinhaDigitavel));
            }
        }
    }
}

// The factor counts days, from 1000 on 03/07/2000 to 9999 on 21/02/2025, and starts again at 1000
// the next day. A time of day is ignored, a date of 0 gives "0000", and a date before the first
// one is refused.
TEST(Componente, DueFactorRestartsAt1000AndValueInCents)
{
    EXPECT_EQ(boleto::dueFactor(rtl::EncodeDate(2000, 7, 3)), s("1000"));
    EXPECT_EQ(boleto::dueFactor(rtl::EncodeDate(2025, 2, 21)), s("9999"));
    EXPECT_EQ(boleto::dueFactor(rtl::EncodeDate(2025, 2, 22)), s("1000"));
    EXPECT_EQ(boleto::dueFactor(rtl::EncodeDate(2025, 2, 23) + 0.75), s("1001"));
    EXPECT_EQ(boleto::dueFactor(0), s("0000"));
    EXPECT_THROW(boleto::dueFactor(rtl::EncodeDate(2000, 7, 2)), boleto::BoletoError);
    EXPECT_EQ(boleto::valueField(1234.56), s("0000123456"));
    // Half a cent is rounded up to one cent. The refused 100000000.00 would need eleven digits.
    EXPECT_EQ(boleto::valueField(0.005), s("0000000001"));
    EXPECT_THROW(boleto::valueField(100000000.00), boleto::BoletoError);
    EXPECT_THROW(boleto::valueField(-1), boleto::BoletoError);
}

// With a correspondent, the barcode is issued for that bank: the title of 246 gives exactly the
// digits of the 237 case in exatos().
TEST(Componente, TheCorrespondentBankIssuesWithItsAgencyAndAccount)
{
    TgbTitulo t = titulo("246");
    TgbContaBancaria& c = t.Cedente.ContaBancaria;
    c.BancoCorrespondente = s("237");
    c.CodigoAgenciaCorrespondente = s("1234");
    c.NumeroContaCorrespondente = s("12345");
    // The title's own agency is set to a value that must not show up in the result.
    c.CodigoAgencia = s("9999");
    t.Carteira = s("09");
    EXPECT_EQ(t.GetCodigoBarra().Codigo, s("23792100000001234561234090000000012300123450"));
}

// An unsuitable title raises an error with a message for the user; nothing is shortened to fit.
TEST(Componente, WhatDoesNotFitOrHasNoLayoutIsRefused)
{
    TgbTitulo semLeiaute = titulo("999");
    try {
        semLeiaute.GetCodigoBarra();
        FAIL() << "no error";
    } catch (const boleto::BoletoError& e) {
        EXPECT_EQ(e.message(), s("O banco 999 não tem leiaute de código de barras de boleto."));
    }
    TgbTitulo longo = titulo("237");
    // Twelve digits, one more than the field of 237 takes. The message names the field, the value
    // and the limit.
    longo.NossoNumero = s("123456789012");
    try {
        longo.GetCodigoBarra();
        FAIL() << "no error";
    } catch (const boleto::BoletoError& e) {
        EXPECT_EQ(e.message(), s("O campo nosso número do boleto (123456789012) tem mais de 11 dígitos."));
    }
}

// The state keeps two characters and the postcode eight; the excess is dropped without an error,
// so "79000-000" loses its last digit.
TEST(Componente, FixedWidthAddressFieldsAreCut)
{
    TgbEndereco e;
    e.Estado = s("MSX");
    e.CEP = s("79000-000");
    EXPECT_EQ(e.Estado.Texto(), s("MS"));
    EXPECT_EQ(e.CEP.Texto(), s("79000-00"));
}

// Reads the interleaved 2-of-5 bars back: narrow start, digit pairs (bars
// the first, spaces the second), wide-narrow stop.
QString leBarras(const std::vector<QRectF>& barras)
{
    // Indexed by digit. Each pattern has five elements, two of them wide.
    static const char* const padroes[] = {"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw",
                                          "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};
    std::vector<double> elementos;
    // Bars and the gaps between them alternate, so the list starts and ends with a bar and has an
    // odd number of elements.
    for (std::size_t i = 0; i < barras.size(); ++i) {
        elementos.push_back(barras[i].width());
        if (i + 1 < barras.size())
            elementos.push_back(barras[i + 1].left() - barras[i].right());
    }
    // The thinnest element serves as the unit, which makes the reading independent of the scale;
    // anything above one and a half units is wide.
    const double estreito = *std::min_element(elementos.begin(), elementos.end());
    QString largura;
    for (double e : elementos)
        largura += e > 1.5 * estreito ? u'w' : u'n';
    // A bad start or stop is returned as text with the widths read, so the comparison in the test
    // fails and shows the reason.
    if (!largura.startsWith(s("nnnn")) || !largura.endsWith(s("wnn")))
        return s("início ou fim inválido: ") + largura;
    // Removes the four elements of the start and the three of the stop.
    const QString corpo = largura.mid(4, largura.size() - 7);
    QString digitos;
    // A pattern that matches no digit becomes "?", which can never equal a barcode.
    auto digito = [&](const QString& p) {
        for (int d = 0; d < 10; ++d) {
            if (p == QString::fromLatin1(padroes[d]))
                return QChar(u'0' + d);
        }
        return QChar(u'?');
    };
    // Ten elements carry two digits: those at even positions are bars and form the first, those at
    // odd positions are spaces and form the second.
    for (qsizetype i = 0; i + 10 <= corpo.size(); i += 10) {
        QString barrasPar, espacosPar;
        for (int k = 0; k < 10; ++k)
            (k % 2 == 0 ? barrasPar : espacosPar) += corpo.at(i + k);
        digitos += digito(barrasPar);
        digitos += digito(espacosPar);
    }
    return digitos;
}

// 44 digits make 22 pairs of five bars, 110, plus two bars each for start and stop: 114. The bars
// must also fill the width of 389 from edge to edge.
TEST(Componente, TheBarsCarryTheBarcodeDigits)
{
    const QString codigo = s("23792100000001234561234090000000012300123450");
    const auto barras = report::barcodeBars(report::BarcodeSymbology::Interleaved2of5, codigo, {389, 49});
    EXPECT_EQ(barras.size(), 114u);
    EXPECT_EQ(leBarras(barras), codigo);
    EXPECT_NEAR(barras.front().left(), 0, 1e-6);
    EXPECT_NEAR(barras.back().right(), 389, 1e-3);
    // An empty code draws nothing, whereas one with letters is an error.
    EXPECT_TRUE(report::barcodeBars(report::BarcodeSymbology::Interleaved2of5, QString(), {389, 49}).empty());
    EXPECT_THROW(report::barcodeBars(report::BarcodeSymbology::Interleaved2of5, s("12AB"), {389, 49}),
                 report::ReportError);
}

// Lays out the slip directly from a boleto::Title and checks that exactly one barcode is drawn,
// with the same digits as the component gives for this title.
TEST(Componente, TheSlipCarriesTheBarcodeOfTheTitle)
{
    TgbTitulo t = exatos().front().titulo;
    report::Report r;
    // This local hides the function titulo() from here on, so the component's title is fetched
    // before it.
    boleto::Title titulo;
    titulo.beneficiary.account.bankCode = t.Cedente.ContaBancaria.Banco.Codigo;
    titulo.beneficiary.account.agency = s("1234");
    titulo.beneficiary.account.account = s("12345");
    titulo.portfolio = s("09");
    titulo.number = s("123");
    titulo.dueDate = t.DataVencimento;
    titulo.value = t.ValorDocumento;
    boleto::layOut(r, titulo);
    const report::Document doc = report::generate(r);
    ASSERT_EQ(doc.pageCount(), 1);
    int codigos = 0;
    for (const report::PageItem& item : doc.pages.front().items) {
        // Page items are a variant; the ones that are not barcodes are skipped.
        if (const auto* b = std::get_if<report::BarcodeItem>(&item)) {
            ++codigos;
            EXPECT_EQ(leBarras(b->bars), s("23792100000001234561234090000000012300123450"));
        }
    }
    EXPECT_EQ(codigos, 1);
}

// The final "-" sends the text to standard output, and -layout keeps the columns. If the program
// cannot run, the result is empty and the tests that look for text fail.
QString textoPdf(const QString& arquivo)
{
    QProcess p;
    p.start(s("pdftotext"), {s("-layout"), arquivo, s("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Covers the file's place and name, the list of messages handed back and the text that is really
// printed.
TEST(Componente, PdfInTheTemporaryFolderWithTheLineAndItsInstructions)
{
    TgbTitulo t = exatos().front().titulo;
    t.ValorMoraJuros = 0.33;
    t.Instrucoes = QStringList{s("  "), s("Não receber após 30 dias do vencimento.")};
    // The old entry shows that GerarPDF replaces the list instead of adding to it. The interest
    // sentence, made from ValorMoraJuros, comes before the title's own instructions.
    QStringList mensagens{s("antiga")};
    const QString arquivo = t.GerarPDF(s("X"), s("A"), mensagens);
    ASSERT_TRUE(QFile::exists(arquivo)) << arquivo.toStdString();
    EXPECT_EQ(QFileInfo(arquivo).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(arquivo).fileName().startsWith(s("boleto_")));
    EXPECT_EQ(mensagens, (QStringList{s("Após o vencimento cobrar mora diária de R$ 0,33"), s("  "),
                                      s("Não receber após 30 dias do vencimento.")}));
    const QString texto = textoPdf(arquivo);
    // The printed line is grouped with dots and spaces, unlike LinhaDigitavel, which has digits
    // only.
    EXPECT_TRUE(texto.contains(s("23791.23405 90000.000019 23001.234501 2 10000000123456")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(s("Não receber após 30 dias do vencimento."))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(s("1.234,56")));
    EXPECT_TRUE(texto.contains(s("237-2")));
    EXPECT_TRUE(texto.contains(s("22/02/2025")));
    EXPECT_FALSE(texto.contains(s("Comprovante de Entrega")));
    QFile::remove(arquivo);

    // The instruction text writing its own sentences leaves out the standard ones.
    t.GeraObsevacaoPadraoVariaveis = 1;
    // The delivery receipt was absent from the first PDF and must appear in this one.
    t.ImprimeComprovanteEntrega = aSim;
    // The list still holds the sentences of the first PDF, so the missing interest sentence shows
    // that it was replaced again.
    const QString segundo = t.GerarPDF(s("X"), s("M"), mensagens);
    EXPECT_EQ(mensagens, (QStringList{s("  "), s("Não receber após 30 dias do vencimento.")}));
    EXPECT_TRUE(textoPdf(segundo).contains(s("Comprovante de Entrega")));
    QFile::remove(segundo);
}

// "P" as the first argument is refused with an error, while the test above gets its file with "X".
TEST(Componente, OnlyThePdfOperationIsAvailable)
{
    QStringList mensagens;
    EXPECT_THROW(exatos().front().titulo.GerarPDF(s("P"), s("A"), mensagens), boleto::BoletoError);
}

// The digit is modulo 11 with weights 2, 3, 4 from the right. For 237: 7x2 + 3x3 + 2x4 = 31,
// remainder 9, 11 - 9 = 2. Results of 10 and 11 become 0, as in 104 (sum 12) and 756 (sum 55).
TEST(Componente, BankCodeDigits)
{
    struct Caso {
        const char* banco;
        const char* esperado;
    };
    for (const Caso& c :
         {Caso{"001", "001-9"}, Caso{"033", "033-7"}, Caso{"104", "104-0"}, Caso{"237", "237-2"},
          Caso{"341", "341-7"}, Caso{"399", "399-9"}, Caso{"422", "422-7"}, Caso{"756", "756-0"}}) {
        EXPECT_EQ(boleto::bankCodeWithDigit(s(c.banco)), s(c.esperado));
    }
}

} // namespace
