/*
 * Builds and outputs a checking copy of fiscal documents as an A4 report fed by three queries. The
 * main query gives the document rows, while the item and duplicate queries are reopened for the
 * current document from band events during generation. The constructor lays out the page header,
 * the group for each document and the nested item report once. After that, abre loads the rows,
 * marcas may change the three large background words, and gera, imprime or visualiza produces the
 * output. The nested queries depend on the main query's current row, so they have no independent
 * use in the report.
 */
#include "module/fiscal_docs/U_eDoc_DanfeConferencia.h"

#include "module/framework/U_Preview.h"
#include "module/framework/U_RelatorioAuxiliares.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/report/DatasetRowSource.h"
#include "platform/report/Generator.h"
#include "platform/report/Report.h"

using namespace Qt::StringLiterals;

namespace {

using report::Alignment;
using report::Band;
using report::BandType;
using report::mmToUnits;

// The documents of key list 5. Amounts are stored with "." as decimal sign
// and the ICMS is printed without its poverty-fund part.
constexpr char16_t SqlDanfeConferencia[] =
    u"SELECT V.ID_NOTA_FISCAL, V.FANTASIA_EMIT,\n"
    u"       V.ENDERECO_EMIT || ' ' || V.NUMERO_EMIT || ' ' || V.BAIRRO_EMIT ENDERECO_REMETENTE,\n"
    u"       V.MUNICIPIO_EMIT || ' - ' || V.CEP_EMIT MUNICIPIO_EMIT, 'FONE: ' || V.TELEFONE_EMIT "
    u"FONE_EMITENTE,\n"
    u"       V.NUMERO_DOCUMENTO, V.SERIE, DECODE(V.TIPO_DOCUMENTO, 0, 2, 1) TIPO_NOTA,\n"
    u"       V.NOME_DEST, V.INSCRICAO_ESTADUAL_DEST, V.IEST,\n"
    u"       KORDA.FORMATA_CNPJ(V.CNPJ_CPF_DEST) CNPJ_CPF_DESTINATARIO,\n"
    u"       V.LOGRADOURO_DEST || ',' || V.NUMERO_DEST ENDERECO_DESTINATARIO, V.BAIRRO_DEST, V.CEP_DEST,\n"
    u"       V.MUNICIPIO_DEST, V.TELEFONE_DEST, V.UF_DEST,\n"
    u"       TO_CHAR(TO_DATE(V.DATA_EMISSAO, 'YYYY-MM-DD'), 'DD/MM/YYYY') DATA_EMISSAO_NOTA,\n"
    u"       TO_DATE(V.DATA_SAIDA_ENTRADA, 'YYYY-MM-DD') DATA_SAIDA_ENTRADA_NOTA,\n"
    u"       NVL(TO_CHAR(R.HORARIO_SAIDA, 'HH24:MI:SS'), TO_CHAR(SYSDATE, 'HH24:MI:SS')) HORA_SAIDA,\n"
    u"       TO_CHAR(R.HORARIO_SAIDA, 'HH24:MI:SS') HORARIO_SAIDA_ROMANEIO,\n"
    u"       DECODE(V.FORMA_PAGAMENTO, 0, 'PAGAMENTO A VISTA', 1, 'PAGAMENTO A PRAZO', 2, 'OUTROS') "
    u"DESCRICAO_FATURAMENTO,\n"
    u"       TO_NUMBER(NVL(V.BASE_CALCULO_ICMS, 0)) BASE_CALCULO_ICMS,\n"
    u"       TO_NUMBER(NVL(V.VALOR_ICMS, 0)) - TO_NUMBER(NVL(V.VALOR_FCP, 0)) VALOR_ICMS,\n"
    u"       TO_NUMBER(NVL(V.BASE_CALCULO_ICMS_ST, 0)) BASE_CALCULO_ICMS_ST,\n"
    u"       TO_NUMBER(NVL(V.VALOR_ICMS_ST, 0)) - TO_NUMBER(NVL(V.VALOR_FCPST, 0)) VALOR_ICMS_ST,\n"
    u"       TO_NUMBER(NVL(V.TOTAL_PRODUTOS, 0)) TOTAL_PRODUTOS, TO_NUMBER(NVL(V.VALOR_FRETE, 0)) "
    u"VALOR_FRETE,\n"
    u"       TO_NUMBER(NVL(V.VALOR_SEGURO, 0)) VALOR_SEGURO, TO_NUMBER(NVL(V.VALOR_DESCONTO, 0)) "
    u"VALOR_DESCONTO,\n"
    u"       TO_NUMBER(NVL(V.DESPESAS_ACESSORIAS, 0)) DESPESAS_ACESSORIAS, TO_NUMBER(NVL(V.VALOR_IPI, 0)) "
    u"VALOR_IPI,\n"
    u"       TO_NUMBER(NVL(V.VALOR_TOTAL, 0)) VALOR_TOTAL, TO_NUMBER(NVL(V.PESO_LIQUIDO, 0)) PESO_LIQUIDO,\n"
    u"       TO_NUMBER(NVL(V.PESO_BRUTO, 0)) PESO_BRUTO,\n"
    u"       V.XNOME_TRANS, DECODE(V.MODALIDADE_FRETE, 0, '0-Emitente', 1, '1-Dest/Rem', 2, '2-Terceiros',\n"
    u"                             9, '9-Sem Frete') MODALIDADE_FRETES,\n"
    u"       V.PLACA, V.UF_PLACA, KORDA.FORMATA_CNPJ(V.CPF_CNPJ_TRANS) CPF_CNPJ_TRANSPORTADORA,\n"
    u"       V.XENDER_TRANS, V.XMUN_TRANS, V.UF, V.IE_TRANS, NVL(V.QUANTIDADE_VOLUMES, 0) "
    u"QUANTIDADE_VOLUMES,\n"
    u"       V.ESPECIE_VOLUMES, V.MARCA, V.INFORMACOES_COMPLEMENTARES, V.INFORMACOES_ADICIONAIS_FISCO\n"
    u"  FROM KORDA_NFE.VW_NFE2 V\n"
    u"  LEFT JOIN KORDA_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = V.ID_NOTA_FISCAL\n"
    u"  LEFT JOIN KORDA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = NS.SEQUENCIAL_ROMANEIO\n"
    u" WHERE V.ID_NOTA IN (SELECT NUMERO FROM KORDA.CLAUSULA_IN WHERE CHAVE = 5)\n"
    u" ORDER BY V.ID_NOTA_FISCAL";

// A returned item of kind 'V' prints no quantity. Unit, quantity and unit
// value are the commercial ones, else the item's own: what the TX2 sends.
constexpr char16_t TextoSqlItem[] =
    u"SELECT I.CODIGO_PRODUTO, TRIM(I.DESCRICAO || ' ' || I.INFORMACOES_ADICIONAIS) DESCRICAO, I.NCM, "
    u"I.CST_ICMS,\n"
    u"       I.CFOP, NVL(I.UNIDADE_COMERCIAL, I.UNIDADE_MEDIDA) UNIDADE_MEDIDA,\n"
    u"       DECODE(I.TIPO_DEVOLUCAO, 'V', 0, TO_NUMBER(NVL(I.QUANTIDADE_COMERCIAL, I.QUANTIDADE))) "
    u"QUANTIDADE,\n"
    u"       TO_NUMBER(NVL(I.VALOR_UNITARIO_COMERCIAL, I.VALOR_UNITARIO)) VALOR_UNITARIO,\n"
    u"       NVL(IT.QUANTIDADE_VOLUMES, 0) QUANTIDADE_VOLUMES, TO_NUMBER(NVL(I.TOTAL_ITEM, 0)) TOTAL_ITEM,\n"
    u"       TO_NUMBER(NVL(I.BASE_CALCULO_ICMS, 0)) BASE_CALCULO_ICMS,\n"
    u"       TO_NUMBER(NVL(I.VALOR_ICMS, 0)) - NVL(IT.VALOR_FCP, 0) VALOR_ICMS,\n"
    u"       TO_NUMBER(NVL(I.VALOR_IPI, 0)) VALOR_IPI,\n"
    u"       TO_NUMBER(NVL(I.ALIQUOTA_ICMS, 0)) - NVL(IT.ALIQUOTA_FCP, 0) ALIQUOTA_ICMS,\n"
    u"       TO_NUMBER(NVL(I.ALIQUOTA_IPI, 0)) ALIQUOTA_IPI,\n"
    u"       NVL(PN.CASA_DECIMAL_QUANTIDADE_NFE, 4) CASA_DECIMAL_QUANTIDADE_NFE, I.ORIGEM,\n"
    u"       NF.CODIGO_EMPRESA EMITENTE, NF.TIPO_DOCUMENTO, NVL(NF.FINALIDADE_EMISSAO, 0) "
    u"FINALIDADE_EMISSAO\n"
    u"  FROM KORDA_NFE.VW_ITEM_NFE2 I\n"
    u"  JOIN KORDA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = I.ID_NOTA_FISCAL\n"
    u"  LEFT JOIN KORDA_NFE.ITEM_NOTA IT ON IT.ID_ITEM_NOTA = I.ID_ITEM_NOTA\n"
    u"  LEFT JOIN KORDA_NFE.PARAMETROS PN ON PN.CODIGO_EMPRESA = NF.CODIGO_EMPRESA\n"
    u"  LEFT JOIN KORDA_VEN.PARAMETROS PV ON PV.CODIGO_EMPRESA = NF.CODIGO_EMPRESA\n"
    u" WHERE I.ID_NOTA_FISCAL = :id_nota_fiscal\n"
    u" ORDER BY I.NUMERO_ITEM";

// The due date as its text: read back from the stored text, the date has no
// date type a mask could print.
constexpr char16_t TextoSqlFatura[] =
    u"SELECT F.NDUP, F.VDUP, TO_CHAR(TO_DATE(F.DVENC, 'YYYY-MM-DD'), 'DD/MM/YYYY') DATA_VENCIMENTO\n"
    u"  FROM KORDA_NFE.VW_FATURA2 F\n"
    u" WHERE F.ID_NOTA_FISCAL = :id_nota_fiscal\n"
    u"   AND TO_NUMBER(TO_CHAR(F.VDUP, 'FM999999999999990.00')) > 0\n"
    u" ORDER BY F.NDUP";

// The part after the semicolon formats negative amounts. Both parts force two decimals and group
// the thousands, so 0 still prints with its decimals instead of leaving the box blank.
constexpr char16_t MascaraValorDanfe[] = u"#,0.00;-#,0.00";
// Weights show at least two decimals and at most four: 12.5 gets two, 12.3456 keeps all four.
constexpr char16_t Peso[] = u"#,0.00##;-#,0.00##";

// A box caption (italic 5 unless told).
report::Label& legenda(Band& b, const QString& texto, double x, double y, double w = 60, double pontos = 5,
                       bool negrito = false)
{
    // The number in the name counts every control already in the band, not only labels, so a label
    // added after three data fields is ppLabel4. The height is given directly in report units and
    // follows the font size: 5 points give 9.5 units, 10 points give 17.
    auto& l = b.add<report::Label>(u"ppLabel"_s + QString::number(b.controls().size() + 1),
                                   {mmToUnits(x), mmToUnits(y), mmToUnits(w), pontos * 1.5 + 2});
    l.text = texto;
    // Captions are italic by default. Callers that want upright text assign a new font through the
    // returned reference.
    l.font = FonteRelatorio(pontos, negrito, true);
    return l;
}

// Adds a value bound to a query field and returns it by reference, so the caller can still change
// what has no parameter here, such as bold, word wrap or stretching.
report::DataText& dadoDanfe(Band& b, const QString& campo, double x, double y, double w = 38,
                            double pontos = 8, Alignment alinhamento = Alignment::Left,
                            const QString& mascara = {})
{
    // The control is named after its field, so using one field twice in the same band would give
    // two controls the same name. At the default 8 points the height is 14 units.
    auto& d = b.add<report::DataText>(u"ppDB"_s + campo,
                                      {mmToUnits(x), mmToUnits(y), mmToUnits(w), pontos * 1.5 + 2});
    d.field = campo;
    d.font = FonteRelatorio(pontos);
    d.alignment = alinhamento;
    d.mask = mascara;
    return d;
}

// A caption over its value; the caption sits 2.5 mm above the value.
void caixa(Band& b, const char16_t* texto, const char16_t* campo, double x, double y, double w = 38,
           Alignment alinhamento = Alignment::Left, const QString& mascara = {})
{
    // The y received is the top of the value, not of the whole box: y = 6.9 puts the caption at
    // 4.3 mm. Rows of boxes must leave that space free above them.
    legenda(b, QString::fromUtf16(texto), x, y - 2.6, w);
    if (campo)
        dadoDanfe(b, QString::fromUtf16(campo), x, y, w, 8, alinhamento, mascara);
}

// Makes a background word without its text, which marcas fills in later. The label is 150 mm wide
// and centred, so words of different lengths keep the same middle.
report::Label& marca(Band& b, const QString& nome, double x, double y)
{
    auto& l = b.add<report::Label>(nome, {mmToUnits(x), mmToUnits(y), mmToUnits(150), 110});
    l.font = FonteRelatorio(80, true);
    l.alignment = Alignment::Center;
    // Alpha 60 of 255 is about 24% opacity, which leaves the fields under the 80 point letters
    // readable.
    l.color = QColor(0, 0, 0, 60);
    return l;
}

} // namespace

