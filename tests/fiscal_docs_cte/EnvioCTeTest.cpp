/*
 * Sends CT-e to the document-manager service and resolves those left in processing, then checks
 * the requests made, the window's log and the rows. The service is a fake with its own store of
 * documents, whose answers a test can script per access key or replace by a raw HTTP answer. In
 * the window tests a helper fills the key list, opens the manager and runs the test's actions
 * while it is shown; the others build the sending engine on a form that stays hidden. The database
 * is read again after the window closes, so results are judged by what was saved.
 */
#include "CTeFixture.h"

#include "module/edoc_manager/cte/U_eDoc_EnvioCTe.h"
#include "module/framework/Excecao.h"
#include "module/framework/U_RotinasGlobais_SQL.h"

#include "platform/ui/PageControl.h"

#include <QComboBox>
#include <QPushButton>

namespace {

using Script = ui::testing::DialogScript;

// The manager opened on company 1's CT-e through its entry, with the
// document-manager service answering from its store.
class EnvioCTeTest : public CTeTest {
protected:
    void SetUp() override
    {
        CTeTest::SetUp();
        // The service's clock is fixed, and the authorisation time read back from the CT-e must be
        // exactly this one.
        store.setNow(QDateTime(QDate(2026, 12, 15), QTime(10, 20, 30)));
    }
    void Versao(const QString& versao)
    {
        // This is the company's setting, separate from the version on each CT-e row, so a test for
        // another version sets both before opening the window.
        exec(
            QStringLiteral("UPDATE KORDA_NFE.PARAMETROS SET VERSAO_CTE_MODAL = '%1' WHERE CODIGO_EMPRESA = 1")
                .arg(versao));
    }
    // Opens the manager on the CT-e of key list 15 and runs `acao` with the window shown.
    void NaTela(std::initializer_list<int> ids, const std::function<void(TF_eDoc&)>& acao)
    {
        // Emptied first, so the window shows the given CT-e and no keys left by an earlier call.
        LimpaClausulaIn(15);
        for (int id : ids)
            InsereClausulaIn(15, rtl::Variant(id));
        auto f = std::make_unique<TF_eDoc>(banco.get());
        // The action runs inside gerenciarCTe, which returns before this helper does, so holding
        // it by reference is fine. A failed ASSERT in the action only ends the action; the checks
        // after NaTela still run.
        script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
            acao(t);
            return ui::mrOk;
        });
        f->gerenciarCTe();
    }
    QStringList Pedidos() const
    {
        // Each request becomes method and path with the query cut off, so lists can be compared
        // without the lot numbers, which change. A target with no question mark is taken whole.
        QStringList r;
        for (const fakes::LoggedManagerRequest& p : store.log())
            r << QString::fromLatin1(
                p.method + ' ' +
                p.target.left(p.target.indexOf('?') < 0 ? p.target.size() : p.target.indexOf('?')));
        return r;
    }
    QList<fakes::LoggedManagerRequest> Envios() const
    {
        // Returns copies, so the result stays usable after the store's log is cleared.
        QList<fakes::LoggedManagerRequest> r;
        for (const fakes::LoggedManagerRequest& p : store.log())
            if (p.target == fakes::ManagerStore::cteEnvia)
                r << p;
        return r;
    }
    static QString Arquivo(const fakes::LoggedManagerRequest& p)
    {
        // The TX2 text travels in the form field "arquivo"; a request without it gives an empty
        // text, which the size checks then catch.
        for (const auto& [k, v] : p.fields)
            if (k == u"arquivo")
                return v;
        return {};
    }
    // A CT-e the service already has, in the service's words.
    void NoServico(int numero, const QString& situacao, const QString& codigo, const QString& motivo,
                   int serie = 1)
    {
        fakes::StoredDocument d;
        d.kind = QStringLiteral("cte");
        d.key = ChaveCTe(numero, serie);
        d.situation = situacao;
        d.code = codigo;
        d.reason = motivo;
        d.number = QString::number(numero);
        d.series = QString::number(serie);
        // Only an authorised document has protocol, date and XML. For the others the service
        // answers an XML request with not found, which the resolve must not store.
        if (situacao == u"AUTORIZADA") {
            d.protocol = QStringLiteral("135000000000077");
            d.authorisedAt = QStringLiteral("14/12/2026 08:00:00");
            d.xml = QStringLiteral("<cteProc versao=\"3.00\"><CTe/><protCTe/></cteProc>");
        }
        if (situacao == u"CANCELADA")
            d.cancelXml = QStringLiteral("<procEventoCTe><x/></procEventoCTe>");
        // Filed under the CNPJ that CTe() gives as the issuer; under another one the manager would
        // not find the document.
        store.add(QStringLiteral("12345678000199"), d);
    }

    // The manager's CT-e list holding that CT-e, its company's service login set.
    void AbreLista(TF_eDoc& f, int id)
    {
        // Prepares a form without showing it, for tests that call the sending engine directly. The
        // company's parameters are opened before the service settings are applied.
        LimpaClausulaIn(15);
        InsereClausulaIn(15, rtl::Variant(id));
        f.nucleo().Q_Cte().Open();
        f.nucleo().abreParametros(1);
        f.nucleo().setarParametrosEDoc();
    }
    // Unticks CT-e 10 on the trip's list and sends.
    void NaViagem(TF_eDoc& t);

    Script script;
};

