/*
 * Checks the rules an entry invoice's category sets, first as pure functions and then against a
 * database. The pure tests hand in model codes, a TCategoriaNota filled in memory or a date and
 * need no fixture. The CategoriaBancoTest cases read demo rows and, where needed, add or change
 * rows with exec. Statement order matters there: a call before the insert or update gives the
 * starting answer, the same call after it shows what the new row changed.
 */
#include "BancoCategoria.h"

#include "module/invoice_editor/U_Nota_Entrada_Categoria_Regras.h"

using namespace Qt::StringLiterals;

TEST(ModelosDocumento, TransporteEEnergiaPorCodigo)
{
    for (const QString& c : {u"57"_s, u"63"_s, u"67"_s})
        EXPECT_TRUE(ModeloTransporte(c)) << c.toStdString();
    for (const QString& c : {u"06"_s, u"28"_s, u"29"_s, u"66"_s})
        EXPECT_TRUE(ModeloEnergia(c)) << c.toStdString();
    // The whole code has to match, leading zero included: "6" is not "06", and "570" does not pass
    // for "57" by its first two characters. An empty code belongs to neither group.
    for (const QString& c : {u"55"_s, u"01"_s, u""_s, u"6"_s, u"570"_s}) {
        EXPECT_FALSE(ModeloTransporte(c)) << c.toStdString();
        EXPECT_FALSE(ModeloEnergia(c)) << c.toStdString();
    }
}

// The linked-record rule: first match wins, then the cattle orders override.
TEST(RegraVinculos, TabelaDeCategorias)
{
    // The four integers and novaDev go in, the rest must come out. contratoDespesa is optional
    // because the rule can leave it unset, which differs from 0.
    struct Caso {
        const char* nome;
        int bo, abastecimento, contrato, animais;
        bool novaDev;
        bool gBo, gOc, gAbast, gContrato, gRegra, gCarta, gAnimais;
        int solicita, exige;
        std::optional<int> contratoDespesa;
    };
    // The boletim row sets three flags at once and shows the order: only the report link is on,
    // exige stays 0 and contratoDespesa unset, as the later cases are not reached. In the last row
    // the cattle flag takes back the report link, the financial rule and solicita (1 to 0), yet
    // contratoDespesa stays unset as the report case left it.
    const Caso casos[] = {
        {"comum", 0, 0, 0, 0, false, false, true, false, false, false, true, false, 0, 0, 0},
        {"boletim", 1, 1, 1, 0, true, true, false, false, false, true, true, false, 1, 0, std::nullopt},
        {"boletim sem regra nova", 1, 0, 0, 0, false, true, false, false, false, false, true, false, 1, 0,
         std::nullopt},
        {"abastecimento", 0, 1, 1, 0, true, false, false, true, false, false, true, false, 0, 1,
         std::nullopt},
        {"contrato", 0, 0, 1, 0, false, false, false, false, true, false, false, false, 0, 0, 1},
        {"animais", 0, 0, 0, 1, false, false, false, false, false, false, true, true, 0, 0, 0},
        {"boletim e animais", 1, 0, 0, 1, true, false, false, false, false, false, true, true, 0, 0,
         std::nullopt},
    };
    for (const Caso& c : casos) {
        TCategoriaNota cat;
        cat.SOLICITAR_BOLETIM_OCORRENCIA = c.bo;
        cat.EXIGE_ORDEM_ABASTECIMENTO = c.abastecimento;
        cat.CONTRATO_DESPESA = c.contrato;
        cat.EXIGE_ORDEM_COMPRA_ANIMAIS = c.animais;
        const TVinculosCategoria v = RegraVinculos(cat, c.novaDev);
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(v.BoletimOcorrencia, c.gBo);
        EXPECT_EQ(v.OrdemCompra, c.gOc);
        EXPECT_EQ(v.OrdemAbastecimento, c.gAbast);
        EXPECT_EQ(v.ContratoDespesa, c.gContrato);
        EXPECT_EQ(v.RegraFinanceira, c.gRegra);
        EXPECT_EQ(v.CartaFrete, c.gCarta);
        EXPECT_EQ(v.OrdemAnimais, c.gAnimais);
        EXPECT_EQ(v.solicita_boletim_ocorrencia, c.solicita);
        EXPECT_EQ(v.exige_ordem_abastecimento, c.exige);
        EXPECT_EQ(v.contrato_despesa, c.contratoDespesa);
    }
}

