/*
 * Types values into the item form as a user would and checks how they spread to the goods value,
 * the average cost, the taxes, the CFOP data and the material's data. Digita plays the edit's
 * events, Campo reads what the form then holds, and Gravado reads the stored row once Grava has
 * closed the form. The ItemValoresTest cases work on existing items and first call
 * SemImpostoAutomatico, so that rates and situations can be typed freely. MaterialTest adds new
 * items through the invoice form, and two of its three cases leave the automatic tax rules on to
 * see what they fill, clear and lock.
 */
#include "tests/invoice_items/ItemFormFixture.h"

#include "module/invoice_items/U_MsgRegraNaoLocalizada.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"

#include <QGroupBox>
#include <QTest>

namespace {

// Demo invoice 2 (supplier in SP, company in MS, category 1 keeping stock)
// holds item 800001: 1500 kg of polypropylene at 1,20, ICMS situation 020.
class ItemValoresTest : public ItemFormTest {
protected:
    // Both texts of an operation nature are made equal, so the description checked in the CFOP
    // test is the same whichever column supplies it.
    void SetUp() override
    {
        ItemFormTest::SetUp();
        Executa("UPDATE KORDA_MAT.NATUREZA_OPERACAO SET NOME = DESCRICAO");
    }

    // Has to run before the item form is opened. With the setting left in place, the rules fill
    // the tax fields and disable their edits, as MaterialTest shows, and nothing could be typed
    // there.
    void SemImpostoAutomatico()
    {
        Executa("UPDATE KORDA.CONFIG_KORDA SET INICIO_IMPOSTO_ENTRADA_AUTO = NULL");
    }

    // Enters the edit, types the text and leaves it; false when the exit
    // refused the value.
    static bool Digita(ui::DataEdit* edit, const QString& texto)
    {
        // The order is that of real input: enter, type, commit, exit. OnEnter may be unset and is
        // tested first; OnExit is called without a test, so the edit must have an exit handler.
        ui::ControlEvents& ev = ui::events(edit);
        if (ev.OnEnter)
            ev.OnEnter(edit);
        // Selecting the old text makes the typed text replace it instead of being added to it.
        edit->selectAll();
        // Typing an empty string would send no key and leave the old value, so the selection is
        // deleted instead.
        if (texto.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, texto);
        // Committed before OnExit, so that the exit handler finds the new value in the field and
        // not the old one.
        ev.commitValue();
        try {
            // An exit handler refuses a value by aborting. Any other kind of exception is not
            // caught here and fails the test.
            ev.OnExit(edit);
        } catch (const rtl::AbortException&) {
            return false;
        }
        return true;
    }

    // Integer codes are read as numbers too. Where a test must tell NULL from 0, it asks the
    // field's IsNull instead.
    static double Campo(Item& f, const char* nome)
    {
        return f.MainTable->FieldByName(QString::fromUtf8(nome)).AsFloat();
    }

    double Gravado(const char* coluna, int item = 800001)
    {
        return Valor(
                   QStringLiteral("SELECT %1 FROM KORDA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = %2")
                       .arg(QString::fromUtf8(coluna))
                       .arg(item))
            .toFloat();
    }

    // Closes the item form storing the item.
    static void Grava(Item& f, ui::testing::DialogScript& script)
    {
        // The answer is queued before the click because the question comes up while the click is
        // being handled.
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrYes);
        f.B_Sair->click();
    }
    // Used where the stored row must stay as it is, or where the item is not fit to be stored.
    static void Descarta(Item& f, ui::testing::DialogScript& script)
    {
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
        f.B_Sair->click();
    }

