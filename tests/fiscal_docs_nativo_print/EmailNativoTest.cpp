/*
 * Exercises what the manager window does with stored invoices by e-mail and by file: resending to
 * the recipient's billing addresses, the silent send after authorisation, and the XML export to a
 * folder. Notes are stored with their XML, put on a load list and acted on through the buttons,
 * while scripted answers meet the dialogs. Results are read from the loopback SMTP sink, the
 * coloured log, the shell's temp folder and the export folder. A scripted dialog that never
 * appears stays pending, which is why the tests end by checking that none is left.
 */
#include "ImpressaoNativoFixture.h"

#include "fakes/smtp/FakeSmtp.h"

#include <QDir>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// The sink's login and the parameters row share this value, and the first test searches the log
// for it.
const QString Senha = u"s3gr3d0-smtp"_s;

// The recipient 50 with two billing addresses and a finance one; the
// company's SMTP settings point at the loopback sink.
class EmailNativoTest : public ImpressaoNativoTest {
protected:
    // The base set-up comes first because the statements below need its database, and the sink
    // must be started before its port is written to the parameters.
    void SetUp() override
    {
        ImpressaoNativoTest::SetUp();
        ASSERT_TRUE(smtp.start());
        smtp.setLogin(u"nfe@matriz.com.br"_s, Senha);
        exec(u"UPDATE KORDA_NFE.PARAMETROS SET SERVIDOR_SMTP = '127.0.0.1', PORTA_SMTP = %1, "
             u"EMAIL_REMETENTE = 'nfe@matriz.com.br', USUARIO_AUT_SMTP = 'nfe@matriz.com.br', "
             u"SENHA_EMAIL = '%2' WHERE CODIGO_EMPRESA = 1"_s.arg(smtp.port())
                 .arg(Senha));
        // Rows 1 to 3 all belong to entity 50. The two FA addresses are the ones the tests expect
        // to receive mail; the FI one must not appear among the recipients.
        int id = 0;
        for (const char* linha : {"'FA', 'compras@cliente.com.br'", "'FA', 'fiscal@cliente.com.br'",
                                  "'FI', 'financeiro@cliente.com.br'"})
            exec(u"INSERT INTO KORDA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
                 u"VALUES (%1, 50, %2)"_s.arg(++id)
                     .arg(QString::fromLatin1(linha)));
    }
    // Sets the company's flag whether or not its row exists: the UPDATE changes nothing when there
    // is no row, and the count of 0 then leads to the INSERT.
    void BoletoPorEmail(int valor)
    {
        exec(u"UPDATE KORDA_FIN.PARAMETROS SET ENVIAR_EMAIL_BOLETO = %1 WHERE CODIGO_EMPRESA = 1"_s.arg(
            valor));
        if (Valor(u"SELECT COUNT(*) FROM KORDA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = 1"_s) == u"0")
            exec(u"INSERT INTO KORDA_FIN.PARAMETROS (CODIGO_EMPRESA, ENVIAR_EMAIL_BOLETO) VALUES (1, %1)"_s
                     .arg(valor));
    }

    fakes::FakeSmtp smtp;
};

TEST_F(EmailNativoTest, DuasEnderecosDeFaturamentoRecebemXmlEDanfe)
{
    NotaComXml(1, u"A"_s, 12);
    QStringList log;
    NoRomaneio(
        {1},
        [&](TF_eDoc_Nativo& t) {
            t.btnReenvia->click();
            log = Log(t);
            EXPECT_TRUE(t.btnReenvia->isEnabled());
        },
        [&] {
            script.expect(u"Deseja reenviar o email da nota Fiscal eletrônica?"_s)
                .ofType(ui::mtConfirmation)
                .answer(ui::mrYes);
        });
    EXPECT_EQ(script.pending(), 0u);
    ASSERT_EQ(smtp.messages().size(), 2);
    QStringList destinos;
    // One message goes out per address, not one message with two recipients, and each carries both
    // the PDF and the XML, named after the access key.
    for (const fakes::SmtpRecord& m : smtp.messages()) {
        EXPECT_EQ(m.user, u"nfe@matriz.com.br"_s);
        EXPECT_EQ(m.from, u"nfe@matriz.com.br"_s);
        EXPECT_EQ(m.subject, u"NOTA FISCAL ELETRÔNICA : 12"_s);
        EXPECT_EQ(m.body, u"Segue em anexo o XML e o PDF da Nota Fiscal Eletrônica"_s);
        EXPECT_EQ(m.attachments, (QStringList{Chave(12) + u".pdf"_s, Chave(12) + u".xml"_s}));
        destinos << m.recipients;
    }
    EXPECT_EQ(destinos, (QStringList{u"compras@cliente.com.br"_s, u"fiscal@cliente.com.br"_s}));
    const QString enviado = u"! Nota: 12 ! Destinatário :CLIENTE DESTINO"_s;
    // The two preparation lines appear once, then three lines repeat for each address: 2 + 2 x 3 =
    // 8 entries.
    EXPECT_EQ(log, (QStringList{u"Configurando envio de email..."_s, u"Carregando parâmetros..."_s,
                                u"Enviando email..."_s, u"Recuperando retorno..."_s, enviado,
                                u"Enviando email..."_s, u"Recuperando retorno..."_s, enviado}));
    EXPECT_FALSE(log.join(u'\n').contains(Senha));
    // The files attached remain in the shell's temp folder, so the XML can be compared with the
    // stored text and the PDF checked by its header.
    QFile xml(shell.tempFolder() + u'/' + Chave(12) + u".xml"_s);
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(xml.readAll()), XmlNFe(12));
    EXPECT_TRUE(Pdf(shell.tempFolder() + u'/' + Chave(12) + u".pdf"_s));
}

