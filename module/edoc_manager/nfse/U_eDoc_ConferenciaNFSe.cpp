/*
 * Builds and prints the checking copy of service invoices as a banded A4 report. The constructor
 * sets the texts of three queries, wraps each in a row source and lays out the bands; no query is
 * opened there. abre() then opens the master query, whose documents are those listed in
 * KORDA.CLAUSULA_IN under key 5, and gera() or visualiza() runs the report. While it runs, band
 * events reopen the instalment and item queries for the current master row, so the layout, the
 * master's position and the two child queries have to stay in step.
 */
#include "module/edoc_manager/nfse/U_eDoc_ConferenciaNFSe.h"

#include "module/edoc_manager/prints/U_eDoc_DanfeConferencia.h"
#include "module/framework/U_Preview.h"
#include "module/framework/U_RelatorioAuxiliares.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/report/DatasetRowSource.h"
#include "platform/report/Generator.h"
#include "platform/report/Report.h"
#include "platform/rtl/FormatFloat.h"

#include <QSettings>

using namespace Qt::StringLiterals;

// The two city hall texts are read while the header is laid out, so a change shows only in an
// object built afterwards. The tax rate is read again on each abre().
const QString ConfiguracaoTituloPrefeituraNFSe = u"NFSe/ConferenciaTituloPrefeitura"_s;
const QString ConfiguracaoEnderecoPrefeituraNFSe = u"NFSe/ConferenciaEnderecoPrefeitura"_s;
const QString ConfiguracaoAliquotaTributosNFSe = u"NFSe/ConferenciaAliquotaTributos"_s;

