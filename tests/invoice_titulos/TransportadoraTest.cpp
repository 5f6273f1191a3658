/*
 * Turns a carrier's instalment plan into payable titles and checks the result at two levels: the
 * plain split of a value into instalments, then the whole run through the shown editor with the
 * rows read back by SQL. The editor tests store a plan for carrier 102 in the database first,
 * because the editor reads its data from there, and clear the demo titles where the run must be
 * the sole source of titles. Dialogs are scripted before the click or call that raises them. The
 * closing checks come after the editor has been left, so they see what the database kept.
 */
#include "TitulosFixture.h"

#include "module/payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/db/DbError.h"
#include "platform/rtl/Abort.h"

// The instalment values of a plan: shares to the cent, the last instalment
// taking the rest of the value to pay and of the retained taxes.
TEST(ValoresParcelasTransportadoraTest, PartesArredondadasEORestoNaUltima)
{
    struct Caso {
        const char* nome;
        std::vector<TParcelaTransportadora> plano;
        // Number of the last instalment, matching the first value of its plan entry; 0 goes with
        // the plan that has no instalments.
        int ultima;
        double valor, retido;
        std::vector<double> esperado;
    } casos[] = {
        {"30/30/40", {{1, 30, 10}, {2, 30, 20}, {3, 40, 30}}, 3, 1000.01, 0, {300.00, 300.00, 400.01}},
        {"shares short of 100", {{1, 50, 0}, {2, 30, 30}}, 2, 1000.00, 0, {500.00, 500.00}},
        {"retained by the shares",
         {{1, 30, 10}, {2, 30, 20}, {3, 40, 30}},
         3,
         1000.01,
         10.01,
         {297.00, 297.00, 396.00}},
        {"plan without instalments", {{0, 0, 0}}, 0, 1000.00, 12.5, {987.50}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const std::vector<double> valores =
            ValoresParcelasTransportadora(c.plano, c.ultima, c.valor, c.retido);
        // The sizes must agree before the loop, which indexes the expected values by the position
        // in the result.
        ASSERT_EQ(valores.size(), c.esperado.size());
        double soma = 0;
        for (std::size_t i = 0; i < valores.size(); ++i) {
            // The tolerance is far below a cent: it absorbs binary fractions but not a different
            // rounding.
            EXPECT_NEAR(valores[i], c.esperado[i], 1e-9) << i;
            soma += valores[i];
        }
        // No cent may be lost or added by the rounding: 297.00 + 297.00 + 396.00 is 1000.01 -
        // 10.01 = 990.00.
        EXPECT_NEAR(soma, c.valor - c.retido, 1e-9);
    }
}

// Plan 30/30/40 on 1,000.01 under the criterion "S": three titles of the
// invoice, each due at entry + its days, numbered by the database, with the
// invoice's cost rows, only the first approved; the list ends on the last.
TEST_F(TitulosTest, PlanoGeraAsParcelasNumaTransacao)
{
    // The demo titles already use the numbers 88231/1 and 88231/2, so they go first for the run to
    // start at 1.
    SemTitulos();
    PlanoTransportadora({{30, 10}, {30, 20}, {40, 30}}, "S");
    // The cost rows add up to 1,000 while the run is for 1,000.01, so the costs expected below
    // must follow the value of each title and not the amounts stored here.
    Executa("INSERT INTO KORDA_MAT.NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, SEQUENCIAL_NOTA_ENTRADA, "
            "CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, VALOR) VALUES (1, 2, 11, 21, 600), (2, 2, 12, 22, 400)");
    ui::testing::DialogScript script;
    double ultima = 0;
    Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        NaAba(f);
        ultima = T(f).GeraParcelasTransportadora(1000.01, 0, rtl::Variant(102), rtl::Variant(1));
        EXPECT_EQ(f.Q_Titulo_Pagar.RecordCount(), 3);
        // The value returned is the key of the last title, which is also the current row of the
        // list.
        EXPECT_EQ(f.Q_Titulo_Pagar.FieldByName(u"SEQUENCIAL_TITULO_PAGAR"_s).AsFloat(), ultima);
        f.B_Sair->click();
    });
    EXPECT_TRUE(script.texts().isEmpty());
    db::Query q(banco.get());
    // Due dates are read as days after the entry date, so the expected text holds for whatever
    // date the demo invoice has. NVL makes a title without approval show as a dash, and the order
    // by key is the order of creation.
    q.SQL.SetText(u"SELECT T.NUMERO_TITULO, T.VALOR, T.DATA_VENCIMENTO - N.DATA_ENTRADA DIAS,\n"
                  u"       NVL(T.SITUACAO_APROVACAO, '-') APROVACAO, T.ORIGEM, T.NUMERO_TITULO_BANCO,\n"
                  u"       T.CODIGO_EMPRESA_LOCAL, T.CODIGO_FORNECEDOR, T.SEQUENCIAL_ESPECIE_TITULO,\n"
                  u"       (SELECT COUNT(*) FROM KORDA_FIN.CUSTO_TITULO_PAGAR C\n"
                  u"         WHERE C.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) CUSTOS,\n"
                  u"       (SELECT SUM(C.VALOR) FROM KORDA_FIN.CUSTO_TITULO_PAGAR C\n"
                  u"         WHERE C.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) CUSTO\n"
                  u"  FROM KORDA_FIN.TITULO_PAGAR T, KORDA_MAT.NOTA_ENTRADA N\n"
                  u" WHERE T.SEQUENCIAL_NOTA_ENTRADA = 2 AND N.SEQUENCIAL_NOTA_ENTRADA = 2\n"
                  u" ORDER BY T.SEQUENCIAL_TITULO_PAGAR"_s);
    q.Open();
    QStringList linhas;
    for (; !q.Eof(); q.Next()) {
        QStringList l;
        for (int i = 0; i < q.FieldCount(); ++i)
            l << q.Fields(i).AsString();
        linhas << l.join(u'|');
    }
    // Each line follows the column order of the query: 88231/3 is worth 400,01, falls due 30 days
    // after entry, is not approved and has 2 cost rows that sum to 400,01.
    EXPECT_EQ(linhas,
              (QStringList{u"88231/1|300|10|A|M|.|1|102|1|2|300"_s, u"88231/2|300|20|-|M|.|1|102|1|2|300"_s,
                           u"88231/3|400,01|30|-|M|.|1|102|1|2|400,01"_s}));
}

