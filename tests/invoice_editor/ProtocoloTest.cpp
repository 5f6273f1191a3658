/*
 * Runs the payment protocol from its button and inspects the query behind it while the preview is
 * up. The first test prepares suppliers and titles, then compares the rows, their order and the
 * page count; the second removes titles until a warning takes the place of the preview. In both,
 * the expected dialog is scripted before the click that raises it.
 */
#include "../invoice_titulos/TitulosFixture.h"

#include "module/framework/U_Preview.h"
#include "module/invoice_editor/U_Nota_Entrada_Protocolo.h"
#include "platform/report/Document.h"
#include "platform/report/Generator.h"

// The protocol of invoice 2: its own titles and the contract instalment
// applied to it (at its full value), never the advance; a title with a
// payee prints the payee's bank data under the supplier's name.
TEST_F(TitulosTest, ProtocoloDosTitulosDaNota)
{
    // Supplier 101 gets bank data and 102 loses its bank, so bank details in a row can only come
    // from the payee.
    Executa("UPDATE KORDA_MAT.FORNECEDOR SET CODIGO_BANCO = 237, CODIGO_AGENCIA = '1234', "
            "CONTA_CORRENTE_FORNECEDOR = '55501', NOME_VENDEDOR = 'MARCOS' WHERE CODIGO_FORNECEDOR = 101");
    Executa("UPDATE KORDA_MAT.FORNECEDOR SET CODIGO_BANCO = NULL WHERE CODIGO_FORNECEDOR = 102");
    Executa("UPDATE KORDA_FIN.TITULO_PAGAR SET CODIGO_FAVORECIDO = 101 WHERE NUMERO_TITULO = '88231/1'");
    // Links the contract instalment to invoice 2, which brings it into the protocol beside the
    // invoice's own titles.
    Executa("UPDATE KORDA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = 2 WHERE NUMERO_TITULO = 'CT701/1'");
    ui::testing::DialogScript script;
    QStringList linhas;
    int paginas = 0;
    Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        script.expectForm<TF_Preview>([&](TF_Preview& p) {
            EXPECT_EQ(F_Preview, &p);
            db::Query& q = f.Protocolo->Q_Protocolo;
            // Each row becomes title|value|supplier|payee's bank|payee's seller. Six characters
            // keep just the supplier's code, "102 - "; without a payee the last two parts stay
            // empty, as in "88231/2|960|102 - ||".
            for (q.First(); !q.Eof(); q.Next())
                linhas << q.FieldByName(u"TITULO"_s).AsString() + u"|"_s +
                              q.FieldByName(u"VALOR_TITULO"_s).AsString() + u"|"_s +
                              q.FieldByName(u"RAZAO_SOCIAL_FORNECEDOR"_s).AsString().left(6) + u"|"_s +
                              q.FieldByName(u"BANCO_FAV"_s).AsString() + u"|"_s +
                              q.FieldByName(u"NOME_VENDEDOR_FAV"_s).AsString();
            // Generated inside the handler because the query is closed again by the time the click
            // returns, as checked below.
            paginas = report::generate(f.Protocolo->ppProtocolo).pageCount();
            return ui::mrCancel;
        });
        f.Protocolo->btnProtocoloClick();
        EXPECT_FALSE(f.Protocolo->Q_Protocolo.Active());
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(linhas, (QStringList{u"CT701/1|1500|102 - ||"_s,
                                   u"88231/1|960|102 - |237 - BANCO BRADESCO S.A.|MARCOS"_s,
                                   u"88231/2|960|102 - ||"_s}));
    EXPECT_EQ(paginas, 1) << "three protocols to a page";
}

// Only advances: nothing to print.
TEST_F(TitulosTest, ProtocoloSoComAdiantamentos)
{
    // Leaves invoice 2 only titles whose ORIGEM is not 'M', which the protocol doesn't print.
    Executa("DELETE FROM KORDA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = 2 AND ORIGEM = 'M'");
    ui::testing::DialogScript script;
    Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        script.expect(u"Não existe Protocolo a ser impresso!"_s).ofType(ui::mtWarning);
        f.Protocolo->btnProtocoloClick();
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
}
