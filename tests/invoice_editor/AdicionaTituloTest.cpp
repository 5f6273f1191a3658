/*
 * Follows the editor's add action from its checks to the stored payable of an invoice. The tests
 * first set the parameters, taxes, orders or cost rows that steer a case, then open the editor
 * through NaNota and click b_add_vencimento. Where a title is due, the queued handler inspects the
 * detail form's MainTable, which holds the proposal, and either saves or cancels it. Where the
 * action must stop, only a message is queued, or nothing at all. Loops over several cases clear
 * the payables at the start of each pass, because titles left over would change what is still
 * owed.
 */
#include "AdicionaTituloFixture.h"

#include "module/invoice_editor/U_Nota_Entrada_Titulos.h"
#include "platform/rtl/Clock.h"
#include "platform/ui/DataEdit.h"

#include <QTest>

#include <cmath>

// Items whose cost rows disagree with their cost value (to the cent) are
// listed by material; an item of value 0 without rows agrees.
TEST_F(AdicionaTituloTest, RateioDosItensComparadoAoCentavo)
{
    // Turns on cost rows per item for the category, so that the add action compares them with the
    // items.
    Executa("UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET OBJETO_CUSTO_ITEM_NOTA_ENTRADA = 1 "
            "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
    Executa("DELETE FROM KORDA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 2");
    // Each item stands for one case: 9001 differs by less than a cent, 9002 by one cent, 9003 has
    // value 0 and no rows, 9004 carries freight and 9005 is split over two rows.
    Executa("INSERT INTO KORDA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
            "CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, VALOR_TOTAL, VALOR_FRETE) VALUES "
            "(9001, 2, 11, 1, 100.00, 0), (9002, 2, 12, 1, 200.00, 0), (9003, 2, 14, 1, 0, 0), "
            "(9004, 2, 15, 1, 50.00, 5.00), (9005, 2, 16, 1, 80.00, 0)");
    // 100.004 rounds to 100.00 and 30 + 50 makes 80, so both agree. 199.99 misses 200.00, and
    // 50.00 misses 55.00 because the freight belongs to the item's cost value.
    Executa("INSERT INTO KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA, "
            "SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_ITEM_ENTRADA, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, VALOR) "
            "VALUES "
            "(1, 2, 9001, 11, 1, 100.004), (2, 2, 9002, 12, 1, 199.99), (3, 2, 9004, 15, 1, 50.00), "
            "(4, 2, 9005, 16, 1, 30), (5, 2, 9005, 16, 1, 50)");
    // The result holds material codes, not item keys: 12 belongs to item 9002 and 15 to item 9004.
    EXPECT_EQ(ItensDivergenciaRateio(*banco, rtl::Variant(2)), (QStringList{u"12"_s, u"15"_s}));

    ui::testing::DialogScript script;
    NaNota(script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        script
            .expect(
                u"Existem os itens (12,15) com divergência de rateio de custo. Necessário ajustar antes de "
                u"adicionar os títulos a pagar!"_s)
            .ofType(ui::mtInformation);
        // The message ends the action before any title form opens, so none is queued and no
        // payable may exist afterwards.
        T(f).b_add_vencimento->click();
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(TitulosDaNota().isEmpty());
}

// The whole value is proposed on a title of the invoice; with no due date
// suggested by the invoice's orders the form shows the due dates empty for
// the user to type; what the form saves is stored.
TEST_F(AdicionaTituloTest, AdicionaPropoeOTituloDoValorAPagar)
{
    // The minimum of ten days is set, yet the form is still expected to show empty due dates,
    // since it is not used as a suggestion by itself. The date typed below is the earliest that
    // respects it.
    Executa("UPDATE KORDA_FIN.PARAMETROS SET DIAS_MINIMO_VENCIMENTO = 10 WHERE CODIGO_EMPRESA = 1");
    const QString vencimento = rtl::DateToStr(Entrada() + 10);
    ui::testing::DialogScript script;
    NaNota(script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        // These checks run before the save, while the dataset still holds what the action
        // proposed.
        SalvaTitulo(script, [&](TF_Titulo_Pagar_Detalhe& d) {
            db::Dataset& t = *d.MainTable;
            EXPECT_NEAR(t.FieldByName(u"VALOR"_s).AsFloat(), 3120.00, 1e-9);
            EXPECT_EQ(t.FieldByName(u"ORIGEM"_s).AsString(), u"M"_s);
            EXPECT_EQ(t.FieldByName(u"NUMERO_TITULO_BANCO"_s).AsString(), u"."_s);
            EXPECT_EQ(t.FieldByName(u"CODIGO_FORNECEDOR"_s).AsInteger(), 102);
            EXPECT_TRUE(t.FieldByName(u"DATA_VENCIMENTO_ORIGINAL"_s).IsNull());
            EXPECT_TRUE(t.FieldByName(u"DATA_VENCIMENTO"_s).IsNull());
            EXPECT_EQ(d.ActiveControl(), d.DBDateEdit2);
            // Both dates are typed as a user would: home(false) puts the cursor at the start
            // without selecting, and the slashes are removed so that only digits are sent.
            for (ui::DataDateEdit* data : {d.DBDateEdit2, d.DBDateEdit3}) {
                data->setFocus();
                data->home(false);
                QTest::keyClicks(data, QString(vencimento).remove(u'/'));
            }
            // The button, the menu item and its shortcut are checked separately, as each would be
            // a way to start another title from this form.
            EXPECT_FALSE(BotaoVisivel(d.B_Novo));
            EXPECT_FALSE(d.Novo1->isVisible());
            EXPECT_TRUE(d.Novo1->shortcut().isEmpty());
            EXPECT_TRUE(d.AtivaOuDesativa);
        });
        T(f).b_add_vencimento->click();
        // Stays empty because no due date was suggested; the test with a payment condition expects
        // "S" here.
        EXPECT_EQ(T(f).InsereDataVencimentoTitulo, QString());
        EXPECT_EQ(F_Titulo_Pagar, nullptr);
        // The title form works on a MainTable of its own, so the editor must still point to the
        // invoice's dataset after it closes.
        EXPECT_EQ(f.MainTable, &dados->Q_Nota_Entrada);
        // The editor's own list has to show the new title at once, without being reopened.
        EXPECT_EQ(f.Q_Titulo_Pagar.RecordCount(), 1);
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(TitulosDaNota(), QStringList{u"M|3120"_s});
    EXPECT_EQ(Linhas(u"SELECT TO_CHAR(DATA_VENCIMENTO_ORIGINAL, 'DD/MM/YYYY'), TO_CHAR(DATA_VENCIMENTO, "
                     u"'DD/MM/YYYY') FROM KORDA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = 2"_s),
              QStringList{vencimento + u"|"_s + vencimento});
}

// Rounded to cents, 1,000.004 to pay less 1,000.00 retained leaves nothing:
// no title and no message. The retained taxes reduce the proposed value.
TEST_F(AdicionaTituloTest, RetidoDescontaDoValorEArredondaAoCentavo)
{
    Executa("INSERT INTO KORDA_FIS.TIPO_IMPOSTO (CODIGO_TIPO_IMPOSTO, DESCRICAO, RETENCAO_FONTE, "
            "GERA_TITULO_PAGAR) "
            "VALUES (90, 'IRRF', 1, 0)");
    // 1000.00 is withheld in both cases, and only the invoice total changes between them.
    Executa(
        "INSERT INTO KORDA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
        "CODIGO_TIPO_IMPOSTO, IMPOSTO_CREDITADO, ORIGEM) VALUES (9100, 2, 90, 1000.00, 'M')");
    // 1000.004 rounds to 1000.00, and less 1000.00 leaves 0, so no title. 1120.00 less 1000.00
    // leaves 120.00, so a title of that value is proposed.
    struct Caso {
        double total;
        bool titulo;
    } casos[] = {{1000.004, false}, {1120.00, true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.total);
        SemTitulos();
        ui::testing::DialogScript script;
        double proposto = 0;
        NaNota(script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
            // The total is set on the open editor's dataset, before the click, so the action reads
            // this value instead of the stored 3120.
            Total(f, c.total);
            // In the first case no form is queued, since the action has to end without a dialog.
            if (c.titulo)
                script.expectForm<TF_Titulo_Pagar_Detalhe>([&](TF_Titulo_Pagar_Detalhe& d) {
                    proposto = d.MainTable->FieldByName(u"VALOR"_s).AsFloat();
                    return ui::mrCancel;
                });
            T(f).b_add_vencimento->click();
        });
        EXPECT_EQ(script.pending(), 0u);
        // A fully retained value must end in silence, unlike a total of zero, which brings a
        // warning.
        EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(u" / ").toStdString();
        EXPECT_NEAR(proposto, c.titulo ? 120.00 : 0, 1e-9);
        // The invoice editor counts as the first form, the title detail as the second.
        EXPECT_EQ(script.forms().size(), c.titulo ? 2u : 1u);
    }
}

// An ICMS-transfer invoice of total 0 pays its credited ICMS.
TEST_F(AdicionaTituloTest, TransferenciaDeIcmsPagaOIcmsCreditado)
{
    Executa("UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET NOTA_TRANSFERENCIA_ICMS = 1 "
            "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
    Executa("DELETE FROM KORDA_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 2");
    // The two rows differ in CODIGO_TIPO_TRIBUTACAO as well as in value: the 150.00 of type 1
    // counts and the 99.00 of type 2 does not, so the sum is not 249.00.
    Executa(
        "INSERT INTO KORDA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
        "CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, IMPOSTO_CREDITADO) VALUES "
        "(9101, 2, 1, 1, 150.00), (9102, 2, 1, 2, 99.00)");
    ui::testing::DialogScript script;
    double proposto = 0;
    NaNota(script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        f.NFE_transferenciaICMS = 1;
        EXPECT_NEAR(T(f).ValorNotaTransferenciaICMS(2), 150.00, 1e-9);
        // An invoice key with no tax rows gives 0 rather than an error.
        EXPECT_EQ(T(f).ValorNotaTransferenciaICMS(0), 0);
        // For an ordinary invoice a total of 0 stops the action with a warning; here the credited
        // ICMS takes its place and the form opens with 150.00.
        Total(f, 0);
        script.expectForm<TF_Titulo_Pagar_Detalhe>([&](TF_Titulo_Pagar_Detalhe& d) {
            proposto = d.MainTable->FieldByName(u"VALOR"_s).AsFloat();
            return ui::mrCancel;
        });
        T(f).b_add_vencimento->click();
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_NEAR(proposto, 150.00, 1e-9);
}

// Applied amounts above the total, or nothing to pay at all, stop the action.
TEST_F(AdicionaTituloTest, AplicadoAcimaDoTotalOuNotaZeradaParam)
{
    // The first case has 1200 applied against a total of 1000, the second has neither a total nor
    // anything applied. Each must give its own warning.
    struct Caso {
        double total, aplicado;
        const char16_t* mensagem;
    } casos[] = {
        {1000, 1200,
         u"Atenção! Não é possível adicionar título, pois a somatória dos títulos é superior ao "
         u"valor total da nota!"},
        {0, 0, u"Atenção! Não é possível adicionar título, pois o valor total da nota é igual a zero!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.total);
        SemTitulos();
        // The applied amount is written straight to VENCIMENTOS_NOTA and the title itself is left
        // unlinked, so the excess comes from that row alone.
        if (c.aplicado > 0) {
            const double adt = Adiantamento("ADT-9", c.aplicado, true);
            banco->Execute(u"INSERT INTO KORDA_MAT.VENCIMENTOS_NOTA (SEQUENCIAL_NOTA_ENTRADA, "
                           u"SEQUENCIAL_TITULO_PAGAR, VALOR_PAGO, CODIGO_FORNECEDOR) VALUES (2, "_s +
                           QString::number(adt) + u", "_s + QString::number(c.aplicado) + u", 102)"_s);
        }
        ui::testing::DialogScript script;
        NaNota(script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
            script.expect(QString::fromUtf16(c.mensagem)).ofType(ui::mtWarning);
            Total(f, c.total);
            T(f).b_add_vencimento->click();
        });
        EXPECT_EQ(script.pending(), 0u);
        // The applied row has to be gone before the next case, where 1200 against a total of 0
        // would no longer test an invoice with nothing applied. It is deleted ahead of the title
        // it refers to.
        Executa("DELETE FROM KORDA_MAT.VENCIMENTOS_NOTA");
        Executa("DELETE FROM KORDA_FIN.TITULO_PAGAR WHERE ORIGEM = 'A' AND NUMERO_TITULO = 'ADT-9'");
    }
}

// Due date: the entry plus the minimum days, unless a suggestion (the
// return bulletins' payment condition) is later; a contractual rate gives
// the discount, never dated before the server's day.
TEST_F(AdicionaTituloTest, VencimentoSugeridoEDescontoContratual)
{
    Executa("UPDATE KORDA_FIN.PARAMETROS SET DIAS_MINIMO_VENCIMENTO = 10 WHERE CODIGO_EMPRESA = 1");
    Executa("UPDATE KORDA_VEN.PARAMETROS SET GERA_DESC_TIT_ACORDO_COMERCIAL = 1 WHERE CODIGO_EMPRESA = 1");
    Executa(
        "INSERT INTO KORDA_VEN.CONDICAO_PAGAMENTO (CODIGO_CONDICAO_PAGAMENTO, SEQUENCIAL_CONDICAO_PAGAMENTO, "
        "DESCRICAO) VALUES (77, 77, '30 DIAS')");
    Executa("INSERT INTO KORDA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SEQUENCIAL_CONDICAO_PAGAMENTO) "
            "VALUES (9300, 1, 77)");
    // The two items carry rates of 2 and 1, and the form is expected to show 2, so the rates are
    // not added up.
    Executa(
        "INSERT INTO KORDA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
        "DESCONTO_CONTRATUAL) VALUES (1, 9300, 501, 2), (2, 9300, 502, 1)");
    // The bulletin is the link between invoice 2 and order 9300, through which payment condition
    // 77 and the item rates are reached.
    Executa("INSERT INTO KORDA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PEDIDO, "
            "SEQUENCIAL_NOTA_ENTRADA, OPERACAO) VALUES (9400, 9300, 2, 'P')");
    Executa("INSERT INTO KORDA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM (ID_BOLETIM_OCORRENCIA_DEV_ITEM, "
            "ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PRODUTO) VALUES (1, 9400, 501), (2, 9400, 502)");
    const double emissao =
        Valor("SELECT DATA_EMISSAO FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 2")
            .toDateTime();
    const double entrada = Entrada();
    // The condition counts from the emission and the minimum from the entry. The first case falls
    // on entry + 4, before the minimum, so entry + 10 holds; the second falls on entry + 19 and
    // wins over it.
    struct Caso {
        int dias; // of the payment condition, after the emission
        double vencimento;
    } casos[] = {{int(entrada - emissao) + 4, entrada + 10}, {int(entrada - emissao) + 19, entrada + 19}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.dias);
        SemTitulos();
        // Leaves the condition with a single instalment in each pass, so only this case's number
        // of days can give the due date.
        Executa("DELETE FROM KORDA_VEN.PARCELA_CONDICAO");
        banco->Execute(
            u"INSERT INTO KORDA_VEN.PARCELA_CONDICAO (SEQUENCIAL_CONDICAO_PAGAMENTO, NUMERO_PARCELA, "
            u"QUANTIDADE_DIAS) VALUES (77, 1, "_s +
            QString::number(c.dias) + u")"_s);
        ui::testing::DialogScript script;
        NaNota(script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
            script.expectForm<TF_Titulo_Pagar_Detalhe>([&](TF_Titulo_Pagar_Detalhe& d) {
                db::Dataset& t = *d.MainTable;
                EXPECT_NEAR(t.FieldByName(u"DATA_VENCIMENTO"_s).AsDateTime(), c.vencimento, 1e-9);
                EXPECT_NEAR(t.FieldByName(u"DATA_VENCIMENTO_ORIGINAL"_s).AsDateTime(), c.vencimento, 1e-9);
                EXPECT_NEAR(t.FieldByName(u"DESCONTO"_s).AsFloat(), 2, 1e-9);
                EXPECT_EQ(t.FieldByName(u"DESC_TIPO_DESCONTO"_s).AsString(), u"%"_s);
                // The floor drops the time of day, so a due date already past gives today at
                // midnight as the discount date.
                EXPECT_NEAR(t.FieldByName(u"DATA_DESCONTO"_s).AsDateTime(),
                            std::max(c.vencimento, std::floor(rtl::Now())), 1e-9);
                return ui::mrCancel;
            });
            T(f).b_add_vencimento->click();
            EXPECT_EQ(T(f).InsereDataVencimentoTitulo, u"S"_s);
        });
        EXPECT_EQ(script.pending(), 0u);
    }
}

// With insere_titulo_automatico_nf 1 the title is stored before its form
// opens, with the cost row of its first delivered order.
TEST_F(AdicionaTituloTest, TituloAutomaticoComCustoDaOrdem)
{
    // The cost start date is set a year back, so the invoice comes under the cost distribution and
    // the title gets a cost row.
    Executa("UPDATE KORDA.CONFIG_KORDA SET INSERE_TITULO_AUTOMATICO_NF = 1, "
            "DATA_SISTEMA_CUSTO_NE = TRUNC(SYSDATE) - 365");
    // The cost row's object, 21, comes from the company, while its CODIGO_EMPENHO, 11, comes from
    // the order below.
    Executa("UPDATE KORDA_FIS.EMPRESA SET CODIGO_OBJETO_CUSTO = 21 WHERE CODIGO_EMPRESA = 1");
    Executa("INSERT INTO KORDA_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_EMPRESA, "
            "CODIGO_FORNECEDOR, VALOR_TOTAL, CODIGO_INDICE, CODIGO_EMPENHO) VALUES (2026, 9501, 1, 102, "
            "1000, 1, 11)");
    Executa("INSERT INTO KORDA_MAT.ORDEM_COMPRA_ENTREGUE (ID_ORDEM_COMPRA_ENTREGUE, SEQUENCIAL_NOTA_ENTRADA, "
            "ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA) VALUES (9501, 2, 2026, 9501)");
    // With the cost distribution in force, payables are added once the
    // invoice is wholly distributed.
    Executa(
        "INSERT INTO KORDA_MAT.NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, SEQUENCIAL_NOTA_ENTRADA, VALOR, "
        "ORIGEM) SELECT 9501, 2, VALOR_TOTAL, 'M' FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA "
        "= 2");
    ui::testing::DialogScript script;
    QStringList antes;
    NaNota(script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        script.expectForm<TF_Titulo_Pagar_Detalhe>([&](TF_Titulo_Pagar_Detalhe& d) {
            // Reads the database while the form is still open, which shows that the title was
            // stored before the user could save anything.
            antes = TitulosDaNota();
            // Edit rather than Insert: the form works on the row already stored, so cancelling can
            // only undo the changes made since.
            EXPECT_EQ(d.MainTable->State(), db::DataSetState::Edit);
            // With no due date suggested the stored title's dates are
            // emptied for the user to type: leaving without them drops that.
            EXPECT_TRUE(d.MainTable->FieldByName(u"DATA_VENCIMENTO"_s).IsNull());
            // Queued inside the handler because the emptied dates count as changes, so closing the
            // form with mrCancel raises this question. Answering No keeps the stored row as it
            // was.
            script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
            return ui::mrCancel;
        });
        T(f).b_add_vencimento->click();
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(antes, QStringList{u"M|3120"_s});
    // The stored title still has its due date, so the emptied dates were never written.
    EXPECT_EQ(Linhas(u"SELECT COUNT(*) FROM KORDA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = 2 AND "
                     u"DATA_VENCIMENTO IS NOT NULL"_s),
              QStringList{u"1"_s});
    const double indice =
        Valor("SELECT NVL(KORDA_FIN.VALOR_INDICE(1, DATA_EMISSAO), 0) FROM KORDA_MAT.NOTA_ENTRADA "
              "WHERE SEQUENCIAL_NOTA_ENTRADA = 2")
            .toFloat();
    // A missing index reads as 0 through NVL and is taken as a factor of 1, which keeps the
    // order's value unchanged.
    const double fator = indice == 0 ? 1 : indice;
    // The order's value is converted by the index, divided by the invoice total of 3120, applied
    // to the title's 3120 and rounded to cents. With a factor of 1 that gives 1000.
    EXPECT_EQ(
        Linhas(
            u"SELECT C.CODIGO_OBJETO_CUSTO, C.CODIGO_EMPENHO, C.VALOR FROM KORDA_FIN.CUSTO_TITULO_PAGAR C, "
            u"KORDA_FIN.TITULO_PAGAR T WHERE T.SEQUENCIAL_TITULO_PAGAR = C.SEQUENCIAL_TITULO_PAGAR "
            u"AND T.SEQUENCIAL_NOTA_ENTRADA = 2"_s),
        QStringList{u"21|11|"_s +
                    rtl::Variant(std::round(1000 * fator / 3120 * 3120 * 100) / 100).toString()});
}

// An invoice without supplier pays its client only when the client is a
// supplier entity.
TEST_F(AdicionaTituloTest, ClienteQueNaoEFornecedor)
{
    ui::testing::DialogScript script;
    // Invoice 13 is passed as the last argument in place of NaNota's default of 2.
    NaNota(
        script,
        [&](TF_Nota_Entrada_Detalhe_Novo& f) {
            script.expect(u"Atenção! Este cliente não é um fornecedor!"_s).ofType(ui::mtWarning);
            // The warning has to stop the action before any form opens, so nothing else is queued
            // and the count of payables for invoice 13 stays at 0.
            T(f).b_add_vencimento->click();
        },
        13);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORDA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = 13").toInt(),
              0);
}