TEST_F(EnvioCTeTest, LoteEnviadoConsultadoEAutorizado)
{
    CTe(10, QStringLiteral("D"), 10);
    CTe(11, QStringLiteral("D"), 11);
    Veiculo(1, 10, QStringLiteral("ABC1234"));
    Veiculo(2, 11, QStringLiteral("DEF5678"));
    NaTela({10, 11}, [&](TF_eDoc& t) {
        EXPECT_TRUE(t.btnEnvia->isEnabled());
        // Opening the window may make requests of its own, so the log is cleared for the list
        // below to hold those of the click alone.
        store.clearLog();
        t.btnEnvia->click();
        // The status is read once before the send: its button then waits for
        // its period, so the endorsement's status read after the send is
        // skipped and the send's log stays.
        EXPECT_EQ(Pedidos(), (QStringList{QStringLiteral("GET /ManagerAPIWeb/cte/status"),
                                          QStringLiteral("GET /ManagerAPIWeb/cte/modo"),
                                          QStringLiteral("POST /ManagerAPIWeb/cte/envia"),
                                          QStringLiteral("GET /ManagerAPIWeb/cte/consulta")}));
        ASSERT_EQ(Envios().size(), 1);
        const QStringList arquivo = Arquivo(Envios()[0]).split(QStringLiteral("\r\n"));
        ASSERT_GE(arquivo.size(), 6);
        // Skips the seven characters of "idLote=" to get the lot number, which is not known
        // beforehand and is needed for the query below.
        const QString lote = arquivo[1].mid(7);
        // The lot's own group opens and closes before the first CT-e; the CT-e groups follow the
        // format line instead of being nested in it.
        EXPECT_EQ(arquivo.mid(0, 6),
                  (QStringList{QStringLiteral("incluirenviCTe"), QStringLiteral("idLote=") + lote,
                               QStringLiteral("versao=3.00"), QStringLiteral("salvarenviCTe"),
                               QStringLiteral("Formato=tx2"), QStringLiteral("incluirCTe")}));
        EXPECT_EQ(arquivo.count(QStringLiteral("incluirCTe")), 2);
        // The fourth request is the query, and it asks for the whole lot by its number, not for
        // each CT-e.
        EXPECT_TRUE(store.log()[3].target.endsWith(QByteArray(QByteArray("Filtro=lote=") + lote.toLatin1())))
            << store.log()[3].target.constData();
        EXPECT_TRUE(Log(t).contains(QStringLiteral("CTe 10 adicionado ao lote.")));
        EXPECT_TRUE(Log(t).contains(QStringLiteral("Enviando Lote...aguardando retorno da SEFAZ")));
        EXPECT_EQ(Cor(t, QStringLiteral("CTe: 11 : Resultado: 100  Autorizado o uso do CT-e")),
                  QColor(Qt::green));
        // The endorsement step after the send reloads the selection with the
        // CT-e whose endorsement is pending (none here), and those are the
        // rows ticked again: the sent ones stay unticked, authorised now.
        db::Query& lista = t.nucleo().Q_Cte();
        for (int id : {10, 11}) {
            // Rows are found by id because the grid was reloaded during the click and its current
            // row may be any.
            ASSERT_TRUE(lista.Locate(QStringLiteral("ID_CTE"), {rtl::Variant(id)}));
            EXPECT_EQ(lista.FieldByName(QStringLiteral("SEL")).AsInteger(), 0);
            EXPECT_EQ(lista.FieldByName(QStringLiteral("SITUACAO")).AsString(), u"A");
        }
    });
    for (int id : {10, 11}) {
        EXPECT_EQ(CampoCTe(id, QStringLiteral("SITUACAO")), u"A");
        EXPECT_EQ(CampoCTe(id, QStringLiteral("USUARIO_TRANSMISSAO")), u"DEMO");
        EXPECT_TRUE(CampoCTe(id, QStringLiteral("ARQUIVO_CTE")).startsWith(u"<cteProc"));
        // Both texts are kept: the XML that came back and the TX2 that was sent for this CT-e,
        // without the lot's header.
        EXPECT_TRUE(CampoCTe(id, QStringLiteral("ARQUIVO_TX2")).startsWith(u"incluirCTe"));
    }
    EXPECT_EQ(CampoCTe(10, QStringLiteral("TO_CHAR(DATA_AUTORIZACAO, 'DD/MM/YYYY HH24:MI:SS')")),
              u"15/12/2026 10:20:30");
    EXPECT_FALSE(CampoCTe(10, QStringLiteral("NUMERO_PROTOCOLO")).isEmpty());
}

