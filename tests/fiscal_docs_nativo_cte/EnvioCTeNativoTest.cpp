/*
 * Covers sending CT-es and resolving those left in processing, from the tick in the list to the
 * row stored. Each test inserts CT-es in a chosen state, may queue a reply for the authorisation
 * or the query service, clicks, and then compares state, protocol, XML, log lines and request
 * counts. The two services are answered separately, and a reply must be queued before its click.
 */
#include "CTeNativoFixture.h"

#include "module/edoc_manager/core/U_eDoc_Modos.h"
#include "platform/edoc/SchemaValidation.h"

namespace {

using fakes::FakeSefaz;
using Script = ui::testing::DialogScript;

TEST_F(CTeNativoTest, EnviaPelaAbaAutorizaComProtocoloEXmlDoTomador)
{
    // Id 10 and number 801 differ on purpose, so a mix-up between the two shows in the checks.
    CTe(10, 801, QStringLiteral("D"));
    NaAbaCTe({10}, [](TF_eDoc_Nativo& t) {
        EXPECT_TRUE(t.btnEnvia->isEnabled()) << t.btnEnvia->toolTip().toStdString();
        t.btnEnvia->click();
    });
    // The key is built from fields that also appear in the text below: state 41, year and month
    // 2612, the issuer's CNPJ, model 57, series 001, number 000000801, emission type 1, code
    // 00000001 and check digit 0, which makes 44 digits.
    const QString chave = ChaveCTe(801);
    EXPECT_EQ(Campo(QStringLiteral("SITUACAO"), 10), u"A");
    EXPECT_EQ(Campo(QStringLiteral("NUMERO_PROTOCOLO"), 10), u"141260000077001");
    // The authority received it two seconds after its issue.
    EXPECT_EQ(Campo(QStringLiteral("TO_CHAR(DATA_AUTORIZACAO, 'DD/MM/YYYY HH24:MI:SS')"), 10),
              Campo(QStringLiteral("TO_CHAR(DATA_EMISSAO, 'DD/MM/YYYY') || ' 00:00:02'"), 10));
    EXPECT_EQ(Campo(QStringLiteral("FORMA_EMISSAO"), 10), u"1");
    EXPECT_EQ(Campo(QStringLiteral("USUARIO_TRANSMISSAO"), 10), u"DEMO");
    // The text in the layout's ids and order: the header (homologation: the
    // sender's name for every party), the cargo, the truck's plate.
    const QStringList tx2 = {
        QStringLiteral("incluirCTe"),
        QStringLiteral("versao_2=4.00"),
        QStringLiteral("id_3=CTe41261212345678000199570010000008011000000010"),
        QStringLiteral("cUF_5=41"),
        QStringLiteral("cCT_6=00000001"),
        QStringLiteral("CFOP_7=5353"),
        QStringLiteral("natOp_8=PRESTACAO DE SERVICO DE TRANSPORTE"),
        QStringLiteral("mod_10=57"),
        QStringLiteral("serie_11=1"),
        QStringLiteral("nCT_12=801"),
        QStringLiteral("dhEmi_13=") + Campo(QStringLiteral("TO_CHAR(DATA_EMISSAO, 'YYYY-MM-DD')"), 10) +
            QStringLiteral("T00:00:00-03:00"),
        QStringLiteral("tpImp_14=1"),
        QStringLiteral("tpEmis_15=1"),
        QStringLiteral("cDV_16=0"),
        QStringLiteral("tpAmb_17=2"),
        QStringLiteral("tpCTE_18=0"),
        QStringLiteral("procEmi_19=0"),
        QStringLiteral("verProc_20=KORDA 1.0"),
        QStringLiteral("cMunEnv_672=4106902"),
        QStringLiteral("xMunEnv_673=CURITIBA"),
        QStringLiteral("UFEnv_674=PR"),
        QStringLiteral("modal_25=01"),
        QStringLiteral("tpServ_26=0"),
        QStringLiteral("cMunIni_27=4106902"),
        QStringLiteral("xMunIni_28=CURITIBA"),
        QStringLiteral("UFini_29=PR"),
        QStringLiteral("cMunFim_30=4113700"),
        QStringLiteral("xMunFim_31=LONDRINA"),
        QStringLiteral("UFFim_32=PR"),
        QStringLiteral("retira_33=1"),
        QStringLiteral("indIEToma_1406=1"),
        QStringLiteral("toma_36=0"),
        QStringLiteral("cnpj_95=12345678000199"),
        QStringLiteral("ie_96=1234567890"),
        QStringLiteral("xNome_97=ORIGEM"),
        QStringLiteral("xLgr_100=RUA DAS INDUSTRIAS"),
        QStringLiteral("nro_101=100"),
        QStringLiteral("xBairro_103=CENTRO"),
        QStringLiteral("cMun_104=4106902"),
        QStringLiteral("xMun_105=CURITIBA"),
        QStringLiteral("cep_106=80010000"),
        QStringLiteral("uf_107=PR"),
        QStringLiteral("CRT_1573=3"),
        QStringLiteral("cnpj_112=11222333000181"),
        QStringLiteral("ie_114=9087654321"),
        QStringLiteral("xNome_115=ORIGEM"),
        QStringLiteral("xLgr_119=RUA UM"),
        QStringLiteral("nro_120=10"),
        QStringLiteral("xBairro_122=CIC"),
        QStringLiteral("cMun_123=4106902"),
        QStringLiteral("xMun_124=CURITIBA"),
        QStringLiteral("cep_125=81290000"),
        QStringLiteral("uf_126=PR"),
        QStringLiteral("cnpj_199=98765432000110"),
        QStringLiteral("ie_201=9012345678"),
        QStringLiteral("xNome_202=ORIGEM"),
        QStringLiteral("xLgr_206=RUA DOIS"),
        QStringLiteral("nro_207=20"),
        QStringLiteral("xBairro_209=CENTRO"),
        QStringLiteral("cMun_210=4113700"),
        QStringLiteral("xMun_211=LONDRINA"),
        QStringLiteral("cep_212=86010000"),
        QStringLiteral("uf_213=PR"),
        QStringLiteral("vTPrest_228=1500.50"),
        QStringLiteral("vRec_229=1500.50"),
        QStringLiteral("cst_609=00"),
        QStringLiteral("vBC_610=1500.50"),
        QStringLiteral("pICMS_611=12.00"),
        QStringLiteral("vICMS_612=180.06"),
        QStringLiteral("vCarga_671=30000.00"),
        QStringLiteral("proPred_271=CARNE BOVINA"),
        QStringLiteral("versaoModal_636=4.00"),
        QStringLiteral("nfat_637=801"),
        QStringLiteral("vOrig_638=1500.50"),
        QStringLiteral("vLiq_640=1500.50"),
        QStringLiteral("rntrc_305=12345678"),
        QStringLiteral("salvarCTe"),
        QStringLiteral("incluirinfQ"),
        QStringLiteral("cUnid_274=01"),
        QStringLiteral("tpMed_275=PESO BRUTO"),
        QStringLiteral("qCarga_276=20000.0000"),
        QStringLiteral("salvarinfQ"),
        QStringLiteral("incluirObsCont"),
        QStringLiteral("xCampo_89=PLACA"),
        QStringLiteral("xTexto_90=ABC1234"),
        QStringLiteral("salvarObsCont"),
    };
    // The whole text is compared, so order, decimals and line ends all count, with no line end
    // after the last field. The tax agrees with its base: 1500.50 at 12.00% is 180.06.
    EXPECT_EQ(Campo(QStringLiteral("ARQUIVO_TX2"), 10).toStdString(),
              tx2.join(QStringLiteral("\r\n")).toStdString());
    const QString xml = ArquivoTomador(chave);
    // CteProc is the CT-e joined with its protocol, so the recipient's copy must already carry the
    // authorisation.
    EXPECT_EQ(edoc::schemaError(xml.toUtf8(), edoc::SchemaKind::CteProc).toStdString(), "");
    EXPECT_EQ(Campo(QStringLiteral("ARQUIVO_CTE"), 10), xml);

    // The text went through conversion, signing and the synchronous send.
    const FakeSefaz::Request* envio = Pedido(FakeSefaz::CteAuthorization);
    ASSERT_NE(envio, nullptr);
    // The closing quote is part of the search, so the key has to match to its last digit.
    EXPECT_TRUE(envio->body.contains(QStringLiteral(" Id=\"CTe") + chave + u'"'));
    EXPECT_TRUE(envio->body.contains(u"<CFOP>5353</CFOP>"));
    EXPECT_TRUE(envio->body.contains(u"<SignatureValue>"));
    EXPECT_EQ(envio->parameter(QStringLiteral("modo")), u"NORMAL");

    // The first two lines show the plain number and the result line pads it to nine digits,
    // 000000801. The two empty strings are blank lines that close the log.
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

// A CT-e its schema refuses stops before it is signed: the schema's message
// in red, nothing sent nor stored, and the CT-e back in typing.
TEST_F(CTeNativoTest, CampoFaltandoRecusadoAntesDeAssinarComAMensagemDoEsquema)
{
    CTe(10, 801, QStringLiteral("D"));
    // Without the street, xLgr is left out of the XML, and the schema then meets nro in its place.
    // That is why the expected message complains about nro and names xLgr as the one missing.
    exec(QStringLiteral("UPDATE KORDA_FIS.CTE SET REMETENTE_LOGRADOURO = NULL WHERE ID_CTE = 10"));
    NaAbaCTe({10}, [](TF_eDoc_Nativo& t) { t.btnEnvia->click(); });
    EXPECT_EQ(sefaz.count(FakeSefaz::CteAuthorization), 0);
    EXPECT_EQ(Campo(QStringLiteral("SITUACAO"), 10), u"D");
    EXPECT_EQ(Campo(QStringLiteral("NVL(ARQUIVO_CTE, 'nenhum')"), 10), u"nenhum");
    EXPECT_TRUE(ArquivoTomador(ChaveCTe(801)).isEmpty());
    // The two progress lines come before the schema check, so they appear even though no request
    // was made.
    EXPECT_EQ(
        Log().join(u'|').toStdString(),
        "CTe 801 enviado a SEFAZ.|CTe 801 aguardando retorno da SEFAZ|Falha no Schema XML do CT-e: Linha 1: "
        "Element 'nro': This element is not expected. Expected is ( xLgr ).");
    // Only the schema failure is red. The progress lines are not.
    EXPECT_EQ(Log(Qt::red).size(), 1);
    EXPECT_TRUE(averbacoes.isEmpty());
}

// Two CT-es share number 801 in series 1 and 2. Looking one up by number could update the wrong
// row, so the test gives the second a marker protocol and checks that it survives.
TEST_F(CTeNativoTest, EnvioAchaCadaCTePeloIdEntreSeriesDeMesmoNumero)
{
    CTe(10, 801, QStringLiteral("D"), 1);
    CTe(11, 801, QStringLiteral("A"), 2);
    exec(QStringLiteral("UPDATE KORDA_FIS.CTE SET NUMERO_PROTOCOLO = '999' WHERE ID_CTE = 11"));
    NaAbaCTe({10, 11}, [](TF_eDoc_Nativo& t) {
        db::Query& lista = t.nucleo().Q_Cte();
        // An ASSERT in this callback leaves only the callback, so on failure the send is never
        // clicked and the checks below fail as well.
        ASSERT_TRUE(lista.Locate(QStringLiteral("ID_CTE"), {rtl::Variant(11)}));
        lista.Edit();
        // Both CT-es open ticked. Unticking the second leaves it in the list but out of the send.
        lista.FieldByName(QStringLiteral("SEL")).SetValue(rtl::Variant(0));
        lista.Post();
        t.btnEnvia->click();
    });
    EXPECT_EQ(sefaz.count(FakeSefaz::CteAuthorization), 1);
    const FakeSefaz::Request* envio = Pedido(FakeSefaz::CteAuthorization);
    ASSERT_NE(envio, nullptr);
    // The key of series 1, which tells the two apart where the number cannot.
    EXPECT_TRUE(envio->body.contains(ChaveCTe(801, 1)));
    EXPECT_EQ(Campo(QStringLiteral("SITUACAO"), 10), u"A");
    // Still the marker, so the result was written by id and not by number.
    EXPECT_EQ(Campo(QStringLiteral("NUMERO_PROTOCOLO"), 11), u"999");
}

TEST_F(CTeNativoTest, RespostaDeOutraChaveGravaASituacaoSemXml)
{
    CTe(10, 801, QStringLiteral("D"));
    // A key for number 999, which belongs to no CT-e in this test.
    const QString outra = ChaveCTe(999);
    // Code 100 and a protocol, but under the other key, so the reply claims success for a document
    // that was not the one sent.
    sefaz.answer(
        FakeSefaz::CteAuthorization,
        FakeSefaz::Answer::raw(QStringLiteral("<retCTe><cStat>100</cStat><xMotivo>Autorizado o uso do "
                                              "CT-e</xMotivo><protCTe><infProt><chCTe>") +
                               outra +
                               QStringLiteral("</chCTe><dhRecbto>2026-12-10T10:00:00-03:00</dhRecbto>"
                                              "<nProt>141260000000555</nProt><cStat>100</cStat>"
                                              "</infProt></protCTe></retCTe>")));
    NaAbaCTe({10}, [](TF_eDoc_Nativo& t) { t.btnEnvia->click(); });
    // State and protocol are taken from the reply despite the foreign key. Only the XML is held
    // back, as the last check shows.
    EXPECT_EQ(Campo(QStringLiteral("SITUACAO"), 10), u"A");
    EXPECT_EQ(Campo(QStringLiteral("NUMERO_PROTOCOLO"), 10), u"141260000000555");
    EXPECT_EQ(Campo(QStringLiteral("NVL(ARQUIVO_CTE, 'nenhum')"), 10), u"nenhum");
}

TEST_F(CTeNativoTest, RecusasDaSelecaoNaoEnviamNada)
{
    CTe(10, 801, QStringLiteral("D"));
    // One CT-e in processing beside one in typing is enough to refuse the whole selection.
    CTe(11, 802, QStringLiteral("P"));
    NaAbaCTe({10, 11}, [](TF_eDoc_Nativo& t, Script& script) {
        script
            .expect(
                QStringLiteral("Atenção! Somente é permitido enviar CTe fechado e em Digitação!\rUtilize o "
                               "botão resolver caso tenha CTe em Processamento."))
            .ofType(ui::mtWarning);
        t.btnEnvia->click();
    });
    // The valid CT-e was not sent either: the selection is refused as a whole, not row by row.
    EXPECT_EQ(Campo(QStringLiteral("SITUACAO"), 10), u"D");

    // FS-DA without a reason.
    exec(QStringLiteral(
        "UPDATE KORDA_VEN.PARAMETROS SET PERMITE_CONTIGENCIA_FSDA = 1 WHERE CODIGO_EMPRESA = 1"));
    NaAbaCTe({10}, [](TF_eDoc_Nativo& t, Script& script) {
        const int fsda = t.comboModo->findText(QStringLiteral("FS-DA"));
        // The mode is offered only if the combo lists it, and the parameter updated above is meant
        // to permit it. An index of -1 would select nothing and test the wrong thing.
        ASSERT_GE(fsda, 0);
        t.comboModo->setCurrentIndex(fsda);
        // Index -1 leaves the reason unselected, which is the case being refused.
        t.ComboBoxMotivoContingencia->setCurrentIndex(-1);
        script.expect(QStringLiteral("Atenção! Informe o motivo da Contingência para prosseguir! "))
            .ofType(ui::mtWarning);
        t.btnEnvia->click();
    });
    // Counted over both windows, so neither refusal let anything out.
    EXPECT_EQ(sefaz.count(FakeSefaz::CteAuthorization), 0);
    EXPECT_EQ(Campo(QStringLiteral("SITUACAO"), 10), u"D");
}

// The same code, 217, has two outcomes: after a send the CT-e stays in 'P', while the resolve
// takes it back to 'D'.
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
    // Queued for the query service this time. The answer given above was for authorisation and
    // does not serve the resolve.
    sefaz.answer(FakeSefaz::CteQuery, FakeSefaz::Answer::status(
                                          217, QStringLiteral("Rejeição: CT-e não consta na base de dados")));
    NaAbaCTe({10}, [](TF_eDoc_Nativo& t) { t.btnResolve->click(); });
    EXPECT_EQ(Campo(QStringLiteral("SITUACAO"), 10), u"D");
    // The form was set to 5 just before, so a 1 here can only have been written by the resolve.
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
    // The CT-e is in 'P' and could be resolved, so the mode alone causes this refusal.
    NaAbaCTe({10}, [](TF_eDoc_Nativo& t, Script& script) {
        t.comboModo->setCurrentIndex(t.comboModo->findText(QStringLiteral("FS-DA")));
        script.expect(QStringLiteral("Atenção! Somente é possível utilizar o Resolve no modo Normal!"))
            .ofType(ui::mtWarning);
        t.btnResolve->click();
    });
    // Refused before any query was made, which leaves the CT-e in 'P' for the second half.
    EXPECT_EQ(sefaz.count(FakeSefaz::CteQuery), 0);

    // A reply the XML reader cannot take still resolves by its tags.
    sefaz.answer(FakeSefaz::CteQuery, FakeSefaz::Answer::raw(QStringLiteral(
                                          "<retConsSitCTe><cStat>100</cStat><xMotivo>Autorizado o "
                                          "uso do CT-e</xMotivo><nProt>141260000000777</nProt>")));
    // The reply queued above has no closing retConsSitCTe tag, so it is not well-formed XML, yet
    // its code and protocol must still be picked up.
    NaAbaCTe({10}, [](TF_eDoc_Nativo& t) { t.btnResolve->click(); });
    EXPECT_EQ(Campo(QStringLiteral("SITUACAO"), 10), u"A");
    EXPECT_EQ(Campo(QStringLiteral("NUMERO_PROTOCOLO"), 10), u"141260000000777");
    // The endorsement follows an authorisation found by the resolve just as it follows a send,
    // with the same kind 0.
    EXPECT_EQ(averbacoes, QStringList{QStringLiteral("0 10")});
}

} // namespace
