#include "BancoItens.h"

#include "module/invoice_items/U_ValidaImpostoItem.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemDataset.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"

#include <QWidget>

namespace {

// Codes, categories and a supplier of each kind, and one item row in edit
// with a rate and a value edit per tax and their release boxes.
class ValidaTest : public BancoItensTest {
protected:
    void SetUp() override
    {
        BancoItensTest::SetUp();
        Executa("INSERT INTO KORDA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, "
                "RESSARCIMENTO_ST) VALUES (1, 'COMPRA', 0), (2, 'RESSARCIMENTO', 1)");
        Executa("INSERT INTO KORDA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, "
                "DIFERIMENTO, CODIGO_TIPO_TRIBUTACAO) VALUES ('000', 'TRIBUTADA', 0, 1), "
                "('051', 'DIFERIMENTO', 1, 1), ('040', 'ISENTA', 0, 2), ('090', 'OUTRAS', 0, 3)");
        Executa(
            "INSERT INTO KORDA_FIS.SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_IPI, OPERACAO, "
            "CODIGO_TIPO_TRIBUTACAO, TRIBUTADO_ALIQUOTA_ZERO) VALUES ('00', 'E', 1, 0), ('03', 'E', 2, 0), "
            "('50', 'S', 1, 0)");
        Executa("INSERT INTO KORDA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS (CODIGO_SITUACAO_PIS_COFINS, OPERACAO, "
                "CODIGO_TIPO_TRIBUTACAO, TRIBUTADO_ALIQUOTA_ZERO, PERMITE_PESSOA_FISICA) VALUES "
                "('50', 'E', 1, 0, 0), ('70', 'E', 2, 0, 1), ('98', 'E', 4, 0, 1), ('01', 'S', 1, 0, 1)");
        Executa("INSERT INTO KORDA_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, TIPO_NATUREZA, OPERACAO) "
                "VALUES (1101, 'DE', 'E'), (5101, 'DS', 'S')");
        Executa("INSERT INTO KORDA_FIS.TIPO_CREDITO_PIS_COFINS (CODIGO_TIPO_CREDITO, DESCRICAO) VALUES "
                "(101, 'ALÍQUOTA BÁSICA'), (102, 'ALÍQUOTAS DIFERENCIADAS')");
        Executa(
            "INSERT INTO KORDA_FIS.TIPO_CREDITO_CFOP (CODIGO_TIPO_CREDITO, CODIGO_NATUREZA_OPERACAO) VALUES "
            "(101, 1101)");
        Executa("INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, NOME, TIPO_ENTIDADE) VALUES (1, 'MARIA', 'F'), "
                "(2, 'EMPRESA', 'J')");
        Executa("INSERT INTO KORDA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, ID_ENTIDADE, "
                "FORMA_CALCULO_DIFAL) VALUES (10, 'MARIA', 1, 'D'), (20, 'EMPRESA', 2, NULL)");

        for (const char* campo :
             {"ALIQUOTA", "VALOR", "ALIQUOTA_COFINS", "VALOR_COFINS", "LIBERA", "LIBERA_COFINS"})
            item.AddField(QString::fromUtf8(campo), db::FieldType::Float);
        item.AddField(QStringLiteral("DESCRICAO"), db::FieldType::String, 200);
        item.CreateDataSet();
        item.Append();
        aliquota = edit("ALIQUOTA");
        valor = edit("VALOR");
        aliquotaCofins = edit("ALIQUOTA_COFINS");
        valorCofins = edit("VALOR_COFINS");
        descricao = edit("DESCRICAO");
        libera = box("LIBERA");
        liberaCofins = box("LIBERA_COFINS");
    }

    ui::DataEdit* edit(const char* campo)
    {
        auto* e = new ui::DataEdit(&tela);
        e->setDataSource(&fonte);
        e->setDataField(QString::fromUtf8(campo));
        return e;
    }
    ui::DataCheckBox* box(const char* campo)
    {
        auto* b = new ui::DataCheckBox(&tela);
        b->setValueChecked(QStringLiteral("1"));
        b->setValueUnchecked(QStringLiteral("0"));
        b->setDataSource(&fonte);
        b->setDataField(QString::fromUtf8(campo));
        return b;
    }
    double F(const char* campo) { return item.FieldByName(QString::fromUtf8(campo)).AsFloat(); }
    void Poe(const char* campo, double v) { item.FieldByName(QString::fromUtf8(campo)).SetAsFloat(v); }

