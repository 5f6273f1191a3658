/*
 * Checks that the freight letter of a subcontracted CT-e is printed, once through the documents
 * dialog and once through the manager's interface. SetUp links the CT-e, the hired carrier, the
 * trip and the letter, then replaces the direct printer with a function that keeps each document.
 * The tests drive the window first and read the kept documents after it has closed.
 */
#include "CTeDocumentosNativoFixture.h"

#include "module/printing/U_eDocImpressaoDocumentos.h"
#include "platform/report/testing/PageTexts.h"

#include <QCheckBox>
#include <QToolButton>

#include <vector>

namespace {

// CT-e 10 (number 2345, authorised) run by a hired carrier, TRANSPORTES
// TERCEIRO, on trip 5: its freight letter 12345 waits to be printed.
class CartaFreteNativoTest : public CTeDocumentosNativoTest {
protected:
    void SetUp() override
    {
        CTeDocumentosNativoTest::SetUp();
        CTeDoTomador(10, 2345, QStringLiteral("A"));
        Motorista(10, QStringLiteral("JOSE MOTORISTA"));
        // 700 is the CODIGO_ENTIDADE of the entity inserted next, whose ID_ENTIDADE is 70; the
        // carrier's row refers to it by 70. The two numbers are not interchangeable.
        exec(QStringLiteral("UPDATE KORDA_FIS.CTE SET SUBCONTRATADO_ID_ENTIDADE = 700 WHERE ID_CTE = 10"));
        exec(QStringLiteral("INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) "
                            "VALUES (70, 700, 'TRANSPORTES TERCEIRO', '98765432000111')"));
        exec(QStringLiteral("INSERT INTO KORDA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, "
                            "ID_ENTIDADE) VALUES (3, 'TRANSPORTES TERCEIRO', 70)"));
        exec(QStringLiteral("INSERT INTO KORDA_FIS.CTE_VIAGEM (ID_CTE_VIAGEM, CODIGO_EMPRESA, "
                            "SUBCONTRATACAO) VALUES (5, 1, 1)"));
        exec(QStringLiteral("INSERT INTO KORDA_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, "
                            "ID_CTE, SEQUENCIAL_NOTA_SAIDA) VALUES (1, 5, 10, 0)"));
        exec(QStringLiteral("INSERT INTO KORDA_FIS.CTE_CARTA_FRETE (SEQUENCIAL_CARTA_FRETE, ID_CTE, "
                            "VALOR_SUBCONTRATACAO, TOTAL_SUBCONTRATACAO, SUBCONTRATADO_ADIANTAMENTO, "
                            "OUTROS_DESCONTOS, TIPO_TOLERANCIA) VALUES (1, 10, 950, 1000, 300, 40, 'T')"));
        // The call hands back the printer that was set before, kept for TearDown. Documents are
        // stored as copies, so their pages can be read after the window is gone.
        antes = DefineImpressoraDireta([this](const report::Document& d) { impressos.push_back(d); });
    }
    void TearDown() override
    {
        // The replacement captures `this`, and the fixture is destroyed after each test. Left in
        // place, it would write into a dead object at the next print.
        DefineImpressoraDireta(antes);
        CTeDocumentosNativoTest::TearDown();
    }

    std::vector<report::Document> impressos;
    TImpressoraDireta antes;
};

// "Documentos" offers the freight letter of the ticked CT-e and prints it
// through this manager.
TEST_F(CartaFreteNativoTest, DocumentosImprimeACartaFreteDoCTeMarcado)
{
    NaAbaCTe({10}, [&](TF_eDoc_Nativo& t, Script& script) {
        EXPECT_FALSE(t.btnDocumentos->isHidden());
        // Queued before the click on btnDocumentos that opens the dialog; likewise, the closing
        // message is queued before B_Imprime is clicked.
        script.expectForm<TF_eDocImpressaoDocumentos>([&](TF_eDocImpressaoDocumentos& d) {
            EXPECT_TRUE(d.chkCartaFrete->isEnabled());
            EXPECT_TRUE(d.chkCartaFrete->isChecked());
            script.expect(QString::fromUtf16(MsgProcessoConcluido));
            d.B_Imprime->click();
            return ui::mrOk;
        });
        t.btnDocumentos->click();
    });
    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_TRUE(report::testing::pageTexts(impressos[0], 0).contains(u"0000000012345"));
    // Printing must also leave one issue row for letter 1 under the user DEMO.
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KORDA_FIS.CTE_CARTA_FRETE_EMISSAO WHERE "
                                   "ID_CTE_CARTA_FRETE = 1 AND USUARIO = 'DEMO'")),
              u"1");
}

// The manager as the factory hands it out prints the letters too.
TEST_F(CartaFreteNativoTest, PelaInterfaceDaFabricaImprimeACartaFrete)
{
    NaAbaCTe({10}, [&](TF_eDoc_Nativo& t) {
        // The calls go through IImplementsEdoc, reached by way of IImplementsEdocNativo, so the
        // test covers what a caller without the form's type gets.
        IImplementsEdoc& gerenciador = static_cast<IImplementsEdocNativo&>(t);
        EXPECT_TRUE(gerenciador.ImprimeDocumentosViagem());
        EXPECT_TRUE(gerenciador.ImprimeAbastecimentoViagem());
        gerenciador.imprimeCartaFrete(true);
    });
    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_TRUE(report::testing::pageTexts(impressos[0], 0).contains(u"0000000012345"));
}

} // namespace
