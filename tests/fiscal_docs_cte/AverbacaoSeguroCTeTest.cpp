/*
 * Runs the engine that registers CT-e with a cargo insurer and checks what each reply leaves in
 * the tables and in the log. The scripted tests hand it replies through a callback that notes each
 * call, while the two window tests click the real buttons against a fake insurer server. One set
 * of linked rows is shared, so a single reply can be followed from the CT-e's insurance row to the
 * trip order's and on to the MDF-e's list of numbers. Key list 1 has to be filled and the
 * selection query reopened before the engine gets it.
 */
#include "CTeFixture.h"

#include "fakes/insurer/FakeInsurer.h"
#include "module/edoc_manager/cte/U_eDoc_AverbacaoSeguro.h"
#include "module/framework/U_RotinasGlobais_SQL.h"

#include <QPushButton>

#include <sqlite3.h>

namespace {

using Script = ui::testing::DialogScript;

// The document number is 99 while the fixture's CT-e is number 10, so a log line tells whether its
// number came from the reply or from the CT-e. Date and time are separate texts here and end up in
// one column as 16/12/2026 14:32:11.
TXMLAverbacao Resposta(TTipoRetorno tipo, const QString& protocolo = QStringLiteral("0612345"),
                       const QString& codigo = QString())
{
    TXMLAverbacao r;
    r.tipoRetorno = tipo;
    r.XML = QStringLiteral("<Retorno>resposta</Retorno>");
    r.NumDoc = QStringLiteral("99");
    r.DataAverbacao = QStringLiteral("2026-12-16");
    r.HoraAverbacao = QStringLiteral("14:32:11");
    r.ProtocoloAverbacao = protocolo;
    r.CodigoErro = codigo;
    r.DescCompletaErro = QStringLiteral("Descrição do erro");
    return r;
}

// CT-e 10 (number 10) of trip order 1 insured by insurer 1 for the issuer,
// carried by MDF-e 70 whose insurance row 700 is with the same insurer.
class AverbacaoSeguroCTeTest : public CTeTest {
protected:
    void SetUp() override
    {
        // The base goes first because the CT-e row below refers to category 1 and issuer entity
        // 60, which it inserts.
        CTeTest::SetUp();
        // Situation A makes the engine call the insurer with type 0; the cancellation test changes
        // it to C and gets type 1.
        CTe(10, QStringLiteral("A"), 10);
        // The last two columns rule the retry of pending answers: 1 lets this insurer receive them
        // and 30 is the number of days after emission in which it does.
        exec(QStringLiteral(
            "INSERT INTO KORDA_FIS.SEGURADORA (ID_SEGURADORA, NOME, UTILIZA_WEB_SERVICE, CODIGO_ATM, "
            "USUARIO_WEB_SERVICE, SENHA_WEB_SERVICE, BO_ENVIAR_AVERBACAO_PENDENTE, NUMERO_DIA_ENVIO) "
            "VALUES (1, 'ATM', 1, '777', 'usr', 'pw', 1, 30)"));
        // The endorsement columns are left null, so a test that reads '-' through NVL knows
        // nothing was written to the row.
        exec(QStringLiteral("INSERT INTO KORDA_FIS.CTE_SEGURO (ID_CTE_SEGURO, ID_CTE, ID_SEGURADORA, "
                            "RESPONSAVEL_SEGURO) VALUES (1, 10, 1, 4)"));
        exec(QStringLiteral(
            "INSERT INTO KORDA_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, ID_CTE, "
            "SEQUENCIAL_NOTA_SAIDA) VALUES (1, 5, 10, 0)"));
        exec(QStringLiteral("INSERT INTO KORDA_FIS.CTE_VIAGEM_PEDIDO_SEGURO (ID_CTE_VIAGEM_PEDIDO_SEGURO, "
                            "ID_CTE_VIAGEM_PEDIDO, ID_SEGURADORA) VALUES (1, 1, 1)"));
        exec(QStringLiteral(
            "INSERT INTO KORDA_FIS.MDFE (ID_MDFE, CODIGO_EMPRESA, SITUACAO) VALUES (70, 1, 'D')"));
        // This row joins the two sides: CT-e 10 leads to MDF-e 70, whose insurance row 700 below
        // has the same insurer, and that is where the endorsement number gets linked.
        exec(QStringLiteral("INSERT INTO KORDA_FIS.MDFE_DOCUMENTO (ID_MDFE_DOCUMENTO, ID_MDFE, MODELO_TIPO, "
                            "ID_CTE) VALUES (1, 70, 1, 10)"));
        exec(QStringLiteral("INSERT INTO KORDA_FIS.MDFE_SEGURO (ID_MDFE_SEGURO, ID_MDFE, ID_SEGURADORA) "
                            "VALUES (700, 70, 1)"));
        // The form works on the fixture's database through a plain pointer, so TearDown has to
        // destroy it before the base closes down.
        f = std::make_unique<TF_eDoc>(banco.get());
    }
    void TearDown() override
    {
        f.reset();
        CTeTest::TearDown();
    }

