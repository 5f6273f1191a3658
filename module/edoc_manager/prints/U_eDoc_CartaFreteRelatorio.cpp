// The freight letter's page: three copies one under the other, the advance
// receipt, the driver's copy and the letter itself.
#include "module/edoc_manager/prints/U_eDoc_CartaFrete.h"

#include "platform/report/Band.h"
#include "platform/report/Controls.h"
#include "platform/report/DatasetRowSource.h"
#include "platform/report/Report.h"
#include "platform/report/Units.h"

#include <initializer_list>

namespace {

using report::Alignment;
using report::mmToUnits;

// The first section formats positive values and zero, the second negative ones: 1234.5 gets a
// thousands separator and two decimals, and -1234.5 the same with a minus sign.
const QString Valor = QStringLiteral("#,0.00;-#,0.00");

QFont fonte(double pontos, bool negrito = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    return f;
}

// Places the controls of one band; every text Arial 5 unless told. A text
// too long for its place prints smaller rather than cut.
struct Desenho {
    report::Band& banda;
    int n = 0;

    // One Desenho draws all three copies, so the counter runs on through them and the generated
    // names do not repeat: ppCartaFrete1, ppCartaFrete2 and so on. Controls that are looked up or
    // known by name get a name of their own instead.
    QString nome() { return QStringLiteral("ppCartaFrete%1").arg(++n); }
    QRectF mm(double x, double y, double w, double h) const
    {
        return {mmToUnits(x), mmToUnits(y), mmToUnits(w), mmToUnits(h)};
    }
    // Height in mm of a one-line text: 5 points give 2.85 mm and 8 points give 4.2 mm. A point is
    // about 0.35 mm, so the factor and the constant leave room above and below the letters.
    static double altura(double pontos) { return pontos * 0.45 + 0.6; }
    // An empty `proprio` takes the next generated name. Callers keep the address of some of the
    // returned controls, so these must stay in the band as long as the report lives.
    report::Label& rotulo(const QString& texto, double x, double y, double w, double pontos = 5,
                          bool negrito = false, Alignment a = Alignment::Left, const QString& proprio = {})
    {
        auto& l = banda.add<report::Label>(proprio.isEmpty() ? nome() : proprio, mm(x, y, w, altura(pontos)));
        l.text = texto;
        l.font = fonte(pontos, negrito);
        l.alignment = a;
        l.shrinkToFit = true;
        return l;
    }
    // A caption ending just before the value it names at `xCampo`, not
    // reaching left of `esquerda`.
    report::Label& antes(const QString& texto, double esquerda, double xCampo, double y, double pontos = 5,
                         bool negrito = false)
    {
        // The caption is right-aligned and ends 0.8 mm before the value. For "CNPJ" with left
        // limit 37.0 and value at 44.7 the width is 6.9 mm, ending at 43.9. `xCampo` must exceed
        // `esquerda` by more than 0.8, or no width is left.
        return rotulo(texto, esquerda, y, xCampo - 0.8 - esquerda, pontos, negrito, Alignment::Right);
    }
    // Prints a field of the current row. The name is copied into a QString, so the caller may pass
    // a temporary buffer, as the vehicle columns do; an empty mask sets no format.
    report::DataText& campo(const char* nomeCampo, double x, double y, double w, double pontos = 5,
                            bool negrito = false, Alignment a = Alignment::Left, const QString& mascara = {})
    {
        auto& d = banda.add<report::DataText>(nome(), mm(x, y, w, altura(pontos)));
        d.field = QString::fromLatin1(nomeCampo);
        d.font = fonte(pontos, negrito);
        d.alignment = a;
        d.mask = mascara;
        d.shrinkToFit = true;
        return d;
    }
    // A caption and its value on one line: the value at `x`, the caption
    // before it from `esquerda`.
    struct Par {
        const char16_t* rotulo;
        double esquerda;
        const char* campo;
        // `dy` is added to the top given to pares, which lets the same list serve copies at
        // different heights.
        double x, w, dy;
    };
    void pares(std::initializer_list<Par> linhas, double topo)
    {
        for (const Par& l : linhas) {
            antes(QString::fromUtf16(l.rotulo), l.esquerda, l.x, topo + l.dy);
            campo(l.campo, l.x, topo + l.dy, l.w);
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

// Builds the report once, from the constructor; later prints only change its source, texts and
// visibility. All positions are in mm from the top left of the single detail band, and the loop
// draws the same areas per copy, with differences chosen by the copy index `c`.
void TCartaFrete::criaRelatorio()
{
    m_ppCartaFrete = std::make_unique<report::Report>();
    report::Report& r = *m_ppCartaFrete;
    r.name = QStringLiteral("ppCartaFrete");
    r.page.paper = QPageSize::A4;
    r.page.leftMargin = r.page.rightMargin = mmToUnits(5.0);
    r.page.topMargin = r.page.bottomMargin = mmToUnits(5.0);
    r.font = fonte(5);
    // Only the starting source; imprime sets the one to be printed before each run.
    r.setSource(m_fonte);
    // A change of ID_CTE starts a new page, which keeps each letter on its own sheet.
    r.addGroup(QStringLiteral("ppGroupCartaFrete"), QStringLiteral("ID_CTE")).newPage = true;
    // A4 is 297 mm high, so the 5 mm margins leave 287 mm and the band of 274.6 mm fits on one
    // page. Anything moved down in the third copy has to stay within that height.
    report::Band& banda =
        r.addBand(report::BandType::Detail, QStringLiteral("ppDetailBand7"), mmToUnits(274.6));
    Desenho d{banda};
    // Changes only the weight and keeps family and size. The control must already have a font, as
    // those made by rotulo and campo do.
    const auto negrito = [](report::Control& c) -> report::Control& {
        QFont f = *c.font;
        f.setBold(true);
        c.font = f;
        return c;
    };

    // Per copy: the tops of its areas (mm), from the title down.
    struct Copia {
        // A value of -1 means the copy does not have that area. Only `tomador`, `composicao` and
        // `assinatura` are tested for it, so the other areas need a real position in each copy.
        double titulo, emitente, viagem, tomador, proprietario, motorista, veiculos, mercadoria, aviso, rota,
            composicao, acerto, assinatura;
    };
    // One row per copy: advance receipt, driver's copy, the letter. The columns do not always
    // follow the order on paper: in the driver's copy the route at 116.7 lies above the goods at
    // 124.6, and in the letter the notice box at 258.5 lies far below the goods at 207.7.
    const Copia copias[3] = {
        {1.6, 2.1, 8.2, 18.3, 18.0, 30.7, 32.3, 48.7, 48.7, 59.3, -1, 66.9, 69.6},
        {78.3, 78.8, 84.9, -1, 94.7, 96.3, 109.0, 124.6, 124.6, 116.7, 134.4, 142.3, -1},
        {157.7, 158.8, 164.8, 174.9, 174.6, 188.4, 188.9, 207.7, 258.5, 218.0, 225.4, 240.0, 236.3},
    };
    // Collected by copy index during the loop and handed to the numbered members after it.
    report::Label* semValor[3] = {};
    report::Label* memos[3] = {};
    report::ImageControl* logos[3] = {};
    for (int c = 0; c < 3; ++c) {
        const Copia& k = copias[c];
        // Title and number: the title ends before "Nº".
        if (c == 0)
            cabecalho.push_back(ppLabel153 =
                                    &d.rotulo(QStringLiteral("ADIANTAMENTO DE FRETE"), 125.9, k.titulo, 38, 8,
                                              true, Alignment::Left, QStringLiteral("ppLabel153")));
        else if (c == 1)
            cabecalho.push_back(ppLabel218 = &d.rotulo(QStringLiteral("MOTORISTA"), 125.9, k.titulo, 38, 8,
                                                       true, Alignment::Left, QStringLiteral("ppLabel218")));
        else {
            // The letter's title has two lines, 3.8 mm apart, and ppCartaFreteBeforePrint replaces
            // both texts at print time. The first line stays out of `cabecalho` because
            // exibirCabecalhoCartaFrete hides it even when the rest of the header remains.
            pplblcontrato = &d.rotulo(QStringLiteral("CARTA"), 125.9, k.titulo, 38, 8, true, Alignment::Left,
                                      QStringLiteral("pplblcontrato"));
            ppLabel278 = &d.rotulo(QStringLiteral("RODOVIARIO DE BENS"), 125.9, k.titulo + 3.8, 38, 8, true,
                                   Alignment::Left, QStringLiteral("ppLabel278"));
            cabecalho.push_back(ppLabel278);
        }
        // The caption starts at 164.5 in each copy, so the letter's number, placed 2.3 mm further
        // right, leaves a wider space for "Nº".
        const double numero = c == 2 ? 172.2 : 169.9;
        d.antes(QStringLiteral("Nº"), 164.5, numero, k.titulo, 8, true);
        // The mask of zeros pads the number on the left, so short and long numbers print with the
        // same length.
        d.campo("NUMERO_CARTA_FRETE", numero, k.titulo, 27, 8, true, Alignment::Left,
                QStringLiteral("0000000000000"));
        // Placed 4.2 mm under the title's top, exactly the height of the 8 point number above it.
        // It reads its own field, not the one printed as text.
        auto& barras = banda.add<report::BarcodeControl>(QStringLiteral("ppBarCode%1").arg(c + 1),
                                                         d.mm(169.9, k.titulo + 4.2, 28, 3.6));
        barras.symbology = report::BarcodeSymbology::Code128;
        barras.field = QStringLiteral("NUMERO_CARTA_FRETE_BARRAS");
        barras.visible = false;
        codigosBarras.push_back(&barras);

        // Issuer, left of the trip block.
        const double e = k.emitente;
        // The logos are named without a number, then 1 and 2, whereas notices, barcodes and draft
        // marks count from 1 to 3. The picture is empty until ppDetailBand7BeforePrint loads it.
        logos[c] = &banda.add<report::ImageControl>(c == 0 ? QStringLiteral("ppLogoEmpresa")
                                                           : QStringLiteral("ppLogoEmpresa%1").arg(c),
                                                    d.mm(1.0, e, 35.0, 13.0));
        logos[c]->mode = report::ImageMode::Proportional;
        cabecalho.push_back(logos[c]);
        // Captions and values of the issuer all go into `cabecalho`. A control added to this block
        // but not to the list would stay on paper when the header is hidden.
        cabecalho.push_back(&d.campo("EMITENTE_RAZAO_SOCIAL", 39.2, e, 85.5, 6, true));
        cabecalho.push_back(&d.antes(QStringLiteral("CNPJ"), 37.0, 44.7, e + 3.0));
        cabecalho.push_back(&d.campo("EMITENTE_CNPJ", 44.7, e + 3.0, 26));
        cabecalho.push_back(&d.antes(QStringLiteral("Inscr. Estadual"), 70.8, 86.3, e + 3.0));
        cabecalho.push_back(&d.campo("EMITENTE_INSCRICAO_ESTADUAL", 86.3, e + 3.0, 38));
        cabecalho.push_back(&d.antes(QStringLiteral("Endereço"), 37.0, 47.6, e + 6.0));
        cabecalho.push_back(&d.campo("EMITENTE_LOGRADOURO_COMPLETO", 47.6, e + 6.0, 37));
        cabecalho.push_back(&d.antes(QStringLiteral("CEP"), 84.8, 91.3, e + 6.0));
        cabecalho.push_back(&d.campo("EMITENTE_CEP_COMPLETO", 91.3, e + 6.0, 32));

        // Trip; the key on its caption's line, above the owner.
        const double t = k.viagem;
        d.antes(QStringLiteral("Data de Emissão"), 123.8, 142.6, t);
        d.campo("DATA_EMISSAO", 142.6, t, 25);
        d.antes(QStringLiteral("Viagem"), 123.8, 142.6, t + 2.6);
        d.campo("ID_CTE_VIAGEM", 142.6, t + 2.6, 25);
        d.antes(QStringLiteral("Chave CT-e"), 100.0, 126.5, t + 5.6, 7);
        d.campo("CHAVE_ACESSO", 126.5, t + 5.6, 72, 7);

        // Paying customer.
        if (k.tomador >= 0)
            d.pares({{u"Cliente Pagador", 0.0, "TOMADOR_NOME_FANTASIA", 16.7, 78, 0},
                     {u"Endereço", 0.0, "TOMADOR_LOGRADOURO_COMPLETO", 16.7, 40, 2.8},
                     {u"CEP", 57.5, "TOMADOR_CEP", 66.7, 25, 2.8},
                     {u"Cidade", 0.0, "TOMADOR_CIDADE", 16.7, 40, 5.6},
                     {u"UF", 57.5, "TOMADOR_UF", 65.9, 8, 5.6}},
                    k.tomador);

        // Vehicle owner.
        d.pares({{u"Proprietário", 96.0, "SUBCONTRATADO_NOME", 110.3, 88, 0},
                 {u"Endereço", 96.0, "SUBCONTRATADO_ENDERECO", 110.3, 88, 2.8},
                 {u"Fone", 96.0, "SUBCONTRATADO_FONE", 110.3, 33, 5.6},
                 {u"Cidade", 143.5, "SUBCONTRATADO_CIDADE", 152.9, 30, 5.6},
                 {u"UF", 183.0, "SUBCONTRATADO_UF", 187.3, 8, 5.6},
                 {u"CNPJ / CPF", 96.0, "SUBCONTRATADO_CPF_CNPJ", 110.3, 32, 8.4},
                 {u"Insc. Est. / RG", 142.5, "SUBCONTRATADO_RG_INSCRICAO", 158.8, 39, 8.4}},
                k.proprietario);

        // Driver.
        d.pares({{u"Motorista", 0.0, "MOTORISTA_NOME", 9.5, 86, 0},
                 {u"CPF", 0.0, "MOTORISTA_CPF", 9.5, 33, 2.8},
                 {u"RG", 43.0, "MOTORISTA_RG", 55.8, 40, 2.8},
                 {u"Fone", 0.0, "MOTORISTA_FONE", 9.5, 33, 5.6},
                 {u"Cidade", 43.0, "MOTORISTA_CIDADE", 55.8, 27, 5.6},
                 {u"UF", 83.0, "MOTORISTA_UF", 88.4, 8, 5.6},
                 {u"CNH", 0.0, "MOTORISTA_CNH", 9.5, 22, 8.4}},
                k.motorista);
        // Placed by hand on the driver's last line, 8.4 mm below the block's top, because the date
        // is centred and pares only makes left-aligned values.
        d.antes(QStringLiteral("Vencimento CNH"), 31.8, 55.8, k.motorista + 8.4);
        d.campo("MOTORISTA_VALIDADE_CNH", 55.8, k.motorista + 8.4, 16, 5, false, Alignment::Center);
        d.antes(QStringLiteral("PIS"), 72.0, 78.6, k.motorista + 8.4);
        d.campo("NUMERO_PIS", 78.6, k.motorista + 8.4, 18);

        // Vehicles.
        const double v = k.veiculos;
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
            // Each column prints up to four vehicles from numbered fields, such as NUMERO_PLACA1
            // to NUMERO_PLACA4. Rows are 3.15 mm apart, a little more than the 2.85 mm text
            // height: in the first copy the title is at 32.3 and the rows run from 35.45 to 44.9.
            for (int i = 1; i <= 4; ++i) {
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

        // Notice box: three lines at most, beside the goods.
        d.caixa(104.0, k.aviso, 94.0, 9.0);
        // Lies inside the box, 1 mm from each side and 0.4 mm from the top. The text is set by
        // ppCartaFreteBeforePrint. Unlike the other labels it wraps and is not set to shrink, so
        // the notices have to fit three lines of 6 points in 8.4 mm.
        memos[c] = &banda.add<report::Label>(QStringLiteral("ppMemo%1").arg(c + 1),
                                             d.mm(105.0, k.aviso + 0.4, 92.0, 8.4));
        memos[c]->font = fonte(6, true);
        memos[c]->alignment = Alignment::Center;
        memos[c]->wordWrap = true;

        // Route.
        d.antes(QStringLiteral("Local de Coleta"), 0.0, 16.7, k.rota);
        d.campo("EXPEDIDOR", 16.7, k.rota, 85);
        d.antes(QStringLiteral("Local de Entrega"), 0.0, 16.7, k.rota + 2.6);
        d.campo("RECEBEDOR", 16.7, k.rota + 2.6, 85);

        // Freight composition and the tolerance kind (T or P) ticked.
        if (k.composicao >= 0) {
            const double f = k.composicao;
            // In the letter the block moves right to 60.0, because the settlement list occupies
            // the left side up to 50 mm. Its last caption then ends at 186 mm, still within the
            // 200 mm between the margins.
            const double x = c == 2 ? 60.0 : 1.6;
            // Only the letter has these headings: the first stands over this block, the second
            // over the settlement list on the left, which is why its height comes from `acerto`.
            if (c == 2) {
                d.rotulo(QStringLiteral(
                             "C O M P O S I Ç Ã O   D O   D O   F R E T E   -   P E S O   C H E G A D A "),
                         x, f - 2.5, 125, 6, true);
                d.rotulo(
                    QStringLiteral("C O M P O S I Ç Ã O   D O   D O   F R E T E   -   M O T O R I S T A"),
                    1.5, k.acerto - 3.2, 95, 6, true);
            }
            d.rotulo(QStringLiteral("Frete Combinando R$"), x, f, 22);
            d.campo("VALOR_COMBINADO", x, f + 2.6, 22, 5, false, Alignment::Center, Valor);
            d.rotulo(QStringLiteral("Peso Chegada"), x + 23, f, 21);
            d.campo("QUANTIDADE_ENTREGUE", x + 23, f + 2.6, 21, 5, false, Alignment::Center);
            d.rotulo(QStringLiteral("Tolerância %"), x + 45, f, 16);
            d.campo("PERCENTUAL_TOLERANCIA", x + 45, f + 2.6, 16, 5, false, Alignment::Center);
            // Draws the T box at x + 62 and the P box 8 mm further right, each with a hidden "X"
            // on top and its letter beside it.
            for (int tipo = 0; tipo < 2; ++tipo) {
                d.caixa(x + 62 + 8 * tipo, f, 2.4, 2.4);
                // The name joins letter and copy number, such as ppToleranciaT2. The band's
                // before-print handler finds the mark by this name and skips names it does not
                // find, so a change here must be made there too.
                auto& marca = d.rotulo(
                    QStringLiteral("X"), x + 62 + 8 * tipo, f, 2.4, 5, true, Alignment::Center,
                    QStringLiteral("ppTolerancia%1%2").arg(QChar(tipo == 0 ? u'T' : u'P')).arg(c + 1));
                marca.visible = false;
                d.rotulo(tipo == 0 ? QStringLiteral("T") : QStringLiteral("P"), x + 65 + 8 * tipo, f, 3);
            }
            // The last three captions have no field below them, so the space under them prints
            // empty.
            d.rotulo(QStringLiteral("Descontar Quebras"), x + 80, f, 21);
            d.rotulo(QStringLiteral("Total"), x + 102, f, 11);
            d.rotulo(QStringLiteral("Diferença"), x + 114, f, 12);
        }

        // Settlement.
        const double a = k.acerto;
        // The advance receipt shows just the advance and the other deductions, in larger type with
        // a separate "R$" before the right-aligned amount.
        if (c == 0) {
            d.antes(QStringLiteral("Adiantamento de Frete"), 0.0, 25.5, a, 6);
            d.rotulo(QStringLiteral("R$"), 25.5, a, 4, 6);
            d.campo("SUBCONTRATADO_ADIANTAMENTO", 29.6, a, 20, 6, false, Alignment::Right, Valor);
            d.antes(QStringLiteral("Outros"), 0.0, 25.5, a + 3.0, 6);
            d.rotulo(QStringLiteral("R$"), 25.5, a + 3.0, 4, 6);
            d.campo("OUTROS_DESCONTOS", 29.6, a + 3.0, 20, 6, false, Alignment::Right, Valor);
        } else if (c == 1) {
            // The driver's copy spreads the settlement over two lines. `x` is where the value
            // starts, and `y` is 0 for the first line and 3.0 for the second. An entry with a null
            // field prints its caption only.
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
                // The caption may use the 25 mm left of the value, less the gap: for the value at
                // 27.5 it runs from 2.5 to 26.7.
                auto& rot = d.antes(QString::fromUtf16(l.rotulo), l.x - 25.0, l.x, a + l.y);
                if (l.campo) {
                    auto& valor = d.campo(l.campo, l.x, a + l.y, 17, 5, false, Alignment::Right, Valor);
                    // The view compares the characters; comparing the two char pointers would only
                    // test addresses. The balance is set in bold, caption and value alike.
                    if (QByteArrayView(l.campo) == "SALDO_RECEBER") {
                        negrito(rot);
                        negrito(valor);
                    }
                }
            }
            d.rotulo(QStringLiteral("Obs."), 1.5, a + 6.0, 8);
        } else {
            // The letter lists the settlement vertically in the order given here, from the freight
            // value through the deductions to the balance. A null field again means a caption
            // without a value.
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
                // Advances for captions without a value too, so their line stays free. Ten rows
                // from 240.0 put the last one at 266.1, ending at 268.95, so only one more row
                // would fit in the band.
                y += 2.9;
            }
        }

        // Reprint and signature.
        if (k.assinatura >= 0) {
            // Present in the advance receipt and the letter; the driver's copy has -1 for this
            // area.
            d.antes(QStringLiteral("Reimpresso por:"), 98.0, 116.7, k.assinatura, 6);
            d.campo("FUNCINARIO", 116.7, k.assinatura, 60, 6);
            if (c == 2) {
                // The address and signature positions down to the line are fixed in the band and
                // do not follow the table of tops, so moving the third copy means changing them
                // here as well. They sit right of the settlement list, which ends at 50 mm.
                d.rotulo(QStringLiteral("ENDEREÇO PARA CORRESPONDÊNCIA"), 58.0, 240.5, 70, 7, true,
                         Alignment::Center);
                d.campo("EMITENTE_LOGRADOURO_COMPLETO", 58.0, 244.2, 70, 5, false, Alignment::Center);
                d.campo("EMITENTE_CEP_COMPLETO", 58.0, 248.2, 70, 5, false, Alignment::Center);
                d.antes(QStringLiteral("Nome do Funcionário"), 127.0, 149.2, 245.5);
                d.campo("FUNCINARIO", 149.2, 245.5, 48);
                d.antes(QStringLiteral("Assinatura"), 129.0, 149.2, 252.0);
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
        semValor[c]->visible = false;
    }
    // The print handlers use these pointers without a check, so they must be assigned before the
    // report first runs. The controls themselves belong to the band.
    pplblSemValor1 = semValor[0];
    pplblSemValor2 = semValor[1];
    pplblSemValor3 = semValor[2];
    ppMemo1 = memos[0];
    ppMemo2 = memos[1];
    ppMemo3 = memos[2];
    ppLogoEmpresa = logos[0];
    ppLogoEmpresa1 = logos[1];
    ppLogoEmpresa2 = logos[2];

    // Runs for the band of each letter, so the tolerance tick follows the current row, unlike the
    // notices, which are set before the report starts. The handlers keep `this`, which stays valid
    // because the report is a member and the class cannot be copied.
    banda.beforePrint = [this](report::BandEvent& e) {
        ppDetailBand7BeforePrint();
        // With "T" the T marks of the second and third copies show and the P marks are hidden; a
        // value other than T or P hides both. The first copy has no composition block, so its
        // lookups find nothing and are passed over.
        const QString tipo = e.value(QStringLiteral("TIPO_TOLERANCIA")).toString();
        for (int c = 1; c <= 3; ++c)
            for (const QChar t : {QChar(u'T'), QChar(u'P')})
                if (auto* marca =
                        e.report.find<report::Label>(QStringLiteral("ppTolerancia%1%2").arg(t).arg(c)))
                    marca->visible = tipo == t;
    };
    r.beforePrint = [this](report::Report&) { ppCartaFreteBeforePrint(); };
}
