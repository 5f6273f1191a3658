/*
 * Runs the operations of the MDF-e manager against a fake service: cancelling, closing, adding a
 * driver, e-mailing, exporting the XML and editing the remarks. A test puts rows in the database
 * and, through Autorizado, the matching documents in the service's store, then scripts the dialogs
 * and clicks inside NaTela. It checks three sides afterwards: the requests the store logged, the
 * coloured lines of the window's log and the columns written back. Dialogs have to be scripted
 * before the click that raises them. The last tests leave that window aside and check which MDF-e
 * belong to a load list or trip, and when a document is held by an MDF-e.
 */
#include "MDFeFixture.h"

#include "module/edoc_manager/cte/U_eDoc_OperacoesCTe.h"
#include "module/edoc_manager/mdfe/U_eDoc_MDFeAtivo.h"
#include "module/fiscal_docs/U_eDocCancelamento.h"
#include "module/fiscal_docs/U_eDocObservacao.h"
#include "module/framework/U_PesquisaGlobal5.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/PageControl.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

namespace {

using Script = ui::testing::DialogScript;

// The store files documents under the issuer's CNPJ, so adding and finding must use the same one.
// It is also the CNPJ in the rows of MDFe() and inside the keys of ChaveMDFe.
constexpr char Cnpj[] = "12345678000199";

// The manager opened on company 1's MDF-e, `ids` ticked, the service
// answering from its store.
class OperacoesMDFeTest : public MDFeTest {
protected:
    void SetUp() override
    {
        MDFeTest::SetUp();
        // Fixes the service's clock, so a time it returns can be compared to the second, as the
        // closing test does with 15/12/2026 10:20:30.
        store.setNow(QDateTime(QDate(2026, 12, 15), QTime(10, 20, 30)));
    }
    void NaTela(std::initializer_list<int> todos, std::initializer_list<int> ids,
                const std::function<void(TF_eDoc&)>& acao)
    {
        LimpaClausulaIn(16);
        for (int id : todos)
            InsereClausulaIn(16, rtl::Variant(id));
        auto f = std::make_unique<TF_eDoc>(banco.get());
        script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
            db::Query& lista = t.nucleo().Q_MDFe();
            for (lista.First(); !lista.Eof(); lista.Next()) {
                lista.Edit();
                // The count is 1 for a listed id and 0 otherwise, so the tick is written on every
                // row. With {7, 8} shown and {7} ticked, row 7 gets 1 and row 8 gets 0. An id must
                // not be repeated in `ids`, or SEL would become 2.
                lista.FieldByName(QStringLiteral("SEL"))
                    .SetAsInteger(std::count(ids.begin(), ids.end(),
                                             int(lista.FieldByName(QStringLiteral("ID_MDFE")).AsInteger())));
                lista.Post();
            }
            // Drops what opening the window and earlier windows sent, so the log holds only the
            // requests made by `acao`. Pedidos therefore speaks for the latest NaTela alone.
            store.clearLog();
            acao(t);
            return ui::mrOk;
        });
        f->gerenciarMDFe();
        EXPECT_EQ(script.pending(), 0u);
    }
    // An authorised MDF-e here and at the service.
    void Autorizado(int id, int numero)
    {
        MDFe(id, QStringLiteral("A"), numero);
        // The last digit comes from the number: 7 gives 958000000000077, the very protocol stored
        // at the service below. Tests that check the protocol in a request use number 7.
        exec(QStringLiteral(
                 "UPDATE KORDA_FIS.MDFE SET NUMERO_PROTOCOLO = '95800000000007%1' WHERE ID_MDFE = %2")
                 .arg(numero % 10)
                 .arg(id));
        fakes::StoredDocument d;
        d.kind = QStringLiteral("mdfe");
        d.key = ChaveMDFe(numero);
        d.situation = QStringLiteral("AUTORIZADA");
        d.code = QStringLiteral("100");
        d.reason = QStringLiteral("Autorizado o uso do MDF-e");
        d.number = QString::number(numero);
        d.series = QStringLiteral("1");
        d.protocol = QStringLiteral("958000000000077");
        d.authorisedAt = QStringLiteral("14/12/2026 08:00:00");
        // The number inside the XML makes each document's content distinct; the export test
        // compares the written file with this text.
        d.xml = QStringLiteral("<mdfeProc versao=\"3.00\"><MDFe>%1</MDFe></mdfeProc>").arg(numero);
        store.add(QString::fromLatin1(Cnpj), d);
    }
    // Matches on the start of the target, so a path followed by a query string is found too, and
    // keeps the order of arrival.
    QList<fakes::LoggedManagerRequest> Pedidos(const char* caminho) const
    {
        QList<fakes::LoggedManagerRequest> r;
        for (const fakes::LoggedManagerRequest& p : store.log())
            if (p.target.startsWith(caminho))
                r << p;
        return r;
    }
    // A missing field gives "<ausente>" rather than an empty text, so a failed check tells a field
    // that was not sent from one sent empty.
    static QString CampoPedido(const fakes::LoggedManagerRequest& p, const QString& nome)
    {
        for (const auto& [k, v] : p.fields)
            if (k == nome)
                return v;
        return QStringLiteral("<ausente>");
    }
    // Scripts the two dialogs of a cancellation in their order, the question and then the reason,
    // and so must be called before the click.
    void ConfirmaCancelamento(const QString& justificativa)
    {
        script.expect(QStringLiteral("Deseja realmente Cancelar esta(s) MDFe(s)?"))
            .ofType(ui::mtConfirmation)
            .answer(ui::mrYes);
        // The reason is captured by copy because the handler runs at the click, after this method
        // has returned.
        script.expectForm<TF_eDocCancelamento>([justificativa](TF_eDocCancelamento& d) {
            d.MemoJustificativaCancelamento->setPlainText(justificativa);
            d.B_Sair->click();
            return ui::mrOk;
        });
    }
    void ConfirmaEncerramento()
    {
        script.expect(QStringLiteral("Deseja realmente Encerrar esta(s) MDFe(s)?"))
            .ofType(ui::mtConfirmation)
            .answer(ui::mrYes);
    }
    // Employee 15 with the drivers' job function.
    void Motorista()
    {
        // An UPDATE on an empty table changes nothing, so the count that follows decides whether
        // the row has to be inserted.
        exec(QStringLiteral("UPDATE KORDA.CONFIG_KORDA SET CODIGO_FUNCAO_MOTORISTA = 3"));
        if (Valor(QStringLiteral("SELECT COUNT(*) FROM KORDA.CONFIG_KORDA")) == u"0")
            exec(QStringLiteral("INSERT INTO KORDA.CONFIG_KORDA (CODIGO_FUNCAO_MOTORISTA) VALUES (3)"));
        exec(QStringLiteral("INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) "
                            "VALUES (70, 700, 'JOAO CONDUTOR', '12345678901')"));
        exec(QStringLiteral("INSERT INTO KORDA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME, "
                            "CODIGO_FUNCAO) VALUES (15, 70, 'JOAO', 3)"));
        // Employee 16 has function 4, not 3. Without someone to leave out, the lookup's count of
        // one would not prove that it filters by function.
        exec(QStringLiteral("INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) "
                            "VALUES (71, 701, 'ANA ESTOQUISTA', '98765432100')"));
        exec(QStringLiteral("INSERT INTO KORDA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME, "
                            "CODIGO_FUNCAO) VALUES (16, 71, 'ANA', 4)"));
    }
    Script script;
};

