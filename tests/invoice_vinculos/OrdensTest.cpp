/*
 * Covers three kinds of links shown in the editor: cattle purchase orders, fuel orders and the
 * freight letter. Cattle orders hang on a link table, so one order can belong to several invoices,
 * while a fuel order carries the invoice's key in its own row and so belongs to one at a time. The
 * fixture seeds orders that should be offered next to ones that should not, and the tests compare
 * the lookup's list, the section's grid and the stored links. Lookups and questions are queued on
 * the DialogScript before the click that opens them.
 */
#include "VinculosFixture.h"

#include "module/invoice_editor/U_Nota_Entrada_Vinculos.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FieldText.h"

#include <QGroupBox>

using namespace Qt::StringLiterals;

class OrdensTest : public VinculosTest {
protected:
    void SetUp() override
    {
        VinculosTest::SetUp();
        // A cattle order reaches its seller's name in steps: order 3105 points to property 72,
        // that to PECUARISTA 82, and that to entity 9502, whose name the grid shows.
        Executa("INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (9501, 'JOAO PEREIRA'), "
                "(9502, 'AGROPECUARIA SANTA FE')");
        Executa(
            "INSERT INTO KORDA_PEC.PECUARISTA (ID_PECUARISTA, ID_ENTIDADE) VALUES (81, 9501), (82, 9502)");
        Executa("INSERT INTO KORDA_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, DESCRICAO, ID_PECUARISTA) "
                "VALUES (71, 'FAZENDA BOA ESPERANCA', 81), (72, 'ESTANCIA SANTA FE', 82)");
        // 3101 and 3105 are offered (3105 is linked to another invoice); 3102
        // has a total of 0, 3103 none, 3104 is linked to invoice 2 already.
        Executa("INSERT INTO KORDA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, ID_PROPRIEDADE_RURAL, "
                "DATA_EMISSAO, VALOR_TOTAL) VALUES (3101, 71, TRUNC(SYSDATE) - 5, 84500), "
                "(3102, 72, TRUNC(SYSDATE) - 1, 0), (3103, 72, TRUNC(SYSDATE) - 1, NULL), "
                "(3104, 72, TRUNC(SYSDATE) - 9, 1200.5), (3105, 72, TRUNC(SYSDATE) - 2, 52300.5)");
        Executa("INSERT INTO KORDA_MAT.NOTA_ENTRADA_ORDEM_COMPRA_GADO (ID_NOTA_ENTRADA_ORD_COMP_GADO, "
                "SEQUENCIAL_NOTA_ENTRADA, ID_ORDEM_COMPRA_GADO) VALUES (9001, 2, 3104), (9002, 1, 3105)");
        Executa("INSERT INTO KORDA_FIS.CTE_VIAGEM (ID_CTE_VIAGEM, DATA_EMISSAO) VALUES "
                "(501, TRUNC(SYSDATE) - 6), (502, TRUNC(SYSDATE) - 3)");
        // Supplier 102 (invoice 2's): 1201 free, 1202 cancelled, 1203 linked
        // to invoice 1; 1204 is another supplier's.
        Executa("INSERT INTO KORDA_FIS.CTE_VIAGEM_ABASTECIMENTO (ID_CTE_VIAGEM_ABASTECIMENTO, ID_CTE_VIAGEM, "
                "CODIGO_ORDEM_ABASTECIMENTO, CODIGO_FORNECEDOR, DATA_CANCELAMENTO, SEQUENCIAL_NOTA_ENTRADA) "
                "VALUES (1, 501, 1201, 102, NULL, NULL), (2, 502, 1202, 102, TRUNC(SYSDATE) - 1, NULL), "
                "(3, 502, 1203, 102, NULL, 1), (4, 501, 1204, 101, NULL, NULL)");
    }

