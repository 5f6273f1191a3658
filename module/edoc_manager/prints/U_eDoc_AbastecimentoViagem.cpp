/*
 * Prints the fuel orders of a trip as half-sheet forms, either straight to the printer or in a
 * preview window. The constructor sets the query, wraps it in a row source and lets criaRelatorio
 * lay out the report, so the source must exist before the layout. Opening the query waits until
 * previewAbastecimentoViagem, and the rows depend on key list 5 in KORDA.CLAUSULA_IN, which must
 * be filled by then. duasOrdensPorPagina, when wanted, has to be called before printing. While
 * printing, callbacks load the logo and switch the cut line for each order.
 */
#include "module/edoc_manager/prints/U_eDoc_AbastecimentoViagem.h"

#include "module/framework/U_Preview.h"
#include "module/framework/U_RotinasGlobais.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Controls.h"
#include "platform/report/DatasetRowSource.h"
#include "platform/report/Generator.h"
#include "platform/report/Report.h"
#include "platform/report/Units.h"
#include "platform/ui/Dialogs.h"

#include <QImage>

namespace abastecimento_viagem {

// One row per open fuel order of the trips holding a CT-e of key list 5, in
// order-number order; PAG_PAR_IMPAR is 1 for the 1st, 3rd, ... order.
constexpr char16_t CTE_Viagem_Abastecimento[] =
    u"SELECT X.*, MOD(ROWNUM, 2) PAG_PAR_IMPAR FROM (\n"
    u"SELECT DISTINCT EM.NOME RAZAO_SOCIAL_EMITENTE,\n"
    u"       'CNPJ: ' || KORDA.FORMATA_CNPJ(EM.CPF_CNPJ) || ' ' || 'Insc. Estadual: ' ||\n"
    u"         KORDA.FORMATA_RG_INSCRICAO(EM.RG_INSCRICAO, EM.TIPO_ENTIDADE, EM.UF) "
    u"P_CNPJ_INSCRICAO_EMITENTE,\n"
    u"       EM.ENDERECO || NVL2(EM.NUMERO, ', ' || EM.NUMERO, '') || ', ' || EM.BAIRRO || ', ' || EM.CIDADE "
    u"||\n"
    u"         ' - ' || EM.UF || '.' P_ENDERECO_EMITENTE,\n"
    u"       'Fone: ' || EM.TELEFONE P_FONE_EMITENTE,\n"
    u"       VA.CODIGO_ORDEM_ABASTECIMENTO, SYSDATE DATA,\n"
    u"       F.RAZAO_SOCIAL RAZAO_SOCIAL_FORNECEDOR, F.CIDADE || ' - ' || F.UF CIDADE_UF_FORNECEDOR,\n"
    u"       EQ.PLACA NUMERO_PLACA, FM.NOME NOME_MOTORISTA, KORDA.FORMATA_CPF(EFM.CPF_CNPJ) CPF_MOTORISTA,\n"
    u"       CASE WHEN VA.COMPLETAR_TANQUE = 1 THEN 'COMPLETAR O TANQUE'\n"
    u"            ELSE VA.QUANTIDADE || ' LITROS' END QUANTIDADE,\n"
    u"       MT.NOME DESCRICAO_COMBUSTIVEL,\n"
    u"       'Motorista: ' || FM.NOME DESC_NOME_MOTORISTA,\n"
    u"       'CPF: ' || KORDA.FORMATA_CPF(EFM.CPF_CNPJ) DESC_CPF_MOTORISTA,\n"
    u"       GE.NOME NOME_GERENTE\n"
    u"  FROM KORDA_FIS.CTE_VIAGEM_ABASTECIMENTO VA\n"
    u"  JOIN KORDA_FIS.CTE_VIAGEM V ON V.ID_CTE_VIAGEM = VA.ID_CTE_VIAGEM\n"
    u"  JOIN KORDA_FIS.CTE_VIAGEM_PEDIDO VP ON VP.ID_CTE_VIAGEM = V.ID_CTE_VIAGEM\n"
    u"  JOIN KORDA_FIS.CTE C ON C.ID_CTE = VP.ID_CTE\n"
    u"  JOIN KORDA_FIS.CATEGORIA_CTE CAT ON CAT.ID_CATEGORIA_CTE = C.ID_CATEGORIA_CTE AND "
    u"CAT.DOCUMENTO_MANUAL = 0\n"
    u"  JOIN KORDA_FRO.EQUIPAMENTO EQ ON EQ.ID_EQUIPAMENTO = V.CODIGO_VEICULO\n"
    u"  LEFT JOIN KORDA_FIS.BEM B ON B.ID_BEM = EQ.ID_BEM\n"
    u"  LEFT JOIN KORDA_MAT.MATERIAL MT ON MT.CODIGO_MATERIAL = EQ.CODIGO_MATERIAL\n"
    u"  JOIN KORDA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = VA.CODIGO_FORNECEDOR\n"
    u"  JOIN KORDA_VEN.ENTIDADE EM ON EM.ID_ENTIDADE = V.EMITENTE_ID_ENTIDADE\n"
    u"  LEFT JOIN KORDA_VEN.ENTIDADE GE ON GE.ID_ENTIDADE = VP.GERENTE_ID_ENTIDADE\n"
    u"  LEFT JOIN KORDA_FIS.CTE_VIAGEM_MOTORISTA VM ON VM.ID_CTE_VIAGEM_MOTORISTA =\n"
    u"       (SELECT MIN(VM2.ID_CTE_VIAGEM_MOTORISTA) FROM KORDA_FIS.CTE_VIAGEM_MOTORISTA VM2\n"
    u"         WHERE VM2.ID_CTE_VIAGEM = V.ID_CTE_VIAGEM)\n"
    u"  LEFT JOIN KORDA_RH.FUNCIONARIO FM ON FM.CODIGO_FUNCIONARIO = VM.CODIGO_FUNCIONARIO\n"
    u"  LEFT JOIN KORDA_VEN.ENTIDADE EFM ON EFM.ID_ENTIDADE = FM.ID_ENTIDADE\n"
    u" WHERE V.ID_CTE_VIAGEM IN (SELECT VP2.ID_CTE_VIAGEM FROM KORDA_FIS.CTE_VIAGEM_PEDIDO VP2\n"
    u"                            WHERE VP2.ID_CTE IN (SELECT NUMERO FROM KORDA.CLAUSULA_IN WHERE CHAVE = "
    u"5))\n"
    u"   AND VA.DATA_CANCELAMENTO IS NULL AND VA.USUARIO_CANCELAMENTO IS NULL\n"
    u"   AND VA.SEQUENCIAL_NOTA_ENTRADA IS NULL\n"
    u" ORDER BY VA.CODIGO_ORDEM_ABASTECIMENTO) X";

using report::mmToUnits;

// Lets the layout be written in millimetres; the report itself works in its own units.
QRectF mm(double x, double y, double w, double h)
{
    return {mmToUnits(x), mmToUnits(y), mmToUnits(w), mmToUnits(h)};
}

QFont fonte(double pontos, bool negrito = false, bool italico = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    f.setItalic(italico);
    return f;
}

// Adds controls to one band and numbers them. It keeps a reference to the band, so it serves only
// while the report is being built.
struct Pagina {
    report::Band& banda;
    int n = 0;

