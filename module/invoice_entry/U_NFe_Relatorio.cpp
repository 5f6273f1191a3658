// The conference print of the generator: a simplified DANFE per document of
// key list 2, its items and duplicates, shown before transmission.
#include "module/invoice_entry/U_NFe.h"

#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/DatasetRowSource.h"
#include "platform/report/Report.h"
#include "platform/report/Units.h"

#include <tuple>

using namespace Qt::StringLiterals;

namespace {

using report::Band;
using report::BandType;

// The size is a double set through setPointSizeF because the captions use 5.5 points, which the
// integer setPointSize could not hold. The labels and values of this print take their font from
// here, so the typeface changes in one place.
QFont fonte(double pontos, bool negrito = false, bool italico = false)
{
    QFont f(u"Arial"_s);
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    f.setItalic(italico);
    return f;
}

report::Label& legenda(Band& b, const QString& nome, const QString& texto, double x, double y, double w,
                       double pontos = 5.5)
{
    auto& l = b.add<report::Label>(nome, {x, y, w, 9});
    l.text = texto;
    l.font = fonte(pontos, false, true);
    return l;
}

// The field name both binds the control and, with DB in front, names it, so SERIE gives the
// control DBSERIE. Callers use the returned reference to add a mask, wrapping or another font.
report::DataText& dado(Band& b, const QString& campo, double x, double y, double w, double pontos = 7)
{
    auto& d = b.add<report::DataText>(u"DB"_s + campo, {x, y, w, 12});
    d.field = campo;
    d.font = fonte(pontos);
    return d;
}

// A caption over its value in a framed box.
void caixa(Band& b, const QString& nome, const QString& texto, const QString& campo, double x, double y,
           double w)
{
    // The frame is 22 units high: the caption runs from y + 1 to y + 10 and the value from y + 9
    // to y + 21, so both stay inside it. The inset of 2 on either side is why they are w - 4 wide.
    auto& moldura = b.add<report::ShapeControl>(u"Shape"_s + nome, {x, y, w, 22});
    moldura.shape = report::ShapeKind::Rectangle;
    legenda(b, u"Label"_s + nome, texto, x + 2, y + 1, w - 4);
    // Without a field name the box keeps its frame and caption, and no control bound to a nameless
    // field is created.
    if (!campo.isEmpty())
        dado(b, campo, x + 2, y + 9, w - 4);
}

// One box of a row, held as UTF-16 literals so that the rows can be written as plain tables. The
// pointers go to QString::fromUtf16 without a length, so the texts must be null-terminated.
struct Caixa {
    const char16_t* nome;
    const char16_t* texto;
    const char16_t* campo;
    double x, w;
};

// Draws boxes that share one y. Since a box is 22 units high, rows placed 22 apart, such as 14, 36
// and 58, touch without a gap.
void linha(Band& b, double y, std::initializer_list<Caixa> caixas)
{
    for (const Caixa& c : caixas)
        caixa(b, QString::fromUtf16(c.nome), QString::fromUtf16(c.texto), QString::fromUtf16(c.campo), c.x, y,
              c.w);
}

report::Label& titulo(Band& b, const QString& nome, const QString& texto, double y)
{
    auto& l = b.add<report::Label>(nome, {0, y, 300, 12});
    l.text = texto;
    l.font = fonte(8, true, true);
    return l;
}

} // namespace

// Builds the layout once the three row sources exist, because the group and item steps hand the
// duplicates and item sources to their sub-reports. The three queries must already be created, as
// they are dereferenced here.
void TF_NFe::criaRelatorio()
{
    Relatorio = std::make_unique<report::Report>();
    Relatorio->name = u"Relatorio"_s;
    Relatorio->title = u"Conferência NF-e"_s;
    Relatorio->page.paper = QPageSize::A4;
    Relatorio->page.orientation = report::Orientation::Portrait;
    // 6.35 mm is a quarter of an inch, applied to all four sides.
    const double margem = report::mmToUnits(6.35);
    Relatorio->page.leftMargin = Relatorio->page.topMargin = margem;
    Relatorio->page.rightMargin = Relatorio->page.bottomMargin = margem;
    m_fonteRelatorio = std::make_unique<report::DatasetRowSource>(*Q_Relatorio);
    m_fonteItens = std::make_unique<report::DatasetRowSource>(*Q_RelatorioItens);
    m_fonteFatura = std::make_unique<report::DatasetRowSource>(*Q_RelatorioFatura);
    // The report receives a bare pointer, so the source stays owned by the form and has to live as
    // long as the report uses it. The same holds for the two sub-report sources.
    Relatorio->setSource(m_fonteRelatorio.get());
    Relatorio->beforePrint = [this](report::Report&) { RelatorioBeforePrint(); };
    criaCabecalhoRelatorio();
    criaGrupoRelatorio();
    criaItensRelatorio();
}

