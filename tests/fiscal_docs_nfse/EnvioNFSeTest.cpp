/*
 * Exercises the NFS-e side of the manager window against the fake service: sending, resolving,
 * discarding, mailing and exporting, plus the RPS text it builds and the replies it parses. The
 * usual order is to insert the NFS-e rows, prepare the service's store and the dialogs, and then
 * call NaTela, which opens the window and runs the given action in it. Results are read from the
 * requests the fake recorded, from SITUACAO in the database and from the window's log. Two numbers
 * identify a document: 9001 is the database id, also used as integration id, while 15 is the RPS
 * number.
 */
#include "NFSeFixture.h"

#include "module/framework/Excecao.h"

#include <QComboBox>
#include <QLabel>

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

using fakes::NfseStore;

QString Campo(const QStringList& linhas, const QString& nome)
{
    for (const QString& l : linhas)
        if (l.startsWith(nome + u'='))
            return l.mid(nome.size() + 1);
    return QStringLiteral("<none>");
}

TEST_F(NFSeTest, TheBatchOfAnotherCityIsTecnoNFSeAndTheAuthorisedReplyIsApplied)
{
    NFSe(9001, QStringLiteral("D"), 15);
    // Must precede NaTela, which turns the count into scripted key dialogs; this send shows one,
    // and it is closed without a key.
    FechaChave();
    NaTela({9001}, [&](TF_eDoc& f) { f.btnEnvia->click(); });

    const QList<NfseStore::Request> envios = nfse.requests(NfseStore::envia);
    ASSERT_EQ(envios.size(), 1);
    const QStringList lote = envios[0].field(QStringLiteral("arquivo")).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lote.mid(0, 4),
              (QStringList{QStringLiteral("formato=tx2"), QStringLiteral("padrao=TecnoNFSe"),
                           QStringLiteral("nomecidade=Uberlândia"), QStringLiteral("INCLUIRRPS")}));
    EXPECT_EQ(lote.last(), u"SALVARRPS");
    EXPECT_EQ(Campo(lote, QStringLiteral("NumeroRps")), u"15") << lote.join(u'\n').toStdString();
    // Not the company's own registration, which the fixture sets to 123456; that one is used in
    // production, as the next test shows.
    EXPECT_EQ(Campo(lote, QStringLiteral("InscricaoMunicipalPrestador")), u"555555");
    EXPECT_EQ(Campo(lote, QStringLiteral("CodigoCidadePrestacao")), u"3170206");
    EXPECT_EQ(Campo(lote, QStringLiteral("InscricaoMunicipalTomador")), u"7788");
    EXPECT_EQ(Campo(lote, QStringLiteral("CodigoTributacaoMunicipio")), u"1401");
    // The item is worth 100 (2 at 50), so a percentage and its amount have the same figure: 0.65 %
    // of PIS is 0.65 and 3 % of COFINS is 3.00. Amounts carry two decimals and a point.
    EXPECT_EQ(Campo(lote, QStringLiteral("ValorPis")), u"0.65");
    EXPECT_EQ(Campo(lote, QStringLiteral("ValorCofins")), u"3.00");
    EXPECT_EQ(Campo(lote, QStringLiteral("ValorCsll")), u"1.00");
    EXPECT_EQ(Campo(lote, QStringLiteral("ValorIr")), u"1.50");
    EXPECT_EQ(Campo(lote, QStringLiteral("ValorInss")), u"11.00");
    EXPECT_EQ(Campo(lote, QStringLiteral("AliquotaISS")), u"5.00");
    EXPECT_EQ(Campo(lote, QStringLiteral("IssRetido")), u"2");
    EXPECT_EQ(Campo(lote, QStringLiteral("idIntegracao")), u"9001");
    EXPECT_EQ(Campo(lote, QStringLiteral("dadosimpressao")), u"|Observacao=SERVICO PRESTADO");
    EXPECT_EQ(Campo(lote, QStringLiteral("EmailDestinatario")), u"tomador@cliente.com.br");
    EXPECT_EQ(Campo(lote, QStringLiteral("Assunto")), u"NOTA FISCAL DE SERVICO ELETRONICA : 15");
    // These two lines must be absent altogether; present but empty, they would give an empty
    // string and fail.
    EXPECT_EQ(Campo(lote, QStringLiteral("ID_NOTA_FISCAL")), u"<none>");
    EXPECT_EQ(Campo(lote, QStringLiteral("AnexaPDF")), u"<none>");

    // The handle reply is resolved for the company's own city, then consulted by its handle.
    const QList<NfseStore::Request> resolves = nfse.requests(NfseStore::resolve);
    ASSERT_EQ(resolves.size(), 1);
    EXPECT_EQ(resolves[0].field(QStringLiteral("NomeCidade")), u"Uberlândia");
    EXPECT_EQ(resolves[0].field(QStringLiteral("Handle")), nfse.find(QStringLiteral("9001"))->handle);
    EXPECT_EQ(Situacao(9001), u"A");
    EXPECT_EQ(Valor(QStringLiteral(
                  "SELECT NUMERO_PROTOCOLO FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9001")),
              u"P9001");
    // The stored text begins at INCLUIRRPS: the three header lines (format, standard and city) go
    // in the batch but are not kept with the invoice.
    EXPECT_EQ(
        Valor(QStringLiteral("SELECT ARQUIVO_TX2 FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9001"))
            .split(QStringLiteral("\r\n"))
            .first(),
        u"INCLUIRRPS");
}

