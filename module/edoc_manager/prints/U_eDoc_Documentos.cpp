/*
 * Builds three small reports in code and serves the helpers that the documents action calls around
 * them. Each report is tied to one query through a row source: the constructor sets the SQL and
 * lays out the bands once, and later a caller opens the query, checks that it has rows and
 * previews the report. The logo is fetched just before printing, through the image pointers kept
 * while the layouts are built. Control positions are written in mm and converted by a few local
 * helpers that the three layouts share.
 */
#include "module/edoc_manager/prints/U_eDoc_Documentos.h"

#include "module/edoc_manager/prints/U_eDoc_Documentos_SQL.h"
#include "module/framework/U_Preview.h"
#include "module/framework/U_RelatorioAuxiliares.h"
#include "platform/db/Field.h"
#include "platform/report/DatasetRowSource.h"
#include "platform/report/Report.h"

#include <QStringList>

using namespace Qt::StringLiterals;
using report::Alignment;
using report::Band;
using report::BandType;
using report::mmToUnits;

// The comparison is exact and case-sensitive, so the name must arrive in capitals;
// imprimeDuplicatas converts the configured value before it asks. A new customer layout needs its
// name here and an entry from ImpressaoDuplicataCliente.
bool ImpressaoDuplicataAceita(const QString& Nome)
{
    static const QStringList aceitas{u"EX_EDOC_IMPRESSAO_DUPLICATA_VELARDO"_s,
                                     u"EX_EDOC_IMPRESSAO_DUPLICATA_LUTRAVA"_s,
                                     u"EX_IMPRESSAO_DUPLICATA_VELARDO"_s};
    return aceitas.contains(Nome);
}

TImpressaoDuplicataCliente ImpressaoDuplicataCliente(const QString&)
{
    // The customers' bill layouts are not part of this module.
    return nullptr;
}

// Key list 1 must be filled before the call, since the query takes its invoices from there.
// DISTINCT folds invoices that share a load list, and invoices without one are left out: load
// lists 12, 12, none and 15 give "12", CR LF, "15". With no load list at all the result is an
// empty string, which the caller takes as nothing to print.
QString RomaneiosTermoCompromisso(db::Database* banco)
{
    db::Query romaneios(banco);
    romaneios.SQL.SetText(u"SELECT DISTINCT SEQUENCIAL_ROMANEIO FROM KORDA_MAT.NOTA_SAIDA\n"
                          u" WHERE ID_NOTA_FISCAL IN (SELECT NUMERO FROM KORDA.CLAUSULA_IN WHERE CHAVE = 1)\n"
                          u"   AND SEQUENCIAL_ROMANEIO IS NOT NULL\n"
                          u" ORDER BY SEQUENCIAL_ROMANEIO"_s);
    romaneios.Open();
    QStringList numeros;
    for (; !romaneios.Eof(); romaneios.Next())
        numeros << romaneios.Fields(0).AsString();
    // The separator goes between the numbers only, so the text does not end in a line break.
    return numeros.join(u"\r\n"_s);
}

