/*
 * Checks the tree that GeraRomaneioSafeTrace builds from the database for manifest 900, the XML
 * that GeraXMLSafeTrace writes from it and the rows GravaXMLRemessa stores. The first argument
 * picks one order, and 0 takes the orders of the whole manifest. Most cases change a few fixture
 * rows, build again and look at the fields those rows lead to: from a box to its deboning table,
 * to the batch and on to carcass and property. Builds meant to succeed go through run, while those
 * meant to fail are called directly so that the Excecao can be caught and its text compared.
 */
#include "SafeTraceFixture.h"

#include "module/framework/Excecao.h"
#include "module/integration/WSIntegracaoSafeTrace.h"

namespace {

// Whole documents are compared against this prologue, so its encoding name and its closing line
// break are part of the expected output.
const QString Declaracao = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n");

} // namespace

using SafeTraceDadosTest = SafeTraceTest;

// The unchanged fixture gives this result, and the cases below each bend one part of it.
TEST_F(SafeTraceDadosTest, TheTreeHoldsTheBoxAndItsCarcass)
{
    romaneio r;
    run([&] { r = GeraRomaneioSafeTrace(12, 900); });
    ASSERT_EQ(r.pedidos.size(), 1);
    const pedido& p = r.pedidos.first();
    EXPECT_EQ(p.numeroPedido, u"12");
    EXPECT_EQ(p.emailRetorno, u"qualidade@frigo.com.br");
    EXPECT_EQ(p.sifFrigorifico, u"1234");
    EXPECT_EQ(p.tipoProteina, u"BOVINO");
    ASSERT_EQ(p.caixas.size(), 1);
    const caixa& c = p.caixas.first();
    EXPECT_EQ(c.numeroPedido, u"12");
    // This is the EAN. The product also has a bar code, 7891234567895, which is used only when the
    // EAN row is gone.
    EXPECT_EQ(c.codigoProduto, 7890000000017);
    // The expected name ends in mid-word, after 25 characters.
    EXPECT_EQ(c.nomeProduto, u"Contra Filé Bovino Resfri");
    EXPECT_EQ(c.pesoLiquidoProduto, u"12,345.678"); // five integer digits kept
    EXPECT_EQ(c.idCaixa, u"CX0000000000123");
    EXPECT_EQ(c.dataDesossa, u"2026-12-01 08:30:00 UTC");
    EXPECT_EQ(c.loteDesossa_.inter, u"2026-11-28 UTC"); // a slaughtering plant: the batch's own
    EXPECT_EQ(c.sifFrigorifico, u"4321");
    EXPECT_EQ(c.numeroNota, u"4455");
    EXPECT_EQ(c.palete, u"PL-7");
    EXPECT_EQ(c.cnpjDestino, 11222333000144);
    ASSERT_EQ(p.entradas.size(), 1);
    const entrada& e = p.entradas.first();
    // In an entrada, numeroPedido is the number of the deboning table, 50, and not the sales order
    // 12 seen above. loteDesossa is likewise the ID of the weighing; the re-cut case shows the
    // same pair as 40 and 42.
    EXPECT_EQ(e.numeroPedido, u"50");
    EXPECT_EQ(e.dataAbate, u"2026-11-28 00:00:00 UTC");
    EXPECT_EQ(e.loteAbate, u"3");
    EXPECT_EQ(e.sequencialAbateLote, u"17");
    EXPECT_EQ(e.sexo, u"M");
    EXPECT_EQ(e.idBanda, u"TR");
    EXPECT_EQ(e.qtdeDentes, 4);
    EXPECT_EQ(e.acabamento, u"Mediano");
    EXPECT_EQ(e.pesoCarcacaQuente, u"139.250"); // side 2
    EXPECT_EQ(e.dataDesossa, u"2026-11-30 07:00:00 UTC");
    EXPECT_EQ(e.loteDesossa, u"70");
    EXPECT_EQ(e.nomeQuarto, u"Traseiro");
    EXPECT_EQ(e.razaosocialFrigorifico, u"Frigorífico Korda");
    EXPECT_EQ(e.cnpjFrigorifico, 12345678000190);
    EXPECT_EQ(e.nomePropriedade, u"Fazenda Boa Vista");
    EXPECT_EQ(e.razaoSocialPropriedade, u"João Pecuarista"); // the property has no CNPJ of its own
    // An eleven-digit personal number fills the CNPJ field when the owner stands in for the
    // property. The field is numeric, so leading zeros would not be kept.
    EXPECT_EQ(e.cnpjPropriedade, 12345678909);
    EXPECT_EQ(e.ufPropriedade, u"MS");
    EXPECT_EQ(e.municipioPropriedade, u"Campo Grande");
    EXPECT_EQ(e.latitudePropriedade, u"-20.4");
    EXPECT_EQ(e.CAR, u"MS-1");
    EXPECT_EQ(e.codPropriedade, u"85");
    EXPECT_EQ(e.nfPropriedade, u"555");
    EXPECT_EQ(e.GTA, u"778899");
    EXPECT_EQ(e.sifDesossa, u"1234");
}