TEST_F(NFSeTest, InProductionTheProviderIsTheCompanysMunicipalRegistration)
{
    NFSe(9001, QStringLiteral("D"), 15);
    // Value 1 makes the text carry the company's INSCRICAO_MUNICIPAL instead of 555555. Nothing is
    // sent here, as TX2 only builds the text.
    exec(QStringLiteral("UPDATE KORDA_NFE.PARAMETROS SET IDENTIFICACAO_AMBIENTE_NFE = 1"));
    NaTela({9001}, [&](TF_eDoc& f) {
        EXPECT_EQ(Campo(TX2(f, 9001), QStringLiteral("InscricaoMunicipalPrestador")), u"123456");
    });
}

TEST_F(NFSeTest, BiriguiWritesTheBillsOnlyWhenThereAreSeveral)
{
    NFSe(9001, QStringLiteral("D"), 15);
    Cidade(QStringLiteral("BIRIGUI"));
    // With a single title, the bill's number, value and due date go into DADOSIMPRESSAO and no
    // INCLUIRFATURA block is written.
    Titulo(1, 9001, QStringLiteral("15-1"), QStringLiteral("20/12/2026"), 100);
    NaTela({9001}, [&](TF_eDoc& f) {
        const QStringList um = TX2(f, 9001);
        EXPECT_EQ(um.count(QStringLiteral("INCLUIRFATURA")), 0);
        EXPECT_TRUE(
            Campo(um, QStringLiteral("DADOSIMPRESSAO"))
                .startsWith(u"NumeroFatura=15-1|ValorTotalLiquido=100.00|DataVencimentoFatura=20/12/2026|"
                            u"PrestacaoServ=xxxxx|ValorExtenso="))
            << Campo(um, QStringLiteral("DADOSIMPRESSAO")).toStdString();
        EXPECT_EQ(Campo(um, QStringLiteral("Numerort")), u"15");
        EXPECT_EQ(Campo(um, QStringLiteral("TributadoNoMunicipio")), u"True");
        EXPECT_EQ(Campo(um, QStringLiteral("InscricaoMunicipalEmissor")), u"555555");
        // RPS, then the services, then the e-mail lines.
        EXPECT_LT(um.indexOf(QStringLiteral("SALVARRPS")), um.indexOf(QStringLiteral("INCLUIRSERVICO")));
        EXPECT_EQ(Campo(um, QStringLiteral("Codatividade")), u"1401");
        EXPECT_EQ(Campo(um, QStringLiteral("ImpostoRetido")), u"<none>");
        EXPECT_EQ(um.last(), u"Texto=Segue em anexo o XML e o PDF da Nota Fiscal de Serviço Eletrônica ");

        // Inserted while the window is open: TX2 builds the text anew on each call, so the second
        // title is seen. The first title then gets a block too, and the count goes from 0 to 2.
        Titulo(2, 9001, QStringLiteral("15-2"), QStringLiteral("20/01/2027"), 50.5);
        const QStringList dois = TX2(f, 9001);
        EXPECT_EQ(dois.count(QStringLiteral("INCLUIRFATURA")), 2);
        const qsizetype p = dois.indexOf(QStringLiteral("INCLUIRFATURA"));
        EXPECT_EQ(dois.mid(p, 5),
                  (QStringList{QStringLiteral("INCLUIRFATURA"), QStringLiteral("NumFatura=15-1"),
                               QStringLiteral("VencimentoFatura=20/12/2026"),
                               QStringLiteral("ValorFatura=100"), QStringLiteral("SALVARFATURA")}));
        // A bill takes five lines, so the second block starts at p + 5 and its value is three
        // lines further, at p + 8. Values here use a decimal comma and no padding (100 and 50,5),
        // unlike the 100.00 in DADOSIMPRESSAO.
        EXPECT_EQ(dois.at(p + 8), u"ValorFatura=50,5");
        // With several bills there is no single due date, so the print data says Parcelado
        // instead.
        EXPECT_TRUE(
            Campo(dois, QStringLiteral("DADOSIMPRESSAO")).contains(u"|DataVencimentoFatura=Parcelado|"));
    });
}

