/*
 * Checks how advances, contract titles and receivables are set against invoice 2, both by plain
 * updates to the title table and through the editor's add action. Rows are seeded first, because
 * the editor works on what is already stored when the action starts. Each test that opens dialogs
 * queues its answers in a DialogScript before the click or call that raises them, since the
 * handlers run while that call is still busy. The outcome is then read back from the database, and
 * a pending count of 0 proves that the queued dialogs did appear.
 */
#include "AdicionaTituloFixture.h"

#include "module/invoice_editor/U_Nota_Entrada_Compensacao.h"
#include "platform/ui/DataGrid.h"

#include <QTableView>

// Linking an advance or contract title to an invoice records what it
// settles: its open value, at most what the invoice still owes (3,120.00).
TEST_F(AdicionaTituloTest, VincularAdiantamentoRegistraOValorAplicado)
{
    const double a = Adiantamento("ADT-1", 700, true);
    const double b = Adiantamento("ADT-2", 5000, true);
    // The titles are linked one by one and the order sets the amounts: 700 goes first and leaves
    // 3120 - 700 = 2420, so ADT-2 records 2420 of its 5000. Linked the other way round, ADT-2
    // would take the whole 3120.
    for (const double t : {a, b})
        banco->Execute(
            u"UPDATE KORDA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = 2 WHERE SEQUENCIAL_TITULO_PAGAR = "_s +
            QString::number(t));
    // Its own title records nothing.
    Executa("UPDATE KORDA_FIN.TITULO_PAGAR SET ORIGEM = 'M', SEQUENCIAL_NOTA_ENTRADA = NULL "
            "WHERE NUMERO_TITULO = 'ADT-1'");
    // ADT-1 now has origin 'M' and moves to invoice 3. The query below has no filter on the
    // invoice, so a row recorded for invoice 3 would show up and fail the test. The row of the
    // first link is expected to outlive the clearing of the title's own link.
    Executa("UPDATE KORDA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = 3 WHERE NUMERO_TITULO = 'ADT-1'");
    EXPECT_EQ(
        Linhas(
            u"SELECT T.NUMERO_TITULO, V.SEQUENCIAL_NOTA_ENTRADA, V.VALOR_PAGO, V.CODIGO_FORNECEDOR "
            u"FROM KORDA_MAT.VENCIMENTOS_NOTA V, KORDA_FIN.TITULO_PAGAR T "
            u"WHERE T.SEQUENCIAL_TITULO_PAGAR = V.SEQUENCIAL_TITULO_PAGAR AND T.NUMERO_TITULO LIKE 'ADT-%' "
            u"ORDER BY 1"_s),
        (QStringList{u"ADT-1|2|700|102"_s, u"ADT-2|2|2420|102"_s}));
}

