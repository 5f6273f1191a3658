/*
 * Tests the manager form on cattle order 40 at three levels. The host's entry is checked for
 * visible tabs, listed rows and initial selection; a manager held by the test is used to see a
 * cancellation refused and the flags reset; and the core's two blocking conditions are queried
 * directly, without opening an order. The fixture inserts the order without any blocking
 * condition, so each test adds the apuration or guides it needs before opening the form.
 */
#include "OrdemCompraGadoSql.h"
#include "module/fiscal_docs/Ex_eDoc.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/PageControl.h"
#include "tests/fiscal_docs_mgr/GerenciadorFixture.h"

#include <QPushButton>

namespace {

using namespace Qt::StringLiterals;
using Script = ui::testing::DialogScript;

class OrdemCompraGadoTest : public GerenciadorTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first because the inserts below need its database.
        GerenciadorTest::SetUp();
        Executa(OrdemCompraGadoSql());
    }
    void Executa(const QStringList& sql)
    {
        for (const QString& s : sql)
            exec(s);
    }

    // The grid's rows as "type number tick value", in the grid's order.
    static QStringList Linhas(TF_eDoc& t)
    {
        QStringList r;
        ui::DataGrid* g = t.DBTVOrdemCompra;
        // Position of the column whose text is compared; the host entry test checks that column 13
        // has the caption "Valor Total", so a moved column shows up there.
        const int valor = 13; // VALOR_TOTAL
        // "E 11 1 52.340,50" reads as entry, number 11, ticked, displayed total. The tick is the
        // raw SEL value, so 0 and 1 show which rows an action would take.
        for (int linha = 0; linha < g->model()->rowCount(); ++linha)
            r << QStringList{g->model()->valueAt(linha, QStringLiteral("TIPO")).toString(),
                             g->model()->valueAt(linha, QStringLiteral("NUMERO_DOCUMENTO")).toString(),
                             g->model()->valueAt(linha, QStringLiteral("SEL")).toString(),
                             g->model()->text(linha, valor)}
                     .join(u' ');
        return r;
    }

    // Opens the order in the manager of company 1, presses "Cancela" on its tab
    // with the authorised entry NF-e ticked, and answers the refusal `texto`.
    void CancelaComRecusa(const QString& texto)
    {
        Script script;
        // Filled in by the handler while the form is open, because the flags are already reset
        // when the manager returns and could not be observed from outside.
        bool indicadores = false;
        script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
            // Read before the click, which shows that the blocking condition is found when the
            // order is opened, not when "Cancela" is pressed.
            indicadores =
                t.nucleo().V_ValidaSigSifApuracaoFechamentoAbate || t.nucleo().V_ExistGuiaRecolhimento;
            MarcaSomenteAAutorizada(t);
            // Rows 12 and 13 open ticked and are 0 here, so the cancellation concerns the
            // authorised NF-e alone.
            EXPECT_EQ(Linhas(t), (QStringList{u"E 11 1 52.340,50"_s, u"E 12 0 1.200,00"_s, u"E 15 0 20,00"_s,
                                              u"S 13 0 300,00"_s}));
            script.expect(texto).ofType(ui::mtWarning);
            EXPECT_TRUE(t.btnCancela->isEnabled()) << t.btnCancela->toolTip().toStdString();
            t.btnCancela->click();
            return ui::mrOk;
        });
        // The host's entry frees the manager on return: the same entry on a
        // manager the test keeps.
        const std::shared_ptr<IImplementsEdoc> tela = CriaTelaEdoc(0, 1);
        // The flags are reached through nucleo() of the concrete form, hence the cast. The pointer
        // does not own the form and is valid as long as `tela` is held.
        auto* f = dynamic_cast<TF_eDoc*>(tela.get());
        // A failed ASSERT leaves this helper at once, before `f` is dereferenced below.
        ASSERT_NE(f, nullptr);
        tela->gerenciarOrdemCompra(40);
        EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();
        EXPECT_TRUE(indicadores);
        EXPECT_FALSE(f->nucleo().V_ValidaSigSifApuracaoFechamentoAbate);
        EXPECT_FALSE(f->nucleo().V_ExistGuiaRecolhimento);
        // The refusal must leave the stored note as it was, still authorised.
        EXPECT_EQ(
            Valor(QStringLiteral("SELECT SITUACAO FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 701")),
            u"A");
    }
};