    // Lists the cattle orders linked to the invoice in order of their key, such as "3101,3104",
    // and gives an empty text when none is linked.
    QString OrdensDaNota(int nota)
    {
        return Valor(QStringLiteral("SELECT LISTAGG(ID_ORDEM_COMPRA_GADO, ',') WITHIN GROUP (ORDER BY "
                                    "ID_ORDEM_COMPRA_GADO) FROM KORDA_MAT.NOTA_ENTRADA_ORDEM_COMPRA_GADO "
                                    "WHERE SEQUENCIAL_NOTA_ENTRADA = %1")
                         .arg(nota))
            .toString();
    }
    // Reads the fuel orders' own invoice column, so it shows a link or its removal as soon as it
    // is stored.
    QString Abastecimentos(int nota)
    {
        return Valor(QStringLiteral("SELECT LISTAGG(CODIGO_ORDEM_ABASTECIMENTO, ',') WITHIN GROUP (ORDER BY "
                                    "CODIGO_ORDEM_ABASTECIMENTO) FROM KORDA_FIS.CTE_VIAGEM_ABASTECIMENTO "
                                    "WHERE SEQUENCIAL_NOTA_ENTRADA = %1")
                         .arg(nota))
            .toString();
    }
};

// A category that asks for cattle orders refuses the save while none is
// linked; the link action stores the header without that demand, offers only
// orders with a total not yet linked here, newest first, and once one is
// linked the save passes.
TEST_F(OrdensTest, OrdemDeCompraDeAnimaisVinculadaLiberaAGravacao)
{
    Executa("UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET EXIGE_ORDEM_COMPRA_ANIMAIS = 1");
    // Removing link 9001 leaves invoice 2 without an order, which the refusal needs, and frees
    // 3104 to be offered again as the oldest of three.
    Executa("DELETE FROM KORDA_MAT.NOTA_ENTRADA_ORDEM_COMPRA_GADO WHERE SEQUENCIAL_NOTA_ENTRADA = 2");
    SemVerificacaoDivergencia();
    const QString exige =
        u"A Categoria informada exige que seja informada ao menos uma ordem de compra de animais!!"_s;
    ui::testing::DialogScript script;
    QStringList oferecidas;
    Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        TNota_Entrada_Vinculos& v = *f.Vinculos;
        EXPECT_TRUE(ui::isShown(v.groupOrdemCompraAnimais));
        script.expect(exige);
        EXPECT_THROW(f.Grava(), rtl::AbortException);
        // Takes the header up for editing again after the refused save, ahead of the link action
        // that stores it.
        f.MainTable->Edit();

        script.expectForm<TF_PesquisaGlobal5>(Lista<TF_PesquisaGlobal5>(u"Número"_s, oferecidas));
        v.btnAdicionaOcClick();
        EXPECT_TRUE(v.qryOrdCompAnimais.IsEmpty());

        // 3105 is already linked to invoice 1, so choosing it shows that a link elsewhere does not
        // bar an order; the menu entry opens the same lookup as the button.
        script.expectForm<TF_PesquisaGlobal5>(Escolhe<TF_PesquisaGlobal5>(u"Número"_s, rtl::Variant(3105)));
        v.MenuItem21->trigger();
        ASSERT_EQ(v.qryOrdCompAnimais.RecordCount(), 1);
        QStringList depois;
        script.expectForm<TF_PesquisaGlobal5>(Lista<TF_PesquisaGlobal5>(u"Número"_s, depois));
        v.btnAdicionaOcClick();
        EXPECT_EQ(depois, (QStringList{u"3101"_s, u"3104"_s})) << "the linked order is not offered again";
        EXPECT_EQ(v.grd_OrdCompAnimais->model()->text(0, 1), u"AGROPECUARIA SANTA FE"_s);
        EXPECT_EQ(v.grd_OrdCompAnimais->model()->text(0, 2), u"ESTANCIA SANTA FE"_s);
        EXPECT_EQ(v.grd_OrdCompAnimais->model()->text(0, 3), u"52.300,50"_s);
        EXPECT_TRUE(f.valida_ordem_compra_animais());
        // No message is queued here: with an order linked the demand is met and the save has to
        // pass in silence.
        f.Grava();
        f.MainTable->Edit();
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
    // Newest first by issue date: 3105 is 2 days old, 3101 is 5 and 3104 is 9. 3102 with a total
    // of 0 and 3103 with none are left out.
    EXPECT_EQ(oferecidas, (QStringList{u"3105"_s, u"3101"_s, u"3104"_s}));
    EXPECT_EQ(OrdensDaNota(2), u"3105"_s);
    EXPECT_EQ(OrdensDaNota(1), u"3105"_s) << "the same order may pay another invoice too";
}