namespace {

// Positions and sizes in mm, as the layouts give them.
QRectF caixa(double x, double y, double w, double h)
{
    return {mmToUnits(x), mmToUnits(y), mmToUnits(w), mmToUnits(h)};
}

// Position and width are in mm, but the height comes from the font size and is already in report
// units: 8 points give 8 * 1.5 + 2 = 14. The name carries the number of controls already in the
// band, which keeps names apart as long as controls are only added.
report::Label& rotuloDocumento(Band& b, const QString& texto, double x, double y, double w, double pontos,
                               bool negrito = false, Alignment alinhamento = Alignment::Left)
{
    auto& l = b.add<report::Label>(u"ppLabel"_s + QString::number(b.controls().size()),
                                   {mmToUnits(x), mmToUnits(y), mmToUnits(w), pontos * 1.5 + 2});
    l.text = texto;
    l.font = FonteRelatorio(pontos, negrito);
    l.alignment = alinhamento;
    // A caption longer than its room prints smaller rather than cut.
    l.shrinkToFit = true;
    return l;
}

// Same geometry as rotuloDocumento, for a value read from the field `campo` of the report's row
// source. An empty `mascara` leaves the mask empty. The text is not shrunk to fit here, so the
// width has to suit the longest value.
report::DataText& dadoDocumento(Band& b, const QString& campo, double x, double y, double w, double pontos,
                                bool negrito = false, const QString& mascara = {})
{
    auto& d = b.add<report::DataText>(u"ppDB"_s + campo + u'_' + QString::number(b.controls().size()),
                                      {mmToUnits(x), mmToUnits(y), mmToUnits(w), pontos * 1.5 + 2});
    d.field = campo;
    d.font = FonteRelatorio(pontos, negrito);
    d.mask = mascara;
    return d;
}

// The 0.3 mm height is only the box that holds the rule; its thickness comes from the pen width.
report::ShapeControl& linha(Band& b, double x, double y, double comprimento)
{
    auto& l = b.add<report::ShapeControl>(u"ppLine"_s + QString::number(b.controls().size()),
                                          caixa(x, y, comprimento, 0.3));
    l.shape = report::ShapeKind::HorizontalLine;
    l.penWidth = 0.75;
    return l;
}

void margens(report::Report& r, double mm)
{
    r.page.leftMargin = r.page.topMargin = r.page.rightMargin = r.page.bottomMargin = mmToUnits(mm);
}

} // namespace

// The row sources are built over the queries, so the queries must stay declared before them in the
// class. The SQL is only assigned here; nothing is opened until a caller needs a report. The
// layouts come last because each one takes the raw pointer of its row source and captures `this`
// for its print event, which is also why the object must not be copied.
TRelatoriosDocumentos::TRelatoriosDocumentos(db::Database* banco)
    : QVoucher(banco)
    , Q_Relatorio(banco)
    , Q_ValePallet(banco)
    , ppVoucher(std::make_unique<report::Report>())
    , ppRelatorio(std::make_unique<report::Report>())
    , ValePallet(std::make_unique<report::Report>())
    , m_voucher(std::make_unique<report::DatasetRowSource>(QVoucher))
    , m_relatorio(std::make_unique<report::DatasetRowSource>(Q_Relatorio))
    , m_pallet(std::make_unique<report::DatasetRowSource>(Q_ValePallet))
{
    QVoucher.SQL.SetText(SqlVoucherEdoc());
    Q_Relatorio.SQL.SetText(SqlRelatorioCanhotosPendentesEdoc());
    Q_ValePallet.SQL.SetText(SqlValePalletEdoc());
    criaVoucher();
    criaRelatorio();
    criaValePallet();
}

// Defined here because the header only forward-declares the report classes, and the unique_ptr
// members need the complete types to delete them.
TRelatoriosDocumentos::~TRelatoriosDocumentos() = default;

// Runs from the report's beforePrint event, so the logo is loaded when a report is first printed
// and not when the manager creates these objects.
void TRelatoriosDocumentos::ppVoucherBeforePrint()
{
    CarregaLogotipoUmaVez(ppImage7);
}

void TRelatoriosDocumentos::ValePalletBeforePrint()
{
    CarregaLogotipoUmaVez(ppImage9);
}

void TRelatoriosDocumentos::ppRelatorioBeforePrint()
{
    CarregaLogotipoUmaVez(ppImageRelatorio);
}

