/*
 * Sends and resolves NF-e through the window in `tela` against a fake authority, `sefaz`, and
 * checks what is left in the NOTA_FISCAL rows, the log and the stored XML. A test creates its
 * notes, prepares the authority's answers and the expected dialogs, calls the window with the
 * query Seleciona returns, and then reads back with Campo, ArquivoXml and Log. The answers must be
 * in place before the call, because sending, polling the receipt and storing the outcome all
 * happen inside it. SITUACAO carries the result: D typed, P in processing, A authorised, G denied.
 * `pausas` records the waits, so the tests can check the polling as well.
 */
#include "EnvioNFeNativoFixture.h"

#include "platform/edoc/SchemaValidation.h"
#include "platform/edoc/XmlSignature.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>

namespace {

using fakes::FakeSefaz;
using Script = ui::testing::DialogScript;

// The plain path: two notes travel in one batch, the first receipt query finds it processed, and
// each note ends up with its own protocol and XML under a shared receipt.
TEST_F(EnvioNFeNativoTest, LoteAutorizadoNaPrimeiraConsultaGravaXmlEReciboAssinado)
{
    NotaComItem(1, 4321);
    NotaComItem(2, 4322);
    // The limit counts further tries, not queries: 0 still gives the one query checked below, and
    // 1 gives two in the test of the failing receipt.
    tela->FNumeroTentativas = 0;
    Script script;
    tela->enviarNFeFacade(Seleciona({1, 2}));
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(u" | ").toStdString();
    EXPECT_EQ(Log(Qt::red), QStringList()) << Log().join(u'\n').toStdString();

    // There is one wait before each receipt query, the first included, so a single query leaves a
    // single entry.
    EXPECT_EQ(pausas, std::vector<int>{5000});
    EXPECT_EQ(sefaz.count(FakeSefaz::NfeAuthorization), 1);
    EXPECT_EQ(sefaz.count(FakeSefaz::NfeReceipt), 1);
    const auto envio =
        std::find_if(sefaz.requests().begin(), sefaz.requests().end(),
                     [](const FakeSefaz::Request& r) { return r.path == u"/nfe/autorizacao"; });
    // Must stop the test here, since the iterator is dereferenced in the lines that follow.
    ASSERT_NE(envio, sefaz.requests().end());
    // The check returns the reason of a failure, so an empty string means that every signature in
    // the batch holds.
    EXPECT_EQ(edoc::verifyNfeSignatures(envio->body), QString());
    // The space after the name keeps the count to opening tags with attributes; longer element
    // names that start with NFe do not match.
    EXPECT_EQ(envio->body.count(QStringLiteral("<NFe ")), 2);
    // What went and what is kept are the authority's documents.
    EXPECT_EQ(edoc::schemaError(envio->body.toUtf8(), edoc::SchemaKind::NfeEnvi), QString());
    EXPECT_EQ(edoc::schemaError(ArquivoXml(4321).toUtf8(), edoc::SchemaKind::NfeProc), QString());
    EXPECT_TRUE(envio->body.contains(QStringLiteral("<dhEmi>2026-12-10T08:00:00-03:00</dhEmi>")));
    for (int id : {1, 2}) {
        EXPECT_EQ(Campo(QStringLiteral("SITUACAO"), id), u"A") << id;
        // Both rows carry the same receipt number because the authority issues one per batch, not
        // one per note.
        EXPECT_EQ(Campo(QStringLiteral("NUMERO_RECIBO"), id), sefaz.lastReceipt()) << id;
        EXPECT_FALSE(Campo(QStringLiteral("NUMERO_PROTOCOLO"), id).isEmpty()) << id;
    }
    // Checked apart, because two empty strings would also satisfy the comparisons below.
    EXPECT_FALSE(ArquivoXml(4321).isEmpty());
    EXPECT_EQ(Campo(QStringLiteral("ARQUIVO_NFE"), 1), ArquivoXml(4321));
    EXPECT_EQ(Campo(QStringLiteral("ARQUIVO_NFE"), 2), ArquivoXml(4322));
    const QStringList log = Log();
    ASSERT_GE(log.size(), 5);
    // Only the first five lines are fixed, in order: the notes are added one by one before the
    // batch goes out. What is logged after the return is left open.
    EXPECT_EQ(log.mid(0, 5), (QStringList{QStringLiteral("Montando lote de envio NFe..."),
                                          QStringLiteral("NFe 4321 adicionado ao lote."),
                                          QStringLiteral("NFe 4322 adicionado ao lote."),
                                          QStringLiteral("Enviando Lote...aguardando retorno da SEFAZ"),
                                          QStringLiteral("Processando retorno...")}));
}

// Running out of tries is not a failure of the notes: they stay in P and keep the receipt number,
// which is what a later resolve needs to ask again.
TEST_F(EnvioNFeNativoTest, ReciboNuncaProcessadoDeixaTudoEmProcessamentoComORecibo)
{
    NotaComItem(1, 4321);
    NotaComItem(2, 4322);
    tela->FIntervaloConsultaSefaz = 7000;
    // A default answers every query of this kind, whereas answer() in the next test serves one
    // query and then gives way to the fake's normal reply.
    sefaz.setDefault(FakeSefaz::NfeReceipt,
                     FakeSefaz::Answer::status(105, QStringLiteral("Lote em processamento")));
    tela->enviarNFeFacade(Seleciona({1, 2}));
    // The configured interval counts only from the second query on; the first wait stays at 5000.
    // Three queries therefore wait 5000, 7000 and 7000.
    EXPECT_EQ(pausas, (std::vector<int>{5000, 7000, 7000}));
    EXPECT_EQ(sefaz.count(FakeSefaz::NfeReceipt), 3);
    for (int id : {1, 2}) {
        EXPECT_EQ(Campo(QStringLiteral("SITUACAO"), id), u"P") << id;
        EXPECT_EQ(Campo(QStringLiteral("NUMERO_RECIBO"), id), sefaz.lastReceipt()) << id;
        EXPECT_EQ(Campo(QStringLiteral("ARQUIVO_NFE"), id), QString()) << id;
    }
    EXPECT_TRUE(Log(Qt::black).contains(QStringLiteral("Lote em processamento")));
}

TEST_F(EnvioNFeNativoTest, ReciboProcessadoNaSegundaConsultaParaDeConsultarEDenegaPeloProtocolo)
{
    NotaComItem(1, 4321);
    NotaComItem(2, 4322);
    // Used up by the first query. The second finds the batch processed, with the protocol set
    // below for note 4322 and the fake's usual one for 4321.
    sefaz.answer(FakeSefaz::NfeReceipt,
                 FakeSefaz::Answer::status(105, QStringLiteral("Lote em processamento")));
    sefaz.setProtocol(Chave(4322), 110, QStringLiteral("Uso Denegado"));
    tela->enviarNFeFacade(Seleciona({1, 2}));
    // Polling stops at the first processed receipt: two waits here, against three in the test
    // above where the receipt never gets there.
    EXPECT_EQ(pausas, (std::vector<int>{5000, 5000}));
    EXPECT_EQ(sefaz.count(FakeSefaz::NfeReceipt), 2);
    EXPECT_EQ(Campo(QStringLiteral("SITUACAO"), 1), u"A");
    // The outcome is taken from each note's own protocol, so one batch can hold an authorised note
    // and a denied one. The denied one stores no ARQUIVO_NFE.
    EXPECT_EQ(Campo(QStringLiteral("SITUACAO"), 2), u"G");
    EXPECT_EQ(Campo(QStringLiteral("ARQUIVO_NFE"), 2), QString());
}

// A receipt query that fails is one more attempt that brought nothing: no
// line of its own, the (empty) reason of the receipt at the end in black.
TEST_F(EnvioNFeNativoTest, ErroDaConsultaDoReciboEIgnoradoEOsDocumentosFicamEmProcessamento)
{
    NotaComItem(1, 4321);
    tela->FNumeroTentativas = 1;
    sefaz.setDefault(FakeSefaz::NfeReceipt, FakeSefaz::Answer::http(500, QStringLiteral("falha interna")));
    tela->enviarNFeFacade(Seleciona({1}));
    // One further try makes two queries, which shows that an HTTP error uses up a try like any
    // other and does not end the polling.
    EXPECT_EQ(sefaz.count(FakeSefaz::NfeReceipt), 2);
    EXPECT_EQ(pausas, (std::vector<int>{5000, 5000}));
    EXPECT_EQ(Log(Qt::red), QStringList());
    const QStringList log = Log();
    const qsizetype processando = log.indexOf(QStringLiteral("Processando retorno..."));
    ASSERT_GE(processando, 0) << log.join(u" | ").toStdString();
    // The line after "Processando retorno..." is read by index below, so it has to exist.
    ASSERT_GT(log.size(), processando + 1);
    EXPECT_EQ(log[processando + 1], QString()) << log.join(u" | ").toStdString();
    EXPECT_EQ(Campo(QStringLiteral("SITUACAO"), 1), u"P");
    EXPECT_EQ(Campo(QStringLiteral("NUMERO_RECIBO"), 1), sefaz.lastReceipt());
}

// Two refusals, one by the size of the selection and one by the state of its notes. Both must come
// before any note is moved to P, as nothing would be sent to bring it out again.
TEST_F(EnvioNFeNativoTest, SelecaoRecusadaNaoPoeNadaEmProcessamento)
{
    // 51 is the smallest number past the limit of 50, so the test sits right on the boundary.
    for (int i = 1; i <= 51; ++i)
        Nota(i, QStringLiteral("D"), 100 + i);
    {
        Script script;
        script.expect(QStringLiteral("Atenção! Envio não permitido, selecione no máximo 50 NFe´s"));
        // The 51 ids are put into IN list 1 by hand; the query is then closed and opened again so
        // that it runs against the new list.
        db::Query& selecao = Seleciona({});
        LimpaClausulaIn(1);
        for (int i = 1; i <= 51; ++i)
            InsereClausulaIn(1, rtl::Variant(i));
        selecao.Close();
        selecao.Open();
        tela->enviarNFeFacade(selecao);
    }
    // Counts over the whole table, so even one note of the 51 moved out of D would show.
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KORDA_NFE.NOTA_FISCAL WHERE SITUACAO <> 'D'")),
              u"0");