namespace {

using report::Alignment;
using report::Band;
using report::BandType;
using report::mmToUnits;

// One row per document of key list 5: its service rows are summed in
// sub-queries, so a document whose services carry different ISS values
// still prints its items once. The view's amounts are texts with a point.
constexpr char16_t SqlConferenciaNFSe[] =
    u"SELECT N.ID_NOTA ID_NOTA_FISCAL, N.NOME_EMIT, N.FANTASIA_EMIT,\n"
    u"       N.CEP_EMIT || ' - ' || N.ENDERECO_EMIT || '. ' || N.NUMERO_EMIT || ' - ' || N.BAIRRO_EMIT "
    u"ENDERECO_REMETENTE,\n"
    u"       N.MUNICIPIO_EMIT || ' - ' || N.UF_EMIT MUNICIPIO_EMIT, 'Telefone: ' || N.TELEFONE_EMIT "
    u"FONE_EMITENTE,\n"
    u"       'Inscr. Estadual/RG: ' || N.IE_EMIT IE_EMIT, 'Email: ' || E.EMAIL EMAIL_EMIT,\n"
    u"       'CNPJ/CPF: ' || KORDA.FORMATA_CNPJ(N.CNPJ_EMIT) CNPJ_EMIT,\n"
    u"       'Incrição Municipal: ' || E.INSCRICAO_MUNICIPAL IM_EMIT,\n"
    u"       'Código Atividade: ' || NS.CODIGO_ATIVIDADE_SERVICO CODIGO_ATIVIDADE_EMIT,\n"
    u"       'Código: ' || N.NATUREZA_OPERACAO CODIGO_EMIT,\n"
    u"       N.NUMERO_DOCUMENTO, N.SERIE, N.CHAVE_ACESSO,\n"
    u"       TO_CHAR(TO_DATE(N.DATA_EMISSAO, 'YYYY-MM-DD'), 'DD/MM/YYYY') DATA_EMISSAO_NOTA,\n"
    u"       N.NOME_DEST, N.INSCRICAO_ESTADUAL_DEST, N.BAIRRO_DEST, N.CEP_DEST, N.MUNICIPIO_DEST, "
    u"N.UF_DEST,\n"
    u"       KORDA.FORMATA_CNPJ(N.CNPJ_CPF_DEST) CNPJ_CPF_DESTINATARIO,\n"
    u"       N.LOGRADOURO_DEST || ',' || N.NUMERO_DEST ENDERECO_DESTINATARIO,\n"
    u"       TO_NUMBER(NVL(N.VALOR_TOTAL, 0)) VALOR_TOTAL,\n"
    u"       KORDA.EXTENSO(TO_NUMBER(NVL(N.VALOR_TOTAL, 0))) VALOR_TOTAL_EXTENSO,\n"
    u"       N.INFORMACOES_COMPLEMENTARES,\n"
    u"       NVL((SELECT SUM(ROUND(I.TOTAL_ITEM * S.INSS / 100, 2)) FROM KORDA_NFE.ITEM_NOTA I\n"
    u"              JOIN KORDA_MAT.ITEM_NOTA_SERVICO S ON S.ID_ITEM_NOTA = I.ID_ITEM_NOTA\n"
    u"             WHERE I.ID_NOTA_FISCAL = N.ID_NOTA), 0) INSS,\n"
    u"       NVL((SELECT SUM(ROUND(I.TOTAL_ITEM * S.IRRF / 100, 2)) FROM KORDA_NFE.ITEM_NOTA I\n"
    u"              JOIN KORDA_MAT.ITEM_NOTA_SERVICO S ON S.ID_ITEM_NOTA = I.ID_ITEM_NOTA\n"
    u"             WHERE I.ID_NOTA_FISCAL = N.ID_NOTA), 0) IRRF,\n"
    u"       NVL((SELECT SUM(ROUND(I.TOTAL_ITEM * S.CSLL / 100, 2)) FROM KORDA_NFE.ITEM_NOTA I\n"
    u"              JOIN KORDA_MAT.ITEM_NOTA_SERVICO S ON S.ID_ITEM_NOTA = I.ID_ITEM_NOTA\n"
    u"             WHERE I.ID_NOTA_FISCAL = N.ID_NOTA), 0) CSLL,\n"
    u"       NVL((SELECT SUM(ROUND(S.BASE_CALCULO_PIS * S.ALIQUOTA_PERCENTUAL_PIS / 100, 2))\n"
    u"              FROM KORDA_NFE.ITEM_NOTA I\n"
    u"              JOIN KORDA_MAT.ITEM_NOTA_SERVICO S ON S.ID_ITEM_NOTA = I.ID_ITEM_NOTA\n"
    u"             WHERE I.ID_NOTA_FISCAL = N.ID_NOTA), 0) PIS,\n"
    u"       NVL((SELECT SUM(ROUND(S.BASE_CALCULO_COFINS * S.ALIQUOTA_PERCENTUAL_COFINS / 100, 2))\n"
    u"              FROM KORDA_NFE.ITEM_NOTA I\n"
    u"              JOIN KORDA_MAT.ITEM_NOTA_SERVICO S ON S.ID_ITEM_NOTA = I.ID_ITEM_NOTA\n"
    u"             WHERE I.ID_NOTA_FISCAL = N.ID_NOTA), 0) COFINS,\n"
    u"       (SELECT MAX(S.ALIQUOTA_ISSQN_NFE) FROM KORDA_NFE.ITEM_NOTA I\n"
    u"          JOIN KORDA_MAT.ITEM_NOTA_SERVICO S ON S.ID_ITEM_NOTA = I.ID_ITEM_NOTA\n"
    u"         WHERE I.ID_NOTA_FISCAL = N.ID_NOTA) || '%' ALIQUOTAISS,\n"
    u"       NVL((SELECT SUM(NVL(S.VALOR_ISSQN_NFE, 0)) FROM KORDA_NFE.ITEM_NOTA I\n"
    u"              JOIN KORDA_MAT.ITEM_NOTA_SERVICO S ON S.ID_ITEM_NOTA = I.ID_ITEM_NOTA\n"
    u"             WHERE I.ID_NOTA_FISCAL = N.ID_NOTA), 0) VALOR_ISSQN,\n"
    u"       TO_CHAR(NVL(NS.VALOR_TOTAL, TO_NUMBER(NVL(N.VALOR_TOTAL, 0))) / 100 * :ALIQUOTA) || :FONTE\n"
    u"         VALOR_APROX_TRIBUTOS,\n"
    u"       NF.SITUACAO\n"
    u"  FROM KORDA_NFE.VW_NFE2 N\n"
    u"  JOIN KORDA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = N.ID_NOTA\n"
    u"  JOIN KORDA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA\n"
    u"  LEFT JOIN KORDA_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = N.ID_NOTA\n"
    u" WHERE N.ID_NOTA IN (SELECT NUMERO FROM KORDA.CLAUSULA_IN WHERE CHAVE = 5)\n"
    u" ORDER BY N.ID_NOTA";

// The part before the semicolon formats positive amounts and zero, the part after it negative
// ones, which keep a minus sign: two decimals in both, with thousands grouped.
constexpr char16_t MascaraValorNFSe[] = u"#,0.00;-#,0.00";
// Money in cents, as every other amount of the copy.
constexpr char16_t Retido[] = u"#,0.00;-#,0.00";

// A value made only of spaces counts as not set and gives `padrao`. Any other value is returned as
// stored, outer spaces included.
QString configuracao(const QString& chave, const QString& padrao)
{
    const QString valor = QSettings().value(chave).toString();
    return valor.trimmed().isEmpty() ? padrao : valor;
}

double aliquotaTributos()
{
    bool ok = false;
    const double valor = QSettings().value(ConfiguracaoAliquotaTributosNFSe).toString().toDouble(&ok);
    return ok && valor >= 0 ? valor : 17.59;
}

// Position and width are in millimetres, but the height comes from the font size and is already in
// report units: 8 points give 8 * 1.5 + 2 = 14. The name takes the number of controls already in
// the band plus one, which keeps names distinct as long as controls are only added.
report::Label& rotulo(Band& b, const QString& texto, double x, double y, double w, double pontos = 8,
                      bool negrito = false, Alignment alinhamento = Alignment::Left)
{
    auto& l = b.add<report::Label>(u"ppLabel"_s + QString::number(b.controls().size() + 1),
                                   {mmToUnits(x), mmToUnits(y), mmToUnits(w), pontos * 1.5 + 2});
    l.text = texto;
    l.font = FonteRelatorio(pontos, negrito);
    l.alignment = alinhamento;
    return l;
}

// Same geometry as rotulo, but the text comes from the column `nome` of the row source the band
// prints from. The column name is part of the control's name, and the running number keeps two
// fields on the same column apart. An empty mask leaves the value without a format of its own.
report::DataText& campoNFSe(Band& b, const QString& nome, double x, double y, double w, double pontos = 8,
                            bool negrito = false, Alignment alinhamento = Alignment::Left,
                            const QString& mascara = {})
{
    auto& d = b.add<report::DataText>(u"ppDB"_s + nome + QString::number(b.controls().size() + 1),
                                      {mmToUnits(x), mmToUnits(y), mmToUnits(w), pontos * 1.5 + 2});
    d.field = nome;
    d.font = FonteRelatorio(pontos, negrito);
    d.alignment = alinhamento;
    d.mask = mascara;
    return d;
}

// All four measures are millimetres here, the height too, unlike the text helpers. Without `cinza`
// the control keeps its default brush.
report::ShapeControl& caixa(Band& b, double x, double y, double w, double h, bool cinza = false)
{
    auto& s = b.add<report::ShapeControl>(u"ppShape"_s + QString::number(b.controls().size() + 1),
                                          {mmToUnits(x), mmToUnits(y), mmToUnits(w), mmToUnits(h)});
    if (cinza)
        s.brush = QColor(Qt::lightGray);
    return s;
}

} // namespace

