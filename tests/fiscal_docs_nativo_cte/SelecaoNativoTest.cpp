/*
 * Opens the document window on seeded rows and checks that the selection buttons change just the
 * list of the shown tab, that the trip and manifest tabs appear, and that each tab brings its own
 * label, modes and buttons. SetUp writes the rows, then NaTela stores the key the window reads and
 * opens it with a script. A test's checks run in the script's callback while the form is up, so a
 * window that never opened would skip them all; NaTela therefore also checks that the callback
 * ran.
 */
#include "CTeNativoFixture.h"

#include "module/edoc_manager/mdfe/U_eDoc_EnvioMDFe.h"
#include "module/edoc_manager/native/U_eDoc_Nativo_Modos.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

using Script = ui::testing::DialogScript;

// Load list 77 with NF-e 700 and 702 in typing, whose trip 5 carries CT-e 10
// and 11 (typing) and whose manifest 20 (typing) travels with the load list.
class SelecaoNativoTest : public CTeNativoTest {
protected:
    // The base SetUp runs first because the rows below build on it. They form a chain: invoice 700
    // belongs to output note 900, which trip 5 ties to CT-e 10; invoice 702 goes through note 902
    // to CT-e 11.
    void SetUp() override
    {
        CTeNativoTest::SetUp();
        CTe(10, 810, QStringLiteral("D"));
        CTe(11, 811, QStringLiteral("D"));
        exec(QStringLiteral("INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) "
                            "VALUES (60, 600, 'MATRIZ', '12345678000199')"));
        // Without a WHERE this gives issuer 60 to every CT-e already in the table, the same issuer
        // as trip 5. A CT-e added after this line would not get it.
        exec(QStringLiteral("UPDATE KORDA_FIS.CTE SET EMITENTE_ID_ENTIDADE = 60"));
        exec(QStringLiteral("INSERT INTO KORDA_FIS.CTE_VIAGEM (ID_CTE_VIAGEM, CODIGO_EMPRESA, "
                            "EMITENTE_ID_ENTIDADE) VALUES (5, 1, 60)"));
        Nota(700, QStringLiteral("D"), 55);
        Nota(702, QStringLiteral("D"), 56);
        int pedido = 0;
        // Each tuple is output note, invoice, CT-e. The note number goes into both inserts and is
        // what joins the load list's side to the trip's side.
        for (auto [notaSaida, nota, cte] : {std::tuple{900, 700, 10}, std::tuple{902, 702, 11}}) {
            exec(QStringLiteral("INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, ID_NOTA_FISCAL, "
                                "CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO) VALUES (%1, %2, 1, 77)")
                     .arg(notaSaida)
                     .arg(nota));
            // `pedido` only supplies the key, raised before use: the first pass writes (1, 5, 10,
            // 900) and the second (2, 5, 11, 902).
            exec(QStringLiteral(
                     "INSERT INTO KORDA_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, "
                     "ID_CTE, SEQUENCIAL_NOTA_SAIDA) VALUES (%1, 5, %2, %3)")
                     .arg(++pedido)
                     .arg(cte)
                     .arg(notaSaida));
        }
        // The manifest names both load list 77 and trip 5, since the tests expect to find it from
        // either entry.
        exec(QStringLiteral(
            "INSERT INTO KORDA_FIS.MDFE (ID_MDFE, CODIGO_EMPRESA, SITUACAO_MDFE, SITUACAO_FECHAMENTO, "
            "MODELO_CODIGO_DOCUMENTO, SERIE, NUMERO_MDFE, FORMA_EMISSAO, SEQUENCIAL_ROMANEIO, "
            "ID_CTE_VIAGEM) VALUES (20, 1, 'D', 'F', '58', 1, 7220, 1, 77, 5)"));
    }
    // The window on load list 77 (or on trip 5), `acao` run while it shows.
    void NaTela(bool viagem, const std::function<void(TF_eDoc_Nativo&)>& acao)
    {
        // The key list is emptied first so that a second call in the same test does not open the
        // window on the earlier key as well. The key put in must suit the entry called below: 5
        // for the trip, 77 for the load list.
        LimpaClausulaIn(14);
        InsereClausulaIn(14, rtl::Variant(viagem ? 5 : 77));
        Script script;
        bool mostrada = false;
        // Queued before the window opens, because the handler has to be waiting when the form
        // appears. It captures by reference, which holds as long as the form closes before this
        // method returns.
        script.expectForm<TF_eDoc_Nativo>([&](TF_eDoc_Nativo& t) {
            mostrada = true;
            acao(t);
            return ui::mrOk;
        });
        viagem ? tela->gerenciarViagem() : tela->gerenciarRomaneio();
        // Without this check a form that was never shown would let the test pass with no check
        // made. The next line fails if the script still holds a dialog that did not come, and
        // prints the texts it saw.
        EXPECT_TRUE(mostrada);
        EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();
    }
    // The tab as the user picks it.
    static void MostraAba(TF_eDoc_Nativo& t, const QString& aba)
    {
        // A failed ASSERT leaves only this helper. The calling lambda goes on with the tab that
        // was already shown, so later failures in the same test may stem from this one.
        ASSERT_TRUE(t.PageControl1->isTabVisible(aba)) << aba.toStdString();
        t.PageControl1->setCurrentIndex(t.PageControl1->pageIndex(aba));
    }
    static QStringList Modos(const QComboBox* modo)
    {
        // Keeps the combo's order, so a comparison also fails when the right modes stand in the
        // wrong places.
        QStringList r;
        for (int i = 0; i < modo->count(); ++i)
            r << modo->itemText(i);
        return r;
    }
    // The ticks of a list, row by row in its order ("1" ticked).
    static QString Marcas(db::Query& lista)
    {
        // Reads through the window's own query and leaves it past the last row, so a caller that
        // needs a current row must position it again. Two ticked rows give "11", and an empty list
        // gives an empty string.
        QString r;
        for (lista.First(); !lista.Eof(); lista.Next())
            r += lista.FieldByName(QStringLiteral("SEL")).AsString();
        return r;
    }
};

