#include "BancoDePara.h"

#include "module/xml_import/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"
#include "module/xml_import/U_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataGrid.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

class FormularioVinculosTest : public BancoDeParaTest {
protected:
    void Mostra(TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& f, const QString& xml, const QString& especie)
    {
        f.Motor.XMLDocument1 = xml;
        f.Motor.CodigoEmpresa = 1;
        f.Motor.UfEmpresa = u"SP"_s;
        f.Motor.ExecutaWS(especie);
        f.FormShow(&f);
    }
    void Categoria(TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& f, const QString& categoria)
    {
        f.edt_Data->setText(u"09/12/2025"_s);
        f.edt_DataExit(f.edt_Data);
        f.edt_CategoriaEntrada->setText(categoria);
        f.edt_CategoriaEntradaExit(f.edt_CategoriaEntrada);
    }
    void Adiantamento(int seq, const char* numero, double valor)
    {
        Executa(
            "INSERT INTO KORDA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, ORIGEM, CODIGO_EMPRESA, "
            "CODIGO_FORNECEDOR, NUMERO_TITULO, VALOR, DATA_VENCIMENTO, DATA_BAIXA) VALUES (:1, 'A', 1, 500, "
            ":2, :3, :4, :4)",
            {seq, QString::fromUtf8(numero), valor, rtl::Variant::fromDateTime(kEntrada)});
    }
};

TEST_F(FormularioVinculosTest, AnNFeShowsTheOrderGroupAndLinksThroughItsButton)
{
    Executa("INSERT INTO KORDA_MAT.ORDEM_COMPRA (NUMERO_ORDEM_COMPRA, ANO_ORDEM_COMPRA, CODIGO_EMPRESA, "
            "CODIGO_FORNECEDOR, CODIGO_EMPENHO) VALUES (15, 2025, 1, 500, 10)");
    TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo f;
    Mostra(f, documentos::NFe({documentos::Item{}}), u"NFE"_s);
    Categoria(f, u"1"_s);
    EXPECT_TRUE(ui::isShown(f.gbOrdemCompra));
    for (QWidget* oculto :
         std::initializer_list<QWidget*>{f.gbBoletimOcorrencia, f.gbOrdemCompraAnimais, f.gbContratoDespesas,
                                         f.pTituloPagar, f.GBDistribuicao})
        EXPECT_FALSE(ui::isShown(oculto)) << oculto->objectName().toStdString();
    EXPECT_EQ(f.b_add_ordem->toolTip(), u"Adiciona registro "_s);
    f.Motor.abrePesquisaOrdem = [](const QString&, const TDeParaMotor::ValoresPesquisa& v) {
        EXPECT_EQ(v.at(0).second.toString(), documentos::kEmitente);
        return u"2025/15"_s;
    };
    f.b_add_ordem->click();
    ASSERT_EQ(f.grd_OC->model()->rowCount(), 1);
    EXPECT_EQ(f.Motor.Memo_OrdemCompra, QStringList{u"2025/15"_s});
    QStringList titulos;
    for (int i : f.GridTitulos->visibleColumns())
        titulos << f.GridTitulos->Columns(i).Caption;
    EXPECT_EQ(titulos, (QStringList{u"Fornecedor"_s, u"Razão Social"_s, u"Data Vencimento"_s, u"Valor"_s,
                                    u"Observação"_s}));
}

TEST_F(FormularioVinculosTest, TwoAdvancesOpenThePickerAndTheChosenOneIsBlue)
{
    Adiantamento(901, "AD-1", 40);
    Adiantamento(902, "AD-2", 30);
    TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo f;
    ui::testing::DialogScript script;
    script
        .expect(
            u"Foram localizados adiantamentos lançados para esse fornecedor. Deseja selecionar os títulos "
            u"para adicionar na Nota Entrada?"_s)
        .answer(ui::mrYes);
    script.expectForm<TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3>(
        [](TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3& p) {
            EXPECT_EQ(p.windowTitle(), u"Titulo Adiantamento"_s);
            EXPECT_EQ(p.rVALOR_TOTAL, 100.01);
            EXPECT_FALSE(p.DBGrid1->ColumnByFieldName(u"OC"_s)->Visible);
            p.DBGrid1->selectRows({0});
            p.btnAdicionaVencimento->click();
            return ui::mrCancel;
        });
    Mostra(f, documentos::CTe(), u"CTE"_s);
    EXPECT_TRUE(ui::isShown(f.pTituloPagar));
    EXPECT_TRUE(ui::isShown(f.grpDocReferenciados));
    EXPECT_FALSE(ui::isShown(f.pnlDocRefNaoEncontrado));
    ASSERT_GE(f.GridTitulos->model()->rowCount(), 1);
    ui::CellStyle estilo;
    f.GridTitulos->model()->OnCellStyle(0, 0, estilo);
    EXPECT_EQ(estilo.FontColor, ui::clBlue);
    EXPECT_EQ(f.Motor.TotalAdiantamentos(), 40);
}

} // namespace