void TRelatoriosDocumentos::criaVoucher()
{
    report::Report& r = *ppVoucher;
    r.name = u"ppVoucher"_s;
    r.title = u"Voucher"_s;
    r.page.paper = QPageSize::Custom;
    r.page.customSizeMm = {127, 297};
    margens(r, 6.35);
    r.font = FonteRelatorio(8);
    r.setSource(m_voucher.get());
    r.beforePrint = [this](report::Report&) { ppVoucherBeforePrint(); };
    Band& cab = r.addBand(BandType::PageHeader, u"ppHeaderBand7"_s, mmToUnits(30.4));
    // Detail and summary have no height: everything that prints sits in the page header.
    r.addBand(BandType::Detail, u"ppDetailBand7"_s, 0);
    r.addBand(BandType::Summary, u"ppSummaryBand7"_s, 0);
    auto& moldura = cab.add<report::ShapeControl>(u"ppShapeVoucher"_s, caixa(1.9, 1.6, 110.6, 27.3));
    moldura.shape = report::ShapeKind::Rectangle;
    auto& fundo = cab.add<report::ShapeControl>(u"ppShapeTotal"_s, caixa(52.4, 1.9, 59.8, 7.1));
    fundo.shape = report::ShapeKind::Rectangle;
    fundo.brush = QColor(218, 218, 218);
    fundo.penStyle = Qt::NoPen;
    // The pointer does not own the control, which belongs to the band; it is kept so that
    // ppVoucherBeforePrint can reach the image.
    ppImage7 = &cab.add<report::ImageControl>(u"ppImage7"_s, caixa(2.9, 2.4, 30.7, 14.0));
    ppImage7->mode = report::ImageMode::Stretch;
    // Sized to its text and right-aligned: it grows leftwards from the right
    // edge of the grey box's inner margin.
    auto& total =
        dadoDocumento(cab, u"VALOR_TOTAL"_s, 82.4, 2.9, 52.4 + 59.8 - 1.4 - 82.4, 11, true, u"R$ #,0.00"_s);
    // The field runs from 82.4 to 110.8 mm: the grey box ends at 52.4 + 59.8 = 112.2 mm, less an
    // inner margin of 1.4 mm.
    total.alignment = Alignment::Right;
    total.autoSize = true;
    rotuloDocumento(cab, u"Número Voucher:"_s, 40.5, 11.9, 23, 8);
    dadoDocumento(cab, u"SEQUENCIAL_NOTA_ENTRADA"_s, 63.5, 11.6, 30, 8);
    rotuloDocumento(cab, u"Número Nota Entrada:"_s, 33.9, 16.9, 29.6, 8);
    dadoDocumento(cab, u"NUMERO_NOTA_ENTRADA"_s, 63.5, 16.9, 18, 8);
    rotuloDocumento(cab, u"Cupom:"_s, 82.3, 16.9, 11.9, 8);
    dadoDocumento(cab, u"NUMERO_NOTA_SAIDA"_s, 94.2, 16.9, 18, 8);
    rotuloDocumento(cab, u"VOUCHER"_s, 8.2, 19.8, 25, 11, true);
    rotuloDocumento(cab, u"Série:"_s, 54.8, 22.0, 8.7, 8);
    dadoDocumento(cab, u"SERIE_NOTA_ENTRADA"_s, 63.5, 22.0, 18, 8);
    rotuloDocumento(cab, u"Série:"_s, 84.9, 22.0, 9.3, 8);
    dadoDocumento(cab, u"SERIE_NOTA_SAIDA"_s, 94.2, 21.7, 18, 8);
}

