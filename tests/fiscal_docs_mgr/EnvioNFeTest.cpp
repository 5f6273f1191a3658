/*
 * Checks the NF-e's road through the document manager as the user drives it: send, resolve, e-mail
 * and XML export. A test scripts the service's outcome first, opens the window with NaTela and
 * clicks; inside the lambda it compares requests, dialogs and coloured log lines, and after the
 * window closes it reads the row. The row's state tells how the operation ended: D is typing, P in
 * process, A authorised. One test leaves the window out and calls the XML storing step directly on
 * a core of its own.
 */
#include "EnvioNFeFixture.h"

#include "module/edoc_manager/core/U_eDoc_Cliente.h"
#include "module/edoc_manager/nfe/U_eDoc_EnvioNFe.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QUrl>

namespace {

TEST_F(EnvioNFeTest, EnviaMontaOLoteConsultaEAutoriza)
{
    NaTela(700, [&](TF_eDoc& t) {
        // Opening the window and reading the status send requests of their own; clearing here
        // makes index 0 the first request of the click.
        store.clearLog();
        t.btnEnvia->click();
        const QStringList pedidos = Pedidos();
        // Indexes 0 to 2 are read below, hence the ASSERT. It leaves only the lambda when it
        // fails: the window still closes and the checks after NaTela still run.
        ASSERT_GE(pedidos.size(), 3);
        EXPECT_EQ(pedidos[0], u"GET /ManagerAPIWeb/nfe/modo?GetConfig=1");
        EXPECT_EQ(pedidos[1], u"POST /ManagerAPIWeb/nfe/envia");
        const QString arquivo = CampoPedido(store.log()[1], QStringLiteral("arquivo"));
        // The first line is "NumLote=" plus the lot number, and the prefix has 8 characters: from
        // "NumLote=42" mid(8) leaves "42".
        const QString lote = arquivo.section(QStringLiteral("\r\n"), 0, 0).mid(8);
        EXPECT_FALSE(lote.isEmpty());
        EXPECT_TRUE(arquivo.startsWith(QStringLiteral("NumLote=") + lote +
                                       QStringLiteral("\r\nFormato=tx2\r\nINCLUIR")))
            << arquivo.left(80).toStdString();
        EXPECT_TRUE(pedidos[2].startsWith(u"GET /ManagerAPIWeb/nfe/consulta?Campos="));
        // The query must filter by the very lot number that was posted, or the answer would
        // concern another lot.
        EXPECT_TRUE(pedidos[2].endsWith(QStringLiteral("Filtro=lote=") + lote)) << pedidos[2].toStdString();
        EXPECT_EQ(Cor(t, QStringLiteral("NFe: 123 : Autorizado o uso da NF-e")), QColor(Qt::green));
        EXPECT_TRUE(Log(t).contains(QStringLiteral("NFe 123 adicionado ao lote.")));
    });
    EXPECT_EQ(Campo(700, QStringLiteral("SITUACAO")), u"A");
    // The date is the service's clock as the fixture set it, not the machine's time.
    EXPECT_EQ(Campo(700, QStringLiteral("TO_CHAR(DATA_AUTORIZACAO, 'DD/MM/YYYY HH24:MI:SS')")),
              u"15/12/2026 10:20:30");
    EXPECT_EQ(Campo(700, QStringLiteral("NUMERO_PROTOCOLO")), u"100000000000001");
    EXPECT_TRUE(Campo(700, QStringLiteral("ARQUIVO_NFE")).startsWith(u"<nfeProc"));
    EXPECT_TRUE(Campo(700, QStringLiteral("ARQUIVO_NFE")).endsWith(u"</nfeProc>"));
    EXPECT_EQ(Campo(700, QStringLiteral("USUARIO_TRANSMISSAO")), u"DEMO");
    // The recorded call reads as NF-e id, emission form and contingency reason; a normal send has
    // form 1 and no reason.
    EXPECT_TRUE(Chamadas().contains(QStringLiteral("SETARFORMAEMISSAO 700 1 NULL")));
    EXPECT_TRUE(Chamadas().contains(QStringLiteral("VALIDAREGRATRANSPORTADORA 700")));
    // Nothing pending means the scripted window really opened, so the checks in the lambda were
    // run.
    EXPECT_EQ(script.pending(), 0u);
}

// A reply of status 200 that echoes the login (an exception of the service)
// shows the password in no log line, plain or encoded.
TEST_F(EnvioNFeTest, ExcecaoQueEcoaOLoginNaoMostraASenha)
{
    // The '@' gives the password two spellings, since percent-encoding turns it into %40; the
    // reply below carries both.
    exec(QStringLiteral("UPDATE KORDA_NFE.PARAMETROS SET EDOC_SENHA = 's3nh@Secreta-9'"));
    NaTela(700, [&](TF_eDoc& t) {
        // The queued answer takes the place of the store's own reply to the send, so the text
        // reaches the log exactly as written here.
        servico.queue("POST", "/ManagerAPIWeb/nfe/envia",
                      fakes::HttpAnswer::text(
                          QStringLiteral("EXCEPTION|EspdManLoginException|Login recusado: "
                                         "cnpj=12345678000199&grupo=G&usuario=u&senha=s3nh@Secreta-9 "
                                         "senha=s3nh%40Secreta-9")));
        t.btnEnvia->click();
        const QString log = Log(t).join(u'\n');
        // "s3nh" begins both spellings, so one search finds a password left in either form, even
        // one masked only in part.
        EXPECT_FALSE(log.contains(u"s3nh")) << log.toStdString();
        // Only the values are masked: the user name and the field names stay readable in the log.
        EXPECT_TRUE(log.contains(u"usuario=u&senha=****** senha=******")) << log.toStdString();
    });
    // An exception in reply to the send leaves the NF-e in process; it does not go back to typing
    // as after a rejection.
    EXPECT_EQ(Campo(700, QStringLiteral("SITUACAO")), u"P");
}

// A rejected NF-e has to be free for correction: its document is discarded at the service, the row
// returns to D and the emission form is set to normal again.
TEST_F(EnvioNFeTest, RejeicaoDescartaVoltaADigitacaoEmFormaNormal)
{
    store.script(Chave(123), {fakes::DocumentOutcome::Reject, QStringLiteral("225"),
                              QStringLiteral("Rejeicao: Falha no Schema XML da NFe")});
    NaTela(700, [&](TF_eDoc& t) {
        store.clearLog();
        t.btnEnvia->click();
        // The discard closes the sequence, so it is the last request of the click, and it names
        // the document by its access key.
        const fakes::LoggedManagerRequest& descarte = store.log().last();
        EXPECT_EQ(descarte.target, "/ManagerAPIWeb/nfe/descarta");
        EXPECT_EQ(CampoPedido(descarte, QStringLiteral("chaveNota")), Chave(123));
        EXPECT_EQ(Cor(t, QStringLiteral("NFe: 123 : Código 225  Rejeicao: Falha no Schema XML da NFe")),
                  QColor(Qt::red));
    });
    EXPECT_EQ(Campo(700, QStringLiteral("SITUACAO")), u"D");
    // One call belongs to the send and the other to the return to typing; the last one must leave
    // form 1 with no reason.
    EXPECT_EQ(Chamadas().filter(QStringLiteral("SETARFORMAEMISSAO")).size(), 2);
    EXPECT_EQ(Chamadas().last(), u"SETARFORMAEMISSAO 700 1 NULL");
}

// When the service numbers the documents itself, the send stops after reading the mode, before the
// row has left state D.
TEST_F(EnvioNFeTest, NumeracaoAutomaticaDoServicoRecusaSemPostar)
{
    store.setAutomaticNumbering(QStringLiteral("nfe"), true);
    NaTela(700, [&](TF_eDoc& t) {
        store.clearLog();
        t.btnEnvia->click();
        // Comparing the whole list shows that neither a send nor a query followed the mode
        // request.
        EXPECT_EQ(Pedidos(), QStringList{QStringLiteral("GET /ManagerAPIWeb/nfe/modo?GetConfig=1")});
        EXPECT_EQ(Cor(t, QStringLiteral("Atenção! Operação não permitida!\r    O ducumento NF-e está com "
                                        "numeração\r      automática ativa no ManagerEdoc.")),
                  QColor(Qt::red));
    });
    EXPECT_EQ(Campo(700, QStringLiteral("SITUACAO")), u"D");
}

TEST_F(EnvioNFeTest, RegraDaTransportadoraRecusaEDeixaEmProcessamento)
{
    // Makes the carrier rule fail for NF-e 700 alone, in this test's database.
    hostdb::breakCarrierRule(static_cast<sqlite3*>(banco->Handle()), 700);
    NaTela(700, [&](TF_eDoc& t) {
        store.clearLog();
        t.btnEnvia->click();
        EXPECT_FALSE(Pedidos().contains(QStringLiteral("POST /ManagerAPIWeb/nfe/envia")));
        // back() needs at least one line, so an empty log ends the lambda here.
        ASSERT_FALSE(t.nucleo().log().empty());
        EXPECT_TRUE(t.nucleo().log().back().texto.startsWith(u"Problemas na Validação\r"));
    });
    // The row started in D. Unlike the refusal for automatic numbering, this one leaves the NF-e
    // in process.
    EXPECT_EQ(Campo(700, QStringLiteral("SITUACAO")), u"P") << "the resolve brings it back";
}

// In EPEC mode one click sends twice: the first send ends with the EPEC registered, that document
// is discarded, and the NF-e is sent again with the mode ignored.
TEST_F(EnvioNFeTest, EpecRegistradaEDescartadaEReenviadaIgnorandoOModo)
{
    // The emission form is a digit of the access key, so form 4 gives another key than the one
    // NotaCompleta stored. The row and the service's script must both use it, or the script would
    // not apply.
    exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET CHAVE_ACESSO = '%1' WHERE ID_NOTA_FISCAL = 700")
             .arg(Chave(123, QStringLiteral("1"), 4)));
    store.script(Chave(123, QStringLiteral("1"), 4), Roteiro(fakes::DocumentOutcome::Epec));
    NaTela(700, [&](TF_eDoc& t) {
        // Index 3 is the EPEC entry of the mode list; the emission form recorded for it is 4, so
        // the index and the form are different numbers.
        t.comboModo->setCurrentIndex(3);
        t.ComboBoxMotivoContingencia->addItem(QStringLiteral("Falha de comunicação com a SEFAZ"));
        // The reason was just appended, so count() - 1 selects it whatever the list already held.
        t.ComboBoxMotivoContingencia->setCurrentIndex(t.ComboBoxMotivoContingencia->count() - 1);
        store.clearLog();
        t.btnEnvia->click();
        QStringList rotas;
        for (const fakes::LoggedManagerRequest& p : store.log())
            rotas << QString::fromLatin1(
                p.target.left(p.target.indexOf('?') < 0 ? p.target.size() : p.target.indexOf('?')));
        EXPECT_EQ(rotas, (QStringList{QStringLiteral("/ManagerAPIWeb/nfe/modo"),
                                      QStringLiteral("/ManagerAPIWeb/nfe/envia"),
                                      QStringLiteral("/ManagerAPIWeb/nfe/consulta"),
                                      QStringLiteral("/ManagerAPIWeb/nfe/descarta"),
                                      QStringLiteral("/ManagerAPIWeb/nfe/envia"),
                                      QStringLiteral("/ManagerAPIWeb/nfe/consulta")}));
        ASSERT_EQ(store.log().size(), 6);
        // Index 4 is the second send in the order checked above; the line that ignores the mode
        // closes its file.
        EXPECT_TRUE(CampoPedido(store.log()[4], QStringLiteral("arquivo")).endsWith(u"\r\nignorarmodo=true"));
    });
    EXPECT_EQ(Campo(700, QStringLiteral("SITUACAO")), u"A");
    // The reason chosen in the window travels with form 4, where a normal send records NULL.
    EXPECT_TRUE(
        Chamadas().contains(QStringLiteral("SETARFORMAEMISSAO 700 4 Falha de comunicação com a SEFAZ")));
}

