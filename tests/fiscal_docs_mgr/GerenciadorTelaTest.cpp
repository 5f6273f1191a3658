/*
 * Checks the manager window itself: which tabs, panels and buttons it shows for a document, how
 * rows of a load list are ticked, which printer is named, and where messages go. A test usually
 * lists the expected form and dialogs, then calls gerenciarNFe or gerenciarRomaneio, which returns
 * once the form's callback has answered. Work that would go to the service is replaced through
 * defineOperacao by a counter or a probe. The load-list tests pass their list through the
 * CLAUSULA_IN table, since gerenciarRomaneio takes no argument.
 */
#include "GerenciadorFixture.h"

#include "module/collection/boleto_form/U_EdocImpressaoBoleto_Gravados.h"
#include "module/edoc_manager/core/U_eDoc_Cliente.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/PageControl.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTest>
#include <QTextEdit>

using namespace Qt::StringLiterals;

namespace {

using Script = ui::testing::DialogScript;

class TelaGerenciadorTest : public GerenciadorTest {
protected:
    // The caller owns the window, so its core and queries can still be read after it closes. As a
    // local it is also destroyed before banco, which it uses.
    std::unique_ptr<TF_eDoc> Tela() { return std::make_unique<TF_eDoc>(banco.get()); }

    // The ids of the load list's rows ticked, in the grid's order.
    static QStringList Marcadas(TF_eDoc& f)
    {
        QStringList ids;
        db::Query& q = f.nucleo().Q_Romaneio();
        ui::DatasetModel* m = f.DBTVRomaneio->model();
        // Rows are read through the grid's model, so the ids follow the sort the user sees.
        for (int linha = 0; linha < m->rowCount(); ++linha)
            if (m->valueAt(linha, QStringLiteral("SEL")).toInt() == 1)
                ids << m->valueAt(linha, QStringLiteral("ID_NOTA_FISCAL")).toString();
        (void)q;
        return ids;
    }
};

// The fixture's login stores 'M' as company 1's MENSAGEIRO, and that value leads the factory to
// this window.
TEST_F(TelaGerenciadorTest, FabricaAbreEsteGerenciadorParaMensageiroM)
{
    const std::shared_ptr<IImplementsEdoc> tela = CriaTelaEdoc(0, 1);
    EXPECT_NE(dynamic_cast<TF_eDoc*>(tela.get()), nullptr);
    // F_eDoc owns nothing: it finds the window only as long as tela, or another owner, keeps it
    // alive.
    EXPECT_EQ(F_eDoc.lock(), tela);
}

TEST_F(TelaGerenciadorTest, NotaInexistenteAvisaENaoAbre)
{
    Script script;
    script.expect(QStringLiteral("Nenhum documento eletrônico (Próprio) a ser gerenciado"))
        .ofType(ui::mtWarning);
    auto f = Tela();
    const TNFe r = f->gerenciarNFe(999);
    // With nothing to manage the result is blank: id 0 and no state. Callers can tell it from a
    // real NF-e by the id.
    EXPECT_EQ(r.id_nota, 0);
    EXPECT_TRUE(r.situacao.isEmpty());
    EXPECT_TRUE(script.forms().isEmpty());
}

TEST_F(TelaGerenciadorTest, NFeMostraSoSuaAbaEDevolveOEstado)
{
    Nota(10, QStringLiteral("A"), 123);
    // The protocol shown is made of two columns, so both are filled: '135' and the date give "135
    // - 11/12/2026 10:20:30".
    exec(QStringLiteral(
        "UPDATE KORDA_NFE.NOTA_FISCAL SET NUMERO_PROTOCOLO = '135', USUARIO_TRANSMISSAO = 'DEMO', "
        "DATA_AUTORIZACAO = TO_DATE('11/12/2026 10:20:30', 'DD/MM/YYYY HH24:MI:SS')"));
    Script script;
    auto f = Tela();
    script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
        EXPECT_TRUE(t.PageControl1->isTabVisible(QStringLiteral("TabSheetNFe")));
        for (const char* aba : {"TabSheetCTe", "TabSheetNFSe", "TabSheetRomaneio", "TabSheetOrdemCompra",
                                "TabSheetViagem", "TabSheetMDFe", "TabSheetDFe"})
            EXPECT_FALSE(t.PageControl1->isTabVisible(QString::fromUtf8(aba))) << aba;
        EXPECT_FALSE(ui::isShown(t.Panel4));
        EXPECT_FALSE(ui::isShown(t.GroupCancelamento));
        EXPECT_TRUE(ui::isShown(t.Panel1));
        EXPECT_FALSE(ui::isShown(t.Pnl_Impressao));
        // The address comes from the login row, which the fixture points at the loopback service.
        EXPECT_EQ(t.nucleo().ServerURL(), servico.baseUrl());
        db::Query& q = t.nucleo().Q_NFe();
        EXPECT_EQ(q.FieldByName(QStringLiteral("PROTOCOLO")).AsString(), u"135 - 11/12/2026 10:20:30");
        // Nota inserts TIPO_DOCUMENTO 1, which the query shows as an outgoing document.
        EXPECT_EQ(q.FieldByName(QStringLiteral("TIPO")).AsString(), u"Saída");
        EXPECT_EQ(q.FieldByName(QStringLiteral("VALOR_TOTAL")).DisplayFormat, u"#,0.00");
        // The answer closes the window and lets gerenciarNFe return.
        return ui::mrOk;
    });
    const TNFe r = f->gerenciarNFe(10);
    EXPECT_EQ(r.id_nota, 10);
    // The state comes back to the caller after the window has closed, together with its
    // description.
    EXPECT_EQ(r.situacao, u"A");
    EXPECT_FALSE(r.descricao_situacao.isEmpty());
    EXPECT_EQ(script.pending(), 0u);
}

