/*
 * Checks the tax figures of an item: the differential between the states, monophasic fuel ICMS,
 * the PIS/COFINS bases of suppliers under an injunction, retained ST, discounts, and the lock set
 * by automatic entry taxes. Values go in by SQL, through a field of MainTable, or with Digita,
 * which plays the edit's events; the form's handlers or a direct call then calculate from them.
 * Results are read from the open form, or with Gravado once Grava has stored them, while Descarta
 * leaves without storing. The last test calls CalculaDifal without a form.
 */
#include "tests/invoice_items/ItemFormFixture.h"

#include "hostdb/ItemFormDemoData.h"
#include "module/framework/C_ToolBarStrip.h"
#include "module/invoice_editor/U_Nota_Entrada_Totais.h"
#include "module/invoice_items/U_ValidaImpostoItem.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataLookupCombo.h"

#include <QPushButton>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

// Demo invoice 2 (supplier in SP, company 1 in MS) holds item 800001:
// 1500 kg of polypropylene, ICMS situation 020.
class ItemImpostosTest : public ItemFormTest {
protected:
    void SetUp() override
    {
        ItemFormTest::SetUp();
        // Without a start date the automatic taxes are off and the tax edits take input. The tests
        // of the lock set the date again themselves.
        Executa("UPDATE KORDA.CONFIG_KORDA SET INICIO_IMPOSTO_ENTRADA_AUTO = NULL");
    }

    // Plays a user's visit to an edit in order: enter, replace the text, commit to the field,
    // exit. The commit comes before OnExit because exit handlers calculate from the fields and
    // would otherwise work with the old value. Either handler may be unset.
    static void Digita(ui::DataEdit* edit, const QString& texto)
    {
        ui::ControlEvents& ev = ui::events(edit);
        if (ev.OnEnter)
            ev.OnEnter(edit);
        edit->selectAll();
        // keyClicks with an empty string sends no key, so Delete removes the selected text
        // instead.
        if (texto.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, texto);
        ev.commitValue();
        if (ev.OnExit)
            ev.OnExit(edit);
    }

    using ItemFormTest::Executa;
    // A function of this name hides the inherited one, so the using declaration above keeps both
    // callable.
    void Executa(const QString& sql) { banco->Execute(sql); }

    // Invoice 2's supplier under an injunction that takes ICMS out of the
    // PIS/COFINS bases; the company's four deductions as given.
    void FornecedorComLiminar(int icmsPis, int icmsCofins, int fecpPis, int fecpCofins)
    {
        const QString fornecedor =
            Valor("SELECT CODIGO_FORNECEDOR FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 2")
                .toString();
        Executa(
            u"UPDATE KORDA_MAT.FORNECEDOR SET LIMINAR_EXCLUIR_ICMS_BASE_PIS = 1 WHERE CODIGO_FORNECEDOR = "_s +
            fornecedor);
        // The flags work separately for each tax and amount: (1, 0, 0, 0) takes ICMS out of the
        // PIS base alone, (0, 0, 1, 1) takes the poverty fund out of both bases.
        Executa(
            QStringLiteral("UPDATE KORDA_FIS.EMPRESA SET DEDUZ_ICMS_PIS = %1, DEDUZ_ICMS_COFINS = %2, "
                           "DEDUZ_FECP_BASE_PIS = %3, DEDUZ_FECP_BASE_COFINS = %4 WHERE CODIGO_EMPRESA = 1")
                .arg(icmsPis)
                .arg(icmsCofins)
                .arg(fecpPis)
                .arg(fecpCofins));
    }

    static db::Field& Campo(Item& f, const char* nome)
    {
        return f.MainTable->FieldByName(QString::fromUtf8(nome));
    }

    // Reads the table and not the form, so a calculated value shows up here only once it is
    // stored. The column name goes into the SQL as it is.
    rtl::Variant Gravado(const char* coluna, int item = 800001)
    {
        return Valor(
            QStringLiteral("SELECT %1 FROM KORDA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = %2")
                .arg(QString::fromUtf8(coluna))
                .arg(item));
    }

    // The question is queued before the click that raises it. Storing also runs the form's checks,
    // which may fill values again, so a test has to prepare the rows they read and not just the
    // fields.
    static void Grava(Item& f, ui::testing::DialogScript& script)
    {
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrYes);
        f.B_Sair->click();
    }
    static void Descarta(Item& f, ui::testing::DialogScript& script)
    {
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
        f.B_Sair->click();
    }
};

// ---- DIFAL

