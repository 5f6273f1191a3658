// The mapping run looks each distinct key up once: rows of one key come out
// alike, and what the run read is read again once it is over.

#include "tests/xml_import/GravacaoFixture.h"

namespace {

using documentos::Item;

class MapeamentoPorChaveTest : public GravacaoTest {};

TEST_F(MapeamentoPorChaveTest, RowsOfOneCodeMapAlikeAndTheRunKeepsNothingAfterwards)
{
    Item outro;
    outro.cProd = u"P-9"_s;
    Carrega(documentos::NFe({Item{}, Item{}, outro, Item{}}, {}, u"400.00"_s));
    Categoria(1);
    for (int item : {1, 2, 4}) {
        Linha(item);
        EXPECT_EQ(Texto("ProdutoPara"), u"1001"_s) << item;
        EXPECT_EQ(Texto("DescricaoProdutoPara"), u"Parafuso"_s) << item;
        EXPECT_EQ(Texto("CfopPara"), u"1102"_s) << item;
        EXPECT_EQ(Texto("UnidadeMaterial"), u"UN"_s) << item;
    }
    Linha(3);
    EXPECT_EQ(Texto("ProdutoPara"), QString());

    // The user picks the material on the unmapped row after a colleague
    // renamed it: the row shows the name as it is now.
    Executa("UPDATE KORDA_MAT.MATERIAL SET NOME = 'Parafuso inox' WHERE CODIGO_MATERIAL = 1001");
    Muda(3, "ProdutoPara", u"1001"_s);
    Linha(3);
    EXPECT_EQ(Texto("DescricaoProdutoPara"), u"Parafuso inox"_s);

    // The next document's run reads the supplier's codes as they are now.
    Executa("INSERT INTO KORDA_MAT.MATERIAL_FORNECEDOR (CODIGO_MATERIAL, CODIGO_FORNECEDOR, "
            "CODIGO_MATERIAL_FORNECEDOR) VALUES (100, 500, 'P-9')");
    Carrega(documentos::NFe({outro, Item{}}, {}, u"200.00"_s));
    Categoria(1);
    Linha(1);
    EXPECT_EQ(Texto("ProdutoPara"), u"100"_s);
    EXPECT_EQ(Texto("DescricaoProdutoPara"), u"Cimento"_s);
    Linha(2);
    EXPECT_EQ(Texto("DescricaoProdutoPara"), u"Parafuso inox"_s);
}

} // namespace
