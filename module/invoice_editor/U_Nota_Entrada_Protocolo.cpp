/*
 * Prints a payment slip for each payable title of the invoice open in the editor. The report
 * layout is built once, at construction, and its controls are tied by field name to the columns
 * that the SQL here returns. A click opens the query for the current invoice, shows the report in
 * a preview and closes the query again, so the rows are there only while the preview runs. Two
 * callbacks adjust the shared controls during printing: one picks number masks by the company's
 * country, the other hides the parts a title has no data for. A column renamed in the SQL must
 * therefore be renamed in the layout and in those callbacks too.
 */
#include "module/invoice_editor/U_Nota_Entrada_Protocolo.h"

#include "module/framework/C_ToolBarStrip.h"
#include "module/framework/U_Preview.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_entry/U_Nota_Entrada_SQL.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/report/Controls.h"
#include "platform/report/DatasetRowSource.h"
#include "platform/report/Units.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Dialogs.h"

#include <QAction>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The columns of one branch: T the title, N the invoice, C its category, F
// the title's supplier and B the supplier that holds the bank data.
QString Ramo(const QString& origem, const QString& nota)
{
    // `origem` is placed before the invoice join because `nota` may refer to an alias that it
    // introduces, as VN does in the second branch. The text ends after the joins with a line
    // break, so the caller appends its own WHERE. The bank data comes from the payee when the
    // title has one, else from the title's supplier. The DECODE turns a null or zero bank code
    // into a null BANCO_FAV, which is what later hides the bank row.
    return u"SELECT T.SEQUENCIAL_TITULO_PAGAR CHAVE, ES.CODIGO_ESPECIE, T.NUMERO_TITULO TITULO,\n"
           u"       T.DATA_VENCIMENTO, T.DATA_EMISSAO, T.CODIGO_EMPRESA, T.CODIGO_EMPRESA_LOCAL, "
           u"T.CODIGO_BANCO,\n"
           u"       T.NUMERO_TITULO_BANCO, T.OBSERVACAO,\n"
           u"       KORDA.FORMATA_CNPJ(F.CGC) CNPJ_FORNECEDOR,\n"
           u"       F.CODIGO_FORNECEDOR || ' - ' || F.RAZAO_SOCIAL RAZAO_SOCIAL_FORNECEDOR,\n"
           u"       F.NOME_FANTASIA FANTASIA_FORNECEDOR,\n"
           u"       F.ENDERECO || ', ' || F.NUMERO ENDERECO_FORNECEDOR1,\n"
           u"       'CEP ' || F.CEP || ' - ' || F.BAIRRO || ' - ' || F.CIDADE || ' - ' || F.UF "
           u"ENDERECO_FORNECEDOR2,\n"
           u"       N.ESPECIE, N.NOTA_ENTRADA, N.DATA_ENTRADA DATA_ENTRADA_NOTA,\n"
           u"       C.SEQUENCIAL_CATEGORIA_ENTRADA || ' - ' || C.DESCRICAO CATEGORIA_NOTA,\n"
           u"       T.VALOR VALOR_TITULO, N.VALOR_TOTAL VALOR_NOTA,\n"
           u"       B.NOME_VENDEDOR NOME_VENDEDOR_FAV,\n"
           u"       DECODE(NVL(B.CODIGO_BANCO, 0), 0, NULL, B.CODIGO_BANCO || ' - ' || BC.NOME) BANCO_FAV,\n"
           u"       B.CODIGO_AGENCIA CODIGO_AGENCIA_FAV, B.DIGITO_AGENCIA DIGITO_AGENCIA_FAV,\n"
           u"       B.CONTA_CORRENTE_FORNECEDOR CONTA_CORRENTE_FORNECEDOR_FAV,\n"
           u"       B.DIGITO_CONTA_CORRENTE DIGITO_CONTA_CORRENTE_FAV\n"
           u"  FROM KORDA_FIN.V_TITULO_PAGAR T\n"_s +
           origem + u"  JOIN KORDA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = "_s + nota +
           u"\n"
           u"  LEFT JOIN KORDA_MAT.CATEGORIA_NOTA_ENTRADA C\n"
           u"    ON C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA\n"
           u"  LEFT JOIN KORDA_FIN.ESPECIE_TITULO ES ON ES.SEQUENCIAL_ESPECIE_TITULO = "
           u"T.SEQUENCIAL_ESPECIE_TITULO\n"
           u"  LEFT JOIN KORDA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR\n"
           u"  LEFT JOIN KORDA_MAT.FORNECEDOR B\n"
           u"    ON B.CODIGO_FORNECEDOR = NVL(T.CODIGO_FAVORECIDO, T.CODIGO_FORNECEDOR)\n"
           u"  LEFT JOIN KORDA_FIN.BANCO BC ON BC.CODIGO_BANCO = B.CODIGO_BANCO\n"_s;
}

} // namespace

