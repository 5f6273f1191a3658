#include "BancoDemo.h"

#include "hostdb/ImportacaoXmlDemoData.h"
#include "hostdb/SegundaGeracaoDemoData.h"
#include "module/framework/U_RotinasGlobais_Fiscal.h"
#include "module/xml_import/U_Nota_Entrada_DE_PARA_Produtos_V2_Novo.h"
#include "module/xml_import/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/DataGrid.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTest>

namespace {

// The demo's NF-e 30105 of EMBALAGENS PANTANAL, opened on the mapping form
// as "&Gerar Nota Entrada" opens it, under category 1.
TEST_F(BancoDemoTest, TheDemoDocumentFillsTheMappingGridWithItsStAndTaxes)
{
    const QString chave = hostdb::chaveDemoImportacaoXml(u"60746948000112"_s, 55, 30105);
    const QString xml =
        Valor("SELECT ARQUIVO_XML FROM KORDA_FIS.MDE_XMLNFE WHERE ID_MDECONSULTARETORNO = 24");
    ASSERT_TRUE(xml.contains(chave));
    auto f = std::make_unique<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo>();
    TDeParaMotor& m = f->Motor;
    m.XMLDocument1 = xml;
    m.CodigoEmpresa = 1;
    m.UfEmpresa = u"SP"_s;
    m.nChaveAcesso = chave;
    m.nEspecie = u"NFE"_s;
    m.ExecutaWS(u"NFE"_s);
    // The opener's supplier: the one whose entity has the issuer's number.
    db::Query fornecedor(banco.get());
    fornecedor.SQL.SetText(u"SELECT F.CODIGO_FORNECEDOR FROM KORDA_MAT.FORNECEDOR F, KORDA_VEN.ENTIDADE E "
                           u"WHERE F.ID_ENTIDADE = E.ID_ENTIDADE AND E.CPF_CNPJ = :CGC"_s);
    fornecedor.ParamByName(u"CGC"_s).SetAsString(m.CNPJEmitente);
    fornecedor.Open();
    ASSERT_FALSE(fornecedor.IsEmpty());
    m.codigo_fornecedor = fornecedor.Fields(0).AsFloat();

    ui::testing::DialogScript script;
    // The supplier's open advances are offered; this import takes none.
    script
        .expect(u"Foram localizados adiantamentos lançados para esse fornecedor. Deseja selecionar os "
                u"títulos para adicionar na Nota Entrada?"_s)
        .answer(ui::mrNo);
    f->show();
    f->edt_Data->setText(u"05/05/2026"_s);
    f->edt_DataExit(f->edt_Data);
    f->edt_CategoriaEntrada->setText(u"1"_s);
    f->edt_CategoriaEntradaExit(f->edt_CategoriaEntrada);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(errors, QStringList());
    ui::DatasetModel* g = f->cxGrid1->model();
    ASSERT_EQ(g->rowCount(), 3);

    const auto valor = [&](const QString& item, const char* campo) {
        EXPECT_TRUE(m.RxMemoryData.Locate(u"ProdutoDe"_s, {rtl::Variant(item)})) << item.toStdString();
        return m.Campo(campo).AsString();
    };
    EXPECT_EQ(valor(u"PP-INJ"_s, "ProdutoPara"), u"1006"_s);
    // The entry-tax rules give the own side (the polypropylene's class has
    // its reduced base within São Paulo); the XML the withheld ST.
    EXPECT_EQ(valor(u"PP-INJ"_s, "CfopPara"), u"1101"_s);
    EXPECT_EQ(valor(u"PP-INJ"_s, "IcmsPara"), u"020"_s);
    EXPECT_EQ(valor(u"PP-INJ"_s, "VALOR_ICMS_ST_RETIDO"), u"75,6"_s);
    EXPECT_EQ(valor(u"PP-INJ"_s, "BASE_CALCULO_ICMS_ST_RETIDO"), u"1820"_s);
    EXPECT_EQ(valor(u"PP-INJ"_s, "ALIQUOTA_ICMS_ST_RETIDO"), u"18"_s);
    EXPECT_EQ(valor(u"PP-INJ"_s, "FORMATO_ICMS_ST_RETIDO"), QString()) << "the rule gives no format";
    EXPECT_EQ(valor(u"PP-INJ"_s, "AplicacaoDireta"), u"0"_s);
    EXPECT_EQ(valor(u"PP-INJ"_s, "QuantidadeConvertida"), u"500"_s);
    EXPECT_EQ(valor(u"CHP-3MM"_s, "ProdutoPara"), u"1001"_s);
    EXPECT_EQ(valor(u"CHP-3MM"_s, "CofinsPara"), u"50"_s);
    EXPECT_EQ(valor(u"FITA-48"_s, "ProdutoPara"), QString());
    EXPECT_TRUE(m.vImpostoEntradaAutomatico);

    // The format is chosen from its list, and the grid draws its description.
    int linha = -1;
    for (int r = 0; r < g->rowCount(); ++r)
        if (g->text(r, g->columnOf(u"ProdutoDe"_s)) == u"PP-INJ")
            linha = r;
    ASSERT_GE(linha, 0);
    const QModelIndex formato = g->index(linha, g->columnOf(u"FORMATO_ICMS_ST_RETIDO"_s));
    ASSERT_TRUE(g->flags(formato) & Qt::ItemIsEditable);
    f->cxGrid1->view()->setCurrentIndex(formato);
    f->cxGrid1->view()->edit(formato);
    auto* lista = f->cxGrid1->view()->viewport()->findChild<QComboBox*>();
    ASSERT_NE(lista, nullptr);
    ASSERT_EQ(lista->count(), 2);
    lista->setCurrentIndex(0);
    Q_EMIT lista->activated(0);
    EXPECT_EQ(valor(u"PP-INJ"_s, "FORMATO_ICMS_ST_RETIDO"), u"1"_s);
    const auto* celula = static_cast<QStyledItemDelegate*>(f->cxGrid1->view()->itemDelegateForIndex(formato));
    EXPECT_EQ(celula->displayText(g->index(linha, formato.column()).data(), QLocale()),
              u"ICMS Retido por ST"_s);
    f.reset();
}

// The demo's keys agree with what the documents and their issuers' records
// say, so the invoices they become close without a key warning.
TEST_F(BancoDemoTest, TheDemoKeysMatchTheIssuersStateAndTheIssueDate)
{
    const QString xml =
        Valor("SELECT ARQUIVO_XML FROM KORDA_FIS.MDE_XMLNFE WHERE ID_MDECONSULTARETORNO = 24");
    const QString hoje = QDate::currentDate().toString(Qt::ISODate);
    EXPECT_TRUE(xml.contains(u"<cUF>35</cUF>"_s));
    EXPECT_TRUE(xml.contains(u"<dhEmi>"_s + hoje)) << "issued when the intake lists it";
    const double emissao = rtl::FromQDate(QDate::currentDate());
    const struct {
        int fornecedor;
        const char* cnpj;
        int modelo, numero;
    } documentos[] = {{102, "60746948000112", 55, 30105}, {103, "33000167000101", 57, 7795}};
    for (const auto& d : documentos) {
        const QString cnpj = QString::fromUtf8(d.cnpj);
        const int uf =
            Valor(QStringLiteral("SELECT E.CODIGO_ORGAO_SEFAZ FROM KORDA_MAT.FORNECEDOR F, "
                                 "KORDA_MAT.ESTADO E WHERE E.UF = F.UF AND F.CODIGO_FORNECEDOR = %1")
                      .arg(d.fornecedor)
                      .toUtf8()
                      .constData())
                .toInt();
        EXPECT_EQ(ValidaChaveAcesso(hostdb::chaveDemoImportacaoXml(cnpj, d.modelo, d.numero), uf, cnpj,
                                    emissao, d.modelo, 1, d.numero, cnpj),
                  QString())
            << d.numero;
    }
}

} // namespace

