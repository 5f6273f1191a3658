/*
 * Checks how setarParametrosEDocNFCe binds the in-process manager to a document service, and what
 * the calls made on that binding read and write. With tcDBE the address, login and delimiter come
 * from the point-of-sale parameters; with tcBDE they come from the company's NF-e parameters,
 * where the fixture keeps a different port and delimiter. The server URL and the delimiter
 * therefore show which source won. The fixture has already bound point of sale 1, so a test that
 * changes the parameters has to bind again before it can see the change.
 */
#include "NativoPDVFixture.h"

#include <QComboBox>

using namespace Qt::StringLiterals;

TEST_F(NativoPDVTest, TheBindingSendsTheLoginCookieAndOutlivesTheWindowsOwnBinding)
{
    EXPECT_EQ(n->nucleo().ServerURL(), u"http://"_s + servico.host() + u':' + servico.portText());
    EXPECT_EQ(n->nucleo().delimitador(), u"|"_s);
    EXPECT_EQ(n->operacoesPDV().fOrigemEnvioNota, TOrigemEnvio_Log::oePDV);
    // The first request of the window would bind the company's NF-e service:
    // the point of sale's binding stays.
    EXPECT_TRUE(n->verificarManagerAtivoNFCe());
    EXPECT_EQ(n->nucleo().ServerURL(), u"http://"_s + servico.host() + u':' + servico.portText());
    const auto pedidos = servico.requests("GET", "/ManagerAPIWeb/nfce/modo");
    ASSERT_EQ(pedidos.size(), 1);
    // The CNPJ goes in digits only, and the group is the point of sale's G7, not the NFE of the
    // company's own parameters.
    EXPECT_EQ(pedidos[0].header("Cookie"),
              QByteArray("ManagerAPIWeb=cnpj=12345678000199&grupo=G7&usuario=pdv&senha=s3nh4;"));
}

TEST_F(NativoPDVTest, AnEmptyPortOrAMissingRowKeepsTheBinding)
{
    const QString antes = n->nucleo().ServerURL();
    // Two blanks count as no port. The error must come before anything is changed, hence the URL
    // and the origin are compared afterwards.
    exec(u"UPDATE KORDA_PDV.PARAMETROS SET EDOC_PORTA = '  '"_s);
    EXPECT_EQ(erroDe([&] {
                  n->setarParametrosEDocNFCe(1, TTipoConexao::tcDBE, 1, TOrigemEnvio_Log::oeThreadEnvio);
              }),
              u"Atenção! Porta não configurada!"_s);
    EXPECT_EQ(n->nucleo().ServerURL(), antes);
    EXPECT_EQ(n->operacoesPDV().fOrigemEnvioNota, TOrigemEnvio_Log::oePDV);
    // Company 2 has no point-of-sale row: nothing changes, nothing is said.
    n->setarParametrosEDocNFCe(2, TTipoConexao::tcDBE, 0, TOrigemEnvio_Log::oeGerenciadoreDOC);
    EXPECT_EQ(n->nucleo().ServerURL(), antes);
    EXPECT_EQ(n->operacoesPDV().fOrigemEnvioNota, TOrigemEnvio_Log::oePDV);
    EXPECT_EQ(n->operacoesPDV().FtipoConexao, TTipoConexao::tcDBE);
}

TEST_F(NativoPDVTest, TheNFeReaderKnowsSVCANAndTheNFCeReaderLeavesTheModeAlone)
{
    const QString resposta =
        u"AMBIENTE=Produção|MODOATUAL=SVCAN|SCAN=    Desativado|NORMAL=    Em operação|[Estatística]"_s;
    // The same SVCAN gives mode 4 in the NF-e reader and 0 in the NFC-e reader, which does know
    // FSDA, as mode 1 below.
    EXPECT_EQ(n->ValidarStatusNFeParametros(resposta).Modo, 4);
    EXPECT_EQ(
        n->ValidarStatusNFCe(u"AMBIENTE=Produção|MODOATUAL=SVCAN|NORMAL=|SCAN=   x|NORMAL=   y|"_s).Modo, 0);
    store.setStatus(u"nfce"_s, u"AMBIENTE=Homologação|MODOATUAL=FSDA|NORMAL=|SCAN=   x|NORMAL=   y|"_s);
    const TStatusNFCe s = n->ConsultarStatusNFCe(&fita);
    EXPECT_EQ(s.Ambiente, u"Homologação"_s);
    EXPECT_EQ(s.Modo, 1);
    EXPECT_EQ(LinhasFita().value(0), u"   Consultando Status do Serviço..."_s);
}