TEST_F(EnvioCTeTest, LoteSemCTeValidoAindaEPostado)
{
    CTe(10, QStringLiteral("D"), 10, QStringLiteral("2.00"));
    // Seven digits of capacity, one more than the layout accepts, so the CT-e fails its check
    // while the file is being built.
    Veiculo(1, 10, QStringLiteral("ABC1234"), QStringLiteral("1234567"));
    NaTela({10}, [&](TF_eDoc& t) {
        store.clearLog();
        t.btnEnvia->click();
        ASSERT_EQ(Envios().size(), 1);
        const QStringList arquivo = Arquivo(Envios()[0]).split(QStringLiteral("\r\n"));
        // Four lines of the lot's group and the format line: the post was made, but it holds no
        // CT-e.
        EXPECT_EQ(arquivo.size(), 5);
        EXPECT_EQ(arquivo.value(4), u"Formato=tx2");
        EXPECT_FALSE(Log(t).contains(QStringLiteral("Enviando Lote...aguardando retorno da SEFAZ")));
        EXPECT_TRUE(Log(t).contains(QStringLiteral(
            "ERRO TAG CTe 10.O campo Capacidade (KG) do Veículo ABC1234 ultrapassou 6 caracteres.")));
    });
    // The refused CT-e stays in typing with no TX2 stored, so it can be corrected and sent again.
    EXPECT_EQ(CampoCTe(10, QStringLiteral("SITUACAO")), u"D");
    EXPECT_EQ(CampoCTe(10, QStringLiteral("ARQUIVO_TX2")), QString());
}

// In this version each CT-e goes in a post of its own, without a lot number. One is authorised and
// the other left unanswered, to show that each result reaches its own row.
TEST_F(EnvioCTeTest, Versao400UmPorVezPorIdEConsultaPendenteNaoMuda)
{
    Versao(QStringLiteral("4.00"));
    // Two series with the same number: each grid row finds its own CT-e.
    CTe(10, QStringLiteral("D"), 10, QStringLiteral("4.00"), 1);
    CTe(11, QStringLiteral("D"), 10, QStringLiteral("4.00"), 2);
    Veiculo(1, 10, QStringLiteral("ABC1234"));
    Veiculo(2, 11, QStringLiteral("DEF5678"));
    // Only the key of series 2 is told to stay in processing; the other key gets the store's
    // normal answer.
    store.script(ChaveCTe(10, 2), Roteiro(fakes::DocumentOutcome::Processing));
    NaTela({10, 11}, [&](TF_eDoc& t) {
        store.clearLog();
        t.btnEnvia->click();
        const QList<fakes::LoggedManagerRequest> envios = Envios();
        ASSERT_EQ(envios.size(), 2);
        for (int i = 0; i < 2; ++i) {
            const QStringList arquivo = Arquivo(envios[i]).split(QStringLiteral("\r\n"));
            EXPECT_EQ(arquivo.value(0), u"Formato=tx2");
            EXPECT_EQ(arquivo.value(1), u"incluirCTe");
            // The first post must be series 1 and the second series 2. The number is 10 in both,
            // so the key is what tells them apart.
            EXPECT_TRUE(arquivo.contains(QStringLiteral("id_3=CTe") + ChaveCTe(10, i + 1)));
            EXPECT_TRUE(arquivo.filter(QStringLiteral("idLote=")).isEmpty());
        }
        EXPECT_TRUE(Log(t).contains(QStringLiteral("CTe 10 enviado a SEFAZ.")));
        EXPECT_TRUE(Log(t).contains(QStringLiteral("CTe 10 aguardando retorno da SEFAZ")));
        // Only one CT-e has a result to log; the other gets the waiting line instead.
        EXPECT_EQ(Log(t).filter(QStringLiteral("Resultado:")).size(), 1);
    });
    EXPECT_EQ(CampoCTe(10, QStringLiteral("SITUACAO")), u"A");
    // The CT-e without an answer stays P, the situation in which the resolve button accepts it.
    EXPECT_EQ(CampoCTe(11, QStringLiteral("SITUACAO")), u"P");
}

