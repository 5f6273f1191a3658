// The freight letter's page: three copies one under the other, the advance
// receipt, the driver's copy and the letter itself.
#include "module/fiscal_docs/U_eDoc_CartaFrete.h"

#include "platform/report/Band.h"
#include "platform/report/Controls.h"
#include "platform/report/DatasetRowSource.h"
#include "platform/report/Report.h"
#include "platform/report/Units.h"

#include <initializer_list>

namespace {

using report::Alignment;
using report::mmToUnits;

// Two decimals with digit grouping, and a second section that keeps the minus sign of negative
// amounts. It is the mask of the money fields below; a field placed without it gets an empty mask.
const QString Valor = QStringLiteral("#,0.00;-#,0.00");

// The size is a floating value and has to be above zero for Qt to accept it.
QFont fonte(double pontos, bool negrito = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    return f;
}

// Places the controls of one band; every text Arial 5 unless told.
struct Desenho {
    // Held by reference, so a Desenho is of use only while its band exists.
    report::Band& banda;
    // Last number handed out. It starts at 0 in each Desenho, so two of them on one report would
    // give out the same names; criaRelatorio uses a single one for the whole band.
    int n = 0;

    // Uses up a number per call, the first giving ppCartaFrete1. Inserting a control renumbers the
    // ones after it, so a control that has to be found by name needs a fixed name instead.
    QString nome() { return QStringLiteral("ppCartaFrete%1").arg(++n); }
    // Measures from the band's corner and not from the copy's, so callers add the top of the
    // copy's area themselves.
    QRectF mm(double x, double y, double w, double h) const
    {
        return {mmToUnits(x), mmToUnits(y), mmToUnits(w), mmToUnits(h)};
    }
    // One line of text whose height follows from its size: 5 pt gives 5 * 0.45 + 0.6 = 2.85 mm, 8
    // pt gives 4.2 mm. Text that wraps over several lines does not fit this and is added to the
    // band directly.
    report::Label& rotulo(const QString& texto, double x, double y, double w, double pontos = 5,
                          bool negrito = false, Alignment a = Alignment::Left, const QString& proprio = {})
    {
        // nome() runs only when no own name is given, so named labels leave no gap in the
        // numbering.
        auto& l =
            banda.add<report::Label>(proprio.isEmpty() ? nome() : proprio, mm(x, y, w, pontos * 0.45 + 0.6));
        l.text = texto;
        l.font = fonte(pontos, negrito);
        l.alignment = a;
        return l;
    }
    // Same height rule as rotulo, with the text taken from the column `nomeCampo` of the report's
    // source. The name is copied into a QString, so the caller's buffer need not outlive the call.
    report::DataText& campo(const char* nomeCampo, double x, double y, double w, double pontos = 5,
                            bool negrito = false, Alignment a = Alignment::Left, const QString& mascara = {})
    {
        auto& d = banda.add<report::DataText>(nome(), mm(x, y, w, pontos * 0.45 + 0.6));
        d.field = QString::fromLatin1(nomeCampo);
        d.font = fonte(pontos, negrito);
        d.alignment = a;
        d.mask = mascara;
        return d;
    }
    // A caption and its field on one line, `dy` below the area's top.
    struct Par {
        // rx and rw are the caption's left edge and width, cx and cw the field's; both share dy,
        // which keeps them on one line.
        const char16_t* rotulo;
        double rx, rw;
        const char* campo;
        double cx, cw, dy;
    };
    // Uses the defaults of rotulo and campo: 5 pt, regular, left aligned, no mask. The paying
    // customer's city on the first copy, for example, lands at 18.3 + 5.6 = 23.9 mm. A field that
    // needs centring or a mask has to be placed by hand.
    void pares(std::initializer_list<Par> linhas, double topo)
    {
        for (const Par& l : linhas) {
            rotulo(QString::fromUtf16(l.rotulo), l.rx, topo + l.dy, l.rw);
            campo(l.campo, l.cx, topo + l.dy, l.cw);
        }
    }
    report::ShapeControl& caixa(double x, double y, double w, double h)
    {
        auto& s = banda.add<report::ShapeControl>(nome(), mm(x, y, w, h));
        s.shape = report::ShapeKind::Rectangle;
        return s;
    }
};

} // namespace

