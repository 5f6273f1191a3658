/*
 * Checks the observations buttons of the trip tab and of the load-list tab: when editing is
 * refused, which document the editor opens on and which records receive the saved text. NaViagem
 * and NoRomaneio seed the links, put the trip or list key in key list 14, open the window, tick
 * its rows and hand it to the test's action. Both use the fixture's one script, so an action can
 * queue further dialogs while the window is up, and nothing may be left pending at the end.
 */
#include "CTeDocumentosNativoFixture.h"

#include "module/fiscal_docs/U_eDocObservacao.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"

#include <QToolButton>

namespace {

class ObservacoesNativoTest : public CTeDocumentosNativoTest {
protected:
    // Trip 5 with the CT-e given, every one ticked on the trip tab, and `acao` on the window.
    void NaViagem(std::initializer_list<int> ids, const std::function<void(TF_eDoc_Nativo&)>& acao)
    {
        exec(QStringLiteral("INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) "
                            "VALUES (90, 90, 'MATRIZ', '12345678000199')"));
        // There is no WHERE clause, so the CT-e already inserted get issuer 90, the same as the
        // trip's. A test must therefore create its CT-e before it calls NaViagem.
        exec(QStringLiteral("UPDATE KORDA_FIS.CTE SET EMITENTE_ID_ENTIDADE = 90"));
        exec(QStringLiteral("INSERT INTO KORDA_FIS.CTE_VIAGEM (ID_CTE_VIAGEM, CODIGO_EMPRESA, "
                            "EMITENTE_ID_ENTIDADE) VALUES (5, 1, 90)"));
        // A single arg(id) fills both %1 marks, so CT-e 10 gets link row 10 on trip 5. Ids must
        // not repeat within one call, or two links would share a key.
        for (int id : ids)
            exec(QStringLiteral(
                     "INSERT INTO KORDA_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, "
                     "ID_CTE, SEQUENCIAL_NOTA_SAIDA) VALUES (%1, 5, %1, 0)")
                     .arg(id));
        // The list is cleared before the insert so that trip 5 is its only key when the window
        // opens.
        LimpaClausulaIn(14);
        InsereClausulaIn(14, rtl::Variant(5));
        // Proves that the window handler ran: the expectations in it and in acao count for nothing
        // if the window never opens.
        bool mostrada = false;
        script.expectForm<TF_eDoc_Nativo>([&](TF_eDoc_Nativo& t) {
            mostrada = true;
            EXPECT_EQ(t.PageControl1->activePage(), t.TabSheetViagem);
            db::Query& lista = t.nucleo().Q_Viagem();
            // The ticks are made through the dataset, with Edit and Post around each change, and
            // before acao runs, so an action always starts from a full selection.
            for (lista.First(); !lista.Eof(); lista.Next()) {
                lista.Edit();
                lista.FieldByName(QStringLiteral("SEL")).SetValue(rtl::Variant(1));
                lista.Post();
            }
            acao(t);
            return ui::mrOk;
        });
        tela->gerenciarViagem();
        EXPECT_TRUE(mostrada);
        // A dialog that was queued but never came up keeps this above zero; the script's texts are
        // printed to show how far the run got.
        EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();
    }
    // Load list 77 with the notes given (outgoing invoices of the same ids,
    // body observations "ENTREGA <id>"), every one ticked.
    void NoRomaneio(std::initializer_list<int> ids, const std::function<void(TF_eDoc_Nativo&)>& acao)
    {
        for (int id : ids)
            exec(QStringLiteral("INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, "
                                "NOTA_SAIDA, ID_NOTA_FISCAL, SEQUENCIAL_ROMANEIO, OBSERVACOES_CORPO) "
                                "VALUES (%1, 1, %1, %1, 77, 'ENTREGA %1')")
                     .arg(id));
        LimpaClausulaIn(14);
        InsereClausulaIn(14, rtl::Variant(77));
        script.expectForm<TF_eDoc_Nativo>([&](TF_eDoc_Nativo& t) {
            db::Query& lista = t.nucleo().Q_Romaneio();
            for (lista.First(); !lista.Eof(); lista.Next()) {
                lista.Edit();
                lista.FieldByName(QStringLiteral("SEL")).SetAsInteger(1);
                lista.Post();
            }
            acao(t);
            return ui::mrOk;
        });
        tela->gerenciarRomaneio();
        EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();
    }
    static QPushButton* BotaoViagem(TF_eDoc_Nativo& t)
    {
        // Found by object name and not through a member, so the result is null if the tab has no
        // such button. The first test asserts this before it uses the pointer.
        return t.TabSheetViagem->findChild<QPushButton*>(QStringLiteral("btnObservacoesViagem"));
    }

