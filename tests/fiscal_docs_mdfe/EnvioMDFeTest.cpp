/*
 * Drives the manager window over MDF-e documents and checks sending, resolving, changing the mode
 * and selecting. A test creates rows in the database and, where needed, documents in the fake
 * service's store, opens the window through NaTela, clicks, and then compares the request log, the
 * window's log lines and the saved rows. The store, the script and the connection are shared by
 * the whole fixture: clearing the store's log after opening separates the requests of a click from
 * those of the opening. A few tests call the status reader, the log writer or the text trimmer
 * directly.
 */
#include "MDFeFixture.h"

#include "module/edoc_manager/core/U_eDoc_LogRetorno.h"
#include "module/edoc_manager/mdfe/U_eDoc_EnvioMDFe.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/ui/Controls.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

using Script = ui::testing::DialogScript;

// The manager opened on company 1's MDF-e through its entry, with the
// document-manager service answering from its store.
class EnvioMDFeTest : public MDFeTest {
protected:
    // The service's clock is fixed so that the authorisation time saved in the row can be compared
    // to the second.
    void SetUp() override
    {
        MDFeTest::SetUp();
        store.setNow(QDateTime(QDate(2026, 12, 15), QTime(10, 20, 30)));
    }
    // Opens the manager on the MDF-e of key list 16 and runs `acao` with the window shown.
    void NaTela(std::initializer_list<int> ids, const std::function<void(TF_eDoc&)>& acao)
    {
        // Lets a test open the window more than once, each time with just the ids it passes.
        LimpaClausulaIn(16);
        for (int id : ids)
            InsereClausulaIn(16, rtl::Variant(id));
        auto f = std::make_unique<TF_eDoc>(banco.get());
        script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
            acao(t);
            return ui::mrOk;
        });
        f->gerenciarMDFe();
        // Messages scripted inside `acao` must have appeared by the time the window closes, so the
        // tests need not check this themselves.
        EXPECT_EQ(script.pending(), 0u);
    }
    // Lists the logged requests as method and path, in order. The query part is cut off, so a
    // target such as /ManagerAPIWeb/mdfe/modo?Modo=CONTINGENCIA counts as
    // /ManagerAPIWeb/mdfe/modo; a target without '?' stays whole.
    QStringList Pedidos() const
    {
        QStringList r;
        for (const fakes::LoggedManagerRequest& p : store.log())
            r << QString::fromLatin1(
                p.method + ' ' +
                p.target.left(p.target.indexOf('?') < 0 ? p.target.size() : p.target.indexOf('?')));
        return r;
    }
    // Returns the first "arquivo" field posted to the send address, or an empty string if nothing
    // was sent. The target is compared whole, so one with a query part would not match.
    QString Arquivo() const
    {
        for (const fakes::LoggedManagerRequest& p : store.log())
            if (p.target == fakes::ManagerStore::mdfeEnvia)
                for (const auto& [k, v] : p.fields)
                    if (k == u"arquivo")
                        return v;
        return {};
    }
    // An MDF-e the service already has, in the service's words.
    void NoServico(int numero, const QString& situacao, const QString& codigo, const QString& motivo)
    {
        fakes::StoredDocument d;
        d.kind = QStringLiteral("mdfe");
        d.key = ChaveMDFe(numero);
        d.situation = situacao;
        d.code = codigo;
        d.reason = motivo;
        d.number = QString::number(numero);
        d.series = QStringLiteral("1");
        // Protocol, time and XML are filled in for an authorised document alone; one in another
        // situation keeps the defaults of those fields.
        if (situacao == u"AUTORIZADA") {
            d.protocol = QStringLiteral("958000000000077");
            d.authorisedAt = QStringLiteral("14/12/2026 08:00:00");
            d.xml = QStringLiteral("<mdfeProc versao=\"3.00\"><MDFe/><protMDFe/></mdfeProc>");
        }
        store.add(QStringLiteral("12345678000199"), d);
    }
    // Gives each log row as FORM|ACTION|OBSERVACAO in row-id order. The observation may itself
    // contain '|', so just the first two bars are sure to be separators.
    QStringList LogKorda()
    {
        db::Query q(banco.get());
        q.SQL.SetText(QStringLiteral("SELECT FORM || '|' || ACTION || '|' || OBSERVACAO FROM KORDA.LOG_KORDA "
                                     "ORDER BY ROWID"));
        q.Open();
        QStringList r;
        for (; !q.Eof(); q.Next())
            r << q.Fields(0).AsString();
        return r;
    }
    Script script;
};

