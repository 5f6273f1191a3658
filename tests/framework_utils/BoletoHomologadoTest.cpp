#include "module/framework/U_RotinasGlobais_Boleto.h"

#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"

#include "tests/framework_utils/BancoFixture.h"
#include "tests/framework_utils/QtPrint.h"

namespace {

class BoletoHomologadoTest : public BancoTest {
protected:
    void SetUp() override
    {
        BancoTest::SetUp();
        exec({"INSERT INTO KORDA_FIN.HOMOLOGACAO_BOLETO (ID_ESPECIE_COBRANCA, SEQUENCIAL_CONTA_CORRENTE, "
              "VERSAO_PATCH, "
              "HOMOLOGADO, CHAVE_BOLETO) VALUES (2, 15, '1.0.3', 1, 'AB12')",
              // A row counts whatever its flag and fingerprint hold.
              "INSERT INTO KORDA_FIN.HOMOLOGACAO_BOLETO (ID_ESPECIE_COBRANCA, SEQUENCIAL_CONTA_CORRENTE, "
              "VERSAO_PATCH, "
              "HOMOLOGADO, CHAVE_BOLETO) VALUES (3, 15, NULL, NULL, NULL)",
              "INSERT INTO KORDA_FIN.HOMOLOGACAO_BOLETO (ID_ESPECIE_COBRANCA, SEQUENCIAL_CONTA_CORRENTE, "
              "VERSAO_PATCH, "
              "HOMOLOGADO, CHAVE_BOLETO) VALUES (4, 15, '1.0.3', 0, NULL)"});
    }
};

TEST_F(BoletoHomologadoTest, ARowOfThePairHomologatesWithoutAMessage)
{
    ui::testing::DialogScript script;
    for (double especie : {2.0, 3.0, 4.0}) {
        SCOPED_TRACE(especie);
        EXPECT_TRUE(BoletoHomologado(QStringLiteral("001-7"), true, 15, especie));
    }
    EXPECT_TRUE(script.dialogs().empty());
}

TEST_F(BoletoHomologadoTest, MissingRowWarnsOnlyWhenAsked)
{
    ui::testing::DialogScript script;
    EXPECT_FALSE(BoletoHomologado(QStringLiteral("001-7"), false, 16, 2));
    EXPECT_TRUE(script.dialogs().empty());

    script
        .expect(
            QString::fromUtf8("ATENÇÃO: Não está homologada a impressão de boleto para a conta 0341/12345-6, "
                              "espécie de cobrança 00002  e não será possível a emissão do boleto, por "
                              "favor, contacte o administrador do sistema!"))
        .withTitle(QString::fromUtf8(".:: Advertência ::."))
        .ofType(ui::mtWarning)
        .withButtons(ui::mbOK);
    EXPECT_FALSE(BoletoHomologado(QStringLiteral("0341/12345-6"), true, 16, 2));
    EXPECT_EQ(script.dialogs().size(), 1u);
}

TEST(MensagemBoletoNaoHomologado, KindWithFiveDigits)
{
    const struct {
        double especie;
        const char* mascarada;
    } cases[] = {{2, "00002"}, {12345, "12345"}, {123456, "123456"}, {2.5, "00003"}, {0, "00000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.especie);
        EXPECT_EQ(
            MensagemBoletoNaoHomologado(QStringLiteral("X"), c.especie),
            QString::fromUtf8("ATENÇÃO: Não está homologada a impressão de boleto para a conta X, espécie "
                              "de cobrança ") +
                QString::fromUtf8(c.mascarada) +
                QString::fromUtf8("  e não será possível a emissão do boleto, por favor, contacte o "
                                  "administrador do sistema!"));
    }
}

} // namespace
