#include "PosFaturamentoNativoFixture.h"

#include "fakes/checkout/FakeCheckout.h"
#include "hostdb/standins/ExpedicaoStandIns.h"
#include "module/framework/Excecao.h"
#include "tests/fiscal_docs_after/CheckoutCielo.h"

#include <QDir>
#include <QFileInfo>

namespace {

using fakes::FakeSefaz;
using Script = ui::testing::DialogScript;

// Load list 77 taken by carrier 5 (entity 60, one address), marked for the
// carriers' e-mails with template 40.
class TransportadoraNativoTest : public PosFaturamentoNativoTest {
protected:
    void SetUp() override
    {
        PosFaturamentoNativoTest::SetUp();
        exec(QStringLiteral("UPDATE KORDA_FIS.EMPRESA SET MAIL_FATURAMENTO_SAIDA = 'fat@matriz.com.br'"));
        exec(QStringLiteral("INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME) VALUES (60, "
                            "600, 'TRANSPORTES')"));
        exec(
            QStringLiteral("INSERT INTO KORDA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, "
                           "EMAIL) VALUES (11, 60, 'FA', 'a@transp.com.br')"));
        exec(QStringLiteral(
            "INSERT INTO KORDA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE, "
            "ENVIAR_EMAIL_TRANSPORTADORA, ID_AUTO_TEXTO) VALUES (5, 'TRANSPORTES', 60, 1, 40)"));
        exec(QStringLiteral("INSERT INTO KORDA.AUTO_TEXTO (ID_AUTO_TEXTO, ID_PROCESSO_NOTIFICACAO, ASSUNTO, "
                            "MENSAGEM) VALUES (40, 3, 'Romaneio <SEQUENCIAL_ROMANEIO>', "
                            "'<lista_dados_notas>')"));
        exec(QStringLiteral("INSERT INTO KORDA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, "
                            "SEQUENCIAL_TRANSPORTADORA, PLACA_VEICULO) VALUES (77, 1, 5, 'ABC1D23')"));
        // The component's DANFE of the XML it is given.
        tela->exportarDanfeTransportadora = [this](const QString& xml, const QString& arquivo) {
            danfes << QFileInfo(arquivo).fileName();
            QFile f(arquivo);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("%PDF DANFE " + QByteArray::number(xml.size()));
        };
    }
    // "name=content" of every attachment queued, in order.
    QStringList Anexos()
    {
        db::Query q(banco.get());
        q.SQL.SetText(
            QStringLiteral("SELECT ID_NOTIFICACAO, NOME_ARQUIVO, ANEXO FROM KORDA.NOTIFICACAO_ANEXO "
                           "ORDER BY ID_NOTIFICACAO_ANEXO"));
        q.Open();
        QStringList r;
        for (; !q.Eof(); q.Next())
            r << q.Fields(0).AsString() + u':' + q.Fields(1).AsString() + u'=' +
                     QString::fromUtf8(q.Fields(2).AsBytes());
        return r;
    }
    QString Notificacoes()
    {
        return Valor(QStringLiteral("SELECT LISTAGG(ID_NOTIFICACAO || ':' || DESTINATARIO, ',') WITHIN GROUP "
                                    "(ORDER BY ID_NOTIFICACAO) FROM KORDA.NOTIFICACAO"));
    }