TEST_F(NFSeTest, BiriguiBatchHasNoStandardAndAnEmptyHandleEndsTheReply)
{
    NFSe(9001, QStringLiteral("D"), 15);
    Cidade(QStringLiteral("BIRIGUI"));
    NoServico(QStringLiteral("9001"), QStringLiteral("15"), QStringLiteral("77"));
    // The first line has no handle and must end the reading. The second line has handle 77, which
    // the store knows, so a reader that went on would resolve it and leave a request behind.
    servico.queue("POST", NfseStore::envia,
                  fakes::HttpAnswer::text(QStringLiteral("|9001|AUTORIZADA\r\n77|9001|AUTORIZADA")));
    NaTela({9001}, [&](TF_eDoc& f) { f.btnEnvia->click(); });
    EXPECT_TRUE(nfse.requests(NfseStore::envia).isEmpty()) << "the queued answer goes first";
    EXPECT_TRUE(nfse.requests(NfseStore::resolve).isEmpty());
    // The NFS-e has left D for P: it counts as sent, but neither AUTORIZADA was applied.
    EXPECT_EQ(Situacao(9001), u"P");
}

TEST_F(NFSeTest, AnRpsTheServiceAlreadyHasIsConsultedByNumberAndSeries)
{
    NFSe(9001, QStringLiteral("D"), 15);
    // The service holds RPS 15 of series 1 before the send, so the window has to find the existing
    // document instead of receiving a new handle.
    NoServico(QStringLiteral("9001"), QStringLiteral("15"), QStringLiteral("77"));
    QColor cor;
    NaTela({9001}, [&](TF_eDoc& f) {
        f.btnEnvia->click();
        cor = Cor(f, QStringLiteral("NFS-e: 15 : Autorizada"));
    });
    const QList<NfseStore::Request> consultas = nfse.requests(NfseStore::consulta);
    ASSERT_FALSE(consultas.isEmpty());
    // Only the end of the target is compared. The filter joins CNPJ, number and series, with '+'
    // in place of spaces.
    EXPECT_TRUE(consultas.last().target.endsWith(
        "&Visao=TspdNFSe&Filtro=cnpj=12345678000199+and+nrps=15+and+serie=1"))
        << consultas.last().target.toStdString();
    // The consult by number already gives the state, so no handle needs resolving.
    EXPECT_TRUE(nfse.requests(NfseStore::resolve).isEmpty());
    EXPECT_EQ(Situacao(9001), u"A");
    EXPECT_EQ(cor, QColor(Qt::green));
}

TEST_F(NFSeTest, ARegisteredReplyIsDiscardedForTheCompanysCityAndReturnsToTyping)
{
    NFSe(9001, QStringLiteral("D"), 15);
    // Fixes the state the service gives to integration id 9001. It must be set before the send,
    // which reads the reply and discards the document in the same click.
    nfse.script(QStringLiteral("9001"), QStringLiteral("REGISTRADA"), QString());
    FechaChave();
    NaTela({9001}, [&](TF_eDoc& f) { f.btnEnvia->click(); });
    const QList<NfseStore::Request> descartes = nfse.requests(NfseStore::descarta);
    ASSERT_EQ(descartes.size(), 1);
    EXPECT_EQ(descartes[0].field(QStringLiteral("NomeCidade")), u"Uberlândia");
    // Back in D and gone from the service's store, the NFS-e can be typed again and sent afresh
    // under the same id.
    EXPECT_EQ(Situacao(9001), u"D");
    EXPECT_EQ(nfse.find(QStringLiteral("9001")), nullptr);
}

