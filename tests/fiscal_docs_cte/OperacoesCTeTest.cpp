/*
 * Exercises cancellation, e-mail and XML export from the manager window, with a fake document
 * service and a fake insurer on the other end. SetUp stores the same two CT-e in the database and
 * in the service, so their keys match on both sides. A test queues the expected dialogs, clicks a
 * button inside NaTela, and checks the coloured log while the form still exists. Requests, insurer
 * calls and database rows are checked after the window closes. Several tests change one row or
 * script one answer beforehand to force a refusal or a failure.
 */
#include "CTeFixture.h"

#include "fakes/insurer/FakeInsurer.h"
#include "module/edoc_manager/cte/U_eDoc_OperacoesCTe.h"
#include "module/fiscal_docs/U_eDocCancelamento.h"
#include "module/framework/U_RotinasGlobais_SQL.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

using Script = ui::testing::DialogScript;

// Company 1's authorised CT-e 10 and 11, known to the service, shown on the
// CT-e tab; CT-e 10 insured with an insurer that endorses through its service.
class OperacoesCTeTest : public CTeTest {
protected:
    // The base set-up has to come first, because the inserts and the store used below depend on
    // it.
    void SetUp() override
    {
        CTeTest::SetUp();
        // The offset of this state is what the cancellation test expects back in the "fuso" field
        // of the request.
        exec(QStringLiteral(
            "INSERT INTO KORDA_MAT.ESTADO (UF, NOME, FUSO_HORARIO) VALUES ('MG', 'MINAS', '-03:00')"));
        for (int id : {10, 11}) {
            // The id doubles as the document number, so ChaveCTe(10) is the key of the row with
            // ID_CTE 10 as well as of the stored document.
            CTe(id, QStringLiteral("A"), id);
            NoServico(id);
        }
        // Endorsement calls go to the fake insurer instead of a real address. This must be in
        // place before a cancellation runs.
        DefineEnderecoPadraoAverbacao(seguradora.baseUrl());
        // The default answer reports an accepted endorsement with its protocol, so tests that do
        // not care about the insurer need no script of their own.
        seguradora.setDefault(
            QStringLiteral("<Retorno><AVERBADO><NUMDOC>10</NUMDOC><PROTOCOLO><DATA>2026-12-16</DATA>"
                           "<HORA>09:00:00</HORA><PROTOCOLONUMERO>0699</PROTOCOLONUMERO>"
                           "</PROTOCOLO></AVERBADO></Retorno>"));
        exec(QStringLiteral(
            "INSERT INTO KORDA_FIS.SEGURADORA (ID_SEGURADORA, NOME, UTILIZA_WEB_SERVICE, CODIGO_ATM, "
            "USUARIO_WEB_SERVICE, SENHA_WEB_SERVICE) VALUES (1, 'ATM', 1, '777', 'usr', 'pw')"));
        // CT-e 10 starts as endorsed, with situation 'A'. CT-e 11 gets no insurance row, so
        // cancelling it would give the insurer nothing to do.
        exec(QStringLiteral("INSERT INTO KORDA_FIS.CTE_SEGURO (ID_CTE_SEGURO, ID_CTE, ID_SEGURADORA, "
                            "RESPONSAVEL_SEGURO, SITUACAO_AVERBACAO) VALUES (1, 10, 1, 4, 'A')"));
    }
    void TearDown() override
    {
        // The address is held outside the form and the fixture's members, so it is put back here;
        // a later test would otherwise still point at this fixture's insurer.
        DefineEnderecoPadraoAverbacao(QString());
        CTeTest::TearDown();
    }
    void NoServico(int numero)
    {
        fakes::StoredDocument d;
        d.kind = QStringLiteral("cte");
        d.key = ChaveCTe(numero);
        d.situation = QStringLiteral("AUTORIZADA");
        d.number = QString::number(numero);
        d.series = QStringLiteral("1");
        d.protocol = QStringLiteral("135000000000077");
        d.authorisedAt = QStringLiteral("14/12/2026 08:00:00");
        // The XML contains the key, which lets the export test compare the saved file with an
        // exact text.
        d.xml = QStringLiteral("<cteProc><chCTe>%1</chCTe></cteProc>").arg(d.key);
        store.add(QStringLiteral("12345678000199"), d);
    }
    // The window on the CT-e tab with `ids` ticked; `acao` runs with it shown.
    void NaTela(std::initializer_list<int> ids, const std::function<void(TF_eDoc&)>& acao)
    {
        // Both CT-e are listed whatever `ids` holds, so a test can also show that an unticked row
        // is left alone.
        LimpaClausulaIn(15);
        for (int id : {10, 11})
            InsereClausulaIn(15, rtl::Variant(id));
        auto f = std::make_unique<TF_eDoc>(banco.get());
        script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
            db::Query& lista = t.nucleo().Q_Cte();
            for (lista.First(); !lista.Eof(); lista.Next()) {
                lista.Edit();
                // std::count gives 1 for an id in the list and 0 for the other. SEL is thus
                // written on both rows, and the ticks do not depend on how the query loads them.
                lista.FieldByName(QStringLiteral("SEL"))
                    .SetAsInteger(std::count(ids.begin(), ids.end(),
                                             int(lista.FieldByName(QStringLiteral("ID_CTE")).AsInteger())));
                lista.Post();
            }
            acao(t);
            return ui::mrOk;
        });
        f->gerenciarCTe();
        // Checked here for all the tests: a queued dialog that did not appear makes the test fail
        // even if it asserts nothing about it.
        EXPECT_EQ(script.pending(), 0u);
    }
    // The cancellation confirmed and its dialog answered with a justification.
    void ConfirmaCancelamento()
    {
        // Call this before the click, since the dialogs open while the click is being handled. A
        // test that expects a further message queues it after this call, because the question and
        // the justification come first.
        script.expect(QStringLiteral("Deseja realmente Cancelar esta(s) CTe(s)?"))
            .ofType(ui::mtConfirmation)
            .answer(ui::mrYes);
        script.expectForm<TF_eDocCancelamento>([](TF_eDocCancelamento& d) {
            // The text must be in the memo before B_Sair is clicked; it later turns up as the
            // Justificativa field of the request.
            d.MemoJustificativaCancelamento->setPlainText(QStringLiteral("FRETE CONTRATADO EM DUPLICIDADE"));
            d.B_Sair->click();
            return ui::mrOk;
        });
    }
    QList<fakes::LoggedManagerRequest> Pedidos(const char* caminho) const
    {
        QList<fakes::LoggedManagerRequest> r;
        // Matches by prefix, so a path is found whatever query string follows it. The order of the
        // log is kept.
        for (const fakes::LoggedManagerRequest& p : store.log())
            if (p.target.startsWith(caminho))
                r << p;
        return r;
    }
    static QString CampoPedido(const fakes::LoggedManagerRequest& p, const QString& nome)
    {
        // A missing field yields an empty string, the same as a field sent empty; comparing with a
        // non-empty value detects both.
        for (const auto& [k, v] : p.fields)
            if (k == nome)
                return v;
        return {};
    }

    fakes::FakeInsurer seguradora;
    Script script;
};

