/*
 * Drives the import form TF_Nota_Entrada_DE_PARA_Produtos with a live dialog behind it and the
 * fixture's database below. The dialog is published through the global F_Dados_XML_Novo; the form
 * takes the kind of document and the company from there, not from the XML. Novo makes a form and
 * sets both inputs, ExecutaWS binds the document, and FormShow then loads its rows, so tests that
 * look at rows or tabs call them in that order. Message boxes and the preview are answered by a
 * DialogScript that has to exist before the click.
 */
#include "GravacaoFixture.h"

#include "module/framework/Excecao.h"
#include "module/framework/U_Preview.h"
#include "module/xml_import/U_Dados_XML_Novo.h"
#include "module/xml_import/U_Nota_Entrada_DE_PARA_Produtos.h"
#include "platform/ui/DataChoice.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

namespace {

using documentos::Item;

// The first-generation form as the import dialog drives it: the dialog's
// choice and company decide, the form works on them.
class PrimeiraGeracaoFormTest : public GravacaoTest {
protected:
    void SetUp() override
    {
        GravacaoTest::SetUp();
        // There is no WHERE, so this moves every supplier row to SP, not just the issuer's.
        Executa("UPDATE KORDA_MAT.FORNECEDOR SET UF = 'SP'");
        dialogo = std::make_unique<TF_Dados_XML_Novo>();
        // ExecutaWS hands this company on to the form's Motor, where the first test reads it back
        // as 1.
        dialogo->codEmpresa = 1;
        F_Dados_XML_Novo = dialogo.get();
    }
    void TearDown() override
    {
        // The form works on the dialog, so it goes first, and both go before the base fixture
        // takes down its own state.
        form.reset();
        dialogo.reset();
        GravacaoTest::TearDown();
    }

    static QString NFe200()
    {
        // Only the version attribute changes. The body stays as the builder writes it, and if the
        // builder's version text ever differed, the replacement would silently do nothing.
        return documentos::NFe({Item{}}).replace(u"versao=\"4.00\""_s, u"versao=\"2.00\""_s);
    }
    static QString CTe104() { return documentos::CTe().replace(u"versao=\"4.00\""_s, u"versao=\"1.04\""_s); }

    TF_Nota_Entrada_DE_PARA_Produtos& Novo(const QString& xml, int escolha)
    {
        // The previous form is destroyed here, so a reference returned by an earlier call dangles.
        // Nothing is bound yet: the caller runs ExecutaWS, which is when the choice set below
        // takes effect.
        form = std::make_unique<TF_Nota_Entrada_DE_PARA_Produtos>();
        dialogo->RGPTIPO->setItemIndex(escolha);
        form->Motor.XMLDocument1 = xml;
        return *form;
    }

