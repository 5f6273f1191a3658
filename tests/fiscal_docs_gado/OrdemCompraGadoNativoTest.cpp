/*
 * Runs cattle order 40 through the native manager form and checks that a cancellation is refused
 * when the slaughter apuration is closed or a collection guide exists. The fixture inserts the
 * order, each refusal test adds its one blocking condition, and CancelaComRecusa opens the form,
 * presses the button and checks the aftermath. A refusal must leave the NF-e authorised and send
 * no cancel request to the fake SEFAZ. The last test covers an order with nothing to list.
 */
#include "OrdemCompraGadoSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/PageControl.h"
#include "tests/fiscal_docs_nativo/NativoFixture.h"

#include <QComboBox>
#include <QPushButton>

namespace {

using namespace Qt::StringLiterals;
using Script = ui::testing::DialogScript;

class OrdemCompraGadoNativoTest : public NativoTest {
protected:
    void SetUp() override
    {
        // The base prepares the fixture that exec works on, so it has to run before the order's
        // rows are inserted.
        NativoTest::SetUp();
        Executa(OrdemCompraGadoSql());
    }
    void Executa(const QStringList& sql)
    {
        // Statements run one by one in list order, so rows that others refer to can be placed
        // first.
        for (const QString& s : sql)
            exec(s);
    }

    static QStringList Numeros(TF_eDoc& t)
    {
        QStringList r;
        ui::DatasetModel* m = t.DBTVOrdemCompra->model();
        for (int linha = 0; linha < m->rowCount(); ++linha)
            r << m->valueAt(linha, u"TIPO"_s).toString() + u' ' +
                     m->valueAt(linha, u"NUMERO_DOCUMENTO"_s).toString();
        return r;
    }

    // The order in this manager, "Cancela" pressed with the authorised
    // entry NF-e ticked, the refusal `texto` answered.
    void CancelaComRecusa(const QString& texto)
    {
        // Held in a local so the same manager is still there for the flag checks after the form
        // closes.
        auto f = Tela();
        Script script;
        script.expectForm<TF_eDoc_Nativo>([&](TF_eDoc_Nativo& t) {
            EXPECT_TRUE(t.PageControl1->isTabVisible(u"TabSheetOrdemCompra"_s));
            EXPECT_FALSE(t.PageControl1->isTabVisible(u"TabSheetNFe"_s));
            EXPECT_FALSE(t.DBTVOrdemCompra->ColumnByFieldName(u"ID_NOTA_FISCAL"_s)->Visible);
            // NF-e 14 is absent: it is in typing state and its settlement 42 is open, while the
            // cancelled 15 of the same settlement is listed.
            EXPECT_EQ(Numeros(t), (QStringList{u"E 11"_s, u"E 12"_s, u"E 15"_s, u"S 13"_s}));
            EXPECT_EQ(t.comboModo->itemText(0), u"Normal");
            MarcaSomenteAAutorizada(t);
            // Queued inside the form's handler, right before the click that raises it; the pending
            // count below therefore covers both the form and the warning.
            script.expect(texto).ofType(ui::mtWarning);
            EXPECT_TRUE(t.btnCancela->isEnabled()) << t.btnCancela->toolTip().toStdString();
            t.btnCancela->click();
            // Both tests share this helper and each sets up a different condition, so either flag
            // will do here.
            EXPECT_TRUE(t.nucleo().V_ValidaSigSifApuracaoFechamentoAbate ||
                        t.nucleo().V_ExistGuiaRecolhimento);
            return ui::mrOk;
        });
        f->gerenciarOrdemCompra(40);
        EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();
        // The flags belong to one opening of an order; they must be off again on return, so that
        // they do not carry over to the next one.
        EXPECT_FALSE(f->nucleo().V_ValidaSigSifApuracaoFechamentoAbate);
        EXPECT_FALSE(f->nucleo().V_ExistGuiaRecolhimento);
        EXPECT_EQ(Valor(u"SELECT SITUACAO FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 701"_s), u"A");
        EXPECT_EQ(sefaz.count(fakes::FakeSefaz::NfeCancel), 0);
    }
};

TEST_F(OrdemCompraGadoNativoTest, ApuracaoDoAbateFechadaRecusaOCancelamento)
{
    // The null QString is written as SQL NULL: a closing date with no state at all already counts
    // as closed.
    Executa(ApuracaoAbateSql(true, QString()));
    CancelaComRecusa(QString::fromUtf16(TextoApuracaoFechada));
}

TEST_F(OrdemCompraGadoNativoTest, GuiaDeRecolhimentoRecusaOCancelamento)
{
    // No apuration is inserted here, so the guide is the one reason left to refuse.
    Executa(GuiaRecolhimentoSql(1));
    CancelaComRecusa(QString::fromUtf16(TextoGuiaRecolhimento));
}

TEST_F(OrdemCompraGadoNativoTest, OrdemSemNotasAvisaENaoAbre)
{
    auto f = Tela();
    Script script;
    script.expect(u"Nenhum documento eletrônico (Próprio) a ser gerenciado"_s).ofType(ui::mtWarning);
    // The fixture inserts order 40 alone, so 46 has neither an order row nor settlements.
    f->gerenciarOrdemCompra(46);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(script.forms().isEmpty());
    EXPECT_FALSE(f->nucleo().V_ExistGuiaRecolhimento);
}

} // namespace
