/*
 * Checks how the trip that goes to the service is filled from the database. A test changes rows
 * where it needs to, queues a reply with Id 1, runs envia(false) so that nothing is stored, and
 * then reads the received request by element path. Paths count repeated elements from 1. The
 * expected sums tie the tests together: item weights, invoice values, delivery totals and the
 * trip's value all come from the same set of rows, so changing one row can move figures in several
 * tests.
 */
#include "tests/monitoring_soap/ViagemSoapFixture.h"

namespace {
// With the unchanged rows, the first delivery is the customer's separate place and the second the
// customer's own address.
const QString E1 = QStringLiteral("Viagem/Entregas/Entrega[1]/");
const QString E2 = QStringLiteral("Viagem/Entregas/Entrega[2]/");
} // namespace

// The trip's own members, from the manifest, its company, parameters,
// region, driver and weighing.
TEST_F(ViagemSoapTest, TheTripCarriesTheManifestsData)
{
    fake.answer({1, {}, {}});
    envia(false);
    // A hard assertion, because without a call there would be no request to read below.
    ASSERT_EQ(fake.calls().size(), 1);
    const auto& c = ultima();
    // The result is an optional: no value means that the element is absent, while an empty text
    // means that it is there without content.
    const auto v = [&c](const char* p) {
        return c.value(QStringLiteral("Viagem/") + QString::fromLatin1(p));
    };
    EXPECT_EQ(v("Identificador"), u"8701"_qs);
    EXPECT_EQ(v("CNPJUnidade"), u"55.666.777/0001-88"_qs);
    EXPECT_EQ(v("IdTransportadora"), u"8702"_qs);
    EXPECT_EQ(v("CodigoOrigem"), u"5002704"_qs);
    // A single blank is expected here, not an empty element.
    EXPECT_EQ(v("Origem"), u" "_qs);
    EXPECT_EQ(v("CodigoDestino"), u"31"_qs);
    EXPECT_EQ(v("Destino"), u"REGIAO SUL"_qs);
    EXPECT_EQ(v("TemperaturaMinima"), u"-18"_qs);
    EXPECT_EQ(v("TemperaturaMaxima"), u"-12"_qs);
    EXPECT_EQ(v("Motorista"), u"JOSE MOTORISTA"_qs);
    EXPECT_EQ(v("Placa"), u"ABC1D23"_qs);
    EXPECT_EQ(v("FoneMotorista"), u"67 99999-0000"_qs);
    EXPECT_EQ(v("Tipo"), u"FRIO"_qs);
    // The weight is not the sum of the deliveries, which is 10.00 + 150.50 = 160.50; it is the
    // figure of the weighing.
    EXPECT_EQ(v("Peso"), u"12500.5"_qs);
    EXPECT_EQ(v("Cubagem"), u"0"_qs);
    // Each invoice counted once, cents kept.
    EXPECT_EQ(v("Valor"), u"1234.60"_qs);
    // Start and end carry the same moment.
    EXPECT_EQ(v("EstimativaInicio"), u"2026-05-05T08:00:00.000Z"_qs);
    EXPECT_EQ(v("EstimativaFim"), u"2026-05-05T08:00:00.000Z"_qs);
    // Two ways of having no value: an optional member that was not assigned is left out, while a
    // nillable one is sent and marked nil.
    EXPECT_FALSE(v("NumeroOrdemCarregamento").has_value());
    EXPECT_TRUE(c.nil(QStringLiteral("Viagem/InicioCarregamento")));
}