    // Invoice 2 carries a discount of 90 and a total of 1800; the item a
    // freight of 30 and no credits.
    void CustoConhecido()
    {
        // The invoice total equals the item's 1800, so the item bears the whole discount of 90.
        // Its net cost is 1800 - 90 + 30 = 1740, or 1.16 for each of the 1500 units.
        Executa("UPDATE KORDA_MAT.NOTA_ENTRADA SET TOTAL_PRODUTOS = 1800, DESCONTOS = 90, "
                "DESPESAS_ACESSORIAS = 0 WHERE SEQUENCIAL_NOTA_ENTRADA = 2");
        // The PIS/COFINS situation's credit does not reach the cost, so the
        // form leaves the credit boxes as they stand.
        Executa("UPDATE KORDA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SET INCIDE_CUSTO_MEDIO = 0");
        // Credits, IPI and the difference of rates are zeroed so that only the goods value, the
        // discount and the freight are left in the expected cost.
        Executa("UPDATE KORDA_MAT.ITEM_ENTRADA SET VALOR_FRETE = 30, CREDITA_ICMS = 0, CREDITA_IPI = 0, "
                "CREDITA_PIS = 0, CREDITA_COFINS = 0, CREDITA_ICMS_ST = 0, VALOR_DIFERENCIAL_ALIQUOTA = 0, "
                "VALOR_IPI = 0 WHERE SEQUENCIAL_ITEM_ENTRADA = 800001");
        dados->Q_Nota_Entrada.Close();
        dados->Q_Nota_Entrada.Open();
    }

    // Invoice 9002 complements invoice 2 (same supplier): 150 of
    // polypropylene price difference, no stock quantity.
    void Complemento()
    {
        // Copying through a helper table carries over all columns of invoice 2 without naming
        // them, and lets the key be changed before the row goes back. The table name is fixed, so
        // a second call on the same database would fail.
        Executa("CREATE TABLE KORDA_MAT.COPIA_NOTA AS SELECT * FROM KORDA_MAT.NOTA_ENTRADA "
                "WHERE SEQUENCIAL_NOTA_ENTRADA = 2");
        // The link to the first invoice is its number and series, not its SEQUENCIAL_NOTA_ENTRADA.
        Executa(
            "UPDATE KORDA_MAT.COPIA_NOTA SET SEQUENCIAL_NOTA_ENTRADA = 9002, NOTA_ENTRADA = 99002, "
            "NOTA_COMPLEMENTO = (SELECT NOTA_ENTRADA FROM KORDA_MAT.NOTA_ENTRADA WHERE "
            "SEQUENCIAL_NOTA_ENTRADA = 2), SERIE_COMPLEMENTO = SERIE, TOTAL_PRODUTOS = 150, DESCONTOS = 0");
        Executa("INSERT INTO KORDA_MAT.NOTA_ENTRADA SELECT * FROM KORDA_MAT.COPIA_NOTA");
        // Quantity 0 with a value of 150 makes the item add cost but no units.
        Executa(
            "INSERT INTO KORDA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
            "CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, QUANTIDADE_CONVERSAO, QUANTIDADE_UND, VALOR_MERCADORIA, "
            "VALOR_IPI, VALOR_FRETE, CREDITA_ICMS, CREDITA_IPI, CREDITA_PIS, CREDITA_COFINS, "
            "CREDITA_ICMS_ST, VALOR_DIFERENCIAL_ALIQUOTA) "
            "VALUES (900001, 9002, 1004, 20, 0, 0, 150, 0, 0, 0, 0, 0, 0, 0, 0)");
        dados->Q_Nota_Entrada.Close();
        dados->Q_Nota_Entrada.Open();
    }
};

// Shows the two precisions at work: 3 x 0.125 = 0.375 is rounded to 0.38, and the 10 % discount
// then gives 0.38 x 0.9 = 0.342, which is not rounded to cents again.
TEST_F(ItemValoresTest, GoodsValueRoundsTheGrossInTheDatabaseAndKeepsTheDiscountedValue)
{
    SemImpostoAutomatico();
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        ASSERT_TRUE(Digita(f.DBEdit13, u"3"_s));
        ASSERT_TRUE(Digita(f.DBEdit3, u"0,125"_s));
        EXPECT_DOUBLE_EQ(Campo(f, "VALOR_MERCADORIA"), 0.38);
        ASSERT_TRUE(Digita(f.DBEdit12, u"10"_s));
        EXPECT_DOUBLE_EQ(Campo(f, "VALOR_MERCADORIA"), 0.342);
        EXPECT_DOUBLE_EQ(Campo(f, "VALOR_TOTAL"), 0.342 + Campo(f, "VALOR_IPI") + Campo(f, "VALOR_ICMS_ST"));
        Grava(f, script);
    });
    EXPECT_EQ(script.pending(), 0u);
    // The third decimal has to survive storing as well; a value cut to cents would come back as
    // 0.34.
    EXPECT_DOUBLE_EQ(Gravado("VALOR_MERCADORIA"), 0.342);
    EXPECT_DOUBLE_EQ(Gravado("VALOR_UNITARIO_ITEM"), 0.125);
}

