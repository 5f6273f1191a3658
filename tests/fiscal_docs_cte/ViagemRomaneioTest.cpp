/*
 * Opens the electronic-document manager on load lists and checks how the trip tab follows them:
 * which CT-e it lists, what a tab change does to the buttons, and how invoicing of the trip's CT-e
 * is undone. The fixture seeds the rows; NoRomaneio then puts the load lists in key list 14, opens
 * the form modally and runs the test's lambda while the window is shown. The lambdas add further
 * dialog expectations to the same script before clicking. The tests at the end call the form's
 * methods directly, without showing it.
 */
#include "CTeFixture.h"

#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/PageControl.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

using Script = ui::testing::DialogScript;

// Load list 77 with NF-e 700 and 702 whose trip 5 carries CT-e 10 and 11;
// load list 78 with NF-e 701 on trip 6 with CT-e 12. The database user may
// invoice CT-e.
class ViagemRomaneioTest : public CTeTest {
protected:
    void SetUp() override
    {
        CTeTest::SetUp();
        // 'D' is the state in which undoing is accepted; the undo test switches CT-e 10 to 'A' to
        // get the refusal.
        for (int id : {10, 11, 12})
            CTe(id, QStringLiteral("D"), id);
        Nota(700, QStringLiteral("A"), 55);
        Nota(702, QStringLiteral("A"), 56);
        Nota(701, QStringLiteral("A"), 57);
        NotaRomaneio(900, 700, 77);
        NotaRomaneio(902, 702, 77);
        NotaRomaneio(901, 701, 78);
        // Each row links a trip and a CT-e to an outgoing invoice. From load list 77 the path runs
        // over NF-e 700 and outgoing invoice 900 to this row, and so to trip 5 and CT-e 10.
        Pedido(1, 5, 10, 900);
        Pedido(2, 5, 11, 902);
        Pedido(3, 6, 12, 901);
        exec(QStringLiteral("INSERT INTO KORDA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, "
                            "CTE_PERMITIR_FATURAR) VALUES (1, 'OPERADOR', 'DEMO', 1)"));
    }
    void Pedido(int id, int viagem, int cte, int notaSaida)
    {
        exec(QStringLiteral("INSERT INTO KORDA_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, "
                            "ID_CTE, SEQUENCIAL_NOTA_SAIDA) VALUES (%1, %2, %3, %4)")
                 .arg(id)
                 .arg(viagem)
                 .arg(cte)
                 .arg(notaSaida));
    }
    // The manager opened on the load lists, `acao` run with the window shown.
    void NoRomaneio(std::initializer_list<int> romaneios, const std::function<void(TF_eDoc&)>& acao)
    {
        // Key list 14 tells the form which load lists to show. It is emptied first so that only
        // the numbers of this call count.
        LimpaClausulaIn(14);
        for (int r : romaneios)
            InsereClausulaIn(14, rtl::Variant(r));
        auto f = std::make_unique<TF_eDoc>(banco.get());
        // Registered before the form opens, because gerenciarRomaneio returns only once the window
        // is closed; mrOk closes it after the test's steps.
        script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
            acao(t);
            return ui::mrOk;
        });
        f->gerenciarRomaneio();
        // Zero pending proves that the window did open and that each dialog announced inside
        // `acao` was shown.
        EXPECT_EQ(script.pending(), 0u);
    }
    // The tab as the user picks it (code that sets the page fires no change).
    static void MostraAba(TF_eDoc& t, const QString& aba)
    {
        t.PageControl1->setCurrentIndex(t.PageControl1->pageIndex(aba));
    }
    static QList<int> Ids(db::Query& q)
    {
        // Leaves the cursor at the end of the query, so a caller that needs a certain row has to
        // locate it again.
        QList<int> r;
        for (q.First(); !q.Eof(); q.Next())
            r << int(q.FieldByName(QStringLiteral("ID_CTE")).AsInteger());
        return r;
    }
    QStringList ChaveUm()
    {
        db::Query q(banco.get());
        // Sorted, so the comparisons don't depend on the order in which the keys went in.
        q.SQL.SetText(QStringLiteral("SELECT NUMERO FROM KORDA.CLAUSULA_IN WHERE CHAVE = 1 ORDER BY NUMERO"));
        q.Open();
        QStringList r;
        for (; !q.Eof(); q.Next())
            r << q.Fields(0).AsString();
        return r;
    }

    // A member, so that the lambdas can add expectations while the form opened through it is still
    // running.
    Script script;
};