struct CasoPartilha {
    // The inputs are text because they are typed, and an empty string is an edit left empty, which
    // need not mean 0: an empty share counts as 100. The expected amounts belong to an ICMS base
    // of 500.
    const char* forma;
    const char *destino, *pobreza, *interestadual, *reducao, *partilha;
    double base, valorPobreza, valorDestino, valorInicio;
};

TEST_F(ItemImpostosTest, DifalTabSplitsTheDifferentialBetweenTheStates)
{
    // The origin's ICMS is 500 x 12% = 60 throughout. First row: 440 / 0.80 = 550, and 550 x 20% -
    // 60 = 50, of which the fund takes 2% of 500 = 10 and the destination 40. Last row: 440 / 0.80
    // = 550, less 5% is 522.5; 522.5 x 20% - 60 = 44.5, and taking off 85% of 500 = 425 leaves
    // -380.5. On the single base the fund is not taken off: the second row keeps 21 beside 9.
    const CasoPartilha casos[] = {
        // base grossed up: w 60, G 440, J 0.20, L 550, D 110 - 60
        {"D", "18", "2", "12", "", "100", 550, 10, 40, 0},
        // an empty share is the whole; single base 500 reduced by 10% to 450:
        // D = 81 - 60, poverty on the reduced base, the stored base unreduced
        {"U", "18", "2", "12", "10", "", 500, 9, 21, 0},
        // half the single-base differential stays with the origin
        {"U", "18", "", "12", "", "50", 500, 0, 15, 15},
        // destination plus poverty of 100 or more grosses up by the destination rate alone
        {"D", "20", "85", "12", "5", "100", 522.5, 425, -380.5, 0},
    };
    for (const CasoPartilha& c : casos) {
        SCOPED_TRACE(c.forma + QString::fromUtf8(c.destino).toStdString() + c.pobreza);
        // The supplier's form: the one the item's situation check finds again
        // when the item is stored.
        Executa(QStringLiteral("UPDATE KORDA_MAT.FORNECEDOR SET FORMA_CALCULO_DIFAL = '%1' WHERE "
                               "CODIGO_FORNECEDOR = (SELECT CODIGO_FORNECEDOR FROM KORDA_MAT.NOTA_ENTRADA "
                               "WHERE SEQUENCIAL_NOTA_ENTRADA = 2)")
                    .arg(QString::fromUtf8(c.forma)));
        ui::testing::DialogScript script;
        AbreItem(2, 800001, script, [&](Item& f) {
            // Set before the typing, so that anything the exit handlers calculate already starts
            // from 500.
            Campo(f, "BASE_CALCULO_ICMS").SetAsFloat(500);
            Digita(f.edtDifaAliquotaUFDestino, QString::fromUtf8(c.destino));
            Digita(f.edtDifaPercentualPobreza, QString::fromUtf8(c.pobreza));
            Digita(f.edtDifaAliquotaInterEstadual, QString::fromUtf8(c.interestadual));
            Digita(f.edtAliquotaReducaoUfDest, QString::fromUtf8(c.reducao));
            Digita(f.edtDifaPercentualPartilha, QString::fromUtf8(c.partilha));
            f.btnCalculoDifal->click();
            Grava(f, script);
        });
        EXPECT_EQ(script.pending(), 0u);
        EXPECT_NEAR(Gravado("DIFAL_BASE_ICMS_DESTINO").toFloat(), c.base, 1e-9);
        EXPECT_NEAR(Gravado("DIFAL_VALOR_COMBATE_POBREZA").toFloat(), c.valorPobreza, 1e-9);
        EXPECT_NEAR(Gravado("DIFAL_VALOR_ICMS_DESTINO").toFloat(), c.valorDestino, 1e-9);
        EXPECT_NEAR(Gravado("DIFAL_VALOR_ICMS_INICIO").toFloat(), c.valorInicio, 1e-9);
        EXPECT_EQ(Gravado("FORMA_CALCULO_DIFAL").toString(), QString::fromUtf8(c.forma));
        EXPECT_DOUBLE_EQ(Gravado("DIFAL_PERCENTUAL_PARTILHA").toFloat(),
                         *c.partilha ? std::atof(c.partilha) : 100);
    }
}