TEST_F(EnvioCTeTest, SelecaoRecusada)
{
    CTe(10, QStringLiteral("P"), 10);
    NaTela({10}, [&](TF_eDoc& t) {
        store.clearLog();
        script
            .expect(
                QStringLiteral("Atenção! Somente é permitido enviar CTe fechado e em Digitação!\rUtilize o "
                               "botão resolver caso tenha CTe em Processamento."))
            .ofType(ui::mtWarning);
        t.btnEnvia->click();
        EXPECT_TRUE(Envios().isEmpty());
        // Nothing ticked.
        t.nucleo().b_DesmarcarTodosClick();
        script.expect(QStringLiteral("Atenção! Selecione um CTe para prosseguir! ")).ofType(ui::mtWarning);
        t.btnResolve->click();
        // Neither click made a request, not even the status query: the selection is checked before
        // the service is contacted.
        EXPECT_TRUE(store.log().isEmpty());
    });
    EXPECT_EQ(script.pending(), 0u);
}

// A CT-e that is not closed is left out of the manager's list. With nothing to show, the entry
// warns and does not open the window.
TEST_F(EnvioCTeTest, NaoFechadoNaoAbreOGerenciador)
{
    CTe(10, QStringLiteral("D"), 10);
    exec(QStringLiteral("UPDATE KORDA_FIS.CTE SET FECHADO = 0 WHERE ID_CTE = 10"));
    InsereClausulaIn(15, rtl::Variant(10));
    TF_eDoc f(banco.get());
    script.expect(QStringLiteral("Nenhum documento eletrônico (Próprio) a ser gerenciado"))
        .ofType(ui::mtWarning);
    f.gerenciarCTe();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_FALSE(f.isVisible());
}