    // The counter goes up before use, so names start at ppAbastecimento1 and do not repeat within
    // the page. Adding a control in the middle renumbers those after it, so code should not look
    // controls up by these names; the ones needed later are kept as named members.
    QString nome() { return QStringLiteral("ppAbastecimento%1").arg(++n); }
    report::ShapeControl& linha(double x, double y, double w, double h, bool vertical = false)
    {
        auto& l = banda.add<report::ShapeControl>(nome(), mm(x, y, w, h));
        l.shape = vertical ? report::ShapeKind::VerticalLine : report::ShapeKind::HorizontalLine;
        return l;
    }
    void rotulo(const QString& texto, double x, double y, double w, double h, const QFont& f,
                report::Alignment a = report::Alignment::Left)
    {
        auto& l = banda.add<report::Label>(nome(), mm(x, y, w, h));
        l.text = texto;
        l.font = f;
        l.alignment = a;
        l.shrinkToFit = true;
    }
    // A caption right-aligned against its value, free to grow left down to
    // `esquerda` (the frame's inside): the value keeps its place.
    void legenda(const QString& texto, double esquerda, double x, double y, double w)
    {
        // The right edge x + w is held while the left one moves out to esquerda. For "POSTO:" at
        // 13.8 with width 11.6, the box runs from 0.8 with width 24.6 and still ends at 25.4, just
        // before the value at 26.7.
        rotulo(texto, esquerda, y, x + w - esquerda, 4.0, fonte(9), report::Alignment::Right);
    }
    report::DataText& campo(const char* campo, double x, double y, double w, double h, const QFont& f,
                            report::Alignment a = report::Alignment::Left)
    {
        auto& d = banda.add<report::DataText>(nome(), mm(x, y, w, h));
        // Must be the name of a column of the query, as the text is taken from the row by this
        // name.
        d.field = QString::fromLatin1(campo);
        d.font = f;
        d.alignment = a;
        d.shrinkToFit = true;
        return d;
    }
};

} // namespace abastecimento_viagem

