/*
 * Drives the load-list side of the fiscal document window through its buttons and dialogs and
 * checks what reaches the database. The first fixture builds a load list whose two orders can be
 * undone; its tests change only what decides a refusal, then look at the dialogs, the recorded
 * undo calls and the invoices left. The last test uses the base fixture and goes the other way,
 * sending a load list and checking the expedition files attached to e-mails. Dialogs are scripted
 * before the click that raises them, and the recorded calls, kept by database handle, are cleared
 * before and after each test.
 */
#include "tests/fiscal_docs_nativo_after/PosFaturamentoNativoFixture.h"

#include "hostdb/standins/ExpedicaoStandIns.h"

#include <QDir>

namespace {

using fakes::FakeSefaz;
using Script = ui::testing::DialogScript;

// Load list 77 with orders 700 and 701 in typing, ticked on the load-list
// tab; order 700's category ships on a purchaser's behalf.
class DesfazerRemessaNativoTest : public PosFaturamentoNativoTest {
protected:
    void SetUp() override
    {
        PosFaturamentoNativoTest::SetUp();
        // Calls left under this handle would otherwise be counted by the checks on expedicaoCalls.
        hostdb::clearExpedicao(handle());
        // The flagged category and the closing date on the load list are two of the things a
        // refusal needs. The third, NOTA_REMESSA_REFERENCIADA, stays null here, so both orders can
        // be undone until a test fills it.
        exec(QStringLiteral("INSERT INTO KORDA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, "
                            "EXIGIR_CHAVE_ADIQUIRENTE_ROMAN) VALUES (3, 'REMESSA CONTA E ORDEM', 1)"));
        exec(QStringLiteral("INSERT INTO KORDA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, "
                            "DATA_FECHAMENTO_REMESSA) VALUES (77, 1, SYSDATE)"));
        Venda(700, 4321);
        Venda(701, 4322);
        // Venda writes the load list on the outgoing invoice only, so the orders receive it here.
        exec(QStringLiteral("UPDATE KORDA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 77"));
        exec(QStringLiteral(
            "UPDATE KORDA_VEN.PEDIDO SET SEQUENCIAL_CATEGORIA_PEDIDO = 3 WHERE SEQUENCIAL_PEDIDO = 700"));
        exec(QStringLiteral("INSERT INTO KORDA_VEN.NOTA_VENDA_ADQUIRENTE (ID_NOTA_VENDA_ADQUIRENTE, "
                            "SEQUENCIAL_PEDIDO, CHAVE_ACESSO_NOTA_VENDA) VALUES (1, 700, '") +
             Chave(9999) + QStringLiteral("')"));
        // Venda also put both invoices in key list 1. That list is emptied so that the tab starts
        // from load list 77, in list 14, alone.
        exec(QStringLiteral("DELETE FROM KORDA.CLAUSULA_IN WHERE CHAVE = 1"));
        InsereClausulaIn(14, rtl::Variant(77));
        tela->nucleo().mostraSomente(TAbaEdoc::Romaneio);
        // The undo works on the load list opened here, so a false result ends the test before any
        // button is clicked.
        ASSERT_TRUE(tela->nucleo().abreRomaneio());
    }
    void TearDown() override
    {
        // Must come before the base tear-down, since handle() still reads banco.
        hostdb::clearExpedicao(handle());
        PosFaturamentoNativoTest::TearDown();
    }
    sqlite3* handle() { return static_cast<sqlite3*>(banco->Handle()); }
    QString Saidas()
    {
        // LISTAGG over no rows gives null, which arrives as an empty string, so an empty result
        // means that no outgoing invoice is left.
        return Valor(QStringLiteral("SELECT LISTAGG(SEQUENCIAL_NOTA_SAIDA, ',') WITHIN GROUP (ORDER BY 1) "
                                    "FROM KORDA_MAT.NOTA_SAIDA"));
    }
    // "Desfazer Faturamento" confirmed, then the message that ends it.
    void Desfaz(Script& script, const QString& fim)
    {
        // Both answers are queued before click(), which runs the whole undo and returns only after
        // its dialogs are answered. They are taken in order: the question, then `fim`, which is
        // the refusal or the closing message.
        script.expect(QStringLiteral("Deseja desfazer o faturamento da(s) nota(s) selecionada(s)?"))
            .answer(ui::mrYes);
        script.expect(fim).answer(ui::mrOk);
        tela->btnDesfazer->click();
    }
    const QString recusa = QStringLiteral(
        "Atenção! Este Romaneio possui Remessa por Conta e Ordem fechada.\rÉ necessário \"desfazer o "
        "fechamento\" da Remessa por Conta e Ordem desse romaneio para cancelar o faturamento.");
};

// The shipment closed and its invoice referencing the purchaser's sale
// invoice: the first ticked order stops the undo with the warning, and
// neither order is taken back.
TEST_F(DesfazerRemessaNativoTest, RemessaFechadaEReferenciadaRecusaODesfazerSemMudarNada)
{
    // Fills the missing condition on the one purchaser row, that of order 700. The value 900
    // matches none of the invoices set up here; the refusal comes from the reference being filled.
    exec(QStringLiteral("UPDATE KORDA_VEN.NOTA_VENDA_ADQUIRENTE SET NOTA_REMESSA_REFERENCIADA = 900"));
    Script script;
    Desfaz(script, recusa);
    // Nothing pending means that both scripted dialogs came up, and exactly two texts mean that no
    // closing message followed the refusal.
    EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();
    EXPECT_EQ(script.texts().size(), 2) << script.texts().join(u" | ").toStdString();
    EXPECT_EQ(hostdb::expedicaoCalls(handle()), QStringList());
    EXPECT_EQ(Saidas(), u"700,701");
    EXPECT_EQ(Situacao(700), u"D");
    EXPECT_EQ(Situacao(701), u"D");
    // After a refusal the window must stay usable, with both invoices still in D and both buttons
    // enabled.
    EXPECT_TRUE(tela->btnDesfazer->isEnabled());
    EXPECT_TRUE(tela->btnEnvia->isEnabled());
}

// The refusal needs all three: a closed shipment whose invoice does not
// reference the sale invoice yet, or an order of another category, is
// taken back as any other.
TEST_F(DesfazerRemessaNativoTest, RemessaNaoReferenciadaOuOutraCategoriaDesfazNormalmente)
{
    // Order 700 has the flagged category and a closed shipment but no reference, and 701 has no
    // category at all, so one run covers two ways of falling short of a refusal.
    Script script;
    Desfaz(script, QStringLiteral("Processamento Concluído!"));
    EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();
    // Each order is undone by a call of its own, load list first and then order, with 700 before
    // 701.
    EXPECT_EQ(hostdb::expedicaoCalls(handle()), (QStringList{QStringLiteral("DESFAZER_FATURAMENTO 77 700"),
                                                             QStringLiteral("DESFAZER_FATURAMENTO 77 701")}));
    EXPECT_EQ(Saidas(), QString());
}

// The refused order comes second: the first one stays undone.
TEST_F(DesfazerRemessaNativoTest, RecusaNoSegundoPedidoMantemOPrimeiroDesfeito)
{
    // The CASE swaps the roles: 700 loses the category and 701 takes it. The next update moves the
    // purchaser row to 701 and fills its reference, so the refusal applies to the second order
    // alone.
    exec(QStringLiteral("UPDATE KORDA_VEN.PEDIDO SET SEQUENCIAL_CATEGORIA_PEDIDO = CASE SEQUENCIAL_PEDIDO "
                        "WHEN 700 THEN NULL ELSE 3 END"));
    exec(QStringLiteral("UPDATE KORDA_VEN.NOTA_VENDA_ADQUIRENTE SET SEQUENCIAL_PEDIDO = 701, "
                        "NOTA_REMESSA_REFERENCIADA = 900"));
    Script script;
    Desfaz(script, recusa);
    EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();
    // Orders are checked one at a time, not all of them beforehand: the call for 700 has already
    // been made when 701 is refused, and nothing takes it back. A change that checked the whole
    // list first would break this expectation.
    EXPECT_EQ(hostdb::expedicaoCalls(handle()), QStringList{QStringLiteral("DESFAZER_FATURAMENTO 77 700")});
    EXPECT_EQ(Saidas(), u"701");
}

// A load list sent with two invoices, one authorised and one the authority
// rejects: the customer's expedition file goes for each invoice of the
// selection, whatever its state.
TEST_F(PosFaturamentoNativoTest, EnvioDoRomaneioGeraArquivoDeExpedicaoDeCadaNotaDaSelecao)
{
    // This test uses the base fixture, so the clearing done by DesfazerRemessaNativoTest does not
    // apply, and it clears the calls itself here and on its last line.
    hostdb::clearExpedicao(static_cast<sqlite3*>(banco->Handle()));
    // The e-mail hangs on a chain of settings: PARAMETROS names text 30, which belongs to process
    // 7 with its sender; the customer asks for the file and names layout 4; and the customer's
    // entity, 50, has an address of type FA.
    exec(QStringLiteral("INSERT INTO KORDA.PROCESSO_NOTIFICACAO (ID_PROCESSO_NOTIFICACAO, DESCRICAO, "
                        "REMETENTE_DEFAULT) VALUES (7, 'Expedição', 'expedicao@matriz.com.br')"));
    exec(QStringLiteral("INSERT INTO KORDA.AUTO_TEXTO (ID_AUTO_TEXTO, ID_PROCESSO_NOTIFICACAO, ASSUNTO, "
                        "MENSAGEM) VALUES (30, 7, 'Pedido <NUMERO_PEDIDO>', 'Segue o pedido.')"));
    exec(QStringLiteral("UPDATE KORDA_VEN.PARAMETROS SET ID_AUTO_TEXTO_EXPED_FAT_EMAIL = 30"));
    exec(QStringLiteral(
        "UPDATE KORDA_FIN.CLIENTE SET ENVIAR_ARQUIVO_EXPEDICAO_EMAIL = 1, ID_LAYOUT_ARQUIVO_EXP_REC = 4"));
    exec(QStringLiteral("INSERT INTO KORDA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, "
                        "EMAIL) VALUES (1, 50, 'FA', 'compras@cliente.com.br')"));
    exec(QStringLiteral("INSERT INTO KORDA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, CODIGO_PRODUTO, "
                        "DESCRICAO) VALUES (1, 100, 'AB01', 'abc')"));
    exec(QStringLiteral("INSERT INTO KORDA_VEN.LAYOUT_ARQUIVO_EXP_REC (ID_LAYOUT_ARQUIVO_EXP_REC, DESCRICAO, "
                        "FORMATO, ATIVO, EXPEDICAO) VALUES (4, 'CLIENTE', 'F', 1, 1)"));
    // The layout has one column of ten places, so abc is written with seven blanks after it and
    // then \r\n, which is the attachment text expected below.
    exec(
        QStringLiteral("INSERT INTO KORDA_VEN.LAYOUT_EXP_REC_CAMPOS (ID_LAYOUT_EXP_REC_CAMPOS, "
                       "ID_LAYOUT_ARQUIVO_EXP_REC, CAMPO, FORMATO, ORDEM) VALUES (1, 4, 'DESCRICAO_PRODUTO', "
                       "'XXXXXXXXXX', 10)"));
    exec(QStringLiteral(
        "INSERT INTO KORDA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA) VALUES (77, 1)"));
    // Both invoices shipped goods the scanners read.
    for (int id : {700, 701}) {
        // Invoice, order, item and lot share one id, 700 or 701, which is what joins them. The
        // numbers 4321 and 4322 are separate and end up in the file names.
        Venda(id, id == 700 ? 4321 : 4322);
        exec(QStringLiteral("INSERT INTO KORDA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
                            "SEQUENCIAL_PRODUTO) VALUES (%1, %1, 1)")
                 .arg(id));
        exec(QStringLiteral("INSERT INTO KORDA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, "
                            "SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, PESO, NUMERO_CAIXA) VALUES (%1, %1, "
                            "1, 12.5, 1)")
                 .arg(id));
    }
    // The rejection is set before the window opens because the sending happens inside the form
    // callback. Nothing is set for 4321, which the fake then authorises.
    sefaz.setProtocol(Chave(4322), 225, QStringLiteral("Rejeição: Falha no Schema XML"));
    tela->FNumeroTentativas = 0;
    InsereClausulaIn(14, rtl::Variant(77));
    Script script;
    QStringList log;
    // gerenciarRomaneio returns only once the form is closed, so the click and the copy of the log
    // are made here, while it is still up.
    script.expectForm<TF_eDoc_Nativo>([&](TF_eDoc_Nativo& t) {
        EXPECT_TRUE(t.btnEnvia->isEnabled()) << t.btnEnvia->toolTip().toStdString();
        t.btnEnvia->click();
        log = Log();
        return ui::mrOk;
    });
    tela->gerenciarRomaneio();
    EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();

    EXPECT_EQ(Situacao(700), u"A") << log.join(u'\n').toStdString();
    EXPECT_NE(Situacao(701), u"A");
    // Taken in id order, one attachment per invoice, the rejected one included. The file name
    // carries the invoice number, 4321, whereas CHAVE in the next check carries the id, 700.
    EXPECT_EQ(Valor(QStringLiteral("SELECT LISTAGG(NOME_ARQUIVO || '=' || ANEXO, '|') WITHIN GROUP (ORDER BY "
                                   "ID_NOTIFICACAO_ANEXO) FROM KORDA.NOTIFICACAO_ANEXO")),
              u"EXPEDICAO_NF4321.txt=abc       \r\n|EXPEDICAO_NF4322.txt=abc       \r\n");
    EXPECT_EQ(Valor(QStringLiteral("SELECT LISTAGG(CHAVE || '|' || DESTINATARIO, ',') WITHIN GROUP (ORDER BY "
                                   "ID_NOTIFICACAO) FROM KORDA.NOTIFICACAO")),
              u"700|compras@cliente.com.br,701|compras@cliente.com.br");
    // Only the last line is compared: the e-mail step must close the log, whatever the sending
    // wrote before it.
    EXPECT_EQ(log.mid(log.size() - 1),
              QStringList{QStringLiteral("Envio de email com o Layout da Expedição finalizado.")})
        << log.join(u'\n').toStdString();
    // The content is stored in ANEXO by now, so the working files must be gone from the temporary
    // folder.
    const QDir temporaria(shell.tempFolder());
    EXPECT_FALSE(QFile::exists(temporaria.filePath(QStringLiteral("EXPEDICAO_NF4321.txt"))));
    EXPECT_FALSE(QFile::exists(temporaria.filePath(QStringLiteral("EXPEDICAO_NF4322.txt"))));
    hostdb::clearExpedicao(static_cast<sqlite3*>(banco->Handle()));
}

} // namespace