// A CT-e carrying goods of an NF-e not yet authorised may not be sent. The validation is called
// directly, so that the send and the resolve can be compared on the same selection.
TEST_F(EnvioCTeTest, NFeDaViagemDoRomaneioNaoAutorizada)
{
    CTe(10, QStringLiteral("D"), 10);
    Nota(700, QStringLiteral("P"), 55);
    // Links NF-e 700 to sequence 900, which the trip order below carries, and to romaneio 77,
    // which the context gives as the one shown.
    NotaRomaneio(900, 700, 77);
    exec(QStringLiteral("INSERT INTO KORDA_FIS.CTE_VIAGEM (ID_CTE_VIAGEM, CODIGO_EMPRESA) VALUES (5, 1)"));
    exec(QStringLiteral(
        "INSERT INTO KORDA_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, ID_CTE, "
        "SEQUENCIAL_NOTA_SAIDA) VALUES (1, 5, 10, 900)"));
    TF_eDoc f(banco.get());
    TContextoEnvioCTe c;
    // Stands in for the screen that would tell which romaneio is open.
    c.romaneioMostrado = [] { return 77; };
    TEnvioCTe envio(f.nucleo(), c);
    LimpaClausulaIn(1);
    InsereClausulaIn(1, rtl::Variant(10));
    db::Query& selecao = f.nucleo().Q_CTeSelecionado();
    selecao.Open();
    script
        .expect(
            QStringLiteral("Atenção! O(s) CTe(s) possuem NFe(s) que ainda não foram Autorizadas!\rVerifique: "
                           "\rCTe 10 - NFe 55"))
        .ofType(ui::mtWarning);
    // The letter picks the rules: E for sending, R for resolving.
    EXPECT_FALSE(envio.validarSelecaoCTe(selecao, u'E'));
    // The resolve does not ask it.
    exec(QStringLiteral("UPDATE KORDA_FIS.CTE SET SITUACAO = 'P' WHERE ID_CTE = 10"));
    EXPECT_TRUE(envio.validarSelecaoCTe(selecao, u'R'));
    // An authorised NF-e passes.
    exec(QStringLiteral("UPDATE KORDA_FIS.CTE SET SITUACAO = 'D' WHERE ID_CTE = 10"));
    // The CT-e is back in D because a send accepts only that situation; the NF-e's is then the
    // only thing that differs from the refused attempt.
    exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL = 700"));
    EXPECT_TRUE(envio.validarSelecaoCTe(selecao, u'E'));
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(EnvioCTeTest, ViagemMostraSeusCTeEEnviaOsMarcados)
{
    CTe(10, QStringLiteral("D"), 10);
    CTe(11, QStringLiteral("D"), 11);
    CTe(12, QStringLiteral("D"), 12);
    exec(QStringLiteral(
        "INSERT INTO KORDA_FIS.CTE_VIAGEM (ID_CTE_VIAGEM, CODIGO_EMPRESA, EMITENTE_ID_ENTIDADE) "
        "VALUES (5, 1, 60)"));
    // CT-e 12 gets no order in the trip, so it must neither appear in the list nor be sent. The
    // marker %1 stands twice, which gives the order the same id as its CT-e.
    for (int id : {10, 11})
        exec(QStringLiteral("INSERT INTO KORDA_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, "
                            "ID_CTE, SEQUENCIAL_NOTA_SAIDA) VALUES (%1, 5, %1, 0)")
                 .arg(id));
    LimpaClausulaIn(14);
    // Trips are opened by their own key list, 14, which holds trip ids; list 15 holds CT-e ids.
    InsereClausulaIn(14, rtl::Variant(5));
    auto f = std::make_unique<TF_eDoc>(banco.get());
    script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
        // The checks are in a separate void method because an ASSERT returns without a value and
        // could not stand in this callback, which has to return mrOk.
        NaViagem(t);
        return ui::mrOk;
    });
    f->gerenciarViagem();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(CampoCTe(10, QStringLiteral("SITUACAO")), u"D");
    EXPECT_EQ(CampoCTe(11, QStringLiteral("SITUACAO")), u"A");
    EXPECT_EQ(CampoCTe(12, QStringLiteral("SITUACAO")), u"D");
}

void EnvioCTeTest::NaViagem(TF_eDoc& t)
{
    EXPECT_TRUE(t.PageControl1->isTabVisible(QStringLiteral("TabSheetViagem")));
    EXPECT_FALSE(t.PageControl1->isTabVisible(QStringLiteral("TabSheetCTe")));
    db::Query& lista = t.nucleo().Q_Viagem();
    // Two rows: CT-e 12 is outside the trip.
    EXPECT_EQ(lista.RecordCount(), 2);
    // Only CT-e 11 goes.
    ASSERT_TRUE(lista.Locate(QStringLiteral("ID_CTE"), {rtl::Variant(10)}));
    // The rows come already ticked, so clearing the mark of CT-e 10 is enough to send CT-e 11
    // alone.
    lista.Edit();
    lista.FieldByName(QStringLiteral("SEL")).SetAsInteger(0);
    lista.Post();
    store.clearLog();
    t.btnEnvia->click();
    ASSERT_EQ(Envios().size(), 1);
    const QStringList arquivo = Arquivo(Envios()[0]).split(QStringLiteral("\r\n"));
    EXPECT_EQ(arquivo.count(QStringLiteral("incluirCTe")), 1);
    EXPECT_TRUE(arquivo.contains(QStringLiteral("id_3=CTe") + ChaveCTe(11)));
}

using ResolveCTeTest = EnvioCTeTest;