// A4 less the margins leaves 197.3 by 284.3 mm. Header and footer take 21.9 mm of the height, so
// with one customer heading six stubs of 40.2 mm fit on a page.
void TRelatoriosDocumentos::criaRelatorio()
{
    report::Report& r = *ppRelatorio;
    r.name = u"ppRelatorio"_s;
    r.title = u"Relação de Canhotos"_s;
    r.page.paper = QPageSize::A4;
    margens(r, 6.35);
    r.font = FonteRelatorio(9);
    r.setSource(m_relatorio.get());
    r.beforePrint = [this](report::Report&) { ppRelatorioBeforePrint(); };
    Band& cab = r.addBand(BandType::PageHeader, u"ppHeaderBand1"_s, mmToUnits(17.7));
    ppImageRelatorio = &cab.add<report::ImageControl>(u"ppImage1"_s, caixa(1.6, 0.5, 35.5, 14.8));
    // Written as right edge less width: the title ends at 114.3 mm whatever its length.
    rotuloDocumento(cab, u"Relação de Canhotos"_s, 114.3 - 80, 9.8, 80, 14, true, Alignment::Right);

    // The group breaks when the customer name changes from one row to the next, so the rows of a
    // customer must come together from the query or the heading repeats.
    report::Group& cliente = r.addGroup(u"ppGroup1"_s, u"RAZAO_SOCIAL_CLIENTE"_s, mmToUnits(4.8), 0);
    rotuloDocumento(cliente.header(), u"Cliente:"_s, 4.0, 0.3, 16, 10, true);
    dadoDocumento(cliente.header(), u"RAZAO_SOCIAL_CLIENTE"_s, 20.1, 0.3, 150, 10);

    // The stub rectangle below ends at 15.9 + 24.1 = 40.0 mm, so the band height leaves it 0.2 mm.
    // Moving or enlarging the stub means raising this height too.
    Band& det = r.addBand(BandType::Detail, u"ppDetailBand1"_s, mmToUnits(40.2));
    rotuloDocumento(det, u"Nota Saída:"_s, 4.0, 0.5, 16, 9, true);
    dadoDocumento(det, u"NOTA_SAIDA"_s, 20.1, 0.5, 40, 9);
    rotuloDocumento(det, u"Emissão:"_s, 74.0, 0.5, 14, 9, true);
    dadoDocumento(det, u"DATA_EMISSAO"_s, 88.9, 0.5, 30, 9);
    rotuloDocumento(det, u"CNPJ:"_s, 135.0, 0.5, 10, 9, true);
    dadoDocumento(det, u"CNPJ_CLIENTE"_s, 145.3, 0.5, 50, 9);
    rotuloDocumento(det, u"Agente:"_s, 4.0, 4.8, 16, 10, true);
    dadoDocumento(det, u"RAZAO_SOCIAL"_s, 20.1, 4.8, 110, 10);
    rotuloDocumento(det, u"Valor Total:"_s, 125.0, 4.5, 20, 9, true);
    dadoDocumento(det, u"VALOR_TOTAL"_s, 145.3, 4.5, 40, 9, false, u"#,0.00;-#,0.00"_s);
    rotuloDocumento(det, u"Romaneio:"_s, 4.0, 9.3, 16, 8, true);
    dadoDocumento(det, u"SEQUENCIAL_ROMANEIO"_s, 20.1, 9.3, 30, 8, true);
    rotuloDocumento(det, u"Placa"_s, 55.0, 9.3, 10, 8, true);
    dadoDocumento(det, u"PLACA_VEICULO"_s, 65.4, 9.3, 30, 8, true);
    // The stub region starts 15.9 mm down the band.
    auto& regiao = det.add<report::ShapeControl>(u"ppShapeCanhoto"_s, caixa(0.0, 15.9, 196.1, 24.1));
    regiao.shape = report::ShapeKind::Rectangle;
    dadoDocumento(det, u"RAZAO_SOCIAL_EMPRESA"_s, 4.5, 19.3, 80, 6);
    dadoDocumento(det, u"RAZAO_SOCIAL_CLIENTE"_s, 4.5, 22.8, 80, 5);
    rotuloDocumento(det, u"DATA DE RECEBIMENTO"_s, 5.6, 26.2, 30, 6);
    rotuloDocumento(det, u"IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"_s, 37.3, 26.2, 48, 6);
    auto& barras = det.add<report::BarcodeControl>(u"ppDBBarCode1"_s, caixa(86.8, 26.2, 70.4, 5.6));
    barras.field = u"CODBARRA"_s;
    rotuloDocumento(det, u"NF-e"_s, 170.7, 19.3, 20, 10, true);
    rotuloDocumento(det, u"Nº"_s, 164.0, 23.5, 5, 10, true);
    dadoDocumento(det, u"NOTA_SAIDA"_s, 169.3, 23.5, 25, 10, true);
    rotuloDocumento(det, u"SÉRIE :"_s, 160.0, 27.5, 13, 10, true);
    dadoDocumento(det, u"SERIE"_s, 173.0, 27.5, 20, 10, true);

    Band& rod = r.addBand(BandType::PageFooter, u"ppFooterBand1"_s, mmToUnits(4.2));
    rotuloDocumento(rod, u"Kolvarin - Sistemas Corporativos"_s, 1.6, 0.5, 60, 8);
    // Centred on 81.0 mm: the box starts half its 40 mm width to the left of that point.
    dadoDocumento(rod, u"USUARIO"_s, 81.0 - 20, 1.1, 40, 8).alignment = Alignment::Center;
    auto& data = rod.add<report::SysData>(u"ppSystemVariable1"_s, caixa(150.8, 0.5, 25, 4));
    data.data = report::SysDataKind::Date;
    data.font = FonteRelatorio(8);
    auto& pagina = rod.add<report::SysData>(u"ppSystemVariable2"_s, caixa(184.7, 0.5, 12, 4));
    pagina.data = report::SysDataKind::PageNumber;
    pagina.font = FonteRelatorio(8);
}

