/*
 * Exercises the links between a freight invoice and the invoices it is shared among: adding,
 * refusing and deleting them, and using them to spread the freight cost over accounts. The editor
 * is opened on invoice 2, the link form fills a row of the section's Q_Frete_Nota, and Links()
 * reads the stored pairs back. A save can raise a question, a warning or a search form, so the
 * tests fill the form first, queue the dialogs they expect and then press save.
 */
#include "VinculosFixture.h"

#include "module/invoice_editor/U_Nota_Entrada_Frete.h"
#include "module/invoice_editor/U_Nota_Entrada_Frete_Novo.h"
#include "platform/ui/DataGrid.h"

using namespace Qt::StringLiterals;

namespace {

// The link form as the user fills it: supplier (its exit), number, "Grava".
void Preenche(TF_Nota_Entrada_Frete_Novo& f, db::Query& links, int fornecedor, const QString& numero)
{
    // Saving is left to the caller, which queues the dialogs it expects between this call and the
    // save click.
    links.FieldByName(u"CODIGO_FORNECEDOR"_s).SetAsInteger(fornecedor);
    // Setting the field does not leave the edit, so the exit is called by hand; it fills
    // RAZAO_SOCIAL and enables b_Nota, as the first test checks.
    f.DBEdit1Exit(f.DBEdit1);
    links.FieldByName(u"NOTA_ENTRADA"_s).SetAsString(numero);
}

} // namespace

class FreteTest : public VinculosTest {
protected:
    // Gives every stored link as freight>invoice in the order of the link's key, so key 51 from 2
    // to 1 and key 52 from 2 to 7 read "2>1,2>7". There is no filter by invoice, so a stray link
    // would show as well. With no rows LISTAGG yields NULL, which the tests compare as an empty
    // text.
    QString Links()
    {
        return Valor(
                   "SELECT LISTAGG(SEQUENCIAL_NOTA_FRETE || '>' || SEQUENCIAL_NOTA_ENTRADA, ',') "
                   "WITHIN GROUP (ORDER BY SEQUENCIAL_FRETE_NOTA_ENTRADA) FROM KORDA_MAT.FRETE_NOTA_ENTRADA")
            .toString();
    }
};

// Invoice 2 (the freight invoice here) links invoice 1520 of supplier 101:
// the same entry date passes silently, another asks, and No keeps the link
// out of the database.
TEST_F(FreteTest, DataDeEntradaDiferentePerguntaAntesDeGravar)
{
    const QString pergunta =
        u"A nota entrada 1520 a qual irá fazer o rateio possui data entrada %1 diferente "
        u"da nota do frete %2, deseja prosseguir ?"_s;
    // The same-date case has no question to answer, hence mrNone; gravado is what Links() must
    // return afterwards, empty when the link was refused.
    struct Caso {
        const char* nome;
        bool mesmaData;
        ui::TModalResult resposta;
        const char* gravado;
    } casos[] = {{"mesma data", true, ui::mrNone, "2>1"},
                 {"outra data, sim", false, ui::mrYes, "2>1"},
                 {"outra data, não", false, ui::mrNo, ""}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Executa("DELETE FROM KORDA_MAT.FRETE_NOTA_ENTRADA");
        // The first case puts both invoices five days back. The later ones move invoice 1 alone to
        // two days back while invoice 2 stays where the first case left it, so the dates differ by
        // three days and the order of the cases matters.
        Executa(c.mesmaData ? "UPDATE KORDA_MAT.NOTA_ENTRADA SET DATA_ENTRADA = TRUNC(SYSDATE) - 5 "
                              "WHERE SEQUENCIAL_NOTA_ENTRADA IN (1, 2)"
                            : "UPDATE KORDA_MAT.NOTA_ENTRADA SET DATA_ENTRADA = TRUNC(SYSDATE) - 2 "
                              "WHERE SEQUENCIAL_NOTA_ENTRADA = 1");
        // The dates hang on the day of the run, so the question's text is built from what the
        // database holds, in the day/month/year form the message uses.
        const QString entrada1 =
            Valor("SELECT TO_CHAR(DATA_ENTRADA, 'DD/MM/YYYY') FROM KORDA_MAT.NOTA_ENTRADA "
                  "WHERE SEQUENCIAL_NOTA_ENTRADA = 1")
                .toString();
        const QString entrada2 =
            Valor("SELECT TO_CHAR(DATA_ENTRADA, 'DD/MM/YYYY') FROM KORDA_MAT.NOTA_ENTRADA "
                  "WHERE SEQUENCIAL_NOTA_ENTRADA = 2")
                .toString();
        ui::testing::DialogScript script;
        Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
            TNota_Entrada_Frete& frete = *f.Frete;
            script.expectForm<TF_Nota_Entrada_Frete_Novo>([&](TF_Nota_Entrada_Frete_Novo& form) {
                EXPECT_FALSE(form.b_Nota->isEnabled()) << "no supplier yet";
                Preenche(form, frete.Q_Frete_Nota, 101, u"1520"_s);
                EXPECT_EQ(frete.Q_Frete_Nota.FieldByName(u"RAZAO_SOCIAL"_s).AsString(),
                          Valor("SELECT RAZAO_SOCIAL FROM KORDA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = 101")
                              .toString());
                EXPECT_TRUE(form.b_Nota->isEnabled());
                if (!c.mesmaData)
                    script.expect(pergunta.arg(entrada1, entrada2))
                        .ofType(ui::mtConfirmation)
                        .answer(c.resposta);
                // No aborts the save and leaves the row pending, so closing the form then raises
                // the save question; the second No drops the row.
                if (c.resposta == ui::mrNo) {
                    EXPECT_THROW(form.B_GravaClick(form.B_Grava), rtl::AbortException);
                    script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
                    return ui::mrCancel;
                }
                form.B_GravaClick(form.B_Grava);
                return ui::mrNone;
            });
            frete.B_Adiciona_NotaClick();
            EXPECT_EQ(frete.Q_Frete_Nota.RecordCount(), c.resposta == ui::mrNo ? 0 : 1);
            f.B_Sair->click();
        });
        EXPECT_EQ(script.pending(), 0u);
        EXPECT_EQ(Links(), QString::fromUtf8(c.gravado));
    }
}