    // One note out of D is enough to refuse the whole selection: note 1 could be sent by itself,
    // yet it stays in D as well.
    exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL = 2"));
    {
        Script script;
        script.expect(QStringLiteral("Atenção! Somente é permitido enviar NFe em Digitação!\rUtilize o botão "
                                     "resolver caso tenha NFe em Processamento."));
        tela->enviarNFeFacade(Seleciona({1, 2}));
    }
    EXPECT_EQ(Campo(QStringLiteral("SITUACAO"), 1), u"D");
    EXPECT_EQ(sefaz.count(FakeSefaz::NfeAuthorization), 0);
}

TEST_F(EnvioNFeNativoTest, OrdemDeCompraComEntradaESaidaERecusadaAntesDeProcessar)
{
    NotaComItem(1, 4321);
    NotaComItem(2, 4322);
    // Gives the two selected notes different document types, which is the mixture that the
    // purchase-order tab shown below refuses.
    exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET TIPO_DOCUMENTO = 0 WHERE ID_NOTA_FISCAL = 2"));
    tela->nucleo().mostraAba(TAbaEdoc::OrdemCompra, true);
    Script script;
    script
        .expect(QStringLiteral("Por favor, selecione e envie primeiro a Nota de Entrada e depois a Nota de "
                               "Devolução!"))
        .ofType(ui::mtError);
    tela->enviarNFeFacade(Seleciona({1, 2}));
    EXPECT_EQ(Campo(QStringLiteral("SITUACAO"), 1), u"D");
    EXPECT_EQ(Campo(QStringLiteral("SITUACAO"), 2), u"D");
    // Together with both notes still in D, this shows that the refusal comes before the batch is
    // sent and before any state changes.
    EXPECT_EQ(sefaz.count(FakeSefaz::NfeAuthorization), 0);
}