TEST_F(NFSeTest, TheHandleOfAnUnknownNFSeIsRefusedWithTheCompanyAndTheId)
{
    NFSe(9001, QStringLiteral("D"), 15);
    NaTela({9001}, [&](TF_eDoc& f) {
        // The store is empty in this test, so any search for the handle of 9001 fails.
        TEnvioNFSe envio(f.nucleo(), {});
        try {
            envio.buscarHandleNFSe(9001);
            // Reached only when the call above does not throw, which would otherwise let the test
            // pass without checking anything.
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            EXPECT_EQ(MensagemDe(e),
                      u"NFSe não encontrada no Manager e-Doc! CNPJ 12345678000199Código Integração: 9001");
        }
        // Discarding needs the handle too: the failed search comes back with the discard's own
        // text in front of it.
        try {
            envio.descartarNFSe(9001);
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            EXPECT_TRUE(MensagemDe(e).startsWith(
                u"Problemas ao descartar NFse do Manager e-Doc!NFSe não encontrada"));
        }
    });
}

TEST_F(NFSeTest, RepliesAreReadInTheConsultsFieldOrder)
{
    NFSe(9001, QStringLiteral("P"), 15);
    NaTela({9001}, [&](TF_eDoc& f) {
        TEnvioNFSe envio(f.nucleo(), {});
        // Fields are separated by '|', in this order: protocol, id, reason, state, e-mail sent,
        // recipients, cancellation date, authorisation date, number, series and cancellation
        // protocol. AUTORIZADA gives A and CANCELADA gives C, while REGISTRADA and pendente both
        // give D. An empty reason is replaced by the state's letter, as in the second case.
        const struct {
            const char16_t* linha;
            const char16_t* situacao;
            const char16_t* motivo;
        } casos[] = {
            {u"P1|9001|Autorizada|AUTORIZADA|S|a@b|||15|1|", u"A", u"Autorizada"},
            {u"|9001||REGISTRADA|||||15|1|", u"D", u"D"},
            {u"|9001|x|pendente|||||15|1|", u"D", u"x"},
            {u"|9001|Cancelada|CANCELADA||||||15|1|X9", u"C", u"Cancelada"},
        };
        for (const auto& c : casos) {
            const TRetornoManager r = envio.lerRetornoNFSe(QString::fromUtf16(c.linha));
            EXPECT_EQ(r.situacao, QString::fromUtf16(c.situacao))
                << QString::fromUtf16(c.linha).toStdString();
            EXPECT_EQ(r.descricaoRetorno, QString::fromUtf16(c.motivo));
            EXPECT_EQ(r.id_documento, 9001);
        }
        // All eleven fields are filled with different values, so two fields read in each other's
        // place would show up in the comparison.
        const TRetornoManager r =
            envio.lerRetornoNFSe(QStringLiteral("P1|9001|ok|AUTORIZADA|S|a@b|dc|da|15|2|PC"));
        EXPECT_EQ(
            (QStringList{r.protocolo, r.eMailEnviado, r.destinatariosEmail, r.dataCancelamento,
                         r.dataAutorizacao, r.numero_documento, r.serie_documento, r.protocoloCancelamento}),
            (QStringList{QStringLiteral("P1"), QStringLiteral("S"), QStringLiteral("a@b"),
                         QStringLiteral("dc"), QStringLiteral("da"), QStringLiteral("15"),
                         QStringLiteral("2"), QStringLiteral("PC")}));
    });
}