// The first branch takes titles that name the invoice themselves, the second those reached through
// VENCIMENTOS_NOTA. UNION ALL does not drop duplicates, so the NOT EXISTS keeps a title that has
// such a row out of the first branch; without it a title linked both ways would print twice. NVL
// on ORIGEM matters because a null compared with 'A' is not true, and titles without an origin
// would vanish.
QString SQLProtocolo()
{
    return u"SELECT /*PRG #1754*/ X.* FROM (\n"_s + Ramo(QString(), u"T.SEQUENCIAL_NOTA_ENTRADA"_s) +
           u" WHERE T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
           u"   AND NVL(T.ORIGEM, ' ') <> 'A'\n"
           u"   AND NOT EXISTS (SELECT 1 FROM KORDA_MAT.VENCIMENTOS_NOTA V\n"
           u"                    WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)\n"
           u"UNION ALL\n"_s +
           Ramo(
               u"  JOIN KORDA_MAT.VENCIMENTOS_NOTA VN ON VN.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"_s,
               u"VN.SEQUENCIAL_NOTA_ENTRADA"_s) +
           u" WHERE VN.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
           u"   AND NVL(T.ORIGEM, ' ') <> 'A') X\n"
           u" ORDER BY X.DATA_VENCIMENTO, X.CHAVE"_s;
}

// The editor is the QObject parent and its MainTable is read only at click time, not here. The
// layout is built before the clicks are connected, since a click prints it straight away.
TNota_Entrada_Protocolo::TNota_Entrada_Protocolo(TF_Nota_Entrada_Detalhe_Novo& editor)
    : QObject(&editor)
    , Editor(editor)
{
    setObjectName(u"Protocolo"_s);
    Q_Protocolo.Name = u"Q_Protocolo"_s;
    Q_Protocolo.SQL.SetText(SQLProtocolo());
    CriaRelatorio();
    MostraBotao(Editor.btnProtocolo, true);
    Editor.Protocolo1->setVisible(true);
    LigaClique(Editor.btnProtocolo, [this](QObject*) { btnProtocoloClick(); });
    LigaClique(Editor.Protocolo1, [this](QObject*) {
        // The menu item follows the button's enabled state, so disabling the button is enough to
        // block both ways in.
        if (Editor.btnProtocolo->isEnabled())
            btnProtocoloClick();
    });
}

TNota_Entrada_Protocolo::~TNota_Entrada_Protocolo() = default;