TEST_F(EmailNativoTest, DigitacaoRecusadaEPerguntaDosBoletosMesmoApósNao)
{
    // Note 11 alone could be sent, but the one in situation D stops the whole run: the warning
    // names only 12 and the sink stays empty.
    NotaComXml(1, u"A"_s, 11);
    NotaComXml(2, u"D"_s, 12);
    NoRomaneio(
        {1, 2}, [](TF_eDoc_Nativo& t) { t.btnReenvia->click(); },
        [&] {
            script
                .expect(u"Para a(s) nota(s) 12 selecionada(s) não é permitido envio de email! Somente é "
                        u"permitido "
                        u"enviar e-mail de notas fiscais Autorizadas ou Canceladas! "_s)
                .ofType(ui::mtWarning);
        });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(smtp.messages().isEmpty());

    // Authorised and cancelled pass; No to the NF-e, the boleto question still comes.
    exec(u"DELETE FROM KORDA_MAT.NOTA_SAIDA"_s);
    // With note 2 now cancelled, both pass the situation check. The load list rows were deleted
    // just above because NoRomaneio inserts them again with the same sequence numbers.
    exec(u"UPDATE KORDA_NFE.NOTA_FISCAL SET SITUACAO = 'C' WHERE ID_NOTA_FISCAL = 2"_s);
    BoletoPorEmail(1);
    NoRomaneio(
        {1, 2}, [](TF_eDoc_Nativo& t) { t.btnReenvia->click(); },
        [&] {
            // The answers are scripted in the order the questions appear. Refusing the first must
            // not skip the second, which depends on the boleto flag set above.
            script.expect(u"Deseja reenviar o email da nota Fiscal eletrônica?"_s).answer(ui::mrNo);
            script.expect(u"Deseja reenviar o email dos boletos das nota Fiscal eletrônica?"_s)
                .ofType(ui::mtConfirmation)
                .answer(ui::mrYes);
            // The boleto road finds no boleto title of these invoices.
            script.expect(u"Não há boletos a serem impressos!"_s).ofType(ui::mtError);
        });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(smtp.messages().isEmpty());
}

TEST_F(EmailNativoTest, AposAutorizacaoSoAsAutorizadasEmSilencio)
{
    // Three ways to end up in the selection: note 1 is authorised only after the selection is
    // read, note 2 stays pending, and note 3 is authorised but moved to entity 51, for which no
    // address was inserted.
    NotaComXml(1, u"D"_s, 11);
    NotaComXml(2, u"P"_s, 12);
    NotaComXml(3, u"A"_s, 13);
    exec(u"UPDATE KORDA_NFE.NOTA_FISCAL SET ID_ENTIDADE_DEST = 51 WHERE ID_NOTA_FISCAL = 3"_s);
    std::unique_ptr<TF_eDoc_Nativo> t = Tela();
    LimpaClausulaIn(1);
    for (int id : {1, 2, 3})
        InsereClausulaIn(1, rtl::Variant(id));
    // Reopening makes the query pick up the ids just placed in clause 1.
    db::Query& selecao = t->nucleo().Q_NFeSelecionada();
    selecao.Close();
    selecao.Open();
    // The selection was read before the send authorised the first note.
    exec(u"UPDATE KORDA_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL = 1"_s);
    // Both calls take true here, and neither may show a dialog or write to the log. Note 1 must
    // still go out although the open selection was read while it was in situation D, so its
    // present situation has to count.
    t->verificaSelecaoReenviarEmail(selecao, true);
    t->gerenciaReenvioemails(selecao, true);
    ASSERT_EQ(smtp.messages().size(), 2) << "note 1 to both addresses; 2 pending, 3 without an address";
    EXPECT_EQ(smtp.messages().at(0).subject, u"NOTA FISCAL ELETRÔNICA : 11"_s);
    EXPECT_TRUE(Log(*t).isEmpty()) << Log(*t).join(u'\n').toStdString();
    EXPECT_TRUE(script.texts().isEmpty());
}