// Stored XML may be replaced only by XML: when the service answers the fetch with an exception,
// the old text stays and a red line is logged.
TEST_F(EnvioNFeTest, XmlBuscadoComExcecaoNaoSubstituiOGuardado)
{
    exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET ARQUIVO_NFE = '<nfeProc>antigo</nfeProc>'"));
    EdocManagerCore nucleo(banco.get(), std::make_unique<TEdocClienteWeb>());
    // The core needs the NF-e open and the company's service parameters loaded before the XML step
    // can run.
    ASSERT_TRUE(nucleo.abreNFe(700));
    nucleo.setarParametrosEDoc();
    TEnvioNFe envio(nucleo, {});
    // The return is filled by hand as if the send had been authorised. No document was added to
    // the store under this key, so the fetch gets an EXCEPTION reply.
    TRetornoManager r;
    r.id_documento = 700;
    r.situacao = QStringLiteral("A");
    r.chaveAcesso = Chave(123);
    r.numero_documento = QStringLiteral("123");
    envio.gravarXMLNFe(r);
    EXPECT_EQ(Campo(700, QStringLiteral("ARQUIVO_NFE")), u"<nfeProc>antigo</nfeProc>");
    ASSERT_FALSE(nucleo.log().empty());
    EXPECT_EQ(nucleo.log().back().cor, QColor(Qt::red));
    EXPECT_TRUE(
        nucleo.log().back().texto.startsWith(u"XML da NFe 123 não recuperado do Manager e-Doc: EXCEPTION"));
    // Shows that the fetch was made: the old XML was kept because of the answer, not because the
    // step was skipped.
    EXPECT_EQ(store.log().last().target,
              QByteArray("/ManagerAPIWeb/nfe/xml?ChaveNota=") + Chave(123).toLatin1());
}