// The good case from end to end: one request, a green line in the log, and the row in situation C
// with protocol, reason and user.
TEST_F(OperacoesMDFeTest, CancelamentoLevaAJustificativaInteiraE135Cancela)
{
    Autorizado(7, 7);
    NaTela({7}, {7}, [&](TF_eDoc& t) {
        // The reason holds &, = and ; and even something that looks like the DHEvento field. It
        // must reach the service as one value, and the real DHEvento must still arrive as a field
        // of its own.
        ConfirmaCancelamento(QStringLiteral("Valor errado: a&b=c; DHEvento=x"));
        t.btnCancela->click();
        const QString linha = QStringLiteral("Evento registrado e vinculado a MDF-e");
        EXPECT_TRUE(Log(t).contains(linha)) << Log(t).join(u'\n').toStdString();
        EXPECT_EQ(Cor(t, linha), QColor(Qt::green));
        EXPECT_TRUE(t.btnCancela->isEnabled());
    });
    const QList<fakes::LoggedManagerRequest> cancela = Pedidos(fakes::ManagerStore::mdfeCancela);
    ASSERT_EQ(cancela.size(), 1);
    EXPECT_EQ(CampoPedido(cancela[0], QStringLiteral("ChaveNota")), ChaveMDFe(7));
    EXPECT_EQ(CampoPedido(cancela[0], QStringLiteral("Justificativa")), u"Valor errado: a&b=c; DHEvento=x");
    // The event's time needs its offset from UTC, as in 2026-12-15T10:20:30-03:00. Only the form
    // is checked, as the value depends on when and where the test runs.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d[-+]\\d\\d:\\d\\d$"))
            .match(CampoPedido(cancela[0], QStringLiteral("DHEvento")))
            .hasMatch())
        << CampoPedido(cancela[0], QStringLiteral("DHEvento")).toStdString();
    const fakes::StoredDocument* d =
        store.find(QString::fromLatin1(Cnpj), QStringLiteral("mdfe"), ChaveMDFe(7));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(CampoMDFe(7, QStringLiteral("SITUACAO_MDFE")), u"C");
    // The store assigns this protocol when it accepts the event, so it is compared with the stored
    // document and not with a fixed text.
    EXPECT_EQ(CampoMDFe(7, QStringLiteral("NUMERO_PROTOCOLO_CANCELAMENTO")), d->cancelProtocol);
    EXPECT_EQ(CampoMDFe(7, QStringLiteral("JUSTIFICATIVA_CANCELAMENTO")), u"Valor errado: a&b=c; DHEvento=x");
    EXPECT_EQ(CampoMDFe(7, QStringLiteral("USUARIO_CANCELAMENTO")), u"DEMO");
}

TEST_F(OperacoesMDFeTest, CancelamentoRecusadoCom101FicaEmProcessamento)
{
    Autorizado(7, 7);
    fakes::DocumentScript s;
    s.outcome = fakes::DocumentOutcome::Reject;
    s.code = QStringLiteral("101");
    s.reason = QStringLiteral("Rejeicao: Prazo de cancelamento superior ao previsto");
    // The scripted answer is tied to the access key, so it affects only this document.
    store.script(ChaveMDFe(7), s);
    NaTela({7}, {7}, [&](TF_eDoc& t) {
        ConfirmaCancelamento(QStringLiteral("EMITIDO EM DUPLICIDADE"));
        t.btnCancela->click();
        EXPECT_EQ(Cor(t, s.reason), QColor(Qt::red)) << Log(t).join(u'\n').toStdString();
    });
    EXPECT_EQ(Pedidos(fakes::ManagerStore::mdfeCancela).size(), 1);
    // A refusal with 101 leaves the row in P, neither authorised as before nor cancelled, and
    // writes no protocol or reason.
    EXPECT_EQ(CampoMDFe(7, QStringLiteral("SITUACAO_MDFE")), u"P");
    EXPECT_EQ(CampoMDFe(7, QStringLiteral("NUMERO_PROTOCOLO_CANCELAMENTO")), u"");
    EXPECT_EQ(CampoMDFe(7, QStringLiteral("JUSTIFICATIVA_CANCELAMENTO")), u"");
}

