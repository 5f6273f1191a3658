#include "CTeNativoFixture.h"

#include "module/fiscal_docs/U_eDoc_Modos.h"

namespace {

using fakes::FakeSefaz;
using Script = ui::testing::DialogScript;

TEST_F(CTeNativoTest, EnviaPelaAbaAutorizaComProtocoloEXmlDoTomador)
{
    CTe(10, 801, QStringLiteral("D"));
    NaAbaCTe({10}, [](TF_eDoc_Nativo& t) {
        EXPECT_TRUE(t.btnEnvia->isEnabled()) << t.btnEnvia->toolTip().toStdString();
        t.btnEnvia->click();
    });
    const QString chave = ChaveCTe(801);
    EXPECT_EQ(Campo(QStringLiteral("SITUACAO"), 10), u"A");
    EXPECT_EQ(Campo(QStringLiteral("NUMERO_PROTOCOLO"), 10), u"141260000077001");
    EXPECT_EQ(Campo(QStringLiteral("TO_CHAR(DATA_AUTORIZACAO, 'DD/MM/YYYY HH24:MI:SS')"), 10),
              u"10/12/2026 14:32:11");
    EXPECT_EQ(Campo(QStringLiteral("FORMA_EMISSAO"), 10), u"1");
    EXPECT_EQ(Campo(QStringLiteral("USUARIO_TRANSMISSAO"), 10), u"DEMO");
    EXPECT_EQ(Campo(QStringLiteral("SUBSTR(ARQUIVO_TX2, 1, 10)"), 10), u"incluirCTe");
    const QString xml = ArquivoTomador(chave);
    ASSERT_FALSE(xml.isEmpty());
    EXPECT_TRUE(xml.contains(u"<cteProc")) << xml.left(200).toStdString();
    EXPECT_EQ(Campo(QStringLiteral("ARQUIVO_CTE"), 10), xml);

    // The text went through conversion, signing and the synchronous send.
    const FakeSefaz::Request* envio = Pedido(FakeSefaz::CteAuthorization);
    ASSERT_NE(envio, nullptr);
    EXPECT_TRUE(envio->body.contains(QStringLiteral(" Id=\"CTe") + chave + u'"'));
    EXPECT_TRUE(envio->body.contains(u"<CFOP>5353</CFOP>"));
    EXPECT_TRUE(envio->body.contains(u"<SignatureValue>"));
    EXPECT_EQ(envio->attribute(QStringLiteral("modo")), u"NORMAL");

    EXPECT_EQ(Log(), (QStringList{QStringLiteral("CTe 801 enviado a SEFAZ."),
                                  QStringLiteral("CTe 801 aguardando retorno da SEFAZ"),
                                  QStringLiteral("CTe: 000000801 : Resultado: 100  Autorizado o uso do CT-e"),
                                  QString(), QString()}))
        << Log().join(u" | ").toStdString();
    EXPECT_EQ(Log(Qt::green),
              QStringList{QStringLiteral("CTe: 000000801 : Resultado: 100  Autorizado o uso do CT-e")});
    // The endorsement followed, on the CT-e sent.
    EXPECT_EQ(averbacoes, QStringList{QStringLiteral("0 10")});
}

TEST_F(CTeNativoTest, EnvioAchaCadaCTePeloIdEntreSeriesDeMesmoNumero)
{
    CTe(10, 801, QStringLiteral("D"), 1);
    CTe(11, 801, QStringLiteral("A"), 2);
    exec(QStringLiteral("UPDATE KORDA_FIS.CTE SET NUMERO_PROTOCOLO = '999' WHERE ID_CTE = 11"));
    NaAbaCTe({10, 11}, [](TF_eDoc_Nativo& t) {
        db::Query& lista = t.nucleo().Q_Cte();
        ASSERT_TRUE(lista.Locate(QStringLiteral("ID_CTE"), {rtl::Variant(11)}));
        lista.Edit();
        lista.FieldByName(QStringLiteral("SEL")).SetValue(rtl::Variant(0));
        lista.Post();
        t.btnEnvia->click();
    });
    EXPECT_EQ(sefaz.count(FakeSefaz::CteAuthorization), 1);
    const FakeSefaz::Request* envio = Pedido(FakeSefaz::CteAuthorization);
    ASSERT_NE(envio, nullptr);
    EXPECT_TRUE(envio->body.contains(ChaveCTe(801, 1)));
    EXPECT_EQ(Campo(QStringLiteral("SITUACAO"), 10), u"A");
    EXPECT_EQ(Campo(QStringLiteral("NUMERO_PROTOCOLO"), 11), u"999");
}

TEST_F(CTeNativoTest, RespostaDeOutraChaveGravaASituacaoSemXml)
{
    CTe(10, 801, QStringLiteral("D"));
    const QString outra = ChaveCTe(999);
    sefaz.answer(
        FakeSefaz::CteAuthorization,
        FakeSefaz::Answer::raw(QStringLiteral("<retCTe><cStat>100</cStat><xMotivo>Autorizado o uso do "
                                              "CT-e</xMotivo><protCTe><infProt><chCTe>") +
                               outra +
                               QStringLiteral("</chCTe><dhRecbto>2026-12-10T10:00:00-03:00</dhRecbto>"
                                              "<nProt>141260000000555</nProt><cStat>100</cStat>"
                                              "</infProt></protCTe></retCTe>")));
    NaAbaCTe({10}, [](TF_eDoc_Nativo& t) { t.btnEnvia->click(); });
    EXPECT_EQ(Campo(QStringLiteral("SITUACAO"), 10), u"A");
    EXPECT_EQ(Campo(QStringLiteral("NUMERO_PROTOCOLO"), 10), u"141260000000555");
    EXPECT_EQ(Campo(QStringLiteral("NVL(ARQUIVO_CTE, 'nenhum')"), 10), u"nenhum");
}

TEST_F(CTeNativoTest, RecusasDaSelecaoNaoEnviamNada)
{
    CTe(10, 801, QStringLiteral("D"));
    CTe(11, 802, QStringLiteral("P"));
    NaAbaCTe({10, 11}, [](TF_eDoc_Nativo& t, Script& script) {
        script
            .expect(
                QStringLiteral("Atenção! Somente é permitido enviar CTe fechado e em Digitação!\rUtilize o "
                               "botão resolver caso tenha CTe em Processamento."))
            .ofType(ui::mtWarning);
        t.btnEnvia->click();
    });
    EXPECT_EQ(Campo(QStringLiteral("SITUACAO"), 10), u"D");

    // FS-DA without a reason.
    exec(QStringLiteral(
        "UPDATE KORDA_VEN.PARAMETROS SET PERMITE_CONTIGENCIA_FSDA = 1 WHERE CODIGO_EMPRESA = 1"));
    NaAbaCTe({10}, [](TF_eDoc_Nativo& t, Script& script) {
        const int fsda = t.comboModo->findText(QStringLiteral("FS-DA"));
        ASSERT_GE(fsda, 0);
        t.comboModo->setCurrentIndex(fsda);
        t.ComboBoxMotivoContingencia->setCurrentIndex(-1);
        script.expect(QStringLiteral("Atenção! Informe o motivo da Contingência para prosseguir! "))
            .ofType(ui::mtWarning);
        t.btnEnvia->click();
    });
    EXPECT_EQ(sefaz.count(FakeSefaz::CteAuthorization), 0);
    EXPECT_EQ(Campo(QStringLiteral("SITUACAO"), 10), u"D");
}

TEST_F(CTeNativoTest, CodigoSemLetraDigitaNoResolveENaoNoEnvio)
{
    // During a send the state stays in processing.
    CTe(10, 801, QStringLiteral("D"));
    sefaz.answer(
        FakeSefaz::CteAuthorization,
        FakeSefaz::Answer::status(217, QStringLiteral("Rejeição: CT-e não consta na base de dados")));
    NaAbaCTe({10}, [](TF_eDoc_Nativo& t) { t.btnEnvia->click(); });
    EXPECT_EQ(Campo(QStringLiteral("SITUACAO"), 10), u"P");
    EXPECT_TRUE(Log(Qt::red).contains(
        QStringLiteral("CTe: 000000801 : Resultado: 217  Rejeição: CT-e não consta na base de dados")))
        << Log().join(u" | ").toStdString();

    // The resolve writes typing with the normal form.
    exec(QStringLiteral("UPDATE KORDA_FIS.CTE SET FORMA_EMISSAO = 5 WHERE ID_CTE = 10"));
    sefaz.answer(FakeSefaz::CteQuery, FakeSefaz::Answer::status(
                                          217, QStringLiteral("Rejeição: CT-e não consta na base de dados")));
    NaAbaCTe({10}, [](TF_eDoc_Nativo& t) { t.btnResolve->click(); });
    EXPECT_EQ(Campo(QStringLiteral("SITUACAO"), 10), u"D");
    EXPECT_EQ(Campo(QStringLiteral("FORMA_EMISSAO"), 10), u"1");
    EXPECT_EQ(Log(),
              (QStringList{QStringLiteral("Consultando CTe ..."), QStringLiteral("Processando retorno..."),
                           QStringLiteral("CTe: 000000801 : Resultado: 217  Rejeição: CT-e não consta na "
                                          "base de dados"),
                           QString()}));
}

TEST_F(CTeNativoTest, ResolveSomenteNoModoNormalEAutorizaOPendente)
{
    CTe(10, 801, QStringLiteral("P"));
    exec(QStringLiteral(
        "UPDATE KORDA_VEN.PARAMETROS SET PERMITE_CONTIGENCIA_FSDA = 1 WHERE CODIGO_EMPRESA = 1"));
    NaAbaCTe({10}, [](TF_eDoc_Nativo& t, Script& script) {
        t.comboModo->setCurrentIndex(t.comboModo->findText(QStringLiteral("FS-DA")));
        script.expect(QStringLiteral("Atenção! Somente é possível utilizar o Resolve no modo Normal!"))
            .ofType(ui::mtWarning);
        t.btnResolve->click();
    });
    EXPECT_EQ(sefaz.count(FakeSefaz::CteQuery), 0);

    // A reply the XML reader cannot take still resolves by its tags.
    sefaz.answer(FakeSefaz::CteQuery, FakeSefaz::Answer::raw(QStringLiteral(
                                          "<retConsSitCTe><cStat>100</cStat><xMotivo>Autorizado o "
                                          "uso do CT-e</xMotivo><nProt>141260000000777</nProt>")));
    NaAbaCTe({10}, [](TF_eDoc_Nativo& t) { t.btnResolve->click(); });
    EXPECT_EQ(Campo(QStringLiteral("SITUACAO"), 10), u"A");
    EXPECT_EQ(Campo(QStringLiteral("NUMERO_PROTOCOLO"), 10), u"141260000000777");
    EXPECT_EQ(averbacoes, QStringList{QStringLiteral("0 10")});
}

} // namespace