TEST_F(EmailNativoTest, FalhaDoServidorVaiAoLogEAsOutrasNotasSeguem)
{
    NotaComXml(1, u"A"_s, 11);
    NotaComXml(2, u"A"_s, 12);
    smtp.refuseRecipient(u"compras@cliente.com.br"_s);
    QStringList vermelho;
    NoRomaneio(
        {1, 2},
        [&](TF_eDoc_Nativo& t) {
            t.btnReenvia->click();
            vermelho = Log(t, Qt::red);
        },
        [&] { script.expect(u"Deseja reenviar o email da nota Fiscal eletrônica?"_s).answer(ui::mrYes); });
    const QString recusa =
        u"O servidor SMTP 127.0.0.1 recusou o destinatário compras@cliente.com.br: 550 5.1.1 "
        u"Mailbox unavailable"_s;
    // The same line appears once per note. The second address gets no message either, so a refusal
    // ends that note but not the run: two notes give two login attempts.
    EXPECT_EQ(vermelho, (QStringList{recusa, recusa}));
    EXPECT_TRUE(smtp.messages().isEmpty());
    EXPECT_EQ(smtp.loginAttempts().size(), 2) << "each note tried";
}

TEST_F(EmailNativoTest, ExportaCadaNotaUmaVezNaPastaEscolhida)
{
    NotaComXml(1, u"A"_s, 11);
    NotaComXml(2, u"C"_s, 12);
    NotaComXml(3, u"A"_s, 13);
    QTemporaryDir destino;
    QStringList verde;
    NoRomaneio(
        {1, 2, 3},
        [&](TF_eDoc_Nativo& t) {
            t.btnExporta->click();
            verde = Log(t, Qt::green);
            EXPECT_TRUE(t.btnExporta->isEnabled());
        },
        [&] {
            script.expect(u"Deseja realmente Exportar o XML?"_s).ofType(ui::mtConfirmation).answer(ui::mrYes);
            script.next().ofKind(ui::DialogKind::Folder).answer(ui::mrOk, destino.path());
        });
    EXPECT_EQ(script.pending(), 0u);
    // The empty green entry is part of the expected log, and the success line appears once for the
    // whole export rather than once per file.
    EXPECT_EQ(verde, (QStringList{QString(), u"Xml gerado com Sucesso no caminho: "_s + destino.path()}));
    // Sorting by name makes the comparison independent of the order of writing; a missing or extra
    // file changes the list.
    QStringList arquivos = QDir(destino.path()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(arquivos, (QStringList{Chave(11) + u".xml"_s, Chave(12) + u".xml"_s, Chave(13) + u".xml"_s}));
    QFile f(destino.filePath(Chave(12) + u".xml"_s));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), XmlNFe(12));

    // The folder dialog cancelled: nothing written, the buttons back.
    exec(u"DELETE FROM KORDA_MAT.NOTA_SAIDA"_s);
    // This second run offers no path: the folder dialog is answered with cancel after the export
    // itself was confirmed. The buttons must be usable again on this early way out too, not only
    // after a finished export.
    QTemporaryDir outra;
    NoRomaneio(
        {1},
        [&](TF_eDoc_Nativo& t) {
            t.btnExporta->click();
            EXPECT_TRUE(t.btnExporta->isEnabled());
            EXPECT_TRUE(t.btnImprime->isEnabled());
        },
        [&] {
            script.expect(u"Deseja realmente Exportar o XML?"_s).answer(ui::mrYes);
            script.next().ofKind(ui::DialogKind::Folder).answer(ui::mrCancel);
        });
    EXPECT_TRUE(QDir(outra.path()).isEmpty());
    EXPECT_EQ(script.pending(), 0u);
}

} // namespace