    // Declared before the form, so that implicit destruction also releases the form first.
    std::unique_ptr<TF_Dados_XML_Novo> dialogo;
    std::unique_ptr<TF_Nota_Entrada_DE_PARA_Produtos> form;
};

TEST_F(PrimeiraGeracaoFormTest, TheDialogsChoiceDecidesTheKindNotTheDocument)
{
    Novo(NFe200(), 0).ExecutaWS();
    EXPECT_FALSE(form->Motor.EhCTe());
    EXPECT_EQ(form->Motor.CodigoEmpresa, 1);
    EXPECT_EQ(dialogo->CNPJDestinatario, documentos::kEmpresa);

    // Any index but 0 is a CT-e: an NF-e then does not bind.
    for (int escolha : {1, 2}) {
        Novo(NFe200(), escolha);
        try {
            // The argument says NFE, yet the index asks for a CT-e. The index wins, and the error
            // names the cteProc element the NF-e lacks.
            form->ExecutaWS(u"NFE"_s);
            ADD_FAILURE() << "an NF-e bound as a CT-e";
        } catch (const Excecao& e) {
            EXPECT_TRUE(e.mensagem().contains(u"\"cteProc\""_s)) << e.mensagem().toStdString();
        }
    }
    // The same NFE argument again, this time with a real CT-e, binds without error.
    Novo(CTe104(), 1).ExecutaWS(u"NFE"_s);
    EXPECT_TRUE(form->Motor.EhCTe());

    // Without the dialog the form cannot tell what it reads.
    Novo(NFe200(), 0);
    // Index 0 was chosen a line earlier, but the form keeps no copy of it, so binding has to throw
    // once the dialog is gone.
    dialogo.reset();
    EXPECT_THROW(form->ExecutaWS(), Excecao);
}

TEST_F(PrimeiraGeracaoFormTest, ShownItLoadsTheDocumentAndShowsThePurchaseTabForAnNFeOnly)
{
    Novo(CTe104(), 1).ExecutaWS();
    form->FormShow(form.get());
    EXPECT_EQ(TipoDocumentoXML, u"CTe"_s);
    EXPECT_FALSE(form->pgcItens->isTabVisible(form->pgcItens->indexOf(form->tabItensCompra)));
    EXPECT_EQ(form->L_Documento->text(), u"321"_s);
    EXPECT_TRUE(form->Motor.Confere);

    // A second form in the same test shows that TipoDocumentoXML, which is read without the form,
    // is rewritten from CTe to NFe and does not keep the last value.
    Novo(NFe200(), 0).ExecutaWS();
    form->FormShow(form.get());
    EXPECT_EQ(TipoDocumentoXML, u"NFe"_s);
    EXPECT_TRUE(form->pgcItens->isTabVisible(form->pgcItens->indexOf(form->tabItensCompra)));
    EXPECT_EQ(form->pgcItens->currentWidget(), form->tabItensNota);
    EXPECT_EQ(form->windowTitle(), u"Importação de XML"_s);
    EXPECT_EQ(form->B_Novo->text(), u"&Imprimir Divergencias"_s);
}

TEST_F(PrimeiraGeracaoFormTest, TheLinkedOrdersItemsAreListed)
{
    // Both orders belong to the same company and supplier, so only the link can tell them apart;
    // 2025/16 must stay out of the list.
    Executa(
        "INSERT INTO KORDA_MAT.ORDEM_COMPRA (NUMERO_ORDEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM, "
        "CODIGO_EMPRESA, CODIGO_FORNECEDOR, ENVIADA, APROVADO) VALUES (15, 2025, '2025/15', 1, 500, 1, 'S'), "
        "(16, 2025, '2025/16', 1, 500, 1, 'S')");
    Executa(
        "INSERT INTO KORDA_MAT.ITEM_COMPRA (NUMERO_ORDEM_COMPRA, ANO_ORDEM_COMPRA, ID_ITEM_COMPRA, "
        "CODIGO_MATERIAL, QUANTIDADE, CODIGO_UNIDADE_MEDIDA, VALOR_UNITARIO, VALOR_TOTAL, APROVADO) VALUES "
        "(15, 2025, 151, 1001, 4, 'UN', 25, 100, 1), (16, 2025, 161, 100, 1, 'UN', 9, 9, 1)");
    Novo(NFe200(), 0).ExecutaWS();
    form->FormShow(form.get());
    EXPECT_TRUE(form->qryItensCompra.IsEmpty());
    // The blank second entry stands for an empty memo line: it must neither match an order nor
    // spoil the search for 2025/15.
    form->Motor.Memo_OrdemCompra = {u"2025/15"_s, u" "_s};
    // Changing the memo does not refresh the query by itself; this call reads the linked orders
    // again.
    form->AtualizaItensCompra();
    ASSERT_EQ(form->qryItensCompra.RecordCount(), 1);
    EXPECT_EQ(form->qryItensCompra.FieldByName(u"ORDEM_COMPRA"_s).AsString(), u"2025/15"_s);
    EXPECT_EQ(form->qryItensCompra.FieldByName(u"DESCRICAO_MATERIAL"_s).AsString(), u"Parafuso"_s);
    EXPECT_EQ(form->qryItensCompra.FieldByName(u"VALOR_TOTAL"_s).AsFloat(), 100);
}

TEST_F(PrimeiraGeracaoFormTest, GravaStoresTheInvoiceClosesAndEmptiesTheDialogsKey)
{
    dialogo->edt_ChaveAcesso->setText(u"35251122222222000122550010000123451000012345"_s);
    Novo(NFe200(), 0).ExecutaWS();
    form->FormShow(form.get());
    form->edt_Data->setText(u"09/12/2025"_s);
    // Setting text from code moves no focus, so the exit handlers are called by hand to make the
    // form take the date and the category.
    form->edt_DataExit(form->edt_Data);
    form->edt_CategoriaEntrada->setText(u"1"_s);
    form->edt_CategoriaEntradaExit(form->edt_CategoriaEntrada);
    ASSERT_EQ(form->Motor.RxMemoryData.RecordCount(), 1);
    form->Motor.RxMemoryData.First();
    for (const auto& [campo, valor] :
         {std::pair{"IcmsPara", u"000"_s}, std::pair{"IpiPara", u"49"_s}, std::pair{"CofinsPara", u"70"_s}})
        form->Motor.Atribui(campo, valor);
    form->Motor.Atribui("CodigoAlmoxarifado", 5);
    // One Post stores the four fields assigned above; the save comes after it.
    form->Motor.RxMemoryData.Post();
    ui::testing::DialogScript script;
    script.expect(u"Dados Importados com sucesso."_s).withTitle(u"Informação"_s);
    form->B_GravaClick(form->B_Grava);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Conta("KORDA_MAT.NOTA_ENTRADA"), 1);
    EXPECT_EQ(Conta("KORDA_MAT.ITEM_ENTRADA"), 1);
    EXPECT_EQ(dialogo->edt_ChaveAcesso->text(), QString());
    EXPECT_TRUE(form->Motor.FormularioFechado);
    // Stored with its document, for the dialog's company.
    EXPECT_EQ(Valor("SELECT CODIGO_EMPRESA FROM KORDA_MAT.NOTA_ENTRADA").toInt(), 1);
    EXPECT_FALSE(Valor("SELECT ARQUIVO_XML FROM KORDA_MAT.NOTA_ENTRADA").toString().isEmpty());
}