// The order matters: the row sources refer to the queries, the bands take the row sources, and the
// footer needs the group that criaGrupo stores. The queries have to live as long as the row
// sources, which hold no copy of them.
TRelatorioNFSe::TRelatorioNFSe(db::Database* banco)
    : Q_DanfeConferenciaNFSe(std::make_unique<db::Query>(banco))
    , Q_DanfeConferenciaItem(std::make_unique<db::Query>(banco))
    , Q_DanfeConferenciaFatura(std::make_unique<db::Query>(banco))
    , RelatorioNFSe(std::make_unique<report::Report>())
{
    Q_DanfeConferenciaNFSe->SQL.SetText(QString::fromUtf16(SqlConferenciaNFSe));
    Q_DanfeConferenciaItem->SQL.SetText(SqlDanfeConferenciaItem());
    Q_DanfeConferenciaFatura->SQL.SetText(SqlDanfeConferenciaFatura());
    m_ppDanfeNFSe = std::make_unique<report::DatasetRowSource>(*Q_DanfeConferenciaNFSe);
    m_ppItem = std::make_unique<report::DatasetRowSource>(*Q_DanfeConferenciaItem);
    m_ppFatura = std::make_unique<report::DatasetRowSource>(*Q_DanfeConferenciaFatura);

    RelatorioNFSe->name = u"RelatorioNFSe"_s;
    RelatorioNFSe->title = u"NFS-e de Conferência"_s;
    RelatorioNFSe->page.paper = QPageSize::A4;
    RelatorioNFSe->page.orientation = report::Orientation::Portrait;
    // The margins fix the usable width: 210 - 2 * 6.35 = 197.3 mm, the width given to both
    // sub-reports. The frames start at 0.5 and end at about 196 mm, so they stay inside it.
    RelatorioNFSe->page.leftMargin = RelatorioNFSe->page.topMargin = mmToUnits(6.35);
    RelatorioNFSe->page.rightMargin = RelatorioNFSe->page.bottomMargin = mmToUnits(6.35);
    RelatorioNFSe->font = FonteRelatorio(8);
    RelatorioNFSe->setSource(m_ppDanfeNFSe.get());
    // The events capture `this`, so the report must not run after this object is gone.
    RelatorioNFSe->beforePrint = [this](report::Report&) { RelatorioNFSeBeforePrint(); };
    criaCabecalho();
    criaGrupo();
    criaItens();
    criaRodape();
}