TEST(RegraTransporte, CategoriaModeloOuEstorno)
{
    TCategoriaNota cat;
    EXPECT_FALSE(TransporteVisivel(cat, u"55"_s, 0));
    EXPECT_TRUE(TransporteVisivel(cat, u"57"_s, 0));
    EXPECT_TRUE(TransporteVisivel(cat, u"55"_s, 1));
    // Each flag gets a fresh category, so one that is ignored can't hide behind another. Model 01
    // and a last argument of 0 leave the flag as the only reason for true.
    for (int TCategoriaNota::*flag :
         {&TCategoriaNota::REGISTRO_88_GRF, &TCategoriaNota::IMPORTACAO, &TCategoriaNota::NFE_ESTORNO}) {
        TCategoriaNota c;
        c.*flag = 1;
        EXPECT_TRUE(TransporteVisivel(c, u"01"_s, 0));
    }
}

TEST(NovaDevolucaoFinanceira, InicioNuloOuData)
{
    EXPECT_FALSE(NovaDevolucaoFinanceira(rtl::Variant(), 46000));
    // 46000 is a day number whose fraction is the time of day. The start itself counts: 46000
    // passes, while 45999.9, late on the day before, does not.
    const rtl::Variant inicio = rtl::Variant::fromDateTime(46000);
    EXPECT_TRUE(NovaDevolucaoFinanceira(inicio, 46000));
    EXPECT_TRUE(NovaDevolucaoFinanceira(inicio, 46001.5));
    EXPECT_FALSE(NovaDevolucaoFinanceira(inicio, 45999.9));
    EXPECT_FALSE(NovaDevolucaoFinanceira(inicio, 0)); // an empty entry date
}

using CategoriaBancoTest = BancoCategoriaTest;

TEST_F(CategoriaBancoTest, LeCategoriaComModeloESeriePadraoFormatada)
{
    const auto cat = LeCategoriaNota(*banco, rtl::Variant(1));
    ASSERT_TRUE(cat);
    EXPECT_EQ(cat->DESCRICAO, u"COMPRA DE MATERIA-PRIMA"_s);
    EXPECT_EQ(cat->CODIGO_MODELO, u"55"_s);
    // SERIE_PADRAO and Serie_Padrao are two fields that differ only in case: the first keeps the
    // stored text, the second has gone through the model's format, so "1" becomes "001".
    EXPECT_EQ(cat->SERIE_PADRAO, u"1"_s);
    EXPECT_EQ(cat->Serie_Padrao, u"001"_s); // FORMATO_SERIE '000'
    const auto frete = LeCategoriaNota(*banco, rtl::Variant(4));
    ASSERT_TRUE(frete);
    EXPECT_EQ(frete->CODIGO_MODELO, u"57"_s);
    EXPECT_EQ(frete->Serie_Padrao, u"1"_s); // no format: as stored
    EXPECT_EQ(frete->FRETE, 1);
    const auto ativo = LeCategoriaNota(*banco, rtl::Variant(5));
    ASSERT_TRUE(ativo);
    EXPECT_EQ(ativo->CREDITO_ICMS_ATIVO_PERMANENTE.toInt(), 1);
    EXPECT_TRUE(frete->CREDITO_ICMS_ATIVO_PERMANENTE.isNull());
    EXPECT_FALSE(LeCategoriaNota(*banco, rtl::Variant(999)));
    EXPECT_FALSE(LeCategoriaNota(*banco, rtl::Variant()));
}