// The resolve asks for the document's state, has it resolved, asks again, and only then fetches
// the XML that goes into the row.
TEST_F(ResolveNFeTest, PendenteResolvidoEAutorizado)
{
    Pendente(Roteiro(fakes::DocumentOutcome::Authorise));
    NaTela(700, [&](TF_eDoc& t) {
        store.clearLog();
        t.btnResolve->click();
        EXPECT_EQ(Rotas(), (QStringList{QStringLiteral("/ManagerAPIWeb/nfe/consulta"),
                                        QStringLiteral("/ManagerAPIWeb/nfe/resolve"),
                                        QStringLiteral("/ManagerAPIWeb/nfe/consulta"),
                                        QStringLiteral("/ManagerAPIWeb/nfe/xml")}));
        EXPECT_EQ(Cor(t, QStringLiteral("NFe: 123 : Autorizado o uso da NF-e")), QColor(Qt::green));
    });
    EXPECT_EQ(Campo(700, QStringLiteral("SITUACAO")), u"A");
    EXPECT_TRUE(Campo(700, QStringLiteral("ARQUIVO_NFE")).startsWith(u"<nfeProc"));
}

// Resolve works only in normal mode, and the mode is checked before any request is sent.
TEST_F(ResolveNFeTest, ModoEpecRecusaOResolve)
{
    Pendente(Roteiro(fakes::DocumentOutcome::Authorise));
    NaTela(700, [&](TF_eDoc& t) {
        t.comboModo->setCurrentIndex(3);
        store.clearLog();
        // Must stand before the click, which raises this warning while it runs.
        script.expect(QStringLiteral("Atenção! Somente é possível utilizar o Resolve no modo Normal!"))
            .ofType(ui::mtWarning);
        t.btnResolve->click();
        EXPECT_TRUE(store.log().isEmpty());
    });
    EXPECT_EQ(Campo(700, QStringLiteral("SITUACAO")), u"P");
    EXPECT_EQ(script.pending(), 0u);
}

