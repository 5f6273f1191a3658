/*
 * Checks the two texts people read about a monitored trip: the XML copy that GeraXMLMonitoramento
 * builds from a request or a reply, and the log lines that ExibeLogMonitoramento appends to a
 * QTextEdit. The copy tests fill a structure in memory and look for fragments of the returned
 * text, line breaks and indentation included, so a change of layout fails them as surely as a
 * change of value. The log test reads text, colour and weight back from the document's blocks.
 */
#include "tests/integration_card/PrintQt.h"

#include "module/integration/SiviraFullWebService.h"
#include "module/integration/U_ViagemMonitoramento.h"

#include <QApplication>
#include <QTextBlock>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace sivirafull;

// The copy for people: every member, local time, FloatToStr with ".",
// True/False, empty elements for what holds no value; the password never.
TEST(CopiaViagemTest, TheRequestCopyListsEveryMemberReadably)
{
    Viagem v;
    v.Identificador = QStringLiteral("8701");
    // Built in UTC on purpose: the copy must show local time, and the expected text below goes
    // through the same toLocalTime(), so the test holds in whatever zone the machine has.
    const QDateTime inicio(QDate(2026, 5, 5), QTime(8, 0), Qt::UTC);
    v.EstimativaInicio = inicio;
    // The copy drops the trailing zero, so 1234.60 is expected as 1234.6 further down, although
    // the decimal keeps its text as given.
    v.Valor = net::SoapDecimal::fromText(QStringLiteral("1234.60"));
    v.Entregas.resize(1);
    v.Entregas[0].Sequencia = 3;
    v.Entregas[0].NotasFiscais.resize(1);
    v.Entregas[0].NotasFiscais[0].Itens.resize(1);
    v.Entregas[0].NotasFiscais[0].Itens[0].Sequencia = 255;

    const QString copia =
        GeraXMLMonitoramento(v, QStringLiteral("ravex-user"), TServico::ImportarViagem, false, u"urn:ns"_qs);
    const QString local = inicio.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    EXPECT_TRUE(copia.startsWith(u"<?xml version=\"1.0\" encoding=\"utf-8\"?>")) << copia.toStdString();
    EXPECT_TRUE(copia.contains(u"<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                               u"xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                               u"xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"));
    // EstimativaFim was never assigned and still has its empty element; the copy leaves no member
    // out, unlike the message on the wire.
    EXPECT_TRUE(copia.contains(u"<ImportarViagem xmlns=\"urn:ns\">\n      <Login>ravex-user</Login>\n      "
                               u"<Senha />\n      <Viagem>\n        <Identificador>8701</Identificador>\n"
                               u"        <EstimativaInicio>" +
                               local + u"</EstimativaInicio>\n        <EstimativaFim />"))
        << copia.toStdString();
    EXPECT_TRUE(copia.contains(u"<Valor>1234.6</Valor>"));
    EXPECT_TRUE(copia.contains(u"<CNPJUnidade />"));
    EXPECT_TRUE(copia.contains(u"<PossuiOrdemEspecial>False</PossuiOrdemEspecial>"));
    EXPECT_TRUE(copia.contains(u"<InicioCarregamento />"));
    EXPECT_TRUE(copia.contains(u"<Entregas>\n          <Entrega>\n            <Sequencia>3</Sequencia>"));
    EXPECT_TRUE(copia.contains(u"<Item>\n                    <Sequencia>255</Sequencia>"))
        << copia.toStdString();
}

TEST(CopiaViagemTest, TheReplyCopyNamesTheReplyAfterTheOperation)
{
    Retorno2 r;
    r.Id = 0;
    r.Mensagem = QStringLiteral("Viagem não encontrada");
    const QString copia = GeraXMLMonitoramento(r, QString(), TServico::CancelarViagem, true, u"urn:ns"_qs);
    // The operation's name with "Response" appears twice, once as the wrapper with the namespace
    // and once as the result inside it. Identificador was never assigned, so it closes as an empty
    // element.
    EXPECT_TRUE(copia.contains(u"<CancelarViagemResponse xmlns=\"urn:ns\">\n      <CancelarViagemResponse>\n"
                               u"        <Id>0</Id>\n        <Mensagem>Viagem não encontrada</Mensagem>\n"
                               u"        <Identificador />\n      </CancelarViagemResponse>"))
        << copia.toStdString();
    EXPECT_FALSE(copia.contains(u"Login"));
}

// Each line in its colour, bold unless black.
TEST(ExibeLogMonitoramentoTest, LinesTakeTheirColourAndWeight)
{
    // QTextEdit is a widget, so a QApplication must exist before this test runs.
    QTextEdit log;
    ExibeLogMonitoramento(log, QStringLiteral("Iniciando o envio do XML da Viagem... Romaneio: 8701"),
                          ui::clBlack);
    ExibeLogMonitoramento(log, QStringLiteral("Envio do XML Concluído!"), ui::clGreen);
    ExibeLogMonitoramento(log, QStringLiteral("Erro: "), ui::clRed);

    // The blocks are joined by line breaks with none at the end: three calls make exactly three
    // blocks, with no empty one before or after.
    EXPECT_EQ(log.toPlainText(),
              u"Iniciando o envio do XML da Viagem... Romaneio: 8701\nEnvio do XML Concluído!\nErro: ");
    struct Linha {
        QColor cor;
        bool negrito;
    };
    const Linha esperadas[] = {
        {QColor(0, 0, 0), false}, {QColor(0, 128, 0), true}, {QColor(255, 0, 0), true}};
    QTextBlock bloco = log.document()->firstBlock();
    for (const Linha& l : esperadas) {
        ASSERT_TRUE(bloco.isValid());
        // Only the first fragment of the block is looked at, which is enough while a line is
        // written in a single format.
        const QTextCharFormat f = bloco.begin().fragment().charFormat();
        EXPECT_EQ(f.foreground().color(), l.cor) << bloco.text().toStdString();
        EXPECT_EQ(f.fontWeight() >= QFont::Bold, l.negrito) << bloco.text().toStdString();
        bloco = bloco.next();
    }
}