TEST_F(CategoriaBancoTest, CategoriaPermitidaPorAtividadeEPermissao)
{
    // Category 20 is active but needs a user permission and 21 is inactive, so both are refused at
    // first. The permission row for DEMO is all that changes the answer for 20.
    exec("INSERT INTO KORDA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, "
         "UTILIZA_PERMISSAO_USUARIO, NOTA_COMPLEMENTO) VALUES (20, 'RESTRITA', 1, 1, 1)");
    exec("INSERT INTO KORDA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA) "
         "VALUES (21, 'INATIVA', 0)");
    EXPECT_FALSE(DescricaoCategoriaPermitida(*banco, rtl::Variant(20)));
    EXPECT_FALSE(DescricaoCategoriaPermitida(*banco, rtl::Variant(21)));
    exec("INSERT INTO KORDA_MAT.CATEGORIA_ENTRADA_USUARIO (SEQUENCIAL_CATEGORIA_ENTRADA, USUARIO) "
         "VALUES (20, 'DEMO')");
    rtl::Variant complemento;
    EXPECT_EQ(DescricaoCategoriaPermitida(*banco, rtl::Variant(20), &complemento), u"RESTRITA"_s);
    EXPECT_EQ(complemento.toInt(), 1);
    EXPECT_EQ(DescricaoCategoriaPermitida(*banco, rtl::Variant(2)), u"COMPRA DE MATERIAL DE USO E CONSUMO"_s);
}

TEST_F(CategoriaBancoTest, FormataSerieNoFormatoDoModelo)
{
    EXPECT_EQ(FormataSerie(*banco, u"1"_s, u"000"_s), u"001"_s);
    EXPECT_EQ(FormataSerie(*banco, u"012"_s, u"000"_s), u"012"_s);
    // In an Oracle number format a leading 9 prints no zero, so 7 under "90" is a bare "7",
    // without a padding blank either.
    EXPECT_EQ(FormataSerie(*banco, u"7"_s, u"90"_s), u"7"_s);
    // A series that is no number fails in the database.
    EXPECT_THROW(FormataSerie(*banco, u"A1"_s, u"000"_s), db::DbError);
}

TEST_F(CategoriaBancoTest, ProximoNumeroDevolucaoPorEmpresaEspecieSerie)
{
    EXPECT_EQ(ProximoNumeroDevolucao(*banco, 1, u"NFe"_s, u"9"_s), 1);
    exec("INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, "
         "ESPECIE) "
         "VALUES (1, 1, 120, '9', 'NFe')");
    exec("INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, "
         "ESPECIE) "
         "VALUES (2, 2, 900, '9', 'NFe')");
    exec("INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, "
         "ESPECIE) "
         "VALUES (3, 1, 950, '8', 'NFe')");
    // Of the three rows only number 120 shares company 1, NFe and series 9. The 900 belongs to
    // company 2 and the 950 to series 8, so the next number is 121.
    EXPECT_EQ(ProximoNumeroDevolucao(*banco, 1, u"NFe"_s, u"9"_s), 121);
    exec("UPDATE KORDA_MAT.NOTA_ENTRADA SET SERIE = '9', ESPECIE = 'NFe', NOTA_ENTRADA = 130 "
         "WHERE ORIGEM = 'D' AND NOTA_ENTRADA = 5012");
    exec("UPDATE KORDA_MAT.NOTA_ENTRADA SET SERIE = '9', ESPECIE = 'NFe', NOTA_ENTRADA = 500 "
         "WHERE ORIGEM = 'M' AND NOTA_ENTRADA = 1520");
    // Entry invoices with ORIGEM 'D' share the numbering, the one with 'M' does not: the higher of
    // 120 and 130 plus one is 131, and the 500 is passed over.
    EXPECT_EQ(ProximoNumeroDevolucao(*banco, 1, u"NFe"_s, u"9"_s), 131);
}

TEST_F(CategoriaBancoTest, SituacaoDaNfePropria)
{
    EXPECT_EQ(SituacaoNfePropria(*banco, 1), u"D"_s);
    exec("INSERT INTO KORDA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, EMITENTE, SITUACAO) "
         "VALUES (77, 1, 0, 'C')");
    // Until this link the call answers D; afterwards the SITUACAO of row 77 is the answer.
    exec("UPDATE KORDA_MAT.NOTA_ENTRADA SET ID_NOTA_FISCAL = 77 WHERE SEQUENCIAL_NOTA_ENTRADA = 1");
    EXPECT_EQ(SituacaoNfePropria(*banco, 1), u"C"_s);
}