// "Feito por" names who created the NF-e; an NF-e not marked visible is not
// managed.
TEST_F(TelaGerenciadorTest, NFeMostraQuemCriouENaoAbreAOculta)
{
    Nota(10, QStringLiteral("A"), 123);
    // Two different users: a field bound to the sender instead of the creator would show DEMO and
    // fail.
    exec(QStringLiteral(
        "UPDATE KORDA_NFE.NOTA_FISCAL SET USUARIO_CRIACAO = 'JOANA', USUARIO_TRANSMISSAO = 'DEMO'"));
    Script script;
    auto f = Tela();
    script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
        auto* criador = t.findChild<ui::DataEdit*>(QStringLiteral("DBEditUSUARIO_CRIACAO"));
        EXPECT_NE(criador, nullptr);
        // EXPECT_NE does not stop the callback, and an ASSERT cannot be used in a lambda that
        // returns a value, so the pointer is tested again here.
        EXPECT_EQ(criador ? criador->text() : QString(), u"JOANA");
        db::Query& q = t.nucleo().Q_NFe();
        EXPECT_EQ(q.FieldByName(QStringLiteral("SEL")).AsInteger(), 1);
        EXPECT_EQ(q.FieldByName(QStringLiteral("IS_NFCE")).AsInteger(), 0);
        EXPECT_NE(q.FindField(QStringLiteral("LINHA_DIGITAVEL")), nullptr);
        return ui::mrOk;
    });
    f->gerenciarNFe(10);
    // The same window is asked for the same NF-e again; only VISUALIZAR has changed, so the
    // refusal comes from that column.
    exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET VISUALIZAR = 0"));
    script.expect(QStringLiteral("Nenhum documento eletrônico (Próprio) a ser gerenciado"))
        .ofType(ui::mtWarning);
    EXPECT_EQ(f->gerenciarNFe(10).id_nota, 0);
    EXPECT_EQ(script.pending(), 0u);
}

// The counterpart of the authorised NF-e above, where this group stays hidden.
TEST_F(TelaGerenciadorTest, NFeCanceladaMostraOGrupoDeCancelamento)
{
    Nota(10, QStringLiteral("C"), 123);
    Script script;
    auto f = Tela();
    script.expectForm<TF_eDoc>([](TF_eDoc& t) {
        EXPECT_TRUE(ui::isShown(t.GroupCancelamento));
        return ui::mrOk;
    });
    f->gerenciarNFe(10);
}

TEST_F(TelaGerenciadorTest, EmpresaSemNFeImprimeFormularios)
{
    // Replaces the 1 the fixture stored, before the window is created. The company then prints
    // forms: the printing panel takes the place of the operations panel.
    exec(QStringLiteral("UPDATE KORDA_VEN.PARAMETROS SET UTILIZA_NFE = 0"));
    Nota(10, QStringLiteral("D"), 123);
    Script script;
    auto f = Tela();
    script.expectForm<TF_eDoc>([](TF_eDoc& t) {
        EXPECT_TRUE(ui::isShown(t.Pnl_Impressao));
        EXPECT_FALSE(ui::isShown(t.Panel1));
        EXPECT_FALSE(t.BtnCancelaFormulario->isEnabled());
        EXPECT_TRUE(t.nucleo().ServerURL().isEmpty()) << "no service for a company without NF-e";
        // Nor a service failure: no mode is asked of a service it has not.
        EXPECT_FALSE(ui::isShown(t.pnlStatusComunicacaoManager));
        EXPECT_TRUE(t.MemoMensagemFalhaComunicacao->toPlainText().trimmed().isEmpty())
            << t.MemoMensagemFalhaComunicacao->toPlainText().toStdString();
        return ui::mrOk;
    });
    f->gerenciarNFe(10);
}