TEST_F(OperacoesMDFeTest, CancelamentoRecusaSelecaoEMDFeNaoAutorizado)
{
    Autorizado(7, 7);
    MDFe(8, QStringLiteral("D"), 8);
    MDFe(9, QStringLiteral("E"), 9);
    NaTela({7, 8, 9}, {7, 8, 9}, [&](TF_eDoc& t) {
        // One unfit row stops the whole selection, before any question is asked. The text names 8
        // but not 9, so at this stage a closed MDF-e is let through.
        script
            .expect(
                QStringLiteral("Não é permitido o cancelamento da(s) MDFe(s) 8 pois somente é permitido o "
                               "cancelamento de MDFe Autorizadas! "))
            .ofType(ui::mtWarning);
        t.btnCancela->click();
        // With every tick removed, the same button must ask for a selection instead.
        t.nucleo().b_DesmarcarTodosClick();
        script.expect(QStringLiteral("Atenção! Selecione uma MDFe para prosseguir! ")).ofType(ui::mtWarning);
        t.btnCancela->click();
    });
    // A closed MDF-e passes the selection's check; the MDF-e's own refuses it.
    NaTela({7, 8, 9}, {9}, [&](TF_eDoc& t) {
        // The user still confirms and gives a reason, since the refusal comes only when the MDF-e
        // itself is handled. No request goes out and the row stays E.
        ConfirmaCancelamento(QStringLiteral("ENCERRADO POR ENGANO"));
        script
            .expect(
                QStringLiteral("Atenção! Somente é permitido cancelar uma MDFe na situação \"Autorizada\"!"))
            .ofType(ui::mtWarning);
        t.btnCancela->click();
    });
    EXPECT_TRUE(Pedidos(fakes::ManagerStore::mdfeCancela).isEmpty());
    EXPECT_EQ(CampoMDFe(9, QStringLiteral("SITUACAO_MDFE")), u"E");
}

// Closing sends the issuer's own state and municipality, and the row takes its closing time and
// protocol from the service's answer.
TEST_F(OperacoesMDFeTest, EncerramentoNoEmitenteEConsultaGuardaEncerrado)
{
    Autorizado(7, 7);
    NaTela({7}, {7}, [&](TF_eDoc& t) {
        EXPECT_TRUE(t.btnEncerra->isEnabled());
        ConfirmaEncerramento();
        t.btnEncerra->click();
        EXPECT_TRUE(Log(t).contains(QStringLiteral("Processando retorno...")))
            << Log(t).join(u'\n').toStdString();
    });
    const QList<fakes::LoggedManagerRequest> encerra = Pedidos(fakes::ManagerStore::mdfeEncerra);
    ASSERT_EQ(encerra.size(), 1);
    const fakes::LoggedManagerRequest& p = encerra[0];
    EXPECT_EQ(CampoPedido(p, QStringLiteral("ChaveNota")), ChaveMDFe(7));
    EXPECT_EQ(CampoPedido(p, QStringLiteral("NumProtocolo")), u"958000000000077");
    EXPECT_EQ(CampoPedido(p, QStringLiteral("SequenciaEvento")), u"1");
    // 31 and 3170206 are the issuer's codes in the row of MDFe(). The journey ends in SP, so a
    // closing that used the final state would fail here.
    EXPECT_EQ(CampoPedido(p, QStringLiteral("CodUfEncerramento")), u"31");
    EXPECT_EQ(CampoPedido(p, QStringLiteral("CodMunicipioEncerramento")), u"3170206");
    // The date sent is the database server's current one, so it is read from there. The
    // DATA_ENCERRAMENTO checked further down follows the store's fixed clock instead, and the two
    // need not agree.
    EXPECT_EQ(CampoPedido(p, QStringLiteral("DataEncerramento")),
              Valor(QStringLiteral("SELECT TO_CHAR(SYSDATE, 'YYYY-MM-DD') FROM DUAL")));
    const fakes::StoredDocument* d =
        store.find(QString::fromLatin1(Cnpj), QStringLiteral("mdfe"), ChaveMDFe(7));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(CampoMDFe(7, QStringLiteral("SITUACAO_MDFE")), u"E");
    EXPECT_EQ(CampoMDFe(7, QStringLiteral("TO_CHAR(DATA_ENCERRAMENTO, 'DD/MM/YYYY HH24:MI:SS')")),
              u"15/12/2026 10:20:30");
    EXPECT_EQ(CampoMDFe(7, QStringLiteral("NUMERO_PROTOCOLO_ENCERRAMENTO")), d->closeProtocol);
    EXPECT_EQ(CampoMDFe(7, QStringLiteral("USUARIO_ENCERRAMENTO")), u"DEMO");
}