// The three lists start from different states, so a button that reached a wrong list would show.
// The ticks go: trip 11 to 00, manifest 0 to 1 and back to 0, load list 11 to 00.
TEST_F(SelecaoNativoTest, BotoesDeSelecaoAgemSoNaListaDaAbaMostrada)
{
    NaTela(false, [&](TF_eDoc_Nativo& t) {
        db::Query& romaneio = t.nucleo().Q_Romaneio();
        db::Query& viagem = t.nucleo().Q_Viagem();
        db::Query& mdfe = t.nucleo().Q_MDFe();
        EXPECT_EQ(Marcas(romaneio), u"11");

        MostraAba(t, QStringLiteral("TabSheetViagem"));
        EXPECT_EQ(Marcas(viagem), u"11");
        t.b_DesmarcarTodos->click();
        EXPECT_EQ(Marcas(viagem), u"00");
        EXPECT_EQ(Marcas(romaneio), u"11") << "the load list's invoices keep their ticks";

        MostraAba(t, QStringLiteral("TabSheetMDFe"));
        EXPECT_EQ(Marcas(mdfe), u"0");
        t.b_SelecionarTodos->click();
        EXPECT_EQ(Marcas(mdfe), u"1");
        // What "Envia" on this tab would send.
        db::Query& selecao = t.selecionarMDFe();
        ASSERT_EQ(selecao.RecordCount(), 1);
        EXPECT_EQ(selecao.FieldByName(QStringLiteral("ID_MDFE")).AsInteger(), 20);
        // Inverting the one ticked manifest gives "0". The load list must still read "11" and the
        // trip "00", as the earlier steps left them.
        t.b_InverterSelecao->click();
        EXPECT_EQ(Marcas(mdfe), u"0");
        EXPECT_EQ(Marcas(romaneio), u"11");
        EXPECT_EQ(Marcas(viagem), u"00");

        MostraAba(t, QStringLiteral("TabSheetRomaneio"));
        // The manifest is at "0" here, so an inversion that reached it as well would turn it to
        // "1" and fail the last check.
        t.b_InverterSelecao->click();
        EXPECT_EQ(Marcas(romaneio), u"00");
        EXPECT_EQ(Marcas(mdfe), u"0");
    });
}

