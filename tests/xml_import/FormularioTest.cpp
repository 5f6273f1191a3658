#include "BancoDePara.h"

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
    EXPECT_FALSE(ui::isShown(f.B_Grava)); // the save comes with its own screen work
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
}

} // namespace