// Each ticked MDF-e is dealt with on its own: 7 is sent and refused by the service, and the run
// goes on to 8, which is turned down with a warning and never sent. Neither row changes.
TEST_F(OperacoesMDFeTest, EncerramentoRecusadoDeixaAutorizado)
{
    Autorizado(7, 7);
    MDFe(8, QStringLiteral("D"), 8);
    fakes::DocumentScript s;
    s.outcome = fakes::DocumentOutcome::Reject;
    s.code = QStringLiteral("631");
    s.reason = QStringLiteral("Rejeicao: Duplicidade de evento");
    store.script(ChaveMDFe(7), s);
    NaTela({7, 8}, {7, 8}, [&](TF_eDoc& t) {
        ConfirmaEncerramento();
        script
            .expect(
                QStringLiteral("Atenção! Somente é permitido encerrar uma MDFe na situação \"Autorizada\"!"))
            .ofType(ui::mtWarning);
        t.btnEncerra->click();
        // The log joins the service's code and reason with bars, so the code 631 is part of the
        // line looked for.
        const QString resposta = QStringLiteral("|631|Rejeicao: Duplicidade de evento");
        EXPECT_EQ(Cor(t, resposta), QColor(Qt::red)) << Log(t).join(u'\n').toStdString();
    });
    EXPECT_EQ(Pedidos(fakes::ManagerStore::mdfeEncerra).size(), 1);
    EXPECT_EQ(CampoMDFe(7, QStringLiteral("SITUACAO_MDFE")), u"A");
    EXPECT_EQ(CampoMDFe(7, QStringLiteral("DATA_ENCERRAMENTO")), u"");
    EXPECT_EQ(CampoMDFe(8, QStringLiteral("SITUACAO_MDFE")), u"D");
}

// An unknown key is answered with an exception of the service, not a refusal of the event. Unlike
// the refusal in the test above, it raises an error box and stops before the next MDF-e.
TEST_F(OperacoesMDFeTest, EncerramentoQueFalhaNoServicoAvisaEPara)
{
    // Authorised here, unknown to the service.
    MDFe(7, QStringLiteral("A"), 7);
    Autorizado(8, 8);
    NaTela({7, 8}, {7, 8}, [&](TF_eDoc& t) {
        ConfirmaEncerramento();
        script
            .expect(QStringLiteral(
                "Ocorreu um erro durante o Encerramento da MDFe.\rVerifique a mensagem destacada "
                "em vermelho no campo \"Progresso\" !"))
            .ofType(ui::mtError);
        t.btnEncerra->click();
        const QString erro =
            QStringLiteral("EspdManMDFeHandleNotFoundException MDFe não foi encontrado no Manager eDoc");
        EXPECT_EQ(Cor(t, erro), QColor(Qt::red)) << Log(t).join(u'\n').toStdString();
        // The button must be usable again after an error, so that the user can retry.
        EXPECT_TRUE(t.btnEncerra->isEnabled());
    });
    // The failure ends the run: the second MDF-e is not closed.
    EXPECT_EQ(Pedidos(fakes::ManagerStore::mdfeEncerra).size(), 1);
    EXPECT_EQ(CampoMDFe(7, QStringLiteral("SITUACAO_MDFE")), u"A");
    EXPECT_EQ(CampoMDFe(8, QStringLiteral("SITUACAO_MDFE")), u"A");
}

// The driver is chosen once, then the ticked MDF-e are taken in turn. 7 is sent, 8 is not
// authorised and ends the run with a warning, so 9 gets no driver although it is authorised.
TEST_F(OperacoesMDFeTest, CondutorSoNosAutorizadosAteOPrimeiroQueNaoE)
{
    Motorista();
    Autorizado(7, 7);
    MDFe(8, QStringLiteral("D"), 8);
    Autorizado(9, 9);
    NaTela({7, 8, 9}, {7, 8, 9}, [&](TF_eDoc& t) {
        script.expectForm<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5& f) {
            // Only the employees with the drivers' function are offered.
            EXPECT_EQ(f.Query.RecordCount(), 1);
            EXPECT_EQ(f.ComboBox1->currentText(), u"CPF");
            EXPECT_EQ(f.ComboBox2->currentText(), u"Contendo");
            EXPECT_TRUE(f.Query.Locate(QStringLiteral("Código"), {rtl::Variant(15)}));
            f.B_OK->click();
            return ui::mrNone;
        });
        script
            .expect(QStringLiteral("Atenção! Somente é permitido inserir um novo condutor para uma MDFe na "
                                   "situação \"Autorizada\"!"))
            .ofType(ui::mtWarning);
        t.btnInserirCondutorClick(t.btnInserirCondutor);
    });
    const QList<fakes::LoggedManagerRequest> inclusao = Pedidos(fakes::ManagerStore::mdfeIncCond);
    ASSERT_EQ(inclusao.size(), 1);
    const fakes::LoggedManagerRequest& p = inclusao[0];
    EXPECT_EQ(CampoPedido(p, QStringLiteral("ChaveNota")), ChaveMDFe(7));
    EXPECT_EQ(CampoPedido(p, QStringLiteral("NumProtocolo")), u"958000000000077");
    EXPECT_EQ(CampoPedido(p, QStringLiteral("SequenciaEvento")), u"1");
    EXPECT_EQ(CampoPedido(p, QStringLiteral("Documento")), u"ICO");
    // The name and CPF come from ENTIDADE, reached through the employee's ID_ENTIDADE; FUNCIONARIO
    // has only "JOAO".
    EXPECT_EQ(CampoPedido(p, QStringLiteral("NomeCondutor")), u"JOAO CONDUTOR");
    EXPECT_EQ(CampoPedido(p, QStringLiteral("CPFCondutor")), u"12345678901");
    // The row stores entity 70, not employee code 15, which is what the lookup returns.
    EXPECT_EQ(Valor(QStringLiteral("SELECT ID_MDFE || '|' || ID_ENTIDADE || '|' || NOME || '|' || CPF FROM "
                                   "KORDA_FIS.MDFE_MOTORISTA")),
              u"7|70|JOAO CONDUTOR|12345678901");
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KORDA_FIS.MDFE_MOTORISTA")), u"1");
}