TAbastecimentoViagem::TAbastecimentoViagem(db::Database* banco)
    : m_Q_CTE_Viagem_Abastecimento(std::make_unique<db::Query>(banco))
{
    // A trip with several CT-es repeats its orders in the join, and DISTINCT folds the equal rows.
    // The MIN subquery takes a single driver per trip, the one of lowest id, as two drivers would
    // double the order. ROWNUM is read outside the sorted subquery, so the odd and even marks
    // follow the order numbers.
    m_Q_CTE_Viagem_Abastecimento->SQL.SetText(
        QString::fromUtf16(abastecimento_viagem::CTE_Viagem_Abastecimento));
    m_fonte = std::make_unique<report::DatasetRowSource>(*m_Q_CTE_Viagem_Abastecimento);
    // The server's date and time.
    m_fonte->setDateFields({QStringLiteral("DATA")});
    criaRelatorio();
}

// Destroying the unique_ptr members needs the complete query, source and report types, which are
// included here.
TAbastecimentoViagem::~TAbastecimentoViagem() = default;

void TAbastecimentoViagem::criaRelatorio()
{
    using A = report::Alignment;
    using abastecimento_viagem::fonte;
    m_ppRViagemAbastecimento = std::make_unique<report::Report>();
    report::Report& r = *m_ppRViagemAbastecimento;
    r.name = QStringLiteral("ppRViagemAbastecimento");
    r.page.paper = QPageSize::Custom;
    // Half an A4 sheet: 297 / 2 = 148.5 mm.
    r.page.customSizeMm = QSizeF(210.0, 148.5);
    // The margins leave 210 - 2 x 6.35 = 197.3 mm of width and 148.5 - 12.7 = 135.8 mm of height.
    // These are the frame's width and the detail band's height below, so a change of margin or
    // paper means changing both.
    r.page.leftMargin = r.page.rightMargin = r.page.topMargin = r.page.bottomMargin = report::mmToUnits(6.35);
    r.setSource(m_fonte.get());
    // The header has no height, so the detail band can take the whole printable height.
    r.addBand(report::BandType::PageHeader, QStringLiteral("ppHeaderBand12"), 0);
    report::Band& detalhe =
        r.addBand(report::BandType::Detail, QStringLiteral("ppDetailBand12"), report::mmToUnits(135.8));
    abastecimento_viagem::Pagina p{detalhe};
    // The frame's lines run along the outer edges of their boxes (the top
    // one at the top, the right one at the right...), so the texts inside
    // have the whole width between them.
    p.linha(0.0, 0.0, 197.3, 0.3);
    p.linha(0.0, 0.0, 0.3, 132.6, true);
    // Starts at 197.0 so that with its 0.3 mm it ends at 197.3, the printable width.
    p.linha(197.0, 0.0, 0.3, 132.6, true);
    p.linha(0.0, 24.3, 197.3, 0.3);
    p.linha(0.0, 54.8, 197.3, 0.3);
    p.linha(0.0, 132.3, 197.3, 0.3);
    // Left without a picture here; the logo is loaded when the report starts to print. The pointer
    // is kept for that and refers to a control held by the band.
    ppImage1 = &detalhe.add<report::ImageControl>(QStringLiteral("ppImage1"),
                                                  abastecimento_viagem::mm(0.8, 2.4, 63.0, 20.6));
    p.campo("RAZAO_SOCIAL_EMITENTE", 77.8, 2.9, 116.9, 7.4, fonte(18, true), A::Center);
    p.campo("P_CNPJ_INSCRICAO_EMITENTE", 77.8, 10.1, 116.9, 3.7, fonte(9, true, true), A::Center);
    p.campo("P_ENDERECO_EMITENTE", 77.8, 14.3, 116.9, 3.7, fonte(9, true, true), A::Center);
    p.campo("P_FONE_EMITENTE", 77.8, 18.5, 116.9, 3.7, fonte(9, true, true), A::Center);
    p.rotulo(QStringLiteral("ORDEM DE ABASTECIMENTO"), 6.3, 30.7, 77.0, 5.8, fonte(14, true, true));
    auto& caixa =
        detalhe.add<report::ShapeControl>(p.nome(), abastecimento_viagem::mm(154.5, 30.2, 40.2, 6.9));
    caixa.shape = report::ShapeKind::Rectangle;
    // Divides the number box: the "Nº" caption stands to the left of 164.3 and the order number to
    // the right.
    p.linha(164.3, 30.2, 0.3, 6.9, true);
    p.rotulo(QStringLiteral("Nº"), 156.6, 31.8, 3.4, 3.7, fonte(9, true));
    p.campo("CODIGO_ORDEM_ABASTECIMENTO", 170.9, 30.7, 17.2, 5.8, fonte(14, true), A::Right).mask =
        QStringLiteral("#00000");
    // Each row pairs a caption with its value: rx, ry and rw place the caption, cx, cy and cw the
    // value, in millimetres. campo must be a column of the query.
    const struct {
        const char16_t* rotulo;
        double rx, ry, rw;
        const char* campo;
        double cx, cy, cw;
    } linhas[] = {
        {u"POSTO:", 13.8, 43.1, 11.6, "RAZAO_SOCIAL_FORNECEDOR", 26.7, 43.1, 100.0},
        {u"LOCAL:", 14.3, 49.7, 11.1, "CIDADE_UF_FORNECEDOR", 26.7, 49.7, 103.5},
        {u"DATA:", 150.8, 49.7, 8.7, "DATA", 161.1, 49.7, 33.6},
        {u"PLACAS:", 12.4, 58.2, 13.0, "NUMERO_PLACA", 26.7, 58.2, 17.2},
        {u"MOTORISTA:", 6.6, 65.1, 18.8, "NOME_MOTORISTA", 26.7, 65.1, 80.7},
        {u"CPF:", 152.4, 64.8, 7.1, "CPF_MOTORISTA", 161.1, 64.8, 34.7},
        {u"QUANTIDADE:", 4.2, 72.0, 21.2, "QUANTIDADE", 26.7, 72.0, 78.1},
        {u"COMBUSTÍVEL:", 2.4, 79.4, 23.0, "DESCRICAO_COMBUSTIVEL", 26.7, 79.4, 83.9},
    };
    // A caption starting beyond 100 mm belongs to the right column and may grow left to 131.0,
    // because the widest left value, the supplier's city, ends at 26.7 + 103.5 = 130.2. For "CPF:"
    // that gives a box of 152.4 + 7.1 - 131.0 = 28.5 mm.
    for (const auto& l : linhas) {
        // The captions of the right column grow left only to the end of the
        // values of the left one.
        p.legenda(QString::fromUtf16(l.rotulo), l.rx > 100 ? 131.0 : 0.8, l.rx, l.ry, l.rw);
        // The string_view makes this a comparison of text; two plain char pointers would be
        // compared by address. Only the supplier's name gets the taller box.
        p.campo(l.campo, l.cx, l.cy, l.cw, l.campo == std::string_view("RAZAO_SOCIAL_FORNECEDOR") ? 4.0 : 3.7,
                fonte(9, true));
    }
    // No field follows this caption, so the space from here down to the lines at 121 mm stays
    // blank.
    p.legenda(QStringLiteral("Observação:"), 0.8, 7.1, 90.2, 18.3);
    // Two lines with names centred below them: the driver and his CPF on the left, the issuer and
    // the manager on the right.
    p.linha(2.6, 121.2, 90.8, 1.1);
    p.linha(103.5, 121.4, 86.3, 1.1);
    p.campo("DESC_NOME_MOTORISTA", 2.6, 123.3, 90.8, 3.4, fonte(8, true), A::Center);
    p.campo("DESC_CPF_MOTORISTA", 2.6, 127.3, 90.8, 3.4, fonte(8, true), A::Center);
    p.campo("RAZAO_SOCIAL_EMITENTE", 103.5, 123.3, 86.3, 3.4, fonte(8, true), A::Center);
    p.campo("NOME_GERENTE", 103.2, 127.3, 86.3, 3.4, fonte(8, true), A::Center);
    // Lies at 133.9, below the frame, which ends at 132.6, and still inside the band of 135.8.
    // Kept as a member because its visibility changes from order to order.
    ppLinhaDivisoria = &detalhe.add<report::ShapeControl>(QStringLiteral("ppLinhaDivisoria"),
                                                          abastecimento_viagem::mm(0.0, 133.9, 197.3, 0.3));
    ppLinhaDivisoria->shape = report::ShapeKind::HorizontalLine;
    ppLinhaDivisoria->penStyle = Qt::DotLine;
    // The cut line between two orders sharing one sheet.
    detalhe.beforePrint = [this](report::BandEvent& e) {
        // Decided anew for each row: three orders carry 1, 0, 1, so the line shows under the first
        // and third and is hidden under the second, which ends the sheet when two share it.
        ppLinhaDivisoria->visible = e.value(QStringLiteral("PAG_PAR_IMPAR")).toInt() == 1;
    };
    // This callback and the one above capture this, so the object must stay at its address for as
    // long as the report is used.
    r.beforePrint = [this](report::Report&) { ppRViagemAbastecimentoBeforePrint(); };
}