// A rejected CT-e can only be sent again once the service has dropped its copy. The resolve
// therefore discards it there and puts the row back in typing.
TEST_F(ResolveCTeTest, RejeitadaNoServicoEDescartadaEVoltaADigitacao)
{
    CTe(10, QStringLiteral("P"), 10);
    // Starts from another form of emission, so that the 1 read at the end shows the return to
    // typing also resets it.
    exec(QStringLiteral("UPDATE KORDA_FIS.CTE SET FORMA_EMISSAO = 5 WHERE ID_CTE = 10"));
    NoServico(10, QStringLiteral("REJEITADA"), QStringLiteral("225"),
              QStringLiteral("Rejeicao: Falha no Schema"));
    NaTela({10}, [&](TF_eDoc& t) {
        store.clearLog();
        t.btnResolve->click();
        // There is no resolve request: the query already gives a final answer, and the discard
        // comes last, once that answer has been read.
        EXPECT_EQ(Pedidos(), (QStringList{QStringLiteral("GET /ManagerAPIWeb/cte/status"),
                                          QStringLiteral("GET /ManagerAPIWeb/cte/consulta"),
                                          QStringLiteral("GET /ManagerAPIWeb/cte/xml"),
                                          QStringLiteral("POST /ManagerAPIWeb/cte/descarta")}));
        EXPECT_EQ(Cor(t, QStringLiteral("CTe: 10 : Resultado: 225  Rejeicao: Falha no Schema")),
                  QColor(Qt::red));
    });
    EXPECT_EQ(CampoCTe(10, QStringLiteral("SITUACAO")), u"D");
    EXPECT_EQ(CampoCTe(10, QStringLiteral("FORMA_EMISSAO")), u"1");
    // The service's not-found answer to the XML is not stored.
    EXPECT_EQ(CampoCTe(10, QStringLiteral("ARQUIVO_CTE")), QString());
}

// The resolve answered with the authority's service stopped is abandoned as
// a failure: the CT-e is discarded at the service and back in typing.
TEST_F(ResolveCTeTest, ServicoParalisadoDescartaEVoltaADigitacao)
{
    CTe(10, QStringLiteral("P"), 10);
    // Code 105 means the lot is still being processed, so the query settles nothing and the
    // manager goes on to ask for a resolve.
    NoServico(10, QStringLiteral("RECEBIDA"), QStringLiteral("105"), QStringLiteral("Lote em processamento"));
    NaTela({10}, [&](TF_eDoc& t) {
        store.clearLog();
        // The queued answer replaces what the store would say to the next resolve request. It
        // arrives as a normal HTTP reply with the code in its text, and that sets it apart from a
        // transport failure.
        servico.queue("POST", fakes::ManagerStore::cteResolve,
                      fakes::HttpAnswer::text(QStringLiteral("108|Servico Paralisado Momentaneamente")));
        t.btnResolve->click();
        EXPECT_EQ(Cor(t, QStringLiteral("SEFAZ: Serviço paralizado Momentaneamente")), QColor(Qt::red));
        EXPECT_TRUE(Pedidos().contains(QStringLiteral("POST /ManagerAPIWeb/cte/descarta")))
            << Pedidos().join(u'\n').toStdString();
    });
    EXPECT_EQ(CampoCTe(10, QStringLiteral("SITUACAO")), u"D");
}

TEST_F(ResolveCTeTest, AutorizadaNoServicoGuardaOXml)
{
    CTe(10, QStringLiteral("P"), 10);
    NoServico(10, QStringLiteral("AUTORIZADA"), QStringLiteral("100"),
              QStringLiteral("Autorizado o uso do CT-e"));
    NaTela({10}, [&](TF_eDoc& t) {
        store.clearLog();
        t.btnResolve->click();
        // The service already had the authorisation, so fetching its data was enough.
        EXPECT_FALSE(Pedidos().contains(QStringLiteral("POST /ManagerAPIWeb/cte/resolve")));
    });
    EXPECT_EQ(CampoCTe(10, QStringLiteral("SITUACAO")), u"A");
    // The protocol comes from the service's record, since the CT-e row had none.
    EXPECT_EQ(CampoCTe(10, QStringLiteral("NUMERO_PROTOCOLO")), u"135000000000077");
    EXPECT_EQ(CampoCTe(10, QStringLiteral("ARQUIVO_CTE")),
              u"<cteProc versao=\"3.00\"><CTe/><protCTe/></cteProc>");
}

TEST_F(ResolveCTeTest, PendenteResolvidoPeloServico)
{
    CTe(10, QStringLiteral("P"), 10);
    NoServico(10, QStringLiteral("RECEBIDA"), QStringLiteral("105"), QStringLiteral("Lote em processamento"));
    // Scripts how the resolve ends for this key; until then the query keeps finding the document
    // in processing.
    store.script(ChaveCTe(10), Roteiro(fakes::DocumentOutcome::Authorise));
    NaTela({10}, [&](TF_eDoc& t) {
        store.clearLog();
        t.btnResolve->click();
        EXPECT_TRUE(Pedidos().contains(QStringLiteral("POST /ManagerAPIWeb/cte/resolve")));
        EXPECT_TRUE(Log(t).contains(QStringLiteral("Resolvendo CTe...")));
    });
    EXPECT_EQ(CampoCTe(10, QStringLiteral("SITUACAO")), u"A");
    EXPECT_TRUE(CampoCTe(10, QStringLiteral("ARQUIVO_CTE")).startsWith(u"<cteProc"));
}

