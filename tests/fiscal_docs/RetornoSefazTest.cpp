#include "EdocFixture.h"

#include "module/fiscal_docs/U_eDoc_RetornoSefaz.h"
#include "platform/rtl/DateTime.h"
#include "platform/xml/Error.h"

namespace {

TEST(RetornoSefazTest, StatusReplyGivesCodeAndTextAndTheWholeReplyByLine)
{
    const QString texto =
        QStringLiteral("<retConsStatServ>\n<cStat>107</cStat>\r\n<xMotivo>Servico em Operacao</xMotivo>"
                       "</retConsStatServ>");
    const TRetornoManager r = LeRetornoStatusServico(texto).value();
    EXPECT_EQ(r.situacao, u"107");
    EXPECT_EQ(r.descricaoRetorno, u"Servico em Operacao");
    EXPECT_EQ(r.descricaoSituacao, QString());
    ASSERT_TRUE(r.XML);
    EXPECT_EQ(*r.XML,
              (QStringList{QStringLiteral("<retConsStatServ>"), QStringLiteral("<cStat>107</cStat>"),
                           QStringLiteral("<xMotivo>Servico em Operacao</xMotivo></retConsStatServ>")}));
}

TEST(RetornoSefazTest, EventTextJoinsReasonAndEventInBothShapes)
{
    const QString envio = QStringLiteral(
        "<retEnvEvento><cStat>128</cStat><retEvento><infEvento><chNFe>K1</chNFe><cStat>135</cStat>"
        "<xMotivo>Evento registrado</xMotivo><xEvento>Cancelamento</xEvento><nProt>P1</nProt>"
        "<dhRegEvento>2023-05-10T14:32:11-03:00</dhRegEvento></infEvento></retEvento></retEnvEvento>");
    const TRetornoManager a = LeRetornoEvento(QStringLiteral("<r>") + envio + QStringLiteral("</r>")).value();
    EXPECT_EQ(a.descricaoRetorno, u"Evento registrado. Cancelamento");
    EXPECT_EQ(a.codigoRetorno, u"135");
    EXPECT_EQ(a.chaveAcesso, u"K1");
    EXPECT_EQ(a.protocoloCancelamento, u"P1");
    EXPECT_EQ(a.dataCancelamento, u"10/05/2023 14:32:11");
    EXPECT_EQ(a.situacao, QString());

    const TRetornoManager b =
        LeRetornoEvento(
            QStringLiteral("<procEventoNFe><retEvento><infEvento><chNFe>K2</chNFe><cStat>135</cStat>"
                           "<xMotivo>Evento registrado</xMotivo><xEvento>Cancelamento</xEvento>"
                           "</infEvento></retEvento></procEventoNFe>"))
            .value();
    EXPECT_EQ(b.descricaoRetorno, u"Evento registrado. Cancelamento");
    EXPECT_EQ(b.situacao, u"135");
    EXPECT_EQ(b.descricaoSituacao, u"Evento registrado");
    EXPECT_EQ(b.chaveAcesso, u"K2");

    const TRetornoManager c =
        LeRetornoEvento(QStringLiteral("<retEventoCTe><infEvento><chCTe>K3</chCTe><cStat>135</cStat>"
                                       "<nProt>P3</nProt><xMotivo>Evento registrado</xMotivo>"
                                       "</infEvento></retEventoCTe>"))
            .value();
    EXPECT_EQ(c.chaveAcesso, u"K3");
    EXPECT_EQ(c.protocoloCancelamento, u"P3");
    EXPECT_EQ(c.descricaoSituacao, u"Evento registrado");
}

TEST(RetornoSefazTest, ReceiptQueryFillsOneEntryPerGroupUpToTheBatch)
{
    const QString texto = QStringLiteral(
        "<retConsReciNFe><nRec>REC1</nRec><cStat>104</cStat><xMotivo>Lote processado</xMotivo>"
        "<cUF>35</cUF><dhRecbto>2023-05-10T14:32:11-03:00</dhRecbto>"
        "<protNFe><infProt><chNFe>A</chNFe><cStat>100</cStat><nProt>1</nProt>"
        "<dhRecbto>2023-05-10T14:33:00-03:00</dhRecbto><xMotivo>Autorizado</xMotivo></infProt></protNFe>"
        "<protNFe><infProt><chNFe>B</chNFe><cStat>204</cStat><xMotivo>Duplicidade</xMotivo></infProt></"
        "protNFe>"
        "</retConsReciNFe>");
    const TRetornoRecibo r = LeRetornoConsultaRecibo(texto, 3).value();
    EXPECT_EQ(r.nRec, u"REC1");
    EXPECT_EQ(r.cStat, u"104");
    EXPECT_EQ(r.xMotivo, u"Lote processado");
    EXPECT_EQ(r.dhRecbto, u"10/05/2023 14:32:11");
    EXPECT_EQ(r.cUF, QString());
    ASSERT_EQ(r.protNFe.size(), 3u);
    EXPECT_EQ(r.protNFe[0].chaveAcesso, u"A");
    EXPECT_EQ(r.protNFe[0].situacao, u"100");
    EXPECT_EQ(r.protNFe[0].protocolo, u"1");
    EXPECT_EQ(r.protNFe[0].dataAutorizacao, u"10/05/2023 14:33:00");
    EXPECT_EQ(r.protNFe[0].descricaoSituacao, u"Autorizado");
    EXPECT_EQ(r.protNFe[1].chaveAcesso, u"B");
    EXPECT_EQ(r.protNFe[1].descricaoSituacao, u"Duplicidade");
    ASSERT_TRUE(r.protNFe[0].XML && r.protNFe[1].XML);
    EXPECT_EQ(r.protNFe[0].XML->join(u'\n'), texto);
    EXPECT_NE(r.protNFe[0].XML.get(), r.protNFe[1].XML.get());
    EXPECT_TRUE(r.protNFe[2].chaveAcesso.isEmpty() && r.protNFe[2].situacao.isEmpty());
    EXPECT_FALSE(r.protNFe[2].XML);
    // More groups than the batch: the extra ones are dropped.
    EXPECT_EQ(LeRetornoConsultaRecibo(texto, 1).value().protNFe.size(), 1u);
}

TEST(RetornoSefazTest, GeneralParserReadsProtocolsAndOnlyCancellationAndClosingEvents)
{
    const TRetornoManager e =
        LeRetornoSefaz(
            QStringLiteral("<r><procEventoMDFe><retEventoMDFe><infEvento><tpEvento>110112</tpEvento>"
                           "<chMDFe>M1</chMDFe><nProt>E1</nProt>"
                           "<dhRegEvento>2024-01-02T03:04:05-03:00</dhRegEvento></infEvento>"
                           "</retEventoMDFe></procEventoMDFe></r>"))
            .value();
    EXPECT_EQ(e.chaveAcesso, u"M1");
    EXPECT_EQ(e.protocoloEncerramento, u"E1");
    EXPECT_EQ(e.dataEncerramento, u"02/01/2024 03:04:05");
    EXPECT_EQ(e.protocoloCancelamento, QString());
    EXPECT_EQ(e.dataCancelamento, QString());

    const TRetornoManager c =
        LeRetornoSefaz(QStringLiteral("<retConsSitNFe><cStat>101</cStat><xMotivo>Cancelada</xMotivo>"
                                      "<protNFe><infProt><chNFe>N1</chNFe><nProt>A1</nProt>"
                                      "<dhRecbto>2024-01-01T10:00:00-03:00</dhRecbto></infProt></protNFe>"
                                      "<procEventoNFe><retEvento><infEvento><tpEvento>110110</tpEvento>"
                                      "<nProt>CCE</nProt></infEvento></retEvento></procEventoNFe>"
                                      "<procEventoNFe><retEvento><infEvento><tpEvento>110111</tpEvento>"
                                      "<chNFe>N1</chNFe><nProt>C1</nProt>"
                                      "<dhRegEvento>2024-01-03T11:00:00-03:00</dhRegEvento></infEvento>"
                                      "</retEvento></procEventoNFe></retConsSitNFe>"))
            .value();
    EXPECT_EQ(c.situacao, u"101");
    EXPECT_EQ(c.descricaoSituacao, u"Cancelada");
    EXPECT_EQ(c.protocolo, u"A1");
    EXPECT_EQ(c.dataAutorizacao, u"01/01/2024 10:00:00");
    EXPECT_EQ(c.protocoloCancelamento, u"C1");
    EXPECT_EQ(c.dataCancelamento, u"03/01/2024 11:00:00");
    EXPECT_EQ(c.protocoloEncerramento, QString());

    // Several events: the later one wins.
    const TRetornoManager v =
        LeRetornoSefaz(QStringLiteral("<retornoEvento><retEnvEvento><cStat>128</cStat>"
                                      "<retEvento><infEvento><cStat>573</cStat><xMotivo>Duplicidade</xMotivo>"
                                      "<chNFe>1</chNFe></infEvento></retEvento>"
                                      "<retEvento><infEvento><cStat>135</cStat><xMotivo>Registrado</xMotivo>"
                                      "</infEvento></retEvento></retEnvEvento></retornoEvento>"))
            .value();
    EXPECT_EQ(v.situacao, u"135");
    EXPECT_EQ(v.descricaoSituacao, u"Registrado");
    EXPECT_EQ(v.chaveAcesso, u"1");
}

TEST(RetornoSefazTest, SubmissionVoidingSituationAndCteEventReplies)
{
    const TRetornoManager lote =
        LeRetornoEnvioLote(QStringLiteral("<retEnviCte><cStat>100</cStat><xMotivo>Autorizado</xMotivo>"
                                          "<infRec><nRec>R1</nRec><nRec>R2</nRec></infRec>"
                                          "<protCTe><infProt><chCTe>C</chCTe><nProt>9</nProt>"
                                          "<dhRecbto>2024-02-03T04:05:06</dhRecbto></infProt></protCTe>"
                                          "</retEnviCte>"))
            .value();
    EXPECT_EQ(lote.situacao, u"100");
    EXPECT_EQ(lote.descricaoSituacao, u"Autorizado");
    EXPECT_EQ(lote.recibo, u"R1");
    EXPECT_EQ(lote.chaveAcesso, u"C");
    EXPECT_EQ(lote.protocolo, u"9");
    EXPECT_EQ(lote.dataAutorizacao, u"03/02/2024 04:05:06");

    const TRetornoManager inut =
        LeRetornoInutilizacao(
            QStringLiteral("<retInutNFe><infInut><cStat>102</cStat><xMotivo>Inutilizado</xMotivo>"
                           "<nProt>I1</nProt><dhRecbto>2024-02-03T04:05:06-03:00</dhRecbto>"
                           "</infInut></retInutNFe>"))
            .value();
    EXPECT_EQ(inut.codigoRetorno, u"102");
    EXPECT_EQ(inut.descricaoRetorno, u"Inutilizado");
    EXPECT_EQ(inut.protocolo, u"I1");
    EXPECT_EQ(inut.dataAutorizacao, u"03/02/2024 04:05:06");

    const TRetornoManager dist =
        LeRetornoConsultaNFe(
            QStringLiteral("<retDistDFeInt><cStat>138</cStat><xMotivo>Documento localizado</xMotivo>"
                           "<resNFe><chNFe>D</chNFe><cSitNFe>1</cSitNFe><nProt>P</nProt></resNFe>"
                           "</retDistDFeInt>"))
            .value();
    EXPECT_EQ(dist.situacao, u"1");
    EXPECT_EQ(dist.descricaoSituacao, u"Documento localizado");
    EXPECT_EQ(dist.chaveAcesso, u"D");
    EXPECT_EQ(dist.protocolo, u"P");

    const QString cte = QStringLiteral("<infEvento><chCTe>T</chCTe><nProt>N</nProt><cStat>135</cStat>"
                                       "<xMotivo>Registrado</xMotivo></infEvento>");
    const TRetornoManager t =
        LeRetornoEventoCTe(QStringLiteral("<retEventoCTe>") + cte + QStringLiteral("</retEventoCTe>"))
            .value();
    EXPECT_EQ(t.chaveAcesso, u"T");
    EXPECT_EQ(t.protocolo, u"N");
    EXPECT_EQ(t.situacao, u"135");
    EXPECT_EQ(t.descricaoSituacao, u"Registrado");
    // Only under retEventoCTe.
    EXPECT_EQ(
        LeRetornoEventoCTe(QStringLiteral("<outro>") + cte + QStringLiteral("</outro>")).value().chaveAcesso,
        QString());
}

TEST(RetornoSefazTest, NoDocumentElementKeepsTheCallersRecordAndBrokenTextRaises)
{
    TRetornoManager r;
    r.situacao = QStringLiteral("antes");
    for (const QString& vazio : {QString(), QStringLiteral("<?xml version=\"1.0\"?>")}) {
        if (auto lido = LeRetornoSefaz(vazio))
            r = *lido;
        EXPECT_EQ(r.situacao, u"antes");
        EXPECT_FALSE(LeRetornoConsultaRecibo(vazio, 2));
        EXPECT_FALSE(LocalizaNoXml(QStringLiteral("cStat"), vazio, QString()));
        EXPECT_EQ(ExtraiDocZipDistribuicao(vazio), QString());
    }
    for (const QString& quebrado : {QStringLiteral("não é xml"), QStringLiteral("<r><cStat>100</r>")}) {
        EXPECT_THROW(LeRetornoSefaz(quebrado), xml::ParseError);
        EXPECT_THROW(LeRetornoEvento(quebrado), xml::ParseError);
        EXPECT_THROW(LeRetornoConsultaRecibo(quebrado, 1), xml::ParseError);
        EXPECT_THROW(LocalizaNoXml(QStringLiteral("cStat"), quebrado, QString()), xml::ParseError);
    }
}

TEST(RetornoSefazTest, StateLetters)
{
    const std::vector<std::pair<int, const char*>> casos = {
        {1, "A"},   {100, "A"}, {138, "A"}, {150, "A"}, {3, "C"},   {101, "C"}, {135, "C"},
        {151, "C"}, {103, "P"}, {104, "P"}, {105, "P"}, {204, "P"}, {501, "P"}, {110, "G"},
        {132, "E"}, {656, "X"}, {2, "D"},   {999, "D"}, {217, "D"}, {0, "D"},
    };
    for (const auto& [codigo, letra] : casos)
        EXPECT_EQ(ConverteCStatSituacao(codigo), QString::fromUtf8(letra)) << codigo;
}

TEST(RetornoSefazTest, DateTimesTagsAndNodes)
{
    EXPECT_EQ(ConverteDataHoraXml(QStringLiteral("2023-05-10T14:32:11-03:00")), u"10/05/2023 14:32:11");
    EXPECT_EQ(ConverteDataHoraXml(QStringLiteral("2023-05-10")), u"10/05/2023 ");
    EXPECT_EQ(FormataDataHoraXml(QStringLiteral("-03:00"),
                                 rtl::EncodeDate(2023, 5, 10) + (14 * 3600 + 32 * 60 + 11) / 86400.0),
              u"2023-05-10T14:32:11-03:00");
    EXPECT_EQ(FormataDataHoraXml(QString(), rtl::EncodeDate(2023, 12, 1)), u"2023-12-01T00:00:00");

    const QString t = QStringLiteral("<r><cStat>100</cStat></r>");
    EXPECT_EQ(ExtraiConteudoTag(t, QStringLiteral("<cStat"), QStringLiteral("</cStat")), u"100");
    EXPECT_EQ(ExtraiConteudoTag(QStringLiteral("<r/>"), QStringLiteral("<cStat"), QStringLiteral("</cStat")),
              QString());
    EXPECT_EQ(ExtraiConteudoTag(QStringLiteral("</cStat><cStat>1"), QStringLiteral("<cStat"),
                                QStringLiteral("</cStat")),
              QString());

    const xml::OwnedNode no = LocalizaNoXml(QStringLiteral("cStat"), t, QString());
    ASSERT_TRUE(no);
    EXPECT_EQ(ConverteCStatSituacao(no->text().toInt()), u"A");
    EXPECT_FALSE(LocalizaNoXml(QStringLiteral("xMotivo"), t, QString()));

    EXPECT_EQ(ExtraiDocZipDistribuicao(QStringLiteral(
                  "<retDistDFeInt><cStat>138</cStat><loteDistDFeInt><docZip NSU=\"1\">H4sI1</docZip>"
                  "<docZip NSU=\"2\">H4sI2</docZip></loteDistDFeInt></retDistDFeInt>")),
              u"H4sI1");
    EXPECT_EQ(ExtraiDocZipDistribuicao(QStringLiteral("<retDistDFeInt><cStat>137</cStat></retDistDFeInt>")),
              QString());
}

TEST_F(EdocTest, TimeZoneOfAState)
{
    EXPECT_EQ(RetornaFusoHorario(QStringLiteral("AM")), u"-04:00");
    EXPECT_EQ(RetornaFusoHorario(QStringLiteral("XX")), QString());
}

} // namespace
