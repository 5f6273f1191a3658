#include "EditorFixture.h"

#include "module/framework/U_PesquisaGlobal5.h"
#include "platform/ui/PageControl.h"

#include <QToolButton>

using namespace Qt::StringLiterals;

// Two suppliers share one CNPJ, one with a quote in its name: the lookup
// lists both (the CNPJ reaches it as a value) and the choice brings its data.
TEST_F(EditorTest, EscolheFornecedorPorCNPJListaOsQueCompartilhamOCNPJ)
{
    const QString cnpj = u"12'345678000199"_s;
    banco->Execute(u"INSERT INTO KORDA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, UF, ENDERECO) "
                   "VALUES (301, 'MATRIZ LTDA', '12''345678000199', 'MS', 'RUA A')"_s);
    banco->Execute(u"INSERT INTO KORDA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, UF, ENDERECO) "
                   "VALUES (302, 'FILIAL D''OESTE LTDA', '12''345678000199', 'SP', 'RUA B')"_s);
    ASSERT_NE(F_PesquisaGlobal5, nullptr);
    ui::testing::DialogScript script;
    int linhas = 0;
    script.expectForm<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& f) {
        linhas = f.Query.RecordCount();
        EXPECT_FALSE(f.Query.SQL.Text().contains(u"345678000199"_s)) << "the CNPJ is never part of the SQL";
        f.Query.Locate(f.Query.Fields(0).FieldName(), {rtl::Variant(302)});
        return ui::mrOk;
    });
    rtl::Variant codigo, uf, razao;
    editor->EscolheFornecedorPorCNPJ(cnpj, codigo, uf, razao);
    EXPECT_EQ(linhas, 2);
    EXPECT_EQ(codigo.toInt(), 302);
    EXPECT_EQ(uf.toString(), u"SP"_s);
    EXPECT_EQ(razao.toString(), u"FILIAL D'OESTE LTDA"_s);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORDA.CLAUSULA_IN").toInt(), 0) << "the key list is cleared";

    // Cancelled: all three are null.
    script.expectForm<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5&) { return ui::mrCancel; });
    editor->EscolheFornecedorPorCNPJ(cnpj, codigo, uf, razao);
    EXPECT_TRUE(codigo.isNull());
    EXPECT_TRUE(uf.isNull());
    EXPECT_TRUE(razao.isNull());
}

// Opening the financial tab of an open invoice stores it first and keeps it in edit state.
TEST_F(EditorTest, AbaFinanceiroGravaANotaAntes)
{
    ui::testing::DialogScript script;
    Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        F("DOCUMENTO").SetAsString(u"ANTES DO FINANCEIRO"_s);
        f.PageControl1->setActivePage(f.TabSheetCusto);
        f.PageControl1Change(f.PageControl1);
        EXPECT_EQ(dados->Q_Nota_Entrada.State(), db::DataSetState::Edit);
        EXPECT_TRUE(f.Q_Titulo_Pagar.Active());
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(
        Valor("SELECT DOCUMENTO FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 2").toString(),
        u"ANTES DO FINANCEIRO"_s);
}