// Sends two MDF-e in one batch and follows them to authorisation: one POST carries both, then each
// key is consulted and each XML fetched.
TEST_F(EnvioMDFeTest, LoteEnviadoConsultadoPorChaveEAutorizado)
{
    MDFe(7, QStringLiteral("D"), 7);
    MDFe(8, QStringLiteral("D"), 8);
    Veiculo(1, 7, 1, QStringLiteral("TR01"));
    Veiculo(2, 8, 1, QStringLiteral("TR02"));
    NaTela({7, 8}, [&](TF_eDoc& t) {
        EXPECT_EQ(t.LblDanfeDacte->text(), QStringLiteral("DAMDFE"));
        EXPECT_TRUE(t.btnEnvia->isEnabled());
        // The opening of the window makes requests too; without this the exact list below would
        // not match.
        store.clearLog();
        t.btnEnvia->click();
        // Status and mode are read before the POST. The four consults are two for the results and
        // two for the XML.
        EXPECT_EQ(Pedidos(), (QStringList{QStringLiteral("GET /ManagerAPIWeb/mdfe/status"),
                                          QStringLiteral("GET /ManagerAPIWeb/mdfe/modo"),
                                          QStringLiteral("POST /ManagerAPIWeb/mdfe/envia"),
                                          QStringLiteral("GET /ManagerAPIWeb/mdfe/consulta"),
                                          QStringLiteral("GET /ManagerAPIWeb/mdfe/consulta"),
                                          QStringLiteral("GET /ManagerAPIWeb/mdfe/consulta"),
                                          QStringLiteral("GET /ManagerAPIWeb/mdfe/consulta")}));
        const QStringList arquivo = Arquivo().split(QStringLiteral("\r\n"));
        // Guards the index below, since splitting an empty file still gives one element.
        ASSERT_GE(arquivo.size(), 3);
        EXPECT_EQ(arquivo[0], QStringLiteral("Formato=tx2"));
        EXPECT_EQ(arquivo.count(QStringLiteral("incluirenviMDFe")), 2);
        EXPECT_EQ(arquivo.filter(QStringLiteral("idLote=")).size(), 2);
        // removeDuplicates returns how many entries it removed. Two idLote lines with one removed
        // means that both documents carry the same batch id.
        EXPECT_EQ(arquivo.filter(QStringLiteral("idLote=")).removeDuplicates(), 1);
        EXPECT_EQ(arquivo.count(QStringLiteral("versao=3.00")), 2);
        // Each key consulted on its own, then the XML of each through the consult.
        QStringList consultas;
        for (const fakes::LoggedManagerRequest& p : store.log())
            if (p.target.startsWith(fakes::ManagerStore::mdfeConsulta))
                consultas << QString::fromLatin1(p.target);
        ASSERT_EQ(consultas.size(), 4);
        // Filtering by a single key in each consult keeps the two answers apart; the order follows
        // the selection, 7 and then 8.
        EXPECT_TRUE(consultas[0].endsWith(QStringLiteral("&Filtro=chave=") + ChaveMDFe(7)));
        EXPECT_TRUE(
            consultas[0].contains(QStringLiteral("nmdf,serie,nprotcanc,dtEncerramento,nprotenc,nlote")));
        EXPECT_TRUE(consultas[1].endsWith(QStringLiteral("&Filtro=chave=") + ChaveMDFe(8)));
        EXPECT_TRUE(consultas[2].contains(QStringLiteral("Campos=xml&Visao=TspdMDFe")));
        const QString linha = QStringLiteral("MDFe: 7 : Resultado: 100  Autorizado o uso do MDF-e");
        EXPECT_TRUE(Log(t).contains(linha)) << Log(t).join(u'\n').toStdString();
        EXPECT_EQ(Cor(t, linha), QColor(Qt::green));
        EXPECT_TRUE(Log(t).contains(QStringLiteral("MDFe 8 adicionado ao lote.")));
    });
    for (int id : {7, 8}) {
        EXPECT_EQ(CampoMDFe(id, QStringLiteral("SITUACAO_MDFE")), u"A");
        EXPECT_EQ(CampoMDFe(id, QStringLiteral("USUARIO_TRANSMISSAO")), u"DEMO");
        // This is the fixed clock of SetUp, so the saved time comes from the service's answer and
        // not from the machine.
        EXPECT_EQ(CampoMDFe(id, QStringLiteral("TO_CHAR(DATA_AUTORIZACAO, 'DD/MM/YYYY HH24:MI:SS')")),
                  u"15/12/2026 10:20:30");
        EXPECT_TRUE(CampoMDFe(id, QStringLiteral("ARQUIVO_MDFE")).startsWith(QStringLiteral("<mdfeProc")));
    }
    // The reply, then every consult so far, under the last MDF-e's number.
    const QStringList log = LogKorda();
    ASSERT_EQ(log.size(), 3);
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("F_eDoc|insert|Retorno MDFE - 8 - 1|") + ChaveMDFe(7)))
        << log[0].toStdString();
    EXPECT_TRUE(log[1].startsWith(QStringLiteral("F_eDoc|insert|Consulta MDFE - 8 - ")));
    // The consult log grows: after the first consult it lacks the key of MDF-e 8, and after the
    // second it holds both keys.
    EXPECT_FALSE(log[1].contains(ChaveMDFe(8)));
    EXPECT_TRUE(log[2].contains(ChaveMDFe(7)) && log[2].contains(ChaveMDFe(8)));
}

