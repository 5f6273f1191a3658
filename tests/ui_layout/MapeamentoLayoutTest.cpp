#include "Disposicao.h"

#include "module/xml_import/U_Nota_Entrada_DE_PARA_Produtos.h"
#include "module/xml_import/U_Nota_Entrada_DE_PARA_Produtos_V2_Novo.h"
#include "module/xml_import/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"
#include "module/xml_import/U_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3.h"
#include "platform/ui/DataGrid.h"
#include "tests/xml_import/BancoDePara.h"

#include <QLabel>
#include <QLayout>
#include <QTabWidget>

namespace {

class MapeamentoLayoutTest : public BancoDeParaTest {
protected:
    void Mostra(TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& f, const QString& xml, const QString& especie)
    {
        f.Motor.XMLDocument1 = xml;
        f.Motor.CodigoEmpresa = 1;
        f.Motor.UfEmpresa = u"SP"_s;
        f.Motor.ExecutaWS(especie);
        f.show(); // its showing loads the document
        EXPECT_FALSE(f.L_Documento->text().isEmpty());
    }
};

// The mapping form of an NF-e with its item and instalment opens inside the
// screen with every control reachable.
TEST_F(MapeamentoLayoutTest, FormularioDoMapeamentoCabeNaTela)
{
    TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo f;
    Mostra(f, documentos::NFe({documentos::Item{}}, documentos::Dup(u"001"_s, u"2025-12-03"_s, u"100.00"_s)),
           u"NFE"_s);
    // Its body, taller than 800 px, scrolls on the smaller screen.
    EXPECT_NE(f.findChild<QScrollArea*>(u"sbxCorpo"_s), nullptr);
    EXPECT_TRUE(f.windowState() & Qt::WindowMaximized) << "it opens maximised";
    VerificaEmCadaTela(f);
}

// A CT-e with two advances of its supplier: the advance picker and the form
// with its referenced documents and titles both fit.
TEST_F(MapeamentoLayoutTest, SeletorDeAdiantamentosEConhecimentoCabemNaTela)
{
    for (int seq : {901, 902})
        Executa("INSERT INTO KORDA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, ORIGEM, CODIGO_EMPRESA, "
                "CODIGO_FORNECEDOR, NUMERO_TITULO, VALOR, DATA_VENCIMENTO, DATA_BAIXA) VALUES (:1, 'A', 1, "
                "500, :2, 40, :3, :3)",
                {seq, u"AD-%1"_s.arg(seq), rtl::Variant::fromDateTime(kEntrada)});
    TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo f;
    ui::testing::DialogScript script;
    script
        .expect(
            u"Foram localizados adiantamentos lançados para esse fornecedor. Deseja selecionar os títulos "
            u"para adicionar na Nota Entrada?"_s)
        .answer(ui::mrYes);
    script.expectForm<TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3>(
        [](TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3& p) {
            VerificaEmCadaTela(p);
            return ui::mrCancel;
        });
    Mostra(f, documentos::CTe(), u"CTE"_s);
    EXPECT_EQ(script.pending(), 0u);
    VerificaEmCadaTela(f);
}

// The earlier generations' forms add to the body after it scrolls: the
// second's hint goes above the item grid, the first's item tabs into the
// grid's place, both inside the scrolled body.
TEST_F(MapeamentoLayoutTest, AsGeracoesAnterioresAcrescentamAoCorpoQueRola)
{
    {
        TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo f;
        auto* rolagem = f.findChild<QScrollArea*>(u"sbxCorpo"_s);
        ASSERT_NE(rolagem, nullptr);
        QLayout* corpo = ui::contentLayout(f.Panel_Client);
        ASSERT_EQ(corpo, rolagem->widget()->layout());
        EXPECT_EQ(corpo->indexOf(f.lbAgrupar), 2);
        EXPECT_EQ(corpo->indexOf(f.cxGrid1), 3);
        EXPECT_EQ(f.Panel_Client->layout()->count(), 1);
    }
    TF_Nota_Entrada_DE_PARA_Produtos f;
    QLayout* corpo = ui::contentLayout(f.Panel_Client);
    EXPECT_EQ(corpo->indexOf(f.pgcItens), 2);
    EXPECT_EQ(corpo->indexOf(f.cxGrid1), -1);
    EXPECT_TRUE(f.tabItensNota->isAncestorOf(f.cxGrid1));
    EXPECT_EQ(f.Panel_Client->layout()->count(), 1);
}

} // namespace