// "&Imprimir Divergencias" lists the day's divergences of the dialog's
// company in the earlier forms' report.
TEST_F(PrimeiraGeracaoFormTest, TheDivergenceReportIsTheDialogsCompanys)
{
    // Two divergences of the same day differ in company, so the date alone would list both.
    Executa("INSERT INTO KORDA_MAT.DIVERGENCIA_XML (ID_DIVERGENCIA_XML, DATA_IMPORTACAO, USUARIO_IMPORTACAO, "
            "CHAVE_NFE, CODIGO_EMPRESA, CODIGO_RETORNO_SEFAZ) VALUES (95, SYSDATE, 'UM', 'K-1', 1, '217'), "
            "(96, SYSDATE, 'DOIS', 'K-2', 2, '217')");
    Novo(NFe200(), 0);
    form->Motor.CodigoEmpresa = 2; // the dialog's company (1) decides
    ui::testing::DialogScript script;
    // The preview is closed with mrCancel as soon as it opens; the query is still open afterwards
    // and can be counted.
    script.expectForm<TF_Preview>([](TF_Preview&) { return ui::mrCancel; });
    form->B_NovoClick(form->B_Novo);
    EXPECT_EQ(script.pending(), 0u);
    ASSERT_EQ(form->Q_Divergencia.RecordCount(), 1);
    EXPECT_EQ(form->Q_Divergencia.FieldByName(u"CHAVE_NFE"_s).AsString(), u"K-1"_s);
}

} // namespace