// The limit applies to the reply and not to the label in front: 2000 characters become 1800, with
// the whole prefix kept.
TEST_F(EnvioMDFeTest, LogDoRetornoGuardaNoMaximo1800Caracteres)
{
    const QString longo = QString(2000, u'x') + QStringLiteral("  ");
    EXPECT_EQ(textoLogRetorno(QStringLiteral("Retorno MDFE - 7 - "), longo),
              QStringLiteral("Retorno MDFE - 7 - ") + QString(1800, u'x'));
    // Blanks at both ends are removed, while the quotes inside the reply are kept.
    EXPECT_EQ(textoLogRetorno(QStringLiteral("Retorno MDFE - 7 - "), QStringLiteral("  ok \"aspas\"  ")),
              QStringLiteral("Retorno MDFE - 7 - ok \"aspas\""));
}

// A log entry written during someone else's transaction must neither commit nor end it. The
// pending city row is the probe.
TEST_F(EnvioMDFeTest, LogDoRetornoNaoConfirmaATransacaoAberta)
{
    banco->StartTransaction();
    exec(QStringLiteral("INSERT INTO KORDA_FIN.CIDADE (ID_CIDADE, DESCRICAO) VALUES (9, 'PENDENTE')"));
    Registra_Log_Retorno(*banco, QStringLiteral("F_eDoc"), QStringLiteral("insert"),
                         QStringLiteral("resposta"));
    EXPECT_TRUE(banco->InTransaction());
    banco->Rollback();
    // The city is gone after the rollback but the log row remains, so the log was not part of the
    // open transaction.
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KORDA_FIN.CIDADE WHERE ID_CIDADE = 9")), u"0");
    EXPECT_EQ(LogKorda(), QStringList{QStringLiteral("F_eDoc|insert|resposta")});
}