TEST_F(TelaGerenciadorTest, DocumentoRecebidoAbreComoVisualizador)
{
    Nota(10, QStringLiteral("A"), 123);
    // The incoming invoice points at the NF-e through ID_NOTA_FISCAL 10, and the window is opened
    // with the NF-e's id.
    exec(QStringLiteral(
        "INSERT INTO KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, "
        "SERIE, ESPECIE, ID_NOTA_FISCAL, IMPORTADA) VALUES (700, 1, 123, '1', 'NFE', 10, 1)"));
    Script script;
    auto f = Tela();
    // The caller's name has to be set before the window opens: with it the same NF-e is shown on
    // the DFe tab as a received document.
    f->fncSetIdentificador(QStringLiteral("Ex_F_Nota_Entrada_Novo"));
    script.expectForm<TF_eDoc>([](TF_eDoc& t) {
        EXPECT_FALSE(t.PageControl1->isTabVisible(QStringLiteral("TabSheetNFe")));
        EXPECT_TRUE(t.PageControl1->isTabVisible(QStringLiteral("TabSheetDFe")));
        EXPECT_EQ(t.PageControl1->caption(QStringLiteral("TabSheetDFe")), u" NFe ");
        EXPECT_EQ(t.LblDanfeDacte->text(), u"DANFE");
        EXPECT_FALSE(t.comboModo->isEnabled());
        EXPECT_FALSE(ui::isShown(t.GroupBoxEdoc));
        EXPECT_FALSE(ui::isShown(t.LblOperacoes));
        // Each button is checked both ways: the three that only read the document must be shown,
        // and the others must be hidden.
        for (QPushButton* b : t.Panel1->findChildren<QPushButton*>())
            EXPECT_EQ(ui::isShown(b), b == t.btnPreview || b == t.btnImprime || b == t.btnExporta)
                << b->objectName().toStdString();
        return ui::mrOk;
    });
    f->gerenciarNFe(10);
    EXPECT_EQ(script.pending(), 0u);
}