// When the request itself fails, nobody knows what became of the document. Discarding it could
// lose a CT-e that the authority accepts, so the row stays P and the service keeps its copy for
// another try.
TEST_F(ResolveCTeTest, FalhaDeTransporteMantemPendenteSemDescartar)
{
    CTe(10, QStringLiteral("P"), 10);
    NoServico(10, QStringLiteral("RECEBIDA"), QStringLiteral("105"), QStringLiteral("Lote em processamento"));
    NaTela({10}, [&](TF_eDoc& t) {
        store.clearLog();
        // Status 500 makes this a failure of the request, whatever the body says.
        servico.queue("POST", fakes::ManagerStore::cteResolve,
                      fakes::HttpAnswer::text(QStringLiteral("falha"), 500));
        t.btnResolve->click();
        EXPECT_FALSE(Pedidos().contains(QStringLiteral("POST /ManagerAPIWeb/cte/descarta")));
    });
    EXPECT_EQ(CampoCTe(10, QStringLiteral("SITUACAO")), u"P");
    // An ASSERT, because the next line reads through the pointer and a discarded document would
    // give null.
    ASSERT_NE(store.find(QStringLiteral("12345678000199"), QStringLiteral("cte"), ChaveCTe(10)), nullptr);
    EXPECT_EQ(store.find(QStringLiteral("12345678000199"), QStringLiteral("cte"), ChaveCTe(10))->situation,
              u"RECEBIDA");
}

// An exception reported by the service is an answer, unlike a failed request, so the CT-e is
// discarded and returns to typing.
TEST_F(ResolveCTeTest, RespostaDeExcecaoDescartaEVoltaADigitacao)
{
    CTe(10, QStringLiteral("P"), 10);
    NoServico(10, QStringLiteral("RECEBIDA"), QStringLiteral("105"), QStringLiteral("Lote em processamento"));
    fakes::DocumentScript s = Roteiro(fakes::DocumentOutcome::Exception);
    s.kindOfException = QStringLiteral("EspdManCTeException");
    s.reason = QStringLiteral("Falha no resolve");
    store.script(ChaveCTe(10), s);
    NaTela({10}, [&](TF_eDoc& t) {
        store.clearLog();
        t.btnResolve->click();
        EXPECT_TRUE(Pedidos().contains(QStringLiteral("POST /ManagerAPIWeb/cte/descarta")));
        EXPECT_EQ(Cor(t, QStringLiteral("EspdManCTeException Falha no resolve")), QColor(Qt::red));
    });
    EXPECT_EQ(CampoCTe(10, QStringLiteral("SITUACAO")), u"D");
}

TEST_F(ResolveCTeTest, SoNoModoNormal)
{
    CTe(10, QStringLiteral("P"), 10);
    NaTela({10}, [&](TF_eDoc& t) {
        t.comboModo->setCurrentIndex(1);
        // Cleared after the mode change, so that a request caused by the change itself is not
        // counted against the resolve.
        store.clearLog();
        script.expect(QStringLiteral("Atenção! Somente é possível utilizar o Resolve no modo Normal!"))
            .ofType(ui::mtWarning);
        t.btnResolve->click();
        EXPECT_TRUE(store.log().isEmpty());
    });
    EXPECT_EQ(CampoCTe(10, QStringLiteral("SITUACAO")), u"P");
    EXPECT_EQ(script.pending(), 0u);
}

// Discarding has to be repeatable: a key the service does not know counts as done, while a failed
// request must be raised so the caller does not reopen the CT-e.
TEST_F(ResolveCTeTest, DescarteDeDocumentoDesconhecidoPassaEFalhaDeRedeNao)
{
    CTe(10, QStringLiteral("D"), 10);
    TF_eDoc f(banco.get());
    AbreLista(f, 10);
    TEnvioCTe envio(f.nucleo(), {});
    // No check is needed here, as an exception would fail the test.
    envio.descartarCTe(ChaveCTe(99));
    servico.queue("POST", fakes::ManagerStore::cteDescarta,
                  fakes::HttpAnswer::text(QStringLiteral("falha"), 503));
    try {
        envio.descartarCTe(ChaveCTe(99));
        // Reached only if the failed request was let through without an exception.
        ADD_FAILURE() << "a failed discard passed";
    } catch (const Excecao& e) {
        EXPECT_TRUE(e.mensagem().startsWith(QStringLiteral("Problemas ao descartar CTe do Manager e-Doc!")))
            << e.mensagem().toStdString();
    }
}