// Two orders of the customer without a place and one with its place: two
// deliveries, the place first (ORDEM_CARREGAMENTO 1); the cancelled invoice
// goes nowhere.
TEST_F(ViagemSoapTest, DeliveriesArePerPlaceOrCustomerAddressInLoadingOrder)
{
    fake.answer({1, {}, {}});
    envia(false);
    const auto& c = ultima();
    // Three orders give two deliveries, because the two without a place share the customer's
    // address.
    ASSERT_EQ(c.count(QStringLiteral("Viagem/Entregas/Entrega")), 2);
    const auto v = [&c](const QString& base, const char* p) {
        return c.value(base + QString::fromLatin1(p));
    };

    EXPECT_EQ(v(E1, "Sequencia"), u"1"_qs);
    // A delivery to a place is identified by the place's own code; the one to the customer's
    // address below uses the customer's tax number instead.
    EXPECT_EQ(v(E1, "Codigo"), u"L-01"_qs);
    EXPECT_EQ(v(E1, "Referencia"), u"ACOUGUE SAO JOAO LTDA"_qs);
    EXPECT_EQ(v(E1, "Endereco"), u"AV PAULISTA 900"_qs);
    EXPECT_EQ(v(E1, "Bairro"), u"BELA VISTA"_qs);
    EXPECT_EQ(v(E1, "Cidade"), u"SAO PAULO"_qs);
    EXPECT_EQ(v(E1, "Latitude"), u"-23.56"_qs);
    EXPECT_EQ(v(E1, "Longitude"), u"0"_qs);
    EXPECT_EQ(v(E1, "Peso"), u"10.00"_qs);
    // The two deliveries add up to the trip's value: 0.04 + 1234.56 = 1234.60.
    EXPECT_EQ(v(E1, "Valor"), u"0.04"_qs);
    EXPECT_EQ(c.count(E1 + QStringLiteral("NotasFiscais/NotaFiscal")), 1);
    EXPECT_EQ(v(E1, "NotasFiscais/NotaFiscal/Numero"), u"6003"_qs);

    EXPECT_EQ(v(E2, "Sequencia"), u"2"_qs);
    EXPECT_EQ(v(E2, "Codigo"), u"12.345.678/0001-90"_qs);
    EXPECT_EQ(v(E2, "Endereco"), u"RUA DAS FLORES 100"_qs);
    EXPECT_EQ(v(E2, "Latitude"), u"-23.55"_qs);
    EXPECT_EQ(v(E2, "Longitude"), u"-46.63"_qs);
    // Totals of the two invoices with two decimals. Invoice 6001 weighs 100.5 and is worth
    // 1000.25, which leaves 50 and 234.31 for invoice 6002.
    EXPECT_EQ(v(E2, "Peso"), u"150.50"_qs);
    EXPECT_EQ(v(E2, "Valor"), u"1234.56"_qs);
    EXPECT_EQ(v(E2, "EstimativaInicio"), u"2026-05-05T08:00:00.000Z"_qs);
    ASSERT_EQ(c.count(E2 + QStringLiteral("NotasFiscais/NotaFiscal")), 2);
    EXPECT_EQ(v(E2, "NotasFiscais/NotaFiscal[1]/Numero"), u"6001"_qs);
    EXPECT_EQ(v(E2, "NotasFiscais/NotaFiscal[2]/Numero"), u"6002"_qs);
}

// Follows invoice 6001, the first one of the second delivery, through the data of its order, its
// representative and its own totals.
TEST_F(ViagemSoapTest, InvoicesCarryTheirOrderRepresentativeAndTotals)
{
    fake.answer({1, {}, {}});
    envia(false);
    const auto& c = ultima();
    const QString n = E2 + QStringLiteral("NotasFiscais/NotaFiscal[1]/");
    const auto v = [&](const char* p) { return c.value(n + QString::fromLatin1(p)); };
    // It is 2 although the invoice stands first in its delivery, so this number is not the
    // position in the list.
    EXPECT_EQ(v("Sequencia"), u"2"_qs);
    EXPECT_EQ(v("Serie"), u"1"_qs);
    EXPECT_EQ(v("TipoOperacao"), u"E"_qs);
    EXPECT_EQ(v("Referencia"), u"ACOUGUE SAO JOAO LTDA"_qs);
    EXPECT_EQ(v("EstimativaInicio"), u"2026-05-05T08:00:00.000Z"_qs);
    // An invoice's weight goes without padding zeros, 100.5 and 98, whereas the delivery's total
    // above is written 150.50.
    EXPECT_EQ(v("Peso"), u"100.5"_qs);
    EXPECT_EQ(v("PesoLiquido"), u"98"_qs);
    EXPECT_EQ(v("Valor"), u"1000.25"_qs);
    EXPECT_EQ(v("Observacoes"), u"OBS A OBS B"_qs);
    EXPECT_EQ(v("CodigoVendedor"), u"8721"_qs);
    EXPECT_EQ(v("NomeVendedor"), u"VENDEDOR UM"_qs);
    EXPECT_EQ(v("FoneVendedor"), u"11 3333-4444"_qs);
    EXPECT_EQ(v("EmailVendedor"), u"vendedor@korda.test"_qs);
    EXPECT_EQ(v("NomeGerente"), u" "_qs);
    EXPECT_EQ(v("DivisaoEmpresarial"), u"1"_qs);
    // The representative's code and name are sent, but this optional member is not assigned and so
    // has no element.
    EXPECT_FALSE(v("IdVendedor").has_value());
}