// A click on the access key of the NF-e tab, or of the DFe tab, opens
// "Copiar Chave Acesso", which puts that tab's key on the clipboard.
TEST_F(TelaGerenciadorTest, CopiarChaveAcessoDasAbasNFeEDFe)
{
    const auto copia = [](TF_eDoc& t, ui::DataEdit* texto) -> QString {
        // Empties the clipboard first, so a key left by an earlier copy cannot pass for this one.
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(texto, Qt::LeftButton);
        EXPECT_TRUE(t.ppChaveAcesso->isVisible());
        EXPECT_EQ(t.ppChaveAcesso->actions().size(), 1);
        // The lambda returns a value, so no ASSERT can stop it; an empty menu returns here instead
        // of failing on first().
        if (t.ppChaveAcesso->actions().isEmpty())
            return QString();
        EXPECT_EQ(t.ppChaveAcesso->actions().first()->text(), u"Copiar Chave Acesso");
        t.ppChaveAcesso->actions().first()->trigger();
        // Triggering the action from code does not close the menu, so it is hidden by hand before
        // the next step.
        t.ppChaveAcesso->hide();
        return QGuiApplication::clipboard()->text();
    };
    Nota(10, QStringLiteral("A"), 123);
    Script script;
    {
        // The block destroys the first window before the second is created.
        auto f = Tela();
        script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
            EXPECT_EQ(t.DBText4->text(), Chave(123));
            EXPECT_EQ(copia(t, t.DBText4), Chave(123));
            return ui::mrOk;
        });
        f->gerenciarNFe(10);
    }
    // The supplier's NF-e imported into an incoming invoice, shown from the workspace.
    const QString fornecedor = QStringLiteral("35261299888777000166550010000009901000000990");
    // The supplier's key differs from the one Nota stored in NF-e 10, so the copy shows that the
    // DFe tab takes its key from the incoming invoice.
    exec(QStringLiteral("INSERT INTO KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, "
                        "NOTA_ENTRADA, SERIE, ESPECIE, ID_NOTA_FISCAL, IMPORTADA, CHAVE_ACESSO_NFE) "
                        "VALUES (700, 1, 990, '1', 'NFE', 10, 1, '%1')")
             .arg(fornecedor));
    auto f = Tela();
    f->fncSetIdentificador(QStringLiteral("Ex_F_Nota_Entrada_Novo"));
    script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
        EXPECT_TRUE(t.DBText18->isVisible());
        EXPECT_EQ(copia(t, t.DBText18), fornecedor);
        return ui::mrOk;
    });
    f->gerenciarNFe(10);
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(TelaGerenciadorTest, SemControleEnviaResolveECancelaRecusam)
{
    Nota(10, QStringLiteral("D"), 123);
    int enviados = 0;
    Script script;
    auto f = Tela();
    // The counter stands in for the real send: it would rise if the refusal let the operation
    // through.
    f->nucleo().defineOperacao(TAbaEdoc::NFe, TOperacaoEdoc::Envia, [&] { ++enviados; });
    script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
        EXPECT_TRUE(t.btnEnvia->isEnabled());
        // Set with the window already open, so the buttons are still enabled and the refusal has
        // to come from the click itself.
        t.nucleo().FSemControle = true;
        t.btnEnvia->click();
        // Resolve and cancellation are called as handlers, so they run whatever state their
        // buttons are in.
        t.btnResolveClick(nullptr);
        t.btnCancelaClick(nullptr);
        return ui::mrOk;
    });
    // The three warnings follow the order of the calls in the callback. They are listed after the
    // form but before gerenciarNFe, which raises them.
    script
        .expect(QStringLiteral(
            "Atenção! \"Não poder ser efetuado o Envio do Documento Fiscal\"! Processo sem Controle."))
        .ofType(ui::mtWarning);
    script
        .expect(QStringLiteral(
            "Atenção! \"Não poder ser efetuado o Evento de Resolver\"! Processo sem Controle."))
        .ofType(ui::mtWarning);
    script
        .expect(QStringLiteral(
            "Atenção! \"Não poder ser efetuado o Cancelamento do Documento Fiscal\"! Processo sem Controle."))
        .ofType(ui::mtWarning);
    f->gerenciarNFe(10);
    EXPECT_EQ(enviados, 0);
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(TelaGerenciadorTest, EnviaDesabilitaOsBotoesDuranteAOperacaoEReabilita)
{
    Nota(10, QStringLiteral("D"), 123);
    // Starts as true, so the test also fails if the operation is never called.
    bool habilitadoDurante = true;
    Script script;
    auto f = Tela();
    // Runs in the middle of the click and looks at two sources: a button of the window and the
    // core's own flag. Both must be off, or a second click could start another operation during
    // the first.
    f->nucleo().defineOperacao(TAbaEdoc::NFe, TOperacaoEdoc::Envia, [&] {
        habilitadoDurante = f->btnResolve->isEnabled() || f->nucleo().botaoHabilitado(TBotaoEdoc::Envia);
    });
    script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
        t.btnEnvia->click();
        EXPECT_TRUE(t.nucleo().botaoHabilitado(TBotaoEdoc::Envia));
        EXPECT_TRUE(t.btnEnvia->isEnabled());
        return ui::mrOk;
    });
    f->gerenciarNFe(10);
    EXPECT_FALSE(habilitadoDurante);
}

TEST_F(TelaGerenciadorTest, OperacoesQueNenhumTipoOfereceFicamDesabilitadas)
{
    Nota(10, QStringLiteral("A"), 123);
    Script script;
    auto f = Tela();
    script.expectForm<TF_eDoc>([](TF_eDoc& t) {
        // The MDF-e's closing is no operation of the NF-e kind.
        EXPECT_FALSE(t.btnEncerra->isEnabled());
        // The NF-e kind offers its send, resolve, cancellation, voiding, print, preview and documents.
        EXPECT_TRUE(t.btnDocumentos->isEnabled());
        // The NF-e is in state A and yet send and resolve are enabled: the buttons follow what the
        // document kind offers, and the state is judged after the click.
        EXPECT_TRUE(t.btnEnvia->isEnabled());
        EXPECT_TRUE(t.btnCancela->isEnabled());
        EXPECT_TRUE(t.btnInutiliza->isEnabled());
        EXPECT_TRUE(t.btnResolve->isEnabled());
        EXPECT_TRUE(t.btnImprime->isEnabled());
        EXPECT_TRUE(t.btnPreview->isEnabled());
        return ui::mrOk;
    });
    f->gerenciarNFe(10);
}