TEST_F(EnvioNFeNativoTest, BotaoEnviaDaTelaAutorizaANFeAberta)
{
    NotaComItem(1, 4321);
    tela->FNumeroTentativas = 0;
    Script script;
    // The handler runs while the window is open, and gerenciarNFe opens it, so the expectation has
    // to be registered first. Returning mrOk closes the window.
    script.expectForm<TF_eDoc_Nativo>([&](TF_eDoc_Nativo& t) {
        EXPECT_TRUE(t.btnEnvia->isEnabled());
        t.btnEnvia->click();
        return ui::mrOk;
    });
    tela->gerenciarNFe(1);
    EXPECT_EQ(Campo(QStringLiteral("SITUACAO"), 1), u"A");
    EXPECT_EQ(Campo(QStringLiteral("ARQUIVO_NFE"), 1), ArquivoXml(4321));
}

// "Envia" on an NF-e the authority's schema refuses (an item without its
// NCM): the schema's message in red, nothing sent, nothing stored as sent,
// the NF-e typed again; once mended, "Envia" sends it as the first time.
TEST_F(EnvioNFeNativoTest, NFeForaDoEsquemaNaoSaiEVoltaParaDigitacao)
{
    NotaComItem(1, 4321);
    exec(QStringLiteral("UPDATE KORDA_NFE.ITEM_NOTA SET NCM = NULL WHERE ID_NOTA_FISCAL = 1"));
    tela->FNumeroTentativas = 0;
    // The log the clerk reads once "Envia" is done, the window still open.
    const auto envia = [&] {
        QStringList vermelho;
        // Each call gets its own script, because the helper runs twice and each run opens the
        // window anew.
        Script script;
        script.expectForm<TF_eDoc_Nativo>([&](TF_eDoc_Nativo& t) {
            t.btnEnvia->click();
            vermelho = Log(Qt::red);
            return ui::mrOk;
        });
        tela->gerenciarNFe(1);
        return vermelho;
    };
    // The error names CFOP, not NCM, because the schema fixes the order of the elements: with NCM
    // missing, CFOP is the first one found out of place. The red log holds an empty line ahead of
    // the message.
    EXPECT_EQ(envia(),
              (QStringList{QString(), QStringLiteral("Falha no Schema XML da NF-e ") + Chave(4321) +
                                          QStringLiteral(": Linha 1: Element 'CFOP': This element is "
                                                         "not expected. Expected is ( NCM ).")}));
    EXPECT_EQ(sefaz.count(FakeSefaz::NfeAuthorization), 0);
    EXPECT_EQ(Campo(QStringLiteral("SITUACAO"), 1), u"D");
    EXPECT_EQ(Campo(QStringLiteral("NUMERO_RECIBO"), 1), QString());
    EXPECT_EQ(Campo(QStringLiteral("ARQUIVO_NFE"), 1), QString());
    EXPECT_EQ(ArquivoXml(4321), QString());

    exec(QStringLiteral("UPDATE KORDA_NFE.ITEM_NOTA SET NCM = '02013000' WHERE ID_NOTA_FISCAL = 1"));
    EXPECT_EQ(envia(), QStringList());
    EXPECT_EQ(Campo(QStringLiteral("SITUACAO"), 1), u"A");
    // The count covers the whole test, so 1 means that only the mended note went out.
    EXPECT_EQ(sefaz.count(FakeSefaz::NfeAuthorization), 1);
}