TEST_F(ItemImpostosTest, DifalTabWithoutTheDestinationRateZeroesTheValuesAndWarns)
{
    Executa("UPDATE KORDA_MAT.FORNECEDOR SET FORMA_CALCULO_DIFAL = 'D' WHERE CODIGO_FORNECEDOR = "
            "(SELECT CODIGO_FORNECEDOR FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 2)");
    // The four values start at 9, so a 0 at the end was written by the button and was not there
    // before.
    Executa("UPDATE KORDA_MAT.ITEM_ENTRADA SET DIFAL_BASE_ICMS_DESTINO = 9, DIFAL_VALOR_ICMS_DESTINO = 9, "
            "DIFAL_VALOR_ICMS_INICIO = 9, DIFAL_VALOR_COMBATE_POBREZA = 9 WHERE SEQUENCIAL_ITEM_ENTRADA = "
            "800001");
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        Digita(f.edtDifaAliquotaUFDestino, QString());
        Digita(f.edtDifaAliquotaInterEstadual, u"12"_s);
        script.expect(u"A Alíquota UF Término não foi informada.\rPor Favor Verifique!"_s)
            .ofType(ui::mtWarning)
            .answer(ui::mrOk);
        f.btnCalculoDifal->click();
        Grava(f, script);
    });
    EXPECT_EQ(script.pending(), 0u);
    for (const char* coluna : {"DIFAL_BASE_ICMS_DESTINO", "DIFAL_VALOR_ICMS_DESTINO",
                               "DIFAL_VALOR_ICMS_INICIO", "DIFAL_VALOR_COMBATE_POBREZA"})
        EXPECT_DOUBLE_EQ(Gravado(coluna).toFloat(), 0) << coluna;
    EXPECT_EQ(Gravado("FORMA_CALCULO_DIFAL").toString(), u"D"_s)
        << "the supplier's form, stored on the warning too";
}

TEST_F(ItemImpostosTest, InternalRateExitComputesTheItemDifalAndTicksItsCreditForTheCompany)
{
    Executa("UPDATE KORDA_MAT.MATERIAL SET ID_CLASSIFICACAO_FISCAL = 1 WHERE CODIGO_MATERIAL = 1004");
    // Deleting first leaves one parameter row for company 1, so the flag in force is the one
    // inserted here.
    Executa("DELETE FROM KORDA_MAT.PARAMETRO_MATERIAIS WHERE CODIGO_EMPRESA = 1");
    Executa("INSERT INTO KORDA_MAT.PARAMETRO_MATERIAIS (CODIGO_EMPRESA, MARCAR_AUTO_NOTA_ENTRADA_DIFAL) "
            "VALUES (1, 1)");
    // The internal rate starts at 0 and the credit unticked, so the differential of 18 - 12 = 6
    // and the tick can only come from typing 18 below.
    Executa("UPDATE KORDA_MAT.ITEM_ENTRADA SET ALIQUOTA_ESTADO_ORIGEM = 12, ALIQUOTA_ICMS_INTERNO = 0, "
            "CREDITA_DIFERENCIAL_ALIQUOTA = 0, LIBERA_BASE_DIF_ALIQUOTA = 0 "
            "WHERE SEQUENCIAL_ITEM_ENTRADA = 800001");
    double base = 0;
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        Digita(f.DBEdit37, u"18"_s);
        base = Campo(f, "BASE_CALCULO_ICMS").AsFloat();
        // With a base of 0 the checks on base and value could pass although nothing was
        // calculated.
        ASSERT_GT(base, 0);
        EXPECT_TRUE(f.cbxDifAliquota->isChecked());
        Grava(f, script);
    });
    EXPECT_EQ(script.pending(), 0u);
    const auto r2 = [](double v) { return std::round(v * 100) / 100; };
    EXPECT_DOUBLE_EQ(Gravado("DIFERENCIAL_ALIQUOTA").toFloat(), 6);
    EXPECT_DOUBLE_EQ(Gravado("BASE_DIFERENCIAL_ALIQUOTA").toFloat(), base);
    // Each tax is rounded before the subtraction. A base of 100.30 gives 18.05 - 12.04 = 6.01,
    // where 6% in one step would give 6.02.
    EXPECT_NEAR(Gravado("VALOR_DIFERENCIAL_ALIQUOTA").toFloat(), r2(base * 0.18) - r2(base * 0.12), 1e-9);
    EXPECT_EQ(Gravado("CREDITA_DIFERENCIAL_ALIQUOTA").toInt(), 1);
}