// Defined here, where the types held by the unique_ptr members are complete, as their deletion
// requires.
TRelatorioNFSe::~TRelatorioNFSe() = default;

// Key 5 of KORDA.CLAUSULA_IN must already hold the note ids, visible to this connection. False
// means that none of them was found and there is nothing to print. Calling it again closes the
// query first, so a new list or rate is picked up.
bool TRelatorioNFSe::abre()
{
    // Read once, so the amount calculated by the query and the percentage printed beside it come
    // from the same rate. With 17.59 and a total of 200, the query calculates 200 / 100 * 17.59 =
    // 35.18 and appends the rate in brackets.
    const double aliquota = aliquotaTributos();
    Q_DanfeConferenciaNFSe->Close();
    Q_DanfeConferenciaNFSe->ParamByName(u"ALIQUOTA"_s).SetAsFloat(aliquota);
    Q_DanfeConferenciaNFSe->ParamByName(u"FONTE"_s)
        .SetAsString(u" ("_s + rtl::FormatFloat(u"0.00"_s, aliquota) + u"%) Fonte IBPT"_s);
    Q_DanfeConferenciaNFSe->Open();
    return !Q_DanfeConferenciaNFSe->IsEmpty();
}

// Expects abre() to have opened the master query. The instalments and items are opened by the band
// events during the run.
report::Document TRelatorioNFSe::gera()
{
    return report::generate(*RelatorioNFSe);
}

// The preview works on this object's own report and queries, not on a finished document, so they
// must stay alive until Execute returns.
void TRelatorioNFSe::visualiza(QWidget* dono)
{
    TF_Preview preview(dono);
    preview.Execute(*RelatorioNFSe);
}

void TRelatorioNFSe::criaCabecalho()
{
    // The lowest frame ends at 45.5 + 13.2 = 58.7 mm, just inside the band's 59.3. Moving anything
    // further down needs a taller band.
    Band& cab = RelatorioNFSe->addBand(BandType::PageHeader, u"ppHeaderBand9"_s, mmToUnits(59.3));
    caixa(cab, 0.5, 3.7, 85.5, 41.0);
    // Only the empty frame is made here. The pointer is kept because the picture is loaded when
    // the report starts to print.
    ppImage5 = &cab.add<report::ImageControl>(
        u"ppImage5"_s, {mmToUnits(1.6), mmToUnits(4.5), mmToUnits(83.3), mmToUnits(39.4)});
    ppImage5->mode = report::ImageMode::Stretch;

    struct Celula {
        const char16_t* legenda;
        const char16_t* campo;
        double x, w, xLegenda, xCampo, pontos;
    };
    // Each entry gives a caption and a field in one frame, measured in millimetres. The RPS number
    // and the invoice number both print NUMERO_DOCUMENTO.
    for (const Celula& c :
         {Celula{u"Número RPS:", u"NUMERO_DOCUMENTO", 86.8, 27.5, 88.4, 90.0, 10},
          Celula{u"Número Nota Fiscal:", u"NUMERO_DOCUMENTO", 114.0, 27.5, 115.9, 117.2, 10},
          Celula{u"Data Emissão:", u"DATA_EMISSAO_NOTA", 141.3, 27.8, 142.1, 142.1, 8},
          Celula{u"Chave:", u"CHAVE_ACESSO", 168.8, 27.3, 169.9, 169.3, 8}}) {
        caixa(cab, c.x, 3.7, c.w, 9.0);
        rotulo(cab, QString::fromUtf16(c.legenda), c.xLegenda, 4.0, c.w - 2, 7);
        campoNFSe(cab, QString::fromUtf16(c.campo), c.xCampo, 7.9, c.w - 2.5, c.pontos, false,
                  Alignment::Right);
    }
    caixa(cab, 86.8, 12.7, 109.3, 32.0);
    campoNFSe(cab, u"NOME_EMIT"_s, 89.4, 13.2, 101.6, 10, true);
    campoNFSe(cab, u"ENDERECO_REMETENTE"_s, 89.4, 19.1, 101.6, 8, true);
    campoNFSe(cab, u"MUNICIPIO_EMIT"_s, 89.4, 23.3, 101.6, 8, true);
    campoNFSe(cab, u"CNPJ_EMIT"_s, 89.4, 27.5, 48.3);
    campoNFSe(cab, u"IE_EMIT"_s, 142.6, 27.5, 48.3);
    campoNFSe(cab, u"EMAIL_EMIT"_s, 89.4, 31.8, 101.6);
    campoNFSe(cab, u"FONE_EMITENTE"_s, 89.7, 35.7, 48.3);
    campoNFSe(cab, u"IM_EMIT"_s, 142.6, 35.7, 48.3);
    campoNFSe(cab, u"CODIGO_ATIVIDADE_EMIT"_s, 89.7, 39.7, 48.3);
    campoNFSe(cab, u"CODIGO_EMIT"_s, 142.6, 39.7, 48.3);
    caixa(cab, 0.5, 45.5, 195.5, 13.2);
    rotulo(cab,
           configuracao(ConfiguracaoTituloPrefeituraNFSe,
                        u"PREFEITURA MUNICIPAL DE BIRIGUI - Nota Fiscal de Serviços Eletrônicos - NFS-e"_s),
           36.5, 48.4, 150, 10);
    rotulo(cab,
           configuracao(ConfiguracaoEnderecoPrefeituraNFSe,
                        u"16200-029 - R OSWALDO CRUZ, 146 - CENTRO BIRIGUI - SP"_s),
           36.2, 53.7, 150);
}