void TAbastecimentoViagem::ppRViagemAbastecimentoBeforePrint()
{
    // The tag marks that the logo was already tried, so printing the report again does not load it
    // a second time.
    if (!ppImage1->visible || ppImage1->tag != 0)
        return;
    // Set before the attempt, so a failed load is not repeated either and the report goes on
    // without the logo for the life of this object.
    ppImage1->tag = 1;
    try {
        // A null result leaves the image control as it was.
        if (const std::unique_ptr<QImage> logo = LogotipoEmpresa())
            ppImage1->picture = *logo;
    } catch (const std::exception&) {
        // A report without the logo still serves the driver.
    }
}

void TAbastecimentoViagem::duasOrdensPorPagina()
{
    // Only the paper changes. With the same margins A4 leaves 297 - 12.7 = 284.3 mm, enough for
    // two bands of 135.8 (271.6) but not for a third.
    m_ppRViagemAbastecimento->page.paper = QPageSize::A4;
}

void TAbastecimentoViagem::previewAbastecimentoViagem(bool p_imprimir,
                                                      const std::function<void()>& antesDaPrevia,
                                                      const std::function<void()>& depoisDaPrevia)
{
    db::Query& q = *m_Q_CTE_Viagem_Abastecimento;
    // Closing first makes the query run again, so a second call sees the present key list and
    // orders instead of the earlier rows.
    q.Close();
    q.Open();
    // With no rows the user is warned and neither callback runs; direct printing below skips them
    // too. They belong to the preview alone.
    if (q.IsEmpty()) {
        ui::MessageDlg(QStringLiteral("Não foi Encontrado Dados para a Impressão!"), ui::mtWarning, ui::mbOK);
        return;
    }
    if (p_imprimir) {
        ImprimeDocumentoDireto(report::generate(*m_ppRViagemAbastecimento));
        return;
    }
    // Runs depoisDaPrevia on every way out from here, an exception in antesDaPrevia or in the
    // preview included. It is declared before the preview window, so it is destroyed after it and
    // the callback runs once the window is gone. An empty function is skipped.
    struct Depois {
        const std::function<void()>& f;
        ~Depois()
        {
            if (f)
                f();
        }
    } depois{depoisDaPrevia};
    if (antesDaPrevia)
        antesDaPrevia();
    TF_Preview preview;
    // The global points at a local window, so it is valid only during this call.
    F_Preview = &preview;
    // Declared after the window and so destroyed before it: F_Preview is null again before the
    // window it pointed to disappears, even when Execute throws.
    struct Limpa {
        ~Limpa() { F_Preview = nullptr; }
    } limpa;
    preview.Execute(*m_ppRViagemAbastecimento);
}
