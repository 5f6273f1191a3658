/*
 * Follows the sending of manifest 900 from the parameter checks to the stored result. script sets
 * the answer the library will give, envia runs the sending and returns an empty text or the error,
 * and chamadas and chamada tell how often the library was called and with which arguments. The
 * answer's wording decides the outcome: success marks the manifest sent, while a failure makes it
 * pending and queues a notice. The last cases check the loading of the library and the coloured
 * log on their own.
 */
#include "SafeTraceFixture.h"

#include "module/integration/WSIntegracaoSafeTrace.h"

#include "platform/ui/Dialogs.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

using SafeTraceEnvioTest = SafeTraceTest;

TEST_F(SafeTraceEnvioTest, WithoutIntegrationNothingHappens)
{
    // The password is removed as well, to show that the integration switch is looked at first:
    // with it off, no missing parameter is reported.
    exec("UPDATE KORDA_VEN.PARAMETROS SET INTEGRA_SAFE_TRACE = 0, SENHA_SAFE_TRACE = NULL");
    EXPECT_EQ(envia(), u"");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KORDA_VEN.SAFETRACE"), u"0");
    EXPECT_EQ(chamadas(), 0);
}

TEST_F(SafeTraceEnvioTest, MissingParametersAreRefusedInOrderWithoutEffects)
{
    const QList<QPair<const char*, QString>> casos = {
        {"URL_SAFE_TRACE", QStringLiteral("URL do webservice não está parametrizado!")},
        {"USUARIO_SAFE_TRACE", QStringLiteral("O Usuário do webservice não está parametrizado!")},
        {"SENHA_SAFE_TRACE", QStringLiteral("A Senha do webservice não está parametrizado!")},
        {"DESTINATARIO_SAFE_TRACE",
         QStringLiteral("O email do destinatário de Notificação em caso de falha de envio/estrutura não está "
                        "parametrizado!")},
    };
    for (const auto& [coluna, mensagem] : casos) {
        // Two blanks must count as missing, just like an empty column.
        exec(QStringLiteral("UPDATE KORDA_VEN.PARAMETROS SET %1 = '  '").arg(QString::fromUtf8(coluna)));
        EXPECT_EQ(envia(), mensagem);
        // Filling the column again lets the next pass fail on its own parameter and not on this
        // one.
        exec(QStringLiteral("UPDATE KORDA_VEN.PARAMETROS SET %1 = 'x'").arg(QString::fromUtf8(coluna)));
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KORDA_VEN.SAFETRACE"), u"0");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KORDA.NOTIFICACAO"), u"0");
    EXPECT_EQ(chamadas(), 0);
}

TEST_F(SafeTraceEnvioTest, AnAcceptedSendingMarksTheManifestSent)
{
    script("Recebido com sucesso");
    EXPECT_EQ(envia(), u"");
    ASSERT_EQ(chamadas(), 1); // order 13 is enrolled through its head office only
    // The library receives the address, the XML, the user and the password, in this order.
    EXPECT_STREQ(chamada(0, 0), "https://safetrace.example/ws");
    EXPECT_STREQ(chamada(0, 2), "frigo");
    EXPECT_STREQ(chamada(0, 3), "senha-st");
    const QString xmlPedido =
        scalar("SELECT XML_REMESSA FROM KORDA_VEN.SAFETRACE_PEDIDO WHERE SEQUENCIAL_PEDIDO = 12");
    EXPECT_EQ(QByteArray(chamada(0, 1)), xmlPedido.toLatin1()); // sent in the declared ISO-8859-1
    // The literal is split after \xED because the next letter, f, is a hexadecimal digit and would
    // otherwise be read as part of the escape.
    EXPECT_TRUE(QByteArray(chamada(0, 1))
                    .contains("Frigor\xED"
                              "fico Korda"));
    EXPECT_EQ(scalar("SELECT SITUACAO || ' ' || USUARIO_ENVIO || ' ' || NVL2(DATA_ENVIO, 'D', '-')"
                     " FROM KORDA_VEN.SAFETRACE WHERE SEQUENCIAL_ROMANEIO = 900"),
              u"E DEMO D");
    // The texts of both orders are stored, although only order 12 was sent.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KORDA_VEN.SAFETRACE_PEDIDO"), u"2");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KORDA.NOTIFICACAO"), u"0");
}

