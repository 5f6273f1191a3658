#include "tests/invoice_impostos/ImpostosFixture.h"

#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Tributacao_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Itens.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"

#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace {

TEST_F(ImpostosTest, AbaMostraAsLinhasDaNotaEAsRetencoes)
{
    ui::testing::DialogScript script;
    NaAba(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f, TNota_Entrada_Impostos& imp) {
        EXPECT_TRUE(f.PageControl1->isTabVisible(u"TabSheetImpostos"_s)) << "the page has its controls";
        EXPECT_TRUE(ui::isShown(imp.grpImpostosIcmsIpi));
        EXPECT_TRUE(ui::isShown(imp.grpOutrosImpostos)) << "the category books other taxes";
        db::Query& linhas = imp.Q_Grid_Tributacao;
        ASSERT_TRUE(linhas.Active());
        EXPECT_EQ(linhas.RecordCount(), Linhas(2, "A") + 1) << "the generated lines and the typed one";
        ASSERT_TRUE(linhas.Locate(u"ORIGEM"_s, {rtl::Variant(u"M"_s)}));
        EXPECT_EQ(linhas.FieldByName(u"TIPO_IMPOSTO"_s).AsString(), u"ICMS"_s);
        EXPECT_EQ(linhas.FieldByName(u"TRIBUTACAO"_s).AsString(), u"Isentas"_s);
        EXPECT_EQ(linhas.FieldByName(u"DESCRICAO_NATUREZA_OPERACAO"_s).AsString(),
                  Valor("SELECT NOME FROM KORDA_MAT.NATUREZA_OPERACAO WHERE CODIGO_NATUREZA_OPERACAO = 2101")
                      .toString());
        EXPECT_EQ(imp.Edit1->currentText(), u"2101"_s) << "the box takes the first line's nature";
        EXPECT_TRUE(imp.b_gera_tributacao->isEnabled());
        db::Query& outros = imp.Q_Outra_Tributacao;
        ASSERT_EQ(outros.RecordCount(), 1);
        EXPECT_EQ(outros.FieldByName(u"NOME_IMPOSTO"_s).AsString(), u"IRRF"_s);
        EXPECT_EQ(outros.FieldByName(u"CODIGO_RETENCAO"_s).AsInteger(), 1708);
        EXPECT_DOUBLE_EQ(outros.FieldByName(u"IMPOSTO_CREDITADO"_s).AsFloat(), 19.8);
    });
    EXPECT_FALSE(editor->encontrouDivergencia);
}

struct CasoNatureza {
    const char* nome;
    const char* natureza;
    const char* ufParceiro;
    const char* mensagem; // nullptr: accepted
};

TEST_F(ImpostosTest, CaixaDeNaturezaConfereOEstadoDoParceiro)
{
    const CasoNatureza casos[] = {
        {"inexistente", "9999", "SP", "CFOP inexistente !"},
        {"mesmo estado sem DE", "2101", "MS", "Não pode utilizar esta CFOP, pois não é de Dentro do Estado!"},
        {"exterior sem EI", "2101", "EX", "Não pode utilizar esta CFOP, pois não é Exportação/Importação !"},
        {"outro estado sem FE", "1101", "SP", "Não pode utilizar esta CFOP, pois não é Fora do Estado!"},
        {"outro estado com FE", "2101", "SP", nullptr},
        {"mesmo estado com DE", "1101", "MS", nullptr},
    };
    for (const CasoNatureza& c : casos) {
        SCOPED_TRACE(c.nome);
        editor->encontrouDivergencia = false;
        ui::testing::DialogScript script;
        NaAba(2, script, [&](TF_Nota_Entrada_Detalhe_Novo&, TNota_Entrada_Impostos& imp) {
            F("UF_CLIENTE_FORNECEDOR").SetAsString(QString::fromUtf8(c.ufParceiro));
            imp.Edit1->setCurrentText(QString::fromUtf8(c.natureza));
            if (c.mensagem) {
                script.expect(QString::fromUtf8(c.mensagem)).ofType(ui::mtError);
                EXPECT_THROW(imp.Edit1Exit(), rtl::AbortException) << "the focus stays in the box";
                EXPECT_TRUE(editor->encontrouDivergencia);
            } else {
                imp.Edit1Exit();
                EXPECT_FALSE(editor->encontrouDivergencia);
                EXPECT_EQ(imp.Label32->text(),
                          Valor(QStringLiteral("SELECT NOME FROM KORDA_MAT.NATUREZA_OPERACAO WHERE "
                                               "CODIGO_NATUREZA_OPERACAO = %1")
                                    .arg(QString::fromUtf8(c.natureza)))
                              .toString());
            }
        });
    }
}