// An item whose product has no batch link: no dates (nil), no days, the
// shipped gross weight; one with a batch: its dates, whole days left and
// tare plus linked weight; one whose product is not on the order: weight 0.
TEST_F(ViagemSoapTest, ItemsTakeTheirBatchesAndWeights)
{
    // The server's clock is the real one: the batch expires 29 days and 18 hours from now.
    exec("UPDATE KORDA_PCP.LOTE_ENTRADA SET DATA_VALIDADE = SYSDATE + 29.75");
    fake.answer({1, {}, {}});
    envia(false);
    const auto& c = ultima();
    // Only the index of the item is left open; the lambda below adds it, counting from 1, and then
    // the member's name.
    const QString itens = E2 + QStringLiteral("NotasFiscais/NotaFiscal[1]/Itens/Item");
    ASSERT_EQ(c.count(itens), 2);
    const auto v = [&](int i, const char* p) {
        return c.value(QStringLiteral("%1[%2]/%3").arg(itens).arg(i).arg(QString::fromLatin1(p)));
    };
    EXPECT_EQ(v(1, "Sequencia"), u"1"_qs);
    EXPECT_EQ(v(1, "Codigo"), u"P-8731"_qs);
    EXPECT_EQ(v(1, "Descricao"), u"PICANHA"_qs);
    EXPECT_EQ(v(1, "Unidade"), u"QUILOGRAMA"_qs);
    EXPECT_EQ(v(1, "Quantidade"), u"10"_qs);
    EXPECT_EQ(v(1, "ValorUnitario"), u"39.9"_qs);
    // Unit weight and total net weight are the same 25.5 although the quantity is 10: neither is
    // multiplied or divided by it.
    EXPECT_EQ(v(1, "PesoUnitario"), u"25.5"_qs);
    EXPECT_EQ(v(1, "PesoTotalLiquido"), u"25.5"_qs);
    // 25 + (0.1 × 2 + 0.3 + 0.5) × 10
    EXPECT_EQ(v(1, "PesoTotalBruto"), u"35"_qs);
    EXPECT_TRUE(c.nil(QStringLiteral("%1[1]/FabricadoEm").arg(itens)));
    EXPECT_TRUE(c.nil(QStringLiteral("%1[1]/ValidoAte").arg(itens)));
    // 0 is also what an item without a batch gets, so this number alone does not tell it from one
    // that expires today; the nil dates do.
    EXPECT_EQ(v(1, "DiasValidade"), u"0"_qs);
    EXPECT_EQ(v(1, "Lote"), u" "_qs);

    EXPECT_EQ(v(2, "Sequencia"), u"2"_qs);
    EXPECT_EQ(v(2, "Unidade"), u"QUILOGRAMA"_qs);
    EXPECT_EQ(v(2, "FabricadoEm"), u"2026-04-20T00:00:00.000Z"_qs);
    // The moment depends on the real clock, so only the UTC ending is checked here, and below that
    // the element is not nil.
    EXPECT_TRUE(v(2, "ValidoAte")->endsWith(u'Z')) << v(2, "ValidoAte")->toStdString();
    EXPECT_FALSE(c.nil(QStringLiteral("%1[2]/ValidoAte").arg(itens)));
    // 29.75 days were left when the row was written and the fraction is cut off. The 18 spare
    // hours keep the result from falling to 28 while the test runs.
    EXPECT_EQ(v(2, "DiasValidade"), u"29"_qs);
    EXPECT_EQ(v(2, "PesoTotalBruto"), u"12.3"_qs);

    const QString outra = E2 + QStringLiteral("NotasFiscais/NotaFiscal[2]/Itens/Item/");
    EXPECT_EQ(c.value(outra + QStringLiteral("PesoTotalBruto")), u"0"_qs);
}