void TF_NFe::criaCabecalhoRelatorio()
{
    Band& cab = Relatorio->addBand(BandType::PageHeader, u"ppHeaderBand1"_s, report::mmToUnits(27));
    ppImage1 =
        &cab.add<report::ImageControl>(u"ppImage1"_s, {0, 0, report::mmToUnits(27), report::mmToUnits(25)});
    ppImage1->mode = report::ImageMode::Stretch;
    const double x = report::mmToUnits(30);
    // dado can only set a regular font, so the company name has its font replaced by a bold one of
    // the same 12 points.
    dado(cab, u"FANTASIA_EMIT"_s, x, 2, 360, 12).font = fonte(12, true);
    dado(cab, u"ENDERECO_REMETENTE"_s, x, 24, 360);
    dado(cab, u"MUNICIPIO_EMIT"_s, x, 38, 360);
    dado(cab, u"FONE_EMITENTE"_s, x, 52, 360);
    const double d = 560;
    auto rotulo = [&](const QString& nome, const QString& texto, double px, double py) {
        auto& l = cab.add<report::Label>(nome, {px, py, 50, 12});
        l.text = texto;
        l.font = fonte(8, true);
    };
    rotulo(u"ppLabelNo"_s, u"No."_s, d, 2);
    dado(cab, u"NUMERO_DOCUMENTO"_s, d + 40, 2, 100, 8);
    rotulo(u"ppLabelSerie"_s, u"Série:"_s, d, 18);
    dado(cab, u"SERIE"_s, d + 40, 18, 100, 8);
    // The two labels are the key to the single digit printed beside them at y 42, halfway between
    // their 36 and 50. SQL_Relatorio yields 2 for document type 0 and 1 for other values, so the
    // key and that DECODE must change together.
    rotulo(u"ppLabelSaida"_s, u"Saída: 1"_s, d, 36);
    rotulo(u"ppLabelEntrada"_s, u"Entrada: 2"_s, d, 50);
    dado(cab, u"TIPO_NOTA"_s, d + 60, 42, 30, 10);
}

