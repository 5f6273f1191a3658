/*
 * Drives the forms that void a range of document numbers, for NF-e, NFS-e and CT-e, by filling
 * their fields and clicking the button. Scripted dialogs answer the confirmation and check the
 * message that follows. Depending on the company's parameters the request goes to a fake document
 * manager over HTTP or, for NF-e, to a fake tax authority in process. The tests then compare what
 * was sent with the row stored in the database, and check that refused requests store nothing. The
 * kind of document, the component folder and the service settings are process-wide, so the tests
 * that change them also put them back.
 */
#include "EdocSideFixture.h"

#include "fakes/sefaz/FakeSefaz.h"
#include "fakes/sefaz/SigningCertificate.h"
#include "module/fiscal_docs/U_Inutilizacao_CTe.h"
#include "module/fiscal_docs/U_Inutilizacao_eDoc.h"
#include "module/fiscal_docs/U_eDoc_Parametros.h"
#include "platform/edoc/SchemaValidation.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The NF-e, NFS-e and CT-e forms all ask this same question, and they ask it before they check the
// fields.
const QString pergunta = QStringLiteral("Deseja realmente Inutilizar essa faixa de numeração?");
// The reply is protocol, code and text separated by bars. Of this text the form shows the part
// after the comma, including the space in front of it.
const QString respostaOk =
    QStringLiteral("135240000000123|102|Inutilizacao homologada, Inutilização de número homologado");
// Exactly 15 characters long (7 + 1 + 7), the shortest justification the form accepts. Changing
// the text would lose that boundary case.
const QString motivo15 = QStringLiteral("Numeros pulados");

class InutilizacaoTest : public EdocSideTest {
protected:
    void TearDown() override
    {
        // The kind is kept outside the form, so a test that chose NFS-e would otherwise change the
        // forms opened by later tests.
        setarTipoInutilizacao(0);
        EdocSideTest::TearDown();
    }

    // The kind must be set before the form is created, because the history is already filtered by
    // it once the form is open. 0 is NF-e and 1 is NFS-e.
    std::unique_ptr<TF_Inutilizacao_eDoc> AbreNFe(double tipo = 0)
    {
        setarTipoInutilizacao(tipo);
        auto f = std::make_unique<TF_Inutilizacao_eDoc>();
        f->show();
        return f;
    }
    // A template because the NF-e and CT-e forms are separate classes that share these four widget
    // names. It types the range 10 to 12 in series 1 and leaves the operation and the issuer as
    // they are.
    template <class F> void Preenche(F& f, const QString& motivo = motivo15)
    {
        f.Edt_Serie->setText(QStringLiteral("1"));
        f.Edt_FaixaInicial->setText(QStringLiteral("10"));
        f.Edt_FaixaFinal->setText(QStringLiteral("12"));
        f.Memo_Motivo->setPlainText(motivo);
    }
    // Each row comes back as one text with its columns joined by bars in the order of this SELECT,
    // so the expected strings in the tests depend on that order.
    QStringList Nfe()
    {
        return Linhas(QStringLiteral("SELECT SERIE, NUMERO_INICIAL, NUMERO_FINAL, MOTIVO, CODIGO_EMPRESA, "
                                     "NUMERO_PROTOCOLO, INDICADOR_OPERACAO, USUARIO_CRIACAO "
                                     "FROM KORDA_MAT.INUTILIZACAO_NFE ORDER BY ID_INUTILIZACAO_NFE"));
    }
    // Dialogs must be announced here before the click that opens them, in the order they appear. A
    // pending() of 0 at the end shows that all of them really came up.
    ui::testing::DialogScript script;
};