TEST_F(SafeTraceEnvioTest, NothingSentLeavesTheManifestUnsent)
{
    // Leaves only order 13, which is stored but not sent. The sending then ends without an error,
    // yet date and user stay empty because no call was made.
    exec("DELETE FROM KORDA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 12");
    EXPECT_EQ(envia(), u"");
    EXPECT_EQ(chamadas(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KORDA_VEN.SAFETRACE_PEDIDO WHERE XML_REMESSA IS NOT NULL"), u"1");
    EXPECT_EQ(scalar("SELECT NVL2(DATA_ENVIO, 'D', '-') || NVL(USUARIO_ENVIO, '-') FROM KORDA_VEN.SAFETRACE"),
              u"--");
}

TEST_F(SafeTraceEnvioTest, AFailureAnswerMakesTheManifestPendingAndQueuesTheNotice)
{
    // Gives order 13 a customer of its own that would be sent, so the single call counted below
    // shows that the loop stops at the first failure and not that there was nothing more to send.
    exec("UPDATE KORDA_VEN.PEDIDO SET CODIGO_CLIENTE = 10 WHERE SEQUENCIAL_PEDIDO = 13");
    // The word "falha" anywhere in the answer marks a failure, in small letters or capitals, as
    // the cases below show.
    script("Houve falha na estrutura");
    EXPECT_EQ(envia(), u"Falha no envio do XML. Erro: Houve falha na estrutura Pedido: 12");
    EXPECT_EQ(chamadas(), 1); // order 13 is not sent after the failure
    EXPECT_EQ(scalar("SELECT SITUACAO || NVL2(DATA_ENVIO, 'D', '-') FROM KORDA_VEN.SAFETRACE"), u"P-");
    EXPECT_EQ(
        scalar("SELECT XML_REMESSA FROM KORDA_VEN.SAFETRACE_PEDIDO WHERE SEQUENCIAL_PEDIDO = 12").isEmpty(),
        false);
    // CHAVE holds the ID of the SAFETRACE row, not the manifest number 900. The message carries
    // the library's answer alone; the order number is added only to the text returned to the
    // caller.
    EXPECT_EQ(
        scalar("SELECT TIPO || '|' || TABELA || '|' || CHAVE || '|' || REMETENTE || '|' || DESTINATARIO"
               " || '|' || ASSUNTO || '|' || MENSAGEM || '|' || ENVIADO || '|' || CODIGO_EMPRESA || '|' ||"
               " ID_PROCESSO_NOTIFICACAO || '|' || USUARIO_CRIACAO || '|' ||"
               " NVL2(DATA_CRIACAO, 'D', '-') FROM KORDA.NOTIFICACAO"),
        QStringLiteral("E|KORDA_VEN.SAFETRACE|%1|erp@frigo.com.br|qualidade@frigo.com.br|Falha Safe Trace|"
                       "Romaneio 900: Houve falha na estrutura|0|1|2|DEMO|D")
            .arg(scalar("SELECT ID_SAFETRACE FROM KORDA_VEN.SAFETRACE")));
}

TEST_F(SafeTraceEnvioTest, WithoutTemplateTheNoticeHasTheDefaultTexts)
{
    // Without the template, subject and message fall back to fixed texts, the process becomes 0
    // and the sender stays empty.
    exec("UPDATE KORDA_VEN.PARAMETROS SET ID_AUTO_TEXTO_SAFE_TRACE = NULL");
    script("FALHA: servico fora");
    EXPECT_EQ(envia(), u"Falha no envio do XML. Erro: FALHA: servico fora Pedido: 12");
    EXPECT_EQ(
        scalar("SELECT ASSUNTO || '|' || MENSAGEM || '|' || ID_PROCESSO_NOTIFICACAO || '|' ||"
               " NVL(REMETENTE, '-') FROM KORDA.NOTIFICACAO"),
        u"Falha envio/estrutura Integração Safe Trace|Falha ao enviar o XML de Integração Safe Trace para o "
        u"romanenio 900.FALHA: servico fora|0|-");
}

TEST_F(SafeTraceEnvioTest, TheNoticeSurvivesTheCallersRollback)
{
    script("falha");
    // The caller's transaction is open during the sending. Its rollback takes the manifest rows
    // away, but the notice must remain, so it cannot be written as part of that work.
    modulo().StartTransaction();
    const QString erro = envia();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KORDA.NOTIFICACAO"), u"0"); // queued beside the open work
    modulo().Rollback();
    EXPECT_EQ(erro, u"Falha no envio do XML. Erro: falha Pedido: 12");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KORDA_VEN.SAFETRACE"), u"0");
    EXPECT_EQ(scalar("SELECT MENSAGEM FROM KORDA.NOTIFICACAO"), u"Romaneio 900: falha");
}

TEST_F(SafeTraceEnvioTest, AMissingLibraryIsReported)
{
    // Points to a folder that does not hold the library. The manifest still becomes pending and a
    // notice is queued, but with nothing after "Romaneio 900: ", as no answer ever came.
    envio.PastaAplicacao = pasta.filePath(QStringLiteral("vazia"));
    EXPECT_EQ(envia(), u"Falha no envio do XML. Erro: DLLSafeTrace não localizada na raiz da aplicação! Por "
                       u"favor verifique.");
    EXPECT_EQ(scalar("SELECT SITUACAO FROM KORDA_VEN.SAFETRACE"), u"P");
    EXPECT_EQ(scalar("SELECT MENSAGEM FROM KORDA.NOTIFICACAO"), u"Romaneio 900: ");
}

TEST_F(SafeTraceEnvioTest, AFileThatIsNoLibraryFailsWithTheLoadError)
{
    // Uses its own sender, so the shared one keeps its folder. PastaAplicacao must be set before
    // ArquivoBiblioteca is asked, since the path is built from it.
    TEnvioSafeTrace outro;
    outro.PastaAplicacao = pasta.filePath(QStringLiteral("sub"));
    ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral("sub")));
    QFile texto(outro.ArquivoBiblioteca());
    ASSERT_TRUE(texto.open(QIODevice::WriteOnly));
    // The file exists, so the "não localizada" check is passed and the loader itself has to fail,
    // with an error that names the file.
    texto.write("isto nao e uma biblioteca");
    texto.close();
    QString erro;
    try {
        outro.EnvioXMLDll(QStringLiteral("u"), QStringLiteral("<x/>"), QStringLiteral("a"),
                          QStringLiteral("b"));
    } catch (const std::exception& e) {
        erro = QString::fromStdString(e.what());
    }
    EXPECT_TRUE(erro.contains(u"DLLSafeTrace.so")) << erro.toStdString();
    EXPECT_FALSE(erro.contains(u"não localizada"));
    EXPECT_EQ(chamadas(), 0);
}

TEST_F(SafeTraceEnvioTest, TheLogLineTakesItsColour)
{
    QTextEdit log;
    ExibeLogSafeTrace(&log, QStringLiteral("Iniciando o envio do XML da Safe Trace... Romaneio: 900"),
                      Qt::black);
    ExibeLogSafeTrace(&log, QStringLiteral("Envio do XML Concluído!"), QColor(Qt::darkGreen));
    EXPECT_EQ(log.toPlainText(),
              u"Iniciando o envio do XML da Safe Trace... Romaneio: 900\nEnvio do XML Concluído!");
    // Blocks count from 0, so this is the second line. At the end of a block charFormat describes
    // the character before the cursor, here the last one of the line.
    QTextCursor c(log.document()->findBlockByNumber(1));
    c.movePosition(QTextCursor::EndOfBlock);
    EXPECT_EQ(c.charFormat().foreground().color(), QColor(Qt::darkGreen));
    // The green line is also bold while the black one keeps normal weight, and the format of one
    // line must not spill over into the other.
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
    QTextCursor p(log.document()->findBlockByNumber(0));
    p.movePosition(QTextCursor::EndOfBlock);
    EXPECT_EQ(p.charFormat().fontWeight(), QFont::Normal);
}
