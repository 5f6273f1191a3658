/*
 * Checks how reply lines of the document manager become a TRetornoManager. Helpers build a
 * delimited line and a context, lerRetornoConsulta splits them into fields, and the expectations
 * compare the fields, the status letter and the EPEC flag. Later tests go one level up, where
 * interpretarRetornoManager chooses between contingency acceptance, the reply text and a lookup
 * callback, and where error replies are told from normal ones. The tests share constants only, so
 * their order does not matter.
 */
#include "module/edoc_manager/core/U_eDoc_Retorno.h"
#include "module/framework/Excecao.h"

#include <gtest/gtest.h>

namespace {

// Characters 21 and 22 hold the model (55), the 35th the form of issue (1) and the 44th the check
// digit (0). The test that takes the key apart expects these values.
const QString ChaveNormalRetorno = QStringLiteral("31251212345678000199550010000001231000000010");
// The 35th character 4: issued in EPEC.
const QString ChaveEpecRetorno = QStringLiteral("31251212345678000199550010000001234000000010");

// Sets just the delimiter and the description function; a test that needs the MDF-e or NFS-e
// branch switches the flag on in its own copy. The function prefixes its argument, so "Texto A"
// proves both the call and the letter passed.
TContextoRetorno contextoNFe()
{
    TContextoRetorno c;
    c.delimitador = QStringLiteral("|");
    c.descricaoSituacao = [](const QString& s) { return QStringLiteral("Texto ") + s; };
    return c;
}

// Builds one row whose columns count by position: protocol, key, code, reason, situation, e-mail
// flag, address, two empty ones, number, series, an empty cancellation protocol and cauda. A
// delimiter too many or too few shifts the fields after it; cauda may hold one itself to add a
// column.
QString linhaRetorno(const QString& chave, const QString& motivo, const QString& situacao,
                     const QString& cauda = QString())
{
    return QStringLiteral("135|") + chave + u'|' + QStringLiteral("100|") + motivo + u'|' + situacao +
           QStringLiteral("|S|a@b.c|||123|1||") + cauda;
}

struct CasoSituacao {
    const char* nome;
    QString chave;
    QString motivo;
    QString situacao;
    QString letra;
    bool epec;
};

class LeituraSituacao : public ::testing::TestWithParam<CasoSituacao> {};

TEST_P(LeituraSituacao, PalavraViraLetra)
{
    const CasoSituacao& c = GetParam();
    const TRetornoManager r =
        lerRetornoConsulta(linhaRetorno(c.chave, c.motivo, c.situacao), 7, contextoNFe());
    EXPECT_EQ(r.situacao, c.letra);
    EXPECT_EQ(r.EPEC, c.epec);
    // The description is asked for with the resolved letter, not with the word of the reply:
    // AUTORIZADA with a duplicity reason must give "Texto P".
    EXPECT_EQ(r.descricaoSituacao, QStringLiteral("Texto ") + c.letra);
    EXPECT_EQ(r.id_documento, 7);
}

// The reason can override the situation. AUTORIZADA gives A, but P with a duplicity reason;
// REJEITADA gives D, but P when the reason says AUTORIZADO or the key is an EPEC one. INUTILIZADA
// with the reason AUTORIZADO stays as it is. RECEBIDA has no letter and passes through, unless the
// batch is still being processed. Lower case cancelada still gives C.
INSTANTIATE_TEST_SUITE_P(
    Casos, LeituraSituacao,
    ::testing::Values(CasoSituacao{"autorizada", ChaveNormalRetorno, QStringLiteral("Autorizado o uso"),
                                   QStringLiteral("AUTORIZADA"), QStringLiteral("A"), false},
                      CasoSituacao{"autorizada_duplicidade", ChaveNormalRetorno,
                                   QStringLiteral("Rejeicao: Duplicidade de NF-e"),
                                   QStringLiteral("AUTORIZADA"), QStringLiteral("P"), false},
                      CasoSituacao{"rejeitada_ja_autorizada", ChaveNormalRetorno,
                                   QStringLiteral("Documento AUTORIZADO antes"), QStringLiteral("REJEITADA"),
                                   QStringLiteral("P"), false},
                      CasoSituacao{"rejeitada", ChaveNormalRetorno, QStringLiteral("Falha no schema"),
                                   QStringLiteral("REJEITADA"), QStringLiteral("D"), false},
                      CasoSituacao{"rejeitada_epec", ChaveEpecRetorno, QStringLiteral("Falha no schema"),
                                   QStringLiteral("REJEITADA"), QStringLiteral("P"), true},
                      CasoSituacao{"inutilizada_autorizado", ChaveNormalRetorno, QStringLiteral("AUTORIZADO"),
                                   QStringLiteral("INUTILIZADA"), QStringLiteral("INUTILIZADA"), false},
                      CasoSituacao{"recebida", ChaveNormalRetorno, QStringLiteral("Aguardando"),
                                   QStringLiteral("RECEBIDA"), QStringLiteral("RECEBIDA"), false},
                      CasoSituacao{"lote_em_processamento", ChaveNormalRetorno,
                                   QStringLiteral("Lote em processamento"), QStringLiteral("RECEBIDA"),
                                   QStringLiteral("P"), false},
                      CasoSituacao{"cancelada", ChaveNormalRetorno, QStringLiteral("Cancelamento homologado"),
                                   QStringLiteral("cancelada"), QStringLiteral("C"), false},
                      CasoSituacao{"denegada", ChaveNormalRetorno, QStringLiteral("Uso denegado"),
                                   QStringLiteral("DENEGADA"), QStringLiteral("G"), false}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(LeituraRetorno, CamposNasPosicoesEChaveDecomposta)
{
    const TRetornoManager r = lerRetornoConsulta(
        linhaRetorno(ChaveNormalRetorno, QStringLiteral("ok"), QStringLiteral("AUTORIZADA")), 1,
        contextoNFe());
    EXPECT_EQ(r.protocolo, u"135");
    EXPECT_EQ(r.chaveAcesso, ChaveNormalRetorno);
    // Digit, form of issue and model are not columns of the row; they are cut from the key.
    EXPECT_EQ(r.digitoChaveAcesso, u"0");
    EXPECT_EQ(r.formaEmissao, u"1");
    EXPECT_EQ(r.modeloDocumento, u"55");
    EXPECT_EQ(r.codigoRetorno, u"100");
    EXPECT_EQ(r.eMailEnviado, u"S");
    EXPECT_EQ(r.destinatariosEmail, u"a@b.c");
    EXPECT_EQ(r.numero_documento, u"123");
    EXPECT_EQ(r.serie_documento, u"1");
    EXPECT_EQ(r.protocoloCancelamento, QString());
    EXPECT_EQ(r.xmlDestinatario, QString());
}

TEST(LeituraRetorno, MarcaEpecNoTextoSoParaModelo55)
{
    // The same key with model 57. Both keys have form of issue 1, so the flag can come only from
    // the word EPEC in the reason, which must not count for this model.
    const QString chave57 = QStringLiteral("31251212345678000199570010000001231000000010");
    TContextoRetorno c = contextoNFe();
    EXPECT_TRUE(
        lerRetornoConsulta(
            linhaRetorno(ChaveNormalRetorno, QStringLiteral("ok EPEC ok"), QStringLiteral("REJEITADA")), 1, c)
            .EPEC);
    EXPECT_FALSE(lerRetornoConsulta(
                     linhaRetorno(chave57, QStringLiteral("ok EPEC ok"), QStringLiteral("REJEITADA")), 1, c)
                     .EPEC);
}

TEST(LeituraRetorno, XmlDoDestinatarioSemCDATAECortadoNaTagFinal)
{
    // The XML is the thirteenth column. The CDATA opening is removed, and cutting right after the
    // closing tag also drops the CDATA terminator.
    const TRetornoManager r = lerRetornoConsulta(
        linhaRetorno(ChaveNormalRetorno, QStringLiteral("ok"), QStringLiteral("AUTORIZADA"),
                     QStringLiteral("<![CDATA[<nfeProc><NFe/></nfeProc>]]>")),
        1, contextoNFe());
    EXPECT_EQ(r.xmlDestinatario, u"<nfeProc><NFe/></nfeProc>");
}

TEST(LeituraRetorno, XmlSemTagFinalNaoViraDocumento)
{
    // Without its closing tag the document gives an empty string rather than a fragment. The
    // caller passes the tag, so one function serves both nfeProc and cteProc.
    EXPECT_EQ(extrairXMLProc(u"<![CDATA[<nfeProc><NFe/>]]>", u"</nfeProc>"), QString());
    EXPECT_EQ(extrairXMLProc(u"<![CDATA[<cteProc/></cteProc>]]>", u"</cteProc>"), u"<cteProc/></cteProc>");
}

TEST(LeituraRetorno, MDFeLeEncerramento)
{
    // With abaMDFe on, the two columns after the cancellation protocol are read as closing date
    // and closing protocol; an NF-e row has its XML there.
    TContextoRetorno c = contextoNFe();
    c.abaMDFe = true;
    const TRetornoManager r = lerRetornoConsulta(
        linhaRetorno(ChaveNormalRetorno, QStringLiteral("Posterior a data/hora"), QStringLiteral("ENCERRADA"),
                     QStringLiteral("01/12/2026 10:00:00|999")),
        1, c);
    EXPECT_EQ(r.dataEncerramento, u"01/12/2026 10:00:00");
    EXPECT_EQ(r.protocoloEncerramento, u"999");
    EXPECT_EQ(r.situacao, u"P");
}

TEST(LeituraRetorno, LinhaSemDelimitadoresDeixaOsDezPrimeirosVazios)
{
    // With no delimiter the whole text lands in the eleventh field, the series, and the ten before
    // it stay empty. The description is empty too, although the context function would return the
    // bare prefix for an empty letter.
    const TRetornoManager r = lerRetornoConsulta(u"tudo", 1, contextoNFe());
    EXPECT_EQ(r.protocolo, QString());
    EXPECT_EQ(r.situacao, QString());
    EXPECT_EQ(r.serie_documento, u"tudo");
    EXPECT_EQ(r.protocoloCancelamento, QString());
    EXPECT_EQ(r.descricaoSituacao, QString());
}

TEST(LeituraRetorno, NFSeMostraALetra)
{
    TContextoRetorno c = contextoNFe();
    c.abaNFSe = true;
    EXPECT_EQ(lerRetornoConsulta(
                  linhaRetorno(ChaveNormalRetorno, QStringLiteral("ok"), QStringLiteral("AUTORIZADA")), 1, c)
                  .descricaoSituacao,
              u"A");
}

TEST(InterpretaRetorno, EpecEnviadoEhAceitoEmContingencia)
{
    // Mode EPEC with a reply of EPEC 124 ENVIADO counts as accepted: the letter is P and the
    // messages are fixed contingency texts, not "Texto P" from the context. No lookup takes place,
    // so an empty callback is enough.
    const TRetornoManager r = interpretarRetornoManager(
        9, ChaveEpecRetorno,
        QStringLiteral("1|") + ChaveEpecRetorno + QStringLiteral("|124|EPEC 124 ENVIADO|REGISTRADA"),
        QStringLiteral("EPEC"), false, contextoNFe(), {});
    EXPECT_EQ(r.situacao, u"P");
    EXPECT_EQ(r.codigoRetorno, u"124");
    EXPECT_EQ(r.descricaoRetorno, u"NFe emitida em Contingência EPEC");
    EXPECT_EQ(r.descricaoSituacao, u"Processamento");
    EXPECT_EQ(r.descricaoFormaEmissao, u"EPEC");
    EXPECT_EQ(r.id_documento, 9);
}

struct CasoContingencia {
    const char* nome;
    QString modo;
    QString retorno;
    bool aceita;
};

class AceiteContingencia : public ::testing::TestWithParam<CasoContingencia> {};

TEST_P(AceiteContingencia, PorModo)
{
    EXPECT_EQ(contingenciaAceita(GetParam().modo, GetParam().retorno), GetParam().aceita);
}

// The words that count depend on the mode. FS-DA needs the 999 and takes registrada in lower case,
// CONTINGENCIA is content with REGISTRADA, and DPEC takes 124 RECEBIDO but not 124 ENVIADO. Normal
// is refused even with REGISTRADA 999.
INSTANTIATE_TEST_SUITE_P(
    Casos, AceiteContingencia,
    ::testing::Values(
        CasoContingencia{"fsda", QStringLiteral("FS-DA"), QStringLiteral("registrada 999"), true},
        CasoContingencia{"fsda_sem_999", QStringLiteral("FS-DA"), QStringLiteral("REGISTRADA"), false},
        CasoContingencia{"contingencia", QStringLiteral("CONTINGENCIA"), QStringLiteral("REGISTRADA"), true},
        CasoContingencia{"dpec", QStringLiteral("DPEC"), QStringLiteral("DPEC 124 RECEBIDO"), true},
        CasoContingencia{"dpec_enviado", QStringLiteral("DPEC"), QStringLiteral("DPEC 124 ENVIADO"), false},
        CasoContingencia{"epec_recebido", QStringLiteral("EPEC"), QStringLiteral("EPEC 124 RECEBIDO"), true},
        CasoContingencia{"normal", QStringLiteral("Normal"), QStringLiteral("REGISTRADA 999"), false}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(InterpretaRetorno, ContingenciaDeMDFe)
{
    // The reply has no return code, yet 999 is expected: this path supplies the code itself. The
    // mode word selects the MDF-e wording, since the context does not set abaMDFe.
    const TRetornoManager r =
        interpretarRetornoManager(1, QString(), QStringLiteral("x|y|REGISTRADA"),
                                  QStringLiteral("CONTINGENCIA"), false, contextoNFe(), {});
    EXPECT_EQ(r.descricaoRetorno, u"MDFe emitido em Contingência");
    EXPECT_EQ(r.codigoRetorno, u"999");
}

TEST(InterpretaRetorno, Epec468PedeNovaTransmissao)
{
    // linhaRetorno has a fixed code 100, swapped here for 468; the delimiters in the pattern keep
    // the replacement off digits inside the key. The instruction is appended to the reason x after
    // a carriage return.
    const TRetornoManager r = interpretarRetornoManager(
        1, QString(),
        linhaRetorno(ChaveEpecRetorno, QStringLiteral("x"), QStringLiteral("REJEITADA"))
            .replace(QStringLiteral("|100|"), QStringLiteral("|468|")),
        QString(), false, contextoNFe(), {});
    EXPECT_EQ(r.descricaoRetorno,
              QStringLiteral("x\rPor Favor Aguarde o Compartilhamento do Evento EPEC pela Sefaz "
                             "Nacional e Realize a Trasmissão da NFe Novamente."));
}

TEST(InterpretaRetorno, ConsultaPorChaveNaoLeOTexto)
{
    QString chaveConsultada;
    // With the query flag on, the reply text is ignored and the key and id go to the callback,
    // whose result comes back. The capture by reference shows which key was asked for.
    const TRetornoManager r =
        interpretarRetornoManager(3, ChaveNormalRetorno, QStringLiteral("lixo"), QString(), true,
                                  contextoNFe(), [&](const QString& chave, double id) {
                                      chaveConsultada = chave;
                                      TRetornoManager c;
                                      c.situacao = QStringLiteral("A");
                                      c.id_documento = id;
                                      return c;
                                  });
    EXPECT_EQ(chaveConsultada, ChaveNormalRetorno);
    EXPECT_EQ(r.situacao, u"A");
}

TEST(InterpretaRetorno, ErroDaConsultaGanhaOAviso)
{
    try {
        // The callback only throws, so its return type has to be spelled out. The error arrives as
        // the same type, with the notice and a carriage return before the original message.
        interpretarRetornoManager(
            3, ChaveNormalRetorno, QString(), QString(), true, contextoNFe(),
            [](const QString&, double) -> TRetornoManager { throw Excecao(QStringLiteral("caiu")); });
        FAIL() << "no error";
    } catch (const Excecao& e) {
        EXPECT_EQ(e.mensagem(),
                  u"Atenção! O Manager eDoc encontrou problemas com esta NFe! Verifique! \rcaiu");
    }
}

TEST(Excecoes, TipoEMensagem)
{
    try {
        // The field that names the exception and the one after it are joined by a blank; the x in
        // front is dropped.
        validaException(QStringLiteral("x|EspdManNFeHandleNotFoundException|msg"), QStringLiteral("|"));
        FAIL() << "no error";
    } catch (const Excecao& e) {
        EXPECT_EQ(e.mensagem(), u"EspdManNFeHandleNotFoundException msg");
    }
    EXPECT_NO_THROW(validaException(QStringLiteral("1|chave|100"), QStringLiteral("|")));
    EXPECT_TRUE(validaExceptionSemRetornarExcecao(QStringLiteral("a exception b")));
    EXPECT_FALSE(validaExceptionSemRetornarExcecao(QStringLiteral("autorizada")));
    EXPECT_EQ(textoValidarModo(QStringLiteral("OK|  Modo alterado  "), QStringLiteral("|")),
              u"Modo alterado");
}

} // namespace