TEST_F(ImpostosTest, PaisDoIvaNaoConfereEstadosEMostraIva)
{
    Executa("UPDATE KORDA.CONFIG_KORDA SET CODIGO_PAIS_EMPRESA = 5860");
    ui::testing::DialogScript script;
    NaAba(2, script, [&](TF_Nota_Entrada_Detalhe_Novo&, TNota_Entrada_Impostos& imp) {
        F("UF_CLIENTE_FORNECEDOR").SetAsString(u"MS"_s);
        imp.Edit1->setCurrentText(u"2101"_s);
        imp.Edit1Exit();
        ASSERT_TRUE(imp.Q_Grid_Tributacao.Locate(u"CODIGO_TIPO_IMPOSTO"_s, {rtl::Variant(1)}));
        EXPECT_EQ(imp.Q_Grid_Tributacao.FieldByName(u"TIPO_IMPOSTO"_s).AsString(), u"IVA"_s);
    });
    EXPECT_FALSE(editor->encontrouDivergencia);
}

TEST_F(ImpostosTest, ProcessarSoComNatureza)
{
    ui::testing::DialogScript script;
    NaAba(2, script, [&](TF_Nota_Entrada_Detalhe_Novo&, TNota_Entrada_Impostos& imp) {
        for (const auto& [texto, habilitado] :
             {std::pair{u"0"_s, false}, {QString(), false}, {u"  "_s, false}, {u"2101"_s, true}}) {
            imp.Edit1->setCurrentText(texto);
            imp.Edit1Exit();
            EXPECT_EQ(imp.b_gera_tributacao->isEnabled(), habilitado) << texto.toStdString();
        }
    });
    EXPECT_FALSE(editor->encontrouDivergencia) << "an empty box or 0 is no nature to check";
}

TEST_F(ImpostosTest, ProcessarRefazSoAsLinhasAutomaticas)
{
    Executa(
        "INSERT INTO KORDA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
        "CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, ORIGEM) VALUES (990001, 2, 1, 1, 999, "
        "NULL)");
    const int automaticas =
        Valor("SELECT COUNT(*) FROM KORDA_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA "
              "= 2 AND ORIGEM = 'A'")
            .toInt();
    const rtl::Variant manual =
        Valor("SELECT SEQUENCIAL_TRIBUTACAO_ENTRADA FROM KORDA_MAT.TRIBUTACAO_ENTRADA WHERE "
              "SEQUENCIAL_NOTA_ENTRADA = 2 AND ORIGEM = 'M' AND CODIGO_TIPO_IMPOSTO = 1");
    ui::testing::DialogScript script;
    NaAba(2, script, [&](TF_Nota_Entrada_Detalhe_Novo&, TNota_Entrada_Impostos& imp) {
        imp.b_gera_tributacao->click();
        EXPECT_FALSE(
            imp.Q_Grid_Tributacao.Locate(u"SEQUENCIAL_TRIBUTACAO_ENTRADA"_s, {rtl::Variant(990001)}));
    });
    EXPECT_EQ(
        Valor(
            "SELECT COUNT(*) FROM KORDA_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_TRIBUTACAO_ENTRADA = 990001")
            .toInt(),
        0)
        << "a line without origin counts as generated";
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORDA_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 2 AND "
                    "ORIGEM = 'A'")
                  .toInt(),
              automaticas);
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KORDA_MAT.TRIBUTACAO_ENTRADA WHERE "
                                   "SEQUENCIAL_TRIBUTACAO_ENTRADA = %1")
                        .arg(manual.toString()))
                  .toInt(),
              1);
    EXPECT_EQ(Linhas(2, "M"), 2) << "the typed ICMS line and the withholding stay";
}