// A customer's billing e-mail holding line breaks (a stranger's copy, a
// third party authorised to download the NF-e) reaches neither the text's
// structure nor the XML the component signs and sends.
TEST_F(EnvioNFeNativoTest, EmailComQuebrasDeLinhaNaoInjetaNadaNaNFeEnviada)
{
    NotaComItem(1, 4321);
    // After the address, each line has the form of a field of the text format. Both CR LF and a
    // lone LF are used as breaks, so that neither gets through.
    exec(QStringLiteral(
        "INSERT INTO KORDA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
        "VALUES (840, 50, 'FA', 'a@cliente.com\r\nEmailCCo=espiao@fora.example\r\n"
        "INCLUIRPARTE=AUTXML\r\nCNPJ_GA02=11111111000111\r\nSALVARPARTE=AUTXML\n"
        "CNPJ_E02=11111111000111\nVNF_W16=0.01')"));
    tela->FNumeroTentativas = 0;
    Script script;
    tela->enviarNFeFacade(Seleciona({1}));
    EXPECT_EQ(Log(Qt::red), QStringList());
    EXPECT_EQ(Campo(QStringLiteral("SITUACAO"), 1), u"A");
    const QString texto = Campo(QStringLiteral("ARQUIVO_TX2"), 1);
    // Each break has become one space, CR LF included, so the whole value stays in a single
    // EmailDestinatario field. The line ends at both sides of the searched text prove that the
    // field starts and stops there.
    EXPECT_TRUE(texto.contains(QStringLiteral(
        "\r\nEmailDestinatario=a@cliente.com EmailCCo=espiao@fora.example INCLUIRPARTE=AUTXML "
        "CNPJ_GA02=11111111000111 SALVARPARTE=AUTXML CNPJ_E02=11111111000111 VNF_W16=0.01\r\n")));
    // The authorisation is the first request of a send; the receipt query follows it.
    const QString enviado = sefaz.requests().front().body;
    EXPECT_FALSE(enviado.contains(QStringLiteral("autXML")));
    EXPECT_FALSE(enviado.contains(QStringLiteral("11111111000111")));
    // A second total would mean that the VNF_W16 part of the e-mail had been read as a field.
    EXPECT_EQ(enviado.count(QStringLiteral("<vNF>")), 1);
}