TEST_F(ItemImpostosTest, DifalTabShowsOnlyForInterstateOrForeignCfops)
{
    const struct {
        const char* cfop;
        bool visivel;
    } casos[] = {{"2101", true}, {"3102", true}, {"1101", false}, {"", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cfop);
        // Codes starting with 2 or 3 show the tab; one starting with 1, or a missing code, does
        // not. The missing code goes into the SQL as NULL, since an empty argument would break the
        // statement.
        Executa(QStringLiteral("UPDATE KORDA_MAT.ITEM_ENTRADA SET CODIGO_NATUREZA_OPERACAO = %1 "
                               "WHERE SEQUENCIAL_ITEM_ENTRADA = 800001")
                    .arg(*c.cfop ? QString::fromUtf8(c.cfop) : u"NULL"_s));
        ui::testing::DialogScript script;
        AbreItem(2, 800001, script, [&](Item& f) {
            EXPECT_EQ(f.PageControl2->isTabVisible(u"tbDifal"_s), c.visivel);
            EXPECT_EQ(f.tbDifal->isEnabled(), c.visivel);
            Descarta(f, script);
        });
    }
}

// ---- Monophasic fuel ICMS

class MonofasicoTest : public ItemImpostosTest {
protected:
    void SetUp() override
    {
        ItemImpostosTest::SetUp();
        // Builds the rows a monophasic item depends on. Situation 015 carries the monophasic flag.
        // Product 71 ties material 1004 to classification 901, which holds the taxable unit, and
        // by its ANP code to the fuel row with an ad rem of 2 and a blend index of 25.
        Executa("INSERT INTO KORDA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, "
                "TRIBUTACAO_MONOFASICA, DIFERIMENTO, CODIGO_TIPO_TRIBUTACAO, CODIGO_TIPO_REDUCAO) "
                "VALUES ('015', 'MONOFÁSICA COM RETENÇÃO', 1, 0, 1, 1)");
        Executa("INSERT INTO KORDA_FIS.CLASSIFICACAO_FISCAL (ID_CLASSIFICACAO_FISCAL, UNIDADE_TRIBUTAVEL) "
                "VALUES (901, 'KG')");
        Executa("INSERT INTO KORDA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, "
                "CODIGO_PRODUTO_ANP, ID_CLASSIFICACAO_FISCAL) VALUES (71, 1004, 'KG', '820101001', 901)");
        Executa("INSERT INTO KORDA_FIS.COMBUSTIVEIS_TRIB_MONOFASIC (ID_COMBUSTIVEL_TRIB_MONOFASIC, "
                "CODIGO_PRODUTO_ANP, ADREM_ICMS, INDICE_MISTURA) VALUES (1, '820101001', 2, 25)");
    }
};

TEST_F(MonofasicoTest, TaxableQuantityConvertsTheItemUnitAndKeepsItWhenTheUnitsAreEqual)
{
    // KG converts to TON and G by 1000: 1500 KG are 1.5 TON, and 1.5 KG are 1500 G. Pairs without
    // a conversion, such as L and KG, keep the quantity, and a negative quantity gives 0.
    const struct {
        const char *tributavel, *unidade;
        double quantidade, esperada;
    } casos[] = {
        {"TON", "KG", 1500, 1.5}, {"G", "KG", 1.5, 1500}, {"KG", "MC", 1500, 1500}, {"TON", "KG", -3, 0},
        {"KG", "KG", 1500, 1500}, {"kg", "KG", 20, 20},   {"L", "KG", 1500, 1500},
    };
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(c.tributavel) + "/" + c.unidade);
            // The unit changes in the database while the form stays open, so the function has to
            // read it at each call and can't keep the one from the opening.
            Executa(QStringLiteral("UPDATE KORDA_FIS.CLASSIFICACAO_FISCAL SET UNIDADE_TRIBUTAVEL = '%1' "
                                   "WHERE ID_CLASSIFICACAO_FISCAL = 901")
                        .arg(QString::fromUtf8(c.tributavel)));
            Campo(f, "CODIGO_UNIDADE_MEDIDA").SetAsString(QString::fromUtf8(c.unidade));
            Campo(f, "QUANTIDADE_UND").SetAsFloat(c.quantidade);
            EXPECT_DOUBLE_EQ(f.QuantidadeUnidadeTributavel(1004), c.esperada);
        }
        Descarta(f, script);
    });
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(MonofasicoTest, Situation15ChargesTheBlendedBaseAndTheRetainedAdRem)
{
    // The product's blend index, which the material's data bring back when
    // the item is stored, is the fuel rate's.
    Executa("UPDATE KORDA_VEN.PRODUTO SET INDICE_MISTURA = 25 WHERE SEQUENCIAL_PRODUTO = 71");
    // The invoice ICMS and the differential base start at 7, so the zeros at the end prove that
    // this situation clears them.
    Executa(
        "UPDATE KORDA_MAT.ITEM_ENTRADA SET CODIGO_SITUACAO_TRIBUTARIA = '015', REDUCAO_ICMS = 0, ICMS = 0, "
        "CODIGO_UNIDADE_MEDIDA = 'KG', QUANTIDADE_UND = 100, ADREMICMSRETEN = 1.2, "
        "VALOR_ICMS_DESTACADO_NFE = 7, BASE_DIFERENCIAL_ALIQUOTA = 7 WHERE SEQUENCIAL_ITEM_ENTRADA = 800001");
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        Digita(f.DBEdit16, u"25"_s);
        EXPECT_DOUBLE_EQ(Campo(f, "PERCENTUAL_INDICE_MISTURA").AsFloat(), 25) << Campo(f, "ICMS").AsFloat();
        Grava(f, script);
    });
    EXPECT_EQ(script.pending(), 0u);
    // The blend of 25% splits 100 KG into 75 and 25. The retained part is charged 25 x 1.2 = 30
    // and the rest 75 x 1.50 = 112.5, where 1.50 is the fuel row's 2 less 25%.
    EXPECT_DOUBLE_EQ(Gravado("BASE_CALCULO_ICMS").toFloat(), 75);
    EXPECT_DOUBLE_EQ(Gravado("QBCMONORETEN").toFloat(), 25);
    EXPECT_DOUBLE_EQ(Gravado("VICMSMONORETEN").toFloat(), 30);
    EXPECT_DOUBLE_EQ(Gravado("VALOR_ICMS_NFE").toFloat(), 112.5) << "1.50 ad rem on 75";
    EXPECT_DOUBLE_EQ(Gravado("VALOR_ICMS_DESTACADO_NFE").toFloat(), 0);
    EXPECT_DOUBLE_EQ(Gravado("BASE_DIFERENCIAL_ALIQUOTA").toFloat(), 0);
}

