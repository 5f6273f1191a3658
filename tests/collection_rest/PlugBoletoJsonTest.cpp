// The boleto service's JSON: the map's fields by type, the instruction
// lines and the print request.
#include "tests/collection_rest/PlugBoletoFixture.h"

#include "module/collection/UDeDadosParaJSON.h"
#include "module/collection/U_FMXUtils.h"
#include "module/collection/U_PlugBoleto_Apoio.h"

#include "platform/db/Field.h"

#include <QJsonDocument>

TEST(DeDadosParaJSON, OsMapasNaOrdemDoServico)
{
    const auto& boleto = ListaCamposBoleto();
    ASSERT_EQ(boleto.size(), 59u);
    EXPECT_EQ(boleto.front().NomeColunaDataSet(), QStringLiteral("LOCAL_PAGAMENTO"));
    EXPECT_EQ(boleto.front().NomeColunaAPI(), QStringLiteral("TituloLocalPagamento"));
    EXPECT_EQ(boleto.at(22).NomeColunaAPI(), QStringLiteral("TituloValor"));
    EXPECT_EQ(boleto.at(22).TipoDoCampoJSON(), TJSONTipoCampo::tpMoney);
    EXPECT_EQ(boleto.at(37).NomeColunaAPI(), QStringLiteral("titulocodprotesto"));
    EXPECT_TRUE(boleto.at(25).NomeColunaDataSet().isEmpty()) << "TituloCodDesconto has no column";
    EXPECT_EQ(boleto.back().NomeColunaAPI(), QStringLiteral("hibrido"));
    EXPECT_EQ(boleto.back().TipoDoCampoJSON(), TJSONTipoCampo::tpBoolean);
    int textos = 0;
    for (const TDeDadosParaJSON& i : boleto)
        textos += i.TipoDoCampoJSON() == TJSONTipoCampo::tpString;
    EXPECT_EQ(textos, 57);
    ASSERT_EQ(ListaCamposImpressao().size(), 1u);
    EXPECT_EQ(ListaCamposImpressao().front().NomeColunaAPI(), QStringLiteral("TipoImpressao"));
}

TEST_F(PlugBoletoTest, BoletoComOsTiposDoMapa)
{
    titulo(501, QStringLiteral("0001"), {{"hibrido", rtl::Variant(QStringLiteral("true"))}});
    const QJsonObject b = MontaBoletoJSON(titulos());
    EXPECT_EQ(b.size(), 59);
    EXPECT_EQ(b.value(QStringLiteral("TituloValor")), QStringLiteral("1.234,56"));
    EXPECT_EQ(b.value(QStringLiteral("SacadoNome")), QStringLiteral("FRIGORÍFICO AGUA BOA"))
        << "only the capital A with acute becomes plain";
    EXPECT_EQ(b.value(QStringLiteral("TituloDataVencimento")), QStringLiteral("14/03/2025"));
    EXPECT_EQ(b.value(QStringLiteral("TituloNossoNumero")), QStringLiteral("0001"));
    EXPECT_EQ(b.value(QStringLiteral("CedenteContaCodigoBanco")), QStringLiteral("237"));
    EXPECT_EQ(b.value(QStringLiteral("TituloCodDesconto")), QString()) << "no data set has the column";
    EXPECT_EQ(b.value(QStringLiteral("TituloLocalPagamento")), QString()) << "a column the data set lacks";
    EXPECT_EQ(b.value(QStringLiteral("hibrido")), true);

    semColuna("hibrido");
    titulo(502, QStringLiteral("0002"));
    EXPECT_EQ(MontaBoletoJSON(titulos()).value(QStringLiteral("hibrido")), false);
}

TEST_F(PlugBoletoTest, DinheiroSoDeCampoDecimal)
{
    db::MemDataset d;
    d.AddField(QStringLiteral("VALOR"), db::FieldType::String, 20);
    d.CreateDataSet();
    d.Append();
    d.FieldByName(QStringLiteral("VALOR")).SetAsString(QStringLiteral("10"));
    d.Post();
    EXPECT_FALSE(MontaBoletoJSON(d).contains(QStringLiteral("TituloValor")));
    d.Close();
}