TEST_F(SafeTraceDadosTest, WeightsAreWrittenWithPointAndGroupedThousands)
{
    // Three decimals are always written, rounded and not cut: 1234.5678 gives 1,234.568. Point and
    // comma are the reverse of Brazilian usage, so a formatter following the user's locale would
    // break these texts.
    const QList<QPair<double, const char*>> casos = {
        {0, "0.000"},
        {12.5, "12.500"},
        {1234.5678, "1,234.568"},
        {12345.678, "12,345.678"},
        {1234567.1, "1,234,567.100"},
    };
    for (const auto& [peso, texto] : casos)
        EXPECT_EQ(FormataPesoSafeTrace(peso), QString::fromUtf8(texto)) << peso;
}

TEST_F(SafeTraceDadosTest, ABoxWithoutEanNorBarCodeFailsTheBuild)
{
    exec("DELETE FROM KORDA_VEN.PRODUTO_EAN");
    exec("UPDATE KORDA_VEN.PRODUTO SET CODIGO_BARRA = NULL");
    QString erro;
    // Called without run, so that the exception reaches the catch below.
    try {
        GeraRomaneioSafeTrace(12, 900);
    } catch (const Excecao& e) {
        erro = e.mensagem();
    }
    EXPECT_TRUE(erro.startsWith(u"Erro na geração dos dados de Integração Safe Trace: "))
        << erro.toStdString();
    // The same failure seen through the sending: the exception's text comes back behind the
    // sending's own prefix, and since the build stops first, no order row is stored and the
    // library is not called.
    EXPECT_EQ(envia(), u"Falha no envio do XML. Erro: " + erro);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KORDA_VEN.SAFETRACE_PEDIDO"), u"0");
    EXPECT_EQ(chamadas(), 0);
}

TEST_F(SafeTraceDadosTest, ABarCodeStandsInForTheEan)
{
    exec("DELETE FROM KORDA_VEN.PRODUTO_EAN");
    romaneio r;
    run([&] { r = GeraRomaneioSafeTrace(12, 900); });
    ASSERT_EQ(r.pedidos.size(), 1);
    ASSERT_EQ(r.pedidos.first().caixas.size(), 1);
    EXPECT_EQ(r.pedidos.first().caixas.first().codigoProduto, 7891234567895);
}