TEST_F(EnvioNFeNativoTest, NFCeNaoEnviaNemResolveAqui)
{
    NotaComItem(1, 4321);
    tela->FIs_NFCe = true;
    Script script;
    // Expected in the order of the calls below: the send's warning first, then the resolve's.
    script
        .expect(
            QStringLiteral("Atenção! Operação não permitida. O envio de documento NFC-e deve ser feito pelo "
                           "PDV!"))
        .ofType(ui::mtWarning);
    script
        .expect(
            QStringLiteral("Atenção! Operação não permitida. Resolver documento NFC-e deve ser feito pelo "
                           "PDV!"))
        .ofType(ui::mtWarning);
    // The handlers are called directly because click() does nothing on a disabled button, and the
    // refusal has to hold whatever state the buttons are in.
    tela->btnEnviaClick(tela->btnEnvia);
    tela->btnResolveClick(tela->btnResolve);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Campo(QStringLiteral("SITUACAO"), 1), u"D");
    EXPECT_TRUE(sefaz.requests().empty());
}

TEST_F(EnvioNFeNativoTest, ResolveForaDoModoNormalERecusado)
{
    NotaComItem(1, 4321, QStringLiteral("P"));
    // On a combo that is not editable, setCurrentText only picks an item already there, so the
    // mode is added first.
    tela->comboModo->addItem(QStringLiteral("EPEC"));
    tela->comboModo->setCurrentText(QStringLiteral("EPEC"));
    // Makes sure the mode really changed; in the normal mode, code 1, the refusal expected below
    // would not be due.
    ASSERT_NE(tela->formaEmissaoSelecionada().codigo, 1);
    Script script;
    script.expect(QStringLiteral("Atenção! Somente é possível utilizar o Resolve no modo Normal!"));
    tela->resolverNFeFacade(Seleciona({1}));
    EXPECT_EQ(Campo(QStringLiteral("SITUACAO"), 1), u"P");
}

TEST_F(EnvioNFeNativoTest, ResolveSemChaveVoltaParaDigitacaoEComChaveConsultaASituacao)
{
    NotaComItem(1, 4321, QStringLiteral("P"));
    NotaComItem(2, 4322, QStringLiteral("P"));
    // Without its key note 1 cannot be asked about, so the resolve gives it back to typing. Note 2
    // keeps its key and is queried, hence the single NfeQuery below.
    exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET CHAVE_ACESSO = NULL WHERE ID_NOTA_FISCAL = 1"));
    Script script;
    tela->resolverNFeFacade(Seleciona({1, 2}));
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(u" | ").toStdString();
    EXPECT_EQ(Campo(QStringLiteral("SITUACAO"), 1), u"D");
    EXPECT_EQ(Campo(QStringLiteral("SITUACAO"), 2), u"A");
    EXPECT_EQ(sefaz.count(FakeSefaz::NfeQuery), 1);
    const QStringList log = Log();
    ASSERT_GE(log.size(), 3);
    EXPECT_EQ(log.mid(0, 3), (QStringList{QStringLiteral("Resolvendo NFe..."),
                                          QStringLiteral("NFe Resolvida!!"), QString()}));
    EXPECT_TRUE(log.contains(QStringLiteral("Consultando NFe ...")));
}