TEST_F(InutilizacaoTest, NfeThroughTheManagerPostsTheFormWithTheCookieAndStoresTheProtocol)
{
    // M sends the voiding through the document manager. With N or an empty value NF-e is handled
    // in process.
    Login(1, QStringLiteral("M"));
    gerenciador.route("POST", fakes::FakeDocManager::nfeInutiliza, fakes::HttpAnswer::text(respostaOk));
    auto f = AbreNFe();
    EXPECT_EQ(f->windowTitle(), u"Inutilização");
    EXPECT_EQ(f->B_Grava->text(), u"&Inutilizar");
    // The preselected operation is the source of the 1 in INDICADOR_OPERACAO in the stored row
    // below.
    EXPECT_EQ(f->cbOperacao->currentText(), u"1 - Saída");
    Preenche(*f);
    script.expect(pergunta).answer(ui::mrYes);
    // The leading space is what remains of the reply text after its comma.
    script.expect(QStringLiteral(" Inutilização de número homologado")).ofType(ui::mtInformation);
    f->B_Grava->click();

    const QList<fakes::HttpRequest> enviados =
        gerenciador.requests("POST", fakes::FakeDocManager::nfeInutiliza);
    ASSERT_EQ(enviados.size(), 1);
    // The cookie carries the company's tax number with the group, user and password written by
    // Login, and the password's @ is not encoded.
    EXPECT_EQ(enviados[0].header("Cookie"),
              "ManagerAPIWeb=cnpj=11222333000181&grupo=7&usuario=admin&senha=s3nh@;");
    EXPECT_EQ(enviados[0].header("Content-Type"), "application/x-www-form-urlencoded");
    // The two-digit year is read from the database clock, so the expected value follows the
    // database and not the machine running the test.
    const QString ano = Valor(QStringLiteral("SELECT TO_CHAR(SYSDATE, 'YY') FROM DUAL"));
    EXPECT_EQ(enviados[0].form(),
              (QList<QPair<QString, QString>>{{QStringLiteral("Grupo"), QStringLiteral("7")},
                                              {QStringLiteral("CNPJ"), QStringLiteral("11222333000181")},
                                              {QStringLiteral("Ano"), ano},
                                              {QStringLiteral("Serie"), QStringLiteral("1")},
                                              {QStringLiteral("NFIni"), QStringLiteral("10")},
                                              {QStringLiteral("NFFin"), QStringLiteral("12")},
                                              {QStringLiteral("Justificativa"), motivo15}}));
    // The columns are series 1, numbers 10 to 12, the justification, company 1, the first field of
    // the reply as protocol, operation 1 and the user.
    EXPECT_EQ(Nfe(), QStringList{QStringLiteral("1|10|12|Numeros pulados|1|135240000000123|1|DEMO")});
    EXPECT_EQ(UltimoProtocoloInutilizacao(), u"135240000000123");
    // After a success the history is read again, so the new row is already counted, and the typed
    // fields are cleared.
    EXPECT_EQ(f->Q_Historico().RecordCount(), 1);
    EXPECT_TRUE(f->Edt_Serie->text().isEmpty());
    EXPECT_EQ(script.pending(), 0u);
}

// Each case breaks one rule and must end in its own message, with nothing sent or stored. The last
// part then moves to the edge of two rules and passes.
TEST_F(InutilizacaoTest, ChecksStopBeforeAnythingIsSent)
{
    Login(1, QStringLiteral("M"));
    gerenciador.route("POST", fakes::FakeDocManager::nfeInutiliza, fakes::HttpAnswer::text(respostaOk));
    struct Caso {
        QString serie, inicial, final_, motivo, mensagem;
        ui::MsgDlgType tipo;
    };
    // The fourth case has 13 above 12 and is the one reported as a warning. The fifth has a
    // justification of 14 characters, one short of the limit.
    const Caso casos[] = {
        {u"1"_s, {}, u"12"_s, motivo15, u"O Campo faixa inicial deve ser preenchido!"_s, ui::mtError},
        {u"1"_s, u"10"_s, {}, motivo15, u"O Campo faixa final deve ser preenchido!"_s, ui::mtError},
        {{}, u"10"_s, u"12"_s, motivo15, u"O Campo Série deve ser preenchido!"_s, ui::mtError},
        {u"1"_s, u"13"_s, u"12"_s, motivo15,
         u"O campo faixa inicial não pode ser maior que o campo faixa final!"_s, ui::mtWarning},
        {u"1"_s, u"10"_s, u"12"_s, u"Numeros pulado"_s,
         u"O Campo motivo deve ser preenchido e ter mais de 15 caracteres!"_s, ui::mtError},
    };
    auto f = AbreNFe();
    for (const Caso& c : casos) {
        f->Edt_Serie->setText(c.serie);
        f->Edt_FaixaInicial->setText(c.inicial);
        f->Edt_FaixaFinal->setText(c.final_);
        f->Memo_Motivo->setPlainText(c.motivo);
        // The question comes up even for invalid fields, so each round has to answer it before the
        // error can appear.
        script.expect(pergunta).answer(ui::mrYes);
        script.expect(c.mensagem).ofType(c.tipo);
        f->B_Grava->click();
        EXPECT_EQ(f->Memo_Motivo->toPlainText(), c.motivo); // typed values are kept
    }
    // Checked after the loop and before the valid attempt, so it covers all the refused cases
    // together.
    EXPECT_TRUE(gerenciador.requests().isEmpty());
    EXPECT_TRUE(Nfe().isEmpty());
    // Equal first and last numbers and a justification of exactly 15 pass.
    Preenche(*f);
    f->Edt_FaixaFinal->setText(QStringLiteral("10"));
    script.expect(pergunta).answer(ui::mrYes);
    script.next().ofType(ui::mtInformation);
    f->B_Grava->click();
    EXPECT_EQ(gerenciador.requests().size(), 1);
    EXPECT_EQ(script.pending(), 0u);
}