TEST_F(SafeTraceDadosTest, TablesWithoutWeighingsGiveNoCarcassRows)
{
    exec("DELETE FROM KORDA_PEC.PESAGEM_DESOSSA");
    romaneio r;
    // Order 0 asks for all orders of the manifest, hence two here against one in the cases that
    // ask for 12.
    run([&] { r = GeraRomaneioSafeTrace(0, 900); });
    ASSERT_EQ(r.pedidos.size(), 2); // order 13 by its head office
    // The box itself stays without weighings, but the carcass rows and the protein type are lost
    // with them.
    EXPECT_TRUE(r.pedidos.first().entradas.isEmpty());
    EXPECT_TRUE(r.pedidos.first().tipoProteina.isEmpty());
    EXPECT_EQ(r.pedidos.first().caixas.size(), 1);
    EXPECT_TRUE(r.pedidos.last().caixas.isEmpty());
    // One order can be written on its own, without the pedidos wrapper. Empty fields and lists
    // appear as closed elements and are not left out.
    EXPECT_EQ(GeraXMLSafeTrace(r.pedidos.last()),
              Declaracao + u"<pedido><tipoProteina/><numeroPedido>13</numeroPedido><emailRetorno>"
                           u"qualidade@frigo.com.br</emailRetorno><sifFrigorifico>1234</sifFrigorifico>"
                           u"<siglaWebService>SAFETRACE</siglaWebService><entradas/><caixas/></pedido>");
}

TEST_F(SafeTraceDadosTest, ReCutBatchesLeadToTheirEarlierTablesCarcass)
{
    // Table 50 now deboned batch 302, cut under table 40 from quarter 80.
    exec("UPDATE KORDA_PEC.PESAGEM_DESOSSA SET ID_LOTE_ENTRADA = 302");
    exec("INSERT INTO KORDA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_TABELA_PCP) VALUES (302, 40)");
    exec("INSERT INTO KORDA_PCP.TABELA_PCP (ID_TABELA_PCP, ID_FAMILIA) VALUES (40, 3)");
    exec("INSERT INTO KORDA_PCP.ORDEM_PRODUCAO (ID_ORDEM_PRODUCAO, ID_TABELA_PCP) VALUES (41, 40)");
    // Closes the chain the build has to follow backwards: table 50, batch 302, table 40, batch 301
    // and from there the carcass. The entrada then reports table 40 and weighing 42 with its date,
    // not table 50.
    exec("INSERT INTO KORDA_PEC.PESAGEM_DESOSSA (ID_PESAGEM_DESOSSA, ID_ORDEM_PRODUCAO, ID_LOTE_ENTRADA, "
         "DATA_MOVIMENTO) VALUES (42, 41, 301, TO_DATE('29/11/2026 06:00', 'DD/MM/YYYY HH24:MI'))");
    romaneio r;
    run([&] { r = GeraRomaneioSafeTrace(12, 900); });
    ASSERT_EQ(r.pedidos.size(), 1);
    ASSERT_EQ(r.pedidos.first().entradas.size(), 1);
    const entrada& e = r.pedidos.first().entradas.first();
    EXPECT_EQ(e.numeroPedido, u"40");
    EXPECT_EQ(e.loteDesossa, u"42");
    EXPECT_EQ(e.dataDesossa, u"2026-11-29 06:00:00 UTC");
    EXPECT_EQ(e.razaoSocialPropriedade, u"Maria Proprietária"); // the purchase order's owner
    EXPECT_EQ(e.cnpjPropriedade, 98765432100);
}