TEST_F(OperacoesMDFeTest, CondutorQueSumiuDoCadastroNaoEEnviado)
{
    Motorista();
    Autorizado(7, 7);
    NaTela({7}, {7}, [&](TF_eDoc& t) {
        // The lookup's rows were read before the DELETE, so 15 can still be chosen. The driver is
        // searched for again afterwards, and that second search must find nothing, write a red
        // line and send no request.
        script.expectForm<TF_PesquisaGlobal5>([this](TF_PesquisaGlobal5& f) {
            EXPECT_TRUE(f.Query.Locate(QStringLiteral("Código"), {rtl::Variant(15)}));
            // Gone from the staff while the lookup was open.
            exec(QStringLiteral("DELETE FROM KORDA_RH.FUNCIONARIO WHERE CODIGO_FUNCIONARIO = 15"));
            f.B_OK->click();
            return ui::mrNone;
        });
        t.btnInserirCondutorClick(t.btnInserirCondutor);
        EXPECT_EQ(Cor(t, QStringLiteral("Condutor 15não localizado...")), QColor(Qt::red))
            << Log(t).join(u'\n').toStdString();
    });
    EXPECT_TRUE(Pedidos(fakes::ManagerStore::mdfeIncCond).isEmpty());
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KORDA_FIS.MDFE_MOTORISTA")), u"0");
}

TEST_F(OperacoesMDFeTest, EmailSemDocumentosVaiAoFaturamentoDoEmitente)
{
    Autorizado(7, 7);
    MDFe(8, QStringLiteral("P"), 8);
    // Entity 60 is the issuer in every row of MDFe(). Of its two addresses only the one of type FA
    // may be used; the FI one is there to be passed over.
    exec(QStringLiteral(
        "INSERT INTO KORDA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
        "VALUES (1, 60, 'FA', 'fatura@matriz.com.br')"));
    exec(QStringLiteral(
        "INSERT INTO KORDA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
        "VALUES (2, 60, 'FI', 'financeiro@matriz.com.br')"));
    NaTela({7, 8}, {7, 8}, [&](TF_eDoc& t) {
        script
            .expect(
                QStringLiteral("Para a(s) mdfe(s) 8 selecionada(s) não é permitido envio de email! Somente é "
                               "permitido enviar e-mail de MDFes Autorizadas ou Canceladas! "))
            .ofType(ui::mtWarning);
        t.btnReenvia->click();
        // MDF-e 7 could have been mailed, but 8 in the same selection blocks it all, so nothing at
        // all has been sent.
        EXPECT_TRUE(store.log().isEmpty());
    });
    NaTela({7, 8}, {7}, [&](TF_eDoc& t) {
        script.expect(QStringLiteral("Deseja reenviar o email da MDFe?"))
            .ofType(ui::mtConfirmation)
            .answer(ui::mrYes);
        t.btnReenvia->click();
        const QString linha =
            QStringLiteral("Email enviado com sucesso! MDFe: 7 ! Destinatário :fatura@matriz.com.br");
        EXPECT_EQ(Cor(t, linha), QColor(Qt::green)) << Log(t).join(u'\n').toStdString();
    });
    const QList<fakes::LoggedManagerRequest> email = Pedidos(fakes::ManagerStore::mdfeEmail);
    ASSERT_EQ(email.size(), 1);
    EXPECT_EQ(CampoPedido(email[0], QStringLiteral("EmailDestinatario")), u"fatura@matriz.com.br");
    EXPECT_EQ(CampoPedido(email[0], QStringLiteral("ChaveNota")), ChaveMDFe(7));
    EXPECT_EQ(CampoPedido(email[0], QStringLiteral("Assunto")),
              u"Envio de Manifesto Eletrônico de Documentos Fiscais");
    EXPECT_EQ(CampoPedido(email[0], QStringLiteral("Texto")),
              u"Segue em anexo o XML e o PDF do Manifesto Eletrônico de Documentos Fiscais");
    EXPECT_EQ(CampoPedido(email[0], QStringLiteral("AnexaPDF")), u"1");
}

// The recipient is found in two ways: for the CT-e through the recipient of the linked CTE row,
// entity 50, and for the NF-e in the document row itself, entity 80.
TEST_F(OperacoesMDFeTest, EmailVaiAosDestinatariosDosDocumentos)
{
    Autorizado(7, 7);
    CTe(10, QStringLiteral("A"), 10);
    exec(QStringLiteral("UPDATE KORDA_FIS.CTE SET DESTINATARIO_ID_ENTIDADE = 50 WHERE ID_CTE = 10"));
    Documento(1, 7, 1, 1, ChaveCTe(10));
    Documento(2, 7, 3, 2, Chave(33));
    exec(QStringLiteral("UPDATE KORDA_FIS.MDFE_DOCUMENTO SET ID_CTE = 10 WHERE ID_MDFE_DOCUMENTO = 1"));
    exec(QStringLiteral("UPDATE KORDA_FIS.MDFE_DOCUMENTO SET DESTINATARIO_ID_ENTIDADE = 80 WHERE "
                        "ID_MDFE_DOCUMENTO = 2"));
    exec(
        QStringLiteral("INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME) VALUES (80, 800, "
                       "'OUTRO')"));
    // Addresses 1 and 3 are the same text for entity 50. The expected list holds it once, so a
    // recipient gets one e-mail however often the address is registered.
    const struct {
        int id;
        int entidade;
        const char* email;
    } enderecos[] = {
        {1, 50, "cliente@destino.com"}, {2, 80, "outro@destino.com"}, {3, 50, "cliente@destino.com"}};
    for (const auto& e : enderecos)
        exec(
            QStringLiteral("INSERT INTO KORDA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, "
                           "EMAIL) VALUES (%1, %2, 'FA', '%3')")
                .arg(e.id)
                .arg(e.entidade)
                .arg(QString::fromLatin1(e.email)));
    NaTela({7}, {7}, [&](TF_eDoc& t) {
        script.expect(QStringLiteral("Deseja reenviar o email da MDFe?"))
            .ofType(ui::mtConfirmation)
            .answer(ui::mrYes);
        t.btnReenvia->click();
    });
    QStringList destinatarios;
    for (const fakes::LoggedManagerRequest& p : Pedidos(fakes::ManagerStore::mdfeEmail))
        destinatarios << CampoPedido(p, QStringLiteral("EmailDestinatario"));
    // Compared as a list, so the order counts as well: the CT-e's recipient first, then the
    // NF-e's.
    EXPECT_EQ(destinatarios,
              (QStringList{QStringLiteral("cliente@destino.com"), QStringLiteral("outro@destino.com")}));
}

