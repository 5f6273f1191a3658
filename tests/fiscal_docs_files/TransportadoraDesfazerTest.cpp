/*
 * Covers the e-mails to carriers and the undoing of a load list's invoicing, with a few
 * neighbouring cases of the expedition file and the freight letters. TransportadoraTest adds a
 * carrier, its template and load list 9000, and reads the queued messages in order. DesfazerTest
 * opens load list 9100 on the screen, clicks "Desfazer" under a dialog script, and compares the
 * recorded routine calls with the invoices and ICMS-ST control rows that remain. Its helpers
 * change rows before the click, so the list has to be opened again wherever the screen must see
 * the change.
 */
#include "ExpedicaoFixture.h"

#include "module/edoc_manager/after_invoicing/U_eDoc_EmailTransportadora.h"
#include "module/edoc_manager/after_invoicing/U_eDoc_GanchosFaturamento.h"
#include "module/framework/U_Erro.h"
#include "platform/ui/testing/DialogScript.h"

#include <QPushButton>

namespace {

using Script = ui::testing::DialogScript;

// Carrier 5 (entity 60, two addresses) takes load list 9000 and is marked
// for the e-mails; its template is 40.
class TransportadoraTest : public ExpedicaoTest {
protected:
    void SetUp() override
    {
        ExpedicaoTest::SetUp();
        // This company address is the sender of the carrier's e-mails, unlike the expedition file,
        // which uses the sender of its process.
        exec(QStringLiteral("UPDATE KORDA_FIS.EMPRESA SET MAIL_FATURAMENTO_SAIDA = 'fat@matriz.com.br'"));
        exec(QStringLiteral(
            "INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME) VALUES (60, 600, "
            "'TRANSPORTES')"));
        exec(QStringLiteral(
            "INSERT INTO KORDA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
            "VALUES (11, 60, 'FA', 'a@transp.com.br')"));
        // Of another type than the first address, and still a recipient: the carrier's e-mails go
        // to both.
        exec(QStringLiteral(
            "INSERT INTO KORDA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
            "VALUES (12, 60, 'CO', 'b@transp.com.br')"));
        exec(QStringLiteral(
            "INSERT INTO KORDA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE, "
            "ENVIAR_EMAIL_TRANSPORTADORA, ID_AUTO_TEXTO) VALUES (5, 'TRANSPORTES', 60, 1, 40)"));
        // The placeholders mix upper and lower case, and the last one is replaced by the block of
        // invoices.
        exec(QStringLiteral(
            "INSERT INTO KORDA.AUTO_TEXTO (ID_AUTO_TEXTO, ID_PROCESSO_NOTIFICACAO, ASSUNTO, MENSAGEM) "
            "VALUES (40, 3, 'Romaneio <SEQUENCIAL_ROMANEIO> placa <Placa_Veiculo>', "
            "'<razao_social_empresa> para <RAZAO_SOCIAL_TRANSPORTADORA>:\n<lista_dados_notas>')"));
        exec(QStringLiteral("INSERT INTO KORDA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, "
                            "SEQUENCIAL_TRANSPORTADORA, PLACA_VEICULO) VALUES (9000, 1, 5, 'ABC1D23')"));
    }
    QStringList Mensagens()
    {
        db::Query q(banco.get());
        // In queue order, so the indexes in the tests tell both group and address.
        q.SQL.SetText(QStringLiteral("SELECT MENSAGEM FROM KORDA.NOTIFICACAO ORDER BY ID_NOTIFICACAO"));
        q.Open();
        QStringList r;
        for (; !q.Eof(); q.Next())
            r << q.Fields(0).AsString();
        return r;
    }
};

TEST_F(TransportadoraTest, VinteETresNotasDeUmaCargaSaoTresEmailsPorEndereco)
{
    // Orders 701 to 723 with invoice numbers 101 to 123, all on load list 9000.
    for (int i = 0; i < 23; ++i)
        Venda(701 + i, QStringLiteral("A"), 9000);
    // Only the first invoice is selected: the whole load is listed.
    exec(QStringLiteral("DELETE FROM KORDA.CLAUSULA_IN WHERE CHAVE = 1 AND NUMERO <> 701"));
    exec(QStringLiteral(
        "UPDATE KORDA_NFE.NOTA_FISCAL SET DATA_EMISSAO = TO_DATE('10/12/2026', 'DD/MM/YYYY')"));
    exec(QStringLiteral("UPDATE KORDA_MAT.NOTA_SAIDA SET PESO_BRUTO = 1250.5, VALOR_TOTAL = 1234.5"));
    tela->EnviarEmailTransportadora(Selecao());
    const QStringList m = Mensagens();
    ASSERT_EQ(m.size(), 6);
    const auto notas = [](const QString& t) { return int(t.count(QStringLiteral("     Nota: "))); };
    // 23 invoices are split into groups of 10, 10 and 3. A group is queued for both addresses
    // before the next one starts, which gives the pairs.
    EXPECT_EQ((QList<int>{notas(m[0]), notas(m[1]), notas(m[2]), notas(m[3]), notas(m[4]), notas(m[5])}),
              (QList<int>{10, 10, 10, 10, 3, 3}));
    // Each group but the last announces a continuation; indexes 0, 2 and 4 are the first address's
    // copies of the three groups.
    EXPECT_TRUE(m[0].endsWith(u"CONTINUE..."));
    EXPECT_TRUE(m[2].endsWith(u"CONTINUE..."));
    EXPECT_FALSE(m[4].endsWith(u"CONTINUE..."));
    // The numbers take a decimal comma without filled places, 1250,5 and 1234,5, and a blank line
    // separates two invoices.
    EXPECT_TRUE(m[0].startsWith(
        QStringLiteral("MATRIZ para TRANSPORTES:\n     Pedido: 701\r\n     Nota: 101\r\n"
                       "     Data: 10/12/2026\r\n     Chave de Acesso: ") +
        Chave(101) +
        QStringLiteral("\r\n     Peso Bruto: 1250,5 Kg \r\n     Valor Total: R$ 1234,5\r\n\r\n"
                       "     Pedido: 702\r\n")))
        << m[0].left(200).toStdString();
    EXPECT_EQ(Valor(QStringLiteral(
                  "SELECT ASSUNTO || '|' || REMETENTE || '|' || DESTINATARIO || '|' || TIPO || '|' || "
                  "ID_PROCESSO_NOTIFICACAO || '|' || TABELA FROM KORDA.NOTIFICACAO WHERE ROWNUM = 1")),
              u"Romaneio 9000 placa ABC1D23|fat@matriz.com.br|a@transp.com.br|E|3|KORDA_NFE.NOTA_FISCAL");
    // Each notification's key is an invoice of its own group.
    EXPECT_EQ(Valor(QStringLiteral("SELECT LISTAGG(CHAVE, ',') WITHIN GROUP (ORDER BY ID_NOTIFICACAO) FROM "
                                   "KORDA.NOTIFICACAO")),
              u"701,701,711,711,721,721");
    // The log has one line per group, not per address: three lines for six e-mails.
    EXPECT_EQ(Linhas(),
              (QStringList{QStringLiteral("Enviando e-mail para Transportadora ..."),
                           QStringLiteral("E-mail do Romaneio (9000) enviado para Transportadora (5)."),
                           QStringLiteral("E-mail do Romaneio (9000) enviado para Transportadora (5)."),
                           QStringLiteral("E-mail do Romaneio (9000) enviado para Transportadora (5)."),
                           QStringLiteral("Envio de email para Transportadora finalizado.")}));
}

TEST_F(TransportadoraTest, SemModeloUmaLinhaPorGrupoESemAutorizadasNada)
{
    // The carrier is still marked and still names template 40, which is gone.
    exec(QStringLiteral("DELETE FROM KORDA.AUTO_TEXTO WHERE ID_AUTO_TEXTO = 40"));
    Venda(701, QStringLiteral("A"), 9000);
    tela->EnviarEmailTransportadora(Selecao());
    EXPECT_TRUE(Linhas().contains(QStringLiteral("Texto de E-mail da Transportadora (5) não configurado!")));
    EXPECT_TRUE(Mensagens().isEmpty());
    nucleo().limpaLog();
    // With no authorised invoice left, the run ends before even its opening line is logged.
    exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET SITUACAO = 'D'"));
    tela->EnviarEmailTransportadora(Selecao());
    EXPECT_TRUE(Linhas().isEmpty());
}

// The carrier's files are named after the stored keys: a key that is not an
// access key ("../" or an absolute path) names no file; the e-mail still
// lists the invoice and says why its files are missing.
TEST_F(TransportadoraTest, ChaveGuardadaQueNaoEChaveNaoNomeiaArquivo)
{
    Venda(701, QStringLiteral("A"), 9000);
    Venda(702, QStringLiteral("A"), 9000);
    Venda(703, QStringLiteral("A"), 9000);
    // Neither stored value is an access key; 701 keeps a valid one for comparison.
    exec(QStringLiteral(
        "UPDATE KORDA_NFE.NOTA_FISCAL SET CHAVE_ACESSO = '../fora/evil' WHERE ID_NOTA_FISCAL = 702"));
    exec(QStringLiteral(
        "UPDATE KORDA_NFE.NOTA_FISCAL SET CHAVE_ACESSO = '/tmp/evil' WHERE ID_NOTA_FISCAL = 703"));
    // Built directly instead of through the screen, so that the test can supply the callback for
    // the attachments and record which keys it is asked for.
    TEmailTransportadora email(nucleo());
    QList<QStringList> pedidos;
    email.anexos = [&](const QStringList& chaves) {
        pedidos << chaves;
        return QList<TAnexoEmailTransportadora>{};
    };
    email.EnviarEmailTransportadora(Selecao());
    // One request with one key: the two other keys are sorted out before the callback sees them,
    // and the two addresses share the same request.
    EXPECT_EQ(pedidos, QList<QStringList>{QStringList{Chave(101)}});
    EXPECT_EQ(
        Cor(*tela, QStringLiteral("A chave de acesso da Nota 102 não é válida: seu XML e seu DANFE não foram "
                                  "anexados.")),
        QColor(Qt::red));
    EXPECT_TRUE(Linhas().contains(QStringLiteral(
        "A chave de acesso da Nota 103 não é válida: seu XML e seu DANFE não foram anexados.")));
    // One message per address. Invoice 102 is still listed, as only its files are left out.
    ASSERT_EQ(Mensagens().size(), 2);
    EXPECT_TRUE(Mensagens()[0].contains(u"     Nota: 102\r\n"));
}

// The expedition file goes to the customer for every invoice sent, also for
// one issued in contingency and still processing (FS-DA).
TEST_F(ExpedicaoTest, NotaEmContingenciaTambemRecebeOArquivo)
{
    // State 'P' instead of the 'A' used elsewhere; together with FORMA_EMISSAO 5 set below, it
    // makes the contingency case.
    Venda(661, QStringLiteral("P"));
    exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET FORMA_EMISSAO = 5 WHERE ID_NOTA_FISCAL = 661"));
    Caixa(1, 661, 1, 12.5);
    Layout(QStringLiteral("I"), {{QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("XXXX")},
                                 {QStringLiteral("PESO"), QStringLiteral("990,0")}});
    Envia();
    EXPECT_EQ(Anexos(), QStringList{QStringLiteral("FR01|12,5\r\n")});
}

TEST_F(TransportadoraTest, TransportadoraNaoMarcadaNaoRecebe)
{
    exec(QStringLiteral("UPDATE KORDA_VEN.TRANSPORTADORA SET ENVIAR_EMAIL_TRANSPORTADORA = 0"));
    Venda(701, QStringLiteral("A"), 9000);
    tela->EnviarEmailTransportadora(Selecao());
    EXPECT_TRUE(Mensagens().isEmpty());
    // The empty log shows that an unmarked carrier is passed over without a message, not reported
    // as a failure.
    EXPECT_TRUE(Linhas().isEmpty());
}

// Load list 9100 with orders 801 and 802 (outgoing invoices 801, 802 in
// typing), shown on the load-list tab with both marked. Entry 50 brought 10
// units of material 100 with ICMS-ST withheld; invoice 801 used 4, invoice
// 900 of another load 3.
class DesfazerTest : public ExpedicaoTest {
protected:
    void SetUp() override
    {
        ExpedicaoTest::SetUp();
        Venda(801, QStringLiteral("D"), 9100);
        Venda(802, QStringLiteral("D"), 9100);
        exec(QStringLiteral("INSERT INTO KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA) VALUES (50)"));
        exec(QStringLiteral(
            "INSERT INTO KORDA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
            "CODIGO_MATERIAL, QUANTIDADE) VALUES (500, 50, 100, 10)"));
        Controle(1, 801, 4);
        Controle(2, 900, 3);
        // Together with the rows above, 4 + 3 + 2 = 9 of the entry's 10 units are used.
        Controle(3, 802, 2);
        // Nothing the sales put in key list 1 may count as selected; the selection has to come
        // from the ticks on the load list.
        exec(QStringLiteral("DELETE FROM KORDA.CLAUSULA_IN WHERE CHAVE = 1"));
        // The number must be in key list 14 before abreRomaneio reads the load list.
        InsereClausulaIn(14, rtl::Variant(9100));
        nucleo().mostraSomente(TAbaEdoc::Romaneio);
        ASSERT_TRUE(nucleo().abreRomaneio());
    }
    void Controle(int id, int saida, double unidades)
    {
        exec(QStringLiteral(
                 "INSERT INTO KORDA_VEN.CONTROLE_ICMSST_RETIDO (ID_CONTROLE_ICMSST_RETIDO, "
                 "SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, SEQUENCIAL_NOTA_SAIDA, UNIDADES_UTILIZADAS) "
                 "VALUES (%1, 50, 100, %2, %3)")
                 .arg(id)
                 .arg(saida)
                 .arg(unidades));
    }
    QString Restantes()
    {
        // Gives an empty text once no outgoing invoice is left.
        return Valor(
            QStringLiteral("SELECT LISTAGG(SEQUENCIAL_NOTA_SAIDA, ',') WITHIN GROUP (ORDER BY 1) FROM "
                           "KORDA_MAT.NOTA_SAIDA"));
    }
    QString Controles()
    {
        // Units available are NULL until they are worked out. NVL shows that as -1, which tells an
        // untouched row from one with 0 units.
        return Valor(QStringLiteral(
            "SELECT LISTAGG(ID_CONTROLE_ICMSST_RETIDO || ':' || NVL(UNIDADES_DISPONIVEIS, -1), "
            "',') WITHIN GROUP (ORDER BY ID_CONTROLE_ICMSST_RETIDO) FROM "
            "KORDA_VEN.CONTROLE_ICMSST_RETIDO"));
    }
    sqlite3* handle() { return static_cast<sqlite3*>(banco->Handle()); }
    // The redelivery of the order on load list 9100 was worked out: it goes
    // out again on the list.
    void EntregaFechada(int pedido)
    {
        // 'F' marks the delivery control as closed. The order number doubles as the row's id, so
        // call this once per order.
        exec(QStringLiteral("INSERT INTO KORDA_VEN.CONTROLE_ENTREGA (ID_CONTROLE_ENTREGA, SEQUENCIAL_PEDIDO, "
                            "SEQUENCIAL_ROMANEIO, SITUACAO) VALUES (%1, %1, 9100, 'F')")
                 .arg(pedido));
    }
    // "Desfazer" confirmed: both orders of the load list undone, in order.
    void DesfazOsDois()
    {
        Script script;
        script.expect(QStringLiteral("Deseja desfazer o faturamento da(s) nota(s) selecionada(s)?"))
            .answer(ui::mrYes);
        script.expect(QStringLiteral("Processamento Concluído!")).ofType(ui::mtInformation);
        tela->btnDesfazer->click();
        EXPECT_EQ(script.pending(), 0u);
        // The whole call record is compared, so a repeated call or a changed order would fail as
        // well.
        EXPECT_EQ(hostdb::expedicaoCalls(handle()),
                  (QStringList{QStringLiteral("DESFAZER_FATURAMENTO 9100 801"),
                               QStringLiteral("DESFAZER_FATURAMENTO 9100 802")}));
    }
    // The load list reopened with the invoice's tick set.
    void Marca(int nota, int sel)
    {
        // Opened again first, so that rows changed by SQL in the test are seen before the tick is
        // set. A failing ASSERT leaves just this helper, not the test that called it.
        ASSERT_TRUE(nucleo().abreRomaneio());
        db::Query& r = nucleo().Q_Romaneio();
        ASSERT_TRUE(r.Locate(QStringLiteral("ID_NOTA_FISCAL"), {rtl::Variant(nota)}));
        r.Edit();
        r.FieldByName(QStringLiteral("SEL")).SetValue(rtl::Variant(sel));
        r.Post();
    }
};

TEST_F(DesfazerTest, CadaPedidoDesfeitoDevolveAsUnidadesDoICMSST)
{
    DesfazOsDois();
    // Both outgoing invoices are gone, and control rows 1 and 3 go with them.
    EXPECT_EQ(Restantes(), QString());
    // Invoice 900 keeps its rows, with the entry's 10 - 3 units available.
    EXPECT_EQ(Controles(), u"2:7");
}

TEST_F(DesfazerTest, FalhaNoSegundoPedidoDeixaOPrimeiroDesfeitoEOSegundoInteiro)
{
    // The routine will fail for order 802 only, after 801 has been undone.
    hostdb::failDesfazerFaturamento(handle(), 802, QStringLiteral("Pedido com título baixado"));
    Script script;
    script.expect(QStringLiteral("Deseja desfazer o faturamento da(s) nota(s) selecionada(s)?"))
        .answer(ui::mrYes);
    QString mensagem;
    // The error reaches the user through the error form. Its technical text is copied out here
    // because the form is only at hand while it is shown.
    script.expectForm<TF_Erro>([&mensagem](TF_Erro& e) {
        mensagem = e.sMensagemTecnica;
        return ui::mrOk;
    });
    tela->btnDesfazer->click();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(mensagem.contains(u"ORA-20110: Pedido com título baixado")) << mensagem.toStdString();
    EXPECT_EQ(Restantes(), u"802");
    // Row 1 left with invoice 801. Row 2 shows 10 - 3 - 2 = 5 units, as the 2 of invoice 802 are
    // still used, and row 3 stays as it was.
    EXPECT_EQ(Controles(), u"2:5,3:-1");
    // The send button must be usable again after a failure too.
    EXPECT_TRUE(nucleo().botaoHabilitado(TBotaoEdoc::Envia));
}

TEST_F(DesfazerTest, ReentregaMarcadaGuardaSeuControleENaoMarcadaPergunta)
{
    exec(QStringLiteral("UPDATE KORDA_VEN.PEDIDO SET REENTREGA = 1"));
    EntregaFechada(801);
    EntregaFechada(802);
    // Read again, so that the screen knows both orders as redeliveries.
    ASSERT_TRUE(nucleo().abreRomaneio());
    {
        // Both redeliveries marked: no question; their control rows stay.
        Script script;
        script.expect(QStringLiteral("Deseja desfazer o faturamento da(s) nota(s) selecionada(s)?"))
            .answer(ui::mrYes);
        script.expect(QStringLiteral("Processamento Concluído!"));
        tela->btnDesfazer->click();
        EXPECT_EQ(script.pending(), 0u);
    }
    // All three rows remain and no units are worked out, where the same undo of ordinary orders
    // leaves "2:7".
    EXPECT_EQ(Controles(), u"1:-1,2:-1,3:-1");
}

TEST_F(DesfazerTest, ReentregaNaoMarcadaPerguntaENaoCancela)
{
    exec(QStringLiteral("UPDATE KORDA_VEN.PEDIDO SET REENTREGA = 1 WHERE SEQUENCIAL_PEDIDO = 802"));
    EntregaFechada(802);
    // Order 802 is a redelivery without a tick, which is what brings up the second question.
    Marca(802, 0);
    Script script;
    script.expect(QStringLiteral("Deseja desfazer o faturamento da(s) nota(s) selecionada(s)?"))
        .answer(ui::mrYes);
    script
        .expect(
            QStringLiteral("Atenção! Este Romaneio possui pedidos de Reentrega que não foram selecionados. "
                           "Deseja continuar?"))
        .answer(ui::mrNo);
    tela->btnDesfazer->click();
    EXPECT_EQ(script.pending(), 0u);
    // "No" to the second question stops the whole run: order 801 isn't undone either, although the
    // first question was confirmed.
    EXPECT_TRUE(hostdb::expedicaoCalls(handle()).isEmpty());
}

// An order for redelivery goes out on the load list only once its delivery
// control there is closed.
TEST_F(DesfazerTest, ReentregaSoEntraNoRomaneioComOControleFechado)
{
    exec(QStringLiteral("UPDATE KORDA_VEN.PEDIDO SET REENTREGA = 1 WHERE SEQUENCIAL_PEDIDO = 802"));
    // 'A' is a control that isn't closed yet.
    exec(QStringLiteral("INSERT INTO KORDA_VEN.CONTROLE_ENTREGA (ID_CONTROLE_ENTREGA, SEQUENCIAL_PEDIDO, "
                        "SEQUENCIAL_ROMANEIO, SITUACAO) VALUES (1, 802, 9100, 'A')"));
    // Opens the load list anew at each call, so it shows the effect of the SQL run in between.
    const auto listadas = [&] {
        EXPECT_TRUE(nucleo().abreRomaneio());
        db::Query& r = nucleo().Q_Romaneio();
        QStringList linhas;
        for (r.First(); !r.Eof(); r.Next())
            linhas << r.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsString() + u' ' +
                          r.FieldByName(QStringLiteral("REENTREGA")).AsString() + u' ' +
                          r.FieldByName(QStringLiteral("QTDE_REENTREGA")).AsString();
        return linhas;
    };
    EXPECT_EQ(listadas(), QStringList{QStringLiteral("801 Não 0")});
    exec(QStringLiteral("UPDATE KORDA_VEN.CONTROLE_ENTREGA SET SITUACAO = 'F'"));
    // Once closed, order 802 joins the list. The count of 1 appears on both rows, also on 801,
    // which is no redelivery itself.
    EXPECT_EQ(listadas(), (QStringList{QStringLiteral("801 Não 1"), QStringLiteral("802 Sim 1")}));
}

// An authorised redelivery's invoicing may be undone: the check lets the
// ticked redelivery through.
TEST_F(DesfazerTest, ReentregaAutorizadaTemOFaturamentoDesfeito)
{
    exec(QStringLiteral("UPDATE KORDA_VEN.PEDIDO SET REENTREGA = 1 WHERE SEQUENCIAL_PEDIDO = 802"));
    // Invoice 801 stays in typing, so the load list mixes an authorised redelivery with an
    // ordinary invoice.
    exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL = 802"));
    EntregaFechada(802);
    Marca(802, 1);
    // The helper's comparison of the calls is the actual check: 801 and 802 must both be undone.
    DesfazOsDois();
}

TEST_F(DesfazerTest, SemItensReclassificadosOWebhookNaoEhChamado)
{
    // Load list 9100 has no reclassified item, so the call after this one has nothing to report
    // and must return without an error.
    EXPECT_FALSE(romaneioComItensReclassificados(banco.get(), 9100));
    EXPECT_NO_THROW(enviarReclassificacaoWebhook(banco.get(), QStringLiteral("9100"), QStringLiteral("D")));
}

TEST_F(ExpedicaoTest, CartasDeFreteReimpressasComNotaDeEntradaSaoPuladas)
{
    exec(QStringLiteral(
        "INSERT INTO KORDA_FIS.CTE_CARTA_FRETE (SEQUENCIAL_CARTA_FRETE, ID_CTE) VALUES (12, 801)"));
    exec(QStringLiteral(
        "INSERT INTO KORDA_FIS.CTE_CARTA_FRETE (SEQUENCIAL_CARTA_FRETE, ID_CTE) VALUES (13, 802)"));
    // Freight letter 12 already has its entry invoice, letter 13 has none.
    exec(
        QStringLiteral("INSERT INTO KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_CARTA_FRETE) "
                       "VALUES (990, 12)"));
    db::Query impressas(banco.get());
    impressas.SQL.SetText(
        QStringLiteral("SELECT ID_CTE, SEQUENCIAL_CARTA_FRETE FROM KORDA_FIS.CTE_CARTA_FRETE"));
    impressas.Open();
    db::Query novas(banco.get());
    // The new letters are just that of CT-e 801, while the printed ones hold both.
    novas.SQL.SetText(QStringLiteral(
        "SELECT ID_CTE, SEQUENCIAL_CARTA_FRETE FROM KORDA_FIS.CTE_CARTA_FRETE WHERE ID_CTE = 801"));
    novas.Open();
    tela->geraNotaEntradaCartaFrete(novas, impressas);
    // 801 is called once, from the new letters. Among the printed ones it is skipped because
    // letter 12 has its entry invoice, and only 802 follows.
    EXPECT_EQ(hostdb::expedicaoCalls(static_cast<sqlite3*>(banco->Handle())),
              (QStringList{QStringLiteral("GERAR_NOTA_ENTRADA_CARTA_FRETE 801"),
                           QStringLiteral("GERAR_NOTA_ENTRADA_CARTA_FRETE 802")}));
    EXPECT_EQ(Valor(QStringLiteral(
                  "SELECT COUNT(*) FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_CARTA_FRETE = 13")),
              u"1");
}

} // namespace