// Hands out the very text the constructor loads into the item query, so a change to the constant
// reaches the report and every other caller alike. The text expects the parameter id_nota_fiscal
// to be set before opening.
QString SqlDanfeConferenciaItem()
{
    return QString::fromUtf16(TextoSqlItem);
}

QString SqlDanfeConferenciaFatura()
{
    return QString::fromUtf16(TextoSqlFatura);
}

// Wires queries, row sources and report together without opening any query. The layout is complete
// when it returns, and later calls change only data and texts.
TDanfeConferencia::TDanfeConferencia(db::Database* banco)
    : Q_DanfeConferencia(std::make_unique<db::Query>(banco))
    , Q_DanfeConferenciaItem(std::make_unique<db::Query>(banco))
    , Q_DanfeConferenciaFatura(std::make_unique<db::Query>(banco))
    , Relatorio(std::make_unique<report::Report>())
{
    // The document rows must stay ordered by ID_NOTA_FISCAL, because the report group breaks on
    // that field and needs the rows of one document side by side.
    Q_DanfeConferencia->SQL.SetText(QString::fromUtf16(SqlDanfeConferencia));
    Q_DanfeConferenciaItem->SQL.SetText(SqlDanfeConferenciaItem());
    Q_DanfeConferenciaFatura->SQL.SetText(SqlDanfeConferenciaFatura());
    // Each row source is built on a reference to its query, and the report receives plain pointers
    // to the sources. Queries and sources therefore have to stay alive for as long as the report
    // is used.
    m_ppDanfe = std::make_unique<report::DatasetRowSource>(*Q_DanfeConferencia);
    m_ppItem = std::make_unique<report::DatasetRowSource>(*Q_DanfeConferenciaItem);
    m_ppFatura = std::make_unique<report::DatasetRowSource>(*Q_DanfeConferenciaFatura);

    Relatorio->name = u"Relatorio"_s;
    Relatorio->title = u"DANFE de Conferência"_s;
    Relatorio->page.paper = QPageSize::A4;
    Relatorio->page.orientation = report::Orientation::Portrait;
    // A4 is 210 mm wide, so two margins of 6.35 mm leave 197.3 mm. The item table is laid out for
    // exactly that width, and wider margins would no longer hold its last columns.
    Relatorio->page.leftMargin = Relatorio->page.topMargin = mmToUnits(6.35);
    Relatorio->page.rightMargin = Relatorio->page.bottomMargin = mmToUnits(6.35);
    Relatorio->font = FonteRelatorio(8);
    Relatorio->setSource(m_ppDanfe.get());
    // This handler and the two band handlers capture this. The object must stay at the same
    // address while the report exists, since a moved object would leave them pointing at the old
    // one.
    Relatorio->beforePrint = [this](report::Report&) { RelatorioBeforePrint(); };
    // Each of these adds new bands and controls to the report, so they run once here and must not
    // be called again to refresh the data.
    criaCabecalho();
    criaGrupo();
    criaItens();
}