// One blocked document holds back the whole selection: invoice 800 in state P is on the load list
// of MDF-e 8, and MDF-e 7 is not sent either.
TEST_F(EnvioMDFeTest, NotaPendenteNoRomaneioDeQualquerSelecionadoImpedeOEnvio)
{
    MDFe(7, QStringLiteral("D"), 7, 70);
    MDFe(8, QStringLiteral("D"), 8, 80);
    Nota(700, QStringLiteral("A"), 55);
    NotaRomaneio(900, 700, 70);
    Nota(800, QStringLiteral("P"), 56);
    NotaRomaneio(901, 800, 80);
    NaTela({7, 8}, [&](TF_eDoc& t) {
        store.clearLog();
        script
            .expect(QStringLiteral(
                "Atenção! Não foi possível transmitir MDFe: Documento 8\rPossui nota(s) em que a "
                "situação não está Autorizada, Cancelada ou Contingência."))
            .ofType(ui::mtWarning);
        t.btnEnvia->click();
        // The check runs before any contact with the service, so not even a status request is
        // logged.
        EXPECT_TRUE(store.log().isEmpty());
        // An NF-e typed in contingency (form 2) does not hold the MDF-e back.
        exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET SITUACAO = 'D', FORMA_EMISSAO = 2 WHERE "
                            "ID_NOTA_FISCAL = 800"));
        // The same click now goes through without a warning, because state D is accepted together
        // with form 2.
        t.btnEnvia->click();
        EXPECT_EQ(CampoMDFe(8, QStringLiteral("SITUACAO_MDFE")), u"A");
    });
    EXPECT_EQ(CampoMDFe(7, QStringLiteral("SITUACAO_MDFE")), u"A");
}

// Two refusals that stop before any request: sending a document in state P, and resolving with
// nothing marked.
TEST_F(EnvioMDFeTest, SelecaoRecusada)
{
    MDFe(7, QStringLiteral("P"), 7);
    NaTela({7}, [&](TF_eDoc& t) {
        store.clearLog();
        script
            .expect(QStringLiteral(
                "Atenção! Somente é permitido enviar MDFe em Digitação!\rUtilize o botão resolver "
                "caso tenha MDFe em Processamento."))
            .ofType(ui::mtWarning);
        t.btnEnvia->click();
        EXPECT_TRUE(store.log().isEmpty());
        // Clears the marks, so the resolve button finds an empty selection and asks for one.
        t.nucleo().b_DesmarcarTodosClick();
        script.expect(QStringLiteral("Atenção! Selecione um MDFe para prosseguir! ")).ofType(ui::mtWarning);
        t.btnResolve->click();
        EXPECT_TRUE(store.log().isEmpty());
    });
}

// Sending in contingency needs a chosen reason. The document is then saved in state P with form 2,
// the reason and a date, and is not authorised yet.
TEST_F(EnvioMDFeTest, ContingenciaRegistradaFicaEmProcessamentoComData)
{
    MDFe(7, QStringLiteral("D"), 7);
    // The ';' separates the reasons offered in the combo, so index 0 chosen below is "Falha
    // SEFAZ", the text later found in the row.
    exec(QStringLiteral("UPDATE KORDA_NFE.PARAMETROS SET EDOC_MOTIVOS_CONTINGENCIA = 'Falha SEFAZ;Sem rede' "
                        "WHERE CODIGO_EMPRESA = 1"));
    store.setMode(QStringLiteral("mdfe"), QStringLiteral("CONTINGENCIA"));
    NaTela({7}, [&](TF_eDoc& t) {
        // Opening leaves the normal entry; the status reply selects the
        // contingency entry and shows its reasons.
        EXPECT_EQ(t.comboModo->currentIndex(), 0);
        t.btnAtualizaStatus->click();
        EXPECT_EQ(t.comboModo->currentIndex(), 1);
        EXPECT_EQ(t.comboModo->currentText(), QStringLiteral("Contingência"));
        script.expect(QStringLiteral("Atenção! Informe o motivo da Contingência para prosseguir! "))
            .ofType(ui::mtWarning);
        // With no reason picked the send stops at the warning, and the row is still in state D.
        t.btnEnvia->click();
        EXPECT_EQ(CampoMDFe(7, QStringLiteral("SITUACAO_MDFE")), u"D");
        t.ComboBoxMotivoContingencia->setCurrentIndex(0);
        t.btnEnvia->click();
        const QString linha = QStringLiteral("MDFe: 7 : Resultado: MDFe emitido em Contingência");
        EXPECT_TRUE(Log(t).contains(linha)) << Log(t).join(u'\n').toStdString();
        EXPECT_EQ(Cor(t, linha), QColor(Qt::green));
        // The resolve runs only in the normal mode.
        script.expect(QStringLiteral("Atenção! Somente é possível utilizar o Resolve no modo Normal!"))
            .ofType(ui::mtWarning);
        t.btnResolve->click();
    });
    EXPECT_EQ(CampoMDFe(7, QStringLiteral("SITUACAO_MDFE")), u"P");
    EXPECT_EQ(CampoMDFe(7, QStringLiteral("FORMA_EMISSAO")), u"2");
    EXPECT_EQ(CampoMDFe(7, QStringLiteral("CONTINGENCIA_JUSTIFICATIVA")), u"Falha SEFAZ");
    EXPECT_FALSE(CampoMDFe(7, QStringLiteral("CONTINGENCIA_DATA")).isEmpty());
}