// One instalment under the criterion "S" is not approved.
TEST_F(TitulosTest, ParcelaUnicaNaoEAprovada)
{
    SemTitulos();
    PlanoTransportadora({{100, 15}}, "S");
    ui::testing::DialogScript script;
    Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        NaAba(f);
        T(f).GeraParcelasTransportadora(500, 0, rtl::Variant(102), rtl::Variant(1));
        f.B_Sair->click();
    });
    // The title must exist first, otherwise the zero approved titles counted next would prove
    // nothing.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORDA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = 2").toInt(),
              1);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORDA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = 2 "
                    "AND SITUACAO_APROVACAO = 'A'")
                  .toInt(),
              0);
}

// A failure on the second instalment leaves none of the run; a title kind
// the user may not use writes nothing.
TEST_F(TitulosTest, FalhaOuEspecieNegadaNaoDeixaParcela)
{
    SemTitulos();
    PlanoTransportadora({{30, 10}, {30, 20}, {40, 30}}, "T");
    int chamadas = 0;
    // Takes the place of the registered cost routine. The first call succeeds, so one instalment
    // has gone through this step when the second call throws, and the rollback has something to
    // undo. The lambda refers to the local counter, so it must not stay registered after the test.
    db::routines::registerRoutine({u"KORDA_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR"_s,
                                   {},
                                   false,
                                   [&chamadas](sqlite3*, std::vector<rtl::Variant>&) -> rtl::Variant {
                                       if (++chamadas == 2)
                                           throw db::DbError(20001, u"ORA-20001: centro de custo inválido"_s);
                                       return {};
                                   }});
    ui::testing::DialogScript script;
    Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        NaAba(f);
        EXPECT_THROW(T(f).GeraParcelasTransportadora(1000, 0, rtl::Variant(102), rtl::Variant(1)),
                     db::DbError);
        // The transaction must be closed by the time the exception reaches the caller, or the
        // statements that follow would run inside it.
        EXPECT_FALSE(banco->InTransaction());
        // Puts the ordinary cost routine back, so the next attempt can fail only for the title
        // kind.
        hostdb::registerStandIns();
        Executa(
            "DELETE FROM KORDA_FIN.ESPECIE_TITULO_USUARIO WHERE USUARIO = 'DEMO' AND ID_ESPECIE_TITULO = 1");
        script.expect(u"Espécie de Título não permitida para o usuário! Por favor, verifique!"_s)
            .ofType(ui::mtWarning);
        EXPECT_THROW(T(f).GeraParcelasTransportadora(1000, 0, rtl::Variant(102), rtl::Variant(1)),
                     rtl::AbortException);
        f.B_Sair->click();
    });
    // The counting routine was replaced before the second attempt, so 2 means that the first run
    // stopped at the failing instalment and did not go on to the third.
    EXPECT_EQ(chamadas, 2);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORDA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = 2").toInt(),
              0);
}