// Must run only once per object: it adds bands and controls to the report and appends to
// RegiaoBanco. `y` is the top of the current row and moves down as rows are placed, so changing
// one step shifts everything below it except the bottom line.
void TNota_Entrada_Protocolo::CriaRelatorio()
{
    using report::mmToUnits;
    report::Report& r = ppProtocolo;
    r.name = u"ppProtocolo"_s;
    r.title = u"Protocolo de Pagamento"_s;
    r.page.paper = QPageSize::A4;
    r.page.leftMargin = r.page.rightMargin = r.page.topMargin = r.page.bottomMargin = mmToUnits(6.35);
    r.font = QFont(u"Arial"_s, 8);
    r.addBand(report::BandType::PageHeader, u"ppHeaderBand1"_s, 0);
    // The height lets three slips share an A4 page: 3 x 94.742 = 284.226 mm, against 297 - 2 x
    // 6.35 = 284.3 mm between the margins. A slightly taller band or margin would leave room for
    // only two.
    report::Band& b = r.addBand(report::BandType::Detail, u"ppDetailBand1"_s, mmToUnits(94.742));
    const double largura = b.width();
    QFont negrito = r.font;
    negrito.setBold(true);
    // Both helpers return a pointer to a control held by the band, so that the few controls
    // changed at print time can be kept. The default width of 98 ends just short of the value
    // column at 102.
    const auto rotulo = [&](const QString& nome, const QString& texto, double x, double y, double w = 98) {
        auto& l = b.add<report::Label>(nome, {x, y, w, 14});
        l.text = texto;
        l.font = negrito;
        return &l;
    };
    const auto valor = [&](const QString& nome, const QString& campo, double x, double y, double w,
                           const QString& mascara = {}) {
        auto& t = b.add<report::DataText>(nome, {x, y, w, 14});
        t.field = campo;
        t.mask = mascara;
        return &t;
    };
    auto& titulo = b.add<report::Label>(u"ppLabelTitulo"_s, {0, 4, largura, 20});
    titulo.text = u"Protocolo de Pagamento"_s;
    titulo.font = QFont(u"Arial"_s, 12, QFont::Bold);
    titulo.alignment = report::Alignment::Center;

    // Captions sized for the widest sans-serif the printer may substitute for
    // Arial, so none is cut. The right column holds codes, dates and values:
    // the supplier's name and address on the left take the rest.
    const double c1 = 0, v1 = 102, c2 = largura - 290, v2 = c2 + 102, w1 = c2 - v1 - 6, w2 = largura - v2;
    // For a band 740 wide, c2 is 450, v2 is 552, w1 is 342 and w2 is 188, so the left values end
    // at 444, six short of the right column.
    double y = 32;
    rotulo(u"ppLabelChave"_s, u"Chave:"_s, c1, y);
    valor(u"ppDBTextChave"_s, u"CHAVE"_s, v1, y, 60);
    valor(u"ppDBTextEspecie"_s, u"CODIGO_ESPECIE"_s, v1 + 64, y, 40);
    ppDBTextTitulo = valor(u"ppDBTextTitulo"_s, u"TITULO"_s, v1 + 108, y, w1 - 108);
    rotulo(u"ppLabelVencimento"_s, u"Vencimento:"_s, c2, y);
    valor(u"ppDBTextVencimento"_s, u"DATA_VENCIMENTO"_s, v2, y, w2, u"dd/mm/yyyy"_s);
    y += 16;
    rotulo(u"ppLabelCnpj"_s, u"CNPJ:"_s, c1, y);
    valor(u"ppDBTextCnpj"_s, u"CNPJ_FORNECEDOR"_s, v1, y, w1);
    rotulo(u"ppLabelEmissao"_s, u"Emissão:"_s, c2, y);
    valor(u"ppDBTextEmissao"_s, u"DATA_EMISSAO"_s, v2, y, w2, u"dd/mm/yyyy"_s);
    y += 16;
    rotulo(u"ppLabelFornecedor"_s, u"Fornecedor:"_s, c1, y);
    const char16_t* fornecedor[] = {u"RAZAO_SOCIAL_FORNECEDOR", u"FANTASIA_FORNECEDOR",
                                    u"ENDERECO_FORNECEDOR1", u"ENDERECO_FORNECEDOR2"};
    // These four lines are 14 apart while the right column steps by 16. They end 56 below `y` and
    // the right column's last row ends at 62, so the advance of 64 clears both.
    for (int i = 0; i < 4; ++i)
        valor(u"ppDBTextFornecedor"_s + QString::number(i + 1), QString::fromUtf16(fornecedor[i]), v1,
              y + 14 * i, w1);
    rotulo(u"ppLabelEmpresa"_s, u"Empresa:"_s, c2, y);
    valor(u"ppDBTextEmpresa"_s, u"CODIGO_EMPRESA"_s, v2, y, 40);
    rotulo(u"ppLabelEmpresaLocal"_s, u"Empresa Local"_s, v2 + 44, y, 92);
    valor(u"ppDBTextEmpresaLocal"_s, u"CODIGO_EMPRESA_LOCAL"_s, v2 + 140, y, 40);
    rotulo(u"ppLabelBanco"_s, u"Banco:"_s, c2, y + 16);
    valor(u"ppDBTextBanco"_s, u"CODIGO_BANCO"_s, v2, y + 16, w2);
    rotulo(u"ppLabelNota"_s, u"Nota Entrada:"_s, c2, y + 32);
    valor(u"ppDBTextEspecieNota"_s, u"ESPECIE"_s, v2, y + 32, 40);
    ppDBTextNotaEntrada = valor(u"ppDBTextNotaEntrada"_s, u"NOTA_ENTRADA"_s, v2 + 44, y + 32, w2 - 44);
    rotulo(u"ppLabelDataEntrada"_s, u"Data Entrada:"_s, c2, y + 48);
    valor(u"ppDBTextDataEntrada"_s, u"DATA_ENTRADA_NOTA"_s, v2, y + 48, w2, u"dd/mm/yyyy"_s);
    y += 64;
    rotulo(u"ppLabelCategoria"_s, u"Categoria:"_s, c1, y);
    valor(u"ppDBTextCategoria"_s, u"CATEGORIA_NOTA"_s, v1, y, w1);
    rotulo(u"ppLabelValorNota"_s, u"Valor Nota:"_s, c2, y);
    valor(u"ppDBTextValorNota"_s, u"VALOR_NOTA"_s, v2, y, 90, u"#,0.00;(#,0.00)"_s);
    y += 16;
    rotulo(u"ppLabelValorTitulo"_s, u"Valor Título:"_s, c2, y);
    auto* valorTitulo = valor(u"ppDBTextValorTitulo"_s, u"VALOR_TITULO"_s, v2, y, 90, u"#,0.00;(#,0.00)"_s);
    valorTitulo->font = negrito;
    rotulo(u"ppLabelBoleto"_s, u"Número Boleto:"_s, c1, y);
    valor(u"ppDBTextBoleto"_s, u"NUMERO_TITULO_BANCO"_s, v1, y, w1);
    y += 16;
    ppLabelVendedor = rotulo(u"ppLabelVendedor"_s, u"Vendedor:"_s, c1, y);
    ppDBTextVendedor = valor(u"ppDBTextVendedor"_s, u"NOME_VENDEDOR_FAV"_s, v1, y, w1);
    y += 16;
    // Positions are fixed and do not scale with the band: each caption takes 56, then the value
    // follows. The second entry runs from 272 to 378, just before the third at 382, and the last
    // ends at 678, which the band must be wide enough to hold.
    const struct {
        const char16_t* rotulo;
        const char16_t* campo;
        double x, w;
    } banco[] = {
        {u"Banco:", u"BANCO_FAV", 0, 210},
        {u"Agência:", u"CODIGO_AGENCIA_FAV", 272, 50},
        {u"Dígito:", u"DIGITO_AGENCIA_FAV", 382, 20},
        {u"Conta:", u"CONTA_CORRENTE_FORNECEDOR_FAV", 462, 80},
        {u"Dígito:", u"DIGITO_CONTA_CORRENTE_FAV", 602, 20},
    };
    int n = 0;
    // Captions and values both go into RegiaoBanco so the whole row can be shown or hidden
    // together.
    for (const auto& c : banco) {
        ++n;
        RegiaoBanco.push_back(
            rotulo(u"ppLabelBancoFav"_s + QString::number(n), QString::fromUtf16(c.rotulo), c.x, y, 56));
        RegiaoBanco.push_back(
            valor(u"ppDBTextBancoFav"_s + QString::number(n), QString::fromUtf16(c.campo), c.x + 56, y, c.w));
    }
    y += 18;
    rotulo(u"ppLabelObservacoes"_s, u"Observações"_s, c1, y);
    auto& observacao = b.add<report::DataText>(u"ppDBMemoObservacao"_s, {0, y + 14, largura, 42});
    observacao.field = u"OBSERVACAO"_s;
    observacao.wordWrap = true;
    y += 72;
    const char16_t* assinaturas[] = {u"Autorização", u"Conferência", u"Recepção"};
    const double terco = largura / 3;
    // Each signature gets a third of the width less 10 on either side: at 720 wide the lines are
    // 220 long and start at 10, 250 and 490.
    for (int i = 0; i < 3; ++i) {
        auto& linha = b.add<report::ShapeControl>(u"ppLineAssinatura"_s + QString::number(i + 1),
                                                  {terco * i + 10, y + 24, terco - 20, 2});
        linha.shape = report::ShapeKind::HorizontalLine;
        auto& l = b.add<report::Label>(u"ppLabelAssinatura"_s + QString::number(i + 1),
                                       {terco * i + 10, y + 28, terco - 20, 14});
        l.text = QString::fromUtf16(assinaturas[i]);
        l.alignment = report::Alignment::Center;
    }
    // Placed from the bottom of the band, not from `y`, so it stays at the slip's edge when rows
    // above change.
    ppLine1 = &b.add<report::ShapeControl>(u"ppLine1"_s, {0, b.height - 4, largura, 2});
    ppLine1->shape = report::ShapeKind::HorizontalLine;
    ppLine1->penStyle = Qt::DashLine;

    // The masks as laid out are kept because ppProtocoloBeforePrint overwrites them on the same
    // controls.
    m_mascaraNota = ppDBTextNotaEntrada->mask;
    m_mascaraTitulo = ppDBTextTitulo->mask;
    // The report is handed a plain pointer, so m_linhas has to stay alive as long as the report
    // may print.
    m_linhas = std::make_unique<report::DatasetRowSource>(Q_Protocolo);
    r.setSource(m_linhas.get());
    r.beforePrint = [this](report::Report& rel) { ppProtocoloBeforePrint(rel); };
    b.beforePrint = [this](report::BandEvent& e) { ppDetailBand1BeforePrint(e); };
}