void TRelatorioNFSe::criaGrupo()
{
    // A new group starts when ID_NOTA_FISCAL changes. The master query returns its rows ordered by
    // that id, so a document's group is not split, and newPage starts each one on its own page.
    // The header is exactly as tall as its lowest frame: 36.8 + 9.0 = 45.8 mm.
    report::Group& grupo =
        RelatorioNFSe->addGroup(u"ppGroup9"_s, u"ID_NOTA_FISCAL"_s, mmToUnits(45.8), mmToUnits(24.6));
    grupo.newPage = true;
    // Kept for criaRodape, which fills the footer of this same group.
    m_grupo = &grupo;
    Band& cab = grupo.header();
    cab.name = u"ppGroupHeaderBand9"_s;
    // The instalment query has to be on the current document before the sub-report below reads its
    // first row, so it is opened in this event.
    cab.beforePrint = [this](report::BandEvent&) { ppGroupHeaderBand9BeforePrint(); };

    // One framed row per instalment; the taker's block follows them.
    auto& faturas = cab.add<report::SubReport>(u"ppSubReportFaturaNFSe"_s,
                                               {0, mmToUnits(0.5), mmToUnits(197.3), mmToUnits(5.6)});
    report::Report& sub = faturas.report();
    sub.setSource(m_ppFatura.get());
    Band& linha = sub.addBand(BandType::Detail, u"ppDetailBandFaturaNFSe"_s, mmToUnits(12.4));
    // Neighbouring frames overlap slightly so that their borders read as one line: the first ends
    // at 0.5 + 35.6 = 36.1 and the second starts at 35.7. The last ends at 126.7 + 69.3 = 196.0,
    // in line with the taker's frame.
    for (const auto& [x, w] : {std::pair{0.5, 35.6}, {35.7, 45.7}, {81.2, 45.7}, {126.7, 69.3}})
        caixa(linha, x, 0.8, w, 11.1);
    rotulo(linha, u"Nota Fiscal"_s, 2.9, 2.1, 30, 12, true);
    rotulo(linha, u"Fatura Nro"_s, 37.6, 2.1, 40);
    rotulo(linha, u"Valor R$"_s, 84.4, 2.1, 40);
    rotulo(linha, u"Vencimento"_s, 128.6, 2.1, 60);
    campoNFSe(linha, u"NDUP"_s, 48.2, 6.6, 20.4, 8, false, Alignment::Right);
    campoNFSe(linha, u"VDUP"_s, 95.8, 6.6, 25.9, 8, false, Alignment::Right,
              QString::fromUtf16(MascaraValorNFSe));
    campoNFSe(linha, u"DATA_VENCIMENTO"_s, 140.0, 6.6, 40);

    caixa(cab, 0.5, 6.6, 195.5, 28.8);
    caixa(cab, 0.5, 6.6, 195.5, 6.1, true);
    rotulo(cab, u"Dados do Tomador de Serviço"_s, 63.0, 7.1, 80, 11, true);
    // Captions of the left column, right-aligned to end at 3.4 + 22.5 = 25.9 mm, just before the
    // values at 27.5.
    auto linhaTomador = [&](const char16_t* legenda, double y) {
        rotulo(cab, QString::fromUtf16(legenda), 3.4, y, 22.5, 8, false, Alignment::Right);
    };
    linhaTomador(u"Nome", 14.3);
    campoNFSe(cab, u"NOME_DEST"_s, 27.5, 14.0, 139.4, 8, true);
    linhaTomador(u"CEP-Endereço", 18.0);
    // The backslashes make the point and the hyphen literal characters, and the 0 in the second
    // part says that the data comes without them: 12345678 prints as 12.345-678.
    campoNFSe(cab, u"CEP_DEST"_s, 27.5, 18.0, 17, 8, true).mask = u"00\\.000\\-000;0;"_s;
    campoNFSe(cab, u"ENDERECO_DESTINATARIO"_s, 45.5, 18.0, 120, 8, true);
    linhaTomador(u"Bairro", 22.0);
    campoNFSe(cab, u"BAIRRO_DEST"_s, 27.5, 22.0, 37, 8, true);
    rotulo(cab, u"Cidade"_s, 65.6, 22.0, 11);
    campoNFSe(cab, u"MUNICIPIO_DEST"_s, 77.0, 22.0, 74, 8, true);
    rotulo(cab, u"Estado"_s, 152.1, 22.0, 10);
    campoNFSe(cab, u"UF_DEST"_s, 162.2, 22.0, 10, 8, true);
    linhaTomador(u"CNPJ/CPF", 25.7);
    campoNFSe(cab, u"CNPJ_CPF_DESTINATARIO"_s, 27.5, 25.7, 37, 8, true);
    rotulo(cab, u"Incrição Estadual"_s, 65.9, 25.7, 23);
    campoNFSe(cab, u"INSCRICAO_ESTADUAL_DEST"_s, 89.4, 25.7, 60, 8, true);
    linhaTomador(u"End. p/ cobrança", 29.6);
    // The billing address repeats the taker's address, from the same column.
    campoNFSe(cab, u"ENDERECO_DESTINATARIO"_s, 27.5, 29.6, 139.4, 8, true);
    caixa(cab, 0.5, 36.8, 27.5, 9.0);
    rotulo(cab, u"Valor por"_s, 5.3, 37.4, 18, 10, true, Alignment::Center);
    rotulo(cab, u"extenso"_s, 5.3, 40.8, 18, 10, true, Alignment::Center);
    caixa(cab, 27.8, 36.8, 168.3, 9.0);
    campoNFSe(cab, u"VALOR_TOTAL_EXTENSO"_s, 30.2, 37.9, 164);
}