TEST_F(ViagemRomaneioTest, AbaViagemDoRomaneioSegueOCursor)
{
    NoRomaneio({77, 78}, [&](TF_eDoc& t) {
        EXPECT_TRUE(t.PageControl1->isTabVisible(QStringLiteral("TabSheetViagem")));
        // Invoices 900 and 902 of load list 77 both lead to trip 5, hence CT-e 10 and 11 without
        // 12, which hangs on trip 6.
        EXPECT_EQ(t.v_id_viagem_romaneio, 5);
        EXPECT_EQ(t.v_sequencial_romaneio_viagem, 77);
        db::Query& viagem = t.nucleo().Q_Viagem();
        EXPECT_EQ(Ids(viagem), (QList<int>{10, 11}));
        EXPECT_EQ(viagem.FieldByName(QStringLiteral("ID_CTE_VIAGEM")).AsInteger(), 5);
        EXPECT_EQ(viagem.FieldByName(QStringLiteral("VALOR_TOTAL_CARGA")).DisplayFormat, u"#,0.00");
        // Within the same load list the trip is not read again.
        db::Query& romaneio = t.nucleo().Q_Romaneio();
        ASSERT_TRUE(romaneio.Locate(QStringLiteral("ID_NOTA_FISCAL"), {rtl::Variant(700)}));
        // Closed by hand as a probe: reading the trip again would reopen it, so finding it still
        // closed after the move from 700 to 702 proves that nothing was read.
        viagem.Close();
        ASSERT_TRUE(romaneio.Locate(QStringLiteral("ID_NOTA_FISCAL"), {rtl::Variant(702)}));
        EXPECT_FALSE(viagem.Active());
        // Another load list's invoice brings its trip.
        ASSERT_TRUE(romaneio.Locate(QStringLiteral("ID_NOTA_FISCAL"), {rtl::Variant(701)}));
        // The change from 77 to 78 also reopens the query closed above, now with the single CT-e
        // of trip 6.
        EXPECT_EQ(t.v_sequencial_romaneio_selecionado, 78);
        EXPECT_EQ(t.v_id_viagem_romaneio, 6);
        EXPECT_EQ(Ids(viagem), (QList<int>{12}));
    });
}

TEST_F(ViagemRomaneioTest, RomaneioSemViagemDeixaAAbaComoEstava)
{
    // Removed before the form opens, so load list 77 has invoices but no trip; both trip fields
    // then stay at zero.
    exec(QStringLiteral("DELETE FROM KORDA_FIS.CTE_VIAGEM_PEDIDO"));
    NoRomaneio({77}, [&](TF_eDoc& t) {
        EXPECT_FALSE(t.PageControl1->isTabVisible(QStringLiteral("TabSheetViagem")));
        EXPECT_EQ(t.v_id_viagem_romaneio, 0);
        EXPECT_EQ(t.v_sequencial_romaneio_viagem, 0);
    });
}