class RomaneioGerenciadorTest : public TelaGerenciadorTest {
protected:
    // n invoices of load list 77, numbered 1..n; the first `pendentes` in state P.
    void Romaneio(int n, int pendentes)
    {
        // One transaction for the whole list spares a commit for each of up to 120 inserts.
        banco->StartTransaction();
        for (int i = 1; i <= n; ++i) {
            // Ids follow the numbers: invoice 7 is NF-e 1007, which lets the tests read the number
            // from the id ticked.
            Nota(1000 + i, i <= pendentes ? QStringLiteral("P") : QStringLiteral("A"), i);
            NotaRomaneio(5000 + i, 1000 + i, 77);
        }
        banco->Commit();
        // Puts load list 77 under key 14, where gerenciarRomaneio looks for the lists to open. It
        // must be there before that call.
        InsereClausulaIn(14, rtl::Variant(77));
    }
};

TEST_F(RomaneioGerenciadorTest, SessentaNotasSimSelecionaAsCinquentaPrimeiras)
{
    Romaneio(60, 55);
    Script script;
    auto f = Tela();
    script.expectForm<TF_eDoc>([](TF_eDoc& t) {
        EXPECT_TRUE(t.PageControl1->isTabVisible(QStringLiteral("TabSheetRomaneio")));
        EXPECT_FALSE(t.PageControl1->isTabVisible(QStringLiteral("TabSheetNFe")));
        EXPECT_TRUE(ui::isShown(t.Panel4));
        EXPECT_TRUE(ui::isShown(t.btnExportaRomaneioExcel));
        // Of the 60 invoices the first 55 are in P; the 5 authorised ones come without a tick.
        EXPECT_EQ(Marcadas(t).size(), 55) << "P and D come ticked";
        t.b_SelecionarTodos->click();
        const QStringList marcadas = Marcadas(t);
        // The limit also removes ticks: 1051 to 1055 came ticked and must be clear after the
        // button, leaving 1001 to 1050.
        EXPECT_EQ(marcadas.size(), 50);
        EXPECT_EQ(marcadas.first(), u"1001");
        EXPECT_EQ(marcadas.last(), u"1050");
        t.b_DesmarcarTodos->click();
        EXPECT_TRUE(Marcadas(t).isEmpty());
        return ui::mrOk;
    });
    // Asked by the select-all button, because 60 rows are more than 50.
    script.expect(QStringLiteral("Deseja selecionar apenas as 50 primeiras NFe´s ?"))
        .withTitle(QStringLiteral("Atenção"))
        .answer(ui::mrYes);
    f->gerenciarRomaneio();
    EXPECT_EQ(script.pending(), 0u);
    // Closing removes the list from the table, so the next opening does not find load list 77
    // again.
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KORDA.CLAUSULA_IN WHERE CHAVE = 14")), u"0");
    EXPECT_FALSE(f->nucleo().Q_Romaneio().Active());
}

TEST_F(RomaneioGerenciadorTest, NaoSelecionaTodasAsSessenta)
{
    // None is pending, so no row comes ticked and the 60 counted below are the button's work.
    Romaneio(60, 0);
    Script script;
    auto f = Tela();
    script.expectForm<TF_eDoc>([](TF_eDoc& t) {
        t.b_SelecionarTodos->click();
        EXPECT_EQ(Marcadas(t).size(), 60);
        return ui::mrOk;
    });
    // "No" drops the limit and does not cancel the selection.
    script.expect(QStringLiteral("Deseja selecionar apenas as 50 primeiras NFe´s ?")).answer(ui::mrNo);
    f->gerenciarRomaneio();
}

TEST_F(RomaneioGerenciadorTest, SelecaoSegueAOrdemDaGrade)
{
    Romaneio(60, 0);
    Script script;
    auto f = Tela();
    script.expectForm<TF_eDoc>([](TF_eDoc& t) {
        // Newest number first: the 50 ticked are 60 down to 11.
        t.DBTVRomaneio->model()->sort(5, Qt::DescendingOrder);
        t.b_SelecionarTodos->click();
        const QStringList marcadas = Marcadas(t);
        // With number 60 on top, the 50th row is number 11 and the 51st is number 10, which is why
        // 1060 is ticked and 1010 is not.
        EXPECT_EQ(marcadas.size(), 50);
        EXPECT_TRUE(marcadas.contains(QStringLiteral("1060")));
        EXPECT_FALSE(marcadas.contains(QStringLiteral("1010")));
        return ui::mrOk;
    });
    script.expect(QStringLiteral("Deseja selecionar apenas as 50 primeiras NFe´s ?")).answer(ui::mrYes);
    f->gerenciarRomaneio();
}