// One detail band holds all three copies, and the loop draws each from its row in `copias`.
// Controls changed later are kept in members, in cabecalho and codigosBarras, or are found by name
// in the band's event. m_fonte has to be set beforehand. The two lists are only appended to here,
// so a second call would need them emptied first, or they would still point to the earlier
// report's controls.
void TCartaFrete::criaRelatorio()
{
    m_ppCartaFrete = std::make_unique<report::Report>();
    report::Report& r = *m_ppCartaFrete;
    r.name = QStringLiteral("ppCartaFrete");
    r.page.paper = QPageSize::A4;
    // Margins of 5 mm leave 200 by 287 mm on A4. The band of 274.6 mm fits that height, and the x
    // positions below stay within the 200 mm.
    r.page.leftMargin = r.page.rightMargin = mmToUnits(5.0);
    r.page.topMargin = r.page.bottomMargin = mmToUnits(5.0);
    r.font = fonte(5);
    r.setSource(m_fonte);
    // The group breaks when ID_CTE changes, so each CT-e starts a new sheet. The source has to
    // deliver the rows of one CT-e together, otherwise its group would open again further on.
    r.addGroup(QStringLiteral("ppGroupCartaFrete"), QStringLiteral("ID_CTE")).newPage = true;
    report::Band& banda =
        r.addBand(report::BandType::Detail, QStringLiteral("ppDetailBand7"), mmToUnits(274.6));
    Desenho d{banda};
    // The font is copied, changed and put back, so family and size stay as they were. The control
    // must already have a font, since it is dereferenced; rotulo and campo both set one.
    const auto negrito = [](report::Control& c) -> report::Control& {
        QFont f = *c.font;
        f.setBold(true);
        c.font = f;
        return c;
    };

    // Per copy: the tops of its areas (mm), from the title down.
    struct Copia {
        // A top of -1 leaves the area out of the copy. The loop tests this for tomador, composicao
        // and assinatura only, so the other tops must be real positions.
        double titulo, emitente, viagem, tomador, proprietario, motorista, veiculos, mercadoria, aviso, rota,
            composicao, acerto, assinatura;
    };
    // Tops need not grow from left to right, because some areas lie side by side: on the first
    // copy goods and notice both start at 48.7, the goods ending at x 99.1 and the notice box
    // starting at 110. The first copy has no freight composition, the second no paying customer
    // and no signature.
    const Copia copias[3] = {
        {1.6, 2.1, 8.2, 18.3, 18.0, 30.7, 32.3, 48.7, 48.7, 59.3, -1, 66.9, 69.6},
        {78.3, 78.8, 84.9, -1, 94.7, 96.3, 109.0, 124.6, 124.6, 116.7, 134.4, 142.3, -1},
        {157.7, 158.8, 164.8, 174.9, 174.6, 188.4, 188.9, 207.7, 258.5, 218.0, 225.4, 240.0, 236.3},
    };
    // Plain pointers to controls of the band, gathered by copy index and handed to the named
    // members after the loop.
    report::Label* semValor[3] = {};
    report::Label* memos[3] = {};
    report::ImageControl* logos[3] = {};
    for (int c = 0; c < 3; ++c) {
        const Copia& k = copias[c];
        // Title and number.
        if (c == 0)
            cabecalho.push_back(ppLabel153 =
                                    &d.rotulo(QStringLiteral("ADIANTAMENTO DE FRETE"), 125.9, k.titulo, 40, 8,
                                              true, Alignment::Left, QStringLiteral("ppLabel153")));
        else if (c == 1)
            cabecalho.push_back(ppLabel218 = &d.rotulo(QStringLiteral("MOTORISTA"), 125.9, k.titulo, 40, 8,
                                                       true, Alignment::Left, QStringLiteral("ppLabel218")));
        else {
            // The first title line of the third copy stays out of cabecalho and is reached through
            // pplblcontrato alone, so what is done to the whole list does not touch it. The second
            // line does join the list.
            pplblcontrato = &d.rotulo(QStringLiteral("CARTA"), 125.9, k.titulo, 40, 8, true, Alignment::Left,
                                      QStringLiteral("pplblcontrato"));
            ppLabel278 = &d.rotulo(QStringLiteral("RODOVIARIO DE BENS"), 125.9, k.titulo + 3.8, 40, 8, true,
                                   Alignment::Left, QStringLiteral("ppLabel278"));
            cabecalho.push_back(ppLabel278);
        }
        d.rotulo(QStringLiteral("Nº"), 165.5, k.titulo, 4, 8, true);
        // The mask pads with zeros to 13 digits: 1234 prints as 0000000001234.
        d.campo("NUMERO_CARTA_FRETE", c == 2 ? 172.2 : 169.9, k.titulo, 27, 8, true, Alignment::Left,
                QStringLiteral("0000000000000"));
        // Lies 4.2 mm below the number and is created hidden on all three copies. This method does
        // not show it; codigosBarras is the way to reach the three together.
        auto& barras = banda.add<report::BarcodeControl>(QStringLiteral("ppBarCode%1").arg(c + 1),
                                                         d.mm(169.9, k.titulo + 4.2, 28, 5));
        barras.symbology = report::BarcodeSymbology::Code128;
        // Reads a column of its own, not the one printed above it, so the source has to supply
        // both.
        barras.field = QStringLiteral("NUMERO_CARTA_FRETE_BARRAS");
        barras.visible = false;
        codigosBarras.push_back(&barras);

        // Issuer.
        logos[c] = &banda.add<report::ImageControl>(c == 0 ? QStringLiteral("ppLogoEmpresa")
                                                           : QStringLiteral("ppLogoEmpresa%1").arg(c),
                                                    d.mm(1.0, k.emitente, 35.0, 13.0));
        // Keeps the picture's proportions inside the 35 by 13 mm box, whatever its size.
        logos[c]->mode = report::ImageMode::Proportional;
        // The issuer's block joins cabecalho whole, with logo, captions and fields. A control
        // added to the block has to be pushed as well if it is to follow the others.
        cabecalho.push_back(logos[c]);
        cabecalho.push_back(&d.campo("EMITENTE_RAZAO_SOCIAL", 39.2, k.emitente, 80, 6, true));
        cabecalho.push_back(&d.rotulo(QStringLiteral("CNPJ"), 39.2, k.emitente + 3.2, 5));
        cabecalho.push_back(&d.campo("EMITENTE_CNPJ", 44.7, k.emitente + 3.2, 30));
        cabecalho.push_back(&d.rotulo(QStringLiteral("Inscr. Estadual"), 74.0, k.emitente + 3.2, 12));
        cabecalho.push_back(&d.campo("EMITENTE_INSCRICAO_ESTADUAL", 86.3, k.emitente + 3.2, 30));
        cabecalho.push_back(&d.rotulo(QStringLiteral("Endereço"), 39.2, k.emitente + 6.0, 8));
        cabecalho.push_back(&d.campo("EMITENTE_LOGRADOURO_COMPLETO", 47.6, k.emitente + 6.0, 45));
        cabecalho.push_back(&d.rotulo(QStringLiteral("CEP"), 92.8, k.emitente + 6.0, 4));
        cabecalho.push_back(&d.campo("EMITENTE_CEP_COMPLETO", 96.8, k.emitente + 6.0, 40));

        // Trip.
        d.rotulo(QStringLiteral("Data de Emissão"), 126.5, k.viagem, 15);
        d.campo("DATA_EMISSAO", 142.6, k.viagem, 25);
        d.rotulo(QStringLiteral("Viagem"), 126.5, k.viagem + 2.8, 15);
        d.campo("ID_CTE_VIAGEM", 142.6, k.viagem + 2.8, 25);
        d.rotulo(QStringLiteral("Chave CT-e"), 126.5, k.viagem + 5.6, 15, 7);
        // The key gets a line to itself, 72 mm wide, which ends at 198.5 of the 200 mm available.
        d.campo("CHAVE_ACESSO", 126.5, k.viagem + 9.0, 72, 7);

        // Paying customer.
        if (k.tomador >= 0)
            d.pares({{u"Cliente Pagador", 1.5, 13, "TOMADOR_NOME_FANTASIA", 15.1, 75, 0},
                     {u"Endereço", 1.5, 13, "TOMADOR_LOGRADOURO_COMPLETO", 15.1, 48, 2.8},
                     {u"CEP", 63.5, 3, "TOMADOR_CEP", 66.7, 25, 2.8},
                     {u"Cidade", 1.5, 13, "TOMADOR_CIDADE", 15.1, 48, 5.6},
                     {u"UF", 63.5, 3, "TOMADOR_UF", 65.9, 6, 5.6}},
                    k.tomador);

        // Vehicle owner.
        d.pares({{u"Proprietário", 96.0, 14, "SUBCONTRATADO_NOME", 110.3, 88, 0},
                 {u"Endereço", 96.0, 14, "SUBCONTRATADO_ENDERECO", 110.3, 88, 2.8},
                 {u"Fone", 96.0, 14, "SUBCONTRATADO_FONE", 110.3, 35, 5.6},
                 {u"Cidade", 146.0, 7, "SUBCONTRATADO_CIDADE", 152.9, 32, 5.6},
                 {u"UF", 185.0, 3, "SUBCONTRATADO_UF", 187.3, 6, 5.6},
                 {u"CNPJ / CPF", 96.0, 14, "SUBCONTRATADO_CPF_CNPJ", 110.3, 35, 8.4},
                 {u"Insc. Est. / RG", 146.0, 12, "SUBCONTRATADO_RG_INSCRICAO", 158.8, 35, 8.4}},
                k.proprietario);

        // Driver.
        const double m = k.motorista;
        d.pares({{u"Motorista", 1.5, 8, "MOTORISTA_NOME", 9.5, 80, 0},
                 {u"CPF", 1.5, 8, "MOTORISTA_CPF", 9.5, 35, 2.8},
                 {u"RG", 46.0, 9, "MOTORISTA_RG", 55.8, 22, 2.8},
                 {u"Fone", 1.5, 8, "MOTORISTA_FONE", 9.5, 35, 5.6},
                 {u"Cidade", 46.0, 9, "MOTORISTA_CIDADE", 55.8, 30, 5.6},
                 {u"UF", 86.0, 3, "MOTORISTA_UF", 88.4, 6, 5.6},
                 {u"CNH", 1.5, 8, "MOTORISTA_CNH", 9.5, 35, 8.4}},
                m);
        // Placed outside pares because the date is centred, which pares cannot do; it shares the
        // line of the CNH, 8.4 mm below the area's top.
        d.rotulo(QStringLiteral("Vencimento CNH"), 40.0, m + 8.4, 15);
        d.campo("MOTORISTA_VALIDADE_CNH", 55.8, m + 8.4, 20, 5, false, Alignment::Center);
        d.rotulo(QStringLiteral("PIS"), 75.5, m + 8.4, 3);
        d.campo("NUMERO_PIS", 78.6, m + 8.4, 20);

        // Vehicles.
        const double v = k.veiculos;
        // `campo` is the column name without its row number, which the inner loop adds.
        const struct {
            const char16_t* titulo;
            const char* campo;
            double x, w;
        } colunas[] = {{u"Placa", "NUMERO_PLACA", 99.5, 30},
                       {u"Marca", "MARCA_VEICULO", 130.2, 30},
                       {u"Cidade", "CIDADE_PLACA", 160.9, 30},
                       {u"UF", "UF_PLACA", 191.6, 7}};
        for (const auto& col : colunas) {
            d.rotulo(QString::fromUtf16(col.titulo), col.x, v, col.w, 5, true);
            // Prints up to four vehicles, from columns numbered 1 to 4 such as NUMERO_PLACA1. The
            // rows lie 3.15 mm apart under the heading, on the first copy at 35.45, 38.6, 41.75
            // and 44.9 mm. All four are placed whatever the data, so the source has to have every
            // numbered column.
            for (int i = 1; i <= 4; ++i) {
                // Has to stay alive until campo returns, because campo takes a plain character
                // pointer and copies from it.
                const QByteArray nomeCampo = QByteArray(col.campo) + QByteArray::number(i);
                d.campo(nomeCampo.constData(), col.x, v + 3.15 * i, col.w);
            }
        }

        // Goods.
        const double g = k.mercadoria;
        d.rotulo(QStringLiteral("M E R C A D O R I A    T R A N S P O R T A D A "), 1.3, g, 100, 7, true);
        d.rotulo(QStringLiteral("Natureza Carga"), 1.3, g + 3.6, 24, 7);
        d.rotulo(QStringLiteral("Valor Mercadoria"), 25.9, g + 3.6, 24, 7);
        d.rotulo(QStringLiteral("Quant kg/ton/m³"), 50.5, g + 3.6, 24, 7);
        d.rotulo(QStringLiteral("Nota Fiscal"), 75.1, g + 3.6, 24, 7);
        d.campo("PRODUTO_PREDOMINANTE", 1.3, g + 7.0, 24);
        d.campo("VALOR_TOTAL_CARGA", 25.9, g + 7.0, 24, 5, false, Alignment::Center, Valor);
        d.campo("QUANTIDADE", 50.5, g + 7.0, 24, 5, false, Alignment::Center);
        d.campo("NOTA_FISCAL", 75.1, g + 7.0, 24, 5, false, Alignment::Center);

        // Notice box.
        d.caixa(110.0, k.aviso, 88.0, 13.0);
        // Added directly, since the one-line height of rotulo would be too low for a wrapped text.
        // It sits inside the box with 1 mm at the sides and 0.5 mm above and below. The text is
        // not set here; ppMemo1 to ppMemo3 give access to it.
        memos[c] = &banda.add<report::Label>(QStringLiteral("ppMemo%1").arg(c + 1),
                                             d.mm(111.0, k.aviso + 0.5, 86.0, 12.0));
        memos[c]->font = fonte(8, true);
        memos[c]->alignment = Alignment::Center;
        memos[c]->wordWrap = true;

        // Route.
        d.rotulo(QStringLiteral("Local de Coleta"), 1.3, k.rota, 15);
        d.campo("EXPEDIDOR", 16.7, k.rota, 85);
        d.rotulo(QStringLiteral("Local de Entrega"), 1.3, k.rota + 2.8, 15);
        d.campo("RECEBEDOR", 16.7, k.rota + 2.8, 85);

        // Freight composition and the tolerance kind (T or P) ticked.
        if (k.composicao >= 0) {
            const double f = k.composicao;
            // The two headings belong to the third copy alone, 3.2 mm above and 5.6 mm below the
            // top of the row that follows.
            if (c == 2) {
                d.rotulo(
                    QStringLiteral("C O M P O S I Ç Ã O   D O   D O   F R E T E   -   M O T O R I S T A"),
                    1.5, f - 3.2, 100, 6, true);
                d.rotulo(QStringLiteral(
                             "C O M P O S I Ç Ã O   D O   D O   F R E T E   -   P E S O   C H E G A D A "),
                         60.0, f + 5.6, 100, 6, true);
            }
            // All further positions are offsets from x, so the row moves as a whole. Its last
            // caption ends at x + 126, which is 186 mm on the third copy.
            const double x = c == 2 ? 60.0 : 1.6;
            d.rotulo(QStringLiteral("Frete Combinando R$"), x, f, 22);
            d.campo("VALOR_COMBINADO", x, f + 2.6, 22, 5, false, Alignment::Center, Valor);
            d.rotulo(QStringLiteral("Peso Chegada"), x + 23, f, 20);
            d.campo("QUANTIDADE_ENTREGUE", x + 23, f + 2.6, 20, 5, false, Alignment::Center);
            d.rotulo(QStringLiteral("Tolerância %"), x + 45, f, 16);
            d.campo("PERCENTUAL_TOLERANCIA", x + 45, f + 2.6, 16, 5, false, Alignment::Center);
            // The boxes lie 8 mm apart, at 122 and 130 mm on the third copy. Both get a hidden X,
            // and the band's event shows the one that matches the row.
            for (int t = 0; t < 2; ++t) {
                d.caixa(x + 62 + 8 * t, f, 2.4, 2.4);
                // The name joins the letter and the copy number, as in ppToleranciaT2, and must
                // stay in step with the name the band's event builds to find the label.
                auto& marca =
                    d.rotulo(QStringLiteral("X"), x + 62 + 8 * t, f, 2.4, 5, true, Alignment::Center,
                             QStringLiteral("ppTolerancia%1%2").arg(QChar(t == 0 ? u'T' : u'P')).arg(c + 1));
                marca.visible = false;
                d.rotulo(t == 0 ? QStringLiteral("T") : QStringLiteral("P"), x + 65 + 8 * t, f, 3);
            }
            // Captions alone: no column is printed under these three.
            d.rotulo(QStringLiteral("Descontar Quebras"), x + 80, f, 20);
            d.rotulo(QStringLiteral("Total"), x + 102, f, 10);
            d.rotulo(QStringLiteral("Diferença"), x + 114, f, 12);
        }

        // Settlement.
        const double a = k.acerto;
        if (c == 0) {
            d.rotulo(QStringLiteral("Adiantamento de Frete"), 1.5, a, 22, 6);
            d.rotulo(QStringLiteral("R$"), 25.5, a, 4, 6);
            d.campo("SUBCONTRATADO_ADIANTAMENTO", 29.6, a, 20, 6, false, Alignment::Right, Valor);
            d.rotulo(QStringLiteral("Outros"), 1.5, a + 3.0, 22, 6);
            d.rotulo(QStringLiteral("R$"), 25.5, a + 3.0, 4, 6);
            d.campo("OUTROS_DESCONTOS", 29.6, a + 3.0, 20, 6, false, Alignment::Right, Valor);
        } else if (c == 1) {
            // x is where the value begins; the caption starts 25 mm to its left, so 27.5 puts it
            // at 2.5. y is the offset from the area's top. A null `campo` prints the caption
            // without a value.
            const struct {
                const char16_t* rotulo;
                const char* campo;
                double x, y;
            } linhas[] = {{u"Adiantamento de Frete", "SUBCONTRATADO_ADIANTAMENTO", 27.5, 0},
                          {u"(-) Seguro", "VALOR_SEGURO", 63.5, 0},
                          {u"(-) Falta Mercadorias kg", nullptr, 108.2, 0},
                          {u"(-) Pedagio", "VALOR_PEDAGIO", 142.1, 0},
                          {u"Saldo a Receber", "SALDO_RECEBER", 179.9, 0},
                          {u"(-) Imp Renda na Fonte", "VALOR_IRRF", 27.5, 3.0},
                          {u"(-) INSS", "VALOR_INSS", 63.5, 3.0},
                          {u"(-) SEST/SENAT", "VALOR_SISTSENAT", 108.2, 3.0},
                          {u"(-) Outros", "OUTROS_DESCONTOS", 142.1, 3.0}};
            for (const auto& l : linhas) {
                auto& rot = d.rotulo(QString::fromUtf16(l.rotulo), l.x - 25.0, a + l.y, 24.5);
                if (l.campo) {
                    auto& valor = d.campo(l.campo, l.x, a + l.y, 17, 5, false, Alignment::Right, Valor);
                    // The view compares the characters, where == on two plain pointers would
                    // compare addresses.
                    if (QByteArrayView(l.campo) == "SALDO_RECEBER") {
                        negrito(rot);
                        negrito(valor);
                    }
                }
            }
            d.rotulo(QStringLiteral("Obs."), 1.5, a + 6.0, 8);
        } else {
            // No positions here: the rows are stacked in the order written, so a line is moved by
            // moving its entry.
            const struct {
                const char16_t* rotulo;
                const char* campo;
            } linhas[] = {{u"Valor do Frete", "TOTAL_SUBCONTRATACAO"},
                          {u"( - ) Seguro", "VALOR_SEGURO"},
                          {u"( - ) Pedagio", "VALOR_PEDAGIO"},
                          {u"( - ) INSS", "VALOR_INSS"},
                          {u"( - ) SEST/SENAT", "VALOR_SISTSENAT"},
                          {u"( - ) Adiantamento", "SUBCONTRATADO_ADIANTAMENTO"},
                          {u"( - ) Falta Mercadorias Kg", nullptr},
                          {u"( - ) IRRF", "VALOR_IRRF"},
                          {u"( - ) Outros", "OUTROS_DESCONTOS"},
                          {u"Saldo a Receber", "SALDO_RECEBER"}};
            double y = a;
            for (const auto& l : linhas) {
                auto& rot = d.rotulo(QString::fromUtf16(l.rotulo), 1.5, y, 26);
                if (l.campo) {
                    auto& valor = d.campo(l.campo, 28.0, y, 22, 5, false, Alignment::Right, Valor);
                    if (QByteArrayView(l.campo) == "SALDO_RECEBER") {
                        negrito(rot);
                        negrito(valor);
                    }
                }
                // Moves on for rows without a field too. The step is just above the 2.85 mm height
                // of a 5 pt line, and the ten rows run from 240.0 to 266.1 mm, inside the band.
                y += 2.9;
            }
        }

        // Reprint and signature.
        if (k.assinatura >= 0) {
            d.rotulo(QStringLiteral("Reimpresso por:"), 100.0, k.assinatura, 16, 6);
            d.campo("FUNCINARIO", 116.7, k.assinatura, 60, 6);
            if (c == 2) {
                // From here on the y positions are fixed on the band instead of following k, so
                // moving the third copy means changing them by hand.
                d.rotulo(QStringLiteral("ENDEREÇO PARA CORRESPONDÊNCIA"), 60.0, 240.5, 70, 7, true,
                         Alignment::Center);
                d.campo("EMITENTE_LOGRADOURO_COMPLETO", 60.0, 244.2, 70, 5, false, Alignment::Center);
                d.campo("EMITENTE_CEP_COMPLETO", 60.0, 248.2, 70, 5, false, Alignment::Center);
                d.rotulo(QStringLiteral("Nome do Funcionário"), 130.0, 245.5, 19);
                d.campo("FUNCINARIO", 149.2, 245.5, 48);
                d.rotulo(QStringLiteral("Assinatura"), 130.0, 252.0, 19);
                auto& linha = banda.add<report::ShapeControl>(d.nome(), d.mm(149.2, 252.0, 48.0, 2.0));
                linha.shape = report::ShapeKind::HorizontalLine;
            }
        }

        // The draft mark across the copy.
        semValor[c] = &banda.add<report::Label>(QStringLiteral("pplblSemValor%1").arg(c + 1),
                                                d.mm(40.0, copias[c].titulo + 30.0, 120.0, 25.0));
        semValor[c]->text = QStringLiteral("Sem Valor");
        semValor[c]->font = fonte(60, true);
        semValor[c]->color = Qt::lightGray;
        semValor[c]->alignment = Alignment::Center;
        // Starts hidden on each copy; pplblSemValor1 to pplblSemValor3 are the handles for showing
        // it.
        semValor[c]->visible = false;
    }
    // Marks and memos are numbered from 1 and the logos start without a number, so ppMemo3 and
    // ppLogoEmpresa2 both belong to the third copy.
    pplblSemValor1 = semValor[0];
    pplblSemValor2 = semValor[1];
    pplblSemValor3 = semValor[2];
    ppMemo1 = memos[0];
    ppMemo2 = memos[1];
    ppMemo3 = memos[2];
    ppLogoEmpresa = logos[0];
    ppLogoEmpresa1 = logos[1];
    ppLogoEmpresa2 = logos[2];

    // Runs for each detail row, the object's own handler first and the tolerance ticks after it.
    // The lambda holds `this`, so the object must live as long as the report is in use.
    banda.beforePrint = [this](report::BandEvent& e) {
        ppDetailBand7BeforePrint();
        // Only a text of exactly T or P ticks a box; an empty or other value clears both.
        // Visibility is assigned both ways, so no tick stays from the row before. The first copy
        // has no such labels, as its composition area is left out, and the null test passes over
        // it.
        const QString tipo = e.value(QStringLiteral("TIPO_TOLERANCIA")).toString();
        for (int c = 1; c <= 3; ++c)
            for (const QChar t : {QChar(u'T'), QChar(u'P')})
                if (auto* marca =
                        e.report.find<report::Label>(QStringLiteral("ppTolerancia%1%2").arg(t).arg(c)))
                    marca->visible = tipo == t;
    };
    r.beforePrint = [this](report::Report&) { ppCartaFreteBeforePrint(); };
}