TEST_F(ViagemRomaneioTest, TrocaDeAbaPreparaBotoesRotuloEModos)
{
    NoRomaneio({77}, [&](TF_eDoc& t) {
        // Emptied so that the calls made while opening the form don't count; what remains was
        // caused by the tab change.
        store.clearLog();
        MostraAba(t, QStringLiteral("TabSheetViagem"));
        ASSERT_FALSE(store.log().isEmpty());
        EXPECT_EQ(store.log().last().target, fakes::ManagerStore::cteStatus)
            << "the trip tab reads the CT-e service status last";
        EXPECT_EQ(t.LblDanfeDacte->text(), u"DACTE");
        // isHidden reads the button's own flag, whatever the state of the widgets around it.
        for (QPushButton* b : {t.btnComprovante, t.btnTermoCompromisso, t.btnEncerra, t.BtnCertificados})
            EXPECT_TRUE(b->isHidden()) << b->objectName().toStdString();
        for (QPushButton* b : {t.btnDocumentos, t.btnPreview, t.btnExporta, t.btnInutiliza})
            EXPECT_FALSE(b->isHidden()) << b->objectName().toStdString();
        EXPECT_EQ(t.comboModo->itemText(0), modosCTe().value(0));
        EXPECT_EQ(t.comboModo->count(), modosCTe().size());
        EXPECT_TRUE(t.btnEnvia->isEnabled());

        MostraAba(t, QStringLiteral("TabSheetRomaneio"));
        EXPECT_EQ(t.LblDanfeDacte->text(), u"DAMDFE");
        for (QPushButton* b : {t.btnComprovante, t.btnTermoCompromisso, t.btnDocumentos, t.btnExporta})
            EXPECT_FALSE(b->isHidden()) << b->objectName().toStdString();
        EXPECT_TRUE(t.btnEncerra->isHidden());
        // The whole list is compared, since going back must replace the CT-e modes and not merely
        // change the selected one.
        QStringList modos;
        for (int i = 0; i < t.comboModo->count(); ++i)
            modos << t.comboModo->itemText(i);
        EXPECT_NE(modos, modosCTe());

        // A trip list without rows leaves the screen as it was.
        exec(QStringLiteral("DELETE FROM KORDA_FIS.CTE_VIAGEM_PEDIDO"));
        MostraAba(t, QStringLiteral("TabSheetViagem"));
        // The form was on the load-list tab before, so its label and its visible button are what
        // must survive the failed change.
        EXPECT_EQ(t.LblDanfeDacte->text(), u"DAMDFE");
        EXPECT_FALSE(t.btnComprovante->isHidden());
    });
}

TEST_F(ViagemRomaneioTest, DesfazerFaturamentoDosCTeMarcadosDaViagem)
{
    NoRomaneio({77}, [&](TF_eDoc& t) {
        MostraAba(t, QStringLiteral("TabSheetViagem"));
        // Both dialogs are announced before the click, which runs through question and closing
        // message before it returns.
        script.expect(QStringLiteral("Deseja desfazer o faturamento do(s) CTe(s) selecionado(s)?"))
            .ofType(ui::mtConfirmation)
            .answer(ui::mrYes);
        script.expect(QStringLiteral("Processamento Concluído!")).ofType(ui::mtInformation);
        t.btnDesfazerFaturamentoCTe->click();
        // With the form opened from a load list, the calls go to the load-list routine with 0 as
        // first argument, one per CT-e. Without a load list the other routine gets the trip
        // number, as in DesfazerForaDeRomaneioUsaAViagem.
        EXPECT_EQ(ChamadasCTe(), (QStringList{QStringLiteral("DESFATURAR_CTE_ROMANEIO 0 10"),
                                              QStringLiteral("DESFATURAR_CTE_ROMANEIO 0 11")}));
        EXPECT_TRUE(t.btnEnvia->isEnabled());

        // "No" undoes nothing.
        hostdb::clearCteCalls(static_cast<sqlite3*>(banco->Handle()));
        script.expect(QStringLiteral("Deseja desfazer o faturamento do(s) CTe(s) selecionado(s)?"))
            .answer(ui::mrNo);
        t.btnDesfazerFaturamentoCTe->click();
        EXPECT_TRUE(ChamadasCTe().isEmpty());

        // A failure at the second CT-e leaves the first undone and reaches the caller.
        hostdb::refuseCteCancel(static_cast<sqlite3*>(banco->Handle()), 11);
        script.expect(QStringLiteral("Deseja desfazer o faturamento do(s) CTe(s) selecionado(s)?"))
            .answer(ui::mrYes);
        // The handler is called directly because an exception can't be relied on to pass through
        // Qt's signal delivery.
        EXPECT_THROW(t.btnDesfazerFaturamentoCTeClick(nullptr), std::exception);
        EXPECT_EQ(ChamadasCTe(), QStringList{QStringLiteral("DESFATURAR_CTE_ROMANEIO 0 10")});
        EXPECT_TRUE(t.btnEnvia->isEnabled());

        // Only CT-e in typing.
        exec(QStringLiteral("UPDATE KORDA_FIS.CTE SET SITUACAO = 'A' WHERE ID_CTE = 10"));
        script.expect(QStringLiteral("Somente é permitido Desfazer o faturamento de CTe´s em digitaçao!"))
            .ofType(ui::mtWarning);
        EXPECT_THROW(t.btnDesfazerFaturamentoCTeClick(nullptr), rtl::AbortException);
    });
}

