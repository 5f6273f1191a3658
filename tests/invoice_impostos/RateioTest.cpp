#include "tests/invoice_impostos/ImpostosFixture.h"

#include "module/invoice_editor/U_Nota_Entrada_Totais.h"
#include "platform/db/DbError.h"
#include "platform/db/Routines.h"

using namespace Qt::StringLiterals;

namespace {

// Leaving the discount edit with a new value spreads it over the items.
void SaiDoDesconto(TF_Nota_Entrada_Detalhe_Novo& f, db::Query& nota, double desconto)
{
    nota.FieldByName(u"DESCONTOS"_s).SetAsFloat(desconto);
    f.Totais->DBEdit8Exit();
}

TEST_F(ImpostosTest, DescontoRateadoPeloValorDosItens)
{
    const struct {
        const char* nome;
        std::vector<double> valores;
        std::vector<double> partes;
    } casos[] = {
        {"600 e 400", {600, 400}, {6.00, 4.00}},
        {"tres de 100", {100, 100, 100}, {3.33, 3.33, 3.34}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.valores.size() == 2)
            ItensDeValores({600, 400});
        else
            ItensDeValores({100, 100, 100});
        ui::testing::DialogScript script;
        NaAba(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f, TNota_Entrada_Impostos&) {
            CabecalhoDosItens();
            SaiDoDesconto(f, dados->Q_Nota_Entrada, 10);
            EXPECT_DOUBLE_EQ(f.old_descontos, 10) << "the spread values are the last ones now";
        });
        double soma = 0;
        for (std::size_t i = 0; i < c.partes.size(); ++i) {
            const int item = 900001 + int(i);
            const double parte = Item(item, "DESCONTO_NOTA");
            soma += parte;
            // The residue goes to one item of the greatest value: the first in key order.
            const double esperado = c.valores.size() == 3 ? (i == 0 ? 3.34 : 3.33) : c.partes[i];
            EXPECT_NEAR(parte, esperado, 1e-9) << item;
            EXPECT_EQ(Item(item, "TRIBUTACAO_ALTERADA_MANUAL"), 0);
            EXPECT_EQ(Item(item, "LIBERADO_VALOR_ICMS_NFE"), 0);
        }
        EXPECT_NEAR(soma, 10, 1e-9);
        // ICMS of 12% on the value less the share (the residue moves only the
        // share); the unit cost less the share.
        EXPECT_NEAR(Item(900002, "BASE_CALCULO_ICMS"), c.valores[1] - Item(900002, "DESCONTO_NOTA"), 1e-9);
        EXPECT_NEAR(Item(900002, "VALOR_ICMS_NFE"),
                    std::round((c.valores[1] - Item(900002, "DESCONTO_NOTA")) * 12) / 100, 1e-9);
        EXPECT_NEAR(Item(900002, "VALOR_UNITARIO"), (c.valores[1] - Item(900002, "DESCONTO_NOTA")) / 2, 1e-9);
    }
}

TEST_F(ImpostosTest, CustoDoItemSegueOsRateios)
{
    ItensDeValores({600, 400});
    Executa("INSERT INTO KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA, "
            "SEQUENCIAL_NOTA_ENTRADA, "
            "SEQUENCIAL_ITEM_ENTRADA, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, VALOR) VALUES "
            "(1, 2, 900001, 1001, 20, 400), (2, 2, 900001, 1001, 20, 200)");
    ui::testing::DialogScript script;
    NaAba(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f, TNota_Entrada_Impostos&) {
        CabecalhoDosItens();
        SaiDoDesconto(f, dados->Q_Nota_Entrada, 10);
    });
    EXPECT_NEAR(Valor("SELECT SUM(VALOR) FROM KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA").toFloat(), 594, 1e-9);
    EXPECT_NEAR(
        Valor("SELECT VALOR FROM KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA WHERE ID_OBJETO_CUSTO_ITEM_ENTRADA = 1")
            .toFloat(),
        396, 1e-9);
}