// Two advances chosen, the second not liquidated: the first is attached,
// the message names the second and the form stays for more choices. Only
// the supplier's group (same head office) and company group are offered.
TEST_F(AdicionaTituloTest, AdiantamentoNaoLiquidadoParaOLaco)
{
    // Supplier 190 names a head office and 191 has NULL there, so ADT-C can join the offer while
    // ADT-D must stay out.
    Executa("INSERT INTO KORDA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, CGC_MATRIZ) VALUES "
            "(190, 'SERRANO FILIAL', '60746948000293', '60746948000112'), "
            "(191, 'OUTRO FORNECEDOR', '44.000.000/0001-00', NULL)");
    // Makes company 2 a branch of company 1. ADT-C belongs to company 2 and is only offered
    // because of this row.
    Executa("INSERT INTO KORDA_FIS.FILIAL (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL) VALUES (1, 2)");
    Adiantamento("ADT-A", 500, true);
    Adiantamento("ADT-B", 400, false);
    Adiantamento("ADT-C", 300, true, 190, 2);
    Adiantamento("ADT-D", 200, true, 191);
    ui::testing::DialogScript script;
    QStringList oferecidos;
    // The dialogs are queued in the order they appear: the advance form, the two messages raised
    // from inside it, then the title form. The click further down sets them all off.
    NaNota(script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        script.expectForm<TF_Nota_Entrada_Detalhe_Titulo_Adiantamento>(
            [&](TF_Nota_Entrada_Detalhe_Titulo_Adiantamento& a) {
                // The global pointer follows the open form: it is this form while the handler runs
                // and null again once the action has ended.
                EXPECT_EQ(F_Nota_Entrada_Detalhe_Titulo_Adiantamento, &a);
                db::Query& q = a.Q_Titulo_Adiantamento;
                for (q.First(); !q.Eof(); q.Next())
                    oferecidos << q.FieldByName(u"NUMERO_TITULO"_s).AsString();
                EXPECT_FALSE(a.DBGrid1->ColumnByFieldName(u"OC"_s)->Visible);
                // Clears the selection so that the first click finds nothing chosen and raises the
                // request to select titles.
                a.DBGrid1->view()->clearSelection();
                a.SpeedButton1->click();
                // Rows 0 and 1 are ADT-A and ADT-B, in the order collected above. ADT-A is
                // attached before ADT-B stops the loop.
                a.DBGrid1->selectRows({0, 1});
                a.SpeedButton1->click();
                EXPECT_EQ(a.Q_Titulo_Adiantamento.RecordCount(), 2) << "ADT-B and ADT-C stay offered";
                // Cancelling ends the choice of advances but not the add action, which goes on to
                // propose a title for the rest.
                return ui::mrCancel;
            });
        script.expect(u"ATENÇÃO: É necessário selecionar o(s) Titulo(s) !"_s).ofType(ui::mtError);
        script
            .expect(u"O adiantamento não está liquidado! Efetue a liquidação deste título (ADT-B) para "
                    u"poder inclui-lo nos Vencimentos desta Nota!"_s)
            .ofType(ui::mtError);
        // The proposed value already counts the attached advance: 3120 - 500 = 2620.
        script.expectForm<TF_Titulo_Pagar_Detalhe>([&](TF_Titulo_Pagar_Detalhe& d) {
            EXPECT_NEAR(d.MainTable->FieldByName(u"VALOR"_s).AsFloat(), 2620.00, 1e-9);
            return ui::mrCancel;
        });
        T(f).b_add_vencimento->click();
        EXPECT_EQ(F_Nota_Entrada_Detalhe_Titulo_Adiantamento, nullptr);
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(oferecidos, (QStringList{u"ADT-A"_s, u"ADT-B"_s, u"ADT-C"_s}));
    // ADT-A stays recorded with its 500 although both forms were cancelled, so attaching is not
    // undone by leaving them.
    EXPECT_EQ(Linhas(u"SELECT T.NUMERO_TITULO, V.VALOR_PAGO FROM KORDA_MAT.VENCIMENTOS_NOTA V, "
                     u"KORDA_FIN.TITULO_PAGAR T WHERE T.SEQUENCIAL_TITULO_PAGAR = V.SEQUENCIAL_TITULO_PAGAR "
                     u"AND V.SEQUENCIAL_NOTA_ENTRADA = 2"_s),
              QStringList{u"ADT-A|500"_s});
}

// A liquidated advance of a delivered purchase order is attached by itself,
// with a message; the form is not needed when it covers the invoice.
TEST_F(AdicionaTituloTest, AdiantamentoDaOrdemEntregueVinculadoSozinho)
{
    // The order has to be of 2026, because Adiantamento writes that year whenever it is given an
    // order number.
    Executa("INSERT INTO KORDA_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_EMPRESA, "
            "CODIGO_FORNECEDOR, VALOR_TOTAL) VALUES (2026, 9601, 1, 102, 3120)");
    // This row ties the order to invoice 2 and so lets the action find the order's advance.
    Executa("INSERT INTO KORDA_MAT.ORDEM_COMPRA_ENTREGUE (ID_ORDEM_COMPRA_ENTREGUE, SEQUENCIAL_NOTA_ENTRADA, "
            "ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA) VALUES (9601, 2, 2026, 9601)");
    // The advance equals the invoice total, 3120, so nothing remains that would call for a form.
    Adiantamento("ADT-OC", 3120, true, 102, 1, 9601);
    ui::testing::DialogScript script;
    NaNota(script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        script
            .expect(u"Atenção! Adiantamento gerado a partir da Ordem de Compra 2026/9601 incluído "
                    u"automaticamente."
                    u"\rTítulo: ADT-OC Valor Compensado: 3120,00"_s)
            .ofType(ui::mtInformation);
        // No form is queued here: the message is the only dialog expected between the click and
        // the end of the action.
        T(f).b_add_vencimento->click();
        EXPECT_EQ(Numeros(f), QStringList{u"ADT-OC=3.120,00"_s});
    });
    EXPECT_EQ(script.pending(), 0u);
    // The one form counted is the invoice editor itself.
    EXPECT_EQ(script.forms().size(), 1u) << "neither the advance nor the title form";
}