TEST_F(MonofasicoTest, ReleasedRetainedValueAndDestinationShareOfTheListedProducts)
{
    // Before any share the retained value is 100 x 25% x 1.2 = 30. The first row expects 30 x 2 =
    // 60 and the second 50% of 30 = 15; the third product takes no share and keeps 30. In the last
    // row the value is released, so the 4 already there stays.
    const struct {
        const char* anp;
        double destino;
        int libera;
        double esperado;
    } casos[] = {
        {"420102004", 2, 0, 60},
        {"420105001", 50, 0, 15},
        {"820101001", 50, 0, 30},
        {"420102004", 2, 1, 4},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.anp);
        Executa(QStringLiteral(
                    "UPDATE KORDA_MAT.ITEM_ENTRADA SET CODIGO_SITUACAO_TRIBUTARIA = '015', "
                    "CODIGO_UNIDADE_MEDIDA = 'KG', QUANTIDADE_UND = 100, ADREMICMSRETEN = 1.2, "
                    "PERCENTUAL_INDICE_MISTURA = 25, PERCENTUAL_DESTINO = %1, CODIGO_PRODUTO_ANP = '%2', "
                    "LIBERA_VICMSMONORETEN = %3, VICMSMONORETEN = 4 WHERE SEQUENCIAL_ITEM_ENTRADA = 800001")
                    .arg(c.destino)
                    .arg(QString::fromUtf8(c.anp))
                    .arg(c.libera));
        ui::testing::DialogScript script;
        AbreItem(2, 800001, script, [&](Item& f) {
            f.CalculaICMSMonofasico();
            EXPECT_DOUBLE_EQ(Campo(f, "VICMSMONORETEN").AsFloat(), c.esperado);
            Descarta(f, script);
        });
    }
}

// ---- PIS/COFINS bases of injunction suppliers