TEST_F(ItemValoresTest, DiscountAboveTheGrossIsResetWithAWarning)
{
    SemImpostoAutomatico();
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        script.expect(u"O Valor do Desconto não pode ser maior que o Total de Produtos/Serviços."_s)
            .ofType(ui::mtWarning);
        // One cent above the gross of 1500 x 1.20 = 1800. The exit is not refused, so Digita
        // returns true, but the discount falls back to 0 and the goods value stays whole.
        ASSERT_TRUE(Digita(f.DBEdit17, u"1800,01"_s));
        EXPECT_EQ(Campo(f, "VALOR_DESCONTO_ITEM"), 0);
        EXPECT_DOUBLE_EQ(Campo(f, "VALOR_MERCADORIA"), 1800);
        Grava(f, script);
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Gravado("VALOR_DESCONTO_ITEM"), 0);
}

TEST_F(ItemValoresTest, AverageCostOfAnItemWithoutComplementsIsItsNetCostPerStockUnit)
{
    SemImpostoAutomatico();
    CustoConhecido();
    {
        ui::testing::DialogScript script;
        AbreItem(2, 800001, script, [&](Item& f) {
            f.MainTable->FieldByName(u"QUANTIDADE_UND"_s).SetAsString(u"1500"_s);
            // The price typed is the one the item already has; leaving the edit has the cost
            // worked out with the stock quantity just set.
            ASSERT_TRUE(Digita(f.DBEdit3, u"1,2"_s));
            EXPECT_DOUBLE_EQ(Campo(f, "VALOR_UNITARIO"), (1800 - 90 + 30) / 1500.0);
            Grava(f, script);
        });
        EXPECT_EQ(script.pending(), 0u);
        EXPECT_DOUBLE_EQ(Gravado("VALOR_UNITARIO"), (1800 - 90 + 30) / 1500.0);
    }
    // Without a stock quantity the cost is the net cost itself; a stock
    // category does not store such an item, so it is left unstored.
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        f.MainTable->FieldByName(u"QUANTIDADE_UND"_s).SetAsString(u"0"_s);
        ASSERT_TRUE(Digita(f.DBEdit3, u"1,2"_s));
        // With quantity 0 there is nothing to divide by, so the whole net cost of 1800 - 90 + 30
        // is expected.
        EXPECT_DOUBLE_EQ(Campo(f, "VALOR_UNITARIO"), 1740);
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(ItemValoresTest, ComplementedItemAndItsComplementShareOneAverageCost)
{
    SemImpostoAutomatico();
    CustoConhecido();
    Complemento();
    // The complement adds its 150 to the net cost but no units: 1890 / 1500 = 1.26.
    const double custo = (1740 + 150) / 1500.0;
    // Calls the cost calculation directly on the open item and returns its result. The item is
    // discarded, so one reading cannot change the stored costs that the next one starts from.
    const auto custoDe = [&](int nota, int item) {
        double valor = 0;
        ui::testing::DialogScript script;
        AbreItem(nota, item, script, [&](Item& f) {
            f.Valor_Unitario();
            valor = Campo(f, "VALOR_UNITARIO");
            Descarta(f, script);
        });
        EXPECT_EQ(script.pending(), 0u);
        return valor;
    };
    EXPECT_DOUBLE_EQ(custoDe(2, 800001), custo);
    // The complement's own quantity is 0, so the 1500 units it is divided by must come from the
    // first invoice.
    EXPECT_DOUBLE_EQ(custoDe(9002, 900001), custo);
    // The first invoice also names the complement as its own: the walk ends
    // at the invoice it already went through.
    Executa("UPDATE KORDA_MAT.NOTA_ENTRADA SET NOTA_COMPLEMENTO = 99002, SERIE_COMPLEMENTO = SERIE "
            "WHERE SEQUENCIAL_NOTA_ENTRADA = 2");
    // The two invoices now name each other. The cost must still be 1.26, with neither invoice
    // counted twice and no endless walk.
    EXPECT_DOUBLE_EQ(custoDe(2, 800001), custo);
}

TEST_F(ItemValoresTest, UntaxedSituationZeroesTheRateAndReductionUnlessTheCategoryKeeps090)
{
    SemImpostoAutomatico();
    struct Caso {
        const char* nome;
        const char* situacao;
        int transferencia;
        double icms;
    } casos[] = {
        {"exempt", "040", 0, 0},
        {"other, ordinary category", "090", 0, 0},
        {"other, ICMS-transfer category", "090", 1, 7},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Executa(QStringLiteral("UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET NOTA_TRANSFERENCIA_ICMS = %1 "
                               "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1")
                    .arg(c.transferencia)
                    .toUtf8()
                    .constData());
        // A case stores its result, so the next one needs the taxed situation, the reduction and
        // the rate put back.
        Executa("UPDATE KORDA_MAT.ITEM_ENTRADA SET CODIGO_SITUACAO_TRIBUTARIA = '020', REDUCAO_ICMS = 33.33, "
                "ICMS = 12 WHERE SEQUENCIAL_ITEM_ENTRADA = 800001");
        ui::testing::DialogScript script;
        AbreItem(2, 800001, script, [&](Item& f) {
            // 7 differs from the stored 12, so the 7 kept in the transfer case is proved to be the
            // typed rate.
            ASSERT_TRUE(Digita(f.DBEdit4, u"7"_s));
            Digita(f.DBEdit20, QString::fromUtf8(c.situacao));
            EXPECT_EQ(Campo(f, "ICMS"), c.icms);
            // The reduction goes to 0 in the transfer case too; keeping 090 there spares the rate
            // alone.
            EXPECT_EQ(Campo(f, "REDUCAO_ICMS"), 0);
            EXPECT_FALSE(f.DBEdit16->isEnabled());
            Grava(f, script);
        });
        EXPECT_EQ(script.pending(), 0u);
        EXPECT_EQ(Gravado("ICMS"), c.icms);
        EXPECT_EQ(Gravado("REDUCAO_ICMS"), 0);
    }
}

TEST_F(ItemValoresTest, PisCofinsSituationOutsideTaxedTypesZeroesRatesAndValuesEvenReleased)
{
    SemImpostoAutomatico();
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        // A value that was 0 from the start would make the zero checks below prove nothing.
        ASSERT_GT(Campo(f, "VALOR_PIS_NFE"), 0);
        // A released value is otherwise open to typing; the situation entered next must clear it
        // all the same.
        f.chkLiberadoPIS->setChecked(true);
        EXPECT_EQ(Campo(f, "LIBERADO_VALOR_PIS_NFE"), 1);
        Digita(f.DBEdit51, u"70"_s);
        for (const char* nome :
             {"ALIQUOTA_PERCENTUAL_PIS", "ALIQUOTA_PERCENTUAL_COFINS", "VALOR_PIS_NFE", "VALOR_COFINS_NFE"})
            EXPECT_EQ(Campo(f, nome), 0) << nome;
        Grava(f, script);
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Gravado("VALOR_PIS_NFE"), 0);
    EXPECT_EQ(Gravado("ALIQUOTA_PERCENTUAL_COFINS"), 0);
}