// Reimbursement "P": asked while none is stored; Yes stores the remainder
// and later checks recompute it silently; No stores 0 and asks again next
// time. Without a parameter row nothing is reimbursed.
TEST_F(AdicionaTituloTest, RessarcimentoPerguntaEnquantoNaoGravado)
{
    Executa(
        "UPDATE KORDA_MAT.PARAMETRO_MATERIAIS SET RESSARCIMENTO_AUTOMATICO = 'P' WHERE CODIGO_EMPRESA = 1");
    const double adt = Adiantamento("ADT-R", 5000, true);
    // Links the advance before the editor opens, so the excess exists without going through the
    // add action.
    banco->Execute(
        u"UPDATE KORDA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = 2 WHERE SEQUENCIAL_TITULO_PAGAR = "_s +
        QString::number(adt));
    // The balance is the advance less the invoice total: 5000 - 3120 = 1880.
    const QString pergunta =
        u"O(s) adiantamentos(s) selecionados(s) de (R$ 5.000,00) ultrapassam o Valor do Acerto "
        u"(R$ 3.120,00), restando um Saldo a Compensar de (R$ 1.880,00).  Deseja gerar um "
        u"ressarcimento neste valor?"_s;
    ui::testing::DialogScript script;
    NaNota(script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        EXPECT_EQ(f.V_Ressarcimento_Automatico, u"P"_s);
        db::Field& ressarcimento = f.MainTable->FieldByName(u"VALOR_RESSARCIMENTO"_s);
        const auto calcula = [&] { f.Divergencia->CalculaRessarcimentoAdiantamento(); };
        // Answering No leaves 0 in the field, and 0 counts as nothing stored, which is why the
        // next call asks the same question.
        script.expect(pergunta).ofType(ui::mtConfirmation).answer(ui::mrNo);
        calcula();
        EXPECT_EQ(ressarcimento.AsFloat(), 0);
        script.expect(pergunta).answer(ui::mrYes);
        calcula();
        EXPECT_NEAR(ressarcimento.AsFloat(), 1880.00, 1e-9);
        // Nothing is queued for this third call: with 1880 stored the value has to be worked out
        // again without a question.
        calcula();
        EXPECT_NEAR(ressarcimento.AsFloat(), 1880.00, 1e-9);
        EXPECT_EQ(script.pending(), 0u);
        QString sem;
        Executa("DELETE FROM KORDA_MAT.PARAMETRO_MATERIAIS WHERE CODIGO_EMPRESA = 1");
        // Reads the parameter into a local string, so the result can be checked apart from the 'P'
        // the form loaded when it opened.
        f.Compensacao->CarregaParametroRessarcimento(sem);
        EXPECT_EQ(sem, u"N"_s) << "no row reads as N";
        // Drops the unsaved reimbursement before NaNota clicks B_Sair, so the editor closes
        // without a pending change.
        f.MainTable->Cancel();
    });
    EXPECT_EQ(script.pending(), 0u);
}