TEST_F(OperacoesMDFeTest, ExportaOXmlDoAutorizadoComoChavePontoXml)
{
    Autorizado(7, 7);
    MDFe(8, QStringLiteral("D"), 8);
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    const QString pasta = QDir::tempPath() + QStringLiteral("/mdfe_exporta_") +
                          QString::number(QCoreApplication::applicationPid());
    QDir().mkpath(pasta);
    NaTela({7, 8}, {7, 8}, [&](TF_eDoc& t) {
        // As with e-mail, one typed MDF-e in the selection refuses the whole export, and no folder
        // is asked for.
        script
            .expect(
                QStringLiteral("O(s) MDFe(s) 8 selecionado(s) não podem ser exportados! Somente é permitido "
                               "exportar XML de MDFes Autorizados ou Cancelados! "))
            .ofType(ui::mtWarning);
        t.btnExporta->click();
    });
    NaTela({7, 8}, {7}, [&](TF_eDoc& t) {
        script.expect(QStringLiteral("Deseja realmente Exportar o XML?"))
            .ofType(ui::mtConfirmation)
            .answer(ui::mrYes);
        script.next().ofKind(ui::DialogKind::Folder).answer(ui::mrOk, pasta);
        t.btnExporta->click();
        EXPECT_EQ(Cor(t, QStringLiteral("Xml gerado com Sucesso no caminho: ") + pasta), QColor(Qt::green));
    });
    // The file is named by the full access key of 44 digits, and its content must equal the XML
    // that Autorizado gave the store.
    QFile arquivo(pasta + u'/' + ChaveMDFe(7) + QStringLiteral(".xml"));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(arquivo.readAll()), u"<mdfeProc versao=\"3.00\"><MDFe>7</MDFe></mdfeProc>");
    // Closed before the folder is removed, because Windows does not delete a file that is still
    // open.
    arquivo.close();
    QDir(pasta).removeRecursively();
}

// The remarks can be edited only while the MDF-e is being typed. An authorised one in the
// selection is refused, as is an empty selection, and the text saved for 7 must not reach 8.
TEST_F(OperacoesMDFeTest, ObservacoesSoEmDigitacaoGravamAInformacaoComplementar)
{
    MDFe(7, QStringLiteral("D"), 7);
    Autorizado(8, 8);
    NaTela({7, 8}, {7, 8}, [&](TF_eDoc& t) {
        script.expect(QStringLiteral("Somente é permitido alterar observações de MDFe em digitaçao!"))
            .ofType(ui::mtWarning);
        t.btnObservacaoMDFe->click();
        t.nucleo().b_DesmarcarTodosClick();
        script.expect(QStringLiteral("Selecione um mdfe para prosseguir!")).ofType(ui::mtWarning);
        t.btnObservacaoMDFe->click();
    });
    NaTela({7, 8}, {7}, [&](TF_eDoc& t) {
        script.expectForm<TF_eDocObservacao>([](TF_eDocObservacao& e) {
            // The MDF-e in typing: its text may change.
            EXPECT_FALSE(e.DBMemo1->isReadOnly());
            e.DBMemo1->setPlainText(QStringLiteral("Carga com escolta"));
            e.B_Grava->click();
            return ui::mrOk;
        });
        t.btnObservacaoMDFe->click();
    });
    EXPECT_EQ(CampoMDFe(7, QStringLiteral("INFORMACAO_COMPLEMENTAR")), u"Carga com escolta");
    EXPECT_EQ(CampoMDFe(8, QStringLiteral("INFORMACAO_COMPLEMENTAR")), u"");
}

// Load list 10 with its NF-e and its MDF-e 7: closed from the load list's
// MDF-e tab, the MDF-e list shows it closed and keeps its tick; nothing is
// looked for in the load list's own list.
TEST_F(OperacoesMDFeTest, EncerradoPeloRomaneioAtualizaAListaDeMDFe)
{
    Autorizado(7, 7);
    exec(QStringLiteral("UPDATE KORDA_FIS.MDFE SET SEQUENCIAL_ROMANEIO = 10 WHERE ID_MDFE = 7"));
    exec(QStringLiteral(
        "INSERT INTO KORDA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA) VALUES (10, 1)"));
    Nota(20, QStringLiteral("A"), 55);
    NotaRomaneio(2000, 20, 10);
    // List 14 holds the load lists to open, where NaTela fills list 16 with MDF-e. The window is
    // therefore opened here by hand, through gerenciarRomaneio.
    LimpaClausulaIn(14);
    InsereClausulaIn(14, rtl::Variant(10));
    auto f = std::make_unique<TF_eDoc>(banco.get());
    script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
        EXPECT_TRUE(t.PageControl1->isTabVisible(QStringLiteral("TabSheetMDFe")));
        // The user's click on the MDF-e tab.
        QTabBar* abas = t.PageControl1->tabBar();
        // A real click on the tab goes through the same events as the user's, which setting the
        // page directly might not.
        QTest::mouseClick(abas, Qt::LeftButton, {},
                          abas->tabRect(t.PageControl1->indexOf(t.TabSheetMDFe)).center());
        EXPECT_EQ(t.PageControl1->activePageName(), u"TabSheetMDFe");
        db::Query& lista = t.nucleo().Q_MDFe();
        if (!lista.Locate(QStringLiteral("ID_MDFE"), {rtl::Variant(7)})) {
            // The ASSERT macros return without a value, so they cannot be used in a handler that
            // returns a result. The failure is recorded by hand and the handler leaves early.
            ADD_FAILURE() << "MDF-e 7 is not on the load list's MDF-e tab";
            return ui::mrOk;
        }
        lista.Edit();
        lista.FieldByName(QStringLiteral("SEL")).SetAsInteger(1);
        lista.Post();
        ConfirmaEncerramento();
        t.btnEncerra->click();
        EXPECT_FALSE(Log(t).join(u'\n').contains(u"não encontrado")) << Log(t).join(u'\n').toStdString();
        EXPECT_TRUE(lista.Locate(QStringLiteral("ID_MDFE"), {rtl::Variant(7)}));
        // Read from the same open query, without the test reloading it, so the closing must have
        // refreshed the list itself.
        EXPECT_EQ(lista.FieldByName(QStringLiteral("SITUACAO_MDFE")).AsString(), u"E");
        EXPECT_EQ(lista.FieldByName(QStringLiteral("SEL")).AsInteger(), 1);
        return ui::mrOk;
    });
    f->gerenciarRomaneio();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(CampoMDFe(7, QStringLiteral("SITUACAO_MDFE")), u"E");
}

