#include "platform/boleto/Pdf.h"

#include "platform/boleto/Barcode.h"
#include "platform/boleto/BoletoError.h"
#include "platform/boleto/FreeField.h"
#include "platform/boleto/Title.h"

#include "platform/report/Generator.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/Units.h"

#include "platform/rtl/FormatDateTime.h"
#include "platform/rtl/FormatFloat.h"

#include <QDir>
#include <QTemporaryFile>

#include <algorithm>

namespace boleto {

namespace boleto_pdf {

using report::mmToUnits;

QString money(double value)
{
    return rtl::FormatFloat(u"#,##0.00", value);
}

QString date(double value)
{
    return value == 0 ? QString() : rtl::FormatDateTime(u"dd/mm/yyyy", value);
}

QString kindCode(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::TradeBill:
        return QStringLiteral("DM");
    case DocumentKind::TradeBillByIndication:
        return QStringLiteral("DMI");
    case DocumentKind::Invoice:
        return QStringLiteral("FAT");
    case DocumentKind::Receipt:
        break;
    }
    return QStringLiteral("RC");
}

QString taxNumber(const Person& p)
{
    if (p.taxNumber.isEmpty())
        return {};
    return (p.kind == PersonKind::Natural ? QStringLiteral("CPF: ") : QStringLiteral("CNPJ: ")) + p.taxNumber;
}

QString addressLine(const Address& a)
{
    QStringList parts;
    for (const QString& s : {a.street, a.complement, a.district})
        if (!s.trimmed().isEmpty())
            parts << s.trimmed();
    QString city = a.city.trimmed();
    if (!a.state.trimmed().isEmpty())
        city += (city.isEmpty() ? QString() : QStringLiteral(" - ")) + a.state.trimmed();
    if (!city.isEmpty())
        parts << city;
    if (!a.zip.trimmed().isEmpty())
        parts << QStringLiteral("CEP: ") + a.zip.trimmed();
    return parts.join(QStringLiteral(" - "));
}

// Places boxes with a small caption over their value, in millimetres.
class Sheet {
public:
    explicit Sheet(report::Band& band)
        : m_band(band)
    {
    }

    void box(double x, double y, double w, double h, const QString& caption, const QString& value,
             report::Alignment align = report::Alignment::Left, bool bold = false)
    {
        auto& frame = m_band.add<report::ShapeControl>(name(), rect(x, y, w, h));
        frame.penWidth = 0.5;
        text(x + 0.8, y + 0.3, w - 1.6, 2.6, caption, 5.5);
        text(x + 0.8, y + 3.0, w - 1.6, h - 3.2, value, 8.5, align, bold, true);
    }

    report::Label& text(double x, double y, double w, double h, const QString& value, double points,
                        report::Alignment align = report::Alignment::Left, bool bold = false,
                        bool wrap = false)
    {
        auto& label = m_band.add<report::Label>(name(), rect(x, y, w, h));
        label.text = value;
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(points);
        font.setBold(bold);
        label.font = font;
        label.alignment = align;
        label.wordWrap = wrap;
        return label;
    }

    void line(double x, double y, double w, Qt::PenStyle style = Qt::SolidLine)
    {
        auto& l = m_band.add<report::ShapeControl>(name(), rect(x, y - 1, w, 2));
        l.shape = report::ShapeKind::HorizontalLine;
        l.penStyle = style;
        l.penWidth = 0.5;
    }

    void barcode(double x, double y, double w, double h, const QString& digits)
    {
        m_band.add<report::BarcodeControl>(name(), rect(x, y, w, h)).data = digits;
    }

private:
    static QRectF rect(double x, double y, double w, double h)
    {
        return {mmToUnits(x), mmToUnits(y), mmToUnits(w), mmToUnits(h)};
    }
    QString name() { return QStringLiteral("Boleto%1").arg(++m_count); }