TEST_F(ItemValoresTest, UntaxedIpiSituationZeroesTheRateAndTheValue)
{
    SemImpostoAutomatico();
    ui::testing::DialogScript script;
    AbreItem(2, 800002, script, [&](Item& f) {
        // Item 800002 is used because it starts with a rate of 5, so the drop to 0 can be seen.
        ASSERT_EQ(Campo(f, "IPI"), 5);
        Digita(f.DBEdit38, u"03"_s);
        EXPECT_EQ(Campo(f, "IPI"), 0);
        EXPECT_EQ(Campo(f, "VALOR_IPI_NFE"), 0);
        EXPECT_EQ(f.MainTable->FieldByName(u"DESCRICAO_SITUACAO_IPI"_s).AsString(),
                  u"ENTRADA NÃO TRIBUTADA"_s);
        Grava(f, script);
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Gravado("IPI", 800002), 0);
    EXPECT_EQ(Gravado("VALOR_IPI_NFE", 800002), 0);
}

TEST_F(ItemValoresTest, CfopMustMatchTheStatesAndHaveItsCreditBaseAndType)
{
    SemImpostoAutomatico();
    // The company is in MS, so a supplier in MS makes the purchase internal and one in SP makes it
    // interstate. CFOP 2101 is therefore refused for the first and accepted for the second.
    struct Caso {
        const char* nome;
        const char* ufFornecedor;
        const char* cfop;
        const char* mensagem; // empty: accepted
    } casos[] = {
        {"same state, other-state CFOP", "MS", "2101",
         "Não pode utilizar este CFOP, pois não é de Dentro do Estado!"},
        {"other state, same-state CFOP", "SP", "1101",
         "Não pode utilizar este CFOP, pois não é Fora do Estado!"},
        {"without credit base and type", "SP", "2556",
         "É necessário parametrizar a Base de Crédito e o Tipo de Crédito no cadastro de Natureza de "
         "Operação, "
         "para o CFOP 2556! Por favor, verifique!"},
        {"other state, other-state CFOP", "SP", "2101", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Executa(QStringLiteral("UPDATE KORDA_MAT.FORNECEDOR SET UF = '%1' WHERE CODIGO_FORNECEDOR = 102")
                    .arg(QString::fromUtf8(c.ufFornecedor))
                    .toUtf8()
                    .constData());
        dados->Q_Nota_Entrada.Close();
        dados->Q_Nota_Entrada.Open();
        ui::testing::DialogScript script;
        AbreItem(2, 800001, script, [&](Item& f) {
            // Emptied first, so that the credit base of 2 found after an accepted CFOP can only
            // have come from that CFOP.
            f.MainTable->FieldByName(u"CODIGO_BASE_CREDITO"_s).Clear();
            if (*c.mensagem)
                script.expect(QString::fromUtf8(c.mensagem)).ofType(ui::mtError);
            // The error is raised during the exit, and Digita must return false exactly when a
            // message is given for the case.
            EXPECT_EQ(Digita(f.DBEdit18, QString::fromUtf8(c.cfop)), !*c.mensagem);
            EXPECT_EQ(f.PageControl2->isTabVisible(u"tbDifal"_s), c.cfop[0] == '2')
                << "the DIFAL tab follows the typed CFOP, refused or not";
            if (!*c.mensagem) {
                EXPECT_EQ(f.MainTable->FieldByName(u"DESCRICAO_NATUREZA_OPERACAO"_s).AsString(),
                          u"COMPRA PARA INDUSTRIALIZAÇÃO"_s);
                EXPECT_EQ(Campo(f, "CODIGO_BASE_CREDITO"), 2);
                EXPECT_EQ(Campo(f, "CODIGO_TIPO_CREDITO"), 101);
            } else if (QByteArray(c.cfop) == "2556") {
                EXPECT_TRUE(f.MainTable->FieldByName(u"CODIGO_TIPO_CREDITO"_s).IsNull());
            }
            Descarta(f, script);
        });
        EXPECT_EQ(script.pending(), 0u);
    }
}

TEST_F(ItemValoresTest, ReliefRateOfAPublicBodyWithoutFreeZoneRegistrationGivesTheBaseShareAndMotive8)
{
    SemImpostoAutomatico();
    Executa("UPDATE KORDA.CONFIG_KORDA SET CALCULO_FATURAMENTO = 'METODO_M'");
    // Both conditions matter for motive 8 here: the client is a public body, and it has no SUFRAMA
    // registration.
    Executa("UPDATE KORDA_FIN.CLIENTE SET ORGAO_PUBLICO = 1, SUFRAMA = NULL WHERE CODIGO_CLIENTE = 201");
    Executa("UPDATE KORDA_MAT.NOTA_ENTRADA SET CODIGO_CLIENTE = 201 WHERE SEQUENCIAL_NOTA_ENTRADA = 2");
    // The relief rate takes a value only in a special-regime category (or under an occurrence report).
    Executa("UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET POSSUI_REGIME_ESPECIAL = 1");
    dados->Q_Nota_Entrada.Close();
    dados->Q_Nota_Entrada.Open();
    // Kept outside the callback because the stored relief value is compared with it after the form
    // has closed.
    double base = 0;
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        base = Campo(f, "BASE_CALCULO_ICMS");
        ASSERT_GT(base, 0);
        ASSERT_TRUE(Digita(f.Edt_AliquotaDesoneracao, u"10"_s));
        // The rate applies to the ICMS base and not to the ICMS value: at 10 %, a base of 1000
        // would give 100.
        EXPECT_DOUBLE_EQ(Campo(f, "VALOR_DESONERACAO"), 10.0 / 100 * base);
        EXPECT_EQ(Campo(f, "MOTIVO_DESONERACAO_ICMS"), 8);
        Grava(f, script);
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_DOUBLE_EQ(Gravado("VALOR_DESONERACAO"), 10.0 / 100 * base);
    EXPECT_EQ(Gravado("MOTIVO_DESONERACAO_ICMS"), 8);
}

TEST_F(ItemValoresTest, ChangedUnitPriceCancelsTheReleasedIcmsValue)
{
    SemImpostoAutomatico();
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        // Releasing opens the ICMS value to typing. The checkbox, the read-only state and the
        // colour have to change together, both now and when the release is cancelled.
        f.chkLiberadoICMS->setChecked(true);
        EXPECT_FALSE(ui::isReadOnly(f.DBEdit44));
        EXPECT_EQ(ui::controlColor(f.DBEdit44), ui::TColor(0x00AEFFFF)) << "released: light yellow";
        ASSERT_TRUE(Digita(f.DBEdit3, u"1,2"_s));
        EXPECT_TRUE(f.chkLiberadoICMS->isChecked()) << "an unchanged price keeps the release";
        // The goods value becomes 1500 x 2 = 3000, so a released ICMS value would no longer fit it
        // and the form goes back to computing.
        ASSERT_TRUE(Digita(f.DBEdit3, u"2"_s));
        EXPECT_FALSE(f.chkLiberadoICMS->isChecked());
        EXPECT_TRUE(ui::isReadOnly(f.DBEdit44));
        EXPECT_EQ(ui::fontColor(f.DBEdit44), ui::TColor(0x808080)) << "computed: gray";
        EXPECT_DOUBLE_EQ(Campo(f, "VALOR_MERCADORIA"), 3000);
        // 3000 reduced by 33,33 %, at 12 %.
        EXPECT_DOUBLE_EQ(Campo(f, "BASE_CALCULO_ICMS"), 2000.1);
        // 2000.10 x 12 % = 240.012, rounded to cents.
        EXPECT_DOUBLE_EQ(Campo(f, "VALOR_ICMS_NFE"), 240.01);
        Grava(f, script);
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Gravado("LIBERADO_VALOR_ICMS_NFE"), 0);
    EXPECT_DOUBLE_EQ(Gravado("VALOR_MERCADORIA"), 3000);
}

TEST_F(ItemValoresTest, MonophasicSituation15ReducesTheAdRemRateToFourDecimals)
{
    SemImpostoAutomatico();
    Executa("INSERT INTO KORDA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, "
            "TRIBUTACAO_MONOFASICA, DIFERIMENTO, CODIGO_TIPO_TRIBUTACAO, CODIGO_TIPO_REDUCAO) "
            "VALUES ('015', 'MONOFÁSICA COM RETENÇÃO', 1, 0, 1, 1)");
    // The ANP code leads from the item to its rate: material 1004 has product 71, whose code
    // 820101001 also stands in the fuel table with an ad rem rate of 2.
    Executa("INSERT INTO KORDA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, "
            "CODIGO_PRODUTO_ANP) VALUES (71, 1004, 'KG', '820101001')");
    Executa("INSERT INTO KORDA_FIS.COMBUSTIVEIS_TRIB_MONOFASIC (ID_COMBUSTIVEL_TRIB_MONOFASIC, "
            "CODIGO_PRODUTO_ANP, ADREM_ICMS, INDICE_MISTURA) VALUES (1, '820101001', 2, 0)");
    // The rate starts at 0, so the 1.5 checked below cannot be a leftover of the stored row.
    Executa(
        "UPDATE KORDA_MAT.ITEM_ENTRADA SET CODIGO_SITUACAO_TRIBUTARIA = '015', REDUCAO_ICMS = 0, ICMS = 0 "
        "WHERE SEQUENCIAL_ITEM_ENTRADA = 800001");
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        ASSERT_TRUE(f.DBEdit16->isEnabled());
        ASSERT_TRUE(Digita(f.DBEdit16, u"25"_s));
        // The rate of 2 less 25 % is 1.5. The reduction itself stays in its field at 25.
        EXPECT_DOUBLE_EQ(Campo(f, "ICMS"), 1.5);
        EXPECT_DOUBLE_EQ(Campo(f, "REDUCAO_ICMS"), 25);
        Grava(f, script);
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_DOUBLE_EQ(Gravado("ICMS"), 1.5);
}

// ---- Material entry

class MaterialTest : public ItemValoresTest {
protected:
    // A new item of invoice 2 in the item form, where `acao` works.
    void NovoItem(ui::testing::DialogScript& script, std::function<void(Item&)> acao)
    {
        // Altera opens invoice 2 for change, and the add button opens the item form. The handler
        // for that form is queued before the click, and acao has to close the form itself, as the
        // tests do with Descarta.
        Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
            script.expectForm<Item>([&](Item& item) {
                acao(item);
                return ui::mrNone;
            });
            Itens(f).b_add_item->click();
            // Adding an item can leave the invoice in an edit state. It is cancelled before the
            // form is left, and only when there is something to cancel.
            if (dados->Q_Nota_Entrada.State() != db::DataSetState::Browse)
                dados->Q_Nota_Entrada.Cancel();
            f.B_Sair->click();
        });
    }
};