// Two copies share an A4 page because 2 * 138.9 = 277.8 mm fits in the 284.3 mm between the
// margins. A band higher than about 142 mm would put each copy on a page of its own.
void TRelatoriosDocumentos::criaValePallet()
{
    report::Report& r = *ValePallet;
    r.name = u"ValePallet"_s;
    r.title = u"Vale Palete PBR"_s;
    r.page.paper = QPageSize::A4;
    margens(r, 6.35);
    r.font = FonteRelatorio(9);
    r.setSource(m_pallet.get());
    r.beforePrint = [this](report::Report&) { ValePalletBeforePrint(); };
    Band& det = r.addBand(BandType::Detail, u"ppDetailBand9"_s, mmToUnits(138.9));
    // Every item lies in one region at 0.8, 2.1 of the band.
    constexpr double rx = 0.8, ry = 2.1;
    // Turns a position inside the region into one in the band: 143.9, 6.3 becomes 144.7, 8.4.
    // Controls added without r9 or d9 must add the offset themselves, as the logo and the barcode
    // do.
    const auto em = [&](double x, double y) { return std::pair{rx + x, ry + y}; };
    const auto r9 = [&](const QString& t, double x, double y, double w, double p = 9, bool negrito = false,
                        Alignment a = Alignment::Left) -> report::Label& {
        const auto [px, py] = em(x, y);
        return rotuloDocumento(det, t, px, py, w, p, negrito, a);
    };
    const auto d9 = [&](const QString& campo, double x, double y, double w,
                        double p = 9) -> report::DataText& {
        const auto [px, py] = em(x, y);
        return dadoDocumento(det, campo, px, py, w, p);
    };
    ppImage9 = &det.add<report::ImageControl>(u"ppImage9"_s, caixa(rx + 2.4, ry + 4.2, 48.4, 17.7));
    ppImage9->mode = report::ImageMode::Stretch;
    // d9 has no bold argument, so the font it set is replaced afterwards.
    d9(u"VIA"_s, 143.9, 6.3, 50).font = FonteRelatorio(9, true);
    r9(u"Romaneio:"_s, 143.4, 11.6, 16.9);
    d9(u"SEQUENCIAL_ROMANEIO"_s, 160.3, 11.6, 30);
    r9(u"Vale Palete PBR"_s, 83.1, 12.7, 45, 12, true);
    r9(u"Nota Fiscal: "_s, 143.4, 16.7, 16.9);
    d9(u"NUMERO_DOCUMENTO"_s, 160.3, 16.7, 30);
    r9(u"Data de Embarque:"_s, 143.4, 21.4, 28.8);
    d9(u"DATA_EMBARQUE"_s, 172.2, 21.4, 22);
    {
        const auto [px, py] = em(2.4, 23.0);
        linha(det, px, py, 138.4);
    }
    r9(u"Nº Documento:"_s, 143.4, 26.2, 23);
    d9(u"CODBARRA"_s, 166.4, 26.2, 28);
    r9(u"Empresa:"_s, 10.6, 27.0, 14.3, 9, true, Alignment::Right);
    d9(u"RAZAO_SOCIAL_EMPRESA"_s, 25.9, 27.0, 105.3);
    r9(u"Quantidade Pallet: "_s, 143.4, 31.0, 27.5);
    d9(u"QUANTIDADE_PALLET"_s, 170.9, 31.0, 20);
    r9(u"Cidade:"_s, 2.4, 32.0, 22.5, 9, true, Alignment::Right);
    d9(u"CIDADE_EMPRESA"_s, 25.9, 32.0, 105.3);
    r9(u"Cliente:"_s, 2.4, 36.8, 22.5, 9, true, Alignment::Right);
    d9(u"RAZAO_SOCIAL_CLIENTE"_s, 25.9, 36.8, 105.3);
    {
        auto& barras =
            det.add<report::BarcodeControl>(u"ppDBBarCode9"_s, caixa(rx + 143.4, ry + 37.6, 31.2, 6.4));
        // This barcode names its symbology, while the one on the pending stubs keeps the control's
        // default. The same field is also printed as text beside "Nº Documento:".
        barras.symbology = report::BarcodeSymbology::Code128;
        barras.field = u"CODBARRA"_s;
    }
    r9(u"Cidade:"_s, 2.4, 41.5, 22.5, 9, true, Alignment::Right);
    d9(u"CIDADE_CLIENTE"_s, 25.9, 41.5, 105.3);
    r9(u"Transportador:"_s, 2.4, 48.2, 23.5, 9, true);
    d9(u"RAZAO_SOCIAL_TRANSPORTADORA"_s, 25.9, 48.2, 105.3);
    // The font can be changed in place because rotuloDocumento has already assigned one.
    r9(u"TERMO DE RESPOMSABILIDADE"_s, 65.6, 55.6, 75, 12, true).font->setUnderline(true);
    {
        auto& ao = r9(u"Ao Cliente"_s, 4.2, 59.5, 30, 8);
        // The font is replaced before the underline is set, since a new font would drop the
        // underline.
        ao.font = FonteRelatorio(8, true, true);
        ao.font->setUnderline(true);
        auto& texto = d9(u"TEXTO_CLIENTE"_s, 4.2, 64.3, 190.2, 10);
        // The helper's height suits a single line, so it is raised for the wrapped text. The text
        // ends at 64.3 + 20.1 = 84.4 mm, above the next heading at 86.2 mm; longer wording needs
        // everything below moved down.
        texto.height = mmToUnits(20.1);
        texto.wordWrap = true;
    }
    {
        auto& ao = r9(u"Ao Transportador"_s, 4.2, 86.2, 30, 8);
        ao.font = FonteRelatorio(8, true, true);
        ao.font->setUnderline(true);
        auto& texto = d9(u"TEXTO_FORNECEDOR"_s, 4.1, 90.8, 190.2, 10);
        // Ends at 90.8 + 22.5 = 113.3 mm, clear of the signature line's caption at 117.5 mm.
        texto.height = mmToUnits(22.5);
        texto.wordWrap = true;
    }
    r9(u"Assinatura:"_s, 4.2, 117.5, 17);
    {
        // The rule lies 3.4 mm below the top of its caption and ends at 115.6 mm, before the
        // receipt date's caption at 125.4 mm.
        const auto [px, py] = em(21.4, 120.9);
        linha(det, px, py, 94.2);
    }
    r9(u"Data do Recebimento:"_s, 125.4, 117.5, 33);
    {
        const auto [px, py] = em(158.7, 120.9);
        linha(det, px, py, 34.9);
    }
    r9(u"Responsável Recebimento"_s, 4.2, 122.5, 40, 7);
}

// The query is closed first so that it runs again with the new invoice, and it is left open on
// success because the report reads its rows from it.
bool TRelatoriosDocumentos::abreValePallet(const rtl::Variant& idNota)
{
    Q_ValePallet.Close();
    Q_ValePallet.ParamByName(QStringLiteral("P_ID_NOTA_FISCAL")).SetValue(idNota);
    Q_ValePallet.Open();
    return !Q_ValePallet.IsEmpty();
}

// Moves the caller's selection to its first row, and an empty selection shows nothing. Standard
// exceptions from the query or the preview are swallowed, so the caller is not told whether a
// voucher was shown.
void TRelatoriosDocumentos::previewValePallet(db::Query& selecao)
{
    try {
        selecao.First();
        if (!selecao.IsEmpty() &&
            abreValePallet(selecao.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).Value())) {
            TF_Preview preview(nullptr);
            preview.Execute(*ValePallet);
        }
    } catch (const std::exception&) {
    }
}