// Needs a MainTable positioned on the invoice to print. Closing first discards the rows of an
// earlier run before the database and the invoice key are set again.
void TNota_Entrada_Protocolo::AbreProtocolo()
{
    db::Query& q = Q_Protocolo;
    q.Close();
    q.SetDatabase(Editor.MainTable->GetDatabase());
    q.ParamByName(u"SEQUENCIAL_NOTA_ENTRADA"_s)
        .SetValue(Editor.MainTable->FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).Value());
    q.Open();
    q.Last();
    q.First();
}

// The query stays open while the preview executes, because the report draws its rows from it, and
// it is closed on every way out.
void TNota_Entrada_Protocolo::btnProtocoloClick()
{
    AbreProtocolo();
    if (Q_Protocolo.IsEmpty()) {
        Q_Protocolo.Close();
        ui::MessageDlg(u"Não existe Protocolo a ser impresso!"_s, ui::mtWarning, ui::mbOK);
        return;
    }
    // F_Preview points to a dialog owned by this block, so it is cleared before the block ends and
    // also on an exception; otherwise it would be left pointing to a destroyed window. The
    // exception still reaches the caller.
    try {
        auto preview = std::make_unique<TF_Preview>(&Editor);
        F_Preview = preview.get();
        preview->Execute(ppProtocolo);
        F_Preview = nullptr;
    } catch (...) {
        F_Preview = nullptr;
        Q_Protocolo.Close();
        throw;
    }
    Q_Protocolo.Close();
}