// Defined here, where the query and report types are complete, as unique_ptr needs in order to
// delete them.
TDanfeConferencia::~TDanfeConferencia() = default;

// Key list 5 must be filled before this call, since the query reads it on opening. Returns false
// when no document matches, which lets the caller skip printing.
bool TDanfeConferencia::abre()
{
    // Closing first makes a repeated call read the key list again instead of keeping the earlier
    // rows.
    Q_DanfeConferencia->Close();
    Q_DanfeConferencia->Open();
    return !Q_DanfeConferencia->IsEmpty();
}

// The texts run from top to bottom of the group header. They are stored in the labels, so they
// apply to every document of the next generation and remain until changed again.
void TDanfeConferencia::marcas(const QString& primeira, const QString& segunda, const QString& terceira)
{
    // The three pointers are set in criaGrupo, which the constructor has already run by the time a
    // caller gets here.
    m_marcas[0]->text = primeira;
    m_marcas[1]->text = segunda;
    m_marcas[2]->text = terceira;
}

// Does not call abre, so the caller loads the documents first. Generation moves through the main
// rows and fires the band handlers that open the nested queries.
report::Document TDanfeConferencia::gera()
{
    return report::generate(*Relatorio);
}

// The whole document is generated before it goes to the printer, so an exception during generation
// leaves nothing sent.
void TDanfeConferencia::imprime()
{
    ImprimeDocumentoDireto(gera());
}