    db::MemDataset item;
    db::DataSource fonte{&item};
    QWidget tela;
    ui::DataEdit *aliquota = nullptr, *valor = nullptr, *aliquotaCofins = nullptr, *valorCofins = nullptr,
                 *descricao = nullptr;
    ui::DataCheckBox *libera = nullptr, *liberaCofins = nullptr;
};

TEST_F(ValidaTest, UnknownIcmsCodeIsReportedWhateverTheValueCheckAndChangesNoEdit)
{
    for (bool confere : {false, true}) {
        ui::testing::DialogScript script;
        script
            .expect(QStringLiteral("Código Situação Tributária de ICMS não cadastrado. Por Favor verifique!"))
            .ofType(ui::mtError);
        Poe("ALIQUOTA", 12);
        EXPECT_FALSE(ValidaSituacaoICMS(QStringLiteral("999"), confere, aliquota, 1, valor, libera,
                                        QStringLiteral("1"), 0));
        EXPECT_EQ(F("ALIQUOTA"), 12);
        EXPECT_TRUE(aliquota->isEnabled());
    }
}

TEST_F(ValidaTest, TaxedIcmsChecksRateThenValueUnlessDeferredOrReimbursed)
{
    struct Caso {
        const char* nome;
        const char* cst;
        const char* categoria;
        double aliquota, valor;
        const char* mensagem; // nullptr: passes
    } casos[] = {
        {"rate 0", "000", "1", 0, 10, "A alíquota de ICMS deve ser maior que zero. Por favor verifique!"},
        {"value 0", "000", "1", 12, 0, "O valor de ICMS deve ser maior que zero. Por favor verifique!"},
        {"deferred value 0", "051", "1", 12, 0, nullptr},
        {"deferred rate 0", "051", "1", 0, 0,
         "A alíquota de ICMS deve ser maior que zero. Por favor verifique!"},
        {"reimbursement category", "000", "2", 0, 0, nullptr},
        {"not a number category", "000", "x", 0, 0,
         "A alíquota de ICMS deve ser maior que zero. Por favor verifique!"},
        {"filled", "000", "1", 12, 120, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ui::testing::DialogScript script;
        if (c.mensagem)
            script.expect(QString::fromUtf8(c.mensagem)).ofType(ui::mtError);
        Poe("ALIQUOTA", c.aliquota);
        Poe("VALOR", c.valor);
        EXPECT_EQ(ValidaSituacaoICMS(QString::fromUtf8(c.cst), true, aliquota, 0, valor, nullptr,
                                     QString::fromUtf8(c.categoria), 0),
                  c.mensagem == nullptr);
    }
}

TEST_F(ValidaTest, ExemptIcmsInTransferCategoryTurnsTheRateOffExceptFor090)
{
    for (bool confere : {false, true}) {
        ui::testing::DialogScript script;
        Poe("ALIQUOTA", 12);
        Poe("VALOR", 120);
        EXPECT_TRUE(ValidaSituacaoICMS(QStringLiteral("040"), confere, aliquota, 1, valor, libera,
                                       QStringLiteral("1"), 0));
        EXPECT_EQ(F("ALIQUOTA"), 0);
        EXPECT_EQ(F("VALOR"), 0);
        EXPECT_FALSE(aliquota->isEnabled());
        EXPECT_EQ(ui::controlColor(aliquota), ui::clMenu);
        EXPECT_FALSE(libera->isEnabled());
    }
    Poe("ALIQUOTA", 12);
    Poe("LIBERA", 1);
    EXPECT_TRUE(
        ValidaSituacaoICMS(QStringLiteral("090"), false, aliquota, 1, valor, libera, QStringLiteral("1"), 0));
    EXPECT_EQ(F("ALIQUOTA"), 12);
    EXPECT_TRUE(aliquota->isEnabled());
    EXPECT_EQ(ui::controlColor(aliquota), ui::clWindow);
    EXPECT_TRUE(libera->isEnabled());
    EXPECT_FALSE(ui::isReadOnly(valor)) << "released value";
    EXPECT_EQ(ui::controlColor(valor), ui::TColor(0x00AEFFFF));
}

TEST_F(ValidaTest, IpiChecks)
{
    {
        ui::testing::DialogScript script;
        script.expect(QStringLiteral("Código Situação Tributária de IPI informado não é de operações de "
                                     "entrada. Por Favor verifique!"));
        EXPECT_FALSE(ValidaSituacaoIPI(QStringLiteral("50"), false, aliquota, valor, libera));
    }
    {
        ui::testing::DialogScript script;
        script.expect(
            QStringLiteral("Código Situação Tributária de IPI não cadastrado. Por Favor verifique!"));
        EXPECT_FALSE(ValidaSituacaoIPI(QStringLiteral("77"), false, aliquota, valor, libera));
    }
    {
        ui::testing::DialogScript script;
        script.expect(QStringLiteral("O valor de IPI deve ser maior que zero. Por favor verifique!"));
        Poe("ALIQUOTA", 5);
        Poe("VALOR", 0);
        EXPECT_FALSE(ValidaSituacaoIPI(QStringLiteral("00"), true, aliquota, valor, nullptr));
    }
    ui::testing::DialogScript script;
    Poe("ALIQUOTA", 5);
    EXPECT_TRUE(ValidaSituacaoIPI(QStringLiteral("03"), true, aliquota, valor, libera));
    EXPECT_TRUE(aliquota->isEnabled()) << "with the value check on the rate stays on";
    EXPECT_EQ(F("ALIQUOTA"), 5);
    EXPECT_TRUE(ValidaSituacaoIPI(QStringLiteral("03"), false, aliquota, valor, libera));
    EXPECT_FALSE(aliquota->isEnabled());
    EXPECT_EQ(F("ALIQUOTA"), 0);
    EXPECT_FALSE(libera->isEnabled());
}

TEST_F(ValidaTest, PisCofinsTypes)
{
    ui::testing::DialogScript script;
    Poe("ALIQUOTA", 1.65);
    Poe("ALIQUOTA_COFINS", 7.6);
    Poe("LIBERA", 1);
    EXPECT_FALSE(ValidaSituacaoPisCofins(QStringLiteral("98"), false, aliquota, valor, aliquotaCofins,
                                         valorCofins, libera, liberaCofins))
        << "type 4: false without a message";
    EXPECT_TRUE(aliquota->isEnabled());
    EXPECT_EQ(F("ALIQUOTA"), 1.65);
    EXPECT_FALSE(libera->isEnabled());
    EXPECT_TRUE(ValidaSituacaoPisCofins(QStringLiteral("70"), false, aliquota, valor, aliquotaCofins,
                                        valorCofins, libera, liberaCofins));
    EXPECT_EQ(F("ALIQUOTA"), 0);
    EXPECT_EQ(F("ALIQUOTA_COFINS"), 0);
    EXPECT_FALSE(aliquotaCofins->isEnabled());
    EXPECT_FALSE(libera->isEnabled());
    EXPECT_FALSE(libera->isChecked());
    EXPECT_TRUE(ui::isReadOnly(valor)) << "computed value";
    EXPECT_TRUE(script.dialogs().empty());
    script.expect(QStringLiteral("A alíquota de PIS/Cofins deve ser maior que zero. Por favor verifique!"));
    EXPECT_FALSE(ValidaSituacaoPisCofins(QStringLiteral("50"), true, aliquota, valor, aliquotaCofins,
                                         valorCofins, nullptr, nullptr));
}

TEST_F(ValidaTest, CfopAndCreditChecks)
{
    ui::testing::DialogScript script;
    script.expect(QStringLiteral("É necessário informar um CFOP válido! Por favor verifique!"));
    EXPECT_FALSE(ValidaCfopEntrada(1999));
    script.expect(QStringLiteral("O CFOP informado não é de Entrada! Por favor, verifique! "));
    EXPECT_FALSE(ValidaCfopEntrada(5101));
    EXPECT_TRUE(ValidaCfopEntrada(1101));

    EXPECT_TRUE(ValidaTipoCreditoCfop(descricao, 1101, 101));
    EXPECT_EQ(item.FieldByName(QStringLiteral("DESCRICAO")).AsString(), u"ALÍQUOTA BÁSICA");
    script.expect(QStringLiteral("Tipo de Crédito não permitido para o CFOP 1101! "));
    EXPECT_FALSE(ValidaTipoCreditoCfop(descricao, 1101, 102));
    EXPECT_EQ(item.FieldByName(QStringLiteral("DESCRICAO")).AsString(), u"");
    script.expect(QStringLiteral("Base de Crédito não permitido para o CFOP 1101! "));
    EXPECT_FALSE(ValidaBaseCreditoCfop(descricao, 1101, 1));
}

TEST_F(ValidaTest, PisCofinsForAnIndividualSupplier)
{
    ui::testing::DialogScript script;
    script
        .expect(QStringLiteral(
            "Situação Tributária 50 de Pis/Cofins não permitida para pessoa física!\nVerifique o "
            "parâmetro \"Permite Lançamento para Pessoa Fisica\" no cadastro de Situação "
            "Tributária de Pis/Cofins."))
        .withTitle(QStringLiteral("..:: Atenção ::.."));
    EXPECT_FALSE(ValidaPisCofinsPessoaFisica(QStringLiteral("50"), 10));
    EXPECT_TRUE(ValidaPisCofinsPessoaFisica(QStringLiteral("50"), 20));
    EXPECT_TRUE(ValidaPisCofinsPessoaFisica(QStringLiteral("70"), 10));
    EXPECT_TRUE(ValidaPisCofinsPessoaFisica(QStringLiteral("50"), 99));
}

TEST_F(ValidaTest, IcmsRelief)
{
    const struct {
        double base, aliquota, percentual, icms, retirado;
    } casos[] = {{1000, 12, 0, 120, 0}, {1000, 12, 100, 0, 120}, {1000, 12, 33.33, 80, 40}};
    for (const auto& c : casos) {
        double icms = -1, retirado = -1;
        CalculaIcmsDiferido(icms, retirado, c.base, c.aliquota, c.percentual);
        EXPECT_DOUBLE_EQ(icms, c.icms) << c.percentual;
        EXPECT_DOUBLE_EQ(retirado, c.retirado) << c.percentual;
    }
}

TEST_F(ValidaTest, DifalFormWithoutAutomaticTaxes)
{
    Executa("INSERT INTO KORDA.CONFIG_KORDA (ATIVA_NOTA_ENTRADA_UNIFICADA) VALUES (1)");
    Executa("INSERT INTO KORDA_FIS.PARAMETRO_IMP_ENT_ICMS (ID_PARAMETRO_IMP_ENT_ICMS, "
            "SEQUENCIAL_CATEGORIA_ENTRADA, "
            "UF_ORIGEM, UF_DESTINO, DIFAL_FORMA_CALCULO) VALUES (1, 1, 'RS', 'SP', 'X')");
    Executa("INSERT INTO KORDA_FIS.CLASSIFICACAO_FISCAL (ID_CLASSIFICACAO_FISCAL, FORMA_CALCULO_DIFAL, "
            "POSSUI_EXCECAO_REGRA_DIFAL) VALUES (7, 'D', 1)");
    Executa(
        "INSERT INTO KORDA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, ID_CLASSIFICACAO_FISCAL) VALUES (5, 'A', 7), "
        "(6, 'B', NULL)");
    const auto forma = [](double fornecedor, double material) {
        return BuscaFormaCalculoDifal(QStringLiteral("000"), QStringLiteral("RS"), QStringLiteral("SP"),
                                      fornecedor, material, 1, 0, 0, 7, 2101, kEntrada);
    };
    EXPECT_EQ(forma(20, 5), u"D") << "the classification's exception";
    EXPECT_EQ(forma(10, 6), u"D") << "the supplier's form";
    EXPECT_EQ(forma(99, 6), u"U");
    Executa("UPDATE KORDA.CONFIG_KORDA SET INICIO_IMPOSTO_ENTRADA_AUTO = 45000");
    EXPECT_EQ(forma(20, 5), u"X") << "with automatic taxes the rule comes first";
}

TEST_F(ValidaTest, DifalThroughThePackage)
{
    EXPECT_DOUBLE_EQ(CalculaDiferencialAliquota(18, 12), 6);
    EXPECT_DOUBLE_EQ(CalculaDiferencialAliquota(7, 12), 5);
    double valor = -1, base = -1;
    CalculaDifal(QStringLiteral("U"), valor, base, 1000, 6, 12, 18, 0, 0);
    EXPECT_DOUBLE_EQ(base, 1000);
    EXPECT_DOUBLE_EQ(valor, 60);
    CalculaDifal(QStringLiteral("U"), valor, base, 1000, 6, 12, 18, 1, 500);
    EXPECT_DOUBLE_EQ(base, 500) << "a released base is kept";
    EXPECT_DOUBLE_EQ(valor, 30);
}

} // namespace