TEST_F(RomaneioGerenciadorTest, InverterAchaCadaNotaPeloId)
{
    // Number 5 in series 1 and in series 2: each row keeps its own mark.
    Nota(1, QStringLiteral("P"), 5, QStringLiteral("1"));
    Nota(2, QStringLiteral("A"), 5, QStringLiteral("2"));
    NotaRomaneio(1, 1, 77);
    NotaRomaneio(2, 2, 77);
    InsereClausulaIn(14, rtl::Variant(77));
    Script script;
    auto f = Tela();
    script.expectForm<TF_eDoc>([](TF_eDoc& t) {
        EXPECT_EQ(Marcadas(t), QStringList{QStringLiteral("1")});
        // Found by number alone, both rows would lead to the first of them; with the id the tick
        // moves from NF-e 1 to NF-e 2.
        t.b_InverterSelecao->click();
        EXPECT_EQ(Marcadas(t), QStringList{QStringLiteral("2")});
        return ui::mrOk;
    });
    f->gerenciarRomaneio();
}

TEST_F(RomaneioGerenciadorTest, SemNotasNaoAbreELimpaALista)
{
    // Load list 77 is chosen but has no invoice.
    InsereClausulaIn(14, rtl::Variant(77));
    Script script;
    auto f = Tela();
    f->gerenciarRomaneio();
    EXPECT_TRUE(script.forms().isEmpty());
    // The chosen list is removed even though no window was opened, so it cannot leak into the next
    // call.
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KORDA.CLAUSULA_IN WHERE CHAVE = 14")), u"0");
}

TEST_F(RomaneioGerenciadorTest, DataDeFaturamentoConfereAsNotasEmEmissaoNormal)
{
    Romaneio(2, 2);
    // The billing date is 09/12/2026, while Nota dates each invoice 10/12/2026: one day later is
    // enough for the refusal.
    exec(QStringLiteral(
        "INSERT INTO KORDA_FIS.CONTROLE_DATA_FATURAMENTO (CODIGO_EMPRESA, DATA_FATURAMENTO, SITUACAO) "
        "VALUES (1, TO_DATE('09/12/2026', 'DD/MM/YYYY'), 'A')"));
    int enviados = 0;
    Script script;
    auto f = Tela();
    // Turns the date control on for company 1 in this window, before it opens.
    f->parametroControleDataFaturamento(1, QStringLiteral("09/12/2026"), 1);
    f->nucleo().defineOperacao(TAbaEdoc::Romaneio, TOperacaoEdoc::Envia, [&] { ++enviados; });
    script.expectForm<TF_eDoc>([](TF_eDoc& t) {
        t.btnEnvia->click();
        return ui::mrOk;
    });
    script.expect(QStringLiteral("A Data Movimento 10/12/2026 maior que a Data do Faturamento 09/12/2026"))
        .ofType(ui::mtError);
    f->gerenciarRomaneio();
    // The dates are compared before the operation starts, so the send is not called.
    EXPECT_EQ(enviados, 0);
}

// The load list's grid: its columns in order (the id kept hidden), the
// money and the gross weight formatted as the other grids.
TEST_F(RomaneioGerenciadorTest, GradeComAsColunasDoRomaneio)
{
    Romaneio(1, 0);
    // The weight gets the same 1234.5 as the invoice's total, so the two columns differ only in
    // format: three decimals for the weight, two for the money.
    exec(QStringLiteral("UPDATE KORDA_MAT.NOTA_SAIDA SET PESO_BRUTO = 1234.5"));
    Script script;
    auto f = Tela();
    script.expectForm<TF_eDoc>([](TF_eDoc& t) {
        ui::DatasetModel* m = t.DBTVRomaneio->model();
        QStringList visiveis;
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->column(c).Visible)
                visiveis << m->caption(c);
        // mid(1) leaves the caption of the first visible column out of the comparison.
        EXPECT_EQ(visiveis.mid(1).join(u'|'),
                  u"Mod|Esp|Série|Documento|Romaneio|Situação|Modo|Pedido|Reentrega|Destinatário|"
                  u"Razão Social|Emissão|Movimento|Valor Total|Esp. Cob|Banco|Categoria|"
                  u"Usuário Criação|Chave de Acesso|Peso Bruto|Transportadora");
        EXPECT_EQ(m->text(0, m->columnOf(QStringLiteral("PESO_BRUTO"))), u"1.234,500");
        EXPECT_EQ(m->text(0, m->columnOf(QStringLiteral("VALOR_TOTAL"))), u"1.234,50");
        return ui::mrOk;
    });
    f->gerenciarRomaneio();
    EXPECT_EQ(script.pending(), 0u);
}