TEST_F(OrdemCompraGadoTest, EntradaDoHostMostraAsNotasDosAcertosDaOrdem)
{
    Script script;
    script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
        EXPECT_TRUE(t.PageControl1->isTabVisible(QStringLiteral("TabSheetOrdemCompra")));
        EXPECT_EQ(t.PageControl1->activePageName(), u"TabSheetOrdemCompra");
        // Opening by order leaves the other document tabs hidden; the name is streamed so that a
        // failure tells which tab was visible.
        for (const char* aba : {"TabSheetNFe", "TabSheetCTe", "TabSheetNFSe", "TabSheetRomaneio",
                                "TabSheetViagem", "TabSheetMDFe", "TabSheetDFe"})
            EXPECT_FALSE(t.PageControl1->isTabVisible(QString::fromUtf8(aba))) << aba;
        EXPECT_EQ(t.PageControl1->caption(QStringLiteral("TabSheetOrdemCompra")), u"Ordem de Compra");
        EXPECT_TRUE(ui::isShown(t.Panel4));
        EXPECT_FALSE(ui::isShown(t.btnComprovante));
        EXPECT_FALSE(ui::isShown(t.btnExportaRomaneioExcel));
        EXPECT_FALSE(t.DBTVOrdemCompra->ColumnByFieldName(QStringLiteral("ID_NOTA_FISCAL"))->Visible);
        EXPECT_EQ(t.DBTVOrdemCompra->Columns(13).Caption, u"Valor Total");
        // Closed settlement 41: entry, complement and return; open 42: only the cancelled NF-e.
        EXPECT_EQ(Linhas(t), (QStringList{u"E 11 0 52.340,50"_s, u"E 12 1 1.200,00"_s, u"E 15 0 20,00"_s,
                                          u"S 13 1 300,00"_s}));
        // Compares addresses: the form's generic actions must work on the order's own dataset, not
        // on an equal copy.
        EXPECT_EQ(t.nucleo().queryDocumentoAtual(), &t.nucleo().Q_OrdemCompra());
        EXPECT_EQ(t.nucleo().ServerURL(), servico.baseUrl());
        // The fixture has no apuration and no guide parameter, so neither flag may be raised.
        EXPECT_FALSE(t.nucleo().V_ValidaSigSifApuracaoFechamentoAbate);
        EXPECT_FALSE(t.nucleo().V_ExistGuiaRecolhimento);
        // The ticked rows are the selection.
        db::Query& selecao = t.selecionarNFe();
        QStringList ids;
        // Rows 12 and 13, the two in typing state, are notes 702 and 703. The ids are collected
        // and sorted so that the check does not depend on the order of the selection.
        for (selecao.First(); !selecao.Eof(); selecao.Next())
            ids << selecao.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsString();
        ids.sort();
        EXPECT_EQ(ids, (QStringList{u"702"_s, u"703"_s}));
        return ui::mrOk;
    });
    Ex_Gerenciador_eDoc(7, 40);
    EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();
}

TEST_F(OrdemCompraGadoTest, OrdemSemNotasAvisaENaoAbre)
{
    Script script;
    script.expect(QStringLiteral("Nenhum documento eletrônico (Próprio) a ser gerenciado"))
        .ofType(ui::mtWarning);
    // Here the order row exists but has no settlement, so the warning comes from the lack of
    // notes, not from an unknown order.
    exec(QStringLiteral("INSERT INTO KORDA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA) "
                        "VALUES (45, 1)"));
    Ex_Gerenciador_eDoc(7, 45);
    EXPECT_EQ(script.pending(), 0u);
    // The warning alone is not enough: no form may have been opened along with it.
    EXPECT_TRUE(script.forms().isEmpty());
}