void TRelatorioNFSe::criaItens()
{
    // The master's detail band holds nothing but the item sub-report. Since the master query gives
    // one row per document, it prints once in each group.
    Band& detalhe = RelatorioNFSe->addBand(BandType::Detail, u"ppDetailBand19"_s, mmToUnits(6.1));
    detalhe.beforePrint = [this](report::BandEvent&) { ppDetailBand19BeforePrint(); };
    auto& itens = detalhe.add<report::SubReport>(u"ppSubReportItensNFSe"_s,
                                                 {0, mmToUnits(0.8), mmToUnits(197.3), mmToUnits(5)});
    report::Report& sub = itens.report();
    sub.setSource(m_ppItem.get());
    // The title prints once above the items of a document, the detail once per item and the
    // summary once after the last.
    Band& titulo = sub.addBand(BandType::Title, u"ppTitleBandItensNFSe"_s, mmToUnits(6.1));
    caixa(titulo, 0.5, 0.0, 195.5, 6.1, true);
    rotulo(titulo, u"Qtd"_s, 4.8, 0.8, 6.1, 10, true, Alignment::Right);
    rotulo(titulo, u"Un"_s, 14.0, 0.8, 8, 10, true);
    rotulo(titulo, u"Discriminação dos Serviços"_s, 22.9, 0.8, 100, 10, true);
    rotulo(titulo, u"Valor"_s, 152.4, 0.8, 17.8, 10, true, Alignment::Right);
    rotulo(titulo, u"Valor Total"_s, 173.9, 0.8, 18.5, 10, true, Alignment::Right);

    Band& linha = sub.addBand(BandType::Detail, u"ppDetailBandItensNFSe"_s, mmToUnits(3.7));
    // Only the side lines are drawn, so consecutive rows join into one open column. Stretch lets
    // them follow a row that grows with its description.
    auto& borda = linha.add<report::ShapeControl>(u"ppShapeBordas"_s,
                                                  {mmToUnits(0.5), 0, mmToUnits(195.3), mmToUnits(3.7)});
    borda.shape = report::ShapeKind::LeftAndRight;
    borda.stretch = true;
    campoNFSe(linha, u"QUANTIDADE"_s, 0.3, 0.3, 10.6, 8, false, Alignment::Right, u"#,###0.000"_s);
    campoNFSe(linha, u"UNIDADE_MEDIDA"_s, 14.0, 0.3, 5.8, 8, false, Alignment::Center);
    // A long description wraps inside 124.9 mm and makes the row taller than its 3.7 mm instead of
    // being cut.
    auto& descricao = campoNFSe(linha, u"DESCRICAO"_s, 22.8, 0.3, 124.9);
    descricao.wordWrap = true;
    descricao.stretch = true;
    campoNFSe(linha, u"VALOR_UNITARIO"_s, 152.4, 0.3, 17.8, 8, false, Alignment::Right,
              QString::fromUtf16(MascaraValorNFSe));
    campoNFSe(linha, u"TOTAL_ITEM"_s, 173.8, 0.3, 18.5, 8, false, Alignment::Right,
              QString::fromUtf16(MascaraValorNFSe));

    // The approximate taxes are the master's, in the space after the items.
    Band& resumo = sub.addBand(BandType::Summary, u"ppSummaryBandItensNFSe"_s, mmToUnits(87.0));
    auto& lados = resumo.add<report::ShapeControl>(u"ppShapeResumo"_s,
                                                   {mmToUnits(0.5), 0, mmToUnits(195.3), mmToUnits(86.4)});
    lados.shape = report::ShapeKind::LeftAndRight;
    auto& fundo = resumo.add<report::ShapeControl>(u"ppLineResumo"_s,
                                                   {mmToUnits(0.5), mmToUnits(85.9), mmToUnits(195.5), 1});
    fundo.shape = report::ShapeKind::HorizontalLine;
    rotulo(resumo, u"Valor Aprox. Tributos: R$"_s, 5.6, 2.9, 32, 7, true);
    // Filled from the master row before the items print.
    m_tributos = &resumo.add<report::Label>(u"ppDBTextTributos"_s,
                                            {mmToUnits(37.8), mmToUnits(2.9), mmToUnits(120), 7 * 1.5 + 2});
    m_tributos->font = FonteRelatorio(7, true);
}

