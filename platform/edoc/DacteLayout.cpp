/*
 * Builds the printed sheet of a road CT-e as one tall detail band filled with boxes, captions and
 * data fields at fixed millimetre positions. buildDacte sets the page, wraps the band in a Sheet
 * and passes it to the block functions, which fill it from top to bottom. No document is read
 * here: controls are bound to column names, and the values come from the row sources when the
 * report prints. Lists of varying length go into sub-reports with sources of their own. The copy
 * option decides whether the bars and the protocol appear and whether marks are added.
 */
#include "platform/edoc/DacteLayout.h"

#include "platform/edoc/DocumentFiles.h"
#include "platform/edoc/Error.h"
#include "platform/report/Band.h"
#include "platform/report/Report.h"

namespace edoc {

// Named, not anonymous: the layouts share unity batches.
namespace dacte_sheet {

using auxiliary::Sheet;
using report::Alignment;
using report::mmToUnits;

// The part before the semicolon formats positive numbers and zero, the part after it negative
// ones, so both keep two decimals and grouped thousands and a negative keeps its minus sign.
const QString Valor = QStringLiteral("#,0.00;-#,0.00");

// One data field of a party's box. The name is that of a column in the CT-e row and points to a
// literal, so the struct owns nothing.
struct Campo {
    const char16_t* nome;
    // Millimetres from the corner of the sheet's band, not of the party's box. When a box moves
    // its captions follow, but its fields must be moved by hand.
    double x, y, w;
};

// A party's box: its caption, the address captions and its fields.
void parte(Sheet& s, const char16_t* titulo, double x, double y, std::initializer_list<Campo> campos)
{
    // The size is fixed and partes relies on it: a left box ends at 98 and the right one starts at
    // 99, while a row at 80.2 ends at 103.2 and the next starts at 103.5.
    s.box(x, y, 98, 23);
    s.label(QString::fromUtf16(titulo), x + 0.5, y + 1.3, 18);
    // Offsets from the box corner, the same for each party. In a left box the CEP caption covers
    // 66.0 to 73.0 and its field starts at 73.3; in a right box, at 99, the caption covers 165.0
    // to 172.0 and the field starts at 172.3.
    const struct {
        const char16_t* rotulo;
        double dx, dy, w;
    } rotulos[] = {{u"ENDEREÇO:", 0.5, 6.1, 18},
                   {u"MUNICÍPIO:", 0.5, 10.3, 18},
                   {u"CEP:", 66.0, 10.3, 7},
                   {u"CNPJ/CPF:", 0.5, 14.5, 18},
                   {u"INSC.ESTADUAL:", 51.0, 14.5, 20},
                   {u"UF:", 0.5, 18.8, 6},
                   {u"PAÍS:", 16.0, 18.8, 8},
                   {u"FONE:", 64.0, 18.8, 8}};
    for (const auto& r : rotulos)
        s.label(QString::fromUtf16(r.rotulo), x + r.dx, y + r.dy, r.w, 5);
    for (const Campo& c : campos)
        s.data(QString::fromUtf16(c.nome), c.x, c.y, c.w);
}

void cabecalho(Sheet& d, const DacteOptions& o)
{
    // Any copy other than the authorised one takes the plain branch below: no issuer documents, no
    // bars, no protocol box, and a larger key.
    const bool autorizada = o.copy == AuxiliaryCopy::Authorised;
    // Issuer and title.
    d.box(0, 0.8, 66, 38);
    auto& logo = d.band().add<report::ImageControl>(
        QStringLiteral("ppImageDacte"), {mmToUnits(1.3), mmToUnits(1.9), mmToUnits(27.3), mmToUnits(25.1)});
    logo.mode = report::ImageMode::Proportional;
    d.memo(QStringLiteral("NOME_EMPRESA"), 29.4, 2.1, 36, 12.0, 9, true);
    d.memo(QStringLiteral("LOGRADOURO_EMPRESA"), 29.4, 14.6, 36, 13.0, 7, true, Alignment::Center);
    if (autorizada)
        d.data(QStringLiteral("EMITENTE_DOCUMENTOS"), 1.3, 28.0, 64, 6);
    d.label(QStringLiteral("Telefone"), 1.3, 31.7, 26);
    d.data(QStringLiteral("FONE_EMPRESA"), 1.3, 34.7, 26);
    d.label(QStringLiteral("CEP"), 29.4, 31.7, 20);
    d.data(QStringLiteral("CEP_EMPRESA"), 29.4, 34.7, 20);
    d.box(66.5, 0.8, 130, 14.8);
    d.label(o.title, 80.0, 1.9, 40, 16, true, Alignment::Center);
    d.label(o.subtitle, 68.0, 9.6, 88, 7, true, Alignment::Center);
    d.label(QStringLiteral("MODAL"), 160.0, 1.9, 35, 10, false, Alignment::Center);
    d.label(QStringLiteral("RODOVIÁRIO"), 158.0, 7.2, 38, 14, false, Alignment::Center);

    // Identification.
    d.box(66.5, 15.9, 130, 11);
    // std::tuple deduces its types from the arguments, and a braced list needs the same type in
    // each element. The widths are therefore written 13.0 and not 13, which would deduce int and
    // stop the loop from compiling. The same holds for the other tuple loops below.
    for (const auto& [texto, x, w] : {std::tuple{u"MODELO", 68.3, 13.0}, std::tuple{u"SÉRIE", 82.8, 13.0},
                                      std::tuple{u"NÚMERO", 97.1, 21.0}, std::tuple{u"FL", 119.9, 9.0},
                                      std::tuple{u"DATA/HORA EMISSÃO", 130.4, 32.0}})
        d.label(QString::fromUtf16(texto), x, 17.5, w);
    // Wraps inside an area 6 mm high, with shrinking turned off so that the text keeps its size.
    // The date column ends at 162.4, so the extra height covers no field.
    auto& suframa = d.label(QStringLiteral("INSC. SUFRAMA DESTINATÁRIO"), 163.0, 17.0, 33.0);
    suframa.wordWrap = true;
    suframa.shrinkToFit = false;
    suframa.height = mmToUnits(6.0);
    d.data(QStringLiteral("MODELO_DOCUMENTO_FISCAL"), 68.3, 21.4, 13, 7, Alignment::Center);
    d.data(QStringLiteral("SERIE"), 82.8, 21.4, 13, 7, Alignment::Center);
    d.data(QStringLiteral("NUMERO_DOCUMENTO"), 97.1, 21.4, 21);
    d.label(QString(), 119.9, 21.4, 9, 7, false, Alignment::Left, QStringLiteral("ppLabelPagina"));
    // In this pattern mm is the month, so the minutes are written nn.
    d.data(QStringLiteral("DATA_EMISSAO"), 130.4, 21.4, 32, 7, Alignment::Center,
           QStringLiteral("dd/mm/yyyy hh:nn"));

    // The access key; the authorised copy shows its bars above it.
    d.box(66.5, 27.3, 130, 30);
    d.label(QStringLiteral("CHAVE DE ACESSO"), 67.5, 28.3, 40, 8);
    if (autorizada) {
        // The bars and the printed key use two columns. readDacte puts the bare key into
        // CHAVE_BARRAS, or an empty string when it does not pass validAccessKey, while
        // CHAVE_ACESSO holds the key grouped for reading.
        d.barcode(QStringLiteral("CHAVE_BARRAS"), 72.0, 32.0, 119.0, 9.0, QStringLiteral("ppBarraChave"));
        d.data(QStringLiteral("CHAVE_ACESSO"), 67.5, 41.8, 127.8, 10, Alignment::Center);
    } else {
        d.data(QStringLiteral("CHAVE_ACESSO"), 67.5, 32.3, 127.8, 12, Alignment::Center);
    }
    // Two lines of one hint. Under the bars they stand at 47.2 and 51.6 in a smaller size; without
    // bars there is more room, so they stand at 43.4 and 51.1 and are larger. Both versions must
    // stay inside the key box, which ends at 57.3.
    const double dica = autorizada ? 47.2 : 43.4;
    d.label(QStringLiteral("Consulta de autenticidade no portal nacional do CT-e, no site da"), 67.5, dica,
            127.8, autorizada ? 8 : 11, true, Alignment::Center);
    d.label(QStringLiteral("SEFAZ Autorizadora,  ou em ") + o.portal, 67.5, autorizada ? 51.6 : 51.1, 127.8,
            autorizada ? 8 : 11, true, Alignment::Center);
    if (autorizada) {
        // Starts just under the key box and ends at 64.8, which leaves the CFOP line at 65.4 free
        // to run 192 mm across the sheet.
        d.box(66.5, 57.6, 130, 7.2);
        d.label(QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO"), 67.5, 58.1, 60);
        d.data(QStringLiteral("PROTOCOLO"), 67.5, 60.8, 62, 8);
        d.data(QStringLiteral("AMBIENTE"), 130.0, 60.8, 65.5, 7, Alignment::Right).font =
            auxiliary::font(7, true);
    }

    // The CT-e.
    for (const auto& [texto, x, y, w] :
         {std::tuple{u"TIPO DO CTe", 2.6, 41.9, 32.0}, std::tuple{u"TIPO DO SERVIÇO", 35.7, 41.9, 30.0},
          std::tuple{u"TOMADOR DO SERVIÇO", 2.6, 52.0, 32.0},
          std::tuple{u"FORMA DE PAGAMENTO", 35.7, 51.0, 30.0},
          std::tuple{u"CFOP - NATUREZA DE OPERAÇÃO", 2.6, 62.2, 62.0}})
        d.label(QString::fromUtf16(texto), x, y, w);
    d.data(QStringLiteral("DESCRICAO_TIPO_CTE"), 2.6, 45.2, 32);
    d.data(QStringLiteral("DESCRICAO_TIPO_SERVICO"), 35.7, 45.5, 30);
    d.data(QStringLiteral("DESCRICAO_TOMADOR"), 2.6, 55.3, 32);
    d.data(QStringLiteral("DESCRICAO_PAGAMENTO"), 35.7, 54.2, 30);
    d.data(QStringLiteral("CFOP_NATUREZA"), 2.6, 65.4, 192);
}

void partes(Sheet& d)
{
    d.label(QStringLiteral("ORIGEM DA PRESTAÇÃO"), 2.6, 72.5, 60);
    d.label(QStringLiteral("DESTINO DA PRESTAÇÃO"), 100.5, 72.5, 60);
    d.data(QStringLiteral("ORIGEM_PRESTACAO"), 2.6, 75.4, 95, 10);
    d.data(QStringLiteral("DESTINO_PRESTACAO"), 100.5, 75.4, 95, 10);
    // Field names are plain strings that the compiler cannot check against readDacte, where
    // preenche builds most of them from a prefix and a suffix. A renamed column must be changed in
    // both places. The address column is LOGRADOURO for the sender and the recipient, but ENDERECO
    // for the next two parties.
    parte(d, u"REMETENTE:", 0, 80.2,
          {{u"REMETENTE_RAZAO_SOCIAL", 19.1, 81.5, 78},
           {u"REMETENTE_LOGRADOURO", 19.1, 86.3, 78},
           {u"REMETENTE_CIDADE", 19.1, 90.5, 46},
           {u"REMETENTE_CEP", 73.3, 90.5, 24},
           {u"REM_CNPJ_CPF", 19.1, 94.7, 31},
           {u"REMETENTE_INSCRICAO_ESTADUAL", 71.7, 94.7, 26},
           {u"REMETENTE_UF", 7.7, 99.0, 8},
           {u"REMETENTE_PAIS", 24.6, 99.0, 38},
           {u"REMETENTE_FONE", 73.6, 99.0, 24}});
    parte(d, u"DESTINATÁRIO:", 99, 80.2,
          {{u"DESTINATARIO_RAZAO_SOCIAL", 120.1, 81.5, 76},
           {u"DESTINATARIO_LOGRADOURO", 120.1, 86.3, 76},
           {u"DESTINATARIO_CIDADE", 120.1, 90.5, 44},
           {u"DESTINATARIO_CEP", 172.3, 90.5, 24},
           {u"DEST_CNPJ_CPF", 120.1, 95.0, 29},
           {u"DESTINATARIO_INSCRI_ESTADUAL", 170.6, 95.0, 26},
           {u"DESTINATARIO_UF", 106.7, 99.2, 8},
           {u"DESTINATARIO_PAIS", 123.6, 99.2, 38},
           {u"DESTINATARIO_FONE", 172.6, 99.2, 24}});
    parte(d, u"EXPEDIDOR:", 0, 103.5,
          {{u"EXPEDIDOR_RAZAO_SOCIAL", 19.1, 104.8, 78},
           {u"EXPEDIDOR_ENDERECO", 19.1, 109.6, 78},
           {u"EXPEDIDOR_CIDADE", 19.1, 113.8, 46},
           {u"EXPEDIDOR_CEP", 73.3, 113.8, 24},
           {u"EXPEDIDOR_CNPJ", 19.1, 118.0, 31},
           {u"EXPEDIDOR_INSCRICAO_ESTADUAL", 71.7, 118.0, 26},
           {u"EXPEDIDOR_UF", 7.7, 122.3, 8},
           {u"EXPEDIDOR_PAIS", 24.6, 122.3, 38},
           {u"EXPEDIDOR_FONE", 73.6, 122.3, 24}});
    parte(d, u"RECEBEDOR:", 99, 103.5,
          {{u"RECEBEDOR_RAZAO_SOCIAL", 120.1, 104.8, 76},
           {u"RECEBEDOR_ENDERECO", 120.1, 109.6, 76},
           {u"RECEBEDOR_CIDADE", 120.1, 113.8, 44},
           {u"RECEBEDOR_CEP", 172.3, 113.8, 24},
           {u"RECEBEDOR_CNPJ", 120.1, 118.0, 29},
           {u"RECEBEDOR_INSCRICAO_ESTADUAL", 170.6, 118.0, 26},
           {u"RECEBEDOR_UF", 106.7, 122.3, 8},
           {u"RECEBEDOR_PAIS", 123.6, 122.3, 38},
           {u"RECEBEDOR_FONE", 172.6, 122.3, 24}});
    // The taker gets one wide box of three lines instead of a call to parte, whose captions fit
    // only the 98 by 23 mm shape. It ends at 138.2, just above the cargo box.
    d.box(0, 126.7, 197, 11.5);
    d.label(QStringLiteral("TOMADOR DE SERVIÇO:"), 0.5, 127.5, 27, 5);
    d.data(QStringLiteral("TOMADOR_NOME"), 28.3, 127.5, 70);
    d.label(QStringLiteral("MUNICÍPIO:"), 101.0, 127.5, 14, 5);
    d.data(QStringLiteral("TOMADOR_CIDADE"), 115.4, 127.5, 43);
    d.label(QStringLiteral("CEP:"), 160.0, 127.5, 7, 5);
    d.data(QStringLiteral("TOMADOR_CEP"), 167.7, 127.5, 28);
    d.label(QStringLiteral("ENDEREÇO:"), 0.5, 131.2, 18, 5);
    d.data(QStringLiteral("TOMADOR_LOGRADOURO"), 19.6, 131.2, 108);
    d.label(QStringLiteral("UF:"), 129.5, 131.2, 5, 5);
    d.data(QStringLiteral("TOMADOR_UF"), 135.5, 131.2, 10);
    d.label(QStringLiteral("PAÍS:"), 146.5, 131.2, 7, 5);
    d.data(QStringLiteral("TOMADOR_PAIS"), 154.3, 131.2, 41);
    d.label(QStringLiteral("CNPJ/CPF:"), 0.5, 135.2, 18, 5);
    d.data(QStringLiteral("TOMADOR_DOCUMENTO"), 19.6, 135.2, 30);
    d.label(QStringLiteral("INSC.ESTADUAL:"), 50.0, 135.2, 17, 5);
    d.data(QStringLiteral("TOMADOR_INSCRICAO_ESTADUAL"), 68.0, 135.2, 32);
    d.label(QStringLiteral("FONE:"), 101.0, 135.2, 8, 5);
    d.data(QStringLiteral("TOMADOR_TELEFONE"), 110.1, 135.2, 40);
}

void valores(Sheet& d, const DacteSources& s)
{
    // Cargo and insurer.
    d.box(0, 138.4, 197, 19.5);
    d.label(QStringLiteral("PRODUTO PREDOMINANTE"), 2.6, 139.5, 60, 5);
    d.label(QStringLiteral("OUTRAS CARACTERÍSTICAS DA CARGA"), 80.0, 139.5, 55, 5);
    d.label(QStringLiteral("VALOR TOTAL DA MERCADORIA"), 142.9, 139.5, 52, 5, true, Alignment::Right);
    d.data(QStringLiteral("PRODUTO_PREDOMINANTE"), 2.6, 142.9, 76);
    d.data(QStringLiteral("VALOR_TOTAL_CARGA"), 142.9, 142.9, 52, 7, Alignment::Right, Valor);
    const struct {
        const char16_t* texto;
        double x, w;
    } pesos[] = {{u"PESO BRUTO(Kg)", 1.9, 24},
                 {u"PESO BASE CÁLC.(Kg)", 26.5, 24},
                 {u"PESO AFERIDO (Kg)", 51.0, 24},
                 {u"CUBAGEM (M³)", 75.5, 24},
                 {u"QTDE.VOLUMES (Un).", 100.3, 23.5}};
    for (const auto& p : pesos)
        d.label(QString::fromUtf16(p.texto), p.x, 149.6, p.w, 5);
    // No number pattern is given because readDacte already turns the quantity into text with four
    // decimals.
    d.data(QStringLiteral("Q_CARGA"), 1.9, 153.2, 24, 7, Alignment::Center);
    d.data(QStringLiteral("Q_CARGA"), 100.3, 153.2, 22, 7, Alignment::Center);
    d.label(QStringLiteral("NOME DA SEGURADORA:"), 124.6, 146.2, 26, 5);
    d.data(QStringLiteral("NOME_SEGURADORA"), 151.1, 146.2, 45, 6);
    d.label(QStringLiteral("RESPONSÁVEL"), 124.6, 150.5, 21, 5);
    d.label(QStringLiteral("NÚMERO DA APÓLICE"), 146.1, 150.5, 23, 5);
    d.label(QStringLiteral("NÚM.DA AVERBAÇÃO"), 170.4, 150.5, 26, 5);
    d.data(QStringLiteral("RESPONSAVEL"), 124.6, 154.5, 21, 6);
    d.data(QStringLiteral("NUMERO_APOLICE"), 146.1, 154.5, 23, 6, Alignment::Right);
    d.data(QStringLiteral("NUMERO_AVERBACAO"), 170.4, 154.5, 26, 6);

    // The value components.
    d.label(QStringLiteral("COMPONENTES DO VALOR DA PRESTAÇÃO DE SERVIÇO"), 2.0, 159.0, 120, 8);
    // The height holds the title of 3 mm and two rows of 2.8 mm, 8.6 mm in all. Further components
    // use the spare length that buildDacte leaves on the sheet.
    auto& servicos = d.band().add<report::SubReport>(QStringLiteral("ppSubReportServicos"),
                                                     {0, mmToUnits(163.8), mmToUnits(60), mmToUnits(8.6)});
    servicos.report().setSource(s.components);
    // This Sheet wraps a band of the sub-report, so positions start again from zero at that band's
    // corner. Title and detail share the columns 0.3 and 17.2 to keep captions above their values.
    Sheet sCab(servicos.report().addBand(report::BandType::Title, QStringLiteral("ppTitleBandServicos"),
                                         mmToUnits(3)),
               QStringLiteral("ppLabelServicos"));
    sCab.label(QStringLiteral("NOME"), 0.3, 0, 15);
    sCab.label(QStringLiteral("VALOR"), 17.2, 0, 20, 6, true, Alignment::Right);
    Sheet sLinha(servicos.report().addBand(report::BandType::Detail, QStringLiteral("ppDetailBandServicos"),
                                           mmToUnits(2.8)),
                 QStringLiteral("ppDBServicos"));
    sLinha.data(QStringLiteral("DESCRICAO_TIPO_DESPESA"), 0.3, 0, 16.5, 5);
    sLinha.data(QStringLiteral("VALOR"), 17.2, 0, 20, 5, Alignment::Right, Valor);

    // Values and tax, below the components (a sub-report takes its
    // stripe of the band whole).
    d.label(QStringLiteral("VALOR TOTAL DO SERVIÇO"), 2.0, 174.4, 50, 6);
    d.data(QStringLiteral("VALOR_PRESTACAO_SERVICO_TOTAL"), 58.2, 174.4, 30, 7, Alignment::Right, Valor)
        .font = auxiliary::font(7, true);
    d.label(QStringLiteral("VALOR A RECEBER"), 100.0, 174.4, 40, 6);
    d.data(QStringLiteral("VALOR_PRESTACAO_SERV_RECEBER"), 152.1, 174.4, 40, 7, Alignment::Right, Valor)
        .font = auxiliary::font(7, true);
    d.label(QStringLiteral("INFORMAÇÕES RELATIVAS AO IMPOSTO"), 2.0, 178.5, 80, 8);
    // The test x > 80 tells the first caption from the rest. The tax situation at 2.1 is text and
    // stays left, while the captions from 87.8 to 176.7 stand over numbers and are aligned right
    // like the fields at 185.5, which repeat the same x and width.
    for (const auto& [texto, x, w] :
         {std::tuple{u"SITUAÇÃO TIRBUTÁRIA", 2.1, 60.0}, std::tuple{u"BASE DE CÁLCULO", 87.8, 20.0},
          std::tuple{u"ALÍQ.ICMS", 112.2, 15.0}, std::tuple{u"VALOR ICMS", 129.1, 20.0},
          std::tuple{u"% RED.BC.CALC.", 153.7, 20.0}, std::tuple{u"ICMST ST", 176.7, 20.0}})
        d.label(QString::fromUtf16(texto), x, 182.5, w, 5, true, x > 80 ? Alignment::Right : Alignment::Left);
    d.data(QStringLiteral("DESCRICAO_CST_ICMS"), 2.1, 185.5, 84);
    for (const auto& [campo, x, w] :
         {std::tuple{u"ICMS_BASE_CALCULO", 87.8, 20.0}, std::tuple{u"ICMS_ALIQUOTA", 112.2, 15.0},
          std::tuple{u"ICMS_VALOR", 129.1, 20.0}, std::tuple{u"ICMS_ALIQUOTA_REDUCAO", 153.7, 20.0},
          std::tuple{u"VALOR_ICMS_ST", 176.7, 20.0}})
        d.data(QString::fromUtf16(campo), x, 185.5, w, 7, Alignment::Right, Valor);
}

void documentos(Sheet& d, const DacteSources& s)
{
    // The 9 mm hold a title and two rows of 3 mm each. Each further document adds 3 mm, so seven
    // more use up the sheet's spare 21 mm if no other list grows.
    auto& documentos = d.band().add<report::SubReport>(QStringLiteral("ppSubReportDocumentos"),
                                                       {0, mmToUnits(190.5), mmToUnits(197), mmToUnits(9.0)});
    documentos.report().setSource(s.documents);
    Sheet dCab(documentos.report().addBand(report::BandType::Title, QStringLiteral("ppTitleBandDocumentos"),
                                           mmToUnits(3)),
               QStringLiteral("ppLabelDocumentos"));
    dCab.label(QStringLiteral("TP DOC."), 1.6, 0, 12);
    dCab.label(QStringLiteral("CNPJ/CPF EMITENTE"), 14.6, 0, 38);
    dCab.label(QStringLiteral("SÉRIE/NRO. DOCUMENTO"), 55.0, 0, 38);
    report::Band& linha =
        documentos.report().addBand(report::BandType::Detail, QStringLiteral("ppDetailBand6"), mmToUnits(3));
    Sheet dLinha(linha, QStringLiteral("ppDBDocumentos"));
    dLinha.data(QStringLiteral("TP_DOC"), 1.6, 0, 12, 6);
    auto& cnpj = dLinha.data(QStringLiteral("RETIRADA_CNPJ"), 14.6, 0, 38, 6, Alignment::Left, {},
                             QStringLiteral("ppDBcpfEmitente"));
    auto& nf = dLinha.data(QStringLiteral("DESC_NF"), 55.0, 0, 38, 6, Alignment::Left, {},
                           QStringLiteral("ppDBDocumentoDescricao"));
    // Shares its row with the two fields above: it runs from 14.6 to 134.6 and covers both. The
    // handler below must therefore hide one side or the other, or the texts would print over each
    // other.
    auto& chave = dLinha.data(QStringLiteral("DESC_DOC_NFE"), 14.6, 0, 120, 6, Alignment::Left, {},
                              QStringLiteral("ppDBChave"));
    // An NF-e shows only its key line.
    linha.beforePrint = [&cnpj, &nf, &chave](report::BandEvent& e) {
        // The captured names are references to controls in the band, so the handler still reaches
        // the controls themselves after this function has returned. They must exist as long as the
        // handler is set.
        const bool semChave = e.value(QStringLiteral("NFE_CHAVE_ACESSO")).toString().isEmpty();
        // Both sides are set for each row, since the rows share the controls and would otherwise
        // inherit the state of the one before. A row without a key, such as a paper invoice, shows
        // the tax number and the description.
        cnpj.visible = nf.visible = semChave;
        chave.visible = !semChave;
    };
}

// The road modal. The vehicles' sub-report comes last: nothing can stand
// beside a sub-report in its band.
void modal(Sheet& d, const DacteSources& s)
{
    d.label(QStringLiteral("OBSERVAÇÕES"), 1.3, 200.8, 40, 8);
    d.memo(QStringLiteral("OBSERVACOES_GERAIS"), 1.3, 204.2, 195, 7.0, 6);
    d.label(QStringLiteral("INFORMAÇÕES ESPECÍFICAS DO MODAL RODOVIÁRIO - CARGA FRACIONADA"), 1.3, 211.8, 150,
            8);
    for (const auto& [texto, x, w] :
         {std::tuple{u"RNTC DA EMPRESA", 2.6, 35.0}, std::tuple{u"CIOT", 39.7, 22.0},
          std::tuple{u"LOTAÇÃO", 63.2, 14.0}, std::tuple{u"DATA PREVISTA DE ENTREGA", 78.1, 32.0}})
        d.label(QString::fromUtf16(texto), x, 216.3, w, 5);
    d.data(QStringLiteral("MRODO_RNTRC"), 2.6, 219.3, 35);
    d.data(QStringLiteral("REGISTRO_CIOT"), 39.7, 219.3, 22);
    d.data(QStringLiteral("MRODO_LOTACAO_TEXTO"), 63.2, 219.3, 14, 7, Alignment::Center);
    d.data(QStringLiteral("MRODO_DATA_PREVISAO_ENTREGA"), 78.1, 219.3, 32, 7, Alignment::Center,
           QStringLiteral("dd/mm/yyyy"));
    d.label(QStringLiteral("ESSE CONHECIMENTO DE TRANSPORTE ATENDE À LEGISLAÇÃO DE TRANSPORTE"), 112.0, 216.3,
            85, 5, false);
    d.label(QStringLiteral("RODOVIÁRIO EM VIGOR"), 112.0, 219.3, 85, 5, false);
    d.label(QStringLiteral("INFORMAÇÕES REFERENTES AO VALE-PEDÁGIO"), 1.3, 223.0, 80, 5);
    d.label(QStringLiteral("FORNECEDORA CNPJ"), 2.6, 225.3, 40, 5);
    // The mask has fourteen digit places, so the column must hold bare digits: 11222333000181
    // prints as 11.222.333/0001-81.
    d.data(QStringLiteral("CNPJ_FORNECEDOR"), 2.6, 227.8, 40, 7, Alignment::Left,
           QStringLiteral("99.999.999/9999-99;0;"));
    d.label(QStringLiteral("NÚMERO COMPROVANTE"), 50.0, 225.3, 40, 5);
    d.data(QStringLiteral("NUMERO_COMPROVANTE"), 50.0, 227.8, 40);
    d.label(QStringLiteral("RESPONSÁVEL CNPJ"), 100.0, 225.3, 40, 5);
    d.data(QStringLiteral("CNPJ_RESPONSAVEL"), 100.0, 227.8, 40, 7, Alignment::Left,
           QStringLiteral("99.999.999/9999-99;0;"));
    d.label(QStringLiteral("NOME DO MOTORISTA"), 2.6, 231.5, 60, 5);
    d.label(QStringLiteral("CPF DO MOTORISTA"), 89.2, 231.5, 25, 5);
    d.label(QStringLiteral("IDENTIFICAÇÃO DOS LACRES EM TRÂNSITO"), 115.9, 231.5, 60, 5);
    d.data(QStringLiteral("NOME_MOTORISTA"), 2.6, 234.0, 85);
    d.data(QStringLiteral("CPF_MOTORISTA"), 89.2, 234.0, 25, 7, Alignment::Left,
           QStringLiteral("999.999.999-99;0;"));
    d.label(QStringLiteral("IDENTIFICAÇÃO DO CONJUTO DO TRANSPORTADOR"), 1.3, 237.8, 100, 5);
    // The 6 mm take the title and one vehicle row of 3 mm each. readDacte supplies no rows, so a
    // sheet built from its data lists no vehicle.
    auto& veiculos =
        d.band().add<report::SubReport>(QStringLiteral("ppSubReportTransportador"),
                                        {mmToUnits(1.3), mmToUnits(240.5), mmToUnits(70), mmToUnits(6)});
    veiculos.report().setSource(s.vehicles);
    Sheet vCab(veiculos.report().addBand(report::BandType::Title, QStringLiteral("ppTitleBandTransportador"),
                                         mmToUnits(3)),
               QStringLiteral("ppLabelTransportador"));
    Sheet vLinha(veiculos.report().addBand(report::BandType::Detail,
                                           QStringLiteral("ppDetailBandTransportador"), mmToUnits(3)),
                 QStringLiteral("ppDBTransportador"));
    // Each entry makes a caption in the title and its field in the detail at the same x, which
    // keeps the columns aligned. The last one ends at 66.8, inside the 70 mm of the sub-report.
    for (const auto& [texto, campo, x] :
         {std::tuple{u"TIPO", u"TIPO_VEICULO", 0.5}, std::tuple{u"PLACA", u"PLACA_VEICULO", 20.9},
          std::tuple{u"UF", u"UF", 38.6}, std::tuple{u"RNTRC", u"RNTRC_PROPRIETARIO", 50.8}}) {
        vCab.label(QString::fromUtf16(texto), x, 0, 16, 5, true, Alignment::Center);
        vLinha.data(QString::fromUtf16(campo), x, 0, 16, 7, Alignment::Center);
    }
    // Ends at 262.5, half a millimetre inside the band. Anything lower needs a taller band, and
    // that cuts into the spare length.
    d.box(0, 247.5, 197, 15.0);
    d.label(QStringLiteral("USO EXCLUSIVO DO EMISSOR DO CTe"), 2.6, 248.2, 80, 5);
    d.label(QStringLiteral("RESERVADO AO FISCO"), 117.5, 248.2, 60, 5);
}

} // namespace dacte_sheet

// The band leaves 21 mm of the sheet for documents, components and vehicles
// beyond the room their sub-reports have, before the sheet runs over.
void buildDacte(report::Report& r, const DacteSources& sources, const DacteOptions& options)
{
    using namespace dacte_sheet;
    r.page.paper = QPageSize::A4;
    // Equal margins leave 197.3 by 284.3 mm of the A4 sheet: wide enough for the 197 mm boxes, and
    // 21.3 mm longer than the detail band.
    r.page.leftMargin = r.page.topMargin = r.page.rightMargin = r.page.bottomMargin = mmToUnits(6.35);
    r.font = auxiliary::font(7);
    r.setSource(sources.cte);
    r.addBand(report::BandType::PageHeader, QStringLiteral("ppHeaderBand1"), 0);
    Sheet d(r.addBand(report::BandType::Detail, QStringLiteral("ppDetailBand4"), mmToUnits(263.0)),
            QStringLiteral("ppDacte"));
    // The blocks use absolute positions, so none depends on where the one before it ended. A
    // change of height in one block has to be carried by hand into the blocks below it.
    cabecalho(d, options);
    partes(d);
    valores(d, sources);
    documentos(d, sources);
    modal(d, sources);
    // The three marks read downwards as one phrase. The counter gives each label its own name,
    // ppLabelMarca1 to ppLabelMarca3.
    if (options.copy == AuxiliaryCopy::Conference) {
        int n = 0;
        for (const auto& [texto, y] :
             {std::pair{u"Documento", 54.2}, std::pair{u"sem", 76.2}, std::pair{u"Valor Fiscal", 103.5}})
            d.mark(QString::fromUtf16(texto), 18.0, y, 160, 60, QStringLiteral("ppLabelMarca%1").arg(++n));
    }
}

} // namespace edoc