// Resolve acts on what the service already knows. A rejected document goes back to typing and is
// discarded there, and an authorised one gets its protocol and XML saved.
TEST_F(EnvioMDFeTest, ResolveDigitacaoDescartaEAutorizadaGuardaOXML)
{
    MDFe(7, QStringLiteral("P"), 7);
    MDFe(8, QStringLiteral("P"), 8);
    NoServico(7, QStringLiteral("REJEITADA"), QStringLiteral("539"),
              QStringLiteral("Rejeição: Placa inválida"));
    NoServico(8, QStringLiteral("AUTORIZADA"), QStringLiteral("100"),
              QStringLiteral("Autorizado o uso do MDF-e"));
    // Starts from form 2 so that the return to form 1 after the discard can be seen.
    exec(QStringLiteral("UPDATE KORDA_FIS.MDFE SET FORMA_EMISSAO = 2 WHERE ID_MDFE = 7"));
    NaTela({7, 8}, [&](TF_eDoc& t) {
        store.clearLog();
        t.btnResolve->click();
        EXPECT_TRUE(Pedidos().contains(QStringLiteral("POST /ManagerAPIWeb/mdfe/descarta")))
            << Pedidos().join(u'\n').toStdString() << Log(t).join(u'\n').toStdString();
        // Both documents already have a final answer in the service, so no resolve request is
        // needed for either.
        EXPECT_FALSE(Pedidos().contains(QStringLiteral("POST /ManagerAPIWeb/mdfe/resolve")));
        const QString linha = QStringLiteral("MDFe: 8 : Resultado: 100  Autorizado o uso do MDF-e");
        EXPECT_EQ(Cor(t, linha), QColor(Qt::green));
    });
    EXPECT_EQ(CampoMDFe(7, QStringLiteral("SITUACAO_MDFE")), u"D");
    EXPECT_EQ(CampoMDFe(7, QStringLiteral("FORMA_EMISSAO")), u"1");
    EXPECT_EQ(store.find(QStringLiteral("12345678000199"), QStringLiteral("mdfe"), ChaveMDFe(7))->reason,
              QStringLiteral("Descartada"));
    EXPECT_EQ(CampoMDFe(8, QStringLiteral("SITUACAO_MDFE")), u"A");
    // Protocol and XML are the ones NoServico stored, which shows that they were copied from the
    // service's document.
    EXPECT_EQ(CampoMDFe(8, QStringLiteral("NUMERO_PROTOCOLO")), u"958000000000077");
    EXPECT_EQ(CampoMDFe(8, QStringLiteral("ARQUIVO_MDFE")),
              QStringLiteral("<mdfeProc versao=\"3.00\"><MDFe/><protMDFe/></mdfeProc>"));
}