TEST_F(OperacoesCTeTest, CancelaNoServicoEDepoisCancelaAAverbacao)
{
    NaTela({10}, [&](TF_eDoc& t) {
        ConfirmaCancelamento();
        t.btnCancela->click();
        // The log belongs to the form, so it has to be read in here, before the window goes away.
        EXPECT_TRUE(Log(t).contains(QStringLiteral("Configurando Cancelamento...")));
        EXPECT_TRUE(t.btnEnvia->isEnabled() || !t.btnEnvia->isVisible());
    });
    const QList<fakes::LoggedManagerRequest> cancela = Pedidos(fakes::ManagerStore::cteCancela);
    // Fatal, because the field checks below read the first element.
    ASSERT_EQ(cancela.size(), 1);
    // The service status is read after the justification and before the first cancellation.
    QStringList caminhos;
    // Query strings are cut off so that indexOf can compare bare paths and find the first request
    // of each kind.
    for (const fakes::LoggedManagerRequest& p : store.log())
        caminhos << QString::fromLatin1(p.target.split('?').first());
    // Without this check a missing status request would give index -1, which is less than the
    // other index and would let the order test pass.
    ASSERT_TRUE(caminhos.contains(QString::fromLatin1(fakes::ManagerStore::cteStatus)));
    EXPECT_LT(caminhos.indexOf(QString::fromLatin1(fakes::ManagerStore::cteStatus)),
              caminhos.indexOf(QString::fromLatin1(fakes::ManagerStore::cteCancela)));
    EXPECT_EQ(CampoPedido(cancela[0], QStringLiteral("ChaveNota")), ChaveCTe(10));
    EXPECT_EQ(CampoPedido(cancela[0], QStringLiteral("Justificativa")), u"FRETE CONTRATADO EM DUPLICIDADE");
    // Same value as the FUSO_HORARIO of the state inserted in SetUp.
    EXPECT_EQ(CampoPedido(cancela[0], QStringLiteral("fuso")), u"-03:00");
    EXPECT_EQ(CampoPedido(cancela[0], QStringLiteral("CNPJ")), u"12345678000199");
    EXPECT_EQ(CampoPedido(cancela[0], QStringLiteral("Grupo")), u"G");
    EXPECT_EQ(CampoCTe(10, QStringLiteral("SITUACAO")), u"C");
    EXPECT_TRUE(CampoCTe(10, QStringLiteral("XML_CANCELAMENTO")).startsWith(u"<procEventoCTe>"));
    EXPECT_EQ(CampoCTe(11, QStringLiteral("SITUACAO")), u"A");
    // The database routine is called with the id and the new situation, besides the change seen in
    // the row.
    EXPECT_TRUE(ChamadasCTe().contains(QStringLiteral("CANCELAR_CTE 10 C")));
    // The endorsement of the cancelled CT-e is cancelled at the insurer.
    ASSERT_EQ(seguradora.calls().size(), 1);
    // The insurer receives the same cancellation XML that is stored on the CT-e, not the XML of
    // its authorisation.
    EXPECT_EQ(seguradora.calls()[0].argument(QStringLiteral("xmlCTe")),
              CampoCTe(10, QStringLiteral("XML_CANCELAMENTO")));
    EXPECT_EQ(
        Valor(QStringLiteral("SELECT SITUACAO_AVERBACAO FROM KORDA_FIS.CTE_SEGURO WHERE ID_CTE_SEGURO = 1")),
        u"C");
}