// The preview receives the report itself and not a finished document, unlike imprime. This object
// must therefore outlive the Execute call.
void TDanfeConferencia::visualiza(QWidget* dono)
{
    TF_Preview preview(dono);
    preview.Execute(*Relatorio);
}

// Issuer data, number and series come from the main query's current row, so the page header
// follows the document being printed.
void TDanfeConferencia::criaCabecalho()
{
    Band& cab = Relatorio->addBand(BandType::PageHeader, u"ppHeaderBand1"_s, mmToUnits(29.9));
    // The pointer is kept because the picture is loaded only when the report starts, in
    // RelatorioBeforePrint.
    m_logo = &cab.add<report::ImageControl>(
        u"ppImage1"_s, {mmToUnits(2.4), mmToUnits(1.9), mmToUnits(27.3), mmToUnits(25.1)});
    // A logo of another shape is scaled inside the 27.3 by 25.1 mm box without distortion.
    m_logo->mode = report::ImageMode::Proportional;
    struct Linha {
        const char16_t* campo;
        double y, pontos;
        bool negrito;
    };
    // The four issuer lines are centred over the same 130.4 mm, from 31.0 to 161.4 mm, which ends
    // before the series caption at 164.6 mm.
    for (const Linha& l :
         {Linha{u"FANTASIA_EMIT", 5.6, 12, true}, Linha{u"ENDERECO_REMETENTE", 10.3, 10, false},
          Linha{u"MUNICIPIO_EMIT", 15.1, 10, false}, Linha{u"FONE_EMITENTE", 19.8, 10, false}}) {
        auto& d = dadoDanfe(cab, QString::fromUtf16(l.campo), 31.0, l.y, 130.4, l.pontos, Alignment::Center);
        // The size was already passed to dadoDanfe for the control's height. The font is set again
        // only because that function has no bold parameter.
        d.font = FonteRelatorio(l.pontos, l.negrito);
    }
    legenda(cab, u"No."_s, 168.3, 5.0, 8, 10, true).font = FonteRelatorio(10, true);
    dadoDanfe(cab, u"NUMERO_DOCUMENTO"_s, 174.6, 5.3, 25, 10);
    legenda(cab, u"Série:"_s, 164.6, 11.9, 10, 10).font = FonteRelatorio(10);
    dadoDanfe(cab, u"SERIE"_s, 174.6, 11.9, 25, 10);
    // These two captions are the key to the digit printed beside them and must agree with the
    // DECODE in the main query: TIPO_DOCUMENTO 0 prints 2, any other value prints 1.
    legenda(cab, u"Saída: 1"_s, 165.4, 18.5, 16, 8).font = FonteRelatorio(8);
    legenda(cab, u"Entrada: 2"_s, 165.4, 22.5, 16, 8).font = FonteRelatorio(8);
    dadoDanfe(cab, u"TIPO_NOTA"_s, 182.3, 19.8, 8, 10, Alignment::Center);
}