// Under the plan, deleting one instalment asks once and removes the
// invoice's payables: its own open titles go, the advance is unlinked, tax
// titles and paid titles stay.
TEST_F(TitulosTest, ExcluirSobOPlanoPerguntaEMantemImpostosEPagos)
{
    // No instalments are generated here: the stored plan alone puts the invoice under the rule,
    // and the demo titles play the part of its instalments.
    PlanoTransportadora({{50, 10}, {50, 20}}, "T");
    // A filled SEQUENCIAL_TRIBUTACAO_ENTRADA is what marks 88231/2 as a tax title.
    Executa("UPDATE KORDA_FIN.TITULO_PAGAR SET SEQUENCIAL_TRIBUTACAO_ENTRADA = 77 WHERE NUMERO_TITULO = "
            "'88231/2'");
    banco->Execute(u"INSERT INTO KORDA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_NOTA_ENTRADA, "
                   u"ORIGEM, NUMERO_TITULO, VALOR, VALOR_PAGO, DATA_BAIXA, DATA_VENCIMENTO, CODIGO_EMPRESA, "
                   u"CODIGO_EMPRESA_LOCAL, SEQUENCIAL_ESPECIE_TITULO, CODIGO_INDICE, USUARIO_CRIACAO, "
                   u"CODIGO_FORNECEDOR) VALUES (901, 2, 'M', '88231/P', 100, 100, TRUNC(SYSDATE), "
                   u"TRUNC(SYSDATE), 1, 1, 1, 1, 'DEMO', 102)"_s);
    const QString pergunta =
        u"Atenção! A Nota possui parcelas geradas pela regra da transportadora: todas as parcelas serão "
        u"excluídas e os adiantamentos desvinculados (títulos de impostos e títulos pagos ou baixados são "
        u"mantidos). Deseja continuar?"_s;
    // The refusal comes first: it must leave 88231/1 in place, so the second pass can delete it
    // from the same data.
    for (const bool sim : {false, true}) {
        SCOPED_TRACE(sim);
        ui::testing::DialogScript script;
        Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
            NaAba(f, "88231/1");
            script.expect(pergunta).ofType(ui::mtConfirmation).answer(sim ? ui::mrYes : ui::mrNo);
            T(f).b_exclui_vencimento->click();
            f.B_Sair->click();
        });
        EXPECT_EQ(script.pending(), 0u);
        EXPECT_EQ(
            Valor("SELECT COUNT(*) FROM KORDA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = '88231/1'").toInt(),
            sim ? 0 : 1);
    }
    // Left are 88231/2 and 88231/P. 88231/1 is deleted, and ADT-0042 no longer counts because its
    // link to the invoice is cleared.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORDA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = 2").toInt(),
              2)
        << "the tax title and the paid title stay";
    EXPECT_TRUE(Valor("SELECT SEQUENCIAL_NOTA_ENTRADA FROM KORDA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = "
                      "'ADT-0042'")
                    .isNull());
    EXPECT_EQ(
        Valor("SELECT COUNT(*) FROM KORDA_MAT.VENCIMENTOS_NOTA WHERE SEQUENCIAL_NOTA_ENTRADA = 2").toInt(),
        0);
}

// Under the plan an instalment opens for change with its main data locked.
TEST_F(TitulosTest, ParcelaDoPlanoAbreComDadosTravados)
{
    PlanoTransportadora({{100, 10}}, "T");
    ui::testing::DialogScript script;
    // Copied out of the form while it is open and checked after the editor has closed; it starts
    // false, so a form that never opens also fails the test.
    bool travado = false;
    Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        NaAba(f, "88231/1");
        script.expectForm<TF_Titulo_Pagar_Detalhe>([&](TF_Titulo_Pagar_Detalhe& d) {
            travado = d.v_nota_entrada_fechado;
            return ui::mrCancel;
        });
        T(f).b_modifica_vencimento->click();
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(travado);
}