    report::Band& m_band;
    int m_count = 0;
};

constexpr double kWidth = 190; // printable width, mm
constexpr double kRight = 45;  // the right column of values

// Bank name, code with digit and the typeable line over a full-width line.
void header(Sheet& s, double y, const QString& bank, const QString& line, bool bold)
{
    s.text(0, y, 60, 7, bankName(bank), 12, report::Alignment::Left, true);
    s.text(60, y, 22, 7, bankCodeWithDigit(bank), 13, report::Alignment::Center, true);
    s.text(82, y + 1, kWidth - 82, 6, line, bold ? 10.5 : 9, report::Alignment::Right, bold);
    s.line(0, y + 7.5, kWidth);
}

// The short receipt the payer signs when the boleto is delivered.
double deliveryReceipt(Sheet& s, double y, const Title& t, const FreeFieldInput& in)
{
    s.text(0, y, kWidth, 5, QStringLiteral("Comprovante de Entrega"), 9, report::Alignment::Left, true);
    y += 5;
    s.box(0, y, 110, 8, QStringLiteral("Beneficiário"), t.beneficiary.name);
    s.box(
        110, y, 35, 8, QStringLiteral("Nosso Número"),
        printedNumber(in, t.beneficiary.account.printNumberDigit, t.beneficiary.account.standardNumberRule));
    s.box(145, y, 45, 8, QStringLiteral("Vencimento"), date(t.dueDate), report::Alignment::Right);
    y += 8;
    s.box(0, y, 110, 8, QStringLiteral("Pagador"), t.payer.name);
    s.box(110, y, 35, 8, QStringLiteral("Nº do Documento"), t.documentNumber);
    s.box(145, y, 45, 8, QStringLiteral("Valor do Documento"), money(t.value), report::Alignment::Right);
    y += 8;
    s.box(0, y, 60, 10, QStringLiteral("Data do Recebimento"), QString());
    s.box(60, y, 130, 10, QStringLiteral("Assinatura do Recebedor"), QString());
    y += 13;
    s.line(0, y, kWidth, Qt::DashLine);
    return y + 4;
}

double payerReceipt(Sheet& s, double y, const Title& t, const FreeFieldInput& in, const QString& bank,
                    const QString& line)
{
    header(s, y, bank, line, false);
    y += 8;
    const Beneficiary& b = t.beneficiary;
    QString beneficiary = b.name;
    if (!b.beneficiaryAddress.isEmpty())
        beneficiary += QStringLiteral(" - ") + b.beneficiaryAddress;
    s.box(0, y, 110, 9, QStringLiteral("Beneficiário"), beneficiary);
    s.box(110, y, 35, 9, QStringLiteral("Agência/Código do Beneficiário"), agencyAndCode(in));
    s.box(145, y, 45, 9, QStringLiteral("Vencimento"), date(t.dueDate), report::Alignment::Right, true);
    y += 9;
    s.box(0, y, 110, 9, QStringLiteral("Pagador"), t.payer.name + QStringLiteral("  ") + taxNumber(t.payer));
    s.box(110, y, 35, 9, QStringLiteral("Nosso Número"),
          printedNumber(in, b.account.printNumberDigit, b.account.standardNumberRule));
    s.box(145, y, 45, 9, QStringLiteral("(=) Valor do Documento"), money(t.value), report::Alignment::Right,
          true);
    y += 9;
    s.box(0, y, 55, 9, QStringLiteral("Nº do Documento"), t.documentNumber);
    s.box(55, y, 55, 9, QStringLiteral("Data do Documento"), date(t.documentDate));
    s.box(110, y, 35, 9, QStringLiteral("Parcela"), t.instalment);
    s.box(145, y, 45, 9, QStringLiteral("(=) Valor Cobrado"), QString(), report::Alignment::Right);
    y += 10;
    if (!b.payerReceiptLine.isEmpty()) {
        s.text(0, y, kWidth, 4, b.payerReceiptLine, 8);
        y += 4;
    }
    s.text(0, y, 100, 4, QStringLiteral("Recibo do Pagador"), 8, report::Alignment::Left, true);
    s.text(100, y, 90, 4, QStringLiteral("Autenticação Mecânica"), 7, report::Alignment::Right);
    y += 16;
    s.line(0, y, kWidth, Qt::DashLine);
    return y + 5;
}

// The beneficiary's own receipt text over the slip, under the same header.
double customReceipt(Sheet& s, double y, const QString& bank, const QString& line, const QString& text)
{
    header(s, y, bank, line, false);
    y += 8;
    const int lines = std::max<int>(1, int(text.count(u'\n')) + 1);
    const double height = std::min(60.0, 4.0 * lines + 2);
    s.text(0, y, kWidth, height, text, 8, report::Alignment::Left, false, true);
    y += height + 2;
    s.text(0, y, 100, 4, QStringLiteral("Recibo do Pagador"), 8, report::Alignment::Left, true);
    s.text(100, y, 90, 4, QStringLiteral("Autenticação Mecânica"), 7, report::Alignment::Right);
    y += 16;
    s.line(0, y, kWidth, Qt::DashLine);
    return y + 5;
}

void compensationSlip(Sheet& s, double y, const Title& t, const FreeFieldInput& in, const QString& bank,
                      const QString& line, const Barcode& code, const QStringList& instructions)
{
    const Beneficiary& b = t.beneficiary;
    const double left = kWidth - kRight;
    header(s, y, bank, line, true);
    y += 8;
    s.box(0, y, left, 9, QStringLiteral("Local de Pagamento"), t.paymentPlace);
    s.box(left, y, kRight, 9, QStringLiteral("Vencimento"), date(t.dueDate), report::Alignment::Right, true);
    y += 9;
    QString beneficiary = b.name;
    if (!b.taxNumber.isEmpty())
        beneficiary += QStringLiteral("  ") + taxNumber(b);
    if (!b.beneficiaryAddress.isEmpty())
        beneficiary += QStringLiteral(" - ") + b.beneficiaryAddress;
    else if (!addressLine(b.address).isEmpty())
        beneficiary += QStringLiteral(" - ") + addressLine(b.address);
    s.box(0, y, left, 9, QStringLiteral("Beneficiário"), beneficiary);
    s.box(left, y, kRight, 9, QStringLiteral("Agência/Código do Beneficiário"), agencyAndCode(in),
          report::Alignment::Right);
    y += 9;
    const double w6 = left / 6;
    s.box(0, y, w6, 8, QStringLiteral("Data do Documento"), date(t.documentDate));
    s.box(w6, y, 2 * w6, 8, QStringLiteral("Nº do Documento"), t.documentNumber);
    s.box(3 * w6, y, w6, 8, QStringLiteral("Espécie Doc."), kindCode(t.kind));
    s.box(4 * w6, y, w6 / 2, 8, QStringLiteral("Aceite"),
          t.accepted ? QStringLiteral("S") : QStringLiteral("N"));
    s.box(4.5 * w6, y, 1.5 * w6, 8, QStringLiteral("Data Processamento"), date(t.processingDate));
    s.box(left, y, kRight, 8, QStringLiteral("Nosso Número"),
          printedNumber(in, b.account.printNumberDigit, b.account.standardNumberRule),
          report::Alignment::Right);
    y += 8;
    s.box(0, y, w6, 8, QStringLiteral("Uso do Banco"), b.account.bankUse);
    s.box(w6, y, w6, 8, QStringLiteral("CIP"), b.account.cip);
    s.box(2 * w6, y, w6, 8, QStringLiteral("Carteira"), t.portfolio);
    s.box(3 * w6, y, w6, 8, QStringLiteral("Espécie"), QStringLiteral("R$"));
    s.box(4 * w6, y, w6, 8, QStringLiteral("Quantidade"), QString());
    s.box(5 * w6, y, w6, 8, QStringLiteral("Valor"), QString());
    s.box(left, y, kRight, 8, QStringLiteral("(=) Valor do Documento"), money(t.value),
          report::Alignment::Right, true);
    y += 8;
    s.box(0, y, left, 40, QStringLiteral("Instruções (texto de responsabilidade do beneficiário)"),
          instructions.join(u'\n'));
    const QStringList right{QStringLiteral("(-) Desconto / Abatimento"),
                            QStringLiteral("(-) Outras Deduções"), QStringLiteral("(+) Mora / Multa"),
                            QStringLiteral("(+) Outros Acréscimos"), QStringLiteral("(=) Valor Cobrado")};
    for (int i = 0; i < right.size(); ++i)
        s.box(left, y + 8 * i, kRight, 8, right.at(i),
              i == 0 && t.deduction > 0 ? money(t.deduction) : QString(), report::Alignment::Right);
    y += 40;
    QString payer =
        t.payer.name + QStringLiteral("  ") + taxNumber(t.payer) + u'\n' + addressLine(t.payer.address);
    if (!t.guarantor.name.isEmpty())
        payer += QStringLiteral("\nSacador/Avalista: ") + t.guarantor.name + QStringLiteral("  ") +
                 taxNumber(t.guarantor);
    s.box(0, y, kWidth, 15, QStringLiteral("Pagador"), payer);
    y += 16;
    s.barcode(0, y, 103, 13, code.digits);
    s.text(110, y, 80, 4, QStringLiteral("Ficha de Compensação"), 8, report::Alignment::Right, true);
    s.text(110, y + 4, 80, 4, QStringLiteral("Autenticação Mecânica"), 7, report::Alignment::Right);
}

} // namespace boleto_pdf