// No runs first and must leave link 3104 in place, so the second pass, answered Yes, still has a
// row to delete.
TEST_F(OrdensTest, ExcluirOrdemDeAnimaisPergunta)
{
    for (const auto resposta : {ui::mrNo, ui::mrYes}) {
        ui::testing::DialogScript script;
        Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
            script.expect(u"Deseja excluir registro?"_s).ofType(ui::mtConfirmation).answer(resposta);
            f.Vinculos->btnExcluiOcClick();
            f.B_Sair->click();
        });
        EXPECT_EQ(script.pending(), 0u);
        EXPECT_EQ(OrdensDaNota(2), resposta == ui::mrNo ? u"3104"_s : QString());
    }
}

// Only the supplier's fuel orders that are neither cancelled nor linked are
// offered; the chosen one is linked at once and shown with five digits.
// Unlinking asks, and an empty list changes nothing.
TEST_F(OrdensTest, OrdemDeAbastecimentoLivreDoFornecedor)
{
    Executa("UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET EXIGE_ORDEM_ABASTECIMENTO = 1");
    ui::testing::DialogScript script;
    QStringList oferecidas;
    Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        TNota_Entrada_Vinculos& v = *f.Vinculos;
        EXPECT_TRUE(ui::isShown(v.gbOrdemAbastecimento));
        // Nothing is linked to invoice 2 yet, but the question still comes; Yes then has no row to
        // act on, and the check on order 1203 at the end shows that the other invoice's link was
        // not cleared.
        script.expect(u"Deseja remover a Ordem de Abastecimento selecionada?"_s).answer(ui::mrYes);
        v.btnExcluiOrdemAbastecimentoClick();

        script.expectForm<TF_PesquisaGlobal5>(Lista<TF_PesquisaGlobal5>(u"Abastecimento"_s, oferecidas));
        v.btnAdicionaOrdemAbastecimentoClick();
        script.expectForm<TF_PesquisaGlobal5>(
            Escolhe<TF_PesquisaGlobal5>(u"Abastecimento"_s, rtl::Variant(1201)));
        v.MenuItem13->trigger();
        ASSERT_EQ(v.Q_OrdemAbastecimento.RecordCount(), 1);
        // Order 1201 is padded to 01201 in the grid alone; the lookup and the stored code keep
        // four digits.
        EXPECT_EQ(v.grd_OrdemAbastecimento->model()->text(0, 0), u"01201"_s);
        EXPECT_EQ(v.grd_OrdemAbastecimento->model()->text(0, 1), u"501"_s);

        script.expect(u"Deseja remover a Ordem de Abastecimento selecionada?"_s).answer(ui::mrNo);
        v.MenuItem15->trigger();
        // Read while the editor is still open and before a save, so it proves that linking wrote
        // to the database at once and that No left the link alone.
        EXPECT_EQ(Abastecimentos(2), u"1201"_s);
        script.expect(u"Deseja remover a Ordem de Abastecimento selecionada?"_s).answer(ui::mrYes);
        v.MenuItem15->trigger();
        EXPECT_TRUE(v.Q_OrdemAbastecimento.IsEmpty());
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(oferecidas, QStringList{u"1201"_s});
    EXPECT_EQ(Abastecimentos(2), QString());
    EXPECT_EQ(Abastecimentos(1), u"1203"_s);
}