// After the clerk sent from the load-list window, closing it leaves no query
// of the window open: the list and the selection sent.
TEST_F(RomaneioGerenciadorTest, AoSairFechaTodasAsConsultasDaTela)
{
    Romaneio(2, 2);
    Script script;
    auto f = Tela();
    // In place of a send, the operation only opens the query of the selected NF-es, which is what
    // has to be closed later.
    f->nucleo().defineOperacao(TAbaEdoc::Romaneio, TOperacaoEdoc::Envia, [&] { f->selecionarNFe(); });
    script.expectForm<TF_eDoc>([](TF_eDoc& t) {
        t.btnEnvia->click();
        // Shows that the query was open, so finding it inactive below proves that leaving the
        // window closed it.
        EXPECT_TRUE(t.nucleo().Q_NFeSelecionada().Active());
        return ui::mrOk;
    });
    f->gerenciarRomaneio();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_FALSE(f->nucleo().Q_Romaneio().Active());
    EXPECT_FALSE(f->nucleo().Q_NFeSelecionada().Active());
}

TEST_F(TelaGerenciadorTest, LogColoreENegritaForaDoPreto)
{
    auto f = Tela();
    // exibirLog works on a window that was never shown, so no form is scripted here.
    f->exibirLog(QStringLiteral("andando"), Qt::black);
    f->exibirLog(QStringLiteral("falhou"), Qt::red);
    ASSERT_EQ(f->nucleo().log().size(), 2u);
    // Black is the running text; another colour marks a result and is written in bold.
    EXPECT_FALSE(f->nucleo().log()[0].negrito);
    EXPECT_TRUE(f->nucleo().log()[1].negrito);
    EXPECT_EQ(f->RichProgresso().toPlainText(), u"andando\nfalhou");
    ui::CloseAction a = ui::CloseAction::caHide;
    // Called directly, since the window was never opened. Closing empties the progress text, so
    // the next document starts on a blank one.
    f->FormClose(nullptr, a);
    EXPECT_TRUE(f->RichProgresso().toPlainText().isEmpty());
}

TEST_F(TelaGerenciadorTest, Pais5860MostraCadaLinhaNumaCaixa)
{
    // Written before the window is created, so that it finds the country code in place.
    exec(QStringLiteral("INSERT INTO KORDA.CONFIG_KORDA (CODIGO_PAIS_EMPRESA) VALUES (5860)"));
    Script script;
    script
        .expect(
            QStringLiteral("Ocorreu um erro ao tentar executar o processo solicitado. Segue abaixo o erro "
                           "retornado.\nfalhou"))
        .ofType(ui::mtWarning);
    auto f = Tela();
    f->exibirLog(QStringLiteral("falhou"), Qt::red);
    // An empty line raises no box: the script expects a single dialog, and this call must not ask
    // for a second.
    f->exibirLog(QString(), Qt::green);
    EXPECT_EQ(script.pending(), 0u);
}