// Receivables of the supplier chosen for compensation point to the title
// the run stores; in a run that creates no title (all of it retained) they
// keep no payable.
TEST_F(AdicionaTituloTest, CompensacaoLigaAoTituloGravado)
{
    Executa("UPDATE KORDA_VEN.PARAMETROS SET UTILIZA_COMPENSACAO_FINANCEIRA = 1 WHERE CODIGO_EMPRESA = 1");
    // The receivables carry client code 102, the same number as the invoice's supplier, and that
    // makes them candidates for compensation.
    Executa("INSERT INTO KORDA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, CODIGO_CLIENTE, "
            "CODIGO_EMPRESA, CODIGO_INDICE, DATA_EMISSAO, DATA_VENCIMENTO, VALOR) VALUES "
            "(8001, 'R-1', 102, 1, 1, TRUNC(SYSDATE) - 10, TRUNC(SYSDATE) + 5, 300), "
            "(8002, 'R-2', 102, 1, 1, TRUNC(SYSDATE) - 10, TRUNC(SYSDATE) + 9, 200)");
    // A tax withheld at source that creates no payable of its own; the first pass uses it to
    // retain the whole invoice.
    Executa("INSERT INTO KORDA_FIS.TIPO_IMPOSTO (CODIGO_TIPO_IMPOSTO, DESCRICAO, RETENCAO_FONTE, "
            "GERA_TITULO_PAGAR) "
            "VALUES (90, 'IRRF', 1, 0)");
    // The first pass retains 3120 of 3120 and leaves no title to create; the second has no
    // retention and stores one.
    for (const bool grava : {false, true}) {
        SCOPED_TRACE(grava);
        SemTitulos();
        Executa("DELETE FROM KORDA_MAT.NOTA_ENTRADA_COMPENSACAO");
        // The retention of the first pass has to go, or the second pass would again have nothing
        // to pay.
        Executa("DELETE FROM KORDA_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_TRIBUTACAO_ENTRADA = 9100");
        if (!grava)
            Executa("INSERT INTO KORDA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, "
                    "SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO, IMPOSTO_CREDITADO, ORIGEM) "
                    "VALUES (9100, 2, 90, 3120.00, 'M')");
        ui::testing::DialogScript script;
        NaNota(script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
            EXPECT_TRUE(f.pgcTitulos->isTabVisible(u"tbsTituloReceber"_s));
            script.expect(u"Existem Títulos a Receber abertos a compensar. Deseja utiliza-los?"_s)
                .ofType(ui::mtConfirmation)
                .answer(ui::mrYes);
            script.expectForm<TF_Nota_Entrada_Detalhe_Titulos_Compensacao>(
                [&](TF_Nota_Entrada_Detalhe_Titulos_Compensacao& c) {
                    EXPECT_EQ(c.Q_Titulo_Compensacao.RecordCount(), 2);
                    // Clicked with no row marked, this raises the warning queued further down and
                    // leaves the form open for the steps that follow.
                    c.btnAdiciona->click();
                    c.MarcaTodosTitulos(1);
                    EXPECT_EQ(c.QuantidadeTitulosSelecionados(), 2);
                    // Inverting with both rows marked leaves none, so they are marked again before
                    // the click that really adds them.
                    c.InverteSelecaoTitulos();
                    EXPECT_EQ(c.QuantidadeTitulosSelecionados(), 0);
                    c.MarcaTodosTitulos(1);
                    c.btnAdiciona->click();
                    return ui::mrNone;
                });
            script.expect(u"Não há Títulos selecionados!"_s).ofType(ui::mtWarning);
            // The title form is queued only when a title is due; in the retained pass the
            // receivables are still offered but no title form follows.
            if (grava)
                SalvaTitulo(script);
            T(f).b_add_vencimento->click();
            EXPECT_EQ(f.Compensacao->Q_Titulo_Compensacao.RecordCount(), 2);
        });
        EXPECT_EQ(script.pending(), 0u);
        EXPECT_EQ(TitulosDaNota().size(), grava ? 1 : 0);
        // The expected payable key is empty in the retained pass, since Linhas turns a null key
        // into an empty part: "8001|".
        const QString titulo =
            grava ? QString::number(Valor("SELECT SEQUENCIAL_TITULO_PAGAR FROM "
                                          "KORDA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = 2")
                                        .toFloat())
                  : QString();
        EXPECT_EQ(Linhas(u"SELECT SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_TITULO_PAGAR FROM "
                         u"KORDA_MAT.NOTA_ENTRADA_COMPENSACAO WHERE SEQUENCIAL_NOTA_ENTRADA = 2 "
                         u"ORDER BY ID_NOTA_ENTRADA_COMPENSACAO"_s),
                  (QStringList{u"8001|"_s + titulo, u"8002|"_s + titulo}));
    }
}