// NFS-e uses the manager even when the company's setting would handle NF-e in process, and its
// history is limited to the series configured for NFS-e.
TEST_F(InutilizacaoTest, NfseAlwaysGoesToTheManagerAndListsOnlyItsSeries)
{
    Login(1, QString()); // in process for NF-e
    // Series 9 is the company's NFS-e series. Of the two rows inserted next, this setting hides P1
    // of series 1 and shows P9.
    exec(QStringLiteral("INSERT INTO KORDA_VEN.PARAMETROS (CODIGO_EMPRESA, SERIE_NFSE) VALUES (1, 9)"));
    exec(QStringLiteral("INSERT INTO KORDA_MAT.INUTILIZACAO_NFE (ID_INUTILIZACAO_NFE, SERIE, CODIGO_EMPRESA, "
                        "NUMERO_PROTOCOLO, DATA_CRIACAO) VALUES (900, 1, 1, 'P1', SYSDATE)"));
    exec(QStringLiteral("INSERT INTO KORDA_MAT.INUTILIZACAO_NFE (ID_INUTILIZACAO_NFE, SERIE, CODIGO_EMPRESA, "
                        "NUMERO_PROTOCOLO, DATA_CRIACAO) VALUES (901, 9, 1, 'P9', SYSDATE)"));
    gerenciador.route("POST", fakes::FakeDocManager::nfseInutiliza, fakes::HttpAnswer::text(respostaOk));
    auto f = AbreNFe(1);
    EXPECT_EQ(f->Q_Historico().RecordCount(), 1);
    EXPECT_EQ(f->Q_Historico().FieldByName(QStringLiteral("NUMERO_PROTOCOLO")).AsString(), u"P9");
    // This types series 1, not the configured 9, and the request is still sent: the configured
    // series filters the history but does not restrict the field.
    Preenche(*f);
    script.expect(pergunta).answer(ui::mrYes);
    script.next().ofType(ui::mtInformation);
    f->B_Grava->click();
    EXPECT_EQ(gerenciador.requests("POST", fakes::FakeDocManager::nfseInutiliza).size(), 1);
    // Together with the count above, this shows that the one request made went to the NFS-e
    // address and none to the NF-e one.
    EXPECT_EQ(gerenciador.requests().size(), 1);
}

// The error dialog shows what follows the second comma of the reply, or the whole reply when it
// has fewer than two.
TEST_F(InutilizacaoTest, ARefusedReplyShowsItsTextAfterTheSecondCommaAndStoresNothing)
{
    Login(1, QStringLiteral("M"));
    // The second reply has code 102 but is still refused because its text contains REJEICAO, and
    // its second comma leaves "texto final". The third has a single comma, so it is shown whole.
    const std::pair<QString, QString> casos[] = {
        {u"999,241,Rejeicao: Um numero da faixa ja foi utilizado"_s,
         u"Rejeicao: Um numero da faixa ja foi utilizado"_s},
        {u"123|102|ok, mas REJEICAO,texto final"_s, u"texto final"_s},
        {u"Servico indisponivel, tente depois"_s, u"Servico indisponivel, tente depois"_s},
    };
    auto f = AbreNFe();
    for (const auto& [resposta, texto] : casos) {
        // One reply is queued per round, so that each click gets the answer belonging to its case.
        gerenciador.queue("POST", fakes::FakeDocManager::nfeInutiliza, fakes::HttpAnswer::text(resposta));
        Preenche(*f);
        script.expect(pergunta).answer(ui::mrYes);
        script.expect(QStringLiteral("Problemas ao inutilizar faixa de numeração!\n") + texto)
            .ofType(ui::mtError);
        f->B_Grava->click();
    }
    EXPECT_TRUE(Nfe().isEmpty());
    EXPECT_EQ(script.pending(), 0u);
}