namespace {

// The demo's NF-e 3.10 of the same supplier, as the demo's document manager
// serves it by key, on the second-generation form under category 1.
TEST_F(BancoDemoTest, TheDemoNFe310OpensOnTheSecondGenerationFormMapped)
{
    TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo f;
    TDeParaMotor& m = f.Motor;
    m.XMLDocument1 = hostdb::demoNFe310();
    m.CodigoEmpresa = 1;
    m.UfEmpresa = u"SP"_s;
    m.nChaveAcesso = hostdb::chaveDemoNFe310();
    m.nEspecie = u"NFE"_s;
    f.ExecutaWS(u"NFE"_s);
    f.show();
    EXPECT_EQ(m.ChaveAcessoNFe, u"NFe"_s + hostdb::chaveDemoNFe310());
    EXPECT_EQ(f.L_Documento->text(), u"30110"_s);
    f.edt_Data->setText(u"05/05/2016"_s);
    f.edt_DataExit(f.edt_Data);
    f.edt_CategoriaEntrada->setText(u"1"_s);
    f.edt_CategoriaEntradaExit(f.edt_CategoriaEntrada);
    EXPECT_EQ(errors, QStringList());
    ASSERT_EQ(f.cxGrid1->model()->rowCount(), 2);
    ASSERT_TRUE(m.RxMemoryData.Locate(u"ProdutoDe"_s, {rtl::Variant(u"PP-INJ"_s)}));
    EXPECT_EQ(m.Campo("ProdutoPara").AsString(), u"1006"_s);
    EXPECT_EQ(m.Campo("IcmsDe").AsString(), u"060"_s); // the retained-ST group is read
    EXPECT_EQ(m.Campo("BaseCalculoIcmsST").AsFloat(), 560);
    ASSERT_TRUE(m.RxMemoryData.Locate(u"ProdutoDe"_s, {rtl::Variant(u"CHP-3MM"_s)}));
    EXPECT_EQ(m.Campo("ProdutoPara").AsString(), u"1001"_s);
    EXPECT_EQ(m.Campo("ValorIPI").AsFloat(), 10);
    EXPECT_EQ(m.Campo("ProdutoValorLiquido").AsFloat(), 200); // the IPI is not added here
}

} // namespace