// The printer rule on the user's road: ticking the box names the stored
// printer; the list's first entry (the service's own default) names none;
// with no printer in the company's list the stored one is named.
TEST_F(TelaGerenciadorTest, ImpressoraSoQuandoMarcadoENaoAPrimeira)
{
    // The preferences are found by way of the session user: DEMO leads to the employee 'demo', the
    // employee to entity 50, and that entity to the row inserted below. The two spellings of the
    // user name differ in case.
    exec(QStringLiteral("INSERT INTO KORDA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME, USERNAME) "
                        "VALUES (1, 50, 'DEMO', 'demo')"));
    exec(QStringLiteral("INSERT INTO KORDA.USUARIO_PREFERENCIAS (ID_USUARIO_PREFERENCIAS, "
                        "UTILIZA_IMPRESSAO_EDOC, IMPRESSORA, ID_ENTIDADE) VALUES (7, 0, 'P2', 50)"));
    Nota(10, QStringLiteral("A"), 123);
    // Runs once with two printers in the company's list and once with none.
    for (const QString& impressoras : {QStringLiteral("P1;P2"), QString()}) {
        exec(QStringLiteral("UPDATE KORDA_NFE.PARAMETROS SET IMPRESSORAS_EDOC = '%1'").arg(impressoras));
        // The close stores what the window chose: each case starts from the same row.
        exec(QStringLiteral(
            "UPDATE KORDA.USUARIO_PREFERENCIAS SET UTILIZA_IMPRESSAO_EDOC = 0, IMPRESSORA = 'P2'"));
        Script script;
        auto f = Tela();
        script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
            EXPECT_TRUE(t.impressoraSelecionada().isEmpty()) << "box not ticked";
            t.CheckUtilizaImpressaoEdoc->click();
            // P2 comes from the user's row, so it is named even when the company's list is empty.
            EXPECT_EQ(t.impressoraSelecionada(), u"P2");
            if (!impressoras.isEmpty()) {
                t.ComboBoxImpressoras->setCurrentIndex(0);
                // Qt emits activated only for a choice the user makes, not for setCurrentIndex, so
                // the signal is sent by hand to reach the window's handler.
                Q_EMIT t.ComboBoxImpressoras->activated(0);
                EXPECT_TRUE(t.impressoraSelecionada().isEmpty());
            }
            return ui::mrOk;
        });
        f->gerenciarNFe(10);
        EXPECT_EQ(script.pending(), 0u);
    }
}

TEST_F(TelaGerenciadorTest, DadosDoCancelamentoGuardados)
{
    // The call only files its arguments in DadosCancelamentoEdoc; no window is shown and no
    // request is made.
    auto f = Tela();
    f->dadosCancelamento(QStringLiteral("just"), QStringLiteral("motivo"), 1, 2, 3, true);
    EXPECT_EQ(DadosCancelamentoEdoc.justificativa, u"just");
    EXPECT_EQ(DadosCancelamentoEdoc.motivo, u"motivo");
    EXPECT_EQ(DadosCancelamentoEdoc.reimprime, 1);
    EXPECT_EQ(DadosCancelamentoEdoc.id_recepcao_produto, 2);
    EXPECT_EQ(DadosCancelamentoEdoc.sequencial_pedido_destino, 3);
    EXPECT_TRUE(DadosCancelamentoEdoc.cancelamento_nota);
    // The record is global and outlives the window, so it is emptied for the tests that follow.
    DadosCancelamentoEdoc = {};
}

// The boleto e-mail writes its configuration gaps in the open manager's log
// (red), and without a manager asks the warning dialog.
TEST_F(TelaGerenciadorTest, AvisoDoEmailDeBoletoVaiParaOLogDoGerenciador)
{
    // The company's finance row is replaced by one that asks for the boleto e-mail but configures
    // nothing more, which gives the warning something to report.
    exec(QStringLiteral("DELETE FROM KORDA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = 1"));
    exec(QStringLiteral(
        "INSERT INTO KORDA_FIN.PARAMETROS (CODIGO_EMPRESA, ENVIAR_EMAIL_BOLETO) VALUES (1, 1)"));
    exec(QStringLiteral("INSERT INTO KORDA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA) "
                        "VALUES (700, 1)"));
    const QString aviso = QStringLiteral("Esta empresa não está com parâmetros de Notificação configurados.");
    {
        // The window lives as long as this block. While it does, the warning finds it and goes to
        // its log, with no dialog raised.
        const std::shared_ptr<IImplementsEdoc> tela = CriaTelaEdoc(0, 1);
        auto* f = dynamic_cast<TF_eDoc*>(tela.get());
        ASSERT_NE(f, nullptr);
        TBoletosGravados boletos;
        EXPECT_TRUE(boletos.GerarNotificacaoEnvioBoleto(700, true));
        ASSERT_FALSE(f->nucleo().log().empty());
        EXPECT_EQ(f->nucleo().log().back().texto, aviso);
        EXPECT_EQ(f->nucleo().log().back().cor, QColor(Qt::red));
    }
    Script script;
    // The window is gone by now, so the same call has to raise a dialog, with "ATENÇÃO! " put
    // before the text.
    script.expect(QStringLiteral("ATENÇÃO! ") + aviso).ofType(ui::mtWarning);
    TBoletosGravados boletos;
    // The result is true on both roads: the missing configuration is reported but does not make
    // the call fail.
    EXPECT_TRUE(boletos.GerarNotificacaoEnvioBoleto(700, true));
    EXPECT_EQ(script.pending(), 0u);
}

} // namespace