// Without the manager the program signs the request and talks to the authority itself. The same
// form is submitted twice, refused with 241 and then accepted with 102, and one row results.
TEST_F(InutilizacaoTest, InProcessStoresOnlyCode102WithTheAuthoritysReply)
{
    Login(1, QStringLiteral("N"));
    // The NF-e component's settings file beside the program and the
    // company's certificate, which signs the request.
    QTemporaryDir pasta;
    // The component's settings file must exist in the folder set below, and a bare section header
    // is enough for this test.
    QFile ini(QDir(pasta.path()).filePath(QStringLiteral("nfeConfig.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Componente]\n");
    ini.close();
    const QString certificado = QDir(pasta.path()).filePath(QStringLiteral("empresa.pem"));
    ASSERT_TRUE(fakes::writeSigningPem(certificado, 40));
    // This UPDATE needs the parameter row that Login created. Without it no row would change and
    // the request would have no certificate to be signed with.
    exec(QStringLiteral("UPDATE KORDA_NFE.PARAMETROS SET CAMINHO_CERTIFICADO = '%1' WHERE CODIGO_EMPRESA = 1")
             .arg(certificado));
    DefinePastaConfiguracaoComponentes(pasta.path());
    fakes::FakeSefaz sefaz;
    edoc::setDefaultSettings({sefaz.url(), 2000});
    // The rejection applies to the first request. The second one gets the fake's normal answer,
    // which is the 102 expected further down.
    sefaz.answer(fakes::FakeSefaz::NfeVoid,
                 fakes::FakeSefaz::Answer::status(
                     241, QStringLiteral("Rejeicao: Um numero da faixa ja foi utilizado")));
    auto f = AbreNFe();
    // Chooses the operation other than the preselected one, so the stored row must show 0 where
    // the manager test shows 1.
    f->cbOperacao->setCurrentIndex(0);
    Preenche(*f);
    script.expect(pergunta).answer(ui::mrYes);
    // In process the message is built as code, dash and text, and even a rejection is shown as
    // information and not as an error.
    script.expect(QStringLiteral("241 - Rejeicao: Um numero da faixa ja foi utilizado"))
        .ofType(ui::mtInformation);
    f->B_Grava->click();
    EXPECT_TRUE(Nfe().isEmpty());

    // The fields are not filled again: a rejection leaves them as typed, so the second click sends
    // the same range.
    script.expect(pergunta).answer(ui::mrYes);
    script.expect(QStringLiteral("102 - Inutilização de número homologado")).ofType(ui::mtInformation);
    f->B_Grava->click();
    // The process-wide settings are restored before the ASSERT below, because a failing ASSERT
    // leaves the test at once and would skip the reset.
    edoc::setDefaultSettings({});
    DefinePastaConfiguracaoComponentes(QString());

    EXPECT_TRUE(gerenciador.requests().isEmpty());
    ASSERT_EQ(sefaz.requests().size(), 2u);
    // The authority's own message, signed.
    const fakes::FakeSefaz::Request& pedido = sefaz.requests()[1];
    // An empty text from schemaError means that the message is valid against the schema.
    EXPECT_EQ(edoc::schemaError(pedido.body.toUtf8(), edoc::SchemaKind::NfeInut).toStdString(), "");
    EXPECT_EQ(pedido.text(QStringLiteral("infInut/mod")), u"55");
    EXPECT_EQ(pedido.text(QStringLiteral("infInut/CNPJ")), u"11222333000181");
    EXPECT_EQ(pedido.text(QStringLiteral("infInut/nNFFin")), u"12");
    EXPECT_EQ(pedido.text(QStringLiteral("infInut/xJust")), motivo15);
    EXPECT_EQ(Nfe(), QStringList{QStringLiteral("1|10|12|Numeros pulados|1|135240000000001|0|DEMO")});
    // The XML column holds the authority's reply and not the request, which is why it is checked
    // against the reply schema NfeRetInut.
    const QString xml = Valor(QStringLiteral("SELECT XML FROM KORDA_MAT.INUTILIZACAO_NFE"));
    EXPECT_EQ(edoc::schemaError(xml.toUtf8(), edoc::SchemaKind::NfeRetInut).toStdString(), "");
}

// A plain combo box would move from index 1 to 0 on the Up key. The form must swallow it, so the
// operation is not changed by accident.
TEST_F(InutilizacaoTest, OperationListIgnoresTheKeyboard)
{
    auto f = AbreNFe();
    QKeyEvent tecla(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the index can be checked right away.
    QCoreApplication::sendEvent(f->cbOperacao, &tecla);
    EXPECT_EQ(f->cbOperacao->currentIndex(), 1);
}

// Adds two carriers that can issue a CT-e. The first has its tax number stored with punctuation,
// while the company's has digits only, so finding the default issuer depends on comparing the
// digits. Codes 700 and 710 are what the user types, and ids 70 and 71 are what the program
// stores.
class InutilizacaoCTeTest : public InutilizacaoTest {
protected:
    void SetUp() override
    {
        InutilizacaoTest::SetUp();
        // The carrier with company 1's tax number and another one.
        exec(QStringLiteral("INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CNPJ_CPF) "
                            "VALUES (70, 700, 'TRANSPORTES MATRIZ', '11.222.333/0001-81')"));
        exec(QStringLiteral("INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CNPJ_CPF) "
                            "VALUES (71, 710, 'OUTRA TRANSPORTADORA', '55666777000199')"));
        exec(QStringLiteral("INSERT INTO KORDA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, ID_ENTIDADE, "
                            "GERAR_CONHECIMENTO_TRANSPORTE) VALUES (1, 70, 1)"));
        exec(QStringLiteral("INSERT INTO KORDA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, ID_ENTIDADE, "
                            "GERAR_CONHECIMENTO_TRANSPORTE) VALUES (2, 71, 1)"));
    }
    // Unlike AbreNFe this sets no kind first, since the CT-e form is a class of its own.
    std::unique_ptr<TF_Inutilizacao_CTe> AbreCTe()
    {
        auto f = std::make_unique<TF_Inutilizacao_CTe>();
        f->show();
        return f;
    }
};

// Company and issuer are separate here: the form starts with the carrier that matches the company,
// and after another one is typed the request and the stored row must follow that carrier.
TEST_F(InutilizacaoCTeTest, OpensWithTheCompanysCarrierAndPostsThroughTheManager)
{
    Login(1, QStringLiteral("M"));
    gerenciador.route(
        "POST", fakes::FakeDocManager::cteInutiliza,
        fakes::HttpAnswer::text(QStringLiteral("135240000000777|102|Inutilizacao de numero homologado")));
    auto f = AbreCTe();
    EXPECT_EQ(f->windowTitle(), u"Inutilização CTe");
    EXPECT_EQ(f->DBLookupComboBox1->currentText(), u"( 01) MATRIZ");
    // The base fixture allows the user companies 1 and 2, so both are listed.
    EXPECT_EQ(f->DBLookupComboBox1->count(), 2);
    EXPECT_EQ(f->edtEmitente->text(), u"700");
    EXPECT_EQ(f->lblNomeEmitente->text(), u"TRANSPORTES MATRIZ");
    EXPECT_EQ(EmitenteDefaultInutilizacaoCTe(), 70);

    // Another issuer typed by code.
    f->edtEmitente->setText(QStringLiteral("710"));
    // Setting the text from code does not move the focus, so the exit handler is called by hand.
    // It is the step that turns code 710 into id 71.
    f->edtEmitenteExit(f->edtEmitente);
    EXPECT_EQ(f->Emitente(), 71);
    Preenche(*f);
    script.expect(pergunta).answer(ui::mrYes);
    script.expect(QStringLiteral("Inutilizacao de numero homologado")).ofType(ui::mtInformation);
    f->B_Grava->click();

    const QList<fakes::HttpRequest> enviados =
        gerenciador.requests("POST", fakes::FakeDocManager::cteInutiliza);
    ASSERT_EQ(enviados.size(), 1);
    // The login's group, user and password stay those of company 1, but the tax number is the
    // typed issuer's.
    EXPECT_EQ(enviados[0].header("Cookie"),
              "ManagerAPIWeb=cnpj=55666777000199&grupo=7&usuario=admin&senha=s3nh@;");
    const QList<QPair<QString, QString>> campos = enviados[0].form();
    ASSERT_EQ(campos.size(), 7);
    EXPECT_EQ(campos[1], (QPair<QString, QString>(QStringLiteral("cnpj"), QStringLiteral("55666777000199"))));
    EXPECT_EQ(campos[3], (QPair<QString, QString>(QStringLiteral("CTIni"), QStringLiteral("10"))));
    EXPECT_EQ(campos[6].first, u"arquivo");
    // The last field repeats the other values as name=value lines, each ended by CR LF. Its
    // content is percent-encoded on its own, so it has to be decoded here before comparing. The
    // year is taken from the first field, which keeps the test independent of the clock.
    EXPECT_EQ(QUrl::fromPercentEncoding(campos[6].second.toLatin1()),
              QStringLiteral("Ano=%1\r\ncnpj=55666777000199\r\nSerie=1\r\nCTIni=10\r\nCTFin=12\r\n"
                             "Justificativa=Numeros pulados\r\n")
                  .arg(campos[0].second));
    // CODIGO_EMPRESA stays 1 while ID_ENTIDADE_EMIT is 71, the typed issuer.
    EXPECT_EQ(
        Linhas(QStringLiteral("SELECT SERIE, NUMERO_INICIAL, NUMERO_FINAL, CODIGO_EMPRESA, NUMERO_PROTOCOLO, "
                              "ID_ENTIDADE_EMIT FROM KORDA_FIS.CTE_INUTILIZACAO")),
        QStringList{QStringLiteral("1|10|12|1|135240000000777|71")});
    EXPECT_TRUE(f->Edt_Serie->text().isEmpty());
    EXPECT_EQ(f->Q_Historico().RecordCount(), 1);
}

// With a setting other than the manager the CT-e form ends in this fixed error once the question
// is confirmed, and neither sends nor stores anything.
TEST_F(InutilizacaoCTeTest, WithoutTheManagerTheTechnicalNoteStopsIt)
{
    Login(1, QStringLiteral("N"));
    auto f = AbreCTe();
    Preenche(*f);
    script.expect(pergunta).answer(ui::mrYes);
    script
        .expect(QStringLiteral(
            "A partir de 24/04/2023 para ambientes de homologação e 26/06/2023 para ambientes "
            "de produção o serviço de Inutilização de CT-e será desativado pela SEFAZ conforme "
            "Norma Técnica 2023.001"))
        .ofType(ui::mtError);
    f->B_Grava->click();
    EXPECT_TRUE(gerenciador.requests().isEmpty());
    EXPECT_TRUE(Linhas(QStringLiteral("SELECT * FROM KORDA_FIS.CTE_INUTILIZACAO")).isEmpty());
}

// Login is not called, so company 2 has no parameter row, and no carrier has its tax number. Both
// things are missing, and the message is the one about the parameters.
TEST_F(InutilizacaoCTeTest, ACompanyWithoutParametersOrIssuerIsRefused)
{
    auto f = AbreCTe();
    f->DBLookupComboBox1->setCurrentIndex(1);
    // Changing the index from code does not close the list, so its handler is called directly. It
    // looks up the default issuer again, and 0 means that none matched.
    f->DBLookupComboBox1CloseUp(f->DBLookupComboBox1);
    EXPECT_EQ(EmitenteDefaultInutilizacaoCTe(), 0);
    Preenche(*f);
    script.expect(pergunta).answer(ui::mrYes);
    script.expect(QStringLiteral("Parâmetros não cadastrados para empresa 2! Por Favor verifique!"))
        .ofType(ui::mtError);
    f->B_Grava->click();
    EXPECT_TRUE(gerenciador.requests().isEmpty());
}

} // namespace
