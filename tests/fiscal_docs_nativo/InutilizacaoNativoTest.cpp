/*
 * Checks what the void button and its facade do on two tabs of the window. On the NF-e tab a
 * dialog takes a number range, the fake authority confirms it and a row is stored; on the CT-e tab
 * only a notice appears and nothing is sent. The kind of document to void is state kept outside
 * the window, so it is set before a test and put back after it.
 */
#include "EnvioNFeNativoFixture.h"

#include "module/fiscal_docs/U_Inutilizacao_eDoc.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

using fakes::FakeSefaz;
using Script = ui::testing::DialogScript;

class InutilizacaoNativoTest : public EnvioNFeNativoTest {
protected:
    // The kind outlives the window, so it is reset here; otherwise the value set by one test would
    // reach the next.
    void TearDown() override
    {
        setarTipoInutilizacao(0);
        EnvioNFeNativoTest::TearDown();
    }
};

TEST_F(InutilizacaoNativoTest, NaAbaDeNFeAbreODialogoQueInutilizaPeloComponente)
{
    // The dialog voids for the current company, through its NF-e component
    // and certificate.
    DataModule_Library->SetEmpresa(1);
    exec(QStringLiteral(
             "UPDATE KORDA_NFE.PARAMETROS SET CAMINHO_CERTIFICADO = '%1', SENHA_CERTIFICADO = 's3nha' "
             "WHERE CODIGO_EMPRESA = 1")
             .arg(pfx));
    NotaComItem(1, 4321, QStringLiteral("A"));
    // Starts from another kind on purpose: reading 0 inside the dialog then proves that the button
    // chose it.
    setarTipoInutilizacao(1);
    Script script;
    // Neither of the kinds used here, so a dialog that never opened cannot pass for kind 0.
    double tipo = -1;
    script.expectForm<TF_eDoc_Nativo>([&](TF_eDoc_Nativo& t) {
        EXPECT_TRUE(t.btnInutiliza->isEnabled());
        script.expectForm<TF_Inutilizacao_eDoc>([&](TF_Inutilizacao_eDoc& d) {
            tipo = TipoInutilizacao();
            d.cbOperacao->setCurrentIndex(0);
            d.Edt_Serie->setText(QStringLiteral("1"));
            d.Edt_FaixaInicial->setText(QStringLiteral("10"));
            d.Edt_FaixaFinal->setText(QStringLiteral("12"));
            d.Memo_Motivo->setPlainText(QStringLiteral("Numeros pulados"));
            script.expect(QStringLiteral("Deseja realmente Inutilizar essa faixa de numeração?"))
                .answer(ui::mrYes);
            script.expect(QStringLiteral("102 - Inutilização de número homologado"))
                .ofType(ui::mtInformation);
            d.B_Grava->click();
            return ui::mrCancel;
        });
        t.btnInutiliza->click();
        return ui::mrOk;
    });
    tela->gerenciarNFe(1);
    EXPECT_EQ(tipo, 0.0);
    EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();
    EXPECT_EQ(sefaz.count(FakeSefaz::NfeVoid), 1);
    // Joins the columns into one value, so a single comparison covers series, range and protocol.
    EXPECT_EQ(Valor(QStringLiteral("SELECT SERIE || '|' || NUMERO_INICIAL || '|' || NUMERO_FINAL || '|' || "
                                   "NUMERO_PROTOCOLO FROM KORDA_MAT.INUTILIZACAO_NFE")),
              u"1|10|12|135240000000001");
}

TEST_F(InutilizacaoNativoTest, NaAbaDeCTeMostraANotaTecnicaSemDialogo)
{
    tela->nucleo().mostraAba(TAbaEdoc::CTe, true);
    // Leaves a line in the log, so that the empty log checked below proves that the facade clears
    // it.
    tela->exibirLog(QStringLiteral("linha anterior"), Qt::black);
    Script script;
    script
        .expect(QStringLiteral(
            "A partir de 24/04/2023 para ambientes de homologação e 26/06/2023 para ambientes "
            "de produção o serviço de Inutilização de CT-e será desativado pela SEFAZ conforme "
            "Norma Técnica 2023.001"))
        .ofType(ui::mtError);
    tela->inutilizarDocumentoFacade();
    EXPECT_EQ(script.pending(), 0u);
    // The notice is a message, not a form; an opened void dialog would be listed here.
    EXPECT_TRUE(script.forms().isEmpty());
    EXPECT_TRUE(tela->nucleo().log().empty());
    EXPECT_TRUE(sefaz.requests().empty());
}

} // namespace