// Days to the validity are truncated toward zero: half a day past it is 0,
// a day and a half past it is -1.
TEST_F(ViagemSoapTest, DaysToValidityAreTruncatedTowardZero)
{
    const QString item = E2 + QStringLiteral("NotasFiscais/NotaFiscal[1]/Itens/Item[2]/DiasValidade");
    // These two cases separate truncating from rounding down: -0.5 gives 0 where rounding down
    // would give -1, and -1.5 gives -1 where it would give -2. The moments that pass before the
    // query runs do not change either result.
    for (const auto& [ajuste, dias] : {std::pair{"SYSDATE - 0.5", "0"}, std::pair{"SYSDATE - 1.5", "-1"}}) {
        exec(QStringLiteral("UPDATE KORDA_PCP.LOTE_ENTRADA SET DATA_VALIDADE = %1")
                 .arg(QString::fromLatin1(ajuste)));
        fake.answer({1, {}, {}});
        envia(false);
        EXPECT_EQ(ultima().value(item), QString::fromLatin1(dias)) << ajuste;
    }
}

// A shipment by gross weight ("B") takes that weight; without it, the row
// adds nothing; a product classified "CCO" adds no packaging.
TEST_F(ViagemSoapTest, ShippedGrossWeightFollowsTheShipmentMode)
{
    struct Caso {
        const char* ajuste;
        const char* peso;
    };
    // By gross weight, 31.5 is taken as it is, without packaging, and a null counts as 0. In the
    // other modes a null quantity drops the whole row, its 25 included. A null mode is treated
    // like a shipment by quantity: packaging of 0.1 × 2 + 0.3 + 0.5 = 1 for one unit gives 25 + 1
    // = 26.
    const Caso casos[] = {
        {"MODO_EMBARQUE = 'B', QUANTIDADE_PESO_BRUTO = 31.5", "31.5"},
        {"MODO_EMBARQUE = 'B', QUANTIDADE_PESO_BRUTO = NULL", "0"},
        {"MODO_EMBARQUE = 'P', QUANTIDADE_FATURAR = NULL", "0"},
        {"MODO_EMBARQUE = NULL, QUANTIDADE_FATURAR = 1", "26"},
    };
    for (const Caso& k : casos) {
        // The same row is changed each time and columns a case does not name keep their earlier
        // value, so the order of the cases matters to whoever adds one.
        exec(QStringLiteral("UPDATE KORDA_VEN.ITEM_PEDIDO SET %1 WHERE SEQUENCIAL_ITEM_PEDIDO = 870111")
                 .arg(QString::fromLatin1(k.ajuste)));
        fake.answer({1, {}, {}});
        envia(false);
        EXPECT_EQ(
            ultima().value(E2 + QStringLiteral("NotasFiscais/NotaFiscal[1]/Itens/Item[1]/PesoTotalBruto")),
            QString::fromLatin1(k.peso))
            << k.ajuste;
    }
    // The last case left the row at quantity 1 and weight 26; the classification takes away the
    // packaging of 1 and leaves 25.
    exec("UPDATE KORDA_VEN.PRODUTO SET TIPO_CLASSIFICACAO = 'CCO' WHERE SEQUENCIAL_PRODUTO = 8731");
    fake.answer({1, {}, {}});
    envia(false);
    EXPECT_EQ(ultima().value(E2 + QStringLiteral("NotasFiscais/NotaFiscal[1]/Itens/Item[1]/PesoTotalBruto")),
              u"25"_qs);
}

// A manifest with transshipments leaves its own orders out and takes those
// of the manifests transshipped under it.
TEST_F(ViagemSoapTest, ATransshipmentMasterTakesItsChildManifests)
{
    exec("UPDATE KORDA_VEN.ROMANEIO SET POSSUI_ROMANEIO_TRANSBORDO = 1 WHERE SEQUENCIAL_ROMANEIO = 8701");
    // Both new manifests name 8701 as their master, but only 8702 has TRANSBORDO_CARGA set, so
    // 8703 must be left out.
    exec("INSERT INTO KORDA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO_MESTRE, "
         "TRANSBORDO_CARGA) VALUES (8702, 1, 8701, 1), (8703, 1, 8701, 0)");
    exec("INSERT INTO KORDA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
         "SEQUENCIAL_ROMANEIO, "
         "ORDEM_CARREGAMENTO) VALUES (87021, 1, 8701, 8702, 1), (87031, 1, 8701, 8703, 1)");
    // The values 10 and 20 show which invoices were counted: 10.00 is only 6021, 30.00 would
    // include 6031, and anything from the master's own orders would add to that.
    exec("INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, "
         "CODIGO_CLIENTE, SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, SITUACAO, VALOR_TOTAL) VALUES "
         "(87021, 1, 6021, '1', 8701, 87021, 8702, 'I', 10), (87031, 1, 6031, '1', 8701, 87031, 8703, 'I', "
         "20)");
    fake.answer({1, {}, {}});
    envia(false);
    const auto& c = ultima();
    ASSERT_EQ(c.count(QStringLiteral("Viagem/Entregas/Entrega")), 1);
    EXPECT_EQ(c.count(E1 + QStringLiteral("NotasFiscais/NotaFiscal")), 1);
    EXPECT_EQ(c.value(E1 + QStringLiteral("NotasFiscais/NotaFiscal/Numero")), u"6021"_qs);
    EXPECT_EQ(c.value(QStringLiteral("Viagem/Valor")), u"10.00"_qs);
}