TEST_F(ImpostosTest, LinhaDigitadaComecaIsentaSemAliquotaNemValor)
{
    ui::testing::DialogScript script;
    NaAba(2, script, [&](TF_Nota_Entrada_Detalhe_Novo&, TNota_Entrada_Impostos& imp) {
        imp.Edit1->setCurrentText(u"2101"_s);
        imp.Edit1Exit();
        script.expectForm<TF_Nota_Entrada_Detalhe_Tributacao_Novo>(
            [&](TF_Nota_Entrada_Detalhe_Tributacao_Novo& t) {
                db::Query& q = imp.Q_Grid_Tributacao;
                EXPECT_EQ(q.State(), db::DataSetState::Insert);
                EXPECT_EQ(q.FieldByName(u"CODIGO_TIPO_TRIBUTACAO"_s).AsInteger(), 2) << "starts as Isentas";
                EXPECT_EQ(q.FieldByName(u"CODIGO_TIPO_IMPOSTO"_s).AsInteger(), 1);
                EXPECT_EQ(q.FieldByName(u"ORIGEM"_s).AsString(), u"M"_s);
                EXPECT_FALSE(t.DBEdit2->isEnabled());
                EXPECT_FALSE(t.DBEdit3->isEnabled());
                EXPECT_TRUE(t.DBEdit1->isEnabled());
                const bool esperado[] = {false, true, true, false, false};
                for (int i = 0; i < 5; ++i)
                    EXPECT_EQ(t.cx->button(i)->isEnabled(), esperado[i]) << "kind " << i + 1;
                q.FieldByName(u"BASE_CALCULO"_s).SetAsFloat(50);
                t.cx->button(2)->click();
                t.B_Grava->click();
                return ui::mrNone;
            });
        imp.b_adiciona_tributacao->click();
    });
    auto linha = nota_entrada::Consulta(*banco,
                                        u"SELECT CODIGO_TIPO_TRIBUTACAO, CODIGO_NATUREZA_OPERACAO, "
                                        u"BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO, "
                                        u"OBSERVACOES, ORIGEM FROM KORDA_MAT.TRIBUTACAO_ENTRADA WHERE "
                                        u"SEQUENCIAL_NOTA_ENTRADA = 2 AND ORIGEM = 'M' "
                                        u"AND BASE_CALCULO = 50"_s,
                                        {});
    ASSERT_EQ(linha->RecordCount(), 1);
    EXPECT_EQ(linha->FieldByName(u"CODIGO_TIPO_TRIBUTACAO"_s).AsInteger(), 3);
    EXPECT_EQ(linha->FieldByName(u"CODIGO_NATUREZA_OPERACAO"_s).AsInteger(), 2101);
    EXPECT_DOUBLE_EQ(linha->FieldByName(u"IMPOSTO_CREDITADO"_s).AsFloat(), 0);
    EXPECT_EQ(linha->FieldByName(u"OBSERVACOES"_s).AsString(), u"OUTRAS CONFORME ART. 8 DO RICMS"_s);
}

TEST_F(ImpostosTest, ExcluirSemLinhasAvisa)
{
    Executa("DELETE FROM KORDA_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 2");
    ui::testing::DialogScript script;
    NaAba(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f, TNota_Entrada_Impostos& imp) {
        // With the items tab hidden an empty grid enables both commands.
        f.PageControl1->setTabVisible(u"TabSheetItens"_s, false);
        imp.ds_grid_tributacaoDataChange();
        ASSERT_TRUE(imp.b_exclui_tributacao->isEnabled());
        script.expect(u"Não existe Tributação gerada para ser removida!"_s)
            .withTitle(u".:: Advertência ::."_s)
            .ofType(ui::mtWarning);
        EXPECT_THROW(imp.b_exclui_tributacaoClick(), rtl::AbortException);
    });
}

TEST_F(ImpostosTest, ExcluirSoLinhaDigitadaComAAbaDeItens)
{
    ui::testing::DialogScript script;
    NaAba(2, script, [&](TF_Nota_Entrada_Detalhe_Novo&, TNota_Entrada_Impostos& imp) {
        db::Query& q = imp.Q_Grid_Tributacao;
        ASSERT_TRUE(q.Locate(u"ORIGEM"_s, {rtl::Variant(u"A"_s)}));
        EXPECT_FALSE(imp.b_exclui_tributacao->isEnabled());
        ASSERT_TRUE(q.Locate(u"ORIGEM"_s, {rtl::Variant(u"M"_s)}));
        EXPECT_TRUE(imp.b_exclui_tributacao->isEnabled());
        script.expect(u"Deseja excluir registro?"_s).answer(ui::mrYes);
        imp.b_exclui_tributacao->click();
    });
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORDA_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 2 AND "
                    "ORIGEM = 'M' AND CODIGO_TIPO_IMPOSTO = 1")
                  .toInt(),
              0);
}

TEST_F(ImpostosTest, ObservacaoDaEmpresaOuDeTodas)
{
    Executa("INSERT INTO KORDA_MAT.OBSERVACAO_IMPOSTO (SEQUENCIAL_NATUREZA_OPERACAO, CODIGO_TIPO_IMPOSTO, "
            "CODIGO_EMPRESA, CODIGO_TIPO_TRIBUTACAO, OBSERVACAO) VALUES (1101, 2, 2, 3, 'SÓ DA FILIAL')");
    db::Database& d = *banco;
    EXPECT_EQ(TNota_Entrada_Impostos::Observacao_Imposto(d, 2101, 1, 2, 1),
              u"ISENÇÃO CONFORME ANEXO I DO RICMS"_s);
    EXPECT_EQ(TNota_Entrada_Impostos::Observacao_Imposto(d, 1101, 2, 3, 2), u"SÓ DA FILIAL"_s);
    EXPECT_EQ(TNota_Entrada_Impostos::Observacao_Imposto(d, 1101, 2, 3, 1), QString());
    EXPECT_EQ(TNota_Entrada_Impostos::Observacao_Imposto(d, 2101, 1, 1, 1), QString());
}

} // namespace