TEST_F(ImpostosTest, ItensSemMarcaDeAlteracaoTambemSaoRateados)
{
    ItensDeValores({600, 400});
    ASSERT_EQ(Valor("SELECT COUNT(TRIBUTACAO_ALTERADA_MANUAL) FROM KORDA_MAT.ITEM_ENTRADA WHERE "
                    "SEQUENCIAL_NOTA_ENTRADA = 2")
                  .toInt(),
              0);
    ui::testing::DialogScript script;
    NaAba(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f, TNota_Entrada_Impostos&) {
        CabecalhoDosItens();
        SaiDoDesconto(f, dados->Q_Nota_Entrada, 10);
    });
    EXPECT_NEAR(Item(900001, "BASE_CALCULO_ICMS"), 594, 1e-9) << "the base follows the discount";
}

TEST_F(ImpostosTest, MesmoDescontoNaoRateiaDeNovo)
{
    ItensDeValores({600, 400});
    ui::testing::DialogScript script;
    NaAba(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f, TNota_Entrada_Impostos&) {
        CabecalhoDosItens();
        SaiDoDesconto(f, dados->Q_Nota_Entrada, 10);
        Executa(
            "UPDATE KORDA_MAT.ITEM_ENTRADA SET DESCONTO_NOTA = 99 WHERE SEQUENCIAL_ITEM_ENTRADA = 900001");
        SaiDoDesconto(f, dados->Q_Nota_Entrada, 10);
    });
    EXPECT_EQ(Item(900001, "DESCONTO_NOTA"), 99);
}

TEST_F(ImpostosTest, DespesasSemValorDeProdutos)
{
    ItensDeValores({600, 400});
    ui::testing::DialogScript script;
    NaAba(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f, TNota_Entrada_Impostos&) {
        CabecalhoDosItens();
        F("TOTAL_PRODUTOS").SetAsFloat(0);
        f.new_total_produtos = 0;
        F("DESPESAS_ACESSORIAS").SetAsFloat(5);
        script.expect(u"Para informar despesas acessórias o campo Valor Produtos deve ser maior que zero!"_s)
            .ofType(ui::mtError);
        EXPECT_THROW(f.Totais->DBEdit9Exit(), rtl::AbortException);
        EXPECT_DOUBLE_EQ(F("DESPESAS_ACESSORIAS").AsFloat(), 5) << "the typed value stays";
    });
    EXPECT_EQ(Item(900001, "DESPESAS_ACESSORIAS"), 0);
}

TEST_F(ImpostosTest, TributacaoManualPerguntaENaoDesfazOsValores)
{
    ItensDeValores({600, 400});
    Executa("UPDATE KORDA_MAT.ITEM_ENTRADA SET TRIBUTACAO_ALTERADA_MANUAL = 1 WHERE SEQUENCIAL_ITEM_ENTRADA "
            "= 900002");
    ui::testing::DialogScript script;
    NaAba(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f, TNota_Entrada_Impostos&) {
        CabecalhoDosItens();
        F("DESPESAS_ACESSORIAS").SetAsFloat(7);
        F("DESCONTOS").SetAsFloat(3);
        f.new_descontos = 3;
        script
            .expect(u"Existem tributações que foram alteradas manualmente, devido a essa alteração as "
                    u"tributações "
                    u"serão reprocessadas e as alterações manuais serão perdidas, deseja continuar?"_s)
            .ofType(ui::mtWarning)
            .answer(ui::mrNo);
        f.Totais->DBEdit9Exit();
        EXPECT_DOUBLE_EQ(F("DESCONTOS").AsFloat(), 0);
        EXPECT_DOUBLE_EQ(F("DESPESAS_ACESSORIAS").AsFloat(), 0);
        EXPECT_DOUBLE_EQ(F("TOTAL_PRODUTOS").AsFloat(), 1000);
        EXPECT_DOUBLE_EQ(f.new_descontos, 0);
        EXPECT_DOUBLE_EQ(f.new_despesas_acessorias, 0);
    });
    EXPECT_EQ(Item(900002, "TRIBUTACAO_ALTERADA_MANUAL"), 1) << "nothing was spread";
}

