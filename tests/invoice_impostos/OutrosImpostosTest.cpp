#include "tests/invoice_impostos/ImpostosFixture.h"

#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Outra_Tributacao_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Itens.h"
#include "platform/ui/DataChoice.h"

using namespace Qt::StringLiterals;

namespace {

// A new withholding line of type `tipo` with base `base`, posted to the
// grid's cache (the checks of the post; nothing stored).
void NovaRetencao(TNota_Entrada_Impostos& imp, int tipo, double base)
{
    db::Query& q = imp.Q_Outra_Tributacao;
    q.Insert();
    q.FieldByName(u"CODIGO_TIPO_IMPOSTO"_s).SetAsInteger(tipo);
    q.FieldByName(u"BASE_CALCULO"_s).SetAsFloat(base);
    q.FieldByName(u"ALIQUOTA"_s).SetAsFloat(1);
    q.Post();
}

TEST_F(ImpostosTest, BaseDaRetencaoAteOTotalDaNota)
{
    struct Caso {
        const char* nome;
        int tipo; // 6 INSS (base not cumulative), 7 CSLL (cumulative base)
        double base;
        bool aceita;
    };
    const Caso casos[] = {
        {"um centavo acima", 6, 1000.01, false},
        {"igual ao total", 6, 1000.00, true},
        {"base cumulativa acima", 7, 1000.01, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ui::testing::DialogScript script;
        NaAba(2, script, [&](TF_Nota_Entrada_Detalhe_Novo&, TNota_Entrada_Impostos& imp) {
            F("VALOR_TOTAL").SetAsFloat(1000);
            if (c.aceita) {
                NovaRetencao(imp, c.tipo, c.base);
                EXPECT_EQ(imp.Q_Outra_Tributacao.State(), db::DataSetState::Browse);
            } else {
                script
                    .expect(u"ATENÇÃO: a base de cálculo informada (1000,01) está maior que o total da nota "
                            u"(1000,00)"_s)
                    .ofType(ui::mtWarning);
                EXPECT_THROW(NovaRetencao(imp, c.tipo, c.base), rtl::AbortException);
                EXPECT_EQ(imp.Q_Outra_Tributacao.State(), db::DataSetState::Insert)
                    << "the typed values stay";
                imp.Q_Outra_Tributacao.Cancel();
            }
            imp.Q_Outra_Tributacao.CancelUpdates();
        });
    }
}

TEST_F(ImpostosTest, TiposDoBrasilQueNaoSaoRetencoes)
{
    Executa("UPDATE KORDA_FIS.PAIS SET CODIGO_PAIS = 55 WHERE ID_PAIS = 1");
    Executa("INSERT INTO KORDA_FIS.TIPO_IMPOSTO (CODIGO_TIPO_IMPOSTO, DESCRICAO, ENTRADA, RETENCAO_FONTE, "
            "BASE_CALCULO_CUMULATIVA) VALUES (1, 'ICMS', 1, 0, 1), (2, 'IPI', 1, 0, 1), (3, 'PIS', 1, 0, 1), "
            "(4, 'COFINS', 1, 0, 1), (8, 'II', 1, 0, 1), (12, 'SEM PAIS', 1, 0, 1)");
    Executa("INSERT INTO KORDA_FIS.PAIS_TIPO_IMPOSTO (ID_PAIS, CODIGO_TIPO_IMPOSTO) VALUES (1, 1), (1, 2), "
            "(1, 3), "
            "(1, 4), (1, 8)");
    ui::testing::DialogScript script;
    NaAba(2, script, [&](TF_Nota_Entrada_Detalhe_Novo&, TNota_Entrada_Impostos& imp) {
        EXPECT_EQ(imp.Q_Outra_Tributacao.RecordCount(), 1) << "country 55 lists no item tax here";
        for (int tipo : {1, 2, 3, 4, 8, 11, 12}) {
            SCOPED_TRACE(tipo);
            script.expect(u"Tipo imposto inválido !"_s).ofType(ui::mtError);
            EXPECT_THROW(NovaRetencao(imp, tipo, 10), rtl::AbortException);
            imp.Q_Outra_Tributacao.Cancel();
        }
        NovaRetencao(imp, 6, 10);
        EXPECT_EQ(imp.Q_Outra_Tributacao.State(), db::DataSetState::Browse);
        imp.Q_Outra_Tributacao.CancelUpdates();
    });
}

TEST_F(ImpostosTest, CategoriaQueNaoPermiteOTipo)
{
    ui::testing::DialogScript script;
    NaAba(2, script, [&](TF_Nota_Entrada_Detalhe_Novo&, TNota_Entrada_Impostos& imp) {
        script.expect(u"Tipo imposto inválido !"_s);
        EXPECT_THROW(NovaRetencao(imp, 9, 10), rtl::AbortException) << "FUNRURAL is listed for no category";
        imp.Q_Outra_Tributacao.Cancel();
        Executa("INSERT INTO KORDA_FIS.TIPO_IMPOSTO_CATEGORIA_ENTRADA (CODIGO_TIPO_IMPOSTO, "
                "SEQUENCIAL_CATEGORIA_ENTRADA) SELECT 9, SEQUENCIAL_CATEGORIA_ENTRADA FROM "
                "KORDA_MAT.NOTA_ENTRADA "
                "WHERE SEQUENCIAL_NOTA_ENTRADA = 2");
        NovaRetencao(imp, 9, 10);
        imp.Q_Outra_Tributacao.CancelUpdates();
    });
}

// The user's road: a withholding typed in the form is stored as a typed line
// withheld at source, and neither the regeneration nor an item post removes it.
TEST_F(ImpostosTest, RetencaoDigitadaSobreviveAoProcessarEAoItem)
{
    Executa("DELETE FROM KORDA_MAT.TRIBUTACAO_ENTRADA WHERE CODIGO_TIPO_IMPOSTO = 5");
    ui::testing::DialogScript script;
    NaAba(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f, TNota_Entrada_Impostos& imp) {
        script.expectForm<TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo>(
            [&](TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo& o) {
                db::Query& q = imp.Q_Outra_Tributacao;
                EXPECT_EQ(q.FieldByName(u"DESTACADO"_s).AsInteger(), 1);
                q.FieldByName(u"CODIGO_TIPO_IMPOSTO"_s).SetAsInteger(5);
                o.DBEdit4Exit();
                EXPECT_EQ(q.FieldByName(u"NOME_IMPOSTO"_s).AsString(), u"IRRF"_s);
                EXPECT_TRUE(ui::isShown(o.PanelCodigoRetencao)) << "IRRF goes to the DIRF";
                q.FieldByName(u"CODIGO_RETENCAO"_s).SetAsInteger(8045);
                o.DBEdit5Exit();
                EXPECT_EQ(q.FieldByName(u"DESCRICAO_CODIGO_RETENCAO"_s).AsString(),
                          u"COMISSÕES E CORRETAGENS PAGAS A PESSOA JURÍDICA"_s);
                q.FieldByName(u"BASE_CALCULO"_s).SetAsFloat(1000);
                o.DBEdit1Exit();
                q.FieldByName(u"ALIQUOTA"_s).SetAsFloat(1.5);
                o.DBEdit2Exit();
                EXPECT_DOUBLE_EQ(q.FieldByName(u"IMPOSTO_CREDITADO"_s).AsFloat(), 15);
                o.B_Grava->click();
                return ui::mrNone;
            });
        imp.b_add_tributacao->click();

        imp.b_gera_tributacao->click();
        ASSERT_NE(f.Itens, nullptr);
        db::Query& itens = f.Q_Item_Entrada;
        ASSERT_TRUE(itens.Locate(u"SEQUENCIAL_ITEM_ENTRADA"_s, {rtl::Variant(800002)}));
        itens.Edit();
        itens.FieldByName(u"DETALHES"_s).SetAsString(u"conferido"_s);
        itens.Post();
    });
    auto linha =
        nota_entrada::Consulta(*banco,
                               u"SELECT DESTACADO, ORIGEM, ID_TIPO_RETENCAO_IRRF, IMPOSTO_CREDITADO, "
                               u"CODIGO_TIPO_TRIBUTACAO, CODIGO_NATUREZA_OPERACAO FROM "
                               u"KORDA_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 2 AND "
                               u"CODIGO_TIPO_IMPOSTO = 5"_s,
                               {});
    ASSERT_EQ(linha->RecordCount(), 1);
    EXPECT_EQ(linha->FieldByName(u"DESTACADO"_s).AsInteger(), 0) << "IRRF is withheld at source";
    EXPECT_EQ(linha->FieldByName(u"ORIGEM"_s).AsString(), u"M"_s);
    EXPECT_EQ(linha->FieldByName(u"ID_TIPO_RETENCAO_IRRF"_s).AsInteger(), 2);
    EXPECT_DOUBLE_EQ(linha->FieldByName(u"IMPOSTO_CREDITADO"_s).AsFloat(), 15);
    EXPECT_EQ(linha->FieldByName(u"CODIGO_TIPO_TRIBUTACAO"_s).AsInteger(), 1);
    EXPECT_EQ(linha->FieldByName(u"CODIGO_NATUREZA_OPERACAO"_s).AsInteger(), 2101);
}

TEST_F(ImpostosTest, RetencaoSemCodigoOuComCodigoDeOutroImposto)
{
    ui::testing::DialogScript script;
    NaAba(2, script, [&](TF_Nota_Entrada_Detalhe_Novo&, TNota_Entrada_Impostos& imp) {
        script.expectForm<TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo>(
            [&](TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo& o) {
                db::Query& q = imp.Q_Outra_Tributacao;
                q.FieldByName(u"CODIGO_TIPO_IMPOSTO"_s).SetAsInteger(5);
                o.DBEdit4Exit();
                q.FieldByName(u"BASE_CALCULO"_s).SetAsFloat(100);
                script.expect(
                    u"Atenção! É obrigatório informar o Código de Retenção. Por favor verifique."_s);
                EXPECT_THROW(q.Post(), rtl::AbortException);
                q.FieldByName(u"CODIGO_RETENCAO"_s).SetAsInteger(5952);
                script.expect(
                    u"Atenção! Este tipo de retenção não é permitido para este imposto! Verifique o "
                    u"cadastro de Tipo Imposto!"_s);
                EXPECT_THROW(o.DBEdit5Exit(), rtl::AbortException);
                q.FieldByName(u"CODIGO_RETENCAO"_s).SetAsInteger(0);
                script.expect(u"Atenção! Código Retenção não localizado. Por favor verifique."_s);
                EXPECT_THROW(o.DBEdit5Exit(), rtl::AbortException);
                q.Cancel();
                return ui::mrCancel;
            });
        imp.b_add_tributacao->click();
    });
}

TEST_F(ImpostosTest, AliquotaFixaEValorLiberado)
{
    ui::testing::DialogScript script;
    NaAba(2, script, [&](TF_Nota_Entrada_Detalhe_Novo&, TNota_Entrada_Impostos& imp) {
        script.expectForm<TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo>(
            [&](TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo& o) {
                db::Query& q = imp.Q_Outra_Tributacao;
                q.FieldByName(u"CODIGO_TIPO_IMPOSTO"_s).SetAsInteger(6);
                o.DBEdit4Exit();
                EXPECT_DOUBLE_EQ(q.FieldByName(u"ALIQUOTA"_s).AsFloat(), 11) << "INSS has a fixed rate";
                EXPECT_FALSE(o.DBEdit2->isEnabled());
                EXPECT_FALSE(ui::isShown(o.PanelCodigoRetencao));
                q.FieldByName(u"BASE_CALCULO"_s).SetAsFloat(200);
                o.DBEdit1Exit();
                EXPECT_DOUBLE_EQ(q.FieldByName(u"IMPOSTO_CREDITADO"_s).AsFloat(), 22);
                o.chkLiberadoImposto->click();
                EXPECT_EQ(q.FieldByName(u"LIBERADO_IMPOSTO_CREDITADO"_s).AsInteger(), 1);
                EXPECT_FALSE(o.DBEdit3->isReadOnly());
                q.FieldByName(u"IMPOSTO_CREDITADO"_s).SetAsFloat(21.5);
                // A new base unchecks the release and the value follows the rate again.
                q.FieldByName(u"BASE_CALCULO"_s).SetAsFloat(300);
                o.DBEdit1Exit();
                EXPECT_EQ(q.FieldByName(u"LIBERADO_IMPOSTO_CREDITADO"_s).AsInteger(), 0);
                EXPECT_DOUBLE_EQ(q.FieldByName(u"IMPOSTO_CREDITADO"_s).AsFloat(), 33);
                q.Cancel();
                return ui::mrCancel;
            });
        imp.b_add_tributacao->click();
    });
}

TEST_F(ImpostosTest, LinhaGeradaNaoSeAlteraNemExclui)
{
    ui::testing::DialogScript script;
    NaAba(2, script, [&](TF_Nota_Entrada_Detalhe_Novo&, TNota_Entrada_Impostos& imp) {
        EXPECT_TRUE(imp.b_modifica_tributacao->isEnabled());
        EXPECT_TRUE(imp.b_del_tributacao->isEnabled());
        Executa("UPDATE KORDA_MAT.TRIBUTACAO_ENTRADA SET ORIGEM = 'A' WHERE CODIGO_TIPO_IMPOSTO = 5");
        imp.AtualizaGridsTributacao();
        ASSERT_EQ(imp.Q_Outra_Tributacao.RecordCount(), 1);
        EXPECT_FALSE(imp.b_modifica_tributacao->isEnabled());
        EXPECT_FALSE(imp.b_del_tributacao->isEnabled());
    });
}

TEST(ArredondaValor, MetadeParaOPar)
{
    const struct {
        int casas;
        double valor, esperado;
    } casos[] = {
        {2, 0.125, 0.12}, {2, 0.375, 0.38}, {2, 1000.004, 1000.0}, {4, 1.03125, 1.0312}, {4, 2.5, 2.5}};
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(ArredondaValor(c.casas, c.valor), c.esperado) << c.valor;
}

} // namespace