void TRelatorioNFSe::criaRodape()
{
    // Needs the group stored by criaGrupo, so it must run after it. The totals are columns of the
    // master row, not sums made by the report.
    Band& rod = m_grupo->footer();
    rod.name = u"ppGroupFooterBand9"_s;
    caixa(rod, 0.5, 0.3, 127.0, 11.9);
    rotulo(rod, u"Observação:"_s, 4.5, 1.3, 16);
    auto& obs = campoNFSe(rod, u"INFORMACOES_COMPLEMENTARES"_s, 21.4, 1.3, 105.0);
    // Replaces the one-line height set by campoNFSe. The field wraps but does not stretch, so the
    // text has 10.1 mm to fit in and the boxes below keep their place.
    obs.height = mmToUnits(10.1);
    obs.wordWrap = true;
    caixa(rod, 127.3, 0.3, 68.8, 11.9);
    rotulo(rod, u"Total dos Serviços"_s, 134.6, 1.3, 25.4, 7, false, Alignment::Right);
    campoNFSe(rod, u"VALOR_TOTAL"_s, 165.9, 1.1, 29.1, 7, false, Alignment::Right,
              QString::fromUtf16(MascaraValorNFSe));
    rotulo(rod, u"Total de Deduções"_s, 134.6, 4.8, 25.4, 7, false, Alignment::Right);
    rotulo(rod, u"ISS SEM RETENÇÃO"_s, 134.6, 8.7, 25.4, 7, false, Alignment::Right);
    campoNFSe(rod, u"ALIQUOTAISS"_s, 163.0, 8.7, 12.7, 7, false, Alignment::Right);
    campoNFSe(rod, u"VALOR_ISSQN"_s, 177.8, 8.7, 16.4, 7, false, Alignment::Right, u"#,0.00"_s);
    caixa(rod, 0.5, 11.9, 170.4, 3.4, true);
    rotulo(rod, u"Total da Nota"_s, 3.2, 12.0, 30, 8, true);
    rotulo(rod, u"RETENÇÕES"_s, 76.2, 12.0, 30, 8, true);
    caixa(rod, 170.7, 11.9, 25.4, 3.4, true);
    rotulo(rod, u"Total Líquido"_s, 172.8, 12.0, 22, 8, true);
    caixa(rod, 0.5, 15.1, 25.2, 7.4);
    campoNFSe(rod, u"VALOR_TOTAL"_s, 1.9, 18.0, 22.9, 8, false, Alignment::Right,
              QString::fromUtf16(MascaraValorNFSe));
    // Each box shows its own heading's value; no ISS is withheld (IssRetido 2).
    struct Retencao {
        const char16_t* titulo;
        const char16_t* campo;
        double x, w;
    };
    // The boxes stand edge to edge: 25.7 + 24.0 = 49.7 starts IRRF, and 146.1 + 24.6 = 170.7 is
    // where the net total's box starts. Changing one width means moving all that follow. A null
    // `campo` marks the box without a column, which prints a fixed "0,00".
    for (const Retencao& r :
         {Retencao{u"ISS", nullptr, 25.7, 24.0}, Retencao{u"IRRF", u"IRRF", 49.7, 24.1},
          Retencao{u"PIS", u"PIS", 73.8, 24.1}, Retencao{u"COFINS", u"COFINS", 97.9, 24.1},
          Retencao{u"CSLL", u"CSLL", 122.0, 24.1}, Retencao{u"INSS", u"INSS", 146.1, 24.6}}) {
        caixa(rod, r.x, 15.1, r.w, 7.4);
        rotulo(rod, QString::fromUtf16(r.titulo), r.x + 1.4, 15.6, 20, 7);
        if (r.campo)
            campoNFSe(rod, QString::fromUtf16(r.campo), r.x + 4.8, 18.0, 17.8, 8, false, Alignment::Right,
                      QString::fromUtf16(Retido));
        else
            rotulo(rod, u"0,00"_s, r.x + 3.7, 18.0, 17.8, 8, false, Alignment::Right);
    }
    caixa(rod, 170.7, 15.1, 25.4, 7.4);
    campoNFSe(rod, u"VALOR_TOTAL"_s, 172.5, 18.0, 22.8, 8, false, Alignment::Right,
              QString::fromUtf16(MascaraValorNFSe));
}