// Lays out what is printed once per document: addressee, duplicates, taxes and carrier in the
// group header, additional information in the footer. The items lie between the two, in the detail
// band.
void TDanfeConferencia::criaGrupo()
{
    report::Group& grupo =
        Relatorio->addGroup(u"ppGroup1"_s, u"ID_NOTA_FISCAL"_s, mmToUnits(81.0), mmToUnits(41.0));
    // Each document starts on a page of its own, so its sheets can be separated from the others.
    grupo.newPage = true;
    Band& cab = grupo.header();
    cab.name = u"ppGroupHeaderBand2"_s;
    // The duplicates are nested in this header, so their query has to be opened before the header
    // prints and cannot wait for the detail band.
    cab.beforePrint = [this](report::BandEvent&) { ppGroupHeaderBand2BeforePrint(); };
    auto titulo = [&](const QString& texto, double x, double y) {
        legenda(cab, texto, x, y, 90, 10).font = FonteRelatorio(10, false, true);
    };
    titulo(u"Destinatário/Remetente"_s, 0, 0);
    caixa(cab, u"NOME/RAZÂO SOCIAL", u"NOME_DEST", 2.4, 6.9, 150);
    caixa(cab, u"DATA DA EMISSÂO", u"DATA_EMISSAO_NOTA", 154.8, 6.9);
    caixa(cab, u"INSCRIÇÃO ESTADUAL", u"INSCRICAO_ESTADUAL_DEST", 1.1, 13.0);
    caixa(cab, u"INSCRIÇÃO ESTADUAL DO SUBST. TRIBUTÁRIO", u"IEST", 40.0, 13.0, 58);
    caixa(cab, u"CNPJ/CPF", u"CNPJ_CPF_DESTINATARIO", 100.0, 13.0, 52);
    caixa(cab, u"DATA DE SAÍDA/ENTRADA", u"DATA_SAIDA_ENTRADA_NOTA", 154.8, 13.0);
    caixa(cab, u"ENDEREÇO", u"ENDERECO_DESTINATARIO", 2.4, 19.1, 76);
    caixa(cab, u"BAIRRO/ DISTRITO", u"BAIRRO_DEST", 80.7, 19.1);
    // The backslashes make the dot and the hyphen literal characters: 01310100 prints as
    // 01.310-100.
    caixa(cab, u"CEP", u"CEP_DEST", 119.6, 19.1, 34, Alignment::Left, u"00\\.000\\-000;0;"_s);
    // When the romaneio has no departure time, the query supplies the database server's current
    // time, so this box is never empty.
    caixa(cab, u"HORA DE SAÍDA", u"HORA_SAIDA", 154.8, 19.1);
    caixa(cab, u"MINICIPIO", u"MUNICIPIO_DEST", 2.4, 25.4, 78);
    caixa(cab, u"FONE/FAX", u"TELEFONE_DEST", 82.3, 25.4, 42);
    caixa(cab, u"UF", u"UF_DEST", 125.4, 25.4, 10);
    titulo(u"Fatura / Duplicata"_s, 0, 28.4);

    auto& fatura =
        cab.add<report::SubReport>(u"ppSubReportFatura"_s, {0, mmToUnits(31.5), mmToUnits(80), mmToUnits(6)});
    // The nested report has a source and bands of its own. Its detail band prints one 3.2 mm line
    // per duplicate, and a document without duplicates gives it no rows.
    report::Report& sub = fatura.report();
    sub.setSource(m_ppFatura.get());
    Band& linha = sub.addBand(BandType::Detail, u"ppDetailBandFatura"_s, mmToUnits(3.2));
    dadoDanfe(linha, u"NDUP"_s, 1.6, 0, 18, 7, Alignment::Right);
    dadoDanfe(linha, u"DATA_VENCIMENTO"_s, 21.4, 0, 22, 7).mask = u"dd/mm/yyyy"_s;
    dadoDanfe(linha, u"VDUP"_s, 45.0, 0, 30, 7, Alignment::Right, QString::fromUtf16(MascaraValorDanfe));

    // The middle mark sits between the addressee and the taxes; the third
    // over the taxes, in the region below the duplicates.
    m_marcas[0] = &marca(cab, u"ppLabelDocumento"_s, 22.3, 0.0);
    // The left edge works out at 18.5 mm, and half of the 150 mm width puts the middle of the word
    // at 93.5 mm.
    m_marcas[1] = &marca(cab, u"ppLabelPara"_s, 68.5 - 50, 21.2);
    m_marcas[2] = &marca(cab, u"ppLabelConferencia"_s, 16.6, 50.5);
    // Default words, set only after all three labels exist because marcas writes to each of them.
    marcas(u"Documento"_s, u"para"_s, u"Conferência"_s);

    titulo(u"Cálculo do Imposto"_s, 0.5, 40.2);
    const QString v = QString::fromUtf16(MascaraValorDanfe);
    caixa(cab, u"BASE DE CALCULO ICMS", u"BASE_CALCULO_ICMS", 2.9, 46.8, 35, Alignment::Right, v);
    // The fund part is already taken off by the query: a VALOR_ICMS of 180 with a VALOR_FCP of 20
    // prints 160. The substitution amount is treated the same way with VALOR_FCPST.
    caixa(cab, u"VALOR DO ICMS", u"VALOR_ICMS", 40.7, 46.8, 35, Alignment::Right, v);
    caixa(cab, u"BASE DE CALCULO DE ICMS SUBSTITUIÇÂO", u"BASE_CALCULO_ICMS_ST", 79.9, 46.8, 40,
          Alignment::Right, v);
    caixa(cab, u"VALOR DO ICMS SUBSTITUIÇÂO", u"VALOR_ICMS_ST", 122.2, 46.8, 36, Alignment::Right, v);
    caixa(cab, u"VALOR TOTAL DOS PRODUTOS", u"TOTAL_PRODUTOS", 160.6, 46.8, 36, Alignment::Right, v);
    caixa(cab, u"VALOR DO FRETE", u"VALOR_FRETE", 2.9, 52.9, 28, Alignment::Right, v);
    caixa(cab, u"VALOR DO SEGURO", u"VALOR_SEGURO", 33.1, 52.9, 30, Alignment::Right, v);
    caixa(cab, u"DESCONTO", u"VALOR_DESCONTO", 65.1, 52.9, 29, Alignment::Right, v);
    caixa(cab, u"OUTRAS DESPESAS ACESSORIAS", u"DESPESAS_ACESSORIAS", 96.6, 52.9, 32, Alignment::Right, v);
    caixa(cab, u"VALOR IPI", u"VALOR_IPI", 131.0, 52.9, 28, Alignment::Right, v);
    caixa(cab, u"VALOR TOTAL DA NOTA", u"VALOR_TOTAL", 160.6, 52.9, 36, Alignment::Right, v);

    titulo(u"Transportador / Volumes Transportados"_s, 0.5, 57.4);
    caixa(cab, u"RAZÂO SOCIAL", u"XNOME_TRANS", 2.9, 63.8, 74);
    // The query translates only the codes 0, 1, 2 and 9. Any other code comes back null and leaves
    // the box empty.
    caixa(cab, u"FRETE POR CONTA", u"MODALIDADE_FRETES", 78.1, 63.8, 28, Alignment::Center);
    // Only a caption: no field of the query feeds this box, and the same goes for NUMERAÇÂO below.
    legenda(cab, u"CODIGO ANTT"_s, 108.0, 61.9, 19);
    caixa(cab, u"PLACA DO VEICULO", u"PLACA", 128.1, 63.8, 19);
    caixa(cab, u"UF", u"UF_PLACA", 148.2, 63.8, 10);
    caixa(cab, u"CNPJ / CPF", u"CPF_CNPJ_TRANSPORTADORA", 160.1, 63.8, 36, Alignment::Right);
    caixa(cab, u"ENDEREÇO", u"XENDER_TRANS", 2.9, 69.8, 90);
    caixa(cab, u"ENDEREÇO", u"XMUN_TRANS", 95.2, 70.1, 52);
    caixa(cab, u"UF", u"UF", 148.2, 69.8, 10);
    caixa(cab, u"INSCRIÇÂO ESTADUAL", u"IE_TRANS", 160.6, 69.8, 36, Alignment::Right);
    caixa(cab, u"QUANTIDADE", u"QUANTIDADE_VOLUMES", 2.9, 75.4, 28, Alignment::Right);
    caixa(cab, u"ESPECIE", u"ESPECIE_VOLUMES", 33.3, 75.4, 30);
    caixa(cab, u"MARCA", u"MARCA", 65.4, 75.4, 30);
    legenda(cab, u"NUMERAÇÂO"_s, 97.1, 74.1, 29);
    caixa(cab, u"PESO BRUTO", u"PESO_BRUTO", 128.3, 75.4, 30, Alignment::Right, QString::fromUtf16(Peso));
    caixa(cab, u"PESO LIQUIDO", u"PESO_LIQUIDO", 160.6, 75.4, 36, Alignment::Right, QString::fromUtf16(Peso));

    Band& rod = grupo.footer();
    rod.name = u"ppGroupFooterBand2"_s;
    legenda(rod, u"Dados Adicionais"_s, 0, 0, 60, 10).font = FonteRelatorio(10, false, true);
    legenda(rod, u"INFORMAÇÔES COMPLEMENTARES"_s, 3.2, 5.0, 90).font = FonteRelatorio(5, true, true);
    legenda(rod, u"RESERVADO AO FISCO"_s, 100.8, 5.0, 90).font = FonteRelatorio(5, true, true);
    // Both memos share one height and top, 8.2 + 30.7 = 38.9 mm, which stays inside the 41 mm
    // footer. Keep that sum below the footer height when changing either.
    for (const auto& [campo, x, w] : {std::tuple{u"INFORMACOES_COMPLEMENTARES"_s, 1.1, 95.0},
                                      std::tuple{u"INFORMACOES_ADICIONAIS_FISCO"_s, 99.0, 93.9}}) {
        auto& memo = rod.add<report::DataText>(u"ppDBMemo"_s + campo,
                                               {mmToUnits(x), mmToUnits(8.2), mmToUnits(w), mmToUnits(30.7)});
        memo.field = campo;
        memo.font = FonteRelatorio(7);
        // Long information wraps inside the box. Stretching is not switched on here, unlike the
        // item description.
        memo.wordWrap = true;
    }
}

