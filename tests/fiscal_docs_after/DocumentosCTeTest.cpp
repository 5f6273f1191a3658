/*
 * Checks, on a TF_eDoc window over a test database, how ticking CT-e rows decides which buttons
 * are enabled and which ids reach the documents dialog. The fixture puts both CT-e in key list 15
 * before the window opens; each test then hands its steps to a scripted dialog, which runs them
 * while the window is shown. Ticks are written to the list's query, and the tests call the
 * window's handlers directly.
 */
#include "tests/fiscal_docs_cte/CTeFixture.h"

#include "module/framework/U_RotinasGlobais_SQL.h"
#include "module/printing/U_eDocImpressaoDocumentos.h"
#include "platform/ui/DataGrid.h"

#include <QPushButton>

namespace {

using Script = ui::testing::DialogScript;
using namespace Qt::StringLiterals;

// CT-e 10 (species "CTE") and the manual 11 (species "CT") on the CT-e tab.
class DocumentosCTeTest : public CTeTest {
protected:
    void SetUp() override
    {
        CTeTest::SetUp();
        CTe(10, u"A"_s, 10);
        CTe(11, u"A"_s, 11);
        exec(u"UPDATE KORDA_FIS.CTE SET ESPECIE = 'CT', ID_CATEGORIA_CTE = 2 WHERE ID_CTE = 11"_s);
        LimpaClausulaIn(15);
        for (int id : {10, 11})
            InsereClausulaIn(15, rtl::Variant(id));
    }
    // The tick is written through the dataset and not through the grid, which is why the button
    // test calls the grid's edit handler itself. A missing id ends this helper at its assertion,
    // but the calling test goes on.
    static void Marca(TF_eDoc& t, int id, int sel)
    {
        db::Query& lista = t.nucleo().Q_Cte();
        ASSERT_TRUE(lista.Locate(u"ID_CTE"_s, {rtl::Variant(id)}));
        lista.Edit();
        lista.FieldByName(u"SEL"_s).SetAsInteger(sel);
        lista.Post();
    }
    QStringList Chave16()
    {
        QStringList r;
        db::Query q(banco.get());
        q.SQL.Add(u"SELECT NUMERO FROM KORDA.CLAUSULA_IN WHERE CHAVE = 16 ORDER BY NUMERO"_s);
        q.Open();
        for (; !q.Eof(); q.Next())
            r << q.Fields(0).AsString();
        return r;
    }
    void NaTela(const std::function<void(TF_eDoc&)>& passos)
    {
        // The script entry has to exist before gerenciarCTe, because that call shows the window
        // and so runs `passos`. The pending count afterwards proves that the window did open.
        auto f = std::make_unique<TF_eDoc>(banco.get());
        script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
            passos(t);
            return ui::mrOk;
        });
        f->gerenciarCTe();
        EXPECT_EQ(script.pending(), 0u);
    }
    Script script;
};

TEST_F(DocumentosCTeTest, BotoesSeguemAEspecieDoUltimoMarcado)
{
    NaTela([&](TF_eDoc& t) {
        Marca(t, 10, 1);
        t.cxGridDBTCTeAvulsoSelPropertiesEditValueChanged(t.cxGridDBTCTeAvulso);
        EXPECT_TRUE(t.btnEnvia->isEnabled());
        EXPECT_TRUE(t.btnImprime->isEnabled());

        // The manual CT-e is last in the selection's order: only printed.
        Marca(t, 11, 1);
        t.cxGridDBTCTeAvulsoSelPropertiesEditValueChanged(t.cxGridDBTCTeAvulso);
        EXPECT_TRUE(t.btnImprime->isEnabled());
        EXPECT_TRUE(t.btnPreview->isEnabled());
        for (QPushButton* b : {t.btnEnvia, t.btnResolve, t.btnCancela, t.btnReenvia, t.btnExporta,
                               t.btnInutiliza, t.btnDocumentos, t.BtnCertificados})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_TRUE(t.btnTermoCompromisso->isHidden());

        // Issued outside the system: it may be cancelled.
        exec(
            u"UPDATE KORDA_FIS.CATEGORIA_CTE SET DOCUMENTO_EMITIDO_FORA_SISTEMA = 1 WHERE ID_CATEGORIA_CTE = 2"_s);
        // No row is ticked again: running the handler is enough to pick up the changed category.
        t.cxGridDBTCTeAvulsoSelPropertiesEditValueChanged(t.cxGridDBTCTeAvulso);
        EXPECT_TRUE(t.btnCancela->isEnabled());
        EXPECT_FALSE(t.btnEnvia->isEnabled());
    });
}

TEST_F(DocumentosCTeTest, DocumentosDoCTeNaChave16EODialogo)
{
    NaTela([&](TF_eDoc& t) {
        Marca(t, 10, 1);
        bool mostrou = false;
        script.expectForm<TF_eDocImpressaoDocumentos>([&](TF_eDocImpressaoDocumentos&) {
            mostrou = true;
            // The list is read while the dialog is open, and `mostrou` makes the test fail if the
            // dialog, and with it this check, never came up.
            EXPECT_EQ(Chave16(), QStringList{u"10"_s});
            return ui::mrCancel;
        });
        t.btnDocumentosClick(t.btnDocumentos);
        EXPECT_TRUE(mostrou);
    });
}

} // namespace