TEST_F(NFSeTest, ResolveTriesTheIdThenTheRpsAndSendsBackWhatTheServiceLacks)
{
    NFSe(9001, QStringLiteral("P"), 15);
    NFSe(9002, QStringLiteral("P"), 16);
    // Only 9001 is known to the service. 9002 is left out so that both of its searches fail.
    NoServico(QStringLiteral("9001"), QStringLiteral("15"), QStringLiteral("77"), QStringLiteral("PR15"));
    QStringList log;
    NaTela({9001, 9002}, [&](TF_eDoc& f) {
        f.btnResolve->click();
        log = Log(f);
    });
    EXPECT_EQ(Situacao(9001), u"A");
    // Found neither by id nor by number, 9002 returns to typing so that it can be sent again.
    EXPECT_EQ(Situacao(9002), u"D");
    EXPECT_TRUE(log.contains(QStringLiteral("  NFSe não localizada, envie-a novamente...")))
        << log.join(u'\n').toStdString();
    EXPECT_EQ(log.count(QStringLiteral("Consultando segunda tentativa......")), 1);
    const QList<NfseStore::Request> consultas = nfse.requests(NfseStore::consulta);
    // 9001 takes one consult, answered by its id. 9002 takes two: its id, then CNPJ, number 16 and
    // series 1.
    ASSERT_EQ(consultas.size(), 3);
    EXPECT_TRUE(consultas[0].target.endsWith("&visao=TspdNFSe&Filtro=idintegracao=9001"));
    EXPECT_TRUE(consultas[1].target.endsWith("&visao=TspdNFSe&Filtro=idintegracao=9002"));
    EXPECT_TRUE(
        consultas[2].target.endsWith("&Visao=TspdNFSe&Filtro=cnpj=12345678000199+and+nrps=16+and+serie=1"));
}

TEST_F(NFSeTest, EmailIsRefusedForNFSeNotAuthorisedOrCancelled)
{
    NFSe(9001, QStringLiteral("A"), 2);
    NFSe(9002, QStringLiteral("P"), 3);
    // NaTela runs these steps after scripting the window itself, so the warning is queued behind
    // the form that raises it.
    roteiro.push_back([&] {
        script
            .expect(
                QStringLiteral("Para a(s) NFSe(s) 3 selecionada(s) não é permitido envio de email! Somente é "
                               "permitido enviar e-mail de NFSes Autorizadas ou Canceladas! "))
            .ofType(ui::mtWarning);
    });
    NaTela({9001, 9002}, [&](TF_eDoc& f) {
        db::Query& q = f.nucleo().Q_NFSe();
        // Both rows are marked. The warning names only number 3, the one still in P, yet the
        // authorised one is not mailed either.
        for (q.First(); !q.Eof(); q.Next()) {
            q.Edit();
            q.FieldByName(QStringLiteral("SEL")).SetValue(rtl::Variant(1));
            q.Post();
        }
        f.btnReenvia->click();
    });
    EXPECT_TRUE(nfse.requests(NfseStore::email).isEmpty());
}

TEST_F(NFSeTest, EmailGoesWithTheHandleAndTheReplyIsLoggedWithoutOk)
{
    NFSe(9001, QStringLiteral("A"), 2);
    // The request identifies the document by the service's handle, so the store needs one for this
    // NFS-e.
    NoServico(QStringLiteral("9001"), QStringLiteral("2"), QStringLiteral("55"));
    roteiro.push_back(
        [&] { script.expect(QStringLiteral("Deseja reenviar o email da NFS-e?")).answer(ui::mrYes); });
    QColor cor;
    NaTela({9001}, [&](TF_eDoc& f) {
        db::Query& q = f.nucleo().Q_NFSe();
        q.Edit();
        q.FieldByName(QStringLiteral("SEL")).SetValue(rtl::Variant(1));
        q.Post();
        f.btnReenvia->click();
        // The send button must be usable again once the mailing has ended.
        EXPECT_TRUE(f.btnEnvia->isEnabled());
        cor = Cor(f, QStringLiteral("Email enviado! Nota: 2 ! Destinatário :CLIENTE DESTINO"));
    });
    const QList<NfseStore::Request> emails = nfse.requests(NfseStore::email);
    ASSERT_EQ(emails.size(), 1);
    EXPECT_EQ(emails[0].field(QStringLiteral("EmailTomador")), u"tomador@cliente.com.br");
    EXPECT_EQ(emails[0].field(QStringLiteral("Handle")), u"55");
    EXPECT_EQ(emails[0].field(QStringLiteral("NomeCidade")), u"Uberlândia");
    EXPECT_EQ(emails[0].field(QStringLiteral("Assunto")), u"Envio de Nota de Serviço Eletronica - 2");
    EXPECT_EQ(cor, QColor(Qt::green));
}