TEST_F(OrdemCompraGadoTest, ApuracaoDoAbateFechadaRecusaOCancelamento)
{
    // Both blocking conditions are present and a single warning is scripted, so this also fixes
    // the precedence: the closed apuration is reported before the guides.
    Executa(ApuracaoAbateSql(true, QStringLiteral("F")));
    Executa(GuiaRecolhimentoSql(1));
    CancelaComRecusa(QString::fromUtf16(TextoApuracaoFechada));
}

TEST_F(OrdemCompraGadoTest, GuiaDeRecolhimentoRecusaOCancelamento)
{
    // A reopened apuration and one not closed do not hold the cancellation back.
    Executa(ApuracaoAbateSql(true, QStringLiteral("A")));
    // Two guides still lead to one warning. The apuration above has a closing date, but state 'A'
    // cancels its effect, so the refusal must be the one about guides.
    Executa(GuiaRecolhimentoSql(2));
    CancelaComRecusa(QString::fromUtf16(TextoGuiaRecolhimento));
}

TEST_F(OrdemCompraGadoTest, ApuracaoEGuiaDaOrdem)
{
    // The form is built on the fixture's database and never shown; its core answers for any order
    // id passed in, so data can be changed between calls.
    const std::unique_ptr<TF_eDoc> t = std::make_unique<TF_eDoc>(banco.get());
    EdocManagerCore& n = t->nucleo();
    EXPECT_FALSE(n.apuracaoAbateFechada(40));
    // State 'F' without a closing date is not closed: the date decides, and the state matters when
    // it marks a reopening.
    Executa(ApuracaoAbateSql(false, QStringLiteral("F")));
    EXPECT_FALSE(n.apuracaoAbateFechada(40)) << "not closed";
    exec(QStringLiteral(
        "UPDATE KORDA_PCP.SIGSIF_APURACAO_ABATE SET FECHAMENTO_DATA = SYSDATE, SITUACAO = NULL"));
    EXPECT_TRUE(n.apuracaoAbateFechada(40));
    // 41 is the id of a settlement of order 40, so a lookup that confused settlement and order ids
    // would answer true here.
    EXPECT_FALSE(n.apuracaoAbateFechada(41)) << "another order";
    // Batch 43 stays linked to the apuration, but its slaughter date is 05/12/2026; the link does
    // not count unless the dates match too.
    exec(QStringLiteral("UPDATE KORDA_PCP.SIGSIF_APURACAO_ABATE SET DATA_ABATE = TO_DATE('04/12/2026', "
                        "'DD/MM/YYYY')"));
    EXPECT_FALSE(n.apuracaoAbateFechada(40)) << "another slaughter date";
    EXPECT_FALSE(n.existeGuiaRecolhimentoOrdemCompra(40, 1));
    // Adds the company's parameter row and no guide, so the parameter by itself must not block.
    Executa(GuiaRecolhimentoSql(0));
    EXPECT_FALSE(n.existeGuiaRecolhimentoOrdemCompra(40, 1)) << "no guide";
    exec(QStringLiteral("INSERT INTO KORDA_PEC.ORDEM_COMPRA_GUIA_REC_ICMS (ID_ORDEM_COMPRA_GUIA_REC_ICMS, "
                        "ID_ORDEM_COMPRA_GADO, NUMERO_GUIA) VALUES (1, 40, '77')"));
    EXPECT_TRUE(n.existeGuiaRecolhimentoOrdemCompra(40, 1));
    // The guide inserted above is still there; clearing the parameter is enough to make the answer
    // false, so both are needed.
    exec(
        QStringLiteral("UPDATE KORDA_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET INFORMAR_GUIA_RECOLHIMENTO = NULL"));
    EXPECT_FALSE(n.existeGuiaRecolhimentoOrdemCompra(40, 1)) << "the company does not ask for guides";
}

} // namespace