TEST_F(SafeTraceDadosTest, RowsFromAnotherUnitAreReadThroughItsLink)
{
    run([&] { hostdb::attachMaster(*banco); });
    // The unit row gives the link name for company 2, and the next insert marks table 50 as
    // received from that company. Together they send the carcass queries to @MASTER.
    exec("INSERT INTO KORDA.UNIDADE (CODIGO_UNIDADE, CODIGO_EMPRESA, DBLINK) VALUES (1, 2, 'MASTER')");
    exec("INSERT INTO KORDA_VEN.CONSISTENCIA_ITEM_RECEPCAO (ID_CONSISTENCIA_ITEM_RECEPCAO, ID_TABELA_PCP, "
         "CODIGO_EMPRESA_ORIGEM) VALUES (1, 50, 2)");
    // The slaughter of quarter 80 happened at unit 2: its records are there only.
    for (const char* tabela :
         {"KORDA_PEC.REGISTRO_ABATE", "KORDA_PEC.CARCACA_PESAGEM", "KORDA_PEC.LOTE_ABATE",
          "KORDA_PEC.ORDEM_COMPRA_GADO", "KORDA_PEC.PROPRIEDADE_RURAL", "KORDA_VEN.ENTIDADE", "KORDA_FIN.CEP",
          "KORDA_FIN.CIDADE", "KORDA_FIS.EMPRESA", "KORDA_PEC.QUALIDADE_CARCACA"}) {
        // Copy first, then delete: once the local rows are gone, a query that ignores the link
        // finds nothing and the case fails.
        exec(QStringLiteral("INSERT INTO %1@MASTER SELECT * FROM %1").arg(QString::fromUtf8(tabela)));
        if (QByteArray(tabela) != "KORDA_FIS.EMPRESA")
            exec(QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(tabela)));
    }
    // The company table is kept on both sides, so only a different name can show which one was
    // read.
    exec("UPDATE KORDA_FIS.EMPRESA@MASTER SET RAZAO_SOCIAL = 'Unidade Dois'");
    romaneio r;
    run([&] { r = GeraRomaneioSafeTrace(12, 900); });
    ASSERT_EQ(r.pedidos.size(), 1);
    ASSERT_EQ(r.pedidos.first().entradas.size(), 1);
    EXPECT_EQ(r.pedidos.first().entradas.first().razaosocialFrigorifico, u"Unidade Dois");
    EXPECT_EQ(r.pedidos.first().entradas.first().sequencialAbateLote, u"17");
}

TEST_F(SafeTraceDadosTest, ALinkNameThatIsNoPlainNameIsRefused)
{
    // A link name becomes part of the statement text, where no bind variable can stand, so one
    // that is not a plain name must stop the build before it is used.
    exec("INSERT INTO KORDA.UNIDADE (CODIGO_UNIDADE, CODIGO_EMPRESA, DBLINK) VALUES (1, 2, 'X) --')");
    exec("INSERT INTO KORDA_VEN.CONSISTENCIA_ITEM_RECEPCAO (ID_CONSISTENCIA_ITEM_RECEPCAO, ID_TABELA_PCP, "
         "CODIGO_EMPRESA_ORIGEM) VALUES (1, 50, 2)");
    QString erro;
    try {
        GeraRomaneioSafeTrace(12, 900);
    } catch (const Excecao& e) {
        erro = e.mensagem();
    }
    EXPECT_EQ(erro, u"Erro na geração dos dados de Integração Safe Trace: Nome de database link inválido na "
                    u"unidade de origem: \"X) --\"");
}

TEST_F(SafeTraceDadosTest, APlantWithoutSlaughterTakesTheProductionOrdersDate)
{
    exec("DELETE FROM KORDA_PEC.REGISTRO_ABATE");
    // With the slaughter record and the batch's own date gone, the date is left to the production
    // order: 20/11/2026 is written as 2026-11-20 UTC, and the box takes the order's SIF 777.
    exec("UPDATE KORDA_PCP.LOTE_ENTRADA SET DATA_ABATE = NULL, ORIGEM = 'P' WHERE ID_LOTE_ENTRADA = 300");
    exec("UPDATE KORDA_PCP.ORDEM_PRODUCAO SET DATA_ABATE = TO_DATE('20/11/2026', 'DD/MM/YYYY'), CODIGO_SIF = "
         "'777'");
    romaneio r;
    run([&] { r = GeraRomaneioSafeTrace(12, 900); });
    ASSERT_EQ(r.pedidos.size(), 1);
    ASSERT_EQ(r.pedidos.first().caixas.size(), 1);
    EXPECT_EQ(r.pedidos.first().caixas.first().loteDesossa_.inter, u"2026-11-20 UTC");
    EXPECT_EQ(r.pedidos.first().caixas.first().sifFrigorifico, u"777");
}