QStringList printedInstructions(const Title& title)
{
    using boleto_pdf::date;
    using boleto_pdf::money;
    QStringList lines;
    if (!title.sentencesInInstructions) {
        if (title.dailyInterest > 0)
            lines << QStringLiteral("Após o vencimento cobrar mora diária de R$ ") +
                         money(title.dailyInterest);
        if (title.discount > 0)
            lines << QStringLiteral("Conceder desconto de R$ ") + money(title.discount) +
                         (title.discountDate == 0 ? QString()
                                                  : QStringLiteral(" até ") + date(title.discountDate));
        if (title.abatement > 0)
            lines << QStringLiteral("Conceder abatimento de R$ ") + money(title.abatement) +
                         (title.abatementDate == 0 ? QString()
                                                   : QStringLiteral(" até ") + date(title.abatementDate));
    }
    lines << title.instructions;
    return lines;
}

void layOut(report::Report& report, const Title& title, const LayoutOptions& options)
{
    const Barcode code = makeBarcode(title);
    const FreeFieldInput in = freeFieldInput(title);
    const QString line = formatTypeableLine(code.typeableLine);
    report.title = QStringLiteral("Boleto ") + title.documentNumber;
    report.page.leftMargin = report.page.rightMargin = report::mmToUnits(10);
    report.page.topMargin = report::mmToUnits(options.topMarginMm);
    report.page.bottomMargin = report::mmToUnits(8);
    report::Band& band =
        report.addBand(report::BandType::Title, QStringLiteral("Boleto"), report::mmToUnits(280));
    boleto_pdf::Sheet sheet(band);
    double y = 0;
    if (title.deliveryReceipt)
        y = boleto_pdf::deliveryReceipt(sheet, y, title, in);
    y = options.customReceipt.isEmpty()
            ? boleto_pdf::payerReceipt(sheet, y, title, in, in.bank, line)
            : boleto_pdf::customReceipt(sheet, y, in.bank, line, options.customReceipt);
    boleto_pdf::compensationSlip(sheet, y, title, in, in.bank, line, code, printedInstructions(title));
}

PdfResult writePdf(const Title& title, const QString& folder, const LayoutOptions& options)
{
    report::Report report;
    layOut(report, title, options);
    QTemporaryFile file(QDir(folder).filePath(QStringLiteral("boleto_XXXXXX.pdf")));
    file.setAutoRemove(false);
    if (!file.open())
        throw report::ReportError(
            QStringLiteral("Não foi possível criar o arquivo do boleto em \"%1\".").arg(folder));
    const QString path = file.fileName();
    file.close();
    try {
        report::writePdf(report::generate(report), path);
    } catch (...) {
        QFile::remove(path);
        throw;
    }
    return {path, printedInstructions(title)};
}

} // namespace boleto