TEST_F(OperacoesCTeTest, FalhaNoSegundoMantemOPrimeiroEAindaAverba)
{
    // The database now holds a key the service does not know, so the second cancellation fails
    // with "not found" while the first one goes through.
    exec(QStringLiteral("UPDATE KORDA_FIS.CTE SET CHAVE_ACESSO = '%1' WHERE ID_CTE = 11").arg(ChaveCTe(99)));
    NaTela({10, 11}, [&](TF_eDoc& t) {
        ConfirmaCancelamento();
        // Queued after the two cancellation dialogs: the error box appears once the service has
        // been tried.
        script
            .expect(QStringLiteral(
                "Ocorreu um erro durante o cancelamento da CTe.\rVerifique a mensagem destacada "
                "em vermelho no campo \"Progresso\" !"))
            .ofType(ui::mtError);
        t.btnCancela->click();
        EXPECT_EQ(Cor(t, QStringLiteral(
                             "EspdManCTeHandleNotFoundException CTe não foi encontrado no Manager eDoc")),
                  QColor(Qt::red))
            << Log(t).join(u"\n").toStdString();
    });
    // The failure on 11 does not undo 10, which the service had already cancelled. The endorsement
    // of 10 is still cancelled too, which accounts for the single insurer call.
    EXPECT_EQ(CampoCTe(10, QStringLiteral("SITUACAO")), u"C");
    EXPECT_NE(CampoCTe(11, QStringLiteral("SITUACAO")), u"C");
    EXPECT_EQ(seguradora.calls().size(), 1);
}