// The window is entered by trip 5 here, not by load list 77, so the manifest tab has to work
// without a load list as the key.
TEST_F(SelecaoNativoTest, SelecionarTodosNaAbaMDFeDaViagemMarcaOManifesto)
{
    NaTela(true, [&](TF_eDoc_Nativo& t) {
        MostraAba(t, QStringLiteral("TabSheetMDFe"));
        t.b_SelecionarTodos->click();
        EXPECT_EQ(Marcas(t.nucleo().Q_MDFe()), u"1");
        EXPECT_EQ(Marcas(t.nucleo().Q_Viagem()), u"11");
    });
}

// The window opened again on the same load list shows its trip and manifest
// tabs again: the entry looks for them, not only a move to another row.
TEST_F(SelecaoNativoTest, CadaEntradaNoRomaneioMostraViagemEMDFe)
{
    // Both passes use the same `tela` and the same key, so on the second one the load list's row
    // is the one seen before. `vez` goes into the messages to tell which entry failed.
    for (int vez = 1; vez <= 2; ++vez)
        NaTela(false, [&](TF_eDoc_Nativo& t) {
            EXPECT_TRUE(t.PageControl1->isTabVisible(QStringLiteral("TabSheetViagem"))) << "entry " << vez;
            EXPECT_TRUE(t.PageControl1->isTabVisible(QStringLiteral("TabSheetMDFe"))) << "entry " << vez;
            EXPECT_EQ(t.nucleo().Q_MDFe().RecordCount(), 1);
            // The trip the window found for load list 77, through the output notes that SetUp tied
            // to trip 5.
            EXPECT_EQ(t.v_id_viagem_romaneio, 5);
        });
}

// Moving between the load list's tabs sets each up from the company's own
// components: no document-manager service is asked (the company has none).
TEST_F(SelecaoNativoTest, TrocaDeAbaUsaOsModosDosComponentes)
{
    NaTela(false, [&](TF_eDoc_Nativo& t) {
        MostraAba(t, QStringLiteral("TabSheetViagem"));
        EXPECT_EQ(t.LblDanfeDacte->text(), u"DACTE");
        // The expected list comes from the shared modes function for state PR, so this checks
        // which list the tab takes and not what the list holds.
        EXPECT_EQ(Modos(t.comboModo), modosCTeNativo(QStringLiteral("PR")).modos);
        EXPECT_EQ(t.comboModo->currentIndex(), 0);
        // isHidden() looks at the button's own state. isVisible() would also depend on its parents
        // being on screen.
        for (QPushButton* b : {t.btnDocumentos, t.btnPreview, t.btnExporta, t.btnInutiliza})
            EXPECT_FALSE(b->isHidden()) << b->objectName().toStdString();
        for (QPushButton* b : {t.btnComprovante, t.btnTermoCompromisso, t.btnEncerra})
            EXPECT_TRUE(b->isHidden()) << b->objectName().toStdString();

        MostraAba(t, QStringLiteral("TabSheetMDFe"));
        EXPECT_EQ(t.LblDanfeDacte->text(), u"DAMDFE");
        EXPECT_EQ(Modos(t.comboModo), modosMDFe());
        EXPECT_TRUE(t.btnPreview->isHidden());
        EXPECT_FALSE(t.btnEncerra->isHidden());

        // Going back to the first tab checks that the manifest's setup is undone: the button shown
        // for manifests alone is hidden again, and the modes are those of the NF-e.
        MostraAba(t, QStringLiteral("TabSheetRomaneio"));
        EXPECT_EQ(t.LblDanfeDacte->text(), u"DANFE");
        EXPECT_EQ(Modos(t.comboModo), modosNFeNativo(QStringLiteral("PR")).modos);
        EXPECT_TRUE(t.btnEncerra->isHidden());
        EXPECT_FALSE(t.btnComprovante->isHidden());
        EXPECT_TRUE(t.btnEnvia->isEnabled());
    });
}

} // namespace