    // The engine with the insurer answering `respostas` in turn; the calls are kept.
    std::unique_ptr<TAverbacaoSeguroCTe> Averbacao(std::vector<TXMLAverbacao> respostas)
    {
        TContextoAverbacao c;
        // The lambda owns the queue and is mutable because each call takes the front reply off it.
        // Once the queue is empty it answers trNaoUtilizaWebService, which stores nothing, so a
        // call too many shows up in chamadas and not as changed rows. It also holds the test
        // object, so the engine must not outlive the test.
        c.averbaCTe = [this, respostas = std::move(respostas)](uint8_t tipo, double id) mutable {
            // Kept as type and CT-e id: "0 10" is an endorsement of CT-e 10, "1 11" a cancellation
            // for CT-e 11. The list is not cleared between engines of the same test.
            chamadas << QStringLiteral("%1 %2").arg(tipo).arg(id);
            TXMLAverbacao r =
                respostas.empty() ? Resposta(TTipoRetorno::trNaoUtilizaWebService) : respostas.front();
            if (!respostas.empty())
                respostas.erase(respostas.begin());
            return r;
        };
        return std::make_unique<TAverbacaoSeguroCTe>(f->nucleo(), c);
    }
    // Replaces the whole of key list 1 and reopens the query so that it reads the new keys and the
    // current rows. The query belongs to the form's core and is the same object each time, so a
    // result from an earlier call must not be used after a new one.
    db::Query& Selecao(std::initializer_list<int> ids)
    {
        LimpaClausulaIn(1);
        for (int id : ids)
            InsereClausulaIn(1, rtl::Variant(id));
        db::Query& q = f->nucleo().Q_CTeSelecionado();
        q.Close();
        q.Open();
        return q;
    }
    // The argument is pasted into the SELECT as it stands, so a test may pass an expression
    // joining several columns. It reads insurance row 1 only, the one of CT-e 10.
    QString Seguro(const QString& coluna)
    {
        return Valor(
            QStringLiteral("SELECT %1 FROM KORDA_FIS.CTE_SEGURO WHERE ID_CTE_SEGURO = 1").arg(coluna));
    }
    // Gives the number of links and the highest linked number in one text: "1:0612345" for one
    // link, "0:-" for none, since MAX over no rows is null.
    QString Vinculos()
    {
        return Valor(QStringLiteral("SELECT COUNT(*) || ':' || NVL(MAX(NUMERO_AVERBACAO), '-') FROM "
                                    "KORDA_FIS.MDFE_SEGURO_AVERBACAO WHERE ID_MDFE_SEGURO = 700"));
    }