TEST_F(OperacoesCTeTest, RecusasDoCancelamento)
{
    // The title has received 50 of its 100, so even a partial receipt must block the cancellation.
    exec(QStringLiteral(
        "INSERT INTO KORDA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, VALOR, VALOR_RECEBIDO) "
        "VALUES (4001, 100, 50)"));
    exec(QStringLiteral("INSERT INTO KORDA_FIS.CTE_TITULO_RECEBER (ID_CTE_TITULO_RECEBER, ID_CTE, "
                        "SEQUENCIAL_TITULO_RECEBER) VALUES (1, 10, 4001)"));
    NaTela({10}, [&](TF_eDoc& t) {
        ConfirmaCancelamento();
        // This refusal comes after the question and the justification, so both have to be answered
        // first. The refusal for a wrong situation, further down, comes before them.
        script
            .expect(QStringLiteral(
                "Atenção! O CTe não poderá ser cancelado pois existe titulo receber baixado. Por "
                "favor cancele a baixa do Titulo se quiser continuar o Cancelamento!"))
            .ofType(ui::mtWarning);
        t.btnCancela->click();
        // A typed CT-e is refused before the question.
        exec(QStringLiteral("UPDATE KORDA_FIS.CTE SET SITUACAO = 'D' WHERE ID_CTE = 11"));
        db::Query& lista = t.nucleo().Q_Cte();
        // The open query still holds the old situation. Reopening it loads the 'D' just written,
        // and the rows must then be ticked again.
        lista.Close();
        lista.Open();
        for (lista.First(); !lista.Eof(); lista.Next()) {
            lista.Edit();
            lista.FieldByName(QStringLiteral("SEL")).SetAsInteger(1);
            lista.Post();
        }
        // Both rows are ticked but the message names only 11, and the authorised 10 is not
        // cancelled either.
        script
            .expect(
                QStringLiteral("Não é permitido o cancelamento da(s) CTe(s) 11 pois somente é permitido o "
                               "cancelamento de CTe Autorizadas! "))
            .ofType(ui::mtWarning);
        t.btnCancela->click();
    });
    // Neither click got as far as the service, so the refusals are decided on this side.
    EXPECT_TRUE(Pedidos(fakes::ManagerStore::cteCancela).isEmpty());
    EXPECT_EQ(CampoCTe(10, QStringLiteral("SITUACAO")), u"A");
}

TEST_F(OperacoesCTeTest, RespostaSemCancelamentoDesfazOBanco)
{
    // The script is tied to the key of CT-e 10 and makes the service answer with a refusal instead
    // of a cancellation.
    fakes::DocumentScript recusa;
    recusa.outcome = fakes::DocumentOutcome::Reject;
    recusa.code = QStringLiteral("573");
    recusa.reason = QStringLiteral("Rejeicao: Duplicidade de evento");
    store.script(ChaveCTe(10), recusa);
    NaTela({10}, [&](TF_eDoc& t) {
        ConfirmaCancelamento();
        t.btnCancela->click();
        EXPECT_EQ(Cor(t, QStringLiteral("Rejeicao: Duplicidade de evento")), QColor(Qt::red));
    });
    EXPECT_NE(CampoCTe(10, QStringLiteral("SITUACAO")), u"C");
    // NVL turns a null protocol into '-', so the comparison shows that no cancellation protocol
    // remained in the row.
    EXPECT_EQ(CampoCTe(10, QStringLiteral("NVL(NUMERO_PROTOCOLO_CANCELAMENTO, '-')")), u"-");
}