TEST_F(NativoPDVTest, ModesOfTheServiceAndOfThePointsOfSaleWithTheirLog)
{
    // The value is translated on its way out: 9 is sent as modo=10 and 2 as an empty modo.
    n->SetarModoManagerNFCe(u"9"_s);
    n->SetarModoManagerNFCe(u"2"_s);
    EXPECT_EQ(Alvos("GET", "/ManagerAPIWeb/nfce/modo"),
              (QStringList{u"/ManagerAPIWeb/nfce/modo?modo=10"_s, u"/ManagerAPIWeb/nfce/modo?modo="_s}));
    exec(u"INSERT INTO KORDA_PDV.PDV (SEQUENCIAL_PDV, CODIGO_EMPRESA) VALUES (3, 1)"_s);
    exec(u"UPDATE KORDA_PDV.PDV SET MODO_INTEGRACAO = 'ONLINE'"_s);
    n->InserirLogTipoEmissao(2, 9, 15, 1, u"r"_s, u"CAIXA"_s, u"O"_s, TTipoConexao::tcDBE);
    // One call logs a row for points of sale 1, 2 and 3. Number 2, the one that made the change,
    // gets the bare reason "r"; the others get a text naming it, with two blanks before the 2.
    EXPECT_EQ(
        Valor(u"SELECT LISTAGG(SEQUENCIAL_PDV || '|' || MOTIVO, '#') WITHIN GROUP (ORDER BY "
              "SEQUENCIAL_PDV) FROM KORDA_PDV.PDV_LOG_TIPO_EMISSAO"_s),
        u"1|Tipo Emissão Alterado pelo PDV:  2 Motivo: r#2|r#3|Tipo Emissão Alterado pelo PDV:  2 Motivo: r"_s);
    // The service's automatic numbering by document kind.
    servico.queue("GET", "/ManagerAPIWeb/mdfe/modo",
                  fakes::HttpAnswer::text(u"Modo=1\r\nNumeroAutomatico=1"_s));
    EXPECT_EQ(n->numeracaoAutomaticaManager(u"MDFE"_s), u"1"_s);
    // For this kind the result is an empty string, not "0", so a caller has to allow for a missing
    // answer.
    EXPECT_EQ(n->numeracaoAutomaticaManager(u"NFSE"_s), QString());
    QComboBox motivos;
    // Splitting at ';' gives three parts; the blank one in the middle is dropped, which leaves 2
    // entries, and index -1 means none is chosen beforehand.
    exec(u"UPDATE KORDA_PDV.PARAMETROS SET EDOC_MOTIVOS_CONTINGENCIA = 'Queda de energia; ;Sem internet'"_s);
    n->setarParametrosEDocNFCe(1, TTipoConexao::tcDBE, 1, TOrigemEnvio_Log::oePDV);
    n->CarregarMotivosContingenciaNFCe(&motivos);
    EXPECT_EQ(motivos.count(), 2);
    EXPECT_EQ(motivos.currentIndex(), -1);
}

TEST_F(NativoPDVTest, TheLogOfTheManagerScreenFollowsTheSalesOwnLog)
{
    n->setarParametrosEDocNFCe(1, TTipoConexao::tcDBE, 1, TOrigemEnvio_Log::oeGerenciadoreDOC);
    n->RegistrarLogNFCe(u"linha da tela"_s, &fita, 77);
    EXPECT_EQ(Cupom(u"NVL(LOG_OPERACAO_VENDA, '-')"_s), u"-"_s) << "an ordinary line stays on the tape";
    exec(u"UPDATE KORDA_PDV.CUPOM SET LOG_OPERACAO_VENDA = 'venda' WHERE ID_CUPOM = 77"_s);
    // "Gravar" works as a command: it adds the tape's lines to the coupon's log after what the
    // sale wrote, and does not appear on the tape itself.
    n->RegistrarLogNFCe(u"Gravar"_s, &fita, 77);
    const QString log = Cupom(u"LOG_OPERACAO_VENDA"_s);
    EXPECT_LT(log.indexOf(u"venda"_s), log.indexOf(u"linha da tela"_s));
    // Needed beside the comparison above: a missing "venda" would give -1, which is lower than any
    // position and would pass there.
    EXPECT_GE(log.indexOf(u"venda"_s), 0);
    EXPECT_EQ(LinhasFita(), QStringList{u"   linha da tela"_s}) << "the command writes no line";
}

TEST_F(NativoPDVTest, TheSharedConnectionBindingTakesTheCompanysNFeParameters)
{
    // tcBDE here, not the tcDBE of the fixture: the two names differ by swapped letters but select
    // different parameter tables.
    n->setarParametrosEDocNFCe(1, TTipoConexao::tcBDE, 0, TOrigemEnvio_Log::oeThreadEnvio);
    EXPECT_EQ(n->nucleo().ServerURL(), u"http://127.0.0.1:9"_s);
    EXPECT_EQ(n->nucleo().delimitador(), u"#"_s);
    EXPECT_EQ(n->operacoesPDV().FtipoConexao, TTipoConexao::tcBDE);
    EXPECT_EQ(n->operacoesPDV().fOrigemEnvioNota, TOrigemEnvio_Log::oeThreadEnvio);
}