TEST_F(PlugBoletoTest, LinhasDeInstrucao)
{
    titulo(501, QStringLiteral("0001"),
           {{"DIAS_PROTESTO", rtl::Variant(5.0)},
            {"DESCONTO_ABATIMENTO", rtl::Variant(12.5)},
            {"VALOR_MULTA", rtl::Variant(3.0)}});
    exec(QStringLiteral(
        "INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA) VALUES (9, 4321)"));
    exec(QStringLiteral("INSERT INTO KORDA_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, "
                        "SEQUENCIAL_NOTA_SAIDA) VALUES (501, 9)"));
    const QString setenta = QString(75, u'x');
    struct Caso {
        const char* nome;
        QString observacao;
        QStringList esperado;
    };
    const Caso casos[] = {
        {"protesto",
         QStringLiteral("<dias protesto>."),
         {QStringLiteral("Sujeito a Protesto apos 5 dias do Vencimento.")}},
        {"two sentences and a clause",
         QStringLiteral("Nota <numero nota>.\r\nCliente <codigo cliente>. Multa R$ <valor_multa>"),
         {QStringLiteral("Nota 4321."), QStringLiteral("Cliente 77."), QStringLiteral("Multa R$ 3,00")}},
        {"abatement",
         QStringLiteral("Atenção:<valor abatimento>."),
         {QStringLiteral("Atencao: Conceder Abatimento de R$12,50 sobre o Valor do Titulo.")}},
        {"long line", setenta + QStringLiteral("."), {QString(70, u'x')}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QStringList linhas = LinhasInstrucaoPlugBoleto(c.observacao, titulos());
        ASSERT_EQ(linhas.size(), 8);
        linhas.removeAll(QString());
        EXPECT_EQ(linhas, c.esperado);
    }
}

TEST_F(PlugBoletoTest, LoteComAsMensagensDeCadaTitulo)
{
    observacao(QStringLiteral("Pagável em qualquer banco. <dias protesto>."));
    titulo(501, QStringLiteral("0001"), {{"DIAS_PROTESTO", rtl::Variant(5.0)}});
    titulo(502, QStringLiteral("0002"));
    const QJsonArray lote = MontaLoteBoletosJSON(titulos(), Q_Observacao);
    ASSERT_EQ(lote.size(), 2);
    const QJsonObject a = lote.at(0).toObject(), b = lote.at(1).toObject();
    EXPECT_EQ(a.value(QStringLiteral("TituloMensagem01")), QStringLiteral("Pagavel em qualquer banco."));
    EXPECT_EQ(a.value(QStringLiteral("TituloMensagem02")),
              QStringLiteral("Sujeito a Protesto apos 5 dias do Vencimento."));
    EXPECT_EQ(b.value(QStringLiteral("TituloMensagem01")), QStringLiteral("Pagavel em qualquer banco."));
    EXPECT_EQ(b.value(QStringLiteral("TituloMensagem02")), QStringLiteral("."))
        << "no protest days: the dot alone";
    EXPECT_FALSE(b.contains(QStringLiteral("TituloMensagem03")));
}

TEST_F(PlugBoletoTest, PedidoDeImpressao)
{
    titulo(501, QStringLiteral("0001"));
    EXPECT_EQ(TextoJSON(MontaSolicitacaoImpressaoJSON(titulos(), QStringLiteral("X1"))),
              QByteArray(R"({"Boletos":["X1"],"TipoImpressao":0})"));
    titulos().Edit();
    titulos().FieldByName(QStringLiteral("TIPO_IMPRESSAO_PLUGBOLETO")).SetAsInteger(2);
    titulos().Post();
    EXPECT_EQ(TextoJSON(MontaSolicitacaoImpressaoJSON(titulos(), QStringLiteral("X1"))),
              QByteArray(R"({"Boletos":["X1"],"TipoImpressao":2})"));
    semColuna("TIPO_IMPRESSAO_PLUGBOLETO");
    titulo(502, QStringLiteral("0002"));
    EXPECT_EQ(TextoJSON(MontaSolicitacaoImpressaoJSON(titulos(), QStringLiteral("X2"))),
              QByteArray(R"({"Boletos":["X2"],"TipoImpressao":0})"));
}

TEST(FMXUtilsJson, EscapesQueOJsonPrecisaFicam)
{
    struct Caso {
        const char16_t* texto;
        const char16_t* esperado;
    };
    for (const Caso c :
         {Caso{u"{\"a\":\"Jos\\u00e9\"}", u"{\"a\":\"José\"}"}, Caso{u"\"C:\\\\u00e9\"", u"\"C:\\\\u00e9\""},
          Caso{u"\"\\u0022\"", u"\"\\u0022\""}, Caso{u"\"\\u0001\\\\\"", u"\"\\u0001\\\\\""}}) {
        SCOPED_TRACE(QString::fromUtf16(c.texto).toStdString());
        const QString r = TFMXUtils::ReplaceHexToString(QString::fromUtf16(c.texto));
        EXPECT_EQ(r, QString::fromUtf16(c.esperado));
    }
    // A text the module wrote still parses after the decoding.
    const QJsonArray a{QStringLiteral("ação \\u00e9 \x01 \"x\"")};
    const QString texto = TFMXUtils::ReplaceHexToString(QString::fromUtf8(TextoJSON(a)));
    EXPECT_EQ(QJsonDocument::fromJson(texto.toUtf8()).array(), a);
}

// The batch sent is the batch built: accents, quotes and a control character
// in the payer's name read back unchanged.
TEST_F(PlugBoletoTest, LoteEnviadoEOLoteMontado)
{
    titulo(501, QStringLiteral("0001"),
           {{"NOME_CLIENTE", rtl::Variant(QStringLiteral("JOSÉ \"ZÉ\" \x01 \\u00e9"))}});
    titulo(502, QStringLiteral("0002"));
    const QJsonArray montado = MontaLoteBoletosJSON(titulos(), Q_Observacao);
    const QJsonArray enviado = MontaLoteEnvioPlugBoleto(titulos(), Q_Observacao);
    ASSERT_EQ(enviado.size(), 2);
    EXPECT_EQ(enviado, montado);
    EXPECT_EQ(enviado.at(0).toObject().value(QStringLiteral("SacadoNome")),
              QStringLiteral("JOSÉ \"ZÉ\" \x01 \\u00e9"));
}