// Checks how MDF-e are found for a load list, for its master and for a trip, and that the tab
// appears only when there is something to show.
TEST_F(OperacoesMDFeTest, MDFeDaViagemEDoRomaneioMestre)
{
    // Only MDF-e 7 is tied to load list 10. The other two get trip 5 below, where the situation, A
    // or E, makes no difference to being listed.
    MDFe(7, QStringLiteral("A"), 7, 10);
    MDFe(8, QStringLiteral("A"), 8);
    MDFe(9, QStringLiteral("E"), 9);
    exec(QStringLiteral("UPDATE KORDA_FIS.MDFE SET ID_CTE_VIAGEM = 5 WHERE ID_MDFE IN (8, 9)"));
    exec(QStringLiteral("INSERT INTO KORDA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO) VALUES (10)"));
    exec(QStringLiteral("INSERT INTO KORDA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, SEQUENCIAL_ROMANEIO_MESTRE) "
                        "VALUES (20, 10)"));
    const struct {
        int romaneio;
        int viagem;
        QStringList numeros;
    } casos[] = {
        {20, 0, {QStringLiteral("7")}}, // the master load list's MDF-e
        {10, 0, {QStringLiteral("7")}}, // the load list's own
        {0, 5, {QStringLiteral("8"), QStringLiteral("9")}},
        {0, 6, {}},
        {30, 0, {}},
    };
    for (const auto& c : casos) {
        TF_eDoc f(banco.get());
        // Hidden beforehand, so that a visible tab can only come from the call that follows.
        f.nucleo().mostraAba(TAbaEdoc::MDFe, false);
        f.verificarMDFeRomaneioViagem(c.romaneio, c.viagem);
        EXPECT_EQ(f.nucleo().abaVisivel(TAbaEdoc::MDFe), !c.numeros.isEmpty())
            << c.romaneio << ' ' << c.viagem;
        QStringList numeros;
        db::Query& q = f.nucleo().Q_MDFe();
        // The query may not be open when there was nothing to look for, so it is tested before it
        // is moved or read.
        if (q.Active())
            q.First();
        for (; q.Active() && !q.Eof(); q.Next()) {
            numeros << q.FieldByName(QStringLiteral("NUMERO_MDFE")).AsString();
            // The rows come unticked, leaving the choice to the user.
            EXPECT_EQ(q.FieldByName(QStringLiteral("SEL")).AsString(), u"0");
        }
        EXPECT_EQ(numeros, c.numeros) << c.romaneio << ' ' << c.viagem;
    }
}

// Moving along the trip list shows the MDF-e of the trip under the cursor,
// unless the window manages a load list.
TEST_F(OperacoesMDFeTest, CursorDaViagemMostraOsMDFeDaViagem)
{
    MDFe(8, QStringLiteral("A"), 8);
    exec(QStringLiteral("UPDATE KORDA_FIS.MDFE SET ID_CTE_VIAGEM = 6 WHERE ID_MDFE = 8"));
    for (const bool romaneio : {false, true}) {
        TF_eDoc f(banco.get());
        f.nucleo().mostraAba(TAbaEdoc::MDFe, false);
        f.nucleo().mostraAba(TAbaEdoc::Romaneio, romaneio);
        db::Query& viagem = f.nucleo().Q_Viagem();
        viagem.Close();
        // Two made-up trips are enough to move the cursor; no trip rows are needed. Trip 5 has no
        // MDF-e and trip 6 has number 8, so the tab may appear only on the second.
        viagem.SQL.SetText(
            QStringLiteral("SELECT 5 ID_CTE_VIAGEM FROM DUAL UNION ALL SELECT 6 ID_CTE_VIAGEM FROM DUAL"));
        viagem.Open();
        viagem.First();
        EXPECT_FALSE(f.nucleo().abaVisivel(TAbaEdoc::MDFe));
        viagem.Next();
        EXPECT_EQ(f.nucleo().abaVisivel(TAbaEdoc::MDFe), !romaneio);
        // With the load list tab visible the move is ignored altogether: the selected trip stays 0
        // instead of becoming 6.
        EXPECT_EQ(f.v_sequencial_viagem_selecionada, romaneio ? 0 : 6);
    }
}

