#include "BancoDePara.h"

namespace {

using documentos::Item;

class ConsultasDeParaTest : public BancoDeParaTest {};

// The look-ups of every item run the same texts: the engine reopens the
// queries it gave back instead of leaving one more open query per look-up.
TEST_F(ConsultasDeParaTest, ALongerDocumentOpensNoMoreQueries)
{
    Carrega(documentos::NFe(QList<Item>(2, Item{})));
    Categoria(1);
    ASSERT_EQ(motor->RxMemoryData.RecordCount(), 2);
    const int duasLinhas = banco->DataSetCount();
    Carrega(documentos::NFe(QList<Item>(20, Item{})));
    Categoria(1);
    ASSERT_EQ(motor->RxMemoryData.RecordCount(), 20);
    EXPECT_EQ(banco->DataSetCount(), duasLinhas);
    for (motor->RxMemoryData.First(); !motor->RxMemoryData.Eof(); motor->RxMemoryData.Next()) {
        EXPECT_EQ(Texto("ProdutoPara"), u"1001"_s);
        EXPECT_EQ(Texto("DescricaoProdutoPara"), u"Parafuso"_s);
    }
}

} // namespace