TEST_F(ItemImpostosTest, InjunctionSupplierTakesTheInvoiceIcmsAndPovertyFundOutOfThePisCofinsBases)
{
    FornecedorComLiminar(1, 0, 0, 0);
    // The invoice ICMS is 60 and the fund 10. Without the exception the item's zeros are ignored,
    // and the company's flag makes PIS 500 - 60 = 440. With it the item's flags replace the
    // company's: PIS loses only the fund, 490, and COFINS both, 430. In the last row 50 - 70 would
    // be -20 and stops at 0.
    const struct {
        int excecao, icmsPis, icmsCofins, fecpPis, fecpCofins;
        double mercadoria, pis, cofins;
    } casos[] = {
        {0, 0, 0, 0, 0, 500, 440, 500}, // the company's settings
        {1, 0, 1, 1, 1, 500, 490, 430}, // the item's own
        {1, 1, 1, 1, 1, 50, 0, 0},      // never below zero
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.excecao * 100 + c.mercadoria);
        ui::testing::DialogScript script;
        AbreItem(2, 800001, script, [&](Item& f) {
            for (const auto& [nome, valor] : {std::pair{"POSSUI_EXCECAO_BASE_PIS_COFINS", c.excecao},
                                              std::pair{"DEDUZ_ICMS_BASE_PIS", c.icmsPis},
                                              std::pair{"DEDUZ_ICMS_BASE_COFINS", c.icmsCofins},
                                              std::pair{"DEDUZ_FECP_BASE_PIS", c.fecpPis},
                                              std::pair{"DEDUZ_FECP_BASE_COFINS", c.fecpCofins}})
                Campo(f, nome).SetAsInteger(valor);
            Campo(f, "VALOR_ICMS_DESTACADO_NFE").SetAsFloat(60);
            Campo(f, "DIFAL_VALOR_COMBATE_POBREZA").SetAsFloat(10);
            // The other three amounts are 0, so the base before the deductions is the merchandise
            // value alone.
            f.AplicaExclusaoBasePisCofins(c.mercadoria, 0, 0, 0);
            EXPECT_DOUBLE_EQ(Campo(f, "BASE_CALCULO_PIS").AsFloat(), c.pis);
            EXPECT_DOUBLE_EQ(Campo(f, "BASE_CALCULO_COFINS").AsFloat(), c.cofins);
            Descarta(f, script);
        });
    }
}

TEST_F(ItemImpostosTest, PovertyFundExitRebuildsTheInjunctionSupplierBases)
{
    // Only the fund is deducted, from both bases; the invoice ICMS of 60 set below has to stay in
    // them.
    FornecedorComLiminar(0, 0, 1, 1);
    Executa("UPDATE KORDA_MAT.ITEM_ENTRADA SET VALOR_ICMS_DESTACADO_NFE = 60 WHERE SEQUENCIAL_ITEM_ENTRADA = "
            "800001");
    double antes = 0;
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        antes = Campo(f, "BASE_CALCULO_PIS").AsFloat();
        Digita(f.edtDifaValorCombatePobreza, u"25"_s);
        EXPECT_DOUBLE_EQ(Campo(f, "BASE_CALCULO_PIS").AsFloat(), Campo(f, "BASE_CALCULO_COFINS").AsFloat());
        Grava(f, script);
    });
    EXPECT_EQ(script.pending(), 0u);
    const double mercadoria = Gravado("VALOR_MERCADORIA").toFloat();
    // Keeps the example away from the floor at 0, where the sum below would not hold.
    EXPECT_GT(mercadoria, 25);
    // Merchandise, expenses and freight, less DESCONTO_NOTA and the fund's 25. The parts are read
    // back from the table, so the check does not depend on the demo's amounts.
    EXPECT_NEAR(Gravado("BASE_CALCULO_PIS").toFloat(),
                mercadoria + Gravado("DESPESAS_ACESSORIAS").toFloat() - Gravado("DESCONTO_NOTA").toFloat() +
                    Gravado("VALOR_FRETE").toFloat() - 25,
                1e-9);
}

// ---- Retained ICMS-ST format and the invoice ICMS

// The formats start with an empty row that clears the item's; a choice
// rechecks the item's taxes and, for a format with the retained value, takes
// that value as the item's ST.
TEST_F(ItemImpostosTest, RetainedStFormatListAndChoice)
{
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        ui::DataLookupCombo* formato = f.DBLCBFormatoICMSST;
        ASSERT_EQ(formato->count(), 3);
        EXPECT_EQ(formato->itemText(0), QString());
        EXPECT_EQ(formato->itemText(1), u"ICMS Retido por ST"_s);
        EXPECT_EQ(formato->itemText(2), u"ICMS/ST Apurado no Momento da Entrada no Estabelecimento"_s);
        EXPECT_TRUE(formato->isEnabled());
        Campo(f, "VALOR_ICMS_ST_RETIDO").SetAsFloat(12.5);
        // ST goes to 0 before the total is read, so the 12.5 taken from the retained value is the
        // whole difference.
        Campo(f, "VALOR_ICMS_ST").SetAsFloat(0);
        const double total = Campo(f, "VALOR_TOTAL").AsFloat();
        // Emitting activated with a row number runs the handler of a user's choice without opening
        // the list. Row 0 is the empty one.
        Q_EMIT formato->activated(1);
        EXPECT_EQ(Campo(f, "FORMATO_ICMS_ST_RETIDO").AsInteger(), 1);
        EXPECT_TRUE(f.DbEdtBaseSAproveitamentoICMSST->isEnabled());
        EXPECT_DOUBLE_EQ(Campo(f, "VALOR_ICMS_ST").AsFloat(), 12.5);
        EXPECT_DOUBLE_EQ(Campo(f, "VALOR_TOTAL").AsFloat(), total + 12.5);
        // Without a format the retained base and rates are locked.
        Q_EMIT formato->activated(0);
        EXPECT_TRUE(Campo(f, "FORMATO_ICMS_ST_RETIDO").IsNull());
        EXPECT_FALSE(f.DbEdtBaseSAproveitamentoICMSST->isEnabled());
        // Chosen once more, so that the format stored at the end is 1 and not the empty one.
        Q_EMIT formato->activated(1);
        Grava(f, script);
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Gravado("FORMATO_ICMS_ST_RETIDO").toInt(), 1);
}

