/*
 * Checks the alert that TF_eDoc shows for NF-e pending in EPEC: its text, its button and the
 * refusal when the emission mode is not the normal one. The fixture writes the rows first, then
 * each test queues the expected dialogs on a DialogScript and opens the form last, because
 * gerenciarNFe runs the queued callbacks. A pending() of zero shows that the expected dialogs
 * came.
 */
#include "GerenciadorFixture.h"

#include "module/fiscal_docs/U_eDocContingenciaEPEC.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Timer.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {

using Script = ui::testing::DialogScript;

// NF-e 10 shown, the EPEC control on and two of the company's NF-e pending in EPEC.
class AlertaEpecTest : public GerenciadorTest {
protected:
    void SetUp() override
    {
        GerenciadorTest::SetUp();
        exec(QStringLiteral(
            "UPDATE KORDA_NFE.PARAMETROS SET ATIVA_CONTROLE_EPEC = 1, CONTROLE_EPEC_INTERVALO = 5"));
        Nota(10, QStringLiteral("A"), 123);
        // These two rows give the 2 in the alert text; NF-e 10, in situation A, is not counted.
        Nota(20, QStringLiteral("P"), 201, QStringLiteral("1"), 4);
        Nota(21, QStringLiteral("P"), 202, QStringLiteral("1"), 4);
    }
};

TEST_F(AlertaEpecTest, BotaoDoAlertaAbreAListaDosPendentes)
{
    Script script;
    // Starts at -1 so that a list that was not opened differs from an empty one.
    int listados = -1;
    script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
        EXPECT_TRUE(ui::isShown(t.pnlAlerta));
        EXPECT_EQ(t.lblTextoDocumentosPendentes->text(),
                  u"Documentos em Contingência não Autorizados: 2 (Transmitir)");
        EXPECT_TRUE(t.btnContingencia->isEnabled());
        script.expectForm<TF_eDocContingenciaEPEC>([&](TF_eDocContingenciaEPEC& d) {
            d.b_localiza->click();
            listados = d.Q_Nota().RecordCount();
            return ui::mrOk;
        });
        t.btnContingencia->click();
        return ui::mrOk;
    });
    TF_eDoc f(banco.get());
    f.gerenciarNFe(10);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(listados, 2);
}

TEST_F(AlertaEpecTest, ForaDoModoNormalRecusa)
{
    Script script;
    script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
        {
            // Blocks the combo's signals, so the index changes without running its handlers and
            // the warning must come from the click.
            const QSignalBlocker b(t.comboModo);
            t.comboModo->setCurrentIndex(3);
        }
        script
            .expect(
                QStringLiteral("A forma de emissão deve estar no Modo Normal para realizar as transmissões. "
                               "Por Favor Verifique"))
            .ofType(ui::mtWarning);
        t.btnContingencia->click();
        return ui::mrOk;
    });
    TF_eDoc f(banco.get());
    f.gerenciarNFe(10);
    EXPECT_EQ(script.pending(), 0u);
}

} // namespace