TEST_F(ImpostosTest, FalhaNoRateioDeixaTodosOsItensComoEstavam)
{
    ItensDeValores({600, 400});
    int chamadas = 0;
    db::routines::registerRoutine({u"KORDA_MAT.PKG_ITEM_ENTRADA.ATUALIZAR_DISTRIBUICAO_FINANC"_s,
                                   {db::routines::Mode::In, db::routines::Mode::In, db::routines::Mode::In,
                                    db::routines::Mode::In, db::routines::Mode::In},
                                   false,
                                   [&chamadas](sqlite3*, std::vector<rtl::Variant>&) -> rtl::Variant {
                                       if (++chamadas == 2)
                                           throw db::DbError(20001, u"distribuição bloqueada"_s);
                                       return rtl::Null;
                                   }});
    ui::testing::DialogScript script;
    NaAba(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f, TNota_Entrada_Impostos&) {
        CabecalhoDosItens();
        EXPECT_THROW(SaiDoDesconto(f, dados->Q_Nota_Entrada, 10), std::exception);
        EXPECT_DOUBLE_EQ(f.old_descontos, 0) << "a failed spreading is not the last one";
    });
    EXPECT_EQ(chamadas, 2);
    EXPECT_TRUE(
        Valor("SELECT DESCONTO_NOTA FROM KORDA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = 900001")
            .isNull())
        << "the first item's share went back with the second's failure";
    EXPECT_FALSE(banco->InTransaction());
}

} // namespace

namespace {

// The first item's situations decide whether the items' unit cost is
// refreshed: a taxed IPI, ICMS or PIS/COFINS situation (or a missing one)
// asks for it, an untaxed set does not.
TEST_F(ImpostosTest, CustoMedioPelaSituacaoDoPrimeiroItem)
{
    // A Brazilian invoice (55) checks the situations as its items post: a taxed
    // IPI has its rate and value, and a PIS situation outside the register is
    // refused, so that case is a foreign invoice's.
    const struct {
        const char* nome;
        const char *ipi, *icms, *pis;
        double aliquotaIpi;
        int pais;
        bool refaz;
    } casos[] = {
        {"IPI tributado", "00", "040", "70", 5, 55, true},
        {"ICMS tributado", "03", "000", "70", 0, 55, true},
        {"PIS sem situação", "03", "040", "XX", 0, 249, true},
        {"nada tributado", "03", "040", "70", 0, 55, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        banco->Execute(QStringLiteral("UPDATE KORDA_MAT.ITEM_ENTRADA SET SITUACAO_TRIBUTARIA_IPI = '%1', "
                                      "CODIGO_SITUACAO_TRIBUTARIA = '%2', SITUACAO_TRIBUTARIA_PIS = '%3', "
                                      "IPI = %4, VALOR_IPI_NFE = %4 "
                                      "WHERE SEQUENCIAL_ITEM_ENTRADA = 800001")
                           .arg(QString::fromUtf8(c.ipi), QString::fromUtf8(c.icms), QString::fromUtf8(c.pis))
                           .arg(c.aliquotaIpi));
        ui::testing::DialogScript script;
        NaAba(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f, TNota_Entrada_Impostos& imp) {
            dados->Q_Nota_Entrada.FieldByName(u"CODIGO_PAIS"_s).SetAsInteger(c.pais);
            f.solicita_boletim_ocorrencia = 1;
            imp.atualizaDadosCustoMedioUnitario();
            EXPECT_EQ(f.solicita_boletim_ocorrencia, c.refaz ? 0 : 1);
            EXPECT_EQ(f.Q_Item_Entrada.State(), db::DataSetState::Browse) << "every item posted";
        });
    }
}

} // namespace
