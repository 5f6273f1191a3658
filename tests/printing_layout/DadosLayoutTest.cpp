#include "LayoutFixture.h"

#include "hostdb/LayoutNotaDemoData.h"
#include "hostdb/standins/LayoutNotaStandIns.h"
#include "module/edoc_manager/prints/U_eDoc_NotaFormulario_SQL.h"
#include "module/printing/Ex_LayoutNotaFiscal.h"
#include "module/printing/U_LayoutNotaFiscal.h"
#include "module/printing/U_LayoutNotaFiscalDetalhe.h"
#include "platform/report/DatasetRowSource.h"
#include "platform/report/DesignView.h"
#include "platform/report/Designer.h"
#include "platform/report/Generator.h"
#include "platform/report/PreviewWidget.h"
#include "platform/report/Report.h"
#include "platform/report/Template.h"
#include "platform/report/Units.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

TEST(SpanishWords, AmountsAsTheLayoutsPrintThem)
{
    const struct {
        long long valor;
        const char16_t* texto;
    } casos[] = {
        {0, u"CERO"},
        {1, u"UN"},
        {15, u"QUINCE"},
        {21, u"VEINTIUN"},
        {31, u"TREINTA Y UN"},
        {100, u"CIEN"},
        {101, u"CIENTO UN"},
        {555, u"QUINIENTOS CINCUENTA Y CINCO"},
        {1000, u"MIL"},
        {1521, u"MIL QUINIENTOS VEINTIUN"},
        {21000, u"VEINTIUN MIL"},
        {1000000, u"UN MILLON"},
        {2500000, u"DOS MILLONES QUINIENTOS MIL"},
        {1000000000, u"MIL MILLONES"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(hostdb::spanishWords(c.valor), QString::fromUtf16(c.texto)) << c.valor;
}

// Receipt 90 (relationship 900) of supplier 30 in guaraníes, covering two
// titles, and company 1's withholding parameters.
class DadosLayout : public LayoutTest {
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        exec(u"INSERT INTO KORDA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'REAL', 'R$'), "
             u"(6, 'guaranies', 'Gs.')"_s);
        exec(u"INSERT INTO KORDA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC) VALUES "
             u"(30, 'FRIGORIFICO ASUNCION SA', '80012345-6')"_s);
        exec(u"INSERT INTO KORDA_FIS.PARAMETRO_RETENCAO_IVA (CODIGO_EMPRESA, ID_LAYOUT_COMPROVANTE_RETENCAO, "
             u"RETENCAO_ALIQUOTA_5, RETENCAO_ALIQUOTA_10) VALUES (1, 3, 30, 30)"_s);
        exec(u"INSERT INTO KORDA_FIS.COMPROVANTE_RETENCAO_IVA (ID_COMPROVANTE_RETENCAO_IVA, "
             u"ID_RELACIONAMENTO_RETENCAO_IVA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, CODIGO_INDICE, "
             u"NUMERO_COMPROVANTE_RETENCAO, DATA_CRIACAO, VALOR_TOTAL_RETENCAO) VALUES (90, 900, 1, 30, 6, "
             u"'001-001-0000042', TO_DATE('03/12/2026 15:30', 'DD/MM/YYYY HH24:MI'), 1521.5)"_s);
        exec(u"INSERT INTO KORDA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, NUMERO_TITULO) VALUES "
             u"(501, 'T-20'), (502, 'T-10'), (503, 'T-99')"_s);
        exec(u"INSERT INTO KORDA_FIS.COMPROVANTE_RETENCAO_IVA_TITULO (ID_COMPROVANTE_RETENCAO_IVA, "
             u"SEQUENCIAL_TITULO_PAGAR) VALUES (90, 501), (90, 502)"_s);
    }
};

TEST_F(DadosLayout, WithholdingReceiptReadsItsTitlesAndTheTotalInSpanishWords)
{
    TF_LayoutNotaFiscal lista;
    db::Query& q = F_LayoutNotaFiscalDetalhe->Q_Imprime_Comprovante_Retencao;
    q.ParamByName(u"ID_RELACIONAMENTO_RETENCAO_IVA"_s).SetAsInteger(900);
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName(u"NUMERO_TITULOS"_s).AsString(), u"T-10, T-20");
    EXPECT_EQ(q.FieldByName(u"VALOR_TOTAL_EXTENSO"_s).AsString(),
              u"MIL QUINIENTOS VEINTIUN GUARANIES CON 50/100");
    EXPECT_EQ(q.FieldByName(u"RAZAO_SOCIAL"_s).AsString(), u"FRIGORIFICO ASUNCION SA");
    EXPECT_EQ(q.FieldByName(u"CIFRA"_s).AsString(), u"Gs.");
    EXPECT_EQ(q.FieldByName(u"ID_LAYOUT_COMPROVANTE_RETENCAO"_s).AsInteger(), 3);
    EXPECT_EQ(q.FieldByName(u"NUMERO_COMPROVANTE_RETENCAO"_s).AsString(), u"001-001-0000042");
    // The receipt's date without its time.
    EXPECT_DOUBLE_EQ(q.FieldByName(u"DATA_COMPROVANTE"_s).AsFloat(),
                     valor(u"SELECT TO_DATE('03/12/2026', 'DD/MM/YYYY') FROM DUAL"_s).toFloat());
    // A receipt of no title, and a null total.
    EXPECT_TRUE(
        valor(u"SELECT KORDA_FIS.PKG_COMPROVANTE_RETENCAO_IVA.RETORNA_TITULOS_COMPROVANTE(91) FROM DUAL"_s)
            .isNull());
    EXPECT_TRUE(valor(u"SELECT KORDA.EXTENSO_ESPANHOL(NULL, 6) FROM DUAL"_s).isNull());
    EXPECT_EQ(valor(u"SELECT KORDA.EXTENSO_ESPANHOL(21, 1) FROM DUAL"_s).toString(), u"VEINTIUN REAL");
}