TEST_F(SafeTraceDadosTest, TheManifestXmlStartsWithItsOrdersAndCarriesEveryCharacter)
{
    // The euro sign does not exist in ISO-8859-1, the declared encoding, so it must come out as
    // the reference &#8364; (U+20AC). The í of Frigorífico does exist there and stays a plain
    // character.
    exec("UPDATE KORDA_VEN.PRODUTO SET DESCRICAO = 'Fraldinha € Bovina'");
    romaneio r;
    run([&] { r = GeraRomaneioSafeTrace(0, 900); });
    const QString xml = GeraXMLSafeTrace(r);
    EXPECT_TRUE(xml.startsWith(Declaracao + u"<pedidos><pedido><tipoProteina>BOVINO</tipoProteina>"))
        << xml.left(200).toStdString();
    EXPECT_TRUE(xml.endsWith(u"</pedido></pedidos>"));
    EXPECT_TRUE(xml.contains(u"<nomeProduto>Fraldinha &#8364; Bovina</nomeProduto>"));
    EXPECT_TRUE(xml.contains(u"<caixa><codigoArquivo>2</codigoArquivo><numeroPedido>12</numeroPedido>"
                             u"<codigoProduto>7890000000017</codigoProduto>"));
    // The member loteDesossa_ is written without its underscore.
    EXPECT_TRUE(
        xml.contains(u"<loteDesossa><inter>2026-11-28 UTC</inter></loteDesossa><sifFrigorifico>4321"));
    EXPECT_TRUE(xml.contains(u"<razaosocialFrigorifico>Frigorífico Korda</razaosocialFrigorifico>"));
    EXPECT_FALSE(xml.contains(u"Envelope"));
    // A manifest without orders still gives a complete document with an empty root.
    EXPECT_EQ(GeraXMLSafeTrace(romaneio()), Declaracao + u"<pedidos/>");
}

// Every build stores its manifest text in the manifest's row with a fresh
// generation date, whatever orders it holds; the state stays.
TEST_F(SafeTraceDadosTest, EveryBuildReplacesTheManifestsXmlAndItsDate)
{
    romaneio todos, um;
    run([&] {
        // Both trees are built before anything is stored, so the second store below can be seen
        // replacing the text of the first.
        todos = GeraRomaneioSafeTrace(0, 900);
        um = GeraRomaneioSafeTrace(13, 900);
        GravaXMLRemessa(todos, 900);
    });
    EXPECT_EQ(scalar("SELECT SITUACAO || ENVIADO_MANUAL || USUARIO_GERACAO FROM KORDA_VEN.SAFETRACE"),
              u"E0DEMO");
    EXPECT_EQ(scalar("SELECT XML_REMESSA FROM KORDA_VEN.SAFETRACE"), GeraXMLSafeTrace(todos));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KORDA_VEN.SAFETRACE_PEDIDO"), u"2");
    // The manifest row holds the text of all orders, and each order row holds the text of its own
    // order alone.
    EXPECT_EQ(scalar("SELECT XML_REMESSA FROM KORDA_VEN.SAFETRACE_PEDIDO WHERE SEQUENCIAL_PEDIDO = 12"),
              GeraXMLSafeTrace(todos.pedidos.first()));
    // Ages the date, changes the user and moves the state to P, so that what the next store renews
    // can be told from what it leaves: date and user are renewed, P stays.
    exec("UPDATE KORDA_VEN.SAFETRACE SET SITUACAO = 'P', DATA_GERACAO = SYSDATE - 30, USUARIO_GERACAO = 'X'");
    run([&] { GravaXMLRemessa(um, 900); });
    EXPECT_EQ(scalar("SELECT XML_REMESSA FROM KORDA_VEN.SAFETRACE"), GeraXMLSafeTrace(um));
    EXPECT_EQ(scalar("SELECT SITUACAO || USUARIO_GERACAO FROM KORDA_VEN.SAFETRACE"), u"PDEMO");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KORDA_VEN.SAFETRACE WHERE DATA_GERACAO > SYSDATE - 1"), u"1");
    // Storing a manifest with order 13 alone does not remove the row of order 12.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KORDA_VEN.SAFETRACE_PEDIDO"), u"2");
}