// The failed resolve requests: which are discarded at the service.
TEST_F(ResolveNFeTest, FalhasDoResolve)
{
    // One failure per row; descarta tells whether the document must also be discarded at the
    // service.
    struct Caso {
        const char* nome;
        QString tipo;
        QString mensagem;
        bool descarta;
    };
    // The first two cases share the exception type, so only the message separates an expired
    // certificate from another error. The third is recognised by its type. Neither of the last two
    // says that the document itself is bad, and neither discards it.
    const Caso casos[] = {
        {"other", QStringLiteral("EspdManNFeException"), QStringLiteral("Erro de schema"), true},
        {"certificate", QStringLiteral("EspdManNFeException"),
         QStringLiteral("Certificado vencido em 01/12/2026"), false},
        {"not found", QStringLiteral("EspdManNFeHandleNotFoundException"), QStringLiteral("Nao achou"),
         false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The case before left the NF-e in D, and a resolve needs it pending.
        exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET SITUACAO = 'P'"));
        // Calls add up over the cases: the form reset by the first would otherwise make the second
        // fail its check.
        hostdb::clearNfeGenerationCalls(static_cast<sqlite3*>(banco->Handle()));
        // The fields are outcome, code, message and exception type; the code is left empty. Each
        // case puts the document at the service again, since the first one discards it.
        Pendente({fakes::DocumentOutcome::Exception, {}, c.mensagem, c.tipo});
        NaTela(700, [&](TF_eDoc& t) {
            store.clearLog();
            t.btnResolve->click();
            EXPECT_EQ(Rotas().contains(QStringLiteral("/ManagerAPIWeb/nfe/descarta")), c.descarta);
            EXPECT_EQ(Cor(t, c.tipo + u' ' + c.mensagem), QColor(Qt::red));
        });
        // With or without a discard, the NF-e returns to typing; only the emission form depends on
        // the case.
        EXPECT_EQ(Campo(700, QStringLiteral("SITUACAO")), u"D");
        EXPECT_EQ(Chamadas().contains(QStringLiteral("SETARFORMAEMISSAO 700 1 NULL")), c.descarta);
    }
}

// Without an access key there is nothing to ask the service about, so the resolve ends locally and
// gives the NF-e back to typing.
TEST_F(ResolveNFeTest, SemChaveVoltaADigitacaoSemPedido)
{
    exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET CHAVE_ACESSO = NULL"));
    NaTela(700, [&](TF_eDoc& t) {
        store.clearLog();
        t.btnResolve->click();
        EXPECT_TRUE(store.log().isEmpty());
        EXPECT_TRUE(Log(t).contains(QStringLiteral("NFe Resolvida!!")));
    });
    EXPECT_EQ(Campo(700, QStringLiteral("SITUACAO")), u"D");
}

// A resolve request that never got the service's answer says nothing of
// the document: nothing is discarded, the NF-e stays pending.
TEST_F(ResolveNFeTest, FalhaDeTransporteMantemEmProcessamento)
{
    struct Caso {
        const char* nome;
        bool parado;
    };
    // The stopped case comes last because nothing starts the service again; in the other order the
    // HTTP 500 case would have no service to answer it.
    for (const Caso c : {Caso{"HTTP 500", false}, Caso{"stopped", true}}) {
        SCOPED_TRACE(c.nome);
        // The script would authorise the document if the resolve reached it, so a state still P
        // shows that it did not.
        Pendente(Roteiro(fakes::DocumentOutcome::Authorise));
        NaTela(700, [&](TF_eDoc& t) {
            store.clearLog();
            if (c.parado)
                servico.stop();
            else
                servico.queue("POST", fakes::ManagerStore::nfeResolve,
                              fakes::HttpAnswer::text(QStringLiteral("falha"), 500));
            t.btnResolve->click();
            EXPECT_FALSE(Rotas().contains(QStringLiteral("/ManagerAPIWeb/nfe/descarta")));
            const std::vector<TLinhaLogEdoc>& log = t.nucleo().log();
            ASSERT_GE(log.size(), 2u);
            // The error is the line before last, which is why the log must hold at least two lines
            // first.
            EXPECT_EQ(log[log.size() - 2].cor, QColor(Qt::red)) << "then the empty line after the NF-e";
            EXPECT_TRUE(log.back().texto.isEmpty());
        });
        EXPECT_EQ(Campo(700, QStringLiteral("SITUACAO")), u"P");
        // The store is read directly in memory, so the check works with the service stopped too;
        // the document there is as Pendente left it.
        EXPECT_EQ(store.find(QStringLiteral("12345678000199"), QStringLiteral("nfe"), Chave(123))->situation,
                  u"RECEBIDA");
        EXPECT_FALSE(Chamadas().contains(QStringLiteral("SETARFORMAEMISSAO 700 1 NULL")));
    }
}

} // namespace