// Nests the item table in the main detail band, so the table runs through the items of the
// document whose row is current.
void TDanfeConferencia::criaItens()
{
    Band& detalhe = Relatorio->addBand(BandType::Detail, u"ppDetailBand2"_s, mmToUnits(6.1));
    // The item query is opened just before the band prints, because the nested report reads it
    // while the band is being laid out.
    detalhe.beforePrint = [this](report::BandEvent&) { ppDetailBand2BeforePrint(); };
    auto& itens = detalhe.add<report::SubReport>(u"ppSubReportItens"_s,
                                                 {0, mmToUnits(0.8), mmToUnits(197.3), mmToUnits(5)});
    report::Report& sub = itens.report();
    sub.setSource(m_ppItem.get());
    Band& titulo = sub.addBand(BandType::Title, u"ppTitleBandItens"_s, mmToUnits(11.9));
    legenda(titulo, u"Dados do Produto/Serviço"_s, 0.3, 0.4, 80, 10).font = FonteRelatorio(10, false, true);
    // One entry describes both the heading and the value of a column, so the two cannot drift
    // apart. A null segunda means a heading of one line, and a null mascara prints the value
    // without a mask.
    struct Coluna {
        const char16_t* legenda;
        const char16_t* segunda;
        const char16_t* campo;
        double x, w;
        Alignment alinhamento;
        const char16_t* mascara;
    };
    // Positions and widths are in millimetres and must not overlap: CODIGO_PRODUTO ends at 14.3
    // and DESCRICAO starts at 15.9. The last column ends at 188.9 + 8.2 = 197.1, just inside the
    // 197.3 mm of the nested report.
    static const Coluna colunas[] = {
        {u"Cod. Prod.", u"Serviço", u"CODIGO_PRODUTO", 0.0, 14.3, Alignment::Right, nullptr},
        {u"Descriçao do Produto/Serviço", nullptr, u"DESCRICAO", 15.9, 46.6, Alignment::Left, nullptr},
        {u"NCM/SH", nullptr, u"NCM", 63.8, 11.5, Alignment::Right, nullptr},
        {u"CST", nullptr, u"CST_ICMS", 76.2, 6.5, Alignment::Right, nullptr},
        {u"CFOP", nullptr, u"CFOP", 83.6, 7.5, Alignment::Right, nullptr},
        {u"Unid.", nullptr, u"UNIDADE_MEDIDA", 91.8, 7.5, Alignment::Center, nullptr},
        {u"Qtd.", nullptr, u"QUANTIDADE", 100.0, 14.5, Alignment::Right, nullptr},
        {u"Vlr. Unit.", nullptr, u"VALOR_UNITARIO", 115.4, 14.0, Alignment::Right,
         u"#,0.000000;-#,0.0000000000"},
        {u"Vlr. Total", nullptr, u"TOTAL_ITEM", 130.4, 12.5, Alignment::Right, MascaraValorDanfe},
        {u"BC. ICMS", nullptr, u"BASE_CALCULO_ICMS", 143.4, 12.5, Alignment::Right, MascaraValorDanfe},
        {u"Vlr. ICMS", nullptr, u"VALOR_ICMS", 156.4, 12.5, Alignment::Right, MascaraValorDanfe},
        {u"Vlr. IPI", nullptr, u"VALOR_IPI", 169.6, 10.0, Alignment::Right, MascaraValorDanfe},
        {u"Aliq.", u"ICMS", u"ALIQUOTA_ICMS", 180.2, 8.2, Alignment::Right, MascaraValorDanfe},
        {u"Aliq.", u"IPI", u"ALIQUOTA_IPI", 188.9, 8.2, Alignment::Right, MascaraValorDanfe},
    };
    Band& linha = sub.addBand(BandType::Detail, u"ppDetailBandItens"_s, mmToUnits(2.9));
    for (const Coluna& c : colunas) {
        // The first heading line is at 6.0 mm and the optional second at 8.8 mm, so "Aliq." stands
        // over "ICMS" or "IPI" within the 11.9 mm title band.
        legenda(titulo, QString::fromUtf16(c.legenda), c.x, 6.0, c.w, 7).font = FonteRelatorio(7);
        if (c.segunda)
            legenda(titulo, QString::fromUtf16(c.segunda), c.x, 8.8, c.w, 7).font = FonteRelatorio(7);
        auto& d = dadoDanfe(linha, QString::fromUtf16(c.campo), c.x, 0, c.w, 7, c.alinhamento,
                            c.mascara ? QString::fromUtf16(c.mascara) : QString());
        // The view compares the characters. Comparing the two pointers would depend on whether
        // equal literals share one address.
        if (QStringView(c.campo) == u"DESCRICAO") {
            d.wordWrap = true;
            // With wrapping, a description wider than 46.6 mm continues on further lines, and
            // stretching lets the control grow to show them.
            d.stretch = true;
        }
    }
}

