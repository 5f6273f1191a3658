#include "platform/edoc/DanfeLayout.h"

#include "platform/report/Band.h"
#include "platform/report/Report.h"

namespace edoc {

// Named, not anonymous: the layouts share unity batches.
namespace danfe_sheet {

using auxiliary::Sheet;
using report::Alignment;
using report::mmToUnits;

const QString Valor = QStringLiteral("#,0.00;-#,0.00");
const QString Peso = QStringLiteral("#,0.00##;-#,0.00##");

// A box caption (italic 5 unless told) 2.6 mm above its value (size 8).
void caixa(Sheet& s, const char16_t* legenda, const char16_t* campo, double x, double y, double w = 38,
           Alignment a = Alignment::Left, const QString& mascara = {})
{
    s.label(QString::fromUtf16(legenda), x, y - 2.6, w, 5, false).font = auxiliary::font(5, false, true);
    if (campo)
        s.data(QString::fromUtf16(campo), x, y, w, 8, a, mascara,
               QStringLiteral("ppDB") + QString::fromUtf16(campo));
}

void titulo(Sheet& s, const QString& texto, double x, double y, double w = 90)
{
    s.label(texto, x, y, w, 10, false).font = auxiliary::font(10, false, true);
}

// The receipt stub of the first sheet.
std::vector<report::Control*> canhoto(Sheet& s)
{
    std::vector<report::Control*> c;
    c.push_back(&s.box(0, 0, 158.5, 15.5));
    c.push_back(&s.memo(QStringLiteral("CANHOTO_TEXTO"), 1.0, 0.6, 156, 5.2, 6));
    c.push_back(&s.box(0, 6.5, 40, 9.0));
    c.push_back(&s.label(QStringLiteral("DATA DE RECEBIMENTO"), 1.0, 7.0, 38, 5, false));
    c.push_back(
        &s.label(QStringLiteral("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"), 41.0, 7.0, 100, 5, false));
    c.push_back(&s.box(159.5, 0, 37.8, 15.5));
    c.push_back(&s.label(QStringLiteral("NF-e"), 159.5, 1.0, 37.8, 11, true, Alignment::Center));
    c.push_back(&s.data(QStringLiteral("NUMERO_CANHOTO"), 159.5, 6.5, 37.8, 8, Alignment::Center));
    c.push_back(&s.data(QStringLiteral("SERIE_CANHOTO"), 159.5, 10.3, 37.8, 8, Alignment::Center));
    auto& corte = s.box(0, 16.8, 197.3, 0.1);
    corte.shape = report::ShapeKind::HorizontalLine;
    corte.penStyle = Qt::DashLine;
    c.push_back(&corte);
    return c;
}

// The key, the title and the registrations of the authorised copy, below
// the issuer.
void chave(Sheet& s, double y)
{
    s.box(0, y, 75, 16.5);
    s.label(QStringLiteral("DANFE"), 0, y + 0.5, 75, 14, true, Alignment::Center);
    s.label(QStringLiteral("Documento Auxiliar da Nota Fiscal Eletrônica"), 0, y + 6.3, 75, 6, false,
            Alignment::Center);
    auto& consulta = s.label(QStringLiteral("Consulta de autenticidade no portal nacional da NF-e "
                                            "www.nfe.fazenda.gov.br/portal ou no site da Sefaz Autorizadora"),
                             1.0, y + 9.3, 73, 5, false, Alignment::Center);
    consulta.wordWrap = true;
    consulta.shrinkToFit = false;
    consulta.height = mmToUnits(4.6);
    s.data(QStringLiteral("AMBIENTE"), 1.0, y + 13.7, 73, 5, Alignment::Center).font =
        auxiliary::font(5, true);
    s.box(76, y, 121.3, 16.5);
    s.barcode(QStringLiteral("CHAVE_BARRAS"), 80.0, y + 0.8, 113.3, 8.5, QStringLiteral("ppBarraChave"));
    s.label(QStringLiteral("CHAVE DE ACESSO"), 77.0, y + 9.8, 60, 5, false).font =
        auxiliary::font(5, false, true);
    s.data(QStringLiteral("CHAVE_ACESSO"), 77.0, y + 12.0, 119, 9, Alignment::Center);
    s.box(0, y + 17.0, 120, 6.8);
    caixa(s, u"NATUREZA DA OPERAÇÃO", u"NATUREZA_OPERACAO", 1.0, y + 20.0, 118);
    s.box(121, y + 17.0, 76.3, 6.8);
    caixa(s, u"PROTOCOLO DE AUTORIZAÇÃO DE USO", u"PROTOCOLO", 122.0, y + 20.0, 74);
    s.box(0, y + 24.3, 197.3, 6.8);
    caixa(s, u"INSCRIÇÃO ESTADUAL", u"INSCRICAO_ESTADUAL_EMIT", 1.0, y + 27.3, 62);
    caixa(s, u"INSC. ESTADUAL DO SUBST. TRIBUT.", u"IEST_EMIT", 66.0, y + 27.3, 62);
    caixa(s, u"CNPJ", u"CNPJ_EMIT", 131.0, y + 27.3, 64);
}

void cabecalho(report::Report& r, AuxiliaryCopy copia)
{
    const bool autorizada = copia == AuxiliaryCopy::Authorised;
    // The authorised copy: the stub above the issuer, the key below it.
    const double o = autorizada ? 17.5 : 0;
    report::Band& banda = r.addBand(report::BandType::PageHeader, QStringLiteral("ppHeaderBand1"),
                                    mmToUnits(autorizada ? 79.0 : 29.9));
    Sheet s(banda, QStringLiteral("ppLabelCabecalho"));
    if (autorizada) {
        const std::vector<report::Control*> stub = canhoto(s);
        banda.beforePrint = [stub](report::BandEvent& e) {
            for (report::Control* c : stub)
                c->visible = e.pageNumber == 1;
        };
    }
    auto& logo = banda.add<report::ImageControl>(
        QStringLiteral("ppImage1"), {mmToUnits(2.4), mmToUnits(o + 1.9), mmToUnits(27.3), mmToUnits(25.1)});
    logo.mode = report::ImageMode::Proportional;
    const struct {
        const char16_t* campo;
        double y, pontos;
        bool negrito;
    } linhas[] = {{u"FANTASIA_EMIT", 5.6, 12, true},
                  {u"ENDERECO_REMETENTE", 10.3, 10, false},
                  {u"MUNICIPIO_EMIT", 15.1, 10, false},
                  {u"FONE_EMITENTE", 19.8, 10, false}};
    for (const auto& l : linhas)
        s.data(QString::fromUtf16(l.campo), 31.0, o + l.y, 130.4, l.pontos, Alignment::Center).font =
            auxiliary::font(l.pontos, l.negrito);
    s.label(QStringLiteral("No."), 163.0, o + 5.0, 10.5, 10, true, Alignment::Right);
    s.data(QStringLiteral("NUMERO_DOCUMENTO"), 174.6, o + 5.3, 22.7, 10);
    s.label(QStringLiteral("Série:"), 161.0, o + 11.9, 12.8, 10, false, Alignment::Right);
    s.data(QStringLiteral("SERIE"), 174.6, o + 11.9, 22.7, 10);
    s.label(QStringLiteral("Saída: 1"), 162.0, o + 18.5, 19.5, 8, false);
    s.label(QStringLiteral("Entrada: 2"), 162.0, o + 22.5, 19.5, 8, false);
    s.data(QStringLiteral("TIPO_NOTA"), 182.3, o + 19.8, 8, 10, Alignment::Center);
    if (autorizada)
        chave(s, 47.9);
}

void grupo(report::Report& r, const DanfeSources& f, AuxiliaryCopy copia)
{
    report::Group& g = r.addGroup(QStringLiteral("ppGroup1"), QStringLiteral("ID_NOTA_FISCAL"),
                                  mmToUnits(81.0), mmToUnits(41.0));
    g.newPage = true;
    report::Band& cab = g.header();
    cab.name = QStringLiteral("ppGroupHeaderBand2");
    Sheet s(cab, QStringLiteral("ppLabelGrupo"));
    titulo(s, QStringLiteral("Destinatário/Remetente"), 0, 0);
    caixa(s, u"NOME/RAZÂO SOCIAL", u"NOME_DEST", 2.4, 6.9, 150);
    caixa(s, u"DATA DA EMISSÂO", u"DATA_EMISSAO_NOTA", 154.8, 6.9, 38, Alignment::Left,
          QStringLiteral("dd/mm/yyyy"));
    caixa(s, u"INSCRIÇÃO ESTADUAL", u"INSCRICAO_ESTADUAL_DEST", 1.1, 13.0);
    caixa(s, u"INSCRIÇÃO ESTADUAL DO SUBST. TRIBUTÁRIO", u"IEST", 40.0, 13.0, 58);
    caixa(s, u"CNPJ/CPF", u"CNPJ_CPF_DESTINATARIO", 100.0, 13.0, 52);
    caixa(s, u"DATA DE SAÍDA/ENTRADA", u"DATA_SAIDA_ENTRADA_NOTA", 154.8, 13.0, 38, Alignment::Left,
          QStringLiteral("dd/mm/yyyy"));
    caixa(s, u"ENDEREÇO", u"ENDERECO_DESTINATARIO", 2.4, 19.1, 76);
    caixa(s, u"BAIRRO/ DISTRITO", u"BAIRRO_DEST", 80.7, 19.1);
    caixa(s, u"CEP", u"CEP_DEST", 119.6, 19.1, 34, Alignment::Left, QStringLiteral("00\\.000\\-000;0;"));
    caixa(s, u"HORA DE SAÍDA", u"HORA_SAIDA", 154.8, 19.1);
    caixa(s, u"MINICIPIO", u"MUNICIPIO_DEST", 2.4, 25.4, 78);
    caixa(s, u"FONE/FAX", u"TELEFONE_DEST", 82.3, 25.4, 42);
    caixa(s, u"UF", u"UF_DEST", 125.4, 25.4, 10);
    titulo(s, QStringLiteral("Fatura / Duplicata"), 0, 28.2);

    auto& fatura = cab.add<report::SubReport>(QStringLiteral("ppSubReportFatura"),
                                              {0, mmToUnits(32.3), mmToUnits(80), mmToUnits(6.4)});
    fatura.report().setSource(f.duplicates);
    Sheet linha(fatura.report().addBand(report::BandType::Detail, QStringLiteral("ppDetailBandFatura"),
                                        mmToUnits(3.2)),
                QStringLiteral("ppDBFatura"));
    linha.data(QStringLiteral("NDUP"), 1.6, 0, 18, 7, Alignment::Right);
    linha.data(QStringLiteral("DATA_VENCIMENTO"), 21.4, 0, 22, 7, Alignment::Left,
               QStringLiteral("dd/mm/yyyy"));
    linha.data(QStringLiteral("VDUP"), 45.0, 0, 30, 7, Alignment::Right, Valor);

    if (copia == AuxiliaryCopy::Conference) {
        // The middle mark sits between the addressee and the taxes; the
        // third over the taxes, in the region below the duplicates.
        s.mark(QStringLiteral("Documento"), 0.0, 0.0, 197.3, 80, QStringLiteral("ppLabelDocumento"));
        s.mark(QStringLiteral("para"), 18.5, 21.2, 100, 80, QStringLiteral("ppLabelPara"));
        s.mark(QStringLiteral("Conferência"), 0.0, 50.5, 197.3, 80, QStringLiteral("ppLabelConferencia"));
    }

    titulo(s, QStringLiteral("Cálculo do Imposto"), 0.5, 40.2);
    caixa(s, u"BASE DE CALCULO ICMS", u"BASE_CALCULO_ICMS", 2.9, 46.8, 35, Alignment::Right, Valor);
    caixa(s, u"VALOR DO ICMS", u"VALOR_ICMS", 40.7, 46.8, 35, Alignment::Right, Valor);
    caixa(s, u"BASE DE CALCULO DE ICMS SUBSTITUIÇÂO", u"BASE_CALCULO_ICMS_ST", 79.9, 46.8, 40,
          Alignment::Right, Valor);
    caixa(s, u"VALOR DO ICMS SUBSTITUIÇÂO", u"VALOR_ICMS_ST", 122.2, 46.8, 36, Alignment::Right, Valor);
    caixa(s, u"VALOR TOTAL DOS PRODUTOS", u"TOTAL_PRODUTOS", 160.6, 46.8, 36, Alignment::Right, Valor);
    caixa(s, u"VALOR DO FRETE", u"VALOR_FRETE", 2.9, 52.9, 28, Alignment::Right, Valor);
    caixa(s, u"VALOR DO SEGURO", u"VALOR_SEGURO", 33.1, 52.9, 30, Alignment::Right, Valor);
    caixa(s, u"DESCONTO", u"VALOR_DESCONTO", 65.1, 52.9, 29, Alignment::Right, Valor);
    caixa(s, u"OUTRAS DESPESAS ACESSORIAS", u"DESPESAS_ACESSORIAS", 96.6, 52.9, 32, Alignment::Right, Valor);
    caixa(s, u"VALOR IPI", u"VALOR_IPI", 131.0, 52.9, 28, Alignment::Right, Valor);
    caixa(s, u"VALOR TOTAL DA NOTA", u"VALOR_TOTAL", 160.6, 52.9, 36, Alignment::Right, Valor);

    titulo(s, QStringLiteral("Transportador / Volumes Transportados"), 0.5, 57.4);
    caixa(s, u"RAZÂO SOCIAL", u"XNOME_TRANS", 2.9, 63.8, 74);
    caixa(s, u"FRETE POR CONTA", u"MODALIDADE_FRETES", 78.1, 63.8, 28, Alignment::Center);
    caixa(s, u"CODIGO ANTT", nullptr, 108.0, 64.5, 19);
    caixa(s, u"PLACA DO VEICULO", u"PLACA", 128.1, 63.8, 19);
    caixa(s, u"UF", u"UF_PLACA", 148.2, 63.8, 10);
    caixa(s, u"CNPJ / CPF", u"CPF_CNPJ_TRANSPORTADORA", 160.1, 63.8, 36, Alignment::Right);
    caixa(s, u"ENDEREÇO", u"XENDER_TRANS", 2.9, 69.8, 90);
    caixa(s, u"ENDEREÇO", u"XMUN_TRANS", 95.2, 70.1, 52);
    caixa(s, u"UF", u"UF", 148.2, 69.8, 10);
    caixa(s, u"INSCRIÇÂO ESTADUAL", u"IE_TRANS", 160.6, 69.8, 36, Alignment::Right);
    caixa(s, u"QUANTIDADE", u"QUANTIDADE_VOLUMES", 2.9, 75.4, 28, Alignment::Right);
    caixa(s, u"ESPECIE", u"ESPECIE_VOLUMES", 33.3, 75.4, 30);
    caixa(s, u"MARCA", u"MARCA", 65.4, 75.4, 30);
    caixa(s, u"NUMERAÇÂO", nullptr, 97.1, 76.7, 29);
    caixa(s, u"PESO BRUTO", u"PESO_BRUTO", 128.3, 75.4, 30, Alignment::Right, Peso);
    caixa(s, u"PESO LIQUIDO", u"PESO_LIQUIDO", 160.6, 75.4, 36, Alignment::Right, Peso);

    report::Band& rod = g.footer();
    rod.name = QStringLiteral("ppGroupFooterBand2");
    Sheet p(rod, QStringLiteral("ppLabelRodape"));
    titulo(p, QStringLiteral("Dados Adicionais"), 0, 0, 60);
    p.label(QStringLiteral("INFORMAÇÔES COMPLEMENTARES"), 3.2, 5.0, 90, 5).font =
        auxiliary::font(5, true, true);
    p.label(QStringLiteral("RESERVADO AO FISCO"), 100.8, 5.0, 90, 5).font = auxiliary::font(5, true, true);
    p.memo(QStringLiteral("INFORMACOES_COMPLEMENTARES"), 1.1, 8.2, 95.0, 30.7, 7);
    p.memo(QStringLiteral("INFORMACOES_ADICIONAIS_FISCO"), 99.0, 8.2, 93.9, 30.7, 7);
}

void itens(report::Report& r, const DanfeSources& f)
{
    report::Band& detalhe =
        r.addBand(report::BandType::Detail, QStringLiteral("ppDetailBand2"), mmToUnits(6.1));
    auto& sub = detalhe.add<report::SubReport>(QStringLiteral("ppSubReportItens"),
                                               {0, mmToUnits(0.8), mmToUnits(197.3), mmToUnits(5)});
    sub.report().setSource(f.items);
    Sheet t(
        sub.report().addBand(report::BandType::Title, QStringLiteral("ppTitleBandItens"), mmToUnits(11.9)),
        QStringLiteral("ppLabelItens"));
    titulo(t, QStringLiteral("Dados do Produto/Serviço"), 0.3, 0.4, 80);
    const struct {
        const char16_t* legenda;
        const char16_t* segunda;
        const char16_t* campo;
        double x, w;
        Alignment alinhamento;
        const char16_t* mascara;
    } colunas[] = {
        {u"Cod. Prod.", u"Serviço", u"CODIGO_PRODUTO", 0.0, 14.3, Alignment::Right, nullptr},
        {u"Descriçao do Produto/Serviço", nullptr, u"DESCRICAO", 15.9, 46.6, Alignment::Left, nullptr},
        {u"NCM/SH", nullptr, u"NCM", 63.8, 11.5, Alignment::Right, nullptr},
        {u"CST", nullptr, u"CST_ICMS", 76.2, 6.5, Alignment::Right, nullptr},
        {u"CFOP", nullptr, u"CFOP", 83.6, 7.5, Alignment::Right, nullptr},
        {u"Unid.", nullptr, u"UNIDADE_MEDIDA", 91.8, 7.5, Alignment::Center, nullptr},
        {u"Qtd.", nullptr, u"QUANTIDADE", 100.0, 14.5, Alignment::Right, nullptr},
        {u"Vlr. Unit.", nullptr, u"VALOR_UNITARIO", 115.4, 14.0, Alignment::Right,
         u"#,0.000000;-#,0.0000000000"},
        {u"Vlr. Total", nullptr, u"TOTAL_ITEM", 130.4, 12.5, Alignment::Right, u"#,0.00;-#,0.00"},
        {u"BC. ICMS", nullptr, u"BASE_CALCULO_ICMS", 143.4, 12.5, Alignment::Right, u"#,0.00;-#,0.00"},
        {u"Vlr. ICMS", nullptr, u"VALOR_ICMS", 156.4, 12.5, Alignment::Right, u"#,0.00;-#,0.00"},
        {u"Vlr. IPI", nullptr, u"VALOR_IPI", 169.6, 10.0, Alignment::Right, u"#,0.00;-#,0.00"},
        {u"Aliq.", u"ICMS", u"ALIQUOTA_ICMS", 180.2, 8.2, Alignment::Right, u"#,0.00;-#,0.00"},
        {u"Aliq.", u"IPI", u"ALIQUOTA_IPI", 188.9, 8.2, Alignment::Right, u"#,0.00;-#,0.00"},
    };
    Sheet l(
        sub.report().addBand(report::BandType::Detail, QStringLiteral("ppDetailBandItens"), mmToUnits(2.9)),
        QStringLiteral("ppDBItens"));
    for (const auto& c : colunas) {
        t.label(QString::fromUtf16(c.legenda), c.x, 6.0, c.w, 7, false, c.alinhamento);
        if (c.segunda)
            t.label(QString::fromUtf16(c.segunda), c.x, 8.8, c.w, 7, false, c.alinhamento);
        const QString campo = QString::fromUtf16(c.campo);
        if (campo == u"DESCRICAO") {
            auto& d = l.memo(campo, c.x, 0, c.w, 2.9, 7);
            d.stretch = true;
        } else {
            l.data(campo, c.x, 0, c.w, 7, c.alinhamento,
                   c.mascara ? QString::fromUtf16(c.mascara) : QString());
        }
    }
}

} // namespace danfe_sheet

void buildDanfe(report::Report& r, const DanfeSources& sources, AuxiliaryCopy copy)
{
    using namespace danfe_sheet;
    r.page.paper = QPageSize::A4;
    r.page.orientation = report::Orientation::Portrait;
    r.page.leftMargin = r.page.topMargin = r.page.rightMargin = r.page.bottomMargin = mmToUnits(6.35);
    r.font = auxiliary::font(8);
    r.setSource(sources.nfe);
    cabecalho(r, copy);
    grupo(r, sources, copy);
    itens(r, sources);
}

} // namespace edoc