// Applies replies straight to the rows, without a window. Denied (G) and cancelled (C) both go
// through the CANCELAR_CTE procedure, with the situation as its argument.
TEST_F(ResolveCTeTest, DenegadaECanceladaNaAplicacao)
{
    CTe(10, QStringLiteral("P"), 10);
    CTe(11, QStringLiteral("P"), 11);
    // Only CT-e 11 is known to the service, because a cancelled one has its event XML fetched from
    // there.
    NoServico(11, QStringLiteral("CANCELADA"), QStringLiteral("135"), QStringLiteral("Evento registrado"));
    TF_eDoc f(banco.get());
    AbreLista(f, 10);
    TEnvioCTe envio(f.nucleo(), {});
    TRetornoManager g;
    g.id_documento = 10;
    g.situacao = QStringLiteral("G");
    g.chaveAcesso = ChaveCTe(10);
    envio.aplicarRetornoCTe(g, false);
    EXPECT_EQ(CampoCTe(10, QStringLiteral("SITUACAO")), u"G");
    // Starts as a copy of the denied reply, so the id, the situation and the key all have to be
    // replaced.
    TRetornoManager c = g;
    c.id_documento = 11;
    c.situacao = QStringLiteral("C");
    c.chaveAcesso = ChaveCTe(11);
    envio.aplicarRetornoCTe(c, false);
    EXPECT_EQ(CampoCTe(11, QStringLiteral("SITUACAO")), u"C");
    // The reply passed in was given no XML, so this text can only come from the service's record.
    EXPECT_EQ(CampoCTe(11, QStringLiteral("XML_CANCELAMENTO")), u"<procEventoCTe><x/></procEventoCTe>");
    EXPECT_EQ(ChamadasCTe(),
              (QStringList{QStringLiteral("CANCELAR_CTE 10 G"), QStringLiteral("CANCELAR_CTE 11 C")}));
    // A cancellation reply of the service: the protocol, the justification and the user.
    DadosCancelamentoEdoc.justificativa = QStringLiteral("Valor do frete errado");
    // The justification is not part of the reply: it is taken from the global set just above,
    // which must be filled before the reply is handled.
    CTe(12, QStringLiteral("A"), 12);
    // The reply has three parts split by bars: protocol 1234, code 135 and message ok. The code is
    // returned, the protocol is stored and the message is kept in the global read below.
    EXPECT_EQ(envio.validaRetornoCancelamentoCTe(QStringLiteral("1234|135|ok"), 12), u"135");
    EXPECT_EQ(CampoCTe(12, QStringLiteral("SITUACAO")), u"C");
    EXPECT_EQ(CampoCTe(12, QStringLiteral("NUMERO_PROTOCOLO_CANCELAMENTO")), u"1234");
    EXPECT_EQ(CampoCTe(12, QStringLiteral("JUSTIFICATIVA_CANCELAMENTO")), u"Valor do frete errado");
    EXPECT_EQ(UltimoRetornoCancelamentoCTe, u"ok");
    try {
        // Code 128 is no cancellation, so the third part of the reply, t, is raised as the error
        // message.
        envio.validaRetornoCancelamentoCTe(QStringLiteral("0|128|t"), 11);
        ADD_FAILURE() << "a 128 reply was accepted";
    } catch (const Excecao& e) {
        EXPECT_EQ(e.mensagem(), u"t");
    }
    // The data is global, so it is emptied to keep this justification out of later tests.
    DadosCancelamentoEdoc = {};
}

TEST(ExtrairXMLEventoCTe, DoFimDaAberturaAteOFimDoEvento)
{
    // The text is cut at the first closing tag: the CDATA opening before the event goes away, and
    // so does everything after it, even a second closing tag.
    EXPECT_EQ(extrairXMLEventoCTe(
                  QStringLiteral("<![CDATA[<procEventoCTe><a/></procEventoCTe>]]>|x</procEventoCTe>")),
              u"<procEventoCTe><a/></procEventoCTe>");
    // Without a procEventoCTe element there is nothing to extract, and the result is empty rather
    // than the raw text.
    EXPECT_EQ(extrairXMLEventoCTe(QStringLiteral("<![CDATA[<eventoCTe/>]]>")), QString());
}

} // namespace