// Runs at the start of every generation, whether for printing or preview. The helper receives the
// image control created in criaCabecalho.
void TDanfeConferencia::RelatorioBeforePrint()
{
    CarregaLogotipoUmaVez(m_logo);
}

// Loads the duplicates of the document whose header is about to print, taking its key from the
// main query's current row. The main query must be open and positioned on that document.
void TDanfeConferencia::ppGroupHeaderBand2BeforePrint()
{
    // The order matters: close the previous document's rows, set the new key, then open. Without
    // the reopening, the nested report would repeat the duplicates of the document before.
    Q_DanfeConferenciaFatura->Close();
    Q_DanfeConferenciaFatura->ParamByName(u"id_nota_fiscal"_s)
        .SetValue(Q_DanfeConferencia->FieldByName(u"ID_NOTA_FISCAL"_s).Value());
    Q_DanfeConferenciaFatura->Open();
}

// Does the same for the items, but at the detail band, so it runs for each main row and not once
// per group header. It relies on the same current row, which keeps items and header on one
// document.
void TDanfeConferencia::ppDetailBand2BeforePrint()
{
    Q_DanfeConferenciaItem->Close();
    Q_DanfeConferenciaItem->ParamByName(u"id_nota_fiscal"_s)
        .SetValue(Q_DanfeConferencia->FieldByName(u"ID_NOTA_FISCAL"_s).Value());
    Q_DanfeConferenciaItem->Open();
}