TEST_F(OperacoesCTeTest, RespostaDeCancelamento101)
{
    fakes::DocumentScript evento;
    // The outcome is scripted as a rejection just like in the previous test, but with code 101 in
    // place of 573. The CT-e must end up cancelled, so the code in the answer decides, not the way
    // it was delivered.
    evento.outcome = fakes::DocumentOutcome::Reject;
    evento.code = QStringLiteral("101");
    evento.reason = QStringLiteral("ok");
    store.script(ChaveCTe(10), evento);
    NaTela({10}, [&](TF_eDoc& t) {
        ConfirmaCancelamento();
        t.btnCancela->click();
    });
    EXPECT_EQ(CampoCTe(10, QStringLiteral("SITUACAO")), u"C");
}

TEST_F(OperacoesCTeTest, EmitidoForaDoSistemaCancelaSoNoBanco)
{
    // The flag sits on the category, not on the CT-e, so it is set on category 1 before the window
    // opens.
    exec(QStringLiteral("UPDATE KORDA_FIS.CATEGORIA_CTE SET DOCUMENTO_EMITIDO_FORA_SISTEMA = 1 WHERE "
                        "ID_CATEGORIA_CTE = 1"));
    NaTela({10}, [&](TF_eDoc& t) {
        ConfirmaCancelamento();
        t.btnCancela->click();
    });
    // The service is not asked to cancel, yet the database takes the same path as a normal
    // cancellation: situation 'C' and the same routine call.
    EXPECT_TRUE(Pedidos(fakes::ManagerStore::cteCancela).isEmpty());
    EXPECT_EQ(CampoCTe(10, QStringLiteral("SITUACAO")), u"C");
    EXPECT_TRUE(ChamadasCTe().contains(QStringLiteral("CANCELAR_CTE 10 C")));
    // Committed, no transaction left open.
    EXPECT_FALSE(banco->InTransaction());
}

TEST_F(OperacoesCTeTest, EmailVaiAoPapelDoTomador)
{
    exec(QStringLiteral(
        "INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME) VALUES (70, 700, 'PAGADOR')"));
    exec(QStringLiteral(
        "INSERT INTO KORDA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
        "VALUES (1, 70, 'FA', 'frete@pagador.com')"));
    // Role 4 with entity 70 leads to the e-mail row inserted above, and the name in the success
    // message is the TOMADOR_RAZAO_SOCIAL set here, not the entity's own name.
    exec(QStringLiteral(
        "UPDATE KORDA_FIS.CTE SET TOMADOR_PAPEL = 4, TOMADOR_ID_ENTIDADE = 70, TOMADOR_RAZAO_SOCIAL = "
        "'PAGADOR SA' WHERE ID_CTE = 10"));
    // With role 9 no recipient is found for CT-e 11, which is why the message expected below has
    // nothing after "destinatário:".
    exec(QStringLiteral("UPDATE KORDA_FIS.CTE SET TOMADOR_PAPEL = 9 WHERE ID_CTE = 11"));
    NaTela({10, 11}, [&](TF_eDoc& t) {
        // One question covers both ticked CT-e. The missing address of 11 is logged in red and
        // does not stop the mail of 10.
        script.expect(QStringLiteral("Deseja reenviar o email da CTe?"))
            .ofType(ui::mtConfirmation)
            .answer(ui::mrYes);
        t.btnReenvia->click();
        EXPECT_EQ(Cor(t, QStringLiteral("Email enviado com sucesso! CTe: 10 ! Destinatário :PAGADOR SA")),
                  QColor(Qt::green));
        EXPECT_EQ(Cor(t, QStringLiteral("Não existe email cadastrado para destinatário: , cte :11")),
                  QColor(Qt::red));
    });
    const QList<fakes::LoggedManagerRequest> emails = Pedidos(fakes::ManagerStore::cteEmail);
    // Two CT-e were ticked but one request went out: without an address the service is not called.
    ASSERT_EQ(emails.size(), 1);
    EXPECT_EQ(CampoPedido(emails[0], QStringLiteral("EmailDestinatario")), u"frete@pagador.com");
    EXPECT_EQ(CampoPedido(emails[0], QStringLiteral("Assunto")),
              u"Envio de Conhecimento Transporte Eletrônico CT-e: 10");
    EXPECT_EQ(CampoPedido(emails[0], QStringLiteral("AnexaPDF")), u"1");
}

