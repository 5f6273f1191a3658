#include "Disposicao.h"

#include "module/xml_import/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"
#include "tests/xml_import/BancoDePara.h"

namespace {

class MapeamentoLayoutTest : public BancoDeParaTest {};

// The mapping form of a document with its item and instalment opens inside
// the screen with every control reachable.
TEST_F(MapeamentoLayoutTest, FormularioDoMapeamentoCabeNaTela)
{
    TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo f;
    f.Motor.XMLDocument1 =
        documentos::NFe({documentos::Item{}}, documentos::Dup(u"001"_s, u"2025-12-03"_s, u"100.00"_s));
    f.Motor.CodigoEmpresa = 1;
    f.Motor.UfEmpresa = u"SP"_s;
    f.Motor.ExecutaWS(u"NFE"_s);
    f.show();
    f.FormShow(&f);
    VerificaEmCadaTela(f);
}

} // namespace