TEST_F(MaterialTest, MaterialFillsItsDataAndTheRulesLockWhatTheyFill)
{
    ui::testing::DialogScript script;
    NovoItem(script, [&](Item& f) {
        ASSERT_TRUE(Digita(f.DBEdit1, u"1004"_s));
        EXPECT_EQ(f.MainTable->FieldByName(u"NOME_MATERIAL"_s).AsString(), u"POLIPROPILENO"_s);
        EXPECT_EQ(f.MainTable->FieldByName(u"UNIDADE_ENTRADA"_s).AsString(), u"KG"_s);
        // Typing the code is the only input; the warehouse, the fiscal classification and the tax
        // fields below must all follow from it.
        EXPECT_EQ(Campo(f, "CODIGO_ALMOXARIFADO"), 20);
        EXPECT_EQ(Campo(f, "ID_CLASSIFICACAO_FISCAL"), 503);
        // ICMS rule 7 (SP into MS, the polypropylene's reduced one), the
        // general IPI rule (situation 49, rate 0), PIS/COFINS rule 1.
        EXPECT_EQ(Campo(f, "ID_PARAMETRO_IMP_ENT_ICMS"), 7);
        EXPECT_EQ(Campo(f, "CODIGO_NATUREZA_OPERACAO"), 2101);
        EXPECT_EQ(f.MainTable->FieldByName(u"CODIGO_SITUACAO_TRIBUTARIA"_s).AsString(), u"020"_s);
        EXPECT_DOUBLE_EQ(Campo(f, "REDUCAO_ICMS"), 33.33);
        EXPECT_EQ(Campo(f, "ICMS"), 12);
        EXPECT_EQ(f.MainTable->FieldByName(u"SITUACAO_TRIBUTARIA_IPI"_s).AsString(), u"49"_s);
        EXPECT_DOUBLE_EQ(Campo(f, "ALIQUOTA_PERCENTUAL_COFINS"), 7.6);
        for (QWidget* w : std::initializer_list<QWidget*>{f.DBEdit18, f.b_cfop, f.DBEdit20, f.DBEdit4,
                                                          f.DBEdit38, f.DBEdit51, f.DBEdit53, f.DBEdit54})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_TRUE(f.DBEdit5->isEnabled()) << "a rule rate of 0 leaves the rate editable";
        Descarta(f, script);
    });
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(MaterialTest, MissingRulesAreReportedAndEveryRuleFedFieldIsClearedAndLocked)
{
    // With the PIS/COFINS rules gone, the ICMS and IPI ones are still found, so one missing kind
    // is enough to bring up the notice.
    Executa("DELETE FROM KORDA_FIS.PARAMETRO_IMP_ENT_PISCOFINS");
    ui::testing::DialogScript script;
    NovoItem(script, [&](Item& f) {
        // The notice opens while the material edit is being left, so its handler is queued before
        // Digita. Only the group of the missing rule may be shown in it.
        script.expectForm<TF_MsgRegraNaoLocalizada>([&](TF_MsgRegraNaoLocalizada& m) {
            EXPECT_FALSE(ui::isShown(m.GB_ICMS));
            EXPECT_FALSE(ui::isShown(m.GB_IPI));
            EXPECT_TRUE(ui::isShown(m.GB_PISCOFINS));
            EXPECT_EQ(m.windowTitle(), u"ATENÇÃO"_s);
            return ui::mrOk;
        });
        Digita(f.DBEdit1, u"1004"_s);
        // The global pointer must be null again once the notice has closed.
        EXPECT_EQ(F_MsgRegraNaoLocalizada, nullptr);
        // The rule's ID stays on the item although the CFOP, situation and rate it supplied are
        // cleared again.
        EXPECT_EQ(Campo(f, "ID_PARAMETRO_IMP_ENT_ICMS"), 7) << "the ICMS rule was applied first";
        EXPECT_TRUE(f.MainTable->FieldByName(u"CODIGO_NATUREZA_OPERACAO"_s).IsNull());
        EXPECT_TRUE(f.MainTable->FieldByName(u"CODIGO_SITUACAO_TRIBUTARIA"_s).IsNull());
        EXPECT_TRUE(f.MainTable->FieldByName(u"ICMS"_s).IsNull());
        for (QWidget* w :
             std::initializer_list<QWidget*>{f.DBEdit18, f.DBEdit20, f.DBEdit4, f.DBEdit5, f.DBEdit51})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        Descarta(f, script);
    });
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(MaterialTest, UnknownMaterialIsRefusedAndABlockedOneAcceptedAfterTheNotice)
{
    SemImpostoAutomatico();
    Executa("UPDATE KORDA_MAT.MATERIAL SET SITUACAO = 'B' WHERE CODIGO_MATERIAL = 1003");
    ui::testing::DialogScript script;
    NovoItem(script, [&](Item& f) {
        script.expect(u"Código Informado não é um material cadastrado!"_s).ofType(ui::mtError);
        // The refused code stays out by an aborted exit, and the same edit then takes the next
        // code, since Digita replaces the whole text.
        EXPECT_FALSE(Digita(f.DBEdit1, u"4711"_s));
        script.expect(u"Código informado pertence a um material Bloqueado, verifique!"_s)
            .ofType(ui::mtInformation);
        // For a blocked material the message is information, not an error: the exit goes through
        // and the name is filled.
        EXPECT_TRUE(Digita(f.DBEdit1, u"1003"_s));
        EXPECT_EQ(f.MainTable->FieldByName(u"NOME_MATERIAL"_s).AsString(), u"PARAFUSO"_s);
        Descarta(f, script);
    });
    EXPECT_EQ(script.pending(), 0u);
}

} // namespace