// A computed ICMS value is the invoice's ICMS of a taxed situation, and an
// injunction supplier's PIS base follows it; in monophasic mode it does not.
TEST_F(ItemImpostosTest, ComputedIcmsValueCarriesToTheInvoiceIcms)
{
    FornecedorComLiminar(1, 0, 0, 0);
    for (const bool monofasico : {false, true}) {
        SCOPED_TRACE(monofasico);
        ui::testing::DialogScript script;
        AbreItem(2, 800001, script, [&](Item& f) {
            ASSERT_EQ(f.V_CodigoTipoTributacao, 1);
            f.V_TributacaoMonofasica = monofasico;
            const double destacado = Campo(f, "VALOR_ICMS_DESTACADO_NFE").AsFloat();
            // Writing the field is enough: the form reacts to the change itself, without an edit
            // being left.
            Campo(f, "VALOR_ICMS_NFE").SetAsFloat(77.7);
            if (monofasico) {
                EXPECT_DOUBLE_EQ(Campo(f, "VALOR_ICMS_DESTACADO_NFE").AsFloat(), destacado);
            } else {
                EXPECT_DOUBLE_EQ(Campo(f, "VALOR_ICMS_DESTACADO_NFE").AsFloat(), 77.7);
                // The COFINS base keeps the invoice ICMS, the PIS base not.
                EXPECT_GT(Campo(f, "BASE_CALCULO_COFINS").AsFloat(), 77.7);
                // The company deducts ICMS from PIS and not from COFINS, so the two bases differ
                // by exactly 77.7.
                EXPECT_NEAR(Campo(f, "BASE_CALCULO_PIS").AsFloat(),
                            Campo(f, "BASE_CALCULO_COFINS").AsFloat() - 77.7, 1e-9);
            }
            Descarta(f, script);
        });
        EXPECT_EQ(script.pending(), 0u);
    }
}

// ---- Item discounts and the header discount

TEST_F(ItemImpostosTest, ItemDiscountsReplaceTheHeaderDiscount)
{
    Executa(
        "UPDATE KORDA_MAT.ITEM_ENTRADA SET VALOR_DESCONTO_ITEM = 10 WHERE SEQUENCIAL_ITEM_ENTRADA = 800001");
    Executa(
        "UPDATE KORDA_MAT.ITEM_ENTRADA SET VALOR_DESCONTO_ITEM = 5 WHERE SEQUENCIAL_ITEM_ENTRADA = 800002");
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        // The open item counts with the 7 just typed and not with its stored 10, the other with
        // its stored 5: 7 + 5 = 12. While the items carry discounts, the header's discount edit is
        // locked.
        Digita(f.DBEdit17, u"7"_s);
        EXPECT_DOUBLE_EQ(f.Editor.MainTable->FieldByName(u"DESCONTOS"_s).AsFloat(), 12);
        EXPECT_FALSE(f.Editor.Totais->DBEdit8->isEnabled());
        // The other item's discount is cleared in the table behind the form, so the next exit has
        // to add up afresh: 0 + 0 = 0, which unlocks the header's edit.
        Executa("UPDATE KORDA_MAT.ITEM_ENTRADA SET VALOR_DESCONTO_ITEM = 0 WHERE SEQUENCIAL_ITEM_ENTRADA = "
                "800002");
        Digita(f.DBEdit17, u"0"_s);
        EXPECT_DOUBLE_EQ(f.Editor.MainTable->FieldByName(u"DESCONTOS"_s).AsFloat(), 0);
        EXPECT_TRUE(f.Editor.Totais->DBEdit8->isEnabled());
        Descarta(f, script);
    });
    EXPECT_EQ(script.pending(), 0u);
}