// A closed or cancelled invoice keeps its fuel orders: with the screen
// locked the unlink does nothing, not even ask.
TEST_F(OrdensTest, NotaFechadaNaoPerdeOrdemDeAbastecimento)
{
    Executa("UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET EXIGE_ORDEM_ABASTECIMENTO = 1");
    Executa("UPDATE KORDA_FIS.CTE_VIAGEM_ABASTECIMENTO SET SEQUENCIAL_NOTA_ENTRADA = 7 WHERE "
            "ID_CTE_VIAGEM_ABASTECIMENTO = 4");
    for (const int sequencial : {7, 11}) {
        SCOPED_TRACE(sequencial);
        // The one seeded order is moved from invoice to invoice, so each has exactly one row that
        // could be unlinked.
        Executa(QStringLiteral("UPDATE KORDA_FIS.CTE_VIAGEM_ABASTECIMENTO SET SEQUENCIAL_NOTA_ENTRADA = %1 "
                               "WHERE ID_CTE_VIAGEM_ABASTECIMENTO = 4")
                    .arg(sequencial));
        ui::testing::DialogScript script;
        Altera(sequencial, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
            TNota_Entrada_Vinculos& v = *f.Vinculos;
            ASSERT_EQ(v.Q_OrdemAbastecimento.RecordCount(), 1);
            EXPECT_FALSE(v.btnExcluiOrdemAbastecimento->isEnabled());
            v.MenuItem15->trigger();
            // Called directly, past the disabled button, so the lock has to hold inside the
            // handler and not just in the control.
            v.btnExcluiOrdemAbastecimentoClick();
            f.B_Sair->click();
        });
        // No dialog was queued, and the script must have recorded none; the texts are printed if
        // one did come up.
        EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(u'|').toStdString();
        EXPECT_EQ(Abastecimentos(sequencial), u"1204"_s);
    }
}

// The freight letter's group shows the letter the invoice names: series 1 and
// CT-e 234 make letter 1234; without a letter the group is hidden.
TEST_F(OrdensTest, CartaFreteDaNota)
{
    Executa("INSERT INTO KORDA_FIS.CTE (ID_CTE, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SERIE, "
            "VALOR_PRESTACAO_SERVICO_TOTAL) VALUES (9001, 1, 234, 1, 2300)");
    Executa("INSERT INTO KORDA_FIS.CTE_CARTA_FRETE (SEQUENCIAL_CARTA_FRETE, ID_CTE, VALOR_SUBCONTRATACAO) "
            "VALUES (1, 9001, 1850.5)");
    Executa("UPDATE KORDA_MAT.NOTA_ENTRADA SET SEQUENCIAL_CARTA_FRETE = 1 WHERE SEQUENCIAL_NOTA_ENTRADA = 2");
    // The fixture's query was opened before the UPDATE, so without the reopen it would still hold
    // an invoice row that names no letter.
    dados->Q_Nota_Entrada.Close();
    dados->Q_Nota_Entrada.Open();
    for (const int sequencial : {2, 1}) {
        SCOPED_TRACE(sequencial);
        ui::testing::DialogScript script;
        Altera(sequencial, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
            TNota_Entrada_Vinculos& v = *f.Vinculos;
            EXPECT_EQ(ui::isShown(v.gbCartaFrete), sequencial == 2);
            if (sequencial == 2) {
                const auto texto = [&](const char16_t* nome) {
                    return f.Controle<ui::DataEdit>(nome)->text();
                };
                EXPECT_EQ(texto(u"DBEdtNumeroCartaFrete"), u"1234"_s);
                EXPECT_EQ(texto(u"DBEdtNumeroCTe"), u"234"_s);
                // The amounts are formatted through displayText from the query's fields, so 2300
                // must read "2.300,00" and 1850.5 "1.850,50".
                const auto formatado = [&](const char* campo) {
                    const db::Field& c = v.Q_CartaFrete.FieldByName(QString::fromUtf8(campo));
                    return ui::displayText(c, c.Value());
                };
                EXPECT_EQ(formatado("VALOR_CTE"), u"2.300,00"_s);
                EXPECT_EQ(formatado("VALOR_CARTA_FRETE"), u"1.850,50"_s);
                EXPECT_EQ(texto(u"DBEdtChaveCartaFrete"), u"1"_s);
                // The company's name is read back from the database so that the text does not
                // depend on what the fixture calls it.
                EXPECT_EQ(texto(u"DBEdtEmpresaCTe"),
                          u"1 - "_s +
                              Valor("SELECT RAZAO_SOCIAL FROM KORDA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1")
                                  .toString());
            }
            f.B_Sair->click();
        });
        EXPECT_EQ(script.pending(), 0u);
    }
}
