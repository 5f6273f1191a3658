#include "BancoDePara.h"

#include "module/framework/Excecao.h"
#include "platform/rtl/Abort.h"

namespace {

using documentos::Item;

class MapeamentoTest : public BancoDeParaTest {
protected:
    // Carrega and the first category, manual taxes unless a start date is set.
    void Mapeia(const QList<Item>& itens, int categoria = 1)
    {
        Carrega(documentos::NFe(itens));
        Categoria(categoria);
    }
    void IrPara(int item) { ASSERT_TRUE(motor->RxMemoryData.Locate(u"id_item"_s, {rtl::Variant(item)})); }
    void Automatico()
    {
        Executa("INSERT INTO KORDA.CONFIG_KORDA (INICIO_IMPOSTO_ENTRADA_AUTO) VALUES (:d)",
                {rtl::Variant::fromDateTime(kEntrada - 10)});
    }
};

TEST_F(MapeamentoTest, TheMaterialOfTheSupplierCodeFillsUnitsFactorAndWarehouse)
{
    Executa("INSERT INTO KORDA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, DESCRICAO) VALUES (5, "
            "1, 'Central')");
    Executa("INSERT INTO KORDA_MAT.ESTOQUE (CODIGO_ALMOXARIFADO, CODIGO_MATERIAL) VALUES (5, 1001)");
    Item caixa;
    caixa.uCom = u"cx"_s;
    caixa.qCom = u"2.5"_s;
    Mapeia({caixa});
    ASSERT_EQ(motor->RxMemoryData.RecordCount(), 1);
    EXPECT_EQ(Texto("ProdutoPara"), u"1001"_s);
    EXPECT_EQ(Texto("DescricaoProdutoPara"), u"Parafuso"_s);
    EXPECT_EQ(Texto("UnidadeMaterial"), u"CX"_s);
    EXPECT_EQ(Texto("UnidadeEstoque"), u"UN"_s);
    EXPECT_EQ(Numero("FatorConversao"), 12);
    EXPECT_EQ(Numero("QuantidadeCompra"), 2.5);
    EXPECT_EQ(Numero("QuantidadeConvertida"), 30.0);
    EXPECT_EQ(Numero("CodigoAlmoxarifado"), 5);
    EXPECT_EQ(motor->old_Categoria, 1);
    EXPECT_FALSE(motor->tela.lbPreenchimento);
}

TEST_F(MapeamentoTest, QuantitiesFollowTheFactorRoundedToThreeDecimals)
{
    Item tres;
    tres.cProd = u"SEM-MAPA"_s;
    tres.qCom = u"3"_s;
    Mapeia({tres});
    motor->Atribui("FatorConversao", 0.3333);
    EXPECT_EQ(motor->Campo("QuantidadeConvertida").AsString(), u"1"_s);
    EXPECT_EQ(Numero("QuantidadeCompra"), 3);
    motor->Atribui("FatorConversao", rtl::Null);
    EXPECT_EQ(Numero("QuantidadeConvertida"), 1.0); // clearing the factor keeps the quantities
    EXPECT_EQ(Numero("QuantidadeCompra"), 3);
}

TEST_F(MapeamentoTest, AUnitWithoutConversionIsRefused)
{
    Mapeia({Item{}});
    ui::testing::DialogScript script;
    script.expect(u"Unidade de Medida não cadastrada para este material!"_s).withTitle(u"Atenção"_s);
    EXPECT_THROW(motor->Atribui("UnidadeMaterial", u"KG"_s), rtl::AbortException);
    EXPECT_EQ(Texto("UnidadeMaterial"), u"UN"_s);
    EXPECT_THROW(motor->validaUnidadeMedida(u"kg"_s), Excecao);
    EXPECT_NO_THROW(motor->validaUnidadeMedida(u"cx"_s));
}

TEST_F(MapeamentoTest, ManualIpiEntersTheNetValueAndThePisBaseOnly)
{
    Item i;
    i.ipi = u"<IPITrib><CST>50</CST><vBC>100.00</vBC><pIPI>10.00</pIPI><vIPI>10.00</vIPI></IPITrib>"_s;
    i.pis = u"<PISAliq><CST>01</CST><vBC>100.00</vBC><pPIS>1.65</pPIS><vPIS>1.65</vPIS></PISAliq>"_s;
    i.cofins = u"<COFINSAliq><CST>01</CST><vBC>100.00</vBC><pCOFINS>7.60</pCOFINS><vCOFINS>7.60</vCOFINS>"
               u"</COFINSAliq>"_s;
    Mapeia({i});
    EXPECT_EQ(Numero("ValorIPI"), 10);
    EXPECT_EQ(Numero("ProdutoValorLiquido"), 110);
    EXPECT_EQ(Numero("BaseCalculoPIS"), 110);
    EXPECT_EQ(Numero("BaseCalculoCofins"), 100);
    EXPECT_EQ(Numero("ValorPIS"), 1.65); // not recomputed
    EXPECT_EQ(Numero("AliquotaIcms"), 12);
    EXPECT_EQ(Numero("BaseCalculoIcms"), 100);
    EXPECT_FALSE(motor->tela.btnVisualizaRegrasImpostos);
}

TEST_F(MapeamentoTest, TheIpiMappingKeyIsAlwaysThreeCharacters)
{
    Executa("INSERT INTO KORDA_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI VALUES ('003', '02', 1), ('049', '49', 1)");
    Item tres, quatro;
    tres.ipi = u"<IPITrib><CST>3</CST></IPITrib>"_s;
    quatro.ipi = u"<IPITrib><CST>4.9</CST></IPITrib>"_s;
    Mapeia({tres, quatro});
    IrPara(1);
    EXPECT_EQ(Texto("IpiDe"), u"3"_s);
    EXPECT_EQ(Texto("IpiPara"), u"02"_s);
    IrPara(2);
    EXPECT_EQ(Texto("IpiDe"), u"4.9"_s);
    EXPECT_EQ(Texto("IpiPara"), u"49"_s);
}

TEST_F(MapeamentoTest, WithoutIpiGroupTheLatestEntryOfTheMaterialDecides)
{
    Executa("INSERT INTO KORDA_MAT.DEPARA_NATUREZA_OPERACAO VALUES (5102, 1102, 1)");
    Executa("INSERT INTO KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, "
            "DATA_ENTRADA) VALUES (1, 1, 500, 45000), (2, 1, 500, 45900), (3, 1, 500, 45500)");
    Executa("INSERT INTO KORDA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
            "CODIGO_MATERIAL, "
            "CODIGO_NATUREZA_OPERACAO, SITUACAO_TRIBUTARIA_IPI) VALUES (11, 1, 1001, 1102, '00'), "
            "(12, 2, 1001, 1102, '03'), (13, 3, 1001, 1102, '02')");
    Mapeia({Item{}});
    EXPECT_EQ(Texto("CfopPara"), u"1102"_s);
    EXPECT_EQ(Texto("IpiPara"), u"03"_s);
}

TEST_F(MapeamentoTest, PisCofinsIsLookedUpByTheCodeShown)
{
    Executa("INSERT INTO KORDA_MAT.DEPARA_ST_PIS_COFINS VALUES ('01', '50', 1), ('06', '70', 1)");
    Executa("UPDATE KORDA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SET ALIQUOTA_PIS_NAO_CUMULATIVA = 1.65, "
            "ALIQUOTA_PIS_CUMULATIVA = 0.65 WHERE CODIGO_SITUACAO_PIS_COFINS = '50'");
    Item i;
    i.pis = u"<PISAliq><CST>01</CST><vBC>0</vBC><pPIS>0</pPIS><vPIS>0</vPIS></PISAliq>"_s;
    i.cofins = u"<COFINSNT><CST>06</CST></COFINSNT>"_s;
    Mapeia({i});
    EXPECT_EQ(Texto("CofinsDe"), u"01"_s);
    EXPECT_EQ(Texto("CofinsPara"), u"50"_s);
    EXPECT_EQ(Numero("AliquotaPis"), 1.65);
    EXPECT_EQ(Numero("BaseCalculoPIS"), 100);
    EXPECT_EQ(Numero("ValorPIS"), 1.65);
    EXPECT_TRUE(motor->permiteAlterarAliqPISCOFINS);
}

TEST_F(MapeamentoTest, ACfopOfTheWrongStateRaisesItsOwnMessageAndNotTheGenericOne)
{
    Executa("INSERT INTO KORDA_MAT.DEPARA_NATUREZA_OPERACAO VALUES (5102, 2102, 1)");
    ui::testing::DialogScript script; // no dialog may appear
    Carrega(documentos::NFe({Item{}}));
    try {
        Categoria(1);
        FAIL() << "accepted";
    } catch (const Excecao& e) {
        EXPECT_EQ(e.mensagem(),
                  u" - O CFOP informado 2102 está inválido para esta operação! Somente é permitido "
                  u"gravar CFOP de Entrada para utilização Dentro do Estado! Por favor, verifique!"_s);
    }
    EXPECT_TRUE(script.texts().isEmpty());
}

TEST_F(MapeamentoTest, ACfopInTheAllowedListPassesAndAnUnknownOneIsRefused)
{
    Executa("INSERT INTO KORDA_MAT.DEPARA_NATUREZA_OPERACAO VALUES (5102, 1102, 1)");
    Mapeia({Item{}});
    EXPECT_EQ(Texto("CfopPara"), u"1102"_s);
    Executa("INSERT INTO KORDA_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, OPERACAO, TIPO_NATUREZA) "
            "VALUES (1999, 'S', 'DE')");
    ui::testing::DialogScript script;
    script.expect(u"CFOP Inválido, ou não cadastrado!"_s).ofType(ui::mtWarning);
    EXPECT_THROW(motor->Atribui("CfopPara", u"1999"_s), rtl::AbortException);
    EXPECT_EQ(Texto("CfopPara"), u"1102"_s);
}

TEST_F(MapeamentoTest, TheIcmsReductionOnlyForSituationsWithReduction)
{
    Mapeia({Item{}});
    struct Caso {
        const char16_t* icms;
        const char16_t* mensagem; // null: accepted
    } casos[] = {
        {u"000", u"Não é possível informar o % Redução para o ICMS Informado. Por Favor, Verifique!"},
        {u"020", nullptr},
        {u"", u"Para informar uma % Redução é necessário informar o ICMS. Por Favor, Verifique!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QString::fromUtf16(c.icms).toStdString());
        motor->Atribui("IcmsPara", QString::fromUtf16(c.icms));
        motor->Atribui("ReducaoIcms", 5.0);
        ui::testing::DialogScript script;
        if (c.mensagem) {
            script.expect(QString::fromUtf16(c.mensagem)).ofType(ui::mtError);
            EXPECT_THROW(motor->ValidaReducaoIcms(u"10"_s), rtl::AbortException);
            EXPECT_TRUE(motor->Campo("ReducaoIcms").IsNull());
        } else {
            EXPECT_NO_THROW(motor->ValidaReducaoIcms(u"10"_s));
            EXPECT_EQ(Numero("ReducaoIcms"), 5);
        }
        EXPECT_NO_THROW(motor->ValidaReducaoIcms(QString())); // an empty entry always passes
        EXPECT_EQ(script.pending(), 0u);
    }
    ImportacaoMultiCte = true;
    motor->Atribui("IcmsPara", u"000"_s);
    EXPECT_THROW(motor->ValidaReducaoIcms(u"10"_s), Excecao);
    ImportacaoMultiCte = false;
}

TEST_F(MapeamentoTest, AMissingIcmsRuleStopsTheLookupUnderItsPrefix)
{
    Automatico();
    Carrega(documentos::NFe({Item{}}));
    try {
        Categoria(1);
        FAIL() << "mapped";
    } catch (const Excecao& e) {
        EXPECT_TRUE(e.mensagem().startsWith(u"Ocorreu um erro ao buscar as Regras de Impostos de ICMS: \r"_s))
            << e.mensagem().toStdString();
        EXPECT_TRUE(
            e.mensagem().contains(u" Produto: 1001 - Parafuso sextavado\r Categoria: 1 - Compras\r"
                                  u" UF Origem: RS\r UF Destino: SP\r Natureza: 0\r Enquadramento: Nulo\r"
                                  u" Data Entrada: 09/12/2025"_s))
            << e.mensagem().toStdString();
    }
    EXPECT_EQ(motor->old_Categoria, 1); // no second lookup on this form
}

TEST_F(MapeamentoTest, AutomaticTaxesTakeTheRulesAndLeaveTheXmlValuesOut)
{
    Automatico();
    Executa("INSERT INTO KORDA_FIS.PARAMETRO_IMP_ENT_ICMS (ID_PARAMETRO_IMP_ENT_ICMS, "
            "SEQUENCIAL_CATEGORIA_ENTRADA, "
            "UF_ORIGEM, UF_DESTINO, CODIGO_NATUREZA_OPERACAO, CODIGO_SITUACAO_TRIBUTARIA, ALIQUOTA, "
            "ALIQUOTA_REDUCAO) "
            "VALUES (41, 1, 'RS', 'SP', 1102, '020', 7, 10)");
    Executa("INSERT INTO KORDA_FIS.PARAMETRO_IMP_ENT_IPI (ID_PARAMETRO_IMP_ENT_IPI, "
            "SEQUENCIAL_CATEGORIA_ENTRADA, "
            "CODIGO_SITUACAO_TRIBUTARIA, ALIQUOTA) VALUES (42, 1, '49', 0)");
    Executa("INSERT INTO KORDA_FIS.PARAMETRO_IMP_ENT_PISCOFINS (ID_PARAMETRO_IMP_ENT_PISCOFINS, "
            "SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_SITUACAO_TRIBUTARIA, ALIQUOTA_PIS, ALIQUOTA_COFINS) "
            "VALUES (43, 1, '70', 0, 0)");
    Item i;
    i.ipi = u"<IPITrib><CST>50</CST><vBC>100.00</vBC><pIPI>10.00</pIPI><vIPI>10.00</vIPI></IPITrib>"_s;
    Mapeia({i});
    EXPECT_EQ(Texto("CfopPara"), u"1102"_s);
    EXPECT_EQ(Texto("IcmsPara"), u"020"_s);
    EXPECT_EQ(Numero("AliquotaIcms"), 7);
    EXPECT_EQ(Numero("ReducaoIcms"), 10);
    EXPECT_EQ(Texto("IpiPara"), u"49"_s);
    EXPECT_EQ(Texto("CofinsPara"), u"70"_s);
    EXPECT_EQ(Numero("id_parametro_imp_ent_ICMS"), 41);
    EXPECT_EQ(Numero("id_parametro_imp_ent_PISCOFINS"), 43);
    EXPECT_EQ(Numero("ProdutoValorLiquido"), 100); // the XML's IPI stays out
    EXPECT_TRUE(motor->Campo("ValorIPI").IsNull());
    EXPECT_TRUE(motor->tela.btnVisualizaRegrasImpostos);
}

TEST_F(MapeamentoTest, ASecondCategoryLeavesEveryParaColumnAsItWas)
{
    Executa("INSERT INTO KORDA_MAT.DEPARA_NATUREZA_OPERACAO VALUES (5102, 1102, 1), (5102, 2102, 2)");
    Executa("INSERT INTO KORDA_MAT.DEPARA_SITUACAO_TRIBUTARIA VALUES ('000', '000', 1), ('000', '090', 2)");
    Executa("UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET CREDITA_ICMS = 1, EXIGE_ORDEM_COMPRA_ANIMAIS = 1 "
            "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 2");
    Mapeia({Item{}});
    motor->permiteAlterarAliqPISCOFINS = true;
    Categoria(2);
    EXPECT_EQ(motor->RxMemoryData.RecordCount(), 1);
    EXPECT_EQ(Texto("CfopPara"), u"1102"_s);
    EXPECT_EQ(Texto("IcmsPara"), u"000"_s);
    EXPECT_EQ(Texto("ProdutoPara"), u"1001"_s);
    EXPECT_FALSE(motor->permiteAlterarAliqPISCOFINS);
    EXPECT_EQ(motor->SeqCategoriaEntrada().toInt(), 2);
    EXPECT_EQ(motor->V_Categoria_CreditaICMS, 1);
    EXPECT_EQ(motor->ordem_compra_animais, 1);
    EXPECT_TRUE(motor->tela.gbOrdemCompraAnimais);
    EXPECT_FALSE(motor->tela.gbOrdemCompra);
}

TEST_F(MapeamentoTest, AnUnknownCategoryRaisesAndKeepsTheEarlierOne)
{
    Mapeia({Item{}});
    EXPECT_THROW(Categoria(9), Excecao);
    EXPECT_EQ(motor->SeqCategoriaEntrada().toInt(), 1);
    motor->CategoriaEntradaTexto = u"0"_s;
    EXPECT_NO_THROW(motor->edt_CategoriaEntradaExit());
    EXPECT_TRUE(motor->DescricaoCategoria.isEmpty());
    EXPECT_FALSE(motor->tela.ColunaNotaRemessa);
}

TEST_F(MapeamentoTest, CTeFreightRowTakesTheParameterOfItsCategory)
{
    Executa("INSERT INTO KORDA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA, SITUACAO, "
            "ID_CLASSIFICACAO_FISCAL) VALUES (2001, 'Frete', 'UN', 'D', 5)");
    Executa("INSERT INTO KORDA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, "
            "UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO) VALUES (2001, 'UN', 'UN', 1)");
    Executa("INSERT INTO KORDA_MAT.PARAMETRO_IMPORT_XML_CTE (ID_PARAMETRO_IMPORT_XML_CTE, "
            "SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_MATERIAL, UNIDADE_MEDIDA, MATERIAL_DESCRICAO_DE, CST_ICMS, "
            "ALIQUOTA_ICMS, CST_IPI, CST_PIS_COFINS, ALIQUOTA_PIS, ALIQUOTA_COFINS) "
            "VALUES (1, 1, 2001, 'UN', 'Frete', '090', 0, '49', '98', 0, 0)");
    Executa("INSERT INTO KORDA_MAT.DEPARA_NATUREZA_OPERACAO VALUES (5353, 2353, 1)");
    Carrega(documentos::CTe(), u"CTE"_s);
    Categoria(1);
    ASSERT_EQ(motor->RxMemoryData.RecordCount(), 1);
    EXPECT_EQ(Texto("ProdutoDescricao"), u"FRETE"_s);
    EXPECT_EQ(Numero("ProdutoQtde"), 1);
    EXPECT_EQ(Numero("ProdutoValor"), 100.01);
    EXPECT_EQ(Texto("ProdutoPara"), u"2001"_s);
    EXPECT_EQ(Texto("CfopPara"), u"2353"_s);
    EXPECT_EQ(Texto("IcmsDe"), u"00"_s);
    EXPECT_EQ(Texto("IcmsPara"), u"090"_s);
    EXPECT_EQ(Numero("AliquotaIcms"), 0); // situation 090 is not taxed
    EXPECT_EQ(Texto("IpiPara"), u"49"_s);
    EXPECT_EQ(Texto("CofinsPara"), u"98"_s);
    EXPECT_TRUE(motor->Campo("UnidadeMedida").IsNull());
}

TEST_F(MapeamentoTest, CTeWithoutParameterHasNoMaterialAndZeroIpi)
{
    Carrega(documentos::CTe(), u"CTE"_s);
    Categoria(1);
    ASSERT_EQ(motor->RxMemoryData.RecordCount(), 1);
    EXPECT_TRUE(Texto("ProdutoPara").isEmpty());
    EXPECT_EQ(Numero("BaseCalculoIPI"), 0);
    EXPECT_EQ(Numero("ValorIPI"), 0);
    EXPECT_EQ(Numero("AliquotaIcms"), 12);
    EXPECT_EQ(Numero("BaseCalculoIcms"), 100.01);
    EXPECT_EQ(motor->Ipi.CST, u"053"_s);
}

TEST_F(MapeamentoTest, TheLookupsListWhatTheirKindsName)
{
    Mapeia({Item{}});
    QStringList vistos;
    motor->abrePesquisa = [&](const QString& sql, int coluna) {
        vistos << sql;
        return coluna == 2 ? u"CX"_s : QString();
    };
    for (int tipo : {0, 1, 2, 3, 4, 5, 6, 7, 10}) {
        SCOPED_TRACE(tipo);
        const TDeParaMotor::Pesquisa p = motor->SQLPesquisaCodigo(tipo);
        ASSERT_FALSE(p.SQL.isEmpty());
        db::Params nenhum;
        EXPECT_NO_THROW(banco->Execute(u"SELECT COUNT(*) FROM ("_s + p.SQL + u") X"_s, nenhum));
    }
    EXPECT_TRUE(motor->SQLPesquisaCodigo(11).SQL.isEmpty());
    motor->BotaoUnidadeMaterial();
    EXPECT_EQ(Texto("UnidadeMaterial"), u"CX"_s);
    EXPECT_EQ(Numero("FatorConversao"), 12);
    EXPECT_EQ(Numero("QuantidadeConvertida"), 24);
    EXPECT_TRUE(vistos.last().contains(u"C.CODIGO_MATERIAL = 1001"_s));
}

} // namespace