    std::unique_ptr<TF_eDoc> f;
    QStringList chamadas;
    Script script;
};

TEST_F(AverbacaoSeguroCTeTest, AverbadoGravaCTePedidoEMDFeUmaVezSo)
{
    // Two replies are queued because the same engine runs twice below, and the second run must
    // also meet a successful answer to prove that it adds no link.
    auto a = Averbacao({Resposta(TTipoRetorno::trAverbado), Resposta(TTipoRetorno::trAverbado)});
    a->averbarSeguroCTe(Selecao({10}), false);
    EXPECT_EQ(chamadas, QStringList{QStringLiteral("0 10")});
    // The two letters at the start are the situation A and the origin A, followed by the protocol
    // and the logged-in user.
    EXPECT_EQ(
        Seguro(QStringLiteral("SITUACAO_AVERBACAO || ORIGEM_AVERBACAO || ' ' || NUMERO_AVERBACAO || ' ' || "
                              "USUARIO_AVERBACAO")),
        u"AA 0612345 DEMO");
    EXPECT_EQ(Seguro(QStringLiteral("TO_CHAR(DATA_AVERBACAO, 'DD/MM/YYYY HH24:MI:SS')")),
              u"16/12/2026 14:32:11");
    EXPECT_EQ(Seguro(QStringLiteral("XML_RETORNO_AVERBACAO")), u"<Retorno>resposta</Retorno>");
    EXPECT_EQ(Valor(QStringLiteral("SELECT NUMERO_AVERBACAO FROM KORDA_FIS.CTE_VIAGEM_PEDIDO_SEGURO")),
              u"0612345");
    EXPECT_EQ(Vinculos(), u"1:0612345");
    // The whole log is compared: an empty line comes before the message, and 99 shows that a
    // success is logged with the reply's number.
    EXPECT_EQ(Log(*f),
              (QStringList{QString(), QStringLiteral("Averbação Seguro. CTe 99 Averbado com Sucesso! "
                                                     "Protocolo Averbação: 0612345")}));
    EXPECT_EQ(Cor(*f, QStringLiteral(
                          "Averbação Seguro. CTe 99 Averbado com Sucesso! Protocolo Averbação: 0612345")),
              QColor(Qt::green));
    // A rerun links no second number.
    a->averbarSeguroCTe(Selecao({10}), false);
    // A count of 2 here would mean the number had been inserted again for the same insurance row.
    EXPECT_EQ(Vinculos(), u"1:0612345");
}

TEST_F(AverbacaoSeguroCTeTest, RespostasDeErroEDeQuemNaoAverba)
{
    // "001": logged with the reply's document number, nothing stored.
    Averbacao({Resposta(TTipoRetorno::trErroAverbacao, QString(), QStringLiteral("001"))})
        ->processarAverbacaoCTes(Selecao({10}));
    EXPECT_EQ(
        Log(*f),
        (QStringList{QString(), QStringLiteral("Averbação Seguro. CTe 99. Erro: 001 | Descrição do erro")}));
    EXPECT_EQ(Seguro(QStringLiteral("NVL(SITUACAO_AVERBACAO, '-')")), u"-");
    // Another code: pending, logged with the CT-e's own number.
    f->nucleo().limpaLog();
    // Any code other than "001" leaves the CT-e waiting for another try, so this reply changes the
    // row where the previous one did not.
    Averbacao({Resposta(TTipoRetorno::trErroAverbacao, QString(), QStringLiteral("905"))})
        ->processarAverbacaoCTes(Selecao({10}));
    EXPECT_EQ(
        Log(*f),
        (QStringList{QString(), QStringLiteral("Averbação Seguro. CTe 10. Erro: 905 | Descrição do erro")}));
    EXPECT_EQ(Cor(*f, QStringLiteral("Averbação Seguro. CTe 10. Erro: 905 | Descrição do erro")),
              QColor(Qt::red));
    // P followed by the dash: the situation is stored but the number stays null, as an error
    // brings no protocol.
    EXPECT_EQ(Seguro(QStringLiteral("SITUACAO_AVERBACAO || NVL(NUMERO_AVERBACAO, '-')")), u"P-");
    // No web service, no insurer: no trace.
    f->nucleo().limpaLog();
    Averbacao({Resposta(TTipoRetorno::trNaoUtilizaWebService), Resposta(TTipoRetorno::trNaoPossuiSeguradora)})
        ->processarAverbacaoCTes(Selecao({10}));
    EXPECT_TRUE(Log(*f).isEmpty());
    // Still the P written by the 905 reply, so this run left the row as it was.
    EXPECT_EQ(Seguro(QStringLiteral("SITUACAO_AVERBACAO")), u"P");
    EXPECT_EQ(Vinculos(), u"0:-");
}

// A test reply is handled as a success: it is stored with situation A and logged with the same
// words.
TEST_F(AverbacaoSeguroCTeTest, TesteSemDataGuardaADataDoServidor)
{
    TXMLAverbacao r = Resposta(TTipoRetorno::trTeste, QStringLiteral("T-1"));
    // Blanks, not an empty text, so the date has to be trimmed before it is judged missing.
    r.DataAverbacao = QStringLiteral("  ");
    Averbacao({r})->processarAverbacaoCTes(Selecao({10}));
    EXPECT_EQ(Seguro(QStringLiteral("SITUACAO_AVERBACAO || NUMERO_AVERBACAO")), u"AT-1");
    // Dates subtract in days, so 0.01 allows a little over 14 minutes between the write and this
    // query. The reply still carries 14:32:11, which is not used when its date is missing.
    EXPECT_EQ(Seguro(QStringLiteral("CASE WHEN ABS(DATA_AVERBACAO - SYSDATE) < 0.01 THEN 'agora' END")),
              u"agora");
    EXPECT_TRUE(Log(*f).contains(
        QStringLiteral("Averbação Seguro. CTe 99 Averbado com Sucesso! Protocolo Averbação: T-1")));
}

// The reply type is the same as for an endorsement; the CT-e's situation C decides that it
// confirms a cancellation.
TEST_F(AverbacaoSeguroCTeTest, CancelamentoDesfazOVinculoDoMDFe)
{
    exec(QStringLiteral("UPDATE KORDA_FIS.CTE SET SITUACAO = 'C' WHERE ID_CTE = 10"));
    // The link an earlier endorsement would have left, with the same protocol as the reply, so
    // there is something for the cancellation to remove.
    exec(QStringLiteral(
        "INSERT INTO KORDA_FIS.MDFE_SEGURO_AVERBACAO (ID_MDFE_SEGURO_AVERBACAO, ID_MDFE_SEGURO, "
        "NUMERO_AVERBACAO) VALUES (1, 700, '0612345')"));
    Averbacao({Resposta(TTipoRetorno::trAverbado)})->processarAverbacaoCTes(Selecao({10}));
    EXPECT_EQ(chamadas, QStringList{QStringLiteral("1 10")});
    // The reply's XML goes to the cancellation column, and the user is recorded as the one who
    // cancelled.
    EXPECT_EQ(Seguro(QStringLiteral("SITUACAO_AVERBACAO || ' ' || USUARIO_CANCELAMENTO || ' ' || "
                                    "XML_RETORNO_CANCELAMENTO")),
              u"C DEMO <Retorno>resposta</Retorno>");
    EXPECT_EQ(Vinculos(), u"0:-");
    EXPECT_TRUE(Log(*f).contains(QStringLiteral(
        "Averbação Seguro. CTe 99 Cancelamento Averbação com Sucesso! Protocolo Averbação: 0612345")));
}

// The link to the MDF-e is made to fail, and the insurance row and the trip order row must then be
// unchanged too. Storing one reply is therefore a single transaction, and a change that commits
// between its steps breaks this test.
TEST_F(AverbacaoSeguroCTeTest, UmaRespostaGravadaInteiraOuNada)
{
    auto* h = static_cast<sqlite3*>(banco->Handle());
    // The trigger is created straight on the SQLite handle, so it needs the table's name there,
    // with two underscores where the application's SQL has a dot.
    ASSERT_EQ(sqlite3_exec(h,
                           "CREATE TRIGGER falha_vinculo BEFORE INSERT ON KORDA_FIS__MDFE_SEGURO_AVERBACAO "
                           "BEGIN SELECT RAISE(ABORT, 'vinculo recusado'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(h);
    Averbacao({Resposta(TTipoRetorno::trAverbado)})->averbarSeguroCTe(Selecao({10}), false);
    // Two dashes: neither the situation nor the number survived the failed insert.
    EXPECT_EQ(Seguro(QStringLiteral("NVL(SITUACAO_AVERBACAO, '-') || NVL(NUMERO_AVERBACAO, '-')")), u"--");
    EXPECT_EQ(
        Valor(QStringLiteral("SELECT NVL(NUMERO_AVERBACAO, '-') FROM KORDA_FIS.CTE_VIAGEM_PEDIDO_SEGURO")),
        u"-");
    // The fault is reported in the log, once, and does not leave the call as an exception.
    EXPECT_TRUE(Log(*f).filter(QStringLiteral("vinculo recusado")).size() == 1)
        << Log(*f).join(u'\n').toStdString();
    EXPECT_EQ(Cor(*f, Log(*f).filter(QStringLiteral("vinculo recusado")).value(0)), QColor(Qt::red));
    // A retry once the fault is gone stores it as the first try would.
    ASSERT_EQ(sqlite3_exec(h, "DROP TRIGGER falha_vinculo", nullptr, nullptr, nullptr), SQLITE_OK);
    // A new engine is built because the first one's only reply is already spent.
    Averbacao({Resposta(TTipoRetorno::trAverbado)})->averbarSeguroCTe(Selecao({10}), false);
    EXPECT_EQ(Seguro(QStringLiteral("SITUACAO_AVERBACAO")), u"A");
    EXPECT_EQ(Vinculos(), u"1:0612345");
}

// After the selected CT-e, averbarSeguroCTe also goes through pending cancelled ones. Each extra
// CT-e here differs from the accepted one, 11, by a single condition: 12 by its insurer's flag, 13
// by the missing reply XML.
TEST_F(AverbacaoSeguroCTeTest, PendentesCanceladosDaSeguradoraQueAindaAceita)
{
    // CT-e 11 cancelled with a stored pending answer: tried again; CT-e 12 the
    // same but its insurer does not take pending ones; CT-e 13 without answer.
    for (int id : {11, 12, 13})
        CTe(id, QStringLiteral("C"), id);
    // The date is set relative to today because the fixture's fixed emission date would make the
    // insurer's day limit depend on when the test runs. Three days back lies within 30 days and
    // outside 2.
    exec(QStringLiteral(
        "UPDATE KORDA_FIS.CTE SET DATA_EMISSAO = TRUNC(SYSDATE) - 3 WHERE ID_CTE IN (11, 12, 13)"));
    exec(
        QStringLiteral("INSERT INTO KORDA_FIS.SEGURADORA (ID_SEGURADORA, NOME, BO_ENVIAR_AVERBACAO_PENDENTE, "
                       "NUMERO_DIA_ENVIO) VALUES (2, 'OUTRA', 0, 30)"));
    exec(QStringLiteral(
        "INSERT INTO KORDA_FIS.CTE_SEGURO (ID_CTE_SEGURO, ID_CTE, ID_SEGURADORA, RESPONSAVEL_SEGURO, "
        "SITUACAO_AVERBACAO, XML_RETORNO_AVERBACAO) VALUES (11, 11, 1, 4, 'P', '<x/>')"));
    exec(QStringLiteral(
        "INSERT INTO KORDA_FIS.CTE_SEGURO (ID_CTE_SEGURO, ID_CTE, ID_SEGURADORA, RESPONSAVEL_SEGURO, "
        "SITUACAO_AVERBACAO, XML_RETORNO_AVERBACAO) VALUES (12, 12, 2, 4, 'P', '<x/>')"));
    exec(QStringLiteral(
        "INSERT INTO KORDA_FIS.CTE_SEGURO (ID_CTE_SEGURO, ID_CTE, ID_SEGURADORA, RESPONSAVEL_SEGURO, "
        "SITUACAO_AVERBACAO) VALUES (13, 13, 1, 4, 'P')"));
    // The first reply goes to the selected CT-e 10 and leaves no trace; the second one is for the
    // pending CT-e 11.
    auto a = Averbacao({Resposta(TTipoRetorno::trNaoUtilizaWebService), Resposta(TTipoRetorno::trAverbado)});
    a->averbarSeguroCTe(Selecao({10}), false);
    // The order counts: the selection is handled first, then the pending one, which is called with
    // type 1 because it is cancelled.
    EXPECT_EQ(chamadas, (QStringList{QStringLiteral("0 10"), QStringLiteral("1 11")}));
    EXPECT_EQ(Valor(QStringLiteral("SELECT SITUACAO_AVERBACAO FROM KORDA_FIS.CTE_SEGURO WHERE ID_CTE = 11")),
              u"C");
    // Out of its insurer's days, no longer tried.
    exec(QStringLiteral("UPDATE KORDA_FIS.SEGURADORA SET NUMERO_DIA_ENVIO = 2 WHERE ID_SEGURADORA = 1"));
    // The success above turned the row into C. It is set back to P so that only the day limit, now
    // 2 against an age of 3 days, can leave the query empty.
    exec(QStringLiteral("UPDATE KORDA_FIS.CTE_SEGURO SET SITUACAO_AVERBACAO = 'P' WHERE ID_CTE = 11"));
    EXPECT_TRUE(a->selecionarCTeAverbacaoPendente().IsEmpty());
}

TEST_F(AverbacaoSeguroCTeTest, BotaoDaAbaCTeAverbaPelaSeguradora)
{
    fakes::FakeInsurer seguradora;
    // The address is kept outside the form and the fixture, so it is set again after the window
    // closes; otherwise later tests would go on calling a fake that no longer exists.
    DefineEnderecoPadraoAverbacao(seguradora.baseUrl());
    seguradora.answer(QStringLiteral(
        "<Retorno><AVERBADO><NUMDOC>10</NUMDOC><PROTOCOLO><DATA>2026-12-16</DATA><HORA>09:00:00</HORA>"
        "<PROTOCOLONUMERO>0699</PROTOCOLONUMERO></PROTOCOLO></AVERBADO></Retorno>"));
    // This stored XML is what the insurer must receive, as checked on the recorded call below.
    exec(QStringLiteral("UPDATE KORDA_FIS.CTE SET ARQUIVO_CTE = '<cteProc/>' WHERE ID_CTE = 10"));
    LimpaClausulaIn(15);
    InsereClausulaIn(15, rtl::Variant(10));
    // The callback is only registered here. It runs inside gerenciarCTe, while the window is
    // shown, and the locals it refers to are still alive then.
    script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
        db::Query& lista = t.nucleo().Q_Cte();
        // Ticks the row as a user would in the grid, since the button works on the ticked CT-e.
        lista.Edit();
        lista.FieldByName(QStringLiteral("SEL")).SetAsInteger(1);
        lista.Post();
        t.btnAverbarSeguroManual->click();
        EXPECT_EQ(Log(t).value(0), u"Iniciando processo de Averbação Seguro CTe...");
        EXPECT_TRUE(Log(t).contains(
            QStringLiteral("Averbação Seguro. CTe 10 Averbado com Sucesso! Protocolo Averbação: 0699")));
        // Without control of the service the button refuses.
        t.nucleo().FSemControle = true;
        // The warning has to be announced before the click, because the dialog opens and is
        // answered during it.
        script
            .expect(QStringLiteral("Atenção! \"Não poder ser efetuada a Averbação do Documento Fiscal\"! "
                                   "Processo sem Controle."))
            .ofType(ui::mtWarning);
        t.btnAverbarSeguro->click();
        return ui::mrOk;
    });
    f->gerenciarCTe();
    DefineEnderecoPadraoAverbacao(QString());
    EXPECT_EQ(script.pending(), 0u);
    // One call in all, so the refused second button did not reach the insurer.
    ASSERT_EQ(seguradora.calls().size(), 1);
    EXPECT_EQ(seguradora.calls()[0].argument(QStringLiteral("xmlCTe")), u"<cteProc/>");
    EXPECT_EQ(Seguro(QStringLiteral("SITUACAO_AVERBACAO || NUMERO_AVERBACAO")), u"A0699");
    EXPECT_EQ(Vinculos(), u"1:0699");
}

} // namespace