// An order without a sales representative keeps its invoice in its
// delivery and in the sums.
TEST_F(ViagemSoapTest, AnInvoiceWithoutRepresentativeStaysInItsDelivery)
{
    exec("UPDATE KORDA_VEN.PEDIDO SET CODIGO_REPRESENTANTE = NULL");
    fake.answer({1, {}, {}});
    envia(false);
    const auto& c = ultima();
    EXPECT_EQ(c.count(E2 + QStringLiteral("NotasFiscais/NotaFiscal")), 2);
    // Equal to an empty text, so the element is present without content; a missing element would
    // give no value and fail the comparison.
    EXPECT_EQ(c.value(E2 + QStringLiteral("NotasFiscais/NotaFiscal[1]/CodigoVendedor")), QString());
    EXPECT_EQ(c.value(E2 + QStringLiteral("NotasFiscais/NotaFiscal[1]/NomeVendedor")), QString());
    // The same total as with representatives, so losing them took no invoice out of the sum.
    EXPECT_EQ(c.value(QStringLiteral("Viagem/Valor")), u"1234.60"_qs);
}

// Without an invoice in situation "I" the trip has an empty delivery list,
// no value and the zero date.
TEST_F(ViagemSoapTest, AManifestWithoutIssuedInvoicesHasNoDeliveries)
{
    exec("UPDATE KORDA_MAT.NOTA_SAIDA SET SITUACAO = 'C'");
    fake.answer({1, {}, {}});
    envia(false);
    const auto& c = ultima();
    // The list element itself must be there even with nothing in it, which is why its presence and
    // the count of its entries are checked separately.
    EXPECT_TRUE(c.value(QStringLiteral("Viagem/Entregas")).has_value());
    EXPECT_EQ(c.count(QStringLiteral("Viagem/Entregas/Entrega")), 0);
    EXPECT_EQ(c.value(QStringLiteral("Viagem/Valor")), u"0.00"_qs);
    // With no delivery to take a date from, the start is the same one that a never-assigned member
    // sends.
    EXPECT_EQ(c.value(QStringLiteral("Viagem/EstimativaInicio")), u"1899-12-30T00:00:00.000Z"_qs);
}

// The item number is an unsignedByte: the 256th item goes as 0.
TEST_F(ViagemSoapTest, The256thItemIsNumberedZero)
{
    // The invoice already has two items, so the numbers 3 to 256 add 254 more and bring it to 256.
    for (int i = 3; i <= 256; ++i)
        exec(QStringLiteral("INSERT INTO KORDA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, "
                            "SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO, QUANTIDADE, PESO, VALOR_UNITARIO) "
                            "VALUES (%1, 87011, 8731, 1, 1, 1)")
                 .arg(880000 + i));
    fake.answer({1, {}, {}});
    envia(false);
    const auto& c = ultima();
    const QString itens = E2 + QStringLiteral("NotasFiscais/NotaFiscal[1]/Itens/Item");
    ASSERT_EQ(c.count(itens), 256);
    EXPECT_EQ(c.value(itens + QStringLiteral("[255]/Sequencia")), u"255"_qs);
    // The number keeps only eight bits: 255 still fits, and 256 wraps round to 0 instead of
    // failing.
    EXPECT_EQ(c.value(itens + QStringLiteral("[256]/Sequencia")), u"0"_qs);
}