// A document the service has received but not finished is the case in which the resolve request is
// sent. Its answer then authorises the row.
TEST_F(EnvioMDFeTest, ResolveEmProcessamentoResolveNoServicoERegistraOLog)
{
    MDFe(7, QStringLiteral("P"), 7);
    NoServico(7, QStringLiteral("RECEBIDA"), QStringLiteral("105"), QStringLiteral("Lote em processamento"));
    // Old content in the XML column, to prove that the authorised XML replaces it.
    exec(QStringLiteral("UPDATE KORDA_FIS.MDFE SET ARQUIVO_MDFE = 'anterior' WHERE ID_MDFE = 7"));
    NaTela({7}, [&](TF_eDoc& t) {
        store.clearLog();
        t.btnResolve->click();
        EXPECT_TRUE(Pedidos().contains(QStringLiteral("POST /ManagerAPIWeb/mdfe/resolve")));
        EXPECT_TRUE(Log(t).contains(QStringLiteral("MDFe: 7 : Resultado: 100  Autorizado o uso do MDF-e")))
            << Log(t).join(u'\n').toStdString();
    });
    EXPECT_EQ(CampoMDFe(7, QStringLiteral("SITUACAO_MDFE")), u"A");
    EXPECT_TRUE(CampoMDFe(7, QStringLiteral("ARQUIVO_MDFE")).startsWith(QStringLiteral("<mdfeProc")));
    const QStringList log = LogKorda();
    ASSERT_EQ(log.size(), 1);
    // The bars after "AUTORIZADA" belong to the service's reply, which is logged behind the label
    // with the MDF-e number.
    EXPECT_EQ(log[0],
              QStringLiteral("F_eDoc|insert|Resolve MDFE - 7 - AUTORIZADA|100|Autorizado o uso do MDF-e"));
}

// Tells two failures apart. A 503 says nothing about the document, so it stays in state P and can
// be resolved again; an exception answer from the service is a verdict, so it returns to D.
TEST_F(EnvioMDFeTest, ResolveQueFalhaNoTransporteMantemPENadaDescarta)
{
    MDFe(7, QStringLiteral("P"), 7);
    NoServico(7, QStringLiteral("RECEBIDA"), QStringLiteral("105"), QStringLiteral("Lote em processamento"));
    // Replaces the store's own resolve answer for this address; the other addresses keep answering
    // from the store.
    servico.handle("POST", fakes::ManagerStore::mdfeResolve, [](const fakes::HttpRequest&) {
        return fakes::HttpAnswer::text(QStringLiteral("falhou"), 503);
    });
    NaTela({7}, [&](TF_eDoc& t) {
        store.clearLog();
        t.btnResolve->click();
        EXPECT_FALSE(Pedidos().contains(QStringLiteral("POST /ManagerAPIWeb/mdfe/descarta")));
    });
    EXPECT_EQ(CampoMDFe(7, QStringLiteral("SITUACAO_MDFE")), u"P");
    // An exception answer of the service itself returns it to typing and discards it.
    servico.handle("POST", fakes::ManagerStore::mdfeResolve, [](const fakes::HttpRequest&) {
        return fakes::HttpAnswer::text(QStringLiteral("EXCEPTION|EspdManMDFeException|Rejeitado"));
    });
    // The row is still in state P after the first attempt, so the window is opened again on the
    // same document.
    NaTela({7}, [&](TF_eDoc& t) {
        store.clearLog();
        t.btnResolve->click();
        EXPECT_TRUE(Pedidos().contains(QStringLiteral("POST /ManagerAPIWeb/mdfe/descarta")))
            << Pedidos().join(u'\n').toStdString() << Log(t).join(u'\n').toStdString();
        // The reply EXCEPTION|EspdManMDFeException|Rejeitado is logged without its first part and
        // with a blank in place of the bar.
        EXPECT_TRUE(Log(t).contains(QStringLiteral("EspdManMDFeException Rejeitado")));
    });
    EXPECT_EQ(CampoMDFe(7, QStringLiteral("SITUACAO_MDFE")), u"D");
}