// ---- The lock under automatic entry taxes

TEST_F(ItemImpostosTest, AutomaticTaxesLockTheItemFromTheirStartDayAtAnyHour)
{
    Executa("UPDATE KORDA_MAT.NOTA_ENTRADA SET DATA_ENTRADA = TRUNC(DATA_ENTRADA) + 0.75 "
            "WHERE SEQUENCIAL_NOTA_ENTRADA = 2");
    // The entry is at 18:00, 0.75 of a day, and the start at midnight. A start on the same day or
    // the day before locks the item; one at the next midnight has not been reached, though it is
    // only six hours away.
    const struct {
        const char* inicio;
        bool travado;
    } casos[] = {{"+ 1", false}, {"", true}, {"- 1", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.inicio);
        Executa(QStringLiteral(
                    "UPDATE KORDA.CONFIG_KORDA SET INICIO_IMPOSTO_ENTRADA_AUTO = (SELECT "
                    "TRUNC(DATA_ENTRADA) %1 FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 2)")
                    .arg(QString::fromUtf8(c.inicio)));
        ui::testing::DialogScript script;
        AbreItem(2, 800001, script, [&](Item& f) {
            EXPECT_EQ(f.vImpostoEntradaAutomatico, c.travado);
            EXPECT_EQ(BotaoVisivel(f.btnRegrasImposto), c.travado);
            EXPECT_EQ(f.DBEdit4->isEnabled(), !c.travado);
            EXPECT_EQ(f.DBEdit18->isEnabled(), !c.travado);
            EXPECT_EQ(f.cbIcms->isEnabled(), !c.travado);
            EXPECT_EQ(f.cbxDifAliquota->isEnabled(), !c.travado);
            Descarta(f, script);
        });
        EXPECT_EQ(script.pending(), 0u);
    }
}

// Every control the rules fill is locked, the credit lookups and the presumed
// credit among them (the retained ST format is the situation check's, which
// runs after the lock).
TEST_F(ItemImpostosTest, AutomaticTaxesLockEveryRuleFilledControl)
{
    Executa("UPDATE KORDA.CONFIG_KORDA SET INICIO_IMPOSTO_ENTRADA_AUTO = (SELECT TRUNC(DATA_ENTRADA) FROM "
            "KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 2)");
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        ASSERT_TRUE(f.vImpostoEntradaAutomatico);
        // Edits and buttons have different types, so the list names QWidget* as their common base,
        // and the object name tells which control failed.
        for (QWidget* w : std::initializer_list<QWidget*>{f.DBEdit49, f.b_base_credito, f.DBEdit50,
                                                          f.b_tipo_credito, f.DBEdit55, f.DBEdit51,
                                                          f.b_sit_pis_cofins, f.DBEdit53, f.DBEdit54}) {
            SCOPED_TRACE(w->objectName().toStdString());
            EXPECT_FALSE(w->isEnabled());
        }
        Descarta(f, script);
    });
    EXPECT_EQ(script.pending(), 0u);
}

} // namespace

namespace {

TEST_F(ItemImpostosTest, DifalPackageChargesBothRatesOnTheSingleBaseAndGrossesUpTheDoubleOne)
{
    // The grossed-up base is 440 / 0.82 = 536.585..., returned as 536.59; 18% of that is 96.586,
    // which rounds to 96.59 before the 60 comes off.
    const struct {
        const char* forma;
        double base, valor;
    } casos[] = {
        {"U", 500, 30},       // 90.00 - 60.00
        {"D", 536.59, 36.59}, // (500 - 60) / 0.82; 96.59 - 60.00
        {"", 536.59, 36.59},  // any form but U grosses up
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.forma);
        // Both are filled by reference. They start at -1, which no row expects, so a call that
        // left either one alone would fail.
        double valor = -1, base = -1;
        // valor comes before base in this call, and as both are double a swap would still compile.
        // 500 is the ICMS base, 12 and 18 are the rates and 6 is their difference.
        CalculaDifal(QString::fromUtf8(c.forma), valor, base, 500, 6, 12, 18, 0, 0);
        EXPECT_DOUBLE_EQ(base, c.base);
        EXPECT_DOUBLE_EQ(valor, c.valor);
    }
}

} // namespace
