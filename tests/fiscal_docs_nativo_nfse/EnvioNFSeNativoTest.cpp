/*
 * Exercises sending, resolving, e-mailing and exporting NFS-e from the native window against a
 * fake service. A test creates notes in a given state, arranges what the service holds or answers,
 * and scripts the dialogs it expects. NaTelaNativa then opens the window on those ids and runs the
 * test's steps in it. Results are read from three sides: the requests the service received, the
 * state stored for the note and the window's log. Answers and dialogs must be queued before the
 * click that uses them.
 */
#include "NFSeNativoFixture.h"

#include "module/framework/Excecao.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>

namespace {

using fakes::NfseStore;

QString Campo(const QStringList& linhas, const QString& nome)
{
    for (const QString& l : linhas)
        if (l.startsWith(nome + u'='))
            return l.mid(nome.size() + 1);
    return QStringLiteral("<none>");
}

// Takes the most recent send, split at CRLF into one field or command per line. It is empty when
// nothing was sent, so callers check that before reading lines.
QStringList Lote(const NfseStore& nfse)
{
    const QList<NfseStore::Request> envios = nfse.requests(NfseStore::envia);
    return envios.isEmpty() ? QStringList()
                            : envios.last().field(QStringLiteral("arquivo")).split(QStringLiteral("\r\n"));
}

TEST_F(NFSeNativoTest, TheSendBuildsTheBatchForTheCompanysCityAndAsksEachLinesKey)
{
    NFSe(9001, QStringLiteral("D"), 15);
    NFSe(9002, QStringLiteral("D"), 16);
    // The user's preference names the printer of the texts.
    exec(QStringLiteral(
        "INSERT INTO KORDA.USUARIO_PREFERENCIAS (ID_USUARIO_PREFERENCIAS, UTILIZA_IMPRESSAO_EDOC, "
        "IMPRESSORA, ID_ENTIDADE) VALUES (1, 2, 'LASER-01', 0)"));
    // One closing is queued per document, as each of the two brings up its own key dialog.
    FechaChave();
    FechaChave();
    QStringList log;
    NaTelaNativa({9001, 9002}, [&](TF_eDoc_Nativo& f) {
        f.btnEnvia->click();
        // Copied out so that the log can be checked after NaTelaNativa has returned.
        log = Log(f);
    });

    const QStringList lote = Lote(nfse);
    ASSERT_FALSE(lote.isEmpty());
    // The header comes once, ahead of the first RPS. For this city it has three lines, including
    // the standard that the BIRIGUI batch lacks.
    EXPECT_EQ(lote.mid(0, 4),
              (QStringList{QStringLiteral("formato=tx2"), QStringLiteral("padrao=TecnoNFSe"),
                           QStringLiteral("nomecidade=Uberlândia"), QStringLiteral("INCLUIRRPS")}));
    EXPECT_EQ(lote.count(QStringLiteral("INCLUIRRPS")), 2);
    EXPECT_EQ(lote.last(), u"SALVARRPS");
    // With the fixture's settings the registration sent is 555555. The BIRIGUI test, which
    // switches the environment to 1, expects 123456 under another field name.
    EXPECT_EQ(Campo(lote, QStringLiteral("InscricaoMunicipalPrestador")), u"555555");
    // No titles: the printing data is the blank, trimmed, then the observations.
    EXPECT_EQ(Campo(lote, QStringLiteral("dadosimpressao")), u"|Observacao=SERVICO PRESTADO");
    EXPECT_EQ(Campo(lote, QStringLiteral("IMPRESSORA")), u"LASER-01");
    // Each handle line's key dialog names its own RPS, in the batch's order.
    EXPECT_EQ(numerosChave, (QStringList{QStringLiteral("15"), QStringLiteral("16")}));
    EXPECT_EQ(Situacao(9001), u"A");
    EXPECT_EQ(Situacao(9002), u"A");
    EXPECT_TRUE(log.contains(QStringLiteral("NFSe 16 adicionada ao lote."))) << log.join(u'\n').toStdString();
    // The resolve names the company's own city.
    const QList<NfseStore::Request> resolves = nfse.requests(NfseStore::resolve);
    // Two notes were sent and each is resolved separately, not once for the batch.
    ASSERT_EQ(resolves.size(), 2);
    EXPECT_EQ(resolves[0].field(QStringLiteral("NomeCidade")), u"Uberlândia");
    // No status query before the send; the boleto step after it found no title.
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(NFSeNativoTest, BiriguiSendsNoStandardAndInProductionTheRealRegistration)
{
    NFSe(9001, QStringLiteral("D"), 15);
    // City and environment are changed after the note is created and before the window opens, so
    // the send sees both.
    Cidade(QStringLiteral("BIRIGUI"));
    exec(QStringLiteral("UPDATE KORDA_NFE.PARAMETROS SET IDENTIFICACAO_AMBIENTE_NFE = 1"));
    FechaChave();
    NaTelaNativa({9001}, [&](TF_eDoc_Nativo& f) { f.btnEnvia->click(); });
    const QStringList lote = Lote(nfse);
    ASSERT_GE(lote.size(), 3);
    // The first RPS follows the city directly, which shows that the padrao line is left out
    // altogether and not sent empty.
    EXPECT_EQ(lote.mid(0, 3),
              (QStringList{QStringLiteral("formato=tx2"), QStringLiteral("nomecidade=BIRIGUI"),
                           QStringLiteral("INCLUIRRPS")}));
    EXPECT_EQ(Campo(lote, QStringLiteral("InscricaoMunicipalEmissor")), u"123456");
}

TEST_F(NFSeNativoTest, AnRpsTheServiceHoldsIsConsultedAndAnEmptyFirstHandleEndsTheReply)
{
    NFSe(9001, QStringLiteral("D"), 123);
    // The service already has the RPS under handle 77, so the consult that follows the refusal has
    // something to find.
    NoServico(QStringLiteral("9001"), QStringLiteral("123"), QStringLiteral("77"), QStringLiteral("PR"));
    servico.queue(
        "POST", NfseStore::envia,
        fakes::HttpAnswer::text(QStringLiteral(
            "EXCEPTION,EspdManNFSeJaExiste,Já existe um RPS com o número rps(123) e série(1) no Manager")));
    NaTelaNativa({9001}, [&](TF_eDoc_Nativo& f) { f.btnEnvia->click(); });
    const QList<NfseStore::Request> consultas = nfse.requests(NfseStore::consulta);
    ASSERT_FALSE(consultas.isEmpty());
    // The refusal carries no handle, so the lookup goes by CNPJ, RPS number and series instead.
    // Its result makes the note A without a new send.
    EXPECT_TRUE(consultas.last().target.endsWith(
        "&Visao=TspdNFSe&Filtro=cnpj=12345678000199+and+nrps=123+and+serie=1"))
        << consultas.last().target.toStdString();
    EXPECT_EQ(Situacao(9001), u"A");

    // Back to D so that the same note can be sent a second time.
    exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE ID_NOTA_FISCAL = 9001"));
    servico.queue("POST", NfseStore::envia,
                  fakes::HttpAnswer::text(QStringLiteral("|9001|AUTORIZADA\r\n77|9001|AUTORIZADA")));
    NaTelaNativa({9001}, [&](TF_eDoc_Nativo& f) { f.btnEnvia->click(); });
    // The first line of the reply has nothing before its first bar, and reading stops there
    // although the second line carries handle 77. Nothing is resolved and the note stays in P.
    EXPECT_TRUE(nfse.requests(NfseStore::resolve).isEmpty());
    EXPECT_EQ(Situacao(9001), u"P");
}

TEST_F(NFSeNativoTest, TheServicesWordGivesTheStateAndDiscardsWhatItDoesNotKeep)
{
    // Each row pairs the service's word and reason with the expected state and whether the
    // document is discarded there. The reason matters as well as the word: a rejection saying the
    // RPS is already authorised gives P and keeps it, while a schema failure gives D and discards
    // it.
    const struct {
        const char16_t* palavra;
        const char16_t* motivo;
        const char16_t* situacao;
        bool descartada;
    } casos[] = {
        {u"AUTORIZADA", u"Autorizada", u"A", false}, {u"REJEITADA", u"RPS JA AUTORIZADO", u"P", false},
        {u"CANCELADA", u"Cancelada", u"C", false},   {u"REJEITADA", u"Falha de schema", u"D", true},
        {u"PENDENTE", u"Em fila", u"D", true},
    };
    int id = 9100;
    // Ids run from 9101 and RPS numbers from 101, so the cancelled case, third in the table, is
    // 9103. Reordering the table would break the final query, which names that id.
    for (const auto& c : casos) {
        ++id;
        NFSe(id, QStringLiteral("D"), id - 9000);
        nfse.script(QString::number(id), QString::fromUtf16(c.palavra), QString::fromUtf16(c.motivo));
        // The city hall's cancellation protocol and date come with the consult.
        if (QStringView(c.situacao) == u"C")
            servico.queue("GET", NfseStore::consulta,
                          fakes::HttpAnswer::text(QStringLiteral("P%1|%1|Cancelada|CANCELADA|N||17/12/2026 "
                                                                 "09:30:00||%2|1|PC%1")
                                                      .arg(id)
                                                      .arg(id - 9000)));
        FechaChave();
        NaTelaNativa({id}, [&](TF_eDoc_Nativo& f) { f.btnEnvia->click(); });
        EXPECT_EQ(Situacao(id), QString::fromUtf16(c.situacao))
            << QString::fromUtf16(c.palavra).toStdString();
        // A discarded document must be gone from the service's store and any other must still be
        // there, so both directions are checked.
        EXPECT_EQ(nfse.find(QString::number(id)) == nullptr, c.descartada)
            << QString::fromUtf16(c.palavra).toStdString();
    }
    // The discard names the company's city.
    const QList<NfseStore::Request> descartes = nfse.requests(NfseStore::descarta);
    // Only the schema rejection and the pending case are discarded, hence two requests for five
    // documents.
    ASSERT_EQ(descartes.size(), 2);
    EXPECT_EQ(descartes[0].field(QStringLiteral("NomeCidade")), u"Uberlândia");
    EXPECT_EQ(
        Valor(QStringLiteral("SELECT NUMERO_PROTOCOLO_CANCELAMENTO || ' ' || TO_CHAR(DATA_CANCELAMENTO, "
                             "'DD/MM/YYYY HH24:MI') FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9103")),
        u"PC9103 17/12/2026 09:30");
}

TEST_F(NFSeNativoTest, ResolveFindsByIdThenByRpsAndSendsBackWhatNeitherFinds)
{
    NFSe(9001, QStringLiteral("P"), 15);
    NFSe(9002, QStringLiteral("P"), 16);
    // Only 9001 is put on the service, so 9002 has to fail both lookups.
    NoServico(QStringLiteral("9001"), QStringLiteral("15"), QStringLiteral("77"), QStringLiteral("PR15"));
    QStringList log;
    NaTelaNativa({9001, 9002}, [&](TF_eDoc_Nativo& f) {
        f.btnResolve->click();
        log = Log(f);
    });
    // Both notes start in P. The one found becomes A, and the other returns to D so that it can be
    // sent again.
    EXPECT_EQ(Situacao(9001), u"A");
    EXPECT_EQ(Situacao(9002), u"D");
    EXPECT_TRUE(log.contains(QStringLiteral("  NFSe não localizada, envie-a novamente...")))
        << log.join(u'\n').toStdString();
    const QList<NfseStore::Request> consultas = nfse.requests(NfseStore::consulta);
    // One consult finds 9001 by its id. 9002 takes two, first by id and then by CNPJ, number and
    // series, which makes three. The comparisons are case-sensitive, and the two queries spell
    // visao differently.
    ASSERT_EQ(consultas.size(), 3);
    EXPECT_TRUE(consultas[1].target.endsWith("&visao=TspdNFSe&Filtro=idintegracao=9002"));
    EXPECT_TRUE(
        consultas[2].target.endsWith("&Visao=TspdNFSe&Filtro=cnpj=12345678000199+and+nrps=16+and+serie=1"));
}

TEST_F(NFSeNativoTest, EmailGoesOncePerBillingAddressWithTheSameHandle)
{
    NFSe(9001, QStringLiteral("A"), 12);
    exec(QStringLiteral(
        "INSERT INTO KORDA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
        "VALUES (2, 50, 'FA', 'contas@cliente.com.br')"));
    NoServico(QStringLiteral("9001"), QStringLiteral("12"), QStringLiteral("55"));
    roteiro.push_back(
        [&] { script.expect(QStringLiteral("Deseja reenviar o email da NFS-e?")).answer(ui::mrYes); });
    // A default QColor is invalid, so the comparison with green cannot pass unless a colour was
    // really read from the log.
    QColor cor;
    NaTelaNativa({9001}, [&](TF_eDoc_Nativo& f) {
        MarcaTodas(f);
        f.btnReenvia->click();
        EXPECT_TRUE(f.btnEnvia->isEnabled());
        // The service's reply whole, then the note and the recipient.
        cor = Cor(f, QStringLiteral("OK,Email enviado! Nota: 12 ! Destinatário :CLIENTE DESTINO"));
    });
    const QList<NfseStore::Request> emails = nfse.requests(NfseStore::email);
    // One request per address, not one message with two recipients. Both carry handle 55, so only
    // the address differs.
    ASSERT_EQ(emails.size(), 2);
    QStringList enderecos;
    for (const NfseStore::Request& e : emails) {
        EXPECT_EQ(e.field(QStringLiteral("Handle")), u"55");
        EXPECT_EQ(e.field(QStringLiteral("Assunto")), u"Envio de Nota de Serviço Eletronica - 12");
        EXPECT_EQ(e.field(QStringLiteral("CNPJ")), u"12345678000199");
        enderecos << e.field(QStringLiteral("EmailTomador"));
    }
    // Sorted because the order in which the addresses are served is not part of what is checked.
    enderecos.sort();
    EXPECT_EQ(enderecos, (QStringList{QStringLiteral("contas@cliente.com.br"),
                                      QStringLiteral("tomador@cliente.com.br")}));
    EXPECT_EQ(cor, QColor(Qt::green));
}

TEST_F(NFSeNativoTest, EmailIsRefusedForATypedNFSeAndWithoutSelection)
{
    // Number 11 is authorised and 12 is still being typed. The warning names only 12, yet no
    // e-mail goes out for 11 either: one ineligible note stops the whole selection.
    NFSe(9001, QStringLiteral("A"), 11);
    NFSe(9002, QStringLiteral("D"), 12);
    roteiro.push_back([&] {
        script
            .expect(QStringLiteral(
                "Para a(s) NFSe(s) 12 selecionada(s) não é permitido envio de email! Somente é "
                "permitido enviar e-mail de NFSes Autorizadas ou Canceladas! "))
            .ofType(ui::mtWarning);
        script.expect(QStringLiteral("Atenção! Selecione uma NFS-e para prosseguir! ")).ofType(ui::mtWarning);
    });
    NaTelaNativa({9001, 9002}, [&](TF_eDoc_Nativo& f) {
        MarcaTodas(f);
        f.btnReenvia->click();
        db::Query& q = f.nucleo().Q_NFSe();
        // Clears the mark row by row through the window's own query, so the second click finds
        // nothing selected and gives the other warning.
        for (q.First(); !q.Eof(); q.Next()) {
            q.Edit();
            q.FieldByName(QStringLiteral("SEL")).SetValue(rtl::Variant(0));
            q.Post();
        }
        f.btnReenvia->click();
        EXPECT_TRUE(f.btnEnvia->isEnabled());
    });
    EXPECT_TRUE(nfse.requests(NfseStore::email).isEmpty());
}

TEST_F(NFSeNativoTest, AnNFSeTheServiceDoesNotHoldIsLoggedWithTheCompanyAndTheId)
{
    // The note exists only in the database and is not placed on the service, so the lookup for its
    // handle comes back empty.
    NFSe(9, QStringLiteral("A"), 12);
    roteiro.push_back(
        [&] { script.expect(QStringLiteral("Deseja reenviar o email da NFS-e?")).answer(ui::mrYes); });
    QColor cor;
    NaTelaNativa({9}, [&](TF_eDoc_Nativo& f) {
        MarcaTodas(f);
        f.btnReenvia->click();
        cor = Cor(f, QStringLiteral(
                         "NFSe não encontrada no Manager e-Doc! CNPJ 12345678000199Código Integração: 9"));
    });
    // The failure is logged in red, against green for a sent e-mail, and no e-mail request is made
    // without a handle.
    EXPECT_EQ(cor, QColor(Qt::red));
    EXPECT_TRUE(nfse.requests(NfseStore::email).isEmpty());
}

TEST_F(NFSeNativoTest, TheStatusOfTheTabIsProductionInTheNormalModeAndTheModesEndAsNormal)
{
    NFSe(9001, QStringLiteral("D"), 15);
    NaTelaNativa({9001}, [&](TF_eDoc_Nativo& f) {
        EXPECT_TRUE(f.modoNFSe());
        EXPECT_FALSE(f.nucleo().abaVisivel(TAbaEdoc::NFe));
        // No component holds an NFS-e certificate.
        EXPECT_EQ(f.lblInfoCertificado->text(), u"Data de Validade do Certificado não encontrada!");
        // Refreshing the status fills the labels, then leaves the mode list and the refresh button
        // disabled.
        f.btnAtualizaStatus->click();
        EXPECT_EQ(f.lblAmbiente->text(), u"Produção");
        EXPECT_EQ(f.lblSefaz->text(), u"-");
        EXPECT_EQ(f.lblScan->text(), u"-");
        EXPECT_FALSE(f.comboModo->isEnabled());
        EXPECT_EQ(f.comboModo->currentIndex(), 0);
        EXPECT_FALSE(f.btnAtualizaStatus->isEnabled());
        // isVisibleTo asks whether the panel would show if the window did, so the result does not
        // depend on the window being on screen.
        EXPECT_FALSE(f.pnlVerificaCertificado->isVisibleTo(&f));
        // Nothing was asked of the service.
        EXPECT_TRUE(nfse.requests(NfseStore::consulta).isEmpty());
    });
    // Checked after the steps have ended, through the fixture's pointer to the window: a single
    // mode is left to choose.
    EXPECT_EQ(nativa->comboModo->count(), 1);
    EXPECT_EQ(nativa->comboModo->itemText(0), u"Normal");
}

TEST_F(NFSeNativoTest, AnEntryWithoutDocumentsWarnsAndShowsNoWindow)
{
    // List 30 is the one passed to gerenciarNFSe below, and clearing it is what makes the entry
    // find no document.
    LimpaClausulaIn(30);
    script.expect(QStringLiteral("Nenhum documento eletrônico (Próprio) a ser gerenciado"))
        .ofType(ui::mtWarning);
    // Built directly instead of through NaTelaNativa, since no window is expected to open. The
    // warning is the only dialog scripted.
    TF_eDoc_Nativo f(banco.get());
    f.gerenciarNFSe(30);
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(NFSeNativoTest, ACompanyWithoutTheServicesHostIsToldAndNothingIsSent)
{
    NFSe(9001, QStringLiteral("D"), 15);
    exec(QStringLiteral("UPDATE KORDA_NFE.PARAMETROS SET EDOC_HOST = NULL WHERE CODIGO_EMPRESA = 1"));
    QStringList log;
    // Accepts whichever dialog comes next, and its text is checked afterwards with contains,
    // because the notice about the host may be only part of the message.
    roteiro.push_back([&] { script.next().answer(ui::mrOk); });
    NaTelaNativa({9001}, [&](TF_eDoc_Nativo& f) {
        f.btnEnvia->click();
        log = Log(f);
    });
    EXPECT_TRUE(script.texts().join(u'\n').contains(QStringLiteral("Atenção! Host não configurado!")))
        << script.texts().join(u'\n').toStdString();
    // The missing host has to be noticed before any request leaves.
    EXPECT_TRUE(nfse.requests(NfseStore::envia).isEmpty()) << log.join(u'\n').toStdString();
}

} // namespace

namespace {

TEST_F(NFSeNativoTest, TheExportReachesTheServiceBoundForTheNFSesCompany)
{
    NFSe(9001, QStringLiteral("A"), 2);
    // The accented letters matter: the file is read back as UTF-8, so a wrong encoding on the way
    // would change the text.
    const QString xml = QStringLiteral("<NFSe><Descricao>Manutenção</Descricao></NFSe>");
    // NoServico returns a reference to the stored document, so the assignment sets the XML the
    // service will hand out.
    NoServico(QStringLiteral("9001"), QStringLiteral("2"), QStringLiteral("55")).xml = xml;
    QTemporaryDir destino;
    NaTelaNativa({9001}, [&](TF_eDoc_Nativo& f) { f.exportarXmlNFSe(f.selecionarNFe(), destino.path()); });
    const QList<NfseStore::Request> pedidos = nfse.requests(NfseStore::exportaxml);
    ASSERT_EQ(pedidos.size(), 1);
    // Besides the document, the request has to name the company's city and CNPJ.
    EXPECT_EQ(pedidos[0].field(QStringLiteral("NomeCidade")), u"Uberlândia");
    EXPECT_EQ(pedidos[0].field(QStringLiteral("CNPJ")), u"12345678000199");
    // The file takes the note's number, 2, and not its id, 9001. It is read while destino is in
    // scope, as the folder is deleted with it.
    QFile arquivo(destino.path() + QStringLiteral("/2.xml"));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(arquivo.readAll()), xml);
}

} // namespace