void TF_NFe::criaGrupoRelatorio()
{
    // A new value of ID_NOTA_FISCAL starts a new group, which relies on SQL_Relatorio sorting by
    // that column. The header contents reach 244 + 60 = 304 units and the footer contents 24 + 60
    // = 84, which the 330 and 90 given here have to cover.
    report::Group& grupo = Relatorio->addGroup(u"ppGroup1"_s, u"ID_NOTA_FISCAL"_s, 330, 90);
    Band& cab = grupo.header();
    cab.name = u"ppGroupHeaderBand2"_s;
    // The duplicates sub-report sits in this header, so its query is reopened for the current
    // document before the band prints.
    cab.beforePrint = [this](report::BandEvent&) { ppGroupHeaderBand2BeforePrint(); };
    titulo(cab, u"ppLabelDestinatario"_s, u"Destinatário/Remetente"_s, 0);
    // Positions are written by hand: a box starts where the previous one ends, and the row closes
    // at 580 + 150 = 730. Widening one box means moving those after it; the other rows also end at
    // 730.
    linha(cab, 14,
          {{u"Nome", u"NOME/RAZÂO SOCIAL", u"NOME_DEST", 0, 400},
           {u"CnpjDest", u"CNPJ/CPF", u"CNPJ_CPF_DESTINATARIO", 400, 180},
           {u"Emissao", u"DATA DA EMISSÂO", u"DATA_EMISSAO_NOTA", 580, 150}});
    linha(cab, 36,
          {{u"Endereco", u"ENDEREÇO", u"ENDERECO_DESTINATARIO", 0, 330},
           {u"Bairro", u"BAIRRO/ DISTRITO", u"BAIRRO_DEST", 330, 170},
           {u"Cep", u"CEP", u"CEP_DEST", 500, 80},
           {u"SaidaEntrada", u"DATA DE SAÍDA/ENTRADA", u"DATA_SAIDA_ENTRADA_NOTA", 580, 150}});
    linha(cab, 58,
          {{u"Municipio", u"MINICIPIO", u"MUNICIPIO_DEST", 0, 260},
           {u"Fone", u"FONE/FAX", u"TELEFONE_DEST", 260, 120},
           {u"UfDest", u"UF", u"UF_DEST", 380, 30},
           {u"IeDest", u"INSCRIÇÃO ESTADUAL", u"INSCRICAO_ESTADUAL_DEST", 410, 170},
           {u"Hora", u"HORA DE SAÍDA", u"HORA_SAIDA", 580, 150}});
    dado(cab, u"DESCRICAO_FATURAMENTO"_s, 0, 82, 300, 7);
    titulo(cab, u"ppLabelImposto"_s, u"Cálculo do Imposto"_s, 96);
    linha(cab, 110,
          {{u"BaseIcms", u"BASE DE CALCULO ICMS", u"BASE_CALCULO_ICMS", 0, 146},
           {u"ValorIcms", u"VALOR DO ICMS", u"VALOR_ICMS", 146, 146},
           {u"BaseSt", u"BASE DE CALCULO DE ICMS SUBSTITUIÇÂO", u"BASE_CALCULO_ICMS_ST", 292, 146},
           {u"ValorSt", u"VALOR DO ICMS SUBSTITUIÇÂO", u"VALOR_ICMS_ST", 438, 146},
           {u"TotalProdutos", u"VALOR TOTAL DOS PRODUTOS", u"TOTAL_PRODUTOS", 584, 146}});
    // 730 does not divide evenly by six, so four boxes are 122 wide and the last two 121.
    linha(cab, 132,
          {{u"Frete", u"VALOR DO FRETE", u"VALOR_FRETE", 0, 122},
           {u"Seguro", u"VALOR DO SEGURO", u"VALOR_SEGURO", 122, 122},
           {u"Desconto", u"DESCONTO", u"VALOR_DESCONTO", 244, 122},
           {u"Despesas", u"OUTRAS DESPESAS ACESSORIAS", u"DESPESAS_ACESSORIAS", 366, 122},
           {u"Ipi", u"VALOR IPI", u"VALOR_IPI", 488, 121},
           {u"Total", u"VALOR TOTAL DA NOTA", u"VALOR_TOTAL", 609, 121}});
    titulo(cab, u"ppLabelTransportador"_s, u"Transportador / Volumes Transportados"_s, 158);
    linha(cab, 172,
          {{u"Transportador", u"RAZÂO SOCIAL", u"XNOME_TRANS", 0, 250},
           {u"FretePorConta", u"FRETE POR CONTA", u"MODALIDADE_FRETES", 250, 110},
           {u"Antt", u"CODIGO ANTT", u"", 360, 80},
           {u"Placa", u"PLACA DO VEICULO", u"PLACA", 440, 90},
           {u"UfPlaca", u"UF", u"UF_PLACA", 530, 30},
           {u"CnpjTransp", u"CNPJ / CPF", u"CPF_CNPJ_TRANSPORTADORA", 560, 170}});
    // These two lines are laid over the right part of the freight box, which spans 250 to 360.
    // They explain its digit: SQL_Relatorio turns freight mode 0 into 1 and 1 into 2, and leaves
    // other modes null.
    legenda(cab, u"ppLabelEmitente"_s, u"1-Emitente"_s, 300, 173, 58);
    legenda(cab, u"ppLabelDestinatarioFrete"_s, u"2-Destinatario"_s, 300, 181, 58);
    linha(cab, 194,
          {{u"EnderecoTransp", u"ENDEREÇO", u"XENDER_TRANS", 0, 300},
           {u"MunicipioTransp", u"ENDEREÇO", u"XMUN_TRANS", 300, 230},
           {u"UfTransp", u"UF", u"UF", 530, 30},
           {u"IeTransp", u"INSCRIÇÂO ESTADUAL", u"IE_TRANS", 560, 170}});
    linha(cab, 216,
          {{u"Quantidade", u"QUANTIDADE", u"QUANTIDADE_VOLUMES", 0, 100},
           {u"Especie", u"ESPECIE", u"ESPECIE_VOLUMES", 100, 130},
           {u"Marca", u"MARCA", u"MARCA", 230, 130},
           {u"Numeracao", u"NUMERAÇÂO", u"NUMERO_DOCUMENTO", 360, 130},
           {u"PesoBruto", u"PESO BRUTO", u"PESO_BRUTO", 490, 120},
           {u"PesoLiquido", u"PESO LIQUIDO", u"PESO_LIQUIDO", 610, 120}});
    auto& fatura = cab.add<report::SubReport>(u"ppSubReportFatura"_s, {0, 244, 400, 60});
    report::Report& sub = fatura.report();
    sub.setSource(m_fonteFatura.get());
    titulo(sub.addBand(BandType::Title, u"ppTitleBandFatura"_s, 14), u"ppLabelFatura"_s, u"Fatura"_s, 0);
    Band& colunas = sub.addBand(BandType::ColumnHeader, u"ppColumnHeaderFatura"_s, 12);
    legenda(colunas, u"ppLabelFaturaNumero"_s, u"Fatura"_s, 0, 0, 150, 7);
    legenda(colunas, u"ppLabelFaturaVencimento"_s, u"Data Vencimento"_s, 150, 0, 120, 7);
    legenda(colunas, u"ppLabelFaturaValor"_s, u"Valor"_s, 270, 0, 120, 7);
    Band& det = sub.addBand(BandType::Detail, u"ppDetailBandFatura"_s, 12);
    dado(det, u"NDUP"_s, 0, 0, 150);
    // The mask needs a real date, which is why SQL_RelatorioFatura converts the text DVENC into
    // DATA_VENCIMENTO.
    dado(det, u"DATA_VENCIMENTO"_s, 150, 0, 120).mask = u"dd/mm/yyyy"_s;
    dado(det, u"VDUP"_s, 270, 0, 120).mask = u"#,0.00"_s;

    Band& rod = grupo.footer();
    rod.name = u"ppGroupFooterBand2"_s;
    titulo(rod, u"ppLabelDadosAdicionais"_s, u"Dados Adicionais"_s, 0);
    legenda(rod, u"ppLabelComplementares"_s, u"INFORMAÇÔES COMPLEMENTARES"_s, 0, 14, 360);
    legenda(rod, u"ppLabelFisco"_s, u"RESERVADO AO FISCO"_s, 370, 14, 360);
    // The positions are written 0.0 and 370.0 because both tuples must have the same type for the
    // braced list to be deduced; an integer 0 would not compile.
    for (const auto& [nome, campo, x] :
         {std::tuple{u"ppDBMemoComplementares"_s, u"INFORMACOES_COMPLEMENTARES"_s, 0.0},
          std::tuple{u"ppDBMemoFisco"_s, u"INFORMACOES_ADICIONAIS_FISCO"_s, 370.0}}) {
        auto& memo = rod.add<report::DataText>(nome, {x, 24, 360, 60});
        memo.field = campo;
        memo.font = fonte(7);
        // Wrapping and stretching let a long text grow beyond the 60 units reserved for it.
        memo.wordWrap = true;
        memo.stretch = true;
    }
}