namespace {

// One click on send has to go all the way: the service authorises the CT-e, its XML is stored, and
// the insurer is then called with no further action by the user.
TEST_F(AverbacaoSeguroCTeTest, EnvioAutorizadoAverbaEmSeguida)
{
    fakes::FakeInsurer seguradora;
    DefineEnderecoPadraoAverbacao(seguradora.baseUrl());
    seguradora.setDefault(QStringLiteral(
        "<Retorno><AVERBADO><NUMDOC>12</NUMDOC><PROTOCOLO><DATA>2026-12-16</DATA><HORA>09:00:00</HORA>"
        "<PROTOCOLONUMERO>0777</PROTOCOLONUMERO></PROTOCOLO></AVERBADO></Retorno>"));
    // Situation D, so this CT-e has no XML yet; whatever the insurer receives must come from the
    // send itself.
    CTe(12, QStringLiteral("D"), 12);
    Veiculo(12, 12, QStringLiteral("ABC1234"));
    exec(QStringLiteral("INSERT INTO KORDA_FIS.CTE_SEGURO (ID_CTE_SEGURO, ID_CTE, ID_SEGURADORA, "
                        "RESPONSAVEL_SEGURO) VALUES (12, 12, 1, 4)"));
    LimpaClausulaIn(15);
    InsereClausulaIn(15, rtl::Variant(12));
    script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
        t.btnEnvia->click();
        EXPECT_TRUE(Log(t).contains(
            QStringLiteral("Averbação Seguro. CTe 12 Averbado com Sucesso! Protocolo Averbação: 0777")));
        return ui::mrOk;
    });
    f->gerenciarCTe();
    DefineEnderecoPadraoAverbacao(QString());
    EXPECT_EQ(CampoCTe(12, QStringLiteral("SITUACAO")), u"A");
    ASSERT_EQ(seguradora.calls().size(), 1);
    // The insurer got exactly the XML stored on the CT-e, which shows that the authorised document
    // is saved before the endorsement starts.
    EXPECT_EQ(seguradora.calls()[0].argument(QStringLiteral("xmlCTe")),
              CampoCTe(12, QStringLiteral("ARQUIVO_CTE")));
    // Queried directly because Seguro reads insurance row 1, and this CT-e has row 12.
    EXPECT_EQ(
        Valor(QStringLiteral("SELECT SITUACAO_AVERBACAO || NUMERO_AVERBACAO FROM KORDA_FIS.CTE_SEGURO WHERE "
                             "ID_CTE_SEGURO = 12")),
        u"A0777");
}

} // namespace