    QStringList danfes;
};

// The user's road: the load list opened from the host, "Envia" pressed.
// Supplier Pay validates before the batch and is told after it; the
// carrier's e-mail carries the sent invoice's XML and DANFE.
TEST_F(TransportadoraNativoTest, EnvioDoRomaneioValidaEnviaFaturaEMandaOEmailDaCargaComArquivos)
{
    Venda(700, 4321);
    InsereClausulaIn(14, rtl::Variant(77));
    Script script;
    script.expectForm<TF_eDoc_Nativo>([&](TF_eDoc_Nativo& t) {
        EXPECT_TRUE(t.btnEnvia->isEnabled()) << t.btnEnvia->toolTip().toStdString();
        t.btnEnvia->click();
        return ui::mrOk;
    });
    tela->gerenciarRomaneio();
    EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();

    EXPECT_EQ(Situacao(700), u"A") << Log().join(u'\n').toStdString();
    EXPECT_EQ(Supplier(),
              (QStringList{QStringLiteral("REVALIDARPREAUTORIZACAO 700"),
                           QStringLiteral("ENVIARFATURAMENTO 700"), QStringLiteral("SOLICITARBOLETOS 700")}));
    const QString chave = Chave(4321);
    const QString xml = Campo(QStringLiteral("ARQUIVO_NFE"), 700);
    ASSERT_FALSE(xml.isEmpty());
    const QString id = Valor(QStringLiteral("SELECT ID_NOTIFICACAO FROM KORDA.NOTIFICACAO"));
    EXPECT_EQ(Notificacoes(), id + QStringLiteral(":a@transp.com.br"));
    EXPECT_EQ(Anexos(), (QStringList{id + u':' + chave + QStringLiteral(".xml=") + xml,
                                     id + u':' + chave + QStringLiteral(".pdf=%PDF DANFE ") +
                                         QString::number(xml.size())}));
    EXPECT_EQ(danfes, QStringList{chave + QStringLiteral(".pdf")});
    // The files stay in the temporary folder.
    EXPECT_TRUE(QFile::exists(QDir(shell.tempFolder()).filePath(chave + QStringLiteral(".xml"))));
}

// A load list of 23 invoices of which two are selected: every invoice is
// listed, ten to an e-mail; only the selected ones are attached, to the
// e-mail that lists them, for each of the carrier's two addresses.
TEST_F(TransportadoraNativoTest, SoAsNotasSelecionadasVaoAnexadasAoEmailQueAsLista)
{
    exec(QStringLiteral("INSERT INTO KORDA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, "
                        "EMAIL) VALUES (12, 60, 'FA', 'b@transp.com.br')"));
    for (int i = 0; i < 23; ++i)
        Venda(701 + i, 101 + i, QStringLiteral("A"));
    exec(QStringLiteral(
        "UPDATE KORDA_NFE.NOTA_FISCAL SET ARQUIVO_NFE = '<nfe>' || ID_NOTA_FISCAL || '</nfe>'"));
    exec(QStringLiteral("DELETE FROM KORDA.CLAUSULA_IN WHERE CHAVE = 1 AND NUMERO NOT IN (702, 723)"));
    tela->exportarDanfeTransportadora = {};
    tela->EnviarEmailTransportadora(Selecao());

    db::Query q(banco.get());
    q.SQL.SetText(QStringLiteral("SELECT N.ID_NOTIFICACAO, (SELECT LISTAGG(A.NOME_ARQUIVO, ',') WITHIN GROUP "
                                 "(ORDER BY A.ID_NOTIFICACAO_ANEXO) FROM KORDA.NOTIFICACAO_ANEXO A WHERE "
                                 "A.ID_NOTIFICACAO = N.ID_NOTIFICACAO) FROM KORDA.NOTIFICACAO N ORDER BY 1"));
    q.Open();
    QStringList anexos;
    for (; !q.Eof(); q.Next())
        anexos << q.Fields(1).AsString();
    const QString a702 = Chave(102) + QStringLiteral(".xml");
    const QString a723 = Chave(123) + QStringLiteral(".xml");
    EXPECT_EQ(anexos, (QStringList{a702, a702, QString(), QString(), a723, a723}));
    EXPECT_EQ(Valor(QStringLiteral("SELECT ANEXO FROM KORDA.NOTIFICACAO_ANEXO WHERE NOME_ARQUIVO = '") +
                    a723 + QStringLiteral("' AND ROWNUM = 1")),
              u"<nfe>723</nfe>");
}

// A DANFE that cannot be exported fails that address's e-mail whole: no
// notification is left without its files, and the log says so.
TEST_F(TransportadoraNativoTest, DanfeQueFalhaNaoDeixaNotificacaoSemAnexos)
{
    Venda(700, 4321, QStringLiteral("A"));
    exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET ARQUIVO_NFE = '<nfe/>'"));
    tela->exportarDanfeTransportadora = [](const QString&, const QString&) {
        throw Excecao(QStringLiteral("sem modelo"));
    };
    tela->EnviarEmailTransportadora(Selecao());
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KORDA.NOTIFICACAO")), u"0");
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KORDA.NOTIFICACAO_ANEXO")), u"0");
    EXPECT_EQ(Log(), (QStringList{QStringLiteral("Enviando e-mail para Transportadora ..."),
                                  QStringLiteral("Erro ao enviar email. Verifique os dados do Remetente e/ou "
                                                 "Destinatário"),
                                  QStringLiteral("Envio de email para Transportadora finalizado.")}));
}

// An entry's return is invoiced like any other here: authorised, it goes to
// the boleto form (which finds no boleto of its own here), without the
// company's return setting the web-API manager asks for.
TEST_F(PosFaturamentoNativoTest, DevolucaoDeEntradaAutorizadaVaiAoFormularioDeBoletos)
{
    exec(QStringLiteral("INSERT INTO KORDA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) "
                        "VALUES (2, 'COBRANÇA BANCÁRIA', 'CO')"));
    Venda(700, 4321, QStringLiteral("A"), 77, 2);
    exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET ORIGEM = 'DE'"));
    tela->nucleo().abreNFe(700);
    EXPECT_EQ(tela->tipoRemessaBoleto(), u"SM");
    Script script;
    script.expect(QStringLiteral("Não há boletos a serem impressos!"));
    tela->gerarBoletosFaturamento(Selecao(), 0);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KORDA.CLAUSULA_IN WHERE CHAVE IN (7, 9)")), u"0");
    // Charged by bill: no boleto at all.
    exec(QStringLiteral("UPDATE KORDA_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 1"));
    tela->processarBoletosFaturamento(Selecao());
    EXPECT_EQ(script.texts().size(), 1) << script.texts().join(u" | ").toStdString();
}

// A load list sent from this manager also sends its customers' expedition
// files: layout 4 of kind "F" pads a three-letter text to its ten-letter
// mask.
TEST_F(PosFaturamentoNativoTest, EnvioDoRomaneioGeraOArquivoDeExpedicaoDoCliente)
{
    hostdb::clearExpedicao(static_cast<sqlite3*>(banco->Handle()));
    exec(QStringLiteral("INSERT INTO KORDA.PROCESSO_NOTIFICACAO (ID_PROCESSO_NOTIFICACAO, DESCRICAO, "
                        "REMETENTE_DEFAULT) VALUES (7, 'Expedição', 'expedicao@matriz.com.br')"));
    exec(QStringLiteral(
        "INSERT INTO KORDA.AUTO_TEXTO (ID_AUTO_TEXTO, ID_PROCESSO_NOTIFICACAO, ASSUNTO, "
        "MENSAGEM) VALUES (30, 7, 'Pedido <Numero_Pedido>', 'Segue o pedido <NUMERO_PEDIDO>.')"));
    exec(QStringLiteral("UPDATE KORDA_VEN.PARAMETROS SET ID_AUTO_TEXTO_EXPED_FAT_EMAIL = 30"));
    exec(QStringLiteral(
        "UPDATE KORDA_FIN.CLIENTE SET ENVIAR_ARQUIVO_EXPEDICAO_EMAIL = 1, ID_LAYOUT_ARQUIVO_EXP_REC = 4"));
    // The same address registered twice gets one e-mail.
    exec(QStringLiteral("INSERT INTO KORDA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, "
                        "EMAIL) VALUES (1, 50, 'FA', 'compras@cliente.com.br'), "
                        "(2, 50, 'FA', 'compras@cliente.com.br')"));
    exec(QStringLiteral("INSERT INTO KORDA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, CODIGO_PRODUTO, "
                        "DESCRICAO) VALUES (1, 100, 'AB01', 'abc')"));
    exec(QStringLiteral("INSERT INTO KORDA_VEN.LAYOUT_ARQUIVO_EXP_REC (ID_LAYOUT_ARQUIVO_EXP_REC, DESCRICAO, "
                        "FORMATO, ATIVO, EXPEDICAO) VALUES (4, 'CLIENTE', 'F', 1, 1)"));
    exec(
        QStringLiteral("INSERT INTO KORDA_VEN.LAYOUT_EXP_REC_CAMPOS (ID_LAYOUT_EXP_REC_CAMPOS, "
                       "ID_LAYOUT_ARQUIVO_EXP_REC, CAMPO, FORMATO, ORDEM) VALUES (1, 4, 'DESCRICAO_PRODUTO', "
                       "'XXXXXXXXXX', 10)"));
    exec(QStringLiteral(
        "INSERT INTO KORDA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA) VALUES (77, 1)"));
    Venda(700, 4321);
    exec(QStringLiteral("INSERT INTO KORDA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
                        "SEQUENCIAL_PRODUTO) VALUES (1, 700, 1)"));
    exec(
        QStringLiteral("INSERT INTO KORDA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, "
                       "SEQUENCIAL_PRODUTO, PESO, NUMERO_CAIXA) VALUES (1, 1, 1, 12.5, 1)"));
    NaAbaRomaneio();
    Selecao();
    tela->enviarDocumentoFacade();
    EXPECT_EQ(Situacao(700), u"A") << Log().join(u'\n').toStdString();
    EXPECT_EQ(Valor(QStringLiteral("SELECT NOME_ARQUIVO || '=' || ANEXO FROM KORDA.NOTIFICACAO_ANEXO")),
              u"EXPEDICAO_NF4321.txt=abc       \r\n");
    EXPECT_EQ(Valor(QStringLiteral("SELECT DESTINATARIO || '|' || ASSUNTO FROM KORDA.NOTIFICACAO")),
              u"compras@cliente.com.br|Pedido 700");
    EXPECT_EQ(Log().last(), u"Envio de email com o Layout da Expedição finalizado.");
    EXPECT_FALSE(QFile::exists(QDir(shell.tempFolder()).filePath(QStringLiteral("EXPEDICAO_NF4321.txt"))));

    // The kind's letter is read as the layout holds it: "f" writes nothing.
    exec(QStringLiteral("DELETE FROM KORDA.NOTIFICACAO_ANEXO"));
    exec(QStringLiteral("DELETE FROM KORDA.NOTIFICACAO"));
    exec(QStringLiteral("UPDATE KORDA_VEN.LAYOUT_ARQUIVO_EXP_REC SET FORMATO = 'f'"));
    Selecao();
    tela->integracoesExpedicaoNFe();
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KORDA.NOTIFICACAO")), u"0");
    hostdb::clearExpedicao(static_cast<sqlite3*>(banco->Handle()));
}

// An order shipped on behalf of a purchaser: the load list is not sent
// while the purchaser's sale-invoice key is missing or the shipment is
// open, and is once both are there.
TEST_F(PosFaturamentoNativoTest, RemessaPorContaEOrdemSemChaveOuAbertaNaoEnvia)
{
    exec(QStringLiteral("INSERT INTO KORDA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, "
                        "EXIGIR_CHAVE_ADIQUIRENTE_ROMAN) VALUES (3, 'REMESSA CONTA E ORDEM', 1)"));
    exec(QStringLiteral(
        "INSERT INTO KORDA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA) VALUES (77, 1)"));
    Venda(700, 4321);
    exec(QStringLiteral("UPDATE KORDA_VEN.PEDIDO SET SEQUENCIAL_CATEGORIA_PEDIDO = 3"));
    NaAbaRomaneio();
    const QString recusa = QStringLiteral(
        "Não foi possível transmitir a nota. Para faturamentos do tipo Remessa por Conta e Ordem é "
        "necessário "
        "informar a Chave de Acesso da Nota de Venda do Adquirente no Fechamento do Romaneio e Fechar a "
        "Remessa.");
    const auto envia = [&] {
        tela->nucleo().limpaLog();
        Selecao();
        tela->enviarDocumentoFacade();
    };

    envia();
    EXPECT_EQ(Log(Qt::red), QStringList{recusa});
    EXPECT_EQ(Situacao(700), u"D");
    // The key given, the shipment still open.
    exec(QStringLiteral("INSERT INTO KORDA_VEN.NOTA_VENDA_ADQUIRENTE (ID_NOTA_VENDA_ADQUIRENTE, "
                        "SEQUENCIAL_PEDIDO, CHAVE_ACESSO_NOTA_VENDA) VALUES (1, 700, '") +
         Chave(9999) + QStringLiteral("')"));
    envia();
    EXPECT_EQ(Log(Qt::red), QStringList{recusa});
    EXPECT_EQ(sefaz.count(FakeSefaz::NfeAuthorization), 0);
    // A cancelled order does not count.
    exec(QStringLiteral("UPDATE KORDA_VEN.PEDIDO SET SITUACAO = 'C'"));
    EXPECT_FALSE(tela->romaneioPendenteChaveAdquirente(77));
    exec(QStringLiteral("UPDATE KORDA_VEN.PEDIDO SET SITUACAO = NULL"));

    exec(QStringLiteral("UPDATE KORDA_VEN.ROMANEIO SET DATA_FECHAMENTO_REMESSA = SYSDATE"));
    envia();
    EXPECT_EQ(Log(Qt::red), QStringList());
    EXPECT_EQ(Situacao(700), u"A");
}

// Supplier Pay's validation refuses: nothing is sent, its text in red.
TEST_F(PosFaturamentoNativoTest, ValidacaoDoSupplierPayRecusadaParaOEnvio)
{
    Venda(700, 4321);
    hostdb::failSupplierPay(static_cast<sqlite3*>(banco->Handle()), QStringLiteral("REVALIDARPREAUTORIZACAO"),
                            700, QStringLiteral("Pré-autorização vencida"));
    NaAbaRomaneio();
    tela->enviarNFeFacade(Selecao());
    EXPECT_EQ(Cor(QStringLiteral("Pré-autorização vencida")), QColor(Qt::red))
        << Log().join(u'\n').toStdString();
    EXPECT_EQ(sefaz.count(FakeSefaz::NfeAuthorization), 0);
    EXPECT_EQ(Situacao(700), u"D");
    EXPECT_EQ(Supplier(), QStringList{QStringLiteral("REVALIDARPREAUTORIZACAO 700")});
}

// A customer analysed by Supplier Pay (form 2) whose credit-analysis type
// has no row is still validated before the send.
TEST_F(PosFaturamentoNativoTest, ClienteSupplierPaySemTipoCadastradoTambemEValidado)
{
    exec(QStringLiteral("DELETE FROM KORDA_FIN.TIPO_ANALISE_CREDITO"));
    Venda(700, 4321);
    hostdb::failSupplierPay(static_cast<sqlite3*>(banco->Handle()), QStringLiteral("REVALIDARPREAUTORIZACAO"),
                            700, QStringLiteral("Pré-autorização vencida"));
    NaAbaRomaneio();
    tela->enviarNFeFacade(Selecao());
    EXPECT_EQ(Supplier(), QStringList{QStringLiteral("REVALIDARPREAUTORIZACAO 700")});
    EXPECT_EQ(Situacao(700), u"D");
}

// The resolve bills at Supplier Pay what it settled; an FS-DA invoice still
// in processing only when its credit-analysis type sends FS-DA invoices.
TEST_F(PosFaturamentoNativoTest, ResolveFaturaNoSupplierPayENotaFSDAEmProcessamentoSoComOParametro)
{
    Venda(700, 4321, QStringLiteral("P"));
    Venda(701, 4322, QStringLiteral("P"));
    exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET FORMA_EMISSAO = 5 WHERE ID_NOTA_FISCAL = 701"));
    sefaz.answer(FakeSefaz::NfeQuery,
                 FakeSefaz::Answer::status(100, QStringLiteral("Autorizado o uso da NF-e")));
    sefaz.answer(FakeSefaz::NfeQuery,
                 FakeSefaz::Answer::status(105, QStringLiteral("Lote em processamento")));
    tela->resolverNFeFacade(Selecao());
    EXPECT_EQ(Situacao(700), u"A") << Log().join(u'\n').toStdString();
    EXPECT_EQ(Situacao(701), u"P");
    EXPECT_EQ(Supplier(),
              (QStringList{QStringLiteral("ENVIARFATURAMENTO 700"), QStringLiteral("SOLICITARBOLETOS 700")}));

    hostdb::clearSupplierPay(static_cast<sqlite3*>(banco->Handle()));
    exec(QStringLiteral("UPDATE KORDA_FIN.TIPO_ANALISE_CREDITO SET SUPPLIER_ENVIO_NFE_FSDA = 1"));
    exec(QStringLiteral("DELETE FROM KORDA.CLAUSULA_IN WHERE CHAVE = 1 AND NUMERO = 700"));
    sefaz.answer(FakeSefaz::NfeQuery,
                 FakeSefaz::Answer::status(105, QStringLiteral("Lote em processamento")));
    tela->resolverNFeFacade(Selecao());
    EXPECT_EQ(Situacao(701), u"P");
    EXPECT_EQ(Supplier(),
              (QStringList{QStringLiteral("ENVIARFATURAMENTO 701"), QStringLiteral("SOLICITARBOLETOS 701")}));
}

// Card sales (collection kind 3 at the checkout API 7): one whose
// pre-authorisation ended a minute ago stays out of the batch; one in status
// 7 covering exactly its total is sent and captured; one whose capture is
// refused goes back into processing.
TEST_F(PosFaturamentoNativoTest, CartaoVencidoForaDoLoteAutorizadoCapturadoECapturaRecusadaEmProcessamento)
{
    fakes::FakeCheckout checkout;
    ASSERT_TRUE(checkout.start());
    const QByteArray pedidos = "/api/public/v2/orders";
    cadastraCheckoutCielo(*banco, checkout.baseUrl());
    // Not a Supplier Pay customer here.
    exec(QStringLiteral("UPDATE KORDA_FIN.CLIENTE SET FORMA_ANALISE_CREDITO = NULL"));
    const auto vendaCartao = [&](int id, int numero, const QString& vigencia) {
        Venda(id, numero, QStringLiteral("D"), 77, 3);
        exec(QStringLiteral("UPDATE KORDA_VEN.PEDIDO SET ID_LINK = 'lk-%1', ORDER_NUMBER_LINK = 'ord-%1', "
                            "CARTAO_SITUACAO = 'A' WHERE SEQUENCIAL_PEDIDO = %1")
                 .arg(id));
        exec(
            QStringLiteral("INSERT INTO KORDA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, "
                           "SEQUENCIAL_PEDIDO, OPERACAO, DATA, VIGENCIA_AUTORIZACAO, VALOR, STATUS) "
                           "VALUES (%1, %1, 'F', SYSDATE - 1, %2, 125, 7)")
                .arg(id)
                .arg(vigencia));
        exec(QStringLiteral("INSERT INTO KORDA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, VALOR) VALUES "
                            "(%1, 125)")
                 .arg(id));
        exec(QStringLiteral("INSERT INTO KORDA_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, "
                            "SEQUENCIAL_PEDIDO) VALUES (%1, %1)")
                 .arg(id));
        checkout.setDefault("GET", pedidos + "/ord-" + QByteArray::number(id), 200,
                            R"({"cart":{"items":[]},"payment":{"createdDate":"2026-12-10T13:00:00Z",)"
                            R"("finishedDate":"2026-12-10T13:00:00Z","status":"Pending"}})");
    };
    vendaCartao(701, 4321, QStringLiteral("SYSDATE - 1 / 1440"));
    vendaCartao(702, 4322, QStringLiteral("SYSDATE + 1"));
    vendaCartao(703, 4323, QStringLiteral("SYSDATE + 1"));
    exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET VALOR_TOTAL = 125"));
    checkout.answer("PUT", pedidos + "/ord-702/capture", 200, R"({"status":2})");
    checkout.answer("PUT", pedidos + "/ord-703/capture", 200, R"({"status":3})");
    NaAbaRomaneio();
    // Card sales have no bank-collection title: the boleto step is not
    // opened, and no dialog is shown.
    Script script;
    tela->enviarNFeFacade(Selecao());
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(u" | ").toStdString();

    EXPECT_EQ(Situacao(701), u"D") << Log().join(u'\n').toStdString();
    EXPECT_EQ(Situacao(702), u"A");
    EXPECT_EQ(Situacao(703), u"P");
    EXPECT_EQ(Cor(QStringLiteral("A Pré Autorização do Cartão de Crédito do Pedido 701 expirou!")),
              QColor(Qt::red));
    EXPECT_EQ(Cor(QStringLiteral("Erro ao capturar a transação: Transação não autorizada")), QColor(Qt::red));
    EXPECT_EQ(checkout.requests("PUT", pedidos + "/ord-701/capture").size(), 0);
    EXPECT_EQ(checkout.requests("PUT", pedidos + "/ord-702/capture").size(), 1);
    checkout.stop();
}

// The trips of company 1 go to Ravex (layout R): "Monitoramento" asks
// first and sends the load lists of the selection, not one with an invoice
// still denied. Without Ravex's address every send answers its error.
TEST_F(PosFaturamentoNativoTest, MonitoramentoPerguntaEEnviaSoRomaneiosSemNotaPendente)
{
    exec(QStringLiteral(
        "UPDATE KORDA_VEN.PARAMETROS SET UTILIZA_MONITORAMENTO_VIAGEM = 1, LAYOUT_INTEGRACAO = 'R'"));
    exec(QStringLiteral("INSERT INTO KORDA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, "
                        "UTILIZA_SISTEMA_MONITORAMENTO) VALUES (5, 'TRANSPORTES', 1)"));
    for (int romaneio : {77, 78})
        exec(QStringLiteral("INSERT INTO KORDA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, "
                            "SEQUENCIAL_TRANSPORTADORA, STATUS_MONITORAMENTO) VALUES (%1, 1, 5, 'P')")
                 .arg(romaneio));
    Venda(700, 4321, QStringLiteral("A"), 77);
    Venda(701, 4322, QStringLiteral("A"), 78);
    Venda(702, 4323, QStringLiteral("A"), 78);
    exec(QStringLiteral("UPDATE KORDA_MAT.NOTA_SAIDA SET SITUACAO = 'G' WHERE SEQUENCIAL_NOTA_SAIDA = 702"));
    tela->nucleo().abreNFe(700);
    tela->nucleo().abreParametros(1);
    ASSERT_TRUE(tela->nucleo().utilizaSistemaMonitoramento);
    Selecao();
    Script script;
    EXPECT_TRUE(tela->BtnMonitoramento->isEnabled());
    script.expect(QStringLiteral("Confirma o envio do XML Viagem para Monitoramento?")).answer(ui::mrNo);
    tela->BtnMonitoramento->click();
    EXPECT_TRUE(Log().isEmpty());
    script.expect(QStringLiteral("Confirma o envio do XML Viagem para Monitoramento?")).answer(ui::mrYes);
    tela->BtnMonitoramento->click();
    EXPECT_EQ(script.pending(), 0u);
    const QStringList log = Log();
    EXPECT_TRUE(log.contains(QStringLiteral("Iniciando o envio do XML da Viagem... Romaneio: 77")))
        << log.join(u'\n').toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Iniciando o envio do XML da Viagem... Romaneio: 78")));
}

} // namespace