// Two invoices of the supplier with one number: the warning, then the user
// picks one by its key. A number with no invoice is refused before the date
// question, and nothing is stored.
TEST_F(FreteTest, NumeroRepetidoPedeEscolhaENumeroInexistenteERecusado)
{
    // Invoice 900 copies the supplier and number of invoice 1 but has series 3, so number 1520
    // becomes ambiguous. It takes the entry date of invoice 2, the freight invoice, so that the
    // date question stays out of this test.
    Executa(
        "INSERT INTO KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, "
        "NOTA_ENTRADA, SERIE, ESPECIE, DATA_EMISSAO, DATA_ENTRADA, VALOR_TOTAL, SITUACAO, ORIGEM, "
        "SEQUENCIAL_CATEGORIA_ENTRADA) "
        "SELECT 900, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NOTA_ENTRADA, '3', ESPECIE, DATA_EMISSAO, "
        "(SELECT DATA_ENTRADA FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 2), VALOR_TOTAL, "
        "'F', ORIGEM, SEQUENCIAL_CATEGORIA_ENTRADA FROM KORDA_MAT.NOTA_ENTRADA "
        "WHERE SEQUENCIAL_NOTA_ENTRADA = 1");
    ui::testing::DialogScript script;
    Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        TNota_Entrada_Frete& frete = *f.Frete;
        script.expectForm<TF_Nota_Entrada_Frete_Novo>([&](TF_Nota_Entrada_Frete_Novo& form) {
            Preenche(form, frete.Q_Frete_Nota, 101, u"1520"_s);
            script
                .expect(
                    u"Existe  mais de uma Nota de Entrada com o Número 1520 cadastrada para este Fornecedor\n"
                    u"Por favor clique em OK e selecione a Nota desejada"_s)
                .withTitle(u"Atenção"_s);
            // Both invoices carry number 1520, so the choice has to go by key.
            script.expectForm<TF_PesquisaGlobal5>(
                Escolhe<TF_PesquisaGlobal5>(u"Sequencial"_s, rtl::Variant(900)));
            form.B_GravaClick(form.B_Grava);
            return ui::mrNone;
        });
        frete.B_Adiciona_NotaClick();

        script.expectForm<TF_Nota_Entrada_Frete_Novo>([&](TF_Nota_Entrada_Frete_Novo& form) {
            Preenche(form, frete.Q_Frete_Nota, 101, u"777"_s);
            script
                .expect(
                    u"Atenção! Nenhuma Nota de Entrada com o Número 777 foi encontrada para este Fornecedor. "
                    u"Por favor verifique."_s)
                .ofType(ui::mtWarning);
            EXPECT_THROW(form.B_GravaClick(form.B_Grava), rtl::AbortException);
            script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
            return ui::mrCancel;
        });
        frete.B_Adiciona_NotaClick();
        EXPECT_EQ(frete.Q_Frete_Nota.RecordCount(), 1);
        EXPECT_EQ(frete.grd_FreteNota->model()->text(0, 2), u"3"_s) << "the series of the invoice picked";
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Links(), u"2>900"_s);
}