// Changes the mode to contingency and back. Each way asks first, then informs, and the group with
// the reasons follows the mode.
TEST_F(EnvioMDFeTest, MudancaDeModoParaContingencia)
{
    MDFe(7, QStringLiteral("D"), 7);
    NaTela({7}, [&](TF_eDoc& t) {
        EXPECT_EQ(t.comboModo->currentText(), QStringLiteral("Normal"));
        store.clearLog();
        t.comboModo->setCurrentIndex(1);
        script.expect(QStringLiteral("Deseja realmente mudar o Modo de Transmissão?")).answer(ui::mrYes);
        script
            .expect(
                QStringLiteral("Modo de Emissão alterado com sucesso para Contingência \rInforme o Motivo da "
                               "Contingência."))
            .ofType(ui::mtInformation);
        // Setting the index stands for the user's choice; the change itself runs in this close-up
        // handler, so the test calls it directly.
        t.comboModoCloseUp(t.comboModo);
        // Exactly one request for the change, with the mode in its query part, which is why the
        // raw target is compared here and not Pedidos().
        ASSERT_EQ(store.log().size(), 1);
        EXPECT_EQ(store.log()[0].target, QByteArray("/ManagerAPIWeb/mdfe/modo?Modo=CONTINGENCIA"));
        EXPECT_FALSE(t.GroupBoxMotivoContingencia->isHidden());
        t.comboModo->setCurrentIndex(0);
        script.expect(QStringLiteral("Deseja realmente mudar o Modo de Transmissão?")).answer(ui::mrYes);
        script.expect(QStringLiteral("Modo de Emissão alterado com sucesso para Normal"))
            .ofType(ui::mtInformation);
        t.comboModoCloseUp(t.comboModo);
        EXPECT_TRUE(t.GroupBoxMotivoContingencia->isHidden());
    });
    EXPECT_EQ(store.mode(QStringLiteral("mdfe")), QStringLiteral("NORMAL"));
}

// Feeds status replies to the reader as plain text, with no window and no service.
TEST_F(EnvioMDFeTest, LeituraDoStatus)
{
    // The cases cover both separators ('|' and ';'), the blanks padding the values, and either
    // spelling of NORMAL, which gives index 0 while CONTINGENCIA gives 1. The service state is
    // taken from the NORMAL= field: in the first case "Em operação", not the "Desativado" of
    // SCAN=.
    const struct {
        const char* retorno;
        const char* ambiente;
        const char* modo;
        int indice;
        const char* sefaz;
    } casos[] = {
        {"AMBIENTE=Homologação|MODOATUAL=NORMAL|SCAN=    Desativado|NORMAL=    Em operação|[Estatística]",
         "Homologação", "NORMAL", 0, "Em operação"},
        {"AMBIENTE=Produção;MODOATUAL=Normal;NORMAL=    Ativo;[Estatística]", "Produção", "Normal", 0,
         "Ativo"},
        {"AMBIENTE=Produção|MODOATUAL=CONTINGENCIA|NORMAL=    Fora|[Estatística]", "Produção", "CONTINGENCIA",
         1, "Fora"},
    };
    // The reply is printed with each check, since the loop would otherwise not tell which case
    // failed.
    for (const auto& c : casos) {
        const TStatusServicoMDFe s = lerStatusServicoMDFe(QString::fromUtf8(c.retorno));
        EXPECT_EQ(s.ambiente, QString::fromUtf8(c.ambiente)) << c.retorno;
        EXPECT_EQ(s.modo, QString::fromUtf8(c.modo)) << c.retorno;
        EXPECT_EQ(s.indiceModo, c.indice) << c.retorno;
        EXPECT_EQ(s.sefaz, QString::fromUtf8(c.sefaz)) << c.retorno;
    }
}