TEST_F(ViagemRomaneioTest, DesfazerForaDeRomaneioUsaAViagem)
{
    TF_eDoc f(banco.get());
    // No load list was opened on this form, so trip 5 itself goes into the call.
    f.desfaturarCTe(5, 10);
    EXPECT_EQ(ChamadasCTe(), QStringList{QStringLiteral("DESFATURAR_CTE 5 10")});
}

TEST_F(ViagemRomaneioTest, GradeMarcaOsCTeQueMostram1)
{
    NoRomaneio({77}, [&](TF_eDoc& t) {
        db::Query& viagem = t.nucleo().Q_Viagem();
        ASSERT_TRUE(viagem.Locate(QStringLiteral("ID_CTE"), {rtl::Variant(10)}));
        viagem.Edit();
        viagem.FieldByName(QStringLiteral("SEL")).SetAsInteger(2);
        viagem.Post();
        LimpaClausulaIn(1);
        // 99 stands for a key left by earlier work. CT-e 10 shows SEL 2 and stays out, 11 is
        // added, and the list ends as 11 and 99.
        InsereClausulaIn(1, rtl::Variant(99));
        t.marcarCTeViagemSelecionados();
        // Not cleared here; a SEL showing "2" is not ticked.
        EXPECT_EQ(ChaveUm(), (QStringList{QStringLiteral("11"), QStringLiteral("99")}));
    });
}

TEST_F(ViagemRomaneioTest, XmlDoDocumentoNaResposta)
{
    TF_eDoc f(banco.get());
    // The digits in front are dropped and the cut starts at the first tag. The tab shown decides
    // the end: with the CT-e tab it is </cteProc>; without it, </nfeProc>, so "resto" is included.
    const QString resposta = QStringLiteral("123456789<cteProc><CTe/></cteProc>resto<nfeProc/></nfeProc>");
    f.nucleo().mostraAba(TAbaEdoc::CTe, true);
    EXPECT_EQ(f.extrairXMLProc(resposta), u"<cteProc><CTe/></cteProc>");
    f.nucleo().mostraAba(TAbaEdoc::CTe, false);
    EXPECT_EQ(f.extrairXMLProc(resposta), u"<cteProc><CTe/></cteProc>resto<nfeProc/></nfeProc>");
    // With no end tag in the answer, just the nine characters of the opening tag come back, not
    // the remaining text.
    EXPECT_EQ(f.extrairXMLProc(QStringLiteral("123456789<cteProc>sem fim")), u"<cteProc>");
}

TEST_F(ViagemRomaneioTest, TituloRecebidoDoCTe)
{
    TF_eDoc f(banco.get());
    exec(QStringLiteral(
        "INSERT INTO KORDA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, VALOR, VALOR_RECEBIDO) "
        "VALUES (4001, 100, 0)"));
    exec(QStringLiteral("INSERT INTO KORDA_FIS.CTE_TITULO_RECEBER (ID_CTE_TITULO_RECEBER, ID_CTE, "
                        "SEQUENCIAL_TITULO_RECEBER) VALUES (1, 10, 4001)"));
    EXPECT_FALSE(f.cteTemTituloRecebido(10));
    // One cent of the 100 is enough: a title counts as received from the first partial payment.
    // CT-e 11 has no title at all and gives false.
    exec(QStringLiteral("UPDATE KORDA_FIN.TITULO_RECEBER SET VALOR_RECEBIDO = 0.01"));
    EXPECT_TRUE(f.cteTemTituloRecebido(10));
    EXPECT_FALSE(f.cteTemTituloRecebido(11));
}

} // namespace