// Deleting a link removes only the link row.
TEST_F(FreteTest, ExcluirRemoveSoOVinculo)
{
    Executa("INSERT INTO KORDA_MAT.FRETE_NOTA_ENTRADA (SEQUENCIAL_FRETE_NOTA_ENTRADA, SEQUENCIAL_NOTA_FRETE, "
            "SEQUENCIAL_NOTA_ENTRADA) VALUES (51, 2, 1), (52, 2, 7)");
    ui::testing::DialogScript script;
    Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        TNota_Entrada_Frete& frete = *f.Frete;
        ASSERT_EQ(frete.Q_Frete_Nota.RecordCount(), 2);
        EXPECT_EQ(frete.grd_FreteNota->model()->text(0, 1), u"1520"_s);
        EXPECT_EQ(frete.grd_FreteNota->model()->text(0, 5), u"18.450,75"_s);
        script.expect(u"Deseja excluir registro?"_s).answer(ui::mrYes);
        // The menu acts on the current row, here the first one, link 51 to invoice 1520; link 52
        // must survive.
        frete.Exclui4->trigger();
        EXPECT_EQ(frete.Q_Frete_Nota.RecordCount(), 1);
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Links(), u"2>7"_s);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 1").toInt(),
              1);
}

// Opening the financial tab of an invoice under cost distribution builds the
// freight invoice's cost rows from its links; before the distribution's start
// date nothing is run.
TEST_F(FreteTest, AbaFinanceiraGeraOCustoDoFretePelosVinculos)
{
    Executa("INSERT INTO KORDA_MAT.FRETE_NOTA_ENTRADA (SEQUENCIAL_FRETE_NOTA_ENTRADA, SEQUENCIAL_NOTA_FRETE, "
            "SEQUENCIAL_NOTA_ENTRADA) VALUES (51, 2, 1), (52, 2, 7)");
    // Costs of the linked invoices by account: 10 has 300 + 100 = 400 and 20 has 100, together
    // 500. The freight of 3120 is expected in that proportion: 3120 * 400 / 500 = 2496 and 3120 *
    // 100 / 500 = 624. The row on account 99 is there to be replaced by the rebuild.
    Executa("INSERT INTO KORDA_MAT.NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, SEQUENCIAL_NOTA_ENTRADA, "
            "CODIGO_CONTA_CONTABIL, VALOR) VALUES (1, 1, 10, 300), (2, 1, 20, 100), (3, 7, 10, 100), "
            "(4, 2, 99, 3120)");
    // The case before the start date runs first because it expects the account 99 row untouched,
    // and the other case replaces it.
    for (const bool vigente : {false, true}) {
        SCOPED_TRACE(vigente);
        Executa(vigente ? "UPDATE KORDA.CONFIG_KORDA SET DATA_SISTEMA_CUSTO_NE = TRUNC(SYSDATE) - 400"
                        : "UPDATE KORDA.CONFIG_KORDA SET DATA_SISTEMA_CUSTO_NE = TRUNC(SYSDATE) + 1");
        ui::testing::DialogScript script;
        Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
            f.PageControl1->setActivePage(f.TabSheetCusto);
            f.PageControl1Change(f.PageControl1);
            f.B_Sair->click();
        });
        EXPECT_EQ(Valor("SELECT LISTAGG(CODIGO_CONTA_CONTABIL || '=' || TO_CHAR(VALOR, 'FM99990D00'), ';') "
                        "WITHIN GROUP (ORDER BY CODIGO_CONTA_CONTABIL) FROM KORDA_MAT.NOTA_ENTRADA_CUSTO "
                        "WHERE SEQUENCIAL_NOTA_ENTRADA = 2")
                      .toString(),
                  vigente ? u"10=2496,00;20=624,00"_s : u"99=3120,00"_s);
    }
}