// Runs at the start of a print, so building the object does not load the logo.
void TRelatorioNFSe::RelatorioNFSeBeforePrint()
{
    CarregaLogotipoUmaVez(ppImage5);
}

// Closing first lets the parameter take the id of the document now being printed; without this,
// the second document would show the first one's instalments. The id is passed on as the field's
// own value, with no conversion to text.
void TRelatorioNFSe::ppGroupHeaderBand9BeforePrint()
{
    Q_DanfeConferenciaFatura->Close();
    Q_DanfeConferenciaFatura->ParamByName(u"id_nota_fiscal"_s)
        .SetValue(Q_DanfeConferenciaNFSe->FieldByName(u"ID_NOTA_FISCAL"_s).Value());
    Q_DanfeConferenciaFatura->Open();
}

// Does for the items what the group header event does for the instalments, and must finish before
// the sub-report in this band starts.
void TRelatorioNFSe::ppDetailBand19BeforePrint()
{
    Q_DanfeConferenciaItem->Close();
    Q_DanfeConferenciaItem->ParamByName(u"id_nota_fiscal"_s)
        .SetValue(Q_DanfeConferenciaNFSe->FieldByName(u"ID_NOTA_FISCAL"_s).Value());
    Q_DanfeConferenciaItem->Open();
    // Copied while the master stands on this document; the label then keeps the text until the
    // summary band prints after the last item.
    m_tributos->text = Q_DanfeConferenciaNFSe->FieldByName(u"VALOR_APROX_TRIBUTOS"_s).AsString();
}