TEST_F(NFSeTest, MailingWithoutAskingSendsEveryRowOfTheQuery)
{
    NFSe(9001, QStringLiteral("A"), 2);
    NFSe(9002, QStringLiteral("P"), 3);
    // Both documents get a handle in the service, and the different values show below which row
    // produced which request.
    NoServico(QStringLiteral("9001"), QStringLiteral("2"), QStringLiteral("55"));
    NoServico(QStringLiteral("9002"), QStringLiteral("3"), QStringLiteral("56"));
    NaTela({9001, 9002}, [&](TF_eDoc& f) {
        db::Query& q = f.nucleo().Q_NFSe();
        for (q.First(); !q.Eof(); q.Next()) {
            q.Edit();
            q.FieldByName(QStringLiteral("SEL")).SetValue(rtl::Variant(1));
            q.Post();
        }
        // No state check and no question: even the one in processing goes.
        f.gerenciaEnvioemailsNFSe(f.selecionarNFSe());
        EXPECT_TRUE(f.btnEnvia->isEnabled());
    });
    const QList<NfseStore::Request> emails = nfse.requests(NfseStore::email);
    // The state check belongs to the button's path, not to gerenciaEnvioemailsNFSe: called
    // directly, it mails 9002 in P as well, in the order of the rows.
    ASSERT_EQ(emails.size(), 2);
    EXPECT_EQ(emails[0].field(QStringLiteral("Handle")), u"55");
    EXPECT_EQ(emails[1].field(QStringLiteral("Handle")), u"56");
}

TEST_F(NFSeTest, TheExportIsNamedAfterTheNumberAndReadAsUtf8)
{
    NFSe(9001, QStringLiteral("A"), 2);
    // The accented letters take two bytes each in UTF-8, so reading the reply in another encoding
    // would change the file's text.
    const QString xml = QStringLiteral("<NFSe><Descricao>Manutenção</Descricao></NFSe>");
    // NoServico returns a reference to the document held by the store, so the XML can be filled in
    // after it was added.
    NoServico(QStringLiteral("9001"), QStringLiteral("2"), QStringLiteral("55")).xml = xml;
    QTemporaryDir pasta;
    NaTela({9001}, [&](TF_eDoc& f) { f.exportarXmlNFSe(f.selecionarNFe(), pasta.path()); });
    const QList<NfseStore::Request> pedidos = nfse.requests(NfseStore::exportaxml);
    ASSERT_EQ(pedidos.size(), 1);
    // The period starts at the invoice's issue date, which the fixture sets to 10/12/2026, in
    // keeping with the type EMISSAO.
    EXPECT_EQ(pedidos[0].field(QStringLiteral("DtInicial")), u"10/12/2026");
    EXPECT_EQ(pedidos[0].field(QStringLiteral("Tipo")), u"EMISSAO");
    EXPECT_EQ(pedidos[0].field(QStringLiteral("CNPJ")), u"12345678000199");
    // The name uses the document number, 2, and not the id 9001.
    QFile arquivo(pasta.path() + QStringLiteral("/2.xml"));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(arquivo.readAll()), xml);
}

TEST_F(NFSeTest, TheEntryShowsOnlyTheNFSeTabAndTheNormalMode)
{
    NFSe(9001, QStringLiteral("D"), 15);
    NaTela({9001}, [&](TF_eDoc& f) {
        EXPECT_TRUE(f.abaNFSeAtiva());
        EXPECT_FALSE(f.nucleo().abaVisivel(TAbaEdoc::NFe));
        // The row arrives already selected, which is why the send tests click the button without
        // marking anything.
        EXPECT_EQ(f.nucleo().Q_NFSe().FieldByName(QStringLiteral("SEL")).AsInteger(), 1);
        f.btnAtualizaStatus->click();
        EXPECT_EQ(f.lblAmbiente->text(), u"Produção");
        EXPECT_EQ(f.lblSefaz->text(), u"-");
        EXPECT_FALSE(f.comboModo->isEnabled());
    });
}

TEST_F(NFSeTest, AnEntryWithoutDocumentsWarnsAndShowsNoWindow)
{
    // With key list 30 empty the entry finds nothing to manage. The window is built directly
    // because NaTela would script a form that must not open here.
    LimpaClausulaIn(30);
    script.expect(QStringLiteral("Nenhum documento eletrônico (Próprio) a ser gerenciado"))
        .ofType(ui::mtWarning);
    TF_eDoc f(banco.get());
    f.gerenciarNFSe(30);
    // The warning was consumed, and nothing else was scripted for a window to answer.
    EXPECT_EQ(script.pending(), 0u);
}

} // namespace