// The service reads the events' fields one by one or all in the first one.
TEST_F(OperacoesMDFeTest, ServicoLeOsCamposDoEventoNasDuasFormas)
{
    Autorizado(7, 7);
    NaTela({7}, {7}, [&](TF_eDoc& t) {
        // The transport is called directly, without the driver button, since what is under test is
        // how the store reads a form.
        DocumentTransport& transporte = t.nucleo().transporte();
        // Here one field carries the others after its own value, joined by & and =, and the store
        // must split them into name and CPF.
        transporte.postForm(QString::fromLatin1(fakes::ManagerStore::mdfeIncCond),
                            {{QStringLiteral("ChaveNota"),
                              ChaveMDFe(7) + QStringLiteral("&NomeCondutor=ANA&CPFCondutor=1")}});
        // With separate fields the & in "JOSE & FILHOS" belongs to the name and must not cut it.
        // The check below expects both drivers, in the order sent.
        transporte.postForm(QString::fromLatin1(fakes::ManagerStore::mdfeIncCond),
                            {{QStringLiteral("ChaveNota"), ChaveMDFe(7)},
                             {QStringLiteral("NomeCondutor"), QStringLiteral("JOSE & FILHOS")},
                             {QStringLiteral("CPFCondutor"), QStringLiteral("2")}});
    });
    const fakes::StoredDocument* d =
        store.find(QString::fromLatin1(Cnpj), QStringLiteral("mdfe"), ChaveMDFe(7));
    ASSERT_NE(d, nullptr);
    using Par = QPair<QString, QString>;
    EXPECT_EQ(d->drivers, (QList<Par>{Par(QStringLiteral("ANA"), QStringLiteral("1")),
                                      Par(QStringLiteral("JOSE & FILHOS"), QStringLiteral("2"))}));
}

// A document on an MDF-e that still stands may not be cancelled.
TEST_F(OperacoesMDFeTest, DocumentoEmMDFeAtivo)
{
    MDFe(7, QStringLiteral("C"), 7);
    MDFe(8, QStringLiteral("A"), 8);
    MDFe(9, QStringLiteral("D"), 9);
    // Note 33 is on the cancelled MDF-e 7 and on the authorised 8, note 34 only on the typed 9,
    // and CT-e 10 only on 7. Each check below turns on the situation of the MDF-e that carries the
    // document.
    Documento(1, 7, 3, 1, Chave(33));
    Documento(2, 8, 3, 1, Chave(33));
    Documento(3, 9, 3, 1, Chave(34));
    Documento(4, 7, 1, 1, ChaveCTe(10));
    exec(QStringLiteral(
        "UPDATE KORDA_FIS.MDFE_DOCUMENTO SET ID_NOTA_FISCAL = 33 WHERE ID_MDFE_DOCUMENTO IN (1, 2)"));
    exec(QStringLiteral(
        "UPDATE KORDA_FIS.MDFE_DOCUMENTO SET ID_NOTA_FISCAL = 34 WHERE ID_MDFE_DOCUMENTO = 3"));
    exec(QStringLiteral("UPDATE KORDA_FIS.MDFE_DOCUMENTO SET ID_CTE = 10 WHERE ID_MDFE_DOCUMENTO = 4"));
    QString situacao;
    // Manifested again after the first MDF-e was cancelled: the new one counts.
    EXPECT_TRUE(documentoEmMDFeAtivo(banco.get(), 0, 33, &situacao));
    EXPECT_EQ(situacao, u"AUTORIZADO");
    // A typed MDF-e does not hold its documents, nor does a cancelled one, and note 35 is on none
    // at all.
    EXPECT_FALSE(documentoEmMDFeAtivo(banco.get(), 0, 34));
    EXPECT_FALSE(documentoEmMDFeAtivo(banco.get(), 10, 0));
    EXPECT_FALSE(documentoEmMDFeAtivo(banco.get(), 0, 35));
    // Only the situation of MDF-e 7 changes, from C to E, and the answer for CT-e 10 turns from
    // false to true: a closed MDF-e holds its documents as an authorised one does.
    exec(QStringLiteral("UPDATE KORDA_FIS.MDFE SET SITUACAO_MDFE = 'E' WHERE ID_MDFE = 7"));
    EXPECT_TRUE(documentoEmMDFeAtivo(banco.get(), 10, 0, &situacao));
    EXPECT_EQ(situacao, u"ENCERRADO");
}

// Uses the rule of the test above from the CT-e's side: the cancellation stops at a warning that
// names the MDF-e's situation, before anything is sent.
TEST_F(OperacoesMDFeTest, CTeEmMDFeAtivoNaoECancelado)
{
    CTe(10, QStringLiteral("A"), 10);
    MDFe(7, QStringLiteral("E"), 7);
    Documento(1, 7, 1, 1, ChaveCTe(10));
    exec(QStringLiteral("UPDATE KORDA_FIS.MDFE_DOCUMENTO SET ID_CTE = 10 WHERE ID_MDFE_DOCUMENTO = 1"));
    TF_eDoc f(banco.get());
    TOperacoesCTe operacoes(f.nucleo(), {});
    // This setting is not part of the fixture and outlives the call, so it is put back to false
    // afterwards to keep it from affecting other tests.
    DadosCancelamentoEdoc.cancelamento_nota = true;
    script
        .expect(QStringLiteral(
            "Atenção! O CTe não poderá ser cancelado pois está ligado a um MDFe que está com a "
            "situação \"ENCERRADO\"!"))
        .ofType(ui::mtWarning);
    // Emptied just before the call, so that the empty log checked afterwards speaks for
    // cancelarCTe alone.
    store.clearLog();
    operacoes.cancelarCTe(10);
    DadosCancelamentoEdoc.cancelamento_nota = false;
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(store.log().isEmpty());
    EXPECT_EQ(CampoCTe(10, QStringLiteral("SITUACAO")), u"A");
}

} // namespace