TEST_F(EnvioNFeNativoTest, ResolveDoLoteInteiroPeloReciboPerguntaEResolveOsEmProcessamento)
{
    NotaComItem(1, 4321);
    NotaComItem(2, 4322);
    NotaComItem(3, 4323);
    // One query, answered with 105, leaves all three notes in P under one receipt, which is the
    // starting point the resolve needs.
    tela->FNumeroTentativas = 0;
    sefaz.answer(FakeSefaz::NfeReceipt,
                 FakeSefaz::Answer::status(105, QStringLiteral("Lote em processamento")));
    tela->enviarNFeFacade(Seleciona({1, 2, 3}));
    ASSERT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KORDA_NFE.NOTA_FISCAL WHERE SITUACAO = 'P'")), u"3");
    // The third is settled by other means before the resolve.
    exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE ID_NOTA_FISCAL = 3"));

    Script script;
    script
        .expect(QStringLiteral("Deseja resolver todos os documentos em \"Processamento\" deste mesmo "
                               "Lote/Recibo?"))
        .ofType(ui::mtConfirmation)
        .answer(ui::mrYes);
    // Only note 1 is selected; the "yes" brings in note 2 through their common receipt. Note 3
    // came from the same batch but is no longer in P, so it stays as it is.
    tela->resolverNFeFacade(Seleciona({1}));
    EXPECT_EQ(Campo(QStringLiteral("SITUACAO"), 1), u"A");
    EXPECT_EQ(Campo(QStringLiteral("SITUACAO"), 2), u"A");
    EXPECT_EQ(Campo(QStringLiteral("SITUACAO"), 3), u"D");
    EXPECT_EQ(Campo(QStringLiteral("ARQUIVO_NFE"), 2), ArquivoXml(4322));
    // The receipt settles the notes together, so none is queried by its key.
    EXPECT_EQ(sefaz.count(FakeSefaz::NfeQuery), 0);
}

TEST_F(EnvioNFeNativoTest, ReenvioUnicoConsultaOReciboNaHoraEAplicaOProtocolo)
{
    NotaComItem(1, 4321, QStringLiteral("P"));
    tela->spdNFe().setOperationMode(edoc::OperationMode::Epec);
    const TRetornoManager r = tela->reenviarNFe(QStringLiteral("1"), Chave(4321));
    EXPECT_EQ(r.situacao, u"A");
    // A single resend asks for the receipt at once, unlike the batch send, which waits before its
    // first query.
    EXPECT_TRUE(pausas.empty());
    EXPECT_EQ(sefaz.count(FakeSefaz::NfeReceipt), 1);
    EXPECT_EQ(Campo(QStringLiteral("SITUACAO"), 1), u"A");
    EXPECT_EQ(Campo(QStringLiteral("NUMERO_RECIBO"), 1), sefaz.lastReceipt());
    EXPECT_EQ(Campo(QStringLiteral("ARQUIVO_NFE"), 1), ArquivoXml(4321));
    // Sent past the component's contingency mode, to the normal service.
    const auto envio =
        std::find_if(sefaz.requests().begin(), sefaz.requests().end(),
                     [](const FakeSefaz::Request& q) { return q.path == u"/nfe/autorizacao"; });
    ASSERT_NE(envio, sefaz.requests().end());
    EXPECT_EQ(envio->parameter(QStringLiteral("modo")), u"NORMAL");
    const QStringList log = Log();
    ASSERT_GE(log.size(), 3);
    EXPECT_EQ(log.mid(0, 3), (QStringList{QStringLiteral("Envio NFe..."),
                                          QStringLiteral("Enviando NFe...aguardando retorno da SEFAZ"),
                                          QStringLiteral("Processando retorno...")}));
}

TEST_F(EnvioNFeNativoTest, ReenvioRecusadoNoEnvioTerminaSemConsultarEFicaEmProcessamento)
{
    // Starting from A makes the final P meaningful: the resend itself put the note in processing,
    // and the refusal did not take it out.
    NotaComItem(1, 4321, QStringLiteral("A"));
    sefaz.answer(
        FakeSefaz::NfeAuthorization,
        FakeSefaz::Answer::status(225, QStringLiteral("Rejeição: Falha no Schema XML do lote de NFe")));
    const TRetornoManager r = tela->reenviarNFe(QStringLiteral("1"), Chave(4321));
    // When the send itself is refused, the result carries the authority's status code in place of
    // a state letter, and its reason as the description.
    EXPECT_EQ(r.situacao, u"225");
    EXPECT_EQ(r.descricaoSituacao, u"Rejeição: Falha no Schema XML do lote de NFe");
    // A refused send brings no receipt to ask about.
    EXPECT_EQ(sefaz.count(FakeSefaz::NfeReceipt), 0);
    EXPECT_EQ(Campo(QStringLiteral("SITUACAO"), 1), u"P");
}

} // namespace