// Marks must follow ID_MDFE. Two documents share number 7 in different series, so marking by
// number would hit both.
TEST_F(EnvioMDFeTest, MarcacaoPorMDFeMesmoComNumeroRepetido)
{
    MDFe(7, QStringLiteral("D"), 7);
    MDFe(8, QStringLiteral("D"), 9);
    // Another series with the same number as MDF-e 7.
    exec(QStringLiteral("UPDATE KORDA_FIS.MDFE SET NUMERO_MDFE = 7, SERIE = 2 WHERE ID_MDFE = 8"));
    NaTela({7, 8}, [&](TF_eDoc& t) {
        db::Query& q = t.nucleo().Q_MDFe();
        ASSERT_TRUE(q.Locate(QStringLiteral("ID_MDFE"), {rtl::Variant(8)}));
        q.Edit();
        // Unmarks MDF-e 8 alone. Inverting then swaps the pair, from 7 marked and 8 unmarked to 7
        // unmarked and 8 marked.
        q.FieldByName(QStringLiteral("SEL")).SetValue(rtl::Variant(0));
        q.Post();
        t.b_InverterSelecao->click();
        ASSERT_TRUE(q.Locate(QStringLiteral("ID_MDFE"), {rtl::Variant(7)}));
        EXPECT_EQ(q.FieldByName(QStringLiteral("SEL")).AsInteger(), 0);
        ASSERT_TRUE(q.Locate(QStringLiteral("ID_MDFE"), {rtl::Variant(8)}));
        EXPECT_EQ(q.FieldByName(QStringLiteral("SEL")).AsInteger(), 1);
        db::Query& selecao = t.selecionarMDFe();
        // The selection holds the marked document alone, although the other one has the same
        // number.
        ASSERT_EQ(selecao.RecordCount(), 1);
        EXPECT_EQ(selecao.FieldByName(QStringLiteral("ID_MDFE")).AsInteger(), 8);
        // Re-marking rolls back nothing the connection holds open.
        banco->StartTransaction();
        TEnvioMDFe envio(t.nucleo(), t.contextoEnvioMDFe());
        envio.remarcarSelecaoMDFe(selecao);
        EXPECT_TRUE(banco->InTransaction());
        // The transaction belongs to the test, so it is ended here before the window closes.
        banco->Rollback();
    });
}

// An MDF-e whose closing state is NULL is not offered, so the manager warns and stays hidden. No
// form is scripted, as none may appear.
TEST_F(EnvioMDFeTest, SemMDFeFechadoNaoAbre)
{
    MDFe(7, QStringLiteral("D"), 7);
    exec(QStringLiteral("UPDATE KORDA_FIS.MDFE SET SITUACAO_FECHAMENTO = NULL WHERE ID_MDFE = 7"));
    InsereClausulaIn(16, rtl::Variant(7));
    TF_eDoc f(banco.get());
    script.expect(QStringLiteral("Nenhum documento eletrônico (Próprio) a ser gerenciado"))
        .ofType(ui::mtWarning);
    f.gerenciarMDFe();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_FALSE(f.isVisible());
}

// The MDF-e tab shows the mode of the MDF-e service, not the NF-e one's:
// each read from its own service when the window opens.
TEST_F(EnvioMDFeTest, ModoLidoDoServicoDoMDFe)
{
    MDFe(7, QStringLiteral("D"), 7);
    store.setMode(QStringLiteral("nfe"), QStringLiteral("NORMAL"));
    // On opening, FSDA already selects the contingency entry, whereas the earlier test with
    // CONTINGENCIA expects the normal entry until the status is refreshed.
    store.setMode(QStringLiteral("mdfe"), QStringLiteral("FSDA"));
    NaTela({7}, [&](TF_eDoc& t) {
        EXPECT_EQ(t.comboModo->currentText(), u"Contingência");
        EXPECT_TRUE(ui::isShown(t.GroupBoxMotivoContingencia));
    });
    // The two modes are swapped so that each opening has the NF-e service in the opposite mode;
    // reading the wrong service would fail in both halves.
    store.setMode(QStringLiteral("nfe"), QStringLiteral("FSDA"));
    store.setMode(QStringLiteral("mdfe"), QStringLiteral("NORMAL"));
    NaTela({7}, [&](TF_eDoc& t) {
        EXPECT_EQ(t.comboModo->currentText(), u"Normal");
        EXPECT_FALSE(ui::isShown(t.GroupBoxMotivoContingencia));
    });
    EXPECT_TRUE(Pedidos().contains(QStringLiteral("GET /ManagerAPIWeb/mdfe/modo")))
        << Pedidos().join(u'\n').toStdString();
    // The request log was not cleared, so this covers both openings.
    EXPECT_FALSE(Pedidos().contains(QStringLiteral("GET /ManagerAPIWeb/nfe/modo")))
        << Pedidos().join(u'\n').toStdString();
}

} // namespace
