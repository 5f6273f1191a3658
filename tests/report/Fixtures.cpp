#include "Fixtures.h"

namespace report::test {

Listing::Listing(int rowCount) {
    for (int i = 1; i <= rowCount; ++i)
        rows.appendRow({i, QStringLiteral("Item %1").arg(i), i * 1.5});
    report->setSource(&rows);
    report->title = QStringLiteral("Listagem de Teste");
    Band& header = report->addBand(BandType::PageHeader, QStringLiteral("QRBand2"), 40);
    header.add<Label>(QStringLiteral("QRLabel1"), {300, 5, 300, 24}).text =
        QStringLiteral("Título do Relatório");
    Band& columns = report->addBand(BandType::ColumnHeader, QStringLiteral("ColumnHeaderBand1"), 18);
    Band& detail = report->addBand(BandType::Detail, QStringLiteral("DetailBand1"), 14);
    const char* fields[] = {"CODIGO", "NOME", "VALOR"};
    const char* captions[] = {"Código", "Nome", "Valor"};
    for (int i = 0; i < 3; ++i) {
        auto label = std::make_unique<Label>();
        label->text = QString::fromUtf8(captions[i]);
        label->width = 120;
        label->height = 17;
        Control& placed = columns.appendControl(std::move(label));
        auto text = std::make_unique<DataText>();
        text->name = QStringLiteral("QRDBText%1").arg(i + 1);
        text->field = QString::fromUtf8(fields[i]);
        text->setGeometry({placed.left, 0, placed.width, 14});
        detail.addControl(std::move(text));
    }
    static_cast<DataText&>(*detail.controls()[2]).mask = QStringLiteral("#,0.00");
    Band& footer = report->addBand(BandType::PageFooter, QStringLiteral("QRBand4"), 30);
    footer.add<Label>(QStringLiteral("QRLabel6"), {600, 5, 50, 17}).text = QStringLiteral("Página:");
    footer.add<SysData>(QStringLiteral("QRSysData2"), {652, 5, 40, 17}).data = SysDataKind::PageNumber;
}

QStringList textsOf(const Page& page) {
    QStringList out;
    for (const PageItem& item : page.items) {
        if (const auto* text = std::get_if<TextItem>(&item))
            out << text->text;
    }
    return out;
}

QStringList textsByPage(const Document& document) {
    QStringList out;
    for (int i = 0; i < document.pageCount(); ++i) {
        for (const QString& t : textsOf(document.pages[i]))
            out << QStringLiteral("%1|%2").arg(i + 1).arg(t);
    }
    return out;
}

} // namespace report::test