// The demo's template, stored as the designer stores it, printed by the
// managers' pipelines of the same names over an invoice and its items.
TEST_F(DadosLayout, TheManagersPipelinesPrintAStoredLayout)
{
    hostdb::fillLayoutNotaDemoData(*banco);
    exec(u"INSERT INTO KORDA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, "
         u"ID_LAYOUT_NOTA_FISCAL) VALUES (12, 'VENTA EXPORTACION', 1)"_s);
    exec(u"INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CNPJ_CPF, CIDADE, ENDERECO, NUMERO) VALUES "
         u"(40, 'SUPERMERCADO ASUNCION', '800123456', 'ASUNCION', 'AV. ESPANA', '1200')"_s);
    exec(
        u"INSERT INTO KORDA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, SITUACAO, TIPO_DOCUMENTO, "
        u"CATEGORIA, ID_ENTIDADE_DEST, NUMERO_DOCUMENTO, DATA_EMISSAO, VALOR_TOTAL) VALUES (7001, 1, 'D', 1, "
        u"12, 40, 4711, TO_DATE('10/12/2026', 'DD/MM/YYYY'), 1521.5)"_s);
    exec(u"INSERT INTO KORDA_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, NUMERO_ITEM, CODIGO_PRODUTO, "
         u"DESCRICAO, "
         u"QUANTIDADE, TOTAL_ITEM, ALIQUOTA_ICMS, VALOR_ICMS, CST_ICMS) VALUES "
         u"(1, 7001, 1, 'P1', 'CARNE BOVINA', 10, 1000, 10, 100, '0'), "
         u"(2, 7001, 2, 'P2', 'MENUDENCIAS', 5, 521.5, 5, 26.08, '41')"_s);

    db::Query notaFiscal(banco.get());
    PreparaConsultaNotaFormulario(notaFiscal, SQL_Q_NotaFiscal());
    notaFiscal.ParamByName(u"ID_NOTA_FISCAL"_s).SetAsFloat(7001);
    notaFiscal.Open();
    ASSERT_EQ(notaFiscal.RecordCount(), 1);
    EXPECT_EQ(notaFiscal.FieldByName(u"ID_LAYOUT_NOTA_FISCAL"_s).AsInteger(), 1);
    EXPECT_EQ(notaFiscal.FieldByName(u"TIPO"_s).AsString(), u"Saída");
    EXPECT_EQ(notaFiscal.FieldByName(u"SAIDA"_s).AsString(), u"X");
    EXPECT_TRUE(notaFiscal.FieldByName(u"ENTRADA"_s).IsNull());
    EXPECT_EQ(notaFiscal.FieldByName(u"CNPJ_CPF_DEST"_s).AsString(), u"80012345-6");
    EXPECT_EQ(notaFiscal.FieldByName(u"ENDERECO_DEST"_s).AsString(), u"AV. ESPANA, 1200");
    EXPECT_DOUBLE_EQ(notaFiscal.FieldByName(u"VALOR_IVA"_s).AsFloat(), 126.08);
    db::Query itemNota(banco.get());
    PreparaConsultaNotaFormulario(itemNota, SQL_Q_ItemNota());
    itemNota.ParamByName(u"ID_NOTA_FISCAL"_s).SetAsFloat(7001);
    itemNota.Open();
    ASSERT_EQ(itemNota.RecordCount(), 2);
    EXPECT_EQ(itemNota.FieldByName(u"TOTAL_ITEM"_s).AsString(), u"1000,00000");
    EXPECT_EQ(itemNota.FieldByName(u"SITUACAO_TRIBUTARIA"_s).AsString(), u"000");
    EXPECT_DOUBLE_EQ(itemNota.FieldByName(u"BASE_IVA_10"_s).AsFloat(), 1000);
    EXPECT_TRUE(itemNota.FieldByName(u"BASE_IVA_5"_s).IsNull());
    EXPECT_DOUBLE_EQ(itemNota.FieldByName(u"TOTAL_IVA_5"_s).AsFloat(), 521.5);

    const QByteArray texto =
        valor(u"SELECT LAYOUT FROM KORDA_FIS.LAYOUT_NOTA_FISCAL WHERE ID_LAYOUT_NOTA_FISCAL = 1"_s).toBytes();
    std::unique_ptr<report::Report> modelo = report::loadTemplate(texto);
    report::DatasetRowSource RBpp_NotaFiscal(notaFiscal);
    report::DatasetRowSource RBpp_ItemNota(itemNota);
    report::bindSources(*modelo,
                        {{u"RBpp_NotaFiscal"_s, &RBpp_NotaFiscal}, {u"RBpp_ItemNota"_s, &RBpp_ItemNota}});
    const report::Document documento = report::generate(*modelo);
    ASSERT_EQ(documento.pageCount(), 1);
    const QString impresso = textos(documento);
    for (const char16_t* t : {u"NOTA FISCAL", u"4711", u"10/12/2026", u"VENTA EXPORTACION", u"CARNE BOVINA",
                              u"MENUDENCIAS", u"1.521,50", u"MIL QUINIENTOS VEINTIUN REAL CON 50/100"})
        EXPECT_TRUE(impresso.contains(QString::fromUtf16(t)))
            << QString::fromUtf16(t).toStdString() << " in\n"
            << impresso.toStdString();
}

} // namespace