void TF_NFe::criaItensRelatorio()
{
    Band& detalhe = Relatorio->addBand(BandType::Detail, u"ppDetailBand2"_s, 40);
    // The items query is reopened before the band prints, so the sub-report inside it reads the
    // rows of the current document.
    detalhe.beforePrint = [this](report::BandEvent&) { ppDetailBand2BeforePrint(); };
    auto& itens = detalhe.add<report::SubReport>(u"ppSubReportItens"_s, {0, 0, 730, 40});
    report::Report& sub = itens.report();
    sub.setSource(m_fonteItens.get());
    titulo(sub.addBand(BandType::Title, u"ppTitleBandItens"_s, 14), u"ppLabelProdutos"_s,
           u"Dados do Produto/Serviço"_s, 0);
    struct Coluna {
        const char16_t* legenda;
        const char16_t* campo;
        double x, w;
    };
    // Columns adjoin: each x is the previous x plus w, and the last ends at 683 + 45 = 728, inside
    // the 730 of the sub-report. One table feeds both headings and values, which keeps them
    // aligned.
    static const Coluna colunas[] = {
        {u"Cod. Prod.", u"CODIGO_PRODUTO", 0, 50},
        {u"Descriçao do Produto/Serviço", u"DESCRICAO", 50, 170},
        {u"NCM/SH", u"NCM", 220, 45},
        {u"CST", u"CST_ICMS", 265, 22},
        {u"CFOP", u"CFOP", 287, 28},
        {u"Unid.", u"UNIDADE_MEDIDA", 315, 28},
        {u"Qtd.", u"QUANTIDADE", 343, 45},
        {u"Vlr. Unit.", u"VALOR_UNITARIO_NUMERICO", 388, 55},
        {u"Vlr. Total", u"TOTAL_ITEM", 443, 55},
        {u"BC. ICMS", u"BASE_CALCULO_ICMS", 498, 50},
        {u"Vlr. ICMS", u"VALOR_ICMS", 548, 45},
        {u"Vlr. IPI", u"VALOR_IPI", 593, 45},
        {u"Aliq.", u"ALIQUOTA_ICMS", 638, 45},
        {u"Aliq.", u"ALIQUOTA_IPI", 683, 45},
    };
    // The heading is 20 high to hold two caption lines of 9 units, at y 0 and y 9; the second line
    // is added after the loop.
    Band& cab = sub.addBand(BandType::ColumnHeader, u"ppColumnHeaderItens"_s, 20);
    Band& det = sub.addBand(BandType::Detail, u"ppDetailBandItens"_s, 12);
    int n = 0;
    for (const Coluna& c : colunas) {
        const QString campo = QString::fromUtf16(c.campo);
        // Labels are named by a running number, ppLabelItem1 onwards, since two columns share the
        // caption "Aliq." and could not be told apart by it.
        legenda(cab, u"ppLabelItem"_s + QString::number(++n), QString::fromUtf16(c.legenda), c.x, 0, c.w, 7);
        auto& d = dado(det, campo, c.x, 0, c.w);
        if (campo == u"DESCRICAO") {
            d.wordWrap = true;
            d.stretch = true;
        } else if (campo == u"VALOR_UNITARIO_NUMERICO") {
            // The numeric column from SQL_RelatorioItens is used here rather than the view's text,
            // so that a number mask with four decimals can apply.
            d.mask = u"#,####0.0000"_s;
        }
    }
    legenda(cab, u"ppLabelServico"_s, u"Serviço"_s, 0, 9, 50, 7);
    legenda(cab, u"ppLabelAliqIcms"_s, u"ICMS"_s, 638, 9, 45, 7);
    legenda(cab, u"ppLabelAliqIpi"_s, u"IPI"_s, 683, 9, 45, 7);
}

// Closing before opening runs the query again, so a second print picks up the present contents of
// key list 2 instead of the rows of the last run.
void TF_NFe::RelatorioBeforePrint()
{
    Q_Relatorio->Close();
    Q_Relatorio->Open();
}

// Reads the key from the current row of Q_Relatorio, which must therefore be open. The parameter
// is set between Close and Open so that the new run uses it and rows of the previous document are
// dropped.
void TF_NFe::ppGroupHeaderBand2BeforePrint()
{
    Q_RelatorioFatura->Close();
    Q_RelatorioFatura->ParamByName(u"nota"_s).SetValue(Q_Relatorio->FieldByName(u"ID_NOTA_FISCAL"_s).Value());
    Q_RelatorioFatura->Open();
}

// Works like the duplicates step, but for the items and before the detail band. It fetches the
// items again for each detail row printed.
void TF_NFe::ppDetailBand2BeforePrint()
{
    Q_RelatorioItens->Close();
    Q_RelatorioItens->ParamByName(u"nota"_s).SetValue(Q_Relatorio->FieldByName(u"ID_NOTA_FISCAL"_s).Value());
    Q_RelatorioItens->Open();
}
