#include "BancoDePara.h"

#include "module/framework/C_ToolBarStrip.h"
#include "module/xml_import/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataGrid.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

class FormularioTest : public BancoDeParaTest {};

TEST_F(FormularioTest, ShowingLoadsTheDocumentAndTheCategoryFillsTheGrid)
{
    Executa("INSERT INTO KORDA_MAT.DEPARA_NATUREZA_OPERACAO VALUES (5102, 1102, 1)");
    TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo f;
    f.Motor.XMLDocument1 =
        documentos::NFe({documentos::Item{}}, documentos::Dup(u"001"_s, u"2025-12-03"_s, u"100.00"_s));
    f.Motor.CodigoEmpresa = 1;
    f.Motor.UfEmpresa = u"SP"_s;
    f.Motor.ExecutaWS(u"NFE"_s);
    f.FormShow(&f);
    EXPECT_EQ(f.windowTitle(), u"Importação de XML CTe 3.00 e NFe 4.00"_s);
    EXPECT_EQ(f.L_Remetente->text(), u"Fornecedor Teste"_s);
    EXPECT_EQ(f.L_Documento->text(), u"12345"_s);
    EXPECT_EQ(f.edt_DataEmissao->text(), u"03/11/2025"_s);
    EXPECT_FALSE(f.edt_DataEmissao->isEnabled());
    EXPECT_TRUE(ui::isShown(f.lbPreenchimento));
    EXPECT_FALSE(ui::isShown(f.grpDocReferenciados));
    EXPECT_TRUE(BotaoVisivel(f.B_Grava));
    EXPECT_EQ(f.B_Grava->text(), u"&Importar"_s);
    EXPECT_EQ(f.GridTitulos->model()->rowCount(), 1);
    EXPECT_EQ(f.cxGrid1->model()->rowCount(), 0);

    f.edt_Data->setText(u"09/12/2025"_s);
    f.edt_DataExit(f.edt_Data);
    f.edt_CategoriaEntrada->setText(u"1"_s);
    f.edt_CategoriaEntradaExit(f.edt_CategoriaEntrada);
    EXPECT_EQ(f.lblCategoria->text(), u"Compras"_s);
    EXPECT_FALSE(ui::isShown(f.lbPreenchimento));
    ASSERT_EQ(f.cxGrid1->model()->rowCount(), 1);
    EXPECT_EQ(f.Motor.Campo("CfopPara").AsString(), u"1102"_s);
    EXPECT_EQ(f.Motor.Campo("ProdutoPara").AsString(), u"1001"_s);

    // "&Importar" saves the mapped invoice and closes the form.
    Executa(
        "INSERT INTO KORDA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, DESCRICAO) VALUES (5, 1, "
        "'Central')");
    Executa("INSERT INTO KORDA_MAT.ESTOQUE (CODIGO_ALMOXARIFADO, CODIGO_MATERIAL) VALUES (5, 1001)");
    f.Motor.Atribui("IcmsPara", u"000"_s);
    f.Motor.Atribui("IpiPara", u"49"_s);
    f.Motor.Atribui("CofinsPara", u"70"_s);
    f.Motor.Atribui("CodigoAlmoxarifado", 5);
    f.Motor.RxMemoryData.Post();
    {
        ui::testing::DialogScript script;
        script.expect(u"Documento 12345 - Dados Importados com sucesso."_s);
        f.B_Grava->click();
    }
    EXPECT_TRUE(f.Motor.FormularioFechado);
    db::Params p;
    EXPECT_EQ(
        banco->Execute(u"UPDATE KORDA_MAT.NOTA_ENTRADA SET CONFERIDA = 'N' WHERE NOTA_ENTRADA = '12345' AND "
                       u"CODIGO_FORNECEDOR = 500 AND SITUACAO = 'A'"_s,
                       p),
        1);
    EXPECT_EQ(banco->Execute(
                  u"UPDATE KORDA_FIN.TITULO_PAGAR SET VALOR = VALOR WHERE NUMERO_TITULO = '12345-1'"_s, p),
              1);
}

} // namespace