namespace {

// What the host's "Layout Nota Fiscal" button calls, on the demo's layouts.
TEST_F(DadosLayout, ExportOpensTheListOnTheDemoLayouts)
{
    hostdb::fillLayoutNotaDemoData(*banco);
    script.expectForm<TF_LayoutNotaFiscal>([&](TF_LayoutNotaFiscal& l) {
        EXPECT_EQ(F_LayoutNotaFiscal, &l);
        EXPECT_EQ(l.MainTable.RecordCount(), 2);
        EXPECT_EQ(l.MainTable.FieldByName(u"DESCRICAO"_s).AsString(), u"NOTA FISCAL FORMULARIO 18X18");
        l.close();
        return ui::mrNone;
    });
    Ex_LayoutNotaFiscal();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(F_LayoutNotaFiscal, nullptr);
    EXPECT_EQ(errors, QStringList());
}

} // namespace

namespace {

const report::TextItem* textoDoProjeto(const report::DesignView& v, const QString& texto)
{
    for (const report::PageItem& item : v.document.pages.at(0).items)
        if (const auto* t = std::get_if<report::TextItem>(&item); t && t->text == texto)
            return t;
    return nullptr;
}

// The selection's marks on the design page.
std::vector<QRectF> marcas(const report::DesignView& v)
{
    std::vector<QRectF> r;
    for (const report::PageItem& item : v.document.pages.at(0).items)
        if (const auto* s = std::get_if<report::ShapeItem>(&item);
            s && s->penColor == report::kDesignSelection)
            r.push_back(s->rect);
    return r;
}

QString propriedade(const report::Designer& d, const QString& nome)
{
    for (int i = 0; i < d.Properties->rowCount(); ++i)
        if (d.Properties->item(i, 0)->text() == nome)
            return d.Properties->item(i, 1)->text();
    return u"<sem %1>"_s.arg(nome);
}

// The design page of the demo layout, drawn and clicked.
void VerificaProjeto(report::Designer& d)
{
    using report::mmToUnits;
    const double margem = mmToUnits(5), faixa = 16;
    const report::DesignView& v = d.designView();
    struct {
        const char16_t* texto;
        double esquerda, topo, largura; // mm within the band
        double sobNome = 0;             // below the sub-report's name strip (units)
    } campos[] = {{u"NOTA FISCAL", 0, 0, 80},
                  {u"NUMERO_DOCUMENTO", 120, 0, 40},
                  {u"DATA_EMISSAO", 120, 8, 40},
                  {u"DESC_CATEGORIA", 0, 8, 100},
                  {u"Sub-relatório: Itens", 0, 20, 170},
                  {u"VALOR_TOTAL", 120, 135, 50},
                  {u"VALOR_TOTAL_EXTENSO", 0, 143, 170},
                  // The sub-report's item fields inside its box.
                  {u"DESCRICAO", 0, 20, 100, 10},
                  {u"QUANTIDADE", 100, 20, 30, 10},
                  {u"TOTAL_ITEM", 135, 20, 35, 10}};
    for (const auto& c : campos) {
        SCOPED_TRACE(QString::fromUtf16(c.texto).toStdString());
        const report::TextItem* t = textoDoProjeto(v, QString::fromUtf16(c.texto));
        ASSERT_NE(t, nullptr);
        EXPECT_NEAR(t->rect.left(), margem + mmToUnits(c.esquerda), 1e-6);
        EXPECT_NEAR(t->rect.top(), margem + faixa + mmToUnits(c.topo) + c.sobNome, 1e-6);
        EXPECT_NEAR(t->rect.width(), mmToUnits(c.largura), 1e-6);
    }
    EXPECT_NE(textoDoProjeto(v, u" Título: Cabecalho"_s), nullptr);
    EXPECT_TRUE(marcas(v).empty());

    // A click on the issue date's box selects and marks it.
    const report::TextItem* data = textoDoProjeto(v, u"DATA_EMISSAO"_s);
    ASSERT_NE(data, nullptr);
    const QRectF caixa = data->rect;
    d.DesignPage->resize(900, 700);
    const double escala = d.DesignPage->zoomPercent() / 100.0;
    const QPointF origem = -d.DesignPage->pagePoint(QPoint(0, 0)) * escala;
    QTest::mouseClick(d.DesignPage->viewport(), Qt::LeftButton, {},
                      (origem + caixa.center() * escala).toPoint());
    ASSERT_NE(d.selectedControl(), nullptr);
    EXPECT_EQ(d.selectedControl()->name, u"DATA_EMISSAO");
    EXPECT_EQ(marcas(d.designView()), (std::vector<QRectF>{caixa.adjusted(-2, -2, 2, 2)}));
    EXPECT_EQ(propriedade(d, u"Esquerda"_s), u"120,00 mm");
    EXPECT_EQ(propriedade(d, u"Topo"_s), u"8,00 mm");
    EXPECT_EQ(propriedade(d, u"Largura"_s), u"40,00 mm");
    EXPECT_EQ(propriedade(d, u"Altura"_s), u"6,00 mm");

    // Selecting in the tree marks the band or the control too.
    d.select(d.report().band(report::BandType::Title));
    ASSERT_EQ(marcas(d.designView()).size(), 1u);
    EXPECT_NEAR(marcas(d.designView())[0].top(), margem - 2, 1e-6);
    EXPECT_EQ(propriedade(d, u"Altura"_s), u"150,00 mm");
}

// "Layout Nota Fiscal", "NOTA FISCAL FORMULARIO 18X18", "Abrir Arquivo": the
// design page draws every band's fields at their places (the page's margin
// of 5 mm, a caption strip of 16 units above the band), a click on a field
// selects and marks it, and its place reads in millimetres.
TEST_F(DadosLayout, TheDesignerDrawsTheDemoLayoutsFieldsAndMarksTheSelection)
{
    hostdb::fillLayoutNotaDemoData(*banco);
    script.expectForm<TF_LayoutNotaFiscal>([&](TF_LayoutNotaFiscal& l) {
        l.B_Altera->click();
        l.close();
        return ui::mrNone;
    });
    script.expectForm<TF_LayoutNotaFiscalDetalhe>([&](TF_LayoutNotaFiscalDetalhe& e) {
        e.B_AbrirArquivo->click();
        e.close();
        return ui::mrNone;
    });
    script.expectForm<report::Designer>([&](report::Designer& d) {
        VerificaProjeto(d);
        d.close();
        return ui::mrNone;
    });
    Ex_LayoutNotaFiscal();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(errors, QStringList());
}

} // namespace