TEST_F(OperacoesCTeTest, ExportaPeloGrupoCnpjEChave)
{
    // The process id keeps test runs going on at the same time from sharing a folder.
    const QString pasta = QDir::tempPath() + QStringLiteral("/ctetrip_exporta_") +
                          QString::number(QCoreApplication::applicationPid());
    QDir().mkpath(pasta);
    NaTela({10}, [&](TF_eDoc& t) {
        // The question comes first and the folder dialog second; the chosen path is handed back
        // through the scripted answer.
        script.expect(QStringLiteral("Deseja realmente Exportar o XML?")).answer(ui::mrYes);
        script.next().ofKind(ui::DialogKind::Folder).answer(ui::mrOk, pasta);
        t.btnExporta->click();
        EXPECT_EQ(Cor(t, QStringLiteral("Xml gerado com Sucesso no caminho: ") + pasta), QColor(Qt::green));
    });
    const QList<fakes::LoggedManagerRequest> xml = Pedidos(fakes::ManagerStore::cteXml);
    ASSERT_EQ(xml.size(), 1);
    // The entire target is compared, so the names, order and letter case of the parameters are
    // part of what this test fixes.
    EXPECT_EQ(xml[0].target, QByteArray("/ManagerAPIWeb/cte/xml?Grupo=G&CNPJ=12345678000199&chavenota=") +
                                 ChaveCTe(10).toLatin1());
    // The file is named after the access key, and its content must be the service's XML unchanged.
    QFile arquivo(pasta + u'/' + ChaveCTe(10) + QStringLiteral(".xml"));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(arquivo.readAll()),
              QStringLiteral("<cteProc><chCTe>%1</chCTe></cteProc>").arg(ChaveCTe(10)));
    QDir(pasta).removeRecursively();
}

TEST_F(OperacoesCTeTest, EmailEExportacaoSoDeAutorizadasOuCanceladas)
{
    // Changed before the window opens, so the list already loads CT-e 11 as typed and no reopening
    // is needed.
    exec(QStringLiteral("UPDATE KORDA_FIS.CTE SET SITUACAO = 'D' WHERE ID_CTE = 11"));
    NaTela({10, 11}, [&](TF_eDoc& t) {
        script
            .expect(
                QStringLiteral("Para a(s) cte(s) 11 selecionada(s) não é permitido envio de email! Somente é "
                               "permitido enviar e-mail de CTes Autorizadas ou Canceladas! "))
            .ofType(ui::mtWarning);
        t.btnReenvia->click();
        // Each warning is queued right before the click that raises it, so the e-mail refusal and
        // the export refusal cannot be mixed up.
        script
            .expect(
                QStringLiteral("A(s) CTe(s) 11 selecionada(s) não podem ser exportadas! Somente é permitido "
                               "exportar XML de CTes Autorizadas ou Canceladas! "))
            .ofType(ui::mtWarning);
        t.btnExporta->click();
    });
    // CT-e 10 is authorised and ticked, yet it gets no mail either: one unsuitable row refuses the
    // whole selection.
    EXPECT_TRUE(Pedidos(fakes::ManagerStore::cteEmail).isEmpty());
}

} // namespace