namespace {

// The e-mail and XML export of an authorised NF-e.
class EmailExportaNFeTest : public EnvioNFeTest {
protected:
    void SetUp() override
    {
        EnvioNFeTest::SetUp();
        exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL = 700"));
        fakes::StoredDocument d;
        d.kind = QStringLiteral("nfe");
        d.key = Chave(123);
        d.situation = QStringLiteral("AUTORIZADA");
        // The XML carries the access key, so the export test can tell that the file holds this
        // document.
        d.xml = QStringLiteral("<nfeProc><chNFe>%1</chNFe></nfeProc>").arg(Chave(123));
        store.add(QStringLiteral("12345678000199"), d);
        // The e-mail route gets a fixed answer, and the tests read what was posted from servico.
        servico.route("POST", "/ManagerAPIWeb/nfe/email",
                      fakes::HttpAnswer::text(QStringLiteral("Email enviado")));
    }
    void Email(int id, const QString& endereco)
    {
        // Entity 50 is the addressee Nota gives each NF-e, so the address belongs to this
        // document's customer.
        exec(QStringLiteral(
                 "INSERT INTO KORDA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
                 "VALUES (%1, 50, 'FA', '%2')")
                 .arg(id)
                 .arg(endereco));
    }
};

// Three rows with two different addresses must give two messages: a repeated address is written to
// once.
TEST_F(EmailExportaNFeTest, DoisEnderecosDuasMensagensUmRepetidoUmaSo)
{
    Email(9001, QStringLiteral("a@cliente.com"));
    Email(9002, QStringLiteral("b@cliente.com"));
    Email(9003, QStringLiteral("b@cliente.com"));
    NaTela(700, [&](TF_eDoc& t) {
        script.expect(QStringLiteral("Deseja reenviar o email da nota Fiscal eletrônica?")).answer(ui::mrYes);
        t.btnReenvia->click();
        const QList<fakes::HttpRequest> pedidos = servico.requests("POST", "/ManagerAPIWeb/nfe/email");
        ASSERT_EQ(pedidos.size(), 2);
        QStringList corpos;
        // In a form body '+' stands for a space. It is replaced before the percent-decoding, since
        // afterwards a real plus, sent as %2B, would turn into a space as well.
        for (const fakes::HttpRequest& p : pedidos)
            corpos << QUrl::fromPercentEncoding(QByteArray(p.body).replace('+', ' '));
        // Sorting frees the test from the order of sending: a@ comes first, then b@.
        corpos.sort();
        const QString esperado =
            QStringLiteral("EmailDestinatario=a@cliente.com\r\nChaveNota=") + Chave(123) +
            QStringLiteral("\r\nAssunto=NOTA FISCAL ELETRÔNICA : 123\r\nTexto=Segue em anexo o "
                           "XML e o PDF da Nota Fiscal Eletrônica\r\nAnexaPDF=1\r\n");
        EXPECT_EQ(corpos[0].toStdString(), esperado.toStdString());
        EXPECT_TRUE(corpos[1].startsWith(u"EmailDestinatario=b@cliente.com\r\n"));
        EXPECT_EQ(Cor(t, QStringLiteral("Email enviado! Nota: 123 ! Destinatário :CLIENTE DESTINO")),
                  QColor(Qt::green));
        EXPECT_TRUE(t.btnReenvia->isEnabled());
    });
    EXPECT_EQ(script.pending(), 0u);
}

// The question is asked before the addresses are looked up, so the user confirms and then gets a
// red line in place of a message.
TEST_F(EmailExportaNFeTest, SemEnderecoSoAvisaEmVermelho)
{
    NaTela(700, [&](TF_eDoc& t) {
        script.expect(QStringLiteral("Deseja reenviar o email da nota Fiscal eletrônica?")).answer(ui::mrYes);
        t.btnReenvia->click();
        EXPECT_TRUE(servico.requests("POST", "/ManagerAPIWeb/nfe/email").isEmpty());
        EXPECT_EQ(Cor(t, QStringLiteral(
                             "Não  existe email cadastrado para destinatário: CLIENTE DESTINO, nota :123")),
                  QColor(Qt::red));
    });
}

TEST_F(EmailExportaNFeTest, EmDigitacaoRecusaEmailEExportacao)
{
    exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET SITUACAO = 'D'"));
    NaTela(700, [&](TF_eDoc& t) {
        // The two warnings are listed in the order of the clicks below: e-mail, then export.
        script
            .expect(QStringLiteral(
                "Para a(s) nota(s) 123 selecionada(s) não é permitido envio de email! Somente é "
                "permitido enviar e-mail de notas fiscais Autorizadas ou Canceladas! "))
            .ofType(ui::mtWarning);
        script
            .expect(QStringLiteral(
                "A(s) nota(s) 123 selecionada(s) não podem ser exportadas! Somente é permitido "
                "exportar XML de notas fiscais Autorizadas ou Canceladas! "))
            .ofType(ui::mtWarning);
        t.btnReenvia->click();
        t.btnExporta->click();
    });
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(EmailExportaNFeTest, ExportaGravaChavePontoXmlNaPasta)
{
    // The process id keeps runs at the same time out of each other's folder.
    const QString pasta = QDir::tempPath() + QStringLiteral("/mgr82_exporta_") +
                          QString::number(QCoreApplication::applicationPid());
    QDir().mkpath(pasta);
    NaTela(700, [&](TF_eDoc& t) {
        script.expect(QStringLiteral("Deseja realmente Exportar o XML?")).answer(ui::mrYes);
        // Answers the folder dialog that follows the confirmation with the test's own folder.
        script.next().ofKind(ui::DialogKind::Folder).answer(ui::mrOk, pasta);
        t.btnExporta->click();
        EXPECT_EQ(Cor(t, QStringLiteral("Xml gerado com Sucesso no caminho: ") + pasta), QColor(Qt::green));
    });
    QFile arquivo(pasta + u'/' + Chave(123) + QStringLiteral(".xml"));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(arquivo.readAll()),
              QStringLiteral("<nfeProc><chNFe>%1</chNFe></nfeProc>").arg(Chave(123)));
    QDir(pasta).removeRecursively();
}

// The key becomes the file's name, so it must be 44 digits. This one would turn the path into
// pasta/../../fora.xml, outside the folder the user chose.
TEST_F(EmailExportaNFeTest, ChaveQueNaoEhDeQuarentaEQuatroDigitosNaoNomeiaArquivo)
{
    const QString pasta = QDir::tempPath() + QStringLiteral("/mgr82_chave_") +
                          QString::number(QCoreApplication::applicationPid());
    QDir().mkpath(pasta);
    exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET CHAVE_ACESSO = '../../fora'"));
    NaTela(700, [&](TF_eDoc& t) {
        script.expect(QStringLiteral("Deseja realmente Exportar o XML?")).answer(ui::mrYes);
        script.next().ofKind(ui::DialogKind::Folder).answer(ui::mrOk, pasta);
        script.expect(QStringLiteral("Problemas ao exportar XML!\rChave de acesso inválida: ../../fora"))
            .ofType(ui::mtError);
        store.clearLog();
        t.btnExporta->click();
        // The key is refused before the XML is asked for, so no request is logged.
        EXPECT_TRUE(store.log().isEmpty());
        EXPECT_EQ(Cor(t, QStringLiteral("Problemas ao exportar XML!\rChave de acesso inválida: ../../fora")),
                  QColor(Qt::red));
    });
    // Read before the folder is removed: a refused export leaves no file in it, not even an empty
    // one.
    EXPECT_TRUE(QDir(pasta).isEmpty());
    QDir(pasta).removeRecursively();
    EXPECT_EQ(script.pending(), 0u);
}

} // namespace