// Paraguayan companies (5860) number invoices and titles in the
// establishment-point-number form.
void TNota_Entrada_Protocolo::ppProtocoloBeforePrint(report::Report&)
{
    // Starting from the saved masks keeps one print's choice from carrying over to the next. When
    // the configuration table has no row, these are the masks used.
    ppDBTextNotaEntrada->mask = m_mascaraNota;
    ppDBTextTitulo->mask = m_mascaraTitulo;
    db::Query config(Editor.MainTable->GetDatabase());
    config.SQL.SetText(u"SELECT CODIGO_PAIS_EMPRESA FROM KORDA.CONFIG_KORDA"_s);
    config.Open();
    if (config.IsEmpty())
        return;
    if (config.Fields(0).AsInteger() != 5860) {
        ppDBTextTitulo->mask = u"#;0;"_s;
    } else {
        // The dashes are literals added by the mask: the 13 digits 0010020001234 print as
        // 001-002-0001234. The title's mask has one more digit at the end, so 00100200012341
        // prints as 001-002-0001234-1.
        ppDBTextNotaEntrada->mask = u"000-###-#######;0;_"_s;
        ppDBTextTitulo->mask = u"000-###-#######-#;0;"_s;
    }
}

// Runs for each title on controls shared by all slips, so visibility is assigned both ways each
// time; setting it only to false would hide a part on the following slips too.
void TNota_Entrada_Protocolo::ppDetailBand1BeforePrint(report::BandEvent& Evento)
{
    // The dashed line separates a slip from the one below. With three to a page and a count
    // starting at 0, the value 2 is the last slip, which has nothing beneath it.
    ppLine1->visible = Evento.band.countOnPage() != 2;
    const bool vendedor = !Evento.value(u"NOME_VENDEDOR_FAV"_s).toString().trimmed().isEmpty();
    ppLabelVendedor->visible = vendedor;
    ppDBTextVendedor->visible = vendedor;
    // A bank code without a matching bank name still gives text such as "10 - ", so the row shows;
    // only a null or zero code hides it.
    const bool banco = !Evento.value(u"BANCO_FAV"_s).toString().trimmed().isEmpty();
    for (report::Control* c : RegiaoBanco)
        c->visible = banco;
}