    Script script;
};

TEST_F(ObservacoesNativoTest, ViagemAbreOEditorNoPrimeiroCTeEGravaNosMarcados)
{
    CTeDoTomador(10, 801, QStringLiteral("D"));
    CTeDoTomador(11, 802, QStringLiteral("D"));
    // Each CT-e gets its own text, "CARGA 10" and "CARGA 11", so what the editor shows tells which
    // of the two it opened on.
    exec(QStringLiteral("UPDATE KORDA_FIS.CTE SET OBSERVACOES_GERAIS = 'CARGA ' || ID_CTE"));
    // An NF-e's observations ran before on the same window: its key is still bound.
    Nota(700, QStringLiteral("D"), 70);
    exec(
        QStringLiteral("INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, "
                       "ID_NOTA_FISCAL, OBSERVACOES_CORPO) VALUES (700, 1, 70, 700, 'NOTA')"));
    NaViagem({10, 11}, [&](TF_eDoc_Nativo& t) {
        QPushButton* botao = BotaoViagem(t);
        ASSERT_NE(botao, nullptr);
        EXPECT_EQ(botao->text(), u"Observações");
        EXPECT_TRUE(ui::isShown(botao));
        // Note 700 really exists and has its own text, so a query that still followed this key
        // could show "NOTA" in the editor or save over it. The first memo check covers the
        // reading, and the last check of the test covers the saving.
        t.Q_Observacoes().ParamByName(QStringLiteral("ID_NOTA_FISCAL")).SetAsFloat(700);
        script.expectForm<TF_eDocObservacao>([](TF_eDocObservacao& e) {
            EXPECT_EQ(e.DBMemo1->toPlainText(), u"CARGA 10");
            EXPECT_FALSE(e.DBMemo1->isReadOnly());
            e.DBMemo1->setPlainText(QStringLiteral("DESCARGA NO PATIO 2"));
            e.B_Grava->click();
            return ui::mrOk;
        });
        // With two CT-e ticked, one confirmation covers the whole selection. Yes puts the same
        // text in both, replacing "CARGA 10" and "CARGA 11" alike.
        script
            .expect(
                QStringLiteral("Atenção! Existe mais de uma CTe selecionada. Esta observação será aplicada "
                               "em todas CTe´s selecionadas.\nCofirma a operação?"))
            .answer(ui::mrYes);
        botao->click();
    });
    EXPECT_EQ(Campo(QStringLiteral("OBSERVACOES_GERAIS"), 10), u"DESCARGA NO PATIO 2");
    EXPECT_EQ(Campo(QStringLiteral("OBSERVACOES_GERAIS"), 11), u"DESCARGA NO PATIO 2");
    EXPECT_EQ(Valor(QStringLiteral("SELECT OBSERVACOES_CORPO FROM KORDA_MAT.NOTA_SAIDA WHERE "
                                   "SEQUENCIAL_NOTA_SAIDA = 700")),
              u"NOTA");
}

TEST_F(ObservacoesNativoTest, ViagemRecusaAutorizadaENadaMarcado)
{
    CTeDoTomador(10, 801, QStringLiteral("A"));
    CTeDoTomador(11, 802, QStringLiteral("D"));
    NaViagem({10, 11}, [&](TF_eDoc_Nativo& t) {
        // One authorised CT-e in the selection is enough for the refusal, although 802 is in
        // typing. No editor form is queued, so the click has to end at this warning.
        script
            .expect(QStringLiteral(
                "Somente é permitido alterar observações de conhecimento de transporte em digitaçao!"))
            .ofType(ui::mtWarning);
        BotaoViagem(t)->click();
        // SEL goes back to 0 on both rows, so the second click meets an empty selection and gets
        // the other warning.
        db::Query& lista = t.nucleo().Q_Viagem();
        for (lista.First(); !lista.Eof(); lista.Next()) {
            lista.Edit();
            lista.FieldByName(QStringLiteral("SEL")).SetValue(rtl::Variant(0));
            lista.Post();
        }
        script.expect(QStringLiteral("Selecione um conhecimento para prosseguir!")).ofType(ui::mtWarning);
        BotaoViagem(t)->click();
    });
}

TEST_F(ObservacoesNativoTest, RomaneioRecusaOuAbreNoPrimeiroDocumento)
{
    Nota(701, QStringLiteral("A"), 71);
    Nota(702, QStringLiteral("D"), 72);
    NoRomaneio({701, 702}, [&](TF_eDoc_Nativo& t) {
        EXPECT_TRUE(ui::isShown(t.btnObservacoesRomaneio));
        // An authorised note and one in typing are ticked together here. Once 702 is cancelled,
        // the same click opens the editor with 701 still authorised, so it is the mix of states
        // that decides and not the authorised note by itself.
        script
            .expect(QStringLiteral("Somente é permitido alterar observações de notas fiscais em digitaçao!"))
            .ofType(ui::mtWarning);
        t.btnObservacoesRomaneio->click();
        // One authorised and one cancelled: the first of the selection.
        exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET SITUACAO = 'C' WHERE ID_NOTA_FISCAL = 702"));
        // A trip's key left bound brings no CT-e row.
        CTeDoTomador(10, 801, QStringLiteral("D"));
        // CT-e 10 was inserted just above, so this key matches a real row; "ENTREGA 701" in the
        // memo shows that the note's text is still the one loaded.
        t.Q_Observacoes().ParamByName(QStringLiteral("ID_CTE")).SetAsFloat(10);
        script.expectForm<TF_eDocObservacao>([](TF_eDocObservacao& e) {
            EXPECT_EQ(e.DBMemo1->toPlainText(), u"ENTREGA 701");
            // Cancelling leaves the window usable and the rows still ticked, which is why the loop
            // below has to clear them before the empty-selection case.
            return ui::mrCancel;
        });
        t.btnObservacoesRomaneio->click();
        db::Query& lista = t.nucleo().Q_Romaneio();
        for (lista.First(); !lista.Eof(); lista.Next()) {
            lista.Edit();
            lista.FieldByName(QStringLiteral("SEL")).SetAsInteger(0);
            lista.Post();
        }
        script.expect(QStringLiteral("Selecione uma nota para prosseguir!")).ofType(ui::mtWarning);
        t.btnObservacoesRomaneio->click();
    });
}

} // namespace
