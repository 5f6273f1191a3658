/*
 * Lays out the DAMDFE on four bands of a report, with positions given in millimetres from each
 * band's top left corner. The page header and the title are filled by helpers, while the detail
 * and summary are built in place at the end. Single values are looked up by name in the contents'
 * texts and written into labels while the layout is being built, so the contents must be read
 * beforehand. Lists work differently: the report and its subreports get plain pointers to row
 * sources that the contents still own, so the contents have to stay alive for as long as the
 * report is used.
 */
#include "platform/edoc/DamdfeLayout.h"

#include "platform/edoc/AuxiliaryLayout.h"
#include "platform/edoc/DocumentFiles.h"
#include "platform/report/Band.h"
#include "platform/report/Report.h"

namespace edoc {

// Named, not anonymous: the layouts share unity batches.
namespace damdfe_sheet {

using auxiliary::Sheet;
using report::Alignment;
using report::mmToUnits;

const QString Valor = QStringLiteral("#,0.00;-#,0.00");

// The header's value named `nome`, as read from the XML.
report::Label& valor(Sheet& s, const DamdfeContents& c, const char* nome, double x, double y, double w,
                     double pontos = 8, bool negrito = false, Alignment a = Alignment::Left)
{
    // The same string serves as key in the texts and as name of the label. A key that was not read
    // gives an empty label instead of an error, so a misspelt name shows up only as a blank on the
    // sheet.
    const QString n = QString::fromLatin1(nome);
    const auto found = c.texts.find(n);
    return s.label(found == c.texts.end() ? QString() : found->second, x, y, w, pontos, negrito, a, n);
}

// Works down the page header in four boxed strips. The last box starts at 58.5 and is 9 high,
// ending at 67.5, which fits the 68.5 mm band that buildDamdfe creates; moving a strip means
// checking that height too.
void cabecalho(Sheet& s, const DamdfeContents& c)
{
    s.box(0, 0, 121, 28);
    // Keeps a 25 mm square free for the logo. It ends at 26.5 mm, and the issuer's lines start at
    // 28 so that the two don't overlap.
    auto& logo = s.band().add<report::ImageControl>(
        QStringLiteral("ppImageDamdfe"), {mmToUnits(1.5), mmToUnits(1.5), mmToUnits(25), mmToUnits(25)});
    logo.mode = report::ImageMode::Proportional;
    valor(s, c, "Emitente", 28, 2.0, 91, 10, true);
    valor(s, c, "EmitenteDocumentos", 28, 8.0, 91, 7);
    valor(s, c, "EmitenteEndereco", 28, 12.0, 91, 7);
    valor(s, c, "EmitenteCidade", 28, 15.8, 91, 7);
    valor(s, c, "EmitenteFone", 28, 19.6, 91, 7);
    s.box(122, 0, 75.3, 28);
    s.label(QStringLiteral("DAMDFE"), 122, 2.5, 75.3, 16, true, Alignment::Center);
    s.label(QStringLiteral("Documento Auxiliar de Manifesto Eletrônico"), 122, 10.5, 75.3, 7, false,
            Alignment::Center);
    s.label(QStringLiteral("de Documentos Fiscais"), 122, 14.0, 75.3, 7, false, Alignment::Center);
    valor(s, c, "Ambiente", 122, 21.0, 75.3, 6, true, Alignment::Center);

    s.box(0, 29, 197.3, 20);
    s.label(QStringLiteral("CHAVE DE ACESSO"), 1.5, 29.8, 60);
    auto& barras = s.barcode({}, 8.0, 32.5, 132.0, 9.0, QStringLiteral("ppBarraChave"));
    // Bars are given the key only if it passes validAccessKey; otherwise their data is an empty
    // string. The readable key under them is printed either way, as it comes from the texts.
    barras.data = validAccessKey(c.key) ? c.key : QString();
    valor(s, c, "Chave", 1.5, 43.0, 145, 10, false, Alignment::Center);
    auto& consulta = s.label(QStringLiteral("Consulta de autenticidade no portal nacional do MDF-e: "
                                            "https://dfe-portal.svrs.rs.gov.br/MDFe"),
                             150.0, 31.5, 46, 7);
    // The sentence is too long for one line of 46 mm at this size, so it wraps at full size
    // instead of shrinking. From 31.5 the 15 mm height reaches 46.5, still inside the box that
    // ends at 49.
    consulta.wordWrap = true;
    consulta.shrinkToFit = false;
    consulta.height = mmToUnits(15);

    s.box(0, 50, 197.3, 7.5);
    s.label(QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO"), 1.5, 50.6, 70);
    valor(s, c, "Protocolo", 1.5, 53.2, 120, 8);

    s.box(0, 58.5, 197.3, 9);
    const struct {
        const char16_t* legenda;
        const char* campo;
        double x, w;
    } colunas[] = {{u"MODELO", "Modelo", 1.5, 12},
                   {u"SÉRIE", "Serie", 15.0, 12},
                   {u"NÚMERO", "Numero", 28.5, 24},
                   {u"FL", nullptr, 54.0, 16},
                   {u"DATA E HORA DE EMISSÃO", "Emissao", 72.0, 40},
                   {u"UF CARREG.", "UFCarregamento", 114.0, 20},
                   {u"UF DESCARREG.", "UFDescarregamento", 136.0, 24}};
    // FL has a caption but no field, because the sheet number can't come from the XML. The null
    // test skips the lookup, and the page counter added after the loop takes the same place: x
    // 54.0, y 62.3, width 16.
    for (const auto& col : colunas) {
        s.label(QString::fromUtf16(col.legenda), col.x, 59.2, col.w, 5);
        if (col.campo)
            valor(s, c, col.campo, col.x, 62.3, col.w, 8);
    }
    auto& folha = s.band().add<report::SysData>(
        QStringLiteral("ppFolha"), {mmToUnits(54.0), mmToUnits(62.3), mmToUnits(16), mmToUnits(4.2)});
    folha.data = report::SysDataKind::PageNofM;
    folha.font = auxiliary::font(8);
}

// A list under its captions, the stripe of the band it takes.
report::Report&
lista(Sheet& s, const QString& nome, report::MemoryRowSource* linhas, double y,
      std::initializer_list<std::tuple<const char16_t*, const char16_t*, double, double>> colunas)
{
    // The starting height of 6.4 mm is one caption line of 3.0 plus one row of 3.4. Band and
    // control names are built from nome, as in ppVeiculosTitulo, so two lists on a sheet need
    // different names.
    auto& sub = s.band().add<report::SubReport>(nome, {0, mmToUnits(y), mmToUnits(197.3), mmToUnits(6.4)});
    sub.report().setSource(linhas);
    Sheet cab(sub.report().addBand(report::BandType::Title, nome + QStringLiteral("Titulo"), mmToUnits(3.0)),
              nome + QStringLiteral("Legenda"));
    Sheet linha(
        sub.report().addBand(report::BandType::Detail, nome + QStringLiteral("Linha"), mmToUnits(3.4)),
        nome + QStringLiteral("Dado"));
    // Captions go once into the title band, and the fields at the same x and width into the detail
    // band, which keeps columns aligned. The field must be the name of a column in the row source,
    // not the caption.
    for (const auto& [legenda, campo, x, w] : colunas) {
        cab.label(QString::fromUtf16(legenda), x, 0, w, 5);
        linha.data(QString::fromUtf16(campo), x, 0, w, 7);
    }
    return sub.report();
}

void modal(Sheet& s, const DamdfeContents& c)
{
    s.label(QStringLiteral("Modal Rodoviário de Carga"), 0, 0.6, 100, 10);
    s.box(0, 6, 197.3, 9);
    const struct {
        const char16_t* legenda;
        const char* campo;
        double x, w;
    } totais[] = {{u"QTD. CT-e", "QtdCTe", 1.5, 25},
                  {u"QTD. NF-e", "QtdNFe", 30.0, 25},
                  {u"QTD. MDF-e", "QtdMDFe", 58.0, 25},
                  {nullptr, "Peso", 86.0, 40},
                  {u"VALOR TOTAL DA CARGA (R$)", "ValorCarga", 130.0, 65}};
    // The weight has no fixed caption here, since its unit depends on the manifest. Its caption is
    // the text PesoRotulo, placed after the loop at the same x of 86.0 and on the caption line at
    // 6.6.
    for (const auto& t : totais) {
        if (t.legenda)
            s.label(QString::fromUtf16(t.legenda), t.x, 6.6, t.w, 5);
        valor(s, c, t.campo, t.x, 9.9, t.w, 8);
    }
    valor(s, c, "PesoRotulo", 86.0, 6.6, 40, 5, true);
    s.label(QStringLiteral("RNTRC"), 1.5, 16.2, 25, 5);
    valor(s, c, "RNTRC", 1.5, 18.8, 40, 8);
    s.label(QStringLiteral("CIOT"), 58.0, 16.2, 25, 5);
    valor(s, c, "CIOT", 58.0, 18.8, 60, 8);
    // Field names in these three lists must match the columns that readDamdfe declares for its
    // rows. The lists start 7 mm apart, which leaves 0.6 mm between their starting heights.
    lista(s, QStringLiteral("ppVeiculos"), c.vehicles.get(), 23.5,
          {{u"VEÍCULO", u"TIPO", 1.5, 22},
           {u"PLACA", u"PLACA", 25.0, 22},
           {u"RENAVAM", u"RENAVAM", 48.0, 26},
           {u"UF", u"UF", 76.0, 10},
           {u"TARA (KG)", u"TARA", 88.0, 22},
           {u"CAPACIDADE (KG)", u"CAPACIDADE", 112.0, 26}});
    lista(s, QStringLiteral("ppCondutores"), c.drivers.get(), 30.5,
          {{u"CONDUTOR: CPF", u"CPF", 1.5, 30}, {u"NOME", u"NOME", 33.0, 120}});
    lista(s, QStringLiteral("ppValesPedagio"), c.tolls.get(), 37.5,
          {{u"VALE-PEDÁGIO: RESPONSÁVEL CNPJ", u"RESPONSAVEL", 1.5, 48},
           {u"FORNECEDORA CNPJ", u"FORNECEDORA", 52.0, 40},
           {u"Nº COMPROVANTE", u"COMPROVANTE", 94.0, 40},
           {u"VALOR (R$)", u"VALOR", 136.0, 30}});
    s.label(QStringLiteral("PERCURSO"), 1.5, 44.5, 30, 5);
    valor(s, c, "Percurso", 1.5, 47.0, 95, 8);
    s.label(QStringLiteral("MUNICÍPIOS DE CARREGAMENTO"), 100.0, 44.5, 60, 5);
    valor(s, c, "Carregamento", 100.0, 47.0, 96, 8);
    s.label(QStringLiteral("DOCUMENTOS VINCULADOS"), 0, 52.5, 100, 8);
    // These captions head the document rows, which belong to another band. Their x positions of
    // 1.5, 15.0 and 120.0 are repeated in buildDamdfe's detail band, and both places must change
    // together.
    s.label(QStringLiteral("TIPO"), 1.5, 57.0, 12, 5);
    s.label(QStringLiteral("CHAVE DE ACESSO"), 15.0, 57.0, 60, 5);
    s.label(QStringLiteral("MUNICÍPIO DE DESCARREGAMENTO"), 120.0, 57.0, 70, 5);
}

} // namespace damdfe_sheet

void buildDamdfe(report::Report& r, const DamdfeContents& c)
{
    using namespace damdfe_sheet;
    r.name = QStringLiteral("Damdfe");
    r.page.paper = QPageSize::A4;
    // Margins of 6.35 mm on both sides leave 210 - 12.7 = 197.3 mm of an A4 sheet, the full width
    // used by the boxes and lists. Changing the margins means changing those widths.
    r.page.leftMargin = r.page.topMargin = r.page.rightMargin = r.page.bottomMargin = mmToUnits(6.35);
    r.font = auxiliary::font(7);
    // The report's own source is the carried documents, so the detail band below prints one line
    // per document. Vehicles, drivers and tolls have sources of their own in the subreports.
    r.setSource(c.documents.get());
    Sheet cab(r.addBand(report::BandType::PageHeader, QStringLiteral("ppCabecalho"), mmToUnits(68.5)),
              QStringLiteral("ppDamdfe"));
    cabecalho(cab, c);
    Sheet titulo(r.addBand(report::BandType::Title, QStringLiteral("ppModal"), mmToUnits(60.5)),
                 QStringLiteral("ppDamdfeModal"));
    modal(titulo, c);
    Sheet linha(r.addBand(report::BandType::Detail, QStringLiteral("ppDocumento"), mmToUnits(3.6)),
                QStringLiteral("ppDamdfeDocumento"));
    linha.data(QStringLiteral("TIPO"), 1.5, 0, 12, 7);
    linha.data(QStringLiteral("CHAVE"), 15.0, 0, 103, 7);
    linha.data(QStringLiteral("MUNICIPIO"), 120.0, 0, 76, 7);
    Sheet resumo(r.addBand(report::BandType::Summary, QStringLiteral("ppInformacoes"), mmToUnits(22)),
                 QStringLiteral("ppDamdfeInformacoes"));
    resumo.box(0, 1.5, 197.3, 20);
    resumo.label(QStringLiteral("INFORMAÇÕES COMPLEMENTARES"), 1.5, 2.2, 90);
    resumo.label(QStringLiteral("RESERVADO AO FISCO"), 120.0, 2.2, 70);
    // The braced list compiles only if both tuples have the same type, so the widths are written
    // as doubles. The texts may be long, so they wrap at full size; from 5.0 their 16 mm end at
    // 21.0, inside the box that ends at 21.5.
    for (const auto& [nome, x, w] :
         {std::tuple{"InformacoesComplementares", 1.5, 116.0}, std::tuple{"ReservadoFisco", 120.0, 76.0}}) {
        auto& memo = valor(resumo, c, nome, x, 5.0, w, 7);
        memo.wordWrap = true;
        memo.shrinkToFit = false;
        memo.height = mmToUnits(16);
    }
}

} // namespace edoc
