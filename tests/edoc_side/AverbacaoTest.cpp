/*
 * Exercises the endorsement of a CT-e with an insurer's web service, from the database rows to the
 * fields read out of the reply. The setup points the default service address at a fake insurer and
 * seeds two insurers and one CT-e, and each test then adds the insurance rows it needs. AverbaCTe
 * picks the insurer and the XML from those rows, posts a SOAP call and returns the parsed answer.
 * LeDadosAverbacao and LeRetornoAverbacao are also called on their own, to check the row selection
 * and the parsing apart from the network.
 */
#include "EdocSideFixture.h"

#include "fakes/insurer/FakeInsurer.h"
#include "module/fiscal_docs/U_AverbacaoCTe.h"

namespace {

// The protocol number starts with a zero, so a reader that turned it into a number would return
// 612345 and fail the comparison.
const QString averbado = QStringLiteral(
    "<Retorno><AVERBADO><NUMDOC>123</NUMDOC><SERIEDOC>1</SERIEDOC><FILIALDOC>2</FILIALDOC>"
    "<CNPJEMISSOR>11222333000181</CNPJEMISSOR><PROTOCOLO><DATA>2024-05-10</DATA><HORA>14:32:11</HORA>"
    "<PROTOCOLONUMERO>0612345</PROTOCOLONUMERO></PROTOCOLO></AVERBADO></Retorno>");

class AverbacaoTest : public EdocSideTest {
protected:
    void SetUp() override
    {
        EdocSideTest::SetUp();
        // The default address outlives the test object, so it must name this test's fake before
        // AverbaCTe runs and is cleared again in TearDown.
        DefineEnderecoPadraoAverbacao(seguradora.baseUrl());
        // Insurer 1 has the web service on and a full login. Insurer 2 below has it off and no
        // login, which gives the case where a row is found but nothing may be sent.
        exec(QStringLiteral(
            "INSERT INTO KORDA_FIS.SEGURADORA (ID_SEGURADORA, NOME, UTILIZA_WEB_SERVICE, CODIGO_ATM, "
            "USUARIO_WEB_SERVICE, SENHA_WEB_SERVICE) VALUES (1, 'ATM', 1, '777', 'usr', 'pw')"));
        exec(QStringLiteral("INSERT INTO KORDA_FIS.SEGURADORA (ID_SEGURADORA, NOME, UTILIZA_WEB_SERVICE) "
                            "VALUES (2, 'PAPEL', 0)"));
        // The cancellation XML is NULL on purpose: the cancellation test relies on it to show that
        // an empty document is still sent.
        exec(QStringLiteral(
            "INSERT INTO KORDA_FIS.CTE (ID_CTE, CODIGO_EMPRESA, SITUACAO, TIPO_CTE, ARQUIVO_CTE, "
            "XML_CANCELAMENTO) VALUES (10, 1, 'A', 0, '<CTe>autorizado</CTe>', NULL)"));
    }
    void TearDown() override
    {
        // Without this reset a later test would inherit the address of a fake that no longer
        // exists.
        DefineEnderecoPadraoAverbacao(QString());
        EdocSideTest::TearDown();
    }
    // Links a CT-e to an insurer. An empty situacao is written as an unquoted NULL, and other
    // values are put between quotes as they are, so they must not contain a quote themselves. The
    // parameter seguradora hides the fake of the same name inside this method.
    void Seguro(int id, int cte, int seguradora, int responsavel, const QString& situacao = QString())
    {
        exec(QStringLiteral("INSERT INTO KORDA_FIS.CTE_SEGURO (ID_CTE_SEGURO, ID_CTE, ID_SEGURADORA, "
                            "RESPONSAVEL_SEGURO, SITUACAO_AVERBACAO) VALUES (%1, %2, %3, %4, %5)")
                 .arg(id)
                 .arg(cte)
                 .arg(seguradora)
                 .arg(responsavel)
                 .arg(situacao.isEmpty() ? QStringLiteral("NULL") : u'\'' + situacao + u'\''));
    }
    fakes::FakeInsurer seguradora;
};

// Both insurance rows qualify by responsavel 4, and the login that reaches the service is that of
// insurer 1, from the row with the lower id.
TEST_F(AverbacaoTest, EndorsesTheXmlWithTheFirstInsurersLogin)
{
    Seguro(1, 10, 1, 4);
    Seguro(2, 10, 2, 4);
    seguradora.answer(averbado);

    // The first argument chooses the document: 0 sends ARQUIVO_CTE, 1 sends XML_CANCELAMENTO.
    const TXMLAverbacao r = AverbaCTe(0, 10);

    // This has to be an ASSERT, because the next line indexes the list and must not run when it is
    // empty.
    ASSERT_EQ(seguradora.calls().size(), 1);
    const fakes::FakeInsurer::Call& c = seguradora.calls()[0];
    // The double quotes are part of the SOAPAction header value.
    EXPECT_EQ(c.soapAction, "\"urn:ATMWebSvr#averbaCTe20\"");
    EXPECT_EQ(c.operation, u"averbaCTe20");
    // Comparing lists of pairs also fixes the order of the arguments, not just their values.
    EXPECT_EQ(c.arguments, (QList<QPair<QString, QString>>{
                               {QStringLiteral("usuario"), QStringLiteral("usr")},
                               {QStringLiteral("senha"), QStringLiteral("pw")},
                               {QStringLiteral("codatm"), QStringLiteral("777")},
                               {QStringLiteral("xmlCTe"), QStringLiteral("<CTe>autorizado</CTe>")}}));
    EXPECT_EQ(r.tipoRetorno, TTipoRetorno::trAverbado);
    EXPECT_EQ(r.XML, averbado);
    EXPECT_EQ(r.NumDoc, u"123");
    EXPECT_EQ(r.SerieDoc, u"1");
    EXPECT_EQ(r.FilialDoc, u"2");
    EXPECT_EQ(r.CNPJEmissor, u"11222333000181");
    EXPECT_EQ(r.DataAverbacao, u"2024-05-10");
    EXPECT_EQ(r.HoraAverbacao, u"14:32:11");
    EXPECT_EQ(r.ProtocoloAverbacao, u"0612345");
}

TEST_F(AverbacaoTest, CancellationSendsTheCancellationXmlEvenWhenEmpty)
{
    Seguro(1, 10, 1, 4);
    seguradora.answer(averbado);
    AverbaCTe(1, 10);
    ASSERT_EQ(seguradora.calls().size(), 1);
    EXPECT_EQ(seguradora.calls()[0].argument(QStringLiteral("xmlCTe")), u"");
    // The record's tipoRetorno is trAverbado although no call was made, so this value alone does
    // not show that the insurer answered.
    EXPECT_EQ(AverbaCTe(2, 10).tipoRetorno, TTipoRetorno::trAverbado); // any other kind: an empty record
    EXPECT_EQ(seguradora.calls().size(), 1);
}

// LeDadosAverbacao reports -1 when no insurance row qualifies and 0 when one was read. AverbaCTe
// turns these into two different results, and in both situations the insurer is not contacted.
TEST_F(AverbacaoTest, WithoutAnEndorsableInsurerNothingIsSent)
{
    struct Caso {
        int responsavel;
        QString situacao;
        int seguradora;
        int retorno;
        TTipoRetorno tipo;
    };
    // Row 1 fails on responsavel 3 and row 2 on status C, so both give -1. Row 3 has responsavel 4
    // and status P and is accepted with 0, but its insurer 2 does not use the web service.
    const Caso casos[] = {
        {3, {}, 1, -1, TTipoRetorno::trNaoPossuiSeguradora},
        {4, QStringLiteral("C"), 1, -1, TTipoRetorno::trNaoPossuiSeguradora},
        {4, QStringLiteral("P"), 2, 0, TTipoRetorno::trNaoUtilizaWebService},
    };
    int id = 1;
    for (const Caso& c : casos) {
        // Earlier rows must go first, or a case could be answered by the row of the case before
        // it.
        exec(QStringLiteral("DELETE FROM KORDA_FIS.CTE_SEGURO"));
        Seguro(id++, 10, c.seguradora, c.responsavel, c.situacao);
        EXPECT_EQ(LeDadosAverbacao(10).retorno, c.retorno);
        EXPECT_EQ(AverbaCTe(0, 10).tipoRetorno, c.tipo);
    }
    // A CT-e with no insurance row at all gives the same -1, with the web service flag off and no
    // XML loaded.
    exec(QStringLiteral("DELETE FROM KORDA_FIS.CTE_SEGURO"));
    const TEnvioAverbacao vazio = LeDadosAverbacao(10);
    EXPECT_EQ(vazio.retorno, -1);
    EXPECT_FALSE(vazio.utilizaWebService);
    EXPECT_TRUE(vazio.xmlCte.isEmpty());
    EXPECT_TRUE(seguradora.calls().isEmpty());
}

// Feeds reply texts straight to the parser, so no insurer call or insurance row is involved.
TEST_F(AverbacaoTest, AnswersAreClassifiedAndRead)
{
    // An ERRO group is not always a failure: code 001, already endorsed, counts as trAverbado, and
    // the protocol is taken from inside ERRODETALHE. The code stays in CodigoErro.
    const TXMLAverbacao jaAverbado = LeRetornoAverbacao(QStringLiteral(
        "<Retorno><ERRO><NUMDOC>9</NUMDOC><ERRODETALHE><CODIGO>001</CODIGO><DESCCOMPLETA>Documento ja "
        "averbado"
        "</DESCCOMPLETA><PROTOCOLO><DATA>2024-01-02</DATA><HORA>10:00:00</HORA><PROTOCOLONUMERO>P-001"
        "</PROTOCOLONUMERO></PROTOCOLO></ERRODETALHE></ERRO></Retorno>"));
    EXPECT_EQ(jaAverbado.tipoRetorno, TTipoRetorno::trAverbado);
    EXPECT_EQ(jaAverbado.ProtocoloAverbacao, u"P-001");
    EXPECT_EQ(jaAverbado.DataAverbacao, u"2024-01-02");
    EXPECT_EQ(jaAverbado.CodigoErro, u"001");
    EXPECT_EQ(jaAverbado.NumDoc, u"9");

    // With code 905 the same group is a real error. Its protocol X is then left out of the record,
    // so a filled ProtocoloAverbacao goes with an accepted document.
    const TXMLAverbacao erro = LeRetornoAverbacao(QStringLiteral(
        "<Retorno><ERRO><NUMDOC>9</NUMDOC><ERRODETALHE><CODIGO>905</CODIGO><VALORENVIADO>10</VALORENVIADO>"
        "<VALORESPERADO>20</VALORESPERADO><LIMITE>5</LIMITE><DESCCOMPLETA>Valor acima do "
        "limite</DESCCOMPLETA>"
        "<PROTOCOLO><PROTOCOLONUMERO>X</PROTOCOLONUMERO></PROTOCOLO></ERRODETALHE></ERRO></Retorno>"));
    EXPECT_EQ(erro.tipoRetorno, TTipoRetorno::trErroAverbacao);
    EXPECT_EQ(erro.CodigoErro, u"905");
    EXPECT_EQ(erro.ValorEnviado, u"10");
    EXPECT_EQ(erro.ValorEsperado, u"20");
    EXPECT_EQ(erro.Limite, u"5");
    EXPECT_EQ(erro.DescCompletaErro, u"Valor acima do limite");
    EXPECT_TRUE(erro.ProtocoloAverbacao.isEmpty());

    // Lower-case "<teste>" is a test answer, but its group is not found by that name.
    const TXMLAverbacao teste =
        LeRetornoAverbacao(QStringLiteral("<Retorno><teste><NUMDOC>5</NUMDOC></teste></Retorno>"));
    EXPECT_EQ(teste.tipoRetorno, TTipoRetorno::trTeste);
    EXPECT_TRUE(teste.NumDoc.isEmpty());
    EXPECT_EQ(teste.XML, u"<Retorno><teste><NUMDOC>5</NUMDOC></teste></Retorno>");
}

TEST_F(AverbacaoTest, ServiceAddressAndFaults)
{
    // Undoes the address set in SetUp, so that the built-in default is what gets compared.
    DefineEnderecoPadraoAverbacao(QString());
    // The variable is removed so that a value set on the machine running the tests cannot change
    // the expected address.
    qunsetenv("KORDA_AVERBACAO_URL");
    EXPECT_EQ(ObtemServicoAverbacao(false)->transporte().endpoint().toString(),
              EnderecoPadraoAverbacao() + QStringLiteral("/index.soap"));
    // An address passed by the caller is used exactly as given, without /index.soap being added.
    EXPECT_EQ(ObtemServicoAverbacao(false, QStringLiteral("http://outro:81/x.soap"))
                  ->transporte()
                  .endpoint()
                  .toString(),
              u"http://outro:81/x.soap");

    // The fake must be the default again before AverbaCTe is called, since the address was cleared
    // above.
    DefineEnderecoPadraoAverbacao(seguradora.baseUrl());
    Seguro(1, 10, 1, 4);
    seguradora.fault(QStringLiteral("Usuario ou senha invalidos"));
    // The text stays empty if nothing is thrown, so a missing exception fails the comparison as
    // well.
    QString mensagem;
    try {
        AverbaCTe(0, 10);
    } catch (const std::exception& e) {
        mensagem = QString::fromUtf8(e.what());
    }
    EXPECT_EQ(mensagem, u"Usuario ou senha invalidos");
}

} // namespace
